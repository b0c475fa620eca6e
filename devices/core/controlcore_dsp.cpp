// What changes the audio: the DSP packet of a message, and the preamp-gain
// and effect-processor frames that some kinds need besides it.

#include "devices/core/controlcore.h"

#include "core/comcon.h"
#include "core/image_field.h"
#include "devices/surface/comcon_board_frames.h"
#include "devices/core/core_log.h"

namespace {


// Gain frame types of the preamp board.
constexpr int GainOne = 1;
constexpr int GainAllInputs = 2;
// Effect-processor frame types.
constexpr int FxOneParameter = 1;
constexpr int FxAllUnits = 2;
constexpr int FxOneUnit = 3;
constexpr int FxFootSwitch = 4;

// CTL_FX_DATA and CTL_FX_MODE values that carry a mode of the reverb or
// modulation block.
constexpr int FxDataReloadUnit = 0;
constexpr int FxDataReverbMode = 4;
constexpr int FxDataModulationMode = 5;
constexpr int FxModeReverb = 3;
constexpr int FxModeModulation = 4;

// Every DSP packet built here has the wait flag set, so the write port waits for its
// acknowledgement.
SendPack waitingPack()
{
    SendPack pack;
    pack.wait = true;
    return pack;
}

// True only for record indices from the first to the last FX return, inclusive of both ends.
bool isFxReturn(int index)
{
    using comCon::RANGE_FX_RETURNS;
    return index >= MsgDataToChData(RANGE_FX_RETURNS.type, RANGE_FX_RETURNS.first) &&
           index <= MsgDataToChData(RANGE_FX_RETURNS.type, RANGE_FX_RETURNS.last);
}

// Parameter 0 of an effect block is its switch.
bool fxBlockOn(int index, int block)
{
    const int switchByte = comCon::fxBlockFirstByte(block);
    // The range test comes first, so record bytes are read only for an FX return. A block without
    // a switch byte (negative) counts as off.
    return isFxReturn(index) && switchByte >= 0 && comCon::recordBytes(index)[switchByte] != 0;
}

} // namespace

// While talkback is off, nothing is held back.
bool ControlCore::talkbackHoldsBack(const MessageCtl& msg, bool fromFaderReport)
{
    const StrTail& tail = comCon::tail();
    if (comCon::loadField(&tail.talkbackOn) == 0)
        return false;
    // Example: a CTL_TO_AUX_VOL with CH as the talkback destination and CH2 as its source is held
    // only when it comes from a fader report. From any other origin, neither of the two tested
    // pairs matches.
    const bool eitherEndOnPath = msg.CH == tail.talkbackSource || msg.CH == tail.talkbackDest ||
                                 msg.CH2 == tail.talkbackSource || msg.CH2 == tail.talkbackDest;
    // While talkback goes to the main bus, every send to main is held, whatever channels it names.
    const bool mainIsTalkback = msg.CTL == CTL_TO_MAIN && tail.talkbackDest.type == CHANNEL_MAIN;
    switch (msg.CTL) {
    case CTL_TO_MAIN:
    case CTL_TO_AUX_VOL:
    case CTL_TO_FX_VOL:
        if (fromFaderReport)
            return eitherEndOnPath || mainIsTalkback;
        return msg.CH == tail.talkbackSource || msg.CH2 == tail.talkbackDest || mainIsTalkback;
    case CTL_SEND_TO_CH:
        return eitherEndOnPath;
    default:
        return false;
    }
}

void ControlCore::DspHandle(SendType origin, const MessageCtl& msg)
{
    using namespace comCon;
    qCDebug(lcControlCore) << "=======ControlCore::DspHandle" << origin.name << msg.CTL << "CH" << msg.CH.type
                       << msg.CH.num << "CH2" << msg.CH2.type << msg.CH2.num << msg.value;
    // Most kinds fill this pack, and it is written at the end. When a kind leaves it empty, the
    // write drops it.
    SendPack pack = waitingPack();
    const bool talkbackOn = comCon::loadField(&tail().talkbackOn) != 0;
    switch (msg.CTL) {
    case CTL_MUTE:
    case CTL_FADER:
        // A DCA's mute or fader goes out as a CTL_DATA_UPDATE that carries the kind. Other
        // channels send the kind itself.
        if (msg.CH.type == CHANNEL_DCA)
            sendDspData(pack, CTL_DATA_UPDATE, msg, msg.CTL);
        else
            sendDspData(pack, msg.CTL, msg, -1);
        break;
    case CTL_COPY:
    case CTL_CLEAR_CH:
    case CTL_EQ_RESET:
    case CTL_FX_UPDATE:
    case CTL_DCA_ASSIGN:
    case CTL_DCA_CLEAR:
    case CTL_DCA_CLEAR_EXA:
    case CTL_DCA_CLEAR_EXB:
        sendDspData(pack, CTL_DATA_UPDATE, msg, msg.CTL);
        break;
    case CTL_LINK: {
        // The gain packet below is written at once, so it reaches the port before the link's data
        // packet, which goes out at the end.
        sendDspData(pack, CTL_DATA_UPDATE, msg, CTL_LINK);
        // The gains of all 16 inputs follow the link.
        MessageCtl gains = msg;
        gains.CH.type = CHANNEL_INPUT;
        SendPack second = waitingPack();
        sendDspData(second, CTL_GAIN, gains, -1);
        writePack(CorePort::DspAndEffects, second);
        break;
    }
    case CTL_INPUT_SOURCE: {
        // Returning here writes nothing at all for a source change on a channel that is not a
        // local input.
        if (msg.CH.type != CHANNEL_INPUT)
            return;
        sendDspData(pack, CTL_INPUT_SOURCE, msg, -1);
        MessageCtl gains;
        gains.CTL = CTL_GAIN;
        // The gain message is built fresh, naming input 0, rather than copied from the incoming
        // message.
        gains.CH = unionCH(CHANNEL_INPUT, 0);
        SendPack second = waitingPack();
        sendDspData(second, CTL_GAIN, gains, -1);
        writePack(CorePort::DspAndEffects, second);
        break;
    }
    case CTL_TALKBACK_SW:
        sendDspData(pack, CTL_TALKBACK_SW, msg, -1);
        writePack(CorePort::DspAndEffects, pack);
        // talkbackOn was read at the start of this call. The switch packet goes first, and the
        // level follows only while talkback is on.
        if (talkbackOn) {
            SendPack level = waitingPack();
            sendDspData(level, CTL_TALKBACK_VOL, msg, -1);
            writePack(CorePort::DspAndEffects, level);
        }
        return;
    case CTL_TALKBACK_VOL:
        if (talkbackOn)
            sendDspData(pack, CTL_TALKBACK_VOL, msg, -1);
        break;
    case CTL_RTA_CH:
        setSpectrumCH(pack, msg.CH);
        break;
    case CTL_COMP_SIDECHAIN:
        // A sidechain change travels as a CTL_COMP packet with 7 as its last argument.
        sendDspData(pack, CTL_COMP, msg, 7);
        break;
    case CTL_TO_MAIN:
    case CTL_TO_AUX_VOL:
    case CTL_TO_FX_VOL:
    case CTL_SEND_TO_CH:
        // A held send leaves the pack empty, so nothing is written to the DSP.
        if (!talkbackHoldsBack(msg))
            sendDspData(pack, msg.CTL, msg, -1);
        break;
    default:
        sendDspData(pack, msg.CTL, msg, -1);
        break;
    }
    writePack(CorePort::DspAndEffects, pack);
}

void ControlCore::otherDspSend(SendType origin, const MessageCtl& msg)
{
    using namespace comCon;
    qCDebug(lcControlCore) << "ControlCore::otherDspSend<<<<<<<<" << origin.name << msg.CTL << msg.CH.type << msg.CH.num;
    const int i = checkedChannelIndex(msg.CH);
    const int v = msg.value;

    // Each gain frame is acknowledged by the key that the same builder makes with true.
    auto gain = [this](int type, int channel) {
        writeChecked(CorePort::Preamps, ChartoByteArray_Gain(type, channel, false),
                     ChartoByteArray_Gain(type, channel, true));
    };
    auto fx = [this](int type, int kind, int channel) {
        writeChecked(CorePort::DspAndEffects, FxToData(type, kind, channel, false), FxToData(type, kind, channel, true));
    };
    // The key is built with -1, -1, so it is the same whichever switch and state is written.
    auto footSwitch = [this](int state, int which) {
        writeChecked(CorePort::DspAndEffects, FxToData(FxFootSwitch, state, which, false),
                     FxToData(FxFootSwitch, -1, -1, true));
    };

    switch (msg.CTL) {
    case CTL_COPY:
    case CTL_ALL_GAINS:
        // The value must lie in 0 to the input count minus one. A valid value writes the frame for
        // all inputs, whichever input it names.
        if (v >= 0 && v < RANGE_INPUTS.count())
            gain(GainAllInputs, -1);
        break;
    case CTL_LINK: {
        if (v == LinkValueUnlinked || i < 0)
            break;
        const int group = record(i).linkGroup;
        if (group < 1 || group > LINK_GROUPS)
            break;
        const QList<unionCH> members = linkGroup(group - 1);
        if (members.size() < 2)
            break;
        // The partner is the first member unless that is the changed channel, in which case it is
        // the second. Example: for group members input 3 and input 4, a change on input 4 gives 3.
        // The frame goes out once, unacknowledged.
        const int partner = members.first() == msg.CH ? members.at(1).num : members.first().num;
        writeOnce(CorePort::Preamps, ChartoByteArray_Gain(GainAllInputs, partner, false));
        break;
    }
    case CTL_CLEAR_CH:
        if (i < 0)
            break;
        // Clearing an input rewrites all input gains, and clearing an effect rewrites all units.
        // Any other channel with a record gets its one gain rewritten.
        if (msg.CH.type == CHANNEL_INPUT)
            gain(GainAllInputs, i);
        else if (msg.CH.type == CHANNEL_FX)
            fx(FxAllUnits, -1, -1);
        else
            gain(GainOne, i);
        break;
    case CTL_GAIN:
    case CTL_PAD:
        if (i >= 0 && msg.CH.type == CHANNEL_INPUT)
            gain(GainAllInputs, i);
        else if (i >= 0 && msg.CH.type == CHANNEL_STEREO)
            gain(GainOne, i);
        break;
    case CTL_48V:
        if (i >= 0 && msg.CH.type == CHANNEL_INPUT)
            gain(GainAllInputs, i);
        break;
    case CTL_FX_DATA:
        if (!isFxReturn(i))
            break;
        // Value 0 reloads the whole unit. A mode value is sent only while its block's switch is
        // on.
        if (v == FxDataReloadUnit) {
            fx(FxOneUnit, -1, i);
            Tapinit();
        } else if (v == FxDataModulationMode && fxBlockOn(i, FX_MOD)) {
            fx(FxOneParameter, FX_KIND_MODULATION_MODE, i);
        } else if (v == FxDataReverbMode && fxBlockOn(i, FX_REV)) {
            Tapinit();
            fx(FxOneParameter, FX_KIND_REVERB_MODE, i);
        }
        break;
    case CTL_FX_USER_MODE:
        if (isFxReturn(i))
            fx(FxOneUnit, -1, i);
        // Tapinit runs even when the channel is not an FX return.
        Tapinit();
        break;
    case CTL_FX_MODE:
        if (v == FxModeModulation && fxBlockOn(i, FX_MOD)) {
            fx(FxOneParameter, FX_KIND_MODULATION_MODE, i);
        } else if (v == FxModeReverb && fxBlockOn(i, FX_REV)) {
            Tapinit();
            fx(FxOneParameter, FX_KIND_REVERB_MODE, i);
        }
        break;
    case CTL_FX_PARAM: {
        // The value is 100 x (block + 1) + parameter; the processor only
        // learns of a parameter of a block that is on, and only of those it
        // has a kind for.
        if (v < 100 || v >= 600)
            break;
        // Example: v = 305 gives block 2 and parameter 5. The range test admits blocks 0 to 4
        // only.
        const int block = v / 100 - 1;
        const int kind = FxParamKind(block, v % 100);
        if (kind >= 0 && fxBlockOn(i, block))
            fx(FxOneParameter, kind, i);
        break;
    }
    case CTL_FX_SW: {
        if (!isFxReturn(i))
            break;
        // A block's switch is sent as its first parameter.
        const int kind = v >= FX_WAH && v <= FX_MOD ? FxParamKind(v, 0) : v;
        if (v == FX_REV)
            Tapinit();
        fx(FxOneParameter, kind, i);
        break;
    }
    case CTL_FOOT_SW_STATE:
        // 1 drives FootSW2, 0 drives FootSW, and any other state writes nothing.
        if (v == 1)
            footSwitch(FootSW2, 1);
        else if (v == 0)
            footSwitch(FootSW, 0);
        break;
    default:
        break;
    }
}
