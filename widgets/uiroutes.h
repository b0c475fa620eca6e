#pragma once

// The table shape of a page's onHandleUI: for each message kind, whether it
// concerns only the channel the page shows, and the page's operation that
// redraws from the record. Kinds without a row are ignored.

#include "core/comcon_types.h"
#include "widgets/widgets_log.h"

#include <QDebug>

enum class UiScope {
    AnyChannel,       // the action decides what the message means for the page
    CurrentChannel,   // only for the channel shown, and only when it has a record
};

template <class Page>
struct UiRoute {
    qint16 ctl;
    UiScope scope;
    void (Page::*action)(const MessageCtl& msg);
};

// Runs the action of the first row for the message's kind. A row for the
// current channel runs only when the message names the channel `current`
// and that channel has a record, so a page showing no channel yet, or a
// stray number, reads nothing. True when an action ran.
template <class Page, class Routes>
bool routeUi(Page* page, const Routes& routes, const MessageCtl& msg, unionCH current)
{
    for (const UiRoute<Page>& route : routes) {
        if (route.ctl != msg.CTL)
            continue;
        if (route.scope == UiScope::CurrentChannel) {
            if (msg.CH != current)
                return false;
            if (comCon::checkedChannelIndex(current) < 0) {
                qCDebug(lcWidgets) << "routeUi: no channel shown for kind" << msg.CTL;
                return false;
            }
        }
        (page->*route.action)(msg);
        return true;
    }
    return false;
}
