/*
 * Holds five tool-button sheets as C strings and picks one per state. Each helper maps a non-zero
 * flag to its coloured sheet and zero to the grey off sheet. The result goes through
 * setStyleSheetIfChanged, so a refresh that repeats the same state costs only a string comparison.
 * Update_Phaser also sets the caption, so its button's text and colour change together.
 */
#include "widgets/button_styles.h"

#include <QString>
#include <QToolButton>

namespace comCon {

// The coloured sheets share one shape: a four-stop vertical gradient with lighter top and bottom
// edges, and a pressed state with a three-stop gradient and 3px top padding, which shifts the
// caption down while the button is held.
const char* const StyleOn =
    "QToolButton{    background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, "
    "stop:0 rgba(150, 150, 255, 255), stop:0.10 rgba(60, 60, 255, 255), stop:0.96 rgba(40, 40, 255, 255), "
    "stop:1 rgba(150, 150, 255, 255));    border:1px solid rgb(0,0,0);    border-radius:3px;}"
    "QToolButton:pressed{    background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, "
    "stop:0 rgba(60, 60, 255, 255), stop:0.96 rgba(40, 40, 255, 255), stop:1 rgba(100, 100, 255, 255));    "
    "border:1px solid rgb(0,0,0);    border-radius:3px;    padding-top: 3px;}";

const char* const StyleMuted =
    "QToolButton{    background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, "
    "stop:0 rgba(255, 150, 150, 255), stop:0.10 rgba(255, 60, 60, 255), stop:0.96 rgba(255, 40, 40, 255), "
    "stop:1 rgba(255, 180, 180, 255));    border:1px solid rgb(0,0,0);    border-radius:3px;}"
    "QToolButton:pressed{    background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, "
    "stop:0 rgba(255, 60, 60, 255), stop:0.96 rgba(255, 40, 40, 255), stop:1 rgba(255, 180, 180, 255));    "
    "border:1px solid rgb(0,0,0);    border-radius:3px;    padding-top: 3px;}";

const char* const StyleOff =
    "QToolButton{    background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, "
    "stop:0 rgba(70, 70, 70, 255), stop:0.10 rgba(45, 45, 45, 255), stop:0.96 rgba(30, 30, 30, 255), "
    "stop:1 rgba(70, 70, 70, 255));    border:1px solid rgb(0,0,0);    border-radius:3px;}"
    "QToolButton:pressed{    background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, "
    "stop:0 rgba(45, 45, 45, 255), stop:0.96 rgba(30, 30, 30, 255), stop:1 rgba(70, 70, 70, 255));    "
    "border:1px solid rgb(0,0,0);    border-radius:3px;    padding-top: 3px;}";

const char* const StylePfl =
    "QToolButton{    background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, "
    "stop:0 rgba(255, 202, 156, 255), stop:0.10 rgba(255, 140, 0, 255), stop:0.96 rgba(255, 133, 34, 255), "
    "stop:1 rgba(255, 202, 156, 255));    border:1px solid rgb(0,0,0);    border-radius:3px;}"
    "QToolButton:pressed{    background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, "
    "stop:0 rgba(255, 140, 0, 255), stop:0.96 rgba(255, 133, 34, 255), stop:1 rgba(255, 202, 156, 255));    "
    "border:1px solid rgb(0,0,0);    border-radius:3px;    padding-top: 3px;}";

// Unlike the other four, this sheet has no pressed state and a fully transparent background (alpha
// 0), so only the grey text shows.
const char* const StyleTaken =
    "QToolButton{    border:0px;    color: rgb(100, 100, 100);    background-color: rgba(159, 179, 175,0);}";

void setStyleSheetIfChanged(QWidget* widget, const QString& sheet)
{
    // The sheets are compared as whole strings, so the same look written with different spacing
    // still counts as a change and is applied.
    if (widget && widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

void TButtonSW_2(QToolButton* button, int on)
{
    setStyleSheetIfChanged(button, QLatin1String(on ? StyleOn : StyleOff));
}

void Update_Mute(QToolButton* button, int muted)
{
    setStyleSheetIfChanged(button, QLatin1String(muted ? StyleMuted : StyleOff));
}

void setToolButtonStylePFL(QToolButton* button, int on)
{
    setStyleSheetIfChanged(button, QLatin1String(on ? StylePfl : StyleOff));
}

void Update_Phaser(QToolButton* button, int inverted)
{
    // This helper needs its own null check, unlike the others, because it calls setText on the
    // button right after the sheet.
    if (!button)
        return;
    setStyleSheetIfChanged(button, QLatin1String(inverted ? StyleOn : StyleOff));
    button->setText(QString::fromUtf8(inverted ? "  180 °" : "   0 °"));
}

} // namespace comCon
