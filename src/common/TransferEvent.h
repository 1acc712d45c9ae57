#pragma once

#include <QString>

#include <optional>

namespace vantrel {

// Names of the progress events that the sender and the receiver report...
inline constexpr const char* START_TRANSFER = "start_transfer";
inline constexpr const char* UPDATE_PROGRESS = "update_progress";
inline constexpr const char* COMPLETE_TRANSFER = "complete_transfer";
// ...and of the events that the transfer tracker turns them into for the window.
inline constexpr const char* TRANSFER_STARTED = "transfer_started";
inline constexpr const char* PROGRESS_UPDATED = "progress_updated";
inline constexpr const char* TRANSFER_COMPLETED = "transfer_completed";

// The record of one progress or tracker event. Each event name uses some of the members:
//   start_transfer:     transfer_id, filename, total_size, transfer_type, destination_ip or source_ip, [is_folder]
//   update_progress:    transfer_id, bytes_transferred, [message, preparation_progress] while a folder is packed
//   complete_transfer:  transfer_id, success, error_msg
//   transfer_started:   transfer_id, filename, total_size, transfer_type
//   progress_updated:   transfer_id, percentage, current_size, total_size, transfer_type
//   transfer_completed: transfer_id, filename, success, error_msg, total_time, total_size
// Members that an event may or may not carry are optional, so a reader can tell "absent" from "empty".
struct TransferEvent {
    QString transfer_id;
    QString filename;
    qint64 total_size = 0;
    QString transfer_type;
    std::optional<QString> destination_ip;
    std::optional<QString> source_ip;
    std::optional<bool> is_folder;
    qint64 bytes_transferred = 0;
    std::optional<QString> message;
    std::optional<double> preparation_progress;
    double percentage = 0.0;
    qint64 current_size = 0;
    bool success = true;
    QString error_msg;
    double total_time = 0.0;
};

} // namespace vantrel
