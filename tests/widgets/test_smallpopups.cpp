// The small popups over a host standing in for the main window: the
// talk-back level read-out, the scenes page's load/save selector, the
// amplifier/transfer question and the expansion-unit test window.

#include "touch.h"

#include "testenvironment.h"

#include "core/comcon_convert.h"
#include "core/comcon_state.h"
#include "widgets/cs_slider.h"
#include "widgets/expandwindow.h"
#include "widgets/loadsaveselectview.h"
#include "widgets/messageboxtransfer.h"
#include "widgets/talkbackvoldialog.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QToolButton>

#include <functional>

namespace {

void tap(QWidget* widget, QPoint pos)
{
    touch::press(widget, pos);
    touch::release(widget, pos);
}

void tapButton(QWidget* popup, const char* name)
{
    // QVERIFY here returns from this helper only; the failure is still recorded for the running
    // test.
    auto* button = popup->findChild<QToolButton*>(QLatin1String(name));
    QVERIFY(button);
    tap(button, button->rect().center());
}

void dragOn(QWidget* widget, QPoint from, QPoint to)
{
    // Press, move and release, so the release lands away from the press by the whole travel.
    touch::press(widget, from);
    touch::drag(widget, from, to);
    touch::release(widget, to);
}

QString labelText(QWidget* popup, const char* name)
{
    return popup->findChild<QLabel*>(QLatin1String(name))->text();
}

bool buttonShown(QWidget* popup, const char* name)
{
    // isVisible is true only when the button and all its ancestors are shown, so this reads false
    // whenever the popup itself is hidden.
    return popup->findChild<QToolButton*>(QLatin1String(name))->isVisible();
}

} // namespace

class SmallPopupsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void talkbackShowsTheLevelInTheLanguage_data();
    void talkbackShowsTheLevelInTheLanguage();
    void talkbackStaysOneSecondAfterTheLastUpdate();
    void talkbackHidesOnAPressAndTheBarTakesNoTouch();

    void selectorReportsTheChoiceOfEachForm();
    void selectorNeverShowsTheFourthAndFifthButton();
    void selectorClosesOnATapBesideTheButtonsOnly_data();
    void selectorClosesOnATapBesideTheButtonsOnly();

    void transferBoxAnswersInTheLanguage_data();
    void transferBoxAnswersInTheLanguage();

    void expansionWindowButtonsCloseIt_data();
    void expansionWindowButtonsCloseIt();
    void expansionWindowClosesOnAPlainTapOnTheDimmedAreaOnly_data();
    void expansionWindowClosesOnAPlainTapOnTheDimmedAreaOnly();

private:
    // Declared before host, so it is constructed first and destroyed last.
    TestEnvironment env;
    // Stands for the main window: shown once at 1280 x 800 and published as comCon::BaseWindows,
    // it is the parent the talk-back dialog is expected to take.
    QWidget host;
};

void SmallPopupsTest::initTestCase()
{
    QVERIFY(touch::showAt(&host, QSize(1280, 800)));
    comCon::BaseWindows = &host;
}

void SmallPopupsTest::init()
{
    // Runs before every test function and data row; the popups clear INITEND and EN_KEY and the
    // tests check that they come back, so each starts in English with both set.
    comCon::SysData.language = 0;
    comCon::INITEND = true;
    comCon::EN_KEY = true;
}

void SmallPopupsTest::talkbackShowsTheLevelInTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("levelText");
    // 190 is expected to read 0dB; other levels are compared with QString_Vol, and language 7 has
    // no caption of its own, so the label keeps the text set before.
    QTest::newRow("English, 0 dB") << 0 << 190 << "Volume" << "0dB";
    QTest::newRow("simplified") << 1 << 190 << "音量" << "0dB";
    QTest::newRow("traditional, off") << 2 << 0 << "音量" << QString_Vol(0);
    QTest::newRow("unknown language keeps the caption") << 7 << 250 << "kept" << QString_Vol(250);
}

void SmallPopupsTest::talkbackShowsTheLevelInTheLanguage()
{
    QFETCH(int, language);
    QFETCH(int, level);
    // The first call makes the static dialog available; its caption is then overwritten with
    // "kept" so a language without a caption shows whether the label was touched.
    TalkbackVolDialog::showDialog(10);
    TalkbackVolDialog* dialog = TalkbackVolDialog::talDialog;
    dialog->findChild<QLabel*>(QStringLiteral("label_Talkback"))->setText(QStringLiteral("kept"));
    // The language changes only after the first show, so only the second call is made in it.
    comCon::SysData.language = language;

    TalkbackVolDialog::showDialog(level);

    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->parentWidget(), &host);
    QCOMPARE(dialog->geometry(), QRect(0, 0, 1280, 800));
    QTEST(labelText(dialog, "label_Talkback"), "caption");
    QTEST(labelText(dialog, "label_Talkback_Val"), "levelText");
    auto* bar = dialog->findChild<CS_Slider*>(QStringLiteral("verticalSlider_Talkback_Val"));
    QCOMPARE(bar->maximum(), 250);
    QCOMPARE(bar->value(), level);
}

void SmallPopupsTest::talkbackStaysOneSecondAfterTheLastUpdate()
{
    QElapsedTimer clock;
    clock.start();
    TalkbackVolDialog::showDialog(190);
    TalkbackVolDialog* dialog = TalkbackVolDialog::talDialog;
    // When the dialog hides, as it happens (a busy machine may notice late).
    qint64 hiddenAt = -1;
    // A local event filter that stamps the clock on Hide and returns false, so the dialog still
    // receives every event.
    struct HideWatch : QObject {
        const QElapsedTimer* clock;
        qint64* hiddenAt;
        HideWatch(const QElapsedTimer* c, qint64* at) : clock(c), hiddenAt(at) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Hide)
                *hiddenAt = clock->elapsed();
            return false;
        }
    } watch(&clock, &hiddenAt);
    dialog->installEventFilter(&watch);

    // 600 ms is inside the first update's second, so the dialog should still be up for the second
    // update.
    QTest::qWait(600);
    // Taken before the update restarts the countdown, so a pause of this
    // thread between the two cannot shorten the measured second.
    const qint64 secondUpdate = clock.elapsed();
    TalkbackVolDialog::showDialog(200);
    QVERIFY(dialog->isVisible());
    QCOMPARE(labelText(dialog, "label_Talkback_Val"), QString_Vol(200));

    // Hidden a second after the second update, not after the first: the
    // update restarted the countdown (which may end up to 5 % early).
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 10000);
    // The dialog is static and outlives this function, so the filter living on the stack must be
    // removed before watch is destroyed.
    dialog->removeEventFilter(&watch);
    // Had only the first update counted, the hide would come about 400 ms after secondUpdate; 950
    // allows the countdown's 5 % early end.
    QVERIFY2(hiddenAt - secondUpdate >= 950, qPrintable(QString::number(hiddenAt - secondUpdate)));
}

void SmallPopupsTest::talkbackHidesOnAPressAndTheBarTakesNoTouch()
{
    TalkbackVolDialog::showDialog(120);
    TalkbackVolDialog* dialog = TalkbackVolDialog::talDialog;
    auto* bar = dialog->findChild<CS_Slider*>(QStringLiteral("verticalSlider_Talkback_Val"));
    QSignalSpy moved(bar, &QSlider::sliderMoved);

    // The bar's centre in dialog coordinates, so the press is delivered through the dialog at the
    // bar's spot.
    const QPoint onTheBar = bar->mapTo(dialog, bar->rect().center());
    touch::press(dialog, onTheBar);
    // The press alone, before any release, is expected to hide the dialog.
    QVERIFY(!dialog->isVisible());
    touch::release(dialog, onTheBar);
    QCOMPARE(moved.count(), 0);
    // No sliderMoved and the value still 120: the touch on the bar changed nothing.
    QCOMPARE(bar->value(), 120);

    TalkbackVolDialog::showDialog(130);
    QVERIFY(dialog->isVisible());
    tap(dialog, QPoint(30, 30));
    QVERIFY(!dialog->isVisible());
}

void SmallPopupsTest::selectorReportsTheChoiceOfEachForm()
{
    LoadSaveSelectView selector(&host);
    selector.setGeometry(host.rect());
    // Scene choices come on sigViewSelct and effect choices on sigViewSelctFx; both carry the
    // tapped button's index.
    QSignalSpy scene(&selector, &LoadSaveSelectView::sigViewSelct);
    QSignalSpy effects(&selector, &LoadSaveSelectView::sigViewSelctFx);

    selector.initShow(QStringLiteral("All"), QStringLiteral("Fx1"), QStringLiteral("Fx2"));
    QVERIFY(selector.isVisible());
    // Showing the selector clears INITEND while the question is open.
    QVERIFY(!comCon::INITEND);
    QCOMPARE(selector.findChild<QToolButton*>(QStringLiteral("toolButton_3"))->text(), QStringLiteral("Fx2"));
    tapButton(&selector, "toolButton_2");
    QVERIFY(!selector.isVisible());
    QCOMPARE(scene.count(), 1);
    // Button names count from 1 and indexes from 0: toolButton_2 reports 1, toolButton_1 reports 0
    // and toolButton_3 reports 2.
    QCOMPARE(scene.first().first().toInt(), 1);
    QVERIFY(!comCon::INITEND);   // whoever carries the choice out opens the input

    selector.initFxShow(QStringLiteral("Fx1"), QStringLiteral("Fx2"));
    QVERIFY(!buttonShown(&selector, "toolButton_3"));
    tapButton(&selector, "toolButton_1");
    QCOMPARE(effects.count(), 1);
    QCOMPARE(effects.first().first().toInt(), 0);
    QCOMPARE(scene.count(), 1);

    selector.initShow(QStringLiteral("All"), QStringLiteral("Fx1"), QStringLiteral("Fx2"));
    QVERIFY(buttonShown(&selector, "toolButton_3"));
    tapButton(&selector, "toolButton_3");
    QCOMPARE(scene.count(), 2);
    QCOMPARE(scene.last().first().toInt(), 2);
}

void SmallPopupsTest::selectorNeverShowsTheFourthAndFifthButton()
{
    LoadSaveSelectView selector(&host);
    selector.setGeometry(host.rect());
    selector.initShow(QStringLiteral("All"), QStringLiteral("Fx1"), QStringLiteral("Fx2"));
    QVERIFY(!buttonShown(&selector, "toolButton_4"));
    QVERIFY(!buttonShown(&selector, "toolButton_5"));
    selector.initFxShow(QStringLiteral("Fx1"), QStringLiteral("Fx2"));
    QVERIFY(!buttonShown(&selector, "toolButton_4"));
    QVERIFY(!buttonShown(&selector, "toolButton_5"));
}

void SmallPopupsTest::selectorClosesOnATapBesideTheButtonsOnly_data()
{
    QTest::addColumn<QPoint>("travel");
    QTest::addColumn<bool>("closes");
    QTest::newRow("tap") << QPoint(0, 0) << true;
    // Both axes at 24 and at 25 still close, while 26 along one axis keeps the selector open, so a
    // release within 25 pixels of the press in each direction counts as a tap.
    QTest::newRow("24 pixels up and left") << QPoint(-24, -24) << true;
    QTest::newRow("25 pixels down and right") << QPoint(25, 25) << true;
    QTest::newRow("26 pixels right") << QPoint(26, 0) << false;
    QTest::newRow("60 pixel drag") << QPoint(0, 60) << false;
}

// A drag that leaves the selector open keeps the pages' input shut: the
// question is still waiting for its answer.
void SmallPopupsTest::selectorClosesOnATapBesideTheButtonsOnly()
{
    QFETCH(QPoint, travel);
    QFETCH(bool, closes);
    LoadSaveSelectView selector(&host);
    selector.setGeometry(host.rect());
    QSignalSpy scene(&selector, &LoadSaveSelectView::sigViewSelct);
    selector.initShow(QStringLiteral("All"), QStringLiteral("Fx1"), QStringLiteral("Fx2"));

    // (200, 100) lies beside the buttons, so no gesture here may emit a choice; only visibility
    // and INITEND depend on the travel.
    dragOn(&selector, QPoint(200, 100), QPoint(200, 100) + travel);

    QCOMPARE(selector.isVisible(), !closes);
    QCOMPARE(bool(comCon::INITEND), closes);
    QCOMPARE(scene.count(), 0);
}

void SmallPopupsTest::transferBoxAnswersInTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("yesCaption");
    QTest::addColumn<QString>("noCaption");
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<bool>("answer");
    QTest::newRow("English, amplifier") << 0 << "Amplifier connection" << "Transfer" << "toolButton_YES" << true;
    QTest::newRow("simplified, transfer") << 1 << "放大器连接" << "直连" << "toolButton_NO" << false;
    QTest::newRow("traditional") << 2 << "是" << "否" << "toolButton_YES" << true;
}

void SmallPopupsTest::transferBoxAnswersInTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, pressed);
    QString yesCaption;
    QString noCaption;
    bool pagesClosedWhileAsked = false;
    // messageTransfer does not return until answered, so the checks and the answer run from a
    // zero-delay timer that fires inside its wait, while the locals captured by reference are
    // still alive.
    QTimer::singleShot(0, [&] {
        MessageBoxTransfer* box = MessageBoxTransfer::box;
        QVERIFY(box && box->isVisible());
        pagesClosedWhileAsked = !comCon::INITEND;
        yesCaption = box->findChild<QToolButton*>(QStringLiteral("toolButton_YES"))->text();
        noCaption = box->findChild<QToolButton*>(QStringLiteral("toolButton_NO"))->text();
        tap(box, QPoint(10, 10));   // the dimmed area does not answer
        QVERIFY(box->isVisible());
        tapButton(box, qPrintable(pressed));
    });
    // Null before the first row; once a box exists each later call is expected to reuse it.
    MessageBoxTransfer* before = MessageBoxTransfer::box;

    const bool answer = MessageBoxTransfer::messageTransfer(&host, language);

    QTEST(yesCaption, "yesCaption");
    QTEST(noCaption, "noCaption");
    QTEST(answer, "answer");
    QVERIFY(pagesClosedWhileAsked);
    QVERIFY(comCon::INITEND);
    QVERIFY(!MessageBoxTransfer::box->isVisible());
    if (before)
        QCOMPARE(MessageBoxTransfer::box, before);   // one box, kept
}

void SmallPopupsTest::expansionWindowButtonsCloseIt_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("start");
    QTest::newRow("start") << "toolButton_start" << true;
    QTest::newRow("cancel") << "toolButton_Cancel" << false;
}

void SmallPopupsTest::expansionWindowButtonsCloseIt()
{
    QFETCH(QString, button);
    QFETCH(bool, start);
    ExpandWindow window(&host);
    window.show();
    QSignalSpy started(&window, &ExpandWindow::sigExpandStartText);
    QSignalSpy cancelled(&window, &ExpandWindow::sigExpandCancelText);
    // Cleared by hand after showing, so the test can see the window set it again when it closes.
    comCon::EN_KEY = false;

    tapButton(&window, qPrintable(button));

    // Start emits only the start signal and Cancel only the cancel one; either way the window
    // hides and EN_KEY is true again.
    QCOMPARE(started.count(), start ? 1 : 0);
    QCOMPARE(cancelled.count(), start ? 0 : 1);
    QVERIFY(!window.isVisible());
    QVERIFY(comCon::EN_KEY);
}

void SmallPopupsTest::expansionWindowClosesOnAPlainTapOnTheDimmedAreaOnly_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<bool>("closes");
    QTest::newRow("tap on the dimmed area") << "veil tap" << true;
    QTest::newRow("drag on the dimmed area") << "veil drag" << false;
    QTest::newRow("tap on the label") << "label" << false;
    QTest::newRow("tap on the line") << "line" << false;
}

void SmallPopupsTest::expansionWindowClosesOnAPlainTapOnTheDimmedAreaOnly()
{
    QFETCH(QString, gesture);
    QFETCH(bool, closes);
    ExpandWindow window(&host);
    window.show();
    QSignalSpy started(&window, &ExpandWindow::sigExpandStartText);
    QSignalSpy cancelled(&window, &ExpandWindow::sigExpandCancelText);
    comCon::EN_KEY = false;

    // (50, 50) is on the dimmed area; the drag moves 70 right and 40 down before releasing.
    if (gesture == QLatin1String("veil tap")) {
        tap(&window, QPoint(50, 50));
    } else if (gesture == QLatin1String("veil drag")) {
        dragOn(&window, QPoint(50, 50), QPoint(120, 90));
    } else {
        // The gesture string doubles as the child's object name; its centre is mapped into window
        // coordinates so the tap goes through the window.
        auto* part = window.findChild<QWidget*>(gesture);
        tap(&window, part->mapTo(&window, part->rect().center()));
    }

    QCOMPARE(window.isVisible(), !closes);
    QCOMPARE(bool(comCon::EN_KEY), closes);
    // None of the gestures may emit start or cancel; a closing tap only hides the window and
    // restores EN_KEY.
    QCOMPARE(started.count() + cancelled.count(), 0);
}

QTEST_MAIN(SmallPopupsTest)
#include "test_smallpopups.moc"
