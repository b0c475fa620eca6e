/*
 * Turns a page's edits into MessageCtl values, logs them and offers them to the gate, and finds
 * the channel records the pages write. Every record lookup goes through
 * comCon::checkedChannelIndex and checks comCon::UserData, so the byte helpers give the same null
 * result for a bad channel. sendLevelByte builds a send message that is never offered: it exists
 * only to ask controlFieldSpan where that send's level lies in the sender's record.
 */
#include "widgets/pageedits.h"

#include "core/comcon_gate.h"
#include "core/comcon_state.h"
#include "core/control_fields.h"
#include "core/ports.h"

#include <QDebug>

namespace PageEdit {

SendType uiOrigin()
{
    return SendType(CorePort::FromTouch);
}

MessageCtl message(int ctl, int type, int num, int value)
{
    MessageCtl msg;
    msg.CTL = qint16(ctl);
    // Each int is cut to a byte here, so a channel number of 300 arrives as 44.
    msg.CH = unionCH(static_cast<unsigned char>(type), static_cast<unsigned char>(num));
    msg.value = value;
    return msg;
}

MessageCtl message(int ctl, unionCH ch, unionCH target)
{
    MessageCtl msg;
    msg.CTL = qint16(ctl);
    msg.CH = ch;
    msg.CH2 = target;
    return msg;
}

MessageCtl message(int ctl, unionCH ch, const QList<unionCH>& list)
{
    MessageCtl msg;
    msg.CTL = qint16(ctl);
    msg.CH = ch;
    msg.list = list;
    return msg;
}

void logMessage(const MessageCtl& msg, const EditLog& log)
{
    if (!log.tag)
        return;
    const QLoggingCategory& category = log.category();
    if (!category.isDebugEnabled())
        return;
    QMessageLogger().debug(category).noquote() << log.tag << msg.CTL << int(msg.CH.type) << int(msg.CH.num)
                                               << msg.value;
}

bool offer(const MessageCtl& msg, const EditLog& log)
{
    logMessage(msg, log);
    // The log line is written before the gate decides, so a refused message still shows in the
    // debug output.
    return comCon::SignalSend(msg);
}

StrCH* channelRecord(unionCH ch)
{
    const int index = comCon::checkedChannelIndex(ch);
    // A valid index is not enough: without the user-data image there is no record to point into.
    if (index < 0 || !comCon::UserData) {
        qCDebug(lcWidgets) << "PageEdit: no record for channel" << int(ch.type) << int(ch.num);
        return nullptr;
    }
    return &comCon::record(index);
}

StrCH* channelRecordAt(int index)
{
    return channelRecord(ChDataToMsgData(index));
}

unsigned char* channelRecordBytes(unionCH ch)
{
    return reinterpret_cast<unsigned char*>(channelRecord(ch));
}

unsigned char* sendLevelByte(unionCH from, unionCH to)
{
    unsigned char* record = channelRecordBytes(from);
    // The destination only needs a valid index; whether the pair has a send at all is left to the
    // field span below.
    if (!record || comCon::checkedChannelIndex(to) < 0)
        return nullptr;
    // A matrix send is announced as a send to a channel, an AUX send as an
    // AUX level; other buses have no send level here.
    const int kind = to.type == CHANNEL_MATRIX ? CTL_SEND_TO_CH : CTL_TO_AUX_VOL;
    MessageCtl send;
    send.CTL = qint16(kind);
    send.CH = from;
    send.CH2 = to;
    const comCon::FieldSpan span = comCon::controlFieldSpan(kind, send);
    if (!span.valid()) {
        qCDebug(lcWidgets) << "PageEdit: no send from" << int(from.type) << int(from.num) << "to" << int(to.type)
                           << int(to.num);
        return nullptr;
    }
    return record + span.offset;
}

} // namespace PageEdit
