// Scene records: building one record, and what the parser stores from each
// record family (and what it refuses). Expected texts and bytes are written
// out by hand.

#include "image_notation.h"
#include "storage/scene_files.h"
#include "storage/scene_records.h"
#include "testenvironment.h"

#include <QRandomGenerator>
#include <QTest>

#include <cstring>

namespace {

QString zeros(int digits) { return QString(digits, QLatin1Char('0')); }
QString repeated(const char* item, int times) { return QString::fromLatin1(item).repeated(times); }

// "c.byte=value" for every channel of first..last.
QString each(int first, int last, int byte, const char* value)
{
    // each(82, 84, 0, "be") gives "82.0=be 83.0=be 84.0=be".
    QStringList cells;
    for (int c = first; c <= last; ++c)
        cells << QStringLiteral("%1.%2=%3").arg(c).arg(byte).arg(QLatin1String(value));
    return cells.join(QLatin1Char(' '));
}

void resetSourceGroups()
{
    // Each local input sits alone in its own group; hostileRecordsChangeNothing expects this state
    // to survive.
    for (int s = 0; s < 16; ++s)
        comCon::setInputSourceGroup(s, {unionCH(CHANNEL_INPUT, s)});
}

// A 5-band EQ item: on, high-pass 20 Hz bypassed, low-pass 20 kHz type 3,
// five gains, Qs and frequencies, and the band shapes given.
QString fiveBandItem(const char* shapes, const char* firstFrequency = "0050")
{
    // One 32-byte item of 64 hex digits. Text is big-endian and the image little-endian, so 0014
    // lands as 14 00 at byte 132. An EQ item has 14 + 10 × bands digits: 64 for 5 bands, 164 for
    // 15 and 324 for 31, the widths the records carry.
    return QStringLiteral("7f") + "0014" + "00" + "4e20" + "03" + "7880818283" + "0a0b0c0d0e"
        + firstFrequency + "00c803e80fa02710" + shapes;
}

// Every writer line, to find a record by its name and fields.
QString writtenLine(const QString& writer, const QString& expected)
{
    // "A" reads unit A's text (160), "B" unit B's (162), and anything else reads the main file.
    const QString text = writer == "A" ? comCon::UserDataToString_Slave(160)
        : writer == "B"                ? comCon::UserDataToString_Slave(162)
                                       : comCon::UserDataToString();
    // The head keeps the name and fields up to and including the last colon, so a line matches
    // whatever its payload.
    const QString head = expected.left(expected.lastIndexOf(QLatin1Char(':')) + 1);
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(head))
            return line;
    }
    // A text that can never equal expected, so the comparison shows which record was missing.
    return QStringLiteral("no record ") + head;
}

} // namespace

class SceneRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void buildingARecord();
    void recordsStoreTheirItems_data();
    void recordsStoreTheirItems();
    void countsAboveTheRunAreClipped_data();
    void countsAboveTheRunAreClipped();
    void hostileRecordsChangeNothing_data();
    void hostileRecordsChangeNothing();
    void cutFilterTypesAreRemembered();
    void inputsJoinTheGroupOfTheirSource();
    void writtenRecords_data();
    void writtenRecords();

private:
    // Owned here so that init can replace the environment before each test.
    QScopedPointer<TestEnvironment> m_env;
};

void SceneRecordsTest::init()
{
    // init runs before every test function and every data row, so each gets a fresh environment.
    m_env.reset(new TestEnvironment);
    // 0x55 lets "mode.N=55" show a CurrentMode byte that the record did not touch.
    std::memset(comCon::CurrentMode, 0x55, sizeof comCon::CurrentMode);
    // Cut filter memory starts at its default.
    for (CutTypes& types : comCon::OldHLType)
        types = CutTypes();
    resetSourceGroups();
}

void SceneRecordsTest::buildingARecord()
{
    QStringList fields{"MAIN", "1", "2"};
    QString payload("7f");
    // DataMontage consumes fields and payload and leaves both empty.
    QCOMPARE(comCon::DataMontage(1, "MUTE", fields, payload), QStringLiteral("<V1-MUTE:MAIN:1:2:7f>\n"));
    QVERIFY(fields.isEmpty());
    QVERIFY(payload.isEmpty());

    fields = QStringList{"MAIN", "1", "2"};
    // With an empty payload the record ends after its fields; with no fields either, only the
    // version and name remain.
    QCOMPARE(comCon::DataMontage(1, "MUTE", fields, payload), QStringLiteral("<V1-MUTE:MAIN:1:2>\n"));
    QCOMPARE(comCon::DataMontage(1, "VEVORO", fields, payload), QStringLiteral("<V1-VEVORO>\n"));
    fields = QStringList{"INPUT", "16", "18"};
    QCOMPARE(comCon::DataMontage(2, "COMP", fields, payload), QStringLiteral("<V2-COMP:INPUT:16:18>\n"));
}

void SceneRecordsTest::recordsStoreTheirItems_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("expected");   // image notation; every other byte holds 55

    // Only byte 1 of channels 0 and 1 changes; 2.1 shows the run stops there.
    const QString bothMuted = "0.1=7f 1.1=7f 2.1=55";
    QTest::newRow("record") << "<V1-MUTE:INPUT:2:2:7f7f>" << bothMuted;
    // White space is dropped everywhere, even inside the name.
    QTest::newRow("white space anywhere") << " <V1-MU TE:\tINPUT:2:\r\n2:7f\n7f> " << bothMuted;
    QTest::newRow("no angle brackets") << "V1-MUTE:INPUT:2:2:7f7f" << bothMuted;
    // Empty fields between doubled colons are skipped.
    QTest::newRow("doubled colons") << "<V1-MUTE::INPUT:2::2:7f7f>" << bothMuted;
    QTest::newRow("upper-case hex") << "<V1-MUTE:INPUT:2:2:7F7F>" << bothMuted;
    // Digits beyond count × width are ignored.
    QTest::newRow("payload longer than needed") << "<V1-MUTE:INPUT:2:2:7f7f1234>" << bothMuted;
    // An item that is not hex stores 0, and the next item is still read.
    QTest::newRow("item not hex") << "<V1-MUTE:INPUT:2:2:zz7f>" << "0.1=00 1.1=7f 2.1=55";
    // The payload must hold count × width digits, here 16 × 1 = 16. Items are still read at their
    // own size of two digits, so channels 0-7 take the eight items and channels 8-15 read past the
    // payload and store 0.
    QTest::newRow("width below the item size") << "<V1-MUTE:INPUT:16:1:" + repeated("7f", 8) + ">"
                                               << each(0, 7, 1, "7f") + " " + each(8, 15, 1, "00") + " 16.1=55";
    // 0140 stores 40 at byte 10 and 01 at byte 11.
    QTest::newRow("16-bit item") << "<V1-DELAY-L:MAIN:1:4:0140>" << "33.10=40 33.11=01 33.12=55";

    // Keywords choose channel runs: STEREO 17-18, DCA 90-105, INPUT_SLAVEB 58-73, MATRIX 82-89,
    // AUX 21-32.
    QTest::newRow("gain of the stereo inputs") << "<V1-GAIN:STEREO:2:2:1e28>" << "16.3=55 17.3=1e 18.3=28 19.3=55";
    QTest::newRow("DCA mutes") << "<V1-MUTE:DCA:16:2:" + repeated("7f", 16) + ">" << each(90, 105, 1, "7f") + " 89.1=55";
    QTest::newRow("unit B phantom power") << "<V1-48V:INPUT_SLAVEB:16:2:" + repeated("7f", 16) + ">"
                                          << each(58, 73, 6, "7f") + " 57.6=55 74.6=55";
    QTest::newRow("matrix faders") << "<V1-FADER_VOL:MATRIX:8:2:" + repeated("be", 8) + ">" << each(82, 89, 0, "be") + " 90.0=55";
    QTest::newRow("right delays of the AUX buses") << "<V1-DELAY-R:AUX:12:4:" + repeated("00c8", 12) + ">"
                                                   << each(21, 32, 12, "c8") + " " + each(21, 32, 13, "00") + " 33.12=55";

    // The nine-byte compressor item fills bytes 19..27 of channel 17.
    const QString compressor = "23400a147fbe010105";
    QTest::newRow("compressor of stereo input 1") << "<V2-COMP:STEREO:1:18:" + compressor + ">"
        << "17.19=23 17.20=40 17.21=0a 17.22=14 17.23=7f 17.24=be 17.25=01 17.26=01 17.27=05 18.19=55 18.27=55";
    // Width 9 meets 2 × 9 = 18 digits, but the second item starts at digit 18, past the payload,
    // so channel 18 stores 0.
    QTest::newRow("compressor items past a short width") << "<V2-COMP:STEREO:2:9:" + compressor + ">"
        << "17.19=23 17.27=05 " + each(18, 18, 19, "00") + " 18.23=00 18.27=00 19.19=55";
    // The seven-byte older item fills 19..25 and leaves the side chain at 26 and 27.
    QTest::newRow("older compressor keeps the side chain") << "<V1-COMP:INPUT:16:14:" + repeated("23400a147fbe01", 16) + ">"
        << each(0, 15, 19, "23") + " " + each(0, 15, 25, "01") + " " + each(0, 15, 26, "55") + " " + each(0, 15, 27, "55");
    // A gate item is five bytes at 14..18.
    QTest::newRow("gate of unit A input 1") << "<V1-GATE:INPUT_SLAVEA:1:10:0a01020304>"
        << "34.14=0a 34.15=01 34.16=02 34.17=03 34.18=04 34.19=55 35.14=55";

    // Where fiveBandItem lands within one channel. Bytes 151, 182, 228 and 337 lie past five bands
    // and stay 55.
    const QString eqBytes =
        "145=7f 132=14 133=00 134=00 135=00 136=00 140=20 141=4e 142=00 143=00 144=03 "
        "146=78 147=80 148=81 149=82 150=83 151=55 177=0a 178=0b 179=0c 180=0d 181=0e 182=55 "
        "208=50 209=00 210=00 211=00 212=c8 213=00 216=e8 217=03 220=a0 221=0f 224=10 225=27 226=00 227=00 228=55 337=55";
    // Prefixes each cell with the channel number.
    auto onChannel = [](const QString& bytes, int channel) {
        QStringList cells;
        for (const QString& cell : bytes.split(' '))
            cells << QString::number(channel) + '.' + cell;
        return cells.join(' ');
    };
    // On main input 1, the shapes 01 01 02 02 02 load as 01 00 00 00 02, because bands 2-4 become
    // 0. Unit A's input in the next row keeps them as given.
    QTest::newRow("EQ of input 1") << "<V1-PEQ:INPUT:1:64:" + fiveBandItem("0101020202") + ">"
        << onChannel(eqBytes, 0) + " 0.332=01 0.333=00 0.334=00 0.335=00 0.336=02 1.145=55";
    QTest::newRow("EQ of unit A input 1") << "<V1-PEQ:INPUT_SLAVEA:1:64:" + fiveBandItem("0101020202") + ">"
        << onChannel(eqBytes, 34) + " 34.332=01 34.333=01 34.334=02 34.335=02 34.336=02";
    // ffff stays 0xffff in the 32-bit field, and its upper bytes are 0.
    QTest::newRow("EQ frequency ffff") << "<V1-PEQ:FX:1:64:" + fiveBandItem("0000000000", "ffff") + ">"
        << "19.208=ff 19.209=ff 19.210=00 19.211=00";
    // A frequency that is not hex stores 0, and the next frequency, 00c8, still lands at 212.
    QTest::newRow("EQ frequency not hex") << "<V1-PEQ:FX:1:64:" + fiveBandItem("0000000000", "zzzz") + ">"
        << "19.208=00 19.209=00 19.210=00 19.211=00 19.212=c8";
    // 82 bytes of 11 make one 15-band item: gains end at 160, Qs at 191, frequencies at 267 and
    // shapes at 346. The bytes only a 31-band EQ would use stay 55.
    QTest::newRow("15-band EQ leaves the upper bands") << "<V1-PEQ:AUX:1:164:" + repeated("11", 82) + ">"
        << "21.145=11 21.160=11 21.161=55 21.191=11 21.192=55 21.264=11 21.268=55 21.346=11 21.347=55";

    // Send payloads run destination by destination, each listing every channel. So 01 and 02 go to
    // matrix 1 of channels 17 and 18 (byte 73), and 03 goes to matrix 2 (byte 74).
    QTest::newRow("stereo sends to the matrices") << "<V1-TO_SEND:STEREO:MATRIX:2:8:2:0102030405060708090a0b0c0d0e0f10>"
        << "17.73=01 18.73=02 17.74=03 18.74=04 17.80=0f 18.80=10 17.81=55 16.73=55";
    // A width-2 send to main sets only byte 71; byte 72 stays 55.
    QTest::newRow("effect returns to main") << "<V1-TO_SEND:FX:MAIN:2:1:2:7f00>" << "19.71=7f 20.71=00 19.72=55 20.72=55";
    // Width 4 carries left and right: 7f00 gives 0.71=7f and 0.72=00.
    QTest::newRow("inputs to main left and right") << "<V1-TO_SEND:INPUT:MAIN:16:1:4:7f00" + repeated("bebe", 15) + ">"
        << "0.71=7f 0.72=00 1.71=be 1.72=be 15.72=be 16.71=55";
    // Sixteen blocks of 32 digits, one per DCA. Block 1 sets DCA 1 of input 0 and block 2 sets DCA
    // 2 of input 1; DCA n is byte 81 + n.
    QTest::newRow("DCA membership, channel by channel")
        << "<V1-TO_SEND:INPUT:DCA:16:16:2:7f" + zeros(30) + "007f" + zeros(28) + zeros(14 * 32) + ">"
        << "0.82=7f 0.83=00 0.97=00 1.82=00 1.83=7f 15.97=00 0.98=55 16.82=55";
    // 16 × 2 × 4 = 128 digits are given, but items are still read at two digits. The FX blocks are
    // digits 0..63, so 11 and 22 reach 0.31 and 0.32, and the ff tail is never read.
    QTest::newRow("effect sends with a wider width") << "<V1-TO_SEND:INPUT:FX:16:2:4:11" + zeros(30) + "22" + zeros(30) + repeated("ff", 32) + ">"
        << "0.31=11 0.32=22 1.31=00 15.32=00 0.33=55";
    QTest::newRow("main balance") << "<V1-BALANCE:MAIN:1:2:64>" << "33.9=64 32.9=55";
    QTest::newRow("unit A AUX pans") << "<V1-TO_PAN:AUX_SLAVEA:MAIN:8:1:2:" + repeated("64", 8) + ">"
        << each(50, 57, 81, "64") + " 49.81=55 58.81=55";
    // Unit B inputs' pre/post to unit A's AUX buses sits at 106..113. The first block sets AUX 1
    // for all 16 inputs.
    QTest::newRow("unit B inputs' pre/post to unit A")
        << "<V1-TO_SEND_TYPE:INPUT_SLAVEB:AUX_SLAVEA:16:8:2:" + repeated("7f", 16) + zeros(7 * 32) + ">"
        << each(58, 73, 106, "7f") + " 58.107=00 73.113=00 58.114=55";

    // Type 01 is a local input, here number 05.
    QTest::newRow("input source") << "<V1-SOURCE:INPUT:1:4:0105>" << "0.430=01 0.431=05 1.430=55";
    // Another type, index 0x20 and index 0x10 all store the input's own local input: input 1 gets
    // 01 00 and input 2 gets 01 01.
    QTest::newRow("input source of another type") << "<V1-SOURCE:INPUT:1:4:0005>" << "0.430=01 0.431=00";
    QTest::newRow("input source above 23") << "<V1-SOURCE:INPUT:1:4:0120>" << "0.430=01 0.431=00";
    QTest::newRow("input source 16") << "<V1-SOURCE:INPUT:2:4:01050110>" << "0.431=05 1.430=01 1.431=01";
    // Each AUX output has one four-digit item, in which 06 names a matrix and 05 the output's own
    // bus. AUX 3's 0601 marks matrix 2 (channel 83) at byte 410 + 2, and every other slot checked
    // reads 00.
    QTest::newRow("AUX 3 carries matrix 2")
        << "<V1-SOURCE:AUX:12:4:0500050106010503050405050506050705080509050a050b>"
        << "83.412=7f 83.410=00 83.421=00 82.410=00 82.412=00 89.421=00 83.422=55 90.410=55";
    // Index 08 is past the eight matrices, so AUX 1 gets no matrix. 82.421 also reads 00, although
    // this one-item record reaches no AUX 12.
    QTest::newRow("matrix 9 names no matrix") << "<V1-SOURCE:AUX:1:4:0608>" << each(82, 89, 410, "00") + " 82.421=00";
    // The digital source is one byte in the tail area, at absolute offset 102882.
    QTest::newRow("digital input source") << "<V1-SOURCE:DIG:1:2:03>" << "@102882=03 @102883=55";
    // An effect item is 47 bytes: one at 368, five CurrentMode bytes, then 369..409. Width 2 is
    // below its 94 digits, so only ab and cd land. The rest of return 1 and all of return 2 read
    // past the payload and store 0, and mode.10 onward is untouched.
    QTest::newRow("effect items past a short width") << "<V1-FX_PARAM:FX:2:2:abcd>"
        << "19.368=ab mode.0=cd mode.1=00 mode.4=00 19.369=00 19.409=00 20.368=00 mode.5=00 mode.9=00 "
           "20.409=00 19.410=55 mode.10=55";
}

void SceneRecordsTest::recordsStoreTheirItems()
{
    QFETCH(QString, record);
    QFETCH(QString, expected);
    // 0x55 marks bytes the record did not touch.
    std::memset(comCon::UserData, 0x55, comCon::IMAGE_SIZE);
    comCon::Anal_total_V2(record);
    QCOMPARE(ImageNotation::mismatches(expected), QString());
}

void SceneRecordsTest::countsAboveTheRunAreClipped_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("expected");
    // Five stereo items, but only channels 17 and 18 exist, so 19.1, an effect return, stays 55.
    QTest::newRow("mutes") << "<V1-MUTE:STEREO:5:2:0102030405>" << "17.1=01 18.1=02 19.1=55 20.1=55";
    // Positions follow the stated count of 17, so each FX block is 17 items, of which 16 reach
    // inputs 0-15. The third destination does not exist.
    QTest::newRow("sends") << "<V1-TO_SEND:INPUT:FX:17:3:2:" + repeated("01", 17) + repeated("02", 17) + repeated("03", 17) + ">"
                           << each(0, 15, 31, "01") + " " + each(0, 15, 32, "02") + " 0.33=55 16.31=55";
    // Only DCA 1-16, at bytes 82..97, exist.
    QTest::newRow("DCA destinations") << "<V1-TO_SEND:INPUT:DCA:1:17:2:" + repeated("7f", 17) + ">"
                                      << "0.82=7f 0.97=7f 0.98=55 1.82=55";
    // Only twelve AUX outputs exist, in slots 410..421.
    QTest::newRow("AUX outputs") << "<V1-SOURCE:AUX:13:4:" + repeated("0600", 13) + ">" << "82.410=7f 82.421=7f 82.422=55";
    // Three 94-digit items, of which the third is dropped, so channel 21 and mode.10 keep 55.
    QTest::newRow("effect returns") << "<V1-FX_PARAM:FX:3:94:" + repeated("11", 141) + ">"
                                    << "19.368=11 20.409=11 mode.9=11 21.368=55 mode.10=55";
    QTest::newRow("main EQ") << "<V1-PEQ:MAIN:2:324:" + repeated("00", 324) + ">" << "33.145=00 34.145=55";
    QTest::newRow("input sources") << "<V1-SOURCE:INPUT:17:4:" + repeated("0101", 17) + ">"
                                   << "15.430=01 15.431=01 16.430=55 16.431=55";
}

// Reuses recordsStoreTheirItems; its QFETCH reads the rows of this test's own data function.
void SceneRecordsTest::countsAboveTheRunAreClipped()
{
    recordsStoreTheirItems();
}

void SceneRecordsTest::hostileRecordsChangeNothing_data()
{
    QTest::addColumn<QString>("record");
    const QString inputMutes = repeated("7f", 16);
    // 16 × 2 = 32 digits are needed and 31 are given. The whole record is refused, not just its
    // last item.
    QTest::newRow("payload one digit short") << "<V1-MUTE:INPUT:16:2:" + inputMutes.left(31) + ">";
    QTest::newRow("no payload") << "<V1-MUTE:INPUT:16:2>";
    // Names and keywords must be upper case, and MUTE is accepted only as V1.
    QTest::newRow("name in lower case") << "<v1-mute:INPUT:16:2:" + inputMutes + ">";
    QTest::newRow("unknown version") << "<V2-MUTE:INPUT:16:2:" + inputMutes + ">";
    QTest::newRow("keyword in lower case") << "<V1-MUTE:input:16:2:" + inputMutes + ">";
    // Keyword and name pairs that have no storage are refused.
    QTest::newRow("no PFL of DCAs") << "<V1-PFL:DCA:16:2:" + inputMutes + ">";
    QTest::newRow("no gain of the digital input") << "<V1-GAIN:DIGIT:1:2:11>";
    QTest::newRow("no phase of effect returns") << "<V1-PHASE:FX:2:2:7f7f>";
    QTest::newRow("no phase of matrices") << "<V1-PHASE:MATRIX:8:2:" + repeated("7f", 8) + ">";
    QTest::newRow("no right delay of inputs") << "<V1-DELAY-R:INPUT:16:4:" + repeated("0101", 16) + ">";
    QTest::newRow("no right delay of unit A") << "<V1-DELAY-R:AUX_SLAVEA:8:4:" + repeated("0101", 8) + ">";
    // Width must be positive. The count must be a positive number, and no payload holds 2147483647
    // × 2 digits.
    QTest::newRow("width 0") << "<V1-MUTE:INPUT:16:0:7f>";
    QTest::newRow("negative width") << "<V1-MUTE:INPUT:16:-2:7f>";
    QTest::newRow("count not a number") << "<V1-MUTE:INPUT:many:2:" + inputMutes + ">";
    QTest::newRow("negative count") << "<V1-MUTE:INPUT:-3:2:" + inputMutes + ">";
    QTest::newRow("huge count") << "<V1-MUTE:INPUT:2147483647:2:" + inputMutes + ">";
    // 99999999999 does not fit in 32 bits.
    QTest::newRow("count beyond any number") << "<V1-MUTE:INPUT:99999999999:2:" + inputMutes + ">";

    QTest::newRow("no older compressor of effect returns") << "<V1-COMP:FX:2:14:" + repeated("11", 14) + ">";
    QTest::newRow("no gate of the digital input") << "<V1-GATE:DIGIT:1:10:1111111111>";
    QTest::newRow("no gate of AUX buses") << "<V1-GATE:AUX:12:10:" + repeated("11", 60) + ">";
    // GATE is accepted only as V1.
    QTest::newRow("gate with version 2") << "<V2-GATE:INPUT:16:10:" + repeated("11", 80) + ">";
    // 12 × 18 = 216 digits are needed and 215 are given.
    QTest::newRow("compressor one digit short") << "<V2-COMP:AUX:12:18:" + repeated("11", 108).left(215) + ">";

    QTest::newRow("EQ of matrices") << "<V1-PEQ:MATRIX:8:64:" + repeated("11", 256) + ">";
    QTest::newRow("EQ of DCAs") << "<V1-PEQ:DCA:16:64:" + repeated("11", 512) + ">";
    // 16 × 64 = 1024 digits are needed and 1023 are given.
    QTest::newRow("EQ one digit short") << "<V1-PEQ:INPUT:16:64:" + repeated("11", 512).left(1023) + ">";
    QTest::newRow("EQ width 0") << "<V1-PEQ:INPUT:16:0:11>";

    QTest::newRow("sends without payload") << "<V1-TO_SEND:INPUT:FX:16:2:2>";
    QTest::newRow("sends without width") << "<V1-TO_SEND:INPUT:FX:16:2>";
    QTest::newRow("sends to an unknown bus") << "<V1-TO_SEND:INPUT:PHONES:16:1:2:" + inputMutes + ">";
    QTest::newRow("digital input to effects") << "<V1-TO_SEND:DIGIT:FX:1:2:2:1234>";
    // 16 × 16 × 2 = 512 digits are needed and 511 are given.
    QTest::newRow("DCA payload one digit short") << "<V1-TO_SEND:INPUT:DCA:16:16:2:" + repeated("7f", 256).left(511) + ">";
    QTest::newRow("matrices into DCAs") << "<V1-TO_SEND:MATRIX:DCA:8:16:2:" + repeated("7f", 128) + ">";
    QTest::newRow("pan to an AUX bus") << "<V1-TO_PAN:INPUT:AUX:16:1:2:" + inputMutes + ">";
    QTest::newRow("main bus pre/post") << "<V1-TO_SEND_TYPE:MAIN:AUX_SLAVEA:1:8:2:" + repeated("7f", 8) + ">";
    // 65536 × 65536 × 2 is 2^33 digits, which does not fit in 32 bits and far exceeds the two
    // given.
    QTest::newRow("sends beyond any payload") << "<V1-TO_SEND:INPUT:DCA:65536:65536:2:7f>";
    QTest::newRow("sends width 0") << "<V1-TO_SEND:INPUT:FX:16:2:0:7f>";
    QTest::newRow("balance of an AUX bus") << "<V1-BALANCE:AUX:1:2:64>";

    QTest::newRow("effects of AUX buses") << "<V1-FX_PARAM:AUX:2:94:" + repeated("11", 94) + ">";
    // 2 × 94 = 188 digits are needed and 187 are given; the next two rows need 48 and 64.
    QTest::newRow("effects one digit short") << "<V1-FX_PARAM:FX:2:94:" + repeated("11", 94).left(187) + ">";
    QTest::newRow("digital source too short") << "<V1-SOURCE:DIG:1:2:0>";
    QTest::newRow("output sources one digit short") << "<V1-SOURCE:AUX:12:4:" + repeated("0600", 12).left(47) + ">";
    QTest::newRow("input sources one digit short") << "<V1-SOURCE:INPUT:16:4:" + repeated("0101", 16).left(63) + ">";
    QTest::newRow("sources of matrices") << "<V1-SOURCE:MATRIX:8:4:" + repeated("0101", 8) + ">";

    // Records the parser stores nothing from, and non-text input, must leave everything as it was.
    QTest::newRow("export header") << "<V1-VEVORO>";
    QTest::newRow("channel name") << "<V1-CHANNEL_NAME:01:00:Vox>";
    QTest::newRow("channel colours") << "<V1-CHANNEL_COLOR:INPUT:16:2:" + inputMutes + ">";
    QTest::newRow("auto-mix group") << "<V1-AUTOMIX:X:8:4:" + repeated("0100", 8) + ">";
    QTest::newRow("binary noise") << QString::fromLatin1("\x01\xff:\x7f:::\xfe");
}

void SceneRecordsTest::hostileRecordsChangeNothing()
{
    QFETCH(QString, record);
    // A random image rather than 0x55, so a write of 0 or 0x55 also shows.
    QByteArray image(comCon::IMAGE_SIZE, Qt::Uninitialized);
    QRandomGenerator random(42);
    for (char& byte : image)
        byte = char(random.bounded(256));
    std::memcpy(comCon::UserData, image.constData(), comCon::IMAGE_SIZE);
    // CurrentMode and OldHLType are compared too, because effect and EQ records change them.
    const QByteArray modes(reinterpret_cast<const char*>(comCon::CurrentMode), sizeof comCon::CurrentMode);
    const QByteArray cutTypes(reinterpret_cast<const char*>(comCon::OldHLType), sizeof comCon::OldHLType);

    comCon::Anal_total_V2(record);

    QVERIFY(std::memcmp(comCon::UserData, image.constData(), comCon::IMAGE_SIZE) == 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(comCon::CurrentMode), sizeof comCon::CurrentMode), modes);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(comCon::OldHLType), sizeof comCon::OldHLType), cutTypes);
    // The source groups must still be the single-input groups that init set up.
    for (int s = 0; s < 16; ++s)
        QCOMPARE(comCon::inputSourceGroup(s), QList<unionCH>{unionCH(CHANNEL_INPUT, s)});
}

void SceneRecordsTest::cutFilterTypesAreRemembered()
{
    // Input 1: high-pass bypassed (0), low-pass type 3; input 2 items run
    // past the payload and read as 0.
    comCon::Anal_total_V2("<V1-PEQ:INPUT:2:32:" + fiveBandItem("0000000000") + ">");
    // The raw type 0 is stored in the image but remembered as 1; the low-pass type 3 is kept.
    QCOMPARE(int(comCon::record(0).eq.hpfType), 0);
    QCOMPARE(int(comCon::OldHLType[0].high), 1);
    QCOMPARE(int(comCon::OldHLType[0].low), 3);
    // 2 × 32 = 64 digits are present, but input 2's item starts at digit 64 because items are read
    // at their own size. All its fields read 0, so both of its types are remembered as 1.
    QCOMPARE(int(comCon::OldHLType[1].high), 1);
    QCOMPARE(int(comCon::OldHLType[1].low), 1);
    // Input 3 is outside the record and keeps the default 0.
    QCOMPARE(int(comCon::OldHLType[2].low), 0);
}

void SceneRecordsTest::inputsJoinTheGroupOfTheirSource()
{
    // Input 1 takes local input 6, input 2 input 1; input 3 claims input 17
    // and so feeds itself.
    comCon::Anal_total_V2("<V1-SOURCE:INPUT:3:4:010501000111>");
    // 0x11 names no valid local input, so input 3 stays with its own. Group 5 now lists channel 5
    // first, then channel 0. Channel 1 moved into group 0 and left group 1 empty.
    QCOMPARE(comCon::inputSourceGroup(5), (QList<unionCH>{unionCH(1, 5), unionCH(1, 0)}));
    QCOMPARE(comCon::inputSourceGroup(0), QList<unionCH>{unionCH(1, 1)});
    QCOMPARE(comCon::inputSourceGroup(1), QList<unionCH>());
    QCOMPARE(comCon::inputSourceGroup(2), QList<unionCH>{unionCH(1, 2)});

    // Loading again moves inputs instead of adding them twice.
    comCon::Anal_total_V2("<V1-SOURCE:INPUT:2:4:01000101>");
    // Each input leaves the group it was in before joining the new one. Group 5 shrinks back to
    // its own channel, and no channel is listed twice.
    QCOMPARE(comCon::inputSourceGroup(5), QList<unionCH>{unionCH(1, 5)});
    QCOMPARE(comCon::inputSourceGroup(0), QList<unionCH>{unionCH(1, 0)});
    QCOMPARE(comCon::inputSourceGroup(1), QList<unionCH>{unionCH(1, 1)});
}

void SceneRecordsTest::writtenRecords_data()
{
    QTest::addColumn<QString>("writer");     // main, A or B
    QTest::addColumn<QString>("settings");   // image notation on a zeroed image
    QTest::addColumn<QString>("expected");

    // The 14 channels in between are 28 zero digits.
    QTest::newRow("MF") << "main" << "0.5=01 15.5=05" << "<V1-MF:INPUT:16:2:01" + zeros(28) + "05>";
    QTest::newRow("stereo gains") << "main" << "17.3=1e 18.3=28" << "<V1-GAIN:STEREO:2:2:1e28>";
    // The byte is written as stored, not turned into 00 or 7f.
    QTest::newRow("raw matrix mute") << "main" << "82.1=05" << "<V1-MUTE:MATRIX:8:2:05" + zeros(14) + ">";
    QTest::newRow("main left delay") << "main" << "33.10=40 33.11=01" << "<V1-DELAY-L:MAIN:1:4:0140>";
    // Image bytes 23 01 are written as 0123.
    QTest::newRow("input delay") << "main" << "0.10=23 0.11=01" << "<V1-DELAY-L:INPUT:16:4:0123" + zeros(60) + ">";
    QTest::newRow("AUX right delays") << "main" << each(21, 32, 12, "c8") << "<V1-DELAY-R:AUX:12:4:" + repeated("00c8", 12) + ">";
    // Channel 17's item is all zeros; channel 18 writes 20 as its first byte and 7f as its fifth.
    QTest::newRow("stereo gate") << "main" << "18.14=20 18.18=7f" << "<V1-GATE:STEREO:2:10:0000000000200000007f>";
    // Channel 32's byte 26 is the eighth of its nine bytes, so its item is 14 zeros, 0a, 00.
    QTest::newRow("AUX compressors") << "main" << "21.19=23 21.27=05 32.26=0a"
        << "<V2-COMP:AUX:12:18:230000000000000005" + zeros(180) + "000000000000000a00>";
    // 16.208..209 and 16.224..225 are the frequencies of bands 1 and 5, written 03e8 and 4e20. The
    // low-pass type at 144 is 00.
    QTest::newRow("digital input EQ") << "main"
        << "16.145=7f 16.132=14 16.136=02 16.140=20 16.141=4e 16.146=78 16.150=f0 16.177=0a "
           "16.208=e8 16.209=03 16.224=20 16.225=4e 16.332=01 16.336=02"
        << "<V1-PEQ:DIGIT:1:64:7f0014024e2000" "78000000f0" "0a00000000" "03e8000000000000" "4e20" "0100000002>";
    // 70 11 01 00 is 0x11170, above 0xffff, so the first frequency is written ffff. fb ff ff ff is
    // −5 as a signed 32-bit value and is written 0000. The payload is 14 + 62 + 62 + 31 × 4 + 62 =
    // 324 digits.
    QTest::newRow("main EQ frequencies clamped") << "main" << "33.208=70 33.209=11 33.210=01 33.212=fb 33.213=ff 33.214=ff 33.215=ff"
        << "<V1-PEQ:MAIN:1:324:" + zeros(14 + 62 + 62) + "ffff" + zeros(4 + 116 + 62) + ">";
    QTest::newRow("digital input pan") << "main" << "16.81=64" << "<V1-TO_PAN:DIGIT:MAIN:1:1:2:64>";
    QTest::newRow("main balance") << "main" << "33.9=64" << "<V1-BALANCE:MAIN:1:2:64>";
    QTest::newRow("input 1 to the effects") << "main" << "0.31=64 0.32=10"
        << "<V1-TO_SEND:INPUT:FX:16:2:2:64" + zeros(30) + "10" + zeros(30) + ">";
    // Width-2 sends to main write only byte 71, so 19.72 is not written.
    QTest::newRow("effect returns to main") << "main" << "19.71=7f 19.72=01 20.71=be" << "<V1-TO_SEND:FX:MAIN:2:1:2:7fbe>";
    // Width 4 writes left and right: channel 17 gives be00 and channel 18 gives 00be.
    QTest::newRow("stereo inputs to main") << "main" << "17.71=be 18.72=be" << "<V1-TO_SEND:STEREO:MAIN:2:1:4:be0000be>";
    // Main's sends to unit B's AUX buses sit at 114..121: 11 for AUX 1 and 22 for AUX 8.
    QTest::newRow("main to unit B") << "main" << "33.114=11 33.121=22" << "<V1-TO_SEND:MAIN:AUX_SLAVEB:1:8:2:11" + zeros(12) + "22>";
    // The reverse of the load row: only AUX 3 names a matrix.
    QTest::newRow("AUX 3 carries matrix 2") << "main" << "83.412=7f"
        << "<V1-SOURCE:AUX:12:4:0500050106010503050405050506050705080509050a050b>";
    // AUX 2 is fed by matrices 1 and 4 (channels 82 and 85), and only the lowest is written, as
    // 0600. Outputs fed by no matrix write 05 with their own index.
    QTest::newRow("the lowest matrix names the output") << "main" << "82.411=7f 85.411=7f"
        << "<V1-SOURCE:AUX:12:4:0500" "0600" "0502050305040505050605070508050905" "0a050b>";
    QTest::newRow("input source") << "main" << "0.430=01 0.431=05" << "<V1-SOURCE:INPUT:16:4:0105" + zeros(60) + ">";
    QTest::newRow("digital source") << "main" << "@102882=03" << "<V1-SOURCE:DIG:1:2:03>";
    // Return 1 is 05, its five mode bytes, 7f at 369 and 40 zero bytes. Return 2 ends with 33 at
    // 409, after modes 5..9.
    QTest::newRow("effect parameters") << "main" << "19.368=05 mode.0=01 mode.4=02 19.369=7f 20.409=33 mode.9=04"
        << "<V1-FX_PARAM:FX:2:94:05" "0100000002" "7f" + zeros(80) + "00" "0000000004" + zeros(80) + "33>";

    // Channels 34 and 49 are unit A's first and last inputs.
    QTest::newRow("unit A MF") << "A" << "34.5=01 49.5=02" << "<V1-MF:INPUT_SLAVEA:16:2:01" + zeros(28) + "02>";
    // The FX 1 block lists all 16 inputs, from 01 to 02, then the FX 2 block starts with 03.
    QTest::newRow("unit A effect sends") << "A" << "34.31=01 49.31=02 34.32=03"
        << "<V1-TO_SEND:INPUT_SLAVEA:FX:16:2:2:01" + zeros(28) + "0203" + zeros(30) + ">";
    QTest::newRow("unit A to main") << "A" << "34.71=be 34.72=bf" << "<V1-TO_SEND:INPUT_SLAVEA:MAIN:16:1:4:bebf" + zeros(60) + ">";
    // 8 × 164 = 1312 zero digits for unit A's 15-band AUX EQs.
    QTest::newRow("unit A AUX EQ") << "A" << "" << "<V1-PEQ:AUX_SLAVEA:8:164:" + zeros(1312) + ">";
    // 16 × 8 × 2 = 256 digits; 58.98 is unit B input 1's send to unit A's AUX 1.
    QTest::newRow("unit B sends to unit A") << "B" << "58.98=11" << "<V1-TO_SEND:INPUT_SLAVEB:AUX_SLAVEA:16:8:2:11" + zeros(254) + ">";
    // Bytes 26 and 27 end the nine-byte item, so AUX 1 writes 14 zeros and then a301, followed by
    // seven zero items.
    QTest::newRow("unit B AUX compressor") << "B" << "74.26=a3 74.27=01"
        << "<V2-COMP:AUX_SLAVEB:8:18:" + zeros(14) + "a301" + zeros(126) + ">";
}

void SceneRecordsTest::writtenRecords()
{
    QFETCH(QString, writer);
    QFETCH(QString, settings);
    QFETCH(QString, expected);
    // Cleared because the effect record writes CurrentMode bytes, which init filled with 0x55.
    std::memset(comCon::CurrentMode, 0, sizeof comCon::CurrentMode);
    ImageNotation::set(settings);
    QCOMPARE(writtenLine(writer, expected), expected);
}

QTEST_MAIN(SceneRecordsTest)
#include "test_scene_records.moc"
