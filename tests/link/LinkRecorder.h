#pragma once

#include "common/Sinks.h"
#include "link/ReceivedRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <mutex>
#include <utility>

namespace vantrel {

// Collects what the link reports through its three sinks, from any thread, in arrival order.
class LinkRecorder final {
public:
    LogSink log_sink();
    ProgressSink progress_sink();
    // Records every delivery; answers with `sink_error` (empty means handled).
    DataSink data_sink();

    QStringList lines() const;
    QList<std::pair<QString, TransferEvent>> events() const;
    QStringList event_names() const;
    QList<ReceivedRecord> records() const;
    // Log lines and event names interleaved in the order they came.
    QStringList timeline() const;
    // Drops the delivered records (and with them the last copies of their payloads).
    void clear_records();

    QString sink_error;

private:
    mutable std::mutex mutex_;
    QStringList lines_;
    QList<std::pair<QString, TransferEvent>> events_;
    QList<ReceivedRecord> records_;
    QStringList timeline_;
};

} // namespace vantrel
