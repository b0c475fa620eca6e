/*
 * Draws check-box rows and flips them on a tap. paint reads Qt::CheckStateRole as a bool to pick
 * the box image and Qt::DisplayRole for the text. editorEvent stores the press position and, on a
 * nearby release, writes the negated flag back through the model, then still passes every event to
 * the base delegate.
 */
#include "widgets/listviewcheckeddelegate.h"

#include "widgets/elidedtext.h"

#include <QMouseEvent>
#include <QPainter>

ListViewCheckedDelegate::ListViewCheckedDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void ListViewCheckedDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    const QRect& row = option.rect;
    // The box area is a square as wide as the row is tall minus one: a 40-high row at x 0 gives
    // boxRight 39, and the text starts at 40.
    const int boxRight = row.left() + (row.bottom() - row.top());
    // The box side follows the font height, not the row height.
    const int side = QFontMetrics(option.font).height();
    const bool checked = index.data(Qt::CheckStateRole).toBool();
    const QPixmap box = QPixmap(checked ? QStringLiteral(":/new/prefix1/image/checked_checkbox_s.png")
                                        : QStringLiteral(":/new/prefix1/image/unchecked_checkbox_2.png"))
                            .scaled(side, side);

    painter->save();
    // This centres the box in its square: (0+39)/2 = 19, and with side 20, x = 19 - 9 = 10.
    painter->drawPixmap((row.left() + boxRight) / 2 - (side - 1) / 2, (row.top() + row.bottom()) / 2 - (side - 1) / 2,
                        box);
    const QRect textPlace(QPoint(boxRight + 1, row.top()), row.bottomRight());
    painter->setFont(option.font);
    drawElidedText(painter, textPlace, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

bool ListViewCheckedDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                          const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonPress) {
        m_pressPoint = static_cast<QMouseEvent*>(event)->pos();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const QPoint offset = m_pressPoint - static_cast<QMouseEvent*>(event)->pos();
        // The offset is press minus release, and each axis must stay within -19..20. A release 20
        // px left of the press is still a tap; 21 px is not.
        const bool inPlace = offset.x() >= -19 && offset.x() <= 20 && offset.y() >= -19 && offset.y() <= 20;
        // The flag is written as a bool; the model decides what it stores for Qt::CheckStateRole.
        if (inPlace)
            model->setData(index, !index.data(Qt::CheckStateRole).toBool(), Qt::CheckStateRole);
    }
    // The base delegate still gets the event, so a tap also keeps the view's default handling.
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
