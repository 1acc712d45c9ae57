/*
 * Text guarded by a mutex; set signals only when the value differs from the one held.
 */
#include "SharedText.h"

namespace vantrel {

SharedText::SharedText(const QString& initial, QObject* parent) : QObject(parent), value_(initial) {}

QString SharedText::get() const {
    std::lock_guard lock(mutex_);
    return value_;
}

void SharedText::set(const QString& value) {
    {
        std::lock_guard lock(mutex_);
        if (value_ == value)
            return;
        value_ = value;
    }
    // Emitted after the lock is released, so a slot that calls get or set does not deadlock on the
    // non-recursive mutex.
    emit changed(value);
}

} // namespace vantrel
