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

    const int last = edges.count() - 1;
    int index = 0;
    for (const FrequencySpectrum::Element& element : spectrum) {
        bool moved = false;
        while (index < last && element.frequency > edges[index]) {
            ++index;
            credit(index, element);
            moved = true;
        }
        if (!moved)
            credit(index, element);
    }
}

void Spectrograph::credit(int bar, const FrequencySpectrum::Element& element)
{
    // After a new bar count the old edges may outnumber the bars until the
    // view lays them out again: those edges have no bar to raise.
    if (bar >= bars.count())
        return;
    if (element.frequency < lowFreq || element.frequency >= highFreq)
        return;
    Bar& target = bars[bar];
    target.value = std::max(target.value, element.amplitude);
    target.clipped = target.clipped || element.clipped;
}
