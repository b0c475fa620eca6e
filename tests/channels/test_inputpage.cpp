// The input channel page in the console's main window, driven by a finger and
// by echoes: the channel ring, the sub-page taps that move the faders between
// levels and sends, what each echo shows, the set-up sub-page's edits, the
// sends sub-page, name, colour and copy, the captions, the enlarged touch
// areas, hostile echoes and every sub-page in the three languages.
//
// One main window serves every case; each case starts from the shared state
// at its start and brings the page to the front with a selection, as the
// control core's echo of a selection does.

#include "touch.h"
#include "hold_timer.h"

#include "channelpage_fixture.h"
#include "gallery.h"
#include "image_notation.h"
#include "mixer_snapshot.h"
#include "pageharness.h"
#include "record_notation.h"
#include "test_shard.h"
#include "testenvironment.h"
#include "window_fixture.h"

#include "app/mainwindow.h"
#include "channels/inputwindows.h"
#include "core/comcon_convert.h"
#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "core/metatypes.h"
#include "core/comcon_surface.h"
#include "devices/audio/device_metatypes.h"
#include "strips/stripitem.h"
#include "widgets/button_styles.h"
#include "widgets/copytargets.h"
#include "widgets/cs_slider.h"
#include "widgets/dlevelbarview.h"
#include "widgets/dwidget.h"
#include "widgets/pagestyles.h"
#include "widgets/promptbox.h"
#include "widgets/qroundprogressbar.h"
#include "widgets/sourcepopup.h"
#include "widgets/switchbutton.h"
#include "widgets/virtualkeyboardqml.h"
#include "widgets/zmprogressbar.h"

#include <QLabel>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

namespace {

// Qt Test cases that drive the input channel page through one session held by ChannelPageFixture.
// Each case calls select() with a channel and a sub-page code, and often writes record bytes with
// ImageNotation first. It then either acts like a finger through the touch helpers or calls
// onHandleUI() with a MessageCtl echo, as the control core would. Checks cover widget texts and
// styles, comCon::clickTarget(), the record bytes, and the messages that FakeEcho captured. Held
// delivery keeps each announcement back until deliver(), so a case can check the page both before
// and after the echo.
const unionCH kCh1(CHANNEL_INPUT, 0);
const unionCH kCh2(CHANNEL_INPUT, 1);
const unionCH kCh3(CHANNEL_INPUT, 2);
const unionCH kCh4(CHANNEL_INPUT, 3);
const unionCH kMainBus(CHANNEL_MAIN, 0);

// Sub-page codes passed to select() and compared with comCon::CurrentIterface.
// everySubPageInTheThreeLanguages_data relies on Setup through Comp running 0 to 3 with Sends
// last: it loops codes below Sends and indexes its codes[] names by these values.
enum Code { Setup = 0, Gate = 1, Eq = 2, Comp = 3, Sends = 4 };

// Builds the style option from the slider's live range and position and asks the slider's own
// style where the handle is, so dragTo presses on the handle and not on the groove. upsideDown is
// forced true, which is what QSlider itself sets for a vertical slider without inverted
// appearance: the maximum sits at the top.
QRect handleRect(QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.upsideDown = true;
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
}

// Grabs the fader's handle and drags it a pixel at a time until it shows
// `target` (the faders have more pixels than steps, so none is skipped),
// then lifts the finger.
void dragTo(QSlider* fader, int target)
{
    // The guard is built from the fader's long-press timer and lives until the function returns,
    // so it covers the press, every move and the release of this slow drag.
    const touch::HoldTimerHeldOff heldOff(touch::longPressTimer(fader));
    // Starting on the handle's centre makes the press grab the handle, so later moves drag it
    // rather than page the slider.
    QPoint at = handleRect(fader).center();
    touch::press(fader, at);
    // The direction is chosen again on each step from the value now shown. A higher target moves
    // the finger up one pixel, since the maximum is at the top. If a step overshoots, the next one
    // steps back. The 1000-step bound ends the loop if the target can never be shown, for example
    // on a target outside the range. Example: from 0 to 190 the finger rises one pixel per step
    // until the fader reads 190.
    for (int i = 0; i < 1000 && fader->value() != target; ++i) {
        at.ry() += target > fader->value() ? -1 : 1;
        touch::move(fader, at);
    }
    // The release is sent at the last point reached, so the handle is not moved again on lift.
    touch::release(fader, at);
}

} // namespace

// Runs every input-page case on the shared main window. QObject supplies the Qt Test slots.
// ChannelPageFixture supplies select, part, shown, describe, tapStripArea, showTab and the shared
// assertions, and reaches the page through the page() override. Each slot with a _data twin runs
// once per row, and init() runs before each row.
class InputPageTest : public QObject, ChannelPageFixture<InputWindows> {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void theRingAnnouncesTheNeighbourAndWaits_data();
    void theRingAnnouncesTheNeighbourAndWaits();
    void tapsMoveTheFadersBetweenLevelsAndSends_data();
    void tapsMoveTheFadersBetweenLevelsAndSends();

    void aSelectionShowsItsCodeOrTheCurrentSubPage_data();
    void aSelectionShowsItsCodeOrTheCurrentSubPage();
    void echoesRedrawFromTheRecord_data();
    void echoesRedrawFromTheRecord();
    void echoesNamingNothingShownChangeNothing_data();
    void echoesNamingNothingShownChangeNothing();
    void theShownInputFollowsItsSourcesGainAndPhantomPower();
    void aCompressorEchoOfAllParametersSetsItsFiveSliders();
    void levelsReachTheStripMeter();
    void theExpansionTabsGoBackInOnce_data();
    void theExpansionTabsGoBackInOnce();

    void phantomPowerAsksAndWritesTheSourceRecord_data();
    void phantomPowerAsksAndWritesTheSourceRecord();
    void linkingPutsThePairIntoItsGroup();
    void theCustomLayerRefusesLinking();
    void pickingASourceWritesItAndAnnouncesTheOldOne();
    void phaseAndPadWriteTheRecordFirst();
    void setupButtonsAimTheEncoder_data();
    void setupButtonsAimTheEncoder();
    void enlargedAreasTapTheButtonBelow_data();
    void enlargedAreasTapTheButtonBelow();

    void aSendMoveWritesItsByteAndShowsOnTheEcho();
    void eachFaderSendsToItsDestination_data();
    void eachFaderSendsToItsDestination();
    void aPressMovesTheFocusToTheFaderPressed();
    void aPressMovesTheBusOnlyInItsFamilysMode_data();
    void aPressMovesTheBusOnlyInItsFamilysMode();
    void theSendsOpenOnTheFadersMode_data();
    void theSendsOpenOnTheFadersMode();
    void prePostMainAndReturnButtons();
    void prePostAreasReachAboveAndBelowTheButtons_data();
    void prePostAreasReachAboveAndBelowTheButtons();
    void sendEchoesRedrawTheirSend_data();
    void sendEchoesRedrawTheirSend();
    void everyFaderCarriesTheSendScale();

    void copyTargetsFollowTheShownInput();
    void aHoldChoosesEveryOtherInputOnce();
    void theCopyButtonAsksForAChoiceOrHandsItOn();
    void anExpansionInputCopiesWithinItsUnit();
    void aColourIsAnnouncedOnlyWhenItChanges();
    void nameButtonsAskTheMainWindow();

    void captionsFollowTheChannelAndTheLanguage_data();
    void captionsFollowTheChannelAndTheLanguage();
    void anUnknownLanguageKeepsTheLiteralsAndEmptiesTheTable();
    void theFormsTextsStandUntilTheFirstLoad();

    void hostileEchoesLeaveTheImageAlone_data();
    void hostileEchoesLeaveTheImageAlone();
    void everySubPageInTheThreeLanguages_data();
    void everySubPageInTheThreeLanguages();

private:
    InputWindows* page() const override { return (*m_session)->inputWindows(); }
    // Taps a send tab by its index on the real tab bar, so the page sees a finger on the bar
    // rather than a programmatic tab change.
    void tapTab(int index) const;
};

void InputPageTest::initTestCase()
{
    // One session for the whole run: every case works on this same main window.
    startSession(true);
}

void InputPageTest::init()
{
    // Runs before every case and every data row, bringing the shared state back to its starting
    // point, so that globals such as faderMode set by one row do not leak into the next.
    beginCase();
}

void InputPageTest::cleanupTestCase()
{
    // Ends the session started in initTestCase once all cases have run.
    endSession();
}

void InputPageTest::tapTab(int index) const
{
    // The tab bar belongs to the page's tabWidget. Tapping the centre of tabRect hits the tab
    // itself whatever its width in the current language.
    QTabBar* bar = part<QTabWidget>(QStringLiteral("tabWidget"))->tabBar();
    touch::tap(bar, bar->tabRect(index).center());
}

// --- the frame ---------------------------------------------------------------------

void InputPageTest::theRingAnnouncesTheNeighbourAndWaits_data()
{
    // Each row gives the channel shown, the arrow button tapped and the one message the tap must
    // announce. The rows cover both ends of the ring, a step across to another family and the
    // expansion units.
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("announced");

    QTest::newRow("CH1 left to the main bus") << kCh1 << "toolButton_Left" << "13@10.0=-1";
    QTest::newRow("CH5 right") << unionCH(CHANNEL_INPUT, 4) << "toolButton_Right" << "13@1.5=-1";
    QTest::newRow("CH16 right to the digital input") << unionCH(CHANNEL_INPUT, 15) << "toolButton_Right" << "13@2.0=-1";
    QTest::newRow("EXA-CH16 right to its AUX1") << unionCH(CHANNEL_SLAVE_A_INPUT, 15) << "toolButton_Right" << "13@161.0=-1";
    QTest::newRow("EXB-CH1 left to its AUX8") << unionCH(CHANNEL_SLAVE_B_INPUT, 0) << "toolButton_Left" << "13@163.7=-1";
}

void InputPageTest::theRingAnnouncesTheNeighbourAndWaits()
{
    QFETCH(unionCH, channel);
    QFETCH(QString, button);
    QFETCH(QString, announced);

    // The fixture taps the arrow, compares the announcement and checks that the page does not move
    // until the selection's echo comes back.
    ringTapAnnouncesAndWaits(channel, button, announced);
}

void InputPageTest::tapsMoveTheFadersBetweenLevelsAndSends_data()
{
    // Columns: the start state (channel, fader mode, right bank, sub-page code), the tap, what
    // goes out, the mode afterwards, the sub-page shown before and after the echo, and the encoder
    // target. An encoderType of -1 means only the type is compared.
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<int>("faderMode");
    QTest::addColumn<int>("rightBank");
    QTest::addColumn<int>("startCode");
    QTest::addColumn<QString>("tap");             // "area N" of the strip, "tab N" of the sends
    QTest::addColumn<QStringList>("announced");
    QTest::addColumn<int>("faderModeAfter");
    QTest::addColumn<QString>("shownBeforeEcho");
    QTest::addColumn<QString>("shownAfterEcho");
    QTest::addColumn<int>("encoderType");
    QTest::addColumn<unionCH>("encoderSend");

    const unionCH exa4(CHANNEL_SLAVE_A_INPUT, 3);
    const unionCH none;
    // Only this row and the ones that announce change the fader mode. Here a local input on levels
    // with a plain right bank taps the sends area: mode 0 becomes 2, and the EQ stays in front
    // until the echo brings the sends.
    QTest::newRow("sends area of a local input on levels")
        << kCh1 << 0 << 0 << int(Eq) << "area 4" << QStringList{"29@1.0=4"} << 2 << "page_PEQ" << "page_SEND" << -1 << none;
    // An expansion input taps the same area but nothing goes out and the mode stays 0. The sends
    // are shown at once.
    QTest::newRow("sends area of an expansion input")
        << exa4 << 0 << 0 << int(Eq) << "area 4" << QStringList{} << 0 << "page_SEND" << "page_SEND" << -1 << none;
    // Right bank 2 blocks the mode change even for a local input.
    QTest::newRow("sends area with DCAs on the right bank")
        << kCh1 << 0 << 2 << int(Eq) << "area 4" << QStringList{} << 0 << "page_SEND" << "page_SEND" << -1 << none;
    // In effect-send mode the EQ area announces the EQ sub-page, but leaves the mode at 1.
    QTest::newRow("EQ area with effect sends on the faders")
        << kCh1 << 1 << 0 << int(Setup) << "area 2" << QStringList{"29@1.0=2"} << 0 << "page_CH" << "page_PEQ" << -1 << none;
    QTest::newRow("gate area on levels")
        << kCh1 << 0 << 0 << int(Setup) << "area 1" << QStringList{} << 0 << "page_GATE" << "page_GATE" << -1 << none;
    // Mode 2 already carries AUX sends, so the To AUX tab announces nothing. It aims the encoder
    // at CH1's send to AUX1.
    QTest::newRow("To AUX with AUX sends on the faders")
        << kCh1 << 2 << 0 << int(Sends) << "tab 1" << QStringList{} << 2 << "page_SEND" << "page_SEND" << 27
        << unionCH(CHANNEL_AUX, 0);
    // On levels the To FX tab both announces the sends sub-page and switches the mode to 1.
    QTest::newRow("To FX on levels")
        << kCh1 << 0 << 0 << int(Sends) << "tab 0" << QStringList{"29@1.0=4"} << 1 << "page_SEND" << "page_SEND" << 26
        << unionCH(CHANNEL_FX, 0);
    QTest::newRow("To FX of an expansion input")
        << exa4 << 0 << 0 << int(Sends) << "tab 0" << QStringList{} << 0 << "page_SEND" << "page_SEND" << 26
        << unionCH(CHANNEL_FX, 0);
    // Right bank 3 keeps the mode at 0 and leaves the encoder without a target.
    QTest::newRow("To AUX with matrices on the right bank")
        << kCh1 << 0 << 3 << int(Sends) << "tab 1" << QStringList{} << 0 << "page_SEND" << "page_SEND" << -1 << none;
    QTest::newRow("To Matrix") << kCh1 << 2 << 0 << int(Sends) << "tab 2" << QStringList{} << 2 << "page_SEND"
                               << "page_SEND" << -1 << none;
}

void InputPageTest::tapsMoveTheFadersBetweenLevelsAndSends()
{
    QFETCH(unionCH, channel);
    QFETCH(int, faderMode);
    QFETCH(int, rightBank);
    QFETCH(int, startCode);
    QFETCH(QString, tap);
    QFETCH(QStringList, announced);
    QFETCH(int, faderModeAfter);
    QFETCH(QString, shownBeforeEcho);
    QFETCH(QString, shownAfterEcho);
    QFETCH(int, encoderType);
    QFETCH(unionCH, encoderSend);

    // The start sub-page is selected first, so the globals below are set on a page that is already
    // filled. The tap then sees them.
    select(channel, startCode);
    comCon::global().faderMode = faderMode;
    // The bus starts at 3 so the check below can tell whether the tap reset it. A mode change sets
    // it to 0; otherwise it stays 3.
    comCon::global().sendsBus = 3;
    comCon::global().rightBankMode = static_cast<unsigned char>(rightBank);
    // Held delivery records what the page sends but holds back its echo until deliver(), so
    // shownBeforeEcho describes the page while the control core has not yet answered.
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    // The number is the second word of the tap column: "area 4" gives 4 and "tab 0" gives 0. The
    // first word chooses between the strip area and the tab bar.
    const int number = tap.section(QLatin1Char(' '), 1).toInt();
    if (tap.startsWith(QLatin1String("area")))
        tapStripArea(number);
    else
        tapTab(number);

    QCOMPARE(describe(echo.sent), announced);
    QCOMPARE(comCon::global().faderMode, faderModeAfter);
    // Example: the levels row with the sends area goes from mode 0 to 2, so sendsBus must read 0.
    // The rows that keep their mode must still read 3.
    QCOMPARE(comCon::global().sendsBus, faderModeAfter == faderMode ? 3 : 0);
    QCOMPARE(shown(), shownBeforeEcho);
    const comCon::ClickTarget target = comCon::clickTarget();
    QCOMPARE(target.ClickType, encoderType);
    // The channel and send are only meaningful when an encoder target was set; rows with -1 stop
    // at the type.
    if (encoderType >= 0) {
        QCOMPARE(target.ClickCH[0], channel);
        QCOMPARE(target.ClickCH[1], encoderSend);
    }
    // Releasing the held echo is what brings the announced sub-page to the front.
    echo.deliver();
    QCOMPARE(shown(), shownAfterEcho);
}

// --- echoes --------------------------------------------------------------------------

void InputPageTest::aSelectionShowsItsCodeOrTheCurrentSubPage_data()
{
    // Each row is the code carried by the second selection, the sub-page that must be shown, and
    // the value CurrentIterface must hold afterwards.
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shownPage");
    QTest::addColumn<int>("codeAfter");

    // -1 keeps whatever sub-page was in front, here the sends from the first selection, and leaves
    // the code at Sends.
    QTest::newRow("-1 keeps the sends") << -1 << "page_SEND" << int(Sends);
    QTest::newRow("1 shows the gate") << 1 << "page_GATE" << int(Gate);
    // An unknown code 7 shows the EQ, yet CurrentIterface keeps the 7 as sent.
    QTest::newRow("an unknown code shows the EQ") << 7 << "page_PEQ" << 7;
}

void InputPageTest::aSelectionShowsItsCodeOrTheCurrentSubPage()
{
    QFETCH(int, value);
    QFETCH(QString, shownPage);
    QFETCH(int, codeAfter);

    const unionCH exb3(CHANNEL_SLAVE_B_INPUT, 2);
    // The first selection puts the sends in front, so the -1 row has a sub-page to keep. The
    // second selection also moves to another channel, an expansion B input.
    select(kCh1, Sends);
    select(exb3, value);
    QCOMPARE(page()->currentChannel(), exb3);
    QCOMPARE(shown(), shownPage);
    QCOMPARE(int(comCon::CurrentIterface), codeAfter);
}

void InputPageTest::echoesRedrawFromTheRecord_data()
{
    // Each row gives the sub-page, the record bytes written before it is filled, the bytes written
    // after it is filled, the echo, the widget to read and the text it must show.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("before");   // the record when the sub-page is filled
    QTest::addColumn<QString>("after");    // what the echo announces
    QTest::addColumn<MessageCtl>("echo");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("text");

    const MessageCtl delay = message(CTL_DELAY, kCh1, 0);
    // The three delay rows trace the scale: a byte of 1 shows 0.2ms, 5 shows 1.0ms, and 0x64 (100)
    // shows 20.0ms, so each step adds 0.2 ms.
    QTest::newRow("delay 1") << int(Setup) << "" << "0.10=01" << delay << "toolButton_DELAY" << "0.2ms";
    QTest::newRow("delay 5") << int(Setup) << "" << "0.10=05" << delay << "toolButton_DELAY" << "1.0ms";
    QTest::newRow("delay 100") << int(Setup) << "" << "0.10=64" << delay << "toolButton_DELAY" << "20.0ms";
    // The before column puts 5 in the record first, so the button does not already read 0.0ms when
    // the echo of 0 arrives.
    QTest::newRow("delay 0") << int(Setup) << "0.10=05" << "0.10=00" << delay << "toolButton_DELAY" << "0.0ms";
    // The feedback suppressor starts at 2 so that the echo of 0 visibly turns it to OFF.
    QTest::newRow("feedback off") << int(Setup) << "0.5=02" << "0.5=00" << message(CTL_MF, kCh1, -1) << "toolButton_MF"
                                  << "OFF";
    QTest::newRow("feedback 5") << int(Setup) << "" << "0.5=05" << message(CTL_MF, kCh1, -1) << "toolButton_MF" << "FB5";
    QTest::newRow("phase") << int(Setup) << "" << "0.7=7f" << message(CTL_PHASE, kCh1, -1) << "toolButton_Phase"
                           << "  180 °";
    QTest::newRow("pan to the main bus") << int(Setup) << "" << "0.81=c8" << message(CTL_PAN, kCh1, 0, kMainBus)
                                         << "toolButton_Pan_MAIN" << QString_Pan(200);
    // A sub-page echo of -1 for the shown channel fills the sub-page again, so the phase byte
    // written after the fill appears.
    QTest::newRow("sub-page -1 refills it") << int(Setup) << "" << "0.7=7f" << message(CTL_SUB_PAGE, kCh1, -1)
                                            << "toolButton_Phase" << "  180 °";
    // A channel reset echo also reloads the shown controls from the record.
    QTest::newRow("a reset reloads it") << int(Setup) << "" << "0.5=03" << message(CTL_CLEAR_CH, kCh1, -1)
                                        << "toolButton_MF" << "FB3";
    // The echo names CH2, yet CH1's source button is redrawn. A source byte of 8 shows as Input9,
    // as in the phantom power rows, where 4 shows Input5.
    QTest::newRow("a source of another input") << int(Setup) << "" << "0.430=01 0.431=08"
                                               << message(CTL_INPUT_SOURCE, kCh2, 0) << "toolButton_Source" << "Input9";
}

void InputPageTest::echoesRedrawFromTheRecord()
{
    QFETCH(int, code);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(MessageCtl, echo);
    QFETCH(QString, widget);
    QFETCH(QString, text);

    // These bytes are in the record when select() fills the sub-page, so the widget starts on a
    // text different from the one expected.
    ImageNotation::set(before);
    select(kCh1, code);
    auto* shownText = part<QToolButton>(widget);
    QVERIFY(shownText->text() != text);
    // Writing the record alone must not redraw anything; only the echo makes the page read it.
    ImageNotation::set(after);
    QVERIFY(shownText->text() != text);   // nothing before the echo
    page()->onHandleUI(echo);
    QCOMPARE(shownText->text(), text);
}

void InputPageTest::echoesNamingNothingShownChangeNothing_data()
{
    // Each row is the sub-page shown, bytes that change the record, and an echo that names
    // something this page does not show. The fixture checks that the shown widgets keep their
    // state.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<MessageCtl>("echo");

    QTest::newRow("mute of CH2") << int(Setup) << "1.1=7f" << message(CTL_MUTE, kCh2, -1);
    QTest::newRow("fader of CH2") << int(Setup) << "1.0=be" << message(CTL_FADER, kCh2, -1);
    QTest::newRow("pan to an AUX bus") << int(Setup) << "0.81=00" << message(CTL_PAN, kCh1, 0, unionCH(CHANNEL_AUX, 0));
    // An echo for the sub-page already in front does not fill it again, so the phase byte written
    // before it stays hidden.
    QTest::newRow("the sub-page already shown") << int(Setup) << "0.7=7f" << message(CTL_SUB_PAGE, kCh1, Setup);
    QTest::newRow("a sub-page of CH2") << int(Setup) << "0.7=7f" << message(CTL_SUB_PAGE, kCh2, Comp);
    // Only delay 0 is shown; an echo for delay 1 is ignored.
    QTest::newRow("a second delay") << int(Setup) << "0.12=05" << message(CTL_DELAY, kCh1, 1);
    // Band 5 and the shelf of band 2 are written, but the EQ sub-page shown does not redraw for
    // those echoes.
    QTest::newRow("EQ band 5") << int(Eq) << "0.151=00 0.182=03" << message(CTL_EQ, kCh1, 5);
    QTest::newRow("shelf of band 2") << int(Eq) << "0.334=01" << message(CTL_EQ_SHELF, kCh1, 2);
    QTest::newRow("a selection of an AUX bus") << int(Setup) << "21.7=7f" << message(CTL_SELECT_CH, unionCH(CHANNEL_AUX, 0), 0);
    QTest::newRow("a reload of CH2") << int(Setup) << "0.7=7f" << message(CTL_ALL_UPDATE, kCh2, -1);
    // Sends to buses beyond their family read no neighbouring byte.
    QTest::newRow("a send to effect return 3") << int(Sends) << "0.33=be"
                                               << message(CTL_SEND_TO_CH, kCh1, 0, unionCH(CHANNEL_FX, 2));
    QTest::newRow("an effect level named by an AUX bus") << int(Sends) << "0.31=be"
                                                         << message(CTL_TO_FX_VOL, kCh1, 0, unionCH(CHANNEL_AUX, 0));
    QTest::newRow("expansion A AUX 9") << int(Sends) << "0.106=be"
                                       << message(CTL_TO_AUX_VOL, kCh1, 0, unionCH(CHANNEL_SLAVE_A_AUX, 8));
    QTest::newRow("matrix 9") << int(Sends) << "0.81=be" << message(CTL_SEND_TO_CH, kCh1, 0, unionCH(CHANNEL_MATRIX, 8));
    QTest::newRow("pre/post of an effect return") << int(Sends) << "0.31=7f"
                                                  << message(CTL_SEND_SW, kCh1, 0, unionCH(CHANNEL_FX, 0));
    QTest::newRow("a fader list of expansion buses") << int(Sends) << "0.98=be"
                                                     << message(CTL_TO_AUX_VOL, kCh1, 0, unionCH(),
                                                                {unionCH(CHANNEL_SLAVE_A_AUX, 0)});
}

void InputPageTest::echoesNamingNothingShownChangeNothing()
{
    QFETCH(int, code);
    QFETCH(QString, bytes);
    QFETCH(MessageCtl, echo);

    select(kCh1, code);
    // The fixture writes the bytes, delivers the echo and compares every widget it tracks before
    // and after.
    echoChangesNothingShown(kCh1, code, bytes, echo);
}

void InputPageTest::theShownInputFollowsItsSourcesGainAndPhantomPower()
{
    // CH1 is patched to input 2: the gain and phantom power of CH2's record
    // are CH1's.
    ImageNotation::set("0.430=01 0.431=01");
    select(kCh1, Setup);
    auto* gainRing = part<QRoundProgressBar>(QStringLiteral("widget_GAIN"));
    auto* phantom = part<SwitchButton>(QStringLiteral("widget_48VSW"));
    QVERIFY(!phantom->isChecked());

    // These bytes change CH2's record, which CH1 reads through its source. The echoes below name
    // CH2, not the shown CH1, and still redraw CH1's gain ring and phantom switch.
    ImageNotation::set("1.3=3c 1.6=7f 0.3=10");
    page()->onHandleUI(message(CTL_GAIN, kCh2, -1));
    // The ring is compared with Int_Gain of the byte written, so the page and the test share one
    // conversion.
    QCOMPARE(gainRing->value(), double(Int_Gain(0x3c)));
    page()->onHandleUI(message(CTL_48V, kCh2, -1));
    QVERIFY(phantom->isChecked());
    // The phantom echo also lights the strip item's 48V lamp with the red style.
    QCOMPARE(part<StripItem>(QStringLiteral("widget_Item"))->findChild<QLabel*>(QStringLiteral("label_48V"))->styleSheet(),
             QLatin1String(StripItem::LampRed));
}

void InputPageTest::aCompressorEchoOfAllParametersSetsItsFiveSliders()
{
    select(kCh1, Comp);
    // Six bytes are written but only five sliders are compared. The slider values match bytes 0.19
    // to 0.22 and 0.24, so the byte 0.23=7f has no slider among the five.
    ImageNotation::set("0.19=0a 0.20=14 0.21=1e 0.22=28 0.23=7f 0.24=c8");
    page()->onHandleUI(message(CTL_COMP, kCh1, -1));
    const QList<QPair<QString, int>> sliders{{"verticalSlider_COMP_TH", 0x0a},      {"verticalSlider_COMP_Ratio", 0x14},
                                             {"verticalSlider_COMP_Attack", 0x1e},  {"verticalSlider_COMP_Release", 0x28},
                                             {"verticalSlider_COMP_Gain", 0xc8}};
    for (const auto& slider : sliders)
        QCOMPARE(part<QSlider>(slider.first)->value(), slider.second);
}

void InputPageTest::levelsReachTheStripMeter()
{
    select(kCh1, Setup);
    // The level goes straight to the strip item's meter; its left level reads the same -12 as a
    // double.
    page()->onHandleLevel(-12);
    QCOMPARE(part<StripItem>(QStringLiteral("widget_Item"))->findChild<DLevelBarView*>()->leftLevel(), -12.0);
}

void InputPageTest::theExpansionTabsGoBackInOnce_data()
{
    // Each row gives the language number and the send tab captions shown while the expansion tabs
    // are in.
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("tabs");

    // The send tabs as an English load left them.
    QTest::newRow("English") << 0 << QStringList{"To FX", "To AUX", "To Matrix", "To EXA-AUX", "To EXB-AUX"};
    QTest::newRow("traditional Chinese") << 2 << QStringList{"To FX", "To AUX", "To Matrix", "到接口箱A", "到接口箱B"};
    // Language 3 adds no expansion tabs, so only the three fixed tabs are listed.
    QTest::newRow("another language") << 3 << QStringList{"To FX", "To AUX", "To Matrix"};
}

void InputPageTest::theExpansionTabsGoBackInOnce()
{
    QFETCH(int, language);
    QFETCH(QStringList, tabs);

    select(kCh1, Eq);
    comCon::SysData.language = language;
    // Hiding first gives a known start. The second showExpand must not add the tabs again, so the
    // count while expanded stays at three plus the ones for the language.
    page()->hideExpand();
    page()->showExpand();
    page()->showExpand();
    auto* tabWidget = part<QTabWidget>(QStringLiteral("tabWidget"));
    QStringList captions;
    for (int index = 0; index < tabWidget->count(); ++index)
        captions << tabWidget->tabText(index);
    // The captions are read while the tabs are in. After hiding, exactly the three fixed tabs must
    // remain.
    page()->hideExpand();
    QCOMPARE(captions, tabs);
    QCOMPARE(tabWidget->count(), 3);
}

// --- the set-up sub-page ----------------------------------------------------------------

void InputPageTest::phantomPowerAsksAndWritesTheSourceRecord_data()
{
    // Each row gives the channel, the source bytes, the source caption (empty when the source
    // block is hidden), the answer given to the question box, the question text, and the record
    // bytes expected afterwards. The expected bytes include bytes that must still read 00. The
    // last column is the switch state.
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("sourceText");   // empty: the source block is hidden
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("switchOn");

    const QString ch1 = QStringLiteral("You're want to operate CH1 48V SW ?");
    // Patched to input 5: the answer yes turns on input 5's record byte 4.6 and leaves CH1's own
    // 0.6 at 00.
    QTest::newRow("patched to input 5, yes")
        << kCh1 << "0.430=01 0.431=04" << "Input5" << true << ch1 << "4.6=7f 0.6=00" << true;
    // The answer no writes nothing: input 5's byte stays 00 and the switch stays off.
    QTest::newRow("patched to input 5, no")
        << kCh1 << "0.430=01 0.431=04" << "Input5" << false << ch1 << "4.6=00 0.6=00" << false;
    // A source byte past the inputs, 0xc8, falls back to CH1's own byte 0.6, and the caption shows
    // Input1.
    QTest::newRow("a source beyond the inputs")
        << kCh1 << "0.430=01 0.431=c8" << "Input1" << true << ch1 << "0.6=7f" << true;
    // A source type other than 1 also falls back to CH1's own byte 0.6. Byte 17.6 must stay 00.
    QTest::newRow("a source of another type")
        << kCh1 << "0.430=03 0.431=00" << "Input1" << true << ch1 << "0.6=7f 17.6=00" << true;
    // An expansion input has no source block. Its yes writes record 36.6 and leaves 2.6 at 00.
    QTest::newRow("expansion A input 3") << unionCH(CHANNEL_SLAVE_A_INPUT, 2) << "" << "" << true
                                         << "You're want to operate EXA-CH3 48V SW ?" << "36.6=7f 2.6=00" << true;
}

void InputPageTest::phantomPowerAsksAndWritesTheSourceRecord()
{
    QFETCH(unionCH, channel);
    QFETCH(QString, source);
    QFETCH(QString, sourceText);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(QString, written);
    QFETCH(bool, switchOn);

    ImageNotation::set(source);
    select(channel, Setup);
    // isVisible is only true on a window that is shown. The session's window is shown, so the
    // check follows the source block alone.
    QCOMPARE(part<QWidget>(QStringLiteral("widget_Source"))->isVisible(), !sourceText.isEmpty());
    if (!sourceText.isEmpty())
        QCOMPARE(part<QToolButton>(QStringLiteral("toolButton_Source"))->text(), sourceText);
    page::FakeEcho echo(page());
    QString asked;
    // The answer box closes the modal question with yes or no and records the question text in
    // asked. The wait below lasts as long as the modal box's own event loop runs.
    auto answer = page::ModalAnswer::messageBox(yes, &asked);
    touch::tap(part<SwitchButton>(QStringLiteral("widget_48VSW")));
    QTRY_VERIFY_WITH_TIMEOUT(answer->answered(), 20000);

    QCOMPARE(asked, question);
    // mismatches returns an empty string when every listed byte holds the value given, so any
    // difference shows in the failure message.
    QCOMPARE(ImageNotation::mismatches(written), QString());
    QCOMPARE(part<SwitchButton>(QStringLiteral("widget_48VSW"))->isChecked(), switchOn);
    // Exactly one message goes out whichever answer is given, with the channel's own description
    // filled in by describe.
    QCOMPARE(describe(echo.sent), QStringList{QStringLiteral("84@%1=-1").arg(describe(channel))});
}

void InputPageTest::linkingPutsThePairIntoItsGroup()
{
    // CH4 pairs with CH3, so linking writes the same group byte to both records, 2.29 and 3.29,
    // and lists both in link group 1.
    select(kCh4, Setup);
    page::FakeEcho echo(page());
    auto* link = part<SwitchButton>(QStringLiteral("widget_LinkSW"));
    const QList<unionCH> pair{unionCH(CHANNEL_INPUT, 2), kCh4};

    touch::tap(link);
    QCOMPARE(ImageNotation::mismatches("2.29=02 3.29=02"), QString());
    QCOMPARE(comCon::linkGroup(1), pair);
    QVERIFY(link->isChecked());
    // INITEND must be set once the link is made.
    QVERIFY(comCon::INITEND);

    // Calling the slot with "on" while the pair is already linked must not list a channel twice,
    // yet it still sends an announcement. That is why three messages are expected at the end.
    page()->ButtonLinkSW(true);   // "on" again lists nobody twice
    QCOMPARE(comCon::linkGroup(1), pair);

    // The second tap unlinks: both group bytes return to 00 and the group empties.
    touch::tap(link);
    QCOMPARE(ImageNotation::mismatches("2.29=00 3.29=00"), QString());
    QVERIFY(comCon::linkGroup(1).isEmpty());
    QVERIFY(!link->isChecked());
    // One announcement per change: the tap on, the repeated on and the tap off.
    QCOMPARE(describe(echo.sent), (QStringList{"48@1.3=1", "48@1.3=1", "48@1.3=1"}));
}

void InputPageTest::theCustomLayerRefusesLinking()
{
    select(kCh4, Setup);
    // On the custom fader page the link switch refuses. The prompt is the only effect: the switch
    // stays off, the record and the group are unchanged, and nothing is sent.
    comCon::global().faderPage = comCon::CUSTOM_PAGE;
    page::FakeEcho echo(page());
    auto* link = part<SwitchButton>(QStringLiteral("widget_LinkSW"));
    touch::tap(link);

    QCOMPARE(page::takePrompt(), QStringLiteral("The current layer disables linking !"));
    QVERIFY(!link->isChecked());
    QCOMPARE(ImageNotation::mismatches("2.29=00 3.29=00"), QString());
    QVERIFY(comCon::linkGroup(1).isEmpty());
    QVERIFY(echo.sent.isEmpty());
}

void InputPageTest::pickingASourceWritesItAndAnnouncesTheOldOne()
{
    // CH1 starts patched to input 2. The pick below moves it to the source shown as Input9.
    ImageNotation::set("0.430=01 0.431=01");
    select(kCh1, Setup);
    page::FakeEcho echo(page());
    // The answer is polled: it returns false until the source popup is visible, then clicks its
    // ninth source button and reports the answer as given.
    page::ModalAnswer pick([] {
        if (!SourcePopup::view || !SourcePopup::view->isVisible())
            return false;
        SourcePopup::view->findChild<QToolButton*>(QStringLiteral("toolButton_Source_9"))->click();
        return true;
    });
    touch::tap(part<QToolButton>(QStringLiteral("toolButton_Source")));
    QTRY_VERIFY_WITH_TIMEOUT(pick.answered(), 20000);

    // Source type 1 with byte 08 is written, so the button reads Input9, one more than the byte.
    QCOMPARE(ImageNotation::mismatches("0.430=01 0.431=08"), QString());
    // One message goes out for the change.
    QCOMPARE(describe(echo.sent), QStringList{"100@1.0=1"});
    QCOMPARE(part<QToolButton>(QStringLiteral("toolButton_Source"))->text(), QStringLiteral("Input9"));
}

void InputPageTest::phaseAndPadWriteTheRecordFirst()
{
    select(kCh2, Setup);
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    auto* phase = part<QToolButton>(QStringLiteral("toolButton_Phase"));
    // The phase tap writes the record at once, but the button keeps its old text until the echo
    // redraws it.
    touch::tap(phase);
    QCOMPARE(ImageNotation::mismatches("1.7=7f"), QString());
    QCOMPARE(phase->text(), QStringLiteral("   0 °"));   // until the echo
    echo.deliver();
    QCOMPARE(phase->text(), QStringLiteral("  180 °"));

    // Pad is driven through its slot. Each call writes its byte before any echo, and the first
    // echo is delivered between the two calls.
    page()->ButtonPADSW(true);
    QCOMPARE(ImageNotation::mismatches("1.4=7f"), QString());
    echo.deliver();
    page()->ButtonPADSW(false);
    QCOMPARE(ImageNotation::mismatches("1.4=00"), QString());
    // One message for the phase and one for each pad call, in that order.
    QCOMPARE(describe(echo.sent), (QStringList{"81@1.1=-1", "79@1.1=-1", "79@1.1=-1"}));
}

void InputPageTest::setupButtonsAimTheEncoder_data()
{
    // Each row is a set-up button, the selectedButton id it takes, and the encoder type and
    // control it aims.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("encoderType");
    QTest::addColumn<int>("encoderControl");

    QTest::newRow("feedback suppressor") << "toolButton_MF" << 8 << 33 << -1;
    QTest::newRow("pan") << "toolButton_Pan_MAIN" << 9 << 32 << 0;
    QTest::newRow("delay") << "toolButton_DELAY" << 10 << 30 << 0;
}

void InputPageTest::setupButtonsAimTheEncoder()
{
    QFETCH(QString, button);
    QFETCH(int, id);
    QFETCH(int, encoderType);
    QFETCH(int, encoderControl);

    select(kCh1, Setup);
    // The other button is one that is not under test: the feedback suppressor for the delay row
    // and the delay for the rest. Tapping it first moves the focus away, so the focus style change
    // below is caused by the tap.
    auto* other = part<QToolButton>(id == 10 ? QStringLiteral("toolButton_MF") : QStringLiteral("toolButton_DELAY"));
    touch::tap(other);
    auto* focused = part<QToolButton>(button);
    // The second tap on a focused button must leave id, styles and encoder target as the first tap
    // set them.
    for (int tap = 0; tap < 2; ++tap) {   // the second tap changes nothing
        touch::tap(focused);
        QCOMPARE(page()->selectedButton(), id);
        QCOMPARE(focused->styleSheet(), QLatin1String(PageStyle::SetupButtonFocus));
        QCOMPARE(other->styleSheet(), QLatin1String(PageStyle::SetupButtonPlain));
        QCOMPARE(comCon::clickTarget().ClickType, encoderType);
        QCOMPARE(comCon::clickTarget().ClickControl, encoderControl);
    }

    // ClearSelect drops the focus: no button id and the plain style again.
    page()->ClearSelect();
    QCOMPARE(page()->selectedButton(), -1);
    QCOMPARE(focused->styleSheet(), QLatin1String(PageStyle::SetupButtonPlain));
}

void InputPageTest::enlargedAreasTapTheButtonBelow_data()
{
    // above is how many pixels above the button's top edge the finger lands; a negative value
    // lands inside the button. focused is the id expected, or -1 when nothing is hit.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("above");
    QTest::addColumn<int>("focused");

    QTest::newRow("on the delay dial") << "toolButton_DELAY" << 50 << 10;
    // The delay area reaches exactly 80 px above the button: 80 focuses the delay and 81 hits
    // nothing.
    QTest::newRow("the delay area's top edge") << "toolButton_DELAY" << 80 << 10;
    QTest::newRow("above the delay area") << "toolButton_DELAY" << 81 << -1;
    QTest::newRow("on the pan bar") << "toolButton_Pan_MAIN" << 20 << 9;
    QTest::newRow("on the feedback caption") << "toolButton_MF" << 20 << 8;
    QTest::newRow("on the button itself") << "toolButton_Pan_MAIN" << -10 << 9;
}

void InputPageTest::enlargedAreasTapTheButtonBelow()
{
    QFETCH(QString, button);
    QFETCH(int, above);
    QFETCH(int, focused);

    select(kCh1, Setup);
    // Global mapping and hit tests need the window on screen. Without this wait the press could
    // land on nothing.
    QVERIFY(QTest::qWaitForWindowExposed(m_session->get()));
    auto* target = part<QToolButton>(button);
    QSignalSpy clicks(target, &QToolButton::clicked);
    // The point is taken above the button's horizontal middle. pressAt sends it to whatever lies
    // under that global point, so the enlarged area and not the button receives it.
    const QPoint at = target->mapToGlobal(QPoint(target->width() / 2, -above));
    touch::pressAt(target, at);
    touch::releaseAt(target, at);
    QCOMPARE(page()->selectedButton(), focused);
    // A hit in the enlarged area must still click the button once, just as a direct tap would.
    QCOMPARE(clicks.count(), focused < 0 ? 0 : 1);
}

// --- the sends sub-page ----------------------------------------------------------------

void InputPageTest::aSendMoveWritesItsByteAndShowsOnTheEcho()
{
    select(kCh3, Sends);
    // The AUX tab must be in front for a real drag; the expose wait makes the handle position
    // valid.
    showTab("tab_ToAux");
    QVERIFY(QTest::qWaitForWindowExposed(m_session->get()));
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    auto* fader = part<CS_Slider>(QStringLiteral("verticalSlider_A3"));
    // 190 is 0xbe, the byte expected in CH3's record 2.49.
    dragTo(fader, 190);

    QCOMPARE(ImageNotation::mismatches("2.49=be"), QString());
    // Every step while the first is pending is refused by the gate.
    QCOMPARE(describe(echo.sent), QStringList{"90@1.2>5.2=0"});
    // Until the echo, the label shows the volume text of 0 and the strip's AUX3 bar stays at 0,
    // although the fader itself has moved.
    QCOMPARE(text(QStringLiteral("label_A3_V")), QString_Vol(0));
    auto* stripBar = part<StripItem>(QStringLiteral("widget_Item"))->bar(MsgDataToChData(unionCH(CHANNEL_AUX, 2)));
    QVERIFY(stripBar);
    QCOMPARE(stripBar->value(), 0);
    // The echo redraws the label as 0dB and moves the strip bar to 190.
    echo.deliver();
    QCOMPARE(text(QStringLiteral("label_A3_V")), QStringLiteral("0dB"));
    QCOMPARE(stripBar->value(), 190);
    QCOMPARE(fader->value(), 190);
}

void InputPageTest::eachFaderSendsToItsDestination_data()
{
    // Each row is a send fader, its announcement, the index of its level byte in CH3's record, and
    // the encoder type, control and send it aims.
    QTest::addColumn<QString>("fader");
    QTest::addColumn<QString>("announced");
    QTest::addColumn<int>("levelByte");
    QTest::addColumn<int>("encoderType");
    QTest::addColumn<int>("encoderControl");
    QTest::addColumn<unionCH>("encoderSend");

    // The effect faders aim type 26 and pass their id as the control. The AUX, expansion and
    // matrix faders aim 27 or 29 with their zero-based bus number.
    QTest::newRow("FX1, id 19") << "verticalSlider_F1" << "90@1.2>4.0=0" << 31 << 26 << 19 << unionCH(CHANNEL_FX, 0);
    QTest::newRow("FX2, id 20") << "verticalSlider_F2" << "90@1.2>4.1=0" << 32 << 26 << 20 << unionCH(CHANNEL_FX, 1);
    QTest::newRow("AUX3, id 23") << "verticalSlider_A3" << "90@1.2>5.2=0" << 49 << 27 << 2 << unionCH(CHANNEL_AUX, 2);
    QTest::newRow("EXA AUX1, id 50") << "verticalSlider_EXA_A1" << "90@1.2>161.0=0" << 98 << 27 << 0
                                     << unionCH(CHANNEL_SLAVE_A_AUX, 0);
    QTest::newRow("EXB AUX8, id 81") << "verticalSlider_EXB_A8" << "90@1.2>163.7=0" << 121 << 27 << 7
                                     << unionCH(CHANNEL_SLAVE_B_AUX, 7);
    QTest::newRow("matrix 8, id 89") << "verticalSlider_Matrix_8" << "90@1.2>6.7=0" << 80 << 29 << 7
                                     << unionCH(CHANNEL_MATRIX, 7);
}

void InputPageTest::eachFaderSendsToItsDestination()
{
    QFETCH(QString, fader);
    QFETCH(QString, announced);
    QFETCH(int, levelByte);
    QFETCH(int, encoderType);
    QFETCH(int, encoderControl);
    QFETCH(unionCH, encoderSend);

    select(kCh3, Sends);
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    // The fader's own signals, as a finger on a tab not in front would give them.
    auto* moved = part<CS_Slider>(fader);
    // The signals are emitted by hand because a drag needs the fader's tab in front. The value is
    // set before sliderMoved so the page reads 100.
    emit moved->sliderPressed();
    moved->setValue(100);
    emit moved->sliderMoved(100);

    // 100 is 0x64, written at the row's byte in CH3's record.
    QCOMPARE(ImageNotation::mismatches(QStringLiteral("2.%1=64").arg(levelByte)), QString());
    QCOMPARE(describe(echo.sent), QStringList{announced});
    const comCon::ClickTarget target = comCon::clickTarget();
    QCOMPARE(target.ClickType, encoderType);
    QCOMPARE(target.ClickControl, encoderControl);
    QCOMPARE(target.ClickCH[0], kCh3);
    QCOMPARE(target.ClickCH[1], encoderSend);
    // The focused slider is kept as the send's channel data, and the pressed fader takes the focus
    // style.
    QCOMPARE(page()->selectedSlider(), MsgDataToChData(encoderSend));
    QCOMPARE(moved->styleSheet(), QLatin1String(PageStyle::SendFaderFocus));
}

void InputPageTest::aPressMovesTheFocusToTheFaderPressed()
{
    select(kCh3, Sends);
    auto* aux3 = part<CS_Slider>(QStringLiteral("verticalSlider_A3"));
    auto* matrix2 = part<CS_Slider>(QStringLiteral("verticalSlider_Matrix_2"));
    // The second press takes the focus from the first, so AUX3 returns to the plain style.
    emit aux3->sliderPressed();
    emit matrix2->sliderPressed();

    QCOMPARE(aux3->styleSheet(), QLatin1String(PageStyle::SendFaderPlain));
    QCOMPARE(matrix2->styleSheet(), QLatin1String(PageStyle::SendFaderFocus));
    QCOMPARE(page()->selectedSlider(), 83);
    QCOMPARE(comCon::clickTarget().ClickType, 29);
    QCOMPARE(comCon::clickTarget().ClickCH[1], unionCH(CHANNEL_MATRIX, 1));

    // Another sub-page ends the focus.
    page()->SelectWidget(kCh3, Setup);
    QCOMPARE(page()->selectedSlider(), -1);
    QCOMPARE(matrix2->styleSheet(), QLatin1String(PageStyle::SendFaderPlain));
}

void InputPageTest::aPressMovesTheBusOnlyInItsFamilysMode_data()
{
    // Each row is the fader mode, the right bank, the fader pressed, and the zero-based sendsBus
    // expected after the press.
    QTest::addColumn<int>("faderMode");
    QTest::addColumn<int>("rightBank");
    QTest::addColumn<QString>("fader");
    QTest::addColumn<int>("busAfter");   // the bus starts at 0

    // In effect-send mode, FX2 moves the bus to 1.
    QTest::newRow("FX2 while the faders carry effect sends") << 1 << 0 << "verticalSlider_F2" << 1;
    // Right bank 2 stops the move.
    QTest::newRow("FX2 with DCAs on the right bank") << 1 << 2 << "verticalSlider_F2" << 0;
    QTest::newRow("FX2 while the faders carry AUX sends") << 2 << 0 << "verticalSlider_F2" << 0;
    // AUX5 in AUX mode moves the bus to 4. Right bank 1 does not stop it.
    QTest::newRow("AUX5 while the faders carry AUX sends") << 2 << 1 << "verticalSlider_A5" << 4;
    QTest::newRow("AUX5 while the faders carry effect sends") << 1 << 0 << "verticalSlider_A5" << 0;
    QTest::newRow("AUX5 on levels") << 0 << 0 << "verticalSlider_A5" << 0;
    // Expansion and matrix faders never move the bus, even in AUX mode.
    QTest::newRow("expansion A AUX5") << 2 << 0 << "verticalSlider_EXA_A5" << 0;
    QTest::newRow("matrix 5") << 2 << 0 << "verticalSlider_Matrix_5" << 0;
}

void InputPageTest::aPressMovesTheBusOnlyInItsFamilysMode()
{
    QFETCH(int, faderMode);
    QFETCH(int, rightBank);
    QFETCH(QString, fader);
    QFETCH(int, busAfter);

    // The fixture sets the globals, presses the fader on CH3 and compares sendsBus.
    pressMovesTheBus(kCh3, faderMode, rightBank, fader, busAfter);
}

void InputPageTest::theSendsOpenOnTheFadersMode_data()
{
    // Each row is the fader mode, the bus, the tab that must come to the front, the fader focused
    // (empty for none), and the encoder type and send.
    QTest::addColumn<int>("faderMode");
    QTest::addColumn<int>("bus");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("encoderType");
    QTest::addColumn<unionCH>("encoderSend");

    QTest::newRow("AUX sends on bus 4") << 2 << 4 << "tab_ToAux" << "verticalSlider_A5" << 27 << unionCH(CHANNEL_AUX, 4);
    QTest::newRow("effect sends on return 2") << 1 << 1 << "tab_ToFx" << "verticalSlider_F2" << 26
                                              << unionCH(CHANNEL_FX, 1);
    // A bus left beyond the effect returns stands for the first.
    QTest::newRow("effect sends on bus 7") << 1 << 7 << "tab_ToFx" << "verticalSlider_F1" << 26 << unionCH(CHANNEL_FX, 0);
    // On levels the sends keep the matrix tab shown on the set-up sub-page, focus no fader and set
    // no encoder target.
    QTest::newRow("levels") << 0 << 4 << "tab_Matrix" << "" << -1 << unionCH();
}

void InputPageTest::theSendsOpenOnTheFadersMode()
{
    QFETCH(int, faderMode);
    QFETCH(int, bus);
    QFETCH(QString, tab);
    QFETCH(QString, focused);
    QFETCH(int, encoderType);
    QFETCH(unionCH, encoderSend);

    select(kCh1, Setup);
    // A tab is put in front before the sends are selected, so the rows can tell a tab chosen by
    // the mode from the one already shown.
    showTab("tab_Matrix");
    comCon::global().faderMode = faderMode;
    comCon::global().sendsBus = bus;
    select(kCh1, Sends);

    QCOMPARE(part<QTabWidget>(QStringLiteral("tabWidget"))->currentWidget()->objectName(), tab);
    QCOMPARE(comCon::clickTarget().ClickType, encoderType);
    if (focused.isEmpty()) {
        QCOMPARE(page()->selectedSlider(), -1);
        return;
    }
    QCOMPARE(page()->selectedSlider(), MsgDataToChData(encoderSend));
    QCOMPARE(part<CS_Slider>(focused)->styleSheet(), QLatin1String(PageStyle::SendFaderFocus));
    QCOMPARE(comCon::clickTarget().ClickCH[0], kCh1);
    QCOMPARE(comCon::clickTarget().ClickCH[1], encoderSend);
    // Opening the sends only shows the bus; it must not rewrite sendsBus.
    QCOMPARE(comCon::global().sendsBus, bus);   // only shown
}

void InputPageTest::prePostMainAndReturnButtons()
{
    // 7f at CH3's 2.59 makes AUX1 start on Pre with the on style.
    ImageNotation::set("2.59=7f");
    select(kCh3, Sends);
    showTab("tab_ToAux");
    QVERIFY(QTest::qWaitForWindowExposed(m_session->get()));
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    auto* prePost = part<QToolButton>(QStringLiteral("toolButton_A1"));
    QCOMPARE(prePost->text(), QStringLiteral("Pre"));
    QCOMPARE(prePost->styleSheet(), QLatin1String(comCon::StyleOn));

    // The tap writes 00 at once, but the text waits for the echo to read Post.
    touch::tap(prePost);
    QCOMPARE(ImageNotation::mismatches("2.59=00"), QString());
    QCOMPARE(prePost->text(), QStringLiteral("Pre"));   // until the echo
    echo.deliver();
    QCOMPARE(prePost->text(), QStringLiteral("Post"));
    QCOMPARE(prePost->styleSheet(), QLatin1String(comCon::StyleOff));

    // The main buttons: 0, 190, 0.
    auto* left = part<QToolButton>(QStringLiteral("toolButton_Send_L"));
    // The first tap on the left main button writes 190 (0xbe) there and 00 at 2.72. The second tap
    // writes 00 again. Each style follows only after its echo.
    touch::tap(left);
    QCOMPARE(ImageNotation::mismatches("2.71=be 2.72=00"), QString());
    echo.deliver();
    QCOMPARE(left->styleSheet(), QLatin1String(comCon::StyleOn));
    touch::tap(left);
    QCOMPARE(ImageNotation::mismatches("2.71=00"), QString());
    echo.deliver();
    QCOMPARE(left->styleSheet(), QLatin1String(comCon::StyleOff));

    // The effect return's button opens the return and writes nothing.
    showTab("tab_ToFx");
    const MixerSnapshot before = MixerSnapshot::take();
    // The return's button leaves the whole image as it was and only announces the return, like the
    // ring arrows do.
    touch::tap(part<QToolButton>(QStringLiteral("toolButton_Enter_Fx2")));
    QVERIFY(MixerSnapshot::take().image == before.image);
    // One pre/post message, two main messages, and the return's.
    QCOMPARE(describe(echo.sent), (QStringList{"92@1.2>5.0=0", "87@1.2=0", "87@1.2=0", "13@4.1=-1"}));
}

void InputPageTest::prePostAreasReachAboveAndBelowTheButtons_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("below");   // pixels below the button's bottom edge; negative: above its top edge
    QTest::addColumn<bool>("toggled");

    // The AUX pre/post buttons' areas reach 15 px above and below them; the
    // tab ends 6 px below them, the sub-page around it takes the rest.
    QTest::newRow("3 px below AUX 1") << "tab_ToAux" << "toolButton_A1" << 3 << true;
    QTest::newRow("10 px below AUX 1") << "tab_ToAux" << "toolButton_A1" << 10 << true;
    QTest::newRow("10 px below AUX 12") << "tab_ToAux" << "toolButton_A12" << 10 << true;
    QTest::newRow("15 px above AUX 5: the area's top edge") << "tab_ToAux" << "toolButton_A5" << -15 << true;
    QTest::newRow("16 px above AUX 5") << "tab_ToAux" << "toolButton_A5" << -16 << false;
    QTest::newRow("20 px above AUX 1") << "tab_ToAux" << "toolButton_A1" << -20 << false;
    QTest::newRow("10 px below AUX 1 with the effects tab shown") << "tab_ToFx" << "toolButton_A1" << 10 << false;
}

// The button's place is measured while the AUX tab is in front. The case's own tab is shown only
// after that, so the same screen point is tested with another tab in front.
void InputPageTest::prePostAreasReachAboveAndBelowTheButtons()
{
    QFETCH(QString, tab);
    QFETCH(QString, button);
    QFETCH(int, below);
    QFETCH(bool, toggled);

    select(kCh3, Sends);
    showTab("tab_ToAux");   // where the button lies, then the tab of the case
    QVERIFY(QTest::qWaitForWindowExposed(m_session->get()));
    auto* prePost = part<QToolButton>(button);
    // A positive below counts from the bottom row of pixels, height-1. A negative value lies above
    // the top edge. Example: -15 gives y=-15, the area's top edge, and -16 lies just outside.
    const int y = below >= 0 ? prePost->height() - 1 + below : below;
    const QPoint at = prePost->mapToGlobal(QPoint(prePost->width() / 2, y));
    showTab(tab.toLatin1().constData());
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    const QString before = prePost->text();
    QSignalSpy clicks(prePost, &QToolButton::clicked);

    // Beside the button: on the tab, a send column or the sub-page, none of
    // which takes presses.
    touch::pressAt(prePost, at);
    touch::releaseAt(prePost, at);
    // The echo is delivered so a toggle shows as a change of text.
    echo.deliver();
    QCOMPARE(clicks.count(), toggled ? 1 : 0);
    // With the effects tab in front, the AUX button is hidden and the same point must toggle
    // nothing.
    QCOMPARE(prePost->text() != before, toggled);
}

void InputPageTest::sendEchoesRedrawTheirSend_data()
{
    // Each row gives bytes written, the echo, the widget that must redraw, its text, and
    // neighbouring widgets whose text must not change. The neighbours' bytes are written too, so a
    // redraw would show.
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<MessageCtl>("echo");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("unchanged");

    const QString zero = QStringLiteral("0dB");
    // Without a list the echo redraws only the bus it names: EXA AUX5, not EXA AUX1.
    QTest::newRow("expansion A AUX5 without a list")
        << "0.102=be 0.98=be" << message(CTL_TO_AUX_VOL, kCh1, 0, unionCH(CHANNEL_SLAVE_A_AUX, 4)) << "label_EXA_A5_V"
        << zero << QStringList{"label_EXA_A1_V"};
    // An AUX echo with a list redraws AUX5 but not the effect return on the same list.
    QTest::newRow("a fader list of AUX5 and an effect return")
        << "0.51=be 0.31=be" << message(CTL_TO_AUX_VOL, kCh1, 0, unionCH(), {unionCH(CHANNEL_AUX, 4), unionCH(CHANNEL_FX, 0)})
        << "label_A5_V" << zero << QStringList{"label_FX1_V"};
    // An effect echo redraws FX2 from its list, but not AUX1 on the same list, nor FX1, which is
    // not listed.
    QTest::newRow("an effect list of AUX1 and FX2")
        << "0.47=be 0.31=be 0.32=be"
        << message(CTL_TO_FX_VOL, kCh1, 0, unionCH(), {unionCH(CHANNEL_AUX, 0), unionCH(CHANNEL_FX, 1)})
        << "label_FX2_V" << zero << QStringList{"label_FX1_V", "label_A1_V"};
    QTest::newRow("FX1 without a list") << "0.31=be" << message(CTL_TO_FX_VOL, kCh1, 0, unionCH(CHANNEL_FX, 0))
                                        << "label_FX1_V" << zero << QStringList{};
    QTest::newRow("a send to matrix 3") << "0.75=be 0.73=be"
                                        << message(CTL_SEND_TO_CH, kCh1, 0, unionCH(CHANNEL_MATRIX, 2))
                                        << "label_V_Matrix_3" << zero << QStringList{"label_V_Matrix_1"};
    QTest::newRow("a send to expansion B AUX8") << "0.121=be"
                                                << message(CTL_SEND_TO_CH, kCh1, 0, unionCH(CHANNEL_SLAVE_B_AUX, 7))
                                                << "label_EXB_A8_V" << zero << QStringList{};
    // The pre/post echo redraws EXB AUX2 as Pre and leaves EXB AUX1 as it was.
    QTest::newRow("pre/post of expansion B AUX2") << "0.123=7f 0.122=7f"
                                                  << message(CTL_SEND_SW, kCh1, 0, unionCH(CHANNEL_SLAVE_B_AUX, 1))
                                                  << "toolButton_EXB_A2" << "Pre" << QStringList{"toolButton_EXB_A1"};
    // A send to the main bus redraws the right main button, which must also take the on style.
    QTest::newRow("a send to the main bus") << "0.72=be" << message(CTL_SEND_TO_CH, kCh1, 0, kMainBus)
                                            << "toolButton_Send_R" << "R" << QStringList{};
}

void InputPageTest::sendEchoesRedrawTheirSend()
{
    QFETCH(QString, bytes);
    QFETCH(MessageCtl, echo);
    QFETCH(QString, widget);
    QFETCH(QString, text);
    QFETCH(QStringList, unchanged);

    select(kCh1, Sends);
    QStringList before;
    // The neighbours are read before the bytes change, so the check after the echo compares with
    // what was shown.
    for (const QString& name : unchanged)
        before << this->text(name);
    ImageNotation::set(bytes);
    page()->onHandleUI(echo);
    QCOMPARE(this->text(widget), text);
    QStringList after;
    for (const QString& name : unchanged)
        after << this->text(name);
    QCOMPARE(after, before);
    if (widget == QLatin1String("toolButton_Send_R"))
        QCOMPARE(part<QToolButton>(widget)->styleSheet(), QLatin1String(comCon::StyleOn));
}

void InputPageTest::everyFaderCarriesTheSendScale()
{
    // Each fader looks like a twin beside it given the pages' send scale
    // ("0" at 190, "-120" at the bottom), and unlike the twin without it.
    select(kCh1, Setup);
    const QList<CS_Slider*> faders = page()->findChildren<CS_Slider*>(QRegularExpression(QStringLiteral("^verticalSlider_(F|A|EXA_A|EXB_A|Matrix_)\\d+$")));
    // The expression matches the effect, AUX, expansion A and B AUX and matrix send faders, 38 in
    // all.
    QCOMPARE(faders.size(), 38);
    for (CS_Slider* fader : faders) {
        // The twin copies every property that affects the picture, in the same parent and
        // geometry. The only difference left is the scale, and the twin is destroyed at the end of
        // each pass.
        CS_Slider twin(fader->parentWidget());
        twin.setGeometry(fader->geometry());
        twin.setOrientation(fader->orientation());
        twin.setRange(fader->minimum(), fader->maximum());
        twin.setTickPosition(fader->tickPosition());
        twin.setStyleSheet(fader->styleSheet());
        twin.setFont(fader->font());
        twin.setValue(fader->value());
        // The grab is taken before the twin gets the scale, so the first check proves the scale
        // changes the picture.
        const QImage shown = fader->grab().toImage();
        QVERIFY2(twin.grab().toImage() != shown, qPrintable(fader->objectName()));
        PageStyle::setSendFaderScale(&twin);
        QVERIFY2(twin.grab().toImage() == shown, qPrintable(fader->objectName()));
    }
}

// --- name, colour, copy ---------------------------------------------------------------------

void InputPageTest::copyTargetsFollowTheShownInput()
{
    // Showing CH5 disables its own copy button and marks it taken, while CH6 stays choosable.
    select(unionCH(CHANNEL_INPUT, 4), Setup);
    auto* ch5 = part<QToolButton>(QStringLiteral("BUTTON_CH5"));
    auto* ch6 = part<QToolButton>(QStringLiteral("BUTTON_CH6"));
    QVERIFY(!ch5->isEnabled());
    QCOMPARE(ch5->styleSheet(), QLatin1String(comCon::StyleTaken));
    QVERIFY(ch6->isEnabled());

    // Moving to CH6 frees CH5's button with the off style and takes CH6's. CopySelf then holds 5,
    // CH6's zero-based number.
    select(unionCH(CHANNEL_INPUT, 5), Setup);
    QVERIFY(ch5->isEnabled());
    QCOMPARE(ch5->styleSheet(), QLatin1String(comCon::StyleOff));
    QVERIFY(!ch6->isEnabled());
    QCOMPARE(page()->copyTargets()->CopySelf(), 5);
}

void InputPageTest::aHoldChoosesEveryOtherInputOnce()
{
    select(kCh1, Setup);
    QVERIFY(QTest::qWaitForWindowExposed(m_session->get()));
    auto* ch3 = part<QToolButton>(QStringLiteral("BUTTON_CH3"));
    auto* row = part<QWidget>(QStringLiteral("widgetCopy_Move"));
    // The hold is timed by the copy row's long-press timer, which is the one that reacts to a long
    // press on its buttons.
    QVERIFY(touch::hold(ch3, ch3->rect().center(), touch::longPressTimer(row)));
    touch::release(ch3, ch3->rect().center());

    // A hold chooses the 15 other inputs once each and leaves CH1, the channel shown, marked
    // taken.
    const QList<unionCH> chosen = page()->copyTargets()->CopyList();
    QCOMPARE(chosen.size(), 15);
    for (int n = 1; n < 16; ++n)
        QCOMPARE(chosen.count(unionCH(CHANNEL_INPUT, static_cast<unsigned char>(n))), 1);
    QCOMPARE(ch3->styleSheet(), QLatin1String(comCon::StyleOn));
    QCOMPARE(part<QToolButton>(QStringLiteral("BUTTON_CH1"))->styleSheet(), QLatin1String(comCon::StyleTaken));

    // Filling the sub-page again empties the choice.
    page()->SelectWidget(kCh1, Setup);
    QVERIFY(page()->copyTargets()->CopyList().isEmpty());
    QCOMPARE(ch3->styleSheet(), QLatin1String(comCon::StyleOff));
}

void InputPageTest::theCopyButtonAsksForAChoiceOrHandsItOn()
{
    select(kCh2, Setup);
    QVERIFY(QTest::qWaitForWindowExposed(m_session->get()));
    QSignalSpy copies(page(), &InputWindows::sigCopy);
    auto* copy = part<QToolButton>(QStringLiteral("BUTTON_Copy"));
    // Copying with no input chosen only prompts and emits nothing.
    touch::tap(copy);
    QCOMPARE(page::takePrompt(), QStringLiteral("Please select channel !"));
    QCOMPARE(copies.count(), 0);

    // A click, not a finger: a press held up on a loaded machine would
    // count as the row's hold.
    part<QToolButton>(QStringLiteral("BUTTON_CH4"))->click();
    // With CH4 chosen, the copy emits once, with the edit's origin, the source channel CH2 and the
    // list of chosen inputs.
    touch::tap(copy);
    QCOMPARE(copies.count(), 1);
    QCOMPARE(copies.at(0).at(0).value<SendType>(), PageEdit::uiOrigin());
    QCOMPARE(copies.at(0).at(1).value<unionCH>(), kCh2);
    QCOMPARE(copies.at(0).at(2).value<QList<unionCH>>(), QList<unionCH>{kCh4});
}

void InputPageTest::anExpansionInputCopiesWithinItsUnit()
{
    select(unionCH(CHANNEL_SLAVE_A_INPUT, 3), Setup);
    QVERIFY(QTest::qWaitForWindowExposed(m_session->get()));
    // On an expansion A input, the ninth copy button chooses the ninth input of the same unit, not
    // a local one.
    part<QToolButton>(QStringLiteral("BUTTON_CH9"))->click();
    QCOMPARE(page()->copyTargets()->CopyList(), QList<unionCH>{unionCH(CHANNEL_SLAVE_A_INPUT, 8)});
}

void InputPageTest::aColourIsAnnouncedOnlyWhenItChanges()
{
    select(kCh1, Setup);
    QVERIFY(QTest::qWaitForWindowExposed(m_session->get()));
    page::FakeEcho echo(page());
    // The fixture taps colour 3 twice. Only the first tap, a change, announces.
    colourTappedTwice(echo, 3, 0, "1@1.0=-1");
}

void InputPageTest::nameButtonsAskTheMainWindow()
{
    select(kCh2, Setup);
    QVERIFY(QTest::qWaitForWindowExposed(m_session->get()));
    page::FakeEcho echo(page());
    QSignalSpy names(page(), &InputWindows::sigNameChChange);

    // The default name: only the empty name goes out; the main window drops
    // the user name and announces the change itself.
    comCon::setChannelName(1, QStringLiteral("Snare"));
    touch::tap(part<QToolButton>(QStringLiteral("toolButton_CH_Name_default")));
    QCOMPARE(names.count(), 1);
    QCOMPARE(names.at(0).at(1).toString(), QString());
    QVERIFY(echo.sent.isEmpty());
    QVERIFY(!comCon::hasChannelName(1));

    // A rename on the keyboard, opened on the name shown.
    QString shown;
    QString title;
    // The keyboard answer types Kick and presses OK. It records the text the keyboard opened on
    // and its title. The wait is long because the keyboard is a modal view.
    auto answer = page::ModalAnswer::keyboardOk(QStringLiteral("Kick"), &shown, &title);
    touch::tap(part<QToolButton>(QStringLiteral("toolButton_Key")));
    QTRY_VERIFY_WITH_TIMEOUT(answer->answered(), 30000);
    QCOMPARE(shown, QStringLiteral("CH2"));
    QCOMPARE(title, QStringLiteral(" Channel name modification"));
    QCOMPARE(names.count(), 2);
    // The rename goes out as the second signal, with the channel and the typed name.
    QCOMPARE(names.at(1).at(0).value<unionCH>(), kCh2);
    QCOMPARE(names.at(1).at(1).toString(), QStringLiteral("Kick"));
}

// --- captions ---------------------------------------------------------------------------------

void InputPageTest::captionsFollowTheChannelAndTheLanguage_data()
{
    // Each row gives the channel, the language (0 English, 1 simplified and 2 traditional Chinese,
    // as the row names show), a widget and the caption it must carry.
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("text");

    // The link caption names the pair partner: CH1 with CH2, CH2 with CH1, CH16 with CH15.
    QTest::newRow("CH1 link") << kCh1 << 0 << "label_CH_Link_title" << "  CH1 <-> CH2 Linked :";
    QTest::newRow("CH2 link") << kCh2 << 0 << "label_CH_Link_title" << "  CH2 <-> CH1 Linked :";
    QTest::newRow("CH16 link, traditional") << unionCH(CHANNEL_INPUT, 15) << 2 << "label_CH_Link_title"
                                            << "  通道16 <-> 通道15 聯調 :";
    const unionCH exb5(CHANNEL_SLAVE_B_INPUT, 4);
    // An expansion input's link caption drops the unit prefix, while its name and copy buttons
    // keep it.
    QTest::newRow("EXB input 5 link") << exb5 << 0 << "label_CH_Link_title" << "  CH5 <-> CH6 Linked :";
    QTest::newRow("EXB input 5 name") << exb5 << 0 << "toolButton_Key" << "EXB-CH5";
    QTest::newRow("EXB input 5 copy 1") << exb5 << 0 << "BUTTON_CH1" << "EXB-CH1";
    QTest::newRow("EXB input 5 copy 16") << exb5 << 0 << "BUTTON_CH16" << "EXB-CH16";
    QTest::newRow("EXA input 1 copy 7, simplified") << unionCH(CHANNEL_SLAVE_A_INPUT, 0) << 1 << "BUTTON_CH7"
                                                    << "EXA-通道7";
    QTest::newRow("pan, English") << kCh1 << 0 << "label_PAN_MAIN" << "MAIN Pan";
    QTest::newRow("pan, traditional") << kCh1 << 2 << "label_PAN_MAIN" << "主通道 聲像";
    QTest::newRow("reset, simplified") << kCh1 << 1 << "toolButton_CH_Clean" << "通道重置";
    QTest::newRow("AUX12, traditional") << kCh1 << 2 << "label_A12" << "輔助12";
    QTest::newRow("FX2, simplified") << kCh1 << 1 << "label_FX2" << "效果2";
    QTest::newRow("matrix 8 title") << kCh1 << 0 << "label_T_Matrix_8" << "Matrix8";
    QTest::newRow("post, traditional") << kCh1 << 2 << "toolButton_EXA_A3" << "推子後";
    QTest::newRow("colour title, traditional") << kCh1 << 2 << "label_CH_BaCl_title" << "  通道顏色 :";
}

void InputPageTest::captionsFollowTheChannelAndTheLanguage()
{
    QFETCH(unionCH, channel);
    QFETCH(int, language);
    QFETCH(QString, widget);
    QFETCH(QString, text);

    // The language is set before the selection because filling the page writes the captions.
    comCon::SysData.language = language;
    select(channel, Setup);
    QCOMPARE(this->text(widget), text);
}

void InputPageTest::anUnknownLanguageKeepsTheLiteralsAndEmptiesTheTable()
{
    select(kCh1, Sends);
    // Language 3 is loaded by the language echo. Some captions keep their English literals,
    // table-driven ones come out empty or bare, and the matrix tab keeps its English caption.
    comCon::SysData.language = 3;
    page()->onHandleUI(message(CTL_LANGUAGE, kCh1, -1));
    QCOMPARE(text(QStringLiteral("label_CH_Copy_title")), QStringLiteral("  Copy to :"));
    QCOMPARE(text(QStringLiteral("label_CH_Link_title")), QStringLiteral("  CH1 <-> CH2 Linked :"));
    QCOMPARE(text(QStringLiteral("label_SEND")), QString());
    QCOMPARE(text(QStringLiteral("label_A1")), QStringLiteral("1"));
    QCOMPARE(text(QStringLiteral("label_PAN_MAIN")), QStringLiteral(" "));
    QCOMPARE(text(QStringLiteral("toolButton_A1")), QString());
    auto* tabs = part<QTabWidget>(QStringLiteral("tabWidget"));
    QCOMPARE(tabs->tabText(tabs->indexOf(part<QWidget>(QStringLiteral("tab_Matrix")))), QStringLiteral("To Matrix"));
}

void InputPageTest::theFormsTextsStandUntilTheFirstLoad()
{
    // A page built on its own, outside the session, shows the texts from its form until its first
    // load.
    InputWindows fresh;
    auto* tabs = fresh.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    const auto matrixTab = [&] { return tabs->tabText(tabs->indexOf(fresh.findChild<QWidget*>(QStringLiteral("tab_Matrix")))); };
    auto* matrixTitle = fresh.findChild<QLabel*>(QStringLiteral("label_T_Matrix_1"));
    QCOMPARE(matrixTab(), QStringLiteral("页"));
    QCOMPARE(matrixTitle->text(), QStringLiteral("AUX1"));
    // The first selection loads the captions, replacing the form's texts.
    fresh.onHandleUI(message(CTL_SELECT_CH, kCh1, Sends));
    QCOMPARE(matrixTab(), QStringLiteral("To Matrix"));
    QCOMPARE(matrixTitle->text(), QStringLiteral("Matrix1"));
}

// --- bad input and looks ------------------------------------------------------------------

void InputPageTest::hostileEchoesLeaveTheImageAlone_data()
{
    // Each row is a channel and sub-page on which the fixture's hostile echoes are tried.
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<int>("code");

    QTest::newRow("CH1 on the set-up") << kCh1 << int(Setup);
    QTest::newRow("EXB-CH16 on the EQ") << unionCH(CHANNEL_SLAVE_B_INPUT, 15) << int(Eq);
    QTest::newRow("CH3 on the sends") << kCh3 << int(Sends);
}

void InputPageTest::hostileEchoesLeaveTheImageAlone()
{
    QFETCH(unionCH, channel);
    QFETCH(int, code);

    // These bytes are in the record before the fill, so the echoes meet a source and group state
    // that are already set.
    ImageNotation::set("0.430=01 0.431=ff 0.29=63");
    select(channel, code);
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    // The helper sends each hostile echo through onHandleUI and reports whether the image stayed
    // the same.
    QVERIFY(page::hostileEchoesChangeNothing(channel, [this](const MessageCtl& msg) { page()->onHandleUI(msg); }));
    // The echoes must not make the page send anything either.
    QVERIFY(echo.sent.isEmpty());
}

void InputPageTest::everySubPageInTheThreeLanguages_data()
{
    // Each row is a channel, a sub-page code and the send tab to put in front. An empty tab leaves
    // the one shown last.
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("tab");   // the send tab in front, empty for the one shown last

    const QList<QPair<const char*, unionCH>> channels{{"CH3", unionCH(CHANNEL_INPUT, 2)},
                                                      {"EXA-CH7", unionCH(CHANNEL_SLAVE_A_INPUT, 6)}};
    const char* const codes[] = {"setup", "gate", "eq", "comp", "sends"};
    for (const auto& channel : channels) {
        // The loop stops before Sends, so the sends rows are added separately below.
        for (int code = Setup; code < Sends; ++code)
            QTest::addRow("%s_%s", channel.first, codes[code]) << channel.second << code << QString();
    }
    // Each send tab, the expansion tabs with their units present.
    const char* const tabs[] = {"tab_ToFx", "tab_ToAux", "tab_Matrix", "tab_EXA_AUX", "tab_EXB_AUX"};
    // tab + 4 skips the "tab_" prefix, so "tab_ToFx" gives the row name CH3_sends_ToFx.
    for (const char* tab : tabs)
        QTest::addRow("CH3_sends_%s", tab + 4) << channels[0].second << int(Sends) << QString::fromLatin1(tab);
    // The expansion input's sends are shot once, on whichever tab was shown last.
    QTest::addRow("EXA-CH7_sends") << channels[1].second << int(Sends) << QString();
}

void InputPageTest::everySubPageInTheThreeLanguages()
{
    QFETCH(unionCH, channel);
    QFETCH(int, code);
    QFETCH(QString, tab);

    // A channel in use: gain, phantom power, pan, delay, feedback
    // suppressor, phase inverted, linked, a colour; sends at 0 dB and below,
    // AUX2 and the expansion AUX2s pre-fader, assigned to the main left.
    const int index = comCon::checkedChannelIndex(channel);
    // The source bytes point a local input at its own input number, for example type 1 and number
    // 2 for CH3, and give 0 and 0 for an expansion input.
    ImageNotation::set(QStringLiteral("%1.3=3c %1.6=7f %1.81=96 %1.10=0c %1.5=02 %1.7=7f %1.29=02 %1.430=%2 %1.431=%3")
                           .arg(index)
                           .arg(channel.type == CHANNEL_INPUT ? 1 : 0)
                           .arg(channel.type == CHANNEL_INPUT ? channel.num : 0));
    ImageNotation::set(QStringLiteral("%1.31=be %1.32=87 %1.47=be %1.48=a0 %1.60=7f %1.71=be %1.73=be %1.76=55 "
                                      "%1.98=be %1.107=7f %1.114=6e %1.123=7f")
                           .arg(index));
    // Colour 3 is set on the same index as the bytes above.
    comCon::setChannelColour(index, 3);
    // The fixture shoots the sub-page in each of the three languages under the given name.
    shootSubPageInLanguages("inputpage", channel, code, tab);
}

// Builds the test's main function with the sharding of test_shard.h.
VEVORO_TEST_MAIN_SHARDED(InputPageTest)
#include "test_inputpage.moc"
