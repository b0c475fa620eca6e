#pragma once

// A forward real transform of 32768 points with one plan made once and reused
// for every pass. The analyser writes its samples straight into input(),
// runs transform() and reads the complex bins in place; calculateFFT() offers
// the packed real/imaginary layout for callers that want a plain float array.

#include <complex>

class FFTRealWrapper {
public:
    static constexpr int Points = 32768;
    static constexpr int Bins = Points / 2 + 1;     // 0 .. Nyquist

    FFTRealWrapper();
    ~FFTRealWrapper();

    FFTRealWrapper(const FFTRealWrapper&) = delete;
    FFTRealWrapper& operator=(const FFTRealWrapper&) = delete;

    // Points samples, aligned for the transform; written before transform().
    float* input() { return m_input; }
    // Runs the plan on input(); the result is in bins().
    void transform();
    // Bins complex values, bin k at k * rate / Points Hz.
    const std::complex<float>* bins() const { return m_bins; }

    // One transform of Points samples from input into output, packed as
    // output[0 .. Points/2] = real parts of bins 0 .. Points/2 and
    // output[Points/2 + k] = imaginary part of bin k for 0 < k < Points/2.
    void calculateFFT(float* output, const float* input);

private:
    float* m_input = nullptr;
    std::complex<float>* m_bins = nullptr;
    void* m_plan = nullptr;                         // fftwf_plan
};
