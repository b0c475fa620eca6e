#pragma once

// The lasting notice that the console must be restarted: shown when what was
// done takes effect only with a restart that did not come by itself (a DSP
// or software update, a reset of the small displays). It stays over the main
// window until the restart; a tap does not close it.

#include "core/comcon_surface_state.h"
#include "core/language_text.h"
#include "widgets/promptbox.h"

#include <QString>

namespace RestartNotice {

inline constexpr LanguageText kPleaseRestart{"please restart", "请重新启动", "請重新啓動"};

// `text` over the main window until the restart.
inline void show(const QString& text)
{
    promptBox::showUntilReplaced(comCon::BaseWindows, text);
}

} // namespace RestartNotice
