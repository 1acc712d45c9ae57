#pragma once

#include "LinkRecorder.h"
#include "link/ClipboardReceiver.h"

#include <memory>

namespace vantrel {

// A receiver on a free loopback port with every sink recorded; stopped when it goes.
class LoopbackReceiver {
public:
    explicit LoopbackReceiver(ReceiverLimits limits = {});
    ~LoopbackReceiver();
    LoopbackReceiver(const LoopbackReceiver&) = delete;
    LoopbackReceiver& operator=(const LoopbackReceiver&) = delete;

    LinkRecorder recorder;
    std::unique_ptr<ClipboardReceiver> receiver;
    int port = -1;
};

} // namespace vantrel
