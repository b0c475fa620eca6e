// The full-state dump for peers: its size and first records after factory
// defaults, the protocol's limits (names, link groups, DCA mutes, colours),
// a few records written out by hand, and the round trip: a dump read back by
// the full-state reader reproduces the image it was made from, over
// randomised valid images.

#include "core/comcon.h"
#include "core/runtime_defaults.h"
#include "mixer_snapshot.h"
#include "record_notation.h"
#include "testenvironment.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTest>

#include <cstring>

namespace {

const QByteArray kMark = hex("f0f1f2");

// The records of a dump, each with its mark.
QList<QByteArray> recordsOf(const QByteArray& dump)
{
    QList<QByteArray> records;
    QByteArray record;
    for (comCon::RecordWalker walker(dump); walker.next(record);)
        records.append(kMark + record);
    return records;
}

// The first record that starts with the given bytes (mark included).
QByteArray findRecord(const QList<QByteArray>& records, const QByteArray& head)
{
    for (const QByteArray& record : records) {
        if (record.startsWith(head))
            return record;
    }
    return QByteArray();
}

// Fills every value the dump carries with random valid values and leaves
// everything else zero, so that a dump read back into another such image
// must give this one byte for byte.
class RandomMixer {
public:
    explicit RandomMixer(quint32 seed) : m_random(seed) {}

    void fill()
    {
        using namespace comCon;
        std::memset(UserData, 0, IMAGE_SIZE);
        resetTables();
        fillGlobals();
        fillTables();
        for (int index = 0; index < CHANNELS_IN_USE; ++index)
            fillChannel(index);
        fillGrid();
    }

private:
    int any(int lowest, int highest) { return m_random.bounded(lowest, highest + 1); }
    unsigned char byte(int lowest, int highest) { return static_cast<unsigned char>(any(lowest, highest)); }
    unsigned char onOff() { return m_random.bounded(2) ? 127 : 0; }
    unsigned char fader() { return byte(0, 250); }
    unionCH input() { return unionCH(CHANNEL_INPUT, byte(0, 15)); }

    void fillGlobals()
    {
        using namespace comCon;
        StrGlobal& g = global();
        g.autoMixOn = onOff();
        g.autoMixExtraX = m_random.bounded(2) ? input() : unionCH();
        g.autoMixExtraY = m_random.bounded(2) ? input() : unionCH();
        for (int slot = 0; slot < 8; ++slot) {
            g.autoMixX[slot] = m_random.bounded(2) ? input() : unionCH();
            g.autoMixY[slot] = m_random.bounded(2) ? input() : unionCH();
        }
        g.autoMixGainX = byte(135, 215);
        g.autoMixGainY = byte(135, 215);

        StrTail& t = tail();
        t.playerMaster = fader();
        for (int i = 0; i < 8; ++i) {
            t.recordRoute[i] = unionCH(CHANNEL_MAIN, byte(0, 1));
            t.playRoute[i] = m_random.bounded(2) ? unionCH(CHANNEL_MAIN, byte(0, 1)) : unionCH();
            t.recordLevel[i] = fader();
            t.playLevel[i] = fader();
        }
        LoadMode = any(0, 3);
        FootSW_Mode = any(0, 5);
        FootSW_Mode2 = any(0, 5);
    }

    void fillTables()
    {
        using namespace comCon;
        static const QStringList names = {QStringLiteral("Kick"), QStringLiteral("Snare"), QStringLiteral("Vox 1"),
                                          QString::fromUtf8("鼓"), QString::fromUtf8("贝斯Gt"),
                                          QString::fromUtf8("主唱一二")};
        for (int index = 0; index < 105; ++index) {
            if (m_random.bounded(4) == 0)
                setChannelName(index, names.at(m_random.bounded(names.size())));
        }
        for (int index = 0; index <= 81; ++index)
            setChannelColour(index, any(0, 11));
        for (int i = 0; i < 10; ++i)
            CurrentMode[i] = byte(0, 9);
        // Inputs 2k and 2k+1 link as a pair in group k.
        for (int pair = 0; pair < 8; ++pair) {
            if (m_random.bounded(3) != 0)
                continue;
            for (int n : {2 * pair, 2 * pair + 1}) {
                appendToLinkGroup(pair, unionCH(CHANNEL_INPUT, n));
                record(n).linkGroup = static_cast<unsigned char>(pair + 1);
            }
        }
    }

    void fillChannel(int index)
    {
        using namespace comCon;
        const unionCH ch = ChDataToMsgData(index);
        const unsigned char t = ch.type;
        StrCH& r = record(index);
        const bool strip = index <= 81;
        const bool inputLike = isInputLike(t);
        const bool preamp = inputLike || t == CHANNEL_STEREO;
        const bool bus = typeIn(t, {CHANNEL_AUX, CHANNEL_MAIN, CHANNEL_SLAVE_A_AUX, CHANNEL_SLAVE_B_AUX});
        const bool auxSource = inputLike || typeIn(t, {CHANNEL_DIGIT, CHANNEL_STEREO, CHANNEL_FX});

        r.fader = fader();
        if (t != CHANNEL_DCA || ch.num < 8)
            r.mute = onOff();
        if (t != CHANNEL_DCA)
            r.pfl = onOff();
        if (preamp)
            r.gain = byte(0, 60);
        if (inputLike) {
            r.mf = byte(0, 5);
            r.phantom = onOff();
        }
        if (inputLike || bus) {
            r.delayL = quint16(any(0, 5000));
            r.delayR = quint16(any(0, 5000));
        }
        if (strip && t != CHANNEL_FX)
            r.phase = onOff();
        if (t == CHANNEL_MAIN)
            r.balance = byte(0, 200);
        if (inputLike || typeIn(t, {CHANNEL_DIGIT, CHANNEL_STEREO}))
            r.pan = byte(0, 200);
        if (preamp)
            r.gate = StrGATE{byte(0, 32), byte(0, 127), byte(0, 127), byte(0, 127), onOff()};
        if (strip) {
            r.comp = StrCOMP{byte(0, 70), byte(0, 100), byte(0, 127), byte(0, 127), onOff(), byte(190, 250),
                             byte(0, 2), m_random.bounded(2) ? ch : unionCH()};
            fillEq(r.eq, eqBandCount(t));
            for (int d = 0; d < 16; ++d)
                r.dca[d] = onOff();
        }
        if (t == CHANNEL_FX) {
            r.eff.lastPreset = byte(0, 40);
            unsigned char* parameters = recordBytes(index) + offsetof(StrCH, eff) + 1;
            for (int i = 0; i < int(sizeof(StrEFF)) - 1; ++i)
                parameters[i] = byte(0, 127);
        }
        if (auxSource) {
            for (int k = 0; k < 12; ++k) {
                r.auxSend[k] = fader();
                r.auxPoint[k] = onOff();
            }
            for (int k = 0; k < 8; ++k) {
                r.exaSend[k] = fader();
                r.exaPoint[k] = onOff();
                r.exbSend[k] = fader();
                r.exbPoint[k] = onOff();
            }
        }
        if (t == CHANNEL_MAIN) {
            for (int k = 0; k < 8; ++k) {
                r.exaSend[k] = fader();
                r.exbSend[k] = fader();
            }
        }
        if (inputLike) {
            r.fxSend[0] = fader();
            r.fxSend[1] = fader();
        }
        if (strip && t != CHANNEL_MAIN) {
            r.mainL = fader();
            r.mainR = fader();
        }
        if (typeIn(t, {CHANNEL_INPUT, CHANNEL_DIGIT, CHANNEL_STEREO, CHANNEL_FX, CHANNEL_AUX, CHANNEL_MAIN})) {
            for (int g = 0; g < 8; ++g)
                r.matrixSend[g] = fader();
        }
        if (t == CHANNEL_MATRIX) {
            for (int a = 0; a < 12; ++a)
                r.matrixSource[a] = onOff();
        }
        if (t == CHANNEL_INPUT)
            r.inputSource = input();
    }

    void fillEq(StrPEQ& eq, int bands)
    {
        eq.sw = onOff();
        eq.hpfType = byte(0, 6);
        eq.lpfType = byte(0, 6);
        eq.hpfFreq = any(20, 20000);
        eq.lpfFreq = any(20, 20000);
        for (int band = 0; band < bands; ++band) {
            eq.shape[band] = byte(0, 2);
            eq.gain[band] = byte(0, 240);
            eq.q[band] = byte(3, 150);
            eq.freq[band] = any(20, 20000);
        }
    }

    void fillGrid()
    {
        for (auto& row : comCon::global().danteGrid) {
            for (qint32& cell : row)
                cell = m_random.bounded(8) == 0 ? 127 : 0;
        }
    }

    QRandomGenerator m_random;
};

} // namespace

class DumpTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void sizeAndFirstRecordsAfterFactoryDefaults();
    void namesLinksAndProtocolLimits();
    void recordsWrittenOutByHand();
    void peersGetTheDumpAsADataUpdate();
    void roundTripReproducesTheImage();
    void concatenatedDumpsReadAsOneStream();

private:
    TestEnvironment env;
};

void DumpTest::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.core.debug=false"));
}

void DumpTest::init()
{
    using namespace comCon;
    env.resetSharedState();
    comCon::applyRuntimeDefaults();
    Mp3Data = STR_MP3();
}

void DumpTest::sizeAndFirstRecordsAfterFactoryDefaults()
{
    using namespace comCon;
    const QByteArray dump = toCommunicationDataByteArray();
    QCOMPARE(dump.size(), 24854);
    QCOMPARE(dump.count(kMark), 983);
    QVERIFY(dump.startsWith(hex("f0f1f201ff182001" "f0f1f201f0010101" "f0f1f201f3")));
    // The last record: pans of expansion B's inputs toward the main bus.
    QVERIFY(dump.endsWith(rec("01 20 a2000f 0a00") + QByteArray(16, '\0')));
    QCOMPARE(recordsOf(dump).size(), 983);
}

void DumpTest::namesLinksAndProtocolLimits()
{
    using namespace comCon;
    const int bareSize = toCommunicationDataByteArray().size();
    setChannelName(0, QStringLiteral("Kick"));
    setChannelName(104, QString::fromUtf8("鼓"));       // DCA 15: 3 bytes of UTF-8
    setChannelName(105, QStringLiteral("DCA16"));        // not sent
    setLinkGroup(3, {unionCH(1, 6), unionCH(1, 7)});
    setLinkGroup(20, {unionCH(160, 8), unionCH(160, 9)});     // an expansion unit's group: not sent

    const QByteArray dump = toCommunicationDataByteArray();
    QCOMPARE(dump.size(), bareSize + (7 + 4) + (7 + 3) + 2 * 2);
    const QList<QByteArray> records = recordsOf(dump);
    QCOMPARE(records.size(), 983 + 2);
    QCOMPARE(records.at(5 + 10), rec("01 fd 0100") + "Kick");
    QCOMPARE(records.at(5 + 11), rec("01 fd 0b0e") + QString::fromUtf8("鼓").toUtf8());
    QCOMPARE(records.at(5 + 12), rec("01 f9 00 00"));
    QCOMPARE(records.at(5 + 12 + 3), rec("01 f9 03 02 0106 0107"));
    QCOMPARE(records.at(5 + 12 + 15), rec("01 f9 0f 00"));

    // Faders of all 16 DCAs, mutes of DCAs 1-8, no DCA PFL, no colours for
    // matrices or DCAs.
    QCOMPARE(findRecord(records, rec("01 01 0b")).left(8), rec("01 01 0b000f"));
    QCOMPARE(findRecord(records, rec("01 02 0b")).left(8), rec("01 02 0b0007"));
    QVERIFY(findRecord(records, rec("01 03 0b")).isEmpty());
    QVERIFY(findRecord(records, rec("01 fe 06")).isEmpty());
    QVERIFY(findRecord(records, rec("01 fe 0b")).isEmpty());
    // Effect returns: no gain, gate, delay, phase or pan.
    for (const char* family : {"01 09 04", "01 06 04", "01 07 04", "01 08 04", "01 20 04"})
        QVERIFY2(findRecord(records, rec(family)).isEmpty(), family);
    // The main bus feeds the grid from both of its sides.
    QCOMPARE(findRecord(records, rec("01 21 0a0001 b0")).size(), 5 + 5 + 2);
}

void DumpTest::recordsWrittenOutByHand()
{
    using namespace comCon;
    StrGlobal& g = global();
    g.autoMixOn = 0x17F;
    g.autoMixExtraX = unionCH(1, 7);
    g.autoMixX[0] = unionCH(1, 0);
    g.autoMixX[8] = unionCH(1, 9);        // a slot beyond the eight sent
    g.autoMixY[7] = unionCH(0, 3);        // an empty slot as stored
    g.autoMixGainX = 0x8C;
    g.autoMixGainY = 0x96;
    UDiskMount = 1;
    Mp3Data.statusCode = 1;
    Mp3Data.playMode = 1;
    setMp3FileName(QStringLiteral("a.wav"));
    record(19).eff.lastPreset = 3;
    record(20).eff.mod[8] = 0x55;
    CurrentMode[3] = 2;
    CurrentMode[9] = 4;
    setChannelColour(33, 0x10C);                  // main bus: low byte
    record(82).matrixSource[2] = 127;     // matrix 1 feeds AUX output 3
    global().danteGrid[28][5] = 127;      // main left to grid channel 6
    global().danteGrid[29][5] = 0x17F;    // main right: low byte
    global().danteGrid[78 + 15][31] = 127; // grid channel 32 to input 16

    const QList<QByteArray> records = recordsOf(toCommunicationDataByteArray());
    QCOMPARE(records.at(2), rec("01 f3 7f 01 01 05") + "a.wav");
    // Factory player routing: channels 1 and 2 to main left and right at 0 dB.
    const QByteArray toMain = hex("0a00 0a01") + QByteArray(12, '\0');
    const QByteArray levels = hex("bebe") + QByteArray(6, '\0');
    QCOMPARE(records.at(3), rec("01 a5 00") + toMain + toMain + levels + levels);
    QCOMPARE(records.at(4), rec("01 a4 08 7f 0107 0100") + QByteArray(14, '\0') + hex("0000")
                                + QByteArray(14, '\0') + hex("0003") + hex("8c96"));
    QCOMPARE(findRecord(records, rec("01 fe 0a")), rec("01 fe 0a0000 0c"));
    QCOMPARE(findRecord(records, rec("01 bf")),
             rec("01 bf 040001 03 0000000200") + QByteArray(41, '\0') + hex("00 0000000004") + QByteArray(40, '\0')
                 + hex("55"));
    QCOMPARE(findRecord(records, rec("01 21 060007 0502")), rec("01 21 060007 0502 7f") + QByteArray(7, '\0'));
    QCOMPARE(findRecord(records, rec("01 21 0a0001 b005")), rec("01 21 0a0001 b005 7f7f"));
    QCOMPARE(findRecord(records, rec("01 21 b0001f 010f")), rec("01 21 b0001f 010f") + QByteArray(31, '\0') + hex("7f"));
}

void DumpTest::peersGetTheDumpAsADataUpdate()
{
    using namespace comCon;
    QCOMPARE(findPcData(CTL_DATA_UPDATE, MessageCtl(), 0), hex("01f2 00") + toCommunicationDataByteArray());
}

// Dumps of random images read back into other random images. The caller of a
// full load clears the local inputs' link bytes and every group first.
void DumpTest::roundTripReproducesTheImage()
{
    using namespace comCon;
    for (quint32 seed = 1; seed <= 6; ++seed) {
        RandomMixer(seed).fill();
        const QByteArray dump = toCommunicationDataByteArray();
        const MixerSnapshot original = MixerSnapshot::take();
        // Values never form a record mark, so every record is read whole.
        QCOMPARE(dump.count(kMark), 983 + channelNames().size());

        RandomMixer(seed + 1000).fill();
        for (int n = 0; n < 16; ++n)
            record(n).linkGroup = 0;
        clearLinkGroups();
        QByteArray load = dump;
        QVERIFY(PackToData(load, PEER_VERSION).contains(PEER_PROTOCOL_VERSION));
        AllDataUpdate(load, 2);

        const MixerSnapshot loaded = MixerSnapshot::take();
        QCOMPARE(loaded.firstImageDifference(original), -1);
        QCOMPARE(loaded.names, original.names);
        QCOMPARE(loaded.colours, original.colours);
        QCOMPARE(loaded.links, original.links);
        QVERIFY(loaded == original);
    }
}

// Dumps of three different images sent back to back read as the three dumps
// one after the other: no record is lost or merged at the seams.
void DumpTest::concatenatedDumpsReadAsOneStream()
{
    using namespace comCon;
    QList<QByteArray> dumps;
    QList<QByteArray> records;
    for (quint32 seed = 21; seed <= 23; ++seed) {
        RandomMixer(seed).fill();
        dumps.append(toCommunicationDataByteArray());
        records += recordsOf(dumps.last());
    }
    QByteArray stream = dumps.join();
    QCOMPARE(recordsOf(stream), records);

    RandomMixer(99).fill();
    for (QByteArray dump : dumps)
        DataPackHandle(dump, 0);
    const MixerSnapshot oneAfterTheOther = MixerSnapshot::take();

    RandomMixer(99).fill();
    DataPackHandle(stream, 0);
    const MixerSnapshot asOneStream = MixerSnapshot::take();
    QCOMPARE(asOneStream.firstImageDifference(oneAfterTheOther), -1);
    QVERIFY(asOneStream == oneAfterTheOther);
}

QTEST_GUILESS_MAIN(DumpTest)
#include "test_dump.moc"
