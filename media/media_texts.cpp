/*
 * Shows a LanguageText prompt over the console's window, or nothing when the current language has
 * no text.
 */
#include "media/media_texts.h"

#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "widgets/promptbox.h"

namespace MediaTexts {

void notify(const LanguageText& text, int ms, bool wait)
{
    const QString shown = text.current();
    if (!shown.isNull())
        promptBox::showPromptBox(comCon::BaseWindows, shown, ms, wait ? 1 : 0);
}

} // namespace MediaTexts
