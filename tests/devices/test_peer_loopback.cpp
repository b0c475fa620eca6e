// Peers end to end over loopback UDP: a harness peer sends request and
// central-control frames to the console's UDP port; the real reader queues
// them, the message thread decodes them and the writer sends the answers
// back to the peer's own port. What a peer sends between its connect and the
// window's answer to it waits for that answer.

#include "core/comcon.h"
#include "core/image_field.h"
#include "core/metatypes.h"
#include "device_harness.h"
#include "devices/ports/cdownreadport.h"
#include "devices/ports/cdownwriteport.h"
#include "devices/hub/cmsghandle.h"
#include "peer_fixture.h"
#include "testenvironment.h"
#include "thread_spy.h"

#include <QSignalSpy>
#include <QtEndian>
#include <QTest>

#include <memory>

namespace {

// The port text the reader records for a peer: the socket address's port
// field read without byte-order conversion.
QString rawPortText(quint16 port)
{
    return QString::number(qToBigEndian(port));
}

} // namespace

class TestPeerLoopback : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerMessageTypes(); }

    void init()
    {
        env.resetSharedState();
        comCon::EN_CTL.store(true);
        harness = std::make_unique<DeviceHarness>(env.root(), DeviceHarness::SerialLines);
        ports = std::make_unique<CDownReadPort>();
        ports->init();
        writer = std::make_unique<CDownWritePort>();
        hub = std::make_unique<CMsgHandle>(ports->readQueue());
        // The answers cross into the writer's thread as the start-up wiring does.
        connect(hub.get(), qOverload<SendType, SendPack>(&CMsgHandle::sigWrite), writer.get(),
                qOverload<SendType, SendPack>(&CDownWritePort::Write));
        connect(hub.get(), qOverload<SendType, QByteArray>(&CMsgHandle::sigWrite), writer.get(),
                qOverload<SendType, QByteArray>(&CDownWritePort::Write));
        connect(hub.get(), &CMsgHandle::sigCheck, writer.get(), &CDownWritePort::onCheckoutData);
        changes = std::make_unique<QSignalSpy>(hub.get(), &CMsgHandle::sigDataChange);
        ports->start();
        hub->start();

        tablet = harness->addUdpPeer(QStringLiteral("127.0.0.2"), 0, env.udpPort());
        QVERIFY(tablet);
        tabletPeer = SendType(QStringLiteral("NET_UDP_FD"), QStringLiteral("127.0.0.2"), rawPortText(tablet->port()));
        comCon::appendConnectObj(tabletPeer);
    }

    void cleanup()
    {
        changes.reset();
        hub->stop();
        ports->stop();
        hub.reset();
        writer.reset();
        ports.reset();
        CDownReadPort::closePorts();
        harness.reset();
    }

    void requestIsAppliedAndAnswered()
    {
        tablet->send(PeerHub::request(CTL_MUTE, hex("01037f"), 7));
        QTRY_COMPARE_WITH_TIMEOUT(tablet->received().size(), 1, 30000);
        QCOMPARE(tablet->received().first().data, hex("fd32e2070000"));
        QCOMPARE(tablet->received().first().senderPort, env.udpPort());
        QCOMPARE(int(comCon::record(3).mute), 127);
        QCOMPARE(changes->size(), 1);
        const auto args = changes->first();
        QCOMPARE(args.at(0).value<SendType>(), tabletPeer);
        QCOMPARE(describe(args.at(1).value<MessageCtl>()), QStringLiteral("54@1.3=-1"));
    }

    void requestSplitOverDatagrams()
    {
        const QByteArray frame = PeerHub::request(CTL_FADER, hex("050264"), 9);
        tablet->send(frame.left(5));
        tablet->send(frame.mid(5));
        QTRY_COMPARE_WITH_TIMEOUT(tablet->received().size(), 1, 30000);
        QCOMPARE(tablet->received().first().data, hex("fd32e2090000"));
        QCOMPARE(int(comCon::record(23).fader), 100);
    }

    void strangerGetsTheIdentityButChangesNothing()
    {
        UdpPeer* laptop = harness->addUdpPeer(QStringLiteral("127.0.0.3"), 0, env.udpPort());
        QVERIFY(laptop);
        laptop->send(PeerHub::request(CTL_MUTE, hex("01047f"), 3) + PeerHub::request(CTL_QUERY, hex("f7"), 4));
        QTRY_COMPARE_WITH_TIMEOUT(laptop->received().size(), 2, 30000);
        QCOMPARE(laptop->received().at(0).data, hex("fd32e2030000"));
        QCOMPARE(laptop->received().at(1).data, hex("fd32e204000501f7182030"));
        QCOMPARE(int(comCon::record(4).mute), 0);
        QCOMPARE(changes->size(), 0);
    }

    // The window registers a connecting peer some time after the message
    // thread handed the connect on (at start-up only once the window exists).
    // What the peer sends meanwhile is answered at once, as always, and
    // applied in order once the window has registered it; the identity query
    // is served at once. A peer the window refuses gets none of it applied.
    void editsSentBeforeTheRegistrationWaitForIt_data()
    {
        QTest::addColumn<bool>("registered");
        QTest::newRow("registered") << true;
        QTest::newRow("refused") << false;
    }

    void editsSentBeforeTheRegistrationWaitForIt()
    {
        QFETCH(bool, registered);
        UdpPeer* laptop = harness->addUdpPeer(QStringLiteral("127.0.0.3"), 0, env.udpPort());
        QVERIFY(laptop);
        const SendType laptopPeer(QStringLiteral("NET_UDP_FD"), QStringLiteral("127.0.0.3"),
                                  rawPortText(laptop->port()));
        ThreadSpy connects(hub.get(), &CMsgHandle::sigConnectHandleUI);
        ThreadSpy edits(hub.get(), &CMsgHandle::sigDataChange);

        laptop->send(PeerHub::request(CTL_CONNECT, hex("7f"), 1));
        QTRY_COMPARE_WITH_TIMEOUT(connects.size(), 1, 30000);
        QCOMPARE(connects.first().at(0).value<SendType>(), laptopPeer);
        QTest::qWait(100);
        laptop->send(PeerHub::request(CTL_MUTE, hex("01037f"), 2));
        laptop->send(PeerHub::request(CTL_FADER, hex("010364"), 3) + PeerHub::request(CTL_FADER, hex("010332"), 4));
        laptop->send(PeerHub::request(CTL_QUERY, hex("f7"), 5));
        const QList<QByteArray> answers = {hex("fd32e2010000"), hex("fd32e2020000"), hex("fd32e2030000"),
                                           hex("fd32e2040000"), hex("fd32e205000501f7182030")};
        QTRY_COMPARE_WITH_TIMEOUT(laptop->received().size(), answers.size(), 30000);
        for (int i = 0; i < answers.size(); ++i)
            QCOMPARE(laptop->received().at(i).data, answers.at(i));
        QCOMPARE(int(comCon::loadField(&comCon::record(3).mute)), 0);
        QCOMPARE(int(comCon::loadField(&comCon::record(3).fader)), 0);

        // The window's answer, as the peer operations give it.
        if (registered)
            comCon::appendConnectObj(laptopPeer);
        hub->onConnectAnswered(laptopPeer, registered);
        if (registered) {
            // In the order sent: the fader ends where the last request put
            // it (its second message finds the first still pending).
            QTRY_COMPARE_WITH_TIMEOUT(int(comCon::loadField(&comCon::record(3).fader)), 50, 30000);
            QCOMPARE(int(comCon::loadField(&comCon::record(3).mute)), 127);
            QTRY_COMPARE_WITH_TIMEOUT(edits.size(), 2, 30000);
            const QStringList inOrder = {QStringLiteral("54@1.3=-1"), QStringLiteral("57@1.3=-1")};
            for (int i = 0; i < inOrder.size(); ++i) {
                QCOMPARE(edits.at(i).at(0).value<SendType>(), laptopPeer);
                QCOMPARE(describe(edits.at(i).at(1).value<MessageCtl>()), inOrder.at(i));
            }
        }

        // Later edits apply as for any peer: at once once registered, never
        // when refused. The answer to the next request shows they were taken.
        laptop->send(PeerHub::request(CTL_PFL, hex("01037f"), 6));
        QTRY_COMPARE_WITH_TIMEOUT(laptop->received().size(), answers.size() + 1, 30000);
        QCOMPARE(laptop->received().last().data, hex("fd32e2060000"));
        QTRY_COMPARE_WITH_TIMEOUT(int(comCon::loadField(&comCon::record(3).pfl)), registered ? 127 : 0, 30000);
        if (!registered) {
            QTest::qWait(100);
            QCOMPARE(edits.size(), 0);
            QCOMPARE(int(comCon::loadField(&comCon::record(3).mute)), 0);
            QCOMPARE(int(comCon::loadField(&comCon::record(3).fader)), 0);
        }
        QCOMPARE(connects.size(), 1);
    }

    void centralControlFromAConnectedTablet()
    {
        comCon::record(5).fader = 100;
        tablet->send(hex("c5663603" "01057f"));
        QTRY_COMPARE_WITH_TIMEOUT(tablet->received().size(), 1, 30000);
        QCOMPARE(tablet->received().first().data, hex("01057f"));
        QCOMPARE(int(comCon::record(5).fader), 105);

        tablet->send(hex("c5663602" "ffb0"));
        QTRY_COMPARE_WITH_TIMEOUT(tablet->received().size(), 2, 30000);
        QCOMPARE(tablet->received().at(1).data.size(), 52);
        QCOMPARE(quint8(tablet->received().at(1).data.at(2 + 5)), quint8(105));
    }

private:
    TestEnvironment env;
    std::unique_ptr<DeviceHarness> harness;
    std::unique_ptr<CDownReadPort> ports;
    std::unique_ptr<CDownWritePort> writer;
    std::unique_ptr<CMsgHandle> hub;
    std::unique_ptr<QSignalSpy> changes;
    UdpPeer* tablet = nullptr;
    SendType tabletPeer;
};

QTEST_GUILESS_MAIN(TestPeerLoopback)
#include "test_peer_loopback.moc"
