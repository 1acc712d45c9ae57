#pragma once

#include <QObject>
#include <QString>

#include <mutex>

namespace vantrel {

// A window variable holding text: written on the window thread (by its widget or by the
// application), read whole and current from any thread.
class SharedText final : public QObject {
    Q_OBJECT
public:
    explicit SharedText(const QString& initial = QString(), QObject* parent = nullptr);

    QString get() const;
    void set(const QString& value);

signals:
    void changed(const QString& value);

private:
    mutable std::mutex mutex_;
    QString value_;
};

} // namespace vantrel
