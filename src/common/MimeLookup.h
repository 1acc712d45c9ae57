#pragma once

#include <QString>

#include <optional>

namespace vantrel {

// Loads the system's MIME type tables once, so the first lookup by a transfer is quick.
void prepare_mime_lookup();

// The MIME type registered for a file name's extension (letter case does not matter), or nothing
// when the name has no extension or the extension is unknown.
std::optional<QString> mime_type_for_name(const QString& file_name);

} // namespace vantrel
