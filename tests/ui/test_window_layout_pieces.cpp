/*
 * Tests three layout helpers. PackedColumn stacks widgets top to bottom with padding, optional
 * horizontal fill and extra height shared among growing items. WeightedSplitter shares extra width
 * by weights. bind_entry and bind_check_box keep a widget and a shared variable in step. Block
 * gives each widget a fixed size hint and a 10 x 10 minimum, and the expected geometries are
 * worked from those hints. The column is driven through setGeometry directly, while the splitter
 * and the bindings are shown and get real input.
 */
#include "ui/PackedColumn.h"
#include "ui/VariableBinding.h"
#include "ui/WeightedSplitter.h"

#include <QtTest>

using namespace vantrel;

namespace {
// A widget that asks for a fixed natural size.
class Block final : public QWidget {
public:
    Block(QSize hint, QWidget* parent) : QWidget(parent), hint_(hint) { setMinimumSize(10, 10); }
    QSize sizeHint() const override { return hint_; }

private:
    QSize hint_;
};
} // namespace

class TestWindowLayoutPieces final : public QObject {
    Q_OBJECT
private slots:
    void column_shares_extra_height_equally();
    void column_without_growing_items_leaves_space_below();
    void column_short_of_room_squeezes_the_last_items_first();
    void splitter_shares_extra_width_one_to_two();
    void entry_and_variable_follow_each_other();
    void check_box_click_runs_the_command_after_the_flip();
};

void TestWindowLayoutPieces::column_shares_extra_height_equally() {
    QWidget host;
    auto* column = new PackedColumn(&host);
    auto* a = new Block({100, 100}, &host);
    auto* b = new Block({100, 50}, &host);
    auto* c = new Block({100, 200}, &host);
    column->add_widget(a, {.grow = true, .pad_below = 10});
    column->add_widget(b, {.grow = true, .pad_below = 10});
    column->add_widget(c, {.grow = true});
    // 370 = 100 + 10 + 50 + 10 + 200, the natural heights plus each pad_below.
    QCOMPARE(column->sizeHint().height(), 370);
    column->setGeometry(QRect(0, 0, 300, 370 + 90));
    // Natural height plus a third of the extra each, not a share proportional to the size.
    QCOMPARE(a->geometry(), QRect(0, 0, 300, 130));
    // Each item gets 90 / 3 = 30 extra. a is 100 + 30 = 130 at y 0. b starts at 130 + 10 = 140
    // with 50 + 30 = 80. c starts at 140 + 80 + 10 = 230 with 200 + 30 = 230.
    QCOMPARE(b->geometry(), QRect(0, 140, 300, 80));
    QCOMPARE(c->geometry(), QRect(0, 230, 300, 230));
}

void TestWindowLayoutPieces::column_without_growing_items_leaves_space_below() {
    QWidget host;
    auto* column = new PackedColumn(&host);
    column->setContentsMargins(10, 10, 10, 10);
    auto* label = new Block({80, 20}, &host);
    auto* row = new Block({120, 30}, &host);
    column->add_widget(label, {.fill_x = false, .pad_below = 10});
    column->add_widget(row, {.pad_above = 5});
    column->setGeometry(QRect(0, 0, 400, 500));
    // With fill_x off, the label keeps its 80 px hint width. The row fills 400 - 10 - 10 = 380 and
    // starts at 10 + 20 + 10 + 5 = 45. Since nothing grows, the space below stays empty.
    QCOMPARE(label->geometry(), QRect(10, 10, 80, 20));
    QCOMPARE(row->geometry(), QRect(10, 45, 380, 30));
}

void TestWindowLayoutPieces::column_short_of_room_squeezes_the_last_items_first() {
    QWidget host;
    auto* column = new PackedColumn(&host);
    auto* a = new Block({100, 100}, &host);
    auto* b = new Block({100, 100}, &host);
    column->add_widget(a, {.grow = true});
    column->add_widget(b, {.grow = true});
    column->setGeometry(QRect(0, 0, 100, 150));
    QCOMPARE(a->height(), 100);
    // 150 px holds 200 of natural height: a keeps its full 100 and b gets the remaining 50, rather
    // than both shrinking evenly.
    QCOMPARE(b->height(), 50);
}

void TestWindowLayoutPieces::splitter_shares_extra_width_one_to_two() {
    WeightedSplitter splitter(Qt::Horizontal, {1, 2});
    splitter.addWidget(new Block({100, 50}, nullptr));
    splitter.addWidget(new Block({200, 50}, nullptr));
    const int handles = splitter.handleWidth();
    // Natural 300 plus one handle plus 90 extra: at 1:2 the first widget gets 30 and the second
    // 60, giving 130 and 260. A later 390 extra splits as 130 and 260, giving 230 and 460.
    splitter.resize(300 + handles + 90, 100);
    splitter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splitter));
    QCOMPARE(splitter.sizes(), (QList<int>{130, 260}));
    splitter.resize(300 + handles + 390, 100);
    // QTRY_COMPARE is used because a shown window applies the resize through events.
    QTRY_COMPARE(splitter.sizes(), (QList<int>{230, 460}));
}

void TestWindowLayoutPieces::entry_and_variable_follow_each_other() {
    SharedText variable(QStringLiteral("6000"));
    QLineEdit entry;
    bind_entry(&entry, &variable);
    QCOMPARE(entry.text(), QStringLiteral("6000"));
    entry.show();
    entry.selectAll();
    // selectAll makes the typing replace the text, and every keystroke is expected to reach the
    // variable.
    QTest::keyClicks(&entry, QStringLiteral("7001"));
    QCOMPARE(variable.get(), QStringLiteral("7001"));
    // The other direction: setting the variable rewrites the entry.
    variable.set(QStringLiteral("6000"));
    QCOMPARE(entry.text(), QStringLiteral("6000"));
}

void TestWindowLayoutPieces::check_box_click_runs_the_command_after_the_flip() {
    SharedFlag variable(true);
    QCheckBox box;
    QList<bool> seen_by_command;
    // The command reads the variable at call time, so recording false proves the flip happened
    // before the command ran.
    bind_check_box(&box, &variable, [&] { seen_by_command.append(variable.get()); });
    QVERIFY(box.isChecked());
    box.show();
    QTest::mouseClick(&box, Qt::LeftButton, {}, box.rect().center());
    QCOMPARE(variable.get(), false);
    QCOMPARE(seen_by_command, QList<bool>{false});
    // Set by the program: the box follows, the command does not run.
    variable.set(true);
    QVERIFY(box.isChecked());
    // Still one call: the only run came from the click.
    QCOMPARE(seen_by_command.size(), 1);
}

QTEST_MAIN(TestWindowLayoutPieces)
#include "test_window_layout_pieces.moc"
