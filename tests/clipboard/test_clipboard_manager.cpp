// The manager away from macOS (portable mechanism alone, verified writes), change detection, and
// the manager's lock.
#include "FakeClipboardMechanism.h"
#include "FakeProcessRunner.h"
#include "clipboard/ClipboardManager.h"
#include "common/TextDigest.h"

#include <QtTest>

#include <thread>

using namespace vantrel;

namespace {

// Builds managers over one in-memory portable mechanism and a process runner, recording every log
// line and every pause the manager asks for instead of sleeping.
struct Rig {
    std::shared_ptr<FakeClipboardMechanism> portable = std::make_shared<FakeClipboardMechanism>();
    std::shared_ptr<FakeProcessRunner> runner = std::make_shared<FakeProcessRunner>();
    QStringList log;
    QList<std::chrono::milliseconds> waits;

    ClipboardManagerSettings settings(const QString& host_os) {
        ClipboardManagerSettings settings;
        settings.host_os = host_os;
        settings.backend = QStringLiteral("portable");
        // The native mechanism is a fresh fake that no test here inspects.
        settings.native = std::make_shared<FakeClipboardMechanism>();
        settings.portable = portable;
        settings.runner = runner;
        // Recording pauses rather than sleeping keeps the tests fast and lets them assert the 100
        // ms pause taken before a read-back.
        settings.wait = [this](std::chrono::milliseconds pause) { waits.append(pause); };
        return settings;
    }

    // The default host is Linux, where the constructor makes no clipboard calls, so a fresh
    // manager starts with zero reads and writes.
    std::unique_ptr<ClipboardManager> manager(const QString& host_os = QStringLiteral("Linux")) {
        return std::make_unique<ClipboardManager>([this](const QString& line) { log.append(line); }, settings(host_os));
    }
};

// A clipboard read that fails, in the lists of clipboard contents below.
const QString FAILS = QStringLiteral("<fails>");
// No change reported, in the lists of expected reports below.
const QString NOTHING = QStringLiteral("<nothing>");

} // namespace

class TestClipboardManager final : public QObject {
    Q_OBJECT
private slots:
    void construction_touches_no_clipboard_data();
    void construction_touches_no_clipboard();
    void read_returns_the_text_unchanged();
    void read_failures_give_the_empty_text_data();
    void read_failures_give_the_empty_text();
    void write_is_verified_by_reading_back_data();
    void write_is_verified_by_reading_back();
    void change_detection_data();
    void change_detection();
    void digest_is_md5_of_the_stripped_text();
    void one_manager_never_overlaps_its_own_accesses_data();
    void one_manager_never_overlaps_its_own_accesses();
};

void TestClipboardManager::construction_touches_no_clipboard_data() {
    QTest::addColumn<QString>("host_os");
    QTest::newRow("Linux") << "Linux";
    QTest::newRow("Windows") << "Windows";
    QTest::newRow("FreeBSD") << "FreeBSD";
}

// On each non-Darwin host tried, the constructor must not read, write, run a process or log, and
// leaves both change-tracking fields empty.
void TestClipboardManager::construction_touches_no_clipboard() {
    QFETCH(QString, host_os);
    Rig rig;
    const auto manager = rig.manager(host_os);
    QCOMPARE(rig.portable->reads() + rig.portable->writes(), 0);
    QVERIFY(rig.runner->requests().isEmpty());
    QVERIFY(rig.log.isEmpty());
    QVERIFY(!manager->last_hash.has_value());
    QVERIFY(manager->last_text.isEmpty());
}

void TestClipboardManager::read_returns_the_text_unchanged() {
    Rig rig;
    const auto manager = rig.manager();
    // White space alone and padded text come back exactly as stored: get_clipboard_text strips
    // nothing; stripping belongs to check_for_changes.
    rig.portable->set_text(QStringLiteral(" \t\n"));
    QCOMPARE(manager->get_clipboard_text(), QStringLiteral(" \t\n"));
    rig.portable->set_text(QStringLiteral("  caf\u00e9  "));
    QCOMPARE(manager->get_clipboard_text(), QStringLiteral("  caf\u00e9  "));
    QVERIFY(rig.log.isEmpty());
    // Away from macOS nothing but the portable mechanism is used.
    QVERIFY(rig.runner->requests().isEmpty());
}

void TestClipboardManager::read_failures_give_the_empty_text_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expected_line");
    // A failed read and an undecodable one give the same log line, built from the read's error
    // text.
    QTest::newRow("failure") << int(ClipboardRead::Status::failed) << "[CLIPBOARD] Error getting text: broken";
    QTest::newRow("not text") << int(ClipboardRead::Status::cannot_decode) << "[CLIPBOARD] Error getting text: broken";
}

void TestClipboardManager::read_failures_give_the_empty_text() {
    QFETCH(int, status);
    QFETCH(QString, expected_line);
    Rig rig;
    const auto manager = rig.manager();
    rig.portable->set_text(QStringLiteral("stale"));
    // The scripted failure is answered before the stored "stale" text, so the empty result shows a
    // failure never falls back to older content.
    rig.portable->scripted_reads = {{ClipboardRead::Status(status), QString(), QStringLiteral("broken")}};
    QCOMPARE(manager->get_clipboard_text(), QString());
    QCOMPARE(rig.log, QStringList{expected_line});
}

void TestClipboardManager::write_is_verified_by_reading_back_data() {
    QTest::addColumn<QString>("write_error");
    QTest::addColumn<QString>("read_back");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QStringList>("expected_log");
    QTest::addColumn<int>("expected_waits");

    // An empty read_back leaves the fake unscripted, so the read-back returns the text just
    // written and the write counts as verified.
    QTest::newRow("verified") << ""
                              << "" << true << QStringList() << 1;
    QTest::newRow("read back differs") << ""
                                       << "text:other" << false << QStringList() << 1;
    // The read-back comparison is exact: "héllo\n" after writing "héllo" is a mismatch, and a
    // mismatch is not logged.
    QTest::newRow("read back with a trailing line break differs") << ""
                                                                  << "text:h\u00e9llo\n"
                                                                  << false << QStringList() << 1;
    // When the write itself fails it is logged, and no pause and no read-back follow, hence zero
    // waits and zero reads.
    QTest::newRow("write fails") << "no display"
                                 << "" << false << QStringList{"[CLIPBOARD] Error setting text: no display"} << 0;
    // A failing read-back is logged under the setting-text label with the read's own error.
    QTest::newRow("read back fails") << ""
                                     << "fail:timed out" << false
                                     << QStringList{"[CLIPBOARD] Error setting text: timed out"} << 1;
}

void TestClipboardManager::write_is_verified_by_reading_back() {
    QFETCH(QString, write_error);
    QFETCH(QString, read_back);
    QFETCH(bool, expected);
    QFETCH(QStringList, expected_log);
    QFETCH(int, expected_waits);

    Rig rig;
    const auto manager = rig.manager();
    if (!write_error.isEmpty())
        rig.portable->scripted_write_errors = {write_error};
    if (read_back.startsWith(QLatin1String("text:")))
        rig.portable->scripted_reads = {ClipboardRead::success(read_back.mid(5))};
    else if (read_back.startsWith(QLatin1String("fail:")))
        rig.portable->scripted_reads = {ClipboardRead::failure(read_back.mid(5))};

    // Every row writes once; only a successful write is followed by one 100 ms pause and one
    // read-back.
    QCOMPARE(manager->set_clipboard_text(QStringLiteral("h\u00e9llo")), expected);
    QCOMPARE(rig.log, expected_log);
    QCOMPARE(rig.waits, QList<std::chrono::milliseconds>(expected_waits, std::chrono::milliseconds(100)));
    QCOMPARE(rig.portable->writes(), 1);
    QCOMPARE(rig.portable->reads(), write_error.isEmpty() ? 1 : 0);
    QVERIFY(rig.runner->requests().isEmpty());
    // Setting the clipboard never marks its text as seen, whatever the outcome.
    QVERIFY(!manager->last_hash.has_value());
}

// The rows show that a check strips outer white space, Unicode spaces included, reports only a
// non-empty result that differs from the last report, and treats empty text and failed reads as no
// change without forgetting that report.
void TestClipboardManager::change_detection_data() {
    // The clipboard's content at each check, and what each check reports.
    QTest::addColumn<QStringList>("contents");
    QTest::addColumn<QStringList>("reports");

    QTest::newRow("first text is new") << QStringList{"hello"} << QStringList{"hello"};
    QTest::newRow("same text again") << QStringList{"hello", "hello"} << QStringList{"hello", NOTHING};
    QTest::newRow("padding is not a change")
        << QStringList{"  a  ", "a", "\ta\n"} << QStringList{"a", NOTHING, NOTHING};
    // Only the last report is remembered, so returning to "a" after "b" is reported again.
    QTest::newRow("return to an earlier text") << QStringList{"a", "b", "a"} << QStringList{"a", "b", "a"};
    // Emptying the clipboard does not reset the last report, so "a" after "" still counts as
    // unchanged.
    QTest::newRow("emptied, then the same text") << QStringList{"a", "", "a"} << QStringList{"a", NOTHING, NOTHING};
    QTest::newRow("white space alone") << QStringList{" ", "\t\r\n", "\u3000\u00a0\u2028"}
                                       << QStringList{NOTHING, NOTHING, NOTHING};
    QTest::newRow("unicode white space is stripped")
        << QStringList{"\u3000\u2003x\u00a0\u2029", "x"} << QStringList{"x", NOTHING};
    // Only the ends are stripped: " a  b " becomes "a  b", which differs from "a b".
    QTest::newRow("inner white space is kept") << QStringList{" a  b ", "a b"} << QStringList{"a  b", "a b"};
    QTest::newRow("failed read changes nothing")
        << QStringList{"a", FAILS, "a", "b"} << QStringList{"a", NOTHING, NOTHING, "b"};
    QTest::newRow("non-ASCII") << QStringList{"\u65e5\u672c\u8a9e \U0001F600", "\u65e5\u672c\u8a9e"}
                               << QStringList{"\u65e5\u672c\u8a9e \U0001F600", "\u65e5\u672c\u8a9e"};
}

void TestClipboardManager::change_detection() {
    QFETCH(QStringList, contents);
    QFETCH(QStringList, reports);

    Rig rig;
    const auto manager = rig.manager();
    QString last_reported;
    for (qsizetype check = 0; check < contents.size(); ++check) {
        // A failing check scripts one failed read and leaves the stored text as it was, so the
        // next entry's set_text decides what follows.
        if (contents.at(check) == FAILS)
            rig.portable->scripted_reads = {ClipboardRead::failure(QStringLiteral("gone"))};
        else
            rig.portable->set_text(contents.at(check));
        const std::optional<QString> report = manager->check_for_changes();
        QCOMPARE(report.value_or(NOTHING), reports.at(check));
        if (report)
            last_reported = *report;
        // The fields always describe the last text reported.
        QCOMPARE(manager->last_text, last_reported);
        // last_hash exists exactly when something has been reported, and then it equals
        // text_digest of that stripped text.
        QCOMPARE(manager->last_hash.has_value(), !last_reported.isEmpty());
        if (manager->last_hash)
            QCOMPARE(*manager->last_hash, text_digest(last_reported));
    }
}

void TestClipboardManager::digest_is_md5_of_the_stripped_text() {
    Rig rig;
    const auto manager = rig.manager();
    rig.portable->set_text(QStringLiteral("  a\n"));
    QVERIFY(manager->check_for_changes());
    // Stripping "  a\n" leaves "a", so the fixed hex string is the digest of that one letter, not
    // of the padded text.
    QCOMPARE(*manager->last_hash, QStringLiteral("0cc175b9c0f1b6a831c399e269772661"));
    rig.portable->set_text(QStringLiteral("\u00e9"));
    // The expected digest is computed with QCryptographicHash directly rather than through
    // text_digest.
    QVERIFY(manager->check_for_changes());
    // MD5 of the UTF-8 bytes C3 A9.
    QCOMPARE(*manager->last_hash,
             QString::fromLatin1(QCryptographicHash::hash("\xc3\xa9", QCryptographicHash::Md5).toHex()));
}

void TestClipboardManager::one_manager_never_overlaps_its_own_accesses_data() {
    QTest::addColumn<QString>("host_os");
    QTest::newRow("Linux") << "Linux";
    QTest::newRow("Darwin") << "Darwin";
}

// Darwin is included so that the macOS chains, which also go through the portable mechanism, are
// held to the same one-call-at-a-time rule.
void TestClipboardManager::one_manager_never_overlaps_its_own_accesses() {
    QFETCH(QString, host_os);
    Rig rig;
    const auto manager = rig.manager(host_os);
    // Each mechanism call then sleeps 5 ms outside the fake's own lock, so any calls the manager
    // let overlap would raise most_at_once above 1.
    rig.portable->call_duration = std::chrono::milliseconds(5);
    // A writer on another thread while this thread reads: the mechanism must see one call at a time.
    std::thread writer([&manager] {
        for (int round = 0; round < 10; ++round)
            manager->set_clipboard_text(QStringLiteral("text %1").arg(round));
    });
    // These reads interleave with the writer thread's writes and read-backs on the same manager.
    for (int round = 0; round < 20; ++round)
        manager->get_clipboard_text();
    writer.join();
    QCOMPARE(rig.portable->most_at_once(), 1);
    // At least 10 rather than exactly 10, because on Darwin the constructor's start-up self-test
    // also writes through the portable mechanism.
    QVERIFY(rig.portable->writes() >= 10);
}

QTEST_GUILESS_MAIN(TestClipboardManager)
#include "test_clipboard_manager.moc"
