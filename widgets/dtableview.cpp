/*
 * Turns mouse input into the table's touch gestures on both axes. A press records its point and
 * both scroll positions. If it completes a double tap on an enabled cell, it runs only the base
 * double-click handling and stops. Otherwise it becomes the reference tap, starts the 1.5 s
 * one-shot long-press timer and reaches the base press handler. Moves stop the timer and scroll
 * both ways, releases stop it, and double-click events are fed back through the press handler.
 */
#include "widgets/dtableview.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

namespace {
constexpr int kTableLongPressMs = 1500;
}

DTableView::DTableView(QWidget* parent) : QTableView(parent), m_longPress(new QTimer(this))
{
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_longPress->setObjectName(QStringLiteral("longPressTimer"));
    m_longPress->setSingleShot(true);
    connect(m_longPress, &QTimer::timeout, this, &DTableView::timeout);
}

void DTableView::timeout()
{
    // The cell of the reference press, or an invalid index if that press hit no cell.
    emit sigLpress(m_tap.item());
}

// The second tap of a double tap ends with the double click: the first tap
// stays the reference, so a third quick tap is another double tap.
void DTableView::mousePressEvent(QMouseEvent* event)
{
    m_tap.setFingerDown(true);
    const qint64 now = m_tap.now();
    m_pressPoint = event->localPos().toPoint();
    m_pressScrollV = verticalScrollBar()->value();
    m_pressScrollH = horizontalScrollBar()->value();
    const QModelIndex item = indexAt(m_pressPoint);
    if (DoubleTap::isEnabledItem(item) && m_tap.isSecondTap(item, now)) {
        QTableView::mouseDoubleClickEvent(event);
        // Neither the timer nor base press handling nor remember() runs for this press.
        return;
    }
    m_tap.remember(item, now);
    m_longPress->start(kTableLongPressMs);
    QTableView::mousePressEvent(event);
}

void DTableView::mouseMoveEvent(QMouseEvent* event)
{
    m_longPress->stop();
    const QPoint point = event->localPos().toPoint();
    verticalScrollBar()->setValue(m_pressScrollV + m_pressPoint.y() - point.y());
    // Example: pressed at (100, 80) with the bars at (30, 0), a finger at (60, 100) asks for
    // horizontal 30 + 100 - 60 = 70 and vertical 0 + 80 - 100 = -20. The bar keeps the latter
    // within its range.
    horizontalScrollBar()->setValue(m_pressScrollH + m_pressPoint.x() - point.x());
}

void DTableView::mouseReleaseEvent(QMouseEvent* event)
{
    m_tap.setFingerDown(false);
    m_longPress->stop();
    QTableView::mouseReleaseEvent(event);
}

void DTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_tap.pressForDoubleClick(event, [this](QMouseEvent* press) { mousePressEvent(press); });
}
