#pragma once

#include "ConnectionCache.h"
#include "clipboard/ClipboardItem.h"
#include "clipboard/ClipboardManagerSettings.h"
#include "clipboard/ClipboardMonitor.h"
#include "common/LifetimeGuard.h"
#include "common/ProcessExit.h"
#include "common/SharedFlag.h"
#include "common/SharedText.h"
#include "common/ThreadSafeQueue.h"
#include "common/TransferEvent.h"
#include "common/WindowThread.h"
#include "link/ReceivedRecord.h"

#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

class QStyle;

namespace vantrel {

class ClipboardManager;
class ClipboardReceiver;
class ClipboardSender;
class Dialogs;
class FileTransferManager;
class MainWindowPanels;
class RootWindow;
class TransferProgressView;

// What the application reaches outside itself; tests replace each part.
struct AppSeams {
    Dialogs* dialogs = nullptr;
    // Ends the process with a status (the real one never returns).
    ProcessEnder end_process;
    // Writes text to the system clipboard directly; returns an error text, empty on success.
    std::function<QString(const QString& text)> write_clipboard;
    // The clipboard both managers use (the system's unless a test gives another).
    std::optional<ClipboardManagerSettings> clipboard_settings;
    // How the clipboard monitor pauses between checks (a real pause unless a test gives another).
    std::function<void(double seconds)> monitor_pause;
    // The pause between starting the receiver and the monitor.
    int services_pause_ms = 1000;
};

// The titles and texts of the message boxes of one command's target check.
struct TargetCheckTexts {
    QString empty_title;
    QString empty_text;
    QString address_title;
    QString address_text;
    QString port_title;
    QString port_text;

    static TargetCheckTexts connection();
    static TargetCheckTexts sync_clipboard();
};

// A target that passed the check: the address text as typed (trimmed) and the port number.
struct Target {
    QString ip;
    int port = 0;
};

// The application object: owns the window's state, the services and the event pump, and keeps
// every operation behind the window's controls.
class VantrelClipboardApp final {
public:
    static constexpr int PUMP_INTERVAL_MS = 100;
    static constexpr int LOG_LINE_LIMIT = 500;
    static constexpr int SHUTDOWN_DELAY_MS = 100;

    VantrelClipboardApp(RootWindow* root, AppSeams seams);
    ~VantrelClipboardApp();
    VantrelClipboardApp(const VantrelClipboardApp&) = delete;
    VantrelClipboardApp& operator=(const VantrelClipboardApp&) = delete;

    // Activity log and event pump.
    void _log(const QString& message);
    void _log_callback(const QString& message);
    void _progress_callback(const QString& event_name, const TransferEvent& record);
    void _update_gui_loop();
    void _clear_log();
    void _copy_log();
    void _update_transfers_list();
    void _update_transfers_list_threadsafe();

    // Lifecycle.
    void on_closing();
    void _force_shutdown();
    // Clears the receiver's and the monitor's running flags and stops both; failures are ignored.
    void _stop_services();

    // Connection and synchronisation.
    void _start_services();
    void _test_connection();
    void _test_clipboard_sync(const QString& ip, int port);
    void _sync_clipboard();
    void _start_clipboard_sync();
    void _stop_clipboard_sync();
    void _toggle_auto_sync();
    void _clipboard_changed(const ClipboardItem& item);
    void _send_to_target(const QString& ip, int port, const ClipboardItem& item);
    // The receiver's data sink; returns the failure's text, empty when the record was handled.
    QString _clipboard_received(const ReceivedRecord& record);
    void _show_notification(const QString& message);
    void _update_clipboard_display(const QString& text);
    void _update_clipboard_display_threadsafe(const QString& text);
    void _update_local_ip();
    // Checks the two target fields with the command's texts; shows the box and gives nothing
    // when they do not name a target.
    std::optional<Target> _check_target(const TargetCheckTexts& texts);

    // Connection cache.
    QString _get_cache_path();
    ConnectionCache::CachedTarget _load_cached_ip();
    void _save_cached_ip(const QString& ip, qint64 port);

    // Send commands and received items.
    QString _save_received_file(const ReceivedFile& record);
    void _send_file_dialog();
    void _send_folder_dialog();
    void _send_video_dialog();
    void _open_received_folder();

    RootWindow* root = nullptr;
    QStyle* style = nullptr;
    std::unique_ptr<SharedFlag> auto_sync_var;
    std::unique_ptr<SharedFlag> notify_var;
    std::unique_ptr<SharedText> target_ip_var;
    std::unique_ptr<SharedText> target_port_var;
    std::unique_ptr<SharedText> local_ip_var;
    // Open progress dialogs by transfer identifier; window thread only.
    std::map<QString, std::shared_ptr<TransferProgressView>> progress_dialogs;
    // Digest of the last text accepted from the peer; guarded by last_received_mutex.
    std::optional<QString> last_received_hash;
    std::mutex last_received_mutex;
    // Set while a received record is handled; local changes seen meanwhile are dropped.
    std::atomic<bool> is_processing{false};
    ThreadSafeQueue<QString> log_queue;
    ThreadSafeQueue<std::pair<QString, TransferEvent>> progress_queue;

    std::unique_ptr<SharedText> connection_status_var;
    std::unique_ptr<SharedText> status_var;
    std::unique_ptr<MainWindowPanels> panels;

    std::unique_ptr<ClipboardReceiver> receiver;
    std::unique_ptr<ClipboardMonitor> clipboard_monitor;
    std::unique_ptr<ClipboardSender> sender;
    std::unique_ptr<ClipboardManager> clipboard_manager;
    std::unique_ptr<FileTransferManager> transfer_manager;

private:
    void _init_components();
    void _load_cached_target();
    void _log_startup_banner();
    void _handle_progress_event(const QString& event_name, const TransferEvent& record);
    // Runs `task` on a new background thread that may use the application while it exists.
    void _run_in_background(std::function<void()> task);

    AppSeams seams_;
    WindowThread window_thread_;
    ConnectionCache connection_cache_;
    // Background threads enter this before they touch the application.
    std::shared_ptr<LifetimeGuard> lifetime_ = std::make_shared<LifetimeGuard>();
};

} // namespace vantrel
