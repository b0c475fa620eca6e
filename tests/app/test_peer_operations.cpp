// The peers' operations: pairing with another console (a test peer on a
// loopback address, reached through the real write port) accepted, refused,
// asked of the own address and refused while a partner is known; the busy
// and error states peers report; the write port's time-outs turned into
// notices; the end of a bulk transfer; the log lines of peers registered
// and dropped.

#include "boards.h"
#include "device_harness.h"
#include "log_capture.h"
#include "pageharness.h"
#include "peer_frames.h"
#include "testenvironment.h"

#include "app/peer_operations.h"
#include "core/comcon_codes.h"
#include "core/comcon_frames.h"
#include "core/comcon_peers.h"
#include "core/comcon_state.h"
#include "core/comcon_tables.h"
#include "core/core_log.h"
#include "core/image_field.h"
#include "core/metatypes.h"
#include "core/platform.h"
#include "devices/ports/cdownreadport.h"
#include "devices/ports/cdownwriteport.h"
#include "devices/surface/comcon_glyphs.h"
#include "devices/core/controlcore.h"
#include "devices/hub/cmsghandle.h"
#include "devices/audio/device_metatypes.h"
#include "widgets/loadwindows.h"

#include <QLabel>
#include <QScopeGuard>
#include <QTest>

#include <memory>

using namespace peer_frames;

// OtherConsoleLine is a private base. openLine in init and closeLine in cleanup bring its line up
// and down around every case.
class PeerOperationsTest : public QObject, OtherConsoleLine {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pairingAcceptedMakesThePeerTheSyncMaster();
    void pairingRefused();
    void pairingTheOwnOrAStrangeAddressSendsNothing_data();
    void pairingTheOwnOrAStrangeAddressSendsNothing();
    void aConsoleAskingToPairIsAcceptedUnlessAPartnerIsKnown();
    void aPartnerThatDisconnectsIsForgotten();
    void peerStatesShowBusyScreensAndErrors_data();
    void peerStatesShowBusyScreensAndErrors();
    void writeTimeoutsBecomeNotices_data();
    void writeTimeoutsBecomeNotices();
    void aLostGlyphUploadIsSentAgainWithTheNextName();
    void theEndOfABulkTransferTellsEveryPeer();
    void aPeerRegisteredAndDroppedIsOneInformationLineEach_data();
    void aPeerRegisteredAndDroppedIsOneInformationLineEach();

private:
    void ackLastRequestTo(const SendType& peer);
    // Reads the flag kept from sigSyncMarkShown rather than a widget, since the operations only
    // signal the mark.
    bool labelSyncShown() const { return syncMarkShown; }
    // Both read the LoadWindows lent to the operations. busyText is empty when no child named
    // label exists.
    bool busyShown() const { return !busy->isHidden(); }
    QString busyText() const
    {
        const auto* label = busy->findChild<QLabel*>(QStringLiteral("label"));
        return label ? label->text() : QString();
    }

    TestEnvironment env;
    page::NoticesHeldUp prompts;   // up until read, however loaded the machine
    // The busy overlay the window would lend the operations.
    std::unique_ptr<LoadWindows> busy;
    // Built over the raw busy pointer. cleanup resets it before busy, so the overlay outlives its
    // user.
    std::unique_ptr<PeerOperations> peers;
    bool syncMarkShown = false;     // as the operations last asked the window to show it
};

void PeerOperationsTest::init()
{
    // Meta-types are registered in every case, before any queued signal can carry them.
    registerMessageTypes();
    registerDeviceMessageTypes();
    // Notice, prompt and shared state are cleared so that no row sees what the last row left.
    window::closeNotice();
    page::takePrompt();
    env.resetSharedState();
    comCon::SysData.language = 0;
    busy = std::make_unique<LoadWindows>();
    busy->hide();
    peers = std::make_unique<PeerOperations>(busy.get());
    syncMarkShown = false;
    // Connected before openLine, so every sync-mark change made from here on is recorded.
    connect(peers.get(), &PeerOperations::sigSyncMarkShown, this, [this](bool shown) { syncMarkShown = shown; });
    openLine(env, peers.get());
}

void PeerOperationsTest::cleanup()
{
    window::closeNotice();
    // Destroyed in the reverse of init's order: the operations first, then the overlay they point
    // to, then the line.
    peers.reset();
    busy.reset();
    closeLine(env);
}

// What the message thread does with the peer's acknowledgement.
void PeerOperationsTest::ackLastRequestTo(const SendType& peer)
{
    // Walks the recorded writes from the newest, so the most recent request to that peer is the
    // one acknowledged. Its checkout value is handed to writer->onCheckoutData.
    for (int i = recorder->written.size() - 1; i >= 0; --i) {
        if (recorder->written.at(i).target == peer) {
            writer->onCheckoutData(peer, recorder->written.at(i).pack.checkout);
            return;
        }
    }
    // Reached only when no recorded write targets the peer. QFAIL then ends the function.
    QFAIL("no request to acknowledge");
}

void PeerOperationsTest::pairingAcceptedMakesThePeerTheSyncMaster()
{
    QString question;
    // The ModalAnswer confirms the box and copies its text into question.
    auto confirm = page::ModalAnswer::messageBox(true, &question);
    peers->onConnectNetServer(QStringLiteral("127.0.0.2"));
    QCOMPARE(question, QStringLiteral("This operation will update the current data, confirm execution?"));

    // The connect request with our model id reaches the other console.
    QVERIFY(console->waitForDatagramsHoldingTheLoop(1));
    // Compared as spaced hex, so a mismatch prints as readable bytes.
    QCOMPARE(requestPayload(console->received().constFirst().data).toHex(' '), QByteArray("01 f0 7f 15 24"));
    // The request is marked to wait for an acknowledgement. While it waits, input is closed, the
    // busy screen is up and the peer is listed as pending in ConnectObjType.
    QVERIFY(recorder->written.constFirst().pack.wait);
    QVERIFY(!comCon::INITEND);
    QVERIFY(busyShown());
    QCOMPARE(busyText(), QStringLiteral("Request connection"));
    QVERIFY(comCon::ConnectObjType.contains(consolePeer));

    // The acknowledgement is given before the status, so the write is settled when the accepting
    // report arrives.
    ackLastRequestTo(consolePeer);
    peers->onStatus(consolePeer, hex("f07f"));

    // After acceptance the busy text changes and the peer is registered, made sync object and
    // marked as backing up. Its pending entry is gone, and a second request follows.
    QCOMPARE(busyText(), QStringLiteral("Update data"));
    QVERIFY(comCon::connectObjList().contains(consolePeer));
    QCOMPARE(comCon::syncObj(), consolePeer);
    QVERIFY(comCon::isBackups);
    QVERIFY(labelSyncShown());
    QVERIFY(!comCon::ConnectObjType.contains(consolePeer));
    QVERIFY(console->waitForDatagrams(2));
    QCOMPARE(requestPayload(console->received().at(1).data).toHex(' '), QByteArray("01 ff f2 00"));
}

void PeerOperationsTest::pairingRefused()
{
    auto confirm = page::ModalAnswer::messageBox(true);
    peers->onConnectNetServer(QStringLiteral("127.0.0.2"));
    QVERIFY(console->waitForDatagramsHoldingTheLoop(1));

    // This report ends the attempt: the peer is neither registered nor pending, the busy screen is
    // gone, input reopens, and a 3000 ms notice is posted.
    peers->onStatus(consolePeer, hex("f000"));

    QVERIFY(!comCon::connectObjList().contains(consolePeer));
    QVERIFY(!comCon::ConnectObjType.contains(consolePeer));
    QVERIFY(!busyShown());
    QVERIFY(comCon::INITEND);
    QCOMPARE(window::shownNotice().text, QStringLiteral("The operation is too frequent, please try again later!"));
    QCOMPARE(window::shownNotice().ms, 3000);
    QVERIFY(comCon::syncObj().name.isEmpty());
    QVERIFY(!labelSyncShown());
}

void PeerOperationsTest::pairingTheOwnOrAStrangeAddressSendsNothing_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("ownAddress");
    QTest::addColumn<QString>("notice");

    // Only the exact own address gives "IP conflict!". Anything that is not a plain dotted unicast
    // address, including the own address with leading zeros, gives "connection failed".
    QTest::newRow("own address") << "127.0.0.2" << "127.0.0.2" << "IP conflict!";
    QTest::newRow("leading zeros, even on the own address") << "127.000.0.02" << "127.0.0.2" << "connection failed";
    QTest::newRow("a host name") << "localhost" << "" << "connection failed";
    QTest::newRow("a short form") << "127.2" << "" << "connection failed";
    QTest::newRow("trailing words") << "127.0.0.2; reboot" << "" << "connection failed";
    QTest::newRow("a part too large") << "127.0.0.256" << "" << "connection failed";
    QTest::newRow("broadcast") << "255.255.255.255" << "" << "connection failed";
    QTest::newRow("wildcard") << "0.0.0.0" << "" << "connection failed";
    QTest::newRow("multicast") << "239.1.2.3" << "" << "connection failed";
}

void PeerOperationsTest::pairingTheOwnOrAStrangeAddressSendsNothing()
{
    QFETCH(QString, address);
    QFETCH(QString, ownAddress);
    QFETCH(QString, notice);

    // Rows that do not depend on the own address leave it empty.
    comCon::SysData.ip = ownAddress;
    auto confirm = page::ModalAnswer::messageBox(true);
    peers->onConnectNetServer(address);

    QCOMPARE(window::shownNotice().text, notice);
    QCOMPARE(window::shownNotice().ms, 3000);
    // Nothing was written and nothing is pending; input is open and no busy screen is up.
    QVERIFY(recorder->written.isEmpty());
    QVERIFY(comCon::ConnectObjType.isEmpty());
    QVERIFY(comCon::INITEND);
    QVERIFY(!busyShown());
}

void PeerOperationsTest::aConsoleAskingToPairIsAcceptedUnlessAPartnerIsKnown()
{
    // follower and tablet share the port name with consolePeer and differ only in address and
    // port.
    const SendType follower(QStringLiteral("NET_UDP_FD"), QStringLiteral("127.0.0.3"), QStringLiteral("36895"));
    const SendType tablet(QStringLiteral("NET_UDP_FD"), QStringLiteral("127.0.0.4"), QStringLiteral("4000"));
    // Each connect is answered to the message thread, which holds what the
    // peer sends after it until then.
    QList<QPair<SendType, bool>> answers;
    // Each answer is stored as the peer and whether it was registered, in emission order.
    connect(peers.get(), &PeerOperations::sigConnectAnswered, this,
            [&answers](const SendType& peer, bool registered) { answers.append({peer, registered}); });

    // The first console asking with this payload becomes sync object and is registered. isBackups
    // stays false and the mark is shown.
    peers->onConnectHandleUI(consolePeer, hex("7f1524"));
    QCOMPARE(comCon::syncObj(), consolePeer);
    QVERIFY(!comCon::isBackups);   // the accepting console follows nobody
    QVERIFY(labelSyncShown());
    QVERIFY(comCon::connectObjList().contains(consolePeer));
    QVERIFY(console->waitForDatagrams(1));
    QCOMPARE(requestPayload(console->received().constFirst().data).toHex(' '), QByteArray("01 f1 f0 7f"));
    QVERIFY(recorder->written.constFirst().pack.wait);

    // A second console is refused and changes nothing.
    peers->onConnectHandleUI(follower, hex("7f1524"));
    QCOMPARE(comCon::syncObj(), consolePeer);
    QVERIFY(!comCon::connectObjList().contains(follower));
    // The refused follower receives only the refusal payload.
    QCOMPARE(payloadsTo(recorder->written, follower), QList<QByteArray>{hex("01f1f000")});

    // A tablet (no model id) and a console of another model are peers only.
    peers->onConnectHandleUI(tablet, hex("7f"));
    // The same follower with a different last byte is registered as a plain peer. The sync object
    // stays consolePeer.
    peers->onConnectHandleUI(follower, hex("7f1525"));
    QCOMPARE(comCon::syncObj(), consolePeer);
    QVERIFY(comCon::connectObjList().contains(tablet));
    QVERIFY(comCon::connectObjList().contains(follower));
    QCOMPARE(payloadsTo(recorder->written, tablet), QList<QByteArray>{hex("01f1f07f")});
    const QList<QPair<SendType, bool>> expected = {
        {consolePeer, true}, {follower, false}, {tablet, true}, {follower, true}};
    QCOMPARE(answers, expected);

    // A disconnect is no connect to answer.
    peers->onConnectHandleUI(tablet, hex("00"));
    // A disconnect request adds no answer.
    QCOMPARE(answers.size(), expected.size());
}

void PeerOperationsTest::aPartnerThatDisconnectsIsForgotten()
{
    peers->onConnectHandleUI(consolePeer, hex("7f1524"));
    // Raised by hand so the check shows that the disconnect clears it.
    comCon::isBackups = true;

    peers->onConnectHandleUI(consolePeer, QByteArray());   // an empty request reads as a disconnect

    QVERIFY(comCon::syncObj().name.isEmpty());
    QVERIFY(!comCon::isBackups);
    QVERIFY(!labelSyncShown());
    QVERIFY(!comCon::connectObjList().contains(consolePeer));
}

void PeerOperationsTest::peerStatesShowBusyScreensAndErrors_data()
{
    // registered and partner prepare consolePeer as a known peer and as sync master. The remaining
    // columns give the expected busy state, requests sent, notice and whether the peer is still
    // registered.
    QTest::addColumn<bool>("registered");
    QTest::addColumn<bool>("partner");
    QTest::addColumn<QList<QByteArray>>("reports");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QList<QByteArray>>("requests");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("stillRegistered");

    using Reports = QList<QByteArray>;
    // 007e raises the busy screen and a following 007f lowers it. The peer stays registered.
    QTest::newRow("busy") << true << false << Reports{hex("007e")} << true << Reports() << "" << true;
    QTest::newRow("busy, then ready") << true << false << Reports{hex("007e"), hex("007f")} << false << Reports()
                                      << "" << true;
    // At a partner, f2007f keeps the busy screen up and sends one request back.
    QTest::newRow("new data at the partner")
        << true << true << Reports{hex("f2007f")} << true << Reports{hex("01fff200")} << "" << true;
    // These reports post "Communication error!", drop the peer and clear the pairing.
    QTest::newRow("an error state of the sync master")
        << true << true << Reports{hex("0500")} << false << Reports() << "Communication error!" << false;
    QTest::newRow("a failed data update") << true << false << Reports{hex("f20000")} << false << Reports()
                                          << "Communication error!" << false;
    // f200 behaves like f20000: the missing third byte counts as 0.
    QTest::newRow("a short data report reads its missing byte as 0")
        << true << false << Reports{hex("f200")} << false << Reports() << "Communication error!" << false;
    // A one-byte report is ignored.
    QTest::newRow("too short to read") << true << false << Reports{hex("00")} << false << Reports() << "" << true;
    QTest::newRow("other states are ignored") << true << false << Reports{hex("0505"), hex("f20105")} << false
                                              << Reports() << "" << true;
    // From an unregistered sender, none of these reports has any effect.
    QTest::newRow("an unknown sender changes nothing")
        << false << false << Reports{hex("007e"), hex("0500"), hex("f2007f")} << false << Reports() << "" << false;
    QTest::newRow("an accept nobody asked for") << false << false << Reports{hex("f07f")} << false << Reports()
                                                << "" << false;
}

void PeerOperationsTest::peerStatesShowBusyScreensAndErrors()
{
    QFETCH(bool, registered);
    QFETCH(bool, partner);
    QFETCH(QList<QByteArray>, reports);
    QFETCH(bool, busy);
    QFETCH(QList<QByteArray>, requests);
    QFETCH(QString, notice);
    QFETCH(bool, stillRegistered);

    if (registered)
        registerPeer(consolePeer);
    if (partner) {
        comCon::setSyncObj(consolePeer);
        comCon::isBackups = true;
    }
    // Reports are applied in order, so a later report can undo an earlier one.
    for (const QByteArray& report : reports)
        peers->onStatus(consolePeer, report);

    QCOMPARE(busyShown(), busy);
    QCOMPARE(payloadsTo(recorder->written, consolePeer), requests);
    QCOMPARE(window::shownNotice().text, notice);
    QCOMPARE(comCon::connectObjList().contains(consolePeer), stillRegistered);
    // A notice means the pairing was cleared. Otherwise a partner stays sync object.
    if (!notice.isEmpty()) {
        QVERIFY(comCon::syncObj().name.isEmpty());
        QVERIFY(!comCon::isBackups);
    } else if (partner) {
        QCOMPARE(comCon::syncObj(), consolePeer);
    }
}

void PeerOperationsTest::writeTimeoutsBecomeNotices_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("notice");

    // The bracket names the port, then the kind as the rows spell it: 0 ANSWER, 1 WRITE, 2
    // NO_PORT, anything else NULL. For small-display frames it also gives the layer and LED taken
    // from the frame.
    QTest::newRow("small display, serial 7")
        << "GAIN_FX_FD" << hex("b1a5320700020f0f") << 0 << 0
        << "[GAIN_FX_FD:ANSWER:LAYER(-1):LED(8)]Communication error!";
    QTest::newRow("small display, serial 32") << "SCREEN_FD" << hex("b1a5322000020f0f") << 0 << 0
                                              << "[SCREEN_FD:ANSWER:LAYER(-1):LED(33)]Communication error!";
    QTest::newRow("small display, serial 200") << "SCREEN_FD" << hex("b1a532c800020f0f") << 0 << 0
                                               << "[SCREEN_FD:ANSWER:LAYER(-1):LED(3)]Communication error!";
    QTest::newRow("three bytes read safely") << "SCREEN_FD" << hex("b1a532") << 1 << 0
                                             << "[SCREEN_FD:WRITE:LAYER(-1):LED(1)]Communication error!";
    QTest::newRow("F4, layer 1") << "SCREEN_FD" << hex("b1a5f4000100050a") << 0 << 0
                                 << "[SCREEN_FD:ANSWER:LAYER(1):LED(6)]Communication error!";
    QTest::newRow("F3, layer 2") << "SCREEN_FD" << hex("b1a5f3000200050a") << 0 << 0
                                 << "[SCREEN_FD:ANSWER:LAYER(2):LED(3)]Communication error!";
    QTest::newRow("F5, layer 3, LED 16") << "SCREEN_FD" << hex("b1a5f5000300100a") << 0 << 0
                                         << "[SCREEN_FD:ANSWER:LAYER(3):LED(0)]Communication error!";
    QTest::newRow("F5, layer 6, LED 20") << "SCREEN_FD" << hex("b1a5f5000600140a") << 0 << 0
                                         << "[SCREEN_FD:ANSWER:LAYER(6):LED(19)]Communication error!";
    QTest::newRow("F4, layer 9") << "SCREEN_FD" << hex("b1a5f4040900140a") << 0 << 0
                                 << "[SCREEN_FD:ANSWER:LAYER(9):LED(5)]Communication error!";
    QTest::newRow("simplified Chinese") << "GAIN_FX_FD" << hex("b1a5320700020f0f") << 0 << 1
                                        << QString::fromUtf8("[GAIN_FX_FD:ANSWER:LAYER(-1):LED(8)]通信出错!");
    QTest::newRow("no port for unit A") << "SLAVE_A" << hex("fa21d4") << 2 << 0
                                        << "[SLAVE_A:NO_PORT:]Communication error!";
    QTest::newRow("an unknown kind") << "GAIN_FD" << hex("d13233") << 7 << 2
                                     << QString::fromUtf8("[GAIN_FD:NULL:]通信出錯!");
    // Mode queries to the fader board and the DSP time out silently. A heartbeat gives "Connection
    // down!".
    QTest::newRow("the fader board's mode query") << "FADER_FD" << hex("00a1d4b500") << 0 << 0 << "";
    QTest::newRow("another fader frame") << "FADER_FD" << hex("a530fb") << 0 << 0
                                         << "[FADER_FD:ANSWER:]Communication error!";
    QTest::newRow("the DSP's mode query") << "GAIN_FX_FD" << hex("ad2156a1d3b5") << 0 << 0 << "";
    QTest::newRow("a heartbeat") << "NET_UDP_FD" << hex("ad2156050003 01fa00 fb") << 0 << 0 << "Connection down!";
    QTest::newRow("a request to a PC") << "PC_FD" << hex("ad2156050003 01f100 f2") << 0 << 0
                                       << "[PC_FD:ANSWER:]Communication error!";
}

void PeerOperationsTest::writeTimeoutsBecomeNotices()
{
    QFETCH(QString, port);
    QFETCH(QByteArray, frame);
    QFETCH(int, kind);
    QFETCH(int, language);
    QFETCH(QString, notice);

    // Only a NET_UDP_FD target gets consolePeer's address and port; every other port is named
    // alone.
    const SendType target(port, port == QLatin1String("NET_UDP_FD") ? consolePeer.ip : QString(),
                          port == QLatin1String("NET_UDP_FD") ? consolePeer.port : QString());
    // Registered alongside the target, to show that a time-out drops only the peer it concerns.
    const SendType bystander(QStringLiteral("NET_UDP_FD"), QStringLiteral("127.0.0.9"), QStringLiteral("1"));
    registerPeer(target);
    registerPeer(bystander);
    // Target is paired, backing up and pending, so each check below shows what the time-out
    // cleared.
    comCon::setSyncObj(target);
    comCon::isBackups = true;
    comCon::ConnectObjType.insert(target, comCon::LocalModeID);
    comCon::SysData.language = language;

    peers->onTimeoutWrite(target, frame, kind);

    const window::Notice shown = window::shownNotice();
    QCOMPARE(shown.text, notice);
    // The duration is only checked when a notice was posted.
    if (!notice.isEmpty())
        QCOMPARE(shown.ms, 3000);
    // Peers that timed out are dropped, with the pairing; nothing else is.
    const bool peer = port == QLatin1String("PC_FD") || port == QLatin1String("NET_UDP_FD");
    QCOMPARE(comCon::connectObjList().contains(target), !peer);
    QVERIFY(comCon::connectObjList().contains(bystander));
    QCOMPARE(comCon::syncObj().name.isEmpty(), peer);
    QCOMPARE(comCon::isBackups.load(), !peer);
    // A silent time-out or a lost heartbeat leaves the pending request.
    const bool silent = notice.isEmpty() || notice == QLatin1String("Connection down!");
    QCOMPARE(comCon::ConnectObjType.contains(target), silent);
    // Both registrations are removed before the next row.
    comCon::removeConnectObj(target);
    comCon::removeConnectObj(bystander);
}

void PeerOperationsTest::aLostGlyphUploadIsSentAgainWithTheNextName()
{
    // core receives sigGlyphsLost through this connection, so the glyphs are forgotten through its
    // handler.
    ControlCore core;
    connect(peers.get(), &PeerOperations::sigGlyphsLost, &core, &ControlCore::onGlyphsLost);
    const QString name = QString::fromUtf8("Ä鼓");
    // é counts as uploaded earlier. It is not part of the upload and must survive the loss.
    comCon::smallScreenFontHash.insert(0x00E9, QStringLiteral("é"));   // uploaded before
    // The first call builds an upload for the glyphs of name not yet held, Ä (U+00C4) and 鼓
    // (U+9F13), and records them. The next call returns empty data because both are held.
    const SendPack upload = comCon::smallScreenFontHandle(name);
    QVERIFY(!upload.data.isEmpty());
    QVERIFY(comCon::smallScreenFontHash.contains(0x00C4));
    QVERIFY(comCon::smallScreenFontHandle(name).data.isEmpty());   // held now

    // A time-out of that upload frame forgets both new glyphs and keeps é. It rewrites the font
    // file, so the next call rebuilds an upload of the same size.
    peers->onTimeoutWrite(SendType(QStringLiteral("SCREEN_FD")), upload.data, 0);

    QVERIFY(!comCon::smallScreenFontHash.contains(0x00C4));
    QVERIFY(!comCon::smallScreenFontHash.contains(0x9F13));
    QVERIFY(comCon::smallScreenFontHash.contains(0x00E9));
    const QByteArray file = env.readFile(QStringLiteral("/_SmallScreenFont.txt"));
    QVERIFY(file.contains("00e9"));
    QVERIFY(!file.contains("00c4"));
    QCOMPARE(comCon::smallScreenFontHandle(name).data.size(), upload.data.size());

    // Any other small-display frame forgets nothing.
    const QByteArray held = env.readFile(QStringLiteral("/_SmallScreenFont.txt"));
    // An ordinary small-display frame forgets nothing, and the font file stays byte for byte.
    peers->onTimeoutWrite(SendType(QStringLiteral("SCREEN_FD")), hex("b1a5320700020f0f"), 0);
    QVERIFY(comCon::smallScreenFontHash.contains(0x00C4));
    QCOMPARE(env.readFile(QStringLiteral("/_SmallScreenFont.txt")), held);
}

void PeerOperationsTest::theEndOfABulkTransferTellsEveryPeer()
{
    const SendType tablet(QStringLiteral("NET_UDP_FD"), QStringLiteral("127.0.0.4"), QStringLiteral("4000"));
    registerPeer(consolePeer);
    registerPeer(tablet);
    // Input is closed and a DSP_LOAD busy screen is shown, as during a transfer.
    comCon::INITEND = false;
    busy->showLoadind(QStringLiteral("DSP_LOAD"), 10000, QString(), QString());

    // The end of a FADER_FD transfer writes nothing and leaves the busy screen up.
    peers->onWritListener(SendType(QStringLiteral("FADER_FD")));
    QVERIFY(recorder->written.isEmpty());
    QVERIFY(busyShown());

    // The end of the GAIN_FX_FD transfer hides the busy screen. It sends one identical waiting
    // request to each registered peer, in registration order, posts "Done" for 3000 ms and reopens
    // input.
    peers->onWritListener(SendType(QStringLiteral("GAIN_FX_FD")));
    QVERIFY(!busyShown());
    QCOMPARE(recorder->written.size(), 2);
    QCOMPARE(recorder->written.at(0).target, consolePeer);
    QCOMPARE(recorder->written.at(1).target, tablet);
    QCOMPARE(recorder->written.at(0).pack.data, recorder->written.at(1).pack.data);
    QVERIFY(recorder->written.at(0).pack.wait);
    QCOMPARE(requestPayload(recorder->written.at(0).pack.data).toHex(' '), QByteArray("01 f1 00 7f"));
    QCOMPARE(window::shownNotice().text, QStringLiteral("Done"));
    QCOMPARE(window::shownNotice().ms, 3000);
    QVERIFY(comCon::INITEND);
    // The console on the line receives the request as a datagram.
    QVERIFY(console->waitForDatagrams(1));
}

void PeerOperationsTest::aPeerRegisteredAndDroppedIsOneInformationLineEach_data()
{
    QTest::addColumn<bool>("disconnects");
    QTest::newRow("a tablet that disconnects") << true;
    QTest::newRow("a tablet that stops answering its heartbeat") << false;
}

// A tablet on loopback UDP connects through the real reader and message
// thread, makes an edit and leaves: with the program's log rules its
// registration and its drop are one information line each, whatever it
// sends between.
void PeerOperationsTest::aPeerRegisteredAndDroppedIsOneInformationLineEach()
{
    QFETCH(bool, disconnects);
    // The hub reads what the ports' reader queues.
    CMsgHandle hub(ports->readQueue());
    // Wired as the start-up wires the message thread to the window.
    connect(&hub, &CMsgHandle::sigConnectHandleUI, peers.get(), &PeerOperations::onConnectHandleUI);
    connect(peers.get(), &PeerOperations::sigConnectAnswered, &hub, &CMsgHandle::onConnectAnswered);
    connect(&hub, qOverload<SendType, SendPack>(&CMsgHandle::sigWrite), writer.get(),
            qOverload<SendType, SendPack>(&CDownWritePort::Write));
    connect(&hub, qOverload<SendType, QByteArray>(&CMsgHandle::sigWrite), writer.get(),
            qOverload<SendType, QByteArray>(&CDownWritePort::Write));
    connect(&hub, &CMsgHandle::sigCheck, writer.get(), &CDownWritePort::onCheckoutData);
    // The program's rules before the threads start, so that no debug line of
    // theirs is under way when the capture begins.
    useProgramLogRules();
    // Declared before stopThreads, so it is destroyed after it. The filter rules are restored only
    // once both threads have stopped.
    const auto rulesBack = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
    ports->start();
    hub.start();
    // The hub stops before the ports it reads from.
    const auto stopThreads = qScopeGuard([&] {
        hub.stop();
        ports->stop();
    });
    // Port 0 lets the system pick the tablet's port. tabletPeer is built from the port actually
    // bound.
    UdpPeer* tablet = harness->addUdpPeer(QStringLiteral("127.0.0.4"), 0, env.udpPort());
    QVERIFY(tablet);
    const SendType tabletPeer(QStringLiteral("NET_UDP_FD"), QStringLiteral("127.0.0.4"), portText(tablet->port()));
    // The prefix shared by both information lines expected at the end.
    const QString named = QStringLiteral("peer NET_UDP_FD 127.0.0.4:%1 ").arg(tablet->port());

    // The capture starts once the rules are set and the threads are running.
    LogCapture log;

    // A request from the tablet: lead byte 0, the kind's code, the body.
    const auto request = [tablet](int serial, int kind, const QByteArray& body) {
        // ControlToData turns the kind into the byte the request carries.
        tablet->send(PcPeer::request(quint8(serial), QByteArray(1, '\0') + char(comCon::ControlToData(kind)) + body));
    };
    request(1, CTL_CONNECT, hex("01"));
    // Body 01 is a connect. The wait ends when the message thread has registered the tablet.
    QTRY_VERIFY_WITH_TIMEOUT(comCon::connectObjList().contains(tabletPeer), 30000);
    // The console's accept, a request of its own, answered by the tablet.
    QByteArray accept;
    // The lambda runs on each poll and scans every datagram received so far for the accept.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const UdpPeer::Datagram& datagram : tablet->received()) {
                if (requestPayload(datagram.data) == hex("01f1f07f"))
                    accept = datagram.data;
            }
            return !accept.isEmpty();
        }(),
        30000);
    // Acknowledging the accept and waiting until nothing is in flight leaves the writer idle
    // before the edit.
    tablet->send(PcPeer::acknowledgementOf(accept));
    QTRY_VERIFY_WITH_TIMEOUT(writer->inFlightWrites().isEmpty(), 30000);

    // Body 01037f is the mute edit. Once it arrives, record 3's mute reads 127, read through
    // loadField because the message thread writes it.
    request(2, CTL_MUTE, hex("01037f"));
    // Written by the message thread as the request arrives.
    QTRY_COMPARE_WITH_TIMEOUT(int(comCon::loadField(&comCon::record(3).mute)), 127, 30000);

    if (disconnects) {
        // Body 00 is a disconnect, and the tablet must leave the registered peers.
        request(3, CTL_CONNECT, hex("00"));
        QTRY_VERIFY_WITH_TIMEOUT(!comCon::connectObjList().contains(tabletPeer), 30000);
    } else {
        // A round of supervision: a heartbeat the tablet leaves unanswered
        // through all its resends.
        writer->heartbeatTimeout();
        // Resends are driven by calling timeout until no write is in flight. The bound of 200
        // keeps the loop finite if writes never clear.
        for (int tick = 0; tick < 200 && !writer->inFlightWrites().isEmpty(); ++tick)
            writer->timeout();
        QVERIFY(!comCon::connectObjList().contains(tabletPeer));
    }

    const QStringList expected = {
        named + QStringLiteral("registered: it connected"),
        named + (disconnects ? QStringLiteral("dropped: it disconnected")
                             : QStringLiteral("dropped: its heartbeat went unanswered")),
    };
    // Exactly two information lines, registration then drop. Any debug line is printed in the
    // failure message.
    QCOMPARE(log.lines(QtInfoMsg), expected);
    QVERIFY2(log.lines(QtDebugMsg).isEmpty(), qPrintable(log.lines(QtDebugMsg).join(QLatin1Char('\n'))));
}

QTEST_MAIN(PeerOperationsTest)
#include "test_peer_operations.moc"
