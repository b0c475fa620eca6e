#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

// Draws a routing-grid cell whose TabelModel flag is on as a filled cell with
// the select mark (centred, or against the cell's right edge) under its text;
// cells whose flag is off get the standard look.
class TableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TableDelegate(bool centred, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool m_centred;
    QPixmap m_select;
};
