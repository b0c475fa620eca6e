/*
 * Saves and restores the DCA state and the two auto-mix groups as text records in a scene
 * directory. The DCA file is built from the fader, mute and per-source send records and read back
 * piece by piece, split at '>', through the shared scene-record parsers. The auto-mix file is kept
 * only for the current state: AutoMixSave writes slot, gain and switch records, and DataInit_Auto
 * resets both groups, parses each record with Anal_AutoMix and then recounts the occupied slots.
 * AutoMixGroup bundles pointers into the global area so that groups X and Y share one code path.
 */
#include "storage/dca_automix.h"

#include "core/channel_layout.h"
#include "core/comcon_convert.h"
#include "core/comcon_state.h"
#include "storage/comcon_storage.h"
#include "storage/scene_export.h"
#include "storage/scene_records.h"
#include "storage/settings_io.h"
#include "storage/storage_log.h"

#include <QDebug>

#include <cstring>

namespace comCon {
namespace {

using namespace SettingsIo;

const QString DCA_FILE = QStringLiteral("DCA.txt");
const QString AUTO_MIX_FILE = QStringLiteral("AutoMix.txt");

constexpr int FIRST_DCA = firstChannelIndex(CHANNEL_DCA);
constexpr int DCAS = layoutOf(CHANNEL_DCA).count;
// Channels 0..81, all but the matrices and DCAs, carry a stored DCA membership.
constexpr int MEMBER_CHANNELS = firstChannelIndex(CHANNEL_MATRIX);

// The auto-mix page uses eight slots of each group; the groups have room for 16.
constexpr int STORED_SLOTS = 8;
// A group's slot array holds SLOTS entries, which are reset and counted here, but AutoMixSave
// writes only STORED_SLOTS of them, so slots 8..15 come back empty after a restart.
constexpr int SLOTS = 16;
// The reset gain lies inside GAIN_MIN..GAIN_MAX, the range a stored gain is clamped to.
constexpr unsigned char GAIN_RESET = 190;
constexpr unsigned char GAIN_MIN = 135;
constexpr unsigned char GAIN_MAX = 215;

// The two groups in the global area; group byte 28 of a member is `number`.
struct AutoMixGroup {
    const char* word;
    unsigned char number;
    // slot points at the group's array of SLOTS entries; priority, gain and occupied point at
    // single fields of global(), so a copy of this struct still writes the global area.
    unionCH* slot;
    unionCH* priority;
    unsigned char* gain;
    qint32* occupied;
};

AutoMixGroup groupX()
{
    StrGlobal& g = global();
    return {"X", 1, g.autoMixX, &g.autoMixExtraX, &g.autoMixGainX, &g.autoMixCountX};
}

AutoMixGroup groupY()
{
    StrGlobal& g = global();
    return {"Y", 2, g.autoMixY, &g.autoMixExtraY, &g.autoMixGainY, &g.autoMixCountY};
}

// Matches the word exactly ("X" or "Y"); any other word gives nothing, and Anal_AutoMix then
// ignores slot and gain records.
std::optional<AutoMixGroup> groupNamed(const QString& word)
{
    for (const AutoMixGroup& group : {groupX(), groupY()}) {
        if (word == QLatin1String(group.word))
            return group;
    }
    return std::nullopt;
}

// Item `item` of a payload of four-digit channel addresses, type byte first.
unionCH addressAt(const QString& payload, int item)
{
    // Item i spans hex digits 4i..4i+3: item 2 takes its type from digits 8-9 and its number from
    // digits 10-11.
    const int type = hexAt(payload, 4 * item, 2);
    const int number = hexAt(payload, 4 * item + 2, 2);
    return unionCH(static_cast<unsigned char>(type), static_cast<unsigned char>(number));
}

// Marks a channel named by an auto-mix slot as a member of `group`, when it
// has a record.
void markMember(unionCH channel, unsigned char group)
{
    // An empty slot names no channel and marks nothing.
    if (channel.type == CHANNEL_NONE)
        return;
    const int index = checkedChannelIndex(channel);
    if (index >= 0)
        record(index).autoMixGroup = group;
}

void resetAutoMix()
{
    StrGlobal& g = global();
    g.autoMixOn = 0;
    // Membership is cleared only on the three input kinds; a slot naming another channel that has
    // a record sets that channel's byte, which this reset leaves alone.
    for (ChannelType inputs : {CHANNEL_INPUT, CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_B_INPUT}) {
        for (int c = firstChannelIndex(inputs); c <= lastChannelIndex(inputs); ++c)
            record(c).autoMixGroup = 0;
    }
    for (const AutoMixGroup& group : {groupX(), groupY()}) {
        for (int i = 0; i < SLOTS; ++i)
            group.slot[i] = unionCH();
        *group.gain = GAIN_RESET;
        group.priority->type = CHANNEL_NONE;
        *group.occupied = 0;
    }
}

// Anal_AutoMix does not keep the counts, so this runs after every record is parsed, counting set
// slots across all 16.
void countOccupiedSlots()
{
    for (const AutoMixGroup& group : {groupX(), groupY()}) {
        *group.occupied = 0;
        for (int i = 0; i < SLOTS; ++i) {
            if (group.slot[i].type != CHANNEL_NONE)
                ++*group.occupied;
        }
    }
}

QString autoMixRecord(const QString& name, const QString& group, int count, int width, QString payload)
{
    QStringList fields{group, QString::number(count), QString::number(width)};
    return DataMontage(1, name, fields, payload);
}

} // namespace

QString dcaRecordsText()
{
    const char* const sources[] = {"INPUT", "FX", "DIGIT", "STEREO", "AUX", "MAIN",
                                   "INPUT_SLAVEA", "AUX_SLAVEA", "INPUT_SLAVEB", "AUX_SLAVEB"};
    QString text = sceneRecordText(QStringLiteral("V1-FADER_VOL"), QStringLiteral("DCA"))
        + sceneRecordText(QStringLiteral("V1-MUTE"), QStringLiteral("DCA"));
    for (const char* source : sources)
        text += sceneRecordText(QStringLiteral("V1-TO_SEND"), QLatin1String(source), QStringLiteral("DCA"));
    return text;
}

bool Save_DCA(int mode)
{
    return saveText(mode, DCA_FILE, dcaRecordsText);
}

void DataInit_DCA(int mode)
{
    const std::optional<QString> text = readText(scenePath(mode, DCA_FILE));
    // With no file, every DCA fader and mute and every membership of channels 0..81 is zeroed;
    // with a file nothing is reset first, so values the file lacks keep what they were.
    if (!text) {
        for (int d = FIRST_DCA; d < FIRST_DCA + DCAS; ++d) {
            record(d).fader = 0;
            record(d).mute = 0;
        }
        for (int c = 0; c < MEMBER_CHANNELS; ++c)
            std::memset(record(c).dca, 0, sizeof record(c).dca);
        return;
    }
    StoredTablesWriteLock tables;
    for (const QString& piece : withoutWhiteSpace(*text).split(QLatin1Char('>'), Qt::SkipEmptyParts)) {
        // Anal_total_V2 gets a piece only when Anal_total_Udisk declines it.
        if (!Anal_total_Udisk(piece))
            Anal_total_V2(piece);
    }
}

bool AutoMixSave()
{
    // Always scene 0: the auto-mix is not stored per user mode.
    return saveText(0, AUTO_MIX_FILE, [] {
        QString text;
        for (const AutoMixGroup& group : {groupX(), groupY()}) {
            QString payload;
            // Each slot is four hex digits, type then number; with the priority channel that makes
            // nine items of width 4, 36 digits per group.
            for (int i = 0; i < STORED_SLOTS; ++i) {
                appendHexByte(payload, group.slot[i].type);
                appendHexByte(payload, group.slot[i].num);
            }
            appendHexByte(payload, group.priority->type);
            appendHexByte(payload, group.priority->num);
            text += autoMixRecord(QStringLiteral("AUTOMIX"), QLatin1String(group.word), STORED_SLOTS + 1, 4, payload);
        }
        for (const AutoMixGroup& group : {groupX(), groupY()})
            text += autoMixRecord(QStringLiteral("AUTOMIX-GAIN"), QLatin1String(group.word), 1, 2, ToHex_Char(*group.gain));
        return text + autoMixRecord(QStringLiteral("AUTOMIX-SW"), QStringLiteral("SW"), 1, 2, ToHex_Char(global().autoMixOn));
    });
}

void DataInit_Auto()
{
    // Reset first, so a missing file or record leaves the slots empty, the gains at GAIN_RESET and
    // the switch off.
    resetAutoMix();
    const std::optional<QString> text = readText(scenePath(0, AUTO_MIX_FILE));
    if (!text)
        return;
    // Unlike DataInit_DCA, the text is split without removing white space.
    for (const QString& piece : text->split(QLatin1Char('>'), Qt::SkipEmptyParts))
        Anal_AutoMix(piece);
    countOccupiedSlots();
}

void Anal_AutoMix(const QString& record)
{
    const QStringList parts = recordParts(record);
    if (parts.size() < 5)
        return;
    const QString& name = parts[0];
    const int count = decimalField(parts[2]);
    const QString& payload = parts[4];
    // Parts are name, group word, item count, item width and payload; a payload too short for
    // count items of that width is refused before anything is read.
    if (!payloadHolds(payload.size(), count, decimalField(parts[3]))) {
        qCDebug(lcStorage).noquote() << "comCon::Anal_total_V2 Data size error " + name;
        return;
    }
    const std::optional<AutoMixGroup> group = groupNamed(parts[1]);
    if (name == QLatin1String("V1-AUTOMIX") && group) {
        // Slot items, then the priority channel: at most all 16 slots.
        if (count < 1 || count > SLOTS + 1) {
            qCDebug(lcStorage).noquote() << "comCon::Anal_AutoMix" << name << parts[1] << "count" << count << "refused";
            return;
        }
        // With count 9, items 0..7 fill slots 0..7 and item 8 (digits 32..35) becomes the priority
        // channel; higher slots keep their values. The limit of 17 keeps the slot index at most
        // 15.
        for (int i = 0; i < count - 1; ++i) {
            group->slot[i] = addressAt(payload, i);
            markMember(group->slot[i], group->number);
        }
        *group->priority = addressAt(payload, count - 1);
        markMember(*group->priority, group->number);
    } else if (name == QLatin1String("V1-AUTOMIX-GAIN") && group) {
        *group->gain = static_cast<unsigned char>(qBound<int>(GAIN_MIN, hexAt(payload, 0, 2), GAIN_MAX));
    } else if (name == QLatin1String("V1-AUTOMIX-SW")) {
        // The switch byte is stored as read, with no range check, whereas a stored gain of FF
        // (255) is clamped to 215.
        global().autoMixOn = hexAt(payload, 0, 2);
    }
}

} // namespace comCon
