/*
 * Paints and hit-tests the rows of a list whose items carry a strListFileInfo under Qt::UserRole.
 * paint works only from option.rect and that record: the highlight, an optional play or pause mark
 * that pushes the icon right, the type icon, the elided name and, on kind 1, the delete mark.
 * editorEvent uses the same kDeleteZoneWidth as paint. It keeps the press point from press to
 * release, so a tap needs its press inside the zone before the release.
 */
#include "widgets/listdelegate.h"

#include "widgets/elidedtext.h"
#include "widgets/strlistfileinfo.h"

#include <QMouseEvent>
#include <QPainter>

ListDelegate::ListDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
    strListFileInfo::metaTypeId();
}

void ListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect& row = option.rect;
    // For a 50-pixel row with top 100 and bottom 149, height is 50 and centreY is 124.
    const int height = row.bottom() - row.top() + 1;
    const int centreY = (row.top() + row.bottom()) / 2;

    painter->save();
    if (option.state & QStyle::State_Selected) {
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(164, 255, 249, 50));
        // The corner radius is a fifth of the row height, which is 10 px for a 50-pixel row.
        painter->drawRoundedRect(row, height / 5, height / 5);
        painter->restore();
    }

    const strListFileInfo file(index.data(Qt::UserRole));
    // Kinds above 9 get only the highlight. The early return restores the outer save first, so
    // save and restore stay paired.
    if (file.kind > 9) {
        painter->restore();
        return;
    }

    // Without a mark the icon starts 9 px in. A mark (1 play, 2 pause) takes 16x16 at x+5, so the
    // icon moves to x+25 to clear it.
    int iconLeft = row.left() + 9;
    const QRect markPlace(row.left() + 5, centreY - 7, 16, 16);
    if (file.playMark == 1) {
        painter->drawPixmap(markPlace, QPixmap(QStringLiteral(":/new/prefix1/image/play.png")));
        iconLeft = row.left() + 25;
    } else if (file.playMark == 2) {
        painter->drawPixmap(markPlace, QPixmap(QStringLiteral(":/new/prefix1/image/pause.png")));
        iconLeft = row.left() + 25;
    }

    // The division comes before the multiply: 50 gives 5*8 = 40, and 47 gives 4*8 = 32.
    const int iconSide = (height / 10) * 8;
    const QPixmap icon = QPixmap(file.icons[file.kind])
                             .scaled(iconSide, iconSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // This centres the icon vertically: 124 - (40-1)/2 = 124 - 19 = 105.
    painter->drawPixmap(iconLeft, centreY - (iconSide - 1) / 2, icon);

    // On file rows the name ends where the delete zone begins, clear of the mark.
    const int textRight = row.right() - row.left() - (file.kind == 1 ? kDeleteZoneWidth : 0);
    // The name starts 4 px after the icon. Its right edge counts from the row's left as zero, so a
    // 400-wide file row ends the text at 399 - 50 = 349.
    const QRect textPlace(QPoint(iconLeft + iconSide + 4, row.top()), QPoint(textRight, row.bottom()));
    painter->setFont(option.font);
    drawElidedText(painter, textPlace, Qt::AlignLeft | Qt::AlignVCenter, file.name);

    if (file.kind == 1) {
        // The delete mark is 60% of the height (30 px on a 50-pixel row), and its left edge sits
        // 49 px from the right.
        const int deleteSide = (height / 10) * 6;
        const QPixmap mark = QPixmap(QStringLiteral(":/new/prefix1/image/delete.png"))
                                 .scaled(deleteSide, deleteSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter->drawPixmap(row.right() - deleteSide - 19, centreY - (deleteSide - 1) / 2, mark);
    }
    painter->restore();
}

QSize ListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), kRowHeight);
}

bool ListDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if (press || release) {
        const QPoint point = static_cast<QMouseEvent*>(event)->pos();
        const int zoneRight = option.rect.right() - option.rect.left();
        // x is compared against the row's width counted from zero, so a 400-wide row covers x 350
        // to 399.
        const bool inDeleteZone = point.x() >= zoneRight - (kDeleteZoneWidth - 1) && point.x() <= zoneRight
                                  && point.y() >= option.rect.top() && point.y() <= option.rect.bottom();
        if (inDeleteZone) {
            // Both events are consumed, so the view's selection never sees them. A release on any
            // other pixel than the stored press emits nothing.
            if (press)
                m_pressPoint = point;
            else if (point == m_pressPoint)
                emit sigRightclicked(index);
            return true;
        }
    }
    // Events outside the zone, and every other event type, get the default handling.
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
