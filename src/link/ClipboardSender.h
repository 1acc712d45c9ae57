#pragma once

#include "FileTransferManager.h"
#include "common/Sinks.h"

#include <QString>

#include <utility>

namespace vantrel {

// The sending side of the link: one text, one file or one packed folder per connection, written
// as one framed message. Calls keep nothing between them and may run at once on several threads.
class ClipboardSender final {
public:
    static constexpr int TEXT_TIMEOUT_MS = 5000;
    static constexpr int FILE_TIMEOUT_MS = 30000;

    ClipboardSender(LogSink log_callback, ProgressSink progress_callback,
                    FileTransferManager transfer_manager = FileTransferManager());

    bool send_text(const QString& ip, int port, const QString& text) const;
    // (success, error text); `original_folder_name` is the packed folder's name when is_folder.
    std::pair<bool, QString> send_file(const QString& ip, int port, const QString& file_path, bool is_folder = false,
                                       const QString& transfer_id = QString(),
                                       const QString& original_folder_name = QString()) const;
    std::pair<bool, QString> send_folder_as_zip(const QString& ip, int port, const QString& folder_path,
                                                const QString& transfer_id = QString()) const;

private:
    void log(const QString& message) const;
    void report(const char* event_name, const TransferEvent& record) const;
    void report_completion(const QString& transfer_id, bool success, const QString& error) const;

    LogSink log_callback_;
    ProgressSink progress_callback_;
    FileTransferManager transfer_manager_;
};

} // namespace vantrel
