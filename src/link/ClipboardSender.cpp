/*
 * Sends one text, file or packed folder per TCP connection as a length prefix, a header and then
 * the raw payload. send_text encodes the text as UTF-8 and writes it in one go. send_file reports
 * a start event, streams the file in CHUNK_SIZE pieces with throttled progress events and ends
 * with a completion event. send_folder_as_zip has the transfer manager pack the folder into a
 * temporary archive, passes that to send_file marked as a folder and removes the archive
 * afterwards. The log and progress sinks are optional, and each is checked before it is called.
 */
#include "ClipboardSender.h"

#include "MessageHeaderCodec.h"
#include "TcpConnection.h"
#include "common/Constants.h"
#include "common/SizeText.h"
#include "common/TransferIdentifier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <exception>
#include <optional>
#include <vector>

namespace vantrel {

namespace {

using Clock = std::chrono::steady_clock;
// A progress report needs more than this much time since the previous one; the comparison is
// strict.
constexpr auto REPORT_INTERVAL = std::chrono::milliseconds(100);

// Writes the length prefix and the header; false with the error text when a write fails.
bool write_header(TcpConnection& connection, const QByteArray& header, QString* error) {
    // The prefix tells the receiver how many header bytes follow. The && stops the header from
    // being written once the prefix fails, and `error` keeps the text of whichever write failed.
    const QByteArray prefix = MessageHeaderCodec::length_prefix(header.size());
    return connection.write_all(prefix.constData(), prefix.size(), error) &&
           connection.write_all(header.constData(), header.size(), error);
}

} // namespace

ClipboardSender::ClipboardSender(LogSink log_callback, ProgressSink progress_callback,
                                 FileTransferManager transfer_manager)
    : log_callback_(std::move(log_callback)), progress_callback_(std::move(progress_callback)),
      transfer_manager_(std::move(transfer_manager)) {}

// An empty sink means the message is dropped, not an error.
void ClipboardSender::log(const QString& message) const {
    if (log_callback_)
        log_callback_(message);
}

// Events go out under the given name with the record unchanged; without a progress sink nothing is
// reported.
void ClipboardSender::report(const char* event_name, const TransferEvent& record) const {
    if (progress_callback_)
        progress_callback_(QLatin1String(event_name), record);
}

// Only the id, the outcome and the error text are set; the other fields keep their defaults.
void ClipboardSender::report_completion(const QString& transfer_id, bool success, const QString& error) const {
    TransferEvent record;
    record.transfer_id = transfer_id;
    record.success = success;
    record.error_msg = error;
    report(COMPLETE_TRANSFER, record);
}

// Returns false and logs `error`, which holds the text set by whichever of the connect or the two
// writes failed. The connection is closed on both paths.
bool ClipboardSender::send_text(const QString& ip, int port, const QString& text) const {
    QString error;
    TcpConnection connection = TcpConnection::connect_to(ip, port, TEXT_TIMEOUT_MS, &error);
    if (connection.is_open()) {
        const QByteArray payload = text.toUtf8();
        const QByteArray header = MessageHeaderCodec::text_header(payload.size(), current_timestamp());
        if (write_header(connection, header, &error) &&
            connection.write_all(payload.constData(), payload.size(), &error)) {
            connection.close();
            return true;
        }
    }
    connection.close();
    log(QStringLiteral("[SENDER] Error sending to %1:%2: %3").arg(ip).arg(port).arg(error));
    return false;
}

std::pair<bool, QString> ClipboardSender::send_file(const QString& ip, int port, const QString& file_path,
                                                    bool is_folder, const QString& transfer_id,
                                                    const QString& original_folder_name) const {
    if (!QFileInfo::exists(file_path))
        return {false, QStringLiteral("File does not exist")};
    const auto [info, info_error] = transfer_manager_.get_file_info(file_path);
    if (!info)
        return {false, info_error};
    // An empty id means a fresh one is generated for this destination.
    const QString id = transfer_id.isEmpty() ? send_transfer_id(ip) : transfer_id;

    TransferEvent started;
    started.transfer_id = id;
    started.filename = info->name;
    started.total_size = info->size;
    started.transfer_type = QStringLiteral("send");
    started.destination_ip = ip;
    // The start event goes out before connecting, so a refused connection still shows up as a
    // transfer that then fails.
    report(START_TRANSFER, started);
    log(QStringLiteral("[SENDER] Starting transfer: %1 (%2) to %3").arg(info->name, format_size(info->size), ip));

    QString error;
    // `error` is captured by reference, so the lambda reports whatever text the failing step last
    // wrote. Every failure from here on gets a failed completion event and a log line.
    const auto fail = [&]() -> std::pair<bool, QString> {
        log(QStringLiteral("[SENDER] Error sending file to %1:%2: %3").arg(ip).arg(port).arg(error));
        report_completion(id, false, error);
        return {false, error};
    };

    TcpConnection connection = TcpConnection::connect_to(ip, port, FILE_TIMEOUT_MS, &error);
    if (!connection.is_open())
        return fail();
    const QByteArray header = MessageHeaderCodec::file_header(info->size, info->name, info->mime_type, is_folder,
                                                              current_timestamp(), original_folder_name);
    if (!write_header(connection, header, &error))
        return fail();

    QFile file(file_path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        error = QStringLiteral("%1: %2").arg(file_path, file.errorString());
        return fail();
    }
    std::vector<char> chunk(CHUNK_SIZE);
    qint64 sent = 0;
    qint64 unreported = 0;
    std::optional<Clock::time_point> last_report_time;
    double last_report_percentage = 0.0;
    for (;;) {
        // A negative count is a read error and zero is the end of the file.
        const qint64 count = file.read(chunk.data(), CHUNK_SIZE);
        if (count < 0) {
            error = QStringLiteral("%1: %2").arg(file_path, file.errorString());
            return fail();
        }
        if (count == 0)
            break;
        if (!connection.write_all(chunk.data(), count, &error))
            return fail();
        sent += count;
        unreported += count;

        // At most one report per 0.1 s and per percentage point of the file.
        const auto now = Clock::now();
        // Both limits must be met: more than 0.1 s since the last report and at least one
        // percentage point more of the file. For a 200 MB file, that means at least 2 MB between
        // reports. The first report skips the time check. A zero-size file never reports, and
        // bytes sent after the last report only show up through the completion event.
        if (!last_report_time || now - *last_report_time > REPORT_INTERVAL) {
            const double percentage =
                info->size > 0 ? static_cast<double>(sent) / static_cast<double>(info->size) * 100.0 : 0.0;
            if (percentage - last_report_percentage >= 1.0) {
                TransferEvent update;
                update.transfer_id = id;
                // The update carries the bytes since the previous update, not the running total.
                update.bytes_transferred = unreported;
                report(UPDATE_PROGRESS, update);
                unreported = 0;
                last_report_time = now;
                last_report_percentage = percentage;
            }
        }
    }
    file.close();
    // Success is reported once every byte has been handed to the connection, before it is closed.
    report_completion(id, true, QString());
    log(QStringLiteral("[SENDER] Transfer completed: %1").arg(info->name));
    connection.close();
    return {true, QString()};
}

std::pair<bool, QString> ClipboardSender::send_folder_as_zip(const QString& ip, int port, const QString& folder_path,
                                                             const QString& transfer_id) const {
    const QFileInfo folder(folder_path);
    if (!folder.exists() || !folder.isDir())
        return {false, QStringLiteral("Not a valid folder")};
    // Exceptions thrown from here on become a log line and an error result.
    try {
        const QString id = transfer_id.isEmpty() ? send_folder_transfer_id(ip) : transfer_id;
        const auto [info, info_error] = transfer_manager_.get_file_info(folder_path);
        if (!info)
            return {false, info_error};
        const QString name = folder.fileName();

        TransferEvent started;
        started.transfer_id = id;
        started.filename = name;
        // Uses the size of the files below the folder, not the directory entry's own size.
        started.total_size = info->total_size.value_or(0);
        started.transfer_type = QStringLiteral("send");
        started.destination_ip = ip;
        started.is_folder = true;
        report(START_TRANSFER, started);
        log(QStringLiteral("[SENDER] Preparing folder: %1 (%2 files, %3)")
                .arg(name)
                .arg(info->file_count.value_or(0))
                .arg(format_size(info->total_size.value_or(0))));

        // Packing progress is reported as update events with no bytes transferred and a
        // preparation percentage, which sets it apart from sending progress.
        const auto [archive, zip_error] =
            transfer_manager_.zip_folder(folder_path, [&](double percentage, const QString& status) {
                TransferEvent update;
                update.transfer_id = id;
                update.bytes_transferred = 0;
                update.message = status;
                update.preparation_progress = percentage;
                report(UPDATE_PROGRESS, update);
            });
        if (archive.isEmpty()) {
            const QString error = QStringLiteral("Failed to create ZIP: ") + zip_error;
            report_completion(id, false, error);
            return {false, error};
        }

        // The archive goes whatever happens from here on.
        struct ArchiveRemoval {
            QString path;
            ~ArchiveRemoval() { FileTransferManager::remove_temporary_archive(path); }
        } removal{archive};
        // Sends the archive under the same id, with the folder's own name as the name to restore.
        // send_file reports a second start event for this id, carrying the archive's name and its
        // packed size.
        const auto result = send_file(ip, port, archive, true, id, name);
        if (result.first)
            log(QStringLiteral("[SENDER] Folder sent successfully: %1").arg(name));
        else
            report_completion(id, false, result.second);
        return result;
    } catch (const std::exception& failure) {
        const QString error = QString::fromLocal8Bit(failure.what());
        log(QStringLiteral("[SENDER] Error sending folder to %1:%2: %3").arg(ip).arg(port).arg(error));
        return {false, error};
    }
}

} // namespace vantrel
