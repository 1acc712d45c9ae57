#pragma once

#include <QString>
#include <QStringList>

namespace vantrel {

// Starts a program without waiting for it (an opener such as xdg-open may run as long as the
// application it opens); tests replace it.
class DetachedLauncher {
public:
    virtual ~DetachedLauncher() = default;
    // Empty when the program started, else why it could not.
    virtual QString launch(const QString& program, const QStringList& arguments) = 0;
    // Asks the desktop shell to open a path with its registered application (Windows only).
    virtual QString shell_open(const QString& path) = 0;
};

} // namespace vantrel
