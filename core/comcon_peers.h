#pragma once

// Peers and ports. The registries of the remote peers: connected PC and
// tablet peers with their meter requests and reported types (MutexPc),
// central-control subscribers and their subscribed types (MutexRW), and the
// peers heard since the last heartbeat check (MutexHeartbeat). The registries
// themselves are private to comcon_peers.cpp: each operation below holds its
// registry's lock for its whole length and takes no other; readers get
// copies. Beside them: the open port descriptors, the frame serial and the
// sync-master state.

#include "core/comcon_types.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <atomic>

namespace comCon {


// How the log names a peer or port: the port's name, with the peer's address
// and port when it has them ("NET_UDP_FD 192.168.1.20:8080").
QString peerText(const SendType& peer);

// Registers a peer afresh at the end of connectObj; a reconnecting peer loses
// its meter request and its reported type.
void appendConnectObj(const SendType& peer);
// Drops the peer, its meter request and its reported type; whether it was
// registered.
bool removeConnectObj(const SendType& peer);
QList<SendType> connectObjList();
// The type a connected peer reported (ObjType); empty when none.
void setObjType(const SendType& peer, const QByteArray& type);
QByteArray objType(const SendType& peer);
bool hasObjType(const SendType& peer);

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
// Whether the peer has an entry in subscribeType, even an empty one.
bool hasSubscribeEntry(const SendType& peer);

// Peers heard since the last heartbeat check. The getters hand the set over:
// out receives it and the registry starts empty again.
void appendReceiveObjCtl(const SendType& peer);
void appendReceiveObj(const SendType& peer);
void getReceiveObjCtl(QSet<SendType>& out);
void getReceiveObj(QSet<SendType>& out);

// Open descriptor by port name (AllFd): registered by the reader as it opens
// its ports, closed by the shell at exit. Under its own lock.
void setPortDescriptor(const QString& port, int fd);
int portDescriptor(const QString& port);        // -1 when not open
QString portName(int fd);                       // empty when no port has it
bool anyPortOpen();
QHash<QString, int> portDescriptors();
void removePortDescriptor(const QString& port);  // the port was closed
void clearPortDescriptors();

// The peer this console follows as sync master (SyncObj, empty name = none)
// and the peer whose full-state dump is being applied (DataSource): set by the
// GUI thread's pairing, read by the message thread; under one small lock.
SendType syncObj();
void setSyncObj(const SendType& peer);
SendType dataSource();
void setDataSource(const SendType& peer);
inline std::atomic<bool> isBackups{false};      // this console follows syncObj()
// Consoles this console asked to pair with, with the model id sent; GUI thread only.
inline QHash<SendType, QByteArray> ConnectObjType;
inline const QByteArray LocalModeID = QByteArray::fromHex("1524");

// Frame serial counter, advanced atomically by getWriteSerial().
inline std::atomic<unsigned char> WriteSerial{1};

// Every registry empty, no port open, the serial at 1, as at start.
void resetPeersAndPorts();

} // namespace comCon
