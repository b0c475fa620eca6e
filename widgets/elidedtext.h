#pragma once

// Texts a delegate draws into a place that may be too narrow for them.

#include <QString>

class QPainter;
class QRect;

// Draws `text` into `place` with `flags` in the painter's current font,
// elided on the right ("Sunday Servi…") when it is wider than the place. The
// width is measured with the font the text is drawn in, on the painter's
// device, so the elided text always fits.
void drawElidedText(QPainter* painter, const QRect& place, int flags, const QString& text);
