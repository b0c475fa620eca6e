/*
 * Keeps two lists of pending message keys behind one mutex, and the encoder's click target behind
 * a second. SignalSend or SignalSendUI must succeed before a message is emitted. The handler's
 * removeMsg or removeMsgUI must then run, or an equal message stays refused. The click target is
 * written in two steps, setClickParam then setClickCH, each under its own lock, so a reader in
 * between sees both type bytes cleared.
 */
#include "core/comcon_gate.h"

#include "core/core_log.h"

#include <QDebug>
#include <QMutexLocker>

namespace comCon {
namespace {

// Pending-message keys towards the control core and towards the main window.
QMutex MutexMsg;
QList<QByteArray> MsgList;
QList<QByteArray> MsgListUI;

bool offer(QList<QByteArray>& pending, const MessageCtl& msg, const char* refusal)
{
    const QByteArray key = messageKey(msg);
    QMutexLocker locker(&MutexMsg);
    // The check and the append sit under one lock, so when two threads offer equal keys at once,
    // only one of them gets true.
    if (pending.contains(key)) {
        qCDebug(lcCore) << refusal;
        return false;
    }
    pending.append(key);
    return true;
}

void remove(QList<QByteArray>& pending, const MessageCtl& msg, const char* emptyNotice)
{
    const QByteArray key = messageKey(msg);
    QMutexLocker locker(&MutexMsg);
    if (pending.isEmpty()) {
        qCDebug(lcCore) << emptyNotice;
        return;
    }
    // Only the first equal key is dropped, and a key that is not pending is ignored without a log
    // entry.
    pending.removeOne(key);
}

QMutex MutexClick;
ClickTarget currentClick;

} // namespace

QByteArray messageKey(const MessageCtl& msg)
{
    // Only low bytes are kept, so values 1 and 257 give the same key, and the second is refused
    // while the first is pending.
    const char key[6] = {
        char(msg.CTL & 0xFF), char(msg.CH.type), char(msg.CH.num),
        char(msg.CH2.type), char(msg.CH2.num), char(msg.value & 0xFF),
    };
    return QByteArray(key, sizeof key);
}

bool SignalSend(const MessageCtl& msg)
{
    return offer(MsgList, msg, "SignalSend return false");
}

void removeMsg(const MessageCtl& msg)
{
    remove(MsgList, msg, "comCon::removeMsg MsgList.size() <= 0");
}

bool SignalSendUI(const MessageCtl& msg)
{
    return offer(MsgListUI, msg, "SignalSendUI return false");
}

void removeMsgUI(const MessageCtl& msg)
{
    remove(MsgListUI, msg, "comCon::removeMsgUI MsgListUI.size() <= 0");
}

void clearMsgUI()
{
    QMutexLocker locker(&MutexMsg);
    MsgListUI.clear();
}

QList<QByteArray> pendingMessages()
{
    QMutexLocker locker(&MutexMsg);
    return MsgList;
}

QList<QByteArray> pendingMessagesUI()
{
    QMutexLocker locker(&MutexMsg);
    return MsgListUI;
}

void resetMessageGates()
{
    {
        // The message lock is released before the click lock is taken, so this function never
        // holds both at once.
        QMutexLocker locker(&MutexMsg);
        MsgList.clear();
        MsgListUI.clear();
    }
    QMutexLocker locker(&MutexClick);
    currentClick = ClickTarget();
}

void setClickParam(int type, int control)
{
    QMutexLocker locker(&MutexClick);
    currentClick.ClickType = type;
    currentClick.ClickControl = control;
    currentClick.ClickCH[0].type = 0;
    currentClick.ClickCH[1].type = 0;
}

void setClickCH(unionCH first, unionCH second)
{
    QMutexLocker locker(&MutexClick);
    currentClick.ClickCH[0] = first;
    currentClick.ClickCH[1] = second;
}

ClickTarget clickTarget()
{
    QMutexLocker locker(&MutexClick);
    return currentClick;
}

} // namespace comCon
