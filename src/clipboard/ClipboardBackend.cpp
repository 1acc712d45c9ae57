#include "ClipboardBackend.h"

namespace vantrel {

const QString CLIPBOARD_BACKEND = QStringLiteral("portable");

} // namespace vantrel
