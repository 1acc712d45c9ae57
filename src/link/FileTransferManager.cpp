/*
 * Inspects files and folders, packs a folder into a temporary ZIP archive and opens paths with the
 * platform's opener. Every folder walk goes through collect_into: get_file_info uses it to count
 * and sum a folder's files, and zip_folder, through collect_files, uses it to list archive entries
 * relative to the folder. zip_folder leaves its archive inside a temporary folder of its own, and
 * remove_temporary_archive deletes both. Opening is passed to the DetachedLauncher chosen at
 * construction.
 */
#include "FileTransferManager.h"

#include "ZipArchiveWriter.h"
#include "common/HostIdentity.h"
#include "common/MimeLookup.h"
#include "common/SizeText.h"
#include "common/SystemDetachedLauncher.h"
#include "common/TransferIdentifier.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace vantrel {

namespace {

// The regular files below `folder` with their status, so their sizes need no second look.
void collect_into(const QString& folder, QFileInfoList* files) {
    // Hidden and system entries are listed too, and dropping "." and ".." keeps the walk from
    // re-entering the same folder. An unreadable folder lists nothing and so adds nothing.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    // Subfolders are walked only after the loop, so a folder's own files come before its
    // subfolders' files.
    QStringList subfolders;
    for (const QFileInfo& entry : entries) {
        // Links are checked first because isDir and isFile follow them. Skipping linked folders
        // keeps link cycles from recursing forever, and a broken link is neither a file nor a
        // folder, so it is dropped.
        if (entry.isSymLink()) {
            // A link counts as what it points to, but a linked folder is never entered.
            if (entry.isFile())
                files->append(entry);
        } else if (entry.isDir()) {
            subfolders.append(entry.filePath());
        } else if (entry.isFile()) {
            files->append(entry);
        }
    }
    for (const QString& subfolder : subfolders)
        collect_into(subfolder, files);
}

// A function-local static is built on first use and shared by every manager created without a
// launcher.
SystemDetachedLauncher& system_launcher() {
    static SystemDetachedLauncher launcher;
    return launcher;
}

} // namespace

// An empty `host_os` falls back to HOST_OS and a null launcher to the system one. The launcher is
// only pointed to, never owned.
FileTransferManager::FileTransferManager(QString host_os, DetachedLauncher* launcher)
    : host_os_(host_os.isEmpty() ? HOST_OS : std::move(host_os)),
      launcher_(launcher != nullptr ? launcher : &system_launcher()) {}

QString FileTransferManager::format_size(qint64 size) {
    return vantrel::format_size(size);
}

QStringList FileTransferManager::collect_files(const QString& folder) {
    QFileInfoList entries;
    collect_into(folder, &entries);
    QStringList files;
    files.reserve(entries.size());
    for (const QFileInfo& entry : entries)
        files.append(entry.filePath());
    return files;
}

std::pair<std::optional<FileInfo>, QString> FileTransferManager::get_file_info(const QString& path) const {
    const QFileInfo status(path);
    if (!status.exists())
        return {std::nullopt, QStringLiteral("File does not exist")};
    FileInfo info;
    info.name = status.fileName();
    info.size = status.size();
    // Seconds since the epoch, with millisecond precision kept in the fraction.
    info.modified = static_cast<double>(status.lastModified().toMSecsSinceEpoch()) / 1000.0;
    info.is_dir = status.isDir();
    info.is_file = status.isFile();
    info.path = path;
    // The type is guessed from the name; with no match, folders and files get different generic
    // types.
    info.mime_type = mime_type_for_name(info.name).value_or(info.is_dir ? QStringLiteral("application/x-directory")
                                                                        : QStringLiteral("application/octet-stream"));
    if (info.is_dir) {
        QFileInfoList files;
        collect_into(path, &files);
        qint64 total = 0;
        for (const QFileInfo& file : files)
            total += file.size();
        info.file_count = files.size();
        info.total_size = total;
    }
    return {info, QString()};
}

std::pair<QString, QString> FileTransferManager::zip_folder(const QString& folder_path,
                                                            const ZipProgress& progress) const {
    const QFileInfo folder(folder_path);
    if (!folder.exists() || !folder.isDir())
        return {QString(), QStringLiteral("Not a valid folder")};

    const QStringList files = collect_files(folder_path);
    const auto count = static_cast<int>(files.size());
    if (progress)
        progress(0.0, QStringLiteral("Preparing %1 files...").arg(count));

    // The archive keeps its plain name "{folder}_{t}.zip" but lives in a folder of its own, so two
    // sends of one folder within a second cannot write into each other's archive.
    QTemporaryDir holder(QDir(QDir::tempPath()).filePath(QStringLiteral("vantrel-send-XXXXXX")));
    if (!holder.isValid())
        return {QString(), holder.errorString()};
    // For a folder "photos" this gives "photos_<seconds>.zip" inside the holder folder.
    const QString archive_path =
        QDir(holder.path()).filePath(QStringLiteral("%1_%2.zip").arg(folder.fileName()).arg(current_epoch_seconds()));

    // On any early return the holder is still set to auto-remove, so the folder and the partial
    // archive are deleted.
    ZipArchiveWriter writer;
    if (QString error = writer.open(archive_path); !error.isEmpty())
        return {QString(), error};
    const QDir base(folder_path);
    for (const QString& file : files) {
        // Entry names are relative to the folder, so /a/photos/trip/x.jpg becomes "trip/x.jpg".
        if (QString error = writer.add_file(file, base.relativeFilePath(file)); !error.isEmpty())
            return {QString(), error};
    }
    // Reports every tenth entry and the last one. With 25 files, indices 0, 10, 20 and 24 give 4,
    // 44, 84 and 100 percent.
    const QString error = writer.close([&](int index) {
        if (progress && (index % 10 == 0 || index == count - 1))
            progress(static_cast<double>(index + 1) / count * 100.0,
                     QStringLiteral("Compressing: %1").arg(QFileInfo(files[index]).fileName()));
    });
    if (!error.isEmpty())
        return {QString(), error};
    if (progress)
        progress(100.0, QStringLiteral("Compression complete"));
    // Keeps the folder past the destructor; the caller removes it with remove_temporary_archive.
    holder.setAutoRemove(false);
    return {archive_path, QString()};
}

void FileTransferManager::remove_temporary_archive(const QString& archive_path) {
    const QFileInfo archive(archive_path);
    QFile::remove(archive_path);
    QDir holder = archive.dir();
    // The parent is removed only if its name shows zip_folder made it, and rmdir removes nothing
    // unless the folder is empty.
    if (holder.dirName().startsWith(QLatin1String("vantrel-send-")))
        holder.rmdir(holder.path());
}

// Windows uses the shell's open action, "Darwin" uses `open`, and any other value uses `xdg-open`.
// The launcher's error text is returned as is.
QString FileTransferManager::open_path(const QString& path) const {
    if (host_os_ == QLatin1String("Windows"))
        return launcher_->shell_open(path);
    const QString opener = host_os_ == QLatin1String("Darwin") ? QStringLiteral("open") : QStringLiteral("xdg-open");
    return launcher_->launch(opener, {path});
}

QString FileTransferManager::open_file(const QString& path) const {
    return open_path(path);
}

QString FileTransferManager::open_folder(const QString& path) const {
    return open_path(path);
}

} // namespace vantrel
