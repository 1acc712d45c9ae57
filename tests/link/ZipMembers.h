#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace vantrel {

// What a test wants to see of one archive member, read straight from the central directory (so
// the flags are checked independently of the writer's library) and, for the contents, with libzip.
struct ZipMember {
    QString name;
    quint16 flags = 0;         // general purpose bits; 0x0800 is the UTF-8 flag
    quint16 method = 0;        // 8 = DEFLATE
    quint8 made_by_system = 0; // 3 = Unix
    quint32 external_attributes = 0;
    quint16 dos_time = 0;
    quint16 dos_date = 0;
    QByteArray contents;
};

// Members in archive order; an empty list and `error` set when the archive cannot be read.
QList<ZipMember> inspect_zip(const QString& path, QString* error);

} // namespace vantrel
