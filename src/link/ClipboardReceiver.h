#pragma once

#include "ReceivedRecord.h"
#include "common/Sinks.h"

#include <memory>

namespace vantrel {

class TcpConnection;

// How long the receiver waits and how much it takes on.
struct ReceiverLimits {
    int accept_timeout_ms = 1000;
    int read_timeout_ms = 30000;
    int backlog = 10;
    // Connections handled at once; further ones wait in the listen backlog.
    int max_connections = 64;
    // Payload bytes kept in memory; beyond this a payload is spooled to a temporary file.
    qint64 memory_payload_limit = 8 * 1024 * 1024;
    // Headers are small; a longer one is refused rather than read into memory.
    qint64 max_header_bytes = 1024 * 1024;
    // A clipboard text beyond this is refused rather than held in memory.
    qint64 max_text_bytes = 64 * 1024 * 1024;
};

// The listening side of the link: accepts connections on one port on all IPv4 interfaces, reads one
// framed message from each on a thread of its own and hands the record to the data sink. It never
// writes to a connection. Threads hold the receiver's state themselves, so the object may go away
// while they finish.
class ClipboardReceiver final {
public:
    // Payloads above this announce their transfer and report progress.
    static constexpr qint64 ANNOUNCE_ABOVE = 1048576;

    ClipboardReceiver(int port, DataSink data_callback, LogSink log_callback, ProgressSink progress_callback,
                      ReceiverLimits limits = {});
    // Stops listening without a log line (stop is the way that reports).
    ~ClipboardReceiver();
    ClipboardReceiver(const ClipboardReceiver&) = delete;
    ClipboardReceiver& operator=(const ClipboardReceiver&) = delete;

    void start();
    void stop();
    bool running() const;
    // The port actually listened on (useful with port 0), or -1 while nothing listens.
    int listening_port() const;

    struct State;

private:
    static void _server_loop(const std::shared_ptr<State>& state);
    static void _handle_client(const std::shared_ptr<State>& state, TcpConnection connection, const QString& ip);

    std::shared_ptr<State> state_;
};

} // namespace vantrel
