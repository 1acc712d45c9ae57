#pragma once

#include <QObject>

#include <atomic>

namespace vantrel {

// A window variable holding a switch: written on the window thread (by its check box or by the
// application), read whole and current from any thread.
class SharedFlag final : public QObject {
    Q_OBJECT
public:
    explicit SharedFlag(bool initial = false, QObject* parent = nullptr);

    bool get() const { return value_.load(); }
    void set(bool value);

signals:
    void changed(bool value);

private:
    std::atomic<bool> value_;
};

} // namespace vantrel
