// What PC and tablet peers are told: the request frame around a payload, one
// record per changed parameter for every family, the grouped data updates,
// the player status and the meter payload. Expected bytes are written out
// from the record layouts for the fixture below.

#include "core/comcon.h"
#include "mixer_snapshot.h"
#include "record_notation.h"
#include "testenvironment.h"

#include <QLoggingCategory>
#include <QTest>

class PeerRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void frameAroundAPayload();
    void singleChanges_data();
    void singleChanges();
    void effectChanges_data();
    void effectChanges();
    void familyUpdates_data();
    void familyUpdates();
    void channelSetOfADca();
    void channelSetOfAnInput();
    void channelSetOfABusMakesTwoBandsPeaking();
    void wholeStateFamilies();
    void sendsOfAList();
    void eqRestoreSendsBusShapesAsPeaking();
    void playerStatus();
    void longFileNameIsCutAtACharacter();
    void meterPayload();

private:
    // Provides resetSharedState, which init calls so every test starts from the same image and
    // globals.
    TestEnvironment env;
};

void PeerRecordsTest::initTestCase()
{
    // Silences the core debug category for the whole run.
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.core.debug=false"));
}

void PeerRecordsTest::init()
{
    using namespace comCon;
    // Every test starts from this fixture; the values set below are the ones the expected bytes in
    // each row are written from.
    env.resetSharedState();
    setChannelColour(2, 5);                                  // input 3
    setChannelColour(83, 9);                                 // matrix 2: peers get no matrix colours
    setChannelName(4, QStringLiteral("Kick"));    // input 5
    setLinkGroup(5, {unionCH(1, 0), unionCH(1, 1)});

    StrGlobal& g = global();
    // 0x17F is wider than a byte; only its low byte 0x7F shows up in the auto-mix switch record.
    g.autoMixOn = 0x17F;
    g.autoMixExtraX = unionCH(1, 7);
    g.autoMixX[0] = unionCH(1, 0);
    g.autoMixX[1] = unionCH(0, 3);                   // an empty slot
    g.autoMixGainX = 0x8C;
    g.genMute = 127;
    g.genFreq = 1000;

    StrTail& t = tail();
    t.recordRoute[0] = unionCH(10, 0);
    t.recordRoute[1] = unionCH(10, 1);
    t.playerMaster = 0x33;
    // Player levels run 0x60-0x67 and recorder levels 0x70-0x77, so the expected bytes can be
    // written as runs starting at 0x60 and 0x70.
    for (int i = 0; i < 8; ++i) {
        t.playLevel[i] = 0x60 + i;
        t.recordLevel[i] = 0x70 + i;
    }

    StrCH& input1 = record(0);
    input1.fader = 190;
    input1.pan = 0x64;
    // Gate fields are all different so each row shows which field it read: value 1 gives 0x14, the
    // second field.
    input1.gate = StrGATE{0x0A, 0x14, 0x1E, 0x28, 0x7F};
    // Compressor value 1 reads the second field (0x10) and value 5 the sixth (0xBE); sub 7 reads
    // the side chain unionCH(1, 0).
    input1.comp = StrCOMP{0x32, 0x10, 0x20, 0x30, 0x7F, 0xBE, 0x01, unionCH(1, 0)};
    input1.eq.hpfFreq = 80;
    input1.eq.lpfFreq = 18000;
    input1.eq.hpfType = 3;
    input1.eq.lpfType = 4;
    input1.eq.sw = 127;
    input1.auxSend[1] = 0x91;
    input1.fxSend[0] = 0x92;
    for (int i = 0; i < 16; ++i)
        record(i).inputSource = unionCH(1, i);
    record(4).inputSource = unionCH(1, 8);           // input 5 uses input 9's preamp
    record(4).gain = 0x11;
    record(8).gain = 0x2A;
    // Input 5 takes its preamp from input 9, so its gain (0x2A) and phantom switch come from this
    // record, not from record 4's 0x11.
    record(8).phantom = 127;
    record(2).auxSend[1] = 0x93;
    record(17).gain = 0x22;                          // stereo input 1
    record(21).delayL = 0x1234;                      // AUX 1
    record(21).delayR = 0x0567;
    record(22).eq.gain[2] = 0x78;                    // AUX 2, band 3
    record(22).eq.q[2] = 0x0A;
    // 20000 goes out big-endian as 4e20 in the EQ records.
    record(22).eq.freq[2] = 20000;
    record(22).eq.shape[2] = 2;
    record(92).mute = 127;                           // DCA 3
    record(0).dca[3] = 127;
    input1.mainL = 0x41;
    input1.mainR = 0x42;
    input1.auxPoint[1] = 127;
    input1.exaSend[2] = 0x94;
    input1.exbPoint[3] = 127;
    input1.matrixSend[7] = 0x95;
    record(19).mainL = 0x31;                         // effect return 1
    record(19).mainR = 0x32;
    record(82).matrixSource[2] = 127;                // matrix 1 feeds AUX output 3
    g.danteGrid[78 + 2][4] = 0x17F;                  // grid channel 5 into input 3: low byte
    g.danteGrid[29][6] = 127;                        // main right into grid channel 7
    g.genToAux[3] = 127;
    g.genToMain = 127;
    FootSW_Mode = 2;
    FootSW_Mode2 = 3;
    // With WriteSerial at 4, a frame sent with wait set carries serial 05.
    WriteSerial = 4;
}

// A fader change of input 1 to 0 dB, acknowledged with serial 5.
void PeerRecordsTest::frameAroundAPayload()
{
    using namespace comCon;
    SendPack pack;
    pack.wait = true;
    // Worked frame: three head bytes, the serial, a two-byte length 0006, the five payload bytes
    // 01 01 01 00 be, then one final byte; the length counts the payload plus that final byte.
    sendPcData(pack, CTL_FADER, message(CTL_FADER, unionCH(1, 0)), -1);
    QCOMPARE(pack.data.toHex(' '), hex("ad2156 05 0006 01010100be c1").toHex(' '));
    // With wait set, checkout gets its own three-byte head and the same serial; the unwaited pack
    // below keeps the checkout it already had.
    QCOMPARE(pack.checkout, hex("fd32e2 05"));

    SendPack plain;
    plain.checkout = hex("aa");
    sendPcData(plain, CTL_FADER, message(CTL_FADER, unionCH(1, 0)), -1);
    QCOMPARE(plain.data, hex("ad2156 00 0006 01010100be c1"));
    QCOMPARE(plain.checkout, hex("aa"));

    // Nothing to tell: neither frame nor key is left.
    sendPcData(pack, CTL_FADER, message(CTL_FADER, unionCH(1, 16)), -1);
    QVERIFY(pack.data.isEmpty());
    QVERIFY(pack.checkout.isEmpty());
}

void PeerRecordsTest::singleChanges_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<MessageCtl>("msg");
    QTest::addColumn<int>("sub");
    QTest::addColumn<QByteArray>("payload");

    const unionCH input1(1, 0);
    auto row = [](const char* name, int code, const MessageCtl& msg, const QByteArray& payload, int sub = -1) {
        QTest::newRow(name) << code << msg << sub << payload;
    };
    row("colour of input 3", CTL_COLOR, message(CTL_COLOR, unionCH(1, 2)), hex("01fe 0102 05"));
    // Matrix colours are not sent, but the record head still goes out, without the value byte.
    row("colour of a matrix has no value", CTL_COLOR, message(CTL_COLOR, unionCH(6, 1)), hex("01fe 0601"));
    row("copy without targets", CTL_COPY, message(CTL_COPY, input1), QByteArray());
    row("copy names only the target numbers", CTL_COPY,
        message(CTL_COPY, input1, 0, unionCH(), {unionCH(1, 2), unionCH(5, 3)}), hex("01f6 0100 02 0203"));
    row("name without a user name", CTL_NAME, message(CTL_NAME, unionCH(1, 3)), hex("01fd 0103"));
    row("user name in UTF-8", CTL_NAME, message(CTL_NAME, unionCH(1, 4)), hex("01fd 0104") + "Kick");
    row("empty link group", CTL_LINK, message(CTL_LINK, input1, 4), hex("01f9 04 00"));
    // Group 5 holds inputs 1 and 2; the asking channel comes first, then the other members, so
    // from input 2 that is 0101 then 0100.
    row("link group 5 seen from input 2", CTL_LINK, message(CTL_LINK, unionCH(1, 1), 5),
        hex("01f9 05 02 0101 0100"));
    // Input 3 is not in group 5 but is still written first and counted, giving 3 entries: 0102,
    // 0100, 0101.
    row("link group counts the input that left it", CTL_LINK, message(CTL_LINK, unionCH(1, 2), 5),
        hex("01f9 05 03 0102 0100 0101"));
    row("link of a stereo input", CTL_LINK, message(CTL_LINK, unionCH(3, 0), 5), QByteArray());
    row("auto-mix switch", CTL_AUTO_MIX_SW, message(CTL_AUTO_MIX_SW, input1), hex("01a4 01 7f"));
    row("auto-mix group X", CTL_AUTO_MIX_GROUP, message(CTL_AUTO_MIX_GROUP, input1, 3),
        hex("01a4 02 0107 0100 0000") + QByteArray(12, '\0'));
    // Value 250 selects no sub-record, leaving only the two-byte head.
    row("auto-mix group value 250", CTL_AUTO_MIX_GROUP, message(CTL_AUTO_MIX_GROUP, input1, 250), hex("01a4"));
    row("auto-mix gain X", CTL_AUTO_MIX, message(CTL_AUTO_MIX, input1, 30), hex("01a4 04 8c"));
    row("recorder sources", CTL_RECORD_ROUTE, message(CTL_RECORD_ROUTE, input1),
        hex("01a5 02 0a00 0a01") + QByteArray(12, '\0'));
    // For the player channel the value picks the field: 100 the master level, 3 the eight player
    // levels, 9 the eight recorder levels, 16 nothing.
    row("player master level", CTL_FADER, message(CTL_FADER, unionCH(12, 0), 100), hex("01a5 01 33"));
    row("player levels", CTL_FADER, message(CTL_FADER, unionCH(12, 0), 3), hex("01a5 05") + run(0x60, 8));
    row("recorder levels", CTL_FADER, message(CTL_FADER, unionCH(12, 0), 9), hex("01a5 04") + run(0x70, 8));
    row("player value 16", CTL_FADER, message(CTL_FADER, unionCH(12, 0), 16), QByteArray());
    row("fader of input 1", CTL_FADER, message(CTL_FADER, input1), hex("0101 0100 be"));
    row("fader of input 17", CTL_FADER, message(CTL_FADER, unionCH(1, 16)), QByteArray());
    row("mute of the signal generator", CTL_MUTE, message(CTL_MUTE, unionCH(14, 0)), hex("0102 0e00 7f"));
    row("mute of DCA 3", CTL_MUTE, message(CTL_MUTE, unionCH(11, 2)), hex("0102 0b02 7f"));
    row("PFL of a DCA", CTL_PFL, message(CTL_PFL, unionCH(11, 2)), QByteArray());
    // Value 2 is the band index; the record holds index 02, gain 0x78, q 0x0A and frequency 20000
    // as 4e20.
    row("EQ band 3 of AUX 2", CTL_EQ_GAIN, message(CTL_EQ_GAIN, unionCH(5, 1), 2), hex("0104 07 0501 02 780a 4e20"));
    row("EQ band 16 of an AUX bus", CTL_EQ, message(CTL_EQ, unionCH(5, 1), 15), QByteArray());
    // For the signal generator CTL_EQ reports its frequency: 1000 goes out as 03e8 behind the
    // single head byte f5.
    row("signal-generator frequency", CTL_EQ, message(CTL_EQ, unionCH(14, 0)), hex("f5 0e00 02 03e8"));
    row("EQ switch", CTL_EQ_SW, message(CTL_EQ_SW, input1), hex("0104 01 0100 7f"));
    row("high-cut frequency", CTL_EQ_H_FREQ, message(CTL_EQ_H_FREQ, input1), hex("0104 04 0100 0050"));
    // CTL_EQ_H_FREQ reports hpfFreq (80, 0050) and CTL_EQ_L_FREQ reports lpfFreq (18000, 4650),
    // per the fixture.
    row("low-cut frequency", CTL_EQ_L_FREQ, message(CTL_EQ_L_FREQ, input1), hex("0104 05 0100 4650"));
    row("high-cut type", CTL_EQ_H_TYPE, message(CTL_EQ_H_TYPE, input1), hex("0104 02 0100 03"));
    row("band shape", CTL_EQ_SHELF, message(CTL_EQ_SHELF, unionCH(5, 1), 2), hex("0104 06 0501 02 02"));
    row("gate attack", CTL_GATE, message(CTL_GATE, input1, 1), hex("0106 03 0100 14"));
    row("gate switch", CTL_GATE_SW, message(CTL_GATE_SW, input1), hex("0106 01 0100 7f"));
    row("compressor ratio", CTL_COMP, message(CTL_COMP, input1, 1), hex("0105 03 0100 10"));
    row("compressor make-up gain", CTL_COMP, message(CTL_COMP, input1, 5), hex("0105 06 0100 be"));
    row("compressor side chain", CTL_COMP, message(CTL_COMP, input1), hex("0105 08 0100 0100"), 7);
    row("compressor switch", CTL_COMP_SW, message(CTL_COMP_SW, input1), hex("0105 01 0100 7f"));
    row("gain of an input from its source", CTL_GAIN, message(CTL_GAIN, unionCH(1, 4)), hex("0109 0104 2a"));
    row("gain of a stereo input", CTL_GAIN, message(CTL_GAIN, unionCH(3, 0)), hex("0109 0300 22"));
    row("phantom power from the source", CTL_48V, message(CTL_48V, unionCH(1, 4)), hex("010b 0104 7f"));
    // Value 0 picks delayL (0x1234) and value 1 delayR (0x0567).
    row("left delay of AUX 1", CTL_DELAY, message(CTL_DELAY, unionCH(5, 0), 0), hex("0107 0500 00 1234"));
    row("right delay of AUX 1", CTL_DELAY, message(CTL_DELAY, unionCH(5, 0), 1), hex("0107 0500 01 0567"));
    row("delay of a stereo input", CTL_DELAY, message(CTL_DELAY, unionCH(3, 0)), QByteArray());
    row("delay of a DCA", CTL_DELAY, message(CTL_DELAY, unionCH(11, 0)), QByteArray());
    // Pan is reported only toward the main bus; the same change toward an AUX bus gives nothing.
    row("pan toward the main bus", CTL_PAN, message(CTL_PAN, input1, 0, unionCH(10, 0)), hex("0120 0100 0a00 64"));
    row("pan toward an AUX bus", CTL_PAN, message(CTL_PAN, input1, 0, unionCH(5, 0)), QByteArray());
    row("input 1 to the main bus", CTL_TO_MAIN, message(CTL_TO_MAIN, input1), hex("0121 0100 0a00 4142"));
    row("an effect return's one main level, twice", CTL_TO_MAIN, message(CTL_TO_MAIN, unionCH(4, 0)),
        hex("0121 0400 0a00 3131"));
    row("send into AUX 2", CTL_SEND_TO_CH, message(CTL_SEND_TO_CH, input1, 0, unionCH(5, 1)), hex("0121 0100 0501 91"));
    // 0x95 is input 1's matrixSend[7], the send into matrix 8.
    row("send into matrix 8", CTL_SEND_TO_CH, message(CTL_SEND_TO_CH, input1, 0, unionCH(6, 7)),
        hex("0121 0100 0607 95"));
    // A send into the main bus reports mainL and mainR, the same record as CTL_TO_MAIN.
    row("send into the main bus", CTL_SEND_TO_CH, message(CTL_SEND_TO_CH, input1, 0, unionCH(10, 0)),
        hex("0121 0100 0a00 4142"));
    row("grid channel 5 feeding input 3", CTL_SEND_TO_CH,
        message(CTL_SEND_TO_CH, unionCH(176, 4), 0, unionCH(1, 2)), hex("0121 b004 0102 7f"));
    row("main right feeding grid channel 7", CTL_SEND_TO_CH,
        message(CTL_SEND_TO_CH, unionCH(10, 1), 0, unionCH(176, 6)), hex("0121 0a01 b006 7f"));
    row("signal generator into AUX 4", CTL_SEND_TO_CH, message(CTL_SEND_TO_CH, unionCH(14, 0), 0, unionCH(5, 3)),
        hex("0121 0e00 0503 7f"));
    row("main bus fed by the signal generator", CTL_SEND_TO_CH,
        message(CTL_SEND_TO_CH, unionCH(10, 0), 0, unionCH(14, 0)), hex("0121 0a00 0e00 7f"));
    row("grid feeding an AUX bus", CTL_SEND_TO_CH, message(CTL_SEND_TO_CH, unionCH(176, 0), 0, unionCH(5, 0)),
        QByteArray());
    row("send point into AUX 2", CTL_SEND_SW, message(CTL_SEND_SW, input1, 0, unionCH(5, 1)), hex("0122 0100 0501 7f"));
    row("send point into expansion B AUX 4", CTL_SEND_SW, message(CTL_SEND_SW, input1, 0, unionCH(163, 3)),
        hex("0122 0100 a303 7f"));
    // Toward an effect return there is no send point, so the record ends without a value byte.
    row("send point toward an effect return", CTL_SEND_SW, message(CTL_SEND_SW, input1, 0, unionCH(4, 0)),
        hex("0122 0100 0400"));
    row("AUX send level toward an effect return", CTL_TO_AUX_VOL,
        message(CTL_TO_AUX_VOL, input1, 0, unionCH(4, 0)), QByteArray());
    row("send into expansion A AUX 3", CTL_TO_AUX_VOL, message(CTL_TO_AUX_VOL, input1, 0, unionCH(161, 2)),
        hex("0121 0100 a102 94"));
    row("effect send", CTL_TO_FX_VOL, message(CTL_TO_FX_VOL, input1, 0, unionCH(4, 0)), hex("0121 0100 0400 92"));
    row("matrix 1 feeding AUX output 3", CTL_MATRIX_SOURCE,
        message(CTL_MATRIX_SOURCE, unionCH(6, 0), 0, unionCH(5, 2)), hex("0121 0600 0502 7f"));
    // Whichever side names the DCA, the record puts the channel first and the DCA second, reading
    // record(0).dca[3].
    row("DCA 4 named from the DCA", CTL_DCA_ASSIGN, message(CTL_DCA_ASSIGN, unionCH(11, 3), 0, input1),
        hex("0121 0100 0b03 7f"));
    row("DCA 4 named from the input", CTL_DCA_ASSIGN, message(CTL_DCA_ASSIGN, input1, 0, unionCH(11, 3)),
        hex("0121 0100 0b03 7f"));
    row("DCA assignment without a DCA", CTL_DCA_ASSIGN, message(CTL_DCA_ASSIGN, input1, 0, unionCH(5, 0)),
        QByteArray());
    // Input 5's own channel (0104) is followed by its source (0108).
    row("input source", CTL_INPUT_SOURCE, message(CTL_INPUT_SOURCE, unionCH(1, 4)), hex("01a7 0104 0108"));
    row("input source of an AUX bus", CTL_INPUT_SOURCE, message(CTL_INPUT_SOURCE, unionCH(5, 0)), QByteArray());
    // The two modes come from FootSW_Mode and FootSW_Mode2; the message's channel is not written.
    row("foot switches", CTL_FOOT_SW, message(CTL_FOOT_SW, input1), hex("01d1 0203"));
    row("a kind peers are not told", CTL_LANGUAGE, message(CTL_LANGUAGE, input1), QByteArray());
}

void PeerRecordsTest::singleChanges()
{
    QFETCH(int, code);
    QFETCH(MessageCtl, msg);
    QFETCH(int, sub);
    QFETCH(QByteArray, payload);
    QCOMPARE(comCon::findPcData(code, msg, sub).toHex(' '), payload.toHex(' '));
}

// Effect return 1 holds 0x40, 0x41, ... from record byte 368 on.
void PeerRecordsTest::effectChanges_data()
{
    QTest::addColumn<MessageCtl>("msg");
    QTest::addColumn<QByteArray>("payload");

    const unionCH fx1(4, 0);
    // A run starting at 0x40 + k comes from record byte 368 + k: 0x55 is k = 21, so the reverb
    // switch sends 12 bytes from record byte 389.
    QTest::newRow("reverb switch") << message(CTL_FX_SW, fx1, 3) << hex("01bf 06 0400") + run(0x55, 12);
    QTest::newRow("switch of block 6") << message(CTL_FX_SW, fx1, 5) << hex("01bf 08 0400");
    QTest::newRow("modulation mode") << message(CTL_FX_MODE, fx1, 4) << hex("01bf 07 0400") + run(0x61, 9);
    QTest::newRow("wah mode") << message(CTL_FX_MODE, fx1, 0) << QByteArray();
    // Parameter value 102 selects the wah block: five bytes from 0x41, record byte 369.
    QTest::newRow("wah parameter 2") << message(CTL_FX_PARAM, fx1, 102) << hex("01bf 03 0400") + run(0x41, 5);
    // Nine bytes from 0x46, record byte 374.
    QTest::newRow("value 250 selects the distortion") << message(CTL_FX_PARAM, fx1, 250)
                                                     << hex("01bf 04 0400") + run(0x46, 9);
    // With no block for 650 the payload falls back to sub-record 08 with no bytes, as for the
    // switch of block 6.
    QTest::newRow("value 650 has no block") << message(CTL_FX_PARAM, fx1, 650) << hex("01bf 08 0400");
}

void PeerRecordsTest::effectChanges()
{
    using namespace comCon;
    QFETCH(MessageCtl, msg);
    QFETCH(QByteArray, payload);
    // Fills record bytes 368-409 with 0x40 + offset, so each expected run shows which record bytes
    // were sent.
    for (int i = 0; i < 42; ++i)
        recordBytes(19)[368 + i] = char(0x40 + i);
    QCOMPARE(findPcData(CTL_FX_DATA, msg, -1).toHex(' '), payload.toHex(' '));
}

void PeerRecordsTest::familyUpdates_data()
{
    QTest::addColumn<int>("sub");
    QTest::addColumn<MessageCtl>("msg");
    QTest::addColumn<QByteArray>("payload");

    // Sixteen bytes, one per DCA; only index 3 is set, from record(0).dca[3].
    const QByteArray dcaMembership = QByteArray(3, '\0') + hex("7f") + QByteArray(12, '\0');
    QTest::newRow("faders of a list") << int(CTL_FADER)
                                      << message(CTL_FADER, unionCH(1, 0), 0, unionCH(), {unionCH(1, 0), unionCH(5, 2)})
                                      << hex("01f2 01") + rec("01 01 010000 be") + rec("01 01 050202 00");
    QTest::newRow("DCA mutes") << int(CTL_MUTE) << message(CTL_MUTE, unionCH(11, 0))
                               << hex("01f2 02") + rec("01 02 0b000f 0000 7f") + QByteArray(13, '\0');
    QTest::newRow("DCA membership of input 1") << int(CTL_DCA_ASSIGN)
                                               << message(CTL_DCA_ASSIGN, unionCH(11, 3), 0, unionCH(1, 0))
                                               << hex("01f2 21") + rec("01 21 0b000f 0100") + dcaMembership;
    // Named from the channel side, this family gives nothing, unlike the single DCA record, which
    // takes either side.
    QTest::newRow("DCA membership named from a channel") << int(CTL_DCA_ASSIGN)
                                                         << message(CTL_DCA_ASSIGN, unionCH(1, 0), 0, unionCH(11, 3))
                                                         << QByteArray();
    // Sixteen sources in input order; input 5's slot holds 0108.
    QTest::newRow("input sources") << int(CTL_INPUT_SOURCE) << message(CTL_INPUT_SOURCE, unionCH(1, 0))
                                   << hex("01f2 a7") + rec("01 a7 01000f") + hex("0100 0101 0102 0103 0108 0105 0106 0107"
                                                                                 "0108 0109 010a 010b 010c 010d 010e 010f");
    QTest::newRow("a family peers are not told") << int(CTL_LANGUAGE) << message(CTL_LANGUAGE, unionCH(1, 0))
                                                 << QByteArray();
}

void PeerRecordsTest::familyUpdates()
{
    QFETCH(int, sub);
    QFETCH(MessageCtl, msg);
    QFETCH(QByteArray, payload);
    QCOMPARE(comCon::findPcData(CTL_DATA_UPDATE, msg, sub).toHex(' '), payload.toHex(' '));
}

// DCA 1 has the shortest set: every family it has, all written out.
void PeerRecordsTest::channelSetOfADca()
{
    using namespace comCon;
    // DCA 1 is record 90, as DCA 3 is record 92 in the fixture.
    setChannelColour(90, 3);
    setChannelName(90, QStringLiteral("Drums"));
    record(90).fader = 0xA0;
    record(90).mute = 127;
    const QByteArray expected = rec("01 ff 182001") + rec("01 fe 0b0000 03") + rec("01 fd 0b00") + "Drums"
                              + rec("01 01 0b0000 a0") + rec("01 0b 0b0000 00") + rec("01 0a 0b0000 00")
                              + rec("01 02 0b0000 7f") + rec("01 03 0b0000 00") + rec("01 08 0b0000 00")
                              + rec("01 04 0b0000 05") + QByteArray(7 + 5 * 5, '\0')
                              + rec("01 05 0b0000") + QByteArray(9, '\0') + rec("01 21 0b0000 0a00 0000");
    // DataPackCH returns the bare set; the data-update form is the same set behind the head 01f2
    // 00.
    QCOMPARE(DataPackCH(message(CTL_CLEAR_CH, unionCH(11, 0))).toHex(' '), expected.toHex(' '));
    QCOMPARE(findPcData(CTL_DATA_UPDATE, message(CTL_CLEAR_CH, unionCH(11, 0)), CTL_CLEAR_CH),
             hex("01f2 00") + expected);
}

// An input: preamp, one delay sent twice, pan, gate and every send.
void PeerRecordsTest::channelSetOfAnInput()
{
    using namespace comCon;
    record(0).delayL = 0x0102;
    const QByteArray set = DataPackCH(message(CTL_CLEAR_CH, unionCH(1, 0)));
    // Version, 14 parameter records, the AUX and expansion AUX sends with
    // their points, two effect sends, the main assignment.
    QCOMPARE(set.count(hex("f0f1f2")), 1 + 14 + (12 + 12 + 8 + 8 + 8 + 8) + 2 + 1);
    QVERIFY(set.contains(rec("01 07 010000 0102 0102")));
    QVERIFY(set.contains(rec("01 20 010000 0a00 64")));
    // The gate record puts the last gate field, 0x7F, ahead of the other four.
    QVERIFY(set.contains(rec("01 06 010000 7f0a141e28")));
    QVERIFY(set.contains(rec("01 22 010000 0501 7f")));
    QVERIFY(set.contains(rec("01 21 010000 a102 94")));
    QVERIFY(set.contains(rec("01 21 010000 0400 92")));
    QVERIFY(set.endsWith(rec("01 21 010000 0a00 4142")));
    // Input 5's set carries the gain byte of its own record.
    QVERIFY(DataPackCH(message(CTL_CLEAR_CH, unionCH(1, 4))).contains(rec("01 09 010404 11")));
}

// Building a bus's set makes two of its EQ bands peaking in the image: bands
// 1 and 2 for the channel itself, 1 and 5 for a channel of a list.
void PeerRecordsTest::channelSetOfABusMakesTwoBandsPeaking()
{
    using namespace comCon;
    // All six shapes are set to 2 so the test can see which bands get reset.
    std::fill(std::begin(record(23).eq.shape), std::end(record(23).eq.shape), 2);
    const QByteArray set = DataPackCH(message(CTL_CLEAR_CH, unionCH(5, 2)));
    QCOMPARE(set.count(hex("f0f1f2")), 13);     // no gain, pan, gate or sends of its own
    QVERIFY(set.contains(rec("01 07 050202 0000 0000")));
    // Bands 1 and 2 are now 0 in the image itself: building the set changed the stored record.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(record(23).eq.shape), 6), hex("000002020202"));

    std::fill(std::begin(record(23).eq.shape), std::end(record(23).eq.shape), 2);
    // The returned set is ignored; only the change to AUX 3's stored shapes is checked.
    DataPackCH(message(CTL_COPY, unionCH(5, 0), 0, unionCH(), {unionCH(5, 2)}));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(record(23).eq.shape), 6), hex("000202020002"));
}

void PeerRecordsTest::wholeStateFamilies()
{
    using namespace comCon;
    const MessageCtl none;
    // Only the head of these large payloads is compared; the send family starts with the pan
    // records of the inputs.
    QCOMPARE(findPcData(CTL_DATA_UPDATE, none, FAMILY_EXPANSION_A).left(11), hex("01f2 00") + rec("01 07 a0000f"));
    QCOMPARE(findPcData(CTL_DATA_UPDATE, none, FAMILY_EXPANSION_B).left(11), hex("01f2 00") + rec("01 07 a2000f"));
    QCOMPARE(findPcData(CTL_DATA_UPDATE, none, CTL_SEND_TO_CH).left(13), hex("01f2 00") + rec("01 20 01000f 0a00"));
}

void PeerRecordsTest::sendsOfAList()
{
    using namespace comCon;
    // From input 1 into AUX 2 and effect return 1; a matrix adds nothing.
    const MessageCtl fromInput =
        message(CTL_TO_AUX_VOL, unionCH(1, 0), 0, unionCH(), {unionCH(5, 1), unionCH(4, 0), unionCH(6, 0)});
    QCOMPARE(findPcData(CTL_DATA_UPDATE, fromInput, CTL_TO_AUX_VOL).toHex(' '),
             (hex("01f2 21") + rec("01 21 010000 0501 91") + rec("01 21 010000 0400 92")).toHex(' '));
    // Into AUX 2 from input 3, named from the bus.
    const MessageCtl intoBus = message(CTL_TO_FX_VOL, unionCH(5, 1), 0, unionCH(), {unionCH(1, 2)});
    // Named from the bus, the record still puts input 3 (0102) first and AUX 2 (0501) second; 0x93
    // is input 3's auxSend[1].
    QCOMPARE(ToDataPackSendPC(intoBus).toHex(' '), rec("01 21 010202 0501 93").toHex(' '));
    // Without a list there are no targets, so the payload is empty.
    QVERIFY(findPcData(CTL_DATA_UPDATE, message(CTL_TO_AUX_VOL, unionCH(1, 0)), CTL_TO_AUX_VOL).isEmpty());
}

// An AUX bus's EQ always goes out with peaking bands, whatever the image
// holds; an effect update carries the effect block and then the EQ.
void PeerRecordsTest::eqRestoreSendsBusShapesAsPeaking()
{
    using namespace comCon;
    QByteArray bands;
    // Fifteen bands; only band 3 (index 2) has values in the fixture, and every shape byte goes
    // out as 00 although that band's stored shape is 2.
    for (int band = 0; band < 15; ++band)
        bands += band == 2 ? hex("00 780a 4e20") : hex("00 0000 0000");
    QCOMPARE(findPcData(CTL_DATA_UPDATE, message(CTL_EQ_RESET, unionCH(5, 1)), CTL_EQ_RESET).toHex(' '),
             (hex("01f2 04") + rec("01 04 050101 0f 000000 0000 0000") + bands).toHex(' '));

    // CurrentMode entries 0 and 4 and preset 7 fill the block's first bytes; mod[8] becomes its
    // last byte.
    CurrentMode[0] = 2;
    CurrentMode[4] = 3;
    record(19).eff.lastPreset = 7;
    record(19).eff.mod[8] = 0x66;
    const QByteArray block = hex("07 0200000003") + QByteArray(40, '\0') + hex("66");
    QCOMPARE(effectBlock(unionCH(4, 0)), block);
    // Only effect returns have a block; input 1 gives an empty one.
    QVERIFY(effectBlock(unionCH(1, 0)).isEmpty());
    // The effect update is the effect record followed by the EQ record of the same return.
    QCOMPARE(findPcData(CTL_DATA_UPDATE, message(CTL_FX_DATA, unionCH(4, 0)), CTL_FX_DATA).toHex(' '),
             (hex("01f2 bf") + rec("01 bf 040000") + block + rec("01 04 040000 05 000000 0000 0000")
              + QByteArray(25, '\0'))
                 .toHex(' '));
}

void PeerRecordsTest::playerStatus()
{
    using namespace comCon;
    UDiskMount = 1;
    Mp3Data.statusCode = 4;       // stopped
    Mp3Data.playMode = 3;         // random
    setMp3FileName(QStringLiteral("Song.mp3"));
    // 08 is the name's length in bytes, followed by the UTF-8 name itself.
    QCOMPARE(findPcData(CTL_DATA_UPDATE, MessageCtl(), CTL_PLAYER),
             hex("01f2 f3") + rec("01 f3 7f 00 02 08") + "Song.mp3");
    Mp3Data.statusCode = 2;       // paused
    Mp3Data.playMode = 2;         // single
    UDiskMount = 0;
    // DataPackMp3Status returns the record without the leading 01 that the data update puts before
    // f3.
    QCOMPARE(DataPackMp3Status(-1), rec("f3 00 02 00 08") + "Song.mp3");
}

void PeerRecordsTest::longFileNameIsCutAtACharacter()
{
    using namespace comCon;
    // 128 two-byte characters: 256 bytes, one too many for the length byte.
    setMp3FileName(QString(128, QChar(0xE9)));
    // The length byte cannot hold 256, so the name is cut to 254 bytes: 127 whole two-byte
    // characters, never half of one.
    const QByteArray body = playerStatusBody();
    QCOMPARE(body.size(), 4 + 254);
    QCOMPARE(static_cast<unsigned char>(body.at(3)), 254);
    QCOMPARE(QString::fromUtf8(body.mid(4)), QString(127, QChar(0xE9)));
}

void PeerRecordsTest::meterPayload()
{
    using namespace comCon;
    // Meters left at -100 go out as 00 bytes, which is why most of the expected payload is zeros.
    for (LevelPair& level : AllLevel)
        level = LevelPair{-100, -100};
    AllLevel[0].left = 0;        // 100
    AllLevel[33] = {-1, -2};     // 92, 85
    AllLevel[82].left = 16;      // 127
    AllLevel[16].left = 15;      // 125
    AllLevel[17].right = 0;
    AllLevel[34].left = 0;
    AllLevel[81].left = -1;
    LevelPFL[0] = -1;
    LevelPFL[1] = -2;
    Mp3Data.totalTime = 0x123;
    Mp3Data.currentTime = 0x45;

    const QByteArray meters = hex("64") + QByteArray(15, '\0') + hex("7d")      // channels 0-33
                            + QByteArray(16, '\0') + hex("5c")
                            + hex("7f") + QByteArray(7, '\0')                   // matrices
                            + hex("5c 7d 64000000 55 55")                       // PFL, digital, right sides, PFL
                            + hex("64") + QByteArray(46, '\0') + hex("5c");    // expansion units
    // The total and current times go out big-endian, two bytes each (0123, 0045), after the head
    // 01f2 f5.
    const QByteArray payload = hex("01f2 f5 0123 0045") + meters;
    QCOMPARE(findPcData(CTL_DATA_UPDATE, MessageCtl(), CTL_LEVEL_SUBSCRIBE).toHex(' '), payload.toHex(' '));

    SendPack pack;
    sendPcData(pack, CTL_DATA_UPDATE, MessageCtl(), CTL_LEVEL_SUBSCRIBE);
    // Serial 00 because wait is unset; length 006a = 106, the 105 payload bytes plus the final
    // byte, as in the fader frame.
    QCOMPARE(pack.data.left(6), hex("ad2156 00 006a"));
    QCOMPARE(pack.data.size(), 6 + 105 + 1);
    QCOMPARE(pack.data.mid(6, 105), payload);
}

QTEST_GUILESS_MAIN(PeerRecordsTest)
#include "test_peer_records.moc"
