#include "factory_archives.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace factoryarchive {
namespace {

// Runs a program for real with `input` on its standard input; its standard
// output, or empty when it failed.
QByteArray run(const QString& program, const QStringList& arguments, const QByteArray& input = QByteArray())
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted())
        return QByteArray();
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The folder's files as an uncompressed tar archive, with "./"-names as the
// factory data tool writes them.
QByteArray tarOf(const QString& folder)
{
    return run(QStringLiteral("tar"), {QStringLiteral("-cf"), QStringLiteral("-"), QStringLiteral("-C"), folder,
                                       QStringLiteral(".")});
}

QByteArray gzip(const QByteArray& data)
{
    return run(QStringLiteral("gzip"), {QStringLiteral("-n"), QStringLiteral("-c")}, data);
}

// Writes the set whole() packs into `folder`.
bool writeTheSet(const QString& folder, int noiseBytes)
{
    QByteArray noise(noiseBytes, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(QRandomGenerator::global()->generate());
    return writeFile(folder + QStringLiteral("/NULL.txt"), noise)
           && writeFile(folder + QStringLiteral("/EXA_NULL.txt"), "factory unit A")
           && writeFile(folder + QStringLiteral("/EXB_NULL.txt"), "factory unit B")
           && writeFile(folder + QStringLiteral("/Other.txt"), "factory other")
           && writeFile(folder + QStringLiteral("/Fx/Fx1-Preset-1.txt"), "factory preset");
}

// The uncompressed tar of the set whole() packs; `change` may alter the
// folder it is packed from first.
QByteArray tarOfTheSet(int noiseBytes, const std::function<void(const QString&)>& change = {})
{
    QTemporaryDir folder;
    if (!writeTheSet(folder.path(), noiseBytes))
        return QByteArray();
    if (change)
        change(folder.path());
    return tarOf(folder.path());
}

// The set, then a folder "Other.txt" holding a file, appended by tar as it
// appends any folder: one name is both a file and a folder.
QByteArray tarWithAFileAndAFolderOfOneName()
{
    QTemporaryDir set, clash, packing;
    const QString archive = packing.filePath(QStringLiteral("clash.tar"));
    if (!writeTheSet(set.path(), 100) || !writeFile(clash.path() + QStringLiteral("/Other.txt/inside.txt"), "inside")
        || QProcess::execute(QStringLiteral("tar"), {QStringLiteral("-cf"), archive, QStringLiteral("-C"), set.path(),
                                                     QStringLiteral(".")}) != 0
        || QProcess::execute(QStringLiteral("tar"), {QStringLiteral("-rf"), archive, QStringLiteral("-C"), clash.path(),
                                                     QStringLiteral("./Other.txt")}) != 0)
        return QByteArray();
    QFile file(archive);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray withByteChanged(QByteArray bytes, int at)
{
    if (at >= 0 && at < bytes.size())
        bytes[at] = static_cast<char>(bytes.at(at) ^ 0x5a);
    return bytes;
}

} // namespace

QByteArray whole(int noiseBytes)
{
    return gzip(tarOfTheSet(noiseBytes));
}

QList<Broken> broken()
{
    const QByteArray tar = tarOfTheSet(20000);
    const QByteArray packed = gzip(tar);
    QTemporaryDir empty;
    return {
        {"a byte of the stream changed", withByteChanged(packed, packed.size() / 2)},
        {"the stream cut short", packed.left(packed.size() / 2)},
        {"an empty file", QByteArray()},
        {"gzip of nothing", gzip(QByteArray())},
        {"no gzip stream", tar},
        {"the archive cut short inside a whole stream", gzip(tar.left(tar.size() / 2))},
        // The first entry's name: its header's checksum no longer holds.
        {"an entry header damaged", gzip(withByteChanged(tar, 3))},
        {"no file in it", gzip(tarOf(empty.path()))},
        // Whole archives that do not hold a factory set where a start looks.
        {"the set inside a subfolder", gzip(tarOfTheSet(100, [](const QString& folder) {
             QDir(folder).mkdir(QStringLiteral("set"));
             for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
                 if (name != QLatin1String("set"))
                     QDir(folder).rename(name, QStringLiteral("set/") + name);
             }
         }))},
        {"a channel scene file missing",
         gzip(tarOfTheSet(100, [](const QString& folder) { QFile::remove(folder + QStringLiteral("/EXB_NULL.txt")); }))},
        {"no preset folder",
         gzip(tarOfTheSet(100, [](const QString& folder) { QDir(folder + QStringLiteral("/Fx")).removeRecursively(); }))},
        // Whole, with every required entry, yet it cannot unpack whole.
        {"a name used both as a file and as a folder", gzip(tarWithAFileAndAFolderOfOneName())},
    };
}

void addArchiveRows()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<bool>("whole");
    const QByteArray packed = whole();
    QVERIFY(!packed.isEmpty());
    QTest::newRow("a whole factory set") << packed << true;
    for (const Broken& archive : broken())
        QTest::newRow(archive.what) << archive.bytes << false;
}

QByteArray scriptPackage(const QByteArray& script)
{
    QTemporaryDir folder;
    if (!writeFile(folder.filePath(QStringLiteral("script.sh")), script))
        return QByteArray();
    return gzip(tarOf(folder.path()));
}

} // namespace factoryarchive
