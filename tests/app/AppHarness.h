#pragma once

#include "FakeDialogs.h"
#include "app/VantrelClipboardApp.h"
#include "ui/RootWindow.h"

#include <QPointer>
#include <QStringList>

#include <memory>

namespace vantrel {

// An application object on a real window, with scripted dialogs, a recording clipboard and a
// process end that only records the status.
class AppHarness final {
public:
    AppHarness();
    ~AppHarness();

    // Lines of the Activity Log without their time stamps (the empty last line left out).
    QStringList log_lines() const;
    // One pump run, as the window's timer would make it.
    void pump();

    FakeDialogs dialogs;
    QList<int> ended;
    QStringList clipboard_writes;
    QString clipboard_error; // what the clipboard write answers; empty means success
    QPointer<RootWindow> root;
    std::unique_ptr<VantrelClipboardApp> app;
};

} // namespace vantrel
