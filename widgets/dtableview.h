#pragma once

#include "widgets/doubletap.h"

#include <QTableView>

class QTimer;

// A table worked with one finger: dragging scrolls it both ways one pixel per
// pixel, holding a cell for 1.5 s reports a long press, and two quick taps on
// the same cell run the table's standard double-click handling.
class DTableView : public QTableView {
    Q_OBJECT
public:
    explicit DTableView(QWidget* parent = nullptr);

    void setTapClock(DoubleTap::Clock clock) { m_tap.setClock(std::move(clock)); }

public slots:
    void timeout();

signals:
    void sigLpress(QModelIndex index);
    void sigDouble(QModelIndex index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // The window system's double click is the second press of two quick
    // ones; whether it makes a double tap is the tap rule's call.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    DoubleTap m_tap;
    QPoint m_pressPoint;
    int m_pressScrollV = 0;
    int m_pressScrollH = 0;
    QTimer* m_longPress;
};
