/*
 * Builds the frames the console sends to expansion units A and B, and its replies to their frames.
 * findExVal picks the body for a kind of control, reading gain and phantom power from the channel
 * records. ExDataHandle wraps that body in a data frame inside a SendPack, and draws a serial only
 * when an acknowledgement is awaited. ExTestHandle builds the test-mode frame, and
 * ExDataToCheckout answers a unit's numbered frame. exFrame assembles every frame: header, serial,
 * one-byte length, body and the body's 8-bit sum.
 */
#include "core/comcon_expansion.h"

#include "core/channel_layout.h"
#include "core/comcon_codes.h"
#include "core/comcon_frames.h"
#include "core/comcon_state.h"
#include "core/core_log.h"

#include <QDebug>

namespace comCon {
namespace {

const char kDataHeader[] = "\xFA\x21\xD4";
const char kAckHeader[] = "\xAF\x32\xA1";
const char kExpansionReplyHeader[] = "\xAD\x21\xB4";
constexpr unsigned char kTestModeCode = 0xD0;

// Bodies and reply data carry a one-byte length.
constexpr int kMaxBody = 255;

// header, serial, length, body, sum of the body
QByteArray exFrame(const char* header, unsigned char serial, const QByteArray& body)
{
    // Only the three header bytes are copied; the strings' terminating zero is not part of the
    // frame.
    QByteArray frame(header, 3);
    frame.append(char(serial));
    // The single length byte holds body.size(), so a body of 255 bytes is the longest whose length
    // fits.
    frame.append(char(body.size()));
    frame.append(body);
    frame.append(char(checkSum(body)));
    return frame;
}

// 10 for unit A's inputs, 11 for unit B's, 0 for any other type.
unsigned char unitOf(int type)
{
    // Zero is the "no unit" answer that findExVal and AllExData test for, so it must never be a
    // real unit byte.
    switch (type) {
    case CHANNEL_SLAVE_A_INPUT: return EX_UNIT_A;
    case CHANNEL_SLAVE_B_INPUT: return EX_UNIT_B;
    default: return 0;
    }
}

// unit, code, then the rest
QByteArray unitBody(unsigned char unit, int ctl, std::initializer_list<int> rest)
{
    QByteArray body;
    body.append(char(unit));
    body.append(char(ExCtlToData(ctl)));
    for (int byte : rest)
        body.append(char(byte));
    return body;
}

} // namespace

QByteArray ExCheckoutKey(unsigned char serial)
{
    QByteArray key(kAckHeader, 3);
    key.append(char(serial));
    return key;
}

void ExDataHandle(SendPack& pack, CONTROL ctl, int type, int num)
{
    // The serial is drawn before the body is known, so a kind that yields no body still advances
    // the shared counter.
    const unsigned char serial = pack.wait ? getWriteSerial249() : 0;
    const QByteArray body = findExVal(ctl, type, num);
    if (body.isEmpty())
        return;
    pack.data = exFrame(kDataHeader, serial, body);
    if (pack.wait)
        pack.checkout = ExCheckoutKey(serial);
}

QByteArray findExVal(int ctl, int type, int num)
{
    // A query body has no unit byte: its first byte is the query code and its second is the code
    // of the queried kind. A negative code means the kind has no code, and then no frame is built.
    if (ctl == CTL_QUERY) {
        const int queried = ExCtlToData(type);
        if (queried < 0)
            return QByteArray();
        QByteArray body;
        body.append(char(ExCtlToData(CTL_QUERY)));
        body.append(char(queried));
        return body;
    }

    const unsigned char unit = unitOf(type);
    if (unit == 0)
        return QByteArray();
    switch (ctl) {
    case CTL_EX_POWER:
        return unitBody(unit, ctl, {num});
    case CTL_DATA_UPDATE:
        // The header part is unit, update code, 0. The records from AllExData follow it in the
        // same frame body.
        return unitBody(unit, ctl, {0}) + AllExData(type);
    case CTL_GAIN:
    case CTL_48V: {
        // num is the unit's local input number and is checked against that unit's channel count.
        // Only then is it turned into a ChannelIndex; the frame itself carries the local number.
        if (num < 0 || num >= channelCount(static_cast<unsigned char>(type)))
            return QByteArray();
        const int index = checkedChannelIndex(static_cast<unsigned char>(type), static_cast<unsigned char>(num));
        const StrCH& input = record(index);
        // one value follows: count 1, the input, its byte
        return unitBody(unit, ctl, {1, num, ctl == CTL_GAIN ? input.gain : input.phantom});
    }
    default:
        return QByteArray();
    }
}

QByteArray AllExData(int type)
{
    if (unitOf(type) == 0)
        return QByteArray();
    const auto inputs = static_cast<unsigned char>(type);
    QByteArray gains;
    QByteArray phantoms;
    // The range is inclusive at both ends, so the unit's whole run of records is read in
    // ChannelIndex order.
    for (int index = firstChannelIndex(inputs); index <= lastChannelIndex(inputs); ++index) {
        gains.append(char(record(index).gain));
        phantoms.append(char(record(index).phantom));
    }
    // Each record is labelled as local CHANNEL_INPUT 0..15 with no sub byte, whatever the unit.
    // DataToPack also empties gains and phantoms.
    return DataToPack(CHANNEL_INPUT, 0, 15, -1, ExCtlToData(CTL_GAIN), gains)
        + DataToPack(CHANNEL_INPUT, 0, 15, -1, ExCtlToData(CTL_48V), phantoms);
}

SendPack ExTestHandle(int unit, int value)
{
    SendPack pack;
    pack.wait = true;
    const unsigned char serial = getWriteSerial249();
    QByteArray body;
    // The unit byte is used as given and is not checked against EX_UNIT_A or EX_UNIT_B.
    body.append(char(unit));
    body.append(char(kTestModeCode));
    body.append(char(value));
    pack.data = exFrame(kDataHeader, serial, body);
    pack.checkout = ExCheckoutKey(serial);
    qCDebug(lcCore) << "comCon::ExTestHandle" << unit << value << pack.data.toHex(' ');
    return pack;
}

QByteArray ExDataToCheckout(unsigned char serial, QByteArray data)
{
    if (serial == 0 || data.size() > kMaxBody)
        return QByteArray();
    if (data.isEmpty()) {
        // An empty reply is header, serial and a zero length, with no sum byte after it.
        QByteArray reply(kExpansionReplyHeader, 3);
        reply.append(char(serial));
        reply.append(char(0));
        return reply;
    }
    return exFrame(kExpansionReplyHeader, serial, data);
}

} // namespace comCon
