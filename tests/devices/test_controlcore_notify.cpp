// What the remote controllers are told of a change: one acknowledged record
// for every connected PC or tablet peer but the one that made it (and never
// the expansion units' lines), the subscribed frames of the central
// controller, and the preamp settings of expansion channels.

#include "core/comcon.h"
#include "core_fixture.h"
#include "devices/core/controlcore.h"
#include "testenvironment.h"

#include <QLoggingCategory>
#include <QTest>

namespace {

// Checks what ControlCore sends outward: snedData to comCon's connected peers, sendDataHandle_CTL
// to controllers registered through appendSubscribeType, and snedExData to the expansion line.
// init connects four peers in a fixed order, tablet, laptop, serial PC, then an expansion line.
// Recorded writes follow that order, which the port-list comparisons rely on. Payloads are
// compared with comCon's own builders (findPcData, findExVal) or with hex frames written out in
// the test. Each test seeds state first, then builds a fresh ControlCore and attaches a
// CoreRecorder before the call.
const SendType FromPage(CorePort::FromTouch);
const SendType FromFaders(CorePort::FromFaders);
const SendType Tablet(QStringLiteral("NET_UDP_FD"), QStringLiteral("10.0.0.7"), QStringLiteral("36895"));
// Same address as the tablet, another port: still the tablet.
const SendType TabletOtherPort(QStringLiteral("NET_UDP_FD"), QStringLiteral("10.0.0.7"), QStringLiteral("1"));
const SendType Laptop(QStringLiteral("NET_UDP_FD"), QStringLiteral("10.0.0.9"), QStringLiteral("36895"));
const SendType SerialPc(QStringLiteral("PC_FD"));
// An expansion line placed on the peer list; no row ever expects a write to it.
const SendType UnitOnPeerList(CorePort::ExpansionA);
const SendType Controller(QStringLiteral("CEN_CTL_FD"), QStringLiteral("1"));
// A network endpoint subscribing beside Controller, so the origin check can be seen to skip
// Controller alone.
const SendType OtherController(QStringLiteral("NET_UDP_FD"), QStringLiteral("10.0.0.20"), QStringLiteral("5"));

// Keeps only port names, in write order, since network peers share one port name.
QStringList portsWritten(const CoreRecorder& recorder)
{
    QStringList names;
    for (const CoreWrite& write : recorder.writes)
        names.append(write.port);
    return names;
}

} // namespace

class ControlCoreNotifyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void peersButTheOrigin_data();
    void peersButTheOrigin();
    void onePacketOneSerialForEveryPeer();
    void peerRecordsByKind_data();
    void peerRecordsByKind();
    void dcaClearPayload();
    void noPeerNothingBuilt();
    void centralControlBySubscription();
    void playListPositionBigEndian();
    void expansionPreamps_data();
    void expansionPreamps();

private:
    TestEnvironment env;
};

void ControlCoreNotifyTest::initTestCase()
{
    QLoggingCategory::setFilterRules(QString::fromLatin1(kQuietRoutingLogs));
}

void ControlCoreNotifyTest::init()
{
    resetCoreState(env);
    comCon::setCurrentCH(Main());
    for (const SendType& peer : {Tablet, Laptop, SerialPc, UnitOnPeerList})
        comCon::appendConnectObj(peer);
}

void ControlCoreNotifyTest::peersButTheOrigin_data()
{
    QTest::addColumn<SendType>("origin");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("reached");   // by address, or by port for a serial peer

    // The tablet, laptop and serial PC; the expansion line is never among them.
    const QStringList all{"10.0.0.7", "10.0.0.9", "PC_FD"};
    QTest::newRow("fader from the screen") << FromPage << int(CTL_FADER) << all;
    QTest::newRow("fader from the tablet") << Tablet << int(CTL_FADER) << QStringList{"10.0.0.9", "PC_FD"};
    QTest::newRow("origin known by address only")
        << TabletOtherPort << int(CTL_MUTE) << QStringList{"10.0.0.9", "PC_FD"};
    QTest::newRow("serial peer's own change") << SerialPc << int(CTL_PFL) << QStringList{"10.0.0.7", "10.0.0.9"};
    // EQ reset and effect mode are the rows whose origin is written to as well.
    QTest::newRow("EQ reset reaches its origin too") << Tablet << int(CTL_EQ_RESET) << all;
    QTest::newRow("effect mode reaches its origin too") << Laptop << int(CTL_FX_MODE) << all;
    QTest::newRow("fader report") << FromFaders << int(CTL_FADER) << all;
}

void ControlCoreNotifyTest::peersButTheOrigin()
{
    QFETCH(SendType, origin);
    QFETCH(int, kind);
    QFETCH(QStringList, reached);
    ControlCore core;
    CoreRecorder recorder(&core);
    // Effect mode is sent on effect return 1 with value 3; other kinds use input 3.
    const unionCH channel = kind == CTL_FX_MODE ? FxReturn(0) : Input(2);
    MessageCtl msg = message(kind, channel, kind == CTL_FX_MODE ? 3 : 0);
    // A fader report carries its channel list, here just input 3.
    if (origin == FromFaders)
        msg.list = {Input(2)};

    core.snedData(origin, msg);

    QStringList got;
    for (const CoreWrite& write : recorder.writes) {
        // Every peer write asks for acknowledgement.
        QVERIFY(write.acknowledged);
        got.append(write.port);
    }
    QStringList expectedPorts;
    for (const QString& peer : reached)
        expectedPorts.append(peer == "PC_FD" ? QStringLiteral("PC_FD") : QStringLiteral("NET_UDP_FD"));
    QCOMPARE(got, expectedPorts);
}

void ControlCoreNotifyTest::onePacketOneSerialForEveryPeer()
{
    ControlCore core;
    QList<SendType> targets;
    QList<SendPack> packs;
    // A direct connection sees the full SendType with address and port, which the recorder's port
    // names cannot show.
    connect(&core, qOverload<SendType, SendPack>(&ControlCore::sigWrite), this,
            [&](const SendType& target, const SendPack& pack) {
                targets.append(target);
                packs.append(pack);
            });
    comCon::record(2).fader = 150;

    core.snedData(FromPage, message(CTL_FADER, Input(2)));

    // Every connected peer but the expansion unit's line, addressed in full.
    QCOMPARE(targets, (QList<SendType>{Tablet, Laptop, SerialPc}));
    // All three packs carry the same data and checkout, and the first asks to wait for
    // acknowledgement.
    QVERIFY(packs[0].wait);
    QCOMPARE(packs[1].data, packs[0].data);
    QCOMPARE(packs[2].checkout, packs[0].checkout);
    QCOMPARE(requestPayload(packs[0].data), comCon::findPcData(CTL_FADER, message(CTL_FADER, Input(2)), -1));
}

void ControlCoreNotifyTest::peerRecordsByKind_data()
{
    QTest::addColumn<SendType>("origin");
    QTest::addColumn<MessageCtl>("msg");
    // code and sub are passed to findPcData as given; sub is -1 where a single record is built
    // without a family.
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("sub");

    const int update = CTL_DATA_UPDATE;
    QTest::newRow("channel clear") << FromPage << message(CTL_CLEAR_CH, Input(1)) << update << int(CTL_CLEAR_CH);
    QTest::newRow("matrix fader as a family") << FromPage << message(CTL_FADER, unionCH(6, 2)) << update
                                              << int(CTL_FADER);
    // An input fader goes as its own record, while the matrix fader in the row above goes as a
    // data update family.
    QTest::newRow("input fader as one record") << FromPage << message(CTL_FADER, Input(1)) << int(CTL_FADER) << -1;
    QTest::newRow("effect reload") << FromPage << message(CTL_FX_UPDATE, FxReturn(1)) << update << int(CTL_EQ);
    // A side-chain change is reported as compressor data with sub 7.
    QTest::newRow("side chain") << FromPage << message(CTL_COMP_SIDECHAIN, Input(1)) << int(CTL_COMP) << 7;
    QTest::newRow("effect parameter") << FromPage << message(CTL_FX_PARAM, FxReturn(0), 402) << int(CTL_FX_DATA)
                                      << -1;
    QTest::newRow("fader report of EQ gains")
        << FromFaders << message(CTL_EQ_GAIN, Aux(1), 0, unionCH(), {Aux(1)}) << update << int(CTL_EQ_RESET);
    QTest::newRow("fader report of levels")
        << FromFaders << message(CTL_FADER, Input(0), 0, unionCH(), {Input(0), Input(5), unionCH(11, 1)}) << update
        << int(CTL_FADER);
}

void ControlCoreNotifyTest::peerRecordsByKind()
{
    QFETCH(SendType, origin);
    QFETCH(MessageCtl, msg);
    QFETCH(int, code);
    QFETCH(int, sub);
    // Gives input 2's record a fader level for the rows that name it.
    comCon::record(1).fader = 77;
    ControlCore core;
    CoreRecorder recorder(&core);

    core.snedData(origin, msg);

    // An empty record sends nothing at all.
    const QByteArray expected = comCon::findPcData(code, msg, sub);
    // When findPcData builds nothing for a row, no write at all may appear.
    QCOMPARE(recorder.writes.isEmpty(), expected.isEmpty());
    if (!expected.isEmpty())
        QCOMPARE(requestPayload(recorder.writes[0].frame), expected);
}

void ControlCoreNotifyTest::dcaClearPayload()
{
    ControlCore core;
    CoreRecorder recorder(&core);
    core.snedData(Tablet, message(CTL_DCA_CLEAR_EXB, unionCH(11, 0)));

    // 01, the factory code, FB, the DCA, then 2 for expansion unit B; not
    // back to the tablet that cleared.
    QCOMPARE(portsWritten(recorder), (QStringList{"NET_UDP_FD", "PC_FD"}));
    QCOMPARE(requestPayload(recorder.writes[0].frame), QByteArray::fromHex("01f4fb0b0002"));
}

void ControlCoreNotifyTest::noPeerNothingBuilt()
{
    // Clears every peer, then puts back only the expansion line, so the peer list is not empty yet
    // has no one to tell.
    for (const SendType& peer : comCon::connectObjList())
        comCon::removeConnectObj(peer);
    comCon::appendConnectObj(UnitOnPeerList);
    ControlCore core;
    CoreRecorder recorder(&core);
    core.snedData(FromPage, message(CTL_MUTE, Input(0)));
    core.snedData(FromPage, message(CTL_SELECT_CH, Input(0)));     // never told
    QVERIFY(recorder.writes.isEmpty());
}

void ControlCoreNotifyTest::centralControlBySubscription()
{
    using namespace comCon;
    // Controller subscribes to 0xB0 only; OtherController subscribes to 0xB1 and 0xB0.
    appendSubscribeType(Controller, 0xB0);
    appendSubscribeType(OtherController, 0xB1);
    appendSubscribeType(OtherController, 0xB0);
    // Each record's mute equals its index and its fader equals 200 minus its index, so a frame's
    // bytes show which records it was read from.
    for (int index = 0; index < CHANNELS_IN_USE; ++index) {
        record(index).mute = static_cast<unsigned char>(index);
        record(index).fader = static_cast<unsigned char>(200 - index);
    }
    ControlCore core;
    CoreRecorder recorder(&core);

    // A mute: only the controller that asked for mutes.
    core.sendDataHandle_CTL(FromPage, message(CTL_MUTE, Input(0)));
    QCOMPARE(recorder.writes.size(), 1);
    const CoreWrite mutes = recorder.writes[0];
    QCOMPARE(mutes.port, OtherController.name);
    QVERIFY(!mutes.acknowledged);
    // ff b1 is followed by 50 mute bytes, from records 0..33 and then 82..97.
    QByteArray expected = QByteArray::fromHex("ffb1");
    for (int index : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                      26, 27, 28, 29, 30, 31, 32, 33, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97})
        expected.append(char(index));
    QCOMPARE(mutes.frame, expected);

    // A fader level from one controller: the other subscriber only.
    recorder.clear();
    // Controller made this change, so only the other 0xB0 subscriber is written.
    core.sendDataHandle_CTL(Controller, message(CTL_FADER, Input(0)));
    QCOMPARE(portsWritten(recorder), QStringList{OtherController.name});
    // 52 bytes are a two-byte header plus 50 levels. The first level is c8 (200 − 0) and the last
    // is 200 − 97.
    QCOMPARE(recorder.writes[0].frame.size(), 52);
    QCOMPARE(recorder.writes[0].frame.left(3), QByteArray::fromHex("ffb0c8"));
    QCOMPARE(recorder.writes[0].frame.back(), char(200 - 97));

    // Any other kind: nothing.
    recorder.clear();
    // No controller subscribed to a type that PFL maps to, so nothing goes out.
    core.sendDataHandle_CTL(FromPage, message(CTL_PFL, Input(0)));
    QVERIFY(recorder.writes.isEmpty());
}

void ControlCoreNotifyTest::playListPositionBigEndian()
{
    comCon::appendSubscribeType(Controller, 0xBF);
    comCon::Mp3Data.fileCount = 0x0102;
    comCon::Mp3Data.trackNumber = 3;
    ControlCore core;
    CoreRecorder recorder(&core);
    core.sendDataHandle_CTL(FromPage, message(CTL_PLAYER, unionCH(12, 0)));
    QCOMPARE(recorder.writes.size(), 1);
    // After ff bf come the file count 0x0102 and the track number 3, each as four big-endian
    // bytes.
    QCOMPARE(recorder.writes[0].frame, QByteArray::fromHex("ffbf0000010200000003"));
    // Mp3Data is shared, so both fields are cleared after the checks.
    comCon::Mp3Data.fileCount = 0;
    comCon::Mp3Data.trackNumber = 0;
}

void ControlCoreNotifyTest::expansionPreamps_data()
{
    QTest::addColumn<MessageCtl>("msg");
    QTest::addColumn<bool>("sent");
    QTest::newRow("gain of a console input") << message(CTL_GAIN, Input(5)) << false;
    QTest::newRow("gain of expansion A input") << message(CTL_GAIN, unionCH(160, 5)) << true;
    QTest::newRow("gain of expansion B input") << message(CTL_GAIN, unionCH(162, 5)) << true;
    QTest::newRow("phantom power of expansion B input") << message(CTL_48V, unionCH(162, 15)) << true;
    QTest::newRow("mute of expansion A input") << message(CTL_MUTE, unionCH(160, 5)) << false;
    // Only gain and phantom of expansion inputs 0..15 are sent; a console input, a mute, or input
    // 16 produce nothing.
    QTest::newRow("gain of an input beyond the unit") << message(CTL_GAIN, unionCH(160, 16)) << false;
}

void ControlCoreNotifyTest::expansionPreamps()
{
    QFETCH(MessageCtl, msg);
    QFETCH(bool, sent);
    ControlCore core;
    CoreRecorder recorder(&core);
    core.snedExData(FromPage, msg);
    if (!sent) {
        QVERIFY(recorder.writes.isEmpty());
        return;
    }
    QCOMPARE(portsWritten(recorder), QStringList{CorePort::ExpansionA});
    const CoreWrite write = recorder.writes[0];
    QVERIFY(write.acknowledged);
    // The unit's data frame: its body names the unit and the input.
    QCOMPARE(write.frame.left(3), QByteArray::fromHex("fa21d4"));
    QCOMPARE(write.frame.mid(5, write.frame.size() - 6), comCon::findExVal(msg.CTL, msg.CH.type, msg.CH.num));
}

QTEST_MAIN(ControlCoreNotifyTest)
#include "test_controlcore_notify.moc"
