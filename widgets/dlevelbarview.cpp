#include "widgets/dlevelbarview.h"

#include <QPainter>
#include <QResizeEvent>

#include <cmath>
#include <utility>

DLevelBarView::DLevelBarView(QWidget* parent) : QWidget(parent) {}

DLevelBarView::~DLevelBarView() = default;

void DLevelBarView::setList(const QList<double>& levels, const QList<int>& positions, const QList<QString>& labels)
{
    m_levels = levels;
    m_positions = positions;
    m_labels = labels;
    DrawBackgroundPix();
    DrawValue();
}

void DLevelBarView::setValue(double left, double right)
{
    if (left == m_leftLevel && right == m_rightLevel)
        return;
    m_leftLevel = left;
    m_rightLevel = right;
    m_leftPercent = valueFromLevel(left);
    m_rightPercent = valueFromLevel(right);
    DrawValue();
    update();
}

quint8 DLevelBarView::valueFromLevel(double level) const
{
    const int count = qMin(m_levels.size(), m_positions.size());
    if (count == 0 || level < m_levels.first())
        return 0;
    for (int i = 1; i < count; ++i) {
        if (m_levels.at(i) > level) {
            const double dbPerPercent = (m_levels.at(i) - m_levels.at(i - 1)) / (m_positions.at(i) - m_positions.at(i - 1));
            const double percent = (level - m_levels.at(i - 1)) / dbPerPercent + m_positions.at(i - 1);
            return percent > 0 ? quint8(int(percent)) : 0;
        }
    }
    return quint8(m_positions.at(count - 1));
}

void DLevelBarView::setDistributionColor(int green, int yellow)
{
    if (green < 0 || green > yellow || yellow >= kTopLimit)
        return;
    m_greenLimit = quint8(green);
    m_yellowLimit = quint8(yellow);
}

void DLevelBarView::setMargin(unsigned char left, unsigned char top, unsigned char right, unsigned char bottom)
{
    m_leftMargin = qint8(left);
    m_topMargin = qint8(top);
    m_rightMargin = qint8(right);
    m_bottomMargin = qint8(bottom);
    DrawBackgroundPix();
    DrawValue();
}

void DLevelBarView::setLevelSize(unsigned char size)
{
    m_levelSize = size;
    DrawBackgroundPix();
    DrawValue();
}

void DLevelBarView::setBarTransparent(unsigned char alpha)
{
    m_transparency = alpha;
    DrawBackgroundPix();
    DrawValue();
}

void DLevelBarView::setBarSize(unsigned int size)
{
    m_barSize = quint8(size);
    DrawBackgroundPix();
    DrawValue();
}

void DLevelBarView::setBarSpace(unsigned int space)
{
    m_barSpace = quint8(space);
    DrawBackgroundPix();
    DrawValue();
}

void DLevelBarView::setDrawText(bool on)
{
    m_drawText = on;
    DrawBackgroundPix();
    DrawValue();
}

void DLevelBarView::setDrawR(bool on)
{
    m_drawRight = on;
    DrawBackgroundPix();
    DrawValue();
}

void DLevelBarView::setOrientation(unsigned char orientation)
{
    m_orientation = orientation;
    DrawBackgroundPix();
    DrawValue();
}

void DLevelBarView::resizeEvent(QResizeEvent* event)
{
    m_background = QPixmap(size());
    m_background.fill(Qt::transparent);

    // The bars are laid out upright and turned when drawn.
    int w = width();
    int h = height();
    if (m_orientation == 1)
        std::swap(w, h);
    m_leftBar = QRect(QPoint(m_leftMargin, m_topMargin), QPoint(m_leftMargin + m_levelSize, h - m_bottomMargin));
    m_rightBar = QRect(QPoint(w - m_rightMargin - m_levelSize, m_topMargin), QPoint(w - m_rightMargin, h - m_bottomMargin));
    m_labelWidth = quint8(w - m_leftMargin - m_rightMargin - 2 * m_levelSize);

    DrawBackgroundPix();
    DrawValue();
    QWidget::resizeEvent(event);
}

void DLevelBarView::turn(QPainter& painter) const
{
    if (m_orientation == 1) {
        const int pivot = width() / 2;
        painter.translate(pivot, pivot);
        painter.rotate(90);
        painter.translate(-pivot, -pivot);
    } else if (m_orientation == 3) {
        const QPoint centre(width() / 2, height() / 2);
        painter.translate(centre);
        painter.rotate(180);
        painter.translate(-centre);
    }
}

// Rows of a bar, counted inclusively; row 0 is the top, the foot is below the
// last row.
int DLevelBarView::barLength() const
{
    return m_leftBar.height();
}

float DLevelBarView::percentUnit() const
{
    return barLength() / 100.f;
}

int DLevelBarView::segmentStep() const
{
    return m_barSize + m_barSpace;
}

bool DLevelBarView::segmented() const
{
    return m_barSize >= 2;
}

// Segments needed to reach a percentage, a started segment counting whole.
int DLevelBarView::segmentsFor(int percent) const
{
    return int(std::ceil(float(percent) * percentUnit() / float(segmentStep())));
}

QColor DLevelBarView::zoneColor(Qt::GlobalColor zone, Look look) const
{
    QColor color(zone);
    color.setAlpha(look == Look::Lit ? 255 : m_transparency);
    return color;
}

void DLevelBarView::fillPercent(QPainter& painter, int from, int to, const QColor& color) const
{
    const float unit = percentUnit();
    const int length = barLength();
    painter.fillRect(QRectF(0, length - unit * to, m_levelSize + 1, unit * (to - from)), color);
}

// Segment k (0 at the foot) covers the bar-size rows ending one row above
// row length - 1 - k x step.
void DLevelBarView::fillSegments(QPainter& painter, int first, int count, const QColor& color) const
{
    const int length = barLength();
    for (int k = first; k < first + count; ++k)
        painter.fillRect(QRect(0, length - 1 - m_barSize - k * segmentStep(), m_levelSize + 1, m_barSize), color);
}

// What is left above the last whole segment: the next slot stretched to the
// bar's top, or the rows up to the last segment when no gap fits.
void DLevelBarView::fillTopPiece(QPainter& painter, int lastSegment, const QColor& color) const
{
    const int top = barLength() - 1 - m_barSize - lastSegment * segmentStep();
    int bottomRow = -1;
    if (top - segmentStep() >= 0)
        bottomRow = top - m_barSpace - 1;
    else if (top > 0)
        bottomRow = top - 1;
    if (bottomRow >= 0)
        painter.fillRect(QRect(0, 0, m_levelSize + 1, bottomRow + 1), color);
}

void DLevelBarView::drawUnlitBar(QPainter& painter, const QRect& bar) const
{
    painter.save();
    painter.translate(bar.topLeft());
    painter.fillRect(QRect(QPoint(-1, -1), QPoint(m_levelSize + 1, barLength())), Qt::black);

    const QColor green = zoneColor(Qt::green, Look::Unlit);
    const QColor yellow = zoneColor(Qt::yellow, Look::Unlit);
    const QColor red = zoneColor(Qt::red, Look::Unlit);
    if (!segmented()) {
        if (m_greenLimit != 0)
            fillPercent(painter, 0, m_greenLimit, green);
        if (m_yellowLimit != 0)
            fillPercent(painter, m_greenLimit, m_yellowLimit, yellow);
        fillPercent(painter, m_yellowLimit, kTopLimit, red);
    } else {
        const int greenCount = m_greenLimit != 0 ? segmentsFor(m_greenLimit) : 0;
        const int yellowEnd = qMax(greenCount, segmentsFor(m_yellowLimit));
        const int redCount = qMax(barLength() / segmentStep() - yellowEnd, 1);
        fillSegments(painter, 0, greenCount, green);
        fillSegments(painter, greenCount, yellowEnd - greenCount, yellow);
        fillSegments(painter, yellowEnd, redCount, red);
        fillTopPiece(painter, yellowEnd + redCount - 1, red);
    }
    painter.restore();
}

void DLevelBarView::drawLitBar(QPainter& painter, const QRect& bar, int percent) const
{
    painter.save();
    painter.translate(bar.topLeft());
    const QColor green = zoneColor(Qt::green, Look::Lit);
    const QColor yellow = zoneColor(Qt::yellow, Look::Lit);
    const QColor red = zoneColor(Qt::red, Look::Lit);

    if (!segmented()) {
        int lower = 0;
        bool done = false;
        if (m_greenLimit != 0) {
            fillPercent(painter, 0, qMin<int>(percent, m_greenLimit), green);
            done = percent <= m_greenLimit;
            lower = m_greenLimit;
        }
        if (!done && m_yellowLimit != 0) {
            fillPercent(painter, lower, qMin<int>(percent, m_yellowLimit), yellow);
            done = percent <= m_yellowLimit;
            lower = m_yellowLimit;
        }
        // Beyond the top limit the red part stays unlit.
        if (!done && percent <= kTopLimit)
            fillPercent(painter, lower, percent, red);
    } else {
        int lit = 0;
        bool done = false;
        if (m_greenLimit != 0) {
            done = percent <= m_greenLimit;
            lit = segmentsFor(done ? percent : m_greenLimit);
            fillSegments(painter, 0, lit, green);
        }
        if (!done && m_yellowLimit != 0) {
            done = percent <= m_yellowLimit;
            const int upTo = segmentsFor(done ? percent : m_yellowLimit);
            fillSegments(painter, lit, upTo - lit, yellow);
            lit = upTo;
        }
        if (!done && percent <= kTopLimit) {
            const int wanted = segmentsFor(percent) - lit;
            const int remaining = barLength() / segmentStep() - lit;
            if (wanted < remaining) {
                fillSegments(painter, lit, wanted, red);
            } else {
                const int count = qMax(remaining, 1);
                fillSegments(painter, lit, count, red);
                fillTopPiece(painter, lit + count - 1, red);
            }
        }
    }
    painter.restore();
}

// Labels stand in the column right of the left bar, centred on their positions.
void DLevelBarView::drawLabels(QPainter& painter) const
{
    painter.save();
    painter.translate(m_leftBar.topLeft());
    painter.setPen(QPen(Qt::white, 1));
    painter.setFont(font());
    const float unit = percentUnit();
    const int count = qMin(m_labels.size(), m_positions.size());
    for (int i = 0; i < count; ++i) {
        const QRectF box(m_levelSize, barLength() - unit * m_positions.at(i) - 10, m_labelWidth, 20);
        painter.drawText(box, Qt::AlignCenter, m_labels.at(i));
    }
    painter.restore();
}

void DLevelBarView::DrawBackgroundPix()
{
    if (m_background.isNull())
        return;
    m_background.fill(Qt::transparent);
    QPainter painter(&m_background);
    painter.setRenderHint(QPainter::Antialiasing);
    turn(painter);
    drawUnlitBar(painter, m_leftBar);
    if (m_drawText && !m_labels.isEmpty())
        drawLabels(painter);
    if (m_drawRight)
        drawUnlitBar(painter, m_rightBar);
    painter.end();
    m_valueImage = m_background;
}

void DLevelBarView::DrawValue()
{
    if (m_background.isNull())
        return;
    m_valueImage = m_background.copy();
    QPainter painter(&m_valueImage);
    painter.setRenderHint(QPainter::Antialiasing);
    turn(painter);
    drawLitBar(painter, m_leftBar, m_leftPercent);
    if (m_drawRight)
        drawLitBar(painter, m_rightBar, m_rightPercent);
}

void DLevelBarView::paintEvent(QPaintEvent*)
{
    if (m_valueImage.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_valueImage);
}
