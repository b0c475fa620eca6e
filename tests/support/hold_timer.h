#pragma once

// Gestures whose timing the machine's speed must not change: a drag or a tap
// on a widget that watches a press with a hold timer.

#include "touch.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace touch {

// Holds a hold timer back while it lives: a drag's finger moves within the
// hold time on its own clock, however long a loaded (or sanitized) machine
// takes to deliver the press and the events queued behind it before the
// first move. The widget stops the timer at that move as usual.
class HoldTimerHeldOff : public QObject {
public:
    explicit HoldTimerHeldOff(QTimer* timer) : m_timer(timer)
    {
        if (m_timer)
            m_timer->installEventFilter(this);
    }
    ~HoldTimerHeldOff() override
    {
        if (m_timer)
            m_timer->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Timer; }

private:
    QPointer<QTimer> m_timer;
};

// A tap that stays a tap however long the machine takes between its press
// and its release: `holdTimer`, the hold timer watching the press, is held off.
inline void tapHeldOff(QWidget* widget, QPoint pos, QTimer* holdTimer)
{
    const HoldTimerHeldOff heldOff(holdTimer);
    tap(widget, pos);
}

} // namespace touch
