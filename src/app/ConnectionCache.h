#pragma once

#include "common/Sinks.h"

#include <QString>

#include <optional>

namespace vantrel {

// The last verified target, one line "{address}:{port}" in "last_connection.cache" in the settings
// folder ".vantrel_clipboard" of the home directory. It fills the target fields at start-up (and
// so decides the listening port) and is rewritten after each successful connection test.
class ConnectionCache final {
public:
    struct CachedTarget {
        std::optional<QString> ip;
        std::optional<QString> port;
    };

    explicit ConnectionCache(LogSink log_callback);

    // The cache file's path; creates the settings folder first. Empty with `error` set when the
    // folder cannot be created.
    QString _get_cache_path(QString* error) const;
    // The cached address and port texts, neither checked nor trimmed; an absent or empty file
    // gives neither, one without a colon gives the port "6000".
    CachedTarget _load_cached_ip() const;
    // Writes "{ip}:{port}" when both are valid; logs the outcome.
    void _save_cached_ip(const QString& ip, qint64 port) const;

private:
    void log(const QString& message) const;

    LogSink log_callback_;
};

} // namespace vantrel
