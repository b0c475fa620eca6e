#include "core/spectrograph.h"

#include <algorithm>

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

    // Tens of thousands of elements a frame, many frames a second: one
    // pass over them through plain pointers, the bar being raised at hand.
    const int barCount = bars.count();
    Bar* const bar = bars.data();
    const double* const edge = edges.constData();
    const int last = edges.count() - 1;
    const double low = lowFreq;
    const double high = highFreq;
    // After a new bar count the old edges may outnumber the bars until the
    // view lays them out again: those edges have no bar to raise.
    const auto raise = [&](int index, const FrequencySpectrum::Element& element) {
        if (index >= barCount)
            return;
        Bar& target = bar[index];
        target.value = std::max(target.value, element.amplitude);
        target.clipped = target.clipped || element.clipped;
    };
    int index = 0;
    for (const FrequencySpectrum::Element& element : spectrum) {
        const double frequency = element.frequency;
        const bool counts = !(frequency < low || frequency >= high);
        if (index < last && frequency > edge[index]) {
            do {
                ++index;
                if (counts)
                    raise(index, element);
            } while (index < last && frequency > edge[index]);
        } else if (counts) {
            raise(index, element);
        }
    }
}
