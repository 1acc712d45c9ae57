#pragma once

#include "MessageHeader.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vantrel {

// Writing and reading the frame: a 4-byte big-endian header length, the header as pure-ASCII JSON
// with members in a fixed order, then `size` payload bytes.
class MessageHeaderCodec final {
public:
    static constexpr int LENGTH_BYTES = 4;
    // Sizes beyond this cannot be written exactly as a JSON number and never describe a real payload.
    static constexpr qint64 MAX_SIZE = (qint64(1) << 53) - 1;

    // Header of a text message: type, size, timestamp.
    static QByteArray text_header(qint64 size, double timestamp);
    // Header of a file message; a folder message (is_folder) adds original_folder_name.
    static QByteArray file_header(qint64 size, const QString& filename, const QString& mime_type, bool is_folder,
                                  double timestamp, const QString& original_folder_name = QString());
    static QByteArray length_prefix(qint64 header_length);
    static quint32 read_length(const QByteArray& four_bytes);

    // Decodes strict UTF-8 and parses a JSON object into the header, filling absent members with
    // the reader's values ({t} of the default file name is `now_seconds`). Returns the error text
    // instead when the bytes are not such a header or its size is no byte count.
    static std::optional<QString> parse(const QByteArray& bytes, qint64 now_seconds, MessageHeader* header);

    // JSON text of a string as the header writes it: every character outside space..tilde escaped.
    static QByteArray json_string(const QString& text);
    // Shortest decimal that reads back as the same double, always with a decimal point.
    static QByteArray json_timestamp(double timestamp);
};

} // namespace vantrel
