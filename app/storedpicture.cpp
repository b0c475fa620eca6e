#include "app/storedpicture.h"

#include "core/platform.h"
#include "storage/comcon_storage.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPixmapCache>

#include <optional>

namespace {

// A picture bigger than this is not the console's own.
constexpr qint64 kPictureLimit = 16 * 1024 * 1024;

} // namespace

QPixmap storedPicture(const QString& consolePath)
{
    const QString path = Platform::path(consolePath);
    // Size and time of the last change in the key: a replaced file is decoded afresh.
    const QFileInfo file(path);
    const QString key = QStringLiteral("vevoro.data:%1:%2:%3")
                            .arg(path)
                            .arg(file.size())
                            .arg(file.lastModified().toMSecsSinceEpoch());
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    const std::optional<QByteArray> content = comCon::readStoredFile(path, kPictureLimit);
    if (content && picture.loadFromData(*content))
        QPixmapCache::insert(key, picture);
    return picture;
}
