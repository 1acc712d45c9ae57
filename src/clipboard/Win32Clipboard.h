#pragma once

#include "ClipboardMechanism.h"

#include <QString>

namespace vantrel {

// The Windows clipboard as Unicode text (CF_UNICODETEXT); built on Windows only.
ClipboardRead win32_read_clipboard_text();
// Empty on success, else the failure's description.
QString win32_write_clipboard_text(const QString& text);

} // namespace vantrel
