/*
 * Exercises how ConnectionCache loads and saves the last target as "address:port" in the file at
 * AppHarness::cache_path() under ~/.vantrel_clipboard, and how the app fills its target fields and
 * listening port from that file. Each test starts with the settings folder removed by init, writes
 * raw file content with write_cache, and builds a fresh cache whose log callback appends to the
 * namespace-level list logged. Load rows give the expected address and port as QVariants, where an
 * invalid variant means the optional must be empty. Save rows compare the exact bytes on disk,
 * with "(no file)" meaning nothing was written.
 */
#include "AppHarness.h"
#include "app/ConnectionCache.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace vantrel;

namespace {

// Creates the settings folder first because init deletes it before each test; Truncate ensures
// earlier content never survives into the new file.
void write_cache(const QByteArray& content) {
    QDir::home().mkpath(QStringLiteral(".vantrel_clipboard"));
    QFile file(AppHarness::cache_path());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QByteArray read_cache() {
    QFile file(AppHarness::cache_path());
    // Returns the marker "(no file)" when the file cannot be opened, so save rows compare a single
    // byte array whether or not a file was written.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

// Shared by all tests; cache() clears it, so it holds only the lines logged by the most recently
// built cache.
QStringList logged;

// The lambda needs no capture because logged has namespace scope, so it stays valid however long
// the returned cache lives.
ConnectionCache cache() {
    logged.clear();
    return ConnectionCache([](const QString& line) { logged.append(line); });
}

} // namespace

class TestConnectionCache final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void load_data();
    void load();
    void unreadable_cache_is_logged();
    void save_writes_the_plain_port_data();
    void save_writes_the_plain_port();
    void save_recreates_a_deleted_settings_folder();
    void cached_target_fills_the_fields_and_the_listening_port_data();
    void cached_target_fills_the_fields_and_the_listening_port();
};

// Runs before each test function, so none of them sees a settings folder or cache file left by
// another.
void TestConnectionCache::init() {
    QDir(QDir::home().filePath(QStringLiteral(".vantrel_clipboard"))).removeRecursively();
}

void TestConnectionCache::load_data() {
    QTest::addColumn<QVariant>("content"); // invalid: no file
    QTest::addColumn<QVariant>("ip");      // invalid: unset
    QTest::addColumn<QVariant>("port");
    QTest::newRow("no file") << QVariant() << QVariant() << QVariant();
    QTest::newRow("address and port") << QVariant("10.0.0.7:7000") << QVariant("10.0.0.7") << QVariant("7000");
    // Without a colon the port falls back to the string "6000".
    QTest::newRow("address alone takes 6000") << QVariant("10.0.0.7") << QVariant("10.0.0.7") << QVariant("6000");
    QTest::newRow("further pieces ignored")
        << QVariant("10.0.0.7:7000:extra") << QVariant("10.0.0.7") << QVariant("7000");
    // An empty piece before the colon yields an empty string rather than an unset value, so empty
    // and missing stay distinguishable.
    QTest::newRow("empty address piece") << QVariant(":7000") << QVariant("") << QVariant("7000");
    QTest::newRow("empty port piece") << QVariant("10.0.0.7:") << QVariant("10.0.0.7") << QVariant("");
    // Only surrounding white space is trimmed; the "pieces unchecked" row shows inner spaces are
    // kept and neither piece is validated.
    QTest::newRow("white space around") << QVariant(" \n10.0.0.7:7000\r\n ") << QVariant("10.0.0.7")
                                        << QVariant("7000");
    QTest::newRow("pieces unchecked") << QVariant("abc: xyz") << QVariant("abc") << QVariant(" xyz");
    // White space alone, like an empty or missing file, leaves both values unset.
    QTest::newRow("only white space") << QVariant(" \t\n") << QVariant() << QVariant();
    QTest::newRow("empty file") << QVariant("") << QVariant() << QVariant();
}

void TestConnectionCache::load() {
    QFETCH(QVariant, content);
    QFETCH(QVariant, ip);
    QFETCH(QVariant, port);
    if (content.isValid())
        write_cache(content.toString().toUtf8());
    // No row may log anything, and even the "no file" row must leave the settings folder in place,
    // so loading creates it.
    const ConnectionCache::CachedTarget target = cache()._load_cached_ip();
    QCOMPARE(target.ip.has_value(), ip.isValid());
    QCOMPARE(target.ip.value_or(QString()), ip.toString());
    QCOMPARE(target.port.has_value(), port.isValid());
    QCOMPARE(target.port.value_or(QString()), port.toString());
    QVERIFY(logged.isEmpty());
    QVERIFY(QFileInfo(QDir::home().filePath(QStringLiteral(".vantrel_clipboard"))).isDir());
}

void TestConnectionCache::unreadable_cache_is_logged() {
    write_cache("caf\xff:7000"); // not UTF-8
    ConnectionCache::CachedTarget target = cache()._load_cached_ip();
    QVERIFY(!target.ip && !target.port);
    QCOMPARE(logged.size(), 1);
    QVERIFY2(logged[0].startsWith(QLatin1String("Failed to load cached IP: ")), qPrintable(logged[0]));

    QFile::remove(AppHarness::cache_path());
    // After the earlier failure to decode, a folder in place of the file makes the open fail; both
    // failures log the same single prefixed line.
    QVERIFY(QDir().mkpath(AppHarness::cache_path())); // a folder where the file should be
    target = cache()._load_cached_ip();
    QVERIFY(!target.ip && !target.port);
    QCOMPARE(logged.size(), 1);
    QVERIFY2(logged[0].startsWith(QLatin1String("Failed to load cached IP: ")), qPrintable(logged[0]));
}

void TestConnectionCache::save_writes_the_plain_port_data() {
    QTest::addColumn<QString>("ip");
    QTest::addColumn<qint64>("port");
    QTest::addColumn<QByteArray>("content"); // "(no file)": not written
    QTest::addColumn<QString>("line");
    QTest::newRow("plain") << "10.0.0.7" << qint64(7000) << QByteArray("10.0.0.7:7000")
                           << "Cached connection: 10.0.0.7:7000";
    QTest::newRow("short form kept as typed")
        << "10.1" << qint64(6000) << QByteArray("10.1:6000") << "Cached connection: 10.1:6000";
    // An address that is not a dotted address, an empty address, or a port above 65535 writes no
    // file and logs nothing; "10.1" shows an accepted short form is stored exactly as typed.
    QTest::newRow("invalid address") << "host.name" << qint64(6000) << QByteArray("(no file)") << "";
    QTest::newRow("empty address") << "" << qint64(6000) << QByteArray("(no file)") << "";
    QTest::newRow("port out of range") << "10.0.0.7" << qint64(65536) << QByteArray("(no file)") << "";
}

void TestConnectionCache::save_writes_the_plain_port() {
    QFETCH(QString, ip);
    QFETCH(qint64, port);
    QFETCH(QByteArray, content);
    QFETCH(QString, line);
    // A fresh cache for each save means logged holds only this save's line.
    cache()._save_cached_ip(ip, port);
    QCOMPARE(read_cache(), content);
    QCOMPARE(logged, line.isEmpty() ? QStringList() : QStringList{line});
}

void TestConnectionCache::save_recreates_a_deleted_settings_folder() {
    cache()._save_cached_ip(QStringLiteral("10.0.0.7"), 7000);
    // Deleting the whole folder after the first save forces the second save to create it again
    // before writing.
    QVERIFY(QDir(QDir::home().filePath(QStringLiteral(".vantrel_clipboard"))).removeRecursively());
    cache()._save_cached_ip(QStringLiteral("10.0.0.8"), 7001);
    QCOMPARE(read_cache(), QByteArray("10.0.0.8:7001"));
}

void TestConnectionCache::cached_target_fills_the_fields_and_the_listening_port_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("ip_field");
    QTest::addColumn<QString>("port_field");
    QTest::addColumn<int>("listening"); // -1: the port of the cache; 0: any port the system chose
    QTest::newRow("address and port") << QByteArray("127.0.0.1:%1") << "127.0.0.1"
                                      << "%1" << -1;
    QTest::newRow("empty address piece keeps the default") << QByteArray(":%1") << "192.168.1.100"
                                                           << "%1" << -1;
    // A cached port that is not a number puts "6000" into the port field, and the receiver listens
    // on 6000.
    QTest::newRow("port not a number: 6000") << QByteArray("127.0.0.1:abc") << "127.0.0.1"
                                             << "6000" << 6000;
    // Port 0 is kept in the field as "0", and the receiver takes whatever port the system assigns.
    QTest::newRow("port 0: the system chooses") << QByteArray("127.0.0.1:0") << "127.0.0.1"
                                                << "0" << 0;
}

void TestConnectionCache::cached_target_fills_the_fields_and_the_listening_port() {
    QFETCH(QByteArray, content);
    QFETCH(QString, ip_field);
    QFETCH(QString, port_field);
    QFETCH(int, listening);
    // A currently free loopback port is inserted into the cached content with arg, so the receiver
    // can bind it; rows without %1 keep their content.
    const QString port = QString::number(free_loopback_port());
    AppHarness::Options options;
    options.cache = QString::fromUtf8(content).arg(port).toUtf8();
    AppHarness harness(options);
    QCOMPARE(harness.app->target_ip_var->get(), ip_field);
    QCOMPARE(harness.app->target_port_var->get(), port_field.arg(port));
    // Waits until the receiver reports a bound port above zero before comparing it.
    QTRY_VERIFY(harness.listening_port() > 0);
    if (listening == -1)
        QCOMPARE(harness.listening_port(), port.toInt());
    else if (listening > 0)
        QCOMPARE(harness.listening_port(), listening);
    const QString expected_line =
        QStringLiteral("[RECEIVER] Listening on TCP port %1").arg(listening == -1 ? port : QString::number(listening));
    // The first log line must name the port the receiver actually uses.
    QCOMPARE(harness.log_lines().first(), expected_line);
}

QTEST_MAIN(TestConnectionCache)
#include "test_connection_cache.moc"
