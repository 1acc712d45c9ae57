/*
 * Tests CircularProgress, a spinner with a background disc, a progress arc and twelve start
 * markers around the ring. Most tests drive ticks by hand, since start() runs the first tick at
 * once and _animate() runs one more. They then read back the arc, the angle and each marker's fill
 * and shown state. A few render into a QImage and sample pixels. Each tick adds 10 degrees, so 36
 * ticks wrap the angle to 0. The timer tests check that ticks keep coming while running and stop
 * after stop() or once the widget is destroyed.
 */
#include "ui/CircularProgress.h"

#include <QtTest>

#include <memory>

using namespace vantrel;

class TestCircularProgress final : public QObject {
    Q_OBJECT
private slots:
    void geometry_data();
    void geometry();
    void new_spinner_shows_only_its_disc();
    void markers_point_clockwise_from_three_oclock();
    void first_tick_draws_the_arc_and_advances();
    void marker_greys_at_angle_ten_data();
    void marker_greys_at_angle_ten();
    void thirty_six_ticks_make_a_full_turn();
    void timer_keeps_ticking_while_running();
    void stop_then_set_color_leaves_a_still_arc();
    void stop_on_a_stopped_spinner_only_hides_markers();
    void set_color_while_running_takes_effect_on_the_next_tick();
    void destroyed_spinner_ticks_no_more();
};

void TestCircularProgress::geometry_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("thickness");
    QTest::addColumn<int>("center");
    QTest::addColumn<int>("radius");
    // The rows fit center = size / 2 and radius = (size - thickness) / 2 in integer division: 60
    // and 5 give 30 and 27, while an odd 21 gives 10 and 8.
    QTest::newRow("defaults") << 40 << 4 << 20 << 18;
    QTest::newRow("status bar") << 20 << 3 << 10 << 8;
    QTest::newRow("progress dialog") << 60 << 5 << 30 << 27;
    QTest::newRow("odd size rounds down") << 21 << 4 << 10 << 8;
}

void TestCircularProgress::geometry() {
    QFETCH(int, size);
    QFETCH(int, thickness);
    QFETCH(int, center);
    QFETCH(int, radius);
    CircularProgress spinner(nullptr, size, thickness);
    QCOMPARE(spinner.center(), center);
    QCOMPARE(spinner.radius(), radius);
    QCOMPARE(spinner.width(), size);
    QCOMPARE(spinner.height(), size);
}

void TestCircularProgress::new_spinner_shows_only_its_disc() {
    CircularProgress spinner;
    QCOMPARE(spinner.canvas_size(), 40);
    QCOMPARE(spinner.thickness(), 4);
    QCOMPARE(spinner.color(), QStringLiteral("#2196F3"));
    QCOMPARE(spinner.bg_color(), QStringLiteral("#f0f0f0"));
    QCOMPARE(spinner.angle(), 0);
    QVERIFY(!spinner.is_running());
    QVERIFY(!spinner.progress_arc().has_value());
    QVERIFY(!spinner.animation_pending());
    // The markers exist and already carry the main colour, but none is shown until a tick lights
    // them.
    QCOMPARE(spinner.start_markers().size(), 12);
    for (const auto& marker : spinner.start_markers()) {
        QVERIFY(!marker.shown);
        QCOMPARE(marker.fill, QStringLiteral("#2196F3"));
    }

    // Painted: the centre has the background colour, nothing else is drawn.
    QImage image(spinner.size(), QImage::Format_RGB32);
    spinner.render(&image);
    QCOMPARE(image.pixelColor(20, 20), QColor(QStringLiteral("#f0f0f0")));
    // (38, 20) is the outer end of marker 0, so seeing background there shows hidden markers are
    // not painted.
    QCOMPARE(image.pixelColor(38, 20), QColor(QStringLiteral("#f0f0f0")));
}

void TestCircularProgress::markers_point_clockwise_from_three_oclock() {
    CircularProgress spinner;
    // Marker 0 lies along 0 degrees, from 16 to 18 px out from the centre, ending on the 18 px
    // radius.
    const QLineF right = spinner.start_markers()[0].line;
    QCOMPARE(right.p1(), QPointF(36, 20));
    QCOMPARE(right.p2(), QPointF(38, 20));
    // Index 3 is 90 degrees on, which with y growing downwards is 6 o'clock.
    const QLineF down = spinner.start_markers()[3].line;
    // A tolerance is used because cosine and sine of 90 degrees are not exact in floating point.
    QVERIFY(qAbs(down.p1().x() - 20) < 1e-9 && qAbs(down.p1().y() - 36) < 1e-9);
    QVERIFY(qAbs(down.p2().x() - 20) < 1e-9 && qAbs(down.p2().y() - 38) < 1e-9);
}

void TestCircularProgress::first_tick_draws_the_arc_and_advances() {
    CircularProgress spinner;
    spinner.start();
    QVERIFY(spinner.is_running());
    QVERIFY(spinner.progress_arc().has_value());
    // The first tick draws the arc at the old angle 0 and only then advances to 10, so the drawn
    // arc trails the stored angle by one step.
    QCOMPARE(spinner.progress_arc()->start, 0);
    QCOMPARE(spinner.progress_arc()->extent, 80);
    QCOMPARE(spinner.progress_arc()->outline, QStringLiteral("#2196F3"));
    QCOMPARE(spinner.progress_arc()->width, 4);
    QCOMPARE(spinner.angle(), 10);
    QVERIFY(spinner.animation_pending());

    // The arc is painted in the upper right quarter (0 to 80 degrees counter-clockwise from 3 o'clock).
    QImage image(spinner.size(), QImage::Format_RGB32);
    spinner.render(&image);
    // 13 px on each axis is about 18 / √2, a point on the ring 45 degrees up and right. The
    // mirrored point at 225 degrees lies outside the 0 to 80 arc.
    const QColor on_arc = image.pixelColor(20 + 13, 20 - 13); // 45 degrees on the 18 px radius
    QVERIFY2(on_arc.blue() > 200 && on_arc.red() < 120, qPrintable(on_arc.name()));
    QCOMPARE(image.pixelColor(20 - 13, 20 + 13), QColor(QStringLiteral("#f0f0f0")));
}

void TestCircularProgress::marker_greys_at_angle_ten_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<bool>("shown");
    const char* fills[] = {"#959595", "#d1d1d1", "#f7f7f7", "#fdfdfd", "#e1e1e1", "#ababab",
                           "#696969", "#2d2d2d", "#070707", "#010101", "#1d1d1d", "#535353"};
    // Markers 7 to 10 are expected hidden and the other eight shown after the first tick.
    for (int i = 0; i < 12; ++i)
        QTest::addRow("marker %d", i) << i << QString::fromLatin1(fills[i]) << !(i >= 7 && i <= 10);
}

void TestCircularProgress::marker_greys_at_angle_ten() {
    QFETCH(int, index);
    QFETCH(QString, fill);
    QFETCH(bool, shown);
    CircularProgress spinner;
    spinner.start();
    QCOMPARE(spinner.angle(), 10);
    QCOMPARE(spinner.start_markers()[index].fill, fill);
    QCOMPARE(spinner.start_markers()[index].shown, shown);
}

void TestCircularProgress::thirty_six_ticks_make_a_full_turn() {
    CircularProgress spinner;
    spinner.start();
    // Tick 1 ran inside start(), so tick n draws its arc at (n - 1) * 10. After tick 36 the angle
    // would be 360, which wraps to 0.
    for (int tick = 2; tick <= 36; ++tick) {
        spinner._animate();
        QCOMPARE(spinner.progress_arc()->start, (tick - 1) * 10);
    }
    QCOMPARE(spinner.angle(), 0);
    // Seven or eight markers are lit at any angle.
    for (int tick = 0; tick < 36; ++tick) {
        spinner._animate();
        int lit = 0;
        for (const auto& marker : spinner.start_markers())
            lit += marker.shown ? 1 : 0;
        QVERIFY2(lit == 7 || lit == 8, qPrintable(QString::number(lit)));
    }
}

void TestCircularProgress::timer_keeps_ticking_while_running() {
    CircularProgress spinner;
    spinner.start();
    // An angle of 40 needs three timer-driven ticks on top of the one start() runs.
    QTRY_VERIFY_WITH_TIMEOUT(spinner.angle() >= 40, 5000);
}

void TestCircularProgress::stop_then_set_color_leaves_a_still_arc() {
    CircularProgress spinner;
    spinner.start();
    spinner._animate();
    spinner.stop();
    QVERIFY(!spinner.is_running());
    QVERIFY(!spinner.animation_pending());
    spinner.set_color(QStringLiteral("#4CAF50"));
    QVERIFY(spinner.progress_arc().has_value());
    // After two ticks the arc keeps its last drawn start of 10 while the angle stands at 20.
    // set_color recolours the arc and markers without redrawing or showing any.
    QCOMPARE(spinner.progress_arc()->start, 10);
    QCOMPARE(spinner.progress_arc()->outline, QStringLiteral("#4CAF50"));
    for (const auto& marker : spinner.start_markers()) {
        QVERIFY(!marker.shown);
        QCOMPARE(marker.fill, QStringLiteral("#4CAF50"));
    }
    const int angle = spinner.angle();
    // With no tick pending after stop(), the angle stays put over 150 ms.
    QTest::qWait(150);
    QCOMPARE(spinner.angle(), angle);
    // A later start resumes from the stored angle.
    spinner.start();
    // start() draws at the current angle before advancing, so the arc picks up where it stopped.
    QCOMPARE(spinner.progress_arc()->start, angle);
}

void TestCircularProgress::stop_on_a_stopped_spinner_only_hides_markers() {
    CircularProgress spinner;
    spinner.stop();
    QVERIFY(!spinner.progress_arc().has_value());
    QCOMPARE(spinner.angle(), 0);
    QCOMPARE(spinner.start_markers()[0].fill, QStringLiteral("#2196F3"));
    QVERIFY(!spinner.start_markers()[0].shown);
}

void TestCircularProgress::set_color_while_running_takes_effect_on_the_next_tick() {
    CircularProgress spinner;
    spinner.start();
    spinner.set_color(QStringLiteral("#f44336"));
    QCOMPARE(spinner.start_markers()[0].fill, QStringLiteral("#f44336"));
    // set_color changes the fill only and does not recompute which markers are shown.
    QVERIFY(spinner.start_markers()[0].shown); // shown state is left as it was
    spinner._animate();
    QCOMPARE(spinner.progress_arc()->outline, QStringLiteral("#f44336"));
    // This tick moves the angle to 20, and marker 0's fill is then recomputed as marker_shade(20,
    // 0), replacing the red that set_color gave it.
    QCOMPARE(spinner.start_markers()[0].fill, CircularProgress::marker_shade(20, 0).fill);
    QCOMPARE(spinner.start_markers()[0].fill, QStringLiteral("#ababab"));
}

void TestCircularProgress::destroyed_spinner_ticks_no_more() {
    auto parent = std::make_unique<QWidget>();
    QPointer<CircularProgress> spinner = new CircularProgress(parent.get());
    spinner->start();
    QVERIFY(spinner->animation_pending());
    // Resetting the parent deletes the spinner with it, and the QPointer turns null. The wait then
    // spans three ticks, so a tick still scheduled would fire.
    parent.reset();
    QVERIFY(spinner.isNull());
    QTest::qWait(3 * CircularProgress::TICK_MS); // a tick left pending would run on freed memory here
}

QTEST_MAIN(TestCircularProgress)
#include "test_circular_progress.moc"
