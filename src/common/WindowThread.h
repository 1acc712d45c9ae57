#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

namespace vantrel {

// Posts tasks to the thread of a context object (the window thread), from any thread. Tasks
// posted without delay run in the order they were posted; a task whose context object is gone
// is dropped.
class WindowThread final {
public:
    explicit WindowThread(QObject* context);

    void post(std::function<void()> task, int delay_ms = 0) const;

private:
    QPointer<QObject> context_;
};

} // namespace vantrel
