#pragma once

#include <QStandardItemModel>

// The routing grid's model: a standard model plus one on/off flag per cell,
// answered under Qt::UserRole + 1 for TableDelegate. The grid's page sets the
// flags and reports the changed cells itself.
class TabelModel : public QStandardItemModel {
    Q_OBJECT
public:
    static constexpr int kFlagRows = 96;
    static constexpr int kFlagColumns = 64;
    static constexpr int FlagRole = Qt::UserRole + 1;

    explicit TabelModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Cells outside the 96 x 64 grid have no flag: they read false and
    // ignore writes.
    bool flag(int row, int column) const;
    void setFlag(int row, int column, bool on);

private:
    static bool isInGrid(int row, int column);

    bool m_flags[kFlagRows][kFlagColumns] = {};
};
