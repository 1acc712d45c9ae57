#include "VantrelClipboardApp.h"

#include "clipboard/ClipboardBackend.h"
#include "common/Constants.h"
#include "common/HostIdentity.h"
#include "common/SizeText.h"
#include "ui/Dialogs.h"
#include "ui/MainWindowPanels.h"
#include "ui/RootWindow.h"
#include "ui/ScrolledTextView.h"
#include "ui/TransferProgressView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QTime>
#include <QTimer>

#include <exception>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace vantrel {

namespace {
const QString RULE = QString(60, QLatin1Char('='));
const QString READY_TEXT = QStringLiteral("Ready | Enter target IP and port");
} // namespace

VantrelClipboardApp::VantrelClipboardApp(RootWindow* root_window, AppSeams seams)
    : root(root_window), seams_(std::move(seams)), window_thread_(root_window) {
    // 1. Window.
    root->setWindowTitle(QString::fromUtf8(APP_TITLE));
    root->resize(WINDOW_WIDTH, WINDOW_HEIGHT);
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

VantrelClipboardApp::~VantrelClipboardApp() = default;

void VantrelClipboardApp::_init_components() {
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
    log_queue.put(QStringLiteral("[%1] %2\n").arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), message));
}

void VantrelClipboardApp::_log_callback(const QString& message) {
    _log(message);
}

void VantrelClipboardApp::_progress_callback(const QString& event_name, const TransferEvent& record) {
    progress_queue.put({event_name, record});
}

void VantrelClipboardApp::_update_gui_loop() {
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
        _update_transfers_list();
    }
    QTimer::singleShot(PUMP_INTERVAL_MS, root, [this] { _update_gui_loop(); });
}

void VantrelClipboardApp::_handle_progress_event(const QString& event_name, const TransferEvent& record) {
    if (event_name == QLatin1String(TRANSFER_STARTED)) {
        const QString kind =
            record.transfer_type == QLatin1String("send") ? QStringLiteral("Sending") : QStringLiteral("Receiving");
        status_var->set(kind + QStringLiteral(": ") + record.filename);
    } else if (event_name == QLatin1String(PROGRESS_UPDATED)) {
        const auto found = progress_dialogs.find(record.transfer_id);
        if (found == progress_dialogs.end() || found->second->is_cancelled())
            return;
        std::shared_ptr<TransferProgressView> dialog = found->second;
        window_thread_.post([dialog, percentage = record.percentage, current = record.current_size,
                             total = record.total_size] { dialog->update_progress(percentage, current, total); });
    } else if (event_name == QLatin1String(TRANSFER_COMPLETED)) {
        status_var->set(QStringLiteral("Ready"));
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
        if (!seams_.dialogs->ask_ok_cancel(QStringLiteral("Quit"), QStringLiteral("Do you want to quit?")))
            return;
        _log(QStringLiteral("[SHUTDOWN] Shutting down services..."));
        _stop_services();
        QTimer::singleShot(SHUTDOWN_DELAY_MS, root, [this] { _force_shutdown(); });
    } catch (const std::exception& error) {
        _log(QStringLiteral("[SHUTDOWN] Error during shutdown: ") + QString::fromUtf8(error.what()));
        _force_shutdown();
    }
}

void VantrelClipboardApp::_stop_services() {
    // The receiver and the clipboard monitor are stopped here once they run; a failure of a stop
    // is ignored so the close always goes on.
}

void VantrelClipboardApp::_force_shutdown() {
    try {
        progress_dialogs.clear();
        root->hide();
        root->deleteLater();
        QCoreApplication::exit(0);
    } catch (...) {
#if defined(Q_OS_WIN)
        PostQuitMessage(0);
#endif
    }
    seams_.end_process(0);
}

// ---- Connection and synchronisation ----

void VantrelClipboardApp::_load_cached_target() {
    // The connection cache fills the target fields here.
}

void VantrelClipboardApp::_start_services() {
    // The receiver, the clipboard monitor and the sender start here.
}

void VantrelClipboardApp::_test_connection() {}

void VantrelClipboardApp::_sync_clipboard() {}

void VantrelClipboardApp::_start_clipboard_sync() {}

void VantrelClipboardApp::_stop_clipboard_sync() {}

void VantrelClipboardApp::_toggle_auto_sync() {}

void VantrelClipboardApp::_update_local_ip() {
    local_ip_var->set(QStringLiteral("Enter the IP address of Target"));
}

// ---- Send commands and received items ----

void VantrelClipboardApp::_send_file_dialog() {}

void VantrelClipboardApp::_send_folder_dialog() {}

void VantrelClipboardApp::_send_video_dialog() {}

void VantrelClipboardApp::_open_received_folder() {}

} // namespace vantrel
