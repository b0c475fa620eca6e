/*
 * Parses a dotted IPv4 address field by field, rejecting any text that breaks the strict form
 * before the number is complete.
 */
#include "core/ipv4_address.h"

#include <QStringList>

namespace comCon {

std::optional<quint32> parseIpv4(const QString& text)
{
    const QStringList fields = text.split(QLatin1Char('.'));
    if (fields.size() != 4)
        return std::nullopt;
    quint32 address = 0;
    for (const QString& field : fields) {
        if (field.isEmpty() || field.size() > 3 || (field.size() > 1 && field.startsWith(QLatin1Char('0'))))
            return std::nullopt;
        uint value = 0;
        for (const QChar c : field) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            value = value * 10 + uint(c.unicode() - '0');
        }
        if (value > 255)
            return std::nullopt;
        address = (address << 8) | value;
    }
    return address;
}

} // namespace comCon
