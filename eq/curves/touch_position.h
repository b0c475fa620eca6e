#pragma once

// Where a finger touches a curve view, in whole pixels of the view, halves
// rounded away from zero: every hit test and tap square of the curve views
// is measured in these.

#include <QMouseEvent>
#include <QPoint>

#include <cmath>

inline QPoint roundedTouchPosition(const QMouseEvent* event)
{
    return QPoint(int(std::lround(event->localPos().x())), int(std::lround(event->localPos().y())));
}
