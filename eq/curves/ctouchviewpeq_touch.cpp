// Touch editing of the EQ curve: tap to select a dot, drag a band in
// frequency and gain or a cut in frequency, drag sideways after pressing "Q"
// to change a band's Q, hold still to reset a band's gain.

#include "eq/curves/ctouchviewpeq.h"

#include "eq/curves/touch_position.h"

#include <QTimer>

namespace {

constexpr int kLongPressMs = 1500;
// A burst of moves is applied once, with the latest position, this long
// after the last of them.
constexpr int kMoveSettleMs = 10;
constexpr double kHitHalfSide = 30;
constexpr double kClickHalfSide = 20;
constexpr double kMinQ = 0.3;
constexpr double kMaxQ = 15;
constexpr double kMaxGainDb = 12;
constexpr double kLowestFrequency = 20;
constexpr double kHighestFrequency = 20000;

} // namespace

// Every dot within 30 pixels horizontally and vertically, in key order; no
// nearest-dot rule.
void CTouchViewPEQ::FindaddPos(QPointF p)
{
    if (m_dots.isEmpty())
        return;
    m_hits.clear();
    const QRectF square(p.x() - kHitHalfSide, p.y() - kHitHalfSide, 2 * kHitHalfSide, 2 * kHitHalfSide);
    for (auto it = m_dots.cbegin(); it != m_dots.cend(); ++it) {
        if (square.contains(it.value()))
            m_hits.append(it.key());
    }
}

// Repeated taps walk through the stacked dots: the one selected moves from
// the end of the hit list to its front.
void CTouchViewPEQ::selectLastHit()
{
    m_select = m_hits.takeLast();
    m_hits.prepend(m_select);
}

void CTouchViewPEQ::mousePressEvent(QMouseEvent* event)
{
    m_moveCount = 1;
    m_moved = false;
    m_pressPos = roundedTouchPosition(event);
    if (!m_touch)
        return;
    m_longPressTimer->start(kLongPressMs);

    if (m_qButton.contains(m_pressPos)) {
        m_qPressed = true;
        drawSubjoin();
        repaint();
        // A dot under the button can still be selected.
    }
    const bool hasHandle = m_handle.width() != 0 || m_handle.height() != 0;
    if (hasHandle && m_handle.contains(m_pressPos)) {
        m_handlePressed = true;
        return;
    }
    FindaddPos(m_pressPos);
    if (!m_hits.isEmpty()) {
        selectLastHit();
        centreHandleOn(m_select);
    }
    drawAll();
    update();
    m_handlePressed = false;
}

void CTouchViewPEQ::mouseMoveEvent(QMouseEvent* event)
{
    // The first move after a press is only the finger settling.
    if (m_moveCount <= 1) {
        ++m_moveCount;
        return;
    }
    m_movePos = roundedTouchPosition(event);
    m_moveTimer->start(kMoveSettleMs);
}

void CTouchViewPEQ::onTimeMouve()
{
    if (!m_touch)
        return;
    m_moved = true;
    m_longPressTimer->stop();
    if (m_select == -1)
        return;
    m_hits.clear();

    const EqPlot& p = plot();
    const auto frequencyAtColumn = [&p](double x) {
        if (x <= p.x20Hz)
            return kLowestFrequency;
        if (x >= p.x20kHz)
            return kHighestFrequency;
        return p.frequencyAt(x);
    };
    const QPointF dot = m_dots.value(m_select, QPointF(0, 0));
    const double nx = (m_movePos.x() - m_pressPos.x()) + dot.x();

    if (m_qPressed) {
        if (isBand(m_select)) {
            Band& b = band(m_select);
            // 0.05 per pixel to the right.
            b.q = qBound(kMinQ, b.q + (m_movePos.x() - m_pressPos.x()) * 0.5 / 10, kMaxQ);
        }
    } else if (isBand(m_select)) {
        const double ny = (m_movePos.y() - m_pressPos.y()) + dot.y();
        Band& b = band(m_select);
        b.frequency = frequencyAtColumn(nx);
        b.gain = qBound(-kMaxGainDb, 15 - (ny - p.y0) / p.pixelsPerDb, kMaxGainDb);
    } else if (m_select == kHighPassKey || m_select == kLowPassKey) {
        const Cut cut = m_select == kHighPassKey ? HighPass : LowPass;
        const double f = frequencyAtColumn(nx);
        // Pushing a cut further against its limit changes nothing.
        if ((f == kLowestFrequency || f == kHighestFrequency) && f == cutFrequency(cut))
            return;
        setCutFrequency(cut, f);
    }

    // Each step is measured from the previous one, from the dot recomputed
    // with the limited values: pushing past a limit does not accumulate.
    m_pressPos = m_movePos;
    forgetKey(m_select);
    drawAll();
    repaint();

    StrPEQ& peq = block();
    if (isBand(m_select)) {
        const Band& b = band(m_select);
        peq.freq[m_select] = qint32(b.frequency);
        peq.gain[m_select] = static_cast<unsigned char>(showToRealityGain(b.gain));
        peq.q[m_select] = static_cast<unsigned char>(showToRealityQ(b.q));
        emit sigDataChange(m_select, peq.freq[m_select], peq.q[m_select], peq.gain[m_select]);
    } else if (m_select == kHighPassKey) {
        peq.hpfFreq = qint32(cutFrequency(HighPass));
        emit sigDataChange(kHighPassKey, peq.hpfFreq, 0, 0);
    } else if (m_select == kLowPassKey) {
        peq.lpfFreq = qint32(cutFrequency(LowPass));
        emit sigDataChange(kLowPassKey, peq.lpfFreq, 0, 0);
    }
}

// Resets the band selected at that moment, wherever the finger rests.
void CTouchViewPEQ::onLongPress()
{
    if (!isBand(m_select) || block().gain[m_select] == 120)
        return;
    StrPEQ& peq = block();
    peq.gain[m_select] = 120;
    band(m_select).gain = 0;
    m_hits.clear();
    forgetKey(m_select);
    drawAll();
    repaint();
    emit sigDataChange(m_select, peq.freq[m_select], peq.q[m_select], 120);
}

void CTouchViewPEQ::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint releasePos = roundedTouchPosition(event);
    // Measured from the last applied step after a drag.
    const QRectF clickSquare(m_pressPos.x() - kClickHalfSide, m_pressPos.y() - kClickHalfSide, 2 * kClickHalfSide,
                             2 * kClickHalfSide);
    if (clickSquare.contains(releasePos))
        emit clicked();
    if (!m_touch)
        return;
    m_longPressTimer->stop();
    if (m_qPressed) {
        m_qPressed = false;
        drawSubjoin();
        repaint();
    }
    if (!m_moved && m_handlePressed && m_handle.contains(releasePos)) {
        if (!m_hits.isEmpty()) {
            selectLastHit();
        } else {
            FindaddPos(releasePos);
            // A stale handle square may find no dot: the selection stays.
            if (!m_hits.isEmpty()) {
                if (m_hits.last() == m_select)
                    m_hits.move(m_hits.size() - 1, 0);
                selectLastHit();
                centreHandleOn(m_select);
            }
        }
        drawAll();
        update();
    }
    emit sigCurrentSelectChange(m_select);
}
