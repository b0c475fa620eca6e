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

#include "gallery.h"
#include "image_notation.h"
#include "mixer_snapshot.h"
#include "pageharness.h"
#include "record_notation.h"
#include "testenvironment.h"
#include "window_fixture.h"

#include "app/mainwindow.h"
#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "devices/comcon_surface.h"
#include "devices/frequencyspectrum.h"
#include "effects/fxwindows.h"
#include "strips/stripitem.h"
#include "widgets/cs_slider.h"
#include "widgets/dwidget.h"
#include "widgets/popupview.h"
#include "widgets/zmcombobox.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

namespace {

const unionCH kFx1(CHANNEL_FX, 0);
const unionCH kFx2(CHANNEL_FX, 1);
constexpr int kFx1Index = 19;

enum Code { Setup = 0, Eq = 2, Comp = 3, Sends = 4, Effects = 6 };

QStringList tabCaptions(const QTabWidget* tabs)
{
    QStringList captions;
    for (int index = 0; index < tabs->count(); ++index)
        captions << tabs->tabText(index);
    return captions;
}

} // namespace

class FxPageTest : public QObject {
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

    void aColourIsAnnouncedOnlyWhenItChanges();
    void theFootSwitchIsAnnouncedOnEveryPress();
    void theStripMuteAndPflToggleTheRecord();
    void aConfirmedResetShowsTheDefaults();

    void echoesRedrawTheReturnShown_data();
    void echoesRedrawTheReturnShown();
    void echoesNamingNothingShownChangeNothing_data();
    void echoesNamingNothingShownChangeNothing();
    void aCompressorEchoOfAllParametersReloadsEditorAndStrip();
    void aSpectrumReachesTheEqOnly();

    void theLibraryButtonNamesTheEntryLoaded_data();
    void theLibraryButtonNamesTheEntryLoaded();
    void anUnknownLanguageKeepsTheCaptions();

    void hostileEchoesLeaveTheImageAlone_data();
    void hostileEchoesLeaveTheImageAlone();
    void everySubPageInTheThreeLanguages_data();
    void everySubPageInTheThreeLanguages();

private:
    FxWindows* page() const { return (*m_session)->fxWindows(); }
    // A widget of the page's sub-pages by name; the strip has names of its
    // own that would be found first.
    template <class T>
    T* part(const QString& name) const
    {
        T* found = page()->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->template findChild<T*>(name);
        if (!found)
            found = page()->findChild<T*>(name);
        Q_ASSERT_X(found, "FxPageTest", qPrintable(name));
        return found;
    }
    StripItem* strip() const { return page()->findChild<StripItem*>(QStringLiteral("widget_Item")); }
    QString shown() const { return page()->shownSubPage()->objectName(); }
    // What the control core echoes for a selection: the page comes to the
    // front with sub-page `code` (-1: the one shown last).
    void select(unionCH ch, int code = -1);
    void tapStripArea(int code) const;

    TestEnvironment m_env;
    std::unique_ptr<window::Session> m_session;
};

void FxPageTest::initTestCase()
{
    m_session = std::make_unique<window::Session>(m_env);
}

void FxPageTest::init()
{
    m_session->beginCase();
}

void FxPageTest::cleanupTestCase()
{
    m_session.reset();
}

void FxPageTest::select(unionCH ch, int code)
{
    (*m_session)->onMessageHandle(PageEdit::uiOrigin(), message(CTL_SELECT_CH, ch, code));
    QCOMPARE((*m_session)->visiblePage(), static_cast<QWidget*>(page()));
}

void FxPageTest::tapStripArea(int code) const
{
    for (int area = 0; area < StripKind::kAreas; ++area) {
        if (strip()->kind().areaIds[area] == code) {
            touch::tap(strip()->area(area));
            return;
        }
    }
    QFAIL("the strip has no area of that code");
}

// --- construction and the frame ------------------------------------------------------------

void FxPageTest::constructionLeavesTheLocalTabsAndNoReturn()
{
    // Runs first: no selection has captioned the page yet.
    QCOMPARE(page()->currentChannel(), unionCH(CHANNEL_DIGIT, 0));
    QCOMPARE(tabCaptions(part<QTabWidget>(QStringLiteral("tabWidget_Send"))),
             (QStringList{"To AUX 1", "To AUX 2", "To Matrix"}));
    QCOMPARE(tabCaptions(part<QTabWidget>(QStringLiteral("tabWidget_Source"))), QStringList{"From Main"});
    QCOMPARE(page()->selectedParam(), -1);
    QCOMPARE(page()->selectedLevel(), -1);
    QCOMPARE(PopupView::listWid.count(part<ZMComboBox>(QStringLiteral("toolButton_Fx_Rev_Mode"))), 1);
    QCOMPARE(PopupView::listWid.count(part<ZMComboBox>(QStringLiteral("toolButton_Fx_Mod_Mode"))), 1);
}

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
    QTest::newRow("sends area with DCAs on the right bank")
        << kFx1 << 0 << 2 << int(Eq) << int(Sends) << QStringList{} << 0 << 3 << "page_SOURCE" << "page_SOURCE";
    QTest::newRow("sends area with AUX sends on the faders")
        << kFx1 << 2 << 0 << int(Eq) << int(Sends) << QStringList{} << 2 << 3 << "page_SOURCE" << "page_SOURCE";
    QTest::newRow("EQ area with the sources on the faders")
        << kFx2 << 1 << 0 << int(Setup) << int(Eq) << QStringList{"29@4.1=2"} << 0 << 0 << "page_CH" << "page_PEQ";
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

    select(channel, startCode);
    comCon::global().faderMode = faderMode;
    comCon::global().sendsBus = 3;
    comCon::global().rightBankMode = static_cast<unsigned char>(rightBank);
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    tapStripArea(area);

    QCOMPARE(describe(echo.sent), announced);
    QCOMPARE(comCon::global().faderMode, faderModeAfter);
    QCOMPARE(comCon::global().sendsBus, busAfter);
    QCOMPARE(int(comCon::CurrentIterface), area);
    QCOMPARE(shown(), shownBeforeEcho);
    QCOMPARE(comCon::clickTarget().ClickType, -1);
    echo.deliver();
    QCOMPARE(shown(), shownAfterEcho);
}

void FxPageTest::theRingAnnouncesTheNeighbourAndWaits_data()
{
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("announced");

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

    select(channel, Eq);
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    touch::tap(page()->findChild<QToolButton*>(button));
    QCOMPARE(describe(echo.sent), QStringList{announced});
    QCOMPARE(page()->currentChannel(), channel);
}

void FxPageTest::aSelectionShowsItsCodeOrTheSetup_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shownPage");
    QTest::addColumn<int>("codeAfter");
    QTest::addColumn<QString>("marked");   // what the strip draws as shown: the EQ area for codes it has no area for
    QTest::addColumn<QString>("look");

    const QString area = QLatin1String(StripItem::AreaHighlight);
    QTest::newRow("-1 keeps the compressor") << -1 << "page_COMP" << int(Comp) << "widget_CH_4" << area;
    QTest::newRow("6 shows the effects") << 6 << "page_FX" << 6 << "label_FXMode"
                                         << QString::fromLatin1(StripItem::FxModeLit);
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
    QCOMPARE(strip()->findChild<QWidget*>(marked)->styleSheet(), look);
}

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
    const int y = above >= 0 ? -above : target->height() - 1 - above;
    const QPoint local(target->width() / 2, y);
    // The press reaches the button's parent, where the page watches.
    QWidget* parent = target->parentWidget();
    const QPoint onParent = target->mapTo(parent, local);
    QTest::mousePress(parent, Qt::LeftButton, Qt::NoModifier, onParent);
    QTest::mouseRelease(parent, Qt::LeftButton, Qt::NoModifier, onParent);
    QCOMPARE(clicks.count(), clicked ? 1 : 0);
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
    page()->ClearSelect();
    QVERIFY(!PopupView::popupView->isVisible());
    QCOMPARE(page()->selectedParam(), -1);
}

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
    page()->onPageChanged(0);
    page()->onPageChanged(bank);
    for (const char* name : {"toolButton_SEND1", "toolButton_SEND2", "toolButton_SEND5", "toolButton_SEND6",
                             "toolButton_SEND7", "toolButton_SEND8"}) {
        const bool marked = selected == QLatin1String(name);
        QCOMPARE(part<QToolButton>(name)->styleSheet(),
                 QLatin1String(marked ? PageStyle::SectionButtonShown : PageStyle::SectionButtonPlain));
    }
    QCOMPARE(part<QStackedWidget>(stack)->currentIndex(), index);
}

// --- the set-up sub-page ----------------------------------------------------------------

void FxPageTest::aColourIsAnnouncedOnlyWhenItChanges()
{
    select(kFx1, Setup);
    page::FakeEcho echo(page());
    auto* three = part<QAbstractButton>(QStringLiteral("radioButton_color3"));
    touch::tap(three);
    touch::tap(three);
    QCOMPARE(describe(echo.sent), QStringList{"1@4.0=-1"});
    QCOMPARE(comCon::channelColour(kFx1Index), 3);
    QVERIFY(three->isChecked());
}

void FxPageTest::theFootSwitchIsAnnouncedOnEveryPress()
{
    select(kFx2, Setup);
    QVERIFY(part<QAbstractButton>(QStringLiteral("radioButton_Foot_Fx1"))->isChecked());   // mode 1 at start
    page::FakeEcho echo(page());
    auto* both = part<QAbstractButton>(QStringLiteral("radioButton_Foot_Fx1Fx2"));
    touch::tap(both);
    touch::tap(both);
    QCOMPARE(describe(echo.sent), (QStringList{"102@4.1=-1", "102@4.1=-1"}));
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
    touch::tap(mute);
    QCOMPARE(ImageNotation::mismatches("19.1=7f 19.2=00"), QString());
    touch::tap(pfl);
    touch::tap(mute);
    QCOMPARE(ImageNotation::mismatches("19.1=00 19.2=7f"), QString());
    QCOMPARE(describe(echo.sent), (QStringList{"54@4.0=-1", "55@4.0=-1", "54@4.0=-1"}));
}

void FxPageTest::aConfirmedResetShowsTheDefaults()
{
    comCon::setChannelName(kFx1Index, QStringLiteral("Plate"));
    comCon::setChannelColour(kFx1Index, 5);
    select(kFx1, Setup);
    auto* name = part<QToolButton>(QStringLiteral("toolButton_Key"));
    QCOMPARE(name->text(), QStringLiteral("Plate"));

    window::WriteRecorder written(m_session->get());
    QString asked;
    auto yes = page::ModalAnswer::messageBox(true, &asked);
    touch::tap(part<QToolButton>(QStringLiteral("toolButton_CH_Clean")));
    QTRY_VERIFY_WITH_TIMEOUT(yes->answered(), 20000);
    QCOMPARE(asked, QStringLiteral("Are you sure reset FX1?"));
    QCOMPARE(comCon::channelColour(kFx1Index), 0);
    QCOMPARE(name->text(), QStringLiteral("Plate"));   // until the echo

    page()->onHandleUI(message(CTL_CLEAR_CH, kFx1, -1));
    QCOMPARE(name->text(), QStringLiteral("FX1"));
    QVERIFY(part<QAbstractButton>(QStringLiteral("radioButton_color0"))->isChecked());
    QCOMPARE(shown(), QStringLiteral("page_CH"));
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
    QTest::newRow("FX2 selected while FX1 shows its EQ")
        << int(Eq) << "" << message(CTL_SELECT_CH, kFx2, -1) << "page_PEQ" << kFx2;
    QTest::newRow("sub-page 3 asked") << int(Setup) << "" << message(CTL_SUB_PAGE, kFx1, 3) << "page_COMP" << kFx1;
    QTest::newRow("the sources through the second channel")
        << int(Eq) << "" << message(CTL_PAGE, input1, 4, kFx1) << "page_SOURCE" << kFx1;
    QTest::newRow("a page change of FX1") << int(Setup) << "" << message(CTL_PAGE, kFx1, 6) << "page_FX" << kFx1;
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
    QTest::newRow("EQ band 5") << int(Eq) << "19.151=00 19.182=03" << message(CTL_EQ, kFx1, 5);
    QTest::newRow("shelf of band 2") << int(Eq) << "19.334=01" << message(CTL_EQ_SHELF, kFx1, 2);
    QTest::newRow("a second channel beyond its type")
        << int(Setup) << "19.1=7f" << message(CTL_MUTE, kFx1, -1, unionCH(CHANNEL_AUX, 40));
}

void FxPageTest::echoesNamingNothingShownChangeNothing()
{
    QFETCH(int, code);
    QFETCH(QString, bytes);
    QFETCH(MessageCtl, echo);

    select(kFx1, code);
    comCon::FootSW_Mode = 0;
    const QImage before = page()->grab().toImage();
    ImageNotation::set(bytes);
    page()->onHandleUI(echo);
    QCOMPARE(page()->currentChannel(), kFx1);
    QCOMPARE(int(comCon::CurrentIterface), code);
    QVERIFY(page()->grab().toImage() == before);
}

void FxPageTest::aCompressorEchoOfAllParametersReloadsEditorAndStrip()
{
    select(kFx1, Comp);
    QWidget* curve = strip()->findChild<QWidget*>(QStringLiteral("widget_COMP"));
    QVERIFY(curve);
    const QImage curveBefore = curve->grab().toImage();
    ImageNotation::set("19.19=0a 19.20=14 19.21=1e 19.22=28 19.23=7f 19.24=c8");
    page()->onHandleUI(message(CTL_COMP, kFx1, -1));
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
    QVERIFY(curveAfterFrames() == quiet);
    select(kFx1, Eq);
    const QImage eqQuiet = part<QWidget>(QStringLiteral("page_PEQ"))->grab().toImage();
    QVERIFY(curveAfterFrames() != eqQuiet);
}

// --- texts ----------------------------------------------------------------------------------------

void FxPageTest::theLibraryButtonNamesTheEntryLoaded_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");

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

    ImageNotation::set(QStringLiteral("20.368=%1").arg(entry, 2, 16, QLatin1Char('0')));
    comCon::SysData.language = language;
    select(kFx2, Effects);
    QCOMPARE(part<QToolButton>(QStringLiteral("toolButton_Fx_User"))->text(), text);
}

void FxPageTest::anUnknownLanguageKeepsTheCaptions()
{
    ImageNotation::set("19.368=15");
    select(kFx1, Setup);
    comCon::SysData.language = 3;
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

    ImageNotation::set("19.368=ff 20.145=7f");
    select(channel, code);
    const MixerSnapshot before = MixerSnapshot::take();
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    // Thousands of echoes, each logged.
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.*.debug=false\nvevoro.*.info=false"));
    for (const MessageCtl& msg : page::hostileEchoes(channel))
        page()->onHandleUI(msg);
    QLoggingCategory::setFilterRules(QString());
    const MixerSnapshot after = MixerSnapshot::take();
    QVERIFY(after.image == before.image);
    QVERIFY(echo.sent.isEmpty());
}

void FxPageTest::everySubPageInTheThreeLanguages_data()
{
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<int>("code");

    const QList<QPair<const char*, unionCH>> channels{{"FX1", kFx1}, {"FX2", kFx2}};
    const QList<QPair<const char*, int>> codes{
        {"setup", Setup}, {"eq", Eq}, {"comp", Comp}, {"sends", Sends}, {"effects", Effects}};
    for (const auto& channel : channels) {
        for (const auto& code : codes)
            QTest::addRow("%s_%s", channel.first, code.first) << channel.second << code.second;
    }
}

void FxPageTest::everySubPageInTheThreeLanguages()
{
    QFETCH(unionCH, channel);
    QFETCH(int, code);

    // A return in use: a library entry loaded, muted, a colour.
    const int index = comCon::checkedChannelIndex(channel);
    ImageNotation::set(QStringLiteral("%1.368=07 %1.1=7f %1.23=7f").arg(index));
    comCon::setChannelColour(index, 2);
    select(channel, code);
    const QString name = QStringLiteral("fxpage_%1").arg(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(gallery::shootInLanguages(page(), name, [this, channel] {
        page()->onHandleUI(message(CTL_LANGUAGE, channel, -1));
    }));
}

QTEST_MAIN(FxPageTest)
#include "test_fxpage.moc"
