/*
 * Builds the effect-return channel page on top of ChannelPageFrame, wiring the form's button
 * groups, level faders, tabs and the library dialog in its constructor. Every level fader is
 * handed to the frame as a send column keyed by the ChannelIndex at its far end. The frame's hooks
 * are answered here: which code opens which sub-page, that returns carry sends on their faders,
 * and which return's sends those are. The effect sub-page is owned here and opens on the reverb
 * block. The dialog's load and save signals go to onLoadUserMode and onSaveUserMode.
 */
#include "effects/fxwindows.h"

#include "ui_fxwindows.h"

#include "effects/effects_log.h"
#include "effects/fxusermodedialog.h"

#include "core/comcon_gate.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "core/comcon_surface.h"
#include "widgets/popupview.h"

#include <QButtonGroup>
#include <QSignalMapper>

namespace {

// A run of level faders: the ChannelIndex at the other end of the first,
// the faders with their value labels and, for AUX sends, their pre/post
// buttons, in order.
struct FaderRun {
    // ChannelIndex of the first fader of the run; fader i maps to firstId + i.
    int firstId;
    QList<CS_Slider*> faders;
    QList<QLabel*> values;
    // Empty for runs without pre/post buttons. When filled it needs one entry per fader, with
    // nullptr where a fader has no button, as for the main bus.
    QList<QToolButton*> prePost = {};
};

} // namespace

FxWindows::FxWindows(QWidget* parent)
    : ChannelPageFrame(parent, "FxWindows::sendSignal", "FxWindows::onHandleUI", lcEffects), ui(new Ui_FxWindows)
{
    ui->setupUi(this);

    // The library dialog covers the whole main window when it opens.
    fxUserModeDialog = new FxUserModeDialog(parentWidget() ? window() : this);
    // Kept hidden until its init() shows it.
    fxUserModeDialog->hide();

    setUpLooks();
    setUpFrame({ui->widget_Item, ui->stackedWidget, ui->page_CH, nullptr, ui->page_PEQ, ui->page_COMP,
                ui->page_SOURCE, ui->tabWidget_Send, ui->tab_Send_ExA, ui->tab_Send_ExB, 3});
    // The colour boxes lie over their swatches and take the taps.
    setUpColourBoxes();
    setUpGroups();
    setUpBlocks();
    setUpFaders();
    connect(fxUserModeDialog, &FxUserModeDialog::sigLoadUserMode, this, &FxWindows::onLoadUserMode);
    connect(fxUserModeDialog, &FxUserModeDialog::sigSaveUserMode, this, &FxWindows::onSaveUserMode);

    // No effect return is shown until the first selection.
    CurrentCH = unionCH(CHANNEL_DIGIT, 0);
    // The source expansion tabs inserted here are taken out again by hideExpand() below and come
    // back only through showExpand().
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
    // A negative checkedChannelIndex means the number has no index, so such an FX channel is not
    // treated as a return.
    return ch.type == CHANNEL_FX && comCon::checkedChannelIndex(ch) >= 0;
}

StrCH* FxWindows::record() const
{
    // Callers must handle nullptr whenever no valid return is shown.
    return isReturn(CurrentCH) ? PageEdit::channelRecord(CurrentCH) : nullptr;
}

int FxWindows::selectedLevel() const
{
    return selectedSlider();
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
    // Ids follow this list, not the form: 0 WAH, 1 DIS, 2 PIT, 3 REV, 4 MOD. initOwnSubPage
    // selects reverb by passing 3.
    buttonGroupFxBlock = group({{0, ui->toolButton_WAH}, {1, ui->toolButton_DIS}, {2, ui->toolButton_PIT},
                                {3, ui->toolButton_REV}, {4, ui->toolButton_MOD}},
                               &FxWindows::allButtonFxButton);

    // The id is the distortion type 0-6 handed to CheckBoxSlot_DIS.
    buttonGroupDisType = group({{0, ui->checkBox_DIS_Raw}, {1, ui->checkBox_DIS_Hyperbolic}, {2, ui->checkBox_DIS_Tube1},
                                {3, ui->checkBox_DIS_Tube2}, {4, ui->checkBox_DIS_Tube3},
                                {5, ui->checkBox_DIS_Parabolic1}, {6, ui->checkBox_DIS_Parabolic2}},
                               &FxWindows::CheckBoxSlot_DIS);
    buttonGroupWahType = group({{0, ui->checkBox_WAH_LPF}, {1, ui->checkBox_WAH_BPF}}, &FxWindows::CheckBoxSlot_WAH);

    // Foot-switch ids start at 1, so the slot receives 1, 2 or 3 and never 0 from this group.
    buttonGroupFoot = group({{1, ui->radioButton_Foot_Fx1}, {2, ui->radioButton_Foot_Fx2},
                             {3, ui->radioButton_Foot_Fx1Fx2}},
                            &FxWindows::allButtonSlot_FontGroup);
    // Ids 2 and 3 have no button here; these ids must match the table in onPageChanged.
    buttonGroupSourcePage = group({{0, ui->toolButton_SEND1}, {1, ui->toolButton_SEND2}, {4, ui->toolButton_SEND5},
                                   {5, ui->toolButton_SEND6}, {6, ui->toolButton_SEND7}, {7, ui->toolButton_SEND8}},
                                  &FxWindows::onPageChanged);
}

void FxWindows::setUpFaders()
{
    // Every level fader by the ChannelIndex at its other end: the frame's
    // send columns, so one fader at a time holds the encoder's focus on the
    // whole sub-page. The sources send into the return shown (sendEnds).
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
          ui->label_V_Main},
         {ui->toolButton_A1, ui->toolButton_A2, ui->toolButton_A3, ui->toolButton_A4, ui->toolButton_A5,
          ui->toolButton_A6, ui->toolButton_A7, ui->toolButton_A8, ui->toolButton_A9, ui->toolButton_A10,
          ui->toolButton_A11, ui->toolButton_A12, nullptr}},
        {MsgDataToChData(CHANNEL_SLAVE_A_AUX, 0),
         {ui->verticalSlider_A1_EXA, ui->verticalSlider_A2_EXA, ui->verticalSlider_A3_EXA, ui->verticalSlider_A4_EXA,
          ui->verticalSlider_A5_EXA, ui->verticalSlider_A6_EXA, ui->verticalSlider_A7_EXA, ui->verticalSlider_A8_EXA},
         {ui->label_A1_V_EXA, ui->label_A2_V_EXA, ui->label_A3_V_EXA, ui->label_A4_V_EXA, ui->label_A5_V_EXA,
          ui->label_A6_V_EXA, ui->label_A7_V_EXA, ui->label_A8_V_EXA},
         {ui->toolButton_EXA_A1, ui->toolButton_EXA_A2, ui->toolButton_EXA_A3, ui->toolButton_EXA_A4,
          ui->toolButton_EXA_A5, ui->toolButton_EXA_A6, ui->toolButton_EXA_A7, ui->toolButton_EXA_A8}},
        {MsgDataToChData(CHANNEL_SLAVE_B_AUX, 0),
         {ui->verticalSlider_A1_EXB, ui->verticalSlider_A2_EXB, ui->verticalSlider_A3_EXB, ui->verticalSlider_A4_EXB,
          ui->verticalSlider_A5_EXB, ui->verticalSlider_A6_EXB, ui->verticalSlider_A7_EXB, ui->verticalSlider_A8_EXB},
         {ui->label_A1_V_EXB, ui->label_A2_V_EXB, ui->label_A3_V_EXB, ui->label_A4_V_EXB, ui->label_A5_V_EXB,
          ui->label_A6_V_EXB, ui->label_A7_V_EXB, ui->label_A8_V_EXB},
         {ui->toolButton_EXB_A1, ui->toolButton_EXB_A2, ui->toolButton_EXB_A3, ui->toolButton_EXB_A4,
          ui->toolButton_EXB_A5, ui->toolButton_EXB_A6, ui->toolButton_EXB_A7, ui->toolButton_EXB_A8}},
    };
    // Flattens the runs into one column per fader; for example, the third input fader becomes the
    // input run's firstId + 2 with label_CH3_V and no pre/post button.
    QVector<SendColumn> columns;
    for (const FaderRun& run : runs) {
        for (int i = 0; i < run.faders.size(); ++i)
            columns.append({run.firstId + i, run.faders.at(i), run.values.at(i),
                            run.prePost.isEmpty() ? nullptr : run.prePost.at(i)});
    }
    // Handing every run to the frame in one call lets a single fader hold the encoder focus across
    // all tabs.
    addSendColumns(columns);
    // The main bus follows AUX 12 in the flat order (ChannelIndex 33).
    Q_ASSERT(MsgDataToChData(CHANNEL_MAIN, 0) == MsgDataToChData(CHANNEL_AUX, 0) + 12);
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
    // Inserting at index i lays the tabs out in list order from the left, putting the matrix tab
    // third.
    for (int i = 0; i < sendTabs.size(); ++i)
        ui->tabWidget_Send->insertTab(i, sendTabs.at(i).first, QLatin1String(sendTabs.at(i).second));
    const QList<QPair<QWidget*, const char*>> sourceTabs{
        {ui->tab_main, "From Main"}, {ui->tab_From_ExA, "From ExpandA"}, {ui->tab_From_ExB, "From ExpandB"}};
    for (int i = 0; i < sourceTabs.size(); ++i)
        ui->tabWidget_Source->insertTab(i, sourceTabs.at(i).first, QLatin1String(sourceTabs.at(i).second));
}

void FxWindows::setUpModeLists()
{
    // The popup rows of both mode lists reuse the mode button's font and are 70 px tall.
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
    // Only effect returns carry their sends on the faders; any other type gives false.
    return ch.type == CHANNEL_FX;
}

int FxWindows::shownCode(int num) const
{
    // EqPage, CompPage, SendsPage and EffectsPage open as asked; every other code opens SetupPage
    // instead.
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
    // Only EffectsPage has a page owned here; every other code gives nullptr.
    return code == EffectsPage ? ui->page_FX : nullptr;
}

void FxWindows::initOwnSubPage(unionCH ch, int code)
{
    Q_UNUSED(ch)
    if (code != EffectsPage)
        return;
    // The effect sub-page always opens on the reverb block.
    FxInit();
    // Id 3 of buttonGroupFxBlock is toolButton_REV, and it is selected after FxInit() has run.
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
    // Pairs each bank id with its button and the stack page it shows: 0-1 the main pages, 4-5
    // expansion A, 6-7 expansion B.
    const Bank banks[] = {
        {0, ui->toolButton_SEND1, ui->stackedWidget_Main, 0}, {1, ui->toolButton_SEND2, ui->stackedWidget_Main, 1},
        {4, ui->toolButton_SEND5, ui->stackedWidget_ExA, 0},  {5, ui->toolButton_SEND6, ui->stackedWidget_ExA, 1},
        {6, ui->toolButton_SEND7, ui->stackedWidget_ExB, 0},  {7, ui->toolButton_SEND8, ui->stackedWidget_ExB, 1},
    };
    // Every button goes plain first and only the matching one is then marked. A bank id missing
    // from the table leaves every button plain and no stack switched.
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
    // An open mode-list popup is closed before the frame clears its selection.
    PopupView::viewHide();
    ChannelPageFrame::ClearSelect();
    QWidget* shown = shownSubPage();
    // The parameter focus is dropped only while the effect sub-page is shown; on the other
    // sub-pages it is kept.
    if (shown == ui->page_FX)
        m_paramFocus.clear();
}

// --- expansion tabs ----------------------------------------------------------------------------

void FxWindows::showExpand()
{
    // The send tabs after the AUX and matrix ones; the frame takes every
    // expansion tab out first, so a second call adds none.
    ChannelPageFrame::showExpand();
    // Captions are read in the current UI language. A null text, as for a language they do not
    // cover, leaves both source expansion tabs out.
    const QVector<PageCaption> captions = sourceExpansionCaptions();
    const int language = comCon::SysData.language;
    if (captions.at(0).text(language).isNull())
        return;
    // Indices 1 and 2 place the expansion sources right after From Main.
    ui->tabWidget_Source->insertTab(1, ui->tab_From_ExA, captions.at(0).text(language));
    ui->tabWidget_Source->insertTab(2, ui->tab_From_ExB, captions.at(1).text(language));
}

void FxWindows::hideExpand()
{
    ChannelPageFrame::hideExpand();
    for (QWidget* tab : {ui->tab_From_ExA, ui->tab_From_ExB}) {
        // indexOf gives -1 for a tab not in the widget, so calling this twice, or before
        // showExpand(), removes nothing.
        const int index = ui->tabWidget_Source->indexOf(tab);
        if (index >= 0)
            ui->tabWidget_Source->removeTab(index);
    }
}

void FxWindows::setSourceTabItemText(QWidget* page, const QString& text)
{
    PageCaptions::setTabItemText(ui->tabWidget_Source, page, text);
}

// --- touch areas --------------------------------------------------------------------------------

void FxWindows::registerTouchAreas(bool moved)
{
    // The same areas are registered whether or not the page moved.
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
