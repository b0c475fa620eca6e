#pragma once

// The button looks every page uses (blue on, red muted, orange PFL, grey
// off, and the flat grey of a choice that another channel holds) and the
// helpers that give a tool button one of them.

class QString;
class QToolButton;
class QWidget;

namespace comCon {

extern const char* const StyleOn;
extern const char* const StyleMuted;
extern const char* const StyleOff;
extern const char* const StylePfl;
// A choice the button stands for is held elsewhere (a channel in another DCA,
// an AUX bus feeding another matrix, the channel being copied): flat, grey
// text, worn by a disabled button.
extern const char* const StyleTaken;

// Gives the widget the sheet unless it holds that very sheet already. Qt
// re-polishes a widget and all its children on every setStyleSheet, even an
// unchanged one, and pages refresh their lamps and buttons far more often
// than the looks change. Null-safe.
void setStyleSheetIfChanged(QWidget* widget, const QString& sheet);

// Null-safe: the on style for a non-zero value, the off style for 0.
void TButtonSW_2(QToolButton* button, int on);
// Null-safe: the muted style for a non-zero value, the off style for 0.
void Update_Mute(QToolButton* button, int muted);
// Null-safe: the PFL style for a non-zero value, the off style for 0.
void setToolButtonStylePFL(QToolButton* button, int on);
// Null-safe: on style and "  180 °" when inverted, off style and "   0 °" when not.
void Update_Phaser(QToolButton* button, int inverted);

} // namespace comCon
