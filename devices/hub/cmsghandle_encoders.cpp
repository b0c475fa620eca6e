// Panel encoders: each detent steps one parameter of the image within its
// range and announces it with the origin "SEND_ENCODER". The dedicated
// encoders edit fixed parameters of the current channel; the assignable one
// edits whatever control the operator touched last on the screen (the
// encoder focus). Fast turning (comCon::StepF 10) takes larger steps.
//
// As for keys, the value is written before its message is offered to the
// pending-message gate; a refused message leaves the value in place.

#include "core/comcon.h"
#include "core/image_field.h"
#include "core/ports.h"
#include "devices/hub/cmsghandle.h"
#include "devices/hub/cmsghandle_panel.h"
#include "core/comcon_surface.h"
#include "devices/hub/hub_log.h"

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

Field recordField(int index, int offset, int width = 1)
{
    return Field{comCon::recordBytes(index) + offset, width};
}

Field imageField(int offset, int width = 1)
{
    return Field{comCon::UserData + offset, width};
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

// EQ band parameters: record offset of band 0, bytes between bands, width
// and range.
struct EqParameter {
    int first;
    int stride;
    int width;
    Range range;
};
constexpr EqParameter EqGain{146, 1, 1, {0, 240}};
constexpr EqParameter EqQ{177, 1, 1, {3, 150}};
constexpr EqParameter EqFrequency{208, 4, 4, {20, 20000}};

Field eqField(int index, const EqParameter& parameter, int band)
{
    return recordField(index, parameter.first + parameter.stride * band, parameter.width);
}

bool validBand(int band)
{
    return band >= 0 && band < EQ_BANDS;
}

constexpr Range CutFrequency{20, 20000};
constexpr int RecordGain = 3;
constexpr int RecordInputMf = 5;
constexpr int RecordAuxMf = 8;
constexpr int RecordBalance = 9;
constexpr int RecordDelayLeft = 10;
constexpr int RecordDelayRight = 12;
constexpr int RecordGate = 14;
constexpr int RecordComp = 19;
constexpr int EncoderRecordFxSend = 31;
constexpr int EncoderRecordAuxSend = 47;
constexpr int RecordMain = 71;
constexpr int RecordMatrixSend = 73;
constexpr int RecordPan = 81;
constexpr int RecordExaSend = 98;
constexpr int RecordExbSend = 114;

constexpr Range FaderRange{0, 250};
constexpr unionCH TalkbackLevelChannel(CHANNEL_TALKBACK, 3);
constexpr unionCH MainBus(CHANNEL_MAIN, 0);

// Image bytes outside the channel records.
constexpr int ImageAutoMixGainX = 16192;
constexpr int ImageAutoMixGainY = 16228;
constexpr int ImageGeneratorLevel = 16309;
constexpr int ImageGeneratorFrequency = 16312;
constexpr int ImageTalkbackOn = 102816;
constexpr int ImageTalkbackLevel = 102820;
constexpr int ImagePlayerMaster = 102833;
constexpr int ImagePlayLevels = 102834;
constexpr int ImageRecordLevels = 102842;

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

// Effect blocks of the effect returns: first record byte, parameter count.
struct EffectBlockBytes {
    int first;
    int count;
};
constexpr EffectBlockBytes EffectBlocks[] = {{369, 5}, {374, 9}, {383, 6}, {389, 12}, {401, 9}};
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
    if (stepField(recordField(index, RecordComp + parameter), range.min, range.max, 1, direction) == NoChange)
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
    if (stepField(recordField(index, RecordGate + parameter), range.min, range.max, 1, direction) == NoChange)
        return;
    sendSignal_Type(encoderOrigin(), CTL_GATE, current.type, current.num, parameter);
}

void CMsgHandle::Shift_CUT(int frequency, int type, int which, unionCH current, int index)
{
    const int t = current.type;
    if (index >= 0 && hasCutFilters(t)) {
        switch (which) {
        case 0: recordField(index, RecordHighPass, 4).set(frequency); break;
        case 1: recordField(index, RecordLowPass, 4).set(frequency); break;
        case 2: recordField(index, RecordHighPassType).set(type); break;
        case 3: recordField(index, RecordLowPassType).set(type); break;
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
        stepField(recordField(gainRecord, RecordGain), 0, 63, 1, direction);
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
        const Field frequency = recordField(index, high ? RecordHighPass : RecordLowPass, 4);
        if (stepField(frequency, CutFrequency.min, CutFrequency.max, stepF, direction) != NoChange)
            sendSignal_Type(origin, high ? CTL_EQ_H_FREQ : CTL_EQ_L_FREQ, t, n, -1);
        sendSubPage(origin, current, index, SubPageEq);
        break;
    }
    case 1005: {
        // The level is announced while talkback is off, but kept only while on.
        const Field level = imageField(ImageTalkbackLevel, 4);
        const int moved = EncoderAdjust(FaderRange.min, FaderRange.max, 1, direction, level.get());
        if (moved == NoChange)
            return;
        if (imageField(ImageTalkbackOn, 4).get() != 0)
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
        if (stepField(recordField(fader, 0), FaderRange.min, FaderRange.max, 1, direction) != NoChange)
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
    case 0: {
        // Player and recorder levels; the message's value names the slider.
        if (source.type != CHANNEL_PLAYER)
            return;
        int offset;
        int value;
        if (c >= 0 && c <= 9) {
            offset = ImagePlayLevels + c;
            value = c;
        } else if (c >= 10 && c <= 19) {
            offset = ImageRecordLevels + c - 10;
            value = c - 2;
        } else if (c == 100) {
            offset = ImagePlayerMaster;
            value = 100;
        } else {
            return;
        }
        if (stepField(imageField(offset), FaderRange.min, FaderRange.max, 1, direction) != NoChange)
            sendSignal_Type(origin, CTL_FADER, CHANNEL_PLAYER, 0, value);
        break;
    }
    case 3:
        if (t >= CHANNEL_INPUT && t <= CHANNEL_SLAVE_B_AUX)
            Comp_Data(direction, c, current, index);
        break;
    case 4:
    case 5:
    case 6: {
        if (!hasEqAndCompressor(t) || index < 0 || !validBand(c))
            return;
        const EqParameter& parameter = focus.ClickType == 4 ? EqGain : focus.ClickType == 5 ? EqQ : EqFrequency;
        // The Q moves by one even when turned fast.
        const int step = focus.ClickType == 5 ? 1 : stepF;
        if (stepField(eqField(index, parameter, c), parameter.range.min, parameter.range.max, step, direction)
            != NoChange)
            sendSignal(origin, CTL_EQ, index, c);
        break;
    }
    case 7: {
        if (!hasEqAndCompressor(t) || index < 0 || (c != 0 && c != 1))
            return;
        const int moved = EncoderAdjust(CutFrequency.min, CutFrequency.max, stepF, direction,
                                        recordField(index, c == 0 ? RecordHighPass : RecordLowPass, 4).get());
        if (moved != NoChange)
            Shift_CUT(moved, 0, c, current, index);
        break;
    }
    case 9:
        GAT_E_Data(direction, c, current, index);
        break;
    case 10: case 11: case 12: case 13: case 14: {
        const int block = focus.ClickType - 10;
        const EffectBlockBytes& bytes = EffectBlocks[block];
        if (t != CHANNEL_FX || index < 0 || c < 0 || c >= bytes.count)
            return;
        const Range range = block == FX_PIT && c == 1 ? PitchShiftRange : Range{0, 127};
        if (stepField(recordField(index, bytes.first + c), range.min, range.max, 1, direction) != NoChange)
            sendSignal(origin, CTL_FX_PARAM, index, 100 * (block + 1) + c);
        break;
    }
    case 15:
        if (index >= 0 && stepField(recordField(index, RecordAuxMf), 0, 5, 1, direction) != NoChange)
            sendSignal(origin, CTL_MF, index, 1);
        break;
    case 19: {
        const unionCH generator(CHANNEL_SIGNAL_GEN, 0);
        if (c == 0) {
            const Field frequency = imageField(ImageGeneratorFrequency, 4);
            if (stepField(frequency, CutFrequency.min, CutFrequency.max, stepF, direction) != NoChange)
                sendSignal_Type(origin, CTL_EQ_FREQ, generator.type, generator.num, -1);
        } else if (c == 1) {
            if (EncoderAdjust2(FaderRange.min, FaderRange.max, 1, direction, comCon::UserData + ImageGeneratorLevel))
                sendSignal_Type(origin, CTL_GAIN, generator.type, generator.num, -1);
        }
        break;
    }
    case 24: {
        if (c != 30 && c != 130)
            return;
        unsigned char* gain = comCon::UserData + (c == 30 ? ImageAutoMixGainX : ImageAutoMixGainY);
        if (EncoderAdjust2(135, 215, 1, direction, gain))
            sendSignal_Type(origin, CTL_AUTO_MIX, CHANNEL_AUTO_MIX, 0, c);
        break;
    }
    case 26: case 27: case 28: case 29: {
        // A send from the source to the bus; both must be channels.
        const int sourceIndex = comCon::checkedChannelIndex(source);
        if (source.type == CHANNEL_NONE || bus.type == CHANNEL_NONE || sourceIndex < 0)
            return;
        int offset = -1;
        int kind = CTL_NONE;
        switch (focus.ClickType) {
        case 26:
            if (bus.num < 2)
                offset = EncoderRecordFxSend + bus.num;
            kind = CTL_TO_FX_VOL;
            break;
        case 27:
            if (bus.type == CHANNEL_AUX && bus.num < 12)
                offset = EncoderRecordAuxSend + bus.num;
            else if (bus.type == CHANNEL_SLAVE_A_AUX && bus.num < 8)
                offset = RecordExaSend + bus.num;
            else if (bus.type == CHANNEL_SLAVE_B_AUX && bus.num < 8)
                offset = RecordExbSend + bus.num;
            kind = CTL_TO_AUX_VOL;
            break;
        case 28:
            offset = RecordMain;
            kind = CTL_TO_MAIN;
            break;
        default:
            if (bus.type == CHANNEL_MATRIX && bus.num < 8)
                offset = RecordMatrixSend + bus.num;
            kind = CTL_SEND_TO_CH;
            break;
        }
        if (offset >= 0
            && stepField(recordField(sourceIndex, offset), FaderRange.min, FaderRange.max, 1, direction) != NoChange)
            sendSignal(origin, kind, source, bus);
        break;
    }
    case 30:
        stepDelay(direction, c, current, index);
        break;
    case 31:
        // The main page's balance button; with a delay chosen it steps the delay too.
        if (t != CHANNEL_MAIN) {
            stepDelay(direction, c, current, index);
            return;
        }
        if (index >= 0 && stepField(recordField(index, RecordBalance), 0, 200, 1, direction) != NoChange)
            sendSignal(origin, CTL_BALANCE, index, -1);
        if (c == 0 || c == 1)
            stepDelay(direction, c, current, index);
        break;
    case 32:
        if (c == 0 && index >= 0
            && isOneOf(t, {CHANNEL_INPUT, CHANNEL_DIGIT, CHANNEL_STEREO, CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_B_INPUT})
            && stepField(recordField(index, RecordPan), 0, 200, 1, direction) != NoChange)
            sendSignal(origin, CTL_PAN, current, MainBus);
        break;
    case 33:
        if (index >= 0 && stepField(recordField(index, RecordInputMf), 0, 5, 1, direction) != NoChange)
            sendSignal(origin, CTL_MF, index, -1);
        break;
    case 34:
        if (stepField(imageField(ImageTalkbackLevel, 4), FaderRange.min, FaderRange.max, 1, direction) != NoChange)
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
    int offset;
    int max;
    if (which == 0 && isOneOf(t, {CHANNEL_INPUT, CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_B_INPUT})) {
        offset = RecordDelayLeft;
        max = 100;
    } else if (which == 0 && isOneOf(t, {CHANNEL_AUX, CHANNEL_SLAVE_A_AUX, CHANNEL_SLAVE_B_AUX, CHANNEL_MAIN})) {
        offset = RecordDelayLeft;
        max = 320;
    } else if (which == 1 && (t == CHANNEL_AUX || t == CHANNEL_MAIN)) {
        offset = RecordDelayRight;
        max = 320;
    } else {
        return;
    }
    if (stepField(recordField(index, offset, 2), 0, max, 1, direction) != NoChange)
        sendSignal(encoderOrigin(), CTL_DELAY, index, which);
}
