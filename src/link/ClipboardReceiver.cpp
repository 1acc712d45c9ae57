#include "ClipboardReceiver.h"

#include "MessageHeaderCodec.h"
#include "PayloadSpool.h"
#include "TcpConnection.h"
#include "TcpListener.h"
#include "common/Constants.h"
#include "common/SizeText.h"
#include "common/TransferIdentifier.h"
#include "common/Utf8Text.h"

#include <QDir>
#include <QStorageInfo>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace vantrel {

struct ClipboardReceiver::State {
    int port = 0;
    DataSink data_callback;
    LogSink log_callback;
    ProgressSink progress_callback;
    ReceiverLimits limits;
    std::atomic<bool> running{false};

    std::mutex socket_mutex;
    std::shared_ptr<TcpListener> server_socket;
    std::atomic<int> bound_port{-1};

    // Handler slots: the accept thread takes one before it accepts, a handler gives it back.
    std::mutex slots_mutex;
    std::condition_variable slot_freed;
    int active_handlers = 0;

    void log(const QString& message) const {
        if (log_callback)
            log_callback(message);
    }
    void report(const char* event_name, const TransferEvent& record) const {
        if (progress_callback)
            progress_callback(QLatin1String(event_name), record);
    }
    // Clears `running` and wakes the accept thread, which then closes the listening socket.
    void stop_listening() {
        running.store(false);
        {
            std::lock_guard lock(socket_mutex);
            if (server_socket)
                server_socket->interrupt();
        }
        slot_freed.notify_all();
    }
};

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto REPORT_INTERVAL = std::chrono::milliseconds(100);
constexpr auto ACCEPT_ERROR_PAUSE = std::chrono::milliseconds(100);

struct CountedRead {
    ReceivedPayload payload;
    qint64 received = 0; // bytes that arrived, also those dropped unkept
    QString read_error;  // why reading stopped early, when it failed or timed out
    QString store_error; // why the bytes could not be kept
};

// Reads up to `wanted` bytes in pieces of at most CHUNK_SIZE and reports progress on the way:
// a report needs more than 0.1 s since the last one and at least one percentage point more (or
// a received count that is a whole number of chunks), and carries the bytes not yet reported.
CountedRead _receive_with_progress(const ClipboardReceiver::State& state, TcpConnection& connection, qint64 wanted,
                                   const QString& transfer_id, qint64 total_size, qint64 memory_limit) {
    CountedRead result;
    PayloadSpool spool(memory_limit);
    qint64 received = 0;
    qint64 unreported = 0;
    std::optional<Clock::time_point> last_report_time;
    double last_report_percentage = 0.0;

    while (received < wanted) {
        const qint64 ask = std::min<qint64>(CHUNK_SIZE, wanted - received);
        // The read lands straight in the spool's buffer.
        char* room = spool.reserve(ask, &result.store_error);
        if (room == nullptr)
            return result;
        const qint64 count = connection.read_some(room, ask, &result.read_error);
        if (!spool.commit(std::max<qint64>(count, 0), &result.store_error))
            return result;
        if (count <= 0)
            break; // the peer ended the stream, or the read failed or timed out
        received += count;
        unreported += count;

        const auto now = Clock::now();
        if (total_size > 0 && (!last_report_time || now - *last_report_time > REPORT_INTERVAL)) {
            const double percentage = static_cast<double>(received) / static_cast<double>(wanted) * 100.0;
            if (percentage - last_report_percentage >= 1.0 || received % CHUNK_SIZE == 0) {
                TransferEvent record;
                record.transfer_id = transfer_id;
                record.bytes_transferred = unreported;
                state.report(UPDATE_PROGRESS, record);
                unreported = 0;
                last_report_time = now;
                last_report_percentage = percentage;
            }
        }
    }
    result.received = received;
    result.payload = spool.finish(&result.store_error);
    return result;
}

} // namespace

ClipboardReceiver::ClipboardReceiver(int port, DataSink data_callback, LogSink log_callback,
                                     ProgressSink progress_callback, ReceiverLimits limits)
    : state_(std::make_shared<State>()) {
    state_->port = port;
    state_->data_callback = std::move(data_callback);
    state_->log_callback = std::move(log_callback);
    state_->progress_callback = std::move(progress_callback);
    state_->limits = limits;
}

ClipboardReceiver::~ClipboardReceiver() {
    // A receiver that goes away stops listening, quietly: its threads outlive it and must not
    // accept on its behalf.
    state_->stop_listening();
}

bool ClipboardReceiver::running() const {
    return state_->running.load();
}

int ClipboardReceiver::listening_port() const {
    return state_->bound_port.load();
}

void ClipboardReceiver::start() {
    state_->running.store(true);
    try {
        std::thread([state = state_] { _server_loop(state); }).detach();
    } catch (const std::exception& error) {
        state_->log(QStringLiteral("[RECEIVER] Server error: ") + QString::fromLocal8Bit(error.what()));
    }
    state_->log(QStringLiteral("[RECEIVER] Listening on TCP port %1").arg(state_->port));
}

void ClipboardReceiver::stop() {
    state_->stop_listening();
    state_->log(QStringLiteral("[RECEIVER] Server stopped"));
}

void ClipboardReceiver::_server_loop(const std::shared_ptr<State>& state) {
    auto listener = std::make_shared<TcpListener>();
    {
        std::lock_guard lock(state->socket_mutex);
        state->server_socket = listener;
    }
    QString error;
    if (!listener->listen_any(state->port, state->limits.backlog, &error)) {
        state->log(QStringLiteral("[RECEIVER] Server error: ") + error);
        return;
    }
    if (!state->running.load() || listener->interrupted()) {
        listener->close(); // stopped before the socket existed
        return;
    }
    state->bound_port.store(listener->local_port());

    const auto timeout = std::chrono::milliseconds(state->limits.accept_timeout_ms);
    while (state->running.load()) {
        // Wait for a free handler slot; meanwhile new connections queue in the listen backlog.
        {
            std::unique_lock lock(state->slots_mutex);
            if (!state->slot_freed.wait_for(lock, timeout, [&] {
                    return state->active_handlers < state->limits.max_connections || !state->running.load();
                }))
                continue;
            if (!state->running.load())
                break;
            ++state->active_handlers;
        }
        const auto release_slot = [state] {
            {
                std::lock_guard lock(state->slots_mutex);
                --state->active_handlers;
            }
            state->slot_freed.notify_one();
        };

        TcpConnection connection;
        QString peer;
        const TcpListener::Outcome outcome =
            listener->accept(state->limits.accept_timeout_ms, &connection, &peer, &error);
        if (outcome != TcpListener::Outcome::Accepted) {
            release_slot();
            if (outcome == TcpListener::Outcome::Failed) {
                if (!state->running.load())
                    break;
                state->log(QStringLiteral("[RECEIVER] Accept error: ") + error);
                // A failure that repeats at once (out of file descriptors, say) must not spin.
                std::unique_lock lock(state->slots_mutex);
                state->slot_freed.wait_for(lock, ACCEPT_ERROR_PAUSE, [&state] { return !state->running.load(); });
            }
            continue;
        }
        try {
            std::thread([state, connection = std::move(connection), peer, release_slot]() mutable {
                _handle_client(state, std::move(connection), peer);
                release_slot();
            }).detach();
        } catch (const std::exception& failure) {
            // No thread for this connection: it alone is closed.
            release_slot();
            state->log(QStringLiteral("[RECEIVER] Accept error: ") + QString::fromLocal8Bit(failure.what()));
        }
    }
    state->bound_port.store(-1);
    listener->close();
}

void ClipboardReceiver::_handle_client(const std::shared_ptr<State>& state, TcpConnection connection,
                                       const QString& ip) {
    const QString transfer_id = receive_transfer_id(ip);
    const ReceiverLimits& limits = state->limits;
    qint64 size = 0;
    const auto client_error = [&](const QString& error) {
        state->log(QStringLiteral("[RECEIVER] Client error from %1: %2").arg(ip, error));
        if (size > ANNOUNCE_ABOVE) {
            TransferEvent record;
            record.transfer_id = transfer_id;
            record.success = false;
            record.error_msg = error;
            state->report(COMPLETE_TRANSFER, record);
        }
    };

    try {
        QString error;
        if (!connection.set_timeouts(limits.read_timeout_ms, &error)) {
            client_error(error);
            return;
        }
        const CountedRead length_read =
            _receive_with_progress(*state, connection, MessageHeaderCodec::LENGTH_BYTES, transfer_id, 0, CHUNK_SIZE);
        if (length_read.payload.size() < MessageHeaderCodec::LENGTH_BYTES)
            return; // no message: a connection test, or a peer that gave up
        const qint64 header_length = MessageHeaderCodec::read_length(length_read.payload.bytes());
        if (header_length > limits.max_header_bytes) {
            client_error(QStringLiteral("header of %1 bytes is longer than the %2 allowed")
                             .arg(header_length)
                             .arg(limits.max_header_bytes));
            return;
        }
        const CountedRead header_read =
            _receive_with_progress(*state, connection, header_length, transfer_id, 0, limits.max_header_bytes);
        if (header_read.payload.size() == 0)
            return;

        MessageHeader header;
        if (const auto header_error =
                MessageHeaderCodec::parse(header_read.payload.bytes(), current_epoch_seconds(), &header)) {
            client_error(*header_error);
            return;
        }
        size = header.size;
        if (size > ANNOUNCE_ABOVE) {
            TransferEvent record;
            record.transfer_id = transfer_id;
            record.filename = header.filename;
            record.total_size = size;
            record.transfer_type = QStringLiteral("receive");
            record.source_ip = ip;
            state->report(START_TRANSFER, record);
            state->log(
                QStringLiteral("[RECEIVER] Receiving %1 (%2) from %3").arg(header.filename, format_size(size), ip));
        }
        if (header.type == QLatin1String("text") && size > limits.max_text_bytes) {
            client_error(QStringLiteral("a text of %1 is larger than the %2 a clipboard text may have")
                             .arg(format_size(size), format_size(limits.max_text_bytes)));
            return;
        }

        // A text is decoded whole, so it stays in memory (it is bounded above); a file beyond the
        // memory limit goes to a spool file, if the spool folder has room for what is announced.
        // A payload of a kind nothing is delivered for is read and dropped.
        const bool is_text = header.type == QLatin1String("text");
        const bool is_file = header.type == QLatin1String("file");
        const qint64 memory_limit = is_text   ? limits.max_text_bytes
                                    : is_file ? limits.memory_payload_limit
                                              : PayloadSpool::DISCARD;
        if (is_file && size > memory_limit) {
            const QStorageInfo spool_volume(QDir::tempPath());
            if (spool_volume.isValid() && spool_volume.bytesAvailable() >= 0 && size > spool_volume.bytesAvailable()) {
                client_error(QStringLiteral("%1 does not fit in the %2 free in %3")
                                 .arg(format_size(size), format_size(spool_volume.bytesAvailable()), QDir::tempPath()));
                return;
            }
        }
        const CountedRead payload_read =
            _receive_with_progress(*state, connection, size, transfer_id, size, memory_limit);
        if (!payload_read.store_error.isEmpty()) {
            client_error(payload_read.store_error);
            return;
        }
        const ReceivedPayload& payload = payload_read.payload;
        // A payload cut short by a failure (not by the peer ending the stream) is worth one line:
        // what arrived is still delivered, and the user should know it may be incomplete.
        if (payload_read.received < size && !payload_read.read_error.isEmpty())
            state->log(QStringLiteral("[RECEIVER] Reading from %1 stopped after %2 of %3 bytes: %4")
                           .arg(ip)
                           .arg(payload_read.received)
                           .arg(size)
                           .arg(payload_read.read_error));

        if (payload.size() > 0 && state->data_callback) {
            QString sink_error;
            if (header.type == QLatin1String("text")) {
                ReceivedText record;
                record.data = decode_utf8_dropping_invalid(payload.bytes());
                record.source_ip = ip;
                record.timestamp = current_timestamp();
                sink_error = state->data_callback(record);
            } else if (header.type == QLatin1String("file")) {
                ReceivedFile record;
                record.data = payload;
                record.filename = header.filename;
                record.mime_type = header.mime_type;
                record.is_folder = header.is_folder;
                record.transfer_type = header.transfer_type;
                record.source_ip = ip;
                record.timestamp = current_timestamp();
                if (header.is_folder)
                    record.original_folder_name = header.original_folder_name;
                sink_error = state->data_callback(record);
            }
            if (!sink_error.isEmpty()) {
                client_error(sink_error);
                return;
            }
        }
        if (size > ANNOUNCE_ABOVE) {
            TransferEvent record;
            record.transfer_id = transfer_id;
            record.success = true;
            state->report(COMPLETE_TRANSFER, record);
        }
    } catch (const std::exception& failure) {
        client_error(QString::fromLocal8Bit(failure.what()));
    }
}

} // namespace vantrel
