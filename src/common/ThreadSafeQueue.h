#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace vantrel {

// Unbounded first-in-first-out queue for any number of producers and one consumer. Putting never
// waits for the consumer; taking never waits for an entry.
template <typename T> class ThreadSafeQueue final {
public:
    void put(T value) {
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(value));
    }

    std::optional<T> try_take() {
        std::lock_guard lock(mutex_);
        if (entries_.empty())
            return std::nullopt;
        T value = std::move(entries_.front());
        entries_.pop_front();
        return value;
    }

    bool empty() const {
        std::lock_guard lock(mutex_);
        return entries_.empty();
    }

private:
    mutable std::mutex mutex_;
    std::deque<T> entries_;
};

} // namespace vantrel
