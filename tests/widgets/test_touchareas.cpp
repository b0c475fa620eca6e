// Enlarged touch areas on a small page and a small panel: a caption and a
// display stand over a button's enlarged area, as the delay dial stands over
// the delay button of the channel pages.

#include "touch.h"

#include "testenvironment.h"

#include "widgets/touchareafilter.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

namespace {

// A part of the page whose children take no presses of their own; it counts
// the presses that reach it and keeps them from its own parent.
class Backdrop : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
};

// The page form: areas on the children of `backdrop`, registered again on
// every move of the page.
class Page : public QWidget {
public:
    Backdrop* backdrop = new Backdrop(this);
    QToolButton* button = new QToolButton(backdrop);
    QLabel* caption = new QLabel(QStringLiteral("Delay"), backdrop);
    QToolButton* neighbour = new QToolButton(backdrop);
    TouchAreaFilter areas{this, TouchAreaFilter::Form::Page};
    int registrations = 0;

    explicit Page(QWidget* parent) : QWidget(parent)
    {
        setGeometry(0, 0, 400, 400);
        backdrop->setGeometry(0, 0, 400, 400);
        button->setGeometry(100, 200, 80, 40);
        caption->setGeometry(100, 110, 80, 80);   // over the area above the button
        neighbour->setGeometry(200, 200, 80, 40);
        registerAreas();
    }

    void registerAreas()
    {
        ++registrations;
        areas.addTouchAreas({{button, "click", 0, -80, 0, 0}});
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return areas.filterPress(watched, event); }
    void moveEvent(QMoveEvent*) override { registerAreas(); }
};

// The panel form: presses reaching the panel itself go to its areas.
class Panel : public QWidget {
public:
    TouchAreaFilter areas{this, TouchAreaFilter::Form::Panel};
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override { areas.dispatchPress(event); }
};

// A press delivered straight to `target` at a fractional screen position.
void pressAtScreen(QWidget* target, QPointF screen)
{
    const QPointF local = screen - QPointF(target->mapToGlobal(QPoint(0, 0)));
    QMouseEvent press(QEvent::MouseButtonPress, local, local, screen, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

QPoint above(QWidget* control, int pixels)
{
    return control->mapToGlobal(QPoint(control->width() / 2, -pixels));
}

} // namespace

class TouchAreasTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void aPressAboveTheButtonClicksItWithinTheMargin_data();
    void aPressAboveTheButtonClicksItWithinTheMargin();
    void aPressOnTheButtonClicksItOnce();
    void theParentStillGetsThePress();
    void overlappingAreasFireInRegistrationOrder();
    void registeringAgainReplacesTheEntryAtTheEnd();
    void areasFollowAMoveOfThePage();
    void areasFollowTheirControlsWithoutRegisteringAgain();
    void halfPixelsRoundUpward_data();
    void halfPixelsRoundUpward();
    void anUnknownMethodDoesNothingAndTheRestStillFire();
    void onlyAreasOfTheWatchedParentFire();
    void aPressBesideTheParentReachesTheAreaFromAround_data();
    void aPressBesideTheParentReachesTheAreaFromAround();
    void thePanelFormFiresWithoutAParentTest();

private:
    TestEnvironment env;
    QWidget* window = nullptr;
    Page* page = nullptr;
};

void TouchAreasTest::init()
{
    window = new QWidget;
    page = new Page(window);
    QVERIFY(touch::showAt(window, QSize(500, 500)));
    page->registerAreas();   // the window has found its place on the screen now
}

void TouchAreasTest::cleanup()
{
    delete window;
}

void TouchAreasTest::aPressAboveTheButtonClicksItWithinTheMargin_data()
{
    QTest::addColumn<int>("pixelsAbove");
    QTest::addColumn<int>("clicks");
    QTest::newRow("on the caption, 50 above") << 50 << 1;
    QTest::newRow("on the backdrop, 80 above (the edge)") << 80 << 1;
    QTest::newRow("81 above") << 81 << 0;
}

void TouchAreasTest::aPressAboveTheButtonClicksItWithinTheMargin()
{
    QFETCH(int, pixelsAbove);
    QSignalSpy clicked(page->button, &QToolButton::clicked);
    touch::pressAt(window, above(page->button, pixelsAbove));
    touch::releaseAt(window, above(page->button, pixelsAbove));
    QTEST(clicked.count(), "clicks");
}

void TouchAreasTest::aPressOnTheButtonClicksItOnce()
{
    QSignalSpy clicked(page->button, &QToolButton::clicked);
    touch::tap(page->button);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(page->backdrop->presses, 0);
}

void TouchAreasTest::theParentStillGetsThePress()
{
    QSignalSpy clicked(page->button, &QToolButton::clicked);
    touch::pressAt(window, above(page->button, 20));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(page->backdrop->presses, 1);
    touch::releaseAt(window, above(page->button, 20));
}

void TouchAreasTest::overlappingAreasFireInRegistrationOrder()
{
    QStringList fired;
    connect(page->neighbour, &QToolButton::clicked, this, [&] { fired << QStringLiteral("neighbour"); });
    connect(page->button, &QToolButton::clicked, this, [&] { fired << QStringLiteral("button"); });
    // The neighbour's area reaches left over the button's upper area.
    page->areas.addTouchArea(page->neighbour, QStringLiteral("click"), -100, -80, 0, 0);
    touch::pressAt(window, above(page->button, 30));
    touch::releaseAt(window, above(page->button, 30));
    QCOMPARE(fired, QStringList({QStringLiteral("button"), QStringLiteral("neighbour")}));
}

void TouchAreasTest::registeringAgainReplacesTheEntryAtTheEnd()
{
    page->areas.addTouchArea(page->neighbour, QStringLiteral("click"), 0, 0, 0, 0);
    page->areas.addTouchArea(page->button, QStringLiteral("animateClick"), 0, -20, 0, 0);
    QCOMPARE(page->areas.count(), 2);
    QCOMPARE(page->areas.control(0), page->neighbour);
    QCOMPARE(page->areas.control(1), page->button);
    QCOMPARE(page->areas.method(1), QStringLiteral("animateClick"));
    const QRect buttonOnScreen(page->button->mapToGlobal(QPoint(0, 0)), page->button->size());
    QCOMPARE(page->areas.rect(1), buttonOnScreen.adjusted(0, -20, 0, 0));
}

void TouchAreasTest::areasFollowAMoveOfThePage()
{
    // Before the move the area spans window pixels x 100..179, y 120..239;
    // after moving the page by (40, 30), x 140..219, y 150..269.
    const int registrations = page->registrations;
    page->move(40, 30);
    QCOMPARE(page->registrations, registrations + 1);

    QSignalSpy clicked(page->button, &QToolButton::clicked);
    const QPoint oldPlaceOnly = window->mapToGlobal(QPoint(110, 130));
    touch::pressAt(window, oldPlaceOnly);
    touch::releaseAt(window, oldPlaceOnly);
    QCOMPARE(clicked.count(), 0);
    const QPoint newPlaceOnly = window->mapToGlobal(QPoint(210, 160));
    touch::pressAt(window, newPlaceOnly);
    touch::releaseAt(window, newPlaceOnly);
    QCOMPARE(clicked.count(), 1);
}

void TouchAreasTest::areasFollowTheirControlsWithoutRegisteringAgain()
{
    // The button moves within the page, as a layout places a control after
    // it was registered; nothing registers it again. Its area moves from
    // window pixels y 120..239 to y 220..339.
    const int registrations = page->registrations;
    page->button->move(100, 300);
    QCOMPARE(page->registrations, registrations);
    QCOMPARE(page->areas.rect(0), QRect(page->button->mapToGlobal(QPoint(0, -80)), QSize(80, 120)));

    QSignalSpy clicked(page->button, &QToolButton::clicked);
    const QPoint oldPlaceOnly = window->mapToGlobal(QPoint(110, 130));
    touch::pressAt(window, oldPlaceOnly);
    touch::releaseAt(window, oldPlaceOnly);
    QCOMPARE(clicked.count(), 0);
    touch::pressAt(window, above(page->button, 30));
    touch::releaseAt(window, above(page->button, 30));
    QCOMPARE(clicked.count(), 1);
}

void TouchAreasTest::halfPixelsRoundUpward_data()
{
    QTest::addColumn<qreal>("offset");   // from the area's left edge
    QTest::addColumn<int>("clicks");
    QTest::newRow("half a pixel left of the edge rounds onto it") << -0.5 << 1;
    QTest::newRow("a little more than half rounds off it") << -0.51 << 0;
}

void TouchAreasTest::halfPixelsRoundUpward()
{
    QFETCH(qreal, offset);
    QSignalSpy clicked(page->button, &QToolButton::clicked);
    const QRect area = page->areas.rect(0);
    pressAtScreen(page->backdrop, QPointF(area.left() + offset, area.top() + 10));
    QTEST(clicked.count(), "clicks");
}

void TouchAreasTest::anUnknownMethodDoesNothingAndTheRestStillFire()
{
    QSignalSpy buttonClicked(page->button, &QToolButton::clicked);
    QSignalSpy neighbourClicked(page->neighbour, &QToolButton::clicked);
    page->areas.addTouchArea(page->button, QStringLiteral("noSuchMethod"), 0, -80, 0, 0);
    page->areas.addTouchArea(page->neighbour, QStringLiteral("click"), -100, -80, 0, 0);
    touch::pressAt(window, above(page->button, 30));
    touch::releaseAt(window, above(page->button, 30));
    QCOMPARE(buttonClicked.count(), 0);
    QCOMPARE(neighbourClicked.count(), 1);
}

void TouchAreasTest::onlyAreasOfTheWatchedParentFire()
{
    // A button elsewhere on the page whose area covers the same spot: the
    // press reaches only the backdrop, so only the backdrop's areas count.
    auto* stranger = new QToolButton(page);
    stranger->setGeometry(100, 300, 80, 40);
    page->areas.addTouchArea(stranger, QStringLiteral("click"), 0, -300, 0, 0);
    QSignalSpy strangerClicked(stranger, &QToolButton::clicked);
    QSignalSpy buttonClicked(page->button, &QToolButton::clicked);
    touch::pressAt(window, above(page->button, 30));
    touch::releaseAt(window, above(page->button, 30));
    QCOMPARE(buttonClicked.count(), 1);
    QCOMPARE(strangerClicked.count(), 0);
}

void TouchAreasTest::aPressBesideTheParentReachesTheAreaFromAround_data()
{
    QTest::addColumn<int>("below");   // pixels below the button's bottom edge
    QTest::addColumn<bool>("shown");  // the button's box
    QTest::addColumn<int>("clicks");
    QTest::newRow("in the box, 5 below") << 5 << true << 1;
    QTest::newRow("beside the box, 10 below") << 10 << true << 1;
    QTest::newRow("beside the box, 16 below") << 16 << true << 0;
    QTest::newRow("the box hidden, 10 below") << 10 << false << 0;
}

void TouchAreasTest::aPressBesideTheParentReachesTheAreaFromAround()
{
    QFETCH(int, below);
    QFETCH(bool, shown);
    // A box whose bottom edge lies 6 px below its button, as a tab page's
    // lies below its pre/post buttons; the area reaches 15 px below.
    auto* box = new QWidget(page->backdrop);
    box->setGeometry(200, 300, 100, 56);
    auto* button = new QToolButton(box);
    button->setGeometry(10, 10, 80, 40);
    box->setVisible(shown);
    page->areas.addTouchArea(button, QStringLiteral("click"), 0, -15, 0, 15);
    QSignalSpy clicked(button, &QToolButton::clicked);
    const QPoint at = button->mapToGlobal(QPoint(button->width() / 2, button->height() - 1 + below));
    touch::pressAt(window, at);
    touch::releaseAt(window, at);
    QTEST(int(clicked.count()), "clicks");
}

void TouchAreasTest::thePanelFormFiresWithoutAParentTest()
{
    QWidget host;
    auto* panel = new Panel(&host);
    panel->setGeometry(0, 0, 300, 300);
    auto* knob = new QToolButton(&host);   // not a child of the panel
    knob->setGeometry(50, 310, 60, 30);
    QVERIFY(touch::showAt(&host, QSize(300, 400)));
    panel->areas.addTouchArea(knob, QStringLiteral("click"), 0, -100, 0, 0);
    QSignalSpy clicked(knob, &QToolButton::clicked);
    touch::tap(panel, QPoint(70, 250));
    QCOMPARE(clicked.count(), 1);
    touch::tap(panel, QPoint(200, 250));
    QCOMPARE(clicked.count(), 1);
}

QTEST_MAIN(TouchAreasTest)
#include "test_touchareas.moc"
