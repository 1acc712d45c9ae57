// The macOS read and write chains, the AppleScript escaping and the start-up self-test, run on any
// system with in-memory mechanisms and scripted pbcopy, pbpaste and osascript.
#include "FakeClipboardMechanism.h"
#include "FakeProcessRunner.h"
#include "clipboard/ClipboardManager.h"
#include "clipboard/PasteboardCommands.h"

#include <QFileInfo>
#include <QtTest>

using namespace vantrel;

namespace {

// "text:…" reads that text, "undecodable" cannot be decoded, "fail:…" fails with that error.
ClipboardRead read_of(const QString& script) {
    // Anything that is neither "text:" nor "undecodable" is treated as a failure; mid(5) skips the
    // five characters of "fail:".
    if (script.startsWith(QLatin1String("text:")))
        return ClipboardRead::success(script.mid(5));
    if (script == QLatin1String("undecodable"))
        return ClipboardRead::undecodable(QStringLiteral("not text"));
    return ClipboardRead::failure(script.mid(5));
}

// "out:…" exits 0 with that output, "exit:N" exits with N, "missing:…" cannot be started,
// "timeout" runs past its time-out.
ProcessOutcome outcome_of(const QByteArray& script) {
    if (script.startsWith("out:"))
        return FakeProcessRunner::ok(script.mid(4));
    if (script.startsWith("exit:"))
        return FakeProcessRunner::exit_status(script.mid(5).toInt());
    if (script.startsWith("missing:"))
        return FakeProcessRunner::not_started(QString::fromUtf8(script.mid(8)));
    // Any other script, such as "timeout", gives a process that started and ran past its limit,
    // with the error text the rows expect in their log lines.
    ProcessOutcome timed_out;
    timed_out.started = true;
    timed_out.timed_out = true;
    timed_out.error = QStringLiteral("timed out after 2000 ms");
    return timed_out;
}

QString tool_name(const ProcessRequest& request) {
    // Matching by file name lets a request match its script whether the program is given by bare
    // name or by full path.
    return QFileInfo(request.program).fileName();
}

// A Darwin manager over two in-memory mechanisms and a scripted runner; the construction's
// self-test is forgotten so that each case sees only its own calls.
struct MacRig {
    std::shared_ptr<FakeClipboardMechanism> native = std::make_shared<FakeClipboardMechanism>();
    std::shared_ptr<FakeClipboardMechanism> portable = std::make_shared<FakeClipboardMechanism>();
    std::shared_ptr<FakeProcessRunner> runner = std::make_shared<FakeProcessRunner>();
    QStringList log;
    QList<std::chrono::milliseconds> waits;
    std::unique_ptr<ClipboardManager> manager;
    qsizetype requests_before = 0;

    explicit MacRig(const QString& backend) {
        ClipboardManagerSettings settings;
        settings.host_os = QStringLiteral("Darwin");
        settings.backend = backend;
        settings.native = native;
        settings.portable = portable;
        settings.runner = runner;
        settings.wait = [this](std::chrono::milliseconds pause) { waits.append(pause); };
        manager = std::make_unique<ClipboardManager>([this](const QString& line) { log.append(line); }, settings);
        // Clearing here drops the Darwin self-test's log lines, pauses and call counts;
        // requests_before does the same job for the runner's requests, which are sliced rather
        // than cleared.
        log.clear();
        waits.clear();
        native->forget_calls();
        portable->forget_calls();
        requests_before = runner->requests().size();
    }

    // Only requests made after construction, so the self-test's tool runs never reach
    // expected_tools.
    QList<ProcessRequest> requests() const { return runner->requests().mid(requests_before); }

    QStringList tools_run() const {
        QStringList names;
        for (const ProcessRequest& request : requests())
            names.append(tool_name(request));
        return names;
    }

    // Answers each tool with the outcome given for it.
    void script_tools(const QMap<QString, QByteArray>& outcomes) {
        // The map is captured by value so the responder outlives the caller's map; a tool with no
        // entry or an empty script cannot start, which would add a log line and show in tools_run,
        // failing any row that expects it unused.
        runner->respond = [outcomes](const ProcessRequest& request) {
            const QByteArray script = outcomes.value(tool_name(request));
            return script.isEmpty() ? FakeProcessRunner::not_started(QStringLiteral("not scripted"))
                                    : outcome_of(script);
        };
    }
};

const QString NATIVE = QStringLiteral("native");
const QString PORTABLE = QStringLiteral("portable");
const QString COMMANDS = QStringLiteral("commands");

// The AppleScript string literal that follows the write script's command, read back as
// AppleScript reads it; empty when the script holds anything after the literal.
std::optional<QString> literal_of_write_script(const QString& script) {
    const QString command = QStringLiteral("set the clipboard to \"");
    if (!script.startsWith(command))
        return std::nullopt;
    QString value;
    // A backslash takes the next character as it is, and the first unescaped quote must be the
    // last character: for set the clipboard to "a\"b" the result is a"b, while a bare quote inside
    // the text closes the literal early and gives no result.
    for (qsizetype at = command.size(); at < script.size(); ++at) {
        const QChar character = script.at(at);
        // A backslash in the last position has nothing to escape, so it is kept as an ordinary
        // character and the literal is left unclosed.
        if (character == QLatin1Char('\\') && at + 1 < script.size()) {
            value.append(script.at(++at));
        } else if (character == QLatin1Char('"')) {
            if (at != script.size() - 1)
                return std::nullopt;
            return value;
        } else {
            value.append(character);
        }
    }
    // Reaching the end without a closing quote also gives no result.
    return std::nullopt;
}

} // namespace

class TestClipboardManagerMacos final : public QObject {
    Q_OBJECT
private slots:
    void read_chain_data();
    void read_chain();
    void read_commands_are_run_as_macos_expects();
    void write_chain_data();
    void write_chain();
    void write_commands_are_run_as_macos_expects();
    void write_script_keeps_text_inside_its_literal_data();
    void write_script_keeps_text_inside_its_literal();
    void self_test_at_construction_data();
    void self_test_at_construction();
};

// Each row gives the backend, one scripted read for each in-memory mechanism, the pbpaste and
// osascript outcomes, and what the read must return, log and run.
void TestClipboardManagerMacos::read_chain_data() {
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("native");
    QTest::addColumn<QString>("portable");
    QTest::addColumn<QByteArray>("pbpaste");
    QTest::addColumn<QByteArray>("osascript");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("expected_log");
    QTest::addColumn<QStringList>("expected_tools");

    const QStringList none;
    const QStringList both = {QStringLiteral("pbpaste"), QStringLiteral("osascript")};
    // Native text wins outright: the portable text is never reached and no tool runs.
    QTest::newRow("native text") << NATIVE << "text:hello"
                                 << "text:portable" << QByteArray() << QByteArray() << "hello" << none << none;
    // Empty native text passes on to the portable mechanism.
    QTest::newRow("native empty, portable text")
        << NATIVE << "text:"
        << "text:hello" << QByteArray() << QByteArray() << "hello" << none << none;
    // White space from native counts as text and is returned unstripped.
    QTest::newRow("native white space is accepted")
        << NATIVE << "text:   "
        << "text:portable" << QByteArray() << QByteArray() << "   " << none << none;
    // An undecodable native read moves on without a log line; only a real failure is logged.
    QTest::newRow("native undecodable, silently on")
        << NATIVE << "undecodable"
        << "text:hello" << QByteArray() << QByteArray() << "hello" << none << none;
    QTest::newRow("native fails") << NATIVE << "fail:no pasteboard"
                                  << "text:hello" << QByteArray() << QByteArray() << "hello"
                                  << QStringList{"[CLIPBOARD] native failed: no pasteboard"} << none;
    // Both non-native backends start at the portable mechanism, and the body checks that native is
    // not read at all.
    QTest::newRow("portable backend skips native")
        << PORTABLE << "text:native"
        << "text:hello" << QByteArray() << QByteArray() << "hello" << none << none;
    QTest::newRow("commands backend skips native")
        << COMMANDS << "text:native"
        << "text:hello" << QByteArray() << QByteArray() << "hello" << none << none;
    // Unlike native white space, portable text made only of white space does not end the chain, so
    // pbpaste is asked next.
    QTest::newRow("portable white space goes on to pbpaste")
        << PORTABLE << ""
        << "text: \t\n"
        << QByteArray("out:hello") << QByteArray() << "hello" << none << QStringList{"pbpaste"};
    // An undecodable portable read returns the empty text at once, although both tools would have
    // answered "hello".
    QTest::newRow("portable undecodable ends the chain")
        << NATIVE << "text:"
        << "undecodable" << QByteArray("out:hello") << QByteArray("out:hello") << "" << none << none;
    // A portable failure is logged and pbpaste still gets its turn.
    QTest::newRow("portable fails") << PORTABLE << ""
                                    << "fail:no xclip" << QByteArray("out:hello") << QByteArray() << "hello"
                                    << QStringList{"[CLIPBOARD] portable failed: no xclip"} << QStringList{"pbpaste"};
    // Invalid bytes are dropped one by one: \xff, the cut-off \xe2\x82 and the overlong \xc0\xaf
    // go, \xc3\xa9 stays é, and both spaces remain, giving "café  ok".
    QTest::newRow("pbpaste drops invalid UTF-8") << PORTABLE << ""
                                                 << "text:" << QByteArray("out:caf\xff\xc3\xa9 \xe2\x82 ok\xc0\xaf")
                                                 << QByteArray() << "caf\u00e9  ok" << none << QStringList{"pbpaste"};
    // pbpaste output is returned as decoded, leading space and trailing line break included.
    QTest::newRow("pbpaste keeps surrounding white space")
        << PORTABLE << ""
        << "text:" << QByteArray("out: hello\n") << QByteArray() << " hello\n"
        << none << QStringList{"pbpaste"};
    // When decoding leaves nothing, osascript is tried, and its trailing line break is removed.
    QTest::newRow("pbpaste only invalid bytes")
        << PORTABLE << ""
        << "text:" << QByteArray("out:\xff\xfe") << QByteArray("out:hello\n") << "hello" << none << both;
    // A non-zero pbpaste exit moves on to osascript without a log line, and osascript output is
    // stripped at both ends: "  hello  \n" gives "hello".
    QTest::newRow("pbpaste exit status") << PORTABLE << ""
                                         << "text:" << QByteArray("exit:1") << QByteArray("out:  hello  \n") << "hello"
                                         << none << both;
    // pbpaste failing to start or timing out is logged, and osascript still runs.
    QTest::newRow("pbpaste cannot start") << PORTABLE << ""
                                          << "text:" << QByteArray("missing:No such file") << QByteArray("out:hello\n")
                                          << "hello" << QStringList{"[CLIPBOARD] pbpaste failed: No such file"} << both;
    QTest::newRow("pbpaste times out") << PORTABLE << ""
                                       << "text:" << QByteArray("timeout") << QByteArray("out:hello\r\n") << "hello"
                                       << QStringList{"[CLIPBOARD] pbpaste failed: timed out after 2000 ms"} << both;
    // osascript printing only a line break gives the empty text with no log line.
    QTest::newRow("osascript prints an empty line")
        << PORTABLE << ""
        << "text:" << QByteArray("out:") << QByteArray("out:\n") << "" << none << both;
    // osascript line breaks are normalised, CR LF and a lone CR each becoming LF, and the final
    // one is dropped.
    QTest::newRow("osascript keeps inner line breaks")
        << PORTABLE << ""
        << "text:" << QByteArray("exit:1") << QByteArray("out:a\r\nb\rc\n") << "a\nb\nc" << none << both;
    // A non-zero osascript exit ends the chain quietly with the empty text.
    QTest::newRow("osascript exit status")
        << PORTABLE << ""
        << "text:" << QByteArray("exit:1") << QByteArray("exit:1") << "" << none << both;
    // Each stage logs under its own label, the last as AppleScript, and the result is empty.
    QTest::newRow("every stage fails") << NATIVE << "fail:n"
                                       << "fail:p" << QByteArray("missing:no pbpaste") << QByteArray("timeout") << ""
                                       << QStringList{"[CLIPBOARD] native failed: n", "[CLIPBOARD] portable failed: p",
                                                      "[CLIPBOARD] pbpaste failed: no pbpaste",
                                                      "[CLIPBOARD] AppleScript failed: timed out after 2000 ms"}
                                       << both;
}

void TestClipboardManagerMacos::read_chain() {
    QFETCH(QString, backend);
    QFETCH(QString, native);
    QFETCH(QString, portable);
    QFETCH(QByteArray, pbpaste);
    QFETCH(QByteArray, osascript);
    QFETCH(QString, expected);
    QFETCH(QStringList, expected_log);
    QFETCH(QStringList, expected_tools);

    MacRig rig(backend);
    rig.native->scripted_reads = {read_of(native)};
    rig.portable->scripted_reads = {read_of(portable)};
    rig.script_tools({{QStringLiteral("pbpaste"), pbpaste}, {QStringLiteral("osascript"), osascript}});

    QCOMPARE(rig.manager->get_clipboard_text(), expected);
    QCOMPARE(rig.log, expected_log);
    QCOMPARE(rig.tools_run(), expected_tools);
    // Native is read exactly once with the native backend and never otherwise, and reading must
    // not write to either mechanism.
    QCOMPARE(rig.native->reads(), backend == NATIVE ? 1 : 0);
    QCOMPARE(rig.native->writes() + rig.portable->writes(), 0);
}

void TestClipboardManagerMacos::read_commands_are_run_as_macos_expects() {
    MacRig rig(PORTABLE);
    // Empties the portable mechanism so its read gives nothing and the chain reaches pbpaste.
    rig.portable->set_text(QString());
    // pbpaste exits 1 so that osascript runs too and both requests can be checked.
    rig.script_tools({{QStringLiteral("pbpaste"), "exit:1"}, {QStringLiteral("osascript"), "out:\n"}});
    QCOMPARE(rig.manager->get_clipboard_text(), QString());

    const QList<ProcessRequest> requests = rig.requests();
    QCOMPARE(requests.size(), 2);
    const ProcessRequest& paste = requests.at(0);
    // pbpaste takes no arguments, has 2000 ms and its output captured, and gets an environment
    // whose only entry is LANG.
    QVERIFY(paste.arguments.isEmpty());
    QCOMPARE(paste.timeout_ms, 2000);
    QVERIFY(paste.capture_output);
    QVERIFY(paste.environment.has_value());
    QCOMPARE(paste.environment->keys(), QStringList{"LANG"});
    QCOMPARE(paste.environment->value(QStringLiteral("LANG")), QStringLiteral("en_US.UTF-8"));

    const ProcessRequest& script = requests.at(1);
    // The try block makes the script print an empty string when the clipboard holds no text
    // instead of failing; osascript gets no environment of its own.
    QCOMPARE(script.arguments, (QStringList{"-e", "try\nget the clipboard as text\non error\n\"\"\nend try"}));
    QCOMPARE(script.timeout_ms, 2000);
    QVERIFY(script.capture_output);
    QVERIFY(!script.environment.has_value());
}

void TestClipboardManagerMacos::write_chain_data() {
    // Library columns: "stores" writes and reads back the text, "differs" reads back another
    // text, "write-fails:…" and "read-fails:…" fail there, "-" is never used.
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("native");
    QTest::addColumn<QString>("portable");
    QTest::addColumn<QByteArray>("pbcopy");
    QTest::addColumn<QByteArray>("pbpaste");
    QTest::addColumn<QByteArray>("osascript");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QStringList>("expected_log");
    QTest::addColumn<QStringList>("expected_tools");
    QTest::addColumn<int>("expected_waits");

    const QStringList none;
    const QStringList copy_paste = {QStringLiteral("pbcopy"), QStringLiteral("pbpaste")};
    const QStringList all_tools = {QStringLiteral("pbcopy"), QStringLiteral("pbpaste"), QStringLiteral("osascript")};
    // Waits count the 100 ms pauses: one after each library write that succeeds and one after each
    // pbcopy that exits 0, each before a read-back.
    QTest::newRow("native verified") << NATIVE << "stores"
                                     << "-" << QByteArray() << QByteArray() << QByteArray() << true << none << none
                                     << 1;
    // A read-back that differs is not logged; the chain simply moves to the next mechanism.
    QTest::newRow("native differs, portable verified")
        << NATIVE << "differs"
        << "stores" << QByteArray() << QByteArray() << QByteArray() << true << none << none << 2;
    // A refused native write is logged as a copy failure and takes no pause, so the single wait
    // belongs to the portable write.
    QTest::newRow("native write fails") << NATIVE << "write-fails:refused"
                                        << "stores" << QByteArray() << QByteArray() << QByteArray() << true
                                        << QStringList{"[CLIPBOARD] native copy failed: refused"} << none << 1;
    // A failed native read-back is logged with the read's error, after its pause, so two waits are
    // taken in all.
    QTest::newRow("native read-back fails") << NATIVE << "read-fails:gone"
                                            << "stores" << QByteArray() << QByteArray() << QByteArray() << true
                                            << QStringList{"[CLIPBOARD] native copy failed: gone"} << none << 2;
    QTest::newRow("portable backend skips native")
        << PORTABLE << "-"
        << "stores" << QByteArray() << QByteArray() << QByteArray() << true << none << none << 1;
    // The portable read-back gives "other", so pbcopy runs and pbpaste's "hello" matches the text
    // written.
    QTest::newRow("pbcopy verified") << PORTABLE << "-"
                                     << "differs" << QByteArray("out:") << QByteArray("out:hello") << QByteArray()
                                     << true << none << copy_paste << 2;
    // The commands backend skips native but still tries the portable mechanism before the tools.
    QTest::newRow("portable write fails")
        << COMMANDS << "-"
        << "write-fails:no xclip" << QByteArray("out:") << QByteArray("out:hello") << QByteArray() << true
        << QStringList{"[CLIPBOARD] portable copy failed: no xclip"} << copy_paste << 1;
    // A non-zero pbcopy exit skips its pbpaste check and goes straight to osascript, with no log
    // line and no pause.
    QTest::newRow("pbcopy exit status") << PORTABLE << "-"
                                        << "differs" << QByteArray("exit:1") << QByteArray() << QByteArray("out:")
                                        << true << none << QStringList{"pbcopy", "osascript"} << 1;
    // osascript's write is accepted with no read-back, so the write succeeds after three
    // mismatched read-backs.
    QTest::newRow("every read-back differs, osascript trusted")
        << NATIVE << "differs"
        << "differs" << QByteArray("out:") << QByteArray("out:other") << QByteArray("out:") << true << none << all_tools
        << 3;
    // A pbpaste that exits non-zero while checking counts as a silent mismatch.
    QTest::newRow("pbpaste exit status") << PORTABLE << "-"
                                         << "differs" << QByteArray("out:") << QByteArray("exit:1")
                                         << QByteArray("out:") << true << none << all_tools << 2;
    // A pbcopy that cannot start is logged, and its pbpaste check is skipped.
    QTest::newRow("pbcopy cannot start") << PORTABLE << "-"
                                         << "differs" << QByteArray("missing:No such file") << QByteArray()
                                         << QByteArray("out:") << true
                                         << QStringList{"[CLIPBOARD] pbcopy failed: No such file"}
                                         << QStringList{"pbcopy", "osascript"} << 1;
    // A pbpaste time-out while checking is logged under the pbcopy label.
    QTest::newRow("pbpaste times out while checking")
        << PORTABLE << "-"
        << "differs" << QByteArray("out:") << QByteArray("timeout") << QByteArray("out:") << true
        << QStringList{"[CLIPBOARD] pbcopy failed: timed out after 2000 ms"} << all_tools << 2;
    // With osascript failing as well, the write returns false, and an exit status still adds no
    // log line.
    QTest::newRow("osascript exit status") << PORTABLE << "-"
                                           << "differs" << QByteArray("exit:1") << QByteArray() << QByteArray("exit:1")
                                           << false << none << QStringList{"pbcopy", "osascript"} << 1;
    // Four log lines, one for each stage; no write succeeded, so no pause was taken.
    QTest::newRow("every stage fails") << NATIVE << "write-fails:n"
                                       << "write-fails:p" << QByteArray("missing:no pbcopy") << QByteArray()
                                       << QByteArray("missing:no osascript") << false
                                       << QStringList{"[CLIPBOARD] native copy failed: n",
                                                      "[CLIPBOARD] portable copy failed: p",
                                                      "[CLIPBOARD] pbcopy failed: no pbcopy",
                                                      "[CLIPBOARD] AppleScript copy failed: no osascript"}
                                       << QStringList{"pbcopy", "osascript"} << 0;
}

void TestClipboardManagerMacos::write_chain() {
    QFETCH(QString, backend);
    QFETCH(QString, native);
    QFETCH(QString, portable);
    QFETCH(QByteArray, pbcopy);
    QFETCH(QByteArray, pbpaste);
    QFETCH(QByteArray, osascript);
    QFETCH(bool, expected);
    QFETCH(QStringList, expected_log);
    QFETCH(QStringList, expected_tools);
    QFETCH(int, expected_waits);

    MacRig rig(backend);
    // Rows marked "stores" or "-" leave the mechanism unscripted, so its write stores the text and
    // its read-back returns it.
    const auto script_library = [](FakeClipboardMechanism& mechanism, const QString& script) {
        if (script == QLatin1String("differs"))
            mechanism.scripted_reads = {ClipboardRead::success(QStringLiteral("other"))};
        else if (script.startsWith(QLatin1String("write-fails:")))
            mechanism.scripted_write_errors = {script.section(QLatin1Char(':'), 1)};
        else if (script.startsWith(QLatin1String("read-fails:")))
            mechanism.scripted_reads = {ClipboardRead::failure(script.section(QLatin1Char(':'), 1))};
    };
    script_library(*rig.native, native);
    script_library(*rig.portable, portable);
    rig.script_tools({{QStringLiteral("pbcopy"), pbcopy},
                      {QStringLiteral("pbpaste"), pbpaste},
                      {QStringLiteral("osascript"), osascript}});

    QCOMPARE(rig.manager->set_clipboard_text(QStringLiteral("hello")), expected);
    QCOMPARE(rig.log, expected_log);
    QCOMPARE(rig.tools_run(), expected_tools);
    QCOMPARE(rig.waits.size(), expected_waits);
    for (const auto pause : rig.waits)
        QCOMPARE(pause, std::chrono::milliseconds(100));
    // A mechanism marked "-" must never be written; each of the others is written exactly once.
    QCOMPARE(rig.native->writes(), native == QLatin1String("-") ? 0 : 1);
    QCOMPARE(rig.portable->writes(), portable == QLatin1String("-") ? 0 : 1);
    // Writing does not count as a change seen.
    QVERIFY(!rig.manager->last_hash.has_value());
}

void TestClipboardManagerMacos::write_commands_are_run_as_macos_expects() {
    MacRig rig(PORTABLE);
    // Refusing the portable write sends the chain to pbcopy, whose pbpaste check becomes the
    // second request.
    rig.portable->scripted_write_errors = {QStringLiteral("refused")};
    const QString text = QStringLiteral("na\u00efve \u2603\nline");
    rig.runner->respond = [&text](const ProcessRequest& request) {
        if (tool_name(request) == QLatin1String("pbpaste")) // the read-back sees CR LF as LF
            return FakeProcessRunner::ok(QString(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toUtf8());
        return FakeProcessRunner::ok();
    };
    // Exactly two requests means the CR LF read-back was accepted and osascript never ran.
    QVERIFY(rig.manager->set_clipboard_text(text));

    const QList<ProcessRequest> requests = rig.requests();
    QCOMPARE(requests.size(), 2);
    const ProcessRequest& copy = requests.at(0);
    QCOMPARE(tool_name(copy), QStringLiteral("pbcopy"));
    QVERIFY(copy.arguments.isEmpty());
    // pbcopy gets the text as UTF-8 on standard input, captures nothing and has LANG as its only
    // environment entry, while the pbpaste check below gets no environment of its own.
    QCOMPARE(copy.input, std::optional<QByteArray>(text.toUtf8()));
    QCOMPARE(copy.timeout_ms, 2000);
    QVERIFY(!copy.capture_output);
    QVERIFY(copy.environment.has_value());
    QCOMPARE(copy.environment->keys(), QStringList{"LANG"});
    QCOMPARE(copy.environment->value(QStringLiteral("LANG")), QStringLiteral("en_US.UTF-8"));

    const ProcessRequest& check = requests.at(1);
    QCOMPARE(tool_name(check), QStringLiteral("pbpaste"));
    QCOMPARE(check.timeout_ms, 2000);
    QVERIFY(check.capture_output);
    QVERIFY(!check.environment.has_value());

    // A second rig where pbcopy exits 1, so the last request is the osascript write.
    MacRig last_resort(PORTABLE);
    last_resort.portable->scripted_write_errors = {QStringLiteral("refused")};
    last_resort.script_tools({{QStringLiteral("pbcopy"), "exit:1"}, {QStringLiteral("osascript"), "out:"}});
    QVERIFY(last_resort.manager->set_clipboard_text(QStringLiteral("say \"hi\"")));
    const ProcessRequest script = last_resort.requests().last();
    QCOMPARE(tool_name(script), QStringLiteral("osascript"));
    // Double quotes in the text are backslash-escaped inside the AppleScript literal, and
    // osascript's output is not captured.
    QCOMPARE(script.arguments, (QStringList{"-e", "set the clipboard to \"say \\\"hi\\\"\""}));
    QCOMPARE(script.timeout_ms, 2000);
    QVERIFY(!script.capture_output);
}

void TestClipboardManagerMacos::write_script_keeps_text_inside_its_literal_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "hello";
    // The text's own backslash must be doubled, or it would pair with the backslash added before
    // the quote and leave that quote closing the literal.
    QTest::newRow("backslash then quote") << "a\\\"b";
    QTest::newRow("two backslashes then quote") << "a\\\\\"b";
    // A trailing backslash must not escape the closing quote.
    QTest::newRow("trailing backslash") << "C:\\Temp\\";
    // The text's quotes must stay inside the literal, so the commands after them are read back as
    // plain text.
    QTest::newRow("quote that tries to end the literal") << "x\" & (do shell script \"touch /tmp/owned\") & \"";
    QTest::newRow("line breaks and unicode") << "l\u00edne 1\nline 2\t\u2603";
    // Empty text still has to give a complete, empty literal.
    QTest::newRow("empty") << "";
}

void TestClipboardManagerMacos::write_script_keeps_text_inside_its_literal() {
    QFETCH(QString, text);
    // Read back with AppleScript's rules, the script must give exactly the original text, with
    // nothing after the literal.
    const QString script = PasteboardCommands::write_script(text);
    QCOMPARE(literal_of_write_script(script), std::optional<QString>(text));
}

void TestClipboardManagerMacos::self_test_at_construction_data() {
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("portable_fails");
    QTest::addColumn<QByteArray>("osascript");
    QTest::addColumn<QString>("expected_last_line");

    // osascript answers "out:" and every other tool exits 1, so the "test" write can be verified
    // only through an in-memory mechanism.
    QTest::newRow("native pasteboard") << NATIVE << false << QByteArray("out:")
                                       << "[CLIPBOARD] macOS clipboard initialized successfully";
    QTest::newRow("portable") << PORTABLE << false << QByteArray("out:")
                              << "[CLIPBOARD] macOS clipboard initialized successfully";
    // osascript "writes" without reading back, and the read chain then finds no "test".
    QTest::newRow("only osascript") << PORTABLE << true << QByteArray("out:")
                                    << "[CLIPBOARD] Warning: macOS clipboard verification failed";
    // With osascript exiting 1 as well, the self-test's write fails outright and the last line
    // says so.
    QTest::newRow("nothing works") << PORTABLE << true << QByteArray("exit:1")
                                   << "[CLIPBOARD] Warning: Could not initialize macOS clipboard";
}

void TestClipboardManagerMacos::self_test_at_construction() {
    QFETCH(QString, backend);
    QFETCH(bool, portable_fails);
    QFETCH(QByteArray, osascript);
    QFETCH(QString, expected_last_line);

    auto native = std::make_shared<FakeClipboardMechanism>();
    auto portable = std::make_shared<FakeClipboardMechanism>();
    // Earlier content shows that a successful self-test leaves "test" behind instead of restoring
    // it.
    portable->set_text(QStringLiteral("earlier"));
    if (portable_fails) {
        portable->scripted_write_errors = {QStringLiteral("refused")};
        // One refused write and one failed read send the self-test's write on to osascript and its
        // read on to pbpaste and osascript.
        portable->scripted_reads = {ClipboardRead::failure(QStringLiteral("refused"))};
    }
    auto runner = std::make_shared<FakeProcessRunner>();
    runner->respond = [osascript](const ProcessRequest& request) {
        return tool_name(request) == QLatin1String("osascript") ? outcome_of(osascript)
                                                                : FakeProcessRunner::exit_status(1);
    };
    ClipboardManagerSettings settings;
    settings.host_os = QStringLiteral("Darwin");
    settings.backend = backend;
    settings.native = native;
    settings.portable = portable;
    settings.runner = runner;
    // No pause is recorded here; only the log is checked.
    settings.wait = [](std::chrono::milliseconds) {};
    QStringList log;
    ClipboardManager manager([&log](const QString& line) { log.append(line); }, settings);

    // Construction on Darwin must log, and the self-test's verdict must be the last line.
    QVERIFY(!log.isEmpty());
    QCOMPARE(log.last(), expected_last_line);
    if (expected_last_line.endsWith(QLatin1String("successfully"))) {
        // The earlier content is not restored.
        QCOMPARE((backend == NATIVE ? native : portable)->text(), QStringLiteral("test"));
    }
}

QTEST_GUILESS_MAIN(TestClipboardManagerMacos)
#include "test_clipboard_manager_macos.moc"
