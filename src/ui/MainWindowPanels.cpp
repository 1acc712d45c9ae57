/*
 * Builds the main window's widgets inside a given root: a horizontal weighted splitter holding a
 * left panel of connection, transfer and settings groups and a right panel of three text views,
 * above a sunken status bar. Labels, entries and check boxes are tied to the shared variables in
 * PanelVariables through the bind_ helpers. Buttons call the matching function from PanelCommands.
 * The panels keep no state beyond the widget pointers they expose, and every widget gets an object
 * name. Order matters: main_container must exist before the panels are added, and the status bar
 * joins the root layout last so it sits at the bottom.
 */
#include "MainWindowPanels.h"

#include "CircularProgress.h"
#include "PackedColumn.h"
#include "ScrolledTextView.h"
#include "VariableBinding.h"
#include "WeightedSplitter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace vantrel {

namespace {

// Inner margin of each labelled group on all four sides.
constexpr int FRAME_PADDING = 10;
// Pixels added to the measured text width of a button.
constexpr int BUTTON_TEXT_PADDING = 16;
constexpr int ENTRY_TEXT_PADDING = 10;

// Starts from the application font, so only size and weight change.
QFont default_font(int point_size, bool bold = false) {
    QFont font = QApplication::font();
    font.setPointSize(point_size);
    font.setBold(bold);
    return font;
}

// The TypeWriter hint lets Qt fall back to another monospace family when Courier is missing.
QFont courier_font(int point_size) {
    QFont font(QStringLiteral("Courier"), point_size);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// Widths given in characters are measured with the digit zero, as classic toolkits do; a text
// longer than that still shows whole.
int width_of_chars(const QWidget* widget, int chars) {
    // For chars 15 this measures a string of fifteen zeros in the widget's own font.
    return QFontMetrics(widget->font()).horizontalAdvance(QString(chars, QLatin1Char('0')));
}

QPushButton* make_button(QWidget* parent, const char* name, const QString& text, int width_chars,
                         const std::function<void()>& command) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // The larger of the size hint and the character width wins, so a long caption is not cut. Ten
    // characters with zeros 7 px wide give at least 86 px.
    button->setFixedWidth(
        std::max(button->sizeHint().width(), width_of_chars(button, width_chars) + BUTTON_TEXT_PADDING));
    // The command is copied into the slot; an empty function makes the click do nothing.
    QObject::connect(button, &QPushButton::clicked, button, [command] {
        if (command)
            command();
    });
    return button;
}

QLabel* make_label(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QLineEdit* make_entry(QWidget* parent, const char* name, SharedText* variable, int width_chars) {
    auto* entry = new QLineEdit(parent);
    entry->setObjectName(QLatin1String(name));
    // Entries, unlike buttons, get exactly the character width plus padding, whatever their text.
    entry->setFixedWidth(width_of_chars(entry, width_chars) + ENTRY_TEXT_PADDING);
    bind_entry(entry, variable);
    return entry;
}

// Zero margins and spacing, so only the explicit addSpacing calls separate the items.
QWidget* make_row(QWidget* parent, const char* name) {
    auto* row = new QWidget(parent);
    row->setObjectName(QLatin1String(name));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return row;
}

QHBoxLayout* row_layout(QWidget* row) {
    // Valid only for widgets made by make_row, whose layout is a QHBoxLayout.
    return static_cast<QHBoxLayout*>(row->layout());
}

QGroupBox* make_label_frame(QWidget* parent, const char* name, const QString& caption) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(QLatin1String(name));
    return frame;
}

// Installs a PackedColumn on owner with equal margins on all sides; callers add children with
// per-widget options.
PackedColumn* make_column(QWidget* owner, int margin) {
    auto* column = new PackedColumn(owner);
    column->setContentsMargins(margin, margin, margin, margin);
    return column;
}

} // namespace

MainWindowPanels::MainWindowPanels(QWidget* root, const PanelVariables& variables, const PanelCommands& commands) {
    auto* root_layout = new QVBoxLayout(root);
    root_layout->setContentsMargins(0, 0, 0, 0);
    root_layout->setSpacing(0);

    // 1: the two panes, 5 px from every edge; the left one takes a third of any extra width.
    main_container = new WeightedSplitter(Qt::Horizontal, {1, 2}, root);
    main_container->setObjectName(QStringLiteral("main_container"));
    // The splitter gets its own layout, so the 5 px margin applies to it and not to the status
    // bar.
    auto* container_margin = new QVBoxLayout();
    container_margin->setContentsMargins(5, 5, 5, 5);
    container_margin->addWidget(main_container);
    // Stretch 1 gives the splitter all spare height; the status bar added later keeps its natural
    // height.
    root_layout->addLayout(container_margin, 1);

    // Both builders add to main_container, so it must be created first. Left is built before
    // right, which fixes their order in the splitter.
    build_left_panel(variables, commands);
    build_right_panel(commands);

    build_status_bar(root, variables);
    root_layout->addWidget(status_bar);
}

void MainWindowPanels::build_left_panel(const PanelVariables& variables, const PanelCommands& commands) {
    // 2
    auto* left_panel = new QFrame();
    left_panel->setObjectName(QStringLiteral("left_panel"));
    main_container->addWidget(left_panel);
    auto* left_column = make_column(left_panel, 0);

    // 3-15: Direct Connection; the only panel on the left that grows.
    auto* connection_frame = make_label_frame(left_panel, "connection_frame", QStringLiteral("Direct Connection"));
    auto* connection_column = make_column(connection_frame, FRAME_PADDING);

    auto* local_ip_label = make_label(connection_frame, "local_ip_label", QString());
    local_ip_label->setFont(default_font(10, true));
    bind_label(local_ip_label, variables.local_ip_var);
    connection_column->add_widget(local_ip_label, {.fill_x = false, .pad_below = 10});

    auto* ip_frame = make_row(connection_frame, "ip_frame");
    row_layout(ip_frame)->addWidget(make_label(ip_frame, "target_ip_label", QStringLiteral("Target IP:")));
    row_layout(ip_frame)->addSpacing(5);
    // Kept as a member, unlike most widgets here, so other code can reach the entry.
    target_ip_entry = make_entry(ip_frame, "target_ip_entry", variables.target_ip_var, 15);
    row_layout(ip_frame)->addWidget(target_ip_entry);
    row_layout(ip_frame)->addSpacing(5);
    // The trailing stretch keeps label and entry packed at the left when the row widens.
    row_layout(ip_frame)->addStretch(1);
    connection_column->add_widget(ip_frame, {.pad_below = 5});

    auto* port_frame = make_row(connection_frame, "port_frame");
    row_layout(port_frame)->addWidget(make_label(port_frame, "target_port_label", QStringLiteral("Port:")));
    row_layout(port_frame)->addSpacing(5);
    target_port_entry = make_entry(port_frame, "target_port_entry", variables.target_port_var, 10);
    row_layout(port_frame)->addWidget(target_port_entry);
    row_layout(port_frame)->addSpacing(5);
    row_layout(port_frame)->addWidget(make_label(port_frame, "default_port_label", QStringLiteral("(Default: 6000)")));
    row_layout(port_frame)->addStretch(1);
    connection_column->add_widget(port_frame, {.pad_below = 5});

    auto* btn_frame = make_row(connection_frame, "btn_frame");
    row_layout(btn_frame)->addWidget(
        make_button(btn_frame, "connection_button", QStringLiteral("Connection"), 15, commands.test_connection));
    row_layout(btn_frame)->addSpacing(5);
    row_layout(btn_frame)->addWidget(make_button(btn_frame, "refresh_local_ip_button",
                                                 QStringLiteral("Refresh Local IP"), 15, commands.update_local_ip));
    row_layout(btn_frame)->addStretch(1);
    connection_column->add_widget(btn_frame, {.pad_above = 5});

    auto* connection_status_label = make_label(connection_frame, "connection_status_label", QString());
    connection_status_label->setFont(default_font(9));
    bind_label(connection_status_label, variables.connection_status_var);
    connection_column->add_widget(connection_status_label, {.fill_x = false, .pad_above = 10});

    left_column->add_widget(connection_frame, {.grow = true, .pad_below = 10});

    // 16-26: Transfer Controls, three rows of two buttons.
    auto* transfer_frame = make_label_frame(left_panel, "transfer_frame", QStringLiteral("Transfer Controls"));
    auto* transfer_column = make_column(transfer_frame, FRAME_PADDING);
    auto* btn_grid = new QWidget(transfer_frame);
    btn_grid->setObjectName(QStringLiteral("btn_grid"));
    auto* grid_column = make_column(btn_grid, 0);
    // Each spec copies its command, and make_button copies it again into the click slot.
    struct ButtonSpec {
        const char* name;
        QString text;
        std::function<void()> command;
    };
    const struct {
        const char* row;
        ButtonSpec first;
        ButtonSpec second;
    } rows[] = {
        {"row1",
         {"send_file_button", QStringLiteral("📄 Send File..."), commands.send_file_dialog},
         {"send_folder_button", QStringLiteral("📁 Send Folder..."), commands.send_folder_dialog}},
        {"row2",
         {"send_video_button", QStringLiteral("🎬 Send Video..."), commands.send_video_dialog},
         {"sync_clipboard_button", QStringLiteral("📋 Sync Clipboard"), commands.sync_clipboard}},
        {"row3",
         {"start_sync_button", QStringLiteral("🔄 Start Sync"), commands.start_clipboard_sync},
         {"stop_sync_button", QStringLiteral("⏸️ Stop Sync"), commands.stop_clipboard_sync}},
    };
    // Each row holds two 18-character buttons 5 px apart, pushed left by a stretch, with 2 px
    // above and below.
    for (const auto& spec : rows) {
        QWidget* row = make_row(btn_grid, spec.row);
        row_layout(row)->addWidget(make_button(row, spec.first.name, spec.first.text, 18, spec.first.command));
        row_layout(row)->addSpacing(5);
        row_layout(row)->addWidget(make_button(row, spec.second.name, spec.second.text, 18, spec.second.command));
        row_layout(row)->addStretch(1);
        grid_column->add_widget(row, {.pad_above = 2, .pad_below = 2});
    }
    transfer_column->add_widget(btn_grid, {});
    left_column->add_widget(transfer_frame, {.pad_below = 10});

    // 27-29: Settings.
    auto* settings_frame = make_label_frame(left_panel, "settings_frame", QStringLiteral("Settings"));
    auto* settings_column = make_column(settings_frame, FRAME_PADDING);
    auto* auto_sync_box = new QCheckBox(QStringLiteral("Auto-sync clipboard text"), settings_frame);
    auto_sync_box->setObjectName(QStringLiteral("auto_sync_check"));
    // The auto-sync box is bound together with toggle_auto_sync; the notifications box below is
    // bound to its variable alone.
    bind_check_box(auto_sync_box, variables.auto_sync_var, commands.toggle_auto_sync);
    settings_column->add_widget(auto_sync_box, {.fill_x = false, .pad_above = 2, .pad_below = 2});
    auto* notify_box = new QCheckBox(QStringLiteral("Show notifications"), settings_frame);
    notify_box->setObjectName(QStringLiteral("notify_check"));
    bind_check_box(notify_box, variables.notify_var);
    settings_column->add_widget(notify_box, {.fill_x = false, .pad_above = 2, .pad_below = 2});
    left_column->add_widget(settings_frame, {});
}

void MainWindowPanels::build_right_panel(const PanelCommands& commands) {
    // 30: the three views share any extra height equally.
    auto* right_panel = new QFrame();
    right_panel->setObjectName(QStringLiteral("right_panel"));
    main_container->addWidget(right_panel);
    // Columns are given zero margins here because the groups inside supply their own padding.
    auto* right_column = make_column(right_panel, 0);

    // 31-32
    auto* clipboard_frame = make_label_frame(right_panel, "clipboard_frame", QStringLiteral("Current Clipboard"));
    auto* clipboard_layout = new QVBoxLayout(clipboard_frame);
    clipboard_layout->setContentsMargins(FRAME_PADDING, FRAME_PADDING, FRAME_PADDING, FRAME_PADDING);
    clipboard_text = new ScrolledTextView(8, default_font(10), clipboard_frame);
    clipboard_text->setObjectName(QStringLiteral("clipboard_text"));
    clipboard_layout->addWidget(clipboard_text);
    right_column->add_widget(clipboard_frame, {.grow = true, .pad_below = 10});

    // 33-34
    auto* transfers_frame = make_label_frame(right_panel, "transfers_frame", QStringLiteral("Active Transfers"));
    auto* transfers_layout = new QVBoxLayout(transfers_frame);
    transfers_layout->setContentsMargins(FRAME_PADDING, FRAME_PADDING, FRAME_PADDING, FRAME_PADDING);
    transfers_text = new ScrolledTextView(4, courier_font(9), transfers_frame);
    transfers_text->setObjectName(QStringLiteral("transfers_text"));
    transfers_layout->addWidget(transfers_text);
    right_column->add_widget(transfers_frame, {.grow = true, .pad_below = 10});

    // 35-40
    auto* log_frame = make_label_frame(right_panel, "log_frame", QStringLiteral("Activity Log"));
    auto* log_layout = new QVBoxLayout(log_frame);
    log_layout->setContentsMargins(FRAME_PADDING, FRAME_PADDING, FRAME_PADDING, FRAME_PADDING);
    log_layout->setSpacing(0);
    log_text = new ScrolledTextView(12, courier_font(9), log_frame);
    log_text->setObjectName(QStringLiteral("log_text"));
    // Stretch 1 gives the log view all spare height in its group, so the button row keeps its
    // natural height.
    log_layout->addWidget(log_text, 1);
    log_layout->addSpacing(5);
    auto* log_controls = make_row(log_frame, "log_controls");
    row_layout(log_controls)
        ->addWidget(make_button(log_controls, "clear_log_button", QStringLiteral("Clear Log"), 10, commands.clear_log));
    row_layout(log_controls)->addSpacing(5);
    row_layout(log_controls)
        ->addWidget(make_button(log_controls, "copy_log_button", QStringLiteral("Copy Log"), 10, commands.copy_log));
    row_layout(log_controls)->addSpacing(5);
    // The stretch pushes Open Received to the right edge, while Clear Log and Copy Log stay on the
    // left.
    row_layout(log_controls)->addStretch(1);
    row_layout(log_controls)
        ->addWidget(make_button(log_controls, "open_received_button", QStringLiteral("Open Received"), 12,
                                commands.open_received_folder));
    log_layout->addWidget(log_controls);
    right_column->add_widget(log_frame, {.grow = true});
}

void MainWindowPanels::build_status_bar(QWidget* root, const PanelVariables& variables) {
    // 41-44
    status_bar = new QFrame(root);
    status_bar->setObjectName(QStringLiteral("status_bar"));
    status_bar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* layout = new QHBoxLayout(status_bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    status_label = make_label(status_bar, "status_label", QString());
    status_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    bind_label(status_label, variables.status_var);
    layout->addSpacing(5);
    layout->addWidget(status_label);
    layout->addSpacing(5);

    // A 20 px spinner with a 3 px pen, so centre 10 and radius (20 - 3) / 2 = 8 in integer
    // division.
    status_progress = new CircularProgress(status_bar, 20, 3, QStringLiteral("#2196F3"), QStringLiteral("#f0f0f0"));
    status_progress->setObjectName(QStringLiteral("status_progress"));
    layout->addSpacing(5);
    layout->addWidget(status_progress);
    layout->addSpacing(5);
    // Started at once, so the spinner turns from the moment the window is built until stop is
    // called.
    status_progress->start();

    // The stretch pushes the connection icon to the right end of the bar.
    layout->addStretch(1);
    // Its starting text is set only here; other code reaches it through the connection_status_icon
    // member.
    connection_status_icon = make_label(status_bar, "connection_status_icon", QStringLiteral("🔴"));
    connection_status_icon->setFont(default_font(10));
    layout->addSpacing(5);
    layout->addWidget(connection_status_icon);
    layout->addSpacing(5);
}

} // namespace vantrel
