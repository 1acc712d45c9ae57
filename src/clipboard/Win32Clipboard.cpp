/*
 * Reads and writes the Windows clipboard as UTF-16 text. Both directions open it through
 * open_clipboard, which retries while another program holds it, and every path that opened it
 * closes it again before returning. Reading copies the text out while its memory block is locked;
 * writing first fills a movable global block and only then opens the clipboard and hands the block
 * over.
 */
#include "Win32Clipboard.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace vantrel {

namespace {

// Another program may hold the clipboard open for a moment; a few short retries ride that out.
constexpr int OPEN_ATTEMPTS = 10;
constexpr DWORD OPEN_RETRY_MS = 10;

// GetLastError is read while the message is built, so this must run before any other Windows call;
// that is why the failures below take the text before CloseClipboard.
QString last_error(const char* what) {
    return QStringLiteral("%1 (Windows error %2)").arg(QLatin1String(what)).arg(GetLastError());
}

// With 10 attempts 10 ms apart, a busy clipboard gets about 100 ms before the caller sees a
// failure.
bool open_clipboard() {
    for (int attempt = 0; attempt < OPEN_ATTEMPTS; ++attempt) {
        if (OpenClipboard(nullptr))
            return true;
        Sleep(OPEN_RETRY_MS);
    }
    return false;
}

} // namespace

ClipboardRead win32_read_clipboard_text() {
    if (!open_clipboard())
        return ClipboardRead::failure(last_error("could not open the clipboard"));
    // A clipboard with no text format counts as a successful read of an empty text.
    ClipboardRead result = ClipboardRead::success(QString());
    if (IsClipboardFormatAvailable(CF_UNICODETEXT)) {
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        const auto* characters = data != nullptr ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
        if (characters == nullptr) {
            result = ClipboardRead::failure(last_error("could not read the clipboard's text"));
        } else {
            // The text ends at its terminating zero, but never beyond the memory block that holds it.
            const size_t capacity = GlobalSize(data) / sizeof(wchar_t);
            size_t length = 0;
            while (length < capacity && characters[length] != L'\0')
                ++length;
            result = ClipboardRead::success(QString::fromWCharArray(characters, static_cast<qsizetype>(length)));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return result;
}

QString win32_write_clipboard_text(const QString& text) {
    const std::wstring wide = text.toStdWString();
    // One extra character holds the terminating zero, e.g. "ab" takes (2 + 1) × 2 = 6 bytes with
    // Windows' 2-byte wchar_t.
    const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr)
        return last_error("could not allocate memory for the clipboard");
    void* target = GlobalLock(memory);
    if (target == nullptr) {
        GlobalFree(memory);
        return last_error("could not lock memory for the clipboard");
    }
    std::memcpy(target, wide.c_str(), bytes);
    GlobalUnlock(memory);

    if (!open_clipboard()) {
        GlobalFree(memory);
        return last_error("could not open the clipboard");
    }
    // Emptying drops every format held before, so the clipboard afterwards holds only the new
    // text.
    if (!EmptyClipboard()) {
        const QString error = last_error("could not empty the clipboard");
        CloseClipboard();
        GlobalFree(memory);
        return error;
    }
    if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) {
        const QString error = last_error("could not set the clipboard's text");
        CloseClipboard();
        GlobalFree(memory);
        return error;
    }
    // The system owns the memory from here on.
    CloseClipboard();
    return QString();
}

} // namespace vantrel
