/*
 * Draws a rounded track with a rounded fill whose length is the value's share of the range, along
 * the chosen orientation. The setters keep the value within the range and call update(), so the
 * drawing itself happens later, in paintEvent.
 */
#include "widgets/zmprogressbar.h"

#include <QPainter>

ZMProgressbar::ZMProgressbar(QWidget* parent) : QWidget(parent) {}

void ZMProgressbar::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    if (m_value < minimum)
        m_value = minimum;
    else if (m_value > maximum)
        m_value = maximum;
    update();
}

void ZMProgressbar::setValue(int value)
{
    if (value < m_minimum)
        value = m_minimum;
    else if (value > m_maximum)
        value = m_maximum;
    m_value = value;
    update();
}

void ZMProgressbar::setOrientation(Qt::Orientation orientation)
{
    m_orientation = orientation;
    update();
}

void ZMProgressbar::setMargin(int margin)
{
    m_margin = margin;
    update();
}

void ZMProgressbar::setColor(const QColor& background, const QColor& bar)
{
    m_backgroundColor = background;
    m_barColor = bar;
    update();
}

void ZMProgressbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    // The margin is taken off every side: a 200x20 widget with margin 2 gives a 196x16 inner
    // rectangle.
    const QRect inner(m_margin, m_margin, width() - 2 * m_margin, height() - 2 * m_margin);
    const bool horizontal = m_orientation == Qt::Horizontal;
    // The radius is half the short side, which makes the ends semicircles; it is 8 for that 16 px
    // tall bar.
    const qreal radius = (horizontal ? inner.height() : inner.width()) / 2.0;

    painter.setBrush(m_backgroundColor.isValid() ? m_backgroundColor : palette().color(QPalette::Mid));
    painter.drawRoundedRect(inner, radius, radius);

    // An empty range has nothing to fill.
    if (m_value <= m_minimum || m_maximum <= m_minimum)
        return;
    // For example, range 0..100 with value 25 gives 0.25, so the 196 px track is filled for 49 px
    // from the left, or from the top when vertical.
    const float fraction = float(m_value - m_minimum) / float(m_maximum - m_minimum);
    QRectF filled(inner);
    if (horizontal)
        filled.setWidth(inner.width() * fraction);
    else
        filled.setHeight(inner.height() * fraction);
    painter.setBrush(m_barColor.isValid() ? m_barColor : palette().color(QPalette::Highlight));
    painter.drawRoundedRect(filled, radius, radius);
}
