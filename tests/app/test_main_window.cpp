/*
 * Checks the main window's structure and behaviour: the 44 named widgets in creation order with
 * their classes and texts, the title, size, style and default variables, fonts, relative widths,
 * read-only views, two-way binding between entries and variables, wiring of buttons and check
 * boxes, and how extra space is shared among panels on resize. Read-only checks use one window
 * built in initTestCase without a cache file. Tests that resize, type or click build their own
 * AppHarness so the shared window stays untouched. widgets_in_order walks the object tree
 * depth-first, and find looks a widget up by object name.
 */
#include "AppHarness.h"

#include "ui/CircularProgress.h"
#include "ui/MainWindowPanels.h"
#include "ui/ScrolledTextView.h"
#include "ui/WeightedSplitter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QRegularExpression>
#include <QStyle>
#include <QtTest>

using namespace vantrel;

namespace {

// The window's own widgets in creation order (the toolkit's internal children left out). A
// splitter keeps its panes in its own order; its child list is a stacking order that it changes.
QList<QWidget*> widgets_in_order(QObject* parent) {
    // Own widgets have lower-case names of letters, digits and underscores; unnamed widgets and
    // names starting with "qt_" are skipped.
    static const QRegularExpression own_name(QStringLiteral("^(?!qt_)[a-z0-9_]+$"));
    QObjectList children = parent->children();
    if (auto* splitter = qobject_cast<QSplitter*>(parent)) {
        // The child list is rebuilt from widget(i) so panes come in pane order, and the splitter's
        // other children are not walked.
        children.clear();
        for (int i = 0; i < splitter->count(); ++i)
            children.append(splitter->widget(i));
    }
    QList<QWidget*> found;
    for (QObject* child : children) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget != nullptr && own_name.match(widget->objectName()).hasMatch())
            found.append(widget);
        // Recursion covers every child, including ones skipped by name, so own widgets nested
        // inside toolkit or unnamed widgets are still found, each after its parent.
        found += widgets_in_order(child);
    }
    return found;
}

// Gives the visible text for labels, line edits, buttons (check boxes included) and group boxes,
// and an empty string for frames, text views and everything else.
QString text_of(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* entry = qobject_cast<QLineEdit*>(widget))
        return entry->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* frame = qobject_cast<QGroupBox*>(widget))
        return frame->title();
    return QString();
}

// Searches the whole tree under the root by object name; the assertion stops a debug build as soon
// as a name is missing.
template <typename T> T* find(const AppHarness& harness, const char* name) {
    T* widget = harness.root->findChild<T*>(QLatin1String(name));
    Q_ASSERT(widget != nullptr);
    return widget;
}

} // namespace

class TestMainWindow final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void widgets_in_creation_order_data();
    void widgets_in_creation_order();
    void window_title_size_and_style();
    void fonts_of_labels_and_views();
    void widths_given_in_characters();
    void views_ignore_typing();
    void entries_edit_their_variables();
    void controls_are_wired_to_their_operations();
    void extra_width_goes_one_third_left_two_thirds_right();
    void extra_height_is_shared_equally_on_the_right_and_by_one_panel_on_the_left();

private:
    // Window shared by the read-only tests, built in initTestCase and destroyed in
    // cleanupTestCase.
    std::unique_ptr<AppHarness> harness_;
};

// Without a cache file the target fields keep their defaults. The clipboard is held in memory and
// empty, so nothing is ever sent to that default target.
static AppHarness::Options without_cache() {
    AppHarness::Options options;
    options.write_cache = false;
    return options;
}

void TestMainWindow::initTestCase() {
    harness_ = std::make_unique<AppHarness>(without_cache());
    harness_->root->show();
    // Waiting until the window is exposed lets layout run, so widths and geometry read by later
    // tests are settled.
    QVERIFY(QTest::qWaitForWindowExposed(harness_->root));
}

void TestMainWindow::cleanupTestCase() {
    harness_.reset();
}

void TestMainWindow::widgets_in_creation_order_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    const struct {
        const char* name;
        const char* kind;
        QString text;
    } rows[] = {
        {"main_container", "vantrel::WeightedSplitter", ""},
        {"left_panel", "QFrame", ""},
        {"connection_frame", "QGroupBox", "Direct Connection"},
        {"local_ip_label", "QLabel", "Enter the IP address of Target"},
        {"ip_frame", "QWidget", ""},
        {"target_ip_label", "QLabel", "Target IP:"},
        {"target_ip_entry", "QLineEdit", "192.168.1.100"},
        {"port_frame", "QWidget", ""},
        {"target_port_label", "QLabel", "Port:"},
        {"target_port_entry", "QLineEdit", "6000"},
        {"default_port_label", "QLabel", "(Default: 6000)"},
        {"btn_frame", "QWidget", ""},
        {"connection_button", "QPushButton", "Connection"},
        {"refresh_local_ip_button", "QPushButton", "Refresh Local IP"},
        {"connection_status_label", "QLabel", "Not connected"},
        {"transfer_frame", "QGroupBox", "Transfer Controls"},
        {"btn_grid", "QWidget", ""},
        {"row1", "QWidget", ""},
        {"send_file_button", "QPushButton", QStringLiteral("📄 Send File...")},
        {"send_folder_button", "QPushButton", QStringLiteral("📁 Send Folder...")},
        {"row2", "QWidget", ""},
        {"send_video_button", "QPushButton", QStringLiteral("🎬 Send Video...")},
        {"sync_clipboard_button", "QPushButton", QStringLiteral("📋 Sync Clipboard")},
        {"row3", "QWidget", ""},
        {"start_sync_button", "QPushButton", QStringLiteral("🔄 Start Sync")},
        {"stop_sync_button", "QPushButton", QStringLiteral("\u23F8\uFE0F Stop Sync")},
        {"settings_frame", "QGroupBox", "Settings"},
        {"auto_sync_check", "QCheckBox", "Auto-sync clipboard text"},
        {"notify_check", "QCheckBox", "Show notifications"},
        {"right_panel", "QFrame", ""},
        {"clipboard_frame", "QGroupBox", "Current Clipboard"},
        {"clipboard_text", "vantrel::ScrolledTextView", ""},
        {"transfers_frame", "QGroupBox", "Active Transfers"},
        {"transfers_text", "vantrel::ScrolledTextView", ""},
        {"log_frame", "QGroupBox", "Activity Log"},
        {"log_text", "vantrel::ScrolledTextView", ""},
        {"log_controls", "QWidget", ""},
        {"clear_log_button", "QPushButton", "Clear Log"},
        {"copy_log_button", "QPushButton", "Copy Log"},
        {"open_received_button", "QPushButton", "Open Received"},
        {"status_bar", "QFrame", ""},
        {"status_label", "QLabel", "Ready | Enter target IP and port"},
        {"status_progress", "vantrel::CircularProgress", ""},
        {"connection_status_icon", "QLabel", QStringLiteral("🔴")},
    };
    // Row names carry the 1-based position, while index stays 0-based for the list lookup.
    int index = 0;
    for (const auto& row : rows) {
        QTest::addRow("%d %s", index + 1, row.name) << index << row.name << row.kind << row.text;
        ++index;
    }
}

void TestMainWindow::widgets_in_creation_order() {
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    const QList<QWidget*> widgets = widgets_in_order(harness_->root);
    // Every row checks the total, so adding or removing a widget fails all rows instead of
    // silently shifting the comparisons.
    QCOMPARE(widgets.size(), 44);
    QWidget* widget = widgets[index];
    QCOMPARE(widget->objectName(), name);
    // className includes the namespace for the app's own classes, which is why the table lists
    // "vantrel::..." names.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
    QCOMPARE(text_of(widget), text);
}

void TestMainWindow::window_title_size_and_style() {
    // A fresh window that has never been shown reports the size set at construction.
    AppHarness fresh(without_cache());
    QCOMPARE(fresh.root->windowTitle(), QStringLiteral("Vantrel Clipboard Pro - v1.0"));
    QCOMPARE(fresh.root->size(), QSize(1000, 850));
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    QCOMPARE(fresh.app->connection_status_var->get(), QStringLiteral("Not connected"));
    QCOMPARE(fresh.app->target_ip_var->get(), QStringLiteral("192.168.1.100"));
    QCOMPARE(fresh.app->target_port_var->get(), QStringLiteral("6000"));
    QVERIFY(fresh.app->auto_sync_var->get());
    QVERIFY(fresh.app->notify_var->get());
    QVERIFY(fresh.app->panels->status_progress->is_running()); // the status-bar spinner runs for the window's life
    // The spinner's canvas is 20 pixels and its ring is 3 pixels thick.
    QCOMPARE(fresh.app->panels->status_progress->canvas_size(), 20);
    QCOMPARE(fresh.app->panels->status_progress->thickness(), 3);
}

void TestMainWindow::fonts_of_labels_and_views() {
    const QFont local_ip = find<QLabel>(*harness_, "local_ip_label")->font();
    QCOMPARE(local_ip.pointSize(), 10);
    QVERIFY(local_ip.bold());
    QCOMPARE(local_ip.family(), QApplication::font().family());
    QCOMPARE(find<QLabel>(*harness_, "connection_status_label")->font().pointSize(), 9);
    QCOMPARE(harness_->app->panels->connection_status_icon->font().pointSize(), 10);
    QCOMPARE(harness_->app->panels->clipboard_text->font().pointSize(), 10);
    for (ScrolledTextView* view : {harness_->app->panels->transfers_text, harness_->app->panels->log_text}) {
        QCOMPARE(view->font().pointSize(), 9);
        // QFontInfo reports the font actually resolved, so this checks that a fixed-pitch face was
        // really obtained.
        QVERIFY(QFontInfo(view->font()).fixedPitch());
        QVERIFY(view->isReadOnly());
    }
    QCOMPARE(harness_->app->panels->clipboard_text->wordWrapMode(), QTextOption::WordWrap);
}

void TestMainWindow::widths_given_in_characters() {
    // Widths are set in characters: the address entry is wider than the port entry, the six
    // transfer buttons share one width wider than the Connection button, and Open Received is
    // wider than Clear Log.
    QVERIFY(harness_->app->panels->target_ip_entry->width() > harness_->app->panels->target_port_entry->width());
    const int send_file = find<QPushButton>(*harness_, "send_file_button")->width();
    for (const char* name :
         {"send_folder_button", "send_video_button", "sync_clipboard_button", "start_sync_button", "stop_sync_button"})
        QCOMPARE(find<QPushButton>(*harness_, name)->width(), send_file);
    QVERIFY(send_file > find<QPushButton>(*harness_, "connection_button")->width());
    QVERIFY(find<QPushButton>(*harness_, "open_received_button")->width() >
            find<QPushButton>(*harness_, "clear_log_button")->width());
    // Open Received sits at the right edge of the log controls.
    auto* open = find<QPushButton>(*harness_, "open_received_button");
    QCOMPARE(open->geometry().right(), open->parentWidget()->width() - 1);
}

void TestMainWindow::views_ignore_typing() {
    for (ScrolledTextView* view : {harness_->app->panels->clipboard_text, harness_->app->panels->transfers_text,
                                   harness_->app->panels->log_text}) {
        const QString before = view->toPlainText();
        // Focus goes to the view first so the keys reach it; neither typing nor Delete may change
        // its text.
        view->setFocus();
        QTest::keyClicks(view, QStringLiteral("typed"));
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(view->toPlainText(), before);
    }
}

void TestMainWindow::entries_edit_their_variables() {
    AppHarness fresh;
    fresh.root->show();
    QLineEdit* entry = fresh.app->panels->target_port_entry;
    // selectAll followed by typing replaces "6000"; the variable follows the edit, and setting the
    // IP variable updates its entry in turn.
    entry->selectAll();
    QTest::keyClicks(entry, QStringLiteral("7000"));
    QCOMPARE(fresh.app->target_port_var->get(), QStringLiteral("7000"));
    fresh.app->target_ip_var->set(QStringLiteral("127.0.0.1"));
    QCOMPARE(fresh.app->panels->target_ip_entry->text(), QStringLiteral("127.0.0.1"));
}

void TestMainWindow::controls_are_wired_to_their_operations() {
    AppHarness fresh;
    fresh.root->show();
    fresh.pump();
    QVERIFY(!fresh.log_lines().isEmpty());
    QTest::mouseClick(find<QPushButton>(fresh, "copy_log_button"), Qt::LeftButton);
    QCOMPARE(fresh.clipboard_writes.size(), 1);
    QTest::mouseClick(find<QPushButton>(fresh, "clear_log_button"), Qt::LeftButton);
    QCOMPARE(fresh.app->panels->log_text->toPlainText(), QString());
    auto* auto_sync = find<QCheckBox>(fresh, "auto_sync_check");
    // The click lands 5 px from the left edge at half height, on the indicator side of the box,
    // and must clear the variable.
    QTest::mouseClick(auto_sync, Qt::LeftButton, {}, QPoint(5, auto_sync->height() / 2));
    QVERIFY(!fresh.app->auto_sync_var->get());
    auto* notify = find<QCheckBox>(fresh, "notify_check");
    QTest::mouseClick(notify, Qt::LeftButton, {}, QPoint(5, notify->height() / 2));
    QVERIFY(!fresh.app->notify_var->get());
}

void TestMainWindow::extra_width_goes_one_third_left_two_thirds_right() {
    AppHarness fresh;
    fresh.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(fresh.root));
    auto* left = find<QWidget>(fresh, "left_panel");
    auto* right = find<QWidget>(fresh, "right_panel");
    const int left_before = left->width();
    const int right_before = right->width();
    // Adding 300 px of width must give about 100 to the left panel and 200 to the right, within 1
    // px of rounding; QTRY waits for the layout to apply the resize.
    fresh.root->resize(fresh.root->width() + 300, fresh.root->height());
    QTRY_VERIFY(qAbs(left->width() - (left_before + 100)) <= 1);
    QVERIFY(qAbs(right->width() - (right_before + 200)) <= 1);
}

void TestMainWindow::extra_height_is_shared_equally_on_the_right_and_by_one_panel_on_the_left() {
    AppHarness fresh;
    fresh.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(fresh.root));
    const char* right_frames[] = {"clipboard_frame", "transfers_frame", "log_frame"};
    const char* left_frames[] = {"connection_frame", "transfer_frame", "settings_frame"};
    // Right frames are stored at 0–2 and left frames at 3–5, so before[3] is connection_frame.
    QList<int> before;
    for (const char* name : right_frames)
        before.append(find<QWidget>(fresh, name)->height());
    for (const char* name : left_frames)
        before.append(find<QWidget>(fresh, name)->height());
    // Adding 300 px of height: each right frame grows by about 100, connection_frame takes all 300
    // on the left, and the other two left frames keep their heights.
    fresh.root->resize(fresh.root->width(), fresh.root->height() + 300);
    QTRY_VERIFY(find<QWidget>(fresh, "connection_frame")->height() == before[3] + 300);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(qAbs(find<QWidget>(fresh, right_frames[i])->height() - (before[i] + 100)) <= 1, right_frames[i]);
    QCOMPARE(find<QWidget>(fresh, "transfer_frame")->height(), before[4]);
    QCOMPARE(find<QWidget>(fresh, "settings_frame")->height(), before[5]);
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
