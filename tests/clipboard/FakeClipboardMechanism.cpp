/*
 * In-memory clipboard for tests: read_text and write_text each pass through _enter, which counts
 * the calls inside at once and may sleep, then under mutex_ leave that count, bump their counter
 * and take the next scripted answer before falling back to text_. The other accessors read the
 * same state under that mutex.
 */
#include "FakeClipboardMechanism.h"

#include <algorithm>
#include <thread>

namespace vantrel {

void FakeClipboardMechanism::_enter() {
    {
        std::lock_guard lock(mutex_);
        ++inside_;
        most_at_once_ = std::max(most_at_once_, inside_);
    }
    // The sleep runs after the lock is released, so a second call can enter meanwhile and push
    // most_at_once_ above 1; with call_duration at 0 nothing sleeps.
    if (call_duration.count() > 0)
        std::this_thread::sleep_for(call_duration);
}

ClipboardRead FakeClipboardMechanism::read_text() {
    _enter();
    std::lock_guard lock(mutex_);
    --inside_;
    ++reads_;
    if (!scripted_reads.isEmpty())
        return scripted_reads.takeFirst();
    return ClipboardRead::success(text_);
}

QString FakeClipboardMechanism::write_text(const QString& text) {
    _enter();
    std::lock_guard lock(mutex_);
    --inside_;
    ++writes_;
    // An empty scripted entry is used up yet still lets the text be stored, so {"", "busy"} stores
    // the first write and fails the second.
    const QString error = scripted_write_errors.isEmpty() ? QString() : scripted_write_errors.takeFirst();
    if (error.isEmpty())
        text_ = text;
    return error;
}

void FakeClipboardMechanism::set_text(const QString& text) {
    std::lock_guard lock(mutex_);
    text_ = text;
}

QString FakeClipboardMechanism::text() const {
    std::lock_guard lock(mutex_);
    return text_;
}

int FakeClipboardMechanism::reads() const {
    std::lock_guard lock(mutex_);
    return reads_;
}

int FakeClipboardMechanism::writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

int FakeClipboardMechanism::most_at_once() const {
    std::lock_guard lock(mutex_);
    return most_at_once_;
}

void FakeClipboardMechanism::forget_calls() {
    std::lock_guard lock(mutex_);
    reads_ = 0;
    writes_ = 0;
}

} // namespace vantrel
