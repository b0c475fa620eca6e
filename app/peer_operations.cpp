/*
 * Carries this console's side of the peer network: connect and disconnect frames, status answers,
 * write time-outs on the board and peer ports, and the end of a DSP transfer, each arriving on its
 * own slot. The slots share comCon's registry of connected peers, the pending connect requests in
 * ConnectObjType, the sync partner and isBackups, and emit sigSyncMarkShown whenever the partner
 * is set or cleared. onConnectNetServer has to run before onStatus can accept a pairing: only a
 * peer entered in ConnectObjType is answered, and its entry goes once any status comes.
 * connectNetServer stands apart and only opens a TCP socket.
 */
#include "app/peer_operations.h"

#include "app/app_log.h"
#include "app/mainwindow_notices.h"
#include "core/comcon_codes.h"
#include "core/comcon_frames.h"
#include "core/comcon_peers.h"
#include "core/comcon_state.h"
#include "core/ipv4_address.h"
#include "core/platform.h"
#include "core/ports.h"
#include "devices/surface/comcon_glyphs.h"
#include "widgets/loadwindows.h"
#include "widgets/messagebox.h"

#include <QHostAddress>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using MainWindowNotices::Texts;
using MainWindowNotices::showNotice;

// Keys of the busy overlay: one key shows and hides one overlay, so kPairingBusy covers a pending
// pairing and kTransferBusy a data transfer.
const QString kPairingBusy = QStringLiteral("MS_LOAD");
const QString kTransferBusy = QStringLiteral("DSP_LOAD");
const QString kUdpPort = CorePort::NetUdp;
// Overlay time-outs in milliseconds: five seconds for a connect answer, ten for data, three for
// each notice.
constexpr int kConnectWaitMs = 5000;
constexpr int kDataWaitMs = 10000;
constexpr int kPeerNoticeMs = 3000;
constexpr int kRequestLead = 1;

// Wire codes of the payloads exchanged with peers.
constexpr unsigned char kConnectCode = 240;     // CTL_CONNECT
constexpr unsigned char kStatusCode = 241;      // CTL_STATUS
constexpr unsigned char kDataUpdateCode = 242;  // CTL_DATA_UPDATE
constexpr unsigned char kQueryCode = 255;       // CTL_QUERY
constexpr unsigned char kHeartbeatCode = 250;   // CTL_HEARTBEAT
// State bytes of status frames, both sent in replies and read by onStatus.
constexpr unsigned char kAccepted = 127;
constexpr unsigned char kRefused = 0;
constexpr unsigned char kBusy = 126;
// Byte 7 of a request frame is its kind code.
constexpr int kRequestKindByte = 7;

const Texts kConfirmPairing{"This operation will update the current data, confirm execution?",
                                "此操作将更新当前数据，确认执行？", "此操作將更新當前數據，確認執行？"};
const Texts kIpConflict{"IP conflict!", "IP冲突！", "IP衝突！"};
const Texts kConnectFailed{"connection failed", "连接失败", "連接失敗"};
const Texts kRequestConnection{"Request connection", "请求连接", "請求連接"};
const Texts kUpdateFailed{"Data update failed", "数据更新失败", "數據更新失敗"};
const Texts kUpdateData{"Update data", "更新数据", "更新數據"};
const Texts kTooFrequent{"The operation is too frequent, please try again later!", "操作过于频繁，请稍后再试！",
                             "操作過於頻繁，請稍後再試！"};
const Texts kCommunicationError{"Communication error!", "通信出现异常！", "通信出現異常！"};
const Texts kConnectionDown{"Connection down!", "连接已断开!", "連接已斷開!"};
const Texts kPeerDone{"Done", "完成", "完成"};
const Texts kAskDisconnect{"Do you want to disconnect?", "是否要断开连接？", "是否要斷開連接？"};
// By the write port's kind of failure: 0 unanswered, 1 not written, 2 no port.
const Texts kWriteFailures[] = {
    {"[%1:ANSWER:%2]Communication error!", "[%1:ANSWER:%2]通信出错!", "[%1:ANSWER:%2]通信出錯!"},
    {"[%1:WRITE:%2]Communication error!", "[%1:WRITE:%2]通信出错!", "[%1:WRITE:%2]通信出錯!"},
    {"[%1:NO_PORT:%2]Communication error!", "[%1:NO_PORT:%2]通信出错!", "[%1:NO_PORT:%2]通信出錯!"},
};
// Why a peer a write failed for is dropped, by the same kinds.
const char* const kPeerWriteFailures[] = {"a request to it went unanswered", "a request to it could not be written",
                                          "its port is not open"};
// For flags outside 0..2. In every failure text arg() puts the port name in %1 and the frame
// detail in %2, which is empty unless the frame went to a small display.
const Texts kOtherWriteFailure{"[%1:NULL:%2]Communication error!", "[%1:NULL:%2]通信出错!",
                                   "[%1:NULL:%2]通信出錯!"};

// Builds a payload from byte values in order; each becomes one char with the same bit pattern, so
// 240 survives as a negative char.
QByteArray bytes(std::initializer_list<unsigned char> values)
{
    QByteArray out;
    for (unsigned char value : values)
        out.append(char(value));
    return out;
}

// A byte of outside data; a missing one reads as 0.
unsigned char byteAt(const QByteArray& data, int index)
{
    // Reads at negative or past-the-end indexes return 0 instead of touching the array: for a
    // two-byte frame, byteAt(frame, 2) is 0, which callers meet as a zero flag or state.
    return index >= 0 && index < data.size() ? static_cast<unsigned char>(data.at(index)) : 0;
}

// An address one console can reach another at: no wildcard, no broadcast,
// no multicast group.
bool isHostAddress(quint32 address)
{
    const QHostAddress host(address);
    return address != 0 && address != 0xFFFFFFFFu && !host.isMulticast();
}

// The peer text of a console on the remote-app port: the port's two bytes in
// network order read as a little-endian number ("36895" for 8080), the form
// the reader gives replies from that console.
QString consolePortText()
{
    const quint16 port = Platform::udpPort();
    // Swaps the two bytes: the high byte shifts down, the low byte shifts up, and the cast drops
    // what passes bit 15.
    return QString::number(quint16((port >> 8) | (port << 8)));
}

// The detail of a small-display frame: the layer and LED numbers the display
// controller's engineers read the frame's bytes as.
QString smallScreenDetail(const QByteArray& frame)
{
    const unsigned char b2 = byteAt(frame, 2);
    const unsigned char b3 = byteAt(frame, 3);
    const int t = byteAt(frame, 4);
    const int v = byteAt(frame, 6);
    // Keeps m within 1 to 33: byte 3 of 0 gives 1, 31 gives 32, and 32 gives 33 % 33 = 0, which is
    // moved to 33.
    int m = (b3 + 1) % 33;
    if (m == 0)
        m = 33;
    int layer = -1;
    int led = m;
    // Only frames whose byte 2 is 0xF3 to 0xF5 take their layer from byte 4; any other frame keeps
    // layer -1 and LED m.
    if (b2 >= 0xF3 && b2 <= 0xF5) {
        layer = t;
        switch (t) {
        case 0:
        case 1: led = v + 1; break;
        case 2: layer = 2; led = v - 2; break;
        case 3:
        // Value bytes up to 15 stand as they are, 16 becomes 0 and anything above drops by one, so
        // 17 gives LED 16.
        case 6: led = v <= 15 ? v : v == 16 ? 0 : v - 1; break;
        default: break;
        }
    }
    return QStringLiteral("LAYER(%1):LED(%2)").arg(layer).arg(led);
}

} // namespace

PeerOperations::PeerOperations(LoadWindows* busy, QObject* parent) : WindowOperations(parent), m_busy(busy) {}

void PeerOperations::sendToPeer(const SendType& peer, const QByteArray& payload)
{
    frames.peerRequest(peer, payload);
}

void PeerOperations::registerPeer(const SendType& peer, const char* how)
{
    comCon::appendConnectObj(peer);
    qCInfo(lcApp).noquote() << "peer" << comCon::peerText(peer) << "registered:" << how;
}

// Logs only when the registry really held the peer, so a peer dropped twice, as the error and
// time-out paths can do, writes one line.
void PeerOperations::dropPeer(const SendType& peer, const char* why)
{
    if (comCon::removeConnectObj(peer))
        qCInfo(lcApp).noquote() << "peer" << comCon::peerText(peer) << "dropped:" << why;
}

// A default SendType has an empty name, which is how the slots tell there is no partner; isBackups
// is cleared with it, so requests are no longer handed to a master.
void PeerOperations::dropSyncPartner()
{
    comCon::setSyncObj(SendType());
    comCon::isBackups = false;
    emit sigSyncMarkShown(false);
}

void PeerOperations::onConnectHandleUI(SendType send, QByteArray data)
{
    const unsigned char flag = byteAt(data, 0);
    // A zero flag, or an empty frame read as one, is a disconnect: the partner is cleared first if
    // it was this peer, then the peer leaves the registry.
    if (flag == 0) {
        if (send == comCon::syncObj())
            dropSyncPartner();
        dropPeer(send, "it disconnected");
        return;
    }

    // A console of this model asks to pair: it becomes the partner, unless
    // another one is already; a second partner would take the first's place
    // behind its back.
    if (data.size() > 2 && data.mid(1, 2) == comCon::LocalModeID) {
        const SendType partner = comCon::syncObj();
        // An empty partner name means no pairing yet; the current partner asking again passes and
        // is answered again.
        if (!partner.name.isEmpty() && partner != send) {
            qCWarning(lcApp) << "pairing refused:" << send.ip << send.port << "while paired with" << partner.ip
                             << partner.port;
            sendToPeer(send, bytes({kStatusCode, kConnectCode, kRefused}));
            emit sigConnectAnswered(send, false);
            return;
        }
        comCon::setSyncObj(send);
        emit sigSyncMarkShown(true);
    }
    const SendType partner = comCon::syncObj();
    qCDebug(lcApp) << "=======================CTL_CONNECT================================" << send.name << send.ip
                   << partner.name << partner.ip;
    registerPeer(send, send == partner ? "it connected as the paired console" : "it connected");
    emit sigConnectAnswered(send, true);
    sendToPeer(send, bytes({kStatusCode, kConnectCode, kAccepted}));
}

void PeerOperations::onStatus(SendType send, QByteArray data)
{
    // Status frames shorter than two bytes carry no state and are ignored; a missing third byte
    // reads 0 through byteAt.
    if (data.size() < 2)
        return;
    qCDebug(lcApp) << "onStatus" << send.name << data.toHex(' ');
    const unsigned char d0 = byteAt(data, 0);
    const unsigned char state = byteAt(data, 1);
    const unsigned char d2 = byteAt(data, 2);

    // Answers to this console's own connect request. Whatever the state, the pending entry is
    // removed at the end of this block, so a second answer from the same peer stops at the
    // contains() check.
    if (comCon::dataToControl(d0) == CTL_CONNECT) {
        // Only an answer to a request of ours counts.
        if (!comCon::ConnectObjType.contains(send))
            return;
        if (state == kAccepted) {
            qCDebug(lcApp) << "PeerOperations::onStatus" << kAccepted;
            m_busy->showLoadind(kPairingBusy, kDataWaitMs, kUpdateFailed.current(), kUpdateData.current());
            registerPeer(send, "it accepted the pairing");
            // The peer becomes the sync master, and this console its follower, only when the
            // stored model begins with this console's model id.
            const QByteArray model = comCon::ConnectObjType.value(send);
            if (model.size() >= 2 && model.left(2) == comCon::LocalModeID) {
                comCon::setSyncObj(send);
                comCon::isBackups = true;
                emit sigSyncMarkShown(true);
            }
            sendToPeer(send, bytes({kQueryCode, kDataUpdateCode, 0}));
        } else if (state == kRefused) {
            dropPeer(send, "it refused the pairing");
            m_busy->hideLoadind(kPairingBusy);
            comCon::INITEND = true;
            showNotice(kTooFrequent.current(), kPeerNoticeMs);
            if (send == comCon::syncObj())
                dropSyncPartner();
        }
        comCon::ConnectObjType.remove(send);
    }

    // The rest concerns registered peers only. A pairing just accepted falls through with d0 the
    // connect code and state 127, so it is no error; a refused one was dropped and returns here.
    if (!comCon::connectObjList().contains(send))
        return;
    bool error = false;
    // A d0 of 0 is a busy report: 127 hides the transfer overlay, 126 shows it, 0 is an error and
    // any other state is ignored.
    if (d0 == 0) {
        if (state == kAccepted)
            m_busy->hideLoadind(kTransferBusy);
        else if (state == kBusy)
            m_busy->showLoadind(kTransferBusy, kDataWaitMs, QString(), QString());
        else
            error = state == 0;
    } else if (d0 == kDataUpdateCode && state == 0) {
        // The paired console has new data: fetch it.
        if (d2 == kAccepted) {
            m_busy->showLoadind(kTransferBusy, kDataWaitMs, QString(), QString());
            sendToPeer(send, bytes({kQueryCode, kDataUpdateCode, 0}));
        } else {
            error = d2 == 0;
        }
    } else {
        error = state == 0;
    }
    if (!error)
        return;
    if (send == comCon::syncObj())
        dropSyncPartner();
    showNotice(kCommunicationError.current(), kPeerNoticeMs);
    dropPeer(send, "it reported an error");
}

void PeerOperations::onTimeoutWrite(SendType send, QByteArray data, int flag)
{
    qCDebug(lcApp) << "PeerOperations::onTimeoutWrite" << send.name << data.toHex(' ');
    QString detail;
    const QString& port = send.name;
    // Dispatches on the port the frame was written to; the two mode-query patterns are dropped
    // without a notice.
    if (port == CorePort::Faders) {
        // The fader board's mode query goes unanswered by older boards.
        if (data.contains(QByteArray::fromHex("a1d4b5")))
            return;
    } else if (port == CorePort::DspAndEffects || port == CorePort::SmallScreens) {
        if (data.contains(QByteArray::fromHex("b1a5"))) {
            detail = smallScreenDetail(data);
            // Glyphs that never arrived must go out again with the next name.
            const QList<int> glyphs = comCon::uploadedGlyphs(data);
            if (!glyphs.isEmpty())
                emit sigGlyphsLost(glyphs);
        } else if (data.contains(QByteArray::fromHex("a1d3b5"))) {
            return;   // the DSP's mode query, likewise
        }
    } else if (port == CorePort::PcLink || port.contains(kUdpPort)) {
        // A request's kind sits in byte 7; a frame too short for it reads 0 and is not taken for a
        // heartbeat.
        const bool heartbeat = byteAt(data, kRequestKindByte) == kHeartbeatCode;
        // The logged reason follows the flag, with a heartbeat taking precedence; a flag outside
        // 0..2, such as -1, takes the generic reason.
        dropPeer(send, heartbeat                 ? "its heartbeat went unanswered"
                       : flag >= 0 && flag <= 2 ? kPeerWriteFailures[flag]
                                                : "a write to it failed");
        if (send == comCon::syncObj())
            dropSyncPartner();
        if (heartbeat) {
            showNotice(kConnectionDown.current(), kPeerNoticeMs);
            return;
        }
    }

    // Every other failure shows a coded notice: flag 1 on the fader port gives the WRITE text with
    // that port's name. Removing the pending entry makes onStatus ignore a late answer.
    const Texts& text = flag >= 0 && flag <= 2 ? kWriteFailures[flag] : kOtherWriteFailure;
    showNotice(text.current().arg(port, detail), kPeerNoticeMs);
    comCon::ConnectObjType.remove(send);
}

void PeerOperations::onWritListener(SendType send)
{
    qCDebug(lcApp) << "===========================================================================PeerOperations::onWritListener:"
                   << send.name;
    // Only the DSP and small-display ports report the end of a transfer; listener reports from any
    // other port are ignored.
    if (send.name != CorePort::DspAndEffects && send.name != CorePort::SmallScreens)
        return;
    m_busy->hideLoadind(kTransferBusy);
    const QList<SendType> peers = comCon::connectObjList();
    // The accepted status is built once and queued to each registered peer; with no peer only the
    // notice follows.
    if (!peers.isEmpty()) {
        // One frame, one serial, for every peer.
        SendPack pack;
        pack.wait = true;
        comCon::sendPcData(pack, bytes({kStatusCode, 0, kAccepted}), kRequestLead);
        for (const SendType& peer : peers)
            frames.pack(peer, pack);
    }
    showNotice(kPeerDone.current(), kPeerNoticeMs);
    comCon::INITEND = true;
}

void PeerOperations::onLeavePartner()
{
    const SendType partner = comCon::syncObj();
    if (partner.name.isEmpty())
        return;
    if (!MessageBox::message(comCon::BaseWindows, kAskDisconnect.current(), comCon::SysData.language))
        return;
    // The partner gets a one-byte connect frame, and the pairing is dropped here at once, without
    // waiting for an answer.
    sendToPeer(partner, bytes({kConnectCode}));
    dropPeer(partner, "the pairing was left");
    dropSyncPartner();
}

// Checks run in order: the user's confirmation, a host address, then a clash with this console's
// own address. Each failure returns before the overlay or INITEND changes; an own address that
// fails to parse skips the clash check.
void PeerOperations::onConnectNetServer(QString ip)
{
    qCDebug(lcApp) << "Main_pro::onConnectNetServer" << ip;
    if (!MessageBox::message(comCon::BaseWindows, kConfirmPairing.current(), comCon::SysData.language))
        return;
    const std::optional<quint32> address = comCon::parseIpv4(ip);
    if (!address || !isHostAddress(*address)) {
        qCWarning(lcApp) << "not a console address:" << ip;
        showNotice(kConnectFailed.current(), kPeerNoticeMs);
        return;
    }
    const std::optional<quint32> own = comCon::parseIpv4(comCon::SysData.ip);
    if (own && *own == *address) {
        showNotice(kIpConflict.current(), kPeerNoticeMs);
        return;
    }
    m_busy->showLoadind(kPairingBusy, kConnectWaitMs, kConnectFailed.current(), kRequestConnection.current());
    comCon::sleep(1);
    comCon::INITEND = false;
    const SendType console(kUdpPort, QHostAddress(*address).toString(), consolePortText());
    QByteArray request = bytes({kConnectCode, kAccepted});
    request += comCon::LocalModeID;
    sendToPeer(console, request);
    // Recording the request is what lets onStatus take the answer; the stored value is the model
    // id compared there.
    comCon::ConnectObjType.insert(console, comCon::LocalModeID);
}

// Opens a TCP connection to the console port number at ip and returns the descriptor, which the
// caller then owns, or -1. Every failure after socket() closes the descriptor first, and
// inet_pton's 0 for malformed text and -1 for a bad family both fail the <= 0 test.
int PeerOperations::connectNetServer(QString ip)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        std::printf(" create socket error: %s (errno :%d)\n", std::strerror(errno), errno);
        return -1;
    }
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(Platform::udpPort());
    if (::inet_pton(AF_INET, ip.toLatin1().constData(), &server.sin_addr) <= 0) {
        qCDebug(lcApp) << QStringLiteral("inet_pton error for %1\n").arg(ip);
        ::close(fd);
        return -1;
    }
    if (::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) < 0) {
        std::printf(" connect socket error: %s(errno :%d)\n", std::strerror(errno), errno);
        ::close(fd);
        return -1;
    }
    return fd;
}
