// The effects page in the console's main window, driven by a finger and by
// echoes: construction, the strip's taps that move the faders between levels
// and the return's sources, the channel ring, the enlarged touch areas, the
// set-up sub-page's edits, what each echo shows, the captions, hostile
// echoes and every sub-page in the three languages.
//
// One main window serves every case; each case starts from the shared state
// at its start and brings the page to the front with a selection, as the
// control core's echo of a selection does.

#include "touch.h"

#include "channelpage_fixture.h"
#include "gallery.h"
#include "image_notation.h"
#include "mixer_snapshot.h"
#include "pageharness.h"
#include "record_notation.h"
#include "testenvironment.h"
#include "window_fixture.h"

#include "app/mainwindow.h"
#include "core/comcon_convert.h"
#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "core/comcon_surface.h"
#include "core/frequencyspectrum.h"
#include "effects/fxusermodedialog.h"
#include "effects/fxwindows.h"
#include "strips/stripitem.h"
#include "widgets/cs_slider.h"
#include "widgets/dwidget.h"
#include "widgets/popupview.h"
#include "widgets/switchbutton.h"
#include "widgets/button_styles.h"
#include "widgets/zmcombobox.h"

#include <QAbstractButton>
#include <QListView>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

namespace {

// The two effect returns the page serves, as the channel values the tests select and expect back;
// described in announcements they read "4.0" and "4.1", as the ring rows show.
const unionCH kFx1(CHANNEL_FX, 0);
const unionCH kFx2(CHANNEL_FX, 1);
// FX1's record index, the 19 that leads the record notation such as "19.373=01"; FX2's bytes are
// written under 20, as the rows naming FX2 show, and everySubPageInTheThreeLanguages builds the
// prefix from checkedChannelIndex.
constexpr int kFx1Index = 19;

// Sub-page codes as passed to select and compared with comCon::CurrentIterface; codes without a
// name here, such as 1, 5 and negatives, are exercised as raw numbers in
// aSelectionShowsItsCodeOrTheSetup.
enum Code { Setup = 0, Eq = 2, Comp = 3, Sends = 4, Effects = 6 };

} // namespace

// Private slots run in the order declared, so constructionLeavesTheLocalTabsAndNoReturn sees the
// page before any selection; each _data slot feeds the slot of the same name once per row, with
// init run before every row.
class FxPageTest : public QObject, ChannelPageFixture<FxWindows> {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void constructionLeavesTheLocalTabsAndNoReturn();

    void tapsMoveTheFadersBetweenLevelsAndSources_data();
    void tapsMoveTheFadersBetweenLevelsAndSources();
    void theRingAnnouncesTheNeighbourAndWaits_data();
    void theRingAnnouncesTheNeighbourAndWaits();
    void aSelectionShowsItsCodeOrTheSetup_data();
    void aSelectionShowsItsCodeOrTheSetup();
    void enlargedAreasClickThePrePostButtons_data();
    void enlargedAreasClickThePrePostButtons();
    void theModeListOpensItsPopupAndClearSelectHidesIt();
    void theSourceBanksShowTheirFaders_data();
    void theSourceBanksShowTheirFaders();

    void eachLevelFaderSendsFromItsEnd_data();
    void eachLevelFaderSendsFromItsEnd();
    void aPrePostTapShowsOnTheEcho();
    void oneFaderOfBothViewsHoldsTheFocus();
    void aSendFaderPressOnlyAimsTheEncoder_data();
    void aSendFaderPressOnlyAimsTheEncoder();
    void theViewButtonsSwitchWhatTheFadersCarry_data();
    void theViewButtonsSwitchWhatTheFadersCarry();
    void theExpansionTabsComeOnceWithTheirBanks();
    void sendEchoesRedrawTheirColumn_data();
    void sendEchoesRedrawTheirColumn();

    void aColourIsAnnouncedOnlyWhenItChanges();
    void theFootSwitchIsAnnouncedOnEveryPress();
    void theStripMuteAndPflToggleTheRecord();
    void aConfirmedResetShowsTheDefaults();

    void blockEditsWriteTheirByteAndAnnounce_data();
    void blockEditsWriteTheirByteAndAnnounce();
    void aParameterShowsItsValueOnlyOnTheEcho();
    void aSliderPressTakesTheEncoderUntilTheBlockChanges();
    void aModePickGoesThroughTheWindowAndItsEchoEnables_data();
    void aModePickGoesThroughTheWindowAndItsEchoEnables();
    void smallHallShowsItsBuiltInSet();
    void wholeEngineEchoesRedrawEveryBlock_data();
    void wholeEngineEchoesRedrawEveryBlock();

    void theLibraryLoadsAnEntryOfTheReturnShown_data();
    void theLibraryLoadsAnEntryOfTheReturnShown();
    void theLibrarySavesOnlyIntoUserEntries();
    void loadWithNothingHighlightedSaysLoadError_data();
    void loadWithNothingHighlightedSaysLoadError();
    void aTapOnTheVeilClosesTheLibraryAndADragDoesNot();

    void echoesRedrawTheReturnShown_data();
    void echoesRedrawTheReturnShown();
    void echoesNamingNothingShownChangeNothing_data();
    void echoesNamingNothingShownChangeNothing();
    void aCompressorEchoOfAllParametersReloadsEditorAndStrip();
    void aSpectrumReachesTheEqOnly();

    void theLibraryButtonNamesTheEntryLoaded_data();
    void theLibraryButtonNamesTheEntryLoaded();
    void captionsReadAsMeant_data();
    void captionsReadAsMeant();
    void anUnknownLanguageKeepsTheCaptions();

    void hostileEchoesLeaveTheImageAlone_data();
    void hostileEchoesLeaveTheImageAlone();
    void everySubPageInTheThreeLanguages_data();
    void everySubPageInTheThreeLanguages();
    void theLibraryInTheThreeLanguages();

private:
    // Read anew on each call from the session's window, so the fixture's helpers act on the page
    // of the one main window kept for the whole run.
    FxWindows* page() const override { return (*m_session)->fxWindows(); }
    // The effect sub-page of `ch` on block `block`, on screen.
    void showBlock(unionCH ch, int block);
    // The library dialog, opened with the page's library button.
    FxUserModeDialog* openLibrary();
    // Opens the mode list and picks `row`; true once the pick came through.
    bool pickMode(const QString& list, int row);
};

// The main window is built once for the run; every case shares it and relies on init to bring back
// the common start state.
void FxPageTest::initTestCase()
{
    startSession();
}

void FxPageTest::init()
{
    // Restores the shared state before each row, so values a case leaves in comCon::global(), the
    // language or the record do not reach the next one.
    beginCase();
}

void FxPageTest::cleanupTestCase()
{
    endSession();
}

void FxPageTest::showBlock(unionCH ch, int block)
{
    // The effect sub-page must be in front first, or the block buttons tapped next would not be on
    // screen to take the tap.
    select(ch, Effects);
    // Indexed by block 0 to 4: wah, distortion, pitch, reverb, modulation, the same order as the
    // gallery rows, so callers pass only values in that range.
    static const char* const buttons[] = {"toolButton_WAH", "toolButton_DIS", "toolButton_PIT", "toolButton_REV",
                                          "toolButton_MOD"};
    touch::tap(part<QToolButton>(QLatin1String(buttons[block])));
    // Waits for the window so that later taps, which work from widget geometry, land on a laid-out
    // block.
    QVERIFY(QTest::qWaitForWindowExposed(m_session->get()));
}

bool FxPageTest::pickMode(const QString& list, int row)
{
    // The spy is set up before the tap so a pick announced during the wait is counted.
    QSignalSpy picks(page(), &FxWindows::sigLoadFxMode);
    touch::tap(part<ZMComboBox>(list));
    // The list comes up a moment after the tap; the pick is announced a
    // moment after its own. The row is chosen as the list reports a tap on
    // it: a synthetic tap on a list longer than the screen can be taken by
    // the list's flick gesture and never reach the row.
    if (!QTest::qWaitFor([] { return PopupView::listView && PopupView::listView->isVisible(); }, 20000))
        return false;
    QListView* rows = PopupView::listView;
    // An out-of-range row gives false without touching the list, so a row number beyond the mode
    // list fails the caller's QVERIFY instead of picking something else.
    if (row < 0 || row >= rows->model()->rowCount())
        return false;
    // Emitting clicked with the row's index is the report a real tap on the row gives, without
    // going through scrolling.
    emit rows->clicked(rows->model()->index(row, 0));
    (void)QTest::qWaitFor([&picks] { return !picks.isEmpty(); }, 20000);
    return picks.count() == 1;
}

// The library button opens the dialog as a child of the main window.
FxUserModeDialog* FxPageTest::openLibrary()
{
    touch::tap(part<QToolButton>(QStringLiteral("toolButton_Fx_User")));
    auto* dialog = m_session->get()->findChild<FxUserModeDialog*>();
    // A dialog that exists but is hidden counts as not opened, so each caller can simply QVERIFY
    // the pointer.
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

// A whole preset: the five modes, the effect bytes with the wah on, the EQ.
const QByteArray kPreset = "0000000300" "7f" + QByteArray("00").repeated(40 + 29);

// Hands what the main window announces back to it as the control core's
// echo, which it passes to the page in front.
class WindowEcho : public QObject {
public:
    // Stands in for the control core: each announcement is recorded, taken off comCon's queue by
    // removeMsg and handed straight back to the window, so the page receives its echo inside the
    // same call that announced it.
    explicit WindowEcho(MainWindow* window)
    {
        connect(window, &MainWindow::sigDataChange, this, [this, window](const SendType& origin, const MessageCtl& msg) {
            // Recorded before it is handed back, so the list keeps the order of announcement even
            // when handling the echo announces again.
            sent.append(msg);
            comCon::removeMsg(msg);
            window->onMessageHandle(origin, msg);
        });
    }
    QList<MessageCtl> sent;
};

// --- construction and the frame ------------------------------------------------------------

void FxPageTest::constructionLeavesTheLocalTabsAndNoReturn()
{
    // Runs first: no selection has captioned the page yet.
    QCOMPARE(page()->currentChannel(), unionCH(CHANNEL_DIGIT, 0));
    // Captions straight after construction, with AUX names; compare
    // theExpansionTabsComeOnceWithTheirBanks and anUnknownLanguageKeepsTheCaptions, where after a
    // selection they read "To Main 1" and "To Main 2".
    QCOMPARE(tabCaptions(part<QTabWidget>(QStringLiteral("tabWidget_Send"))),
             (QStringList{"To AUX 1", "To AUX 2", "To Matrix"}));
    QCOMPARE(tabCaptions(part<QTabWidget>(QStringLiteral("tabWidget_Source"))), QStringList{"From Main"});
    // -1 in both means no parameter slider and no level fader holds the focus.
    QCOMPARE(page()->selectedParam(), -1);
    QCOMPARE(page()->selectedLevel(), -1);
    // Each mode list is registered with PopupView once; a count of 2 would mean construction added
    // it twice.
    QCOMPARE(PopupView::listWid.count(part<ZMComboBox>(QStringLiteral("toolButton_Fx_Rev_Mode"))), 1);
    QCOMPARE(PopupView::listWid.count(part<ZMComboBox>(QStringLiteral("toolButton_Fx_Mod_Mode"))), 1);
}

// Each row taps one strip area with a given fader mode and right bank and checks what is
// announced, the new fader mode and sends bus, and which sub-page shows before and after the echo.
void FxPageTest::tapsMoveTheFadersBetweenLevelsAndSources_data()
{
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<int>("faderMode");
    QTest::addColumn<int>("rightBank");
    QTest::addColumn<int>("startCode");
    QTest::addColumn<int>("area");
    QTest::addColumn<QStringList>("announced");
    QTest::addColumn<int>("faderModeAfter");
    QTest::addColumn<int>("busAfter");
    QTest::addColumn<QString>("shownBeforeEcho");
    QTest::addColumn<QString>("shownAfterEcho");

    QTest::newRow("sends area of FX2 on levels")
        << kFx2 << 0 << 0 << int(Eq) << int(Sends) << QStringList{"29@4.1=4"} << 1 << 1 << "page_PEQ" << "page_SOURCE";
    QTest::newRow("sends area of FX1 with AUX on the right bank")
        << kFx1 << 0 << 1 << int(Setup) << int(Sends) << QStringList{"29@4.0=4"} << 1 << 0 << "page_CH" << "page_SOURCE";
    // With right bank 2 or with the faders already on AUX sends, the tap announces nothing and
    // leaves mode and bus, yet the sources sub-page shows at once rather than after an echo.
    QTest::newRow("sends area with DCAs on the right bank")
        << kFx1 << 0 << 2 << int(Eq) << int(Sends) << QStringList{} << 0 << 3 << "page_SOURCE" << "page_SOURCE";
    QTest::newRow("sends area with AUX sends on the faders")
        << kFx1 << 2 << 0 << int(Eq) << int(Sends) << QStringList{} << 2 << 3 << "page_SOURCE" << "page_SOURCE";
    QTest::newRow("EQ area with the sources on the faders")
        << kFx2 << 1 << 0 << int(Setup) << int(Eq) << QStringList{"29@4.1=2"} << 0 << 0 << "page_CH" << "page_PEQ";
    // Areas other than sends and EQ announce nothing and keep mode and bus; their sub-page is
    // already in front without an echo.
    QTest::newRow("effect area on levels")
        << kFx1 << 0 << 0 << int(Setup) << int(Effects) << QStringList{} << 0 << 3 << "page_FX" << "page_FX";
    QTest::newRow("compressor area on levels")
        << kFx1 << 0 << 3 << int(Setup) << int(Comp) << QStringList{} << 0 << 3 << "page_COMP" << "page_COMP";
}

void FxPageTest::tapsMoveTheFadersBetweenLevelsAndSources()
{
    QFETCH(unionCH, channel);
    QFETCH(int, faderMode);
    QFETCH(int, rightBank);
    QFETCH(int, startCode);
    QFETCH(int, area);
    QFETCH(QStringList, announced);
    QFETCH(int, faderModeAfter);
    QFETCH(int, busAfter);
    QFETCH(QString, shownBeforeEcho);
    QFETCH(QString, shownAfterEcho);

    // Selecting first and setting the globals after means the selection cannot overwrite them; the
    // values under test are those present at the tap.
    select(channel, startCode);
    comCon::global().faderMode = faderMode;
    comCon::global().sendsBus = 3;
    comCon::global().rightBankMode = static_cast<unsigned char>(rightBank);
    // Held delivery keeps the page's echo back until deliver, so the state between announcement
    // and echo can be checked.
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    tapStripArea(area);

    QCOMPARE(describe(echo.sent), announced);
    QCOMPARE(comCon::global().faderMode, faderModeAfter);
    QCOMPARE(comCon::global().sendsBus, busAfter);
    // The current code follows the tapped area at once, even when the sub-page shown waits for the
    // echo.
    QCOMPARE(int(comCon::CurrentIterface), area);
    QCOMPARE(shown(), shownBeforeEcho);
    // A strip tap leaves no encoder target, whatever area it hits.
    QCOMPARE(comCon::clickTarget().ClickType, -1);
    echo.deliver();
    QCOMPARE(shown(), shownAfterEcho);
}

void FxPageTest::theRingAnnouncesTheNeighbourAndWaits_data()
{
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("announced");

    // Per the rows, FX1's left neighbour is stereo input 2 and FX2's right neighbour is AUX 1; the
    // announced value is -1 and the helper checks the page waits for the echo before it moves.
    QTest::newRow("FX1 left to stereo input 2") << kFx1 << "toolButton_Left" << "13@3.1=-1";
    QTest::newRow("FX1 right to FX2") << kFx1 << "toolButton_Right" << "13@4.1=-1";
    QTest::newRow("FX2 left to FX1") << kFx2 << "toolButton_Left" << "13@4.0=-1";
    QTest::newRow("FX2 right to AUX 1") << kFx2 << "toolButton_Right" << "13@5.0=-1";
}

void FxPageTest::theRingAnnouncesTheNeighbourAndWaits()
{
    QFETCH(unionCH, channel);
    QFETCH(QString, button);
    QFETCH(QString, announced);

    ringTapAnnouncesAndWaits(channel, button, announced);
}

// FX1 is left on the compressor, then FX2 is selected with a code, showing whether the code or the
// previous sub-page decides what FX2 shows.
void FxPageTest::aSelectionShowsItsCodeOrTheSetup_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shownPage");
    QTest::addColumn<int>("codeAfter");
    QTest::addColumn<QString>("marked");   // what the strip draws as shown: the EQ area for codes it has no area for
    QTest::addColumn<QString>("look");

    const QString area = QLatin1String(StripItem::AreaHighlight);
    // -1 keeps the code selected before, here the compressor from FX1, so the code is carried
    // across returns.
    QTest::newRow("-1 keeps the compressor") << -1 << "page_COMP" << int(Comp) << "widget_CH_4" << area;
    QTest::newRow("6 shows the effects") << 6 << "page_FX" << 6 << "label_FXMode"
                                         << QString::fromLatin1(StripItem::FxModeLit);
    // Codes with no sub-page of their own show the set-up, while comCon::CurrentIterface still
    // keeps the raw code, as codeAfter shows.
    QTest::newRow("1 shows the set-up") << 1 << "page_CH" << 1 << "widget_CH_3" << area;
    QTest::newRow("5 shows the set-up") << 5 << "page_CH" << 5 << "widget_CH_3" << area;
    QTest::newRow("a negative code shows the set-up") << -7 << "page_CH" << -7 << "widget_CH_3" << area;
}

void FxPageTest::aSelectionShowsItsCodeOrTheSetup()
{
    QFETCH(int, value);
    QFETCH(QString, shownPage);
    QFETCH(int, codeAfter);
    QFETCH(QString, marked);
    QFETCH(QString, look);

    select(kFx1, Comp);
    select(kFx2, value);
    QCOMPARE(page()->currentChannel(), kFx2);
    QCOMPARE(shown(), shownPage);
    QCOMPARE(int(comCon::CurrentIterface), codeAfter);
    // Only one strip widget is checked per row: the area drawn as shown, with the style a
    // highlighted area or the lit mode label takes.
    QCOMPARE(strip()->findChild<QWidget*>(marked)->styleSheet(), look);
}

// Taps just outside a pre/post button; 10 and 15 px above still click it and 20 px does not, so
// the enlarged area reaches between 15 and 19 px above the top edge.
void FxPageTest::enlargedAreasClickThePrePostButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("above");   // pixels above the button's top edge; negative: below its bottom
    QTest::addColumn<bool>("clicked");

    QTest::newRow("10 px above AUX 3") << "toolButton_A3" << 10 << true;
    QTest::newRow("15 px above AUX 3") << "toolButton_A3" << 15 << true;
    QTest::newRow("20 px above AUX 3") << "toolButton_A3" << 20 << false;
    QTest::newRow("10 px below AUX 9") << "toolButton_A9" << -10 << true;
}

void FxPageTest::enlargedAreasClickThePrePostButtons()
{
    QFETCH(QString, button);
    QFETCH(int, above);
    QFETCH(bool, clicked);

    select(kFx1, Sends);
    // The send view of the sources/sends sub-page, on the button's tab.
    part<QStackedWidget>(QStringLiteral("stackedWidget_SOURCE"))->setCurrentIndex(1);
    auto* target = part<QToolButton>(button);
    auto* sends = part<QTabWidget>(QStringLiteral("tabWidget_Send"));
    for (int tab = 0; tab < sends->count(); ++tab) {
        if (sends->widget(tab)->isAncestorOf(target))
            sends->setCurrentIndex(tab);
    }
    QVERIFY(QTest::qWaitForWindowExposed(m_session->get()));
    // The areas follow the page wherever it moves.
    page()->move(page()->pos() + QPoint(1, 0));
    page()->move(page()->pos() - QPoint(1, 0));

    QSignalSpy clicks(target, &QToolButton::clicked);
    // For a tap 10 px below a button 40 px high, y = 40 - 1 - (-10) = 49, ten rows past its last
    // row; above the button y is simply negative.
    const int y = above >= 0 ? -above : target->height() - 1 - above;
    const QPoint local(target->width() / 2, y);
    // The press reaches the button's parent, where the page watches.
    QWidget* parent = target->parentWidget();
    const QPoint onParent = target->mapTo(parent, local);
    // Press and release go to the parent, since a point outside the button is not the button's to
    // receive.
    QTest::mousePress(parent, Qt::LeftButton, Qt::NoModifier, onParent);
    QTest::mouseRelease(parent, Qt::LeftButton, Qt::NoModifier, onParent);
    QCOMPARE(clicks.count(), clicked ? 1 : 0);
    // The move and the tap add no areas: there are still 14.
    QCOMPARE(page()->touchAreas().count(), 14);
}

void FxPageTest::theModeListOpensItsPopupAndClearSelectHidesIt()
{
    select(kFx1, Effects);
    // The reverb block, where the reverb mode list is.
    part<QStackedWidget>(QStringLiteral("stackedWidget_Fx"))->setCurrentIndex(3);
    QVERIFY(QTest::qWaitForWindowExposed(m_session->get()));
    auto* modes = part<ZMComboBox>(QStringLiteral("toolButton_Fx_Rev_Mode"));
    touch::tap(modes);
    QTRY_VERIFY_WITH_TIMEOUT(PopupView::popupView && PopupView::popupView->isVisible(), 20000);
    // ClearSelect must hide an open mode popup as well as drop the focused parameter.
    page()->ClearSelect();
    QVERIFY(!PopupView::popupView->isVisible());
    QCOMPARE(page()->selectedParam(), -1);
}

// Each row switches the sources to one bank and checks which of the six section buttons is marked
// and which fader stack and page are in front.
void FxPageTest::theSourceBanksShowTheirFaders_data()
{
    QTest::addColumn<int>("bank");
    QTest::addColumn<QString>("selected");   // empty: none
    QTest::addColumn<QString>("stack");
    QTest::addColumn<int>("index");

    QTest::newRow("CH9 ~ CH16") << 1 << "toolButton_SEND2" << "stackedWidget_Main" << 1;
    QTest::newRow("expansion A CH1 ~ CH8") << 4 << "toolButton_SEND5" << "stackedWidget_ExA" << 0;
    QTest::newRow("expansion B CH9 ~ CH16") << 7 << "toolButton_SEND8" << "stackedWidget_ExB" << 1;
    QTest::newRow("an unused bank") << 8 << "" << "stackedWidget_Main" << 0;
}

void FxPageTest::theSourceBanksShowTheirFaders()
{
    QFETCH(int, bank);
    QFETCH(QString, selected);
    QFETCH(QString, stack);
    QFETCH(int, index);

    select(kFx1, Sends);
    // Bank 0 first, so each row starts from the same bank whatever the one before it left.
    page()->onPageChanged(0);
    page()->onPageChanged(bank);
    // Exactly one button is marked, the one named in the row, or none for bank 8; the rest carry
    // the plain style.
    for (const char* name : {"toolButton_SEND1", "toolButton_SEND2", "toolButton_SEND5", "toolButton_SEND6",
                             "toolButton_SEND7", "toolButton_SEND8"}) {
        const bool marked = selected == QLatin1String(name);
        QCOMPARE(part<QToolButton>(name)->styleSheet(),
                 QLatin1String(marked ? PageStyle::SectionButtonShown : PageStyle::SectionButtonPlain));
    }
    QCOMPARE(part<QStackedWidget>(stack)->currentIndex(), index);
}


// --- sources and sends ---------------------------------------------------------------------------

void FxPageTest::eachLevelFaderSendsFromItsEnd_data()
{
    // A row moves one fader and checks the record byte it writes, the announcement, the encoder
    // target it sets and the level label before and after the echo.
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<QString>("fader");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("announced");
    QTest::addColumn<int>("encoderType");
    QTest::addColumn<unionCH>("encoderFrom");
    QTest::addColumn<unionCH>("encoderTo");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("labelAfter");

    const unionCH aux3(CHANNEL_AUX, 2);
    // Position 190 is written as be (190 in hex) and shows 0 dB after the echo; the byte belongs
    // to the sending record, FX2's 20, while the input rows write to the input's record.
    QTest::newRow("FX2 to AUX 3 at 0 dB") << kFx2 << "verticalSlider_A3" << 190 << "20.49=be" << "93@4.1>5.2=0" << 27
                                          << kFx2 << aux3 << "label_A3_V" << "0dB";
    // 250 is fa in hex and reads "+10.0dB"; source rows aim the encoder with type 26 from the
    // input to the return, sends use 27, the main bus 28 and matrices 29.
    QTest::newRow("input 5 into FX1 at the top")
        << kFx1 << "verticalSlider_CH5" << 250 << "4.31=fa" << "95@1.4>4.0=0" << 26 << unionCH(CHANNEL_INPUT, 4) << kFx1
        << "label_CH5_V" << "+10.0dB";
    QTest::newRow("expansion A input 5 into FX2")
        << kFx2 << "verticalSlider_CH5_EXA" << 190 << "38.32=be" << "95@160.4>4.1=0" << 26
        << unionCH(CHANNEL_SLAVE_A_INPUT, 4) << kFx2 << "label_CH5_V_EXA" << "0dB";
    QTest::newRow("FX1 to the main bus") << kFx1 << "verticalSlider_Main" << 190 << "19.71=be" << "87@4.0=0" << 28 << kFx1
                                         << unionCH(CHANNEL_MAIN, 0) << "label_V_Main" << "0dB";
    QTest::newRow("FX1 to matrix 3") << kFx1 << "verticalSlider_Matrix_3" << 190 << "19.75=be" << "90@4.0>6.2=0" << 29
                                     << kFx1 << unionCH(CHANNEL_MATRIX, 2) << "label_V_Matrix_3" << "0dB";
    QTest::newRow("FX2 to expansion B AUX 8")
        << kFx2 << "verticalSlider_A8_EXB" << 190 << "20.121=be" << "93@4.1>163.7=0" << 27 << kFx2
        << unionCH(CHANNEL_SLAVE_B_AUX, 7) << "label_A8_V_EXB" << "0dB";
}

void FxPageTest::eachLevelFaderSendsFromItsEnd()
{
    QFETCH(unionCH, channel);
    QFETCH(QString, fader);
    QFETCH(int, position);
    QFETCH(QString, written);
    QFETCH(QString, announced);
    QFETCH(int, encoderType);
    QFETCH(unionCH, encoderFrom);
    QFETCH(unionCH, encoderTo);
    QFETCH(QString, label);
    QFETCH(QString, labelAfter);

    select(channel, Sends);
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    // The fader's own signals, as a finger on a view or tab not in front
    // would give them.
    auto* moved = part<CS_Slider>(fader);
    // Press, value, then move, in the order a drag gives them, so the move handler reads the new
    // value already set on the slider.
    emit moved->sliderPressed();
    moved->setValue(position);
    emit moved->sliderMoved(position);

    QCOMPARE(ImageNotation::mismatches(written), QString());
    QCOMPARE(describe(echo.sent), QStringList{announced});
    const comCon::ClickTarget target = comCon::clickTarget();
    QCOMPARE(target.ClickType, encoderType);
    QCOMPARE(target.ClickCH[0], encoderFrom);
    QCOMPARE(target.ClickCH[1], encoderTo);
    QCOMPARE(moved->styleSheet(), QLatin1String(PageStyle::SendFaderFocus));
    // The label still reads the old level: it changes only when the echo comes back.
    QCOMPARE(part<QLabel>(label)->text(), QStringLiteral("-120.0dB"));
    echo.deliver();
    QCOMPARE(part<QLabel>(label)->text(), labelAfter);
}

void FxPageTest::aPrePostTapShowsOnTheEcho()
{
    // The expansion B tab exists only while expanded; hideExpand at the end keeps the shared
    // window unexpanded for later cases.
    page()->showExpand();
    select(kFx1, Sends);
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    auto* prePost = part<QToolButton>(QStringLiteral("toolButton_EXB_A2"));
    QCOMPARE(prePost->text(), QStringLiteral("Post"));
    // click rather than a tap, since the expansion tab need not be in front.
    prePost->click();
    // The byte is written at once, yet the caption keeps "Post" until the echo is delivered.
    QCOMPARE(ImageNotation::mismatches("19.123=7f"), QString());
    QCOMPARE(describe(echo.sent), QStringList{"92@4.0>163.1=0"});
    QCOMPARE(prePost->text(), QStringLiteral("Post"));
    echo.deliver();
    QCOMPARE(prePost->text(), QStringLiteral("Pre"));
    QCOMPARE(prePost->styleSheet(), QLatin1String(comCon::StyleOn));
    // Released straight after, so the second click's caption and style are those the echo sets.
    prePost->click();
    echo.deliver();
    QCOMPARE(ImageNotation::mismatches("19.123=00"), QString());
    QCOMPARE(prePost->text(), QStringLiteral("Post"));
    QCOMPARE(prePost->styleSheet(), QLatin1String(comCon::StyleOff));
    page()->hideExpand();
}

void FxPageTest::oneFaderOfBothViewsHoldsTheFocus()
{
    select(kFx1, Sends);
    auto* source = part<CS_Slider>(QStringLiteral("verticalSlider_CH3"));
    auto* matrix = part<CS_Slider>(QStringLiteral("verticalSlider_Matrix_2"));
    // Source and matrix faders sit on different views, but pressing the second takes the focus
    // from the first.
    emit source->sliderPressed();
    QCOMPARE(page()->selectedLevel(), 2);
    emit matrix->sliderPressed();
    // selectedLevel numbers the faders across both views: input 3's fader is 2 and matrix 2's is
    // 83.
    QCOMPARE(page()->selectedLevel(), 83);
    QCOMPARE(source->styleSheet(), QLatin1String(PageStyle::SendFaderPlain));
    QCOMPARE(matrix->styleSheet(), QLatin1String(PageStyle::SendFaderFocus));
    QCOMPARE(comCon::clickTarget().ClickType, 29);
    QCOMPARE(comCon::clickTarget().ClickControl, 1);
    // Opening the sub-page again clears it.
    select(kFx1, Sends);
    QCOMPARE(page()->selectedLevel(), -1);
    QCOMPARE(matrix->styleSheet(), QLatin1String(PageStyle::SendFaderPlain));
}

void FxPageTest::aSendFaderPressOnlyAimsTheEncoder_data()
{
    QTest::addColumn<int>("faderMode");      // what the motor faders carry
    QTest::addColumn<QString>("fader");
    QTest::addColumn<int>("encoderType");
    QTest::addColumn<unionCH>("encoderFrom");
    QTest::addColumn<unionCH>("encoderTo");

    QTest::newRow("AUX 3 while the faders carry the sends")
        << int(comCon::FADER_AUX_SENDS) << "verticalSlider_A3" << 27 << kFx2 << unionCH(CHANNEL_AUX, 2);
    QTest::newRow("input 5 while the faders carry the sources")
        << int(comCon::FADER_FX_SENDS) << "verticalSlider_CH5" << 26 << unionCH(CHANNEL_INPUT, 4) << kFx2;
    QTest::newRow("the main bus while the faders carry the sends")
        << int(comCon::FADER_AUX_SENDS) << "verticalSlider_Main" << 28 << kFx2 << unionCH(CHANNEL_MAIN, 0);
    QTest::newRow("AUX 1 while the faders carry levels")
        << int(comCon::FADER_LEVELS) << "verticalSlider_A1" << 27 << kFx2 << unionCH(CHANNEL_AUX, 0);
}

// A press alone must leave the record, the bus and the fader mode as they were: the only effect is
// the encoder target and the fader's focus style.
void FxPageTest::aSendFaderPressOnlyAimsTheEncoder()
{
    QFETCH(int, faderMode);
    QFETCH(QString, fader);
    QFETCH(int, encoderType);
    QFETCH(unionCH, encoderFrom);
    QFETCH(unionCH, encoderTo);

    comCon::global().faderMode = faderMode;
    // A bus no press on this page names: what the faders carry stays the
    // SOURCE and SEND buttons' to change, with their announcement.
    comCon::global().sendsBus = 9;
    select(kFx2, Sends);
    // Whatever the page announces passes through the window.
    WindowEcho windowEcho(m_session->get());
    // The whole mixer image is taken before the press; -1 from firstImageDifference below means no
    // byte differs.
    const MixerSnapshot before = MixerSnapshot::take();

    emit part<CS_Slider>(fader)->sliderPressed();

    QCOMPARE(comCon::global().sendsBus, 9);
    QCOMPARE(MixerSnapshot::take().firstImageDifference(before), -1);
    QCOMPARE(describe(windowEcho.sent), QStringList());
    const comCon::ClickTarget target = comCon::clickTarget();
    QCOMPARE(target.ClickType, encoderType);
    QCOMPARE(target.ClickCH[0], encoderFrom);
    QCOMPARE(target.ClickCH[1], encoderTo);
    QCOMPARE(part<CS_Slider>(fader)->styleSheet(), QLatin1String(PageStyle::SendFaderFocus));
}

// Each row taps SOURCE or SEND with a fader mode and right bank and checks the announcement, the
// new mode and bus, and the view shown.
void FxPageTest::theViewButtonsSwitchWhatTheFadersCarry_data()
{
    QTest::addColumn<int>("faderMode");   // also the view the sub-page opens on
    QTest::addColumn<int>("rightBank");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("announced");
    QTest::addColumn<int>("faderModeAfter");
    QTest::addColumn<int>("busAfter");
    QTest::addColumn<QString>("view");

    QTest::newRow("SOURCE from the sends") << 2 << 0 << "toolButton_SOURCE" << QStringList{"29@4.1=4"} << 1 << 1
                                           << "page_Source";
    QTest::newRow("SOURCE again flips to the sends")
        << 1 << 1 << "toolButton_SOURCE" << QStringList{"29@4.1=4"} << 2 << 0 << "page_Send1";
    QTest::newRow("SEND from the sources") << 1 << 0 << "toolButton_SEND" << QStringList{"29@4.1=4"} << 2 << 0
                                           << "page_Send1";
    QTest::newRow("SEND again flips to the sources")
        << 0 << 0 << "toolButton_SEND" << QStringList{"29@4.1=4"} << 1 << 1 << "page_Source";
    // With DCAs or matrices on the right bank nothing is announced and mode and bus stay, but the
    // view still switches.
    QTest::newRow("SOURCE with DCAs on the right bank")
        << 2 << 2 << "toolButton_SOURCE" << QStringList{} << 2 << 3 << "page_Source";
    QTest::newRow("SEND with matrices on the right bank")
        << 1 << 3 << "toolButton_SEND" << QStringList{} << 1 << 3 << "page_Send1";
}

void FxPageTest::theViewButtonsSwitchWhatTheFadersCarry()
{
    QFETCH(int, faderMode);
    QFETCH(int, rightBank);
    QFETCH(QString, button);
    QFETCH(QStringList, announced);
    QFETCH(int, faderModeAfter);
    QFETCH(int, busAfter);
    QFETCH(QString, view);

    comCon::global().faderMode = faderMode;
    comCon::global().sendsBus = 3;
    comCon::global().rightBankMode = static_cast<unsigned char>(rightBank);
    select(kFx2, Sends);
    auto* views = part<QStackedWidget>(QStringLiteral("stackedWidget_SOURCE"));
    // The sub-page opens on the sources only for fader mode 1; every other mode opens the sends.
    QCOMPARE(views->currentWidget()->objectName(),
             QLatin1String(faderMode == 1 ? "page_Source" : "page_Send1"));
    // Tab 2 and stack page 1 are set away from the starts, so the checks below see the tap bring
    // them back.
    part<QTabWidget>(QStringLiteral("tabWidget_Send"))->setCurrentIndex(2);
    part<QStackedWidget>(QStringLiteral("stackedWidget_Main"))->setCurrentIndex(1);

    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    touch::tap(part<QToolButton>(button));
    QCOMPARE(describe(echo.sent), announced);
    QCOMPARE(comCon::global().faderMode, faderModeAfter);
    QCOMPARE(comCon::global().sendsBus, busAfter);
    QCOMPARE(views->currentWidget()->objectName(), view);
    // Each view opens at its start: the first send tab, local inputs 1-8.
    QCOMPARE(part<QTabWidget>(QStringLiteral("tabWidget_Send"))->currentIndex(), view == "page_Send1" ? 0 : 2);
    if (view == "page_Source")
        QCOMPARE(part<QStackedWidget>(QStringLiteral("stackedWidget_Main"))->currentIndex(), 0);
    // The echo must not move the view the tap chose.
    echo.deliver();
    QCOMPARE(views->currentWidget()->objectName(), view);
}

void FxPageTest::theExpansionTabsComeOnceWithTheirBanks()
{
    select(kFx1, Sends);
    // Called twice so the check below shows the tabs are added only once.
    page()->showExpand();
    page()->showExpand();
    auto* sources = part<QTabWidget>(QStringLiteral("tabWidget_Source"));
    QCOMPARE(tabCaptions(part<QTabWidget>(QStringLiteral("tabWidget_Send"))),
             (QStringList{"To Main 1", "To Main 2", "To Matrix", "To ExpandA", "To ExpandB"}));
    QCOMPARE(tabCaptions(sources), (QStringList{"From Main", "From ExpandA", "From ExpandB"}));

    // Tab 2 is expansion B: only its two section buttons show, and its first bank is marked.
    sources->setCurrentIndex(2);
    QCOMPARE(part<QStackedWidget>(QStringLiteral("stackedWidget_ExB"))->currentIndex(), 0);
    for (const char* name : {"toolButton_SEND1", "toolButton_SEND2", "toolButton_SEND5", "toolButton_SEND6"})
        QVERIFY2(part<QToolButton>(QLatin1String(name))->isHidden(), name);
    QVERIFY(!part<QToolButton>(QStringLiteral("toolButton_SEND7"))->isHidden());
    QVERIFY(!part<QToolButton>(QStringLiteral("toolButton_SEND8"))->isHidden());
    QCOMPARE(part<QToolButton>(QStringLiteral("toolButton_SEND7"))->styleSheet(),
             QLatin1String(PageStyle::SectionButtonShown));

    // In Chinese the tabs come back with their Chinese captions; in a
    // language without words they stay out.
    comCon::SysData.language = 1;
    // showExpand reads the language when it adds the tabs, hence the hideExpand between the
    // languages.
    page()->showExpand();
    QCOMPARE(tabCaptions(part<QTabWidget>(QStringLiteral("tabWidget_Send"))).mid(3),
             (QStringList{"到接口箱A", "到接口箱B"}));
    page()->hideExpand();
    comCon::SysData.language = 3;
    page()->showExpand();
    // Language 3 has no captions, so the expansion tabs are left out and only the main source tab
    // remains.
    QCOMPARE(sources->count(), 1);
    page()->hideExpand();
}

void FxPageTest::sendEchoesRedrawTheirColumn_data()
{
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<MessageCtl>("echo");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");

    const QList<unionCH> aux2and10{unionCH(CHANNEL_AUX, 1), unionCH(CHANNEL_AUX, 9)};
    // Each row sets the record bytes, hands an echo to FX1's sends sub-page and reads one level
    // label.
    QTest::newRow("an AUX send") << "19.52=be" << message(CTL_TO_AUX_VOL, kFx1, 0, unionCH(CHANNEL_AUX, 5))
                                 << "label_A6_V" << "0dB";
    // The faders' report carries a list of channels; the label checked is the last one's, AUX 10,
    // whose byte fa reads "+10.0dB".
    QTest::newRow("the faders' report of AUX 2 and 10")
        << "19.48=be 19.56=fa" << message(CTL_TO_AUX_VOL, kFx1, 0, unionCH(), aux2and10) << "label_A10_V"
        << "+10.0dB";
    QTest::newRow("input 5 into FX1") << "4.31=be" << message(CTL_SEND_TO_CH, unionCH(CHANNEL_INPUT, 4), 0, kFx1)
                                      << "label_CH5_V" << "0dB";
    QTest::newRow("the faders' report of input 16")
        << "15.31=be" << message(CTL_TO_FX_VOL, kFx1, 0, unionCH(), {unionCH(CHANNEL_INPUT, 15)}) << "label_CH16_V"
        << "0dB";
    QTest::newRow("the main send") << "19.71=be" << message(CTL_TO_MAIN, kFx1, 0) << "label_V_Main" << "0dB";
    QTest::newRow("matrix 8") << "19.80=be" << message(CTL_SEND_TO_CH, kFx1, 0, unionCH(CHANNEL_MATRIX, 7))
                              << "label_V_Matrix_8" << "0dB";
    // An echo for FX2 while FX1 is shown must leave FX1's column at its start value.
    QTest::newRow("input 5 into FX2 is not FX1's")
        << "4.32=be" << message(CTL_SEND_TO_CH, unionCH(CHANNEL_INPUT, 4), 0, kFx2) << "label_CH5_V" << "-120.0dB";
}

void FxPageTest::sendEchoesRedrawTheirColumn()
{
    QFETCH(QString, bytes);
    QFETCH(MessageCtl, echo);
    QFETCH(QString, label);
    QFETCH(QString, text);

    select(kFx1, Sends);
    ImageNotation::set(bytes);
    page()->onHandleUI(echo);
    QCOMPARE(part<QLabel>(label)->text(), text);
}

// --- the set-up sub-page ----------------------------------------------------------------

void FxPageTest::aColourIsAnnouncedOnlyWhenItChanges()
{
    select(kFx1, Setup);
    page::FakeEcho echo(page());
    // The helper taps colour 3 twice on FX1's record and expects the one announcement given.
    colourTappedTwice(echo, 3, kFx1Index, "1@4.0=-1");
}

void FxPageTest::theFootSwitchIsAnnouncedOnEveryPress()
{
    select(kFx2, Setup);
    // Mode 1 at start is the FX1-only button; the foot switch mode is one setting shared by both
    // returns.
    QVERIFY(part<QAbstractButton>(QStringLiteral("radioButton_Foot_Fx1"))->isChecked());   // mode 1 at start
    page::FakeEcho echo(page());
    auto* both = part<QAbstractButton>(QStringLiteral("radioButton_Foot_Fx1Fx2"));
    touch::tap(both);
    touch::tap(both);
    // The button already checked after the first tap still announces on the second.
    QCOMPARE(describe(echo.sent), (QStringList{"102@4.1=-1", "102@4.1=-1"}));
    // Both tapped gives mode 3.
    QCOMPARE(int(comCon::FootSW_Mode), 3);
    QVERIFY(both->isChecked());
    QCOMPARE(both->text(), QStringLiteral("Fx1+Fx2"));
}

void FxPageTest::theStripMuteAndPflToggleTheRecord()
{
    select(kFx1, Setup);
    page::FakeEcho echo(page());
    auto* mute = strip()->findChild<QToolButton*>(QStringLiteral("toolButton_MUTE"));
    auto* pfl = strip()->findChild<QToolButton*>(QStringLiteral("toolButton_PFL"));
    // Each tap flips its own byte: mute is byte 1 and PFL byte 2 of FX1's record, and the three
    // taps announce in order.
    touch::tap(mute);
    QCOMPARE(ImageNotation::mismatches("19.1=7f 19.2=00"), QString());
    touch::tap(pfl);
    touch::tap(mute);
    QCOMPARE(ImageNotation::mismatches("19.1=00 19.2=7f"), QString());
    QCOMPARE(describe(echo.sent), (QStringList{"54@4.0=-1", "55@4.0=-1", "54@4.0=-1"}));
}

void FxPageTest::aConfirmedResetShowsTheDefaults()
{
    // A name and colour set beforehand, so the reset has something to undo.
    comCon::setChannelName(kFx1Index, QStringLiteral("Plate"));
    comCon::setChannelColour(kFx1Index, 5);
    select(kFx1, Setup);
    auto* name = part<QToolButton>(QStringLiteral("toolButton_Key"));
    QCOMPARE(name->text(), QStringLiteral("Plate"));

    window::WriteRecorder written(m_session->get());
    QString asked;
    // Answers the confirmation with yes and records its question.
    auto yes = page::ModalAnswer::messageBox(true, &asked);
    touch::tap(part<QToolButton>(QStringLiteral("toolButton_CH_Clean")));
    QTRY_VERIFY_WITH_TIMEOUT(yes->answered(), 20000);
    QCOMPARE(asked, QStringLiteral("Are you sure reset FX1?"));
    // The colour is reset at once, but the name shown waits for the reset's echo.
    QCOMPARE(comCon::channelColour(kFx1Index), 0);
    QCOMPARE(name->text(), QStringLiteral("Plate"));   // until the echo

    page()->onHandleUI(message(CTL_CLEAR_CH, kFx1, -1));
    QCOMPARE(name->text(), QStringLiteral("FX1"));
    QVERIFY(part<QAbstractButton>(QStringLiteral("radioButton_color0"))->isChecked());
    // The set-up sub-page stays in front through the reset.
    QCOMPARE(shown(), QStringLiteral("page_CH"));
}


// --- the effect blocks -----------------------------------------------------------------------

void FxPageTest::blockEditsWriteTheirByteAndAnnounce_data()
{
    // Each row edits one control of an effect block and checks the one byte written and the
    // announcement.
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("block");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("position");   // a slider's; -1: a tap
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("announced");

    // Parameter announcements carry 100 × (block + 1) plus the parameter's place: reverb Feedback,
    // eleventh in the order listed in aModePickGoesThroughTheWindowAndItsEchoEnables, gives 411,
    // and modulation TremShape, eighth, 508.
    QTest::newRow("FX1 band-pass box") << kFx1 << "" << 0 << "checkBox_WAH_BPF" << -1 << "19.373=01" << "105@4.0=104";
    // Clicking a box already checked keeps its byte and still announces.
    QTest::newRow("the box already checked again")
        << kFx1 << "19.373=01" << 0 << "checkBox_WAH_BPF" << -1 << "19.373=01" << "105@4.0=104";
    QTest::newRow("FX1 Tube3") << kFx1 << "" << 1 << "checkBox_DIS_Tube3" << -1 << "19.380=04" << "105@4.0=206";
    // A block switch announces its block number with 106: 4 for modulation, 3 for reverb.
    QTest::newRow("FX1 modulation off")
        << kFx1 << "19.401=7f" << 4 << "widget_SW_Fx_MOD" << -1 << "19.401=00" << "106@4.0=4";
    QTest::newRow("FX2 reverb on") << kFx2 << "" << 3 << "widget_SW_Fx_REV" << -1 << "20.389=7f" << "106@4.1=3";
    QTest::newRow("FX2 pitch tone") << kFx2 << "" << 2 << "horizontalSlider_PIT_Tone" << 70 << "20.384=46"
                                    << "105@4.1=301";
    QTest::newRow("FX1 distortion post gain")
        << kFx1 << "" << 1 << "horizontalSlider_DIS_PostGain" << 99 << "19.379=63" << "105@4.0=205";
    // mode.3 is FX1's reverb mode: the mode bytes run five per return, FX1 at 0 to 4 and FX2 at 5
    // to 9, by block.
    QTest::newRow("FX1 feedback, the last delay parameter")
        << kFx1 << "mode.3=08" << 3 << "horizontalSlider_REV_Feedback" << 127 << "19.400=7f" << "105@4.0=411";
    QTest::newRow("FX2 tremolo shape") << kFx2 << "" << 4 << "horizontalSlider_MOD_TremShape" << 5 << "20.409=05"
                                       << "105@4.1=508";
}

void FxPageTest::blockEditsWriteTheirByteAndAnnounce()
{
    QFETCH(unionCH, channel);
    QFETCH(QString, before);
    QFETCH(int, block);
    QFETCH(QString, control);
    QFETCH(int, position);
    QFETCH(QString, after);
    QFETCH(QString, announced);

    ImageNotation::set(before);
    showBlock(channel, block);
    // The effect area of the return's record, read through a reference, so area() sees the bytes
    // as the edit leaves them.
    const StrEFF& eff = comCon::record(comCon::checkedChannelIndex(channel)).eff;
    const auto area = [&eff] { return QByteArray(reinterpret_cast<const char*>(&eff), sizeof eff); };
    const QByteArray was = area();
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    // Boxes are clicked, not tapped: a tap at the centre of a wide box may miss its mark and
    // caption.
    if (position < 0 && control.startsWith(QLatin1String("checkBox"))) {
        // A box takes a tap on its mark or caption only.
        part<QAbstractButton>(control)->click();
    } else if (position < 0) {
        touch::tap(part<QWidget>(control));
    } else {
        auto* slider = part<CS_Slider>(control);
        // 70, 99, 127 and 5 are written as 46, 63, 7f and 05, the same numbers in hex.
        slider->setValue(position);
        emit slider->sliderMoved(position);
    }
    QCOMPARE(ImageNotation::mismatches(after), QString());
    QCOMPARE(describe(echo.sent), QStringList{announced});
    // No other byte of the effect area moved.
    const QByteArray now = area();
    int changed = 0;
    // Counts bytes that differ; one edit may change at most one, and zero when the byte already
    // held the value.
    for (int i = 0; i < now.size(); ++i)
        changed += now.at(i) != was.at(i);
    QVERIFY(changed <= 1);
}

void FxPageTest::aParameterShowsItsValueOnlyOnTheEcho()
{
    showBlock(kFx1, 0);
    auto* label = part<QLabel>(QStringLiteral("label_Fx_WAH_V_Auto"));
    // Before any edit, byte 19.371 is 0 and reads "0.00 %".
    QCOMPARE(label->text(), QStringLiteral("0.00 %"));
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    auto* slider = part<CS_Slider>(QStringLiteral("horizontalSlider_WAH_Auto"));
    slider->setValue(64);
    emit slider->sliderMoved(64);
    // The move announces but leaves the label, which is redrawn only from the echo.
    QCOMPARE(describe(echo.sent), QStringList{"105@4.0=102"});
    QCOMPARE(label->text(), QStringLiteral("0.00 %"));
    // A second move while the first is pending is stored, not announced.
    slider->setValue(127);
    emit slider->sliderMoved(127);
    QCOMPARE(echo.sent.size(), 1);
    // The pending value is in the record already, so the delivered echo draws 127 as "100.00 %".
    QCOMPARE(ImageNotation::mismatches("19.371=7f"), QString());
    echo.deliver();
    QCOMPARE(label->text(), QStringLiteral("100.00 %"));
}

void FxPageTest::aSliderPressTakesTheEncoderUntilTheBlockChanges()
{
    select(kFx1, Effects);
    // The sub-page opens on the reverb block.
    QCOMPARE(part<QStackedWidget>(QStringLiteral("stackedWidget_Fx"))->currentWidget()->objectName(),
             QStringLiteral("page_REV"));
    QCOMPARE(part<QToolButton>(QStringLiteral("toolButton_REV"))->styleSheet(), QLatin1String(comCon::StyleOn));
    auto* preHp = part<CS_Slider>(QStringLiteral("horizontalSlider_REV_PreHP"));
    emit preHp->sliderPressed();
    // 402 is reverb's PreHP, second in parameter order; the encoder type follows the block, 13
    // here and 14 for modulation, and the control the slider's place.
    QCOMPARE(page()->selectedParam(), 402);
    QCOMPARE(comCon::clickTarget().ClickType, 13);
    QCOMPARE(comCon::clickTarget().ClickControl, 2);
    QCOMPARE(preHp->styleSheet(), QLatin1String(FxWindows::ParamSliderFocus));

    // A redraw of the block keeps it.
    page()->onHandleUI(message(CTL_FX_PARAM, kFx1, 402));
    QCOMPARE(page()->selectedParam(), 402);

    // Changing block drops the focus, the encoder target and the focus style, and moves the lit
    // block button.
    touch::tap(part<QToolButton>(QStringLiteral("toolButton_MOD")));
    QCOMPARE(page()->selectedParam(), -1);
    QCOMPARE(comCon::clickTarget().ClickType, -1);
    QCOMPARE(preHp->styleSheet(), QLatin1String(FxWindows::ParamSliderPlain));
    QCOMPARE(part<QToolButton>(QStringLiteral("toolButton_REV"))->styleSheet(), QLatin1String(comCon::StyleOff));
    QCOMPARE(part<QStackedWidget>(QStringLiteral("stackedWidget_Fx"))->currentWidget()->objectName(),
             QStringLiteral("page_MOD"));

    emit part<CS_Slider>(QStringLiteral("horizontalSlider_MOD_Level"))->sliderPressed();
    QCOMPARE(page()->selectedParam(), 501);
    QCOMPARE(comCon::clickTarget().ClickType, 14);
    QCOMPARE(comCon::clickTarget().ClickControl, 1);
    // Opening the sub-page again clears it.
    select(kFx1, Effects);
    QCOMPARE(page()->selectedParam(), -1);
}

void FxPageTest::aModePickGoesThroughTheWindowAndItsEchoEnables_data()
{
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("row");
    // The mode byte set before the block is shown, empty for none, and the mode byte the pick must
    // write.
    QTest::addColumn<QString>("modeBefore");
    QTest::addColumn<QString>("modeByte");
    QTest::addColumn<QString>("set");   // the first bytes of the mode's built-in set
    QTest::addColumn<QList<int>>("enabled");

    // The reverb list is longer than the screen: it opens on the mode
    // chosen before, with the one picked in sight.
    QTest::newRow("FX2 Ping-Pong Delay") << kFx2 << 3 << 6 << "mode.8=07" << "mode.8=06" << "20.390=3d 20.398=58 20.399=1e"
                                         << QList<int>{8, 9, 10, 11};
    QTest::newRow("FX1 Phaser") << kFx1 << 4 << 3 << "" << "mode.4=03" << "19.402=7f 19.407=6f" << QList<int>{3, 6, 7};
    QTest::newRow("FX2 Vibrato") << kFx2 << 4 << 7 << "" << "mode.9=07" << "20.402=47 20.408=27" << QList<int>{6, 7};
}

void FxPageTest::aModePickGoesThroughTheWindowAndItsEchoEnables()
{
    QFETCH(unionCH, channel);
    QFETCH(int, block);
    QFETCH(int, row);
    QFETCH(QString, modeBefore);
    QFETCH(QString, modeByte);
    QFETCH(QString, set);
    QFETCH(QList<int>, enabled);

    ImageNotation::set(modeBefore);
    showBlock(channel, block);
    page::FakeEcho pageEcho(page(), page::FakeEcho::Delivery::Held);
    WindowEcho windowEcho(m_session->get());
    QSignalSpy picks(page(), &FxWindows::sigLoadFxMode);
    const QString list = block == 3 ? QStringLiteral("toolButton_Fx_Rev_Mode") : QStringLiteral("toolButton_Fx_Mod_Mode");
    // The pick reaches the page's sigLoadFxMode with the channel as argument 1 and the block as
    // argument 2.
    QVERIFY(pickMode(list, row));
    QCOMPARE(picks.at(0).at(1).value<TypeNumCH>(), channel);
    QCOMPARE(picks.at(0).at(2).toInt(), block);
    // The pick writes the mode byte and the mode's built-in set together.
    QCOMPARE(ImageNotation::mismatches(modeByte + QLatin1Char(' ') + set), QString());
    // The page announces nothing itself; the window announces the mode.
    QVERIFY(pageEcho.sent.isEmpty());
    // The window's announcement reads "104@" and the channel and block, built here as describe
    // writes them.
    QCOMPARE(describe(windowEcho.sent), QStringList{QStringLiteral("104@%1=%2").arg(describe(channel)).arg(block)});

    const QString prefix = block == 3 ? QStringLiteral("horizontalSlider_REV_") : QStringLiteral("horizontalSlider_MOD_");
    // The block's sliders in parameter order.
    const QStringList ordered = block == 3 ? QStringList{"LevelRev", "PreHP", "PreDelay", "TimeRev", "HDamp", "Tone",
                                                         "ToneFreq", "LevelDel", "PreLP", "TimeDel", "Feedback"}
                                           : QStringList{"Level", "DelTime", "Feedback", "PreHP", "HDamp", "Rate",
                                                         "Depth", "TremShape"};
    // enabled holds 1-based places in the order above: for the Phaser, 3, 6 and 7 are Feedback,
    // Rate and Depth.
    for (int n = 1; n <= ordered.size(); ++n)
        QVERIFY2(part<CS_Slider>(prefix + ordered.at(n - 1))->isEnabled() == enabled.contains(n), qPrintable(ordered.at(n - 1)));
}

void FxPageTest::smallHallShowsItsBuiltInSet()
{
    // FX1 in Spring 65 with its reverb on and a modulation parameter moved.
    ImageNotation::set("mode.3=05 19.389=7f 19.402=11");
    showBlock(kFx1, 3);
    WindowEcho windowEcho(m_session->get());
    // Row 0 of the reverb list, Small Hall.
    QVERIFY(pickMode(QStringLiteral("toolButton_Fx_Rev_Mode"), 0));
    // The built-in set rewrites bytes 390 to 400 but leaves the switch at 389 and the modulation
    // byte at 402.
    QCOMPARE(ImageNotation::mismatches("19.389=7f 19.390=40 19.391=00 19.392=3c 19.393=41 19.394=40 19.395=64 "
                                       "19.396=40 19.397=40 19.398=00 19.399=40 19.400=00 19.402=11"),
             QString());
    const QList<QPair<const char*, const char*>> shownTexts{
        {"label_Fx_REV_V_LevelRev", "50.00 %"}, {"label_Fx_REV_V_PreHP", "0.00 Hz"}, {"label_Fx_REV_V_PreDelay", "60 ms"},
        {"label_Fx_REV_V_TimeRev", "102 %"},    {"label_Fx_REV_V_HDamp", "50.00 %"}, {"label_Fx_REV_V_Tone", "3.40 dB"},
        {"label_Fx_REV_V_ToneFreq", "64"}};
    for (const auto& shownText : shownTexts)
        QCOMPARE(part<QLabel>(QLatin1String(shownText.first))->text(), QString::fromUtf8(shownText.second));
    // Small Hall keeps ToneFreq but not the delay's LevelDel.
    QVERIFY(part<CS_Slider>(QStringLiteral("horizontalSlider_REV_ToneFreq"))->isEnabled());
    QVERIFY(!part<CS_Slider>(QStringLiteral("horizontalSlider_REV_LevelDel"))->isEnabled());
    QCOMPARE(part<ZMComboBox>(QStringLiteral("toolButton_Fx_Rev_Mode"))->text(), QStringLiteral("Small Hall"));
}

void FxPageTest::wholeEngineEchoesRedrawEveryBlock_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<MessageCtl>("echo");
    QTest::addColumn<QString>("libraryText");

    // A user-mode echo names its entry from the message, 23 as "User-3", although the record byte
    // holds 19 hex, 25; the effect data echo reads that byte and names "User-5".
    QTest::newRow("library entry 23") << 0 << message(CTL_FX_USER_MODE, kFx2, 23) << "User-3";
    QTest::newRow("library entry 23 in traditional Chinese") << 2 << message(CTL_FX_USER_MODE, kFx2, 23) << "用戶-3";
    QTest::newRow("the whole effect data") << 0 << message(CTL_FX_DATA, kFx2, 0) << "User-5";
}

void FxPageTest::wholeEngineEchoesRedrawEveryBlock()
{
    QFETCH(int, language);
    QFETCH(MessageCtl, echo);
    QFETCH(QString, libraryText);

    comCon::SysData.language = language;
    showBlock(kFx2, 0);
    // What a load wrote: every block on, a parameter of each, the modes.
    ImageNotation::set("20.368=19 20.369=7f 20.370=21 20.373=01 20.374=7f 20.380=06 20.383=7f 20.388=22 "
                       "20.389=7f 20.397=23 20.401=7f 20.409=24 mode.8=0b mode.9=05");
    page()->onHandleUI(echo);
    QCOMPARE(part<QToolButton>(QStringLiteral("toolButton_Fx_User"))->text(), libraryText);
    // The strip's mode label follows the library button.
    QCOMPARE(strip()->findChild<QLabel*>(QStringLiteral("label_FXMode"))->text(), libraryText);
    for (const char* name : {"widget_SW_Fx_WAH", "widget_SW_Fx_DIS", "widget_SW_Fx_PIT", "widget_SW_Fx_REV",
                             "widget_SW_Fx_MOD"})
        QVERIFY2(part<SwitchButton>(QLatin1String(name))->isChecked(), name);
    // The values are the set bytes at 370, 388, 397 and 409.
    const QList<QPair<const char*, int>> sliders{{"horizontalSlider_WAH_Filter", 0x21}, {"horizontalSlider_PIT_Dry", 0x22},
                                                 {"horizontalSlider_REV_LevelDel", 0x23},
                                                 {"horizontalSlider_MOD_TremShape", 0x24}};
    for (const auto& slider : sliders)
        QCOMPARE(part<CS_Slider>(QLatin1String(slider.first))->value(), slider.second);
    QVERIFY(part<QAbstractButton>(QStringLiteral("checkBox_WAH_BPF"))->isChecked());
    QVERIFY(part<QAbstractButton>(QStringLiteral("checkBox_DIS_Parabolic2"))->isChecked());
    // Short Delay uses the delay parameters only, Tremolo its last three.
    QVERIFY(!part<CS_Slider>(QStringLiteral("horizontalSlider_REV_LevelRev"))->isEnabled());
    QVERIFY(part<CS_Slider>(QStringLiteral("horizontalSlider_MOD_TremShape"))->isEnabled());
    QVERIFY(!part<CS_Slider>(QStringLiteral("horizontalSlider_MOD_Level"))->isEnabled());
}


// --- the library -------------------------------------------------------------------------------

void FxPageTest::theLibraryLoadsAnEntryOfTheReturnShown_data()
{
    // Each row writes a library file, loads one entry of the return shown and checks the notice,
    // the bytes written and the library button.
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("libraryText");

    // From the preset's five modes 00 00 00 03 00, the fourth is the reverb's, so FX2 gets
    // mode.8=03; 7f after them turns the wah on, and byte 368 takes 17 hex, entry 23.
    QTest::newRow("entry 23 of FX2") << kFx2 << "toolButton_User3" << "/Data/Fx/Fx2-User-3.txt" << kPreset << "Done!"
                                     << "20.368=17 20.369=7f mode.8=03" << "User-3";
    // Factory entries are read from the FX1 file for either return, while user entries have a file
    // per return.
    QTest::newRow("entry 3 of FX2, the presets both share")
        << kFx2 << "toolButton_Pre3" << "/Data/Fx/Fx1-Preset-3.txt" << kPreset << "Done!"
        << "20.368=03 20.369=7f mode.8=03" << comCon::FxUserModeName(3);
    // kPreset is 150 characters: 10 of modes, 2 for the wah byte and 69 pairs of zeros; one fewer
    // is refused and no byte changes.
    QTest::newRow("a file one digit short") << kFx1 << "toolButton_User2" << "/Data/Fx/Fx1-User-2.txt"
                                            << kPreset.left(149) << "Load error!" << "19.368=00 19.369=00 mode.3=00"
                                            << "";
}

void FxPageTest::theLibraryLoadsAnEntryOfTheReturnShown()
{
    QFETCH(unionCH, channel);
    QFETCH(QString, entry);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, notice);
    QFETCH(QString, after);
    QFETCH(QString, libraryText);

    QVERIFY(m_env.writeFile(file, content));
    select(channel, Effects);
    WindowEcho windowEcho(m_session->get());
    FxUserModeDialog* dialog = openLibrary();
    QVERIFY(dialog);
    // comCon::INITEND is false while the dialog is open and true once it closes, checked below
    // after every closing.
    QVERIFY(!comCon::INITEND);
    // Byte 368 is 0 at start, so no entry is highlighted.
    QCOMPARE(dialog->highlighted(), 0);
    touch::tap(dialog->findChild<QToolButton*>(entry));
    touch::tap(dialog->findChild<QToolButton*>(QStringLiteral("toolButton_LOAD")));
    QVERIFY(!dialog->isVisible());
    QVERIFY(comCon::INITEND);
    QCOMPARE(window::shownNotice().text, notice);
    QCOMPARE(ImageNotation::mismatches(after), QString());
    QCOMPARE(part<QToolButton>(QStringLiteral("toolButton_Fx_User"))->text(), libraryText);
    // Removed so later cases start without the file.
    QVERIFY(QFile::remove(m_env.path(file)));
}

void FxPageTest::theLibrarySavesOnlyIntoUserEntries()
{
    // Factory entry 7 loaded and the wah on.
    ImageNotation::set("20.368=07 20.369=7f");
    select(kFx2, Effects);
    QSignalSpy saves(page(), &FxWindows::sigSaveFxUserMode);
    FxUserModeDialog* dialog = openLibrary();
    QVERIFY(dialog);
    // The entry last loaded is highlighted as the dialog opens.
    QCOMPARE(dialog->highlighted(), 7);
    auto* save = dialog->findChild<QToolButton*>(QStringLiteral("toolButton_SAVE"));
    // A factory entry refuses the save: a prompt, the dialog open and no signal.
    touch::tap(save);
    QCOMPARE(page::takePrompt(), QStringLiteral("The preset mode prohibits saving !"));
    QVERIFY(dialog->isVisible());
    QVERIFY(!comCon::INITEND);
    QCOMPARE(saves.count(), 0);

    auto* user5 = dialog->findChild<QToolButton*>(QStringLiteral("toolButton_User5"));
    auto* pre7 = dialog->findChild<QToolButton*>(QStringLiteral("toolButton_Pre7"));
    QCOMPARE(pre7->styleSheet(), QLatin1String(comCon::StyleOn));
    // Tapping a user entry moves the highlight off the factory one.
    touch::tap(user5);
    QCOMPARE(pre7->styleSheet(), QLatin1String(comCon::StyleOff));
    touch::tap(save);
    QVERIFY(!dialog->isVisible());
    QVERIFY(comCon::INITEND);
    QCOMPARE(saves.count(), 1);
    QCOMPARE(saves.at(0).at(1).value<TypeNumCH>(), kFx2);
    // User entry 5 goes out as 25, the 20 + 5 of the user numbering, alongside FX2.
    QCOMPARE(saves.at(0).at(2).toInt(), 25);
    QCOMPARE(window::shownNotice().text, QStringLiteral("Done!"));
    // The saved file has the 150 characters a load accepts.
    QCOMPARE(m_env.readFile("/Data/Fx/Fx2-User-5.txt").size(), 150);
    // Saving leaves the loaded entry byte at 07.
    QCOMPARE(ImageNotation::mismatches("20.368=07"), QString());
    page::takePrompt();

    // The next opening highlights the entry last loaded again.
    dialog = openLibrary();
    QVERIFY(dialog);
    QCOMPARE(dialog->highlighted(), 7);
    QCOMPARE(user5->styleSheet(), QLatin1String(comCon::StyleOff));
    // A tap on the margin closes the dialog.
    touch::tap(dialog, QPoint(20, 20));
    QVERIFY(QFile::remove(m_env.path("/Data/Fx/Fx2-User-5.txt")));
}

void FxPageTest::loadWithNothingHighlightedSaysLoadError_data()
{
    QTest::addColumn<QString>("lastLoaded");   // record byte +368 of FX1 as the dialog opens

    QTest::newRow("nothing loaded yet") << "19.368=00";
    // 29 hex is 41; like 0, it highlights nothing.
    QTest::newRow("a byte beyond the library") << "19.368=29";
}

void FxPageTest::loadWithNothingHighlightedSaysLoadError()
{
    QFETCH(QString, lastLoaded);

    ImageNotation::set(lastLoaded + QStringLiteral(" 19.369=7f"));
    select(kFx1, Effects);
    WindowEcho windowEcho(m_session->get());
    FxUserModeDialog* dialog = openLibrary();
    QVERIFY(dialog);
    QCOMPARE(dialog->highlighted(), 0);
    touch::tap(dialog->findChild<QToolButton*>(QStringLiteral("toolButton_LOAD")));
    QVERIFY(!dialog->isVisible());
    QVERIFY(comCon::INITEND);
    const window::Notice notice = window::shownNotice();
    QCOMPARE(notice.text, QStringLiteral("Load error!"));
    // The error notice stays 2000 ms.
    QCOMPARE(notice.ms, 2000);
    // Nothing loaded, nothing announced.
    QVERIFY(windowEcho.sent.isEmpty());
    QCOMPARE(ImageNotation::mismatches(lastLoaded + QStringLiteral(" 19.369=7f")), QString());
    page::takePrompt();
}

void FxPageTest::aTapOnTheVeilClosesTheLibraryAndADragDoesNot()
{
    select(kFx1, Effects);
    QSignalSpy loads(page(), &FxWindows::sigLoadFxUserMode);
    FxUserModeDialog* dialog = openLibrary();
    QVERIFY(dialog);
    // The frame is centred; its margin is the veil.
    const QPoint margin(40, 40);
    // A drag starting on the margin leaves the dialog open; only a tap there closes it.
    touch::drag(dialog, margin, margin + QPoint(60, 0));
    QVERIFY(dialog->isVisible());
    // A tap inside the frame does not close.
    touch::tap(dialog->findChild<QLabel*>(QStringLiteral("label_title")));
    QVERIFY(dialog->isVisible());
    QVERIFY(!comCon::INITEND);
    touch::tap(dialog, margin);
    QVERIFY(!dialog->isVisible());
    QVERIFY(comCon::INITEND);
    // Closing by the margin loads nothing.
    QCOMPARE(loads.count(), 0);
}

// --- echoes ------------------------------------------------------------------------------------

void FxPageTest::echoesRedrawTheReturnShown_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("before");   // the record when the sub-page is filled
    QTest::addColumn<MessageCtl>("echo");
    QTest::addColumn<QString>("shownPage");
    QTest::addColumn<unionCH>("channelAfter");

    const unionCH input1(CHANNEL_INPUT, 0);
    // A selection of FX2 while FX1 shows its EQ keeps the EQ sub-page for FX2.
    QTest::newRow("FX2 selected while FX1 shows its EQ")
        << int(Eq) << "" << message(CTL_SELECT_CH, kFx2, -1) << "page_PEQ" << kFx2;
    QTest::newRow("sub-page 3 asked") << int(Setup) << "" << message(CTL_SUB_PAGE, kFx1, 3) << "page_COMP" << kFx1;
    // A page change carried with the return as the second channel still reaches the page.
    QTest::newRow("the sources through the second channel")
        << int(Eq) << "" << message(CTL_PAGE, input1, 4, kFx1) << "page_SOURCE" << kFx1;
    QTest::newRow("a page change of FX1") << int(Setup) << "" << message(CTL_PAGE, kFx1, 6) << "page_FX" << kFx1;
    // A selection naming input 1 with FX1 second leaves the page on FX1 and its EQ.
    QTest::newRow("a selection of input 1 is not the page's")
        << int(Eq) << "" << message(CTL_SELECT_CH, input1, 0, kFx1) << "page_PEQ" << kFx1;
}

void FxPageTest::echoesRedrawTheReturnShown()
{
    QFETCH(int, code);
    QFETCH(QString, before);
    QFETCH(MessageCtl, echo);
    QFETCH(QString, shownPage);
    QFETCH(unionCH, channelAfter);

    ImageNotation::set(before);
    select(kFx1, code);
    page()->onHandleUI(echo);
    QCOMPARE(shown(), shownPage);
    QCOMPARE(page()->currentChannel(), channelAfter);
}

void FxPageTest::echoesNamingNothingShownChangeNothing_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<MessageCtl>("echo");

    QTest::newRow("a reset of FX2") << int(Setup) << "20.1=7f" << message(CTL_CLEAR_CH, kFx2, -1);
    QTest::newRow("a reload of FX2") << int(Eq) << "20.145=7f" << message(CTL_ALL_UPDATE, kFx2, -1);
    QTest::newRow("the sub-page shown") << int(Setup) << "" << message(CTL_SUB_PAGE, kFx1, Setup);
    QTest::newRow("mute of FX2") << int(Setup) << "20.1=7f" << message(CTL_MUTE, kFx2, -1);
    QTest::newRow("foot switch mode 0") << int(Setup) << "" << message(CTL_FOOT_SW, kFx1, -1);
    // Each row sets bytes that, were the echo taken, would change what is shown; the helper checks
    // that nothing shown changes.
    QTest::newRow("EQ band 5") << int(Eq) << "19.151=00 19.182=03" << message(CTL_EQ, kFx1, 5);
    QTest::newRow("shelf of band 2") << int(Eq) << "19.334=01" << message(CTL_EQ_SHELF, kFx1, 2);
    QTest::newRow("an effect send list with a stray input")
        << int(Sends) << "4.31=be" << message(CTL_TO_FX_VOL, kFx1, 0, unionCH(), {unionCH(CHANNEL_INPUT, 255)});
    QTest::newRow("effect data 99") << int(Effects) << "19.390=7f 19.389=7f" << message(CTL_FX_DATA, kFx1, 99);
    QTest::newRow("an effect mode through the second channel")
        << int(Effects) << "19.390=7f mode.3=06" << message(CTL_FX_MODE, unionCH(CHANNEL_INPUT, 0), 3, kFx1);
    QTest::newRow("an effect parameter of FX2") << int(Effects) << "20.390=7f" << message(CTL_FX_PARAM, kFx2, 401);
    QTest::newRow("a second channel beyond its type")
        << int(Setup) << "19.1=7f" << message(CTL_MUTE, kFx1, -1, unionCH(CHANNEL_AUX, 40));
}

void FxPageTest::echoesNamingNothingShownChangeNothing()
{
    QFETCH(int, code);
    QFETCH(QString, bytes);
    QFETCH(MessageCtl, echo);

    select(kFx1, code);
    // Set after the selection so the foot switch row compares against mode 0.
    comCon::FootSW_Mode = 0;
    echoChangesNothingShown(kFx1, code, bytes, echo);
}

void FxPageTest::aCompressorEchoOfAllParametersReloadsEditorAndStrip()
{
    select(kFx1, Comp);
    QWidget* curve = strip()->findChild<QWidget*>(QStringLiteral("widget_COMP"));
    QVERIFY(curve);
    // The strip's curve is grabbed before the echo so any redraw shows as a changed image.
    const QImage curveBefore = curve->grab().toImage();
    ImageNotation::set("19.19=0a 19.20=14 19.21=1e 19.22=28 19.23=7f 19.24=c8");
    page()->onHandleUI(message(CTL_COMP, kFx1, -1));
    // Byte 19.23 has no slider here; Gain reads c8 from 19.24.
    const QList<QPair<QString, int>> sliders{{"verticalSlider_COMP_TH", 0x0a},     {"verticalSlider_COMP_Ratio", 0x14},
                                             {"verticalSlider_COMP_Attack", 0x1e}, {"verticalSlider_COMP_Release", 0x28},
                                             {"verticalSlider_COMP_Gain", 0xc8}};
    for (const auto& slider : sliders)
        QCOMPARE(part<QSlider>(slider.first)->value(), slider.second);
    QVERIFY(curve->grab().toImage() != curveBefore);
}

void FxPageTest::aSpectrumReachesTheEqOnly()
{
    comCon::isSpectrumSw = true;
    // 400 points from 20 Hz in 50 Hz steps, the last at 20 + 50 × 399 = 19970 Hz, all at amplitude
    // 0.9.
    FrequencySpectrum loud(400);
    for (int i = 0; i < 400; ++i) {
        loud[i].frequency = 20 + 50 * i;
        loud[i].amplitude = 0.9;
    }
    const auto curveAfterFrames = [this, &loud] {
        for (int frame = 0; frame < 5; ++frame)
            page()->spectrumChanged(loud);
        return part<QWidget>(QStringLiteral("page_PEQ"))->grab().toImage();
    };
    select(kFx1, Setup);
    const QImage quiet = part<QWidget>(QStringLiteral("page_PEQ"))->grab().toImage();
    // On the set-up the spectrum leaves the EQ image as it was.
    QVERIFY(curveAfterFrames() == quiet);
    select(kFx1, Eq);
    const QImage eqQuiet = part<QWidget>(QStringLiteral("page_PEQ"))->grab().toImage();
    // Only with the EQ in front do the frames change its image.
    QVERIFY(curveAfterFrames() != eqQuiet);
}

// --- texts ----------------------------------------------------------------------------------------

void FxPageTest::theLibraryButtonNamesTheEntryLoaded_data()
{
    // Each row sets FX2's byte 368 to an entry and reads the library button in a language.
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");

    // Entry 0 gives an empty caption; entries from 21 are user entries numbered from 1, so 21
    // gives "User-1" and 255 "User-235".
    QTest::newRow("nothing loaded") << 0 << 0 << "";
    QTest::newRow("factory entry 7") << 7 << 0 << "Hall 2";
    QTest::newRow("factory entry 7 in traditional Chinese") << 7 << 2 << "廳堂2";
    QTest::newRow("user entry 21") << 21 << 0 << "User-1";
    QTest::newRow("user entry 23 in simplified Chinese") << 23 << 1 << "用户-3";
    QTest::newRow("entry 255") << 255 << 0 << "User-235";
}

void FxPageTest::theLibraryButtonNamesTheEntryLoaded()
{
    QFETCH(int, entry);
    QFETCH(int, language);
    QFETCH(QString, text);

    // Written as two hex digits: 7 as "07", 23 as "17", 255 as "ff".
    ImageNotation::set(QStringLiteral("20.368=%1").arg(entry, 2, 16, QLatin1Char('0')));
    comCon::SysData.language = language;
    select(kFx2, Effects);
    QCOMPARE(part<QToolButton>(QStringLiteral("toolButton_Fx_User"))->text(), text);
}

void FxPageTest::captionsReadAsMeant_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("modes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    QTest::newRow("the modulation parameters' heading") << 0 << "" << "label_Fx_Title_14" << "PARAMETERS";
    QTest::newRow("the hyperbolic distortion") << 0 << "" << "checkBox_DIS_Hyperbolic" << "Hyperbolic";
    QTest::newRow("short delay in simplified Chinese") << 1 << "mode.3=0b" << "toolButton_Fx_Rev_Mode" << "短延时";
    QTest::newRow("short delay in traditional Chinese") << 2 << "mode.3=0b" << "toolButton_Fx_Rev_Mode" << "短延時";
    QTest::newRow("the delay time in traditional Chinese") << 2 << "" << "label_GATE_TH_36" << "延時時間";
}

void FxPageTest::captionsReadAsMeant()
{
    QFETCH(int, language);
    QFETCH(QString, modes);
    QFETCH(QString, name);
    QFETCH(QString, text);

    if (!modes.isEmpty())
        ImageNotation::set(modes);
    comCon::SysData.language = language;
    showBlock(kFx1, 3);
    // Read through the text property, so labels, buttons and boxes are checked alike.
    QCOMPARE(part<QWidget>(name)->property("text").toString(), text);
}

void FxPageTest::anUnknownLanguageKeepsTheCaptions()
{
    // 15 hex is 21, the first user entry.
    ImageNotation::set("19.368=15");
    select(kFx1, Setup);
    comCon::SysData.language = 3;
    // The language echo redraws with language 3, which has no captions, so the English ones
    // remain.
    page()->onHandleUI(message(CTL_LANGUAGE, kFx1, -1));
    QCOMPARE(part<QLabel>(QStringLiteral("label_CHSet"))->text(), QStringLiteral("SETUP"));
    QCOMPARE(part<QToolButton>(QStringLiteral("toolButton_Fx_User"))->text(), QStringLiteral("User-1"));
    QCOMPARE(tabCaptions(part<QTabWidget>(QStringLiteral("tabWidget_Send"))),
             (QStringList{"To Main 1", "To Main 2", "To Matrix"}));
    // The shared text table has no words either: the numbered names keep
    // only their numbers.
    QCOMPARE(part<QLabel>(QStringLiteral("label_A12"))->text(), QStringLiteral("12"));
}

// --- bad input and looks ------------------------------------------------------------------

void FxPageTest::hostileEchoesLeaveTheImageAlone_data()
{
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<int>("code");

    QTest::newRow("FX1 on the set-up") << kFx1 << int(Setup);
    QTest::newRow("FX2 on the EQ") << kFx2 << int(Eq);
}

void FxPageTest::hostileEchoesLeaveTheImageAlone()
{
    QFETCH(unionCH, channel);
    QFETCH(int, code);

    // FX1's entry byte at ff and a byte of FX2's set beforehand, which the hostile echoes must
    // leave unchanged.
    ImageNotation::set("19.368=ff 20.145=7f");
    select(channel, code);
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    // The helper sends its hostile echoes through onHandleUI and checks the image after each.
    QVERIFY(page::hostileEchoesChangeNothing(channel, [this](const MessageCtl& msg) { page()->onHandleUI(msg); }));
    // The page announces nothing in reply to them.
    QVERIFY(echo.sent.isEmpty());
}

void FxPageTest::everySubPageInTheThreeLanguages_data()
{
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("block");   // the effect block shown, -1 for another sub-page
    QTest::addColumn<int>("faderMode");   // 1 opens the sources/sends sub-page on the sources
    QTest::addColumn<bool>("expanded");   // with the expansion units' tabs

    const QList<QPair<const char*, unionCH>> channels{{"FX1", kFx1}, {"FX2", kFx2}};
    const QList<QPair<const char*, int>> codes{{"setup", Setup}, {"eq", Eq}, {"comp", Comp}, {"sends", Sends}};
    // Two returns by four sub-pages give eight rows; five blocks and two expanded rows bring the
    // total to fifteen.
    for (const auto& channel : channels) {
        for (const auto& code : codes)
            QTest::addRow("%s_%s", channel.first, code.first) << channel.second << code.second << -1 << 0 << false;
    }
    // Every block once, on FX2: a delay mode, a modulation mode with few
    // parameters and every block on.
    const char* const blocks[] = {"wah", "distortion", "pitch", "reverb", "modulation"};
    for (int block = 0; block < 5; ++block)
        QTest::addRow("FX2_effects_%s", blocks[block]) << kFx2 << int(Effects) << block << 0 << false;
    QTest::addRow("FX1_sends_expanded") << kFx1 << int(Sends) << -1 << 0 << true;
    QTest::addRow("FX1_sources_expanded") << kFx1 << int(Sends) << -1 << 1 << true;
}

void FxPageTest::everySubPageInTheThreeLanguages()
{
    QFETCH(unionCH, channel);
    QFETCH(int, code);
    QFETCH(int, block);
    QFETCH(int, faderMode);
    QFETCH(bool, expanded);

    // A return in use: a library entry loaded, muted, a colour, its effect
    // blocks on with some parameters moved.
    const int index = comCon::checkedChannelIndex(channel);
    // Both strings use the return's own record index, so the same bytes serve FX1 and FX2.
    ImageNotation::set(QStringLiteral("%1.368=07 %1.1=7f %1.23=7f %1.369=7f %1.371=50 %1.374=7f %1.376=30 %1.380=02 "
                                      "%1.383=7f %1.384=46 %1.389=7f %1.397=40 %1.399=20 %1.401=7f %1.407=60 mode.8=07 "
                                      "mode.9=02")
                           .arg(index));
    // Send levels, pre/post bytes and input sends, so the sources and sends views have faders away
    // from their start.
    ImageNotation::set(QStringLiteral("%1.47=be %1.49=fa %1.59=7f %1.71=a0 %1.98=be %1.106=7f 0.31=be 2.31=80 2.32=80 "
                                      "34.31=be")
                           .arg(index));
    comCon::setChannelColour(index, 2);
    comCon::global().faderMode = faderMode;
    if (expanded)
        page()->showExpand();
    if (block >= 0)
        showBlock(channel, block);
    else
        select(channel, code);
    const QString name = QStringLiteral("fxpage_%1").arg(QString::fromLatin1(QTest::currentDataTag()));
    // The closure sends a language echo, which is how the page takes a language change before each
    // shot.
    const bool shot = gallery::shootInLanguages(page(), name, [this, channel] {
        page()->onHandleUI(message(CTL_LANGUAGE, channel, -1));
    });
    // Collapsed before the check, since a failed QVERIFY returns at once and would leave the
    // expansion in the shared window.
    page()->hideExpand();
    QVERIFY(shot);
}

void FxPageTest::theLibraryInTheThreeLanguages()
{
    // 18 hex is 24, a user entry to be highlighted in the shots.
    ImageNotation::set("19.368=18");
    select(kFx1, Effects);
    FxUserModeDialog* dialog = openLibrary();
    QVERIFY(dialog);
    // setText recaptions the dialog for each language.
    QVERIFY(gallery::shootInLanguages(dialog, QStringLiteral("fxpage_library"), [dialog] { dialog->setText(); }));
    // The margin tap closes the dialog, leaving the window for later cases.
    touch::tap(dialog, QPoint(20, 20));
}

QTEST_MAIN(FxPageTest)
#include "test_fxpage.moc"
