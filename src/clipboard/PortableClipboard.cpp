#include "PortableClipboard.h"

namespace vantrel {

namespace {
constexpr int TOOL_TIMEOUT_MS = 5000;
}

PortableClipboard::PortableClipboard(ProcessRunner& runner) : runner_(runner) {}

QString PortableClipboard::write_text(const QString& text) {
    ProcessRequest request;
    request.program = QStringLiteral("xclip");
    request.arguments = {QStringLiteral("-selection"), QStringLiteral("clipboard")};
    request.input = text.toUtf8();
    request.timeout_ms = TOOL_TIMEOUT_MS;
    // xclip leaves a child behind that serves the selection; it must not hold our pipes open.
    request.capture_output = false;
    const ProcessOutcome outcome = runner_.run(request);
    if (!outcome.error.isEmpty())
        return outcome.error;
    if (outcome.exit_code != 0)
        return QStringLiteral("xclip exited with status %1").arg(outcome.exit_code);
    return QString();
}

} // namespace vantrel
