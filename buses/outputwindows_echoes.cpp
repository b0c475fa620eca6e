// How the AUX bus page shows a change that comes back from the control core,
// the front panel or a peer. Every message names channels from outside the
// page: each one is looked up before a record is read, and a message that
// names nothing the page shows changes nothing.

#include "buses/outputwindows.h"

#include "ui_outputwindows.h"

#include "buses/buses_log.h"
#include "core/comcon_records.h"
#include "core/comcon_state.h"
#include "strips/stripitem.h"
#include "widgets/button_styles.h"

void OutputWindows::onHandleUI(const MessageCtl& msg)
{
    logEcho(msg);
    using Route = UiRoute<OutputWindows>;
    constexpr UiScope any = UiScope::AnyChannel;
    constexpr UiScope shown = UiScope::CurrentChannel;
    static const Route routes[] = {
        {CTL_COPY, any, &OutputWindows::onReload},
        {CTL_PAGE, shown, &OutputWindows::onPage},
        {CTL_TO_MAIN, shown, &OutputWindows::onToMain},
        // Sends name the bus shown as their receiver (CH2), or as the sender
        // to a matrix (CH): these rows look at both themselves.
        {CTL_SEND_TO_CH, any, &OutputWindows::onSendToChannel},
        {CTL_TO_AUX_VOL, any, &OutputWindows::onSendToAux},
    };
    if (!routeUi(this, routes, msg, currentBus()))
        routeBusUi(msg);
}

// The main window also hands over selections whose second channel is an AUX
// bus; only an AUX bus that exists is shown here.
bool OutputWindows::showsOwnKind(unionCH ch) const
{
    return comCon::isAuxLike(ch.type) && comCon::checkedChannelIndex(ch) >= 0;
}

// A reset or an update of another bus leaves this one as it is; a copy
// reloads the bus shown when it was the source or one of the targets.
bool OutputWindows::reloadConcernsPage(const MessageCtl& msg) const
{
    const bool copiedInto = msg.CTL == CTL_COPY && msg.list.contains(currentBus()) && showsOwnKind(currentBus());
    return BusPage::reloadConcernsPage(msg) || copiedInto;
}

void OutputWindows::onPage(const MessageCtl& msg)
{
    SelectWidget(currentBus(), msg.value);
}

void OutputWindows::onToMain(const MessageCtl&)
{
    const StrCH* record = busRecord();
    comCon::TButtonSW_2(ui->toolButton_Send_L, record->mainL);
    ui->widget_Item->setLRSW(record->mainL, 0);
    comCon::TButtonSW_2(ui->toolButton_Send_R, record->mainR);
    ui->widget_Item->setLRSW(record->mainR, 1);
}

void OutputWindows::onSendToChannel(const MessageCtl& msg)
{
    if (showMatrixSend(msg))
        return;
    if (msg.CH2 == currentBus())
        showSend(msg.CH);
}

void OutputWindows::onSendToAux(const MessageCtl& msg)
{
    const unionCH bus = currentBus();
    if (bus.isNone())
        return;
    // The console's faders, carrying a local bus's sends, moved several
    // sources at once; the message names the channel selected, the bus.
    if (!msg.list.isEmpty()) {
        if (bus.type != CHANNEL_AUX || (msg.CH != bus && msg.CH2 != bus))
            return;
        for (const unionCH& source : msg.list) {
            if (source.type <= CHANNEL_FX)
                showSend(source);
        }
        return;
    }
    if (msg.CH2 != bus)
        return;
    showSend(msg.CH);
    // Linked sources move together into a local bus; each shows its own level.
    const StrCH* record = bus.type == CHANNEL_AUX ? PageEdit::channelRecord(msg.CH) : nullptr;
    if (!record || record->linkGroup == 0 || record->linkGroup > comCon::LINK_GROUPS)
        return;
    for (const unionCH& member : comCon::linkGroup(record->linkGroup - 1))
        showSend(member);
}
