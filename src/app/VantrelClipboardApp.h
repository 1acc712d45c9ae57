#pragma once

#include "common/ProcessExit.h"
#include "common/SharedFlag.h"
#include "common/SharedText.h"
#include "common/ThreadSafeQueue.h"
#include "common/TransferEvent.h"
#include "common/WindowThread.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <utility>

class QStyle;

namespace vantrel {

class Dialogs;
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

    // Connection and synchronisation.
    void _start_services();
    void _test_connection();
    void _sync_clipboard();
    void _start_clipboard_sync();
    void _stop_clipboard_sync();
    void _toggle_auto_sync();
    void _update_local_ip();

    // Send commands and received items.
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
    ThreadSafeQueue<QString> log_queue;
    ThreadSafeQueue<std::pair<QString, TransferEvent>> progress_queue;

    std::unique_ptr<SharedText> connection_status_var;
    std::unique_ptr<SharedText> status_var;
    std::unique_ptr<MainWindowPanels> panels;

private:
    void _init_components();
    void _load_cached_target();
    void _log_startup_banner();
    void _handle_progress_event(const QString& event_name, const TransferEvent& record);
    void _stop_services();

    AppSeams seams_;
    WindowThread window_thread_;
};

} // namespace vantrel
