#pragma once

// A level worker: decodes the meter words of one captured block into the
// shared meter arrays (comCon::AllLevel, LevelPFL, CompLevel), in a thread of
// its own. A caller hands it a block with calculate() only while it
// isReady(), and must leave the block untouched until it is ready again.
//
// The capture thread decodes its blocks itself (LevelDecoder); the start-up
// bridge keeps one of these connected to the capture's sigLevelHandle,
// which nothing emits.

#include "core/worker_thread.h"
#include "devices/audio/leveldecoder.h"

#include <QObject>

#include <atomic>

class DspThread : public QObject {
    Q_OBJECT
public:
    static constexpr int BlockFrames = LevelDecoder::BlockFrames;
    static constexpr int FrameBytes = LevelDecoder::FrameBytes;
    static constexpr int StreamValues = LevelDecoder::StreamValues;
    static constexpr float Silent = LevelDecoder::Silent;

    explicit DspThread(QObject* parent = nullptr);
    ~DspThread() override;                          // finishes a queued block, joins

    bool isReady() const { return m_busy.load(std::memory_order_acquire) == 0; }
    // Marks the worker busy and queues the block to its thread.
    void calculate(unsigned char* block, int frames);
    // Puts every shown level back to -200 and publishes it (no capture).
    void clearLevels();

    // Shown level of stream value (stream 0..3 = A..D, value 0..47), or of
    // the compressor input (192) and output (193).
    float level(int index) const { return m_decoder.level(index); }

public slots:
    // Decodes one block and makes the worker ready again, whatever the
    // block held. Runs in the worker's thread when queued by calculate().
    void onLevelHandle(quint8* buf, int num);

private:
    LevelDecoder m_decoder;                         // used in the worker's thread only
    std::atomic<int> m_busy{0};                     // set by the caller, cleared here
    WorkerThread m_thread;                          // last: joins before the state goes
};

// The meter scale: bar step 0 .. 127 of a dB value, in single precision,
// truncated toward zero. NaN gives 0.
void dbToLevel(int* out, float dB);
