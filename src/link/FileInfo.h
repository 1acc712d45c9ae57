#pragma once

#include <QString>

#include <optional>

namespace vantrel {

// What the sender and the send commands need to know of a file or folder.
struct FileInfo {
    QString name;    // last path component
    qint64 size = 0; // for a folder, the directory entry's own size
    double modified = 0.0;
    bool is_dir = false;
    bool is_file = false;
    QString path;
    QString mime_type;
    std::optional<qint64> file_count; // folders only: regular files at any depth
    std::optional<qint64> total_size; // folders only: their sizes added up
};

} // namespace vantrel
