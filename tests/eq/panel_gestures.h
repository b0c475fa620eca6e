#pragma once

// Finger work on an EQ panel: where a band's dot sits on the panel's curve,
// a drag of it one settled step at a time, and the messages a panel sent.

#include "hold_timer.h"
#include "touch.h"

#include "record_notation.h"

#include "eq/curves/ctouchviewpeq.h"
#include "eq/curves/eq_response.h"

#include "core/comcon.h"

#include <QTimer>

namespace panel {

// The centre of a band's dot on a full-size curve.
inline QPoint dotOf(const CTouchViewPEQ* curve, qint32 frequency, int gain)
{
    const EqPlot plot = EqPlot::forWidget(curve->width(), curve->height(), false);
    return QPointF(float(plot.x(frequency)), float(plot.y(comCon::GainToShowValue(static_cast<unsigned char>(gain)))))
        .toPoint();
}

inline QTimer* moveTimer(CTouchViewPEQ* curve)
{
    return curve->findChild<QTimer*>(QStringLiteral("moveTimer"));
}

// Presses a dot and lets the finger settle (the first move after a press is
// only taken as settling). The finger is on the move: the curve's hold timer
// is held off until the first step stops it, however long a loaded machine
// takes between the press and that step.
inline void grab(CTouchViewPEQ* curve, QPoint dot)
{
    const touch::HoldTimerHeldOff holdHeldOff(touch::longPressTimer(curve));
    touch::press(curve, dot);
    touch::move(curve, dot + QPoint(1, 0));
}

// One step of a drag, applied at once: the step's settle timer runs out when
// the move has arrived, not while it is being delivered. True when the step
// was applied then.
inline bool dragTo(CTouchViewPEQ* curve, QPoint to)
{
    const touch::HoldTimerHeldOff holdHeldOff(touch::longPressTimer(curve));
    {
        const touch::HoldTimerHeldOff settleHeldOff(moveTimer(curve));
        touch::move(curve, to);
    }
    return touch::expireNow(moveTimer(curve));
}

// A message the panel sends, in the one message notation.
inline QString sent(int ctl, unionCH ch, int value)
{
    return describe(::message(ctl, ch, value));
}

inline QPair<int, int> encoderTarget()
{
    const comCon::ClickTarget target = comCon::clickTarget();
    return {target.ClickType, target.ClickControl};
}

} // namespace panel
