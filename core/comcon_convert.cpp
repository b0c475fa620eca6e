#include "core/comcon_convert.h"

namespace comCon {

QString ToHex_Char(int v)
{
    return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0'));
}

} // namespace comCon
