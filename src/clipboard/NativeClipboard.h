#pragma once

#include "ClipboardMechanism.h"

namespace vantrel {

// The macOS pasteboard through AppKit (the "native" mechanism). Built from Objective-C++ on Apple
// systems; elsewhere it is unavailable and every operation fails.
class NativeClipboard final : public ClipboardMechanism {
public:
    // True where the pasteboard is built in, that is on macOS.
    static bool available();

    ClipboardRead read_text() override;
    QString write_text(const QString& text) override;
};

} // namespace vantrel
