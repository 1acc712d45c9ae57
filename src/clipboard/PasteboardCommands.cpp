#include "PasteboardCommands.h"

#include <QProcessEnvironment>

namespace vantrel {

namespace {

// The tools live in /usr/bin on every macOS; naming them in full finds them even when the child's
// environment holds LANG alone and so no PATH.
constexpr const char* PBCOPY = "/usr/bin/pbcopy";
constexpr const char* PBPASTE = "/usr/bin/pbpaste";
constexpr const char* OSASCRIPT = "/usr/bin/osascript";

QProcessEnvironment utf8_only_environment() {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    return environment;
}

} // namespace

PasteboardCommands::PasteboardCommands(std::shared_ptr<ProcessRunner> runner) : runner_(std::move(runner)) {}

ProcessRequest PasteboardCommands::request(const char* program) const {
    ProcessRequest request;
    request.program = QString::fromLatin1(program);
    request.timeout_ms = TIMEOUT_MS;
    return request;
}

ProcessOutcome PasteboardCommands::run_pbpaste_for_read() {
    ProcessRequest paste = request(PBPASTE);
    paste.environment = utf8_only_environment();
    return runner_->run(paste);
}

ProcessOutcome PasteboardCommands::run_pbcopy(const QString& text) {
    ProcessRequest copy = request(PBCOPY);
    copy.input = text.toUtf8();
    copy.environment = utf8_only_environment();
    copy.capture_output = false;
    return runner_->run(copy);
}

ProcessOutcome PasteboardCommands::run_pbpaste_for_check() {
    return runner_->run(request(PBPASTE));
}

ProcessOutcome PasteboardCommands::run_osascript_read() {
    ProcessRequest script = request(OSASCRIPT);
    script.arguments = {QStringLiteral("-e"), read_script()};
    return runner_->run(script);
}

ProcessOutcome PasteboardCommands::run_osascript_write(const QString& text) {
    ProcessRequest script = request(OSASCRIPT);
    script.arguments = {QStringLiteral("-e"), write_script(text)};
    script.capture_output = false;
    return runner_->run(script);
}

QString PasteboardCommands::read_script() {
    return QStringLiteral("try\nget the clipboard as text\non error\n\"\"\nend try");
}

QString PasteboardCommands::write_script(const QString& text) {
    // Backslashes first, so the backslashes added before quotes are not doubled again.
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QStringLiteral("set the clipboard to \"") + escaped + QLatin1Char('"');
}

} // namespace vantrel
