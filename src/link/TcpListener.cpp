/*
 * Wraps one IPv4 listening socket whose handle sits in an atomic, so a second thread can stop it
 * while the accepting thread waits. listen_any creates, configures and binds the socket; accept
 * waits with a timeout and only then accepts, turning the peer address into text. interrupt sets a
 * flag and, depending on the platform, either shuts the socket down or closes it. close swaps the
 * handle out under the same mutex, so the socket is closed at most once.
 */
#include "TcpListener.h"

#include "SocketPlatform.h"

namespace vantrel {

using namespace socket_platform;

TcpListener::~TcpListener() {
    close();
}

// Port 0 passes this check and lets the system pick a free port, which local_port can then report.
bool TcpListener::listen_any(int port, int backlog, QString* error) {
    if (port < 0 || port > 65535) {
        *error = QStringLiteral("bind(): port must be 0-65535.");
        return false;
    }
    int code = 0;
    const socket_t socket = new_stream_socket(&code);
    if (socket == static_cast<socket_t>(TcpConnection::INVALID)) {
        *error = error_text(code);
        return false;
    }
    // The handle is stored before the option, bind and listen calls, so their failure path can
    // release the socket through close.
    handle_.store(static_cast<TcpConnection::Handle>(socket));
    const int on = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<quint16>(port));
    // The three calls short-circuit: the first failure skips the rest, its error code is reported,
    // and the handle returns to INVALID.
    if (setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on) != 0 ||
        ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket, backlog) != 0) {
        *error = error_text(last_error());
        close();
        return false;
    }
    return true;
}

TcpListener::Outcome TcpListener::accept(int timeout_ms, TcpConnection* connection, QString* peer_address,
                                         QString* error) {
    const auto socket = static_cast<socket_t>(handle_.load());
    if (interrupted_.load() || socket == static_cast<socket_t>(TcpConnection::INVALID)) {
        *error = QStringLiteral("the listening socket is closed");
        return Outcome::Failed;
    }
    const int ready = wait_ready(socket, false, timeout_ms);
    if (ready == 0)
        return Outcome::TimedOut;
    // The flag is checked again because interrupt wakes the wait by shutting the socket down or
    // closing it, and that can look like readiness.
    if (ready < 0 || interrupted_.load()) {
        *error = interrupted_.load() ? QStringLiteral("the listening socket is closed") : error_text(last_error());
        return Outcome::Failed;
    }
    sockaddr_in peer{};
    socklen_type length = sizeof peer;
#if defined(__linux__)
    // On Linux the accepted socket gets close-on-exec in the same call; on other non-Windows
    // systems it is set just after.
    const socket_t accepted = ::accept4(socket, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
#else
    const socket_t accepted = ::accept(socket, reinterpret_cast<sockaddr*>(&peer), &length);
#endif
    if (accepted == static_cast<socket_t>(TcpConnection::INVALID)) {
        const int code = last_error();
        // An interrupted or timed-out accept is reported as TimedOut, so the caller simply waits
        // again.
        if (is_interrupted(code) || is_timeout(code))
            return Outcome::TimedOut; // the peer gave up between the wake-up and the accept
        *error = error_text(code);
        return Outcome::Failed;
    }
#if !defined(__linux__) && !defined(_WIN32)
    fcntl(accepted, F_SETFD, FD_CLOEXEC);
#endif
    suppress_sigpipe(accepted);
    *connection = TcpConnection(static_cast<TcpConnection::Handle>(accepted));
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    *peer_address = QString::fromLatin1(text);
    return Outcome::Accepted;
}

// The mutex stops close from freeing the number between the load and the shutdown. The flag is set
// first, so accept reports the socket as closed from then on.
void TcpListener::interrupt() {
    std::lock_guard lock(close_mutex_);
    interrupted_.store(true);
    const auto socket = static_cast<socket_t>(handle_.load());
    if (socket == static_cast<socket_t>(TcpConnection::INVALID))
        return;
#if defined(_WIN32)
    // Winsock cannot shut a listening socket down; closing it wakes the waiting thread.
    if (handle_.exchange(TcpConnection::INVALID) != TcpConnection::INVALID)
        close_socket(socket);
#else
    // Stops the listening at once (the port is free again) and wakes a waiting poll; the socket
    // itself is closed by the thread that waits on it, so its number cannot be reused under it.
    ::shutdown(socket, SHUT_RDWR);
#endif
}

// Returns -1 when getsockname fails, for example after close.
int TcpListener::local_port() const {
    sockaddr_in address{};
    socklen_type length = sizeof address;
    if (getsockname(static_cast<socket_t>(handle_.load()), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    return ntohs(address.sin_port);
}

// Because of exchange, a second call, or a call after the Windows interrupt, sees INVALID and does
// nothing.
void TcpListener::close() {
    std::lock_guard lock(close_mutex_);
    const TcpConnection::Handle handle = handle_.exchange(TcpConnection::INVALID);
    if (handle != TcpConnection::INVALID)
        close_socket(static_cast<socket_t>(handle));
}

} // namespace vantrel
