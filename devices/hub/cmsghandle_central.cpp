// The central controller's commands: C5 66 36, a length byte and a body of
// a command byte and its arguments, without a sum. Answers are raw bytes:
// the first three body bytes echoed, or the state the controller asked for.

#include "core/comcon.h"
#include "core/ports.h"
#include "devices/hub/cmsghandle.h"
#include "devices/hub/hub_log.h"

#include <QtEndian>

namespace {

enum CentralCommand : unsigned char {
    RaiseLowerFader = 0x01,
    ToggleMute = 0x02,
    LoadScene = 0x03,
    Player = 0xA4,
    SetFader = 0xB0,
    SetMute = 0xB1,
    Subscribe = 0xFC,
    AskState = 0xFF,
};

// State types the controller subscribes to or asks for.
enum CentralState : unsigned char {
    StateMeters = 0xA2,
    StateFaders = 0xB0,
    StateMutes = 0xB1,
    StatePlayer = 0xBF,
};

// The controller addresses the channels up to DCA 8.
constexpr int CentralDcas = 8;
constexpr int LastCentralIndex = comCon::firstChannelIndex(CHANNEL_DCA) + CentralDcas - 1;
constexpr int LastFaderStep = 250;
constexpr int FaderStepPerCommand = 5;
constexpr unsigned char Raise = 0x7F;
constexpr int PlayerIndex = comCon::flatIndex(CHANNEL_PLAYER, 0);   // the player's pseudo channel
constexpr unionCH PlayerChannel{CHANNEL_PLAYER, 0};

// Channels whose faders and mutes the controller mirrors: the console's
// channels up to the main bus, the matrices and the DCAs (50).
QByteArray recordColumn(int offset)
{
    QByteArray column;
    const int firstMatrix = comCon::firstChannelIndex(CHANNEL_MATRIX);
    for (int first : {0, firstMatrix}) {
        const int last = first == 0 ? comCon::lastChannelIndex(CHANNEL_MAIN) : LastCentralIndex;
        for (int index = first; index <= last; ++index)
            column.append(char(comCon::recordBytes(index)[offset]));
    }
    return column;
}

void appendBigEndian32(QByteArray& out, qint32 value)
{
    char bytes[4];
    qToBigEndian<qint32>(value, bytes);
    out.append(bytes, 4);
}

} // namespace

QByteArray CMsgHandle::centralStateAnswer(unsigned char type, bool subscribing)
{
    QByteArray answer;
    answer.append(char(AskState)).append(char(type));
    switch (type) {
    case StateMeters:
        if (!subscribing)
            return QByteArray();
        comCon::AllLevelToByteArray(answer);
        return answer;
    case StateFaders:
        return answer + recordColumn(offsetof(StrCH, fader));
    case StateMutes:
        return answer + recordColumn(offsetof(StrCH, mute));
    case StatePlayer:
        appendBigEndian32(answer, comCon::Mp3Data.fileCount);
        appendBigEndian32(answer, comCon::Mp3Data.trackNumber);
        return answer;
    default:
        return QByteArray();
    }
}

void CMsgHandle::msgHandle_CTL(const SendType& origin, const QByteArray& body)
{
    // The controller's own line is trusted; elsewhere only peers that
    // registered may drive the console.
    if (origin.name != CorePort::CentralControl && !comCon::connectObjList().contains(origin)) {
        qCDebug(lcHub) << "CMsgHandle::msgHandle_CTL: frame of a peer not connected dropped" << origin.name
                           << origin.ip << origin.port << body.toHex(' ');
        return;
    }
    if (body.isEmpty())
        return;
    const auto b = [&body](int i) { return static_cast<unsigned char>(body.at(i)); };
    const unsigned char command = b(0);
    qCDebug(lcHub) << "CMsgHandle::msgHandle_CTL" << Qt::hex << command << body.toHex(' ');
    comCon::appendReceiveObjCtl(origin);

    // A body too short for its command is ignored without an answer.
    int needed = 1;
    if (command == RaiseLowerFader || command == SetFader || command == SetMute || command == Subscribe)
        needed = 3;
    else if (command == ToggleMute || command == AskState)
        needed = 2;
    if (body.size() < needed)
        return;

    QByteArray answer = body.left(3);
    const int index = body.size() > 1 ? b(1) : -1;
    const bool indexed = command == RaiseLowerFader || command == ToggleMute || command == SetFader
        || command == SetMute;
    if (indexed && index > LastCentralIndex) {
        emit sigWrite(origin, answer);
        return;
    }

    switch (command) {
    case RaiseLowerFader: {
        StrCH& record = comCon::record(index);
        const int step = b(2) == Raise ? FaderStepPerCommand : -FaderStepPerCommand;
        const int level = qBound(0, record.fader + step, LastFaderStep);
        if (level != record.fader) {
            record.fader = static_cast<unsigned char>(level);
            sendSignal(origin, CTL_FADER, index, -1);
        }
        break;
    }
    case ToggleMute:
        comCon::Shift_SW(&comCon::record(index).mute);
        sendSignal(origin, CTL_MUTE, index, -1);
        break;
    case LoadScene:
        if (!comCon::INITEND.load())
            return;
        if (body.size() > 1)
            emit sigLoadUser_PC(b(1));
        break;
    case Player:
        if (body.size() < 2)
            break;
        if (b(1) < 4) {
            sendSignal_Type(origin, CTL_PLAYER_CMD, PlayerChannel.type, PlayerChannel.num, b(1));
        } else if (b(1) == 4 && body.size() > 2 && b(2) >= 1 && b(2) <= 3) {
            comCon::Mp3Data.playMode = b(2);
            sendSignal_Type(origin, CTL_PLAYER_CMD, PlayerChannel.type, PlayerChannel.num, 4);
        } else if (b(1) == 5 && body.size() >= 6) {
            // Jump to a position: the 32-bit value travels in refer.
            MessageCtl msg;
            msg.CTL = CTL_PLAYER_CMD;
            msg.CH = PlayerChannel;
            msg.value = 6;
            msg.refer = qFromBigEndian<qint32>(body.constData() + 2);
            qCDebug(lcHub) << "sendSignal" << origin.name << msg.CTL << PlayerIndex << msg.value << msg.refer;
            offer(origin, msg);
        }
        break;
    case SetFader:
    case SetMute:
        if (b(2) > LastFaderStep)
            return;
        if (command == SetFader)
            comCon::record(index).fader = b(2);
        else
            comCon::record(index).mute = b(2);
        sendSignal(origin, command == SetFader ? CTL_FADER : CTL_MUTE, index, -1);
        break;
    case Subscribe:
        if (b(2) != 0) {
            comCon::appendSubscribeType(origin, b(1));
            if (const QByteArray state = centralStateAnswer(b(1), true); !state.isEmpty())
                answer = state;
        } else {
            comCon::removeSubscribeType(origin, b(1));
        }
        break;
    case AskState:
        if (const QByteArray state = centralStateAnswer(b(1), false); !state.isEmpty())
            answer = state;
        break;
    default:
        break;
    }
    emit sigWrite(origin, answer);
}
