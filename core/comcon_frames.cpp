/*
 * Builds the request and reply frames of the DSP and peer protocol and the parameter-record
 * envelope, and hands out frame serials. Every numbered builder takes its serial from the one
 * atomic counter WriteSerial, through either the 201 or the 249 wrap rule. The builder pairs the
 * frame with the checkout key that its awaited answer begins with. sendDspData and sendPcData
 * replace pack.data, while DataToProtocol appends to it, so several requests can be batched in one
 * pack with their keys collected in pack.checkout. Callers join DataToPack records into bodies
 * such as the full dump.
 */
#include "core/comcon_frames.h"

#include "core/comcon_state.h"
#include "core/core_log.h"

#include <QDebug>

namespace comCon {
namespace {

const char kRequestHeader[] = "\xAD\x21\x56";
const char kReplyHeader[] = "\xFD\x32\xE2";
const char kRecordMark[] = "\xF0\xF1\xF2";

// WriteSerial is shared by the GUI, control-core and writer threads: advance
// it with compare-and-exchange so each caller gets a serial of its own.
unsigned char advanceSerial(unsigned char wrapAbove)
{
    // compare_exchange_weak reloads current when another thread got in first, and the next value
    // is then computed again from the fresh value. With wrapAbove 200, a counter at 201 yields 1;
    // with wrapAbove 248 the same 201 yields 202.
    unsigned char current = WriteSerial.load();
    unsigned char next;
    do {
        next = current > wrapAbove ? 1 : static_cast<unsigned char>(current + 1);
    } while (!WriteSerial.compare_exchange_weak(current, next));
    return next;
}

void appendLength(QByteArray& frame, int length)
{
    // High byte first: a length of 300 becomes 01 2C.
    frame.append(char((length >> 8) & 0xFF));
    frame.append(char(length & 0xFF));
}

// header, serial, length, payload, sum of the payload
QByteArray frame(const char* header, unsigned char serial, int length, const QByteArray& payload)
{
    QByteArray bytes(header, 3);
    bytes.append(char(serial));
    appendLength(bytes, length);
    bytes.append(payload);
    bytes.append(char(checkSum(payload)));
    return bytes;
}

QByteArray recordMark(int sub, int code)
{
    QByteArray bytes(kRecordMark, 3);
    // A sub of -1 writes no byte at all, so a record without a sub byte is one byte shorter.
    if (sub != -1)
        bytes.append(char(sub));
    bytes.append(char(code));
    return bytes;
}

QByteArray take(QByteArray& body)
{
    QByteArray taken;
    // Swapping hands the body over without copying it, and leaves the caller's array empty as the
    // DataToPack contract requires.
    taken.swap(body);
    return taken;
}

} // namespace

unsigned char getWriteSerial() { return advanceSerial(200); }
unsigned char getWriteSerial249() { return advanceSerial(248); }

unsigned char checkSum(const QByteArray& bytes)
{
    unsigned char sum = 0;
    // Each byte is read as unsigned before it is added, and the total wraps at 256. For example,
    // F0 + 20 gives 10.
    for (char byte : bytes)
        sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(byte));
    return sum;
}

QByteArray discoveryRequest()
{
    return QByteArray::fromHex("F21820");
}

QByteArray discoveryAnswer()
{
    return QByteArray::fromHex("F11820");
}

QByteArray checkoutKey(unsigned char serial)
{
    QByteArray key(kReplyHeader, 3);
    key.append(char(serial));
    return key;
}

void sendDspData(SendPack& pack, QByteArray payload)
{
    unsigned char serial = 0;
    if (pack.wait) {
        // This serial and key are also taken for an empty payload, but both are discarded by the
        // branch below.
        serial = getWriteSerial();
        pack.checkout = checkoutKey(serial);
    }
    if (payload.isEmpty()) {
        pack.data.clear();
        pack.checkout.clear();
        return;
    }
    pack.data = frame(kRequestHeader, serial, payload.size(), payload);
}

void setSpectrumCH(SendPack& pack, unionCH ch)
{
    QByteArray payload;
    payload.append(char(0xF3));
    payload.append(char(ch.type));
    payload.append(char(ch.num));
    payload.append(char(SpectrumPre & 0xFF));
    sendDspData(pack, payload);
    qCDebug(lcCore) << "comCon::setSpectrumCH" << pack.data.toHex(' ');
}

void setCompLevelCH(SendPack& pack, unionCH ch)
{
    QByteArray payload;
    payload.append(char(0xF4));
    payload.append(char(ch.type));
    payload.append(char(ch.num));
    sendDspData(pack, payload);
    qCDebug(lcCore) << "comCon::setCompLevelCH" << pack.data.toHex(' ');
}

void sendPcData(SendPack& pack, QByteArray data, int lead)
{
    // The serial is drawn even when no answer is awaited, so a peer request never goes out with
    // serial 0.
    const unsigned char serial = getWriteSerial();
    if (pack.wait)
        pack.checkout = checkoutKey(serial);
    data.prepend(char(lead));
    // By now data already includes the lead byte; the extra 1 counts the sum byte, as peer lengths
    // do.
    pack.data = frame(kRequestHeader, serial, data.size() + 1, data);
    qCDebug(lcCore) << "发送数据：comCon::sendPcData" << pack.data.size() << pack.data.toHex(' ');
}

void DataToProtocol(SendPack& pack, QByteArray& payload)
{
    if (payload.isEmpty())
        return;
    unsigned char serial = 0;
    if (pack.wait) {
        serial = getWriteSerial249();
        // The key is appended, not assigned, so a pack that collects several requests keeps a key
        // for each of them.
        pack.checkout.append(checkoutKey(serial));
    }
    DataToProtocol(pack.data, serial, payload);
}

void DataToProtocol(QByteArray& out, unsigned char serial, QByteArray& payload)
{
    if (payload.isEmpty())
        return;
    out.append(frame(kRequestHeader, serial, payload.size() + 1, payload));
    // out.back() is the sum that frame just appended, and it is copied to the end of the caller's
    // payload.
    payload.append(out.back());
}

QByteArray DataToCheckout(unsigned char serial, QByteArray payload)
{
    if (serial == 0)
        return QByteArray();
    if (payload.isEmpty()) {
        QByteArray reply = checkoutKey(serial);
        appendLength(reply, 0);
        return reply;
    }
    return frame(kReplyHeader, serial, payload.size() + 1, payload);
}

QByteArray DataToPack(int code, QByteArray& body)
{
    return DataToPack(code, -1, body);
}

QByteArray DataToPack(int code, int sub, QByteArray& body)
{
    return recordMark(sub, code) + take(body);
}

QByteArray DataToPack(int type, int first, int last, int sub, int code, QByteArray& body)
{
    QByteArray bytes = recordMark(sub, code);
    bytes.append(char(type));
    bytes.append(char(first));
    bytes.append(char(last));
    return bytes + take(body);
}

} // namespace comCon
