#include "devices/audio/mixedring.h"

#include <QtEndian>

#include <algorithm>

namespace {

// The mix is (left + right) / 2^32 rounded once to single precision. The sum
// needs 33 bits, so it is taken in two exact halves, the high 16 bits of both
// samples and the low 16: each half converts to single precision exactly and
// the one addition of the two scaled halves rounds the exact sum, as the
// double-precision sum rounded to single precision would. All of it in 32-bit
// lanes, so a loop of it runs four samples to a vector register with the
// portable instruction set.
inline float mixFrame(const quint8* frame)
{
    constexpr float highScale = 1.0f / 65536.0f;            // 2^16 / 2^32
    constexpr float lowScale = 1.0f / 4294967296.0f;        // 1 / 2^32
    const qint32 left = qFromLittleEndian<qint32>(frame);
    const qint32 right = qFromLittleEndian<qint32>(frame + 4);
    const qint32 high = (left >> 16) + (right >> 16);      // arithmetic shifts: exact halves
    const qint32 low = (left & 0xffff) + (right & 0xffff);
    return float(high) * highScale + float(low) * lowScale;
}

} // namespace

MixedRing::MixedRing(int length)
    : m_samples(size_t(std::max(length, 1)), 0.0f)
{
}

float MixedRing::mix(const quint8* frame)
{
    return mixFrame(frame);
}

void MixedRing::mixInto(const quint8* frames, int count, float* out)
{
    for (int i = 0; i < count; ++i)
        out[i] = mixFrame(frames + 8 * i);
}

void MixedRing::append(const quint8* frames, int count)
{
    const int ringLength = length();
    if (count <= 0)
        return;
    if (count > ringLength) {
        frames += 8 * (count - ringLength);
        count = ringLength;
    }
    // Up to the ring's end, then on from its start.
    const int first = std::min(count, ringLength - m_oldest);
    mixInto(frames, first, m_samples.data() + m_oldest);
    mixInto(frames + 8 * first, count - first, m_samples.data());
    m_oldest = (m_oldest + count) % ringLength;
}

void MixedRing::weighted(const float* window, float* out) const
{
    // The oldest samples lie from m_oldest to the ring's end, the newer ones
    // from its start.
    const int ringLength = length();
    const int older = ringLength - m_oldest;
    const float* samples = m_samples.data();
    for (int i = 0; i < older; ++i)
        out[i] = samples[m_oldest + i] * window[i];
    for (int i = older; i < ringLength; ++i)
        out[i] = samples[i - older] * window[i];
}
