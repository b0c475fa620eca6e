// The analyser overlay of the EQ curve view: bars that follow the analyser's
// frames, peak-hold markers, and the bars at the maximum highlighted with
// their frequency.

#include "eq/curves/ctouchviewpeq.h"

#include "core/spectrograph.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

QColor CTouchViewPEQ::spectrumColor(67, 30, 255, 200);

bool CTouchViewPEQ::setSpectrumColorNumber(int number)
{
    // The bar colours of the choices 1, 2 and 3; choice 1 is the colour at start.
    static const QColor kChoices[] = {
        QColor(67, 30, 255, 200),
        QColor(170, 170, 255, 200),
        QColor(85, 255, 255, 200),
    };
    if (number < 1 || number > int(std::size(kChoices)))
        return false;
    spectrumColor = kChoices[number - 1];
    return true;
}

namespace {

const QColor kPeakMarkerColour(255, 162, 0, 255);
const QColor kHighlightColour(198, 61, 43, 255);
// Frames a marker stays where its bar last pushed it before it falls.
constexpr signed char kHoldFrames = 15;
constexpr unsigned int kFallPerFrame = 3;

} // namespace

void CTouchViewPEQ::setSpectrumParams(int count, double low, double high)
{
    if (!m_spectrograph)
        m_spectrograph = std::make_unique<Spectrograph>();
    m_spectrograph->setParams(count, low, high);
    spectrumBarsPosInit();
    update();
}

void CTouchViewPEQ::setSpectrumEnabled(bool on)
{
    if (on == m_spectrumEnabled)
        return;
    m_curveChanged = true;
    m_spectrumEnabled = on;
    // The parameter text gives way to the bars.
    drawSubjoin();
    update();
}

void CTouchViewPEQ::setSpectrumHighlight(bool on)
{
    m_spectrumHighlight = on;
}

// The bars share the plot's width equally, so each spans the same fraction
// of an octave; each bar's upper edge is the frequency at its right side.
void CTouchViewPEQ::spectrumBarsPosInit()
{
    if (!plot().isSet() || m_brief || !m_spectrograph || m_spectrograph->bars.isEmpty())
        return;
    Spectrograph& model = *m_spectrograph;
    const int count = model.bars.count();
    const EqPlot& p = plot();
    model.edges.clear();
    m_barAreaWidth = p.width;
    m_barStep = float(p.width) / float(count);
    m_barGap = 0;
    m_peakHeight = 1.0f;
    m_barAreaHeight = p.height - 2 * m_barGap;
    float x = p.x0;
    for (int i = 0; i < count; ++i) {
        QRectF& rect = model.rects[i];
        rect = QRectF(x, rect.y(), m_barStep, rect.height());
        x += m_barStep;
        model.edges.append(p.frequencyAt(x));
    }
}

// Only what a frame changes is repainted: each bar between its old and new
// top, each peak marker at its old and new row, and, when the highlighted
// bars change, their columns and the label band. A frame that moves a few
// bars costs a few thin strips of the widget, not the whole of it and
// whatever lies beneath.
void CTouchViewPEQ::spectrumChanged(const FrequencySpectrum& spectrum)
{
    if (!m_spectrograph || !m_spectrumEnabled || !plot().isSet() || m_brief)
        return;
    Spectrograph& model = *m_spectrograph;
    model.spectrumChanged(spectrum);

    const EqPlot& p = plot();
    const double bottom = p.y0 + m_barAreaHeight;
    const unsigned int floor = unsigned(int(2 * m_peakHeight));
    const unsigned int lowestMarker = unsigned(qMax(0, int(bottom) - int(floor)));
    // Values outside 0..1 would put the bar outside the plot.
    const auto clamped = [&model](int i) {
        const double v = model.bars[i].value;
        return v > 1 ? 1 : (v >= 0 ? v : 0);
    };
    double maximum = 0;
    int firstAtMaximum = -1;
    std::vector<QRect>& dirty = m_touched;
    dirty.clear();
    const auto touch = [&dirty](const QRectF& area) {
        // Whole pixels around the area, and one more for the edge pixels
        // an unaligned rectangle may or may not fill.
        const QRect pixels = area.toAlignedRect().adjusted(-1, -1, 1, 1);
        // A bar's areas span the same columns: one that meets the area
        // touched before it in the same columns joins it.
        if (!dirty.empty()) {
            QRect& before = dirty.back();
            if (before.left() == pixels.left() && before.right() == pixels.right()
                && pixels.top() <= before.bottom() + 1 && before.top() <= pixels.bottom() + 1) {
                before.setTop(std::min(before.top(), pixels.top()));
                before.setBottom(std::max(before.bottom(), pixels.bottom()));
                return;
            }
        }
        dirty.push_back(pixels);
    };
    for (int i = 0; i < model.bars.count(); ++i) {
        const double v = clamped(i);
        if (v > maximum) {
            maximum = v;
            firstAtMaximum = i;
        }

        const double top = (1 - v) * m_barAreaHeight + p.y0 + m_barGap;
        QRectF& rect = model.rects[i];
        const double topBefore = rect.top();
        const double bottomBefore = rect.bottom();
        rect.setTop(top);
        rect.setHeight(bottom - top);
        if (rect.top() != topBefore || rect.bottom() != bottomBefore) {
            // The foot stays put from frame to frame: only the span between
            // the two tops changes. The first frame may move both.
            const double from = std::min(topBefore, rect.top());
            const double to = rect.bottom() == bottomBefore ? std::max(topBefore, rect.top())
                                                            : std::max(bottomBefore, rect.bottom());
            touch(QRectF(rect.left(), from, rect.width(), to - from));
        }

        unsigned int& marker = model.counters[i];
        const unsigned int markerBefore = marker;
        signed char& hold = model.holds[i];
        if (hold > 0)
            --hold;
        else
            marker += kFallPerFrame;
        if (marker > top) {
            marker = unsigned(int(top));
            hold = kHoldFrames;
        }
        if (marker > lowestMarker)
            marker = lowestMarker;
        if (marker != markerBefore) {
            touch(markerRect(rect, markerBefore));
            touch(markerRect(rect, marker));
        }
    }
    // The bars at the maximum; most frames keep the last frame's, and the
    // list is only made anew when they differ.
    int kept = 0;
    bool same = true;
    if (firstAtMaximum >= 0) {
        for (int i = firstAtMaximum; i < model.bars.count() && same; ++i) {
            if (clamped(i) == maximum)
                same = kept < m_maxBars.count() && m_maxBars.at(kept++) == i;
        }
    }
    if (!same || kept != m_maxBars.count()) {
        m_maxBars.clear();
        if (firstAtMaximum >= 0) {
            for (int i = firstAtMaximum; i < model.bars.count(); ++i) {
                if (clamped(i) == maximum)
                    m_maxBars.append(i);
            }
        }
    }

    // The highlight as this frame draws it against the one on screen.
    const QList<int> highlighted = m_spectrumHighlight ? m_maxBars : QList<int>();
    if (highlighted != m_highlightShown) {
        for (const QList<int>& bars : {std::cref(m_highlightShown), std::cref(highlighted)}) {
            for (int bar : bars) {
                if (bar < model.rects.count())
                    touch(model.rects[bar]);
            }
        }
        touch(labelArea());
        m_highlightShown = highlighted;
    }
    if (!dirty.empty())
        update(touchedRegion());
}

// A region holds its rectangles in bands from the top, each band's left to
// right without overlap, side by side ones joined; put in that order here
// they are handed to the region at once, where uniting them one by one (or
// in halves) made and freed a region for each.
QRegion CTouchViewPEQ::touchedRegion()
{
    const std::vector<QRect>& rects = m_touched;
    std::vector<int>& edges = m_touchedEdges;
    std::vector<std::pair<int, int>>& spans = m_touchedSpans;
    std::vector<QRect>& bands = m_touchedBands;
    // Every top and every row below a bottom starts a band: within one, a
    // rectangle covers all of its rows or none.
    edges.clear();
    for (const QRect& rect : rects) {
        edges.push_back(rect.top());
        edges.push_back(rect.bottom() + 1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    bands.clear();
    size_t lastBand = 0;
    size_t lastCount = 0;
    for (size_t e = 0; e + 1 < edges.size(); ++e) {
        const int top = edges[e];
        const int bottom = edges[e + 1] - 1;
        spans.clear();
        for (const QRect& rect : rects) {
            if (rect.top() <= top && rect.bottom() >= bottom)
                spans.emplace_back(rect.left(), rect.right());
        }
        if (spans.empty())
            continue;
        std::sort(spans.begin(), spans.end());
        const size_t first = bands.size();
        for (const auto& [left, right] : spans) {
            if (bands.size() > first && left <= bands.back().right() + 1)
                bands.back().setRight(std::max(bands.back().right(), right));
            else
                bands.emplace_back(QPoint(left, top), QPoint(right, bottom));
        }
        // A band over the same columns right below the one before extends it.
        const size_t count = bands.size() - first;
        const auto sameColumns = [&] {
            for (size_t k = 0; k < count; ++k) {
                if (bands[lastBand + k].left() != bands[first + k].left()
                    || bands[lastBand + k].right() != bands[first + k].right())
                    return false;
            }
            return true;
        };
        if (count == lastCount && bands[lastBand].bottom() + 1 == top && sameColumns()) {
            for (size_t k = 0; k < count; ++k)
                bands[lastBand + k].setBottom(bottom);
            bands.resize(first);
        } else {
            lastBand = first;
            lastCount = count;
        }
    }
    QRegion region;
    region.setRects(bands.data(), int(bands.size()));
    return region;
}

QRectF CTouchViewPEQ::markerRect(const QRectF& bar, unsigned int marker) const
{
    return QRectF(bar.left(), marker, bar.width(), m_peakHeight);
}

void CTouchViewPEQ::drawSpectrum(QPainter& painter, const QRegion& dirty)
{
    if (!m_spectrumEnabled || m_brief || !m_spectrograph || m_spectrograph->bars.isEmpty())
        return;
    const Spectrograph& model = *m_spectrograph;
    const int count = model.bars.count();
    // The bars a part of the repainted region reaches, with a pixel or two
    // to spare, and the rows it reaches them in: a frame repaints a few rows
    // of the bars it moves, and a bar paints nothing outside them. The bars
    // lie side by side from the first one's left edge, m_barStep wide each.
    m_barRows.assign(size_t(count), RowSpan());
    const double left = model.rects[0].left();
    const double step = m_barStep > 0 ? double(m_barStep) : 1.0;
    const QRect label = labelArea().toAlignedRect();
    bool labelDirty = false;
    for (const QRect& part : dirty) {
        const int first = qBound(0, int(std::floor((part.left() - 2 - left) / step)), count - 1);
        const int last = qBound(0, int(std::floor((part.right() + 2 - left) / step)), count - 1);
        for (int i = first; i <= last; ++i) {
            RowSpan& rows = m_barRows[size_t(i)];
            rows.top = std::min(rows.top, part.top());
            rows.bottom = std::max(rows.bottom, part.bottom());
        }
        labelDirty = labelDirty || part.intersects(label);
    }
    // Cut to whole rows, a fill covers the same pixels of them as the bar's
    // own rectangle does (a fill rounds its edges to the nearest pixel
    // edge); one cut to nothing is not handed to the painter at all.
    const auto fillWithin = [&painter](const QRectF& area, const QRectF& rows, const QColor& colour) {
        const QRectF cut = area & rows;
        if (!cut.isEmpty())
            painter.fillRect(cut, colour);
    };
    for (int i = 0; i < count; ++i) {
        const QRectF& rect = model.rects[i];
        const bool highlighted = m_spectrumHighlight && m_maxBars.contains(i) && i < model.edges.count();
        const RowSpan& reached = m_barRows[size_t(i)];
        const bool barDirty = reached.top <= reached.bottom;
        // A highlighted one's label spans the plot.
        if (!barDirty && !(highlighted && labelDirty))
            continue;
        const QRectF rows = barDirty ? QRectF(rect.left(), reached.top, rect.width(), reached.bottom + 1 - reached.top)
                                     : QRectF();
        if (barDirty)
            fillWithin(rect, rows, highlighted ? kHighlightColour : spectrumColor);
        if (highlighted && labelDirty)
            drawSpectrumTopF(&painter, float(model.edges[i]), kHighlightColour);
        if (barDirty)
            fillWithin(markerRect(rect, model.counters[i]), rows, kPeakMarkerColour);
    }
}

// The band the highlighted bars' label is centred in, between the +14 and
// +11 dB lines, with room for the glyphs reaching out of it.
QRectF CTouchViewPEQ::labelBand() const
{
    const EqPlot& p = plot();
    return QRectF(p.x0, p.y0 + p.pixelsPerDb, p.width, 3 * p.pixelsPerDb);
}

QRectF CTouchViewPEQ::labelArea() const
{
    const double reach = 3 * plot().pixelsPerDb;
    return labelBand().adjusted(-reach, -reach, reach, reach);
}

QString CTouchViewPEQ::spectrumLabel(float f)
{
    if (f >= 1000)
        return QStringLiteral("%1KHz").arg(double(f) / 1000, 0, 'f', 2);
    return QStringLiteral("%1Hz").arg(int(f));
}

// Across the whole plot, between the +14 and +11 dB lines.
void CTouchViewPEQ::drawSpectrumTopF(QPainter* painter, float f, const QColor& colour)
{
    const EqPlot& p = plot();
    QFont font(QStringLiteral("Norasi"));
    font.setWeight(QFont::Normal);
    font.setPixelSize(qMax(1, int(3 * p.pixelsPerDb)));
    font.setWeight(QFont::Bold);
    painter->setFont(font);
    painter->setPen(colour);
    painter->drawText(labelBand(), Qt::AlignCenter, spectrumLabel(f));
}
