#pragma once

#include <QLayout>
#include <QList>

namespace vantrel {

// A vertical layout that stacks its items from the top at their natural heights and shares the
// height left over equally among the items that may grow (not in proportion to their sizes, as
// QBoxLayout would). Space still unused stays below the last item.
class PackedColumn final : public QLayout {
    Q_OBJECT
public:
    struct Options {
        bool grow = false;  // takes a share of the extra height
        bool fill_x = true; // as wide as the column; otherwise natural width, left-aligned
        int pad_above = 0;
        int pad_below = 0;
    };

    explicit PackedColumn(QWidget* parent = nullptr);
    ~PackedColumn() override;

    void add_widget(QWidget* widget, const Options& options);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override;

private:
    struct Entry {
        QLayoutItem* item;
        Options options;
    };
    QSize total_size(bool minimum) const;

    QList<Entry> entries_;
};

} // namespace vantrel
