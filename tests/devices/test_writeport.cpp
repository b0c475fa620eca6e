// The writer against simulated lines: where each target's bytes go and how
// they are wrapped, the checked write with its queue, replacement, answers,
// resends and give-up, the pieces of large peer frames, the heartbeat rounds
// and the tap LED. Ticks and rounds are driven by calling them, never by
// waiting.

#include "core/comcon.h"
#include "core/worker_thread.h"
#include "core/comcon_frames.h"
#include "core/comcon_peers.h"
#include "core/metatypes.h"
#include "device_harness.h"
#include "devices/ports/cdownreadport.h"
#include "devices/ports/cdownwriteport.h"
#include "devices/ports/multiplex.h"
#include "devices/ports/serial_port.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtEndian>
#include <QTest>

#include <memory>

namespace {

// Drives a CDownWritePort against a DeviceHarness of simulated serial lines, an LED fifo and UDP
// peers, and judges it by the bytes each one receives. Each test gets a fresh harness, a
// CDownReadPort whose init() fills the port table the writer writes through, and a writer. Cleanup
// tears these down in the reverse order and removes every connected and subscribed peer from
// comCon, so no peer outlives its test. Most tests call timeout(), heartbeatTimeout(),
// TapTimeout() and the answer slot directly, then inspect inFlightWrites() and queuedWrites(). The
// last four run the writer on live timers, either in a WorkerThread reached only by queued
// invocations or in this thread. The helpers build checked SendPacks, numbered payloads and the
// raw port text that peers are recorded under.
QByteArray hex(const char* text)
{
    return hexBytes(text);
}

// Bytes that show a lost or moved piece.
QByteArray numberedBytes(int size)
{
    // Starts zero-filled so every index below is assigned once.
    QByteArray bytes(size, '\0');
    // Values cycle through 0..250. A period of 251 divides neither 1024 nor 2000, so a piece that
    // is dropped, repeated or shifted at a KiB or 2000-byte boundary changes the bytes that follow
    // it.
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

SendPack checked(const QByteArray& frame, const QByteArray& key, const QList<SendType>& peers = {})
{
    // Default peer list is empty, so only the target's own answer can complete the entry;
    // multiPeerEntryWaitsForEveryListedPeer passes two peers instead.
    SendPack pack;
    pack.data = frame;
    pack.checkout = key;
    pack.list = peers;
    // wait makes this a checked write: the writer holds it in flight until an answer equal to
    // checkout arrives, resends it on ticks and finally gives it up, as the tests below exercise.
    pack.wait = true;
    return pack;
}

// The port text the reader records for a peer: the socket address's port
// field read without byte-order conversion.
QString rawPortText(quint16 port)
{
    // For example, 8080 is 0x1F90; swapped on a little-endian host it becomes 0x901F, which is
    // 36895, the value replyReachesTheNetworkPeer asserts.
    return QString::number(qToBigEndian(port));
}

// The slowed DSP line's simulated board runs in a thread of its own, which a
// loaded machine may leave without a turn for longer than the console's
// second: the line is not given up meanwhile.
constexpr int kLineStallMs = 30000;

} // namespace

// Test object run by QTEST_MAIN; every slot in this class runs between init() and cleanup() with
// its own writer.
class WritePortTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any test, since the spies and queued invocations below carry SendType and
    // SendPack values.
    void initTestCase() { registerMessageTypes(); }
    void init();
    void cleanup();

    // Each _data slot supplies the rows that QTest feeds to the slot of the same name without the
    // suffix.
    void routesEachTargetToItsLine_data();
    void routesEachTargetToItsLine();
    void replyReachesTheNetworkPeer();
    void progressMarkerCompletesInsteadOfBeingWritten();

    void replacementRules_data();
    void replacementRules();
    void checkedWriteKeepsOnePacketInFlight();
    void lineGetsEveryParameterOnce_data();
    void lineGetsEveryParameterOnce();
    void gainFrameReplacesThePacketInFlight();
    void answersOnlyFromTheTargetComplete();
    void multiPeerEntryWaitsForEveryListedPeer();

    void silentTargetIsResentThenGivenUp_data();
    void silentTargetIsResentThenGivenUp();
    void longFrameIsNotResentWhileGoingOut();
    void frameBehindAWaitingLineIsNotResentEarly();
    void targetWithoutPortIsReported();

    void largePeerFramesGoInPieces_data();
    void largePeerFramesGoInPieces();
    void piecesWaitBehindThePacketInFlight();
    void oversizedPeerFrameIsRefused();

    void heartbeatRequestsEveryConnectedPeer();
    void silentSubscriberIsRemovedAtItsFourthRound();

    void tapLedFlashes();
    void dspUpdateWithoutImagesClosesTheLine();

    void runsInItsOwnThreadWithLiveTimers();
    void drainingLineHoldsUpNoOtherLine();
    void ackTickRunsOnlyWhileAPacketWaits();
    void ackTickStaysStoppedOnceADspUpdateTookTheLine();

private:
    // Bytes the console wrote to a line or the LED device so far, waiting
    // until at least atLeast have arrived.
    QByteArray written(const QString& portName, int atLeast = 0) const;
    // Empties the fader, PC and LED buffers but leaves the DSP line untouched; tapLedFlashes uses
    // it so the next image can be counted from zero.
    void clearWritten();
    // Each call is one acknowledgement tick, run synchronously, so tick counts in the tests are
    // exact rather than timed.
    void ticks(int n);
    // Slows the DSP line to 19200 baud, read at that rate: 128 KiB keep it
    // busy for 68 s, of which the pty holds a small part (20 KiB here).
    void slowDspLine();

    // Supplies the temporary root directory, the path helper and the console's UDP port.
    TestEnvironment env;
    // Owns the simulated lines, fifo and UDP peers the writer talks to.
    std::unique_ptr<DeviceHarness> harness;
    // Only its port table is used; cleanup also calls the static closePorts() after this object is
    // gone.
    std::unique_ptr<CDownReadPort> ports;
    // Built last and destroyed first, so it never outlives the ports it writes to.
    std::unique_ptr<CDownWritePort> writer;
};

void WritePortTest::init()
{
    // Created before the reader, so its lines already exist when ports->init() fills the port
    // table.
    harness = std::make_unique<DeviceHarness>(env.root());
    ports = std::make_unique<CDownReadPort>();
    ports->init();      // fills the port table; the reader thread is not needed
    // Passing the long stall time lets a slowed or starved line hold data without the writer
    // abandoning it during a test.
    writer = std::make_unique<CDownWritePort>(kLineStallMs);
}

void WritePortTest::cleanup()
{
    // The writer goes first so none of its writes can reach a port after the reader and static
    // ports are closed.
    writer.reset();
    ports.reset();
    CDownReadPort::closePorts();
    harness.reset();
    // Removes peers one at a time from the list returned by the call, leaving the next test with
    // no connected peers.
    for (const SendType& peer : comCon::connectObjList())
        comCon::removeConnectObj(peer);
    for (const SendType& peer : comCon::getSubscribeObj())
        comCon::removeSubscribeObj(peer);
    // Hands both receive sets to a local set that is dropped at the end of cleanup.
    QSet<SendType> drained;
    comCon::getReceiveObj(drained);
    comCon::getReceiveObjCtl(drained);
}

QByteArray WritePortTest::written(const QString& portName, int atLeast) const
{
    // A name is looked up as a serial line first, then as a fifo such as LED_DEV_FD.
    ByteEndpoint* end = harness->line(portName);
    if (!end)
        end = harness->fifo(portName);
    // The wait's result is ignored: if fewer than atLeast bytes arrive, whatever came is returned
    // and the caller's comparison reports the shortfall. With atLeast 0 it returns at once.
    waitUntil([&] { return end->received().size() >= atLeast; });
    return end->received();
}

void WritePortTest::clearWritten()
{
    // The DSP line is left out, so its buffer keeps everything written before the call.
    for (const char* name : {"GAIN_FX_FD", "FADER_FD", "PC_FD"})
        harness->line(QLatin1String(name))->clearReceived();
    harness->fifo("LED_DEV_FD")->clearReceived();
}

void WritePortTest::ticks(int n)
{
    for (int i = 0; i < n; ++i)
        writer->timeout();
}

void WritePortTest::slowDspLine()
{
    // At 19200 baud, with 10 bits per byte on the line, about 1920 bytes go out each second;
    // 131072 bytes divided by 1920 is roughly 68 s.
    CSerialPort::set_speed(comCon::portDescriptor(QStringLiteral("GAIN_FX_FD")), 19200);
    // Paced reading makes the simulated end drain at the line rate, so the writer sees a line that
    // cannot take everything at once.
    harness->line("GAIN_FX_FD")->setPacedReading(true);
}

// ---------------------------------------------------------------- routing

void WritePortTest::routesEachTargetToItsLine_data()
{
    // Each row names a target, the frame handed to Write, the line it must appear on and the exact
    // bytes expected there.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("bytes");

    // DSP-line targets receive the frame unchanged, with no prefix added.
    QTest::newRow("display on the DSP line") << "SCREEN_FD" << hex("b1 a5 32 01 00") << "GAIN_FX_FD"
                                             << hex("b1 a5 32 01 00");
    QTest::newRow("preamp on the DSP line") << "GAIN_FD" << hex("d1 32 33 01") << "GAIN_FX_FD"
                                            << hex("d1 32 33 01");
    // Peer-line targets are wrapped: e1 b2 a8, a byte chosen per target (fa for SLAVE_B, fb for
    // SLAVE_A, f0 for PC, f1 for central control), a two-byte big-endian length, then the frame.
    // For three payload bytes the length is 00 03; for one it is 00 01.
    QTest::newRow("unit B wrapped") << "SLAVE_B" << hex("01 02 03") << "PC_FD"
                                    << hex("e1 b2 a8 fa 00 03 01 02 03");
    QTest::newRow("unit A wrapped") << "SLAVE_A" << hex("01") << "PC_FD" << hex("e1 b2 a8 fb 00 01 01");
    QTest::newRow("PC wrapped") << "PC_FD" << hex("ad 21 56") << "PC_FD" << hex("e1 b2 a8 f0 00 03 ad 21 56");
    QTest::newRow("central control wrapped") << "CEN_CTL_FD" << hex("a3 01 7f") << "PC_FD"
                                             << hex("e1 b2 a8 f1 00 03 a3 01 7f");
    QTest::newRow("faders on their own line") << "FADER_FD" << hex("a5 30 fb 03 01 40 00") << "FADER_FD"
                                              << hex("a5 30 fb 03 01 40 00");
    // 56 bytes, the same size as one LED image in tapLedFlashes.
    QTest::newRow("LED device") << "LED_DEV_FD" << QByteArray(56, '\x21') << "LED_DEV_FD"
                                << QByteArray(56, '\x21');
}

void WritePortTest::routesEachTargetToItsLine()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, frame);
    QFETCH(QString, line);
    QFETCH(QByteArray, bytes);

    // The two-argument Write sends without waiting for an answer, so nothing enters the in-flight
    // list.
    writer->Write(SendType(target), frame);
    // Waits for the expected byte count before comparing, so a slow line does not make the
    // comparison run early.
    QCOMPARE(written(line, bytes.size()), bytes);
}

void WritePortTest::replyReachesTheNetworkPeer()
{
    // Pins the byte-swapped form on this host before a real peer port is converted the same way.
    QCOMPARE(rawPortText(8080), QStringLiteral("36895"));   // the form peers are recorded in

    // The bound port is read back later from peer->port(); env.udpPort() is checked below as the
    // sender port of the reply.
    UdpPeer* peer = harness->addUdpPeer("127.0.0.2", 0, env.udpPort());
    QVERIFY(peer);
    const QByteArray reply = hex("fd 32 e2 07 00 00");
    // The peer is addressed by its raw port text, the same form the reader records for incoming
    // peers, which is how the writer finds where to send it.
    writer->Write(SendType("NET_UDP_FD", "127.0.0.2", rawPortText(peer->port())), reply);
    QVERIFY(peer->waitForDatagrams(1));
    QCOMPARE(peer->received().constFirst().data, reply);
    QCOMPARE(peer->received().constFirst().senderPort, env.udpPort());
}

void WritePortTest::progressMarkerCompletesInsteadOfBeingWritten()
{
    // Counts completions of the progress marker, each carrying the target it was queued for.
    QSignalSpy listener(writer.get(), &CDownWritePort::sigWritListener);
    const SendType dsp("GAIN_FX_FD");
    writer->Write(dsp, checked(hex("ad 21 56 05 00 03 01 02 03"), hex("fd 32 e2 05")));
    writer->Write(dsp, comCon::ListenerWritProgress());
    // The marker sits in the DSP queue behind the checked frame and completes only when it reaches
    // the front.
    QCOMPARE(listener.count(), 0);          // still behind the packet in flight

    // The answer frees the line; the marker then comes next and completes without waiting for an
    // answer of its own.
    writer->onCheckoutData(dsp, hex("fd 32 e2 05"));
    QCOMPARE(listener.count(), 1);
    QCOMPARE(listener.at(0).at(0).value<SendType>(), dsp);
    QVERIFY(writer->inFlightWrites().isEmpty());

    // Fire and forget, any frame with F5 .. 11 .. .. 57 is the marker.
    writer->Write(SendType("FADER_FD"), hex("f5 00 11 00 00 57"));
    QCOMPARE(listener.count(), 2);
    // Gives any wrongly written marker time to arrive before the two negative checks below.
    QTest::qWait(50);
    QVERIFY(!written("GAIN_FX_FD").contains(hex("f5 07 11")));
    QVERIFY(written("FADER_FD").isEmpty());
}

// ---------------------------------------------------------------- checked writes

void WritePortTest::replacementRules_data()
{
    // Rows give the queued frames, the new frame, the queue index isContains should return (-1 for
    // no match) and whether the packet in flight may be replaced as well.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("queued");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("replaced");
    QTest::addColumn<bool>("inFlightToo");

    const QString dsp = "GAIN_FX_FD";
    const QString pc = "PC_FD";
    // Both queued gain frames share their first 10 bytes with the new one; index 1 is expected, so
    // the later of two matches is the one chosen.
    QTest::newRow("gain, same first 10 bytes")
        << dsp << QStringList{"d1 32 33 01 02 03 04 05 06 07 11", "d1 32 33 01 02 03 04 05 06 07 22"}
        << hex("d1 32 33 01 02 03 04 05 06 07 33") << 1 << true;
    // No queued entry matches, yet the flag for the packet in flight is still set, so the flag for
    // effect frames does not depend on a queued match.
    QTest::newRow("effect, other parameter") << dsp << QStringList{"d2 32 33 01 02 03 04 05 06 07"}
                                             << hex("d2 32 33 01 02 03 04 05 06 08") << -1 << true;
    QTest::newRow("DSP gate, bytes 6-9") << dsp << QStringList{"ad 21 56 01 00 05 06 01 02 03 40"}
                                         << hex("ad 21 56 02 00 05 06 01 02 03 50") << 0 << false;
    QTest::newRow("DSP gate, other field") << dsp << QStringList{"ad 21 56 01 00 05 06 01 02 03 40"}
                                           << hex("ad 21 56 02 00 05 06 01 02 04 40") << -1 << false;
    QTest::newRow("DSP F0 with EQ") << dsp << QStringList{"ad 21 56 01 00 05 f0 04 01"}
                                    << hex("ad 21 56 02 00 05 f0 04 09") << 0 << false;
    QTest::newRow("DSP F0 without EQ") << dsp << QStringList{"ad 21 56 01 00 05 f0 05 01"}
                                       << hex("ad 21 56 02 00 05 f0 05 01") << -1 << false;
    QTest::newRow("DSP EQ band 06 reads byte 10") << dsp << QStringList{"ad 21 56 01 00 05 04 01 02 06 01"}
                                                  << hex("ad 21 56 02 00 05 04 01 02 06 02") << -1 << false;
    QTest::newRow("DSP other code, bytes 6-8") << dsp << QStringList{"ad 21 56 01 00 05 01 01 02 10"}
                                               << hex("ad 21 56 02 00 05 01 01 02 20") << 0 << false;
    // A frame that ends before byte 7 never matches, even when it is identical to the queued one.
    QTest::newRow("DSP frame without byte 7") << dsp << QStringList{"ad 21 56 01 00 05 01"}
                                              << hex("ad 21 56 02 00 05 01") << -1 << false;
    // A 10-byte peer frame matches nothing, while the 11-byte frame with the same first 10 bytes
    // two rows below is matched.
    QTest::newRow("peer frame of 10 bytes") << pc << QStringList{"ad 21 56 01 00 05 01 09 02 03"}
                                            << hex("ad 21 56 02 00 05 01 09 02 03") << -1 << false;
    QTest::newRow("peer data update, bytes 7-8")
        << pc << QStringList{"ad 21 56 01 00 05 01 f2 00 11 22", "ad 21 56 01 00 05 01 f2 01 11 22"}
        << hex("ad 21 56 02 00 05 01 f2 00 33 44") << 0 << false;
    QTest::newRow("peer other code, bytes 7-9") << pc << QStringList{"ad 21 56 01 00 05 01 09 02 03 aa"}
                                                << hex("ad 21 56 02 00 05 01 09 02 03 bb") << 0 << false;
    // Both queued frames match; index 1 is returned, the latest one.
    QTest::newRow("latest match wins") << pc
                                       << QStringList{"ad 21 56 01 00 05 01 09 02 03 aa",
                                                      "ad 21 56 03 00 05 01 09 02 03 cc"}
                                       << hex("ad 21 56 02 00 05 01 09 02 03 bb") << 1 << false;
    // The effect frame's bytes 6-8 equal those of the new DSP frame, but frames of different kinds
    // never replace one another.
    QTest::newRow("DSP frame, effect frame with its bytes 6-8")
        << dsp << QStringList{"d2 32 33 01 04 00 02 01 03"} << hex("ad 21 56 04 00 04 02 01 03 7f 85") << -1
        << false;
    // The second queued entry carries the header one byte in and is not matched, so index 0 wins
    // although a later entry exists.
    QTest::newRow("expansion header at another place")
        << "SLAVE_A" << QStringList{"fa 21 d4 01 02 0a 01 02 03 aa", "00 fa 21 d4 02 0a 01 02 03 aa"}
        << hex("fa 21 d4 02 02 0a 01 02 03 bb") << 0 << false;
    // Only the first entry has the e5 a7 be header; matching depends on the kind byte f2, not on
    // the bytes after it.
    QTest::newRow("whole state, whatever else it carries")
        << "FADER_FD" << QStringList{"e5 a7 be 01 00 f2 05", "00 00 00 00 00 f2", "01 02"}
        << hex("e5 a7 be 02 00 f2 01") << 0 << false;
    QTest::newRow("whole state, other kinds") << "FADER_FD" << QStringList{"00 00 00 00 00 f2", "a5 30 fb f2 f2 f2"}
                                              << hex("e5 a7 be 00 00 f2 01") << -1 << false;
    // An identical frame with f3 in that position is never replaced.
    QTest::newRow("E5 frame of other kind") << "FADER_FD" << QStringList{"e5 a7 be 00 00 f3 01"}
                                            << hex("e5 a7 be 00 00 f3 01") << -1 << false;
    QTest::newRow("layer faders") << "FADER_FD" << QStringList{"a5 30 f0 10 01"} << hex("a5 30 f0 10 02")
                                  << 0 << true;
    // The fader number at byte 4 differs, so frames for different faders are kept apart.
    QTest::newRow("one fader, bytes 0-4") << "FADER_FD" << QStringList{"a5 30 fb 03 01 40 00"}
                                          << hex("a5 30 fb 03 02 40 00") << -1 << true;
    // Display text frames are never replaced, even by an identical frame.
    QTest::newRow("display text never") << dsp << QStringList{"b1 a5 32 01 00"} << hex("b1 a5 32 01 00")
                                        << -1 << false;
    QTest::newRow("display state") << dsp << QStringList{"b1 a5 ff 01"} << hex("b1 a5 ff 02") << 0 << false;
    QTest::newRow("expansion, bytes 4-8") << "SLAVE_A" << QStringList{"fa 21 d4 01 02 0a 01 02 03 aa"}
                                          << hex("fa 21 d4 02 02 0a 01 02 03 bb") << 0 << false;
    // A frame of no known kind is never replaced.
    QTest::newRow("no kind") << dsp << QStringList{"01 02 03"} << hex("01 02 03") << -1 << false;
}

void WritePortTest::replacementRules()
{
    QFETCH(QString, target);
    QFETCH(QStringList, queued);
    QFETCH(QByteArray, frame);
    QFETCH(int, replaced);
    QFETCH(bool, inFlightToo);

    QList<SendPack> queue;
    for (const QString& text : queued)
        queue.append(checked(QByteArray::fromHex(text.toLatin1()), hex("01")));
    // Starts false, so the row's expected true proves the call set it.
    bool replaceInFlight = false;
    // Called directly, with the queue built by the test rather than taken from the writer, so only
    // the matching rule is checked.
    QCOMPARE(writer->isContains(SendType(target), queue, checked(frame, hex("01")), replaceInFlight), replaced);
    QCOMPARE(replaceInFlight, inFlightToo);
}

void WritePortTest::checkedWriteKeepsOnePacketInFlight()
{
    const SendType dsp("GAIN_FX_FD");
    // first differs from the other two at byte 8, while older and newer share bytes 6-8, so only
    // newer replaces older.
    const QByteArray first = hex("ad 21 56 05 00 05 01 01 02 10");
    const QByteArray older = hex("ad 21 56 06 00 05 01 01 03 10");
    const QByteArray newer = hex("ad 21 56 07 00 05 01 01 03 20");
    writer->Write(dsp, checked(first, hex("fd 32 e2 05")));
    writer->Write(dsp, checked(older, hex("fd 32 e2 06")));
    writer->Write(dsp, checked(newer, hex("fd 32 e2 07")));   // the same parameter: replaces it
    QCOMPARE(written("GAIN_FX_FD", first.size()), first);
    // One entry is left in the queue: newer, now in older's place.
    QCOMPARE(writer->queuedWrites(dsp).size(), 1);

    // Answering first puts the newer value on the line; the superseded one never goes out.
    writer->onCheckoutData(dsp, hex("fd 32 e2 05"));
    QCOMPARE(written("GAIN_FX_FD", first.size() + newer.size()), first + newer);
    writer->onCheckoutData(dsp, hex("fd 32 e2 07"));
    QVERIFY(writer->inFlightWrites().isEmpty());

    // An answer after the packet is done is ignored.
    writer->onCheckoutData(dsp, hex("fd 32 e2 07"));
    QVERIFY(writer->inFlightWrites().isEmpty());
}

void WritePortTest::lineGetsEveryParameterOnce_data()
{
    // Each write is "frame / acknowledgement key"; received lists every frame
    // as often as the line must carry it.
    QTest::addColumn<QString>("target");
    // Rows list writes in order; firstCopyLost makes the first frame go unanswered until it is
    // resent once.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<bool>("firstCopyLost");
    QTest::addColumn<QStringList>("received");

    const QString muteIn1 = "ad 21 56 01 00 04 02 01 00 7f 82";
    const QString muteIn4 = "ad 21 56 04 00 04 02 01 03 7f 85";
    const QString unmuteIn4 = "ad 21 56 05 00 04 02 01 03 00 06";
    const QString wahParam2 = "d2 32 33 01 04 00 02 01 03";     // FX1's WAH parameter 2 set to 1
    const QString wahParam3 = "d2 32 33 01 04 00 03 05 08";
    const QString wahParam1 = "d2 32 33 01 04 00 01 07 08";
    const QString gainIn3 = "d1 32 33 01 08 b3 a5 04 01 03 40 44 e4";
    const QString gainIn5 = "d1 32 33 01 08 b3 a5 04 01 05 40 46 e8";
    const QString gainIn7 = "d1 32 33 01 08 b3 a5 04 01 07 40 48 ec";
    const QString fader1 = "a5 30 fb 03 01 80 81";
    const QString fader3 = "a5 30 fb 03 03 80 83";
    const QString fader3Up = "a5 30 fb 03 03 be c1";
    const QString fader5 = "a5 30 fb 03 05 80 85";
    const QString fader7 = "a5 30 fb 03 07 80 87";
    const QString layer = "a5 30 f0 08 00 00 00 00 ff 80 80 ff";
    const QString layerMoved = "a5 30 f0 08 00 00 00 00 ff be 80 3d";
    auto keyed = [](const QString& frame, const char* key) { return frame + " / " + key; };
    const char* effectKey = "d2 32 33 01";
    const char* gainKey = "d1 32 33 01";
    const char* faderKey = "a5 30 fb";
    const char* layerKey = "a5 30 f0";

    // The effect frame's bytes 6-8 equal muteIn4's, yet all three frames reach the line, because
    // kinds do not replace one another.
    QTest::newRow("effect frame survives a DSP frame with its bytes 6-8")
        << "GAIN_FX_FD" << "GAIN_FX_FD"
        << QStringList{keyed(muteIn1, "fd 32 e2 01"), keyed(wahParam2, effectKey), keyed(muteIn4, "fd 32 e2 04")}
        << false << QStringList{muteIn1, wahParam2, muteIn4};
    // muteIn4 is still queued when unmuteIn4 arrives and is replaced, so only two frames go out.
    QTest::newRow("two DSP frames for one parameter give one")
        << "GAIN_FX_FD" << "GAIN_FX_FD"
        << QStringList{keyed(muteIn1, "fd 32 e2 01"), keyed(muteIn4, "fd 32 e2 04"),
                       keyed(unmuteIn4, "fd 32 e2 05")}
        << false << QStringList{muteIn1, unmuteIn4};
    // The three effect frames differ at byte 6, so none replaces another, not even the one in
    // flight.
    QTest::newRow("effect frame in flight keeps its parameter")
        << "GAIN_FX_FD" << "GAIN_FX_FD"
        << QStringList{keyed(wahParam2, effectKey), keyed(wahParam3, effectKey), keyed(wahParam1, effectKey)}
        << false << QStringList{wahParam2, wahParam3, wahParam1};
    // The resent copy carries the in-flight frame's own value, so wahParam2 appears twice.
    QTest::newRow("effect frame resent with its parameter")
        << "GAIN_FX_FD" << "GAIN_FX_FD"
        << QStringList{keyed(wahParam2, effectKey), keyed(wahParam3, effectKey), keyed(wahParam1, effectKey)}
        << true << QStringList{wahParam2, wahParam2, wahParam3, wahParam1};
    // Gain frames go to GAIN_FD and arrive on the DSP line; inputs 3, 5 and 7 differ at byte 9, so
    // all three stay.
    QTest::newRow("gain in flight keeps its input")
        << "GAIN_FD" << "GAIN_FX_FD"
        << QStringList{keyed(gainIn3, gainKey), keyed(gainIn5, gainKey), keyed(gainIn7, gainKey)} << false
        << QStringList{gainIn3, gainIn5, gainIn7};
    QTest::newRow("fader in flight keeps its fader")
        << "FADER_FD" << "FADER_FD"
        << QStringList{keyed(fader3, faderKey), keyed(fader5, faderKey), keyed(fader7, faderKey)} << false
        << QStringList{fader3, fader5, fader7};
    QTest::newRow("fader resent with its fader")
        << "FADER_FD" << "FADER_FD"
        << QStringList{keyed(fader3, faderKey), keyed(fader5, faderKey), keyed(fader7, faderKey)} << true
        << QStringList{fader3, fader3, fader5, fader7};
    // fader3Up replaces the queued fader3 for the same fader, so fader3's value never reaches the
    // line.
    QTest::newRow("two queued frames for one fader give one")
        << "FADER_FD" << "FADER_FD"
        << QStringList{keyed(fader1, faderKey), keyed(fader3, faderKey), keyed(fader3Up, faderKey)} << false
        << QStringList{fader1, fader3Up};
    // The newer value goes out at once and once more from the queue.
    QTest::newRow("fader in flight takes its own newer level")
        << "FADER_FD" << "FADER_FD"
        << QStringList{keyed(fader3, faderKey), keyed(fader5, faderKey), keyed(fader3Up, faderKey)} << false
        << QStringList{fader3, fader3Up, fader3Up, fader5};
    // After replacement, the resend carries the newer level: fader3Up goes out at replacement, on
    // the resend and from the queue, three times in all.
    QTest::newRow("fader in flight resent with its newer level")
        << "FADER_FD" << "FADER_FD"
        << QStringList{keyed(fader3, faderKey), keyed(fader5, faderKey), keyed(fader3Up, faderKey)} << true
        << QStringList{fader3, fader3Up, fader3Up, fader3Up, fader5};
    // A layer frame in flight is replaced by the newer layer in the same way as a single fader.
    QTest::newRow("layer in flight takes the newer layer")
        << "FADER_FD" << "FADER_FD"
        << QStringList{keyed(layer, layerKey), keyed(fader5, faderKey), keyed(layerMoved, layerKey)} << false
        << QStringList{layer, layerMoved, layerMoved, fader5};
}

void WritePortTest::lineGetsEveryParameterOnce()
{
    QFETCH(QString, target);
    QFETCH(QString, line);
    QFETCH(QStringList, writes);
    QFETCH(bool, firstCopyLost);
    QFETCH(QStringList, received);

    QList<QByteArray> frames;
    for (const QString& write : writes) {
        // Splitting on '/' leaves the spaces around each part; QByteArray::fromHex skips invalid
        // characters, so they do no harm.
        const QStringList parts = write.split(QLatin1Char('/'));
        frames.append(QByteArray::fromHex(parts.at(0).toLatin1()));
        writer->Write(SendType(target), checked(frames.last(), QByteArray::fromHex(parts.at(1).toLatin1())));
    }
    if (firstCopyLost) {
        // Unanswered, the frame in flight is sent again.
        for (int tick = 0; tick < 100 && writer->inFlightWrites().constFirst().retriesLeft == 3; ++tick)
            writer->timeout();
    }
    // The board answers whatever is in flight until nothing is left.
    for (int answer = 0; answer < 10 && !writer->inFlightWrites().isEmpty(); ++answer)
        writer->onCheckoutData(SendType(target), writer->inFlightWrites().constFirst().checkout);
    QVERIFY(writer->inFlightWrites().isEmpty());

    // Everything before the end mark has reached the line once the mark has.
    const QByteArray endMark = hex("ee ee ee ee");
    // An unchecked frame written to the same line goes out behind everything earlier, so its
    // arrival marks the end of the stream.
    writer->Write(SendType(line), endMark);
    QVERIFY(waitUntil([&] { return written(line).endsWith(endMark); }, 30000));
    const QByteArray bytes = written(line).chopped(endMark.size());

    int expectedSize = 0;
    for (const QString& frame : received)
        expectedSize += QByteArray::fromHex(frame.toLatin1()).size();
    for (const QByteArray& frame : qAsConst(frames)) {
        // The frame is turned back into lower-case hex with single spaces, the form the rows use,
        // so it can be counted in the received list.
        const int copies = int(received.count(QString::fromLatin1(frame.toHex(' '))));
        QVERIFY2(bytes.count(frame) == copies,
                 qPrintable(QStringLiteral("%1 came %2 times, not %3, in %4")
                                .arg(QString::fromLatin1(frame.toHex(' ')))
                                .arg(bytes.count(frame))
                                .arg(copies)
                                .arg(QString::fromLatin1(bytes.toHex(' ')))));
    }
    // The total size catches bytes that belong to none of the frames written, such as an extra
    // copy of something unlisted.
    QCOMPARE(bytes.size(), expectedSize);
}

void WritePortTest::gainFrameReplacesThePacketInFlight()
{
    const SendType preamp("GAIN_FD");
    const QByteArray key = hex("d1 32 33 01");
    // sent and newest share bytes 4-9 and differ only at the last byte, whereas waiting differs at
    // byte 4.
    const QByteArray sent = hex("d1 32 33 01 05 00 00 00 00 00 10");
    const QByteArray waiting = hex("d1 32 33 01 06 00 00 00 00 00 10");
    const QByteArray newest = hex("d1 32 33 01 05 00 00 00 00 00 30");

    writer->Write(preamp, checked(sent, key));
    writer->Write(preamp, checked(waiting, key));
    QCOMPARE(written("GAIN_FX_FD", sent.size()), sent);

    // Four ticks pass on the in-flight packet before the newer value arrives.
    ticks(4);
    writer->Write(preamp, checked(newest, key));
    // The newer value goes out at once in place of the packet in flight.
    QCOMPARE(written("GAIN_FX_FD", sent.size() + newest.size()), sent + newest);
    const WriteInfo entry = writer->inFlightWrites().constFirst();
    QCOMPARE(entry.data, newest);
    // The tick count is carried over, so replacing a packet does not restart its wait for an
    // answer.
    QCOMPARE(entry.ticks, 4);
    // waiting and newest are both queued, so newest goes out a second time from the queue.
    QCOMPARE(writer->queuedWrites(preamp).size(), 2);   // and goes out once more from the queue
}

void WritePortTest::answersOnlyFromTheTargetComplete()
{
    const QByteArray key = hex("af 32 a1 09");
    writer->Write(SendType("SLAVE_A"), checked(hex("fa 21 d4 09 01 0b 0b"), key));
    // An answer with the right key from another line's target does not complete the entry.
    writer->onCheckoutData(SendType("GAIN_FX_FD"), key);
    QCOMPARE(writer->inFlightWrites().size(), 1);
    writer->onCheckoutData(SendType("SLAVE_B"), key);   // the other unit's port, the same line
    QVERIFY(writer->inFlightWrites().isEmpty());

    // The port text is the raw form of 8080, as shown in replyReachesTheNetworkPeer.
    const SendType peer("NET_UDP_FD", "127.0.0.2", "36895");
    writer->Write(peer, checked(hex("ad 21 56 0a 00 03 01 fa fb"), hex("fd 32 e2 0a")));
    // Right port but another address, then right address but another port: neither completes the
    // entry.
    writer->onCheckoutData(SendType("NET_UDP_FD", "127.0.0.3", "36895"), hex("fd 32 e2 0a"));
    writer->onCheckoutData(SendType("NET_UDP_FD", "127.0.0.2", "36896"), hex("fd 32 e2 0a"));
    QCOMPARE(writer->inFlightWrites().size(), 1);
    writer->onCheckoutData(peer, hex("fd 32 e2 0a"));
    QVERIFY(writer->inFlightWrites().isEmpty());
}

void WritePortTest::multiPeerEntryWaitsForEveryListedPeer()
{
    const SendType first("NET_UDP_FD", "127.0.0.2", "100");
    const SendType second("NET_UDP_FD", "127.0.0.3", "100");
    const QByteArray key = hex("fd 32 e2 0b");
    // The pack lists both peers, so the entry is not complete until each of them answers.
    writer->Write(first, checked(hex("ad 21 56 0b 00 03 01 fa fb"), key, {first, second}));

    // A peer outside the list is ignored and both names stay listed.
    writer->onCheckoutData(SendType("NET_UDP_FD", "127.0.0.4", "100"), key);
    QCOMPARE(writer->inFlightWrites().constFirst().list.size(), 2);
    // Each listed peer's answer removes only that peer from the list.
    writer->onCheckoutData(second, key);
    QCOMPARE(writer->inFlightWrites().constFirst().list, QList<SendType>{first});
    writer->onCheckoutData(first, key);
    QVERIFY(writer->inFlightWrites().isEmpty());
}

// ---------------------------------------------------------------- resend and give-up

void WritePortTest::silentTargetIsResentThenGivenUp_data()
{
    // nextGoesOut says whether the frame queued behind the given-up one is still sent.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("nextGoesOut");

    QTest::newRow("device target goes on") << "GAIN_FX_FD" << "GAIN_FX_FD" << true;
    QTest::newRow("peer target loses its queue") << "PC_FD" << "PC_FD" << false;
}

void WritePortTest::silentTargetIsResentThenGivenUp()
{
    QFETCH(QString, target);
    QFETCH(QString, line);
    QFETCH(bool, nextGoesOut);

    QSignalSpy failed(writer.get(), &CDownWritePort::sigWriteTimeout);
    const QByteArray frame = hex("ad 21 56 0c 00 05 01 01 02 10 aa");
    const QByteArray next = hex("ad 21 56 0d 00 05 01 01 09 10 bb");
    writer->Write(SendType(target), checked(frame, hex("fd 32 e2 0c")));
    writer->Write(SendType(target), checked(next, hex("fd 32 e2 0d")));

    // The short pause lets a wrongly early resend arrive before the count is taken, and the wait
    // then allows for a slow line.
    auto copiesOf = [&](const QByteArray& bytes, int expected) {
        QTest::qWait(20);
        waitUntil([&] { return written(line).count(bytes) >= expected; }, 30000);
        return written(line).count(bytes);
    };
    QCOMPARE(copiesOf(frame, 1), 1);
    // Ten ticks leave the copy count unchanged; the eleventh resends. Resends fall on ticks 11, 22
    // and 33.
    for (int resend = 1; resend <= 3; ++resend) {
        ticks(10);
        QCOMPARE(copiesOf(frame, resend), resend);
        ticks(1);                                   // ticks 11, 22, 33
        QCOMPARE(copiesOf(frame, resend + 1), resend + 1);
    }
    ticks(10);
    QCOMPARE(failed.count(), 0);
    // After three resends the next 11-tick mark gives the packet up instead of sending a fourth
    // copy.
    ticks(1);                                       // tick 44
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).value<SendType>(), SendType(target));
    QCOMPARE(failed.at(0).at(1).toByteArray(), frame);
    // Flag 0 is what a give-up reports here; a target with no port reports 2 in
    // targetWithoutPortIsReported.
    QCOMPARE(failed.at(0).at(2).toInt(), 0);
    // A device line moves on to the next frame; a peer target drops its queue with the failed
    // frame.
    QCOMPARE(copiesOf(next, nextGoesOut ? 1 : 0), nextGoesOut ? 1 : 0);
    QCOMPARE(writer->queuedWrites(SendType(target)).size(), 0);
    QCOMPARE(writer->inFlightWrites().size(), nextGoesOut ? 1 : 0);
}

void WritePortTest::longFrameIsNotResentWhileGoingOut()
{
    // 15,024 bytes take 1.3 s at 115200 baud: the first tick counts after that.
    harness->line("GAIN_FX_FD")->setPacedReading(false);
    // 15024 bytes at 115200 baud, about 11520 bytes a second, take about 1.3 s.
    const QByteArray transfer(15024, '\x5a');
    writer->Write(SendType("GAIN_FX_FD"), checked(transfer, hex("fd 32 e2 0e")));
    const WriteInfo entry = writer->inFlightWrites().constFirst();
    // The count starts 13 ticks below zero, so ticking begins only once the transfer should have
    // left the line.
    QCOMPARE(entry.ticks, -13);
    // After 23 ticks the count reaches 10, one short of the 11 that triggered a resend in
    // silentTargetIsResentThenGivenUp.
    ticks(23);
    QCOMPARE(writer->inFlightWrites().constFirst().retriesLeft, 3);
    // The 24th tick brings the count to 11 and costs the first retry.
    ticks(1);
    QCOMPARE(writer->inFlightWrites().constFirst().retriesLeft, 2);
}

void WritePortTest::frameBehindAWaitingLineIsNotResentEarly()
{
    // The transfer is not all taken at once; the checked frame behind it
    // counts its ticks from when the line will have carried both.
    slowDspLine();
    // 196608 bytes at about 1920 bytes a second take roughly 102 s, well beyond the pty's buffer.
    const QByteArray transfer = numberedBytes(192 * 1024);
    const QByteArray frame = hex("ad 21 56 20 00 05 01 01 02 10 aa");
    // Unchecked, so the transfer itself never enters the in-flight list; only the frame behind it
    // does.
    writer->Write(SendType("GAIN_FX_FD"), transfer);
    writer->Write(SendType("GAIN_FX_FD"), checked(frame, hex("fd 32 e2 20")));
    // At least half of the transfer still waits: over 51 s, 512 ticks.
    QVERIFY2(writer->inFlightWrites().constFirst().ticks < -512,
             qPrintable(QString::number(writer->inFlightWrites().constFirst().ticks)));

    // Read at full speed, the line gets both whole and in order.
    harness->line("GAIN_FX_FD")->setPacedReading(false);
    QCOMPARE(written("GAIN_FX_FD", transfer.size() + frame.size()), transfer + frame);
}

void WritePortTest::targetWithoutPortIsReported()
{
    QSignalSpy failed(writer.get(), &CDownWritePort::sigWriteTimeout);
    // Both the three-argument form and a checked pack report a target with no port through the
    // same signal, with flag 2.
    writer->Write(SendType("NO_SUCH_FD"), hex("01 02"), hex("01"));
    writer->Write(SendType("NO_SUCH_FD"), checked(hex("01 02 03"), hex("01")));
    QCOMPARE(failed.count(), 2);
    QCOMPARE(failed.at(0).at(2).toInt(), 2);
    QCOMPARE(failed.at(1).at(1).toByteArray(), hex("01 02 03"));
    QCOMPARE(failed.at(1).at(2).toInt(), 2);
    // A failed checked write is not left in flight.
    QVERIFY(writer->inFlightWrites().isEmpty());
}

// ---------------------------------------------------------------- pieces

void WritePortTest::largePeerFramesGoInPieces_data()
{
    // pieces lists the payload size of each piece; an empty list means the frame is sent whole.
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("pieces");

    // 1999 bytes stays one ordinary checked write; 2000 is the smallest size that gets split.
    QTest::newRow("1999 bytes: one checked write") << 1999 << QList<int>{};
    QTest::newRow("2000 bytes: one piece") << 2000 << QList<int>{2000};
    QTest::newRow("2001 bytes: two pieces") << 2001 << QList<int>{2000, 1};
}

void WritePortTest::largePeerFramesGoInPieces()
{
    QFETCH(int, size);
    QFETCH(QList<int>, pieces);

    const SendType pc("PC_FD");
    // Same pattern as numberedBytes, so a misplaced piece shows in the joined payload.
    QByteArray dump(size, '\0');
    for (int i = 0; i < size; ++i)
        dump[i] = char(i % 251);
    writer->Write(pc, checked(dump, hex("fd 32 e2 01")));

    if (pieces.isEmpty()) {
        QCOMPARE(writer->inFlightWrites().constFirst().data, dump);
        return;
    }
    // The in-flight piece comes first and the queued pieces follow in order.
    QList<QByteArray> frames{writer->inFlightWrites().constFirst().data};
    for (const SendPack& pack : writer->queuedWrites(pc))
        frames.append(pack.data);
    QCOMPARE(frames.size(), pieces.size());
    QByteArray joined;
    for (int i = 0; i < frames.size(); ++i) {
        const QByteArray& frame = frames.at(i);
        // Every piece begins with the ad 21 56 header used for peer frames.
        QCOMPARE(frame.left(3), hex("ad 21 56"));
        // Bytes 6-9 hold 01 e1, the piece count and the one-based piece number; with 2001 bytes
        // these are 02 01 and then 02 02.
        QCOMPARE(frame.mid(6, 4), QByteArray("\x01\xe1", 2) + char(pieces.size()) + char(i + 1));
        // Six header bytes, the four above, the payload and one closing byte: 2011 and 12 bytes
        // for the 2001-byte case.
        QCOMPARE(frame.size(), 6 + 4 + pieces.at(i) + 1);
        // The payload starts at byte 10; joining the payloads in order must rebuild the original
        // frame.
        joined += frame.mid(10, pieces.at(i));
    }
    QCOMPARE(joined, dump);

    // Each piece is a checked write under its own serial.
    const QByteArray firstKey = writer->inFlightWrites().constFirst().checkout;
    // Byte 3 of each piece is its serial, and the key is fd 32 e2 followed by that serial, not the
    // key passed in.
    QCOMPARE(firstKey, hex("fd 32 e2") + frames.first().mid(3, 1));
    writer->onCheckoutData(pc, firstKey);
    // After the first answer, the second piece moves into flight.
    if (pieces.size() > 1)
        QCOMPARE(writer->inFlightWrites().constFirst().data, frames.at(1));
}

void WritePortTest::piecesWaitBehindThePacketInFlight()
{
    const SendType pc("PC_FD");
    const QByteArray small = hex("ad 21 56 10 00 03 01 fa fb");
    writer->Write(pc, checked(small, hex("fd 32 e2 10")));
    // 4000 bytes split into two pieces of 2000, both queued behind the small frame already in
    // flight.
    writer->Write(pc, checked(QByteArray(4000, 'x'), hex("fd 32 e2 11")));
    QCOMPARE(writer->inFlightWrites().constFirst().data, small);
    QCOMPARE(writer->queuedWrites(pc).size(), 2);
}

void WritePortTest::oversizedPeerFrameIsRefused()
{
    QSignalSpy failed(writer.get(), &CDownWritePort::sigWriteTimeout);
    // The piece count is stored in one byte, so 255 pieces of 2000 bytes is the largest frame; one
    // byte more is refused.
    const QByteArray huge(255 * 2000 + 1, 'y');
    writer->Write(SendType("SLAVE_A"), checked(huge, hex("01")));
    QCOMPARE(failed.count(), 1);
    // Reported with flag 0, and nothing is left in flight or queued for the target.
    QCOMPARE(failed.at(0).at(2).toInt(), 0);
    QVERIFY(writer->inFlightWrites().isEmpty());
    QVERIFY(writer->queuedWrites(SendType("SLAVE_A")).isEmpty());
}

// ---------------------------------------------------------------- heartbeat

void WritePortTest::heartbeatRequestsEveryConnectedPeer()
{
    // Two peers, both bound to addresses on the loopback range and sent to from the console's UDP
    // port.
    UdpPeer* tablet = harness->addUdpPeer("127.0.0.2", 0, env.udpPort());
    UdpPeer* laptop = harness->addUdpPeer("127.0.0.3", 0, env.udpPort());
    const SendType first("NET_UDP_FD", "127.0.0.2", rawPortText(tablet->port()));
    const SendType second("NET_UDP_FD", "127.0.0.3", rawPortText(laptop->port()));
    // Only connected peers are asked; the round reads them from comCon.
    comCon::appendConnectObj(first);
    comCon::appendConnectObj(second);

    writer->heartbeatTimeout();
    QVERIFY(tablet->waitForDatagrams(1));
    QVERIFY(laptop->waitForDatagrams(1));
    const QByteArray request = tablet->received().constFirst().data;
    // Both peers get identical bytes, so one serial is used for the whole round.
    QCOMPARE(laptop->received().constFirst().data, request);      // one serial for the round
    QCOMPARE(request.left(3), hex("ad 21 56"));
    QCOMPARE(request.mid(4), hex("00 03 01 fa fb"));
    // Each peer's request is a separate checked entry waiting for that peer's answer.
    QCOMPARE(writer->inFlightWrites().size(), 2);
    // The key follows the piece rule: fd 32 e2 and the request's serial byte.
    QCOMPARE(writer->inFlightWrites().constFirst().checkout, hex("fd 32 e2") + request.mid(3, 1));

    // Unit A is asked for its status every round, attached or not.
    const QByteArray query = written("PC_FD", 14);
    QCOMPARE(query.left(6), hex("e1 b2 a8 fb 00 08"));
    QCOMPARE(query.mid(6, 3), hex("fa 21 d4"));
    // Byte 9 is left unchecked; the bytes around it are fixed.
    QCOMPARE(query.mid(10), hex("02 ff f1 f0"));
}

void WritePortTest::silentSubscriberIsRemovedAtItsFourthRound()
{
    const SendType controller("CEN_CTL_FD");
    const QByteArray heartbeat = hex("e1 b2 a8 f1 00 03 a3 01 7f");
    // The short pause lets a late heartbeat arrive before counting, so the count also proves that
    // nothing extra was written.
    auto heartbeatsSent = [&] {
        QTest::qWait(30);
        return written("PC_FD").count(heartbeat);
    };

    // Subscribes the central controller; nothing is heard from it in the first rounds.
    comCon::appendSubscribeType(controller, 1);
    for (int round = 0; round < 3; ++round)
        writer->heartbeatTimeout();
    // Three rounds, three heartbeats written, and the subscriber is still listed.
    QVERIFY(waitUntil([&] { return written("PC_FD").count(heartbeat) == 3; }));
    QCOMPARE(comCon::getSubscribeObj().size(), 1);
    // The fourth silent round removes the subscriber without writing a heartbeat.
    writer->heartbeatTimeout();
    QVERIFY(comCon::getSubscribeObj().isEmpty());
    QCOMPARE(heartbeatsSent(), 3);

    // Subscribing again starts a fresh count; a heard round clears it too.
    comCon::appendSubscribeType(controller, 1);
    writer->heartbeatTimeout();
    writer->heartbeatTimeout();
    // Marks the controller as heard, which resets its silent-round count.
    comCon::appendReceiveObjCtl(controller);
    writer->heartbeatTimeout();
    writer->heartbeatTimeout();
    writer->heartbeatTimeout();
    writer->heartbeatTimeout();
    // Still subscribed after the four rounds that follow the heard one.
    QCOMPARE(comCon::getSubscribeObj().size(), 1);
    QVERIFY(waitUntil([&] { return written("PC_FD").count(heartbeat) == 8; }));
}

// ---------------------------------------------------------------- tap LED

void WritePortTest::tapLedFlashes()
{
    // Each toggle writes one whole LED image.
    auto tapLit = [](const QByteArray& image) { return (image.at(42) & 0x20) != 0; };
    // Each call toggles the tap state and writes one 56-byte image.
    writer->TapTimeout();
    QByteArray images = written("LED_DEV_FD", 56);
    QCOMPARE(images.size(), 56);
    QVERIFY(tapLit(images));
    writer->TapTimeout();
    images = written("LED_DEV_FD", 112);
    QCOMPARE(images.size(), 112);
    QVERIFY(!tapLit(images.mid(56)));
    // Third toggle: the state goes on, off and then on again.
    writer->TapTimeout();
    // The third image must have arrived before the buffer is cleared below,
    // or it lands after the clear and is counted twice.
    QCOMPARE(written("LED_DEV_FD", 168).size(), 168);

    // No event loop runs from here on, so the timer cannot toggle behind
    // the test's back.
    writer->onTapinit(5);
    // Intervals of 5 ms and of 0 are raised to 20 ms.
    QCOMPARE(writer->tapIntervalMs(), 20);
    writer->onTapinit(0);
    QCOMPARE(writer->tapIntervalMs(), 20);
    writer->onTapinit(300);
    QCOMPARE(writer->tapIntervalMs(), 300);
    writer->onTapinit(500);         // a new interval goes on from the current state
    // Still on from the third toggle: changing the interval keeps the current state.
    QVERIFY(writer->tapLedOn());
    QCOMPARE(writer->tapIntervalMs(), 500);

    clearWritten();
    // Stopping darkens the LED and writes exactly one image, counted from the cleared buffer.
    writer->onTapinit(-1);
    QCOMPARE(writer->tapIntervalMs(), -1);
    QVERIFY(!writer->tapLedOn());
    images = written("LED_DEV_FD", 56);
    // Waits past the 20 ms minimum to show that no further toggle follows.
    QTest::qWait(30);
    QCOMPARE(written("LED_DEV_FD").size(), 56);
    QVERIFY(!tapLit(images));
}

void WritePortTest::dspUpdateWithoutImagesClosesTheLine()
{
    // Records each status step of the update, so the full sequence can be checked.
    QSignalSpy status(writer.get(), &CDownWritePort::sigDspUpdateStatus);
    QSignalSpy failed(writer.get(), &CDownWritePort::sigWriteTimeout);
    // With no image files under the environment root, the update still ends by closing the DSP
    // line.
    writer->onDspUpdate();
    QList<int> statuses;
    for (const QList<QVariant>& report : qAsConst(status))
        statuses.append(report.at(0).toInt());
    QCOMPARE(statuses, (QList<int>{1, 2, 3, 4, 2, -10}));

    // Writes for the closed line are reported, never written elsewhere.
    QCOMPARE(comCon::portDescriptor("GAIN_FX_FD"), -1);
    // SCREEN_FD normally goes to the DSP line; with that line closed the write is reported with
    // flag 2, the same as for a missing port.
    writer->Write(SendType("SCREEN_FD"), hex("b1 a5 32 01 00"), hex("b1 a5 23"));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(2).toInt(), 2);

    // Without the line nothing happens at all.
    status.clear();
    // A second update finds no line and reports nothing.
    writer->onDspUpdate();
    QCOMPARE(status.count(), 0);
}

// ---------------------------------------------------------------- in its own thread

// As the console runs it: in a worker thread with its own timers, reached
// only through queued slots. Real ticks, so the waits are long and wait for
// what must happen, not for a time.
void WritePortTest::runsInItsOwnThreadWithLiveTimers()
{
    // Counted in this thread (queued to the receiver below); the receiver
    // goes before them, taking any report still on its way with it.
    int timeouts = 0;
    // Only touched in this thread, because both connections are queued to the receiver.
    int listened = 0;
    QByteArray givenUp;
    // Declared before thread so it is destroyed after it, and reports queued to it are dropped
    // along with it.
    QObject receiver;
    WorkerThread thread(QStringLiteral("writer"));
    // Created in this thread and handed to the worker, which then runs its slots.
    auto* live = new CDownWritePort(kLineStallMs);
    connect(live, &CDownWritePort::sigWriteTimeout, &receiver, [&](SendType, QByteArray data, int flag) {
        if (flag == 0)
            givenUp = data;
        ++timeouts;
    }, Qt::QueuedConnection);
    connect(live, &CDownWritePort::sigWritListener, &receiver, [&] { ++listened; }, Qt::QueuedConnection);
    // onStartTimeout runs in the worker, so the writer's timers belong to that thread and tick
    // without the test's help.
    thread.start(live, [live] { live->onStartTimeout(); });
    QVERIFY(thread.isRunning());
    QVERIFY(live->thread() != QThread::currentThread());

    auto queue = [live](const SendType& to, const SendPack& pack) {
        // Invoked by name, queued, so every call runs in the worker thread in the order it was
        // made.
        QMetaObject::invokeMethod(live, "Write", Qt::QueuedConnection, Q_ARG(SendType, to), Q_ARG(SendPack, pack));
    };
    auto answer = [live](const SendType& from, const QByteArray& key) {
        QMetaObject::invokeMethod(live, "onCheckoutData", Qt::QueuedConnection, Q_ARG(SendType, from),
                                  Q_ARG(QByteArray, key));
    };
    // Generous limits, since live ticks on a loaded machine may be slow; the waits end as soon as
    // the condition holds.
    const int generousMs = 20000;
    const SendType dsp("GAIN_FX_FD");
    const QByteArray first = hex("ad 21 56 20 00 05 01 01 02 10 aa");
    const QByteArray second = hex("ad 21 56 21 00 05 01 01 09 10 bb");

    // Answered: the next packet follows, then the progress marker completes.
    queue(dsp, checked(first, hex("fd 32 e2 20")));
    queue(dsp, checked(second, hex("fd 32 e2 21")));
    QVERIFY(waitUntil([&] { return written("GAIN_FX_FD").contains(first); }, generousMs));
    answer(dsp, hex("fd 32 e2 20"));
    QVERIFY(waitUntil([&] { return written("GAIN_FX_FD").contains(second); }, generousMs));
    // Queued behind second, so the marker completes only after second's answer below.
    queue(dsp, comCon::ListenerWritProgress());
    answer(dsp, hex("fd 32 e2 21"));
    QVERIFY(waitUntil([&] { return listened == 1; }, generousMs));
    QCOMPARE(timeouts, 0);

    // Unanswered: the tick resends it three times, then gives it up.
    const QByteArray silent = hex("ad 21 56 22 00 05 01 01 0a 10 cc");
    queue(dsp, checked(silent, hex("fd 32 e2 22")));
    // Left unanswered, the live tick resends and gives up, which arrives here as one queued report
    // with flag 0.
    QVERIFY(waitUntil([&] { return timeouts >= 1; }, generousMs));
    QCOMPARE(timeouts, 1);
    QCOMPARE(givenUp, silent);
    // Four copies: the first send and three resends.
    QVERIFY(waitUntil([&] { return written("GAIN_FX_FD").count(silent) >= 4; }, generousMs));
    QCOMPARE(written("GAIN_FX_FD").count(silent), 4);

    // The heartbeat round asks unit A for its status on its own.
    QVERIFY(waitUntil([&] { return written("PC_FD").contains(hex("e1 b2 a8 fb 00 08 fa 21 d4")); }, generousMs));

    // The tap LED flashes on its timer and goes dark when told.
    QMetaObject::invokeMethod(live, "onTapinit", Qt::QueuedConnection, Q_ARG(int, 20));
    QVERIFY(waitUntil([&] { return written("LED_DEV_FD").size() >= 3 * 56; }, generousMs));
    QMetaObject::invokeMethod(live, "onTapinit", Qt::QueuedConnection, Q_ARG(int, -1));
    auto lastImageDark = [&] {
        const QByteArray images = written("LED_DEV_FD");
        return images.size() % 56 == 0 && (images.at(images.size() - 56 + 42) & 0x20) == 0;
    };
    // Sleeping three 20 ms intervals between looks shows that the last image is dark and no toggle
    // came after it.
    QVERIFY(waitUntil([&] {
        // Dark, and no toggle after it.
        const int before = written("LED_DEV_FD").size();
        QThread::msleep(60);
        return lastImageDark() && written("LED_DEV_FD").size() == before;
    }, generousMs));

    // Stops the worker before its locals go out of scope.
    thread.stop();
    QVERIFY(!thread.isRunning());
}

void WritePortTest::drainingLineHoldsUpNoOtherLine()
{
    // While the DSP line carries a long transfer, the fader line's answered
    // frame is followed by the next at once, not after the transfer.
    slowDspLine();
    WorkerThread thread(QStringLiteral("writer"));
    auto* live = new CDownWritePort(kLineStallMs);
    thread.start(live, [live] { live->onStartTimeout(); });
    const int generousMs = 20000;
    // 128 KiB at 19200 baud keep the DSP line busy for about 68 s, far longer than the waits
    // below.
    const QByteArray transfer = numberedBytes(128 * 1024);
    const QByteArray first = hex("a5 30 fa 03 01 02 03");
    const QByteArray second = hex("a5 30 fa 03 04 05 06");
    // The transfer is unchecked; only the two fader frames wait for answers.
    QMetaObject::invokeMethod(live, "Write", Qt::QueuedConnection, Q_ARG(SendType, SendType("GAIN_FX_FD")),
                              Q_ARG(QByteArray, transfer));
    for (const QByteArray& frame : {first, second})
        QMetaObject::invokeMethod(live, "Write", Qt::QueuedConnection, Q_ARG(SendType, SendType("FADER_FD")),
                                  Q_ARG(SendPack, checked(frame, hex("a5 30 fa"))));
    QVERIFY(waitUntil([&] { return written("FADER_FD").contains(first); }, generousMs));
    QMetaObject::invokeMethod(live, "onCheckoutData", Qt::QueuedConnection, Q_ARG(SendType, SendType("FADER_FD")),
                              Q_ARG(QByteArray, hex("a5 30 fa")));
    // The first goes again, unchanged, while its answer is late (this
    // thread answers it, and a loaded machine may hold it a second).
    const auto firstThenSecond = [&] {
        QByteArray rest = written("FADER_FD");
        if (!rest.startsWith(first))
            return false;
        while (rest.startsWith(first))
            rest.remove(0, first.size());
        return rest == second;
    };
    QVERIFY(waitUntil(firstThenSecond, generousMs));
    // The DSP transfer is still unfinished, so the fader line was not held behind it.
    QVERIFY(written("GAIN_FX_FD").size() < transfer.size());

    // Read at full speed, the transfer arrives whole.
    harness->line("GAIN_FX_FD")->setPacedReading(false);
    // Waits for the whole transfer and checks that it arrived intact and in order.
    QCOMPARE(written("GAIN_FX_FD", transfer.size()), transfer);
    thread.stop();
}

// An idle writer is not woken by the acknowledgement tick: it runs while a
// checked packet waits for its answer and stops when none does. Real ticks
// in this thread; the waits are for what must happen.
void WritePortTest::ackTickRunsOnlyWhileAPacketWaits()
{
    QSignalSpy failed(writer.get(), &CDownWritePort::sigWriteTimeout);
    // Started in this thread, so the ack tick's timer fires from this thread's event loop, during
    // the test's waits.
    writer->onStartTimeout();
    // Nothing is waiting for an answer, so the tick is not running.
    QVERIFY(!writer->ackTickRunning());

    const SendType dsp("GAIN_FX_FD");
    const SendType faders("FADER_FD");
    writer->Write(dsp, checked(hex("ad 21 56 30 00 05 01 01 02 10 aa"), hex("fd 32 e2 30")));
    writer->Write(faders, checked(hex("a5 30 fa 03 01 02 03"), hex("a5 30 fa")));
    // Two packets on two lines are now in flight; either keeps the tick running.
    QVERIFY(writer->ackTickRunning());
    writer->onCheckoutData(dsp, hex("fd 32 e2 30"));
    QVERIFY(writer->ackTickRunning());      // the fader frame still waits
    writer->onCheckoutData(faders, hex("a5 30 fa"));
    // With the last answer in, nothing waits and the tick stops.
    QVERIFY(!writer->ackTickRunning());

    // A progress marker completes where it is queued: nothing waits after it.
    writer->Write(dsp, comCon::ListenerWritProgress());
    // A marker with nothing in flight completes at once and never starts the tick.
    QVERIFY(!writer->ackTickRunning());

    // After the writer stood still, an unanswered packet is resent on the
    // tick and given up as ever; the tick stops with it, and its answer
    // arriving after that changes nothing.
    const QByteArray silent = hex("ad 21 56 31 00 05 01 01 0a 10 cc");
    writer->Write(dsp, checked(silent, hex("fd 32 e2 31")));
    QVERIFY(writer->ackTickRunning());
    // QTRY processes events while it waits, letting the live tick resend and give up the packet.
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 30000);
    QCOMPARE(failed.at(0).at(1).toByteArray(), silent);
    QCOMPARE(failed.at(0).at(2).toInt(), 0);
    QVERIFY(waitUntil([&] { return written("GAIN_FX_FD").count(silent) >= 4; }, 30000));
    QCOMPARE(written("GAIN_FX_FD").count(silent), 4);
    // Giving up the last waiting packet stops the tick as well.
    QVERIFY(!writer->ackTickRunning());
    // A late answer finds no entry, restarts nothing and adds no report.
    writer->onCheckoutData(dsp, hex("fd 32 e2 31"));
    QVERIFY(!writer->ackTickRunning());
    QCOMPARE(failed.count(), 1);
}

// The update's transfer owns the writer's thread until the restart it asks
// for: a packet put in flight after it starts no tick.
void WritePortTest::ackTickStaysStoppedOnceADspUpdateTookTheLine()
{
    // Image directory under the environment root, where onDspUpdate looks for its files.
    const QString images = env.path("/udisk/_updateSystem/VEVORO-images");
    QVERIFY(QDir().mkpath(images));
    QFile loader(images + QStringLiteral("/VEVORO-21565-1.ldr"));
    // An empty loader file is enough to start the update.
    QVERIFY(loader.open(QIODevice::WriteOnly));     // empty: taken at once
    loader.close();

    writer->onStartTimeout();
    // The update takes the DSP line, whose descriptor then reads -1.
    writer->onDspUpdate();
    QCOMPARE(comCon::portDescriptor("GAIN_FX_FD"), -1);
    // A checked write on another line still enters the in-flight list.
    writer->Write(SendType("FADER_FD"), checked(hex("a5 30 fa 03 01 02 03"), hex("a5 30 fa")));
    QCOMPARE(writer->inFlightWrites().size(), 1);
    // But no tick starts, so this packet is never resent while the update owns the thread.
    QVERIFY(!writer->ackTickRunning());
}

// Creates the application object and runs every private slot in declaration order, each with its
// _data rows.
QTEST_MAIN(WritePortTest)
#include "test_writeport.moc"
