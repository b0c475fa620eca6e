/*
 * Handles the talkback page: one source among 16 inputs, one destination among 12 aux buses and
 * main, a level slider and an on switch. The choices, level and switch live in the tail area of
 * the image, while m_shownInput and m_shownOutput record which buttons currently wear the selected
 * look. Choosing a source or destination is stored without a message, but it first turns the
 * talkback off. Level and switch edits are announced through PageEdit and redrawn when their echo
 * reaches onHandleUI. The switch goes on only with both ends chosen, and init redraws everything
 * from the tail each time the page opens.
 */
#include "setup/talkbackwindows.h"

#include "ui_talkbackwindows.h"

#include "setup/setup_log.h"
#include "setup/setup_texts.h"

#include "core/comcon_convert.h"
#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_tables.h"
#include "core/comcon_text.h"
#include "core/encoder_targets.h"
#include "core/image_field.h"
#include "widgets/pagecaptions.h"
#include "widgets/pageedits.h"

#include <QButtonGroup>

namespace {

// The normal and selected looks differ only in their gradient colours.
const char kNormalLook[] =
    "QToolButton{background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(70, 70, 70, 255), "
    "stop:0.10 rgba(45, 45, 45, 255), stop:0.96 rgba(30, 30, 30, 255), stop:1 rgba(70, 70, 70, 255));"
    "border:1px solid rgb(0, 0, 0);border-radius:3px;}"
    "QToolButton:pressed{background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, "
    "stop:0 rgba(45, 45, 45, 255), stop:0.96 rgba(30, 30, 30, 255), stop:1 rgba(70, 70, 70, 255));padding-top:3px;}";
const char kSelectedLook[] =
    "QToolButton{background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(150, 150, 255, 255), "
    "stop:0.10 rgba(60, 60, 255, 255), stop:0.96 rgba(40, 40, 255, 255), stop:1 rgba(150, 150, 255, 255));"
    "border:1px solid rgb(0, 0, 0);border-radius:3px;}"
    "QToolButton:pressed{background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, "
    "stop:0 rgba(60, 60, 255, 255), stop:0.96 rgba(40, 40, 255, 255), stop:1 rgba(100, 100, 255, 255));"
    "padding-top:3px;}";

const SetupTexts::Text kChooseFirst{"Please select Input/Output !", "请选择输入/输出!", "請選擇輸入/輸出!"};

// Shared text ids of the button captions.
constexpr int kTalkbackTextInput = 0;
constexpr int kTalkbackTextAux = 6;
constexpr int kTalkbackTextMain = 24;

// The value stored in talkbackOn for on; off is 0, and showSwitch reads any nonzero value as on.
constexpr qint32 kTalkbackOn = 127;

const PageEdit::EditLog kTalkbackSendLog{"sendSignal", lcSetup};
const PageEdit::EditLog kTalkbackEchoLog{"onHandleUI", lcSetup};

// A group id below 16 is taken as an input and stored as the source; every other id is stored as
// the destination.
bool isInputIndex(int index)
{
    return index >= 0 && index < 16;
}

} // namespace

TalkbackWindows::TalkbackWindows(QWidget* parent) : QWidget(parent), ui(new Ui_TalkbackWindows)
{
    ui->setupUi(this);
    ui->widget_Talkback_SW->setBgColor(QColor(10, 10, 10), QColor(10, 10, 10));
    ui->widget_Talkback_SW->setSliderColor(QColor(40, 40, 40), QColor(0, 85, 255));

    // Ids come from MsgDataToChData, so ChDataToMsgData turns a clicked id back into its channel.
    // There are 29 buttons: 16 inputs, 12 aux and main.
    m_channels = new QButtonGroup(this);
    const QList<QToolButton*> inputs{ui->toolButton_CH1,  ui->toolButton_CH2,  ui->toolButton_CH3,  ui->toolButton_CH4,
                                     ui->toolButton_CH5,  ui->toolButton_CH6,  ui->toolButton_CH7,  ui->toolButton_CH8,
                                     ui->toolButton_CH9,  ui->toolButton_CH10, ui->toolButton_CH11, ui->toolButton_CH12,
                                     ui->toolButton_CH13, ui->toolButton_CH14, ui->toolButton_CH15, ui->toolButton_CH16};
    const QList<QToolButton*> aux{ui->toolButton_AUX1, ui->toolButton_AUX2,  ui->toolButton_AUX3,  ui->toolButton_AUX4,
                                  ui->toolButton_AUX5, ui->toolButton_AUX6,  ui->toolButton_AUX7,  ui->toolButton_AUX8,
                                  ui->toolButton_AUX9, ui->toolButton_AUX10, ui->toolButton_AUX11, ui->toolButton_AUX12};
    for (int n = 0; n < inputs.size(); ++n)
        m_channels->addButton(inputs[n], MsgDataToChData(CHANNEL_INPUT, static_cast<unsigned char>(n)));
    for (int n = 0; n < aux.size(); ++n)
        m_channels->addButton(aux[n], MsgDataToChData(CHANNEL_AUX, static_cast<unsigned char>(n)));
    m_channels->addButton(ui->toolButton_MAIN, MsgDataToChData(CHANNEL_MAIN, 0));
    connect(m_channels, &QButtonGroup::idClicked, this, &TalkbackWindows::allButton_ButtonGroup);
}

TalkbackWindows::~TalkbackWindows()
{
    delete ui;
}

QToolButton* TalkbackWindows::findButton(int index) const
{
    return qobject_cast<QToolButton*>(m_channels->button(index));
}

void TalkbackWindows::setLook(unionCH ch, bool selected)
{
    // A channel with no button in the group is ignored.
    if (QToolButton* button = findButton(MsgDataToChData(ch)))
        button->setStyleSheet(QLatin1String(selected ? kSelectedLook : kNormalLook));
}

void TalkbackWindows::setText()
{
    PageCaptions::write({{ui->label_Title, "Talkback", "对讲话筒", "對講話筒"},
                         {ui->label_Talkback, "Volume", "音量", "音量"},
                         {ui->label_Input, "INPUT:", "输入通道:", "輸入通道:"},
                         {ui->label_Output, "OUTPUT:", "输出通道:", "輸出通道:"}},
                        comCon::SysData.language);
    // Main gets its own caption; inputs and aux get their prefix plus a 1-based number. Aux number
    // 2 reads as the aux text plus "3".
    for (QAbstractButton* button : m_channels->buttons()) {
        const unionCH ch = ChDataToMsgData(m_channels->id(button));
        if (ch.type == CHANNEL_MAIN)
            button->setText(comCon::set_text(kTalkbackTextMain));
        else
            button->setText(comCon::set_text(ch.type == CHANNEL_INPUT ? kTalkbackTextInput : kTalkbackTextAux)
                            + QString::number(ch.num + 1));
    }
}

void TalkbackWindows::init()
{
    setText();
    const StrTail& area = comCon::tail();
    // The looks drawn last time are cleared before the stored choices are lit, so a choice changed
    // while the page was closed leaves no stale selected button.
    if (m_shownInput.type != CHANNEL_NONE)
        setLook(m_shownInput, false);
    if (m_shownOutput.type != CHANNEL_NONE)
        setLook(m_shownOutput, false);
    if (area.talkbackSource.type != CHANNEL_NONE)
        setLook(area.talkbackSource, true);
    if (area.talkbackDest.type != CHANNEL_NONE)
        setLook(area.talkbackDest, true);
    m_shownInput = area.talkbackSource;
    m_shownOutput = area.talkbackDest;
    showLevel();
    showSwitch();
    comCon::setClickParam(comCon::ENCODER_TALKBACK_LEVEL, 0);   // while the page is open
}

void TalkbackWindows::showLevel()
{
    // The label and the slider both show the same stored level.
    const qint32 level = comCon::tail().talkbackLevel;
    ui->label_Talkback_Val->setText(QString_Vol(level));
    ui->verticalSlider_Talkback_Val->setValue(level);
}

void TalkbackWindows::showSwitch()
{
    ui->widget_Talkback_SW->setChecked(comCon::loadField(&comCon::tail().talkbackOn) != 0);
}

void TalkbackWindows::sendSignal(int ctl, int type, int num, int value)
{
    PageEdit::announce(this, PageEdit::message(ctl, type, num, value), kTalkbackSendLog);
}

void TalkbackWindows::sendSwitch()
{
    // The switch message is addressed to the current channel; its value is read from the tail.
    const unionCH current = comCon::getCurrentCH();
    sendSignal(CTL_TALKBACK_SW, current.type, current.num, -1);
}

void TalkbackWindows::allButton_ButtonGroup(int CH)
{
    StrTail& area = comCon::tail();
    // Any new choice first turns a running talkback off, stores and shows that, and announces it.
    if (comCon::loadField(&area.talkbackOn) != 0) {
        comCon::storeField(&area.talkbackOn, 0);
        showSwitch();
        sendSwitch();
    }
    const unionCH chosen = ChDataToMsgData(CH);
    // The clicked id decides which end, and which shown record, the click edits.
    const bool input = isInputIndex(CH);
    unionCH& slot = input ? area.talkbackSource : area.talkbackDest;
    unionCH& shown = input ? m_shownInput : m_shownOutput;
    if (chosen == slot) {
        // The current choice pressed again takes it back; the number stays.
        if (shown.type != CHANNEL_NONE)
            setLook(shown, false);
        shown.type = CHANNEL_NONE;
        slot.type = CHANNEL_NONE;
        return;
    }
    // The old button goes back to normal and the new one is lit. If aux 3 was chosen and aux 1 is
    // pressed, aux 3 turns normal, aux 1 selected, and talkbackDest becomes aux 1.
    if (shown.type != CHANNEL_NONE)
        setLook(shown, false);
    shown = chosen;
    slot = chosen;
    setLook(chosen, true);
}

void TalkbackWindows::on_widget_Talkback_SW_checkedChanged(bool SW)
{
    StrTail& area = comCon::tail();
    // Off is always stored. On is stored only when both ends are chosen; otherwise the switch is
    // unchecked again, a prompt is shown, and no message is sent.
    if (!SW) {
        comCon::storeField(&area.talkbackOn, 0);
    } else if (area.talkbackDest.type != CHANNEL_NONE && area.talkbackSource.type != CHANNEL_NONE) {
        comCon::storeField(&area.talkbackOn, kTalkbackOn);
    } else {
        ui->widget_Talkback_SW->setChecked(false);
        SetupTexts::promptInKnownLanguage(kChooseFirst);
        return;
    }
    sendSwitch();
}

void TalkbackWindows::on_verticalSlider_Talkback_Val_sliderMoved(int position)
{
    // The slider position is stored as the level as it stands and announced. The label follows
    // only when the echo reaches onHandleUI.
    comCon::tail().talkbackLevel = position;
    sendSignal(CTL_TALKBACK_VOL, CHANNEL_TALKBACK, 0, -1);
}

void TalkbackWindows::onHandleUI(const MessageCtl& msg)
{
    // Every echo is logged, but only level and switch echoes redraw, and they redraw from the tail
    // rather than from `msg`.
    PageEdit::logMessage(msg, kTalkbackEchoLog);
    if (msg.CTL == CTL_TALKBACK_VOL)
        showLevel();
    else if (msg.CTL == CTL_TALKBACK_SW)
        showSwitch();
}
