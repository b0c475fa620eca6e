// Captions of the effects page in the console's three languages. The page's
// own captions are one table; the channel and bus names come from the shared
// text table; the strip and the editors caption themselves.

#include "effects/fxwindows.h"

#include "ui_fxwindows.h"

#include "core/comcon_tables.h"
#include "core/comcon_text.h"
#include "core/language_text.h"
#include "strips/fxitem.h"
#include "widgets/channelnaming.h"
#include "widgets/pagecaptions.h"

namespace {

// Entries of the shared text table.
constexpr int kTextChannel = 0;   // "CH"
constexpr int kTextAux = 6;       // "AUX"
constexpr int kTextMain = 24;     // "MAIN"
// The foot-switch, send and source entries head the set-up sub-page and caption the two halves of
// the view switch in writeTextTableCaptions.
constexpr int kTextFootSwitch = 30;
constexpr int kTextSend = 47;
constexpr int kTextSource = 51;

// The options of the reverb and modulation mode lists, by mode number.
const LanguageText kReverbModes[] = {
    {"Small Hall", "小厅堂", "小廳堂"},
    {"Large Hall", "大厅堂", "大廳堂"},
    {"Small Room", "小房间", "小房間"},
    {"Large Room", "大房间", "大房間"},
    {"Small Plate", "板式混响", "板式混響"},
    {"Spring 65", "弹簧混响", "彈簧混響"},
    {"Ping-Pong Delay", "乒乓延时", "乒乓延時"},
    {"Tap Delay", "节拍延时", "節拍延時"},
    {"Delay-Reverb", "延时+混响", "延時+混響"},
    {"Stereo Delay-Reverb", "双延时+混响", "雙延時+混響"},
    {"Long Delay", "长延时", "長延時"},
    {"Short Delay", "短延时", "短延時"},
};
// Row order is the mode number: the list built from each table offers its rows by index, so
// inserting or reordering a row shifts the caption of every later mode, in both the reverb and the
// modulation lists.
const LanguageText kModulationModes[] = {
    {"Chorus", "合唱", "合唱"},
    {"Flanger", "镶边效果", "鑲邊效果"},
    {"Panning", "声相效果", "聲相效果"},
    {"Phaser", "相移效果", "相移效果"},
    {"SineChorus", "正弦合唱", "正弦合唱"},
    {"Tremolo", "震音效果", "震音效果"},
    {"StepPhaser", "步进移相器", "步進移相器"},
    {"Vibrato", "颤音效果", "顫音效果"},
};

// Builds one caption per row, in table order, so list position stays equal to mode number. N is
// deduced from the array, so adding a row needs no count kept elsewhere.
template <std::size_t N>
QStringList modeList(const LanguageText (&modes)[N], int language)
{
    QStringList names;
    for (const LanguageText& mode : modes)
        names << mode.in(language);
    return names;
}

// Reads each caption literal as UTF-8, which the Chinese captions in these tables need to come
// through as written.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// The frame's pass runs first, then the page's own widgets. The library button is relabelled only
// while the return shown has a record.
void FxWindows::SetText()
{
    // The name, the captions, the text-table captions and the send
    // indicators; then the page's own lists, parts and library button.
    ChannelPageFrame::SetText();
    const int language = comCon::SysData.language;
    // Only 0, 1 and 2 pick a column of LanguageText. Any other value skips both lines, so the mode
    // lists keep whatever captions they last had while the rest of the page is still re-captioned.
    if (language >= 0 && language <= 2) {
        ui->toolButton_Fx_Rev_Mode->setViewItemVaule(modeList(kReverbModes, language));
        ui->toolButton_Fx_Mod_Mode->setViewItemVaule(modeList(kModulationModes, language));
    }
    // The strip and the COMP and PEQ editors set their own captions; this page only asks them to.
    ui->widget_Item->SetText();
    ui->page_COMP->setText();
    ui->page_PEQ->setText();
    // Without a record of the shown channel the library button keeps its last caption.
    if (const StrCH* rec = record())
        showLibraryEntry(rec->eff.lastPreset);
}

void FxWindows::showLibraryEntry(int entry)
{
    // An entry libraryEntryText cannot name yields no value, and the button then keeps its text
    // rather than being blanked.
    if (const std::optional<QString> text = FxItem::libraryEntryText(entry))
        ui->toolButton_Fx_User->setText(*text);
}

// Each row carries the tab widget that holds its tab as a fifth field, unlike the plain widget
// rows in ownCaptions.
QVector<PageCaption> FxWindows::expansionTabCaptions() const
{
    QTabWidget* sends = ui->tabWidget_Send;
    return {{ui->tab_Send_ExA, u("To ExpandA"), u("到接口箱A"), u("到接口箱A"), sends},
            {ui->tab_Send_ExB, u("To ExpandB"), u("到接口箱B"), u("到接口箱B"), sends}};
}

// Built the same way as the send-side expansion tabs, but for the source view's tab widget.
QVector<PageCaption> FxWindows::sourceExpansionCaptions() const
{
    QTabWidget* sources = ui->tabWidget_Source;
    return {{ui->tab_From_ExA, u("From ExpandA"), u("源自接口箱A"), u("源自接口箱A"), sources},
            {ui->tab_From_ExB, u("From ExpandB"), u("源自接口箱B"), u("源自接口箱B"), sources}};
}

// Besides the rows every channel page shares (the set-up headings, the
// matrix tab and titles).
QVector<PageCaption> FxWindows::ownCaptions(int language) const
{
    // Every row already holds all three languages, so the table is the same whichever language is
    // asked for.
    Q_UNUSED(language)
    QTabWidget* sends = ui->tabWidget_Send;
    QTabWidget* sources = ui->tabWidget_Source;
    // Each row pairs a widget with its English, simplified Chinese and traditional Chinese
    // captions, in that order; rows that name a tab widget caption a tab of it.
    QVector<PageCaption> table{
        // The set-up sub-page.
        {ui->toolButton_CH_Clean, u("  CH Reset"), u("  通道重置"), u("  通道重置")},
        // The effect sub-page and its blocks.
        {ui->label_Fx_Title, u("EFFMode"), u("效果模式"), u("效果模式")},
        {ui->label_FX_lib, u("Effect of library"), u("效果库"), u("效果庫")},
        {ui->toolButton_WAH, u("WAH_WAH"), u("哇哇声"), u("哇哇聲")},
        {ui->label_Fx_WAH_Title, u("WAH_WAH"), u("哇哇声"), u("哇哇聲")},
        {ui->toolButton_DIS, u("Distortion"), u("失真效果"), u("失真效果")},
        {ui->label_Fx_DIS_Title, u("Distortion"), u("失真效果"), u("失真效果")},
        {ui->toolButton_PIT, u("Pitch-Shift"), u("变调效果"), u("變調效果")},
        {ui->label_Fx_PIT_Title, u("Pitch-Shift"), u("变调效果"), u("變調效果")},
        {ui->toolButton_REV, u("Reverb/Delay"), u("混响/回声"), u("混響/回聲")},
        {ui->label_Fx_REV_Title, u("Reverb/Delay"), u("混响/回声"), u("混響/回聲")},
        {ui->toolButton_MOD, u("Mod-Fx"), u("调制效果"), u("調製效果")},
        {ui->label_Fx_MOD_Title, u("Mod-Fx"), u("调制效果"), u("調製效果")},
        // WAH.
        {ui->label_Fx_Title_10, u("TYPE"), u("哇音类型"), u("哇音類型")},
        {ui->label_Fx_Title_11, u("PARAMETERS"), u("参数"), u("參數")},
        {ui->label_GATE_TH, u("Frequency"), u("滤波频率"), u("濾波頻率")},
        {ui->label_GATE_TH_2, u("Resonance"), u("滤波共振"), u("濾波共振")},
        {ui->label_Fx_WAH_T_Auto, u("Auto Wah"), u("哇音灵敏度"), u("哇音靈敏度")},
        {ui->checkBox_WAH_LPF, u("LPF"), u("低通滤波器"), u("低通濾波器")},
        {ui->checkBox_WAH_BPF, u("BPF"), u("带通滤波器"), u("帶通濾波器")},
        // DIS.
        {ui->label_Fx_Title_6, u("TYPE"), u("类型"), u("類型")},
        {ui->label_Fx_Title_7, u("PARAMETERS"), u("参数"), u("參數")},
        {ui->label_GATE_TH_17, u("PreGain"), u("预增益"), u("預增益")},
        {ui->label_GATE_TH_18, u("Frequency"), u("滤波频率"), u("濾波頻率")},
        {ui->label_GATE_TH_19, u("Resonance"), u("滤波共振"), u("濾波共振")},
        {ui->label_GATE_TH_20, u("RC-LPF"), u("高切"), u("高切")},
        {ui->label_GATE_TH_21, u("PostGain"), u("后增益"), u("後增益")},
        {ui->checkBox_DIS_Raw, u("Raw"), u("Raw"), u("Raw")},
        {ui->checkBox_DIS_Hyperbolic, u("Hyperbolic"), u("Hyperbolic"), u("Hyperbolic")},
        {ui->checkBox_DIS_Tube1, u("Tube1"), u("Tube1"), u("Tube1")},
        {ui->checkBox_DIS_Tube2, u("Tube2"), u("Tube2"), u("Tube2")},
        {ui->checkBox_DIS_Tube3, u("Tube3"), u("Tube3"), u("Tube3")},
        {ui->checkBox_DIS_Parabolic1, u("Parabolic1"), u("Parabolic1"), u("Parabolic1")},
        {ui->checkBox_DIS_Parabolic2, u("Parabolic2"), u("Parabolic2"), u("Parabolic2")},
        // PIT.
        {ui->label_GATE_TH_22, u("1/2 Tone"), u("音调调节"), u("音調效果")},
        {ui->label_GATE_TH_23, u("Fine tune"), u("微调"), u("微調")},
        {ui->label_GATE_TH_24, u("Frequency"), u("滤波频率"), u("濾波頻率")},
        {ui->label_GATE_TH_25, u("Resonance"), u("滤波共振"), u("濾波共振")},
        {ui->label_GATE_TH_26, u("Dry/Wet Mix"), u("干/湿混合比"), u("乾/濕混合比")},
        // REV.
        {ui->label_Fx_Title_8, u("REVERB"), u("混响"), u("混響")},
        {ui->label_Fx_Title_9, u("DELAY"), u("回声"), u("回聲")},
        {ui->label_GATE_TH_27, u("LevelRev"), u("混响音量"), u("混響音量")},
        {ui->label_GATE_TH_28, u("PreHP"), u("混响低切"), u("混響低切")},
        {ui->label_GATE_TH_29, u("PreDelay"), u("混响预延时"), u("混響預延時")},
        {ui->label_GATE_TH_30, u("TimeRev"), u("混响时间"), u("混響時間")},
        {ui->label_GATE_TH_31, u("HDamp"), u("放大比例"), u("放大比例")},
        {ui->label_GATE_TH_32, u("Tone"), u("音调调节"), u("音調調節")},
        {ui->label_GATE_TH_33, u("ToneFreq"), u("频率调节"), u("頻率調節")},
        {ui->label_GATE_TH_34, u("LevelDel"), u("回声音量"), u("回聲音量")},
        {ui->label_GATE_TH_35, u("PreLP"), u("回声高切"), u("回聲高切")},
        {ui->label_GATE_TH_36, u("TimeDel"), u("延时时间"), u("延時時間")},
        {ui->label_GATE_TH_37, u("Feedback"), u("反馈比例"), u("反饋比例")},
        // MOD.
        {ui->label_Fx_Title_14, u("PARAMETERS"), u("参数"), u("參數")},
        {ui->label_Fx_Title_13, u("LEVEL"), u("电平"), u("電平")},
        {ui->label_GATE_TH_6, u("DelTime"), u("延时时间"), u("延時時間")},
        {ui->label_GATE_TH_7, u("Feedback"), u("反馈比例"), u("反饋比例")},
        {ui->label_GATE_TH_8, u("PreHP"), u("预低切"), u("預低切")},
        {ui->label_GATE_TH_9, u("HDamp"), u("放大比例"), u("放大比例")},
        {ui->label_GATE_TH_10, u("Rate"), u("速度调节"), u("速度調節")},
        {ui->label_GATE_TH_11, u("Depth"), u("深度调节"), u("深度調節")},
        {ui->label_GATE_TH_12, u("TremShape"), u("震颤状"), u("震顫狀")},
        {ui->label_GATE_TH_13, u("Level"), u("电平"), u("電平")},
        // Sources.
        {ui->tab_main, u("From Main"), u("源自本机"), u("源自本機"), sources},
        {ui->toolButton_SEND1, u("CH1 ~ CH8"), u("通道1 ~ 通道8"), u("通道1 ~ 通道8")},
        {ui->toolButton_SEND2, u("CH9 ~ CH16"), u("通道9 ~ 通道16"), u("通道9 ~ 通道16")},
        {ui->toolButton_SEND5, u("Expand A CH1 ~ CH8"), u("接口箱A 通道1 ~ 通道8"), u("接口箱A 通道1 ~ 通道8")},
        {ui->toolButton_SEND6, u("Expand A CH9 ~ CH16"), u("接口箱A 通道9 ~ 通道16"), u("接口箱A 通道9 ~ 通道16")},
        {ui->toolButton_SEND7, u("Expand B CH1 ~ CH8"), u("接口箱B 通道1 ~ 通道8"), u("接口箱B 通道1 ~ 通道8")},
        {ui->toolButton_SEND8, u("Expand B CH9 ~ CH16"), u("接口箱B 通道9 ~ 通道16"), u("接口箱B 通道9 ~ 通道16")},
        // Sends.
        {ui->tab_ToAux1, u("To Main 1"), u("到本机输出1"), u("到本機輸出1"), sends},
        {ui->tab_ToAux2, u("To Main 2"), u("到本机输出2"), u("到本機輸出2"), sends},
    };
    // The expansion rows go after the page's own, so the returned table holds every row of
    // ownCaptions and of both helpers.
    table += expansionTabCaptions();
    table += sourceExpansionCaptions();
    return table;
}

// Captions taken from the shared text table follow whatever language that table gives; the channel
// and AUX names are rebuilt on every call from its prefixes.
void FxWindows::writeTextTableCaptions()
{
    // The foot-switch heading is padded with two leading spaces and ends in " :".
    ui->label_Font_title->setText(QStringLiteral("  ") + comCon::set_text(kTextFootSwitch) + QStringLiteral(" :"));
    ui->toolButton_SEND->setText(comCon::set_text(kTextSend));
    ui->toolButton_SOURCE->setText(comCon::set_text(kTextSource));
    ui->label_Main->setText(comCon::set_text(kTextMain));

    // Names numbered from 1 in each run.
    const auto number = [](const QList<QLabel*>& labels, const QString& prefix) {
        // Label i gets number i + 1, so the sixth label of a run reads its prefix followed by 6.
        for (int i = 0; i < labels.size(); ++i)
            labels.at(i)->setText(prefix + QString::number(i + 1));
    };
    const QString channel = comCon::set_text(kTextChannel);
    const QString aux = comCon::set_text(kTextAux);
    // Three runs of sixteen channel labels, for the main unit and each expansion unit, each
    // numbered again from 1, so the expansion units show the same numbers as the main inputs.
    number({ui->label_CH1, ui->label_CH2, ui->label_CH3, ui->label_CH4, ui->label_CH5, ui->label_CH6, ui->label_CH7,
            ui->label_CH8, ui->label_CH9, ui->label_CH10, ui->label_CH11, ui->label_CH12, ui->label_CH13,
            ui->label_CH14, ui->label_CH15, ui->label_CH16},
           channel);
    number({ui->label_CH1_EXA, ui->label_CH2_EXA, ui->label_CH3_EXA, ui->label_CH4_EXA, ui->label_CH5_EXA,
            ui->label_CH6_EXA, ui->label_CH7_EXA, ui->label_CH8_EXA, ui->label_CH9_EXA, ui->label_CH10_EXA,
            ui->label_CH11_EXA, ui->label_CH12_EXA, ui->label_CH13_EXA, ui->label_CH14_EXA, ui->label_CH15_EXA,
            ui->label_CH16_EXA},
           channel);
    number({ui->label_CH1_EXB, ui->label_CH2_EXB, ui->label_CH3_EXB, ui->label_CH4_EXB, ui->label_CH5_EXB,
            ui->label_CH6_EXB, ui->label_CH7_EXB, ui->label_CH8_EXB, ui->label_CH9_EXB, ui->label_CH10_EXB,
            ui->label_CH11_EXB, ui->label_CH12_EXB, ui->label_CH13_EXB, ui->label_CH14_EXB, ui->label_CH15_EXB,
            ui->label_CH16_EXB},
           channel);
    // Twelve AUX labels for the main unit, then eight for each expansion unit; every run starts
    // again at 1.
    number({ui->label_A1, ui->label_A2, ui->label_A3, ui->label_A4, ui->label_A5, ui->label_A6, ui->label_A7,
            ui->label_A8, ui->label_A9, ui->label_A10, ui->label_A11, ui->label_A12},
           aux);
    number({ui->label_A1_EXA, ui->label_A2_EXA, ui->label_A3_EXA, ui->label_A4_EXA, ui->label_A5_EXA, ui->label_A6_EXA,
            ui->label_A7_EXA, ui->label_A8_EXA},
           aux);
    number({ui->label_A1_EXB, ui->label_A2_EXB, ui->label_A3_EXB, ui->label_A4_EXB, ui->label_A5_EXB, ui->label_A6_EXB,
            ui->label_A7_EXB, ui->label_A8_EXB},
           aux);
}
