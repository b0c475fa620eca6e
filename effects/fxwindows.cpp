#include "effects/fxwindows.h"

#include "ui_fxwindows.h"

#include "effects/effects_log.h"
#include "effects/fxusermodedialog.h"

#include "core/comcon_gate.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "devices/comcon_surface.h"
#include "widgets/colourboxes.h"
#include "widgets/popupview.h"
#include "widgets/sendfaders.h"

#include <QButtonGroup>
#include <QSignalMapper>

namespace {

// The two ends of a run of level faders: the ChannelIndex of the first, and
// the faders with their value labels in order.
struct FaderRun {
    int firstId;
    QList<CS_Slider*> faders;
    QList<QLabel*> values;
};

// The matrix send faders have slots of their own.
bool isMatrix(int id)
{
    const int first = MsgDataToChData(CHANNEL_MATRIX, 0);
    return id >= first && id < first + comCon::channelCount(CHANNEL_MATRIX);
}

} // namespace

FxWindows::FxWindows(QWidget* parent)
    : ChannelPageFrame(parent, "FxWindows::sendSignal", "FxWindows::onHandleUI", lcEffects), ui(new Ui_FxWindows)
{
    ui->setupUi(this);

    // The colour boxes lie over their swatches and take the taps.
    m_colours = new ColourBoxes({ui->radioButton_color0, ui->radioButton_color1, ui->radioButton_color2,
                                 ui->radioButton_color3, ui->radioButton_color4, ui->radioButton_color5,
                                 ui->radioButton_color6, ui->radioButton_color7, ui->radioButton_color8},
                                {ui->label_color1, ui->label_color2, ui->label_color3, ui->label_color4,
                                 ui->label_color5, ui->label_color6, ui->label_color7, ui->label_color8},
                                this);
    // The library dialog covers the whole main window when it opens.
    fxUserModeDialog = new FxUserModeDialog(parentWidget() ? parentWidget() : this);
    fxUserModeDialog->hide();

    setUpLooks();
    setUpFrame({ui->widget_Item, ui->stackedWidget, ui->page_CH, nullptr, ui->page_PEQ, ui->page_COMP,
                ui->page_SOURCE, ui->tabWidget_Send, ui->tab_Send_ExA, ui->tab_Send_ExB, 3});
    setUpGroups();
    setUpFaders();
    connect(fxUserModeDialog, &FxUserModeDialog::sigLoadUserMode, this, &FxWindows::onLoadUserMode);
    connect(fxUserModeDialog, &FxUserModeDialog::sigSaveUserMode, this, &FxWindows::onSaveUserMode);

    // No effect return is shown until the first selection.
    CurrentCH = unionCH(CHANNEL_DIGIT, 0);
    setUpTabs();
    setUpModeLists();
    hideExpand();
    // The touch areas follow the page's screen position: they are set when
    // it first shows and moves.
    m_touch.setLogHits(true);
}

FxWindows::~FxWindows()
{
    delete ui;
}

bool FxWindows::isReturn(unionCH ch)
{
    return ch.type == CHANNEL_FX && comCon::checkedChannelIndex(ch) >= 0;
}

StrCH* FxWindows::record() const
{
    return isReturn(CurrentCH) ? PageEdit::channelRecord(CurrentCH) : nullptr;
}

int FxWindows::selectedLevel() const
{
    return m_levels->pressed();
}

// --- construction ----------------------------------------------------------------------

void FxWindows::setUpLooks()
{
    for (SwitchButton* block : {ui->widget_SW_Fx_DIS, ui->widget_SW_Fx_PIT, ui->widget_SW_Fx_WAH, ui->widget_SW_Fx_REV,
                                ui->widget_SW_Fx_MOD}) {
        block->setBgColor(QColor(10, 10, 10), QColor(10, 10, 10));
        block->setSliderColor(QColor(40, 40, 40), QColor(0, 85, 255));
    }
}

void FxWindows::mapSliders(const QList<QSlider*>& sliders, void (FxWindows::*moved)(int),
                           void (FxWindows::*pressed)(int))
{
    auto* values = new QSignalMapper(this);
    auto* presses = new QSignalMapper(this);
    for (int i = 0; i < sliders.size(); ++i) {
        values->setMapping(sliders.at(i), i + 1);
        presses->setMapping(sliders.at(i), i + 1);
        connect(sliders.at(i), &QSlider::sliderMoved, values, qOverload<>(&QSignalMapper::map));
        connect(sliders.at(i), &QSlider::sliderPressed, presses, qOverload<>(&QSignalMapper::map));
    }
    connect(values, &QSignalMapper::mappedInt, this, moved);
    connect(presses, &QSignalMapper::mappedInt, this, pressed);
}

void FxWindows::setUpGroups()
{
    // Each group reports its buttons by id: the block, the stored type, the
    // bus a pre/post button sends to, the foot-switch mode, the bank.
    const auto group = [this](const QList<QPair<int, QAbstractButton*>>& buttons, void (FxWindows::*slot)(int)) {
        auto* created = new QButtonGroup(this);
        for (const auto& button : buttons)
            created->addButton(button.second, button.first);
        connect(created, &QButtonGroup::idClicked, this, slot);
        return created;
    };
    buttonGroupFxBlock = group({{0, ui->toolButton_WAH}, {1, ui->toolButton_DIS}, {2, ui->toolButton_PIT},
                                {3, ui->toolButton_REV}, {4, ui->toolButton_MOD}},
                               &FxWindows::allButtonFxButton);

    mapSliders({ui->horizontalSlider_WAH_Filter, ui->horizontalSlider_WAH_Auto, ui->horizontalSlider_WAH_Resonance},
               &FxWindows::SliderGroupSlot_WAH, &FxWindows::onSliderPressGroupSlot_WAH);
    mapSliders({ui->horizontalSlider_DIS_PreGain, ui->horizontalSlider_DIS_Filter, ui->horizontalSlider_DIS_Resonance,
                ui->horizontalSlider_DIS_RC, ui->horizontalSlider_DIS_PostGain},
               &FxWindows::SliderGroupSlot_DIS, &FxWindows::onSliderPressGroupSlot_DIS);
    mapSliders({ui->horizontalSlider_PIT_Tone, ui->horizontalSlider_PIT_Fine, ui->horizontalSlider_PIT_Filter,
                ui->horizontalSlider_PIT_Resonance, ui->horizontalSlider_PIT_Dry},
               &FxWindows::SliderGroupSlot_PIT, &FxWindows::onSliderPressGroupSlot_PIT);
    mapSliders({ui->horizontalSlider_REV_LevelRev, ui->horizontalSlider_REV_PreHP, ui->horizontalSlider_REV_PreDelay,
                ui->horizontalSlider_REV_TimeRev, ui->horizontalSlider_REV_HDamp, ui->horizontalSlider_REV_Tone,
                ui->horizontalSlider_REV_ToneFreq, ui->horizontalSlider_REV_LevelDel, ui->horizontalSlider_REV_PreLP,
                ui->horizontalSlider_REV_TimeDel, ui->horizontalSlider_REV_Feedback},
               &FxWindows::SliderGroupSlot_REV, &FxWindows::onSliderPressGroupSlot_REV);
    mapSliders({ui->horizontalSlider_MOD_Level, ui->horizontalSlider_MOD_DelTime, ui->horizontalSlider_MOD_Feedback,
                ui->horizontalSlider_MOD_PreHP, ui->horizontalSlider_MOD_HDamp, ui->horizontalSlider_MOD_Rate,
                ui->horizontalSlider_MOD_Depth, ui->horizontalSlider_MOD_TremShape},
               &FxWindows::SliderGroupSlot_MOD, &FxWindows::onSliderPressGroupSlot_MOD);

    buttonGroupDisType = group({{0, ui->checkBox_DIS_Raw}, {1, ui->checkBox_DIS_Hyperbolic}, {2, ui->checkBox_DIS_Tube1},
                                {3, ui->checkBox_DIS_Tube2}, {4, ui->checkBox_DIS_Tube3},
                                {5, ui->checkBox_DIS_Parabolic1}, {6, ui->checkBox_DIS_Parabolic2}},
                               &FxWindows::CheckBoxSlot_DIS);
    buttonGroupWahType = group({{0, ui->checkBox_WAH_LPF}, {1, ui->checkBox_WAH_BPF}}, &FxWindows::CheckBoxSlot_WAH);

    const QList<QToolButton*> auxSends{ui->toolButton_A1, ui->toolButton_A2,  ui->toolButton_A3,  ui->toolButton_A4,
                                       ui->toolButton_A5, ui->toolButton_A6,  ui->toolButton_A7,  ui->toolButton_A8,
                                       ui->toolButton_A9, ui->toolButton_A10, ui->toolButton_A11, ui->toolButton_A12};
    const QList<QToolButton*> exaSends{ui->toolButton_EXA_A1, ui->toolButton_EXA_A2, ui->toolButton_EXA_A3,
                                       ui->toolButton_EXA_A4, ui->toolButton_EXA_A5, ui->toolButton_EXA_A6,
                                       ui->toolButton_EXA_A7, ui->toolButton_EXA_A8};
    const QList<QToolButton*> exbSends{ui->toolButton_EXB_A1, ui->toolButton_EXB_A2, ui->toolButton_EXB_A3,
                                       ui->toolButton_EXB_A4, ui->toolButton_EXB_A5, ui->toolButton_EXB_A6,
                                       ui->toolButton_EXB_A7, ui->toolButton_EXB_A8};
    QList<QPair<int, QAbstractButton*>> sends;
    const int firstAux = MsgDataToChData(CHANNEL_AUX, 0);
    const int firstExa = MsgDataToChData(CHANNEL_SLAVE_A_AUX, 0);
    const int firstExb = MsgDataToChData(CHANNEL_SLAVE_B_AUX, 0);
    for (int i = 0; i < auxSends.size(); ++i)
        sends.append({firstAux + i, auxSends.at(i)});
    for (int i = 0; i < exaSends.size(); ++i) {
        sends.append({firstExa + i, exaSends.at(i)});
        sends.append({firstExb + i, exbSends.at(i)});
    }
    buttonGroupSendSwitch = group(sends, &FxWindows::SendSWButtonSlot);

    connect(m_colours->group(), &QButtonGroup::idClicked, this, &FxWindows::allButtonSlot_Color);
    buttonGroupFoot = group({{1, ui->radioButton_Foot_Fx1}, {2, ui->radioButton_Foot_Fx2},
                             {3, ui->radioButton_Foot_Fx1Fx2}},
                            &FxWindows::allButtonSlot_FontGroup);
    buttonGroupSourcePage = group({{0, ui->toolButton_SEND1}, {1, ui->toolButton_SEND2}, {4, ui->toolButton_SEND5},
                                   {5, ui->toolButton_SEND6}, {6, ui->toolButton_SEND7}, {7, ui->toolButton_SEND8}},
                                  &FxWindows::onPageChanged);
}

void FxWindows::setUpFaders()
{
    // Every level fader by the ChannelIndex at its other end, with the level
    // scale; one bank, so one fader at a time holds the encoder's focus on
    // the whole sub-page.
    const QList<FaderRun> runs{
        {MsgDataToChData(CHANNEL_MATRIX, 0),
         {ui->verticalSlider_Matrix_1, ui->verticalSlider_Matrix_2, ui->verticalSlider_Matrix_3,
          ui->verticalSlider_Matrix_4, ui->verticalSlider_Matrix_5, ui->verticalSlider_Matrix_6,
          ui->verticalSlider_Matrix_7, ui->verticalSlider_Matrix_8},
         {ui->label_V_Matrix_1, ui->label_V_Matrix_2, ui->label_V_Matrix_3, ui->label_V_Matrix_4, ui->label_V_Matrix_5,
          ui->label_V_Matrix_6, ui->label_V_Matrix_7, ui->label_V_Matrix_8}},
        {MsgDataToChData(CHANNEL_INPUT, 0),
         {ui->verticalSlider_CH1,  ui->verticalSlider_CH2,  ui->verticalSlider_CH3,  ui->verticalSlider_CH4,
          ui->verticalSlider_CH5,  ui->verticalSlider_CH6,  ui->verticalSlider_CH7,  ui->verticalSlider_CH8,
          ui->verticalSlider_CH9,  ui->verticalSlider_CH10, ui->verticalSlider_CH11, ui->verticalSlider_CH12,
          ui->verticalSlider_CH13, ui->verticalSlider_CH14, ui->verticalSlider_CH15, ui->verticalSlider_CH16},
         {ui->label_CH1_V,  ui->label_CH2_V,  ui->label_CH3_V,  ui->label_CH4_V,  ui->label_CH5_V,  ui->label_CH6_V,
          ui->label_CH7_V,  ui->label_CH8_V,  ui->label_CH9_V,  ui->label_CH10_V, ui->label_CH11_V, ui->label_CH12_V,
          ui->label_CH13_V, ui->label_CH14_V, ui->label_CH15_V, ui->label_CH16_V}},
        {MsgDataToChData(CHANNEL_SLAVE_A_INPUT, 0),
         {ui->verticalSlider_CH1_EXA,  ui->verticalSlider_CH2_EXA,  ui->verticalSlider_CH3_EXA,
          ui->verticalSlider_CH4_EXA,  ui->verticalSlider_CH5_EXA,  ui->verticalSlider_CH6_EXA,
          ui->verticalSlider_CH7_EXA,  ui->verticalSlider_CH8_EXA,  ui->verticalSlider_CH9_EXA,
          ui->verticalSlider_CH10_EXA, ui->verticalSlider_CH11_EXA, ui->verticalSlider_CH12_EXA,
          ui->verticalSlider_CH13_EXA, ui->verticalSlider_CH14_EXA, ui->verticalSlider_CH15_EXA,
          ui->verticalSlider_CH16_EXA},
         {ui->label_CH1_V_EXA,  ui->label_CH2_V_EXA,  ui->label_CH3_V_EXA,  ui->label_CH4_V_EXA,
          ui->label_CH5_V_EXA,  ui->label_CH6_V_EXA,  ui->label_CH7_V_EXA,  ui->label_CH8_V_EXA,
          ui->label_CH9_V_EXA,  ui->label_CH10_V_EXA, ui->label_CH11_V_EXA, ui->label_CH12_V_EXA,
          ui->label_CH13_V_EXA, ui->label_CH14_V_EXA, ui->label_CH15_V_EXA, ui->label_CH16_V_EXA}},
        {MsgDataToChData(CHANNEL_SLAVE_B_INPUT, 0),
         {ui->verticalSlider_CH1_EXB,  ui->verticalSlider_CH2_EXB,  ui->verticalSlider_CH3_EXB,
          ui->verticalSlider_CH4_EXB,  ui->verticalSlider_CH5_EXB,  ui->verticalSlider_CH6_EXB,
          ui->verticalSlider_CH7_EXB,  ui->verticalSlider_CH8_EXB,  ui->verticalSlider_CH9_EXB,
          ui->verticalSlider_CH10_EXB, ui->verticalSlider_CH11_EXB, ui->verticalSlider_CH12_EXB,
          ui->verticalSlider_CH13_EXB, ui->verticalSlider_CH14_EXB, ui->verticalSlider_CH15_EXB,
          ui->verticalSlider_CH16_EXB},
         {ui->label_CH1_V_EXB,  ui->label_CH2_V_EXB,  ui->label_CH3_V_EXB,  ui->label_CH4_V_EXB,
          ui->label_CH5_V_EXB,  ui->label_CH6_V_EXB,  ui->label_CH7_V_EXB,  ui->label_CH8_V_EXB,
          ui->label_CH9_V_EXB,  ui->label_CH10_V_EXB, ui->label_CH11_V_EXB, ui->label_CH12_V_EXB,
          ui->label_CH13_V_EXB, ui->label_CH14_V_EXB, ui->label_CH15_V_EXB, ui->label_CH16_V_EXB}},
        {MsgDataToChData(CHANNEL_AUX, 0),
         {ui->verticalSlider_A1, ui->verticalSlider_A2,  ui->verticalSlider_A3,  ui->verticalSlider_A4,
          ui->verticalSlider_A5, ui->verticalSlider_A6,  ui->verticalSlider_A7,  ui->verticalSlider_A8,
          ui->verticalSlider_A9, ui->verticalSlider_A10, ui->verticalSlider_A11, ui->verticalSlider_A12,
          ui->verticalSlider_Main},
         {ui->label_A1_V, ui->label_A2_V,  ui->label_A3_V,  ui->label_A4_V,  ui->label_A5_V, ui->label_A6_V,
          ui->label_A7_V, ui->label_A8_V,  ui->label_A9_V,  ui->label_A10_V, ui->label_A11_V, ui->label_A12_V,
          ui->label_V_Main}},
        {MsgDataToChData(CHANNEL_SLAVE_A_AUX, 0),
         {ui->verticalSlider_A1_EXA, ui->verticalSlider_A2_EXA, ui->verticalSlider_A3_EXA, ui->verticalSlider_A4_EXA,
          ui->verticalSlider_A5_EXA, ui->verticalSlider_A6_EXA, ui->verticalSlider_A7_EXA, ui->verticalSlider_A8_EXA},
         {ui->label_A1_V_EXA, ui->label_A2_V_EXA, ui->label_A3_V_EXA, ui->label_A4_V_EXA, ui->label_A5_V_EXA,
          ui->label_A6_V_EXA, ui->label_A7_V_EXA, ui->label_A8_V_EXA}},
        {MsgDataToChData(CHANNEL_SLAVE_B_AUX, 0),
         {ui->verticalSlider_A1_EXB, ui->verticalSlider_A2_EXB, ui->verticalSlider_A3_EXB, ui->verticalSlider_A4_EXB,
          ui->verticalSlider_A5_EXB, ui->verticalSlider_A6_EXB, ui->verticalSlider_A7_EXB, ui->verticalSlider_A8_EXB},
         {ui->label_A1_V_EXB, ui->label_A2_V_EXB, ui->label_A3_V_EXB, ui->label_A4_V_EXB, ui->label_A5_V_EXB,
          ui->label_A6_V_EXB, ui->label_A7_V_EXB, ui->label_A8_V_EXB}},
    };
    m_levels = new SendFaders(this);
    for (const FaderRun& run : runs) {
        for (int i = 0; i < run.faders.size(); ++i)
            m_levels->add(run.firstId + i, run.faders.at(i), run.values.at(i));
    }
    // The main bus follows AUX 12 in the flat order (ChannelIndex 33).
    Q_ASSERT(MsgDataToChData(CHANNEL_MAIN, 0) == MsgDataToChData(CHANNEL_AUX, 0) + 12);
    connect(m_levels, &SendFaders::sigFaderMoved, this, [this](int id, int) {
        if (isMatrix(id))
            onSliderValueMatrixChange(id);
        else
            all_SliderValue_slot(id);
    });
    connect(m_levels, &SendFaders::sigFaderPressed, this, [this](int id) {
        if (isMatrix(id))
            onMatrixSliderPress(id);
        else
            all_SliderPress_slot(id);
    });
}

void FxWindows::setUpTabs()
{
    // The form lists the matrix tab last; it goes after the AUX sends, before
    // the expansion tabs, which are in only while an expansion unit is known.
    const QList<QPair<QWidget*, const char*>> sendTabs{{ui->tab_ToAux1, "To AUX 1"},
                                                      {ui->tab_ToAux2, "To AUX 2"},
                                                      {ui->tab_Matrix, "To Matrix"},
                                                      {ui->tab_Send_ExA, "To Expand A"},
                                                      {ui->tab_Send_ExB, "To Expand B"}};
    for (int i = 0; i < sendTabs.size(); ++i)
        ui->tabWidget_Send->insertTab(i, sendTabs.at(i).first, QLatin1String(sendTabs.at(i).second));
    const QList<QPair<QWidget*, const char*>> sourceTabs{
        {ui->tab_main, "From Main"}, {ui->tab_From_ExA, "From ExpandA"}, {ui->tab_From_ExB, "From ExpandB"}};
    for (int i = 0; i < sourceTabs.size(); ++i)
        ui->tabWidget_Source->insertTab(i, sourceTabs.at(i).first, QLatin1String(sourceTabs.at(i).second));
}

void FxWindows::setUpModeLists()
{
    const QFont rowFont = ui->toolButton_Fx_Mod_Mode->font();
    for (ZMComboBox* modes : {ui->toolButton_Fx_Mod_Mode, ui->toolButton_Fx_Rev_Mode}) {
        modes->setViewItemHeight(70);
        modes->setViewItemFont(rowFont);
    }
    PopupView::addSignalWidget(ui->toolButton_Fx_Mod_Mode);
    PopupView::addSignalWidget(ui->toolButton_Fx_Rev_Mode);
}

// --- sub-pages ------------------------------------------------------------------------------

bool FxWindows::carriesSendsOnFaders(unionCH ch) const
{
    return ch.type == CHANNEL_FX;
}

int FxWindows::shownCode(int num) const
{
    switch (num) {
    case EqPage:
    case CompPage:
    case SendsPage:
    case EffectsPage: return num;
    default: return SetupPage;
    }
}

QWidget* FxWindows::ownSubPage(int code) const
{
    return code == EffectsPage ? ui->page_FX : nullptr;
}

void FxWindows::initOwnSubPage(unionCH ch, int code)
{
    Q_UNUSED(ch)
    if (code != EffectsPage)
        return;
    // The effect sub-page always opens on the reverb block.
    FxInit();
    allButtonFxButton(3);
}

ChannelPageFrame::FaderSends FxWindows::sendsAreaFaders(unionCH ch) const
{
    // The faders carry the sources of the return: the levels of the inputs
    // into its bus.
    return {comCon::FADER_FX_SENDS, ch.num};
}

void FxWindows::onPageChanged(int bank)
{
    struct Bank {
        int id;
        QToolButton* button;
        QStackedWidget* stack;
        int index;
    };
    const Bank banks[] = {
        {0, ui->toolButton_SEND1, ui->stackedWidget_Main, 0}, {1, ui->toolButton_SEND2, ui->stackedWidget_Main, 1},
        {4, ui->toolButton_SEND5, ui->stackedWidget_ExA, 0},  {5, ui->toolButton_SEND6, ui->stackedWidget_ExA, 1},
        {6, ui->toolButton_SEND7, ui->stackedWidget_ExB, 0},  {7, ui->toolButton_SEND8, ui->stackedWidget_ExB, 1},
    };
    for (const Bank& each : banks)
        each.button->setStyleSheet(QLatin1String(PageStyle::SectionButtonPlain));
    for (const Bank& each : banks) {
        if (each.id == bank) {
            each.button->setStyleSheet(QLatin1String(PageStyle::SectionButtonShown));
            each.stack->setCurrentIndex(each.index);
        }
    }
}

void FxWindows::ClearSelect()
{
    PopupView::viewHide();
    ChannelPageFrame::ClearSelect();
    QWidget* shown = shownSubPage();
    if (shown == ui->page_SOURCE) {
        m_levels->clearPressed();
    } else if (shown == ui->page_FX) {
        selectedFxParam = -1;
    }
}

// --- expansion tabs ----------------------------------------------------------------------------

bool FxWindows::expansionTabCaptions(int language, QString& a, QString& b) const
{
    switch (language) {
    case 0:
        a = QStringLiteral("To ExpandA");
        b = QStringLiteral("To ExpandB");
        return true;
    case 1:
    case 2:
        a = QStringLiteral("到接口箱A");
        b = QStringLiteral("到接口箱B");
        return true;
    default: return false;
    }
}

void FxWindows::showExpand()
{
    const int language = comCon::SysData.language;
    ChannelPageFrame::showExpand();   // the send tabs, after the AUX and matrix ones
    if (language < 0 || language > 2)
        return;
    const QString a = language == 0 ? QStringLiteral("From ExpandA") : QStringLiteral("源自接口箱A");
    const QString b = language == 0 ? QStringLiteral("From ExpandB") : QStringLiteral("源自接口箱B");
    ui->tabWidget_Source->insertTab(1, ui->tab_From_ExA, a);
    ui->tabWidget_Source->insertTab(2, ui->tab_From_ExB, b);
}

void FxWindows::hideExpand()
{
    ChannelPageFrame::hideExpand();
    for (QWidget* tab : {ui->tab_From_ExA, ui->tab_From_ExB}) {
        const int index = ui->tabWidget_Source->indexOf(tab);
        if (index >= 0)
            ui->tabWidget_Source->removeTab(index);
    }
}

void FxWindows::setSourceTabItemText(QWidget* page, const QString& text)
{
    const int index = ui->tabWidget_Source->indexOf(page);
    if (index >= 0)
        ui->tabWidget_Source->setTabText(index, text);
}

// --- touch areas --------------------------------------------------------------------------------

void FxWindows::registerTouchAreas(bool moved)
{
    Q_UNUSED(moved)
    // The pre/post buttons under the AUX send faders reach 15 px above and
    // below; the mode lists answer on their own rectangle.
    for (QToolButton* send : {ui->toolButton_A1, ui->toolButton_A2, ui->toolButton_A3, ui->toolButton_A4,
                              ui->toolButton_A5, ui->toolButton_A6, ui->toolButton_A7, ui->toolButton_A8,
                              ui->toolButton_A9, ui->toolButton_A10, ui->toolButton_A11, ui->toolButton_A12})
        m_touch.addTouchArea(send, QStringLiteral("click"), 0, -15, 0, 15);
    m_touch.addTouchAreas({
        {ui->toolButton_Fx_Mod_Mode, "onShowPopup", 0, 0, 0, 0},
        {ui->toolButton_Fx_Rev_Mode, "onShowPopup", 0, 0, 0, 0},
    });
}
