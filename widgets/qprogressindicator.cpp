/*
 * Draws a spinner. startAnimation starts a timer, each tick advances m_angle by 30 degrees and
 * repaints, and paintEvent draws twelve spokes rotated from that angle that fade behind the
 * leading one. stopAnimation kills the timer and repaints. paintEvent draws nothing when
 * isAnimated() is false and m_displayedWhenStopped is unset.
 */
#include "widgets/qprogressindicator.h"

#include <QPainter>

QProgressIndicator::QProgressIndicator(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

QSize QProgressIndicator::sizeHint() const
{
    return QSize(20, 20);
}

int QProgressIndicator::heightForWidth(int width) const
{
    return width;
}

void QProgressIndicator::startAnimation()
{
    // Starting again resets the angle but keeps the single timer.
    m_angle = 0;
    if (m_timerId == -1)
        m_timerId = startTimer(m_delay, Qt::CoarseTimer);
}

void QProgressIndicator::stopAnimation()
{
    if (m_timerId != -1)
        killTimer(m_timerId);
    m_timerId = -1;
    update();
}

void QProgressIndicator::setAnimationDelay(int delay)
{
    // A running spinner is restarted with the new delay; a stopped one stores it for the next
    // start.
    if (m_timerId != -1) {
        killTimer(m_timerId);
        m_timerId = startTimer(delay, Qt::CoarseTimer);
    }
    m_delay = delay;
}

void QProgressIndicator::setDisplayedWhenStopped(bool state)
{
    m_displayedWhenStopped = state;
    update();
}

void QProgressIndicator::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void QProgressIndicator::timerEvent(QTimerEvent*)
{
    // Twelve positions, one per spoke.
    m_angle = (m_angle + 30) % 360;
    update();
}

// Twelve spokes round the centre, each one twelfth fainter than the one ahead.
void QProgressIndicator::paintEvent(QPaintEvent*)
{
    if (!isAnimated() && !m_displayedWhenStopped)
        return;

    const int side = qMin(width(), height());
    // For 20 by 20: outer radius 9, inner radius 3, spoke length 6, spoke width 2 and corner
    // radius 1.
    const int outerRadius = int((side - 1) * 0.5);
    const int innerRadius = int((side - 1) * 0.5 * 0.38);
    const int spokeLength = outerRadius - innerRadius;
    const int spokeWidth = int(spokeLength * (side > 32 ? 0.23 : 0.35));
    const int cornerRadius = spokeWidth / 2;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 12; ++i) {
        QColor spoke = m_color;
        // Spoke 0 is opaque and spoke 11 has alpha 1/12.
        spoke.setAlphaF(1.0 - i / 12.0);
        painter.setBrush(spoke);
        painter.save();
        painter.translate((width() - 1) / 2, (height() - 1) / 2);
        // Spoke i trails the leading one by 30·i degrees.
        painter.rotate(m_angle - 30 * i);
        // Before rotation the spoke runs upward from the inner radius to the outer radius.
        painter.drawRoundedRect(QRect(int(-spokeWidth * 0.5), -(innerRadius + spokeLength), spokeWidth, spokeLength),
                                cornerRadius, cornerRadius);
        painter.restore();
    }
}
