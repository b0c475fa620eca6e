// The pan indicator's lit segments, the tumbler under a finger and the wheel,
// and the effect slider's value text.

#include "touch.h"

#include "widgets/eff_slider.h"
#include "widgets/panwin.h"
#include "widgets/tumbler.h"

#include <memory>

namespace {

// 232 x 60 with spacing 2: segments 19 wide, 21 apart, the middle one from
// x = 107, the leftmost from x = 2.
constexpr int kSegmentX[11] = {2, 23, 44, 65, 86, 107, 128, 149, 170, 191, 212};

// Reads the grabbed image of a pan indicator that is already sized to 232 x 60 and turns it into
// one character per segment, from left to right.
QString litPattern(QWidget* pan)
{
    const QImage image = pan->grab().toImage();
    QString pattern;
    for (int x : kSegmentX) {
        // Samples the middle column of each 19-pixel segment, five pixels above the bottom edge.
        // The lit blue gives '#' and the dark grey gives '.'. Any other colour gives '?', so a
        // segment drawn in the wrong place shows up as '?' and not as a wrong light.
        const QColor color = image.pixelColor(x + 9, 55);
        pattern += color == QColor(0, 85, 255) ? QLatin1Char('#') : color == QColor(30, 30, 30) ? QLatin1Char('.')
                                                                                               : QLatin1Char('?');
    }
    return pattern;
}

// A vertical drum 50 x 150: slots 30 pixels apart, the middle one from 60 to 90.
std::unique_ptr<Tumbler> makeTumbler(int index)
{
    auto tumbler = std::make_unique<Tumbler>();
    // The index is set before the drum is shown. It returns null when showAt fails, so callers can
    // QVERIFY the pointer.
    tumbler->setCurrentIndex(index);
    if (!touch::showAt(tumbler.get(), QSize(50, 150)))
        return nullptr;
    return tumbler;
}

// Both change signals of a tumbler, in the order they came.
class ChangeLog : public QObject {
public:
    // The lambdas belong to this log, so their connections end when the log is destroyed. A move
    // from 5 to 6 is recorded as "index 6" followed by "value 7".
    explicit ChangeLog(Tumbler* tumbler)
    {
        connect(tumbler, &Tumbler::currentIndexChanged, this,
                [this](int index) { entries.append(QStringLiteral("index %1").arg(index)); });
        connect(tumbler, &Tumbler::currentValueChanged, this,
                [this](const QString& value) { entries.append(QStringLiteral("value ") + value); });
    }
    QStringList entries;
};

// Counts only the presses that reach the host widget itself. A press that a child keeps never
// increments the count.
class PressCounter : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Shift function for the effect slider: 40 becomes "<280>".
QString seven(int value)
{
    return QStringLiteral("<%1>").arg(value * 7);
}

} // namespace

class PanTumblerTest : public QObject {
    Q_OBJECT
private slots:
    void panLightsTowardItsValue_data();
    void panLightsTowardItsValue();
    void panTakesTheFinger();
    void tumblerSettlesAfterADrag_data();
    void tumblerSettlesAfterADrag();
    void tumblerTapMovesWithClickEnable_data();
    void tumblerTapMovesWithClickEnable();
    void tumblerSettersAndWheel();
    void tumblerTakesEventsFromItsHost();
    void tumblerWithOneItemDrawsNothing();
    void effectSliderValueText();
};

void PanTumblerTest::panLightsTowardItsValue_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("pattern"); // segments left to right, '#' lit
    // Value 100 lights every segment. Value 0 lights the six left segments, the middle one
    // included, and 200 lights the six right ones. Value 150 lights from the fourth segment
    // rightward, and 80 lights all but the rightmost.
    QTest::newRow("centre") << 100 << "###########";
    QTest::newRow("hard left") << 0 << "######.....";
    QTest::newRow("hard right") << 200 << ".....######";
    QTest::newRow("half right") << 150 << "...########";
    QTest::newRow("a little left") << 80 << "##########.";
}

void PanTumblerTest::panLightsTowardItsValue()
{
    QFETCH(int, value);
    QFETCH(QString, pattern);
    PanWin pan;
    pan.setValue(value); // before the first resize: kept and shown once sized
    QVERIFY(touch::showAt(&pan, QSize(232, 60)));
    QCOMPARE(litPattern(&pan), pattern);
    // Going back to 100 after showing must relight all eleven segments, so a later setValue also
    // changes the drawn pattern.
    pan.setValue(100);
    QCOMPARE(litPattern(&pan), QString("###########"));
}

void PanTumblerTest::panTakesTheFinger()
{
    PressCounter host;
    auto* pan = new PanWin(&host);
    // The pan covers the top 60 rows of the 232 x 120 host. The lower half is bare host.
    pan->setGeometry(0, 0, 232, 60);
    QVERIFY(touch::showAt(&host, QSize(232, 120)));
    // At y 100 the press misses the pan and reaches the host, so the count becomes 1.
    touch::press(&host, QPoint(100, 100));
    touch::release(&host, QPoint(100, 100));
    QCOMPARE(host.presses, 1);
    // At y 30 the press lands on the pan. The count staying at 1 shows the pan keeps the press and
    // does not pass it to its parent.
    touch::press(&host, QPoint(100, 30));
    touch::release(&host, QPoint(100, 30));
    QCOMPARE(host.presses, 1);
}

void PanTumblerTest::tumblerSettlesAfterADrag_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("travel");  // along the axis, negative toward later items
    QTest::addColumn<int>("settled");
    // With slots 30 pixels apart, 15 pixels toward later items moves 5 to 6 and 8 pixels stays at
    // 5. Both 45 and 70 pixels settle two items on. The last two rows expect clamping at index 0
    // and index 11.
    QTest::newRow("a third of a pitch up") << 5 << -15 << 6;
    QTest::newRow("too short to move") << 5 << -8 << 5;
    QTest::newRow("down to the previous item") << 5 << 15 << 4;
    QTest::newRow("over one pitch and a half") << 5 << -45 << 7;
    QTest::newRow("over two pitches") << 5 << -70 << 7;
    QTest::newRow("before the first item") << 0 << 40 << 0;
    QTest::newRow("past the last item") << 11 << -40 << 11;
}

void PanTumblerTest::tumblerSettlesAfterADrag()
{
    QFETCH(int, start);
    QFETCH(int, travel);
    QFETCH(int, settled);
    auto tumbler = makeTumbler(start);
    QVERIFY(tumbler);
    ChangeLog changes(tumbler.get());

    // The drag starts at the centre of the middle slot (60 to 90) of the 50 x 150 drum.
    const QPoint from(25, 75);
    touch::press(tumbler.get(), from);
    touch::drag(tumbler.get(), from, from + QPoint(0, travel));
    touch::release(tumbler.get(), from + QPoint(0, travel));

    QCOMPARE(tumbler->getCurrentIndex(), settled);
    // The default items read as the index plus one, so index 6 holds "7".
    QCOMPARE(tumbler->getCurrentValue(), QString::number(settled + 1));
    // A drag that ends where it began emits nothing. Any other drag emits exactly one index change
    // and then one value change, in that order.
    const QStringList expected = settled == start
        ? QStringList()
        : QStringList{QStringLiteral("index %1").arg(settled), QStringLiteral("value %1").arg(settled + 1)};
    QCOMPARE(changes.entries, expected);
}

void PanTumblerTest::tumblerTapMovesWithClickEnable_data()
{
    QTest::addColumn<bool>("clickEnable");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("tapY");
    QTest::addColumn<int>("settled");
    // The five 30-pixel slots map to moves: a tap in the top slot (0-30) goes back two, the second
    // (30-60) back one, the middle stays, and the bottom (120-150) goes on two. Results clamp at
    // index 0. Without click enable no tap moves anything.
    QTest::newRow("first slot goes back two") << true << 5 << 10 << 3;
    QTest::newRow("first slot clamps at the first item") << true << 1 << 10 << 0;
    QTest::newRow("second slot goes back one") << true << 5 << 40 << 4;
    QTest::newRow("middle slot stays") << true << 5 << 75 << 5;
    QTest::newRow("last slot goes on two") << true << 5 << 140 << 7;
    QTest::newRow("without click enable") << false << 5 << 10 << 5;
}

void PanTumblerTest::tumblerTapMovesWithClickEnable()
{
    QFETCH(bool, clickEnable);
    QFETCH(int, start);
    QFETCH(int, tapY);
    QFETCH(int, settled);
    auto tumbler = makeTumbler(start);
    QVERIFY(tumbler);
    tumbler->setClickEnable(clickEnable);
    QSignalSpy changed(tumbler.get(), &Tumbler::currentIndexChanged);

    // A finger that wanders less than 10 pixels still taps.
    touch::press(tumbler.get(), QPoint(25, tapY));
    // The finger wanders four pixels toward the middle so it stays in its slot: 10 goes to 14, 40
    // to 44, 75 to 79 and 140 to 136.
    touch::move(tumbler.get(), QPoint(25, tapY + (tapY > 75 ? -4 : 4)));
    touch::release(tumbler.get(), QPoint(25, tapY + (tapY > 75 ? -4 : 4)));
    QCOMPARE(tumbler->getCurrentIndex(), settled);
    QCOMPARE(changed.count(), settled == start ? 0 : 1);
}

void PanTumblerTest::tumblerSettersAndWheel()
{
    auto tumbler = makeTumbler(0);
    QVERIFY(tumbler);
    ChangeLog changes(tumbler.get());

    tumbler->setCurrentIndex(4);
    // Index 12 is one past the last of the twelve items. It is ignored and the index stays 4.
    tumbler->setCurrentIndex(12); // out of range
    QCOMPARE(tumbler->getCurrentIndex(), 4);
    QCOMPARE(tumbler->getCurrentValue(), QString("5"));

    // Sends a vertical angle delta straight to the drum centre. Qt reports one wheel notch as 120.
    const auto turnWheel = [&](int delta) {
        QWheelEvent wheel(QPointF(25, 75), tumbler->mapToGlobal(QPoint(25, 75)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(tumbler.get(), &wheel);
    };
    // -240 is two notches toward later items, so 4 becomes 6.
    turnWheel(-240);
    QCOMPARE(tumbler->getCurrentIndex(), 6);
    // Ten notches back from 6 stop at 0, and twenty notches forward stop at 11.
    turnWheel(120 * 10);
    QCOMPARE(tumbler->getCurrentIndex(), 0);
    turnWheel(-120 * 20);
    QCOMPARE(tumbler->getCurrentIndex(), 11);
    // Neither setCurrentIndex nor the wheel emitted a change signal, unlike drags and taps.
    QVERIFY(changes.entries.isEmpty());

    // The item is looked up by its text. "3" is index 2 and emits both signals. "13" matches no
    // item and emits nothing.
    tumbler->setCurrentValue(QStringLiteral("3"));
    tumbler->setCurrentValue(QStringLiteral("13")); // not an item
    QCOMPARE(changes.entries, (QStringList{"index 2", "value 3"}));

    // An empty list is refused and the twelve items stay. A new list resets to index 0 with its
    // first item as the value, without further signals, so the log still holds two entries.
    tumbler->setListValue({});
    QCOMPARE(tumbler->getListValue().size(), 12);
    tumbler->setListValue({"A", "B", "C"});
    QCOMPARE(tumbler->getCurrentIndex(), 0);
    QCOMPARE(tumbler->getCurrentValue(), QString("A"));
    QCOMPARE(changes.entries.size(), 2);
}

void PanTumblerTest::tumblerTakesEventsFromItsHost()
{
    // This drum is never shown. Events go straight to mouseEvent, with positions in the drum's own
    // coordinates.
    auto tumbler = std::make_unique<Tumbler>();
    tumbler->setHorizontal(true);
    // Five slots across 1190 pixels make one item 238 pixels wide.
    tumbler->resize(1190, 50); // pitch 238
    QSignalSpy changed(tumbler.get(), &Tumbler::currentIndexChanged);

    const auto feed = [&](QEvent::Type type, int x) {
        QMouseEvent event(type, QPointF(x, 25), Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        tumbler->mouseEvent(&event);
    };
    // The finger presses at 600, moves in 10-pixel steps to 500 and releases there. That is 100
    // pixels toward later items, under half a pitch, yet it lands on index 1 with a single signal.
    feed(QEvent::MouseButtonPress, 600);
    for (int x = 590; x >= 500; x -= 10)
        feed(QEvent::MouseMove, x);
    feed(QEvent::MouseButtonRelease, 500);
    QCOMPARE(tumbler->getCurrentIndex(), 1);
    QCOMPARE(changed.count(), 1);

    // A non-mouse event handed to mouseEvent leaves the index alone.
    QEvent other(QEvent::Enter);
    tumbler->mouseEvent(&other);
    QCOMPARE(tumbler->getCurrentIndex(), 1);
}

void PanTumblerTest::tumblerWithOneItemDrawsNothing()
{
    // Builds a fresh drum for each list, autofilled with white, and reads pixel (2, 2). One item
    // leaves it white, while two items paint over it.
    const auto middlePixel = [](const QStringList& items) {
        Tumbler tumbler;
        tumbler.setListValue(items);
        QPalette white = tumbler.palette();
        white.setColor(QPalette::Window, Qt::white);
        tumbler.setPalette(white);
        tumbler.setAutoFillBackground(true);
        touch::showAt(&tumbler, QSize(50, 150));
        return tumbler.grab().toImage().pixelColor(2, 2);
    };
    QCOMPARE(middlePixel({"only"}), QColor(Qt::white));
    QVERIFY(middlePixel({"one", "two"}) != QColor(Qt::white));
}

void PanTumblerTest::effectSliderValueText()
{
    EFF_Slider slider;
    // Without a function, ValueToString gives the plain number. setShiftFunction routes the value
    // through seven (40 * 7 = 280), and clearFunction brings back the plain text, negative numbers
    // included.
    QCOMPARE(slider.ValueToString(40), QString("40"));
    slider.setShiftFunction(seven);
    QCOMPARE(slider.ValueToString(40), QString("<280>"));
    slider.clearFunction();
    QCOMPARE(slider.ValueToString(-3), QString("-3"));
}

QTEST_MAIN(PanTumblerTest)
#include "test_pantumbler.moc"
