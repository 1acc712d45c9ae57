// The portable mechanism through the clipboard tools, with the tools scripted.
#include "FakeProcessRunner.h"
#include "clipboard/PortableClipboard.h"

#include <QtTest>

using namespace vantrel;

namespace {

using Tool = PortableClipboard::Tool;

PortableClipboard::ToolFinder finder_of(const QStringList& installed) {
    return [installed](const QString& program) { return installed.contains(program); };
}

ProcessOutcome exited(int code, const QByteArray& output, const QByteArray& error = {}) {
    ProcessOutcome outcome = FakeProcessRunner::exit_status(code);
    outcome.standard_output = output;
    outcome.standard_error = error;
    return outcome;
}

ProcessOutcome timed_out() {
    ProcessOutcome outcome;
    outcome.started = true;
    outcome.timed_out = true;
    outcome.error = QStringLiteral("timed out after 5000 ms");
    return outcome;
}

const QStringList ALL_TOOLS = {"xclip", "xsel", "wl-copy", "wl-paste"};

} // namespace

Q_DECLARE_METATYPE(ProcessOutcome)

class TestPortableClipboard final : public QObject {
    Q_OBJECT
private slots:
    void tool_choice_data();
    void tool_choice();
    void read_data();
    void read();
    void write_data();
    void write();
    void without_a_tool_nothing_is_run();
    void pasteboard_commands_need_both_tools();
};

void TestPortableClipboard::tool_choice_data() {
    QTest::addColumn<QString>("host_os");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<int>("expected");

    QTest::newRow("xclip first") << "Linux" << ALL_TOOLS << int(Tool::xclip);
    QTest::newRow("xsel without xclip") << "Linux" << QStringList{"xsel", "wl-copy", "wl-paste"} << int(Tool::xsel);
    QTest::newRow("wl-clipboard last") << "Linux" << QStringList{"wl-copy", "wl-paste"} << int(Tool::wl_clipboard);
    QTest::newRow("wl-copy alone is not enough") << "Linux" << QStringList{"wl-copy"} << int(Tool::none);
    QTest::newRow("nothing installed") << "FreeBSD" << QStringList() << int(Tool::none);
    QTest::newRow("macOS uses pbcopy") << "Darwin" << ALL_TOOLS << int(Tool::pasteboard);
}

void TestPortableClipboard::tool_choice() {
    QFETCH(QString, host_os);
    QFETCH(QStringList, installed);
    QFETCH(int, expected);
    const PortableClipboard clipboard(std::make_shared<FakeProcessRunner>(), host_os, finder_of(installed));
    QCOMPARE(int(clipboard.tool()), expected);
}

void TestPortableClipboard::read_data() {
    QTest::addColumn<QString>("host_os");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<ProcessOutcome>("outcome");
    QTest::addColumn<QStringList>("expected_command");
    QTest::addColumn<int>("expected_status");
    QTest::addColumn<QString>("expected_text");
    QTest::addColumn<QString>("error_mentions");

    const QStringList xclip = {"xclip", "-o", "-selection", "clipboard"};
    const int ok = int(ClipboardRead::Status::ok);
    const int failed = int(ClipboardRead::Status::failed);
    QTest::newRow("xclip text") << "Linux" << ALL_TOOLS << exited(0, "h\xc3\xa9llo\n") << xclip << ok << "h\u00e9llo\n"
                                << "";
    QTest::newRow("xclip white space") << "Linux" << ALL_TOOLS << exited(0, " \t") << xclip << ok << " \t"
                                       << "";
    QTest::newRow("xclip ownerless clipboard")
        << "Linux" << ALL_TOOLS << exited(1, "", "Error: target STRING not available\n") << xclip << ok << ""
        << "";
    QTest::newRow("xclip no display") << "Linux" << ALL_TOOLS << exited(1, "", "Error: Can't open display: :9\n")
                                      << xclip << failed << ""
                                      << "Can't open display";
    QTest::newRow("xclip invalid UTF-8") << "Linux" << ALL_TOOLS << exited(0, "caf\xe9") << xclip
                                         << int(ClipboardRead::Status::cannot_decode) << ""
                                         << "UTF-8";
    QTest::newRow("xclip cannot start") << "Linux" << ALL_TOOLS << FakeProcessRunner::not_started("No such file")
                                        << xclip << failed << ""
                                        << "No such file";
    QTest::newRow("xclip hangs") << "Linux" << ALL_TOOLS << timed_out() << xclip << failed << ""
                                 << "timed out";
    QTest::newRow("xsel text") << "Linux" << QStringList{"xsel"} << exited(0, "hi")
                               << QStringList{"xsel", "--clipboard", "--output"} << ok << "hi"
                               << "";
    QTest::newRow("xsel ownerless clipboard")
        << "Linux" << QStringList{"xsel"} << exited(0, "") << QStringList{"xsel", "--clipboard", "--output"} << ok << ""
        << "";
    QTest::newRow("wl-paste text") << "Linux" << QStringList{"wl-copy", "wl-paste"} << exited(0, "hi")
                                   << QStringList{"wl-paste", "--no-newline", "--type", "text"} << ok << "hi"
                                   << "";
    QTest::newRow("wl-paste empty clipboard")
        << "Linux" << QStringList{"wl-copy", "wl-paste"} << exited(1, "", "Nothing is copied\n")
        << QStringList{"wl-paste", "--no-newline", "--type", "text"} << ok << ""
        << "";
    QTest::newRow("pbpaste text") << "Darwin" << QStringList() << exited(0, "hi") << QStringList{"pbpaste"} << ok
                                  << "hi"
                                  << "";
}

void TestPortableClipboard::read() {
    QFETCH(QString, host_os);
    QFETCH(QStringList, installed);
    QFETCH(ProcessOutcome, outcome);
    QFETCH(QStringList, expected_command);
    QFETCH(int, expected_status);
    QFETCH(QString, expected_text);
    QFETCH(QString, error_mentions);

    auto runner = std::make_shared<FakeProcessRunner>();
    runner->outcomes = {outcome};
    PortableClipboard clipboard(runner, host_os, finder_of(installed));
    const ClipboardRead read = clipboard.read_text();

    QCOMPARE(int(read.status), expected_status);
    QCOMPARE(read.text, expected_text);
    if (error_mentions.isEmpty())
        QVERIFY(read.error.isEmpty());
    else
        QVERIFY2(read.error.contains(error_mentions), qPrintable(read.error));
    QCOMPARE(runner->requests().size(), 1);
    const ProcessRequest request = runner->requests().first();
    QCOMPARE(QStringList{request.program} + request.arguments, expected_command);
    QVERIFY(request.capture_output);
    QVERIFY(!request.input.has_value());
    QVERIFY(request.timeout_ms > 0);
}

void TestPortableClipboard::write_data() {
    QTest::addColumn<QString>("host_os");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<ProcessOutcome>("outcome");
    QTest::addColumn<QStringList>("expected_command");
    QTest::addColumn<QString>("error_mentions");

    const QStringList xclip = {"xclip", "-selection", "clipboard"};
    QTest::newRow("xclip") << "Linux" << ALL_TOOLS << exited(0, "") << xclip << "";
    QTest::newRow("xclip fails") << "Linux" << ALL_TOOLS << exited(1, "", "Error: Can't open display\n") << xclip
                                 << "status 1";
    QTest::newRow("xclip cannot start") << "Linux" << ALL_TOOLS << FakeProcessRunner::not_started("No such file")
                                        << xclip << "No such file";
    QTest::newRow("xclip hangs") << "Linux" << ALL_TOOLS << timed_out() << xclip << "timed out";
    QTest::newRow("xsel") << "Linux" << QStringList{"xsel"} << exited(0, "")
                          << QStringList{"xsel", "--clipboard", "--input"} << "";
    QTest::newRow("wl-copy") << "Linux" << QStringList{"wl-copy", "wl-paste"} << exited(0, "")
                             << QStringList{"wl-copy", "--type", "text/plain;charset=utf-8"} << "";
    QTest::newRow("pbcopy") << "Darwin" << QStringList() << exited(0, "") << QStringList{"pbcopy"} << "";
}

void TestPortableClipboard::write() {
    QFETCH(QString, host_os);
    QFETCH(QStringList, installed);
    QFETCH(ProcessOutcome, outcome);
    QFETCH(QStringList, expected_command);
    QFETCH(QString, error_mentions);

    auto runner = std::make_shared<FakeProcessRunner>();
    runner->outcomes = {outcome};
    PortableClipboard clipboard(runner, host_os, finder_of(installed));
    const QString text = QStringLiteral("\u65e5\u672c \"quoted\" \\ line\n");
    const QString error = clipboard.write_text(text);

    if (error_mentions.isEmpty())
        QVERIFY2(error.isEmpty(), qPrintable(error));
    else
        QVERIFY2(error.contains(error_mentions), qPrintable(error));
    QCOMPARE(runner->requests().size(), 1);
    const ProcessRequest request = runner->requests().first();
    QCOMPARE(QStringList{request.program} + request.arguments, expected_command);
    QCOMPARE(request.input.value_or(QByteArray()), text.toUtf8());
    // The tool's helper that stays behind to serve the clipboard must not hold our pipes.
    QVERIFY(!request.capture_output);
    QVERIFY(request.timeout_ms > 0);
}

void TestPortableClipboard::without_a_tool_nothing_is_run() {
    auto runner = std::make_shared<FakeProcessRunner>();
    PortableClipboard clipboard(runner, QStringLiteral("Linux"), finder_of({}));
    const ClipboardRead read = clipboard.read_text();
    QCOMPARE(read.status, ClipboardRead::Status::failed);
    QVERIFY(read.error.contains(QLatin1String("xclip")));
    QVERIFY(clipboard.write_text(QStringLiteral("x")).contains(QLatin1String("xclip")));
    QVERIFY(runner->requests().isEmpty());
}

void TestPortableClipboard::pasteboard_commands_need_both_tools() {
    QVERIFY(PortableClipboard::can_use_pasteboard_commands(finder_of({"pbcopy", "pbpaste"})));
    QVERIFY(!PortableClipboard::can_use_pasteboard_commands(finder_of({"pbcopy"})));
    QVERIFY(!PortableClipboard::can_use_pasteboard_commands(finder_of({"pbpaste"})));
}

QTEST_GUILESS_MAIN(TestPortableClipboard)
#include "test_portable_clipboard.moc"
