#pragma once

// "DCA.txt" of every scene directory: the levels and mutes of the 16 DCA
// groups and the DCA membership of channels 0..81, as twelve scene records.
// "AutoMix.txt" of the current state: the two auto-mix groups X and Y (eight
// channel slots and a priority channel each), their gain compensation and the
// auto-mix switch, as five records of their own, e.g.
// "<V1-AUTOMIX-GAIN:X:1:2:be>". Scene numbers as in comcon_storage.h.

#include <QString>

namespace comCon {

// The twelve DCA records, as "DCA.txt" and the scene export hold them.
QString dcaRecordsText();

// Writes "DCA.txt" of scene `mode`; true when written.
bool Save_DCA(int mode);
// Applies "DCA.txt" of scene `mode`: every record goes first to the scene
// export's parser, then to the channel record parser; what the file does not
// mention keeps its value. Without the file every DCA level, mute and the
// memberships of channels 0..81 become 0.
void DataInit_DCA(int mode);

// Writes "AutoMix.txt" of the current state; true when written.
bool AutoMixSave();
// Resets the auto-mix state (switch off, gains 190, all slots and priority
// channels empty, no input in a group), then applies "AutoMix.txt" of the
// current state and counts the occupied slots of each group.
void DataInit_Auto();
// Applies one auto-mix record: slots and priority channel of a group (count
// 1..17 items), a group's gain compensation (kept within 135..215) or the
// switch. Every channel named gets its group in record byte 28. A record that
// is short, malformed or unknown changes nothing.
void Anal_AutoMix(const QString& record);

} // namespace comCon
