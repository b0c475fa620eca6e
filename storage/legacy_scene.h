#pragma once

// Readers of the older, fixed-layout state text: one unbroken run of hex
// fields whose meaning is given only by their position. They accept any text:
// fields past its end, or not hex, store 0.

#include <QString>

namespace comCon {

// The main console's channels (7310 characters).
void Anal_total(const QString& text);
// Expansion unit A's or B's channels (4944 characters each).
void Anal_EXA_total(const QString& text);
void Anal_EXB_total(const QString& text);

// Deletes the state files of the older layout at the top of "/Data".
void removeDefault();

} // namespace comCon
