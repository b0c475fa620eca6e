#include "core/control_fields.h"

#include "core/comcon_image.h"
#include "core/comcon_records.h"

#include <cstddef>
#include <iterator>

namespace comCon {
namespace {

constexpr int EQ = EQ_AREA;
constexpr int GATE = offsetof(StrCH, gate);
constexpr int COMP = offsetof(StrCH, comp);

using E = FieldElement;
using O = FieldOwners;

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
    {CTL_TO_FX_VOL, CHANNEL_FX, offsetof(StrCH, fxSend), 1, 2, E::Bus, O::InputLike},
    {CTL_TO_AUX_VOL, CHANNEL_AUX, offsetof(StrCH, auxSend), 1, 12, E::Bus, O::InputSide},
    {CTL_TO_AUX_VOL, CHANNEL_SLAVE_A_AUX, offsetof(StrCH, exaSend), 1, 8, E::Bus, O::InputSide},
    {CTL_TO_AUX_VOL, CHANNEL_SLAVE_B_AUX, offsetof(StrCH, exbSend), 1, 8, E::Bus, O::InputSide},
    {CTL_SEND_SW, CHANNEL_AUX, offsetof(StrCH, auxPoint), 1, 12, E::Bus, O::InputSide},
    {CTL_SEND_SW, CHANNEL_SLAVE_A_AUX, offsetof(StrCH, exaPoint), 1, 8, E::Bus, O::InputSide},
    {CTL_SEND_SW, CHANNEL_SLAVE_B_AUX, offsetof(StrCH, exbPoint), 1, 8, E::Bus, O::InputSide},
    {CTL_INPUT_SOURCE, CHANNEL_NONE, offsetof(StrCH, inputSource), int(sizeof(unionCH)), 1, E::Whole,
     O::LocalInputs},
};

} // namespace

const ControlField* controlField(int kind, unsigned char busType)
{
    for (const ControlField& field : FIELDS) {
        if (field.kind != kind)
            continue;
        if (field.element != E::Bus || field.busType == busType)
            return &field;
    }
    return nullptr;
}

bool fieldOwnedBy(const ControlField& field, unsigned char type)
{
    switch (field.owners) {
    case O::AnyRecord: return true;
    case O::Strips: return isPlainType(type);
    case O::StripsAndDcas: return isPlainType(type) || type == CHANNEL_DCA;
    case O::InputSide: return isInputSide(type);
    case O::EqChannels: return isInputSide(type) || isBus(type);
    case O::InputLike: return isInputLike(type);
    case O::Preamps: return hasPreamp(type);
    case O::LocalInputs: return type == CHANNEL_INPUT;
    }
    return false;
}

FieldSpan controlFieldSpan(int kind, const MessageCtl& msg)
{
    const ControlField* field = controlField(kind, msg.CH2.type);
    if (!field || !fieldOwnedBy(*field, msg.CH.type))
        return FieldSpan();
    return fieldElement(*field, msg);
}

FieldSpan fieldElement(const ControlField& field, const MessageCtl& msg)
{
    int element = 0;
    switch (field.element) {
    case E::Whole: element = 0; break;
    case E::Parameter:
    case E::Band: element = msg.value; break;
    case E::Bus: element = msg.CH2.num; break;
    }
    if (element < 0 || element >= field.elements)
        return FieldSpan();
    return FieldSpan{field.offset + element * field.width, field.width};
}

} // namespace comCon
