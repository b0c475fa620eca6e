// Mute, PFL and DCA tables for the DSP, the whole-console and expansion-unit
// mute and PFL frames, and the DCA data updates of the dispatch. Expected
// bytes are written out from the table layouts; the image starts from the
// factory defaults with talkback off.

#include "core/comcon.h"
#include "core/runtime_defaults.h"
#include "testenvironment.h"

#include <QLoggingCategory>
#include <QTest>

#include <array>
#include <initializer_list>

using comCon::bytes;

namespace {

// F0 F1 F2, head bytes, values.
QByteArray rec(std::initializer_list<int> head, const QByteArray& values = QByteArray())
{
    // The head bytes follow the mark directly and the values follow the head, so rec({0x02, 0x0A,
    // 0x00, 0x00}, fill(1, 0)) gives F0 F1 F2 02 0A 00 00 00; rec({0x03}) is the mark and one
    // family byte with no values.
    return bytes({0xF0, 0xF1, 0xF2}) + bytes(head) + values;
}

// Gives count copies of one byte, so fill(16, 0) is an all-zero run of sixteen values; value is
// cut to a char, so 0x7F stays 0x7F.
QByteArray fill(int count, int value) { return QByteArray(count, char(value)); }

// Takes values by copy, so the caller's run is untouched and calls can nest, as in dcaMembership
// where two positions are set.
QByteArray withByte(QByteArray values, int position, int value)
{
    values[position] = char(value);
    return values;
}

// A request to the DSP: AD 21 56, serial, payload length, payload, 8-bit sum.
QByteArray dspFrame(int serial, const QByteArray& payload)
{
    // Bytes are added as unsigned, so 0xF0 counts as 240 and not -16; only the low 8 bits of the
    // total are sent, e.g. payload F0 02 sums to 0xF2.
    int sum = 0;
    for (char byte : payload)
        sum += static_cast<unsigned char>(byte);
    // The payload length goes out big-endian in two bytes: a 300-byte payload gives 01 2C.
    return bytes({0xAD, 0x21, 0x56, serial, payload.size() >> 8, payload.size() & 0xFF}) + payload
         + bytes({sum & 0xFF});
}

// Counts mark occurrences, which equals the record count only while no head or value bytes spell
// F0 F1 F2; the tables here use only 0x00, 0x7F and small head bytes.
int recordCount(const QByteArray& payload) { return payload.count(QByteArray::fromHex("f0f1f2")); }

} // namespace

class DspTablesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void storedMuteTable();
    void directionByteOnAllButTheDcaRecord();
    void allMutedAndRestored();
    void storedPflTableKeepsItsOddRanges();
    void allPflOff();
    void expansionUnitMuteFrames();
    void dcaMembership();
    void dcaUpdates_data();
    void dcaUpdates();
    void muteUpdates();

private:
    // Stored tables of the fixture, written out record by record.
    static QByteArray localMutes();
    static QByteArray expansionAMutes();
    static QByteArray expansionBMutes();

    TestEnvironment env;
};

void DspTablesTest::initTestCase()
{
    // Turns off the core debug category so the large tables built here do not flood the test log.
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.core.debug=false"));
}

// Factory defaults, then input 3 and DCA 2 muted, expansion A input 2 fed by
// grid channel 6, expansion A AUX 3 feeding grid channel 10 and input 3 a
// member of DCA 5.
void DspTablesTest::init()
{
    using namespace comCon;
    // Every test starts from a cleared image plus factory defaults, so the edits below are the
    // only non-default values.
    env.clearImage();
    comCon::applyRuntimeDefaults();
    // Record 2 is input 3; record 91 is DCA 2, which lands at position 1 of the DCA mute record.
    record(2).mute = 127;
    record(91).mute = 127;
    // Row 95, column 5 appears as byte 5 of expansion A's grid row j = 1 in expansionAMutes.
    global().danteGrid[94 + 1][5] = 127;    // input view, expansion A input 2
    global().danteGrid[46 + 2][9] = 0x17F;  // output view, expansion A AUX 3: low byte counts
    record(2).dca[4] = 127;                 // input 3 in DCA 5
    // The first send after init carries serial 11, so a send advances the serial before using it;
    // later sends in one test show 12, 13 and so on.
    WriteSerial = 10;
}

QByteArray DspTablesTest::localMutes()
{
    // Each head is family 02, channel type, 00, then value count minus one: 0x0F carries 16 values
    // and 0x00 one. The DCA record (type 0x0B) comes last, after type 06.
    return rec({0x02, 0x01, 0x00, 0x0F}, withByte(fill(16, 0), 2, 0x7F))
         + rec({0x02, 0x02, 0x00, 0x00}, fill(1, 0))
         + rec({0x02, 0x03, 0x00, 0x01}, fill(2, 0))
         + rec({0x02, 0x04, 0x00, 0x01}, fill(2, 0))
         + rec({0x02, 0x05, 0x00, 0x0B}, fill(12, 0))
         + rec({0x02, 0x0A, 0x00, 0x00}, fill(1, 0))
         + rec({0x02, 0x0E, 0x00, 0x00}, fill(1, 0x7F))     // the generator is muted at factory reset
         + rec({0x02, 0x06, 0x00, 0x07}, fill(8, 0))
         + rec({0x02, 0x0B, 0x00, 0x0F}, withByte(fill(16, 0), 1, 0x7F));
}

QByteArray DspTablesTest::expansionAMutes()
{
    // Two channel records, then 16 grid rows of 32 and two sets of 32 grid-channel records, 82
    // records in all. Byte 5 of row 1 and byte 2 of k = 9 come from init's grid cells.
    QByteArray table = rec({0x02, 0xA0, 0x00, 0x0F}, fill(16, 0)) + rec({0x02, 0xA1, 0x00, 0x07}, fill(8, 0));
    for (int j = 0; j < 16; ++j)
        table += rec({0x21, 0xB0, 0x00, 0x1F, 0xA0, j}, j == 1 ? withByte(fill(32, 0), 5, 0x7F) : fill(32, 0));
    for (int k = 0; k < 32; ++k)
        table += rec({0x21, 0xA0, 0x00, 0x0F, 0xB0, k}, fill(16, 0));
    for (int k = 0; k < 32; ++k)
        table += rec({0x21, 0xA1, 0x00, 0x07, 0xB0, k}, k == 9 ? withByte(fill(8, 0), 2, 0x7F) : fill(8, 0));
    return table;
}

QByteArray DspTablesTest::expansionBMutes()
{
    // Same layout as expansion A with types A2 and A3; all values are zero because init sets
    // nothing on expansion B.
    QByteArray table = rec({0x02, 0xA2, 0x00, 0x0F}, fill(16, 0)) + rec({0x02, 0xA3, 0x00, 0x07}, fill(8, 0));
    for (int j = 0; j < 16; ++j)
        table += rec({0x21, 0xB0, 0x00, 0x1F, 0xA2, j}, fill(32, 0));
    for (int k = 0; k < 32; ++k)
        table += rec({0x21, 0xA2, 0x00, 0x0F, 0xB0, k}, fill(16, 0));
    for (int k = 0; k < 32; ++k)
        table += rec({0x21, 0xA3, 0x00, 0x07, 0xB0, k}, fill(8, 0));
    return table;
}

void DspTablesTest::storedMuteTable()
{
    // Direction -1 adds no direction byte, so the stored table equals the plain records.
    QCOMPARE(comCon::dataPackMute(-1), localMutes());
    QCOMPARE(comCon::dataPackMuteExA(), expansionAMutes());
    QCOMPARE(comCon::dataPackMuteExB(), expansionBMutes());

    // The checkout names the serial of the frame it acknowledges, 11 here, and wait is set so the
    // sender waits for it.
    const SendPack pack = comCon::sendAllMuteData(0);
    QVERIFY(pack.wait);
    QCOMPARE(pack.checkout, bytes({0xFD, 0x32, 0xE2, 11}));
    // One frame carries family marker F0 02, then local, expansion A and expansion B tables back
    // to back.
    QCOMPARE(pack.data, dspFrame(11, bytes({0xF0, 0x02}) + localMutes() + expansionAMutes() + expansionBMutes()));
}

void DspTablesTest::directionByteOnAllButTheDcaRecord()
{
    const QByteArray table = comCon::dataPackMute(1);
    QCOMPARE(recordCount(table), 9);
    // Every record but the DCA one gets direction byte 01 between the mark and the family, 8 of 9.
    QCOMPARE(table.count(QByteArray::fromHex("f0f1f20102")), 8);
    QVERIFY(table.endsWith(rec({0x02, 0x0B, 0x00, 0x0F}, withByte(fill(16, 0), 1, 0x7F))));
    // Built alone, the DCA mute record does carry the direction byte.
    QCOMPARE(comCon::DataPackDcaMute(1), rec({0x01, 0x02, 0x0B, 0x00, 0x0F}, withByte(fill(16, 0), 1, 0x7F)));
}

void DspTablesTest::allMutedAndRestored()
{
    // Kept so the test can show that forcing every mute to 127 changes only the frame and never
    // the image.
    const QByteArray imageBefore(reinterpret_cast<const char*>(comCon::UserData), comCon::IMAGE_SIZE);
    // Forced frames drop the type 06 record and every grid record, and send the stored DCA mutes
    // before an all-muted DCA record.
    const QByteArray forced = rec({0x02, 0x01, 0x00, 0x0F}, fill(16, 0x7F))
                            + rec({0x02, 0x02, 0x00, 0x00}, fill(1, 0x7F))
                            + rec({0x02, 0x03, 0x00, 0x01}, fill(2, 0x7F))
                            + rec({0x02, 0x04, 0x00, 0x01}, fill(2, 0x7F))
                            + rec({0x02, 0x05, 0x00, 0x0B}, fill(12, 0x7F))
                            + rec({0x02, 0x0A, 0x00, 0x00}, fill(1, 0x7F))
                            + rec({0x02, 0x0E, 0x00, 0x00}, fill(1, 0x7F))
                            // the stored DCA mutes, then all DCAs muted
                            + rec({0x02, 0x0B, 0x00, 0x0F}, withByte(fill(16, 0), 1, 0x7F))
                            + rec({0x02, 0x0B, 0x00, 0x0F}, fill(16, 0x7F))
                            + rec({0x02, 0xA0, 0x00, 0x0F}, fill(16, 0x7F))
                            + rec({0x02, 0xA1, 0x00, 0x07}, fill(8, 0x7F))
                            + rec({0x02, 0xA2, 0x00, 0x0F}, fill(16, 0x7F))
                            + rec({0x02, 0xA3, 0x00, 0x07}, fill(8, 0x7F));

    QCOMPARE(comCon::sendAllMuteData(127).data, dspFrame(11, bytes({0xF0, 0x02}) + forced));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(comCon::UserData), comCon::IMAGE_SIZE), imageBefore);

    // Restoring with value 0 sends the stored tables again under the next serial, 12.
    const SendPack restore = comCon::sendAllMuteData(0);
    QCOMPARE(restore.checkout, bytes({0xFD, 0x32, 0xE2, 12}));
    QCOMPARE(restore.data,
             dspFrame(12, bytes({0xF0, 0x02}) + localMutes() + expansionAMutes() + expansionBMutes()));
}

// The input record runs over 24 records and the AUX record over nine, as the
// DSP expects: AUX 12's PFL is not among them.
void DspTablesTest::storedPflTableKeepsItsOddRanges()
{
    using namespace comCon;
    // Records 21 and 32 are AUX 1 and AUX 12, and record 35 is expansion A input 2, position 1 of
    // the A0 record.
    record(32).pfl = 127;   // AUX 12
    record(21).pfl = 127;   // AUX 1: inside both the input run and the AUX run
    record(35).pfl = 127;   // expansion A input 2
    // 0x17 gives 24 values, so AUX 1 (record 21) shows up at position 21 of the input run. 0x08
    // gives 9 AUX values, which stops before AUX 12.
    const QByteArray local = rec({0x03, 0x01, 0x00, 0x17}, withByte(fill(24, 0), 21, 0x7F))
                           + rec({0x03, 0x02, 0x00, 0x00}, fill(1, 0))
                           + rec({0x03, 0x03, 0x00, 0x01}, fill(2, 0))
                           + rec({0x03, 0x04, 0x00, 0x01}, fill(2, 0))
                           + rec({0x03, 0x05, 0x00, 0x08}, withByte(fill(9, 0), 0, 0x7F))
                           + rec({0x03, 0x0A, 0x00, 0x00}, fill(1, 0x7F))     // main PFL on by default
                           + rec({0x03, 0x06, 0x00, 0x07}, fill(8, 0));
    const QByteArray expansionA =
        rec({0x03, 0xA0, 0x00, 0x0F}, withByte(fill(16, 0), 1, 0x7F)) + rec({0x03, 0xA1, 0x00, 0x07}, fill(8, 0));
    const QByteArray expansionB =
        rec({0x03, 0xA2, 0x00, 0x0F}, fill(16, 0)) + rec({0x03, 0xA3, 0x00, 0x07}, fill(8, 0));

    QCOMPARE(dataPackPFL(), local);
    QCOMPARE(dataPackPFLExA(), expansionA);
    QCOMPARE(dataPackPFLExB(), expansionB);
    QCOMPARE(sendAllPFLData(0).data, dspFrame(11, bytes({0xF0, 0x03}) + local + expansionA + expansionB));
}

void DspTablesTest::allPflOff()
{
    // Forced off, the type 04 record grows to four values, main PFL goes to 0, and the type 06
    // record is reduced to its family byte.
    const QByteArray forced = rec({0x03, 0x01, 0x00, 0x17}, fill(24, 0))
                            + rec({0x03, 0x02, 0x00, 0x00}, fill(1, 0))
                            + rec({0x03, 0x03, 0x00, 0x01}, fill(2, 0))
                            + rec({0x03, 0x04, 0x00, 0x03}, fill(4, 0))
                            + rec({0x03, 0x05, 0x00, 0x08}, fill(9, 0))
                            + rec({0x03, 0x0A, 0x00, 0x00}, fill(1, 0))
                            + rec({0x03})
                            + rec({0x03, 0xA0, 0x00, 0x0F}, fill(16, 0))
                            + rec({0x03, 0xA1, 0x00, 0x07}, fill(8, 0))
                            + rec({0x03, 0xA2, 0x00, 0x0F}, fill(16, 0))
                            + rec({0x03, 0xA3, 0x00, 0x07}, fill(8, 0));
    const SendPack pack = comCon::sendAllPFLData(127);
    QCOMPARE(pack.data, dspFrame(11, bytes({0xF0, 0x03}) + forced));
    // Record 33's default PFL of 127 survives, so forcing PFL off does not write the image.
    QCOMPARE(int(comCon::record(33).pfl), 127);
}

void DspTablesTest::expansionUnitMuteFrames()
{
    // Forcing an expansion unit sets its channel records to 127 but sends every grid record as
    // zero, ignoring the stored cells from init.
    QByteArray forcedA = rec({0x02, 0xA0, 0x00, 0x0F}, fill(16, 0x7F)) + rec({0x02, 0xA1, 0x00, 0x07}, fill(8, 0x7F));
    for (int j = 0; j < 16; ++j)
        forcedA += rec({0x21, 0xB0, 0x00, 0x1F, 0xA0, j}, fill(32, 0));
    for (int k = 0; k < 32; ++k)
        forcedA += rec({0x21, 0xA0, 0x00, 0x0F, 0xB0, k}, fill(16, 0));
    for (int k = 0; k < 32; ++k)
        forcedA += rec({0x21, 0xA1, 0x00, 0x07, 0xB0, k}, fill(8, 0));

    const SendPack muteA = comCon::sendMuteData_EX(0, 127);
    QCOMPARE(muteA.data, dspFrame(11, bytes({0xF0, 0x02}) + forcedA));
    QCOMPARE(recordCount(forcedA), 82);
    QCOMPARE(muteA.checkout, bytes({0xFD, 0x32, 0xE2, 11}));

    // Value 0 sends unit A's stored table and unit 1 sends unit B's, each with a new serial.
    QCOMPARE(comCon::sendMuteData_EX(0, 0).data, dspFrame(12, bytes({0xF0, 0x02}) + expansionAMutes()));
    QCOMPARE(comCon::sendMuteData_EX(1, 0).data, dspFrame(13, bytes({0xF0, 0x02}) + expansionBMutes()));
    // A value that is neither 0 nor 127 still builds unit B's frame; only the head after the
    // 6-byte frame header and the record count are checked, and it takes serial 14.
    const QByteArray muteB = comCon::sendMuteData_EX(1, 5).data;
    QCOMPARE(muteB.mid(6, 2 + 7), bytes({0xF0, 0x02, 0xF0, 0xF1, 0xF2, 0x02, 0xA2, 0x00, 0x0F}));
    QCOMPARE(recordCount(muteB), 82);
    // An unknown unit gives an empty payload but still uses serial 15.
    QCOMPARE(comCon::sendMuteData_EX(2, 127).data, dspFrame(15, bytes({0xF0, 0x02})));
    // The grid cell set in init is unchanged after the forced sends.
    QCOMPARE(int(comCon::global().danteGrid[95][5]), 127);
}

void DspTablesTest::dcaMembership()
{
    using namespace comCon;
    record(3).dca[1] = 127;     // input 4 in DCA 2 and DCA 16
    record(3).dca[15] = 127;
    const QByteArray members = withByte(withByte(fill(16, 0), 1, 0x7F), 15, 0x7F);
    // A membership record: family 21, type 0B, 00, 0F, then the channel's type and number and its
    // 16 DCA bytes.
    QCOMPARE(DataPackDcaTo(unionCH(1, 3), -1), rec({0x21, 0x0B, 0x00, 0x0F, 0x01, 0x03}, members));
    QCOMPARE(DataPackDcaTo(unionCH(1, 3), 1), rec({0x01, 0x21, 0x0B, 0x00, 0x0F, 0x01, 0x03}, members));
    // The main bus has a membership record even though none of its DCA bytes are set.
    QCOMPARE(DataPackDcaTo(unionCH(10, 0), -1), rec({0x21, 0x0B, 0x00, 0x0F, 0x0A, 0x00}, fill(16, 0)));
    // Number 16 is past the 16 inputs and type 12 has no membership record, so both give nothing;
    // type 0 is the empty channel.
    QVERIFY(DataPackDcaTo(unionCH(1, 16), -1).isEmpty());
    QVERIFY(DataPackDcaTo(unionCH(12, 0), -1).isEmpty());
    QVERIFY(DataPackDcaTo(unionCH(0, 0), -1).isEmpty());
}

void DspTablesTest::dcaUpdates_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<unionCH>("ch");
    QTest::addColumn<unionCH>("ch2");
    QTest::addColumn<QByteArray>("payload");

    // Input 3 is in DCA 5, no other channel is in a DCA.
    auto members = [](int type, int n) {
        // Only type 1 number 2 (input 3) has a set byte, position 4 for DCA 5, matching init.
        return type == 1 && n == 2 ? withByte(fill(16, 0), 4, 0x7F) : fill(16, 0);
    };
    // One membership record per channel of each run, in order.
    auto runs = [&](std::initializer_list<std::array<int, 3>> ranges) {
        // Builds one record per channel, from first to last inclusive, in the order the runs are
        // listed.
        QByteArray records;
        for (auto [type, first, last] : ranges) {
            for (int n = first; n <= last; ++n)
                records += rec({0x21, 0x0B, 0x00, 0x0F, type, n}, members(type, n));
        }
        return records;
    };

    // Family 115 assigns; the membership record goes out only when the second channel is a DCA
    // (type 11).
    QTest::newRow("assignment of input 3")
        << 115 << unionCH(1, 2) << unionCH(11, 4)
        << bytes({0xF0, 0x21}) + rec({0x21, 0x0B, 0x00, 0x0F, 0x01, 0x02}, members(1, 2));
    QTest::newRow("assignment needs a DCA as second channel") << 115 << unionCH(1, 2) << unionCH(5, 4) << QByteArray();
    // Family 116 clears the local channels: 16 inputs, then types 2 and 10, then types 3 and 4,
    // then 12 AUX records.
    QTest::newRow("clear of the local channels")
        << 116 << unionCH(11, 0) << unionCH()
        << bytes({0xF0, 0x21}) + runs({{1, 0, 15}, {2, 0, 0}, {10, 0, 0}, {3, 0, 1}, {4, 0, 1}, {5, 0, 11}});
    // Families 117 and 118 pick the expansion unit; the channel is DCA 4 for both.
    QTest::newRow("clear of expansion unit A")
        << 117 << unionCH(11, 3) << unionCH()
        << bytes({0xF0, 0x21}) + runs({{0xA0, 0, 15}, {0xA1, 0, 7}});
    QTest::newRow("clear of expansion unit B")
        << 118 << unionCH(11, 3) << unionCH()
        << bytes({0xF0, 0x21}) + runs({{0xA2, 0, 15}, {0xA3, 0, 7}});
    QTest::newRow("clear needs a DCA as channel") << 116 << unionCH(1, 0) << unionCH(11, 0) << QByteArray();
    // A channel past the record range gives only the F0 21 marker, with no record.
    QTest::newRow("assignment of a channel without record")
        << 115 << unionCH(1, 40) << unionCH(11, 4) << bytes({0xF0, 0x21});
}

void DspTablesTest::dcaUpdates()
{
    QFETCH(int, family);
    QFETCH(unionCH, ch);
    QFETCH(unionCH, ch2);
    QFETCH(QByteArray, payload);
    MessageCtl msg;
    msg.CTL = qint16(family);
    msg.CH = ch;
    msg.CH2 = ch2;
    // Compared as spaced hex so a failure shows which byte differs.
    QCOMPARE(comCon::findDspData(CTL_DATA_UPDATE, msg, family).toHex(' '), payload.toHex(' '));
}

// A DCA mute sends every mute table (the DSP mutes the members itself), or
// the DCA mutes alone when the second channel is a DCA.
void DspTablesTest::muteUpdates()
{
    MessageCtl msg;
    msg.CTL = CTL_MUTE;
    msg.CH = unionCH(11, 1);
    // A DCA mute returns every mute table, and input 3's own mute stays 127, so the member's
    // record is not rewritten.
    QCOMPARE(comCon::findDspData(CTL_DATA_UPDATE, msg, 54),
             bytes({0xF0, 0x02}) + localMutes() + expansionAMutes() + expansionBMutes());
    QCOMPARE(int(comCon::record(2).mute), 127);

    // With a DCA as second channel only the DCA mute record follows the F0 02 marker.
    msg.CH2 = unionCH(11, 0);
    QCOMPARE(comCon::findDspData(CTL_DATA_UPDATE, msg, 54),
             bytes({0xF0, 0x02}) + rec({0x02, 0x0B, 0x00, 0x0F}, withByte(fill(16, 0), 1, 0x7F)));
}

// Creates the application, then runs each slot, with init before every one.
QTEST_MAIN(DspTablesTest)
#include "test_dsp_tables.moc"
