/*
 * hitButton counts any point inside the widget's rectangle as a hit.
 */
#include "widgets/dcheckbox.h"

DCheckBox::DCheckBox(QWidget* parent) : QCheckBox(parent) {}

bool DCheckBox::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}
