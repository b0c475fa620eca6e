// The switch button: every press toggles and announces, setChecked is silent,
// and the knob sits where the state puts it.

#include "touch.h"

#include "widgets/switchbutton.h"

#include <memory>

namespace {

// The track has one colour in both states and the two knob colours differ, so a single pixel shows
// both where the knob is and which state is drawn: kTrack means no knob there.
const QColor kTrack(10, 10, 10);
const QColor kKnobOff(40, 40, 40);
const QColor kKnobOn(0, 85, 255);

// Styled as the pages style their switches.
std::unique_ptr<SwitchButton> makeSwitch()
{
    auto button = std::make_unique<SwitchButton>();
    // Both track colours are the same, so between states only the knob's colour and position
    // change in the grabbed images.
    button->setBgColor(kTrack, kTrack);
    button->setSliderColor(kKnobOff, kKnobOn);
    return button;
}

// Reads the first argument of each recorded checkedChanged emission as a bool, in emission order,
// so a whole run of announcements can be compared in one QCOMPARE.
QList<bool> announced(const QSignalSpy& spy)
{
    QList<bool> states;
    for (const QList<QVariant>& arguments : spy)
        states.append(arguments.at(0).toBool());
    return states;
}

} // namespace

class SwitchButtonTest : public QObject {
    Q_OBJECT
private slots:
    void everyPressTogglesAndAnnounces();
    void onPressByNameIsATouch();
    void setCheckedIsSilent();
    void knobSitsAtItsEnd();
    void knobFollowsALaterResize();
    void missingPictureDrawsNothing();
};

void SwitchButtonTest::everyPressTogglesAndAnnounces()
{
    auto button = makeSwitch();
    QVERIFY(touch::showAt(button.get(), QSize(60, 30)));
    QSignalSpy changed(button.get(), &SwitchButton::checkedChanged);

    // The state flips on the press itself, before any release: isChecked is already true here.
    touch::press(button.get(), QPoint(5, 5));
    QVERIFY(button->isChecked());
    // Dragging to the far end and releasing neither toggles again nor reverts; only the next
    // press, at the opposite corner, toggles back.
    touch::move(button.get(), QPoint(50, 5));
    touch::release(button.get(), QPoint(50, 5));
    touch::press(button.get(), QPoint(55, 25));
    touch::release(button.get(), QPoint(55, 25));

    // Exactly one announcement per press, true then false; the move and the releases add none.
    QCOMPARE(announced(changed), (QList<bool>{true, false}));
    QVERIFY(!button->isChecked());
}

void SwitchButtonTest::onPressByNameIsATouch()
{
    auto button = makeSwitch();
    QSignalSpy changed(button.get(), &SwitchButton::checkedChanged);
    // The call succeeds only if onPress is invokable by name; the switch is never shown, yet the
    // call toggles and announces just as a touch does.
    QVERIFY(QMetaObject::invokeMethod(button.get(), "onPress"));
    QCOMPARE(announced(changed), QList<bool>{true});
}

void SwitchButtonTest::setCheckedIsSilent()
{
    auto button = makeSwitch();
    QVERIFY(touch::showAt(button.get(), QSize(60, 30)));
    QSignalSpy changed(button.get(), &SwitchButton::checkedChanged);
    touch::PaintCounter counter;
    // Installed after showAt, so the paints of the first showing are not counted.
    button->installEventFilter(&counter);

    // A new switch starts unchecked, so this sets the state it already has; processEvents flushes
    // any pending update, so a scheduled repaint would have been counted.
    button->setChecked(false);
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 0);

    button->setChecked(true);
    QVERIFY(button->isChecked());
    // Waits up to 30 s for the count to reach 1: the real change repaints.
    QTRY_COMPARE_WITH_TIMEOUT(counter.paints, 1, 30000);
    // Neither setChecked call emits checkedChanged, whether or not the state changed.
    QVERIFY(changed.isEmpty());
}

// 60 x 30, rounded style: the knob is 26 wide, from x = 2 when off and from
// x = 32 when on.
void SwitchButtonTest::knobSitsAtItsEnd()
{
    auto button = makeSwitch();
    QVERIFY(touch::showAt(button.get(), QSize(60, 30)));
    QImage image = button->grab().toImage();
    // Off, the 26-wide knob covers x 2..27, so x = 15 is knob and x = 45 is bare track.
    QCOMPARE(image.pixelColor(15, 15), kKnobOff);
    QCOMPARE(image.pixelColor(45, 15), kTrack);

    // A press anywhere toggles, even at the left end where the knob sits while off.
    touch::press(button.get(), QPoint(5, 5));
    touch::release(button.get(), QPoint(5, 5));
    image = button->grab().toImage();
    // On, the knob covers x 32..57, so x = 30 and x = 59 lie on the track on either side and x =
    // 33 and x = 56 lie just inside the knob.
    QCOMPARE(image.pixelColor(30, 15), kTrack);
    QCOMPARE(image.pixelColor(33, 15), kKnobOn);
    QCOMPARE(image.pixelColor(56, 15), kKnobOn);
    QCOMPARE(image.pixelColor(59, 15), kTrack);

    touch::press(button.get(), QPoint(5, 5));
    touch::release(button.get(), QPoint(5, 5));
    image = button->grab().toImage();
    QCOMPARE(image.pixelColor(15, 15), kKnobOff);
    QCOMPARE(image.pixelColor(45, 15), kTrack);
}

// A page may set the state before its form gives the switch its final size.
void SwitchButtonTest::knobFollowsALaterResize()
{
    auto button = makeSwitch();
    // The state is set while the switch is 200 wide; after the resize to 60 the knob must sit at x
    // 32..57 of the new width (so x = 45 is knob, x = 15 is track), not at a place worked out from
    // 200.
    button->resize(200, 30);
    button->setChecked(true);
    QVERIFY(touch::showAt(button.get(), QSize(60, 30)));
    const QImage image = button->grab().toImage();
    QCOMPARE(image.pixelColor(45, 15), kKnobOn);
    QCOMPARE(image.pixelColor(15, 15), kTrack);
}

void SwitchButtonTest::missingPictureDrawsNothing()
{
    auto button = makeSwitch();
    // Image style with no picture set.
    button->setButtonStyle(SwitchButton::StyleImage);
    // A white, auto-filled window background shows through wherever nothing is drawn, so white at
    // x = 0, 5, ..., 55 on row 15 means neither track nor knob was painted.
    QPalette white = button->palette();
    white.setColor(QPalette::Window, Qt::white);
    button->setPalette(white);
    button->setAutoFillBackground(true);
    QVERIFY(touch::showAt(button.get(), QSize(60, 30)));
    const QImage image = button->grab().toImage();
    for (int x = 0; x < 60; x += 5)
        QCOMPARE(image.pixelColor(x, 15), QColor(Qt::white));
}

QTEST_MAIN(SwitchButtonTest)
#include "test_switchbutton.moc"
