// Incoming changes: every change of the image, made here or anywhere else,
// comes back as an echo and is redrawn from the record of the return shown.
// Only a selection changes the return shown; a reset or a reload redraws it
// only when it names that return. Every other kind concerns the return when
// it is the message's channel or its second channel; the strip, the name,
// colour, EQ and compressor redraw through the frame's operations, as on
// every channel page.

#include "effects/fxwindows.h"

#include "ui_fxwindows.h"

#include "effects/effects_log.h"

#include "core/comcon_convert.h"
#include "core/comcon_tables.h"
#include "widgets/uiroutes.h"

namespace {

using FxRoute = UiRoute<FxWindows>;

} // namespace

void FxWindows::onHandleUI(const MessageCtl& msg)
{
    logEcho(msg);
    constexpr UiScope shown = UiScope::CurrentChannel;
    static const FxRoute routes[] = {
        {CTL_FOOT_SW, shown, &FxWindows::onFootSwitch},
        {CTL_TO_MAIN, shown, &FxWindows::onSend},
        {CTL_SEND_TO_CH, shown, &FxWindows::onSend},
        {CTL_SEND_SW, shown, &FxWindows::onSend},
        {CTL_TO_AUX_VOL, shown, &FxWindows::onSend},
        {CTL_TO_FX_VOL, shown, &FxWindows::onSend},
        {CTL_FX_DATA, shown, &FxWindows::onFxData},
        {CTL_FX_USER_MODE, shown, &FxWindows::onLibraryEntry},
        {CTL_FX_MODE, shown, &FxWindows::onFxMode},
        {CTL_FX_PARAM, shown, &FxWindows::onFxParam},
        {CTL_FX_SW, shown, &FxWindows::onFxSwitch},
    };
    const auto concernsShown = [this](const MessageCtl& m) { return concernsShownReturn(m); };
    if (!routeUiWhen(this, routes, msg, concernsShown))
        routeFrameUi(msg, concernsShown);
}

bool FxWindows::concernsShownReturn(const MessageCtl& msg) const
{
    if (!isReturn(CurrentCH))
        return false;
    // Both channels are checked before anything is read: a second channel
    // beyond its type makes the message name nothing.
    const bool channelKnown = comCon::checkedChannelIndex(msg.CH) >= 0;
    const bool secondKnown = msg.CH2.isNone() || comCon::checkedChannelIndex(msg.CH2) >= 0;
    if (!channelKnown || !secondKnown) {
        qCDebug(lcEffects) << "FxWindows: an echo naming no channel" << msg.CTL << int(msg.CH.type) << int(msg.CH.num)
                           << int(msg.CH2.type) << int(msg.CH2.num);
        return false;
    }
    return msg.CH == CurrentCH || msg.CH2 == CurrentCH;
}

// --- the foot switch ---------------------------------------------------------------------

void FxWindows::onFootSwitch(const MessageCtl&)
{
    showFootSwitch(comCon::FootSW_Mode);
}

// --- sources and sends ------------------------------------------------------------------

// The send column a message names is redrawn from the image: a send of the
// return shown (its second channel, or the main bus), a source sending into
// it, or in the faders' report form every channel of the list.
void FxWindows::onSend(const MessageCtl& msg)
{
    if (!msg.list.isEmpty()) {
        if (msg.CH != CurrentCH)
            return;
        for (const unionCH other : msg.list)
            showSendColumn(comCon::checkedChannelIndex(other));
        return;
    }
    if (msg.CH == CurrentCH)
        showSendColumn(msg.CTL == CTL_TO_MAIN ? MsgDataToChData(CHANNEL_MAIN, 0) : comCon::checkedChannelIndex(msg.CH2));
    else
        showSendColumn(comCon::checkedChannelIndex(msg.CH));
}

void FxWindows::showSendColumn(int id)
{
    if (id < 0)
        return;
    refreshSendColumn(id);
    // The strip's bars show the return's own sends.
    const SendEnds ends = sendEnds(id);
    if (ends.from != CurrentCH)
        return;
    if (const unsigned char* level = sendByte(ends.from, ends.to, false))
        ui->widget_Item->setprogressBarValue(id, *level);
}

// --- effect blocks ------------------------------------------------------------------------

// The engine's echoes name the return as their channel; one that reaches the
// page through its second channel concerns another channel's bytes.
bool FxWindows::namesShownEngine(const MessageCtl& msg) const
{
    if (msg.CH == CurrentCH)
        return true;
    qCDebug(lcEffects) << "FxWindows: an effect echo for" << int(msg.CH.type) << int(msg.CH.num);
    return false;
}

void FxWindows::onFxData(const MessageCtl& msg)
{
    // 1-5: one block (its number + 1) changed; 0: the whole engine.
    if (!namesShownEngine(msg) || msg.value < 0 || msg.value > Blocks) {
        qCDebug(lcEffects) << "FxWindows: no effect data" << msg.value;
        return;
    }
    if (msg.value == 0) {
        qCDebug(lcEffects) << "FxWindows: effect data of the whole engine" << record()->eff.lastPreset;
        showWholeEngine(record()->eff.lastPreset);
        return;
    }
    const int block = msg.value - 1;
    Init_FxSet(comCon::checkedChannelIndex(CurrentCH), block);
    showBlockSwitches();
    FxMode(block, comCon::CurrentMode[comCon::fxModeIndex(CurrentCH.num, block)]);
}

void FxWindows::onLibraryEntry(const MessageCtl& msg)
{
    if (namesShownEngine(msg))
        showWholeEngine(msg.value);
}

void FxWindows::showWholeEngine(int entry)
{
    showLibraryEntry(entry);
    FxInit();
    ui->widget_Item->setFxUserName(entry);
}

void FxWindows::onFxMode(const MessageCtl& msg)
{
    const int block = msg.value;
    if (!namesShownEngine(msg) || (block != 3 && block != 4))
        return;
    Init_FxSet(comCon::checkedChannelIndex(CurrentCH), block);
    FxMode(block, comCon::CurrentMode[comCon::fxModeIndex(CurrentCH.num, block)]);
}

void FxWindows::onFxParam(const MessageCtl& msg)
{
    if (!namesShownEngine(msg))
        return;
    qCDebug(lcEffects) << "CTL_FX_PARAM" << comCon::checkedChannelIndex(CurrentCH) << msg.value;
    // Init_FxSet takes no block outside the engine.
    Init_FxSet(comCon::checkedChannelIndex(CurrentCH), msg.value / 100 - 1);
}

void FxWindows::onFxSwitch(const MessageCtl& msg)
{
    if (namesShownEngine(msg))
        showBlockSwitches();
}

