#pragma once

// Access to the parameter image. The image is shared by the GUI thread, the
// message thread, the control-core thread and the meter workers without a
// common lock: every field is a byte or a 16- or 32-bit word written in one
// store, and readers tolerate a value that changes between two reads. Only
// the current channel is guarded, by lockRW.

#include "core/comcon_image.h"

#include <QReadWriteLock>
#include <QString>
#include <QtGlobal>

namespace comCon {

// The attached image, null until the shell (or a test) attaches it. Written by
// the GUI thread before any other thread starts; read by all.
inline unsigned char* UserData = nullptr;

inline ParameterImage& image() { return *reinterpret_cast<ParameterImage*>(UserData); }
inline StrGlobal& global() { return image().global; }
inline StrTail& tail() { return image().tail; }

// Record of a ChannelIndex; callers keep the index inside 0..199 (debug and
// sanitizer builds stop on any other index).
inline void assertRecordIndex(int index)
{
    Q_ASSERT_X(index >= 0 && index < CHANNEL_RECORDS, "comCon::record",
               qPrintable(QStringLiteral("channel index %1 lies outside the image").arg(index)));
    Q_UNUSED(index)
}
inline StrCH& record(int index)
{
    assertRecordIndex(index);
    return image().channel[index];
}
inline unsigned char* recordBytes(int index)
{
    assertRecordIndex(index);
    return UserData + recordOffset(index);
}

// Guards the current channel (global bytes 16144-16145) and FaderVal.
inline QReadWriteLock lockRW;

// The current channel, under lockRW.
unionCH getCurrentCH();
unionCH setCurrentCH(unionCH ch);

// Detaches nothing: forgets the image pointer, as at start.
void resetImageAccess();

} // namespace comCon
