// The input channel page in the console's main window, driven by a finger and
// by echoes: the channel ring, the sub-page taps that move the faders between
// levels and sends, what each echo shows, the set-up sub-page's edits, the
// enlarged touch areas, hostile echoes and every sub-page in the three
// languages.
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
#include "channels/inputwindows.h"
#include "core/comcon_convert.h"
#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "core/metatypes.h"
#include "devices/comcon_surface.h"
#include "devices/device_metatypes.h"
#include "strips/stripitem.h"
#include "widgets/cs_slider.h"
#include "widgets/dlevelbarview.h"
#include "widgets/dwidget.h"
#include "widgets/pagestyles.h"
#include "widgets/promptbox.h"
#include "widgets/qroundprogressbar.h"
#include "widgets/sourcepopup.h"
#include "widgets/switchbutton.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

namespace {

const unionCH kCh1(CHANNEL_INPUT, 0);
const unionCH kCh2(CHANNEL_INPUT, 1);
const unionCH kCh4(CHANNEL_INPUT, 3);
const unionCH kMainBus(CHANNEL_MAIN, 0);

enum Code { Setup = 0, Gate = 1, Eq = 2, Comp = 3, Sends = 4 };

} // namespace

class InputPageTest : public QObject {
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

    void hostileEchoesLeaveTheImageAlone_data();
    void hostileEchoesLeaveTheImageAlone();
    void everySubPageInTheThreeLanguages_data();
    void everySubPageInTheThreeLanguages();

private:
    InputWindows* page() const { return (*m_session)->inputWindows(); }
    template <class T>
    T* part(const QString& name) const
    {
        T* found = page()->findChild<T*>(name);
        Q_ASSERT_X(found, "InputPageTest", qPrintable(name));
        return found;
    }
    QString shown() const { return page()->shownSubPage()->objectName(); }
    // What the control core echoes for a selection: the page comes to the
    // front with sub-page `code` (-1: the one shown last).
    void select(unionCH ch, int code = -1);
    void tapStripArea(int code) const;
    void tapTab(int index) const;

    TestEnvironment m_env;
    std::unique_ptr<window::Session> m_session;
};

void InputPageTest::initTestCase()
{
    m_session = std::make_unique<window::Session>(m_env);
}

void InputPageTest::init()
{
    m_session->beginCase();
}

void InputPageTest::cleanupTestCase()
{
    m_session.reset();
}

void InputPageTest::select(unionCH ch, int code)
{
    (*m_session)->onMessageHandle(PageEdit::uiOrigin(), message(CTL_SELECT_CH, ch, code));
    QCOMPARE((*m_session)->visiblePage(), static_cast<QWidget*>(page()));
}

void InputPageTest::tapStripArea(int code) const
{
    auto* strip = part<StripItem>(QStringLiteral("widget_Item"));
    for (int area = 0; area < StripKind::kAreas; ++area) {
        if (strip->kind().areaIds[area] == code) {
            touch::tap(strip->area(area));
            return;
        }
    }
    QFAIL("the strip has no area of that code");
}

void InputPageTest::tapTab(int index) const
{
    QTabBar* bar = part<QTabWidget>(QStringLiteral("tabWidget"))->tabBar();
    touch::tap(bar, bar->tabRect(index).center());
}

// --- the frame ---------------------------------------------------------------------

void InputPageTest::theRingAnnouncesTheNeighbourAndWaits_data()
{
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

    select(channel, Eq);
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    touch::tap(part<QToolButton>(button));
    QCOMPARE(describe(echo.sent), QStringList{announced});
    QCOMPARE(page()->currentChannel(), channel);
    QCOMPARE((*m_session)->visiblePage(), static_cast<QWidget*>(page()));
}

void InputPageTest::tapsMoveTheFadersBetweenLevelsAndSends_data()
{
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
    QTest::newRow("sends area of a local input on levels")
        << kCh1 << 0 << 0 << int(Eq) << "area 4" << QStringList{"29@1.0=4"} << 2 << "page_PEQ" << "page_SEND" << -1 << none;
    QTest::newRow("sends area of an expansion input")
        << exa4 << 0 << 0 << int(Eq) << "area 4" << QStringList{} << 0 << "page_SEND" << "page_SEND" << -1 << none;
    QTest::newRow("sends area with DCAs on the right bank")
        << kCh1 << 0 << 2 << int(Eq) << "area 4" << QStringList{} << 0 << "page_SEND" << "page_SEND" << -1 << none;
    QTest::newRow("EQ area with effect sends on the faders")
        << kCh1 << 1 << 0 << int(Setup) << "area 2" << QStringList{"29@1.0=2"} << 0 << "page_CH" << "page_PEQ" << -1 << none;
    QTest::newRow("gate area on levels")
        << kCh1 << 0 << 0 << int(Setup) << "area 1" << QStringList{} << 0 << "page_GATE" << "page_GATE" << -1 << none;
    QTest::newRow("To AUX with AUX sends on the faders")
        << kCh1 << 2 << 0 << int(Sends) << "tab 1" << QStringList{} << 2 << "page_SEND" << "page_SEND" << 27
        << unionCH(CHANNEL_AUX, 0);
    QTest::newRow("To FX on levels")
        << kCh1 << 0 << 0 << int(Sends) << "tab 0" << QStringList{"29@1.0=4"} << 1 << "page_SEND" << "page_SEND" << 26
        << unionCH(CHANNEL_FX, 0);
    QTest::newRow("To FX of an expansion input")
        << exa4 << 0 << 0 << int(Sends) << "tab 0" << QStringList{} << 0 << "page_SEND" << "page_SEND" << 26
        << unionCH(CHANNEL_FX, 0);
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

    select(channel, startCode);
    comCon::global().faderMode = faderMode;
    comCon::global().sendsBus = 3;
    comCon::global().rightBankMode = static_cast<unsigned char>(rightBank);
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    const int number = tap.section(QLatin1Char(' '), 1).toInt();
    if (tap.startsWith(QLatin1String("area")))
        tapStripArea(number);
    else
        tapTab(number);

    QCOMPARE(describe(echo.sent), announced);
    QCOMPARE(comCon::global().faderMode, faderModeAfter);
    QCOMPARE(comCon::global().sendsBus, faderModeAfter == faderMode ? 3 : 0);
    QCOMPARE(shown(), shownBeforeEcho);
    const comCon::ClickTarget target = comCon::clickTarget();
    QCOMPARE(target.ClickType, encoderType);
    if (encoderType >= 0) {
        QCOMPARE(target.ClickCH[0], channel);
        QCOMPARE(target.ClickCH[1], encoderSend);
    }
    echo.deliver();
    QCOMPARE(shown(), shownAfterEcho);
}

// --- echoes --------------------------------------------------------------------------

void InputPageTest::aSelectionShowsItsCodeOrTheCurrentSubPage_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shownPage");
    QTest::addColumn<int>("codeAfter");

    QTest::newRow("-1 keeps the sends") << -1 << "page_SEND" << int(Sends);
    QTest::newRow("1 shows the gate") << 1 << "page_GATE" << int(Gate);
    QTest::newRow("an unknown code shows the EQ") << 7 << "page_PEQ" << 7;
}

void InputPageTest::aSelectionShowsItsCodeOrTheCurrentSubPage()
{
    QFETCH(int, value);
    QFETCH(QString, shownPage);
    QFETCH(int, codeAfter);

    const unionCH exb3(CHANNEL_SLAVE_B_INPUT, 2);
    select(kCh1, Sends);
    select(exb3, value);
    QCOMPARE(page()->currentChannel(), exb3);
    QCOMPARE(shown(), shownPage);
    QCOMPARE(int(comCon::CurrentIterface), codeAfter);
}

void InputPageTest::echoesRedrawFromTheRecord_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("before");   // the record when the sub-page is filled
    QTest::addColumn<QString>("after");    // what the echo announces
    QTest::addColumn<MessageCtl>("echo");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("text");

    const MessageCtl delay = message(CTL_DELAY, kCh1, 0);
    QTest::newRow("delay 1") << int(Setup) << "" << "0.10=01" << delay << "toolButton_DELAY" << "0.2ms";
    QTest::newRow("delay 5") << int(Setup) << "" << "0.10=05" << delay << "toolButton_DELAY" << "1.0ms";
    QTest::newRow("delay 100") << int(Setup) << "" << "0.10=64" << delay << "toolButton_DELAY" << "20.0ms";
    QTest::newRow("delay 0") << int(Setup) << "0.10=05" << "0.10=00" << delay << "toolButton_DELAY" << "0.0ms";
    QTest::newRow("feedback off") << int(Setup) << "0.5=02" << "0.5=00" << message(CTL_MF, kCh1, -1) << "toolButton_MF"
                                  << "OFF";
    QTest::newRow("feedback 5") << int(Setup) << "" << "0.5=05" << message(CTL_MF, kCh1, -1) << "toolButton_MF" << "FB5";
    QTest::newRow("phase") << int(Setup) << "" << "0.7=7f" << message(CTL_PHASE, kCh1, -1) << "toolButton_Phase"
                           << "  180 °";
    QTest::newRow("pan to the main bus") << int(Setup) << "" << "0.81=c8" << message(CTL_PAN, kCh1, 0, kMainBus)
                                         << "toolButton_Pan_MAIN" << QString_Pan(200);
    QTest::newRow("sub-page -1 refills it") << int(Setup) << "" << "0.7=7f" << message(CTL_SUB_PAGE, kCh1, -1)
                                            << "toolButton_Phase" << "  180 °";
    QTest::newRow("a reset reloads it") << int(Setup) << "" << "0.5=03" << message(CTL_CLEAR_CH, kCh1, -1)
                                        << "toolButton_MF" << "FB3";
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

    ImageNotation::set(before);
    select(kCh1, code);
    auto* shownText = part<QToolButton>(widget);
    QVERIFY(shownText->text() != text);
    ImageNotation::set(after);
    QVERIFY(shownText->text() != text);   // nothing before the echo
    page()->onHandleUI(echo);
    QCOMPARE(shownText->text(), text);
}

void InputPageTest::echoesNamingNothingShownChangeNothing_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<MessageCtl>("echo");

    QTest::newRow("mute of CH2") << int(Setup) << "1.1=7f" << message(CTL_MUTE, kCh2, -1);
    QTest::newRow("fader of CH2") << int(Setup) << "1.0=be" << message(CTL_FADER, kCh2, -1);
    QTest::newRow("pan to an AUX bus") << int(Setup) << "0.81=00" << message(CTL_PAN, kCh1, 0, unionCH(CHANNEL_AUX, 0));
    QTest::newRow("the sub-page already shown") << int(Setup) << "0.7=7f" << message(CTL_SUB_PAGE, kCh1, Setup);
    QTest::newRow("a second delay") << int(Setup) << "0.12=05" << message(CTL_DELAY, kCh1, 1);
    QTest::newRow("EQ band 5") << int(Eq) << "0.151=00 0.182=03" << message(CTL_EQ, kCh1, 5);
    QTest::newRow("shelf of band 2") << int(Eq) << "0.334=01" << message(CTL_EQ_SHELF, kCh1, 2);
    QTest::newRow("a selection of an AUX bus") << int(Setup) << "21.7=7f" << message(CTL_SELECT_CH, unionCH(CHANNEL_AUX, 0), 0);
    QTest::newRow("a reload of CH2") << int(Setup) << "0.7=7f" << message(CTL_ALL_UPDATE, kCh2, -1);
}

void InputPageTest::echoesNamingNothingShownChangeNothing()
{
    QFETCH(int, code);
    QFETCH(QString, bytes);
    QFETCH(MessageCtl, echo);

    select(kCh1, code);
    const QImage before = page()->grab().toImage();
    ImageNotation::set(bytes);
    page()->onHandleUI(echo);
    QCOMPARE(page()->currentChannel(), kCh1);
    QCOMPARE(int(comCon::CurrentIterface), code);
    QVERIFY(page()->grab().toImage() == before);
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

    ImageNotation::set("1.3=3c 1.6=7f 0.3=10");
    page()->onHandleUI(message(CTL_GAIN, kCh2, -1));
    QCOMPARE(gainRing->value(), double(Int_Gain(0x3c)));
    page()->onHandleUI(message(CTL_48V, kCh2, -1));
    QVERIFY(phantom->isChecked());
    QCOMPARE(part<StripItem>(QStringLiteral("widget_Item"))->findChild<QLabel*>(QStringLiteral("label_48V"))->styleSheet(),
             QLatin1String(StripItem::LampRed));
}

void InputPageTest::aCompressorEchoOfAllParametersSetsItsFiveSliders()
{
    select(kCh1, Comp);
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
    page()->onHandleLevel(-12);
    QCOMPARE(part<StripItem>(QStringLiteral("widget_Item"))->findChild<DLevelBarView*>()->leftLevel(), -12.0);
}

void InputPageTest::theExpansionTabsGoBackInOnce_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("tabs");

    QTest::newRow("English") << 0 << QStringList{"To Fx", "To AUX", "页", "To EXA-AUX", "To EXB-AUX"};
    QTest::newRow("traditional Chinese") << 2 << QStringList{"To Fx", "To AUX", "页", "到接口箱A", "到接口箱B"};
    QTest::newRow("another language") << 3 << QStringList{"To Fx", "To AUX", "页"};
}

void InputPageTest::theExpansionTabsGoBackInOnce()
{
    QFETCH(int, language);
    QFETCH(QStringList, tabs);

    comCon::SysData.language = language;
    page()->hideExpand();
    page()->showExpand();
    page()->showExpand();
    auto* tabWidget = part<QTabWidget>(QStringLiteral("tabWidget"));
    QStringList captions;
    for (int index = 0; index < tabWidget->count(); ++index)
        captions << tabWidget->tabText(index);
    page()->hideExpand();
    QCOMPARE(captions, tabs);
    QCOMPARE(tabWidget->count(), 3);
}

// --- the set-up sub-page ----------------------------------------------------------------

void InputPageTest::phantomPowerAsksAndWritesTheSourceRecord_data()
{
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("sourceText");   // empty: the source block is hidden
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("switchOn");

    const QString ch1 = QStringLiteral("You're want to operate CH1 48V SW ?");
    QTest::newRow("patched to input 5, yes")
        << kCh1 << "0.430=01 0.431=04" << "Input5" << true << ch1 << "4.6=7f 0.6=00" << true;
    QTest::newRow("patched to input 5, no")
        << kCh1 << "0.430=01 0.431=04" << "Input5" << false << ch1 << "4.6=00 0.6=00" << false;
    QTest::newRow("a source beyond the inputs")
        << kCh1 << "0.430=01 0.431=c8" << "Input1" << true << ch1 << "0.6=7f" << true;
    QTest::newRow("a source of another type")
        << kCh1 << "0.430=03 0.431=00" << "Input1" << true << ch1 << "0.6=7f 17.6=00" << true;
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
    QCOMPARE(part<QWidget>(QStringLiteral("widget_Source"))->isVisible(), !sourceText.isEmpty());
    if (!sourceText.isEmpty())
        QCOMPARE(part<QToolButton>(QStringLiteral("toolButton_Source"))->text(), sourceText);
    page::FakeEcho echo(page());
    QString asked;
    auto answer = page::ModalAnswer::messageBox(yes, &asked);
    touch::tap(part<SwitchButton>(QStringLiteral("widget_48VSW")));
    QTRY_VERIFY_WITH_TIMEOUT(answer->answered(), 20000);

    QCOMPARE(asked, question);
    QCOMPARE(ImageNotation::mismatches(written), QString());
    QCOMPARE(part<SwitchButton>(QStringLiteral("widget_48VSW"))->isChecked(), switchOn);
    QCOMPARE(describe(echo.sent), QStringList{QStringLiteral("84@%1=-1").arg(describe(channel))});
}

void InputPageTest::linkingPutsThePairIntoItsGroup()
{
    select(kCh4, Setup);
    page::FakeEcho echo(page());
    auto* link = part<SwitchButton>(QStringLiteral("widget_LinkSW"));
    const QList<unionCH> pair{unionCH(CHANNEL_INPUT, 2), kCh4};

    touch::tap(link);
    QCOMPARE(ImageNotation::mismatches("2.29=02 3.29=02"), QString());
    QCOMPARE(comCon::linkGroup(1), pair);
    QVERIFY(link->isChecked());
    QVERIFY(comCon::INITEND);

    page()->ButtonLinkSW(true);   // "on" again lists nobody twice
    QCOMPARE(comCon::linkGroup(1), pair);

    touch::tap(link);
    QCOMPARE(ImageNotation::mismatches("2.29=00 3.29=00"), QString());
    QVERIFY(comCon::linkGroup(1).isEmpty());
    QVERIFY(!link->isChecked());
    QCOMPARE(describe(echo.sent), (QStringList{"48@1.3=1", "48@1.3=1", "48@1.3=1"}));
}

void InputPageTest::theCustomLayerRefusesLinking()
{
    select(kCh4, Setup);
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
    ImageNotation::set("0.430=01 0.431=01");
    select(kCh1, Setup);
    page::FakeEcho echo(page());
    page::ModalAnswer pick([] {
        if (!SourcePopup::view || !SourcePopup::view->isVisible())
            return false;
        SourcePopup::view->findChild<QToolButton*>(QStringLiteral("toolButton_Source_9"))->click();
        return true;
    });
    touch::tap(part<QToolButton>(QStringLiteral("toolButton_Source")));
    QTRY_VERIFY_WITH_TIMEOUT(pick.answered(), 20000);

    QCOMPARE(ImageNotation::mismatches("0.430=01 0.431=08"), QString());
    QCOMPARE(describe(echo.sent), QStringList{"100@1.0=1"});
    QCOMPARE(part<QToolButton>(QStringLiteral("toolButton_Source"))->text(), QStringLiteral("Input9"));
}

void InputPageTest::phaseAndPadWriteTheRecordFirst()
{
    select(kCh2, Setup);
    page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
    auto* phase = part<QToolButton>(QStringLiteral("toolButton_Phase"));
    touch::tap(phase);
    QCOMPARE(ImageNotation::mismatches("1.7=7f"), QString());
    QCOMPARE(phase->text(), QStringLiteral("   0 °"));   // until the echo
    echo.deliver();
    QCOMPARE(phase->text(), QStringLiteral("  180 °"));

    page()->ButtonPADSW(true);
    QCOMPARE(ImageNotation::mismatches("1.4=7f"), QString());
    echo.deliver();
    page()->ButtonPADSW(false);
    QCOMPARE(ImageNotation::mismatches("1.4=00"), QString());
    QCOMPARE(describe(echo.sent), (QStringList{"81@1.1=-1", "79@1.1=-1", "79@1.1=-1"}));
}

void InputPageTest::setupButtonsAimTheEncoder_data()
{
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
    auto* other = part<QToolButton>(id == 10 ? QStringLiteral("toolButton_MF") : QStringLiteral("toolButton_DELAY"));
    touch::tap(other);
    auto* focused = part<QToolButton>(button);
    for (int tap = 0; tap < 2; ++tap) {   // the second tap changes nothing
        touch::tap(focused);
        QCOMPARE(page()->selectedButton(), id);
        QCOMPARE(focused->styleSheet(), QLatin1String(PageStyle::SetupButtonFocus));
        QCOMPARE(other->styleSheet(), QLatin1String(PageStyle::SetupButtonPlain));
        QCOMPARE(comCon::clickTarget().ClickType, encoderType);
        QCOMPARE(comCon::clickTarget().ClickControl, encoderControl);
    }

    page()->ClearSelect();
    QCOMPARE(page()->selectedButton(), -1);
    QCOMPARE(focused->styleSheet(), QLatin1String(PageStyle::SetupButtonPlain));
}

void InputPageTest::enlargedAreasTapTheButtonBelow_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("above");
    QTest::addColumn<int>("focused");

    QTest::newRow("on the delay dial") << "toolButton_DELAY" << 50 << 10;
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
    QVERIFY(QTest::qWaitForWindowExposed(m_session->get()));
    auto* target = part<QToolButton>(button);
    QSignalSpy clicks(target, &QToolButton::clicked);
    const QPoint at = target->mapToGlobal(QPoint(target->width() / 2, -above));
    touch::pressAt(target, at);
    touch::releaseAt(target, at);
    QCOMPARE(page()->selectedButton(), focused);
    QCOMPARE(clicks.count(), focused < 0 ? 0 : 1);
}

// --- bad input and looks ------------------------------------------------------------------

void InputPageTest::hostileEchoesLeaveTheImageAlone_data()
{
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<int>("code");

    QTest::newRow("CH1 on the set-up") << kCh1 << int(Setup);
    QTest::newRow("EXB-CH16 on the EQ") << unionCH(CHANNEL_SLAVE_B_INPUT, 15) << int(Eq);
}

void InputPageTest::hostileEchoesLeaveTheImageAlone()
{
    QFETCH(unionCH, channel);
    QFETCH(int, code);

    ImageNotation::set("0.430=01 0.431=ff 0.29=63");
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
    QCOMPARE(after.links, before.links);
    QVERIFY(echo.sent.isEmpty());
}

void InputPageTest::everySubPageInTheThreeLanguages_data()
{
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<int>("code");

    const QList<QPair<const char*, unionCH>> channels{{"CH3", unionCH(CHANNEL_INPUT, 2)},
                                                      {"EXA-CH7", unionCH(CHANNEL_SLAVE_A_INPUT, 6)}};
    const char* const codes[] = {"setup", "gate", "eq", "comp", "sends"};
    for (const auto& channel : channels) {
        for (int code = Setup; code <= Sends; ++code)
            QTest::addRow("%s_%s", channel.first, codes[code]) << channel.second << code;
    }
}

void InputPageTest::everySubPageInTheThreeLanguages()
{
    QFETCH(unionCH, channel);
    QFETCH(int, code);

    // A channel in use: gain, phantom power, pan, delay, feedback
    // suppressor, phase inverted, linked, a colour.
    const int index = comCon::checkedChannelIndex(channel);
    ImageNotation::set(QStringLiteral("%1.3=3c %1.6=7f %1.81=96 %1.10=0c %1.5=02 %1.7=7f %1.29=02 %1.430=%2 %1.431=%3")
                           .arg(index)
                           .arg(channel.type == CHANNEL_INPUT ? 1 : 0)
                           .arg(channel.type == CHANNEL_INPUT ? channel.num : 0));
    comCon::setChannelColour(index, 3);
    select(channel, code);
    const QString name = QStringLiteral("inputpage_%1").arg(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(gallery::shootInLanguages(page(), name, [this, channel] {
        page()->onHandleUI(message(CTL_LANGUAGE, channel, -1));
    }));
}

QTEST_MAIN(InputPageTest)
#include "test_inputpage.moc"
