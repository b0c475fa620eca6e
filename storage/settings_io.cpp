#include "storage/settings_io.h"

#include "storage/comcon_storage.h"
#include "storage/state_writes.h"
#include "storage/storage_log.h"

#include <QDebug>
#include <QMutex>

#include <map>

namespace comCon {
namespace SettingsIo {
namespace {

// One lock per stored file, made on first use and kept for the process.
QMutex& lockOf(const QString& path)
{
    static QMutex registryLock;
    static std::map<QString, QMutex> locks;
    QMutexLocker locker(&registryLock);
    return locks.try_emplace(path).first->second;
}

QByteArray beforeFirstNul(const QByteArray& bytes)
{
    const int nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.left(nul);
}

} // namespace

void logOpenFailed(const QString& path)
{
    qCDebug(lcStorage).noquote() << "Open" << path << "failed.";
}

QString scenePath(int scene, const QString& fileName)
{
    const QString directory = GetUsePath(scene);
    if (directory.isEmpty()) {
        qCDebug(lcStorage).noquote() << "comCon: no scene directory" << scene << "for" << fileName;
        return QString();
    }
    return directory + fileName;
}

std::optional<QString> readText(const QString& path)
{
    const std::optional<QByteArray> content = readStoredFile(path, SETTINGS_FILE_LIMIT, QIODevice::Text);
    if (!content) {
        logOpenFailed(path);
        return std::nullopt;
    }
    return QString::fromUtf8(beforeFirstNul(*content));
}

std::optional<QByteArray> readBytes(const QString& path)
{
    return readStoredFile(path, SETTINGS_FILE_LIMIT);
}

bool writeLocked(const QString& path, const std::function<QByteArray()>& content)
{
    if (path.isEmpty())
        return false;
    // Held around building the content as well: the update that closes the
    // state waits for a write under way to end.
    const StateWrites::Pass pass;
    QMutexLocker locker(&lockOf(path));
    if (FileWrite(path, content())) {
        logOpenFailed(path);
        return false;
    }
    return true;
}

bool saveText(int scene, const QString& fileName, const std::function<QString()>& text)
{
    return writeLocked(scenePath(scene, fileName), [&text] { return text().toUtf8(); });
}

} // namespace SettingsIo
} // namespace comCon
