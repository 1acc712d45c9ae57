/*
 * Ties the window's panels to the program's network and clipboard services. The constructor builds
 * the shared field values, loads the cached target, creates the panels and starts the receiver and
 * clipboard monitor. Work on other threads reaches the window through log_queue and
 * progress_queue, which _update_gui_loop drains on a timer, or through closures posted to
 * window_thread_. Outgoing text passes _check_target or the quieter checks in _clipboard_changed,
 * then ClipboardSender on detached threads guarded by lifetime_. Incoming text must pass the echo
 * guard, last_received_hash, before it reaches the clipboard. Closing asks for confirmation, stops
 * the services and ends the process after SHUTDOWN_DELAY_MS.
 */
#include "VantrelClipboardApp.h"

#include "NetworkUtils.h"
#include "clipboard/ClipboardBackend.h"
#include "clipboard/ClipboardManager.h"
#include "clipboard/ClipboardText.h"
#include "common/Constants.h"
#include "common/HostIdentity.h"
#include "common/SizeText.h"
#include "common/TextDigest.h"
#include "link/ClipboardReceiver.h"
#include "link/ClipboardSender.h"
#include "link/FileTransferManager.h"
#include "link/TcpConnection.h"
#include "ui/Dialogs.h"
#include "ui/MainWindowPanels.h"
#include "ui/RootWindow.h"
#include "ui/ScrolledTextView.h"
#include "ui/TransferProgressView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStyle>
#include <QStyleFactory>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <thread>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace vantrel {

namespace {
// Sixty "=" characters, the same width as the console banner's rule.
const QString RULE = QString(60, QLatin1Char('='));
const QString READY_TEXT = QStringLiteral("Ready | Enter target IP and port");
// A connection test gives up after 3 seconds.
constexpr int CONNECTION_PROBE_TIMEOUT_MS = 3000;

// A port number as the socket calls take it; numbers beyond their range stay out of range.
int as_port(qint64 value) {
    // Clamping keeps a huge value out of range instead of letting it wrap. For example, a plain
    // narrowing of 4294973296 (2^32 + 6000) would give 6000; clamping gives INT_MAX, which no
    // socket accepts.
    return static_cast<int>(
        std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

// Titles and texts, in pairs, for the three dialogs _check_target can show: empty address, invalid
// address, invalid port.
TargetCheckTexts TargetCheckTexts::connection() {
    return {QStringLiteral("No IP"),        QStringLiteral("Please enter target IP address"),
            QStringLiteral("Invalid IP"),   QStringLiteral("Please enter a valid IP address (e.g., 192.168.1.100)"),
            QStringLiteral("Invalid Port"), QStringLiteral("Please enter a valid port number (1-65535)")};
}

TargetCheckTexts TargetCheckTexts::sync_clipboard() {
    return {QStringLiteral("No IP"),        QStringLiteral("Please enter target IP address"),
            QStringLiteral("Invalid IP"),   QStringLiteral("Please enter a valid IP address"),
            QStringLiteral("Invalid Port"), QStringLiteral("Please enter a valid port number")};
}

VantrelClipboardApp::VantrelClipboardApp(RootWindow* root_window, AppSeams seams)
    : root(root_window), seams_(std::move(seams)), window_thread_(root_window),
      connection_cache_([this](const QString& message) { _log_callback(message); }) {
    // 1. Window.
    root->setWindowTitle(QString::fromUtf8(APP_TITLE));
    root->resize(WINDOW_WIDTH, WINDOW_HEIGHT);
    // Fusion becomes the style of the whole application, and style keeps a pointer to the style
    // object now in use.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    style = QApplication::style();

    // 2. State; the queues exist before anything below can log.
    auto_sync_var = std::make_unique<SharedFlag>(true);
    notify_var = std::make_unique<SharedFlag>(true);
    target_ip_var = std::make_unique<SharedText>(QStringLiteral("192.168.1.100"));
    target_port_var = std::make_unique<SharedText>(QStringLiteral("6000"));
    local_ip_var = std::make_unique<SharedText>(QString());

    // 3. Cached target.
    _load_cached_target();
    // 4. Panels.
    _init_components();
    // 5. Services.
    _start_services();
    // 6. First pump run, which shows what steps 3 and 5 logged.
    _update_gui_loop();
    // 7. Close hook.
    root->set_close_handler([this] { on_closing(); });
    // 8. Start-up banner.
    _log_startup_banner();
    // 9. Local-address label.
    _update_local_ip();
}

VantrelClipboardApp::~VantrelClipboardApp() {
    // The process normally ends without destroying the application; when it is destroyed (in
    // tests), background threads must be done with it first.
    _stop_services();
    lifetime_->close_and_wait();
    clipboard_monitor.reset();
}

void VantrelClipboardApp::_run_in_background(std::function<void()> task) {
    // The thread holds its own copy of the shared guard, so the guard outlives the application.
    // When the scope is not entered, the task is dropped without a trace, and the detached thread
    // is never joined.
    std::thread([guard = lifetime_, task = std::move(task)] {
        const GuardedScope scope(*guard);
        if (scope.entered())
            task();
    }).detach();
}

void VantrelClipboardApp::_init_components() {
    // Created before the panels, because the panels are given pointers to them.
    connection_status_var = std::make_unique<SharedText>(QStringLiteral("Not connected"));
    status_var = std::make_unique<SharedText>(READY_TEXT);

    PanelVariables variables;
    variables.auto_sync_var = auto_sync_var.get();
    variables.notify_var = notify_var.get();
    variables.target_ip_var = target_ip_var.get();
    variables.target_port_var = target_port_var.get();
    variables.local_ip_var = local_ip_var.get();
    variables.connection_status_var = connection_status_var.get();
    variables.status_var = status_var.get();

    PanelCommands commands;
    commands.test_connection = [this] { _test_connection(); };
    commands.update_local_ip = [this] { _update_local_ip(); };
    commands.send_file_dialog = [this] { _send_file_dialog(); };
    commands.send_folder_dialog = [this] { _send_folder_dialog(); };
    commands.send_video_dialog = [this] { _send_video_dialog(); };
    commands.sync_clipboard = [this] { _sync_clipboard(); };
    commands.start_clipboard_sync = [this] { _start_clipboard_sync(); };
    commands.stop_clipboard_sync = [this] { _stop_clipboard_sync(); };
    commands.toggle_auto_sync = [this] { _toggle_auto_sync(); };
    commands.clear_log = [this] { _clear_log(); };
    commands.copy_log = [this] { _copy_log(); };
    commands.open_received_folder = [this] { _open_received_folder(); };

    // The panels get raw pointers to the SharedFlag and SharedText objects, so those objects,
    // owned here, must live at least as long as panels.
    panels = std::make_unique<MainWindowPanels>(root, variables, commands);
}

void VantrelClipboardApp::_log_startup_banner() {
    _log(RULE);
    _log(QString::fromUtf8(APP_TITLE));
    _log(QStringLiteral("Device ID: ") + DEVICE_ID);
    _log(QStringLiteral("Platform: ") + HOST_OS);
    _log(QStringLiteral("Clipboard Backend: ") + CLIPBOARD_BACKEND);
    _log(QStringLiteral("Mode: DIRECT CONNECTION BETWEEN TWO PCs"));
    _log(QStringLiteral("Enter target IP and port to connect"));
    _log(RULE);
}

// ---- Activity log and event pump ----

void VantrelClipboardApp::_log(const QString& message) {
    // Every entry gets the local time and a trailing newline, e.g. "[14:03:07] Ready\n". Callers
    // on any thread only queue it; the pump shows it later.
    log_queue.put(QStringLiteral("[%1] %2\n").arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), message));
}

void VantrelClipboardApp::_log_callback(const QString& message) {
    _log(message);
}

void VantrelClipboardApp::_progress_callback(const QString& event_name, const TransferEvent& record) {
    // Queued as a name and event pair; it is handled on the window thread by the next pump run.
    progress_queue.put({event_name, record});
}

void VantrelClipboardApp::_update_gui_loop() {
    // Each run empties the whole queue. LOG_LINE_LIMIT goes to the view with every entry.
    while (auto entry = log_queue.try_take()) {
        try {
            panels->log_text->append_entry(*entry, LOG_LINE_LIMIT);
        } catch (const std::exception&) {
            // One entry that cannot be shown must not stop the pump.
        }
    }
    while (auto pair = progress_queue.try_take()) {
        try {
            _handle_progress_event(pair->first, pair->second);
        } catch (const std::exception&) {
            // As above: the next pair and the next run still happen.
        }
        // Runs after every pair, including one whose handling threw.
        _update_transfers_list();
    }
    // root is the timer's context object, so the next run is dropped once root is destroyed, which
    // ends the pump.
    QTimer::singleShot(PUMP_INTERVAL_MS, root, [this] { _update_gui_loop(); });
}

void VantrelClipboardApp::_handle_progress_event(const QString& event_name, const TransferEvent& record) {
    if (event_name == QLatin1String(TRANSFER_STARTED)) {
        // A transfer_type of "send" shows "Sending"; any other value shows "Receiving".
        const QString kind =
            record.transfer_type == QLatin1String("send") ? QStringLiteral("Sending") : QStringLiteral("Receiving");
        status_var->set(kind + QStringLiteral(": ") + record.filename);
    } else if (event_name == QLatin1String(PROGRESS_UPDATED)) {
        const auto found = progress_dialogs.find(record.transfer_id);
        // Progress for a transfer id with no dialog, or whose dialog was cancelled, is dropped.
        if (found == progress_dialogs.end() || found->second->is_cancelled())
            return;
        // The shared_ptr is copied into the closure, so the view stays alive until the posted
        // update runs, even if progress_dialogs is cleared in between.
        std::shared_ptr<TransferProgressView> dialog = found->second;
        window_thread_.post([dialog, percentage = record.percentage, current = record.current_size,
                             total = record.total_size] { dialog->update_progress(percentage, current, total); });
    } else if (event_name == QLatin1String(TRANSFER_COMPLETED)) {
        status_var->set(QStringLiteral("Ready"));
        // success picks between a completion line with size and time and a failure line with
        // error_msg; the status goes back to "Ready" either way.
        if (record.success)
            _log(QStringLiteral("✅ Transfer completed: %1 (%2) in %3s")
                     .arg(record.filename, format_size(record.total_size), fixed_decimal(record.total_time, 1)));
        else
            _log(QStringLiteral("❌ Transfer failed: %1 - %2").arg(record.filename, record.error_msg));
    }
}

void VantrelClipboardApp::_clear_log() {
    panels->log_text->clear_text();
}

void VantrelClipboardApp::_copy_log() {
    try {
        const QString text = panels->log_text->whole_text();
        // An empty string from write_clipboard means success. A missing writer or any error text
        // returns here without a log line.
        if (!seams_.write_clipboard || !seams_.write_clipboard(text).isEmpty())
            return;
        _log(QStringLiteral("Log copied to clipboard"));
    } catch (const std::exception&) {
        // Copy Log fails without a trace.
    }
}

void VantrelClipboardApp::_update_transfers_list() {
    window_thread_.post([this] { _update_transfers_list_threadsafe(); });
}

void VantrelClipboardApp::_update_transfers_list_threadsafe() {
    // Transfers are listed here once the transfer tracker keeps them; until then none are tracked.
    panels->transfers_text->replace_text(QStringLiteral("No active transfers"));
}

// ---- Lifecycle ----

void VantrelClipboardApp::on_closing() {
    try {
        _log(QStringLiteral("[SHUTDOWN] Application shutdown initiated..."));
        // Cancel leaves the app running; the "initiated" line has already been logged.
        if (!seams_.dialogs->ask_ok_cancel(QStringLiteral("Quit"), QStringLiteral("Do you want to quit?")))
            return;
        _log(QStringLiteral("[SHUTDOWN] Shutting down services..."));
        _stop_services();
        // The actual teardown waits SHUTDOWN_DELAY_MS on the event loop, tied to root like the
        // pump.
        QTimer::singleShot(SHUTDOWN_DELAY_MS, root, [this] { _force_shutdown(); });
    } catch (const std::exception& error) {
        _log(QStringLiteral("[SHUTDOWN] Error during shutdown: ") + QString::fromUtf8(error.what()));
        // Any exception during the close skips the delay and tears down at once.
        _force_shutdown();
    }
}

void VantrelClipboardApp::_stop_services() {
    if (clipboard_monitor)
        clipboard_monitor->running = false;
    // A failure of either stop is ignored so the close always goes on.
    try {
        if (receiver)
            receiver->stop();
    } catch (const std::exception&) {
    }
    try {
        if (clipboard_monitor)
            clipboard_monitor->stop();
    } catch (const std::exception&) {
    }
}

void VantrelClipboardApp::_force_shutdown() {
    try {
        // The progress views are released before the window they belong to is hidden and scheduled
        // for deletion.
        progress_dialogs.clear();
        root->hide();
        root->deleteLater();
        // exit(0) only asks the loop to stop; end_process(0) below ends the process whichever way
        // this block finished.
        QCoreApplication::exit(0);
    } catch (...) {
#if defined(Q_OS_WIN)
        PostQuitMessage(0);
#endif
    }
    seams_.end_process(0);
}

// ---- Connection and synchronisation ----

QString VantrelClipboardApp::_get_cache_path() {
    QString error;
    // The error text is discarded: a folder that cannot be created gives an empty path with
    // nothing logged.
    return connection_cache_._get_cache_path(&error);
}

ConnectionCache::CachedTarget VantrelClipboardApp::_load_cached_ip() {
    return connection_cache_._load_cached_ip();
}

void VantrelClipboardApp::_save_cached_ip(const QString& ip, qint64 port) {
    connection_cache_._save_cached_ip(ip, port);
}

void VantrelClipboardApp::_load_cached_target() {
    const ConnectionCache::CachedTarget cached = _load_cached_ip();
    if (cached.ip && !cached.ip->isEmpty())
        target_ip_var->set(*cached.ip);
    if (cached.port && !cached.port->isEmpty())
        target_port_var->set(*cached.port);
}

void VantrelClipboardApp::_start_services() {
    // The listening port comes from the port field, without the range test: a number out of range
    // is used as it is and the receiver reports that it cannot listen.
    int port = TCP_PORT;
    // The parse succeeds for any number text. For example, "70000" or "-5" is passed on as it is,
    // while "abc" resets the field to "6000" and listens on TCP_PORT.
    if (const auto parsed = NetworkUtils::parse_port_text(target_port_var->get()))
        port = as_port(*parsed);
    else
        target_port_var->set(QStringLiteral("6000"));

    const LogSink log = [this](const QString& message) { _log_callback(message); };
    const ProgressSink progress = [this](const QString& name, const TransferEvent& record) {
        _progress_callback(name, record);
    };
    const ClipboardManagerSettings clipboard_settings =
        seams_.clipboard_settings ? *seams_.clipboard_settings : system_clipboard_settings();

    // The receiver's handler threads may outlive the application (in tests, which destroy it), so
    // every sink they call enters the lifetime guard first.
    receiver = std::make_unique<ClipboardReceiver>(
        port,
        [this, guard = lifetime_](const ReceivedRecord& record) {
            // When the guard is already closed, the record is refused with an error text instead
            // of touching the application.
            const GuardedScope scope(*guard);
            return scope.entered() ? _clipboard_received(record) : QStringLiteral("the application is closing");
        },
        [this, guard = lifetime_](const QString& message) {
            const GuardedScope scope(*guard);
            if (scope.entered())
                _log_callback(message);
        },
        [this, guard = lifetime_](const QString& name, const TransferEvent& record) {
            const GuardedScope scope(*guard);
            if (scope.entered())
                _progress_callback(name, record);
        });
    ClipboardMonitorSettings monitor_settings;
    // The factory copies the settings, so every manager the monitor creates uses the same settings
    // as clipboard_manager.
    monitor_settings.make_manager = [clipboard_settings](const LogSink& manager_log) {
        return std::make_unique<ClipboardManager>(manager_log, clipboard_settings);
    };
    monitor_settings.pause = seams_.monitor_pause;
    clipboard_monitor = std::make_unique<ClipboardMonitor>(
        [this](const ClipboardItem& item) { _clipboard_changed(item); }, log, monitor_settings);
    // The sender and clipboard_manager log through the unguarded sinks, unlike the receiver above.
    sender = std::make_unique<ClipboardSender>(log, progress);
    clipboard_manager = std::make_unique<ClipboardManager>(log, clipboard_settings);
    transfer_manager = std::make_unique<FileTransferManager>();

    // The receiver starts first; the monitor starts only after services_pause_ms has passed.
    receiver->start();
    std::this_thread::sleep_for(std::chrono::milliseconds(seams_.services_pause_ms));
    clipboard_monitor->start();
}

std::optional<Target> VantrelClipboardApp::_check_target(const TargetCheckTexts& texts) {
    // Trimmed copies are checked. The fields themselves keep their text, except for the port when
    // it is empty.
    const QString ip = strip_white_space(target_ip_var->get());
    QString port_text = strip_white_space(target_port_var->get());
    if (ip.isEmpty()) {
        seams_.dialogs->show_warning(texts.empty_title, texts.empty_text);
        return std::nullopt;
    }
    // An empty port means 6000, and the field is rewritten to show it.
    if (port_text.isEmpty()) {
        port_text = QStringLiteral("6000");
        target_port_var->set(port_text);
    }
    // The checks run in a fixed order: empty address, invalid address, then invalid port. Only the
    // first failure shows a dialog.
    if (!NetworkUtils::validate_ip_address(ip)) {
        seams_.dialogs->show_error(texts.address_title, texts.address_text);
        return std::nullopt;
    }
    if (!NetworkUtils::is_valid_port(port_text)) {
        seams_.dialogs->show_error(texts.port_title, texts.port_text);
        return std::nullopt;
    }
    // parse_port_text cannot fail here, because is_valid_port just accepted the same text, so the
    // value is 1 to 65535.
    return Target{ip, as_port(*NetworkUtils::parse_port_text(port_text))};
}

void VantrelClipboardApp::_test_connection() {
    const auto target = _check_target(TargetCheckTexts::connection());
    if (!target)
        return;
    const QString where = QStringLiteral("%1:%2").arg(target->ip).arg(target->port);
    try {
        _log(QStringLiteral("🔧 Testing connection to ") + where);
        status_var->set(QStringLiteral("Testing connection to ") + where);
        connection_status_var->set(QStringLiteral("Testing connection..."));

        // Only a connect: no byte is sent, and the peer's receiver sees a connection that closes
        // without a message.
        QString address_error;
        if (!TcpConnection::is_numeric_address(target->ip, &address_error))
            throw std::runtime_error(address_error.toStdString());
        QElapsedTimer clock;
        clock.start();
        QString error;
        TcpConnection probe = TcpConnection::connect_to(target->ip, target->port, CONNECTION_PROBE_TIMEOUT_MS, &error);
        // Nanoseconds are rounded to the nearest millisecond: 1499999 ns shows as 1 ms, 1500000 ns
        // as 2 ms.
        const qint64 elapsed_ms = std::llround(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        const bool connected = probe.is_open();
        // The probe is closed at once, whether or not it connected.
        probe.close();

        if (connected) {
            _log(QStringLiteral("✅ Connection successful to %1 (%2ms)").arg(where).arg(elapsed_ms));
            status_var->set(QStringLiteral("Connected to ") + where);
            connection_status_var->set(QStringLiteral("Connected to ") + where);
            panels->connection_status_icon->setText(QStringLiteral("🟢"));
            // Only a successful test rewrites the cache; a failed one leaves the previous target
            // there.
            _save_cached_ip(target->ip, target->port);
            // The address and port are copied into the task, because target is local to this call.
            _run_in_background([this, ip = target->ip, port = target->port] { _test_clipboard_sync(ip, port); });
        } else {
            _log(QStringLiteral("❌ Connection failed to ") + where);
            status_var->set(QStringLiteral("Connection failed to ") + where);
            connection_status_var->set(QStringLiteral("Connection failed"));
            panels->connection_status_icon->setText(QStringLiteral("🔴"));
        }
    } catch (const std::exception& failure) {
        const QString error = QString::fromLocal8Bit(failure.what());
        _log(QStringLiteral("❌ Connection error: ") + error);
        status_var->set(QStringLiteral("Connection error: ") + error);
        connection_status_var->set(QStringLiteral("Connection error"));
        panels->connection_status_icon->setText(QStringLiteral("🔴"));
    }
}

void VantrelClipboardApp::_test_clipboard_sync(const QString& ip, int port) {
    try {
        const QString message = QStringLiteral("Clipboard sync test from %1 at %2")
                                    .arg(DEVICE_ID, QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
        // A false result and a thrown failure are logged differently, so both show up in the log.
        if (sender->send_text(ip, port, message))
            _log(QStringLiteral("✅ Clipboard sync test successful"));
        else
            _log(QStringLiteral("⚠️ Clipboard sync test failed"));
    } catch (const std::exception& failure) {
        _log(QStringLiteral("⚠️ Clipboard test error: ") + QString::fromLocal8Bit(failure.what()));
    }
}

void VantrelClipboardApp::_sync_clipboard() {
    // With auto-sync off, the button does nothing and shows nothing.
    if (!auto_sync_var->get())
        return;
    const auto target = _check_target(TargetCheckTexts::sync_clipboard());
    if (!target)
        return;
    try {
        const QString text = clipboard_manager->get_clipboard_text();
        // Text that is_blank accepts is never sent; everything else is sent unchanged.
        if (is_blank(text)) {
            _log(QStringLiteral("📋 Clipboard is empty"));
            return;
        }
        // Sent as it stands, surrounding white space included.
        if (sender->send_text(target->ip, target->port, text)) {
            _log(QStringLiteral("📤 Sent clipboard to %1:%2").arg(target->ip).arg(target->port));
            _update_clipboard_display(text);
        } else {
            _log(QStringLiteral("❌ Failed to send clipboard"));
        }
    } catch (const std::exception& failure) {
        _log(QStringLiteral("❌ Clipboard sync error: ") + QString::fromLocal8Bit(failure.what()));
    }
}

void VantrelClipboardApp::_start_clipboard_sync() {
    auto_sync_var->set(true);
    _log(QStringLiteral("🔄 Auto-sync enabled"));
    status_var->set(QStringLiteral("Auto-sync enabled"));
}

void VantrelClipboardApp::_stop_clipboard_sync() {
    auto_sync_var->set(false);
    _log(QStringLiteral("⏸️ Auto-sync disabled"));
    status_var->set(QStringLiteral("Auto-sync disabled"));
}

void VantrelClipboardApp::_toggle_auto_sync() {
    _log(auto_sync_var->get() ? QStringLiteral("Auto-sync enabled") : QStringLiteral("Auto-sync disabled"));
}

void VantrelClipboardApp::_clipboard_changed(const ClipboardItem& item) {
    // Runs on the monitor's thread under its lock: it decides quickly and never waits. A dropped
    // item leaves no trace.
    if (!auto_sync_var->get() || is_processing.load())
        return;
    const QString ip = strip_white_space(target_ip_var->get());
    const QString port_text = strip_white_space(target_port_var->get());
    // Failures are silent here, with no dialogs. Only parse_port_text is applied to the port,
    // without the 1 to 65535 test that _check_target uses.
    if (ip.isEmpty() || port_text.isEmpty() || !NetworkUtils::validate_ip_address(ip))
        return;
    const auto port = NetworkUtils::parse_port_text(port_text);
    if (!port)
        return;
    {
        // The echo guard: the text the peer sent last is not sent back to it.
        std::lock_guard lock(last_received_mutex);
        // last_received_hash holds the text_digest of the last received text. A change whose hash
        // equals it is dropped as that same text coming back.
        if (last_received_hash == item.hash)
            return;
    }
    // Counted in code points: "😀a" counts 2, while QString::size would count 3.
    _log(QStringLiteral("📋 Clipboard changed (%1 chars)").arg(item.data.toUcs4().size()));
    _update_clipboard_display(item.data);
    // The item is copied into the task, which sends it on a detached thread.
    _run_in_background([this, ip, port = as_port(*port), item] { _send_to_target(ip, port, item); });
}

void VantrelClipboardApp::_send_to_target(const QString& ip, int port, const ClipboardItem& item) {
    try {
        if (sender->send_text(ip, port, item.data))
            _log(QStringLiteral("📤 Sent to %1:%2").arg(ip).arg(port));
        else
            _log(QStringLiteral("❌ Failed to send to %1:%2").arg(ip).arg(port));
    } catch (const std::exception& failure) {
        _log(QStringLiteral("❌ Send error: ") + QString::fromLocal8Bit(failure.what()));
    }
}

QString VantrelClipboardApp::_clipboard_received(const ReceivedRecord& record) {
    // One flag for every handler thread: whichever handling ends first clears it.
    is_processing.store(true);
    struct ClearProcessing {
        std::atomic<bool>& flag;
        // The destructor clears the flag on every way out, including the catch below.
        ~ClearProcessing() { flag.store(false); }
    } clear{is_processing};
    try {
        if (const auto* text = std::get_if<ReceivedText>(&record)) {
            const QString source_ip = text->source_ip.isEmpty() ? QStringLiteral("Unknown") : text->source_ip;
            // Received records carry no port of the peer.
            const QString source_port = QStringLiteral("Unknown");
            const QString digest = text_digest(text->data);
            {
                std::lock_guard lock(last_received_mutex);
                // A repeat of the last received text is reported as handled without writing the
                // clipboard again.
                if (last_received_hash == digest)
                    return QString();
                // The hash is recorded before the clipboard write, so the monitor sees the change
                // it causes as an echo. It stays recorded even if the write fails.
                last_received_hash = digest;
            }
            if (clipboard_manager->set_clipboard_text(text->data)) {
                _update_clipboard_display(text->data);
                _log(QStringLiteral("📥 Received text from %1:%2").arg(source_ip, source_port));
                _show_notification(QStringLiteral("Clipboard updated from ") + source_ip);
            } else {
                _log(QStringLiteral("❌ Failed to set clipboard"));
            }
            // An empty string tells the receiver the record was handled.
            return QString();
        }
        if (const auto* file = std::get_if<ReceivedFile>(&record))
            return _save_received_file(*file);
        return QString();
    } catch (const std::exception& failure) {
        // The exception text becomes the error string returned to the receiver instead of escaping
        // into its handler thread.
        return QString::fromLocal8Bit(failure.what());
    }
}

void VantrelClipboardApp::_show_notification(const QString& message) {
    // With notifications off, the message is not logged at all.
    if (notify_var->get())
        _log(QStringLiteral("📢 ") + message);
}

void VantrelClipboardApp::_update_clipboard_display(const QString& text) {
    // The text is copied into the closure, and the view is updated later on the window thread.
    window_thread_.post([this, text] { _update_clipboard_display_threadsafe(text); });
}

void VantrelClipboardApp::_update_clipboard_display_threadsafe(const QString& text) {
    panels->clipboard_text->replace_text(text);
}

void VantrelClipboardApp::_update_local_ip() {
    local_ip_var->set(QStringLiteral("Enter the IP address of Target"));
}

// ---- Send commands and received items ----

QString VantrelClipboardApp::_save_received_file(const ReceivedFile&) {
    // Received files and folders are stored here once the program keeps them.
    return QString();
}

void VantrelClipboardApp::_send_file_dialog() {}

void VantrelClipboardApp::_send_folder_dialog() {}

void VantrelClipboardApp::_send_video_dialog() {}

void VantrelClipboardApp::_open_received_folder() {}

} // namespace vantrel
