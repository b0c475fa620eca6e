#pragma once

#include "widgets/doubletap.h"

#include <QListView>

class QTimer;

// A list worked with one finger: dragging scrolls it one pixel per pixel,
// holding a row for a second reports a long press, and two quick taps on the
// same row run the list's standard double-click handling.
class DListView : public QListView {
    Q_OBJECT
public:
    explicit DListView(QWidget* parent = nullptr);

    // Makes `row` the only selected and the current row; a row the model does
    // not have leaves none.
    void setCurrentRow(int row);
    void setTapClock(DoubleTap::Clock clock) { m_tap.setClock(std::move(clock)); }

public slots:
    void timeout();

signals:
    void sigLpress(QModelIndex index);
    void sigCurrentIndexChange(QModelIndex index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // The window system's double click is the second press of two quick
    // ones; whether it makes a double tap is the tap rule's call.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    DoubleTap m_tap;
    QPoint m_pressPoint;
    int m_pressScroll = 0;
    QTimer* m_longPress;
};
