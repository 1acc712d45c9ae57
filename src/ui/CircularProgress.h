#pragma once

#include <QColor>
#include <QLineF>
#include <QString>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <optional>

namespace vantrel {

// A small spinner: an open arc that advances 10 degrees every 50 ms around a background disc,
// with twelve short marker lines whose grey levels turn with it. Items are kept as data so the
// painting and the tests read the same state.
class CircularProgress final : public QWidget {
    Q_OBJECT
public:
    struct Marker {
        QLineF line;
        QString fill;
        bool shown = false;
    };
    struct Arc {
        int start = 0;  // degrees, counter-clockwise from 3 o'clock
        int extent = 0; // degrees
        QString outline;
        int width = 0;
    };

    static constexpr int TICK_MS = 50;
    static constexpr int STEP_DEGREES = 10;
    static constexpr int ARC_EXTENT = 80;
    static constexpr int MARKER_COUNT = 12;

    explicit CircularProgress(QWidget* parent = nullptr, int size = 40, int thickness = 4,
                              const QString& color = QStringLiteral("#2196F3"),
                              const QString& bg_color = QStringLiteral("#f0f0f0"));

    void start();
    void stop();
    void set_color(const QString& color);
    // One animation tick; the spinner's timer calls it every 50 ms while it runs.
    void _animate();

    int canvas_size() const { return size_; }
    int thickness() const { return thickness_; }
    QString color() const { return color_; }
    QString bg_color() const { return bg_color_; }
    int center() const { return center_; }
    int radius() const { return radius_; }
    int angle() const { return angle_; }
    bool is_running() const { return is_running_; }
    bool animation_pending() const { return animation_timer_.isActive(); }
    const std::optional<Arc>& progress_arc() const { return progress_arc_; }
    const QVector<Marker>& start_markers() const { return start_markers_; }

    // Grey level "#gggggg" and visibility of marker `index` for a given start angle.
    static Marker marker_shade(int angle, int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int size_;
    int thickness_;
    QString color_;
    QString bg_color_;
    int center_;
    int radius_;
    std::optional<Arc> progress_arc_;
    int angle_ = 0;
    QTimer animation_timer_;
    bool is_running_ = false;
    QVector<Marker> start_markers_;
};

} // namespace vantrel
