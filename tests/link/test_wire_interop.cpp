/*
 * Checks that MessageHeaderCodec::file_header writes exactly the bytes Python's json.dumps writes
 * for the same header members. For each data row, reference_header runs python3 on an inline
 * script. It passes the name as comma-separated UTF-16 code units, the size, the timestamp as its
 * shortest decimal and a 0/1 folder flag. The script rebuilds the dictionary and prints its JSON,
 * and the test compares that output byte for byte with the codec's. The rows cover escaping cases:
 * non-ASCII text, quotes and backslashes, control characters, characters above U+FFFF, a lone
 * surrogate and a slash.
 */
#include "link/MessageHeaderCodec.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <array>
#include <charconv>

using namespace vantrel;

namespace {

// Asks Python's json.dumps, with its default settings, for the header of the same members. The
// name travels as UTF-16 code units and the timestamp as its shortest decimal, so nothing is lost
// on the way.
QByteArray reference_header(const QString& name, qint64 size, double timestamp, bool is_folder, QString* error) {
    // A missing python3 is returned as an error, so the test fails on that machine rather than
    // being skipped.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        *error = QStringLiteral("python3 is not installed");
        return {};
    }
    // Code units let a lone surrogate reach Python, where chr() rebuilds each unit as its own
    // character. A pair stays two characters, and json.dumps escapes each one under ensure_ascii.
    // An empty name gives an empty argument, whose single empty piece the script's `if u` drops.
    QStringList units;
    for (const QChar unit : name)
        units.append(QString::number(unit.unicode()));
    // std::to_chars without a format writes the shortest decimal that parses back to the same
    // double, for example 0.1 as "0.1". It adds no terminator, so the argument's length is taken
    // from end.ptr.
    std::array<char, 64> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), timestamp);
    // json.dumps keeps insertion order and its default ", " and ": " separators, so the codec must
    // write these keys in this order with that spacing. original_folder_name comes last, and only
    // for folders.
    const QString script = QStringLiteral(R"(
import json, sys
units, size, timestamp, is_folder = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), sys.argv[4] == "1"
name = "".join(chr(int(u)) for u in units.split(",") if u)
members = {"type": "file", "size": size, "filename": name, "mime_type": "application/octet-stream",
           "is_folder": is_folder, "transfer_type": "single", "timestamp": timestamp}
if is_folder:
    members["original_folder_name"] = name
sys.stdout.write(json.dumps(members))
)");
    QProcess process;
    process.start(python, {QStringLiteral("-c"), script, units.join(QLatin1Char(',')), QString::number(size),
                           QString::fromLatin1(digits.data(), end.ptr - digits.data()),
                           is_folder ? QStringLiteral("1") : QStringLiteral("0")});
    // A run that doesn't finish within 20 s, or that exits non-zero, hands its standard error back
    // as the error text.
    if (!process.waitForFinished(20000) || process.exitCode() != 0) {
        *error = QString::fromUtf8(process.readAllStandardError());
        return {};
    }
    return process.readAllStandardOutput();
}

} // namespace

class TestWireInterop final : public QObject {
    Q_OBJECT
private slots:
    void header_matches_a_reference_json_encoder_data();
    void header_matches_a_reference_json_encoder();
};

void TestWireInterop::header_matches_a_reference_json_encoder_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("timestamp");
    QTest::addColumn<bool>("is_folder");
    // Every row shares the size 123456789 set in the test; rows vary only the name, the timestamp
    // and the folder flag.
    QTest::newRow("plain") << "report.pdf" << 1700000000.25 << false;
    QTest::newRow("non-ASCII") << QStringLiteral("Café Ünïcode 名前.txt") << 1765870000.123456 << false;
    QTest::newRow("quotes and backslashes") << R"(a "quoted" \ name\".txt)" << 1765870000.5 << true;
    QTest::newRow("control characters and delete")
        << QString::fromLatin1("tab\there\nnl\x01\x1f\x7f\r\b\f", 21) << 1765870001.0 << false;
    QTest::newRow("above U+FFFF") << QStringLiteral("clip📋board🎬.mp4") << 1765870002.75 << true;
    // A lone high surrogate has no UTF-8 form, which is why the name travels as code units.
    QTest::newRow("lone surrogate") << (QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y")) << 0.1 << false;
    // json.dumps leaves "/" unescaped, and it writes the whole-number float 1e9 with a ".0"
    // suffix.
    QTest::newRow("slash kept") << "a/b" << 1e9 << false;
}

void TestWireInterop::header_matches_a_reference_json_encoder() {
    QFETCH(QString, name);
    QFETCH(double, timestamp);
    QFETCH(bool, is_folder);
    QString error;
    const QByteArray expected = reference_header(name, 123456789, timestamp, is_folder, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // For folders the name also becomes original_folder_name; otherwise an empty string is passed,
    // matching the script's if is_folder branch.
    const QByteArray written =
        MessageHeaderCodec::file_header(123456789, name, QStringLiteral("application/octet-stream"), is_folder,
                                        timestamp, is_folder ? name : QString());
    QCOMPARE(written, expected);
}

QTEST_GUILESS_MAIN(TestWireInterop)
#include "test_wire_interop.moc"
