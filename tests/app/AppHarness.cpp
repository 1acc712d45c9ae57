/*
 * Builds an application object for tests on a new RootWindow. Its dialogs, process end, clipboard
 * and pauses are replaced with recording or in-memory versions. The constructor resets the
 * connection cache file in the home directory to what the options describe. The destructor ends
 * the app before deleting the window. The helpers read back the log without time stamps, run one
 * pump and report the receiver's port.
 */
#include "AppHarness.h"

#include "link/ClipboardReceiver.h"
#include "ui/MainWindowPanels.h"
#include "ui/ScrolledTextView.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <chrono>
#include <thread>

namespace vantrel {

QString AppHarness::cache_path() {
    return QDir::home().filePath(QStringLiteral(".vantrel_clipboard/last_connection.cache"));
}

AppHarness::AppHarness() : AppHarness(Options{}) {}

AppHarness::AppHarness(const Options& options) : root(new RootWindow) {
    // Removed every time, so a cache from an earlier test cannot carry over; with write_cache
    // false, no file exists.
    QFile::remove(cache_path());
    if (options.write_cache) {
        QDir::home().mkpath(QStringLiteral(".vantrel_clipboard"));
        QFile cache(cache_path());
        cache.open(QIODevice::WriteOnly);
        cache.write(options.cache.value_or(QStringLiteral("127.0.0.1:%1").arg(free_loopback_port()).toUtf8()));
    }
    clipboard->set_text(options.clipboard_text);

    AppSeams seams;
    seams.dialogs = &dialogs;
    seams.end_process = [this](int status) { ended.append(status); };
    seams.write_clipboard = [this](const QString& text) {
        clipboard_writes.append(text);
        // Tests set clipboard_error beforehand to make the Copy Log write fail.
        return clipboard_error;
    };
    ClipboardManagerSettings settings;
    settings.host_os = QStringLiteral("Linux");
    settings.backend = QStringLiteral("portable");
    settings.portable = clipboard;
    // The clipboard manager's waits return at once.
    settings.wait = [](std::chrono::milliseconds) {};
    seams.clipboard_settings = settings;
    // The monitor polls thirty times as often, so tests need not wait for real periods.
    seams.monitor_pause = [](double seconds) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds / 30));
    };
    seams.services_pause_ms = options.services_pause_ms;
    app = std::make_unique<VantrelClipboardApp>(root.data(), seams);
}

AppHarness::~AppHarness() {
    // The app is built on root, so it is destroyed first.
    app.reset();
    delete root.data();
}

QStringList AppHarness::log_lines() const {
    // Matches a leading stamp such as "[12:34:56] ".
    static const QRegularExpression stamp(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] "));
    QStringList lines = app->panels->log_text->toPlainText().split(QLatin1Char('\n'));
    // The log ends with a line break, so split leaves an empty last part.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        line.remove(stamp);
    return lines;
}

void AppHarness::pump() {
    app->_update_gui_loop();
}

int AppHarness::listening_port() const {
    return app->receiver ? app->receiver->listening_port() : -1;
}

} // namespace vantrel
