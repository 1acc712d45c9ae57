/*
 * Lets the system choose a free loopback port, released when probe is destroyed.
 */
#include "LoopbackPort.h"

#include <QTcpServer>

namespace vantrel {

int free_loopback_port() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace vantrel
