/*
 * Runs a drum picker on two pairs of state: the committed item (m_currentIndex, m_currentValue)
 * and the shown item (m_shownIndex, m_shownValue) with m_dragOffset. A press copies the committed
 * item into the shown one and records the position along the axis; moves shift the offset and roll
 * the shown item a pitch at a time; the release turns the gesture into a tap or a drag result, and
 * settleOn() commits it. Painting follows the shown pair.
 */
#include "widgets/tumbler.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

constexpr int kTapTolerance = 10; // pixels along the axis between press and release

} // namespace

Tumbler::Tumbler(QWidget* parent) : QWidget(parent)
{
    // Until setListValue() runs, the drum holds the twelve strings 1 to 12 with 1 current.
    for (int i = 1; i <= 12; ++i)
        m_items.append(QString::number(i));
    m_currentValue = m_items.first();
    setFont(QFont(QStringLiteral("Arial"), 8));
}

Tumbler::~Tumbler() = default;

QSize Tumbler::sizeHint() const
{
    return QSize(50, 150);
}

QSize Tumbler::minimumSizeHint() const
{
    return QSize(10, 10);
}

void Tumbler::mouseEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        mousePressEvent(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonRelease:
        mouseReleaseEvent(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseMove:
        mouseMoveEvent(static_cast<QMouseEvent*>(event));
        break;
    default:
        break;
    }
}

void Tumbler::setListValue(const QStringList& items)
{
    // An empty list is refused, so m_items is never empty and first() below always has an item.
    if (items.isEmpty())
        return;
    m_items = items;
    m_currentIndex = 0;
    m_shownIndex = 0;
    m_currentValue = m_items.first();
    m_shownValue = m_currentValue;
    update();
}

void Tumbler::setCurrentIndex(int index)
{
    // Out-of-range and unchanged indexes are ignored, which also ends wheel turns at either end.
    if (index < 0 || index >= m_items.size() || index == m_currentIndex)
        return;
    m_currentIndex = index;
    m_shownIndex = index;
    m_currentValue = m_items.at(index);
    m_shownValue = m_currentValue;
    update();
}

void Tumbler::setCurrentValue(const QString& value)
{
    const int index = m_items.indexOf(value);
    // A value not in the list, or the current one, changes nothing; repeated strings resolve to
    // their first match.
    if (index < 0 || value == m_currentValue)
        return;
    m_currentValue = value;
    m_shownValue = value;
    m_currentIndex = index;
    m_shownIndex = index;
    emit currentIndexChanged(index);
    emit currentValueChanged(value);
    update();
}

void Tumbler::setHorizontal(bool horizontal)
{
    if (horizontal == m_horizontal)
        return;
    m_horizontal = horizontal;
    update();
}

void Tumbler::setClickEnable(bool enable)
{
    if (enable == m_clickEnable)
        return;
    m_clickEnable = enable;
    update();
}

void Tumbler::setForeground(const QColor& color)
{
    if (color == m_foreground)
        return;
    m_foreground = color;
    update();
}

void Tumbler::setBackground(const QColor& color)
{
    if (color == m_background)
        return;
    m_background = color;
    update();
}

void Tumbler::setLineColor(const QColor& color)
{
    if (color == m_lineColor)
        return;
    m_lineColor = color;
    update();
}

void Tumbler::setTextColor(const QColor& color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    update();
}

int Tumbler::along(const QPoint& point) const
{
    return m_horizontal ? point.x() : point.y();
}

// Distance between two item slots along the axis.
int Tumbler::pitch() const
{
    // Five slots over a height of 150 give a pitch of 30; qMax keeps it at least 1, so the
    // division in the release handler never divides by zero.
    return qMax(1, (m_horizontal ? width() : height()) / m_visibleCount);
}

void Tumbler::mousePressEvent(QMouseEvent* event)
{
    m_shownIndex = m_currentIndex;
    m_pressed = true;
    m_shownValue = m_currentValue;
    m_pressPosition = along(event->pos());
}

void Tumbler::mouseMoveEvent(QMouseEvent* event)
{
    if (m_items.size() < 2 || !m_pressed)
        return;
    // Clamped to one pitch either way: pitch 30, a press at 100 and the finger at 140 give 30, not
    // 40.
    int offset = qBound(-pitch(), along(event->pos()) - m_pressPosition, pitch());
    // The drum does not turn past its first or last item.
    const int index = m_items.indexOf(m_shownValue);
    // At the first item, a positive pull, which would show the previous one, is cut to zero; at
    // the last item, a negative pull is cut the same way.
    if (index == 0)
        offset = qMin(offset, 0);
    else if (index == m_items.size() - 1)
        offset = qMax(offset, 0);
    m_dragOffset = offset;
    rollOverWholePitch();
    update();
}

// A drag of a whole pitch brings the neighbour into the middle and carries on
// from there, so a long drag scrolls item by item.
void Tumbler::rollOverWholePitch()
{
    int index = m_items.indexOf(m_shownValue);
    if (index < 0)
        return;
    // Pitch 30, press at 100, finger at 131: the offset of 30 moves the shown item back one,
    // resets the offset to 0 and moves the press origin to 130.
    if (m_dragOffset >= pitch() && index > 0) {
        m_dragOffset -= pitch();
        --index;
        m_pressPosition += pitch();
    } else if (m_dragOffset <= -pitch() && index < m_items.size() - 1) {
        m_dragOffset += pitch();
        ++index;
        m_pressPosition -= pitch();
    }
    m_shownIndex = index;
    m_shownValue = m_items.at(index);
}

void Tumbler::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (m_items.size() < 2)
        return;

    int index = m_shownIndex;
    const int position = along(event->pos());
    // Travel of at most 10 pixels since the press, or since the last roll-over, counts as a tap
    // when taps are enabled; anything else is a drag.
    if (m_clickEnable && qAbs(position - m_pressPosition) <= kTapTolerance) {
        // A tap on a side slot: the outer slots are two items away.
        m_dragOffset = 0;
        static const int kSlotStep[] = {-2, -1, 0, 1, 2};
        // Pitch 30 and a release at 130 give slot 4, two items on; the middle slot, 2, keeps the
        // item.
        const int slot = position / pitch();
        if (slot >= 0 && slot < m_visibleCount)
            index += kSlotStep[slot];
        index = qBound(0, index, m_items.size() - 1);
    } else {
        // A drag settles on the neighbour once it was pulled a third of a pitch.
        const int offset = m_dragOffset;
        m_dragOffset = 0;
        // With pitch 30 the threshold is 10: an offset of -11 settles on the next item, while -10
        // stays.
        if (offset < -(pitch() / 3))
            index = qMin(index + 1, m_items.size() - 1);
        else if (offset > pitch() / 3)
            index = qMax(index - 1, 0);
    }
    settleOn(index);
    update();
}

void Tumbler::settleOn(int index)
{
    m_shownIndex = index;
    m_shownValue = m_items.at(index);
    // The shown item always follows; the committed item and the signals change only when it
    // differs, so a drag back to the start emits nothing.
    if (index == m_currentIndex)
        return;
    m_currentIndex = index;
    m_currentValue = m_shownValue;
    emit currentIndexChanged(index);
    emit currentValueChanged(m_currentValue);
}

void Tumbler::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    // One notch is 120 units; each forward notch moves one item toward the start, and a delta
    // under one notch gives zero steps and no change.
    const int steps = delta / 120;
    int index = m_currentIndex - steps;
    if (steps < 1)
        index = qMin(index, m_items.size() - 1);
    else if (index < 1)
        index = 0;
    setCurrentIndex(index);
}

void Tumbler::paintEvent(QPaintEvent*)
{
    const int index = m_items.indexOf(m_shownValue);
    if (m_items.size() < 2 || index < 0)
        return;

    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_background);
    painter.drawRect(rect());

    // Two lines frame the middle slot.
    painter.setPen(QPen(m_lineColor, 3, Qt::SolidLine, Qt::RoundCap));
    const int w = width();
    const int h = height();
    if (m_horizontal) {
        // Lines at two and three fifths of the width bound the middle of five slots: a width of
        // 150 puts them at 60 and 90.
        painter.drawLine(2 * (w / 5), 10, 2 * (w / 5), h - 10);
        painter.drawLine(3 * (w / 5), 10, 3 * (w / 5), h - 10);
    } else {
        painter.drawLine(10, 2 * (h / 5), w - 10, 2 * (h / 5));
        painter.drawLine(10, 3 * (h / 5), w - 10, 3 * (h / 5));
    }

    const int step = pitch();
    drawItem(painter, m_shownValue, m_dragOffset, m_textColor);
    // Up to two neighbours on each side, each one pitch further out and shifted by the same drag
    // offset, so the whole drum moves together.
    for (int distance = 1; distance <= 2; ++distance) {
        if (index - distance >= 0)
            drawItem(painter, m_items.at(index - distance), m_dragOffset - distance * step, m_foreground);
        if (index + distance < m_items.size())
            drawItem(painter, m_items.at(index + distance), m_dragOffset + distance * step, m_foreground);
    }
}

// Items shrink the farther they stand from the middle.
void Tumbler::drawItem(QPainter& painter, const QString& text, int offset, const QColor& color) const
{
    const int length = m_horizontal ? width() : height();
    QFont itemFont;
    // A height of 150 gives a 3-pixel font at the middle, 2 pixels at offset 30 and 1 pixel at
    // offset 60, never below 1.
    itemFont.setPixelSize(qMax(1, (length - qAbs(offset)) / 50));
    painter.setFont(itemFont);
    painter.setPen(color);
    const QFontMetrics metrics(itemFont);
    if (m_horizontal) {
        const int textWidth = metrics.horizontalAdvance(text);
        painter.drawText(QRect(offset + width() / 2 - textWidth / 2, 0, textWidth, height()), Qt::AlignCenter, text);
    } else {
        const int fontHeight = metrics.height();
        painter.drawText(QRect(0, offset + height() / 2 - fontHeight / 2, width(), fontHeight), Qt::AlignCenter, text);
    }
}
