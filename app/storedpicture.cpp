/*
 * Maps a console path to a host path and serves the picture from QPixmapCache under a key of path,
 * size and modification time, decoding it only when no entry matches.
 */
#include "app/storedpicture.h"

#include "core/platform.h"
#include "storage/comcon_storage.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPixmapCache>

#include <optional>

namespace {

// Size and time of the last change in the key: a replaced file is decoded afresh.
QString cacheKey(const QString& path)
{
    const QFileInfo file(path);
    return QStringLiteral("vevoro.data:%1:%2:%3").arg(path).arg(file.size()).arg(file.lastModified().toMSecsSinceEpoch());
}

} // namespace

QPixmap storedPicture(const QString& consolePath)
{
    const QString path = Platform::path(consolePath);
    const QString key = cacheKey(path);
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    const std::optional<QByteArray> content = comCon::readStoredFile(path, comCon::PICTURE_FILE_LIMIT);
    // Only a decoded picture is cached, so a missing or unreadable file is read again on the next
    // call.
    if (content && picture.loadFromData(*content))
        QPixmapCache::insert(key, picture);
    return picture;
}

void forgetStoredPicture(const QString& consolePath)
{
    QPixmapCache::remove(cacheKey(Platform::path(consolePath)));
}
