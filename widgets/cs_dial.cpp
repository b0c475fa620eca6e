/*
 * Draws a display-only dial. resizeEvent paints the arcs, ticks and centre dot once into
 * m_background, and paintEvent copies that pixmap and draws the pointer on top, rotated by
 * m_pointerAngle. setMaxMin sets the degrees per value step and setvalue turns a value into an
 * angle and schedules a repaint, so setMaxMin must come before setvalue for any range other than
 * the default 0..100.
 */
#include "widgets/cs_dial.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

namespace {

const QColor kArcColor(0, 160, 230);
const QColor kPointerColor(197, 115, 33);

QPen lineOf(const QColor& color)
{
    return QPen(color, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

CS_Dial::CS_Dial(QWidget* parent) : QWidget(parent) {}

CS_Dial::~CS_Dial() = default;

void CS_Dial::setMaxMin(int max, int min)
{
    if (max == min)
        return; // no sweep to spread over the arc
    // For example, max 100 and min 0 give 2.8 degrees per step.
    m_scale = 280.f / float(max - min);
}

void CS_Dial::setvalue(int value)
{
    // Angles run clockwise from three o'clock. Value 0 gives -230, 50° below nine o'clock; value
    // 100 at 2.8 per step gives 50, 50° below three o'clock.
    m_pointerAngle = int(float(value) * m_scale - 230.f);
    update();
}

void CS_Dial::mousePressEvent(QMouseEvent* event)
{
    m_pressPoint = event->pos();
}

void CS_Dial::mouseReleaseEvent(QMouseEvent* event)
{
    // The rectangle spans from 9 pixels before to 10 pixels past the press point, so a small slip
    // still counts as a click.
    const QRect nearPress(m_pressPoint - QPoint(9, 9), m_pressPoint + QPoint(10, 10));
    if (nearPress.contains(event->pos()))
        emit clicked();
}

void CS_Dial::resizeEvent(QResizeEvent* event)
{
    // A resize that keeps the same size leaves the cached background as it is.
    if (event->size() == event->oldSize()) {
        QWidget::resizeEvent(event);
        return;
    }
    // The dial fills a square sized by the smaller side, anchored at the top left.
    m_side = qMin(width(), height());
    m_background = QPixmap(m_side, m_side);
    m_background.fill(Qt::transparent);

    QPainter painter(&m_background);
    painter.setRenderHint(QPainter::Antialiasing);
    const int half = m_side / 2;
    painter.translate(half, half);
    painter.setPen(lineOf(kArcColor));

    // 280° open at the bottom, in the toolkit's 1/16° units: from 50° below
    // three o'clock up to the top, and from the top down to 50° below nine.
    const QRect arcBox(1 - half, 1 - half, m_side - 2, m_side - 2);
    // The first arc runs from -50° to 100°, the second from 100° to 230°, which makes 280°
    // together.
    painter.drawArc(arcBox, -800, 2400);
    painter.drawArc(arcBox, 1600, 2080);

    // Nine ticks every 30°, from 30° below three o'clock to 30° below nine.
    painter.rotate(30);
    for (int i = 0; i < 9; ++i) {
        // Each tick runs from 4 to 2 pixels inside the rim, just inside the arc.
        painter.drawLine(half - 4, 0, half - 2, 0);
        painter.rotate(-30);
    }
    // The loop leaves the painter rotated, so the transform is reset before the centre dot is
    // drawn.
    painter.resetTransform();
    painter.translate(half, half);

    // The minimum of 3 pixels keeps the dot visible on small dials.
    const int dotRadius = qMax(m_side / 20, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPointerColor);
    painter.drawEllipse(QRect(-dotRadius, -dotRadius, 2 * dotRadius, 2 * dotRadius));
    painter.end();

    QWidget::resizeEvent(event);
}

void CS_Dial::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(0, 0, m_background);
    painter.setPen(lineOf(kPointerColor));
    painter.translate(m_side / 2, m_side / 2);
    painter.rotate(m_pointerAngle);
    // The pointer stops 13 pixels short of the rim, clear of the ticks.
    painter.drawLine(0, 0, m_side / 2 - 13, 0);
}
