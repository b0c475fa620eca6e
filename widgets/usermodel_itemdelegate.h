#pragma once

#include <QStyledItemDelegate>

class QTimer;

// Draws a user-mode tile of the scenes page: a rounded outline (blue when
// selected), the mode number, a lamp at the top right (red when the mode's
// flag is set) and the name in a band along the bottom. Item data:
// Qt::UserRole the number, Qt::UserRole + 1 the name, Qt::UserRole + 2 the
// flag. Holding a tile for a second reports its number with signal_LPress;
// only the release ends the hold, moving the finger does not.
class UserModel_ItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit UserModel_ItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

public slots:
    void timeout_LPress();

signals:
    void btn_Remove_Click(int ID);
    void signal_LPress(int ID);

private:
    QTimer* m_longPress;
    int m_pressedId = -1;
};
