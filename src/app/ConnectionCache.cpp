/*
 * Keeps the last verified target in one small text file in a settings folder under the home
 * directory. _get_cache_path builds the path and creates the folder when it is missing, and both
 * the load and the save go through it. Failures are reported through the optional log sink instead
 * of being raised, so callers only see an empty or partial target. Loading rejects bytes that are
 * not strict UTF-8 and splits the trimmed text at colons. Saving checks the address and port first
 * and replaces the file through QSaveFile.
 */
#include "ConnectionCache.h"

#include "NetworkUtils.h"
#include "clipboard/ClipboardText.h"
#include "common/Utf8Text.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace vantrel {

namespace {
const QString SETTINGS_FOLDER = QStringLiteral(".vantrel_clipboard");
const QString CACHE_FILE = QStringLiteral("last_connection.cache");
} // namespace

ConnectionCache::ConnectionCache(LogSink log_callback) : log_callback_(std::move(log_callback)) {}

void ConnectionCache::log(const QString& message) const {
    // The sink may be empty, and then every message is dropped.
    if (log_callback_)
        log_callback_(message);
}

QString ConnectionCache::_get_cache_path(QString* error) const {
    const QDir home = QDir::home();
    const QString folder = home.filePath(SETTINGS_FOLDER);
    // mkdir runs only when the path is not already a directory, so a regular file of that name
    // makes mkdir fail and the error is returned.
    if (!QFileInfo(folder).isDir() && !home.mkdir(SETTINGS_FOLDER)) {
        *error = QStringLiteral("cannot create the folder %1").arg(folder);
        return QString();
    }
    return QDir(folder).filePath(CACHE_FILE);
}

ConnectionCache::CachedTarget ConnectionCache::_load_cached_ip() const {
    QString error;
    const QString path = _get_cache_path(&error);
    if (path.isEmpty()) {
        log(QStringLiteral("Failed to load cached IP: ") + error);
        return {};
    }
    // A missing file is the normal first-run case: no log line, just an empty target.
    if (!QFile::exists(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        log(QStringLiteral("Failed to load cached IP: %1: %2").arg(path, file.errorString()));
        return {};
    }
    const QByteArray bytes = file.readAll();
    // Bytes that is_strict_utf8 rejects are logged and give an empty target rather than a partly
    // decoded one.
    if (!is_strict_utf8(bytes)) {
        log(QStringLiteral("Failed to load cached IP: %1 is not UTF-8 text").arg(path));
        return {};
    }
    const QString content = strip_white_space(QString::fromUtf8(bytes));
    if (content.isEmpty())
        return {};
    const QStringList pieces = content.split(QLatin1Char(':'));
    if (pieces.size() == 1)
        return {pieces[0], QStringLiteral("6000")};
    return {pieces[0], pieces[1]};
}

void ConnectionCache::_save_cached_ip(const QString& ip, qint64 port) const {
    // Invalid input is dropped silently, with no log line, and the old file stays as it was.
    if (!NetworkUtils::validate_ip_address(ip) || !NetworkUtils::is_valid_port(port))
        return;
    QString error;
    const QString path = _get_cache_path(&error);
    if (path.isEmpty()) {
        log(QStringLiteral("Failed to cache IP: ") + error);
        return;
    }
    // Written to a temporary file and renamed, so a failed write leaves the old content whole.
    QSaveFile file(path);
    const QByteArray content = QStringLiteral("%1:%2").arg(ip).arg(port).toUtf8();
    // A failed open, a short write or a failed commit all end up here. Without a commit, QSaveFile
    // discards its temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        log(QStringLiteral("Failed to cache IP: %1: %2").arg(path, file.errorString()));
        return;
    }
    log(QStringLiteral("Cached connection: %1:%2").arg(ip).arg(port));
}

} // namespace vantrel
