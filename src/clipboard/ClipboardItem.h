#pragma once

#include <QString>

namespace vantrel {

// One new clipboard text, as the monitor hands it to the application.
struct ClipboardItem {
    // Always "text".
    QString type;
    // The text without surrounding white space.
    QString data;
    // Always "text/plain".
    QString mime_type;
    // Seconds since the Unix epoch when the record was built.
    double timestamp = 0.0;
    // Digest of data.
    QString hash;
};

} // namespace vantrel
