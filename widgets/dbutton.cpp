/*
 * Each of the three mouse handlers clears the accept flag, then lets QToolButton handle the event;
 * an event left unaccepted travels on to the parent widget.
 */
#include "widgets/dbutton.h"

#include <QMouseEvent>

DButton::DButton(QWidget* parent) : QToolButton(parent) {}

void DButton::mousePressEvent(QMouseEvent* event)
{
    event->ignore();
    QToolButton::mousePressEvent(event);
}

void DButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->ignore();
    QToolButton::mouseReleaseEvent(event);
}

void DButton::mouseMoveEvent(QMouseEvent* event)
{
    event->ignore();
    QToolButton::mouseMoveEvent(event);
}
