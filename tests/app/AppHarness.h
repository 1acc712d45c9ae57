#pragma once

#include "FakeClipboardMechanism.h"
#include "FakeDialogs.h"
#include "LoopbackPort.h"
#include "app/VantrelClipboardApp.h"
#include "ui/RootWindow.h"

#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

namespace vantrel {

// An application object on a real window, with scripted dialogs, a clipboard held in memory, a
// recording Copy Log clipboard and a process end that only records the status. The connection
// cache in the test's home points at loopback, so the application never reaches another address.
class AppHarness final {
public:
    struct Options {
        // The cache file's content; by default "127.0.0.1:{a free port}". Nothing: no cache file.
        std::optional<QByteArray> cache;
        bool write_cache = true;
        QString clipboard_text; // what the system clipboard holds at start
        int services_pause_ms = 20;
    };

    AppHarness();
    explicit AppHarness(const Options& options);
    ~AppHarness();

    // Lines of the Activity Log without their time stamps (the empty last line left out).
    QStringList log_lines() const;
    // One pump run, as the window's timer would make it.
    void pump();
    // The port the application's receiver listens on (-1 while it does not).
    int listening_port() const;
    static QString cache_path();

    FakeDialogs dialogs;
    QList<int> ended;
    QStringList clipboard_writes;
    QString clipboard_error; // what the Copy Log write answers; empty means success
    std::shared_ptr<FakeClipboardMechanism> clipboard = std::make_shared<FakeClipboardMechanism>();
    QPointer<RootWindow> root;
    std::unique_ptr<VantrelClipboardApp> app;
};

} // namespace vantrel
