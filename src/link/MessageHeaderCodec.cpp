/*
 * Builds and reads the framed message header. text_header and file_header assemble a JSON object
 * by hand in a fixed member order: append_member joins the members, and json_string and
 * json_timestamp keep every value pure ASCII. length_prefix and read_length convert a header
 * length to and from four big-endian bytes. parse works the other way: it checks strict UTF-8,
 * runs Qt's JSON parser, and copies a member over its default only when the member has the
 * expected JSON type. It also requires size to be a whole, non-negative number no larger than
 * MAX_SIZE. The functions share no state.
 */
#include "MessageHeaderCodec.h"

#include "common/Utf8Text.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <array>
#include <charconv>
#include <cmath>

namespace vantrel {

namespace {

// The comma is added only when json holds more than its opening brace, so the first member follows
// "{" directly. For this to hold, json must start as exactly "{".
void append_member(QByteArray& json, const char* name, const QByteArray& value) {
    if (json.size() > 1)
        json += ", ";
    json += '"';
    json += name;
    json += "\": ";
    json += value;
}

QByteArray json_integer(qint64 value) {
    return QByteArray::number(value);
}

QByteArray json_bool(bool value) {
    return value ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
}

} // namespace

QByteArray MessageHeaderCodec::json_string(const QString& text) {
    static const char hex[] = "0123456789abcdef";
    QByteArray out;
    // This is the exact size for plain ASCII text with nothing to escape; each escape makes the
    // result longer.
    out.reserve(text.size() + 2);
    out += '"';
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        switch (unit) {
        case u'"':
            out += "\\\"";
            break;
        case u'\\':
            out += "\\\\";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\f':
            out += "\\f";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        default:
            if (unit >= 0x20 && unit <= 0x7E) {
                out += static_cast<char>(unit);
            } else {
                // One escape per UTF-16 code unit, so a character above U+FFFF becomes its surrogate pair.
                out += "\\u";
                out += hex[(unit >> 12) & 0xF];
                out += hex[(unit >> 8) & 0xF];
                out += hex[(unit >> 4) & 0xF];
                out += hex[unit & 0xF];
            }
        }
    }
    out += '"';
    return out;
}

QByteArray MessageHeaderCodec::json_timestamp(double timestamp) {
    std::array<char, 400> buffer{};
    // Without a precision, to_chars in fixed format writes the shortest digits that read back as
    // the same double. The 400-byte buffer leaves room for the longest finite double written
    // without an exponent.
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), timestamp, std::chars_format::fixed);
    QByteArray text(buffer.data(), static_cast<qsizetype>(result.ptr - buffer.data()));
    // A whole-valued timestamp would otherwise be written as a JSON integer. For example, 3.0 is
    // formatted as "3" and becomes "3.0".
    if (!text.contains('.'))
        text += ".0";
    return text;
}

QByteArray MessageHeaderCodec::text_header(qint64 size, double timestamp) {
    QByteArray json("{");
    append_member(json, "type", json_string(QStringLiteral("text")));
    append_member(json, "size", json_integer(size));
    append_member(json, "timestamp", json_timestamp(timestamp));
    json += '}';
    return json;
}

QByteArray MessageHeaderCodec::file_header(qint64 size, const QString& filename, const QString& mime_type,
                                           bool is_folder, double timestamp, const QString& original_folder_name) {
    QByteArray json("{");
    append_member(json, "type", json_string(QStringLiteral("file")));
    append_member(json, "size", json_integer(size));
    append_member(json, "filename", json_string(filename));
    append_member(json, "mime_type", json_string(mime_type));
    append_member(json, "is_folder", json_bool(is_folder));
    append_member(json, "transfer_type", json_string(QStringLiteral("single")));
    append_member(json, "timestamp", json_timestamp(timestamp));
    // original_folder_name is written only for folders. This matches the reader, where the member
    // is optional and present exactly when is_folder is set.
    if (is_folder)
        append_member(json, "original_folder_name", json_string(original_folder_name));
    json += '}';
    return json;
}

QByteArray MessageHeaderCodec::length_prefix(qint64 header_length) {
    // The length is cut to 32 bits and written most significant byte first. For example, 300 gives
    // the bytes 00 00 01 2C.
    const auto length = static_cast<quint32>(header_length);
    QByteArray bytes(LENGTH_BYTES, '\0');
    bytes[0] = static_cast<char>((length >> 24) & 0xFF);
    bytes[1] = static_cast<char>((length >> 16) & 0xFF);
    bytes[2] = static_cast<char>((length >> 8) & 0xFF);
    bytes[3] = static_cast<char>(length & 0xFF);
    return bytes;
}

quint32 MessageHeaderCodec::read_length(const QByteArray& four_bytes) {
    // Each byte is cast through unsigned char so that bytes of 0x80 and above do not sign-extend
    // into the high bits. four_bytes must hold at least four bytes.
    const auto byte = [&four_bytes](int i) { return static_cast<quint32>(static_cast<unsigned char>(four_bytes[i])); };
    return (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
}

std::optional<QString> MessageHeaderCodec::parse(const QByteArray& bytes, qint64 now_seconds, MessageHeader* header) {
    // Malformed UTF-8 is rejected before the JSON parser sees the bytes.
    if (!is_strict_utf8(bytes))
        return QStringLiteral("the header is not valid UTF-8");
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("the header is not valid JSON: %1 at offset %2")
            .arg(error.errorString())
            .arg(error.offset);
    if (!document.isObject())
        return QStringLiteral("the header is not a JSON object");
    const QJsonObject members = document.object();

    MessageHeader result;
    // The default file name is set before the members are read, so an absent or non-string
    // filename leaves it in place. For example, now_seconds 42 gives "file_42".
    result.filename = QStringLiteral("file_%1").arg(now_seconds);
    // If the member is absent or has any type other than string, the target keeps its current
    // value.
    const auto text_member = [&members](const char* name, QString* target) {
        const QJsonValue value = members.value(QLatin1String(name));
        if (value.isString())
            *target = value.toString();
    };
    // A `type` that is not a string names no kind of payload, so nothing is delivered for it.
    if (members.contains(QLatin1String("type")))
        result.type = members.value(QLatin1String("type")).isString() ? members.value(QLatin1String("type")).toString()
                                                                      : QString();
    text_member("filename", &result.filename);
    text_member("mime_type", &result.mime_type);
    text_member("transfer_type", &result.transfer_type);
    const QJsonValue is_folder = members.value(QLatin1String("is_folder"));
    if (is_folder.isBool())
        result.is_folder = is_folder.toBool();
    // This step must come after filename has been read: the folder name's default is the peer's
    // filename when one was given, not the generated name.
    result.original_folder_name = result.filename;
    text_member("original_folder_name", &result.original_folder_name);

    if (members.contains(QLatin1String("size"))) {
        const QJsonValue size = members.value(QLatin1String("size"));
        // QJsonValue holds every JSON number as a double. These checks reject non-numbers, NaN,
        // infinities, negative values and fractions such as 1.5.
        const double number = size.toDouble(-1.0);
        if (!size.isDouble() || !std::isfinite(number) || number < 0 || std::floor(number) != number)
            return QStringLiteral("the header's size is not a byte count");
        // toInteger returns the default of -1 for a whole number outside the qint64 range, so a
        // value such as 1e300 is also rejected here as out of range.
        const qint64 count = size.toInteger(-1);
        if (count < 0 || count > MAX_SIZE)
            return QStringLiteral("the header's size %1 is out of range").arg(QString::number(number, 'g', 17));
        result.size = count;
    }
    *header = result;
    return std::nullopt;
}

} // namespace vantrel
