#pragma once

// Finger work on an EQ panel: where a band's dot sits on the panel's curve,
// a drag of it one settled step at a time, and the messages a panel sent.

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

// Presses a dot and lets the finger settle (the first move after a press is
// only taken as settling).
inline void grab(CTouchViewPEQ* curve, QPoint dot)
{
    touch::press(curve, dot);
    touch::move(curve, dot + QPoint(1, 0));
}

// One step of a drag, applied at once.
inline void dragTo(CTouchViewPEQ* curve, QPoint to)
{
    touch::move(curve, to);
    touch::expireNow(curve->findChild<QTimer*>(QStringLiteral("moveTimer")));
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
