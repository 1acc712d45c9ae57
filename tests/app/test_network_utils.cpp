/*
 * Checks the address and port rules of NetworkUtils with table-driven Qt tests. Address text goes
 * through validate_ip_address and ipv4_value. The numeric value is rebuilt as four dotted bytes
 * and compared with the expected form. A seeded random run then holds ipv4_value against the
 * system's inet_aton over 5000 generated texts. Port text goes through parse_port_text and the
 * text overload of is_valid_port, while a separate table feeds plain numbers to the numeric
 * overload.
 */
#include "app/NetworkUtils.h"

#include <QRandomGenerator>
#include <QtTest>

#include <arpa/inet.h>

#include <limits>

using namespace vantrel;

namespace {

// One generated address text: parts in random bases, with edge values, signs, white space and
// stray characters mixed in.
QString generated_address(QRandomGenerator& random) {
    // Values on both sides of the one-, two-, three- and four-byte limits, plus one far beyond 32
    // bits, so parts land exactly at and just past what each position can hold.
    static const quint64 edges[] = {
        0, 1, 7, 8, 9, 10, 255, 256, 65535, 65536, 16777215, 16777216, 4294967295ull, 4294967296ull, 99999999999ull};
    // Inserted before a part or at the end of the text. The empty entry means this branch
    // sometimes adds nothing, and "08" adds a digit that is invalid after a leading zero.
    static const char* const strays[] = {"", " ", "\t", "x", "+", "-", ".", "..", " junk", "\n", "0x", "08", "_"};
    QString text;
    // One to five parts, so texts with too many parts are generated as well as every accepted
    // count from one to four.
    const int parts = 1 + static_cast<int>(random.bounded(5));
    for (int p = 0; p < parts; ++p) {
        // About one separator in twenty is doubled, which produces an empty part.
        if (p > 0)
            text += random.bounded(20) == 0 ? QStringLiteral("..") : QStringLiteral(".");
        if (random.bounded(12) == 0)
            text += QString::fromLatin1(strays[random.bounded(int(std::size(strays)))]);
        // One value in three is an edge value; the rest fall in 0 to 299, so most parts sit near
        // the 255 limit of a byte.
        const quint64 value =
            random.bounded(3) == 0 ? edges[random.bounded(int(std::size(edges)))] : random.bounded(300u);
        // The base is picked evenly among lower-case hex, upper-case hex, octal with a leading
        // zero and decimal. An octal 0 comes out as "00" and a hex 0 as "0x0".
        switch (random.bounded(4)) {
        case 0:
            text += QStringLiteral("0x") + QString::number(value, 16);
            break;
        case 1:
            text += QStringLiteral("0X") + QString::number(value, 16).toUpper();
            break;
        case 2:
            text += QStringLiteral("0") + QString::number(value, 8);
            break;
        default:
            text += QString::number(value);
        }
    }
    // About one text in six gets a trailing stray, which decides acceptance through the
    // blank-ends-it and trailing-character rules.
    if (random.bounded(6) == 0)
        text += QString::fromLatin1(strays[random.bounded(int(std::size(strays)))]);
    return text;
}

// Marks a number too large to hold exactly.
constexpr qint64 TOO_LARGE = std::numeric_limits<qint64>::min();

} // namespace

class TestNetworkUtils final : public QObject {
    Q_OBJECT
private slots:
    void address_rule_data();
    void address_rule();
    void address_rule_agrees_with_inet_aton();
    void port_text_rule_data();
    void port_text_rule();
    void port_numbers_data();
    void port_numbers();
};

void TestNetworkUtils::address_rule_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address"); // empty: rejected
    QTest::newRow("dotted quad") << "192.168.1.100"
                                 << "192.168.1.100";
    // With fewer than four parts, the last part fills all remaining low bytes. "10.1" is 10 << 24
    // | 1, which prints as 10.0.0.1.
    QTest::newRow("two parts") << "10.1"
                               << "10.0.0.1";
    QTest::newRow("three parts") << "10.1.2"
                                 << "10.1.0.2";
    QTest::newRow("one part") << "1"
                              << "0.0.0.1";
    // 0x7f is 127 in the top byte, and 1 is in the low byte.
    QTest::newRow("hexadecimal") << "0x7f.1"
                                 << "127.0.0.1";
    // A leading zero means octal: 012 is 8 + 2 = 10.
    QTest::newRow("octal") << "012.0.0.1"
                           << "10.0.0.1";
    // Text after a space or tab is ignored, but a leading blank (a later row) is rejected.
    QTest::newRow("blank then anything") << "192.168.1.1 and more text"
                                         << "192.168.1.1";
    QTest::newRow("tab ends it too") << "127.0.0.1\tx"
                                     << "127.0.0.1";
    // With two parts the last may reach 16777215, the largest 24-bit value; 16777216 further down
    // needs 25 bits and is rejected.
    QTest::newRow("last part fills three bytes") << "1.16777215"
                                                 << "1.255.255.255";
    QTest::newRow("one part fills all") << "4294967295"
                                        << "255.255.255.255";
    // Rejected because "0" reads as an octal zero, and the "x" is then a trailing character.
    QTest::newRow("0x without digits is 0 followed by x") << "0x"
                                                          << "";
    QTest::newRow("part above 255") << "192.168.1.256"
                                    << "";
    // "01" is octal 1, but "08" starts octal and 8 is not an octal digit.
    QTest::newRow("8 is no octal digit") << "192.168.01.08"
                                         << "";
    QTest::newRow("five parts") << "1.2.3.4.5"
                                << "";
    QTest::newRow("trailing letter") << "1.2.3.4x"
                                     << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("leading blank") << " 1.2.3.4"
                                   << "";
    QTest::newRow("host name") << "example.local"
                               << "";
    QTest::newRow("empty part") << "1..2"
                                << "";
    QTest::newRow("sign") << "+1.2.3.4"
                          << "";
    QTest::newRow("trailing dot") << "1.2.3."
                                  << "";
    QTest::newRow("last part too large for two parts") << "1.16777216"
                                                       << "";
    // One above the largest 32-bit value, 4294967295, which the row further up accepts.
    QTest::newRow("beyond 32 bits") << "4294967296"
                                    << "";
    // Only ASCII digits count in addresses, unlike port text further down.
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("١٢٧.0.0.1") << "";
}

void TestNetworkUtils::address_rule() {
    QFETCH(QString, text);
    QFETCH(QString, address);
    // validate_ip_address must agree with ipv4_value on acceptance; an empty expected address
    // means rejection.
    QCOMPARE(NetworkUtils::validate_ip_address(text), !address.isEmpty());
    // The value is checked only when one exists, so for rejected rows the first comparison is the
    // whole check.
    const auto value = NetworkUtils::ipv4_value(text);
    if (value) {
        // Bytes are taken from the top down, so 0x7f000001 prints as 127.0.0.1.
        QCOMPARE(QStringLiteral("%1.%2.%3.%4")
                     .arg(*value >> 24)
                     .arg((*value >> 16) & 0xFF)
                     .arg((*value >> 8) & 0xFF)
                     .arg(*value & 0xFF),
                 address);
    }
}

void TestNetworkUtils::address_rule_agrees_with_inet_aton() {
    // A fixed seed makes every run generate the same 5000 texts, so a reported disagreement can be
    // reproduced from its printed text.
    QRandomGenerator random(20261216);
    int accepted = 0;
    for (int i = 0; i < 5000; ++i) {
        const QString text = generated_address(random);
        in_addr reference{};
        // inet_aton returns nonzero on success and fills s_addr in network byte order.
        const bool expected = inet_aton(text.toUtf8().constData(), &reference) != 0;
        const auto value = NetworkUtils::ipv4_value(text);
        // The failing text is printed in quotes, so leading and trailing blanks stay visible.
        QVERIFY2(value.has_value() == expected, qPrintable(QStringLiteral("'%1'").arg(text)));
        if (expected) {
            // ntohl turns the reference into host order so it can be compared with the plain
            // number from ipv4_value.
            QCOMPARE(*value, ntohl(reference.s_addr));
            ++accepted;
        }
    }
    // The generator reaches both answers often, so the agreement means something.
    QVERIFY2(accepted > 500 && accepted < 4500, qPrintable(QString::number(accepted)));
}

void TestNetworkUtils::port_text_rule_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("valid");
    // The columns say whether parse_port_text yields a number, which number, and whether
    // is_valid_port accepts the text.
    QTest::newRow("plain") << "6000" << true << qint64(6000) << true;
    QTest::newRow("blanks around") << " 6000 " << true << qint64(6000) << true;
    QTest::newRow("tab and line break") << "\t6000\n" << true << qint64(6000) << true;
    // U+00A0 is trimmed as white space, like blanks, tabs and line breaks.
    QTest::newRow("no-break space") << QStringLiteral("\u00a06000\u00a0") << true << qint64(6000) << true;
    QTest::newRow("plus sign") << "+6000" << true << qint64(6000) << true;
    QTest::newRow("leading zero") << "06000" << true << qint64(6000) << true;
    // A single underscore between digits is allowed; doubled, leading or trailing ones further
    // down are not.
    QTest::newRow("underscore") << "6_000" << true << qint64(6000) << true;
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("٦٠٠٠") << true << qint64(6000) << true;
    QTest::newRow("fullwidth digits") << QStringLiteral("６０００") << true << qint64(6000) << true;
    // Unicode decimal digits in any script are read, including digits outside the basic plane that
    // take two UTF-16 units each.
    QTest::newRow("digits above the basic plane") << QStringLiteral("𝟔𝟎𝟎𝟎") << true << qint64(6000) << true;
    // Zero and negative values parse as numbers but fail the 1 to 65535 range.
    QTest::newRow("zero") << "0" << true << qint64(0) << false;
    QTest::newRow("one above the range") << "65536" << true << qint64(65536) << false;
    QTest::newRow("largest") << "65535" << true << qint64(65535) << true;
    QTest::newRow("negative") << "-1" << true << qint64(-1) << false;
    // Too large even for 64 bits, yet the parser still yields a number, marked here by TOO_LARGE.
    QTest::newRow("huge") << "99999999999999999999999" << true << TOO_LARGE << false;
    QTest::newRow("fraction") << "60.5" << false << qint64(0) << false;
    QTest::newRow("unit") << "6k" << false << qint64(0) << false;
    QTest::newRow("empty") << "" << false << qint64(0) << false;
    QTest::newRow("blank") << "   " << false << qint64(0) << false;
    QTest::newRow("two underscores") << "6__000" << false << qint64(0) << false;
    QTest::newRow("leading underscore") << "_6000" << false << qint64(0) << false;
    QTest::newRow("trailing underscore") << "6000_" << false << qint64(0) << false;
    QTest::newRow("sign alone") << "+" << false << qint64(0) << false;
    QTest::newRow("two signs") << "+-6000" << false << qint64(0) << false;
    QTest::newRow("blank after sign") << "- 6000" << false << qint64(0) << false;
    QTest::newRow("blank inside") << "60 00" << false << qint64(0) << false;
    // The superscript two is a digit but not a decimal digit, so the whole text is not a number.
    QTest::newRow("superscript digit is no decimal digit") << QStringLiteral("6000²") << false << qint64(0) << false;
}

void TestNetworkUtils::port_text_rule() {
    QFETCH(QString, text);
    QFETCH(bool, number);
    QFETCH(qint64, value);
    QFETCH(bool, valid);
    const auto parsed = NetworkUtils::parse_port_text(text);
    QCOMPARE(parsed.has_value(), number);
    // The exact value is checked only for rows without the TOO_LARGE marker.
    if (number && value != TOO_LARGE)
        QCOMPARE(*parsed, value);
    if (number && value == TOO_LARGE)
        QVERIFY(*parsed > 65535); // saturated, and out of range either way
    // Validity is a separate column: "0" parses to 0 but is not a valid port.
    QCOMPARE(NetworkUtils::is_valid_port(text), valid);
}

void TestNetworkUtils::port_numbers_data() {
    QTest::addColumn<qint64>("port");
    QTest::addColumn<bool>("valid");
    // The numeric overload uses the same 1 to 65535 range as the text overload.
    QTest::newRow("0") << qint64(0) << false;
    QTest::newRow("1") << qint64(1) << true;
    QTest::newRow("6000") << qint64(6000) << true;
    QTest::newRow("65535") << qint64(65535) << true;
    QTest::newRow("65536") << qint64(65536) << false;
    QTest::newRow("-1") << qint64(-1) << false;
}

void TestNetworkUtils::port_numbers() {
    QFETCH(qint64, port);
    QFETCH(bool, valid);
    QCOMPARE(NetworkUtils::is_valid_port(port), valid);
}

// No GUI is needed, so the tests run under a QCoreApplication.
QTEST_GUILESS_MAIN(TestNetworkUtils)
#include "test_network_utils.moc"
