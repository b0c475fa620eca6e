#pragma once

// The one reader of a typed or received IPv4 address: the network settings,
// the console pairing and the sync window all take an address only in this
// strict form.

#include <QString>

#include <optional>

namespace comCon {

// A dotted IPv4 address: exactly four decimal fields of 0-255, each one to
// three digits without a leading zero ("01" may read as octal elsewhere), and
// nothing else (no blanks, signs, host names or short forms). The address as a
// number in host order, the first field in the top byte; nothing for any other
// text.
std::optional<quint32> parseIpv4(const QString& text);

} // namespace comCon
