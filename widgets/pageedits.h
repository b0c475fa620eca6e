#pragma once

// How the channel, bus and effects pages and their editor panels announce an
// edit, and how they reach the record of the channel they show.
//
// An edit writes the channel's record first and then announces the change:
// the page builds a MessageCtl, offers it to the pending-message gate and,
// only when the gate takes it, emits sigDataChange with the origin
// "SEND_UI". A refused message is dropped; the record keeps what the caller
// wrote and the next edit sends again.

#include "core/comcon_image.h"
#include "core/comcon_types.h"
#include "widgets/widgets_log.h"

#include <QList>

namespace PageEdit {

// The origin of every page edit.
SendType uiOrigin();

// The three forms of a page's sendSignal. `refer` is 0 in all of them.
// Control kind, channel (type and number, each taken as a byte) and value;
// no second channel, no list.
MessageCtl message(int ctl, int type, int num, int value);
// A channel and a second channel (a send's destination); value 0.
MessageCtl message(int ctl, unionCH ch, unionCH target);
// A channel and a list of further channels; value 0.
MessageCtl message(int ctl, unionCH ch, const QList<unionCH>& list);

// Where the plain form of a page logs each message it announces: a tag
// followed by control kind, channel type, channel number and value.
using LogCategory = const QLoggingCategory& (*)();
struct EditLog {
    const char* tag = nullptr;   // null: nothing is logged
    LogCategory category = lcWidgets;
};

// Writes the debug line of `log` for the message: its tag, control kind,
// channel type, channel number and value, separated by single blanks.
// Nothing without a tag. The pages log what they announce and what they
// receive; a line per message is a debug line, off in a default run.
void logMessage(const MessageCtl& msg, const EditLog& log);

// Logs the message, then offers it to the gate (comCon::SignalSend). True
// when the gate took it.
bool offer(const MessageCtl& msg, const EditLog& log = {});

// Offers the message and, when the gate takes it, emits the page's
// sigDataChange(uiOrigin(), msg). True when emitted.
template <class Page>
bool announce(Page* page, const MessageCtl& msg, const EditLog& log = {})
{
    if (!offer(msg, log))
        return false;
    emit page->sigDataChange(uiOrigin(), msg);
    return true;
}

// The record of a channel a page shows or edits, or null, with a debug line,
// when the channel has none: no channel shown yet (0, 0), a type without
// records, or a number beyond its type. Every page reaches records through
// here, so a stray number from a peer or a file never touches the image
// outside its records.
StrCH* channelRecord(unionCH ch);
// The same for a page that counts its channels by ChannelIndex.
StrCH* channelRecordAt(int index);
// The same record as raw bytes, for the offsets the message kinds name.
unsigned char* channelRecordBytes(unionCH ch);

// The byte that holds the send level from `from` into `to`: an input-side
// channel's send into a local or expansion AUX bus, or a strip channel's send
// to a matrix, both kept in the sender's record (control_fields.h). Null,
// with a debug line, when either end names no channel with a record or the
// pair has no send, so a bus number beyond its family (EXA-AUX9, say) never
// reads a neighbouring field.
unsigned char* sendLevelByte(unionCH from, unionCH to);

} // namespace PageEdit
