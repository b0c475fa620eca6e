/*
 * Saves and loads the effect state of the effect returns: the block modes in CurrentMode, the
 * record bytes after the library entry, and the 5-band EQ. Preset files hold this state as hex
 * text, written by presetText, checked by presetTextValid and read back in the same order by
 * applyPreset. The export holds the same state as raw bytes in two marked blocks, written by
 * Save_FxData and read by exportBlock, applyEffectBlock and applyEqBlock. Both load paths check
 * their input before storing anything, and both reset the channel's OldHLType entry.
 */
#include "storage/effect_presets.h"

#include "core/channel_layout.h"
#include "core/comcon_fx_modes.h"
#include "core/comcon_records.h"
#include "core/comcon_state.h"
#include "core/platform.h"
#include "storage/comcon_storage.h"
#include "storage/scene_records.h"
#include "storage/settings_io.h"
#include "storage/storage_log.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>

#include <cstddef>

namespace comCon {
namespace {

constexpr int FIRST_RETURN = firstChannelIndex(CHANNEL_FX);
constexpr int LAST_RETURN = lastChannelIndex(CHANNEL_FX);
constexpr int FACTORY_ENTRIES = 20;
constexpr int ENTRIES = 40;
// One less than StrEFF because effectBytesOf skips the first byte of the effect record.
constexpr int EFFECT_BYTES = int(sizeof(StrEFF)) - 1;     // record bytes 369..409
constexpr int EQ_BANDS_STORED = 5;

bool isEffectReturn(int channel) { return channel >= FIRST_RETURN && channel <= LAST_RETURN; }
bool isLibraryEntry(int entry) { return entry >= 1 && entry <= ENTRIES; }

// Each return has EFFECT_BLOCK_COUNT modes in CurrentMode, located by its number counted from the
// first effect return.
unsigned char* modesOf(int channel) { return CurrentMode + fxModeIndex(channel - FIRST_RETURN, 0); }
// Record bytes 369..409: the five effect blocks after the library entry.
unsigned char* effectBytesOf(int channel) { return recordBytes(channel) + offsetof(StrCH, eff) + 1; }

// The reverb/delay mode of each factory preset, by entry: rooms a room mode,
// halls a hall mode, "REV+Delay" the delay-reverb and "S Delay+REV" the
// stereo delay-reverb mode; "Professional" the plate, "Strength" the spring,
// "Meeting" the short delay.
constexpr std::array<unsigned char, FACTORY_ENTRIES> kFactoryReverbModes = {{
    2, 3,               // Room 1: Small Room, Room 2: Large Room
    2, 2,               // Small Room 1, 2: Small Room
    3,                  // Big Room: Large Room
    0, 1, 1,            // Hall 1: Small Hall, Hall 2, 3: Large Hall
    8, 8, 8, 8, 8, 8,   // REV+Delay 1-6: Delay-Reverb
    9, 9, 9,            // S Delay+REV 1-3: Stereo Delay-Reverb
    4,                  // Professional: Small Plate
    5,                  // Strength: Spring 65
    11,                 // Meeting: Short Delay
}};
// This is evaluated at compile time by the static_assert below, so a table entry at or above
// REVERB_MODES stops the build.
constexpr bool factoryModesValid()
{
    for (unsigned char mode : kFactoryReverbModes) {
        if (mode >= REVERB_MODES)
            return false;
    }
    return true;
}
static_assert(factoryModesValid(), "every factory preset names a reverb/delay mode");

QString factoryPresetPath(int number)
{
    return Platform::path(QStringLiteral("/Data/Fx/Fx1-Preset-%1.txt").arg(number));
}

// Entries 1..20 map to the shared factory file and entries above 20 to the return's own user file.
// For example, channel 20 with entry 23 gives "Fx2-User-3.txt", since 20 - 18 = 2 and 23 - 20 = 3.
QString presetPath(int channel, int entry)
{
    if (entry <= FACTORY_ENTRIES)
        return factoryPresetPath(entry);
    return Platform::path(QStringLiteral("/Data/Fx/Fx%1-User-%2.txt").arg(channel - 18).arg(entry - FACTORY_ENTRIES));
}

// Bytes are written as two hex digits and words as four. Only the shapes of bands 1 and 5 are
// stored, so the shapes of the middle bands are not part of a preset.
QString presetText(int channel)
{
    const StrPEQ& eq = record(channel).eq;
    QString text;
    for (int i = 0; i < EFFECT_BLOCK_COUNT; ++i)
        appendHexByte(text, modesOf(channel)[i]);
    for (int i = 0; i < EFFECT_BYTES; ++i)
        appendHexByte(text, effectBytesOf(channel)[i]);
    appendHexByte(text, eq.sw);
    appendHexWord(text, eq.hpfFreq);
    appendHexByte(text, eq.hpfType);
    appendHexWord(text, eq.lpfFreq);
    appendHexByte(text, eq.lpfType);
    appendHexByte(text, eq.shape[0]);
    appendHexByte(text, eq.shape[4]);
    for (int band = 0; band < EQ_BANDS_STORED; ++band) {
        appendHexByte(text, eq.gain[band]);
        appendHexByte(text, eq.q[band]);
        appendHexWord(text, eq.freq[band]);
    }
    return text;
}

void applyPreset(int channel, const QString& text)
{
    StrPEQ& eq = record(channel).eq;
    // FieldReader reads fields in order from the start of the text. applyPreset relies on its
    // caller having checked the text's length and digits.
    FieldReader read(text);
    for (int i = 0; i < EFFECT_BLOCK_COUNT; ++i)
        modesOf(channel)[i] = read.byte();
    for (int i = 0; i < EFFECT_BYTES; ++i)
        effectBytesOf(channel)[i] = read.byte();
    eq.sw = read.byte();
    eq.hpfFreq = read.word();
    eq.hpfType = read.byte();
    eq.lpfFreq = read.word();
    eq.lpfType = read.byte();
    // The first band is a low shelf or peaking, the last a high shelf or peaking.
    eq.shape[0] = read.byte() ? 1 : 0;
    eq.shape[4] = read.byte() ? 2 : 0;
    for (int band = 0; band < EQ_BANDS_STORED; ++band) {
        eq.gain[band] = read.byte();
        eq.q[band] = read.byte();
        eq.freq[band] = read.word();
    }
    // A filter type of 0 is remembered as 1, so the remembered types are never 0.
    OldHLType[channel].high = eq.hpfType ? eq.hpfType : 1;
    OldHLType[channel].low = eq.lpfType ? eq.lpfType : 1;
}

// The two blocks of an effect export: marker, content, closing F2 F1 F0.
const QByteArray kExportOpen = QByteArray::fromHex("F0F1F2");
const QByteArray kExportClose = QByteArray::fromHex("F2F1F0");
const QByteArray kEffectBlockMark = kExportOpen + QByteArray::fromHex("0401");
const QByteArray kEqBlockMark = kExportOpen + QByteArray::fromHex("0105");
constexpr int EFFECT_BLOCK_BYTES = EFFECT_BLOCK_COUNT + EFFECT_BYTES;
// Switch, high-pass frequency (16 bit) and type, low-pass frequency and type,
// the shapes of bands 1 and 5, then gain, Q and frequency (16 bit) of bands 1-5.
constexpr int EQ_BLOCK_BYTES = 1 + 2 + 1 + 2 + 1 + 1 + 1 + EQ_BANDS_STORED * 4;

// The content of the block after `mark`; null when the data has no such block.
QByteArray exportBlock(const QByteArray& data, const QByteArray& mark)
{
    // The block is looked for only after the first occurrence of the marker.
    const int at = data.indexOf(mark);
    if (at < 0)
        return QByteArray();
    const int from = at + mark.size();
    // Without a closing F2 F1 F0 after the marker, the block runs to the end of the data.
    const int end = data.indexOf(kExportClose, from);
    QByteArray block = data.mid(from, end < 0 ? -1 : end - from);
    if (block.isNull())
        block = QByteArray("");     // a marker with nothing after it is a block too short
    return block;
}

unsigned char byteAt(const QByteArray& block, int i) { return static_cast<unsigned char>(block.at(i)); }
// The high byte comes first, so bytes 0x12 0x34 read as 0x1234.
int word16At(const QByteArray& block, int i) { return byteAt(block, i) << 8 | byteAt(block, i + 1); }

// The runs of the effect parameters in the export: wah, distortion, pitch,
// reverb/delay and modulation blocks, each with its switch first.
static_assert(sizeof(StrEFF::wah) + sizeof(StrEFF::dis) + sizeof(StrEFF::pit) + sizeof(StrEFF::rev)
                      + sizeof(StrEFF::mod)
                  == EFFECT_BYTES,
              "the export's five runs fill the effect parameters");

bool effectBlockValid(const QByteArray& block)
{
    if (block.size() < EFFECT_BLOCK_BYTES)
        return false;
    // The modes come first in the block, so the reverb and modulation modes sit at their own
    // FX_REV and FX_MOD indexes.
    return byteAt(block, FX_REV) < REVERB_MODES && byteAt(block, FX_MOD) < MODULATION_MODES;
}

void applyEffectBlock(int channel, const QByteArray& block)
{
    for (int i = 0; i < EFFECT_BLOCK_COUNT; ++i)
        modesOf(channel)[i] = byteAt(block, i);
    for (int i = 0; i < EFFECT_BYTES; ++i)
        effectBytesOf(channel)[i] = byteAt(block, EFFECT_BLOCK_COUNT + i);
}

// Unlike applyPreset, this stores the band shapes exactly as they appear in the export.
void applyEqBlock(int channel, const QByteArray& block)
{
    StrPEQ& eq = record(channel).eq;
    int at = 0;
    eq.sw = byteAt(block, at++);
    eq.hpfFreq = word16At(block, at);
    at += 2;
    eq.hpfType = byteAt(block, at++);
    eq.lpfFreq = word16At(block, at);
    at += 2;
    eq.lpfType = byteAt(block, at++);
    eq.shape[0] = byteAt(block, at++);
    eq.shape[4] = byteAt(block, at++);
    for (int band = 0; band < EQ_BANDS_STORED; ++band) {
        eq.gain[band] = byteAt(block, at++);
        eq.q[band] = byteAt(block, at++);
        eq.freq[band] = word16At(block, at);
        at += 2;
    }
    OldHLType[channel].high = eq.hpfType ? eq.hpfType : 1;
    OldHLType[channel].low = eq.lpfType ? eq.lpfType : 1;
}

} // namespace

// The result of writeLocked is negated, so true means failure. mkpath creates the Fx folder if it
// is missing.
bool SaveFxUserMode(int channel, int entry)
{
    if (!isEffectReturn(channel) || !isLibraryEntry(entry)) {
        qCDebug(lcStorage) << "comCon::SaveFxUserMode: no library entry" << entry << "for channel" << channel;
        return true;
    }
    const QString path = presetPath(channel, entry);
    QDir().mkpath(QFileInfo(path).path());
    return !SettingsIo::writeLocked(path, [channel] { return presetText(channel).toUtf8(); });
}

int factoryReverbMode(int entry)
{
    if (entry < 1 || entry > FACTORY_ENTRIES)
        return -1;
    return kFactoryReverbModes[entry - 1];
}

// Modes and the effect record are copied first and restored afterwards, even when a save fails.
// The loop stops at the first failed entry, so later factory presets are not written.
bool SaveFactoryPresets(int channel)
{
    if (!isEffectReturn(channel)) {
        qCDebug(lcStorage) << "comCon::SaveFactoryPresets: not an effect return" << channel;
        return true;
    }
    unsigned char* modes = modesOf(channel);
    StrEFF& eff = record(channel).eff;
    std::array<unsigned char, EFFECT_BLOCK_COUNT> keptModes{};
    std::copy(modes, modes + EFFECT_BLOCK_COUNT, keptModes.begin());
    const StrEFF keptEffect = eff;
    bool failed = false;
    for (int entry = 1; entry <= FACTORY_ENTRIES && !failed; ++entry) {
        const int mode = factoryReverbMode(entry);
        modes[FX_REV] = static_cast<unsigned char>(mode);
        // This sets the reverb/delay block's leading switch byte. FxPreData then fills in the
        // chosen mode's settings.
        eff.rev[0] = 127;
        FxPreData(&eff, FX_REV, mode);
        // Entries 1..20 resolve to the factory file paths in presetPath.
        failed = SaveFxUserMode(channel, entry);
    }
    std::copy(keptModes.begin(), keptModes.end(), modes);
    eff = keptEffect;
    return failed;
}

namespace {

// A preset file holds the effect block and the EQ block as hex digits, two
// per byte, optionally ended by a line end.
bool presetTextValid(QString text)
{
    // With five modes, 41 effect bytes and a 29-byte EQ, a preset needs 2 * (5 + 41 + 29) = 150
    // digits.
    constexpr int digits = 2 * (EFFECT_BLOCK_BYTES + EQ_BLOCK_BYTES);
    // Only one line end is removed. For example, a 152-character text ending in "\r\n" becomes 150
    // characters, while any further trailing characters make the length check fail.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(text.endsWith(QLatin1String("\r\n")) ? 2 : 1);
    if (text.size() != digits)
        return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
    });
}

} // namespace

int openFxUserFile(int channel, int entry)
{
    if (!isEffectReturn(channel) || !isLibraryEntry(entry)) {
        qCDebug(lcStorage) << "comCon::openFxUserFile: no library entry" << entry << "for channel" << channel;
        return -1;
    }
    QString path = presetPath(channel, entry);
    // Only user entries fall back. Entry 25 without a file loads "Fx1-Preset-5.txt", but a missing
    // factory file gives -1.
    if (!QFileInfo::exists(path)) {
        if (entry <= FACTORY_ENTRIES)
            return -1;
        path = factoryPresetPath(entry - FACTORY_ENTRIES);
    }
    const std::optional<QString> text = SettingsIo::readText(path);
    if (!text) {
        qCDebug(lcStorage) << "Open Load_user.txt failed.";
        return -1;
    }
    if (!presetTextValid(*text)) {
        qCDebug(lcStorage) << "comCon::openFxUserFile: not a preset" << path << text->size();
        return -1;
    }
    // The requested entry is recorded here, so after a fallback it holds 25 rather than 5. This
    // happens only after the text has passed its check.
    record(channel).eff.lastPreset = static_cast<unsigned char>(entry);
    applyPreset(channel, *text);
    return 0;
}

// For an effect return the export is 91 bytes: a 5-byte marker, 46 effect bytes and a 3-byte
// close, then a 5-byte marker, 29 EQ bytes and a 3-byte close.
QByteArray Save_FxData(int channel)
{
    QByteArray bytes;
    // Any other channel gives an empty array, which is still logged.
    if (isEffectReturn(channel)) {
        const StrPEQ& eq = record(channel).eq;
        bytes += kEffectBlockMark;
        bytes.append(reinterpret_cast<const char*>(modesOf(channel)), EFFECT_BLOCK_COUNT);
        bytes.append(reinterpret_cast<const char*>(effectBytesOf(channel)), EFFECT_BYTES);
        bytes += kExportClose + kEqBlockMark;
        bytes.append(static_cast<char>(eq.sw));
        bytes += freq16(eq.hpfFreq);
        bytes.append(static_cast<char>(eq.hpfType));
        bytes += freq16(eq.lpfFreq);
        bytes.append(static_cast<char>(eq.lpfType));
        bytes.append(static_cast<char>(eq.shape[0]));
        bytes.append(static_cast<char>(eq.shape[4]));
        for (int band = 0; band < EQ_BANDS_STORED; ++band) {
            bytes.append(static_cast<char>(eq.gain[band]));
            bytes.append(static_cast<char>(eq.q[band]));
            bytes += freq16(eq.freq[band]);
        }
        bytes += kExportClose;
    }
    qCDebug(lcStorage) << "comCon::Save_FxData" << channel << bytes.toHex(' ');
    return bytes;
}

// The EQ block is optional, but one that is present and shorter than its layout refuses the whole
// export. A marker with nothing after it counts as too short. Both checks happen before either
// block is stored.
FxExportResult applyFxExport(int channel, const QByteArray& data)
{
    if (!isEffectReturn(channel))
        return FxExportResult::NoEffectBlock;
    const QByteArray effect = exportBlock(data, kEffectBlockMark);
    if (effect.isNull())
        return FxExportResult::NoEffectBlock;
    const QByteArray eq = exportBlock(data, kEqBlockMark);
    if (!effectBlockValid(effect) || (!eq.isNull() && eq.size() < EQ_BLOCK_BYTES)) {
        qDebug() << "comCon::applyFxExport: export refused" << effect.size() << eq.size();
        return FxExportResult::Refused;
    }
    applyEffectBlock(channel, effect);
    if (eq.isNull())
        return FxExportResult::EffectOnly;
    applyEqBlock(channel, eq);
    return FxExportResult::EffectAndEq;
}

} // namespace comCon
