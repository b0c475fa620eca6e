#include "storage/comcon_storage.h"

#include "core/platform.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <unistd.h>

namespace comCon {
namespace {

const QStringList TEXT_FILES{QStringLiteral("*.txt")};

QString defaultsDirectory() { return Platform::path(QStringLiteral("/Data/DEFAULTS")); }
QString defaultsArchive() { return Platform::path(QStringLiteral("/Data/Data.tar.gz")); }
QString presetDirectory() { return Platform::path(QStringLiteral("/Data/Fx")); }

bool copyFile(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        qDebug() << "comCon::copyFile: cannot read" << from << source.errorString();
        return false;
    }
    return !FileWrite(to, source.readAll());
}

// A user's own effect preset ("Fx2-User-5.txt"), as opposed to a factory one.
bool isUserPreset(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^Fx\\d+-User-\\d+\\.txt$"));
    return pattern.match(fileName).hasMatch();
}

// Puts the effect presets unpacked with the factory copies in place: every
// factory preset replaces its namesake, a user preset only fills a gap, so
// the operator's own presets survive a rebuild.
void installPresets(const QString& unpacked)
{
    const QString presets = presetDirectory();
    if (!QDir().mkpath(presets)) {
        qDebug() << "comCon::installPresets: cannot make" << presets;
        return;
    }
    const QStringList names = QDir(unpacked).entryList(QDir::Files);
    for (const QString& name : names) {
        const QString target = presets + QLatin1Char('/') + name;
        if (isUserPreset(name) && QFileInfo::exists(target))
            continue;
        copyFile(unpacked + QLatin1Char('/') + name, target);
    }
}

// Rebuilds "/Data/DEFAULTS" from the archive. On failure nothing of a half
// set is left behind, so the next lookup tries again instead of filling new
// scene directories from it.
bool rebuildDefaults()
{
    const QString defaults = defaultsDirectory();
    if (!QDir().mkdir(defaults)) {
        qDebug() << "comCon::rebuildDefaults: cannot make" << defaults;
        return false;
    }
    const QString archive = defaultsArchive();
    if (!QFileInfo::exists(archive)) {
        qDebug() << "comCon::rebuildDefaults: no archive" << archive;
        QDir(defaults).removeRecursively();
        return false;
    }
    const int status = Platform::runCommand(QStringLiteral("tar"),
        {QStringLiteral("-xzf"), archive, QStringLiteral("-C"), defaults},
        Platform::CommandScope::FilesBelowRoot);
    if (status != 0) {
        qDebug() << "comCon::rebuildDefaults: unpacking" << archive << "failed with" << status;
        QDir(defaults).removeRecursively();
        return false;
    }
    const QString unpackedPresets = defaults + QStringLiteral("/Fx");
    if (QFileInfo(unpackedPresets).isDir()) {
        installPresets(unpackedPresets);
        QDir(unpackedPresets).removeRecursively();
    }
    return true;
}

} // namespace

QString GetUsePath(int n)
{
    if (n == 0)
        return findUserPath(Platform::path(QStringLiteral("/Data/START/")));
    if (n >= 1 && n <= USER_MODES)
        return findUserPath(Platform::path(QStringLiteral("/Data/USER_%1/").arg(n)));
    qDebug() << "comCon::GetUsePath: no scene" << n;
    return QString();
}

QString findUserPath(const QString& directory)
{
    if (directory.isEmpty())
        return QString();
    const QFileInfo entry(directory);
    if (entry.exists()) {
        if (entry.isDir())
            return directory;
        qDebug() << "comCon::findUserPath: not a directory" << directory;
        return QString();
    }
    if (!QDir().mkdir(directory)) {
        qDebug() << "comCon::findUserPath: cannot make" << directory;
        return QString();
    }
    const bool rebuilt = !QFileInfo::exists(defaultsDirectory());
    if (rebuilt && !rebuildDefaults())
        return QString();
    copyFiles(defaultsDirectory(), directory, TEXT_FILES);
    if (rebuilt)
        syncFileSystems();
    return directory;
}

bool CopyDefault(int n)
{
    const QString from = GetUsePath(n);
    const QString to = GetUsePath(0);
    qDebug() << "comCon::CopyDefault===" << n << from << "->" << to;
    if (from.isEmpty() || to.isEmpty())
        return false;
    // Scene 0 onto itself: a copy would only rewrite each file with itself.
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath())
        return true;
    const bool copied = copyFiles(from, to, TEXT_FILES);
    syncFileSystems();
    return copied;
}

bool FileWrite(const QString& path, const QString& text)
{
    return FileWrite(path, text.toUtf8());
}

bool FileWrite(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug() << "comCon::FileWrite: cannot open" << path << file.errorString();
        return true;
    }
    const bool written = file.write(data) == data.size() && file.flush() && ::fdatasync(file.handle()) == 0;
    if (!written) {
        // Leaving without commit() discards the temporary file.
        qDebug() << "comCon::FileWrite: cannot write" << path << file.errorString();
        return true;
    }
    if (!file.commit()) {
        qDebug() << "comCon::FileWrite: cannot replace" << path << file.errorString();
        return true;
    }
    return false;
}

QByteArray FileRead(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "Open " + path + " failed.";
        return QByteArray();
    }
    return file.readAll();
}

QString OpenLoadModeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug().noquote() << "Open " + path + " failed.";
        return QString();
    }
    return withoutWhiteSpace(QString::fromUtf8(file.readAll()));
}

QString FileFilters(const QString& directory, const QStringList& nameFilters)
{
    const QDir dir(directory);
    if (!dir.exists())
        return QString();
    const QFileInfoList files = dir.entryInfoList(nameFilters, QDir::Files, QDir::Name | QDir::IgnoreCase);
    return files.isEmpty() ? QString() : files.last().absoluteFilePath();
}

bool copyFiles(const QString& fromDirectory, const QString& toDirectory, const QStringList& nameFilters)
{
    bool allCopied = true;
    const QStringList names = QDir(fromDirectory).entryList(nameFilters, QDir::Files | QDir::CaseSensitive);
    for (const QString& name : names) {
        if (!copyFile(QDir(fromDirectory).filePath(name), QDir(toDirectory).filePath(name)))
            allCopied = false;
    }
    return allCopied;
}

void syncFileSystems()
{
    ::sync();
}

QString withoutWhiteSpace(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            result.append(c);
    }
    return result;
}

} // namespace comCon
