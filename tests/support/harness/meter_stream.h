#pragma once

// The DSP's meter stream as the console captures it, simulated.
//
// Layout: 48000 frames a second, 8 slots of 32-bit little-endian words a
// frame. Slots 0-1 carry the stereo samples the spectrum analyser takes;
// slots 2-5 four meter streams (A..D), each a marker word followed by 48
// float levels, one word a frame, cycle after cycle (49 frames a cycle);
// slots 6-7 the metered compressor's input and output level. The DSP sends
// a meter value of dB as the linear level 10^((dB - 22) / 10).
//
//   MeterBlock            one block of frames, written word by word (tests
//                         that craft exact cycles)
//   SyntheticMeterStream  an endless stream whose levels move per channel
//                         and whose tone glides, so meters and analyser move
//   MeterStreamFeeder     writes that stream into a FIFO below a root at the
//                         stream's own rate, and the ALSA definition of a
//                         capture device reading it (ALSA's file plugin)
//   LoopedStreamFifo      writes a given stream into a FIFO over and over,
//                         as fast as its reader takes it
//
// A console captures it with
//   ALSA_CONFIG_PATH=<MeterStreamFeeder::alsaConfigPath()>
//   VEVORO_ALSA_CAPTURE=<MeterStreamFeeder::pcmName()>

#include "core/worker_thread.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <atomic>
#include <thread>

namespace MeterStream {
constexpr int Slots = 8;
constexpr int FrameBytes = Slots * 4;
constexpr int SampleRate = 48000;
constexpr int BlockFrames = 512;            // the capture's period
constexpr int Streams = 4;
constexpr int CycleValues = 48;
constexpr int CycleFrames = CycleValues + 1;
constexpr int FirstStreamSlot = 2;
constexpr int CompressorInSlot = 6;
constexpr int CompressorOutSlot = 7;
// The marker word that leads each cycle, by stream A..D.
constexpr quint32 Marker[Streams] = {0xAD215652u, 0xAD215654u, 0xAD215653u, 0xAD215651u};

// The linear level word the DSP sends for a meter value of dB.
float levelWord(double dB);
} // namespace MeterStream

class MeterBlock {
public:
    explicit MeterBlock(int frames = MeterStream::BlockFrames);

    void setWord(int frame, int slot, quint32 word);
    void setLevel(int frame, int slot, float level);
    // The marker of a stream (0..3) at frame, then its values in the frames
    // after it, as far as the block reaches.
    void setCycle(int stream, int frame, const QVector<double>& dBs);
    // The compressor's input and output level in the last frame.
    void setCompressor(double inDb, double outDb);
    void setSample(int frame, int slot, qint32 sample);

    int frames() const { return m_bytes.size() / MeterStream::FrameBytes; }
    quint8* data() { return reinterpret_cast<quint8*>(m_bytes.data()); }
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

class SyntheticMeterStream {
public:
    // The next block of the stream (BlockFrames frames); cycles and the tone
    // run on across blocks.
    QByteArray nextBlock();

    // The level in dB that value (0..47) of stream (0..3) shows at second t:
    // each channel swings between -54 and -6 dB at a pace of its own.
    static double levelDb(int stream, int value, double t);

private:
    qint64 m_frame = 0;         // frames produced so far
    double m_tonePhase = 0;     // radians
    QVector<double> m_cycle;    // the levels of the cycle under way, per stream and value
};

class MeterStreamFeeder {
public:
    // Makes the FIFO root + "/dev/DEV_METER_STREAM" and the definition
    // root + "/dev/meter_capture.conf" (written whole, last), then feeds the
    // stream from a thread of its own. Blocks no reader takes in time are
    // dropped whole, so the stream never tears.
    explicit MeterStreamFeeder(const QString& root);
    ~MeterStreamFeeder();                   // stops, removes both files

    MeterStreamFeeder(const MeterStreamFeeder&) = delete;
    MeterStreamFeeder& operator=(const MeterStreamFeeder&) = delete;

    static QString pcmName();
    QString fifoPath() const { return m_fifoPath; }
    QString definitionPath() const { return m_definitionPath; }
    // The system's configuration, then the definition.
    QString alsaConfigPath() const;

    // Off: the stream's writer goes away (the capture reads end of file, as
    // from a DSP that stopped); on: it comes back and the stream goes on.
    // Blocks that fall due meanwhile are dropped.
    void setWriting(bool on);

    qint64 blocksWritten() const { return m_written.load(); }
    qint64 blocksDropped() const { return m_dropped.load(); }

private:
    QString m_fifoPath;
    QString m_definitionPath;
    std::atomic<qint64> m_written{0};
    std::atomic<qint64> m_dropped{0};
    WorkerThread m_thread;
    QObject* m_worker = nullptr;        // owned by m_thread, lives there
};

// A fixed stream (whole blocks, say) written into a FIFO at path over and
// over, as fast as its reader takes it: a capture reading it through ALSA's
// file plugin never runs dry and never waits for the clock (tests that count
// analysis passes or exports). The FIFO replaces what was at path and is
// removed again.
class LoopedStreamFifo {
public:
    LoopedStreamFifo(const QString& path, const QByteArray& stream);
    ~LoopedStreamFifo();                    // stops the writer, removes the FIFO

    LoopedStreamFifo(const LoopedStreamFifo&) = delete;
    LoopedStreamFifo& operator=(const LoopedStreamFifo&) = delete;

private:
    QByteArray m_path;
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_writer;
};
