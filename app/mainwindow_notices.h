#pragma once

// The main window's questions and timed notices in the console's three
// languages. A text is a row of its English, simplified Chinese and
// traditional Chinese forms; a language number outside 0..2 gives the empty
// text.

#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "core/language_text.h"
#include "widgets/messagebox.h"
#include "widgets/promptbox.h"

#include <QString>

namespace MainWindowNotices {

using Texts = LanguageText;

constexpr int kNoticeMs = 3000;

// A timed notice for 3 s over the window; in a language outside 0..2 it
// dims the screen without a text.
inline void notify(const Texts& texts)
{
    promptBox::showPromptBox(comCon::BaseWindows, texts.current(), kNoticeMs, 0);
}

// A timed notice for `ms` milliseconds.
inline void notify(const Texts& texts, int ms)
{
    promptBox::showPromptBox(comCon::BaseWindows, texts.current(), ms, 0);
}
inline void notify(const QString& text, int ms)
{
    promptBox::showPromptBox(comCon::BaseWindows, text, ms, 0);
}

// The same, but nothing at all in a language outside 0..2.
inline void notifyInKnownLanguage(const Texts& texts)
{
    const int language = comCon::SysData.language;
    if (language >= 0 && language <= 2)
        notify(texts);
}

// `text` over the window for `ms` milliseconds (0: until replaced), without
// waiting for it; an empty text only dims the screen.
inline void showNotice(const QString& text, int ms)
{
    promptBox::showPromptBox(comCon::BaseWindows, text, ms, 0);
}

// The yes/no question; true for yes.
inline bool ask(const QString& question)
{
    return MessageBox::message(comCon::BaseWindows, question, comCon::SysData.language);
}

} // namespace MainWindowNotices
