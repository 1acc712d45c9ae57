#include "PortableClipboard.h"

#include "ClipboardText.h"

#include <QStandardPaths>

#if defined(Q_OS_WIN)
#include "Win32Clipboard.h"
#endif

namespace vantrel {

namespace {

constexpr int TOOL_TIMEOUT_MS = 5000;

bool on_search_path(const QString& program) {
    return !QStandardPaths::findExecutable(program).isEmpty();
}

struct ToolCommands {
    const char* program_for_read;
    QStringList read_arguments;
    const char* program_for_write;
    QStringList write_arguments;
};

ToolCommands commands_of(PortableClipboard::Tool tool) {
    switch (tool) {
    case PortableClipboard::Tool::xclip:
        return {"xclip",
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")},
                "xclip",
                {QStringLiteral("-selection"), QStringLiteral("clipboard")}};
    case PortableClipboard::Tool::xsel:
        return {"xsel",
                {QStringLiteral("--clipboard"), QStringLiteral("--output")},
                "xsel",
                {QStringLiteral("--clipboard"), QStringLiteral("--input")}};
    case PortableClipboard::Tool::wl_clipboard:
        return {"wl-paste",
                {QStringLiteral("--no-newline"), QStringLiteral("--type"), QStringLiteral("text")},
                "wl-copy",
                {QStringLiteral("--type"), QStringLiteral("text/plain;charset=utf-8")}};
    case PortableClipboard::Tool::pasteboard:
        return {"pbpaste", {}, "pbcopy", {}};
    case PortableClipboard::Tool::win32:
    case PortableClipboard::Tool::none:
        break;
    }
    return {nullptr, {}, nullptr, {}};
}

// The tools answer an empty or ownerless clipboard with an error status and one of these; that is
// the empty text, not a failure.
bool says_clipboard_is_empty(const QByteArray& standard_error) {
    static const char* const phrases[] = {"not available", // xclip: no owner, or no text target
                                          "Nothing is copied", "No selection",
                                          "No suitable type of content copied"}; // wl-paste
    for (const char* phrase : phrases) {
        if (standard_error.contains(phrase))
            return true;
    }
    return false;
}

QString describe_exit(const char* program, const ProcessOutcome& outcome) {
    const QString detail = QString::fromLocal8Bit(outcome.standard_error).trimmed();
    QString description = QStringLiteral("%1 exited with status %2").arg(QLatin1String(program)).arg(outcome.exit_code);
    if (!detail.isEmpty())
        description += QStringLiteral(": ") + detail;
    return description;
}

QString describe_failure(const char* program, const ProcessOutcome& outcome) {
    const QString why = outcome.error.isEmpty() ? QStringLiteral("could not be run") : outcome.error;
    return QStringLiteral("%1: %2").arg(QLatin1String(program), why);
}

const char* const NO_TOOL = "no clipboard tool found (install xclip, xsel or wl-clipboard)";

} // namespace

PortableClipboard::PortableClipboard(std::shared_ptr<ProcessRunner> runner, const QString& host_os, ToolFinder has_tool)
    : runner_(std::move(runner)), tool_(choose_tool(host_os, has_tool ? has_tool : ToolFinder(on_search_path))) {}

PortableClipboard::Tool PortableClipboard::choose_tool(const QString& host_os, const ToolFinder& has_tool) {
#if defined(Q_OS_WIN)
    Q_UNUSED(host_os);
    Q_UNUSED(has_tool);
    return Tool::win32;
#else
    if (host_os == QLatin1String("Darwin"))
        return Tool::pasteboard;
    if (has_tool(QStringLiteral("xclip")))
        return Tool::xclip;
    if (has_tool(QStringLiteral("xsel")))
        return Tool::xsel;
    if (has_tool(QStringLiteral("wl-copy")) && has_tool(QStringLiteral("wl-paste")))
        return Tool::wl_clipboard;
    return Tool::none;
#endif
}

bool PortableClipboard::can_use_pasteboard_commands(const ToolFinder& has_tool) {
    const ToolFinder finder = has_tool ? has_tool : ToolFinder(on_search_path);
    return finder(QStringLiteral("pbcopy")) && finder(QStringLiteral("pbpaste"));
}

ClipboardRead PortableClipboard::read_text() {
#if defined(Q_OS_WIN)
    return win32_read_clipboard_text();
#else
    return _read_with_tool();
#endif
}

QString PortableClipboard::write_text(const QString& text) {
#if defined(Q_OS_WIN)
    return win32_write_clipboard_text(text);
#else
    return _write_with_tool(text);
#endif
}

ClipboardRead PortableClipboard::_read_with_tool() {
    const ToolCommands commands = commands_of(tool_);
    if (commands.program_for_read == nullptr)
        return ClipboardRead::failure(QString::fromLatin1(NO_TOOL));
    ProcessRequest request;
    request.program = QString::fromLatin1(commands.program_for_read);
    request.arguments = commands.read_arguments;
    request.timeout_ms = TOOL_TIMEOUT_MS;
    const ProcessOutcome outcome = runner_->run(request);
    if (!outcome.started || !outcome.error.isEmpty())
        return ClipboardRead::failure(describe_failure(commands.program_for_read, outcome));
    if (outcome.exit_code != 0) {
        if (says_clipboard_is_empty(outcome.standard_error))
            return ClipboardRead::success(QString());
        return ClipboardRead::failure(describe_exit(commands.program_for_read, outcome));
    }
    if (const auto text = decode_utf8(outcome.standard_output))
        return ClipboardRead::success(*text);
    return ClipboardRead::undecodable(QStringLiteral("the clipboard does not hold valid UTF-8 text"));
}

QString PortableClipboard::_write_with_tool(const QString& text) {
    const ToolCommands commands = commands_of(tool_);
    if (commands.program_for_write == nullptr)
        return QString::fromLatin1(NO_TOOL);
    ProcessRequest request;
    request.program = QString::fromLatin1(commands.program_for_write);
    request.arguments = commands.write_arguments;
    request.input = text.toUtf8();
    request.timeout_ms = TOOL_TIMEOUT_MS;
    // xclip, xsel and wl-copy leave a child behind that serves the clipboard; it must not hold a
    // pipe of ours open, or the write would wait for it.
    request.capture_output = false;
    const ProcessOutcome outcome = runner_->run(request);
    if (!outcome.started || !outcome.error.isEmpty())
        return describe_failure(commands.program_for_write, outcome);
    if (outcome.exit_code != 0)
        return describe_exit(commands.program_for_write, outcome);
    return QString();
}

} // namespace vantrel
