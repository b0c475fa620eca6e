/*
 * Draws the gate's curve on the shared dynamics base. setParam converts the raw threshold to dB
 * and asks for a redraw. painterLine then draws from the top-right corner along the 1:1 line to
 * the threshold, then down to the drop foot.
 */
#include "eq/curves/gate_view.h"

#include <QPainter>

namespace {

constexpr int kGateTopDb = 0;
constexpr int kGateSpanDb = 135;
constexpr int kGateGridStepDb = 15;

} // namespace

GATE_VIEW::GATE_VIEW(QWidget* parent) : DynamicsCurveView(parent, kGateTopDb, kGateSpanDb, kGateGridStepDb) {}

void GATE_VIEW::setParam(int th, int drop, int sw)
{
    // Raw 20 gives -75 dB; raw 0 gives -135 dB, the bottom-left corner.
    m_threshold = 3 * th - 135;
    m_drop = drop;
    m_sw = sw;
    askCurve();
}

QPoint GATE_VIEW::thresholdPoint() const
{
    // This is integer arithmetic: -75 dB in a 243 x 191 plot gives (108, 106).
    const int tX = (plotWidth() * (m_threshold + kGateSpanDb)) / kGateSpanDb;
    const int tY = (-m_threshold * plotHeight()) / kGateSpanDb;
    return QPoint(m_x0 + tX, m_y0 + tY);
}

QPoint GATE_VIEW::dropPoint() const
{
    const int tX = thresholdPoint().x() - m_x0;
    // A drop of 100 puts the foot under the threshold; 0 puts it at the left edge.
    return QPoint(m_x0 + (tX * m_drop) / 100, m_height - m_bottom);
}

void GATE_VIEW::painterLine()
{
    if (m_axisPicture.isNull())
        return;
    QPixmap picture = m_axisPicture;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(lineColour(m_sw), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));

    const QPointF threshold = thresholdPoint();
    painter.drawLine(QPointF(m_width - m_right, m_y0), threshold);
    painter.drawLine(threshold, QPointF(dropPoint()));
    painter.end();
    showCurve(picture);
}
