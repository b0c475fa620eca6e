#include "devices/fftrealwrapper.h"

#include <fftw3.h>

#include <cstring>
#include <mutex>

namespace {

// The planner keeps global state: plans are made and destroyed one at a time,
// whatever thread owns the analyser. Executing a plan needs no lock.
std::mutex& plannerMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

static_assert(sizeof(std::complex<float>) == sizeof(fftwf_complex),
              "the transform writes its bins as pairs of floats");

FFTRealWrapper::FFTRealWrapper()
{
    std::lock_guard<std::mutex> lock(plannerMutex());
    m_input = static_cast<float*>(fftwf_malloc(sizeof(float) * Points));
    m_bins = static_cast<std::complex<float>*>(fftwf_malloc(sizeof(fftwf_complex) * Bins));
    // Measuring costs a moment for the first plan of the process only: later
    // plans of the same size come from the planner's memory.
    m_plan = fftwf_plan_dft_r2c_1d(Points, m_input, reinterpret_cast<fftwf_complex*>(m_bins),
                                   FFTW_MEASURE);
    std::memset(m_input, 0, sizeof(float) * Points);
    std::memset(static_cast<void*>(m_bins), 0, sizeof(fftwf_complex) * Bins);
}

FFTRealWrapper::~FFTRealWrapper()
{
    std::lock_guard<std::mutex> lock(plannerMutex());
    fftwf_destroy_plan(static_cast<fftwf_plan>(m_plan));
    fftwf_free(m_bins);
    fftwf_free(m_input);
}

void FFTRealWrapper::transform()
{
    fftwf_execute(static_cast<fftwf_plan>(m_plan));
}

void FFTRealWrapper::calculateFFT(float* output, const float* input)
{
    std::memcpy(m_input, input, sizeof(float) * Points);
    transform();
    constexpr int half = Points / 2;
    for (int k = 0; k <= half; ++k)
        output[k] = m_bins[k].real();
    for (int k = 1; k < half; ++k)
        output[half + k] = m_bins[k].imag();
}
