#pragma once

#include "ClipboardMechanism.h"
#include "common/ProcessRunner.h"

#include <QString>

#include <functional>
#include <memory>

namespace vantrel {

// The system clipboard as plain text on every system (the "portable" mechanism): the Win32
// clipboard on Windows, pbcopy/pbpaste on macOS, and elsewhere the first clipboard tool found of
// xclip (X11), xsel (X11) and wl-clipboard (Wayland).
class PortableClipboard final : public ClipboardMechanism {
public:
    enum class Tool { win32, pasteboard, xclip, xsel, wl_clipboard, none };
    // Whether a program can be found on the search path.
    using ToolFinder = std::function<bool(const QString& program)>;

    // Without a finder the search path of this process is searched.
    PortableClipboard(std::shared_ptr<ProcessRunner> runner, const QString& host_os, ToolFinder has_tool = {});

    ClipboardRead read_text() override;
    QString write_text(const QString& text) override;

    Tool tool() const { return tool_; }

    static Tool choose_tool(const QString& host_os, const ToolFinder& has_tool);
    // On macOS the mechanism works through pbcopy and pbpaste; true when both can be found.
    static bool can_use_pasteboard_commands(const ToolFinder& has_tool = {});

private:
    ClipboardRead _read_with_tool();
    QString _write_with_tool(const QString& text);

    std::shared_ptr<ProcessRunner> runner_;
    Tool tool_;
};

} // namespace vantrel
