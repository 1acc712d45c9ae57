/*
 * Port 0 lets the system pick a free port; the constructor then waits up to five seconds for
 * listening_port to turn positive and only warns if it does not.
 */
#include "LoopbackReceiver.h"

#include <QTest>

namespace vantrel {

LoopbackReceiver::LoopbackReceiver(ReceiverLimits limits)
    : receiver(std::make_unique<ClipboardReceiver>(0, recorder.data_sink(), recorder.log_sink(),
                                                   recorder.progress_sink(), limits)) {
    receiver->start();
    if (!QTest::qWaitFor([this] { return receiver->listening_port() > 0; }, 5000))
        qWarning("the receiver did not start listening");
    port = receiver->listening_port();
}

LoopbackReceiver::~LoopbackReceiver() {
    receiver->stop();
}

} // namespace vantrel
