/*
 * Computes the device identifier and host system name once, as global constants initialised before
 * main.
 */
#include "HostIdentity.h"

#include <QUuid>

#if !defined(Q_OS_WIN)
#include <sys/utsname.h>
#endif

namespace vantrel {

QString make_device_id() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
}

QString read_host_os() {
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#else
    utsname info{};
    // A failing uname gives an empty name rather than a guess.
    if (uname(&info) != 0)
        return QString();
    return QString::fromUtf8(info.sysname);
#endif
}

const QString DEVICE_ID = make_device_id();
const QString HOST_OS = read_host_os();

} // namespace vantrel
