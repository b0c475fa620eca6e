#include "core/expansion_decoder.h"

#include "core/comcon_codes.h"
#include "core/comcon_expansion.h"
#include "core/comcon_frames.h"
#include "core/comcon_state.h"
#include "core/core_log.h"

#include <QDebug>

namespace {

const QByteArray kDecoderAckHeader("\xAF\x32\xA1", 3);
const QByteArray kDecoderDataHeader("\xFA\x21\xD4", 3);

// header, serial, length: the part of a frame before its data
constexpr int kHead = 5;
// The shortest data frame taken for decoding: a one-byte body waits for one
// byte more, so a frame is never cut at its sum byte by mistake.
constexpr int kShortestDataFrame = 8;

unsigned char byteAt(const QByteArray& bytes, int at) { return static_cast<unsigned char>(bytes.at(at)); }

// The bytes at the end of `bytes` that could be the first one or two bytes of
// a header split across two pieces.
int headerPrefixAtEnd(const QByteArray& bytes)
{
    for (int length = 2; length >= 1; --length) {
        const QByteArray tail = bytes.right(length);
        if (tail.size() == length && (kDecoderAckHeader.startsWith(tail) || kDecoderDataHeader.startsWith(tail)))
            return length;
    }
    return 0;
}

} // namespace

ExpansionDecoder::Output ExpansionDecoder::feed(const QByteArray& piece)
{
    Output out;
    m_buffer.append(piece);
    for (;;) {
        dropGarbage(out);
        Step step;
        const int ack = m_buffer.indexOf(kDecoderAckHeader);
        if (ack >= 0) {
            step = decodeAcknowledgement(ack, out);
        } else {
            const int frame = m_buffer.indexOf(kDecoderDataHeader);
            if (frame < 0)
                break;
            step = decodeDataFrame(frame, out);
        }
        if (step == Step::Wait) {
            if (m_buffer.size() <= MaxResidue)
                break;
            // The frame at the front has not completed within the bound: its
            // header was garbage. Resume at the next header.
            m_buffer.remove(0, 1);
            ++out.junkBytes;
        }
    }
    return out;
}

ExpansionDecoder::Step ExpansionDecoder::decodeAcknowledgement(int at, Output& out)
{
    const int available = m_buffer.size() - at;
    if (available < kHead)
        return Step::Wait;
    const int length = byteAt(m_buffer, at + 4);
    if (length == 0) {
        ++out.framesDecoded;
        out.acknowledged.append(m_buffer.mid(at, 4));
        m_buffer.remove(at, kHead);
        return Step::Decoded;
    }
    if (available < kHead + length + 1)
        return Step::Wait;

    const QByteArray data = m_buffer.mid(at + kHead, length);
    if (comCon::checkSum(data) != byteAt(m_buffer, at + kHead + length)) {
        dropBadFrame(at, length, kDecoderAckHeader, out);
        return Step::Decoded;
    }
    ++out.framesDecoded;
    out.acknowledged.append(m_buffer.mid(at, 4));
    // Only the acknowledgement itself goes: bytes before it may be a data
    // frame still waiting for its end.
    m_buffer.remove(at, kHead + length + 1);
    out.statusReported |= applyUnitData(data);
    return Step::Decoded;
}

ExpansionDecoder::Step ExpansionDecoder::decodeDataFrame(int at, Output& out)
{
    const int available = m_buffer.size() - at;
    if (available < kShortestDataFrame)
        return Step::Wait;
    const int length = byteAt(m_buffer, at + 4);
    if (length == 0 || available < kHead + length + 1) {
        // Incomplete, or a body that can never come: a later header shows
        // that this one was garbage.
        if (m_buffer.indexOf(kDecoderDataHeader, at + 3) < 0)
            return Step::Wait;
        dropFalseHeader(at, out);
        return Step::Decoded;
    }

    const QByteArray frame = m_buffer.mid(at, kHead + length + 1);
    qCDebug(lcCoreTraffic) << "ExpansionDecoder" << m_port << frame.toHex(' ');
    const QByteArray data = frame.mid(kHead, length);
    if (comCon::checkSum(data) != byteAt(frame, kHead + length)) {
        dropBadFrame(at, length, kDecoderDataHeader, out);
        return Step::Decoded;
    }
    ++out.framesDecoded;
    m_buffer.remove(at, frame.size());
    out.statusReported |= applyUnitData(data);
    // The console has nothing to say back beyond the acknowledgement itself.
    const QByteArray reply = comCon::ExDataToCheckout(byteAt(frame, 3), QByteArray());
    if (!reply.isEmpty())
        out.replies.append(reply);
    return Step::Decoded;
}

bool ExpansionDecoder::applyUnitData(const QByteArray& data) const
{
    if (data.isEmpty())
        return false;
    qCDebug(lcCoreTraffic) << "ExpansionDecoder::applyUnitData" << m_port << data.toHex(' ');
    if (comCon::dataToExCtl(byteAt(data, 0)) != CTL_STATUS || data.size() < 4)
        return false;
    comCon::Bit_ExandCount = byteAt(data, 1);
    comCon::Bit_ObjStatus = byteAt(data, 2);
    comCon::Bit_SoundStatus = byteAt(data, 3);
    if (data.size() > 4)
        comCon::Bit_BridgeStatus = byteAt(data, 4);
    return true;
}

// With no header of its kind behind it, a frame with a wrong sum goes up to
// its sum byte; otherwise the later header may start a good frame inside this
// one's length, so only the header and serial go and decoding resumes there.
// Bytes before an acknowledgement stay: they may be a data frame still
// waiting for its end.
void ExpansionDecoder::dropBadFrame(int at, int length, const QByteArray& header, Output& out)
{
    if (m_buffer.indexOf(header, at + 3) < 0) {
        qCDebug(lcCoreTraffic) << "======================error1" << m_port << m_buffer.toHex(' ');
        m_buffer.remove(at, kHead + length);
        out.junkBytes += kHead + length;
        qCDebug(lcCoreTraffic) << "======================error2" << m_port << m_buffer.toHex(' ');
        return;
    }
    qCDebug(lcCoreTraffic) << "====================== data error ========================";
    m_buffer.remove(at, 4);
    out.junkBytes += 4;
    qCDebug(lcCoreTraffic) << "data error:" << m_port << m_buffer.toHex(' ');
}

// An incomplete data frame (or one without a body) with another header behind
// it: its header and serial go, and decoding resumes at the later header.
void ExpansionDecoder::dropFalseHeader(int at, Output& out)
{
    qCDebug(lcCoreTraffic) << "====================== data error ========================";
    qCDebug(lcCoreTraffic) << "data error1:" << m_port << m_buffer.toHex(' ');
    m_buffer.remove(at, 4);
    out.junkBytes += 4;
    qCDebug(lcCoreTraffic) << "data error2:" << m_port << m_buffer.toHex(' ');
}

// Bytes before the first header of either kind belong to no frame.
void ExpansionDecoder::dropGarbage(Output& out)
{
    int first = m_buffer.indexOf(kDecoderAckHeader);
    const int frame = m_buffer.indexOf(kDecoderDataHeader);
    if (first < 0 || (frame >= 0 && frame < first))
        first = frame;
    if (first < 0)
        first = m_buffer.size() - headerPrefixAtEnd(m_buffer);
    if (first > 0) {
        m_buffer.remove(0, first);
        out.junkBytes += first;
    }
}
