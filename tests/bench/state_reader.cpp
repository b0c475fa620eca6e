// Reading whole parameter states: the full-state reader applying 1, 4 and 16
// factory dumps sent back to back, against a scan-and-copy of the same bytes
// (each record found at its mark and copied out, the least any reader does),
// measured in the same run. The reader's debug lines are off, as on a console
// nobody is watching.
//
// Goals: a whole dump within 10x of its scan-and-copy ("ratio_to_scan" at 1
// dump), and reading is linear: the time per byte at 16 dumps within 1.2x of
// the time per byte at one ("per_byte_to_one_dump").

#include "median_time.h"

#include "app/cbridge.h"
#include "core/comcon.h"
#include "core/comcon_dump.h"
#include "core/comcon_reader.h"
#include "testenvironment.h"

#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>

namespace {

constexpr int Rounds = 41;

struct Dumps {
    TestEnvironment env;
    QByteArray one;

    Dumps()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("vevoro.*.debug=false"));
        CBridge::defaultData();
        comCon::setChannelName(0, QStringLiteral("Kick"));
        comCon::setChannelName(1, QStringLiteral("Snare"));
        one = comCon::toCommunicationDataByteArray();
    }

    QByteArray stream(int count) const
    {
        QByteArray bytes;
        for (int i = 0; i < count; ++i)
            bytes += one;
        return bytes;
    }
};

Dumps& dumps()
{
    static Dumps instance;
    return instance;
}

// Finds every F0 F1 F2 and copies the record after it into a buffer.
void scanAndCopy(const QByteArray& stream, QByteArray& copy)
{
    const char* begin = stream.constData();
    const char* end = begin + stream.size();
    const char* recordStart = nullptr;
    char* out = copy.data();
    for (const char* at = begin; end - at >= 3;) {
        const char* lead = static_cast<const char*>(std::memchr(at, 0xF0, size_t(end - at - 2)));
        if (lead == nullptr)
            break;
        if (uchar(lead[1]) != 0xF1 || uchar(lead[2]) != 0xF2) {
            at = lead + 1;
            continue;
        }
        if (recordStart != nullptr) {
            std::memcpy(out, recordStart, size_t(lead - recordStart));
            out += lead - recordStart;
        }
        recordStart = lead + 3;
        at = recordStart;
    }
    if (recordStart != nullptr)
        std::memcpy(out, recordStart, size_t(end - recordStart));
    benchmark::DoNotOptimize(copy.data());
}

// Per byte, measured once per dump count.
template <typename Measure>
double memoised(std::map<int, double>& measured, int count, Measure measure)
{
    auto found = measured.find(count);
    return found != measured.end() ? found->second : measured[count] = measure();
}

double scanNanosecondsPerByte(int count)
{
    static std::map<int, double> measured;
    return memoised(measured, count, [count] {
        const QByteArray stream = dumps().stream(count);
        QByteArray copy(stream.size(), '\0');
        return medianNanoseconds([&] { scanAndCopy(stream, copy); }, Rounds) / stream.size();
    });
}

double readNanosecondsPerByte(int count)
{
    static std::map<int, double> measured;
    return memoised(measured, count, [count] {
        const QByteArray stream = dumps().stream(count);
        const auto read = [&] {
            QByteArray buffer = stream;
            comCon::DataPackHandle(buffer, 0);
        };
        return medianNanoseconds(read, Rounds) / stream.size();
    });
}

void BM_ScanAndCopy(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QByteArray stream = dumps().stream(count);
    QByteArray copy(stream.size(), '\0');
    for (auto _ : state)
        scanAndCopy(stream, copy);
    state.SetBytesProcessed(int64_t(state.iterations()) * stream.size());
    state.counters["reference_ns_per_byte"] = scanNanosecondsPerByte(count);
}

void BM_ReadDumps(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QByteArray stream = dumps().stream(count);
    for (auto _ : state) {
        QByteArray buffer = stream;
        comCon::DataPackHandle(buffer, 0);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * stream.size());
    const double perByte = readNanosecondsPerByte(count);
    state.counters["ns_per_byte"] = perByte;
    state.counters["ratio_to_scan"] = perByte / scanNanosecondsPerByte(count);
    state.counters["per_byte_to_one_dump"] = perByte / readNanosecondsPerByte(1);
    if (count == 1)
        state.counters["goal_ratio_to_scan"] = 10;
    else
        state.counters["goal_per_byte_to_one_dump"] = 1.2;
}

} // namespace

BENCHMARK(BM_ScanAndCopy)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadDumps)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
