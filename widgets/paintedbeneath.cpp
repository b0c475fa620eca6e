#include "widgets/paintedbeneath.h"

#include <QPainter>
#include <QRegion>
#include <QVector>
#include <QWidget>

namespace {

// Renders the part of `source` under `area` (in the source's coordinates)
// into `target`, whose top-left corner is the area's.
void renderPart(QWidget* source, const QRect& area, QWidget::RenderFlags flags, QPixmap& target)
{
    const QRect part = area & source->rect();
    if (part.isEmpty())
        return;
    source->render(&target, part.topLeft() - area.topLeft(), QRegion(part), flags);
}

} // namespace

QPixmap paintedBeneath(QWidget* widget)
{
    QPixmap beneath(widget->size());
    beneath.fill(Qt::transparent);

    // The way from the window down to the widget.
    QVector<QWidget*> way{widget};
    while (!way.first()->isWindow() && way.first()->parentWidget())
        way.prepend(way.first()->parentWidget());

    for (int level = 0; level + 1 < way.size(); ++level) {
        QWidget* holder = way.at(level);
        QWidget* next = way.at(level + 1);
        const QRect area(widget->mapTo(holder, QPoint(0, 0)), widget->size());
        // The window fills its background itself; the widgets within paint
        // theirs as they would on screen.
        renderPart(holder, area, level == 0 ? QWidget::DrawWindowBackground : QWidget::RenderFlags(), beneath);
        // A holder's children are listed bottom first: those before the next
        // one on the way lie beneath it.
        for (QObject* child : holder->children()) {
            if (child == next)
                break;
            auto* below = qobject_cast<QWidget*>(child);
            if (below == nullptr || below->isWindow() || !below->isVisible())
                continue;
            renderPart(below, area.translated(-below->pos()), QWidget::DrawChildren, beneath);
        }
    }
    return beneath;
}
