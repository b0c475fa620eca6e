/*
 * Answers the item look and the current row under fixed roles for any index and leaves text to
 * QStringListModel; setCurrentRow repaints the new row and emits the signal.
 */
#include "widgets/popuplistmode.h"

QVariant PopupListMode::data(const QModelIndex& index, int role) const
{
    switch (role) {
    case Qt::FontRole:
        return itemFont;
    case Qt::TextAlignmentRole:
        return textAlignment;
    case Qt::SizeHintRole:
        return itemSize;
    case Qt::UserRole:
        return currentRow;
    default:
        return QStringListModel::data(index, role);
    }
}

void PopupListMode::setCurrentRow(int row)
{
    currentRow = row;
    const QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed);
    emit sigCurrentSelectChange();
}
