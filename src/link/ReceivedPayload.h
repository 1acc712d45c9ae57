#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace vantrel {

// The payload of a received message. Small payloads are held in memory; larger ones live in a
// spool file in the temporary folder, which the payload deletes when its last copy goes unless
// it has been moved into place.
class ReceivedPayload final {
public:
    ReceivedPayload() = default;
    static ReceivedPayload in_memory(QByteArray bytes);
    static ReceivedPayload spooled(const QString& spool_path, qint64 size);

    qint64 size() const { return size_; }
    bool is_file_backed() const { return spool_ != nullptr; }
    // The bytes of an in-memory payload (empty for a file-backed one).
    const QByteArray& bytes() const { return bytes_; }
    // The spool file of a file-backed payload, written whole and closed.
    QString spool_path() const;
    // Every byte, read from the spool file when there is one; for callers that need them whole.
    QByteArray read_all(QString* error) const;
    // Puts the payload at `destination`, which must not exist yet: a rename of the spool file
    // where possible, else a copy. Returns the error text, empty on success.
    QString move_to(const QString& destination) const;

private:
    class SpoolFile;
    QByteArray bytes_;
    std::shared_ptr<SpoolFile> spool_;
    qint64 size_ = 0;
};

} // namespace vantrel
