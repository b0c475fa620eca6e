// What the DSP receives for a control message: the single-parameter records,
// the small data updates, the empty results and the request frame around
// them. Expected bytes are written out from the record layouts; every value
// comes from the fixture image below.

#include "core/comcon.h"
#include "record_notation.h"
#include "testenvironment.h"

#include <QLoggingCategory>
#include <QTest>

// Each private slot is a test function that QTest runs in declaration order; a slot ending in
// _data fills the rows of the slot with the same name, and init runs before every test function,
// so each one starts from the same fixture values.
class DspDispatchTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void singleParameterRecords_data();
    void singleParameterRecords();
    void nothingToSend_data();
    void nothingToSend();
    void channelOutsideItsTypeIsLogged();
    void dataUpdates_data();
    void dataUpdates();
    void acknowledgedFrame();
    void frameWithoutAcknowledgement();
    void emptyPayloadClearsThePack();

private:
    // Cleared by init before each test function; the fixture values are then written through
    // comCon's accessors.
    TestEnvironment env;
};

void DspDispatchTest::initTestCase()
{
    // Silences the vevoro.core debug category; channelOutsideItsTypeIsLogged switches it on for
    // its own checks and off again.
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.core.debug=false"));
}

void DspDispatchTest::init()
{
    using namespace comCon;
    // Fields not set below keep whatever clearImage leaves, and the expected payloads rely on
    // that; for example, every input source except input 3's is expected as 00 00.
    env.clearImage();

    // Input gains are 0x10 to 0x1F. The gain row for input 3 expects all sixteen of them in one F0
    // 09 update.
    for (int i = 0; i < 16; ++i)
        record(i).gain = 0x10 + i;

    // Record 2 is input 3, unionCH(1, 2), which is the channel that most rows name.
    StrCH& input3 = record(2);
    input3.fader = 0xBE;
    input3.mute = 0x7F;
    input3.pfl = 0x7F;
    input3.mf = 3;
    input3.phase = 0x7F;
    // An input delay goes out as its low byte only, so 0x0102 is expected as 02; the AUX delays
    // below go out as both bytes, high byte first.
    input3.delayL = 0x0102;
    // Gate value v is expected under sub-code v + 2 (threshold 0 gives 02 10, release 3 gives 05
    // 13), and the compressor does the same up to release. Its make-up gain (value 5) and knee (6)
    // go to 06 and 07, and its side chain comes out as 08 01 02 through sub 7.
    input3.gate = StrGATE{0x10, 0x11, 0x12, 0x13, 0x7F};
    input3.comp = StrCOMP{0x20, 0x21, 0x22, 0x23, 0x7F, 0x25, 0x02, unionCH(1, 2)};
    input3.fxSend[0] = 0x31;
    input3.fxSend[1] = 0x32;
    // AUX sends are 0x40 to 0x4B, so the send into AUX 3 is expected as 42.
    for (int h = 0; h < 12; ++h)
        input3.auxSend[h] = 0x40 + h;
    input3.auxPoint[2] = 0x7F;
    // The two main levels go out together: the send to main and the send into main right both give
    // 47 48.
    input3.mainL = 0x47;
    input3.mainR = 0x48;
    input3.matrixSend[1] = 0x74;
    input3.pan = 0x64;
    // exaSend index 1 is read for expansion A AUX 2, unionCH(161, 1), and gives 99.
    input3.exaSend[1] = 0x99;
    input3.eq.sw = 0x7F;
    input3.eq.hpfType = 2;
    input3.eq.lpfType = 3;
    // Filter frequencies go out as two bytes, high byte first: 80 is 00 50 and 18000 is 46 50.
    input3.eq.hpfFreq = 80;
    input3.eq.lpfFreq = 18000;
    // The five bands have shapes 0, 1, 2, 0, 1. Band 3 (b = 2) is expected as shape 02, gain 7A, Q
    // 0C and 3000 = 0B B8 in both the EQ band row and the EQ restore row.
    for (int b = 0; b < 5; ++b) {
        input3.eq.gain[b] = 0x78 + b;
        input3.eq.q[b] = 0x0A + b;
        input3.eq.freq[b] = (b + 1) * 1000;
        input3.eq.shape[b] = b % 3;
    }
    // Input 3 takes its source from input 9. That is expected as 01 08 in the input-source record
    // and in the third slot of the input-sources update.
    input3.inputSource = unionCH(1, 8);

    record(18).gain = 0x44;             // stereo input 2
    // Only mainL is sent, twice, as 55 55; 0x66 appears in no expected payload.
    record(19).mainL = 0x55;            // effect return 1: one main level
    record(19).mainR = 0x66;
    record(19).auxSend[2] = 0x49;
    record(22).delayL = 0x0304;         // AUX 2
    record(22).delayR = 0x0506;
    // Main bus band 21 has index 20 = 0x14 and is expected as shape 02, gain 80, Q 20 and 12500 =
    // 30 D4.
    StrCH& main = record(33);
    main.balance = 0x6E;
    main.eq.gain[20] = 0x80;
    main.eq.q[20] = 0x20;
    main.eq.freq[20] = 12500;
    main.eq.shape[20] = 2;
    // Expected as A7 05 04 06 03, that is, AUX output 5 followed by matrix (type 06) 4. AUX 6,
    // which no matrix lists, is expected to be fed by itself, 05 05.
    record(85).matrixSource[4] = 127;   // matrix 4 feeds AUX output 5
    record(93).mute = 0x7F;             // DCA 4
    record(93).fader = 0xA0;

    StrGlobal& g = global();
    // Generator fields are reached through unionCH(14, 0). Type and frequency go under F5
    // sub-codes 01 and 02; level and mute go out as fader 01 and mute 02 records.
    g.genType = 3;
    g.genLevel = 0xB0;
    g.genMute = 0x7F;
    g.genFreq = 1000;
    g.genToAux[3] = 0x7F;
    g.genToExaAux[2] = 0x7F;
    // Only the low byte 7F of 0x17F goes out in the switch record.
    g.autoMixOn = 0x17F;
    // Group X carries nine two-byte slots: 01 03, then seven empty slots as 00 00, then the extra
    // slot 02 00.
    g.autoMixX[0] = unionCH(1, 3);
    g.autoMixX[1] = unionCH(0, 5);      // an empty slot goes out as 00 00
    g.autoMixExtraX = unionCH(2, 0);
    g.autoMixGainY = 0xBE;
    g.danteGrid[78 + 2][5] = 0x7F;      // grid channel 6 into input 3
    g.danteGrid[2][7] = 0x7F;           // input 3 into grid channel 8
    g.danteGrid[16 + 1][3] = 0x7F;      // AUX 2 into grid channel 4

    StrTail& t = tail();
    t.talkbackSource = unionCH(1, 2);
    t.talkbackDest = unionCH(10, 0);
    // Only the low byte BE of 0x1BE is expected, twice, in the talkback-into-main record. That
    // record is headed with the talkback source 01 02 and main 0A 00.
    t.talkbackLevel = 0x1BE;
    t.mp3TdmSw = 0x7F;
    t.playerMaster = 0x90;
    for (int i = 0; i < 8; ++i) {
        t.playLevel[i] = 0xA0 + i;
        t.recordLevel[i] = 0xB0 + i;
    }
    // Routes go out as eight two-byte slots; the type-0 third route is expected as 00 00, the same
    // as the unset slots.
    t.recordRoute[0] = unionCH(10, 0);
    t.recordRoute[1] = unionCH(10, 1);
    t.recordRoute[2] = unionCH(0, 3);
    t.playRoute[0] = unionCH(10, 0);
    t.playRoute[1] = unionCH(5, 4);

    // The acknowledged frame's serial byte is expected as 06, one past this value, both in the
    // frame and in the checkout.
    WriteSerial = 5;
}

void DspDispatchTest::singleParameterRecords_data()
{
    // Each row calls findDspData with code and sub on a message built from ch, value and ch2.
    // payload is the whole expected result in hex, split at field boundaries.
    QTest::addColumn<int>("code");
    QTest::addColumn<unionCH>("ch");
    QTest::addColumn<int>("value");
    QTest::addColumn<unionCH>("ch2");
    QTest::addColumn<int>("sub");
    QTest::addColumn<QByteArray>("payload");

    const unionCH input3(1, 2);
    // A default unionCH stands for no second channel; the type-0 fader row uses it as the channel
    // itself.
    const unionCH none;
    auto row = [](const char* name, int code, unionCH ch, int value, unionCH ch2, int sub, const char* payload) {
        QTest::newRow(name) << code << ch << value << ch2 << sub << hex(payload);
    };

    row("fader of input 3", 57, input3, 0, none, -1, "010102be");
    row("fader of DCA 4", 57, unionCH(11, 3), 0, none, -1, "010b03a0");
    row("mute of DCA 4", 54, unionCH(11, 3), 0, none, -1, "020b037f");
    row("mute of the generator", 54, unionCH(14, 0), 0, none, -1, "020e007f");
    row("PFL", 55, input3, 0, none, -1, "0301027f");
    // Head 04 01 02, then sub-code 06 and band index 02, then the band as stored.
    row("EQ band 3 of input 3", 60, input3, 2, none, -1, "0401020602" "027a0c0bb8");
    row("EQ shelf of band 1", 85, input3, 0, none, -1, "0401020600" "00780a03e8");
    row("EQ gain of main band 21", 61, unionCH(10, 0), 20, none, -1, "040a000614" "02802030d4");
    row("generator frequency", 62, unionCH(14, 0), 0, none, -1, "f50e000203e8");
    row("EQ switch", 64, input3, 0, none, -1, "040102017f");
    row("high-pass frequency", 72, input3, 0, none, -1, "0401020400" "50");
    row("low-pass frequency", 73, input3, 0, none, -1, "0401020546" "50");
    row("high-pass type", 74, input3, 0, none, -1, "0401020202");
    row("low-pass type", 75, input3, 0, none, -1, "0401020303");
    row("gate threshold", 67, input3, 0, none, -1, "0601020210");
    row("gate release", 67, input3, 3, none, -1, "0601020513");
    row("gate switch", 68, input3, 0, none, -1, "060102017f");
    row("compressor threshold", 69, input3, 0, none, -1, "0501020220");
    row("compressor release", 69, input3, 3, none, -1, "0501020523");
    row("compressor make-up gain", 69, input3, 5, none, -1, "0501020625");
    row("compressor knee", 69, input3, 6, none, -1, "0501020702");
    row("compressor side chain", 69, input3, 0, none, 7, "050102080102");
    row("compressor switch", 70, input3, 0, none, -1, "050102017f");
    // For an input, the gain code yields a whole F0 09 update of all sixteen input gains, with 01
    // 00 0F covering inputs 1 to 16, rather than a single record.
    row("gains of all inputs", 78, input3, 0, none, -1,
        "f009" "f0f1f209" "01000f" "101112131415161718191a1b1c1d1e1f");
    row("gain of stereo input 2", 78, unionCH(3, 1), 0, none, -1, "09030144");
    // On the generator, the gain code gives its level as a fader record 01.
    row("generator level", 78, unionCH(14, 0), 0, none, -1, "010e00b0");
    row("delay of input 3", 80, input3, 0, none, -1, "07010202");
    row("delays of AUX 2, high bytes first", 80, unionCH(5, 1), 0, none, -1, "07050103040506");
    row("phase", 81, input3, 0, none, -1, "0801027f");
    row("pan", 82, input3, 0, unionCH(10, 0), -1, "2001020a0064");
    row("balance", 83, unionCH(10, 0), 0, none, -1, "1f0a006e");
    row("input 3 to main", 87, input3, 0, none, -1, "2101020a004748");
    row("effect return to main: one level twice", 87, unionCH(4, 0), 0, none, -1, "2104000a005555");
    row("input 3 to AUX 3", 93, input3, 0, unionCH(5, 2), -1, "2101020502" "42");
    row("effect return 1 to AUX 3", 93, unionCH(4, 0), 0, unionCH(5, 2), -1, "2104000502" "49");
    row("input 3 to expansion A AUX 2", 93, input3, 0, unionCH(161, 1), -1, "210102a101" "99");
    row("send point into AUX 3", 92, input3, 0, unionCH(5, 2), -1, "2201020502" "7f");
    row("send into matrix 2", 90, input3, 0, unionCH(6, 1), -1, "2101020601" "74");
    row("send into main right", 90, input3, 0, unionCH(10, 1), -1, "2101020a01" "4748");
    row("grid channel 6 into input 3", 90, unionCH(176, 5), 0, input3, -1, "21b0050102" "7f");
    row("input 3 into grid channel 8", 90, input3, 0, unionCH(176, 7), -1, "210102b007" "7f");
    row("AUX 2 into grid channel 4", 90, unionCH(5, 1), 0, unionCH(176, 3), -1, "210501b003" "7f");
    row("generator into AUX 4", 90, unionCH(14, 0), 0, unionCH(5, 3), -1, "210e000503" "7f");
    row("generator switch named from the bus", 90, unionCH(161, 2), 0, unionCH(14, 0), -1, "21a1020e00" "7f");
    row("effect send", 95, input3, 0, unionCH(4, 1), -1, "2101020401" "32");
    row("feedback suppression", 98, input3, 0, none, -1, "0a010203");
    row("matrix 4 feeds AUX output 5", 99, unionCH(6, 3), 0, unionCH(5, 4), -1, "a7050406" "03");
    row("AUX 6 feeds its own output", 99, unionCH(6, 3), 0, unionCH(5, 5), -1, "a7050505" "05");
    row("input source", 100, input3, 0, none, -1, "a7010201" "08");
    row("generator type", 20, unionCH(14, 0), 0, none, -1, "f50e000103");
    row("auto-mix switch: low byte", 21, none, 0, none, -1, "f6017f");
    // The value picks the group: 5 gives X under F6 02 and 300 gives Y under F6 03. Any other
    // value, such as 250, leaves only the F6 byte.
    row("auto-mix group X", 22, unionCH(1, 3), 5, none, -1,
        "f602" "0103" "0000" "0000" "0000" "0000" "0000" "0000" "0000" "0200");
    row("auto-mix group Y", 22, unionCH(1, 3), 300, none, -1, "f603" "000000000000000000000000000000000000");
    row("auto-mix group of another value", 22, unionCH(1, 3), 250, none, -1, "f6");
    // Likewise, 130 selects gain Y under F6 05, while 31 leaves only F6.
    row("auto-mix gain Y", 23, none, 130, none, -1, "f605be");
    row("auto-mix gain of another value", 23, none, 31, none, -1, "f6");
    row("talkback level into main", 26, none, 0, none, -1, "2101020a00bebe");
    row("recorder routing", 33, unionCH(12, 0), 0, none, -1, "f103" "0a000a01000000000000000000000000");
    row("player routing", 34, unionCH(12, 0), 0, none, -1, "f104" "0a000504000000000000000000000000");
    row("sound-card TDM switch", 45, unionCH(12, 0), 0, none, -1, "f1017f");
    // On unionCH(12, 0) the value selects the record: 100 gives the master level F1 02, 3 the
    // player levels F1 06 and 9 the recorder levels F1 05. Value 16 gives nothing.
    row("player master level", 57, unionCH(12, 0), 100, none, -1, "f10290");
    row("player levels", 57, unionCH(12, 0), 3, none, -1, "f106a0a1a2a3a4a5a6a7");
    row("recorder levels", 57, unionCH(12, 0), 9, none, -1, "f105b0b1b2b3b4b5b6b7");
}

void DspDispatchTest::singleParameterRecords()
{
    QFETCH(int, code);
    QFETCH(unionCH, ch);
    QFETCH(int, value);
    QFETCH(unionCH, ch2);
    QFETCH(int, sub);
    QFETCH(QByteArray, payload);
    // Compared as hex so that a failing row prints readable bytes.
    QCOMPARE(comCon::findDspData(code, message(code, ch, value, ch2), sub).toHex(), payload.toHex());
}

// Rows whose result must be empty: indices past a type's range (input 17, AUX 13, DCA 17, band 6
// of a five-band EQ, grid channel 33), parameters a type does not carry, and values or sub-codes
// that select nothing.
void DspDispatchTest::nothingToSend_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<unionCH>("ch");
    QTest::addColumn<int>("value");
    QTest::addColumn<unionCH>("ch2");
    QTest::addColumn<int>("sub");

    const unionCH input3(1, 2);
    const unionCH none;
    auto row = [](const char* name, int code, unionCH ch, int value, unionCH ch2, int sub) {
        QTest::newRow(name) << code << ch << value << ch2 << sub;
    };
    row("EQ band of a matrix", 60, unionCH(6, 0), 0, none, -1);
    row("EQ band of a DCA", 60, unionCH(11, 0), 0, none, -1);
    row("EQ band 6 of an input", 60, input3, 5, none, -1);
    row("PFL of a DCA", 55, unionCH(11, 0), 0, none, -1);
    row("effect return to main as AUX send", 93, unionCH(4, 0), 0, unionCH(10, 0), -1);
    row("send point from an AUX bus", 92, unionCH(5, 0), 0, unionCH(5, 1), -1);
    row("mute of input 17", 54, unionCH(1, 16), 0, none, -1);
    row("fader of AUX 13", 57, unionCH(5, 12), 0, none, -1);
    row("fader of a channel of type 0", 57, none, 0, none, -1);
    row("fader of an unknown type", 57, unionCH(7, 0), 0, none, -1);
    row("fader of DCA 17", 57, unionCH(11, 16), 0, none, -1);
    row("channel selection", 13, input3, 0, none, -1);
    row("gate parameter 5", 67, input3, 4, none, -1);
    row("negative gate parameter", 67, input3, -1, none, -1);
    row("compressor parameter 8", 69, input3, 7, none, -1);
    row("grid channel 33", 90, input3, 0, unionCH(176, 32), -1);
    row("digital input into the grid", 90, unionCH(2, 0), 0, unionCH(176, 1), -1);
    row("grid into input 17", 90, unionCH(176, 1), 0, unionCH(1, 16), -1);
    row("generator into a matrix", 90, unionCH(14, 0), 0, unionCH(6, 0), -1);
    row("send into AUX 13", 93, input3, 0, unionCH(5, 12), -1);
    row("send from a channel without record", 93, unionCH(1, 40), 0, unionCH(5, 1), -1);
    row("effect send into a third return", 95, input3, 0, unionCH(4, 2), -1);
    row("input source of a stereo input", 100, unionCH(3, 0), 0, none, -1);
    row("input source of input 21", 100, unionCH(1, 20), 0, none, -1);
    row("matrix source of AUX output 13", 99, unionCH(6, 3), 0, unionCH(5, 12), -1);
    row("pan towards an AUX bus", 82, input3, 0, unionCH(5, 0), -1);
    row("player fader value 16", 57, unionCH(12, 0), 16, none, -1);
    // Code 49 is routed by sub. 13 is expected to give nothing, and 48 gives nothing for an input
    // outside any link group or for an AUX bus.
    row("unknown family", 49, input3, 0, none, 13);
    row("link of an unlinked input", 49, input3, 0, none, 48);
    row("link of an AUX bus", 49, unionCH(5, 0), 0, none, 48);
}

void DspDispatchTest::nothingToSend()
{
    QFETCH(int, code);
    QFETCH(unionCH, ch);
    QFETCH(int, value);
    QFETCH(unionCH, ch2);
    QFETCH(int, sub);
    QCOMPARE(comCon::findDspData(code, message(code, ch, value, ch2), sub).toHex(), QByteArray());
}

void DspDispatchTest::channelOutsideItsTypeIsLogged()
{
    // Debug output must be on for the expected messages to be emitted; QTest fails the function if
    // an ignored message never arrives.
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.core.debug=true"));
    QTest::ignoreMessage(QtDebugMsg, "comCon::findDspData: no record for channel 1 16");
    QVERIFY(comCon::findDspData(CTL_MUTE, message(CTL_MUTE, unionCH(1, 16)), -1).isEmpty());
    QTest::ignoreMessage(QtDebugMsg, "comCon::findDspData: EQ band 5 out of range");
    // Value 5 is the sixth band, but inputs have five bands, numbered 0 to 4.
    QVERIFY(comCon::findDspData(CTL_EQ, message(CTL_EQ, unionCH(1, 2), 5), -1).isEmpty());
    // Turned off again because init does not reset the filter rules, so later functions would
    // otherwise log.
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.core.debug=false"));
}

void DspDispatchTest::dataUpdates_data()
{
    // Each payload starts with F0 and the family (57 gives 01, 65 gives 04, 100 gives A7, 95 gives
    // 21). Every record after that starts with F0 F1 F2.
    QTest::addColumn<MessageCtl>("msg");
    QTest::addColumn<int>("family");
    QTest::addColumn<QByteArray>("payload");

    MessageCtl faders = message(57, unionCH(1, 2));
    // Only listed channels are described, each as code 01, type, the number twice and the fader:
    // input 1 as 00, DCA 4 as A0, AUX 2 as 00. Input 31 has no record and is left out, and so is
    // input 3 itself, even though its fader is BE.
    faders.list = {unionCH(1, 0), unionCH(11, 3), unionCH(1, 30), unionCH(5, 1)};
    QTest::newRow("fader list, without the channel itself")
        << faders << 57 << hex("f001" "f0f1f2010100" "0000" "f0f1f2010b03" "03a0" "f0f1f2010501" "0100");
    // Without a list, the message's own channel is described.
    QTest::newRow("DCA level") << message(57, unionCH(11, 3)) << 57 << hex("f001" "f0f1f2010b03" "03a0");
    // Head 01 02 02, then the band count 05, switch 7F, filter types 02 and 03, filter frequencies
    // 00 50 and 46 50, and the five bands as shape, gain, Q and frequency.
    QTest::newRow("EQ restore of input 3")
        << message(65, unionCH(1, 2)) << 65
        << hex("f004" "f0f1f204" "010202" "05" "7f0203" "0050" "4650"
               "00780a03e8" "01790b07d0" "027a0c0bb8" "007b0d0fa0" "017c0e1388");
    // A matrix gets no EQ record, so only the F0 04 header remains.
    QTest::newRow("EQ restore of a matrix") << message(65, unionCH(6, 0)) << 65 << hex("f004");
    // Sixteen two-byte slots for inputs 1 to 16 (01 00 0F); only input 3's slot carries a source,
    // 01 08.
    QTest::newRow("input sources")
        << message(100, unionCH(1, 2)) << 100
        << hex("f0a7" "f0f1f2a7" "01000f" "0000" "0000" "0108" "0000" "0000" "0000" "0000" "0000"
               "0000" "0000" "0000" "0000" "0000" "0000" "0000" "0000");
    // Two returns, 04 00 01, for input 3 (01 02), with its effect sends 31 and 32.
    QTest::newRow("effect sends of input 3")
        << message(95, unionCH(1, 2)) << 95 << hex("f021" "f0f1f221" "040001" "0102" "3132");
}

void DspDispatchTest::dataUpdates()
{
    QFETCH(MessageCtl, msg);
    QFETCH(int, family);
    QFETCH(QByteArray, payload);
    comCon::tail().talkbackOn = 0;
    QCOMPARE(comCon::findDspData(CTL_DATA_UPDATE, msg, family).toHex(), payload.toHex());
}

// The frame is AD 21 56, the serial, a two-byte length 00 04, the payload and its one-byte sum.
// With wait set, FD 32 E2 plus the same serial becomes the checkout and wait stays set.
void DspDispatchTest::acknowledgedFrame()
{
    SendPack pack;
    pack.wait = true;
    comCon::sendDspData(pack, CTL_FADER, message(CTL_FADER, unionCH(1, 2)), -1);
    // Sum of the payload: 01 + 01 + 02 + BE = C2.
    QCOMPARE(pack.data.toHex(), QByteArray("ad2156060004010102bec2"));
    QCOMPARE(pack.checkout.toHex(), QByteArray("fd32e206"));
    QVERIFY(pack.wait);
}

void DspDispatchTest::frameWithoutAcknowledgement()
{
    // wait is not set here. The frame is expected with serial byte 00 and sum 08 + 01 + 02 + 7F =
    // 8A, and the preset checkout AB CD must come back unchanged.
    SendPack pack;
    pack.checkout = hex("abcd");
    comCon::sendDspData(pack, CTL_PHASE, message(CTL_PHASE, unionCH(1, 2)), -1);
    QCOMPARE(pack.data.toHex(), QByteArray("ad21560000040801027f8a"));
    QCOMPARE(pack.checkout.toHex(), QByteArray("abcd"));
}

void DspDispatchTest::emptyPayloadClearsThePack()
{
    // Channel selection yields no payload, so both the earlier data and the earlier checkout are
    // expected to be emptied.
    SendPack pack;
    pack.wait = true;
    pack.data = hex("0102");
    pack.checkout = hex("fd32e201");
    comCon::sendDspData(pack, CTL_SELECT_CH, message(CTL_SELECT_CH, unionCH(1, 2)), -1);
    QVERIFY(pack.data.isEmpty());
    QVERIFY(pack.checkout.isEmpty());
}

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(DspDispatchTest)
#include "test_dsp_dispatch.moc"
