#pragma once

#include <QString>

#include <functional>
#include <ostream>

namespace vantrel {

inline constexpr const char* NATIVE_BACKEND = "native";
inline constexpr const char* PORTABLE_BACKEND = "portable";
inline constexpr const char* COMMANDS_BACKEND = "commands";

// Picks the clipboard mechanism the macOS chains begin with and, on macOS, prints which one:
// the native pasteboard when it is available, else the portable mechanism when it can work
// through pbcopy/pbpaste, else the commands alone. Other systems always use the portable one.
QString choose_clipboard_backend(const QString& host_os, bool native_available,
                                 const std::function<bool()>& portable_accepts_pasteboard, std::ostream& out);

// The label chosen for this process: decided on the first call and never again. Safe to call from
// anywhere, including other start-up code that runs before main.
const QString& clipboard_backend();

// "native", "portable" or "commands", fixed when the process starts, before main runs; read it
// from running code, or call clipboard_backend() from start-up code of other files.
extern const QString CLIPBOARD_BACKEND;

} // namespace vantrel
