#pragma once

#include "FileInfo.h"
#include "common/DetachedLauncher.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace vantrel {

// File information, folder packing and opening with the system's default application. Holds no
// state of its own: every operation stands alone and may run on any thread.
class FileTransferManager final {
public:
    // Packing progress: a percentage from 0 to 100 and a status text.
    using ZipProgress = std::function<void(double percentage, const QString& status)>;

    // `host_os` chooses how files are opened; `launcher` starts the opener (the system's by default).
    explicit FileTransferManager(QString host_os = QString(), DetachedLauncher* launcher = nullptr);

    // (record, error text): exactly one of the two is present.
    std::pair<std::optional<FileInfo>, QString> get_file_info(const QString& path) const;
    // (path of the temporary archive, error text): exactly one of the two is non-empty.
    std::pair<QString, QString> zip_folder(const QString& folder_path, const ZipProgress& progress = {}) const;
    // Error text, empty when the opener started.
    QString open_file(const QString& path) const;
    QString open_folder(const QString& path) const;
    static QString format_size(qint64 size);
    // Removes an archive made by zip_folder together with the folder that holds it.
    static void remove_temporary_archive(const QString& archive_path);

    // Every regular file below `folder` (links to files included, links to folders not entered,
    // hidden entries included, unreadable folders skipped): a folder's own files first, then its
    // subfolders, each in the order the file system lists them.
    static QStringList collect_files(const QString& folder);

private:
    QString open_path(const QString& path) const;

    QString host_os_;
    DetachedLauncher* launcher_;
};

} // namespace vantrel
