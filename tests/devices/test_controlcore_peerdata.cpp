// Bulk data from the remote controllers: a peer's data query answered with
// the whole state (and that answer going out in pieces a peer puts back
// together), full-state uploads taken only from a console of the same type,
// send tables with their echo to the page, effect uploads, and the assembly
// of batch loads from their pieces.

#include "core/comcon.h"
#include "core/metatypes.h"
#include "core_fixture.h"
#include "device_harness.h"
#include "devices/ports/cdownreadport.h"
#include "devices/ports/cdownwriteport.h"
#include "devices/surface/comcon_fader_frames.h"
#include "devices/core/controlcore.h"
#include "storage/state_saving.h"
#include "testenvironment.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QtEndian>
#include <QTest>

#include <memory>

namespace {

// Drives a ControlCore through its peer slots (onSendData, onBatchDataHandle, onDataUpdata) and
// checks what it produces: writes and echoes through CoreRecorder, overlay requests through
// OverlayLog, and signals through QSignalSpy. Uploads are built with the same comCon record
// helpers the core reads, so each test's bytes follow the packing in use. init() calls
// resetCoreState before every test and registers Tablet and Laptop, and many checks depend on that
// order and on which of the two is the sender. One test also runs a real CDownWritePort against a
// UDP peer from DeviceHarness, so the answer can be seen leaving in acknowledged pieces.
const SendType Tablet(QStringLiteral("NET_UDP_FD"), QStringLiteral("10.0.0.7"), QStringLiteral("36895"));
// Differs from Tablet only in address, so tests can tell the sender of an upload from the other
// peer that must hear about it.
const SendType Laptop(QStringLiteral("NET_UDP_FD"), QStringLiteral("10.0.0.9"), QStringLiteral("36895"));

// The index is narrowed to unsigned char, so values above 255 would wrap.
constexpr unionCH Matrix(int n) { return unionCH(CHANNEL_MATRIX, static_cast<unsigned char>(n)); }

// The header the peers' batch protocol puts before an assembled load.
const QByteArray BatchHeader("HEADER-8");

// The version bytes are packed as one record in the peer direction, which is the form fullState
// places right after its leading zero byte.
QByteArray versionRecord(const QByteArray& version)
{
    QByteArray body = version;
    return comCon::DataToPack(0xFF, comCon::TOWARD_PEER, body);
}

// The level goes out as a single char, so only its low 8 bits are kept; for example, 130 is sent
// as byte 0x82.
QByteArray faderRecord(unionCH ch, int level)
{
    return comCon::channelRecord(comCon::ControlToData(CTL_FADER), ch, QByteArray(1, char(level)),
                                 comCon::TOWARD_PEER);
}

// A full state as a peer uploads it: 00, the version record, records.
QByteArray fullState(const QByteArray& records, const QByteArray& version = hex("182001"))
{
    return QByteArray(1, '\0') + versionRecord(version) + records;
}

// Layout: piece count, then this piece's 1-based number, then the data, and both header bytes are
// single chars. For example, piece(3, 2, d) gives 03 02 followed by d.
QByteArray piece(int count, int number, const QByteArray& data)
{
    return QByteArray(1, char(count)) + char(number) + data;
}

// The port text the reader records for a peer: the port field of the socket
// address read without byte-order conversion.
QString rawPortText(quint16 port)
{
    // On a little-endian host the two bytes are swapped before printing, so port 36895 (0x901F)
    // reads as 8080 (0x1F90). On a big-endian host the number is unchanged.
    return QString::number(qToBigEndian(port));
}

// The overlay requests of the core, in order: "show FLAG ms" or "hide FLAG".
class OverlayLog : public QObject {
public:
    // Only the flag and duration of sigLoadind are logged and its two string arguments are
    // dropped, so the checks compare which overlay was shown and for how long.
    explicit OverlayLog(ControlCore* core)
    {
        connect(core, &ControlCore::sigLoadind, this, [this](const QString& flag, int ms, const QString&, const QString&) {
            events.append(QStringLiteral("show %1 %2").arg(flag).arg(ms));
        });
        connect(core, &ControlCore::sigHideLoadind, this,
                [this](const QString& flag) { events.append(QStringLiteral("hide %1").arg(flag)); });
    }
    // Appended in signal order, so the comparisons check the order of shows and hides as well as
    // what they are.
    QStringList events;
};

// Levels of records 0 to count-1 in order, returned as one list so a mismatch shows the whole row
// of faders.
QList<int> inputFaders(int count)
{
    QList<int> levels;
    for (int i = 0; i < count; ++i)
        levels.append(comCon::record(i).fader);
    return levels;
}

} // namespace

// Each test builds its own ControlCore after init() has reset the shared comCon state, so no core
// state carries over from one test to the next.
class ControlCorePeerDataTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void dataQueryIsAnsweredWithTheWholeState();
    void answerGoesOutInPiecesThatReassembleIntoTheState();

    void batchAssembly_data();
    void batchAssembly();
    void batchBeyondTheLimitIsDropped();

    void fullStateUpload_data();
    void fullStateUpload();
    void fullStateReplacesTheLinkGroups();

    void sendTableEcho_data();
    void sendTableEcho();
    void sendTableGoesToDspFadersAndOtherPeers();

    void faderUploadMovesTheFaders();
    void eqUploadReloadsEachRecordsChannel();
    void effectUploadNotice_data();
    void effectUploadNotice();
    void channelClearUpload();
    void tooShortUploadsAreIgnored();

private:
    TestEnvironment env;
};

void ControlCorePeerDataTest::initTestCase()
{
    // Done once for the whole run, before any data rows or spies use the custom types.
    registerMessageTypes();
    QLoggingCategory::setFilterRules(QString::fromLatin1(kQuietRoutingLogs));
}

void ControlCorePeerDataTest::init()
{
    resetCoreState(env);
    // Language 0 gives the English notices; the tests that check other texts set their own
    // language.
    comCon::SysData.language = 0;
    // Input starts open. fullStateUpload checks that an accepted upload closes it and that a
    // refused one leaves it open.
    comCon::INITEND = true;
    // Input 7 is the shown channel for every test that does not pick its own.
    comCon::setCurrentCH(Input(7));
    // Registration order matters: the refusal check compares connectObjList against the order left
    // after one peer is removed.
    for (const SendType& peer : {Tablet, Laptop})
        comCon::appendConnectObj(peer);
}

void ControlCorePeerDataTest::dataQueryIsAnsweredWithTheWholeState()
{
    // A changed fader makes the expected dump differ from a freshly reset image.
    comCon::record(3).fader = 123;
    ControlCore core;
    CoreRecorder recorder(&core);

    core.onSendData(Tablet, hex("0100"));

    QCOMPARE(recorder.writes.size(), 1);
    const CoreWrite& answer = recorder.writes.constFirst();
    QCOMPARE(answer.port, Tablet.name);
    QVERIFY(answer.acknowledged);
    // The acknowledgement key is derived from the frame's fourth byte.
    QCOMPARE(answer.key, comCon::checkoutKey(static_cast<unsigned char>(answer.frame.at(3))));
    // The expected dump is taken after the core has answered; both see the same image because
    // nothing changes in between.
    QByteArray expected = hex("01f200") + comCon::toCommunicationDataByteArray();
    QCOMPARE(requestPayload(answer.frame), expected);
}

void ControlCorePeerDataTest::answerGoesOutInPiecesThatReassembleIntoTheState()
{
    DeviceHarness harness(env.root());
    CDownReadPort ports;
    ports.init();       // the port table and the UDP socket; no reader thread
    CDownWritePort writer;
    // The peer answers at the environment's UDP port, and its own port is read back through port()
    // for the SendType below.
    UdpPeer* peer = harness.addUdpPeer(QStringLiteral("127.0.0.2"), 0, env.udpPort());
    QVERIFY(peer);
    // The peer is registered under the port text the reader would record, so the writer's target
    // matches the one its acknowledgements name.
    const SendType asking(QStringLiteral("NET_UDP_FD"), QStringLiteral("127.0.0.2"), rawPortText(peer->port()));
    comCon::appendConnectObj(asking);

    comCon::record(3).fader = 123;
    comCon::record(9).mute = 127;
    ControlCore core;
    SendPack answer;
    // The answer is captured for the later comparison and also handed to the real writer, which
    // splits it into pieces.
    connect(&core, qOverload<SendType, SendPack>(&ControlCore::sigWrite), &writer,
            [&](const SendType& target, const SendPack& pack) {
                answer = pack;
                writer.Write(target, pack);
            });
    // An empty query also gets the full-state answer.
    core.onSendData(asking, QByteArray());
    // More than two piece sizes guarantees at least three pieces, so a middle piece is exercised.
    // The count below is a ceiling division: for example, 2500 bytes with a piece size of 1000
    // gives 3.
    QVERIFY(answer.data.size() > 2 * CDownWritePort::BatchPieceSize);

    // The peer acknowledges each piece; the next one follows.
    const int count = (answer.data.size() + CDownWritePort::BatchPieceSize - 1) / CDownWritePort::BatchPieceSize;
    QByteArray joined;
    QList<QByteArray> pieces;
    for (int i = 1; i <= count; ++i) {
        QVERIFY2(peer->waitForDatagrams(i), qPrintable(QStringLiteral("piece %1 of %2").arg(i).arg(count)));
        const QByteArray frame = peer->received().at(i - 1).data;
        QCOMPARE(frame.left(3), hex("ad2156"));
        const QByteArray payload = requestPayload(frame);
        // With a count of 3, the second piece's payload begins 01 e1 03 02.
        QCOMPARE(payload.left(4), hex("01e1") + char(count) + char(i));
        // joined keeps only the data after the four header bytes, to rebuild the answer. pieces
        // keeps everything from the count byte on, which is the form onBatchDataHandle takes.
        joined += payload.mid(4);
        pieces.append(payload.mid(2));
        // The acknowledgement key comes from the frame's fourth byte, the same way the core
        // derived its own answer key.
        writer.onCheckoutData(asking, comCon::checkoutKey(static_cast<unsigned char>(frame.at(3))));
    }
    QCOMPARE(joined, answer.data);
    // The short wait lets any extra datagram arrive before the count is checked.
    QTest::qWait(20);
    QCOMPARE(peer->received().size(), count);      // nothing after the last piece

    // Loaded back as a peer's batch, the pieces restore the state they left.
    comCon::record(3).fader = 0;
    comCon::record(9).mute = 0;
    QSignalSpy allUpdate(&core, &ControlCore::sigAllUpdate);
    for (const QByteArray& part : pieces)
        core.onBatchDataHandle(asking, part);
    // All the pieces together produce exactly one full update.
    QCOMPARE(allUpdate.count(), 1);
    QCOMPARE(int(comCon::record(3).fader), 123);
    QCOMPARE(int(comCon::record(9).mute), 127);
    // The peer added by this test is unregistered again.
    comCon::removeConnectObj(asking);
}

void ControlCorePeerDataTest::batchAssembly_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QList<int>>("faders");        // inputs 1-6 afterwards
    QTest::addColumn<int>("uploads");
    QTest::addColumn<QStringList>("overlay");

    // Only the first piece carries the batch header and the full-state lead; the later pieces
    // carry bare records that are appended to it.
    const QByteArray first = BatchHeader + fullState(faderRecord(Input(0), 10));
    const QByteArray second = faderRecord(Input(1), 11);
    const QByteArray third = faderRecord(Input(2), 12);
    // A complete load in one piece, setting record 5 (the sixth fader in the lists) to 15.
    const QByteArray alone = BatchHeader + fullState(faderRecord(Input(5), 15));
    // Expected overlay traffic: the data-load overlay opens on a first piece; when a transfer
    // ends, the message overlay and the data-load overlay are hidden; the DSP-load overlay is
    // shown only when a load is applied.
    const QString opened = QStringLiteral("show DATA_LOAD 30000");
    const QString messageHidden = QStringLiteral("hide MS_LOAD");
    const QString closed = QStringLiteral("hide DATA_LOAD");
    const QString applying = QStringLiteral("show DSP_LOAD 5000");

    QTest::newRow("1/3 2/3 3/3") << QList<QByteArray>{piece(3, 1, first), piece(3, 2, second), piece(3, 3, third)}
                                 << QList<int>{10, 11, 12, 0, 0, 0} << 1
                                 << QStringList{opened, messageHidden, closed, applying};
    // A missing middle piece drops the transfer, and none of its records are applied.
    QTest::newRow("1/3 3/3: dropped") << QList<QByteArray>{piece(3, 1, first), piece(3, 3, third)}
                                      << QList<int>{0, 0, 0, 0, 0, 0} << 0
                                      << QStringList{opened, messageHidden, closed};
    // A new 1/1 piece abandons the unfinished 1/3 transfer and only its own record lands. The
    // single piece does not reopen the data-load overlay.
    QTest::newRow("1/3 then 1/1: the single piece alone")
        << QList<QByteArray>{piece(3, 1, first), piece(1, 1, alone)} << QList<int>{0, 0, 0, 0, 0, 15} << 1
        << QStringList{opened, messageHidden, closed, applying};
    // A single-piece load only closes the data-load overlay and shows the DSP-load overlay; it
    // never opens the data-load overlay or hides the message overlay.
    QTest::newRow("1/1 after a whole transfer")
        << QList<QByteArray>{piece(3, 1, first), piece(3, 2, second), piece(3, 3, third), piece(1, 1, alone)}
        << QList<int>{10, 11, 12, 0, 0, 15} << 2
        << QStringList{opened, messageHidden, closed, applying, closed, applying};
    // The repeated 2/3 is not appended a second time.
    QTest::newRow("a resent piece is taken once")
        << QList<QByteArray>{piece(3, 1, first), piece(3, 2, second), piece(3, 2, second), piece(3, 3, third)}
        << QList<int>{10, 11, 12, 0, 0, 0} << 1 << QStringList{opened, messageHidden, closed, applying};
    // After 3/3 has dropped the transfer, the late 2/3 is not taken up, so only one close is
    // logged.
    QTest::newRow("1/3 3/3 2/3: nothing after the drop")
        << QList<QByteArray>{piece(3, 1, first), piece(3, 3, third), piece(3, 2, second)}
        << QList<int>{0, 0, 0, 0, 0, 0} << 0 << QStringList{opened, messageHidden, closed};
    // With a count of 2, piece 2 is the last one; with no transfer open, it only closes the
    // overlay.
    QTest::newRow("last piece without a transfer") << QList<QByteArray>{piece(2, 2, second)}
                                                   << QList<int>{0, 0, 0, 0, 0, 0} << 0 << QStringList{closed};
    // Malformed pieces inside a transfer are skipped without ending it: a one-byte piece, an empty
    // one, number 0 and number 4 of 3. The transfer then completes normally.
    QTest::newRow("pieces under two bytes, numbers outside the count")
        << QList<QByteArray>{piece(3, 1, first), QByteArray(1, char(3)), QByteArray(), piece(3, 0, second),
                             piece(3, 4, second), piece(3, 2, second), piece(3, 3, third)}
        << QList<int>{10, 11, 12, 0, 0, 0} << 1 << QStringList{opened, messageHidden, closed, applying};
}

void ControlCorePeerDataTest::batchAssembly()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QList<int>, faders);
    QFETCH(int, uploads);
    QFETCH(QStringList, overlay);
    ControlCore core;
    OverlayLog log(&core);
    QSignalSpy allUpdate(&core, &ControlCore::sigAllUpdate);

    // All the pieces come from the same peer.
    for (const QByteArray& part : pieces)
        core.onBatchDataHandle(Tablet, part);

    QCOMPARE(inputFaders(6), faders);
    QCOMPARE(allUpdate.count(), uploads);
    QCOMPARE(log.events, overlay);
}

void ControlCorePeerDataTest::batchBeyondTheLimitIsDropped()
{
    ControlCore core;
    OverlayLog log(&core);
    QSignalSpy allUpdate(&core, &ControlCore::sigAllUpdate);
    // Three pieces of 60000 bytes each make an assembled load over the core's size limit.
    const QByteArray filler(60000, '\x55');

    core.onBatchDataHandle(Tablet, piece(3, 1, BatchHeader + fullState(faderRecord(Input(0), 10)) + filler));
    core.onBatchDataHandle(Tablet, piece(3, 2, filler));
    core.onBatchDataHandle(Tablet, piece(3, 3, filler));      // 180 KB in all

    QCOMPARE(allUpdate.count(), 0);
    QCOMPARE(int(comCon::record(0).fader), 0);
    // A dropped oversize load still closes the data-load overlay.
    QCOMPARE(log.events.constLast(), QStringLiteral("hide DATA_LOAD"));

    // The next transfer starts clean.
    core.onBatchDataHandle(Tablet, piece(1, 1, BatchHeader + fullState(faderRecord(Input(0), 10))));
    // One update and fader 10 show that the earlier 180000 bytes were discarded rather than
    // prepended to this load.
    QCOMPARE(allUpdate.count(), 1);
    QCOMPARE(int(comCon::record(0).fader), 10);
}

void ControlCorePeerDataTest::fullStateUpload_data()
{
    QTest::addColumn<QByteArray>("upload");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("refusal");          // empty: taken

    const QByteArray records = faderRecord(Input(4), 99);
    // 18 20 01 is accepted, and bytes after it are ignored. The rows below show that 18 20 02, or
    // the same bytes behind a leading 00, are refused.
    QTest::newRow("18 20 01") << fullState(records) << 0 << QString();
    QTest::newRow("18 20 01 and further bytes") << fullState(records, hex("1820010a0b")) << 0 << QString();
    QTest::newRow("18 20 02") << fullState(records, hex("182002")) << 0
                              << QStringLiteral("The data type does not match!");
    // Refusal texts follow SysData.language, as the rows pair them: 0 English, 1 simplified
    // Chinese, 2 traditional Chinese.
    QTest::newRow("18 20 01 behind a zero byte") << fullState(records, hex("00182001")) << 1
                                                 << QStringLiteral("数据类型不匹配！");
    // An upload without any version record is refused as well.
    QTest::newRow("no version record") << QByteArray(1, '\0') + records << 2 << QStringLiteral("數據類型不匹配！");
}

void ControlCorePeerDataTest::fullStateUpload()
{
    QFETCH(QByteArray, upload);
    QFETCH(int, language);
    QFETCH(QString, refusal);
    comCon::SysData.language = language;
    ControlCore core;
    CoreRecorder recorder(&core);
    OverlayLog log(&core);
    QSignalSpy allUpdate(&core, &ControlCore::sigAllUpdate);
    QSignalSpy notices(&core, &ControlCore::sigPromptbox);

    core.onDataUpdata(Tablet, upload);

    // A refusal shows one notice for 3000 ms and drops the sender from the peer list. It writes
    // nothing, opens no overlay, and leaves both the image and the input flag untouched.
    if (!refusal.isEmpty()) {
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), refusal);
        QCOMPARE(notices.at(0).at(1).toInt(), 3000);
        QCOMPARE(comCon::connectObjList(), QList<SendType>{Laptop});
        QVERIFY(recorder.writes.isEmpty());
        QVERIFY(log.events.isEmpty());
        QCOMPARE(allUpdate.count(), 0);
        QVERIFY(comCon::INITEND);
        QCOMPARE(int(comCon::record(4).fader), 0);
        return;
    }

    QCOMPARE(notices.count(), 0);
    QCOMPARE(int(comCon::record(4).fader), 99);
    QCOMPARE(allUpdate.count(), 1);
    // The sender is remembered as the source of the current data.
    QCOMPARE(comCon::dataSource(), Tablet);
    QCOMPARE(log.events, QStringList{"show DSP_LOAD 5000"});

    // The faders drop their links (the image does not ask to keep them); every
    // peer hears "loading", the others then "loaded".
    const QList<CoreWrite> faders = recorder.to(CorePort::Faders);
    QCOMPARE(faders.size(), 1);
    // The key is the same FaderCtl call built with true, the pair pattern FaderUpdate also uses.
    QCOMPARE(faders[0].frame, comCon::FaderCtl(0, 240, false));
    QCOMPARE(faders[0].key, comCon::FaderCtl(0, 240, true));
    const QList<CoreWrite> toPeers = recorder.to(Tablet.name);
    // Three writes: the loading status once per peer (with identical frames), then the loaded
    // status, with acknowledgement, for the peer that did not send.
    QCOMPARE(toPeers.size(), 3);
    const QByteArray status(1, char(comCon::ControlToData(CTL_STATUS)));
    QCOMPARE(requestPayload(toPeers[0].frame), hex("01") + status + hex("007e"));
    QCOMPARE(toPeers[1].frame, toPeers[0].frame);
    QCOMPARE(requestPayload(toPeers[2].frame),
             hex("01") + status + char(comCon::ControlToData(CTL_DATA_UPDATE)) + hex("007f"));
    QVERIFY(toPeers[2].acknowledged);
    // An accepted upload keeps both peers registered, unlike a refused one.
    QCOMPARE(comCon::connectObjList(), (QList<SendType>{Tablet, Laptop}));

    // Input stays closed until the small displays are ready again.
    QVERIFY(!comCon::INITEND);
    // Screen state 1 is what reopens input after an accepted upload.
    core.onScreenState(1);
    QVERIFY(comCon::INITEND);
}

void ControlCorePeerDataTest::fullStateReplacesTheLinkGroups()
{
    // Link groups, link bytes and a channel name are set up so the upload can be seen to replace
    // them.
    comCon::global().linkReload = 1;
    comCon::record(2).linkGroup = 4;
    comCon::record(3).linkGroup = 4;
    comCon::setLinkGroup(3, {Input(2), Input(3)});
    comCon::setChannelName(5, QStringLiteral("Vocal"));
    ControlCore core;
    CoreRecorder recorder(&core);

    // The laptop sends this time, so the tablet is the other peer.
    core.onDataUpdata(Laptop, fullState(faderRecord(Input(0), 1)));

    QCOMPARE(int(comCon::record(2).linkGroup), 0);
    QCOMPARE(int(comCon::record(3).linkGroup), 0);
    for (const QList<unionCH>& group : comCon::linkGroups())
        QVERIFY(group.isEmpty());
    QVERIFY(!comCon::hasChannelName(5));
    QVERIFY(recorder.to(CorePort::Faders).isEmpty());   // links reloaded, not cleared on the faders
    // "Loaded" goes to the tablet only: the laptop sent the state.
    QCOMPARE(recorder.writes.size(), 3);
    // The third frame's bytes at offsets 6 to 8 match the start of the loaded-status payload
    // checked in fullStateUpload.
    QCOMPARE(recorder.writes[2].frame.mid(6, 3),
             hex("01") + char(comCon::ControlToData(CTL_STATUS)) + char(comCon::ControlToData(CTL_DATA_UPDATE)));
}

void ControlCorePeerDataTest::sendTableEcho_data()
{
    QTest::addColumn<unionCH>("current");
    QTest::addColumn<unionCH>("source");
    QTest::addColumn<unionCH>("destination");
    QTest::addColumn<bool>("echoed");
    QTest::addColumn<unionCH>("ch");
    // ch and ch2 are the echo's channel pair, checked only when echoed is true; none fills them
    // otherwise.
    QTest::addColumn<unionCH>("ch2");

    const unionCH none;
    QTest::newRow("input shown, its send") << Input(3) << Input(3) << Aux(2) << true << Input(3) << Aux(2);
    QTest::newRow("effect return shown, send to an AUX bus")
        << FxReturn(0) << FxReturn(0) << Aux(1) << true << FxReturn(0) << Aux(1);
    // With a matrix as destination, the echo puts the matrix first and the source second. With an
    // AUX destination the source comes first.
    QTest::newRow("effect return shown, send to a matrix")
        << FxReturn(0) << FxReturn(0) << Matrix(1) << true << Matrix(1) << FxReturn(0);
    QTest::newRow("AUX bus shown, its send to a matrix")
        << Aux(2) << Aux(2) << Matrix(0) << true << Matrix(0) << Aux(2);
    // Sends from the main bus are not echoed, whichever end is shown; the matrix row below shows
    // the same.
    QTest::newRow("main shown, its send: no echo") << Main() << Main() << Matrix(0) << false << none << none;
    QTest::newRow("AUX bus shown, an input's send into it")
        << Aux(4) << Input(1) << Aux(4) << true << Input(1) << Aux(4);
    QTest::newRow("AUX bus shown, an effect return's send into it")
        << Aux(4) << FxReturn(1) << Aux(4) << true << FxReturn(1) << Aux(4);
    QTest::newRow("matrix shown, an effect return's send into it")
        << Matrix(2) << FxReturn(0) << Matrix(2) << true << Matrix(2) << FxReturn(0);
    QTest::newRow("matrix shown, an AUX bus's send into it")
        << Matrix(2) << Aux(3) << Matrix(2) << true << Matrix(2) << Aux(3);
    QTest::newRow("matrix shown, the main bus's send into it: no echo")
        << Matrix(2) << Main() << Matrix(2) << false << none << none;
    // Input 7 is shown, but the send runs from input 1 to AUX 0, so neither end is on the page.
    QTest::newRow("neither end shown: no echo") << Input(7) << Input(1) << Aux(0) << false << none << none;
}

void ControlCorePeerDataTest::sendTableEcho()
{
    QFETCH(unionCH, current);
    QFETCH(unionCH, source);
    QFETCH(unionCH, destination);
    QFETCH(bool, echoed);
    QFETCH(unionCH, ch);
    QFETCH(unionCH, ch2);
    comCon::setCurrentCH(current);
    ControlCore core;
    CoreRecorder recorder(&core);
    const int code = comCon::ControlToData(CTL_SEND_TO_CH);
    // A send into the main bus carries a two-byte level and every other destination a one-byte
    // level; for example, AUX 2 gets the single byte 88.
    const QByteArray level(destination.type == CHANNEL_MAIN ? 2 : 1, char(88));

    // The upload is the send code followed by one send record for the single source channel.
    core.onDataUpdata(Tablet, QByteArray(1, char(code)) +
                                  comCon::sendRecord(code, comCon::ChannelRange::single(source), destination, level,
                                                     comCon::TOWARD_PEER));

    QCOMPARE(recorder.echoes.size(), echoed ? 1 : 0);
    QCOMPARE(recorder.to(CorePort::DspAndEffects).size(), 1);     // always the DSP packet
    if (!echoed)
        return;
    const MessageCtl& echo = recorder.echoes[0].msg;
    QCOMPARE(recorder.echoes[0].origin, Tablet);
    QCOMPARE(int(echo.CTL), int(CTL_SEND_TO_CH));
    QCOMPARE(echo.CH, ch);
    QCOMPARE(echo.CH2, ch2);
    // The echo carries value 0, not the uploaded level.
    QCOMPARE(echo.value, 0);
}

void ControlCorePeerDataTest::sendTableGoesToDspFadersAndOtherPeers()
{
    ControlCore core;
    CoreRecorder recorder(&core);
    const int code = comCon::ControlToData(CTL_SEND_TO_CH);
    // Inputs 1 to 2 into AUX 2, with one level byte per channel of the range: 4d, then 4e.
    const QByteArray table = comCon::sendRecord(code, comCon::ChannelRange{CHANNEL_INPUT, 1, 2}, Aux(2),
                                                hex("4d4e"), comCon::TOWARD_PEER)
        + comCon::sendRecord(code, comCon::ChannelRange::single(Input(6)), Matrix(3), hex("21"),
                             comCon::TOWARD_PEER)
        // A bus number outside the table: refused whole.
        + comCon::sendRecord(code, comCon::ChannelRange::single(Input(6)), Aux(40), hex("21"), comCon::TOWARD_PEER);

    // The laptop sends, so the tablet is the other peer.
    core.onDataUpdata(Laptop, QByteArray(1, char(code)) + table);

    // Each channel in the range takes its own level byte, in order.
    QCOMPARE(int(comCon::record(1).auxSend[2]), 0x4d);
    QCOMPARE(int(comCon::record(2).auxSend[2]), 0x4e);
    // One entry per record: the range, the other end and, for AUX and effect
    // sends, the level of the range's first channel as the image has it now.
    const QList<CoreWrite> dsp = recorder.to(CorePort::DspAndEffects);
    QCOMPARE(dsp.size(), 1);
    QVERIFY(dsp[0].acknowledged);
    // The matrix entry carries no level, and the refused AUX 40 record adds no entry.
    QCOMPARE(requestPayload(dsp[0].frame), hex("f000") + rec("21 01 01 02 05 02 4d") + rec("21 01 06 06 06 03"));

    const QList<CoreWrite> faders = recorder.to(CorePort::Faders);
    QVERIFY(!faders.isEmpty());
    // After the sends are applied the faders are asked to refresh, and local-mode data is marked
    // for saving.
    QCOMPARE(faders.constLast().frame, comCon::FaderUpdate(false));
    QVERIFY(core.pendingSaveMask() & comCon::SAVE_LOCAL_MODE);

    // The other peers get the table as it came, the sender does not.
    const QList<CoreWrite> peers = recorder.to(Tablet.name);
    QCOMPARE(peers.size(), 1);
    QVERIFY(peers[0].acknowledged);
    // Other peers get the table unchanged, including the AUX 40 record the DSP packet left out.
    QCOMPARE(requestPayload(peers[0].frame), hex("01") + table);
    QVERIFY(recorder.echoes.isEmpty());
}

void ControlCorePeerDataTest::faderUploadMovesTheFaders()
{
    ControlCore core;
    CoreRecorder recorder(&core);
    const int code = comCon::ControlToData(CTL_FADER);

    // Two records follow a single fader code byte.
    core.onDataUpdata(Tablet, QByteArray(1, char(code)) + faderRecord(Input(1), 120) + faderRecord(Input(2), 130));

    QCOMPARE(int(comCon::record(1).fader), 120);
    QCOMPARE(int(comCon::record(2).fader), 130);
    // One message for the whole upload, its records' channels listed.
    QCOMPARE(recorder.echoes.size(), 1);
    const MessageCtl& msg = recorder.echoes[0].msg;
    QCOMPARE(int(msg.CTL), int(CTL_FADER));
    // The message's own channel is the channel of its first record.
    QCOMPARE(msg.CH, Input(1));
    QCOMPARE(msg.list, (QList<unionCH>{Input(1), Input(2)}));
    // One DSP packet is sent for the whole upload.
    QCOMPARE(recorder.to(CorePort::DspAndEffects).size(), 1);
    const QList<CoreWrite> faders = recorder.to(CorePort::Faders);
    QVERIFY(!faders.isEmpty());
    QCOMPARE(faders.constLast().frame, comCon::FaderUpdate(false));
    QCOMPARE(faders.constLast().key, comCon::FaderUpdate(true));
}

void ControlCorePeerDataTest::eqUploadReloadsEachRecordsChannel()
{
    // The EQ records of the console's own dump, one per channel range.
    const int code = comCon::ControlToData(CTL_EQ);
    QByteArray upload(1, char(code));
    QList<unionCH> firstChannels;
    QByteArray dump = comCon::toCommunicationDataByteArray();
    QByteArray record;
    // Byte 1 of each record is its code, and bytes 2 and 3 its channel type and number, as the
    // unionCH built below reads them.
    for (comCon::RecordWalker walker(dump); walker.next(record);) {
        // Only the first three EQ records longer than four bytes are used.
        if (record.size() > 4 && static_cast<unsigned char>(record.at(1)) == code && firstChannels.size() < 3) {
            // Three stray bytes go before each record; the reload list still matches the records,
            // so these bytes do not disturb the reading.
            upload += hex("f0f1f2") + record;
            firstChannels.append(unionCH(static_cast<unsigned char>(record.at(2)), static_cast<unsigned char>(record.at(3))));
        }
    }
    QCOMPARE(firstChannels.size(), 3);
    ControlCore core;
    CoreRecorder recorder(&core);

    core.onDataUpdata(Tablet, upload);

    QList<unionCH> reloaded;
    // Each echo must be an effect update, one per record, in record order.
    for (const CoreRecorder::Echo& echo : recorder.echoes) {
        QCOMPARE(int(echo.msg.CTL), int(CTL_FX_UPDATE));
        reloaded.append(echo.msg.CH);
    }
    QCOMPARE(reloaded, firstChannels);
}

void ControlCorePeerDataTest::effectUploadNotice_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("notice");

    QTest::newRow("both returns") << 2 << 0 << QStringLiteral("Done!");
    QTest::newRow("both returns, simplified Chinese") << 2 << 1 << QStringLiteral("完成!");
    QTest::newRow("one return") << 1 << 0 << QStringLiteral("Load error!");
    QTest::newRow("one return, simplified Chinese") << 1 << 1 << QStringLiteral("加载出错!");
    QTest::newRow("one return, traditional Chinese") << 1 << 2 << QStringLiteral("加載出錯!");
}

void ControlCorePeerDataTest::effectUploadNotice()
{
    QFETCH(int, records);
    QFETCH(int, language);
    QFETCH(QString, notice);
    comCon::SysData.language = language;

    // The dump's effect record holds both returns; a peer sends one per return.
    const int code = comCon::ControlToData(CTL_FX_DATA);
    QByteArray both;
    QByteArray dump = comCon::toCommunicationDataByteArray();
    QByteArray record;
    for (comCon::RecordWalker walker(dump); walker.next(record);) {
        // The loop keeps the last effect record in the dump.
        if (static_cast<unsigned char>(record.at(1)) == code)
            both = record;
    }
    QVERIFY(!both.isEmpty());
    // The values after the record's five-byte head split evenly into two returns; for example, a
    // 45-byte record gives a width of 20.
    const int width = (both.size() - 5) / 2;
    QByteArray upload(1, char(code));
    for (int n = 0; n < records; ++n) {
        // Return n takes the n-th block of width bytes.
        QByteArray values = both.mid(5 + n * width, width);
        upload += comCon::channelRecord(code, FxReturn(n), values, comCon::TOWARD_PEER);
    }
    ControlCore core;
    CoreRecorder recorder(&core);
    QSignalSpy notices(&core, &ControlCore::sigPromptbox);

    core.onDataUpdata(Tablet, upload);

    // Every effect upload gets a notice for 3000 ms: the success text when both returns came, the
    // error text when only one did.
    QCOMPARE(notices.count(), 1);
    QCOMPARE(notices.at(0).at(0).toString(), notice);
    QCOMPARE(notices.at(0).at(1).toInt(), 3000);
    // Each record went through the ordinary handling.
    QCOMPARE(recorder.echoes.size(), records);
    // Only the first echo's control code is checked.
    QCOMPARE(int(recorder.echoes[0].msg.CTL), int(CTL_FX_DATA));
}

void ControlCorePeerDataTest::channelClearUpload()
{
    ControlCore core;
    CoreRecorder recorder(&core);

    // A clear upload has three header bytes followed by records. Here the clear is echoed for
    // input 3, and its fader record is applied.
    core.onDataUpdata(Tablet, hex("fa0103") + faderRecord(Input(3), 44));
    QCOMPARE(int(comCon::record(3).fader), 44);
    QCOMPARE(recorder.echoes.size(), 1);
    QCOMPARE(int(recorder.echoes[0].msg.CTL), int(CTL_CLEAR_CH));
    QCOMPARE(recorder.echoes[0].msg.CH, Input(3));

    // A channel without a record is not cleared, and its records not applied.
    recorder.clear();
    // Only the third header byte differs from the upload above; with 30 nothing is cleared or
    // applied, and the fader stays at 44.
    core.onDataUpdata(Tablet, hex("fa0130") + faderRecord(Input(3), 45));
    QVERIFY(recorder.echoes.isEmpty());
    QCOMPARE(int(comCon::record(3).fader), 44);
}

void ControlCorePeerDataTest::tooShortUploadsAreIgnored()
{
    ControlCore core;
    CoreRecorder recorder(&core);
    QSignalSpy allUpdate(&core, &ControlCore::sigAllUpdate);
    QSignalSpy notices(&core, &ControlCore::sigPromptbox);

    // Empty, a lone 00, and the clear header cut to one and two bytes.
    for (const QByteArray& data : {QByteArray(), hex("00"), hex("fa"), hex("fa01")})
        core.onDataUpdata(Tablet, data);
    // A batch whose assembled load is no longer than its header.
    core.onBatchDataHandle(Tablet, piece(1, 1, BatchHeader.left(5)));

    // None of these writes, echoes, updates, shows a notice or drops a peer.
    QVERIFY(recorder.writes.isEmpty());
    QVERIFY(recorder.echoes.isEmpty());
    QCOMPARE(allUpdate.count(), 0);
    QCOMPARE(notices.count(), 0);
    QCOMPARE(comCon::connectObjList().size(), 2);
}

// QTEST_GUILESS_MAIN creates a QCoreApplication, which is enough for the signals, sockets and
// qWait used here.
QTEST_GUILESS_MAIN(ControlCorePeerDataTest)
#include "test_controlcore_peerdata.moc"
