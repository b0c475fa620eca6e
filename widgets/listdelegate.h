#pragma once

#include <QPoint>
#include <QStyledItemDelegate>

// Draws a USB file browser row from its strListFileInfo: the selection
// highlight, the play or pause mark, the type icon, the name and, on file
// rows, the delete mark. The last 50 pixels of every row are its delete zone:
// a tap there (release on the press pixel) reports the row with
// sigRightclicked instead of selecting it.
class ListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 50;
    static constexpr int kDeleteZoneWidth = 50;

    explicit ListDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void sigRightclicked(QModelIndex index);

private:
    QPoint m_pressPoint;
};
