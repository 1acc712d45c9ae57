/*
 * Implements one set of socket helpers twice: for Winsock under _WIN32, and for POSIX otherwise.
 * Error codes come from WSAGetLastError or errno; they are sorted into timeout, interrupted and
 * in-progress cases and turned into text. Socket creation, blocking mode, per-call time-outs,
 * waiting for readiness and SIGPIPE suppression are each mapped to the platform's own calls. On
 * Windows, ensure_started must run before other socket calls, and new_stream_socket calls it
 * itself.
 */
#include "SocketPlatform.h"

#include <cstring>
#include <mutex>

namespace vantrel::socket_platform {

#if defined(_WIN32)

void ensure_started() {
    static std::once_flag once;
    // call_once runs WSAStartup exactly once per process, even when several threads reach it at
    // the same time.
    std::call_once(once, [] {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    });
}

int last_error() {
    return WSAGetLastError();
}

bool is_timeout(int error) {
    // Both codes count as a time-out, so callers report "timed out" rather than the system text.
    return error == WSAETIMEDOUT || error == WSAEWOULDBLOCK;
}

bool is_interrupted(int error) {
    return error == WSAEINTR;
}

bool is_in_progress(int error) {
    // A non-blocking connect on Winsock reports WSAEWOULDBLOCK, where POSIX reports EINPROGRESS.
    return error == WSAEWOULDBLOCK || error == WSAEINPROGRESS;
}

QString error_text(int error) {
    if (is_timeout(error))
        return QStringLiteral("timed out");
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // FormatMessageW allocates the text, which LocalFree releases. When the system has no message
    // for the code, the text stays null and the result falls back to "socket error N".
    QString message = text ? QString::fromWCharArray(text).trimmed() : QStringLiteral("socket error %1").arg(error);
    LocalFree(text);
    return message;
}

void close_socket(socket_t socket) {
    closesocket(socket);
}

socket_t new_stream_socket(int* error) {
    ensure_started();
    // Overlapped sockets are the ones on which SO_RCVTIMEO and SO_SNDTIMEO take effect.
    const socket_t created =
        WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (created == INVALID_SOCKET)
        *error = last_error();
    return created;
}

bool set_blocking(socket_t socket, bool blocking) {
    u_long mode = blocking ? 0 : 1;
    return ioctlsocket(socket, FIONBIO, &mode) == 0;
}

bool set_io_timeouts(socket_t socket, int timeout_ms) {
    // Winsock takes these time-outs as DWORD milliseconds; zero means no time-out.
    const DWORD value = static_cast<DWORD>(timeout_ms);
    return setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&value), sizeof value) == 0 &&
           setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&value), sizeof value) == 0;
}

int wait_ready(socket_t socket, bool for_write, int timeout_ms) {
    // select rather than WSAPoll: a refused connect shows in the exception set, where older
    // WSAPoll never reports it.
    fd_set ready;
    fd_set failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(socket, &ready);
    FD_SET(socket, &failed);
    // The milliseconds are split into seconds and microseconds; for example, 2500 gives {2,
    // 500000}. A negative timeout_ms passes a null pointer, so select waits without limit.
    timeval limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
    const int result = for_write ? select(0, nullptr, &ready, &failed, timeout_ms < 0 ? nullptr : &limit)
                                 : select(0, &ready, nullptr, &failed, timeout_ms < 0 ? nullptr : &limit);
    // A result above zero also covers a socket marked only in the failed set. A refused connect
    // therefore comes back as 1, and the caller reads the actual error from SO_ERROR.
    if (result == SOCKET_ERROR)
        return -1;
    return result > 0 ? 1 : 0;
}

int send_flags() {
    return 0;
}

void suppress_sigpipe(socket_t) {}

#else

void ensure_started() {}

int last_error() {
    return errno;
}

bool is_timeout(int error) {
    // A receive or send that exceeds SO_RCVTIMEO or SO_SNDTIMEO fails with EAGAIN or EWOULDBLOCK.
    return error == EAGAIN || error == EWOULDBLOCK || error == ETIMEDOUT;
}

bool is_interrupted(int error) {
    return error == EINTR;
}

bool is_in_progress(int error) {
    return error == EINPROGRESS;
}

QString error_text(int error) {
    // ETIMEDOUT counts as a time-out in is_timeout, but here it gets strerror's text instead.
    if (error == EAGAIN || error == EWOULDBLOCK)
        return QStringLiteral("timed out");
    return QString::fromLocal8Bit(std::strerror(error));
}

void close_socket(socket_t socket) {
    ::close(socket);
}

socket_t new_stream_socket(int* error) {
#if defined(SOCK_CLOEXEC)
    const socket_t created = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
#else
    const socket_t created = ::socket(AF_INET, SOCK_STREAM, 0);
    // Without SOCK_CLOEXEC, the close-on-exec flag is set in a second step after the socket is
    // created.
    if (created >= 0)
        fcntl(created, F_SETFD, FD_CLOEXEC);
#endif
    if (created < 0)
        *error = errno;
    return created;
}

bool set_blocking(socket_t socket, bool blocking) {
    const int flags = fcntl(socket, F_GETFL, 0);
    if (flags < 0)
        return false;
    return fcntl(socket, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK)) == 0;
}

bool set_io_timeouts(socket_t socket, int timeout_ms) {
    timeval value{};
    // For example, 250 ms gives 0 seconds and 250000 microseconds. Zero leaves reads and writes
    // without a time limit.
    value.tv_sec = timeout_ms / 1000;
    value.tv_usec = (timeout_ms % 1000) * 1000;
    return setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value) == 0 &&
           setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof value) == 0;
}

int wait_ready(socket_t socket, bool for_write, int timeout_ms) {
    pollfd entry{};
    entry.fd = socket;
    entry.events = for_write ? POLLOUT : POLLIN;
    for (;;) {
        const int result = ::poll(&entry, 1, timeout_ms);
        // A wait interrupted by a signal is retried with the full timeout again.
        if (result < 0 && errno == EINTR)
            continue;
        // poll also reports POLLERR and POLLHUP, so a failed connect comes back as 1, and the
        // caller reads SO_ERROR.
        return result > 0 ? 1 : result;
    }
}

int send_flags() {
#if defined(MSG_NOSIGNAL)
    // Where MSG_NOSIGNAL is missing, the send flags are zero and suppress_sigpipe sets
    // SO_NOSIGPIPE on the socket instead, where the platform has it.
    return MSG_NOSIGNAL;
#else
    return 0;
#endif
}

void suppress_sigpipe([[maybe_unused]] socket_t socket) {
#if defined(SO_NOSIGPIPE)
    const int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
}

#endif

} // namespace vantrel::socket_platform
