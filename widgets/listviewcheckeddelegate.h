#pragma once

#include <QPoint>
#include <QStyledItemDelegate>

// Draws a row as a check box and its text; a tap on the row (released within
// about 20 pixels of the press) flips the row's Qt::CheckStateRole flag.
class ListViewCheckedDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ListViewCheckedDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    QPoint m_pressPoint;
};
