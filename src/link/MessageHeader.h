#pragma once

#include <QString>

namespace vantrel {

// The JSON header of one framed message, as a reader takes it: every member already holds the
// reader's value when the peer left it out.
struct MessageHeader {
    QString type = QStringLiteral("text");
    qint64 size = 0;
    QString filename; // "file_{t}" when absent
    QString mime_type = QStringLiteral("application/octet-stream");
    bool is_folder = false;
    QString transfer_type = QStringLiteral("single");
    QString original_folder_name; // the filename when absent
};

} // namespace vantrel
