/*
 * Saves and restores four files of the current state in scene 0's directory, all as hex text that
 * is stripped of white space before hexAt reads it, so short or non-hex text gives 0. Channel
 * addresses in the key and layer files go through appendNumberFirst and numberFirstAt, which must
 * stay mirror images of each other. The sound-card file covers a fixed byte range of UserData, and
 * the Dante file covers every cell of the routing grid, read through flat pointers.
 */
#include "storage/setup_files.h"

#include "core/comcon_convert.h"
#include "core/comcon_state.h"
#include "core/image_field.h"
#include "storage/comcon_storage.h"
#include "storage/scene_records.h"
#include "storage/settings_io.h"

#include <QDebug>

namespace comCon {
namespace {

using namespace SettingsIo;

const QString KEY_FILE = QStringLiteral("CustomKey.txt");
const QString LAYER_FILE = QStringLiteral("CustomLayer.txt");
const QString SOUND_CARD_FILE = QStringLiteral("SoundCard.txt");
const QString DANTE_FILE = QStringLiteral("Dante.txt");

constexpr int KEYS = 8;
// The target type of the default keys, paired with number k+1 for key k.
constexpr unsigned char USER_MODE_TARGET = 17;
constexpr int SOUND_CARD_FIRST = 102833;
// Both ends are inclusive: 102881 - 102833 + 1 = 49 bytes, stored as 98 hex digits.
constexpr int SOUND_CARD_BYTES = 102881 - SOUND_CARD_FIRST + 1;
// Counts every cell of both grid dimensions, because gridCells walks the grid as one flat array.
constexpr int GRID_CELLS = int(sizeof(StrGlobal::danteGrid) / sizeof(qint32));

// Four digits: number byte, then type byte.
void appendNumberFirst(QString& text, unionCH channel)
{
    appendHexByte(text, channel.num);
    appendHexByte(text, channel.type);
}

unionCH numberFirstAt(const QString& text, int position)
{
    // The first two digits, the number, become the word's high byte: "0301" gives word 0x0301, so
    // type 0x01 and number 0x03.
    const int word = hexAt(text, position, 4);
    return unionCH(static_cast<unsigned char>(word & 0xFF), static_cast<unsigned char>(word >> 8));
}

unsigned char* soundCardBytes() { return UserData + SOUND_CARD_FIRST; }
qint32* gridCells() { return &global().danteGrid[0][0]; }

// The whole text without white space; empty when the file cannot be read.
std::optional<QString> compactText(const QString& fileName)
{
    const std::optional<QString> text = readText(scenePath(0, fileName));
    if (!text)
        return std::nullopt;
    return withoutWhiteSpace(*text);
}

} // namespace

const unionCH DEFAULT_LAYER[LAYER_SLOTS] = {
    {CHANNEL_INPUT, 0}, {CHANNEL_INPUT, 1}, {CHANNEL_INPUT, 2}, {CHANNEL_INPUT, 3},
    {CHANNEL_INPUT, 4}, {CHANNEL_INPUT, 5}, {CHANNEL_INPUT, 6}, {CHANNEL_INPUT, 7},
    {CHANNEL_INPUT, 8}, {CHANNEL_FX, 0}, {CHANNEL_FX, 1}, {CHANNEL_AUX, 0},
    {CHANNEL_AUX, 1}, {CHANNEL_AUX, 2}, {CHANNEL_AUX, 3}, {CHANNEL_AUX, 4},
};

void markLayerSlot(unionCH channel, int slot)
{
    if (channel.type == CHANNEL_NONE)
        return;
    const int index = checkedChannelIndex(channel);
    if (index >= 0)
        record(index).customLayerSlot = static_cast<unsigned char>(slot);
}

bool CustomKeySave()
{
    return saveText(0, KEY_FILE, [] {
        QString text;
        for (const CustomKeyRecord& key : customKeys()) {
            appendHexByte(text, key.KeyType);
            text += QLatin1Char(' ');
            appendNumberFirst(text, key.KeyTarget);
            text += QLatin1Char(' ');
            for (const unionCH& channel : key.KeyChannels)
                appendNumberFirst(text, channel);
            text += QStringLiteral("\r\n");
        }
        return text;
    });
}

void DataInit_CustomKey()
{
    // A missing file becomes empty text, which splits into one empty line; the next step drops it,
    // so the keys fall back to the defaults.
    QStringList lines = readText(scenePath(0, KEY_FILE)).value_or(QString()).split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();     // after the line end of the last line
    // Fewer than eight lines resets all eight keys; lines past the eighth are ignored.
    if (lines.size() < KEYS) {
        for (int k = 0; k < KEYS; ++k) {
            // Each key starts from its current record, and only its type, target and channels are
            // replaced.
            CustomKeyRecord key = customKey(k);
            key.KeyType = 1;
            key.KeyTarget = unionCH(USER_MODE_TARGET, static_cast<unsigned char>(k + 1));
            key.KeyChannels.clear();
            setCustomKey(k, key);
        }
        return;
    }
    for (int k = 0; k < KEYS; ++k) {
        const QString line = withoutWhiteSpace(lines[k]);
        CustomKeyRecord key = customKey(k);
        key.KeyType = hexAt(line, 0, 2);
        key.KeyTarget = numberFirstAt(line, 2);
        key.KeyChannels.clear();
        // The channels start after two type digits and four target digits, four digits each; a
        // trailing group shorter than four is read from the digits that are left.
        const QString channels = line.mid(6);
        for (int offset = 0; offset < channels.size(); offset += 4)
            key.KeyChannels.append(numberFirstAt(channels, offset));
        setCustomKey(k, key);
    }
}

bool CustomLayerSave()
{
    return saveText(0, LAYER_FILE, [] {
        QString text;
        for (int slot = 0; slot < LAYER_SLOTS; ++slot) {
            appendNumberFirst(text, CustomLayerCH[slot]);
            text += QLatin1Char(' ');
        }
        return text + QStringLiteral("\r\n");
    });
}

void DataInit_CustomLayer()
{
    // The old layer's marks are cleared before the new ones are set, so a channel that leaves the
    // layer drops its strip byte, while one that stays is marked again with its new slot.
    for (int slot = 0; slot < LAYER_SLOTS; ++slot)
        markLayerSlot(CustomLayerCH[slot], 0);
    const std::optional<QString> text = compactText(LAYER_FILE);
    for (int slot = 0; slot < LAYER_SLOTS; ++slot) {
        // With a file, slot s reads digits 4*s to 4*s+3 of the compacted text.
        CustomLayerCH[slot] = text ? numberFirstAt(*text, 4 * slot) : DEFAULT_LAYER[slot];
        markLayerSlot(CustomLayerCH[slot], slot + 1);
    }
}

bool Save_SoundCard()
{
    return saveText(0, SOUND_CARD_FILE, [] {
        QString text;
        for (int i = 0; i < SOUND_CARD_BYTES; ++i)
            appendHexByte(text, soundCardBytes()[i]);
        return text;
    });
}

void DataInit_SoundCard()
{
    const std::optional<QString> text = compactText(SOUND_CARD_FILE);
    // Unlike the Dante grid, a missing file leaves these bytes untouched.
    if (!text)
        return;
    for (int i = 0; i < SOUND_CARD_BYTES; ++i)
        soundCardBytes()[i] = static_cast<unsigned char>(hexAt(*text, 2 * i, 2));
}

bool Save_Dante()
{
    return saveText(0, DANTE_FILE, [] {
        QString text;
        text.reserve(2 * GRID_CELLS);
        for (int cell = 0; cell < GRID_CELLS; ++cell)
            appendHexByte(text, loadField(&gridCells()[cell]));   // the pages and peers edit it meanwhile
        return text;
    });
}

void DataInit_Dante()
{
    const QString text = compactText(DANTE_FILE).value_or(QString());
    for (int cell = 0; cell < GRID_CELLS; ++cell)
        gridCells()[cell] = hexAt(text, 2 * cell, 2);
}

} // namespace comCon
