#pragma once

// Finger gestures for widget and page tests, and a paint counter. The events
// travel the way the window system delivers them (mouse grab on press, the
// held button on every move, the widget under the finger found by the
// window): everything built on the test support library is compiled with
// QTEST_QPA_MOUSE_HANDLING (tests/CMakeLists.txt), which QtTest's headers
// read, precompiled or not.

#ifndef QTEST_QPA_MOUSE_HANDLING
#error "QtTest's mouse events must travel as the window system delivers them: link vevoro_testsupport"
#endif
// QTest and the spy only: the QtTest module header brings every header of
// Qt's core module into each test that is compiled without the tests'
// precompiled header.
#include <QSignalSpy>
#include <QTest>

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

// A short tap: press and release on the same spot (the widget's centre when
// no spot is given).
inline void tap(QWidget* widget, QPoint pos)
{
    press(widget, pos);
    release(widget, pos);
}

inline void tap(QWidget* widget)
{
    tap(widget, widget->rect().center());
}

// A press at a screen position of a shown window: the window hands it to
// whichever of its widgets lies there, as a real touch would.
inline void pressAt(QWidget* window, QPoint global)
{
    press(window->window(), window->window()->mapFromGlobal(global));
}

inline void releaseAt(QWidget* window, QPoint global)
{
    release(window->window(), window->window()->mapFromGlobal(global));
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
    return fired.wait(30000);
}

// The hold timer of a touch widget (faders, lists, button rows name theirs
// "longPressTimer").
inline QTimer* longPressTimer(QObject* owner)
{
    return owner->findChild<QTimer*>(QStringLiteral("longPressTimer"));
}

// Presses and keeps the finger still until `timer`, the hold timer watching
// the press, has fired once; it is made to run out at once. The press
// delivers the events waiting before it (a sub-page's first paint among
// them), which on a loaded machine can outlast the hold time: the timer may
// have fired before the press returns, and that counts. The finger stays
// down. False when the timer never fired.
inline bool hold(QWidget* widget, QPoint pos, QTimer* timer)
{
    if (!timer)
        return false;
    QSignalSpy fired(timer, &QTimer::timeout);
    press(widget, pos);
    if (timer->isActive())
        timer->start(0);
    return !fired.isEmpty() || fired.wait(30000);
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
