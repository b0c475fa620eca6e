// Preamp gain frames, effect-processor frames with their kind table, and the
// DSP mode query.

#include "devices/surface/comcon_board_frames.h"
#include "surface_fixture.h"
#include "testenvironment.h"

#include <QTest>

using namespace comCon;

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the spaces in the expected
// strings only group the bytes for reading.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

} // namespace

// The harness for the frame builders. Each test seeds records, globals and mode bytes, then
// compares the exact bytes returned by ChartoByteArray_Gain, FxToData, FxParamKind or
// SendGetDspMode.
class BoardFramesTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function, so records, modes and globals set by one test never reach
    // the next.
    void init() { env.resetSharedState(); }

    void gainOfTheCurrentChannel();
    void gainOfAnInputTakesItsSource();
    void gainWithoutAChannelCarriesNoData();
    void allInputGainsAndPhantomPower();
    void sceneRecallSendsPhantomPowerOnly();
    void gainKeysAndUnknownTypes();
    void oneEffectParameter_data();
    void oneEffectParameter();
    void everyKindReadsItsParameter();
    void distortionKindsFollowTheTable_data();
    void distortionKindsFollowTheTable();
    void allUnitsAndOneUnit();
    void footSwitch();
    void dspModeQuery();

private:
    // Owns the shared state that init() resets.
    TestEnvironment env;
};

void BoardFramesTest::gainOfTheCurrentChannel()
{
    // Passing index -1 below makes the builder use this current channel, input 3.
    setCurrentCH(unionCH(CHANNEL_INPUT, 3));
    QCOMPARE(ChartoByteArray_Gain(1, -1, false), hex("d1323301 08 b3a5040103000464"));
}

void BoardFramesTest::gainOfAnInputTakesItsSource()
{
    // Record 2 takes its source from input 9, so the frame carries record 9's gain 0x20. The 0x55
    // on record 2 itself must not appear.
    record(2).inputSource = unionCH(CHANNEL_INPUT, 9);
    record(9).gain = 0x20;
    record(2).gain = 0x55;   // not the gain the preamp uses
    QCOMPARE(ChartoByteArray_Gain(1, 2, false), hex("d1323301 08 b3a5040109202a b0"));

    // A stereo input names no source: its own gain goes out.
    record(17).gain = 0x30;
    QCOMPARE(ChartoByteArray_Gain(1, 17, false), hex("d1323301 08 b3a50401113042 e0"));
}

void BoardFramesTest::gainWithoutAChannelCarriesNoData()
{
    // Index -2, index 106, and -1 with no current channel all produce the same short frame.
    QCOMPARE(ChartoByteArray_Gain(1, -2, false), hex("d1323301 06 b3a5040101 5e"));
    QCOMPARE(ChartoByteArray_Gain(1, 106, false), hex("d1323301 06 b3a5040101 5e"));
    QCOMPARE(ChartoByteArray_Gain(1, -1, false), hex("d1323301 06 b3a5040101 5e"));   // no current channel
}

void BoardFramesTest::allInputGainsAndPhantomPower()
{
    // Each gain is its input + 1, so every gain byte names its record. Input 0 is then pointed at
    // source 15, so the first gain byte is 0x10 and not 0x01.
    for (int input = 0; input < 16; ++input) {
        record(input).inputSource = unionCH(CHANNEL_INPUT, static_cast<unsigned char>(input));
        record(input).gain = static_cast<unsigned char>(input + 1);
    }
    record(0).inputSource = unionCH(CHANNEL_INPUT, 15);
    // Phantom power on records 3 and 15 shows as 7f in the 4th and 16th phantom bytes.
    record(15).phantom = 127;
    record(3).phantom = 127;
    // Comparing the toHex(' ') forms makes a failure print readable, spaced bytes.
    QCOMPARE(ChartoByteArray_Gain(2, -1, false).toHex(' '),
             hex("d1323302 26 b3a5 22 02"
                 "10 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10"   // gains, input 1 from input 16
                 "7f 00 00 7f 00 00 00 00 00 00 00 00 00 00 00 7f"   // phantom power
                 "16 a6").toHex(' '));
}

void BoardFramesTest::sceneRecallSendsPhantomPowerOnly()
{
    QCOMPARE(ChartoByteArray_Gain(4, -1, false), hex("d1323302 26 b3a5 32 02") + QByteArray(32, 0) + hex("02 8e"));
    // Record 0's gain of 40 leaves the first 16 bytes zero. Only its phantom value shows, as 7f in
    // the 17th byte.
    record(0).phantom = 127;
    record(0).gain = 40;
    QCOMPARE(ChartoByteArray_Gain(4, -1, false),
             hex("d1323302 26 b3a5 32 02") + QByteArray(16, 0) + hex("7f") + QByteArray(15, 0) + hex("81 8c"));
}

void BoardFramesTest::gainKeysAndUnknownTypes()
{
    // With the last argument true only the four-byte header comes back. Type 4 gives the same
    // header as type 2, and types 0 and 3 give nothing.
    QCOMPARE(ChartoByteArray_Gain(1, 3, true), hex("d1323301"));
    QCOMPARE(ChartoByteArray_Gain(2, -1, true), hex("d1323302"));
    QCOMPARE(ChartoByteArray_Gain(4, -1, true), hex("d1323302"));
    QVERIFY(ChartoByteArray_Gain(3, -1, false).isEmpty());
    QVERIFY(ChartoByteArray_Gain(3, -1, true).isEmpty());
    QVERIFY(ChartoByteArray_Gain(0, -1, false).isEmpty());
}

void BoardFramesTest::oneEffectParameter_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QByteArray>("frame");

    QTest::newRow("DIS byte 0 of effect return 1") << 5 << 19 << hex("d2323301 04 000555 5a");
    QTest::newRow("DIS byte 6 of effect return 2") << 6 << 20 << hex("d2323301 04 010621 28");
    QTest::newRow("reverb mode of unit 1") << 100 << 20 << hex("d2323301 04 016407 6c");
    QTest::newRow("modulation mode of unit 3") << 101 << 22 << hex("d2323301 04 036503 6b");
    QTest::newRow("MOD byte 8 of unit 2") << 40 << 21 << hex("d2323301 04 022877 a1");
    QTest::newRow("kind 12: none") << 12 << 19 << QByteArray();
    QTest::newRow("kind 41: none") << 41 << 19 << QByteArray();
    QTest::newRow("kind 102: none") << 102 << 19 << QByteArray();
    QTest::newRow("kind -1: none") << -1 << 19 << QByteArray();
    QTest::newRow("no channel") << 5 << -1 << QByteArray();
    QTest::newRow("no unit 5") << 5 << 23 << QByteArray();
}

void BoardFramesTest::oneEffectParameter()
{
    QFETCH(int, kind);
    QFETCH(int, channel);
    QFETCH(QByteArray, frame);

    // The row names place these bytes: 374 and 380 are DIS bytes 0 and 6 of records 19 and 20, and
    // 409 is MOD byte 8 of record 21. CurrentMode[8] and [19] feed the reverb-mode and
    // modulation-mode rows.
    recordBytes(19)[374] = 0x55;
    recordBytes(20)[380] = 0x21;
    recordBytes(21)[409] = 0x77;
    CurrentMode[8] = 7;
    CurrentMode[19] = 3;
    QCOMPARE(FxToData(1, kind, channel, false).toHex(' '), frame.toHex(' '));
    // Every row, valid or not, must also give the bare header when the last argument is true.
    QCOMPARE(FxToData(1, kind, channel, true), hex("d2323301"));
}

// Every kind the table gives sends the byte of its own block parameter.
void BoardFramesTest::everyKindReadsItsParameter()
{
    // These are the first record bytes of the five blocks, together with each block's parameter
    // count. 5+9+6+12+9 gives 41 parameters in all.
    const int firstByte[5] = {369, 374, 383, 389, 401};
    const int parameters[5] = {5, 9, 6, 12, 9};
    int sent = 0;
    for (int block = 0; block < 5; ++block) {
        for (int parameter = 0; parameter < parameters[block]; ++parameter) {
            const int kind = FxParamKind(block, parameter);
            if (kind < 0)
                continue;
            // Block * 16 + parameter + 1 gives each byte a value of its own. For example, block 2
            // parameter 3 stores 36, so a frame that read the wrong byte fails the check.
            const unsigned char value = static_cast<unsigned char>(block * 16 + parameter + 1);
            recordBytes(20)[firstByte[block] + parameter] = value;
            const QByteArray frame = FxToData(1, kind, 20, false);
            // Each single-parameter frame is 9 bytes, with the kind at offset 6 and the value at
            // offset 7.
            QCOMPARE(frame.size(), 9);
            QCOMPARE(quint8(frame.at(6)), quint8(kind));
            QCOMPARE(quint8(frame.at(7)), value);
            ++sent;
        }
    }
    QCOMPARE(sent, 39);   // 41 parameters less the two distortion bytes without a kind
}

void BoardFramesTest::distortionKindsFollowTheTable_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("parameter");
    QTest::addColumn<int>("kind");
    QTest::newRow("WAH switch") << int(FX_WAH) << 0 << 0;
    QTest::newRow("WAH 5: beyond the block") << int(FX_WAH) << 5 << -1;
    QTest::newRow("DIS switch") << int(FX_DIS) << 0 << 5;
    QTest::newRow("DIS 1") << int(FX_DIS) << 1 << 7;
    QTest::newRow("DIS 5") << int(FX_DIS) << 5 << 11;
    QTest::newRow("DIS 6") << int(FX_DIS) << 6 << 6;
    QTest::newRow("DIS 7: no kind") << int(FX_DIS) << 7 << -1;
    QTest::newRow("DIS 8: no kind, not the pitch switch") << int(FX_DIS) << 8 << -1;
    QTest::newRow("PIT switch") << int(FX_PIT) << 0 << 14;
    QTest::newRow("REV 11") << int(FX_REV) << 11 << 31;
    QTest::newRow("MOD 8") << int(FX_MOD) << 8 << 40;
    QTest::newRow("MOD 9: beyond the block") << int(FX_MOD) << 9 << -1;
    QTest::newRow("block 5") << 5 << 0 << -1;
    QTest::newRow("negative parameter") << int(FX_REV) << -1 << -1;
}

void BoardFramesTest::distortionKindsFollowTheTable()
{
    QFETCH(int, block);
    QFETCH(int, parameter);
    QFETCH(int, kind);
    QCOMPARE(FxParamKind(block, parameter), kind);
}

void BoardFramesTest::allUnitsAndOneUnit()
{
    for (int unit = 0; unit < 4; ++unit) {
        // Each unit's two CurrentMode bytes are 2*unit+1 and 2*unit+2, and its first and last
        // record bytes are 0x10+unit and 0x20+unit. This keeps every unit's block distinguishable.
        CurrentMode[5 * unit + 3] = static_cast<unsigned char>(2 * unit + 1);
        CurrentMode[5 * unit + 4] = static_cast<unsigned char>(2 * unit + 2);
        recordBytes(19 + unit)[369] = static_cast<unsigned char>(0x10 + unit);
        recordBytes(19 + unit)[409] = static_cast<unsigned char>(0x20 + unit);
    }
    recordBytes(19)[368] = 0x99;   // the preset number is not sent

    // 178 bytes = a 5-byte header, four 43-byte unit blocks, and one final byte. Each block is the
    // two mode bytes plus record bytes 369 through 409, which is 41 bytes.
    const QByteArray all = FxToData(2, -1, -1, false);
    QCOMPARE(all.size(), 178);
    QCOMPARE(all.left(5), hex("d2323302 ad"));
    for (int unit = 0; unit < 4; ++unit) {
        const QByteArray data = all.mid(5 + 43 * unit, 43);
        QCOMPARE(quint8(data.at(0)), quint8(2 * unit + 1));
        QCOMPARE(quint8(data.at(1)), quint8(2 * unit + 2));
        QCOMPARE(quint8(data.at(2)), quint8(0x10 + unit));
        QCOMPARE(data.mid(3, 39), QByteArray(39, 0));
        QCOMPARE(quint8(data.at(42)), quint8(0x20 + unit));
    }
    QCOMPARE(quint8(all.at(177)), quint8(0xF0));   // 1 + ... + 8 + 10..13 + 20..23

    // Channel 20 is unit 1, so the frame carries CurrentMode[8] = 3 and [9] = 4, then 0x11 and
    // 0x21. Channel 18 is not an effect record, so type 3 gives nothing for it.
    const QByteArray one = FxToData(3, -1, 20, false);
    QCOMPARE(one, hex("d2323303 2d 01 03 04 11") + QByteArray(39, 0) + hex("21 3a"));
    QVERIFY(FxToData(3, -1, 18, false).isEmpty());
    QCOMPARE(FxToData(3, -1, 20, true), hex("d2323303"));
    QVERIFY(FxToData(5, 0, 19, false).isEmpty());
    QVERIFY(FxToData(0, 0, 19, true).isEmpty());
}

void BoardFramesTest::footSwitch()
{
    // The expected frames end in 07 when the channel argument is 1 and in 02 when it is 0,
    // matching FootSW_Mode2 and FootSW_Mode.
    FootSW_Mode = 2;
    FootSW_Mode2 = 7;
    QCOMPARE(FxToData(4, 9, 1, false), hex("d2323304 04 010907 11"));
    QCOMPARE(FxToData(4, 3, 0, false), hex("d2323304 04 000302 05"));
    QCOMPARE(FxToData(4, -1, -1, false), hex("d2323304 03 ffff fe"));
    QCOMPARE(FxToData(4, -1, -1, true), hex("d2323304"));
}

void BoardFramesTest::dspModeQuery()
{
    // The test expects the check bytes equal to the request and the wait flag set.
    const SendPack pack = SendGetDspMode(3);
    QCOMPARE(pack.data, hex("a1d3b503"));
    QCOMPARE(pack.checkout, hex("a1d3b503"));
    QVERIFY(pack.wait);
}

// Runs the tests without a GUI application object. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(BoardFramesTest)
#include "test_board_frames.moc"
