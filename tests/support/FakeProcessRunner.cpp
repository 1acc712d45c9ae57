/*
 * Scripted ProcessRunner for tests. run records each request, then answers through respond if it
 * is set, else with the next queued outcome, else with default_outcome. The static helpers build
 * the common outcomes.
 */
#include "FakeProcessRunner.h"

namespace vantrel {

ProcessOutcome FakeProcessRunner::run(const ProcessRequest& request) {
    // The lock also covers respond and the queue pop, so concurrent calls take outcomes in order;
    // requests() copies under the same lock.
    std::lock_guard lock(mutex_);
    requests_.append(request);
    if (respond)
        return respond(request);
    return outcomes.isEmpty() ? default_outcome : outcomes.takeFirst();
}

QList<ProcessRequest> FakeProcessRunner::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

ProcessOutcome FakeProcessRunner::ok(const QByteArray& output) {
    ProcessOutcome outcome;
    outcome.started = true;
    outcome.exit_code = 0;
    outcome.standard_output = output;
    return outcome;
}

ProcessOutcome FakeProcessRunner::exit_status(int code) {
    // Built on ok() so started stays true and only the exit code differs.
    ProcessOutcome outcome = ok();
    outcome.exit_code = code;
    return outcome;
}

ProcessOutcome FakeProcessRunner::not_started(const QString& error) {
    ProcessOutcome outcome;
    outcome.error = error;
    return outcome;
}

} // namespace vantrel
