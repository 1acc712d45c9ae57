#pragma once

#include <QString>

#include <optional>

namespace vantrel {

// How target texts are judged. No state: every operation is static and may run on any thread.
class NetworkUtils final {
public:
    NetworkUtils() = delete;

    // True exactly when the C library's inet_aton accepts the text: one to four dot-separated
    // parts written as C numbers (decimal, 0 octal, 0x hexadecimal), every part but the last at
    // most 255, the last filling the remaining bytes, optionally followed by white space and
    // anything after it. Written out here so every system judges alike.
    static bool validate_ip_address(const QString& text);
    // The address an accepted text stands for (host byte order), or nothing.
    static std::optional<quint32> ipv4_value(const QString& text);

    // The port text rule without the range test: optional white space, an optional sign, decimal
    // digits of any script with single underscores between them, optional white space. Nothing
    // when the text is not such a number; values too large to matter saturate at QINT64 limits.
    static std::optional<qint64> parse_port_text(const QString& text);
    // The text is a number from 1 to 65535.
    static bool is_valid_port(const QString& text);
    static bool is_valid_port(qint64 port);
};

} // namespace vantrel
