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
    update();
}

// Eleven small rectangles are drawn in no time: drawn at each paint, they
// need no pictures kept per pan display (two for each, on every strip and
// page, shown or not).
void PanWin::paintEvent(QPaintEvent*)
{
    if (m_segments.isEmpty())
        return;
    const float percentWidth = float(m_middleX - m_leftEnd) / 100;
    int fromX = m_leftEnd;
    int toX = m_rightEnd;
    if (m_value < 100)
        toX = m_rightEnd - int(percentWidth * float(100 - m_value));
    else if (m_value > 100)
        fromX = m_leftEnd + int(percentWidth * float(m_value - 100));

    QPainter painter(this);
    drawSegments(painter, kSegmentColor, m_leftEnd, m_rightEnd);
    drawSegments(painter, kLitColor, fromX, toX);
}
