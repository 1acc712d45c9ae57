#pragma once

#include <QString>

namespace vantrel {

// MD5 of the text's UTF-8 bytes as 32 lowercase hexadecimal digits; tells clipboard texts apart.
QString text_digest(const QString& text);

} // namespace vantrel
