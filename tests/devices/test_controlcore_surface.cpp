// The motor faders and the layer as the control core keeps them: where a
// channel sits on the layer shown, how selecting a channel moves bank, page,
// right-bank mode and fader mode, which single fader a change elsewhere
// moves, and the fader demonstration.

#include "core/comcon.h"
#include "core_fixture.h"
#include "devices/surface/comcon_fader_frames.h"
#include "core/comcon_led.h"
#include "devices/core/controlcore.h"
#include "testenvironment.h"

#include <QLoggingCategory>
#include <QTest>

namespace {

// Besides the touch page, messages can come from the fader board, whose own reports must not be
// echoed back, and from a UDP peer.
const SendType FromPage(CorePort::FromTouch);
const SendType FromFaders(CorePort::FromFaders);
const SendType Tablet(QStringLiteral("NET_UDP_FD"), QStringLiteral("10.0.0.7"), QStringLiteral("36895"));

// Build a channel from its type constant and a zero-based number; Dca(0) is "DCA 1" in the row
// names.
constexpr unionCH Dca(int n) { return unionCH(CHANNEL_DCA, static_cast<unsigned char>(n)); }
constexpr unionCH Stereo(int n) { return unionCH(CHANNEL_STEREO, static_cast<unsigned char>(n)); }
constexpr unionCH Matrix(int n) { return unionCH(CHANNEL_MATRIX, static_cast<unsigned char>(n)); }

// Writes the global layer state directly, so positions and selections start from a known layer
// without sending a message. faderMode 0 puts levels on the faders; 1 and 2 are the effect-send
// and AUX-send modes used in sendsOnTheFaders.
void showLayer(int bank, int page, int rightBankMode, int faderMode = 0)
{
    StrGlobal& g = comCon::global();
    g.faderBank = static_cast<unsigned char>(bank);
    g.faderPage = static_cast<unsigned char>(page);
    g.rightBankMode = static_cast<unsigned char>(rightBankMode);
    g.faderMode = faderMode;
}

// The single-fader frames written, as (fader, level) pairs.
QList<QPair<int, int>> movedFaders(const CoreRecorder& recorder)
{
    // Only frames beginning with the single-fader prefix count. Bytes 4 and 5 are read unsigned as
    // fader and level, so a level of 190 is not read as a negative number.
    QList<QPair<int, int>> moves;
    for (const CoreWrite& write : recorder.to(CorePort::Faders)) {
        if (write.frame.startsWith(QByteArray::fromHex("a530fb03")))
            moves.append({static_cast<unsigned char>(write.frame[4]), static_cast<unsigned char>(write.frame[5])});
    }
    return moves;
}

// Whether the whole layer went to the faders.
bool layerSent(const CoreRecorder& recorder)
{
    // True only for an acknowledged whole-layer frame keyed FaderUpdate(true); the same frame sent
    // plain does not count.
    for (const CoreWrite& write : recorder.to(CorePort::Faders)) {
        if (write.acknowledged && write.key == comCon::FaderUpdate(true) && write.frame.startsWith("\xa5\x30\xf0"))
            return true;
    }
    return false;
}

} // namespace

// Each slot starts from init's state. Tests that change GEQ_Flag set it back themselves at their
// end.
class ControlCoreSurfaceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void faderPositions_data();
    void faderPositions();
    void selectingMovesTheLayer_data();
    void selectingMovesTheLayer();
    void selectingTheSameChannelAgainChangesNothing();
    void sendsSubPagePutsSendsOnTheFaders();
    void selectionPointsAnalyserAndCompressorMeter();
    void peerFaderOnTheRightBank();
    void levelMovesOnlyAShownFader();
    void sendsOnTheFaders_data();
    void sendsOnTheFaders();
    void graphicEqBandsOnTheFaders();
    void linkStateFrame();
    void faderReportMovesNothing();
    void demonstration();
    void stopDuringTheStartsWait();

private:
    TestEnvironment env;
};

void ControlCoreSurfaceTest::initTestCase()
{
    QLoggingCategory::setFilterRules(QString::fromLatin1(kQuietRoutingLogs));
}

void ControlCoreSurfaceTest::init()
{
    // Besides the shared reset, opens the key filter, sets CurrentIterface to 0 (the sends page is
    // 4 in sendsSubPagePutsSendsOnTheFaders) and switches both report flags on, which the
    // demonstration turns off.
    resetCoreState(env);
    comCon::setCurrentCH(Main());
    comCon::clearKeyFilter();
    comCon::CurrentIterface = 0;
    comCon::EN_FADER = true;
    comCon::EN_ENABlED = true;
}

// A fader of -1 means the channel is not on the layer shown. For example, Input(3) sits at 3 on
// page 0 and Input(12) at 4 on page 1, so page 1 starts at zero-based input 8. AUX n sits at 11+n
// in mode 0 up to AUX 5, and DCAs sit from 9 in mode 2.
void ControlCoreSurfaceTest::faderPositions_data()
{
    QTest::addColumn<int>("bank");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("rightBankMode");
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<int>("fader");

    auto row = [](const char* name, int bank, int page, int mode, unionCH ch, int fader) {
        QTest::newRow(name) << bank << page << mode << ch << fader;
    };
    row("input 3, page 0", 0, 0, 0, Input(3), 3);
    row("input 12, page 0", 0, 0, 0, Input(12), -1);
    row("input 12, page 1", 0, 1, 1, Input(12), 4);
    row("stereo 1 of page 0", 0, 0, 0, Stereo(0), 8);
    row("stereo 2 on page 0", 0, 0, 0, Stereo(1), -1);
    row("stereo 2 of page 1", 0, 1, 0, Stereo(1), 8);
    row("effect return 2, mode 0", 0, 0, 0, FxReturn(1), 10);
    row("effect return 2, mode 1", 0, 0, 1, FxReturn(1), -1);
    row("AUX 5, mode 0", 0, 0, 0, Aux(4), 15);
    row("AUX 6, mode 0", 0, 0, 0, Aux(5), -1);
    row("AUX 8, mode 1", 0, 1, 1, Aux(7), 11);
    row("main, mode 1", 0, 0, 1, Main(), 16);
    row("main, DCA mode", 0, 0, 2, Main(), -1);
    row("DCA 1", 0, 0, 2, Dca(0), 9);
    row("DCA 8", 0, 1, 2, Dca(7), 16);
    row("DCA 9 has no fader", 0, 0, 2, Dca(8), -1);
    row("matrix 3", 0, 0, 3, Matrix(2), 11);
    row("expansion A input 4", 1, 0, 0, unionCH(160, 3), 3);
    row("expansion A AUX 8", 1, 0, 0, unionCH(161, 7), 16);
    row("local input on bank A", 1, 0, 0, Input(3), -1);
    row("expansion B input on bank A", 1, 0, 0, unionCH(162, 3), -1);
    row("expansion B input 10, page 1", 2, 1, 0, unionCH(162, 9), 1);
    row("custom layer: slot 3", 0, 10, 0, Input(6), 2);
    row("custom layer: main", 0, 10, 2, Main(), 16);
    row("custom layer: a DCA in a slot", 0, 10, 0, Dca(1), -1);
    row("custom layer: not on it", 0, 10, 0, Input(3), -1);
    row("a channel without a record", 0, 0, 0, Input(40), -1);
}

void ControlCoreSurfaceTest::faderPositions()
{
    QFETCH(int, bank);
    QFETCH(int, page);
    QFETCH(int, rightBankMode);
    QFETCH(unionCH, channel);
    QFETCH(int, fader);
    // Slot 3 holds input 7 and slot 6 DCA 2, as the custom-layer page
    // writes them: the slot list and the channels' slot bytes.
    SurfaceFixture::setCustomSlots({2, CHANNEL_INPUT, 6, 5, CHANNEL_DCA, 1});
    comCon::record(6).customLayerSlot = 3;
    comCon::record(91).customLayerSlot = 6;
    showLayer(bank, page, rightBankMode);
    QCOMPARE(ControlCore::faderPosition(channel), fader);
}

// Triplets are bank, page and right-bank mode. For example, AUX 8 has no fader in mode 0 but sits
// at 11 in mode 1 (see faderPositions), so selecting it switches the mode to 1. A DCA keeps the
// DCA layer, and the custom page is never left.
void ControlCoreSurfaceTest::selectingMovesTheLayer_data()
{
    QTest::addColumn<QList<int>>("before");     // bank, page, right-bank mode
    QTest::addColumn<unionCH>("selected");
    QTest::addColumn<QList<int>>("after");

    QTest::newRow("input 12 from page 0") << QList<int>{0, 0, 0} << Input(12) << QList<int>{0, 1, 0};
    QTest::newRow("input 2 from page 1") << QList<int>{0, 1, 1} << Input(2) << QList<int>{0, 0, 1};
    QTest::newRow("stereo 2") << QList<int>{0, 0, 0} << Stereo(1) << QList<int>{0, 1, 0};
    QTest::newRow("expansion B input 3 from the DCA layer")
        << QList<int>{0, 1, 2} << unionCH(162, 3) << QList<int>{2, 0, 0};
    QTest::newRow("expansion A input 12 from the local bank")
        << QList<int>{0, 0, 3} << unionCH(160, 11) << QList<int>{1, 1, 0};
    QTest::newRow("AUX 8 in mode 0") << QList<int>{0, 0, 0} << Aux(7) << QList<int>{0, 0, 1};
    QTest::newRow("AUX 3 in mode 1") << QList<int>{0, 0, 1} << Aux(2) << QList<int>{0, 0, 0};
    QTest::newRow("effect return from the matrix layer") << QList<int>{0, 0, 3} << FxReturn(0) << QList<int>{0, 0, 0};
    QTest::newRow("local input from bank B") << QList<int>{2, 1, 0} << Input(1) << QList<int>{0, 0, 0};
    QTest::newRow("a grid channel keeps the bank") << QList<int>{1, 0, 0} << unionCH(176, 3) << QList<int>{1, 0, 0};
    QTest::newRow("DCA keeps the DCA layer") << QList<int>{0, 1, 2} << Dca(3) << QList<int>{0, 1, 2};
    QTest::newRow("custom layer stays") << QList<int>{0, 10, 0} << Input(12) << QList<int>{0, 10, 0};
}

void ControlCoreSurfaceTest::selectingMovesTheLayer()
{
    QFETCH(QList<int>, before);
    QFETCH(unionCH, selected);
    QFETCH(QList<int>, after);
    showLayer(before[0], before[1], before[2]);
    ControlCore core;
    CoreRecorder recorder(&core);

    // The full message path, so any layer change is flushed at the end of the message as well as
    // applied.
    core.messageHandle(FromPage, message(CTL_SELECT_CH, selected, 0));

    const StrGlobal& g = comCon::global();
    QCOMPARE((QList<int>{g.faderBank, g.faderPage, g.rightBankMode}), after);
    QCOMPARE(comCon::getCurrentCH(), selected);
    // A changed layer goes to the faders and the displays at the end of the
    // message.
    QCOMPARE(layerSent(recorder), after != before);
}

// The first selection moves to page 1, lights the page-1 LED and sends the layer. Repeating it
// writes nothing to the faders or to the DSP, so it also skips the analyser and compressor
// requests that switchCH sends.
void ControlCoreSurfaceTest::selectingTheSameChannelAgainChangesNothing()
{
    ControlCore core;
    CoreRecorder recorder(&core);
    core.messageHandle(FromPage, message(CTL_SELECT_CH, Input(12), 0));
    QCOMPARE(int(comCon::global().faderPage), 1);
    QVERIFY(comCon::LED_Data.isLit(comCon::LED_PAGE_1));
    QVERIFY(layerSent(recorder));

    recorder.clear();
    core.messageHandle(FromPage, message(CTL_SELECT_CH, Input(12), 0));
    QVERIFY(recorder.to(QStringList{CorePort::Faders, CorePort::DspAndEffects}).isEmpty());
}

void ControlCoreSurfaceTest::sendsSubPagePutsSendsOnTheFaders()
{
    ControlCore core;
    // Sub-page 4 puts AUX sends on the faders (faderMode 2). For this input sendsBus stays 0.
    core.messageHandle(FromPage, message(CTL_SELECT_CH, Input(5), 4));
    QCOMPARE(comCon::global().faderMode, 2);
    QCOMPARE(comCon::global().sendsBus, 0);

    // From an AUX bus's sends page the faders carry the sends into it.
    comCon::CurrentIterface = 4;
    // A selection with -1 comes from the sends page set in CurrentIterface and keeps sends mode
    // for an AUX bus.
    core.messageHandle(FromPage, message(CTL_SELECT_CH, Aux(3), -1));
    QCOMPARE(comCon::global().faderMode, 2);

    // The main bus has no sends: levels again, even on the sends page.
    core.messageHandle(FromPage, message(CTL_SELECT_CH, Main(), -1));
    QCOMPARE(comCon::global().faderMode, 0);
    QCOMPARE(comCon::global().sendsBus, 0);

    // Another sub-page also turns the sends off.
    core.messageHandle(FromPage, message(CTL_SELECT_CH, Aux(6), 4));
    QCOMPARE(comCon::global().faderMode, 2);
    QCOMPARE(comCon::global().sendsBus, 6);
    core.messageHandle(FromPage, message(CTL_SELECT_CH, Input(1), 0));
    QCOMPARE(comCon::global().faderMode, 0);
}

void ControlCoreSurfaceTest::selectionPointsAnalyserAndCompressorMeter()
{
    // Sets a click parameter and EQ band before switching, so the test can show that switchCH
    // resets EQ_Band to 0.
    comCon::setClickParam(3, 4);
    comCon::EQ_Band = 3;
    ControlCore core;
    CoreRecorder recorder(&core);
    // Calls switchCH directly. It writes two acknowledged DSP requests, one for the spectrum
    // analyser and one for the compressor meter, both for input 5 and in that order.
    core.switchCH(message(CTL_SELECT_CH, Input(4), 0));

    SendPack spectrum, compressor;
    comCon::setSpectrumCH(spectrum, Input(4));
    comCon::setCompLevelCH(compressor, Input(4));
    const QList<CoreWrite> dsp = recorder.to(CorePort::DspAndEffects);
    QCOMPARE(dsp.size(), 2);
    // Fresh serials each: compare the payloads.
    QCOMPARE(requestPayload(dsp[0].frame), requestPayload(spectrum.data));
    QCOMPARE(requestPayload(dsp[1].frame), requestPayload(compressor.data));
    QVERIFY(dsp[0].acknowledged && dsp[1].acknowledged);
    QCOMPARE(comCon::EQ_Band, 0);
}

// AUX 8 (record 28) on the right bank in mode 1 sits at fader 11. A peer's move of it gives one
// acknowledged single-fader frame.
void ControlCoreSurfaceTest::peerFaderOnTheRightBank()
{
    showLayer(0, 0, 1);
    comCon::record(28).fader = 190;   // AUX 8
    ControlCore core;
    CoreRecorder recorder(&core);
    core.messageHandle(Tablet, message(CTL_FADER, Aux(7), 190));

    const QList<CoreWrite> faders = recorder.to(CorePort::Faders);
    QCOMPARE(faders.size(), 1);
    QCOMPARE(faders[0].frame, QByteArray::fromHex("a530fb030bbec9"));
    // The key is just the frame's first three bytes, so every single-fader frame waits on the same
    // key.
    QCOMPARE(faders[0].key, QByteArray::fromHex("a530fb"));
    QVERIFY(faders[0].acknowledged);
}

void ControlCoreSurfaceTest::levelMovesOnlyAShownFader()
{
    // Input 4 (record 3) at level 120 is hidden on page 1, since page 1 starts at input 8, and
    // shown on page 0 at fader 3.
    comCon::record(3).fader = 120;
    ControlCore core;
    CoreRecorder recorder(&core);
    showLayer(0, 1, 0);
    core.faderCtlHandle(Tablet, message(CTL_FADER, Input(3)));
    QVERIFY(movedFaders(recorder).isEmpty());
    showLayer(0, 0, 0);
    core.faderCtlHandle(Tablet, message(CTL_FADER, Input(3)));
    QCOMPARE(movedFaders(recorder), (QList<QPair<int, int>>{{3, 120}}));

    // With AUX sends on the faders and an AUX bus selected, an input's level
    // is not what its fader shows.
    recorder.clear();
    // In faderMode 2 with AUX 5 selected, the faders carry the sends into AUX 5, so an input's
    // level change must not move its fader.
    showLayer(0, 0, 0, 2);
    comCon::setCurrentCH(Aux(4));
    core.faderCtlHandle(Tablet, message(CTL_FADER, Input(3)));
    QVERIFY(movedFaders(recorder).isEmpty());
}

// As a worked row: in faderMode 2 with AUX 5 selected, input 3's send into AUX 5 is 50+4 = 54 and
// lands on input 3's fader 2. With input 3 selected, its AUX 2 send of 51 lands on AUX 2's fader
// 12 (11+1). Effect sends use faderMode 1 and the effect returns' faders 9 and 10.
void ControlCoreSurfaceTest::sendsOnTheFaders_data()
{
    QTest::addColumn<int>("faderMode");
    QTest::addColumn<int>("page");
    QTest::addColumn<unionCH>("current");
    QTest::addColumn<MessageCtl>("msg");
    QTest::addColumn<QList<QPair<int, int>>>("moves");
    using Moves = QList<QPair<int, int>>;

    // Input 3's sends: AUX n at 50 + n, effect return n at 30 + n; input
    // 11's AUX 5 send 99.
    QTest::newRow("input 3 into the selected AUX 5")
        << 2 << 0 << Aux(4) << message(CTL_TO_AUX_VOL, Input(2), 0, Aux(4)) << Moves{{2, 54}};
    QTest::newRow("into another AUX") << 2 << 0 << Aux(4) << message(CTL_TO_AUX_VOL, Input(2), 0, Aux(6)) << Moves{};
    QTest::newRow("input on the other page") << 2 << 0 << Aux(4) << message(CTL_TO_AUX_VOL, Input(10), 0, Aux(4))
                                             << Moves{};
    QTest::newRow("input 11 on page 1") << 2 << 1 << Aux(4) << message(CTL_TO_AUX_VOL, Input(10), 0, Aux(4))
                                        << Moves{{2, 99}};
    QTest::newRow("selected input's send into AUX 2")
        << 2 << 0 << Input(2) << message(CTL_SEND_TO_CH, Input(2), 0, Aux(1)) << Moves{{12, 51}};
    QTest::newRow("selected input's send into AUX 7 (not shown)")
        << 2 << 0 << Input(2) << message(CTL_TO_AUX_VOL, Input(2), 0, Aux(6)) << Moves{};
    QTest::newRow("AUX send while effect sends are on")
        << 1 << 0 << Aux(4) << message(CTL_TO_AUX_VOL, Input(2), 0, Aux(4)) << Moves{};
    QTest::newRow("effect send into the selected return")
        << 1 << 0 << FxReturn(1) << message(CTL_TO_FX_VOL, Input(2), 0, FxReturn(1)) << Moves{{2, 31}};
    QTest::newRow("selected input's effect send")
        << 1 << 0 << Input(2) << message(CTL_TO_FX_VOL, Input(2), 0, FxReturn(0)) << Moves{{9, 30}};
    QTest::newRow("talkback channel") << 2 << 0 << Aux(4) << message(CTL_SEND_TO_CH, unionCH(16, 1), 0, Aux(4))
                                      << Moves{};
    QTest::newRow("AUX number from a peer beyond the buses")
        << 2 << 0 << Input(2) << message(CTL_TO_AUX_VOL, Input(2), 0, Aux(40)) << Moves{};
}

void ControlCoreSurfaceTest::sendsOnTheFaders()
{
    QFETCH(int, faderMode);
    QFETCH(int, page);
    QFETCH(unionCH, current);
    QFETCH(MessageCtl, msg);
    using Moves = QList<QPair<int, int>>;
    QFETCH(Moves, moves);
    // All twelve AUX sends of input 3 get distinct levels, so a wrong send index shows up as a
    // wrong level.
    for (int n = 0; n < 12; ++n)
        comCon::record(2).auxSend[n] = static_cast<unsigned char>(50 + n);
    comCon::record(2).fxSend[0] = 30;
    comCon::record(2).fxSend[1] = 31;
    comCon::record(10).auxSend[4] = 99;
    // Page 0 or 1 decides whether input 11 is on the faders at all.
    showLayer(0, page, 0, faderMode);
    comCon::setCurrentCH(current);
    ControlCore core;
    CoreRecorder recorder(&core);
    // faderCtlHandle alone: no layer flush, only the single-fader frames.
    core.faderCtlHandle(Tablet, msg);
    QCOMPARE(movedFaders(recorder), moves);
}

void ControlCoreSurfaceTest::graphicEqBandsOnTheFaders()
{
    // With the main bus selected and its graphic EQ shown, band 20 set to 140 moves fader 20 to
    // 140. The CTL_EQ messages with 31 and -1 move nothing.
    comCon::GEQ_Flag = 1;
    comCon::setCurrentCH(Main());
    comCon::record(33).eq.gain[20] = 140;
    ControlCore core;
    CoreRecorder recorder(&core);
    core.faderCtlHandle(Tablet, message(CTL_EQ_GAIN, Main(), 20));
    core.faderCtlHandle(Tablet, message(CTL_EQ, Main(), 31));
    core.faderCtlHandle(Tablet, message(CTL_EQ, Main(), -1));
    QCOMPARE(movedFaders(recorder), (QList<QPair<int, int>>{{20, 140}}));

    // An input selected: its EQ is no graphic EQ on the faders.
    comCon::setCurrentCH(Input(0));
    core.faderCtlHandle(Tablet, message(CTL_EQ_GAIN, Main(), 20));
    QCOMPARE(movedFaders(recorder).size(), 1);
    comCon::GEQ_Flag = 0;
}

void ControlCoreSurfaceTest::linkStateFrame()
{
    // Input 5 (record 4) is in link group 2 and input 6 is not. Their link messages give FaderCtl
    // frames of 127 and 0 respectively. The value 100 for input 5 then adds no frame.
    comCon::record(4).linkGroup = 2;
    ControlCore core;
    CoreRecorder recorder(&core);
    core.faderCtlHandle(FromPage, message(CTL_LINK, Input(4), 1));
    core.faderCtlHandle(FromPage, message(CTL_LINK, Input(5), 1));
    core.faderCtlHandle(FromPage, message(CTL_LINK, Input(4), 100));
    const QList<CoreWrite> faders = recorder.to(CorePort::Faders);
    QCOMPARE(faders.size(), 2);
    QCOMPARE(faders[0].frame, comCon::FaderCtl(4, 127, false));
    QCOMPARE(faders[1].frame, comCon::FaderCtl(5, 0, false));
    // The second frame is sent acknowledged under the FaderCtl key form for fader 5, while its
    // frame uses the plain form.
    QCOMPARE(faders[1].key, comCon::FaderCtl(5, 0, true));
}

void ControlCoreSurfaceTest::faderReportMovesNothing()
{
    comCon::record(3).fader = 120;
    ControlCore core;
    CoreRecorder recorder(&core);
    // Messages reported by the fader board itself are never sent back to the faders or anywhere
    // else.
    core.faderCtlHandle(FromFaders, message(CTL_FADER, Input(3)));
    core.faderCtlHandle(FromFaders, message(CTL_PAGE, Input(3)));
    QVERIFY(recorder.writes.isEmpty());
}

void ControlCoreSurfaceTest::demonstration()
{
    ControlCore core;
    CoreRecorder recorder(&core);
    // Starting writes two acknowledged-free DSP requests forcing every mute and PFL to 127, then
    // one plain fader frame. It also narrows the key filter to 1005, turns both report flags off
    // and sets TimerOption to 1.
    core.onFaderDemo(true);

    // Every mute and PFL forced in the DSP, the faders on their own, only
    // the demonstration key accepted, encoder and fader reports ignored.
    const QList<CoreWrite> dsp = recorder.to(CorePort::DspAndEffects);
    QCOMPARE(dsp.size(), 2);
    QCOMPARE(requestPayload(dsp[0].frame), requestPayload(comCon::sendAllMuteData(127).data));
    QCOMPARE(requestPayload(dsp[1].frame), requestPayload(comCon::sendAllPFLData(127).data));
    const QList<CoreWrite> faders = recorder.to(CorePort::Faders);
    QCOMPARE(faders.size(), 1);
    QCOMPARE(faders[0].frame, QByteArray::fromHex("a530f17f"));
    QVERIFY(!faders[0].acknowledged);
    QVERIFY(comCon::keyFilterAllows(1005));
    QVERIFY(!comCon::keyFilterAllows(50));
    QVERIFY(!comCon::EN_FADER);
    QVERIFY(!comCon::EN_ENABlED);
    QCOMPARE(int(comCon::TimerOption), 1);

    recorder.clear();
    // Stopping at once sends the plain stop frame, an acknowledged layer refresh and one LED
    // write, opens the filter and sets TimerOption to 0. Mutes, PFL and reports come back only
    // after the delay.
    core.onFaderDemo(false);
    // Faders and LEDs back at once.
    const QList<CoreWrite> back = recorder.to(QStringList{CorePort::Faders, CorePort::Leds});
    QCOMPARE(back.size(), 3);
    QCOMPARE(back[0].frame, QByteArray::fromHex("a530f100"));
    QCOMPARE(back[1].key, comCon::FaderUpdate(true));
    QCOMPARE(back[2].port, CorePort::Leds);
    QVERIFY(comCon::keyFilterAllows(50));
    QCOMPARE(int(comCon::TimerOption), 0);
    QVERIFY(recorder.to(CorePort::DspAndEffects).isEmpty());
    QVERIFY(!comCon::EN_FADER);

    // Mutes, PFL, encoder and fader reports half a second later.
    QTRY_VERIFY_WITH_TIMEOUT(comCon::EN_FADER, 30000);
    QVERIFY(comCon::EN_ENABlED);
    const QList<CoreWrite> restored = recorder.to(CorePort::DspAndEffects);
    QCOMPARE(restored.size(), 2);
    QCOMPARE(requestPayload(restored[0].frame), requestPayload(comCon::sendAllMuteData(0).data));
    QCOMPARE(requestPayload(restored[1].frame), requestPayload(comCon::sendAllPFLData(0).data));
}

// The stop is queued, so it runs inside the start's wait for the DSP. The start must then not send
// its fader frame or leave the filter narrowed, and the reports still come back after the delay.
void ControlCoreSurfaceTest::stopDuringTheStartsWait()
{
    ControlCore core;
    CoreRecorder recorder(&core);
    // The stop arrives while the start waits for the DSP to take the mutes.
    QMetaObject::invokeMethod(&core, [&core] { core.onFaderDemo(false); }, Qt::QueuedConnection);
    core.onFaderDemo(true);

    QCOMPARE(int(comCon::TimerOption), 0);
    QVERIFY(comCon::keyFilterAllows(50));
    for (const CoreWrite& write : recorder.to(CorePort::Faders))
        QVERIFY(write.frame != QByteArray::fromHex("a530f17f"));
    QTRY_VERIFY_WITH_TIMEOUT(comCon::EN_FADER, 30000);
    QVERIFY(comCon::EN_ENABlED);
}

QTEST_MAIN(ControlCoreSurfaceTest)
#include "test_controlcore_surface.moc"
