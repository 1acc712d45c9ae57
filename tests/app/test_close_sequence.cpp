/*
 * Checks the window's close handling through AppHarness. A close request shows an ok/cancel "Quit"
 * dialog, and its answer comes from the queue in harness.dialogs.answers. Cancelling keeps the
 * window and logs only the first shutdown line. Accepting logs the shutdown lines, stops the
 * receiver and clipboard monitor, and records exit status 0 in harness.ended after
 * SHUTDOWN_DELAY_MS.
 */
#include "AppHarness.h"
#include "link/ClipboardReceiver.h"

#include <QtTest>

using namespace vantrel;

class TestCloseSequence final : public QObject {
    Q_OBJECT
private slots:
    void cancel_logs_only_the_first_line_and_asks_again();
    void ok_ends_the_process_with_status_0_after_100_ms();
};

void TestCloseSequence::cancel_logs_only_the_first_line_and_asks_again() {
    AppHarness harness;
    harness.pump();
    const QStringList before = harness.log_lines();
    // Two refusals are queued, one for each of the two close requests below.
    harness.dialogs.answers = {false, false};

    QVERIFY(!harness.root->close()); // the window manager's close request
    QCOMPARE(harness.dialogs.shown.size(), 1);
    QCOMPARE(harness.dialogs.shown[0].kind, QStringLiteral("ok_cancel"));
    QCOMPARE(harness.dialogs.shown[0].title, QStringLiteral("Quit"));
    QCOMPARE(harness.dialogs.shown[0].text, QStringLiteral("Do you want to quit?"));
    // Waiting three times the shutdown delay would let a delayed final shutdown run if cancelling
    // had scheduled one; the checks below show none did.
    QTest::qWait(3 * VantrelClipboardApp::SHUTDOWN_DELAY_MS);
    harness.pump();
    QCOMPARE(harness.log_lines(), before + QStringList{QStringLiteral("[SHUTDOWN] Application shutdown initiated...")});
    QVERIFY(harness.ended.isEmpty());
    QVERIFY(!harness.root.isNull());

    // A second close request must ask again, so a cancelled close leaves nothing behind that would
    // skip the dialog next time.
    harness.root->close();
    QCOMPARE(harness.dialogs.shown.size(), 2);
    QVERIFY(harness.ended.isEmpty());
}

void TestCloseSequence::ok_ends_the_process_with_status_0_after_100_ms() {
    AppHarness harness;
    harness.root->show();
    harness.pump();
    const QStringList before = harness.log_lines();
    harness.dialogs.answers = {true};

    QElapsedTimer clock;
    clock.start();
    harness.root->close();
    QVERIFY(harness.ended.isEmpty()); // the final shutdown is scheduled, not run at once
    harness.pump();
    const QStringList expected = before + QStringList{QStringLiteral("[SHUTDOWN] Application shutdown initiated..."),
                                                      QStringLiteral("[SHUTDOWN] Shutting down services..."),
                                                      QStringLiteral("[RECEIVER] Server stopped"),
                                                      QStringLiteral("[MONITOR] Clipboard monitoring stopped")};
    QCOMPARE(harness.log_lines(), expected);
    // QTRY lets the event loop run the scheduled shutdown; a single 0 in the list means it ran
    // exactly once.
    QTRY_COMPARE(harness.ended, QList<int>{0});
    QVERIFY(!harness.app->receiver->running());
    QVERIFY(!harness.app->clipboard_monitor->running);
    // The 5 ms allowance absorbs timer coarseness; the shutdown must not run before about
    // SHUTDOWN_DELAY_MS has passed since the close request.
    QVERIFY(clock.elapsed() >= VantrelClipboardApp::SHUTDOWN_DELAY_MS - 5);
    // The window is gone with the final shutdown.
    QTRY_VERIFY(harness.root.isNull());
}

QTEST_MAIN(TestCloseSequence)
#include "test_close_sequence.moc"
