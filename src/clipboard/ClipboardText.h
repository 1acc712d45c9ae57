#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vantrel {

// White space as Unicode defines it (spaces of every width, line and paragraph separators, tabs,
// line breaks); clipboard texts that differ only in it at their ends are the same text.
bool is_white_space(QChar character);
// True for the empty text and for a text of white space alone.
bool is_blank(const QString& text);
// The text without leading and trailing white space.
QString strip_white_space(const QString& text);

// UTF-8 bytes as text, or nothing when they are not valid UTF-8.
std::optional<QString> decode_utf8(const QByteArray& bytes);
// A child's output in the system's encoding with CR LF and lone CR read as LF, or nothing when the
// bytes are not valid in that encoding.
std::optional<QString> decode_command_output(const QByteArray& bytes);

} // namespace vantrel
