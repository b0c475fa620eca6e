#include "core/spectrograph.h"

#include <algorithm>
#include <limits>

void Spectrograph::setParams(int barCount, double low, double high)
{
    const int count = std::max(barCount, 0);
    bars.resize(count);
    counters.resize(count);
    holds.resize(count);
    rects.resize(count);
    lowFreq = low;
    highFreq = high;
}

void Spectrograph::spectrumChanged(const FrequencySpectrum& spectrum)
{
    bars.fill(Bar());
    if (bars.isEmpty())
        return;

    // Tens of thousands of elements a frame, many frames a second, nearly all
    // of them in the range that counts and within the bar at hand: those
    // runs go through a loop that only keeps the maximum and the clipped
    // flag in registers; the element that ends a run (past the bar's edge or
    // outside the range) goes through the whole rule. Every bar is stored at
    // most once, as the bars are passed in order.
    const int barCount = bars.count();
    Bar* const bar = bars.data();
    const double* const edge = edges.constData();
    const int last = edges.count() - 1;
    const double low = lowFreq;
    const double high = highFreq;
    // After a new bar count the old edges may outnumber the bars until the
    // view lays them out again: those edges have no bar to raise.
    const auto store = [&](int index, double value, bool clipped) {
        if (index < barCount)
            bar[index] = Bar{value, clipped};
    };
    int index = 0;
    Bar atHand;
    const auto fold = [&](const FrequencySpectrum::Element& element) {
        const double frequency = element.frequency;
        const bool counts = !(frequency < low || frequency >= high);
        if (index < last && frequency > edge[index]) {
            store(index, atHand.value, atHand.clipped);
            atHand = Bar();
            // Each bar the element jumps over gets the element alone; the
            // bar it lands on starts with it.
            for (++index; index < last && frequency > edge[index]; ++index) {
                if (counts)
                    store(index, std::max(0.0, element.amplitude), element.clipped);
            }
        }
        if (counts) {
            atHand.value = std::max(atHand.value, element.amplitude);
            atHand.clipped = atHand.clipped || element.clipped;
        }
    };
    // A run of zero elements does all it does with its first one: it may
    // pass edges below 0 Hz and, when 0 Hz counts, raise nothing. The
    // analyser's spectra end in half their elements zero.
    const FrequencySpectrum::Element* const elements = spectrum.begin();
    const int used = spectrum.zeroFrom();
    for (int i = 0; i < used;) {
        // The last bar has no upper edge.
        const double edgeAtHand = index < last ? edge[index] : std::numeric_limits<double>::infinity();
        double value = atHand.value;
        bool clipped = false;
        for (; i < used; ++i) {
            const double frequency = elements[i].frequency;
            if (frequency > edgeAtHand || frequency < low || frequency >= high)
                break;
            value = std::max(value, elements[i].amplitude);
            clipped |= elements[i].clipped;
        }
        atHand.value = value;
        atHand.clipped = atHand.clipped || clipped;
        if (i < used)
            fold(elements[i++]);
    }
    if (used < spectrum.count())
        fold(FrequencySpectrum::Element());
    store(index, atHand.value, atHand.clipped);
}
