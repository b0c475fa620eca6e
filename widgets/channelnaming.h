#pragma once

// Name and reset of the channel a page shows. The page only asks: renaming,
// dropping the user name and resetting are carried out by the main window,
// which receives the page's sigNameChChange and sigClearCH, checks and
// stores the name, and announces the change whose echo redraws the page.

#include "core/comcon_types.h"

#include <QString>

#include <optional>

namespace ChannelNaming {

// What the name button shows: the user name as stored (also when empty), or
// the channel's default name when it has none.
QString shownName(unionCH ch);

// Title of the keyboard entry by language; empty for another language.
QString keyboardTitle(int language);

// Opens the on-screen keyboard on `shown` and returns the name the operator
// confirmed, which may be empty; nothing when he cancelled or there is no
// keyboard.
std::optional<QString> askNewName(const QString& shown);

// Whether the page's channel can be named or reset; a debug line when not
// (no channel shown yet, or a number beyond its type).
bool hasRecord(unionCH ch);

// What a confirmed empty entry on the keyboard means. A channel page has a
// default-name button of its own and ignores it; the DCA and matrix strips
// have none, so there it is the way back to the default name.
enum class EmptyName { Ignored, RestoresDefault };

// The name button: a confirmed name goes to the main window; an empty one
// only where `empty` lets it.
template <class Page>
void rename(Page* page, unionCH ch, const QString& shown, EmptyName empty = EmptyName::Ignored)
{
    if (!hasRecord(ch))
        return;
    const std::optional<QString> name = askNewName(shown);
    if (name && (!name->isEmpty() || empty == EmptyName::RestoresDefault))
        emit page->sigNameChChange(ch, *name);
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
