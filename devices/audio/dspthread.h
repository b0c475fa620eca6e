#pragma once

// The level worker: decodes the meter words of one captured block into the
// shared meter arrays (comCon::AllLevel, LevelPFL, CompLevel), in a thread of
// its own. The capture thread hands it a block with calculate() only while it
// isReady(), and must leave the block untouched until it is ready again.
//
// Block layout: 8 slots of 32 bits per frame. Slots 2-5 carry four meter
// streams, each a marker word followed by 48 float levels, one word per
// frame; slots 6 and 7 the metered compressor's input and output level.

#include "core/worker_thread.h"

#include <QObject>

#include <array>
#include <atomic>

class DspThread : public QObject {
    Q_OBJECT
public:
    static constexpr int BlockFrames = 512;         // no other block length is decoded
    static constexpr int FrameBytes = 32;
    static constexpr int StreamValues = 48;
    static constexpr float Silent = -200.0f;        // shown before anything was decoded

    explicit DspThread(QObject* parent = nullptr);
    ~DspThread() override;                          // finishes a queued block, joins

    bool isReady() const { return m_busy.load(std::memory_order_acquire) == 0; }
    // Marks the worker busy and queues the block to its thread.
    void calculate(unsigned char* block, int frames);
    // Puts every shown level back to -200 and publishes it (no capture).
    void clearLevels();

    // Shown level of stream value (stream 0..3 = A..D, value 0..47), or of
    // the compressor input (192) and output (193).
    float level(int index) const { return m_levels[index]; }

public slots:
    // Decodes one block and makes the worker ready again, whatever the
    // block held. Runs in the worker's thread when queued by calculate().
    void onLevelHandle(quint8* buf, int num);

private:
    static constexpr int Streams = 4;
    static constexpr int DecodedFrames = 97;        // one marker and 48 values always fit
    static constexpr int CompressorIn = Streams * StreamValues;
    static constexpr int CompressorOut = CompressorIn + 1;

    void collectStreams(const quint8* block);
    void updateShownLevels();
    void publish() const;

    std::array<float, Streams * StreamValues> m_raw{};
    float m_compressorInWord = 0.0f;
    float m_compressorOutWord = 0.0f;
    std::array<float, Streams * StreamValues + 2> m_levels{};
    quint8 m_fallOffCycle = 0;                      // 0 .. 199
    std::atomic<int> m_busy{0};                     // set by the capture thread, cleared here
    WorkerThread m_thread;                          // last: joins before the state goes
};

// The meter scale: bar step 0 .. 127 of a dB value, in single precision,
// truncated toward zero. NaN gives 0.
void dbToLevel(int* out, float dB);
