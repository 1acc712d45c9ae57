#pragma once

#include "ReceivedPayload.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace vantrel {

// Collects the bytes of one incoming payload: in memory up to a threshold, then in a spool file
// in the temporary folder, so a large payload never has to fit in memory.
class PayloadSpool final {
public:
    // A memory limit of DISCARD keeps nothing: the bytes are read and dropped.
    static constexpr qint64 DISCARD = -1;

    explicit PayloadSpool(qint64 memory_limit);
    ~PayloadSpool();
    PayloadSpool(const PayloadSpool&) = delete;
    PayloadSpool& operator=(const PayloadSpool&) = delete;

    // Room for up to `size` more bytes, for a read to land in directly; `commit` then keeps the
    // `count` bytes the read gave (or nothing). Null or false with the error text when the spool
    // file cannot be created or written.
    char* reserve(qint64 size, QString* error);
    bool commit(qint64 count, QString* error);
    qint64 size() const { return size_; }
    // Hands over what was collected; the spool is empty afterwards.
    ReceivedPayload finish(QString* error);

private:
    bool start_spool_file(QString* error);
    bool write_pending(QString* error);
    QByteArray& buffer() { return file_ ? pending_ : memory_; }

    qint64 memory_limit_;
    qint64 size_ = 0;
    QByteArray memory_;
    std::unique_ptr<QFile> file_;
    // Bytes for the spool file, written in large blocks rather than one write per network read.
    QByteArray pending_;
    qsizetype reserved_at_ = -1; // where the reserved room starts in buffer(), -1 when none
};

} // namespace vantrel
