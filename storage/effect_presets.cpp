#include "storage/effect_presets.h"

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

#include <cstddef>

namespace comCon {
namespace {

constexpr int FIRST_RETURN = 19;
constexpr int LAST_RETURN = 20;
constexpr int FACTORY_ENTRIES = 20;
constexpr int ENTRIES = 40;
constexpr int MODES = 5;
constexpr int EFFECT_BYTES = int(sizeof(StrEFF)) - 1;     // record bytes 369..409
constexpr int EQ_BANDS_STORED = 5;

bool isEffectReturn(int channel) { return channel >= FIRST_RETURN && channel <= LAST_RETURN; }
bool isLibraryEntry(int entry) { return entry >= 1 && entry <= ENTRIES; }

unsigned char* modesOf(int channel) { return CurrentMode + MODES * (channel - FIRST_RETURN); }
// Record bytes 369..409: the five effect blocks after the library entry.
unsigned char* effectBytesOf(int channel) { return recordBytes(channel) + offsetof(StrCH, eff) + 1; }

QString factoryPresetPath(int number)
{
    return Platform::path(QStringLiteral("/Data/Fx/Fx1-Preset-%1.txt").arg(number));
}

QString presetPath(int channel, int entry)
{
    if (entry <= FACTORY_ENTRIES)
        return factoryPresetPath(entry);
    return Platform::path(QStringLiteral("/Data/Fx/Fx%1-User-%2.txt").arg(channel - 18).arg(entry - FACTORY_ENTRIES));
}

QString presetText(int channel)
{
    const StrPEQ& eq = record(channel).eq;
    QString text;
    for (int i = 0; i < MODES; ++i)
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
    FieldReader read(text);
    for (int i = 0; i < MODES; ++i)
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
    OldHLType[channel].high = eq.hpfType ? eq.hpfType : 1;
    OldHLType[channel].low = eq.lpfType ? eq.lpfType : 1;
}

} // namespace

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

int openFxUserFile(int channel, int entry)
{
    if (!isEffectReturn(channel) || !isLibraryEntry(entry)) {
        qCDebug(lcStorage) << "comCon::openFxUserFile: no library entry" << entry << "for channel" << channel;
        return -1;
    }
    QString path = presetPath(channel, entry);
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
    record(channel).eff.lastPreset = static_cast<unsigned char>(entry);
    applyPreset(channel, *text);
    return 0;
}

QByteArray Save_FxData(int channel)
{
    QByteArray bytes;
    if (isEffectReturn(channel)) {
        const StrPEQ& eq = record(channel).eq;
        const QByteArray open = QByteArray::fromHex("F0F1F2");
        const QByteArray close = QByteArray::fromHex("F2F1F0");
        bytes += open + QByteArray::fromHex("0401");
        bytes.append(reinterpret_cast<const char*>(modesOf(channel)), MODES);
        bytes.append(reinterpret_cast<const char*>(effectBytesOf(channel)), EFFECT_BYTES);
        bytes += close + open + QByteArray::fromHex("0105");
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
        bytes += close;
    }
    qCDebug(lcStorage) << "comCon::Save_FxData" << channel << bytes.toHex(' ');
    return bytes;
}

} // namespace comCon
