#include "ClipboardText.h"

#include "common/Utf8Text.h"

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
    if (!is_strict_utf8(bytes))
        return std::nullopt;
    // A leading byte order mark is part of what was copied, so it is kept.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return QString(decoder(bytes));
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
