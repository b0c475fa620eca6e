#pragma once

// The EQ panel of an AUX bus (local and expansion units'): fifteen bands,
// parametric on the curve or graphic on fifteen faders at 20 Hz to 16 kHz.

#include "eq/panels/bus_eq_panel.h"

class Ui_PeqView15;

class PeqView15 : public BusEqPanel {
    Q_OBJECT
public:
    static constexpr int BANDS = 15;

    explicit PeqView15(QWidget* parent = nullptr);
    ~PeqView15() override;

private:
    Ui_PeqView15* ui;
};
