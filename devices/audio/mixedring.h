#pragma once

// The analyser's signal: the mono mix of the capture's two analysis samples,
// the newest Length of them in a ring, zeros before the stream began. Each
// stereo frame is mixed once, as it is appended; a pass then only weights the
// ring by its window, oldest sample first, instead of mixing the whole window
// again for a block's worth of new frames.
//
// Not thread-safe: the analyser's handshake decides who may touch it.

#include <QtGlobal>

#include <vector>

class MixedRing {
public:
    explicit MixedRing(int length);

    int length() const { return int(m_samples.size()); }

    // Mixes count stereo frames (two signed 32-bit little-endian samples
    // each, left first) onto the ring's newest end, dropping as many of the
    // oldest. Of more than length() frames only the newest length() count.
    void append(const quint8* frames, int count);

    // out[i] = window[i] x the i-th oldest sample, for every i < length().
    void weighted(const float* window, float* out) const;

    // The mix of one frame: (left + right) / 2^32, rounded once to single
    // precision.
    static float mix(const quint8* frame);

private:
    static void mixInto(const quint8* frames, int count, float* out);

    std::vector<float> m_samples;
    int m_oldest = 0;                               // also where the next frame goes
};
