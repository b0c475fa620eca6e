#pragma once

// The service access code that a software update asks for before it replaces
// the branding files (the start-up logo, the menu logo, the model name).
//
// The code is a setting of its own, "/Data/AccessCode.conf", kept as a salted
// digest, never as the code itself: one line "sha256:SALT:DIGEST", where SALT
// is a text of hexadecimal digits and DIGEST the lower-case hexadecimal
// SHA-256 of SALT followed by the code's UTF-8 bytes
// (printf '%s' "$SALT$CODE" | sha256sum). Without the file the console's
// factory code holds. A file that is there but cannot be read as such a line
// lets no code in until it is mended. The typed code is never logged, stored
// or shown.

#include <QString>

namespace comCon {

// Whether `typed` is the service access code, compared in a time that does
// not depend on how much of it is right.
bool accessCodeMatches(const QString& typed);

} // namespace comCon
