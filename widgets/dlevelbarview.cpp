#include "widgets/dlevelbarview.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTransform>

#include <cmath>
#include <limits>
#include <utility>

// Fills rectangles given in a bar's own frame (origin at the bar rectangle's
// top-left corner, rows counted down from the bar's top, the foot below its
// last row) on the painter's device, and notes the highest row it reached.
// Without a painter it only measures. With a clip, rectangles that do not
// reach into it are left out: they would change no pixel there.
struct DLevelBarView::BarFill {
    QPainter* painter = nullptr;
    QTransform toDevice;
    qreal top = std::numeric_limits<qreal>::infinity();
    QRectF clip;    // in the bar's frame; null for none

    // Draws into the bar placed by `barToDevice`, only where `dirty` (in
    // device pixels) lies.
    void placeBar(const QTransform& barToDevice, const QRect& dirty)
    {
        toDevice = barToDevice;
        clip = barToDevice.inverted().mapRect(QRectF(dirty));
    }

    void operator()(const QRectF& rect, const QColor& color)
    {
        if (rect.height() <= 0 || rect.width() <= 0)
            return;
        top = qMin(top, rect.top());
        if (painter != nullptr && (clip.isNull() || clip.intersects(rect)))
            painter->fillRect(toDevice.mapRect(rect), color);
    }
};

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
    const quint8 oldLeft = m_leftPercent;
    const quint8 oldRight = m_rightPercent;
    m_leftPercent = valueFromLevel(left);
    m_rightPercent = valueFromLevel(right);
    if (m_background.isNull())
        return;
    updateChangedRows(m_leftBar, oldLeft, m_leftPercent);
    if (m_drawRight)
        updateChangedRows(m_rightBar, oldRight, m_rightPercent);
}

// The rows of a bar that a change lights or darkens lie between the old and
// the new lit top: below both, every row shows the same zone colour either
// way, since a zone's colour depends on the row only. The rectangle is
// widened by a pixel for the partly covered rows of a continuous bar.
void DLevelBarView::updateChangedRows(const QRect& bar, int oldPercent, int newPercent)
{
    if (oldPercent == newPercent)
        return;
    const qreal oldTop = litTop(oldPercent);
    const qreal newTop = litTop(newPercent);
    if (oldTop == newTop)
        return;
    const QRectF rows(QPointF(-1, qMin(oldTop, newTop)), QPointF(m_levelSize + 2, qMax(oldTop, newTop)));
    update(barToWidget(bar).mapRect(rows).toAlignedRect().adjusted(-1, -1, 1, 1));
}

// The highest row a bar lit to `percent` reaches, in the bar's frame; the
// foot when nothing is lit.
qreal DLevelBarView::litTop(int percent) const
{
    BarFill measure;
    drawLitBar(measure, percent);
    return qMin(measure.top, qreal(barLength()));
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

void DLevelBarView::setOpaqueBackground(const QColor& backdrop)
{
    m_backdrop = backdrop;
    if (m_backdrop.isValid())
        m_backdrop.setAlpha(255);
    setAttribute(Qt::WA_OpaquePaintEvent, backdrop.isValid() || m_overParent);
    DrawBackgroundPix();
    DrawValue();
}

void DLevelBarView::setOpaqueOverParent(bool on)
{
    m_overParent = on;
    setAttribute(Qt::WA_OpaquePaintEvent, on || m_backdrop.isValid());
    DrawBackgroundPix();
    DrawValue();
}

void DLevelBarView::changeEvent(QEvent* event)
{
    // A style sheet set on the meter or above it may change its parent's look.
    if (m_overParent && (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)) {
        DrawBackgroundPix();
        DrawValue();
    }
    QWidget::changeEvent(event);
}

void DLevelBarView::copyParentBeneath()
{
    QWidget* parent = parentWidget();
    if (parent == nullptr)
        return;
    // The parent's own painting only: the meter and its siblings are children.
    parent->render(&m_background, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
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

QTransform DLevelBarView::turn() const
{
    QTransform turned;
    if (m_orientation == 1) {
        const int pivot = width() / 2;
        turned.translate(pivot, pivot);
        turned.rotate(90);
        turned.translate(-pivot, -pivot);
    } else if (m_orientation == 3) {
        const QPoint centre(width() / 2, height() / 2);
        turned.translate(centre.x(), centre.y());
        turned.rotate(180);
        turned.translate(-centre.x(), -centre.y());
    }
    return turned;
}

QTransform DLevelBarView::barToWidget(const QRect& bar) const
{
    return QTransform::fromTranslate(bar.left(), bar.top()) * turn();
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

void DLevelBarView::fillPercent(BarFill& fill, int from, int to, const QColor& color) const
{
    const float unit = percentUnit();
    const int length = barLength();
    // Given by its two edges, so that the edge at `from` lies on the same
    // line whatever `to` is: rows below the lit top then look the same at
    // every level, and a change need not repaint them.
    fill(QRectF(QPointF(0, length - unit * to), QPointF(m_levelSize + 1, length - unit * from)), color);
}

// Segment k (0 at the foot) covers the bar-size rows ending one row above
// row length - 1 - k x step.
void DLevelBarView::fillSegments(BarFill& fill, int first, int count, const QColor& color) const
{
    const int length = barLength();
    // A measure only needs the highest segment.
    const int from = fill.painter == nullptr ? qMax(first, first + count - 1) : first;
    for (int k = from; k < first + count; ++k)
        fill(QRectF(0, length - 1 - m_barSize - k * segmentStep(), m_levelSize + 1, m_barSize), color);
}

// What is left above the last whole segment: the next slot stretched to the
// bar's top, or the rows up to the last segment when no gap fits.
void DLevelBarView::fillTopPiece(BarFill& fill, int lastSegment, const QColor& color) const
{
    const int top = barLength() - 1 - m_barSize - lastSegment * segmentStep();
    int bottomRow = -1;
    if (top - segmentStep() >= 0)
        bottomRow = top - m_barSpace - 1;
    else if (top > 0)
        bottomRow = top - 1;
    if (bottomRow >= 0)
        fill(QRectF(0, 0, m_levelSize + 1, bottomRow + 1), color);
}

void DLevelBarView::drawUnlitBar(BarFill& fill) const
{
    fill(QRectF(-1, -1, m_levelSize + 3, barLength() + 2), Qt::black);

    const QColor green = zoneColor(Qt::green, Look::Unlit);
    const QColor yellow = zoneColor(Qt::yellow, Look::Unlit);
    const QColor red = zoneColor(Qt::red, Look::Unlit);
    if (!segmented()) {
        if (m_greenLimit != 0)
            fillPercent(fill, 0, m_greenLimit, green);
        if (m_yellowLimit != 0)
            fillPercent(fill, m_greenLimit, m_yellowLimit, yellow);
        fillPercent(fill, m_yellowLimit, kTopLimit, red);
    } else {
        const int greenCount = m_greenLimit != 0 ? segmentsFor(m_greenLimit) : 0;
        const int yellowEnd = qMax(greenCount, segmentsFor(m_yellowLimit));
        const int redCount = qMax(barLength() / segmentStep() - yellowEnd, 1);
        fillSegments(fill, 0, greenCount, green);
        fillSegments(fill, greenCount, yellowEnd - greenCount, yellow);
        fillSegments(fill, yellowEnd, redCount, red);
        fillTopPiece(fill, yellowEnd + redCount - 1, red);
    }
}

void DLevelBarView::drawLitBar(BarFill& fill, int percent) const
{
    const QColor green = zoneColor(Qt::green, Look::Lit);
    const QColor yellow = zoneColor(Qt::yellow, Look::Lit);
    const QColor red = zoneColor(Qt::red, Look::Lit);

    if (!segmented()) {
        int lower = 0;
        bool done = false;
        if (m_greenLimit != 0) {
            fillPercent(fill, 0, qMin<int>(percent, m_greenLimit), green);
            done = percent <= m_greenLimit;
            lower = m_greenLimit;
        }
        if (!done && m_yellowLimit != 0) {
            fillPercent(fill, lower, qMin<int>(percent, m_yellowLimit), yellow);
            done = percent <= m_yellowLimit;
            lower = m_yellowLimit;
        }
        // Beyond the top limit the red part stays unlit.
        if (!done && percent <= kTopLimit)
            fillPercent(fill, lower, percent, red);
    } else {
        int lit = 0;
        bool done = false;
        if (m_greenLimit != 0) {
            done = percent <= m_greenLimit;
            lit = segmentsFor(done ? percent : m_greenLimit);
            fillSegments(fill, 0, lit, green);
        }
        if (!done && m_yellowLimit != 0) {
            done = percent <= m_yellowLimit;
            const int upTo = segmentsFor(done ? percent : m_yellowLimit);
            fillSegments(fill, lit, upTo - lit, yellow);
            lit = upTo;
        }
        if (!done && percent <= kTopLimit) {
            const int wanted = segmentsFor(percent) - lit;
            const int remaining = barLength() / segmentStep() - lit;
            if (wanted < remaining) {
                fillSegments(fill, lit, wanted, red);
            } else {
                const int count = qMax(remaining, 1);
                fillSegments(fill, lit, count, red);
                fillTopPiece(fill, lit + count - 1, red);
            }
        }
    }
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
    if (m_overParent) {
        // The parent is copied once it is laid out and painted on screen:
        // rendering it from here may send this meter its pending resize.
        m_backgroundStale = true;
        return;
    }
    drawUnlitPicture();
}

void DLevelBarView::drawUnlitPicture()
{
    m_backgroundStale = false;
    m_background.fill(m_backdrop.isValid() ? m_backdrop : QColor(Qt::transparent));
    if (m_overParent)
        copyParentBeneath();
    QPainter painter(&m_background);
    painter.setRenderHint(QPainter::Antialiasing);
    BarFill fill;
    fill.painter = &painter;
    fill.toDevice = barToWidget(m_leftBar);
    drawUnlitBar(fill);
    if (m_drawText && !m_labels.isEmpty()) {
        painter.setTransform(turn());
        drawLabels(painter);
        painter.resetTransform();
    }
    if (m_drawRight) {
        fill.toDevice = barToWidget(m_rightBar);
        drawUnlitBar(fill);
    }
}

void DLevelBarView::DrawValue()
{
    if (!m_background.isNull())
        update();
}

// Only the region asked for is drawn: the background under it, and the lit
// rectangles clipped to it. A segmented bar's rectangles lie on whole pixels,
// where antialiasing would change nothing but the cost.
void DLevelBarView::paintEvent(QPaintEvent* event)
{
    if (m_background.isNull())
        return;
    if (m_backgroundStale) {
        drawUnlitPicture();
        if (event->rect() != rect())
            update();   // the rest of the meter shows the old picture
    }
    QPainter painter(this);
    const QRect dirty = event->rect();
    painter.drawPixmap(dirty, m_background, dirty);
    painter.setRenderHint(QPainter::Antialiasing, !segmented());
    BarFill fill;
    fill.painter = &painter;
    fill.placeBar(barToWidget(m_leftBar), dirty);
    drawLitBar(fill, m_leftPercent);
    if (m_drawRight) {
        fill.placeBar(barToWidget(m_rightBar), dirty);
        drawLitBar(fill, m_rightPercent);
    }
}
