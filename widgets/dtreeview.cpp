/*
 * Turns mouse input into the tree's touch gestures while keeping the square at a row's right end
 * out of them. visualRect stretches each row rectangle to the left border, and isInEndZone cuts
 * the square from it. Every press reaches the base handler first. One in the square only records
 * its point and the flag, so the moves and the release that follow skip scrolling and the timer.
 * Other presses check for a double tap, become the reference and start the 1.5 s long-press timer,
 * and double-click events run back through the press handler.
 */
#include "widgets/dtreeview.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

namespace {
constexpr int kTreeLongPressMs = 1500;
}

DTreeView::DTreeView(QWidget* parent) : QTreeView(parent), m_longPress(new QTimer(this))
{
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_longPress->setObjectName(QStringLiteral("longPressTimer"));
    m_longPress->setSingleShot(true);
    connect(m_longPress, &QTimer::timeout, this, &DTreeView::timeout);
}

void DTreeView::setCurrentRow(int row, const QModelIndex& parent)
{
    if (!selectionModel() || !model())
        return;
    selectionModel()->clear();
    selectionModel()->setCurrentIndex(model()->index(row, 0, parent),
                                      QItemSelectionModel::Select | QItemSelectionModel::Current);
}

QRect DTreeView::visualRect(const QModelIndex& index) const
{
    QRect rect = QTreeView::visualRect(index);
    // An invalid rectangle, for an index with no place on screen, is returned unchanged.
    if (rect.isValid())
        rect.setLeft(0);
    return rect;
}

bool DTreeView::isInEndZone(const QPoint& point) const
{
    QRect zone = visualRect(indexAt(point));
    if (!zone.isValid())
        return false;
    // Example: a row from left 0 to right 399 and from top 40 to bottom 79 gets left 399 - 39 =
    // 360, a 40-pixel square 360..399.
    zone.setLeft((zone.right() - zone.left()) - (zone.bottom() - zone.top()));
    return zone.contains(point);
}

void DTreeView::timeout()
{
    emit sigLpress(m_tap.item());
}

void DTreeView::mousePressEvent(QMouseEvent* event)
{
    m_tap.setFingerDown(true);
    // Base handling comes first, so even an end-zone press reaches the row's control and the
    // selection.
    QTreeView::mousePressEvent(event);
    m_pressPoint = event->localPos().toPoint();
    m_pressInEndZone = isInEndZone(m_pressPoint);
    if (m_pressInEndZone)
        return;
    const qint64 now = m_tap.now();
    m_pressScroll = verticalScrollBar()->value();
    const QModelIndex item = indexAt(m_pressPoint);
    // Unlike the list and the table, no enabled-item check is made here.
    if (m_tap.isSecondTap(item, now))
        QTreeView::mouseDoubleClickEvent(event);
    m_tap.remember(item, now);
    m_longPress->start(kTreeLongPressMs);
}

void DTreeView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressInEndZone)
        return;
    m_longPress->stop();
    // The same distance rule as the list: the press scroll value plus how far the finger has moved
    // up.
    verticalScrollBar()->setValue(m_pressPoint.y() + m_pressScroll - event->localPos().toPoint().y());
    // Accepting keeps the move from going on to the parent widget.
    event->accept();
}

void DTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    m_tap.setFingerDown(false);
    QTreeView::mouseReleaseEvent(event);
    // The flag set by the press decides, since end-zone presses never start the timer.
    if (!m_pressInEndZone)
        m_longPress->stop();
}

void DTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_tap.pressForDoubleClick(event, [this](QMouseEvent* press) { mousePressEvent(press); });
}

void DTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    emit sigCurrentIndexChange(current);
    QTreeView::currentChanged(current, previous);
}
