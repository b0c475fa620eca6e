#pragma once

// Conversions between raw parameter encodings and the numbers and texts shown
// or stored.

#include <QString>

namespace comCon {

// v in lower-case hexadecimal, at least two digits ("05", "7f", "12c"): the
// unit of every number in the stored text files.
QString ToHex_Char(int v);

} // namespace comCon
