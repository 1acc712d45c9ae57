/*
 * Runs one child per call with QProcess and blocks until it ends, times out or fails to start. The
 * ProcessOutcome is filled step by step, so its flags show how far the child got.
 */
#include "SystemProcessRunner.h"

#include <QProcess>

namespace vantrel {

ProcessOutcome SystemProcessRunner::run(const ProcessRequest& request) {
    ProcessOutcome outcome;
    QProcess process;
    if (request.environment)
        process.setProcessEnvironment(*request.environment);
    if (!request.capture_output) {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    }
    // Without input the child's standard input is the null device, so a tool that reads it sees
    // end of file at once instead of waiting.
    if (!request.input)
        process.setStandardInputFile(QProcess::nullDevice());

    process.start(request.program, request.arguments, QIODevice::ReadWrite);
    if (!process.waitForStarted(-1)) {
        outcome.error = process.errorString();
        return outcome;
    }
    outcome.started = true;
    if (request.input) {
        process.write(*request.input);
        process.closeWriteChannel();
    }
    if (!process.waitForFinished(request.timeout_ms < 0 ? -1 : request.timeout_ms)) {
        // waitForFinished also returns false on errors; only a child still running counts as timed
        // out, e.g. a 500 ms limit gives "timed out after 500 ms".
        outcome.timed_out = process.state() != QProcess::NotRunning;
        outcome.error =
            outcome.timed_out ? QStringLiteral("timed out after %1 ms").arg(request.timeout_ms) : process.errorString();
        process.kill();
        process.waitForFinished(-1);
        return outcome;
    }
    if (request.capture_output) {
        outcome.standard_output = process.readAllStandardOutput();
        outcome.standard_error = process.readAllStandardError();
    }
    // After a crash exit_code stays -1, so succeeded() is false.
    if (process.exitStatus() == QProcess::CrashExit) {
        outcome.error = process.errorString();
        return outcome;
    }
    outcome.exit_code = process.exitCode();
    return outcome;
}

} // namespace vantrel
