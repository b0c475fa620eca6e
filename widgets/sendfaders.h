#pragma once

// The send faders of a channel or bus page. Each fader is known by an id, as
// a rule the ChannelIndex of the channel at the send's other end, and comes
// with the label that shows its level as dB text. The bank gives every fader
// the pages' send scale, shows stored levels without taking them for edits,
// reports the operator's moves and presses by id, and keeps the one pressed
// fader (the front-panel encoder's target) in the focus look.
//
// The page decides what a move writes and announces and which encoder target
// a press sets; the bank never touches the parameter image.

#include "widgets/pagestyles.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class CS_Slider;
class QLabel;

class SendFaders : public QObject {
    Q_OBJECT
public:
    explicit SendFaders(QObject* parent = nullptr);

    // Registers fader `id` with its value label (null when it has none),
    // gives it the send scale and connects its moves and presses. An id
    // registered again replaces the earlier fader.
    void add(int id, CS_Slider* fader, QLabel* value);

    bool contains(int id) const { return m_faders.contains(id); }
    // The ids registered, in no particular order.
    QList<int> ids() const { return m_faders.keys(); }
    CS_Slider* fader(int id) const;
    QLabel* valueLabel(int id) const;

    // The fader's position; 0 for an id without a fader.
    int value(int id) const;
    // A stored level: the fader moves without announcing a move, the label
    // shows the level as dB text. Ids without a fader change nothing.
    void show(int id, int level);
    void setFaderValue(int id, int level);
    void setLabelValue(int id, int level);

    // The pressed fader, -1 for none. A press moves the focus look to the
    // fader pressed; clearPressed() gives it the plain look again.
    int pressed() const { return m_focus.selected(); }
    void clearPressed() { m_focus.clear(); }
    // Fader `id` takes the focus look as a press gives it, without reporting
    // a press (the page aims the encoder itself); the id focused already, or a
    // negative one, changes nothing and gives false.
    bool markPressed(int id) { return m_focus.select(id); }
    // The style sheet of fader `id`; nothing for an id without a fader.
    void setStyle(int id, const QString& style) const { m_focus.setStyle(id, style); }

signals:
    // The operator moved fader `id` (a drag, a step or a hold): never sent
    // for a level shown with show() or setFaderValue().
    void sigFaderMoved(int id, int value);
    // The operator pressed fader `id`; it already wears the focus look.
    void sigFaderPressed(int id);

private:
    void onPressed(int id);

    QHash<int, QPointer<CS_Slider>> m_faders;
    QHash<int, QPointer<QLabel>> m_labels;
    FocusHighlight m_focus;
};
