/*
 * Tests ScrolledTextView, a read-only log view that appends entries and trims its oldest lines
 * against a limit. entry(n) builds one timestamped line ending in a newline. line_at reads a
 * document block by number, and the break after the last entry leaves an empty final block. The
 * trim rows show that each append deletes one oldest line once the count passes LIMIT, so a
 * multi-line entry can leave the view above it. Other tests cover whole_text's extra break,
 * clearing, replacing, ignored typing and a size hint measured in lines.
 */
#include "ui/ScrolledTextView.h"

#include <QTextBlock>
#include <QtTest>

using namespace vantrel;

namespace {
constexpr int LIMIT = 500;

QString entry(int n) {
    return QStringLiteral("[12:00:00] entry %1\n").arg(n);
}

QString line_at(const ScrolledTextView& view, int index) {
    return view.document()->findBlockByNumber(index).text();
}
} // namespace

class TestScrolledTextView final : public QObject {
    Q_OBJECT
private slots:
    void trim_keeps_the_newest_lines_data();
    void trim_keeps_the_newest_lines();
    void multi_line_entry_trims_one_line_only();
    void whole_text_ends_with_an_extra_line_break_data();
    void whole_text_ends_with_an_extra_line_break();
    void clear_and_replace();
    void typing_changes_nothing();
    void asks_for_its_lines_of_height();
};

void TestScrolledTextView::trim_keeps_the_newest_lines_data() {
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("first_shown");
    QTest::addColumn<int>("lines");
    // One entry gives two lines: the entry, then the empty block after its newline.
    QTest::newRow("one entry") << 1 << 1 << 2;
    QTest::newRow("499 entries: nothing deleted") << 499 << 1 << 500;
    QTest::newRow("500th entry deletes the first line") << 500 << 2 << 500;
    // From the 500th entry on, each append deletes one line, leaving entries 702 to 1200 (499
    // lines) plus the empty block.
    QTest::newRow("long run") << 1200 << 702 << 500;
}

void TestScrolledTextView::trim_keeps_the_newest_lines() {
    QFETCH(int, entries);
    QFETCH(int, first_shown);
    QFETCH(int, lines);
    ScrolledTextView view(12, QFont());
    for (int n = 1; n <= entries; ++n)
        view.append_entry(entry(n), LIMIT);
    QCOMPARE(view.line_count(), lines);
    // chopped(1) drops the entry's newline, since a block's text does not include its break.
    QCOMPARE(line_at(view, 0), entry(first_shown).chopped(1));
    QCOMPARE(line_at(view, lines - 2), entry(entries).chopped(1));
    QCOMPARE(line_at(view, lines - 1), QString()); // the empty line after the last break
}

void TestScrolledTextView::multi_line_entry_trims_one_line_only() {
    ScrolledTextView view(12, QFont());
    for (int n = 1; n <= 498; ++n)
        view.append_entry(entry(n), LIMIT);
    QCOMPARE(view.line_count(), 499);
    view.append_entry(QStringLiteral("[12:00:00] first\nsecond\nthird\n"), LIMIT);
    // 499 + 3 = 502 lines, and the trim takes one away.
    QCOMPARE(view.line_count(), 501);
    // Only entry 1 was deleted, so entry 2 leads; "third" sits at index 499 with the empty block
    // at 500.
    QCOMPARE(line_at(view, 0), entry(2).chopped(1));
    QCOMPARE(line_at(view, 499), QStringLiteral("third"));
}

void TestScrolledTextView::whole_text_ends_with_an_extra_line_break_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("text");
    // Even an empty view reports "\n", so whole_text always adds one break after the plain text.
    QTest::newRow("empty view") << QStringList{} << "\n";
    QTest::newRow("two entries") << QStringList{"a\n", "b\n"} << "a\nb\n\n";
    QTest::newRow("non-ASCII kept") << QStringList{QStringLiteral("✅ done\n")} << QStringLiteral("✅ done\n\n");
}

void TestScrolledTextView::whole_text_ends_with_an_extra_line_break() {
    QFETCH(QStringList, entries);
    QFETCH(QString, text);
    ScrolledTextView view(12, QFont());
    for (const QString& e : entries)
        view.append_entry(e, LIMIT);
    QCOMPARE(view.whole_text(), text);
}

void TestScrolledTextView::clear_and_replace() {
    ScrolledTextView view(8, QFont());
    view.append_entry(entry(1), LIMIT);
    view.clear_text();
    // Clearing leaves one empty block, so the count is 1 rather than 0.
    QCOMPARE(view.line_count(), 1);
    QCOMPARE(view.whole_text(), QStringLiteral("\n"));
    const QString long_text = QString(100000, QLatin1Char('x'));
    // replace_text swaps the whole content: a 100000-character line, then a short one, with
    // nothing left over. toPlainText has no added trailing break.
    view.replace_text(long_text);
    QCOMPARE(view.toPlainText(), long_text);
    view.replace_text(QStringLiteral("short"));
    QCOMPARE(view.toPlainText(), QStringLiteral("short"));
}

void TestScrolledTextView::typing_changes_nothing() {
    ScrolledTextView view(8, QFont());
    view.append_entry(QStringLiteral("kept\n"), LIMIT);
    view.show();
    view.setFocus();
    // The view is shown and focused so key events reach it; neither typing, Backspace nor Return
    // may change the text.
    QTest::keyClicks(&view, QStringLiteral("typed"));
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClick(&view, Qt::Key_Return);
    QCOMPARE(view.toPlainText(), QStringLiteral("kept\n"));
}

void TestScrolledTextView::asks_for_its_lines_of_height() {
    const QFont font(QStringLiteral("Courier"), 9);
    ScrolledTextView four(4, font);
    ScrolledTextView twelve(12, font);
    const int line = QFontMetrics(font).lineSpacing();
    // Heights for 12 and 4 lines differ by exactly 8 line spacings, and the width fits at least 80
    // '0' glyphs of the font.
    QCOMPARE(twelve.sizeHint().height() - four.sizeHint().height(), 8 * line);
    QVERIFY(four.sizeHint().width() >= 80 * QFontMetrics(font).horizontalAdvance(QLatin1Char('0')));
}

QTEST_MAIN(TestScrolledTextView)
#include "test_scrolled_text_view.moc"
