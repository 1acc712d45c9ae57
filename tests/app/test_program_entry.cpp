/*
 * Checks the console side of ProgramEntry: the banner text, the dependency check and firewall
 * advice per host system, window centring, and how a failed main loop is reported. Output goes to
 * a std::ostringstream and is split into lines for exact comparison. External programs are run
 * through a FakeProcessRunner, which records each request and returns a chosen outcome, so no real
 * process starts.
 */
#include "FakeProcessRunner.h"
#include "app/ProgramEntry.h"

#include <QtTest>

#include <sstream>

using namespace vantrel;

namespace {
// Splits captured output on newlines and drops the one empty element a final newline leaves, so
// "a\nb\n" gives two lines while blank lines inside the output stay.
QStringList lines_of(const std::ostringstream& out) {
    QStringList lines = QString::fromStdString(out.str()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
// The 60-character rule of equals signs that frames the banner and the firewall section.
const QString RULE = QString(60, QLatin1Char('='));
} // namespace

class TestProgramEntry final : public QObject {
    Q_OBJECT
private slots:
    void console_banner();
    void environment_check_data();
    void environment_check();
    void firewall_advice_data();
    void firewall_advice();
    void centring_data();
    void centring();
    void loop_failure_reports_and_ends_with_status_1();
};

void TestProgramEntry::console_banner() {
    std::ostringstream out;
    print_console_banner(out);
    const QStringList expected = {RULE,
                                  "Vantrel Clipboard Pro - v1.0",
                                  RULE,
                                  "Features:",
                                  QStringLiteral("\u2022 DIRECT CONNECTION BETWEEN TWO PCs"),
                                  QStringLiteral("\u2022 Enter target IP and port (default: 6000)"),
                                  QStringLiteral("\u2022 Auto-sync clipboard text"),
                                  QStringLiteral("\u2022 Send ANY file type (videos, images, documents, etc.)"),
                                  QStringLiteral("\u2022 Send complete folders with structure"),
                                  QStringLiteral("\u2022 Circular progress indicators"),
                                  QStringLiteral("\u2022 Cross-platform (Windows, macOS, Linux)"),
                                  RULE,
                                  "",
                                  "HOW TO USE:",
                                  "1. Enter target IP address",
                                  "2. Enter target port (default: 6000)",
                                  "3. Click 'Connection' to verify",
                                  "4. Use 'Send File/Folder' to transfer files",
                                  "5. Enable 'Auto-sync' for automatic clipboard sharing",
                                  RULE};
    // Compares line by line, so any change in wording, order, bullet character or blank lines
    // fails.
    QCOMPARE(lines_of(out), expected);
    // The count pins the banner at 20 lines, including the one blank line between its two
    // sections.
    QCOMPARE(lines_of(out).size(), 20);
}

void TestProgramEntry::environment_check_data() {
    QTest::addColumn<QString>("host_os");
    QTest::addColumn<int>("probe"); // 0: xclip found, 1: not found, 2: `which` cannot run
    QTest::addColumn<int>("probes_run");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QString>("failure");
    // The advice printed only when xclip is missing on Linux.
    const QStringList advice = {"Installing missing dependencies...", "",
                                "For xclip (system package), install system package:", "  sudo apt-get install xclip"};
    // The columns are the host system name, how the probe ends, how many processes were requested,
    // what is printed and the failure text returned.
    QTest::newRow("Linux with xclip") << "Linux" << 0 << 1 << QStringList{} << "";
    QTest::newRow("Linux without xclip") << "Linux" << 1 << 1 << advice << "";
    // When `which` cannot start, nothing is printed and the runner's error text becomes the
    // returned failure.
    QTest::newRow("Linux without which") << "Linux" << 2 << 1 << QStringList{} << "execvp: No such file or directory";
    // Only Linux probes: on Darwin and Windows no process is requested, even though the fake would
    // report xclip missing.
    QTest::newRow("macOS") << "Darwin" << 1 << 0 << QStringList{} << "";
    QTest::newRow("Windows") << "Windows" << 1 << 0 << QStringList{} << "";
}

void TestProgramEntry::environment_check() {
    QFETCH(QString, host_os);
    QFETCH(int, probe);
    QFETCH(int, probes_run);
    QFETCH(QStringList, printed);
    QFETCH(QString, failure);
    FakeProcessRunner runner;
    // Probe code 0 succeeds, 1 exits with status 1 as `which` does for a program it cannot find,
    // and 2 never starts.
    runner.default_outcome = probe == 0 ? FakeProcessRunner::ok()
                             : probe == 1
                                 ? FakeProcessRunner::exit_status(1)
                                 : FakeProcessRunner::not_started(QStringLiteral("execvp: No such file or directory"));
    std::ostringstream out;
    const auto result = install_dependencies(host_os, runner, out);
    QCOMPARE(lines_of(out), printed);
    // The result holds a value only on failure, so an empty expected failure means no value.
    QCOMPARE(result.value_or(QString()), failure);
    QCOMPARE(result.has_value(), !failure.isEmpty());
    QCOMPARE(runner.requests().size(), probes_run);
    if (probes_run > 0) {
        // The single probe must be `which xclip`.
        QCOMPARE(runner.requests()[0].program, QStringLiteral("which"));
        QCOMPARE(runner.requests()[0].arguments, QStringList{QStringLiteral("xclip")});
    }
}

void TestProgramEntry::firewall_advice_data() {
    QTest::addColumn<QString>("host_os");
    QTest::addColumn<QStringList>("middle");
    QTest::newRow("Linux") << "Linux" << QStringList{"If using ufw:", "  sudo ufw allow 6000/tcp"};
    // FreeBSD gets the same ufw advice as Linux, so this advice is not limited to Linux.
    QTest::newRow("other Unix") << "FreeBSD" << QStringList{"If using ufw:", "  sudo ufw allow 6000/tcp"};
    QTest::newRow("Windows") << "Windows"
                             << QStringList{"1. Allow vantrel-clipboard.exe through Windows Defender Firewall (private "
                                            "networks)",
                                            "2. Allow port 6000 (TCP)", "3. Run as Administrator if needed"};
    QTest::newRow("macOS") << "Darwin"
                           << QStringList{"1. System Settings > Privacy & Security > Firewall",
                                          "2. Click 'Firewall Options'",
                                          "3. Allow incoming connections for vantrel-clipboard (or your terminal)",
                                          "",
                                          "Clipboard Access:",
                                          "4. System Settings > Privacy & Security > Privacy",
                                          "5. Select 'Automation' or 'Accessibility'",
                                          "6. Add Terminal/iTerm and grant clipboard access"};
}

void TestProgramEntry::firewall_advice() {
    QFETCH(QString, host_os);
    QFETCH(QStringList, middle);
    std::ostringstream out;
    check_firewall(host_os, out);
    // Each variant is framed by a leading blank line, a ruled heading, and a closing rule and
    // blank line.
    const QStringList expected = QStringList{"", RULE, "FIREWALL CONFIGURATION", RULE} + middle + QStringList{RULE, ""};
    QCOMPARE(lines_of(out), expected);
}

void TestProgramEntry::centring_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("corner");
    // The corner is half the size difference: (1920 - 1000) / 2 = 460 and (1080 - 850) / 2 = 115.
    QTest::newRow("full HD") << QSize(1920, 1080) << QSize(1000, 850) << QPoint(460, 115);
    // (1367 - 1001) / 2 = 183 and (769 - 851) / 2 = -41, so a window taller than the screen gets a
    // negative top.
    QTest::newRow("odd sizes round down") << QSize(1367, 769) << QSize(1001, 851) << QPoint(183, -41);
    // Nothing is clamped: (800 - 1000) / 2 = -100 and (600 - 850) / 2 = -125.
    QTest::newRow("screen smaller than the window") << QSize(800, 600) << QSize(1000, 850) << QPoint(-100, -125);
    // The window size passed in is used as given: (1280 - 900) / 2 = 190 and (1024 - 700) / 2 =
    // 162.
    QTest::newRow("window changed by the window manager") << QSize(1280, 1024) << QSize(900, 700) << QPoint(190, 162);
}

void TestProgramEntry::centring() {
    QFETCH(QSize, screen);
    QFETCH(QSize, window);
    QFETCH(QPoint, corner);
    QCOMPARE(centred_position(screen, window), corner);
}

void TestProgramEntry::loop_failure_reports_and_ends_with_status_1() {
    std::ostringstream out;
    QList<int> ended;
    // The exit action is passed in, so the test records the status instead of ending the process.
    report_loop_failure(out, QStringLiteral("boom"), [&ended](int status) { ended.append(status); });
    QCOMPARE(QString::fromStdString(out.str()), QStringLiteral("Error: boom\n"));
    // The action must run exactly once, with status 1.
    QCOMPARE(ended, QList<int>{1});
}

// Only streams and plain values are used, so no GUI application is created.
QTEST_GUILESS_MAIN(TestProgramEntry)
#include "test_program_entry.moc"
