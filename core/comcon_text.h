#pragma once

// Short UI words shared by many pages, in the three UI languages. The
// switch-button looks are in widgets/button_styles.h.

#include <QString>

namespace comCon {

// Entry `id` (0..62) of the shared text table in the current UI language;
// empty for an unknown id or language.
QString set_text(int id);

} // namespace comCon
