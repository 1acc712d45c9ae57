/*
 * Holds a received payload either as bytes or through a shared SpoolFile. Copies of a
 * ReceivedPayload share one SpoolFile, and its destructor deletes the file when the last copy
 * goes, unless move_to has renamed it. read_all and move_to choose between reading bytes_ and
 * reading the file according to whether spool_ is set.
 */
#include "ReceivedPayload.h"

#include <QFile>

#include <atomic>

namespace vantrel {

// Owns the spool file: deletes it unless it was moved away.
class ReceivedPayload::SpoolFile final {
public:
    explicit SpoolFile(QString path) : path(std::move(path)) {}
    ~SpoolFile() {
        // After a successful move, the spool path no longer names the payload, so the file at the
        // destination is left alone.
        if (!moved.load())
            QFile::remove(path);
    }
    SpoolFile(const SpoolFile&) = delete;
    SpoolFile& operator=(const SpoolFile&) = delete;

    const QString path;
    std::atomic<bool> moved{false};
};

ReceivedPayload ReceivedPayload::in_memory(QByteArray bytes) {
    ReceivedPayload payload;
    payload.size_ = bytes.size();
    payload.bytes_ = std::move(bytes);
    return payload;
}

ReceivedPayload ReceivedPayload::spooled(const QString& spool_path, qint64 size) {
    ReceivedPayload payload;
    payload.spool_ = std::make_shared<SpoolFile>(spool_path);
    payload.size_ = size;
    return payload;
}

QString ReceivedPayload::spool_path() const {
    return spool_ ? spool_->path : QString();
}

QByteArray ReceivedPayload::read_all(QString* error) const {
    if (!spool_)
        return bytes_;
    QFile file(spool_->path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    return file.readAll();
}

QString ReceivedPayload::move_to(const QString& destination) const {
    // This check comes first for both kinds of payload; for in-memory bytes, NewOnly also refuses
    // an existing file.
    if (QFile::exists(destination))
        return QStringLiteral("%1 already exists").arg(destination);
    if (!spool_) {
        QFile file(destination);
        if (!file.open(QIODevice::NewOnly | QIODevice::WriteOnly))
            return file.errorString();
        // A destination that was only partly written is removed, so a failure leaves nothing
        // behind.
        if (file.write(bytes_) != bytes_.size() || !file.flush()) {
            const QString error = file.errorString();
            file.close();
            file.remove();
            return error;
        }
        file.close();
        return QString();
    }
    // A second move is refused because the spool file is no longer at its path.
    if (spool_->moved.load())
        return QStringLiteral("the payload was already moved");
    QFile spool(spool_->path);
    // QFile::rename copies and removes when the two paths are on different file systems.
    if (!spool.rename(destination))
        return spool.errorString();
    // Set only after the rename succeeds, so a failed move still lets the destructor delete the
    // spool file.
    spool_->moved.store(true);
    return QString();
}

} // namespace vantrel
