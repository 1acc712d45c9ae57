#pragma once

#include "common/ProcessRunner.h"

#include <QString>

namespace vantrel {

// The system clipboard as plain text through the system's own tools (xclip on X11).
class PortableClipboard final {
public:
    explicit PortableClipboard(ProcessRunner& runner);

    // Empty on success, else the failure's description.
    QString write_text(const QString& text);

private:
    ProcessRunner& runner_;
};

} // namespace vantrel
