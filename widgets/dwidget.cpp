/*
 * Reports raw mouse activity on a styled area as signals carrying the area's id. A release on the
 * exact press position becomes a click. The paint event lets a style sheet draw the background.
 */
#include "widgets/dwidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

DWidget::DWidget(QWidget* parent) : QWidget(parent) {}

void DWidget::addValue(int id)
{
    // Only the low 8 bits are kept: 300 becomes 44.
    m_id = quint8(id);
}

void DWidget::mousePressEvent(QMouseEvent* event)
{
    emit sigMouseEvent(this, Press, m_id);
    m_pressPoint = event->pos();
    QWidget::mousePressEvent(event);
}

void DWidget::mouseReleaseEvent(QMouseEvent* event)
{
    emit sigMouseEvent(this, Release, m_id);
    // A release even one pixel away from the press gives no click.
    if (event->pos() == m_pressPoint)
        emit sigClicked(m_id);
    QWidget::mouseReleaseEvent(event);
}

void DWidget::mouseMoveEvent(QMouseEvent* event)
{
    emit sigMouseEvent(this, Move, m_id);
    QWidget::mouseMoveEvent(event);
}

void DWidget::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // Drawing PE_Widget is what lets a style-sheet background show on a plain QWidget subclass.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
