#include "meter_stream.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace MeterStream;

float MeterStream::levelWord(double dB)
{
    return float(std::pow(10.0, (dB - 22.0) / 10.0));
}

// --- MeterBlock -------------------------------------------------------------

MeterBlock::MeterBlock(int frames) : m_bytes(frames * FrameBytes, '\0') {}

void MeterBlock::setWord(int frame, int slot, quint32 word)
{
    qToLittleEndian<quint32>(word, m_bytes.data() + frame * FrameBytes + slot * 4);
}

void MeterBlock::setLevel(int frame, int slot, float level)
{
    quint32 word;
    std::memcpy(&word, &level, sizeof word);
    setWord(frame, slot, word);
}

void MeterBlock::setCycle(int stream, int frame, const QVector<double>& dBs)
{
    setWord(frame, FirstStreamSlot + stream, Marker[stream]);
    for (int i = 0; i < dBs.count() && frame + 1 + i < frames(); ++i)
        setLevel(frame + 1 + i, FirstStreamSlot + stream, levelWord(dBs[i]));
}

void MeterBlock::setCompressor(double inDb, double outDb)
{
    setLevel(frames() - 1, CompressorInSlot, levelWord(inDb));
    setLevel(frames() - 1, CompressorOutSlot, levelWord(outDb));
}

void MeterBlock::setSample(int frame, int slot, qint32 sample)
{
    setWord(frame, slot, quint32(sample));
}

// --- SyntheticMeterStream ---------------------------------------------------

double SyntheticMeterStream::levelDb(int stream, int value, double t)
{
    // A pace between 0.1 and 0.6 swings a second and a phase of its own per
    // channel, so neighbouring meters never move together.
    const int channel = stream * CycleValues + value;
    const double pace = 0.1 + 0.5 * double((channel * 37) % 101) / 100.0;
    const double phase = 2.0 * M_PI * double((channel * 53) % 97) / 97.0;
    return -30.0 + 24.0 * std::sin(2.0 * M_PI * pace * t + phase);
}

QByteArray SyntheticMeterStream::nextBlock()
{
    MeterBlock block;
    m_cycle.resize(Streams * CycleValues);
    for (int f = 0; f < BlockFrames; ++f, ++m_frame) {
        const double t = double(m_frame) / SampleRate;
        const int position = int(m_frame % CycleFrames);
        for (int stream = 0; stream < Streams; ++stream) {
            const int slot = FirstStreamSlot + stream;
            if (position == 0) {
                for (int value = 0; value < CycleValues; ++value)
                    m_cycle[stream * CycleValues + value] = levelDb(stream, value, t);
                block.setWord(f, slot, Marker[stream]);
            } else {
                block.setLevel(f, slot, levelWord(m_cycle[stream * CycleValues + position - 1]));
            }
        }
        // The compressor meters follow the first input: 4 dB of gain reduction.
        const double in = levelDb(0, 0, t);
        block.setLevel(f, CompressorInSlot, levelWord(in));
        block.setLevel(f, CompressorOutSlot, levelWord(in - 4.0));

        // A tone gliding from 100 Hz to 6.4 kHz and back every 16 seconds, at
        // half of full scale, in both channels.
        const double sweep = std::fmod(t, 16.0) / 8.0;
        const double octaves = sweep <= 1.0 ? 6.0 * sweep : 6.0 * (2.0 - sweep);
        m_tonePhase = std::fmod(m_tonePhase + 2.0 * M_PI * 100.0 * std::exp2(octaves) / SampleRate, 2.0 * M_PI);
        const qint32 sample = qint32(std::lround(0.5 * 2147483647.0 * std::sin(m_tonePhase)));
        block.setSample(f, 0, sample);
        block.setSample(f, 1, sample);
    }
    return block.bytes();
}

// --- MeterStreamFeeder ------------------------------------------------------

namespace {

constexpr int TickMs = 5;

// Lives in the feeder's thread: writes the blocks that are due by the clock.
class FeederWorker : public QObject {
public:
    FeederWorker(int fd, std::atomic<qint64>& written, std::atomic<qint64>& dropped)
        : m_fd(fd), m_written(written), m_dropped(dropped)
    {
    }
    ~FeederWorker() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // The stream's writer goes away (the FIFO's last writer closes: its
    // reader sees end of file) or comes back; blocks due meanwhile are lost.
    void setWriting(bool on, const QByteArray& fifoPath)
    {
        if (!on && m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
            m_pending.clear();
        } else if (on && m_fd < 0) {
            m_fd = ::open(fifoPath.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (m_fd < 0)
                qFatal("meter stream: open %s: %s", fifoPath.constData(), std::strerror(errno));
        }
    }

    void start()
    {
        m_clock.start();
        auto* timer = new QTimer(this);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this] { tick(); });
        timer->start(TickMs);
    }

private:
    void tick()
    {
        writePending();
        const qint64 due = m_clock.nsecsElapsed() * SampleRate / 1000000000;
        while (m_produced + BlockFrames <= due) {
            const QByteArray block = m_stream.nextBlock();
            m_produced += BlockFrames;
            // A block goes in whole or not at all: a reader that fell behind
            // (or none at all) loses blocks, never half of one.
            if (m_fd >= 0 && m_pending.isEmpty() && freeSpace() >= block.size()) {
                m_pending = block;
                writePending();
                ++m_written;
            } else {
                ++m_dropped;
            }
        }
    }

    int freeSpace() const
    {
        int queued = 0;
        const int capacity = ::fcntl(m_fd, F_GETPIPE_SZ);
        if (capacity < 0 || ::ioctl(m_fd, FIONREAD, &queued) != 0)
            return 0;
        return capacity - queued;
    }

    void writePending()
    {
        while (m_fd >= 0 && !m_pending.isEmpty()) {
            const ssize_t n = ::write(m_fd, m_pending.constData(), size_t(m_pending.size()));
            if (n > 0)
                m_pending.remove(0, int(n));
            else if (n < 0 && errno == EINTR)
                continue;
            else
                return;
        }
    }

    int m_fd;
    std::atomic<qint64>& m_written;
    std::atomic<qint64>& m_dropped;
    QElapsedTimer m_clock;
    qint64 m_produced = 0;
    QByteArray m_pending;       // the rest of a block the FIFO took only in part
    SyntheticMeterStream m_stream;
};

} // namespace

MeterStreamFeeder::MeterStreamFeeder(const QString& root)
    : m_fifoPath(root + QStringLiteral("/dev/DEV_METER_STREAM")),
      m_definitionPath(root + QStringLiteral("/dev/meter_capture.conf")),
      m_thread(QStringLiteral("meter stream"))
{
    QDir().mkpath(root + QStringLiteral("/dev"));
    const QByteArray fifo = m_fifoPath.toLocal8Bit();
    // The path goes into a quoted string of the definition.
    if (fifo.contains('"') || fifo.contains('\\') || fifo.contains('\n'))
        qFatal("meter stream: a root with quotes, backslashes or line breaks cannot be named to ALSA: %s",
               fifo.constData());
    ::unlink(fifo.constData());
    ::unlink(m_definitionPath.toLocal8Bit().constData());
    if (::mkfifo(fifo.constData(), 0600) != 0)
        qFatal("meter stream: mkfifo %s: %s", fifo.constData(), std::strerror(errno));
    // Read-write: the capture's open never waits for a writer, and a capture
    // that closes does not make the writes fail.
    const int fd = ::open(fifo.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        qFatal("meter stream: open %s: %s", fifo.constData(), std::strerror(errno));

    auto* worker = new FeederWorker(fd, m_written, m_dropped);
    m_thread.start(worker, [worker] { worker->start(); });
    m_worker = worker;

    // The file plugin reads the stream from the FIFO; the null device only
    // sets the pace of nothing, so the FIFO's writer sets it.
    const QByteArray definition = "pcm." + pcmName().toUtf8() + " {\n"
        "    type file\n"
        "    slave.pcm \"null\"\n"
        "    file \"/dev/null\"\n"
        "    infile \"" + fifo + "\"\n"
        "    format \"raw\"\n"
        "}\n";
    QSaveFile file(m_definitionPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(definition) != definition.size() || !file.commit())
        qFatal("meter stream: cannot write %s", qPrintable(m_definitionPath));
}

MeterStreamFeeder::~MeterStreamFeeder()
{
    ::unlink(m_definitionPath.toLocal8Bit().constData());
    m_thread.stop();
    ::unlink(m_fifoPath.toLocal8Bit().constData());
}

void MeterStreamFeeder::setWriting(bool on)
{
    auto* worker = static_cast<FeederWorker*>(m_worker);
    const QByteArray fifo = m_fifoPath.toLocal8Bit();
    QMetaObject::invokeMethod(worker, [worker, on, fifo] { worker->setWriting(on, fifo); },
                              Qt::BlockingQueuedConnection);
}

QString MeterStreamFeeder::pcmName()
{
    return QStringLiteral("vevoro_meter_capture");
}

QString MeterStreamFeeder::alsaConfigPath() const
{
    return QStringLiteral("/usr/share/alsa/alsa.conf:") + m_definitionPath;
}

// --- LoopedStreamFifo ---------------------------------------------------------

LoopedStreamFifo::LoopedStreamFifo(const QString& path, const QByteArray& stream) : m_path(path.toLocal8Bit())
{
    constexpr int BlockBytes = BlockFrames * FrameBytes;
    if (stream.isEmpty() || stream.size() % BlockBytes != 0)
        qFatal("looped stream: %d bytes are no whole blocks", int(stream.size()));
    ::unlink(m_path.constData());
    if (::mkfifo(m_path.constData(), 0600) != 0)
        qFatal("looped stream: mkfifo %s: %s", m_path.constData(), std::strerror(errno));
    // Read-write: the open never waits for a reader, and the reader's open
    // never waits for this writer.
    m_fd = ::open(m_path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        qFatal("looped stream: open %s: %s", m_path.constData(), std::strerror(errno));
    // Room for many blocks, so the reader finds the next one waiting.
    ::fcntl(m_fd, F_SETPIPE_SZ, 1 << 20);
    // A plain copy of the blocks: GCC's overread check takes a QByteArray's
    // data for its empty shared header and warns on the block-sized write.
    m_writer = std::thread([this, blocks = std::vector<char>(stream.cbegin(), stream.cend())] {
        std::size_t at = 0;
        while (!m_stop.load()) {
            // A block goes in whole, as the reader takes it: with room for
            // it the write is never split.
            int queued = 0;
            const int capacity = ::fcntl(m_fd, F_GETPIPE_SZ);
            if (capacity < 0 || ::ioctl(m_fd, FIONREAD, &queued) != 0 || capacity - queued < BlockBytes) {
                ::usleep(2000);
                continue;
            }
            if (::write(m_fd, blocks.data() + at, BlockBytes) == BlockBytes)
                at = (at + BlockBytes) % blocks.size();
        }
    });
}

LoopedStreamFifo::~LoopedStreamFifo()
{
    m_stop.store(true);
    m_writer.join();
    ::close(m_fd);
    ::unlink(m_path.constData());
}
