/*
 * Drives the analyser page: bars fed by updateSpectrum, a 34-button picker whose ids are
 * ChannelIndex values, and the switch, pick-off, highlight and colour controls. init must run
 * first: it takes the analysed channel from the console's current one and copies the stored
 * settings into the controls. Channel picks and the pick-off, switch and highlight edits go out
 * with value -1. The switch, highlight and colour are saved with Save_Other; the pick-off is not.
 */
#include "setup/spectrumwindows.h"

#include "ui_spectrumwindows.h"

#include "setup/setup_log.h"
#include "setup/setup_texts.h"

#include "core/comcon_image_access.h"
#include "core/comcon_tables.h"
#include "core/frequencyspectrum.h"
#include "eq/curves/ctouchviewpeq.h"
#include "storage/settings_files.h"
#include "widgets/button_styles.h"
#include "widgets/pagecaptions.h"
#include "widgets/pageedits.h"

#include <QButtonGroup>

namespace {

// Ids 0..33 of the channel group; the constructor's list must hold exactly this many buttons.
constexpr int kChannels = 34;             // ChannelIndex 0..33: inputs .. main bus
// Types compare numerically: any current channel type above CHANNEL_MAIN takes init's else branch.
constexpr int kLastAnalysedType = CHANNEL_MAIN;
// The on value of SpectrumPre, isSpectrumHighlight and a marked button; off is 0, and readers test
// for non-zero.
constexpr int kAnalyserOn = 127;

const SetupTexts::Text kPre{"RTA Pre", "频谱前", "頻譜前"};
const SetupTexts::Text kPost{"RTA Post", "频谱后", "頻譜後"};
const SetupTexts::Text kScanOn{"Scan On", "扫描 开", "掃描 開"};
const SetupTexts::Text kScanOff{"Scan Off", "扫描 关", "掃描 關"};
// A tap on the highlight writes the English captions in capitals.
const SetupTexts::Text kScanOnTapped{"Scan ON", "扫描 开", "掃描 開"};
const SetupTexts::Text kScanOffTapped{"Scan OFF", "扫描 关", "掃描 關"};

const PageEdit::EditLog kAnalyserSendLog{"sendSignal", lcSetup};

// Sets a caption only in a language the console knows.
void writeCaption(QAbstractButton* button, const SetupTexts::Text& text)
{
    // In another language the button keeps its old caption.
    if (SetupTexts::knownLanguage())
        button->setText(text.current());
}

} // namespace

SpectrumWindows::SpectrumWindows(QWidget* parent)
    : QWidget(parent),
      ui(new Ui_SpectrumWindows),
      m_channelGroup(new QButtonGroup(this)),
      m_colourGroup(new QButtonGroup(this))
{
    ui->setupUi(this);
    CTouchViewPEQ* bars = ui->widget_EQ;
    bars->setBackgroundColor(Qt::transparent);
    // Analyser frames come many times a second: none may repaint the page under the bars.
    bars->setOpaqueOverBeneath(true);
    bars->setTableColor(QColor(255, 255, 255, 255));
    bars->setFontColor(QColor(255, 255, 255));
    bars->setTouch(false);
    bars->setCurveEnabled(false);

    ui->widget_RTA_SW->setBgColor(QColor(10, 10, 10), QColor(10, 10, 10));
    ui->widget_RTA_SW->setSliderColor(QColor(40, 40, 40), QColor(0, 85, 255));
    for (QWidget* choice : {ui->radioButton_color1, ui->radioButton_color2, ui->radioButton_color3})
        choice->raise();

    // Ids 1..3 are the stored colour numbers themselves.
    m_colourGroup->addButton(ui->radioButton_color1, 1);
    m_colourGroup->addButton(ui->radioButton_color2, 2);
    m_colourGroup->addButton(ui->radioButton_color3, 3);
    connect(m_colourGroup, &QButtonGroup::idClicked, this, &SpectrumWindows::allButtonSlot_Color);

    // A button's position in this list becomes its id, read as a ChannelIndex: CH1..CH16 are
    // 0..15, DIG 16, ST1 and ST2 17 and 18, Fx1 and Fx2 19 and 20, AUX1..AUX12 21..32, MAIN 33.
    // Reordering the list changes which channel a button names and selects.
    const QList<QAbstractButton*> channels{
        ui->toolButton_CH1,  ui->toolButton_CH2,   ui->toolButton_CH3,   ui->toolButton_CH4,  ui->toolButton_CH5,
        ui->toolButton_CH6,  ui->toolButton_CH7,   ui->toolButton_CH8,   ui->toolButton_CH9,  ui->toolButton_CH10,
        ui->toolButton_CH11, ui->toolButton_CH12,  ui->toolButton_CH13,  ui->toolButton_CH14, ui->toolButton_CH15,
        ui->toolButton_CH16, ui->toolButton_DIG,   ui->toolButton_ST1,   ui->toolButton_ST2,  ui->toolButton_Fx1,
        ui->toolButton_Fx2,  ui->toolButton_AUX1,  ui->toolButton_AUX2,  ui->toolButton_AUX3, ui->toolButton_AUX4,
        ui->toolButton_AUX5, ui->toolButton_AUX6,  ui->toolButton_AUX7,  ui->toolButton_AUX8, ui->toolButton_AUX9,
        ui->toolButton_AUX10, ui->toolButton_AUX11, ui->toolButton_AUX12, ui->toolButton_MAIN};
    // Q_ASSERT is gone in release builds, where the length must still match by hand.
    Q_ASSERT(channels.size() == kChannels);
    for (int index = 0; index < kChannels; ++index)
        m_channelGroup->addButton(channels[index], index);
    connect(m_channelGroup, &QButtonGroup::idClicked, this, &SpectrumWindows::allButton_RTA_CH_Group_SW);

    bars->setSpectrumParams(kBars, kLowestHz, kHighestHz);
}

SpectrumWindows::~SpectrumWindows()
{
    delete ui;
}

QAbstractButton* SpectrumWindows::findButton(int index) const
{
    return index >= 0 && index < kChannels ? m_channelGroup->button(index) : nullptr;
}

void SpectrumWindows::markAnalysed(bool marked)
{
    // Acts on the button of m_analysed, so callers unmark before moving m_analysed and mark after.
    comCon::TButtonSW_2(qobject_cast<QToolButton*>(findButton(m_analysed)), marked ? kAnalyserOn : 0);
}

void SpectrumWindows::init()
{
    // init never marks the new channel; that waits for the picker to open or for a pick.
    markAnalysed(false);
    const unionCH current = comCon::getCurrentCH();
    if (current.type <= kLastAnalysedType) {
        // A channel without an index here (a matrix, say) marks nothing and
        // leaves the source's caption.
        m_analysed = comCon::checkedChannelIndex(current);
        setCurrnetCH(m_analysed);
    } else {
        // DCA, player, expansion channels: the analyser falls back to input 1.
        m_analysed = 0;
        // Tells the DSP to deliver input 1, matching m_analysed 0.
        sendSignal(CTL_RTA_CH, CHANNEL_INPUT, 0, -1);
        setCurrnetCH(m_analysed);
    }
    // Only checks the stored choice; nothing here calls setSpectrumColorNumber.
    setSpectrumColor(comCon::spectrumColorNum);
    setText();
    const bool on = comCon::isSpectrumSw;
    ui->widget_RTA_SW->setChecked(on);
    ui->widget_EQ->setSpectrumEnabled(on);
    ui->widget_EQ->setSpectrumHighlight(comCon::isSpectrumHighlight != 0);
    ui->stackedWidget_RTA->setCurrentWidget(ui->page_spectrum);
}

void SpectrumWindows::updateSpectrum(const FrequencySpectrum& spectrum)
{
    ui->widget_EQ->spectrumChanged(spectrum);
}

void SpectrumWindows::setText()
{
    for (int index = 0; index < kChannels; ++index)
        m_channelGroup->button(index)->setText(comCon::ChannelName(ChDataToMsgData(index)));
    PageCaptions::write({{ui->label_title, "Spectrum", "频谱", "頻譜"},
                         {ui->label_Rta_CH, "RTA source", "频谱源", "頻譜源"}},
                        comCon::SysData.language);
    // Rewritten from the flags, replacing any capitalised caption a tap left.
    showPickOff();
    writeCaption(ui->toolButton_Highlight, comCon::isSpectrumHighlight != 0 ? kScanOn : kScanOff);
}

void SpectrumWindows::showPickOff()
{
    writeCaption(ui->toolButton_Rta_Pre, comCon::SpectrumPre != 0 ? kPre : kPost);
}

void SpectrumWindows::setCurrnetCH(int index)
{
    if (index >= 0 && index < kChannels)
        ui->toolButton_Rta_CH->setText(comCon::ChannelName(ChDataToMsgData(index)));
}

void SpectrumWindows::setSpectrumColor(int number)
{
    if (QAbstractButton* choice = m_colourGroup->button(number))
        choice->setChecked(true);
}

// --- edits ------------------------------------------------------------------------------

void SpectrumWindows::allButton_RTA_CH_Group_SW(int CH)
{
    // Any id outside 0..33 does nothing and sends nothing.
    if (!findButton(CH))
        return;
    sendSignal(CTL_RTA_CH, ChDataToMsgData(CH), -1);
    // The choice holds even when the gate refused the message.
    markAnalysed(false);
    m_analysed = CH;
    markAnalysed(true);
    setCurrnetCH(CH);
    // A pick returns from the picker to the bars.
    ui->stackedWidget_RTA->setCurrentWidget(ui->page_spectrum);
}

void SpectrumWindows::on_toolButton_Rta_CH_clicked()
{
    // Marks first, since init leaves the analysed button unmarked; a second tap while the picker
    // shows returns to the bars.
    markAnalysed(true);
    const bool picking = ui->stackedWidget_RTA->currentWidget() == ui->page_CH;
    ui->stackedWidget_RTA->setCurrentWidget(picking ? ui->page_spectrum : ui->page_CH);
}

void SpectrumWindows::on_widget_RTA_SW_checkedChanged(bool SW)
{
    // Set before Save_Other, so the saved settings hold the new state.
    comCon::isSpectrumSw = SW;
    ui->widget_EQ->setSpectrumEnabled(SW);
    comCon::Save_Other();
    // The message names the console's current channel, not m_analysed.
    sendSignal(CTL_RTA_SW, comCon::getCurrentCH(), -1);
}

void SpectrumWindows::on_toolButton_Rta_Pre_clicked()
{
    // Not stored: the DSP learns it with the analysed channel.
    comCon::SpectrumPre = comCon::SpectrumPre != 0 ? 0 : kAnalyserOn;
    // The toggle above turns 0 into 127 and any non-zero value into 0.
    showPickOff();
    // At -1 nothing is sent, and the new pick-off goes out with the next channel pick.
    if (m_analysed >= 0)
        sendSignal(CTL_RTA_CH, ChDataToMsgData(m_analysed), -1);
}

void SpectrumWindows::on_toolButton_Highlight_clicked()
{
    const bool on = comCon::isSpectrumHighlight == 0;
    comCon::isSpectrumHighlight = on ? kAnalyserOn : 0;
    // The capitalised captions stay until the next setText.
    writeCaption(ui->toolButton_Highlight, on ? kScanOnTapped : kScanOffTapped);
    ui->widget_EQ->setSpectrumHighlight(on);
    comCon::Save_Other();
    sendSignal(CTL_RTA_SW, comCon::getCurrentCH(), -1);
}

void SpectrumWindows::allButtonSlot_Color(int num)
{
    // Called through CTouchViewPEQ itself, not through this page's bars.
    CTouchViewPEQ::setSpectrumColorNumber(num);
    comCon::spectrumColorNum = num;
    comCon::Save_Other();
}

void SpectrumWindows::sendSignal(int ctl, int type, int number, int value)
{
    // Both overloads end here, logged under kAnalyserSendLog.
    PageEdit::announce(this, PageEdit::message(ctl, type, number, value), kAnalyserSendLog);
}

void SpectrumWindows::sendSignal(int ctl, unionCH ch, int value)
{
    sendSignal(ctl, ch.type, ch.num, value);
}
