/*
 * Splitter that splits each change in its length among the panes by their weights.
 */
#include "WeightedSplitter.h"

#include <QResizeEvent>

#include <numeric>

namespace vantrel {

WeightedSplitter::WeightedSplitter(Qt::Orientation orientation, QList<int> weights, QWidget* parent)
    : QSplitter(orientation, parent), weights_(std::move(weights)) {
    setChildrenCollapsible(false);
}

void WeightedSplitter::resizeEvent(QResizeEvent* event) {
    // The sizes are read before the base resize runs, so the change is split from the previous
    // pane sizes.
    QList<int> base = sizes();
    QSplitter::resizeEvent(event);
    if (count() != weights_.size())
        return;

    // The first usable resize starts from each pane's size hint.
    if (!sized_) {
        base.clear();
        for (int i = 0; i < count(); ++i)
            base.append(orientation() == Qt::Horizontal ? widget(i)->sizeHint().width()
                                                        : widget(i)->sizeHint().height());
    }
    const int length = orientation() == Qt::Horizontal ? event->size().width() : event->size().height();
    // A zero-length resize leaves sized_ false, so the natural sizes are still used on the next
    // resize.
    if (length <= 0)
        return;
    sized_ = true;

    const int available = length - handleWidth() * (count() - 1);
    const int delta = available - std::accumulate(base.begin(), base.end(), 0);
    const int total_weight = std::accumulate(weights_.begin(), weights_.end(), 0);
    int given = 0;
    for (int i = 0; i < count(); ++i) {
        // Division truncates and the last pane takes the rest. Example: delta 100 with weights 2
        // and 1 gives 66 and 34.
        const int share = (i == count() - 1) ? delta - given : delta * weights_[i] / total_weight;
        base[i] += share;
        given += share;
    }
    setSizes(base);
}

} // namespace vantrel
