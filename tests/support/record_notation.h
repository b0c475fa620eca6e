#pragma once

// How tests write the bytes a frame or record should carry and the messages
// that ask for them: bytes in hex, a parameter record behind its mark, a run
// of counting values, and a control message. Bytes of the parameter image
// itself are set and checked in image notation (image_notation.h).

#include "core/comcon_types.h"

#include <QByteArray>
#include <QList>

inline QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// F0 F1 F2 and the record's bytes given in hex.
inline QByteArray rec(const char* text) { return hex("f0f1f2") + hex(text); }

// count values first, first + 1, ...
inline QByteArray run(int first, int count)
{
    QByteArray values;
    for (int i = 0; i < count; ++i)
        values.append(char(first + i));
    return values;
}

inline MessageCtl message(int ctl, unionCH ch, int value = 0, unionCH ch2 = unionCH(), QList<unionCH> list = {})
{
    MessageCtl msg;
    msg.CTL = qint16(ctl);
    msg.CH = ch;
    msg.value = value;
    msg.CH2 = ch2;
    msg.list = list;
    return msg;
}
