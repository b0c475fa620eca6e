/*
 * Removes the parts of the stored state under "/Data" that a factory reset drops, choosing them by
 * the reset kind, and then syncs the file systems. Everything runs inside a StateWrites::Pass; if
 * that pass is refused, nothing is removed. removeMatching lists every entry of a folder, hidden
 * and system ones included, and removes each whose name matches its pattern through removeLogged,
 * which logs a failure and goes on.
 */
#include "storage/factory_reset.h"

#include "core/platform.h"
#include "storage/comcon_storage.h"
#include "storage/state_writes.h"
#include "storage/storage_log.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace comCon {
namespace {

void removeLogged(const QString& path)
{
    if (!removeEntry(path))
        qCWarning(lcStorage) << "factory reset: cannot remove" << path;
}

void removeMatching(const QString& folder, const QRegularExpression& pattern)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (pattern.match(entry.fileName()).hasMatch())
            removeLogged(entry.filePath());
    }
}

} // namespace

void removeFactoryResetFiles(int kind)
{
    const StateWrites::Pass pass;
    // A closed pass returns before any removal and before the sync.
    if (!pass) {
        qCWarning(lcStorage) << "factory reset: the stored state is closed until the restart";
        return;
    }
    const QString data = Platform::path(QStringLiteral("/Data"));
    removeLogged(data + QStringLiteral("/START"));
    removeLogged(data + QStringLiteral("/DEFAULTS"));
    // The operator's own effect presets ("Fx2-User-5.txt") go only with the
    // user modes; the factory ones come back from the archive.
    const QString presets = data + QStringLiteral("/Fx");
    // When "Fx" is a link, a file or absent, it is removed as one entry and not listed. Otherwise
    // the negative lookahead matches every name except "Fx<n>-User-<n>.txt", so only the user
    // presets stay.
    if (kind == RESET_ERASE_ALL || !QFileInfo(presets).isDir() || QFileInfo(presets).isSymLink())
        removeLogged(presets);
    else
        removeMatching(presets, QRegularExpression(QStringLiteral("^(?!Fx\\d+-User-\\d+\\.txt$)")));
    // A kind other than these two removes neither the settings files nor the user modes.
    if (kind == RESET_KEEP_USER_MODES || kind == RESET_ERASE_ALL)
        removeMatching(data, QRegularExpression(QStringLiteral("\\.txt$")));
    if (kind == RESET_ERASE_ALL)
        removeMatching(data, QRegularExpression(QStringLiteral("^USER_")));
    syncFileSystems();
}

} // namespace comCon
