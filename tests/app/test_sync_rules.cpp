/*
 * Drives a whole application through AppHarness against a loopback peer, to check when clipboard
 * text is sent, received, dropped or refused. Each SyncFixture starts the application with its
 * target set to a Peer. The Peer listens on its own port, records what arrives and can send to the
 * application's listening port. Tests act on the clipboard, the application's variables or its
 * private handlers. They then compare the log lines written since start-up, the dialogs shown, the
 * status variables and what the peer received. Many checks wait with QTRY_* or fixed pauses
 * because sending, receiving and the clipboard monitor run apart from the test.
 */
#include "AppHarness.h"
#include "LoopbackReceiver.h"
#include "common/HostIdentity.h"
#include "common/TextDigest.h"
#include "link/ClipboardReceiver.h"
#include "link/ClipboardSender.h"
#include "ui/MainWindowPanels.h"
#include "ui/ScrolledTextView.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QtTest>

#include <memory>

using namespace vantrel;

namespace {

// The other computer: a receiver that records what arrives, and a sender towards the application.
struct Peer : LoopbackReceiver {
    // Keeps only text records, in arrival order, and ignores any other kind the recorder holds.
    QStringList texts() const {
        QStringList texts;
        for (const ReceivedRecord& record : recorder.records())
            if (const auto* text = std::get_if<ReceivedText>(&record))
                texts.append(text->data);
        return texts;
    }
    // Builds a fresh ClipboardSender with default-built arguments on each call and returns the
    // sender's success flag.
    bool send(int app_port, const QString& text) const {
        return ClipboardSender({}, {}).send_text(QStringLiteral("127.0.0.1"), app_port, text);
    }
};

// An application whose target is the peer.
struct SyncFixture {
    // Points the target at the peer, then pumps events so start-up lines are logged before start
    // records how many there are.
    explicit SyncFixture(const QString& clipboard_text = QString()) {
        AppHarness::Options options;
        options.clipboard_text = clipboard_text;
        harness = std::make_unique<AppHarness>(options);
        harness->app->target_ip_var->set(QStringLiteral("127.0.0.1"));
        harness->app->target_port_var->set(QString::number(peer.port));
        harness->pump();
        start = harness->log_lines().size();
    }
    // Lines logged since start-up.
    QStringList new_lines() {
        // Pumping first lets queued log lines land before they are read.
        harness->pump();
        return harness->log_lines().mid(start);
    }
    int app_port() const { return harness->listening_port(); }
    // Several monitor checks: enough for the monitor to have seen whatever the clipboard holds.
    void let_the_monitor_look() const { QTest::qWait(400); }

    // Declared before harness, so the peer is built first and its port is known in the
    // constructor, and it is destroyed after the application.
    Peer peer;
    std::unique_ptr<AppHarness> harness;
    // Index of the first log line not produced during start-up.
    qsizetype start = 0;
};

// Builds the text item the change handler takes, carrying the digest the echo check compares.
// Tests can then feed _clipboard_changed directly, without the monitor.
ClipboardItem item_of(const QString& text) {
    ClipboardItem item;
    item.type = QStringLiteral("text");
    item.data = text;
    item.mime_type = QStringLiteral("text/plain");
    item.hash = text_digest(text);
    return item;
}

} // namespace

class TestSyncRules final : public QObject {
    Q_OBJECT
private slots:
    void local_change_is_sent_and_shown();
    void received_text_lands_on_the_clipboard_and_is_not_sent_back();
    void same_text_received_twice_is_handled_once();
    void padded_text_is_sent_back_once_trimmed();
    void dropped_changes_leave_no_trace_data();
    void dropped_changes_leave_no_trace();
    void port_above_65535_fails_in_the_sender();
    void auto_sync_off_drops_changes_for_good();
    void switches_log_and_set_the_status_data();
    void switches_log_and_set_the_status();
    void notifications_follow_their_switch();
    void target_check_boxes_data();
    void target_check_boxes();
    void sync_clipboard_sends_the_text_as_it_stands_data();
    void sync_clipboard_sends_the_text_as_it_stands();
    void connection_test_success_caches_and_sends_the_test_text();
    void connection_test_failure_data();
    void connection_test_failure();
};

void TestSyncRules::local_change_is_sent_and_shown() {
    SyncFixture fixture;
    // Blanks at both ends are trimmed before sending. The logged 6 counts c, a, f, é, the space
    // and the emoji, although the emoji takes two UTF-16 units.
    fixture.harness->clipboard->set_text(QStringLiteral("  café 📋  "));
    QTRY_COMPARE(fixture.peer.texts(), QStringList{QStringLiteral("café 📋")});
    QTRY_COMPARE(fixture.new_lines(), (QStringList{QStringLiteral("📋 Clipboard changed (6 chars)"),
                                                   QStringLiteral("📤 Sent to 127.0.0.1:%1").arg(fixture.peer.port)}));
    // The panel shows the trimmed text as well.
    QTRY_COMPARE(fixture.harness->app->panels->clipboard_text->toPlainText(), QStringLiteral("café 📋"));
}

void TestSyncRules::received_text_lands_on_the_clipboard_and_is_not_sent_back() {
    SyncFixture fixture;
    QVERIFY(fixture.peer.send(fixture.app_port(), QStringLiteral("from the peer")));
    QTRY_COMPARE(fixture.harness->clipboard->text(), QStringLiteral("from the peer"));
    // The sender's port is logged as Unknown.
    QTRY_COMPARE(fixture.new_lines(), (QStringList{QStringLiteral("📥 Received text from 127.0.0.1:Unknown"),
                                                   QStringLiteral("📢 Clipboard updated from 127.0.0.1")}));
    QTRY_COMPARE(fixture.harness->app->panels->clipboard_text->toPlainText(), QStringLiteral("from the peer"));
    // Gives the monitor time to see the written text; none of it may go back to the peer.
    fixture.let_the_monitor_look();
    QVERIFY(fixture.peer.texts().isEmpty()); // the echo guard held
    // Still only the two receive lines, so the monitor's look logged nothing.
    QCOMPARE(fixture.new_lines().size(), 2);
    // The flag set while a received record is handled is cleared afterwards.
    QVERIFY(!fixture.harness->app->is_processing.load());
}

void TestSyncRules::same_text_received_twice_is_handled_once() {
    SyncFixture fixture;
    QVERIFY(fixture.peer.send(fixture.app_port(), QStringLiteral("twice")));
    QTRY_COMPARE(fixture.harness->clipboard->text(), QStringLiteral("twice"));
    // A local change seen while the record is still being handled is dropped for good; this one
    // comes after.
    QTRY_VERIFY(!fixture.harness->app->is_processing.load());
    fixture.harness->clipboard->set_text(QStringLiteral("local meanwhile"));
    QTRY_COMPARE(fixture.peer.texts(), QStringList{QStringLiteral("local meanwhile")});
    // The same text arrives again after a local change in between. It must not be written, so the
    // clipboard keeps the local text and only one receive line exists.
    QVERIFY(fixture.peer.send(fixture.app_port(), QStringLiteral("twice")));
    fixture.let_the_monitor_look();
    QCOMPARE(fixture.harness->clipboard->text(), QStringLiteral("local meanwhile"));
    QCOMPARE(fixture.new_lines().count(QStringLiteral("📥 Received text from 127.0.0.1:Unknown")), 1);
}

void TestSyncRules::padded_text_is_sent_back_once_trimmed() {
    SyncFixture fixture;
    VantrelClipboardApp& app = *fixture.harness->app;
    // The monitor is stopped so the one report of the trimmed text is made here, after the
    // received record has been handled (a report made while it is handled would be dropped).
    app.clipboard_monitor->stop();
    // A short pause so that a monitor check already under way ends before the record arrives.
    QTest::qWait(100);
    QVERIFY(fixture.peer.send(fixture.app_port(), QStringLiteral("  padded\n")));
    // The receiving side writes the text untrimmed.
    QTRY_COMPARE(fixture.harness->clipboard->text(), QStringLiteral("  padded\n")); // written as received
    QTRY_VERIFY(!app.is_processing.load());
    // Feeds the trimmed text by hand. It differs from what was received and goes to the peer.
    app._clipboard_changed(item_of(QStringLiteral("padded")));
    QTRY_COMPARE(fixture.peer.texts(), QStringList{QStringLiteral("padded")});
    // The pause shows that no second copy follows.
    QTest::qWait(200);
    QCOMPARE(fixture.peer.texts(), QStringList{QStringLiteral("padded")});
}

void TestSyncRules::dropped_changes_leave_no_trace_data() {
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("processing");
    QTest::addColumn<bool>("echo");
    // The columns are the target address and port text ("%1" becomes the peer's port), the
    // is_processing flag to set, and whether the item matches the last received digest.
    QTest::newRow("empty address") << "  "
                                   << "%1" << false << false;
    QTest::newRow("empty port") << "127.0.0.1"
                                << " " << false << false;
    // 256 breaks the address rule before any send is tried.
    QTest::newRow("address rejected") << "127.0.0.256"
                                      << "%1" << false << false;
    // "6k" does not parse as a port number.
    QTest::newRow("port not a number") << "127.0.0.1"
                                       << "6k" << false << false;
    QTest::newRow("a received record is being handled") << "127.0.0.1"
                                                        << "%1" << true << false;
    QTest::newRow("the text the peer sent last") << "127.0.0.1"
                                                 << "%1" << false << true;
}

void TestSyncRules::dropped_changes_leave_no_trace() {
    QFETCH(QString, ip);
    QFETCH(QString, port);
    QFETCH(bool, processing);
    QFETCH(bool, echo);
    SyncFixture fixture;
    VantrelClipboardApp& app = *fixture.harness->app;
    app.target_ip_var->set(ip);
    app.target_port_var->set(port.arg(fixture.peer.port));
    // Set directly, as when a received record is being handled.
    app.is_processing.store(processing);
    if (echo)
        app.last_received_hash = text_digest(QStringLiteral("dropped"));
    app._clipboard_changed(item_of(QStringLiteral("dropped")));
    // Leaves time for any send or log to show up before checking that none did.
    QTest::qWait(200);
    QCOMPARE(fixture.new_lines(), QStringList());
    QVERIFY(fixture.peer.texts().isEmpty());
    QVERIFY(fixture.harness->dialogs.shown.isEmpty());
    // A dropped change does not reach the panel either.
    QCOMPARE(app.panels->clipboard_text->toPlainText(), QString());
}

void TestSyncRules::port_above_65535_fails_in_the_sender() {
    SyncFixture fixture;
    // 70000 parses as a number, so the change handler goes ahead and the failure comes from the
    // sender.
    fixture.harness->app->target_port_var->set(QStringLiteral("70000"));
    fixture.harness->app->_clipboard_changed(item_of(QStringLiteral("big port")));
    // Three lines: the change, the sender's error, and the failure report.
    QTRY_COMPARE(fixture.new_lines().size(), 3);
    const QStringList lines = fixture.new_lines();
    QCOMPARE(lines[0], QStringLiteral("📋 Clipboard changed (8 chars)"));
    // The tail of the sender error comes from the socket layer and is not pinned here.
    QVERIFY2(lines[1].startsWith(QLatin1String("[SENDER] Error sending to 127.0.0.1:70000: ")), qPrintable(lines[1]));
    QCOMPARE(lines[2], QStringLiteral("❌ Failed to send to 127.0.0.1:70000"));
}

void TestSyncRules::auto_sync_off_drops_changes_for_good() {
    SyncFixture fixture;
    VantrelClipboardApp& app = *fixture.harness->app;
    // Changes seen while sync is off are not queued, so turning it back on sends nothing from
    // before.
    app._stop_clipboard_sync();
    fixture.harness->clipboard->set_text(QStringLiteral("while off"));
    fixture.let_the_monitor_look();
    app._sync_clipboard(); // silent while off: no box, no line, nothing sent
    app._start_clipboard_sync();
    fixture.let_the_monitor_look();
    QVERIFY(fixture.peer.texts().isEmpty());
    QVERIFY(fixture.harness->dialogs.shown.isEmpty());
    QCOMPARE(fixture.new_lines(),
             (QStringList{QStringLiteral("⏸️ Auto-sync disabled"), QStringLiteral("🔄 Auto-sync enabled")}));
    // Received texts are written whatever the switch says.
    app._stop_clipboard_sync();
    QVERIFY(fixture.peer.send(fixture.app_port(), QStringLiteral("still received")));
    QTRY_COMPARE(fixture.harness->clipboard->text(), QStringLiteral("still received"));
}

void TestSyncRules::switches_log_and_set_the_status_data() {
    QTest::addColumn<int>("operation"); // 0 start, 1 stop, 2 check box clicked (switch off)
    QTest::addColumn<bool>("switch_after");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("status");
    QTest::newRow("Start Sync") << 0 << true << QStringLiteral("🔄 Auto-sync enabled") << "Auto-sync enabled";
    QTest::newRow("Stop Sync") << 1 << false << QStringLiteral("⏸️ Auto-sync disabled") << "Auto-sync disabled";
    // Clicking the check box only flips the switch. Its line has no emoji, and the status returns
    // to the ready text.
    QTest::newRow("check box") << 2 << false << "Auto-sync disabled"
                               << "Ready | Enter target IP and port";
}

void TestSyncRules::switches_log_and_set_the_status() {
    QFETCH(int, operation);
    QFETCH(bool, switch_after);
    QFETCH(QString, line);
    QFETCH(QString, status);
    SyncFixture fixture;
    VantrelClipboardApp& app = *fixture.harness->app;
    if (operation == 0) {
        // Turned off first, so starting is a real change from off to on.
        app.auto_sync_var->set(false);
        app._start_clipboard_sync();
    } else if (operation == 1) {
        app._stop_clipboard_sync();
    } else {
        // The window is shown so the click reaches a visible box.
        fixture.harness->root->show();
        auto* box = fixture.harness->root->findChild<QCheckBox*>(QStringLiteral("auto_sync_check"));
        // The click lands five pixels from the left edge at mid height, on the indicator.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    }
    QCOMPARE(app.auto_sync_var->get(), switch_after);
    QCOMPARE(fixture.new_lines(), QStringList{line});
    QCOMPARE(app.status_var->get(), status);
}

void TestSyncRules::notifications_follow_their_switch() {
    SyncFixture fixture;
    // With notifications off, a received text logs only its receive line, and the
    // _show_notification call further down logs nothing.
    fixture.harness->app->notify_var->set(false);
    QVERIFY(fixture.peer.send(fixture.app_port(), QStringLiteral("quiet")));
    QTRY_COMPARE(fixture.new_lines(), QStringList{QStringLiteral("📥 Received text from 127.0.0.1:Unknown")});
    fixture.harness->app->_show_notification(QStringLiteral("x"));
    fixture.harness->app->notify_var->set(true);
    // Once notifications are on, the message is logged with a 📢 prefix.
    fixture.harness->app->_show_notification(QStringLiteral("Clipboard updated from 10.0.0.9"));
    QCOMPARE(fixture.new_lines().last(), QStringLiteral("📢 Clipboard updated from 10.0.0.9"));
    // Two lines in all: the receive line and this notification.
    QCOMPARE(fixture.new_lines().size(), 2);
}

void TestSyncRules::target_check_boxes_data() {
    QTest::addColumn<int>("command"); // 0 Connection, 1 Sync Clipboard
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // port_after is the port text after the command runs, which shows whether the command filled
    // it in.
    QTest::addColumn<QString>("port_after");
    QTest::newRow("Connection, empty address") << 0 << " "
                                               << "6000"
                                               << "warning"
                                               << "No IP"
                                               << "Please enter target IP address"
                                               << "6000";
    // An empty port becomes 6000 before the address is judged, so the port is filled even though
    // the address then fails. The Connection message also adds an example address.
    QTest::newRow("Connection, empty port filled before the address is judged")
        << 0 << "host.name"
        << ""
        << "error"
        << "Invalid IP"
        << "Please enter a valid IP address (e.g., 192.168.1.100)"
        << "6000";
    QTest::newRow("Connection, port out of range") << 0 << "127.0.0.1"
                                                   << "65536"
                                                   << "error"
                                                   << "Invalid Port"
                                                   << "Please enter a valid port number (1-65535)"
                                                   << "65536";
    // Sync Clipboard uses the same titles with shorter texts.
    QTest::newRow("Sync Clipboard, empty address") << 1 << ""
                                                   << "1"
                                                   << "warning"
                                                   << "No IP"
                                                   << "Please enter target IP address"
                                                   << "1";
    QTest::newRow("Sync Clipboard, rejected address") << 1 << "1.2.3.4.5"
                                                      << "1"
                                                      << "error"
                                                      << "Invalid IP"
                                                      << "Please enter a valid IP address"
                                                      << "1";
    // "6_0_" ends in an underscore, so it is not a number.
    QTest::newRow("Sync Clipboard, port not a number") << 1 << "127.0.0.1"
                                                       << "6_0_"
                                                       << "error"
                                                       << "Invalid Port"
                                                       << "Please enter a valid port number"
                                                       << "6_0_";
}

void TestSyncRules::target_check_boxes() {
    QFETCH(int, command);
    QFETCH(QString, ip);
    QFETCH(QString, port);
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, port_after);
    // The clipboard holds text so that Sync Clipboard reaches its target checks.
    SyncFixture fixture(QStringLiteral("some text"));
    VantrelClipboardApp& app = *fixture.harness->app;
    app.target_ip_var->set(ip);
    app.target_port_var->set(port);
    if (command == 0)
        app._test_connection();
    else
        app._sync_clipboard();
    // Exactly one box appears: the first failing check stops the command.
    QCOMPARE(fixture.harness->dialogs.shown.size(), 1);
    QCOMPARE(fixture.harness->dialogs.shown[0].kind, kind);
    QCOMPARE(fixture.harness->dialogs.shown[0].title, title);
    QCOMPARE(fixture.harness->dialogs.shown[0].text, text);
    QCOMPARE(app.target_port_var->get(), port_after);
    // The address is kept as typed, blanks included.
    QCOMPARE(app.target_ip_var->get(), ip);
}

void TestSyncRules::sync_clipboard_sends_the_text_as_it_stands_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("sent");
    QTest::newRow("padded text sent untrimmed") << "  spaced out  " << true;
    QTest::newRow("white space only") << " \n\t " << false;
}

void TestSyncRules::sync_clipboard_sends_the_text_as_it_stands() {
    QFETCH(QString, clipboard);
    QFETCH(bool, sent);
    SyncFixture fixture;
    VantrelClipboardApp& app = *fixture.harness->app;
    app.auto_sync_var->set(false); // keeps the monitor's own send out of the way
    fixture.harness->clipboard->set_text(clipboard);
    fixture.let_the_monitor_look();
    app.auto_sync_var->set(true);
    // A port padded with blanks is accepted.
    app.target_port_var->set(QStringLiteral(" %1 ").arg(fixture.peer.port));
    // Sends what the clipboard holds now, without trimming it.
    app._sync_clipboard();
    if (sent) {
        QTRY_COMPARE(fixture.peer.texts(), QStringList{clipboard});
        QCOMPARE(fixture.new_lines(),
                 QStringList{QStringLiteral("📤 Sent clipboard to 127.0.0.1:%1").arg(fixture.peer.port)});
        QTRY_COMPARE(app.panels->clipboard_text->toPlainText(), clipboard);
    } else {
        // Text made only of white space counts as empty, and nothing is sent.
        QCOMPARE(fixture.new_lines(), QStringList{QStringLiteral("📋 Clipboard is empty")});
        QTest::qWait(200);
        QVERIFY(fixture.peer.texts().isEmpty());
    }
}

void TestSyncRules::connection_test_success_caches_and_sends_the_test_text() {
    SyncFixture fixture;
    VantrelClipboardApp& app = *fixture.harness->app;
    const QString where = QStringLiteral("127.0.0.1:%1").arg(fixture.peer.port);
    app.target_port_var->set(QStringLiteral("0%1").arg(fixture.peer.port)); // a leading zero is cached away
    app._test_connection();
    // The follow-up test text runs on a thread of its own, so its line may already follow these.
    const QStringList lines = fixture.new_lines();
    // At least three lines are expected; a fourth may already be the test text's.
    QVERIFY2(lines.size() >= 3, qPrintable(lines.join(QLatin1Char('\n'))));
    QCOMPARE(lines[0], QStringLiteral("🔧 Testing connection to ") + where);
    // The time in milliseconds varies, so only its form is checked.
    static const QRegularExpression success(QStringLiteral("^✅ Connection successful to (.+) \\((\\d+)ms\\)$"));
    const auto match = success.match(lines[1]);
    QVERIFY2(match.hasMatch(), qPrintable(lines[1]));
    QCOMPARE(match.captured(1), where);
    QCOMPARE(lines[2], QStringLiteral("Cached connection: ") + where);
    QCOMPARE(app.status_var->get(), QStringLiteral("Connected to ") + where);
    QCOMPARE(app.connection_status_var->get(), QStringLiteral("Connected to ") + where);
    QCOMPARE(app.panels->connection_status_icon->text(), QStringLiteral("🟢"));
    // The cache holds only address:port, with the port written without its leading zero.
    QFile cache(AppHarness::cache_path());
    QVERIFY(cache.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(cache.readAll()), where);

    // The probe itself delivers nothing; the follow-up test text does.
    QTRY_COMPARE(fixture.peer.texts().size(), 1);
    // The test text carries DEVICE_ID as eight word characters, followed by a time of day.
    static const QRegularExpression test_text(
        QStringLiteral("^Clipboard sync test from (\\w{8}) at \\d\\d:\\d\\d:\\d\\d$"));
    const auto text_match = test_text.match(fixture.peer.texts().first());
    QVERIFY2(text_match.hasMatch(), qPrintable(fixture.peer.texts().first()));
    QCOMPARE(text_match.captured(1), DEVICE_ID);
    QTRY_COMPARE(fixture.new_lines().last(), QStringLiteral("✅ Clipboard sync test successful"));
    QCOMPARE(fixture.peer.recorder.lines().size(), 1); // the listening line: the probe left no trace
}

void TestSyncRules::connection_test_failure_data() {
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("connection_status");
    QTest::newRow("nothing listens") << "127.0.0.1"
                                     << "❌ Connection failed to 127.0.0.1:%1"
                                     << "Connection failed to 127.0.0.1:%1"
                                     << "Connection failed";
    // The system's address lookup rejects text with words after the address, and its message is
    // shown.
    QTest::newRow("the system cannot read the address") << "127.0.0.1 and text"
                                                        << "❌ Connection error: Name or service not known"
                                                        << "Connection error: Name or service not known"
                                                        << "Connection error";
}

void TestSyncRules::connection_test_failure() {
    QFETCH(QString, ip);
    QFETCH(QString, log);
    QFETCH(QString, status);
    QFETCH(QString, connection_status);
    SyncFixture fixture;
    VantrelClipboardApp& app = *fixture.harness->app;
    // Reads the cache before the test, or empty if there is none, so the end can show that a
    // failed test leaves it untouched.
    const QByteArray cache_before = [] {
        QFile cache(AppHarness::cache_path());
        return cache.open(QIODevice::ReadOnly) ? cache.readAll() : QByteArray();
    }();
    // A loopback port with nothing listening, so the connection is refused.
    const int port = free_loopback_port();
    app.target_ip_var->set(ip);
    app.target_port_var->set(QString::number(port));
    // The icon is set to green first, so a red icon afterwards proves the failure changed it.
    app.panels->connection_status_icon->setText(QStringLiteral("🟢"));
    app._test_connection();
    const QStringList lines = fixture.new_lines();
    // Only the start line and the failure line.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[1], log.arg(port));
    QCOMPARE(app.status_var->get(), status.arg(port));
    QCOMPARE(app.connection_status_var->get(), connection_status);
    QCOMPARE(app.panels->connection_status_icon->text(), QStringLiteral("🔴"));
    QFile cache(AppHarness::cache_path());
    QVERIFY(cache.open(QIODevice::ReadOnly));
    QCOMPARE(cache.readAll(), cache_before);
}

// Widgets and check box clicks need a full QApplication, unlike the other two test files.
QTEST_MAIN(TestSyncRules)
#include "test_sync_rules.moc"
