// The central controller's frames through the message hub: which senders
// are heard, what each command changes and announces, and the answers.

#include "image_notation.h"
#include "peer_fixture.h"
#include "testenvironment.h"

#include <QTest>

namespace {

// Builds a frame the hub accepts from the central controller: a fixed three-byte header, one
// length byte, then the body, so a three-byte body such as 01057f goes out as the header, 03,
// 01057f.
QByteArray centralFrame(const QByteArray& body)
{
    return hex("c56636") + char(body.size()) + body;
}

// The controller's own line; sendersHeard expects it to be heard without any connection being
// registered.
const SendType Controller(QStringLiteral("CEN_CTL_FD"));
// Registered as connected in init before every test, so its frames are heard.
const SendType Tablet(QStringLiteral("NET_UDP_FD"), QStringLiteral("127.0.0.2"), QStringLiteral("5000"));
// Same kind and port as Tablet but a different address and never registered, so its frames are
// consumed without effect.
const SendType Stranger(QStringLiteral("NET_UDP_FD"), QStringLiteral("127.0.0.3"), QStringLiteral("5000"));

// Reads the fader byte of a channel record; after resetSharedState it is 0, so one heard fader-up
// step leaves 5.
int fader(int index) { return comCon::record(index).fader; }

} // namespace

class TestCentralControl : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        env.resetSharedState();
        // Both flags must be set before commands take effect; sceneLoadWaitsForStartUp clears
        // INITEND again to show scene loads are held back.
        comCon::EN_CTL.store(true);
        comCon::INITEND.store(true);
        // Must follow resetSharedState, or the registration would not be in place for the test
        // that runs next.
        comCon::appendConnectObj(Tablet);
    }

    // before/after: image bytes in image notation.
    void commands_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("events");
        using S = QStringList;

        // A fader-up step adds 5: 0x64 (100) becomes 0x69 (105), which announces kind 57 on
        // channel 1.5 and echoes the body.
        QTest::newRow("fader up") << hex("01057f") << QStringLiteral("5.0=64") << QStringLiteral("5.0=69") << S{"57@1.5=-1", "write:01057f"};
        // The step stops at 0xfa: 0xf8 plus 5 would be 0xfd, but the result is capped at 0xfa
        // (250).
        QTest::newRow("fader up to the top") << hex("01057f") << QStringLiteral("5.0=f8") << QStringLiteral("5.0=fa")
                                             << S{"57@1.5=-1", "write:01057f"};
        // Already at the cap: nothing changes, so no announcement is made, but the body is still
        // echoed.
        QTest::newRow("fader up at the top") << hex("01057f") << QStringLiteral("5.0=fa") << QStringLiteral("5.0=fa") << S{"write:01057f"};
        // A step down subtracts 5: 0x64 becomes 0x5f.
        QTest::newRow("fader down") << hex("010500") << QStringLiteral("5.0=64") << QStringLiteral("5.0=5f") << S{"57@1.5=-1", "write:010500"};
        QTest::newRow("fader down at the bottom") << hex("010500") << QStringLiteral("5.0=00") << QStringLiteral("5.0=00") << S{"write:010500"};
        // Index 0x62 (98) has no fader record here, so only the echo goes out.
        QTest::newRow("fader of index 98, echo only") << hex("01627f") << QString() << QString() << S{"write:01627f"};
        // A fader command needs three bytes; with two, nothing is echoed or changed.
        QTest::newRow("fader, short body") << hex("0105") << QStringLiteral("5.0=64") << QStringLiteral("5.0=64") << S{};
        // Mute toggles between 00 and 7f and announces kind 54.
        QTest::newRow("mute toggled on") << hex("0205") << QString() << QStringLiteral("5.1=7f") << S{"54@1.5=-1", "write:0205"};
        QTest::newRow("mute toggled off") << hex("0205") << QStringLiteral("5.1=7f") << QStringLiteral("5.1=00") << S{"54@1.5=-1", "write:0205"};
        QTest::newRow("mute of index 98 ignored") << hex("0262") << QString() << QString() << S{"write:0262"};
        QTest::newRow("mute, short body") << hex("02") << QString() << QString() << S{};
        QTest::newRow("fader set") << hex("b005c8") << QString() << QStringLiteral("5.0=c8") << S{"57@1.5=-1", "write:b005c8"};
        // Index 0x61 (97) maps to the announcement on 11.7, not to group 1.
        QTest::newRow("fader set to a DCA") << hex("b061fa") << QString() << QStringLiteral("97.0=fa") << S{"57@11.7=-1", "write:b061fa"};
        // 0xfb is above the cap of 0xfa, so the set is refused outright: no change and no echo.
        QTest::newRow("fader set past the top") << hex("b005fb") << QStringLiteral("5.0=07") << QStringLiteral("5.0=07") << S{};
        QTest::newRow("mute set") << hex("b1057f") << QString() << QStringLiteral("5.1=7f") << S{"54@1.5=-1", "write:b1057f"};
        QTest::newRow("mute set, short body") << hex("b105") << QString() << QString() << S{};
        QTest::newRow("scene load") << hex("0305") << QString() << QString() << S{"sceneLoad=5", "write:0305"};
        // A one-byte player command is announced as kind 110 on 12.0 with the command as its
        // value.
        QTest::newRow("player command") << hex("a401") << QString() << QString() << S{"110@12.0=1", "write:a401"};
        QTest::newRow("player mode") << hex("a40402") << QString() << QString() << S{"110@12.0=4", "write:a40402"};
        // Mode 4 is echoed but not announced.
        QTest::newRow("player mode 4 ignored") << hex("a40404") << QString() << QString() << S{"write:a40404"};
        // The position is the four bytes after 05, read big-endian: 00000100 gives 256. The echo
        // carries only the first three bytes of the body.
        QTest::newRow("player position") << hex("a40500000100") << QString() << QString() << S{"110@12.0=6/256", "write:a40500"};
        // With fewer than four position bytes, the command is echoed but not announced.
        QTest::newRow("player position, short body") << hex("a405000001") << QString() << QString() << S{"write:a40500"};
        QTest::newRow("player, no sub-command") << hex("a4") << QString() << QString() << S{"write:a4"};
        QTest::newRow("meters asked without subscribing") << hex("ffa2") << QString() << QString() << S{"write:ffa2"};
        // The answer carries Mp3Data.fileCount (3) and then trackNumber (2), each as four
        // big-endian bytes; commands() sets both before feeding the frame.
        QTest::newRow("player state") << hex("ffbf") << QString() << QString() << S{"write:ffbf0000000300000002"};
        QTest::newRow("state of an unknown type") << hex("ff10") << QString() << QString() << S{"write:ff10"};
        QTest::newRow("state, short body") << hex("ff") << QString() << QString() << S{};
        // An unknown command is echoed, but only its first three bytes.
        QTest::newRow("unknown command echoed") << hex("7712345678") << QString() << QString() << S{"write:771234"};
        QTest::newRow("empty body") << QByteArray() << QString() << QString() << S{};
    }

    void commands()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, events);
        comCon::Mp3Data.fileCount = 3;
        comCon::Mp3Data.trackNumber = 2;
        // Loads the starting image; rows with an empty "before" use the state that
        // resetSharedState left.
        ImageNotation::set(before);

        PeerHub peer;
        peer.feed(Controller, centralFrame(body));
        QCOMPARE(peer.take(), events);
        // mismatches returns an empty string only when every cell named in "after" holds that
        // value.
        QCOMPARE(ImageNotation::mismatches(after), QString());
        // Every frame must be consumed, including ignored and short ones, so nothing is left to be
        // parsed twice.
        QCOMPARE(peer.hub.peerResidue(Controller), QByteArray());
    }

    void sceneLoadWaitsForStartUp()
    {
        comCon::INITEND.store(false);
        PeerHub peer;
        peer.feed(Controller, centralFrame(hex("0305")));
        // Until start-up has ended, a scene load is neither announced nor echoed.
        QCOMPARE(peer.take(), QStringList{});
    }

    void faderAndMuteStateOfFiftyChannels()
    {
        for (int index = 0; index < comCon::CHANNELS_IN_USE; ++index) {
            // Distinct fader and mute values per index, so the answer shows exactly which records
            // were read and in what order.
            comCon::record(index).fader = static_cast<unsigned char>(index);
            comCon::record(index).mute = static_cast<unsigned char>(200 - index);
        }
        QByteArray faders = hex("ffb0");
        QByteArray mutes = hex("ffb1");
        for (int index = 0; index <= 97; ++index) {
            // Only indices 0–33 and 82–97 are reported: 34 + 16 = 50 channels, which with the
            // two-byte ff b0 header gives 52 bytes.
            if (index <= 33 || index >= 82) {
                faders.append(char(index));
                mutes.append(char(200 - index));
            }
        }
        QCOMPARE(faders.size(), 52);
        PeerHub peer;
        peer.feed(Controller, centralFrame(hex("ffb0")));
        peer.feed(Controller, centralFrame(hex("ffb1")));
        QCOMPARE(peer.take(), (QStringList{"write:" + faders.toHex(), "write:" + mutes.toHex()}));
    }

    void subscriptions()
    {
        PeerHub peer;
        // Subscribing (01) to type a2 is answered at once with the current state, not with an
        // echo.
        peer.feed(Controller, centralFrame(hex("fca201")));
        const QStringList answer = peer.take();
        QCOMPARE(answer.size(), 1);
        QVERIFY(answer.first().startsWith(QLatin1String("write:ffa2")));
        // "write:" followed by the hex of a 2-byte header and 50 data bytes, i.e. 104 hex digits.
        QCOMPARE(answer.first().size(), int(strlen("write:")) + 2 * (2 + 50));
        QCOMPARE(comCon::getSubscribeType(Controller), hex("a2"));

        // Subscribing to a type without state is echoed.
        peer.feed(Controller, centralFrame(hex("fcb101")));
        // Mutes are zero after the reset, so the b1 state is 50 zero bytes.
        QCOMPARE(peer.take(), QStringList{"write:ffb1" + QString(100, QLatin1Char('0'))});
        peer.feed(Controller, centralFrame(hex("fc3301")));
        QCOMPARE(peer.take(), QStringList{"write:fc3301"});
        peer.feed(Controller, centralFrame(hex("fca200")));
        // Unsubscribing (00) is echoed and removes a2 while keeping the other types in the order
        // they were added: b1, then 33.
        QCOMPARE(peer.take(), QStringList{"write:fca200"});
        QCOMPARE(comCon::getSubscribeType(Controller), hex("b133"));
        peer.feed(Controller, centralFrame(hex("fca2")));
        // A subscription frame without its on/off byte gets no answer.
        QCOMPARE(peer.take(), QStringList{});
    }

    void sendersHeard_data()
    {
        QTest::addColumn<SendType>("sender");
        QTest::addColumn<bool>("heard");
        QTest::newRow("the controller's line") << Controller << true;
        QTest::newRow("a connected tablet") << Tablet << true;
        QTest::newRow("a peer not connected") << Stranger << false;
        QTest::newRow("the PC link, not connected") << SendType(QStringLiteral("PC_FD")) << false;
    }

    void sendersHeard()
    {
        QFETCH(SendType, sender);
        QFETCH(bool, heard);
        PeerHub peer;
        peer.feed(sender, centralFrame(hex("01057f")));
        QCOMPARE(peer.take(), (heard ? QStringList{"57@1.5=-1", "write:01057f"} : QStringList{}));
        // A heard fader-up step moves fader 5 from its reset value of 0 to 5; an unheard frame
        // leaves it at 0.
        QCOMPARE(fader(5), heard ? 5 : 0);
        QSet<SendType> noted;
        // Collects every sender whose central-control frames were accepted, so unheard senders
        // must be missing from it.
        comCon::getReceiveObjCtl(noted);
        QCOMPARE(noted.contains(sender), heard);
        // The frame is taken out either way.
        QCOMPARE(peer.hub.peerResidue(sender), QByteArray());
    }

    void oneFramePerChunkAfterTheRequests()
    {
        PeerHub peer;
        // A regular hub request placed ahead of two central frames in the same chunk.
        const QByteArray request = PeerHub::request(CTL_MUTE, hex("01007f"));
        peer.feed(Tablet, request + centralFrame(hex("01017f")) + centralFrame(hex("01027f")));
        // All requests at the front of the chunk are handled, but only one central frame follows
        // them; the second frame stays buffered.
        QCOMPARE(peer.take(), (QStringList{"54@1.0=-1", "57@1.1=-1", "write:01017f"}));
        // An empty feed is enough to process the frame left over from the previous chunk.
        peer.feed(Tablet, QByteArray());
        QCOMPARE(peer.take(), (QStringList{"57@1.2=-1", "write:01027f"}));
    }

    void splitFrameWaits()
    {
        PeerHub peer;
        const QByteArray frame = centralFrame(hex("01057f"));
        // Five bytes are the header, the length byte and one body byte, so the frame is incomplete
        // and must wait without any output.
        peer.feed(Controller, frame.left(5));
        QCOMPARE(peer.take(), QStringList{});
        peer.feed(Controller, frame.mid(5));
        // The rest completes the buffered frame, which is then handled exactly as if it had
        // arrived whole.
        QCOMPARE(peer.take(), (QStringList{"57@1.5=-1", "write:01057f"}));
    }

private:
    TestEnvironment env;
};

QTEST_GUILESS_MAIN(TestCentralControl)
#include "test_central_control.moc"
