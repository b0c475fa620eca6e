#pragma once

// Looks and scales shared by the channel, bus and effects pages: the plain
// and focus looks of the encoder-focus buttons and of the send faders, the
// looks of a selected and an unselected strip frame and of a marked caption,
// and the scale of every send fader. The switch-button looks live in widgets/button_styles.h.

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

class CS_Slider;

namespace PageStyle {

// A set-up button (feedback suppressor, pan, delay) without and with the
// front-panel encoder's focus.
extern const char* const SetupButtonPlain;
extern const char* const SetupButtonFocus;
// A send or matrix fader without and with the encoder's focus.
extern const char* const SendFaderPlain;
extern const char* const SendFaderFocus;
// A button of a row that pages through a stack of faders, for a page not
// shown and for the page shown (a light-blue top line and caption).
extern const char* const SectionButtonPlain;
extern const char* const SectionButtonShown;

// The strip frame of the DCA or matrix a page shows, and the frames of the
// others: a blue or a black border on the strips' dark grey.
extern const char* const StripFrameSelected;
extern const char* const StripFrameUnselected;
// A caption marked as the one the operator's finger chose (the meter
// bridge's strips), and an unmarked one, which keeps its page's look.
extern const char* const CaptionMarked;
extern const char* const CaptionPlain;

// Gives a send fader the pages' scale: -120 at the bottom, 0 at the detent,
// +10 at the top, in fader steps.
void setSendFaderScale(CS_Slider* fader);

} // namespace PageStyle

// The control that holds the front-panel encoder's focus among a set of
// controls known by id: it wears the focus look, the one before it the plain
// look again. -1 means none.
class FocusHighlight {
public:
    FocusHighlight(const char* plainStyle, const char* focusStyle);

    void add(int id, QWidget* control);
    QWidget* control(int id) const { return m_controls.value(id); }
    int selected() const { return m_selected; }

    // The style sheet to the control with `id`; nothing for an id without
    // a control (-1 among them).
    void setStyle(int id, const QString& style) const;
    // Moves the focus to `id`. A negative id, or the id already focused,
    // changes nothing and gives false.
    bool select(int id);
    // The focused control gets the plain look again; none is focused.
    void clear();

private:
    QString m_plain;
    QString m_focus;
    QHash<int, QPointer<QWidget>> m_controls;
    int m_selected = -1;
};
