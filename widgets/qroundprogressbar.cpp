/*
 * Draws a circular gauge. setRange() renders the ring and the zero mark once into m_basePicture,
 * sized to the smaller side of the widget at that moment. Each paintEvent() copies that picture,
 * adds the value band and the centred number, then blits the result. The band starts at the zero
 * mark, which m_zeroOffset places as degrees along the 300° arc, and its sweep is the value's
 * share of that arc. Until setRange() has run on a widget that has a size, the picture is null and
 * nothing is painted.
 */
#include "widgets/qroundprogressbar.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <utility>

namespace {

// Degrees that the ring spans from kStartAngle; it is the sweep of the whole range.
constexpr double kArcSpan = 300;
const QColor kRingColor(33, 33, 33);
const QColor kValueColor(0, 85, 255);

} // namespace

QRoundProgressBar::QRoundProgressBar(QWidget* parent) : QWidget(parent) {}

QRoundProgressBar::~QRoundProgressBar() = default;

QSize QRoundProgressBar::minimumSizeHint() const
{
    return QSize(32, 32);
}

int QRoundProgressBar::heightForWidth(int width) const
{
    return width;
}

bool QRoundProgressBar::hasHeightForWidth() const
{
    return true;
}

void QRoundProgressBar::setRange(double minimum, double maximum)
{
    if (minimum > maximum)
        std::swap(minimum, maximum);
    m_minimum = minimum;
    m_maximum = maximum;
    m_value = qBound(m_minimum, m_value, m_maximum);

    // An empty range has no zero to mark along the arc.
    const double span = m_maximum - m_minimum;
    // The zero mark sits at the minimum's share of the arc. For range -50..50 the span is 100, so
    // it is 300/100*50 = 150° along the arc. A minimum of 0 or above, or an empty range, puts it
    // at the arc's start.
    m_zeroOffset = (m_minimum > 0 || span == 0) ? 0 : kArcSpan / span * std::abs(m_minimum);

    // The cached picture keeps the size of this call: a later resize does not redraw it, and a
    // zero side leaves a null pixmap that paintEvent() skips.
    m_side = qMin(width(), height());
    m_baseRect = QRectF(1, 1, m_side - 2, m_side - 2);
    QPixmap picture(static_cast<int>(m_side), static_cast<int>(m_side));
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    drawBackground(painter, picture.rect());
    drawBase(painter, m_baseRect);
    painter.end();
    m_basePicture = picture;
    update();
}

void QRoundProgressBar::setDecimals(int decimals)
{
    if (decimals >= 0)
        m_decimals = decimals;
}

void QRoundProgressBar::setOutlinePenWidth(double width)
{
    if (width == m_outlinePenWidth)
        return;
    m_outlinePenWidth = width;
    update();
}

void QRoundProgressBar::setDataPenWidth(double width)
{
    if (width == m_dataPenWidth)
        return;
    m_dataPenWidth = width;
    update();
}

void QRoundProgressBar::setMinimum(double) {}

void QRoundProgressBar::setMaximum(double) {}

void QRoundProgressBar::setValue(double value)
{
    if (value == m_value)
        return;
    // A value outside the range is clamped: with range 0..100, setValue(150) stores 100.
    m_value = qBound(m_minimum, value, m_maximum);
    update();
}

void QRoundProgressBar::setValue(int value)
{
    setValue(double(value));
}

void QRoundProgressBar::paintEvent(QPaintEvent*)
{
    if (m_basePicture.isNull())
        return;
    // The value is drawn on a copy, so the cached ring stays free of earlier bands.
    QPixmap picture = m_basePicture.copy();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    const double span = m_maximum - m_minimum;
    // The sweep is the value's share of 300°. With span 100 and value 25 it is 75°. drawValue()
    // negates it so the band goes clockwise, and drawValue2() negates the negative arc of a value
    // below zero so that band goes anticlockwise.
    const double arc = span != 0 ? m_value * kArcSpan / span : 0;
    if (m_value > 0)
        drawValue(painter, m_baseRect, m_value, arc);
    else
        drawValue2(painter, m_baseRect, m_value, -arc);

    QRectF innerRect;
    double innerRadius = 0;
    calculateInnerRect(m_baseRect, m_side, innerRect, innerRadius);
    drawText(painter, innerRect, innerRadius, m_value);
    painter.end();

    QPainter widgetPainter(this);
    widgetPainter.drawPixmap(0, 0, picture);
}

void QRoundProgressBar::drawBackground(QPainter& painter, const QRectF& baseRect)
{
    painter.fillRect(baseRect, QColor(0, 0, 0, 0));
}

// A 9-pixel ring from the start angle 300° clockwise, and the zero mark.
void QRoundProgressBar::drawBase(QPainter& painter, const QRectF& baseRect)
{
    QPainterPath ring;
    ring.moveTo(baseRect.center());
    // Qt angles run anticlockwise from 3 o'clock. Starting at -120 and sweeping -300° clockwise
    // leaves the 60° gap at the bottom.
    ring.arcTo(baseRect, kStartAngle, -kArcSpan);
    ring.closeSubpath();
    QPainterPath hole;
    // Subtracting the disc inset by 9 px turns the pie into a ring 9 px wide.
    hole.addEllipse(baseRect.adjusted(9, 9, -9, -9));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kRingColor);
    painter.drawPath(ring.subtracted(hole));

    painter.save();
    painter.translate(baseRect.center());
    // QPainter rotation runs clockwise on screen, so rotating by 120 points the x axis at the
    // arc's start. The zero offset then turns it further along the arc, and the 2 px line spans
    // radii w/2-8 to w/2-1.
    painter.rotate(-kStartAngle);
    painter.rotate(m_zeroOffset);
    painter.setPen(QPen(kValueColor, 2));
    painter.drawLine(QPointF(baseRect.width() * 0.5 - 8, 0), QPointF(baseRect.width() * 0.5 - 1, 0));
    painter.restore();
}

void QRoundProgressBar::drawValue(QPainter& painter, const QRectF& baseRect, double value, double arc)
{
    drawBand(painter, baseRect, value, -arc);
}

void QRoundProgressBar::drawValue2(QPainter& painter, const QRectF& baseRect, double value, double arc)
{
    drawBand(painter, baseRect, value, arc);
}

// A 5-pixel band inside the ring, from the zero mark sweeping the given
// degrees (negative clockwise).
void QRoundProgressBar::drawBand(QPainter& painter, const QRectF& baseRect, double value, double sweep)
{
    if (value < m_minimum)
        return;
    const QRectF outer = baseRect.adjusted(2, 2, -2, -2);
    QPainterPath band;
    band.moveTo(outer.center());
    // Uses the same angle as the zero mark, converted to arc terms: with offset 150 this is -270,
    // which is the top of the ring.
    band.arcTo(outer, -(m_zeroOffset - kStartAngle), sweep);
    band.closeSubpath();
    QPainterPath hole;
    // The band lies from 2 px to 7 px inside baseRect, within the 9 px ring.
    hole.addEllipse(baseRect.adjusted(7, 7, -7, -7));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kValueColor);
    painter.drawPath(band.subtracted(hole));
}

void QRoundProgressBar::calculateInnerRect(const QRectF&, double side, QRectF& innerRect, double& innerRadius)
{
    // The name aside, this is the side of a square centred in the widget. With side 100,
    // innerRadius is 80, the offset is 10 and the rect is (10,10,80,80).
    innerRadius = side * 0.8;
    const double offset = (side - innerRadius) * 0.5;
    innerRect = QRectF(offset, offset, innerRadius, innerRadius);
}

void QRoundProgressBar::drawText(QPainter& painter, const QRectF& innerRect, double innerRadius, double value)
{
    QFont textFont = font();
    // Each decimal shrinks the text by 8% of the inner size, down to a floor of 5%. For decimals 1
    // and inner size 80 that gives 0.27*80 = 21 px; for decimals 4 it gives 0.05*80 = 4 px.
    textFont.setPixelSize(qMax(1, int(qMax(0.35 - 0.08 * m_decimals, 0.05) * innerRadius)));
    painter.setFont(textFont);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(innerRect, Qt::AlignCenter, QString::number(value, 'f', 1));
}
