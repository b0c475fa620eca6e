#include "storage/state_saving.h"

#include "core/comcon_convert.h"
#include "core/comcon_state.h"
#include "core/platform.h"
#include "storage/comcon_storage.h"
#include "storage/dca_automix.h"
#include "storage/scene_files.h"
#include "storage/scene_records.h"
#include "storage/settings_files.h"
#include "storage/settings_io.h"
#include "storage/setup_files.h"
#include "storage/software_update.h"
#include "storage/state_writes.h"
#include "storage/storage_log.h"
#include "storage/system_files.h"

#include <QDebug>
#include <QDir>

namespace comCon {
namespace {

const QString SAVE_FLAG_FILE = QStringLiteral("SaveFlag.txt");
constexpr int SAVE_RUNNING = 0x00;
constexpr int SAVE_FINISHED = 0x7f;

struct AreaSaver {
    SaveArea area;
    const char* what;
    bool (*save)();
};

// In the order the periodic save writes them; the main scene file comes last.
const AreaSaver AREA_SAVERS[] = {
    {SAVE_DANTE, "audio-network routing", Save_Dante},
    {SAVE_DCA, "DCA", [] { return Save_DCA(0); }},
    {SAVE_AUTO_MIX, "auto-mix", AutoMixSave},
    {SAVE_CUSTOM_LAYER, "custom layer", CustomLayerSave},
    {SAVE_SOUND_CARD, "sound card", Save_SoundCard},
    {SAVE_LOCAL_MODE, "console settings", Save_Other},
    {SAVE_COLOR, "channel colours", [] { return ColorSave(0); }},
    {SAVE_NAME, "channel names", [] { return NameSave(0); }},
    {SAVE_SLAVE_A, "expansion unit A", [] { return Save_SlaveA(0); }},
    {SAVE_SLAVE_B, "expansion unit B", [] { return Save_SlaveB(0); }},
    {SAVE_LINK, "link groups", [] { return Save_Link(0); }},
    {SAVE_LOCAL, "main channels", [] { return Save_UserData(0); }},
};

// Every file is replaced whole by FileWrite, so a save cut short leaves each
// file complete, old or new: only files that are missing or cannot be read
// are taken from the factory copies. The flag comes last, so a repair that
// is itself cut short is done again at the next start.
void repairFromFactoryCopies(const QString& current)
{
    const QString defaults = Platform::path(QStringLiteral("/Data/DEFAULTS/"));
    bool repaired = true;
    const QStringList names = QDir(defaults).entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        if (name == SAVE_FLAG_FILE || readStoredFile(current + name, SCENE_FILE_LIMIT))
            continue;
        qCDebug(lcStorage) << "comCon::readFileFlag: restoring" << name << "from the factory copies";
        repaired = copyStoredFile(defaults + name, current + name) && repaired;
    }
    syncFileSystems();
    if (!repaired) {
        qCDebug(lcStorage) << "comCon::readFileFlag: not every missing file could be restored from" << defaults;
        return;
    }
    if (names.contains(SAVE_FLAG_FILE))
        copyStoredFile(defaults + SAVE_FLAG_FILE, current + SAVE_FLAG_FILE);
}

} // namespace

bool Save_flag(int value)
{
    return SettingsIo::saveText(0, SAVE_FLAG_FILE, [value] { return ToHex_Char(value); });
}

InterruptedRun finishInterruptedRun()
{
    const SoftwareUpdate::Finished update = SoftwareUpdate::finishInterrupted();
    removeInterruptedWrites(update.kept);
    settleInterruptedNetworkApply();
    return update.programReplaced ? InterruptedRun::ProgramReplaced : InterruptedRun::Settled;
}

void readFileFlag()
{
    const QString current = GetUsePath(0);
    const std::optional<QString> text = SettingsIo::readText(current.isEmpty() ? QString() : current + SAVE_FLAG_FILE);
    if (!text)
        return;
    if (hexAt(withoutWhiteSpace(*text), 0, 2) == SAVE_FINISHED) {
        qCDebug(lcStorage) << "===========comCon::readFileFlag()======0x7f=====";
        return;
    }
    repairFromFactoryCopies(current);
    qCDebug(lcStorage) << "===========comCon::readFileFlag()======!0x7f=====";
}

void readFileDataInit()
{
    DataInit_Other();
    DataInit_network();
    DataInit_DCA(0);
    DataInit_UserModelName();
    DataInit_ModelName();
    DataInit_ChName(0);
    DataInit_Color(0);
    DataInit_Auto();
    DataInit_CustomKey();
    DataInit_CustomLayer();
    DataInit_SoundCard();
    DataInit_Dante();
    DataInit_ModeEq(0);
    DataInit_Link(0);
}

int saveCurrentState(int pending)
{
    // Every file is replaced whole (its bytes synced before its rename), so a
    // save cut short leaves each file old or new, whatever the flag says:
    // "00" and "7f" around the areas tell the next start that a save was
    // under way, and the folder's new names reach the disk together, in one
    // sync when the save ends.
    const StateWrites::Pass pass;
    if (!pass) {
        StateWrites::warnRefused(QStringLiteral("the current state"));
        return pending;
    }
    const SyncedWriteGroup save;
    Save_flag(SAVE_RUNNING);
    int failed = 0;
    for (const AreaSaver& saver : AREA_SAVERS) {
        if (!(pending & saver.area) || saver.save())
            continue;
        qCDebug(lcStorage) << "comCon::saveCurrentState:" << saver.what << "not saved, kept for the next save";
        failed |= saver.area;
    }
    Save_flag(SAVE_FINISHED);
    return failed;
}

bool saveUserMode(int n)
{
    // Each file is written whatever happened to the one before.
    const StateWrites::Pass pass;
    if (!pass) {
        StateWrites::warnRefused(QStringLiteral("user mode %1").arg(n));
        return false;
    }
    const SyncedWriteGroup files;
    const bool written[] = {Save_Link(n), ColorSave(n), NameSave(n), Save_SlaveA(n),
                            Save_SlaveB(n), Save_DCA(n), Save_UserData(n)};
    for (bool fileWritten : written) {
        if (!fileWritten) {
            qCDebug(lcStorage) << "comCon::saveUserMode" << n << "not every file was written";
            return false;
        }
    }
    return true;
}

} // namespace comCon
