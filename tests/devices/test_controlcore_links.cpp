// A change carried beyond its channel: the bytes each kind copies to the
// other members of a link group and what each member then sends, preamps
// shared through the input sources, and the short path of a fader report.

#include "core/comcon.h"
#include "core_fixture.h"
#include "devices/core/controlcore.h"
#include "storage/state_saving.h"
#include "testenvironment.h"

#include <QLoggingCategory>
#include <QTest>

namespace {

// Runs ControlCore's link handling through LinkHandle, onMessageHandle and faderHandle. It checks
// the results against comCon's shared record store and a CoreRecorder attached to the core. Each
// test starts from resetCoreState with Main as the current channel, builds a link group by hand
// with link(), and seeds record fields before constructing a fresh ControlCore. Copies are judged
// byte by byte against a snapshot of input 2's record. Sends are judged by the ports, payloads and
// echoes the recorder captured.
const SendType FromPage(CorePort::FromTouch);
const SendType FromFaders(CorePort::FromFaders);
// A network peer with an address and a port; only the fader report test connects it, so that test
// can count one peer update on NET_UDP_FD.
const SendType Tablet(QStringLiteral("NET_UDP_FD"), QStringLiteral("10.0.0.7"), QStringLiteral("36895"));

// Inputs 1 and 2 (ChannelIndex 0 and 1) form link group 3.
constexpr int Group = 2;

// Both sides of a group must agree: comCon's member list names the partners, and each member's
// record carries the group number.
void link(const QList<unionCH>& members)
{
    comCon::setLinkGroup(Group, members);
    for (const unionCH& member : members)
        comCon::record(comCon::checkedChannelIndex(member)).linkGroup = Group + 1;
}

// Input 1's record: every byte a distinct non-zero value.
void fillSourceRecord()
{
    // k % 251 + 1 keeps every byte within 1..251, so a copied byte never looks like an untouched
    // zero. Byte 0 gets 1, byte 250 gets 251, and byte 251 wraps back to 1.
    for (int k = 0; k < comCon::RECORD_SIZE; ++k)
        comCon::recordBytes(0)[k] = static_cast<unsigned char>(k % 251 + 1);
}

} // namespace

class ControlCoreLinksTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void copiesPerKind_data();
    void copiesPerKind();
    void memberGetsItsOwnPacketsAndEcho();
    void gainGoesBetweenTheInputSources();
    void sourceChangeWithAPartnerOnTheSameSource();
    void sourceChangeTakesOverThePartnersPreamp();
    void preampSkippedForAMemberWithoutLocalSource();
    void nothingBeyondTheLinkableChannels();
    void faderReportOfThreeChannels();
    void faderReportHeldBackByTalkback();

private:
    TestEnvironment env;
};

void ControlCoreLinksTest::initTestCase()
{
    QLoggingCategory::setFilterRules(QString::fromLatin1(kQuietRoutingLogs));
}

void ControlCoreLinksTest::init()
{
    resetCoreState(env);
    comCon::setCurrentCH(Main());
}

void ControlCoreLinksTest::copiesPerKind_data()
{
    // Each row sends one message from input 1 and lists the record offsets that must then match
    // input 1's bytes in input 2's record. An empty list means no byte of input 2 may change.
    QTest::addColumn<MessageCtl>("msg");
    QTest::addColumn<QList<int>>("copied");   // record bytes

    // Inclusive range: span(236, 239) gives 236, 237, 238, 239.
    auto span = [](int first, int last) {
        QList<int> bytes;
        for (int k = first; k <= last; ++k)
            bytes.append(k);
        return bytes;
    };
    const unionCH in(CHANNEL_INPUT, 0);
    QTest::newRow("mute") << message(CTL_MUTE, in) << QList<int>{1};
    QTest::newRow("PFL") << message(CTL_PFL, in) << QList<int>{2};
    QTest::newRow("fader") << message(CTL_FADER, in) << QList<int>{0};
    // A band owns two single bytes, 146 + band and 177 + band, plus a four-byte block at 208 + 4 ×
    // band. For band 7 these are 153, 184 and 236..239, matching band 0's 146, 177 and 208..211 in
    // the next row.
    QTest::newRow("EQ band 7") << message(CTL_EQ, in, 7) << (QList<int>{146 + 7, 177 + 7} + span(236, 239));
    QTest::newRow("EQ Q of band 0") << message(CTL_EQ_Q, in, 0) << (QList<int>{146, 177} + span(208, 211));
    // Band 31 lies past the EQ bands, so nothing is copied, not even the per-band bytes.
    QTest::newRow("EQ band beyond the bands") << message(CTL_EQ_GAIN, in, 31) << QList<int>{};
    QTest::newRow("EQ switch") << message(CTL_EQ_SW, in) << QList<int>{145};
    QTest::newRow("gate") << message(CTL_GATE, in, 1) << span(14, 17);
    QTest::newRow("gate switch") << message(CTL_GATE_SW, in) << QList<int>{18};
    QTest::newRow("compressor") << message(CTL_COMP, in, 0) << span(19, 25);
    // The compressor switch copies byte 23 alone, although a compressor change copies the whole
    // 19..25 block that contains it.
    QTest::newRow("compressor switch") << message(CTL_COMP_SW, in) << QList<int>{23};
    QTest::newRow("high-pass frequency") << message(CTL_EQ_H_FREQ, in) << span(132, 135);
    QTest::newRow("low-pass frequency") << message(CTL_EQ_L_FREQ, in) << span(140, 143);
    QTest::newRow("high-pass type") << message(CTL_EQ_H_TYPE, in) << QList<int>{136};
    QTest::newRow("low-pass type") << message(CTL_EQ_L_TYPE, in) << QList<int>{144};
    QTest::newRow("pad") << message(CTL_PAD, in) << QList<int>{4};
    QTest::newRow("band 4 shape") << message(CTL_EQ_SHELF, in, 3) << QList<int>{335};
    QTest::newRow("send to effect 2") << message(CTL_SEND_TO_CH, in, 0, FxReturn(1)) << QList<int>{32};
    // AUX bus sends sit at 47 plus the bus index: AUX 4 (index 3) at 50 here, and AUX 12 (index
    // 11) at 58 in the volume row below.
    QTest::newRow("send to AUX 4") << message(CTL_SEND_TO_CH, in, 0, Aux(3)) << QList<int>{50};
    QTest::newRow("send to matrix 3") << message(CTL_SEND_TO_CH, in, 0, unionCH(6, 2)) << QList<int>{75};
    QTest::newRow("send to unit A AUX 2") << message(CTL_SEND_TO_CH, in, 0, unionCH(161, 1)) << QList<int>{99};
    QTest::newRow("send to unit B AUX 8") << message(CTL_SEND_TO_CH, in, 0, unionCH(163, 7)) << QList<int>{121};
    // A send to main, or to AUX index 12 past the buses, copies nothing.
    QTest::newRow("send to main") << message(CTL_SEND_TO_CH, in, 0, Main()) << QList<int>{};
    QTest::newRow("send to an AUX beyond the buses") << message(CTL_SEND_TO_CH, in, 0, Aux(12)) << QList<int>{};
    QTest::newRow("send point AUX 6") << message(CTL_SEND_SW, in, 0, Aux(5)) << QList<int>{64};
    QTest::newRow("AUX 12 send") << message(CTL_TO_AUX_VOL, in, 0, Aux(11)) << QList<int>{58};
    QTest::newRow("unit A AUX 3 send") << message(CTL_TO_AUX_VOL, in, 0, unionCH(161, 2)) << QList<int>{100};
    QTest::newRow("effect 1 send") << message(CTL_TO_FX_VOL, in, 0, FxReturn(0)) << QList<int>{31};
    QTest::newRow("feedback suppression") << message(CTL_MF, in) << QList<int>{5};
    QTest::newRow("phase is not linked") << message(CTL_PHASE, in) << QList<int>{};
}

void ControlCoreLinksTest::copiesPerKind()
{
    QFETCH(MessageCtl, msg);
    QFETCH(QList<int>, copied);
    link({Input(0), Input(1)});
    fillSourceRecord();
    comCon::record(0).linkGroup = Group + 1;
    // The snapshot is taken after linking, so input 2's own link byte is part of what must stay
    // unchanged.
    const QByteArray before(reinterpret_cast<const char*>(comCon::recordBytes(1)), comCon::RECORD_SIZE);
    ControlCore core;

    core.LinkHandle(FromPage, msg);

    for (int k = 0; k < comCon::RECORD_SIZE; ++k) {
        const unsigned char expected =
            copied.contains(k) ? comCon::recordBytes(0)[k] : static_cast<unsigned char>(before[k]);
        if (comCon::recordBytes(1)[k] != expected)
            QFAIL(qPrintable(QStringLiteral("record byte %1 is %2, expected %3")
                                 .arg(k)
                                 .arg(comCon::recordBytes(1)[k])
                                 .arg(expected)));
    }
}

void ControlCoreLinksTest::memberGetsItsOwnPacketsAndEcho()
{
    // The message names input 2, so the partners to update are inputs 1 and 3, handled in member
    // order.
    link({Input(0), Input(1), Input(2)});
    // Input 1 starts muted, yet the checks expect input 3 to take input 2's unmuted value, which
    // shows the source is the message's channel.
    comCon::record(0).mute = 127;
    ControlCore core;
    CoreRecorder recorder(&core);
    core.LinkHandle(FromPage, message(CTL_MUTE, Input(1)));

    // Inputs 1 and 3 each: their DSP record, their echo.
    const QList<CoreWrite> dsp = recorder.to(CorePort::DspAndEffects);
    QCOMPARE(dsp.size(), 2);
    // Each member's DSP payload is the one findDspData builds for a mute message on that member's
    // own channel.
    QCOMPARE(requestPayload(dsp[0].frame), comCon::findDspData(CTL_MUTE, message(CTL_MUTE, Input(0)), -1));
    QCOMPARE(requestPayload(dsp[1].frame), comCon::findDspData(CTL_MUTE, message(CTL_MUTE, Input(2)), -1));
    QCOMPARE(recorder.echoes.size(), 2);
    QCOMPARE(recorder.echoes[0].msg.CH, Input(0));
    QCOMPARE(recorder.echoes[1].msg.CH, Input(2));
    QCOMPARE(int(comCon::record(2).mute), 0);   // input 2's own value went to input 3
}

void ControlCoreLinksTest::gainGoesBetweenTheInputSources()
{
    // Input 1 is fed by physical input 5, input 2 by physical input 9.
    link({Input(0), Input(1)});
    comCon::record(0).inputSource = Input(4);
    comCon::record(1).inputSource = Input(8);
    // The gain is read from the source's record (physical input 5, value 66), not from input 1's
    // own record (11), and lands on input 2's source, physical input 9.
    comCon::record(4).gain = 66;
    comCon::record(0).gain = 11;
    ControlCore core;
    CoreRecorder recorder(&core);
    core.LinkHandle(FromPage, message(CTL_GAIN, Input(0)));

    QCOMPARE(int(comCon::record(8).gain), 66);
    // Input 2's own record keeps gain 0; only its source's record changes.
    QCOMPARE(int(comCon::record(1).gain), 0);
    // The preamp frames come from the message's own steps, not the link.
    QVERIFY(recorder.to(QStringList{CorePort::Preamps, CorePort::DspAndEffects}).isEmpty());
    QCOMPARE(recorder.echoes.size(), 1);
}

void ControlCoreLinksTest::sourceChangeWithAPartnerOnTheSameSource()
{
    link({Input(0), Input(1), Input(2)});
    comCon::record(0).inputSource = Input(6);
    comCon::record(1).inputSource = Input(6);
    comCon::record(2).inputSource = Input(3);
    comCon::record(6).gain = 40;
    ControlCore core;
    CoreRecorder recorder(&core);
    // Inputs 1 and 2 both take physical input 7. The expectations show the walk stops at that
    // first shared partner, so input 3 on physical input 4 never gets the 40.
    core.LinkHandle(FromPage, message(CTL_INPUT_SOURCE, Input(0), 0));
    // The first partner shares the source: nobody is visited.
    QVERIFY(recorder.echoes.isEmpty());
    QCOMPARE(int(comCon::record(3).gain), 0);
}

void ControlCoreLinksTest::sourceChangeTakesOverThePartnersPreamp()
{
    link({Input(0), Input(1)});
    comCon::record(0).inputSource = Input(6);
    comCon::record(1).inputSource = Input(9);
    comCon::record(9).gain = 70;
    comCon::record(9).phantom = 127;
    ControlCore core;
    CoreRecorder recorder(&core);
    // Input 1 moves to physical input 7 while its partner uses physical input 10, so record 6
    // takes over record 9's gain 70 and phantom 127. That yields one echo and no DSP frame.
    core.LinkHandle(FromPage, message(CTL_INPUT_SOURCE, Input(0), 0));
    QCOMPARE(int(comCon::record(6).gain), 70);
    QCOMPARE(int(comCon::record(6).phantom), 127);
    QCOMPARE(recorder.echoes.size(), 1);
    QVERIFY(recorder.to(CorePort::DspAndEffects).isEmpty());
}

void ControlCoreLinksTest::preampSkippedForAMemberWithoutLocalSource()
{
    // An expansion input in the group has no local input source.
    link({Input(0), unionCH(160, 2), Input(1)});
    comCon::record(0).inputSource = Input(0);
    comCon::record(1).inputSource = Input(1);
    comCon::record(0).phantom = 127;
    ControlCore core;
    CoreRecorder recorder(&core);
    // Phantom goes from input 1's source (record 0) to input 2's source (record 1). Record 36
    // stays 0, and the only echo is for input 2.
    core.LinkHandle(FromPage, message(CTL_48V, Input(0)));
    QCOMPARE(int(comCon::record(1).phantom), 127);
    QCOMPARE(int(comCon::record(36).phantom), 0);
    QCOMPARE(recorder.echoes.size(), 1);
    QCOMPARE(recorder.echoes[0].msg.CH, Input(1));
}

void ControlCoreLinksTest::nothingBeyondTheLinkableChannels()
{
    // The recorder is attached once and sees all three calls, so a single emptiness check at the
    // end covers every case.
    ControlCore core;
    CoreRecorder recorder(&core);
    // A matrix with a link byte, and an input whose link byte names no group.
    comCon::record(82).linkGroup = 1;
    comCon::setLinkGroup(0, {unionCH(6, 0), Input(0)});
    core.LinkHandle(FromPage, message(CTL_MUTE, unionCH(6, 0)));
    // Group number 40 has no registered members, so input 6's mute reaches no one.
    comCon::record(5).linkGroup = 40;
    core.LinkHandle(FromPage, message(CTL_MUTE, Input(5)));
    // Selections are never carried.
    link({Input(0), Input(1)});
    // Here a real group exists, yet a channel selection is not carried.
    core.LinkHandle(FromPage, message(CTL_SELECT_CH, Input(0)));
    QVERIFY(recorder.writes.isEmpty());
    QVERIFY(recorder.echoes.isEmpty());
}

void ControlCoreLinksTest::faderReportOfThreeChannels()
{
    comCon::appendConnectObj(Tablet);
    comCon::record(0).fader = 100;
    comCon::record(1).fader = 110;
    comCon::record(91).fader = 120;
    // The report lists three channels, whose faders were seeded as 100, 110 and 120 in records 0,
    // 1 and 91.
    const MessageCtl report = message(CTL_FADER, Input(0), 0, unionCH(), {Input(0), Input(1), unionCH(11, 1)});
    link({Input(0), Input(5)});
    ControlCore core;
    CoreRecorder recorder(&core);

    core.onMessageHandle(SendType(FromFaders), report);

    // One DSP packet for the list, one plain display refresh, one peer
    // update, one echo; no fader moves back, no link copies, no LEDs.
    const QList<CoreWrite> dsp = recorder.to(CorePort::DspAndEffects);
    QCOMPARE(dsp.size(), 1);
    // One DSP payload covers the whole list, built as a data update whose sub-kind is the fader.
    QCOMPARE(requestPayload(dsp[0].frame), comCon::findDspData(CTL_DATA_UPDATE, report, CTL_FADER));
    const QList<CoreWrite> screens = recorder.to(CorePort::SmallScreens);
    QCOMPARE(screens.size(), 1);
    QVERIFY(!screens[0].acknowledged);
    QCOMPARE(recorder.to(QStringLiteral("NET_UDP_FD")).size(), 1);
    QCOMPARE(recorder.echoes.size(), 1);
    QVERIFY(recorder.to(QStringList{CorePort::Faders, CorePort::Leds}).isEmpty());
    QCOMPARE(int(comCon::record(5).fader), 0);
    // The report leaves local and DCA saving pending, and no other save flag.
    QCOMPARE(core.pendingSaveMask(), comCon::SAVE_LOCAL | comCon::SAVE_DCA);
}

void ControlCoreLinksTest::faderReportHeldBackByTalkback()
{
    StrTail& tail = comCon::tail();
    // Talkback state lives in the shared tail, read by faderHandle on each call.
    tail.talkbackOn = 1;
    tail.talkbackSource = Input(3);
    tail.talkbackDest = Aux(1);
    ControlCore core;
    CoreRecorder recorder(&core);
    // The report's send names the talkback source as its other end.
    core.faderHandle(SendType(FromFaders),
                     message(CTL_TO_AUX_VOL, Aux(4), 0, Input(3), {Input(3)}));
    // Held because the destination, AUX 2, is the talkback destination.
    core.faderHandle(SendType(FromFaders), message(CTL_TO_AUX_VOL, Aux(1), 0, Input(5), {Input(5)}));
    QVERIFY(recorder.to(CorePort::DspAndEffects).isEmpty());
    // Neither end matches the talkback setup, so this send alone reaches the DSP.
    core.faderHandle(SendType(FromFaders), message(CTL_TO_AUX_VOL, Aux(4), 0, Input(5), {Input(5)}));
    QCOMPARE(recorder.to(CorePort::DspAndEffects).size(), 1);
    // Talkback is switched back off in the shared tail once the checks pass.
    tail.talkbackOn = 0;
}

QTEST_MAIN(ControlCoreLinksTest)
#include "test_controlcore_links.moc"
