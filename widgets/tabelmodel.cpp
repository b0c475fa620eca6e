/*
 * Keeps a fixed 96 x 64 grid of per-cell flags beside the standard model's items and serves them
 * through data() under FlagRole.
 */
#include "widgets/tabelmodel.h"

TabelModel::TabelModel(QObject* parent) : QStandardItemModel(parent) {}

QVariant TabelModel::data(const QModelIndex& index, int role) const
{
    // An invalid index, with row -1, reads false here rather than reaching the grid.
    if (role == FlagRole)
        return flag(index.row(), index.column());
    return QStandardItemModel::data(index, role);
}

bool TabelModel::isInGrid(int row, int column)
{
    return row >= 0 && row < kFlagRows && column >= 0 && column < kFlagColumns;
}

bool TabelModel::flag(int row, int column) const
{
    return isInGrid(row, column) && m_flags[row][column];
}

void TabelModel::setFlag(int row, int column, bool on)
{
    if (isInGrid(row, column))
        m_flags[row][column] = on;
}
