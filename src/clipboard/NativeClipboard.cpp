#include "NativeClipboard.h"

namespace vantrel {

namespace {
const char* const UNAVAILABLE = "the native clipboard exists only on macOS";
}

bool NativeClipboard::available() {
    return false;
}

ClipboardRead NativeClipboard::read_text() {
    return ClipboardRead::failure(QString::fromLatin1(UNAVAILABLE));
}

QString NativeClipboard::write_text(const QString&) {
    return QString::fromLatin1(UNAVAILABLE);
}

} // namespace vantrel
