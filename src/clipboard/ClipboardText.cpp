#include "ClipboardText.h"

#include <QStringDecoder>

namespace vantrel {

bool is_white_space(QChar character) {
    return character.isSpace();
}

bool is_blank(const QString& text) {
    for (const QChar character : text) {
        if (!is_white_space(character))
            return false;
    }
    return true;
}

QString strip_white_space(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && is_white_space(text.at(begin)))
        ++begin;
    while (end > begin && is_white_space(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

std::optional<QString> decode_utf8(const QByteArray& bytes) {
    // A leading byte order mark is part of what was copied, so it is kept.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

namespace {

void append_code_point(QString& text, char32_t code) {
    if (QChar::requiresSurrogates(code)) {
        text.append(QChar(QChar::highSurrogate(code)));
        text.append(QChar(QChar::lowSurrogate(code)));
    } else {
        text.append(QChar(static_cast<char16_t>(code)));
    }
}

// Length of the UTF-8 sequence a byte starts, with the payload bits of that byte; 0 when the byte
// cannot start a sequence (a continuation byte, an overlong two-byte lead, or beyond U+10FFFF).
int sequence_length(unsigned char lead, char32_t& code) {
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        code = lead & 0x1Fu;
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        code = lead & 0x0Fu;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        code = lead & 0x07u;
        return 4;
    }
    return 0;
}

bool is_valid_code_point(char32_t code, int length) {
    if (length == 3 && code < 0x800)
        return false;
    if (length == 4 && (code < 0x10000 || code > 0x10FFFF))
        return false;
    return code < 0xD800 || code > 0xDFFF;
}

} // namespace

QString decode_utf8_dropping_invalid(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype position = 0;
    while (position < size) {
        char32_t code = 0;
        const int length = sequence_length(data[position], code);
        bool valid = length > 0 && position + length <= size;
        for (int offset = 1; valid && offset < length; ++offset) {
            const unsigned char next = data[position + offset];
            valid = (next & 0xC0u) == 0x80u;
            code = (code << 6) | (next & 0x3Fu);
        }
        if (valid && is_valid_code_point(code, length)) {
            append_code_point(text, code);
            position += length;
        } else {
            // Dropping one byte at a time drops the whole broken sequence: its remaining bytes are
            // continuation bytes, which cannot start a sequence of their own.
            ++position;
        }
    }
    return text;
}

std::optional<QString> decode_command_output(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::System,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace vantrel
