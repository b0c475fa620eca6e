// The analyser overlay of the EQ curve: bar layout, bar heights and peak-hold
// markers frame by frame, the highlighted maximum with its label, the curve
// painting opaque over a copy of what lies beneath it, and the real
// analyser's spectrum of a 1 kHz sine.

#include "touch.h"

#include "curve_probe.h"

#include "devices/audio/spectrumanalyser.h"

#include <QFrame>
#include <QLabel>
#include <QPaintEvent>
#include <QScreen>
#include <QtEndian>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

const QSize kFullSize(1020, 340);
constexpr int kBars = 90;
// Plot of a full-size curve: top at 8, 312 pixels high.
constexpr unsigned kPlotTop = 8;
constexpr unsigned kPlotBottom = 8 + 312;
const QColor kHighlight(198, 61, 43);

// Five bands and the analyser on, as the tests' views show them.
void withFiveBandsAndAnalyser(ProbeView& view)
{
    StrPEQ peq = eqblocks::fiveBands();
    view.setParam(peq, 5);
    view.setSpectrumParams(kBars, 16, 24000);
    view.setSpectrumEnabled(true);
    view.setSpectrumHighlight(true);
}

std::unique_ptr<ProbeView> overlayView(bool brief = false, QSize size = kFullSize)
{
    auto view = std::make_unique<ProbeView>();
    view->setBriefCurve(brief);
    if (!touch::showAt(view.get(), size))
        return nullptr;
    withFiveBandsAndAnalyser(*view);
    return view;
}

// One element per bar, in the middle of the bar, with the given values.
FrequencySpectrum barFrame(const ProbeView& view, const QMap<int, double>& values)
{
    const QVector<double>& edges = view.spectrograph()->edges;
    FrequencySpectrum spectrum(edges.count());
    for (int i = 0; i < edges.count(); ++i) {
        const double lower = i == 0 ? 18 : edges[i - 1];
        spectrum[i].frequency = std::sqrt(lower * edges[i]);
        spectrum[i].amplitude = values.value(i, 0.0);
    }
    return spectrum;
}

unsigned marker(const ProbeView& view, int bar)
{
    return view.spectrograph()->counters[bar];
}

// A window of the analyser's length, both channels carrying a full-scale
// sine.
QByteArray sineWindow(double frequency, int rate)
{
    constexpr int frames = SpectrumAnalyserThread::SampleCount;
    QByteArray window(frames * 8, '\0');
    for (int i = 0; i < frames; ++i) {
        const auto sample = qint32(std::lround(2147483647.0 * std::sin(2.0 * M_PI * frequency * i / rate)));
        qToLittleEndian<qint32>(sample, window.data() + 8 * i);
        qToLittleEndian<qint32>(sample, window.data() + 8 * i + 4);
    }
    return window;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<QRect>)

class SpectrumOverlayTest : public QObject {
    Q_OBJECT
private slots:
    void ninetyBarsFromEighteenHertzToTwentyTwoKilohertz();
    void beforeTheFirstFrameMarkersWaitAtTheTop();
    void markerHoldsFifteenFramesThenFalls();
    void allZeroFrameHighlightsNothing();
    void equalMaximaAreAllHighlighted();
    void labelsOfBarEdges();
    void highlightAloneDoesNotRepaint();
    void touchedAreasMakeTheirUnion_data();
    void touchedAreasMakeTheirUnion();
    void framesRepaintWhatTheyChangeAsAWholeRepaintShowsIt_data();
    void framesRepaintWhatTheyChangeAsAWholeRepaintShowsIt();
    void opaqueViewLooksLikeATransparentOneAndPaintsNothingUnderIt();
    void opaqueViewFollowsWhatChangesBeneathIt();
    void retakenCopyLeavesWhatLiesBeneathAlone();
    void framesWhileOffAreDropped();
    void overlayHidesTheParameterText();
    void briefModeHasNoBars();
    void analysedSineHighlightsItsBar();
};

void SpectrumOverlayTest::ninetyBarsFromEighteenHertzToTwentyTwoKilohertz()
{
    auto view = overlayView();
    QVERIFY(view);
    const Spectrograph& model = *view->spectrograph();
    QCOMPARE(model.rects.count(), kBars);
    QCOMPARE(model.edges.count(), kBars);
    QCOMPARE(model.rects.first().left(), 27.0);
    const double step = double(983.0f / kBars);
    QVERIFY(std::abs(model.rects[1].left() - (27 + step)) < 1e-3);
    QVERIFY(std::abs(model.rects.last().right() - (27 + 983)) < 1e-2);
    // Each bar spans the same share of the 18 Hz .. 22 kHz range.
    const double ratio = std::pow(22000.0 / 18, 1.0 / kBars);
    QVERIFY(std::abs(model.edges.first() - 18 * ratio) < 0.01);
    QVERIFY(std::abs(model.edges.last() - 22000) < 1);
    QCOMPARE(model.lowFreq, 16.0);
    QCOMPARE(model.highFreq, 24000.0);
}

void SpectrumOverlayTest::beforeTheFirstFrameMarkersWaitAtTheTop()
{
    auto view = overlayView();
    QVERIFY(view);
    for (int i = 0; i < kBars; ++i) {
        QCOMPARE(view->spectrograph()->bars[i].value, 0.0);
        QCOMPARE(marker(*view, i), 0u);
    }
    QVERIFY(view->maxBars().isEmpty());
}

void SpectrumOverlayTest::markerHoldsFifteenFramesThenFalls()
{
    auto view = overlayView();
    QVERIFY(view);
    const int bar = 40;
    const FrequencySpectrum half = barFrame(*view, {{bar, 0.5}});
    // The marker falls from the top edge onto the bar, then is held there.
    for (int frame = 0; frame < 100 && view->spectrograph()->holds[bar] != 15; ++frame)
        view->spectrumChanged(half);
    const QRectF rect = view->spectrograph()->rects[bar];
    QCOMPARE(rect.top(), 164.0);   // mid-height of the plot
    QCOMPARE(rect.bottom(), double(kPlotBottom));
    QCOMPARE(marker(*view, bar), 164u);
    QCOMPARE(view->maxBars(), QList<int>{bar});

    const FrequencySpectrum silence = barFrame(*view, {});
    for (int frame = 1; frame <= 15; ++frame) {
        view->spectrumChanged(silence);
        QCOMPARE(marker(*view, bar), 164u);
    }
    view->spectrumChanged(silence);
    QCOMPARE(marker(*view, bar), 167u);
    view->spectrumChanged(silence);
    QCOMPARE(marker(*view, bar), 170u);
    QCOMPARE(view->spectrograph()->rects[bar].height(), 0.0);
}

void SpectrumOverlayTest::allZeroFrameHighlightsNothing()
{
    auto view = overlayView();
    QVERIFY(view);
    const FrequencySpectrum silence = barFrame(*view, {});
    view->spectrumChanged(silence);
    QVERIFY(view->maxBars().isEmpty());
    QCOMPARE(marker(*view, 0), 3u);
    for (int frame = 0; frame < 200; ++frame)
        view->spectrumChanged(silence);
    for (int i = 0; i < kBars; ++i) {
        QCOMPARE(marker(*view, i), kPlotBottom - 2);
        QCOMPARE(view->spectrograph()->rects[i].top(), double(kPlotBottom));
    }
    const QImage screen = view->grab().toImage();
    QCOMPARE(screen.pixelColor(500, int(kPlotBottom) - 2), QColor(255, 162, 0));
}

void SpectrumOverlayTest::equalMaximaAreAllHighlighted()
{
    auto view = overlayView();
    QVERIFY(view);
    view->spectrumChanged(barFrame(*view, {{10, 0.25}, {30, 0.75}, {60, 0.75}, {70, 0.5}}));
    QCOMPARE(view->maxBars(), (QList<int>{30, 60}));
    const QImage screen = view->grab().toImage();
    for (int bar : {30, 60}) {
        const QPoint inside = view->spectrograph()->rects[bar].center().toPoint();
        QCOMPARE(screen.pixelColor(inside), kHighlight);
    }
    const QPoint other = view->spectrograph()->rects[70].center().toPoint();
    QVERIFY(screen.pixelColor(other) != kHighlight);
    // Both labels are printed in one place, in the band below the top line.
    int labelPixels = 0;
    for (int y = int(kPlotTop + 8); y < int(kPlotTop + 32); ++y)
        for (int x = 27; x < 1010; ++x)
            if (screen.pixelColor(x, y) == kHighlight)
                ++labelPixels;
    QVERIFY(labelPixels > 0);
}

void SpectrumOverlayTest::labelsOfBarEdges()
{
    QCOMPARE(ProbeView::barLabel(998.7f), QStringLiteral("998Hz"));
    QCOMPARE(ProbeView::barLabel(1000.4f), QStringLiteral("1.00KHz"));
    QCOMPARE(ProbeView::barLabel(1234.5f), QStringLiteral("1.23KHz"));
    QCOMPARE(ProbeView::barLabel(18.9f), QStringLiteral("18Hz"));
}

void SpectrumOverlayTest::highlightAloneDoesNotRepaint()
{
    auto view = overlayView();
    QVERIFY(view);
    QCoreApplication::processEvents();
    touch::PaintCounter counter;
    view->installEventFilter(&counter);
    view->setSpectrumHighlight(false);
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 0);
    view->spectrumChanged(barFrame(*view, {{5, 1.0}}));
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 1);
    const QImage screen = view->grab().toImage();
    const QPoint inside = view->spectrograph()->rects[5].center().toPoint();
    // The bar colour over the black background, not the highlight.
    const QColor bar = screen.pixelColor(inside);
    QVERIFY2(bar.blue() > 150 && bar.red() < 80, qPrintable(bar.name()));
}

// What the window shows (its backing store, where repaints of parts of the
// view land) against the window painted afresh.
QImage onScreen(QWidget* window)
{
    return QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage repaintedWhole(QWidget* window)
{
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Collects the area of each paint the view gets.
class PaintAreas : public QObject {
public:
    QList<QRegion> areas;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            areas.append(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

void SpectrumOverlayTest::touchedAreasMakeTheirUnion_data()
{
    QTest::addColumn<std::vector<QRect>>("areas");
    QTest::newRow("one") << std::vector<QRect>{{10, 10, 5, 5}};
    QTest::newRow("one column, apart") << std::vector<QRect>{{10, 10, 5, 5}, {10, 40, 5, 2}, {10, 0, 5, 3}};
    QTest::newRow("side by side, same rows") << std::vector<QRect>{{0, 5, 4, 9}, {4, 5, 4, 9}, {9, 5, 3, 9}};
    QTest::newRow("overlapping columns, steps")
        << std::vector<QRect>{{0, 20, 13, 30}, {11, 10, 13, 50}, {22, 30, 13, 5}, {33, 0, 13, 60}};
    QTest::newRow("nested and equal") << std::vector<QRect>{{0, 0, 50, 50}, {10, 10, 5, 5}, {0, 0, 50, 50}};
    QTest::newRow("stacked, touching") << std::vector<QRect>{{5, 0, 6, 3}, {5, 3, 6, 4}, {5, 7, 9, 2}};
    QTest::newRow("negative coordinates") << std::vector<QRect>{{-8, -3, 6, 4}, {-4, -1, 9, 9}};
    // Bars' strips and markers as frames of a sweeping tone touch them.
    std::mt19937 random(59);
    for (int set = 0; set < 40; ++set) {
        std::vector<QRect> areas;
        const int count = 1 + int(random() % 60);
        for (int i = 0; i < count; ++i) {
            const int bar = int(random() % 90);
            const int top = int(random() % 312);
            areas.emplace_back(26 + 11 * bar, top, 13, 1 + int(random() % 40));
        }
        QTest::newRow(qPrintable(QStringLiteral("strips %1").arg(set))) << areas;
    }
}

void SpectrumOverlayTest::touchedAreasMakeTheirUnion()
{
    QFETCH(std::vector<QRect>, areas);
    ProbeView view;
    QRegion united;
    for (const QRect& area : areas)
        united += area;
    const QRegion region = view.regionOfTouched(areas);
    QVERIFY(region.xored(united).isEmpty());
    QCOMPARE(region.boundingRect(), united.boundingRect());
    QVERIFY(region.rectCount() <= united.rectCount());
    // Taken apart again, its rectangles overlap nowhere.
    int pixels = 0;
    for (const QRect& rect : region)
        pixels += rect.width() * rect.height();
    int unitedPixels = 0;
    for (const QRect& rect : united)
        unitedPixels += rect.width() * rect.height();
    QCOMPARE(pixels, unitedPixels);
}

void SpectrumOverlayTest::framesRepaintWhatTheyChangeAsAWholeRepaintShowsIt_data()
{
    QTest::addColumn<bool>("transparent");
    QTest::newRow("opaque view") << false;
    // As in the EQ panels: the view's own background transparent over a
    // parent that paints its own.
    QTest::newRow("transparent view over its parent") << true;
}

void SpectrumOverlayTest::framesRepaintWhatTheyChangeAsAWholeRepaintShowsIt()
{
    QFETCH(bool, transparent);
    QWidget window;
    QPalette teal = window.palette();
    teal.setColor(QPalette::Window, QColor(0, 90, 90));
    window.setPalette(teal);
    window.setAutoFillBackground(true);
    auto* view = new ProbeView(&window);
    if (transparent)
        view->setBackgroundColor(Qt::transparent);
    view->setGeometry(QRect(QPoint(10, 10), kFullSize));
    QVERIFY(touch::showAt(&window, kFullSize + QSize(20, 20)));
    StrPEQ peq = eqblocks::fiveBands();
    view->setParam(peq, 5);
    view->setSpectrumParams(kBars, 16, 24000);
    view->setSpectrumEnabled(true);
    view->setSpectrumHighlight(true);

    const auto show = [&](const QMap<int, double>& values) {
        view->spectrumChanged(barFrame(*view, values));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    };
    // A bar rises and falls, the maximum (and its label) moves from bar to
    // bar, two bars share it, a bar reaches the top through the label band,
    // the highlight is switched off and on between frames, markers hold and
    // fall through silence.
    const QList<QMap<int, double>> frames{
        {{40, 0.5}},          {{40, 0.6}, {10, 0.2}}, {{10, 0.9}, {40, 0.3}}, {{10, 0.9}, {70, 0.9}},
        {{70, 1.0}, {89, 0.4}}, {{0, 0.95}},          {},                     {{20, 0.05}, {21, 0.07}},
    };
    for (int round = 0; round < 2; ++round) {
        for (const auto& frame : frames) {
            show(frame);
            QCOMPARE(onScreen(&window), repaintedWhole(&window));
        }
        view->setSpectrumHighlight(round == 1);
    }
    for (int frame = 0; frame < 40; ++frame) {
        show({{frame % 3 == 0 ? 55 : 56, 0.4 + 0.01 * frame}});
        QCOMPARE(onScreen(&window), repaintedWhole(&window));
    }

    // Once the markers rest, a frame that moves one bar repaints about that
    // bar's column alone (no highlight: its label spans the plot), and a
    // frame like the one before repaints nothing.
    view->setSpectrumHighlight(false);
    for (int frame = 0; frame < 200; ++frame)
        show({});
    PaintAreas painted;
    view->installEventFilter(&painted);
    show({{45, 0.5}});
    show({{45, 0.5}});
    QCOMPARE(painted.areas.count(), 1);
    const QRect area = painted.areas.first().boundingRect();
    QVERIFY2(area.width() < 3 * kFullSize.width() / kBars, qPrintable(QStringLiteral("%1 px wide").arg(area.width())));
    QVERIFY(area.intersects(view->spectrograph()->rects[45].toAlignedRect()));
    QCOMPARE(onScreen(&window), repaintedWhole(&window));
}

// Whether the view was opaque at each of its paints.
class OpacityAtPaints : public QObject {
public:
    QList<bool> opaque;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            opaque.append(static_cast<QWidget*>(watched)->testAttribute(Qt::WA_OpaquePaintEvent));
        return false;
    }
};

// A curve over a styled panel, with a label stacked below it and one above
// it, each reaching into the curve's area, and a hidden label below it in
// the middle of the area, in a window of its own.
struct PanelWithCurve {
    QWidget window;
    QFrame* panel;
    QLabel* below;
    QLabel* hiddenBelow;
    ProbeView* view;
    QLabel* above;
    OpacityAtPaints paints;

    explicit PanelWithCurve(bool opaque)
    {
        QPalette teal = window.palette();
        teal.setColor(QPalette::Window, QColor(0, 90, 90));
        window.setPalette(teal);
        window.setAutoFillBackground(true);
        panel = new QFrame(&window);
        panel->setObjectName(QStringLiteral("panel"));
        panel->setStyleSheet(QStringLiteral("QFrame#panel { background-color: rgb(39, 39, 39); border: 3px solid rgb(90, 60, 60); }"));
        panel->setGeometry(5, 5, kFullSize.width() + 30, kFullSize.height() + 30);
        below = new QLabel(QStringLiteral("below"), panel);
        below->setStyleSheet(QStringLiteral("background-color: rgb(200, 120, 0);"));
        below->setGeometry(200, 0, 100, 60);
        hiddenBelow = new QLabel(QStringLiteral("hidden"), panel);
        hiddenBelow->setStyleSheet(QStringLiteral("background-color: rgb(120, 0, 200);"));
        hiddenBelow->setGeometry(400, 150, 100, 60);
        hiddenBelow->hide();
        view = new ProbeView(panel);
        view->setBackgroundColor(Qt::transparent);
        view->setOpaqueOverBeneath(opaque);
        view->setGeometry(QRect(QPoint(10, 10), kFullSize));
        view->installEventFilter(&paints);
        above = new QLabel(QStringLiteral("above"), panel);
        above->setStyleSheet(QStringLiteral("background-color: rgb(0, 120, 200);"));
        above->setGeometry(600, 0, 100, 60);
    }
    bool show()
    {
        if (!touch::showAt(&window, kFullSize + QSize(40, 40)))
            return false;
        withFiveBandsAndAnalyser(*view);
        return true;
    }
    // One frame, and what is waiting to be painted painted (a widget shown
    // asks for its paint in an event of its own), without a turn of the
    // event loop, where the copy beneath is taken.
    void show(const QMap<int, double>& values)
    {
        view->spectrumChanged(barFrame(*view, values));
        QCoreApplication::sendPostedEvents();
    }
    bool isOpaque() const { return view->testAttribute(Qt::WA_OpaquePaintEvent); }
};

void SpectrumOverlayTest::opaqueViewLooksLikeATransparentOneAndPaintsNothingUnderIt()
{
    PanelWithCurve transparent(false);
    PanelWithCurve opaque(true);
    QVERIFY(transparent.show());
    QVERIFY(opaque.show());
    // Shown, it paints as a transparent view does, and only later over the
    // copy of what lies beneath.
    QVERIFY(!opaque.paints.opaque.isEmpty());
    QCOMPARE(opaque.paints.opaque.first(), false);
    QTRY_VERIFY_WITH_TIMEOUT(opaque.isOpaque(), 30000);
    QVERIFY(!transparent.isOpaque());
    QCOMPARE(onScreen(&opaque.window), onScreen(&transparent.window));

    const QList<QMap<int, double>> frames{{{40, 0.5}}, {{40, 0.6}, {10, 0.2}}, {{10, 1.0}, {89, 0.4}}, {}, {{20, 0.05}}};
    for (const auto& frame : frames) {
        transparent.show(frame);
        opaque.show(frame);
        QCOMPARE(onScreen(&opaque.window), onScreen(&transparent.window));
        QCOMPARE(onScreen(&opaque.window), repaintedWhole(&opaque.window));
    }

    // A frame paints the curve alone, not the panel under it.
    touch::PaintCounter panelPaints;
    opaque.panel->installEventFilter(&panelPaints);
    opaque.show({{45, 0.7}});
    transparent.show({{45, 0.7}});
    QCOMPARE(panelPaints.paints, 0);
    QVERIFY(opaque.isOpaque());
    QCOMPARE(onScreen(&opaque.window), onScreen(&transparent.window));
}

// Whatever changes beneath the curve or in its own picture, it shows the same
// as a transparent curve would, at once when the change is announced before it
// is painted, and otherwise from the next turn of the event loop on; then it is
// opaque again, over what now lies beneath it.
void SpectrumOverlayTest::opaqueViewFollowsWhatChangesBeneathIt()
{
    PanelWithCurve transparent(false);
    PanelWithCurve opaque(true);
    QVERIFY(transparent.show());
    QVERIFY(opaque.show());

    struct Change {
        const char* name;
        std::function<void(PanelWithCurve&)> make;
        bool firstPaintShowsThrough;   // known before it is painted
    };
    const QList<Change> changes{
        {"panel restyled",
         [](PanelWithCurve& p) {
             p.panel->setStyleSheet(QStringLiteral("QFrame#panel { background-color: rgb(60, 30, 30); border: 2px solid rgb(20, 60, 20); }"));
         },
         true},
        {"curve moved", [](PanelWithCurve& p) { p.view->move(14, 12); }, true},
        {"panel shrunk, its border now across the curve",
         [](PanelWithCurve& p) { p.panel->resize(kFullSize.width() - 100, kFullSize.height() - 60); }, true},
        {"window's palette changed while the curve was hidden",
         [](PanelWithCurve& p) {
             p.view->hide();
             p.window.setPalette(QPalette(QColor(90, 0, 90)));
             p.view->show();
         },
         true},
        {"label beneath shows another text", [](PanelWithCurve& p) { p.below->setText(QStringLiteral("changed")); }, false},
        {"label beneath moved", [](PanelWithCurve& p) { p.below->move(250, 30); }, true},
        {"hidden label beneath shown", [](PanelWithCurve& p) { p.hiddenBelow->show(); }, true},
        {"label beneath restyled",
         [](PanelWithCurve& p) { p.hiddenBelow->setStyleSheet(QStringLiteral("background-color: rgb(0, 200, 0);")); }, true},
        {"label above put beneath", [](PanelWithCurve& p) { p.above->stackUnder(p.view); }, true},
        {"label put beneath changes its text", [](PanelWithCurve& p) { p.above->setText(QStringLiteral("now beneath")); }, false},
        {"new label beneath",
         [](PanelWithCurve& p) {
             auto* label = new QLabel(QStringLiteral("new"), p.panel);
             label->setStyleSheet(QStringLiteral("background-color: rgb(200, 200, 0);"));
             label->setGeometry(700, 200, 100, 60);
             label->stackUnder(p.view);
             label->show();
         },
         true},
        // The curve's own picture, put over the copy beneath it, changes too.
        {"curve's band edited", [](PanelWithCurve& p) { p.view->setGQF(2, 1000, 10, 180); }, false},
        {"curve's EQ switched off", [](PanelWithCurve& p) { p.view->setBypass(0); }, false},
        {"curve's EQ switched on again", [](PanelWithCurve& p) { p.view->setBypass(1); }, false},
    };
    int frame = 0;
    for (const Change& change : changes) {
        QTRY_VERIFY2_WITH_TIMEOUT(opaque.isOpaque(), change.name, 30000);
        opaque.paints.opaque.clear();
        for (PanelWithCurve* panel : {&transparent, &opaque})
            change.make(*panel);
        // Bars moving meanwhile, as they do on the console.
        ++frame;
        transparent.show({{frame, 0.5}});
        opaque.show({{frame, 0.5}});
        if (change.firstPaintShowsThrough) {
            QVERIFY2(!opaque.paints.opaque.isEmpty(), change.name);
            QVERIFY2(!opaque.paints.opaque.first(), change.name);
            QVERIFY2(onScreen(&opaque.window) == onScreen(&transparent.window), change.name);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(onScreen(&opaque.window) == onScreen(&transparent.window), change.name, 30000);
        QTRY_VERIFY2_WITH_TIMEOUT(opaque.isOpaque(), change.name, 30000);
        transparent.show({{frame, 0.7}});
        opaque.show({{frame, 0.7}});
        QVERIFY2(onScreen(&opaque.window) == onScreen(&transparent.window), change.name);
        QVERIFY2(onScreen(&opaque.window) == repaintedWhole(&opaque.window), change.name);
    }
}

// Taking the copy again paints what lies beneath into a picture; those
// paints are the copy's own and must not ask for yet another copy, or the
// curve would keep the GUI thread busy for as long as it shows.
void SpectrumOverlayTest::retakenCopyLeavesWhatLiesBeneathAlone()
{
    PanelWithCurve opaque(true);
    QVERIFY(opaque.show());
    QTRY_VERIFY_WITH_TIMEOUT(opaque.isOpaque(), 30000);
    OpacityAtPaints belowPaints;
    opaque.below->installEventFilter(&belowPaints);
    opaque.below->setText(QStringLiteral("changed"));
    // The label's own repaint, then the copy taken again with it in.
    QTRY_VERIFY_WITH_TIMEOUT(belowPaints.opaque.size() >= 2, 30000);
    QTest::qWait(300);
    belowPaints.opaque.clear();
    QTest::qWait(300);
    QCOMPARE(belowPaints.opaque.size(), 0);
}

void SpectrumOverlayTest::framesWhileOffAreDropped()
{
    auto view = overlayView();
    QVERIFY(view);
    view->spectrumChanged(barFrame(*view, {{20, 0.5}}));
    view->setSpectrumEnabled(false);
    view->spectrumChanged(barFrame(*view, {{50, 0.9}}));
    QCOMPARE(view->spectrograph()->bars[20].value, 0.5);
    QCOMPARE(view->spectrograph()->bars[50].value, 0.0);
    QCOMPARE(view->maxBars(), QList<int>{20});
}

void SpectrumOverlayTest::overlayHidesTheParameterText()
{
    auto view = overlayView();
    QVERIFY(view);
    view->setSpectrumEnabled(false);
    view->setCurrentSelect(2);
    const EqPlot& p = view->geometry();
    const QRect textBand(int(p.x(22)), int(p.y(-18)), 500, int(p.y(-22) - p.y(-18)));
    const auto parameterPixels = [&] {
        const QImage image = view->shownImage();
        int count = 0;
        for (int y = textBand.top(); y <= textBand.bottom(); ++y)
            for (int x = textBand.left(); x <= textBand.right(); ++x)
                if (image.pixelColor(x, y) == QColor(197, 115, 33))
                    ++count;
        return count;
    };
    QVERIFY(parameterPixels() > 0);
    view->setSpectrumEnabled(true);
    QCOMPARE(parameterPixels(), 0);
}

void SpectrumOverlayTest::briefModeHasNoBars()
{
    auto view = overlayView(true, QSize(120, 50));
    QVERIFY(view);
    const QImage before = view->grab().toImage();
    FrequencySpectrum loud(1);
    loud[0].frequency = 1000;
    loud[0].amplitude = 1;
    view->spectrumChanged(loud);
    QVERIFY(view->spectrograph()->edges.isEmpty());
    QVERIFY(view->maxBars().isEmpty());
    QCOMPARE(view->grab().toImage(), before);
}

// The analyser's own spectrum of a 1 kHz sine, through the overlay: the
// highlighted bar is the one holding 1 kHz.
void SpectrumOverlayTest::analysedSineHighlightsItsBar()
{
    auto view = overlayView();
    QVERIFY(view);
    SpectrumAnalyserThread analyser;
    QObject::connect(&analyser, &SpectrumAnalyserThread::calculationComplete, view.get(),
                     [&view](const FrequencySpectrum& spectrum) { view->spectrumChanged(spectrum); });
    QByteArray window = sineWindow(1000, 48000);
    analyser.calculateSpectrum(reinterpret_cast<quint8*>(window.data()), 48000, 8);

    QCOMPARE(view->maxBars().count(), 1);
    const int bar = view->maxBars().first();
    const QVector<double>& edges = view->spectrograph()->edges;
    QVERIFY(edges[bar - 1] < 1000 && 1000 <= edges[bar]);
    QVERIFY(view->spectrograph()->bars[bar].value > 0.5);
}

QTEST_MAIN(SpectrumOverlayTest)
#include "test_spectrum_overlay.moc"
