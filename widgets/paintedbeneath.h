#pragma once

#include <QPixmap>

class QWidget;

// What the window paints beneath `widget` over the widget's rectangle: the
// window's background and the painting of every widget between the window
// and `widget`, with the widgets stacked below each of them (and theirs),
// but nothing of `widget` itself or of what lies above it. A widget that
// paints every one of its pixels (Qt::WA_OpaquePaintEvent) over this copy
// looks as it did over its background, and a repaint of a part of it no
// longer repaints everything under that part.
//
// Taken from what is there now: a widget keeps it only while what lies
// beneath it looks the same, and takes it again when it is shown, moved,
// resized or restyled. Called from a paint event, the copy of the widgets
// beneath is made without touching the widget being painted.
QPixmap paintedBeneath(QWidget* widget);
