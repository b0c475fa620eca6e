#pragma once

// How tests write the bytes a frame or record should carry and the messages
// that ask for them: bytes in hex, a parameter record behind its mark, a run
// of counting values, and a control message. Bytes of the parameter image
// itself are set and checked in image notation (image_notation.h).
//
// Messages, channels and origins are shown in one notation everywhere, in
// expected values and in QCOMPARE's failure output alike:
//   channel   type.num                          "1.3"
//   message   kind@type.num[>type.num]=value[/refer][:type.num type.num ...]
//             "54@1.3=127", "90@1.0>4.1=1", "57@1.0=0:1.0 1.1"
//   origin    name[ ip:port]                     "SEND_UI", "NET_UDP_FD 10.0.0.2:36895"

#include "core/comcon_types.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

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

inline QString describe(unionCH ch)
{
    return QStringLiteral("%1.%2").arg(ch.type).arg(ch.num);
}

// The second channel, the reference and the channel list are shown only when
// the message carries them.
inline QString describe(const MessageCtl& msg)
{
    QString text = QStringLiteral("%1@").arg(msg.CTL) + describe(msg.CH);
    if (!msg.CH2.isNone())
        text += QLatin1Char('>') + describe(msg.CH2);
    text += QStringLiteral("=%1").arg(msg.value);
    if (msg.refer != 0)
        text += QStringLiteral("/%1").arg(msg.refer);
    if (!msg.list.isEmpty()) {
        QStringList listed;
        for (const unionCH ch : msg.list)
            listed << describe(ch);
        text += QLatin1Char(':') + listed.join(QLatin1Char(' '));
    }
    return text;
}

inline QStringList describe(const QList<MessageCtl>& messages)
{
    QStringList lines;
    for (const MessageCtl& msg : messages)
        lines << describe(msg);
    return lines;
}

inline QString describe(const SendType& origin)
{
    if (origin.ip.isEmpty() && origin.port.isEmpty())
        return origin.name;
    return origin.name + QLatin1Char(' ') + origin.ip + QLatin1Char(':') + origin.port;
}

// What QCOMPARE prints for these types: found by argument lookup, as QtTest
// asks for types of one's own (a copy made with new[], which QtTest frees).
// No QtTest header here: touch.h must come before the first one.
inline char* toString(const unionCH& ch) { return qstrdup(describe(ch).toUtf8().constData()); }
inline char* toString(const MessageCtl& msg) { return qstrdup(describe(msg).toUtf8().constData()); }
inline char* toString(const SendType& origin) { return qstrdup(describe(origin).toUtf8().constData()); }
