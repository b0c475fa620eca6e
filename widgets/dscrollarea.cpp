/*
 * Drags the horizontal scroll position along with the finger for every object this area filters,
 * measured from where the press landed; the filter itself consumes nothing.
 */
#include "widgets/dscrollarea.h"

#include "widgets/widgets_log.h"

#include <QDebug>
#include <QMouseEvent>
#include <QScrollBar>

DscrollArea::DscrollArea(QWidget* parent) : QScrollArea(parent) {}

bool DscrollArea::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // Mapping the global position into this area makes the distance the same whichever watched
        // child got the press.
        m_pressX = mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPos()).x();
        m_pressScrollValue = horizontalScrollBar()->value();
    } else if (event->type() == QEvent::MouseMove) {
        qCDebug(lcWidgets) << "DscrollArea::eventFilter" << watched;
        const int x = mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPos()).x();
        // Example: pressed at x 200 with the bar at 50, a finger at x 150 gives 100.
        const int value = m_pressX + m_pressScrollValue - x;
        // Only positive results are applied.
        if (value > 0)
            horizontalScrollBar()->setValue(value);
    }
    QScrollArea::eventFilter(watched, event);
    // The watched object still receives the event.
    return false;
}
