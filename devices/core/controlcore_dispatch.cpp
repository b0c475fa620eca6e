// The message sequence: one accepted message through every handler in a
// fixed order, the end-of-message writes, the save marks and the echo.

#include "devices/core/controlcore.h"

#include "core/comcon.h"
#include "core/image_field.h"
#include "devices/surface/comcon_fader_frames.h"
#include "core/comcon_led.h"
#include "devices/core/core_log.h"
#include "storage/channel_operations.h"
#include "storage/setup_files.h"
#include "storage/state_saving.h"

#include <QTimer>

#include <algorithm>
#include <cstddef>

namespace {

// Record index of the first main-bus channel; the EQ reset compares against it to find the main
// bus's graphic EQ.
constexpr int MainBusIndex = comCon::firstChannelIndex(CHANNEL_MAIN);
// Graphic-EQ Q bytes a reset leaves: 15 bands of an AUX bus, 31 of the main bus.
constexpr unsigned char AuxGeqQ = 21;
constexpr unsigned char MainGeqQ = 44;
// The CTL_LAYER value that selects the custom layer.
constexpr int LayerValueCustom = 100;

bool isType(unionCH ch, std::initializer_list<int> types)
{
    return comCon::typeIn(ch.type, types);
}

// Save area of a channel's own state by its type; 0 for none.
int channelSaveArea(unsigned char type)
{
    // Relies on the numeric order of the channel types: every type up to CHANNEL_MAIN saves with
    // the local state. Expansion A and B each have their own area, and any other type marks
    // nothing.
    if (type <= CHANNEL_MAIN)
        return comCon::SAVE_LOCAL;
    if (type == CHANNEL_SLAVE_A_INPUT || type == CHANNEL_SLAVE_A_AUX)
        return comCon::SAVE_SLAVE_A;
    if (type == CHANNEL_SLAVE_B_INPUT || type == CHANNEL_SLAVE_B_AUX)
        return comCon::SAVE_SLAVE_B;
    return 0;
}

} // namespace

// Fader reports are told apart only by their origin port name, not by the message kind.
void ControlCore::onMessageHandle(SendType origin, MessageCtl msg)
{
    if (origin.name == CorePort::FromFaders)
        faderHandle(origin, msg);
    else
        messageHandle(origin, msg);
}

void ControlCore::messageHandle(SendType origin, MessageCtl msg)
{
    comCon::removeMsg(msg);
    qCDebug(lcControlCore) << "ControlCore::messageHandle" << origin.name << msg.CTL << "layer"
                      << comCon::loadField(&comCon::global().faderBank) << comCon::loadField(&comCon::global().faderPage) << msg.CH.type << msg.CH.num
                      << msg.value;
    // Handlers set these flags while the message runs. They are cleared first so that the end of
    // this message writes only what its own handlers asked for.
    m_ledImageDue = false;
    m_fadersDue = false;
    m_layerChangeDue = false;

    // The channel switch runs before every other handler, so its effects are in place before the
    // current-channel test below.
    if (msg.CTL == CTL_SELECT_CH)
        switchCH(msg);
    // The order is fixed: record and file effects, DSP and board frames, link propagation, peer
    // data, LEDs, displays, motor faders, then save marks.
    DataHandle(origin, msg);
    DspHandle(origin, msg);
    otherDspSend(origin, msg);
    LinkHandle(origin, msg);
    snedExData(origin, msg);
    snedData(origin, msg);
    sendDataHandle_CTL(origin, msg);
    // The current-channel LEDs change only for a message about the channel that is selected.
    if (msg.CH == comCon::getCurrentCH())
        LedHandleCurrentCH(msg);
    LedHandle(msg);
    ScreenHandle(origin, msg);
    faderCtlHandle(origin, msg);
    setSaveFlag(origin, msg);

    // A message that moves several faders still writes one fader update, acknowledged by the key
    // that FaderUpdate(true) builds.
    if (m_fadersDue)
        writeChecked(CorePort::Faders, comCon::FaderUpdate(false), comCon::FaderUpdate(true));
    if (m_ledImageDue)
        writeLedImage();
    if (m_layerChangeDue)
        onLayerChange();
    // The timer restarts for every message, even one that marked nothing, so a run of messages
    // keeps postponing the save.
    restartSaveTimer();

    // A page already shows its own layer change and EQ band selection.
    const bool pageShowsItAlready =
        origin.name == CorePort::FromTouch && (msg.CTL == CTL_LAYER || msg.CTL == CTL_EQ_SELECT);
    if (!pageShowsItAlready)
        sendSignal(origin, msg);
}

void ControlCore::sendSignal(SendType origin, MessageCtl msg)
{
    qCDebug(lcControlCore) << "ControlCore::sendSignal" << msg.CTL << msg.CH.type << msg.CH.num << msg.value;
    // comCon::SignalSendUI decides which messages the main window hears of.
    if (comCon::SignalSendUI(msg))
        emit sigDataChange(origin, msg);
}

// Example: CTL_MUTE on a CHANNEL_SIGNAL_GEN channel returns false, and CTL_MUTE on an input
// returns true. Connect, selection, layer and all-update messages are never passed to peers.
bool ControlCore::isSendMsg(SendType, const MessageCtl& msg)
{
    switch (msg.CTL) {
    case CTL_CONNECT:
    case CTL_SELECT_CH:
    case CTL_LAYER:
    case CTL_ALL_UPDATE:
        return false;
    case CTL_MUTE:
    case CTL_EQ_FREQ:
    case CTL_GAIN:
    case CTL_TO_MAIN:
    case CTL_TO_AUX_VOL:
        return msg.CH.type != CHANNEL_SIGNAL_GEN;
    default:
        return true;
    }
}

void ControlCore::setSaveFlag(SendType origin, const MessageCtl& msg)
{
    using namespace comCon;
    // A fader report marks areas only from its channel list and returns before the kind switch.
    // DCAs go to SAVE_DCA, other channels go by their type.
    if (origin.name == CorePort::FromFaders) {
        // A fader report names the channels it wrote.
        for (const unionCH& ch : msg.list)
            m_pendingSave |= ch.type == CHANNEL_DCA ? SAVE_DCA : channelSaveArea(ch.type);
        return;
    }

    int marks = 0;
    // The DCA and Dante marks depend on the channels alone, whatever the kind. A Dante channel
    // counts in either position.
    if (msg.CH.type == CHANNEL_DCA)
        marks |= SAVE_DCA;
    else if (msg.CH.type == CHANNEL_DANTE || msg.CH2.type == CHANNEL_DANTE)
        marks |= SAVE_DANTE;

    const bool onPlayer = msg.CH.type == CHANNEL_PLAYER;
    switch (msg.CTL) {
    case CTL_COLOR:
        marks |= SAVE_COLOR;
        break;
    case CTL_COPY:
        if (isType(msg.CH, {CHANNEL_INPUT, CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_B_INPUT}))
            marks |= channelSaveArea(msg.CH.type);
        break;
    case CTL_NAME:
        marks |= SAVE_NAME;
        break;
    case CTL_AUTO_MIX_SW:
    case CTL_AUTO_MIX_GROUP:
    case CTL_AUTO_MIX:
        marks |= SAVE_AUTO_MIX;
        break;
    case CTL_RECORD_ROUTE:
    case CTL_PLAY_ROUTE:
    case CTL_DCA_ASSIGN:
        // Routing and DCA assignment always mark SAVE_DCA; on a player channel they also mark the
        // sound-card area.
        marks |= SAVE_DCA | (onPlayer ? SAVE_SOUND_CARD : 0);
        break;
    case CTL_FADER:
        marks |= onPlayer ? SAVE_SOUND_CARD : 0;
        break;
    case CTL_CUSTOM_CH_CHANGE:
        marks |= SAVE_CUSTOM_LAYER;
        break;
    case CTL_LAYER:
        // Only the switch to or from the custom layer is kept.
        marks |= msg.value == LayerValueCustom ? SAVE_LOCAL_MODE : 0;
        break;
    case CTL_LANGUAGE:
    case CTL_FOOT_SW:
        marks |= SAVE_LOCAL_MODE;
        break;
    case CTL_LINK:
        marks |= SAVE_LINK;
        break;
    case CTL_ALL_UPDATE:
        // This sets every area bit below SAVE_DANTE, if SAVE_DANTE is a single bit (for a bit
        // value of 0x40 that is 0x3F).
        marks |= SAVE_DANTE - 1;
        break;
    case CTL_CLEAR_CH:
        marks |= SAVE_COLOR | SAVE_NAME | SAVE_LOCAL_MODE | (msg.CH.type == CHANNEL_DCA ? SAVE_DCA : 0);
        break;
    default:
        break;
    }
    // Kinds numbered from CTL_LINK to CTL_FX_SW are channel parameters, so they also mark the
    // channel's own area by type.
    if (msg.CTL >= CTL_LINK && msg.CTL <= CTL_FX_SW)
        marks |= channelSaveArea(msg.CH.type);
    m_pendingSave |= marks;
}

void ControlCore::DataHandle(SendType, const MessageCtl& msg)
{
    using namespace comCon;
    // A negative index means the channel has no record. Each case checks it before calling
    // record().
    const int i = checkedChannelIndex(msg.CH);
    switch (msg.CTL) {
    case CTL_EQ_RESET: {
        // EQ_Reset runs for every channel. Only an index flagged in isGeq then has its Q bytes
        // overwritten.
        EQ_Reset(msg.CH.type, msg.CH.num);
        if (i < 0 || !isGeq[i])
            break;
        // A graphic EQ keeps its fixed Q after the reset.
        StrPEQ& eq = record(i).eq;
        // An AUX bus gets its first 15 Q bytes set to 21, and the main bus gets all EQ_BANDS set
        // to 44. Any other graphic EQ keeps what EQ_Reset left.
        if (isType(msg.CH, {CHANNEL_AUX, CHANNEL_SLAVE_A_AUX, CHANNEL_SLAVE_B_AUX}))
            std::fill(eq.q, eq.q + 15, AuxGeqQ);
        else if (i == MainBusIndex)
            std::fill(eq.q, eq.q + EQ_BANDS, MainGeqQ);
        break;
    }
    case CTL_RECORD_ROUTE:
    case CTL_PLAY_ROUTE:
        Save_SoundCard();
        break;
    case CTL_TDM_SW:
    case CTL_FADER:
        if (msg.CH.type == CHANNEL_PLAYER)
            Save_SoundCard();
        break;
    case CTL_LINK: {
        if (i < 0)
            break;
        const int group = record(i).linkGroup;
        qCDebug(lcControlCore) << "ControlCore::DataHandle CTL_LINK" << msg.value << group;
        // Unlinking copies nothing to the former partners.
        if (msg.value == LinkValueUnlinked)
            break;
        // linkGroup is 0-based while the record stores groups from 1. The range check also skips a
        // corrupt group number. Every other member with a record takes data from channel i.
        if (group >= 1 && group <= LINK_GROUPS) {
            for (const unionCH& member : linkGroup(group - 1)) {
                const int memberIndex = checkedChannelIndex(member);
                if (memberIndex >= 0 && memberIndex != i)
                    CopyLinkData(memberIndex, i);
            }
        }
        QList<int> visited;
        inputSounrceLinkHandle(CTL_LINK, visited, checkedChannelIndex(record(i).inputSource));
        break;
    }
    case CTL_EQ_H_TYPE:
        // A zero filter type (off) leaves OldHLType alone, so the last type in use is kept for
        // when the filter is turned on again.
        if (i >= 0 && record(i).eq.hpfType != 0)
            OldHLType[i].high = record(i).eq.hpfType;
        break;
    case CTL_EQ_L_TYPE:
        if (i >= 0 && record(i).eq.lpfType != 0)
            OldHLType[i].low = record(i).eq.lpfType;
        break;
    case CTL_GAIN:
    case CTL_48V:
        if (i >= 0 && msg.CH.type == CHANNEL_INPUT) {
            QList<int> visited;
            inputSounrceLinkHandle(msg.CTL, visited, checkedChannelIndex(record(i).inputSource));
        }
        break;
    case CTL_INPUT_SOURCE: {
        // The value names the previous source; both it and the new one must
        // be local inputs, or the source groups stay as they are.
        if (i < 0)
            break;
        const int previous = msg.value;
        const unionCH source = record(i).inputSource;
        // Example: value 3 with a new source of input 5 moves the channel into source group 5. A
        // value of -1 or a non-input source leaves the groups unchanged.
        if (previous < 0 || previous >= INPUT_SOURCES || source.type != CHANNEL_INPUT || source.num >= INPUT_SOURCES) {
            qCDebug(lcControlCore) << "ControlCore::DataHandle CTL_INPUT_SOURCE: no input source" << previous
                               << source.type << source.num;
            break;
        }
        moveToInputSourceGroup(source.num, msg.CH);
        break;
    }
    default:
        break;
    }
}
