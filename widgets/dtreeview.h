#pragma once

#include "widgets/doubletap.h"

#include <QTreeView>

class QTimer;

// A tree worked with one finger: rows reach the left border whatever their
// depth, dragging scrolls it one pixel per pixel, holding a row for 1.5 s
// reports a long press and two quick taps on the same row run the tree's
// standard double-click handling (which also opens or closes a branch). The
// square at a row's right end, as wide as the row is high, belongs to the
// row's own control: presses there only get the standard handling.
class DTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit DTreeView(QWidget* parent = nullptr);

    // Makes `row` under `parent` the only selected and the current row.
    void setCurrentRow(int row, const QModelIndex& parent);
    void setTapClock(DoubleTap::Clock clock) { m_tap.setClock(std::move(clock)); }

    QRect visualRect(const QModelIndex& index) const override;

public slots:
    void timeout();

signals:
    void sigLpress(QModelIndex index);
    void sigCurrentIndexChange(QModelIndex index);
    void CdoubleClicked(QModelIndex index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // The window system's double click is the second press of two quick
    // ones; whether it makes a double tap is the tap rule's call.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    bool isInEndZone(const QPoint& point) const;

    DoubleTap m_tap;
    QPoint m_pressPoint;
    bool m_pressInEndZone = false;
    int m_pressScroll = 0;
    QTimer* m_longPress;
};
