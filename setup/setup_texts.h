#pragma once

// The prompts and questions of the system page and its sub-pages in the
// console's three languages: a text is a row of its English, simplified
// Chinese and traditional Chinese forms.

#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "core/language_text.h"
#include "widgets/promptbox.h"

#include <QString>

namespace SetupTexts {

constexpr int kPromptMs = 3000;

using Text = LanguageText;

inline bool knownLanguage()
{
    const int language = comCon::SysData.language;
    return language >= 0 && language <= 2;
}

// The timed prompt over the main window, not waiting.
inline void prompt(const Text& text)
{
    promptBox::showPromptBox(comCon::BaseWindows, text.current(), kPromptMs, 0);
}

// The same, but nothing at all in a language outside 0..2.
inline void promptInKnownLanguage(const Text& text)
{
    if (knownLanguage())
        prompt(text);
}

} // namespace SetupTexts
