#pragma once

// Short UI words shared by many pages, in the three UI languages, and the
// three switch-button looks (blue on, red muted, grey off).

#include <QString>

class QToolButton;

namespace comCon {

// Entry `id` (0..62) of the shared text table in the current UI language;
// empty for an unknown id or language.
QString set_text(int id);

extern const char* const StyleOn;
extern const char* const StyleMuted;
extern const char* const StyleOff;

// Null-safe: the on style for a non-zero value, the off style for 0.
void TButtonSW_2(QToolButton* button, int on);
// Null-safe: the muted style for a non-zero value, the off style for 0.
void Update_Mute(QToolButton* button, int muted);
// Null-safe: on style and "  180 °" when inverted, off style and "   0 °" when not.
void Update_Phaser(QToolButton* button, int inverted);

} // namespace comCon
