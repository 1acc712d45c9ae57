#include "ClipboardBackend.h"

#include "NativeClipboard.h"
#include "PortableClipboard.h"
#include "common/HostIdentity.h"

#include <iostream>

namespace vantrel {

QString choose_clipboard_backend(const QString& host_os, bool native_available,
                                 const std::function<bool()>& portable_accepts_pasteboard, std::ostream& out) {
    if (host_os != QLatin1String("Darwin"))
        return QString::fromLatin1(PORTABLE_BACKEND);
    if (native_available) {
        out << "Using " << NATIVE_BACKEND << " for macOS clipboard" << std::endl;
        return QString::fromLatin1(NATIVE_BACKEND);
    }
    bool accepted = false;
    try {
        accepted = portable_accepts_pasteboard && portable_accepts_pasteboard();
    } catch (...) {
        // Any failure of the setting leaves the commands alone.
    }
    if (accepted) {
        out << "Using " << PORTABLE_BACKEND << " with pbcopy for macOS clipboard" << std::endl;
        return QString::fromLatin1(PORTABLE_BACKEND);
    }
    out << "Using " << COMMANDS_BACKEND << " for macOS clipboard" << std::endl;
    return QString::fromLatin1(COMMANDS_BACKEND);
}

const QString& clipboard_backend() {
    // The host's name is read here rather than taken from HOST_OS: this runs during start-up, when
    // HOST_OS, defined in another file, may not be set yet.
    static const QString backend = choose_clipboard_backend(
        read_host_os(), NativeClipboard::available(), [] { return PortableClipboard::can_use_pasteboard_commands(); },
        std::cout);
    return backend;
}

const QString CLIPBOARD_BACKEND = clipboard_backend();

} // namespace vantrel
