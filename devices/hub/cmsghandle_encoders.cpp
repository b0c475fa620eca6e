// Panel encoders: each detent steps one parameter of the image within its
// range and announces it with the origin "SEND_ENCODER". The dedicated
// encoders edit fixed parameters of the current channel; the assignable one
// edits whatever control the operator touched last on the screen (the
// encoder focus). Fast turning (comCon::StepF 10) takes larger steps.
//
// As for keys, the value is written before its message is offered to the
// pending-message gate; a refused message leaves the value in place.

#include "core/comcon.h"
#include "core/control_fields.h"
#include "core/encoder_targets.h"
#include "core/image_field.h"
#include "core/ports.h"
#include "devices/hub/cmsghandle.h"
#include "devices/hub/cmsghandle_panel.h"
#include "core/comcon_surface.h"
#include "devices/hub/hub_log.h"

#include <cstddef>
#include <cstring>

using namespace PanelRules;

namespace {

const SendType& encoderOrigin()
{
    static const SendType origin(CorePort::FromEncoders);
    return origin;
}

constexpr int FastStep = 10;
constexpr int NoChange = -1;

// A parameter in the image: where it lies and how wide it is (1, 2 or 4
// bytes, in the image's own byte order).
struct Field {
    unsigned char* at;
    int width;

    int get() const
    {
        if (width == 1)
            return comCon::loadField(at);
        if (width == 2) {
            quint16 value;
            std::memcpy(&value, at, sizeof value);
            return value;
        }
        qint32 value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }

    void set(int value) const
    {
        if (width == 1) {
            comCon::storeField(at, value);
        } else if (width == 2) {
            const quint16 narrow = static_cast<quint16>(value);
            std::memcpy(at, &narrow, sizeof narrow);
        } else {
            const qint32 wide = value;
            std::memcpy(at, &wide, sizeof wide);
        }
    }
};

// The record bytes of a field (control_fields.h) in the record of index.
// Every span asked for here names an element its caller has checked.
Field recordField(int index, comCon::FieldSpan span)
{
    Q_ASSERT(span.valid());
    return Field{comCon::recordBytes(index) + span.offset, span.width};
}

// Element `element` of kind's field in the record of index.
Field kindField(int index, int kind, int element = 0)
{
    return recordField(index, comCon::controlFieldAt(kind, element));
}

// A field of the image outside the records, as laid out in comcon_image.h.
template <class T>
Field imageField(T& field)
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4, "a byte, a 16-bit or a 32-bit field");
    return Field{reinterpret_cast<unsigned char*>(&field), int(sizeof(T))};
}

// Steps a field and writes it unless the step gave NoChange.
int stepField(const Field& field, int min, int max, int step, int direction)
{
    const int moved = CMsgHandle::EncoderAdjust(min, max, step, direction, field.get());
    if (moved != NoChange)
        field.set(moved);
    return moved;
}

struct Range {
    int min;
    int max;
};

// EQ band parameters: the kind whose field holds one per band, and the range.
struct EqParameter {
    CONTROL kind;
    Range range;
};
constexpr EqParameter EqGain{CTL_EQ_GAIN, {0, 240}};
constexpr EqParameter EqQ{CTL_EQ_Q, {3, 150}};
constexpr EqParameter EqFrequency{CTL_EQ_FREQ, {20, 20000}};

Field eqField(int index, const EqParameter& parameter, int band)
{
    return kindField(index, parameter.kind, band);
}

bool validBand(int band)
{
    return band >= 0 && band < EQ_BANDS;
}

constexpr Range CutFrequency{20, 20000};

constexpr Range FaderRange{0, 250};
constexpr unionCH TalkbackLevelChannel(CHANNEL_TALKBACK, 3);
constexpr unionCH MainBus(CHANNEL_MAIN, 0);

// Compressor parameters the encoder moves (the switch, 4, and the knee, 6,
// are left to their buttons).
bool compressorRange(int parameter, Range& range)
{
    switch (parameter) {
    case 0: range = {0, 70}; return true;      // threshold
    case 1: range = {0, 100}; return true;     // ratio
    case 2: case 3: range = {0, 127}; return true;     // attack, release
    case 5: range = {190, 250}; return true;   // make-up gain
    default: return false;
    }
}

constexpr Range PitchShiftRange{52, 76};     // pitch block parameter 1: -12..+12 semitones

} // namespace

int CMsgHandle::EncoderAdjust(int min, int max, int step, int direction, int current)
{
    if (step == FastStep) {
        int increment = 0;
        if (max == 150 || max == 200 || max == 240) {
            increment = 2;
        } else if (max == 20000) {
            // Frequencies move by a tenth of a decade, or so.
            if (current <= 200)
                increment = 10;
            else if (current <= 2000)
                increment = 100;
            else if (current <= 20000)
                increment = 1000;
        }
        const qint64 moved = qint64(current) + qint64(increment) * direction;
        return moved < min ? min : int(qMin<qint64>(moved, max));
    }
    if (current < min)
        return min;
    if (current > max)
        return max;
    if ((direction < 0 && current == min) || (direction > 0 && current == max))
        return NoChange;
    const int moved = current + step * direction;
    if (moved >= max)
        return max;
    if (moved <= min)
        return min;
    return moved;
}

int CMsgHandle::EncoderAdjust2(int min, int max, int step, int direction, unsigned char* value)
{
    const int current = *value;
    if (direction > 0) {
        if (current >= max)
            return 0;
        *value = static_cast<unsigned char>(qMin(current + step, max));
        return 1;
    }
    if (direction < 0) {
        if (current <= min)
            return 0;
        *value = static_cast<unsigned char>(current - step < min ? min : current - step);
        return 1;
    }
    return 0;
}

void CMsgHandle::setEqBand(int index, int band)
{
    m_eqRecord = index;
    m_eqBand = band;
}

int CMsgHandle::_EQ_Data(int direction, int what)
{
    if (m_eqRecord < 0 || !validBand(m_eqBand))
        return NoChange;
    const EqParameter* parameter = what == 1 ? &EqGain : what == 2 ? &EqQ : what == 3 ? &EqFrequency : nullptr;
    if (!parameter)
        return NoChange;
    return stepField(eqField(m_eqRecord, *parameter, m_eqBand), parameter->range.min, parameter->range.max,
                     comCon::StepF, direction);
}

void CMsgHandle::Comp_Data(int direction, int parameter, unionCH current, int index)
{
    Range range;
    if (index < 0 || !compressorRange(parameter, range))
        return;
    if (stepField(kindField(index, CTL_COMP, parameter), range.min, range.max, 1, direction) == NoChange)
        return;
    sendSignal_Type(encoderOrigin(), CTL_COMP, current.type, current.num, parameter);
}

void CMsgHandle::GAT_E_Data(int direction, int parameter, unionCH current, int index)
{
    if (index < 0 || parameter < 0 || parameter > 3
        || !isOneOf(current.type, {CHANNEL_INPUT, CHANNEL_DIGIT, CHANNEL_STEREO, CHANNEL_SLAVE_A_INPUT,
                                   CHANNEL_SLAVE_B_INPUT}))
        return;
    const Range range = parameter == 0 ? Range{0, 32} : Range{0, 127};     // threshold, or a time
    if (stepField(kindField(index, CTL_GATE, parameter), range.min, range.max, 1, direction) == NoChange)
        return;
    sendSignal_Type(encoderOrigin(), CTL_GATE, current.type, current.num, parameter);
}

void CMsgHandle::Shift_CUT(int frequency, int type, int which, unionCH current, int index)
{
    const int t = current.type;
    if (index >= 0 && hasCutFilters(t)) {
        switch (which) {
        case 0: kindField(index, CTL_EQ_H_FREQ).set(frequency); break;
        case 1: kindField(index, CTL_EQ_L_FREQ).set(frequency); break;
        case 2: kindField(index, CTL_EQ_H_TYPE).set(type); break;
        case 3: kindField(index, CTL_EQ_L_TYPE).set(type); break;
        default: return;
        }
    }
    if (which >= 0 && which <= 3)
        sendSignal_Type(encoderOrigin(), CTL_EQ_H_FREQ + which, t, current.num, -1);
}

void CMsgHandle::underclipperAnal(int code, int direction)
{
    qCDebug(lcHub) << "CMsgHandle::underclipperAnal" << code << direction;
    if (!comCon::INITEND.load() || !comCon::EN_ENABlED.load() || comCon::Adjust_Lock.load())
        return;

    const unionCH current = comCon::getCurrentCH();
    const int t = current.type;
    const int n = current.num;
    const int index = comCon::checkedChannelIndex(current);     // -1: no record to act on
    const SendType& origin = encoderOrigin();
    const int stepF = comCon::StepF;
    const int band = comCon::EQ_Band;

    switch (code) {
    case 1001: {
        // Preamp gain lives in the record of the physical input.
        int gainRecord = -1;
        if (t == CHANNEL_INPUT && index >= 0)
            gainRecord = comCon::inputSourceIndex(index);
        else if (index >= 0 && isOneOf(t, {CHANNEL_STEREO, CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_B_INPUT}))
            gainRecord = index;
        if (gainRecord < 0)
            return;
        stepField(kindField(gainRecord, CTL_GAIN), 0, 63, 1, direction);
        sendSignal_Type(origin, CTL_GAIN, t, n, -1);
        break;
    }
    case 1002:
    case 1011:
    case 1012: {
        if (!validBand(band) || !hasEqAndCompressor(t) || index < 0)
            return;
        // Q and frequency belong to a parametric EQ only.
        if (code != 1002 && comCon::isGeq[index] != 0)
            return;
        setEqBand(index, band);
        _EQ_Data(direction, code == 1002 ? 1 : code == 1011 ? 2 : 3);
        const int kind = code == 1002 ? CTL_EQ_GAIN : code == 1011 ? CTL_EQ_Q : CTL_EQ_FREQ;
        sendSignal_Type(origin, kind, t, n, band);
        sendSubPage(origin, current, index, SubPageEq);
        break;
    }
    case 1003:
    case 1004: {
        if (!hasEqAndCompressor(t) || index < 0)
            return;
        const bool high = code == 1003;
        const Field frequency = kindField(index, high ? CTL_EQ_H_FREQ : CTL_EQ_L_FREQ);
        if (stepField(frequency, CutFrequency.min, CutFrequency.max, stepF, direction) != NoChange)
            sendSignal_Type(origin, high ? CTL_EQ_H_FREQ : CTL_EQ_L_FREQ, t, n, -1);
        sendSubPage(origin, current, index, SubPageEq);
        break;
    }
    case 1005: {
        // The level is announced while talkback is off, but kept only while on.
        const Field level = imageField(comCon::tail().talkbackLevel);
        const int moved = EncoderAdjust(FaderRange.min, FaderRange.max, 1, direction, level.get());
        if (moved == NoChange)
            return;
        if (imageField(comCon::tail().talkbackOn).get() != 0)
            level.set(moved);
        sendSignal_Type(origin, CTL_TALKBACK_VOL, TalkbackLevelChannel.type, TalkbackLevelChannel.num, -1);
        break;
    }
    case 1007:
    case 1008: {
        const int stereo = comCon::ST_CH;
        if (code == 1008 && stereo != 0 && stereo != 1)
            return;
        const int fader = code == 1007 ? DigitalInputIndex : FirstStereoIndex + stereo;
        if (stepField(kindField(fader, CTL_FADER), FaderRange.min, FaderRange.max, 1, direction) != NoChange)
            sendSignal(origin, CTL_FADER, fader, -1);
        break;
    }
    case 1009:
        if (!hasGate(t) || index < 0)
            return;
        GAT_E_Data(direction, 0, current, index);
        sendSubPage(origin, current, index, SubPageGate);
        break;
    case 1010:
        if (!hasEqAndCompressor(t) || index < 0)
            return;
        Comp_Data(direction, 0, current, index);
        sendSubPage(origin, current, index, SubPageComp);
        break;
    case 1017:
        stepFocus(direction, current, index);
        break;
    default:
        break;
    }
}

// The assignable encoder edits the control the operator touched last.
void CMsgHandle::stepFocus(int direction, unionCH current, int index)
{
    const comCon::ClickTarget focus = comCon::clickTarget();
    qCDebug(lcHub) << "type" << focus.ClickType << "click" << focus.ClickControl;
    const SendType& origin = encoderOrigin();
    const int c = focus.ClickControl;
    const unionCH source = focus.ClickCH[0];
    const unionCH bus = focus.ClickCH[1];
    const int t = current.type;
    const int stepF = comCon::StepF;

    switch (focus.ClickType) {
    case comCon::ENCODER_PLAYER_LEVEL: {
        // Player and recorder levels; the message's value names the slider.
        // Controls 0..9 and 10..19 count bytes from the first play and the
        // first record level, as they always have; the pages name the first
        // eight of each.
        if (source.type != CHANNEL_PLAYER)
            return;
        StrTail& tail = comCon::tail();
        unsigned char* const tailBytes = reinterpret_cast<unsigned char*>(&tail);
        Field level = imageField(tail.playerMaster);
        int value;
        if (c >= 0 && c <= 9) {
            level.at = tailBytes + offsetof(StrTail, playLevel) + c;
            value = c;
        } else if (c >= 10 && c <= 19) {
            level.at = tailBytes + offsetof(StrTail, recordLevel) + c - 10;
            value = c - 2;
        } else if (c == 100) {
            value = 100;
        } else {
            return;
        }
        if (stepField(level, FaderRange.min, FaderRange.max, 1, direction) != NoChange)
            sendSignal_Type(origin, CTL_FADER, CHANNEL_PLAYER, 0, value);
        break;
    }
    case comCon::ENCODER_COMP:
        if (t >= CHANNEL_INPUT && t <= CHANNEL_SLAVE_B_AUX)
            Comp_Data(direction, c, current, index);
        break;
    case comCon::ENCODER_EQ_GAIN:
    case comCon::ENCODER_EQ_Q:
    case comCon::ENCODER_EQ_FREQ: {
        if (!hasEqAndCompressor(t) || index < 0 || !validBand(c))
            return;
        const bool q = focus.ClickType == comCon::ENCODER_EQ_Q;
        const EqParameter& parameter = focus.ClickType == comCon::ENCODER_EQ_GAIN ? EqGain : q ? EqQ : EqFrequency;
        // The Q moves by one even when turned fast.
        const int step = q ? 1 : stepF;
        if (stepField(eqField(index, parameter, c), parameter.range.min, parameter.range.max, step, direction)
            != NoChange)
            sendSignal(origin, CTL_EQ, index, c);
        break;
    }
    case comCon::ENCODER_CUT_FREQ: {
        if (!hasEqAndCompressor(t) || index < 0 || (c != 0 && c != 1))
            return;
        const int moved = EncoderAdjust(CutFrequency.min, CutFrequency.max, stepF, direction,
                                        kindField(index, c == 0 ? CTL_EQ_H_FREQ : CTL_EQ_L_FREQ).get());
        if (moved != NoChange)
            Shift_CUT(moved, 0, c, current, index);
        break;
    }
    case comCon::ENCODER_GATE:
        GAT_E_Data(direction, c, current, index);
        break;
    case comCon::ENCODER_FX_BLOCK + FX_WAH:
    case comCon::ENCODER_FX_BLOCK + FX_DIS:
    case comCon::ENCODER_FX_BLOCK + FX_PIT:
    case comCon::ENCODER_FX_BLOCK + FX_REV:
    case comCon::ENCODER_FX_BLOCK + FX_MOD: {
        const int block = focus.ClickType - comCon::ENCODER_FX_BLOCK;
        const comCon::FieldSpan bytes = comCon::effectBlock(block);
        if (t != CHANNEL_FX || index < 0 || c < 0 || c >= bytes.width)
            return;
        const Range range = block == FX_PIT && c == 1 ? PitchShiftRange : Range{0, 127};
        if (stepField(recordField(index, {bytes.offset + c, 1}), range.min, range.max, 1, direction) != NoChange)
            sendSignal(origin, CTL_FX_PARAM, index, comCon::effectParameterValue(block, c));
        break;
    }
    case comCon::ENCODER_AUX_FEEDBACK:
        // Kept in the bus's own byte, announced as feedback suppression 1.
        if (index >= 0 && stepField(imageField(comCon::record(index).auxMf), 0, 5, 1, direction) != NoChange)
            sendSignal(origin, CTL_MF, index, 1);
        break;
    case comCon::ENCODER_GENERATOR: {
        const unionCH generator(CHANNEL_SIGNAL_GEN, 0);
        StrGlobal& g = comCon::global();
        if (c == 0) {
            if (stepField(imageField(g.genFreq), CutFrequency.min, CutFrequency.max, stepF, direction) != NoChange)
                sendSignal_Type(origin, CTL_EQ_FREQ, generator.type, generator.num, -1);
        } else if (c == 1) {
            if (EncoderAdjust2(FaderRange.min, FaderRange.max, 1, direction, &g.genLevel))
                sendSignal_Type(origin, CTL_GAIN, generator.type, generator.num, -1);
        }
        break;
    }
    case comCon::ENCODER_AUTO_MIX_GAIN: {
        if (c != comCon::AUTO_MIX_GAIN_CONTROL_X && c != comCon::AUTO_MIX_GAIN_CONTROL_Y)
            return;
        StrGlobal& g = comCon::global();
        unsigned char* gain = c == comCon::AUTO_MIX_GAIN_CONTROL_X ? &g.autoMixGainX : &g.autoMixGainY;
        if (EncoderAdjust2(135, 215, 1, direction, gain))
            sendSignal_Type(origin, CTL_AUTO_MIX, CHANNEL_AUTO_MIX, 0, c);
        break;
    }
    case comCon::ENCODER_FX_SEND:
    case comCon::ENCODER_AUX_SEND:
    case comCon::ENCODER_MAIN_SEND:
    case comCon::ENCODER_MATRIX_SEND: {
        // A send from the source to the bus; both must be channels.
        const int sourceIndex = comCon::checkedChannelIndex(source);
        if (source.type == CHANNEL_NONE || bus.type == CHANNEL_NONE || sourceIndex < 0)
            return;
        // The send's level is the field of the kind that announces it, for
        // the bus's family. An effect send takes the bus's number whatever
        // its type, and a send to the main bus moves its left side only, as
        // the encoder always has.
        CONTROL kind;
        comCon::FieldSpan level;
        switch (focus.ClickType) {
        case comCon::ENCODER_FX_SEND:
            kind = CTL_TO_FX_VOL;
            level = comCon::controlFieldAt(kind, bus.num, CHANNEL_FX);
            break;
        case comCon::ENCODER_AUX_SEND:
            kind = CTL_TO_AUX_VOL;
            level = comCon::controlFieldAt(kind, bus.num, bus.type);
            break;
        case comCon::ENCODER_MAIN_SEND:
            kind = CTL_TO_MAIN;
            level = comCon::controlFieldAt(kind, 0, CHANNEL_MAIN);
            level.width = 1;
            break;
        default:
            kind = CTL_SEND_TO_CH;
            level = comCon::controlFieldAt(kind, bus.num, bus.type);
            break;
        }
        if (level.valid()
            && stepField(recordField(sourceIndex, level), FaderRange.min, FaderRange.max, 1, direction) != NoChange)
            sendSignal(origin, kind, source, bus);
        break;
    }
    case comCon::ENCODER_DELAY:
        stepDelay(direction, c, current, index);
        break;
    case comCon::ENCODER_BALANCE:
        // The main page's balance button; with a delay chosen it steps the delay too.
        if (t != CHANNEL_MAIN) {
            stepDelay(direction, c, current, index);
            return;
        }
        if (index >= 0 && stepField(kindField(index, CTL_BALANCE), 0, 200, 1, direction) != NoChange)
            sendSignal(origin, CTL_BALANCE, index, -1);
        if (c == 0 || c == 1)
            stepDelay(direction, c, current, index);
        break;
    case comCon::ENCODER_PAN:
        if (c == 0 && index >= 0
            && isOneOf(t, {CHANNEL_INPUT, CHANNEL_DIGIT, CHANNEL_STEREO, CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_B_INPUT})
            && stepField(kindField(index, CTL_PAN), 0, 200, 1, direction) != NoChange)
            sendSignal(origin, CTL_PAN, current, MainBus);
        break;
    case comCon::ENCODER_INPUT_FEEDBACK:
        if (index >= 0 && stepField(kindField(index, CTL_MF), 0, 5, 1, direction) != NoChange)
            sendSignal(origin, CTL_MF, index, -1);
        break;
    case comCon::ENCODER_TALKBACK_LEVEL:
        if (stepField(imageField(comCon::tail().talkbackLevel), FaderRange.min, FaderRange.max, 1, direction)
            != NoChange)
            sendSignal_Type(origin, CTL_TALKBACK_VOL, TalkbackLevelChannel.type, TalkbackLevelChannel.num, 100);
        break;
    default:
        break;
    }
}

// Delay of an input (up to 20 ms) or of a bus (up to 64 ms), left or right.
void CMsgHandle::stepDelay(int direction, int which, unionCH current, int index)
{
    if (index < 0)
        return;
    const int t = current.type;
    int max;
    if (which == 0 && isOneOf(t, {CHANNEL_INPUT, CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_B_INPUT}))
        max = 100;
    else if (which == 0 && isOneOf(t, {CHANNEL_AUX, CHANNEL_SLAVE_A_AUX, CHANNEL_SLAVE_B_AUX, CHANNEL_MAIN}))
        max = 320;
    else if (which == 1 && (t == CHANNEL_AUX || t == CHANNEL_MAIN))
        max = 320;
    else
        return;
    if (stepField(kindField(index, CTL_DELAY, which), 0, max, 1, direction) != NoChange)
        sendSignal(encoderOrigin(), CTL_DELAY, index, which);
}
