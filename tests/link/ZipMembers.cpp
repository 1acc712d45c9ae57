/*
 * Reads the archive twice: the raw bytes are scanned for central directory headers whose fields
 * are taken at fixed offsets, then libzip opens it with consistency checks, must count the same
 * members and supplies each member's contents by name. Any failure leaves a message in *error and
 * an empty result.
 */
#include "ZipMembers.h"

#include <QFile>

#include <zip.h>

namespace vantrel {

namespace {
quint16 u16(const QByteArray& data, qsizetype at) {
    // Little-endian, as ZIP stores integers: bytes 0x34 0x12 give 0x1234.
    return static_cast<quint16>(static_cast<quint8>(data[at]) | (static_cast<quint8>(data[at + 1]) << 8));
}
quint32 u32(const QByteArray& data, qsizetype at) {
    return static_cast<quint32>(u16(data, at)) | (static_cast<quint32>(u16(data, at + 2)) << 16);
}
} // namespace

QList<ZipMember> inspect_zip(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    const QByteArray data = file.readAll();
    QList<ZipMember> members;
    // Central directory entries: signature PK\1\2, fixed part of 46 bytes, then name, extra, comment.
    for (qsizetype at = data.indexOf(QByteArrayLiteral("PK\x01\x02")); at >= 0 && at + 46 <= data.size();
         at = data.indexOf(QByteArrayLiteral("PK\x01\x02"), at + 46)) {
        ZipMember member;
        // Offset 5 is the high byte of "version made by", the host system; offset 28 holds the
        // name length and 38 the external attributes.
        member.made_by_system = static_cast<quint8>(data[at + 5]);
        member.flags = u16(data, at + 8);
        member.method = u16(data, at + 10);
        member.dos_time = u16(data, at + 12);
        member.dos_date = u16(data, at + 14);
        const quint16 name_length = u16(data, at + 28);
        member.external_attributes = u32(data, at + 38);
        member.name = QString::fromUtf8(data.mid(at + 46, name_length));
        members.append(member);
    }

    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (archive == nullptr) {
        *error = QStringLiteral("libzip cannot open the archive (error %1)").arg(code);
        return {};
    }
    // A differing count means the scan found headers libzip does not know, or missed some.
    if (zip_get_num_entries(archive, 0) != members.size()) {
        *error = QStringLiteral("central directory and libzip disagree on the member count");
        zip_discard(archive);
        return {};
    }
    for (ZipMember& member : members) {
        zip_file_t* entry = zip_fopen(archive, member.name.toUtf8().constData(), 0);
        if (entry == nullptr) {
            *error = QStringLiteral("cannot open member %1: %2").arg(member.name, zip_strerror(archive));
            break;
        }
        char buffer[65536];
        zip_int64_t count = 0;
        // Read in 64 KiB chunks until zip_fread returns 0 at the end or a negative value on error.
        while ((count = zip_fread(entry, buffer, sizeof buffer)) > 0)
            member.contents.append(buffer, count);
        if (count < 0)
            *error = QStringLiteral("cannot read member %1 (CRC or data error)").arg(member.name);
        zip_fclose(entry);
    }
    zip_discard(archive);
    // The result depends on *error staying empty, so the caller must pass a non-null, empty
    // string; after a read error the remaining members are still read, but the whole list is
    // dropped.
    return error->isEmpty() ? members : QList<ZipMember>{};
}

} // namespace vantrel
