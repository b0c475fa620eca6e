#pragma once

// The compressor panel: the compressor sub-page of the input, stereo,
// digital, effect-return, AUX bus and main bus pages. It edits the bound
// channel's compressor block (record bytes 19-27) in place: five sliders
// (threshold, ratio, attack, release, make-up gain), three knee buttons, the
// on switch and the side-chain source, beside the transfer curve and the
// input, gain-reduction and output meters.
//
// Slider, knee and switch edits change nothing on screen until the change
// comes back through onHandleUI; the side-chain button shows its new source
// at once.

#include "eq/panels/dynamicspanel.h"

class QButtonGroup;

namespace Ui {
class CompView;
}

class CompView : public DynamicsPanel {
    Q_OBJECT
public:
    // Parameter indexes: block bytes, message values and encoder controls.
    enum Param { Threshold = 0, Ratio = 1, Attack = 2, Release = 3, Gain = 5, Knee = 6, SideChain = 7 };

    explicit CompView(QWidget* parent = nullptr);
    ~CompView() override;

    // Binds the panel to `ch` and its compressor block (the address of
    // record byte 19) and loads every control; writes and sends nothing.
    void init(unionCH ch, unsigned char* comp);

    // Slider `param` (0, 1, 2, 3 or 5) to `raw` with its value text; any
    // other param does nothing.
    void setCompSliderValue(int param, int raw);
    // The curve from the raw block bytes: threshold, ratio, switch, knee and
    // make-up gain (the last two converted for the curve).
    void setParam(int th, int ratio, int sw, int knee, int gain);
    // The switch, silently.
    void setCompSw(int sw);
    // Lights the knee button of 0 hard, 1 medium, 2 soft; any other value
    // leaves all three unlit.
    void setCompGainType(int knee);
    // The side-chain button: the source's default name, or "close" for no
    // source, the bound channel itself or a source naming no channel.
    void setSideChain(unionCH source);
    // The meters from comCon::CompLevel; nothing while unbound.
    void updateLevelValue();
    void setText();
    // Shows or hides the make-up gain, the meters and the knee buttons.
    void setCompGain(bool show);

    // What an embedding page calls from its onHandleUI: shows a compressor
    // change of the bound channel from its record (CTL_COMP with an index or
    // -1 for all, CTL_COMP_SW, CTL_COMP_SIDECHAIN). Other messages are left.
    void onHandleUI(const MessageCtl& msg);

    // Channel types the side-chain picker hides for a channel of `type`.
    static QList<int> sideChainHiddenTypes(int type);

public slots:
    void allButtonType(int type);
    void on_verticalSlider_COMP_TH_sliderMoved(int position);
    void on_verticalSlider_COMP_Ratio_sliderMoved(int position);
    void on_verticalSlider_COMP_Attack_sliderMoved(int position);
    void on_verticalSlider_COMP_Release_sliderMoved(int position);
    void on_widget_COMP_SW_checkedChanged(bool SW);
    void on_verticalSlider_COMP_Gain_sliderMoved(int position);
    void on_toolButton_SideChain_clicked();

protected:
    void registerTouchAreas() override;

private:
    StrCOMP* comp() const { return reinterpret_cast<StrCOMP*>(block()); }
    void showCurve();

    Ui::CompView* ui;
    QButtonGroup* m_kneeButtons;
    bool m_gainGroupShown = true;
};
