/*
 * Saves and restores the small settings files of a scene. Each writer rebuilds its whole file from
 * the in-memory state through saveText or writeLocked, and each DataInit reader applies the file
 * back. The link, colour and name files hold two hex digits per entry, read with hexAt, so short
 * or non-hex text gives 0; the EQ-mode file is raw bytes. "Other.txt" lives only in scene 0, and
 * the OTHER_SETTINGS table drives both its writer and its reader.
 */
#include "storage/settings_files.h"

#include "core/channel_layout.h"
#include "core/comcon_convert.h"
#include "core/comcon_names.h"
#include "core/comcon_records.h"
#include "core/comcon_state.h"
#include "core/image_field.h"
#include "storage/comcon_storage.h"
#include "storage/scene_records.h"
#include "storage/settings_io.h"
#include "storage/storage_log.h"

#include <QDebug>

namespace comCon {
namespace {

using namespace SettingsIo;

const QString LINK_FILE = QStringLiteral("LinkUser.txt");
const QString EQ_MODE_FILE = QStringLiteral("EqMode.txt");
const QString COLOR_FILE = QStringLiteral("ChannelsColor.txt");
const QString NAME_FILE = QStringLiteral("ChannelsName.txt");
const QString OTHER_FILE = QStringLiteral("Other.txt");

// ChannelIndex 0..81: everything but the matrices and DCAs, which come last.
constexpr int STORED_CHANNELS = firstChannelIndex(CHANNEL_MATRIX);
// ChannelIndex 0..33: the main console, up to its main bus.
constexpr int EQ_MODE_CHANNELS = lastChannelIndex(CHANNEL_MAIN) + 1;
// The only fader page value DataInit_Other keeps; any other stored page comes back as 0.
constexpr unsigned char CUSTOM_LAYER = 10;

// The keyed settings of "Other.txt" in the order they are written: the value
// stored and what reading it back does.
struct OtherSetting {
    const char* key;
    int (*stored)();
    // Receives the decimal field of the matching key, or 0 when that field is not a number; some
    // rows ignore it and reset to a fixed value.
    void (*restore)(int value);
};

const OtherSetting OTHER_SETTINGS[] = {
    {"SpectrumSW", [] { return isSpectrumSw ? 127 : 0; }, [](int v) { isSpectrumSw = v != 0; }},
    {"SpectrumColor", [] { return int(spectrumColorNum); }, [](int v) { spectrumColorNum = v; }},
    {"SpectrumHighlight", [] { return int(isSpectrumHighlight); }, [](int v) { isSpectrumHighlight = v; }},
    // The recorder always starts with 8 channels and no user mode counts as
    // recalled; the language always starts as English.
    {"Mp3TdmSW", [] { return int(tail().mp3TdmSw); }, [](int) { tail().mp3TdmSw = 127; }},
    {"CurrentMode", [] { return int(LoadMode); }, [](int) { LoadMode = 0; }},
    {"FootMode1", [] { return int(FootSW_Mode); }, [](int v) { FootSW_Mode = v; }},
    {"FootMode2", [] { return int(FootSW_Mode2); }, [](int v) { FootSW_Mode2 = v; }},
    {"Language", [] { return int(SysData.language); }, [](int) { SysData.language = 0; }},
    {"ScreenLock", [] { return Adjust_Lock ? 1 : 0; }, [](int v) { Adjust_Lock = v != 0; }},
    // Only the custom fader layer survives a restart.
    {"FaderLayer", [] { return int(loadField(&global().faderPage)); },
     [](int v) {
         // The value is cut to a byte before the comparison, so a stored 10 keeps the custom
         // layer, while a stored 3 gives page 0.
         const unsigned char layer = static_cast<unsigned char>(v);
         storeField(&global().faderPage, layer == CUSTOM_LAYER ? layer : 0);
     }},
};

} // namespace

bool Save_Link(int n)
{
    // Two hex digits per channel in ChannelIndex order, 164 digits for the 82 stored channels;
    // DataInit_Link reads digit pair c back as channel c.
    return saveText(n, LINK_FILE, [] {
        QString text;
        for (int c = 0; c < STORED_CHANNELS; ++c)
            appendHexByte(text, record(c).linkGroup);
        return text;
    });
}

void DataInit_Link(int n)
{
    const std::optional<QString> file = readText(scenePath(n, LINK_FILE));
    StoredTablesWriteLock tables;
    clearLinkGroups();
    if (!file) {
        for (int c = 0; c < STORED_CHANNELS; ++c)
            record(c).linkGroup = 0;
        return;
    }
    // White space, such as a trailing line feed, is removed first so that channel c's digits sit
    // exactly at 2*c.
    const QString text = withoutWhiteSpace(*file);
    qCDebug(lcStorage).noquote() << "comCon::DataInit_Link AllInformation" << text;
    for (int c = 0; c < STORED_CHANNELS; ++c) {
        unsigned char& link = record(c).linkGroup;
        link = static_cast<unsigned char>(hexAt(text, 2 * c, 2));
        // Link byte n means group n-1: "03" joins group 2, while "00" gives -1 and stays unlinked;
        // a byte past LINK_GROUPS is reset to 0.
        const int group = link - 1;
        if (group < 0 || group >= LINK_GROUPS) {
            link = 0;
            continue;
        }
        // The link groups hold inputs only: local and both expansion units'.
        const unionCH channel = ChDataToMsgData(c);
        // A non-input channel keeps a valid link byte but joins no group.
        if (isInputLike(channel.type))
            appendToLinkGroup(group, channel);
    }
}

bool Save_ModeEq(int n)
{
    // Calls writeLocked directly because the content is raw bytes, one per channel, taken from the
    // low byte of each isGeq entry.
    return writeLocked(scenePath(n, EQ_MODE_FILE), [] {
        QByteArray bytes(EQ_MODE_CHANNELS, '\0');
        for (int c = 0; c < EQ_MODE_CHANNELS; ++c)
            bytes[c] = static_cast<char>(isGeq[c] & 0xFF);
        return bytes;
    });
}

void DataInit_ModeEq(int n)
{
    const QByteArray bytes = readBytes(scenePath(n, EQ_MODE_FILE)).value_or(QByteArray());
    for (int c = 0; c < EQ_MODE_CHANNELS; ++c)
        isGeq[c] = c < bytes.size() ? static_cast<unsigned char>(bytes[c]) : 0;
}

bool ColorSave(int n)
{
    return saveText(n, COLOR_FILE, [] {
        // The read lock is taken inside the builder, so the colours are read while the file's
        // write lock is held.
        StoredTablesReadLock tables;
        QString text;
        for (int c = 0; c < STORED_CHANNELS; ++c)
            appendHexByte(text, channelColour(c));
        return text + QLatin1Char('\n');
    });
}

void DataInit_Color(int n)
{
    const QString text = readText(scenePath(n, COLOR_FILE)).value_or(QString());
    StoredTablesWriteLock tables;
    for (int c = 0; c < STORED_CHANNELS; ++c)
        setChannelColour(c, hexAt(text, 2 * c, 2));
}

bool NameSave(int n)
{
    return saveText(n, NAME_FILE, [n] {
        // QHash iteration order is unspecified, so the lines come out in no fixed channel order;
        // the reader does not depend on that order.
        const QHash<int, QString> names = channelNames();
        qCDebug(lcStorage) << "comCon::NameSave" << n << names.size();
        QString text;
        for (auto entry = names.cbegin(); entry != names.cend(); ++entry) {
            // The file has room for a two-digit index only.
            if (entry.key() < 0 || entry.key() >= CHANNELS_IN_USE)
                continue;
            // Two hex digits for the index, then the name and a line feed: channel 5 named Vox
            // gives "05Vox".
            appendHexByte(text, entry.key());
            text += entry.value() + QLatin1Char('\n');
        }
        return text;
    });
}

void DataInit_ChName(int n)
{
    const std::optional<QString> text = readText(scenePath(n, NAME_FILE));
    StoredTablesWriteLock tables;
    clearChannelNames();
    if (!text)
        return;
    for (const QString& line : text->split(QLatin1Char('\n'))) {
        if (line.isEmpty())
            continue;
        // hexAt reads at most two digits, so the index is 0..255 and never negative; only the
        // upper bound needs a check.
        const int index = hexAt(line, 0, 2);
        if (index >= CHANNELS_IN_USE) {
            qCDebug(lcStorage) << "comCon::DataInit_ChName: no channel" << index << "for" << line;
            continue;
        }
        const QString name = line.mid(2);
        if (!isValidChannelName(name)) {
            qCDebug(lcStorage) << "comCon::DataInit_ChName: channel" << index << "keeps its default name; refused" << name.left(32);
            continue;
        }
        setChannelName(index, name);
    }
}

bool Save_Other()
{
    // Always scene 0, because this file belongs to the current state and not to a stored scene.
    return saveText(0, OTHER_FILE, [] {
        QString text;
        for (const OtherSetting& setting : OTHER_SETTINGS)
            text += QStringLiteral("<%1:int:%2>").arg(QLatin1String(setting.key)).arg(setting.stored());
        return text;
    });
}

void DataInit_Other()
{
    qCDebug(lcStorage) << "comCon::DataInit_Other()";
    const std::optional<QString> text = readText(scenePath(0, OTHER_FILE));
    if (!text)
        return;
    // Splitting at '>' leaves pieces such as "<FootMode1:int:2"; splitting that at ':' gives
    // "<FootMode1", "int" and "2", and the third part is the value.
    for (const QString& piece : text->split(QLatin1Char('>'), Qt::SkipEmptyParts)) {
        const QStringList parts = piece.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (parts.size() < 3)
            continue;
        // Unknown keys are ignored, and a key that appears twice is applied twice, so the later
        // value stays.
        for (const OtherSetting& setting : OTHER_SETTINGS) {
            if (parts[0] == QLatin1Char('<') + QLatin1String(setting.key)) {
                setting.restore(decimalField(parts[2]));
                break;
            }
        }
    }
}

} // namespace comCon
