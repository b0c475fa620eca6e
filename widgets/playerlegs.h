#pragma once

// The mono legs the USB player's outputs and the recorder's inputs are routed
// to, kept in the player area of the image as (type, number): left legs have
// even numbers, right legs odd ones, and (0, 0) is none. One table names
// every leg once with its picker button and the button group and id the
// picker reports it by; the player page and the sound card's routing view
// both read it.

#include "core/comcon_types.h"

#include <QString>
#include <QVector>

#include <functional>

class QWidget;

namespace PlayerLegs {

// The picker's button groups. The effect returns 3 and 4, and on the sound
// card's picker inputs 17 to 32 and AUX 13 and 14, have buttons but no
// group.
enum class Group { InputL, InputR, Output, None };

struct Leg {
    unionCH ch;
    const char* button;     // the picker button's object name
    Group group;
    int id;                 // the id in its group; -1 without a group
};

// Every picker button, in the picker's order (main inputs, expansion inputs,
// main outputs, expansion outputs).
const QVector<Leg>& table();

// The leg with that routing value, or null: (0, 0), the legs in no group
// and values outside the table have none.
const Leg* find(unionCH ch);
// The leg a picker group reports with `id`, or null for an id the group has
// not.
const Leg* find(Group group, int id);
// The leg of a channel (ChannelIndex 0..81) and side (0 left, 1 right; only
// the digital, stereo, effect-return and main legs have a right side), or
// null.
const Leg* findByIndex(int index, int side);

// How many effect returns a page names on its routing buttons: the player
// page names the two its picker offers; the sound card's routing view names
// all four the picker shows.
constexpr int PlayerEffectReturns = 2;
constexpr int AllEffectReturns = 4;

// The caption of a routing button for a leg, in the current language: "X"
// for none, empty for a value outside the table or an effect return beyond
// `effectReturns` (the digital input reads "DIGL", with no dash).
QString PlayName(unionCH ch, int effectReturns = PlayerEffectReturns);
// The caption of the picker button of a leg ("DIG-L" with the dash).
QString pickerCaption(const Leg& leg);

// Captions the picker in `form` (the player page or the sound card's routing
// view) in the current language: every leg's button found by its object name
// and the picker's four tab buttons ("Main Input", "Main Output", "Expand
// Input", "Expand Output"); in a language other than 0-2 the tab buttons
// keep their text.
void writePickerCaptions(QWidget* form);

// Groups the picker buttons in `form` (found by their object names) into
// one button group each for the left inputs, the right inputs and the
// outputs, children of `form`, with their legs' ids; a tap on a grouped
// button hands `chosen` its leg. Buttons of legs in no group stay out.
void groupPicker(QWidget* form, const std::function<void(const Leg&)>& chosen);

} // namespace PlayerLegs
