#pragma once

// The EQ curve view opened up for the tests, and the EQ blocks they load.

#include "eq/curves/ctouchviewpeq.h"

#include "core/spectrograph.h"

#include <QImage>

// Reads the view's state that the screen does not show precisely.
class ProbeView : public CTouchViewPEQ {
public:
    using CTouchViewPEQ::CTouchViewPEQ;

    const EqPlot& geometry() const { return plot(); }
    int selection() const { return m_select; }
    QPointF dot(int key) const { return m_dots.value(key, QPointF(-1, -1)); }
    bool hasDot(int key) const { return m_dots.contains(key); }
    QList<int> dotKeys() const { return m_dots.keys(); }
    QRectF qButton() const { return m_qButton; }
    QRectF handle() const { return m_handle; }
    QString parameterLine() const { return parameterText(); }
    const StrPEQ& ownBlock() const { return block(); }
    const Band& shownBand(int i) const { return band(i); }
    double shownCutFrequency(int which) const { return cutFrequency(which); }
    QTimer* moveTimer() const { return m_moveTimer; }
    QTimer* longPressTimer() const { return m_longPressTimer; }

    // The picture paintEvent copies, drawn up to date; its key changes
    // whenever it is redrawn.
    const QPixmap& shown() { return shownPicture(); }
    qint64 shownKey() { return shownPicture().cacheKey(); }
    QImage shownImage() { return shownPicture().toImage(); }
    const QPixmap& axes() const { return m_axisPicture; }
    // The curve with its dots, without the texts over them.
    const QPixmap& dotted() const { return m_dotsPicture; }

    const Spectrograph* spectrograph() const { return m_spectrograph.get(); }
    QList<int> maxBars() const { return m_maxBars; }
    // The region a frame with these touched areas repaints.
    QRegion regionOfTouched(const std::vector<QRect>& areas)
    {
        m_touched = areas;
        return touchedRegion();
    }
    static QString barLabel(float f) { return spectrumLabel(f); }

    // Screen position of a dot, rounded as a finger would hit it.
    QPoint dotPoint(int key) const { return dot(key).toPoint(); }
};

namespace eqblocks {

// Five bands at the factory frequencies, flat, Q 1.0; cuts bypassed at the
// ends of the range.
inline StrPEQ fiveBands()
{
    StrPEQ peq{};
    const int frequencies[] = {100, 330, 1000, 3300, 10000};
    for (int i = 0; i < EQ_BANDS; ++i) {
        peq.gain[i] = 120;
        peq.q[i] = 10;
        peq.freq[i] = i < 5 ? frequencies[i] : 1000;
    }
    peq.hpfFreq = 20;
    peq.lpfFreq = 20000;
    peq.sw = 127;
    return peq;
}

// Bands at the frequencies of the graphic EQ's faders, each a little boosted
// or cut so that every fill shows.
inline StrPEQ graphic(int count)
{
    static const int thirdOctaves[] = {20,   25,   32,   40,   50,   63,   80,    100,   125,   160,   200,
                                       250,  315,  400,  500,  630,  800,  1000,  1250,  1600,  2000,  2500,
                                       3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
    static const int octaves[] = {20, 40, 63, 100, 160, 250, 400, 630, 1000, 1600, 2500, 4000, 6300, 10000, 16000};
    static const int fiveBand[] = {100, 330, 1000, 3300, 10000};
    StrPEQ peq = fiveBands();
    for (int i = 0; i < count; ++i) {
        peq.freq[i] = count == 31 ? thirdOctaves[i] : count == 15 ? octaves[i] : fiveBand[i];
        peq.gain[i] = static_cast<unsigned char>(120 + ((i * 37) % 13 - 6) * 10);
        peq.q[i] = count == 31 ? 44 : count == 15 ? 21 : 10;
    }
    peq.hpfFreq = 40;
    peq.hpfType = 4;
    peq.lpfFreq = 16000;
    peq.lpfType = 1;
    return peq;
}

} // namespace eqblocks
