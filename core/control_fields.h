#pragma once

// The record bytes each control kind reads or writes, stated once. A message
// names a channel and a kind; the DSP records, the peer records and the link
// copies all read the value from the same bytes of the channel's record, so
// the bytes are looked up here. How each wire then encodes them (a prefix, a
// 16-bit frequency, the input source's record for a local input's preamp)
// stays with its encoder.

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

// Whether a channel of this type carries the field.
bool fieldOwnedBy(const ControlField& field, unsigned char type);

// The element of the field that msg names: its value (a parameter or a band)
// or its CH2 number (a bus); invalid outside the field. Whoever owns the
// record is not asked.
FieldSpan fieldElement(const ControlField& field, const MessageCtl& msg);

// The element of kind's field that msg names: its value (a parameter or a
// band) or its CH2 (a bus). Invalid when the kind has no field, msg.CH's type
// does not carry it or the element lies outside the field. The channel's
// record itself is not looked up here.
FieldSpan controlFieldSpan(int kind, const MessageCtl& msg);

} // namespace comCon
