/*
 * Checks the small shared helpers one by one: the hex digest of a text's UTF-8 bytes, transfer
 * identifiers built from a kind, an address and the current epoch seconds, the device identifier
 * and host system name, the per-producer order of ThreadSafeQueue, the change signals of
 * SharedText and SharedFlag, and MIME lookup by file name. Each test stands alone; only
 * mime_lookup calls prepare_mime_lookup before its lookup.
 */
#include "common/HostIdentity.h"
#include "common/MimeLookup.h"
#include "common/SharedFlag.h"
#include "common/SharedText.h"
#include "common/TextDigest.h"
#include "common/ThreadSafeQueue.h"
#include "common/TransferIdentifier.h"

#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

#include <thread>
#include <vector>

using namespace vantrel;

class TestCommonHelpers final : public QObject {
    Q_OBJECT
private slots:
    void text_digest_data();
    void text_digest();
    void transfer_identifiers_data();
    void transfer_identifiers();
    void device_id_is_a_uuid_prefix();
    void host_os_is_the_kernel_name();
    void queue_keeps_each_producers_order();
    void queue_take_on_empty_returns_nothing();
    void shared_values_signal_only_real_changes();
    void mime_lookup_data();
    void mime_lookup();
};

void TestCommonHelpers::text_digest_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digest");
    // The row names carry the rule: the digest is taken over UTF-8 bytes, so "café" hashes two
    // bytes for é, and the emoji row hashes four bytes for one character that UTF-16 stores as a
    // pair.
    QTest::newRow("empty") << ""
                           << "d41d8cd98f00b204e9800998ecf8427e";
    QTest::newRow("ascii") << "hello"
                           << "5d41402abc4b2a76b9719d911017c592";
    QTest::newRow("utf-8 bytes, not utf-16") << QStringLiteral("café") << "07117fe4a1ebd544965dc19573183da2";
    QTest::newRow("above the basic plane") << QStringLiteral("📋 x") << "a2f3b42fe097c8c9ad8781034c2fd415";
}

void TestCommonHelpers::text_digest() {
    QFETCH(QString, text);
    QFETCH(QString, digest);
    QCOMPARE(vantrel::text_digest(text), digest);
}

void TestCommonHelpers::transfer_identifiers_data() {
    // kind picks the generator in transfer_identifiers: 0 for a sent file, 1 for a sent folder, 2
    // for a received transfer.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("file sent") << 0 << "send_10.0.0.7_";
    QTest::newRow("folder sent") << 1 << "send_folder_10.0.0.7_";
    QTest::newRow("received") << 2 << "recv_10.0.0.7_";
}

void TestCommonHelpers::transfer_identifiers() {
    QFETCH(int, kind);
    QFETCH(QString, prefix);
    // The clock is read before and after, so the seconds in the identifier must fall between them
    // even when a second boundary passes meanwhile.
    const qint64 before = current_epoch_seconds();
    const QString ip = QStringLiteral("10.0.0.7");
    const QString id = kind == 0   ? send_transfer_id(ip)
                       : kind == 1 ? send_folder_transfer_id(ip)
                                   : receive_transfer_id(ip);
    const qint64 after = current_epoch_seconds();
    QVERIFY2(id.startsWith(prefix), qPrintable(id));
    bool ok = false;
    const qint64 seconds = id.mid(prefix.size()).toLongLong(&ok);
    QVERIFY(ok);
    QVERIFY(seconds >= before && seconds <= after);
}

void TestCommonHelpers::device_id_is_a_uuid_prefix() {
    static const QRegularExpression eight_hex(QStringLiteral("^[0-9a-f]{8}$"));
    // DEVICE_ID must be exactly eight lower-case hexadecimal characters.
    QVERIFY2(eight_hex.match(DEVICE_ID).hasMatch(), qPrintable(DEVICE_ID));
    // Drawn from a random UUID: fifty fresh identifiers are all different.
    QSet<QString> drawn;
    for (int i = 0; i < 50; ++i)
        drawn.insert(make_device_id());
    QCOMPARE(drawn.size(), 50);
}

void TestCommonHelpers::host_os_is_the_kernel_name() {
#if defined(Q_OS_LINUX)
    QCOMPARE(HOST_OS, QStringLiteral("Linux"));
#elif defined(Q_OS_MACOS)
    QCOMPARE(HOST_OS, QStringLiteral("Darwin"));
#elif defined(Q_OS_WIN)
    QCOMPARE(HOST_OS, QStringLiteral("Windows"));
#endif
    // On other systems only this check runs: the stored HOST_OS equals a fresh read.
    QCOMPARE(read_host_os(), HOST_OS);
}

void TestCommonHelpers::queue_keeps_each_producers_order() {
    ThreadSafeQueue<std::pair<int, int>> queue;
    constexpr int producers = 4;
    constexpr int per_producer = 2000;
    std::vector<std::thread> threads;
    // Four threads each put 2000 pairs (producer, index) in rising index order while this thread
    // drains the queue.
    for (int p = 0; p < producers; ++p)
        threads.emplace_back([&queue, p] {
            for (int i = 0; i < per_producer; ++i)
                queue.put({p, i});
        });
    std::vector<int> next(producers, 0);
    int taken = 0;
    // Busy-polls try_take until all 8000 are taken; next[p] is the index producer p must deliver
    // next, so any reordering within one producer fails, while interleaving between producers is
    // allowed.
    while (taken < producers * per_producer) {
        if (auto entry = queue.try_take()) {
            QCOMPARE(entry->second, next[entry->first]);
            ++next[entry->first];
            ++taken;
        }
    }
    // Joined after all 8000 are taken; the queue must then hold nothing extra.
    for (auto& thread : threads)
        thread.join();
    QVERIFY(queue.empty());
}

void TestCommonHelpers::queue_take_on_empty_returns_nothing() {
    ThreadSafeQueue<QString> queue;
    QVERIFY(!queue.try_take().has_value());
    queue.put(QStringLiteral("a"));
    QCOMPARE(queue.try_take().value(), QStringLiteral("a"));
    QVERIFY(!queue.try_take().has_value());
}

void TestCommonHelpers::shared_values_signal_only_real_changes() {
    SharedText text(QStringLiteral("6000"));
    QSignalSpy text_changes(&text, &SharedText::changed);
    // Setting the value already held emits nothing; only the change to 7000 counts, so the spy
    // sees one signal.
    text.set(QStringLiteral("6000"));
    text.set(QStringLiteral("7000"));
    QCOMPARE(text.get(), QStringLiteral("7000"));
    QCOMPARE(text_changes.count(), 1);

    SharedFlag flag(true);
    QSignalSpy flag_changes(&flag, &SharedFlag::changed);
    // Same rule for the flag: set(true) on a true flag is silent.
    flag.set(true);
    flag.set(false);
    QCOMPARE(flag.get(), false);
    QCOMPARE(flag_changes.count(), 1);
}

void TestCommonHelpers::mime_lookup_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::newRow("upper-case extension") << "report.PDF"
                                          << "application/pdf";
    QTest::newRow("text") << "notes.txt"
                          << "text/plain";
    QTest::newRow("archive") << "Photos_1700000000.zip"
                             << "application/zip";
    // A name is matched only by its extension: README has none, and the leading dot of .profile
    // does not start one, so both give no type.
    QTest::newRow("no extension, though the tables know the name") << "README"
                                                                   << "";
    QTest::newRow("unknown extension") << "data.vantrelunknown"
                                       << "";
    QTest::newRow("hidden file without extension") << ".profile"
                                                   << "";
    QTest::newRow("folder name") << "photos"
                                 << "";
}

void TestCommonHelpers::mime_lookup() {
    QFETCH(QString, name);
    QFETCH(QString, type);
    // The tables are prepared before each lookup; an absent result compares as the empty string.
    prepare_mime_lookup();
    QCOMPARE(mime_type_for_name(name).value_or(QString()), type);
}

QTEST_GUILESS_MAIN(TestCommonHelpers)
#include "test_common_helpers.moc"
