// Incoming changes: every change of the image comes back as an echo and is
// redrawn from the record. Only a selection changes the channel shown; a
// reload or a reset redraws the strip and the sub-page for the message's
// channel even before the first selection; every other kind concerns only
// the channel shown. Gain and phantom power are not the digital input's.

#include "channels/digitalwindows.h"

#include "ui_digitalwindows.h"

#include "channels/channels_log.h"

#include "core/comcon_surface_state.h"
#include "widgets/uiroutes.h"

namespace {

using Route = UiRoute<digitalWindows>;

bool isDigitalInput(unionCH ch)
{
    return ch.type == CHANNEL_DIGIT && comCon::checkedChannelIndex(ch) >= 0;
}

} // namespace

void digitalWindows::onHandleUI(const MessageCtl& msg)
{
    logEcho(msg);
    constexpr UiScope any = UiScope::AnyChannel;
    constexpr UiScope shown = UiScope::CurrentChannel;
    static const Route routes[] = {
        {CTL_SELECT_CH, any, &digitalWindows::onSelectChannel},
        {CTL_ALL_UPDATE, any, &digitalWindows::onReload},
        {CTL_CLEAR_CH, any, &digitalWindows::onReload},
        {CTL_SUB_PAGE, any, &digitalWindows::onShowPage},
        {CTL_COLOR, shown, &digitalWindows::onColour},
        {CTL_NAME, shown, &digitalWindows::onName},
        {CTL_RTA_SW, shown, &digitalWindows::onAnalyser},
        {CTL_EQ_SELECT, shown, &digitalWindows::onEqSelect},
        {CTL_PAGE, shown, &digitalWindows::onPage},
        {CTL_LANGUAGE, shown, &digitalWindows::onLanguage},
        {CTL_MUTE, shown, &digitalWindows::onMute},
        {CTL_PFL, shown, &digitalWindows::onPfl},
        {CTL_FADER, shown, &digitalWindows::onFader},
        {CTL_EQ, shown, &digitalWindows::onEqBand},
        {CTL_EQ_GAIN, shown, &digitalWindows::onEqBand},
        {CTL_EQ_FREQ, shown, &digitalWindows::onEqBand},
        {CTL_EQ_Q, shown, &digitalWindows::onEqBand},
        {CTL_EQ_SW, shown, &digitalWindows::onEqSwitch},
        {CTL_EQ_RESET, shown, &digitalWindows::onEqReload},
        {CTL_FX_UPDATE, shown, &digitalWindows::onEqReload},
        {CTL_COMP, shown, &digitalWindows::onComp},
        {CTL_COMP_SW, shown, &digitalWindows::onComp},
        {CTL_COMP_SIDECHAIN, shown, &digitalWindows::onSideChain},
        {CTL_EQ_H_FREQ, shown, &digitalWindows::onHighPass},
        {CTL_EQ_L_FREQ, shown, &digitalWindows::onLowPass},
        {CTL_EQ_H_TYPE, shown, &digitalWindows::onHighPassType},
        {CTL_EQ_L_TYPE, shown, &digitalWindows::onLowPassType},
        {CTL_PHASE, shown, &digitalWindows::onPhase},
        {CTL_PAN, shown, &digitalWindows::onPan},
        {CTL_EQ_SHELF, shown, &digitalWindows::onShelf},
        {CTL_TO_MAIN, shown, &digitalWindows::onMain},
        {CTL_SEND_TO_CH, shown, &digitalWindows::onSendLevel},
        {CTL_SEND_SW, shown, &digitalWindows::onPrePost},
        {CTL_TO_AUX_VOL, shown, &digitalWindows::onAuxLevels},
        {CTL_INPUT_SOURCE, shown, &digitalWindows::onSourceChanged},
        {CTL_DCA_ASSIGN, shown, &digitalWindows::onDca},
        {CTL_DCA_CLEAR, shown, &digitalWindows::onDca},
        {CTL_DCA_CLEAR_EXA, shown, &digitalWindows::onDca},
        {CTL_DCA_CLEAR_EXB, shown, &digitalWindows::onDca},
    };
    routeUi(this, routes, msg, CurrentCH);
}

void digitalWindows::onSelectChannel(const MessageCtl& msg)
{
    if (!isDigitalInput(msg.CH)) {
        qCDebug(lcChannels) << "digitalWindows: no digital input at" << int(msg.CH.type) << int(msg.CH.num);
        return;
    }
    CurrentCH = msg.CH;
    reload(msg.CH, msg.value);
}

void digitalWindows::onReload(const MessageCtl& msg)
{
    if (isDigitalInput(msg.CH))
        reload(msg.CH, msg.value);
}

void digitalWindows::reload(unionCH ch, int code)
{
    SetText();
    initStrip(ch);
    SelectWidget(ch, code == -1 ? int(comCon::CurrentIterface) : code);
}

void digitalWindows::onSourceChanged(const MessageCtl&)
{
    showSource();
}
