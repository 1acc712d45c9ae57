/*
 * Pins down the text of sizes and decimals: format_size shows whole bytes below 1024, one decimal
 * in KB and MB and two in GB with no larger unit, rounding ties to even; fixed_decimal rounds the
 * stored binary value; and format_size keeps a decimal point under a comma locale.
 */
#include "common/SizeText.h"

#include <QtTest>

#include <clocale>

using namespace vantrel;

class TestSizeText final : public QObject {
    Q_OBJECT
private slots:
    void format_size_data();
    void format_size();
    void fixed_decimal_data();
    void fixed_decimal();
    void fixed_decimal_ignores_the_process_locale();
};

void TestSizeText::format_size_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0 B";
    QTest::newRow("largest bytes") << qint64(1023) << "1023 B";
    QTest::newRow("one kilobyte") << qint64(1024) << "1.0 KB";
    QTest::newRow("one and a half kilobytes") << qint64(1536) << "1.5 KB";
    // 1280 / 1024 is exactly 1.25, a tie, which goes to the even digit: 1.2.
    QTest::newRow("tie rounds to even") << qint64(1280) << "1.2 KB";
    // 1048575 / 1024 is 1023.999…, still below one megabyte, so it stays in KB and rounds up to
    // 1024.0.
    QTest::newRow("largest kilobytes") << qint64(1048575) << "1024.0 KB";
    QTest::newRow("one megabyte") << qint64(1048576) << "1.0 MB";
    QTest::newRow("ten megabytes") << qint64(10485760) << "10.0 MB";
    QTest::newRow("largest megabytes") << qint64(1073741823) << "1024.0 MB";
    QTest::newRow("one gigabyte, two decimals") << qint64(1073741824) << "1.00 GB";
    QTest::newRow("one and a quarter gigabytes") << qint64(1342177280) << "1.25 GB";
    // No unit above GB: 2^40 bytes shows as 1024.00 GB.
    QTest::newRow("one terabyte") << qint64(1099511627776) << "1024.00 GB";
}

void TestSizeText::format_size() {
    QFETCH(qint64, size);
    QFETCH(QString, text);
    QCOMPARE(vantrel::format_size(size), text);
}

void TestSizeText::fixed_decimal_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("3.24 s") << 3.24 << 1 << "3.2";
    // 0.05 is stored slightly above 0.05 and rounds up; 0.25 is stored exactly and ties to even;
    // 1.005 is stored slightly below and rounds down.
    QTest::newRow("binary value above the tie") << 0.05 << 1 << "0.1";
    QTest::newRow("exact tie to even") << 0.25 << 1 << "0.2";
    QTest::newRow("integral") << 12.0 << 1 << "12.0";
    QTest::newRow("two decimals") << 1.005 << 2 << "1.00";
}

void TestSizeText::fixed_decimal() {
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(vantrel::fixed_decimal(value, decimals), text);
}

void TestSizeText::fixed_decimal_ignores_the_process_locale() {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string it returned.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        QSKIP("no locale with a decimal comma is installed");
    const QString text = vantrel::format_size(1536);
    // Restored before comparing, so a failing QCOMPARE, which returns at once, does not leave the
    // comma locale set for later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    QCOMPARE(text, QStringLiteral("1.5 KB"));
}

QTEST_GUILESS_MAIN(TestSizeText)
#include "test_size_text.moc"
