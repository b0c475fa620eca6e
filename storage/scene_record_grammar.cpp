/*
 * Turns scene records to and from text and hands each record to the four families in a fixed
 * order. DataMontage builds "<V", the version, '-', the name, then ':'-separated fields and
 * payload, then ">\n". recordParts undoes this by stripping white space and angle brackets and
 * splitting at ':'. Anal_total_V2 and sceneRecordText try the families in the same order and stop
 * at the first that claims the record. The count, payload-size and number helpers here guard the
 * families' parsing.
 */
#include "storage/scene_record_family.h"

#include "core/channel_layout.h"
#include "core/comcon_convert.h"
#include "core/comcon_state.h"
#include "storage/comcon_storage.h"
#include "storage/storage_log.h"

#include <QDebug>

namespace comCon {

namespace SceneRecordFamily {
namespace {

// The run of a type as the channel layout states it.
constexpr ChannelRun runOf(ChannelType type)
{
    // Being constexpr, it lets the RUNS table be built at compile time from the channel layout.
    const ChannelLayoutRow row = layoutOf(type);
    return ChannelRun{row.recordRun, row.type, row.firstIndex, row.count};
}

// In the order of enum Run.
constexpr ChannelRun RUNS[RunCount] = {
    runOf(CHANNEL_INPUT),         runOf(CHANNEL_DIGIT),         runOf(CHANNEL_STEREO),
    runOf(CHANNEL_FX),            runOf(CHANNEL_AUX),           runOf(CHANNEL_MAIN),
    runOf(CHANNEL_SLAVE_A_INPUT), runOf(CHANNEL_SLAVE_A_AUX),   runOf(CHANNEL_SLAVE_B_INPUT),
    runOf(CHANNEL_SLAVE_B_AUX),   runOf(CHANNEL_MATRIX),        runOf(CHANNEL_DCA),
};

// Returns -1 for any character that is not a hex digit.
int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

// No bounds check, so callers must pass 0..RunCount-1.
const ChannelRun& runAt(int run) { return RUNS[run]; }

int runIndex(const QString& keyword)
{
    // A linear search that returns the first matching keyword.
    for (int run = 0; run < RunCount; ++run) {
        if (keyword == QLatin1String(RUNS[run].keyword))
            return run;
    }
    return -1;
}

int clipped(const QString& name, const char* what, int count, int limit)
{
    if (count <= limit)
        return count;
    qCDebug(lcStorage).noquote() << "comCon::Anal_total_V2" << name << what << count << "clipped to" << limit;
    return limit;
}

// Needs at least five parts; Anal_total_V2 and applyColors check that first.
bool itemCount(const QStringList& parts, int limit, int& count)
{
    const QString& name = parts[0];
    count = decimalField(parts[2]);
    const int width = decimalField(parts[3]);
    // A negative count or width fails payloadHolds.
    if (!payloadHolds(parts[4].size(), count, width)) {
        qCDebug(lcStorage).noquote() << "comCon::Anal_total_V2 Data size error" << name;
        return false;
    }
    // Width 0 passes the size check, so it is refused here.
    if (width <= 0) {
        qCDebug(lcStorage).noquote() << "comCon::Anal_total_V2" << name << "width" << parts[3] << "skipped";
        return false;
    }
    count = clipped(name, "count", count, limit);
    return true;
}

QString montage(const QString& name, QStringList& fields, QString& payload)
{
    // For "V2-COMP", dash is 2, so the version is mid(1, 1) = "2" and the name is "COMP".
    const int dash = name.indexOf(QLatin1Char('-'));
    return DataMontage(name.mid(1, dash - 1).toInt(), name.mid(dash + 1), fields, payload);
}

} // namespace SceneRecordFamily

using namespace SceneRecordFamily;

QString DataMontage(int version, const QString& name, QStringList& fields, QString& payload)
{
    // Sized once and filled in place: the payload of a record runs to
    // kilobytes, and each "+" of it would copy it again.
    const QString number = QString::number(version);
    // Counts "<V", number, '-', name, ':' plus payload, and ">\n", then adds one ':' per field
    // below. The ':' before the payload is counted even when the payload is empty.
    int size = 2 + number.size() + 1 + name.size() + 1 + payload.size() + 2;
    for (const QString& field : qAsConst(fields))
        size += 1 + field.size();
    QString text;
    text.reserve(size);
    text += QLatin1String("<V");
    text += number;
    text += QLatin1Char('-');
    text += name;
    for (const QString& field : qAsConst(fields)) {
        text += QLatin1Char(':');
        text += field;
    }
    // An empty payload adds no separator; version 1, name "MF" and field "a" give "<V1-MF:a>\n".
    if (!payload.isEmpty()) {
        text += QLatin1Char(':');
        text += payload;
    }
    text += QLatin1String(">\n");
    // Both arguments are emptied, so a caller must rebuild them before the next record.
    fields.clear();
    payload.clear();
    return text;
}

QStringList recordParts(const QString& record)
{
    QString cleaned = withoutWhiteSpace(record);
    cleaned.remove(QLatin1Char('<'));
    cleaned.remove(QLatin1Char('>'));
    // Empty parts are skipped, so "a::b" gives two parts and every later field shifts down by one.
    return cleaned.split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

void Anal_total_V2(const QString& record)
{
    const QStringList parts = recordParts(record);
    // Records with fewer than five parts, such as the header or short link records, are ignored.
    if (parts.size() < 5)
        return;
    // The first family that claims the record name ends the search, even if it refused the record.
    for (auto parse : {parseChannelBytes, parseEq, parseRouting, parseEffectsAndSources}) {
        if (parse(parts))
            return;
    }
}

void applySceneRecords(const QString& text)
{
    // Empty pieces from a trailing '>' are skipped.
    const QStringList records = text.split(QLatin1Char('>'), Qt::SkipEmptyParts);
    for (const QString& record : records)
        Anal_total_V2(record);
}

QString sceneRecordText(const QString& name, const QString& source, const QString& destination)
{
    // Empty text means no family builds that combination.
    for (auto write : {writeChannelBytes, writeEq, writeRouting, writeEffectsAndSources}) {
        const QString text = write(name, source, destination);
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

const ChannelRun* channelRun(const QString& keyword)
{
    const int run = runIndex(keyword);
    // nullptr for an unknown keyword; callers that dereference must pass a known one.
    return run < 0 ? nullptr : &runAt(run);
}

int hexAt(const QString& text, qint64 position, int digits)
{
    ok = false;
    if (position < 0 || position >= text.size())
        return 0;
    // Reads fewer digits at the end of the text: in "0a1", position 2 reads only "1", which is 1.
    const int available = int(qMin<qint64>(digits, text.size() - position));
    int value = 0;
    for (int i = 0; i < available; ++i) {
        const int digit = hexDigit(text[int(position) + i]);
        // A non-hex digit makes the whole value 0, as does a position outside the text.
        if (digit < 0)
            return 0;
        value = value * 16 + digit;
    }
    ok = true;
    return value;
}

int decimalField(const QString& text)
{
    bool isNumber = false;
    // A non-number also gives 0, the same as a field "0".
    const int value = text.toInt(&isNumber, 10);
    return isNumber ? value : 0;
}

bool payloadHolds(qint64 size, int count, int width, int destinations)
{
    if (count < 0 || width < 0 || destinations < 0)
        return false;
    qint64 items = 0;
    qint64 characters = 0;
    // count × destinations × width must fit in qint64 and be at most size; for example, count 8, 2
    // destinations and width 4 need 64 characters. The overflow check uses the GCC/Clang builtin.
    return !__builtin_mul_overflow(qint64(count), qint64(destinations), &items)
        && !__builtin_mul_overflow(items, qint64(width), &characters) && characters <= size;
}

} // namespace comCon
