/*
 * Maps each control kind, and for a send also the bus family, to a run of bytes in a channel
 * record, using one static table built from offsetof. controlField picks the table entry,
 * fieldOwnedBy checks that a channel type carries it, and fieldElement turns a message's value or
 * its CH2 number into an element index and then into an offset and width, rejecting indexes
 * outside the field. controlFieldSpan chains all three steps, while controlFieldAt skips the owner
 * check. Effect blocks use a separate span table indexed by block number.
 */
#include "core/control_fields.h"

#include "core/comcon_image.h"
#include "core/comcon_records.h"

#include <cstddef>
#include <iterator>

namespace comCon {
namespace {

// Base offsets of the EQ, gate and compressor sub-records; the table adds each sub-field's own
// offsetof to these.
constexpr int EQ = EQ_AREA;
constexpr int GATE = offsetof(StrCH, gate);
constexpr int COMP = offsetof(StrCH, comp);

using E = FieldElement;
using O = FieldOwners;

// Order matters: lookups return the first matching entry, so a send kind appears once per bus
// family and is told apart by busType. Element N of an entry starts at offset + N * width; for
// example, CTL_EQ_FREQ band 2 starts 8 bytes after EQ + offsetof(StrPEQ, freq) and is four bytes
// wide.
constexpr ControlField FIELDS[] = {
    {CTL_FADER, CHANNEL_NONE, offsetof(StrCH, fader), 1, 1, E::Whole, O::StripsAndDcas},
    {CTL_MUTE, CHANNEL_NONE, offsetof(StrCH, mute), 1, 1, E::Whole, O::StripsAndDcas},
    {CTL_PFL, CHANNEL_NONE, offsetof(StrCH, pfl), 1, 1, E::Whole, O::Strips},
    // A local input's preamp lives in the record of its input source.
    {CTL_GAIN, CHANNEL_NONE, offsetof(StrCH, gain), 1, 1, E::Whole, O::Preamps},
    {CTL_PAD, CHANNEL_NONE, offsetof(StrCH, pad), 1, 1, E::Whole, O::Preamps},
    {CTL_MF, CHANNEL_NONE, offsetof(StrCH, mf), 1, 1, E::Whole, O::InputLike},
    {CTL_48V, CHANNEL_NONE, offsetof(StrCH, phantom), 1, 1, E::Whole, O::InputLike},
    {CTL_PHASE, CHANNEL_NONE, offsetof(StrCH, phase), 1, 1, E::Whole, O::Strips},
    {CTL_BALANCE, CHANNEL_NONE, offsetof(StrCH, balance), 1, 1, E::Whole, O::AnyRecord},
    {CTL_PAN, CHANNEL_NONE, offsetof(StrCH, pan), 1, 1, E::Whole, O::AnyRecord},
    // Threshold, attack, hold, release; then the switch.
    {CTL_GATE, CHANNEL_NONE, GATE, 1, 4, E::Parameter, O::Strips},
    {CTL_GATE_SW, CHANNEL_NONE, GATE + offsetof(StrGATE, sw), 1, 1, E::Whole, O::Strips},
    // Threshold, ratio, attack, release, switch, make-up gain, knee.
    {CTL_COMP, CHANNEL_NONE, COMP, 1, 7, E::Parameter, O::Strips},
    {CTL_COMP_SW, CHANNEL_NONE, COMP + offsetof(StrCOMP, sw), 1, 1, E::Whole, O::Strips},
    {CTL_EQ_SW, CHANNEL_NONE, EQ + offsetof(StrPEQ, sw), 1, 1, E::Whole, O::Strips},
    {CTL_EQ_H_FREQ, CHANNEL_NONE, EQ + offsetof(StrPEQ, hpfFreq), 4, 1, E::Whole, O::Strips},
    {CTL_EQ_L_FREQ, CHANNEL_NONE, EQ + offsetof(StrPEQ, lpfFreq), 4, 1, E::Whole, O::Strips},
    {CTL_EQ_H_TYPE, CHANNEL_NONE, EQ + offsetof(StrPEQ, hpfType), 1, 1, E::Whole, O::Strips},
    {CTL_EQ_L_TYPE, CHANNEL_NONE, EQ + offsetof(StrPEQ, lpfType), 1, 1, E::Whole, O::Strips},
    {CTL_EQ_GAIN, CHANNEL_NONE, EQ + offsetof(StrPEQ, gain), 1, EQ_BANDS, E::Band, O::EqChannels},
    {CTL_EQ_Q, CHANNEL_NONE, EQ + offsetof(StrPEQ, q), 1, EQ_BANDS, E::Band, O::EqChannels},
    {CTL_EQ_FREQ, CHANNEL_NONE, EQ + offsetof(StrPEQ, freq), 4, EQ_BANDS, E::Band, O::EqChannels},
    {CTL_EQ_SHELF, CHANNEL_NONE, EQ + offsetof(StrPEQ, shape), 1, EQ_BANDS, E::Band, O::Strips},
    // Left, then right.
    {CTL_DELAY, CHANNEL_NONE, offsetof(StrCH, delayL), 2, 2, E::Parameter, O::Delayed},
    // Sends, one element per bus of the family (see the header).
    {CTL_TO_FX_VOL, CHANNEL_FX, offsetof(StrCH, fxSend), 1, 2, E::Bus, O::InputLike},
    {CTL_TO_AUX_VOL, CHANNEL_AUX, offsetof(StrCH, auxSend), 1, 12, E::Bus, O::InputSide},
    {CTL_TO_AUX_VOL, CHANNEL_SLAVE_A_AUX, offsetof(StrCH, exaSend), 1, 8, E::Bus, O::InputSide},
    {CTL_TO_AUX_VOL, CHANNEL_SLAVE_B_AUX, offsetof(StrCH, exbSend), 1, 8, E::Bus, O::InputSide},
    {CTL_SEND_TO_CH, CHANNEL_MATRIX, offsetof(StrCH, matrixSend), 1, 8, E::Bus, O::Strips},
    // The one main bus: its left side, the right side in the byte after it.
    {CTL_TO_MAIN, CHANNEL_MAIN, offsetof(StrCH, mainL), 2, 1, E::Bus, O::Strips},
    {CTL_DCA_ASSIGN, CHANNEL_DCA, offsetof(StrCH, dca), 1, 16, E::Bus, O::Strips},
    {CTL_SEND_SW, CHANNEL_AUX, offsetof(StrCH, auxPoint), 1, 12, E::Bus, O::InputSide},
    {CTL_SEND_SW, CHANNEL_SLAVE_A_AUX, offsetof(StrCH, exaPoint), 1, 8, E::Bus, O::InputSide},
    {CTL_SEND_SW, CHANNEL_SLAVE_B_AUX, offsetof(StrCH, exbPoint), 1, 8, E::Bus, O::InputSide},
    {CTL_INPUT_SOURCE, CHANNEL_NONE, offsetof(StrCH, inputSource), int(sizeof(unionCH)), 1, E::Whole,
     O::LocalInputs},
};

// CTL_TO_MAIN has one two-byte element starting at mainL, so it covers mainR only while mainR is
// the single byte right after mainL.
static_assert(sizeof(StrCH::mainR) == 1 && offsetof(StrCH, mainR) == offsetof(StrCH, mainL) + 1,
              "the main bus's send: left, then right");
// These sizes must equal the element counts given in the table for the matrix, DCA and local AUX
// sends, or a valid bus index could run past its array.
static_assert(sizeof(StrCH::matrixSend) == 8 && sizeof(StrCH::dca) == 16 && sizeof(StrCH::auxSend) == 12,
              "one send element per bus");

// The effect blocks in EffectBlock order.
constexpr FieldSpan EFFECT_BLOCKS[EFFECT_BLOCK_COUNT] = {
    {int(offsetof(StrCH, eff) + offsetof(StrEFF, wah)), int(sizeof(StrEFF::wah))},
    {int(offsetof(StrCH, eff) + offsetof(StrEFF, dis)), int(sizeof(StrEFF::dis))},
    {int(offsetof(StrCH, eff) + offsetof(StrEFF, pit)), int(sizeof(StrEFF::pit))},
    {int(offsetof(StrCH, eff) + offsetof(StrEFF, rev)), int(sizeof(StrEFF::rev))},
    {int(offsetof(StrCH, eff) + offsetof(StrEFF, mod)), int(sizeof(StrEFF::mod))},
};
// FX_MOD is taken as the last EffectBlock, so EFFECT_BLOCKS holds exactly one span per block.
static_assert(FX_MOD + 1 == EFFECT_BLOCK_COUNT, "a span per effect block");
// The reverb delay is addressed as a byte of the reverb block, so its index must lie below the
// block's size.
static_assert(REVERB_DELAY_PARAMETER < int(sizeof(StrEFF::rev)), "the reverb's delay lies in its block");

// The first send field of the family whose kind is accepted.
template <class Accept>
const ControlField* sendField(unsigned char busType, Accept accept)
{
    // Only Bus entries of the asked family are considered; the predicate separates the CTL_SEND_SW
    // point fields from the level fields, which come under several kinds.
    for (const ControlField& field : FIELDS) {
        if (field.element == E::Bus && field.busType == busType && accept(field.kind))
            return &field;
    }
    // For example, CHANNEL_FX has no CTL_SEND_SW entry, so asking for its send point ends here
    // with nullptr.
    return nullptr;
}

} // namespace

const ControlField* controlField(int kind, unsigned char busType)
{
    // A non-Bus entry matches on kind alone and ignores busType; a Bus entry also needs the asked
    // family. So CTL_TO_AUX_VOL with CHANNEL_SLAVE_B_AUX skips the two earlier AUX entries.
    for (const ControlField& field : FIELDS) {
        if (field.kind != kind)
            continue;
        if (field.element != E::Bus || field.busType == busType)
            return &field;
    }
    // Reached for an unknown kind, or for a send kind whose entries name other families.
    return nullptr;
}

const ControlField* sendLevelField(unsigned char busType)
{
    // Any kind other than CTL_SEND_SW counts as a level; for CHANNEL_DCA this yields the DCA
    // membership field.
    return sendField(busType, [](int kind) { return kind != CTL_SEND_SW; });
}

const ControlField* sendPointField(unsigned char busType)
{
    // Only the three AUX families have CTL_SEND_SW entries.
    return sendField(busType, [](int kind) { return kind == CTL_SEND_SW; });
}

bool fieldOwnedBy(const ControlField& field, unsigned char type)
{
    // Each owner set maps to a predicate on the channel type.
    switch (field.owners) {
    case O::AnyRecord: return true;
    case O::Strips: return isPlainType(type);
    case O::StripsAndDcas: return isPlainType(type) || type == CHANNEL_DCA;
    case O::InputSide: return isInputSide(type);
    case O::EqChannels: return isInputSide(type) || isBus(type);
    case O::InputLike: return isInputLike(type);
    case O::Preamps: return hasPreamp(type);
    case O::LocalInputs: return type == CHANNEL_INPUT;
    case O::Delayed: return isInputLike(type) || isBus(type);
    }
    // Reached only for an owners value outside the enum.
    return false;
}

FieldSpan controlFieldSpan(int kind, const MessageCtl& msg)
{
    // The field is chosen by CH2's type (the bus), but ownership is checked against CH's type,
    // because a send lives in the sending channel's record.
    const ControlField* field = controlField(kind, msg.CH2.type);
    if (!field || !fieldOwnedBy(*field, msg.CH.type))
        return FieldSpan();
    return fieldElement(*field, msg);
}

FieldSpan fieldElement(const ControlField& field, const MessageCtl& msg)
{
    // Parameter and Band both index by the message's value, and Bus indexes by CH2's number. For
    // example, a CTL_DCA_ASSIGN message whose CH2 number is 3 selects element 3.
    int element = 0;
    switch (field.element) {
    case E::Whole: element = 0; break;
    case E::Parameter:
    case E::Band: element = msg.value; break;
    case E::Bus: element = msg.CH2.num; break;
    }
    return fieldElement(field, element);
}

FieldSpan fieldElement(const ControlField& field, int element)
{
    // The range check comes before the multiply. For example, element 12 of the 12-element
    // CHANNEL_AUX send is rejected, while element 11 gives offsetof(StrCH, auxSend) + 11 with
    // width 1.
    if (element < 0 || element >= field.elements)
        return FieldSpan();
    // For CTL_DELAY, element 1 (right) gives offsetof(StrCH, delayL) + 2 with width 2.
    return FieldSpan{field.offset + element * field.width, field.width};
}

FieldSpan controlFieldAt(int kind, int element, unsigned char busType)
{
    // No owner check here; a missing field and an out-of-range element both give the default span,
    // whose offset is -1.
    const ControlField* field = controlField(kind, busType);
    return field ? fieldElement(*field, element) : FieldSpan();
}

FieldSpan effectBlock(int block)
{
    // Negative or too-large block numbers give the default invalid span.
    return block >= 0 && block < EFFECT_BLOCK_COUNT ? EFFECT_BLOCKS[block] : FieldSpan();
}

} // namespace comCon
