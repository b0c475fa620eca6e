// What the remote controllers are told of a change: parameter records to the
// connected PC and tablet peers, levels, mutes and the play list to the
// central-control subscribers, preamp settings of expansion channels to
// expansion unit A.

#include "devices/core/controlcore.h"

#include "core/comcon.h"
#include "devices/core/core_log.h"

#include <QtEndian>

namespace {

// Frame codes of the central controller's subscriptions.
constexpr unsigned char CentralFaders = 0xB0;
constexpr unsigned char CentralMutes = 0xB1;
constexpr unsigned char CentralPlayList = 0xBF;

// The peer code byte after which a DCA clear names the cleared unit.
constexpr unsigned char DcaClearMark = 0xFB;

// The records the central controller mirrors: inputs, digital, stereo,
// effect returns, AUX and main (0..33), the matrices (82..89) and DCA 1-8.
QByteArray centralColumn(unsigned char code, int offset)
{
    QByteArray frame = comCon::bytes({0xFF, code});
    using comCon::firstChannelIndex;
    using comCon::lastChannelIndex;
    const int firstDca = firstChannelIndex(CHANNEL_DCA);
    for (const auto& [first, last] : {std::pair{0, lastChannelIndex(CHANNEL_MAIN)},
                                      std::pair{firstChannelIndex(CHANNEL_MATRIX), lastChannelIndex(CHANNEL_MATRIX)},
                                      std::pair{firstDca, firstDca + 7}})
        frame += comCon::recordColumn(first, last - first + 1, offset);
    return frame;
}

QByteArray centralPlayList()
{
    QByteArray frame = comCon::bytes({0xFF, CentralPlayList});
    uchar number[4];
    qToBigEndian<qint32>(comCon::Mp3Data.fileCount, number);
    frame.append(reinterpret_cast<const char*>(number), 4);
    qToBigEndian<qint32>(comCon::Mp3Data.trackNumber, number);
    frame.append(reinterpret_cast<const char*>(number), 4);
    return frame;
}

bool isExpansionPort(const SendType& peer)
{
    return peer.name == CorePort::ExpansionA || peer.name == CorePort::ExpansionB;
}

// The peer the change came from: a peer's own change is not echoed back to
// it. Peers on one line differ by address only, so the port text is not
// compared.
bool isOriginPeer(const SendType& peer, const SendType& origin)
{
    return peer.name == origin.name && peer.ip == origin.ip;
}

} // namespace

void ControlCore::snedData(SendType origin, const MessageCtl& msg)
{
    using namespace comCon;
    if (!isSendMsg(origin, msg))
        return;
    const QList<SendType> peers = connectObjList();
    if (peers.isEmpty())
        return;
    qCDebug(lcControlCore) << "ControlCore::snedData" << msg.CTL << msg.CH.type << msg.CH.num << msg.CH2.type
                       << msg.CH2.num << msg.value;

    SendPack pack;
    pack.wait = true;
    bool toOriginToo = false;
    if (origin.name == CorePort::FromFaders) {
        // A fader report moves a list of channels: the peers get the family.
        sendPcData(pack, CTL_DATA_UPDATE, msg, msg.CTL == CTL_EQ_GAIN ? int(CTL_EQ_RESET) : msg.CTL);
    } else {
        switch (msg.CTL) {
        case CTL_PLAYER:
        case CTL_CLEAR_CH:
        case CTL_FX_DATA:
            sendPcData(pack, CTL_DATA_UPDATE, msg, msg.CTL);
            break;
        case CTL_FADER:
            if (msg.CH.type == CHANNEL_MATRIX)
                sendPcData(pack, CTL_DATA_UPDATE, msg, CTL_FADER);
            else
                sendPcData(pack, CTL_FADER, msg, -1);
            break;
        case CTL_EQ_RESET:
            // The peer that asked for the reset learns the values it reset to.
            sendPcData(pack, CTL_DATA_UPDATE, msg, CTL_EQ_RESET);
            toOriginToo = true;
            break;
        case CTL_FX_UPDATE:
            sendPcData(pack, CTL_DATA_UPDATE, msg, CTL_EQ);
            break;
        case CTL_COMP_SIDECHAIN:
            sendPcData(pack, CTL_COMP, msg, 7);
            break;
        case CTL_FX_USER_MODE:
        case CTL_FX_MODE:
            sendPcData(pack, CTL_DATA_UPDATE, msg, CTL_FX_DATA);
            toOriginToo = true;
            break;
        case CTL_FX_PARAM:
        case CTL_FX_SW:
            sendPcData(pack, CTL_FX_DATA, msg, -1);
            break;
        case CTL_DCA_CLEAR:
        case CTL_DCA_CLEAR_EXA:
        case CTL_DCA_CLEAR_EXB: {
            const QByteArray payload = bytes({ControlToData(CTL_FACTORY), DcaClearMark, msg.CH.type, msg.CH.num,
                                              msg.CTL - CTL_DCA_CLEAR});
            sendPcData(pack, payload, TOWARD_PEER);
            break;
        }
        default:
            sendPcData(pack, msg.CTL, msg, -1);
            break;
        }
    }
    if (pack.data.isEmpty())
        return;
    // One packet, one serial, for every peer.
    for (const SendType& peer : peers) {
        if (isExpansionPort(peer) || (!toOriginToo && isOriginPeer(peer, origin)))
            continue;
        writePack(peer, pack);
    }
}

void ControlCore::sendDataHandle_CTL(SendType origin, const MessageCtl& msg)
{
    using namespace comCon;
    const QList<SendType> subscribers = getSubscribeObj();
    if (subscribers.isEmpty())
        return;
    QByteArray frame;
    switch (msg.CTL) {
    case CTL_FADER:
        frame = centralColumn(CentralFaders, offsetof(StrCH, fader));
        break;
    case CTL_MUTE:
        frame = centralColumn(CentralMutes, offsetof(StrCH, mute));
        break;
    case CTL_PLAYER:
        frame = centralPlayList();
        break;
    default:
        return;
    }
    const char code = frame.at(1);
    for (const SendType& subscriber : subscribers) {
        if (subscriber != origin && getSubscribeType(subscriber).contains(code))
            writeOnce(subscriber, frame);
    }
}

void ControlCore::snedExData(SendType, MessageCtl msg)
{
    using namespace comCon;
    // The console's own channels have their preamps here.
    if (msg.CH.type <= CHANNEL_MAIN)
        return;
    if (msg.CTL != CTL_GAIN && msg.CTL != CTL_48V)
        return;
    SendPack pack;
    pack.wait = true;
    ExDataHandle(pack, CONTROL(msg.CTL), msg.CH.type, msg.CH.num);
    if (pack.data.isEmpty())
        return;
    qCDebug(lcControlCore) << "ControlCore::snedExData" << pack.data.toHex(' ') << pack.checkout.toHex(' ');
    writePack(CorePort::ExpansionA, pack);
}
