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

namespace {

// The largest of count levels and +0.0, as folding them one by one with
// std::max(value, level) from +0.0 would give: a NaN never wins, and as
// nothing replaces a value but a larger one, the order does not matter.
// Eight values at hand at once, so the comparisons need not wait for one
// another.
float highestLevel(const float* level, int count)
{
    constexpr int Lanes = 8;
    float highest[Lanes] = {};
    int i = 0;
    for (; i + Lanes <= count; i += Lanes) {
        for (int lane = 0; lane < Lanes; ++lane)
            highest[lane] = highest[lane] < level[i + lane] ? level[i + lane] : highest[lane];
    }
    for (; i < count; ++i)
        highest[0] = highest[0] < level[i] ? level[i] : highest[0];
    for (int lane = 1; lane < Lanes; ++lane)
        highest[0] = highest[0] < highest[lane] ? highest[lane] : highest[0];
    return highest[0];
}

bool anyClipped(const unsigned char* clipped, int count)
{
    unsigned char any = 0;
    for (int i = 0; i < count; ++i)
        any |= clipped[i];
    return any != 0;
}

} // namespace

void Spectrograph::spectrumChanged(const FrequencySpectrum& spectrum)
{
    bars.fill(Bar());
    if (bars.isEmpty())
        return;
    const FrequencySpectrum::Levels levels = spectrum.levels();
    if (!levels.isKnown()) {
        foldElements(spectrum);
        return;
    }
    if (!planFits(spectrum, levels))
        makePlan(spectrum, levels);
    foldLevels(levels);
}

bool Spectrograph::planFits(const FrequencySpectrum& spectrum, const FrequencySpectrum::Levels& levels) const
{
    return m_plan.frequencies == levels.frequencies && m_plan.levels == levels.count
           && m_plan.zeroTail == (levels.count < spectrum.count()) && m_plan.barCount == bars.count()
           && m_plan.lowFreq == lowFreq && m_plan.highFreq == highFreq && m_plan.edges == edges;
}

// Walks the elements' frequencies as foldElements() does and notes, instead
// of raising bars, which element would raise which bar.
void Spectrograph::makePlan(const FrequencySpectrum& spectrum, const FrequencySpectrum::Levels& levels)
{
    m_plan.frequencies = levels.frequencies;
    m_plan.levels = levels.count;
    m_plan.zeroTail = levels.count < spectrum.count();
    m_plan.barCount = bars.count();
    m_plan.lowFreq = lowFreq;
    m_plan.highFreq = highFreq;
    m_plan.edges = edges;
    std::vector<Run>& runs = m_plan.runs;
    runs.clear();

    const int barCount = bars.count();
    const double* const edge = edges.constData();
    const int last = edges.count() - 1;
    int index = 0;
    const auto raise = [&](int bar, int element) {
        if (bar >= barCount)
            return;
        if (!runs.empty() && runs.back().bar == bar && runs.back().to == element)
            ++runs.back().to;
        else
            runs.push_back(Run{bar, element, element + 1});
    };
    // element -1 is the zero element that stands for the zero tail: it may
    // pass edges, but raises nothing above +0.0.
    const auto walk = [&](double frequency, int element) {
        const bool counts = element >= 0 && !(frequency < lowFreq || frequency >= highFreq);
        if (index < last && frequency > edge[index]) {
            for (++index; index < last && frequency > edge[index]; ++index) {
                if (counts)
                    raise(index, element);
            }
        }
        if (counts)
            raise(index, element);
    };
    for (int i = 0; i < levels.count; ++i)
        walk(spectrum[i].frequency, i);
    if (m_plan.zeroTail)
        walk(0.0, -1);
}

// Every bar is raised by its runs alone, so each is one maximum and one
// "any clipped" over contiguous levels, which were written just before.
void Spectrograph::foldLevels(const FrequencySpectrum::Levels& levels)
{
    Bar* const bar = bars.data();
    for (const Run& run : m_plan.runs) {
        Bar& raised = bar[run.bar];
        raised.value = std::max(raised.value, double(highestLevel(levels.amplitudes + run.from, run.to - run.from)));
        raised.clipped = raised.clipped || anyClipped(levels.clipped + run.from, run.to - run.from);
    }
}

// The rule itself, element by element, for spectra without levels.
void Spectrograph::foldElements(const FrequencySpectrum& spectrum)
{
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
