#pragma once

// The three switch-button looks every page uses (blue on, red muted, grey
// off) and the helpers that give a tool button one of them.

class QToolButton;

namespace comCon {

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
