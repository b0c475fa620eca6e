// Decoding the DSP meter stream: per 512-frame block, the capture thread's
// copies (the block for the level worker, slots 0-1 for the analyser) and the
// level worker's onLevelHandle, ALSA's read excluded. The reference measured
// in the same run is a bare copy of one block, the least any capture does.
//
// Goal: under 1% of one core, that is 107 us of CPU per 10.67 ms block
// (the figure "share_of_block_period").

#include "figures.h"
#include "median_time.h"

#include "devices/audio/dspthread.h"
#include "devices/audio/tqrecorddata.h"

#include <QByteArray>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int BlockBytes = DspThread::BlockFrames * DspThread::FrameBytes;
constexpr double BlockPeriodNs = 512.0 / 48000.0 * 1e9;

// A block as the DSP sends it: all four meter streams with a marker at frame
// 463 and 48 levels after it, compressor words, analysis samples.
QByteArray meterBlock()
{
    const quint32 markers[4] = {0xAD215652u, 0xAD215654u, 0xAD215653u, 0xAD215651u};
    QByteArray block(BlockBytes, '\0');
    for (int frame = 0; frame < 512; ++frame) {
        char* at = block.data() + frame * 32;
        qToLittleEndian<qint32>(qint32(1e9 * std::sin(frame * 0.1)), at);
        qToLittleEndian<qint32>(qint32(1e9 * std::cos(frame * 0.1)), at + 4);
        for (int stream = 0; stream < 4; ++stream) {
            const int position = (frame - 463 + 49) % 49;
            float level = 1e-3f * float(1 + position + stream);
            quint32 word;
            std::memcpy(&word, &level, 4);
            qToLittleEndian<quint32>(position == 0 ? markers[stream] : word, at + 8 + 4 * stream);
        }
        qToLittleEndian<quint32>(0x3f000000u, at + 24);    // 0.5
        qToLittleEndian<quint32>(0x3e800000u, at + 28);    // 0.25
    }
    return block;
}

constexpr int Rounds = 2001;

struct BlockWork {
    QByteArray block = meterBlock();
    QByteArray levelBlock = QByteArray(BlockBytes, '\0');
    QByteArray pending = QByteArray(TQRecordData::WindowBytes + 512 * 8, '\0');
    DspThread worker;

    void bareCopy() { std::memcpy(levelBlock.data(), block.constData(), BlockBytes); }

    void decode()
    {
        std::memcpy(levelBlock.data(), block.constData(), BlockBytes);
        TQRecordData::getData(reinterpret_cast<const unsigned*>(block.constData()),
                              reinterpret_cast<unsigned*>(pending.data()), 512);
        worker.onLevelHandle(reinterpret_cast<quint8*>(levelBlock.data()), 512);
    }
};

double bareCopyNanoseconds()
{
    static BlockWork work;
    static const double measured = medianNanoseconds([] { work.bareCopy(); }, Rounds);
    return measured;
}

void BM_BareBlockCopy(benchmark::State& state)
{
    BlockWork work;
    for (auto _ : state)
        work.bareCopy();
    state.counters["reference_us"] = bareCopyNanoseconds() / 1e3;
}

void BM_MeterBlock(benchmark::State& state)
{
    BlockWork work;
    for (auto _ : state)
        work.decode();
    const double perBlock = medianNanoseconds([&] { work.decode(); }, Rounds);
    state.counters["ratio_to_block_copy"] = perBlock / bareCopyNanoseconds();
    state.counters["share_of_block_period"] = perBlock / BlockPeriodNs;
    state.counters["goal_share"] = 0.01;
    bench::reportAtMost("meter block decode", perBlock / 1e3, "us", "bare block copy", bareCopyNanoseconds() / 1e3,
                        BlockPeriodNs * 0.01 / 1e3);
}

} // namespace

BENCHMARK(BM_BareBlockCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeterBlock)->Unit(benchmark::kMicrosecond);
