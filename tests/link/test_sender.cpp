/*
 * Exercises ClipboardSender end to end by pairing it with a LoopbackReceiver on a local port, or
 * by aiming it at a free port that nothing listens on. Each test checks three things: the value a
 * send returns, the log lines and progress events the sender reports through its recorder, and
 * what the receiver records afterwards. Text, single-file and folder-as-archive sends are covered,
 * including empty inputs, refused connections and paths that are rejected before any network work
 * starts. init gives every test a fresh temporary directory for its input files, and folder tests
 * compare the system temp directory before and after a send to prove no archive is left behind.
 */
#include "LinkRecorder.h"
#include "LoopbackPort.h"
#include "LoopbackReceiver.h"
#include "ZipMembers.h"
#include "common/SizeText.h"
#include "link/ClipboardReceiver.h"
#include "link/ClipboardSender.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace vantrel;

namespace {

// Creates the parent directories first so nested paths such as trip/b.jpg can be written. Returns
// an empty string on success or the open error text, which is why callers compare the result
// against an empty QString.
QString write_file(const QString& path, const QByteArray& contents) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(contents);
    return QString();
}

// Lists entries in the system temp directory that match either pattern. Tests take a snapshot
// before a folder send and compare it afterwards, so any leftover archive or work folder makes the
// lists differ.
QStringList temporary_archives() {
    return QDir(QDir::tempPath())
        .entryList({QStringLiteral("vantrel-send-*"), QStringLiteral("*.zip")},
                   QDir::AllEntries | QDir::NoDotAndDotDot);
}

// Sender and receiver on loopback, each with its own recorder.
struct LinkPair {
    // The receiver must be declared first: members are built in declaration order, so port and the
    // received reference read an already constructed peer. The sender is declared last, so it is
    // also destroyed first.
    LoopbackReceiver peer;
    LinkRecorder sent;
    LinkRecorder& received = peer.recorder;
    const int port = peer.port;
    std::unique_ptr<ClipboardSender> sender = std::make_unique<ClipboardSender>(sent.log_sink(), sent.progress_sink());
};

} // namespace

class TestSender final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void texts_arrive_whole_data();
    void texts_arrive_whole();
    void send_text_to_a_closed_port_fails_with_its_line();
    void file_arrives_with_its_events_data();
    void file_arrives_with_its_events();
    void refused_file_send_reports_in_order();
    void missing_file_is_refused_quietly();
    void folder_travels_as_an_archive();
    void empty_folder_travels_as_an_empty_archive();
    void refused_folder_send_completes_twice_and_cleans_up();
    void not_a_folder_is_refused_quietly();

private:
    std::unique_ptr<QTemporaryDir> work_;
};

// Runs before every test function; replacing the pointer destroys the previous QTemporaryDir and
// its files, so no test sees another test's inputs.
void TestSender::init() {
    work_ = std::make_unique<QTemporaryDir>();
    QVERIFY(work_->isValid());
}

void TestSender::texts_arrive_whole_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("short") << "hello";
    QTest::newRow("non-ASCII and emoji") << QStringLiteral("Grüße 👋\nzweite Zeile\t");
    QTest::newRow("large") << QString(200000, QLatin1Char('x'));
    // A 9 MiB row, well above the 200000-character large row.
    QTest::newRow("beyond what a file keeps in memory") << QString(9 * 1024 * 1024, QLatin1Char('y'));
    // Send succeeds even though the receiver ends up recording nothing.
    QTest::newRow("empty: sent, nothing delivered") << "";
}

void TestSender::texts_arrive_whole() {
    QFETCH(QString, text);
    LinkPair link;
    QVERIFY(link.sender->send_text(QStringLiteral("127.0.0.1"), link.port, text));
    if (text.isEmpty()) {
        // Absence cannot be polled, so the test waits a fixed time and then checks that the
        // receiver recorded nothing.
        QTest::qWait(300);
        QVERIFY(link.received.records().isEmpty());
    } else {
        QTRY_COMPARE(link.received.records().size(), 1);
        QCOMPARE(std::get<ReceivedText>(link.received.records().first()).data, text);
    }
    QVERIFY(link.sent.events().isEmpty()); // texts are never announced
    // A successful text send also writes no log lines.
    QVERIFY(link.sent.lines().isEmpty());
}

void TestSender::send_text_to_a_closed_port_fails_with_its_line() {
    LinkRecorder recorder;
    const ClipboardSender sender(recorder.log_sink(), recorder.progress_sink());
    // A port with no listener, so the connection is refused and the error line includes that exact
    // port.
    const int port = free_loopback_port();
    QVERIFY(!sender.send_text(QStringLiteral("127.0.0.1"), port, QStringLiteral("x")));
    QCOMPARE(recorder.lines(),
             QStringList{QStringLiteral("[SENDER] Error sending to 127.0.0.1:%1: Connection refused").arg(port)});
    // 70000 lies outside the 16-bit port range; only the line prefix is fixed because the error
    // text is not.
    QVERIFY(!sender.send_text(QStringLiteral("127.0.0.1"), 70000, QStringLiteral("x")));
    QVERIFY(recorder.lines().last().startsWith(QLatin1String("[SENDER] Error sending to 127.0.0.1:70000: ")));
    QVERIFY(!sender.send_text(QStringLiteral("no.such.host"), 6000, QStringLiteral("x")));
    // Three failed sends leave exactly three lines, so each failure logs once, including the
    // unresolvable host.
    QCOMPARE(recorder.lines().size(), 3);
}

void TestSender::file_arrives_with_its_events_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("updates"); // -1: at least one
    QTest::newRow("empty file: no update") << qint64(0) << 0;
    QTest::newRow("100 bytes: one update of 100") << qint64(100) << 1;
    // Three full 65536-byte chunks plus 5 bytes, so more than one read is needed.
    QTest::newRow("several chunks") << qint64(3 * 65536 + 5) << -1;
    QTest::newRow("1 MiB: not announced by the receiver") << qint64(1048576) << -1;
    // The two rows straddle one MiB, testing the strict greater-than against
    // ClipboardReceiver::ANNOUNCE_ABOVE at the end of the test.
    QTest::newRow("1 MiB and a byte: announced") << qint64(1048577) << -1;
}

void TestSender::file_arrives_with_its_events() {
    QFETCH(qint64, size);
    QFETCH(int, updates);
    LinkPair link;
    QByteArray contents(size, '\0');
    for (qint64 i = 0; i < size; ++i)
        contents[i] = static_cast<char>(i % 251);
    const QString path = work_->filePath(QStringLiteral("Café data.txt"));
    QCOMPARE(write_file(path, contents), QString());

    const auto [ok, error] = link.sender->send_file(QStringLiteral("127.0.0.1"), link.port, path);
    QVERIFY2(ok, qPrintable(error));
    QCOMPARE(error, QString());

    const auto events = link.sent.events();
    QCOMPARE(events.first().first, QStringLiteral("start_transfer"));
    QCOMPARE(events.first().second.filename, QStringLiteral("Café data.txt"));
    QCOMPARE(events.first().second.total_size, size);
    QCOMPARE(events.first().second.transfer_type, QStringLiteral("send"));
    QCOMPARE(events.first().second.destination_ip, std::optional<QString>(QStringLiteral("127.0.0.1")));
    QVERIFY(!events.first().second.is_folder.has_value());
    QVERIFY(events.first().second.transfer_id.startsWith(QLatin1String("send_127.0.0.1_")));
    QCOMPARE(events.last().first, QStringLiteral("complete_transfer"));
    QVERIFY(events.last().second.success);
    // Sums the bytes_transferred of every update_progress event and checks that each one carries
    // the start event's transfer id.
    qint64 reported = 0;
    int update_count = 0;
    for (const auto& [name, record] : events)
        if (name == QLatin1String("update_progress")) {
            reported += record.bytes_transferred;
            ++update_count;
            QCOMPARE(record.transfer_id, events.first().second.transfer_id);
        }
    if (updates >= 0)
        QCOMPARE(update_count, updates);
    else
        QVERIFY(update_count >= 1);
    // The total reported must never exceed the file size; only the 100-byte row pins it exactly.
    QVERIFY(reported <= size);
    if (size == 100)
        QCOMPARE(reported, qint64(100));
    // A successful send logs exactly these two lines, with the size rendered by format_size.
    QCOMPARE(link.sent.lines(),
             (QStringList{
                 QStringLiteral("[SENDER] Starting transfer: Café data.txt (%1) to 127.0.0.1").arg(format_size(size)),
                 QStringLiteral("[SENDER] Transfer completed: Café data.txt")}));

    // An empty file still counts as a successful send with its start and completion events, but
    // the receiver records nothing.
    if (size == 0) {
        QTest::qWait(300);
        QVERIFY(link.received.records().isEmpty());
        return;
    }
    QTRY_COMPARE(link.received.records().size(), 1);
    const ReceivedFile file = std::get<ReceivedFile>(link.received.records().first());
    QCOMPARE(file.filename, QStringLiteral("Café data.txt"));
    QCOMPARE(file.mime_type, QStringLiteral("text/plain"));
    QVERIFY(!file.is_folder);
    QString read_error;
    QCOMPARE(file.data.read_all(&read_error), contents);
    // The receiver emits its own start and completion events only above the threshold; QTRY waits
    // because those events may lag behind the record.
    const bool announced = size > ClipboardReceiver::ANNOUNCE_ABOVE;
    QTRY_COMPARE(link.received.event_names().contains(QStringLiteral("complete_transfer")), announced);
    QCOMPARE(link.received.event_names().contains(QStringLiteral("start_transfer")), announced);
}

void TestSender::refused_file_send_reports_in_order() {
    LinkRecorder recorder;
    const ClipboardSender sender(recorder.log_sink(), recorder.progress_sink());
    const QString path = work_->filePath(QStringLiteral("a.bin"));
    QCOMPARE(write_file(path, "abc"), QString());
    const int port = free_loopback_port();
    // The caller-supplied id "my_id" replaces the generated one, as the check further down
    // confirms.
    const auto [ok, error] = sender.send_file(QStringLiteral("127.0.0.1"), port, path, false, QStringLiteral("my_id"));
    QVERIFY(!ok);
    QCOMPARE(error, QStringLiteral("Connection refused"));
    // Order matters: the start event comes before the start log line, and the failure is logged
    // before the failing completion event.
    QCOMPARE(
        recorder.timeline(),
        (QStringList{QStringLiteral("event: start_transfer"),
                     QStringLiteral("log: [SENDER] Starting transfer: a.bin (3 B) to 127.0.0.1"),
                     QStringLiteral("log: [SENDER] Error sending file to 127.0.0.1:%1: Connection refused").arg(port),
                     QStringLiteral("event: complete_transfer")}));
    QCOMPARE(recorder.events().first().second.transfer_id, QStringLiteral("my_id"));
    QVERIFY(!recorder.events().last().second.success);
    QCOMPARE(recorder.events().last().second.error_msg, QStringLiteral("Connection refused"));
}

void TestSender::missing_file_is_refused_quietly() {
    LinkRecorder recorder;
    const ClipboardSender sender(recorder.log_sink(), recorder.progress_sink());
    // A missing source fails before any event or log, and 6000 is never contacted.
    const auto result = sender.send_file(QStringLiteral("127.0.0.1"), 6000, work_->filePath(QStringLiteral("none")));
    QCOMPARE(result, std::make_pair(false, QStringLiteral("File does not exist")));
    QVERIFY(recorder.timeline().isEmpty());
}

void TestSender::folder_travels_as_an_archive() {
    LinkPair link;
    const QString folder = work_->filePath(QStringLiteral("Photos"));
    QCOMPARE(write_file(folder + QStringLiteral("/a.jpg"), "jpeg a"), QString());
    QCOMPARE(write_file(folder + QStringLiteral("/trip/b.jpg"), "jpeg b"), QString());
    QCOMPARE(write_file(folder + QStringLiteral("/trip/Ünïcode.txt"), "u"), QString());
    const QStringList before = temporary_archives();

    const qint64 start = QDateTime::currentSecsSinceEpoch();
    const auto [ok, error] = link.sender->send_folder_as_zip(QStringLiteral("127.0.0.1"), link.port, folder);
    QVERIFY2(ok, qPrintable(error));

    const auto events = link.sent.events();
    QCOMPARE(events.first().first, QStringLiteral("start_transfer"));
    QCOMPARE(events.first().second.filename, QStringLiteral("Photos"));
    // Total size is the sum of the file contents: 6 ("jpeg a") + 6 ("jpeg b") + 1 ("u") = 13
    // bytes.
    QCOMPARE(events.first().second.total_size, qint64(13));
    QCOMPARE(events.first().second.is_folder, std::optional<bool>(true));
    const QString id = events.first().second.transfer_id;
    QVERIFY(id.startsWith(QLatin1String("send_folder_127.0.0.1_")));
    QStringList packing;
    for (const auto& [name, record] : events)
        if (record.message)
            packing.append(QStringLiteral("%1 %2").arg(*record.message).arg(*record.preparation_progress));
    // Reports after the first and the last file of the walk (the folder's own file comes first).
    const QString last_name = QFileInfo(FileTransferManager::collect_files(folder).last()).fileName();
    QCOMPARE(packing,
             (QStringList{QStringLiteral("Preparing 3 files... 0"), QStringLiteral("Compressing: a.jpg 33.3333"),
                          QStringLiteral("Compressing: %1 100").arg(last_name),
                          QStringLiteral("Compression complete 100")}));
    // Every event of the folder send shares one id, and a folder send emits start_transfer twice
    // but complete_transfer once on success.
    int starts = 0;
    for (const auto& [name, record] : events) {
        QCOMPARE(record.transfer_id, id);
        starts += name == QLatin1String("start_transfer") ? 1 : 0;
    }
    QCOMPARE(starts, 2);
    QCOMPARE(link.sent.event_names().count(QStringLiteral("complete_transfer")), 1);
    QVERIFY(link.sent.lines().first().startsWith(QLatin1String("[SENDER] Preparing folder: Photos (3 files, 13 B)")));
    QCOMPARE(link.sent.lines().last(), QStringLiteral("[SENDER] Folder sent successfully: Photos"));
    QCOMPARE(temporary_archives(), before); // the archive and its folder are gone

    QTRY_COMPARE(link.received.records().size(), 1);
    const ReceivedFile file = std::get<ReceivedFile>(link.received.records().first());
    QVERIFY(file.is_folder);
    QCOMPARE(file.original_folder_name, std::optional<QString>(QStringLiteral("Photos")));
    QCOMPARE(file.mime_type, QStringLiteral("application/zip"));
    const QString prefix = QStringLiteral("Photos_");
    QVERIFY(file.filename.startsWith(prefix) && file.filename.endsWith(QLatin1String(".zip")));
    // Strips "Photos_" and the 4-character ".zip" to get the seconds stamp, so "Photos_123.zip"
    // yields 123. That value must fall within the send's time window.
    const qint64 stamp = file.filename.mid(prefix.size()).chopped(4).toLongLong();
    QVERIFY(stamp >= start && stamp <= QDateTime::currentSecsSinceEpoch());

    const QString copy = work_->filePath(QStringLiteral("received.zip"));
    // move_to returns an empty string on success, leaving the archive at a known path for
    // inspect_zip.
    QCOMPARE(file.data.move_to(copy), QString());
    QString zip_error;
    const QList<ZipMember> members = inspect_zip(copy, &zip_error);
    QVERIFY2(zip_error.isEmpty(), qPrintable(zip_error));
    QStringList names;
    for (const ZipMember& member : members)
        names.append(member.name);
    // Names are sorted so the check does not depend on the order of members inside the archive.
    names.sort();
    QCOMPARE(names,
             (QStringList{QStringLiteral("a.jpg"), QStringLiteral("trip/b.jpg"), QStringLiteral("trip/Ünïcode.txt")}));
}

void TestSender::empty_folder_travels_as_an_empty_archive() {
    LinkPair link;
    const QString folder = work_->filePath(QStringLiteral("Empty"));
    // Only directories, no files, so the archive gets no members.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/only/subfolders")));
    const auto [ok, error] = link.sender->send_folder_as_zip(QStringLiteral("127.0.0.1"), link.port, folder);
    QVERIFY2(ok, qPrintable(error));
    QTRY_COMPARE(link.received.records().size(), 1);
    const ReceivedFile file = std::get<ReceivedFile>(link.received.records().first());
    // The received data must be exactly this fixed 22-byte sequence, the whole archive for a
    // folder with no files.
    QCOMPARE(file.data.bytes(), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    QVERIFY(link.sent.lines().first().startsWith(QLatin1String("[SENDER] Preparing folder: Empty (0 files, 0 B)")));
}

void TestSender::refused_folder_send_completes_twice_and_cleans_up() {
    LinkRecorder recorder;
    const ClipboardSender sender(recorder.log_sink(), recorder.progress_sink());
    const QString folder = work_->filePath(QStringLiteral("Docs"));
    QCOMPARE(write_file(folder + QStringLiteral("/x.txt"), "x"), QString());
    const QStringList before = temporary_archives();
    const int port = free_loopback_port();
    const auto [ok, error] = sender.send_folder_as_zip(QStringLiteral("127.0.0.1"), port, folder);
    QVERIFY(!ok);
    QCOMPARE(error, QStringLiteral("Connection refused"));
    QList<TransferEvent> completions;
    for (const auto& [name, record] : recorder.events())
        if (name == QLatin1String("complete_transfer"))
            completions.append(record);
    // A refused folder send reports failure twice, each time with the same error, and its last
    // timeline entry is a completion.
    QCOMPARE(completions.size(), 2);
    for (const TransferEvent& completion : completions) {
        QVERIFY(!completion.success);
        QCOMPARE(completion.error_msg, QStringLiteral("Connection refused"));
    }
    QCOMPARE(recorder.timeline().last(), QStringLiteral("event: complete_transfer"));
    QVERIFY(recorder.lines().contains(
        QStringLiteral("[SENDER] Error sending file to 127.0.0.1:%1: Connection refused").arg(port)));
    // The temporary archive is removed even when the send fails.
    QCOMPARE(temporary_archives(), before);
}

void TestSender::not_a_folder_is_refused_quietly() {
    LinkRecorder recorder;
    const ClipboardSender sender(recorder.log_sink(), recorder.progress_sink());
    const QString file = work_->filePath(QStringLiteral("plain.txt"));
    QCOMPARE(write_file(file, "x"), QString());
    // A regular file and a missing path are both rejected with the same message, and nothing is
    // logged or emitted.
    QCOMPARE(sender.send_folder_as_zip(QStringLiteral("127.0.0.1"), 6000, file),
             std::make_pair(false, QStringLiteral("Not a valid folder")));
    QCOMPARE(sender.send_folder_as_zip(QStringLiteral("127.0.0.1"), 6000, work_->filePath(QStringLiteral("gone"))),
             std::make_pair(false, QStringLiteral("Not a valid folder")));
    QVERIFY(recorder.timeline().isEmpty());
}

// Runs the tests without a GUI application object; the moc include is needed because TestSender is
// declared with Q_OBJECT inside this .cpp.
QTEST_GUILESS_MAIN(TestSender)
#include "test_sender.moc"
