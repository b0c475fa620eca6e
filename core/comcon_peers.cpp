/*
 * Holds the console's shared peer and port state in file-local registries, each guarded by its own
 * lock, and offers small operations that copy values in or out while holding only that lock.
 * Connected peers, meter subscribers and reported types share one mutex. Central-control
 * subscriptions use a read-write lock, so listing subscribers only needs a shared lock. Heard-peer
 * sets collect entries until a getter hands the whole set over. resetPeersAndPorts visits each
 * lock in turn, never nesting them, and restores every piece to its start value.
 */
#include "core/comcon_peers.h"

#include "core/ports.h"

#include <QMutexLocker>
#include <QtEndian>
#include <QReadLocker>
#include <QWriteLocker>

namespace comCon {
namespace {

// Connected peers, their meter requests and reported types.
QMutex MutexPc;
QList<SendType> connectObj;
QList<SendType> levelObj;
QHash<SendType, QByteArray> ObjType;

// Central-control subscribers and their subscribed types.
QReadWriteLock MutexRW;
QList<SendType> subscribeObj;
QHash<SendType, QByteArray> subscribeType;

// Peers heard since the last heartbeat check.
QMutex MutexHeartbeat;
QSet<SendType> receiveObj;
QSet<SendType> receiveObjCtl;

QMutex MutexFd;
QHash<QString, int> AllFd;

QMutex MutexSync;
SendType SyncObj;
SendType DataSource;

// The swap moves the collected set into out in constant time. The clear then discards whatever out
// held before, which is now in heard, so the registry starts empty again.
void handOver(QSet<SendType>& heard, QSet<SendType>& out)
{
    QMutexLocker locker(&MutexHeartbeat);
    out.swap(heard);
    heard.clear();
}

// Caller holds MutexPc. Whether the peer was registered.
bool forgetConnected(const SendType& peer)
{
    // removeOne drops only the first match. That is enough because appendConnectObj always forgets
    // a peer before appending it, so connectObj never holds a peer twice.
    const bool registered = connectObj.removeOne(peer);
    levelObj.removeOne(peer);
    ObjType.remove(peer);
    return registered;
}

} // namespace

QString peerText(const SendType& peer)
{
    // A peer with neither address nor port text is logged by its name alone.
    if (peer.ip.isEmpty() && peer.port.isEmpty())
        return peer.name;
    // A datagram peer's port text is the socket address's port field in
    // network byte order (the key its replies go back by); the log gives
    // the port a service engineer would type.
    QString port = peer.port;
    bool isNumber = false;
    // Example on a little-endian host: UDP port text "36895" is 0x901F, and the byte swap gives
    // 0x1F90, which is 8080. Text that is not decimal, or that exceeds 16 bits, is logged as
    // written.
    const uint raw = peer.port.toUInt(&isNumber, 10);
    if (peer.name == CorePort::NetUdp && isNumber && raw <= 0xFFFF)
        port = QString::number(qFromBigEndian(quint16(raw)));
    return QStringLiteral("%1 %2:%3").arg(peer.name, peer.ip, port);
}

void appendConnectObj(const SendType& peer)
{
    QMutexLocker locker(&MutexPc);
    forgetConnected(peer);
    connectObj.append(peer);
}

bool removeConnectObj(const SendType& peer)
{
    QMutexLocker locker(&MutexPc);
    return forgetConnected(peer);
}

QList<SendType> connectObjList()
{
    QMutexLocker locker(&MutexPc);
    return connectObj;
}

void setObjType(const SendType& peer, const QByteArray& type)
{
    QMutexLocker locker(&MutexPc);
    ObjType.insert(peer, type);
}

QByteArray objType(const SendType& peer)
{
    QMutexLocker locker(&MutexPc);
    return ObjType.value(peer);
}

bool hasObjType(const SendType& peer)
{
    QMutexLocker locker(&MutexPc);
    return ObjType.contains(peer);
}

void appendLevelObj(const SendType& peer)
{
    QMutexLocker locker(&MutexPc);
    // The contains check keeps at most one entry per peer, so the single removeOne in
    // removeLevelObj clears it completely.
    if (connectObj.contains(peer) && !levelObj.contains(peer))
        levelObj.append(peer);
}

void removeLevelObj(const SendType& peer)
{
    QMutexLocker locker(&MutexPc);
    levelObj.removeOne(peer);
}

QList<SendType> LevelObjList()
{
    QMutexLocker locker(&MutexPc);
    return levelObj;
}

void appendSubscribeType(const SendType& peer, unsigned char type)
{
    QWriteLocker locker(&MutexRW);
    // operator[] creates an empty entry for a new peer. Subscribing twice to one type stores it
    // twice, and each removeSubscribeType call drops one copy.
    subscribeType[peer].append(char(type));
    if (!subscribeObj.contains(peer))
        subscribeObj.append(peer);
}

void removeSubscribeType(const SendType& peer, unsigned char type)
{
    QWriteLocker locker(&MutexRW);
    // operator[] also creates an empty entry for a peer that never subscribed. A peer whose types
    // run out leaves subscribeObj, but its empty entry stays until removeSubscribeObj, which is
    // what hasSubscribeEntry observes.
    QByteArray& types = subscribeType[peer];
    const int at = types.indexOf(char(type));
    if (at >= 0)
        types.remove(at, 1);
    if (types.isEmpty())
        subscribeObj.removeAll(peer);
}

void removeSubscribeObj(const SendType& peer)
{
    QWriteLocker locker(&MutexRW);
    subscribeObj.removeAll(peer);
    subscribeType.remove(peer);
}

QList<SendType> getSubscribeObj()
{
    QReadLocker locker(&MutexRW);
    return subscribeObj;
}

QByteArray getSubscribeType(const SendType& peer)
{
    QReadLocker locker(&MutexRW);
    return subscribeType.value(peer);
}

bool hasSubscribeEntry(const SendType& peer)
{
    QReadLocker locker(&MutexRW);
    return subscribeType.contains(peer);
}

void appendReceiveObjCtl(const SendType& peer)
{
    QMutexLocker locker(&MutexHeartbeat);
    receiveObjCtl.insert(peer);
}

void appendReceiveObj(const SendType& peer)
{
    QMutexLocker locker(&MutexHeartbeat);
    receiveObj.insert(peer);
}

void getReceiveObjCtl(QSet<SendType>& out) { handOver(receiveObjCtl, out); }
void getReceiveObj(QSet<SendType>& out) { handOver(receiveObj, out); }

void setPortDescriptor(const QString& port, int fd)
{
    QMutexLocker locker(&MutexFd);
    AllFd.insert(port, fd);
}

int portDescriptor(const QString& port)
{
    QMutexLocker locker(&MutexFd);
    return AllFd.value(port, -1);
}

QString portName(int fd)
{
    QMutexLocker locker(&MutexFd);
    // QHash::key searches linearly. If several names share the descriptor it returns one of them,
    // and it returns an empty string when none has it.
    return AllFd.key(fd);
}

bool anyPortOpen()
{
    QMutexLocker locker(&MutexFd);
    return !AllFd.isEmpty();
}

void removePortDescriptor(const QString& port)
{
    QMutexLocker locker(&MutexFd);
    AllFd.remove(port);
}

QHash<QString, int> portDescriptors()
{
    QMutexLocker locker(&MutexFd);
    return AllFd;
}

void clearPortDescriptors()
{
    QMutexLocker locker(&MutexFd);
    AllFd.clear();
}

SendType syncObj()
{
    QMutexLocker locker(&MutexSync);
    return SyncObj;
}

void setSyncObj(const SendType& peer)
{
    QMutexLocker locker(&MutexSync);
    SyncObj = peer;
}

SendType dataSource()
{
    QMutexLocker locker(&MutexSync);
    return DataSource;
}

void setDataSource(const SendType& peer)
{
    QMutexLocker locker(&MutexSync);
    DataSource = peer;
}

void resetPeersAndPorts()
{
    {
        QMutexLocker locker(&MutexPc);
        connectObj.clear();
        levelObj.clear();
        ObjType.clear();
    }
    {
        QWriteLocker locker(&MutexRW);
        subscribeObj.clear();
        subscribeType.clear();
    }
    {
        QMutexLocker locker(&MutexHeartbeat);
        receiveObj.clear();
        receiveObjCtl.clear();
    }
    clearPortDescriptors();
    setSyncObj(SendType());
    setDataSource(SendType());
    // These atomics and the pairing table are reset directly, with no lock. The serial returns to
    // 1, its start value.
    isBackups = false;
    ConnectObjType.clear();
    WriteSerial = 1;
}

} // namespace comCon
