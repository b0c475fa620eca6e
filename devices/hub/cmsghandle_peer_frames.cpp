// Finding the frames in a peer's residue: replies of the peer to the
// console's requests, and the peer's own requests, which are decoded and
// answered with the request's serial.
//
//   request  AD 21 56, serial, length (16 bit, high first), payload, sum
//   reply    FD 32 E2, serial, length, payload, sum   (length 0: no payload, no sum)
//
// The length counts the payload and its sum.

#include "core/comcon.h"
#include "devices/hub/cmsghandle.h"
#include "devices/hub/hub_log.h"
#include "devices/ports/ports_log.h"

namespace {

const QByteArray ReplyHeader = QByteArray::fromHex("FD32E2");
const QByteArray RequestHeader = QByteArray::fromHex("AD2156");
constexpr int HeaderBytes = 6;      // header, serial, two length bytes

int lengthAt(const QByteArray& residue, int at)
{
    return (static_cast<unsigned char>(residue.at(at + 4)) << 8) | static_cast<unsigned char>(residue.at(at + 5));
}

// Whether the e - 1 payload bytes behind the header sum to the byte after them.
bool sumMatches(const QByteArray& residue, int at, int length)
{
    const QByteArray payload = residue.mid(at + HeaderBytes, length - 1);
    return comCon::checkSum(payload) == static_cast<unsigned char>(residue.at(at + HeaderBytes + length - 1));
}

} // namespace

void CMsgHandle::DataAnalysis(const SendType& origin, QByteArray& residue)
{
    // Replies are looked for first: an incomplete reply holds back a request
    // standing behind it until it completes or the residue is purged.
    for (;;) {
        if (const int at = residue.indexOf(ReplyHeader); at >= 0) {
            qCDebug(lcDeviceTraffic) << "<<<<<<<<<<<<<<<<<<<< reply received:" << residue.toHex(' ');
            if (!takeReplyFrame(origin, residue, at))
                return;
        } else if (const int at = residue.indexOf(RequestHeader); at >= 0) {
            qCDebug(lcDeviceTraffic) << "<<<<<<<<<<<<<<<<<<<< request received:" << origin.name << origin.ip
                                     << residue.toHex(' ');
            if (!takeRequestFrame(origin, residue, at))
                return;
        } else {
            return;
        }
    }
}

bool CMsgHandle::takeReplyFrame(const SendType& origin, QByteArray& residue, int at)
{
    if (residue.size() - at < HeaderBytes)
        return false;
    const int length = lengthAt(residue, at);
    if (length == 0) {
        frameTaken(portText(origin));
        response(origin, residue.mid(at, HeaderBytes));
        residue.remove(at, HeaderBytes);
        return true;
    }
    if (residue.size() - at - HeaderBytes < length)
        return false;
    if (sumMatches(residue, at, length)) {
        frameTaken(portText(origin));
        response(origin, residue.mid(at, HeaderBytes + length));
        const QByteArray payload = residue.mid(at + HeaderBytes, length - 1);
        residue.remove(0, at + HeaderBytes + length);
        PCDataHandle(origin, payload);      // a reply's payload carries no answer of its own
        return true;
    }
    dropBadSumFrame(origin, residue, at, length, ReplyHeader);
    return true;
}

bool CMsgHandle::takeRequestFrame(const SendType& origin, QByteArray& residue, int at)
{
    if (residue.size() - at < HeaderBytes + 2)
        return false;
    const int length = lengthAt(residue, at);
    if (length > 0 && residue.size() - at - HeaderBytes >= length) {
        const bool good = sumMatches(residue, at, length);
        qCDebug(lcDeviceTraffic) << "PC SIZE" << length << good;
        if (good) {
            frameTaken(portText(origin));
            const unsigned char serial = static_cast<unsigned char>(residue.at(at + 3));
            const QByteArray payload = residue.mid(at + HeaderBytes, length - 1);
            residue.remove(0, at + HeaderBytes + length);
            // Serial 0 asks for no reply; an empty result is answered FD 32 E2 s 00 00.
            SendPack reply;
            reply.data = comCon::DataToCheckout(serial, PCDataHandle(origin, payload));
            qCDebug(lcDeviceTraffic) << ">>> Reply" << reply.data.size() << reply.data.toHex(' ');
            if (!reply.data.isEmpty())
                emit sigWrite(origin, reply);
            return true;
        }
        dropBadSumFrame(origin, residue, at, length, RequestHeader);
        return true;
    }
    // Without a length, or incomplete: wait, unless another request header
    // follows, which shows this one to be false.
    if (residue.indexOf(RequestHeader, at + 3) < 0)
        return false;
    qCDebug(lcDeviceTraffic) << "====================== data error ========================" << at << "data error1:"
                             << residue.toHex(' ');
    junkDropped(portText(origin), at + 4, "false header");
    residue.remove(0, at + 4);
    qCDebug(lcDeviceTraffic) << at << "data error2:" << residue.toHex(' ');
    return true;
}

// A whole frame whose sum is wrong goes, together with whatever stood before
// it; when another frame of its kind starts inside it, only the false
// header goes, so that frame is still found.
void CMsgHandle::dropBadSumFrame(const SendType& origin, QByteArray& residue, int at, int length,
                                 const QByteArray& header)
{
    const int next = residue.indexOf(header, at + 3);
    const int dropped = next < 0 ? at + HeaderBytes + length : at + 4;
    junkDropped(portText(origin), dropped, "bad sum");
    residue.remove(0, dropped);
    qCDebug(lcDeviceTraffic) << "bad sum at" << at << "next frame at" << next << "left:" << residue.toHex(' ');
}

void CMsgHandle::response(const SendType& origin, const QByteArray& frame)
{
    emit sigCheck(origin, frame.left(4));
}
