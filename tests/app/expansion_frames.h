#pragma once

// What the expansion units' tests share: a status report of both units and
// the frames written, told in words.

#include "window_fixture.h"

#include "core/comcon_dsp.h"
#include "core/comcon_expansion.h"
#include "core/comcon_meters.h"

#include <QList>
#include <QString>
#include <QStringList>

using window::Written;

namespace expansion_frames {

// One status report: the presence, awake, audio-link and amplifier bits.
struct Report {
    unsigned char present;
    unsigned char awake;
    unsigned char linked;
    unsigned char amplified;
};

// Sets the four bit sets as the report says, then lets `target` (the window
// or the expansion operations) evaluate them.
template <class Target>
inline void deliver(Target* target, const Report& report)
{
    comCon::Bit_ExandCount = report.present;
    comCon::Bit_ObjStatus = report.awake;
    comCon::Bit_SoundStatus = report.linked;
    comCon::Bit_BridgeStatus = report.amplified;
    target->onExandStatusChange();
}

// A DSP frame with its serial blanked, so frames of different serials compare.
inline QByteArray withoutSerial(QByteArray frame)
{
    if (frame.size() > 3)
        frame[3] = 0;
    return frame;
}

// What a written packet is, in words: "mute A", "restore B", "wake A",
// "sleep B", "data A", "query", "test on B", "test off A".
inline QString describe(const Written& written)
{
    const QByteArray& frame = written.pack.data;
    if (written.target.name == QLatin1String("GAIN_FX_FD")) {
        for (int unit = 0; unit < 2; ++unit) {
            const QString letter = unit == 0 ? QStringLiteral("A") : QStringLiteral("B");
            if (withoutSerial(frame) == withoutSerial(comCon::sendMuteData_EX(unit, 127).data))
                return QStringLiteral("mute ") + letter;
            if (withoutSerial(frame) == withoutSerial(comCon::sendMuteData_EX(unit, 0).data))
                return QStringLiteral("restore ") + letter;
        }
        return QStringLiteral("DSP ") + QString::fromLatin1(frame.toHex(' '));
    }
    if (written.target.name != QLatin1String("SLAVE_A") || frame.size() < 7 || !frame.startsWith("\xFA\x21\xD4"))
        return written.target.name + QLatin1Char(' ') + QString::fromLatin1(frame.toHex(' '));
    const auto body = [&](int i) { return static_cast<unsigned char>(frame.at(5 + i)); };
    if (body(0) == 255)
        return QStringLiteral("query");
    const QString letter = body(0) == comCon::EX_UNIT_A ? QStringLiteral("A") : QStringLiteral("B");
    switch (body(1)) {
    case 242: return (body(2) == 127 ? QStringLiteral("wake ") : QStringLiteral("sleep ")) + letter;
    case 240: return QStringLiteral("data ") + letter;
    case 0xD0: return (body(2) == 127 ? QStringLiteral("test on ") : QStringLiteral("test off ")) + letter;
    default: return QStringLiteral("unit ") + QString::fromLatin1(frame.toHex(' '));
    }
}

inline QStringList described(const QList<Written>& written)
{
    QStringList out;
    for (const Written& one : written)
        out << describe(one);
    return out;
}

} // namespace expansion_frames


Q_DECLARE_METATYPE(expansion_frames::Report)
Q_DECLARE_METATYPE(QList<expansion_frames::Report>)
