#pragma once

// Finger gestures for the widget tests, and a paint counter. The events travel the way the window
// system delivers them (mouse grab on press, the held button on every move),
// so include this header before any other QtTest header.

#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

#include <QTimer>
#include <QWidget>

namespace touch {

inline void press(QWidget* widget, QPoint pos)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

inline void move(QWidget* widget, QPoint pos)
{
    QTest::mouseMove(widget, pos);
}

inline void release(QWidget* widget, QPoint pos)
{
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

// Moves the held finger in steps of at most `step` pixels, as a real drag
// reports it.
inline void drag(QWidget* widget, QPoint from, QPoint to, int step = 5)
{
    const QPoint travel = to - from;
    const int steps = qMax(1, qMax(qAbs(travel.x()), qAbs(travel.y())) / step);
    for (int i = 1; i <= steps; ++i)
        move(widget, from + travel * i / steps);
}

// Shows a widget as its own window at the given size and waits until it can
// take events.
inline bool showAt(QWidget* widget, QSize size)
{
    widget->resize(size);
    widget->show();
    return QTest::qWaitForWindowExposed(widget);
}

// Lets a running single-shot timer expire now instead of waiting it out.
// False when the timer was not running or did not fire.
inline bool expireNow(QTimer* timer)
{
    if (!timer || !timer->isActive())
        return false;
    QSignalSpy fired(timer, &QTimer::timeout);
    timer->start(0);
    return fired.wait(1000);
}

// Counts the paint events of the widgets it is installed on as an event
// filter; it lets every event through.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace touch
