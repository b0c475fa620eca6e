#include "devices/audio/dspthread.h"

#include "core/comcon.h"

#include <QtEndian>

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// Marker word that leads each meter stream, by stream A..D (slots 2..5).
constexpr quint32 StreamMarker[4] = {0xAD215652u, 0xAD215654u, 0xAD215653u, 0xAD215651u};
constexpr int FirstStreamSlot = 2;
constexpr int CompressorInSlot = 6;
constexpr int CompressorOutSlot = 7;

// A level the DSP reports as 0, negative or not a number meters as 1e-13
// (-108 on the shown scale); an infinite one as the largest float, so the dB
// value stays a number an int can hold.
float usableLevel(float word)
{
    if (!(word > 0.0f))
        return 1e-13f;
    return std::isinf(word) ? FLT_MAX : word;
}

float meterDb(float word)
{
    return float(10.0 * std::log10(double(word)) + 22.0);
}

enum Stream { A = 0, B = 1, C = 2, D = 3 };

// Where a decoded value is shown: a run of stream values onto consecutive
// meter entries, either as the first of each level pair (mono sources) or as
// both halves of one pair (stereo sources).
struct MonoRun { Stream stream; int firstValue; int count; int firstEntry; };
struct StereoPair { Stream stream; int leftValue; int entry; };

using comCon::firstChannelIndex;
using comCon::flatIndex;

constexpr MonoRun MonoRuns[] = {
    {A, 0, 16, firstChannelIndex(CHANNEL_INPUT)},            // local inputs 1-16
    {C, 14, 12, firstChannelIndex(CHANNEL_AUX)},             // AUX 1-12
    {B, 0, 16, firstChannelIndex(CHANNEL_SLAVE_A_INPUT)},    // expansion A inputs
    {B, 16, 16, firstChannelIndex(CHANNEL_SLAVE_B_INPUT)},   // expansion B inputs
    {D, 0, 8, firstChannelIndex(CHANNEL_SLAVE_A_AUX)},       // expansion A AUX
    {D, 8, 8, firstChannelIndex(CHANNEL_SLAVE_B_AUX)},       // expansion B AUX
    {D, 16, 8, firstChannelIndex(CHANNEL_MATRIX)},           // matrices 1-8
};

constexpr StereoPair StereoPairs[] = {
    {C, 4, flatIndex(CHANNEL_DIGIT, 0)},     // digital input
    {C, 0, flatIndex(CHANNEL_STEREO, 0)},    // stereo input 1
    {C, 2, flatIndex(CHANNEL_STEREO, 1)},    // stereo input 2
    {C, 6, flatIndex(CHANNEL_FX, 0)},        // effect return 1
    {C, 8, flatIndex(CHANNEL_FX, 1)},        // effect return 2
    {C, 28, flatIndex(CHANNEL_MAIN, 0)},     // main left, right
};

constexpr int PflLeftValue = 30;                    // stream C, PFL left and right

quint32 wordAt(const quint8* block, int frame, int slot)
{
    return qFromLittleEndian<quint32>(block + frame * DspThread::FrameBytes + slot * 4);
}

float floatOf(quint32 word)
{
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

} // namespace

DspThread::DspThread(QObject* parent)
    : QObject(parent)
    , m_thread(QStringLiteral("level worker"))
{
    m_levels.fill(Silent);
    m_levels[CompressorIn] = 0.0f;
    m_levels[CompressorOut] = 0.0f;
    m_thread.start(new QObject);
}

DspThread::~DspThread()
{
    m_thread.stop();
}

void DspThread::calculate(unsigned char* block, int frames)
{
    m_busy.store(1, std::memory_order_release);
    QMetaObject::invokeMethod(m_thread.worker(), [this, block, frames] {
        onLevelHandle(block, frames);
    }, Qt::QueuedConnection);
}

void DspThread::clearLevels()
{
    QMetaObject::invokeMethod(m_thread.worker(), [this] {
        for (int i = 0; i < CompressorIn; ++i)
            m_levels[i] = Silent;
        m_levels[CompressorIn] = Silent;
        m_levels[CompressorOut] = Silent;
        publish();
    }, Qt::QueuedConnection);
}

void DspThread::onLevelHandle(quint8* buf, int num)
{
    if (num == BlockFrames && buf) {
        collectStreams(buf);
        updateShownLevels();
        publish();
        m_fallOffCycle = quint8((m_fallOffCycle + 1) % 200);
    }
    // Last: the capture thread may refill the block from here on.
    m_busy.store(0, std::memory_order_release);
}

// The last 97 frames always hold one whole cycle of each stream (a marker
// and its 48 values). Nothing is stored before a stream's first marker, and
// values a partial later cycle does not reach keep their earlier cycle.
void DspThread::collectStreams(const quint8* block)
{
    int position[Streams] = {100, 100, 100, 100};   // no marker seen yet
    for (int frame = BlockFrames - DecodedFrames; frame < BlockFrames; ++frame) {
        for (int stream = 0; stream < Streams; ++stream) {
            const quint32 word = wordAt(block, frame, FirstStreamSlot + stream);
            if (position[stream] < StreamValues)
                m_raw[stream * StreamValues + position[stream]++] = floatOf(word);
            if (word == StreamMarker[stream])
                position[stream] = 0;
        }
    }
    m_compressorInWord = floatOf(wordAt(block, BlockFrames - 1, CompressorInSlot));
    m_compressorOutWord = floatOf(wordAt(block, BlockFrames - 1, CompressorOutSlot));
}

// Rises at once; below -22 dB falls by 1 dB every fourth block, never under
// -200. The compressor levels follow without fall-off.
void DspThread::updateShownLevels()
{
    m_levels[CompressorIn] = meterDb(usableLevel(m_compressorInWord));
    m_levels[CompressorOut] = meterDb(usableLevel(m_compressorOutWord));

    const bool fallStep = m_fallOffCycle % 4 == 0;
    for (int i = 0; i < CompressorIn; ++i) {
        m_raw[i] = usableLevel(m_raw[i]);
        const float v = meterDb(m_raw[i]);
        float& shown = m_levels[i];
        if (v >= -22.0f)
            shown = v;
        else if (shown > -22.0f)
            shown = -22.0f;
        else if (v > shown)
            shown = v;
        else if (fallStep)
            shown = std::max(shown - 1.0f, Silent);
    }
}

void DspThread::publish() const
{
    const auto shown = [this](Stream stream, int value) {
        return qint32(m_levels[stream * StreamValues + value]);
    };
    for (const MonoRun& run : MonoRuns)
        for (int i = 0; i < run.count; ++i)
            comCon::AllLevel[run.firstEntry + i].left = shown(run.stream, run.firstValue + i);
    for (const StereoPair& pair : StereoPairs) {
        comCon::AllLevel[pair.entry].left = shown(pair.stream, pair.leftValue);
        comCon::AllLevel[pair.entry].right = shown(pair.stream, pair.leftValue + 1);
    }
    comCon::LevelPFL[0] = shown(C, PflLeftValue);
    comCon::LevelPFL[1] = shown(C, PflLeftValue + 1);
    comCon::CompLevel[0] = qint32(m_levels[CompressorIn]);
    comCon::CompLevel[1] = qint32(m_levels[CompressorOut]);
    comCon::CompLevel[2] = qint32(m_levels[CompressorIn] - m_levels[CompressorOut]);
}

void dbToLevel(int* out, float dB)
{
    // Above `floor` (and up to the row before): base + slope x (dB - floor).
    struct Segment { float floor; float base; float slope; };
    static constexpr Segment Segments[] = {
        {15.0f, 127.0f, 0.0f},
        {10.0f, 118.75f, 1.25f},
        {4.0f, 112.5f, 1.0416666f},
        {2.0f, 106.25f, 3.125f},
        {0.0f, 100.0f, 3.125f},
        {-2.0f, 85.714287f, 7.142857f},
        {-4.0f, 71.428574f, 7.142857f},
        {-7.0f, 57.142857f, 4.7619047f},
        {-16.0f, 42.857143f, 1.5873016f},
        {-22.0f, 28.571428f, 2.3809524f},
        {-38.0f, 14.285714f, 0.89285713f},
        {-60.0f, 0.0f, 0.64935064f},
    };
    *out = 0;
    if (dB == 0.0f) {
        *out = 100;
        return;
    }
    for (const Segment& segment : Segments) {
        if (dB > segment.floor) {
            *out = int(segment.base + segment.slope * (dB - segment.floor));
            return;
        }
    }
}
