#pragma once

// Requests this console sends its sync partner instead of acting itself
// (scene recall, factory reset, effect operations) or besides (a scene save).

#include "core/comcon_frames.h"
#include "core/comcon_peers.h"

#include <QByteArray>

// The request frame for the payload (leading byte 1). It is acknowledged, so
// the write port's time-out drops a partner that has gone away.
inline SendPack syncPartnerRequest(const QByteArray& payload)
{
    SendPack pack;
    pack.wait = true;
    comCon::sendPcData(pack, payload, 1);
    return pack;
}

// Whether a sync partner is known at all.
inline bool syncPartnerKnown() { return !comCon::syncObj().name.isEmpty(); }
