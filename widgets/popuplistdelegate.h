#pragma once

#include <QStyledItemDelegate>

// Draws the shared popup list's rows, marking the asking combo box's current
// option as selected (the model answers it under Qt::UserRole) and giving
// every row the model's item height.
class PopupListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
