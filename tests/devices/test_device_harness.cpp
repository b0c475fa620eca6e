// The simulated boards against the console's own frame builders and reader:
// each board takes the frames the console writes on its line, acknowledges
// them with the key the console waits for, answers its queries, and what it
// sends reaches the read queue under the right port. Also the harness's
// faults and the key server's read-back.

#include "boards.h"
#include "core/comcon.h"
#include "core/comcon_expansion.h"
#include "core/comcon_frames.h"
#include "device_harness.h"
#include "devices/ports/cdownreadport.h"
#include "devices/surface/comcon_board_frames.h"
#include "devices/surface/comcon_fader_frames.h"
#include "devices/surface/comcon_screen.h"
#include "devices/ports/multiplex.h"
#include "testenvironment.h"

#include <QSemaphore>
#include <QTest>

#include <memory>
#include <unistd.h>

namespace {

QByteArray hex(const char* text)
{
    return hexBytes(text);
}

// What the console writes on a port (without the writer, which comes later).
void consoleWrites(const char* port, const QByteArray& bytes)
{
    const int fd = comCon::portDescriptor(QLatin1String(port));
    QVERIFY(fd > 0);
    QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
}

void consoleWritesMultiplexed(const char* port, const QByteArray& payload)
{
    consoleWrites("PC_FD", comCon::toPeripheralData(quint8(comCon::StringToIntProt(QLatin1String(port))), payload));
}

} // namespace

class DeviceHarnessTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void controlBoardsShareTheirLine();
    void modeQueriesAreAnswered();
    void serialZeroIsNotAcknowledged();
    void faderReportsReachTheConsole();
    void pcPeerBehindTheMultiplexedLine();
    void expansionUnitAnswersItsStatus();
    void centralControllerCommands();
    void faultsEitherWay();
    void aCopyWrittenBeforeTheAnswerIsAResend();
    void keyServerReadsTheProcessId();

private:
    // All bytes queued so far from a port, concatenated, once at least
    // count bytes are there.
    QByteArray readFrom(const QString& port, int count);

    TestEnvironment env;
    std::unique_ptr<DeviceHarness> harness;
    std::unique_ptr<CDownReadPort> reader;
    ConsoleBoards boards;
    QHash<QString, QByteArray> queued;
};

void DeviceHarnessTest::init()
{
    harness = std::make_unique<DeviceHarness>(env.root());
    boards = ConsoleBoards::standUp(*harness);
    reader = std::make_unique<CDownReadPort>();
    reader->init();
    reader->start();
    queued.clear();
}

void DeviceHarnessTest::cleanup()
{
    reader->stop();
    reader.reset();
    CDownReadPort::closePorts();
    harness.reset();
}

QByteArray DeviceHarnessTest::readFrom(const QString& port, int count)
{
    waitUntil([&] {
        for (const ReadDataStr& chunk : reader->readQueue().takeAll())
            queued[chunk.type.name] += chunk.data;
        return queued.value(port).size() >= count;
    });
    return queued.take(port);
}

void DeviceHarnessTest::controlBoardsShareTheirLine()
{
    SendPack dsp;
    dsp.wait = true;
    comCon::sendDspData(dsp, hex("f0f1f2 31 00"));
    const QByteArray gain = comCon::ChartoByteArray_Gain(2, 0, false);
    const QByteArray effects = comCon::FxToData(2, 0, 0, false);
    const QByteArray display = comCon::smallScreenEnable(5, 1, false);
    // One write carrying a frame for each board.
    consoleWrites("GAIN_FX_FD", dsp.data + gain + effects + display);

    for (SimulatedBoard* board : {static_cast<SimulatedBoard*>(boards.dsp), static_cast<SimulatedBoard*>(boards.preamp),
                                  static_cast<SimulatedBoard*>(boards.effects), static_cast<SimulatedBoard*>(boards.displays)})
        QVERIFY2(board->waitForFrames(1), qPrintable(board->name()));
    QCOMPARE(boards.dsp->frames(), QList<QByteArray>{dsp.data});
    QCOMPARE(boards.dsp->payloads(), QList<QByteArray>{hex("f0f1f2 31 00")});
    QCOMPARE(boards.preamp->frames(), QList<QByteArray>{gain});
    QCOMPARE(boards.effects->frames(), QList<QByteArray>{effects});
    QCOMPARE(boards.displays->subCodes(), QList<quint8>{0xAF});
    QVERIFY(harness->line("GAIN_FX_FD")->unclaimed().isEmpty());

    // Each acknowledges with the key the console waits for.
    const QByteArray keys = dsp.checkout + comCon::ChartoByteArray_Gain(2, 0, true)
        + comCon::FxToData(2, 0, 0, true) + comCon::smallScreenEnable(5, 1, true);
    const QByteArray acks = readFrom("GAIN_FX_FD", keys.size() + 2);
    QCOMPARE(acks, dsp.checkout + hex("0000") + keys.mid(4));
}

void DeviceHarnessTest::modeQueriesAreAnswered()
{
    boards.dsp->setMode(4, 0x01);
    boards.faders->setMode(0, 0x03);
    const SendPack dspQuery = comCon::SendGetDspMode(4);
    const SendPack faderQuery = comCon::SendGetFaderMode(0);
    consoleWrites("GAIN_FX_FD", dspQuery.data);
    consoleWrites("FADER_FD", faderQuery.data);
    QCOMPARE(readFrom("GAIN_FX_FD", 5), dspQuery.checkout + hex("01"));
    boards.dsp->send(DspBoard::processorStatus(true) + SmallDisplayBoard::stateReport(0x7f));
    QCOMPARE(readFrom("GAIN_FX_FD", 14), hex("ad2425 01 00  b1a532 00 0003 00 7f 7f"));
    QCOMPARE(readFrom("FADER_FD", 5), faderQuery.checkout + hex("03"));
}

void DeviceHarnessTest::serialZeroIsNotAcknowledged()
{
    SendPack plain;
    comCon::sendDspData(plain, hex("0102"));
    consoleWrites("GAIN_FX_FD", plain.data + comCon::smallScreenEnable(0, 1, false));
    QVERIFY(boards.dsp->waitForFrames(1));
    QVERIFY(boards.displays->waitForFrames(1));
    QTest::qWait(50);
    QVERIFY(reader->readQueue().takeAll().isEmpty());
}

void DeviceHarnessTest::faderReportsReachTheConsole()
{
    const QByteArray fader = comCon::FaderUpdate(3, 190, false);
    consoleWrites("FADER_FD", fader);
    QVERIFY(boards.faders->waitForFrames(1));
    QCOMPARE(boards.faders->frames().constFirst(), fader);
    QCOMPARE(readFrom("FADER_FD", 3), comCon::FaderUpdate(3, 190, true));

    QVector<quint8> levels(17, 0);
    levels[0] = 190;
    const QByteArray report = FaderBoard::report(0, 0, 0, 0, levels);
    QCOMPARE(report.size(), 27);
    QCOMPARE(report.left(4), hex("a530fd 17"));
    boards.faders->send(report);
    boards.faders->send(FaderBoard::correctionNotice());
    QCOMPARE(readFrom("FADER_FD", 30), report + hex("aabbcc"));
}

void DeviceHarnessTest::pcPeerBehindTheMultiplexedLine()
{
    SendPack request;
    request.wait = true;
    comCon::sendPcData(request, hex("f200"), 1);
    consoleWritesMultiplexed("PC_FD", request.data);
    QVERIFY(boards.pc->waitForFrames(1));
    QCOMPARE(boards.pc->frames().constFirst(), request.data);
    // The acknowledgement comes back wrapped and is queued under "PC_FD".
    QCOMPARE(readFrom("PC_FD", 6), request.checkout + hex("0000"));

    // A request of the peer's own and the console's reply to it.
    const QByteArray own = PcPeer::request(9, hex("01 f2 00"));
    QCOMPARE(own, hex("ad2156 09 0004 01f200 f3"));
    boards.pc->send(own);
    QCOMPARE(readFrom("PC_FD", own.size()), own);
    consoleWritesMultiplexed("PC_FD", comCon::DataToCheckout(9, QByteArray()));
    QVERIFY(boards.pc->waitForFrames(2));
    QCOMPARE(boards.pc->frames().at(1), hex("fd32e2 09 0000"));
}

void DeviceHarnessTest::expansionUnitAnswersItsStatus()
{
    boards.unitA->setStatus(0x01, 0x01, 0x00);
    SendPack query;
    query.wait = true;
    comCon::ExDataHandle(query, CTL_QUERY, CTL_STATUS, 0);
    QVERIFY(!query.data.isEmpty());
    consoleWritesMultiplexed("SLAVE_A", query.data);
    QVERIFY(boards.unitA->waitForFrames(1));
    const QByteArray answer = readFrom("SLAVE_A", 10);
    QCOMPARE(answer.left(4), query.checkout);
    QCOMPARE(answer.mid(4), hex("04 f1010100 f3"));

    // A request of unit B's own, and the console's five-byte reply.
    boards.unitB->send(boards.unitB->statusReport(7));
    QCOMPARE(readFrom("SLAVE_B", 10), hex("fa21d4 07 04 f1000000 f1"));
    consoleWritesMultiplexed("SLAVE_B", comCon::ExDataToCheckout(7, QByteArray()));
    QVERIFY(boards.unitB->waitForFrames(1));
    QCOMPARE(boards.unitB->frames().constFirst(), hex("ad21b4 07 00"));
}

void DeviceHarnessTest::centralControllerCommands()
{
    boards.central->send(CentralController::command(hex("01057f")));
    QCOMPARE(readFrom("CEN_CTL_FD", 7), hex("c56636 03 01057f"));
    consoleWritesMultiplexed("CEN_CTL_FD", hex("a3017f"));
    QVERIFY(boards.central->waitForFrames(1));
    QCOMPARE(boards.central->frames().constFirst(), hex("a3017f"));
}

void DeviceHarnessTest::faultsEitherWay()
{
    SerialLine* line = harness->line("FADER_FD");
    Faults drop;
    drop.drop = 1;
    line->setFaults(Direction::ToConsole, drop);
    consoleWrites("FADER_FD", comCon::FaderUpdate(1, 10, false));
    QVERIFY(boards.faders->waitForFrames(1));
    QTest::qWait(50);
    QVERIFY(reader->readQueue().takeAll().isEmpty());   // the acknowledgement was lost

    Faults corrupt;
    corrupt.corrupt = 1;
    corrupt.corruptIndex = 2;
    line->setFaults(Direction::ToConsole, corrupt);
    consoleWrites("FADER_FD", comCon::FaderUpdate(1, 11, false));
    QCOMPARE(readFrom("FADER_FD", 3), hex("a530 04"));   // FB inverted

    // The console's frame arriving in pieces is still one frame to the board.
    Faults split;
    split.splitSize = 2;
    split.splitGapMs = 5;
    line->setFaults(Direction::ToConsole, Faults());
    line->setFaults(Direction::FromConsole, split);
    const QByteArray frame = comCon::FaderUpdate(2, 12, false);
    consoleWrites("FADER_FD", frame);
    QVERIFY(boards.faders->waitForFrames(3));
    QCOMPARE(boards.faders->frames().at(2), frame);

    // A frame whose length the line corrupted is given up after a quiet
    // gap; the next frame is taken again.
    Faults corruptLength;
    corruptLength.corrupt = 1;
    corruptLength.corruptIndex = 3;
    line->setFaults(Direction::FromConsole, corruptLength);
    const QByteArray corrupted = comCon::FaderUpdate(4, 13, false);
    const int receivedBefore = line->received().size();
    consoleWrites("FADER_FD", corrupted);   // length 03 becomes FC
    // The gap counts from the bytes' arrival at the boards, which a busy
    // machine may delay after the write.
    QVERIFY(waitUntil([&] { return line->received().size() >= receivedBefore + corrupted.size(); }, 30000));
    QTest::qWait(BoardBus::resyncGapMs + 100);
    const QByteArray next = comCon::FaderUpdate(5, 14, false);
    consoleWrites("FADER_FD", next);
    QVERIFY(boards.faders->waitForFrames(4));
    QCOMPARE(boards.faders->frames().at(3), next);
    QCOMPARE(line->unclaimed(), hex("a530fb fc 040d 11"));
    // Acknowledged: the split frame and the one after the gap.
    QCOMPARE(readFrom("FADER_FD", 6), hex("a530fb a530fb"));

    // A delayed answer comes late but whole.
    Faults delay;
    delay.delayMs = 100;
    line->setFaults(Direction::FromConsole, Faults());
    line->setFaults(Direction::ToConsole, delay);
    QElapsedTimer clock;
    clock.start();
    boards.faders->send(FaderBoard::correctionNotice());
    QCOMPARE(readFrom("FADER_FD", 3), hex("aabbcc"));
    QVERIFY(clock.elapsed() >= 90);
}

// A frame that goes unanswered is resent, unchanged: a board tells a copy
// the console wrote before the board's answer went out (however late that
// was) from one it wrote after, by what had reached the line by then.
void DeviceHarnessTest::aCopyWrittenBeforeTheAnswerIsAResend()
{
    // The fader board is held after taking the frame, before answering it,
    // as a stalled test process holds it; the console's copy reaches the line
    // meanwhile and is read only after the answer went out.
    const QByteArray fader = comCon::FaderUpdate(2, 40, false);
    QSemaphore taken;
    QSemaphore answer;
    bool held = false;      // the line's thread
    harness->line("FADER_FD")->setFrameObserver([&](BusEvent event, const QByteArray& frame) {
        if (event == BusEvent::Taken && frame == fader && !std::exchange(held, true)) {
            taken.release();
            answer.tryAcquire(1, GenerousWaitMs);
        }
    });
    consoleWrites("FADER_FD", fader);
    QVERIFY(taken.tryAcquire(1, GenerousWaitMs));
    consoleWrites("FADER_FD", fader);
    answer.release();
    QVERIFY(boards.faders->waitForFrames(2));
    harness->line("FADER_FD")->setFrameObserver({});
    QCOMPARE(boards.faders->framesWithoutResends(), QList<QByteArray>{fader});
    QCOMPARE(boards.faders->framesTakenAgain(), QList<QByteArray>());

    // Written after the console had the answers: taken again.
    QCOMPARE(readFrom("FADER_FD", 6), hex("a530fb a530fb"));
    consoleWrites("FADER_FD", fader);
    QVERIFY(boards.faders->waitForFrames(3));
    QCOMPARE(boards.faders->framesTakenAgain(), QList<QByteArray>{fader});
    QCOMPARE(boards.faders->framesWithoutResends(), (QList<QByteArray>{fader, fader}));
    QCOMPARE(boards.faders->framesWithoutResends(2), QList<QByteArray>{fader});

    // While the board withholds its answer every copy is a resend.
    const QByteArray other = comCon::FaderUpdate(3, 50, false);
    boards.faders->leaveUnacknowledgedOnce([other](const QByteArray& frame) { return frame == other; });
    consoleWrites("FADER_FD", other);
    QVERIFY(boards.faders->waitForFrames(4));
    consoleWrites("FADER_FD", other);
    QVERIFY(boards.faders->waitForFrames(5));
    QCOMPARE(boards.faders->framesWithoutResends(3), QList<QByteArray>{other});

    // A frame its board never answers is nobody's resend: each copy counts.
    const QByteArray meters = hex("b1a532 00 0003 00 10 10");
    consoleWrites("GAIN_FX_FD", meters + meters);
    QVERIFY(boards.displays->waitForFrames(2));
    QCOMPARE(boards.displays->framesWithoutResends(), (QList<QByteArray>{meters, meters}));

    // Behind the multiplexed line, copies count by the line they came on:
    // two in one frame of it were both there before the first answer went out.
    SendPack request;
    request.wait = true;
    comCon::sendPcData(request, hex("f200"), 1);
    consoleWritesMultiplexed("PC_FD", request.data + request.data);
    QVERIFY(boards.pc->waitForFrames(2));
    QCOMPARE(boards.pc->framesWithoutResends(), QList<QByteArray>{request.data});
    QCOMPARE(boards.pc->framesTakenAgain(), QList<QByteArray>());
}

void DeviceHarnessTest::keyServerReadsTheProcessId()
{
    QVERIFY(harness->keyServer()->waitForClient());
    const quint32 pid = quint32(::getpid());
    QByteArray bytes(4, 0);
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((pid >> (8 * i)) & 0xFF);
    consoleWrites("UNIX_KEY_FD", bytes);
    QVERIFY(waitUntil([&] { return harness->keyServer()->receivedWords() == QList<quint32>{pid}; }));
}

QTEST_GUILESS_MAIN(DeviceHarnessTest)
#include "test_device_harness.moc"
