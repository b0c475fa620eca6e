/*
 * Marks the row the model reports under Qt::UserRole as selected and clears the selected state on
 * every other row, then sizes each row to the view's width and the model's item height.
 */
#include "widgets/popuplistdelegate.h"

void PopupListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem marked(option);
    const QVariant currentRow = index.data(Qt::UserRole);
    if (currentRow.isValid() && currentRow.toInt() == index.row())
        marked.state |= QStyle::State_Selected;
    else
        marked.state &= ~QStyle::State_Selected;
    QStyledItemDelegate::paint(painter, marked, index);
}

QSize PopupListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant size = index.data(Qt::SizeHintRole);
    // Without a size from the model the height is -1.
    const int height = size.canConvert<QSize>() ? size.toSize().height() : -1;
    return QSize(option.rect.width(), height);
}
