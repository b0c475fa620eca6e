// The digital input page in the console's main window, driven by a finger
// and by echoes: the channel ring, the hidden source choice, the taps and
// tabs that move the faders between levels and sends, the send faders, what
// each echo shows, the set-up edits, the captions, hostile echoes and every
// sub-page in the three languages.
//
// One main window serves every case; each case starts from the shared state
// at its start and brings the page to the front with a selection, as the
// control core's echo of a selection does.

#include "touch.h"

#include "channelpage_fixture.h"
#include "gallery.h"
#include "image_notation.h"
#include "log_capture.h"
#include "pageharness.h"
#include "record_notation.h"
#include "test_shard.h"
#include "testenvironment.h"
#include "window_fixture.h"

#include "app/mainwindow.h"
#include "channels/digitalwindows.h"
#include "core/comcon_convert.h"
#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "strips/stripitem.h"
#include "widgets/cs_slider.h"
#include "widgets/dwidget.h"
#include "widgets/pagestyles.h"
#include "widgets/popuplistmode.h"
#include "widgets/popupview.h"
#include "widgets/zmcombobox.h"
#include "widgets/zmprogressbar.h"

#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

namespace {

// The digital input channel, number 0 of CHANNEL_DIGIT; every case in this file selects or drives
// it, and its record is the one the image notation calls 16.
const unionCH kDigital(CHANNEL_DIGIT, 0);
// Main bus 0; used only as the second channel of the pan echo, to prove a pan echo for the main
// bus redraws the main pan button.
const unionCH kMainBus(CHANNEL_MAIN, 0);

// Sub-page codes handed to select and onSelectWidget and compared with comCon::CurrentIterface.
// The cases below show Setup on page_CH, Eq and Gate both on page_PEQ, Comp on page_COMP, Sends on
// page_SEND, and an unknown code such as 7 on page_PEQ as well.
enum Code { Setup = 0, Gate = 1, Eq = 2, Comp = 3, Sends = 4 };

} // namespace

// Runs the shared channel-page checks against digitalWindows; the fixture supplies select, part,
// shown, text, strip and the echo helpers, and the page() override below points them all at the
// main window's own page.
class DigitalPageTest : public QObject, ChannelPageFixture<digitalWindows> {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void theFormStartsOnTheSetupAndTheAuxTab();
    // QtTest calls each _data slot first to build the rows that the slot of the same name then
    // reads with QFETCH, once per row.
    void theRingAnnouncesTheNeighbourAndWaits_data();
    void theRingAnnouncesTheNeighbourAndWaits();
    void aPressWhereTheHiddenComboLiesPicksTheSource();
    void noMessageLeavesAPageUnderConstruction();

    void stripTapsMoveTheFadersBetweenLevelsAndSends_data();
    void stripTapsMoveTheFadersBetweenLevelsAndSends();
    void theAuxTabAimsTheEncoderAtAux1_data();
    void theAuxTabAimsTheEncoderAtAux1();
    void theSendsOpenOnTheFadersBus();
    void eachFaderSendsToItsDestination_data();
    void eachFaderSendsToItsDestination();
    void theExpansionTabsComeBackInEnglish_data();
    void theExpansionTabsComeBackInEnglish();

    void aSelectionShowsItsCodeOrTheCurrentSubPage_data();
    void aSelectionShowsItsCodeOrTheCurrentSubPage();
    void aReloadBeforeTheFirstSelectionShowsNoChannel();
    void theSourceEchoRedrawsTheComboAndTheMark_data();
    void theSourceEchoRedrawsTheComboAndTheMark();
    void sendEchoesRedrawTheirSendOnly_data();
    void sendEchoesRedrawTheirSendOnly();
    void echoesNamingNothingShownChangeNothing_data();
    void echoesNamingNothingShownChangeNothing();

    void phaseWritesTheDigitalRecordFirst();
    void onlyThePanButtonAimsTheEncoder();
    void aColourIsAnnouncedOnlyWhenItChanges();
    void theDefaultNameAsksTheMainWindow();

    void captionsFollowTheLanguage_data();
    void captionsFollowTheLanguage();
    void theSetupTitleIsThePagesOwn();

    void hostileEchoesLeaveTheImageAlone_data();
    void hostileEchoesLeaveTheImageAlone();
    void everySubPageInTheThreeLanguages_data();
    void everySubPageInTheThreeLanguages();

private:
    // Reaches the page through the session's main window rather than building one, so the helpers
    // act on the live instance that earlier cases have already used.
    digitalWindows* page() const override { return (*m_session)->digitalWindow(); }
};

// One session for the whole run; the main window it opens serves every case.
void DigitalPageTest::initTestCase()
{
    startSession();
}

// Runs before each case and before each data row, so every row starts through beginCase.
void DigitalPageTest::init()
{
    beginCase();
}

// Closes the session opened by initTestCase, after the last case.
void DigitalPageTest::cleanupTestCase()
{
    endSession();
}

// --- the form and the frame ----------------------------------------------------------------

void DigitalPageTest::theFormStartsOnTheSetupAndTheAuxTab()
{
    // A standalone page, not the main window's, so its form is checked as constructed, before any
    // selection or echo has touched it.
    digitalWindows fresh;
    auto* stack = fresh.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    // The stacked widget's order; page_CH is last in the stack but is the one in front.
    const QStringList subPages{"page_PEQ", "page_COMP", "page_SEND", "page_CH"};
    QCOMPARE(stack->count(), subPages.size());
    for (int index = 0; index < stack->count(); ++index)
        QCOMPARE(stack->widget(index)->objectName(), subPages.at(index));
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("page_CH"));
    auto* tabs = fresh.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->widget(0)->objectName(), QStringLiteral("tab_ToAux"));
    QCOMPARE(tabs->widget(1)->objectName(), QStringLiteral("tab_Matrix"));
    QCOMPARE(tabs->currentIndex(), 0);
    // There is no gate sub-page; the Gate code is shown on the EQ page, as the strip-tap rows
    // below confirm.
    QVERIFY(!fresh.findChild<QWidget*>(QStringLiteral("page_GATE")));
    // Combo and caption start hidden, yet a press where the combo lies still opens its list, as
    // the next case shows.
    QVERIFY(fresh.findChild<ZMComboBox*>(QStringLiteral("toolButton_inputSource"))->isHidden());
    QVERIFY(fresh.findChild<QLabel*>(QStringLiteral("label_inputSource"))->isHidden());
    // -1 means nothing is selected; a tap or a selection sets these.
    QCOMPARE(fresh.selectedButton(), -1);
    QCOMPARE(fresh.selectedSlider(), -1);
    // findChildren searches every descendant, so this counts the send faders on all tabs of
    // page_SEND, hidden ones included.
    QCOMPARE(fresh.findChild<QWidget*>(QStringLiteral("page_SEND"))->findChildren<CS_Slider*>().size(), 36);
}

// The two arrows step the ring to the neighbours on either side of the digital input; announced
// strings are in the record notation that describe produces.
void DigitalPageTest::theRingAnnouncesTheNeighbourAndWaits_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("announced");

    QTest::newRow("left to CH16") << "toolButton_Left" << "13@1.15=-1";
    QTest::newRow("right to ST1") << "toolButton_Right" << "13@3.0=-1";
}

void DigitalPageTest::theRingAnnouncesTheNeighbourAndWaits()
{
    QFETCH(QString, button);
    QFETCH(QString, announced);

    // The shared helper taps the button and checks the one announcement; the page is expected not
    // to move until the echo comes back.
    ringTapAnnouncesAndWaits(kDigital, button, announced);
}

void DigitalPageTest::aPressWhereTheHiddenComboLiesPicksTheSource()
{
    // Seeds an image byte before the selection, so the page is drawn from it.
    ImageNotation::set("@102882=02");
    select(kDigital, Setup);
    // The window must be exposed so that mapToGlobal and the simulated touches land on real screen
    // positions.
    QVERIFY(QTest::qWaitForWindowExposed(m_session->get()));
    auto* combo = part<ZMComboBox>(QStringLiteral("toolButton_inputSource"));
    QVERIFY(combo->isHidden());
    // Held delivery queues what the page sends; nothing comes back until deliver(), so state can
    // be checked both before and after the echo.
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    // The centre of the hidden combo, in global coordinates; the press goes to the page, not to
    // the combo.
    const QPoint inside = combo->mapToGlobal(combo->rect().center());

    // Picking the same row twice must still announce twice, so an unchanged choice is not
    // swallowed.
    for (int pick = 0; pick < 2; ++pick) {   // the second pick of the row shown is announced too
        touch::pressAt(page(), inside);
        touch::releaseAt(page(), inside);
        // PopupView::listView is one shared list view, checked for existence before use; the 20
        // second timeout covers slow test machines.
        QTRY_VERIFY_WITH_TIMEOUT(PopupView::listView && PopupView::listView->isVisible(), 20000);
        // Three entries, in order ST3, Sound card, Bluetooth, as the language case lists them.
        QCOMPARE(PopupView::listView->model()->rowCount(), 3);
        QVERIFY(page::pickPopupRow(2));
        QTRY_COMPARE_WITH_TIMEOUT(echo.sent.size(), pick + 1, 20000);
        // The source is written before the echo arrives: row index 2 is the third entry,
        // Bluetooth, stored as 2 + 1 = 3, matching the source rows further down.
        QCOMPARE(int(comCon::tail().digitalSource), 3);
        // Only after the held echo is delivered does the list close.
        echo.deliver();
        QTRY_VERIFY_WITH_TIMEOUT(!PopupView::listView->isVisible(), 20000);
    }
    // Both picks gave the same single announcement.
    QCOMPARE(describe(echo.sent), (QStringList{"100@2.0=-1", "100@2.0=-1"}));
    QCOMPARE(combo->text(), QStringLiteral("Bluetooth"));
    // The pick changes the combo's text but leaves it hidden.
    QVERIFY(combo->isHidden());

    // A press beside the combo opens nothing.
    const QPoint beside = combo->mapToGlobal(QPoint(combo->width() + 20, combo->height() / 2));
    // 20 pixels past the combo's right edge, at half its height.
    touch::pressAt(page(), beside);
    touch::releaseAt(page(), beside);
    QCoreApplication::processEvents();
    // listView still exists from the loop above, so no null check is needed here.
    QVERIFY(!PopupView::listView->isVisible());
}

void DigitalPageTest::noMessageLeavesAPageUnderConstruction()
{
    // Both modes are zeroed and the gates reset so any message the constructor tried to send, or
    // any mode it changed, would show.
    comCon::global().rightBankMode = 0;
    comCon::global().faderMode = 0;
    comCon::resetMessageGates();
    // Turns on the channels info category so that sendSignal log lines from construction can be
    // caught.
    LogCapture log(QStringLiteral("vevoro.channels.info=true"));
    digitalWindows fresh;
    // Construction sends nothing, logs no sendSignal and leaves faderMode at 0.
    QVERIFY(comCon::pendingMessages().isEmpty());
    QVERIFY(log.linesWith(QStringLiteral("digitalWindows::sendSignal")).isEmpty());
    QCOMPARE(comCon::global().faderMode, 0);
}

// --- sends on the faders ----------------------------------------------------------------------

void DigitalPageTest::stripTapsMoveTheFadersBetweenLevelsAndSends_data()
{
    QTest::addColumn<int>("faderMode");
    QTest::addColumn<int>("rightBank");
    // Gate has no area on the strip, so that code is handed to onSelectWidget instead of tapped.
    QTest::addColumn<int>("code");                 // the strip area tapped, or a gate code handed in
    QTest::addColumn<QStringList>("announced");
    QTest::addColumn<int>("faderModeAfter");
    QTest::addColumn<QString>("shownBeforeEcho");
    QTest::addColumn<QString>("shownAfterEcho");

    // With levels on the faders (mode 0) a tap on the sends area announces once and sets mode 2,
    // but page_CH stays until the echo brings page_SEND. With DCAs on the right bank (2) nothing
    // is announced and page_SEND shows at once. From mode 2 an EQ tap announces and returns to 0.
    // Compressor and gate switch at once, silently.
    QTest::newRow("sends area on levels") << 0 << 0 << int(Sends) << QStringList{"29@2.0=4"} << 2 << "page_CH"
                                          << "page_SEND";
    QTest::newRow("sends area on levels, AUX bank") << 0 << 1 << int(Sends) << QStringList{"29@2.0=4"} << 2
                                                    << "page_CH" << "page_SEND";
    QTest::newRow("sends area with DCAs on the right bank") << 0 << 2 << int(Sends) << QStringList{} << 0
                                                            << "page_SEND" << "page_SEND";
    QTest::newRow("EQ area with AUX sends on the faders") << 2 << 0 << int(Eq) << QStringList{"29@2.0=2"} << 0
                                                          << "page_CH" << "page_PEQ";
    QTest::newRow("compressor area on levels") << 0 << 0 << int(Comp) << QStringList{} << 0 << "page_COMP"
                                               << "page_COMP";
    QTest::newRow("the gate code on levels") << 0 << 0 << int(Gate) << QStringList{} << 0 << "page_PEQ" << "page_PEQ";
}

void DigitalPageTest::stripTapsMoveTheFadersBetweenLevelsAndSends()
{
    QFETCH(int, faderMode);
    QFETCH(int, rightBank);
    QFETCH(int, code);
    QFETCH(QStringList, announced);
    QFETCH(int, faderModeAfter);
    QFETCH(QString, shownBeforeEcho);
    QFETCH(QString, shownAfterEcho);

    select(kDigital, Setup);
    comCon::global().faderMode = faderMode;
    comCon::global().sendsBus = 3;
    comCon::global().rightBankMode = static_cast<unsigned char>(rightBank);
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    // onSelectWidget is the same entry a strip tap reaches, so the gate row takes the same path as
    // the other rows.
    if (code == Gate)
        page()->onSelectWidget(kDigital, code);   // the strip has no gate area
    else
        tapStripArea(code);

    QCOMPARE(describe(echo.sent), announced);
    QCOMPARE(comCon::global().faderMode, faderModeAfter);
    // sendsBus drops to 0 only when the fader mode changed: the sends row goes 0 to 2 so 3 becomes
    // 0, while the DCA row keeps 0 and the bus stays 3.
    QCOMPARE(comCon::global().sendsBus, faderModeAfter == faderMode ? 3 : 0);
    QCOMPARE(shown(), shownBeforeEcho);
    // CurrentIterface follows the code at once, before any echo.
    QCOMPARE(int(comCon::CurrentIterface), code);
    // The held echo decides what is shown after it.
    echo.deliver();
    QCOMPARE(shown(), shownAfterEcho);
}

void DigitalPageTest::theAuxTabAimsTheEncoderAtAux1_data()
{
    QTest::addColumn<int>("faderMode");
    QTest::addColumn<int>("rightBank");
    QTest::addColumn<QStringList>("announced");
    QTest::addColumn<int>("faderModeAfter");

    // On levels the AUX tab announces and puts sends on the faders (mode 2); already in mode 2 it
    // is silent; with DCAs on the right bank it is silent and the mode stays 0.
    QTest::newRow("on levels") << 0 << 0 << QStringList{"29@2.0=4"} << 2;
    QTest::newRow("AUX sends on the faders already") << 2 << 0 << QStringList{} << 2;
    QTest::newRow("DCAs on the right bank") << 0 << 2 << QStringList{} << 0;
}

void DigitalPageTest::theAuxTabAimsTheEncoderAtAux1()
{
    QFETCH(int, faderMode);
    QFETCH(int, rightBank);
    QFETCH(QStringList, announced);
    QFETCH(int, faderModeAfter);

    // The right bank mode is set before the selection, while the fader mode and bus are set after
    // it.
    comCon::global().rightBankMode = static_cast<unsigned char>(rightBank);
    select(kDigital, Sends);
    comCon::global().faderMode = faderMode;
    comCon::global().sendsBus = 5;
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    // Pressing AUX6 first gives a focus other than AUX1: AUX n is slider 20 + n, so AUX6 is 26.
    emit part<CS_Slider>(QStringLiteral("verticalSlider_A6"))->sliderPressed();
    // Snapshot of the encoder target, to prove the matrix tab leaves it as it was.
    const comCon::ClickTarget pressed = comCon::clickTarget();

    // The matrix tab changes nothing but the tab.
    showTab("tab_Matrix");
    // Still 26, the AUX6 set by the press.
    QCOMPARE(page()->selectedSlider(), 26);
    QCOMPARE(comCon::clickTarget().ClickControl, pressed.ClickControl);
    QVERIFY(echo.sent.isEmpty());

    // Bringing the AUX tab forward moves the focus to AUX1, slider 21, and swaps the focus style
    // from AUX6 to AUX1.
    showTab("tab_ToAux");
    QCOMPARE(page()->selectedSlider(), 21);
    QCOMPARE(part<CS_Slider>(QStringLiteral("verticalSlider_A1"))->styleSheet(), QLatin1String(PageStyle::SendFaderFocus));
    QCOMPARE(part<CS_Slider>(QStringLiteral("verticalSlider_A6"))->styleSheet(), QLatin1String(PageStyle::SendFaderPlain));
    const comCon::ClickTarget target = comCon::clickTarget();
    // Click type 27 with control 0 and the pair digital input and AUX 0 aim the encoder at AUX1's
    // send.
    QCOMPARE(target.ClickType, 27);
    QCOMPARE(target.ClickControl, 0);
    QCOMPARE(target.ClickCH[0], kDigital);
    QCOMPARE(target.ClickCH[1], unionCH(CHANNEL_AUX, 0));
    QCOMPARE(describe(echo.sent), announced);
    QCOMPARE(comCon::global().faderMode, faderModeAfter);
}

void DigitalPageTest::theSendsOpenOnTheFadersBus()
{
    // Starts with the matrix tab in front and AUX sends on the faders on bus 3.
    select(kDigital, Setup);
    showTab("tab_Matrix");
    comCon::global().faderMode = 2;
    comCon::global().sendsBus = 3;
    // The second round selects Sends again with the AUX tab already in front; both rounds must
    // give the same result.
    for (int round = 0; round < 2; ++round) {   // from the matrix tab, then with the AUX tab in front
        select(kDigital, Sends);
        // Selecting the sends brings the AUX tab forward even from the matrix tab.
        QCOMPARE(part<QTabWidget>(QStringLiteral("tabWidget"))->currentWidget()->objectName(), QStringLiteral("tab_ToAux"));
        // Bus 3 counts from 0, so the focus is AUX4, slider 20 + 4 = 24; the click control is 3
        // and the second channel AUX 3.
        QCOMPARE(page()->selectedSlider(), 24);
        QCOMPARE(part<CS_Slider>(QStringLiteral("verticalSlider_A4"))->styleSheet(), QLatin1String(PageStyle::SendFaderFocus));
        QCOMPARE(part<CS_Slider>(QStringLiteral("verticalSlider_A1"))->styleSheet(), QLatin1String(PageStyle::SendFaderPlain));
        QCOMPARE(comCon::clickTarget().ClickType, 27);
        QCOMPARE(comCon::clickTarget().ClickControl, 3);
        QCOMPARE(comCon::clickTarget().ClickCH[1], unionCH(CHANNEL_AUX, 3));
        // Opening the sends reads the bus but does not change it.
        QCOMPARE(comCon::global().sendsBus, 3);
    }
}

void DigitalPageTest::eachFaderSendsToItsDestination_data()
{
    QTest::addColumn<QString>("fader");
    QTest::addColumn<QString>("announced");
    QTest::addColumn<int>("levelByte");
    QTest::addColumn<int>("encoderType");
    QTest::addColumn<unionCH>("encoderSend");
    QTest::addColumn<int>("busAfter");   // with AUX sends on the faders, the bus starting at 0

    // Columns: fader, announcement, its byte in record 16, encoder click type, send channel, bus
    // after the move. In these rows AUX n lies at byte 46 + n (AUX3 at 49), expansion A AUX n at
    // 97 + n and matrix n at 72 + n. Only an AUX fader moves the bus, to its own zero-based index,
    // AUX3 giving 2.
    QTest::newRow("AUX3") << "verticalSlider_A3" << "93@2.0>5.2=0" << 49 << 27 << unionCH(CHANNEL_AUX, 2) << 2;
    QTest::newRow("EXA AUX1") << "verticalSlider_EXA_A1" << "93@2.0>161.0=0" << 98 << 27
                              << unionCH(CHANNEL_SLAVE_A_AUX, 0) << 0;
    QTest::newRow("EXB AUX8") << "verticalSlider_EXB_A8" << "93@2.0>163.7=0" << 121 << 27
                              << unionCH(CHANNEL_SLAVE_B_AUX, 7) << 0;
    // The matrix fader aims the encoder with click type 29, not 27.
    QTest::newRow("matrix 2") << "verticalSlider_Matrix_2" << "90@2.0>6.1=0" << 74 << 29 << unionCH(CHANNEL_MATRIX, 1)
                              << 0;
}

void DigitalPageTest::eachFaderSendsToItsDestination()
{
    QFETCH(QString, fader);
    QFETCH(QString, announced);
    QFETCH(int, levelByte);
    QFETCH(int, encoderType);
    QFETCH(unionCH, encoderSend);
    QFETCH(int, busAfter);

    select(kDigital, Sends);
    comCon::global().faderMode = 2;
    comCon::global().sendsBus = 0;
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    // The fader's own signals, as a finger on a tab not in front would give them.
    auto* moved = part<CS_Slider>(fader);
    emit moved->sliderPressed();
    // setValue first, so the slider holds 100 when sliderMoved is handled.
    moved->setValue(100);
    emit moved->sliderMoved(100);

    // The level lands in the record before any echo: 100 is hex 64, written at the fader's byte.
    QCOMPARE(ImageNotation::mismatches(QStringLiteral("16.%1=64").arg(levelByte)), QString());
    QCOMPARE(describe(echo.sent), QStringList{announced});
    const comCon::ClickTarget target = comCon::clickTarget();
    QCOMPARE(target.ClickType, encoderType);
    // The click control is the send channel's number, for example 2 for AUX3 and 1 for matrix 2.
    QCOMPARE(target.ClickControl, int(encoderSend.num));
    QCOMPARE(target.ClickCH[0], kDigital);
    QCOMPARE(target.ClickCH[1], encoderSend);
    // The selected slider uses the same id MsgDataToChData gives the send channel.
    QCOMPARE(page()->selectedSlider(), MsgDataToChData(encoderSend));
    QCOMPARE(comCon::global().sendsBus, busAfter);

    // The echo moves the label.
    const QString label = fader.startsWith(QLatin1String("verticalSlider_Matrix"))
                              ? QStringLiteral("label_V_Matrix_") + fader.right(1)
                              : fader.mid(int(qstrlen("verticalSlider_"))).prepend(QStringLiteral("label_")) + QStringLiteral("_V");
    // The label changes only with the echo, not with the move itself.
    echo.deliver();
    QCOMPARE(text(label), QString_Vol(100));
}

void DigitalPageTest::theExpansionTabsComeBackInEnglish_data()
{
    QTest::addColumn<int>("language");
    // 3 stands for a language other than the two Chinese ones tested elsewhere.
    QTest::newRow("English") << 0;
    QTest::newRow("simplified Chinese") << 1;
    QTest::newRow("another language") << 3;
}

void DigitalPageTest::theExpansionTabsComeBackInEnglish()
{
    QFETCH(int, language);

    select(kDigital, Sends);
    comCon::SysData.language = language;
    // A second showExpand must not add the expansion tabs again: four captions, not six.
    page()->showExpand();
    page()->showExpand();
    const QStringList captions = tabCaptions();
    page()->hideExpand();
    // The expansion captions come back in English whatever the language, and hiding removes the
    // two extra tabs.
    QCOMPARE(captions, (QStringList{"To AUX", "To Matrix", "To EXA-AUX", "To EXB-AUX"}));
    QCOMPARE(tabCaptions().size(), 2);
}

// --- echoes --------------------------------------------------------------------------------------

void DigitalPageTest::aSelectionShowsItsCodeOrTheCurrentSubPage_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shownPage");
    QTest::addColumn<int>("codeAfter");

    // -1 keeps the current sub-page and code; 1, the gate code, shows the EQ; 7 also shows the EQ,
    // and CurrentIterface keeps 7 as given.
    QTest::newRow("-1 keeps the sends") << -1 << "page_SEND" << int(Sends);
    QTest::newRow("1 shows the EQ") << 1 << "page_PEQ" << int(Gate);
    QTest::newRow("an unknown code shows the EQ") << 7 << "page_PEQ" << 7;
    QTest::newRow("3 the compressor") << 3 << "page_COMP" << int(Comp);
}

void DigitalPageTest::aSelectionShowsItsCodeOrTheCurrentSubPage()
{
    QFETCH(int, value);
    QFETCH(QString, shownPage);
    QFETCH(int, codeAfter);

    // The sends are selected first, so -1 has a sub-page to keep.
    select(kDigital, Sends);
    select(kDigital, value);
    QCOMPARE(page()->currentChannel(), kDigital);
    QCOMPARE(shown(), shownPage);
    QCOMPARE(int(comCon::CurrentIterface), codeAfter);
}

void DigitalPageTest::aReloadBeforeTheFirstSelectionShowsNoChannel()
{
    // A page never selected, so it has no channel yet.
    digitalWindows fresh;
    ImageNotation::set("16.1=7f 16.0=be");
    // A full update switches the sub-page to the compressor but does not take the channel:
    // currentChannel stays the default unionCH().
    fresh.onHandleUI(message(CTL_ALL_UPDATE, kDigital, Comp));
    QCOMPARE(fresh.currentChannel(), unionCH());
    QCOMPARE(fresh.shownSubPage()->objectName(), QStringLiteral("page_COMP"));
    auto* mute = fresh.findChild<StripItem*>(QStringLiteral("widget_Item"))->findChild<QToolButton*>(QStringLiteral("toolButton_MUTE"));
    // The mute look drawn from byte 1 = 7f, kept to compare later.
    const QString muted = mute->styleSheet();

    ImageNotation::set("16.1=00");
    // Before any selection a mute echo leaves the button as it was, though the byte changed.
    fresh.onHandleUI(message(CTL_MUTE, kDigital, -1));
    QCOMPARE(mute->styleSheet(), muted);
    // The selection takes the channel and redraws the mute from byte 1 = 00.
    fresh.onHandleUI(message(CTL_SELECT_CH, kDigital, -1));
    QCOMPARE(fresh.currentChannel(), kDigital);
    QVERIFY(mute->styleSheet() != muted);
}

void DigitalPageTest::theSourceEchoRedrawsTheComboAndTheMark_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("shownText");
    QTest::addColumn<bool>("mark");

    // Source values map 1 to ST3, 2 to Sound card and 3 to Bluetooth; 0 and 9 leave the combo
    // empty, and only 3 shows the Bluetooth mark on the strip.
    QTest::newRow("Bluetooth") << 3 << "Bluetooth" << true;
    QTest::newRow("sound card") << 2 << "Sound card" << false;
    QTest::newRow("ST3") << 1 << "ST3" << false;
    QTest::newRow("a source from a peer beyond the list") << 9 << "" << false;
    QTest::newRow("none") << 0 << "" << false;
}

void DigitalPageTest::theSourceEchoRedrawsTheComboAndTheMark()
{
    QFETCH(int, source);
    QFETCH(QString, shownText);
    QFETCH(bool, mark);

    // Starts at 3, so the selection draws Bluetooth and its mark before the echo changes the
    // source.
    comCon::tail().digitalSource = 3;
    select(kDigital, Setup);
    auto* bluetooth = strip()->findChild<QLabel*>(QStringLiteral("label_blueTooch"));
    QVERIFY(bluetooth);
    comCon::tail().digitalSource = static_cast<unsigned char>(source);
    // A redraw must not emit the combo's index-change signal; the check below also proves nothing
    // is announced.
    QSignalSpy picks(part<ZMComboBox>(QStringLiteral("toolButton_inputSource")), &ZMComboBox::sigCurrentIndexChange);
    page::FakeEcho echo(page());
    // The echo carries no value: the page reads the source from tail().
    page()->onHandleUI(message(CTL_INPUT_SOURCE, kDigital, -1));
    QCOMPARE(text(QStringLiteral("toolButton_inputSource")), shownText);
    QCOMPARE(bluetooth->isVisibleTo(strip()), mark);
    QCOMPARE(picks.count(), 0);
    QVERIFY(echo.sent.isEmpty());
}

void DigitalPageTest::sendEchoesRedrawTheirSendOnly_data()
{
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<MessageCtl>("echo");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("unchanged");

    // Both bytes change, but only the named send's label is redrawn: AUX8 at byte 54 moves, AUX1
    // at byte 47 keeps its text.
    QTest::newRow("AUX8") << "16.54=be 16.47=be" << message(CTL_TO_AUX_VOL, kDigital, 0, unionCH(CHANNEL_AUX, 7))
                          << "label_A8_V" << QStringList{"label_A1_V"};
    QTest::newRow("expansion A AUX5 from byte 102")
        << "16.102=be 16.47=be" << message(CTL_TO_AUX_VOL, kDigital, 0, unionCH(CHANNEL_SLAVE_A_AUX, 4))
        << "label_EXA_A5_V" << QStringList{"label_A1_V"};
    // In a list message the first entry's label is redrawn; the second entry's label keeps its
    // text although byte 99 changed too.
    QTest::newRow("a fader list of AUX1 and expansion A AUX2")
        << "16.47=be 16.99=be" << message(CTL_TO_AUX_VOL, kDigital, 0, unionCH(), {unionCH(CHANNEL_AUX, 0), unionCH(CHANNEL_SLAVE_A_AUX, 1)})
        << "label_A1_V" << QStringList{"label_EXA_A2_V"};
    // A send-to-channel echo naming AUX 3 redraws label_A4_V, the fourth AUX.
    QTest::newRow("a peer's AUX4 as a send") << "16.50=be" << message(CTL_SEND_TO_CH, kDigital, 0, unionCH(CHANNEL_AUX, 3))
                                             << "label_A4_V" << QStringList{};
    // Matrix 8 at byte 80 is redrawn; matrix 1 at byte 73 keeps its text.
    QTest::newRow("matrix 8 from byte 80") << "16.80=be 16.73=be"
                                           << message(CTL_SEND_TO_CH, kDigital, 0, unionCH(CHANNEL_MATRIX, 7))
                                           << "label_V_Matrix_8" << QStringList{"label_V_Matrix_1"};
}

void DigitalPageTest::sendEchoesRedrawTheirSendOnly()
{
    QFETCH(QString, bytes);
    QFETCH(MessageCtl, echo);
    QFETCH(QString, label);
    QFETCH(QStringList, unchanged);

    select(kDigital, Sends);
    // The texts of the labels that must not move, taken before the bytes change.
    QStringList before;
    for (const QString& name : unchanged)
        before << text(name);
    ImageNotation::set(bytes);
    page()->onHandleUI(echo);
    // hex be, the value each row writes at its send's byte.
    QCOMPARE(text(label), QString_Vol(0xbe));
    QStringList after;
    for (const QString& name : unchanged)
        after << text(name);
    QCOMPARE(after, before);
    // The strip has bars for AUX1 to AUX7.
    const int id = MsgDataToChData(echo.list.isEmpty() ? echo.CH2 : echo.list.first());
    if (id >= 21 && id <= 27) {
        QVERIFY(strip()->bar(id));
        QCOMPARE(strip()->bar(id)->value(), 0xbe);
    }
}

void DigitalPageTest::echoesNamingNothingShownChangeNothing_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<MessageCtl>("echo");

    // Each row changes a byte and sends an echo for something the sub-page in front does not show,
    // or a sub-page already shown; the shared helper checks that nothing on screen changes.
    QTest::newRow("gain") << int(Setup) << "16.3=3c" << message(CTL_GAIN, kDigital, -1);
    QTest::newRow("phantom power") << int(Setup) << "16.6=7f" << message(CTL_48V, kDigital, -1);
    QTest::newRow("delay") << int(Setup) << "16.10=05" << message(CTL_DELAY, kDigital, 0);
    QTest::newRow("pan to an AUX bus") << int(Setup) << "16.81=00" << message(CTL_PAN, kDigital, 0, unionCH(CHANNEL_AUX, 0));
    QTest::newRow("the sub-page already shown") << int(Setup) << "16.7=7f" << message(CTL_SUB_PAGE, kDigital, Setup);
    QTest::newRow("EQ band 5") << int(Eq) << "16.151=00 16.182=03" << message(CTL_EQ, kDigital, 5);
    QTest::newRow("expansion A AUX 9") << int(Sends) << "16.106=be"
                                       << message(CTL_TO_AUX_VOL, kDigital, 0, unionCH(CHANNEL_SLAVE_A_AUX, 8));
    QTest::newRow("an effect send") << int(Sends) << "16.31=be" << message(CTL_TO_FX_VOL, kDigital, 0, unionCH(CHANNEL_FX, 0));
    QTest::newRow("a copy") << int(Setup) << "16.7=7f" << message(CTL_COPY, kDigital, -1);
}

void DigitalPageTest::echoesNamingNothingShownChangeNothing()
{
    QFETCH(int, code);
    QFETCH(QString, bytes);
    QFETCH(MessageCtl, echo);

    // The row's sub-page is brought forward first, so "not shown" is judged against it.
    select(kDigital, code);
    echoChangesNothingShown(kDigital, code, bytes, echo);
}

// --- set-up edits ---------------------------------------------------------------------------------

void DigitalPageTest::phaseWritesTheDigitalRecordFirst()
{
    select(kDigital, Setup);
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    // Held delivery lets the button text be checked before and after the echo.
    auto* phase = part<QToolButton>(QStringLiteral("toolButton_Phase"));
    touch::tap(phase);
    // The tap writes byte 7 of record 16 at once.
    QCOMPARE(ImageNotation::mismatches("16.7=7f"), QString());
    // The caption still shows 0 ° until the echo arrives, then 180 °.
    QCOMPARE(phase->text(), QStringLiteral("   0 °"));   // until the echo
    echo.deliver();
    QCOMPARE(phase->text(), QStringLiteral("  180 °"));
    QCOMPARE(describe(echo.sent), QStringList{"81@2.0=-1"});
}

void DigitalPageTest::onlyThePanButtonAimsTheEncoder()
{
    // Byte 81 = c8 (200) is drawn as the main pan.
    ImageNotation::set("16.81=c8");
    select(kDigital, Setup);
    QCOMPARE(text(QStringLiteral("toolButton_Pan_MAIN")), QString_Pan(200));
    auto* pan = part<QToolButton>(QStringLiteral("toolButton_Pan_MAIN"));
    touch::tap(pan);
    // The pan button becomes selected button 9, takes the focus style and aims the encoder with
    // click type 32, control 0.
    QCOMPARE(page()->selectedButton(), 9);
    QCOMPARE(pan->styleSheet(), QLatin1String(PageStyle::SetupButtonFocus));
    QCOMPARE(comCon::clickTarget().ClickType, 32);
    QCOMPARE(comCon::clickTarget().ClickControl, 0);
    // Phase is not an encoder target, so tapping it keeps the pan selected.
    touch::tap(part<QToolButton>(QStringLiteral("toolButton_Phase")));
    QCOMPARE(page()->selectedButton(), 9);

    // The pan the encoder turned comes back for the main bus.
    ImageNotation::set("16.81=32");
    page()->onHandleUI(message(CTL_PAN, kDigital, 0, kMainBus));
    QCOMPARE(pan->text(), QString_Pan(50));

    // Leaving the set-up for the sends clears the button selection and its focus style.
    page()->SelectWidget(kDigital, Sends);
    QCOMPARE(page()->selectedButton(), -1);
    QCOMPARE(pan->styleSheet(), QLatin1String(PageStyle::SetupButtonPlain));
}

void DigitalPageTest::aColourIsAnnouncedOnlyWhenItChanges()
{
    select(kDigital, Setup);
    // The colour helper taps, so the window must be exposed first.
    QVERIFY(QTest::qWaitForWindowExposed(m_session->get()));
    page::FakeEcho echo(page());
    // Colour 3 on channel 16 is tapped twice; the helper expects the one announcement only once.
    colourTappedTwice(echo, 3, 16, "1@2.0=-1");
}

void DigitalPageTest::theDefaultNameAsksTheMainWindow()
{
    select(kDigital, Setup);
    page::FakeEcho echo(page());
    QSignalSpy names(page(), &digitalWindows::sigNameChChange);
    QSignalSpy resets(page(), &digitalWindows::sigClearCH);
    // A stored name is set so the check below shows the default button ignores it and hands the
    // main window an empty name.
    comCon::setChannelName(16, QStringLiteral("Laptop"));
    touch::tap(part<QToolButton>(QStringLiteral("toolButton_CH_Name_default")));
    QCOMPARE(names.count(), 1);
    QCOMPARE(names.at(0).at(0).value<unionCH>(), kDigital);
    QCOMPARE(names.at(0).at(1).toString(), QString());
    // The main window asks before it resets; the answer here is no.
    auto answer = page::ModalAnswer::messageBox(false);
    touch::tap(part<QToolButton>(QStringLiteral("toolButton_CH_Clean")));
    QTRY_VERIFY_WITH_TIMEOUT(answer->answered(), 20000);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(resets.at(0).at(0).value<unionCH>(), kDigital);
    // Neither the name nor the reset sends any message from the page itself.
    QVERIFY(echo.sent.isEmpty());
}

// --- captions -------------------------------------------------------------------------------------

void DigitalPageTest::captionsFollowTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("text");

    // Languages: 0 English, 1 simplified Chinese, 2 traditional Chinese.
    QTest::newRow("reset, English") << 0 << "toolButton_CH_Clean" << "  CH Reset";
    QTest::newRow("reset, simplified") << 1 << "toolButton_CH_Clean" << "  通道重置";
    QTest::newRow("source caption, traditional") << 2 << "label_inputSource" << "輸入源";
    // The channel's key caption is DIG in English.
    QTest::newRow("name of the digital input") << 0 << "toolButton_Key" << "DIG";
    QTest::newRow("pan, traditional") << 2 << "label_PAN_MAIN" << "主通道 聲像";
    QTest::newRow("AUX12, simplified") << 1 << "label_A12" << "辅助12";
    QTest::newRow("matrix 8 title") << 0 << "label_T_Matrix_8" << "Matrix8";
    QTest::newRow("post, traditional") << 2 << "toolButton_EXB_A3" << "推子後";
}

void DigitalPageTest::captionsFollowTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, widget);
    QFETCH(QString, text);

    // Set before the selection, so the selection draws the captions in this language.
    comCon::SysData.language = language;
    select(kDigital, Setup);
    QCOMPARE(this->text(widget), text);
}

void DigitalPageTest::theSetupTitleIsThePagesOwn()
{
    // The strip's form has captions of the same names: the page's captions
    // land on its own sub-pages, the strip keeps its own.
    select(kDigital, Setup);
    // The strip's labels of the same names, found through strip(), so a caption landing there
    // instead of on the page would be seen.
    auto* stripTitle = strip()->findChild<QLabel*>(QStringLiteral("label_CHSet"));
    auto* stripAux1 = strip()->findChild<QLabel*>(QStringLiteral("label_A1"));
    const QString stripTitleText = stripTitle->text();
    const QString stripAux1Text = stripAux1->text();

    comCon::SysData.language = 1;
    // A language echo redraws the captions; text() reads the page's own labels, not the strip's.
    page()->onHandleUI(message(CTL_LANGUAGE, kDigital, -1));
    QCOMPARE(text(QStringLiteral("label_CHSet")), QStringLiteral("通道设置"));
    QCOMPARE(text(QStringLiteral("label_A1")), QStringLiteral("辅助1"));
    QCOMPARE(text(QStringLiteral("label_SEND")), QStringLiteral("发送"));
    comCon::SysData.language = 0;
    page()->onHandleUI(message(CTL_LANGUAGE, kDigital, -1));
    QCOMPARE(text(QStringLiteral("label_CHSet")), QStringLiteral("SETUP"));
    QCOMPARE(text(QStringLiteral("label_A1")), QStringLiteral("AUX1"));
    // The strip's captions are unchanged after two language switches.
    QCOMPARE(stripTitle->text(), stripTitleText);
    QCOMPARE(stripAux1->text(), stripAux1Text);

    // The source list follows the language and shows its first entry.
    comCon::tail().digitalSource = 3;
    comCon::SysData.language = 1;
    page()->onHandleUI(message(CTL_LANGUAGE, kDigital, -1));
    auto* combo = part<ZMComboBox>(QStringLiteral("toolButton_inputSource"));
    QCOMPARE(combo->listModel()->stringList(), (QStringList{"立体声3", "声卡", "蓝牙"}));
    QCOMPARE(combo->text(), QStringLiteral("立体声3"));
}

// --- bad input and looks --------------------------------------------------------------------------

void DigitalPageTest::hostileEchoesLeaveTheImageAlone_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("set-up") << int(Setup);
    QTest::newRow("EQ") << int(Eq);
    QTest::newRow("sends") << int(Sends);
}

void DigitalPageTest::hostileEchoesLeaveTheImageAlone()
{
    QFETCH(int, code);

    // Seeds an image byte with ff before the selection, so the page is drawn from it too.
    ImageNotation::set("@102882=ff");
    select(kDigital, code);
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    // The shared helper feeds each hostile echo to onHandleUI and returns true only if the image
    // stayed unchanged.
    QVERIFY(page::hostileEchoesChangeNothing(kDigital, [this](const MessageCtl& msg) { page()->onHandleUI(msg); }));
    // None of the hostile echoes made the page announce anything.
    QVERIFY(echo.sent.isEmpty());
}

void DigitalPageTest::everySubPageInTheThreeLanguages_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("tab");   // the send tab in front, empty for the one shown last

    // Set-up, EQ and compressor have no tab; an empty tab means the page as last shown.
    QTest::addRow("setup") << int(Setup) << QString();
    QTest::addRow("eq") << int(Eq) << QString();
    QTest::addRow("comp") << int(Comp) << QString();
    // tab + 4 skips "tab_", naming the rows sends_ToAux, sends_Matrix, sends_EXA_AUX and
    // sends_EXB_AUX.
    for (const char* tab : {"tab_ToAux", "tab_Matrix", "tab_EXA_AUX", "tab_EXB_AUX"})
        QTest::addRow("sends_%s", tab + 4) << int(Sends) << QString::fromLatin1(tab);
}

void DigitalPageTest::everySubPageInTheThreeLanguages()
{
    QFETCH(int, code);
    QFETCH(QString, tab);

    // The digital input in use: on Bluetooth, panned, phase inverted, a
    // colour; sends at 0 dB and below, AUX2 and the expansion AUX2s
    // pre-fader, assigned to the main left.
    ImageNotation::set("@102882=03 16.81=96 16.7=7f 16.47=be 16.48=a0 16.60=7f 16.71=be 16.73=be "
                       "16.76=55 16.98=be 16.107=7f 16.114=6e 16.123=7f");
    // Colour 5 for channel 16, drawn in each picture.
    comCon::setChannelColour(16, 5);
    // Shoots the sub-page, with the given tab in front, once per language under the digitalpage
    // name.
    shootSubPageInLanguages("digitalpage", kDigital, code, tab);
}

// Builds the test's main so the cases can be split into shards across runs.
VEVORO_TEST_MAIN_SHARDED(DigitalPageTest)
#include "test_digitalpage.moc"
