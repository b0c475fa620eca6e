// The flat bar, the round gain gauge and the busy spinner: ranges, clamping and
// what each paints where.

#include "touch.h"

#include "widgets/qprogressindicator.h"
#include "widgets/qroundprogressbar.h"
#include "widgets/zmprogressbar.h"

#include <QtMath>

#include <cmath>
#include <memory>

namespace {

// Both colours are compared exactly at single pixels, so each probe point must lie well inside a
// filled or unfilled area, not on an edge.
const QColor kBarBackground(50, 50, 50);
const QColor kBlue(0, 85, 255);

// A send-level bar of the strips, 200 x 20.
std::unique_ptr<ZMProgressbar> makeBar()
{
    auto bar = std::make_unique<ZMProgressbar>();
    // With 0..250 a value of 125 fills half of the 200-pixel bar, so the probes at x = 60 and x =
    // 140 fall on either side of the fill's end.
    bar->setRange(0, 250);
    bar->setColor(kBarBackground, kBlue);
    if (!touch::showAt(bar.get(), QSize(200, 20)))
        return nullptr;
    return bar;
}

// The preamp-gain gauge, 100 x 100: base rectangle (1, 1, 98, 98).
std::unique_ptr<QRoundProgressBar> makeGauge()
{
    auto gauge = std::make_unique<QRoundProgressBar>();
    if (!touch::showAt(gauge.get(), QSize(100, 100)))
        return nullptr;
    gauge->setRange(-32, 10);
    return gauge;
}

// Colour on the value band's middle circle at an angle in the toolkit's
// convention (degrees anticlockwise from three o'clock).
QColor onTheBand(QWidget* gauge, double degrees)
{
    // Radius 49 - 4.5 = 44.5; at 0° the probe is (qRound(94.5), 50) = (95, 50), at 90° it is (50,
    // qRound(5.5)) = (50, 6), with y subtracted because rows grow downward.
    const double radius = 49 - 4.5;
    const double radians = qDegreesToRadians(degrees);
    const QPoint at(qRound(50 + radius * std::cos(radians)), qRound(50 - radius * std::sin(radians)));
    return gauge->grab().toImage().pixelColor(at);
}

int visiblePixels(QWidget* widget)
{
    // Counts exact pure-red pixels only, the colour the spinner tests paint with, so 0 means
    // nothing was drawn in it.
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == QColor(Qt::red);
    return count;
}

} // namespace

class ProgressTest : public QObject {
    Q_OBJECT
private slots:
    void barFillsItsShareOfTheInnerWidth();
    void barKeepsItsValueInRange();
    void gaugeRangeAndClamping();
    void gaugeBandRunsFromTheZeroMark_data();
    void gaugeBandRunsFromTheZeroMark();
    void spinnerSpokeGeometry();
    void spinnerPaintsNothingWhenStopped();
    void spinnerTakesANewPaceWhileRunning();
};

void ProgressTest::barFillsItsShareOfTheInnerWidth()
{
    auto bar = makeBar();
    QVERIFY(bar);
    bar->setValue(125);
    QImage image = bar->grab().toImage();
    QCOMPARE(image.pixelColor(60, 10), kBlue);
    QCOMPARE(image.pixelColor(140, 10), kBarBackground);

    bar->setValue(0);
    image = bar->grab().toImage();
    QCOMPARE(image.pixelColor(60, 10), kBarBackground);

    // Turned and then resized to 20 x 200, the bar is expected to fill from the top: y = 60 is
    // covered, y = 140 is not.
    bar->setOrientation(Qt::Vertical);
    bar->setValue(125);
    bar->resize(20, 200);
    image = bar->grab().toImage();
    QCOMPARE(image.pixelColor(10, 60), kBlue);
    QCOMPARE(image.pixelColor(10, 140), kBarBackground);
}

void ProgressTest::barKeepsItsValueInRange()
{
    auto bar = makeBar();
    QVERIFY(bar);
    bar->setValue(300);
    QCOMPARE(bar->value(), 250);
    QCOMPARE(bar->grab().toImage().pixelColor(190, 10), kBlue);

    bar->setValue(5);
    // A new range pulls the value in: 5 rises to 10 under 10..20, and 30, already stored as 20,
    // stays 20 when the range widens to 0..25 rather than coming back.
    bar->setRange(10, 20);
    QCOMPARE(bar->value(), 10);
    bar->setValue(30);
    bar->setRange(0, 25);
    QCOMPARE(bar->value(), 20);
}

void ProgressTest::gaugeRangeAndClamping()
{
    QRoundProgressBar gauge;
    gauge.resize(100, 100);
    gauge.setRange(10, -32);
    QCOMPARE(gauge.minimum(), -32.0);
    QCOMPARE(gauge.maximum(), 10.0);
    QCOMPARE(gauge.value(), 10.0); // 25 at construction, lowered to the maximum
    gauge.setValue(-50);
    QCOMPARE(gauge.value(), -32.0);
    // Setting one bound on its own is expected to leave both bounds unchanged here.
    gauge.setMinimum(-100);
    gauge.setMaximum(100);
    QCOMPARE(gauge.minimum(), -32.0);
    QCOMPARE(gauge.maximum(), 10.0);
}

void ProgressTest::gaugeBandRunsFromTheZeroMark_data()
{
    // With -32..10 the zero mark stands 228.57° along the arc from its start
    // (-120°), at 11.43°.
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("inside");
    QTest::addColumn<double>("outside");
    // Each unit is 300/42 ≈ 7.14°, as 32 units make 228.57°: 5 runs 35.7° from 11.43° to -24.3°,
    // so -10 is inside and 30 outside; -30 runs to 225.7°, the same as -134.3°, so -140° (220°) is
    // inside and -125° (235°) outside.
    QTest::newRow("5: 35.7° clockwise") << 5.0 << -10.0 << 30.0;
    QTest::newRow("-30: 214.3° anticlockwise") << -30.0 << 120.0 << -10.0;
    QTest::newRow("-30 ends 14.3° after the arc's start") << -30.0 << -140.0 << -125.0;
}

void ProgressTest::gaugeBandRunsFromTheZeroMark()
{
    QFETCH(double, value);
    QFETCH(double, inside);
    QFETCH(double, outside);
    auto gauge = makeGauge();
    QVERIFY(gauge);
    gauge->setValue(value);
    QCOMPARE(onTheBand(gauge.get(), inside), kBlue);
    QCOMPARE(onTheBand(gauge.get(), outside), QColor(33, 33, 33));

    // At 0 the band has no length, so the inside point shows the unfilled colour 33, 33, 33.
    gauge->setValue(0);
    QCOMPARE(onTheBand(gauge.get(), inside), QColor(33, 33, 33));
}

// 20 x 20: outer radius 9, inner radius 3, spokes 6 long and 2 wide; the
// leading spoke points up from the centre (9, 9).
void ProgressTest::spinnerSpokeGeometry()
{
    QProgressIndicator spinner;
    spinner.setColor(Qt::red);
    QVERIFY(touch::showAt(&spinner, QSize(20, 20)));
    spinner.startAnimation();
    // Grabbed with no events processed since the start, so the leading spoke is still upright:
    // rows 1 to 4 of column 8 lie on it, (8, 7) is within the inner radius and (12, 2) beside the
    // spoke.
    const QImage image = spinner.grab().toImage();
    for (int y = 1; y <= 4; ++y)
        QCOMPARE(image.pixelColor(8, y), QColor(Qt::red));
    QVERIFY(image.pixelColor(8, 7) != QColor(Qt::red));
    QVERIFY(image.pixelColor(12, 2) != QColor(Qt::red));
    spinner.stopAnimation();
}

void ProgressTest::spinnerPaintsNothingWhenStopped()
{
    QProgressIndicator spinner;
    spinner.setColor(Qt::red);
    QVERIFY(touch::showAt(&spinner, QSize(40, 40)));
    QVERIFY(!spinner.isAnimated());
    QCOMPARE(visiblePixels(&spinner), 0);
    // With this set the spinner paints while still stopped.
    spinner.setDisplayedWhenStopped(true);
    QVERIFY(visiblePixels(&spinner) > 0);
}

void ProgressTest::spinnerTakesANewPaceWhileRunning()
{
    QProgressIndicator spinner;
    QCOMPARE(spinner.animationDelay(), 30);
    spinner.setAnimationDelay(50); // stored for the next start
    QVERIFY(!spinner.isAnimated());
    spinner.startAnimation();
    // Changing the delay while running keeps the animation going and the getter reports the new
    // value.
    spinner.setAnimationDelay(100);
    QVERIFY(spinner.isAnimated());
    QCOMPARE(spinner.animationDelay(), 100);
    spinner.stopAnimation();
    QVERIFY(!spinner.isAnimated());
}

QTEST_MAIN(ProgressTest)
#include "test_progress.moc"
