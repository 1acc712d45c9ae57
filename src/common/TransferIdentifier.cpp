/*
 * Builds transfer identifiers and timestamps from the system clock; current_timestamp keeps the
 * fraction for timing, while identifiers use whole seconds.
 */
#include "TransferIdentifier.h"

#include <QDateTime>

#include <chrono>

namespace vantrel {

double current_timestamp() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

qint64 current_epoch_seconds() {
    return QDateTime::currentSecsSinceEpoch();
}

static QString transfer_id(const char* kind, const QString& ip) {
    // For example kind "send_folder" gives "send_folder_", then the peer's text, an underscore and
    // the second count.
    return QStringLiteral("%1_%2_%3").arg(QLatin1String(kind), ip).arg(current_epoch_seconds());
}

QString send_transfer_id(const QString& ip) {
    return transfer_id("send", ip);
}

QString send_folder_transfer_id(const QString& ip) {
    return transfer_id("send_folder", ip);
}

QString receive_transfer_id(const QString& ip) {
    return transfer_id("recv", ip);
}

} // namespace vantrel
