/*
 * Each sink is a lambda capturing this, so the recorder must outlive every caller of its sinks.
 * Sinks and readers share one mutex: each sink appends to its own list and to the timeline ("log:
 * " plus the message, "event: " plus the name, or "data"), and readers return copies taken under
 * the lock.
 */
#include "LinkRecorder.h"

namespace vantrel {

LogSink LinkRecorder::log_sink() {
    return [this](const QString& message) {
        std::lock_guard lock(mutex_);
        lines_.append(message);
        timeline_.append(QStringLiteral("log: ") + message);
    };
}

ProgressSink LinkRecorder::progress_sink() {
    return [this](const QString& name, const TransferEvent& record) {
        std::lock_guard lock(mutex_);
        events_.append({name, record});
        timeline_.append(QStringLiteral("event: ") + name);
    };
}

DataSink LinkRecorder::data_sink() {
    return [this](const ReceivedRecord& record) {
        std::lock_guard lock(mutex_);
        records_.append(record);
        timeline_.append(QStringLiteral("data"));
        // sink_error is read at each delivery, so a test sets it before the records it wants
        // answered with an error.
        return sink_error;
    };
}

QStringList LinkRecorder::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

QList<std::pair<QString, TransferEvent>> LinkRecorder::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

QStringList LinkRecorder::event_names() const {
    std::lock_guard lock(mutex_);
    QStringList names;
    for (const auto& event : events_)
        names.append(event.first);
    return names;
}

QList<ReceivedRecord> LinkRecorder::records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

void LinkRecorder::clear_records() {
    std::lock_guard lock(mutex_);
    records_.clear();
}

QStringList LinkRecorder::timeline() const {
    std::lock_guard lock(mutex_);
    return timeline_;
}

} // namespace vantrel
