// The builders of stored texts and of the bytes sent to peers, per byte
// against a memcpy of the bytes they build, measured in the same run: the
// main scene file ("NULL.txt"), an expansion unit's file, the DCA file, and
// the full-state dump a peer gets. What goes on a line is also given as a
// fraction of the time its bytes need there (bytes x 10 / baud): the dump on
// the PC line at 460800 baud.
//
// Figures: "ratio_to_memcpy" (lower is better; no goal of its own, the save
// benchmark holds the goal of the whole save) and "share_of_line_time".

#include "figures.h"
#include "median_time.h"

#include "app/cbridge.h"
#include "core/comcon.h"
#include "core/comcon_dump.h"
#include "storage/dca_automix.h"
#include "storage/scene_files.h"
#include "testenvironment.h"

#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>

namespace {

constexpr int Rounds = 101;
constexpr int PcLineBaud = 460800;

struct FactoryState {
    TestEnvironment env;
    FactoryState()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("vevoro.*.debug=false"));
        CBridge::defaultData();
    }
};

void ensureState()
{
    static FactoryState state;
}

double memcpyNanoseconds(int bytes)
{
    QByteArray from(bytes, 'x');
    QByteArray to(bytes, '\0');
    return medianNanoseconds(
        [&] {
            std::memcpy(to.data(), from.constData(), size_t(bytes));
            benchmark::DoNotOptimize(to.data());
        },
        Rounds);
}

void builder(benchmark::State& state, const std::string& figure, const std::function<QByteArray()>& build, int baud)
{
    ensureState();
    const int bytes = build().size();
    for (auto _ : state)
        benchmark::DoNotOptimize(build());
    const double built = medianNanoseconds([&] { benchmark::DoNotOptimize(build()); }, Rounds);
    state.counters["bytes"] = bytes;
    state.counters["ns_per_byte"] = built / bytes;
    state.counters["ratio_to_memcpy"] = built / memcpyNanoseconds(bytes);
    bench::reportPlain(figure + " (" + std::to_string(bytes) + " B)", built / 1e3, "us", "memcpy",
                       memcpyNanoseconds(bytes) / 1e3);
    if (baud > 0) {
        state.counters["share_of_line_time"] = built / (double(bytes) * 10 / baud * 1e9);
        bench::reportPlain(figure + ", against its line time", built / 1e3, "us", "bytes x 10 / baud",
                           double(bytes) * 10 / baud * 1e6);
    }
}

void BM_SceneText(benchmark::State& state)
{
    builder(state, "build main scene text", [] { return comCon::UserDataToString().toUtf8(); }, 0);
}

void BM_ExpansionUnitText(benchmark::State& state)
{
    builder(state, "build expansion unit text", [] { return comCon::UserDataToString_Slave(160).toUtf8(); }, 0);
}

void BM_DcaText(benchmark::State& state)
{
    builder(state, "build DCA text", [] { return comCon::dcaRecordsText().toUtf8(); }, 0);
}

void BM_PeerDump(benchmark::State& state)
{
    builder(state, "build peer dump", [] { return comCon::toCommunicationDataByteArray(); }, PcLineBaud);
}

} // namespace

BENCHMARK(BM_SceneText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExpansionUnitText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DcaText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeerDump)->Unit(benchmark::kMicrosecond);
