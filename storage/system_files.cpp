#include "storage/system_files.h"

#include "core/comcon_state.h"
#include "core/platform.h"
#include "storage/comcon_storage.h"
#include "storage/settings_io.h"
#include "storage/storage_log.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace comCon {
namespace {

// The settings line kinds, in the order a line is tested against them and
// the file is written.
struct NetworkKey {
    const char* key;
    QString STR_SYS::*text;
};
const NetworkKey NETWORK_KEYS[] = {
    {"IP=", &STR_SYS::ip},
    {"Mask=", &STR_SYS::mask},
    {"Gateway=", &STR_SYS::gateway},
};

QString networkSettingsPath() { return Platform::path(QStringLiteral("/etc/eth0-setting")); }
// Where an apply keeps what stood at the settings file's name until it is
// settled.
QString keptNetworkSettingsPath() { return networkSettingsPath() + QStringLiteral(".before-apply"); }

// The IP, mask and gateway texts of SysData from the settings file's lines.
void takeNetworkTexts(const QByteArray& content)
{
    QTextStream stream(content);
    while (!stream.atEnd()) {
        QString line = stream.readLine();
        for (const NetworkKey& kind : NETWORK_KEYS) {
            if (line.contains(QLatin1String(kind.key))) {
                SysData.*kind.text = line.remove(QLatin1String(kind.key));
                break;
            }
        }
    }
}

// A scene name is one line of a list: a name file longer than any name is
// refused (it reads as an empty name), a longer name is cut.
constexpr qint64 SCENE_NAME_FILE_LIMIT = 4096;

} // namespace

void DataInit_network()
{
    // A system file: it may be a link into the board's own configuration.
    const std::optional<QByteArray> content =
        readStoredFile(networkSettingsPath(), SETTINGS_FILE_LIMIT, QIODevice::Text, Links::Followed);
    if (content)
        takeNetworkTexts(*content);
    else
        qCDebug(lcStorage) << "Open network failed.";
    // The interface's address is there whatever became of the file.
    get_mac();
}

bool writeNetworkSettings(const STR_SYS& texts)
{
    QString content;
    for (const NetworkKey& kind : NETWORK_KEYS)
        content += QLatin1String(kind.key) + texts.*kind.text + QLatin1Char('\n');
    return !FileWrite(networkSettingsPath(), content);
}

bool replaceNetworkSettings(const STR_SYS& texts)
{
    const QByteArray path = QFile::encodeName(networkSettingsPath());
    const QByteArray kept = QFile::encodeName(keptNetworkSettingsPath());
    // A second name left by an apply that never ended (power lost) goes first.
    if (::unlink(kept.constData()) != 0 && errno != ENOENT) {
        qCWarning(lcStorage) << "comCon::replaceNetworkSettings: cannot remove" << kept << std::strerror(errno);
        return false;
    }
    // The entry itself, a link as a link: nothing is followed.
    if (::linkat(AT_FDCWD, path.constData(), AT_FDCWD, kept.constData(), 0) != 0 && errno != ENOENT) {
        qCWarning(lcStorage) << "comCon::replaceNetworkSettings: cannot keep" << path << std::strerror(errno);
        return false;
    }
    if (writeNetworkSettings(texts))
        return true;
    ::unlink(kept.constData());
    return false;
}

bool restoreNetworkSettings()
{
    if (putKeptEntryBack(keptNetworkSettingsPath(), networkSettingsPath()))
        return true;
    const QByteArray path = QFile::encodeName(networkSettingsPath());
    if (errno != ENOENT) {
        qCWarning(lcStorage) << "comCon::restoreNetworkSettings: cannot put back" << path << std::strerror(errno);
        return false;
    }
    // There was nothing at the name: nor is there now.
    return ::unlink(path.constData()) == 0 || errno == ENOENT;
}

void settleInterruptedNetworkApply()
{
    const QString path = networkSettingsPath();
    removeTemporariesOf(path);
    if (putKeptEntryBack(keptNetworkSettingsPath(), path))
        qCWarning(lcStorage) << "a network apply did not end: the settings in force before it are put back at" << path;
    else if (errno != ENOENT)
        qCWarning(lcStorage) << "a network apply did not end: cannot put back the settings in force before it at"
                             << path << std::strerror(errno);
}

void forgetPreviousNetworkSettings()
{
    const QByteArray kept = QFile::encodeName(keptNetworkSettingsPath());
    if (::unlink(kept.constData()) != 0 && errno != ENOENT)
        qCWarning(lcStorage) << "comCon::forgetPreviousNetworkSettings: cannot remove" << kept << std::strerror(errno);
}

void DataInit_ModelName()
{
    const QString path = Platform::path(QStringLiteral("/Model/ModelName.txt"));
    QDir().mkpath(QFileInfo(path).path());
    if (const std::optional<QByteArray> content = readStoredFile(path, SETTINGS_FILE_LIMIT, QIODevice::Text)) {
        QTextStream stream(*content);
        stream.setCodec("UTF-8");
        SysData.productName = stream.readAll();
        return;
    }
    SettingsIo::logOpenFailed(path);
    // Only a missing file is made; a refused one (a link, no regular file) stays.
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
        SettingsIo::writeLocked(path, [] { return SysData.productName.toUtf8(); });
}

QString boundedSceneName(const QString& name)
{
    if (name.size() <= SCENE_NAME_CHARACTERS)
        return name;
    // Never cut a character given as a surrogate pair in two.
    const int cut = name.at(SCENE_NAME_CHARACTERS - 1).isHighSurrogate() ? SCENE_NAME_CHARACTERS - 1
                                                                          : SCENE_NAME_CHARACTERS;
    qCDebug(lcStorage) << "comCon::boundedSceneName: name cut to" << cut << "characters";
    return name.left(cut);
}

void DataInit_UserModelName()
{
    StoredTablesWriteLock tables;
    clearSceneNames();
    const QDir data(Platform::path(QStringLiteral("/Data")));
    const QStringList entries = data.entryList({QStringLiteral("USER_*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        const int number = entry.mid(5).toInt();
        qCDebug(lcStorage) << "comCon::DataInit_UserModelName" << entry << number;
        // Only a scene directory counts, so "USER_07" or "USER_x" never
        // stands in for "USER_7".
        if (number < 1 || number > USER_MODES || entry != QStringLiteral("USER_%1").arg(number))
            continue;
        const QString path = data.filePath(entry) + QLatin1Char('/') + SCENE_NAME_FILE;
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            continue;
        const std::optional<QByteArray> bytes = readStoredFile(path, SCENE_NAME_FILE_LIMIT);
        if (!bytes)
            SettingsIo::logOpenFailed(path);
        const QByteArray content = bytes.value_or(QByteArray());
        const int nul = content.indexOf('\0');
        setSceneName(number, boundedSceneName(QString::fromUtf8(nul < 0 ? content : content.left(nul))));
    }
}

} // namespace comCon
