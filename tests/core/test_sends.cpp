// Send, pan and routing records, the talkback override of the send levels and
// the talkback cut and restore. Expected bytes are written out by hand from
// the record layouts: mark F0 F1 F2, [direction], code, five head bytes
// (range type, first, last, other-end type, number), values.

#include "core/comcon.h"
#include "record_notation.h"
#include "testenvironment.h"

#include <QLoggingCategory>
#include <QTest>

namespace {

// Returns count zero bytes. The expected records use it for every value the test leaves at the
// zero that clearImage gives.
QByteArray zeros(int count) { return QByteArray(count, 0); }

// A send record without direction byte.
QByteArray send(const char* head, const QByteArray& values) { return hex("f0f1f221") + hex(head) + values; }

// The same run of send records with every value 0: what a talkback cut sends.
QByteArray withValuesZeroed(const QByteArray& records)
{
    // Works only on records without a direction byte. Each record's size is worked out from its
    // own 9-byte head: mark (0-2), code (3), range type (4), first (5), last (6), other-end type
    // (7), number (8).
    QByteArray zeroed;
    // Stops as soon as fewer than 9 bytes remain, so any trailing partial head is dropped rather
    // than copied.
    for (int at = 0; at + 9 <= records.size();) {
        const int first = quint8(records[at + 5]);
        const int last = quint8(records[at + 6]);
        // Records whose other end is the main bus carry a left and a right value per member. For
        // example, "01000f 0a00" covers members 0 to 15, so it has 32 values, and the next record
        // starts 9 + 32 = 41 bytes later.
        const int perMember = quint8(records[at + 7]) == CHANNEL_MAIN ? 2 : 1;
        const int values = (last - first + 1) * perMember;
        // Keeps the head bytes unchanged and replaces only the values, so the result differs from
        // a cut only if the cut also changed a head.
        zeroed += records.mid(at, 9) + zeros(values);
        at += 9 + values;
    }
    return zeroed;
}

// Writes the talkback pair and level straight into the tail, the same as a page selection would.
// On is stored as 127 or 0. The default level 0x55 is the override that sendLevelLookup expects.
void talkback(bool on, unionCH input, unionCH output, int level = 0x55)
{
    StrTail& t = comCon::tail();
    t.talkbackOn = on ? 127 : 0;
    t.talkbackSource = input;
    t.talkbackDest = output;
    t.talkbackLevel = level;
}

} // namespace

// Each test writes levels into comCon records, global and tail, then compares the generated DSP
// bytes as spaced hex strings, so a failure shows exactly which bytes differ.
class SendsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void sendLevelLookup_data();
    void sendLevelLookup();
    void sendsIntoTheMainBus();
    void sendsIntoTheMainBusDuringTalkback();
    void sendsIntoAMatrix();
    void sendsIntoBusesWithoutSends();
    void sendPoints_data();
    void sendPoints();
    void sendsIntoOneAuxBus();
    void auxSendsOfOneSource_data();
    void auxSendsOfOneSource();
    void fullTransferLayout();
    void fullTransferRoutingGridDuringTalkback();

    void talkbackCutOfAnInput();
    void talkbackRestoreOfAnAuxBus();
    void talkbackOfTheMainBus();
    void talkbackOfOtherChannels();
    void talkbackRoundTripRestoresThePriorSends();

private:
    TestEnvironment env;
};

void SendsTest::initTestCase()
{
    // Turns off the core debug category so send generation does not flood the test log.
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.core.debug=false"));
}

void SendsTest::init()
{
    // Runs before every test. The expected bytes assume that every send value a test does not set
    // is zero.
    env.clearImage();
}

void SendsTest::sendLevelLookup_data()
{
    QTest::addColumn<bool>("talkbackOn");
    QTest::addColumn<unionCH>("output");
    QTest::addColumn<unionCH>("source");
    QTest::addColumn<unionCH>("destination");
    QTest::addColumn<int>("level");

    // AUX 2 is the talkback output in most rows, and input 3 (record 2) is the talkback input in
    // every row.
    const unionCH aux2(5, 1);
    const unionCH main(10, 0);
    auto row = [](const char* name, bool on, unionCH output, unionCH source, unionCH destination, int level) {
        QTest::newRow(name) << on << output << source << destination << level;
    };
    // talkback input (1, 2), level 55; record 3 byte 47 = 47, byte 72 = 48; record 2 byte 73 = 49
    row("talkback input into a matrix", true, aux2, unionCH(1, 2), unionCH(6, 0), 0x55);
    // Routing into the talkback output bus during talkback gives the talkback level, whatever is
    // stored.
    row("digital input into the talkback bus", true, aux2, unionCH(2, 0), aux2, 0x55);
    row("talkback bus into a matrix", true, aux2, aux2, unionCH(6, 4), 0x55);
    // Input 4 (record 3) and AUX 1 are not part of the talkback pair, so the stored auxSend[0] of
    // 0x47 comes back unchanged.
    row("other input into another bus", true, aux2, unionCH(1, 3), unionCH(5, 0), 0x47);
    row("other input into main right", true, aux2, unionCH(1, 3), unionCH(10, 1), 0x48);
    // When main is the talkback output, any source into main takes the level. Here that includes
    // an effect return, which has no stored main level set.
    row("effect return into main right, main as output", true, main, unionCH(4, 0), unionCH(10, 1), 0x55);
    // With talkback off, the talkback input's own stored matrix send (record 2, matrixSend[0] =
    // 0x49) is returned.
    row("talkback off", false, aux2, unionCH(1, 2), unionCH(6, 0), 0x49);
    // A destination type without sends, AUX 13 (index 12 of 12 sends) and input 17 (index 16) all
    // give 0, even with levels stored nearby.
    row("into a type without sends", false, aux2, unionCH(1, 3), unionCH(12, 0), 0);
    row("into AUX 13", false, aux2, unionCH(1, 3), unionCH(5, 12), 0);
    row("from input 17", false, aux2, unionCH(1, 16), unionCH(5, 0), 0);
}

void SendsTest::sendLevelLookup()
{
    QFETCH(bool, talkbackOn);
    QFETCH(unionCH, output);
    QFETCH(unionCH, source);
    QFETCH(unionCH, destination);
    QFETCH(int, level);

    // Only these three stored levels are set. Every other row's expected value is either the
    // talkback level or 0.
    comCon::record(3).auxSend[0] = 0x47;
    comCon::record(3).mainR = 0x48;
    comCon::record(2).matrixSend[0] = 0x49;
    talkback(talkbackOn, unionCH(1, 2), output);
    QCOMPARE(int(comCon::getTalkSendVol(source, destination)), level);
}

// Input 1 sends left and right; an effect return its one main level twice.
void SendsTest::sendsIntoTheMainBus()
{
    comCon::record(0).mainL = 0x11;
    comCon::record(0).mainR = 0x12;
    comCon::record(19).mainL = 0x21;
    comCon::record(19).mainR = 0x22;
    comCon::record(22).mainL = 0x31;
    comCon::record(22).mainR = 0x32;

    // The source groups into main come in the order inputs, stereo inputs, digital input, effect
    // returns, AUX, then the expansion groups. Effect return 1 (record 19) sends its mainL 0x21 on
    // both sides, so its mainR 0x22 never appears. AUX 2 (record 22) sends both sides, after AUX
    // 1's two zeros.
    const QByteArray expected = send("01000f 0a00", hex("1112") + zeros(30))
                              + send("030001 0a00", zeros(4))
                              + send("020000 0a00", zeros(2))
                              + send("040001 0a00", hex("2121") + zeros(2))
                              + send("05000b 0a00", zeros(2) + hex("3132") + zeros(20))
                              + send("a0000f 0a00", zeros(32))
                              + send("a10007 0a00", zeros(16))
                              + send("a2000f 0a00", zeros(32))
                              + send("a30007 0a00", zeros(16));
    // A direction of -1 produces records without the direction byte, which is the form send()
    // builds.
    QCOMPARE(comCon::ToDataPackToSend(unionCH(10, 0), -1).toHex(' '), expected.toHex(' '));
}

void SendsTest::sendsIntoTheMainBusDuringTalkback()
{
    talkback(true, unionCH(1, 2), unionCH(10, 0), 0x66);
    const QByteArray records = comCon::ToDataPackToSend(unionCH(10, 0), -1);
    // Only the first record (inputs) and the last 16 values (expansion-B AUX into main) are
    // checked. Both are overridden to 0x66 in full, even though the image is zeroed.
    QCOMPARE(records.left(9 + 32).toHex(' '), send("01000f 0a00", QByteArray(32, 0x66)).toHex(' '));
    QCOMPARE(records.right(16).toHex(' '), QByteArray(16, 0x66).toHex(' '));
}

// Every group that feeds a matrix, in the DSP's order.
void SendsTest::sendsIntoAMatrix()
{
    // Into a matrix each member carries one value, and the main bus appears as a one-member group
    // "0a0000" between the AUX group and the expansion groups.
    comCon::record(16).matrixSend[2] = 0x16;    // digital input
    comCon::record(33).matrixSend[2] = 0x33;    // main bus
    comCon::record(81).matrixSend[2] = 0x81;    // expansion-B AUX 8

    const QByteArray expected = send("01000f 0602", zeros(16))
                              + send("020000 0602", hex("16"))
                              + send("030001 0602", zeros(2))
                              + send("040001 0602", zeros(2))
                              + send("05000b 0602", zeros(12))
                              + send("0a0000 0602", hex("33"))
                              + send("a0000f 0602", zeros(16))
                              + send("a10007 0602", zeros(8))
                              + send("a2000f 0602", zeros(16))
                              + send("a30007 0602", zeros(7) + hex("81"));
    // A matrix send is indexed by matrix number: matrixSend[2] lands in the records headed "0602".
    QCOMPARE(comCon::ToDataPackToSend(unionCH(6, 2), -1).toHex(' '), expected.toHex(' '));

    // An effect bus is fed only by the inputs and the two 16-member expansion groups.
    const QByteArray intoFx = send("01000f 0401", zeros(16)) + send("a0000f 0401", zeros(16))
                            + send("a2000f 0401", zeros(16));
    QCOMPARE(comCon::ToDataPackToSend(unionCH(4, 1), -1).toHex(' '), intoFx.toHex(' '));
}

void SendsTest::sendsIntoBusesWithoutSends()
{
    // Type 11, matrix 9 (index 8) and expansion-A AUX 9 (161, 8) have no send records, so nothing
    // is generated.
    QVERIFY(comCon::ToDataPackToSend(unionCH(11, 0), -1).isEmpty());
    QVERIFY(comCon::ToDataPackToSend(unionCH(6, 8), -1).isEmpty());
    QVERIFY(comCon::ToDataPackToSend(unionCH(161, 8), -1).isEmpty());
}

void SendsTest::sendPoints_data()
{
    QTest::addColumn<int>("sourceType");
    QTest::addColumn<unionCH>("bus");
    QTest::addColumn<int>("dir");
    QTest::addColumn<QByteArray>("record");

    // byte 106 of records 0-15 holds 0x10 + record, byte 122 + 3 of 17, 18 holds 0x17, 0x18
    QByteArray inputs;
    for (int i = 0; i < 16; ++i)
        inputs.append(char(0x10 + i));
    // Expansion-A AUX 1 reads exaPoint[0] of each of the 16 input records. The record code is 22,
    // not the 21 used for send levels.
    QTest::newRow("inputs into expansion-A AUX 1") << 1 << unionCH(161, 0) << -1
                                                   << hex("f0f1f222 01000f a100") + inputs;
    // A direction of 1 puts the byte 01 between the mark and the code. The stereo inputs are
    // records 17 and 18, read at exbPoint[3] for expansion-B AUX 4.
    QTest::newRow("stereo inputs into expansion-B AUX 4, for a peer")
        << 3 << unionCH(163, 3) << 1 << hex("f0f1f20122 030001 a303 1718");
    // No point is seeded for a plain AUX bus, so the single digital-input value stays 00.
    QTest::newRow("digital input into AUX 12") << 2 << unionCH(5, 11) << -1 << hex("f0f1f222 020000 050b 00");
    QTest::newRow("effect returns have no send points") << 4 << unionCH(5, 0) << -1 << QByteArray();
    QTest::newRow("into a matrix") << 1 << unionCH(6, 0) << -1 << QByteArray();
    QTest::newRow("into AUX 13") << 1 << unionCH(5, 12) << -1 << QByteArray();
}

void SendsTest::sendPoints()
{
    QFETCH(int, sourceType);
    QFETCH(unionCH, bus);
    QFETCH(int, dir);
    QFETCH(QByteArray, record);
    // Seeds every point the rows above expect, whichever row runs.
    for (int i = 0; i < 16; ++i)
        comCon::record(i).exaPoint[0] = quint8(0x10 + i);
    comCon::record(17).exbPoint[3] = 0x17;
    comCon::record(18).exbPoint[3] = 0x18;
    QCOMPARE(comCon::DspFaderAuxType(sourceType, bus, dir).toHex(' '), record.toHex(' '));
}

// AUX 3: six groups; as the talkback bus every value is cut, otherwise only the
// talkback input's own send is.
void SendsTest::sendsIntoOneAuxBus()
{
    using comCon::record;
    // AUX 3 is auxSend index 2. It is fed by six groups: inputs, digital, stereo, effect returns
    // and the two 16-member expansion groups. There is no AUX, main or 8-member group.
    for (int i = 0; i < 16; ++i)
        record(i).auxSend[2] = 0x40;
    record(16).auxSend[2] = 0x16;
    record(19).auxSend[2] = 0x19;
    record(34).auxSend[2] = 0x34;
    record(73).auxSend[2] = 0x73;

    QByteArray inputs(16, 0x40);
    // Input 5 (record 4) is the talkback input, so only its send into AUX 3 is zeroed while AUX 1
    // is the talkback output.
    inputs[4] = 0;
    const QByteArray expected = send("01000f 0502", inputs)
                              + send("020000 0502", hex("16"))
                              + send("030001 0502", zeros(2))
                              + send("040001 0502", hex("1900"))
                              + send("a0000f 0502", hex("34") + zeros(15))
                              + send("a2000f 0502", zeros(15) + hex("73"));
    talkback(true, unionCH(1, 4), unionCH(5, 0));
    QCOMPARE(comCon::ToDataPackToAux(unionCH(5, 2), -1).toHex(' '), expected.toHex(' '));

    // Once AUX 3 itself is the talkback output, every value into it is cut, including the stored
    // 0x16, 0x19, 0x34 and 0x73.
    talkback(true, unionCH(1, 4), unionCH(5, 2));
    const QByteArray cut = send("01000f 0502", zeros(16)) + send("020000 0502", zeros(1))
                         + send("030001 0502", zeros(2)) + send("040001 0502", zeros(2))
                         + send("a0000f 0502", zeros(16)) + send("a2000f 0502", zeros(16));
    QCOMPARE(comCon::ToDataPackToAux(unionCH(5, 2), -1).toHex(' '), cut.toHex(' '));
}

void SendsTest::auxSendsOfOneSource_data()
{
    QTest::addColumn<bool>("talkbackOn");
    QTest::addColumn<unionCH>("source");
    QTest::addColumn<QByteArray>("record");

    // record 3 (input 4) sends 0x30 + n into AUX n + 1; generator 0x60 + n
    QByteArray stored;
    QByteArray generator;
    for (int n = 0; n < 12; ++n) {
        stored.append(char(0x30 + n));
        generator.append(char(0x60 + n));
    }
    QByteArray withoutTalkbackBus = stored;
    // Talkback output AUX 7 is index 6, so only that one of input 4's twelve stored sends is cut.
    withoutTalkbackBus[6] = 0;
    QTest::newRow("stored") << false << unionCH(1, 3) << send("05000b 0103", stored);
    QTest::newRow("talkback bus AUX 7 cut") << true << unionCH(1, 3) << send("05000b 0103", withoutTalkbackBus);
    QTest::newRow("talkback input cut") << true << unionCH(1, 5) << send("05000b 0105", zeros(12));
    // The generator's sends come from global genToAux rather than a channel record, and they pass
    // unchanged while talkback is on.
    QTest::newRow("signal generator") << true << unionCH(14, 0) << send("05000b 0e00", generator);
    QTest::newRow("main bus sends no record") << false << unionCH(10, 0) << QByteArray();
    QTest::newRow("matrix sends no record") << false << unionCH(6, 0) << QByteArray();
    QTest::newRow("input 17 sends no record") << false << unionCH(1, 16) << QByteArray();
}

void SendsTest::auxSendsOfOneSource()
{
    QFETCH(bool, talkbackOn);
    QFETCH(unionCH, source);
    QFETCH(QByteArray, record);
    // The same seeds serve every row. Record 3 is input 4, the only input with stored AUX sends.
    for (int n = 0; n < 12; ++n) {
        comCon::record(3).auxSend[n] = quint8(0x30 + n);
        comCon::global().genToAux[n] = quint8(0x60 + n);
    }
    talkback(talkbackOn, unionCH(1, 5), unionCH(5, 6));
    QCOMPARE(comCon::ToDataPackToAux(source, -1).toHex(' '), record.toHex(' '));
}

// The full send transfer of a zeroed image: its records counted by hand
// (pans 5, generator to AUX 1, sends into matrices 80, AUX 84, effect buses
// 6, main 9, expansion AUX 112, send points 36 + 48, generator outputs 3, DCA
// memberships 82, grid inputs 48, grid outputs 224) and their bytes (15,024
// without direction byte). With a direction byte every record carries it.
void SendsTest::fullTransferLayout()
{
    const QByteArray mark = hex("f0f1f2");
    // Each record's size follows from the counts in the comment above. The test checks only the
    // total, the record count and the first head, which is the inputs-into-main record.
    const QByteArray dsp = comCon::sendVolAll(-1);
    QCOMPARE(dsp.size(), 15024);
    QCOMPARE(dsp.count(mark), 738);
    QVERIFY(dsp.startsWith(hex("f0f1f220 01000f 0a00")));

    const QByteArray peer = comCon::sendVolAll(1);
    // A direction byte adds exactly one byte per record, and every record carries 01 right after
    // the mark.
    QCOMPARE(peer.size(), 15024 + 738);
    QCOMPARE(peer.count(mark + hex("01")), 738);

    // The data-update path for sends returns the same bytes behind a two-byte f0 00 prefix.
    QCOMPARE(comCon::findDspData(CTL_DATA_UPDATE, MessageCtl(), CTL_SEND_TO_CH), hex("f000") + dsp);
}

// Grid output records cut the talkback input, and both main sides when the
// main bus is the talkback output; grid input records are left alone.
void SendsTest::fullTransferRoutingGridDuringTalkback()
{
    StrGlobal& g = comCon::global();
    // Rows below 78 are sources into a grid channel, and rows from 78 are grid channels into an
    // input.
    g.danteGrid[3][5] = 127;        // input 4 into grid channel 6
    g.danteGrid[4][5] = 127;        // input 5 into grid channel 6
    g.danteGrid[28][5] = 127;       // main left into grid channel 6
    g.danteGrid[78 + 3][5] = 127;   // grid channel 6 into input 4
    talkback(true, unionCH(1, 3), unionCH(10, 0));

    const QByteArray records = comCon::sendVolAll(-1);
    // Input 4 (index 3) is the talkback input, so its 127 is cut, while input 5 at index 4 keeps
    // 0x7f.
    QVERIFY(records.contains(send("01000f b005", zeros(4) + hex("7f") + zeros(11))));
    // With main as the talkback output, both main sides into grid channel 6 are zero even though
    // main left was set.
    QVERIFY(records.contains(send("0a0001 b005", zeros(2))));
    // The grid-into-input record keeps its 0x7f on channel 6, although input 4 is the talkback
    // input.
    QVERIFY(records.contains(send("b0001f 0103", zeros(5) + hex("7f") + zeros(26))));
}

void SendsTest::talkbackCutOfAnInput()
{
    comCon::record(4).auxSend[0] = 1;
    comCon::record(4).mainL = 1;
    // Cutting input 5 (record 4) covers its AUX sends, its main pair (range 01, members 4 to 4,
    // two values), its effect sends and the two 8-member expansion groups. Each value is zero
    // despite the stored 1s.
    const QByteArray expected = send("05000b 0104", zeros(12))
                              + send("010404 0a00", zeros(2))
                              + send("040001 0104", zeros(2))
                              + send("a10007 0104", zeros(8))
                              + send("a30007 0104", zeros(8));
    QCOMPARE(comCon::talkDataPack(unionCH(1, 4), true).toHex(' '), expected.toHex(' '));
}

void SendsTest::talkbackRestoreOfAnAuxBus()
{
    using comCon::record;
    record(0).auxSend[2] = 0x10;
    record(16).auxSend[2] = 0x16;
    record(18).auxSend[2] = 0x18;
    record(20).auxSend[2] = 0x20;
    record(23).mainL = 0x71;
    record(23).mainR = 0x72;
    record(49).auxSend[2] = 0x49;
    record(58).auxSend[2] = 0x58;
    // A restore sends the stored values into AUX 3 in the order the aux transfer uses. It then
    // adds AUX 3's own feed into main (record 23), with left 0x71 and right 0x72.
    const QByteArray expected = send("01000f 0502", hex("10") + zeros(15))
                              + send("020000 0502", hex("16"))
                              + send("030001 0502", hex("0018"))
                              + send("040001 0502", hex("0020"))
                              + send("050202 0a00", hex("7172"))
                              + send("a0000f 0502", zeros(15) + hex("49"))
                              + send("a2000f 0502", hex("58") + zeros(15));
    QCOMPARE(comCon::talkDataPack(unionCH(5, 2), false).toHex(' '), expected.toHex(' '));
}

// Every feed into the main bus; an effect return restores its one main level
// on both sides, as every other record sends it.
void SendsTest::talkbackOfTheMainBus()
{
    using comCon::record;
    record(19).mainL = 0x19;
    record(19).mainR = 0x7F;
    record(20).mainL = 0x20;
    record(81).mainR = 0x81;
    // The main restore lists the expansion groups as a0, a2, a1, a3, which differs from the a0 to
    // a3 order of ToDataPackToSend. Record 81 has only mainR set, so 0x81 is the last byte.
    const QByteArray restore = send("01000f 0a00", zeros(32))
                             + send("030001 0a00", zeros(4))
                             + send("020000 0a00", zeros(2))
                             + send("040001 0a00", hex("1919 2020"))
                             + send("05000b 0a00", zeros(24))
                             + send("a0000f 0a00", zeros(32))
                             + send("a2000f 0a00", zeros(32))
                             + send("a10007 0a00", zeros(16))
                             + send("a30007 0a00", zeros(15) + hex("81"));
    QCOMPARE(comCon::talkDataPack(unionCH(10, 0), false).toHex(' '), restore.toHex(' '));

    // The cut has the same heads as the restore, with every value zero.
    QCOMPARE(comCon::talkDataPack(unionCH(10, 0), true).toHex(' '), withValuesZeroed(restore).toHex(' '));
}

void SendsTest::talkbackOfOtherChannels()
{
    // Stereo inputs, matrices, input 17 and AUX 13 give no talkback records, whether cut or
    // restored.
    for (bool on : {true, false}) {
        QVERIFY(comCon::talkDataPack(unionCH(3, 0), on).isEmpty());
        QVERIFY(comCon::talkDataPack(unionCH(6, 0), on).isEmpty());
        QVERIFY(comCon::talkDataPack(unionCH(1, 16), on).isEmpty());
        QVERIFY(comCon::talkDataPack(unionCH(5, 12), on).isEmpty());
    }
}

// Switching talkback on sends the cut of its pair; switching it off restores
// exactly the sends the DSP had before, for the pair switched on even when
// the selection changed in between.
void SendsTest::talkbackRoundTripRestoresThePriorSends()
{
    using comCon::record;
    for (int i = 0; i < 16; ++i)
        record(i).auxSend[4] = quint8(0x20 + i);
    for (int n = 0; n < 12; ++n)
        record(2).auxSend[n] = quint8(0x40 + n);
    record(2).mainL = 0x71;
    record(2).mainR = 0x72;
    record(2).fxSend[1] = 0x32;
    record(25).mainL = 0x55;

    // Both reads happen before talkback is switched on, so they hold the stored sends that the DSP
    // should get back.
    const QByteArray inputSends = comCon::ToDataPackToAux(unionCH(1, 2), -1);
    const QByteArray busFeeds = comCon::ToDataPackToAux(unionCH(5, 4), -1);
    // The cut and the restore of the pair are the restore of the talkback input followed by the
    // restore of the talkback bus.
    const QByteArray prior = comCon::talkDataPack(unionCH(1, 2), false) + comCon::talkDataPack(unionCH(5, 4), false);
    QVERIFY(prior.startsWith(inputSends));
    // The first record of the bus feeds (inputs into AUX 5, 9 + 16 bytes) must appear somewhere
    // within the bus's restore.
    QVERIFY(prior.contains(busFeeds.left(9 + 16)));

    talkback(true, unionCH(1, 2), unionCH(5, 4));
    MessageCtl msg;
    msg.CTL = CTL_TALKBACK_SW;
    msg.CH = unionCH(16, 3);
    // Switching on returns the two-byte f0 21 prefix followed by the zeroed form of prior, and
    // records the pair in the tail's last-source and last-destination fields.
    QCOMPARE(comCon::findDspData(CTL_TALKBACK_SW, msg, -1).toHex(' '),
             (hex("f021") + withValuesZeroed(prior)).toHex(' '));
    QCOMPARE(comCon::tail().talkbackLastSource, unionCH(1, 2));
    QCOMPARE(comCon::tail().talkbackLastDest, unionCH(5, 4));

    // The page picks another bus while talkback is on; switching off restores
    // the pair that was cut.
    comCon::tail().talkbackDest = unionCH(5, 6);
    comCon::tail().talkbackOn = 0;
    // The restore follows talkbackLastSource and talkbackLastDest, so AUX 5 is restored, not the
    // newly picked AUX 7.
    QCOMPARE(comCon::findDspData(CTL_TALKBACK_SW, msg, -1).toHex(' '), (hex("f021") + prior).toHex(' '));
}

QTEST_MAIN(SendsTest)
#include "test_sends.moc"
