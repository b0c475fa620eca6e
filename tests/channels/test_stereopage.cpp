// The stereo input page in the console's main window, driven by a finger and
// by echoes: its form, the channel ring, the sub-page codes and the strip
// taps that move the faders between levels and sends, what each echo shows,
// the set-up and sends sub-pages, the strip's relays, the captions, hostile
// echoes and every sub-page in the three languages.
//
// One main window serves every case; each case starts from the shared state
// at its start and brings the page to the front with a selection, as the
// control core's echo of a selection does.

#include "touch.h"

#include "channelpage_fixture.h"
#include "gallery.h"
#include "image_notation.h"
#include "pageharness.h"
#include "record_notation.h"
#include "testenvironment.h"
#include "window_fixture.h"

#include "app/mainwindow.h"
#include "channels/stereowindows.h"
#include "core/comcon_convert.h"
#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "core/comcon_surface.h"
#include "strips/stripitem.h"
#include "widgets/button_styles.h"
#include "widgets/cs_slider.h"
#include "widgets/dwidget.h"
#include "widgets/pagestyles.h"
#include "widgets/qroundprogressbar.h"
#include "widgets/virtualkeyboardqml.h"
#include "widgets/zmprogressbar.h"

#include <QLabel>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

namespace {

// The two stereo inputs this page shows, by index within the stereo kind. The record strings below
// address ST1's bytes with 17 and ST2's with 18 (setChannelName(17, …) and mismatches("18.…")
// agree). Announcements name ST1 as 3.0 and ST2 as 3.1.
const unionCH kSt1(CHANNEL_STEREO, 0);
const unionCH kSt2(CHANNEL_STEREO, 1);
// Main bus 0 is the pan target whose echo the set-up sub-page redraws; a pan echo aimed at an AUX
// bus changes nothing shown.
const unionCH kMainBus(CHANNEL_MAIN, 0);

// Sub-page codes as the selection echoes carry them. Sends is also the loop bound in
// everySubPageInTheThreeLanguages_data, so Setup through Comp are the four non-send sub-pages.
enum Code { Setup = 0, Gate = 1, Eq = 2, Comp = 3, Sends = 4 };

} // namespace

// The fixture supplies select, shown, part, text, strip and the shared helpers; this class only
// says which page they act on and lists the cases, grouped by frame, echoes, edits, captions and
// bad input.
class StereoPageTest : public QObject, ChannelPageFixture<StereoWindows> {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void theFormStandsUntilTheFirstSelection();
    void theRingLeavesThePairAtItsEnds_data();
    void theRingLeavesThePairAtItsEnds();
    void subPageCodes_data();
    void subPageCodes();
    void theSendsAreaMovesTheFadersOrOpensAtOnce_data();
    void theSendsAreaMovesTheFadersOrOpensAtOnce();
    void theSendsOpenOnTheAuxBusTheFadersCarry();
    void aTabTapOnlyTurnsTheTab();

    void echoesRedrawFromTheRecord_data();
    void echoesRedrawFromTheRecord();
    void echoesNamingNothingShownChangeNothing_data();
    void echoesNamingNothingShownChangeNothing();
    void sendEchoesMoveTheFaderAndTheStripBar_data();
    void sendEchoesMoveTheFaderAndTheStripBar();
    void theGainRingShowsTheStepInItsRange_data();
    void theGainRingShowsTheStepInItsRange();

    void eachFaderSendsItsKind_data();
    void eachFaderSendsItsKind();
    void aPressMovesTheBusOnlyWhileTheFadersCarryAuxSends_data();
    void aPressMovesTheBusOnlyWhileTheFadersCarryAuxSends();
    void phaseMainAndPrePostWriteTheRecordFirst();
    void thePanButtonAimsTheEncoderFromItsTallerArea();
    void theStripRelaysWriteAndAnnounceTheShownInput();
    void colourAndNameAskOnlyForAChange();

    void captionsFollowTheLanguage_data();
    void captionsFollowTheLanguage();
    void theExpansionTabsGoBackInByLanguage_data();
    void theExpansionTabsGoBackInByLanguage();

    void hostileEchoesLeaveTheImageAlone_data();
    void hostileEchoesLeaveTheImageAlone();
    void everySubPageInTheThreeLanguages_data();
    void everySubPageInTheThreeLanguages();

private:
    // Every helper reaches the page through this, so all cases drive the single StereoWindows
    // owned by the session's main window rather than a fresh one.
    StereoWindows* page() const override { return (*m_session)->stereoWindows(); }
    // Found by object name on each call, so a case may switch tabs and read the current one
    // without holding a pointer.
    QTabWidget* tabs() const { return part<QTabWidget>(QStringLiteral("tabWidget")); }
};

void StereoPageTest::initTestCase()
{
    // Started once for the whole run; every case shares this window.
    startSession(true);
}

void StereoPageTest::init()
{
    // Qt Test calls init before every function and before each data row, so each row of a
    // data-driven case begins here.
    beginCase();
}

void StereoPageTest::cleanupTestCase()
{
    endSession();
}

// --- the frame ---------------------------------------------------------------------

void StereoPageTest::theFormStandsUntilTheFirstSelection()
{
    // Built alone, outside the main window, so the checks see the form exactly as loaded, before
    // any selection or echo has touched it.
    StereoWindows fresh;
    QCOMPARE(fresh.objectName(), QStringLiteral("StereoWindows"));
    QCOMPARE(fresh.shownSubPage()->objectName(), QStringLiteral("page_SEND"));
    auto* freshTabs = fresh.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    // Only the two base tabs exist at first; the expansion tabs come in through showExpand, as
    // theExpansionTabsGoBackInByLanguage shows.
    QCOMPARE(tabCaptions(freshTabs), (QStringList{"To AUX", "To Matrix"}));
    auto* setupTitle = fresh.findChild<QWidget*>(QStringLiteral("page_CH"))->findChild<QLabel*>(QStringLiteral("label_CHSet"));
    // The form's own caption stands until the first load replaces it.
    QCOMPARE(setupTitle->text(), QStringLiteral("通道设置"));
    QCOMPARE(fresh.findChild<QToolButton*>(QStringLiteral("toolButton_Key"))->text(), QStringLiteral("...."));
    // Each of these object names must be absent from this page's form; the row name in the failure
    // message says which one was found.
    for (const char* absent : {"widget_48VSW", "toolButton_MF", "widget_DELAY", "widget_LinkSW", "toolButton_Source",
                               "widgetCopy_Move", "tab_ToFx"})
        QVERIFY2(!fresh.findChild<QWidget*>(QLatin1String(absent)), absent);
    auto* ring = fresh.findChild<QRoundProgressBar*>(QStringLiteral("widget_GAIN_2"));
    // The gain ring spans −32 to 10 dB; theGainRingShowsTheStepInItsRange relies on this, where
    // step 70 lands on the 10 dB top.
    QCOMPARE(ring->minimum(), -32.0);
    QCOMPARE(ring->maximum(), 10.0);

    // Before any selection an edit names no channel and sends nothing.
    page::FakeEcho echo(&fresh);
    // Both taps come with no channel selected, so the echo recorder must stay empty.
    fresh.findChild<QToolButton*>(QStringLiteral("toolButton_Phase"))->click();
    fresh.findChild<QToolButton*>(QStringLiteral("toolButton_Send_L"))->click();
    QVERIFY(echo.sent.isEmpty());

    // The first load writes the page's own set-up title, not the strip's.
    fresh.onHandleUI(message(CTL_SELECT_CH, kSt1, Setup));
    QCOMPARE(setupTitle->text(), QStringLiteral("SETUP"));
    // The key button takes the channel's name on load, "ST1" for stereo index 0.
    QCOMPARE(fresh.findChild<QToolButton*>(QStringLiteral("toolButton_Key"))->text(), QStringLiteral("ST1"));
}

void StereoPageTest::theRingLeavesThePairAtItsEnds_data()
{
    // Each row: the channel shown, the arrow button tapped, and the single announcement expected,
    // naming the neighbour the ring moves to.
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("announced");

    // From ST1 the left arrow leaves the stereo pair for kind 2, and from ST2 the right arrow
    // leaves it for kind 4. Only the inner taps stay on 3.0 and 3.1.
    QTest::newRow("ST1 left to the digital input") << kSt1 << "toolButton_Left" << "13@2.0=-1";
    QTest::newRow("ST1 right to ST2") << kSt1 << "toolButton_Right" << "13@3.1=-1";
    QTest::newRow("ST2 left to ST1") << kSt2 << "toolButton_Left" << "13@3.0=-1";
    QTest::newRow("ST2 right to effect return 1") << kSt2 << "toolButton_Right" << "13@4.0=-1";
}

void StereoPageTest::theRingLeavesThePairAtItsEnds()
{
    QFETCH(unionCH, channel);
    QFETCH(QString, button);
    QFETCH(QString, announced);

    // The fixture helper selects the channel, taps the button, and checks the one announcement.
    ringTapAnnouncesAndWaits(channel, button, announced);
}

void StereoPageTest::subPageCodes_data()
{
    // startCode is the sub-page selected first; codeAfter is what comCon::CurrentIterface holds
    // after the echo.
    QTest::addColumn<int>("startCode");
    QTest::addColumn<MessageCtl>("echo");
    QTest::addColumn<QString>("shownPage");
    QTest::addColumn<int>("codeAfter");

    // Codes 0 and 5 both show the set-up page yet are stored as given, so the stored code can name
    // a sub-page that is not shown, as with 7 below.
    QTest::newRow("selection 0") << int(Eq) << message(CTL_SELECT_CH, kSt2, 0) << "page_CH" << 0;
    QTest::newRow("selection 5") << int(Eq) << message(CTL_SELECT_CH, kSt2, 5) << "page_CH" << 5;
    QTest::newRow("selection 2") << int(Setup) << message(CTL_SELECT_CH, kSt2, 2) << "page_PEQ" << 2;
    // −1 in a selection means keep the current sub-page, so Comp stays both shown and stored.
    QTest::newRow("selection -1 keeps the sub-page") << int(Comp) << message(CTL_SELECT_CH, kSt2, -1) << "page_COMP"
                                                     << int(Comp);
    // A page echo of −1 is stored as −1 but falls back to showing the set-up page.
    QTest::newRow("page -1 shows the set-up") << int(Gate) << message(CTL_PAGE, kSt1, -1) << "page_CH" << -1;
    QTest::newRow("page 4") << int(Setup) << message(CTL_PAGE, kSt1, 4) << "page_SEND" << 4;
    QTest::newRow("sub-page 1") << int(Setup) << message(CTL_SUB_PAGE, kSt1, 1) << "page_GATE" << 1;
    QTest::newRow("sub-page 7") << int(Eq) << message(CTL_SUB_PAGE, kSt1, 7) << "page_CH" << 7;
    // A sub-page echo for ST2 while ST1 is shown is ignored: the EQ page stays in front and the
    // code stays Eq.
    QTest::newRow("sub-page of ST2") << int(Eq) << message(CTL_SUB_PAGE, kSt2, 1) << "page_PEQ" << int(Eq);
}

void StereoPageTest::subPageCodes()
{
    QFETCH(int, startCode);
    QFETCH(MessageCtl, echo);
    QFETCH(QString, shownPage);
    QFETCH(int, codeAfter);

    // Always starts on ST1, so the ST2 row is the only echo naming a channel not shown.
    select(kSt1, startCode);
    page()->onHandleUI(echo);
    QCOMPARE(shown(), shownPage);
    // CurrentIterface is the global the page writes the code to; the check reads it as an int
    // because the stored value may be outside Code.
    QCOMPARE(int(comCon::CurrentIterface), codeAfter);
}

void StereoPageTest::theSendsAreaMovesTheFadersOrOpensAtOnce_data()
{
    // faderMode and rightBank set the globals before the tap. faderModeAfter is checked before the
    // echo arrives. The two page names are what is shown before and after the held echo is
    // delivered.
    QTest::addColumn<int>("faderMode");
    QTest::addColumn<int>("rightBank");
    QTest::addColumn<int>("area");
    QTest::addColumn<QStringList>("announced");
    QTest::addColumn<int>("faderModeAfter");
    QTest::addColumn<QString>("shownBeforeEcho");
    QTest::addColumn<QString>("shownAfterEcho");

    // On levels, a tap on the sends area does not open the sends page itself. It announces code 4
    // for ST2, switches the faders to mode 2, and leaves the EQ page showing until the echo comes
    // back.
    QTest::newRow("sends on levels") << 0 << 0 << int(Sends) << QStringList{"29@3.1=4"} << 2 << "page_PEQ"
                                     << "page_SEND";
    QTest::newRow("sends with AUX on the right bank") << 0 << 1 << int(Sends) << QStringList{"29@3.1=4"} << 2
                                                      << "page_PEQ" << "page_SEND";
    // With DCAs on the right bank the faders are not moved: nothing is announced and the sends
    // page opens at once.
    QTest::newRow("sends with DCAs on the right bank") << 0 << 2 << int(Sends) << QStringList{} << 0 << "page_SEND"
                                                       << "page_SEND";
    // From AUX sends, a tap on set-up moves the faders back to levels with code 0 announced, and
    // the set-up page appears only with the echo.
    QTest::newRow("set-up with AUX sends on the faders") << 2 << 0 << int(Setup) << QStringList{"29@3.1=0"} << 0
                                                         << "page_PEQ" << "page_CH";
    QTest::newRow("gate on levels") << 0 << 0 << int(Gate) << QStringList{} << 0 << "page_GATE" << "page_GATE";
}

void StereoPageTest::theSendsAreaMovesTheFadersOrOpensAtOnce()
{
    QFETCH(int, faderMode);
    QFETCH(int, rightBank);
    QFETCH(int, area);
    QFETCH(QStringList, announced);
    QFETCH(int, faderModeAfter);
    QFETCH(QString, shownBeforeEcho);
    QFETCH(QString, shownAfterEcho);

    select(kSt2, Eq);
    // Waits for the window to be exposed before any tap, so the strip area has on-screen geometry
    // to hit.
    QVERIFY(QTest::qWaitForWindowExposed(m_session->get()));
    comCon::global().faderMode = faderMode;
    comCon::global().sendsBus = 3;
    comCon::global().rightBankMode = static_cast<unsigned char>(rightBank);
    // Held keeps the announced echoes back until deliver(), so the page can be checked in the
    // state it is in before the control core answers.
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    tapStripArea(area);

    QCOMPARE(describe(echo.sent), announced);
    QCOMPARE(comCon::global().faderMode, faderModeAfter);
    // Example: the first row starts in mode 0, ends in mode 2, so the bus must read 0. The DCA row
    // stays in mode 0, so the bus must still read 3.
    QCOMPARE(comCon::global().sendsBus, faderModeAfter == faderMode ? 3 : 0);
    QCOMPARE(shown(), shownBeforeEcho);
    echo.deliver();
    QCOMPARE(shown(), shownAfterEcho);
}

void StereoPageTest::theSendsOpenOnTheAuxBusTheFadersCarry()
{
    select(kSt1, Setup);
    // Matrix is put in front first, so the next check proves the sends page turned the tab itself.
    tabs()->setCurrentWidget(part<QWidget>(QStringLiteral("tab_Matrix")));
    comCon::global().faderMode = comCon::FADER_AUX_SENDS;
    comCon::global().sendsBus = 4;
    // With the faders carrying AUX sends on bus 4, opening the sends picks the AUX tab. It also
    // selects and highlights AUX5's fader, the bus counted from zero, and aims the encoder at type
    // 27, control 4.
    select(kSt1, Sends);

    QCOMPARE(tabs()->currentWidget()->objectName(), QStringLiteral("tab_ToAux"));
    QCOMPARE(page()->selectedSlider(), 25);
    QCOMPARE(part<CS_Slider>(QStringLiteral("verticalSlider_A5"))->styleSheet(), QLatin1String(PageStyle::SendFaderFocus));
    QCOMPARE(comCon::clickTarget().ClickType, 27);
    QCOMPARE(comCon::clickTarget().ClickControl, 4);

    // With the faders on levels the sends keep the tab shown last.
    comCon::global().faderMode = comCon::FADER_LEVELS;
    tabs()->setCurrentWidget(part<QWidget>(QStringLiteral("tab_Matrix")));
    select(kSt1, Sends);
    QCOMPARE(tabs()->currentWidget()->objectName(), QStringLiteral("tab_Matrix"));
    QCOMPARE(page()->selectedSlider(), -1);
}

void StereoPageTest::aTabTapOnlyTurnsTheTab()
{
    select(kSt1, Sends);
    QVERIFY(QTest::qWaitForWindowExposed(m_session->get()));
    // The press on matrix 3's fader sets a selection (84) and a click target, which the tab taps
    // must leave as they are.
    emit part<CS_Slider>(QStringLiteral("verticalSlider_Matrix_3"))->sliderPressed();
    const comCon::ClickTarget before = comCon::clickTarget();
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    QTabBar* bar = tabs()->tabBar();
    // Taps both tabs in turn by their on-screen rectangles; each must only change the current
    // index.
    for (int index : {0, 1}) {
        touch::tap(bar, bar->tabRect(index).center());
        QCOMPARE(tabs()->currentIndex(), index);
    }
    // Turning tabs announces nothing, keeps the fader mode on levels, and keeps both the click
    // target and the selected fader from the press.
    QVERIFY(echo.sent.isEmpty());
    QCOMPARE(comCon::global().faderMode, 0);
    QCOMPARE(comCon::clickTarget().ClickType, before.ClickType);
    QCOMPARE(page()->selectedSlider(), 84);
}

// --- echoes --------------------------------------------------------------------------

void StereoPageTest::echoesRedrawFromTheRecord_data()
{
    QTest::addColumn<int>("code");
    // Written before the sub-page is filled, so the widget starts from a value different from the
    // expected text.
    QTest::addColumn<QString>("before");  // the record when the sub-page is filled
    QTest::addColumn<QString>("after");   // what the echo announces
    QTest::addColumn<MessageCtl>("echo");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("text");

    // Phase byte 7: 00 before, 7f after, which the button shows as 180 degrees.
    QTest::newRow("phase") << int(Setup) << "17.7=00" << "17.7=7f" << message(CTL_PHASE, kSt1, -1)
                           << "toolButton_Phase" << "  180 °";
    // Pan byte 81 moves from 0x40 to 0xc8; the main-bus pan caption must then read
    // QString_Pan(200), 0xc8 being 200.
    QTest::newRow("pan to the main bus") << int(Setup) << "17.81=40" << "17.81=c8"
                                         << message(CTL_PAN, kSt1, 0, kMainBus) << "toolButton_Pan_MAIN"
                                         << QString_Pan(200);
    QTest::newRow("a name") << int(Setup) << "" << "" << message(CTL_NAME, kSt1, -1) << "toolButton_Key" << "Keys";
    // A sub-page echo of −1 refills the shown sub-page from the record, so the phase change
    // appears as with a phase echo.
    QTest::newRow("sub-page -1 refills it") << int(Setup) << "17.7=00" << "17.7=7f"
                                            << message(CTL_SUB_PAGE, kSt1, -1) << "toolButton_Phase" << "  180 °";
    // A reset echo for the input shown redraws from the record, here pan back to 0.
    QTest::newRow("a reset of the input shown") << int(Setup) << "17.81=40" << "17.81=00"
                                                << message(CTL_CLEAR_CH, kSt1, -1) << "toolButton_Pan_MAIN"
                                                << QString_Pan(0);
    // Only the sends page shows pre/post; byte 123 for expansion B AUX2 moves to 7f, shown as Pre.
    QTest::newRow("pre/post of expansion B AUX2") << int(Sends) << "17.123=00" << "17.123=7f"
                                                  << message(CTL_SEND_SW, kSt1, 0, unionCH(CHANNEL_SLAVE_B_AUX, 1))
                                                  << "toolButton_EXB_A2" << "Pre";
    // Matrix 3 is channel index 2; byte 75 moves to 0xbe, and its value label reads 0dB.
    QTest::newRow("a matrix send") << int(Sends) << "17.75=10" << "17.75=be"
                                   << message(CTL_SEND_TO_CH, kSt1, 0, unionCH(CHANNEL_MATRIX, 2)) << "label_V_Matrix_3"
                                   << "0dB";
}

void StereoPageTest::echoesRedrawFromTheRecord()
{
    QFETCH(int, code);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(MessageCtl, echo);
    QFETCH(QString, widget);
    QFETCH(QString, text);

    ImageNotation::set(before);
    select(kSt1, code);
    // Checked once after the fill, and again below after the record changes, proving the page
    // reads the record only when an echo arrives.
    QVERIFY(this->text(widget) != text);
    ImageNotation::set(after);
    // A name lives outside the byte record, so the name row changes it through comCon instead of
    // ImageNotation.
    if (echo.CTL == CTL_NAME)
        comCon::setChannelName(17, QStringLiteral("Keys"));
    QVERIFY(this->text(widget) != text);   // nothing before the echo
    page()->onHandleUI(echo);
    QCOMPARE(this->text(widget), text);
}

void StereoPageTest::echoesNamingNothingShownChangeNothing_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<MessageCtl>("echo");

    // Each row names something this page is not showing: ST2 while ST1 is shown, a bus with no
    // control here (an AUX pan, matrix 9, AUX13), a kind it does not handle, or a change that is
    // already shown.
    QTest::newRow("a reload of ST2 on the set-up") << int(Setup) << "18.7=7f 18.81=00" << message(CTL_ALL_UPDATE, kSt2, -1);
    QTest::newRow("a reset of ST2 on the EQ") << int(Eq) << "18.145=00 18.146=30" << message(CTL_CLEAR_CH, kSt2, Gate);
    QTest::newRow("a reset of ST2 on the sends") << int(Sends) << "18.47=be" << message(CTL_CLEAR_CH, kSt2, -1);
    QTest::newRow("pan to an AUX bus") << int(Setup) << "17.81=00" << message(CTL_PAN, kSt1, 0, unionCH(CHANNEL_AUX, 0));
    QTest::newRow("the sub-page already shown") << int(Setup) << "17.7=7f" << message(CTL_SUB_PAGE, kSt1, Setup);
    QTest::newRow("gain of ST2") << int(Setup) << "18.3=3f" << message(CTL_GAIN, kSt2, -1);
    QTest::newRow("mute of ST2") << int(Setup) << "18.1=7f" << message(CTL_MUTE, kSt2, -1);
    QTest::newRow("a copy") << int(Setup) << "17.7=7f" << message(CTL_COPY, kSt1, -1);
    QTest::newRow("a delay") << int(Setup) << "17.10=05" << message(CTL_DELAY, kSt1, 0);
    QTest::newRow("shelf of band 2") << int(Eq) << "17.334=01" << message(CTL_EQ_SHELF, kSt1, 2);
    QTest::newRow("a selection of an input") << int(Setup) << "0.7=7f" << message(CTL_SELECT_CH, unionCH(CHANNEL_INPUT, 0), 0);
    // ST3 is stereo index 2, beyond the pair; its selection must not take over the page.
    QTest::newRow("ST3") << int(Setup) << "" << message(CTL_SELECT_CH, unionCH(CHANNEL_STEREO, 2), 0);
    QTest::newRow("an effect level") << int(Sends) << "17.31=be" << message(CTL_TO_FX_VOL, kSt1, 0, unionCH(CHANNEL_FX, 0));
    QTest::newRow("matrix 9") << int(Sends) << "17.81=be" << message(CTL_SEND_TO_CH, kSt1, 0, unionCH(CHANNEL_MATRIX, 8));
    QTest::newRow("AUX13") << int(Sends) << "17.59=be" << message(CTL_TO_AUX_VOL, kSt1, 0, unionCH(CHANNEL_AUX, 12));
}

void StereoPageTest::echoesNamingNothingShownChangeNothing()
{
    QFETCH(int, code);
    QFETCH(QString, bytes);
    QFETCH(MessageCtl, echo);

    // ST2 is selected first, so ST2's rows reach a page that has shown ST2 but now shows ST1.
    select(kSt2, code);
    select(kSt1, code);
    echoChangesNothingShown(kSt1, code, bytes, echo);
    QCOMPARE(strip()->CH(), kSt1);
}

void StereoPageTest::sendEchoesMoveTheFaderAndTheStripBar_data()
{
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<MessageCtl>("echo");
    QTest::addColumn<QString>("fader");
    // Strip bars 21 to 27 follow AUX1 to AUX7, as the rows show (AUX2 → 22, AUX7 → 27); AUX8 and
    // beyond, and the expansion buses, have none.
    QTest::addColumn<int>("barId");      // the strip's bar that moves with it, 0 for none
    QTest::addColumn<QStringList>("unchanged");

    const unionCH none;
    QTest::newRow("AUX2 by a peer's send") << "17.48=be" << message(CTL_SEND_TO_CH, kSt1, 0, unionCH(CHANNEL_AUX, 1))
                                           << "verticalSlider_A2" << 22 << QStringList{};
    QTest::newRow("AUX7 as an AUX level") << "17.53=be" << message(CTL_TO_AUX_VOL, kSt1, 0, unionCH(CHANNEL_AUX, 6))
                                          << "verticalSlider_A7" << 27 << QStringList{};
    QTest::newRow("AUX8 without a bar") << "17.54=be" << message(CTL_TO_AUX_VOL, kSt1, 0, unionCH(CHANNEL_AUX, 7))
                                        << "verticalSlider_A8" << 0 << QStringList{};
    QTest::newRow("AUX12") << "17.58=be" << message(CTL_TO_AUX_VOL, kSt1, 0, unionCH(CHANNEL_AUX, 11))
                           << "verticalSlider_A12" << 0 << QStringList{};
    QTest::newRow("expansion A AUX3") << "17.100=be"
                                      << message(CTL_TO_AUX_VOL, kSt1, 0, unionCH(CHANNEL_SLAVE_A_AUX, 2))
                                      << "verticalSlider_EXA_A3" << 0 << QStringList{};
    // The echo lists expansion A AUX1 first and AUX3 second, and both bytes change. Only AUX3's
    // fader and bar 23 move; EXA_A1 must keep its old value.
    QTest::newRow("a fader list skips expansion buses")
        << "17.49=be 17.98=be"
        << message(CTL_TO_AUX_VOL, kSt1, 0, none, {unionCH(CHANNEL_SLAVE_A_AUX, 0), unionCH(CHANNEL_AUX, 2)})
        << "verticalSlider_A3" << 23 << QStringList{"verticalSlider_EXA_A1"};
}

void StereoPageTest::sendEchoesMoveTheFaderAndTheStripBar()
{
    QFETCH(QString, bytes);
    QFETCH(MessageCtl, echo);
    QFETCH(QString, fader);
    QFETCH(int, barId);
    QFETCH(QStringList, unchanged);

    // The bytes start elsewhere, so the echo is what moves them.
    ImageNotation::set(QString(bytes).replace(QRegularExpression(QStringLiteral("=[0-9a-f]{2}")), QStringLiteral("=10")));
    select(kSt1, Sends);
    QList<int> before;
    for (const QString& name : unchanged)
        before << part<CS_Slider>(name)->value();
    QList<int> bars;
    // Records all seven bars so the loop below can require that only barId moved.
    for (int id = 21; id <= 27; ++id)
        bars << strip()->bar(id)->value();
    ImageNotation::set(bytes);
    page()->onHandleUI(echo);

    QCOMPARE(part<CS_Slider>(fader)->value(), 0xbe);
    for (int id = 21; id <= 27; ++id)
        QCOMPARE(strip()->bar(id)->value(), id == barId ? 0xbe : bars[id - 21]);
    for (int i = 0; i < unchanged.size(); ++i)
        QCOMPARE(part<CS_Slider>(unchanged[i])->value(), before[i]);
}

void StereoPageTest::theGainRingShowsTheStepInItsRange_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<double>("dB");

    // The step is written as two hex digits: 48 becomes "18.3=30" and reads 0 dB, step 0 reads the
    // −32 dB floor, and 70 ("46") lands on the ring's 10 dB top.
    QTest::newRow("0") << 0 << -32.0;
    QTest::newRow("48") << 48 << 0.0;
    QTest::newRow("70, beyond the ring") << 70 << 10.0;
}

void StereoPageTest::theGainRingShowsTheStepInItsRange()
{
    QFETCH(int, step);
    QFETCH(double, dB);

    auto* ring = part<QRoundProgressBar>(QStringLiteral("widget_GAIN_2"));
    // Filled with the set-up sub-page, then moved by an echo.
    ImageNotation::set(QStringLiteral("18.3=%1").arg(step, 2, 16, QLatin1Char('0')));
    select(kSt2, Setup);
    QCOMPARE(ring->value(), dB);
    ImageNotation::set("18.3=1e");
    page()->onHandleUI(message(CTL_GAIN, kSt2, -1));
    QCOMPARE(ring->value(), double(Int_Gain(0x1e)));
    ImageNotation::set(QStringLiteral("18.3=%1").arg(step, 2, 16, QLatin1Char('0')));
    page()->onHandleUI(message(CTL_GAIN, kSt2, -1));
    QCOMPARE(ring->value(), dB);
}

// --- edits -------------------------------------------------------------------------------

void StereoPageTest::eachFaderSendsItsKind_data()
{
    QTest::addColumn<QString>("fader");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("announced");
    // The record byte each fader writes for ST2. The rows place AUX3 at 49, expansion A AUX1 at
    // 98, expansion B AUX8 at 121 and matrix 8 at 80.
    QTest::addColumn<int>("levelByte");
    // Encoder type 27 for every AUX send, main or expansion, and 29 for a matrix send.
    QTest::addColumn<int>("encoderType");
    QTest::addColumn<unionCH>("encoderSend");

    QTest::newRow("AUX3") << "verticalSlider_A3" << "label_A3_V" << "93@3.1>5.2=0" << 49 << 27
                          << unionCH(CHANNEL_AUX, 2);
    QTest::newRow("expansion A AUX1") << "verticalSlider_EXA_A1" << "label_EXA_A1_V" << "93@3.1>161.0=0" << 98 << 27
                                      << unionCH(CHANNEL_SLAVE_A_AUX, 0);
    QTest::newRow("expansion B AUX8") << "verticalSlider_EXB_A8" << "label_EXB_A8_V" << "93@3.1>163.7=0" << 121 << 27
                                      << unionCH(CHANNEL_SLAVE_B_AUX, 7);
    QTest::newRow("matrix 8") << "verticalSlider_Matrix_8" << "label_V_Matrix_8" << "90@3.1>6.7=0" << 80 << 29
                              << unionCH(CHANNEL_MATRIX, 7);
}

void StereoPageTest::eachFaderSendsItsKind()
{
    QFETCH(QString, fader);
    QFETCH(QString, label);
    QFETCH(QString, announced);
    QFETCH(int, levelByte);
    QFETCH(int, encoderType);
    QFETCH(unionCH, encoderSend);

    select(kSt2, Sends);
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    // The fader's own signals, as a finger on a tab not in front would give them.
    auto* moved = part<CS_Slider>(fader);
    emit moved->sliderPressed();
    moved->setValue(100);
    emit moved->sliderMoved(100);

    // Moving to 100 writes 0x64, which is 100, into the fader's byte before any echo.
    QCOMPARE(ImageNotation::mismatches(QStringLiteral("18.%1=64").arg(levelByte)), QString());
    QCOMPARE(describe(echo.sent), QStringList{announced});
    const comCon::ClickTarget target = comCon::clickTarget();
    QCOMPARE(target.ClickType, encoderType);
    QCOMPARE(target.ClickCH[0], kSt2);
    QCOMPARE(target.ClickCH[1], encoderSend);
    // The selected fader is stored as the channel code MsgDataToChData gives for the send's bus,
    // the same bus the encoder now aims at.
    QCOMPARE(page()->selectedSlider(), MsgDataToChData(encoderSend));
    QCOMPARE(moved->styleSheet(), QLatin1String(PageStyle::SendFaderFocus));
    // The echo redraws the value label.
    QVERIFY(text(label) != QString_Vol(100));
    echo.deliver();
    QCOMPARE(text(label), QString_Vol(100));
}

void StereoPageTest::aPressMovesTheBusOnlyWhileTheFadersCarryAuxSends_data()
{
    QTest::addColumn<int>("faderMode");
    QTest::addColumn<int>("rightBank");
    QTest::addColumn<QString>("fader");
    QTest::addColumn<int>("busAfter");   // the bus starts at 0

    // Only while the faders carry AUX sends (mode 2) and the right bank is not on DCAs (2) does a
    // press on main AUX5 move the sends bus, to 4, the zero-based AUX5. Expansion B AUX5 never
    // moves it.
    QTest::newRow("AUX5 while the faders carry AUX sends") << 2 << 1 << "verticalSlider_A5" << 4;
    QTest::newRow("AUX5 on levels") << 0 << 0 << "verticalSlider_A5" << 0;
    QTest::newRow("AUX5 while the faders carry effect sends") << 1 << 0 << "verticalSlider_A5" << 0;
    QTest::newRow("AUX5 with DCAs on the right bank") << 2 << 2 << "verticalSlider_A5" << 0;
    QTest::newRow("expansion B AUX5") << 2 << 0 << "verticalSlider_EXB_A5" << 0;
}

void StereoPageTest::aPressMovesTheBusOnlyWhileTheFadersCarryAuxSends()
{
    QFETCH(int, faderMode);
    QFETCH(int, rightBank);
    QFETCH(QString, fader);
    QFETCH(int, busAfter);

    // The fixture helper sets both globals, presses the fader and checks the bus.
    pressMovesTheBus(kSt1, faderMode, rightBank, fader, busAfter);
}

void StereoPageTest::phaseMainAndPrePostWriteTheRecordFirst()
{
    // Phase, pre/post and the two main assignments of ST2 all start at 00, so each tap's write
    // shows up as a mismatch-free change.
    ImageNotation::set("18.7=00 18.70=00 18.71=00 18.72=00");
    select(kSt2, Setup);
    QVERIFY(QTest::qWaitForWindowExposed(m_session->get()));
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    auto* phase = part<QToolButton>(QStringLiteral("toolButton_Phase"));
    touch::tap(phase);
    // The tap writes the phase byte to 7f at once, but the caption keeps the old 0 degrees until
    // the held echo is delivered.
    QCOMPARE(ImageNotation::mismatches("18.7=7f"), QString());
    QCOMPARE(phase->text(), QStringLiteral("   0 °"));   // until the echo
    echo.deliver();
    QCOMPARE(phase->text(), QStringLiteral("  180 °"));

    select(kSt2, Sends);
    tabs()->setCurrentWidget(part<QWidget>(QStringLiteral("tab_ToAux")));
    auto* right = part<QToolButton>(QStringLiteral("toolButton_Send_R"));
    // One tap on the right send writes both main bytes: 71 stays 00 and 72 becomes 0xbe. The
    // button's on style appears only after the echo.
    touch::tap(right);
    QCOMPARE(ImageNotation::mismatches("18.71=00 18.72=be"), QString());
    echo.deliver();
    QCOMPARE(right->styleSheet(), QLatin1String(comCon::StyleOn));

    auto* prePost = part<QToolButton>(QStringLiteral("toolButton_A12"));
    touch::tap(prePost);
    // AUX12's pre/post writes byte 70 to 7f. The caption stays Post until the echo, then reads Pre
    // with the on style.
    QCOMPARE(ImageNotation::mismatches("18.70=7f"), QString());
    QCOMPARE(prePost->text(), QStringLiteral("Post"));
    echo.deliver();
    QCOMPARE(prePost->text(), QStringLiteral("Pre"));
    QCOMPARE(prePost->styleSheet(), QLatin1String(comCon::StyleOn));
    // The three taps announce in tap order; the last names AUX12 on kind 5 as index 11.
    QCOMPARE(describe(echo.sent), (QStringList{"81@3.1=-1", "87@3.1=1", "92@3.1>5.11=0"}));
}

void StereoPageTest::thePanButtonAimsTheEncoderFromItsTallerArea()
{
    select(kSt1, Setup);
    QVERIFY(QTest::qWaitForWindowExposed(m_session->get()));
    // The page has moved into the window: the pan button's area reaches 30
    // pixels below it, the phase button's none.
    auto* pan = part<QToolButton>(QStringLiteral("toolButton_Pan_MAIN"));
    auto* phase = part<QToolButton>(QStringLiteral("toolButton_Phase"));
    // Each press lands at a vertical offset from the button's top: pan is tried below its bottom
    // and above its top, phase below its bottom. The last field is the button expected to take
    // focus, −1 for none.
    const struct {
        QToolButton* button;
        int y;
        int focused;
    } presses[] = {
        {pan, pan->height() + 25, int(ChannelPageFrame::PanButton)},
        {pan, -15, int(ChannelPageFrame::PanButton)},
        {phase, phase->height() + 25, -1},
    };
    for (const auto& press : presses) {
        // Re-selecting before each press clears the previous focus, so every press starts from a
        // plain pan button and no click target.
        page()->SelectWidget(kSt1, Setup);
        const QPoint at = press.button->mapToGlobal(QPoint(press.button->width() / 2, press.y));
        touch::pressAt(press.button, at);
        touch::releaseAt(press.button, at);
        QCOMPARE(page()->selectedButton(), press.focused);
        const bool aimed = press.focused >= 0;
        QCOMPARE(pan->styleSheet(), QLatin1String(aimed ? PageStyle::SetupButtonFocus : PageStyle::SetupButtonPlain));
        // A focused pan button aims the encoder at type 32, control 0; a miss leaves both at −1.
        QCOMPARE(comCon::clickTarget().ClickType, aimed ? 32 : -1);
        QCOMPARE(comCon::clickTarget().ClickControl, aimed ? 0 : -1);
    }
}

void StereoPageTest::theStripRelaysWriteAndAnnounceTheShownInput()
{
    // Mute (byte 1) and main-left assignment (byte 71) start at 00 for both inputs, so a write to
    // the wrong one would show.
    ImageNotation::set("17.1=00 17.71=00 18.1=00 18.71=00");
    select(kSt1, Setup);
    select(kSt2, Setup);
    // A reset of ST1 while ST2 is shown must not turn the strip to ST1, which would send the
    // relays below to the wrong input.
    page()->onHandleUI(message(CTL_CLEAR_CH, kSt1, -1));
    QCOMPARE(strip()->CH(), kSt2);
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    emit strip()->sigMuteClicked(strip()->CH());
    emit strip()->sigLRClicked(strip()->CH(), 0);
    // The strip's mute and LR signals write only ST2's bytes (1 → 7f, 71 → be); ST1's stay at 00.
    QCOMPARE(ImageNotation::mismatches("18.1=7f 18.71=be 17.1=00 17.71=00"), QString());
    QCOMPARE(describe(echo.sent), (QStringList{"54@3.1=-1", "87@3.1=0"}));
}

void StereoPageTest::colourAndNameAskOnlyForAChange()
{
    select(kSt2, Setup);
    QVERIFY(QTest::qWaitForWindowExposed(m_session->get()));
    page::FakeEcho echo(page());
    QSignalSpy names(page(), &StereoWindows::sigNameChChange);
    // The fixture helper runs the colour part and its one announcement; echo.sent must stay at
    // that one entry through the name and reset steps below.
    colourTappedTwice(echo, 5, 18, "1@3.1=-1");

    // An empty name confirmed on the keyboard goes nowhere.
    QString shownName;
    // The queued answer confirms the keyboard with an empty text and records what the keyboard
    // showed, which must be ST2's current name.
    auto answer = page::ModalAnswer::keyboardOk(QString(), &shownName);
    touch::tap(part<QToolButton>(QStringLiteral("toolButton_Key")));
    QTRY_VERIFY_WITH_TIMEOUT(answer->answered(), 30000);
    QCOMPARE(shownName, QStringLiteral("ST2"));
    // An empty name is not passed on, so no rename signal is emitted.
    QCOMPARE(names.count(), 0);

    // The default name and a reset ask the main window, which asks the
    // operator before a reset.
    QSignalSpy resets(page(), &StereoWindows::sigClearCH);
    page()->on_toolButton_CH_Name_default_clicked();
    QString question;
    // The answer refuses; even so the page has already emitted one reset request, because the
    // question comes from the main window that receives it.
    auto no = page::ModalAnswer::messageBox(false, &question);
    page()->on_toolButton_CH_Clean_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(no->answered(), 30000);
    QCOMPARE(question, QStringLiteral("Are you sure reset ST2?"));
    QCOMPARE(names.count(), 1);
    QCOMPARE(names.at(0).at(0).value<unionCH>(), kSt2);
    // The default-name button asks for ST2's name to be set to an empty string.
    QCOMPARE(names.at(0).at(1).toString(), QString());
    QCOMPARE(resets.count(), 1);
    QCOMPARE(resets.at(0).at(0).value<unionCH>(), kSt2);
    // Neither the rename nor the reset request is announced by the page itself; only the colour's
    // announcement was sent.
    QCOMPARE(echo.sent.size(), 1);
}

// --- captions ------------------------------------------------------------------------------

void StereoPageTest::captionsFollowTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("text");

    // Language 0 is English, 1 simplified and 2 traditional Chinese, as the row names give them.
    QTest::newRow("gain, traditional") << 2 << "label_GAIN" << "增益";
    QTest::newRow("pan, traditional") << 2 << "label_PAN_MAIN" << "主通道 聲像";
    QTest::newRow("AUX12, traditional") << 2 << "label_A12" << "輔助12";
    QTest::newRow("expansion B AUX8, English") << 0 << "label_EXB_A8" << "AUX8";
    QTest::newRow("gain, English") << 0 << "label_GAIN" << "Gain";
    QTest::newRow("reset, English") << 0 << "toolButton_CH_Clean" << "  CH Reset";
    QTest::newRow("reset, simplified") << 1 << "toolButton_CH_Clean" << "  通道重置";
    QTest::newRow("matrix 2 title, simplified") << 1 << "label_T_Matrix_2" << "矩阵2";
}

void StereoPageTest::captionsFollowTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, widget);
    QFETCH(QString, text);

    // Set before the selection, because the load writes the captions.
    comCon::SysData.language = language;
    select(kSt1, Setup);
    QCOMPARE(this->text(widget), text);
}

void StereoPageTest::theExpansionTabsGoBackInByLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("tabs");

    QTest::newRow("English") << 0 << QStringList{"To AUX", "To Matrix", "To EXA-AUX", "To EXB-AUX"};
    QTest::newRow("simplified Chinese") << 1 << QStringList{"到辅助输出", "到矩阵", "到接口箱A", "到接口箱B"};
    // An unhandled language gets only the two base tabs back.
    QTest::newRow("another language") << 3 << QStringList{"To AUX", "To Matrix"};
}

void StereoPageTest::theExpansionTabsGoBackInByLanguage()
{
    QFETCH(int, language);
    QFETCH(QStringList, tabs);

    // The page is loaded under English when the row's language is 3, and the row's language is put
    // in place only for the expansion report.
    comCon::SysData.language = language == 3 ? 0 : language;
    select(kSt1, Sends);
    comCon::SysData.language = language;
    // Hiding first starts from the two base tabs. The second showExpand must not add duplicate
    // tabs, so four captions are the most a row can see.
    page()->hideExpand();
    page()->showExpand();
    page()->showExpand();   // a second report adds nothing
    const QStringList captions = tabCaptions(this->tabs());
    // The captions are read before hiding again, so later cases find the page with its two base
    // tabs.
    page()->hideExpand();
    QCOMPARE(captions, tabs);
}

// --- bad input and looks ------------------------------------------------------------------

void StereoPageTest::hostileEchoesLeaveTheImageAlone_data()
{
    QTest::addColumn<unionCH>("shownChannel");
    QTest::addColumn<unionCH>("echoed");
    QTest::addColumn<int>("code");

    QTest::newRow("ST1 on the set-up") << kSt1 << kSt1 << int(Setup);
    // Here the hostile echoes name ST1 while ST2 is shown on the sends page.
    QTest::newRow("ST2 on the sends, echoes for ST1") << kSt2 << kSt1 << int(Sends);
    QTest::newRow("ST2 on the EQ") << kSt2 << kSt2 << int(Eq);
}

void StereoPageTest::hostileEchoesLeaveTheImageAlone()
{
    QFETCH(unionCH, shownChannel);
    QFETCH(unionCH, echoed);
    QFETCH(int, code);

    select(shownChannel, code);
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    // The page helper feeds bad echoes for the echoed channel to the page and reports whether
    // anything changed. With delivery held, anything the page announced in return would show in
    // echo.sent.
    QVERIFY(page::hostileEchoesChangeNothing(echoed, [this](const MessageCtl& msg) { page()->onHandleUI(msg); }));
    QVERIFY(echo.sent.isEmpty());
}

void StereoPageTest::everySubPageInTheThreeLanguages_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("tab");   // the send tab in front, empty for the others

    const char* const codes[] = {"setup", "gate", "eq", "comp"};
    // One row per non-send sub-page, named from codes[], for example "ST1_eq" for code 2.
    for (int code = Setup; code < Sends; ++code)
        QTest::addRow("ST1_%s", codes[code]) << code << QString();
    const char* const tabs[] = {"tab_ToAux", "tab_Matrix", "tab_EXA_AUX", "tab_EXB_AUX"};
    for (const char* tab : tabs)
        QTest::addRow("ST1_sends_%s", tab + 4) << int(Sends) << QString::fromLatin1(tab);
}

void StereoPageTest::everySubPageInTheThreeLanguages()
{
    QFETCH(int, code);
    QFETCH(QString, tab);

    // A stereo input in use: gain, pan, phase inverted, a colour; sends at
    // 0 dB and below, AUX2 and the expansion AUX2s pre-fader, assigned to
    // the main left.
    ImageNotation::set("17.3=3c 17.81=96 17.7=7f 17.47=be 17.48=a0 17.60=7f 17.71=be 17.73=be 17.76=55 "
                       "17.98=be 17.107=7f 17.114=6e 17.123=7f");
    comCon::setChannelColour(17, 3);
    // The fixture helper takes the name "stereopage", ST1, the code and the tab in front, and
    // shoots that view in each language.
    shootSubPageInLanguages("stereopage", kSt1, code, tab);
}

// QTEST_MAIN supplies main and runs the cases; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(StereoPageTest)
#include "test_stereopage.moc"
