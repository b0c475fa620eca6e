// The level meter: dB to percent through the caller's table, and which
// segments light in which zone colour.

#include "touch.h"

#include "widgets/dlevelbarview.h"

#include <QFrame>
#include <QScreen>

#include <functional>
#include <memory>

namespace {

// The table every meter of the console is given.
const QList<double> kLevels{-70, -60, -38, -22, -16, -7, -4, -2, 0, 2, 4, 10, 18, 26};
const QList<int> kPositions{0, 1, 10, 20, 30, 40, 50, 60, 70, 77, 84, 91, 98, 100};
const QList<QString> kLabels{"", "-60", "-38", "-22", "-16", "-7", "-4", "-2", "0", "+2", "+4", "+10", "CLIP", ""};

// An upright meter whose bar is exactly 100 rows long (one row a percent),
// segments of 4 with gaps of 1 (20 segments), zones ending at 70 and 90, and
// invisible unlit zones so only the lit part shows over the black frame.
std::unique_ptr<DLevelBarView> makeMeter(unsigned barSize = 4, QSize size = QSize(12, 101))
{
    auto meter = std::make_unique<DLevelBarView>();
    meter->setDistributionColor(70, 90);
    meter->setBarSize(barSize);
    meter->setBarSpace(1);
    meter->setBarTransparent(0);
    meter->setList(kLevels, kPositions, kLabels);
    meter->setValue(-100, -100); // the levels start at 0, which would not be mapped
    QPalette white = meter->palette();
    white.setColor(QPalette::Window, Qt::white);
    meter->setPalette(white);
    meter->setAutoFillBackground(true);
    if (!touch::showAt(meter.get(), size))
        return nullptr;
    return meter;
}

enum Zone { Unlit, Green, Yellow, Red, Other };

Zone zoneOf(QColor color)
{
    if (color == QColor(0, 0, 0))
        return Unlit;
    if (color == QColor(0, 255, 0))
        return Green;
    if (color == QColor(255, 255, 0))
        return Yellow;
    if (color == QColor(255, 0, 0))
        return Red;
    qWarning() << "unexpected colour" << color;
    return Other;
}

// Zone of every segment from the foot up, read at the segment's middle row:
// segment k covers bar rows 95 - 5k to 98 - 5k, the bar starting at row 1.
QList<Zone> segmentZones(QWidget* meter)
{
    const QImage image = meter->grab().toImage();
    QList<Zone> zones;
    for (int k = 0; k < 20; ++k)
        zones.append(zoneOf(image.pixelColor(3, 1 + 97 - 5 * k)));
    return zones;
}

QList<Zone> expectedZones(int green, int yellow, int red)
{
    QList<Zone> zones;
    for (int k = 0; k < 20; ++k)
        zones.append(k < green ? Green : k < green + yellow ? Yellow : k < green + yellow + red ? Red : Unlit);
    return zones;
}

// What the window shows now: its backing store, where repaints of parts of the
// meter land, as opposed to grab(), which paints the whole meter afresh.
QImage onScreen(QWidget* window)
{
    return QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage repaintedWhole(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

using MeterSetUp = std::function<void(DLevelBarView*)>;

} // namespace

Q_DECLARE_METATYPE(QList<Zone>)
Q_DECLARE_METATYPE(MeterSetUp)

class MeterTest : public QObject {
    Q_OBJECT
private slots:
    void levelToPercent_data();
    void levelToPercent();
    void segmentsAtTheZoneEdges_data();
    void segmentsAtTheZoneEdges();
    void fullBarLightsTheTopPiece();
    void continuousBarZones();
    void limitsOutOfOrderAreIgnored_data();
    void limitsOutOfOrderAreIgnored();
    void unlitZonesAreDimmed();
    void turnedBarsGrowFromTheirFoot_data();
    void turnedBarsGrowFromTheirFoot();
    void repaintsOnlyForChangedLevels();
    void partialRepaintsShowWhatAWholeRepaintShows_data();
    void partialRepaintsShowWhatAWholeRepaintShows();
    void labelsOnlyWhenAskedFor();
    void anOpaqueMeterRepaintsNothingBehindIt();
    void aMeterOverItsParentLooksTransparentButRepaintsNothingBehindIt();
};

void MeterTest::levelToPercent_data()
{
    QTest::addColumn<double>("level");
    QTest::addColumn<int>("percent");
    QTest::newRow("far below") << -100.0 << 0;
    QTest::newRow("below the first breakpoint") << -65.0 << 0;
    QTest::newRow("-60") << -60.0 << 1;
    QTest::newRow("-49") << -49.0 << 5;
    QTest::newRow("-38 (zone of segment edges)") << -38.0 << 10;
    QTest::newRow("-0.1 just below 0 dB") << -0.1 << 69;
    QTest::newRow("0") << 0.0 << 70;
    QTest::newRow("1") << 1.0 << 73;
    QTest::newRow("10") << 10.0 << 91;
    QTest::newRow("26, the last breakpoint") << 26.0 << 100;
    QTest::newRow("30, above the table") << 30.0 << 100;
}

void MeterTest::levelToPercent()
{
    QFETCH(double, level);
    QFETCH(int, percent);
    DLevelBarView meter;
    QCOMPARE(int(meter.valueFromLevel(level)), 0); // empty table
    meter.setList(kLevels, kPositions, kLabels);
    QCOMPARE(int(meter.valueFromLevel(level)), percent);
}

void MeterTest::segmentsAtTheZoneEdges_data()
{
    QTest::addColumn<double>("level");
    QTest::addColumn<QList<Zone>>("zones");
    QTest::newRow("silence") << -100.0 << expectedZones(0, 0, 0);
    QTest::newRow("1 percent starts a segment") << -60.0 << expectedZones(1, 0, 0);
    QTest::newRow("0 dB fills green exactly") << 0.0 << expectedZones(14, 0, 0);
    QTest::newRow("1 dB starts yellow") << 1.0 << expectedZones(14, 1, 0);
    QTest::newRow("90 percent fills yellow exactly") << 9.2 << expectedZones(14, 4, 0);
    QTest::newRow("10 dB starts red") << 10.0 << expectedZones(14, 4, 1);
    QTest::newRow("18 dB lights all") << 18.0 << expectedZones(14, 4, 2);
    QTest::newRow("above the table lights all") << 30.0 << expectedZones(14, 4, 2);
}

void MeterTest::segmentsAtTheZoneEdges()
{
    QFETCH(double, level);
    QFETCH(QList<Zone>, zones);
    auto meter = makeMeter();
    QVERIFY(meter);
    meter->setValue(level, level);
    QCOMPARE(segmentZones(meter.get()), zones);
}

// A bar of 103 rows holds 20 segments and, above the last one, three rows too
// few for another gap and segment: the top piece, lit with the last segment.
void MeterTest::fullBarLightsTheTopPiece()
{
    auto meter = makeMeter(4, QSize(12, 104));
    QVERIFY(meter);
    meter->setValue(-100, -100);
    QCOMPARE(zoneOf(meter->grab().toImage().pixelColor(3, 2)), Unlit);
    meter->setValue(26, 26);
    const QImage image = meter->grab().toImage();
    for (int row = 1; row <= 3; ++row)
        QCOMPARE(zoneOf(image.pixelColor(3, row)), Red);
    // Segment 19 covers bar rows 3 to 6 and segment 18 rows 8 to 11.
    QCOMPARE(zoneOf(image.pixelColor(3, 1 + 5)), Red);
    QCOMPARE(zoneOf(image.pixelColor(3, 1 + 7)), Unlit);
}

void MeterTest::continuousBarZones()
{
    auto meter = makeMeter(0);
    QVERIFY(meter);
    meter->setValue(1, 1); // 73 percent: green to row 30, yellow to row 27
    QImage image = meter->grab().toImage();
    QCOMPARE(zoneOf(image.pixelColor(3, 1 + 50)), Green);
    QCOMPARE(zoneOf(image.pixelColor(3, 1 + 28)), Yellow);
    QCOMPARE(zoneOf(image.pixelColor(3, 1 + 10)), Unlit);

    // With both limits 0 the whole lit part is red.
    meter->setDistributionColor(0, 0);
    meter->setValue(2, 2); // 77 percent
    image = meter->grab().toImage();
    QCOMPARE(zoneOf(image.pixelColor(3, 1 + 90)), Red);
    QCOMPARE(zoneOf(image.pixelColor(3, 1 + 25)), Red);
    QCOMPARE(zoneOf(image.pixelColor(3, 1 + 20)), Unlit);
}

void MeterTest::limitsOutOfOrderAreIgnored_data()
{
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("yellow");
    QTest::newRow("green above yellow") << 90 << 70;
    QTest::newRow("yellow at the top") << 60 << 100;
    QTest::newRow("negative green") << -10 << 50;
}

void MeterTest::limitsOutOfOrderAreIgnored()
{
    QFETCH(int, green);
    QFETCH(int, yellow);
    auto meter = makeMeter();
    QVERIFY(meter);
    meter->setDistributionColor(green, yellow);
    meter->setValue(10, 10);
    QCOMPARE(segmentZones(meter.get()), expectedZones(14, 4, 1));
}

void MeterTest::unlitZonesAreDimmed()
{
    auto meter = makeMeter();
    QVERIFY(meter);
    meter->setBarTransparent(120);
    const QColor topSegment = meter->grab().toImage().pixelColor(3, 1 + 97 - 5 * 19);
    QVERIFY2(qAbs(topSegment.red() - 120) <= 1 && topSegment.green() == 0 && topSegment.blue() == 0,
             qPrintable(topSegment.name()));
}

void MeterTest::turnedBarsGrowFromTheirFoot_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("foot");
    QTest::addColumn<QPoint>("top");
    QTest::newRow("turned 90: left to right") << 1 << QSize(101, 12) << QPoint(2, 3) << QPoint(97, 3);
    QTest::newRow("turned 180: hanging down") << 3 << QSize(12, 101) << QPoint(9, 2) << QPoint(9, 97);
}

void MeterTest::turnedBarsGrowFromTheirFoot()
{
    QFETCH(int, orientation);
    QFETCH(QSize, size);
    QFETCH(QPoint, foot);
    QFETCH(QPoint, top);
    auto meter = std::make_unique<DLevelBarView>();
    meter->setOrientation(quint8(orientation));
    meter->setDistributionColor(70, 90);
    meter->setBarTransparent(0);
    meter->setList(kLevels, kPositions, kLabels);
    QVERIFY(touch::showAt(meter.get(), size));
    meter->setValue(-100, -100);
    meter->setValue(0, 0);
    const QImage image = meter->grab().toImage();
    QCOMPARE(zoneOf(image.pixelColor(foot)), Green);
    QCOMPARE(zoneOf(image.pixelColor(top)), Unlit);
}

void MeterTest::repaintsOnlyForChangedLevels()
{
    auto meter = makeMeter();
    QVERIFY(meter);
    touch::PaintCounter counter;
    meter->installEventFilter(&counter);

    meter->setValue(0, 0);
    meter->setValue(-10, -10);
    QTRY_COMPARE_WITH_TIMEOUT(counter.paints, 1, 30000);
    meter->setValue(-10, -10);
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 1);

    // A new table shows only once a changed level is mapped through it.
    const QList<Zone> before = segmentZones(meter.get());
    meter->setList({-100, 0}, {0, 100}, {"", ""});
    QCOMPARE(segmentZones(meter.get()), before);
    meter->setValue(0, 0);
    QCOMPARE(segmentZones(meter.get()), expectedZones(14, 4, 2));
}

// A changed level repaints only the rows it changes: after every change, and
// after a resize, the window shows exactly what repainting the whole meter
// shows.
void MeterTest::partialRepaintsShowWhatAWholeRepaintShows_data()
{
    QTest::addColumn<MeterSetUp>("setUp");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("resized");
    QTest::newRow("channel strip, turned") << MeterSetUp([](DLevelBarView* m) {
        m->setOrientation(1);
        m->setBarSize(4);
        m->setBarSpace(1);
        m->setBarTransparent(120);
        m->setDistributionColor(70, 90);
    }) << QSize(143, 10) << QSize(97, 10);
    QTest::newRow("listen meter with labels") << MeterSetUp([](DLevelBarView* m) {
        m->setBarSize(8);
        m->setBarSpace(2);
        m->setLevelSize(15);
        m->setBarTransparent(70);
        m->setDistributionColor(70, 90);
        m->setMargin(2, 5, 2, 5);
        m->setDrawText(true);
        m->setDrawR(true);
    }) << QSize(80, 691) << QSize(80, 403);
    QTest::newRow("continuous, upright") << MeterSetUp([](DLevelBarView* m) {
        m->setBarSize(0);
        m->setDrawR(true);
    }) << QSize(30, 257) << QSize(30, 131);
    QTest::newRow("opaque, a page's bar") << MeterSetUp([](DLevelBarView* m) {
        m->setOpaqueBackground(QColor(39, 39, 39));
        m->setBarSize(2);
        m->setBarSpace(1);
        m->setBarTransparent(120);
        m->setDistributionColor(70, 90);
        m->setDrawR(true);
    }) << QSize(20, 50) << QSize(20, 37);
    QTest::newRow("gain reduction, hanging") << MeterSetUp([](DLevelBarView* m) {
        m->setOrientation(3);
        m->setDistributionColor(0, 0);
    }) << QSize(16, 300) << QSize(16, 173);
}

void MeterTest::partialRepaintsShowWhatAWholeRepaintShows()
{
    QFETCH(MeterSetUp, setUp);
    QFETCH(QSize, size);
    QFETCH(QSize, resized);
    DLevelBarView meter;
    setUp(&meter);
    meter.setList(kLevels, kPositions, kLabels);
    QPalette blue = meter.palette();
    blue.setColor(QPalette::Window, QColor(0, 0, 255));
    meter.setPalette(blue);
    meter.setAutoFillBackground(true);
    QVERIFY(touch::showAt(&meter, size));

    const auto showLevels = [&meter](double left, double right) {
        meter.setValue(left, right);
        QCoreApplication::sendPostedEvents(&meter, QEvent::UpdateRequest);
    };
    // Up, down, past the top, between segments, to nothing and back.
    const QList<double> levels{-20, 5, 30, -45, 12, -1.5, -100, 0, 0.4, 26};
    for (double level : levels) {
        showLevels(level, -level / 2);
        QCOMPARE(onScreen(&meter), repaintedWhole(&meter));
    }

    meter.resize(resized);
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(&meter).size(), resized, 30000);
    QCOMPARE(onScreen(&meter), repaintedWhole(&meter));
    for (double level : levels) {
        showLevels(-level / 3, level);
        QCOMPARE(onScreen(&meter), repaintedWhole(&meter));
    }
}

// Labels stand in the column between the two bars.
void MeterTest::labelsOnlyWhenAskedFor()
{
    const auto labelPixels = [](bool drawText, const QList<QString>& labels) {
        DLevelBarView meter;
        meter.setDrawR(true);
        meter.setDrawText(drawText);
        meter.setList(kLevels, kPositions, labels);
        QPalette black = meter.palette();
        black.setColor(QPalette::Window, Qt::black);
        meter.setPalette(black);
        meter.setAutoFillBackground(true);
        touch::showAt(&meter, QSize(60, 300));
        const QImage image = meter.grab().toImage();
        int bright = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 9; x < 50; ++x)
                bright += qGray(image.pixel(x, y)) > 128;
        return bright;
    };
    QVERIFY(labelPixels(true, kLabels) > 0);
    QCOMPARE(labelPixels(false, kLabels), 0);
    QCOMPARE(labelPixels(true, {}), 0);
}

// A meter given the colour behind it paints all its pixels: a level change
// repaints none of its parent, and around the bars it shows that colour.
void MeterTest::anOpaqueMeterRepaintsNothingBehindIt()
{
    QWidget page;
    QPalette grey = page.palette();
    grey.setColor(QPalette::Window, QColor(39, 39, 39));
    page.setPalette(grey);
    page.setAutoFillBackground(true);
    auto* meter = new DLevelBarView(&page);
    meter->setGeometry(10, 10, 20, 60);
    meter->setList(kLevels, kPositions, kLabels);
    meter->setDrawR(true);
    meter->setOpaqueBackground(QColor(39, 39, 39, 100));   // taken as fully opaque
    QVERIFY(touch::showAt(&page, QSize(40, 80)));
    touch::PaintCounter pagePaints;
    touch::PaintCounter meterPaints;
    page.installEventFilter(&pagePaints);
    meter->installEventFilter(&meterPaints);

    for (double level : {-20.0, 5.0, -60.0}) {
        meter->setValue(level, level - 3);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    QCOMPARE(meterPaints.paints, 3);
    QCOMPARE(pagePaints.paints, 0);
    const QImage shown = onScreen(&page);
    QCOMPARE(shown.pixelColor(10 + 8, 10 + 30), QColor(39, 39, 39));   // between the bars
    QCOMPARE(shown.copy(10, 10, 20, 60), repaintedWhole(meter));

    // Transparent again: the page shows through, and repaints under it.
    meter->setOpaqueBackground(QColor());
    meter->setValue(0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(pagePaints.paints > 0, 30000);
}

// A strip's header: a raised panel with a style sheet, the meter lying over
// its border, as on the overview.
struct Header {
    QWidget window;
    QFrame* frame = new QFrame(&window);
    DLevelBarView* meter = new DLevelBarView(frame);

    explicit Header(bool overParent)
    {
        frame->setStyleSheet(QStringLiteral("QFrame{color: rgb(0, 0, 0); background-color: rgb(255, 255, 255);}"));
        frame->setFrameShape(QFrame::WinPanel);
        frame->setFrameShadow(QFrame::Raised);
        frame->setGeometry(0, 0, 80, 30);
        meter->setGeometry(1, 1, 70, 10);
        meter->setList(kLevels, kPositions, kLabels);
        meter->setBarSize(4);
        meter->setBarSpace(1);
        meter->setBarTransparent(120);
        meter->setOrientation(1);
        meter->setOpaqueOverParent(overParent);
    }
};

// Over its parent, the meter shows exactly what a transparent one shows, the
// parent's border under it included, also after the parent is restyled; a
// level change repaints none of the parent.
void MeterTest::aMeterOverItsParentLooksTransparentButRepaintsNothingBehindIt()
{
    Header transparent(false);
    Header opaque(true);
    QVERIFY(opaque.meter->testAttribute(Qt::WA_OpaquePaintEvent));
    QVERIFY(touch::showAt(&transparent.window, QSize(80, 30)));
    QVERIFY(touch::showAt(&opaque.window, QSize(80, 30)));
    auto shownAlike = [&] { return onScreen(&opaque.window) == onScreen(&transparent.window); };
    QTRY_VERIFY_WITH_TIMEOUT(shownAlike(), 30000);

    touch::PaintCounter framePaints;
    opaque.frame->installEventFilter(&framePaints);
    for (double level : {-20.0, 5.0, -60.0}) {
        opaque.meter->setValue(level, 0);
        transparent.meter->setValue(level, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCOMPARE(framePaints.paints, 0);
        QTRY_VERIFY_WITH_TIMEOUT(shownAlike(), 30000);
    }

    const QString grey = QStringLiteral("QFrame{color: rgb(0, 0, 0); background-color: rgb(39, 39, 39);}");
    opaque.frame->setStyleSheet(grey);
    transparent.frame->setStyleSheet(grey);
    for (QWidget* window : {&opaque.window, &transparent.window})
        QTRY_COMPARE_WITH_TIMEOUT(onScreen(window).pixelColor(40, 20), QColor(39, 39, 39), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(shownAlike(), 30000);
}

QTEST_MAIN(MeterTest)
#include "test_meter.moc"
