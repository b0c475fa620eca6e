#include "widgets/panwin.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kSegmentColor(30, 30, 30);
const QColor kLitColor(0, 85, 255);
constexpr int kSideSegments = 5;

} // namespace

PanWin::PanWin(QWidget* parent) : QWidget(parent) {}

PanWin::~PanWin() = default;

void PanWin::setSpac(int spacing)
{
    m_spacing = spacing;
}

void PanWin::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void PanWin::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void PanWin::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

// Every segment reaches below the bottom edge; each step outward is one sixth
// of the height taller.
void PanWin::resizeEvent(QResizeEvent*)
{
    const int w = width();
    const int h = height();
    const int segmentWidth = (w - 2 * kSideSegments * m_spacing) / (2 * kSideSegments + 1);
    const int sixth = h / 6;
    const int bottom = h - sixth - h / 2 + h;
    m_middleX = w / 2 - (segmentWidth - 1) / 2;

    m_segments.clear();
    const auto segmentAt = [&](int x, int top) {
        return QRect(QPoint(x, top), QPoint(x + segmentWidth - 1, bottom));
    };
    m_segments.append(segmentAt(m_middleX, h - sixth));
    const int pitch = segmentWidth + m_spacing;
    for (int k = 1; k <= kSideSegments; ++k) {
        const int top = h - sixth - k * sixth;
        m_segments.append(segmentAt(m_middleX - k * pitch, top));
        m_segments.append(segmentAt(m_middleX + k * pitch, top));
    }
    m_leftEnd = m_middleX - kSideSegments * pitch;
    m_rightEnd = m_middleX + kSideSegments * pitch + segmentWidth;

    m_background = QPixmap(size());
    m_background.fill(Qt::transparent);
    QPainter painter(&m_background);
    drawSegments(painter, kSegmentColor, m_leftEnd, m_rightEnd);
    painter.end();

    m_display = m_background;
    setValue(m_value);
}

// Fills the part of every segment between the columns fromX (included) and
// toX (excluded), each part outlined black.
void PanWin::drawSegments(QPainter& painter, const QColor& fill, int fromX, int toX) const
{
    painter.setPen(Qt::black);
    painter.setBrush(fill);
    const QRect band(QPoint(fromX, 0), QPoint(toX - 1, height() * 2));
    for (const QRect& segment : m_segments) {
        const QRect lit = segment.intersected(band);
        if (!lit.isEmpty())
            painter.drawRect(lit);
    }
}

void PanWin::setValue(int value)
{
    m_value = value;
    if (m_background.isNull())
        return;

    const float percentWidth = float(m_middleX - m_leftEnd) / 100;
    int fromX = m_leftEnd;
    int toX = m_rightEnd;
    if (value < 100)
        toX = m_rightEnd - int(percentWidth * float(100 - value));
    else if (value > 100)
        fromX = m_leftEnd + int(percentWidth * float(value - 100));

    m_display = m_background.copy();
    QPainter painter(&m_display);
    drawSegments(painter, kLitColor, fromX, toX);
    painter.end();
    update();
}

void PanWin::paintEvent(QPaintEvent*)
{
    if (m_display.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_display);
}
