/*
 * Drives the compressor panel. The constructor wires five slider rows into DynamicsPanel with
 * their value-text functions, and sets up the meters and the three knee buttons; init binds a
 * channel's compressor block and loads every control from its bytes. Operator edits go out through
 * the DynamicsPanel edit helpers, allButtonType and the side-chain picker, which write the block
 * and announce the change; onHandleUI then redraws sliders, curve, switch and knee buttons from
 * the block. setCompGain decides whether the curve uses the stored knee and make-up gain.
 */
#include "eq/panels/compview.h"

#include "ui_compview.h"

#include "eq/eq_log.h"

#include "core/comcon_convert.h"
#include "core/comcon_gate.h"
#include "core/comcon_state.h"
#include "core/comcon_text.h"
#include "core/encoder_targets.h"
#include "widgets/button_styles.h"
#include "widgets/chpopup.h"
#include "widgets/pagecaptions.h"

#include <QButtonGroup>
#include <QPointer>

#include <cstddef>

namespace {

// Raw values above 99 read as infinite and the rest go through comCon::CompRatio with two
// decimals, so raw 100 gives "INF : 1".
QString ratioText(int raw)
{
    const QString ratio = raw > 99 ? QStringLiteral("INF") : QString::number(comCon::CompRatio(raw), 'f', 2);
    return ratio + QStringLiteral(" : 1");
}

// Maps raw 0..127 linearly onto 0..500 ms with integer division: raw 127 gives 500ms, raw 64 gives
// 32000/127 = 251ms.
QString attackText(int raw)
{
    return QString::number(raw * 500 / 127) + QStringLiteral("ms");
}

// Same scaling onto 0..2000 ms: raw 127 gives 2000ms, raw 64 gives 128000/127 = 1007ms.
QString releaseText(int raw)
{
    return QString::number(raw * 2000 / 127) + QStringLiteral("ms");
}

// The meters: input and output over -70..+30 dB, the gain reduction over
// 0..100 dB hanging from the top.
void setUpMeters(DLevelBarView* input, DLevelBarView* output, DLevelBarView* reduction)
{
    // Eleven positions, 0 to 100 in steps of ten, pair with the eleven dB marks of the input and
    // output scales.
    QList<int> tenths;
    for (int percent = 0; percent <= 100; percent += 10)
        tenths << percent;
    for (DLevelBarView* level : {input, output}) {
        level->setList({-70, -60, -50, -40, -30, -20, -10, 0, 5, 10, 30}, tenths, {});
        level->setLevelSize(15);
        level->setDistributionColor(70, 90);
        level->setBarSize(6);
        level->setBarSpace(2);
        level->setValue(0, 0);
    }
    // The reduction scale reuses the same eleven numbers as its marks, so each mark sits at its
    // own position.
    QList<double> reductions;
    for (int percent : tenths)
        reductions << percent;
    reduction->setList(reductions, tenths, {});
    reduction->setLevelSize(15);
    reduction->setDistributionColor(0, 0);
    reduction->setBarSize(6);
    reduction->setBarSpace(2);
    reduction->setOrientation(3);
    reduction->setValue(0, 0);
}

} // namespace

// The switch byte is taken from the StrCOMP layout, so editSwitch writes the sw field that
// showCurve and setCompSw read back.
CompView::CompView(QWidget* parent)
    : DynamicsPanel(parent,
                    {CTL_COMP, CTL_COMP_SW, int(offsetof(StrCOMP, sw)), comCon::ENCODER_COMP, "CompView::sendSignal"}),
      ui(new Ui::CompView),
      m_kneeButtons(new QButtonGroup(this))
{
    ui->setupUi(this);
    setUpMeters(ui->widget_level_input, ui->widget_level_output, ui->widget_level_GR);
    setupPanel(
        {
            {Threshold, ui->verticalSlider_COMP_TH, ui->label_COMP_TH_V, &CompTH},
            {Ratio, ui->verticalSlider_COMP_Ratio, ui->label_COMP_Ratio_V, &ratioText},
            {Attack, ui->verticalSlider_COMP_Attack, ui->label_COMP_Attack_V, &attackText},
            {Release, ui->verticalSlider_COMP_Release, ui->label_COMP_Release_V, &releaseText},
            {Gain, ui->verticalSlider_COMP_Gain, ui->label_COMP_Gain_V, &QString_Vol},
        },
        ui->widget_COMP_SW, ui->widget_COMP_2);

    // Button ids equal the knee values stored in the block, so idClicked hands allButtonType the
    // value to write, and setCompGainType finds the button of a stored knee by that value.
    m_kneeButtons->addButton(ui->toolButton_CompType1, 0);
    m_kneeButtons->addButton(ui->toolButton_CompType2, 1);
    m_kneeButtons->addButton(ui->toolButton_CompType3, 2);
    connect(m_kneeButtons, &QButtonGroup::idClicked, this, &CompView::allButtonType);
}

CompView::~CompView()
{
    delete ui;
}

void CompView::init(unionCH ch, unsigned char* comp)
{
    // Bound before the null check, so a null block leaves the panel unbound and later edits are
    // dropped by isBound.
    bind(ch, comp);
    if (!comp)
        return;
    // The Param values double as byte offsets into the block, so comp[Gain] reads byte 5 of the
    // block.
    for (int param : {Threshold, Ratio, Attack, Release, Gain})
        setCompSliderValue(param, comp[param]);
    setCompGainType(comp[Knee]);
    showCurve();
    setCompSw(this->comp()->sw);
    setText();
    updateLevelValue();
}

void CompView::showCurve()
{
    const StrCOMP& block = *comp();
    if (m_gainGroupShown)
        setParam(block.threshold, block.ratio, block.sw, block.knee, block.gain);
    else   // without the knee and gain controls: a hard knee without make-up gain
        ui->widget_COMP_2->setParam(block.threshold, block.ratio, block.sw, 0, 0);
}

void CompView::setCompSliderValue(int param, int raw)
{
    showSliderValue(param, raw);
}

void CompView::setParam(int th, int ratio, int sw, int knee, int gain)
{
    ui->widget_COMP_2->setParam(th, ratio, sw, comCon::CompGainType(knee), comCon::StringToIntGain(gain));
}

void CompView::setCompSw(int sw)
{
    ui->widget_COMP_SW->setChecked(sw != 0);
}

void CompView::setCompGainType(int knee)
{
    // All three are switched off first, so at most the button whose id is `knee` is left lit.
    const QList<QAbstractButton*> buttons = m_kneeButtons->buttons();
    for (QAbstractButton* button : buttons)
        comCon::TButtonSW_2(qobject_cast<QToolButton*>(button), 0);
    comCon::TButtonSW_2(qobject_cast<QToolButton*>(m_kneeButtons->button(knee)), 127);
}

void CompView::setSideChain(unionCH source)
{
    qCDebug(lcEq).noquote() << "CompView::setSideChain" << source.type << source.num;
    // A source equal to the bound channel is how "no source" is stored by the side-chain click, so
    // it gets the same caption as type 0 or a source naming no channel.
    const bool named = source.type != 0 && source != boundChannel() && comCon::checkedChannelIndex(source) >= 0;
    ui->toolButton_SideChain->setText(named ? comCon::ChannelName(source) : comCon::set_text(54));
}

void CompView::updateLevelValue()
{
    if (!block())
        return;
    // CompLevel index 0 feeds the input meter, 2 the gain reduction and 1 the output.
    ui->widget_level_input->setValue(comCon::CompLevel[0], 0);
    ui->widget_level_GR->setValue(comCon::CompLevel[2], 0);
    ui->widget_level_output->setValue(comCon::CompLevel[1], 0);
}

void CompView::setText()
{
    ui->label_COMP->setText(comCon::set_text(40));
    ui->label_COMP_Attack->setText(comCon::set_text(21));
    ui->label_COMP_Release->setText(comCon::set_text(22));
    ui->label_COMP_TH->setText(comCon::set_text(19));
    ui->label_COMP_Ratio->setText(comCon::set_text(20));
    ui->label_CH_SideChain->setText(comCon::set_text(62));
    // Refreshed here so the side-chain caption follows a language change; an unbound panel passes
    // a default-constructed source.
    setSideChain(block() ? comp()->sideChain : unionCH());
    // Each row gives one widget its English, simplified Chinese and traditional Chinese caption;
    // SysData.language picks which of the three is written.
    PageCaptions::write(
        {
            {ui->label_Gain, QStringLiteral("Out Gain"), QStringLiteral("输出增益"), QStringLiteral("輸出增益")},
            {ui->toolButton_CompType1, QStringLiteral("Hard"), QStringLiteral("硬压"), QStringLiteral("硬壓")},
            {ui->toolButton_CompType2, QStringLiteral("Med"), QStringLiteral("中等"), QStringLiteral("中等")},
            {ui->toolButton_CompType3, QStringLiteral("Soft"), QStringLiteral("软压"), QStringLiteral("軟壓")},
            {ui->label_Prev, QStringLiteral("Prev"), QStringLiteral("压缩前"), QStringLiteral("壓縮前")},
            {ui->label_Post, QStringLiteral("Post"), QStringLiteral("压缩后"), QStringLiteral("壓縮後")},
            {ui->label_GR, QStringLiteral("G-R"), QStringLiteral("衰减量"), QStringLiteral("衰減量")},
        },
        comCon::SysData.language);
}

void CompView::setCompGain(bool show)
{
    // Kept for showCurve, which draws a hard knee without make-up gain while this is false.
    m_gainGroupShown = show;
    for (QWidget* widget : std::initializer_list<QWidget*>{
             ui->label_Gain, ui->label_GR, ui->label_Prev, ui->label_Post, ui->label_COMP_Gain_V,
             ui->verticalSlider_COMP_Gain, ui->widget_level_GR, ui->widget_level_input, ui->widget_level_output,
             ui->toolButton_CompType1, ui->toolButton_CompType2, ui->toolButton_CompType3})
        widget->setVisible(show);
}

void CompView::onHandleUI(const MessageCtl& msg)
{
    // Messages for another channel, or arriving while no block is bound, are left alone.
    if (!block() || msg.CH != boundChannel())
        return;
    const StrCOMP& block = *comp();
    switch (msg.CTL) {
    case CTL_COMP:
        // Value -1 reloads every slider and 0..5 reloads one; index 4 has no slider and
        // showSliderValue ignores it. A knee change arrives with value 6, outside that range, so
        // only the curve and knee buttons react to it.
        if (msg.value == -1) {
            for (int param : {Threshold, Ratio, Attack, Release, Gain})
                setCompSliderValue(param, this->block()[param]);
        } else if (msg.value >= Threshold && msg.value <= Gain) {
            setCompSliderValue(msg.value, this->block()[msg.value]);
        }
        setParam(block.threshold, block.ratio, block.sw, block.knee, block.gain);
        setCompGainType(block.knee);
        break;
    case CTL_COMP_SW:
        setCompSw(block.sw);
        setParam(block.threshold, block.ratio, block.sw, block.knee, block.gain);
        break;
    case CTL_COMP_SIDECHAIN:
        setSideChain(block.sideChain);
        break;
    default:
        break;
    }
}

// Any type not listed, such as the buses, falls to the default, which hides the local and
// expansion inputs and the effect returns.
QList<int> CompView::sideChainHiddenTypes(int type)
{
    switch (type) {
    case CHANNEL_INPUT:   // only the local inputs
        return {CHANNEL_AUX, CHANNEL_FX, CHANNEL_DIGIT, CHANNEL_MAIN, CHANNEL_SLAVE_A_INPUT,
                CHANNEL_SLAVE_A_AUX, CHANNEL_SLAVE_B_INPUT, CHANNEL_SLAVE_B_AUX, CHANNEL_STEREO};
    case CHANNEL_SLAVE_A_INPUT:
    case CHANNEL_SLAVE_B_INPUT:   // the inputs of both expansion units
        return {CHANNEL_INPUT, CHANNEL_AUX, CHANNEL_FX, CHANNEL_DIGIT, CHANNEL_MAIN,
                CHANNEL_SLAVE_A_AUX, CHANNEL_SLAVE_B_AUX, CHANNEL_STEREO};
    case CHANNEL_DIGIT:
    case CHANNEL_STEREO:
    case CHANNEL_FX:
        return {CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_B_INPUT};
    default:   // buses
        return {CHANNEL_INPUT, CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_B_INPUT, CHANNEL_FX};
    }
}

void CompView::allButtonType(int type)
{
    if (!isBound())
        return;
    // The block is written before the announcement; the lit button changes only when onHandleUI
    // sees the CTL_COMP message come back.
    comp()->knee = static_cast<unsigned char>(type);
    sendSignal(CTL_COMP, boundChannel().type, boundChannel().num, Knee);
}

// Each slider slot passes its Param index; editSlider writes that block byte and announces
// CTL_COMP with the index as value.
void CompView::on_verticalSlider_COMP_TH_sliderMoved(int position)
{
    editSlider(Threshold, position);
}

void CompView::on_verticalSlider_COMP_Ratio_sliderMoved(int position)
{
    editSlider(Ratio, position);
}

void CompView::on_verticalSlider_COMP_Attack_sliderMoved(int position)
{
    editSlider(Attack, position);
}

void CompView::on_verticalSlider_COMP_Release_sliderMoved(int position)
{
    editSlider(Release, position);
}

void CompView::on_widget_COMP_SW_checkedChanged(bool SW)
{
    editSwitch(SW);
}

void CompView::on_verticalSlider_COMP_Gain_sliderMoved(int position)
{
    editSlider(Gain, position);
}

void CompView::on_toolButton_SideChain_clicked()
{
    if (!isBound())
        return;
    // The source belongs to the channel bound when the picker opens, even
    // if the panel is bound to another one while the operator chooses.
    const unionCH channel = boundChannel();
    StrCOMP* const block = comp();
    const unionCH stored = block->sideChain;
    // Lets the code after the picker tell whether the panel still exists.
    QPointer<CompView> alive(this);
    // The picker opens on the stored source. The branches below work like this: with stored
    // channel 3, choosing X gives type 0, which differs, so the channel itself is stored. With
    // stored type 0, choosing X again is equal and has type 0, so the channel is stored too. An
    // unchanged real source is left as it is.
    const unionCH chosen = CHPopup::PopupViewInit(comCon::BaseWindows, comCon::set_text(62), stored, {stored}, false,
                                                  sideChainHiddenTypes(channel.type));
    // No source is stored as the channel itself: the "X" button (type 0)
    // and the channel's own button mean the same.
    if (chosen != stored)
        block->sideChain = chosen.type != 0 ? chosen : channel;
    else if (chosen.type == 0)
        block->sideChain = channel;
    if (!alive)
        return;
    // The caption is updated only if the panel still shows the channel the picker was opened for;
    // the announcement always names that channel.
    if (channel == boundChannel())
        setSideChain(chosen);
    sendSignal(CTL_COMP_SIDECHAIN, channel.type, channel.num, SideChain);
}

void CompView::registerTouchAreas()
{
    // The base registers the slider areas; the knee buttons get click areas with no enlargement.
    DynamicsPanel::registerTouchAreas();
    m_touch.addTouchAreas({
        {ui->toolButton_CompType1, "click", 0, 0, 0, 0},
        {ui->toolButton_CompType2, "click", 0, 0, 0, 0},
        {ui->toolButton_CompType3, "click", 0, 0, 0, 0},
    });
}
