// The small touch widgets under a finger, and the flow layout's geometry.

#include "touch.h"

#include "widgets/cframe.h"
#include "widgets/dcheckbox.h"
#include "widgets/dcombobox.h"
#include "widgets/dscrollarea.h"
#include "widgets/dwidget.h"
#include "widgets/dwidgetmove.h"
#include "widgets/flowlayout.h"

#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <memory>

namespace {

// A row of three 60 x 40 buttons at x = 0, 60 and 120 on a 240-wide container;
// the last 60 pixels are background. The buttons are numbered 3, 4 and 5.
struct ButtonRow {
    // The container the tests press on; as the buttons' parent it deletes them.
    DWidgetMove row;
    QToolButton* buttons[3];
    // Declared after row, so the spies are destroyed before row deletes the buttons they watch.
    std::unique_ptr<QSignalSpy> clicks[3];

    bool show()
    {
        for (int i = 0; i < 3; ++i) {
            buttons[i] = new QToolButton(&row);
            buttons[i]->setGeometry(60 * i, 0, 60, 40);
            clicks[i] = std::make_unique<QSignalSpy>(buttons[i], &QAbstractButton::clicked);
        }
        // Called once the buttons are its children and before they are numbered.
        row.initEventFilter();
        for (int i = 0; i < 3; ++i)
            row.setbuttonNum(buttons[i], 3 + i);
        return touch::showAt(&row, QSize(240, 40));
    }
    QPoint centreOf(int i) const { return QPoint(60 * i + 30, 20); }
    QList<int> clickCounts() const { return {clicks[0]->count(), clicks[1]->count(), clicks[2]->count()}; }
    QTimer* longPressTimer() { return touch::longPressTimer(&row); }
};

// Counts the calls that reach the base showPopup, so a second request while the list is open can
// be told apart from a real reopening.
class CountingCombo : public DComboBox {
public:
    int shown = 0;
    void showPopup() override
    {
        ++shown;
        DComboBox::showPopup();
    }
};

// A 120 x 40 button, as the pickers lay them out.
QPushButton* fixedButton(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    // A fixed size gives the flow layout a 120 x 40 item whatever the style.
    button->setFixedSize(120, 40);
    return button;
}

} // namespace

class SmallWidgetsTest : public QObject {
    Q_OBJECT
private slots:
    void holdingANumberedButtonReportsItsNumber();
    void anyMoveCancelsTheLongPress();
    void holdingADisabledButtonStartsNothing();
    void slidingClicksEachButtonLeft();
    void releasingBackOnTheFirstButtonAddsNoClick();
    void slidingOntoTheBackgroundClicksTheButtonLeft();
    void dwidgetReportsEventsAndTaps();
    void cframeClicksOnlyOnReleaseInside();
    void comboOpensItsListOnceAndIgnoresTheWheel();
    void checkBoxTakesATapAnywhere();
    void scrollAreaFollowsTheFingerSideways();
    void flowLayoutWrapsLines();
    void flowLayoutSkipsHiddenWidgets();
    void flowLayoutItemsAndHeight();
};

void SmallWidgetsTest::holdingANumberedButtonReportsItsNumber()
{
    ButtonRow row;
    QVERIFY(row.show());
    QSignalSpy longPress(&row.row, &DWidgetMove::sigLPress);
    // The press goes to button 0 itself at its centre, the same spot as centreOf(0) on the row.
    touch::press(row.buttons[0], QPoint(30, 20));
    QCOMPARE(row.longPressTimer()->interval(), 500);
    // Fires the 500 ms timer at once instead of waiting; the signal carries 3, button 0's number.
    QVERIFY(touch::expireNow(row.longPressTimer()));
    QCOMPARE(longPress.count(), 1);
    QCOMPARE(longPress.at(0).at(0).toInt(), 3);
    touch::release(row.buttons[0], QPoint(30, 20));
}

void SmallWidgetsTest::anyMoveCancelsTheLongPress()
{
    ButtonRow row;
    QVERIFY(row.show());
    touch::press(&row.row, row.centreOf(1));
    // A single pixel of travel is enough to stop the timer.
    touch::move(&row.row, row.centreOf(1) + QPoint(1, 0));
    QVERIFY(!row.longPressTimer()->isActive());
    touch::release(&row.row, row.centreOf(1) + QPoint(1, 0));
}

void SmallWidgetsTest::holdingADisabledButtonStartsNothing()
{
    ButtonRow row;
    QVERIFY(row.show());
    row.buttons[2]->setEnabled(false);
    // A disabled button under the press is not expected to start the timer.
    touch::press(&row.row, row.centreOf(2));
    QVERIFY(!row.longPressTimer()->isActive());
    touch::release(&row.row, row.centreOf(2));
}

void SmallWidgetsTest::slidingClicksEachButtonLeft()
{
    ButtonRow row;
    QVERIFY(row.show());
    touch::press(&row.row, row.centreOf(0));
    // Leaving a button clicks it: reaching button 1 clicks button 0, reaching button 2 clicks
    // button 1, and the release clicks the button under the finger.
    touch::drag(&row.row, row.centreOf(0), row.centreOf(1));
    QCOMPARE(row.clickCounts(), (QList<int>{1, 0, 0}));
    touch::drag(&row.row, row.centreOf(1), row.centreOf(2));
    QCOMPARE(row.clickCounts(), (QList<int>{1, 1, 0}));
    touch::release(&row.row, row.centreOf(2));
    QCOMPARE(row.clickCounts(), (QList<int>{1, 1, 1}));
}

void SmallWidgetsTest::releasingBackOnTheFirstButtonAddsNoClick()
{
    ButtonRow row;
    QVERIFY(row.show());
    touch::press(&row.row, row.centreOf(0));
    touch::drag(&row.row, row.centreOf(0), row.centreOf(1));
    touch::drag(&row.row, row.centreOf(1), row.centreOf(0));
    touch::release(&row.row, row.centreOf(0));
    // Button 1 clicked once when left and once by its own release.
    QCOMPARE(row.clickCounts(), (QList<int>{2, 1, 0}));

    // A plain tap is the button's own click alone.
    touch::press(&row.row, row.centreOf(2));
    touch::release(&row.row, row.centreOf(2));
    QCOMPARE(row.clickCounts(), (QList<int>{2, 1, 1}));
}

void SmallWidgetsTest::slidingOntoTheBackgroundClicksTheButtonLeft()
{
    ButtonRow row;
    QVERIFY(row.show());
    touch::press(&row.row, row.centreOf(2));
    // x = 210 is in the background strip from 180 to 239: leaving button 2 clicks it, and the
    // release there adds nothing.
    touch::drag(&row.row, row.centreOf(2), QPoint(210, 20));
    touch::release(&row.row, QPoint(210, 20));
    QCOMPARE(row.clickCounts(), (QList<int>{0, 0, 1}));

    // A button disabled while the finger is on it is not clicked on leaving.
    touch::press(&row.row, row.centreOf(2));
    row.buttons[2]->setEnabled(false);
    touch::drag(&row.row, row.centreOf(2), QPoint(210, 20));
    touch::release(&row.row, QPoint(210, 20));
    QCOMPARE(row.clickCounts(), (QList<int>{0, 0, 1}));
}

void SmallWidgetsTest::dwidgetReportsEventsAndTaps()
{
    DWidget area;
    area.addValue(300);
    QVERIFY(touch::showAt(&area, QSize(100, 100)));
    QSignalSpy events(&area, &DWidget::sigMouseEvent);
    QSignalSpy clicked(&area, &DWidget::sigClicked);

    touch::press(&area, QPoint(10, 10));
    touch::move(&area, QPoint(11, 10));
    touch::release(&area, QPoint(11, 10));
    QCOMPARE(clicked.count(), 0);
    // Press, move and release each emit sigMouseEvent with the widget, a kind and the stored
    // value; the one-pixel move keeps the gesture from counting as a tap.
    QCOMPARE(events.count(), 3);
    QList<int> kinds;
    for (const QList<QVariant>& arguments : events) {
        QCOMPARE(arguments.at(0).value<QWidget*>(), static_cast<QWidget*>(&area));
        QCOMPARE(arguments.at(2).toInt(), 44); // 300 in 8 bits
        kinds.append(arguments.at(1).toInt());
    }
    // Kinds arrive in the order press 1, move 3, release 2.
    QCOMPARE(kinds, (QList<int>{1, 3, 2}));

    touch::press(&area, QPoint(20, 20));
    touch::release(&area, QPoint(20, 20));
    // A tap with no move emits sigClicked once, carrying the same 44 (300 - 256).
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 44);
}

void SmallWidgetsTest::cframeClicksOnlyOnReleaseInside()
{
    QWidget host;
    auto* frame = new CFrame(&host);
    frame->setGeometry(0, 0, 100, 100);
    QVERIFY(touch::showAt(&host, QSize(200, 100)));
    QSignalSpy clicked(frame, &CFrame::clicked);

    // The frame covers x 0 to 99 of the 200-wide host: a release at 150 is outside, at (99, 99) on
    // the last inside pixel, and only that one clicks.
    touch::press(&host, QPoint(50, 50));
    touch::release(&host, QPoint(150, 50));
    QCOMPARE(clicked.count(), 0);
    touch::press(&host, QPoint(50, 50));
    touch::release(&host, QPoint(99, 99));
    QCOMPARE(clicked.count(), 1);
}

void SmallWidgetsTest::comboOpensItsListOnceAndIgnoresTheWheel()
{
    CountingCombo combo;
    combo.addItems({"31 band", "15 band", "PEQ"});
    QVERIFY(touch::showAt(&combo, QSize(200, 40)));

    combo.onShowPopup();
    // A second request while the list is open is not expected to show it again; after hidePopup it
    // opens once more.
    combo.onShowPopup();
    QCOMPARE(combo.shown, 1);
    combo.hidePopup();
    combo.onShowPopup();
    QCOMPARE(combo.shown, 2);
    combo.hidePopup();

    combo.setCurrentIndex(1);
    // One notch down (-120) sent straight to the combo; the index is expected to stay 1.
    QWheelEvent wheel(QPointF(10, 10), combo.mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&combo, &wheel);
    QCOMPARE(combo.currentIndex(), 1);
}

void SmallWidgetsTest::checkBoxTakesATapAnywhere()
{
    DCheckBox box;
    box.setText(QStringLiteral("Link"));
    QVERIFY(touch::showAt(&box, QSize(300, 40)));
    // (290, 35) is near the far corner of the 300 x 40 box, away from its indicator and text, and
    // the tap still checks it.
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(290, 35));
    QVERIFY(box.isChecked());
}

void SmallWidgetsTest::scrollAreaFollowsTheFingerSideways()
{
    DscrollArea area;
    auto* content = new QWidget;
    content->setFixedSize(1000, 80);
    area.setWidget(content);
    // The area also filters its content's events, so touches landing on the content reach it.
    content->installEventFilter(&area);
    QVERIFY(touch::showAt(&area, QSize(300, 120)));
    QScrollBar* bar = area.horizontalScrollBar();

    touch::press(&area, QPoint(200, 40));
    touch::drag(&area, QPoint(200, 40), QPoint(150, 40));
    touch::release(&area, QPoint(150, 40));
    // Moving the finger 50 pixels left scrolls 50 to the right.
    QCOMPARE(bar->value(), 50);

    // Dragging back past the start leaves the value where it last was above 0.
    touch::press(&area, QPoint(100, 40));
    // From 50, ten steps of 10 pixels back give 40, 30, 20 and 10; the step that would reach 0 and
    // every later one leave 10.
    touch::drag(&area, QPoint(100, 40), QPoint(200, 40), 10);
    touch::release(&area, QPoint(200, 40));
    QCOMPARE(bar->value(), 10);
}

// Margin 20 and spacing 10 on a 300-wide area (right edge at column 279): two
// 120-pixel buttons fit on a line, the third wraps.
void SmallWidgetsTest::flowLayoutWrapsLines()
{
    QWidget area;
    auto* layout = new FlowLayout(&area, 20, 10, 10);
    QPushButton* buttons[3];
    for (QPushButton*& button : buttons) {
        button = fixedButton(&area);
        layout->addWidget(button);
    }
    layout->setGeometry(QRect(0, 0, 300, 200));
    // 20 + 120 = 140, plus spacing 10 puts the second at 150 ending at column 269; the third would
    // end at 399, past 279, so it wraps to y = 20 + 40 + 10 = 70.
    QCOMPARE(buttons[0]->geometry(), QRect(20, 20, 120, 40));
    QCOMPARE(buttons[1]->geometry(), QRect(150, 20, 120, 40));
    QCOMPARE(buttons[2]->geometry(), QRect(20, 70, 120, 40));
    QCOMPARE(layout->heightForWidth(300), 20 + 40 + 10 + 40 + 20);
}

void SmallWidgetsTest::flowLayoutSkipsHiddenWidgets()
{
    QWidget area;
    auto* layout = new FlowLayout(&area, 20, 10, 10);
    QPushButton* first = fixedButton(&area);
    QPushButton* hidden = fixedButton(&area);
    QPushButton* second = fixedButton(&area);
    hidden->hide();
    layout->addWidget(first);
    layout->addWidget(hidden);
    layout->addWidget(second);
    layout->setGeometry(QRect(0, 0, 300, 200));
    // The hidden button takes no place, so the second visible one sits where the second of three
    // did.
    QCOMPARE(second->geometry(), QRect(150, 20, 120, 40));
}

void SmallWidgetsTest::flowLayoutItemsAndHeight()
{
    FlowLayout layout(20, 10, 10);
    // An empty layout is just its margins: 20 + 20 = 40.
    QCOMPARE(layout.heightForWidth(300), 40);
    QVERIFY(layout.hasHeightForWidth());
    QCOMPARE(layout.expandingDirections(), Qt::Orientations());
    QVERIFY(!layout.itemAt(0));
    QVERIFY(!layout.takeAt(-1));

    QWidget owner;
    layout.addWidget(fixedButton(&owner));
    QCOMPARE(layout.count(), 1);
    QVERIFY(layout.itemAt(0));
    QVERIFY(!layout.itemAt(1));
    // 120 + 2 x 20 by 40 + 2 x 20.
    QCOMPARE(layout.minimumSize(), QSize(160, 80));
    QCOMPARE(layout.sizeHint(), layout.minimumSize());
    // takeAt hands the item to the caller, which deletes it; the button itself still belongs to
    // owner.
    delete layout.takeAt(0);
    QCOMPARE(layout.count(), 0);
}

QTEST_MAIN(SmallWidgetsTest)
#include "test_smallwidgets.moc"
