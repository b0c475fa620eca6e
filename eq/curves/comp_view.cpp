#include "eq/curves/comp_view.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int kCompTopDb = 20;
constexpr int kCompSpanDb = 100;
constexpr int kCompGridStepDb = 20;

// Direction of a piece of the curve; none for a piece of no length.
QPointF unit(QPointF v)
{
    const double length = std::hypot(v.x(), v.y());
    return length > 0 ? v / length : QPointF(0, 0);
}

// The curve through a corner: straight to the corner, or, with a knee, to the
// knee's start and a Bezier round the corner to its end.
void throughCorner(QPainterPath& path, bool rounded, QPointF kneeIn, QPointF corner, QPointF kneeOut)
{
    if (rounded) {
        path.lineTo(kneeIn);
        path.cubicTo(corner, corner, kneeOut);
    } else {
        path.lineTo(corner);
    }
}

} // namespace

COMP_VIEW::COMP_VIEW(QWidget* parent) : DynamicsCurveView(parent, kCompTopDb, kCompSpanDb, kCompGridStepDb) {}

void COMP_VIEW::setParam(int th, int ratio, int sw, int knee, int gain)
{
    m_threshold = th - 50;
    m_ratio = ratio;
    m_sw = sw;
    m_knee = knee;
    m_gain = gain;
    askCurve();
}

COMP_VIEW::Corners COMP_VIEW::corners() const
{
    // Pixel positions in whole pixels, as the curve has always been drawn.
    const float v = float(m_verticalScale);
    const int tY = int((kCompTopDb - m_threshold) * v);
    const int tX = (plotWidth() * (m_threshold + 80)) / 100;
    const int eY = (tY * m_ratio) / 100;
    Corners c;
    c.a = QPointF(m_x0, m_height - m_bottom);
    c.t = QPointF(m_x0 + tX, m_y0 + tY);
    c.e = QPointF(m_width - m_right, m_y0 + eY);
    c.lift = int(m_gain * v);
    return c;
}

void COMP_VIEW::painterLine()
{
    if (m_width < 1 || m_axisPicture.isNull())
        return;
    QPixmap picture = m_axisPicture;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(QRect(m_x0 + 1, m_y0 + 1, plotWidth() - 1, plotHeight() - 1));

    // Primed: lifted by the make-up gain.
    const Corners c = corners();
    const QPointF a = c.a;
    const QPointF t = c.t;
    const QPointF e = c.e;
    const int lift = c.lift;
    const QPointF up(0, lift);
    const QPointF a2 = a - up;
    const QPointF t2 = t - up;
    const QPointF e2 = e - up;

    // At a threshold of +20 dB the threshold is the end point: no knee.
    const bool rounded = m_knee != 0 && t != e;
    QPointF k1, k2, k3, k4;
    if (m_knee != 0) {
        k1 = t - m_knee * unit(t - a);
        k2 = t + m_knee * unit(e - t);
        k3 = t2 - m_knee * unit(t2 - a2);
        k4 = t2 + m_knee * unit(e2 - t2);
    }
    const QColor colour = lineColour(m_sw);

    if (lift != 0) {
        QPainterPath area(a);
        throughCorner(area, rounded, k1, t, k2);
        if (k2.x() < e.x())
            area.lineTo(e);
        area.lineTo(e2);
        throughCorner(area, rounded, k4, t2, k3);
        area.lineTo(a2);
        area.lineTo(a);
        QColor tint = colour;
        tint.setAlpha(100);
        painter.fillPath(area, tint);
    }

    QPainterPath curve(a2);
    throughCorner(curve, rounded, k3, t2, k4);
    if (k4.x() < e2.x())
        curve.lineTo(e2);
    painter.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(curve);
    painter.end();
    showCurve(picture);
}
