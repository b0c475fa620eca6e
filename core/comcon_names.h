#pragma once

// The console's rule for user channel names. The small displays, the stored
// files and the peers all rely on it: a name fits in 8 bytes of GBK and is a
// single line of printable text.

#include <QString>

namespace comCon {

// Longest user channel name, in bytes of its GBK encoding.
constexpr int CHANNEL_NAME_GBK_BYTES = 8;

// Whether a user channel name obeys the rule: every character has a GBK
// encoding, the whole encoding takes at most 8 bytes, and there is no control
// character or line break. The empty name passes: it stands for "no user
// name" (the channel shows its default name).
bool isValidChannelName(const QString& name);

} // namespace comCon
