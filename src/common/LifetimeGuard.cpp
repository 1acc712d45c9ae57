/*
 * A mutex guards the open flag and the count of calls inside; the condition variable wakes
 * close_and_wait once that count drops to zero.
 */
#include "LifetimeGuard.h"

namespace vantrel {

bool LifetimeGuard::enter() {
    std::lock_guard lock(mutex_);
    if (!open_)
        return false;
    ++inside_;
    return true;
}

void LifetimeGuard::leave() {
    std::lock_guard lock(mutex_);
    if (--inside_ == 0)
        idle_.notify_all();
}

void LifetimeGuard::close_and_wait() {
    std::unique_lock lock(mutex_);
    open_ = false;
    idle_.wait(lock, [this] { return inside_ == 0; });
}

} // namespace vantrel
