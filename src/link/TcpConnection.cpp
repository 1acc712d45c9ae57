/*
 * Wraps one socket handle as a move-only owner that closes it when destroyed. connect_to parses
 * the address numerically and creates the socket. It connects in non-blocking mode so the wait can
 * honour timeout_ms, then checks SO_ERROR. Finally it switches back to blocking mode with
 * SO_RCVTIMEO and SO_SNDTIMEO set, so each call in read_some and write_all waits at most that
 * long. On every failure it returns a default-constructed, closed connection, with the reason in
 * error.
 */
#include "TcpConnection.h"

#include "SocketPlatform.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <utility>

namespace vantrel {

using namespace socket_platform;

namespace {
socket_t native(TcpConnection::Handle handle) {
    return static_cast<socket_t>(handle);
}
} // namespace

TcpConnection::TcpConnection(Handle handle) : handle_(handle) {}

TcpConnection::~TcpConnection() {
    close();
}

// The moved-from connection is left holding INVALID, so its destructor closes nothing.
TcpConnection::TcpConnection(TcpConnection&& other) noexcept : handle_(std::exchange(other.handle_, INVALID)) {}

TcpConnection& TcpConnection::operator=(TcpConnection&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, INVALID);
    }
    return *this;
}

void TcpConnection::close() {
    // handle_ becomes INVALID before the socket is closed, so calling close again does nothing.
    if (handle_ != INVALID)
        close_socket(native(std::exchange(handle_, INVALID)));
}

namespace {

// The socket address of a numeric IPv4 address text and a port; no name lookup is ever made.
bool numeric_address(const QString& address, int port, sockaddr_in* target, QString* error) {
    ensure_started();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    // With AI_NUMERICHOST, getaddrinfo fails on a host name instead of looking it up.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const QByteArray host = address.toUtf8();
    const QByteArray service = QByteArray::number(port);
    if (const int status = getaddrinfo(host.constData(), service.constData(), &hints, &found); status != 0) {
        *error = QString::fromLocal8Bit(gai_strerror(status));
        return false;
    }
    // Only the first result is used, and at most sizeof(sockaddr_in) bytes are copied from it.
    std::memcpy(target, found->ai_addr, std::min<size_t>(sizeof *target, found->ai_addrlen));
    freeaddrinfo(found);
    return true;
}

} // namespace

bool TcpConnection::is_numeric_address(const QString& address, QString* error) {
    sockaddr_in target{};
    // Port 0 is passed only because numeric_address needs a port; the address alone decides the
    // result.
    return numeric_address(address, 0, &target, error);
}

TcpConnection TcpConnection::connect_to(const QString& address, int port, int timeout_ms, QString* error) {
    if (port < 0 || port > 65535) {
        *error = QStringLiteral("port must be 0-65535");
        return {};
    }
    sockaddr_in target{};
    if (!numeric_address(address, port, &target, error))
        return {};

    int code = 0;
    const socket_t socket = new_stream_socket(&code);
    // INVALID (-1) cast to socket_t equals INVALID_SOCKET on Windows and the -1 returned by
    // socket() on POSIX.
    if (socket == static_cast<socket_t>(INVALID)) {
        *error = error_text(code);
        return {};
    }
    // The connection takes ownership immediately, so every early return below closes the socket.
    TcpConnection connection(static_cast<Handle>(socket));
    suppress_sigpipe(socket);
    set_blocking(socket, false);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
        code = last_error();
        // A connect that succeeds at once skips the wait. Any error other than "in progress" fails
        // straight away.
        if (!is_in_progress(code)) {
            *error = error_text(code);
            return {};
        }
        const int ready = wait_ready(socket, true, timeout_ms);
        if (ready <= 0) {
            *error = ready == 0 ? QStringLiteral("timed out") : error_text(last_error());
            return {};
        }
        int status = 0;
        socklen_type length = sizeof status;
        // Writability alone does not mean the connection succeeded; SO_ERROR holds the code of a
        // refused or failed connect.
        getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&status), &length);
        if (status != 0) {
            *error = error_text(status);
            return {};
        }
    }
    // The socket goes back to blocking mode, so recv and send wait for data, bounded by the
    // time-outs set next.
    set_blocking(socket, true);
    if (!connection.set_timeouts(timeout_ms, error))
        return {};
    return connection;
}

bool TcpConnection::set_timeouts(int timeout_ms, QString* error) {
    if (set_io_timeouts(native(handle_), timeout_ms))
        return true;
    *error = error_text(last_error());
    return false;
}

qint64 TcpConnection::read_some(char* buffer, qint64 max_bytes, QString* error) {
    for (;;) {
        const auto received =
            ::recv(native(handle_), buffer, static_cast<int>(std::min<qint64>(max_bytes, 1 << 30)), 0);
        if (received >= 0)
            return received;
        const int code = last_error();
        // A read interrupted by a signal is retried rather than reported as a failure.
        if (is_interrupted(code))
            continue;
        *error = error_text(code);
        return -1;
    }
}

bool TcpConnection::write_all(const char* data, qint64 size, QString* error) {
    qint64 written = 0;
    while (written < size) {
        const auto chunk = static_cast<int>(std::min<qint64>(size - written, 1 << 30));
        const auto sent = ::send(native(handle_), data + written, chunk, send_flags());
        if (sent < 0) {
            const int code = last_error();
            if (is_interrupted(code))
                continue;
            *error = error_text(code);
            return false;
        }
        // send may accept only part of a chunk; the loop continues from where it stopped until
        // every byte is written.
        written += sent;
    }
    return true;
}

} // namespace vantrel
