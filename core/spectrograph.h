#pragma once

// Folds a spectrum into the bars of the EQ curve's analyser overlay. The EQ
// view owns one, lays out the bars itself (rectangles and upper edge
// frequencies) and keeps its peak-hold marks in the counters and hold bytes;
// this class only resizes the vectors and computes the bar values.

#include "core/frequencyspectrum.h"

#include <QRectF>
#include <QVector>

#include <vector>

class Spectrograph {
public:
    struct Bar {
        double value = 0.0;         // 0 .. 1
        bool clipped = false;
    };

    Spectrograph() = default;

    // Resizes bars, counters, hold bytes and rectangles to barCount (new
    // entries zero) and keeps [lowFreq, highFreq) as the range that counts.
    // The edges stay as they were until the view fills them again.
    void setParams(int barCount, double lowFreq, double highFreq);

    // Each element raises the first bar whose edge is not below its
    // frequency; an element that jumps over several edges raises every bar
    // it passes, so a bar narrower than a bin shows its neighbour instead of
    // staying empty. Only elements in [lowFreq, highFreq) count.
    void spectrumChanged(const FrequencySpectrum& spectrum);

    QVector<Bar> bars;
    QVector<unsigned int> counters;     // peak-hold timing of the EQ view
    QVector<signed char> holds;         // peak-hold marks of the EQ view
    QVector<QRectF> rects;              // screen rectangle of each bar
    QVector<double> edges;              // upper frequency of each bar, ascending
    double lowFreq = 0.0;
    double highFreq = 0.0;

private:
    // Which elements raise which bar depends only on the elements'
    // frequencies, the edges, the range and the bar count: for spectra that
    // carry their levels it is worked out once and each fold then only
    // takes the maxima of runs of levels.
    struct Run {
        int bar;
        int from;       // elements [from, to)
        int to;
    };
    struct FoldPlan {
        quint64 frequencies = 0;    // 0: no plan
        int levels = 0;
        bool zeroTail = false;
        QVector<double> edges;
        double lowFreq = 0.0;
        double highFreq = 0.0;
        int barCount = 0;
        std::vector<Run> runs;
    };

    bool planFits(const FrequencySpectrum& spectrum, const FrequencySpectrum::Levels& levels) const;
    void makePlan(const FrequencySpectrum& spectrum, const FrequencySpectrum::Levels& levels);
    void foldLevels(const FrequencySpectrum::Levels& levels);
    void foldElements(const FrequencySpectrum& spectrum);

    FoldPlan m_plan;
};
