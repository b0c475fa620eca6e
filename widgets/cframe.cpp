/*
 * Emits clicked() on a release still inside the frame; dragging out first emits nothing.
 */
#include "widgets/cframe.h"

#include <QMouseEvent>

CFrame::CFrame(QWidget* parent) : QFrame(parent) {}

void CFrame::mouseReleaseEvent(QMouseEvent* event)
{
    if (rect().contains(event->pos()))
        emit clicked();
}
