// The sound card's routing view driven with taps and echoes: routes chosen
// and cleared in the channel picker, the channels a picker opening disables,
// the recording's channel mode, the volumes' encoder focus and captions,
// echoes it must ignore; and the two expansion send panels reporting their
// controls by number. Each widget is built once and shared by its cases.

#include "touch.h"
#include "hold_timer.h"

#include "gallery.h"
#include "image_notation.h"
#include "log_capture.h"
#include "pageharness.h"
#include "record_notation.h"
#include "testenvironment.h"

#include "core/comcon_convert.h"
#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_tables.h"
#include "core/metatypes.h"
#include "routing/dsoundcardview.h"
#include "routing/slavesendview.h"
#include "widgets/pagestyles.h"
#include "widgets/switchbutton.h"

#include <QCheckBox>
#include <QLoggingCategory>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>

#include <climits>
#include <functional>
#include <memory>

namespace {

// Looks up a named descendant of the given type, QToolButton unless told otherwise. Q_ASSERT_X
// stops on a missing name only in debug builds; in a release build the null pointer is returned
// and the caller's dereference fails instead.
template <class Widget = QToolButton>
Widget* child(const QObject* parent, const QString& name)
{
    auto* found = parent->findChild<Widget*>(name);
    Q_ASSERT_X(found, "child", qPrintable(name));
    return found;
}

// Copies all IMAGE_SIZE bytes of the shared user image into an owned QByteArray. Tests take one
// snapshot before an action and one after, and compare them to prove that nothing at all was
// written.
QByteArray imageBytes()
{
    return QByteArray(reinterpret_cast<const char*>(comCon::UserData), comCon::IMAGE_SIZE);
}

// The object names of the picker's buttons that are disabled.
QStringList disabledPickerButtons(const QWidget* view)
{
    // Searches every page of the picker stack, not only the page on show, because findChildren is
    // recursive and a button's enabled state does not depend on its visibility.
    QStringList names;
    for (const QToolButton* button : child<QStackedWidget>(view, "stackedWidget_2")->findChildren<QToolButton*>()) {
        if (!button->isEnabled())
            names << button->objectName();
    }
    // Sorting makes the result independent of child order, so tests compare it with literal lists
    // written in sorted order, such as {"toolButton_AUX5", "toolButton_CH1"}.
    names.sort();
    return names;
}

// A press, a drag of `travel` pixels up and a release on a fader.
void dragUp(QSlider* fader, int travel)
{
    // The guard lives until the function returns, so whatever it does to the fader's long-press
    // timer covers the whole press, drag and release.
    const touch::HoldTimerHeldOff heldOff(touch::longPressTimer(fader));
    const QPoint start = fader->rect().center();
    touch::press(fader, start);
    // Qt's y axis grows downward, so subtracting travel from y moves the finger up. On these
    // vertical faders that raises the value, which fadersReportTheirNumberWhileDragged checks with
    // value() > 60.
    touch::drag(fader, start, start - QPoint(0, travel));
    touch::release(fader, start - QPoint(0, travel));
}

// Counts the presses that reach it, to see that a panel keeps its own.
class Host : public QWidget {
public:
    // Read by touchesStayOnThePanel, which expects it still to be zero after presses on the
    // panels' empty background.
    int presses = 0;

protected:
    // Only presses that the child panels leave unaccepted propagate up to this parent, so every
    // count here is a press that escaped a panel.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

// The sound-card view and both send panels are built once in initTestCase and shared by every
// case. init() puts the view and the shared state back before each case, while the panels keep
// whatever a case leaves on them.
class RoutingViewsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before any case.
    void initTestCase();
    // Runs before every case.
    void init();

    void choosingAChannelWritesTheRouteAndAnnounces_data();
    void choosingAChannelWritesTheRouteAndAnnounces();
    void buttonsOutsideTheGroupsChangeNothing_data();
    void buttonsOutsideTheGroupsChangeNothing();
    void routedChannelsAreDisabledForEitherKindOfSlot();
    void routeCaptionsAndTheirPickerButtons_data();
    void routeCaptionsAndTheirPickerButtons();
    void aRefusedMessageKeepsTheWrittenRoute();
    void channelModeHidesRecordRowsWithoutAMessage();
    void theSwitchAnnouncesTheModeAndFollowsItsEcho();
    void volumeEchoesRecaptionByIndex();
    void volumePressesMoveTheEncoderFocus();
    void hostileEchoesChangeNothing();
    void editsAndEchoesAreLogged();
    void expansionTabsFollowTheUnits();

    void fadersReportTheirNumberWhileDragged_data();
    void fadersReportTheirNumberWhileDragged();
    void buttonsReportTheirNumber();
    void numbersWithoutAControlReachNothing();
    void captionsInTwoLanguages();
    void effectSendsHideAndReturn();
    void theFaderRowScrollsWithAFinger();
    void touchesStayOnThePanel();

    void gallery();

private:
    // Taps a routing button on the overview to open the channel picker for that slot.
    void openPicker(const QString& slot);

    TestEnvironment env;
    std::unique_ptr<DSoundCardView> view;
    // Replaced in every init() and bound to the view; cases read the messages it saw through sent
    // and origins.
    std::unique_ptr<page::FakeEcho> echo;
    std::unique_ptr<SlaveSendView> sends;
    std::unique_ptr<SlaveSendViewVol> sendFaders;
};

void RoutingViewsTest::initTestCase()
{
    // The message types are registered once, before any widget that sends them is built.
    registerMessageTypes();
    // Debug and info output from every vevoro category is switched off. editsAndEchoesAreLogged
    // switches it back on for a moment and then restores this same string.
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.*.debug=false\nvevoro.*.info=false"));
    view = std::make_unique<DSoundCardView>();
    // showAt reports whether the widget was shown at the given size. Here that size is the
    // widget's own, and a failure aborts the whole test run.
    QVERIFY(touch::showAt(view.get(), view->size()));
    sends = std::make_unique<SlaveSendView>();
    QVERIFY(touch::showAt(sends.get(), sends->size()));
    sendFaders = std::make_unique<SlaveSendViewVol>();
    QVERIFY(touch::showAt(sendFaders.get(), sendFaders->size()));
}

void RoutingViewsTest::init()
{
    // The previous case's fake is dropped first. That way nothing it recorded, or is still
    // holding, survives into the new case.
    echo.reset();
    // The widgets outlive each case, so the shared state is reset and the view is then
    // re-initialised from it.
    env.resetSharedState();
    // Language 0 yields the English captions, such as "CH6" and "MAIN-L", that most cases compare
    // against. routeCaptionsAndTheirPickerButtons sets other languages itself.
    comCon::SysData.language = 0;
    view->init();
    // The fresh fake exists only after init(), so each case's sent list reflects only what that
    // case did.
    echo = std::make_unique<page::FakeEcho>(view.get());
}

void RoutingViewsTest::openPicker(const QString& slot)
{
    // The routing buttons are on the overview.
    QVERIFY(child(view.get(), slot)->isVisible());
    touch::tap(child(view.get(), slot));
}

void RoutingViewsTest::choosingAChannelWritesTheRouteAndAnnounces_data()
{
    QTest::addColumn<QString>("slot");       // the routing button opened
    QTest::addColumn<QString>("title");      // the picker's slot caption
    QTest::addColumn<QString>("opensOn");    // the picker page it opens on
    QTest::addColumn<QString>("tab");        // the tab chosen, empty: the one it opens on
    QTest::addColumn<QString>("leg");        // the picker button pressed
    // The image bytes expected afterwards, in ImageNotation form.
    QTest::addColumn<QString>("written");
    // The slot button's text after the choice.
    QTest::addColumn<QString>("caption");
    // The single message expected to be sent, as describe() renders it.
    QTest::addColumn<QString>("announced");

    // Each slot owns two bytes. Record 1 is at 102866/102867, and ST2-R writes 03 and 03 there.
    // Record slots announce code 33 and play slots announce 34.
    QTest::newRow("record 1 to ST2 right") << "toolButton_Record1" << "Input 1" << "page_InputM" << ""
                                           << "toolButton_ST2_R" << "@102866=03 @102867=03" << "ST2-R"
                                           << "33@15.0=-1";
    QTest::newRow("record 2 to DIG left") << "toolButton_Record2" << "Input 2" << "page_InputM" << ""
                                          << "toolButton_DIG_L" << "@102868=02 @102869=00" << "DIGL" << "33@15.0=-1";
    // The record bytes step by two per slot: record 8 lands at 102866 + 2 × 7 = 102880. The EXA
    // buttons are reached through the Expand_Output tab, even for a record slot.
    QTest::newRow("record 8 to EXA AUX 1") << "toolButton_Record8" << "Input 8" << "page_InputM"
                                           << "toolButton_Expand_Output" << "toolButton_A_AUX1"
                                           << "@102880=a1 @102881=00" << "EXA-AUX1" << "33@15.0=-1";
    // Play slots start at 102850, so play 3 is at 102854. Its caption AUX12 comes from bytes 05
    // and 0b.
    QTest::newRow("play 3 to AUX 12") << "toolButton_Play3" << "Output 3" << "page_OutputM" << ""
                                      << "toolButton_AUX12" << "@102854=05 @102855=0b" << "AUX12" << "34@15.0=-1";
    QTest::newRow("play 8 to EXB CH16") << "toolButton_Play8" << "Output 8" << "page_OutputM"
                                        << "toolButton_Expand_Input" << "toolButton_B_CH16" << "@102864=a2 @102865=0f"
                                        << "EXB-CH16" << "34@15.0=-1";
    // A play slot opens on page_OutputM, but the FX buttons sit behind the Input tab, so that tab
    // is tapped first.
    QTest::newRow("play 2 to FX2 right") << "toolButton_Play2" << "Output 2" << "page_OutputM" << "toolButton_Input"
                                         << "toolButton_FX2_R" << "@102852=04 @102853=03" << "FX2-R" << "34@15.0=-1";
    // Clear writes 00 to both bytes and captions the slot "X". That is why the case first puts a
    // route into play 1 and record 1.
    QTest::newRow("play 1 cleared") << "toolButton_Play1" << "Output 1" << "page_OutputM" << "" << "toolButton_Clear"
                                    << "@102850=00 @102851=00" << "X" << "34@15.0=-1";
    QTest::newRow("record 1 cleared") << "toolButton_Record1" << "Input 1" << "page_InputM" << ""
                                      << "toolButton_Clear" << "@102866=00 @102867=00" << "X" << "33@15.0=-1";
}

void RoutingViewsTest::choosingAChannelWritesTheRouteAndAnnounces()
{
    QFETCH(QString, slot);
    QFETCH(QString, title);
    QFETCH(QString, opensOn);
    QFETCH(QString, tab);
    QFETCH(QString, leg);
    QFETCH(QString, written);
    QFETCH(QString, caption);
    QFETCH(QString, announced);

    // Both kinds of slot hold a route, so Clear has one to take.
    ImageNotation::set(QStringLiteral("@102832=7f @102850=0a @102851=00 @102866=01 @102867=05"));
    // The view reads the image only in init(), so it must be called after the bytes are set.
    view->init();
    auto* pages = child<QStackedWidget>(view.get(), "stackedWidget");
    auto* picker = child<QStackedWidget>(view.get(), "stackedWidget_2");

    openPicker(slot);
    // Page 1 of the main stack is the picker and page 0 is the overview, which every choice
    // returns to.
    QCOMPARE(pages->currentIndex(), 1);
    QCOMPARE(picker->currentWidget()->objectName(), opensOn);
    QCOMPARE(child(view.get(), "toolButton_Number")->text(), title);
    // An empty tab means the button is pressed on the page the picker opened on.
    if (!tab.isEmpty())
        touch::tap(child(view.get(), tab));
    touch::tap(child(view.get(), leg));

    QCOMPARE(ImageNotation::mismatches(written), QString());
    QCOMPARE(child(view.get(), slot)->text(), caption);
    // Exactly one message is announced per choice, and its origin is checked on the next line.
    QCOMPARE(describe(echo->sent), QStringList{announced});
    QCOMPARE(describe(echo->origins.first()), QStringLiteral("SEND_UI"));
    QCOMPARE(pages->currentIndex(), 0);
}

void RoutingViewsTest::buttonsOutsideTheGroupsChangeNothing_data()
{
    QTest::addColumn<QString>("slot");   // the routing button opened, empty: the picker shown with none under edit
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("pressed");
    // The main stack's page after the press: 1 stays in the picker and 0 is the overview.
    QTest::addColumn<int>("pageAfter");

    // Each of these pressed buttons leaves the image, the sent messages and both captions
    // untouched. Only Number, and Clear with no slot under edit, return to the overview.
    QTest::newRow("CH17") << "toolButton_Record1" << "" << "toolButton_CH17" << 1;
    QTest::newRow("CH32") << "toolButton_Play1" << "toolButton_Input" << "toolButton_CH32" << 1;
    QTest::newRow("FX3 left") << "toolButton_Record2" << "" << "toolButton_FX3_L" << 1;
    QTest::newRow("FX4 right") << "toolButton_Play4" << "toolButton_Input" << "toolButton_FX4_R" << 1;
    QTest::newRow("Number") << "toolButton_Record1" << "" << "toolButton_Number" << 0;
    QTest::newRow("Clear with nothing under edit") << "" << "" << "toolButton_Clear" << 0;
    QTest::newRow("a channel with nothing under edit") << "" << "toolButton_Input" << "toolButton_CH5" << 1;
}

void RoutingViewsTest::buttonsOutsideTheGroupsChangeNothing()
{
    QFETCH(QString, slot);
    QFETCH(QString, tab);
    QFETCH(QString, pressed);
    QFETCH(int, pageAfter);

    // Only record 1, record 2, play 1 and play 4 are opened here. The overview buttons checked in
    // channelModeHidesRecordRowsWithoutAMessage (record 2 and play 8) stay visible in either
    // channel mode, so the channel-mode byte need not be set.
    ImageNotation::set(QStringLiteral("@102850=0a @102866=01 @102867=05"));
    view->init();
    auto* pages = child<QStackedWidget>(view.get(), "stackedWidget");
    // With no slot, the picker page is shown directly, so no slot is under edit.
    if (slot.isEmpty())
        pages->setCurrentIndex(1);
    else
        openPicker(slot);
    if (!tab.isEmpty())
        touch::tap(child(view.get(), tab));
    // The snapshot is taken after the tab tap, so only the pressed button's effect is measured.
    const QByteArray before = imageBytes();
    touch::tap(child(view.get(), pressed));

    QCOMPARE(imageBytes(), before);
    QCOMPARE(echo->sent.size(), 0);
    QCOMPARE(pages->currentIndex(), pageAfter);
    // These two captions come from the setup bytes: record 1 at 01/05 reads CH6 and play 1 at 0a
    // reads MAIN-L. Both must survive the press.
    QCOMPARE(child(view.get(), "toolButton_Record1")->text(), QStringLiteral("CH6"));
    QCOMPARE(child(view.get(), "toolButton_Play1")->text(), QStringLiteral("MAIN-L"));
}

void RoutingViewsTest::routedChannelsAreDisabledForEitherKindOfSlot()
{
    // One record route and one play route are made, so each kind of slot holds one channel.
    openPicker(QStringLiteral("toolButton_Record1"));
    touch::tap(child(view.get(), "toolButton_CH1"));
    openPicker(QStringLiteral("toolButton_Play2"));
    touch::tap(child(view.get(), "toolButton_AUX5"));
    QCOMPARE(describe(echo->sent), (QStringList{"33@15.0=-1", "34@15.0=-1"}));

    // Already in sorted order, to match disabledPickerButtons.
    const QStringList both{"toolButton_AUX5", "toolButton_CH1"};
    auto* number = child(view.get(), "toolButton_Number");
    openPicker(QStringLiteral("toolButton_Record2"));
    QCOMPARE(disabledPickerButtons(view.get()), both);
    // Number returns to the overview without writing, so the next slot button is visible to tap.
    touch::tap(number);
    openPicker(QStringLiteral("toolButton_Play5"));
    QCOMPARE(disabledPickerButtons(view.get()), both);
    touch::tap(number);
    // The slot's own channel too.
    openPicker(QStringLiteral("toolButton_Record1"));
    QCOMPARE(disabledPickerButtons(view.get()), both);

    // Clearing record 1 frees CH1. Play 1's picker then disables only AUX5, and CH1 can be chosen
    // for it.
    touch::tap(child(view.get(), "toolButton_Clear"));
    openPicker(QStringLiteral("toolButton_Play1"));
    QCOMPARE(disabledPickerButtons(view.get()), QStringList{"toolButton_AUX5"});
    touch::tap(child(view.get(), "toolButton_Input"));
    touch::tap(child(view.get(), "toolButton_CH1"));
    // Play 1 now holds 01/00, the CH1 route, and record 1's type byte reads 00 after the Clear.
    QCOMPARE(ImageNotation::mismatches(QStringLiteral("@102850=01 @102851=00 @102866=00")), QString());
}

void RoutingViewsTest::routeCaptionsAndTheirPickerButtons_data()
{
    QTest::addColumn<int>("language");
    // A route as a (type, number) pair, compared with its caption in the chosen language.
    QTest::addColumn<unionCH>("route");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("picker");          // the button it disables, empty: none
    QTest::addColumn<QString>("pickerCaption");

    // The language changes both the slot caption and the caption of the picker button it disables,
    // for example 数字R and 数字-R.
    QTest::newRow("digital left") << 0 << unionCH(2, 0) << "DIGL" << "toolButton_DIG_L" << "DIG-L";
    QTest::newRow("digital right, simplified") << 1 << unionCH(2, 1) << "数字R" << "toolButton_DIG_R" << "数字-R";
    QTest::newRow("main right, traditional") << 2 << unionCH(10, 1) << "主通道-R" << "toolButton_R" << "主通道-R";
    QTest::newRow("EXA CH3, simplified") << 1 << unionCH(160, 2) << "EXA-通道3" << "toolButton_A_CH3" << "EXA-通道3";
    QTest::newRow("EXB AUX 8") << 0 << unionCH(163, 7) << "EXB-AUX8" << "toolButton_B_AUX8" << "EXB-AUX8";
    // Effect routes get a caption but disable no picker button.
    QTest::newRow("effect 4 right") << 0 << unionCH(4, 7) << "FX4-R" << "" << "";
    QTest::newRow("effect 3 left") << 0 << unionCH(4, 4) << "FX3-L" << "" << "";
    // These routes get an empty caption and disable nothing; the default-constructed route in the
    // last row reads "X".
    QTest::newRow("effect 5") << 0 << unionCH(4, 8) << "" << "" << "";
    QTest::newRow("AUX 13") << 0 << unionCH(5, 12) << "" << "" << "";
    QTest::newRow("AUX 14") << 0 << unionCH(5, 13) << "" << "" << "";
    QTest::newRow("input 17") << 0 << unionCH(1, 16) << "" << "" << "";
    QTest::newRow("main 3") << 0 << unionCH(10, 2) << "" << "" << "";
    QTest::newRow("EXB AUX 9") << 0 << unionCH(163, 8) << "" << "" << "";
    QTest::newRow("unknown type") << 0 << unionCH(250, 250) << "" << "" << "";
    QTest::newRow("none") << 0 << unionCH() << "X" << "" << "";
}

void RoutingViewsTest::routeCaptionsAndTheirPickerButtons()
{
    QFETCH(int, language);
    QFETCH(unionCH, route);
    QFETCH(QString, caption);
    QFETCH(QString, picker);
    QFETCH(QString, pickerCaption);

    // Set before init() so the captions are rebuilt in this language.
    comCon::SysData.language = language;
    view->init();
    // The static name function is checked directly, and again through the caption the echo below
    // produces.
    QCOMPARE(DSoundCardView::PlayName(route), caption);
    // Index 1 is the second record slot. The echo that follows makes the view re-read it and
    // recaption toolButton_Record2.
    comCon::tail().recordRoute[1] = route;
    view->onHandleUI(message(CTL_RECORD_ROUTE, unionCH(CHANNEL_SOUND_CARD, 0), -1));
    QCOMPARE(child(view.get(), "toolButton_Record2")->text(), caption);

    // Play 1's picker shows which button the route held by record 2 disables.
    openPicker(QStringLiteral("toolButton_Play1"));
    QCOMPARE(disabledPickerButtons(view.get()), picker.isEmpty() ? QStringList() : QStringList{picker});
    if (!picker.isEmpty())
        QCOMPARE(child(view.get(), picker)->text(), pickerCaption);
    // The console has twelve AUX buses.
    QVERIFY(child(view.get(), "toolButton_AUX13")->isHidden());
    // AUX13 and AUX14 stay hidden whatever the route.
    QVERIFY(child(view.get(), "toolButton_AUX14")->isHidden());
    QVERIFY(!child(view.get(), "toolButton_AUX12")->isHidden());
}

void RoutingViewsTest::aRefusedMessageKeepsTheWrittenRoute()
{
    // With held delivery, a sent message stays pending until deliver() is called.
    echo = std::make_unique<page::FakeEcho>(view.get(), page::FakeEcho::Delivery::Held);
    openPicker(QStringLiteral("toolButton_Record1"));
    touch::tap(child(view.get(), "toolButton_CH2"));
    // The same message is still pending: the second edit is written and
    // shown, but not announced again.
    openPicker(QStringLiteral("toolButton_Record2"));
    touch::tap(child(view.get(), "toolButton_CH3"));
    // Both edits are written: record 1 at 01/01 is CH2 and record 2 at 01/02 is CH3. A channel is
    // stored as its number minus one, just as 05 reads CH6.
    QCOMPARE(ImageNotation::mismatches(QStringLiteral("@102866=01 @102867=01 @102868=01 @102869=02")), QString());
    QCOMPARE(child(view.get(), "toolButton_Record2")->text(), QStringLiteral("CH3"));
    // Only the first edit's message was sent, because the second was made while that message was
    // still pending.
    QCOMPARE(describe(echo->sent), QStringList{"33@15.0=-1"});
    echo->deliver();
    // Once the held message is delivered, record 1 still shows the route that was written for it.
    QCOMPARE(child(view.get(), "toolButton_Record1")->text(), QStringLiteral("CH2"));
}

void RoutingViewsTest::channelModeHidesRecordRowsWithoutAMessage()
{
    // 7f checks the CH8 box and shows every record row. Record 5 holds 01/03, whose CH4 caption is
    // checked after its row hides and returns.
    ImageNotation::set(QStringLiteral("@102832=7f @102874=01 @102875=03"));
    view->init();
    auto* two = child<QCheckBox>(view.get(), "checkBox_CH2");
    auto* eight = child<QCheckBox>(view.get(), "checkBox_CH8");
    const QStringList rows3to8{"toolButton_Record3", "toolButton_Record8", "toolButton_Vol_R3", "toolButton_Vol_R8",
                               "label_R3", "label_R8"};
    // Rows 3 and 8 are sampled for the hidden rows. Record 2 and play 8 must stay visible in both
    // modes.
    const auto rowsShown = [this, &rows3to8](bool shown) {
        for (const QString& name : rows3to8) {
            if (child<QWidget>(view.get(), name)->isVisible() != shown)
                return false;
        }
        return child(view.get(), "toolButton_Record2")->isVisible() && child(view.get(), "toolButton_Play8")->isVisible();
    };
    QVERIFY(eight->isChecked() && !two->isChecked());
    QVERIFY(rowsShown(true));

    touch::tap(two);
    // The CH2 box writes 00 to the mode byte and leaves record 5's route bytes as they were.
    QCOMPARE(ImageNotation::mismatches(QStringLiteral("@102832=00 @102874=01 @102875=03")), QString());
    QVERIFY(two->isChecked() && !eight->isChecked());
    QVERIFY(rowsShown(false));
    // Changing the channel mode sends no message.
    QVERIFY(echo->sent.isEmpty());

    touch::tap(eight);
    // The CH8 box writes 7f back.
    QCOMPARE(ImageNotation::mismatches(QStringLiteral("@102832=7f")), QString());
    QVERIFY(rowsShown(true));
    // Record 5's caption was kept while its row was hidden.
    QCOMPARE(child(view.get(), "toolButton_Record5")->text(), QStringLiteral("CH4"));
    QVERIFY(echo->sent.isEmpty());

    // Zero from elsewhere reaches the rows at the next init().
    ImageNotation::set(QStringLiteral("@102832=00"));
    view->init();
    QVERIFY(two->isChecked() && !eight->isChecked());
    QVERIFY(rowsShown(false));
}

void RoutingViewsTest::theSwitchAnnouncesTheModeAndFollowsItsEcho()
{
    // The switch and its label are hidden on this view, so it is driven through its slot rather
    // than by a tap.
    auto* tdm = child<SwitchButton>(view.get(), "widget_Tdm_SW");
    auto* two = child<QCheckBox>(view.get(), "checkBox_CH2");
    QVERIFY(tdm->isHidden() && child<QLabel>(view.get(), "label_Tdm")->isHidden());
    // With the shared state just reset, the CH2 box is the checked one.
    QVERIFY(two->isChecked());

    // The switch's touch, as an enlarged touch area would give it.
    QVERIFY(QMetaObject::invokeMethod(tdm, "onPress"));
    // The press writes 7f to the mode byte and sends one message with code 45.
    QCOMPARE(ImageNotation::mismatches(QStringLiteral("@102832=7f")), QString());
    QCOMPARE(describe(echo->sent), QStringList{"45@15.0=-1"});
    // Only the switch follows the echo; the boxes and rows wait for init().
    QVERIFY(tdm->isChecked());
    QVERIFY(two->isChecked());
    // Record 3 stays hidden, since the rows change only at init().
    QVERIFY(!child(view.get(), "toolButton_Record3")->isVisible());

    ImageNotation::set(QStringLiteral("@102832=00"));
    // The echo carries value 9, yet the switch turns off, because it follows the byte (now 00). No
    // second message is sent.
    view->onHandleUI(message(CTL_TDM_SW, unionCH(1, 4), 9));
    QVERIFY(!tdm->isChecked());
    QCOMPARE(echo->sent.size(), 1);
    // Any non-zero byte reads as on at init(): 01 checks both the switch and the CH8 box, just as
    // 7f does.
    ImageNotation::set(QStringLiteral("@102832=01"));
    view->init();
    QVERIFY(tdm->isChecked());
    QVERIFY(child<QCheckBox>(view.get(), "checkBox_CH8")->isChecked());
}

void RoutingViewsTest::volumeEchoesRecaptionByIndex()
{
    // The master plus P1 to P8 and R1 to R8 make 17 captions, matching bytes 102833 to 102849.
    QStringList names{"toolButton_Vol"};
    for (int n = 1; n <= 8; ++n)
        names << QStringLiteral("toolButton_Vol_P%1").arg(n) << QStringLiteral("toolButton_Vol_R%1").arg(n);
    const auto captions = [this, &names] {
        QStringList texts;
        for (const QString& name : names)
            texts << child(view.get(), name)->text();
        return texts;
    };
    // 102833 is the master (be, or 190), 102834 is P1 (00) and 102849 is R8 (fa, or 250).
    ImageNotation::set(QStringLiteral("@102833=be @102834=00 @102846=be @102849=fa"));
    view->init();
    QCOMPARE(child(view.get(), "toolButton_Vol")->text(), QString_Vol(190));
    QCOMPARE(child(view.get(), "toolButton_Vol_R8")->text(), QString_Vol(250));
    QCOMPARE(child(view.get(), "toolButton_Vol_P1")->text(), QString_Vol(0));

    // Every volume byte changes; only the one the echo names is shown again.
    for (int offset = 102833; offset <= 102849; ++offset)
        comCon::UserData[offset] = 100;
    const QStringList before = captions();
    // Echoes whose value picks no caption refresh none of them.
    for (int value : {16, 99, 101, -1, 255, INT_MAX}) {
        view->onHandleUI(message(CTL_FADER, unionCH(CHANNEL_SOUND_CARD, 0), value));
        QCOMPARE(captions(), before);
    }
    // The echo's value picks the caption: 12 gives R5, 100 gives the master and 0 gives P1, the
    // same indices the taps below leave in ClickControl.
    view->onHandleUI(message(CTL_FADER, unionCH(1, 7), 12));
    QCOMPARE(child(view.get(), "toolButton_Vol_R5")->text(), QString_Vol(100));
    view->onHandleUI(message(CTL_FADER, unionCH(), 100));
    QCOMPARE(child(view.get(), "toolButton_Vol")->text(), QString_Vol(100));
    view->onHandleUI(message(CTL_FADER, unionCH(CHANNEL_SOUND_CARD, 0), 0));
    QCOMPARE(child(view.get(), "toolButton_Vol_P1")->text(), QString_Vol(100));
    // R8 was not named by any echo, so it still shows its init() value of 250.
    QCOMPARE(child(view.get(), "toolButton_Vol_R8")->text(), QString_Vol(250));
}

void RoutingViewsTest::volumePressesMoveTheEncoderFocus()
{
    const QString plain = QLatin1String(PageStyle::SetupButtonPlain);
    const QString focus = QLatin1String(PageStyle::SetupButtonFocus);
    auto* play2 = child(view.get(), "toolButton_Vol_P2");
    auto* record1 = child(view.get(), "toolButton_Vol_R1");
    auto* master = child(view.get(), "toolButton_Vol");
    // The snapshot taken here proves at the end that the presses wrote nothing to the image.
    const QByteArray before = imageBytes();

    touch::tap(play2);
    QCOMPARE(play2->styleSheet(), focus);
    // A press sets click type 21 and the volume's index, the same index an echo uses: P2 is 1, R1
    // is 8 and the master is 100.
    QCOMPARE(comCon::clickTarget().ClickType, 21);
    QCOMPARE(comCon::clickTarget().ClickControl, 1);
    touch::tap(record1);
    // Only one volume holds the focus style at a time; the previous one goes back to plain.
    QCOMPARE(play2->styleSheet(), plain);
    QCOMPARE(record1->styleSheet(), focus);
    QCOMPARE(comCon::clickTarget().ClickControl, 8);
    touch::tap(master);
    QCOMPARE(record1->styleSheet(), plain);
    QCOMPARE(master->styleSheet(), focus);
    QCOMPARE(comCon::clickTarget().ClickControl, 100);
    QCOMPARE(view->selectedVolume(), 100);

    view->init();
    QCOMPARE(master->styleSheet(), plain);
    // init() clears the focus and resets the selection to -1.
    QCOMPARE(view->selectedVolume(), -1);
    // The view never writes a volume.
    QCOMPARE(imageBytes(), before);
    QVERIFY(echo->sent.isEmpty());
}

void RoutingViewsTest::hostileEchoesChangeNothing()
{
    // Routes from a damaged file: a type and numbers the picker cannot give.
    ImageNotation::set(QStringLiteral("@102850=fa @102851=fa @102852=05 @102853=0c @102866=04 @102867=ff"));
    view->init();
    openPicker(QStringLiteral("toolButton_Record1"));
    // These routes name no picker button, so none is disabled.
    QVERIFY(disabledPickerButtons(view.get()).isEmpty());
    const QByteArray before = imageBytes();
    // None of these echoes may write, send or recaption anything.
    for (const MessageCtl& msg : page::hostileEchoes(unionCH(CHANNEL_SOUND_CARD, 0)))
        view->onHandleUI(msg);
    QCOMPARE(imageBytes(), before);
    // Type fa gives play 1 an empty caption.
    QCOMPARE(child(view.get(), "toolButton_Play1")->text(), QString());
    QVERIFY(echo->sent.isEmpty());
}

void RoutingViewsTest::editsAndEchoesAreLogged()
{
    // Routing debug output is enabled, and collected, while the capture lives.
    LogCapture log(QStringLiteral("vevoro.routing.debug=true"));
    openPicker(QStringLiteral("toolButton_Play2"));
    touch::tap(child(view.get(), "toolButton_R"));
    QCOMPARE(log.linesWith(QStringLiteral("sendSignal")), QStringList{"sendSignal 34 15 0 -1"});
    QCOMPARE(log.linesWith(QStringLiteral("DSoundCardView::onHandleUI")),
             QStringList{"DSoundCardView::onHandleUI 34 15 0 -1"});
    // The rules from initTestCase are put back, so later cases run quiet again.
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.*.debug=false\nvevoro.*.info=false"));
}

void RoutingViewsTest::expansionTabsFollowTheUnits()
{
    auto* expandInput = child(view.get(), "toolButton_Expand_Input");
    auto* expandOutput = child(view.get(), "toolButton_Expand_Output");
    // Hiding the expansion tabs leaves the main Output tab in place.
    view->hideExpand();
    QVERIFY(expandInput->isHidden() && expandOutput->isHidden());
    QVERIFY(!child(view.get(), "toolButton_Output")->isHidden());
    // The tabs end up shown, since later cases share this view.
    view->showExpand();
    QVERIFY(!expandInput->isHidden() && !expandOutput->isHidden());
}

// The send panels.

void RoutingViewsTest::fadersReportTheirNumberWhileDragged_data()
{
    QTest::addColumn<bool>("faderPanel");   // SlaveSendViewVol, else SlaveSendView
    QTest::addColumn<QString>("fader");
    QTest::addColumn<int>("number");

    // On the fader panel, OUT n reports 9 + n (OUT1 is 10 and OUT3 is 12), and Fx2 reports 1. On
    // the button panel, Fx1 reports 0.
    QTest::newRow("faders, OUT3") << true << "verticalSlider_OUT3" << 12;
    QTest::newRow("faders, OUT1") << true << "verticalSlider_OUT1" << 10;
    QTest::newRow("faders, Fx2") << true << "verticalSlider_F2" << 1;
    QTest::newRow("buttons, Fx1") << false << "verticalSlider_F1" << 0;
}

void RoutingViewsTest::fadersReportTheirNumberWhileDragged()
{
    QFETCH(bool, faderPanel);
    QFETCH(QString, fader);
    QFETCH(int, number);

    // The cast gives both branches of the conditional the same type.
    QWidget* panel = faderPanel ? static_cast<QWidget*>(sendFaders.get()) : sends.get();
    auto* slider = child<QSlider>(panel, fader);
    // Slider(number) maps the number back to the very same fader.
    QCOMPARE(faderPanel ? sendFaders->Slider(number) : sends->Slider(number), slider);
    QCOMPARE(slider->minimum(), 0);
    QCOMPARE(slider->maximum(), 250);
    // Starting at 60 leaves room for the upward drag to raise the value.
    slider->setValue(60);
    if (faderPanel)
        child<QScrollArea>(panel, "scrollArea")->ensureWidgetVisible(slider);
    QSignalSpy moved(slider, &QSlider::sliderMoved);
    // The string form of SIGNAL is used here. The connection carries one int, read below as the
    // reported number.
    QSignalSpy mapped(panel, SIGNAL(sigSliderMapped(int)));

    dragUp(slider, 40);
    QVERIFY(slider->value() > 60);
    QVERIFY(moved.count() > 1);
    // Each move emits exactly one report, and every report carries the fader's number.
    QCOMPARE(mapped.count(), moved.count());
    for (const QList<QVariant>& arguments : qAsConst(mapped))
        QCOMPARE(arguments.at(0).toInt(), number);

    // A value set by the host is no operator's move.
    slider->setValue(30);
    QCOMPARE(mapped.count(), moved.count());
}

void RoutingViewsTest::buttonsReportTheirNumber()
{
    // The button panel reports OUT8 as 8, PFL as 0 and OUT1 as 1, and toolButton(n) maps the
    // number back to the button.
    QSignalSpy clicked(sends.get(), &SlaveSendView::sigToolButton);
    touch::tap(child(sends.get(), "toolButton_OUT8"));
    touch::tap(child(sends.get(), "toolButton_PFL"));
    touch::tap(child(sends.get(), "toolButton_OUT1"));
    QCOMPARE(clicked.count(), 3);
    QCOMPARE(clicked.at(0).at(0).toInt(), 8);
    QCOMPARE(clicked.at(1).at(0).toInt(), 0);
    QCOMPARE(clicked.at(2).at(0).toInt(), 1);
    QCOMPARE(sends->toolButton(8), child(sends.get(), "toolButton_OUT8"));

    QSignalSpy faderPanelClicked(sendFaders.get(), &SlaveSendViewVol::sigToolButton);
    touch::tap(child(sendFaders.get(), "toolButton_PFL"));
    QCOMPARE(faderPanelClicked.count(), 1);
    QCOMPARE(faderPanelClicked.at(0).at(0).toInt(), 0);
    QCOMPARE(sendFaders->toolButton(0), child(sendFaders.get(), "toolButton_PFL"));
    // The fader panel has only the PFL button, so toolButton(1) gives null.
    QVERIFY(!sendFaders->toolButton(1));
}

void RoutingViewsTest::numbersWithoutAControlReachNothing()
{
    // Snapshots every label as name=text, so any stray write shows up in the comparison.
    const auto labels = [](const QWidget* panel) {
        QStringList texts;
        for (const QLabel* label : panel->findChildren<QLabel*>())
            texts << label->objectName() + QLatin1Char('=') + label->text();
        return texts;
    };
    // None of these numbers has a fader on either panel. 12 has none on the button panel but is
    // OUT3 on the fader panel.
    const QList<int> noFader{-1, 2, 9, 18, 100};
    for (int number : noFader) {
        QVERIFY(!sends->Slider(number));
        QVERIFY(!sendFaders->Slider(number));
    }
    QVERIFY(!sends->Slider(12));
    QVERIFY(!sends->toolButton(9));
    QVERIFY(!sends->toolButton(-1));

    const QStringList buttonPanel = labels(sends.get());
    const QStringList faderPanel = labels(sendFaders.get());
    // Texts sent to numbers without a fader must leave every label as it was.
    for (int number : noFader) {
        sends->setSliderText(number, QStringLiteral("-7dB"));
        sendFaders->setSliderText(number, QStringLiteral("-7dB"));
    }
    sends->setSliderText(12, QStringLiteral("-7dB"));
    QCOMPARE(labels(sends.get()), buttonPanel);
    QCOMPARE(labels(sendFaders.get()), faderPanel);

    // Numbers with a fader reach their value label: 12 reaches label_OUT_V3 and 1 reaches
    // label_FX2_V.
    sendFaders->setSliderText(12, QStringLiteral("-7dB"));
    sends->setSliderText(1, QStringLiteral("3dB"));
    QCOMPARE(child<QLabel>(sendFaders.get(), "label_OUT_V3")->text(), QStringLiteral("-7dB"));
    QCOMPARE(child<QLabel>(sends.get(), "label_FX2_V")->text(), QStringLiteral("3dB"));
    // Put back to 0dB, since the panels are shared with later cases.
    sendFaders->setSliderText(12, QStringLiteral("0dB"));
    sends->setSliderText(1, QStringLiteral("0dB"));
}

void RoutingViewsTest::captionsInTwoLanguages()
{
    // The output is a tool button on one panel and a label on the other, so it is read through the
    // text property both have.
    const auto shown = [](const QWidget* panel, const char* output) {
        return QStringList{child<QLabel>(panel, "label_FX1")->text(), child<QLabel>(panel, "label_FX2")->text(),
                           child(panel, "toolButton_PFL")->text(),
                           panel->findChild<QWidget*>(QLatin1String(output))->property("text").toString()};
    };
    const QStringList english{"Fx1", "Fx2", "EX-PFL", "OUT8"};
    const QStringList simplified{"效果1", "效果2", "EX-监听", "输出8"};

    sends->setText(1);
    sendFaders->setText(1);
    QCOMPARE(shown(sends.get(), "toolButton_OUT8"), simplified);
    QCOMPARE(shown(sendFaders.get(), "label_OUT8"), simplified);
    // Neither 2 nor -1 changes the simplified captions already showing.
    sends->setText(2);
    sendFaders->setText(-1);
    QCOMPARE(shown(sends.get(), "toolButton_OUT8"), simplified);
    QCOMPARE(shown(sendFaders.get(), "label_OUT8"), simplified);
    sends->setText(0);
    sendFaders->setText(0);
    QCOMPARE(shown(sends.get(), "toolButton_OUT8"), english);
    QCOMPARE(shown(sendFaders.get(), "label_OUT8"), english);
    // The other outputs keep their plain names.
    QCOMPARE(child(sends.get(), "toolButton_OUT1")->text(), QStringLiteral("OUT1"));
    // The value texts stay the host's.
    QCOMPARE(child<QLabel>(sendFaders.get(), "label_OUT_V1")->text(), QStringLiteral("0dB"));
}

void RoutingViewsTest::effectSendsHideAndReturn()
{
    auto* row = child<QWidget>(sendFaders.get(), "scrollAreaWidgetContents");
    // The row's width with every send shown, the reference for the checks below.
    const int fullWidth = row->minimumSizeHint().width();
    sendFaders->setHideFxView(true);
    QVERIFY(child<QWidget>(sendFaders.get(), "widget_Fx1")->isHidden());
    QVERIFY(child<QWidget>(sendFaders.get(), "widget_Fx2")->isHidden());
    QVERIFY(!child<QWidget>(sendFaders.get(), "widget_Out8")->isHidden());
    // Hiding both effect sends must shrink the row by at least 200 pixels; showing them again
    // restores the exact width.
    QVERIFY(row->minimumSizeHint().width() <= fullWidth - 200);
    sendFaders->setHideFxView(false);
    QVERIFY(!child<QWidget>(sendFaders.get(), "widget_Fx1")->isHidden());
    QVERIFY(!child<QWidget>(sendFaders.get(), "widget_Fx2")->isHidden());
    QCOMPARE(row->minimumSizeHint().width(), fullWidth);

    sends->setHideFxView(true);
    // The button panel hides its effect sends as a single widget.
    QVERIFY(child<QWidget>(sends.get(), "widget_Fx")->isHidden());
    sends->setHideFxView(false);
    QVERIFY(child<QWidget>(sends.get(), "widget_Fx")->isVisible());
}

void RoutingViewsTest::theFaderRowScrollsWithAFinger()
{
    auto* area = child<QScrollArea>(sendFaders.get(), "scrollArea");
    QScrollBar* bar = area->horizontalScrollBar();
    bar->setValue(0);
    // A row that cannot scroll would make the checks below meaningless.
    QVERIFY(bar->maximum() > 0);

    // A fader's drag moves the fader, not the row.
    auto* fader = child<QSlider>(sendFaders.get(), "verticalSlider_OUT2");
    const QPoint onFader = fader->rect().center();
    touch::press(fader, onFader);
    touch::drag(fader, onFader, onFader + QPoint(-60, 0));
    touch::release(fader, onFader + QPoint(-60, 0));
    // A sideways drag that starts on a fader must not scroll the row.
    QCOMPARE(bar->value(), 0);

    // The finger's place on the window, while the row moves under it.
    auto* caption = child<QLabel>(sendFaders.get(), "label_OUT2");
    QWidget* window = sendFaders.get();
    // The press goes to the window at the caption's place, so the finger stays put in window
    // coordinates while the row moves under it.
    const QPoint start = caption->mapTo(window, caption->rect().center());
    touch::press(window, start);
    touch::drag(window, start, start + QPoint(-120, 0));
    touch::release(window, start + QPoint(-120, 0));
    // The row scrolls by the 120 pixels dragged, capped at the bar's maximum; with a maximum of 80
    // it would expect 80.
    QCOMPARE(bar->value(), qMin(120, bar->maximum()));
    // Scrolled back for the other cases that share this panel.
    bar->setValue(0);
}

void RoutingViewsTest::touchesStayOnThePanel()
{
    Host host;
    // Both panels are children of the host, so the host deletes them when the case ends.
    auto* panel = new SlaveSendView(&host);
    auto* faders = new SlaveSendViewVol(&host);
    // The fader panel is placed to the right of the button panel, so the two do not overlap.
    faders->move(panel->width(), 0);
    QVERIFY(touch::showAt(&host, QSize(panel->width() + faders->width(), faders->height())));
    // The panels' own background: beside the buttons, and beside the row.
    for (QWidget* target : {static_cast<QWidget*>(panel), static_cast<QWidget*>(faders)}) {
        // The point is checked to be bare background, with no child under it.
        const QPoint empty(5, 5);
        QVERIFY(!target->childAt(empty));
        touch::press(target, empty);
        touch::move(target, empty + QPoint(3, 3));
        touch::release(target, empty + QPoint(3, 3));
    }
    // No press on either panel's background reached the host.
    QCOMPARE(host.presses, 0);
}

void RoutingViewsTest::gallery()
{
    // A full scene for the screenshots: all record rows, the master at 190 and routes in three
    // slots of each kind.
    ImageNotation::set(QStringLiteral("@102832=7f @102833=be @102866=01 @102867=00 @102868=03 @102869=01 "
                                      "@102850=0a @102851=00 @102852=0a @102853=01 @102854=05 @102855=03"));
    // The 16 P and R volumes rise in steps of 4, from 120 at P1 to 120 + 4 × 15 = 180 at R8.
    for (int offset = 102834; offset <= 102849; ++offset)
        comCon::UserData[offset] = static_cast<unsigned char>(120 + 4 * (offset - 102834));
    // Every shot re-initialises the view first, so each language starts from the same state before
    // show() runs.
    const auto shoot = [this](const QString& name, const std::function<void()>& show) {
        return gallery::shootInLanguages(view.get(), name, [this, show] {
            view->init();
            show();
        });
    };
    QVERIFY(shoot(QStringLiteral("soundcard_routing"), [] {}));
    // The two arrays run in parallel by index: each shot's name beside the tab button it taps.
    const char* tabs[] = {"main_input", "main_output", "expand_input", "expand_output"};
    const char* tabButtons[] = {"toolButton_Input", "toolButton_Output", "toolButton_Expand_Input",
                                "toolButton_Expand_Output"};
    for (int tab = 0; tab < 4; ++tab) {
        QVERIFY(shoot(QStringLiteral("soundcard_picker_%1").arg(QLatin1String(tabs[tab])), [this, tab, &tabButtons] {
            openPicker(QStringLiteral("toolButton_Play3"));
            touch::tap(child(view.get(), QLatin1String(tabButtons[tab])));
        }));
    }
    // Returns the view to the overview after the last picker shot.
    view->init();

    // The panels are transparent: they are shown on a host's dark page.
    for (int language : {0, 1}) {
        const QString suffix = language == 0 ? QStringLiteral("english") : QStringLiteral("simplified");
        QWidget buttonsHost;
        buttonsHost.setStyleSheet(QStringLiteral("background-color: rgb(30, 30, 30);"));
        auto* buttons = new SlaveSendView(&buttonsHost);
        buttons->setText(language);
        buttons->setSliderText(0, QStringLiteral("-6.0dB"));
        buttonsHost.resize(buttons->size());
        QVERIFY(gallery::shoot(&buttonsHost, QStringLiteral("expansion_sends_") + suffix));

        QWidget fadersHost;
        fadersHost.setStyleSheet(QStringLiteral("background-color: rgb(30, 30, 30);"));
        auto* faders = new SlaveSendViewVol(&fadersHost);
        faders->setText(language);
        faders->setSliderText(12, QStringLiteral("-10.0dB"));
        // Number 12 is the OUT3 fader; 135 lies within its 0 to 250 range.
        faders->Slider(12)->setValue(135);
        fadersHost.resize(faders->size());
        QVERIFY(gallery::shoot(&fadersHost, QStringLiteral("expansion_send_faders_") + suffix));
    }
}

// The moc output is included because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(RoutingViewsTest)
#include "test_routingviews.moc"
