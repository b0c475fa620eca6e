// The full-state reader: records split at every F0 F1 F2, each family
// written to its bytes of the image and tables, the summaries for the
// caller, and hostile records that must leave everything as it was while the
// rest of the stream is still read. Expected bytes are written out from the
// record layouts.

#include "core/comcon.h"
#include "mixer_snapshot.h"
#include "record_notation.h"
#include "testenvironment.h"

#include <QLoggingCategory>
#include <QTest>

#include <cstring>

namespace {

// Image byte `offset` of the record of ChannelIndex index.
int at(int index, int offset) { return comCon::recordOffset(index) + offset; }

// Copies count bytes of the image starting at offset, so a span of the image can be compared in
// one step.
QByteArray imageBytes(int offset, int count)
{
    return QByteArray(reinterpret_cast<const char*>(comCon::UserData + offset), count);
}

// Fader 0x55 for input 1: follows every hostile record to show that the
// stream is still read after it.
const QByteArray kFollowingRecord = QByteArray::fromHex("f0f1f2" "0101" "010000" "55");

} // namespace

class ReaderTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void recordsAreSplitAtEveryMark();
    void bufferLeftByTakenRecordsStaysAnOrdinaryArray();
    void versionRecordIsTakenOutFirst();
    void walkingAStreamCutShort_data();
    void walkingAStreamCutShort();
    void familiesWriteTheirBytes_data();
    void familiesWriteTheirBytes();
    void effectDataAndModes();
    void coloursNamesAndModes();
    void linkGroupsKeepOnlyInputs();
    void inputSourceIsALocalInput();
    void summariesOfAppliedRecords();
    void aFullLoadDropsEveryName();
    void hostileRecordsChangeNothing_data();
    void hostileRecordsChangeNothing();

private:
    TestEnvironment env;
};

void ReaderTest::initTestCase()
{
    // Silences the core category's debug output, which the many malformed records would otherwise
    // flood.
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.core.debug=false"));
}

// A blank image with a few bytes set where the reader must overwrite whole
// 32-bit fields, or must leave a neighbour alone.
void ReaderTest::init()
{
    using namespace comCon;
    // After the reset, the EQ block of record 0 is filled with 0xAA. The EQ row then expects "aa"
    // at offset 334, which shows that a band slot the record does not cover is left alone. The
    // preset grid cell, auto-mix flag and auto-mix slot let other rows show that whole 32-bit
    // fields are overwritten and that neighbours keep their values.
    env.resetSharedState();
    std::memset(&record(0).eq, 0xAA, sizeof(StrPEQ));
    global().danteGrid[78 + 2][30] = 0x100;
    global().autoMixOn = -1;
    global().autoMixX[2] = unionCH(1, 9);
}

// Each call drops everything up to and including the first mark. It returns the body up to the
// next mark, or to the end, and removes that body only when another mark follows. Here 0x99 goes
// with the first call; the second call removes only the mark; the third finds no mark and returns
// nothing.
void ReaderTest::recordsAreSplitAtEveryMark()
{
    using namespace comCon;
    QByteArray buffer = hex("99") + rec("01 01 010000 11") + rec("01 02 010000 7f");
    QCOMPARE(PackToData(buffer), hex("01 01 010000 11"));
    QCOMPARE(buffer, rec("01 02 010000 7f"));
    // The last record stays in the buffer; then there is no mark left.
    QCOMPARE(PackToData(buffer), hex("01 02 010000 7f"));
    QCOMPARE(buffer, hex("01 02 010000 7f"));
    QVERIFY(PackToData(buffer).isEmpty());

    QByteArray noMark = hex("0101010000");
    QVERIFY(PackToData(noMark).isEmpty());

    // A value run F0 F1 F2 inside a body ends the record there: the cut
    // record is too short and skipped, the rest is read as a record of its
    // own (fader 0x33 of input 6).
    QByteArray stream = rec("01 01 010005 f0f1f2 01 01 010505 33");
    // Only the second, separate record is applied: input 6 gets 0x33, and input 1's fader keeps
    // its blank 0.
    DataPackHandle(stream, 0);
    QCOMPARE(record(5).fader, 0x33);
    QCOMPARE(record(0).fader, 0);
}

// Taking records drops the buffer's front without moving the rest; what is
// left must still behave as any byte array: written, grown, shared and
// copied, with bytes borrowed from elsewhere never written.
void ReaderTest::bufferLeftByTakenRecordsStaysAnOrdinaryArray()
{
    using namespace comCon;
    // The fourth record is cut short on purpose. A copy taken between two takes must keep its own
    // bytes. Writing, appending, prepending and squeezing the rest must act on the remaining bytes
    // alone: index 3 is the direction byte just after the mark.
    QByteArray buffer = rec("01 01 010000 11") + rec("01 02 010000 7f") + rec("01 03 010000 01") + rec("01 04 01");
    QCOMPARE(PackToData(buffer), hex("01 01 010000 11"));
    const QByteArray shared = buffer;
    QCOMPARE(PackToData(buffer), hex("01 02 010000 7f"));
    QCOMPARE(shared, rec("01 02 010000 7f") + rec("01 03 010000 01") + rec("01 04 01"));
    QCOMPARE(PackToData(buffer), hex("01 03 010000 01"));
    QCOMPARE(buffer, rec("01 04 01"));
    buffer[3] = char(0x05);
    buffer.append(hex("0203"));
    buffer.prepend(hex("99"));
    QCOMPARE(buffer, hex("99") + rec("05 04 01 0203"));
    buffer.squeeze();
    QCOMPARE(PackToData(buffer), hex("05 04 01 0203"));

    const QByteArray bytes = rec("01 01 010000 11") + rec("01 02 010000 7f");
    // fromRawData borrows the bytes of `bytes`. Taking a record must leave those bytes untouched,
    // as the last comparison checks.
    QByteArray borrowed = QByteArray::fromRawData(bytes.constData(), bytes.size());
    QCOMPARE(PackToData(borrowed), hex("01 01 010000 11"));
    QCOMPARE(borrowed, rec("01 02 010000 7f"));
    QCOMPARE(bytes, rec("01 01 010000 11") + rec("01 02 010000 7f"));
}

void ReaderTest::versionRecordIsTakenOutFirst()
{
    using namespace comCon;
    QByteArray dump = rec("01 f0 010101") + rec("01 ff 182001") + rec("01 01 010000 11");
    // With 0xFF, the record whose code byte is FF is looked for and returned, and everything
    // before it is dropped, here the earlier f0 record.
    QCOMPARE(PackToData(dump, 0xFF), hex("01 ff 182001"));
    // What stood before the version record goes with it.
    QCOMPARE(dump, rec("01 01 010000 11"));

    QByteArray noVersion = rec("01 01 010000 11");
    // When no such record exists, nothing is returned and the buffer is left as it was.
    QVERIFY(PackToData(noVersion, 0xFF).isEmpty());
    QCOMPARE(noVersion, rec("01 01 010000 11"));
}

// A stream that ends inside a record, as a cut connection leaves it: the
// walker returns what there is of the last record, and the reader applies the
// whole records before it and skips the torn one.
void ReaderTest::walkingAStreamCutShort_data()
{
    QTest::addColumn<int>("cut");
    QTest::addColumn<QList<QByteArray>>("records");
    // cut counts bytes of the two-record stream: 10 for the faders with their mark, then 3 for the
    // next mark and 9 for the mute body. For example, 10+3+7 keeps two of the four mute values.
    // inputTwoMute is 0x7f only when nothing is cut, because a torn record is skipped whole, never
    // applied in part.
    QTest::addColumn<int>("inputTwoMute");
    // Faders of inputs 1 and 2 (10 bytes with the mark), then mutes of inputs
    // 1-4 (12 bytes).
    const QByteArray faders = hex("01 01 010001 1122");
    QTest::newRow("inside the mutes' values") << 10 + 3 + 7 << QList<QByteArray>{faders, hex("01 02 010003 7f7f")} << 0;
    QTest::newRow("inside the mutes' range") << 10 + 3 + 3 << QList<QByteArray>{faders, hex("01 02 01")} << 0;
    QTest::newRow("right after the mark") << 10 + 3 << QList<QByteArray>{faders, QByteArray()} << 0;
    // An incomplete mark is not recognised, so "f0 f1" stays on the end of the fader record's
    // body.
    QTest::newRow("inside the mark") << 10 + 2 << QList<QByteArray>{faders + hex("f0f1")} << 0;
    QTest::newRow("nothing cut") << 10 + 12 << QList<QByteArray>{faders, hex("01 02 010003 7f7f7f7f")} << 0x7f;
}

void ReaderTest::walkingAStreamCutShort()
{
    using namespace comCon;
    QFETCH(int, cut);
    QFETCH(QList<QByteArray>, records);
    QFETCH(int, inputTwoMute);
    const QByteArray whole = rec("01 01 010001 1122") + rec("01 02 010003 7f7f7f7f");
    QByteArray stream = whole.left(cut);

    QList<QByteArray> walked;
    QByteArray record;
    // The walker reads without consuming: the stream is checked unchanged afterwards.
    for (RecordWalker walker(stream); walker.next(record);)
        walked.append(record);
    QCOMPARE(walked, records);
    QCOMPARE(stream, whole.left(cut));

    // The faders are applied in every row, including the one where the fader body carries the
    // stray f0 f1 after its values.
    DataPackHandle(stream, 0);
    QCOMPARE(comCon::record(0).fader, 0x11);
    QCOMPARE(comCon::record(1).fader, 0x22);
    QCOMPARE(int(comCon::record(1).mute), inputTwoMute);
}

void ReaderTest::familiesWriteTheirBytes_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QList<int>>("offsets");
    QTest::addColumn<QByteArray>("expected");

    // Each row gives records, the image offsets to read in order, and the bytes expected there.
    // at() adds the record's base offset, while bare numbers address areas outside the per-channel
    // records directly.
    QTest::newRow("faders of AUX 4-6") << rec("01 01 050305 a0a1a2") << QList<int>{at(24, 0), at(25, 0), at(26, 0)}
                                       << hex("a0a1a2");
    QTest::newRow("mute of DCA 3") << rec("01 02 0b0202 7f") << QList<int>{at(92, 1)} << hex("7f");
    QTest::newRow("PFL of matrix 8") << rec("01 03 060707 7f") << QList<int>{at(89, 2)} << hex("7f");
    QTest::newRow("gain of the stereo inputs") << rec("01 09 030001 1122") << QList<int>{at(17, 3), at(18, 3)}
                                               << hex("1122");
    QTest::newRow("phase of the main bus") << rec("01 08 0a0000 7f") << QList<int>{at(33, 7)} << hex("7f");
    QTest::newRow("balance") << rec("01 1f 0a0000 64") << QList<int>{at(33, 9)} << hex("64");
    QTest::newRow("phantom power of expansion A input 16") << rec("01 0b a00f0f 7f") << QList<int>{at(49, 6)}
                                                           << hex("7f");
    QTest::newRow("feedback suppression") << rec("01 0a a20000 03") << QList<int>{at(58, 5)} << hex("03");
    // The offsets follow the record's order, so the image places the switch after the other four
    // values even though the record sends it first.
    QTest::newRow("gate: switch first") << rec("01 06 010101 7f0a141e28")
                                        << QList<int>{at(1, 18), at(1, 14), at(1, 15), at(1, 16), at(1, 17)}
                                        << hex("7f0a141e28");
    QTest::newRow("compressor: switch first, side chain last")
        << rec("01 05 040000 7f32102030be010400")
        << QList<int>{at(19, 23), at(19, 19), at(19, 20), at(19, 21), at(19, 22), at(19, 24), at(19, 25),
                      at(19, 26), at(19, 27)}
        << hex("7f32102030be010400");
    // Two 16-bit values stored low byte first: 1234 5678 becomes 34 12 78 56.
    QTest::newRow("two delays, high byte first") << rec("01 07 050000 12345678")
                                                 << QList<int>{at(21, 10), at(21, 11), at(21, 12), at(21, 13)}
                                                 << hex("34127856");
    // The 16-bit values 0064 and 4e20 fill whole 32-bit fields (64 00 00 00), and 03e8 becomes e8
    // 03 00 00. The final "aa" is the init marker left in place past the two bands.
    QTest::newRow("EQ with two bands") << rec("01 04 010000 02 7f0304 0064 4e20 01780a03e8 028c142710")
                                       << QList<int>{at(0, 145), at(0, 136), at(0, 144),
                                                     at(0, 132), at(0, 133), at(0, 134), at(0, 135),
                                                     at(0, 140), at(0, 141), at(0, 142), at(0, 143),
                                                     at(0, 332), at(0, 146), at(0, 177),
                                                     at(0, 208), at(0, 209), at(0, 210), at(0, 211),
                                                     at(0, 333), at(0, 147), at(0, 178), at(0, 212), at(0, 213),
                                                     at(0, 334)}
                                       << hex("7f0304" "64000000" "204e0000" "01780a" "e8030000" "028c14" "1027"
                                              "aa");
    QTest::newRow("pan of the stereo inputs") << rec("01 20 030001 0a00 28b4") << QList<int>{at(17, 81), at(18, 81)}
                                              << hex("28b4");
    QTest::newRow("sends into effect return 2") << rec("01 21 010001 0401 1122") << QList<int>{at(0, 32), at(1, 32)}
                                                << hex("1122");
    QTest::newRow("send into AUX 12") << rec("01 21 a00000 050b 33") << QList<int>{at(34, 58)} << hex("33");
    QTest::newRow("matrices feeding AUX output 3") << rec("01 21 060001 0502 7f7f")
                                                   << QList<int>{at(82, 412), at(83, 412), at(82, 49)}
                                                   << hex("7f7f00");
    QTest::newRow("send into matrix 8") << rec("01 21 0a0000 0607 44") << QList<int>{at(33, 80)} << hex("44");
    QTest::newRow("sends into the main bus, two per source") << rec("01 21 040001 0a00 10112021")
                                                             << QList<int>{at(19, 71), at(19, 72), at(20, 71),
                                                                           at(20, 72)}
                                                             << hex("10112021");
    QTest::newRow("membership of DCA 16") << rec("01 21 050001 0b0f 7f7f") << QList<int>{at(21, 97), at(22, 97)}
                                          << hex("7f7f");
    QTest::newRow("send into expansion B AUX 8") << rec("01 21 020000 a307 55") << QList<int>{at(16, 121)}
                                                 << hex("55");
    // 7f 00 00 00 shows that the whole cell is overwritten, clearing the 0x100 that init put in
    // one grid cell.
    QTest::newRow("grid channels 31-32 feeding input 3, whole cells")
        << rec("01 21 b01e1f 0102 7f7f")
        << QList<int>{10376, 10377, 10378, 10379, 10380} << hex("7f000000" "7f");
    QTest::newRow("grid channel 1 feeding expansion B input 16") << rec("01 21 b00000 a20f 7f")
                                                                 << QList<int>{14096 + 128 * 15} << hex("7f");
    QTest::newRow("main right feeding grid channel 6") << rec("01 21 0a0101 b005 7f")
                                                       << QList<int>{3600 + 128 + 4 * 5} << hex("7f");
    QTest::newRow("expansion A AUX 8 feeding grid channel 32") << rec("01 21 a10707 b01f 7f")
                                                               << QList<int>{5904 + 128 * 7 + 4 * 31} << hex("7f");
    QTest::newRow("send points into expansion A AUX 2") << rec("01 22 030001 a101 7f7f")
                                                        << QList<int>{at(17, 107), at(18, 107)} << hex("7f7f");
    QTest::newRow("auto-mix groups with two slots")
        << rec("01 a4 02 7f 0103 01000101 0104 01050000 8c96")
        << QList<int>{16156, 16157, 16194, 16195, 16160, 16161, 16162, 16163, 16164, 16165, 16230, 16231, 16196,
                      16197, 16198, 16199, 16192, 16228}
        << hex("7f00" "0103" "01000101" "0109" "0104" "01050000" "8c96");
    QTest::newRow("player configuration")
        << rec("01 a5 11") + run(0x20, 16) + run(0x40, 16) + run(0x60, 8) + run(0x70, 8)
        << QList<int>{102833, 102866, 102881, 102850, 102865, 102842, 102849, 102834, 102841}
        << hex("11" "202f" "404f" "6067" "7077");
}

void ReaderTest::familiesWriteTheirBytes()
{
    QFETCH(QByteArray, records);
    QFETCH(QList<int>, offsets);
    QFETCH(QByteArray, expected);
    comCon::DataPackHandle(records, 0);
    QByteArray actual;
    for (int offset : offsets)
        actual.append(char(comCon::UserData[offset]));
    // Comparing hex with spaces makes a failure show exactly which byte differs.
    QCOMPARE(actual.toHex(' '), expected.toHex(' '));
}

void ReaderTest::effectDataAndModes()
{
    using namespace comCon;
    // Effect return 2: preset 9, modes 1-5, then 41 parameter bytes.
    QByteArray stream = rec("01 bf 040101 09 0102030405") + run(0x40, 41);
    DataPackHandle(stream, 0);
    // The preset byte and the 41 parameter bytes land together at offset 368 of record 20. The
    // five modes fill bytes 5-9 of CurrentMode, and bytes 0-4 stay zero.
    QCOMPARE(imageBytes(at(20, 368), 42), hex("09") + run(0x40, 41));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(CurrentMode), 10), hex("0000000000" "0102030405"));
    // The record at index 19 keeps lastPreset 0, so the write does not spill into it.
    QCOMPARE(record(19).eff.lastPreset, 0);
}

void ReaderTest::coloursNamesAndModes()
{
    using namespace comCon;
    setChannelName(4, QStringLiteral("Old"));
    setChannelName(5, QStringLiteral("Old"));
    // An empty body removes a name, and a body is cut at its first 00. Four Chinese characters
    // make 8 GBK bytes and are accepted, while the hostile rows reject 9 or 10 bytes. The f0
    // record sets the load mode and both foot-switch modes from its three bytes.
    QByteArray stream = rec("01 fe 030001 0708")
                      + rec("01 fd 0103") + QByteArray("Kick")                   // input 4
                      + rec("01 fd 0104")                                        // input 5: no name
                      + rec("01 fd 0105") + QByteArray("Sn\0are", 6)             // input 6: up to the 00
                      + rec("01 fd 0b0f") + QString::fromUtf8("鼓组贝斯").toUtf8() // DCA 16: 8 GBK bytes
                      + rec("01 f0 020304");
    DataPackHandle(stream, 0);
    QCOMPARE(channelColour(17), 7);
    QCOMPARE(channelColour(18), 8);
    QCOMPARE(channelName(3), QStringLiteral("Kick"));
    QVERIFY(!hasChannelName(4));
    QCOMPARE(channelName(5), QStringLiteral("Sn"));
    QCOMPARE(channelName(105), QString::fromUtf8("鼓组贝斯"));
    QCOMPARE(LoadMode, 2);
    QCOMPARE(FootSW_Mode, 3);
    QCOMPARE(FootSW_Mode2, 4);
}

void ReaderTest::linkGroupsKeepOnlyInputs()
{
    using namespace comCon;
    // Group 5 starts with other members, which must be replaced, not merged. Group 31 is given a
    // member too, so that its ending up empty proves it was rewritten.
    setLinkGroup(5, {unionCH(1, 8), unionCH(1, 9)});
    // Group 5: inputs 1 and 2, the stereo input left out; group 31 of
    // expansion B: stereo inputs only, so it ends up empty.
    QByteArray stream = rec("01 f9 05 03 0100 0300 0101") + rec("01 f9 1f 02 0300 0301");
    setLinkGroup(31, {unionCH(162, 0)});
    DataPackHandle(stream, 0);
    QCOMPARE(linkGroup(5), (QList<unionCH>{unionCH(1, 0), unionCH(1, 1)}));
    // Each member's record stores the group number plus one (6 for group 5). The stereo input's
    // record stays 0.
    QCOMPARE(record(0).linkGroup, 6);
    QCOMPARE(record(1).linkGroup, 6);
    QCOMPARE(record(17).linkGroup, 0);
    QVERIFY(linkGroup(31).isEmpty());
}

void ReaderTest::inputSourceIsALocalInput()
{
    using namespace comCon;
    for (int i = 0; i < 4; ++i)
        record(i).inputSource = unionCH(1, i);
    // Input 1 takes input 10; the digital input, input 17 and input 18 (by
    // number 16) are no local inputs and leave inputs 2-4 as they were.
    QByteArray stream = rec("01 a7 010003 0109 0200 0111 0110");
    // Only the first entry names a local input and is applied. The other three are rejected one by
    // one, and inputs 2-4 keep the sources set above.
    DataPackHandle(stream, 0);
    QCOMPARE(record(0).inputSource, unionCH(1, 9));
    QCOMPARE(record(1).inputSource, unionCH(1, 1));
    QCOMPARE(record(2).inputSource, unionCH(1, 2));
    QCOMPARE(record(3).inputSource, unionCH(1, 3));
}

void ReaderTest::summariesOfAppliedRecords()
{
    using namespace comCon;
    QByteArray stream = rec("01 ff 182001") + rec("01 01 010003 01020304") + rec("01 02 010000 7f")
                      + rec("01 01 011010 01")                                     // not applied
                      + rec("01 04 030000 00 000000 0000 0000") + rec("01 bf 040000 00") + run(0, 46)
                      + rec("01 21 010001 0502 1111") + rec("01 21 b00000 0100 7f");
    // Only some applied records produce a summary. The version record, the mute record and the
    // rejected fader record add none.
    const RecordSummaries summaries = DataPackHandle(stream, 0);
    const QList<QByteArray> expected = {hex("39 010003"), hex("42 030000"), hex("34 040000"), hex("5a 010001 0502"),
                                        hex("5a b00000 0100")};
    // Read as a list, item by item and in a loop, as the callers read them.
    QCOMPARE(QList<QByteArray>(summaries), expected);
    QCOMPARE(summaries.size(), expected.size());
    QCOMPARE(summaries.at(3), expected.at(3));
    QList<QByteArray> walked;
    for (const QByteArray& summary : summaries)
        walked.append(summary);
    QCOMPARE(walked, expected);

    QByteArray nothingApplied = rec("01 ff 182001") + rec("01 01 011010 01");
    QVERIFY(DataPackHandle(nothingApplied, 0).isEmpty());
}

void ReaderTest::aFullLoadDropsEveryName()
{
    using namespace comCon;
    setChannelName(3, QStringLiteral("Kick"));
    setChannelName(20, QStringLiteral("Verb"));
    // A full load (mode 2) drops every name set before it. Only the name carried by the load
    // remains, and the fader record in the same load is still applied.
    AllDataUpdate(rec("01 ff 182001") + rec("01 fd 0101") + QByteArray("Bass") + rec("01 01 010000 22"), 2);
    QCOMPARE(channelNames(), (QHash<int, QString>{{1, QStringLiteral("Bass")}}));
    QCOMPARE(record(0).fader, 0x22);
}

void ReaderTest::hostileRecordsChangeNothing_data()
{
    // Each row is one malformed record: an unknown or wrong channel type, a range outside its
    // family, a body cut short, or a name that breaks the length or character rules.
    QTest::addColumn<QByteArray>("record");

    QTest::newRow("unknown channel type") << rec("01 01 070000 7f");
    QTest::newRow("grid type as a fader") << rec("01 01 b00000 7f");
    QTest::newRow("input 17") << rec("01 01 010f10 7f7f");
    QTest::newRow("main bus number 2") << rec("01 02 0a0002 7f7f7f");
    QTest::newRow("last below first") << rec("01 01 010302 7f7f");
    QTest::newRow("no channel range") << rec("01 01 0100");
    QTest::newRow("code without body") << rec("01 02");
    QTest::newRow("direction byte alone") << rec("01");
    QTest::newRow("empty record") << hex("f0f1f2");
    QTest::newRow("fader values cut short") << rec("01 01 010003 7f7f7f");
    QTest::newRow("colour of AUX 13") << rec("01 fe 050c0c 07");
    QTest::newRow("gate cut short") << rec("01 06 010000 7f0a141e");
    QTest::newRow("compressor of 7 bytes per channel") << rec("01 05 010000 7f32102030be01");
    QTest::newRow("side chain from input 17") << rec("01 05 010000 7f32102030be010110");
    QTest::newRow("delays cut short") << rec("01 07 050000 123456");
    QTest::newRow("EQ with 32 bands") << rec("01 04 0a0000 20") + QByteArray(7 + 5 * 32, '\x7f');
    QTest::newRow("EQ bands cut short") << rec("01 04 010000 05") + QByteArray(7 + 5 * 5 - 1, '\x7f');
    QTest::newRow("effect data for an input") << rec("01 bf 010000") + QByteArray(47, '\x7f');
    QTest::newRow("effect return 3") << rec("01 bf 040002") + QByteArray(3 * 47, '\x7f');
    QTest::newRow("effect data cut short") << rec("01 bf 040000") + QByteArray(46, '\x7f');
    QTest::newRow("pan toward no main bus") << rec("01 20 010000 0500 7f");
    QTest::newRow("send into AUX 13") << rec("01 21 010000 050c 7f");
    QTest::newRow("send into effect return 3") << rec("01 21 010000 0402 7f");
    QTest::newRow("send into DCA 17") << rec("01 21 010000 0b10 7f");
    QTest::newRow("send into the main bus cut short") << rec("01 21 010001 0a00 7f7f7f");
    QTest::newRow("send into a bus type without sends") << rec("01 21 010000 0700 7f");
    QTest::newRow("send from the grid into an AUX bus") << rec("01 21 b00000 0500 7f");
    QTest::newRow("send head cut short") << rec("01 21 010000 05");
    QTest::newRow("grid channel 33 feeding an input") << rec("01 21 b01f20 0100 7f7f");
    QTest::newRow("grid feeding input 17") << rec("01 21 b00000 0110 7f");
    QTest::newRow("an AUX bus feeding input 1") << rec("01 21 050000 0100 7f");
    QTest::newRow("input feeding grid channel 33") << rec("01 21 010000 b020 7f");
    QTest::newRow("main bus side 3 feeding the grid") << rec("01 21 0a0002 b000 7f7f7f");
    QTest::newRow("stereo input feeding the grid") << rec("01 21 030000 b000 7f");
    QTest::newRow("grid cells cut short") << rec("01 21 b00003 0100 7f7f7f");
    QTest::newRow("send point into a matrix") << rec("01 22 010000 0600 7f");
    QTest::newRow("send point into expansion A AUX 9") << rec("01 22 010000 a108 7f");
    QTest::newRow("input source cut short") << rec("01 a7 010001 0101 01");
    QTest::newRow("input source from input 17") << rec("01 a7 010000 0110");
    QTest::newRow("auto-mix with 17 slots") << rec("01 a4 11") + QByteArray(7 + 4 * 17, '\0');
    QTest::newRow("auto-mix slot naming input 17") << rec("01 a4 01 7f 0000 0110 0000 0000 8c96");
    QTest::newRow("auto-mix cut short") << rec("01 a4 01 7f 0000 0100 0000 0000 8c");
    QTest::newRow("link group 33") << rec("01 f9 20 00");
    QTest::newRow("link member input 17") << rec("01 f9 00 02 0100 0110");
    QTest::newRow("link count beyond the body") << rec("01 f9 00 05 0100 0101");
    QTest::newRow("player configuration cut short") << rec("01 a5") + QByteArray(48, '\x7f');
    QTest::newRow("load and foot-switch modes cut short") << rec("01 f0 0203");
    QTest::newRow("name for a type without channels") << rec("01 fd 0700") + QByteArray("Kick");
    QTest::newRow("name for DCA 17") << rec("01 fd 0b10") + QByteArray("Kick");
    QTest::newRow("name of 9 GBK bytes") << rec("01 fd 0100") + QByteArray("Overheads");
    QTest::newRow("name of five Chinese characters") << rec("01 fd 0100") + QString::fromUtf8("鼓组贝斯吉").toUtf8();
    QTest::newRow("name with a line break") << rec("01 fd 0100") + QByteArray("Ki\nck");
    QTest::newRow("name with a control character") << rec("01 fd 0100") + QByteArray("Ki\x07");
    QTest::newRow("name that is no UTF-8") << rec("01 fd 0100") + hex("4bfffe");
    QTest::newRow("name without a GBK encoding") << rec("01 fd 0100") + QString::fromUtf8("\U0001F941").toUtf8();
}

void ReaderTest::hostileRecordsChangeNothing()
{
    using namespace comCon;
    QFETCH(QByteArray, record);
    // A name and a link group are set first, so a record that wrongly cleared or rewrote them
    // would show up as a difference.
    setChannelName(0, QStringLiteral("Kick"));
    setLinkGroup(0, {unionCH(1, 0), unionCH(1, 1)});
    const MixerSnapshot before = MixerSnapshot::take();

    QByteArray stream = record + kFollowingRecord;
    DataPackHandle(stream, 0);

    // The following record must still take effect, which proves reading went on past the bad
    // record. Its fader is then reset, so it is not counted as a change.
    QCOMPARE(comCon::record(0).fader, 0x55);
    comCon::record(0).fader = 0;
    const MixerSnapshot after = MixerSnapshot::take();
    // firstImageDifference returns -1 when the images match and otherwise gives the first
    // differing offset for a readable failure. The equality check then covers everything the
    // snapshot holds.
    QCOMPARE(after.firstImageDifference(before), -1);
    QVERIFY(after == before);
}

QTEST_GUILESS_MAIN(ReaderTest)
#include "test_reader.moc"
