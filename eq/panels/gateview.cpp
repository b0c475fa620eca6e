/*
 * Runs the gate panel. The constructor gives DynamicsPanel the four sliders, their value labels
 * and text formatters, the gate's control codes, the switch field's offset and the gate encoder
 * target. init binds a channel's gate bytes and loads the sliders, curve and switch from them.
 * onHandleUI redraws from the record when a gate message for the bound channel arrives. Slider
 * moves and the switch are handed to DynamicsPanel's editSlider and editSwitch by Param index.
 */
#include "eq/panels/gateview.h"

#include "ui_gateview.h"

#include "core/comcon_gate.h"
#include "core/comcon_text.h"
#include "core/encoder_targets.h"

#include <cstddef>

namespace {

// One raw step is 3 dB, and raw 45 reads 0 dB: raw 0 gives "-135dB" and raw 40 gives "-15dB".
QString thresholdText(int raw)
{
    return QString::number(3 * raw - 135) + QStringLiteral("dB");
}

// Attack, hold and release are shown exactly as raw, so raw 25 reads "25ms".
QString timeText(int raw)
{
    return QString::number(raw) + QStringLiteral("ms");
}

} // namespace

// The switch offset comes from offsetof(StrGATE, sw), so it follows the struct layout rather than
// a fixed byte number.
GateView::GateView(QWidget* parent)
    : DynamicsPanel(parent,
                    {CTL_GATE, CTL_GATE_SW, int(offsetof(StrGATE, sw)), comCon::ENCODER_GATE, "GateView::sendSignal"}),
      ui(new Ui::GateView)
{
    ui->setupUi(this);
    setupPanel(
        {
            {Threshold, ui->verticalSlider_GATE_TH, ui->label_GATE_TH_V, &thresholdText},
            {Attack, ui->verticalSlider_GATE_Attack, ui->label_GATE_Attack_V, &timeText},
            {Hold, ui->verticalSlider_GATE_Hold, ui->label_GATE_Hold_V, &timeText},
            {Release, ui->verticalSlider_GATE_Release, ui->label_GATE_Release_V, &timeText},
        },
        ui->widget_GATE_SW, ui->widget_GATE_2);
}

GateView::~GateView()
{
    delete ui;
}

void GateView::init(unionCH ch, unsigned char* gate)
{
    bind(ch, gate);
    if (!gate)
        return;
    // The block bytes are indexed by Param, so gate[Threshold] is the raw threshold. The sliders
    // load before the curve and the switch.
    for (int param : {Threshold, Attack, Hold, Release})
        setGateSliderValue(param, gate[param]);
    setParam(this->gate()->threshold, kDrop, this->gate()->sw);
    setCompSw(this->gate()->sw);
    setText();
}

void GateView::setGateSliderValue(int param, int raw)
{
    showSliderValue(param, raw);
}

void GateView::setParam(int th, int drop, int sw)
{
    ui->widget_GATE_2->setParam(th, drop, sw);
}

void GateView::setCompSw(int sw)
{
    ui->widget_GATE_SW->setChecked(sw != 0);
}

void GateView::setText()
{
    ui->label_GATE->setText(comCon::set_text(46));
    ui->label_GATE_TH->setText(comCon::set_text(19));
    ui->label_GATE_Attack->setText(comCon::set_text(21));
    ui->label_GATE_Hold->setText(comCon::set_text(48));
    ui->label_GATE_Release->setText(comCon::set_text(22));
}

void GateView::onHandleUI(const MessageCtl& msg)
{
    // Messages come for every channel. Only those for the bound channel, with a block present, are
    // drawn.
    if (!block() || msg.CH != boundChannel())
        return;
    const StrGATE& block = *gate();
    switch (msg.CTL) {
    case CTL_GATE:
        // -1 reloads all four sliders and an index 0..3 reloads one. Any other value leaves the
        // sliders but still redraws the curve, because setParam runs after the if-chain.
        if (msg.value == -1) {
            for (int param : {Threshold, Attack, Hold, Release})
                setGateSliderValue(param, this->block()[param]);
        } else if (msg.value >= Threshold && msg.value <= Release) {
            setGateSliderValue(msg.value, this->block()[msg.value]);
        }
        setParam(block.threshold, kDrop, block.sw);
        break;
    case CTL_GATE_SW:
        setCompSw(block.sw);
        setParam(block.threshold, kDrop, block.sw);
        break;
    default:
        break;
    }
}

void GateView::on_verticalSlider_GATE_TH_sliderMoved(int position)
{
    editSlider(Threshold, position);
}

void GateView::on_verticalSlider_GATE_Attack_sliderMoved(int position)
{
    editSlider(Attack, position);
}

void GateView::on_verticalSlider_GATE_Hold_sliderMoved(int position)
{
    editSlider(Hold, position);
}

void GateView::on_verticalSlider_GATE_Release_sliderMoved(int position)
{
    editSlider(Release, position);
}

void GateView::on_widget_GATE_SW_checkedChanged(bool SW)
{
    editSwitch(SW);
}
