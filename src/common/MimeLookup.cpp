#include "MimeLookup.h"

#include <QMimeDatabase>

namespace vantrel {

void prepare_mime_lookup() {
    QMimeDatabase database;
    (void)database.mimeTypeForFile(QStringLiteral("warm-up.txt"), QMimeDatabase::MatchExtension);
}

std::optional<QString> mime_type_for_name(const QString& file_name) {
    // Only the extension decides: a name without one (README, Makefile, .profile) has no type,
    // even where the tables know a pattern for the whole name.
    const qsizetype dot = file_name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == file_name.size() - 1)
        return std::nullopt;
    const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(file_name, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return std::nullopt;
    return type.name();
}

} // namespace vantrel
