#pragma once

// The value types every part of the console passes around: channel addresses,
// control messages, write targets and outgoing packets.

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

// Channel type byte of a `unionCH`.
enum ChannelType : unsigned char {
    CHANNEL_NONE = 0,
    CHANNEL_INPUT = 1,          // 16 local inputs
    CHANNEL_DIGIT = 2,          // the digital input
    CHANNEL_STEREO = 3,         // 2 stereo inputs
    CHANNEL_FX = 4,             // 2 effect returns
    CHANNEL_AUX = 5,            // 12 AUX buses
    CHANNEL_MATRIX = 6,         // 8 matrices
    CHANNEL_MAIN = 10,          // main left/right bus
    CHANNEL_DCA = 11,           // 16 DCA groups
    CHANNEL_PLAYER = 12,        // USB player/recorder (pseudo channel)
    CHANNEL_AUTO_MIX = 13,
    CHANNEL_SIGNAL_GEN = 14,
    CHANNEL_SOUND_CARD = 15,
    CHANNEL_TALKBACK = 16,      // talkback and oscillator (pseudo channels)
    CHANNEL_PSEUDO_17 = 17,
    CHANNEL_PSEUDO_PAGE50 = 18,
    CHANNEL_SLAVE_A_INPUT = 160,
    CHANNEL_SLAVE_A_AUX = 161,
    CHANNEL_SLAVE_B_INPUT = 162,
    CHANNEL_SLAVE_B_AUX = 163,
    CHANNEL_DANTE = 176,        // a channel of the audio-network routing grid
};

// A channel address: type byte then 0-based number. As one 16-bit word the low
// byte is the type and the high byte the number. (0, 0) means no channel.
struct unionCH {
    unsigned char type = 0;
    unsigned char num = 0;

    constexpr unionCH() = default;
    constexpr unionCH(unsigned char t, unsigned char n) : type(t), num(n) {}

    constexpr quint16 word() const { return quint16(type | (num << 8)); }
    static constexpr unionCH fromWord(quint16 w) { return unionCH(w & 0xFF, w >> 8); }
    constexpr bool isNone() const { return type == 0 && num == 0; }

    constexpr bool operator==(const unionCH& o) const { return type == o.type && num == o.num; }
    constexpr bool operator!=(const unionCH& o) const { return !(*this == o); }
};
static_assert(sizeof(unionCH) == 2, "unionCH is two bytes in the parameter image");
using TypeNumCH = unionCH;

inline uint qHash(const unionCH& ch, uint seed = 0) { return ::qHash(ch.word(), seed); }

// The message kinds. Values are fixed: they travel between threads and map to
// one-byte wire codes toward peers, the DSP and the expansion units.
enum CONTROL : qint16 {
    CTL_NONE = 0,
    CTL_COLOR = 1,
    CTL_QUERY = 2,
    CTL_EX_POWER = 3,
    CTL_HEARTBEAT = 4,
    CTL_CONNECT = 5,
    CTL_COPY = 7,
    CTL_NAME = 8,
    CTL_SUB_PAGE = 10,
    CTL_SELECT_CH = 13,
    CTL_RTA_CH = 14,
    CTL_RTA_SW = 15,
    CTL_PLAYER = 16,
    CTL_STATUS = 18,
    CTL_LEVEL_SUBSCRIBE = 19,
    CTL_SIGNAL_GEN = 20,
    CTL_AUTO_MIX_SW = 21,
    CTL_AUTO_MIX_GROUP = 22,
    CTL_AUTO_MIX = 23,
    CTL_AUTO_MIX_CH = 24,
    CTL_TALKBACK_SW = 25,
    CTL_TALKBACK_VOL = 26,
    CTL_IDENTIFY = 27,
    CTL_EQ_SELECT = 28,
    CTL_PAGE = 29,
    CTL_BATCH = 30,
    CTL_RECORD_ROUTE = 33,
    CTL_PLAY_ROUTE = 34,
    CTL_CUSTOM_CH_CHANGE = 38,
    CTL_LANGUAGE = 39,
    CTL_LAYER = 40,
    CTL_HAVE_SOUND = 42,
    CTL_TDM_SW = 45,
    CTL_LINK = 48,
    CTL_DATA_UPDATE = 49,
    CTL_ALL_UPDATE = 50,
    CTL_CLEAR_CH = 51,
    CTL_FX_DATA = 52,
    CTL_USER_MODE = 53,
    CTL_MUTE = 54,
    CTL_PFL = 55,
    CTL_FADER = 57,
    CTL_FACTORY = 59,
    CTL_EQ = 60,
    CTL_EQ_GAIN = 61,
    CTL_EQ_FREQ = 62,
    CTL_EQ_Q = 63,
    CTL_EQ_SW = 64,
    CTL_EQ_RESET = 65,
    CTL_FX_UPDATE = 66,
    CTL_GATE = 67,
    CTL_GATE_SW = 68,
    CTL_COMP = 69,
    CTL_COMP_SW = 70,
    CTL_COMP_SIDECHAIN = 71,
    CTL_EQ_H_FREQ = 72,
    CTL_EQ_L_FREQ = 73,
    CTL_EQ_H_TYPE = 74,
    CTL_EQ_L_TYPE = 75,
    CTL_GAIN = 78,
    CTL_PAD = 79,
    CTL_DELAY = 80,
    CTL_PHASE = 81,
    CTL_PAN = 82,
    CTL_BALANCE = 83,
    CTL_48V = 84,
    CTL_EQ_SHELF = 85,
    CTL_TO_MAIN = 87,
    CTL_SEND_TO_CH = 90,
    CTL_SEND_POINT_RECORD = 91,   // only the write port's name for a queued send-point record
    CTL_SEND_SW = 92,
    CTL_TO_AUX_VOL = 93,
    CTL_WIRE_ONLY_94 = 94,        // present only in the wire-code tables
    CTL_TO_FX_VOL = 95,
    CTL_ALL_GAINS = 97,           // like CTL_COPY: all input gains to the preamp board
    CTL_MF = 98,
    CTL_MATRIX_SOURCE = 99,
    CTL_INPUT_SOURCE = 100,
    CTL_FOOT_SW_STATE = 101,
    CTL_FOOT_SW = 102,
    CTL_FX_USER_MODE = 103,
    CTL_FX_MODE = 104,
    CTL_FX_PARAM = 105,
    CTL_FX_SW = 106,
    CTL_MP3_CONFIG = 108,
    CTL_PLAYER_CMD = 110,
    CTL_FADER_REFRESH = 113,      // marks the motor faders for a refresh
    CTL_DCA_ASSIGN = 115,
    CTL_DCA_CLEAR = 116,
    CTL_DCA_CLEAR_EXA = 117,
    CTL_DCA_CLEAR_EXB = 118,
    CTL_PFL_LED_REFRESH = 120,    // like CTL_PFL: refreshes the PFL LEDs of a channel
};

// The control message every change travels in. A new message is all zero.
struct MessageCtl {
    qint16 CTL = 0;
    unionCH CH;
    qint32 value = 0;
    qint32 refer = 0;
    unionCH CH2;
    QList<unionCH> list;
};

// Where a message comes from or a write goes to: a port or origin name, and
// for network peers their address and port text.
struct SendType {
    QString name;
    QString ip;
    QString port;

    SendType() = default;
    SendType(const QString& n, const QString& i = QString(), const QString& p = QString())
        : name(n), ip(i), port(p) {}

    bool operator==(const SendType& o) const { return name == o.name && ip == o.ip && port == o.port; }
    bool operator!=(const SendType& o) const { return !(*this == o); }
};

// Every named peer lands in one bucket: the registries hold a handful of peers
// and peers compare by all three texts.
inline uint qHash(const SendType& t, uint /*seed*/ = 0) { return t.name.isEmpty() ? 0u : 1u; }

// One outgoing write: the frame, the acknowledgement key the answer must match
// (empty when none is expected), further target peers and the wait flag (set:
// resend until the key arrives).
struct SendPack {
    QByteArray data;
    QByteArray checkout;
    QList<SendType> list;
    bool wait = false;
};

// The writer's record of one acknowledged write in flight.
struct WriteInfo {
    SendType target;
    QByteArray data;
    QByteArray checkout;
    QList<SendType> list;
    qint32 listCount = 0;
    qint32 tickLimit = 10;
    qint32 ticks = 0;
    qint32 retriesLeft = 3;

    WriteInfo() = default;
    explicit WriteInfo(const SendType& t) : target(t) {}

    // One entry per target: entries are found by their target.
    bool operator==(const WriteInfo& o) const { return target == o.target; }
};

Q_DECLARE_METATYPE(unionCH)
Q_DECLARE_METATYPE(MessageCtl)
Q_DECLARE_METATYPE(SendType)
Q_DECLARE_METATYPE(SendPack)
Q_DECLARE_METATYPE(WriteInfo)

// Flat channel index of an address (records, names, colours, meters); -1 for a
// type without one. The number is not range-checked. These and the lookups in
// comCon below read the channel layout in core/channel_layout.h.
int MsgDataToChData(unsigned char type, unsigned char num);
int MsgDataToChData(unionCH ch);

// The address of a flat index 0..105; any other index gives (0, 0).
void ChDataToMsgData(int index, unsigned char& type, unsigned char& num);
unionCH ChDataToMsgData(int index);

namespace comCon {

// Number of channels of a type that has channel records (inputs 16, AUX 12 ...),
// 0 for every other type.
int channelCount(unsigned char type);

// The record index 0..105 of an address that came from outside (a peer's
// packet, a stored file, the expansion link), or -1 unless the type has
// records and the number is below its count. Every path that takes channel
// numbers from outside goes through here before touching the image.
int checkedChannelIndex(unsigned char type, unsigned char num);
int checkedChannelIndex(unionCH ch);

// The default short name of a channel in the current UI language ("CH1",
// "EXA-AUX3", "MAIN"); empty for a stereo input above 2 or an effect return
// above 4, "X" for no channel and "Error CH" for a type without one. A user
// name (comCon::channelName), where one exists, is shown instead; that is the
// caller's choice.
QString ChannelName(unionCH ch);

// The link group of the channel pair an input belongs to (channels 2k and
// 2k+1 of a bank): local inputs 0..7, expansion A 16..23, expansion B 24..31;
// 0 for every other type.
int ChToLinkGrup(unionCH ch);

// Stores in newPage the page that shows a channel of this type; a type
// without a page of its own leaves newPage unchanged.
void setNewPage(int type);

} // namespace comCon
