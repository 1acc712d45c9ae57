/*
 * Implements the PackedColumn layout: each entry pairs a layout item with its Options, and the
 * QLayout overrides let Qt count, reach and remove those entries. The size queries sum the heights
 * and padding of non-empty items and take the widest width. setGeometry first settles a height for
 * each entry: growing items share any extra height, or, when room is short, the last items shrink
 * toward their minimums. It then stacks the items downward from the top of the area.
 */
#include "PackedColumn.h"

#include <QWidget>
#include <QWidgetItem>

#include <algorithm>

namespace vantrel {

PackedColumn::PackedColumn(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
}

// Deleting a QWidgetItem does not delete its widget; the widget stays with its parent widget.
PackedColumn::~PackedColumn() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void PackedColumn::add_widget(QWidget* widget, const Options& options) {
    // addChildWidget reparents the widget to the layout's parent widget; invalidate makes Qt lay
    // the column out again.
    addChildWidget(widget);
    entries_.append({new QWidgetItem(widget), options});
    invalidate();
}

// Items that Qt adds this way get the default options: no growth, full width and no padding.
void PackedColumn::addItem(QLayoutItem* item) {
    entries_.append({item, Options{}});
}

int PackedColumn::count() const {
    return static_cast<int>(entries_.size());
}

QLayoutItem* PackedColumn::itemAt(int index) const {
    return index >= 0 && index < entries_.size() ? entries_.at(index).item : nullptr;
}

QLayoutItem* PackedColumn::takeAt(int index) {
    if (index < 0 || index >= entries_.size())
        return nullptr;
    return entries_.takeAt(index).item;
}

Qt::Orientations PackedColumn::expandingDirections() const {
    // Every entry is checked here, hidden ones included, so a hidden growing item still makes the
    // column expand vertically.
    const bool grows = std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.options.grow; });
    return grows ? Qt::Vertical | Qt::Horizontal : Qt::Horizontal;
}

// Hidden items add neither size nor padding. Example: hints of 100x20 and 80x30, with pad_below 4
// on the first, give 100x54 plus the margins.
QSize PackedColumn::total_size(bool minimum) const {
    int width = 0;
    int height = 0;
    for (const Entry& entry : entries_) {
        if (entry.item->isEmpty())
            continue;
        const QSize size = minimum ? entry.item->minimumSize() : entry.item->sizeHint();
        width = std::max(width, size.width());
        height += size.height() + entry.options.pad_above + entry.options.pad_below;
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

QSize PackedColumn::sizeHint() const {
    return total_size(false);
}

QSize PackedColumn::minimumSize() const {
    return total_size(true);
}

void PackedColumn::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());

    QList<int> heights;
    int natural = 0;
    int growing = 0;
    for (const Entry& entry : entries_) {
        // Hidden items keep a 0 in heights so that heights stays index-aligned with entries_.
        const int hint = entry.item->isEmpty() ? 0 : entry.item->sizeHint().height();
        heights.append(hint);
        if (!entry.item->isEmpty()) {
            natural += hint + entry.options.pad_above + entry.options.pad_below;
            growing += entry.options.grow ? 1 : 0;
        }
    }

    // Example: an area 200 high with a natural height of 150 and three growing items gives extra
    // 50, share 16 and remainder 2, so the items grow by 17, 17 and 16.
    int extra = area.height() - natural;
    if (extra > 0 && growing > 0) {
        // Equal shares; the first growing items take the remainder one pixel each.
        int share = extra / growing;
        int remainder = extra % growing;
        for (int i = 0; i < entries_.size(); ++i) {
            if (entries_[i].item->isEmpty() || !entries_[i].options.grow)
                continue;
            heights[i] += share + (remainder > 0 ? 1 : 0);
            remainder = std::max(0, remainder - 1);
        }
    } else if (extra < 0) {
        // Too little room: the last items give up height first, down to their minimum.
        for (int i = static_cast<int>(entries_.size()) - 1; i >= 0 && extra < 0; --i) {
            if (entries_[i].item->isEmpty())
                continue;
            // The give is capped at the height above the item's minimum. If the hint is already
            // below the minimum, give is negative and the item is skipped. When every item reaches
            // its minimum, extra stays negative and the stack runs past the bottom of the area.
            const int give = std::min(-extra, heights[i] - entries_[i].item->minimumSize().height());
            if (give > 0) {
                heights[i] -= give;
                extra += give;
            }
        }
    }

    int y = area.top();
    for (int i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        if (entry.item->isEmpty())
            continue;
        y += entry.options.pad_above;
        // A fill_x item takes the full width. Any other item takes its hinted width, clipped to
        // the area.
        const int width = entry.options.fill_x ? area.width() : std::min(area.width(), entry.item->sizeHint().width());
        entry.item->setGeometry(QRect(area.left(), y, width, heights[i]));
        y += heights[i] + entry.options.pad_below;
    }
}

} // namespace vantrel
