#pragma once

// Registries of the remote peers: connected PC and tablet peers with their
// meter requests and reported types (MutexPc), central-control subscribers
// and their subscribed types (MutexRW), and the peers heard since the last
// heartbeat check (MutexHeartbeat). Each operation holds its registry's lock
// for its whole length and takes no other; readers get copies.

#include "core/comcon_types.h"

#include <QByteArray>
#include <QList>
#include <QSet>

namespace comCon {

// Registers a peer afresh at the end of connectObj; a reconnecting peer loses
// its meter request and its reported type.
void appendConnectObj(const SendType& peer);
// Drops the peer, its meter request and its reported type.
void removeConnectObj(const SendType& peer);
QList<SendType> connectObjList();

// Meter subscribers; only connected peers are accepted.
void appendLevelObj(const SendType& peer);
void removeLevelObj(const SendType& peer);
QList<SendType> LevelObjList();

// Central-control subscriptions: one type byte per subscription, in order,
// repeats allowed. A peer is a subscriber while it holds at least one.
void appendSubscribeType(const SendType& peer, unsigned char type);
void removeSubscribeType(const SendType& peer, unsigned char type);
// Forgets the subscriber entirely (it missed its heartbeats).
void removeSubscribeObj(const SendType& peer);
QList<SendType> getSubscribeObj();
QByteArray getSubscribeType(const SendType& peer);

// Peers heard since the last heartbeat check. The getters hand the set over:
// out receives it and the registry starts empty again.
void appendReceiveObjCtl(const SendType& peer);
void appendReceiveObj(const SendType& peer);
void getReceiveObjCtl(QSet<SendType>& out);
void getReceiveObj(QSet<SendType>& out);

} // namespace comCon
