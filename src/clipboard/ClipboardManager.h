#pragma once

#include "ClipboardManagerSettings.h"
#include "PasteboardCommands.h"
#include "common/Sinks.h"

#include <QString>

#include <mutex>
#include <optional>

namespace vantrel {

// Every clipboard read and write of the program passes through a manager (Copy Log aside). On macOS
// it tries a chain of mechanisms and verifies each write by reading it back; elsewhere it uses the
// portable mechanism alone. It also tells when the clipboard's text has changed. No operation
// fails: failures are logged and turn into the empty text, false or no change.
class ClipboardManager final {
public:
    // On macOS the construction ends with the clipboard self-test, which leaves "test" on the
    // clipboard.
    explicit ClipboardManager(LogSink log_callback, ClipboardManagerSettings settings = system_clipboard_settings());
    ClipboardManager(const ClipboardManager&) = delete;
    ClipboardManager& operator=(const ClipboardManager&) = delete;

    // The clipboard's plain text, or the empty text when nothing could be read.
    QString get_clipboard_text();
    // True when the text was written and read back unchanged.
    bool set_clipboard_text(const QString& text);
    // The clipboard's text without surrounding white space when it differs from the last text
    // reported here; nothing otherwise. Callers call it from one thread at a time.
    std::optional<QString> check_for_changes();

    QString _get_clipboard_text_macos();
    bool _set_clipboard_text_macos(const QString& text);
    void _init_macos_clipboard();

    LogSink log_callback;
    // Digest of the last text check_for_changes reported; nothing before the first report.
    std::optional<QString> last_hash;
    // The last text check_for_changes reported, already stripped.
    QString last_text;
    // Held around each clipboard read and write of this manager (on macOS around a whole chain).
    std::mutex clipboard_lock;

private:
    enum class Verdict { accepted, next_stage, give_up };
    struct StageResult {
        Verdict verdict = Verdict::next_stage;
        QString text;
    };

    StageResult _read_native_stage();
    StageResult _read_portable_stage();
    StageResult _read_pbpaste_stage();
    QString _read_osascript_stage();

    bool _write_library_stage(ClipboardMechanism* mechanism, const char* label, const QString& text);
    bool _write_pbcopy_stage(const QString& text);
    bool _write_osascript_stage(const QString& text);

    void _wait_before_read_back();
    void _log(const QString& message) const;
    bool _uses_native() const;

    ClipboardManagerSettings settings_;
    PasteboardCommands commands_;
};

} // namespace vantrel
