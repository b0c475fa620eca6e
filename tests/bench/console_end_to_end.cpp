// The console end to end against its simulated boards and peers, each board
// reading its line at the line's baud rate and acknowledging after a frame's
// last byte, as a user meets it:
//
//   touch edit      a mute tapped on an overview strip (QTest, offscreen) to
//                   the last byte of its DSP frame read from the line;
//   peer edit       a connected peer's mute request (the datagram sent) to its
//                   DSP frame, with 1 and with 8 peers connected;
//   recall push     a scene recall's full-state push, per line against the
//                   time its bytes need on that line (bytes x 10 / baud), and
//                   its write-progress marker's return against the slowest
//                   line's bytes;
//   quick start     the program itself, from exec to the first paint of its
//                   home page (its "home page painted" debug line);
//   idle            the console with the boards (the DSP's meter stream
//                   included, so meters and analyser move) and two peers
//                   whose heartbeats are answered, the home page in front:
//                   its CPU over 60 s and its resident memory at start and
//                   2 minutes later;
//   idle per page   the same console with each page in front in turn (the
//                   home page first), its CPU over 10 s per page.
//
// At its start the console selects input 1 and opens its page, as it does
// for the board; a finger then brings up the page a row measures. The idle
// rows' console is therefore this program started again as a child that
// builds it as the program's main() does and opens the page it is told on
// its standard input, as a finger would; after each measurement it says
// which page is in front, and a row whose page left the front fails.
//
// The first three run the program's entry code in this process; the quick
// start runs the program itself, the idle rows this one as it, as a child
// against boards in this process. Every figure
// is printed as a ratio to a reference measured in the same run, beside its
// goal, in the figure table at the end (and as counters of its benchmark's row):
//
//   touch and peer edits  the bare line: the same DSP frame written straight
//                         to the console's end of the line, to its last byte
//                         read by the board;
//   recall                bytes x 10 / baud of what each line carried;
//   quick start           the bare program start: the same program refusing
//                         a parameter image that is not its own, exec to exit;
//   idle CPU              one core over the same 60 s (10 s per page);
//   idle memory           the resident size at start (also held to 64 MB
//                         2 minutes on).

#include "touch.h"   // before any other QtTest header

#include "boards.h"
#include "device_harness.h"
#include "figures.h"
#include "meter_stream.h"
#include "percentile.h"
#include "testenvironment.h"

#include "app/cbridge.h"
#include "app/hostedpage.h"
#include "app/mainwindow.h"
#include "app/programsetup.h"
#include "buses/buspage.h"
#include "channels/channelpageframe.h"
#include "core/comcon.h"
#include "core/comcon_dsp.h"
#include "core/metatypes.h"
#include "core/platform.h"
#include "devices/hub/cmsghandle.h"
#include "devices/ports/cdownwriteport.h"
#include "devices/audio/device_metatypes.h"
#include "effects/fxwindows.h"
#include "resources/resources.h"
#include "strips/selectview.h"
#include "strips/stripitem.h"
#include "widgets/button_styles.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

double ms(std::int64_t ns)
{
    return double(ns) / 1e6;
}

double percentile(std::vector<std::int64_t> samples, int percent)
{
    return ms(bench::percentile(std::move(samples), percent));
}

// Keeps this thread's events going (the console's windows and timers live
// here, as on the console) until condition holds, looking every pollUs.
bool spinUntil(const std::function<bool()>& condition, int timeoutMs, int pollUs = 50)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(std::chrono::microseconds(pollUs));
    }
    return true;
}

// Keeps the events going for a while; nothing is timed meanwhile.
void spinFor(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    spinUntil([&] { return deadline.hasExpired(); }, milliseconds + 1000, 1000);
}

// ------------------------------------------------------- when counters change

// Polls counters (frames a board took, bytes a line carried) from a thread of
// its own and notes when each one changed, so a time is not held up by
// whatever the GUI thread is busy with at that moment.
class ChangeClock {
public:
    explicit ChangeClock(std::vector<std::function<int()>> counters)
        : m_counters(std::move(counters)), m_history(m_counters.size())
    {
        for (size_t c = 0; c < m_counters.size(); ++c)
            m_history[c].push_back({m_counters[c](), nowNs()});
        m_thread = std::thread([this] { run(); });
    }
    ~ChangeClock()
    {
        m_stop = true;
        m_thread.join();
    }
    ChangeClock(const ChangeClock&) = delete;
    ChangeClock& operator=(const ChangeClock&) = delete;

    // When counter first reached value, waiting for this clock's next look
    // should it not have seen it yet; -1 when it does not get there.
    std::int64_t reached(size_t counter, int value) const
    {
        for (int look = 0; look < 1000; ++look) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                for (const Sample& sample : m_history[counter])
                    if (sample.value >= value)
                        return sample.ns;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return -1;
    }
    // The counter's last value and when it changed to it.
    std::pair<int, std::int64_t> last(size_t counter) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return {m_history[counter].back().value, m_history[counter].back().ns};
    }
    // The counter's first value after the last restart and when it changed
    // to it; the value it had then when it has not changed.
    std::pair<int, std::int64_t> first(size_t counter) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const Sample& sample = m_history[counter][std::min<size_t>(1, m_history[counter].size() - 1)];
        return {sample.value, sample.ns};
    }
    // Forgets the history: each counter starts again from its value now.
    void restart()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (size_t c = 0; c < m_counters.size(); ++c)
            m_history[c] = {{m_counters[c](), nowNs()}};
    }

private:
    struct Sample {
        int value;
        std::int64_t ns;
    };

    void run()
    {
        while (!m_stop) {
            for (size_t c = 0; c < m_counters.size(); ++c) {
                const int value = m_counters[c]();
                const std::int64_t at = nowNs();
                std::lock_guard<std::mutex> lock(m_mutex);
                if (value != m_history[c].back().value)
                    m_history[c].push_back({value, at});
            }
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }

    std::vector<std::function<int()>> m_counters;
    mutable std::mutex m_mutex;                  // guards m_history
    std::vector<std::vector<Sample>> m_history;  // per counter, in time order
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// ------------------------------------------------------------------- peers

// The request a peer sends: lead byte 00, the peer code of kind, the body.
QByteArray peerRequest(int kind, const QByteArray& body, int serial)
{
    QByteArray payload;
    payload.append(char(0)).append(char(comCon::ControlToData(kind))).append(body);
    QByteArray frame;
    comCon::DataToProtocol(frame, static_cast<unsigned char>(serial), payload);
    return frame;
}

// Peers that answer as a PC app does: every request of the console
// (AD 21 56 s LL payload sum, heartbeats included) is acknowledged with
// FD 32 E2 s 00 00 as soon as it is seen, from a timer of the GUI thread.
class AnsweringPeers {
public:
    AnsweringPeers(DeviceHarness& harness, quint16 consolePort, int count)
    {
        for (int p = 0; p < count; ++p) {
            UdpPeer* peer = harness.addUdpPeer(QStringLiteral("127.0.0.%1").arg(10 + p), 0, consolePort);
            if (peer)
                m_peers.push_back({peer, 0, 0});
        }
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start(1);
    }

    int size() const { return int(m_peers.size()); }
    UdpPeer* peer(int p) const { return m_peers[size_t(p)].peer; }
    int received(int p) const { return m_peers[size_t(p)].peer->received().size(); }
    // Requests the console sent the peer (records, status, heartbeats), not
    // its acknowledgements.
    int requests(int p) const { return m_peers[size_t(p)].requests; }

    // Each peer asks the console to connect it.
    void askToConnect()
    {
        int serial = 1;
        for (const Entry& entry : m_peers)
            entry.peer->send(peerRequest(CTL_CONNECT, QByteArray(1, char(1)), serial++));
    }

private:
    struct Entry {
        UdpPeer* peer;
        int seen;           // datagrams looked at
        int requests = 0;   // the console's requests among them
    };

    void answer()
    {
        static const QByteArray header = QByteArray::fromHex("ad2156");
        for (Entry& entry : m_peers) {
            const QList<UdpPeer::Datagram> datagrams = entry.peer->received();
            for (int d = entry.seen; d < datagrams.size(); ++d) {
                const QByteArray& data = datagrams.at(d).data;
                int at = 0;
                while (data.mid(at, 3) == header && data.size() >= at + 6) {
                    const int serial = quint8(data.at(at + 3));
                    ++entry.requests;
                    if (serial != 0)
                        entry.peer->send(QByteArray::fromHex("fd32e2") + char(serial) + QByteArray(2, '\0'));
                    at += 6 + ((quint8(data.at(at + 4)) << 8) | quint8(data.at(at + 5)));
                }
            }
            entry.seen = datagrams.size();
        }
    }

    std::vector<Entry> m_peers;
    QTimer m_timer;
};

// ------------------------------------------------------------ in this process

const char* const kLines[] = {"GAIN_FX_FD", "FADER_FD", "PC_FD"};

// The program's entry code in this process (offscreen, so QTest reaches the
// real window), against every board of the harness, each reading at its
// line's baud rate.
struct InProcessConsole {
    TestEnvironment env;
    std::unique_ptr<DeviceHarness> harness;
    ConsoleBoards boards;
    std::unique_ptr<CBridge> bridge;

    InProcessConsole()
    {
        Platform::setDspStartWaitMs(20);
        Platform::setCaptureDevice(QStringLiteral("vevoro_bench_no_capture"));
        // Discovery answers go nowhere.
        Platform::setBroadcastAddress(QStringLiteral("127.0.0.254"));
        // Not the small displays' first start.
        env.writeFile("/ScreenInit.init", QByteArray());
        env.makeDir("/Data/START");
        harness = std::make_unique<DeviceHarness>(env.root());
        boards = ConsoleBoards::standUp(*harness);
        for (const char* line : kLines)
            harness->line(QLatin1String(line))->setPacedReading(true);
        bridge = std::make_unique<CBridge>(CBridge::NormalStart);
        if (!bridge->imageAttached())
            qFatal("the console found no parameter image");
        if (!spinUntil([this] { return bridge->startStepDone(); }, 60000))
            qFatal("the console did not reach its start step");
        settle();
    }
    ~InProcessConsole()
    {
        bridge.reset();
        harness.reset();
        Platform::reset();
    }

    SerialLine* line(const char* name) const { return harness->line(QLatin1String(name)); }

    // Waits until no line has carried a byte for quietMs.
    void settle(int quietMs = 300)
    {
        auto total = [this] {
            int bytes = 0;
            for (const char* name : kLines)
                bytes += line(name)->received().size();
            return bytes;
        };
        int before = -1;
        while (before != total()) {
            before = total();
            spinFor(quietMs);
        }
    }

    // The first strip of the overview with a visible mute button, after the
    // Home key's taps have brought the overview up (the start leaves the
    // first input's detail page shown).
    StripItem* shownStrip() const
    {
        MainWindow* window = bridge->mainWindow();
        QWidget* home = window->findChild<QWidget*>(QStringLiteral("toolButton_Home"));
        for (int tap = 0; tap < 3 && home && !window->isOverviewActive(); ++tap) {
            touch::tap(home);
            spinFor(50);
        }
        auto* overview = window->findChild<SelectView*>();
        for (StripItem* strip : overview ? overview->findChildren<StripItem*>() : QList<StripItem*>()) {
            QWidget* mute = strip->findChild<QWidget*>(QStringLiteral("toolButton_MUTE"));
            if (mute && mute->isVisible())
                return strip;
        }
        return nullptr;
    }
};

// The DSP mute frame's payload the console sends for channel ch as its record
// stands now.
QByteArray mutePayload(unionCH ch, bool wait)
{
    MessageCtl msg;
    msg.CTL = CTL_MUTE;
    msg.CH = ch;
    msg.value = -1;
    SendPack pack;
    pack.wait = wait;
    comCon::sendDspData(pack, CTL_MUTE, msg, -1);
    return pack.data;
}

QByteArray payloadOf(const QByteArray& frame)
{
    return frame.mid(6, frame.size() - 7);
}

// The index of the first frame from `from` on whose payload is payload, once
// the board has taken it; -1 on a time-out.
int awaitFrame(const SimulatedBoard* board, int from, const QByteArray& payload, int timeoutMs = 5000)
{
    int found = -1;
    spinUntil([&] {
        const QList<QByteArray> frames = board->frames();
        for (int i = from; i < frames.size(); ++i) {
            if (payloadOf(frames.at(i)) == payload) {
                found = i;
                return true;
            }
        }
        return false;
    }, timeoutMs);
    return found;
}

// When the boards of a line took each frame, stamped in the line's thread as
// the frame's last byte arrives, so a time is held up neither by this thread
// nor by a thread polling counters.
class TakenFrames {
public:
    explicit TakenFrames(SerialLine* line) : m_line(line)
    {
        // The observer may still run once it is replaced: it owns what it writes.
        std::shared_ptr<Log> log = m_log;
        line->setFrameObserver([log](BusEvent event, const QByteArray& frame) {
            if (event != BusEvent::Taken)
                return;
            const std::int64_t at = nowNs();
            std::lock_guard<std::mutex> lock(log->mutex);
            log->taken.push_back({at, payloadOf(frame)});
        });
    }
    ~TakenFrames() { m_line->setFrameObserver({}); }
    TakenFrames(const TakenFrames&) = delete;
    TakenFrames& operator=(const TakenFrames&) = delete;

    // When the first frame with payload was taken at or after since; -1 when
    // none was.
    std::int64_t takenAt(const QByteArray& payload, std::int64_t since) const
    {
        std::lock_guard<std::mutex> lock(m_log->mutex);
        for (const auto& [at, taken] : m_log->taken)
            if (at >= since && taken == payload)
                return at;
        return -1;
    }

private:
    struct Log {
        std::mutex mutex;                                        // guards taken
        std::vector<std::pair<std::int64_t, QByteArray>> taken;  // time and payload, in order
    };
    SerialLine* m_line;
    std::shared_ptr<Log> m_log = std::make_shared<Log>();
};

// The bare line: the frame written straight to the console's end of the DSP
// line (serial 0, which the board does not acknowledge), to its last byte
// read by the board. ns, or -1 on a time-out.
std::int64_t bareLine(InProcessConsole& console, const TakenFrames& taken, const QByteArray& frame)
{
    const int fd = comCon::portDescriptor(QStringLiteral("GAIN_FX_FD"));
    const int before = console.boards.dsp->frameCount();
    const std::int64_t start = nowNs();
    if (fd < 0 || ::write(fd, frame.constData(), size_t(frame.size())) != frame.size())
        return -1;
    if (awaitFrame(console.boards.dsp, before, payloadOf(frame)) < 0)
        return -1;
    return taken.takenAt(payloadOf(frame), start) - start;
}

void quietLogs()
{
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.*.debug=false\nvevoro.*.info=false"));
    registerMessageTypes();
    registerDeviceMessageTypes();
}

// A round's time joins measured and is the iteration's time; between() then
// runs untimed (waiting for the round's outcome, a reference, a stop).
void recordRound(benchmark::State& state, std::vector<std::int64_t>& measured, std::int64_t ns,
                 const std::function<void()>& between)
{
    measured.push_back(ns);
    state.SetIterationTime(double(ns) / 1e9);
    state.PauseTiming();
    between();
    state.ResumeTiming();
}

// The tail of a round that ends with channel ch's mute frame, which the DSP
// board has taken: from start to its taking it is the round's time; then,
// untimed, the console shows outcome and the same frame written straight to
// the line gives the bare line's time.
void recordMuteRound(benchmark::State& state, InProcessConsole& console, const TakenFrames& taken,
                     std::int64_t start, unionCH ch, std::vector<std::int64_t>& measured,
                     std::vector<std::int64_t>& bare, const std::function<bool()>& outcome)
{
    recordRound(state, measured, taken.takenAt(payloadOf(mutePayload(ch, true)), start) - start, [&] {
        spinUntil(outcome, 2000);
        spinFor(5);
        bare.push_back(bareLine(console, taken, mutePayload(ch, false)));
    });
}

void reportLatency(benchmark::State& state, const std::string& figure, const std::vector<std::int64_t>& measured,
                   const std::vector<std::int64_t>& bare, bool withP50)
{
    const double p50 = percentile(measured, 50);
    const double p99 = percentile(measured, 99);
    const double bareP99 = percentile(bare, 99);
    state.counters["p50_ms"] = p50;
    state.counters["p99_ms"] = p99;
    state.counters["bare_line_p99_ms"] = bareP99;
    state.counters["p99_vs_goal_5ms"] = p99 / 5.0;
    if (withP50)
        bench::reportPlain(figure + " p50", p50, "ms", "bare line p50", percentile(bare, 50));
    bench::reportAtMost(figure + " p99", p99, "ms", "bare line p99", bareP99, 5.0);
}

void TouchEditToDspFrame(benchmark::State& state)
{
    quietLogs();
    InProcessConsole console;
    StripItem* strip = console.shownStrip();
    if (!strip) {
        state.SkipWithError("no overview strip with a mute button is shown");
        return;
    }
    QWidget* mute = strip->findChild<QWidget*>(QStringLiteral("toolButton_MUTE"));
    const unionCH ch = strip->CH();
    const int index = comCon::checkedChannelIndex(ch);
    TakenFrames taken(console.line("GAIN_FX_FD"));

    std::vector<std::int64_t> measured;
    std::vector<std::int64_t> bare;
    for (auto _ : state) {
        const int before = console.boards.dsp->frameCount();
        const std::int64_t start = nowNs();
        touch::tap(mute);
        const int frame = awaitFrame(console.boards.dsp, before, payloadOf(mutePayload(ch, true)));
        if (frame < 0) {
            state.SkipWithError("the tap's DSP frame never came");
            return;
        }
        // The strip shows the echo; then the next tap is a change of its own.
        recordMuteRound(state, console, taken, start, ch, measured, bare, [&] {
            const QString shown = QString::fromLatin1(comCon::record(index).mute ? comCon::StyleMuted : comCon::StyleOff);
            return mute->styleSheet() == shown;
        });
    }
    reportLatency(state, "touch edit -> DSP frame", measured, bare, true);
}

void PeerEditToDspFrame(benchmark::State& state)
{
    quietLogs();
    InProcessConsole console;
    const int peerCount = int(state.range(0));
    AnsweringPeers peers(*console.harness, console.env.udpPort(), peerCount);
    peers.askToConnect();
    if (peers.size() != peerCount
        || !spinUntil([&] { return int(comCon::connectObjList().size()) == peerCount; }, 10000)) {
        state.SkipWithError("the peers could not connect");
        return;
    }
    console.settle();
    TakenFrames taken(console.line("GAIN_FX_FD"));

    std::vector<std::int64_t> measured;
    std::vector<std::int64_t> bare;
    int round = 0;
    for (auto _ : state) {
        ++round;
        // Each round another input, muted and unmuted in turn.
        const unionCH ch(CHANNEL_INPUT, static_cast<unsigned char>(round % 16));
        const bool muted = (round / 16) % 2 == 0;
        std::vector<int> othersBefore;
        for (int p = 1; p < peers.size(); ++p)
            othersBefore.push_back(peers.received(p));
        const QByteArray request = peerRequest(
            CTL_MUTE, QByteArray().append(char(ch.type)).append(char(ch.num)).append(char(muted ? 0x7F : 0)),
            1 + round % 200);
        const int before = console.boards.dsp->frameCount();
        const std::int64_t start = nowNs();
        peers.peer(0)->send(request);
        int frame = -1;
        spinUntil([&] {
            if (comCon::record(comCon::checkedChannelIndex(ch)).mute != (muted ? 127 : 0))
                return false;
            frame = awaitFrame(console.boards.dsp, before, payloadOf(mutePayload(ch, true)), 0);
            return frame >= 0;
        }, 5000);
        if (frame < 0) {
            state.SkipWithError("the peer's DSP frame never came");
            return;
        }
        // The other peers hear of it before the next round.
        recordMuteRound(state, console, taken, start, ch, measured, bare, [&] {
            for (int p = 1; p < peers.size(); ++p)
                if (peers.received(p) <= othersBefore[size_t(p - 1)])
                    return false;
            return true;
        });
    }
    reportLatency(state, "peer edit -> DSP frame, " + std::to_string(peerCount) + (peerCount > 1 ? " peers" : " peer"),
                  measured, bare, false);
}

// ------------------------------------------------- where a push's line idles

// What a line and its boards did, stamped in the line's thread: each run of
// the console's bytes the line began to carry after standing idle, each frame
// a board took (as its last byte arrived) and each answer a board sent.
class LineEvents {
public:
    enum Kind { RunStarted, Taken, Answered };
    struct Event {
        std::int64_t ns;
        Kind kind;
        int size;       // bytes of the frame or answer
    };

    explicit LineEvents(SerialLine* line) : m_line(line)
    {
        // The observers may still run once they are replaced: they own what they write.
        std::shared_ptr<Log> log = m_log;
        line->setRunObserver([log](qint64 startNs) {
            std::lock_guard<std::mutex> lock(log->mutex);
            log->events.push_back({startNs, RunStarted, 0});
        });
        line->setFrameObserver([log](BusEvent event, const QByteArray& bytes) {
            if (event == BusEvent::Unclaimed)
                return;
            const std::int64_t at = nowNs();
            std::lock_guard<std::mutex> lock(log->mutex);
            log->events.push_back({at, event == BusEvent::Taken ? Taken : Answered, int(bytes.size())});
        });
    }
    ~LineEvents()
    {
        m_line->setRunObserver({});
        m_line->setFrameObserver({});
    }
    LineEvents(const LineEvents&) = delete;
    LineEvents& operator=(const LineEvents&) = delete;

    std::vector<Event> since(std::int64_t ns) const
    {
        std::lock_guard<std::mutex> lock(m_log->mutex);
        std::vector<Event> events;
        for (const Event& event : m_log->events)
            if (event.ns >= ns)
                events.push_back(event);
        return events;
    }

private:
    struct Log {
        std::mutex mutex;               // guards events
        std::vector<Event> events;      // in time order
    };
    SerialLine* m_line;
    std::shared_ptr<Log> m_log = std::make_shared<Log>();
};

// Each acknowledgement the message hub hands the writer: when the hub passed
// it on (in the hub's thread) and when the writer had dealt with it (in the
// writer's thread, right behind the writer's own slot, connected before).
class AcknowledgementTrail {
public:
    struct Passed {
        QString line;                   // the physical line it came on
        std::int64_t hubNs;
        std::int64_t writerNs;          // -1 until the writer has dealt with it
    };

    AcknowledgementTrail(CMsgHandle* hub, CDownWritePort* writer)
    {
        std::shared_ptr<Log> log = m_log;
        m_connection = QObject::connect(hub, &CMsgHandle::sigCheck, hub, [log, writer](const SendType& origin, const QByteArray&) {
            size_t index;
            {
                const std::int64_t at = nowNs();
                std::lock_guard<std::mutex> lock(log->mutex);
                index = log->passed.size();
                log->passed.push_back({CDownWritePort::writeFdTypeShift(origin.name), at, -1});
            }
            // Queued behind the writer's own slot, which the signal has
            // already queued: it runs in the writer's thread once the writer
            // has dealt with it. The writer outlives this trail.
            QMetaObject::invokeMethod(writer, [log, index] {
                const std::int64_t at = nowNs();
                std::lock_guard<std::mutex> lock(log->mutex);
                log->passed[index].writerNs = at;
            }, Qt::QueuedConnection);
        }, Qt::DirectConnection);
    }
    ~AcknowledgementTrail() { QObject::disconnect(m_connection); }
    AcknowledgementTrail(const AcknowledgementTrail&) = delete;
    AcknowledgementTrail& operator=(const AcknowledgementTrail&) = delete;

    // The first acknowledgement from line the hub passed on at or after ns.
    Passed firstFrom(const QString& line, std::int64_t ns) const
    {
        std::lock_guard<std::mutex> lock(m_log->mutex);
        for (const Passed& passed : m_log->passed)
            if (passed.hubNs >= ns && passed.line == line)
                return passed;
        return {line, -1, -1};
    }

private:
    struct Log {
        std::mutex mutex;               // guards passed
        std::vector<Passed> passed;     // in the hub's order
    };
    QMetaObject::Connection m_connection;
    std::shared_ptr<Log> m_log = std::make_shared<Log>();
};

// Where a line stood idle between a frame a board answered and the next run
// of the console's bytes: from the frame's last byte due on the line (its
// run's start plus its run's bytes so far at the line's rate) to the board
// taking it, to the board's answer, to the hub passing the answer on, to the
// writer having dealt with it, to the next run's start. ns each.
// A gap whose answer the hub and the writer were not seen to pass on before
// the next run counts whole in toNextRun.
struct IdleGap {
    std::int64_t lastByteLate = 0;
    std::int64_t answer = 0;
    std::int64_t toHub = 0;
    std::int64_t toWriter = 0;
    std::int64_t toNextRun = 0;
    bool traced = true;
    std::int64_t total() const { return lastByteLate + answer + toHub + toWriter + toNextRun; }
};

std::vector<IdleGap> idleGaps(const std::vector<LineEvents::Event>& events, const AcknowledgementTrail& trail,
                              const QString& line, double byteNs)
{
    std::vector<IdleGap> gaps;
    std::int64_t runStart = -1;
    std::int64_t runBytes = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        const LineEvents::Event& event = events[i];
        if (event.kind == LineEvents::RunStarted) {
            runStart = event.ns;
            runBytes = 0;
            continue;
        }
        if (event.kind != LineEvents::Taken || runStart < 0)
            continue;
        runBytes += event.size;
        // Answered, and the line idle until the next run.
        if (i + 2 >= events.size() || events[i + 1].kind != LineEvents::Answered
            || events[i + 2].kind != LineEvents::RunStarted)
            continue;
        const std::int64_t due = runStart + std::int64_t(double(runBytes) * byteNs);
        const std::int64_t answered = events[i + 1].ns;
        const std::int64_t nextRun = events[i + 2].ns;
        const AcknowledgementTrail::Passed passed = trail.firstFrom(line, answered);
        if (passed.hubNs < 0 || passed.writerNs < 0 || passed.writerNs > nextRun)
            gaps.push_back({event.ns - due, answered - event.ns, 0, 0, nextRun - answered, false});
        else
            gaps.push_back({event.ns - due, answered - event.ns, passed.hubNs - answered,
                            passed.writerNs - passed.hubNs, nextRun - passed.writerNs, true});
    }
    return gaps;
}

// Whether an expansion unit, among the frames it took, was powered on and
// then asked for its status: the last step of the units' wake-up, which the
// console starts when a status report first shows them present (their data,
// power on, and a status query half a second later).
bool unitsWokenAndAskedAgain(const QList<QByteArray>& unitFrames)
{
    static const QByteArray unitFrame = QByteArray::fromHex("fa21d4");
    constexpr quint8 PowerCommand = 0xF2;
    bool powered = false;
    for (const QByteArray& frame : unitFrames) {
        if (!frame.startsWith(unitFrame) || frame.size() < 7)
            continue;
        if (quint8(frame[6]) == PowerCommand)
            powered = true;
        else if (powered && ExpansionUnit::isStatusQuery(frame))
            return true;
    }
    return false;
}

void RecallPushPerLine(benchmark::State& state)
{
    quietLogs();
    InProcessConsole console;
    std::vector<std::function<int()>> counters;
    for (const char* name : kLines) {
        SerialLine* line = console.line(name);
        counters.push_back([line] { return int(line->receivedCount()); });
    }
    ChangeClock clock(counters);
    std::vector<std::unique_ptr<LineEvents>> lineEvents;
    for (const char* name : kLines)
        lineEvents.push_back(std::make_unique<LineEvents>(console.line(name)));
    AcknowledgementTrail trail(console.bridge->messageThread(), console.bridge->writer());
    std::atomic<std::int64_t> markerNs{-1};
    QObject::connect(console.bridge->writer(), &CDownWritePort::sigWritListener, console.bridge->writer(),
                     [&markerNs](const SendType&) { markerNs = nowNs(); }, Qt::DirectConnection);

    // Both expansion units present, so the push reaches every device.
    for (ExpansionUnit* unit : {console.boards.unitA, console.boards.unitB})
        unit->setStatus(0x03, 0x03, 0x03);
    comCon::Bit_SoundStatus = 3;
    SerialLine* link = console.line("PC_FD");
    // The boards answer on time however loaded the machine: what the lines
    // show is the console's own time.
    for (const char* name : kLines)
        console.line(name)->setPacedReading(true, true);
    // The next status report shows both units present, and the console wakes
    // them: their frames are no part of a recall, so the pushes begin once
    // the wake-up is over (on a loaded machine it could fall into the first).
    const bool unitsWoken = spinUntil([&] { return unitsWokenAndAskedAgain(console.boards.unitA->frames()); }, 30000);
    console.settle();
    std::printf("recall push: the expansion units' wake-up (data, power on, status query) %s before the first push\n",
                unitsWoken ? "over" : "not seen");

    // Per line and push: the bytes the line carried, how long it carried
    // them from its first byte to its last, and when its first byte went out
    // after the push began.
    struct LineFigure {
        int bytes = 0;
        double seconds = 0;
        double lineSeconds = 0;
        double startSeconds = 0;
        double ratio() const { return seconds / lineSeconds; }
    };
    std::vector<std::vector<LineFigure>> figures(std::size(kLines));
    // Per push: when the marker returned and the slowest line's bytes.
    std::vector<std::pair<double, double>> markers;
    // Per line: the idle gaps of every push, and their sum per push.
    std::vector<std::vector<IdleGap>> gaps(std::size(kLines));
    std::vector<std::vector<std::int64_t>> idlePerPush(std::size(kLines));
    for (auto _ : state) {
        // The writer asks unit A for its status every 5 s on the linked
        // line: each push starts right after that query, which then stays
        // out of the push's bytes and times.
        const int linkBefore = link->received().size();
        spinUntil([&] { return link->received().size() > linkBefore; }, 6000);
        console.settle(20);
        clock.restart();
        std::vector<int> before;
        for (size_t l = 0; l < std::size(kLines); ++l)
            before.push_back(clock.last(l).first);
        markerNs = -1;
        const std::int64_t start = nowNs();
        console.bridge->mainWindow()->UserDataInit();
        // Done when the marker has returned and every line has been quiet for
        // 300 ms.
        spinUntil([&] {
            if (markerNs < 0)
                return false;
            for (size_t l = 0; l < std::size(kLines); ++l)
                if (nowNs() - clock.last(l).second < 300'000'000)
                    return false;
            return true;
        }, 60000);
        double slowest = 0;
        std::int64_t lastByteNs = start;
        for (size_t l = 0; l < std::size(kLines); ++l) {
            LineFigure figure;
            figure.bytes = clock.last(l).first - before[l];
            const std::vector<LineEvents::Event> events = lineEvents[l]->since(start);
            // From the first byte the console put on the line to the last one
            // a board took, both stamped in the line's thread.
            const auto firstRun = std::find_if(events.begin(), events.end(), [](const LineEvents::Event& event) {
                return event.kind == LineEvents::RunStarted;
            });
            const auto lastTaken = std::find_if(events.rbegin(), events.rend(), [](const LineEvents::Event& event) {
                return event.kind == LineEvents::Taken;
            });
            if (figure.bytes <= 0 || firstRun == events.end() || lastTaken == events.rend())
                continue;
            const double byteSeconds = 10.0 / console.line(kLines[l])->baudRate();
            figure.lineSeconds = figure.bytes * byteSeconds;
            figure.startSeconds = double(firstRun->ns - start) / 1e9;
            figure.seconds = double(lastTaken->ns - firstRun->ns) / 1e9;
            figures[l].push_back(figure);
            const std::vector<IdleGap> pushGaps = idleGaps(events, trail, QLatin1String(kLines[l]), byteSeconds * 1e9);
            std::int64_t idle = 0;
            for (const IdleGap& gap : pushGaps)
                idle += gap.total();
            idlePerPush[l].push_back(idle);
            gaps[l].insert(gaps[l].end(), pushGaps.begin(), pushGaps.end());
            slowest = std::max(slowest, figure.lineSeconds);
            lastByteNs = std::max(lastByteNs, std::int64_t(lastTaken->ns));
        }
        markers.push_back({double(markerNs - start) / 1e9, slowest});
        state.SetIterationTime(double(lastByteNs - start) / 1e9);
        state.PauseTiming();
        console.settle();
        state.ResumeTiming();
    }
    // The goal holds for every push: each line's figure is its slowest push;
    // the counters also say the median one.
    auto median = [](std::vector<LineFigure> pushes) {
        return bench::percentileBy(std::move(pushes), 50, [](const LineFigure& push) { return push.ratio(); });
    };
    for (size_t l = 0; l < std::size(kLines); ++l) {
        if (figures[l].empty())
            continue;
        const LineFigure figure = median(figures[l]);
        const LineFigure worst = *std::max_element(figures[l].begin(), figures[l].end(),
                                                   [](const LineFigure& a, const LineFigure& b) { return a.ratio() < b.ratio(); });
        state.counters[std::string("ratio_") + kLines[l]] = figure.ratio();
        state.counters[std::string("worst_ratio_") + kLines[l]] = worst.ratio();
        state.counters[std::string("first_byte_ms_") + kLines[l]] = figure.startSeconds * 1e3;
        bench::reportRatio(QStringLiteral("recall push on %1 (%2 B, %3 Bd, 1st byte +%4 ms), slowest of %5")
                               .arg(QLatin1String(kLines[l]))
                               .arg(worst.bytes)
                               .arg(console.line(kLines[l])->baudRate())
                               .arg(worst.startSeconds * 1e3, 0, 'f', 2)
                               .arg(figures[l].size())
                               .toStdString(),
                           worst.seconds * 1e3, "ms", "bytes x 10 / baud", worst.lineSeconds * 1e3, 1.2);
        // Where the line stood idle between an answered frame and the next.
        auto segment = [&](std::int64_t IdleGap::*part) {
            std::vector<std::int64_t> values;
            for (const IdleGap& gap : gaps[l])
                if (gap.traced)
                    values.push_back(gap.*part);
            return double(bench::median(values)) / 1e3;
        };
        const auto traced = std::count_if(gaps[l].begin(), gaps[l].end(), [](const IdleGap& gap) { return gap.traced; });
        state.counters[std::string("idle_gaps_") + kLines[l]] = double(gaps[l].size());
        state.counters[std::string("idle_ms_per_push_") + kLines[l]] = double(bench::median(idlePerPush[l])) / 1e6;
        std::printf("recall push on %s: %zu idle gaps in %zu pushes, median idle per push %.3f ms; per gap traced "
                    "(%d), median us: last byte late %.1f, board's answer %.1f, to the hub %.1f, to the writer %.1f, "
                    "to the next run %.1f\n",
                    kLines[l], gaps[l].size(), figures[l].size(), double(bench::median(idlePerPush[l])) / 1e6, int(traced),
                    segment(&IdleGap::lastByteLate), segment(&IdleGap::answer), segment(&IdleGap::toHub),
                    segment(&IdleGap::toWriter), segment(&IdleGap::toNextRun));
    }
    if (markers.empty())
        return;
    auto ratio = [](const std::pair<double, double>& marker) { return marker.second > 0 ? marker.first / marker.second : 0; };
    const auto marker = bench::percentileBy(markers, 50, ratio);
    const auto slowestMarker = bench::percentileBy(markers, 100, ratio);
    state.counters["marker_vs_slowest_line"] = ratio(marker);
    bench::reportRatio("recall complete (marker returned), slowest of " + std::to_string(markers.size()),
                       slowestMarker.first * 1e3, "ms", "slowest line's bytes", slowestMarker.second * 1e3, 1.2);
}

// ------------------------------------------------------- the program itself

// The line the program logs when its home page is first painted.
const QByteArray kHomePainted("home page painted");

// ------------------------------------------- the page driver (a child)

// Set in the environment of this program started again as the page driver.
const char* const kPageDriverVariable = "VEVORO_BENCH_PAGE_DRIVER";
const char* const kPageDriverName = "PageDriver";
// Its answer to an order: this, the row, then "ok" or the page in front;
// to kFrontOrder: this, the order, then the page in front.
const char* const kPageDriverAnswer = "page driver: ";
const char* const kFrontOrder = "front";

// A page held in front while the console idles, and how a finger brings it
// up: from the home page, `title` tapped and then the page's own button
// `entry`, or a strip's channel selected with the sub-page `subPage` (what a
// tap on a strip's area sends). `page` is its row's name in the main
// window's page table.
struct FrontPage {
    const char* name;
    const char* page;
    const char* title;
    const char* entry;
    unionCH channel;
    int subPage;
};

const FrontPage kFrontPages[] = {
    // name            page        title                  entry                  channel    sub-page
    {"home",           "Overview", "toolButton_Home",     nullptr,               {},        0},
    {"input 1/eq",     "Input",    nullptr,               nullptr,               {1, 0},    ChannelPageFrame::EqPage},
    {"input 1/setup",  "Input",    nullptr,               nullptr,               {1, 0},    ChannelPageFrame::SetupPage},
    {"digital/eq",     "Digital",  nullptr,               nullptr,               {2, 0},    ChannelPageFrame::EqPage},
    {"stereo 1/eq",    "Stereo",   nullptr,               nullptr,               {3, 0},    ChannelPageFrame::EqPage},
    {"fx 1/effects",   "Fx",       nullptr,               nullptr,               {4, 0},    FxWindows::EffectsPage},
    {"aux 1/sends",    "Aux",      nullptr,               nullptr,               {5, 0},    BusPage::SendSubPage},
    {"main/eq",        "Main",     nullptr,               nullptr,               {10, 0},   BusPage::EqSubPage},
    {"dca 1",          "Dca",      nullptr,               nullptr,               {11, 0},   0},
    {"matrix 1",       "Matrix",   nullptr,               nullptr,               {6, 0},    0},
    {"meter bridge",   "Level",    "toolButton_Level",    nullptr,               {},        0},
    {"system",         "System",   "toolButton_SYS",      nullptr,               {},        0},
    {"system/analyser", "System",  "toolButton_SYS",      "toolButton_Spectrum", {},        0},
    {"scenes",         "Scenes",   "toolButton_Scenes",   nullptr,               {},        0},
    {"player",         "Player",   "toolButton_MP3",      nullptr,               {},        0},
};
constexpr int kFrontPageCount = int(sizeof(kFrontPages) / sizeof(kFrontPages[0]));

const char* frontPageName(const MainWindow& window)
{
    for (const auto& page : window.hostedPages())
        if (page->widget() == window.visiblePage())
            return page->name();
    return "none";
}

// Taps `name` (a button of the window) with a finger.
bool tapButton(QWidget* within, const char* name)
{
    auto* button = within->findChild<QWidget*>(QLatin1String(name));
    if (!button || !button->isVisible())
        return false;
    touch::tap(button);
    return true;
}

bool showHomePage(MainWindow& window)
{
    for (int tap = 0; tap < 4 && qstrcmp(frontPageName(window), "Overview") != 0; ++tap) {
        if (!tapButton(&window, "toolButton_Home"))
            return false;
        spinUntil([&] { return qstrcmp(frontPageName(window), "Overview") == 0; }, 2000, 1000);
    }
    return qstrcmp(frontPageName(window), "Overview") == 0;
}

bool bringUp(MainWindow& window, const FrontPage& row)
{
    if (!showHomePage(window))
        return false;
    if (row.title && qstrcmp(row.page, "Overview") != 0 && !tapButton(&window, row.title))
        return false;
    if (!row.title)
        window.sendSignal(CTL_SELECT_CH, row.channel.type, row.channel.num, row.subPage);
    if (!spinUntil([&] { return qstrcmp(frontPageName(window), row.page) == 0; }, 30000, 1000))
        return false;
    if (row.entry && !tapButton(window.visiblePage(), row.entry))
        return false;
    spinFor(300);
    return qstrcmp(frontPageName(window), row.page) == 0;
}

// This program as the console: what the program's main() does, then the
// orders on the standard input, a row of kFrontPages each, "front" (which
// page is in front, changing nothing) or "quit".
void PageDriver(benchmark::State& state)
{
    for (auto _ : state) {
        std::signal(SIGPIPE, SIG_IGN);
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        initResources();
        setUpProgram(*app);
        CBridge bridge(CBridge::NormalStart);
        if (!bridge.imageAttached()) {
            state.SkipWithError("no parameter image");
            return;
        }
        app->installEventFilter(&bridge);
        MainWindow& window = *bridge.mainWindow();

        QEventLoop loop;
        QSocketNotifier orders(0, QSocketNotifier::Read);
        QByteArray pending;
        QObject::connect(&orders, &QSocketNotifier::activated, [&] {
            char chunk[64];
            const ssize_t got = ::read(0, chunk, sizeof chunk);
            if (got <= 0) {
                loop.quit();
                return;
            }
            pending.append(chunk, int(got));
            orders.setEnabled(false);
            int end;
            while ((end = pending.indexOf('\n')) >= 0) {
                const QByteArray order = pending.left(end).trimmed();
                pending.remove(0, end + 1);
                if (order == "quit") {
                    loop.quit();
                    return;
                }
                if (order == kFrontOrder) {
                    std::printf("%s%s %s\n", kPageDriverAnswer, kFrontOrder, frontPageName(window));
                    std::fflush(stdout);
                    continue;
                }
                bool number = false;
                const int page = order.toInt(&number);
                const bool shown = number && page >= 0 && page < kFrontPageCount && bringUp(window, kFrontPages[page]);
                std::printf("%s%d %s\n", kPageDriverAnswer, page, shown ? "ok" : frontPageName(window));
                std::fflush(stdout);
            }
            orders.setEnabled(true);
        });
        loop.exec();
        app->removeEventFilter(&bridge);
    }
}

// Registered only in the page driver, so the program's own runs list it not.
const bool kPageDriverRegistered = [] {
    if (qEnvironmentVariableIsSet(kPageDriverVariable))
        benchmark::RegisterBenchmark(kPageDriverName, PageDriver)->Iterations(1);
    return true;
}();

// Fields of /proc/<pid>/stat after the command: state is field 3, utime 14 and
// stime 15 (in clock ticks).
double cpuSeconds(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(::sysconf(_SC_CLK_TCK));
}

// VmRSS of /proc/<pid>/status in kB.
qint64 residentKb(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The program as a child process in env's private root (seeded with the
// factory archive, as a new desktop root is), with a parameter image of its
// own under shmKey, its own UDP port, offscreen, against whatever boards the
// root holds.
class ChildConsole {
public:
    // The program logs only its warnings; with paintLine, also the app's
    // debug lines, among them the home page's first paint. With meters, it
    // captures their stream as the console captures the DSP's.
    // With pageDriver, the console is this program started again as the
    // page driver (drivePagesAsChild() below), which takes its orders on its
    // standard input and answers on its output.
    ChildConsole(const TestEnvironment& env, int shmKey, bool paintLine, const MeterStreamFeeder* meters = nullptr,
                 bool pageDriver = false)
        : m_shmKey(shmKey), m_pageDriver(pageDriver)
    {
        if (!QFile::exists(env.path("/Data/Data.tar.gz"))) {
            env.makeDir("/Data");
            QProcess tool;
            tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            tool.setStandardOutputFile(QProcess::nullDevice());
            QProcessEnvironment quiet = QProcessEnvironment::systemEnvironment();
            quiet.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vevoro.*=false"));
            tool.setProcessEnvironment(quiet);
            tool.start(QStringLiteral(VEVORO_FACTORY_TOOL), {env.path("/Data/Data.tar.gz")});
            if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
                qFatal("the factory archive could not be made");
        }
        QProcessEnvironment environment = env.consoleProcessEnvironment();
        environment.insert(QStringLiteral("VEVORO_SHM_KEY"), QString::number(shmKey));
        environment.insert(QStringLiteral("VEVORO_BROADCAST"), QStringLiteral("127.0.0.254"));
        if (meters) {
            environment.insert(QStringLiteral("VEVORO_ALSA_CAPTURE"), meters->pcmName());
            environment.insert(QStringLiteral("ALSA_CONFIG_PATH"), meters->alsaConfigPath());
        } else {
            environment.insert(QStringLiteral("VEVORO_ALSA_CAPTURE"), QStringLiteral("vevoro_bench_no_capture"));
        }
        environment.insert(QStringLiteral("VEVORO_ALSA_MEDIA"), QStringLiteral("vevoro_bench_no_media"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("vevoro.*.debug=false;vevoro.*.info=false")
                               + QLatin1String(paintLine ? ";vevoro.app.debug=true" : ""));
        if (pageDriver) {
            environment.insert(QLatin1String(kPageDriverVariable), QStringLiteral("1"));
            // What the program's main() selects before its application object.
            environment.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("qtvirtualkeyboard"));
        }
        m_process.setProcessEnvironment(environment);
        if (!pageDriver)
            m_process.setStandardOutputFile(QProcess::nullDevice());
        QObject::connect(&m_process, &QProcess::readyReadStandardError, [this] {
            m_errors += m_process.readAllStandardError();
            if (m_paintedNs < 0 && m_errors.contains(kHomePainted))
                m_paintedNs = nowNs();
        });
    }
    ~ChildConsole()
    {
        stop();
        removeImage();
    }

    void start(const QStringList& arguments)
    {
        m_errors.clear();
        m_paintedNs = -1;
        m_startNs = nowNs();
        if (m_pageDriver)
            m_process.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--benchmark_filter=^") + QLatin1String(kPageDriverName) + '/'});
        else
            m_process.start(QStringLiteral(VEVORO_PROGRAM), arguments);
    }
    // The page driver's answer to an order: brings up row `page` of
    // kFrontPages; true once it is in front.
    bool bringToFront(int page, int timeoutMs)
    {
        const QByteArray answer = QByteArray(kPageDriverAnswer) + QByteArray::number(page) + ' ';
        m_process.write(QByteArray::number(page) + '\n');
        spinUntil([&] {
            m_output += m_process.readAllStandardOutput();
            return m_output.contains(answer) || m_process.state() == QProcess::NotRunning;
        }, timeoutMs);
        const int at = m_output.indexOf(answer);
        const bool shown = at >= 0 && m_output.mid(at + answer.size(), 2) == "ok";
        m_output.clear();
        return shown;
    }
    // The page driver's page in front (its row's `page` in the main
    // window's page table), empty when it did not answer.
    QByteArray frontPage(int timeoutMs)
    {
        const QByteArray answer = QByteArray(kPageDriverAnswer) + kFrontOrder + ' ';
        m_process.write(QByteArray(kFrontOrder) + '\n');
        spinUntil([&] {
            m_output += m_process.readAllStandardOutput();
            const int at = m_output.indexOf(answer);
            return (at >= 0 && m_output.indexOf('\n', at) >= 0) || m_process.state() == QProcess::NotRunning;
        }, timeoutMs);
        const int at = m_output.indexOf(answer);
        const QByteArray page =
            at < 0 ? QByteArray() : m_output.mid(at + answer.size(), m_output.indexOf('\n', at) - at - answer.size());
        m_output.clear();
        return page;
    }
    // From exec to the home page's first paint; -1 when it did not come.
    std::int64_t waitForHomePage(int timeoutMs)
    {
        spinUntil([this] { return m_paintedNs >= 0 || m_process.state() == QProcess::NotRunning; }, timeoutMs);
        return m_paintedNs < 0 ? -1 : m_paintedNs - m_startNs;
    }
    // From exec to the program's exit; -1 when it did not end.
    std::int64_t waitForExit(int timeoutMs)
    {
        spinUntil([this] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
        return m_process.state() == QProcess::NotRunning ? nowNs() - m_startNs : -1;
    }
    // SIGTERM, then a kill after 10 s.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        if (m_pageDriver) {
            m_process.write("quit\n");
            if (waitForExit(30000) >= 0)
                return;
        }
        m_process.terminate();
        if (waitForExit(10000) < 0) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    void removeImage()
    {
        const int id = ::shmget(m_shmKey, 0, 0);
        if (id >= 0)
            ::shmctl(id, IPC_RMID, nullptr);
    }
    qint64 pid() const { return m_process.processId(); }
    QByteArray errors() const { return m_errors; }

private:
    int m_shmKey;
    bool m_pageDriver;
    QProcess m_process;
    QByteArray m_errors;
    QByteArray m_output;
    std::int64_t m_startNs = 0;
    std::int64_t m_paintedNs = -1;
};

// A key of this run's own, next to the environment's (which this process
// holds its own image under).
int childKey(const TestEnvironment& env, int offset)
{
    return env.shmKey() + 7919 * offset;
}

void QuickStartToHomePage(benchmark::State& state)
{
    quietLogs();
    TestEnvironment env;
    DeviceHarness harness(env.root());
    ConsoleBoards::standUp(harness);
    for (const char* line : kLines)
        harness.line(QLatin1String(line))->setPacedReading(true);

    // The reference: the program refusing an image that is not its own,
    // which ends it right after the toolkit is up.
    const int foreignKey = childKey(env, 3);
    const int foreign = ::shmget(foreignKey, 64, IPC_CREAT | IPC_EXCL | 0600);
    auto removeForeign = qScopeGuard([foreign] {
        if (foreign >= 0)
            ::shmctl(foreign, IPC_RMID, nullptr);
    });
    std::vector<std::int64_t> bare;
    {
        ChildConsole refused(env, foreignKey, false);
        for (int round = 0; round < 3; ++round) {
            refused.start({});
            bare.push_back(refused.waitForExit(60000));
        }
    }

    // A quick start takes up the image as the last run left it: one normal
    // start first.
    MeterStreamFeeder meters(env.root());
    ChildConsole console(env, childKey(env, 1), true, &meters);
    console.start({});
    if (console.waitForHomePage(120000) < 0) {
        state.SkipWithError(qPrintable(QStringLiteral("no \"%1\" line from a normal start").arg(QLatin1String(kHomePainted))));
        return;
    }
    spinFor(CBridge::StartStepDelayMs + 1000);
    console.stop();

    std::vector<std::int64_t> measured;
    for (auto _ : state) {
        console.start({QStringLiteral("1")});
        const std::int64_t ns = console.waitForHomePage(60000);
        if (ns < 0) {
            state.SkipWithError("no home page from a quick start");
            return;
        }
        recordRound(state, measured, ns, [&] {
            spinFor(CBridge::StartStepDelayMs + 1000);
            console.stop();
        });
    }
    const double median = percentile(measured, 50);
    const double slowest = percentile(measured, 100);
    const double reference = percentile(bare, 50);
    state.counters["median_ms"] = median;
    state.counters["slowest_ms"] = slowest;
    state.counters["bare_start_ms"] = reference;
    state.counters["slowest_vs_goal_2s"] = slowest / 2000.0;
    // Two goals: within 2 s, and within 3x of a bare Qt program's start on the same machine.
    bench::reportAtMost("quick start, exec -> home page painted", slowest, "ms", "bare program start", reference, 2000);
    bench::reportRatio("quick start against the bare program start", slowest, "ms", "bare program start", reference, 3);
}

// Starts the console and waits until its main window has answered both
// peers' requests to connect (a status record each) and the start step is
// past, where the idle time begins; false, with the benchmark's error set,
// when the peers never connect.
bool startWithPeersConnected(benchmark::State& state, ChildConsole& console, AnsweringPeers& peers)
{
    console.start({});
    const bool connected = spinUntil([&] {
        if (peers.requests(0) > 0 && peers.requests(1) > 0)
            return true;
        peers.askToConnect();
        spinFor(500);
        return false;
    }, 120000);
    if (!connected) {
        state.SkipWithError("the peers could not connect");
        return false;
    }
    spinFor(CBridge::StartStepDelayMs + 3000);
    return true;
}

void IdleWithBoardsAndPeers(benchmark::State& state)
{
    quietLogs();
    TestEnvironment env;
    DeviceHarness harness(env.root());
    ConsoleBoards::standUp(harness);
    for (const char* line : kLines)
        harness.line(QLatin1String(line))->setPacedReading(true);
    // The DSP's meter stream too: meters and analyser move, as with the
    // boards program.
    MeterStreamFeeder meters(env.root());
    ChildConsole console(env, childKey(env, 2), false, &meters, true);
    AnsweringPeers peers(harness, env.udpPort(), 2);
    const FrontPage& home = kFrontPages[0];

    for (auto _ : state) {
        if (!startWithPeersConnected(state, console, peers))
            return;
        if (!console.bringToFront(0, 60000)) {
            state.SkipWithError("the home page did not come to the front");
            return;
        }
        spinFor(2000);
        const qint64 pid = console.pid();
        const qint64 rssStart = residentKb(pid);
        const double cpuStart = cpuSeconds(pid);
        const std::int64_t idleStart = nowNs();
        spinFor(60000);
        const double cpu = (cpuSeconds(pid) - cpuStart) / (double(nowNs() - idleStart) / 1e9);
        spinUntil([&] { return nowNs() - idleStart >= 120'000'000'000LL; }, 70000);
        const qint64 rssLater = residentKb(pid);
        const int heard = std::min(peers.requests(0), peers.requests(1));
        const QByteArray front = console.frontPage(30000);
        console.stop();
        if (front != home.page) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 in front after the idle time, not the home page")
                                               .arg(QString::fromLatin1(front))));
            return;
        }
        state.SetIterationTime(double(nowNs() - idleStart) / 1e9);

        state.counters["cpu_percent"] = cpu * 100;
        state.counters["rss_start_MB"] = double(rssStart) / 1024;
        state.counters["rss_2min_MB"] = double(rssLater) / 1024;
        state.counters["requests_per_peer"] = heard;
        bench::reportAtMost("idle, home in front, 2 peers, meters moving: CPU over 60 s", cpu * 100, "% of a core",
                            "one core", 100, 2);
        bench::reportRatio("idle, home in front, 2 peers, meters moving: RSS 2 min on", rssLater / 1024.0, "MB",
                           "RSS at start", rssStart / 1024.0, 1.02);
        bench::reportAtMost("idle, home in front, 2 peers, meters moving: RSS", rssLater / 1024.0, "MB",
                            "RSS at start", rssStart / 1024.0, 64);
    }
}

void IdleWithEachPageInFront(benchmark::State& state)
{
    quietLogs();
    TestEnvironment env;
    DeviceHarness harness(env.root());
    ConsoleBoards::standUp(harness);
    for (const char* line : kLines)
        harness.line(QLatin1String(line))->setPacedReading(true);
    MeterStreamFeeder meters(env.root());
    ChildConsole console(env, childKey(env, 4), false, &meters, true);
    AnsweringPeers peers(harness, env.udpPort(), 2);

    for (auto _ : state) {
        if (!startWithPeersConnected(state, console, peers))
            return;
        const qint64 pid = console.pid();
        double worst = 0;
        for (int page = 0; page < kFrontPageCount; ++page) {
            const FrontPage& row = kFrontPages[page];
            if (!console.bringToFront(page, 60000)) {
                state.SkipWithError(qPrintable(QStringLiteral("%1 did not come to the front").arg(QLatin1String(row.name))));
                return;
            }
            spinFor(2000);
            const double cpuStart = cpuSeconds(pid);
            const std::int64_t idleStart = nowNs();
            spinFor(10000);
            const double cpu = (cpuSeconds(pid) - cpuStart) / (double(nowNs() - idleStart) / 1e9);
            const QByteArray front = console.frontPage(30000);
            if (front != row.page) {
                state.SkipWithError(qPrintable(QStringLiteral("%1 in front after the idle time of %2")
                                                   .arg(QString::fromLatin1(front), QLatin1String(row.name))));
                return;
            }
            const bool home = page == 0;
            const double goal = home ? 0.02 : 0.05;
            worst = std::max(worst, cpu);
            state.counters[std::string("cpu_percent ") + row.name] = cpu * 100;
            bench::reportAtMost(QStringLiteral("idle, %1 in front: CPU over 10 s").arg(QLatin1String(row.name)).toStdString(),
                                cpu * 100, "% of a core", "one core", 100, goal * 100);
        }
        state.counters["rss_MB"] = double(residentKb(pid)) / 1024;
        state.counters["worst_cpu_percent"] = worst * 100;
        console.stop();
        state.SetIterationTime(1);
    }
}

} // namespace

BENCHMARK(TouchEditToDspFrame)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PeerEditToDspFrame)->ArgName("peers")->Arg(1)->Arg(8)->Iterations(300)->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RecallPushPerLine)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(QuickStartToHomePage)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(IdleWithBoardsAndPeers)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(IdleWithEachPageInFront)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
