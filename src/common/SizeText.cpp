#include "SizeText.h"

#include <array>
#include <charconv>

namespace vantrel {

QString fixed_decimal(double value, int decimals) {
    // std::to_chars rounds the exact binary value (ties to even), never consults the locale and
    // so gives the same text on every system.
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    return QString::fromLatin1(buffer.data(), static_cast<qsizetype>(result.ptr - buffer.data()));
}

QString format_size(qint64 size) {
    constexpr qint64 KIB = 1024;
    constexpr qint64 MIB = KIB * 1024;
    constexpr qint64 GIB = MIB * 1024;
    const auto value = static_cast<double>(size);
    if (size < KIB)
        return QString::number(size) + QStringLiteral(" B");
    if (size < MIB)
        return fixed_decimal(value / KIB, 1) + QStringLiteral(" KB");
    if (size < GIB)
        return fixed_decimal(value / MIB, 1) + QStringLiteral(" MB");
    return fixed_decimal(value / GIB, 2) + QStringLiteral(" GB");
}

} // namespace vantrel
