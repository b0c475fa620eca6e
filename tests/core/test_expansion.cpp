// The expansion-unit link: every console frame, the reply to a unit's frame,
// and the decoder reading acknowledgements and status reports from whole,
// split, broken and garbage input. Expected bytes are written out by hand.

#include "core/comcon.h"
#include "core/comcon_expansion.h"
#include "core/expansion_decoder.h"
#include "record_notation.h"
#include "testenvironment.h"

#include <QLoggingCategory>
#include <QTest>

namespace {

// Snapshot of the four shared status globals in comCon, held as ints so one snapshot can be
// compared as a QList<int> against the bitsAfter column in the order present, woken, sound,
// bridge.
struct Bits {
    int present, woken, sound, bridge;
};

// Reads the globals in the same order that setBits writes them. A reordering here would silently
// swap the expected columns in decoding().
Bits bits()
{
    return {comCon::Bit_ExandCount, comCon::Bit_ObjStatus, comCon::Bit_SoundStatus, comCon::Bit_BridgeStatus};
}

// Each value is narrowed to quint8 on the way in. The globals are shared by every test, so init()
// and decoding() use this to reset them.
void setBits(Bits b)
{
    comCon::Bit_ExandCount = quint8(b.present);
    comCon::Bit_ObjStatus = quint8(b.woken);
    comCon::Bit_SoundStatus = quint8(b.sound);
    comCon::Bit_BridgeStatus = quint8(b.bridge);
}

} // namespace

// Tests the expansion-unit link in two halves. The first half covers console frames and replies
// built by ExDataHandle, ExTestHandle and ExDataToCheckout. The second half covers the
// ExpansionDecoder turning raw input into acknowledgements, replies, status bits and a residue.
class ExpansionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void consoleFrames_data();
    void consoleFrames();
    void gainFrameTakesTheNextSerialAndReplacesTheKey();
    void framesWithoutABodyLeaveThePackAlone_data();
    void framesWithoutABodyLeaveThePackAlone();
    void testModeFrame();
    void replies_data();
    void replies();

    void decoding_data();
    void decoding();
    void framesAndJunkAreCounted_data();
    void framesAndJunkAreCounted();
    void shortDataFrameWaitsForOneMoreByte();
    void framesSplitIntoSingleBytes();
    void headerSplitAcrossPieces();
    void dataFrameBeforeAnAcknowledgementIsKept();
    void garbageNeverGrowsTheResidue();
    void frameThatNeverCompletesIsGivenUp();

private:
    // init() clears this environment's image before every test function.
    TestEnvironment env;
};

void ExpansionTest::initTestCase()
{
    // Turns off the debug level of the vevoro.core category so that test output is not flooded
    // with frame logging.
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.core.debug=false"));
}

// QtTest calls init() before each test function and before each data row. The serial counter and
// the status bits are process globals, so each row starts from the same values: counter 1 and bits
// 0/0/0/0.
void ExpansionTest::init()
{
    env.clearImage();
    comCon::WriteSerial = 1;
    setBits({0, 0, 0, 0});
}

// Frames built with the wait flag clear: serial 00, checkout untouched.
void ExpansionTest::consoleFrames_data()
{
    // ctl is a CONTROL value passed as an int. type picks the target, where rows use 160 for unit
    // A and 162 for unit B. num is the input index, or -1 where the frame covers a whole unit. A
    // frame is FA21D4, serial, one length byte, body, then the low byte of the body's sum. In the
    // status query, for example, the body is FF F1, the length is 02, and the sum 1F0 gives F0.
    QTest::addColumn<int>("ctl");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("num");
    QTest::addColumn<QByteArray>("frame");

    // FF + F1 = 1F0
    QTest::newRow("status query") << int(CTL_QUERY) << int(CTL_STATUS) << -1 << hex("FA21D4 00 02 FFF1 F0");
    // 0A + F2 + 7F = 17B
    QTest::newRow("wake unit A") << int(CTL_EX_POWER) << 160 << 127 << hex("FA21D4 00 03 0AF27F 7B");
    // 0B + F2 = FD
    QTest::newRow("shut unit B down") << int(CTL_EX_POWER) << 162 << 0 << hex("FA21D4 00 03 0BF200 FD");
    // record 73 (unit B input 16) phantom 7F: 0B + 0B + 01 + 0F + 7F = A5
    QTest::newRow("phantom power of unit B input 16") << int(CTL_48V) << 162 << 15
                                                      << hex("FA21D4 00 05 0B0B010F7F A5");
    // gains of records 34..49 are 1..16, phantom power only on the first:
    // FA + (F0 F1 F2 09 01 00 0F = 2EC) + 88 + (F0 F1 F2 0B 01 00 0F = 2EE) + 7F = 7DB
    QTest::newRow("all preamp data of unit A")
        << int(CTL_DATA_UPDATE) << 160 << -1
        << hex("FA21D4 00 31 0AF000"
               "F0F1F2 09 01000F 0102030405060708090A0B0C0D0E0F10"
               "F0F1F2 0B 01000F 7F000000000000000000000000000000"
               "DB");
}

// Because the pack is left not waiting, the frame carries serial 00. The checkout key "kept" must
// survive untouched and WriteSerial must stay at 1, which shows that a non-waiting frame takes no
// serial.
void ExpansionTest::consoleFrames()
{
    QFETCH(int, ctl);
    QFETCH(int, type);
    QFETCH(int, num);
    QFETCH(QByteArray, frame);

    // Records 34..49 are unit A's sixteen inputs, per the data comment. Record 73 is unit B input
    // 16.
    for (int i = 0; i < 16; ++i)
        comCon::record(34 + i).gain = quint8(i + 1);
    comCon::record(34).phantom = 127;
    comCon::record(73).phantom = 127;

    SendPack pack;
    pack.checkout = "kept";
    comCon::ExDataHandle(pack, CONTROL(ctl), type, num);
    QCOMPARE(pack.data.toHex(' '), frame.toHex(' '));
    QCOMPARE(pack.checkout, QByteArray("kept"));
    QCOMPARE(int(comCon::WriteSerial.load()), 1);
}

// An acknowledged frame's key replaces whatever the pack held: a unit answers
// exactly AF 32 A1 serial, so an appended key would never be matched.
void ExpansionTest::gainFrameTakesTheNextSerialAndReplacesTheKey()
{
    comCon::record(37).gain = 0x28;    // unit A input 4
    // Starting at 248, the first serial is F9 (249) and the second wraps to 01. That is the 249
    // rule, not the 201 rule used by getWriteSerial.
    comCon::WriteSerial = 248;

    SendPack pack;
    pack.wait = true;
    // The stale key must be replaced rather than appended to, as the comment above explains.
    pack.checkout = hex("AF32A1 05");
    comCon::ExDataHandle(pack, CTL_GAIN, 160, 3);
    // 0A + 09 + 01 + 03 + 28 = 3F
    QCOMPARE(pack.data.toHex(' '), hex("FA21D4 F9 05 0A090103 28 3F").toHex(' '));
    QCOMPARE(pack.checkout.toHex(' '), hex("AF32A1 F9").toHex(' '));
    QVERIFY(pack.wait);

    // The second frame differs from the first only in its serial byte. Its sum stays 3F because
    // the sum covers the body alone, not the serial.
    comCon::ExDataHandle(pack, CTL_GAIN, 160, 3);
    QCOMPARE(pack.data.toHex(' '), hex("FA21D4 01 05 0A090103 28 3F").toHex(' '));
    QCOMPARE(pack.checkout.toHex(' '), hex("AF32A1 01").toHex(' '));
}

// Each row is a request ExDataHandle builds no frame for. They include a local input (type 1),
// input index 16 past 0..15, index -1 for phantom power, and 259, whose low byte 3 would be a
// valid index if it were truncated. The others are an AUX type (161, 163), a query of a kind the
// units lack, and a kind the link does not carry.
void ExpansionTest::framesWithoutABodyLeaveThePackAlone_data()
{
    QTest::addColumn<int>("ctl");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("num");

    QTest::newRow("gain of a local input") << int(CTL_GAIN) << 1 << 3;
    QTest::newRow("gain of unit A input 17") << int(CTL_GAIN) << 160 << 16;
    QTest::newRow("phantom power of unit A input -1") << int(CTL_48V) << 160 << -1;
    QTest::newRow("gain of unit A input 256 + 3") << int(CTL_GAIN) << 160 << 259;
    QTest::newRow("gain of an expansion AUX bus") << int(CTL_GAIN) << 161 << 0;
    QTest::newRow("power of a local input") << int(CTL_EX_POWER) << 1 << 127;
    QTest::newRow("all data of unit B's AUX buses") << int(CTL_DATA_UPDATE) << 163 << -1;
    QTest::newRow("query of a kind the units do not know") << int(CTL_QUERY) << int(CTL_MUTE) << -1;
    QTest::newRow("a kind the link does not carry") << int(CTL_MUTE) << 160 << 0;
}

// Both data and checkout must be left exactly as they were, and wait is set so that a serial would
// be taken if a frame were built. findExVal is also checked empty for the same arguments.
void ExpansionTest::framesWithoutABodyLeaveThePackAlone()
{
    QFETCH(int, ctl);
    QFETCH(int, type);
    QFETCH(int, num);

    SendPack pack;
    pack.wait = true;
    pack.data = "old frame";
    pack.checkout = "old key";
    comCon::ExDataHandle(pack, CONTROL(ctl), type, num);
    QCOMPARE(pack.data, QByteArray("old frame"));
    QCOMPARE(pack.checkout, QByteArray("old key"));
    QVERIFY(comCon::findExVal(ctl, type, num).isEmpty());
}

// ExTestHandle returns a fresh waiting pack instead of filling one. From counter 249 the serial
// wraps to 01, and the key is AF32A1 plus that serial. The unit B code 0B matches the type-162
// console frames.
void ExpansionTest::testModeFrame()
{
    comCon::WriteSerial = 249;
    const SendPack pack = comCon::ExTestHandle(comCon::EX_UNIT_B, 127);
    // 0B + D0 + 7F = 15A
    QCOMPARE(pack.data.toHex(' '), hex("FA21D4 01 03 0BD07F 5A").toHex(' '));
    QCOMPARE(pack.checkout.toHex(' '), hex("AF32A1 01").toHex(' '));
    QVERIFY(pack.wait);
}

// A reply is AD21B4, serial, one length byte, data, then the data's sum. With no data it stops at
// length 00 and has no sum byte. Serial 0 gets no reply at all. Data of 256 bytes cannot fit the
// single length byte, so nothing is built. For example, data 01 02 gives length 02 and sum 03.
void ExpansionTest::replies_data()
{
    QTest::addColumn<int>("serial");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("reply");

    QTest::newRow("no data") << 5 << QByteArray() << hex("AD21B4 05 00");
    QTest::newRow("serial 0 asks for none") << 0 << QByteArray() << QByteArray();
    QTest::newRow("with data") << 9 << hex("0102") << hex("AD21B4 09 02 0102 03");
    QTest::newRow("data beyond the length byte") << 9 << QByteArray(256, 'x') << QByteArray();
}

void ExpansionTest::replies()
{
    QFETCH(int, serial);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, reply);
    QCOMPARE(comCon::ExDataToCheckout(quint8(serial), data).toHex(' '), reply.toHex(' '));
}

// One piece of input into a fresh decoder; the bit sets start at 0/0/0/2.
void ExpansionTest::decoding_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QList<QByteArray>>("acknowledged");
    QTest::addColumn<QList<QByteArray>>("replies");
    QTest::addColumn<bool>("statusReported");
    QTest::addColumn<QList<int>>("bitsAfter");    // present, woken, sound, bridge
    QTest::addColumn<QByteArray>("residue");

    // The bridge value starts at 2 so a test can tell whether it was written. Only the five-byte
    // status body in "status report with the bridge byte" changes it, to 1. Four-byte bodies (F1,
    // present, woken, sound) leave it at 2, and a three-byte body sets nothing.
    const QList<int> untouched{0, 0, 0, 2};
    using L = QList<QByteArray>;

    // The acknowledged key is the first four bytes: header plus serial.
    QTest::newRow("bare acknowledgement")
        << hex("AF32A1 07 00") << L{hex("AF32A107")} << L{} << false << untouched << QByteArray();
    // F1 + 03 + 01 + 01 = F6
    QTest::newRow("acknowledgement carrying a status report")
        << hex("AF32A1 07 04 F1030101 F6") << L{hex("AF32A107")} << L{} << true << QList<int>{3, 1, 1, 2}
        << QByteArray();
    // F1+03+01+01 sums to F6, so F5 rejects the whole frame, and nothing is left in the residue.
    QTest::newRow("acknowledgement with a wrong sum")
        << hex("AF32A1 07 04 F1030101 F5") << L{} << L{} << false << untouched << QByteArray();
    // With no acknowledgement behind it a bad one goes up to its sum byte,
    // whatever its data looked like.
    QTest::newRow("acknowledgement with a wrong sum holding a data frame")
        << hex("AF32A1 07 08 FA21D4 05 02 0901 0A 00") << L{} << L{} << false << untouched << QByteArray();
    // The bad frame's body F1 03 should sum to F4, so sum 00 rejects it. The decoder still
    // resynchronises on the next AF32A1.
    QTest::newRow("bad acknowledgement, then a good one")
        << hex("AF32A1 07 02 F103 00 AF32A1 08 00") << L{hex("AF32A108")} << L{} << false << untouched
        << QByteArray();
    // F1 + 03 + 02 + 03 = F9
    QTest::newRow("status report from a unit")
        << hex("FA21D4 05 04 F1030203 F9") << L{} << L{hex("AD21B4 05 00")} << true << QList<int>{3, 2, 3, 2}
        << QByteArray();
    // A status report numbered 0 still sets the bits; only its reply is withheld, matching
    // ExDataToCheckout with serial 0.
    QTest::newRow("status report numbered 0 gets no reply")
        << hex("FA21D4 00 04 F1030203 F9") << L{} << L{} << true << QList<int>{3, 2, 3, 2} << QByteArray();
    // F1 + 01 + 01 + 00 + 01 = F4
    QTest::newRow("status report with the bridge byte")
        << hex("FA21D4 06 05 F101010001 F4") << L{} << L{hex("AD21B4 06 00")} << true
        << QList<int>{1, 1, 0, 1} << QByteArray();
    // F1 + 03 + 02 = F6
    QTest::newRow("status report too short is only answered")
        << hex("FA21D4 05 03 F10302 F6") << L{} << L{hex("AD21B4 05 00")} << false << untouched << QByteArray();
    // 09 + 01 + 20 = 2A
    QTest::newRow("frame of another kind is only answered")
        << hex("FA21D4 05 03 090120 2A") << L{} << L{hex("AD21B4 05 00")} << false << untouched << QByteArray();
    // Only the second frame is answered. Its body F1 01 00 00 (sum F2) sets the bits to 1/0/0.
    QTest::newRow("data frame with a wrong sum, then a good one")
        << hex("FA21D4 05 04 F1030203 00 FA21D4 06 04 F1010000 F2") << L{} << L{hex("AD21B4 06 00")} << true
        << QList<int>{1, 0, 0, 2} << QByteArray();
    QTest::newRow("data frame with an empty body, then a good one")
        << hex("FA21D4 05 00 11 FA21D4 06 04 F1010000 F2") << L{} << L{hex("AD21B4 06 00")} << true
        << QList<int>{1, 0, 0, 2} << QByteArray();
    QTest::newRow("garbage before an acknowledgement")
        << hex("010203 AF32A1 07 00") << L{hex("AF32A107")} << L{} << false << untouched << QByteArray();
    QTest::newRow("garbage before a data frame")
        << hex("55AA FA21D4 05 04 F1030203 F9") << L{} << L{hex("AD21B4 05 00")} << true
        << QList<int>{3, 2, 3, 2} << QByteArray();
    // The trailing AF32 may be the start of a header, so it stays in the residue while the five
    // bytes before it are dropped.
    QTest::newRow("garbage only") << hex("0102030405AF32") << L{} << L{} << false << untouched << hex("AF32");
    // An incomplete frame is held whole until the rest arrives.
    QTest::newRow("incomplete acknowledgement waits")
        << hex("AF32A1 07 04 F10301") << L{} << L{} << false << untouched << hex("AF32A1 07 04 F10301");
    QTest::newRow("incomplete data frame waits")
        << hex("FA21D4 05 04 F10302") << L{} << L{} << false << untouched << hex("FA21D4 05 04 F10302");
}

void ExpansionTest::decoding()
{
    QFETCH(QByteArray, input);
    QFETCH(QList<QByteArray>, acknowledged);
    QFETCH(QList<QByteArray>, replies);
    QFETCH(bool, statusReported);
    QFETCH(QList<int>, bitsAfter);
    QFETCH(QByteArray, residue);

    // The bits are set before the decoder is built and fed, so every row starts from the untouched
    // 0/0/0/2 set.
    setBits({0, 0, 0, 2});
    ExpansionDecoder decoder(QStringLiteral("SLAVE_A"));
    const ExpansionDecoder::Output out = decoder.feed(input);
    QCOMPARE(out.acknowledged, acknowledged);
    QCOMPARE(out.replies, replies);
    QCOMPARE(out.statusReported, statusReported);
    const Bits b = bits();
    QCOMPARE((QList<int>{b.present, b.woken, b.sound, b.bridge}), bitsAfter);
    QCOMPARE(decoder.residue().toHex(' '), residue.toHex(' '));
}

// What one piece of input to a fresh decoder gives: frames with a good sum,
// and bytes dropped as belonging to none.
void ExpansionTest::framesAndJunkAreCounted_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("junk");
    // A frame counts only when its sum is good. Junk is the number of bytes dropped as belonging
    // to no frame.
    QTest::newRow("good frames only") << hex("FA21D4 05 04 F1030203 F9 AF32A1 07 00") << 2 << 0;
    QTest::newRow("garbage before a frame") << hex("010203 AF32A1 07 00") << 1 << 3;
    QTest::newRow("garbage only, a header's start kept") << hex("0102030405 AF32") << 0 << 5;
    // The frame up to its sum byte, then that byte as garbage.
    QTest::newRow("acknowledgement with a wrong sum") << hex("AF32A1 07 04 F1030101 F5") << 0 << 10;
    // Only the header and serial: the next header may start inside it.
    QTest::newRow("data frame with a wrong sum, then a good one")
        << hex("FA21D4 05 04 F1030203 00 FA21D4 06 04 F1010000 F2") << 1 << 10;
}

// Worked count for the last data row. The bad data frame drops only its header and serial (4
// bytes). The 6 bytes 04 F1030203 00 are then scanned and dropped one by one, which gives 10 junk
// bytes before the good frame counts as 1.
void ExpansionTest::framesAndJunkAreCounted()
{
    QFETCH(QByteArray, input);
    QFETCH(int, frames);
    QFETCH(int, junk);
    ExpansionDecoder decoder(QStringLiteral("SLAVE_A"));
    const ExpansionDecoder::Output out = decoder.feed(input);
    QCOMPARE(out.framesDecoded, frames);
    QCOMPARE(out.junkBytes, junk);
}

// The frame FA21D4 05 01 F1 F1 is held whole (7 bytes) and gets no reply yet. Once one further
// byte 00 arrives, it is answered and the residue ends empty. Its one-byte body is too short for a
// status report, so no bits are reported.
void ExpansionTest::shortDataFrameWaitsForOneMoreByte()
{
    ExpansionDecoder decoder;
    ExpansionDecoder::Output out = decoder.feed(hex("FA21D4 05 01 F1 F1"));
    QVERIFY(out.replies.isEmpty());
    QCOMPARE(decoder.residue().size(), 7);

    out = decoder.feed(hex("00"));
    QCOMPARE(out.replies, QList<QByteArray>{hex("AD21B4 05 00")});
    QVERIFY(!out.statusReported);
    QVERIFY(decoder.residue().isEmpty());
}

// One byte per feed() call. Results from all calls are gathered, since each Output holds only what
// that call completed. The woken bit ends at 1, from the second acknowledgement's body F1 03 01
// 01.
void ExpansionTest::framesSplitIntoSingleBytes()
{
    const QByteArray stream = hex("FA21D4 05 04 F1030203 F9 AF32A1 07 00 AF32A1 08 04 F1030101 F6");
    ExpansionDecoder decoder;
    QList<QByteArray> acknowledged;
    QList<QByteArray> replies;
    for (char byte : stream) {
        const ExpansionDecoder::Output out = decoder.feed(QByteArray(1, byte));
        acknowledged += out.acknowledged;
        replies += out.replies;
    }
    QCOMPARE(acknowledged, (QList<QByteArray>{hex("AF32A107"), hex("AF32A108")}));
    QCOMPARE(replies, QList<QByteArray>{hex("AD21B4 05 00")});
    QCOMPARE(bits().woken, 1);
    QVERIFY(decoder.residue().isEmpty());
}

// The leading 1234 is dropped while FA21 is kept as a possible header start, so the rest of the
// frame completes it in the next piece.
void ExpansionTest::headerSplitAcrossPieces()
{
    ExpansionDecoder decoder;
    QVERIFY(decoder.feed(hex("1234 FA21")).replies.isEmpty());
    QCOMPARE(decoder.residue(), hex("FA21"));
    const ExpansionDecoder::Output out = decoder.feed(hex("D4 05 04 F1030203 F9"));
    QCOMPARE(out.replies, QList<QByteArray>{hex("AD21B4 05 00")});
}

// A unit's request and an acknowledgement with data arriving in one read:
// both are acted on, the request is not swept away with the acknowledgement.
void ExpansionTest::dataFrameBeforeAnAcknowledgementIsKept()
{
    // The data frame's body 09 01 is not a status report, so it is only answered. The status comes
    // from the acknowledgement's body, which sets present to 3.
    ExpansionDecoder decoder;
    // 09 + 01 = 0A
    const ExpansionDecoder::Output out = decoder.feed(hex("FA21D4 05 02 0901 0A AF32A1 07 04 F1030101 F6"));
    QCOMPARE(out.acknowledged, QList<QByteArray>{hex("AF32A107")});
    QCOMPARE(out.replies, QList<QByteArray>{hex("AD21B4 05 00")});
    QVERIFY(out.statusReported);
    QCOMPARE(bits().present, 3);
    QVERIFY(decoder.residue().isEmpty());
}

// A 0x55 byte never starts a header, so ten thousand of them never grow the residue. The bound of
// 2 is the most a partial three-byte header can leave. A good acknowledgement is still decoded
// afterwards.
void ExpansionTest::garbageNeverGrowsTheResidue()
{
    ExpansionDecoder decoder;
    for (int i = 0; i < 100; ++i) {
        decoder.feed(QByteArray(100, char(0x55)));
        QVERIFY(decoder.residue().size() <= 2);
    }
    const ExpansionDecoder::Output out = decoder.feed(hex("AF32A1 07 00"));
    QCOMPARE(out.acknowledged, QList<QByteArray>{hex("AF32A107")});
}

// A data header whose body never comes (length 0, no later header) holds the
// residue only up to the bound; the next good frame is decoded.
void ExpansionTest::frameThatNeverCompletesIsGivenUp()
{
    // A length-0 data header followed by endless 0x33 bytes must keep the residue within
    // ExpansionDecoder::MaxResidue. The next good frame must be decoded and must leave the residue
    // empty.
    ExpansionDecoder decoder;
    decoder.feed(hex("FA21D4 05 00"));
    for (int i = 0; i < 30; ++i) {
        decoder.feed(QByteArray(100, char(0x33)));
        QVERIFY(decoder.residue().size() <= ExpansionDecoder::MaxResidue);
    }
    const ExpansionDecoder::Output out = decoder.feed(hex("FA21D4 06 04 F1010000 F2"));
    QCOMPARE(out.replies, QList<QByteArray>{hex("AD21B4 06 00")});
    QVERIFY(decoder.residue().isEmpty());
}

// QTEST_MAIN provides main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(ExpansionTest)
#include "test_expansion.moc"
