#include "WindowThread.h"

#include <QMetaObject>
#include <QTimer>

namespace vantrel {

WindowThread::WindowThread(QObject* context) : context_(context) {}

void WindowThread::post(std::function<void()> task, int delay_ms) const {
    QObject* context = context_.data();
    if (context == nullptr)
        return;
    // A timer can only be started by a thread that runs an event loop, so the delay is started
    // once the task has reached the window thread.
    QMetaObject::invokeMethod(
        context,
        [context, delay_ms, task = std::move(task)]() {
            if (delay_ms <= 0)
                task();
            else
                QTimer::singleShot(delay_ms, context, task);
        },
        Qt::QueuedConnection);
}

} // namespace vantrel
