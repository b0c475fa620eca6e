// The console program itself, run as a child process in a private root
// against the simulated boards: a normal and a quick start reach the home
// page with every start frame acknowledged and the front panel's keys open;
// SIGTERM and SIGINT end it cleanly (exit code 0, every thread stopped, no
// sanitizer report), also in the middle of a recall's full-state push that a
// network peer asked for, and after writes to a device or key server whose
// far end had gone (reported once, no signal ends it).
//
// The child shares this program's root, shared-memory key and UDP port
// (TestEnvironment), so the image it runs on is visible here: released
// while the child attaches it (a console runs only as the image's one user)
// and attached again once it has. What the child does is observed through
// the frames the boards took and its log lines, of which only the app's
// debug category is switched on.

#include "boards.h"
#include "device_harness.h"
#include "record_notation.h"
#include "test_shard.h"
#include "testenvironment.h"

#include "app/cbridge.h"
#include "core/comcon.h"
#include "core/comcon_dsp.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <memory>

namespace {

// Bounds for a sanitizer build on a busy machine (its start alone took 45 s
// on a shared machine under a load of 40); the waits end as soon as what
// they wait for happens.
constexpr int kStartMs = 180000;
constexpr int kWaitMs = 30000;
// "Within a few seconds" of the stop signal on the console; a sanitizer
// build's exit with its leak check needed 10 s under that load, more than
// 30 s under a load of 28 where the start took 93 s, and far more under
// ThreadSanitizer. The limit only tells a console that never ends from a slow one.
constexpr int kStopMs = 120000;

const QByteArray kHomePagePainted = "home page painted after ";
// Printed on standard output once the console has its image.
const QByteArray kImageAttached = "Memory attached at";
const QByteArray kCommunicationError = "MainWindow::onTimeoutWrite";

// The mute key of the panel's first strip (strip k's is 68 + k).
constexpr quint32 kFirstStripMuteKey = 69;

// Sub-codes of the small-display frames.
enum : quint8 { Enable = 0xAF, Meters = 0xF1, Faders = 0xF2, Layer = 0xFF };

quint8 displaySubCode(const QByteArray& frame)
{
    return frame.size() > 6 ? quint8(frame.at(6)) : 0;
}

bool isDisplaysOn(const QByteArray& frame)
{
    return displaySubCode(frame) == Enable && quint8(frame.at(7)) == 0x7F;
}

// Frames that carry a serial (byte 3, 0 asks for no acknowledgement) and
// that the board took again after it had answered them: the console missed
// an answer. Copies written before the answer went out are resends a stalled
// or loaded test process causes (it answers late), not faults. The displays'
// periodic meters are left out.
QList<QByteArray> framesTakenTwice(const SimulatedBoard* board)
{
    QList<QByteArray> twice;
    for (const QByteArray& frame : board->framesTakenAgain()) {
        if (frame.size() >= 4 && frame.at(3) != 0 && displaySubCode(frame) != Meters)
            twice.append(frame);
    }
    return twice;
}

bool containsFrameStartingWith(const QList<QByteArray>& frames, const QByteArray& prefix)
{
    return std::any_of(frames.cbegin(), frames.cend(), [&](const QByteArray& f) { return f.startsWith(prefix); });
}

// The frames of a board that start with one of `prefixes`, in the order the
// console meant to send them (resends left out), each named by the index of
// its prefix. The start promises the order of its own frames, not that
// nothing else is due in between (the displays' meters run on their own
// timer).
QList<int> framesAmong(const SimulatedBoard* board, const QList<QByteArray>& prefixes)
{
    QList<int> found;
    for (const QByteArray& frame : board->framesWithoutResends()) {
        for (int n = 0; n < prefixes.size(); ++n) {
            if (frame.startsWith(prefixes.at(n))) {
                found.append(n);
                break;
            }
        }
    }
    return found;
}

// The small displays' start frames in the order the console meant to send
// them: the faders, the layer and the switching on, resends, the meters and
// other frames left out.
QList<quint8> displayStartFrames(const SmallDisplayBoard* displays)
{
    QList<quint8> start;
    for (const QByteArray& frame : displays->framesWithoutResends()) {
        const quint8 code = displaySubCode(frame);
        if (code == Faders || code == Layer || isDisplaysOn(frame))
            start.append(code);
    }
    return start;
}

bool displaysWereSwitchedOn(const SmallDisplayBoard* displays)
{
    const QList<QByteArray> frames = displays->frames();
    return std::any_of(frames.cbegin(), frames.cend(), isDisplaysOn);
}

// The start step's DSP request (without header, serial, length and sum):
// the stored mute of every channel, as the image holds them now.
QByteArray storedMutesPayload()
{
    const QByteArray frame = comCon::sendAllMuteData(0).data;
    return frame.mid(6, frame.size() - 7);
}

// The mute byte of every channel record in the image.
QByteArray muteBytes()
{
    QByteArray mutes;
    for (int index = 0; index < comCon::CHANNELS_IN_USE; ++index)
        mutes.append(char(comCon::record(index).mute));
    return mutes;
}

// A peer's request payload: the lead byte 1, the peer code, the body.
QByteArray peerRequest(quint8 serial, const QByteArray& codeAndBody)
{
    return PcPeer::request(serial, QByteArray(1, 1) + codeAndBody);
}

} // namespace

class ConsoleProcessTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void normalStartReachesTheHomePage();
    void quickStartReachesTheHomePage();
    void aStopSignalAtTheHomePageEndsTheConsoleCleanly_data();
    void aStopSignalAtTheHomePageEndsTheConsoleCleanly();
    void aStopDuringARecallsFullStatePushEndsTheConsoleCleanly();
    void anEndThatGoesAwayIsReportedAndTheConsoleRunsOn_data();
    void anEndThatGoesAwayIsReportedAndTheConsoleRunsOn();

private:
    void start(const QStringList& arguments);
    bool waitForLog(const QByteArray& text, int timeoutMs = kWaitMs);
    void waitForTheHomePage();
    void waitForTheStartStep(const QByteArray& storedMutes);
    void expectKeysOpenAndFramesAcknowledged();
    void stopWith(int signalNumber);

    TestEnvironment env;
    std::unique_ptr<DeviceHarness> harness;
    ConsoleBoards boards;
    QProcess console;
    QByteArray consoleLog;          // the child's standard error so far
    QByteArray consoleOutput;       // and its standard output
};

void ConsoleProcessTest::initTestCase()
{
    // The factory state a new root is seeded with (scripts/run.sh does the same).
    env.makeDir("/Data");
    QProcess factory;
    factory.setProcessChannelMode(QProcess::ForwardedChannels);
    factory.start(QStringLiteral(VEVORO_FACTORY_DATA_TOOL), {env.path("/Data/Data.tar.gz")});
    QVERIFY(factory.waitForFinished(kWaitMs));
    QCOMPARE(factory.exitStatus(), QProcess::NormalExit);
    QCOMPARE(factory.exitCode(), 0);
    // Not the displays' first start: their tables are tested in-process.
    QVERIFY(env.writeFile("/ScreenInit.init", QByteArray()));

    connect(&console, &QProcess::readyReadStandardError, this,
            [this] { consoleLog += console.readAllStandardError(); });
    // Its standard output tells when it has its image.
    connect(&console, &QProcess::readyReadStandardOutput, this,
            [this] { consoleOutput += console.readAllStandardOutput(); });
}

void ConsoleProcessTest::init()
{
    harness = std::make_unique<DeviceHarness>(env.root());
    boards = ConsoleBoards::standUp(*harness);
    consoleLog.clear();
    consoleOutput.clear();
}

void ConsoleProcessTest::cleanup()
{
    if (console.state() != QProcess::NotRunning) {
        console.kill();
        console.waitForFinished(kWaitMs);
    }
    if (QTest::currentTestFailed())
        qWarning().noquote() << "console log:\n" << QString::fromLocal8Bit(consoleLog.right(6000));
    harness.reset();
    boards = ConsoleBoards();
}

void ConsoleProcessTest::start(const QStringList& arguments)
{
    QProcessEnvironment environment = env.consoleProcessEnvironment();
    // The discovery answer stays on this machine; like a broadcast it
    // reaches the console's own socket too.
    environment.insert(QStringLiteral("VEVORO_BROADCAST"), QStringLiteral("127.0.0.2"));
    environment.insert(QStringLiteral("VEVORO_ALSA_CAPTURE"), QStringLiteral("vevoro_no_capture"));
    environment.insert(QStringLiteral("VEVORO_ALSA_MEDIA"), QStringLiteral("vevoro_no_media"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("*.debug=false;vevoro.app.debug=true"));
    // The console picks the keyboard page's renderer itself, as on a desktop.
    environment.remove(QStringLiteral("QT_QUICK_BACKEND"));
    console.setProcessEnvironment(environment);
    env.releaseImage();
    console.start(QStringLiteral(VEVORO_PROGRAM), arguments);
    QVERIFY2(console.waitForStarted(kWaitMs), qPrintable(console.errorString()));
    const bool attached =
        waitUntil([&] { return consoleOutput.contains(kImageAttached) || console.state() == QProcess::NotRunning; },
                  kStartMs)
        && consoleOutput.contains(kImageAttached);
    env.attachImage();
    QVERIFY2(attached, "the console did not attach its image");
}

bool ConsoleProcessTest::waitForLog(const QByteArray& text, int timeoutMs)
{
    return waitUntil([&] { return consoleLog.contains(text) || console.state() == QProcess::NotRunning; },
                     timeoutMs)
        && consoleLog.contains(text);
}

void ConsoleProcessTest::waitForTheHomePage()
{
    QVERIFY2(waitForLog(kHomePagePainted, kStartMs), "the home page was not painted");
    const int at = consoleLog.indexOf(kHomePagePainted);
    qInfo().noquote() << QString::fromLatin1(consoleLog.mid(at, consoleLog.indexOf('\n', at) - at));
}

// The start step, two seconds after the window: the stored mutes to the DSP.
// Its timer runs in the window's thread, behind the pages the start builds
// there (those built in the idle time after the home page and any a start
// message asks for); a sanitizer build on a busy machine takes many seconds
// for each, so the step is waited for as long as the start.
void ConsoleProcessTest::waitForTheStartStep(const QByteArray& storedMutes)
{
    QVERIFY(waitUntil([&] { return boards.dsp->payloads().contains(storedMutes); }, kStartMs));
}

// A strip's mute key acts (the start opened the input) and its frame
// reaches the DSP. That frame waits on the DSP's line behind the last start
// frame's answer, so by then every start frame had its answer: none was
// given up (no communication error), and none with a serial was taken again
// after the board had answered it. Answers that came late, as they do from
// a test process stalled on a loaded machine, may have had frames resent
// meanwhile; those copies are no fault.
void ConsoleProcessTest::expectKeysOpenAndFramesAcknowledged()
{
    const QByteArray mutesBefore = muteBytes();
    const int dspFramesBefore = boards.dsp->frameCount();
    harness->fifo(QStringLiteral("SOUND_KEY_FD"))->sendCode(kFirstStripMuteKey);
    QVERIFY2(waitUntil([&] { return muteBytes() != mutesBefore; }, kWaitMs), "the mute key did not act");
    // The first strip is input 1 at the start; its mute as the image holds it now.
    const QByteArray mute = comCon::findDspData(CTL_MUTE, message(CTL_MUTE, unionCH(CHANNEL_INPUT, 0)), -1);
    QVERIFY(!mute.isEmpty());
    const auto muteTaken = [&] {
        const QList<QByteArray> since = boards.dsp->frames().mid(dspFramesBefore);
        return std::any_of(since.cbegin(), since.cend(),
                           [&](const QByteArray& frame) { return frame.mid(6, frame.size() - 7) == mute; });
    };
    QVERIFY2(waitUntil(muteTaken, kWaitMs), "the mute did not reach the DSP");
    // Whether answers came late (a stalled test process) shows in the log.
    const SimulatedBoard* const checked[] = {boards.dsp, boards.faders, boards.displays};
    for (const SimulatedBoard* board : checked)
        qInfo().noquote() << board->name() << "took" << board->frameCount() << "frames,"
                          << board->frameCount() - board->framesWithoutResends().size() << "of them resent";

    QCOMPARE(framesTakenTwice(boards.dsp), QList<QByteArray>());
    QCOMPARE(framesTakenTwice(boards.displays), QList<QByteArray>());
    QVERIFY2(!consoleLog.contains(kCommunicationError), "a write went unanswered");
}

void ConsoleProcessTest::stopWith(int signalNumber)
{
    QElapsedTimer stopping;
    stopping.start();
    QCOMPARE(::kill(pid_t(console.processId()), signalNumber), 0);
    QVERIFY2(waitUntil([&] { return console.state() == QProcess::NotRunning; }, kStopMs),
             "the console did not end after the stop signal");
    qInfo() << "ended" << stopping.elapsed() << "ms after signal" << signalNumber;
    consoleLog += console.readAllStandardError();

    QCOMPARE(console.exitStatus(), QProcess::NormalExit);
    QCOMPARE(console.exitCode(), 0);
    QVERIFY(consoleLog.contains("stop signal " + QByteArray::number(signalNumber) + " received"));
    QVERIFY(!consoleLog.contains("QThread: Destroyed while thread is still running"));
    for (const char* report : {"Sanitizer", "runtime error:"})
        QVERIFY2(!consoleLog.contains(report), report);
}

void ConsoleProcessTest::normalStartReachesTheHomePage()
{
    start({});
    waitForTheHomePage();

    // Before the DSP's wait: the fader board's mode query, then all faders.
    const QList<QByteArray> faderStart = {QByteArray::fromHex("a1d4b500"), QByteArray::fromHex("a530f0")};
    QVERIFY(waitUntil([&] { return framesAmong(boards.faders, faderStart).size() >= 2; }, kStartMs));
    QCOMPARE(framesAmong(boards.faders, faderStart).mid(0, 2), (QList<int>{0, 1}));

    // After it: the DSP's mode queries in turn and set-up, the gains, the
    // effect processor, the LEDs; then the displays on and the start step.
    const QList<QByteArray> queries = {QByteArray::fromHex("a1d3b500"), QByteArray::fromHex("a1d3b502"),
                                       QByteArray::fromHex("a1d3b503"), QByteArray::fromHex("a1d3b504")};
    QVERIFY(waitUntil([&] { return framesAmong(boards.dsp, queries).size() >= 4; }, kStartMs));
    QCOMPARE(framesAmong(boards.dsp, queries).mid(0, 4), (QList<int>{0, 1, 2, 3}));
    QVERIFY(boards.preamp->waitForFrames(1, kWaitMs));
    QVERIFY(boards.preamp->frames().first().startsWith(QByteArray::fromHex("d1323302")));
    QVERIFY(boards.effects->waitForFrames(1, kWaitMs));
    QVERIFY(boards.effects->frames().first().startsWith(QByteArray::fromHex("d2323302")));
    QVERIFY(waitUntil([&] { return harness->fifo("LED_DEV_FD")->received().size() >= 56; }, kWaitMs));
    QVERIFY(waitUntil([&] { return displaysWereSwitchedOn(boards.displays); }, kWaitMs));
    waitForTheStartStep(storedMutesPayload());

    expectKeysOpenAndFramesAcknowledged();
    stopWith(SIGTERM);
}

void ConsoleProcessTest::quickStartReachesTheHomePage()
{
    // The image holds a console's state, as a previous run leaves it.
    CBridge::defaultData();
    comCon::record(5).mute = 127;
    const QByteArray storedMutes = storedMutesPayload();

    start({QStringLiteral("quick")});
    waitForTheHomePage();

    // Before the window: the LED image, the fader board's mode query, the
    // display faders and layer, all faders; then the displays on.
    QVERIFY(waitUntil([&] { return harness->fifo("LED_DEV_FD")->received().size() >= 56; }, kWaitMs));
    const QList<QByteArray> faderStart = {QByteArray::fromHex("a1d4b500"), QByteArray::fromHex("a530f0")};
    QVERIFY(waitUntil([&] { return framesAmong(boards.faders, faderStart).size() >= 2; }, kWaitMs));
    QCOMPARE(framesAmong(boards.faders, faderStart).mid(0, 2), (QList<int>{0, 1}));
    QVERIFY(waitUntil([&] { return displaysWereSwitchedOn(boards.displays); }, kWaitMs));
    const QList<quint8> displayStart = displayStartFrames(boards.displays);
    QVERIFY(displayStart.size() >= 3);
    QCOMPARE(displayStart.mid(0, 2), (QList<quint8>{Faders, Layer}));
    QVERIFY(displayStart.indexOf(Enable) > 1);

    // The stored mutes, channel 6 among them; no DSP set-up on a quick start.
    waitForTheStartStep(storedMutes);
    QVERIFY(!containsFrameStartingWith(boards.dsp->frames(), QByteArray::fromHex("a1d3b5")));

    expectKeysOpenAndFramesAcknowledged();
    stopWith(SIGINT);
}

void ConsoleProcessTest::aStopSignalAtTheHomePageEndsTheConsoleCleanly_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void ConsoleProcessTest::aStopSignalAtTheHomePageEndsTheConsoleCleanly()
{
    QFETCH(int, signalNumber);
    CBridge::defaultData();
    start({QStringLiteral("quick")});
    // The displays are switched on as the start hands over to the event
    // loop; stopped there, with the start step still ahead.
    waitForTheHomePage();
    QVERIFY(waitUntil([&] { return displaysWereSwitchedOn(boards.displays); }, kStartMs));
    stopWith(signalNumber);
}

void ConsoleProcessTest::aStopDuringARecallsFullStatePushEndsTheConsoleCleanly()
{
    CBridge::defaultData();
    start({QStringLiteral("quick")});
    waitForTheHomePage();
    waitForTheStartStep(storedMutesPayload());

    UdpPeer* peer = harness->addUdpPeer(QStringLiteral("127.0.0.3"), 0, env.udpPort());
    QVERIFY(peer);
    PeerRequestWatch requests(peer);
    peer->send(peerRequest(1, QByteArray::fromHex("f001")));                   // connect
    QVERIFY2(waitUntil([&] { return requests.received(QByteArray::fromHex("f1f07f")); }, kWaitMs),
             "the console did not take the peer");

    // The boards read at their line's rate, as on the console: the push
    // takes its time.
    harness->line(QStringLiteral("GAIN_FX_FD"))->setPacedReading(true);
    peer->send(peerRequest(2, QByteArray::fromHex("f30105")));                 // recall user mode 5
    // The load begins (the peers' first notice), then the push is queued.
    QVERIFY2(waitUntil([&] { return requests.received(QByteArray::fromHex("f1007e")); }, kWaitMs),
             "the recall did not begin");
    stopWith(SIGTERM);

    // Stopped in the middle: the console never said it was ready again.
    QVERIFY(!requests.received(QByteArray::fromHex("f1007f")));
}

// A far end that goes away while the console writes to it: the LED device's
// reader (the LED image follows the panel's mute key), or the key server,
// which stops reading and then asks for the process id.
enum class GoneEnd { LedReader, KeyServer };
Q_DECLARE_METATYPE(GoneEnd)

void ConsoleProcessTest::anEndThatGoesAwayIsReportedAndTheConsoleRunsOn_data()
{
    QTest::addColumn<GoneEnd>("end");
    QTest::addColumn<QByteArray>("report");
    QTest::newRow("LED device whose reader closed") << GoneEnd::LedReader << QByteArray("write failed on LED_DEV_FD");
    QTest::newRow("key server that stopped reading") << GoneEnd::KeyServer
                                                     << QByteArray("writing the process id to the key server failed");
}

void ConsoleProcessTest::anEndThatGoesAwayIsReportedAndTheConsoleRunsOn()
{
    QFETCH(GoneEnd, end);
    QFETCH(QByteArray, report);
    CBridge::defaultData();
    start({QStringLiteral("quick")});
    waitForTheHomePage();
    waitForTheStartStep(storedMutesPayload());

    const auto pressMute = [&] {
        const QByteArray mutesBefore = muteBytes();
        harness->fifo(QStringLiteral("SOUND_KEY_FD"))->sendCode(kFirstStripMuteKey);
        return waitUntil([&] { return muteBytes() != mutesBefore; }, kWaitMs);
    };
    if (end == GoneEnd::LedReader) {
        harness->fifo(QStringLiteral("LED_DEV_FD"))->closeEnd();
        QVERIFY(pressMute());
        QVERIFY2(waitForLog(report), "the failed write was not reported");
        // Each press changes the LED image again: counted, not logged.
        for (int i = 0; i < 3; ++i)
            QVERIFY(pressMute());
        DeviceFifo* leds = harness->reopenFifo(QStringLiteral("LED_DEV_FD"));
        QVERIFY(pressMute());
        QVERIFY(waitUntil([&] { return !leds->received().isEmpty(); }, kWaitMs));
        QVERIFY2(waitForLog("LED_DEV_FD takes writes again after"), "the LED device's return was not reported");
    } else {
        QVERIFY(harness->keyServer()->hasClient());
        harness->keyServer()->stopReading();
        harness->keyServer()->sendCode(778899);
        QVERIFY2(waitForLog(report), "the failed write was not reported");
        // Alive and taking keys.
        QVERIFY(pressMute());
    }
    QCOMPARE(consoleLog.count(report), 1);
    // The offscreen screen took the presses' repaints without a word each.
    QVERIFY2(!consoleLog.contains("makeCurrent"), "a line was logged for a screen update");
    stopWith(SIGTERM);
}

VEVORO_TEST_MAIN_SHARDED(ConsoleProcessTest)
#include "test_console_process.moc"
