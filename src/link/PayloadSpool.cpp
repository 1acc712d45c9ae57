/*
 * Collects one payload through pairs of calls to reserve and commit. reserve hands out room at the
 * end of the current buffer for a network read, and commit trims that room to the bytes that
 * actually arrived. Bytes stay in memory_ until a reservation would push the total past
 * memory_limit_. At that point a spool file is created, memory_ is written to it, and later bytes
 * pass through pending_, which is written out in blocks. finish returns either the in-memory bytes
 * or the closed file's path. In DISCARD mode the spool only counts bytes.
 */
#include "PayloadSpool.h"

#include <QDir>
#include <QUuid>

#include <algorithm>

namespace vantrel {

namespace {
constexpr qsizetype WRITE_BLOCK = 1024 * 1024;
}

PayloadSpool::PayloadSpool(qint64 memory_limit) : memory_limit_(memory_limit) {}

// Removes a spool file that was never finished. finish resets file_, so a file it has handed over
// survives this destructor.
PayloadSpool::~PayloadSpool() {
    if (file_) {
        file_->close();
        file_->remove();
    }
}

bool PayloadSpool::start_spool_file(QString* error) {
    // Created like any new file (so it gets the user's usual permissions when it is moved into
    // place), under a name nobody else can have chosen.
    const QString path = QDir(QDir::tempPath())
                             .filePath(QStringLiteral("vantrel-payload-") + QUuid::createUuid().toString(QUuid::Id128));
    file_ = std::make_unique<QFile>(path);
    if (!file_->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        *error = QStringLiteral("cannot create a spool file in %1: %2").arg(QDir::tempPath(), file_->errorString());
        file_.reset();
        return false;
    }
    // The bytes already in memory are written first, so the file keeps the order in which the
    // bytes arrived.
    pending_ = std::exchange(memory_, QByteArray());
    if (!write_pending(error))
        return false;
    // The in-memory buffer has gone to disk; a block's worth of room is all the file needs.
    pending_ = QByteArray();
    pending_.reserve(WRITE_BLOCK + 65536);
    return true;
}

bool PayloadSpool::write_pending(QString* error) {
    if (pending_.isEmpty())
        return true;
    if (file_->write(pending_) != pending_.size()) {
        *error = file_->errorString();
        return false;
    }
    pending_.resize(0);
    return true;
}

char* PayloadSpool::reserve(qint64 size, QString* error) {
    if (memory_limit_ == DISCARD) {
        // One scratch block, reused for every read.
        if (memory_.size() < size)
            memory_.resize(static_cast<qsizetype>(size));
        reserved_at_ = 0;
        return memory_.data();
    }
    // The file is started by the reservation that would cross the limit, judged by the reserved
    // size rather than by what is later read. For example, with a limit of 1000 and size_ at 900,
    // a reserve of 200 gives 1100, which exceeds 1000.
    if (!file_ && size_ + size > memory_limit_ && !start_spool_file(error))
        return nullptr;
    QByteArray& target = buffer();
    reserved_at_ = target.size();
    const qsizetype needed = reserved_at_ + static_cast<qsizetype>(size);
    if (target.capacity() < needed)
        target.reserve(std::max(needed, 2 * target.capacity()));
    target.resize(needed);
    return target.data() + reserved_at_;
}

bool PayloadSpool::commit(qint64 count, QString* error) {
    if (memory_limit_ == DISCARD) {
        size_ += count;
        return true;
    }
    QByteArray& target = buffer();
    // A read shorter than the reservation shrinks the buffer back to end at the last byte
    // received.
    target.resize(reserved_at_ + static_cast<qsizetype>(count));
    reserved_at_ = -1;
    size_ += count;
    // pending_ is written to the file once it reaches WRITE_BLOCK (1 MiB); below that, bytes
    // accumulate.
    return !file_ || pending_.size() < WRITE_BLOCK || write_pending(error);
}

ReceivedPayload PayloadSpool::finish(QString* error) {
    const qint64 size = size_;
    // size_ is cleared first, so the spool starts empty whichever branch returns.
    size_ = 0;
    if (memory_limit_ == DISCARD)
        return {};
    if (!file_)
        return ReceivedPayload::in_memory(std::exchange(memory_, QByteArray()));
    const QString path = file_->fileName();
    const bool flushed = write_pending(error) && file_->flush();
    file_->close();
    // On a failed write, flush or close, the partial file is deleted and an empty payload is
    // returned, with the reason in error.
    if (!flushed || file_->error() != QFileDevice::NoError) {
        *error = file_->errorString();
        file_->remove();
        file_.reset();
        return {};
    }
    file_.reset();
    return ReceivedPayload::spooled(path, size);
}

} // namespace vantrel
