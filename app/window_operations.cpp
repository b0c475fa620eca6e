/*
 * Builds a control message from a control number, channel and value, logs it, and emits
 * sigDataChange only when comCon::SignalSend accepts it; the three-argument announce tags the
 * message as coming from CorePort::FromTouch.
 */
#include "app/window_operations.h"

#include "app/app_log.h"
#include "core/comcon_gate.h"
#include "core/comcon_peers.h"
#include "core/ports.h"

WindowOperations::WindowOperations(QObject* parent) : QObject(parent) {}

void WindowOperations::announce(const SendType& origin, int ctl, unionCH ch, int value)
{
    MessageCtl msg;
    msg.CTL = qint16(ctl);
    msg.CH = ch;
    msg.value = value;
    qCDebug(lcApp) << metaObject()->className() << "announces" << msg.CTL << msg.CH.type << msg.CH.num << msg.value;
    if (comCon::SignalSend(msg))
        emit sigDataChange(origin, msg);
}

void WindowOperations::announce(int ctl, unionCH ch, int value)
{
    announce(SendType(CorePort::FromTouch), ctl, ch, value);
}

bool WindowOperations::syncPartnerKnown()
{
    return !comCon::syncObj().name.isEmpty();
}
