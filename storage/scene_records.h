#pragma once

// Scene records: the text lines in which the console stores channel
// parameters, e.g. "<V1-MUTE:INPUT:16:2:7f00...>\n". A record is the record
// name (version tag and base name), its fields (type keyword, count, width;
// routing records also a destination keyword and count) and a hex payload of
// one item per channel. One builder makes every record, one parser applies
// every channel record to the parameter image.

#include "core/channel_layout.h"
#include "core/comcon_convert.h"

#include <QString>
#include <QStringList>

namespace comCon {

// Where the effect returns' records start.
constexpr int FIRST_EFFECT_RETURN = firstChannelIndex(CHANNEL_FX);

// "<V" + version + "-" + name, ":" + each field, ":" + payload (only when not
// empty), ">" and a line feed. Empties `fields` and `payload` afterwards, so a
// writer reuses both for its next record.
QString DataMontage(int version, const QString& name, QStringList& fields, QString& payload);

// Applies one channel record to the parameter image, or ignores it. Nothing
// is ever stored outside the runs the record names; a record that fails its
// checks is skipped whole with a debug line, and items that are not hex store
// 0. Records of other parsers (names, colours, links, auto-mix) are ignored.
void Anal_total_V2(const QString& record);

// Applies every record of a scene record file's text, in order.
void applySceneRecords(const QString& text);

// The record `name` ("V1-MUTE", "V2-COMP", "V1-TO_SEND" ...) over the whole run
// of `source` and, for routing records, toward `destination`, built from the
// parameter image; empty when the parser would not take that combination.
QString sceneRecordText(const QString& name, const QString& source, const QString& destination = QString());

// Keeps local input `input` (0..15) in exactly one input-source group: that of
// local input `source` (0..15), its source.
void joinInputSourceGroup(int input, int source);

// ---- Pieces for the parsers of other records in the same grammar.

// The parts of a record: white space, "<" and ">" removed, split at ":",
// empty parts dropped.
QStringList recordParts(const QString& record);

// A type keyword and the run of channel records it names.
struct ChannelRun {
    const char* keyword;
    unsigned char type;     // ChannelType
    int first;              // ChannelIndex of the run's first channel
    int length;
};
// The run named by a type keyword (case-sensitive), or null.
const ChannelRun* channelRun(const QString& keyword);

// The number in the `digits` hex digits at `position` of `text`, upper or
// lower case (fewer digits when the text ends first); 0 when none remain or
// they are not all hex. Sets comCon::ok to whether the digits were valid.
int hexAt(const QString& text, qint64 position, int digits);

// Reads hexAt fields one after the other from the start of a text: two digits
// a byte, four a word (a frequency, a delay).
class FieldReader {
public:
    explicit FieldReader(const QString& text) : m_text(text) {}
    int byte() { return next(2); }
    int word() { return next(4); }

private:
    int next(int digits)
    {
        const int value = hexAt(m_text, m_position, digits);
        m_position += digits;
        return value;
    }

    const QString& m_text;
    qint64 m_position = 0;
};

// A decimal field; 0 when it is not a number.
int decimalField(const QString& text);

// Whether a payload of `size` characters holds `count` items of `width`
// characters, for `destinations` destinations: no factor is negative and
// their product, computed without overflow, is at most `size`. Counts come
// from files and peers, so any int may arrive here.
bool payloadHolds(qint64 size, int count, int width, int destinations = 1);

} // namespace comCon
