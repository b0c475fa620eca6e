#pragma once

// The table shape of a page's onHandleUI: for each message kind, whether it
// concerns only the channels the page shows, and the page's operation that
// redraws from the record. Kinds without a row are ignored.
//
// Every change of the image comes back to the pages as an echo; a page
// redraws from the record, never from the message's value alone. A page
// writes its echo handling as one table and one call, with one small
// operation per kind (or per family of kinds that redraw the same thing):
//
//   void SelectView::onHandleUI(SendType send, const MessageCtl& msg)
//   {
//       ...
//       constexpr UiScope any = UiScope::AnyChannel;
//       constexpr UiScope shown = UiScope::CurrentChannel;
//       static const UiRoute<SelectView> routes[] = {
//           {CTL_LANGUAGE, any, &SelectView::onLanguage},     // every strip
//           {CTL_MUTE, any, &SelectView::onMute},             // also "every mute"
//           {CTL_FADER, shown, &SelectView::onFader},         // one strip
//           ...
//       };
//       routeUiWhen(this, routes, msg, [this](const MessageCtl& m) { return showsOnPage(m); });
//   }
//
// A page that shows one channel (the channel pages, the EQ and dynamics
// panels) passes that channel with routeUi(); the overview, which shows a
// page of strips, says with routeUiWhen() which messages fall on the strips
// it shows. An operation of a CurrentChannel row may then take the channel
// as shown; one of an AnyChannel row decides itself what the message means
// for the page, checking the channel before it reads a record.
//
// Worked examples: SelectView::onHandleUI (strips/selectview_updates.cpp)
// and InputWindows::onHandleUI (channels/inputwindows_echoes.cpp).

#include "core/comcon_types.h"
#include "widgets/widgets_log.h"

#include <QDebug>

enum class UiScope {
    AnyChannel,       // the action decides what the message means for the page
    CurrentChannel,   // only for the channels shown, and only when they have a record
};

template <class Page>
struct UiRoute {
    qint16 ctl;
    UiScope scope;
    void (Page::*action)(const MessageCtl& msg);
};

// Runs the action of the first row for the message's kind. A row for the
// current channel runs only when `shows(msg)` is true. True when an action
// ran.
template <class Page, class Routes, class Shows>
bool routeUiWhen(Page* page, const Routes& routes, const MessageCtl& msg, Shows&& shows)
{
    for (const UiRoute<Page>& route : routes) {
        if (route.ctl != msg.CTL)
            continue;
        if (route.scope == UiScope::CurrentChannel && !shows(msg))
            return false;
        (page->*route.action)(msg);
        return true;
    }
    return false;
}

// For a page that shows the one channel `current`: a row for the current
// channel runs only when the message names it and it has a record, so a page
// showing no channel yet, or a stray number, reads nothing. The test alone is
// namesShownChannel.
inline bool namesShownChannel(const MessageCtl& msg, unionCH current)
{
    if (msg.CH != current)
        return false;
    if (comCon::checkedChannelIndex(current) < 0) {
        qCDebug(lcWidgets) << "routeUi: no channel shown for kind" << msg.CTL;
        return false;
    }
    return true;
}

template <class Page, class Routes>
bool routeUi(Page* page, const Routes& routes, const MessageCtl& msg, unionCH current)
{
    return routeUiWhen(page, routes, msg, [current](const MessageCtl& m) { return namesShownChannel(m, current); });
}
