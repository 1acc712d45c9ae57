#pragma once

#include "ProcessRunner.h"

namespace vantrel {

// Runs children with QProcess on the calling thread; safe to use from any thread.
class SystemProcessRunner final : public ProcessRunner {
public:
    ProcessOutcome run(const ProcessRequest& request) override;
};

} // namespace vantrel
