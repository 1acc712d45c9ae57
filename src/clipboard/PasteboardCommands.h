#pragma once

#include "common/ProcessRunner.h"

#include <QString>

#include <memory>

namespace vantrel {

// The macOS clipboard commands pbcopy, pbpaste and osascript (the "commands" mechanism), each run
// with the arguments, environment and time-out the clipboard chains rely on. Only builds and runs
// the children; what their outcomes mean is left to ClipboardManager.
class PasteboardCommands final {
public:
    static constexpr int TIMEOUT_MS = 2000;

    explicit PasteboardCommands(std::shared_ptr<ProcessRunner> runner);

    // pbpaste for reading: raw bytes, environment of LANG alone.
    ProcessOutcome run_pbpaste_for_read();
    // pbcopy with the text as UTF-8 on its input, environment of LANG alone, output not captured.
    ProcessOutcome run_pbcopy(const QString& text);
    // pbpaste for checking a write: inherited environment.
    ProcessOutcome run_pbpaste_for_check();
    // osascript with the read script; output captured.
    ProcessOutcome run_osascript_read();
    // osascript with the write script for the text; output not captured.
    ProcessOutcome run_osascript_write(const QString& text);

    // Yields the clipboard as text, or the empty string when it holds no text.
    static QString read_script();
    // Sets the clipboard to exactly the text, whatever quotes and backslashes it holds.
    static QString write_script(const QString& text);

private:
    ProcessRequest request(const char* program) const;

    std::shared_ptr<ProcessRunner> runner_;
};

} // namespace vantrel
