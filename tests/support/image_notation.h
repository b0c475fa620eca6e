#pragma once

// The one notation tests use to set and check bytes of the parameter image,
// so a test can say which bytes a record sets in one line: "17.3=1e 18.3=28" is byte 3 of
// channel records 17 and 18; "@102882=03" an absolute byte of the image;
// "mode.0=cd" byte 0 of the effect block modes. Values are hex.

#include "core/comcon_state.h"

#include <QString>
#include <QStringList>

namespace ImageNotation {

struct Cell {
    unsigned char* byte = nullptr;
    QString name;
};

inline Cell cell(const QString& place)
{
    Cell c{nullptr, place};
    if (place.startsWith(QLatin1Char('@'))) {
        const int offset = place.mid(1).toInt();
        if (offset >= 0 && offset < comCon::IMAGE_SIZE)
            c.byte = comCon::UserData + offset;
    } else if (place.startsWith(QLatin1String("mode."))) {
        const int index = place.mid(5).toInt();
        if (index >= 0 && index < 20)
            c.byte = comCon::CurrentMode + index;
    } else {
        const QStringList at = place.split(QLatin1Char('.'));
        if (at.size() == 2)
            c.byte = comCon::recordBytes(at[0].toInt()) + at[1].toInt();
    }
    Q_ASSERT_X(c.byte, "ImageNotation", qPrintable(place));
    return c;
}

// Sets every byte of the list.
inline void set(const QString& list)
{
    for (const QString& entry : list.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList sides = entry.split(QLatin1Char('='));
        *cell(sides[0]).byte = static_cast<unsigned char>(sides[1].toInt(nullptr, 16));
    }
}

// The entries of the list the image does not hold, with what it holds
// instead; empty when it holds them all.
inline QString mismatches(const QString& list)
{
    QStringList wrong;
    for (const QString& entry : list.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList sides = entry.split(QLatin1Char('='));
        const Cell c = cell(sides[0]);
        const int expected = sides[1].toInt(nullptr, 16);
        if (*c.byte != expected)
            wrong << QStringLiteral("%1 is %2, not %3").arg(c.name).arg(*c.byte, 2, 16, QLatin1Char('0')).arg(sides[1]);
    }
    return wrong.join(QStringLiteral("; "));
}

} // namespace ImageNotation
