/*
 * Encodes to UTF-8 before hashing, so equal texts give equal digests on every system.
 */
#include "TextDigest.h"

#include <QCryptographicHash>

namespace vantrel {

QString text_digest(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace vantrel
