// Reading whole parameter states: 1, 4 and 16 factory dumps sent back to back,
// read and applied three ways (the record walker of DataPackHandle, a full
// load with AllDataUpdate, and a loop taking one record at a time with
// PackToData and applying it with DataItemInit), against a scan-and-copy of
// the same bytes (each record found at its mark and copied out, the least any
// reader does), measured in the same run. The reader's debug lines are off,
// as on a console nobody is watching. The figures are this thread's CPU time
// per byte, the median of rounds that give every dump count the same bytes
// in turns.
//
// Goals: a full-state dump read and applied (DataPackHandle, AllDataUpdate)
// within 10x of its scan-and-copy ("ratio_to_scan" at 1 dump), and reading
// is linear every way: the time per byte at 16 dumps within 1.2x of the time
// per byte at one ("per_byte_to_one_dump").

#include "figures.h"
#include "median_time.h"
#include "percentile.h"

#include "app/cbridge.h"
#include "core/comcon.h"
#include "core/comcon_dump.h"
#include "core/comcon_reader.h"
#include "testenvironment.h"

#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <cstring>
#include <iterator>
#include <map>
#include <vector>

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

constexpr int kCounts[] = {1, 4, 16};
constexpr int kMostDumps = 16;

// Nanoseconds per byte for every dump count, in rounds taken in turns: each
// round gives every count the same bytes (one dump 16 times, 4 dumps 4 times,
// 16 dumps once), so the machine's moods fall on all counts alike. The median
// of the rounds, in this thread's CPU time.
template <typename Work>
std::map<int, double> perByteInTurns(Work work)
{
    std::map<int, QByteArray> streams;
    std::map<int, std::vector<double>> rounds;
    for (int count : kCounts)
        streams[count] = dumps().stream(count);
    for (int round = 0; round < Rounds; ++round) {
        for (int count : kCounts) {
            const QByteArray& stream = streams[count];
            const int repeats = kMostDumps / count;
            const double start = bench::threadCpuNanoseconds();
            for (int i = 0; i < repeats; ++i)
                work(stream);
            rounds[count].push_back((bench::threadCpuNanoseconds() - start) / (double(stream.size()) * repeats));
        }
    }
    std::map<int, double> medians;
    for (auto& [count, times] : rounds)
        medians[count] = bench::median(std::move(times));
    return medians;
}

double scanNanosecondsPerByte(int count)
{
    static const std::map<int, double> measured = [] {
        QByteArray copy(dumps().stream(kMostDumps).size(), '\0');
        return perByteInTurns([&copy](const QByteArray& stream) { scanAndCopy(stream, copy); });
    }();
    return measured.at(count);
}

enum class Reader { Walker, FullLoad, OneRecordAtATime };

const char* const kReaderNames[] = {"DataPackHandle", "AllDataUpdate", "PackToData + DataItemInit"};

void read(Reader reader, const QByteArray& stream)
{
    switch (reader) {
    case Reader::Walker: {
        QByteArray buffer = stream;
        comCon::DataPackHandle(buffer, 0);
        break;
    }
    case Reader::FullLoad:
        comCon::AllDataUpdate(stream, 2);
        break;
    case Reader::OneRecordAtATime: {
        QByteArray buffer = stream;
        for (QByteArray record = comCon::PackToData(buffer); !record.isEmpty(); record = comCon::PackToData(buffer))
            benchmark::DoNotOptimize(comCon::DataItemInit(record, 0));
        break;
    }
    }
}

double readNanosecondsPerByte(Reader reader, int count)
{
    static std::map<int, double> measured[std::size(kReaderNames)];
    if (measured[int(reader)].empty())
        measured[int(reader)] = perByteInTurns([reader](const QByteArray& stream) { read(reader, stream); });
    return measured[int(reader)].at(count);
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
    const Reader reader = Reader(state.range(0));
    const int count = int(state.range(1));
    const QByteArray stream = dumps().stream(count);
    for (auto _ : state)
        read(reader, stream);
    state.SetBytesProcessed(int64_t(state.iterations()) * stream.size());
    const double perByte = readNanosecondsPerByte(reader, count);
    const double onePerByte = readNanosecondsPerByte(reader, 1);
    state.counters["ns_per_byte"] = perByte;
    state.counters["ratio_to_scan"] = perByte / scanNanosecondsPerByte(count);
    state.counters["per_byte_to_one_dump"] = perByte / onePerByte;
    const std::string name = kReaderNames[int(reader)];
    const std::string one = "one dump (" + std::to_string(stream.size()) + " B) read and applied, " + name;
    if (count == 1 && reader == Reader::OneRecordAtATime) {
        bench::reportPlain(one, perByte, "ns/B", "scan-and-copy", scanNanosecondsPerByte(count));
    } else if (count == 1) {
        state.counters["goal_ratio_to_scan"] = 10;
        bench::reportRatio(one, perByte, "ns/B", "scan-and-copy", scanNanosecondsPerByte(count), 10);
    } else {
        state.counters["goal_per_byte_to_one_dump"] = 1.2;
        bench::reportRatio(std::to_string(count) + " dumps back to back, " + name, perByte, "ns/B", "one dump", onePerByte,
                           1.2);
    }
}

} // namespace

BENCHMARK(BM_ScanAndCopy)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadDumps)
    ->ArgNames({"reader", "dumps"})
    ->ArgsProduct({{int(Reader::Walker), int(Reader::FullLoad), int(Reader::OneRecordAtATime)}, {1, 4, 16}})
    ->Unit(benchmark::kMicrosecond);
