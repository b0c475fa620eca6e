// The three channel scene files: which records they hold and in which order,
// saving and loading them, and the round trip of every stored field.

#include "image_notation.h"
#include "restricted_process.h"
#include "storage/comcon_storage.h"
#include "storage/scene_files.h"
#include "testenvironment.h"

#include <QBitArray>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

#include <cstring>

namespace {

// Name and fields of every record of a file text, without the payloads.
QStringList recordHeads(const QString& text)
{
    QStringList heads;
    // Empty lines are skipped, so the newline after the last record adds no entry. Each head is
    // the line up to its last colon, which drops the hex payload: "<V1-MUTE:MAIN:1:2:7f>" gives
    // "<V1-MUTE:MAIN:1:2".
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        heads << line.left(line.lastIndexOf(QLatin1Char(':')));
    return heads;
}

// The main file's records in their order, written out from the record tables.
const QStringList MAIN_RECORDS = {
    "<V1-MF:INPUT:16:2", "<V1-48V:INPUT:16:2", "<V1-GAIN:INPUT:16:2", "<V1-GAIN:STEREO:2:2",
    "<V1-MUTE:INPUT:16:2", "<V1-MUTE:STEREO:2:2", "<V1-MUTE:DIGIT:1:2", "<V1-MUTE:FX:2:2",
    "<V1-MUTE:AUX:12:2", "<V1-MUTE:MAIN:1:2", "<V1-MUTE:MATRIX:8:2",
    "<V1-PFL:INPUT:16:2", "<V1-PFL:STEREO:2:2", "<V1-PFL:DIGIT:1:2", "<V1-PFL:FX:2:2",
    "<V1-PFL:AUX:12:2", "<V1-PFL:MAIN:1:2", "<V1-PFL:MATRIX:8:2",
    "<V1-FADER_VOL:INPUT:16:2", "<V1-FADER_VOL:STEREO:2:2", "<V1-FADER_VOL:DIGIT:1:2", "<V1-FADER_VOL:FX:2:2",
    "<V1-FADER_VOL:AUX:12:2", "<V1-FADER_VOL:MAIN:1:2", "<V1-FADER_VOL:MATRIX:8:2",
    "<V1-PHASE:INPUT:16:2", "<V1-PHASE:STEREO:2:2", "<V1-PHASE:DIGIT:1:2", "<V1-PHASE:AUX:12:2", "<V1-PHASE:MAIN:1:2",
    "<V1-DELAY-L:INPUT:16:4", "<V1-DELAY-L:AUX:12:4", "<V1-DELAY-L:MAIN:1:4",
    "<V1-DELAY-R:AUX:12:4", "<V1-DELAY-R:MAIN:1:4",
    "<V1-GATE:INPUT:16:10", "<V1-GATE:STEREO:2:10",
    "<V2-COMP:INPUT:16:18", "<V2-COMP:STEREO:2:18", "<V2-COMP:DIGIT:1:18", "<V2-COMP:FX:2:18",
    "<V2-COMP:AUX:12:18", "<V2-COMP:MAIN:1:18",
    "<V1-PEQ:INPUT:16:64", "<V1-PEQ:STEREO:2:64", "<V1-PEQ:DIGIT:1:64", "<V1-PEQ:FX:2:64",
    "<V1-PEQ:AUX:12:164", "<V1-PEQ:MAIN:1:324",
    "<V1-TO_PAN:INPUT:MAIN:16:1:2", "<V1-TO_PAN:STEREO:MAIN:2:1:2", "<V1-TO_PAN:DIGIT:MAIN:1:1:2",
    "<V1-TO_PAN:AUX:MAIN:12:1:2", "<V1-BALANCE:MAIN:1:2", "<V1-TO_SEND:INPUT:FX:16:2:2",
    "<V1-TO_SEND:INPUT:MATRIX:16:8:2", "<V1-TO_SEND:STEREO:MATRIX:2:8:2", "<V1-TO_SEND:FX:MATRIX:2:8:2",
    "<V1-TO_SEND:AUX:MATRIX:12:8:2", "<V1-TO_SEND:DIGIT:MATRIX:1:8:2", "<V1-TO_SEND:MAIN:MATRIX:1:8:2",
    "<V1-TO_SEND:INPUT:AUX:16:12:2", "<V1-TO_SEND:FX:AUX:2:12:2", "<V1-TO_SEND:STEREO:AUX:2:12:2",
    "<V1-TO_SEND:DIGIT:AUX:1:12:2",
    "<V1-TO_SEND_TYPE:INPUT:AUX:16:12:2", "<V1-TO_SEND_TYPE:FX:AUX:2:12:2", "<V1-TO_SEND_TYPE:STEREO:AUX:2:12:2",
    "<V1-TO_SEND_TYPE:DIGIT:AUX:1:12:2",
    "<V1-TO_SEND:INPUT:MAIN:16:1:4", "<V1-TO_SEND:FX:MAIN:2:1:2", "<V1-TO_SEND:STEREO:MAIN:2:1:4",
    "<V1-TO_SEND:DIGIT:MAIN:1:1:4", "<V1-TO_SEND:AUX:MAIN:12:1:4",
    "<V1-TO_SEND:INPUT:AUX_SLAVEA:16:8:2", "<V1-TO_SEND:FX:AUX_SLAVEA:2:8:2", "<V1-TO_SEND:STEREO:AUX_SLAVEA:2:8:2",
    "<V1-TO_SEND:DIGIT:AUX_SLAVEA:1:8:2", "<V1-TO_SEND:MAIN:AUX_SLAVEA:1:8:2",
    "<V1-TO_SEND:INPUT:AUX_SLAVEB:16:8:2", "<V1-TO_SEND:FX:AUX_SLAVEB:2:8:2", "<V1-TO_SEND:STEREO:AUX_SLAVEB:2:8:2",
    "<V1-TO_SEND:DIGIT:AUX_SLAVEB:1:8:2", "<V1-TO_SEND:MAIN:AUX_SLAVEB:1:8:2",
    "<V1-TO_SEND_TYPE:INPUT:AUX_SLAVEA:16:8:2", "<V1-TO_SEND_TYPE:FX:AUX_SLAVEA:2:8:2",
    "<V1-TO_SEND_TYPE:STEREO:AUX_SLAVEA:2:8:2", "<V1-TO_SEND_TYPE:DIGIT:AUX_SLAVEA:1:8:2",
    "<V1-TO_SEND_TYPE:INPUT:AUX_SLAVEB:16:8:2", "<V1-TO_SEND_TYPE:FX:AUX_SLAVEB:2:8:2",
    "<V1-TO_SEND_TYPE:STEREO:AUX_SLAVEB:2:8:2", "<V1-TO_SEND_TYPE:DIGIT:AUX_SLAVEB:1:8:2",
    "<V1-FX_PARAM:FX:2:94", "<V1-SOURCE:INPUT:16:4", "<V1-SOURCE:DIG:1:2", "<V1-SOURCE:AUX:12:4",
};

// An expansion unit's records; S and X stand for its input and AUX keywords.
QStringList unitRecords(const QString& inputs, const QString& buses)
{
    // The pattern holds 30 records. Unit inputs are written S and unit AUX buses X, and each
    // record ends with its hex digits per channel.
    const QStringList pattern = {
        "<V1-MF:S:16:2", "<V1-48V:S:16:2", "<V1-GAIN:S:16:2", "<V1-MUTE:S:16:2", "<V1-MUTE:X:8:2",
        "<V1-PFL:S:16:2", "<V1-PFL:X:8:2", "<V1-FADER_VOL:S:16:2", "<V1-FADER_VOL:X:8:2",
        "<V1-PHASE:S:16:2", "<V1-PHASE:X:8:2", "<V1-DELAY-L:S:16:4", "<V1-DELAY-L:X:8:4",
        "<V1-GATE:S:16:10", "<V2-COMP:S:16:18", "<V2-COMP:X:8:18", "<V1-PEQ:S:16:64", "<V1-PEQ:X:8:164",
        "<V1-TO_PAN:S:MAIN:16:1:2", "<V1-TO_PAN:X:MAIN:8:1:2", "<V1-TO_SEND:S:FX:16:2:2",
        "<V1-TO_SEND:S:AUX:16:12:2", "<V1-TO_SEND:S:MATRIX:16:8:2", "<V1-TO_SEND_TYPE:S:AUX:16:12:2",
        "<V1-TO_SEND:S:MAIN:16:1:4", "<V1-TO_SEND:X:MAIN:8:1:4",
        "<V1-TO_SEND:S:AUX_SLAVEA:16:8:2", "<V1-TO_SEND:S:AUX_SLAVEB:16:8:2",
        "<V1-TO_SEND_TYPE:S:AUX_SLAVEA:16:8:2", "<V1-TO_SEND_TYPE:S:AUX_SLAVEB:16:8:2",
    };
    QStringList records;
    // Each record is taken by value because QString::replace changes the string it is called on.
    // The colons around S and X keep fields such as MAIN untouched: with buses "AUX_SLAVEA",
    // "<V1-TO_PAN:X:MAIN:8:1:2" becomes "<V1-TO_PAN:AUX_SLAVEA:MAIN:8:1:2".
    for (QString record : pattern)
        records << record.replace(":S:", ':' + inputs + ':').replace(":X:", ':' + buses + ':');
    return records;
}

// The bytes the three scene files carry, by kind of channel, from the record
// tables: [first, first + length).
struct Span {
    // Offset of the first carried byte inside one channel record.
    int first;
    // Number of bytes carried from first on.
    int length;
};

// Builds one bit per image byte. A set bit means a save followed by a load must bring back the
// saved value; a clear bit means the byte must keep whatever the image held before loading.
QBitArray carriedBytes()
{
    // All bits start clear.
    QBitArray carried(comCon::IMAGE_SIZE);
    // Marks every span in each channel of the inclusive range firstChannel..lastChannel.
    // QBitArray::fill excludes its end, which matches the half-open spans.
    auto carry = [&carried](int firstChannel, int lastChannel, const QVector<Span>& spans) {
        for (int c = firstChannel; c <= lastChannel; ++c) {
            for (const Span& span : spans)
                carried.fill(true, comCon::recordOffset(c) + span.first, comCon::recordOffset(c) + span.first + span.length);
        }
    };
    // The EQ with n bands: both cut filters as 32-bit fields, switch, gains,
    // Qs, 32-bit frequencies and shapes.
    auto eq = [](int n) {
        // The first two spans each hold a cut filter's 32-bit frequency and type; the second also
        // covers the EQ switch at 145. Gains, Qs and shapes take one byte per band and frequencies
        // take four, so eq(5) covers frequencies 208..227, while eq(31) ends at 331, just before
        // the shapes at 332.
        return QVector<Span>{{132, 5}, {140, 6}, {146, n}, {177, n}, {208, 4 * n}, {332, n}};
    };
    // Takes spans by value and appends to the copy, so the shared tables stay unchanged.
    auto with = [](QVector<Span> spans, const QVector<Span>& more) { return spans << more; };

    // fader, mute, PFL, gain; MF, phantom, phase; left delay; gate and compressor;
    // effect sends; AUX sends and pre/post, main left/right, matrix sends, pan;
    // sends and pre/post to both units' AUX buses.
    const QVector<Span> input = {{0, 4}, {5, 3}, {10, 2}, {14, 14}, {31, 2}, {47, 35}, {98, 32}};
    // Channel numbers follow where the record tests place each keyword: 0-15 INPUT, 16 DIGIT,
    // 17-18 STEREO, 19-20 FX, 21-32 AUX, 33 MAIN, 34-49 and 50-57 unit A's inputs and AUX buses,
    // 58-73 and 74-81 unit B's, 82-89 MATRIX. Inputs also carry 430..431, their source.
    carry(0, 15, with(with(input, eq(5)), {{430, 2}}));
    carry(16, 16, with(eq(5), {{0, 3}, {7, 1}, {19, 9}, {47, 35}, {98, 32}}));
    carry(17, 18, with(eq(5), {{0, 4}, {7, 1}, {14, 14}, {47, 35}, {98, 32}}));
    // Effect returns also carry 368..409, the parameters an FX_PARAM record holds besides its
    // CurrentMode bytes.
    carry(19, 20, with(eq(5), {{0, 3}, {19, 9}, {47, 25}, {73, 8}, {98, 32}, {368, 42}}));
    // AUX buses have the 15-band EQ, so their frequencies reach 208 + 4 × 15 = 268.
    carry(21, 32, with(eq(15), {{0, 3}, {7, 1}, {10, 4}, {19, 9}, {71, 11}}));
    carry(33, 33, with(eq(31), {{0, 3}, {7, 1}, {9, 5}, {19, 9}, {73, 8}, {98, 8}, {114, 8}}));
    // Matrices carry only fader, mute and PFL plus 410..421, one byte per AUX output marking
    // whether this matrix feeds it.
    carry(82, 89, {{0, 3}, {410, 12}});
    // The digital input's source is the only carried byte outside the channel records.
    carried.setBit(comCon::TAIL_AREA + offsetof(StrTail, digitalSource));

    const QVector<Span> unitInput = {{0, 4}, {5, 3}, {10, 2}, {14, 14}, {31, 2}, {47, 35}, {98, 32}};
    // Unit AUX buses carry their main send at 71..72 and their pan at 81, and have no gate.
    const QVector<Span> unitBus = {{0, 3}, {7, 1}, {10, 2}, {19, 9}, {71, 2}, {81, 1}};
    // Both units use the same tables, unit A at 34-57 and unit B at 58-81.
    carry(34, 49, with(unitInput, eq(5)));
    carry(50, 57, with(unitBus, eq(15)));
    carry(58, 73, with(unitInput, eq(5)));
    carry(74, 81, with(unitBus, eq(15)));
    return carried;
}

// A random image in which only the carried bytes are set, each to a value
// the console itself could hold there.
QByteArray randomScene(QRandomGenerator& random, const QBitArray& carried)
{
    // Uncarried bytes are 0 here. The load later starts from fresh random bytes, so a byte written
    // where nothing is carried shows up as a mismatch.
    for (int i = 0; i < comCon::IMAGE_SIZE; ++i)
        comCon::UserData[i] = carried.testBit(i) ? random.bounded(256) : 0;
    // Channels 0..81 each have an EQ; the matrices from 82 on do not.
    for (int c = 0; c <= 81; ++c) {
        StrPEQ& eq = comCon::record(c).eq;
        // Frequencies travel as four hex digits, so a value above 0xFFFF would come back clamped.
        // Keeping only the low 16 bits lets every frequency round-trip.
        eq.hpfFreq &= 0xFFFF;
        eq.lpfFreq &= 0xFFFF;
        for (qint32& frequency : eq.freq)
            frequency &= 0xFFFF;
        if (c <= 20)   // the main console's 5-band channels load bands 2-4 as peaking
            eq.shape[1] = eq.shape[2] = eq.shape[3] = 0;
    }
    // A random type and index would mostly name no valid source and load as the input's own index.
    // Each input therefore gets a local input from 0..15.
    for (int j = 0; j < 16; ++j)
        comCon::record(j).inputSource = unionCH(CHANNEL_INPUT, random.bounded(16));
    // Each of the 12 AUX outputs is fed by at most one matrix, because the written record names a
    // single matrix per output.
    for (int k = 0; k < 12; ++k) {
        for (int m = 0; m < 8; ++m)
            comCon::record(82 + m).matrixSource[k] = 0;
        // The upper bound is exclusive, so the draw is -1..7.
        const int matrix = random.bounded(-1, 8);   // -1: the output carries its own bus
        if (matrix >= 0)
            comCon::record(82 + matrix).matrixSource[k] = 127;
    }
    // A copy of the image taken before any save; it holds the expected carried bytes.
    return QByteArray(reinterpret_cast<const char*>(comCon::UserData), comCon::IMAGE_SIZE);
}

// Names an image offset for failure messages in the notation the expectations use: "channel.byte"
// inside the channel area, "@offset" outside it.
QString place(int offset)
{
    if (offset < comCon::CHANNEL_AREA || offset >= comCon::TAIL_AREA)
        return QStringLiteral("@%1").arg(offset);
    const int relative = offset - comCon::CHANNEL_AREA;
    return QStringLiteral("%1.%2").arg(relative / comCon::RECORD_SIZE).arg(relative % comCon::RECORD_SIZE);
}

} // namespace

class SceneFilesTest : public QObject {
    Q_OBJECT
private slots:
    void mainFileHoldsItsRecordsInOrder();
    void unitFilesHoldTheirRecordsInOrder();
    void savingAndLoadingRestoresEveryStoredField();
    void loadingPresetsTheSideChainOfItsChannels();
    void loadingReadsTheFileWhateverItsLayout();
    void recordsLandWhereTheirKeywordPoints();
    void savingIntoAReadOnlySceneFails();
    void withoutASceneDirectoryNothingIsReadOrWritten();
};

void SceneFilesTest::mainFileHoldsItsRecordsInOrder()
{
    TestEnvironment env;
    const QString text = comCon::UserDataToString();
    // The main file holds the 96 records of MAIN_RECORDS in this order. Its 96 newlines and the
    // final ">\n" show that each record has a line of its own.
    QCOMPARE(recordHeads(text), MAIN_RECORDS);
    QVERIFY(text.endsWith(QStringLiteral(">\n")));
    QCOMPARE(text.count(QLatin1Char('\n')), 96);
}

void SceneFilesTest::unitFilesHoldTheirRecordsInOrder()
{
    TestEnvironment env;
    // 160 selects unit A's writer and 162 unit B's; the pattern is filled with each unit's own
    // INPUT and AUX keywords.
    QCOMPARE(recordHeads(comCon::UserDataToString_Slave(160)), unitRecords("INPUT_SLAVEA", "AUX_SLAVEA"));
    QCOMPARE(recordHeads(comCon::UserDataToString_Slave(162)), unitRecords("INPUT_SLAVEB", "AUX_SLAVEB"));
    // 161 and 163 give the same text as 160 and 162.
    QCOMPARE(comCon::UserDataToString_Slave(161), comCon::UserDataToString_Slave(160));
    QCOMPARE(comCon::UserDataToString_Slave(163), comCon::UserDataToString_Slave(162));
    // 5 and 164, on either side of 160..163, give empty text.
    QCOMPARE(comCon::UserDataToString_Slave(5), QString());
    QCOMPARE(comCon::UserDataToString_Slave(164), QString());
}

void SceneFilesTest::savingAndLoadingRestoresEveryStoredField()
{
    TestEnvironment env;
    // Scene 0 reads and writes in /Data/START. Without it, these saves would fail like the saves
    // without /Data in the last test.
    env.makeDir("/Data/START");
    const QBitArray carried = carriedBytes();
    // A fixed seed makes a failing round repeat exactly.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 4; ++round) {
        const QByteArray saved = randomScene(random, carried);
        // All twenty CurrentMode bytes are randomised and copied, but only the first ten are
        // stored by the effect record and compared.
        unsigned char modes[20];
        for (unsigned char& mode : comCon::CurrentMode)
            mode = random.bounded(256);
        std::memcpy(modes, comCon::CurrentMode, sizeof modes);
        // Each save writes one file of scene 0 and must report success.
        QVERIFY(comCon::Save_UserData(0));
        QVERIFY(comCon::Save_SlaveA(0));
        QVERIFY(comCon::Save_SlaveB(0));

        // Load into an image full of other values: carried bytes must come
        // back, every other byte must stay as it was.
        for (int i = 0; i < comCon::IMAGE_SIZE; ++i)
            comCon::UserData[i] = random.bounded(256);
        for (unsigned char& mode : comCon::CurrentMode)
            mode = random.bounded(256);
        // The image as it was before loading; every uncarried byte is compared against this.
        const QByteArray before(reinterpret_cast<const char*>(comCon::UserData), comCon::IMAGE_SIZE);
        // CurrentMode bytes 10..19 must come through the load untouched.
        const QByteArray modesAfterTen(reinterpret_cast<const char*>(comCon::CurrentMode) + 10, 10);
        comCon::readDataInit();
        comCon::readExADataInit(0);
        comCon::readExBDataInit(0);

        QStringList wrong;
        // At most eight mismatches are collected so that a broken round does not flood the log.
        // Each one names its place, the value found and the value expected.
        for (int i = 0; i < comCon::IMAGE_SIZE && wrong.size() < 8; ++i) {
            const char expected = carried.testBit(i) ? saved[i] : before[i];
            if (char(comCon::UserData[i]) != expected)
                wrong << QStringLiteral("%1 is %2, not %3").arg(place(i)).arg(comCon::UserData[i]).arg(quint8(expected));
        }
        QCOMPARE(wrong.join("; "), QString());
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(comCon::CurrentMode), 10), QByteArray(reinterpret_cast<const char*>(modes), 10));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(comCon::CurrentMode) + 10, 10), modesAfterTen);
        // Loading rebuilds the source groups, so each input j must sit in the group of the local
        // input it now takes.
        for (int j = 0; j < 16; ++j)
            QVERIFY(comCon::inputSourceGroup(comCon::record(j).inputSource.num).contains(unionCH(CHANNEL_INPUT, j)));
        for (int c = 0; c <= 81; ++c) {
            const StrPEQ& eq = comCon::record(c).eq;
            // The loader remembers each channel's cut filter types and records type 0 (bypassed)
            // as 1. All 82 channels that have an EQ are checked.
            QCOMPARE(int(comCon::OldHLType[c].high), eq.hpfType ? int(eq.hpfType) : 1);
            QCOMPARE(int(comCon::OldHLType[c].low), eq.lpfType ? int(eq.lpfType) : 1);
        }
    }
}

void SceneFilesTest::loadingPresetsTheSideChainOfItsChannels()
{
    TestEnvironment env;
    // 0x55 marks bytes the loads did not touch.
    std::memset(comCon::UserData, 0x55, comCon::IMAGE_SIZE);
    // Unit A's file covers its inputs with the older compressor record only.
    env.writeFile("/Data/START/EXA_NULL.txt", "<V1-COMP:INPUT_SLAVEA:16:14:" + QByteArray("23400a147fbe01").repeated(16) + ">\n");

    comCon::readExADataInit(0);
    // Unit A's load applies the record and presets side-chain bytes 26 and 27 of every unit A
    // channel. Byte 26 is a0 for inputs and a1 for AUX buses; byte 27 is the channel's index in
    // its run, so channel 40 (input 7) gets 06 and channel 57 (AUX 8) gets 07. Byte 19 comes from
    // the file, while unit B at 58 and main at 33 keep 55.
    QCOMPARE(ImageNotation::mismatches("34.19=23 34.26=a0 34.27=00 40.26=a0 40.27=06 50.26=a1 50.27=00 57.27=07 "
                                       "58.26=55 33.26=55"), QString());

    // No file of unit B at all: only the preset.
    comCon::readExBDataInit(0);
    // Unit B has no file and gets only its preset: a2 on inputs, a3 on AUX buses, with the same
    // index rule (channel 76 is AUX 3, so 02). Compressor byte 19 stays 55, and matrix 82 is
    // untouched.
    QCOMPARE(ImageNotation::mismatches("58.19=55 58.26=a2 58.27=00 76.26=a3 76.27=02 81.27=07 82.26=55"), QString());

    comCon::readDataInit();
    // The main load presets its own channels the same way: 01 for inputs, 02 digital, 04 effect
    // returns, 0a main, and indexes such as 0b for the twelfth AUX bus at 32. Unit A's preset at
    // 34 is left as it was.
    QCOMPARE(ImageNotation::mismatches("0.26=01 0.27=00 16.26=02 18.27=01 20.26=04 32.27=0b 33.26=0a 33.27=00 34.26=a0"), QString());
}

void SceneFilesTest::loadingReadsTheFileWhateverItsLayout()
{
    TestEnvironment env;
    // The flag is set first because loading clears it, both on success and when the file cannot be
    // opened.
    comCon::GEQ_Flag = 1;
    // The text mixes leading blanks, CRLF, blank lines, tabs, a newline inside a payload, two
    // records on one line and a last record without its ">"; all three records still load.
    env.writeFile("/Data/USER_3/NULL.txt",
                  "  <V1-MUTE:INPUT:2:2:7f7f>\r\n\r\n\t<V1-GAIN:STEREO:2:2:\n1e 28>   <V1-PFL:MAIN:1:2:7f");
    comCon::DataInit_User(env.path("/Data/USER_3/NULL.txt"));
    QCOMPARE(ImageNotation::mismatches("0.1=7f 1.1=7f 17.3=1e 18.3=28 33.2=7f"), QString());
    QCOMPARE(int(comCon::GEQ_Flag), 0);

    comCon::GEQ_Flag = 1;
    // The failed open emits this debug message, which ignoreMessage declares as expected.
    QTest::ignoreMessage(QtDebugMsg, qPrintable("Open " + env.path("/Data/USER_3/none.txt") + " failed."));
    comCon::DataInit_User(env.path("/Data/USER_3/none.txt"));
    QCOMPARE(int(comCon::GEQ_Flag), 0);
}

void SceneFilesTest::recordsLandWhereTheirKeywordPoints()
{
    TestEnvironment env;
    // A file of unit A that holds one record for a main input and one for a unit B input.
    env.writeFile("/Data/USER_4/EXA_NULL.txt", "<V1-MUTE:INPUT:1:2:7f>\n<V1-MUTE:INPUT_SLAVEB:1:2:7f>\n");
    comCon::readExADataInit(4);
    // Each record lands on the channels its keyword names, whichever file it comes from. INPUT
    // reaches main input 0 and INPUT_SLAVEB reaches unit B's 58, while unit A's own input 34 stays
    // 00. Scene 4 maps to /Data/USER_4.
    QCOMPARE(ImageNotation::mismatches("0.1=7f 58.1=7f 34.1=00"), QString());
}

void SceneFilesTest::savingIntoAReadOnlySceneFails()
{
    TestEnvironment env;
    env.writeFile("/Data/USER_2/NULL.txt", "old main");
    env.writeFile("/Data/USER_2/EXA_NULL.txt", "old unit A");
    bool mainSaved = true;
    bool unitSaved = true;
    {
        ReadOnlyDirectory readOnly(env.path("/Data/USER_2"));
        // If the process can still write into the directory, the test proves nothing and is
        // skipped.
        if (!readOnly.holds())
            QSKIP("this process can write into read-only directories");
        // Both saves run while the directory is read only; their results are checked after the
        // block ends.
        mainSaved = comCon::Save_UserData(2);
        unitSaved = comCon::Save_SlaveA(2);
    }
    QVERIFY(!mainSaved);
    QVERIFY(!unitSaved);
    // A failed save leaves each existing file byte for byte as it was.
    QCOMPARE(env.readFile("/Data/USER_2/NULL.txt"), QByteArray("old main"));
    QCOMPARE(env.readFile("/Data/USER_2/EXA_NULL.txt"), QByteArray("old unit A"));
}

void SceneFilesTest::withoutASceneDirectoryNothingIsReadOrWritten()
{
    TestEnvironment env;
    const QString previous = QDir::currentPath();
    // Any relative path would now land in /work.
    QDir::setCurrent(env.makeDir("/work"));
    // A unit A file in the working directory, which no load may pick up.
    env.writeFile("/work/EXA_NULL.txt", "<V1-MUTE:INPUT_SLAVEA:16:2:" + QByteArray("7f").repeated(16) + ">\n");

    // Scenes 101 and -1 are refused, and scene 0 fails because no /Data exists.
    QVERIFY(!comCon::Save_UserData(101));
    QVERIFY(!comCon::Save_SlaveB(-1));
    QVERIFY(!comCon::Save_UserData(0));    // no "/Data" at all
    comCon::readExADataInit(101);
    comCon::readDataInit();
    // The working directory is restored before any check, because a failing QCOMPARE returns from
    // the test and would otherwise leave it in /work.
    QDir::setCurrent(previous);

    // No save left a file in the working directory.
    QCOMPARE(QDir(env.path("/work")).entryList(QDir::Files), QStringList{"EXA_NULL.txt"});
    // The unit A file in /work was not read, since 34.1 and 49.1 stay 00. The loads still applied
    // their presets.
    QCOMPARE(ImageNotation::mismatches("34.1=00 49.1=00 34.26=a0 0.26=01"), QString());
}

QTEST_MAIN(SceneFilesTest)
#include "test_scene_files.moc"
