#pragma once

// The little that differs between the Winsock and the POSIX socket interfaces, for the two socket
// classes only.

#include <QString>

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
using socket_t = SOCKET;
using socklen_type = int;
#else
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
using socket_t = int;
using socklen_type = socklen_t;
#endif

namespace vantrel::socket_platform {

// Starts the socket library once (Windows); nothing elsewhere.
void ensure_started();
int last_error();
bool is_timeout(int error);
bool is_interrupted(int error);
bool is_in_progress(int error);
QString error_text(int error);
void close_socket(socket_t socket);
// New IPv4 stream socket that child processes do not inherit.
socket_t new_stream_socket(int* error);
bool set_blocking(socket_t socket, bool blocking);
bool set_io_timeouts(socket_t socket, int timeout_ms);
// Waits for the socket to become readable (or writable); 1 ready, 0 time-out, -1 failure.
int wait_ready(socket_t socket, bool for_write, int timeout_ms);
// Flags for send() that turn a write to a closed peer into an error instead of a signal.
int send_flags();
void suppress_sigpipe(socket_t socket);

} // namespace vantrel::socket_platform
