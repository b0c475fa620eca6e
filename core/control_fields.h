#pragma once

// The record bytes each control kind reads or writes, stated once. A message
// names a channel and a kind; the pages, the panel's key, encoder and fader
// decoders, the peer-request decoder, the DSP records, the peer records and
// the link copies all reach the same bytes of the channel's record, so the
// bytes are looked up here. How each wire then encodes them (a prefix, a
// 16-bit frequency, the input source's record for a local input's preamp)
// stays with its encoder.
//
// A send lives in the record of the channel that sends: a field keyed by a
// bus family holds one element per bus of that family. The CTL_SEND_SW
// fields are the pre/post points; every other one is the send level, under
// the kind that announces it (CTL_SEND_TO_CH for the matrices, CTL_TO_MAIN for
// the main bus, CTL_DCA_ASSIGN for the DCA memberships, which travel as sends).

#include "core/comcon_types.h"

namespace comCon {

// The channels whose record carries a kind's field.
enum class FieldOwners : unsigned char {
    AnyRecord,      // every channel with a record
    Strips,         // the channel-strip types (isPlainType)
    StripsAndDcas,  // the strips and the DCA groups
    InputSide,      // inputs, digital, stereo, effect returns (isInputSide)
    EqChannels,     // the input side and the buses: the channels with band EQs
    InputLike,      // local and expansion inputs
    Preamps,        // inputs and stereo inputs (hasPreamp)
    LocalInputs,    // the 16 local inputs
    Delayed,        // local and expansion inputs and the buses: the channels with delays
};

// What picks one element of a field that has several.
enum class FieldElement : unsigned char {
    Whole,          // the field is one element
    Parameter,      // the message's value: a parameter of a block
    Band,           // the message's value: an EQ band
    Bus,            // the number of the message's CH2: a send into that bus
};

struct ControlField {
    int kind;                   // CONTROL kind
    unsigned char busType;      // for Bus fields the type of CH2, else CHANNEL_NONE
    int offset;                 // record byte of element 0
    int width;                  // bytes of one element
    int elements;               // elements in the field
    FieldElement element;
    FieldOwners owners;

    // Bytes of the whole field (every element).
    int size() const { return width * elements; }
};

// A run of record bytes: offset -1 when there is none.
struct FieldSpan {
    int offset = -1;
    int width = 0;

    bool valid() const { return offset >= 0; }
};

// The field of a kind; a send field also by the type of the bus it goes to.
// nullptr when the kind reads no record field of its own.
const ControlField* controlField(int kind, unsigned char busType = CHANNEL_NONE);

// The send level, and the pre/post point, a channel keeps for a bus of this
// family; nullptr when the family keeps none.
const ControlField* sendLevelField(unsigned char busType);
const ControlField* sendPointField(unsigned char busType);

// Whether a channel of this type carries the field.
bool fieldOwnedBy(const ControlField& field, unsigned char type);

// The element of the field that msg names: its value (a parameter or a band)
// or its CH2 number (a bus); invalid outside the field. Whoever owns the
// record is not asked.
FieldSpan fieldElement(const ControlField& field, const MessageCtl& msg);
// Element `element` of the field; invalid outside it.
FieldSpan fieldElement(const ControlField& field, int element);

// Element `element` of kind's field (a parameter, a band, a bus number; 0 for
// a field of one element); for a send field the field of the bus family
// busType. Invalid when there is no such field or element. For decoders that
// name the element themselves and check the channel's type by their own
// rules.
FieldSpan controlFieldAt(int kind, int element = 0, unsigned char busType = CHANNEL_NONE);

// The element of kind's field that msg names: its value (a parameter or a
// band) or its CH2 (a bus). Invalid when the kind has no field, msg.CH's type
// does not carry it or the element lies outside the field. The channel's
// record itself is not looked up here.
FieldSpan controlFieldSpan(int kind, const MessageCtl& msg);

// The effect blocks of an effect return's record (EffectBlock order). A
// block's byte p is its parameter p: byte 0 is the block's on/off switch,
// announced as CTL_FX_SW with the block as value; the others are announced as
// CTL_FX_PARAM with effectParameterValue(block, p).
constexpr int EFFECT_BLOCK_COUNT = 5;
// The whole block, switch included; invalid for a number of no block.
FieldSpan effectBlock(int block);
// The value of a CTL_FX_PARAM message naming byte `parameter` of a block.
constexpr int effectParameterValue(int block, int parameter) { return (block + 1) * 100 + parameter; }
// The reverb's delay, which the tap key sets in the modes that have one.
constexpr int REVERB_DELAY_PARAMETER = 10;
// The reverb modes with a delay: the tap key sets it and the tap LED follows it.
constexpr bool reverbModeHasTap(int mode) { return mode == 6 || mode == 7 || mode == 10 || mode == 11; }

} // namespace comCon
