#pragma once

// What the scene record families share: the runs of type keywords, the count
// check of one-keyword records and the record builder by full record name.
// Each family parses and writes the record names it owns; the dispatcher in
// scene_record_grammar.cpp offers every record to each family in turn.

#include "storage/scene_records.h"

#include <initializer_list>

namespace comCon {
namespace SceneRecordFamily {

// The type keywords that name runs of channel records, in table order.
enum Run { Input, Digit, Stereo, Fx, Aux, Main, InputA, AuxA, InputB, AuxB, Matrix, Dca, RunCount };

using RunSet = unsigned;
constexpr RunSet runSet(std::initializer_list<Run> members)
{
    RunSet set = 0;
    for (Run run : members)
        set |= 1u << run;
    return set;
}
constexpr bool contains(RunSet set, int run) { return run >= 0 && (set >> run) & 1u; }

const ChannelRun& runAt(int run);
// The Run of a type keyword, or -1.
int runIndex(const QString& keyword);

// For a one-keyword record (name, keyword, count, width, payload): reads the
// count and width, checks the payload holds count x width characters and clips
// the count to `limit` items. False, after a debug line, when the record must
// be skipped whole.
bool itemCount(const QStringList& parts, int limit, int& count);

// Clips a count read from a record to the `limit` items there is room for,
// with a debug line when it had to.
int clipped(const QString& name, const char* what, int count, int limit);

// DataMontage for a full record name such as "V2-COMP".
QString montage(const QString& name, QStringList& fields, QString& payload);

// The families. parse...() returns true when the record name is the family's
// (whether the record was applied or refused); write...() returns the record
// text, empty when the family does not build that name and keyword(s).
bool parseChannelBytes(const QStringList& parts);
QString writeChannelBytes(const QString& name, const QString& source, const QString& destination);
bool parseEq(const QStringList& parts);
QString writeEq(const QString& name, const QString& source, const QString& destination);
bool parseRouting(const QStringList& parts);
QString writeRouting(const QString& name, const QString& source, const QString& destination);
bool parseEffectsAndSources(const QStringList& parts);
QString writeEffectsAndSources(const QString& name, const QString& source, const QString& destination);

} // namespace SceneRecordFamily
} // namespace comCon
