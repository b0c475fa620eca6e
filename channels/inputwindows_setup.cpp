// The set-up sub-page: name, colour, phase, phantom power, link, input
// source, feedback suppressor, pan and delay of the input shown. An edit
// writes the record and announces it; the buttons follow on the echo. The
// phantom-power and link switches move at once under the finger.

#include "channels/inputwindows.h"

#include "core/image_field.h"
#include "ui_inputwindows.h"

#include "channels/channels_log.h"

#include "core/comcon_convert.h"
#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_records.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "core/comcon_text.h"
#include "core/comcon_surface.h"
#include "widgets/button_styles.h"
#include "widgets/channelnaming.h"
#include "widgets/colourboxes.h"
#include "widgets/messagebox.h"
#include "widgets/promptbox.h"
#include "widgets/sourcepopup.h"

namespace {

constexpr int kPromptMs = 3000;
constexpr int kSourceText = 60;   // "Input" in the shared text table
constexpr unsigned char kOn = 127;

// While the link groups change, front-panel input waits.
class InputHeldOff {
public:
    InputHeldOff() { comCon::INITEND = false; }
    ~InputHeldOff() { comCon::INITEND = true; }
    InputHeldOff(const InputHeldOff&) = delete;
    InputHeldOff& operator=(const InputHeldOff&) = delete;
};

} // namespace

// --- records -------------------------------------------------------------------------------

StrCH* InputWindows::recordOf(unionCH ch)
{
    return isInput(ch) ? PageEdit::channelRecord(ch) : nullptr;
}

int InputWindows::sourceOf(unionCH ch)
{
    const int source = comCon::localInputSource(ch);
    return source >= 0 ? source : ch.num;
}

StrCH* InputWindows::sourceRecordOf(unionCH ch)
{
    if (!recordOf(ch))
        return nullptr;
    if (ch.type != CHANNEL_INPUT)
        return recordOf(ch);
    return PageEdit::channelRecord(unionCH(CHANNEL_INPUT, static_cast<unsigned char>(sourceOf(ch))));
}

// --- filling -----------------------------------------------------------------------------

void InputWindows::Init_CHSetPage()
{
    ui->toolButton_Key->setText(ChannelNaming::shownName(CurrentCH));
    // The copy choice starts empty on every fill; the shown input is no target.
    setCopy(CurrentCH.num);
    const StrCH* rec = record();
    if (!rec)
        return;
    showPan(rec->pan);
    ui->toolButton_MF->setText(setFebk(rec->mf));
    comCon::Update_Phaser(ui->toolButton_Phase, rec->phase);
    showDelay(rec->delayL);

    const bool local = CurrentCH.type == CHANNEL_INPUT;
    ui->widget_Source->setVisible(local);
    ui->widget_Link->setVisible(local);
    ui->widget_LinkSW->setChecked(rec->linkGroup != 0);
    if (local) {
        setSourceValue();
        setGainValue();
        set48vValue();
    } else {
        // The strip's lamp and gain ring keep what the strip loaded.
        ui->widget_48VSW->setChecked(rec->phantom != 0);
    }
    Transform(comCon::channelColour(comCon::checkedChannelIndex(CurrentCH)));
}

QString InputWindows::setFebk(int n)
{
    return n > 0 ? QStringLiteral("FB%1").arg(n) : QStringLiteral("OFF");
}

QString InputWindows::delayText(int raw)
{
    const float milliseconds = float(raw) * 0.2f;
    return QString::number(double(milliseconds), 'f', 1) + QStringLiteral("ms");
}

void InputWindows::showDelay(int raw)
{
    ui->widget_DELAY->setvalue(raw);
    ui->toolButton_DELAY->setText(delayText(raw));
}

void InputWindows::setSourceValue()
{
    if (record())
        ui->toolButton_Source->setText(comCon::set_text(kSourceText) + QString::number(sourceOf(CurrentCH) + 1));
}

void InputWindows::setGainValue()
{
    if (const StrCH* source = sourceRecordOf(CurrentCH))
        ui->widget_Item->setGain(source->gain);
}

void InputWindows::set48vValue()
{
    const StrCH* source = sourceRecordOf(CurrentCH);
    if (!source)
        return;
    const bool on = source->phantom == kOn;
    ui->widget_48VSW->setChecked(on);
    ui->widget_Item->set48V(on ? kOn : 0);
}

void InputWindows::setAutoMixValue()
{
    ui->widget_Item->setAutoMix();
}

void InputWindows::setDcaValue()
{
    ui->widget_Item->setDCA();
}

// --- encoder focus -----------------------------------------------------------------------

void InputWindows::all_Slider_slot(int id)
{
    aimEncoderAtSetupButton(id);
}

// --- phantom power -------------------------------------------------------------------------

QString InputWindows::phantomQuestion(unionCH ch, int language)
{
    // The full name: a phantom switch can harm a microphone, so the question
    // says which unit's input it is.
    const QString name = comCon::ChannelName(ch);
    switch (language) {
    case 0: return QStringLiteral("You're want to operate %1 48V SW ?").arg(name);
    case 1: return QStringLiteral("你确定要操作%1 48V开关吗？").arg(name);
    case 2: return QStringLiteral("你確定要操作%1 48V開關嗎？").arg(name);
    default: return QString();
    }
}

void InputWindows::Button48VSW(bool on)
{
    // The answer is for the channel the question named, even if an echo
    // selected another one while the box was open.
    const unionCH asked = CurrentCH;
    if (!sourceRecordOf(asked))
        return;
    const int language = comCon::SysData.language;
    const bool confirmed = MessageBox::message(comCon::BaseWindows, phantomQuestion(asked, language), language);
    StrCH* source = sourceRecordOf(asked);
    if (confirmed)
        source->phantom = on ? kOn : 0;
    else if (asked == CurrentCH)
        ui->widget_48VSW->setChecked(source->phantom != 0);
    sendSignal(CTL_48V, asked.type, asked.num, -1);
}

// --- link ----------------------------------------------------------------------------------

QString InputWindows::linkRefusedPrompt(int language)
{
    switch (language) {
    case 0: return QStringLiteral("The current layer disables linking !");
    case 1: return QStringLiteral("当前层禁止联调!");
    case 2: return QStringLiteral("當前層禁止聯調!");
    default: return QString();
    }
}

void InputWindows::ButtonLinkSW(bool on)
{
    if (comCon::loadField(&comCon::global().faderPage) == comCon::CUSTOM_PAGE) {
        promptBox::showPromptBox(comCon::BaseWindows, linkRefusedPrompt(comCon::SysData.language), kPromptMs, 0);
        ui->widget_LinkSW->setChecked(false);
        return;
    }
    StrCH* rec = record();
    if (!rec)
        return;
    const unionCH partner(CurrentCH.type, static_cast<unsigned char>(CurrentCH.num ^ 1));
    StrCH* partnerRecord = PageEdit::channelRecord(partner);
    if (!partnerRecord)
        return;

    const InputHeldOff heldOff;
    const int group = comCon::ChToLinkGrup(CurrentCH);
    qCDebug(lcChannels) << "InputWindows::ButtonLinkSW CH" << int(CurrentCH.type) << int(CurrentCH.num)
                        << (on ? "true" : "false") << group;
    int members = 0;
    {
        // A save sees the group before or after the change, never half of it.
        const comCon::StoredTablesWriteLock lock;
        const unsigned char linked = on ? static_cast<unsigned char>(group + 1) : 0;
        rec->linkGroup = linked;
        partnerRecord->linkGroup = linked;
        if (on) {
            comCon::moveToLinkGroup(group, partner);
            comCon::moveToLinkGroup(group, CurrentCH);
        } else {
            comCon::setLinkGroup(group, {});
        }
        members = comCon::linkGroup(group).size();
    }
    qCDebug(lcChannels) << "InputWindows::ButtonLinkSW TCH" << int(partner.type) << int(partner.num) << members;
    sendSignal(CTL_LINK, CurrentCH.type, CurrentCH.num, group);
}

// --- source, phase, pad ------------------------------------------------------------------

void InputWindows::on_toolButton_Source_clicked()
{
    // The choice is for the channel the picker was opened for.
    const unionCH asked = CurrentCH;
    if (asked.type != CHANNEL_INPUT || !recordOf(asked))
        return;
    const int old = sourceOf(asked) + 1;
    const int chosen = SourcePopup::PopupViewInit(comCon::BaseWindows, comCon::ChannelName(asked), old, {old});
    const int source = chosen >= 1 && chosen <= comCon::INPUT_SOURCES ? chosen : old;
    recordOf(asked)->inputSource = unionCH(CHANNEL_INPUT, static_cast<unsigned char>(source - 1));
    // The old source lets the control core take the channel out of the
    // group of channels sharing it.
    sendSignal(CTL_INPUT_SOURCE, asked.type, asked.num, old - 1);
}

void InputWindows::on_toolButton_Phase_clicked()
{
    togglePhase(CurrentCH);
}

void InputWindows::ButtonPADSW(bool on)
{
    StrCH* rec = record();
    if (!rec)
        return;
    rec->pad = on ? kOn : 0;
    sendSignal(CTL_PAD, CurrentCH.type, CurrentCH.num, -1);
}
