#include "ZipArchiveWriter.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include <sys/stat.h>

namespace vantrel {

namespace {

constexpr zip_uint32_t DEFLATE_LEVEL = 6;
constexpr int ZIP_EARLIEST_YEAR = 1980;

#if defined(_WIN32)
using stat_record = struct _stat64;
int stat_path(const QString& path, stat_record* record) {
    return _wstat64(reinterpret_cast<const wchar_t*>(path.utf16()), record);
}
#else
using stat_record = struct stat;
int stat_path(const QString& path, stat_record* record) {
    return ::stat(QFile::encodeName(path).constData(), record);
}
#endif

// One member's contents, read straight from its file while libzip writes the archive.
struct MemberSource {
    QString path;
    stat_record status{};
    int index = 0;
    std::FILE* file = nullptr;
    zip_error_t error{};
    const ZipArchiveWriter::MemberDone* member_done = nullptr;
    QString failure;
};

std::FILE* open_for_reading(const QString& path) {
#if defined(_WIN32)
    return _wfopen(reinterpret_cast<const wchar_t*>(path.utf16()), L"rb");
#else
    return std::fopen(QFile::encodeName(path).constData(), "rb");
#endif
}

zip_int64_t member_source_callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* member = static_cast<MemberSource*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        member->file = open_for_reading(member->path);
        if (member->file == nullptr) {
            member->failure = QStringLiteral("%1: %2").arg(member->path, QString::fromLocal8Bit(std::strerror(errno)));
            zip_error_set(&member->error, ZIP_ER_OPEN, errno);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_READ: {
        const size_t count = std::fread(data, 1, static_cast<size_t>(length), member->file);
        if (count < length && std::ferror(member->file)) {
            member->failure = QStringLiteral("%1: %2").arg(member->path, QString::fromLocal8Bit(std::strerror(errno)));
            zip_error_set(&member->error, ZIP_ER_READ, errno);
            return -1;
        }
        return static_cast<zip_int64_t>(count);
    }
    case ZIP_SOURCE_CLOSE:
        if (member->file != nullptr) {
            std::fclose(member->file);
            member->file = nullptr;
        }
        if (member->member_done != nullptr && *member->member_done)
            (*member->member_done)(member->index);
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &member->error);
        if (stat == nullptr)
            return -1;
        zip_stat_init(stat);
        stat->size = static_cast<zip_uint64_t>(member->status.st_size);
        stat->mtime = static_cast<time_t>(member->status.st_mtime);
        stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(*stat);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&member->error, data, length);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_READABLE;
    default:
        zip_error_set(&member->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

bool is_ascii(const QString& text) {
    for (const QChar character : text)
        if (character.unicode() > 0x7F)
            return false;
    return true;
}

QString archive_error(zip_t* archive) {
    return QString::fromLocal8Bit(zip_strerror(archive));
}

} // namespace

struct ZipArchiveWriter::Impl {
    zip_t* archive = nullptr;
    QString path;
    // Stable addresses: libzip keeps a pointer to each member's state until the archive is closed.
    std::vector<std::unique_ptr<MemberSource>> members;
    MemberDone member_done;
};

ZipArchiveWriter::ZipArchiveWriter() : impl_(std::make_unique<Impl>()) {}

ZipArchiveWriter::~ZipArchiveWriter() {
    discard();
}

int ZipArchiveWriter::member_count() const {
    return static_cast<int>(impl_->members.size());
}

QString ZipArchiveWriter::open(const QString& archive_path) {
    int code = 0;
    impl_->path = archive_path;
    impl_->archive = zip_open(QFile::encodeName(archive_path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (impl_->archive == nullptr) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        return text;
    }
    return QString();
}

QString ZipArchiveWriter::add_file(const QString& source_path, const QString& member_name) {
    auto member = std::make_unique<MemberSource>();
    member->path = source_path;
    member->index = static_cast<int>(impl_->members.size());
    member->member_done = &impl_->member_done;
    zip_error_init(&member->error);
    if (stat_path(source_path, &member->status) != 0)
        return QStringLiteral("%1: %2").arg(source_path, QString::fromLocal8Bit(std::strerror(errno)));

    // The format's date field starts in 1980; libzip would silently store a wrong date.
    const time_t modified = member->status.st_mtime;
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &modified);
#else
    localtime_r(&modified, &local);
#endif
    if (local.tm_year + 1900 < ZIP_EARLIEST_YEAR)
        return QStringLiteral("ZIP does not support timestamps before 1980 (%1)").arg(source_path);

    zip_source_t* source = zip_source_function(impl_->archive, member_source_callback, member.get());
    if (source == nullptr)
        return archive_error(impl_->archive);
    const QByteArray name = member_name.toUtf8();
    const zip_flags_t encoding = is_ascii(member_name) ? ZIP_FL_ENC_GUESS : ZIP_FL_ENC_UTF_8;
    const zip_int64_t index = zip_file_add(impl_->archive, name.constData(), source, encoding);
    if (index < 0) {
        zip_source_free(source);
        return archive_error(impl_->archive);
    }
    const auto entry = static_cast<zip_uint64_t>(index);
    const zip_uint32_t attributes = (static_cast<zip_uint32_t>(member->status.st_mode) & 0xFFFF) << 16;
    if (zip_set_file_compression(impl_->archive, entry, ZIP_CM_DEFLATE, DEFLATE_LEVEL) != 0 ||
        zip_file_set_external_attributes(impl_->archive, entry, 0, ZIP_OPSYS_UNIX, attributes) != 0)
        return archive_error(impl_->archive);
    impl_->members.push_back(std::move(member));
    return QString();
}

QString ZipArchiveWriter::close(const MemberDone& member_done) {
    if (impl_->archive == nullptr)
        return QStringLiteral("the archive is not open");
    if (impl_->members.empty()) {
        // libzip writes no file at all for an archive without members; the format's empty
        // archive is its end record alone.
        zip_discard(impl_->archive);
        impl_->archive = nullptr;
        QFile file(impl_->path);
        static const char end_record[22] = {'P', 'K', 5, 6};
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(end_record, 22) != 22)
            return file.errorString();
        return QString();
    }
    impl_->member_done = member_done;
    if (zip_close(impl_->archive) != 0) {
        QString text = archive_error(impl_->archive);
        for (const auto& member : impl_->members)
            if (!member->failure.isEmpty())
                text = member->failure;
        zip_discard(impl_->archive);
        impl_->archive = nullptr;
        QFile::remove(impl_->path);
        return text;
    }
    impl_->archive = nullptr;
    return QString();
}

void ZipArchiveWriter::discard() {
    if (impl_->archive != nullptr) {
        zip_discard(impl_->archive);
        impl_->archive = nullptr;
        QFile::remove(impl_->path);
    }
}

} // namespace vantrel
