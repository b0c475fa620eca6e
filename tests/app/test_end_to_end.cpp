// The whole console in one process, as its entry code builds it, against the
// simulated boards, the panel's key and encoder FIFOs and PC apps on loopback
// UDP: a mute tapped on the overview, a phase switched on an input's page, a
// send level set on an input's sends sub-page and by a PC app, a
// signal-generator output switched on the system page, a fader moved on the
// panel, a fader moved by a PC app, panel keys and encoder steps, DCA members
// and matrix sources set on their pages and by a PC app, a DCA's and a
// matrix's name emptied on their pages, a channel selected on
// the meter bridge, a user mode saved and recalled by a PC app and on the
// scenes page, a file on the USB disk played and stopped by a PC app, a send
// moved on an AUX bus's page and by an app, and the boards and peers
// misbehaving.
//
// The console is built once (the main window with all its pages is costly
// under the sanitizers) and shared by every case; each case undoes what it
// changed or checks only what it changed itself.

#include "touch.h"
#include "hold_timer.h"

#include "whole_console.h"

#include "boards.h"
#include "device_harness.h"
#include "media_pcm.h"
#include "pageharness.h"
#include "testenvironment.h"
#include "thread_spy.h"
#include "window_fixture.h"

#include "app/cbridge.h"
#include "app/mainwindow.h"
#include "buses/mainoutputwindow.h"
#include "buses/outputwindows.h"
#include "channels/digitalwindows.h"
#include "channels/inputwindows.h"
#include "channels/stereowindows.h"
#include "core/comcon.h"
#include "core/comcon_convert.h"
#include "core/comcon_peers.h"
#include "core/comcon_state.h"
#include "core/metatypes.h"
#include "core/platform.h"
#include "core/comcon_peer_records.h"
#include "core/comcon_tables.h"
#include "core/image_field.h"
#include "devices/ports/cdownwriteport.h"
#include "devices/surface/comcon_board_frames.h"
#include "core/comcon_led.h"
#include "devices/surface/comcon_screen.h"
#include "core/comcon_surface.h"
#include "devices/core/controlcore.h"
#include "devices/audio/device_metatypes.h"
#include "devices/disk/mp3datahandle.h"
#include "effects/fxwindows.h"
#include "media/musicplayer.h"
#include "media/sceneswindows.h"
#include "mixview/dcawindows.h"
#include "mixview/levelwindows.h"
#include "mixview/matrixwindows.h"
#include "setup/ddanteview.h"
#include "setup/systemwindows.h"
#include "widgets/dtableview.h"
#include "storage/setup_files.h"
#include "strips/selectview.h"
#include "strips/stripitem.h"
#include "widgets/button_styles.h"
#include "widgets/cs_slider.h"
#include "widgets/dlevelbarview.h"
#include "widgets/dwidget.h"
#include "widgets/switchbutton.h"
#include "widgets/zmprogressbar.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QLoggingCategory>
#include <QProcess>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <QtEndian>

#include <chrono>
#include <functional>
#include <memory>

namespace {

constexpr int kWaitMs = wholeconsole::WaitMs;
// A write no board answers is resent three times, a second apart.
constexpr int kGiveUpMs = 30000;

// Sub-codes of the small-display frames.
enum : quint8 { Enable = 0xAF, DataAll = 0xF0, Meters = 0xF1, Faders = 0xF2, NameClear = 0xF5 };
// Where a fader frame of the displays has the level of the layer's first
// position: after header, serial, length, sub-code and flag.
constexpr int DisplayFaderValuesAt = 8;

quint8 subCode(const QByteArray& frame)
{
    return frame.size() > 6 ? quint8(frame.at(6)) : 0;
}

} // namespace

using namespace wholeconsole;

class EndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void muteTappedOnTheOverview();
    void phaseSwitchedOnAnInputsPage();
    void sendLevelOnAnInputsSendsPage();
    void sendLevelOnTheDigitalInputsSendsPage();
    void sendLevelOnAStereoInputsSendsPage();
    void generatorOutputTappedOnTheSystemPage();
    void userKeyStoredOnTheSystemPage();
    void gridCrossPointTappedOnTheSystemPage();
    void compressorSwitchedOnTheEffectsPage();
    void effectParameterDraggedOnTheEffectsPage();
    void faderMovedOnThePanel();
    void faderMovedByAPcApp();
    void panelKeysAndEncoderActAsTheOperatorsHands();
    void pcAppSavesAndRecallsAUserMode();
    void userModeSavedAndRecalledOnTheScenesPage();
    void dcaMembersFromThePageAndFromAnApp();
    void matrixSourcesFromThePageAndFromAnApp();
    void anEmptiedDcaOrMatrixNameBringsTheDefaultBack_data();
    void anEmptiedDcaOrMatrixNameBringsTheDefaultBack();
    void meterBridgeSelectsTheChannelUnderTheFinger();
    void pcAppPlaysAndStopsAFileOfTheDisk();
    void sendMovedOnAnAuxBusPage();
    void matrixSendMovedOnTheMainBusPage();

    void framesSplitOverReadsAndGarbageOnTheFaderLine();
    void aDroppedAcknowledgementIsResent();
    void aBoardFallingSilentIsReportedAndTheRestWorks();
    void aVanishedPcAppIsDroppedAfterItsHeartbeats();

private:
    MainWindow* window() const { return console.window(); }
    SelectView* overview() const { return console.overview(); }
    StripItem* stripOf(unionCH ch) const { return console.stripOf(ch); }
    // The fader report of the layer shown with the channel at position moved to level.
    QByteArray faderReportMoving(int position, quint8 level) const;
    QByteArray lastLedImage() const { return console.lastLedImage(); }
    void settle() { console.settle(); }
    // Taps the title bar's home key and waits for the overview.
    void goHome();
    // Drags the send fader of `from` into `to` upward by its handle: the
    // level reaches `stored`, the DSP as the send record 21 (from, to,
    // level), both apps as 01 21 and the same, and the fader's label; then
    // the tablet sets the send and the fader, its label and `stored` follow.
    // `shows`, when given, checks what else follows each level. A failure
    // ends the test.
    void dragSendThenTabletSetsIt(CS_Slider* fader, QLabel* label, unionCH from, unionCH to, const quint8* stored,
                                  const std::function<void(quint8)>& shows = {});

    TestEnvironment env;
    WholeConsole console{env};
};

void EndToEndTest::initTestCase()
{
    console.standUp(QStringLiteral(VEVORO_FACTORY_TOOL));
}

void EndToEndTest::cleanupTestCase()
{
    console.tearDown();
}

void EndToEndTest::cleanup()
{
    window::closeNotice();
}

QByteArray EndToEndTest::faderReportMoving(int position, quint8 level) const
{
    const comCon::SurfaceLayer layer = comCon::shownLayer();
    QVector<quint8> levels;
    for (int p = 1; p <= 17; ++p) {
        const int index = comCon::checkedChannelIndex(comCon::surfaceChannel(p, layer));
        levels.append(index < 0 ? 0 : comCon::loadField(&comCon::record(index).fader));
    }
    levels[position - 1] = level;
    const int selected = comCon::checkedChannelIndex(comCon::getCurrentCH());
    return FaderBoard::report(quint8(comCon::loadField(&comCon::global().faderMode)), layer.page, layer.rightBankMode, quint8(selected),
                              levels);
}

void EndToEndTest::goHome()
{
    auto* home = window()->findChild<QToolButton*>(QStringLiteral("toolButton_Home"));
    QVERIFY(home);
    touch::tap(home);
    const auto inFront = [this] {
        return QByteArray("in front: ") + window()->visiblePage()->metaObject()->className() + ", title key "
               + QByteArray::number(window()->titlePage());
    };
    QTRY_VERIFY2_WITH_TIMEOUT(window()->visiblePage() == overview(), inFront().constData(), kWaitMs);
}

void EndToEndTest::dragSendThenTabletSetsIt(CS_Slider* fader, QLabel* label, unionCH from, unionCH to,
                                            const quint8* stored, const std::function<void(quint8)>& shows)
{
    const int before = fader->value();
    const int dspBefore = console.boards.dsp->frameCount();
    const int tabletBefore = console.tablet->payloadCount();
    const int deskBefore = console.desk->payloadCount();
    dragHandleUp(fader);
    const quint8 level = quint8(fader->value());
    QVERIFY(level > before);
    QCOMPARE(comCon::loadField(stored), level);

    const QByteArray send = bytes({0x21, from.type, from.num, to.type, to.num, level});
    QVERIFY(waitForDspPayload(console.boards.dsp, dspBefore, send));
    QVERIFY(console.tablet->waitForPayload(char(0x01) + send, tabletBefore));
    QVERIFY(console.desk->waitForPayload(char(0x01) + send, deskBefore));
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), QString_Vol(level), kWaitMs);
    if (shows) {
        shows(level);
        if (QTest::currentTestFailed())
            return;
    }

    const quint8 asked = level == 150 ? 151 : 150;
    console.tablet->request(bytes({0x00, 0x21, from.type, from.num, to.type, to.num, asked}));
    QTRY_COMPARE_WITH_TIMEOUT(fader->value(), int(asked), kWaitMs);
    QCOMPARE(label->text(), QString_Vol(asked));
    QCOMPARE(comCon::loadField(stored), asked);
    if (shows)
        shows(asked);
}

// ---------------------------------------------------------------- edits

void EndToEndTest::muteTappedOnTheOverview()
{
    goHome();
    const unionCH ch(CHANNEL_INPUT, 3);     // CH4, at position 4 of the first layer
    StripItem* strip = stripOf(ch);
    QVERIFY(strip);
    auto* mute = strip->findChild<QToolButton*>(QStringLiteral("toolButton_MUTE"));
    QVERIFY(mute);
    const bool wasMuted = comCon::loadField(&comCon::record(3).mute) != 0;
    const quint8 muted = wasMuted ? 0x00 : 0x7F;
    const int dspBefore = console.boards.dsp->frameCount();
    const int tabletBefore = console.tablet->payloadCount();
    const int deskBefore = console.desk->payloadCount();

    touch::tap(mute);
    QCOMPARE(comCon::loadField(&comCon::record(3).mute), muted);

    // The DSP: one mute record 02 t n value.
    QVERIFY(waitForDspPayload(console.boards.dsp, dspBefore, bytes({0x02, 0x01, 0x03, muted})));
    // Every connected app: the peer record 01 02 t n value.
    const QByteArray record = bytes({0x01, 0x02, 0x01, 0x03, muted});
    QVERIFY(console.tablet->waitForPayload(record, tabletBefore));
    QVERIFY(console.desk->waitForPayload(record, deskBefore));
    // The panel: the LED image with the strip's mute key lit while the
    // channel sounds and dark while it is muted.
    const int led = comCon::ledMute(4);
    QVERIFY(waitUntil([&] { return comCon::BytToint_Led(lastLedImage(), led) == (wasMuted ? 1 : 0); }, kWaitMs));
    // The strip turns red on the echo.
    const QString style = QString::fromLatin1(wasMuted ? comCon::StyleOff : comCon::StyleMuted);
    QTRY_COMPARE_WITH_TIMEOUT(mute->styleSheet(), style, kWaitMs);

    // And back.
    touch::tap(mute);
    QCOMPARE(comCon::loadField(&comCon::record(3).mute), quint8(wasMuted ? 0x7F : 0x00));
    QVERIFY(console.boards.dsp->waitForFrames(dspBefore + 2, kWaitMs));
    QVERIFY(waitUntil([&] { return comCon::BytToint_Led(lastLedImage(), led) == (wasMuted ? 0 : 1); }, kWaitMs));
}

void EndToEndTest::phaseSwitchedOnAnInputsPage()
{
    settle();
    goHome();
    const unionCH ch(CHANNEL_INPUT, 1);     // CH2, on the first layer
    StripItem* strip = stripOf(ch);
    QVERIFY(strip);
    // The strip's set-up area opens the page on its set-up sub-page once the
    // selection comes back.
    touch::tap(strip->area(0));
    InputWindows* page = window()->inputWindows();
    QTRY_COMPARE_WITH_TIMEOUT(window()->visiblePage(), static_cast<QWidget*>(page), kWaitMs);
    QCOMPARE(page->currentChannel(), ch);
    QCOMPARE(page->shownSubPage()->objectName(), QStringLiteral("page_CH"));

    auto* phase = page->findChild<QToolButton*>(QStringLiteral("toolButton_Phase"));
    QVERIFY(phase);
    const quint8 inverted = comCon::loadField(&comCon::record(1).phase) ? 0x00 : 0x7F;
    const int dspBefore = console.boards.dsp->frameCount();
    const int tabletBefore = console.tablet->payloadCount();
    const int deskBefore = console.desk->payloadCount();
    touch::tap(phase);
    QCOMPARE(comCon::loadField(&comCon::record(1).phase), inverted);

    // The DSP: the phase record 08 t n value; every app: 01 08 t n value.
    QVERIFY(waitForDspPayload(console.boards.dsp, dspBefore, bytes({0x08, 0x01, 0x01, inverted})));
    const QByteArray record = bytes({0x01, 0x08, 0x01, 0x01, inverted});
    QVERIFY(console.tablet->waitForPayload(record, tabletBefore));
    QVERIFY(console.desk->waitForPayload(record, deskBefore));
    QTRY_COMPARE_WITH_TIMEOUT(phase->text(), QString(inverted ? QStringLiteral("  180 °") : QStringLiteral("   0 °")),
                              kWaitMs);

    // The tablet switches it off again; the page follows.
    console.tablet->request(bytes({0x00, 0x08, 0x01, 0x01, 0x00}));
    QTRY_COMPARE_WITH_TIMEOUT(comCon::loadField(&comCon::record(1).phase), quint8(0), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(phase->text(), QStringLiteral("   0 °"), kWaitMs);
}

void EndToEndTest::sendLevelOnAnInputsSendsPage()
{
    settle();
    goHome();
    const unionCH ch(CHANNEL_INPUT, 2);      // CH3, on the first layer
    const unionCH aux3(CHANNEL_AUX, 2);
    touch::tap(stripOf(ch)->area(0));
    InputWindows* page = window()->inputWindows();
    QTRY_COMPARE_WITH_TIMEOUT(window()->visiblePage(), static_cast<QWidget*>(page), kWaitMs);
    QCOMPARE(page->currentChannel(), ch);
    // The page's own sends area puts the AUX sends on the faders and opens
    // the sub-page on the AUX tab once the mode comes back.
    auto* strip = page->findChild<StripItem*>(QStringLiteral("widget_Item"));
    touch::tap(strip->area(4));
    QTRY_COMPARE_WITH_TIMEOUT(page->shownSubPage()->objectName(), QStringLiteral("page_SEND"), kWaitMs);
    auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    tabs->setCurrentWidget(page->findChild<QWidget*>(QStringLiteral("tab_ToAux")));
    auto* fader = page->findChild<CS_Slider*>(QStringLiteral("verticalSlider_A3"));
    auto* label = page->findChild<QLabel*>(QStringLiteral("label_A3_V"));
    QVERIFY(fader && label);
    const auto handOff = [this] { settle(); };

    // A drag of a few steps upward, each step taken by the control core
    // before the next, so none meets its predecessor in the gate.
    const int dspBefore = console.boards.dsp->frameCount();
    const int tabletBefore = console.tablet->payloadCount();
    const int deskBefore = console.desk->payloadCount();
    QPoint at = handleCentre(fader);
    const int start = fader->value();
    const touch::HoldTimerHeldOff heldOff(touch::longPressTimer(fader));
    touch::press(fader, at);
    for (int i = 0; i < 40 && fader->value() < start + 10; ++i) {
        at.ry() -= 1;
        touch::move(fader, at);
        handOff();
    }
    touch::release(fader, at);
    const quint8 level = comCon::loadField(&comCon::record(2).auxSend[2]);
    QVERIFY(level > start);

    // The DSP: the send record 21 t n bus-type bus-number level.
    const QByteArray dspRecord = bytes({0x21, ch.type, ch.num, aux3.type, aux3.num, level});
    QVERIFY(waitForDspPayload(console.boards.dsp, dspBefore, dspRecord));
    // Both apps: 01 21 and the same channels and level.
    const QByteArray peerRecord = bytes({0x01, 0x21, ch.type, ch.num, aux3.type, aux3.num, level});
    QVERIFY(console.tablet->waitForPayload(peerRecord, tabletBefore));
    QVERIFY(console.desk->waitForPayload(peerRecord, deskBefore));
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), QString_Vol(level), kWaitMs);

    // The tablet's level for the same send moves the fader and its label.
    const quint8 fromTablet = level == 190 ? 180 : 190;
    console.tablet->request(bytes({0x00, 0x21, ch.type, ch.num, aux3.type, aux3.num, fromTablet}));
    QTRY_COMPARE_WITH_TIMEOUT(fader->value(), int(fromTablet), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), QString_Vol(fromTablet), kWaitMs);
    QCOMPARE(comCon::loadField(&comCon::record(2).auxSend[2]), fromTablet);

    // The faders back on levels.
    touch::tap(strip->area(2));
    QTRY_COMPARE_WITH_TIMEOUT(comCon::loadField(&comCon::global().faderMode), 0, kWaitMs);
    settle();
}

void EndToEndTest::sendLevelOnTheDigitalInputsSendsPage()
{
    settle();
    goHome();
    const unionCH digital(CHANNEL_DIGIT, 0);
    const unionCH aux3(CHANNEL_AUX, 2);
    // The page's sends area puts the AUX sends on the panel's faders; the
    // channel selected before comes back at the end, the faders on levels.
    const unionCH selectedBefore = comCon::getCurrentCH();
    const auto reselect = qScopeGuard([&] {
        window()->sendSignal(CTL_SELECT_CH, selectedBefore.type, selectedBefore.num, 0);
        QTRY_COMPARE_WITH_TIMEOUT(comCon::loadField(&comCon::global().faderMode), 0, kWaitMs);
        // The control core puts the faders back before the window has its
        // echo, which opens the selected channel's page: home comes after it.
        settle();
        goHome();
    });
    overview()->switchPage(digital);
    StripItem* overviewStrip = stripOf(digital);
    QVERIFY(overviewStrip);
    touch::tap(overviewStrip->area(0));
    digitalWindows* page = window()->digitalWindow();
    QTRY_COMPARE_WITH_TIMEOUT(window()->visiblePage(), static_cast<QWidget*>(page), kWaitMs);
    QCOMPARE(page->currentChannel(), digital);
    auto* strip = page->findChild<StripItem*>(QStringLiteral("widget_Item"));
    touch::tap(strip->area(4));
    QTRY_COMPARE_WITH_TIMEOUT(page->shownSubPage()->objectName(), QStringLiteral("page_SEND"), kWaitMs);
    auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("tab_ToAux"));
    auto* fader = page->findChild<CS_Slider*>(QStringLiteral("verticalSlider_A3"));
    auto* label = page->findChild<QLabel*>(QStringLiteral("label_A3_V"));
    QVERIFY(fader && label);
    QTRY_VERIFY_WITH_TIMEOUT(fader->isVisible(), kWaitMs);

    // The tablet's send arrives as a send to a channel.
    dragSendThenTabletSetsIt(fader, label, digital, aux3, &comCon::record(16).auxSend[2]);
}

void EndToEndTest::sendLevelOnAStereoInputsSendsPage()
{
    settle();
    goHome();
    const unionCH st1(CHANNEL_STEREO, 0);
    const unionCH aux2(CHANNEL_AUX, 1);
    // The page's sends area puts the AUX sends on the panel's faders; the
    // channel selected before comes back at the end, the faders on levels.
    const unionCH selectedBefore = comCon::getCurrentCH();
    const auto reselect = qScopeGuard([&] {
        window()->sendSignal(CTL_SELECT_CH, selectedBefore.type, selectedBefore.num, 0);
        QTRY_COMPARE_WITH_TIMEOUT(comCon::loadField(&comCon::global().faderMode), 0, kWaitMs);
        // The control core puts the faders back before the window has its
        // echo, which opens the selected channel's page: home comes after it.
        settle();
        goHome();
    });
    overview()->switchPage(st1);
    StripItem* overviewStrip = stripOf(st1);
    QVERIFY(overviewStrip);
    touch::tap(overviewStrip->area(0));
    StereoWindows* page = window()->stereoWindows();
    QTRY_COMPARE_WITH_TIMEOUT(window()->visiblePage(), static_cast<QWidget*>(page), kWaitMs);
    QCOMPARE(page->currentChannel(), st1);
    auto* strip = page->findChild<StripItem*>(QStringLiteral("widget_Item"));
    touch::tap(strip->area(4));
    QTRY_COMPARE_WITH_TIMEOUT(page->shownSubPage()->objectName(), QStringLiteral("page_SEND"), kWaitMs);
    auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("tab_ToAux"));
    auto* fader = page->findChild<CS_Slider*>(QStringLiteral("verticalSlider_A2"));
    auto* label = page->findChild<QLabel*>(QStringLiteral("label_A2_V"));
    ZMProgressbar* bar = strip->bar(MsgDataToChData(aux2));
    QVERIFY(fader && label && bar);
    QTRY_VERIFY_WITH_TIMEOUT(fader->isVisible(), kWaitMs);

    // The tablet's send arrives as a send to a channel; the strip's bar
    // follows each level too.
    dragSendThenTabletSetsIt(fader, label, st1, aux2, &comCon::record(comCon::checkedChannelIndex(st1)).auxSend[1],
                             [bar](quint8 level) { QTRY_COMPARE_WITH_TIMEOUT(bar->value(), int(level), kWaitMs); });
}

void EndToEndTest::generatorOutputTappedOnTheSystemPage()
{
    settle();
    touch::tap(window()->findChild<QToolButton*>(QStringLiteral("toolButton_SYS")));
    auto* page = window()->findChild<SystemWindows*>(QStringLiteral("page_SYS"));
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(window()->visiblePage(), static_cast<QWidget*>(page), kWaitMs);
    touch::tap(page->findChild<QToolButton*>(QStringLiteral("toolButton_Signal")));
    QCOMPARE(page->currentMenu(), int(SystemWindows::MenuSignal));
    auto* aux4 = page->findChild<QToolButton*>(QStringLiteral("toolButton_SIG_AUX4"));
    QVERIFY(aux4);
    const auto cleanup = qScopeGuard([this, page] {
        comCon::global().genToAux[3] = 0;
        // Home from the system page returns to the page shown before it.
        touch::tap(window()->findChild<QToolButton*>(QStringLiteral("toolButton_Home")));
        QTRY_VERIFY_WITH_TIMEOUT(window()->visiblePage() != page, kWaitMs);
        goHome();
    });

    // The generator's send into AUX4, as the control core's builder makes it
    // from the switch byte: on, then off again.
    MessageCtl send;
    send.CTL = CTL_SEND_TO_CH;
    send.CH = unionCH(CHANNEL_AUX, 3);
    send.CH2 = unionCH(CHANNEL_SIGNAL_GEN, 0);
    for (const quint8 on : {quint8(0x7F), quint8(0x00)}) {
        const int dspBefore = console.boards.dsp->frameCount();
        touch::tap(aux4);
        QCOMPARE(comCon::global().genToAux[3], on);
        const QByteArray record = comCon::findDspData(CTL_SEND_TO_CH, send, -1);
        QVERIFY(!record.isEmpty());
        QVERIFY(waitForDspPayload(console.boards.dsp, dspBefore, record));
        QTRY_COMPARE_WITH_TIMEOUT(aux4->styleSheet(), QString::fromLatin1(on ? comCon::StyleOn : comCon::StyleOff),
                                  kWaitMs);
        settle();
    }
}

void EndToEndTest::gridCrossPointTappedOnTheSystemPage()
{
    settle();
    touch::tap(window()->findChild<QToolButton*>(QStringLiteral("toolButton_SYS")));
    auto* page = window()->findChild<SystemWindows*>(QStringLiteral("page_SYS"));
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(window()->visiblePage(), static_cast<QWidget*>(page), kWaitMs);
    touch::tap(page->findChild<QToolButton*>(QStringLiteral("toolButton_Dante")));
    QCOMPARE(page->currentMenu(), int(SystemWindows::MenuAudioCard));
    auto* table = page->findChild<DTableView*>(QStringLiteral("tableView"));
    QVERIFY(table);
    const auto cleanup = qScopeGuard([this, page] {
        comCon::storeField(&comCon::global().danteGrid[28][0], 0);
        touch::tap(window()->findChild<QToolButton*>(QStringLiteral("toolButton_Home")));
        QTRY_VERIFY_WITH_TIMEOUT(window()->visiblePage() != page, kWaitMs);
        goHome();
    });
    // Two taps 100 ms apart on the table's own clock: a double tap however
    // slow the machine.
    qint64 tapTime = 0;
    table->setTapClock([&tapTime] { return tapTime; });
    const auto clockBack = qScopeGuard([table] {
        table->setTapClock([] {
            using namespace std::chrono;
            return qint64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
        });
    });

    // Main left into card channel 01, as the control core's builder makes it
    // from the cell: connected, then open again.
    MessageCtl send;
    send.CTL = CTL_SEND_TO_CH;
    send.CH = unionCH(CHANNEL_MAIN, 0);
    send.CH2 = unionCH(CHANNEL_DANTE, 0);
    const QModelIndex cell = table->model()->index(28, 0);
    table->scrollTo(cell);
    for (const qint32 connected : {127, 0}) {
        const int dspBefore = console.boards.dsp->frameCount();
        const QPoint centre = table->visualRect(cell).center();
        tapTime += 1000;
        touch::tap(table->viewport(), centre);
        tapTime += 100;
        touch::tap(table->viewport(), centre);
        QCOMPARE(comCon::loadField(&comCon::global().danteGrid[28][0]), connected);
        const QByteArray record = comCon::findDspData(CTL_SEND_TO_CH, send, -1);
        QVERIFY(!record.isEmpty());
        QVERIFY(waitForDspPayload(console.boards.dsp, dspBefore, record));
        settle();
    }
}

void EndToEndTest::userKeyStoredOnTheSystemPage()
{
    settle();
    touch::tap(window()->findChild<QToolButton*>(QStringLiteral("toolButton_SYS")));
    auto* page = window()->findChild<SystemWindows*>(QStringLiteral("page_SYS"));
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(window()->visiblePage(), static_cast<QWidget*>(page), kWaitMs);
    touch::tap(page->findChild<QToolButton*>(QStringLiteral("toolButton_customKey")));
    QCOMPARE(page->currentMenu(), int(SystemWindows::MenuUserKeys));
    const CustomKeyRecord before = comCon::customKey(5);
    const auto cleanup = qScopeGuard([this, page, before] {
        comCon::setCustomKey(5, before);
        comCon::CustomKeySave();
        // The confirmation lies over the title bar for a while.
        window::closeNotice();
        touch::tap(window()->findChild<QToolButton*>(QStringLiteral("toolButton_Home")));
        QTRY_VERIFY_WITH_TIMEOUT(window()->visiblePage() != page, kWaitMs);
        goHome();
    });
    // A mute group with members that are not muted by it lights its key.
    QVERIFY(before.KeyType != 2);
    QCOMPARE(comCon::BytToint_Led(lastLedImage(), comCon::LED_USER_KEY_6), 0);

    for (const char* name : {"checkBox_UserKey6", "checkBox_MuteGroup", "checkBox_M_CH3", "toolButton_ok"}) {
        auto* widget = page->findChild<QAbstractButton*>(QLatin1String(name));
        QVERIFY2(widget && widget->isVisible(), name);
        touch::tap(widget);
    }
    QCOMPARE(comCon::customKey(5).KeyChannels, QList<unionCH>{unionCH(CHANNEL_INPUT, 2)});
    QVERIFY(waitUntil([&] { return comCon::BytToint_Led(lastLedImage(), comCon::LED_USER_KEY_6) == 1; }, kWaitMs));
    QVERIFY(env.readFile(QStringLiteral("/Data/START/CustomKey.txt")).contains("02 0000 0201"));
}

void EndToEndTest::compressorSwitchedOnTheEffectsPage()
{
    settle();
    const unionCH fx1(CHANNEL_FX, 0);
    window()->sendSignal(CTL_SELECT_CH, fx1.type, fx1.num, -1);
    FxWindows* page = window()->fxWindows();
    QTRY_COMPARE_WITH_TIMEOUT(window()->visiblePage(), static_cast<QWidget*>(page), kWaitMs);
    QCOMPARE(page->currentChannel(), fx1);
    // The cases after this one start on the overview's first layer, which
    // the selection of an input brings back.
    const auto home = qScopeGuard([this] {
        window()->sendSignal(CTL_SELECT_CH, CHANNEL_INPUT, 0, -1);
        QTRY_COMPARE_WITH_TIMEOUT(window()->visiblePage(), static_cast<QWidget*>(window()->inputWindows()), kWaitMs);
        goHome();
    });
    // The compressor area of the page's strip.
    auto* strip = page->findChild<StripItem*>(QStringLiteral("widget_Item"));
    QVERIFY(strip);
    touch::tap(strip->area(strip->kind().areaOf(3)));
    QTRY_COMPARE_WITH_TIMEOUT(page->shownSubPage()->objectName(), QStringLiteral("page_COMP"), kWaitMs);

    auto* compSwitch = page->findChild<SwitchButton*>(QStringLiteral("widget_COMP_SW"));
    QVERIFY(compSwitch);
    const int fx1Index = MsgDataToChData(fx1);
    const quint8 on = comCon::loadField(&comCon::record(fx1Index).comp.sw) ? 0x00 : 0x7F;
    const int dspBefore = console.boards.dsp->frameCount();
    const int tabletBefore = console.tablet->payloadCount();
    const int deskBefore = console.desk->payloadCount();
    touch::tap(compSwitch);
    QCOMPARE(comCon::loadField(&comCon::record(fx1Index).comp.sw), on);

    // The DSP: the compressor record 05 t n, switch 01, value; every app:
    // 01 05, switch 01, t n value.
    QVERIFY(waitForDspPayload(console.boards.dsp, dspBefore, bytes({0x05, CHANNEL_FX, 0x00, 0x01, on})));
    const QByteArray record = bytes({0x01, 0x05, 0x01, CHANNEL_FX, 0x00, on});
    QVERIFY(console.tablet->waitForPayload(record, tabletBefore));
    QVERIFY(console.desk->waitForPayload(record, deskBefore));
    QTRY_COMPARE_WITH_TIMEOUT(compSwitch->isChecked(), on != 0, kWaitMs);

    // The tablet turns it the other way; the page follows.
    const quint8 back = on ? 0x00 : 0x7F;
    console.tablet->request(bytes({0x00, 0x05, 0x01, CHANNEL_FX, 0x00, back}));
    QTRY_COMPARE_WITH_TIMEOUT(comCon::loadField(&comCon::record(fx1Index).comp.sw), back, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(compSwitch->isChecked(), back != 0, kWaitMs);
}

void EndToEndTest::effectParameterDraggedOnTheEffectsPage()
{
    settle();
    const unionCH fx1(CHANNEL_FX, 0);
    const int fx1Index = MsgDataToChData(fx1);
    // The effect sub-page, which opens on the reverb block.
    window()->sendSignal(CTL_SELECT_CH, fx1.type, fx1.num, FxWindows::EffectsPage);
    FxWindows* page = window()->fxWindows();
    QTRY_COMPARE_WITH_TIMEOUT(window()->visiblePage(), static_cast<QWidget*>(page), kWaitMs);
    const auto home = qScopeGuard([this] {
        window()->sendSignal(CTL_SELECT_CH, CHANNEL_INPUT, 0, -1);
        QTRY_COMPARE_WITH_TIMEOUT(window()->visiblePage(), static_cast<QWidget*>(window()->inputWindows()), kWaitMs);
        goHome();
    });
    QTRY_COMPARE_WITH_TIMEOUT(page->shownSubPage()->objectName(), QStringLiteral("page_FX"), kWaitMs);
    StrEFF& eff = comCon::record(fx1Index).eff;
    // The processor hears of a parameter only while its block is on.
    auto* reverbOn = page->findChild<SwitchButton*>(QStringLiteral("widget_SW_Fx_REV"));
    QVERIFY(reverbOn);
    if (!eff.rev[0]) {
        touch::tap(reverbOn);
        QTRY_COMPARE_WITH_TIMEOUT(int(eff.rev[0]), 0x7F, kWaitMs);
    }
    // A small mode keeps the sliders used: PreHP is parameter 2 of every
    // reverb mode.
    auto* preHp = page->findChild<CS_Slider*>(QStringLiteral("horizontalSlider_REV_PreHP"));
    auto* label = page->findChild<QLabel*>(QStringLiteral("label_Fx_REV_V_PreHP"));
    QVERIFY(preHp && label);
    preHp->setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(preHp->isVisible(), kWaitMs);

    // A drag of the handle to the right (the first move after a press is
    // swallowed).
    if (preHp->value() > 60) {
        eff.rev[2] = 10;
        page->Init_FxSet(fx1Index, 3);
    }
    const QPoint grab = handleCentre(preHp);
    const int before = preHp->value();
    const int effectsBefore = console.boards.effects->frameCount();
    const int tabletBefore = console.tablet->payloadCount();
    const int deskBefore = console.desk->payloadCount();
    {
        const touch::HoldTimerHeldOff heldOff(touch::longPressTimer(preHp));
        touch::press(preHp, grab);
        touch::drag(preHp, grab, grab + QPoint(60, 0), 20);
    }
    touch::release(preHp, grab + QPoint(60, 0));
    const quint8 value = quint8(preHp->value());
    QVERIFY(value > before);
    QCOMPARE(eff.rev[2], value);

    // The processor: one parameter of FX1's unit; every app: the effect
    // record 01 BF, block 3 + 3, FX1, the reverb block.
    const QByteArray frame = comCon::FxToData(1, comCon::FxParamKind(3, 2), fx1Index, false);
    QVERIFY(!frame.isEmpty());
    QVERIFY(console.boards.effects->waitForFrames(effectsBefore + 1, kWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(framesSince(console.boards.effects, effectsBefore).contains(frame), kWaitMs);
    const QByteArray block(reinterpret_cast<const char*>(eff.rev), sizeof eff.rev);
    const QByteArray record = bytes({0x01, 0xBF, 0x06, CHANNEL_FX, 0x00}) + block;
    QVERIFY(console.tablet->waitForPayload(record, tabletBefore));
    QVERIFY(console.desk->waitForPayload(record, deskBefore));
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), comCon::PreHP_QString(value), kWaitMs);

    // The tablet sends the block with another PreHP; slider and label follow.
    QByteArray asked = block;
    asked[2] = char(value == 30 ? 31 : 30);
    console.tablet->request(bytes({0x00, 0xBF, 0x06, CHANNEL_FX, 0x00}) + asked);
    QTRY_COMPARE_WITH_TIMEOUT(preHp->value(), int(quint8(asked.at(2))), kWaitMs);
    QCOMPARE(label->text(), comCon::PreHP_QString(quint8(asked.at(2))));
}

void EndToEndTest::faderMovedOnThePanel()
{
    settle();
    const int position = 2;
    const unionCH ch = comCon::surfaceChannel(position);
    const int index = comCon::checkedChannelIndex(ch);
    QVERIFY(index >= 0);
    const quint8 level = comCon::loadField(&comCon::record(index).fader) == 150 ? 151 : 150;
    const int dspBefore = console.boards.dsp->frameCount();
    const int displaysBefore = console.boards.displays->frameCount();
    const int tabletBefore = console.tablet->payloadCount();

    console.boards.faders->send(faderReportMoving(position, level));

    // The DSP: the fader family, a fader record F0 F1 F2 01 t n n level
    // for the moved fader and one for the main bus, which always goes.
    const quint8 main = comCon::loadField(&comCon::record(33).fader);
    const QByteArray faderRecords = hex("f0f1f201") + bytes({ch.type, ch.num, ch.num, level}) + hex("f0f1f2010a0000")
        + char(main);
    QVERIFY(waitForDspPayload(console.boards.dsp, dspBefore, hex("f001") + faderRecords));
    QCOMPARE(comCon::loadField(&comCon::record(index).fader), level);

    // The displays: the faders with the new level at once (serial 0, flag
    // 127), then the same once more acknowledged (a serial of its own) on the
    // control core's 300 ms timer. A layer changed shortly before (as the
    // clean-up of a case before this one changes it) is refreshed 600 ms
    // after its change on a timer of its own, with flag 0: that refresh may
    // come before, between or after them.
    const QByteArray atOnce = comCon::smallScreenFader(0, 127, false);
    QVERIFY(atOnce.size() > DisplayFaderValuesAt + position);
    QCOMPARE(quint8(atOnce.at(DisplayFaderValuesAt + position - 1)), level);
    const auto acknowledged = [atOnce](const QByteArray& frame) {
        // The serial (byte 3) is not part of the sum.
        return frame.size() == atOnce.size() && frame.at(3) != 0 && frame.left(3) == atOnce.left(3)
            && frame.mid(4) == atOnce.mid(4);
    };
    QVERIFY(waitForFramesInOrder(console.boards.displays, displaysBefore, {frameEqualTo(atOnce), acknowledged}));

    // The apps: a data update of the fader family with the record for peers.
    const QByteArray peerRecord = hex("01f201f0f1f20101") + bytes({ch.type, ch.num, ch.num, level})
        + hex("f0f1f201010a0000") + char(main);
    QVERIFY(console.tablet->waitForPayload(peerRecord, tabletBefore));
}

void EndToEndTest::faderMovedByAPcApp()
{
    settle();
    goHome();
    const unionCH ch(CHANNEL_INPUT, 5);      // CH6, at position 6 of the first layer
    QCOMPARE(comCon::surfaceChannel(6), ch);
    const quint8 level = comCon::loadField(&comCon::record(5).fader) == 160 ? 161 : 160;
    StripItem* strip = stripOf(ch);
    QVERIFY(strip);
    auto* name = strip->findChild<QLabel*>(QStringLiteral("label_name"));
    QVERIFY(name);
    const int dspBefore = console.boards.dsp->frameCount();
    const int fadersBefore = console.boards.faders->frameCount();
    const int tabletBefore = console.tablet->payloadCount();
    const int deskBefore = console.desk->payloadCount();
    // The flash below lasts 2 s: held on, it is there however late this
    // thread looks.
    const touch::HoldTimerHeldOff flashHeldOn(strip->flashTimer());

    console.tablet->request(bytes({0x00, 0x01, ch.type, ch.num, level}));

    // The DSP: the fader record 01 t n level.
    QVERIFY(waitForDspPayload(console.boards.dsp, dspBefore, bytes({0x01, ch.type, ch.num, level})));
    // The motor fader: A5 30 FB 03, fader, level, sum.
    QVERIFY(waitForFramesInOrder(console.boards.faders, fadersBefore,
                                 {frameEqualTo(hex("a530fb03") + bytes({5, level, quint8(5 + level)}))}));
    // The overview flashes the level in place of the name.
    QTRY_COMPARE_WITH_TIMEOUT(name->text(), QString_Vol(level), kWaitMs);
    QVERIFY(strip->flashTimer()->isActive());
    // The record reaches the other app, not the one that made the edit: an
    // edit of the other app's, made afterwards, reaches this one, the level did not.
    const QByteArray record = bytes({0x01, 0x01, ch.type, ch.num, level});
    QVERIFY(console.desk->waitForPayload(record, deskBefore));
    const quint8 muted = comCon::loadField(&comCon::record(15).mute) ? 0x00 : 0x7F;
    console.desk->request(bytes({0x00, 0x02, CHANNEL_INPUT, 15, muted}));
    QVERIFY(console.tablet->waitForPayload(bytes({0x01, 0x02, CHANNEL_INPUT, 15, muted}), tabletBefore));
    QVERIFY(!console.tablet->payloads().mid(tabletBefore).contains(record));
    // The app's request itself was answered: FD 32 E2 and its serial.
    QVERIFY(waitUntil([&] {
        for (const QByteArray& datagram : console.tablet->datagrams())
            if (datagram.startsWith(hex("fd32e2")))
                return true;
        return false;
    }, kWaitMs));
}

void EndToEndTest::panelKeysAndEncoderActAsTheOperatorsHands()
{
    settle();
    goHome();
    DeviceFifo* keys = console.harness->fifo(QStringLiteral("SOUND_KEY_FD"));
    DeviceFifo* encoder = console.harness->fifo(QStringLiteral("ENCODER_DEV_FD"));
    QVERIFY(keys && encoder);

    // The mute key of position 7 (68 + 7): CH7 muted or unmuted, as a tap would.
    const unionCH ch(CHANNEL_INPUT, 6);
    QCOMPARE(comCon::surfaceChannel(7), ch);
    const quint8 muted = comCon::loadField(&comCon::record(6).mute) ? 0x00 : 0x7F;
    int dspBefore = console.boards.dsp->frameCount();
    keys->sendCode(68 + 7);
    QVERIFY(waitForDspPayload(console.boards.dsp, dspBefore, bytes({0x02, ch.type, ch.num, muted})));
    StripItem* strip = stripOf(ch);
    QVERIFY(strip);
    auto* mute = strip->findChild<QToolButton*>(QStringLiteral("toolButton_MUTE"));
    QTRY_COMPARE_WITH_TIMEOUT(mute->styleSheet(),
                              QString::fromLatin1(muted ? comCon::StyleMuted : comCon::StyleOff), kWaitMs);
    dspBefore = console.boards.dsp->frameCount();
    keys->sendCode(68 + 7);
    QVERIFY(console.boards.dsp->waitForFrames(dspBefore + 1, kWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(comCon::loadField(&comCon::record(6).mute), quint8(muted ? 0x00 : 0x7F), kWaitMs);

    // The select key of position 3 (49 + 3): CH3 becomes the current channel,
    // its select LED lights and its page opens; back home its strip is marked.
    keys->sendCode(49 + 3);
    QTRY_COMPARE_WITH_TIMEOUT(comCon::getCurrentCH(), unionCH(CHANNEL_INPUT, 2), kWaitMs);
    QVERIFY(waitUntil([&] { return comCon::BytToint_Led(lastLedImage(), comCon::ledSelect(3)) == 1; }, kWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(window()->visiblePage(), static_cast<QWidget*>(window()->inputWindows()), kWaitMs);
    goHome();
    QTRY_COMPARE_WITH_TIMEOUT(stripOf(unionCH(CHANNEL_INPUT, 2))->findChild<QWidget*>(QStringLiteral("widget"))
                                  ->styleSheet(),
                              QString::fromLatin1(SelectView::SelectedStyle), kWaitMs);

    // One step of the gain encoder clockwise (1001 + 1000): CH3's preamp
    // gain one up, sent to the preamp and to the apps.
    const int source = comCon::inputSourceIndex(2);
    const int gain = comCon::loadField(&comCon::record(source).gain);
    if (gain >= 63)
        comCon::storeField(&comCon::record(source).gain, 10);
    const quint8 expected = quint8(comCon::loadField(&comCon::record(source).gain) + 1);
    const int preampBefore = console.boards.preamp->frameCount();
    const int deskBefore = console.desk->payloadCount();
    encoder->sendCode(2001);
    QTRY_COMPARE_WITH_TIMEOUT(comCon::loadField(&comCon::record(source).gain), expected, kWaitMs);
    QVERIFY(console.desk->waitForPayload(bytes({0x01, 0x09, CHANNEL_INPUT, 2, expected}), deskBefore));
    // The preamp: the gains of all inputs, as the apps were told them.
    QVERIFY(waitForFramesInOrder(console.boards.preamp, preampBefore,
                                 {frameEqualTo(comCon::ChartoByteArray_Gain(2, -1, false))}));
}

// ------------------------------------------------------- DCA, matrix, meters

void EndToEndTest::dcaMembersFromThePageAndFromAnApp()
{
    settle();
    DcaWindows* page = window()->dcaWindows();
    window()->sendSignal(CTL_SELECT_CH, CHANNEL_DCA, 0);
    QTRY_COMPARE_WITH_TIMEOUT(window()->visiblePage(), static_cast<QWidget*>(page), kWaitMs);
    QCOMPARE(page->currentDca(), 90);

    // CH3 into DCA 1 (or out of it), pressed on the page.
    QToolButton* ch3 = page->findButton(2);
    const quint8 member = comCon::loadField(&comCon::record(2).dca[0]) ? 0x00 : 0x7F;
    const int dspBefore = console.boards.dsp->frameCount();
    const int tabletBefore = console.tablet->payloadCount();
    const int deskBefore = console.desk->payloadCount();
    touch::tap(ch3);
    QCOMPARE(comCon::loadField(&comCon::record(2).dca[0]), member);
    // The DSP: a data update of the send family with CH3's DCA record,
    // DCA 1-16 as 16 bytes.
    const QByteArray dcas = char(member) + QByteArray(15, 0);
    QVERIFY(waitForDspPayload(console.boards.dsp, dspBefore, hex("f021f0f1f2210b000f0102") + dcas));
    // Every connected app: the send record 01 21, member, DCA, value.
    const QByteArray record = bytes({0x01, 0x21, CHANNEL_INPUT, 2, CHANNEL_DCA, 0, member});
    QVERIFY(console.tablet->waitForPayload(record, tabletBefore));
    QVERIFY(console.desk->waitForPayload(record, deskBefore));
    // The button follows the echo.
    QTRY_COMPARE_WITH_TIMEOUT(ch3->styleSheet(), QString::fromLatin1(member ? comCon::StyleOn : comCon::StyleOff),
                              kWaitMs);

    // The tablet puts CH4 into DCA 1: its button lights.
    QToolButton* ch4 = page->findButton(3);
    console.tablet->request(bytes({0x00, 0x21, CHANNEL_INPUT, 3, CHANNEL_DCA, 0, 0x7F}));
    QTRY_COMPARE_WITH_TIMEOUT(ch4->styleSheet(), QString::fromLatin1(comCon::StyleOn), kWaitMs);
    QCOMPARE(comCon::loadField(&comCon::record(3).dca[0]), quint8(0x7F));
    console.tablet->request(bytes({0x00, 0x21, CHANNEL_INPUT, 3, CHANNEL_DCA, 0, 0x00}));
    QTRY_COMPARE_WITH_TIMEOUT(ch4->styleSheet(), QString::fromLatin1(comCon::StyleOff), kWaitMs);
}

void EndToEndTest::matrixSourcesFromThePageAndFromAnApp()
{
    settle();
    MatrixWindows* page = window()->matrixWindows();
    window()->sendSignal(CTL_SELECT_CH, CHANNEL_MATRIX, 0);
    QTRY_COMPARE_WITH_TIMEOUT(window()->visiblePage(), static_cast<QWidget*>(page), kWaitMs);

    // AUX2 feeds matrix 1 (or stops feeding it), pressed on the page.
    QToolButton* aux2 = page->sourceButton(1);
    const quint8 fed = comCon::loadField(&comCon::record(82).matrixSource[1]) ? 0x00 : 0x7F;
    const int dspBefore = console.boards.dsp->frameCount();
    const int tabletBefore = console.tablet->payloadCount();
    const int deskBefore = console.desk->payloadCount();
    touch::tap(aux2);
    QCOMPARE(comCon::loadField(&comCon::record(82).matrixSource[1]), fed);
    // The DSP: AUX output 2 takes matrix 1 in place of its bus, or its bus again.
    const QByteArray feed = fed ? bytes({CHANNEL_MATRIX, 0}) : bytes({CHANNEL_AUX, 1});
    QVERIFY(waitForDspPayload(console.boards.dsp, dspBefore, bytes({0xA7, CHANNEL_AUX, 1}) + feed));
    // Every connected app: the send record 01 21, matrix, bus, value.
    const QByteArray record = bytes({0x01, 0x21, CHANNEL_MATRIX, 0, CHANNEL_AUX, 1, fed});
    QVERIFY(console.tablet->waitForPayload(record, tabletBefore));
    QVERIFY(console.desk->waitForPayload(record, deskBefore));
    QTRY_COMPARE_WITH_TIMEOUT(aux2->styleSheet(), QString::fromLatin1(fed ? comCon::StyleOn : comCon::StyleOff),
                              kWaitMs);

    // The tablet gives AUX3 to matrix 1: its button lights.
    QToolButton* aux3 = page->sourceButton(2);
    console.tablet->request(bytes({0x00, 0x21, CHANNEL_MATRIX, 0, CHANNEL_AUX, 2, 0x7F}));
    QTRY_COMPARE_WITH_TIMEOUT(aux3->styleSheet(), QString::fromLatin1(comCon::StyleOn), kWaitMs);
    console.tablet->request(bytes({0x00, 0x21, CHANNEL_MATRIX, 0, CHANNEL_AUX, 2, 0x00}));
    QTRY_COMPARE_WITH_TIMEOUT(aux3->styleSheet(), QString::fromLatin1(comCon::StyleOff), kWaitMs);
}

void EndToEndTest::anEmptiedDcaOrMatrixNameBringsTheDefaultBack_data()
{
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<QString>("nameButton");
    QTest::addColumn<QString>("defaultName");

    QTest::newRow("DCA 2") << unionCH(CHANNEL_DCA, 1) << "toolButton_Name_2" << "DCA2";
    QTest::newRow("matrix 3") << unionCH(CHANNEL_MATRIX, 2) << "toolButton_Name_3" << "Matrix3";
}

void EndToEndTest::anEmptiedDcaOrMatrixNameBringsTheDefaultBack()
{
    QFETCH(unionCH, channel);
    QFETCH(QString, nameButton);
    QFETCH(QString, defaultName);

    settle();
    QWidget* page = channel.type == CHANNEL_DCA ? static_cast<QWidget*>(window()->dcaWindows())
                                                : static_cast<QWidget*>(window()->matrixWindows());
    window()->sendSignal(CTL_SELECT_CH, channel.type, channel.num);
    QTRY_COMPARE_WITH_TIMEOUT(window()->visiblePage(), page, kWaitMs);
    auto* button = page->findChild<QToolButton*>(nameButton);
    QVERIFY(button);
    // The apps' name record: 01 FD, the channel, then the name, if any.
    const QByteArray nameRecord = bytes({0x01, 0xFD, channel.type, channel.num});
    const auto enteredOnTheKeyboard = [button](const QString& text) {
        const auto answer = page::ModalAnswer::keyboardOk(text);
        touch::tap(button);
        return QTest::qWaitFor([&answer] { return answer->answered(); }, kWaitMs);
    };

    int tabletBefore = console.tablet->payloadCount();
    QVERIFY(enteredOnTheKeyboard(QStringLiteral("Brass")));
    QVERIFY(console.tablet->waitForPayload(nameRecord + "Brass", tabletBefore));
    QTRY_COMPARE_WITH_TIMEOUT(button->text(), QStringLiteral("Brass"), kWaitMs);

    // Emptied: every app gets the record without a name, the displays clear
    // the user name, and the page shows the default name.
    tabletBefore = console.tablet->payloadCount();
    const int deskBefore = console.desk->payloadCount();
    const int displaysBefore = console.boards.displays->frameCount();
    QVERIFY(enteredOnTheKeyboard(QString()));
    QVERIFY(console.tablet->waitForPayload(nameRecord, tabletBefore));
    QVERIFY(console.desk->waitForPayload(nameRecord, deskBefore));
    const auto nameCleared = [&] {
        for (const QByteArray& frame : framesSince(console.boards.displays, displaysBefore)) {
            if (frame.size() > 3
                && frame == comCon::smallScreenNameClear(quint8(frame.at(3)), channel.type, channel.num, false))
                return true;
        }
        return false;
    };
    QVERIFY(waitUntil(nameCleared, kWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(button->text(), defaultName, kWaitMs);
    QVERIFY(!comCon::hasChannelName(comCon::checkedChannelIndex(channel)));
}

void EndToEndTest::meterBridgeSelectsTheChannelUnderTheFinger()
{
    settle();
    goHome();
    auto* levelButton = window()->findChild<QToolButton*>(QStringLiteral("toolButton_Level"));
    QVERIFY(levelButton);
    touch::tap(levelButton);
    auto* bridgePage = window()->findChild<LevelWindows*>(QStringLiteral("page_Level"));
    QTRY_COMPARE_WITH_TIMEOUT(window()->visiblePage(), static_cast<QWidget*>(bridgePage), kWaitMs);

    // The finger lands on CH5's meter and lifts.
    auto* inputs = bridgePage->findChild<QGroupBox*>(QStringLiteral("groupBox_Input"));
    touch::tap(inputs, bridgePage->bar(4)->geometry().center());
    QCOMPARE(bridgePage->selectedChannel(), 4);
    QTRY_COMPARE_WITH_TIMEOUT(comCon::getCurrentCH(), unionCH(CHANNEL_INPUT, 4), kWaitMs);
    QVERIFY(waitUntil([&] { return comCon::BytToint_Led(lastLedImage(), comCon::ledSelect(5)) == 1; }, kWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(window()->visiblePage(), static_cast<QWidget*>(window()->inputWindows()), kWaitMs);
}

// ---------------------------------------------------------------- user modes

void EndToEndTest::pcAppPlaysAndStopsAFileOfTheDisk()
{
    settle();
    auto* player = window()->findChild<MusicPlayer*>(QStringLiteral("page_MP3"));
    QVERIFY(player);
    // A disk with one folder and one file, mounted at "/udisk".
    env.makeDir(QStringLiteral("/udisk/Live"));
    QCOMPARE(QProcess::execute(QStringLiteral("sox"), {"-n", "-r", "8000", "-c", "1", env.path("/udisk/song.wav"),
                                                       "synth", "30", "sine", "440"}),
             0);
    QVERIFY(env.writeFile("/proc/mounts", "/dev/sda1 /udisk vfat rw 0 0\n"));
    QVERIFY(env.writeFile("/proc/partitions", "major minor  #blocks  name\n   8        1   15557120 sda1\n"));
    QMetaObject::invokeMethod(console.bridge->mountWatcher(), "onUsbTimeout", Qt::QueuedConnection);
    QTRY_COMPARE_WITH_TIMEOUT(player->fileCount(), 1, kWaitMs);
    QCOMPARE(player->firstFileRow(), 1);

    // The tablet's play button plays the first file; both apps are told.
    const int tabletBefore = console.tablet->payloadCount();
    const int deskBefore = console.desk->payloadCount();
    console.tablet->request(bytes({0x00, 0xFC, 0x02, 0x01}));
    QTRY_COMPARE_WITH_TIMEOUT(comCon::Mp3Data.statusCode, 1, kWaitMs);
    QCOMPARE(comCon::mp3FileName(), QStringLiteral("song.wav"));
    const QByteArray playing = comCon::DataPackMp3Status(comCon::TOWARD_PEER);
    // Disk present, playing, sequence, the name.
    QVERIFY(playing.endsWith(bytes({0x7F, 0x01, 0x01, 0x08}) + "song.wav"));
    const auto told = [](PcApp* app, int from, const QByteArray& status) {
        return waitUntil([&] {
            for (const QByteArray& payload : app->payloads().mid(from)) {
                if (payload.contains(status))
                    return true;
            }
            return false;
        }, kWaitMs);
    };
    QVERIFY(told(console.tablet, tabletBefore, playing));
    QVERIFY(told(console.desk, deskBefore, playing));

    // Its stop button stops.
    const int stopFrom = console.desk->payloadCount();
    console.tablet->request(bytes({0x00, 0xFC, 0x02, 0x00}));
    QTRY_COMPARE_WITH_TIMEOUT(comCon::Mp3Data.statusCode, 4, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!player->isLoading(), kWaitMs);
    QVERIFY(told(console.desk, stopFrom, comCon::DataPackMp3Status(comCon::TOWARD_PEER)));
}

void EndToEndTest::pcAppSavesAndRecallsAUserMode()
{
    settle();
    const int mode = 3;
    const int index = 7;        // CH8's level is changed after the save
    const quint8 saved = comCon::loadField(&comCon::record(index).fader) == 100 ? 101 : 100;
    console.tablet->request(bytes({0x00, 0x01, CHANNEL_INPUT, index, saved}));
    QTRY_COMPARE_WITH_TIMEOUT(comCon::loadField(&comCon::record(index).fader), saved, kWaitMs);
    settle();

    // The save: the mode's files under the private root.
    const QString folder = env.path(QStringLiteral("/Data/USER_%1/").arg(mode));
    console.tablet->request(bytes({0x00, 0xF3, 0x00, mode}));
    QVERIFY(waitUntil([&] { return QFile::exists(folder + QStringLiteral("NULL.txt")); }, kWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(window::shownNotice().text, QStringLiteral("Save User-3 Successfully !"), kWaitMs);
    QVERIFY(QDir(folder).entryList(QDir::Files).size() > 1);
    window::closeNotice();

    // A change after the save.
    console.tablet->request(bytes({0x00, 0x01, CHANNEL_INPUT, index, quint8(saved + 20)}));
    QTRY_COMPARE_WITH_TIMEOUT(comCon::loadField(&comCon::record(index).fader), quint8(saved + 20), kWaitMs);
    settle();

    // The recall: every board gets its part of the push, in the push's order.
    struct Before {
        int dsp, effects, faders, preamp, displays, led, desk, tablet;
    };
    const Before before{console.boards.dsp->frameCount(), console.boards.effects->frameCount(), console.boards.faders->frameCount(),
                        console.boards.preamp->frameCount(), console.boards.displays->frameCount(),
                        int(console.harness->fifo(QStringLiteral("LED_DEV_FD"))->received().size()),
                        console.desk->payloadCount(), console.tablet->payloadCount()};
    const QByteArray lineBefore = console.harness->line(QStringLiteral("GAIN_FX_FD"))->received();
    ThreadSpy markers(console.bridge->writer(), &CDownWritePort::sigWritListener);
    bool busyShown = false;
    struct ShowWatch : QObject {
        bool* shown;
        explicit ShowWatch(bool* s) : shown(s) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Show)
                *shown = true;
            return false;
        }
    } watch(&busyShown);
    window()->loadWindows()->installEventFilter(&watch);

    console.tablet->request(bytes({0x00, 0xF3, 0x01, mode}));

    // The progress marker behind the push returns; "DSP_LOAD" was shown and goes.
    QVERIFY(waitUntil([&] {
        for (const QList<QVariant>& marker : markers)
            if (marker.at(0).value<SendType>().name == QLatin1String("SCREEN_FD"))
                return true;
        return false;
    }, 60000));
    QTRY_VERIFY_WITH_TIMEOUT(!window::busyShown(window()), kWaitMs);
    window()->loadWindows()->removeEventFilter(&watch);
    QVERIFY(busyShown);
    QTRY_VERIFY_WITH_TIMEOUT(comCon::INITEND, kWaitMs);

    // The stored value is back, and on the DSP line in the full state.
    QCOMPARE(comCon::loadField(&comCon::record(index).fader), saved);

    // DSP: the five data updates 0, 46, 47, 90, 54, in order.
    QList<FrameKind> updates;
    QByteArray fullState;
    for (const int selector : {0, 46, 47, 90, 54}) {
        SendPack expected;
        expected.wait = true;
        comCon::sendDspData(expected, CTL_DATA_UPDATE, MessageCtl(), selector);
        const QByteArray payload = dspPayload(expected.data);
        if (fullState.isEmpty())
            fullState = payload;
        updates.append([payload](const QByteArray& frame) { return dspPayload(frame) == payload; });
    }
    QVERIFY(waitForFramesInOrder(console.boards.dsp, before.dsp, updates));
    // The full state carries CH8's stored level in its fader record of the inputs.
    QVERIFY(fullState.contains(hex("f0f1f20101000f")));
    const int faders = int(fullState.indexOf(hex("f0f1f20101000f"))) + 7;
    QCOMPARE(quint8(fullState.at(faders + index)), saved);

    // Effect processor: the whole unit; preamps: all gains 0, then all gains.
    const auto startingWith = [](const QByteArray& prefix) {
        return [prefix](const QByteArray& frame) { return frame.startsWith(prefix); };
    };
    QVERIFY(waitForFramesInOrder(console.boards.effects, before.effects, {startingWith(hex("d2323302"))}));
    QVERIFY(waitForFramesInOrder(console.boards.preamp, before.preamp,
                                 {frameEqualTo(comCon::ChartoByteArray_Gain(4, -1, false)),
                                  frameEqualTo(comCon::ChartoByteArray_Gain(2, -1, false))}));
    // On the shared line the effect processor comes before the DSP's updates.
    const QByteArray line = console.harness->line(QStringLiteral("GAIN_FX_FD"))->received().mid(lineBefore.size());
    const int effectsAt = int(line.indexOf(hex("d2323302")));
    const int firstUpdateAt = int(line.indexOf(hex("f000f0f1f2")));
    QVERIFY(effectsAt >= 0 && firstUpdateAt > effectsAt);

    // Faders: all faders of the layer.
    QVERIFY(waitForFramesInOrder(console.boards.faders, before.faders, {startingWith(hex("a530f0"))}));
    // LEDs: the image again.
    const DeviceFifo* leds = console.harness->fifo(QStringLiteral("LED_DEV_FD"));
    QVERIFY(waitUntil([&] { return leds->received().size() >= before.led + 56; }, kWaitMs));

    // Displays: off, faders, the data of ten types, the names cleared for
    // twelve types, then on (twice: no glyphs to wait for). A frame whose
    // answer came late went again meanwhile: its copy is left out.
    QList<quint8> codes;
    for (const QByteArray& f : console.boards.displays->framesWithoutResends(before.displays)) {
        if (subCode(f) != Meters)
            codes.append(subCode(f));
    }
    QList<quint8> expectedCodes{Enable, Faders};
    for (int i = 0; i < 10; ++i)
        expectedCodes.append(DataAll);
    for (int i = 0; i < 12; ++i)
        expectedCodes.append(NameClear);
    expectedCodes << Enable << Enable;
    const int first = int(codes.indexOf(Enable));
    QVERIFY(first >= 0);
    // The faders' own refresh follows 300 ms after the first on a timer of
    // its own: on a slow machine it falls anywhere in the sequence.
    QList<quint8> sequence;
    for (const quint8 code : codes.mid(first)) {
        if (code != Faders || !sequence.contains(Faders))
            sequence.append(code);
    }
    QCOMPARE(sequence.mid(0, expectedCodes.size()), expectedCodes);

    // The apps: loading begins, loading ends, then the completion status.
    for (PcApp* app : {console.desk, console.tablet}) {
        const int from = app == console.desk ? before.desk : before.tablet;
        QVERIFY(app->waitForPayload(hex("01f1007f"), from));
        const QList<QByteArray> got = app->payloads().mid(from);
        const int begins = int(got.indexOf(hex("01f1007e")));
        const int ends = int(got.indexOf(hex("01f1f2007f")));
        const int done = int(got.indexOf(hex("01f1007f")));
        QVERIFY2(begins >= 0 && ends > begins && done > ends,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(begins).arg(ends).arg(done)));
    }
}

void EndToEndTest::userModeSavedAndRecalledOnTheScenesPage()
{
    settle();
    const int mode = 4;
    const int index = 9;        // CH10's level is changed after the save
    const quint8 saved = comCon::loadField(&comCon::record(index).fader) == 120 ? 121 : 120;
    console.tablet->request(bytes({0x00, 0x01, CHANNEL_INPUT, index, saved}));
    QTRY_COMPARE_WITH_TIMEOUT(comCon::loadField(&comCon::record(index).fader), saved, kWaitMs);
    settle();

    touch::tap(window()->findChild<QToolButton*>(QStringLiteral("toolButton_Scenes")));
    auto* scenes = window()->findChild<ScenesWindows*>(QStringLiteral("page_Scenes"));
    QVERIFY(scenes);
    QCOMPARE(window()->visiblePage(), static_cast<QWidget*>(scenes));
    auto* tiles = scenes->findChild<QListView*>(QStringLiteral("tableView"));
    const QModelIndex tile = scenes->modeModel()->index(mode - 1, 0);

    // Tile 4, Save, yes: the mode's files under the private root.
    const QString folder = env.path(QStringLiteral("/Data/USER_%1/").arg(mode));
    QFile::remove(folder + QStringLiteral("NULL.txt"));
    {
        auto yes = page::ModalAnswer::messageBox(true);
        touch::tap(tiles->viewport(), tiles->visualRect(tile).center());
        touch::tap(scenes->findChild<QToolButton*>(QStringLiteral("SaveMode")));
        QVERIFY(yes->answered());
    }
    QVERIFY(waitUntil([&] { return QFile::exists(folder + QStringLiteral("NULL.txt")); }, kWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(window::shownNotice().text, QStringLiteral("Save User-4 Successfully !"), kWaitMs);
    window::closeNotice();

    console.tablet->request(bytes({0x00, 0x01, CHANNEL_INPUT, index, quint8(saved + 20)}));
    QTRY_COMPARE_WITH_TIMEOUT(comCon::loadField(&comCon::record(index).fader), quint8(saved + 20), kWaitMs);
    settle();

    // Tile 4, still chosen (a second tap this soon would rename it), Load,
    // yes: the full state on the DSP line with the saved level.
    QCOMPARE(tiles->currentIndex(), tile);
    const int dspBefore = console.boards.dsp->frameCount();
    {
        auto yes = page::ModalAnswer::messageBox(true);
        touch::tap(scenes->findChild<QToolButton*>(QStringLiteral("LoadMode")));
        QTRY_VERIFY_WITH_TIMEOUT(yes->answered(), kWaitMs);
    }
    const QByteArray faderRecord = hex("f0f1f20101000f");
    QVERIFY(waitUntil([&] {
        for (const QByteArray& frame : framesSince(console.boards.dsp, dspBefore)) {
            const QByteArray payload = dspPayload(frame);
            const int at = int(payload.indexOf(faderRecord));
            if (payload.startsWith(hex("f0")) && at >= 0 && payload.size() > at + 7 + index)
                return quint8(payload.at(at + 7 + index)) == saved;
        }
        return false;
    }, 60000));
    QTRY_VERIFY_WITH_TIMEOUT(!window::busyShown(window()), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(comCon::INITEND, kWaitMs);
    QCOMPARE(comCon::loadField(&comCon::record(index).fader), saved);
    QCOMPARE(scenes->markedMode(), mode);
    QVERIFY(tile.data(Qt::UserRole + 2).toBool());
    QCOMPARE(scenes->findChild<QLabel*>(QStringLiteral("label_title"))->text(), QStringLiteral("  Scene setting [4]"));
}

// ---------------------------------------------------------------- pages

void EndToEndTest::sendMovedOnAnAuxBusPage()
{
    settle();
    goHome();
    const unionCH aux7(CHANNEL_AUX, 6);
    const unionCH ch5(CHANNEL_INPUT, 4);
    // The send sub-page puts the bus's sends on the panel's faders; the
    // channel selected before comes back at the end, the faders on levels.
    const unionCH selectedBefore = comCon::getCurrentCH();
    const auto reselect = qScopeGuard([&] {
        window()->sendSignal(CTL_SELECT_CH, selectedBefore.type, selectedBefore.num, 0);
        QTRY_COMPARE_WITH_TIMEOUT(comCon::loadField(&comCon::global().faderMode), 0, kWaitMs);
        // The control core puts the faders back before the window has its
        // echo, which opens the selected channel's page: home comes after it.
        settle();
        goHome();
    });
    overview()->switchPage(aux7);
    StripItem* strip = stripOf(aux7);
    QVERIFY(strip);
    // The strip's send area opens the bus's page on its sends once the
    // selection comes back.
    touch::tap(strip->area(4));
    OutputWindows* page = window()->outputWindows();
    QTRY_COMPARE_WITH_TIMEOUT(window()->visiblePage(), static_cast<QWidget*>(page), kWaitMs);
    QCOMPARE(page->currentBus(), aux7);
    auto* fader = page->findChild<CS_Slider*>(QStringLiteral("verticalSlider_CH5"));
    auto* label = page->findChild<QLabel*>(QStringLiteral("label_CH5_V"));
    QVERIFY(fader && label);
    QTRY_VERIFY_WITH_TIMEOUT(fader->isVisible(), kWaitMs);
    QCOMPARE(fader->value(), int(comCon::loadField(&comCon::record(4).auxSend[6])));

    dragSendThenTabletSetsIt(fader, label, ch5, aux7, &comCon::record(4).auxSend[6]);
}

void EndToEndTest::matrixSendMovedOnTheMainBusPage()
{
    settle();
    goHome();
    const unionCH main(CHANNEL_MAIN, 0);
    const unionCH matrix3(CHANNEL_MATRIX, 2);
    const auto backHome = qScopeGuard([&] { goHome(); });
    // A level the drag can raise, whatever the cases before left.
    StrCH& record = comCon::record(comCon::flatIndex(CHANNEL_MAIN, 0));
    comCon::storeField(&record.matrixSend[2], 100);
    overview()->switchPage(main);
    StripItem* strip = stripOf(main);
    QVERIFY(strip);
    // The strip's send area opens the main bus's page on its sends once the
    // selection comes back.
    touch::tap(strip->area(4));
    MainOutputWindow* page = window()->mainOutputWindow();
    QTRY_COMPARE_WITH_TIMEOUT(window()->visiblePage(), static_cast<QWidget*>(page), kWaitMs);
    QCOMPARE(page->currentBus(), main);
    auto* fader = page->findChild<CS_Slider*>(QStringLiteral("verticalSlider_Matrix_3"));
    auto* label = page->findChild<QLabel*>(QStringLiteral("label_Matrix_V_3"));
    QVERIFY(fader && label);
    page->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentWidget(
        page->findChild<QWidget*>(QStringLiteral("tab_Matrix")));
    QTRY_VERIFY_WITH_TIMEOUT(fader->isVisible(), kWaitMs);
    QCOMPARE(fader->value(), 100);

    dragSendThenTabletSetsIt(fader, label, main, matrix3, &record.matrixSend[2]);
}

// ---------------------------------------------------------------- bad input

void EndToEndTest::framesSplitOverReadsAndGarbageOnTheFaderLine()
{
    settle();
    SerialLine* line = console.harness->line(QStringLiteral("FADER_FD"));
    const int position = 3;
    const int index = comCon::checkedChannelIndex(comCon::surfaceChannel(position));
    QVERIFY(index >= 0);

    // A report in two-byte pieces, a few milliseconds apart.
    Faults split;
    split.splitSize = 2;
    split.splitGapMs = 3;
    line->setFaults(Direction::ToConsole, split);
    const quint8 first = comCon::loadField(&comCon::record(index).fader) == 120 ? 121 : 120;
    int dspBefore = console.boards.dsp->frameCount();
    console.boards.faders->send(faderReportMoving(position, first));
    QTRY_COMPARE_WITH_TIMEOUT(comCon::loadField(&comCon::record(index).fader), first, kWaitMs);
    QVERIFY(console.boards.dsp->waitForFrames(dspBefore + 1, kWaitMs));
    line->setFaults(Direction::ToConsole, Faults());

    // Garbage, a report cut short, then a whole report: the whole one counts.
    const quint8 second = quint8(first + 5);
    dspBefore = console.boards.dsp->frameCount();
    console.boards.faders->send(hex("00ff13a5a530") + faderReportMoving(position, 1).left(9) + hex("5a5a")
                        + faderReportMoving(position, second));
    QTRY_COMPARE_WITH_TIMEOUT(comCon::loadField(&comCon::record(index).fader), second, kWaitMs);
    const unionCH ch = comCon::surfaceChannel(position);
    QVERIFY(waitForDspPayload(console.boards.dsp, dspBefore,
                              hex("f001f0f1f201") + bytes({ch.type, ch.num, ch.num, second}) + hex("f0f1f2010a0000")
                                  + char(comCon::loadField(&comCon::record(33).fader))));
    // The line keeps working afterwards.
    dspBefore = console.boards.dsp->frameCount();
    console.boards.faders->send(faderReportMoving(position, first));
    QTRY_COMPARE_WITH_TIMEOUT(comCon::loadField(&comCon::record(index).fader), first, kWaitMs);
}

void EndToEndTest::aDroppedAcknowledgementIsResent()
{
    settle();
    const int index = 9;
    const quint8 level = comCon::loadField(&comCon::record(index).fader) == 90 ? 91 : 90;
    const int dspBefore = console.boards.dsp->frameCount();

    // The DSP takes the level's frame but its acknowledgement never comes.
    // Frames of earlier actions may still be on their way and are answered.
    const QByteArray payload = bytes({0x01, CHANNEL_INPUT, index, level});
    const auto carriesTheLevel = [payload](const QByteArray& frame) {
        return frame.size() > 3 && frame == dspFrame(quint8(frame.at(3)), payload);
    };
    console.boards.dsp->leaveUnacknowledgedOnce(carriesTheLevel);
    auto restore = qScopeGuard([this] { console.boards.dsp->leaveUnacknowledgedOnce(nullptr); });
    console.tablet->request(bytes({0x00, 0x01, CHANNEL_INPUT, index, level}));

    // The frame comes again about a second later, the same bytes, and is then taken.
    QList<QByteArray> levelFrames;
    QVERIFY(waitUntil([&] {
        levelFrames.clear();
        for (const QByteArray& frame : framesSince(console.boards.dsp, dspBefore)) {
            if (carriesTheLevel(frame))
                levelFrames.append(frame);
        }
        return levelFrames.size() >= 2;
    }, kWaitMs));
    QCOMPARE(levelFrames.at(1), levelFrames.at(0));
    // No communication error: the resend was acknowledged.
    QVERIFY(!window::shownNotice().text.contains(QStringLiteral("Communication error")));
}

void EndToEndTest::aBoardFallingSilentIsReportedAndTheRestWorks()
{
    settle();
    // The fader board stops answering.
    console.boards.faders->setAcknowledging(false);
    auto restore = qScopeGuard([this] { console.boards.faders->setAcknowledging(true); });
    const int index = 4;        // CH5, on a fader of the first layer
    const quint8 level = comCon::loadField(&comCon::record(index).fader) == 70 ? 71 : 70;
    console.tablet->request(bytes({0x00, 0x01, CHANNEL_INPUT, index, level}));

    // After its resends the console says so, naming the line.
    QTRY_COMPARE_WITH_TIMEOUT(window::shownNotice().text, QStringLiteral("[FADER_FD:ANSWER:]Communication error!"),
                              kGiveUpMs);

    // The DSP and the apps keep working.
    window::closeNotice();
    const int dspBefore = console.boards.dsp->frameCount();
    const int deskBefore = console.desk->payloadCount();
    const quint8 muted = comCon::loadField(&comCon::record(12).mute) ? 0x00 : 0x7F;
    console.tablet->request(bytes({0x00, 0x02, CHANNEL_INPUT, 12, muted}));
    QVERIFY(waitForDspPayload(console.boards.dsp, dspBefore, bytes({0x02, CHANNEL_INPUT, 12, muted})));
    QVERIFY(console.desk->waitForPayload(bytes({0x01, 0x02, CHANNEL_INPUT, 12, muted}), deskBefore));
}

void EndToEndTest::aVanishedPcAppIsDroppedAfterItsHeartbeats()
{
    settle();
    PcApp* gone = console.addPcApp(QStringLiteral("127.0.0.4"));
    QVERIFY(gone);
    gone->connectToConsole();
    QVERIFY(gone->waitForPayload(hex("01f1f07f")));
    QTRY_VERIFY_WITH_TIMEOUT(comCon::connectObjList().contains(gone->identity()), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(gone->answeredAll(), kWaitMs);

    // It stops answering: its next heartbeat goes unanswered and it is dropped.
    gone->setAnswering(false);
    QTRY_VERIFY_WITH_TIMEOUT(!comCon::connectObjList().contains(gone->identity()), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(window::shownNotice().text, QStringLiteral("Connection down!"), kWaitMs);
    // The heartbeat it never answered: 01 FA.
    QVERIFY(gone->payloads().contains(hex("01fa")));
    // The others stay.
    QVERIFY(comCon::connectObjList().contains(console.tablet->identity()));
    QVERIFY(comCon::connectObjList().contains(console.desk->identity()));
}

QTEST_MAIN(EndToEndTest)
#include "test_end_to_end.moc"
