#pragma once

#include "common/SharedFlag.h"
#include "common/SharedText.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace vantrel {

class CircularProgress;
class ScrolledTextView;
class WeightedSplitter;

// The window variables the panels show and edit.
struct PanelVariables {
    SharedFlag* auto_sync_var = nullptr;
    SharedFlag* notify_var = nullptr;
    SharedText* target_ip_var = nullptr;
    SharedText* target_port_var = nullptr;
    SharedText* local_ip_var = nullptr;
    SharedText* connection_status_var = nullptr;
    SharedText* status_var = nullptr;
};

// The operations behind the buttons and the auto-sync check box.
struct PanelCommands {
    std::function<void()> test_connection;
    std::function<void()> update_local_ip;
    std::function<void()> send_file_dialog;
    std::function<void()> send_folder_dialog;
    std::function<void()> send_video_dialog;
    std::function<void()> sync_clipboard;
    std::function<void()> start_clipboard_sync;
    std::function<void()> stop_clipboard_sync;
    std::function<void()> toggle_auto_sync;
    std::function<void()> clear_log;
    std::function<void()> copy_log;
    std::function<void()> open_received_folder;
};

// Builds the whole content of the main window: the connection, transfer and settings panels on
// the left, the clipboard, transfers and activity views on the right, and the status bar. Each
// widget's object name is its name in the window's layout description.
class MainWindowPanels final {
public:
    MainWindowPanels(QWidget* root, const PanelVariables& variables, const PanelCommands& commands);

    WeightedSplitter* main_container = nullptr;
    QLineEdit* target_ip_entry = nullptr;
    QLineEdit* target_port_entry = nullptr;
    ScrolledTextView* clipboard_text = nullptr;
    ScrolledTextView* transfers_text = nullptr;
    ScrolledTextView* log_text = nullptr;
    QFrame* status_bar = nullptr;
    QLabel* status_label = nullptr;
    CircularProgress* status_progress = nullptr;
    QLabel* connection_status_icon = nullptr;

private:
    void build_left_panel(const PanelVariables& variables, const PanelCommands& commands);
    void build_right_panel(const PanelCommands& commands);
    void build_status_bar(QWidget* root, const PanelVariables& variables);
};

} // namespace vantrel
