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
    explicit PayloadSpool(qint64 memory_limit);
    ~PayloadSpool();
    PayloadSpool(const PayloadSpool&) = delete;
    PayloadSpool& operator=(const PayloadSpool&) = delete;

    // False with the error text when the spool file cannot be created or written.
    bool append(const char* data, qint64 size, QString* error);
    qint64 size() const { return size_; }
    // Hands over what was collected; the spool is empty afterwards.
    ReceivedPayload finish(QString* error);

private:
    bool start_spool_file(QString* error);

    qint64 memory_limit_;
    qint64 size_ = 0;
    QByteArray memory_;
    std::unique_ptr<QFile> file_;
};

} // namespace vantrel
