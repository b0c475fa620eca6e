#pragma once

#include <QFont>
#include <QSize>
#include <QStringListModel>

// The options of one ZMComboBox and which of them is current. The current row
// is answered under Qt::UserRole for every row, so the delegate can mark it
// whatever the list view's own selection is.
class PopupListMode : public QStringListModel {
    Q_OBJECT
public:
    using QStringListModel::QStringListModel;

    QVariant data(const QModelIndex& index, int role) const override;

    int currentRow = 0;
    QSize itemSize;                                     // invalid until a height is set
    int textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QFont itemFont;

    // Makes `row` current (unchecked), repaints it and announces the change.
    void setCurrentRow(int row);

signals:
    void sigCurrentSelectChange();
};
