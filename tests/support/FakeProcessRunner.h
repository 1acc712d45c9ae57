#pragma once

#include "common/ProcessRunner.h"

#include <QList>

#include <functional>
#include <mutex>

namespace vantrel {

// Records every request and answers with a scripted outcome per call (the default outcome when
// the script has run out).
class FakeProcessRunner final : public ProcessRunner {
public:
    ProcessOutcome run(const ProcessRequest& request) override;

    QList<ProcessRequest> requests() const;

    // Either a fixed queue of outcomes or a function that decides from the request.
    QList<ProcessOutcome> outcomes;
    std::function<ProcessOutcome(const ProcessRequest&)> respond;
    ProcessOutcome default_outcome = ok();

    static ProcessOutcome ok(const QByteArray& output = {});
    static ProcessOutcome exit_status(int code);
    static ProcessOutcome not_started(const QString& error);

private:
    mutable std::mutex mutex_;
    QList<ProcessRequest> requests_;
};

} // namespace vantrel
