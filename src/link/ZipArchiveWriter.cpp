/*
 * Builds a ZIP archive through libzip in two phases. add_file only records each source file, its
 * stat data and a libzip callback source. close makes libzip pull every member through
 * member_source_callback. Files up to 4 MiB are compressed into memory by AheadCompressor worker
 * threads, which take members in order and hold back while taking the next one would push
 * unwritten input past 64 MiB. The callback then hands libzip the finished DEFLATE data with its
 * CRC and sizes. Larger files are read in chunks and compressed by libzip. Member objects are
 * shared by Impl, the callback and the workers, and must stay alive through zip_close.
 */
#include "ZipArchiveWriter.h"

#include <QFile>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace vantrel {

namespace {

// Passed both to deflateInit2 and to zip_set_file_compression, so ahead and streamed members use
// the same level.
constexpr int DEFLATE_LEVEL = 6;
constexpr int ZIP_EARLIEST_YEAR = 1980;
// Members up to this size are compressed ahead on worker threads, in memory; larger ones are
// streamed through libzip's own compressor so they are never held whole.
constexpr qint64 COMPRESS_AHEAD_LIMIT = 4 * 1024 * 1024;
// Uncompressed bytes that may be compressed ahead and not yet written.
constexpr qint64 AHEAD_BUDGET = 64 * 1024 * 1024;
// Size of each fread in compress_member. Each worker allocates one such buffer, and each
// compress_here call allocates its own.
constexpr size_t READ_CHUNK = 256 * 1024;

#if defined(_WIN32)
using stat_record = struct _stat64;
// Passes the UTF-16 path to the wide-character API, so names outside the ANSI code page still
// resolve.
int stat_path(const QString& path, stat_record* record) {
    return _wstat64(reinterpret_cast<const wchar_t*>(path.utf16()), record);
}
std::FILE* open_for_reading(const QString& path) {
    return _wfopen(reinterpret_cast<const wchar_t*>(path.utf16()), L"rb");
}
#else
using stat_record = struct stat;
// Encodes the path with Qt's file-name encoding before calling the narrow API.
int stat_path(const QString& path, stat_record* record) {
    return ::stat(QFile::encodeName(path).constData(), record);
}
std::FILE* open_for_reading(const QString& path) {
    return std::fopen(QFile::encodeName(path).constData(), "rb");
}
#endif

// Reads errno when it is called, so it must run straight after the failing call, before anything
// else can change errno.
QString failure_text(const QString& path) {
    return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
}

class AheadCompressor;

// One member: its file, and for a member compressed ahead, the finished DEFLATE data.
struct Member {
    QString path;
    stat_record status{};
    // Position in add order; this is the value handed to MemberDone.
    int index = 0;
    // Set once in add_file: true when the stat size is at most COMPRESS_AHEAD_LIMIT.
    bool ahead = false;
    AheadCompressor* compressor = nullptr;
    // Both point into Impl, so values close sets later are seen by the callback.
    const ZipArchiveWriter::MemberDone* member_done = nullptr;
    const bool* closing = nullptr;
    // Filled through fail and handed back to libzip on ZIP_SOURCE_ERROR.
    zip_error_t error{};

    // Streamed members: the open file.
    std::FILE* file = nullptr;
    // Members compressed ahead, filled by a worker.
    bool ready = false;
    // compressed, crc, size and failure are written by a worker before it sets ready under the
    // compressor's mutex; the writer reads them only after wait_ready.
    QByteArray compressed;
    quint32 crc = 0;
    qint64 size = 0;
    QString failure;
    // How far libzip has read into compressed; reset on every open.
    qint64 read_offset = 0;
};

// Raw DEFLATE (as a ZIP member holds it) of a whole file, with its CRC-32 and length.
void compress_member(Member& member, z_stream& stream, std::vector<unsigned char>& input) {
    std::FILE* file = open_for_reading(member.path);
    if (file == nullptr) {
        member.failure = failure_text(member.path);
        return;
    }
    deflateReset(&stream);
    QByteArray output;
    // Reserves the worst-case output for the stat size plus slack, so output normally does not
    // reallocate. A file that grew since stat still compresses, with reallocation.
    output.reserve(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(member.status.st_size))) + 64);
    uLong crc = crc32(0L, Z_NULL, 0);
    qint64 total = 0;
    int flush = Z_NO_FLUSH;
    do {
        const size_t count = std::fread(input.data(), 1, input.size(), file);
        if (count < input.size() && std::ferror(file)) {
            member.failure = failure_text(member.path);
            std::fclose(file);
            return;
        }
        // Z_FINISH is chosen once fread has reached end of file. For a 0-byte file, or one whose
        // size is an exact multiple of READ_CHUNK, that last pass has count 0 and only closes the
        // stream.
        flush = std::feof(file) ? Z_FINISH : Z_NO_FLUSH;
        crc = crc32(crc, input.data(), static_cast<uInt>(count));
        total += static_cast<qint64>(count);
        stream.next_in = input.data();
        stream.avail_in = static_cast<uInt>(count);
        // Drains deflate through the 64 KiB buffer until a call leaves room unused, which means
        // this chunk's input is consumed, or on Z_FINISH that the stream is complete.
        do {
            unsigned char buffer[65536];
            stream.next_out = buffer;
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            output.append(reinterpret_cast<const char*>(buffer),
                          static_cast<qsizetype>(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    std::fclose(file);
    member.compressed = std::move(output);
    member.crc = static_cast<quint32>(crc);
    // size counts the bytes actually read rather than the stat size, so it agrees with the CRC if
    // the file changed length.
    member.size = total;
}

// Worker threads that compress the small members in archive order, ahead of the writer, within
// a memory budget; the writer takes each result as it reaches that member.
class AheadCompressor final {
public:
    // One worker per reported core, from 1 up to 8, and none when no member is compressed ahead. A
    // 4-core machine gets 4, a 16-core one 8, and a reported 0 gives 1.
    explicit AheadCompressor(std::vector<std::unique_ptr<Member>>& members) : members_(members) {
        const bool any = std::any_of(members.begin(), members.end(), [](const auto& m) { return m->ahead; });
        const unsigned workers = any ? std::max(1u, std::min(8u, std::thread::hardware_concurrency())) : 0u;
        try {
            for (unsigned i = 0; i < workers; ++i)
                threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // Fewer workers than hoped; with none at all, the writer compresses each member itself.
        }
    }
    // Sets stopping_ under the mutex and wakes workers waiting on the budget so they leave. A
    // worker in the middle of compressing finishes that member before it sees the flag.
    ~AheadCompressor() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        budget_freed_.notify_all();
        for (auto& thread : threads_)
            thread.join();
    }
    AheadCompressor(const AheadCompressor&) = delete;
    AheadCompressor& operator=(const AheadCompressor&) = delete;

    // Waits until a worker has finished the member; false when compressing it failed.
    bool wait_ready(Member& member) {
        // With no workers the writer compresses on its own thread, without locking, since no other
        // thread touches the member.
        if (threads_.empty() && !member.ready) {
            compress_here(member);
            return member.failure.isEmpty();
        }
        std::unique_lock lock(mutex_);
        member_ready_.wait(lock, [&member] { return member.ready; });
        return member.failure.isEmpty();
    }

    // Called on ZIP_SOURCE_CLOSE once libzip is done with the data. It returns the member's stat
    // size to the budget, frees the buffer, then wakes workers waiting for room.
    void written(Member& member) {
        {
            std::lock_guard lock(mutex_);
            pending_ -= member.status.st_size;
            member.compressed = QByteArray();
        }
        budget_freed_.notify_all();
    }

private:
    void compress_here(Member& member) {
        z_stream stream{};
        if (deflateInit2(&stream, DEFLATE_LEVEL, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            member.failure = QStringLiteral("the compressor could not be started");
        } else {
            std::vector<unsigned char> input(READ_CHUNK);
            compress_member(member, stream, input);
            deflateEnd(&stream);
        }
        member.ready = true;
    }

    // Each worker keeps one z_stream and one read buffer for all its members, and claims members
    // strictly in order through the shared next_ under the mutex.
    void work() {
        z_stream stream{};
        const bool usable = deflateInit2(&stream, DEFLATE_LEVEL, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        std::vector<unsigned char> input(READ_CHUNK);
        for (;;) {
            Member* member = nullptr;
            {
                std::unique_lock lock(mutex_);
                // Skips streamed members; because the scan position is shared, each ahead member
                // is claimed by exactly one worker.
                while (next_ < members_.size() && !members_[next_]->ahead)
                    ++next_;
                if (next_ >= members_.size())
                    break;
                // pending_ == 0 lets the next member through when nothing is held. Otherwise, with
                // 62 MiB pending a 3 MiB member waits (65 MiB exceeds 64 MiB) until written()
                // frees enough.
                budget_freed_.wait(lock, [this] {
                    return stopping_ || pending_ == 0 || pending_ + members_[next_]->status.st_size <= AHEAD_BUDGET;
                });
                if (stopping_)
                    break;
                member = members_[next_++].get();
                // The stat size is charged here, the same amount written() later subtracts.
                pending_ += member->status.st_size;
            }
            // If deflateInit2 failed for this worker, each member it claims is still marked ready
            // with a failure, so the writer is never left waiting.
            if (usable)
                compress_member(*member, stream, input);
            else
                member->failure = QStringLiteral("the compressor could not be started");
            {
                std::lock_guard lock(mutex_);
                member->ready = true;
            }
            member_ready_.notify_all();
        }
        if (usable)
            deflateEnd(&stream);
    }

    std::vector<std::unique_ptr<Member>>& members_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable member_ready_;
    std::condition_variable budget_freed_;
    size_t next_ = 0;
    qint64 pending_ = 0;
    bool stopping_ = false;
};

// Records the error for libzip's ZIP_SOURCE_ERROR query and returns -1, the failure value for
// every command.
zip_int64_t fail(Member* member, int code, int system_error) {
    zip_error_set(&member->error, code, system_error);
    return -1;
}

// Answers libzip's commands for one member: ahead members are served from the in-memory compressed
// buffer, streamed ones straight from the file.
zip_int64_t member_source_callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* member = static_cast<Member*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        member->read_offset = 0;
        if (member->ahead)
            return member->compressor->wait_ready(*member) ? 0 : fail(member, ZIP_ER_READ, 0);
        member->file = open_for_reading(member->path);
        if (member->file == nullptr) {
            member->failure = failure_text(member->path);
            return fail(member, ZIP_ER_OPEN, errno);
        }
        return 0;
    case ZIP_SOURCE_READ: {
        if (member->ahead) {
            // Copies at most the bytes that remain, so once read_offset reaches the end of the
            // buffer it returns 0.
            const qint64 count =
                std::min<qint64>(static_cast<qint64>(length), member->compressed.size() - member->read_offset);
            std::memcpy(data, member->compressed.constData() + member->read_offset, static_cast<size_t>(count));
            member->read_offset += count;
            return count;
        }
        const size_t count = std::fread(data, 1, static_cast<size_t>(length), member->file);
        // A short count without a stream error means end of file and is returned as it is.
        if (count < length && std::ferror(member->file)) {
            member->failure = failure_text(member->path);
            return fail(member, ZIP_ER_READ, errno);
        }
        return static_cast<zip_int64_t>(count);
    }
    case ZIP_SOURCE_CLOSE:
        if (member->ahead) {
            // Frees the compressed buffer and its share of the budget as soon as libzip closes the
            // member.
            member->compressor->written(*member);
        } else if (member->file != nullptr) {
            std::fclose(member->file);
            member->file = nullptr;
        }
        // Runs only when close was given a non-empty callback, and it runs on the thread that
        // called zip_close.
        if (member->member_done != nullptr && *member->member_done)
            (*member->member_done)(member->index);
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &member->error);
        if (stat == nullptr)
            return -1;
        zip_stat_init(stat);
        stat->mtime = static_cast<time_t>(member->status.st_mtime);
        stat->valid |= ZIP_STAT_MTIME;
        // Before close sets closing, compressor is still null, so this branch must not run then;
        // earlier stat queries report only the on-disk size and time.
        if (member->ahead && *member->closing) {
            // The data is handed over compressed already; libzip copies it as it is.
            if (!member->compressor->wait_ready(*member))
                return fail(member, ZIP_ER_READ, 0);
            stat->size = static_cast<zip_uint64_t>(member->size);
            stat->comp_size = static_cast<zip_uint64_t>(member->compressed.size());
            stat->comp_method = ZIP_CM_DEFLATE;
            stat->crc = member->crc;
            stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        } else {
            stat->size = static_cast<zip_uint64_t>(member->status.st_size);
            stat->valid |= ZIP_STAT_SIZE;
        }
        return sizeof(*stat);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&member->error, data, length);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Only reading is declared; commands not handled above fall to the default and are
        // refused.
        return ZIP_SOURCE_SUPPORTS_READABLE;
    default:
        return fail(member, ZIP_ER_OPNOTSUPP, 0);
    }
}

bool is_ascii(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar character) { return character.unicode() < 0x80; });
}

QString archive_error(zip_t* archive) {
    return QString::fromLocal8Bit(zip_strerror(archive));
}

} // namespace

// Owns the libzip handle and the Member objects; members read closing and member_done through
// pointers into it.
struct ZipArchiveWriter::Impl {
    zip_t* archive = nullptr;
    QString path;
    // Stable addresses: libzip keeps a pointer to each member until the archive is closed.
    std::vector<std::unique_ptr<Member>> members;
    MemberDone member_done;
    // Set by close just before zip_close, so STAT starts reporting the precompressed data.
    bool closing = false;
};

ZipArchiveWriter::ZipArchiveWriter() : impl_(std::make_unique<Impl>()) {}

ZipArchiveWriter::~ZipArchiveWriter() {
    discard();
}

QString ZipArchiveWriter::open(const QString& archive_path) {
    int code = 0;
    impl_->path = archive_path;
#if defined(_WIN32)
    // libzip reads its file names as UTF-8 on Windows, not in the ANSI code page.
    const QByteArray name = archive_path.toUtf8();
#else
    const QByteArray name = QFile::encodeName(archive_path);
#endif
    // ZIP_TRUNCATE replaces any existing archive at the path.
    impl_->archive = zip_open(name.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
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
    auto member = std::make_unique<Member>();
    member->path = source_path;
    // The index is taken from the count of members already kept, so after a failed add_file the
    // next member reuses the same index.
    member->index = static_cast<int>(impl_->members.size());
    member->member_done = &impl_->member_done;
    member->closing = &impl_->closing;
    zip_error_init(&member->error);
    if (stat_path(source_path, &member->status) != 0)
        return failure_text(source_path);
    // Example: a file of exactly 4194304 bytes is still compressed ahead; one byte more and it is
    // streamed.
    member->ahead = member->status.st_size <= COMPRESS_AHEAD_LIMIT;

    // The format's date field starts in 1980; libzip would silently store a wrong date.
    const time_t modified = member->status.st_mtime;
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &modified);
#else
    localtime_r(&modified, &local);
#endif
    // Checked on the local-time year: a file dated 1979 is rejected with an error rather than
    // stored.
    if (local.tm_year + 1900 < ZIP_EARLIEST_YEAR)
        return QStringLiteral("ZIP does not support timestamps before 1980 (%1)").arg(source_path);

    zip_source_t* source = zip_source_function(impl_->archive, member_source_callback, member.get());
    if (source == nullptr)
        return archive_error(impl_->archive);
    const QByteArray name = member_name.toUtf8();
    // Pure-ASCII names get ZIP_FL_ENC_GUESS; any other name is flagged as UTF-8.
    const zip_flags_t encoding = is_ascii(member_name) ? ZIP_FL_ENC_GUESS : ZIP_FL_ENC_UTF_8;
    const zip_int64_t index = zip_file_add(impl_->archive, name.constData(), source, encoding);
    if (index < 0) {
        zip_source_free(source);
        return archive_error(impl_->archive);
    }
    const auto entry = static_cast<zip_uint64_t>(index);
    // st_mode goes in the upper 16 bits with the Unix host system. A regular file with mode
    // 0100644 (0x81A4) gives 0x81A40000.
    const zip_uint32_t attributes = (static_cast<zip_uint32_t>(member->status.st_mode) & 0xFFFF) << 16;
    if (zip_set_file_compression(impl_->archive, entry, ZIP_CM_DEFLATE, DEFLATE_LEVEL) != 0 ||
        zip_file_set_external_attributes(impl_->archive, entry, 0, ZIP_OPSYS_UNIX, attributes) != 0)
        return archive_error(impl_->archive);
    impl_->members.push_back(std::move(member));
    return QString();
}

// Workers start only here, once all members are known. The AheadCompressor lives in this frame for
// the whole of zip_close, and its destructor joins them before close returns.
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
        // A failed open or a short write is reported with QFile's error text.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(end_record, 22) != 22)
            return file.errorString();
        return QString();
    }
    // Both are stored before zip_close, because every member reads them through pointers.
    impl_->member_done = member_done;
    impl_->closing = true;
    AheadCompressor compressor(impl_->members);
    // Every member gets the compressor pointer; only ahead members use it.
    for (auto& member : impl_->members)
        member->compressor = &compressor;
    if (zip_close(impl_->archive) != 0) {
        QString text = archive_error(impl_->archive);
        // A member's own open or read failure replaces libzip's message; when several failed, the
        // last one in order wins.
        for (const auto& member : impl_->members)
            if (!member->failure.isEmpty())
                text = member->failure;
        zip_discard(impl_->archive);
        impl_->archive = nullptr;
        // A failed close leaves no partial archive on disk.
        QFile::remove(impl_->path);
        return text;
    }
    impl_->archive = nullptr;
    return QString();
}

// Does nothing after a successful close or a failed open, since archive is null then; the members
// already kept stay in Impl.
void ZipArchiveWriter::discard() {
    if (impl_->archive != nullptr) {
        zip_discard(impl_->archive);
        impl_->archive = nullptr;
        QFile::remove(impl_->path);
    }
}

} // namespace vantrel
