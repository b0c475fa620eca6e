#pragma once

// The pending-message gates and the encoder's target.
//
// Every change is offered to a gate before it is emitted: the gate refuses a
// message while an identical one (same key) is still on its way, so a burst of
// equal edits costs one round of device packets. The handler removes the key
// as its first step, which opens the gate again. One gate guards the way to
// the control core, a second one the echo back to the main window.

#include "core/comcon_types.h"

#include <QByteArray>
#include <QList>

namespace comCon {

// The six bytes that identify a pending message: low byte of CTL, CH type and
// number, CH2 type and number, low byte of value. refer and list are not part
// of it.
QByteArray messageKey(const MessageCtl& msg);

// Towards the control core (MsgList). Offering returns false, and logs, while
// an equal key is pending; otherwise the key is recorded and true returned.
bool SignalSend(const MessageCtl& msg);
// Drops the first pending key equal to the message's; logs on an empty list.
void removeMsg(const MessageCtl& msg);

// The same pair towards the main window (MsgListUI).
bool SignalSendUI(const MessageCtl& msg);
void removeMsgUI(const MessageCtl& msg);
// Forgets every pending echo; used once while the shell starts.
void clearMsgUI();
// Copies of the pending keys, in the order they were offered.
QList<QByteArray> pendingMessages();
QList<QByteArray> pendingMessagesUI();

// The control the operator touched last, which the front-panel encoder then
// adjusts. Pages set it from the GUI thread and the encoder reads it from the
// message thread, so it is only reached through the functions below, which
// hand out consistent snapshots.
struct ClickTarget {
    int ClickType = -1;         // -1: no target
    int ClickControl = -1;
    unionCH ClickCH[2];         // channel adjusted and, for a send, its destination
};

// Sets type and control and clears the type bytes of both channels (their
// number bytes stay).
void setClickParam(int type, int control);
// Stores the two channels; pages call it after setClickParam.
void setClickCH(unionCH first, unionCH second);
ClickTarget clickTarget();

// Both gates open and no control touched, as at start.
void resetMessageGates();

} // namespace comCon
