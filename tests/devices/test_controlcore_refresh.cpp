// The control core's 50 ms refresh (LED flashing, LED image on change, the
// small displays' meters, level data to peers and central control), the
// LEDs a message changes and the tap-tempo LED. The refresh is driven by
// calling timeout() tick by tick.

#include "core/comcon.h"
#include "core_fixture.h"
#include "core/comcon_led.h"
#include "devices/surface/comcon_screen.h"
#include "core/comcon_surface.h"
#include "devices/core/controlcore.h"
#include "testenvironment.h"

#include <QLoggingCategory>
#include <QTest>

namespace {

// Checks what ControlCore writes on its refresh ticks and in response to messages, by calling
// timeout() through ticks() and calling the message and LED handlers directly. Writes are read
// back from CoreRecorder port by port. init() calls resetCoreState and shows the main bus; each
// test then sets the globals and records it needs before building its core. LED results come from
// the LED image or from SurfaceFixture::litLeds(), and the number of image writes per message is
// checked as well. The tap LED is observed through writes to the TAP port, where a tapMs of -1
// means the LED has stopped.
const SendType FromPage(CorePort::FromTouch);
// The peer that is both connected and subscribed to levels in levelDataOnlyWhenChanged.
const SendType MeterPeer(QStringLiteral("NET_UDP_FD"), QStringLiteral("10.0.0.9"), QStringLiteral("36895"));
// Central control, known by its port name alone; it subscribes by type in the level test.
const SendType Central(QStringLiteral("CEN_CTL_FD"));

} // namespace

class ControlCoreRefreshTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cycleOfFiftyTicks();
    void unchangedMeterFrameRepeatedTenTimes();
    void metersWaitWhileTheDisplaysAreBusy();
    void levelDataOnlyWhenChanged();
    void nothingBuiltWithoutPeers();
    void demonstrationOnly();
    void tapLed_data();
    void tapLed();
    void channelSectionLeds();
    void gateSwitchOfTheDigitalInputChangesNoLed();
    void phantomLedOfTheInputSource();
    void muteOfAnotherChannel();
    void linkPartnersLeds();
    void directLedRequestWrittenAtOnce();

private:
    // Each call is one tick, and 50 ticks make one full cycle of the refresh counter.
    void ticks(ControlCore& core, int count)
    {
        for (int i = 0; i < count; ++i)
            core.timeout();
    }

    TestEnvironment env;
};

void ControlCoreRefreshTest::initTestCase()
{
    QLoggingCategory::setFilterRules(QString::fromLatin1(kQuietRoutingLogs));
}

void ControlCoreRefreshTest::init()
{
    resetCoreState(env);
    // The main bus is shown unless a test selects another channel.
    comCon::setCurrentCH(Main());
}

void ControlCoreRefreshTest::cycleOfFiftyTicks()
{
    ControlCore core;
    CoreRecorder recorder(&core);
    // AUX sends on the faders: their key blinks, so every flash step changes
    // the LED image.
    comCon::global().faderMode = comCon::FADER_AUX_SENDS;

    ticks(core, 50);

    const QList<CoreWrite> images = recorder.to(CorePort::Leds);
    // Ten images in one cycle: one per flash step, since every step changes the image here.
    QCOMPARE(images.size(), 10);
    for (const CoreWrite& image : images) {
        // An LED image is 56 bytes and is sent without acknowledgement.
        QCOMPARE(image.frame.size(), 56);
        QVERIFY(!image.acknowledged);
    }
    // Consecutive images show the AUX-sends LED in opposite states.
    QCOMPARE(comCon::BytToint_Led(images[0].frame, comCon::LED_AUX_SENDS_ON_FADERS),
             1 - comCon::BytToint_Led(images[1].frame, comCon::LED_AUX_SENDS_ON_FADERS));
    // Ticks 0, 4, ... 48: the first meter frame and 10 repeats of it.
    QCOMPARE(recorder.to(CorePort::SmallScreens).size(), 11);

    // The counter wraps: the next cycle flashes at its tick 0 again.
    recorder.clear();
    ticks(core, 1);
    // Tick 50 is tick 0 of the next cycle, so it flashes again.
    QCOMPARE(recorder.to(CorePort::Leds).size(), 1);
}

void ControlCoreRefreshTest::unchangedMeterFrameRepeatedTenTimes()
{
    ControlCore core;
    CoreRecorder recorder(&core);
    // Over 120 ticks only 11 frames go out, because the repeats run out.
    ticks(core, 120);
    QList<CoreWrite> meters = recorder.to(CorePort::SmallScreens);
    QCOMPARE(meters.size(), 11);
    for (const CoreWrite& meter : meters) {
        // Every frame equals the current small-screen level frame.
        QCOMPARE(meter.frame, comCon::smallScreenLevel());
        QVERIFY(!meter.acknowledged);
    }

    // New meters: the new frame, then again 10 repeats at most.
    comCon::AllLevel[0].left = -10;
    comCon::AllLevel[0].right = -10;
    recorder.clear();
    ticks(core, 120);
    meters = recorder.to(CorePort::SmallScreens);
    QCOMPARE(meters.size(), 11);
    QCOMPARE(meters[0].frame, comCon::smallScreenLevel());
}

void ControlCoreRefreshTest::metersWaitWhileTheDisplaysAreBusy()
{
    ControlCore core;
    CoreRecorder recorder(&core);
    // With the flag false, no meter frame is written however many ticks pass.
    comCon::IS_SCREEN_LEVEL_SEND = false;
    ticks(core, 50);
    QVERIFY(recorder.to(CorePort::SmallScreens).isEmpty());

    comCon::IS_SCREEN_LEVEL_SEND = true;
    // Four ticks after the flag is set are enough for one frame.
    ticks(core, 4);
    QCOMPARE(recorder.to(CorePort::SmallScreens).size(), 1);
}

void ControlCoreRefreshTest::levelDataOnlyWhenChanged()
{
    using namespace comCon;
    ControlCore core;
    CoreRecorder recorder(&core);
    appendConnectObj(MeterPeer);
    // The peer must be both connected and a level subscriber to get level data.
    appendLevelObj(MeterPeer);
    appendSubscribeType(Central, 0xA2);
    const SendType bladesOnly(QStringLiteral("CEN_CTL_FD"), QStringLiteral("2"));
    appendSubscribeType(bladesOnly, 0xB0);

    ticks(core, 50);
    QList<CoreWrite> toPeer = recorder.to(MeterPeer.name);
    QList<CoreWrite> toCentral = recorder.to(Central.name);
    QCOMPARE(toPeer.size(), 1);
    QVERIFY(!toPeer[0].acknowledged);
    SendPack levels;
    // The expected peer frame is built with the same sendPcData call the core's level packet must
    // match.
    sendPcData(levels, CTL_DATA_UPDATE, MessageCtl(), CTL_LEVEL_SUBSCRIBE);
    QCOMPARE(toPeer[0].frame, levels.data);
    QCOMPARE(toCentral.size(), 1);     // the B0 subscriber gets no meters
    QVERIFY(toCentral[0].frame.startsWith(QByteArray::fromHex("ffa2")));
    QCOMPARE(toCentral[0].frame.size(), 2 + 50);

    // A meter moves: each gets the new data once.
    AllLevel[3].left = -6;
    recorder.clear();
    // After the meter moves, each receiver gets exactly one packet over the next cycle.
    ticks(core, 50);
    QCOMPARE(recorder.to(MeterPeer.name).size(), 1);
    QCOMPARE(recorder.to(Central.name).size(), 1);
}

void ControlCoreRefreshTest::nothingBuiltWithoutPeers()
{
    ControlCore core;
    CoreRecorder recorder(&core);
    ticks(core, 50);
    // With no peers or subscribers registered, only the LED and small-screen ports are written.
    for (const CoreWrite& write : recorder.writes)
        QVERIFY2(write.port == CorePort::Leds || write.port == CorePort::SmallScreens, qPrintable(write.port));
}

void ControlCoreRefreshTest::demonstrationOnly()
{
    using namespace comCon;
    ControlCore core;
    CoreRecorder recorder(&core);
    global().faderMode = FADER_AUX_SENDS;
    // These two settings select the demonstration output this test checks.
    TimerOption = 1;
    timeControl = 0;

    ticks(core, 100);

    // One demonstration image per cycle, alternately dark and lit; no meters,
    // no flashing of the console's own LED image.
    QCOMPARE(recorder.writes.size(), 2);
    QCOMPARE(recorder.writes[0].port, CorePort::Leds);
    // Demonstration images are 62 bytes, first all zero and then all ff, unlike the 56-byte
    // console image.
    QCOMPARE(recorder.writes[0].frame, QByteArray(62, '\0'));
    QCOMPARE(recorder.writes[1].frame, QByteArray(62, '\xff'));
    // The console's own image is not flashed, even though AUX sends are on the faders.
    QVERIFY(!LED_Data.isLit(LED_AUX_SENDS_ON_FADERS));
}

void ControlCoreRefreshTest::tapLed_data()
{
    QTest::addColumn<MessageCtl>("msg");
    QTest::addColumn<int>("reverbMode");
    QTest::addColumn<bool>("running");

    // In these rows, modes 6, 7, 10 and 11 run the tap LED and mode 8 stops it.
    QTest::newRow("select the return, mode 7") << message(CTL_SELECT_CH, FxReturn(1)) << 7 << true;
    QTest::newRow("select the return, mode 8") << message(CTL_SELECT_CH, FxReturn(1)) << 8 << false;
    QTest::newRow("mode 10") << message(CTL_FX_MODE, FxReturn(1), 3) << 10 << true;
    QTest::newRow("mode 11") << message(CTL_FX_MODE, FxReturn(1), 3) << 11 << true;
    QTest::newRow("mode 6 by a preset") << message(CTL_FX_USER_MODE, FxReturn(1)) << 6 << true;
    QTest::newRow("mode 8 by a parameter") << message(CTL_FX_PARAM, FxReturn(1), 402) << 8 << false;
}

void ControlCoreRefreshTest::tapLed()
{
    using namespace comCon;
    QFETCH(MessageCtl, msg);
    QFETCH(int, reverbMode);
    QFETCH(bool, running);
    // rev[0] is the value the second part clears to stop the LED.
    record(20).eff.rev[0] = 127;
    // With rev[10] at 50, a running LED must report tapMs equal to TimeDel_int(50).
    record(20).eff.rev[10] = 50;
    CurrentMode[5 + 3] = static_cast<unsigned char>(reverbMode);
    setCurrentCH(FxReturn(1));
    ControlCore core;
    CoreRecorder recorder(&core);

    core.messageHandle(FromPage, msg);

    const QList<CoreWrite> taps = recorder.to(QStringLiteral("TAP"));
    QVERIFY(!taps.isEmpty());
    QCOMPARE(taps.last().tapMs, running ? TimeDel_int(50) : -1);

    // The reverb switched off, or an input selected: the LED stops.
    record(20).eff.rev[0] = 0;
    // Tapinit re-evaluates the LED without any message.
    core.Tapinit();
    QCOMPARE(recorder.to(QStringLiteral("TAP")).last().tapMs, -1);
    record(20).eff.rev[0] = 127;
    setCurrentCH(Input(0));
    // Both the shown channel and the selection message move to an input.
    core.messageHandle(FromPage, message(CTL_SELECT_CH, Input(0)));
    QCOMPARE(recorder.to(QStringLiteral("TAP")).last().tapMs, -1);
}

void ControlCoreRefreshTest::channelSectionLeds()
{
    using namespace comCon;
    setCurrentCH(Input(4));
    StrCH& input = record(4);
    input.eq.sw = 127;
    input.comp.sw = 127;
    input.gate.sw = 127;
    // With hpfType 2, the high-cut LEDs light and the low-cut ones stay dark, as the checks below
    // show.
    input.eq.hpfType = 2;
    ControlCore core;
    CoreRecorder recorder(&core);

    // Five messages, each producing its own LED image.
    for (int kind : {CTL_EQ_SW, CTL_COMP_SW, CTL_GATE_SW, CTL_EQ_H_TYPE, CTL_EQ_L_TYPE})
        core.messageHandle(FromPage, message(kind, Input(4)));

    const QSet<int> lit = SurfaceFixture::litLeds();
    for (int led : {LED_EQ_ON_A, LED_EQ_ON_B, LED_EQ_ON_C, LED_EQ_ON_D, LED_COMP_ON_A, LED_COMP_ON_B, LED_GATE_ON_A,
                    LED_GATE_ON_B, LED_HIGH_CUT_A, LED_HIGH_CUT_B})
        QVERIFY2(lit.contains(led), qPrintable(QString::number(led)));
    QVERIFY(!lit.contains(LED_LOW_CUT_A) && !lit.contains(LED_LOW_CUT_B));
    // One image per message.
    QCOMPARE(recorder.to(CorePort::Leds).size(), 5);
}

void ControlCoreRefreshTest::gateSwitchOfTheDigitalInputChangesNoLed()
{
    using namespace comCon;
    const unionCH digital(CHANNEL_DIGIT, 0);
    setCurrentCH(digital);
    // Record 16's gate is on, yet no LED lights for the digital input, while an image is still
    // written.
    record(16).gate.sw = 127;
    ControlCore core;
    CoreRecorder recorder(&core);

    core.messageHandle(FromPage, message(CTL_GATE_SW, digital));

    QVERIFY(SurfaceFixture::litLeds().isEmpty());
    QCOMPARE(recorder.to(CorePort::Leds).size(), 1);
}

void ControlCoreRefreshTest::phantomLedOfTheInputSource()
{
    using namespace comCon;
    setCurrentCH(Input(0));
    // Input 0 takes its source from input 4, so the phantom LED follows record 4, not record 0.
    record(0).inputSource = Input(4);
    record(0).phantom = 0;
    record(4).phantom = 127;
    ControlCore core;

    core.LedHandleCurrentCH(message(CTL_48V, Input(0)));
    QVERIFY(LED_Data.isLit(LED_PHANTOM));

    record(4).phantom = 0;
    core.LedHandleCurrentCH(message(CTL_INPUT_SOURCE, Input(0)));
    QVERIFY(!LED_Data.isLit(LED_PHANTOM));

    // A stereo input shows its own.
    record(17).phantom = 127;
    // The stereo input's LED follows record 17, which is set just above.
    core.LedHandleCurrentCH(message(CTL_48V, unionCH(CHANNEL_STEREO, 0)));
    QVERIFY(LED_Data.isLit(LED_PHANTOM));
}

void ControlCoreRefreshTest::muteOfAnotherChannel()
{
    using namespace comCon;
    // With fader page 0, input 2 shows on mute LED 3.
    global().faderPage = 0;
    setCurrentCH(Input(5));
    record(2).mute = 0;       // not muted: its mute LED is lit
    record(5).eq.sw = 127;
    ControlCore core;
    CoreRecorder recorder(&core);

    core.messageHandle(FromPage, message(CTL_MUTE, Input(2)));

    const QSet<int> lit = SurfaceFixture::litLeds();
    QVERIFY(lit.contains(ledMute(3)));
    // Another channel's mute does not light the shown channel's EQ LED, even though its EQ is on.
    QVERIFY(!lit.contains(LED_EQ_ON_A));
    QCOMPARE(recorder.to(CorePort::Leds).size(), 1);
}

void ControlCoreRefreshTest::linkPartnersLeds()
{
    using namespace comCon;
    global().faderPage = 0;
    // Link byte n names group n-1, so byte 1 refers to group 0, which holds inputs 0 and 1.
    setLinkGroup(0, {Input(0), Input(1)});
    record(0).linkGroup = 1;
    record(1).linkGroup = 1;
    record(1).mute = 0;
    record(1).pfl = 127;
    ControlCore core;

    core.LedHandle(message(CTL_LINK, Input(0), 1));
    // Input 1 is unmuted and soloed, so mute LED 2 and solo LED 2 light, while input 0's mute LED
    // 1 stays dark.
    QVERIFY(LED_Data.isLit(ledMute(2)));
    QVERIFY(LED_Data.isLit(ledSolo(2)));
    QVERIFY(!LED_Data.isLit(ledMute(1)));

    // A link byte outside the groups does nothing.
    LED_Data.clear();
    record(0).linkGroup = 40;
    core.LedHandle(message(CTL_LINK, Input(0), 1));
    QVERIFY(SurfaceFixture::litLeds().isEmpty());
}

void ControlCoreRefreshTest::directLedRequestWrittenAtOnce()
{
    ControlCore core;
    CoreRecorder recorder(&core);
    // A direct LED request is written at once, without waiting for a tick.
    core.onLedHandle(comCon::LED_DCA_ASSIGN, 127);
    QCOMPARE(recorder.writes.size(), 1);
    QCOMPARE(recorder.writes[0].port, CorePort::Leds);
    QCOMPARE(comCon::BytToint_Led(recorder.writes[0].frame, comCon::LED_DCA_ASSIGN), 1);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication.
QTEST_GUILESS_MAIN(ControlCoreRefreshTest)
#include "test_controlcore_refresh.moc"
