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

using DigitalRoute = UiRoute<digitalWindows>;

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
    static const DigitalRoute routes[] = {
        {CTL_SELECT_CH, any, &digitalWindows::onSelectChannel},
        {CTL_ALL_UPDATE, any, &digitalWindows::onReload},
        {CTL_CLEAR_CH, any, &digitalWindows::onReload},
        {CTL_SUB_PAGE, any, &digitalWindows::onShowPage},
        {CTL_PHASE, shown, &digitalWindows::onPhase},
        {CTL_PAN, shown, &digitalWindows::onPan},
        {CTL_TO_MAIN, shown, &digitalWindows::onMain},
        {CTL_SEND_TO_CH, shown, &digitalWindows::onSendLevel},
        {CTL_SEND_SW, shown, &digitalWindows::onPrePost},
        {CTL_TO_AUX_VOL, shown, &digitalWindows::onAuxLevels},
        {CTL_INPUT_SOURCE, shown, &digitalWindows::onSourceChanged},
    };
    if (!routeUi(this, routes, msg, CurrentCH))
        routeFrameUi(msg);
}

bool digitalWindows::showsOwnKind(unionCH ch) const
{
    return isDigitalInput(ch);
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
