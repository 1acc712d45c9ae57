/*
 * Reads and writes plain clipboard text, trying several mechanisms in turn on macOS and one
 * portable mechanism elsewhere. On macOS a read takes the first stage that yields text: native
 * (only when the chosen backend is native), then portable, then pbpaste, then AppleScript. A write
 * tries the same order and counts a stage as done only when a read-back equals the written text;
 * the AppleScript stage is the exception. Public reads and writes hold clipboard_lock around the
 * whole chain. check_for_changes builds on reads by remembering the digest of the last stripped
 * text it reported.
 */
#include "ClipboardManager.h"

#include "ClipboardBackend.h"
#include "ClipboardText.h"
#include "common/FailureText.h"
#include "common/TextDigest.h"
#include "common/Utf8Text.h"

#include <exception>
#include <thread>

namespace vantrel {

namespace {

// The pause between a write and its read-back; settings_.wait replaces the real sleep when given.
constexpr std::chrono::milliseconds READ_BACK_WAIT{100};
const QString SELF_TEST_TEXT = QStringLiteral("test");

// Why a child process did not run to its end, or nothing when it did (whatever its exit status).
std::optional<QString> process_failure(const ProcessOutcome& outcome) {
    // An error text wins over the started flag; a child that was not started and gave no error is
    // reported as "could not be started".
    if (!outcome.error.isEmpty())
        return outcome.error;
    if (!outcome.started)
        return QStringLiteral("could not be started");
    return std::nullopt;
}

// For example, label "native" and error "busy" give "[CLIPBOARD] native failed: busy".
QString read_failure_line(const char* label, const QString& error) {
    return QStringLiteral("[CLIPBOARD] %1 failed: %2").arg(QLatin1String(label), error);
}

QString write_failure_line(const char* label, const QString& error) {
    return QStringLiteral("[CLIPBOARD] %1 copy failed: %2").arg(QLatin1String(label), error);
}

} // namespace

ClipboardManager::ClipboardManager(LogSink log_callback, ClipboardManagerSettings settings)
    : log_callback(std::move(log_callback)), settings_(std::move(settings)), commands_(settings_.runner) {
    // On macOS the self-test writes "test" to the clipboard, replacing whatever it held, and never
    // makes construction fail.
    if (settings_.host_os == QLatin1String("Darwin"))
        _init_macos_clipboard();
}

void ClipboardManager::_log(const QString& message) const {
    if (log_callback)
        log_callback(message);
}

bool ClipboardManager::_uses_native() const {
    // Only the "native" label lets the native stages run; "portable" and "commands" both start at
    // the portable stage.
    return settings_.backend == QLatin1String(NATIVE_BACKEND);
}

void ClipboardManager::_wait_before_read_back() {
    if (settings_.wait)
        settings_.wait(READ_BACK_WAIT);
    else
        std::this_thread::sleep_for(READ_BACK_WAIT);
}

// ---- Reading ----

QString ClipboardManager::get_clipboard_text() {
    if (settings_.host_os == QLatin1String("Darwin"))
        return _get_clipboard_text_macos();
    // Elsewhere a single portable read is made; any failure is logged and gives empty text, the
    // same as an empty clipboard.
    try {
        std::lock_guard lock(clipboard_lock);
        const ClipboardRead read = settings_.portable->read_text();
        if (read.ok())
            return read.text;
        _log(QStringLiteral("[CLIPBOARD] Error getting text: ") + read.error);
    } catch (...) {
        _log(QStringLiteral("[CLIPBOARD] Error getting text: ") + current_failure_text());
    }
    return QString();
}

QString ClipboardManager::_get_clipboard_text_macos() {
    try {
        std::lock_guard lock(clipboard_lock);
        // Native text that is empty, undecodable or failed falls through to the portable stage
        // rather than ending the read.
        if (_uses_native()) {
            const StageResult native = _read_native_stage();
            if (native.verdict == Verdict::accepted)
                return native.text;
        }
        const StageResult portable = _read_portable_stage();
        if (portable.verdict == Verdict::accepted)
            return portable.text;
        // give_up ends the chain with empty text, so pbpaste and AppleScript never run for
        // non-text contents.
        if (portable.verdict == Verdict::give_up)
            return QString();
        const StageResult pasted = _read_pbpaste_stage();
        if (pasted.verdict == Verdict::accepted)
            return pasted.text;
        // Whatever AppleScript gives is returned, stripped and possibly empty; there is no later
        // stage.
        return _read_osascript_stage();
    } catch (...) {
        _log(QStringLiteral("[CLIPBOARD] All macOS clipboard methods failed: ") + current_failure_text());
        return QString();
    }
}

ClipboardManager::StageResult ClipboardManager::_read_native_stage() {
    try {
        const ClipboardRead read = settings_.native->read_text();
        switch (read.status) {
        case ClipboardRead::Status::ok:
            // White space alone is still text the native pasteboard really holds.
            if (!read.text.isEmpty())
                return {Verdict::accepted, read.text};
            break;
        // Unlike the portable stage, undecodable native contents fall through quietly instead of
        // giving up.
        case ClipboardRead::Status::cannot_decode:
            break;
        case ClipboardRead::Status::failed:
            _log(read_failure_line(NATIVE_BACKEND, read.error));
            break;
        }
    } catch (...) {
        _log(read_failure_line(NATIVE_BACKEND, current_failure_text()));
    }
    return {};
}

ClipboardManager::StageResult ClipboardManager::_read_portable_stage() {
    try {
        const ClipboardRead read = settings_.portable->read_text();
        switch (read.status) {
        case ClipboardRead::Status::ok:
            // White space alone counts as no text here, so "  \n" moves on to pbpaste.
            if (!is_blank(read.text))
                return {Verdict::accepted, read.text};
            break;
        case ClipboardRead::Status::cannot_decode:
            // The clipboard holds something that is not text; the commands would not read it either.
            return {Verdict::give_up, QString()};
        case ClipboardRead::Status::failed:
            _log(read_failure_line(PORTABLE_BACKEND, read.error));
            break;
        }
    } catch (...) {
        _log(read_failure_line(PORTABLE_BACKEND, current_failure_text()));
    }
    return {};
}

ClipboardManager::StageResult ClipboardManager::_read_pbpaste_stage() {
    try {
        const ProcessOutcome outcome = commands_.run_pbpaste_for_read();
        if (const auto failure = process_failure(outcome)) {
            _log(QStringLiteral("[CLIPBOARD] pbpaste failed: ") + *failure);
            return {};
        }
        // A non-zero exit or no output means no text and is not logged.
        if (outcome.exit_code != 0 || outcome.standard_output.isEmpty())
            return {};
        // Invalid UTF-8 bytes are dropped rather than failing the read, so partly broken output
        // can still be accepted.
        const QString text = decode_utf8_dropping_invalid(outcome.standard_output);
        if (!is_blank(text))
            return {Verdict::accepted, text};
    } catch (...) {
        _log(QStringLiteral("[CLIPBOARD] pbpaste failed: ") + current_failure_text());
    }
    return {};
}

QString ClipboardManager::_read_osascript_stage() {
    try {
        const ProcessOutcome outcome = commands_.run_osascript_read();
        if (const auto failure = process_failure(outcome)) {
            _log(QStringLiteral("[CLIPBOARD] AppleScript failed: ") + *failure);
            return QString();
        }
        if (outcome.exit_code != 0)
            return QString();
        // Here undecodable output is a logged failure, unlike the pbpaste read.
        const auto output = decode_command_output(outcome.standard_output);
        if (!output) {
            _log(QStringLiteral("[CLIPBOARD] AppleScript failed: the output is not valid text"));
            return QString();
        }
        // Only this stage strips its result; earlier stages return text with its surrounding white
        // space.
        return strip_white_space(*output);
    } catch (...) {
        _log(QStringLiteral("[CLIPBOARD] AppleScript failed: ") + current_failure_text());
        return QString();
    }
}

// ---- Writing ----

bool ClipboardManager::set_clipboard_text(const QString& text) {
    if (settings_.host_os == QLatin1String("Darwin"))
        return _set_clipboard_text_macos(text);
    try {
        std::lock_guard lock(clipboard_lock);
        const QString error = settings_.portable->write_text(text);
        if (!error.isEmpty()) {
            _log(QStringLiteral("[CLIPBOARD] Error setting text: ") + error);
            return false;
        }
        // The write counts only when the read-back is exactly the text; a mechanism that returned
        // " a " as "a" would make the call return false.
        _wait_before_read_back();
        const ClipboardRead read_back = settings_.portable->read_text();
        if (!read_back.ok()) {
            _log(QStringLiteral("[CLIPBOARD] Error setting text: ") + read_back.error);
            return false;
        }
        return read_back.text == text;
    } catch (...) {
        _log(QStringLiteral("[CLIPBOARD] Error setting text: ") + current_failure_text());
        return false;
    }
}

bool ClipboardManager::_set_clipboard_text_macos(const QString& text) {
    try {
        std::lock_guard lock(clipboard_lock);
        // A stage whose read-back does not match falls to the next one, so the same text may be
        // written several times in one call.
        if (_uses_native() && _write_library_stage(settings_.native.get(), NATIVE_BACKEND, text))
            return true;
        if (_write_library_stage(settings_.portable.get(), PORTABLE_BACKEND, text))
            return true;
        if (_write_pbcopy_stage(text))
            return true;
        return _write_osascript_stage(text);
    } catch (...) {
        _log(QStringLiteral("[CLIPBOARD] All macOS clipboard set methods failed: ") + current_failure_text());
        return false;
    }
}

// mechanism is dereferenced without a check, so both settings_.native (when the backend is native)
// and settings_.portable must be set.
bool ClipboardManager::_write_library_stage(ClipboardMechanism* mechanism, const char* label, const QString& text) {
    try {
        const QString error = mechanism->write_text(text);
        if (!error.isEmpty()) {
            _log(write_failure_line(label, error));
            return false;
        }
        _wait_before_read_back();
        const ClipboardRead read_back = mechanism->read_text();
        if (!read_back.ok()) {
            _log(write_failure_line(label, read_back.error));
            return false;
        }
        return read_back.text == text;
    } catch (...) {
        _log(write_failure_line(label, current_failure_text()));
        return false;
    }
}

bool ClipboardManager::_write_pbcopy_stage(const QString& text) {
    try {
        // pbcopy writes, then after the pause a separate pbpaste run reads back for comparison.
        const ProcessOutcome copied = commands_.run_pbcopy(text);
        if (const auto failure = process_failure(copied)) {
            _log(QStringLiteral("[CLIPBOARD] pbcopy failed: ") + *failure);
            return false;
        }
        if (copied.exit_code != 0)
            return false;
        _wait_before_read_back();
        const ProcessOutcome pasted = commands_.run_pbpaste_for_check();
        if (const auto failure = process_failure(pasted)) {
            _log(QStringLiteral("[CLIPBOARD] pbcopy failed: ") + *failure);
            return false;
        }
        if (pasted.exit_code != 0)
            return false;
        const auto read_back = decode_command_output(pasted.standard_output);
        if (!read_back) {
            _log(QStringLiteral("[CLIPBOARD] pbcopy failed: the clipboard read back is not valid text"));
            return false;
        }
        // The decoded output is compared unstripped, so any change the commands make to white
        // space makes this stage fail.
        return *read_back == text;
    } catch (...) {
        _log(QStringLiteral("[CLIPBOARD] pbcopy failed: ") + current_failure_text());
        return false;
    }
}

bool ClipboardManager::_write_osascript_stage(const QString& text) {
    try {
        const ProcessOutcome outcome = commands_.run_osascript_write(text);
        if (const auto failure = process_failure(outcome)) {
            _log(QStringLiteral("[CLIPBOARD] AppleScript copy failed: ") + *failure);
            return false;
        }
        // The last resort is trusted without reading back.
        return outcome.exit_code == 0;
    } catch (...) {
        _log(QStringLiteral("[CLIPBOARD] AppleScript copy failed: ") + current_failure_text());
        return false;
    }
}

// ---- Self-test and change detection ----

void ClipboardManager::_init_macos_clipboard() {
    try {
        // The test text goes through the whole write chain, so success may come from any stage,
        // including the unchecked AppleScript one.
        if (!_set_clipboard_text_macos(SELF_TEST_TEXT)) {
            _log(QStringLiteral("[CLIPBOARD] Warning: Could not initialize macOS clipboard"));
            return;
        }
        // The read-back uses the full read chain; a mismatch only logs a warning.
        if (_get_clipboard_text_macos() == SELF_TEST_TEXT)
            _log(QStringLiteral("[CLIPBOARD] macOS clipboard initialized successfully"));
        else
            _log(QStringLiteral("[CLIPBOARD] Warning: macOS clipboard verification failed"));
    } catch (...) {
        _log(QStringLiteral("[CLIPBOARD] Error initializing macOS clipboard: ") + current_failure_text());
    }
}

std::optional<QString> ClipboardManager::check_for_changes() {
    try {
        const QString text = get_clipboard_text();
        // Blank text leaves last_hash alone, so copying the same text again after clearing the
        // clipboard is not reported as a change.
        if (is_blank(text))
            return std::nullopt;
        QString stripped = strip_white_space(text);
        QString digest = text_digest(stripped);
        // Digests are of stripped text: "  hi\n" followed by "hi" gives the same digest, and the
        // second read reports nothing.
        if (last_hash == digest)
            return std::nullopt;
        last_hash = std::move(digest);
        // last_text keeps the stripped form, the same value returned to the caller.
        last_text = stripped;
        return stripped;
    } catch (...) {
        _log(QStringLiteral("[CLIPBOARD] Error checking for changes: ") + current_failure_text());
        return std::nullopt;
    }
}

} // namespace vantrel
