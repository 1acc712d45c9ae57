/*
 * Drives a spinner from a single-shot timer that _animate restarts on each tick while is_running_
 * is true, and paints the stored arc and markers in paintEvent. The constructor places twelve
 * marker lines around the rim at 30-degree steps. Each tick records the arc at the current angle,
 * advances the angle 10 degrees, and recomputes each marker's grey and visibility from a sine of
 * its position. stop clears the flag and the pending tick and hides the markers, but keeps the
 * last arc.
 */
#include "CircularProgress.h"

#include <QPainter>
#include <QPen>

#include <cmath>
#include <numbers>

namespace vantrel {

namespace {
constexpr int MARKER_WIDTH = 2;
constexpr int MARKER_LENGTH = 2;
constexpr double MARKER_SHOWN_ABOVE = 0.3;

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}
} // namespace

CircularProgress::CircularProgress(QWidget* parent, int size, int thickness, const QString& color,
                                   const QString& bg_color)
    : QWidget(parent), size_(size), thickness_(thickness), color_(color), bg_color_(bg_color), center_(size / 2),
      radius_((size - thickness) / 2) {
    setFixedSize(size_, size_);
    setFocusPolicy(Qt::NoFocus);
    // Single-shot, so each tick schedules the next; stop cancels the pending one, and _animate
    // returns at once when not running.
    animation_timer_.setSingleShot(true);
    animation_timer_.setInterval(TICK_MS);
    connect(&animation_timer_, &QTimer::timeout, this, &CircularProgress::_animate);

    for (int i = 0; i < MARKER_COUNT; ++i) {
        const double theta = radians(30.0 * i);
        Marker marker;
        // Each line runs MARKER_LENGTH pixels inward from the rim at theta; with Qt's y-down
        // coordinates, a larger theta turns clockwise.
        marker.line = QLineF(center_ + (radius_ - MARKER_LENGTH) * std::cos(theta),
                             center_ + (radius_ - MARKER_LENGTH) * std::sin(theta), center_ + radius_ * std::cos(theta),
                             center_ + radius_ * std::sin(theta));
        marker.fill = color_;
        marker.shown = false;
        start_markers_.append(marker);
    }
}

CircularProgress::Marker CircularProgress::marker_shade(int angle, int index) {
    // Maps the sine of angle plus 30 degrees per index from [-1, 1] to [0, 1]. Angle 60, index 1
    // gives sin 90 = 1, grey ff, shown; index 7 gives sin 270 = -1, grey 00, hidden.
    const double a = (std::sin(radians(static_cast<double>(angle + 30 * index))) + 1.0) / 2.0;
    const int grey = static_cast<int>(255.0 * a);
    // Two hex digits with zero padding, so grey 10 becomes 0a.
    const QString hex = QStringLiteral("%1").arg(grey, 2, 16, QLatin1Char('0'));
    Marker marker;
    marker.fill = QStringLiteral("#") + hex + hex + hex;
    marker.shown = a > MARKER_SHOWN_ABOVE;
    return marker;
}

void CircularProgress::start() {
    is_running_ = true;
    // Runs the first tick at once rather than 50 ms later.
    _animate();
}

void CircularProgress::stop() {
    is_running_ = false;
    animation_timer_.stop();
    for (Marker& marker : start_markers_)
        marker.shown = false;
    update();
}

void CircularProgress::set_color(const QString& color) {
    color_ = color;
    if (progress_arc_)
        progress_arc_->outline = color;
    for (Marker& marker : start_markers_)
        marker.fill = color;
    update();
}

void CircularProgress::_animate() {
    if (!is_running_)
        return;
    // The arc takes the angle before it advances, while the markers take the advanced one; the
    // angle wraps from 350 back to 0.
    progress_arc_ = Arc{angle_, ARC_EXTENT, color_, thickness_};
    angle_ = (angle_ + STEP_DEGREES) % 360;
    for (int i = 0; i < MARKER_COUNT; ++i) {
        const Marker shade = marker_shade(angle_, i);
        start_markers_[i].fill = shade.fill;
        start_markers_[i].shown = shade.shown;
    }
    animation_timer_.start();
    update();
}

void CircularProgress::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(bg_color_));

    const QRectF box(center_ - radius_, center_ - radius_, 2.0 * radius_, 2.0 * radius_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(bg_color_));
    painter.drawEllipse(box);

    painter.setBrush(Qt::NoBrush);
    if (progress_arc_) {
        QPen pen{QColor(progress_arc_->outline)};
        pen.setWidth(progress_arc_->width);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        // Qt takes arc angles in sixteenths of a degree, hence the factor 16.
        painter.drawArc(box, progress_arc_->start * 16, progress_arc_->extent * 16);
    }
    for (const Marker& marker : start_markers_) {
        if (!marker.shown)
            continue;
        QPen pen{QColor(marker.fill)};
        pen.setWidth(MARKER_WIDTH);
        painter.setPen(pen);
        painter.drawLine(marker.line);
    }
}

} // namespace vantrel
