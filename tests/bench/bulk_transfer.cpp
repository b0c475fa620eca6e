// Bulk transfers through the writer keep their line busy: each figure is the
// time from queueing the transfer to its last acknowledgement, as a ratio to
// the time its bytes need on the line (bytes x 10 / baud), measured in the
// same run. The boards of the device harness read at the line's rate and
// acknowledge each frame after its last byte; the acknowledgements are
// relayed to the writer as the message thread does.
//
// Goal: every ratio under 1.1.

#include "core/comcon.h"
#include "core/comcon_dsp.h"
#include "core/comcon_dump.h"
#include "core/metatypes.h"
#include "boards.h"
#include "device_harness.h"
#include "devices/ports/cdownreadport.h"
#include "devices/ports/cdownwriteport.h"
#include "figures.h"
#include "testenvironment.h"

#include <QElapsedTimer>
#include <QHash>
#include <QThread>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Console {
    TestEnvironment env;
    DeviceHarness harness{env.root()};
    CDownReadPort reader;
    WorkerThread writerThread{QStringLiteral("writer")};
    CDownWritePort* writer = new CDownWritePort;
    QHash<QString, QByteArray> unread;   // answer bytes not yet relayed, per port

    Console()
    {
        registerMessageTypes();
        ConsoleBoards::standUp(harness);
        for (const char* line : {"GAIN_FX_FD", "PC_FD"})
            harness.line(QLatin1String(line))->setPacedReading(true);
        reader.init();
        reader.start();
        writerThread.start(writer, [w = writer] { w->onStartTimeout(); });
    }
    ~Console()
    {
        writerThread.stop();
        reader.stop();
        CDownReadPort::closePorts();
    }

    // Relays every acknowledgement FD 32 E2 s read so far; how many.
    int relayAnswers()
    {
        int relayed = 0;
        for (const ReadDataStr& chunk : reader.readQueue().takeAll()) {
            QByteArray& bytes = unread[chunk.type.name];
            bytes += chunk.data;
            int at;
            while ((at = bytes.indexOf(QByteArray::fromHex("fd32e2"))) >= 0 && bytes.size() >= at + 4) {
                const QByteArray key = bytes.mid(at, 4);
                bytes.remove(0, at + 4);
                QMetaObject::invokeMethod(writer, "onCheckoutData", Qt::QueuedConnection,
                                          Q_ARG(SendType, chunk.type), Q_ARG(QByteArray, key));
                ++relayed;
            }
        }
        return relayed;
    }

    // Queues the packs and waits for their acknowledgements; the seconds taken.
    double transfer(const SendType& target, const QList<SendPack>& packs, int answers)
    {
        QElapsedTimer clock;
        clock.start();
        for (const SendPack& pack : packs)
            QMetaObject::invokeMethod(writer, "Write", Qt::QueuedConnection, Q_ARG(SendType, target),
                                      Q_ARG(SendPack, pack));
        int received = 0;
        while (received < answers && clock.elapsed() < 30000) {
            received += relayAnswers();
            QThread::usleep(200);
        }
        return clock.nsecsElapsed() / 1e9;
    }
};

SendPack dspUpdate(int family)
{
    SendPack pack;
    pack.wait = true;
    comCon::sendDspData(pack, CTL_DATA_UPDATE, MessageCtl(), family);
    return pack;
}

void runDspTransfer(benchmark::State& state, const std::string& figure, const QList<int>& families)
{
    Console console;
    SerialLine* line = console.harness.line("GAIN_FX_FD");
    double ratio = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        QList<SendPack> packs;
        for (int family : families)
            packs.append(dspUpdate(family));
        line->clearReceived();
        const double seconds = console.transfer(SendType("GAIN_FX_FD"), packs, packs.size());
        bytes = line->received().size();
        const double lineSeconds = bytes * 10.0 / 115200;
        ratio = seconds / lineSeconds;
        state.SetIterationTime(seconds);
        bench::reportRatio(figure + " (" + std::to_string(bytes) + " B)", seconds * 1e3, "ms", "bytes x 10 / baud",
                           lineSeconds * 1e3, 1.1);
    }
    state.counters["bytes"] = double(bytes);
    state.counters["ratio_to_line"] = ratio;
}

void DspStateUpdate(benchmark::State& state) { runDspTransfer(state, "DSP state update", {0}); }
void StartUpPush(benchmark::State& state) { runDspTransfer(state, "start-up push", {0, 46, 47}); }
void SendTransfer(benchmark::State& state) { runDspTransfer(state, "send levels transfer", {90}); }

void PeerDump(benchmark::State& state)
{
    Console console;
    SerialLine* line = console.harness.line("PC_FD");
    double ratio = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        SendPack pack;
        pack.wait = true;
        pack.data = comCon::toCommunicationDataByteArray();
        pack.checkout = QByteArray::fromHex("fd32e200");
        const int pieces = (pack.data.size() + CDownWritePort::BatchPieceSize - 1) / CDownWritePort::BatchPieceSize;
        line->clearReceived();
        const double seconds = console.transfer(SendType("PC_FD"), {pack}, pieces);
        bytes = line->received().size();
        ratio = seconds / (bytes * 10.0 / 460800);
        state.SetIterationTime(seconds);
        bench::reportRatio("peer dump on the PC line (" + std::to_string(bytes) + " B)", seconds * 1e3, "ms",
                           "bytes x 10 / baud", bytes * 10.0 / 460800 * 1e3, 1.1);
    }
    state.counters["bytes"] = double(bytes);
    state.counters["ratio_to_line"] = ratio;
}

} // namespace

BENCHMARK(DspStateUpdate)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(StartUpPush)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SendTransfer)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerDump)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
