// Input sources, effect sends with the talkback cut, fader lists, the EQ sent
// after a restore, and gain and phantom power following shared input sources
// through link groups. Expected bytes are written out from the record layouts.

#include "core/comcon.h"
#include "testenvironment.h"

#include <QLoggingCategory>
#include <QTest>

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// 16 values first, first + 1, ...
QByteArray run(int first, int count = 16)
{
    QByteArray values;
    for (int i = 0; i < count; ++i)
        values.append(char(first + i));
    return values;
}

} // namespace

class DspUpdatesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void inputSources();
    void sendsIntoAnEffectReturn();
    void sendsOfAChannelIntoBothEffectReturns();
    void faderLists();
    void eqAfterARestore();
    void gainFollowsSharedSourcesThroughLinks();
    void phantomPowerAndOtherKinds();

private:
    TestEnvironment env;
};

void DspUpdatesTest::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.core.debug=false"));
}

void DspUpdatesTest::init()
{
    using namespace comCon;
    env.clearImage();
    for (int i = 0; i < 16; ++i) {
        record(i).inputSource = unionCH(1, i);
        setInputSourceGroup(i, {unionCH(1, i)});
        record(i).fxSend[1] = 0x50 + i;
        record(34 + i).fxSend[1] = 0x60 + i;
        record(58 + i).fxSend[1] = 0x70 + i;
    }
    clearLinkGroups();
    record(6).fxSend[0] = 0x21;
    tail().talkbackSource = unionCH(1, 6);     // input 7
    tail().talkbackDest = unionCH(5, 0);
}

void DspUpdatesTest::inputSources()
{
    using namespace comCon;
    record(4).inputSource = unionCH(1, 8);
    const QByteArray pairs = hex("0100" "0101" "0102" "0103" "0108" "0105" "0106" "0107"
                                 "0108" "0109" "010a" "010b" "010c" "010d" "010e" "010f");
    QCOMPARE(dataPackInputSource(-1), hex("f0f1f2a7" "01000f") + pairs);
    QCOMPARE(dataPackInputSource(1), hex("f0f1f201a7" "01000f") + pairs);
}

// Effect return 2: the local inputs' sends (the talkback input's cut while
// talkback is on), then both expansion units' inputs, under one header.
void DspUpdatesTest::sendsIntoAnEffectReturn()
{
    const QByteArray expansion = hex("a0000f0401") + run(0x60) + hex("a2000f0401") + run(0x70);
    QCOMPARE(comCon::ToDataPackToFx(unionCH(4, 1)), hex("f0f1f221" "01000f0401") + run(0x50) + expansion);

    comCon::tail().talkbackOn = 127;
    QByteArray cut = run(0x50);
    cut[6] = 0;
    QCOMPARE(comCon::ToDataPackToFx(unionCH(4, 1)), hex("f0f1f221" "01000f0401") + cut + expansion);
    QVERIFY(comCon::ToDataPackToFx(unionCH(4, 2)).isEmpty());
}

void DspUpdatesTest::sendsOfAChannelIntoBothEffectReturns()
{
    QCOMPARE(comCon::ToDataPackToFx(unionCH(1, 6)), hex("f0f1f221" "0400010106" "2156"));
    QCOMPARE(comCon::ToDataPackToFx(unionCH(160, 3)), hex("f0f1f221" "040001a003" "0063"));
    comCon::tail().talkbackOn = 1;
    QCOMPARE(comCon::ToDataPackToFx(unionCH(1, 6)), hex("f0f1f221" "0400010106" "0000"));
    QCOMPARE(comCon::ToDataPackToFx(unionCH(1, 7)), hex("f0f1f221" "0400010107" "0057"));
}

void DspUpdatesTest::faderLists()
{
    using namespace comCon;
    record(3).fader = 0xBE;
    record(92).fader = 0x80;
    record(50).fader = 0x11;
    MessageCtl msg;
    msg.CTL = CTL_FADER;
    msg.CH = unionCH(1, 3);
    QCOMPARE(ToDataPackFader(msg, -1), hex("f0f1f201" "010303be"));
    QCOMPARE(ToDataPackFader(msg, 1), hex("f0f1f20101" "010303be"));

    msg.list = {unionCH(11, 2), unionCH(161, 0), unionCH(1, 0)};
    QCOMPARE(ToDataPackFader(msg, -1), hex("f0f1f201" "0b020280" "f0f1f201" "a1000011" "f0f1f201" "01000000"));
    msg.list = {unionCH(11, 16)};
    QVERIFY(ToDataPackFader(msg, -1).isEmpty());
}

// The EQ as held in the record; only the 5-band EQs carry their band shapes,
// and the image is not written.
void DspUpdatesTest::eqAfterARestore()
{
    using namespace comCon;
    for (int i : {2, 23, 33}) {
        StrPEQ& eq = record(i).eq;
        eq.sw = 0x7F;
        eq.hpfType = 1;
        eq.lpfType = 4;
        eq.hpfFreq = 100;       // 00 64
        eq.lpfFreq = 20000;     // 4e 20
        for (int b = 0; b < EQ_BANDS; ++b) {
            eq.gain[b] = 0x78;
            eq.q[b] = 0x0E;
            eq.freq[b] = 0x100 + b;
            eq.shape[b] = 2;
        }
    }
    QByteArray input = hex("f0f1f204" "010202" "05" "7f0104" "0064" "4e20");
    for (int b = 0; b < 5; ++b)
        input += hex("02780e01") + QByteArray(1, char(b));
    QCOMPARE(DataPackEqResetDSP(unionCH(1, 2)).toHex(' '), input.toHex(' '));

    QByteArray aux = hex("f0f1f204" "050202" "0f" "7f0104" "0064" "4e20");
    for (int b = 0; b < 15; ++b)
        aux += hex("00780e01") + QByteArray(1, char(b));
    QCOMPARE(DataPackEqResetDSP(unionCH(5, 2)).toHex(' '), aux.toHex(' '));
    QCOMPARE(int(record(23).eq.shape[0]), 2);

    const QByteArray main = DataPackEqResetDSP(unionCH(10, 0));
    QCOMPARE(main.size(), 4 + 4 + 7 + 31 * 5);
    QVERIFY(main.startsWith(hex("f0f1f204" "0a0000" "1f")));
    QVERIFY(main.endsWith(hex("00780e011e")));

    QVERIFY(DataPackEqResetDSP(unionCH(6, 0)).isEmpty());
    QVERIFY(DataPackEqResetDSP(unionCH(11, 0)).isEmpty());
    QVERIFY(DataPackEqResetDSP(unionCH(5, 12)).isEmpty());
}

// Inputs 1 and 2 are linked (group 5) and input 2 takes its preamp from
// input 9; input 3 shares input 9 too and is linked with input 4 (group 2).
// A new gain of source 1 reaches source 9 through the first link and source 4
// through the second; every source is written once.
void DspUpdatesTest::gainFollowsSharedSourcesThroughLinks()
{
    using namespace comCon;
    record(0).linkGroup = 5;
    record(1).linkGroup = 5;
    setLinkGroup(4, {unionCH(1, 0), unionCH(1, 1)});
    record(1).inputSource = unionCH(1, 8);
    record(2).inputSource = unionCH(1, 8);
    setInputSourceGroup(1, {});
    setInputSourceGroup(2, {});
    setInputSourceGroup(8, {unionCH(1, 8), unionCH(1, 1), unionCH(1, 2)});
    record(2).linkGroup = 2;
    record(3).linkGroup = 2;
    setLinkGroup(1, {unionCH(1, 2), unionCH(1, 3)});

    record(0).gain = 0x55;
    record(0).phantom = 127;
    QList<int> written{0};
    inputSounrceLinkHandle(CTL_GAIN, written, 0);
    QCOMPARE(written, (QList<int>{0, 8, 3}));
    QCOMPARE(int(record(8).gain), 0x55);
    QCOMPARE(int(record(3).gain), 0x55);
    QCOMPARE(int(record(8).phantom), 0);
    QCOMPARE(int(record(1).gain), 0);     // input 2's own record is not its source

    // A source already in the list is not written again.
    record(0).gain = 0x66;
    written = {0, 8};
    inputSounrceLinkHandle(CTL_GAIN, written, 0);
    QCOMPARE(written, (QList<int>{0, 8}));
    QCOMPARE(int(record(8).gain), 0x55);
}

void DspUpdatesTest::phantomPowerAndOtherKinds()
{
    using namespace comCon;
    record(0).linkGroup = 5;
    record(5).linkGroup = 5;
    setLinkGroup(4, {unionCH(1, 0), unionCH(1, 5), unionCH(160, 1)});
    record(0).phantom = 127;
    record(0).gain = 0x44;

    QList<int> written{0};
    inputSounrceLinkHandle(CTL_LINK, written, 0);
    inputSounrceLinkHandle(CTL_GAIN, written, 16);
    inputSounrceLinkHandle(CTL_GAIN, written, -1);
    QCOMPARE(written, QList<int>{0});
    QCOMPARE(int(record(5).phantom), 0);

    inputSounrceLinkHandle(CTL_48V, written, 0);
    QCOMPARE(written, (QList<int>{0, 5}));
    QCOMPARE(int(record(5).phantom), 127);
    QCOMPARE(int(record(5).gain), 0);

    // A link group number beyond the 32 groups ends the walk.
    record(0).linkGroup = 40;
    written = {0};
    inputSounrceLinkHandle(CTL_48V, written, 0);
    QCOMPARE(written, QList<int>{0});
}

QTEST_MAIN(DspUpdatesTest)
#include "test_dsp_updates.moc"
