#include "PayloadSpool.h"

#include <QDir>
#include <QTemporaryFile>

namespace vantrel {

PayloadSpool::PayloadSpool(qint64 memory_limit) : memory_limit_(memory_limit) {}

PayloadSpool::~PayloadSpool() {
    if (file_) {
        file_->close();
        file_->remove();
    }
}

bool PayloadSpool::start_spool_file(QString* error) {
    QTemporaryFile temporary(QDir(QDir::tempPath()).filePath(QStringLiteral("vantrel-payload-XXXXXX")));
    temporary.setAutoRemove(false);
    if (!temporary.open()) {
        *error = QStringLiteral("cannot create a spool file in %1: %2").arg(QDir::tempPath(), temporary.errorString());
        return false;
    }
    const QString path = temporary.fileName();
    temporary.close();
    file_ = std::make_unique<QFile>(path);
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        *error = file_->errorString();
        QFile::remove(path);
        file_.reset();
        return false;
    }
    if (file_->write(memory_) != memory_.size()) {
        *error = file_->errorString();
        return false;
    }
    memory_ = QByteArray();
    return true;
}

bool PayloadSpool::append(const char* data, qint64 size, QString* error) {
    if (!file_ && size_ + size > memory_limit_ && !start_spool_file(error))
        return false;
    if (file_) {
        if (file_->write(data, size) != size) {
            *error = file_->errorString();
            return false;
        }
    } else {
        memory_.append(data, size);
    }
    size_ += size;
    return true;
}

ReceivedPayload PayloadSpool::finish(QString* error) {
    const qint64 size = size_;
    size_ = 0;
    if (!file_)
        return ReceivedPayload::in_memory(std::exchange(memory_, QByteArray()));
    const QString path = file_->fileName();
    const bool flushed = file_->flush();
    file_->close();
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
