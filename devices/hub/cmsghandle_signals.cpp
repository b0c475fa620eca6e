// The message builders shared by the key, encoder and fader decoders.

#include "core/comcon.h"
#include "core/image_field.h"
#include "devices/hub/cmsghandle.h"
#include "core/comcon_surface.h"
#include "devices/hub/hub_log.h"

// Every builder below hands its message to offer, which emits sigDataChange with the origin only
// when comCon::SignalSend accepts the message, so a refused message reaches no listener.
void CMsgHandle::offer(const SendType& origin, const MessageCtl& msg)
{
    // The gate refuses (and logs) a message equal to one still on its way.
    if (comCon::SignalSend(msg))
        emit sigDataChange(origin, msg);
}

// The channel comes from an explicit type and number, each narrowed to unsigned char, so a value
// above 255 wraps (258 becomes 2); refer and CH2 are not set here.
void CMsgHandle::sendSignal_Type(const SendType& origin, int CTL, int type, int num, int value)
{
    qCDebug(lcHub) << "sendSignal" << origin.name << CTL << type << num << value;
    MessageCtl msg;
    msg.CTL = qint16(CTL);
    msg.CH = unionCH(static_cast<unsigned char>(type), static_cast<unsigned char>(num));
    msg.value = value;
    offer(origin, msg);
}

// Unlike sendSignal_Type, the channel is derived from a flat index through ChDataToMsgData.
void CMsgHandle::sendSignal_CH(const SendType& origin, int CTL, int index, int value)
{
    qCDebug(lcHub) << "sendSignal" << origin.name << CTL << index << value;
    MessageCtl msg;
    msg.CTL = qint16(CTL);
    msg.CH = ChDataToMsgData(index);
    msg.value = value;
    offer(origin, msg);
}

void CMsgHandle::sendSignal(const SendType& origin, int CTL, int index, int value)
{
    // The four-argument form is the five-argument one with refer fixed at 0.
    sendSignal(origin, CTL, index, value, 0);
}

void CMsgHandle::sendSignal(const SendType& origin, int CTL, int index, int value, int refer)
{
    qCDebug(lcHub) << "sendSignal" << origin.name << CTL << index << value << refer;
    MessageCtl msg;
    msg.CTL = qint16(CTL);
    msg.CH = ChDataToMsgData(index);
    msg.value = value;
    msg.refer = refer;
    offer(origin, msg);
}

// This form carries two channel addresses and sets no value.
void CMsgHandle::sendSignal(const SendType& origin, int CTL, unionCH CH, unionCH CH2)
{
    qCDebug(lcHub) << "sendSignal" << origin.name << CTL << CH.type << CH.num << CH2.type << CH2.num;
    MessageCtl msg;
    msg.CTL = qint16(CTL);
    msg.CH = CH;
    msg.CH2 = CH2;
    offer(origin, msg);
}

void CMsgHandle::sendFaderSignal(const SendType& origin, int CTL, int type, int num, const QList<unionCH>& list)
{
    qCDebug(lcHub) << "sendFaderSignal" << origin.name << CTL << type << num << list.size();
    MessageCtl msg;
    msg.CTL = qint16(CTL);
    msg.CH = unionCH(static_cast<unsigned char>(type), static_cast<unsigned char>(num));
    // The caller's channel list travels in the message, typically filled by addObjCH.
    msg.list = list;
    offer(origin, msg);
}

void CMsgHandle::addObjCH(QList<unionCH>& list, unsigned char type, unsigned char num)
{
    list.append(unionCH(type, num));
}

// If the fader mode is already FADER_LEVELS, only a CTL_SUB_PAGE for index is sent; otherwise the
// mode is switched to FADER_LEVELS before a CTL_PAGE addressed to current goes out, so the next
// call takes the sub-page branch.
void CMsgHandle::sendSubPage(const SendType& origin, unionCH current, int index, int subPage)
{
    StrGlobal& layer = comCon::global();
    if (comCon::loadField(&layer.faderMode) == comCon::FADER_LEVELS) {
        sendSignal_CH(origin, CTL_SUB_PAGE, index, subPage);
    } else {
        comCon::storeField(&layer.faderMode, comCon::FADER_LEVELS);
        sendSignal_Type(origin, CTL_PAGE, current.type, current.num, subPage);
    }
}
