#pragma once

#include "TcpConnection.h"

#include <QString>

#include <atomic>
#include <mutex>

namespace vantrel {

// A listening IPv4 TCP socket on all interfaces. One thread waits in `accept`; any other thread
// may `interrupt` it, which stops the listening at once and wakes the waiting thread.
class TcpListener final {
public:
    enum class Outcome { Accepted, TimedOut, Failed };

    TcpListener() = default;
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Binds 0.0.0.0:`port` with address reuse and listens with the given backlog.
    bool listen_any(int port, int backlog, QString* error);
    // Waits up to `timeout_ms` for a connection and accepts it with the peer's dotted address.
    Outcome accept(int timeout_ms, TcpConnection* connection, QString* peer_address, QString* error);
    void interrupt();
    bool interrupted() const { return interrupted_.load(); }
    int local_port() const;
    void close();

private:
    std::atomic<TcpConnection::Handle> handle_{TcpConnection::INVALID};
    std::atomic<bool> interrupted_{false};
    // Keeps `interrupt` (any thread) and `close` (the waiting thread) from acting on one socket at
    // once, so a closed socket's number, reused elsewhere, is never shut down.
    std::mutex close_mutex_;
};

} // namespace vantrel
