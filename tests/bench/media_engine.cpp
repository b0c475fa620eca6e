// The media engine's cost, each figure against a reference measured in the
// same run, on ALSA's file plugin (tests/support/media_pcm.h):
//
// - Decode: the engine playing a file into the unpaced PCM, from its
//   "PLAY_STATUS:PLAY" line to its final line, against a bare FFmpeg decode
//   of the same file into what the engine plays (a stereo 48 kHz S32 source
//   as it is, any other through one converter to 48 kHz S32 on 8 channels),
//   opening aside. Goal: within 1.2x, for the 44.1 kHz mono FLAC and MP3
//   and the 48 kHz stereo WAV. The same bare loop also writing to the PCM
//   shows what the device itself takes.
// - Record: the engine recording from an unpaced capture file, from the
//   command to "RECORD_STATUS:END", against a bare snd_pcm_readi and fwrite
//   loop over the same data into the same folder, synced and closed alike.
//   Goal: within 1.2x.
// - Paced: stereo 48 kHz play and record with the FIFO taken or filled at
//   48 kHz; the engine's and the writer's threads each under 5% of one core.
// - Under load: 60 s of play paced at 48 kHz with one busy thread per core
//   beside it; no period may be late at the sink. Goal: 0 late periods.
//
// Decode and record give their ratio in wall time and in CPU time (the
// engine's threads against the bare loop's): on a machine others load as
// well the CPU time is the steadier. Each figure is the fastest of runs
// taken in turns with the reference (others' load only ever adds time, so
// the fastest run is the one it disturbed least), the medians beside it,
// and the load average is printed with them.

#include "core/platform.h"
#include "figures.h"
#include "media_pcm.h"
#include "mediaengine/soundcardctl.h"
#include "percentile.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTest>

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

using namespace mediapcm;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double loadAverage()
{
    double load = 0;
    return getloadavg(&load, 1) == 1 ? load : -1;
}

struct World {
    TestEnvironment env;
    World()
    {
        // The engine's own lines would cost more than some of what is measured.
        QLoggingCategory::setFilterRules(QStringLiteral("vevoro.*=false"));
        writeConfig(env);
        env.mountUsbDisk();
        auto sox = [](const QStringList& arguments) { QProcess::execute(QStringLiteral("sox"), arguments); };
        sox({"-n", "-r", "44100", "-c", "1", "-b", "16", file("mono.flac"), "synth", "65", "sine", "440", "sine", "3000",
             "gain", "-6"});
        sox({"-n", "-r", "44100", "-c", "1", file("mono.mp3"), "synth", "30", "sine", "440", "gain", "-6"});
        sox({"-n", "-r", "48000", "-c", "2", "-b", "32", "-e", "signed-integer", file("stereo.wav"), "synth", "30",
             "sine", "440", "sine", "660", "gain", "-6"});
    }
    QString file(const QString& name) const { return env.path("/udisk/" + name); }
    static World& get()
    {
        static World world;
        return world;
    }
};

// Wall and CPU time of one run.
struct Cost {
    double wall = 0;
    double cpu = 0;
};

double thisThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// CPU time of this process's threads named `name` together, in seconds.
double threadCpuSeconds(const QString& name)
{
    double seconds = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + "/comm"));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name.toUtf8())
            continue;
        QFile schedstat(tasks.filePath(task + "/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly))
            seconds += schedstat.readAll().split(' ').value(0).toDouble() / 1e9;
    }
    return seconds;
}

// Runs taken in turns with their reference, so that the machine's moods
// fall on both alike: the fastest, and the medians.
struct Runs {
    std::vector<double> wall;
    std::vector<double> cpu;
    void add(const Cost& cost)
    {
        wall.push_back(cost.wall);
        cpu.push_back(cost.cpu);
    }
    Cost fastest() const { return {bench::percentile(wall, 0), bench::percentile(cpu, 0)}; }
    Cost median() const { return {bench::median(wall), bench::median(cpu)}; }
};

void report(benchmark::State& state, const std::string& figure, const Runs& engineRuns, const Runs& bareRuns)
{
    const Cost engine = engineRuns.fastest();
    const Cost bare = bareRuns.fastest();
    bench::reportRatio(figure, engine.wall * 1e3, "ms", "bare loop", bare.wall * 1e3, 1.2);
    bench::reportPlain(figure + ", CPU", engine.cpu * 1e3, "ms", "bare loop", bare.cpu * 1e3);
    state.counters["engine_median_ms"] = engineRuns.median().wall * 1e3;
    state.counters["bare_median_ms"] = bareRuns.median().wall * 1e3;
    state.counters["engine_ms"] = engine.wall * 1e3;
    state.counters["bare_ms"] = bare.wall * 1e3;
    state.counters["engine_cpu_ms"] = engine.cpu * 1e3;
    state.counters["bare_cpu_ms"] = bare.cpu * 1e3;
    state.counters["ratio_to_bare"] = engine.wall / bare.wall;
    state.counters["cpu_ratio_to_bare"] = engine.cpu / bare.cpu;
    state.counters["goal"] = 1.2;
    state.counters["load"] = loadAverage();
}

// An engine whose lines are timed where they are sent, in its own thread,
// with that thread's CPU clock.
struct TimedEngine {
    SoundCardCtl ctl;
    std::atomic<qint64> playAtNs{0};
    std::atomic<qint64> finalAtNs{0};
    std::atomic<double> playAtCpu{0};
    std::atomic<double> finalAtCpu{0};
    std::atomic<bool> failed{false};
    TimedEngine()
    {
        QObject::connect(
            &ctl, &SoundCardCtl::sigMessageData, &ctl,
            [this](const QString& line) {
                const qint64 now = Clock::now().time_since_epoch().count();
                if (line == QLatin1String("PLAY_STATUS:PLAY")) {
                    playAtCpu = thisThreadCpuSeconds();
                    playAtNs = now;
                } else if (line.endsWith(QLatin1String(":END")) || line.endsWith(QLatin1String(":STOP"))
                           || line.endsWith(QLatin1String(":ERROR"))) {
                    failed = line.endsWith(QLatin1String(":ERROR"));
                    finalAtCpu = thisThreadCpuSeconds();
                    finalAtNs = now;
                }
            },
            Qt::DirectConnection);
        ctl.start();
    }
    bool waitForFinal() { return QTest::qWaitFor([this] { return finalAtNs != 0; }, 600000) && !failed; }
};

// ---- Decode ----

// The engine's decoding loop over the whole file, from its first line to
// its last.
Cost engineDecode(const QString& path)
{
    Platform::setMediaDevice(QStringLiteral("media_null"));
    TimedEngine engine;
    engine.ctl.play(path, 0);
    if (!engine.waitForFinal())
        return {};
    return {double(engine.finalAtNs - engine.playAtNs) / 1e9, engine.finalAtCpu - engine.playAtCpu};
}

// Opening aside, the same file decoded, and converted where the engine
// converts, to nowhere, or also written to the engine's PCM.
Cost bareDecode(const QString& path, bool toDevice = false)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return {};
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    AVCodecContext* decoder = avcodec_alloc_context3(nullptr);
    avcodec_parameters_to_context(decoder, format->streams[index]->codecpar);
    avcodec_open2(decoder, avcodec_find_decoder(decoder->codec_id), nullptr);
    SwrContext* resampler = nullptr;
    const bool passThrough =
        decoder->ch_layout.nb_channels == 2 && decoder->sample_fmt == AV_SAMPLE_FMT_S32 && decoder->sample_rate == 48000;
    if (!passThrough) {
        AVChannelLayout output = {};
        av_channel_layout_default(&output, 8);
        swr_alloc_set_opts2(&resampler, &output, AV_SAMPLE_FMT_S32, 48000, &decoder->ch_layout, decoder->sample_fmt,
                            decoder->sample_rate, 0, nullptr);
        swr_init(resampler);
    }
    snd_pcm_t* pcm = nullptr;
    if (toDevice) {
        snd_pcm_open(&pcm, "media_null", SND_PCM_STREAM_PLAYBACK, 0);
        snd_pcm_set_params(pcm, SND_PCM_FORMAT_S32_LE, SND_PCM_ACCESS_RW_INTERLEAVED, passThrough ? 2 : 8, 48000, 1,
                           500000);
    }
    uint8_t* converted = nullptr;
    int capacity = 0;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const auto start = Clock::now();
    const double startCpu = thisThreadCpuSeconds();
    for (bool more = true; more;) {
        if (av_read_frame(format, packet) < 0) {
            avcodec_send_packet(decoder, nullptr);
            more = false;
        } else if (packet->stream_index == index) {
            avcodec_send_packet(decoder, packet);
        }
        av_packet_unref(packet);
        while (avcodec_receive_frame(decoder, frame) >= 0) {
            if (resampler) {
                const int wanted = int(av_rescale_rnd(swr_get_delay(resampler, decoder->sample_rate) + frame->nb_samples,
                                                      48000, decoder->sample_rate, AV_ROUND_UP));
                if (wanted > capacity) {
                    av_freep(&converted);
                    av_samples_alloc(&converted, nullptr, 8, wanted, AV_SAMPLE_FMT_S32, 0);
                    capacity = wanted;
                }
                const int frames = swr_convert(resampler, &converted, wanted,
                                               const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
                if (pcm)
                    snd_pcm_writei(pcm, converted, snd_pcm_uframes_t(frames));
            } else if (pcm) {
                snd_pcm_writei(pcm, frame->data[0], snd_pcm_uframes_t(frame->nb_samples));
            }
            benchmark::DoNotOptimize(frame->data[0][0]);
            av_frame_unref(frame);
        }
    }
    if (pcm) {
        snd_pcm_drain(pcm);
        snd_pcm_close(pcm);
    }
    const Cost cost{secondsSince(start), thisThreadCpuSeconds() - startCpu};
    av_freep(&converted);
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&resampler);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return cost;
}

constexpr int DecodeRounds = 11;

void Decode(benchmark::State& state, const char* name)
{
    const QString path = World::get().file(QLatin1String(name));
    // Codecs and file in memory before anything is timed.
    bareDecode(path);
    Runs engine;
    Runs bare;
    Runs withPcm;
    for (auto _ : state) {
        for (int i = 0; i < DecodeRounds; ++i) {
            engine.add(engineDecode(path));
            bare.add(bareDecode(path));
            withPcm.add(bareDecode(path, true));
        }
        state.SetIterationTime(engine.fastest().wall);
    }
    report(state, std::string("decode ") + name, engine, bare);
    // The bare loop writing to the same PCM too: what the device itself takes.
    state.counters["bare_with_pcm_ms"] = withPcm.fastest().wall * 1e3;
    state.counters["bare_with_pcm_cpu_ms"] = withPcm.fastest().cpu * 1e3;
}

// ---- Record ----

constexpr quint64 RecordBytes = 64ull << 20;
constexpr int RecordRounds = 5;

void writeCaptureFile()
{
    QByteArray infile;
    for (int n = 0; n < 64; ++n)
        infile += pattern(n, StereoPeriodBytes);
    World::get().env.writeFile(QString::fromLatin1(CaptureFile), infile);
}

// From the command to "RECORD_STATUS:END"; the CPU time of the engine's and
// the writer's threads.
Cost engineRecord()
{
    Platform::setMediaDevice(QStringLiteral("media_capture_file"));
    TimedEngine engine;
    engine.ctl.setFreeSpaceQuery([](const QByteArray&) { return quint64(1) << 20; });
    engine.ctl.setRecordingLimit(RecordBytes);
    const QString path = World::get().file(QStringLiteral("engine.wav"));
    const double writerBefore = threadCpuSeconds(QStringLiteral("mediaWriter"));
    const auto start = Clock::now();
    engine.ctl.record(path, 0);
    if (!engine.waitForFinal())
        return {};
    const Cost cost{double(engine.finalAtNs - start.time_since_epoch().count()) / 1e9,
                    engine.finalAtCpu + threadCpuSeconds(QStringLiteral("mediaWriter")) - writerBefore};
    QFile::remove(path);
    return cost;
}

// What the recorder does, without its threads: the same device set-up, the
// first period left out, each period written as it comes, the header
// completed, the file synced and closed.
Cost bareRecord()
{
    const QByteArray path = QFile::encodeName(World::get().file(QStringLiteral("bare.wav")));
    const auto start = Clock::now();
    const double startCpu = thisThreadCpuSeconds();
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "media_capture_file", SND_PCM_STREAM_CAPTURE, 0) < 0)
        return {};
    snd_pcm_hw_params_t* params;
    snd_pcm_hw_params_alloca(&params);
    snd_pcm_hw_params_any(pcm, params);
    snd_pcm_hw_params_set_access(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED);
    snd_pcm_hw_params_set_format(pcm, params, SND_PCM_FORMAT_S32_LE);
    snd_pcm_hw_params_set_channels(pcm, params, 2);
    unsigned rate = 48000;
    snd_pcm_hw_params_set_rate_near(pcm, params, &rate, nullptr);
    unsigned bufferTime = 500000;
    snd_pcm_hw_params_set_buffer_time_near(pcm, params, &bufferTime, nullptr);
    unsigned periodTime = bufferTime / 4;
    snd_pcm_hw_params_set_period_time_near(pcm, params, &periodTime, nullptr);
    snd_pcm_hw_params(pcm, params);
    FILE* file = std::fopen(path.constData(), "w+");
    std::setvbuf(file, nullptr, _IONBF, 0);
    char header[44] = {};
    std::fwrite(header, 1, sizeof header, file);
    std::vector<char> period(StereoPeriodBytes);
    snd_pcm_readi(pcm, period.data(), PeriodFrames);
    for (quint64 written = 0; written + StereoPeriodBytes <= RecordBytes; written += StereoPeriodBytes) {
        snd_pcm_readi(pcm, period.data(), PeriodFrames);
        std::fwrite(period.data(), 1, period.size(), file);
    }
    snd_pcm_close(pcm);
    const long length = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    benchmark::DoNotOptimize(length);
    std::fwrite(header, 1, sizeof header, file);
    std::fflush(file);
    ::fsync(fileno(file));
    std::fclose(file);
    const Cost cost{secondsSince(start), thisThreadCpuSeconds() - startCpu};
    ::unlink(path.constData());
    return cost;
}

void Record(benchmark::State& state)
{
    writeCaptureFile();
    Runs engine;
    Runs bare;
    for (auto _ : state) {
        for (int i = 0; i < RecordRounds; ++i) {
            engine.add(engineRecord());
            bare.add(bareRecord());
        }
        state.SetIterationTime(engine.fastest().wall);
    }
    state.counters["MiB"] = double(RecordBytes >> 20);
    report(state, "record " + std::to_string(RecordBytes >> 20) + " MiB", engine, bare);
}

// ---- Paced ----

constexpr int PacedSeconds = 10;

struct ThreadShares {
    double engine;
    double writer;
};

// Shares of one core over PacedSeconds, a second after the job began.
ThreadShares measureShares()
{
    QTest::qWait(1000);
    const double engineBefore = threadCpuSeconds(QStringLiteral("mediaEngine"));
    const double writerBefore = threadCpuSeconds(QStringLiteral("mediaWriter"));
    const auto start = Clock::now();
    QTest::qWait(PacedSeconds * 1000);
    const double wall = secondsSince(start);
    return {(threadCpuSeconds(QStringLiteral("mediaEngine")) - engineBefore) / wall,
            (threadCpuSeconds(QStringLiteral("mediaWriter")) - writerBefore) / wall};
}

void PacedPlay(benchmark::State& state)
{
    World& world = World::get();
    ThreadShares shares{};
    for (auto _ : state) {
        Platform::setMediaDevice(QStringLiteral("media_fifo"));
        FifoSink sink(world.env.path(QString::fromLatin1(PlayedFifo)));
        sink.discardData();
        sink.start();
        sink.pace(Rate * 8);
        TimedEngine engine;
        engine.ctl.play(world.file(QStringLiteral("stereo.wav")), 0);
        shares = measureShares();
        engine.ctl.stop();
        sink.allowAll();
        engine.waitForFinal();
        state.SetIterationTime(PacedSeconds);
    }
    state.counters["engine_percent"] = shares.engine * 100;
    state.counters["writer_percent"] = shares.writer * 100;
    state.counters["goal_percent"] = 5;
    state.counters["load"] = loadAverage();
    bench::reportAtMost("paced play, engine thread", shares.engine * 100, "% of a core", "", 0, 5);
    bench::reportAtMost("paced play, writer thread", shares.writer * 100, "% of a core", "", 0, 5);
}

void PacedRecord(benchmark::State& state)
{
    World& world = World::get();
    ThreadShares shares{};
    for (auto _ : state) {
        Platform::setMediaDevice(QStringLiteral("media_capture_fifo"));
        FifoSource source(world.env.path(QString::fromLatin1(CaptureFifo)));
        source.feedInRealTime();
        TimedEngine engine;
        engine.ctl.setFreeSpaceQuery([](const QByteArray&) { return quint64(1) << 20; });
        const QString path = world.file(QStringLiteral("paced.wav"));
        engine.ctl.record(path, 0);
        shares = measureShares();
        engine.ctl.stop();
        engine.waitForFinal();
        source.stopFeeding();
        QFile::remove(path);
        state.SetIterationTime(PacedSeconds);
    }
    state.counters["engine_percent"] = shares.engine * 100;
    state.counters["writer_percent"] = shares.writer * 100;
    state.counters["goal_percent"] = 5;
    state.counters["load"] = loadAverage();
    bench::reportAtMost("paced record, engine thread", shares.engine * 100, "% of a core", "", 0, 5);
    bench::reportAtMost("paced record, writer thread", shares.writer * 100, "% of a core", "", 0, 5);
}

// ---- Under load ----

constexpr int LoadedSeconds = 60;

void PlayBesideBusyCores(benchmark::State& state)
{
    World& world = World::get();
    int late = 0;
    int periods = 0;
    for (auto _ : state) {
        Platform::setMediaDevice(QStringLiteral("media_fifo"));
        const QString fifo = world.env.path(QString::fromLatin1(PlayedFifo));
        makeFifo(fifo);
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // Room for a whole period of 8 channels, as the device's buffer.
        ::fcntl(fd, F_SETPIPE_SZ, 1 << 20);
        std::atomic<bool> busy{true};
        std::vector<std::thread> hogs;
        for (unsigned i = 0; i < std::thread::hardware_concurrency(); ++i)
            hogs.emplace_back([&busy] {
                volatile unsigned long spin = 0;
                while (busy.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
        TimedEngine engine;
        engine.ctl.play(world.file(QStringLiteral("mono.flac")), 0);
        const int periodBytes = PeriodFrames * 32;     // the FLAC plays on 8 channels
        std::vector<char> period(static_cast<size_t>(periodBytes));
        // The device starts once its buffer is full, then takes a period
        // every period's time.
        auto queued = [fd] {
            int bytes = 0;
            ::ioctl(fd, FIONREAD, &bytes);
            return bytes;
        };
        if (!QTest::qWaitFor([&] { return queued() >= 4 * periodBytes; }, 60000))
            state.SkipWithError("the engine did not start playing");
        auto deadline = Clock::now();
        const auto periodTime = std::chrono::microseconds(1000000LL * PeriodFrames / Rate);
        for (periods = 0; periods < LoadedSeconds * Rate / PeriodFrames; ++periods) {
            deadline += periodTime;
            std::this_thread::sleep_until(deadline);
            if (queued() < periodBytes)
                ++late;
            for (int got = 0; got < periodBytes;) {
                pollfd ready{fd, POLLIN, 0};
                ::poll(&ready, 1, 100);
                const ssize_t n = ::read(fd, period.data() + got, size_t(periodBytes - got));
                if (n > 0)
                    got += int(n);
                else if (engine.finalAtNs != 0)
                    break;
            }
        }
        busy = false;
        for (std::thread& hog : hogs)
            hog.join();
        engine.ctl.stop();
        std::vector<char> rest(1 << 16);
        (void)QTest::qWaitFor(
            [&] {
                while (::read(fd, rest.data(), rest.size()) > 0) {
                }
                return engine.finalAtNs != 0;
            },
            60000);
        ::close(fd);
        state.SetIterationTime(LoadedSeconds);
    }
    state.counters["periods"] = periods;
    state.counters["late_periods"] = late;
    state.counters["goal_late"] = 0;
    state.counters["busy_threads"] = std::thread::hardware_concurrency();
    state.counters["load"] = loadAverage();
    bench::reportAtMost("late periods of 60 s play beside busy cores", late, "", "periods played", periods, 0);
}

} // namespace

BENCHMARK_CAPTURE(Decode, flac, "mono.flac")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, mp3, "mono.mp3")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, wav, "stereo.wav")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Record)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PacedPlay)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(PacedRecord)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(PlayBesideBusyCores)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
