// The compressor and gate transfer curves: their corner points, what they
// draw in the corner cases, and taps.

#include "touch.h"

#include "eq/curves/comp_view.h"
#include "eq/curves/gate_view.h"

#include <memory>

namespace {

// Expected line colours: green while the stage is switched on, grey once its switch argument is 0.
// lineAt compares each channel within 60, so antialiased pixels still match while grey
// (125,125,125) and green (0,255,0) stay apart.
const QColor kLineOn(0, 255, 0);
const QColor kLineOff(125, 125, 125);
// Miniature size used with the brief curve. The corner points asserted below put the plot from x 2
// to 118 and from y 48 up to 2 at this size.
const QSize kMiniature(120, 50);

// Subclass only to reach protected members: it re-exports the corner points and exposes the
// displayed picture and the cached axes picture, so tests can read pixels and compare pixmap cache
// keys.
class CompProbe : public COMP_VIEW {
public:
    using COMP_VIEW::corners;
    // Returns a reference to the picture the view currently shows, so a test that needs an earlier
    // state copies it to a QImage before changing parameters, as makeUpGainLiftsAndTintsTheCurve
    // does.
    const QPixmap& shown() { return shownPicture(); }
    const QPixmap& axes() const { return m_axisPicture; }
};

// Gate counterpart of CompProbe, exposing the threshold point, the foot of the vertical drop, and
// both pictures.
class GateProbe : public GATE_VIEW {
public:
    using GATE_VIEW::dropPoint;
    using GATE_VIEW::thresholdPoint;
    const QPixmap& shown() { return shownPicture(); }
    const QPixmap& axes() const { return m_axisPicture; }
};

// Sets brief or full-size drawing before the first show, because the picture is first drawn at
// that resize (see valuesBeforeTheFirstResizeAreDrawnByIt). Returns nullptr when the window cannot
// be shown, so callers QVERIFY the result before using it.
template <typename View>
std::unique_ptr<View> shownView(QSize size, bool brief)
{
    auto view = std::make_unique<View>();
    view->setBriefCurve(brief);
    if (!touch::showAt(view.get(), size))
        return nullptr;
    return view;
}

// Per-channel absolute difference on red, green and blue only; alpha is ignored.
bool near(const QColor& a, const QColor& b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

// The line passes within a pixel of the point.
bool lineAt(const QPixmap& picture, QPointF point, const QColor& colour)
{
    // Searches the 3x3 block around the rounded point. Pixels outside the image are skipped rather
    // than read, so points on the plot edge such as (118, 2) can still be tested.
    const QImage image = picture.toImage();
    // toPoint rounds to nearest: the midpoint (42.5, 31.5) between (2, 48) and (83, 15) becomes
    // (43, 32).
    const QPoint centre = point.toPoint();
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.rect().contains(centre + QPoint(dx, dy))
                && near(image.pixelColor(centre + QPoint(dx, dy)), colour, 60))
                return true;
    return false;
}

// Parent that counts the mouse presses reaching it. tapsWithinTenPixels expects 0, which shows the
// curve views accept their presses instead of passing them up.
class PressCountingPage : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Linear interpolation: share 0 gives `from`, share 1 gives `to`, and between((2,48),(83,15),0.5)
// gives (42.5, 31.5).
QPointF between(QPointF from, QPointF to, double share)
{
    return from + (to - from) * share;
}

} // namespace

class DynamicsTest : public QObject {
    Q_OBJECT
private slots:
    void compressorCornersOfAMiniature();
    void compressorThresholdAtTheTopIsTheDiagonal();
    void compressorRatioFromStraightToFlat();
    void makeUpGainLiftsAndTintsTheCurve();
    void wideKneeInAMiniatureStaysFinite();
    void switchedOffCurveIsGrey();
    void gatePoints_data();
    void gatePoints();
    void valuesBeforeTheFirstResizeAreDrawnByIt();
    void fullSizeScaleLeavesRoomForLabels();
    void tapsWithinTenPixels_data();
    void tapsWithinTenPixels();
    void viewsOfOneSizeAndRangeShareTheirAxes();
};

void DynamicsTest::compressorCornersOfAMiniature()
{
    auto view = shownView<CompProbe>(kMiniature, true);
    QVERIFY(view);
    // setParam arguments are threshold, ratio, switch (127 on, 0 off), knee width and make-up gain
    // in dB; here threshold 40, ratio 50, on, hard knee, no gain. Point a is the bottom-left
    // start, t the knee at the threshold, e the end on the right edge.
    view->setParam(40, 50, 127, 0, 0);
    const auto c = view->corners();
    QCOMPARE(c.a, QPointF(2, 48));
    QCOMPARE(c.t, QPointF(83, 15));
    QCOMPARE(c.e, QPointF(118, 8));
    QCOMPARE(c.lift, 0);
    // The line must pass through the middle of each segment and through the knee itself.
    QVERIFY(lineAt(view->shown(), between(c.a, c.t, 0.5), kLineOn));
    QVERIFY(lineAt(view->shown(), c.t, kLineOn));
    QVERIFY(lineAt(view->shown(), between(c.t, c.e, 0.5), kLineOn));
    // 2:1 above the threshold: not on the 1:1 line's continuation.
    QVERIFY(!lineAt(view->shown(), QPointF(110, 4), kLineOn));
}

void DynamicsTest::compressorThresholdAtTheTopIsTheDiagonal()
{
    auto view = shownView<CompProbe>(kMiniature, true);
    QVERIFY(view);
    // A threshold of 70 puts the knee at the top-right corner, so t and e coincide and the whole
    // curve is the a-to-e diagonal, even with a knee width of 50.
    view->setParam(70, 50, 127, 50, 0);
    const auto c = view->corners();
    QCOMPARE(c.t, c.e);
    QCOMPARE(c.t, QPointF(118, 2));
    // Samples 10%, 50% and 90% along that diagonal.
    for (double share : {0.1, 0.5, 0.9})
        QVERIFY(lineAt(view->shown(), between(c.a, c.e, share), kLineOn));
}

void DynamicsTest::compressorRatioFromStraightToFlat()
{
    auto view = shownView<CompProbe>(kMiniature, true);
    QVERIFY(view);
    // Ratio 0 ends at the top-right corner like the 1:1 line. Ratio 100 leaves the curve flat
    // after the knee, so e has the knee's height.
    view->setParam(40, 0, 127, 0, 0);
    QCOMPARE(view->corners().e, QPointF(118, 2));   // 1:1 throughout
    view->setParam(40, 100, 127, 0, 0);
    QCOMPARE(view->corners().e.y(), view->corners().t.y());
    // (100, 15) lies on that flat segment, at the knee height that threshold 40 gives in this
    // size.
    QVERIFY(lineAt(view->shown(), QPointF(100, 15), kLineOn));
}

void DynamicsTest::makeUpGainLiftsAndTintsTheCurve()
{
    // Full-size drawing (brief false) at 300 by 200, where the plot height is 141 px.
    auto view = shownView<CompProbe>(QSize(300, 200), false);
    QVERIFY(view);
    view->setParam(40, 50, 127, 0, 0);
    const QImage plain = view->shown().toImage();
    view->setParam(40, 50, 127, 0, 10);
    const auto c = view->corners();
    // The lift is 10 dB times 1.41 px per dB, i.e. 14.1, which int() truncates to 14 px.
    const int lift = int(10 * float(141.0 / 100));   // plot height 141
    QCOMPARE(c.lift, lift);
    // The a-to-t midpoint moved up by the lift, showing the whole curve rises with the gain.
    QVERIFY(lineAt(view->shown(), between(c.a, c.t, 0.5) - QPointF(0, lift), kLineOn));
    // Between the plain and the lifted curve the area is tinted green.
    const QPoint inside = (between(c.a, c.t, 0.4) - QPointF(0, lift / 2.0)).toPoint();
    const QColor tint = view->shown().toImage().pixelColor(inside);
    QVERIFY2(tint.green() > 60 && tint.red() < 30, qPrintable(tint.name()));
    // The same pixel in the gainless picture is not green, so the tint comes from the gain alone.
    QVERIFY(plain.pixelColor(inside).green() < 30);
}

void DynamicsTest::wideKneeInAMiniatureStaysFinite()
{
    auto view = shownView<CompProbe>(kMiniature, true);
    QVERIFY(view);
    // Threshold 60, knee 50 and 6 dB gain at the miniature size; the view must still produce a
    // picture.
    view->setParam(60, 50, 127, 50, 6);
    QVERIFY(!view->shown().isNull());
    // The curve still runs from the bottom-left corner toward the knee.
    const auto c = view->corners();
    // 30% of the way from a to t, raised by the lift the view reports.
    QVERIFY(lineAt(view->shown(), between(c.a, c.t, 0.3) - QPointF(0, c.lift), kLineOn));
}

void DynamicsTest::switchedOffCurveIsGrey()
{
    auto comp = shownView<CompProbe>(kMiniature, true);
    auto gate = shownView<GateProbe>(kMiniature, true);
    QVERIFY(comp && gate);
    // Third argument 0 switches each stage off. The knee pixel must match grey and must not match
    // green.
    comp->setParam(40, 50, 0, 0, 0);
    gate->setParam(20, 100, 0);
    QVERIFY(lineAt(comp->shown(), comp->corners().t, kLineOff));
    QVERIFY(!lineAt(comp->shown(), comp->corners().t, kLineOn));
    QVERIFY(lineAt(gate->shown(), gate->thresholdPoint(), kLineOff));
}

// Gate thresholds are raw steps of 3 dB from -135: raw 32 gives -135 + 96 = -39 dB.
void DynamicsTest::gatePoints_data()
{
    QTest::addColumn<int>("threshold");
    QTest::addColumn<QPoint>("atThreshold");
    QTest::addColumn<QPoint>("foot");
    QTest::newRow("raw 32, -39 dB") << 32 << QPoint(84, 15) << QPoint(84, 48);
    // At the bottom of the range both points collapse onto the bottom-left corner, leaving only
    // the diagonal.
    QTest::newRow("raw 0, -135 dB: the diagonal") << 0 << QPoint(2, 48) << QPoint(2, 48);
    // At the top the threshold point is the top-right corner and the drop falls the full plot
    // height to y 48.
    QTest::newRow("raw 45, 0 dB: closed") << 45 << QPoint(118, 2) << QPoint(118, 48);
}

void DynamicsTest::gatePoints()
{
    QFETCH(int, threshold);
    QFETCH(QPoint, atThreshold);
    QFETCH(QPoint, foot);
    auto view = shownView<GateProbe>(kMiniature, true);
    QVERIFY(view);
    view->setParam(threshold, 100, 127);
    QCOMPARE(view->thresholdPoint(), atThreshold);
    QCOMPARE(view->dropPoint(), foot);
    // The open part runs from the top-right corner (118, 2) down to the threshold point, then
    // straight down to the foot.
    QVERIFY(lineAt(view->shown(), between(QPointF(118, 2), atThreshold, 0.5), kLineOn));
    QVERIFY(lineAt(view->shown(), between(atThreshold, foot, 0.5), kLineOn));
}

// Parameters set before any show draw nothing: both pictures stay null until the first showAt
// resizes the views.
void DynamicsTest::valuesBeforeTheFirstResizeAreDrawnByIt()
{
    CompProbe comp;
    GateProbe gate;
    comp.setBriefCurve(true);
    gate.setBriefCurve(true);
    comp.setParam(40, 50, 127, 0, 0);
    gate.setParam(32, 100, 127);
    QVERIFY(comp.shown().isNull());
    QVERIFY(gate.shown().isNull());
    QVERIFY(touch::showAt(&comp, kMiniature));
    QVERIFY(touch::showAt(&gate, kMiniature));
    // (83, 15) is the compressor knee from compressorCornersOfAMiniature; (84, 30) lies on the
    // gate's drop between (84, 15) and its foot (84, 48).
    QVERIFY(lineAt(comp.shown(), QPointF(83, 15), kLineOn));
    QVERIFY(lineAt(gate.shown(), QPointF(84, 30), kLineOn));
}

void DynamicsTest::fullSizeScaleLeavesRoomForLabels()
{
    auto view = shownView<GateProbe>(QSize(400, 300), false);
    QVERIFY(view);
    view->setParam(32, 100, 127);
    // Plot from (37, 34) to (380, 275): -39 dB sits 96 dB from the left.
    QCOMPARE(view->thresholdPoint(), QPoint(37 + 343 * 96 / 135, 34 + 39 * 241 / 135));
    // The drop reaches the bottom of the plot.
    QCOMPARE(view->dropPoint().y(), 275);
}

void DynamicsTest::tapsWithinTenPixels_data()
{
    // Offset from press to release. The rows pin the boundary: +10 on x or y counts as a tap, -10
    // on x does not, and -9 on both does.
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<bool>("clicked");
    QTest::newRow("same spot") << QPoint(0, 0) << true;
    QTest::newRow("10 right") << QPoint(10, 0) << true;
    QTest::newRow("11 right") << QPoint(11, 0) << false;
    QTest::newRow("9 left, 9 up") << QPoint(-9, -9) << true;
    QTest::newRow("10 left") << QPoint(-10, 0) << false;
    QTest::newRow("10 down") << QPoint(0, 10) << true;
}

void DynamicsTest::tapsWithinTenPixels()
{
    QFETCH(QPoint, offset);
    QFETCH(bool, clicked);
    PressCountingPage page;
    // Plain views, not probes, placed side by side as children of the counting page.
    auto* comp = new COMP_VIEW(&page);
    auto* gate = new GATE_VIEW(&page);
    comp->setGeometry(0, 0, 300, 200);
    gate->setGeometry(300, 0, 300, 200);
    QVERIFY(touch::showAt(&page, QSize(600, 200)));
    for (QWidget* view : {static_cast<QWidget*>(comp), static_cast<QWidget*>(gate)}) {
        QSignalSpy taps(view, SIGNAL(clicked()));
        // Each view is pressed at its own centre, in its own coordinates.
        const QPoint at(150, 100);
        touch::press(view, at);
        touch::release(view, at + offset);
        QCOMPARE(taps.count(), clicked ? 1 : 0);
    }
    // The views keep their presses from the panel beneath.
    QCOMPARE(page.presses, 0);
}

// Supplies main(); the slot defined after it is still registered through the class declaration.
QTEST_MAIN(DynamicsTest)
// Views of one size, range and look share one axes picture; a curve drawn in
// one of them leaves the others' axes as they were.
void DynamicsTest::viewsOfOneSizeAndRangeShareTheirAxes()
{
    auto first = shownView<CompProbe>(kMiniature, true);
    auto second = shownView<CompProbe>(kMiniature, true);
    QVERIFY(first && second);
    // Equal cache keys mean both views hold the same pixmap data for their axes.
    QCOMPARE(second->axes().cacheKey(), first->axes().cacheKey());
    const QImage axes = first->axes().toImage();
    // A gain curve in the second view changes what it shows but neither view's axes.
    second->setParam(40, 50, 127, 0, 10);
    QVERIFY(second->shown().toImage() != axes);
    QCOMPARE(first->axes().toImage(), axes);
    QCOMPARE(second->axes().toImage(), axes);

    // The gate's range, the full-size scale or another size: a picture of its own.
    auto gate = shownView<GateProbe>(kMiniature, true);
    // Each of these differs from `first` in one way (gate range, full-size scale or 10 px more
    // height), so each must get an axes picture with its own cache key.
    auto full = shownView<CompProbe>(kMiniature, false);
    auto larger = shownView<CompProbe>(kMiniature + QSize(0, 10), true);
    QVERIFY(gate && full && larger);
    for (const QPixmap* other : {&gate->axes(), &full->axes(), &larger->axes()})
        QVERIFY(other->cacheKey() != first->axes().cacheKey());
}

#include "test_dynamics.moc"
