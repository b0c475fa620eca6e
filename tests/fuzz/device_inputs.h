#pragma once

// How the device-side fuzz harnesses (message_hub, peer_requests,
// control_core) read their input, shared with the seed writer
// (tools/device_seeds.cpp) so the seeds it writes mean to a harness what
// they meant to the writer.

#include "core/comcon_types.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstddef>
#include <cstdint>

namespace FuzzInput {

// The longest chunk a length byte can announce.
constexpr int MaxChunk = 0xFF;

// The network peer that has connected, where a harness has one.
inline const SendType& connectedPeer()
{
    static const SendType peer(QStringLiteral("NET_UDP_FD"), QStringLiteral("10.0.0.2"), QStringLiteral("5000"));
    return peer;
}

// --- message_hub -------------------------------------------------------------
// A run of chunks: a port byte, a length byte and that many bytes. The port
// byte picks one of these ports (modulo their number): every port the hub
// splits, and one it does not know.
inline const QVector<SendType>& hubPorts()
{
    static const QVector<SendType> ports = {
        SendType(QStringLiteral("UNIX_KEY_FD")),   SendType(QStringLiteral("SOUND_KEY_FD")),
        SendType(QStringLiteral("ENCODER_DEV_FD")), SendType(QStringLiteral("FADER_FD")),
        SendType(QStringLiteral("GAIN_FX_FD")),    SendType(QStringLiteral("PC_FD")),
        connectedPeer(),                           SendType(QStringLiteral("CEN_CTL_FD")),
        SendType(QStringLiteral("SLAVE_A")),       SendType(QStringLiteral("SLAVE_B")),
        SendType(QStringLiteral("NET_HOTPLUG_FD")), SendType(QStringLiteral("SOMETHING_ELSE")),
    };
    return ports;
}

inline const SendType& hubPort(uint8_t selector)
{
    return hubPorts().at(selector % hubPorts().size());
}

// The chunk for the port of that name; bytes beyond MaxChunk are not taken.
inline QByteArray hubChunk(const QString& portName, const QByteArray& bytes)
{
    int selector = 0;
    while (selector < hubPorts().size() && hubPorts().at(selector).name != portName)
        ++selector;
    const QByteArray taken = bytes.left(MaxChunk);
    return QByteArray(1, char(selector)) + char(taken.size()) + taken;
}

// --- peer_requests -----------------------------------------------------------
// A run of chunks: a selector byte, a length byte and that many bytes. The
// selector's low two bits pick the sender, the next two the wrapping the
// harness puts around the bytes, the high four the wrapping's serial.
enum PeerSender { PcLink = 0, ConnectedPeer = 1, CentralLine = 2, UnknownPeer = 3 };
enum PeerWrapping { Raw = 0, RequestFrame = 1, CentralFrame = 2, ReplyFrame = 3 };

inline const SendType& peerSender(uint8_t selector)
{
    static const SendType senders[] = {
        SendType(QStringLiteral("PC_FD")),
        connectedPeer(),
        SendType(QStringLiteral("CEN_CTL_FD")),
        SendType(QStringLiteral("NET_UDP_FD"), QStringLiteral("10.0.0.3"), QStringLiteral("5000")),
    };
    return senders[selector & 0x03];
}

inline PeerWrapping peerWrapping(uint8_t selector) { return PeerWrapping((selector >> 2) & 0x03); }
inline unsigned char peerSerial(uint8_t selector) { return selector >> 4; }

inline QByteArray peerChunk(PeerSender sender, PeerWrapping wrapping, unsigned char serial, const QByteArray& bytes)
{
    const QByteArray taken = bytes.left(MaxChunk);
    const uint8_t selector = uint8_t(sender | wrapping << 2 | (serial & 0x0F) << 4);
    return QByteArray(1, char(selector)) + char(taken.size()) + taken;
}

// --- control_core ------------------------------------------------------------
// The first byte picks what the rest is (modulo the number of kinds):
//   Messages  a run of control messages (below), as the hub and the pages
//             hand them to the control core
//   Upload    one data upload of the connected peer (family byte and records)
//   Batch     a run of batch pieces of that peer, each a length byte and
//             that many bytes (count, number, data)
enum CoreInput { Messages = 0, Upload = 1, Batch = 2, CoreInputKinds = 3 };

inline CoreInput coreInput(uint8_t first) { return CoreInput(first % CoreInputKinds); }

// A control message: ten bytes: origin, kind, CH type and number, CH2 type
// and number, value (16 bits, signed, high byte first), refer, list length
// (0-3), then that many list pairs (type, number).
//
// Half of the type bytes land on a type the console knows, so most messages
// reach the handlers' real work; the other half stay raw. Numbers below 0x80
// are taken modulo 20.
constexpr int MessageBytes = 10;

inline const QVector<unsigned char>& knownChannelTypes()
{
    static const QVector<unsigned char> types = {0,   1,   2,   3,   4,   5,   6,   10,  11,  12,
                                                 13,  14,  16,  17,  18,  160, 161, 162, 163, 176};
    return types;
}

inline unsigned char channelType(unsigned char raw)
{
    return raw & 0x80 ? raw : knownChannelTypes().at(raw % knownChannelTypes().size());
}

inline unsigned char channelNumber(unsigned char raw)
{
    return raw & 0x80 ? raw : raw % 20;
}

inline const QVector<QString>& messageOrigins()
{
    static const QVector<QString> origins = {QStringLiteral("SEND_UI"),    QStringLiteral("SEND_KEY"),
                                             QStringLiteral("SEND_ENCODER"), QStringLiteral("NET_UDP_FD"),
                                             QStringLiteral("PC_FD"),      QStringLiteral("SEND_FADER")};
    return origins;
}

// Reads one message at data (MessageBytes and the list pairs that follow, as
// far as size allows); gives the bytes taken.
inline size_t readMessage(const uint8_t* data, size_t size, SendType& origin, MessageCtl& msg)
{
    const uint8_t* m = data;
    size_t at = MessageBytes;
    origin = SendType(messageOrigins().at(m[0] % messageOrigins().size()));
    msg = MessageCtl();
    msg.CTL = qint16(m[1]);
    msg.CH = unionCH(channelType(m[2]), channelNumber(m[3]));
    msg.CH2 = unionCH(channelType(m[4]), channelNumber(m[5]));
    msg.value = qint16(quint16(m[6] << 8 | m[7]));
    msg.refer = m[8];
    for (int n = 0; n < (m[9] & 3) && at + 2 <= size; ++n, at += 2)
        msg.list.append(unionCH(channelType(data[at]), channelNumber(data[at + 1])));
    return at;
}

// The raw byte that reads back as this channel type and number, or -1 when
// the layout above has none (numbers 20..127).
inline int rawChannelType(unsigned char type)
{
    if (type & 0x80)
        return type;
    const int known = knownChannelTypes().indexOf(type);
    return known;
}

inline int rawChannelNumber(unsigned char number)
{
    return (number & 0x80 || number < 20) ? number : -1;
}

// The bytes of a message as readMessage takes it; empty when the layout
// cannot say it (an origin, kind, channel or value it has no byte for).
inline QByteArray messageBytes(const QString& originName, const MessageCtl& msg)
{
    const int origin = messageOrigins().indexOf(originName);
    QVector<unionCH> channels = {msg.CH, msg.CH2};
    for (int n = 0; n < msg.list.size() && n < 3; ++n)
        channels.append(msg.list.at(n));
    QByteArray pairs;
    for (unionCH ch : channels) {
        const int type = rawChannelType(ch.type);
        const int number = rawChannelNumber(ch.num);
        if (type < 0 || number < 0)
            return QByteArray();
        pairs.append(char(type)).append(char(number));
    }
    if (origin < 0 || msg.CTL < 0 || msg.CTL > 0xFF || msg.value < -32768 || msg.value > 32767 || msg.refer < 0
        || msg.refer > 0xFF)
        return QByteArray();
    QByteArray bytes;
    bytes.append(char(origin)).append(char(msg.CTL)).append(pairs.left(4));
    bytes.append(char((msg.value >> 8) & 0xFF)).append(char(msg.value & 0xFF));
    bytes.append(char(msg.refer)).append(char(channels.size() - 2));
    return bytes + pairs.mid(4);
}

} // namespace FuzzInput
