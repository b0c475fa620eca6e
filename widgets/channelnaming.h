#pragma once

// Name and reset of the channel a page shows. The page only asks: renaming,
// dropping the user name and resetting are carried out by the main window,
// which receives the page's sigNameChChange and sigClearCH, checks and
// stores the name, and announces the change whose echo redraws the page.

#include "core/comcon_types.h"

#include <QString>

namespace ChannelNaming {

// What the name button shows: the user name as stored (also when empty), or
// the channel's default name when it has none.
QString shownName(unionCH ch);

// Title of the keyboard entry by language; empty for another language.
QString keyboardTitle(int language);

// Opens the on-screen keyboard on `shown` and returns the name the operator
// confirmed. Empty when he cancelled, confirmed an empty text, or there is
// no keyboard.
QString askNewName(const QString& shown);

// Whether the page's channel can be named or reset; a debug line when not
// (no channel shown yet, or a number beyond its type).
bool hasRecord(unionCH ch);

// The name button: a confirmed, non-empty name goes to the main window.
template <class Page>
void rename(Page* page, unionCH ch, const QString& shown)
{
    if (!hasRecord(ch))
        return;
    const QString name = askNewName(shown);
    if (!name.isEmpty())
        emit page->sigNameChChange(ch, name);
}

// The default-name button: the empty name asks the main window to drop the
// user name; it announces the change once the name is gone, so peers and the
// small displays see the default name and not the old one.
template <class Page>
void restoreDefaultName(Page* page, unionCH ch)
{
    if (hasRecord(ch))
        emit page->sigNameChChange(ch, QString());
}

// The reset button: the main window asks for confirmation and resets.
template <class Page>
void requestReset(Page* page, unionCH ch)
{
    if (hasRecord(ch))
        emit page->sigClearCH(ch);
}

} // namespace ChannelNaming
