// The channel picker and the input source picker: each blocking call opens
// the one kept picker over a host standing in for the main window, the
// operator (played from inside the call's local loop) decides, and the call
// returns the choice with the pages' input open again.

#include "touch.h"

#include "testenvironment.h"

#include "core/comcon_state.h"
#include "widgets/chpopup.h"
#include "widgets/sourcepopup.h"

#include <QStackedWidget>
#include <QToolButton>

#include <functional>

namespace {

using Operator = std::function<void(QWidget* picker)>;

QToolButton* button(QWidget* picker, const QString& name)
{
    // Buttons are found by the objectName "toolButton_" followed by the given suffix, so "CH7"
    // finds toolButton_CH7. The result is null when there is no such button.
    return picker->findChild<QToolButton*>(QStringLiteral("toolButton_") + name);
}

void tap(QWidget* widget, QPoint pos)
{
    // Position is in the widget's own coordinates. Press and release land on the same point, so a
    // move never happens.
    touch::press(widget, pos);
    touch::release(widget, pos);
}

void tapButton(QWidget* picker, const QString& name)
{
    QToolButton* target = button(picker, name);
    // On a missing or hidden button, QVERIFY2 fails the test with the name as its message and
    // returns from this helper only. The picker then stays open until the guard closes it.
    QVERIFY2(target && target->isVisible(), qPrintable(name));
    tap(target, target->rect().center());
}

Operator tapping(const QString& name)
{
    // Builds an operator that does nothing but tap one named button.
    return [name](QWidget* picker) { tapButton(picker, name); };
}

struct Pick {
    // The channel the blocking call returned.
    unionCH result;
    // Set inside the call's loop: whether the kept picker was visible when the operator was due.
    bool wasOpen = false;
    // Set inside the call's loop: whether INITEND was false while the picker was open.
    bool pagesClosedWhileOpen = false;
};

Pick pickChannel(QWidget* host, unionCH current, const Operator& acts, QList<unionCH> disabled = {},
                 bool split = false, QList<int> hide = {})
{
    Pick pick;
    // A zero-delay timer fires only once PopupViewInit runs its local loop, so the operator acts
    // on the shown picker. pick is captured by reference and outlives the call. The operator is
    // skipped when the picker is not visible, so wasOpen alone reports the failure.
    QTimer::singleShot(0, [&pick, acts] {
        pick.wasOpen = CHPopup::view && CHPopup::view->isVisible();
        pick.pagesClosedWhileOpen = !comCon::INITEND;
        if (pick.wasOpen)
            acts(CHPopup::view);
    });
    // If the picker is still visible after 5 s, the guard clicks its title to leave. A failed
    // operator then ends the call and does not hang the run. The timer dies when this function
    // returns, so it cannot fire during a later call.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (CHPopup::view && CHPopup::view->isVisible())
            button(CHPopup::view, QStringLiteral("InOut_Title"))->click();
    });
    guard.start(5000);
    pick.result = CHPopup::PopupViewInit(host, QStringLiteral("SideChain"), current, disabled, split, hide);
    return pick;
}

int pickSource(QWidget* host, int current, const Operator& acts, QList<int> disabled = {})
{
    // Unlike pickChannel, the operator here runs without first checking that the picker is
    // visible.
    QTimer::singleShot(0, [acts] { acts(SourcePopup::view); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (SourcePopup::view && SourcePopup::view->isVisible())
            button(SourcePopup::view, QStringLiteral("InOut_Title"))->click();
    });
    guard.start(5000);
    // Returns the chosen source number, or current when the picker is left without a choice.
    return SourcePopup::PopupViewInit(host, QStringLiteral("CH5"), current, disabled);
}

// Taps what the operator cannot take, checks the picker stayed open, then
// leaves by the title.
Operator tapsIgnored(const QString& name, bool* stayedOpen)
{
    return [name, stayedOpen](QWidget* picker) {
        QToolButton* target = button(picker, name);
        tap(target, target->rect().center());
        *stayedOpen = picker->isVisible();
        tapButton(picker, QStringLiteral("InOut_Title"));
    };
}

QString currentPage(QWidget* picker)
{
    // Gives the objectName of the stacked widget's current page, such as "page_Main".
    return picker->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentWidget()->objectName();
}

QString underlinedTabs(QWidget* picker)
{
    QStringList tabs;
    for (const char* tab : {"Main", "ExpandA", "ExpandB"}) {
        // A tab counts as underlined when it carries a non-empty style sheet. The result reads
        // like "ExpandA", or is empty when no tab is marked.
        if (!button(picker, QLatin1String(tab))->styleSheet().isEmpty())
            tabs << QLatin1String(tab);
    }
    return tabs.join(QLatin1Char(','));
}

} // namespace

class PickersTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void theFirstPlainOpeningShowsTheLocalPageWithoutATab();
    void leavingWithoutADecisionKeepsTheCurrentChannel_data();
    void leavingWithoutADecisionKeepsTheCurrentChannel();
    void noneKeepsTheNumberByte();
    void aDisabledButtonOrTheBoxBackgroundChangesNothing();
    void channelButtonsReturnTheirChannels_data();
    void channelButtonsReturnTheirChannels();
    void splitModeNamesBothSides();
    void hiddenTypesMoveTheOpenTab();
    void thePreviousCallsHidingAndDisablingAreUndone();
    void captionsFollowTheLanguageAtTheNextOpening();

    void aDisabledSourceIsIgnored();
    void leavingTheSourcePickerKeepsTheCurrentNumber_data();
    void leavingTheSourcePickerKeepsTheCurrentNumber();
    void thePreviousCallsDisabledSourcesAreEnabledAgain();
    void sourceCaptionsFollowTheLanguage_data();
    void sourceCaptionsFollowTheLanguage();

private:
    TestEnvironment env;
    // Shown once at 1280 x 800 in initTestCase and shared by every test. Each picker opens over
    // it.
    QWidget host;
};

void PickersTest::initTestCase()
{
    QVERIFY(touch::showAt(&host, QSize(1280, 800)));
}

void PickersTest::init()
{
    // Every test starts in language 0 with INITEND true. The picker itself persists from test to
    // test, so a test that changes its lists must leave it plain again.
    comCon::SysData.language = 0;
    comCon::INITEND = true;
}

void PickersTest::theFirstPlainOpeningShowsTheLocalPageWithoutATab()
{
    QString page;
    QString tabs;
    const Pick pick = pickChannel(&host, unionCH(CHANNEL_INPUT, 0), [&](QWidget* picker) {
        page = currentPage(picker);
        tabs = underlinedTabs(picker);
        tapButton(picker, QStringLiteral("CH7"));
    });
    // The picker was open during the call with INITEND false, and INITEND is true again after the
    // call returns.
    QVERIFY(pick.wasOpen);
    QVERIFY(pick.pagesClosedWhileOpen);
    QVERIFY(comCon::INITEND);
    // The first plain opening shows page_Main with no tab underlined.
    QCOMPARE(page, QStringLiteral("page_Main"));
    QCOMPARE(tabs, QString());
    // Button captions count from one and channel numbers from zero, so CH7 gives (CHANNEL_INPUT,
    // 6).
    QCOMPARE(pick.result, unionCH(CHANNEL_INPUT, 6));
    QVERIFY(!CHPopup::view->isVisible());
    // Once closed, the hidden picker keeps the host's full 1280 x 800 geometry.
    QCOMPARE(CHPopup::view->geometry(), QRect(0, 0, 1280, 800));
}

void PickersTest::leavingWithoutADecisionKeepsTheCurrentChannel_data()
{
    QTest::addColumn<bool>("byTitle");
    QTest::newRow("title") << true;
    QTest::newRow("dimmed area") << false;
}

void PickersTest::leavingWithoutADecisionKeepsTheCurrentChannel()
{
    QFETCH(bool, byTitle);
    const unionCH current(CHANNEL_AUX, 3);
    const Pick pick = pickChannel(&host, current, [byTitle](QWidget* picker) {
        if (byTitle)
            tapButton(picker, QStringLiteral("InOut_Title"));
        else
            tap(picker, QPoint(20, 20));
    });
    QCOMPARE(pick.result, current);
    QVERIFY(comCon::INITEND);
}

void PickersTest::noneKeepsTheNumberByte()
{
    const Pick pick = pickChannel(&host, unionCH(CHANNEL_AUX, 3), tapping(QStringLiteral("Null")));
    // Null changes only the type to CHANNEL_NONE. The number 3 is kept.
    QCOMPARE(pick.result, unionCH(CHANNEL_NONE, 3));
}

void PickersTest::aDisabledButtonOrTheBoxBackgroundChangesNothing()
{
    bool stayedOpen = false;
    const unionCH current(CHANNEL_INPUT, 4);
    // Disabling (CHANNEL_INPUT, 4) greys CH5 through the same one-based mapping. Tapping it
    // neither closes the picker nor changes the result.
    Pick pick = pickChannel(&host, current, tapsIgnored(QStringLiteral("CH5"), &stayedOpen), {current});
    QVERIFY(stayedOpen);
    QCOMPARE(pick.result, current);

    pick = pickChannel(&host, current, [&stayedOpen](QWidget* picker) {
        QWidget* box = picker->findChild<QWidget*>(QStringLiteral("widget_3"));
        // Taps inside widget_3, centred and 20 pixels above its bottom edge, which touches no
        // button. The picker must stay open.
        tap(picker, box->mapTo(picker, QPoint(box->width() / 2, box->height() - 20)));
        stayedOpen = picker->isVisible();
        tapButton(picker, QStringLiteral("InOut_Title"));
    });
    QVERIFY(stayedOpen);
    QCOMPARE(pick.result, current);
}

void PickersTest::channelButtonsReturnTheirChannels_data()
{
    QTest::addColumn<bool>("split");
    QTest::addColumn<QString>("tapped");
    QTest::addColumn<unionCH>("channel");
    // In split mode each stereo pair gives two numbers: STn is 2(n-1) and STn_2 is 2(n-1)+1, so
    // ST2 gives 2 and ST2-R gives 3. FX buses work the same way, and the DIG and MAIN right sides
    // give 1. Without split, ST2 gives 1 and AUX12 gives 11.
    QTest::newRow("split ST2") << true << "ST2" << unionCH(CHANNEL_STEREO, 2);
    QTest::newRow("split ST2-R") << true << "ST2_2" << unionCH(CHANNEL_STEREO, 3);
    QTest::newRow("split ST1-R") << true << "ST1_2" << unionCH(CHANNEL_STEREO, 1);
    QTest::newRow("split FX2") << true << "Fx2" << unionCH(CHANNEL_FX, 2);
    QTest::newRow("split FX2-R") << true << "Fx2_2" << unionCH(CHANNEL_FX, 3);
    QTest::newRow("split DIG-R") << true << "DIG_2" << unionCH(CHANNEL_DIGIT, 1);
    QTest::newRow("split MAIN-R") << true << "MAIN_2" << unionCH(CHANNEL_MAIN, 1);
    QTest::newRow("ST2") << false << "ST2" << unionCH(CHANNEL_STEREO, 1);
    QTest::newRow("FX2") << false << "Fx2" << unionCH(CHANNEL_FX, 1);
    QTest::newRow("AUX12") << false << "AUX12" << unionCH(CHANNEL_AUX, 11);
    QTest::newRow("expansion B AUX8") << false << "EXB_AUX8" << unionCH(CHANNEL_SLAVE_B_AUX, 7);
}

void PickersTest::channelButtonsReturnTheirChannels()
{
    QFETCH(bool, split);
    QFETCH(QString, tapped);
    QStringList shownRightSides;
    const Pick pick = pickChannel(&host, unionCH(CHANNEL_INPUT, 0), [&](QWidget* picker) {
        for (const char* side : {"DIG_2", "ST1_2", "ST2_2", "Fx1_2", "Fx2_2", "MAIN_2"}) {
            if (button(picker, QLatin1String(side))->isVisible())
                shownRightSides << QLatin1String(side);
        }
        // Expansion-B buttons sit on the ExpandB page, so the tab is tapped first.
        if (tapped.startsWith(QLatin1String("EXB")))
            tapButton(picker, QStringLiteral("ExpandB"));
        tapButton(picker, tapped);
    }, {}, split);
    // All six right-side buttons appear in split mode, and none appear without it.
    QCOMPARE(shownRightSides.size(), split ? 6 : 0);
    QTEST(pick.result, "channel");
}

void PickersTest::splitModeNamesBothSides()
{
    QStringList captions;
    pickChannel(&host, unionCH(CHANNEL_INPUT, 0), [&](QWidget* picker) {
        for (const char* name : {"DIG", "DIG_2", "ST1", "ST2", "ST2_2", "Fx2", "Fx2_2", "MAIN", "MAIN_2", "CH1"})
            captions << button(picker, QLatin1String(name))->text();
        tapButton(picker, QStringLiteral("InOut_Title"));
    }, {}, true);
    // In split mode the stereo captions gain -L and -R, while a mono input such as CH1 keeps its
    // plain caption.
    QCOMPARE(captions, (QStringList{"DIG-L", "DIG-R", "ST1-L", "ST2-L", "ST2-R", "FX2-L", "FX2-R", "MAIN-L",
                                    "MAIN-R", "CH1"}));
}

void PickersTest::hiddenTypesMoveTheOpenTab()
{
    QString page;
    QString tabs;
    QStringList shownTabs;
    const auto look = [&](QWidget* picker) {
        page = currentPage(picker);
        tabs = underlinedTabs(picker);
        shownTabs.clear();
        for (const char* tab : {"Main", "ExpandA", "ExpandB"}) {
            if (button(picker, QLatin1String(tab))->isVisible())
                shownTabs << QLatin1String(tab);
        }
        tapButton(picker, QStringLiteral("InOut_Title"));
    };

    // Hiding input, aux and digital empties the local page. The Main tab hides, and the picker
    // opens on page_ExA with ExpandA underlined.
    pickChannel(&host, unionCH(), look, {}, false, {CHANNEL_INPUT, CHANNEL_AUX, CHANNEL_DIGIT});
    QCOMPARE(shownTabs, (QStringList{"ExpandA", "ExpandB"}));
    QCOMPARE(page, QStringLiteral("page_ExA"));
    QCOMPARE(tabs, QStringLiteral("ExpandA"));

    // Hiding the A unit's input and aux hides ExpandA and opens page_Main. Here Main is
    // underlined, unlike on the first plain opening.
    pickChannel(&host, unionCH(), look, {}, false, {CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_A_AUX});
    QCOMPARE(shownTabs, (QStringList{"Main", "ExpandB"}));
    QCOMPARE(page, QStringLiteral("page_Main"));
    QCOMPARE(tabs, QStringLiteral("Main"));

    // A tab tapped by the operator turns the page.
    pickChannel(&host, unionCH(), [&](QWidget* picker) {
        tapButton(picker, QStringLiteral("ExpandB"));
        // look runs after the tap, so it sees the page that the tab turned to.
        look(picker);
    });
    QCOMPARE(page, QStringLiteral("page_ExB"));
    QCOMPARE(tabs, QStringLiteral("ExpandB"));
}

void PickersTest::thePreviousCallsHidingAndDisablingAreUndone()
{
    // Hides the AUX and FX types and disables CH2 and CH3 (input numbers 1 and 2).
    pickChannel(&host, unionCH(), tapping(QStringLiteral("InOut_Title")), {unionCH(CHANNEL_INPUT, 1), unionCH(CHANNEL_INPUT, 2)},
                false, {CHANNEL_AUX, CHANNEL_FX});
    // isVisibleTo is used because the picker is closed. The hidden AUX button stays hidden after
    // the call.
    QVERIFY(!button(CHPopup::view, QStringLiteral("AUX1"))->isVisibleTo(CHPopup::view));

    bool auxShown = false;
    bool effectsShown = false;
    bool ch2Enabled = false;
    bool ch3Enabled = true;
    bool unitAShown = true;
    // This call's own lists replace the previous call's. AUX and FX reappear and CH2 is enabled
    // again. CH3 stays disabled because (CHANNEL_INPUT, 2) is also in this call's list.
    const Pick pick = pickChannel(&host, unionCH(), [&](QWidget* picker) {
        auxShown = button(picker, QStringLiteral("AUX1"))->isVisible();
        effectsShown = button(picker, QStringLiteral("Fx1"))->isVisible() && button(picker, QStringLiteral("Fx2"))->isVisible();
        ch2Enabled = button(picker, QStringLiteral("CH2"))->isEnabled();
        ch3Enabled = button(picker, QStringLiteral("CH3"))->isEnabled();
        unitAShown = button(picker, QStringLiteral("ExpandA"))->isVisible();
        tapButton(picker, QStringLiteral("AUX2"));
    }, {unionCH(CHANNEL_INPUT, 2)}, false, {CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_B_INPUT});
    QVERIFY(auxShown);
    QVERIFY(effectsShown);
    QVERIFY(ch2Enabled);
    QVERIFY(!ch3Enabled);
    QVERIFY(unitAShown);   // its AUX buses are still offered
    // AUX2 gives (CHANNEL_AUX, 1) through the one-based mapping.
    QCOMPARE(pick.result, unionCH(CHANNEL_AUX, 1));

    // Leave the picker as plain as the next tests expect it.
    pickChannel(&host, unionCH(), tapping(QStringLiteral("InOut_Title")));
}

void PickersTest::captionsFollowTheLanguageAtTheNextOpening()
{
    // The language is set before the call, so it takes effect at this opening.
    comCon::SysData.language = 1;
    QStringList captions;
    pickChannel(&host, unionCH(), [&](QWidget* picker) {
        for (const char* name : {"Main", "ExpandA", "CH1", "MAIN", "EXA_AUX2", "Null"})
            captions << button(picker, QLatin1String(name))->text();
        tapButton(picker, QStringLiteral("InOut_Title"));
    });
    // Null reads "X" in every language.
    QCOMPARE(captions, (QStringList{"本地", "接口箱A", "通道1", "主通道", "EXA-辅助2", "X"}));

    comCon::SysData.language = 0;
    captions.clear();
    pickChannel(&host, unionCH(), [&](QWidget* picker) {
        for (const char* name : {"Main", "ExpandA", "CH1", "MAIN", "EXA_AUX2", "Null"})
            captions << button(picker, QLatin1String(name))->text();
        tapButton(picker, QStringLiteral("InOut_Title"));
    });
    // Back in language 0, the English captions return at the next opening. EXA_AUX2 shows with a
    // hyphen in place of the underscore.
    QCOMPARE(captions, (QStringList{"Main", "ExpandA", "CH1", "MAIN", "EXA-AUX2", "X"}));
}

void PickersTest::aDisabledSourceIsIgnored()
{
    bool stayedOpen = false;
    // Source_5 is disabled, so tapping it is ignored and leaving returns the current 5.
    QCOMPARE(pickSource(&host, 5, tapsIgnored(QStringLiteral("Source_5"), &stayedOpen), {5}), 5);
    QVERIFY(stayedOpen);
    bool pagesClosed = false;
    const int chosen = pickSource(&host, 5, [&pagesClosed](QWidget* picker) {
        // Read inside the loop, while the source picker is open.
        pagesClosed = !comCon::INITEND;
        tapButton(picker, QStringLiteral("Source_9"));
    }, {5});
    // Source buttons carry their own numbers, so Source_9 returns 9 even with 5 disabled.
    QCOMPARE(chosen, 9);
    QVERIFY(pagesClosed);
    QVERIFY(comCon::INITEND);
    QVERIFY(!SourcePopup::view->isVisible());
}

void PickersTest::leavingTheSourcePickerKeepsTheCurrentNumber_data()
{
    QTest::addColumn<bool>("byTitle");
    QTest::addColumn<int>("current");
    QTest::newRow("title") << true << 3;
    QTest::newRow("dimmed area") << false << 3;
    // A current number of 40 matches no button but is still returned unchanged when the picker is
    // left.
    QTest::newRow("a number outside 1-16") << false << 40;
}

void PickersTest::leavingTheSourcePickerKeepsTheCurrentNumber()
{
    QFETCH(bool, byTitle);
    QFETCH(int, current);
    const int chosen = pickSource(&host, current, [byTitle](QWidget* picker) {
        if (byTitle)
            tapButton(picker, QStringLiteral("InOut_Title"));
        else
            tap(picker, QPoint(20, 780));
    });
    QCOMPARE(chosen, current);
}

void PickersTest::thePreviousCallsDisabledSourcesAreEnabledAgain()
{
    // The list includes 99, which has no button among 1 to 16.
    pickSource(&host, 3, tapping(QStringLiteral("InOut_Title")), {3, 4, 99});
    QList<int> disabled;
    pickSource(&host, 4, [&disabled](QWidget* picker) {
        for (int source = 1; source <= 16; ++source) {
            if (!button(picker, QStringLiteral("Source_%1").arg(source))->isEnabled())
                disabled << source;
        }
        tapButton(picker, QStringLiteral("InOut_Title"));
    }, {4});
    // Only this call's 4 is disabled. The earlier 3 is enabled again.
    QCOMPARE(disabled, QList<int>{4});

    disabled.clear();
    pickSource(&host, 4, [&disabled](QWidget* picker) {
        for (int source = 1; source <= 16; ++source) {
            if (!button(picker, QStringLiteral("Source_%1").arg(source))->isEnabled())
                disabled << source;
        }
        tapButton(picker, QStringLiteral("InOut_Title"));
    });
    // With no list at all, every one of the sixteen sources is enabled.
    QVERIFY(disabled.isEmpty());
}

void PickersTest::sourceCaptionsFollowTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("English") << 0 << "Source" << "Input 1" << "Input 16";
    QTest::newRow("simplified") << 1 << "输入源" << "输入通道 1" << "输入通道 16";
    QTest::newRow("traditional") << 2 << "輸入源" << "輸入通道 1" << "輸入通道 16";
}

void PickersTest::sourceCaptionsFollowTheLanguage()
{
    QFETCH(int, language);
    comCon::SysData.language = language;
    QString heading;
    QString first;
    QString last;
    QString title;
    pickSource(&host, 1, [&](QWidget* picker) {
        heading = button(picker, QStringLiteral("Main"))->text();
        first = button(picker, QStringLiteral("Source_1"))->text();
        last = button(picker, QStringLiteral("Source_16"))->text();
        title = button(picker, QStringLiteral("InOut_Title"))->text();
        tapButton(picker, QStringLiteral("InOut_Title"));
    });
    QTEST(heading, "heading");
    QTEST(first, "first");
    QTEST(last, "last");
    // The title button shows the name passed to PopupViewInit, here "CH5", in every language.
    QCOMPARE(title, QStringLiteral("CH5"));
}

QTEST_MAIN(PickersTest)
#include "test_pickers.moc"
