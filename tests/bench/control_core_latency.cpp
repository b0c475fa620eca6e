// How long a change takes from the page or peer that makes it to its DSP
// frame at the write port: sigDataChange is emitted in the main thread, the
// control core handles the message in its own thread, and the frame reaches
// a write port's Write slot in a third thread. Goal: p99 under 2 ms, with 0
// and with 8 peers connected.
//
// The write port here is a stand-in with the real port's three Write slots
// that only notes when the DSP frame arrives. The reference, measured in the
// same run and in the same threads, is a bare relay: the same signal into the
// core's thread and straight on to the stand-in, so the ratio shows what the
// core's handling adds to the cost of the two thread hops.

#include "app/cbridge.h"
#include "core/comcon.h"
#include "core/metatypes.h"
#include "core/worker_thread.h"
#include "devices/core/controlcore.h"
#include "figures.h"
#include "percentile.h"
#include "testenvironment.h"

#include <benchmark/benchmark.h>

#include <QLoggingCategory>
#include <QObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

} // namespace

// The stand-in write port: notes the arrival of every DSP frame.
class StandInWritePort : public QObject {
    Q_OBJECT
public:
    std::atomic<int> dspFrames{0};
    std::atomic<std::int64_t> lastArrivalNs{0};

public slots:
    void Write(SendType target, SendPack pack)
    {
        if (target.name == CorePort::DspAndEffects && !pack.data.isEmpty())
            arrived();
    }
    void Write(SendType target, QByteArray frame)
    {
        if (target.name == CorePort::DspAndEffects && !frame.isEmpty())
            arrived();
    }
    void Write(SendType target, QByteArray frame, QByteArray)
    {
        if (target.name == CorePort::DspAndEffects && !frame.isEmpty())
            arrived();
    }

private:
    void arrived()
    {
        lastArrivalNs.store(nowNs(), std::memory_order_relaxed);
        dspFrames.fetch_add(1, std::memory_order_release);
    }
};

// Emits what a page or the message hub emits toward the core.
class MessageSource : public QObject {
    Q_OBJECT
signals:
    void sigDataChange(SendType origin, MessageCtl msg);
};

// The reference: hands a ready frame on from the core's thread.
class Relay : public QObject {
    Q_OBJECT
public:
    QByteArray frame;
signals:
    void sigWrite(SendType target, SendPack pack);
public slots:
    void onMessageHandle(SendType, MessageCtl)
    {
        SendPack pack;
        pack.data = frame;
        pack.wait = true;
        emit sigWrite(SendType(CorePort::DspAndEffects), pack);
    }
};

namespace {

struct Bench {
    TestEnvironment env;
    WorkerThread coreThread{QStringLiteral("control core")};
    WorkerThread writerThread{QStringLiteral("write port")};
    ControlCore* core = nullptr;
    Relay* relay = new Relay;
    StandInWritePort* writer = new StandInWritePort;
    MessageSource coreSource;
    MessageSource relaySource;

    Bench()
    {
        env.makeDir("/Data/START");
        CBridge::defaultData();
        core = ControlCore::startInThread(coreThread);
        relay->moveToThread(coreThread.thread());
        writerThread.start(writer);

        QObject::connect(&coreSource, &MessageSource::sigDataChange, core, &ControlCore::onMessageHandle,
                         Qt::QueuedConnection);
        QObject::connect(&relaySource, &MessageSource::sigDataChange, relay, &Relay::onMessageHandle,
                         Qt::QueuedConnection);
        QObject::connect(core, qOverload<SendType, SendPack>(&ControlCore::sigWrite), writer,
                         qOverload<SendType, SendPack>(&StandInWritePort::Write), Qt::QueuedConnection);
        QObject::connect(core, qOverload<SendType, QByteArray>(&ControlCore::sigWrite), writer,
                         qOverload<SendType, QByteArray>(&StandInWritePort::Write), Qt::QueuedConnection);
        QObject::connect(core, qOverload<SendType, QByteArray, QByteArray>(&ControlCore::sigWrite), writer,
                         qOverload<SendType, QByteArray, QByteArray>(&StandInWritePort::Write), Qt::QueuedConnection);
        QObject::connect(relay, &Relay::sigWrite, writer, qOverload<SendType, SendPack>(&StandInWritePort::Write),
                         Qt::QueuedConnection);
        // The main window frees each echo as it takes it.
        QObject::connect(core, &ControlCore::sigDataChange, core,
                         [](const SendType&, const MessageCtl& msg) { comCon::removeMsgUI(msg); },
                         Qt::DirectConnection);
        // The refresh runs, as on the console.
        QMetaObject::invokeMethod(core, &ControlCore::onInit, Qt::QueuedConnection);
    }

    ~Bench()
    {
        // The relay lives in the core's thread without an owner: it goes first.
        QMetaObject::invokeMethod(relay, [r = relay] { delete r; }, Qt::BlockingQueuedConnection);
        coreThread.stop();
        writerThread.stop();
    }

    // Emits the message and waits for its DSP frame; the latency in ns.
    std::int64_t roundTrip(MessageSource& source, const SendType& origin, const MessageCtl& msg)
    {
        const int before = writer->dspFrames.load(std::memory_order_acquire);
        comCon::SignalSend(msg);
        const std::int64_t start = nowNs();
        emit source.sigDataChange(origin, msg);
        while (writer->dspFrames.load(std::memory_order_acquire) == before)
            std::this_thread::yield();
        return writer->lastArrivalNs.load(std::memory_order_relaxed) - start;
    }
};

double p99Ms(std::vector<std::int64_t> samples)
{
    return double(bench::percentile(std::move(samples), 99)) / 1e6;
}

void connectPeers(int count)
{
    for (const SendType& peer : comCon::connectObjList())
        comCon::removeConnectObj(peer);
    for (int p = 0; p < count; ++p) {
        const SendType peer(QStringLiteral("NET_UDP_FD"), QStringLiteral("10.0.0.%1").arg(10 + p),
                            QStringLiteral("36895"));
        comCon::appendConnectObj(peer);
        comCon::appendLevelObj(peer);
    }
}

// A fader move on a page, or a send level set by a peer; each round another
// channel and value, so no two rounds are the same change.
MessageCtl change(bool fromPeer, int round)
{
    MessageCtl msg;
    msg.CH = unionCH(CHANNEL_INPUT, static_cast<unsigned char>(round % 16));
    if (fromPeer) {
        msg.CTL = CTL_TO_AUX_VOL;
        msg.CH2 = unionCH(CHANNEL_AUX, static_cast<unsigned char>(round % 12));
        comCon::record(round % 16).auxSend[round % 12] = static_cast<unsigned char>(round);
    } else {
        msg.CTL = CTL_FADER;
        comCon::record(round % 16).fader = static_cast<unsigned char>(round);
    }
    msg.value = round % 250;
    return msg;
}

void BM_ChangeToDspFrame(benchmark::State& state)
{
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.*.debug=false\nvevoro.*.info=false"));
    registerMessageTypes();
    Bench setup;
    Bench* bench = &setup;
    const bool fromPeer = state.range(0) != 0;
    connectPeers(int(state.range(1)));
    const SendType origin = fromPeer
        ? SendType(QStringLiteral("NET_UDP_FD"), QStringLiteral("10.0.0.10"), QStringLiteral("36895"))
        : SendType(CorePort::FromTouch);
    SendPack reference;
    reference.wait = true;
    comCon::sendDspData(reference, CTL_FADER, change(false, 1), -1);
    QMetaObject::invokeMethod(bench->relay, [bench, frame = reference.data] { bench->relay->frame = frame; },
                              Qt::BlockingQueuedConnection);

    std::vector<std::int64_t> measured;
    std::vector<std::int64_t> relayed;
    int round = 0;
    for (auto _ : state) {
        const MessageCtl msg = change(fromPeer, ++round);
        const std::int64_t ns = bench->roundTrip(bench->coreSource, origin, msg);
        measured.push_back(ns);
        state.SetIterationTime(double(ns) / 1e9);
        state.PauseTiming();
        relayed.push_back(bench->roundTrip(bench->relaySource, origin, msg));
        comCon::removeMsg(msg);
        state.ResumeTiming();
    }
    const double p99 = p99Ms(measured);
    const double referenceP99 = p99Ms(relayed);
    state.counters["p99_ms"] = p99;
    state.counters["relay_p99_ms"] = referenceP99;
    state.counters["p99_vs_relay"] = referenceP99 > 0 ? p99 / referenceP99 : 0.0;
    state.counters["p99_vs_goal_2ms"] = p99 / 2.0;
    bench::reportAtMost(std::string(fromPeer ? "peer" : "touch") + " edit -> DSP frame p99, " + std::to_string(state.range(1))
                            + " peers",
                        p99, "ms", "bare relay p99", referenceP99, 2.0);
}

} // namespace

// Arguments: touch edit (0) or peer edit (1); peers connected.
BENCHMARK(BM_ChangeToDspFrame)
    ->ArgNames({"peer_edit", "peers"})
    ->Args({0, 0})
    ->Args({0, 8})
    ->Args({1, 0})
    ->Args({1, 8})
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

#include "control_core_latency.moc"
