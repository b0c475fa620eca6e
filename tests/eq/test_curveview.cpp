// The EQ curve view as the panels and strips drive it: geometry, the setters
// and what each draws or leaves alone, the EQ switch pictures and the
// miniature. Texts are checked as strings and by their colour on screen, never
// by glyph shapes: the label font is not installed here.

#include "touch.h"

#include "curve_probe.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The size all full-size views are shown at. At this size the plot has 8 pixels per dB and 0 dB at
// y 128.
const QSize kFullSize(1020, 340);
// The colour of the overall curve with the EQ on; kLineOff is its colour when bypassed.
const QColor kLineOn(0, 255, 0);
const QColor kLineOff(125, 125, 125);
// The colour of the parameter line drawn for the selected dot.
const QColor kParameterColour(197, 115, 33);
// A +6 dB peak of Q 1 an octave above its centre; the band's dot hides the
// curve at the centre itself.
constexpr double kPeakOctaveAbove = 1.884;

// The brief flag is set before showing, so the first resize already lays out a miniature.
std::unique_ptr<ProbeView> shownView(QSize size = kFullSize, bool brief = false)
{
    auto view = std::make_unique<ProbeView>();
    view->setBriefCurve(brief);
    if (!touch::showAt(view.get(), size))
        return nullptr;
    return view;
}

// The block is loaded only once the view is shown, so it is drawn at once; a view that fails to
// show comes back null.
std::unique_ptr<ProbeView> loadedView(StrPEQ peq, int count, QSize size = kFullSize, bool brief = false)
{
    auto view = shownView(size, brief);
    if (view)
        view->setParam(peq, count);
    return view;
}

// Compares red, green and blue, each within the tolerance; alpha is not looked at.
bool near(const QColor& a, const QColor& b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

// Pixels of about the colour within the rectangle.
int countColour(const QImage& image, const QRect& area, const QColor& colour, int tolerance = 8)
{
    // The area is clipped to the image first, so a box reaching past the edge counts only pixels
    // that exist.
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (near(image.pixelColor(x, y), colour, tolerance))
                ++count;
    return count;
}

// The overall curve's pixel in the column of frequency f.
bool curveDrawnAt(ProbeView& view, double f, double db, const QColor& colour)
{
    // Looks in a 3 by 5 box around the point, with a wide tolerance for antialiased edges. At full
    // size, +6 dB maps to y 128 - 6 × 8 = 80.
    const EqPlot& p = view.geometry();
    const int x = int(p.x(f));
    const int y = int(std::lround(p.y(db)));
    return countColour(view.shownImage(), QRect(x - 1, y - 2, 3, 5), colour, 40) > 0;
}

// Both images go to ARGB32 so that different formats compare, and the result is the largest red,
// green or blue gap over all pixels; alpha is left out.
int maxChannelDifference(const QImage& a, const QImage& b)
{
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    int worst = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            worst = qMax(worst, qMax(qAbs(qRed(p) - qRed(q)), qMax(qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q)))));
        }
    }
    return worst;
}

} // namespace

class CurveViewTest : public QObject {
    Q_OBJECT
private slots:
    void geometryOfAFullSizeCurve();
    void geometryOfAMiniature();
    void bandColours();
    void withoutABlockOnlyTheAxesAreDrawn();
    void beforeTheFirstResizeNothingIsDrawn();
    void settingABandSelectsItUnlessNothingChanged();
    void cutFrequenciesSelectTheirDot();
    void bandListCopiesOnlyChangedBands();
    void cutTypeRedrawsOnlyOnChange();
    void onlyTheOuterBandsTakeAShelf();
    void switchingTheEqOffGreysTheCurveAndSaysBypass();
    void switchingBackAndForthShowsTheCachedPictures();
    void switchingToTheStateInForceRedraws();
    void miniatureDrawsGridAndCurveOnly();
    void cutDotsExistWhateverTheCutType();
    void parameterTextOfTheSelection();
    void bandsWithoutQOrFrequencyStayOnTheZeroLine();
    void oneBandReshapedDrawsAsAFreshCurve_data();
    void oneBandReshapedDrawsAsAFreshCurve();
    void curveSwitchedOffShowsTheAxes();
    void reloadedBlockDrawsAsAFreshCurve_data();
    void reloadedBlockDrawsAsAFreshCurve();
    void viewsOfOneSizeAndLookShareTheirAxes();
    void aViewHiddenAndShownDrawsAsOneThatStayed();
};

// The span is 39 dB, from +15 dB at y 8 down to -24 dB at y 320: 39 × 8 = 312 pixels.
void CurveViewTest::geometryOfAFullSizeCurve()
{
    auto view = loadedView(eqblocks::fiveBands(), 5);
    QVERIFY(view);
    const EqPlot& p = view->geometry();
    QCOMPARE(p.pixelsPerDb, 8.0);
    QCOMPARE(p.zeroDbY, 128.0);
    QCOMPARE(p.x20Hz, 41);
    QCOMPARE(p.x20kHz, 996);
    // y 224 is 128 + 12 × 8, the -12 dB line where both cut dots sit.
    QCOMPARE(view->dot(CTouchViewPEQ::kHighPassKey).y(), 224.0);
    QCOMPARE(view->dot(CTouchViewPEQ::kLowPassKey).y(), 224.0);
    QVERIFY(std::abs(view->qButton().center().x() - 533.23) < 0.005);
    // The Q button is 100 by 40 and centred at y 256, which is -16 dB.
    QCOMPARE(view->qButton().center().y(), 256.0);
    QCOMPARE(view->qButton().size(), QSizeF(100, 40));
    // 18 Hz at the left edge, 22 kHz at the right.
    QVERIFY(std::abs(p.x(18) - 27) < 1e-9);
    // The x axis is logarithmic from 18 Hz at x 27 to 22 kHz at x 1010, so 20 Hz falls at 41 and
    // 20 kHz at 996.
    QVERIFY(std::abs(p.x(22000) - (27 + 983)) < 1e-9);
    QCOMPARE(p.y(15), 8.0);
    QCOMPARE(p.y(-24), 320.0);
}

void CurveViewTest::geometryOfAMiniature()
{
    auto view = loadedView(eqblocks::fiveBands(), 5, QSize(120, 50), true);
    QVERIFY(view);
    const EqPlot& p = view->geometry();
    // A 2-pixel margin on each side: 120 - 4 = 116 wide and 50 - 4 = 46 high.
    QCOMPARE(p.x0, 2);
    QCOMPARE(p.y0, 2);
    QCOMPARE(p.width, 116);
    QCOMPARE(p.height, 46);
    // The same 39 dB span in 46 pixels, worked out in float, so the expected value is computed the
    // same way.
    QCOMPARE(p.pixelsPerDb, double(46.0f / 39.0f));
}

// PICColor takes a key and an alpha, and passes the alpha through unchanged.
void CurveViewTest::bandColours()
{
    QCOMPARE(CTouchViewPEQ::PICColor(0, 100), QColor(170, 0, 0, 100));
    QCOMPARE(CTouchViewPEQ::PICColor(13, 200), QColor(94, 62, 94, 200));
    QCOMPARE(CTouchViewPEQ::PICColor(30, 7), QColor(80, 150, 125, 7));
    // Key 100, the high-pass key, is white.
    QCOMPARE(CTouchViewPEQ::PICColor(100, 200), QColor(255, 255, 255, 200));
}

// With no block the view shows the axes picture itself, which shows as the same cache key, and
// there are no dots and no curve-green pixels.
void CurveViewTest::withoutABlockOnlyTheAxesAreDrawn()
{
    auto view = shownView();
    QVERIFY(view);
    QVERIFY(!view->axes().isNull());
    QCOMPARE(view->shownKey(), view->axes().cacheKey());
    QVERIFY(view->dotKeys().isEmpty());
    QCOMPARE(countColour(view->shownImage(), view->rect(), kLineOn, 40), 0);
}

void CurveViewTest::beforeTheFirstResizeNothingIsDrawn()
{
    ProbeView view;
    StrPEQ peq = eqblocks::fiveBands();
    view.setParam(peq, 5);
    view.setGQF(2, 1000, 10, 180);
    // The bypass is stored before any resize, and the curve below is then drawn grey.
    view.setBypass(0);
    view.setHLCutType(0, 4);
    view.setCurrentSelect(1);
    // Every setter so far stored values but drew nothing, and no dots exist yet.
    QVERIFY(view.shown().isNull());
    QVERIFY(view.dotKeys().isEmpty());
    // The values wait for the first resize.
    QVERIFY(touch::showAt(&view, kFullSize));
    QVERIFY(curveDrawnAt(view, 2000, kPeakOctaveAbove, kLineOff));
}

// setGQF with the values the band already holds neither redraws nor selects.
void CurveViewTest::settingABandSelectsItUnlessNothingChanged()
{
    auto view = loadedView(eqblocks::fiveBands(), 5);
    QVERIFY(view);
    const qint64 before = view->shownKey();
    view->setGQF(2, 1000, 10, 120);
    QCOMPARE(view->shownKey(), before);
    QCOMPARE(view->selection(), -1);

    // Gain 180 is +6 dB, so the dot moves up 48 pixels to y 80.
    view->setGQF(2, 1000, 10, 180);
    QCOMPARE(view->selection(), 2);
    QCOMPARE(view->ownBlock().gain[2], 180);
    QCOMPARE(view->shownBand(2).gain, 6.0);
    QCOMPARE(view->dot(2).y(), 128.0 - 6 * 8);
    QVERIFY(curveDrawnAt(*view, 2000, kPeakOctaveAbove, kLineOn));

    // A key that is neither band nor cut stores nothing but redraws.
    const qint64 selected = view->shownKey();
    // Key 50 is neither a band nor one of the cut keys 100 and 200; the view still redraws and the
    // selection stays on 2.
    view->setGQF(50, 1, 1, 1);
    QVERIFY(view->shownKey() != selected);
    QCOMPARE(view->selection(), 2);
}

// The fixture's high-pass is already 20 Hz, so setting 20 is no change. The Q and gain of 99 are
// ignored for a cut.
void CurveViewTest::cutFrequenciesSelectTheirDot()
{
    auto view = loadedView(eqblocks::fiveBands(), 5);
    QVERIFY(view);
    const qint64 before = view->shownKey();
    view->setGQF(CTouchViewPEQ::kHighPassKey, 20, 99, 99);
    QCOMPARE(view->shownKey(), before);

    view->setGQF(CTouchViewPEQ::kHighPassKey, 200, 99, 99);
    QCOMPARE(view->selection(), CTouchViewPEQ::kHighPassKey);
    QCOMPARE(view->ownBlock().hpfFreq, 200);
    // The dot's x is the mapping stored as float, hence the cast.
    QCOMPARE(view->dot(CTouchViewPEQ::kHighPassKey).x(), double(float(view->geometry().x(200))));
    view->setGQF(CTouchViewPEQ::kLowPassKey, 8000, 0, 0);
    QCOMPARE(view->selection(), CTouchViewPEQ::kLowPassKey);
    QCOMPARE(view->ownBlock().lpfFreq, 8000);
}

// The view holds 15 bands but the block only has five set up. The list form copies only the listed
// bands whose values differ, and selects the last of them.
void CurveViewTest::bandListCopiesOnlyChangedBands()
{
    auto view = loadedView(eqblocks::fiveBands(), 15);
    QVERIFY(view);
    StrPEQ incoming = eqblocks::fiveBands();
    const qint64 before = view->shownKey();
    QList<int> none;
    view->setGQF(incoming, none);
    QList<int> unchanged{0, 1, 2};
    view->setGQF(incoming, unchanged);
    // Indices outside the 15 bands are skipped; gain[0] changed but is not listed, so nothing is
    // copied or redrawn.
    QList<int> outside{-1, 31, 100, 200};
    incoming.gain[0] = 200;
    view->setGQF(incoming, outside);
    QCOMPARE(view->shownKey(), before);
    QCOMPARE(view->selection(), -1);

    incoming.gain[3] = 60;
    incoming.q[5] = 30;
    QList<int> some{3, 4, 5};
    view->setGQF(incoming, some);
    QVERIFY(view->shownKey() != before);
    // The selection is 5, the last listed band, although band 4 is unchanged.
    QCOMPARE(view->selection(), 5);
    QCOMPARE(view->ownBlock().gain[3], 60);
    QCOMPARE(view->ownBlock().q[5], 30);
    QCOMPARE(view->ownBlock().gain[0], 120);   // not listed
}

// Type 1 at 1000 Hz draws -3 dB at the cutoff and type 6 draws -6 dB there, so the curve shows
// which type is stored.
void CurveViewTest::cutTypeRedrawsOnlyOnChange()
{
    StrPEQ peq = eqblocks::fiveBands();
    peq.hpfFreq = 1000;
    peq.hpfType = 1;
    auto view = loadedView(peq, 5);
    QVERIFY(view);
    QVERIFY(curveDrawnAt(*view, 1000, -3.0, kLineOn));
    const qint64 before = view->shownKey();
    view->setHLCutType(0, 1);
    QCOMPARE(view->shownKey(), before);

    // Index 5 is not the high-pass index 0: the view redraws but stores no type.
    view->setHLCutType(5, 3);
    QVERIFY(view->shownKey() != before);
    QCOMPARE(view->ownBlock().hpfType, 1);

    view->setHLCutType(0, 6);
    QCOMPARE(view->ownBlock().hpfType, 6);
    QVERIFY(curveDrawnAt(*view, 1000, -6.0, kLineOn));
}

// gain[2] is boosted so that a shelf on the middle band would show if it were taken.
void CurveViewTest::onlyTheOuterBandsTakeAShelf()
{
    StrPEQ peq = eqblocks::fiveBands();
    peq.gain[0] = 180;
    peq.gain[2] = 180;
    auto view = loadedView(peq, 5);
    QVERIFY(view);
    const qint64 before = view->shownKey();
    // Band 2 is not an outer band, so this shelf request is ignored; band 0 is already at shape 0,
    // peaking.
    view->setShelfHL(2, 1);
    view->setShelfHL(0, 0);   // already peaking
    QCOMPARE(view->shownKey(), before);
    QCOMPARE(view->ownBlock().shape[2], 0);

    // Band 0 as a shelf, with gain 180 and, going by the check below, a 100 Hz corner.
    view->setShelfHL(0, 1);
    QCOMPARE(view->ownBlock().shape[0], 1);
    QCOMPARE(view->shownBand(0).shape, 1);
    // A +6 dB low shelf at 100 Hz lifts the bottom of the range by 6 dB.
    QVERIFY(curveDrawnAt(*view, 20, 6.0, kLineOn));
}

// Switching off stores sw 0, draws the curve in the line-off colour, writes the bypass text and
// patterns the fill.
void CurveViewTest::switchingTheEqOffGreysTheCurveAndSaysBypass()
{
    StrPEQ peq = eqblocks::fiveBands();
    peq.gain[2] = 180;
    auto view = loadedView(peq, 5);
    QVERIFY(view);
    const EqPlot& p = view->geometry();
    // "EQ BYPASS" in translucent white, centred in the plot, below the 0 dB
    // line where this block has no fills.
    const QRect bypassText(p.x0 + p.width / 2 - 200, int(p.zeroDbY) + 4, 400, 70);
    // The grey of the translucent white text over this background; the check below needs more than
    // 500 extra grey pixels inside the text box.
    const QColor bypassGrey(100, 100, 100);
    QVERIFY(curveDrawnAt(*view, 2000, kPeakOctaveAbove, kLineOn));
    // A 20 by 24 box from 900 Hz at +4 dB down to +1 dB, inside the band-2 peak's fill.
    const QRect underPeak(int(p.x(900)), int(p.y(4)), 20, 24);
    QCOMPARE(countColour(view->shownImage(), underPeak, kLineOff, 4), 0);
    const int greyBefore = countColour(view->shownImage(), bypassText, bypassGrey, 10);

    view->setBypass(0);
    QCOMPARE(view->ownBlock().sw, 0);
    QVERIFY(curveDrawnAt(*view, 2000, kPeakOctaveAbove, kLineOff));
    QVERIFY(!curveDrawnAt(*view, 2000, kPeakOctaveAbove, kLineOn));
    QVERIFY(countColour(view->shownImage(), bypassText, bypassGrey, 10) > greyBefore + 500);
    // Under the peak the fill is patterned in the line-off colour.
    QVERIFY(countColour(view->shownImage(), underPeak, kLineOff, 4) > 20);
}

void CurveViewTest::switchingBackAndForthShowsTheCachedPictures()
{
    auto view = loadedView(eqblocks::fiveBands(), 5);
    QVERIFY(view);
    view->setBypass(0);
    const qint64 off = view->shownKey();
    view->setBypass(127);
    const qint64 on = view->shownKey();
    QVERIFY(on != off);
    view->setBypass(0);
    QCOMPARE(view->shownKey(), off);
    view->setBypass(127);
    QCOMPARE(view->shownKey(), on);
    // Texts asked for next are drawn over the curve in force.
    view->setSpectrumEnabled(true);
    // The spectrum text redraw keeps the current curve, the green one, underneath.
    QVERIFY(curveDrawnAt(*view, 2000, 0, kLineOn));
    view->setSpectrumEnabled(false);

    // A change in between draws the new state afresh.
    view->setGQF(1, 330, 10, 150);
    // Band 1 raised to 150, +3 dB; the off picture cached before no longer matches and must be
    // drawn again.
    const qint64 changed = view->shownKey();
    view->setBypass(0);
    QVERIFY(view->shownKey() != off);
    QVERIFY(curveDrawnAt(*view, 660, 0.927, kLineOff));   // +3 dB at 330 Hz, an octave above
    view->setBypass(127);
    // Switching back on shows the picture drawn at the change, not a new one.
    QCOMPARE(view->shownKey(), changed);
}

void CurveViewTest::switchingToTheStateInForceRedraws()
{
    auto view = loadedView(eqblocks::fiveBands(), 5);
    QVERIFY(view);
    const qint64 before = view->shownKey();
    // The fixture is already on, yet setting it on again draws afresh.
    view->setBypass(127);
    QVERIFY(view->shownKey() != before);
    QVERIFY(curveDrawnAt(*view, 2000, 0, kLineOn));
    // ... and the cache still tells the two states apart.
    view->setBypass(0);
    // After that forced redraw, the off and on pictures still differ.
    QVERIFY(curveDrawnAt(*view, 2000, 0, kLineOff));
    view->setBypass(127);
    QVERIFY(curveDrawnAt(*view, 2000, 0, kLineOn));
}

void CurveViewTest::miniatureDrawsGridAndCurveOnly()
{
    StrPEQ peq = eqblocks::fiveBands();
    peq.gain[2] = 180;
    auto view = loadedView(peq, 5, QSize(120, 50), true);
    QVERIFY(view);
    // Even with a selection the miniature has no dots and no Q button.
    view->setCurrentSelect(2);
    QVERIFY(view->dotKeys().isEmpty());
    QVERIFY(view->qButton().isNull());
    QVERIFY(curveDrawnAt(*view, 1000, 6, kLineOn));
    // Nothing but background, grid and curve: no band fill, no ring, no text.
    const QImage image = view->shownImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Grey means the three channels lie within 8 of each other; green means red and blue
            // match and green is at least red.
            const bool grey = qAbs(c.red() - c.green()) < 8 && qAbs(c.green() - c.blue()) < 8;
            const bool green = qAbs(c.red() - c.blue()) < 8 && c.green() >= c.red();
            QVERIFY2(grey || green, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
        }
    }
}

void CurveViewTest::cutDotsExistWhateverTheCutType()
{
    auto view = loadedView(eqblocks::fiveBands(), 5);
    QVERIFY(view);
    // Bands 0 to 4, then the high-pass key 100 and the low-pass key 200, whatever the cut types.
    QCOMPARE(view->dotKeys(), (QList<int>{0, 1, 2, 3, 4, 100, 200}));
    // The fixture's high-pass at 20 Hz puts its dot at the x of 20 Hz.
    QCOMPARE(view->dot(100).x(), double(float(view->geometry().x(20))));
}

void CurveViewTest::parameterTextOfTheSelection()
{
    StrPEQ peq = eqblocks::fiveBands();
    // Gain 117 is -0.3 dB and raw Q 7 is 0.7.
    peq.gain[1] = 117;
    peq.q[1] = 7;
    peq.hpfFreq = 85;
    auto view = loadedView(peq, 5);
    QVERIFY(view);
    const EqPlot& p = view->geometry();
    // A strip 500 pixels wide starting at 22 Hz, between -18 and -22 dB, where the parameter text
    // goes.
    const QRect textBand(int(p.x(22)), int(p.y(-18)), 500, int(p.y(-22) - p.y(-18)));
    QCOMPARE(view->parameterLine(), QString());
    QCOMPARE(countColour(view->shownImage(), textBand, kParameterColour, 30), 0);

    view->setCurrentSelect(1);
    QCOMPARE(view->parameterLine(), QStringLiteral("F:330  G:-0.3  Q:0.7"));
    QVERIFY(countColour(view->shownImage(), textBand, kParameterColour, 30) > 0);
    view->setCurrentSelect(CTouchViewPEQ::kHighPassKey);
    // For a cut the line holds only the frequency.
    QCOMPARE(view->parameterLine(), QStringLiteral("F:85"));
    view->setCurrentSelect(CTouchViewPEQ::kLowPassKey);
    QCOMPARE(view->parameterLine(), QStringLiteral("F:20000"));
}

void CurveViewTest::bandsWithoutQOrFrequencyStayOnTheZeroLine()
{
    StrPEQ peq = eqblocks::fiveBands();
    // Band 0 has Q 0, band 1 frequency 0, band 2 a negative frequency, the cuts 0 and -1 Hz with
    // unusual types; none of them may move the curve off 0 dB at 1000 Hz.
    peq.gain[0] = 200;
    peq.q[0] = 0;
    peq.gain[1] = 200;
    peq.freq[1] = 0;
    peq.gain[2] = 40;
    peq.freq[2] = -300;
    peq.hpfFreq = 0;
    peq.hpfType = 7;
    peq.lpfFreq = -1;
    peq.lpfType = 9;
    auto view = loadedView(peq, 5);
    QVERIFY(view);
    QVERIFY(curveDrawnAt(*view, 1000, 0, kLineOn));
    // x 27 is the left edge of the plot, the 18 Hz position.
    QCOMPARE(view->dot(1).x(), 27.0);
    QCOMPARE(view->dot(2).x(), 27.0);
    QCOMPARE(view->dot(CTouchViewPEQ::kHighPassKey).x(), 27.0);
    for (int key : view->dotKeys()) {
        QVERIFY(std::isfinite(view->dot(key).x()));
        QVERIFY(std::isfinite(view->dot(key).y()));
    }
    view->setCurrentSelect(1);
    // Band 1 at gain 200 is shown as +8.0 dB with raw Q 10 as 1.0, while its frequency shows as 0.
    QCOMPARE(view->parameterLine(), QStringLiteral("F:0  G:8.0  Q:1.0"));
}

void CurveViewTest::oneBandReshapedDrawsAsAFreshCurve_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("band");
    // First, middle and last band, so each end of the band list is covered.
    QTest::newRow("5 bands, first") << 5 << 0;
    QTest::newRow("15 bands, middle") << 15 << 7;
    QTest::newRow("31 bands, last") << 31 << 30;
}

// Reshaping one band repeatedly reuses the other bands' fills; the result
// must look as if everything had been drawn from scratch, up to the rounding
// of compositing many translucent layers in 8 bits.
void CurveViewTest::oneBandReshapedDrawsAsAFreshCurve()
{
    QFETCH(int, count);
    QFETCH(int, band);
    StrPEQ peq = eqblocks::graphic(count);
    // graphic(count) gives a block of count bands; this view is edited band by band and compared
    // with one loaded with the final block.
    auto edited = loadedView(peq, count);
    QVERIFY(edited);
    for (int gain : {200, 60, 150}) {
        // Each edit raises the frequency by the gain value: +200, then +60, then +150, 410 Hz in
        // all, with Q 15.
        edited->setGQF(band, peq.freq[band] + gain, 15, gain);
        peq.gain[band] = static_cast<unsigned char>(gain);
        peq.q[band] = 15;
        peq.freq[band] += gain;
    }
    // The fresh view gets the final block and the same selection, so both show the same dot ring.
    auto fresh = loadedView(peq, count);
    QVERIFY(fresh);
    fresh->setCurrentSelect(band);
    const int difference = maxChannelDifference(edited->shownImage(), fresh->shownImage());
    // 8 is the allowed rounding from compositing many translucent layers in 8 bits.
    QVERIFY2(difference <= 8, qPrintable(QString::number(difference)));

    // After switching off and on again and editing another band.
    edited->setBypass(0);
    // The switch pictures are drawn between the edits, then another band is edited.
    edited->setBypass(127);
    // Three bands on, wrapping round: in the 31-band row, band 30 leads to band 2.
    const int other = (band + 3) % count;
    edited->setGQF(other, peq.freq[other], peq.q[other], 90);
    peq.gain[other] = 90;
    auto fresh2 = loadedView(peq, count);
    QVERIFY(fresh2);
    fresh2->setCurrentSelect(other);
    const int difference2 = maxChannelDifference(edited->shownImage(), fresh2->shownImage());
    QVERIFY2(difference2 <= 8, qPrintable(QString::number(difference2)));
}

void CurveViewTest::curveSwitchedOffShowsTheAxes()
{
    StrPEQ peq = eqblocks::fiveBands();
    peq.gain[2] = 180;
    auto view = loadedView(peq, 5);
    QVERIFY(view);
    // With the curve disabled, the screen must match the axes picture exactly.
    view->setCurveEnabled(false);
    const QImage screen = view->grab().toImage();
    QCOMPARE(maxChannelDifference(screen, view->axes().toImage()), 0);
    view->setCurveEnabled(true);
    // Re-enabled, the screen shows the current picture again, unchanged.
    QCOMPARE(maxChannelDifference(view->grab().toImage(), view->shownImage()), 0);
}

// QTEST_MAIN only defines main; the slots defined below it are declared in the class above and
// still run.
QTEST_MAIN(CurveViewTest)
void CurveViewTest::reloadedBlockDrawsAsAFreshCurve_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("firstBand");      // bands from here on get another gain
    QTest::addColumn<int>("highPass");
    QTest::addColumn<int>("eqSwitch");
    QTest::addColumn<int>("reloadedCount");
    // firstBand equal to count means no band gets the extra gain.
    QTest::newRow("the same block") << 31 << 31 << 40 << 127 << 31;
    QTest::newRow("one band changed") << 31 << 30 << 40 << 127 << 31;
    QTest::newRow("every band changed") << 31 << 0 << 40 << 127 << 31;
    QTest::newRow("the high-pass moved") << 31 << 31 << 120 << 127 << 31;
    // Only the stored switch changes, to off.
    QTest::newRow("switched off") << 31 << 31 << 40 << 0 << 31;
    // Reloading with 15 bands where 31 were shown.
    QTest::newRow("fewer bands") << 31 << 31 << 40 << 127 << 15;
    QTest::newRow("five bands, the same") << 5 << 5 << 40 << 127 << 5;
}

// Loading a block again keeps what did not change and draws the rest; the
// result, and a new selection on it, must look as a view that loaded the
// block first, also after the switch pictures were shown in between.
void CurveViewTest::reloadedBlockDrawsAsAFreshCurve()
{
    QFETCH(int, count);
    QFETCH(int, firstBand);
    QFETCH(int, highPass);
    QFETCH(int, eqSwitch);
    QFETCH(int, reloadedCount);
    StrPEQ peq = eqblocks::graphic(count);
    auto reloaded = loadedView(peq, count);
    QVERIFY(reloaded);
    // A selection and both switch pictures exist before the reload, so stale ones would show if
    // the reload kept them.
    reloaded->setCurrentSelect(2);
    reloaded->setBypass(0);
    reloaded->setBypass(127);

    // Each band from firstBand on gets +30 raw, which is +3 dB.
    for (int band = firstBand; band < count; ++band)
        peq.gain[band] = static_cast<unsigned char>(peq.gain[band] + 30);
    peq.hpfFreq = highPass;
    peq.sw = static_cast<unsigned char>(eqSwitch);
    reloaded->setParam(peq, reloadedCount);
    // Loading a block clears the selection.
    QCOMPARE(reloaded->selection(), -1);
    auto fresh = loadedView(peq, reloadedCount);
    QVERIFY(fresh);
    int difference = maxChannelDifference(reloaded->shownImage(), fresh->shownImage());
    QVERIFY2(difference <= 8, qPrintable(QString::number(difference)));

    // Selecting on both views after the reload must also look the same, parameter line included.
    reloaded->setCurrentSelect(1);
    fresh->setCurrentSelect(1);
    difference = maxChannelDifference(reloaded->shownImage(), fresh->shownImage());
    QVERIFY2(difference <= 8, qPrintable(QString::number(difference)));
    QCOMPARE(reloaded->parameterLine(), fresh->parameterLine());
}

// Views of one size and look share one axes picture; a curve drawn in one of
// them leaves the others' axes as they were.
void CurveViewTest::viewsOfOneSizeAndLookShareTheirAxes()
{
    auto first = shownView();
    auto second = loadedView(eqblocks::graphic(5), 5);
    QVERIFY(first && second);
    // Same size and look give the same axes picture, seen as one cache key.
    QCOMPARE(second->axes().cacheKey(), first->axes().cacheKey());
    const QImage axes = first->shownImage();
    // The second view shows its curve over the axes, so its picture differs from the bare axes.
    QVERIFY(second->shownImage() != axes);
    // The first view's picture is still the bare axes after the second view drew its curve.
    QCOMPARE(first->shownImage(), axes);
    QCOMPARE(second->axes().toImage(), axes);

    // Another size, the miniature's grid or another colour: a picture of its own.
    auto wider = shownView(kFullSize + QSize(10, 0));
    // A miniature grid of the same size is not the same look, so it gets its own axes.
    auto brief = shownView(kFullSize, true);
    auto red = std::make_unique<ProbeView>();
    // The table colour is set before showing, so the first axes picture is already drawn red.
    red->setTableColor(Qt::red);
    QVERIFY(wider && brief && touch::showAt(red.get(), kFullSize));
    for (ProbeView* other : {wider.get(), brief.get(), red.get()})
        QVERIFY(other->axes().cacheKey() != first->axes().cacheKey());
    QVERIFY(red->axes().toImage() != axes);
}

// Hidden, a view lets its working pictures go; shown again, each change
// draws as in a view that stayed on screen.
void CurveViewTest::aViewHiddenAndShownDrawsAsOneThatStayed()
{
    // Two views with the same 15-band block; one will be hidden and shown again, the other stays
    // on screen.
    auto stayed = loadedView(eqblocks::graphic(15), 15);
    auto hidden = loadedView(eqblocks::graphic(15), 15);
    QVERIFY(stayed && hidden);
    const QList<ProbeView*> views{stayed.get(), hidden.get()};
    for (ProbeView* view : views) {
        view->setBypass(0);
        view->setBypass(127);
        view->setCurrentSelect(3);
        // Asking for the shown picture builds the dotted picture, which the check below needs.
        view->shown();
        QVERIFY(!view->dotted().isNull());
    }
    hidden->hide();
    // Hiding drops the dotted working picture.
    QVERIFY(hidden->dotted().isNull());
    QVERIFY(touch::showAt(hidden.get(), kFullSize));

    // Each change reaches a different layer: the texts only, the dots, a cut with no band fill,
    // the switch, and a single band fill.
    const std::vector<std::function<void(ProbeView&)>> changes{
        [](ProbeView& view) { view.setSpectrumEnabled(true); },             // the texts only
        [](ProbeView& view) { view.setCurrentSelect(5); },                  // the dots
        [](ProbeView& view) { view.setGQF(CTouchViewPEQ::kHighPassKey, 80, 0, 0); },   // no fill changed
        [](ProbeView& view) { view.setBypass(0); },                         // the switch
        [](ProbeView& view) { view.setBypass(127); },
        [](ProbeView& view) { view.setGQF(2, 400, 21, 160); },              // one fill
    };
    for (size_t step = 0; step < changes.size(); ++step) {
        for (ProbeView* view : views)
            changes[step](*view);
        // Compared after every step; on failure the step number is printed.
        QVERIFY2(hidden->shownImage() == stayed->shownImage(), qPrintable(QString::number(step)));
    }
}

#include "test_curveview.moc"
