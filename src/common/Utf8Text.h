#pragma once

#include <QByteArray>
#include <QString>

namespace vantrel {

// True when the bytes are UTF-8 in its strict form: shortest encodings only, no surrogate code
// points, nothing above U+10FFFF.
bool is_strict_utf8(const QByteArray& bytes);

// Decodes UTF-8 and drops every byte that does not belong to a valid sequence (no replacement
// character takes its place).
QString decode_utf8_dropping_invalid(const QByteArray& bytes);

} // namespace vantrel
