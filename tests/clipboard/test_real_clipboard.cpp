// The real X11 clipboard of the test display, through xclip: what the manager writes other X
// clients read, what they write the manager and the monitor see.
#include "clipboard/ClipboardMonitor.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace vantrel;

namespace {

// Another X client takes the clipboard: xclip keeps serving the text after it returns.
bool xclip_write(const QString& text) {
    QProcess xclip;
    // Both output streams go to the null device, so the xclip left running to serve the text holds
    // no pipe of this QProcess.
    xclip.setStandardOutputFile(QProcess::nullDevice());
    xclip.setStandardErrorFile(QProcess::nullDevice());
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")});
    if (!xclip.waitForStarted())
        return false;
    xclip.write(text.toUtf8());
    // Closing standard input marks the end of the text for xclip; without it xclip would keep
    // reading and the wait below would run out.
    xclip.closeWriteChannel();
    // Succeeds only when xclip exited with status 0 within the default 30-second wait of
    // waitForFinished.
    return xclip.waitForFinished() && xclip.exitCode() == 0;
}

QString xclip_read() {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    // On a timeout this marker text comes back, which equals no test text, so the caller's
    // QCOMPARE fails and shows it.
    if (!xclip.waitForFinished())
        return QStringLiteral("<xclip did not finish>");
    // Bytes are decoded as UTF-8, matching how xclip_write encodes them.
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

QString unique_text(const char* label) {
    // The steady-clock tick count makes each text new, so it differs from whatever an earlier run
    // left on the clipboard and the monitor has a real change to report.
    return QStringLiteral("%1 %2")
        .arg(QLatin1String(label))
        .arg(std::chrono::steady_clock::now().time_since_epoch().count());
}

} // namespace

class TestRealClipboard final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void manager_writes_what_xclip_reads_data() { texts(); }
    void manager_writes_what_xclip_reads();
    void manager_reads_what_xclip_writes_data() { texts(); }
    void manager_reads_what_xclip_writes();
    void monitor_sees_another_client_within_one_interval();

private:
    static void texts();
};

void TestRealClipboard::initTestCase() {
    // QSKIP in initTestCase skips every test of this class, so a machine without X or xclip
    // reports skips instead of failures.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X display: run the tests under xvfb-run");
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        QSKIP("needs xclip (scripts/packages.sh installs it)");
}

void TestRealClipboard::texts() {
    // Shared rows for both directions: the non-ASCII row includes a character outside the basic
    // plane, and the last row keeps leading whitespace and a trailing newline to show the round
    // trip is byte-exact.
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII") << "hello clipboard";
    QTest::newRow("non-ASCII") << "h\u00e9llo w\u00f6rld \u2713 \u65e5\u672c\u8a9e \U0001F600";
    QTest::newRow("lines and padding") << "  first line\n\tsecond line\n";
}

void TestRealClipboard::manager_writes_what_xclip_reads() {
    QFETCH(QString, text);
    QStringList log;
    // Any line the manager logs is collected and, at the end, fails the test with those lines as
    // its message.
    ClipboardManager manager([&log](const QString& line) { log.append(line); });
    QVERIFY(manager.set_clipboard_text(text));
    // Read back first through another X client, then through the manager itself.
    QCOMPARE(xclip_read(), text);
    QCOMPARE(manager.get_clipboard_text(), text);
    QVERIFY2(log.isEmpty(), qPrintable(log.join(QLatin1Char('\n'))));
}

void TestRealClipboard::manager_reads_what_xclip_writes() {
    QFETCH(QString, text);
    QStringList log;
    ClipboardManager manager([&log](const QString& line) { log.append(line); });
    QVERIFY(xclip_write(text));
    QCOMPARE(manager.get_clipboard_text(), text);
    // A fresh manager reports what it finds as a change, trimmed: the padded row comes back
    // without its leading spaces and trailing newline, which get_clipboard_text above still kept.
    QCOMPARE(manager.check_for_changes(), std::optional<QString>(text.trimmed()));
    QVERIFY2(log.isEmpty(), qPrintable(log.join(QLatin1Char('\n'))));
}

void TestRealClipboard::monitor_sees_another_client_within_one_interval() {
    const QString first = unique_text("first");
    const QString second = unique_text("second \u00e9");
    QVERIFY(xclip_write(first));

    // Real pauses, counted: a text taken by another client must be reported by the first check
    // that starts after it was taken, that is after at most one more pause.
    std::atomic<int> pauses{0};
    // Written from the monitor's callbacks and read by the test thread, hence the atomic counter
    // and the mutexes.
    std::mutex mutex;
    QStringList reported;
    QList<int> pauses_at_report;
    ClipboardMonitorSettings settings;
    // Counts each pause before sleeping for real, so the count stored at a report tells how many
    // pauses came before it.
    settings.pause = [&pauses](double seconds) {
        ++pauses;
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    };
    QStringList log;
    std::mutex log_mutex;
    ClipboardMonitor monitor(
        [&](const ClipboardItem& item) {
            std::lock_guard lock(mutex);
            reported.append(item.data);
            // Keeps the pause count at this report; the second entry is measured against
            // pauses_at_change.
            pauses_at_report.append(pauses);
        },
        [&](const QString& line) {
            std::lock_guard lock(log_mutex);
            log.append(line);
        },
        settings);
    const auto reported_count = [&] {
        std::lock_guard lock(mutex);
        return reported.size();
    };
    monitor.start();
    // `first` was on the clipboard before start, so it is the first report; the polling macro
    // keeps the event loop running for up to 10 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(reported_count(), 1, 10000);

    // Snapshot taken before the other client takes the clipboard: if it is 4, the report of
    // `second` may carry at most 5.
    const int pauses_at_change = pauses;
    QVERIFY(xclip_write(second));
    QTRY_COMPARE_WITH_TIMEOUT(reported_count(), 2, 10000);
    monitor.stop();

    // Held to the end; the monitor is already stopped, so no callback competes for it.
    std::lock_guard lock(mutex);
    QCOMPARE(reported, (QStringList{first, second}));
    QVERIFY2(pauses_at_report.at(1) - pauses_at_change <= 1,
             qPrintable(QStringLiteral("reported after %1 pauses").arg(pauses_at_report.at(1) - pauses_at_change)));
    std::lock_guard log_lock(log_mutex);
    // Start and stop must be the first and last log lines, whatever the monitor logged in between.
    QCOMPARE(log.first(), QStringLiteral("[MONITOR] Clipboard monitoring started"));
    QCOMPARE(log.last(), QStringLiteral("[MONITOR] Clipboard monitoring stopped"));
}

QTEST_GUILESS_MAIN(TestRealClipboard)
#include "test_real_clipboard.moc"
