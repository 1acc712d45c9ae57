/*
 * Drives ClipboardReceiver over real loopback TCP connections and checks what reaches its
 * recorder: delivered records, log lines and progress events. Peers are plain QTcpSockets fed
 * exact frames built with MessageHeaderCodec, ranging from well-formed messages to cut, lying or
 * random bytes. ReceiverLimits lower the memory, size, time and connection limits so each path is
 * reached quickly. Because the receiver answers asynchronously, checks poll with QTRY_* until
 * something appears, and use fixed qWait pauses where the point is that nothing appears.
 */
#include "LoopbackReceiver.h"
#include "link/ClipboardReceiver.h"
#include "link/MessageHeaderCodec.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

using namespace vantrel;

namespace {

// One wire message: the header's four-byte length, the header, then the payload. The payload has
// no length prefix of its own; the header's size member announces it.
QByteArray frame(const QByteArray& header, const QByteArray& payload = {}) {
    return MessageHeaderCodec::length_prefix(header.size()) + header + payload;
}

// A negative announced value makes the header announce exactly payload.size(). A larger value lets
// a test announce bytes it never sends.
QByteArray file_frame(const QString& name, const QByteArray& payload, qint64 announced = -1) {
    return frame(MessageHeaderCodec::file_header(announced < 0 ? payload.size() : announced, name,
                                                 QStringLiteral("application/octet-stream"), false, 1.0),
                 payload);
}

// A peer that writes raw bytes, then keeps the connection open for a while or closes it.
std::unique_ptr<QTcpSocket> connect_and_write(int port, const QByteArray& bytes) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
    // Returning nullptr on a failed connect or write lets callers QVERIFY the socket instead of
    // using a dead one.
    if (!socket->waitForConnected(5000))
        return nullptr;
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 count = socket->write(bytes.constData() + written, bytes.size() - written);
        if (count < 0)
            return nullptr;
        written += count;
        // Each chunk is waited out before the next; the loop after this one drains whatever Qt
        // still buffers, so the bytes are on the wire before the caller pauses or closes.
        socket->waitForBytesWritten(5000);
    }
    while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(5000)) {
    }
    return socket;
}

void send_and_close(int port, const QByteArray& bytes) {
    // An empty byte array still connects and closes, which is how a connection without data is
    // made.
    auto socket = connect_and_write(port, bytes);
    QVERIFY(socket != nullptr);
    socket->disconnectFromHost();
    // The socket is waited on only if it is not already unconnected, since a close with nothing
    // pending can finish at once.
    if (socket->state() != QAbstractSocket::UnconnectedState)
        socket->waitForDisconnected(5000);
}

// Sums bytes_transferred over update_progress events only, so tests can bound the total reported
// by the payload size.
qint64 reported_bytes(const LinkRecorder& recorder) {
    qint64 sum = 0;
    for (const auto& [name, record] : recorder.events())
        if (name == QLatin1String("update_progress"))
            sum += record.bytes_transferred;
    return sum;
}

using ReceiverFixture = LoopbackReceiver;

} // namespace

class TestReceiver final : public QObject {
    Q_OBJECT
private slots:
    void connection_without_data_leaves_no_trace();
    void text_message_gives_one_record_and_one_report();
    void announcement_threshold_data();
    void announcement_threshold();
    void what_is_no_message_or_a_bad_header_data();
    void what_is_no_message_or_a_bad_header();
    void header_without_type_or_size_data();
    void header_without_type_or_size();
    void payload_of_an_unknown_kind_is_read_and_dropped();
    void short_payload_is_delivered_as_received();
    void announced_payload_that_never_comes();
    void invalid_utf8_in_a_text_is_dropped();
    void folder_records_carry_the_folder_name_data();
    void folder_records_carry_the_folder_name();
    void failing_data_sink_is_a_client_error();
    void large_payload_is_spooled_to_a_file();
    void read_time_out_mid_payload_is_logged_once();
    void connections_beyond_the_limit_wait_their_turn();
    void oversized_text_and_header_are_refused();
    void stop_frees_the_port_without_an_accept_error();
    void port_in_use_is_a_server_error();
    void two_peers_are_served_in_parallel();
    void garbage_from_many_peers_leaves_the_receiver_serving();
};

void TestReceiver::connection_without_data_leaves_no_trace() {
    ReceiverFixture fixture;
    QVERIFY(fixture.port > 0);
    send_and_close(fixture.port, {});
    QTest::qWait(300);
    // The only line is the listening one, which names port 0 even though fixture.port is positive.
    // A connection that sends nothing logs, reports and delivers nothing.
    QCOMPARE(fixture.recorder.lines(), QStringList{QStringLiteral("[RECEIVER] Listening on TCP port 0")});
    QVERIFY(fixture.recorder.events().isEmpty());
    QVERIFY(fixture.recorder.records().isEmpty());
}

void TestReceiver::text_message_gives_one_record_and_one_report() {
    ReceiverFixture fixture;
    send_and_close(fixture.port, frame(MessageHeaderCodec::text_header(5, 1.0), "hello"));
    QTRY_COMPARE(fixture.recorder.records().size(), 1);
    const ReceivedRecord record = fixture.recorder.records().first();
    const auto* text = std::get_if<ReceivedText>(&record);
    QVERIFY(text != nullptr);
    QCOMPARE(text->type, QStringLiteral("text"));
    QCOMPARE(text->data, QStringLiteral("hello"));
    QCOMPARE(text->source_ip, QStringLiteral("127.0.0.1"));
    // The record carries the receiver's clock rather than the header's 1.0, so it must lie within
    // a minute of now.
    QVERIFY(qAbs(text->timestamp - QDateTime::currentMSecsSinceEpoch() / 1000.0) < 60);
    // A small text gets exactly one progress report, before its record, and no start or complete
    // events.
    QCOMPARE(fixture.recorder.timeline(),
             (QStringList{QStringLiteral("log: [RECEIVER] Listening on TCP port 0"),
                          QStringLiteral("event: update_progress"), QStringLiteral("data")}));
    QCOMPARE(fixture.recorder.events().first().second.bytes_transferred, qint64(5));
    // Transfer ids begin with recv_ followed by the peer's address.
    QVERIFY(fixture.recorder.events().first().second.transfer_id.startsWith(QLatin1String("recv_127.0.0.1_")));
}

void TestReceiver::announcement_threshold_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("announced");
    // Announcing starts above 1 MiB: 1048576 bytes is not announced, 1048577 bytes is.
    QTest::newRow("empty file delivers nothing") << qint64(0) << false;
    QTest::newRow("exactly 1 MiB is not announced") << qint64(1048576) << false;
    QTest::newRow("one byte more is") << qint64(1048577) << true;
}

void TestReceiver::announcement_threshold() {
    QFETCH(qint64, size);
    QFETCH(bool, announced);
    ReceiverFixture fixture;
    // The i * 7 pattern makes lost or reordered bytes show up in the comparison.
    QByteArray payload(size, '\0');
    for (qint64 i = 0; i < size; ++i)
        payload[i] = static_cast<char>(i * 7);
    send_and_close(fixture.port, file_frame(QStringLiteral("big.bin"), payload));
    // A zero-size file yields neither a record nor an event.
    if (size == 0) {
        QTest::qWait(300);
        QVERIFY(fixture.recorder.records().isEmpty());
        QVERIFY(fixture.recorder.events().isEmpty());
        return;
    }
    QTRY_COMPARE(fixture.recorder.records().size(), 1);
    const ReceivedRecord record = fixture.recorder.records().first();
    const auto* file = std::get_if<ReceivedFile>(&record);
    QVERIFY(file != nullptr);
    QString error;
    QCOMPARE(file->data.read_all(&error), payload);
    // Progress may be reported in any number of steps, but never for more bytes than the payload
    // has.
    QVERIFY(reported_bytes(fixture.recorder) <= size);
    QVERIFY(fixture.recorder.event_names().count(QStringLiteral("update_progress")) >= 1);

    // 1048577 bytes is shown as "1.0 MB", with one decimal.
    const QString line = QStringLiteral("[RECEIVER] Receiving big.bin (1.0 MB) from 127.0.0.1");
    if (!announced) {
        QVERIFY(!fixture.recorder.event_names().contains(QStringLiteral("start_transfer")));
        QVERIFY(!fixture.recorder.lines().contains(line));
        // A short pause so that a late complete_transfer would have had time to appear.
        QTest::qWait(100);
        QVERIFY(!fixture.recorder.event_names().contains(QStringLiteral("complete_transfer")));
        return;
    }
    // On an empty list value() returns an empty string, so polling just retries until
    // complete_transfer is the last event.
    QTRY_COMPARE(fixture.recorder.event_names().value(fixture.recorder.event_names().size() - 1),
                 QStringLiteral("complete_transfer"));
    const auto events = fixture.recorder.events();
    QCOMPARE(events.first().first, QStringLiteral("start_transfer"));
    QCOMPARE(events.first().second.filename, QStringLiteral("big.bin"));
    QCOMPARE(events.first().second.total_size, size);
    QCOMPARE(events.first().second.transfer_type, QStringLiteral("receive"));
    QCOMPARE(events.first().second.source_ip, std::optional<QString>(QStringLiteral("127.0.0.1")));
    QVERIFY(events.last().second.success);
    QCOMPARE(events.last().second.error_msg, QString());
    QVERIFY(fixture.recorder.lines().contains(line));
    // start, reports, the delivery, then the completion.
    const QStringList timeline = fixture.recorder.timeline();
    QVERIFY(timeline.indexOf(QStringLiteral("data")) > timeline.indexOf(QStringLiteral("event: start_transfer")));
    QVERIFY(timeline.indexOf(QStringLiteral("data")) < timeline.indexOf(QStringLiteral("event: complete_transfer")));
}

void TestReceiver::what_is_no_message_or_a_bad_header_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error_part"); // empty: no line at all
    const QByteArray header = MessageHeaderCodec::text_header(3, 1.0);
    // Fewer than four length bytes, a zero length, or a length with no header bytes behind it all
    // end silently.
    QTest::newRow("two length bytes") << QByteArray("\x00\x00", 2) << "";
    QTest::newRow("header length 0") << MessageHeaderCodec::length_prefix(0) << "";
    QTest::newRow("length without header") << MessageHeaderCodec::length_prefix(40) << "";
    // The prefix promises 60 bytes but only 30 arrive before the close; unlike the rows above,
    // this is logged as a client error that names JSON.
    QTest::newRow("header cut short") << MessageHeaderCodec::length_prefix(60) + header.left(30) << "JSON";
    QTest::newRow("not JSON") << frame("this is not json") << "JSON";
    QTest::newRow("invalid UTF-8") << frame("{\"type\": \"text\xff\", \"size\": 1}", "a") << "UTF-8";
    QTest::newRow("not an object") << frame("[\"text\", 3]", "abc") << "object";
    QTest::newRow("negative size") << frame(R"({"type": "text", "size": -3})", "abc") << "size";
    QTest::newRow("fractional size") << frame(R"({"type": "text", "size": 2.5})", "abc") << "size";
    QTest::newRow("size not a number") << frame(R"({"type": "text", "size": "3"})", "abc") << "size";
}

void TestReceiver::what_is_no_message_or_a_bad_header() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error_part);
    ReceiverFixture fixture;
    send_and_close(fixture.port, bytes);
    if (error_part.isEmpty()) {
        QTest::qWait(300);
        // Only the listening line is present.
        QCOMPARE(fixture.recorder.lines().size(), 1);
    } else {
        QTRY_COMPARE(fixture.recorder.lines().size(), 2);
        const QString line = fixture.recorder.lines().last();
        // Client errors name the peer's address before the reason.
        QVERIFY2(line.startsWith(QLatin1String("[RECEIVER] Client error from 127.0.0.1: ")), qPrintable(line));
        QVERIFY2(line.contains(error_part), qPrintable(line));
    }
    // A short pause so that late events or records would be caught by the checks below.
    QTest::qWait(50);
    QVERIFY(fixture.recorder.events().isEmpty());
    QVERIFY(fixture.recorder.records().isEmpty());
}

void TestReceiver::header_without_type_or_size_data() {
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<bool>("delivered");
    // With no type the payload is read as a text, matching the codec's default.
    QTest::newRow("no type: read as a text") << QByteArray(R"({"size": 3})") << true;
    QTest::newRow("no size: nothing to deliver") << QByteArray(R"({"type": "text"})") << false;
    // An unknown type's payload is consumed but nothing is delivered.
    QTest::newRow("unknown type: nothing to deliver") << QByteArray(R"({"type": "image", "size": 3})") << false;
}

void TestReceiver::header_without_type_or_size() {
    QFETCH(QByteArray, header);
    QFETCH(bool, delivered);
    ReceiverFixture fixture;
    send_and_close(fixture.port, frame(header, "abc"));
    if (delivered) {
        QTRY_COMPARE(fixture.recorder.records().size(), 1);
        QCOMPARE(std::get<ReceivedText>(fixture.recorder.records().first()).data, QStringLiteral("abc"));
    } else {
        QTest::qWait(300);
        QVERIFY(fixture.recorder.records().isEmpty());
    }
    QCOMPARE(fixture.recorder.lines().size(), 1); // no client error either way
}

void TestReceiver::payload_of_an_unknown_kind_is_read_and_dropped() {
    ReceiverLimits limits;
    // A memory limit far below the 3 MiB payload, so a kept payload would have to spill to a spool
    // file; the file list checks that none is made for this kind.
    limits.memory_payload_limit = 64 * 1024;
    ReceiverFixture fixture(limits);
    // Spool files are matched by their name prefix in the temp directory, and compared against a
    // before list so unrelated files do not count.
    const auto spool_files = [] {
        return QDir(QDir::tempPath()).entryList({QStringLiteral("vantrel-payload-*")}, QDir::Files);
    };
    const QStringList before = spool_files();
    const QByteArray half(1572864, 'u');
    // Half the payload, then a pause in which a spool file, if any, would have to exist.
    auto peer = connect_and_write(fixture.port,
                                  frame(QByteArray(R"({"type": "image", "size": 3145728, "filename": "x"})"), half));
    QVERIFY(peer != nullptr);
    // Half the payload, 1.5 MiB, is in; a first progress report shows the receiver is reading it.
    QTRY_VERIFY(fixture.recorder.event_names().contains(QStringLiteral("update_progress")));
    QTest::qWait(200);
    QCOMPARE(spool_files(), before);
    peer->write(half);
    peer->waitForBytesWritten(5000);
    // At 3145728 bytes the transfer is above 1 MiB, so it is announced and completes, yet no
    // record is delivered.
    QTRY_COMPARE(fixture.recorder.event_names().value(fixture.recorder.event_names().size() - 1),
                 QStringLiteral("complete_transfer"));
    QVERIFY(fixture.recorder.records().isEmpty());
    QCOMPARE(spool_files(), before);
}

void TestReceiver::short_payload_is_delivered_as_received() {
    ReceiverFixture fixture;
    // The header announces 1000 bytes, only 600 are sent, and then the peer closes.
    send_and_close(fixture.port, file_frame(QStringLiteral("part.bin"), QByteArray(600, 'x'), 1000));
    QTRY_COMPARE(fixture.recorder.records().size(), 1);
    const ReceivedFile file = std::get<ReceivedFile>(fixture.recorder.records().first());
    QCOMPARE(file.data.size(), qint64(600));
    QCOMPARE(file.data.bytes(), QByteArray(600, 'x'));
    QCOMPARE(file.filename, QStringLiteral("part.bin"));
    QCOMPARE(file.mime_type, QStringLiteral("application/octet-stream"));
    QCOMPARE(file.transfer_type, QStringLiteral("single"));
    // Without is_folder the record has no folder name.
    QVERIFY(!file.original_folder_name.has_value());
    // An end of stream is no failure: nothing is logged beyond the listening line.
    QCOMPARE(fixture.recorder.lines().size(), 1);
}

void TestReceiver::announced_payload_that_never_comes() {
    ReceiverFixture fixture;
    // 5 MiB is announced and nothing is sent: start and complete events still come, with success,
    // but no record.
    send_and_close(fixture.port, file_frame(QStringLiteral("movie.mp4"), {}, 5 * 1048576));
    QTRY_COMPARE(fixture.recorder.event_names(),
                 (QStringList{QStringLiteral("start_transfer"), QStringLiteral("complete_transfer")}));
    QVERIFY(fixture.recorder.events().last().second.success);
    QVERIFY(fixture.recorder.records().isEmpty());
    // 5242880 bytes is shown as "5.0 MB".
    QVERIFY(
        fixture.recorder.lines().contains(QStringLiteral("[RECEIVER] Receiving movie.mp4 (5.0 MB) from 127.0.0.1")));
}

void TestReceiver::invalid_utf8_in_a_text_is_dropped() {
    ReceiverFixture fixture;
    // FF and FE are not valid UTF-8 and are dropped; the spaces on either side both stay, hence
    // two spaces in the result.
    const QByteArray payload("caf\xc3\xa9 \xff\xfe ok");
    send_and_close(fixture.port, frame(MessageHeaderCodec::text_header(payload.size(), 1.0), payload));
    QTRY_COMPARE(fixture.recorder.records().size(), 1);
    QCOMPARE(std::get<ReceivedText>(fixture.recorder.records().first()).data, QStringLiteral("café  ok"));
}

void TestReceiver::folder_records_carry_the_folder_name_data() {
    QTest::addColumn<QByteArray>("header");
    // An invalid QVariant means the record must be no folder and carry no folder name.
    QTest::addColumn<QVariant>("original_folder_name");
    QTest::newRow("folder with its name")
        << QByteArray(R"({"type": "file", "size": 3, "filename": "P_1.zip", "is_folder": true, )"
                      R"("original_folder_name": "Photos", "mime_type": "application/zip"})")
        << QVariant(QStringLiteral("Photos"));
    QTest::newRow("folder without it takes the filename")
        << QByteArray(R"({"type": "file", "size": 3, "filename": "P_1.zip", "is_folder": true})")
        << QVariant(QStringLiteral("P_1.zip"));
    // An original_folder_name without is_folder is ignored.
    QTest::newRow("a file has none")
        << QByteArray(R"({"type": "file", "size": 3, "filename": "P_1.zip", "original_folder_name": "x"})")
        << QVariant();
}

void TestReceiver::folder_records_carry_the_folder_name() {
    QFETCH(QByteArray, header);
    QFETCH(QVariant, original_folder_name);
    ReceiverFixture fixture;
    send_and_close(fixture.port, frame(header, "abc"));
    QTRY_COMPARE(fixture.recorder.records().size(), 1);
    const ReceivedFile file = std::get<ReceivedFile>(fixture.recorder.records().first());
    // Three checks, because value_or alone cannot tell a missing name from an empty one.
    QCOMPARE(file.is_folder, original_folder_name.isValid());
    QCOMPARE(file.original_folder_name.value_or(QString()), original_folder_name.toString());
    QCOMPARE(file.original_folder_name.has_value(), original_folder_name.isValid());
}

void TestReceiver::failing_data_sink_is_a_client_error() {
    ReceiverFixture fixture;
    // sink_error makes the recorder's data sink fail with that message. 1048577 bytes keeps the
    // transfer announced, so its completion event carries the failure.
    fixture.recorder.sink_error = QStringLiteral("disk full");
    send_and_close(fixture.port, file_frame(QStringLiteral("big.bin"), QByteArray(1048577, 'b')));
    QTRY_COMPARE(fixture.recorder.event_names().value(fixture.recorder.event_names().size() - 1),
                 QStringLiteral("complete_transfer"));
    const TransferEvent completion = fixture.recorder.events().last().second;
    QVERIFY(!completion.success);
    QCOMPARE(completion.error_msg, QStringLiteral("disk full"));
    QVERIFY(fixture.recorder.lines().contains(QStringLiteral("[RECEIVER] Client error from 127.0.0.1: disk full")));
}

void TestReceiver::large_payload_is_spooled_to_a_file() {
    ReceiverLimits limits;
    // A 100 KiB memory limit forces the 3 MiB + 17 byte payload into a spool file.
    limits.memory_payload_limit = 100 * 1024;
    ReceiverFixture fixture(limits);
    QByteArray payload(3 * 1024 * 1024 + 17, '\0');
    for (qsizetype i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>((i * 31) ^ (i >> 9));
    send_and_close(fixture.port, file_frame(QStringLiteral("spooled.bin"), payload));
    QTRY_COMPARE(fixture.recorder.records().size(), 1);
    // The braces end the local copy of the payload before the second half, where deleting the last
    // copy must delete the spool file.
    QString spool;
    {
        const ReceivedPayload data = std::get<ReceivedFile>(fixture.recorder.records().first()).data;
        // A file-backed payload keeps no bytes in memory, yet size and read_all still report all
        // of it.
        QVERIFY(data.is_file_backed());
        QVERIFY(data.bytes().isEmpty());
        QCOMPARE(data.size(), payload.size());
        QString error;
        QCOMPARE(data.read_all(&error), payload);
        spool = data.spool_path();
        QVERIFY(QFile::exists(spool));
        // Moved into place: the destination has the bytes and the spool file is gone.
        const QString destination = QDir(QDir::tempPath()).filePath(QStringLiteral("moved.bin"));
        QFile::remove(destination);
        // move_to returns an empty string on success and an error text otherwise.
        QCOMPARE(data.move_to(destination), QString());
        QVERIFY(!QFile::exists(spool));
        QFile moved(destination);
        QVERIFY(moved.open(QIODevice::ReadOnly));
        QCOMPARE(moved.readAll(), payload);
        // It carries the permissions any new file gets, not those of a private temporary file.
        const QString plain = QDir(QDir::tempPath()).filePath(QStringLiteral("plain.bin"));
        QFile plain_file(plain);
        QVERIFY(plain_file.open(QIODevice::WriteOnly));
        plain_file.close();
        QCOMPARE(moved.permissions(), plain_file.permissions());
        plain_file.remove();
        moved.remove();
        QVERIFY(!data.move_to(destination).isEmpty()); // a payload moves once
    }
    // A spooled payload nobody moved is deleted with its last copy.
    send_and_close(fixture.port, file_frame(QStringLiteral("again.bin"), payload));
    QTRY_COMPARE(fixture.recorder.records().size(), 2);
    // Once this temporary is gone, the recorder holds the only copy; clear_records drops it and
    // the spool file with it.
    spool = std::get<ReceivedFile>(fixture.recorder.records().last()).data.spool_path();
    QVERIFY(QFile::exists(spool));
    fixture.recorder.clear_records();
    QVERIFY(!QFile::exists(spool));
}

void TestReceiver::read_time_out_mid_payload_is_logged_once() {
    ReceiverLimits limits;
    // A 300 ms read timeout. The peer announces 100 bytes, sends 10 and stays connected, so only
    // the timeout can end the read.
    limits.read_timeout_ms = 300;
    ReceiverFixture fixture(limits);
    auto socket = connect_and_write(fixture.port, file_frame(QStringLiteral("slow.bin"), QByteArray(10, 's'), 100));
    QVERIFY(socket != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.recorder.records().size(), 1, 5000);
    QCOMPARE(std::get<ReceivedFile>(fixture.recorder.records().first()).data.size(), qint64(10));
    const QStringList lines = fixture.recorder.lines();
    // Exactly one line beyond the listening one: the stop is logged once, and the 10 bytes are
    // still delivered.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.last().startsWith(
                 QLatin1String("[RECEIVER] Reading from 127.0.0.1 stopped after 10 of 100 bytes: timed out")),
             qPrintable(lines.last()));
}

void TestReceiver::connections_beyond_the_limit_wait_their_turn() {
    ReceiverLimits limits;
    // One handler only; further connections have to queue.
    limits.max_connections = 1;
    ReceiverFixture fixture(limits);
    auto blocker = connect_and_write(fixture.port, QByteArray("\x00\x00", 2)); // holds the only handler
    QVERIFY(blocker != nullptr);
    // The pause lets the blocker take the handler before the second peer connects.
    QTest::qWait(200);
    send_and_close(fixture.port, frame(MessageHeaderCodec::text_header(4, 1.0), "next"));
    // 500 ms without a record shows the second connection is held, neither served nor dropped.
    QTest::qWait(500);
    QVERIFY(fixture.recorder.records().isEmpty());
    blocker->disconnectFromHost();
    // Once the blocker leaves, the queued connection is served.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.recorder.records().size(), 1, 5000);
    QCOMPARE(std::get<ReceivedText>(fixture.recorder.records().first()).data, QStringLiteral("next"));
}

void TestReceiver::oversized_text_and_header_are_refused() {
    ReceiverLimits limits;
    // The limits are lowered below what the peers send: 2000 text bytes against 1000, and an
    // announced header length of 100000 against 500.
    limits.max_text_bytes = 1000;
    limits.max_header_bytes = 500;
    ReceiverFixture fixture(limits);
    send_and_close(fixture.port, frame(MessageHeaderCodec::text_header(2000, 1.0), QByteArray(2000, 't')));
    send_and_close(fixture.port, MessageHeaderCodec::length_prefix(100000) + QByteArray(600, '{'));
    // The listening line plus one client error per refused connection.
    QTRY_COMPARE(fixture.recorder.lines().size(), 3);
    QVERIFY(fixture.recorder.records().isEmpty());
    for (const QString& line : fixture.recorder.lines().mid(1))
        QVERIFY2(line.startsWith(QLatin1String("[RECEIVER] Client error from 127.0.0.1: ")), qPrintable(line));
}

void TestReceiver::stop_frees_the_port_without_an_accept_error() {
    ReceiverFixture fixture;
    const int port = fixture.port;
    QTest::qWait(100);
    fixture.receiver->stop();
    // The stop line is checked without polling, so it must be logged by the time stop returns.
    QCOMPARE(fixture.recorder.lines().last(), QStringLiteral("[RECEIVER] Server stopped"));
    QTcpServer other;
    bool listening = false; // the check below runs more than once: listen only until it works
    // QTRY re-evaluates the expression on each try; the || stops a successful listen from being
    // repeated.
    QTRY_VERIFY_WITH_TIMEOUT(listening || (listening = other.listen(QHostAddress::AnyIPv4, static_cast<quint16>(port))),
                             1500);
    // The wait leaves time for any late accept error to be logged before the lines are scanned.
    QTest::qWait(1200);
    for (const QString& line : fixture.recorder.lines())
        QVERIFY2(!line.contains(QLatin1String("Accept error")), qPrintable(line));
    QTRY_COMPARE(fixture.receiver->listening_port(), -1);
}

void TestReceiver::port_in_use_is_a_server_error() {
    QTcpServer holder;
    // Port 0 lets the system choose; holder keeps that port occupied.
    QVERIFY(holder.listen(QHostAddress::AnyIPv4, 0));
    LinkRecorder recorder;
    ClipboardReceiver receiver(holder.serverPort(), recorder.data_sink(), recorder.log_sink(),
                               recorder.progress_sink());
    receiver.start();
    // The listening line comes first, then a server error once binding fails.
    QTRY_COMPARE(recorder.lines().size(), 2);
    QCOMPARE(recorder.lines().first(), QStringLiteral("[RECEIVER] Listening on TCP port %1").arg(holder.serverPort()));
    QVERIFY2(recorder.lines().last().startsWith(QLatin1String("[RECEIVER] Server error: ")),
             qPrintable(recorder.lines().last()));
    // The receiver still counts as running after the failed bind, but listening_port stays -1.
    QVERIFY(receiver.running());
    QCOMPARE(receiver.listening_port(), -1);
}

void TestReceiver::two_peers_are_served_in_parallel() {
    ReceiverFixture fixture;
    // The first peer announces 20 bytes, sends 10 and stays open.
    auto first = connect_and_write(fixture.port, file_frame(QStringLiteral("a.bin"), QByteArray(10, 'a'), 20));
    QVERIFY(first != nullptr);
    // The first handler waits for its missing bytes while the second message is served.
    send_and_close(fixture.port, frame(MessageHeaderCodec::text_header(6, 1.0), "second"));
    QTRY_COMPARE(fixture.recorder.records().size(), 1);
    QCOMPARE(std::get<ReceivedText>(fixture.recorder.records().first()).data, QStringLiteral("second"));
    // The remaining 10 bytes complete the first message, which arrives as 20 bytes.
    first->write(QByteArray(10, 'a'));
    first->waitForBytesWritten(5000);
    QTRY_COMPARE(fixture.recorder.records().size(), 2);
    QCOMPARE(std::get<ReceivedFile>(fixture.recorder.records().last()).data.bytes(), QByteArray(20, 'a'));
}

void TestReceiver::garbage_from_many_peers_leaves_the_receiver_serving() {
    ReceiverLimits limits;
    // A short read timeout keeps a handler from waiting long on any of the 80 malformed messages.
    limits.read_timeout_ms = 500;
    ReceiverFixture fixture(limits);
    // A fixed seed makes the 80 connections the same on every run.
    QRandomGenerator random(1216);
    // Besides two real headers, the templates hold a size written as 1e3 with a null filename, and
    // a size of 2^64 - 1, beyond any qint64.
    const QByteArray templates[] = {
        MessageHeaderCodec::text_header(5, 1.0),
        MessageHeaderCodec::file_header(100, QStringLiteral("x.bin"), QStringLiteral("a/b"), true, 1.0,
                                        QStringLiteral("X")),
        QByteArray(R"({"type": "file", "size": 1e3, "filename": null})"),
        QByteArray(R"({"size": 18446744073709551615})"),
    };
    for (int i = 0; i < 80; ++i) {
        QByteArray bytes;
        switch (random.bounded(4)) {
        case 0: // random bytes, random length
            bytes.resize(random.bounded(300));
            for (char& byte : bytes)
                byte = static_cast<char>(random.bounded(256));
            break;
        case 1: { // a real header with bytes flipped
            QByteArray header = templates[random.bounded(4)];
            // Three random positions are overwritten with random bytes, possibly the same position
            // twice.
            for (int flips = 0; flips < 3; ++flips)
                header[random.bounded(header.size())] = static_cast<char>(random.bounded(256));
            bytes = frame(header, QByteArray(random.bounded(200), 'p'));
            break;
        }
        case 2: // a header length that lies
            // A random length up to 0x7FFFFFFF - 1 mostly far exceeds the header that follows it.
            bytes = MessageHeaderCodec::length_prefix(random.bounded(0x7FFFFFFF)) + templates[random.bounded(4)];
            break;
        default: // a valid header, cut anywhere
            bytes = frame(templates[random.bounded(4)], QByteArray(50, 'q'));
            // The cut can fall anywhere, including before the first byte.
            bytes.truncate(random.bounded(bytes.size()));
        }
        send_and_close(fixture.port, bytes);
    }
    // Still serving, and a good message still arrives whole.
    send_and_close(fixture.port, frame(MessageHeaderCodec::text_header(9, 1.0), "still up!"));
    // The lambda is invoked at once because QTRY needs an expression; it looks for the good text
    // among any records the garbage produced.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const ReceivedRecord& record : fixture.recorder.records())
                if (const auto* text = std::get_if<ReceivedText>(&record);
                    text && text->data == QLatin1String("still up!"))
                    return true;
            return false;
        }(),
        10000);
    // Malformed input stays a per-connection matter: no line may report an accept or server error.
    for (const QString& line : fixture.recorder.lines())
        QVERIFY2(!line.contains(QLatin1String("Accept error")) && !line.contains(QLatin1String("Server error")),
                 qPrintable(line));
}

QTEST_GUILESS_MAIN(TestReceiver)
#include "test_receiver.moc"
