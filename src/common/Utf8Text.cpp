/*
 * Validates and decodes UTF-8 by walking the bytes one sequence at a time, with
 * valid_sequence_length judging each step. is_strict_utf8 stops at the first byte that starts no
 * valid sequence; decode_utf8_dropping_invalid skips that byte alone, resumes at the next one and
 * keeps only the accepted sequences.
 */
#include "Utf8Text.h"

namespace vantrel {

namespace {

// Length of the valid sequence that starts at `i`, or 0 when the byte there starts none.
int valid_sequence_length(const unsigned char* data, qsizetype size, qsizetype i) {
    const unsigned char lead = data[i];
    if (lead < 0x80)
        return 1;
    int length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    // The lead byte's high bits give the length and its low bits start the code point; minimum is
    // the smallest code point that needs this length, which catches overlong forms below.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > size)
        return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = data[i + k];
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // E.g. C0 80 decodes to 0, below the minimum 0x80, and ED A0 80 decodes to 0xD800, a
    // surrogate; both give 0.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

bool is_strict_utf8(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size();) {
        const int length = valid_sequence_length(data, bytes.size(), i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

QString decode_utf8_dropping_invalid(const QByteArray& bytes) {
    // Valid input is decoded directly, without copying it.
    if (is_strict_utf8(bytes))
        return QString::fromUtf8(bytes);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    QByteArray valid;
    valid.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const int length = valid_sequence_length(data, bytes.size(), i);
        if (length == 0) {
            ++i; // a byte that starts no valid sequence is dropped alone; its followers are judged anew
            continue;
        }
        valid.append(bytes.constData() + i, length);
        i += length;
    }
    return QString::fromUtf8(valid);
}

} // namespace vantrel
