// The effect blocks: block switches, parameter sliders, filter and
// distortion types, reverb and modulation modes. An edit writes the return's
// effect bytes (or its mode byte) and announces it; the block is redrawn
// from the record when the echo comes back. A mode choice goes to the main
// window, which writes the mode's built-in set and announces the mode.

#include "effects/fxwindows.h"

#include "core/encoder_targets.h"
#include "core/image_field.h"
#include "ui_fxwindows.h"

#include "effects/effects_log.h"

#include "core/comcon_convert.h"
#include "core/comcon_gate.h"
#include "core/comcon_tables.h"
#include "widgets/button_styles.h"
#include "widgets/cs_slider.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QSignalMapper>

#include <algorithm>
#include <iterator>

// Given to m_paramFocus as the look of every parameter slider that does not hold the encoder
// focus.
const char* const FxWindows::ParamSliderPlain =
    "QSlider::sub-page:horizontal{      border:1px solid rgb(74, 75, 67);} "
    "QSlider::add-page:horizontal{      border:1px solid rgb(74, 75, 67);}"
    "QSlider::handle:horizontal   {         border:1px solid rgb(110,110,110);}";
// The look of the one slider holding the encoder focus: the same three parts as the plain style,
// with one colour on both groove sides and the handle.
const char* const FxWindows::ParamSliderFocus =
    "QSlider::sub-page:horizontal{      border:1px solid rgb(197, 115, 33);} "
    "QSlider::add-page:horizontal{      border:1px solid rgb(197, 115, 33);}"
    "QSlider::handle:horizontal   {            border:1px solid rgb(197, 115, 33);}";

namespace {

// The bytes of a block in the effect area: its switch at [0], parameter n at
// [n], the type parameter after the sliders.
struct BlockLayout {
    // A capture-less lambda that turns into this function pointer; it picks the block's byte array
    // inside the effect area of a record.
    unsigned char* (*bytes)(StrEFF& eff);
    int sliders;           // parameters 1..sliders are sliders
    int typeParam;         // the parameter a type box writes, 0 for none
};
// Indexed by block number, 0 wah to 4 modulation; the type parameters, 4 for wah and 6 for
// distortion, sit one past the last slider.
const BlockLayout kLayouts[FxWindows::Blocks] = {
    {[](StrEFF& eff) { return eff.wah; }, 3, 4},
    {[](StrEFF& eff) { return eff.dis; }, 5, 6},
    {[](StrEFF& eff) { return eff.pit; }, 5, 0},
    {[](StrEFF& eff) { return eff.rev; }, 11, 0},
    {[](StrEFF& eff) { return eff.mod; }, 8, 0},
};

// Only these two blocks have mode lists and per-mode parameter masks.
constexpr int kReverbBlock = 3;
constexpr int kModulationBlock = 4;

// The parameters a mode uses, as bits 1..11; the others' sliders are
// disabled while it is chosen.
constexpr unsigned bits(int first, int last)
{
    // Bit n stands for parameter n, so bit 0 (the switch byte) is never set; for example bits(1,
    // 7) gives 254 and bits(8, 11) gives 3840.
    unsigned mask = 0;
    for (int n = first; n <= last; ++n)
        mask |= 1u << n;
    return mask;
}
// One mask per reverb mode, indexed by the mode number; for example mode 6 enables only sliders 8
// to 11 and disables 1 to 7.
const unsigned kReverbModeParams[] = {
    bits(1, 7), bits(1, 7), bits(1, 7), bits(1, 7), bits(1, 7),  bits(1, 7),
    bits(8, 11), bits(8, 11), bits(1, 11), bits(1, 11), bits(8, 11), bits(8, 11),
};
// One mask per modulation mode; for example mode 3, bits(3, 3) | bits(6, 7), is 8 + 64 + 128 =
// 200, so only sliders 3, 6 and 7 stay enabled.
const unsigned kModulationModeParams[] = {
    bits(1, 7), bits(1, 7), bits(6, 8), bits(3, 3) | bits(6, 7), bits(1, 7), bits(6, 8), bits(3, 3) | bits(6, 7),
    bits(6, 7),
};

// For example block 3 (reverb), parameter 2 gives 400 + 2 = 402; block 0, parameter 1 gives 101.
int paramCode(int block, int param)
{
    return 100 * (block + 1) + param;
}

// The value text for parameters that have no unit converter: the raw byte as a plain integer.
QString number(int raw)
{
    return QString::number(raw);
}

} // namespace

// --- construction -------------------------------------------------------------------------------

void FxWindows::setUpBlocks()
{
    // One slider with its value label and the function that turns a raw byte into the label text.
    struct Row {
        CS_Slider* slider;
        QLabel* value;
        QString (*text)(int);
    };
    // The rows are in parameter order: row i is parameter i + 1 and therefore byte i + 1 of the
    // block.
    const QVector<Row> wah{{ui->horizontalSlider_WAH_Filter, ui->label_Fx_WAH_V_Filter, comCon::Filter_QString},
                           {ui->horizontalSlider_WAH_Auto, ui->label_Fx_WAH_V_Auto, comCon::Percent_QString},
                           {ui->horizontalSlider_WAH_Resonance, ui->label_Fx_WAH_V_Resonnance, comCon::Percent_QString}};
    const QVector<Row> dis{{ui->horizontalSlider_DIS_PreGain, ui->label_Fx_DIS_V_PreGain, comCon::Percent_QString},
                           {ui->horizontalSlider_DIS_Filter, ui->label_Fx_DIS_V_Filter, comCon::Filter_QString},
                           {ui->horizontalSlider_DIS_Resonance, ui->label_Fx_DIS_V_Resonance, comCon::Percent_QString},
                           {ui->horizontalSlider_DIS_RC, ui->label_Fx_DIS_V_Rc, comCon::PreLP_QString},
                           {ui->horizontalSlider_DIS_PostGain, ui->label_Fx_DIS_V_PostGain, comCon::Percent_QString}};
    const QVector<Row> pit{{ui->horizontalSlider_PIT_Tone, ui->label_Fx_PIT_V_Tone, comCon::Tone_QString},
                           {ui->horizontalSlider_PIT_Fine, ui->label_Fx_PIT_V_Fine, number},
                           {ui->horizontalSlider_PIT_Filter, ui->label_Fx_PIT_V_Filter, comCon::Filter_QString},
                           {ui->horizontalSlider_PIT_Resonance, ui->label_Fx_PIT_V_Resonance, comCon::Percent_QString},
                           {ui->horizontalSlider_PIT_Dry, ui->label_Fx_PIT_V_Dry, comCon::Percent_QString}};
    const QVector<Row> rev{{ui->horizontalSlider_REV_LevelRev, ui->label_Fx_REV_V_LevelRev, comCon::Percent_QString},
                           {ui->horizontalSlider_REV_PreHP, ui->label_Fx_REV_V_PreHP, comCon::PreHP_QString},
                           {ui->horizontalSlider_REV_PreDelay, ui->label_Fx_REV_V_PreDelay, comCon::Delay_QString},
                           {ui->horizontalSlider_REV_TimeRev, ui->label_Fx_REV_V_TimeRev, comCon::TimeRev_QString},
                           {ui->horizontalSlider_REV_HDamp, ui->label_Fx_REV_V_HDamp, comCon::Percent_QString},
                           {ui->horizontalSlider_REV_Tone, ui->label_Fx_REV_V_Tone, comCon::Tone_list},
                           {ui->horizontalSlider_REV_ToneFreq, ui->label_Fx_REV_V_ToneFreq, number},
                           {ui->horizontalSlider_REV_LevelDel, ui->label_Fx_REV_V_LevelDel, comCon::Percent_QString},
                           {ui->horizontalSlider_REV_PreLP, ui->label_Fx_REV_V_PreLP, comCon::PreLP_QString},
                           {ui->horizontalSlider_REV_TimeDel, ui->label_Fx_REV_V_TimeDel, comCon::TimeDel_QString},
                           {ui->horizontalSlider_REV_Feedback, ui->label_Fx_REV_V_Feedback, comCon::Percent_QString}};
    const QVector<Row> mod{{ui->horizontalSlider_MOD_Level, ui->label_Fx_MOD_V_Level, comCon::Percent_QString},
                           {ui->horizontalSlider_MOD_DelTime, ui->label_Fx_MOD_V_DelTime, comCon::DelTime_QString},
                           {ui->horizontalSlider_MOD_Feedback, ui->label_Fx_MOD_V_Feedback, comCon::Percent_QString},
                           {ui->horizontalSlider_MOD_PreHP, ui->label_Fx_MOD_V_PreHP, comCon::PreHP_QString},
                           {ui->horizontalSlider_MOD_HDamp, ui->label_Fx_MOD_V_HDamp, comCon::Percent_QString},
                           {ui->horizontalSlider_MOD_Rate, ui->label_Fx_MOD_V_Rate, comCon::Rate_list},
                           {ui->horizontalSlider_MOD_Depth, ui->label_Fx_MOD_V_Depth, comCon::Percent_QString},
                           {ui->horizontalSlider_MOD_TremShape, ui->label_Fx_MOD_V_TremShape, number}};
    using Slot = void (FxWindows::*)(int);
    // Ties each block's rows to the slots that fix its block number, so one mapper argument (the
    // parameter number) is enough to find the code.
    const struct {
        const QVector<Row>& rows;
        Slot moved;
        Slot pressed;
    } blocks[Blocks] = {
        {wah, &FxWindows::SliderGroupSlot_WAH, &FxWindows::onSliderPressGroupSlot_WAH},
        {dis, &FxWindows::SliderGroupSlot_DIS, &FxWindows::onSliderPressGroupSlot_DIS},
        {pit, &FxWindows::SliderGroupSlot_PIT, &FxWindows::onSliderPressGroupSlot_PIT},
        {rev, &FxWindows::SliderGroupSlot_REV, &FxWindows::onSliderPressGroupSlot_REV},
        {mod, &FxWindows::SliderGroupSlot_MOD, &FxWindows::onSliderPressGroupSlot_MOD},
    };
    for (int block = 0; block < Blocks; ++block) {
        // Keeps the row count equal to the layout's slider count, so parameter codes, bytes and
        // the loops in Init_FxSet and FxMode line up.
        Q_ASSERT(blocks[block].rows.size() == kLayouts[block].sliders);
        // A value and a press mapper deliver the parameter number of the
        // slider the finger moved or pressed.
        auto* values = new QSignalMapper(this);
        auto* presses = new QSignalMapper(this);
        for (int i = 0; i < blocks[block].rows.size(); ++i) {
            const Row& row = blocks[block].rows.at(i);
            // The code is built from the parameter number (i + 1), not the row index, since byte 0
            // is the switch.
            const int code = paramCode(block, i + 1);
            // m_params ends up holding 3 + 5 + 5 + 11 + 8 = 32 entries, which param() searches by
            // code.
            m_params.append({code, row.slider, row.value, row.text});
            m_paramFocus.add(code, row.slider);
            values->setMapping(row.slider, i + 1);
            presses->setMapping(row.slider, i + 1);
            // sliderMoved fires only while the user drags, not on setValue, so redraws from the
            // record do not write and announce again.
            connect(row.slider, &QSlider::sliderMoved, values, qOverload<>(&QSignalMapper::map));
            connect(row.slider, &QSlider::sliderPressed, presses, qOverload<>(&QSignalMapper::map));
        }
        connect(values, &QSignalMapper::mappedInt, this, blocks[block].moved);
        connect(presses, &QSignalMapper::mappedInt, this, blocks[block].pressed);
    }
    // These three lists are indexed by block number like kLayouts, and allButtonFxButton and
    // showBlockSwitches rely on that.
    m_blockButtons = {ui->toolButton_WAH, ui->toolButton_DIS, ui->toolButton_PIT, ui->toolButton_REV,
                      ui->toolButton_MOD};
    m_blockSwitches = {ui->widget_SW_Fx_WAH, ui->widget_SW_Fx_DIS, ui->widget_SW_Fx_PIT, ui->widget_SW_Fx_REV,
                       ui->widget_SW_Fx_MOD};
    m_blockPages = {ui->page_WAH, ui->page_DIS, ui->page_PIT, ui->page_REV, ui->page_MOD};
}

const FxWindows::FxParam* FxWindows::param(int code) const
{
    // A linear search over the 32 entries; a code with no slider, such as a type parameter or byte
    // 0, gives null.
    const auto found = std::find_if(m_params.cbegin(), m_params.cend(),
                                    [code](const FxParam& p) { return p.code == code; });
    return found == m_params.cend() ? nullptr : &*found;
}

// --- edits ------------------------------------------------------------------------------------

void FxWindows::editParam(int block, int n)
{
    // Both guards matter: there is no record before the first selection, and a parameter number
    // with no slider has no value to write.
    StrCH* rec = record();
    const FxParam* edited = param(paramCode(block, n));
    if (!rec || !edited)
        return;
    // The control core reads the parameter for the effect processor meanwhile.
    comCon::storeField(&kLayouts[block].bytes(rec->eff)[n], edited->slider->value());
    // Announces the parameter by its code; the block is redrawn only when the echo comes back.
    sendSignal(CTL_FX_PARAM, CurrentCH.type, CurrentCH.num, paramCode(block, n));
}

void FxWindows::focusParam(int block, int n)
{
    // A press only moves the focus; the value is written later by the sliderMoved path.
    const int code = paramCode(block, n);
    if (!param(code))
        return;
    // Gives this slider the focus style and returns the one held before to the plain style.
    m_paramFocus.select(code);
    // Points the encoder at block `block`, parameter n, so that turning it edits the slider just
    // pressed.
    comCon::setClickParam(comCon::ENCODER_FX_BLOCK + block, n);
}

void FxWindows::editType(int block, int type)
{
    StrCH* rec = record();
    if (!rec)
        return;
    // Only wah and distortion have type boxes, and only their slots call this, so n is 4 or 6
    // here.
    const int n = kLayouts[block].typeParam;
    // The type is stored as the raw button id of the checked box.
    comCon::storeField(&kLayouts[block].bytes(rec->eff)[n], type);
    sendSignal(CTL_FX_PARAM, CurrentCH.type, CurrentCH.num, paramCode(block, n));
}

void FxWindows::editSwitch(int block, bool on)
{
    StrCH* rec = record();
    if (!rec)
        return;
    // On is stored as 127 and off as 0; showBlockSwitches treats any nonzero byte as on.
    comCon::storeField(&kLayouts[block].bytes(rec->eff)[0], on ? 127 : 0);
    // The switch message carries the block number, while parameter messages carry a code.
    sendSignal(CTL_FX_SW, CurrentCH.type, CurrentCH.num, block);
}

void FxWindows::chooseMode(int block, int mode)
{
    // Without a return shown there is no CurrentCH.num to index the mode bytes by.
    if (!record())
        return;
    // The mode byte sits in the shared mode table under the return's number and the block, not in
    // the record's effect area.
    comCon::storeField(&comCon::CurrentMode[comCon::fxModeIndex(CurrentCH.num, block)], mode);
    emit sigLoadFxMode(PageEdit::uiOrigin(), CurrentCH, block);
}

// Each slot only fixes the block number (0 wah to 4 modulation) and forwards the mapper's
// parameter number or the box's type.
void FxWindows::SliderGroupSlot_WAH(int param) { editParam(0, param); }
void FxWindows::SliderGroupSlot_DIS(int param) { editParam(1, param); }
void FxWindows::SliderGroupSlot_PIT(int param) { editParam(2, param); }
void FxWindows::SliderGroupSlot_REV(int param) { editParam(3, param); }
void FxWindows::SliderGroupSlot_MOD(int param) { editParam(4, param); }
void FxWindows::onSliderPressGroupSlot_WAH(int param) { focusParam(0, param); }
void FxWindows::onSliderPressGroupSlot_DIS(int param) { focusParam(1, param); }
void FxWindows::onSliderPressGroupSlot_PIT(int param) { focusParam(2, param); }
void FxWindows::onSliderPressGroupSlot_REV(int param) { focusParam(3, param); }
void FxWindows::onSliderPressGroupSlot_MOD(int param) { focusParam(4, param); }
void FxWindows::CheckBoxSlot_WAH(int type) { editType(0, type); }
void FxWindows::CheckBoxSlot_DIS(int type) { editType(1, type); }
void FxWindows::on_widget_SW_Fx_WAH_checkedChanged(bool on) { editSwitch(0, on); }
void FxWindows::on_widget_SW_Fx_DIS_checkedChanged(bool on) { editSwitch(1, on); }
void FxWindows::on_widget_SW_Fx_PIT_checkedChanged(bool on) { editSwitch(2, on); }
void FxWindows::on_widget_SW_Fx_REV_checkedChanged(bool on) { editSwitch(3, on); }
void FxWindows::on_widget_SW_Fx_MOD_checkedChanged(bool on) { editSwitch(4, on); }
// Only the reverb and modulation blocks have mode lists.
void FxWindows::on_toolButton_Fx_Rev_Mode_sigCurrentIndexChange(int mode) { chooseMode(kReverbBlock, mode); }
void FxWindows::on_toolButton_Fx_Mod_Mode_sigCurrentIndexChange(int mode) { chooseMode(kModulationBlock, mode); }

// --- redraws ------------------------------------------------------------------------------------

void FxWindows::setSliderStyleFxParam(int code, const QString& style)
{
    // Passes the style to the focus helper, which does nothing for a code it does not hold.
    m_paramFocus.setStyle(code, style);
}

void FxWindows::allButtonFxButton(int block)
{
    // Changing the block drops any encoder target and focus, since the focused slider may be on
    // the page now hidden.
    comCon::setClickParam(comCon::ENCODER_NONE, -1);
    m_paramFocus.clear();
    // Every button is first set off, so exactly one is lit after a valid block and none after an
    // out-of-range one.
    for (QAbstractButton* button : qAsConst(m_blockButtons))
        comCon::setStyleSheetIfChanged(button, QLatin1String(comCon::StyleOff));
    // An out-of-range block, such as -1, leaves all buttons off and the stacked page as it was.
    if (block < 0 || block >= Blocks)
        return;
    comCon::setStyleSheetIfChanged(m_blockButtons.at(block), QLatin1String(comCon::StyleOn));
    ui->stackedWidget_Fx->setCurrentWidget(m_blockPages.at(block));
}

void FxWindows::Init_FxSet(int index, int block)
{
    qCDebug(lcEffects) << "FxWindows::Init_FxSet" << index << block;
    // The index is turned back into a channel, and anything other than an effect return with a
    // record is ignored.
    const unionCH ch = ChDataToMsgData(index);
    StrCH* rec = isReturn(ch) ? PageEdit::channelRecord(ch) : nullptr;
    if (!rec || block < 0 || block >= Blocks)
        return;
    // The sliders are set with setValue, which does not emit sliderMoved, so nothing is announced
    // here.
    const unsigned char* bytes = kLayouts[block].bytes(rec->eff);
    for (int n = 1; n <= kLayouts[block].sliders; ++n) {
        const FxParam* shown = param(paramCode(block, n));
        shown->slider->setValue(bytes[n]);
        shown->value->setText(shown->text(bytes[n]));
    }
    // A type the block does not have leaves the boxes as they are.
    const QButtonGroup* types = block == 0 ? buttonGroupWahType : block == 1 ? buttonGroupDisType : nullptr;
    if (types) {
        // The type byte is taken as a button id in the group.
        if (QAbstractButton* box = types->button(bytes[kLayouts[block].typeParam]))
            box->setChecked(true);
    }
    // The table is reached from block 0's slot and then offset by the block number.
    const unsigned char* modes = comCon::CurrentMode + comCon::fxModeIndex(ch.num, 0);
    if (block == kReverbBlock)
        ui->toolButton_Fx_Rev_Mode->setCurrentSelect(modes[kReverbBlock]);
    else if (block == kModulationBlock)
        ui->toolButton_Fx_Mod_Mode->setCurrentSelect(modes[kModulationBlock]);
}

void FxWindows::FxMode(int block, int mode)
{
    // Only reverb and modulation have masks; for any other block the table is null and nothing
    // changes.
    const unsigned* table = block == kReverbBlock ? kReverbModeParams
                            : block == kModulationBlock ? kModulationModeParams
                                                        : nullptr;
    const int modes = block == kReverbBlock ? int(std::size(kReverbModeParams)) : int(std::size(kModulationModeParams));
    // A mode outside the table, such as one past the last entry, leaves the sliders' enabled
    // states as they were.
    if (!table || mode < 0 || mode >= modes)
        return;
    // Each slider is enabled only when its parameter's bit is set in the mode's mask.
    for (int n = 1; n <= kLayouts[block].sliders; ++n)
        param(paramCode(block, n))->slider->setEnabled(table[mode] & (1u << n));
}

void FxWindows::showBlockSwitches()
{
    StrCH* rec = record();
    if (!rec)
        return;
    // The switches are set from the record, so their checkedChanged slots run and call editSwitch,
    // which writes and announces.
    for (int block = 0; block < Blocks; ++block)
        m_blockSwitches.at(block)->setChecked(kLayouts[block].bytes(rec->eff)[0] != 0);
}

void FxWindows::FxInit()
{
    // Nothing is drawn before a return has been selected.
    if (!record())
        return;
    // A whole-engine redraw drops the encoder focus highlight on the parameter sliders.
    m_paramFocus.clear();
    // Turns the current channel into the index that Init_FxSet takes back.
    const int index = comCon::checkedChannelIndex(CurrentCH);
    const unsigned char* modes = comCon::CurrentMode + comCon::fxModeIndex(CurrentCH.num, 0);
    showBlockSwitches();
    ui->toolButton_Fx_Mod_Mode->setCurrentSelect(modes[kModulationBlock]);
    ui->toolButton_Fx_Rev_Mode->setCurrentSelect(modes[kReverbBlock]);
    // Every block's sliders, labels and type box are drawn, not only the page shown.
    for (int block = 0; block < Blocks; ++block)
        Init_FxSet(index, block);
    // The mode masks are applied last, from the same mode bytes the two lists show.
    FxMode(kReverbBlock, modes[kReverbBlock]);
    FxMode(kModulationBlock, modes[kModulationBlock]);
}
