#pragma once

#include <QList>
#include <QSplitter>

namespace vantrel {

// A splitter whose panes start at their natural widths and share every change of the splitter's
// width in fixed proportions (the user may still drag the handle).
class WeightedSplitter final : public QSplitter {
    Q_OBJECT
public:
    WeightedSplitter(Qt::Orientation orientation, QList<int> weights, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<int> weights_;
    bool sized_ = false;
};

} // namespace vantrel
