// Peers end to end over loopback UDP: a harness peer sends request and
// central-control frames to the console's UDP port; the real reader queues
// them, the message thread decodes them and the writer sends the answers
// back to the peer's own port.

#include "core/comcon.h"
#include "core/metatypes.h"
#include "device_harness.h"
#include "devices/ports/cdownreadport.h"
#include "devices/ports/cdownwriteport.h"
#include "devices/hub/cmsghandle.h"
#include "peer_fixture.h"
#include "testenvironment.h"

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
