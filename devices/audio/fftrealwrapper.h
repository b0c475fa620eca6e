#pragma once

// A forward real transform of 32768 points. The analyser writes its samples
// straight into input(), runs transform() and reads the complex bins in place;
// calculateFFT() offers the packed real/imaginary layout for callers that want
// a plain float array.
//
// The transform runs in place: the bins overwrite the samples in one array.
// Between passes the analyser's thread sleeps and its caches go cold, and a
// pass then pays for every line it touches: one array instead of a pair
// makes the transform cheaper there, though with warm caches an out-of-place
// plan can be the faster.
//
// Plans: measuring the fastest plan for this size takes the better part of a
// second, far too long for the start of the program. So the wrapper is usable
// at once with an estimated plan, and a thread of its own measures the fast
// plan on arrays of its own meanwhile (measuring overwrites the arrays it is
// given). Once that plan is published, transform() runs it on the wrapper's
// arrays. Both plans compute the same transform; only their speed differs.

#include <atomic>
#include <complex>
#include <thread>

class FFTRealWrapper {
public:
    static constexpr int Points = 32768;
    static constexpr int Bins = Points / 2 + 1;     // 0 .. Nyquist

    enum class Planning {
        EstimateThenMeasure,    // the estimated plan until the measured one is ready
        EstimateOnly,           // the estimated plan for good; no planning thread
    };

    explicit FFTRealWrapper(Planning planning = Planning::EstimateThenMeasure);
    // Stops waiting for the measured plan and joins its thread: a measurement
    // under way cannot be interrupted, but it is bounded to about a second.
    ~FFTRealWrapper();

    FFTRealWrapper(const FFTRealWrapper&) = delete;
    FFTRealWrapper& operator=(const FFTRealWrapper&) = delete;

    // Points samples, aligned for the transform; written before transform(),
    // which overwrites them with the bins.
    float* input() { return m_samples; }
    // Runs the current plan on input(); the result is in bins().
    void transform();
    // Bins complex values, bin k at k * rate / Points Hz; the same memory as
    // input().
    const std::complex<float>* bins() const { return reinterpret_cast<const std::complex<float>*>(m_samples); }

    // One transform of Points samples from input into output, packed as
    // output[0 .. Points/2] = real parts of bins 0 .. Points/2 and
    // output[Points/2 + k] = imaginary part of bin k for 0 < k < Points/2.
    void calculateFFT(float* output, const float* input);

    // True once transform() runs the measured plan.
    bool usesMeasuredPlan() const { return m_measuredPlan.load(std::memory_order_acquire) != nullptr; }
    // Blocks until the planning thread is done (at once with EstimateOnly).
    void waitForMeasuredPlan();

private:
    void measurePlan();

    // Points samples, then Bins complex values in their place (two floats
    // more than the samples).
    float* m_samples = nullptr;
    void* m_estimatedPlan = nullptr;                // fftwf_plan; made in the constructor
    // fftwf_plan; written once by the planning thread, read by transform()
    // in whatever thread runs it, destroyed by the destructor after the join.
    std::atomic<void*> m_measuredPlan{nullptr};
    // Set by the destructor, read by the planning thread before it plans.
    std::atomic<bool> m_stopping{false};
    std::thread m_planner;                          // joined by waitForMeasuredPlan() or the destructor
};
