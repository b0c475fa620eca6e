#pragma once

// The gate's static transfer curve: both axes from -135 dB to 0 dB. Above
// the threshold the curve is the 1:1 line; at the threshold it drops to the
// bottom edge.

#include "eq/curves/dynamics_curve_view.h"

class GATE_VIEW : public DynamicsCurveView {
    Q_OBJECT
public:
    explicit GATE_VIEW(QWidget* parent = nullptr);

    // th: raw threshold 0..32 (dB = 3 x raw - 135); drop: percent; sw: the
    // switch byte.
    void setParam(int th, int drop, int sw);

protected:
    // The threshold on the 1:1 line and the foot of the drop on the bottom
    // edge, in whole pixels.
    QPoint thresholdPoint() const;
    QPoint dropPoint() const;
    void painterLine() override;

    int m_threshold = -1;   // dB
    int m_drop = -1;
    int m_sw = 0;
};
