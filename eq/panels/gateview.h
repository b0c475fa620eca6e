#pragma once

// The gate panel: the gate sub-page of the input and stereo input pages. It
// edits the bound channel's gate block (record bytes 14-18) in place with
// four sliders (threshold, attack, hold, release) and the on switch, beside
// the gate's transfer curve. Edits change nothing on screen until the change
// comes back through onHandleUI.

#include "eq/panels/dynamicspanel.h"

namespace Ui {
class GateView;
}

class GateView : public DynamicsPanel {
    Q_OBJECT
public:
    // Parameter indexes: block bytes, message values and encoder controls.
    enum Param { Threshold = 0, Attack = 1, Hold = 2, Release = 3 };
    // The drop the panel's curve is drawn with, in percent.
    static constexpr int kDrop = 100;

    explicit GateView(QWidget* parent = nullptr);
    ~GateView() override;

    // Binds the panel to `ch` and its gate block (the address of record
    // byte 14) and loads every control; writes and sends nothing.
    void init(unionCH ch, unsigned char* gate);

    // Slider `param` (0 to 3) to `raw` with its value text; any other param
    // does nothing.
    void setGateSliderValue(int param, int raw);
    // The curve: raw threshold, drop in percent, switch byte.
    void setParam(int th, int drop, int sw);
    // The gate switch, silently.
    void setCompSw(int sw);
    void setText();

    // What an embedding page calls from its onHandleUI: shows a gate change
    // of the bound channel from its record (CTL_GATE with an index or -1 for
    // all four, CTL_GATE_SW). Other messages are left.
    void onHandleUI(const MessageCtl& msg);

public slots:
    void on_verticalSlider_GATE_TH_sliderMoved(int position);
    void on_verticalSlider_GATE_Attack_sliderMoved(int position);
    void on_verticalSlider_GATE_Hold_sliderMoved(int position);
    void on_verticalSlider_GATE_Release_sliderMoved(int position);
    void on_widget_GATE_SW_checkedChanged(bool SW);

private:
    StrGATE* gate() const { return reinterpret_cast<StrGATE*>(block()); }

    Ui::GateView* ui;
};
