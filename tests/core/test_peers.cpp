// Peer registries: connected peers with meter requests and types,
// central-control subscriptions and the peers heard since the last heartbeat.

#include "core/comcon.h"

#include <QThread>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// Builds a network peer from ASCII address and port text. The port stays text, so two peers on one
// address are told apart only by that text, as portTextTellsPeersApart expects.
SendType udp(const char* ip, const char* port)
{
    return SendType(QStringLiteral("NET_UDP_FD"), QString::fromLatin1(ip), QString::fromLatin1(port));
}

const SendType kPc(QStringLiteral("PC_FD"));
// kTablet and kTabletOtherPort share an address and differ only in port, so comparing SendType
// values must take the port into account for the tests below to pass.
const SendType kTablet = udp("10.0.0.7", "36895");
const SendType kTabletOtherPort = udp("10.0.0.7", "36896");
const SendType kCentral(QStringLiteral("CEN_CTL_FD"));

} // namespace

class PeersTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void reconnectingPeerMovesToTheEndAndLosesItsRequests();
    void removingAPeerDropsEverythingOfIt();
    void onlyConnectedPeersGetMeters();
    void portTextTellsPeersApart();
    void subscriptionsCountRepeats();
    void removingAnUnknownSubscriptionLeavesAnEmptyEntry();
    void missedHeartbeatsForgetTheSubscriber();
    void heardPeersAreHandedOverOnce();
    void concurrentUseKeepsRegistriesWhole();
};

void PeersTest::init()
{
    // The registries are process-wide, and init runs before every test function, so this reset
    // keeps peers left by one slot out of the next slot's list comparisons.
    comCon::resetPeersAndPorts();
}

// Appending a peer that is already connected moves it to the end instead of adding a second entry.
// It also clears that peer's meter request and type, so the list reads {kPc, kCentral, kTablet}
// and both checks below come out empty.
void PeersTest::reconnectingPeerMovesToTheEndAndLosesItsRequests()
{
    comCon::appendConnectObj(kPc);
    comCon::appendConnectObj(kTablet);
    comCon::appendConnectObj(kCentral);
    comCon::appendLevelObj(kTablet);
    // The type bytes are arbitrary: only whether a type is stored for the peer is checked.
    comCon::setObjType(kTablet, QByteArray::fromHex("1524"));

    comCon::appendConnectObj(kTablet);
    QCOMPARE(comCon::connectObjList(), (QList<SendType>{kPc, kCentral, kTablet}));
    QVERIFY(comCon::LevelObjList().isEmpty());
    QVERIFY(!comCon::hasObjType(kTablet));
}

// Removing a connection takes the peer's meter request and type with it. Removing only the meter
// request leaves the connection in place.
void PeersTest::removingAPeerDropsEverythingOfIt()
{
    comCon::appendConnectObj(kPc);
    comCon::appendConnectObj(kTablet);
    comCon::appendLevelObj(kPc);
    comCon::appendLevelObj(kTablet);
    comCon::setObjType(kPc, QByteArray::fromHex("01"));

    comCon::removeConnectObj(kPc);
    QCOMPARE(comCon::connectObjList(), QList<SendType>{kTablet});
    QCOMPARE(comCon::LevelObjList(), QList<SendType>{kTablet});
    QVERIFY(!comCon::hasObjType(kPc));

    comCon::removeLevelObj(kTablet);
    QVERIFY(comCon::LevelObjList().isEmpty());
    QCOMPARE(comCon::connectObjList(), QList<SendType>{kTablet});
}

void PeersTest::onlyConnectedPeersGetMeters()
{
    // A meter request from a peer that is not connected is dropped. A repeated request from a
    // connected peer adds no second entry.
    comCon::appendLevelObj(kPc);
    QVERIFY(comCon::LevelObjList().isEmpty());
    comCon::appendConnectObj(kPc);
    comCon::appendLevelObj(kPc);
    comCon::appendLevelObj(kPc);
    QCOMPARE(comCon::LevelObjList(), QList<SendType>{kPc});
}

void PeersTest::portTextTellsPeersApart()
{
    comCon::appendConnectObj(kTablet);
    comCon::appendConnectObj(kTabletOtherPort);
    QCOMPARE(comCon::connectObjList().size(), 2);
    comCon::removeConnectObj(kTablet);
    QCOMPARE(comCon::connectObjList(), QList<SendType>{kTabletOtherPort});
}

// Types are kept per subscriber as bytes in arrival order, repeats included. Each removal takes
// one occurrence, the first: 05 07 05 minus 5 gives 07 05. The subscriber stays listed until its
// last type is gone.
void PeersTest::subscriptionsCountRepeats()
{
    comCon::appendSubscribeType(kCentral, 5);
    comCon::appendSubscribeType(kCentral, 7);
    comCon::appendSubscribeType(kCentral, 5);
    QCOMPARE(comCon::getSubscribeObj(), QList<SendType>{kCentral});
    QCOMPARE(comCon::getSubscribeType(kCentral), QByteArray::fromHex("050705"));

    comCon::removeSubscribeType(kCentral, 5);
    QCOMPARE(comCon::getSubscribeType(kCentral), QByteArray::fromHex("0705"));
    comCon::removeSubscribeType(kCentral, 7);
    // One 5 is still left here, so kCentral is still a subscriber.
    QCOMPARE(comCon::getSubscribeObj(), QList<SendType>{kCentral});
    comCon::removeSubscribeType(kCentral, 5);
    QVERIFY(comCon::getSubscribeObj().isEmpty());
    QVERIFY(comCon::getSubscribeType(kCentral).isEmpty());
}

// Removing a type from a peer that never subscribed creates an entry for it that holds no types.
// getSubscribeObj leaves such an empty entry out, so only kPc is listed.
void PeersTest::removingAnUnknownSubscriptionLeavesAnEmptyEntry()
{
    comCon::appendSubscribeType(kPc, 1);
    comCon::removeSubscribeType(kCentral, 9);
    QVERIFY(comCon::hasSubscribeEntry(kCentral));
    QVERIFY(comCon::getSubscribeType(kCentral).isEmpty());
    QCOMPARE(comCon::getSubscribeObj(), QList<SendType>{kPc});
}

void PeersTest::missedHeartbeatsForgetTheSubscriber()
{
    comCon::appendSubscribeType(kCentral, 3);
    comCon::appendSubscribeType(kPc, 3);
    // The whole entry goes, not just its types, so hasSubscribeEntry turns false, unlike after
    // removeSubscribeType.
    comCon::removeSubscribeObj(kCentral);
    QCOMPARE(comCon::getSubscribeObj(), QList<SendType>{kPc});
    QVERIFY(!comCon::hasSubscribeEntry(kCentral));
}

// Repeated notices of one peer collapse to a single entry. Each getter replaces the caller's set
// (kPc is gone) and empties its registry, so a second call yields an empty set. Control peers and
// other peers are kept in separate registries.
void PeersTest::heardPeersAreHandedOverOnce()
{
    comCon::appendReceiveObjCtl(kCentral);
    comCon::appendReceiveObjCtl(kCentral);
    comCon::appendReceiveObj(kTablet);

    QSet<SendType> heard{kPc};
    comCon::getReceiveObjCtl(heard);
    QCOMPARE(heard, QSet<SendType>{kCentral});
    comCon::getReceiveObjCtl(heard);
    QVERIFY(heard.isEmpty());

    comCon::getReceiveObj(heard);
    QCOMPARE(heard, QSet<SendType>{kTablet});
}

// Four threads, each with its own port text "0"-"3", so no two threads touch the same peer. Round
// 499 is odd, so each thread ends by removing its connection, which empties the connection and
// meter lists. Each type is removed in the round that added it, so no subscriber stays listed.
void PeersTest::concurrentUseKeepsRegistriesWhole()
{
    // The message, control-core, writer and GUI threads all use the
    // registries; each thread works with peers of its own.
    constexpr int kThreads = 4;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(QThread::create([t] {
            const SendType peer = udp("10.0.0.9", QByteArray::number(t).constData());
            QSet<SendType> heard;
            for (int round = 0; round < 500; ++round) {
                comCon::appendConnectObj(peer);
                comCon::appendLevelObj(peer);
                // quint8(round) wraps after 255, but the same value is added and removed within
                // one round, so the wrap does no harm.
                comCon::appendSubscribeType(peer, quint8(round));
                comCon::appendReceiveObj(peer);
                comCon::getReceiveObj(heard);
                // The results are unused: these reads only interleave with the other threads'
                // writes.
                comCon::connectObjList();
                comCon::getSubscribeType(peer);
                comCon::removeSubscribeType(peer, quint8(round));
                if (round % 2)
                    comCon::removeConnectObj(peer);
            }
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        QVERIFY(thread->wait(60000));
    QCOMPARE(comCon::connectObjList().size(), 0);
    QCOMPARE(comCon::LevelObjList().size(), 0);
    QVERIFY(comCon::getSubscribeObj().isEmpty());
}

QTEST_MAIN(PeersTest)
#include "test_peers.moc"
