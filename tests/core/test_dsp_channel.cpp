// A whole channel's parameter set for the DSP: one channel, a list of copy
// targets and the members of a link group. Every record byte holds a value
// derived from its position, so each expected record below says where its
// values come from; the records are written out from the parameter-set table.

#include "core/comcon.h"
#include "testenvironment.h"

#include <QLoggingCategory>
#include <QTest>

#include <algorithm>
#include <initializer_list>

using comCon::bytes;

namespace {

// The fixture's value of byte k of record i.
int P(int i, int k) { return (i * 29 + k * 7 + 3) & 0xFF; }

// Bytes at the given offsets of record i.
QByteArray at(int i, std::initializer_list<int> offsets)
{
    QByteArray values;
    for (int k : offsets)
        values.append(char(P(i, k)));
    return values;
}

// count bytes of record i from offset k.
QByteArray span(int i, int k, int count)
{
    QByteArray values;
    for (int j = k; j < k + count; ++j)
        values.append(char(P(i, j)));
    return values;
}

// Byte k of `count` consecutive records from first.
QByteArray column(int first, int count, int k)
{
    QByteArray values;
    for (int i = first; i < first + count; ++i)
        values.append(char(P(i, k)));
    return values;
}

// A frequency stored little-endian at k goes out high byte first.
QByteArray freq(int i, int k) { return at(i, {k + 1, k}); }

QByteArray rec(std::initializer_list<int> head, const QByteArray& values)
{
    return bytes({0xF0, 0xF1, 0xF2}) + bytes(head) + values;
}

bool oneOf(int type, std::initializer_list<int> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

struct Channel {
    int t;
    int n;
    int i;          // record index
    int source;     // record of its gain and phantom power, -1 for none
};

QByteArray faderRecord(const Channel& c) { return rec({0x01, c.t, c.n, c.n}, at(c.i, {0})); }
QByteArray mainRecord(const Channel& c) { return rec({0x21, c.t, c.n, c.n, 0x0A, 0x00}, at(c.i, {71, 72})); }

QByteArray expansionSends(const Channel& c)
{
    QByteArray records;
    for (int k = 0; k < 8; ++k)
        records += rec({0x21, c.t, c.n, c.n, 0xA1, k}, at(c.i, {98 + k}));
    for (int k = 0; k < 8; ++k)
        records += rec({0x22, c.t, c.n, c.n, 0xA1, k}, at(c.i, {106 + k}));
    for (int k = 0; k < 8; ++k)
        records += rec({0x21, c.t, c.n, c.n, 0xA3, k}, at(c.i, {114 + k}));
    for (int k = 0; k < 8; ++k)
        records += rec({0x22, c.t, c.n, c.n, 0xA3, k}, at(c.i, {122 + k}));
    return records;
}

// Steps 2 to 13 of the parameter set.
QByteArray afterFader(const Channel& c)
{
    const int t = c.t, n = c.n, i = c.i;
    const bool inputLike = oneOf(t, {1, 160, 162});
    const bool bus = oneOf(t, {5, 10, 161, 163});
    QByteArray out = rec({0x02, t, n, n}, at(i, {1})) + rec({0x03, t, n, n}, at(i, {2}));
    if (oneOf(t, {1, 3, 160, 162}) && c.source >= 0)
        out += rec({0x09, t, n, n}, at(c.source, {3}));
    if (inputLike) {
        out += rec({0x07, t, n, n}, at(i, {10}));
        if (c.source >= 0)
            out += rec({0x0B, t, n, n}, at(c.source, {6}));
        out += rec({0x0A, t, n, n}, at(i, {5}));
    }
    if (bus)
        out += rec({0x07, t, n, n}, at(i, {11, 10, 13, 12}));
    out += rec({0x08, t, n, n}, at(i, {7}));
    if (oneOf(t, {1, 2, 3, 160, 162}))
        out += rec({0x20, t, n, n, 0x0A, 0x00}, at(i, {81}));
    if (t == 10)
        out += rec({0x1F, t, n, n}, at(i, {9}));

    const int bands = t == 10 ? 31 : oneOf(t, {5, 161, 163}) ? 15 : 5;
    QByteArray eq = bytes({bands}) + at(i, {145, 136, 144}) + freq(i, 132) + freq(i, 140);
    for (int b = 0; b < bands; ++b) {
        const QByteArray shape = bus && b < 2 ? bytes({0}) : at(i, {332 + b});
        eq += shape + at(i, {146 + b, 177 + b}) + freq(i, 208 + 4 * b);
    }
    out += rec({0x04, t, n, n}, eq);
    out += rec({0x05, t, n, n}, at(i, {23, 19, 20, 21, 22, 24, 25, 26, 27}));
    if (oneOf(t, {1, 3, 160, 162}))
        out += rec({0x06, t, n, n}, at(i, {18, 14, 15, 16, 17}));

    if (inputLike) {
        for (int k = 0; k < 2; ++k)
            out += rec({0x21, t, n, n, 0x04, k}, at(i, {31 + k}));
    }
    if (oneOf(t, {1, 2, 3, 4, 160, 162})) {
        for (int h = 0; h < 12; ++h)
            out += rec({0x21, t, n, n, 0x05, h}, at(i, {47 + h}));
        for (int h = 0; h < 12; ++h)
            out += rec({0x22, t, n, n, 0x05, h}, at(i, {59 + h}));
        out += expansionSends(c);
    }
    if (oneOf(t, {5, 161, 163})) {
        // The bus view: every source group's send into this bus.
        const int k = (t == 5 ? 47 : t == 161 ? 98 : 114) + n;
        out += rec({0x21, 0x01, 0x00, 0x0F, t, n}, column(0, 16, k));
        out += rec({0x21, 0x02, 0x00, 0x00, t, n}, column(16, 1, k));
        out += rec({0x21, 0x03, 0x00, 0x01, t, n}, column(17, 2, k));
        out += rec({0x21, 0x04, 0x00, 0x01, t, n}, column(19, 2, k));
        out += rec({0x21, 0xA0, 0x00, 0x0F, t, n}, column(34, 16, k));
        out += rec({0x21, 0xA2, 0x00, 0x0F, t, n}, column(58, 16, k));
    }
    out += mainRecord(c);
    out += rec({0x21, 0x0B, 0x00, 0x0F, t, n}, span(i, 82, 16));
    return out;
}

QByteArray parameterSet(const Channel& c) { return faderRecord(c) + afterFader(c); }

MessageCtl messageFor(unionCH ch, QList<unionCH> list = {})
{
    MessageCtl msg;
    msg.CTL = CTL_COPY;
    msg.CH = ch;
    msg.list = list;
    return msg;
}

} // namespace

Q_DECLARE_METATYPE(Channel)

class DspChannelTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void parameterSetOfEachKind_data();
    void parameterSetOfEachKind();
    void busSetClearsTheShapesOfBandsOneAndTwo();
    void copyTargetsRepeatTheirExpansionSends();
    void linkGroupMembersFollowTheirLeader();
    void channelsWithoutRecordOrSource();

private:
    TestEnvironment env;
};

void DspChannelTest::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.core.debug=false"));
}

// Every byte of records 0..105 holds P(record, byte); every input is its own
// source, except input 5, which takes its preamp from input 9.
void DspChannelTest::init()
{
    using namespace comCon;
    env.clearImage();
    for (int i = 0; i < CHANNELS_IN_USE; ++i) {
        for (int k = 0; k < RECORD_SIZE; ++k)
            recordBytes(i)[k] = static_cast<unsigned char>(P(i, k));
    }
    for (int i = 0; i < 16; ++i)
        record(i).inputSource = unionCH(1, i);
    record(4).inputSource = unionCH(1, 8);
}

void DspChannelTest::parameterSetOfEachKind_data()
{
    QTest::addColumn<Channel>("channel");
    QTest::newRow("input 5, preamp of input 9") << Channel{1, 4, 4, 8};
    QTest::newRow("input 1, its own preamp") << Channel{1, 0, 0, 0};
    QTest::newRow("digital input") << Channel{2, 0, 16, -1};
    QTest::newRow("stereo input 2") << Channel{3, 1, 18, 18};
    QTest::newRow("effect return 1") << Channel{4, 0, 19, -1};
    QTest::newRow("AUX 3") << Channel{5, 2, 23, -1};
    QTest::newRow("main bus") << Channel{10, 0, 33, -1};
    QTest::newRow("matrix 1") << Channel{6, 0, 82, -1};
    QTest::newRow("DCA 3") << Channel{11, 2, 92, -1};
    QTest::newRow("expansion A input 3") << Channel{160, 2, 36, 36};
    QTest::newRow("expansion A AUX 2") << Channel{161, 1, 51, -1};
    QTest::newRow("expansion B input 16") << Channel{162, 15, 73, 73};
    QTest::newRow("expansion B AUX 8") << Channel{163, 7, 81, -1};
}

void DspChannelTest::parameterSetOfEachKind()
{
    QFETCH(Channel, channel);
    const QByteArray actual = comCon::DataDspPackCH(messageFor(unionCH(channel.t, channel.n)));
    QCOMPARE(actual.toHex(' '), parameterSet(channel).toHex(' '));
}

void DspChannelTest::busSetClearsTheShapesOfBandsOneAndTwo()
{
    comCon::DataDspPackCH(messageFor(unionCH(5, 2)));
    const StrPEQ& eq = comCon::record(23).eq;
    QCOMPARE(int(eq.shape[0]), 0);
    QCOMPARE(int(eq.shape[1]), 0);
    QCOMPARE(int(eq.shape[2]), P(23, 334));

    comCon::DataDspPackCH(messageFor(unionCH(1, 2)));
    QCOMPARE(int(comCon::record(2).eq.shape[0]), P(2, 332));
}

// Each listed channel: fader, main assignment, the expansion sends, then the
// whole set after the fader. The message's own channel is not described.
void DspChannelTest::copyTargetsRepeatTheirExpansionSends()
{
    const Channel input2{1, 1, 1, 1};
    const Channel input3{1, 2, 2, 2};
    const Channel aux1{5, 0, 21, -1};
    auto listed = [](const Channel& c) { return faderRecord(c) + mainRecord(c) + expansionSends(c) + afterFader(c); };

    const MessageCtl copy = messageFor(unionCH(1, 7), {unionCH(1, 1), unionCH(1, 2), unionCH(1, 16), unionCH(5, 0)});
    QCOMPARE(comCon::DataDspPackCH(copy).toHex(' '), (listed(input2) + listed(input3) + listed(aux1)).toHex(' '));

    QCOMPARE(comCon::findDspData(CTL_DATA_UPDATE, copy, CTL_COPY).toHex(' '),
             (bytes({0xF0, 0x00}) + listed(input2) + listed(input3) + listed(aux1)).toHex(' '));
}

void DspChannelTest::linkGroupMembersFollowTheirLeader()
{
    using namespace comCon;
    record(0).linkGroup = 5;
    setLinkGroup(4, {unionCH(1, 0), unionCH(1, 1), unionCH(160, 2), unionCH(1, 40)});
    MessageCtl link = messageFor(unionCH(1, 0));
    link.CTL = CTL_LINK;
    QCOMPARE(findDspData(CTL_DATA_UPDATE, link, CTL_LINK).toHex(' '),
             (bytes({0xF0, 0x00}) + parameterSet({1, 1, 1, 1}) + parameterSet({160, 2, 36, 36})).toHex(' '));

    record(0).linkGroup = 33;
    QVERIFY(findDspData(CTL_DATA_UPDATE, link, CTL_LINK).isEmpty());
    setLinkGroup(4, {});
}

void DspChannelTest::channelsWithoutRecordOrSource()
{
    QVERIFY(comCon::DataDspPackCH(messageFor(unionCH(1, 16))).isEmpty());
    QVERIFY(comCon::DataDspPackCH(messageFor(unionCH(12, 0))).isEmpty());
    QCOMPARE(comCon::findDspData(CTL_DATA_UPDATE, messageFor(unionCH(13, 0)), CTL_CLEAR_CH), bytes({0xF0, 0x00}));

    // An input whose source names no local input goes without gain and
    // phantom-power records.
    comCon::record(6).inputSource = unionCH(1, 40);
    QCOMPARE(comCon::DataDspPackCH(messageFor(unionCH(1, 6))).toHex(' '), parameterSet({1, 6, 6, -1}).toHex(' '));
    comCon::record(6).inputSource = unionCH(2, 0);
    QCOMPARE(comCon::DataDspPackCH(messageFor(unionCH(1, 6))).toHex(' '), parameterSet({1, 6, 6, -1}).toHex(' '));
}

QTEST_MAIN(DspChannelTest)
#include "test_dsp_channel.moc"
