// Incoming changes: every change of the image comes back as an echo and is
// redrawn from the record. Only a selection changes the channel shown; a
// reload or a reset redraws the strip and the sub-page for the message's
// channel even before the first selection; every other kind concerns only
// the channel shown. Gain and phantom power are not the digital input's.

#include "channels/digitalwindows.h"

#include "ui_digitalwindows.h"

#include "channels/channels_log.h"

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
    constexpr UiScope shown = UiScope::CurrentChannel;
    static const DigitalRoute routes[] = {
        {CTL_INPUT_SOURCE, shown, &digitalWindows::onSourceChanged},
    };
    if (!routeUi(this, routes, msg, CurrentCH))
        routeFrameUi(msg);
}

bool digitalWindows::showsOwnKind(unionCH ch) const
{
    return isDigitalInput(ch);
}

// The one digital input is shown again whenever an update or a reset names
// it, also before the first selection.
bool digitalWindows::reloadConcernsPage(const MessageCtl& msg) const
{
    return isDigitalInput(msg.CH);
}

unionCH digitalWindows::reloadedChannel(const MessageCtl& msg) const
{
    return msg.CH;
}

void digitalWindows::onSourceChanged(const MessageCtl&)
{
    showSource();
}
