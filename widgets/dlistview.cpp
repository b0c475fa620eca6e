/*
 * Turns raw mouse presses, moves and releases into the list's touch gestures. A press records its
 * point and the scroll position and asks the tap rule in m_tap whether it completes a double tap.
 * It also starts the one-shot long-press timer, which a move or a release stops. A move scrolls by
 * the drag distance. The window system's double-click events are fed back through the press
 * handler, and every change of the current index is re-emitted as sigCurrentIndexChange.
 */
#include "widgets/dlistview.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

namespace {
// How long a press must be held, with no move or release, before sigLpress fires.
constexpr int kListLongPressMs = 1000;
}

DListView::DListView(QWidget* parent) : QListView(parent), m_longPress(new QTimer(this))
{
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_longPress->setObjectName(QStringLiteral("longPressTimer"));
    m_longPress->setSingleShot(true);
    connect(m_longPress, &QTimer::timeout, this, &DListView::timeout);
}

void DListView::setCurrentRow(int row)
{
    if (!selectionModel() || !model())
        return;
    selectionModel()->clear();
    selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Current);
}

void DListView::timeout()
{
    // Reports the item of the last remembered press, which is an invalid index when that press hit
    // empty space.
    emit sigLpress(m_tap.item());
}

void DListView::mousePressEvent(QMouseEvent* event)
{
    m_tap.setFingerDown(true);
    const qint64 now = m_tap.now();
    m_pressPoint = event->localPos().toPoint();
    m_pressScroll = verticalScrollBar()->value();
    const QModelIndex item = indexAt(m_pressPoint);
    // After the double-click handling the press goes on: it is remembered, starts the timer and
    // reaches the base press handler too.
    if (DoubleTap::isEnabledItem(item) && m_tap.isSecondTap(item, now))
        QListView::mouseDoubleClickEvent(event);
    // Every press becomes the new reference, so presses at 0, 200 and 400 ms on one row make two
    // double taps.
    m_tap.remember(item, now);
    m_longPress->start(kListLongPressMs);
    QListView::mousePressEvent(event);
}

// Scrolls with the finger and selects nothing on the way.
void DListView::mouseMoveEvent(QMouseEvent* event)
{
    m_longPress->stop();
    // Example: pressed at y 300 with the bar at 120, a finger now at y 260 gives 120 + 300 - 260 =
    // 160, so the rows follow the finger up. The scroll bar keeps the value within its range.
    verticalScrollBar()->setValue(m_pressScroll + m_pressPoint.y() - event->localPos().toPoint().y());
}

void DListView::mouseReleaseEvent(QMouseEvent* event)
{
    m_tap.setFingerDown(false);
    m_longPress->stop();
    QListView::mouseReleaseEvent(event);
}

void DListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_tap.pressForDoubleClick(event, [this](QMouseEvent* press) { mousePressEvent(press); });
}

void DListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    emit sigCurrentIndexChange(current);
    QListView::currentChanged(current, previous);
}
