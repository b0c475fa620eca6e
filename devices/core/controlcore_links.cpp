// A change beyond its own channel: link-group members, channels sharing an
// input source, and the short path of the messages from fader reports.

#include "devices/core/controlcore.h"

#include "core/comcon.h"
#include "core/control_fields.h"
#include "core/comcon_led.h"
#include "devices/core/core_log.h"

#include <cstring>

namespace {

// Link groups join channels up to the expansion units' AUX buses.
constexpr int LastLinkableIndex = comCon::lastChannelIndex(CHANNEL_SLAVE_B_AUX);

// The local input feeding a channel (record bytes 430-431), -1 for none.
int sourceOf(int index)
{
    const int source = comCon::checkedChannelIndex(comCon::record(index).inputSource);
    return source >= 0 && source < comCon::INPUT_SOURCES ? source : -1;
}

void copyBytes(int from, int to, int offset, int count)
{
    std::memcpy(comCon::recordBytes(to) + offset, comCon::recordBytes(from) + offset, size_t(count));
}

void copySpan(int from, int to, comCon::FieldSpan span)
{
    if (span.valid())
        copyBytes(from, to, span.offset, span.width);
}

// The record bytes a change of this kind copies from one linked channel to
// another, read from the kinds' fields. Preamp kinds are not here: they go
// between input sources.
void copyLinkedParameter(const MessageCtl& msg, int from, int to)
{
    using namespace comCon;
    switch (msg.CTL) {
    case CTL_EQ:
    case CTL_EQ_GAIN:
    case CTL_EQ_FREQ:
    case CTL_EQ_Q:
        // A band travels whole: frequency, gain and Q.
        for (int part : {CTL_EQ_FREQ, CTL_EQ_GAIN, CTL_EQ_Q})
            copySpan(from, to, fieldElement(*controlField(part), msg));
        return;
    case CTL_GATE:
    case CTL_COMP: {
        // A dynamics block's parameters travel together.
        const ControlField* block = controlField(msg.CTL);
        copyBytes(from, to, block->offset, block->size());
        return;
    }
    case CTL_SEND_TO_CH: {
        // Sends into effect returns, AUX buses, matrices and the expansion
        // units' AUX buses; the main bus and the DCAs are no sends here.
        if (!typeIn(msg.CH2.type, {CHANNEL_FX, CHANNEL_AUX, CHANNEL_MATRIX, CHANNEL_SLAVE_A_AUX, CHANNEL_SLAVE_B_AUX})
            || checkedChannelIndex(msg.CH2) < 0)
            return;
        copyBytes(from, to, sendLevelOffset(msg.CH2), 1);
        return;
    }
    case CTL_MUTE:
    case CTL_PFL:
    case CTL_FADER:
    case CTL_EQ_SW:
    case CTL_GATE_SW:
    case CTL_COMP_SW:
    case CTL_EQ_H_FREQ:
    case CTL_EQ_L_FREQ:
    case CTL_EQ_H_TYPE:
    case CTL_EQ_L_TYPE:
    case CTL_PAD:
    case CTL_EQ_SHELF:
    case CTL_SEND_SW:
    case CTL_TO_AUX_VOL:
    case CTL_TO_FX_VOL:
    case CTL_MF:
        if (const ControlField* field = controlField(msg.CTL, msg.CH2.type))
            copySpan(from, to, fieldElement(*field, msg));
        return;
    default:
        return;
    }
}

} // namespace

void ControlCore::LinkHandle(SendType origin, const MessageCtl& msg)
{
    using namespace comCon;
    if (msg.CTL == CTL_SELECT_CH || msg.CTL == CTL_SUB_PAGE)
        return;
    qCDebug(lcControlCore) << "ControlCore::LinkHandle CH" << msg.CH.type << msg.CH.num;
    const int i = checkedChannelIndex(msg.CH);
    if (i < 0 || i > LastLinkableIndex)
        return;
    const int group = record(i).linkGroup;
    if (group < 1 || group > comCon::LINK_GROUPS)
        return;
    const bool preampKind = msg.CTL == CTL_GAIN || msg.CTL == CTL_48V || msg.CTL == CTL_INPUT_SOURCE;

    for (const unionCH& member : comCon::linkGroup(group - 1)) {
        if (member == msg.CH || member.type == CHANNEL_NONE)
            continue;
        const int j = checkedChannelIndex(member);
        if (j < 0)
            continue;
        const int source = sourceOf(i);
        const int memberSource = sourceOf(j);
        qCDebug(lcControlCore) << "ControlCore::LinkHandle CurrentCH" << msg.CH.type << msg.CH.num << "LinkCH"
                           << member.type << member.num << "CurrentCH.SourceCH" << source << "LinkCH.SourceCH"
                           << memberSource;
        if (preampKind) {
            // Preamps belong to the physical inputs: a channel fed by no
            // local input has none to share.
            if (source < 0 || memberSource < 0)
                continue;
            if (msg.CTL == CTL_GAIN || msg.CTL == CTL_48V) {
                copySpan(source, memberSource, controlFieldAt(msg.CTL));
            } else {
                // Both now share one source: nothing is left to propagate.
                if (memberSource == source)
                    return;
                // The new source takes over the partner's preamp.
                copySpan(memberSource, source, controlFieldAt(CTL_48V));
                copySpan(memberSource, source, controlFieldAt(CTL_GAIN));
                QList<int> visited{source, memberSource};
                inputSounrceLinkHandle(CTL_INPUT_SOURCE, visited, source);
            }
        } else {
            copyLinkedParameter(msg, i, j);
        }

        MessageCtl memberMsg = msg;
        memberMsg.CH = member;
        if (msg.CTL != CTL_LINK && !preampKind) {
            otherDspSend(origin, memberMsg);
            DataHandle(origin, memberMsg);
            DspHandle(origin, memberMsg);
            snedExData(origin, memberMsg);
        }
        if (msg.CTL == CTL_MUTE)
            Led_Mute_CH(member.type, member.num);
        else if (msg.CTL == CTL_PFL)
            LED_SoloCH(member.type, member.num);
        sendSignal(origin, memberMsg);
        ScreenHandle(origin, memberMsg);
    }
}

void ControlCore::inputSounrceLinkHandle(int kind, QList<int>& visited, int input)
{
    // Only the 16 local inputs have source groups.
    if (input < 0 || input >= comCon::INPUT_SOURCES)
        return;
    qCDebug(lcControlCore) << "ControlCore::inputSounrceLinkHandle CTL" << kind << "list" << visited << "CH" << input;
    switch (kind) {
    case CTL_GAIN:
    case CTL_48V:
        comCon::inputSounrceLinkHandle(kind, visited, input);
        break;
    case CTL_LINK:
    case CTL_INPUT_SOURCE: {
        // Gain and phantom power both follow: the same walk for each.
        QList<int> phantomVisited = visited;
        comCon::inputSounrceLinkHandle(CTL_GAIN, visited, input);
        comCon::inputSounrceLinkHandle(CTL_48V, phantomVisited, input);
        break;
    }
    default:
        break;
    }
}

void ControlCore::faderHandle(SendType origin, MessageCtl msg)
{
    using namespace comCon;
    removeMsg(msg);
    qCDebug(lcControlCore) << "ControlCore::faderHandle" << origin.name << msg.CTL << "CH" << msg.CH.type << msg.CH.num
                      << "CH2" << msg.CH2.type << msg.CH2.num;
    FaderLinkHandle(origin, msg);

    // A report moves a list of channels: the DSP gets the family.
    SendPack pack;
    pack.wait = true;
    if (msg.CTL == CTL_EQ_GAIN)
        sendDspData(pack, CTL_DATA_UPDATE, msg, CTL_EQ_RESET);
    else if (!talkbackHoldsBack(msg, true))
        sendDspData(pack, CTL_DATA_UPDATE, msg, msg.CTL);
    onFaderScreenUpdate();
    writePack(CorePort::DspAndEffects, pack);
    setSaveFlag(origin, msg);
    snedData(origin, msg);
    sendDataHandle_CTL(origin, msg);
    restartSaveTimer();
    sendSignal(origin, msg);
}
