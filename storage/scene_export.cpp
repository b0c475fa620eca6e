/*
 * Builds and reads the scene export text: a header record with the model word, then colour, name,
 * link, auto-mix and DCA records, then the main and both expansion-unit scene texts. Each record
 * builder hands its fields and payload to DataMontage. Import splits the file at '>' and offers
 * each record to Anal_total_Udisk, then to Anal_total_V2 when Anal_total_Udisk does not claim its
 * name. Export holds the stored-tables read lock and import the write lock. autoMixBytes gives
 * both directions one byte order for the auto-mix groups.
 */
#include "storage/scene_export.h"

#include "core/channel_layout.h"
#include "core/comcon_convert.h"
#include "core/comcon_names.h"
#include "core/comcon_state.h"
#include "storage/comcon_storage.h"
#include "storage/dca_automix.h"
#include "storage/scene_files.h"
#include "storage/scene_record_family.h"
#include "storage/scene_records.h"
#include "storage/storage_log.h"

#include <QDebug>
#include <QVector>

namespace comCon {
namespace {

using SceneRecordFamily::itemCount;

const QString MODEL_WORD = QStringLiteral("VEVORO");
const QLatin1String COLOR_RECORD("V1-CHANNEL_COLOR");
const QLatin1String NAME_RECORD("V1-CHANNEL_NAME");
const QLatin1String LINK_RECORD("V1-CHANNEL_LINK");
const QLatin1String AUTO_MIX_RECORD("V1-AUTO_MIXER");

// The runs whose colours the export carries, in the order it writes them.
const char* const COLOR_RUNS[] = {"INPUT", "STEREO", "DIGIT", "FX", "AUX", "MAIN",
                                  "INPUT_SLAVEA", "AUX_SLAVEA", "INPUT_SLAVEB", "AUX_SLAVEB"};
// applyLink accepts only indices below this as link members; from the first matrix channel on, a
// member is logged and skipped.
constexpr int LINKED_CHANNELS = firstChannelIndex(CHANNEL_MATRIX); // channels 0..81 have a stored link byte
constexpr int AUTO_MIX_EXPORTED_SLOTS = 8;
constexpr int AUTO_MIX_SLOTS = 16;

// Guards applyColors so that only the runs the export writes can take colours, even where
// channelRun knows other keywords.
bool isColorRun(const QString& keyword)
{
    for (const char* run : COLOR_RUNS) {
        if (keyword == QLatin1String(run))
            return true;
    }
    return false;
}

// A whole field read as hexadecimal; 0 when it is not.
int hexField(const QString& field)
{
    // An empty or non-hex field also yields 0, which applyLink takes as group 0 and applyAutoMix
    // as the off flag.
    bool isHex = false;
    const int value = field.toInt(&isHex, 16);
    return isHex ? value : 0;
}

// The auto-mix bytes the export carries, in its payload order, for that many slots
// per group.
QVector<unsigned char*> autoMixBytes(int slotCount)
{
    StrGlobal& g = global();
    QVector<unsigned char*> bytes;
    // One group is its gain byte, the priority channel's type and num, then type and num for each
    // slot. With 8 slots that is 3 + 16 = 19 bytes, and 38 for both groups.
    auto group = [&bytes, slotCount](unsigned char* gain, unionCH& priority, unionCH* slot) {
        bytes << gain << &priority.type << &priority.num;
        for (int i = 0; i < slotCount; ++i)
            bytes << &slot[i].type << &slot[i].num;
    };
    // X is listed before Y, and applyAutoMix fills the bytes back in this same order, so the two
    // must stay matched.
    group(&g.autoMixGainX, g.autoMixExtraX, g.autoMixX);
    group(&g.autoMixGainY, g.autoMixExtraY, g.autoMixY);
    return bytes;
}

QString colorRecords()
{
    QString text;
    // channelRun's result is dereferenced unchecked, so every keyword in COLOR_RUNS must be one it
    // knows.
    for (const char* keyword : COLOR_RUNS) {
        const ChannelRun* run = channelRun(QLatin1String(keyword));
        QString payload;
        for (int c = run->first; c < run->first + run->length; ++c)
            appendHexByte(payload, channelColour(c));
        // The width "2" matches the two hex digits appended per channel; on import itemCount
        // checks the payload against count times width.
        QStringList fields{QLatin1String(keyword), QString::number(run->length), QStringLiteral("2")};
        text += DataMontage(1, QStringLiteral("CHANNEL_COLOR"), fields, payload);
    }
    return text;
}

QString nameRecords()
{
    QString text;
    const QHash<int, QString> names = channelNames();
    // The records follow the QHash's iteration order, not channel order.
    for (auto entry = names.cbegin(); entry != names.cend(); ++entry) {
        // Keys outside 0..CHANNELS_IN_USE-1 are dropped rather than written.
        if (entry.key() < 0 || entry.key() >= CHANNELS_IN_USE)
            continue;
        // The channel is written as its message type and number, which applyName maps back through
        // checkedChannelIndex.
        const unionCH channel = ChDataToMsgData(entry.key());
        QStringList fields{ToHex_Char(channel.type), ToHex_Char(channel.num)};
        QString payload = entry.value();
        text += DataMontage(1, QStringLiteral("CHANNEL_NAME"), fields, payload);
    }
    return text;
}

QString linkRecords()
{
    QString text;
    const QList<QList<unionCH>> groups = linkGroups();
    // Indexes groups up to LINK_GROUPS-1, so linkGroups must return at least that many lists; an
    // empty group writes no record.
    for (int g = 0; g < LINK_GROUPS; ++g) {
        if (groups[g].isEmpty())
            continue;
        QStringList fields{ToHex_Char(g)};
        for (const unionCH& member : groups[g])
            fields << ToHex_Char(member.type) + ToHex_Char(member.num);
        QString noPayload;
        text += DataMontage(1, QStringLiteral("CHANNEL_LINK"), fields, noPayload);
    }
    return text;
}

QString autoMixRecord()
{
    QString payload;
    // Only the first 8 of the 16 slots per group are written.
    for (const unsigned char* byte : autoMixBytes(AUTO_MIX_EXPORTED_SLOTS))
        appendHexByte(payload, *byte);
    QStringList fields{QString::number(AUTO_MIX_EXPORTED_SLOTS),
                       QLatin1String(global().autoMixOn != 0 ? "7f" : "00")};
    return DataMontage(1, QStringLiteral("AUTO_MIXER"), fields, payload);
}

void applyColors(const QStringList& parts)
{
    // Expects name, keyword, count, width and payload.
    if (parts.size() < 5 || !isColorRun(parts[1]))
        return;
    const ChannelRun* run = channelRun(parts[1]);
    int count = 0;
    // The count is clipped to the run length, so extra colours are dropped; a shorter list leaves
    // the later channels' colours unchanged.
    if (!itemCount(parts, run->length, count))
        return;
    for (int j = 0; j < count; ++j)
        setChannelColour(run->first + j, hexAt(parts[4], 2 * j, 2));
}

void applyName(const QStringList& parts)
{
    if (parts.size() < 4)
        return;
    // Type and number are two hex fields; a malformed field reads as 0.
    const int index = checkedChannelIndex(static_cast<unsigned char>(hexField(parts[1])),
                                          static_cast<unsigned char>(hexField(parts[2])));
    if (index < 0) {
        qCDebug(lcStorage).noquote() << "comCon::Anal_total_Udisk: no channel" << parts[1] << parts[2] << "for a name";
        return;
    }
    if (!isValidChannelName(parts[3])) {
        qCDebug(lcStorage) << "comCon::Anal_total_Udisk: channel" << index << "keeps its default name; refused" << parts[3].left(32);
        return;
    }
    setChannelName(index, parts[3]);
}

// Makes group k exactly the listed channels. Members also get the group in
// their link byte and leave any other group, so the groups survive the next
// save of the link file.
void applyLink(const QStringList& parts)
{
    if (parts.size() < 3)
        return;
    const int group = hexField(parts[1]);
    if (group < 0 || group >= LINK_GROUPS)
        return;
    // Clears the link byte of the group's current members first, so a channel missing from the
    // file leaves the group entirely.
    for (const unionCH& member : linkGroup(group)) {
        const int index = checkedChannelIndex(member);
        if (index >= 0)
            record(index).linkGroup = 0;
    }
    setLinkGroup(group, {});
    for (int p = 2; p < parts.size(); ++p) {
        const unionCH member(static_cast<unsigned char>(hexAt(parts[p], 0, 2)),
                             static_cast<unsigned char>(hexAt(parts[p], 2, 2)));
        const int index = checkedChannelIndex(member);
        if (index < 0 || index >= LINKED_CHANNELS) {
            qCDebug(lcStorage).noquote() << "comCon::Anal_total_Udisk: no linkable channel" << parts[p];
            continue;
        }
        moveToLinkGroup(group, member);
        // The link byte is the group plus one, so 0 means no group; for example, group 3 is stored
        // as 4.
        record(index).linkGroup = static_cast<unsigned char>(group + 1);
    }
}

void applyAutoMix(const QStringList& parts)
{
    if (parts.size() < 4)
        return;
    // Expects name, slot count, on flag and payload.
    const int slotCount = decimalField(parts[1]);
    const QString& payload = parts[3];
    if (slotCount < 0 || slotCount > AUTO_MIX_SLOTS) {
        qCDebug(lcStorage).noquote() << "comCon::Anal_total_Udisk" << parts[0] << "slots" << parts[1] << "refused";
        return;
    }
    // Two hex digits per byte gives 12 + 8·slots characters; for 8 slots that is 76 characters for
    // 38 bytes.
    if (payload.size() < 8 * slotCount + 12) {
        qCDebug(lcStorage).noquote() << "comCon::Anal_total_V2 Data size error " << parts.mid(0, 4).join(QLatin1Char(' '));
        return;
    }
    // Set only after both checks pass, so a refused record changes nothing.
    global().autoMixOn = hexField(parts[2]);
    // Uses the file's slot count, so slots beyond it keep their values; a file with 8 slots leaves
    // slots 8 to 15 untouched.
    const QVector<unsigned char*> bytes = autoMixBytes(slotCount);
    for (int i = 0; i < bytes.size(); ++i)
        *bytes[i] = static_cast<unsigned char>(hexAt(payload, 2 * i, 2));
}

} // namespace

QString UserOtherDataToString()
{
    // Holds the read lock across every builder, so all the export-only records come from one
    // state.
    StoredTablesReadLock tables;
    QStringList noFields;
    QString noPayload;
    // The header goes first because headerRefused reads the first record.
    return DataMontage(1, MODEL_WORD, noFields, noPayload) + colorRecords() + nameRecords() + linkRecords()
        + autoMixRecord() + dcaRecordsText();
}

QString SaveUserModeDataUdisk()
{
    return UserOtherDataToString() + UserDataToString() + UserDataToString_Slave(CHANNEL_SLAVE_A_INPUT)
        + UserDataToString_Slave(CHANNEL_SLAVE_B_INPUT);
}

namespace {

QStringList exportRecords(const QString& path)
{
    // Each piece still carries its newline and '<', which recordParts strips.
    return OpenLoadModeFile(path).split(QLatin1Char('>'), Qt::SkipEmptyParts);
}

// A file of two records or more must open with the header naming this model;
// a shorter one is taken without a header.
bool headerRefused(const QStringList& records)
{
    if (records.size() < 2)
        return false;
    const QStringList header = recordParts(records.first());
    // value(0) returns an empty string when the header has no parts.
    qCDebug(lcStorage) << "comCon::localDataHandleUdisk" << header.value(0);
    // The first part keeps its version prefix, so the test uses contains rather than equality.
    return header.isEmpty() || !header[0].contains(MODEL_WORD);
}

} // namespace

bool sceneExportMatches(const QString& path)
{
    const QStringList records = exportRecords(path);
    // A file with no records fails; a file with a single record passes without any header check.
    return !records.isEmpty() && !headerRefused(records);
}

int localDataHandleUdisk(const QString& path)
{
    GEQ_Flag = 0;
    QStringList records = exportRecords(path);
    // The whole import under the lock: a save running meanwhile stores the
    // state before it or after it.
    StoredTablesWriteLock tables;
    // The refusal comes before any state changes.
    if (headerRefused(records))
        return -1;
    // Drops the header only under the same two-record rule headerRefused applies, so the record of
    // a one-record file is applied.
    if (records.size() >= 2)
        records.removeFirst();
    // Names are cleared after the header check, so a refused file keeps the current names.
    clearChannelNames();
    for (const QString& record : qAsConst(records)) {
        // Records this file does not own, including the scene-file and DCA records, fall through
        // to the families in Anal_total_V2.
        if (!Anal_total_Udisk(record))
            Anal_total_V2(record);
    }
    return 0;
}

bool Anal_total_Udisk(const QString& record)
{
    const QStringList parts = recordParts(record);
    if (parts.isEmpty())
        return false;
    const QString& name = parts[0];
    if (name == COLOR_RECORD)
        applyColors(parts);
    else if (name == NAME_RECORD)
        applyName(parts);
    else if (name == LINK_RECORD)
        applyLink(parts);
    else if (name == AUTO_MIX_RECORD)
        applyAutoMix(parts);
    else
        return false;
    // Returns true even when the apply function refused the record, so a malformed owned record
    // never reaches Anal_total_V2.
    return true;
}

QString exportFilePath(const QString& folder, const QString& name, const QString& extension)
{
    // Refuses the name itself, whatever the folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return QString();
    }
    return folder + QLatin1Char('/') + name + extension;
}

} // namespace comCon
