#pragma once

// What the peers' tests share: request frames to a peer read back, and a
// peer's port as the console records it.

#include "window_fixture.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

using window::Written;

namespace peer_frames {

inline QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// A peer's port as the console records it: the port's bytes in network
// order read as a little-endian number.
inline QString portText(quint16 port)
{
    return QString::number(qToBigEndian(port));
}

// The payload of a request frame to a peer (after its 16-bit length, before
// its sum).
inline QByteArray requestPayload(const QByteArray& frame)
{
    if (frame.size() < 7 || !frame.startsWith(hex("ad2156")))
        return QByteArray();
    const int length = (static_cast<unsigned char>(frame.at(4)) << 8) | static_cast<unsigned char>(frame.at(5));
    return frame.mid(6, length - 1);
}

inline QList<QByteArray> payloadsTo(const QList<Written>& written, const SendType& peer)
{
    QList<QByteArray> out;
    for (const Written& one : written)
        if (one.target == peer)
            out << requestPayload(one.pack.data);
    return out;
}

} // namespace peer_frames

