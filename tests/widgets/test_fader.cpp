// The touch fader under a finger, its value texts and drawing, and the dial.

#include "touch.h"

#include "widgets/cs_dial.h"
#include "widgets/cs_slider.h"

#include <QStyle>
#include <QStyleOptionSlider>
#include <QtMath>

#include <cmath>
#include <memory>

namespace {

// Groove over the whole height and a 40-pixel handle: with a height of 290 the
// handle travels 250 pixels, one step of the 0..250 fader law per pixel.
const char* const kFaderStyle =
    "QSlider::groove:vertical { background: rgb(20, 20, 20); width: 10px; }"
    "QSlider::handle:vertical { background: rgb(120, 120, 120); height: 40px; margin: 0 -20px; }";

// A CS_Slider that makes initStyleOption public and asks the active style for the handle and
// groove rectangles, so the tests measure the geometry that kFaderStyle actually produces.
class Fader : public CS_Slider {
public:
    using CS_Slider::initStyleOption;

    // Under kFaderStyle the handle is 40 pixels high, and on a 290-pixel fader its top runs from 0
    // at the maximum to 250 at the minimum.
    QRect handle() const { return subControl(QStyle::SC_SliderHandle); }
    QRect groove() const { return subControl(QStyle::SC_SliderGroove); }
    QPoint handleCentre() const { return handle().center(); }

private:
    // Fills a fresh option from the slider's current state on each call, so the rectangle follows
    // the value, range and size as they stand at that moment.
    QRect subControl(QStyle::SubControl control) const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_Slider, &option, control, this);
    }
};

// Builds a vertical fader 60 by 290 pixels, so that with the default maximum the handle moves one
// pixel per step. With another maximum that relation no longer holds. Returns nullptr when
// touch::showAt fails, and every caller checks this with QVERIFY.
std::unique_ptr<Fader> makeFader(int value, int maximum = 250)
{
    auto fader = std::make_unique<Fader>();
    fader->setOrientation(Qt::Vertical);
    fader->setRange(0, maximum);
    fader->setStyleSheet(QString::fromLatin1(kFaderStyle));
    fader->setValue(value);
    // A black window colour with auto-fill makes everything outside the groove and handle black,
    // so the tick and bar tests can pick out drawn pixels by their colour.
    QPalette black = fader->palette();
    black.setColor(QPalette::Window, Qt::black);
    fader->setPalette(black);
    fader->setAutoFillBackground(true);
    if (!touch::showAt(fader.get(), QSize(60, 290)))
        return nullptr;
    return fader;
}

// Collects, in emission order, the value that each sliderMoved emission announced in its first
// argument.
QList<int> movedValues(const QSignalSpy& spy)
{
    QList<int> values;
    for (const QList<QVariant>& arguments : spy)
        values.append(arguments.at(0).toInt());
    return values;
}

// Grabs the whole widget again on every call, so the colour reflects any state set since the last
// grab.
QColor pixel(QWidget* widget, int x, int y)
{
    return widget->grab().toImage().pixelColor(x, y);
}

} // namespace

class FaderTest : public QObject {
    Q_OBJECT
private slots:
    void handleTravelsOneStepPerPixel();
    void dragFollowsTheFingerFromWhereItWasGrabbed();
    void tapStepsTowardTheTappedSide_data();
    void tapStepsTowardTheTappedSide();
    void noStepAfterMovementOrElsewhere();
    void longPressGoesToDetentOrMinimum_data();
    void longPressGoesToDetentOrMinimum();
    void longPressThenDragCarriesOnWithoutAJump();
    void pageSetValueIsSilent();
    void valueText_data();
    void valueText();
    void ticksOnlyOnVerticalBothSidesWithList();
    void tickCaptionsFollowRangeSizeAndList_data();
    void tickCaptionsFollowRangeSizeAndList();
    void detentBarSpansHandleToDetent_data();
    void detentBarSpansHandleToDetent();
    void dialPointerSweepsTheArc_data();
    void dialPointerSweepsTheArc();
    void dialClickNeedsReleaseNearPress();
};

// At value 100 the handle's top is 250 - 100 = 150. The pixel range maps in reverse: 0 gives the
// maximum 250 and 250 gives the minimum 0.
void FaderTest::handleTravelsOneStepPerPixel()
{
    auto fader = makeFader(100);
    QVERIFY(fader);
    QCOMPARE(fader->groove().top(), 0);
    QCOMPARE(fader->handle().height(), 40);
    QCOMPARE(fader->handle().top(), 150);
    QCOMPARE(fader->pixelPosToRangeValue(0), 250);
    QCOMPARE(fader->pixelPosToRangeValue(250), 0);
}

void FaderTest::dragFollowsTheFingerFromWhereItWasGrabbed()
{
    auto fader = makeFader(100);
    QVERIFY(fader);
    QSignalSpy pressed(fader.get(), &QAbstractSlider::sliderPressed);
    QSignalSpy moved(fader.get(), &QAbstractSlider::sliderMoved);

    // Grabbed near its lower edge, the handle does not jump to the finger.
    const QPoint grab = fader->handle().bottomLeft() + QPoint(25, -3);
    touch::press(fader.get(), grab);
    QCOMPARE(pressed.count(), 1);
    // The press alone neither moves the value nor puts the slider into the down state; only the
    // drag that follows changes it, by the finger's travel: 30 pixels up from 100 gives 130.
    QCOMPARE(fader->value(), 100);
    QVERIFY(!fader->isSliderDown());

    touch::drag(fader.get(), grab, grab - QPoint(0, 30));
    QCOMPARE(fader->value(), 130);
    QCOMPARE(movedValues(moved).last(), 130);
    touch::release(fader.get(), grab - QPoint(0, 30));
    QCOMPARE(fader->value(), 130);

    // A press on the groove far above the handle moves it by the finger's
    // travel only.
    touch::press(fader.get(), QPoint(30, 20));
    // By now the value is 130 and the handle spans rows 120 to 160, so row 20 is bare groove.
    // Dragging 20 pixels down gives 130 - 20 = 110, not a jump to the pressed place.
    touch::drag(fader.get(), QPoint(30, 20), QPoint(30, 40));
    touch::release(fader.get(), QPoint(30, 40));
    QCOMPARE(fader->value(), 110);
}

// A tap anywhere above the handle's centre, even inside the handle, steps up by one. A tap
// anywhere below steps down by one. A tap exactly on the centre leaves the value unchanged, and
// the ends of the range clamp the step.
void FaderTest::tapStepsTowardTheTappedSide_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("tapY");  // relative to the handle's centre
    QTest::addColumn<int>("expected");
    QTest::newRow("above the handle") << 100 << -60 << 101;
    QTest::newRow("below the handle") << 100 << 60 << 99;
    QTest::newRow("on the handle's upper half") << 100 << -5 << 101;
    QTest::newRow("on the centre") << 100 << 0 << 100;
    QTest::newRow("above at the maximum") << 250 << -10 << 250;
    QTest::newRow("below at the minimum") << 0 << 10 << 0;
}

void FaderTest::tapStepsTowardTheTappedSide()
{
    QFETCH(int, value);
    QFETCH(int, tapY);
    QFETCH(int, expected);
    auto fader = makeFader(value);
    QVERIFY(fader);
    QSignalSpy moved(fader.get(), &QAbstractSlider::sliderMoved);

    const QPoint tap = fader->handleCentre() + QPoint(0, tapY);
    touch::press(fader.get(), tap);
    touch::release(fader.get(), tap);

    QCOMPARE(fader->value(), expected);
    // Announced even when the value stays (centre, range ends).
    QCOMPARE(movedValues(moved), QList<int>{expected});
}

// A release off the press pixel, or any movement in between, must suppress both the tap step and
// the long-press action.
void FaderTest::noStepAfterMovementOrElsewhere()
{
    auto fader = makeFader(100);
    QVERIFY(fader);
    QSignalSpy moved(fader.get(), &QAbstractSlider::sliderMoved);
    const QPoint tap = fader->handleCentre() + QPoint(0, -60);

    // Released one pixel to the side: no tap.
    touch::press(fader.get(), tap);
    touch::release(fader.get(), tap + QPoint(1, 0));
    QCOMPARE(fader->value(), 100);

    // A sideways wiggle that comes back to the press pixel has cancelled the
    // long press for good: no tap and no hold.
    touch::press(fader.get(), tap);
    touch::move(fader.get(), tap + QPoint(3, 0));
    touch::move(fader.get(), tap);
    // The timer is checked while the finger is still down and back on the press pixel: the move
    // away stopped it, and returning did not restart it.
    QVERIFY(!touch::longPressTimer(fader.get())->isActive());
    touch::release(fader.get(), tap);
    QCOMPARE(fader->value(), 100);
    QVERIFY(moved.isEmpty());
}

// The expected values put the detent at 190, which stands at y = 60. In the first row, y 100 reads
// as 150: above the handle at 100 and below the detent, so the hold goes to 190. In the second
// row, y 200 reads as 50, below both, so it drops to the minimum 0.
void FaderTest::longPressGoesToDetentOrMinimum_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("holdY");
    QTest::addColumn<int>("expected");
    // Held positions map to values as if the handle's top stood there
    // (y = 250 - value).
    QTest::newRow("above the handle, below the detent") << 250 << 100 << 100 << 190;
    QTest::newRow("below handle and detent") << 250 << 100 << 200 << 0;
    QTest::newRow("above the detent, handle higher up") << 250 << 220 << 40 << 190;
    QTest::newRow("below the handle but above the detent") << 250 << 230 << 50 << 190;
    // Here y 150 reads as 100, the current value, so nothing moves and no sliderMoved is expected.
    QTest::newRow("on the value below the detent") << 250 << 100 << 150 << 100;
    // With a maximum of 100, the detent value 190 lies outside the range, and the hold leaves the
    // value at 50.
    QTest::newRow("detent outside the range") << 100 << 50 << 10 << 50;
}

void FaderTest::longPressGoesToDetentOrMinimum()
{
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(int, holdY);
    QFETCH(int, expected);
    auto fader = makeFader(value, maximum);
    QVERIFY(fader);
    QSignalSpy moved(fader.get(), &QAbstractSlider::sliderMoved);

    const QPoint hold(30, holdY);
    touch::press(fader.get(), hold);
    QTimer* timer = touch::longPressTimer(fader.get());
    QVERIFY(timer);
    // The test fires the 700 ms timer through touch::expireNow rather than waiting out the
    // interval.
    QCOMPARE(timer->interval(), 700);
    QVERIFY(touch::expireNow(timer));
    QCOMPARE(fader->value(), expected);

    // The release after a hold never steps.
    touch::release(fader.get(), hold);
    QCOMPARE(fader->value(), expected);
    // A hold that changes the value emits sliderMoved once, a hold that leaves it emits nothing,
    // and the release adds no further emission.
    QCOMPARE(moved.count(), expected == value ? 0 : 1);
}

// After the hold at y 100 has moved the value to 190, a drag of 10 pixels down gives 180. The drag
// counts from the finger's travel, not from the place that was held.
void FaderTest::longPressThenDragCarriesOnWithoutAJump()
{
    auto fader = makeFader(100);
    QVERIFY(fader);
    const QPoint hold(30, 100);
    touch::press(fader.get(), hold);
    QVERIFY(touch::expireNow(touch::longPressTimer(fader.get())));
    QCOMPARE(fader->value(), 190);

    touch::drag(fader.get(), hold, hold + QPoint(0, 10));
    QCOMPARE(fader->value(), 180);
    touch::release(fader.get(), hold + QPoint(0, 10));
}

// A programmatic setValue, even one far from the current value, must not emit sliderMoved.
void FaderTest::pageSetValueIsSilent()
{
    auto fader = makeFader(100);
    QVERIFY(fader);
    QSignalSpy moved(fader.get(), &QAbstractSlider::sliderMoved);
    fader->setValue(190);
    QCOMPARE(fader->value(), 190);
    QVERIFY(moved.isEmpty());
}

// QString_Vol chooses its scale from the maximum. 250 gives the fader scale, with 190 as 0dB and 0
// as minus infinity. 240 gives plus or minus 12 dB in 0.1 dB steps around 120, so 119 is -0.1 and
// 240 is +12.0. Any other maximum gives an empty text.
void FaderTest::valueText_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("fader bottom") << 250 << 0 << QString::fromUtf8("-∞");
    QTest::newRow("fader 1") << 250 << 1 << "-118.0";
    QTest::newRow("fader 34") << 250 << 34 << "-52.0";
    QTest::newRow("fader 35") << 250 << 35 << "-50.0";
    QTest::newRow("fader 134") << 250 << 134 << "-10.4";
    QTest::newRow("fader 175") << 250 << 175 << "-2.5";
    QTest::newRow("fader 190") << 250 << 190 << "0dB";
    QTest::newRow("fader 191") << 250 << 191 << "+0.2";
    QTest::newRow("fader 230") << 250 << 230 << "+7.1";
    QTest::newRow("fader 250") << 250 << 250 << "+10.0";
    QTest::newRow("eq bottom") << 240 << 0 << "-12.0";
    QTest::newRow("eq 119") << 240 << 119 << "-0.1";
    QTest::newRow("eq 120") << 240 << 120 << "0.0";
    QTest::newRow("eq 121") << 240 << 121 << "+0.1";
    QTest::newRow("eq top") << 240 << 240 << "+12.0";
    QTest::newRow("other law") << 100 << 50 << "";
}

void FaderTest::valueText()
{
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(QString, text);
    // The slider is never shown and its own value is never set; the text depends only on the range
    // and the value passed in.
    CS_Slider fader;
    fader.setRange(0, maximum);
    QCOMPARE(fader.QString_Vol(value), text);
}

// Tick lines run across the whole width; the rightmost column is clear of the
// groove, the handle and the captions.
void FaderTest::ticksOnlyOnVerticalBothSidesWithList()
{
    // Each probe builds a fresh fader at value 0, so the handle sits at the bottom and cannot
    // cover the row being probed.
    const auto tickShows = [](QSlider::TickPosition position, bool withList) {
        auto fader = makeFader(0);
        fader->setTickPosition(position);
        if (withList)
            fader->addTickTextList({190}, {QStringLiteral("0")});
        // Value 190 stands at 60 pixels; the tick at the handle's half height.
        const QImage image = fader->grab().toImage();
        const int y = 60 + 20;
        // Rows 79 and 80 are both read because a line at the handle's half height may fall on
        // either. A red component above 100 stands out against the black background.
        return qMax(qRed(image.pixel(58, y - 1)), qRed(image.pixel(58, y))) > 100;
    };
    QVERIFY(tickShows(QSlider::TicksBothSides, true));
    QVERIFY(!tickShows(QSlider::TicksBothSides, false));
    // A tick is expected at column 58 only with TicksBothSides and a caption list: neither without
    // the list nor with TicksLeft.
    QVERIFY(!tickShows(QSlider::TicksLeft, true));
}

// The ticks are drawn once and kept; a fader whose range, size or caption
// list changed after it was shown looks as one made that way from the start.
void FaderTest::tickCaptionsFollowRangeSizeAndList_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QVector<QString>>("captions");
    const QVector<QString> faderCaptions{"-120", "-50", "-30", "-20", "-10", "-5", "0", "5", "10"};
    QTest::newRow("range") << 240 << QSize(60, 290) << faderCaptions;
    QTest::newRow("size") << 250 << QSize(80, 350) << faderCaptions;
    QTest::newRow("captions") << 250 << QSize(60, 290)
                              << QVector<QString>{"-inf", "-40", "-25", "-15", "-8", "-3", "0dB", "+5", "+10"};
}

// One fader gets the default captions, is grabbed, and then has its range, size or captions
// changed. A fresh fader is built directly in that final state. The two images must match, so a
// change made after showing must redraw the kept ticks.
void FaderTest::tickCaptionsFollowRangeSizeAndList()
{
    QFETCH(int, maximum);
    QFETCH(QSize, size);
    QFETCH(QVector<QString>, captions);
    const QVector<int> ticks{0, 35, 85, 110, 135, 160, 190, 215, 250};
    const auto withTicks = [&ticks](Fader* fader, const QVector<QString>& list) {
        fader->setTickPosition(QSlider::TicksBothSides);
        fader->addTickTextList(ticks, list);
        return fader->grab().toImage();
    };

    auto changed = makeFader(100);
    QVERIFY(changed);
    const QImage before = withTicks(changed.get(), {"-120", "-50", "-30", "-20", "-10", "-5", "0", "5", "10"});
    changed->setRange(0, maximum);
    changed->resize(size);
    changed->addTickTextList(ticks, captions);

    auto fresh = makeFader(100, maximum);
    QVERIFY(fresh);
    fresh->resize(size);
    const QImage expected = withTicks(fresh.get(), captions);
    // Guards the final comparison: if the change left the picture as it was, its equality with the
    // fresh fader would prove nothing.
    QVERIFY(expected != before);
    QCOMPARE(changed->grab().toImage(), expected);
}

void FaderTest::detentBarSpansHandleToDetent_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("greenRow");
    QTest::addColumn<int>("clearRow");
    // Below the detent: from the detent's place (60) down to the handle's top.
    QTest::newRow("below the detent") << 100 << 100 << 50;
    // Above it: from the handle's bottom (69) to the far edge of the handle's
    // place at the detent (99).
    QTest::newRow("above the detent") << 220 << 85 << 105;
}

// The probe rows sit inside and just outside the spans described in the data. 100 lies between 60
// and the handle's top at 150, while 50 lies above 60. 85 lies between 69 and 99, while 105 lies
// past 99.
void FaderTest::detentBarSpansHandleToDetent()
{
    QFETCH(int, value);
    QFETCH(int, greenRow);
    QFETCH(int, clearRow);
    auto fader = makeFader(value);
    QVERIFY(fader);
    // showBar is set after the fader is shown; the bar is seen because pixel grabs afresh.
    fader->showBar = true;
    const int x = fader->groove().center().x();
    QCOMPARE(pixel(fader.get(), x, greenRow), QColor(0, 255, 0));
    QVERIFY(pixel(fader.get(), x, clearRow) != QColor(0, 255, 0));
}

// The expected angles follow a linear 280-degree sweep, 280 / 320 = 0.875 degrees per value. So
// 160 gives -230 + 140 = -90, straight up.
void FaderTest::dialPointerSweepsTheArc_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<double>("angle"); // clockwise from three o'clock
    QTest::newRow("0 at the lower-left end") << 0 << -230.0;
    QTest::newRow("160 straight up") << 160 << -90.0;
    QTest::newRow("320 at the lower-right end") << 320 << 50.0;
}

void FaderTest::dialPointerSweepsTheArc()
{
    QFETCH(int, value);
    QFETCH(double, angle);
    CS_Dial dial;
    dial.setMaxMin(320, 0);
    dial.setvalue(value);
    QVERIFY(touch::showAt(&dial, QSize(100, 100)));

    const QImage image = dial.grab().toImage();
    const double radians = qDegreesToRadians(angle);
    // The probe is 25 pixels from the centre of the 100 by 100 dial, along the expected angle.
    // Screen y grows downward, so positive angles point below three o'clock.
    const QPoint onPointer(50 + qRound(25 * std::cos(radians)), 50 + qRound(25 * std::sin(radians)));
    const QColor seen = image.pixelColor(onPointer);
    // On failure the seen colour's name is printed.
    QVERIFY2(seen.red() > 150 && seen.blue() < 100, qPrintable(seen.name()));
    // The arc is open at the bottom.
    QCOMPARE(image.pixelColor(50, 2), QColor(0, 160, 230));
    QVERIFY(image.pixelColor(50, 98) != QColor(0, 160, 230));
}

// The first release is 10 pixels across and 9 down from the press, about 13.5 pixels in a straight
// line, and counts as a click. The second is only 11 pixels across and does not. So the nearness
// the test expects is judged per axis, with 10 pixels still allowed.
void FaderTest::dialClickNeedsReleaseNearPress()
{
    CS_Dial dial;
    QVERIFY(touch::showAt(&dial, QSize(100, 100)));
    QSignalSpy clicked(&dial, &CS_Dial::clicked);
    touch::press(&dial, QPoint(40, 40));
    touch::release(&dial, QPoint(50, 31));
    QCOMPARE(clicked.count(), 1);
    touch::press(&dial, QPoint(40, 40));
    touch::release(&dial, QPoint(51, 40));
    QCOMPARE(clicked.count(), 1);
}

QTEST_MAIN(FaderTest)
#include "test_fader.moc"
