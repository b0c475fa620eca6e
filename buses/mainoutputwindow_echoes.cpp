// How the main bus page shows a change that comes back from the control
// core, the front panel or a peer. Only the selection, a full update and a
// reset are taken before the page shows the main bus (the rows every detail
// page shares, DetailPage); every other message must name it. A send names
// its other end in CH2, which is checked against the family it claims before
// any record is read.

#include "buses/mainoutputwindow.h"

#include "ui_mainoutputwindow.h"

#include "buses/buses_log.h"
#include "core/comcon_convert.h"

void MainOutputWindow::onHandleUI(const MessageCtl& msg)
{
    logEcho(msg);
    using Route = UiRoute<MainOutputWindow>;
    constexpr UiScope shown = UiScope::CurrentChannel;
    static const Route routes[] = {
        {CTL_BALANCE, shown, &MainOutputWindow::onBalance},
        {CTL_SEND_TO_CH, shown, &MainOutputWindow::onSendToChannel},
        {CTL_TO_AUX_VOL, shown, &MainOutputWindow::onSendToAux},
    };
    if (!routeUi(this, routes, msg, currentBus()))
        routeBusUi(msg);
}

// Only the main bus is shown here. Its record is named by (10, 0) and, for
// its right side, (10, 1); the page keeps to (10, 0), the address every
// change of the bus comes back with.
bool MainOutputWindow::showsOwnKind(unionCH ch) const
{
    return ch.type == CHANNEL_MAIN && comCon::checkedChannelIndex(ch) >= 0;
}

unionCH MainOutputWindow::shownAddress(unionCH) const
{
    return unionCH(CHANNEL_MAIN, 0);
}

// Also before the first selection: the page is shown again for the bus shown
// (none yet, which reads no record). A reset or an update naming another
// channel is not for here.
bool MainOutputWindow::reloadConcernsPage(const MessageCtl& msg) const
{
    return showsOwnKind(msg.CH);
}

void MainOutputWindow::onBalance(const MessageCtl&)
{
    showBalance();
}

void MainOutputWindow::onSendToChannel(const MessageCtl& msg)
{
    if (!showMatrixSend(msg))
        showExpansionSend(msg.CH2);
}

void MainOutputWindow::onSendToAux(const MessageCtl& msg)
{
    // The encoder's step of an expansion send comes back as this message.
    showExpansionSend(msg.CH2);
}
