#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace vantrel {

struct ProcessRequest {
    QString program{};
    QStringList arguments{};
    // Written to the child's standard input, which is then closed; without it the child reads nothing.
    std::optional<QByteArray> input{};
    // Milliseconds; a child still running then is killed. Negative waits as long as it takes.
    int timeout_ms = -1;
    // The child's whole environment; without it the child inherits the program's.
    std::optional<QProcessEnvironment> environment{};
    // A helper that stays behind (xclip serving a selection) must not hold a pipe of ours open,
    // so output is captured only when asked for.
    bool capture_output = true;
};

struct ProcessOutcome {
    bool started = false;
    bool timed_out = false;
    int exit_code = -1;
    QByteArray standard_output;
    QByteArray standard_error;
    // Why the child could not be started or did not finish; empty when it ran to its end.
    QString error;

    bool succeeded() const { return started && !timed_out && error.isEmpty() && exit_code == 0; }
};

// Runs child processes; tests replace it to script what the tools answer.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    virtual ProcessOutcome run(const ProcessRequest& request) = 0;
};

} // namespace vantrel
