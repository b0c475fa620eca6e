// What a handled message sends to the DSP board, the preamp board and the
// effect processor: which packets, in which order, on which port, with
// acknowledgement or not, and the talkback gate and the tap LED around them.
// Packets are compared with what the landed builders make for the message
// the row names, plus a few exact byte strings.

#include "core/comcon.h"
#include "core_fixture.h"
#include "devices/surface/comcon_board_frames.h"
#include "devices/core/controlcore.h"
#include "surface_fixture.h"
#include "testenvironment.h"

#include <QLoggingCategory>
#include <QTest>

namespace {

const SendType FromPage(CorePort::FromTouch);

// One expected write: a DSP request (payload of findDspData(code, msg, sub)),
// a board frame with its key, a plain board frame, or a tap period.
struct Expected {
    // Dsp compares only the request payload inside an acknowledged frame; DspIfAny is dropped
    // before comparison when the builder returns nothing, otherwise treated as Dsp; Checked and
    // Plain compare the whole frame and key, with and without acknowledgement; Tap compares only
    // the period.
    enum Kind { Dsp, DspIfAny, Checked, Plain, Tap } kind;
    QString port;
    QByteArray bytes;
    // Empty for Plain, since an unacknowledged frame carries no key.
    QByteArray key;
    // A period of -1 in the rows stops the tap LED.
    int tapMs = 0;
};

Expected dsp(int code, const MessageCtl& msg, int sub)
{
    // The expected payload is built when the expectation is created, before the message is
    // handled, so it reflects the records as they stand at that point.
    return {Expected::Dsp, CorePort::DspAndEffects, comCon::findDspData(code, msg, sub), {}, 0};
}
// The message's own DSP request where the DSP has a record for it.
Expected dspIfAny(const MessageCtl& msg)
{
    // Sub-code -1, the same as the plain dsp() rows use for a message's own request.
    return {Expected::DspIfAny, CorePort::DspAndEffects, comCon::findDspData(msg.CTL, msg, -1), {}, 0};
}
Expected gain(int type, int channel, bool acknowledged = true)
{
    // The frame comes from the builder's false form and the key from its true form; the key is
    // empty when no acknowledgement is expected.
    return {acknowledged ? Expected::Checked : Expected::Plain, CorePort::Preamps,
            comCon::ChartoByteArray_Gain(type, channel, false),
            acknowledged ? comCon::ChartoByteArray_Gain(type, channel, true) : QByteArray(), 0};
}
Expected fx(int type, int kind, int channel)
{
    return {Expected::Checked, CorePort::DspAndEffects, comCon::FxToData(type, kind, channel, false),
            comCon::FxToData(type, kind, channel, true), 0};
}
// Tap periods are recorded under the pseudo-port "TAP", so they sort in among the real writes in
// the order they happen.
Expected tap(int ms) { return {Expected::Tap, QStringLiteral("TAP"), {}, {}, ms}; }

} // namespace

class ControlCoreDspTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void dspPacketPerMessage();
    void talkbackGate_data();
    void talkbackGate();
    void talkbackSwitchAndLevel();
    void preampAndEffectFrames();
    void effectParametersOnlyOfBlocksThatAreOn_data();
    void effectParametersOnlyOfBlocksThatAreOn();
    void exactFrames();
    void channelWithoutRecordSendsNoBoardFrame();

private:
    // Runs the message through the whole sequence and compares the writes to
    // the DSP, preamp and effect ports and the tap periods.
    void expectWrites(const MessageCtl& msg, const QList<Expected>& expected, const char* what);
    // Handles the message once without looking, so the image holds what the
    // message's own record changes make of it.
    void settle(const MessageCtl& msg)
    {
        // A throwaway core applies the message's record changes, so that builders called later for
        // the expectations see the same state the measured run will send.
        ControlCore core;
        core.messageHandle(SendType(FromPage), msg);
    }

    TestEnvironment env;
};

void ControlCoreDspTest::initTestCase()
{
    QLoggingCategory::setFilterRules(QString::fromLatin1(kQuietRoutingLogs));
}

void ControlCoreDspTest::init()
{
    using namespace comCon;
    resetCoreState(env);
    // Each of the first 16 inputs reads its own source and gets a distinct gain and fader, so
    // packets for different channels cannot match by accident.
    for (int n = 0; n < 16; ++n) {
        record(n).inputSource = Input(n);
        record(n).gain = 0x20 + n;
        record(n).fader = 0x80 + n;
    }
    // Effect return 1: every block on, reverb in a tap mode.
    StrCH& fx1 = record(19);
    // Setting the first byte of a block to 127 switches it on;
    // effectParametersOnlyOfBlocksThatAreOn switches one off again by clearing that byte.
    fx1.eff.wah[0] = fx1.eff.dis[0] = fx1.eff.pit[0] = fx1.eff.rev[0] = fx1.eff.mod[0] = 127;
    for (int p = 1; p < 9; ++p)
        fx1.eff.dis[p] = 0x30 + p;
    // Reverb parameter 10 set to 40, the same value TimeDel_int(40) turns into the expected tap
    // period.
    fx1.eff.rev[10] = 40;
    // Mode 7 is a reverb mode with a tap; preampAndEffectFrames switches to 8 (no tap) and to 10
    // (tap).
    CurrentMode[3] = 7;
    setCurrentCH(Main());
    // The foot-switch states that footFrame1 and footFrame2 expect: 127 for the first switch, 0
    // for the second.
    FootSW = 127;
    FootSW2 = 0;
}

void ControlCoreDspTest::expectWrites(const MessageCtl& msg, const QList<Expected>& expectedWrites, const char* what)
{
    QList<Expected> expected;
    // Expectations whose builder yields nothing are dropped, so a message without a DSP record
    // expects only its board frames.
    for (Expected want : expectedWrites) {
        if (want.kind == Expected::DspIfAny) {
            if (want.bytes.isEmpty())
                continue;
            want.kind = Expected::Dsp;
        }
        expected.append(want);
    }
    ControlCore core;
    CoreRecorder recorder(&core);
    core.messageHandle(SendType(FromPage), msg);
    // Writes to other ports, such as the LEDs, are left out of the comparison.
    const QList<CoreWrite> writes =
        recorder.to({CorePort::DspAndEffects, CorePort::Preamps, QStringLiteral("TAP")});
    // Checking the count first keeps a length mismatch from being reported as a wrong packet at
    // some index.
    QVERIFY2(writes.size() == expected.size(),
             qPrintable(QStringLiteral("%1: %2 writes, %3 expected").arg(what).arg(writes.size()).arg(expected.size())));
    for (int w = 0; w < writes.size(); ++w) {
        const CoreWrite& write = writes.at(w);
        const Expected& want = expected.at(w);
        const QString where = QStringLiteral("%1, write %2").arg(what).arg(w);
        QVERIFY2(write.port == want.port, qPrintable(where + ": port " + write.port));
        switch (want.kind) {
        case Expected::Dsp:
        case Expected::DspIfAny:
            QVERIFY2(!want.bytes.isEmpty(), qPrintable(where + ": the builder makes nothing"));
            // Every DSP request must be acknowledged, with a key that begins with the fixed
            // three-byte prefix.
            QVERIFY2(write.acknowledged && write.key.startsWith(QByteArray::fromHex("fd32e2")),
                     qPrintable(where + ": not acknowledged"));
            QVERIFY2(requestPayload(write.frame) == want.bytes,
                     qPrintable(where + ": " + write.frame.toHex(' ') + " does not carry " + want.bytes.toHex(' ')));
            break;
        case Expected::Checked:
        case Expected::Plain:
            QVERIFY2(!want.bytes.isEmpty(), qPrintable(where + ": the builder makes nothing"));
            QVERIFY2(write.frame == want.bytes, qPrintable(where + ": " + write.frame.toHex(' ')));
            QVERIFY2(write.key == want.key, qPrintable(where + ": key " + write.key.toHex(' ')));
            QVERIFY2(write.acknowledged == (want.kind == Expected::Checked), qPrintable(where + ": acknowledgement"));
            break;
        case Expected::Tap:
            QVERIFY2(write.tapMs == want.tapMs, qPrintable(where + QStringLiteral(": tap %1").arg(write.tapMs)));
            break;
        }
    }
}

void ControlCoreDspTest::dspPacketPerMessage()
{
    using namespace comCon;
    // Links inputs 1 and 2 in group 0 and marks both records, so the link message has a partner to
    // copy to.
    setLinkGroup(0, {Input(0), Input(1)});
    record(0).linkGroup = 1;
    record(1).linkGroup = 1;

    const MessageCtl dcaMute = message(CTL_MUTE, unionCH(CHANNEL_DCA, 2));
    const MessageCtl dcaFader = message(CTL_FADER, unionCH(CHANNEL_DCA, 2));
    const MessageCtl inputMute = message(CTL_MUTE, Input(3));
    const MessageCtl eqReset = message(CTL_EQ_RESET, Aux(1));
    const MessageCtl dcaAssign = message(CTL_DCA_ASSIGN, Input(4), 0, unionCH(CHANNEL_DCA, 1));
    const MessageCtl dcaClear = message(CTL_DCA_CLEAR, unionCH(CHANNEL_DCA, 0));
    const MessageCtl link = message(CTL_LINK, Input(0), 1);
    MessageCtl linkGains = link;
    MessageCtl sourceGains = message(CTL_GAIN, Input(0));
    const MessageCtl source = message(CTL_INPUT_SOURCE, Input(2), 2);
    const MessageCtl stereoSource = message(CTL_INPUT_SOURCE, unionCH(CHANNEL_STEREO, 0), 2);
    const MessageCtl rta = message(CTL_RTA_CH, Input(5));
    const MessageCtl sideChain = message(CTL_COMP_SIDECHAIN, Input(6));
    const MessageCtl phase = message(CTL_PHASE, Input(7));
    // The expected bytes for these two messages depend on the records they change themselves, so
    // both are applied once first.
    settle(eqReset);
    settle(link);

    // DCA mute and fader are sent as a data update carrying the original kind as the sub-code, not
    // as their own request.
    expectWrites(dcaMute, {dsp(CTL_DATA_UPDATE, dcaMute, CTL_MUTE)}, "DCA mute");
    expectWrites(dcaFader, {dsp(CTL_DATA_UPDATE, dcaFader, CTL_FADER)}, "DCA fader");
    expectWrites(inputMute, {dsp(CTL_MUTE, inputMute, -1)}, "input mute");
    expectWrites(eqReset, {dsp(CTL_DATA_UPDATE, eqReset, CTL_EQ_RESET)}, "EQ reset");
    expectWrites(dcaAssign, {dsp(CTL_DATA_UPDATE, dcaAssign, CTL_DCA_ASSIGN)}, "DCA assignment");
    expectWrites(dcaClear, {dsp(CTL_DATA_UPDATE, dcaClear, CTL_DCA_CLEAR)}, "DCA clear");
    // The link: the gains of all inputs first, then the partners' parameters,
    // then the partner's gain on the preamp board, written once.
    expectWrites(link, {dsp(CTL_GAIN, linkGains, -1), dsp(CTL_DATA_UPDATE, link, CTL_LINK), gain(2, 1, false)}, "link");
    expectWrites(source, {dsp(CTL_GAIN, sourceGains, -1), dsp(CTL_INPUT_SOURCE, source, -1)}, "input source");
    // Changing the source of a stereo input sends nothing to any of the three ports.
    expectWrites(stereoSource, {}, "input source of a stereo input");
    SendPack spectrum;
    setSpectrumCH(spectrum, Input(5));
    // The expected request is the payload of the packet setSpectrumCH builds for input 6.
    expectWrites(rta, {{Expected::Dsp, CorePort::DspAndEffects, requestPayload(spectrum.data), {}, 0}}, "analyser source");
    // The side-chain source travels as a compressor request with sub-code 7.
    expectWrites(sideChain, {dsp(CTL_COMP, sideChain, 7)}, "side-chain source");
    expectWrites(phase, {dsp(CTL_PHASE, phase, -1)}, "phase");
}

void ControlCoreDspTest::talkbackGate_data()
{
    QTest::addColumn<MessageCtl>("msg");
    QTest::addColumn<unionCH>("destination");
    QTest::addColumn<bool>("sent");

    // Talkback from input 3 to AUX 2.
    const unionCH aux2 = Aux(1);
    QTest::newRow("aux send from the source") << message(CTL_TO_AUX_VOL, Input(2), 0, Aux(4)) << aux2 << false;
    QTest::newRow("aux send into the destination") << message(CTL_TO_AUX_VOL, Input(3), 0, aux2) << aux2 << false;
    // Blocked when the message's channel or target is the talkback source or destination; only
    // sends that touch neither reach the DSP.
    QTest::newRow("aux send elsewhere") << message(CTL_TO_AUX_VOL, Input(3), 0, Aux(4)) << aux2 << true;
    QTest::newRow("effect send from the source") << message(CTL_TO_FX_VOL, Input(2), 0, FxReturn(0)) << aux2 << false;
    QTest::newRow("to main elsewhere") << message(CTL_TO_MAIN, Input(4), 0, Main()) << aux2 << true;
    // The same send as the previous row is blocked once Main is the destination.
    QTest::newRow("to main, main is the destination") << message(CTL_TO_MAIN, Input(4), 0, Main()) << Main() << false;
    QTest::newRow("send from the destination") << message(CTL_SEND_TO_CH, aux2, 0, unionCH(CHANNEL_MATRIX, 0)) << aux2 << false;
    QTest::newRow("send from the source") << message(CTL_SEND_TO_CH, Input(2), 0, Aux(4)) << aux2 << false;
    // A send whose target is the talkback source is blocked as well, even when it starts from a
    // Dante channel.
    QTest::newRow("send into the source") << message(CTL_SEND_TO_CH, unionCH(CHANNEL_DANTE, 3), 0, Input(2)) << aux2
                                          << false;
    QTest::newRow("send elsewhere") << message(CTL_SEND_TO_CH, Input(5), 0, Aux(4)) << aux2 << true;
}

void ControlCoreDspTest::talkbackGate()
{
    QFETCH(MessageCtl, msg);
    QFETCH(unionCH, destination);
    QFETCH(bool, sent);
    comCon::tail().talkbackOn = 127;
    comCon::tail().talkbackSource = Input(2);
    comCon::tail().talkbackDest = destination;

    // A blocked message gets no DSP write at all, rather than a different one.
    const QList<Expected> expected = sent ? QList<Expected>{dsp(msg.CTL, msg, -1)} : QList<Expected>{};
    expectWrites(msg, expected, QTest::currentDataTag());

    // With talkback off every one of them reaches the DSP.
    comCon::tail().talkbackOn = 0;
    expectWrites(msg, {dsp(msg.CTL, msg, -1)}, "talkback off");
}

void ControlCoreDspTest::talkbackSwitchAndLevel()
{
    const MessageCtl sw = message(CTL_TALKBACK_SW, unionCH(CHANNEL_TALKBACK, 3));
    const MessageCtl level = message(CTL_TALKBACK_VOL, unionCH(CHANNEL_TALKBACK, 3));
    comCon::tail().talkbackLevel = 150;

    comCon::tail().talkbackOn = 127;
    // Switching talkback on sends the switch and then re-sends the level, which uses talkbackLevel
    // (150).
    expectWrites(sw, {dsp(CTL_TALKBACK_SW, sw, -1), dsp(CTL_TALKBACK_VOL, sw, -1)}, "switched on: switch, level");
    expectWrites(level, {dsp(CTL_TALKBACK_VOL, level, -1)}, "level while on");

    comCon::tail().talkbackOn = 0;
    // While talkback is off, the level request is not sent, whether it comes with the switch or on
    // its own.
    expectWrites(sw, {dsp(CTL_TALKBACK_SW, sw, -1)}, "switched off: switch only");
    expectWrites(level, {}, "level while off");
}

void ControlCoreDspTest::preampAndEffectFrames()
{
    using namespace comCon;
    // Effect changes restart the tap LED only when they concern the current channel, so effect
    // return 1 is selected.
    setCurrentCH(FxReturn(0));
    const int delay = TimeDel_int(40);
    const unionCH stereo(CHANNEL_STEREO, 1);

    const MessageCtl copy = message(CTL_COPY, Input(1), 3);
    // Copying from input 4 (value 3) also rewrites the preamp with the all-channels form (channel
    // -1); value 16 lies beyond the inputs, so no preamp frame is sent.
    expectWrites(copy, {dsp(CTL_DATA_UPDATE, copy, CTL_COPY), gain(2, -1)}, "copy");
    const MessageCtl copyFromBus = message(CTL_COPY, Input(1), 16);
    expectWrites(copyFromBus, {dsp(CTL_DATA_UPDATE, copyFromBus, CTL_COPY)}, "copy from beyond the inputs");
    const MessageCtl clearInput = message(CTL_CLEAR_CH, Input(4));
    expectWrites(clearInput, {dsp(CTL_DATA_UPDATE, clearInput, CTL_CLEAR_CH), gain(2, 4)}, "clear an input");
    const MessageCtl clearFx = message(CTL_CLEAR_CH, FxReturn(1));
    expectWrites(clearFx, {dsp(CTL_DATA_UPDATE, clearFx, CTL_CLEAR_CH), fx(2, -1, -1)}, "clear an effect return");
    const MessageCtl clearStereo = message(CTL_CLEAR_CH, stereo);
    // A stereo input's preamp frame uses type 1 and channel 18 rather than type 2 and the input
    // number.
    expectWrites(clearStereo, {dsp(CTL_DATA_UPDATE, clearStereo, CTL_CLEAR_CH), gain(1, 18)}, "clear a stereo input");
    const MessageCtl inputGain = message(CTL_GAIN, Input(4));
    expectWrites(inputGain, {dspIfAny(inputGain), gain(2, 4)}, "input gain");
    const MessageCtl stereoPad = message(CTL_PAD, stereo);
    expectWrites(stereoPad, {dspIfAny(stereoPad), gain(1, 18)}, "stereo pad");
    const MessageCtl phantom = message(CTL_48V, Input(4));
    expectWrites(phantom, {dspIfAny(phantom), gain(2, 4)}, "phantom power");

    // Effect changes of the current effect return restart the tap LED; the
    // LED section of the current channel restarts it once more.
    const MessageCtl reload = message(CTL_FX_DATA, FxReturn(0), 0);
    // Reloading the unit sends a full effect frame (type 3), and the LED is restarted twice: once
    // by the effect path and once by the current channel's LED section.
    expectWrites(reload, {dspIfAny(reload), fx(3, -1, 19), tap(delay), tap(delay)}, "effect unit reload");
    const MessageCtl reverbMode = message(CTL_FX_DATA, FxReturn(0), 4);
    expectWrites(reverbMode, {dspIfAny(reverbMode), tap(delay), fx(1, FX_KIND_REVERB_MODE, 19), tap(delay)},
                 "reverb mode: tap first");
    const MessageCtl modulationMode = message(CTL_FX_MODE, FxReturn(0), 4);
    expectWrites(modulationMode, {dspIfAny(modulationMode), fx(1, FX_KIND_MODULATION_MODE, 19), tap(delay)},
                 "modulation mode");
    const MessageCtl userMode = message(CTL_FX_USER_MODE, FxReturn(0));
    expectWrites(userMode, {dspIfAny(userMode), fx(3, -1, 19), tap(delay), tap(delay)}, "user preset");
    const MessageCtl reverbSwitch = message(CTL_FX_SW, FxReturn(0), FX_REV);
    expectWrites(reverbSwitch, {dspIfAny(reverbSwitch), tap(delay), fx(1, 20, 19), tap(delay)},
                 "reverb switch: tap first, then parameter 20");
    const MessageCtl pitchSwitch = message(CTL_FX_SW, FxReturn(0), FX_PIT);
    expectWrites(pitchSwitch, {dspIfAny(pitchSwitch), fx(1, 14, 19), tap(delay)}, "pitch switch");
    const MessageCtl foot1 = message(CTL_FOOT_SW_STATE, Main(), 0);
    const MessageCtl foot2 = message(CTL_FOOT_SW_STATE, Main(), 1);
    // Both foot frames share the key built from FxToData(4, -1, -1, true); only the payload
    // carries the switch state and number.
    const Expected footFrame1{Expected::Checked, CorePort::DspAndEffects, FxToData(4, 127, 0, false), FxToData(4, -1, -1, true), 0};
    const Expected footFrame2{Expected::Checked, CorePort::DspAndEffects, FxToData(4, 0, 1, false), FxToData(4, -1, -1, true), 0};
    expectWrites(foot1, {dspIfAny(foot1), footFrame1}, "first foot switch");
    expectWrites(foot2, {dspIfAny(foot2), footFrame2}, "second foot switch");

    // A reverb mode without a tap stops the LED.
    CurrentMode[3] = 8;
    const MessageCtl noTapMode = message(CTL_FX_MODE, FxReturn(0), 3);
    // Mode 8 has no tap, so both restarts send -1 (stop); mode 10 brings the period back.
    expectWrites(noTapMode, {dspIfAny(noTapMode), tap(-1), fx(1, FX_KIND_REVERB_MODE, 19), tap(-1)},
                 "reverb mode 8");
    CurrentMode[3] = 10;
    expectWrites(noTapMode, {dspIfAny(noTapMode), tap(delay), fx(1, FX_KIND_REVERB_MODE, 19), tap(delay)},
                 "reverb mode 10");
}

void ControlCoreDspTest::effectParametersOnlyOfBlocksThatAreOn_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("kind");     // -1: nothing for the processor

    // The hundreds digit picks the block (1 wah up to 5 modulation) and the rest is the parameter,
    // so 206 is distortion parameter 6; the kind column is what the processor is told, or -1 for
    // nothing.
    QTest::newRow("wah 3") << 103 << int(FX_WAH) << 3;
    QTest::newRow("wah 5 has no kind") << 105 << int(FX_WAH) << -1;
    QTest::newRow("distortion 1") << 201 << int(FX_DIS) << 7;
    QTest::newRow("distortion 6") << 206 << int(FX_DIS) << 6;
    QTest::newRow("distortion 7 has no kind") << 207 << int(FX_DIS) << -1;
    QTest::newRow("distortion 8 has no kind") << 208 << int(FX_DIS) << -1;
    QTest::newRow("distortion 50") << 250 << int(FX_DIS) << -1;
    QTest::newRow("pitch 2") << 302 << int(FX_PIT) << 16;
    QTest::newRow("reverb 11") << 411 << int(FX_REV) << 31;
    QTest::newRow("modulation 8") << 508 << int(FX_MOD) << 40;
    // 99 has no block digit, so only the message's own request can go out.
    QTest::newRow("no block") << 99 << int(FX_WAH) << -1;
}

void ControlCoreDspTest::effectParametersOnlyOfBlocksThatAreOn()
{
    QFETCH(int, value);
    QFETCH(int, block);
    QFETCH(int, kind);
    const MessageCtl param = message(CTL_FX_PARAM, FxReturn(0), value);
    const Expected own = dspIfAny(param);

    // While the block is on, the processor frame follows the DSP request.
    QList<Expected> on{own};
    if (kind >= 0)
        on.append(fx(1, kind, 19));
    expectWrites(param, on, "block on");

    // Clearing the block's switch byte turns it off, after which only the DSP request remains.
    comCon::recordBytes(19)[comCon::fxBlockFirstByte(block)] = 0;
    expectWrites(param, {own}, "block off");
}

void ControlCoreDspTest::exactFrames()
{
    using namespace comCon;
    ControlCore core;
    CoreRecorder recorder(&core);

    // Distortion parameter 6 of effect return 1 (0x36) is processor kind 6.
    core.otherDspSend(SendType(FromPage), message(CTL_FX_PARAM, FxReturn(0), 206));
    // Foot switch 1 pressed (state 127), function 1.
    core.otherDspSend(SendType(FromPage), message(CTL_FOOT_SW_STATE, Main(), 0));
    // The analyser follows input 6, before the fader.
    core.DspHandle(SendType(FromPage), message(CTL_RTA_CH, Input(5)));

    const QList<CoreWrite> writes = recorder.writes;
    QCOMPARE(writes.size(), 3);
    // The key of each effect frame is its first four bytes.
    QCOMPARE(writes[0].frame, QByteArray::fromHex("d2323301 04 00 06 36 3c"));
    QCOMPARE(writes[0].key, QByteArray::fromHex("d2323301"));
    QCOMPARE(writes[1].frame, QByteArray::fromHex("d2323304 04 00 7f 01 80"));
    QCOMPARE(writes[1].key, QByteArray::fromHex("d2323304"));
    // Only the payload of the analyser request is checked, not its frame wrapper.
    QCOMPARE(requestPayload(writes[2].frame), QByteArray::fromHex("f3 01 05 00"));
}

void ControlCoreDspTest::channelWithoutRecordSendsNoBoardFrame()
{
    ControlCore core;
    CoreRecorder recorder(&core);
    // Index 40 has no record, so none of these kinds sends anything on either port, not even a DSP
    // request; 405 would otherwise be reverb parameter 5.
    for (int kind : {CTL_CLEAR_CH, CTL_GAIN, CTL_48V, CTL_LINK, CTL_FX_DATA, CTL_FX_SW, CTL_FX_PARAM, CTL_FX_MODE})
        core.otherDspSend(SendType(FromPage), message(kind, unionCH(CHANNEL_INPUT, 40), 405));
    QVERIFY(recorder.to(CorePort::Preamps).isEmpty());
    QVERIFY(recorder.to(CorePort::DspAndEffects).isEmpty());
}

QTEST_GUILESS_MAIN(ControlCoreDspTest)
#include "test_controlcore_dsp.moc"
