#pragma once

#include <QString>

namespace vantrel {

// The clipboard mechanism the program prefers, chosen once when the process starts:
// "native", "portable" or "commands".
extern const QString CLIPBOARD_BACKEND;

} // namespace vantrel
