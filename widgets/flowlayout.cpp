/*
 * Lays items out left to right and starts a new line when the next item would cross the right
 * edge. doLayout serves both setGeometry, which places the items, and heightForWidth, which only
 * measures, so the two always agree. Spacing comes from the constructor values. When those are
 * negative it comes from the parent widget's style or the parent layout, and failing that from the
 * item's widget style. The layout deletes the items it still holds when it is destroyed.
 */
#include "widgets/flowlayout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget* parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent), m_hSpace(hSpacing), m_vSpace(vSpacing)
{
    // One margin on all four sides.
    setContentsMargins(margin, margin, margin, margin);
}

// Without a parent, smartSpacing gives -1 until the layout gets one.
FlowLayout::FlowLayout(int margin, int hSpacing, int vSpacing) : m_hSpace(hSpacing), m_vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::~FlowLayout()
{
    qDeleteAll(m_items);
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int FlowLayout::horizontalSpacing() const
{
    // A negative constructor value means falling back to the surroundings.
    return m_hSpace >= 0 ? m_hSpace : smartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int FlowLayout::verticalSpacing() const
{
    return m_vSpace >= 0 ? m_vSpace : smartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    // No direction: the layout never asks for more room than its items' hints.
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    // Makes the parent layout ask heightForWidth for the height at a given width.
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    // Only the returned height matters, so the rectangle starts at the origin with zero height.
    return doLayout(QRect(0, 0, width, 0), Mode::Measure);
}

int FlowLayout::count() const
{
    return m_items.size();
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    // An out-of-range index gives null, which QLayout expects.
    return m_items.value(index);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    // The item is removed without being deleted, so the caller owns it afterwards.
    return m_items.takeAt(index);
}

QSize FlowLayout::minimumSize() const
{
    QSize size(-1, -1);
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // The rectangle already includes the margins, which doLayout removes.
    doLayout(rect, Mode::Place);
}

// -1 without a parent; a widget parent's style metric; a layout parent's spacing.
int FlowLayout::smartSpacing(QStyle::PixelMetric metric) const
{
    QObject* owner = parent();
    if (!owner)
        return -1;
    if (owner->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(owner);
        return widget->style()->pixelMetric(metric, nullptr, widget);
    }
    // Any parent that is not a widget is treated as a layout.
    return static_cast<QLayout*>(owner)->spacing();
}

// Without a spacing of its own or from the surroundings, an item takes its
// widget style's spacing between two push buttons; an item without a widget
// then takes none.
int FlowLayout::itemSpacing(QLayoutItem* item, int layoutSpacing, Qt::Orientation orientation) const
{
    if (layoutSpacing != -1)
        return layoutSpacing;
    QWidget* widget = item->widget();
    if (!widget)
        return 0;
    return widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, orientation);
}

// Places (or only measures) the items line by line and returns the height
// the lines need.
int FlowLayout::doLayout(const QRect& rect, Mode mode) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;

    for (QLayoutItem* item : m_items) {
        // Hidden widgets add no spacing and never start a new line.
        const bool hidden = item->widget() && item->widget()->isHidden();
        const int spaceX = hidden ? 0 : itemSpacing(item, horizontalSpacing(), Qt::Horizontal);
        const int spaceY = hidden ? 0 : itemSpacing(item, verticalSpacing(), Qt::Vertical);
        const QSize size = item->sizeHint();

        int nextX = x + size.width() + spaceX;
        // Requiring lineHeight > 0 keeps an item too wide for any line on the line where it
        // starts. Example: with an area from x 0 to right 199 and x at 120, an item 100 wide ends
        // at 220 > 199, so it moves to x 0 on the next line.
        if (!hidden && x + size.width() > area.right() && lineHeight > 0) {
            x = area.x();
            // The next line starts below the tallest item of this one, plus the vertical spacing.
            y = y + lineHeight + spaceY;
            nextX = x + size.width() + spaceX;
            lineHeight = 0;
        }
        if (mode == Mode::Place)
            item->setGeometry(QRect(QPoint(x, y), size));
        x = nextX;
        lineHeight = qMax(lineHeight, size.height());
    }
    // Measured from the rectangle's top, so the top margin is included through area.y(). Example:
    // margins 10, rect y 0 and two 30-pixel lines with spacing 6 put the last line at y 46, giving
    // 46 + 30 + 10 = 86.
    return y + lineHeight - rect.y() + margins.bottom();
}
