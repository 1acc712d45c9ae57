#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace vantrel {

// Writes a ZIP archive with libzip: each member is read from a file on disk while the archive is
// completed, compressed with DEFLATE at zlib's level 6, and keeps its file's modification time and
// permission bits. Small members are compressed ahead on every core within a memory budget; large
// ones are streamed, so no file is ever held whole in memory. Names that are not pure ASCII carry the UTF-8
// flag; ZIP64 is used where sizes or offsets need it.
class ZipArchiveWriter final {
public:
    // Called on the writing thread as soon as a member has been read and compressed whole.
    using MemberDone = std::function<void(int index)>;

    ZipArchiveWriter();
    ~ZipArchiveWriter();
    ZipArchiveWriter(const ZipArchiveWriter&) = delete;
    ZipArchiveWriter& operator=(const ZipArchiveWriter&) = delete;

    // Creates (or replaces) the archive file. Error text, empty on success.
    QString open(const QString& archive_path);
    // Adds the file at `source_path` as `member_name` ("a/b.txt"). Its contents are read by `close`.
    QString add_file(const QString& source_path, const QString& member_name);
    // Compresses every member and completes the archive on disk.
    QString close(const MemberDone& member_done = {});
    // Removes a partly written archive.
    void discard();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace vantrel
