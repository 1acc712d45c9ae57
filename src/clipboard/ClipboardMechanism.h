#pragma once

#include <QString>

namespace vantrel {

// What one read of a clipboard mechanism gave. "Cannot decode" is kept apart from other failures
// because the macOS read chain treats it differently: the clipboard holds something, but not text.
struct ClipboardRead {
    enum class Status { ok, cannot_decode, failed };

    Status status = Status::failed;
    // The clipboard's text when the read succeeded; empty for an empty or ownerless clipboard.
    QString text;
    // The failure's description for the other two statuses.
    QString error;

    bool ok() const { return status == Status::ok; }

    static ClipboardRead success(const QString& text);
    static ClipboardRead undecodable(const QString& error);
    static ClipboardRead failure(const QString& error);
};

// One way of reaching the system clipboard as plain text (the "native" and "portable" mechanisms).
// Implementations never throw and may be called from any thread.
class ClipboardMechanism {
public:
    virtual ~ClipboardMechanism() = default;

    virtual ClipboardRead read_text() = 0;
    // Empty on success, else the failure's description (never empty then).
    virtual QString write_text(const QString& text) = 0;
};

} // namespace vantrel
