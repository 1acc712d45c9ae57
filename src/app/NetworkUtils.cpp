/*
 * Re-implements, on QString, the C library's rule for reading IPv4 texts and the port field's rule
 * for number texts. ipv4_value walks the text once. read_c_number reads each dot-separated part
 * with strtoul-style base detection, the parts before a dot are collected, and the final part
 * fills whatever bytes are left. validate_ip_address and both is_valid_port overloads only wrap
 * the two parsers. No state is kept.
 */
#include "NetworkUtils.h"

#include "clipboard/ClipboardText.h"

#include <QList>

#include <limits>

namespace vantrel {

namespace {

// The largest value that fits in 32 bits; a part above it rejects the whole address.
constexpr quint64 LARGEST_PART = 0xFFFFFFFFu;

bool is_c_digit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// White space as the C library's isspace sees it in the "C" locale.
bool is_c_space(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// Digit value 0-15 of a hex digit in either case, or -1 for anything else.
int hex_value(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// One C number starting at `i` (a digit), as strtoul with base 0 reads it: "0x" followed by a hex
// digit is hexadecimal, another leading 0 octal, else decimal. Saturates above 32 bits.
quint64 read_c_number(const QString& text, qsizetype& i) {
    const qsizetype size = text.size();
    quint64 value = 0;
    // Once the value passes LARGEST_PART it is frozen, so the quint64 cannot overflow: the biggest
    // step taken is 0xFFFFFFFF * 16 + 15, about 6.9e10.
    const auto add = [&value](int base, int digit) {
        value = value > LARGEST_PART ? value : value * static_cast<quint64>(base) + static_cast<quint64>(digit);
    };
    // The hex digit after "0x" is required, so "0x" alone is read as octal 0, leaving "x" as the
    // next character, which then fails the terminator test.
    const bool hexadecimal = text[i] == u'0' && i + 2 < size && (text[i + 1] == u'x' || text[i + 1] == u'X') &&
                             hex_value(text[i + 2].unicode()) >= 0;
    if (hexadecimal) {
        i += 2;
        while (i < size && hex_value(text[i].unicode()) >= 0)
            add(16, hex_value(text[i++].unicode()));
    } else if (text[i] == u'0') {
        ++i;
        while (i < size && text[i] >= u'0' && text[i] <= u'7')
            add(8, text[i++].unicode() - u'0');
    } else {
        while (i < size && is_c_digit(text[i].unicode()))
            add(10, text[i++].unicode() - u'0');
    }
    return value;
}

} // namespace

std::optional<quint32> NetworkUtils::ipv4_value(const QString& text) {
    quint64 parts[4] = {};
    int count = 0;
    qsizetype i = 0;
    const qsizetype size = text.size();
    quint64 value = 0;
    for (;;) {
        // Every part must begin with a digit, so an empty text, a sign, ".1" and "1..2" are all
        // rejected.
        if (i >= size || !is_c_digit(text[i].unicode()))
            return std::nullopt;
        value = read_c_number(text, i);
        if (value > LARGEST_PART)
            return std::nullopt;
        if (i < size && text[i] == u'.') {
            // count > 2 means a fourth dot, as in "1.2.3.4.5". Every part followed by a dot must
            // be at most 255.
            if (count > 2 || value > 0xFF)
                return std::nullopt;
            parts[count++] = value;
            ++i;
            continue;
        }
        break;
    }
    // The last part ends the address at the end of the text, at a NUL or at white space.
    if (i < size && text[i] != u'\0' && !is_c_space(text[i].unicode()))
        return std::nullopt;
    // count is the number of dots. With none, the whole 32-bit number is the address, e.g.
    // "3232235777" gives 0xC0A80101.
    switch (count) {
    case 0:
        return static_cast<quint32>(value);
    case 1:
        // With one dot the last part fills three bytes: "10.1" gives 10 << 24 | 1, which is
        // 10.0.0.1.
        if (value > 0xFFFFFF)
            return std::nullopt;
        return static_cast<quint32>((parts[0] << 24) | value);
    case 2:
        if (value > 0xFFFF)
            return std::nullopt;
        return static_cast<quint32>((parts[0] << 24) | (parts[1] << 16) | value);
    default:
        if (value > 0xFF)
            return std::nullopt;
        return static_cast<quint32>((parts[0] << 24) | (parts[1] << 16) | (parts[2] << 8) | value);
    }
}

bool NetworkUtils::validate_ip_address(const QString& text) {
    return ipv4_value(text).has_value();
}

std::optional<qint64> NetworkUtils::parse_port_text(const QString& text) {
    // Trimmed first, then split into code points, so a digit outside the BMP counts as one
    // character and not as a surrogate pair.
    const QList<uint> code_points = strip_white_space(text).toUcs4();
    qsizetype i = 0;
    bool negative = false;
    // The sign must come straight before the first digit: "- 5" fails at the space.
    if (i < code_points.size() && (code_points[i] == '+' || code_points[i] == '-'))
        negative = code_points[i++] == '-';
    // The cap leaves room for value * 10 + 9 without overflow. For example, "99999999999999999999"
    // ends at SATURATED, which the range test then rejects.
    constexpr qint64 SATURATED = std::numeric_limits<qint64>::max() / 10 - 10;
    qint64 value = 0;
    int digits = 0;
    bool after_underscore = false;
    for (; i < code_points.size(); ++i) {
        const char32_t c = code_points[i];
        if (c == '_') {
            // Single underscores only, and only between two digits.
            if (digits == 0 || after_underscore)
                return std::nullopt;
            after_underscore = true;
            continue;
        }
        // QChar::isDigit accepts decimal digits of any script, and digitValue maps each one to
        // 0-9, so Arabic-Indic digits read as their values.
        if (!QChar::isDigit(c))
            return std::nullopt;
        value = value >= SATURATED ? SATURATED : value * 10 + QChar::digitValue(c);
        ++digits;
        after_underscore = false;
    }
    // Rejects "", "+", "_1" (earlier) and "1_". "1__2" is already rejected inside the loop.
    if (digits == 0 || after_underscore)
        return std::nullopt;
    // "-0" gives 0, and a negative number passes here and is only refused by the range test.
    return negative ? -value : value;
}

bool NetworkUtils::is_valid_port(qint64 port) {
    return port >= 1 && port <= 65535;
}

bool NetworkUtils::is_valid_port(const QString& text) {
    const auto port = parse_port_text(text);
    return port && is_valid_port(*port);
}

} // namespace vantrel
