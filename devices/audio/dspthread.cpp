#include "devices/audio/dspthread.h"

DspThread::DspThread(QObject* parent)
    : QObject(parent)
    , m_thread(QStringLiteral("level worker"))
{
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
    QMetaObject::invokeMethod(m_thread.worker(), [this] { m_decoder.clear(); }, Qt::QueuedConnection);
}

void DspThread::onLevelHandle(quint8* buf, int num)
{
    m_decoder.decode(buf, num);
    // Last: the caller may refill the block from here on.
    m_busy.store(0, std::memory_order_release);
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
