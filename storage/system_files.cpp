#include "storage/system_files.h"

#include "core/comcon_state.h"
#include "core/platform.h"
#include "storage/comcon_storage.h"
#include "storage/settings_io.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace comCon {
namespace {

const QString USER_MODE_NAME_FILE = QStringLiteral("UserModelName.txt");

// The settings line kinds, in the order a line is tested against them.
struct NetworkKey {
    const char* key;
    QString STR_SYS::*text;
};
const NetworkKey NETWORK_KEYS[] = {
    {"IP=", &STR_SYS::ip},
    {"Mask=", &STR_SYS::mask},
    {"Gateway=", &STR_SYS::gateway},
};

} // namespace

void DataInit_network()
{
    QFile file(Platform::path(QStringLiteral("/etc/eth0-setting")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Open network failed.";
        return;
    }
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        QString line = stream.readLine();
        for (const NetworkKey& kind : NETWORK_KEYS) {
            if (line.contains(QLatin1String(kind.key))) {
                SysData.*kind.text = line.remove(QLatin1String(kind.key));
                break;
            }
        }
    }
    file.close();
    get_mac();
}

void DataInit_ModelName()
{
    const QString path = Platform::path(QStringLiteral("/Model/ModelName.txt"));
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        SysData.productName = stream.readAll();
        return;
    }
    SettingsIo::logOpenFailed(path);
    SettingsIo::writeLocked(path, [] { return SysData.productName.toUtf8(); });
}

void DataInit_UserModelName()
{
    UserModelName.clear();
    const QDir data(Platform::path(QStringLiteral("/Data")));
    const QStringList entries = data.entryList({QStringLiteral("USER_*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        const int number = entry.mid(5).toInt();
        qDebug() << "comCon::DataInit_UserModelName" << entry << number;
        // Only a scene directory counts, so "USER_07" or "USER_x" never
        // stands in for "USER_7".
        if (number < 1 || number > USER_MODES || entry != QStringLiteral("USER_%1").arg(number))
            continue;
        const QString path = data.filePath(entry) + QLatin1Char('/') + USER_MODE_NAME_FILE;
        if (!QFileInfo::exists(path))
            continue;
        const QByteArray bytes = FileRead(path);
        const int nul = bytes.indexOf('\0');
        UserModelName.insert(number, QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul)));
    }
}

} // namespace comCon
