#pragma once

// The compressor's static transfer curve: output level (+20 dB at the top to
// -80 dB at the bottom) against input level (-80 dB left to +20 dB right).
// Below the threshold the curve is the 1:1 line, above it the slope is
// 1 - ratio / 100; a knee rounds the corner and the make-up gain lifts the
// whole curve, the lift tinted.

#include "eq/curves/dynamics_curve_view.h"

#include <QPointF>

class COMP_VIEW : public DynamicsCurveView {
    Q_OBJECT
public:
    explicit COMP_VIEW(QWidget* parent = nullptr);

    // th: raw threshold (dB = raw - 50); ratio: raw 0..100 (100 / (100 - raw)
    // : 1, 100 infinite); sw: the switch byte; knee: knee width in pixels;
    // gain: make-up gain in whole dB.
    void setParam(int th, int ratio, int sw, int knee, int gain);

protected:
    // The curve's corners in pixels: the -80 dB corner A, the threshold T on
    // the 1:1 line and the output E at +20 dB input; `lift` is the make-up
    // gain in pixels that raises all three.
    struct Corners {
        QPointF a, t, e;
        int lift = 0;
    };
    Corners corners() const;
    void painterLine() override;

    int m_threshold = -10;   // dB
    int m_ratio = 0;
    int m_knee = 0;
    int m_gain = 0;
    int m_sw = 0;
};
