#include "core/comcon_peers.h"

#include "core/comcon_state.h"

#include <QMutexLocker>
#include <QReadLocker>
#include <QWriteLocker>

namespace comCon {
namespace {

void handOver(QSet<SendType>& heard, QSet<SendType>& out)
{
    QMutexLocker locker(&MutexHeartbeat);
    out.swap(heard);
    heard.clear();
}

// Caller holds MutexPc.
void forgetConnected(const SendType& peer)
{
    connectObj.removeOne(peer);
    levelObj.removeOne(peer);
    ObjType.remove(peer);
}

} // namespace

void appendConnectObj(const SendType& peer)
{
    QMutexLocker locker(&MutexPc);
    forgetConnected(peer);
    connectObj.append(peer);
}

void removeConnectObj(const SendType& peer)
{
    QMutexLocker locker(&MutexPc);
    forgetConnected(peer);
}

QList<SendType> connectObjList()
{
    QMutexLocker locker(&MutexPc);
    return connectObj;
}

void appendLevelObj(const SendType& peer)
{
    QMutexLocker locker(&MutexPc);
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
    subscribeType[peer].append(char(type));
    if (!subscribeObj.contains(peer))
        subscribeObj.append(peer);
}

void removeSubscribeType(const SendType& peer, unsigned char type)
{
    QWriteLocker locker(&MutexRW);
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

} // namespace comCon
