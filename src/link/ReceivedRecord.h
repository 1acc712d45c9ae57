#pragma once

#include "ReceivedPayload.h"

#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace vantrel {

// A text message that brought at least one payload byte. There is no member for the peer's port.
struct ReceivedText {
    QString type = QStringLiteral("text");
    QString data; // the payload as UTF-8, invalid sequences dropped
    QString source_ip;
    double timestamp = 0.0;
};

// A file or folder message that brought at least one payload byte. The names are as the peer wrote
// them: whoever stores the payload must make them safe first.
struct ReceivedFile {
    QString type = QStringLiteral("file");
    ReceivedPayload data; // possibly shorter than the header announced
    QString filename;
    QString mime_type;
    bool is_folder = false;
    QString transfer_type;
    QString source_ip;
    double timestamp = 0.0;
    std::optional<QString> original_folder_name; // present exactly when is_folder
};

using ReceivedRecord = std::variant<ReceivedText, ReceivedFile>;

// Takes one received record on the connection's handler thread; returns an error text when
// handling it failed (empty on success).
using DataSink = std::function<QString(const ReceivedRecord& record)>;

} // namespace vantrel
