#pragma once

#include <QString>

#include <cstdint>

namespace vantrel {

// One IPv4 TCP stream over the system's sockets, used by one thread at a time with blocking calls
// and per-call time-outs. Closed when destroyed; never inherited by child processes; writing to a
// connection the peer has closed is an error, not a signal.
class TcpConnection final {
public:
    using Handle = std::intptr_t;
    static constexpr Handle INVALID = -1;

    TcpConnection() = default;
    explicit TcpConnection(Handle handle);
    ~TcpConnection();
    TcpConnection(TcpConnection&& other) noexcept;
    TcpConnection& operator=(TcpConnection&& other) noexcept;
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // Connects to a numeric IPv4 address (no name lookups) within `timeout_ms`. On failure the
    // connection is closed and `error` says why ("Connection refused", "timed out", ...).
    static TcpConnection connect_to(const QString& address, int port, int timeout_ms, QString* error);
    // True when the system reads the text as a numeric IPv4 address (no name lookup is made).
    static bool is_numeric_address(const QString& address, QString* error);

    bool is_open() const { return handle_ != INVALID; }
    // Limits each single read and each single write to `timeout_ms`.
    bool set_timeouts(int timeout_ms, QString* error);
    // Bytes read (> 0), 0 when the peer has ended the stream, -1 on failure or time-out.
    qint64 read_some(char* buffer, qint64 max_bytes, QString* error);
    // Writes every byte; false on failure or when a single write exceeds the time-out.
    bool write_all(const char* data, qint64 size, QString* error);
    void close();

private:
    Handle handle_ = INVALID;
};

} // namespace vantrel
