#pragma once

// The three switch-button looks every page uses (blue on, red muted, grey
// off) and the helpers that give a tool button one of them.

class QString;
class QToolButton;
class QWidget;

namespace comCon {

extern const char* const StyleOn;
extern const char* const StyleMuted;
extern const char* const StyleOff;

// Gives the widget the sheet unless it holds that very sheet already. Qt
// re-polishes a widget and all its children on every setStyleSheet, even an
// unchanged one, and pages refresh their lamps and buttons far more often
// than the looks change. Null-safe.
void setStyleSheetIfChanged(QWidget* widget, const QString& sheet);

// Null-safe: the on style for a non-zero value, the off style for 0.
void TButtonSW_2(QToolButton* button, int on);
// Null-safe: the muted style for a non-zero value, the off style for 0.
void Update_Mute(QToolButton* button, int muted);
// Null-safe: on style and "  180 °" when inverted, off style and "   0 °" when not.
void Update_Phaser(QToolButton* button, int inverted);

} // namespace comCon
