#include "devices/audio/fftrealwrapper.h"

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

// Wall-clock bound on measuring; a quiet machine needs well under it.
constexpr double kMeasuringSeconds = 1.0;

// An array for the samples and, in their place, the bins, from the planner's
// own allocator: every such array has the same alignment, so a plan measured
// on one runs on any other.
float* newTransformArray()
{
    return static_cast<float*>(fftwf_malloc(sizeof(fftwf_complex) * FFTRealWrapper::Bins));
}

fftwf_complex* inPlace(float* samples)
{
    return reinterpret_cast<fftwf_complex*>(samples);
}

fftwf_plan planInPlace(float* samples, unsigned flags)
{
    return fftwf_plan_dft_r2c_1d(FFTRealWrapper::Points, samples, inPlace(samples), flags);
}

struct ScratchArray {
    float* samples = newTransformArray();

    ScratchArray() = default;
    ScratchArray(const ScratchArray&) = delete;
    ScratchArray& operator=(const ScratchArray&) = delete;
    ~ScratchArray() { fftwf_free(samples); }
};

} // namespace

static_assert(sizeof(std::complex<float>) == sizeof(fftwf_complex),
              "the transform writes its bins as pairs of floats");

FFTRealWrapper::FFTRealWrapper(Planning planning)
{
    m_samples = newTransformArray();
    {
        std::lock_guard<std::mutex> lock(plannerMutex());
        // An estimate neither measures nor touches the array: cheap enough
        // for the start of the program.
        m_estimatedPlan = planInPlace(m_samples, FFTW_ESTIMATE);
    }
    std::memset(m_samples, 0, sizeof(fftwf_complex) * Bins);
    if (planning == Planning::EstimateThenMeasure)
        m_planner = std::thread(&FFTRealWrapper::measurePlan, this);
}

FFTRealWrapper::~FFTRealWrapper()
{
    m_stopping.store(true, std::memory_order_release);
    waitForMeasuredPlan();
    std::lock_guard<std::mutex> lock(plannerMutex());
    if (void* measured = m_measuredPlan.load(std::memory_order_acquire))
        fftwf_destroy_plan(static_cast<fftwf_plan>(measured));
    fftwf_destroy_plan(static_cast<fftwf_plan>(m_estimatedPlan));
    fftwf_free(m_samples);
}

void FFTRealWrapper::waitForMeasuredPlan()
{
    if (m_planner.joinable())
        m_planner.join();
}

void FFTRealWrapper::measurePlan()
{
    ScratchArray scratch;
    std::lock_guard<std::mutex> lock(plannerMutex());
    // A wrapper going away before the planner was free needs no plan. Once
    // measuring has begun it runs to its end; the planner cannot be stopped.
    if (m_stopping.load(std::memory_order_acquire))
        return;
    // Measuring costs a moment for the first plan of the process only: later
    // plans of the same size come from the planner's memory. It is bounded in
    // time, as the wrapper's end waits for it and a busy machine (or a
    // sanitizer) can stretch it to many seconds; out of time, the planner
    // gives the best plan it found, at worst one as good as the estimate.
    fftwf_set_timelimit(kMeasuringSeconds);
    fftwf_plan measured = planInPlace(scratch.samples, FFTW_MEASURE);
    fftwf_set_timelimit(FFTW_NO_TIMELIMIT);
    m_measuredPlan.store(measured, std::memory_order_release);
}

void FFTRealWrapper::transform()
{
    if (void* measured = m_measuredPlan.load(std::memory_order_acquire))
        // The measured plan was made on the scratch array; it runs on ours.
        fftwf_execute_dft_r2c(static_cast<fftwf_plan>(measured), m_samples, inPlace(m_samples));
    else
        fftwf_execute(static_cast<fftwf_plan>(m_estimatedPlan));
}

void FFTRealWrapper::calculateFFT(float* output, const float* input)
{
    std::memcpy(m_samples, input, sizeof(float) * Points);
    transform();
    const std::complex<float>* result = bins();
    constexpr int half = Points / 2;
    for (int k = 0; k <= half; ++k)
        output[k] = result[k].real();
    for (int k = 1; k < half; ++k)
        output[half + k] = result[k].imag();
}
