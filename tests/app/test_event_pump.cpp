/*
 * Tests the app's event pump. Work posted through _log_callback, _log and _progress_callback is
 * queued, and a run, either from the timer or forced with harness.pump(), drains it into the
 * Activity Log, the status variable, the Transfers panel and the registered progress views. Lines
 * logged during a run appear only at the next run, which is why several tests pump twice.
 * FakeProgressView records every update it receives and reports a settable cancelled flag. The
 * helpers build TransferEvent records for start and progress events and the log lines expected
 * once start-up has finished.
 */
#include "AppHarness.h"

#include "clipboard/ClipboardBackend.h"
#include "common/HostIdentity.h"
#include "ui/MainWindowPanels.h"
#include "ui/ScrolledTextView.h"
#include "ui/TransferProgressView.h"

#include <QRegularExpression>
#include <QtTest>

#include <thread>
#include <tuple>
#include <vector>

using namespace vantrel;

namespace {

// Stands in for a dialog in progress_dialogs; tests read its updates list, in arrival order, to
// see exactly which values reached it.
class FakeProgressView final : public TransferProgressView {
public:
    // When true the pump must skip this view, as the closed-dialog test checks.
    bool is_cancelled() const override { return cancelled; }
    void update_progress(double percentage, qint64 current_size, qint64 total_size) override {
        updates.append({percentage, current_size, total_size});
    }
    bool cancelled = false;
    QList<std::tuple<double, qint64, qint64>> updates;
};

// Start events share a fixed id and a 100-byte total; only filename and transfer_type vary, and
// they decide the status text.
TransferEvent started(const QString& filename, const QString& transfer_type) {
    TransferEvent record;
    record.transfer_id = QStringLiteral("send_127.0.0.1_1");
    record.filename = filename;
    record.total_size = 100;
    record.transfer_type = transfer_type;
    return record;
}

// Progress events always have type "send"; the id picks which registered view, if any, receives
// them.
TransferEvent progress(const QString& id, double percentage, qint64 current, qint64 total) {
    TransferEvent record;
    record.transfer_id = id;
    record.percentage = percentage;
    record.current_size = current;
    record.total_size = total;
    record.transfer_type = QStringLiteral("send");
    return record;
}

// Built on use: the device identifier is a process-wide value that other start-up code must not read.
QStringList startup_banner() {
    return {
        QString(60, QLatin1Char('=')),
        QStringLiteral("Vantrel Clipboard Pro - v1.0"),
        QStringLiteral("Device ID: ") + DEVICE_ID,
        QStringLiteral("Platform: ") + HOST_OS,
        QStringLiteral("Clipboard Backend: ") + CLIPBOARD_BACKEND,
        QStringLiteral("Mode: DIRECT CONNECTION BETWEEN TWO PCs"),
        QStringLiteral("Enter target IP and port to connect"),
        QString(60, QLatin1Char('=')),
    };
}

// Everything the Activity Log shows once start-up is over: the services' lines, then the banner.
QStringList startup_lines(const AppHarness& harness) {
    // The receiver's line names the port actually bound, read from the harness so it matches
    // whatever port was obtained.
    return QStringList{QStringLiteral("[RECEIVER] Listening on TCP port %1").arg(harness.listening_port()),
                       QStringLiteral("[MONITOR] Clipboard monitoring started")} +
           startup_banner();
}

} // namespace

class TestEventPump final : public QObject {
    Q_OBJECT
private slots:
    void startup_banner_shows_at_the_second_run();
    void log_entries_are_stamped();
    void transfer_started_sets_the_status_data();
    void transfer_started_sets_the_status();
    void completion_lines_data();
    void completion_lines();
    void progress_reaches_each_registered_dialog_with_its_own_values();
    void progress_for_a_closed_or_unknown_dialog_changes_only_the_panel();
    void unknown_event_only_refreshes_the_transfers_panel();
    void pump_keeps_running_every_100_ms();
    void entries_of_many_threads_all_arrive_in_order();
    void clear_log_empties_at_once_and_queued_entries_follow();
    void copy_log_data();
    void copy_log();
    void copy_log_failure_leaves_no_trace();
};

void TestEventPump::startup_banner_shows_at_the_second_run() {
    AppHarness harness;
    // The first run happened during construction: it shows what the services logged, and the
    // banner, logged after it, shows at the second run.
    const QStringList services = {QStringLiteral("[RECEIVER] Listening on TCP port %1").arg(harness.listening_port()),
                                  QStringLiteral("[MONITOR] Clipboard monitoring started")};
    QCOMPARE(harness.log_lines(), services);
    harness.pump();
    QCOMPARE(harness.log_lines(), services + startup_banner());
}

void TestEventPump::log_entries_are_stamped() {
    AppHarness harness;
    harness.app->_log_callback(QStringLiteral("hello"));
    harness.pump();
    const QString text = harness.app->panels->log_text->toPlainText();
    // Anchored at the end of the view text, so the newest entry must be the last line, prefixed by
    // a bracketed two-digit hour, minute and second; the bounds accept seconds up to 60.
    static const QRegularExpression last_line(QStringLiteral("\\n\\[(\\d\\d):(\\d\\d):(\\d\\d)\\] hello\\n$"));
    const auto match = last_line.match(text);
    QVERIFY2(match.hasMatch(), qPrintable(text));
    QVERIFY(match.captured(1).toInt() < 24 && match.captured(2).toInt() < 60 && match.captured(3).toInt() < 61);
}

void TestEventPump::transfer_started_sets_the_status_data() {
    QTest::addColumn<QString>("transfer_type");
    QTest::addColumn<QString>("status");
    QTest::newRow("send") << "send"
                          << "Sending: a.txt";
    QTest::newRow("receive") << "receive"
                             << "Receiving: a.txt";
    // An empty type shows the receiving text, because any type other than "send" selects it.
    QTest::newRow("anything else counts as receiving") << ""
                                                       << "Receiving: a.txt";
}

void TestEventPump::transfer_started_sets_the_status() {
    QFETCH(QString, transfer_type);
    QFETCH(QString, status);
    AppHarness harness;
    harness.app->_progress_callback(QStringLiteral("transfer_started"),
                                    started(QStringLiteral("a.txt"), transfer_type));
    harness.pump();
    QCOMPARE(harness.app->status_var->get(), status);
}

void TestEventPump::completion_lines_data() {
    QTest::addColumn<bool>("success");
    QTest::addColumn<qint64>("total_size");
    QTest::addColumn<double>("total_time");
    QTest::addColumn<QString>("error_msg");
    QTest::addColumn<QString>("line");
    // Sizes use 1024-based units: 10485760 = 10 × 1024² shows "10.0 MB", 1610612736 = 1.5 × 1024³
    // shows "1.50 GB", and 0 shows "0 B". Times round to one decimal, so 3.24 gives 3.2 and 125.96
    // gives 126.0. A failure shows the error message instead of size and time.
    QTest::newRow("ten megabytes in 3.24 s") << true << qint64(10485760) << 3.24 << ""
                                             << QStringLiteral("✅ Transfer completed: movie.mp4 (10.0 MB) in 3.2s");
    QTest::newRow("empty file at once") << true << qint64(0) << 0.04 << ""
                                        << QStringLiteral("✅ Transfer completed: movie.mp4 (0 B) in 0.0s");
    QTest::newRow("long transfer") << true << qint64(1610612736) << 125.96 << ""
                                   << QStringLiteral("✅ Transfer completed: movie.mp4 (1.50 GB) in 126.0s");
    QTest::newRow("failure") << false << qint64(500) << 1.0 << "[Errno 111] Connection refused"
                             << QStringLiteral("❌ Transfer failed: movie.mp4 - [Errno 111] Connection refused");
}

void TestEventPump::completion_lines() {
    QFETCH(bool, success);
    QFETCH(qint64, total_size);
    QFETCH(double, total_time);
    QFETCH(QString, error_msg);
    QFETCH(QString, line);
    AppHarness harness;
    harness.pump();
    // A sending status is set first so that the reset to "Ready" is observable.
    harness.app->status_var->set(QStringLiteral("Sending: movie.mp4"));
    TransferEvent record;
    record.transfer_id = QStringLiteral("send_127.0.0.1_1");
    record.filename = QStringLiteral("movie.mp4");
    record.success = success;
    record.error_msg = error_msg;
    record.total_time = total_time;
    record.total_size = total_size;
    harness.app->_progress_callback(QStringLiteral("transfer_completed"), record);

    harness.pump();
    QCOMPARE(harness.app->status_var->get(), QStringLiteral("Ready"));
    // The line goes through the log queue, so it shows at the next run.
    QCOMPARE(harness.log_lines().size(), startup_lines(harness).size());
    harness.pump();
    QCOMPARE(harness.log_lines().last(), line);
    QCOMPARE(harness.log_lines().size(), startup_lines(harness).size() + 1);
}

void TestEventPump::progress_reaches_each_registered_dialog_with_its_own_values() {
    AppHarness harness;
    // Two views under different ids check that each update reaches only its own id, in the order
    // the updates were sent.
    auto first = std::make_shared<FakeProgressView>();
    auto second = std::make_shared<FakeProgressView>();
    harness.app->progress_dialogs[QStringLiteral("send_a")] = first;
    harness.app->progress_dialogs[QStringLiteral("send_b")] = second;

    harness.app->_progress_callback(QStringLiteral("progress_updated"),
                                    progress(QStringLiteral("send_a"), 25.0, 25, 100));
    harness.app->_progress_callback(QStringLiteral("progress_updated"),
                                    progress(QStringLiteral("send_b"), 50.0, 500, 1000));
    harness.app->_progress_callback(QStringLiteral("progress_updated"),
                                    progress(QStringLiteral("send_a"), 75.0, 75, 100));
    harness.pump();
    // The updates are posted to the window thread, not called inside the run.
    QVERIFY(first->updates.isEmpty());
    // QTRY lets the event loop deliver the posted calls.
    QTRY_COMPARE(first->updates.size(), 2);
    QCOMPARE(first->updates[0], std::make_tuple(25.0, qint64(25), qint64(100)));
    QCOMPARE(first->updates[1], std::make_tuple(75.0, qint64(75), qint64(100)));
    QCOMPARE(second->updates, (QList<std::tuple<double, qint64, qint64>>{{50.0, 500, 1000}}));
}

void TestEventPump::progress_for_a_closed_or_unknown_dialog_changes_only_the_panel() {
    AppHarness harness;
    auto closed = std::make_shared<FakeProgressView>();
    // A cancelled view represents a closed dialog, while the id "other" has no view at all.
    closed->cancelled = true;
    harness.app->progress_dialogs[QStringLiteral("send_a")] = closed;
    const QString status = harness.app->status_var->get();

    harness.app->_progress_callback(QStringLiteral("progress_updated"),
                                    progress(QStringLiteral("send_a"), 10.0, 1, 10));
    harness.app->_progress_callback(QStringLiteral("progress_updated"), progress(QStringLiteral("other"), 10.0, 1, 10));
    harness.pump();
    // Both updates still redraw the Transfers panel, but they neither reach the view nor change
    // the status.
    QTRY_COMPARE(harness.app->panels->transfers_text->toPlainText(), QStringLiteral("No active transfers"));
    QVERIFY(closed->updates.isEmpty());
    QCOMPARE(harness.app->status_var->get(), status);
    QCOMPARE(harness.app->progress_dialogs.size(), std::size_t(1)); // the entry stays registered
}

void TestEventPump::unknown_event_only_refreshes_the_transfers_panel() {
    AppHarness harness;
    harness.pump();
    QCOMPARE(harness.app->panels->transfers_text->toPlainText(), QString()); // empty until the first refresh
    harness.app->_progress_callback(QStringLiteral("something_else"),
                                    started(QStringLiteral("x"), QStringLiteral("send")));
    harness.pump();
    QTRY_COMPARE(harness.app->panels->transfers_text->toPlainText(), QStringLiteral("No active transfers"));
    // The status keeps its start-up text and no line is logged.
    QCOMPARE(harness.app->status_var->get(), QStringLiteral("Ready | Enter target IP and port"));
    QCOMPARE(harness.log_lines(), startup_lines(harness));
}

void TestEventPump::pump_keeps_running_every_100_ms() {
    AppHarness harness;
    // Nobody calls the pump here: the run made by the constructor has scheduled the next ones.
    QTRY_COMPARE_WITH_TIMEOUT(harness.log_lines(), startup_lines(harness), 5000);
    // _log only queues, and nothing here calls pump, so this line arriving shows that the timer
    // keeps scheduling runs after start-up.
    harness.app->_log(QStringLiteral("later"));
    QTRY_COMPARE_WITH_TIMEOUT(harness.log_lines().last(), QStringLiteral("later"), 5000);
}

void TestEventPump::entries_of_many_threads_all_arrive_in_order() {
    AppHarness harness;
    harness.pump();
    constexpr int threads = 4;
    constexpr int per_thread = 100;
    std::vector<std::thread> workers;
    // Four threads each log 100 numbered lines at the same time; lines from different threads may
    // interleave, but each thread's own lines must keep their order.
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&harness, t] {
            for (int i = 0; i < per_thread; ++i)
                harness.app->_log_callback(QStringLiteral("t%1 %2").arg(t).arg(i));
        });
    for (auto& worker : workers)
        worker.join();
    harness.pump();
    // The start-up lines are dropped so only the 400 thread lines remain.
    const QStringList lines = harness.log_lines().mid(startup_lines(harness).size());
    QCOMPARE(lines.size(), threads * per_thread);
    QList<int> next(threads, 0);
    for (const QString& line : lines) {
        // The thread number is the single digit after "t", which works because there are fewer
        // than ten threads; next[t] is the index expected next from thread t.
        const int t = line.mid(1, 1).toInt();
        QCOMPARE(line, QStringLiteral("t%1 %2").arg(t).arg(next[t]));
        ++next[t];
    }
}

void TestEventPump::clear_log_empties_at_once_and_queued_entries_follow() {
    AppHarness harness;
    harness.pump();
    harness.app->_log(QStringLiteral("queued"));
    // _clear_log empties the view at once without waiting for a run, and it leaves already-queued
    // entries in the queue.
    harness.app->_clear_log();
    QCOMPARE(harness.app->panels->log_text->toPlainText(), QString());
    harness.pump();
    // The entry queued before the clear appears alone at the next run.
    QCOMPARE(harness.log_lines(), QStringList{QStringLiteral("queued")});
}

void TestEventPump::copy_log_data() {
    QTest::addColumn<bool>("empty_view");
    QTest::newRow("empty view") << true;
    QTest::newRow("view with the banner") << false;
}

void TestEventPump::copy_log() {
    QFETCH(bool, empty_view);
    AppHarness harness;
    harness.pump();
    if (empty_view)
        harness.app->_clear_log();
    const QString shown = harness.app->panels->log_text->toPlainText();
    // The copy writes the view text plus a trailing newline, so an empty view gives just "\n", and
    // then logs a confirmation that shows at the next run.
    harness.app->_copy_log();
    QCOMPARE(harness.clipboard_writes.size(), 1);
    QCOMPARE(harness.clipboard_writes.first(), empty_view ? QStringLiteral("\n") : shown + QStringLiteral("\n"));
    harness.pump();
    QCOMPARE(harness.log_lines().last(), QStringLiteral("Log copied to clipboard"));
}

void TestEventPump::copy_log_failure_leaves_no_trace() {
    AppHarness harness;
    harness.pump();
    // Makes the harness clipboard fail with this message; the failed copy must log nothing and
    // show no dialog.
    harness.clipboard_error = QStringLiteral("xclip: cannot open display");
    harness.app->_copy_log();
    harness.pump();
    QCOMPARE(harness.log_lines(), startup_lines(harness));
    QVERIFY(harness.dialogs.shown.isEmpty());
}

QTEST_MAIN(TestEventPump)
#include "test_event_pump.moc"
