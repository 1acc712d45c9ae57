#pragma once

#include <condition_variable>
#include <mutex>

namespace vantrel {

// Lets background threads call into an object only while it exists. Threads hold the guard by a
// shared pointer and enter it around each call; the owner closes it before it goes away, which
// turns later calls away and waits for the calls under way.
class LifetimeGuard final {
public:
    // False once the guard is closed: the caller must not touch the owner.
    bool enter();
    void leave();
    void close_and_wait();

private:
    std::mutex mutex_;
    std::condition_variable idle_;
    bool open_ = true;
    int inside_ = 0;
};

// Enters a guard for one scope.
class GuardedScope final {
public:
    explicit GuardedScope(LifetimeGuard& guard) : guard_(guard), entered_(guard.enter()) {}
    ~GuardedScope() {
        if (entered_)
            guard_.leave();
    }
    GuardedScope(const GuardedScope&) = delete;
    GuardedScope& operator=(const GuardedScope&) = delete;
    bool entered() const { return entered_; }

private:
    LifetimeGuard& guard_;
    bool entered_;
};

} // namespace vantrel
