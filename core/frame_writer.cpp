/*
 * Forwards frames to the three callbacks given at construction, dropping empty frames and keyed
 * frames that lack a key. The builder overloads call one builder twice, once for the frame and
 * once for the key.
 */
#include "core/frame_writer.h"

#include "core/comcon_frames.h"
#include "core/ports.h"

#include <utility>

FrameWriter::FrameWriter(PackOut pack, OnceOut once, KeyedOut keyed)
    : m_pack(std::move(pack)), m_once(std::move(once)), m_keyed(std::move(keyed))
{
}

void FrameWriter::pack(const SendType& target, const SendPack& pack) const
{
    if (!pack.data.isEmpty())
        m_pack(target, pack);
}

void FrameWriter::once(const SendType& target, const QByteArray& frame) const
{
    if (!frame.isEmpty())
        m_once(target, frame);
}

void FrameWriter::keyed(const SendType& target, const QByteArray& frame, const QByteArray& key) const
{
    if (!frame.isEmpty() && !key.isEmpty())
        m_keyed(target, frame, key);
}

void FrameWriter::keyed(const SendType& target, const Build& build) const
{
    // The key is built only after a non-empty frame, so an empty frame never triggers the second
    // call.
    const QByteArray frame = build(false);
    if (!frame.isEmpty())
        keyed(target, frame, build(true));
}

void FrameWriter::keyedWithSerial(const SendType& target, const SerialBuild& build) const
{
    // Drawing the serial once here makes the frame and its key carry the same serial.
    const int serial = comCon::getWriteSerial();
    keyed(target, [&](bool key) { return build(serial, key); });
}

void FrameWriter::smallScreen(const SerialBuild& build) const
{
    keyedWithSerial(CorePort::SmallScreens, build);
}

void FrameWriter::peerRequest(const SendType& peer, const QByteArray& payload) const
{
    SendPack request;
    request.wait = true;
    // Lead byte 1 with wait set marks an acknowledged peer request; pack drops it if the data
    // comes back empty.
    comCon::sendPcData(request, payload, 1);
    pack(peer, request);
}
