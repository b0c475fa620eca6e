/*
 * Measures a text against its place's width with the painter's own font metrics, elides it on the
 * right and draws it.
 */
#include "widgets/elidedtext.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>

void drawElidedText(QPainter* painter, const QRect& place, int flags, const QString& text)
{
    const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideRight, place.width());
    painter->drawText(place, flags, shown);
}
