// Stored files and imports as an attacker or a broken disk leaves them: FIFOs
// and devices where files belong, links out of the root, files too big to be
// real, counts at the ends of int, names the console's name rule refuses; and
// links planted where the console writes. Whatever one file is, it is refused
// alone and the rest of the state loads.

#include "image_notation.h"
#include "storage/comcon_storage.h"
#include "storage/dca_automix.h"
#include "storage/scene_export.h"
#include "storage/scene_files.h"
#include "storage/settings_files.h"
#include "storage/setup_files.h"
#include "storage/state_saving.h"
#include "storage/system_files.h"
#include "testenvironment.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// One value per file of the current state, set before a save and looked for
// after a load.
struct Marker {
    const char* file;
    void (*set)();
    bool (*loaded)();
};

const Marker MARKERS[] = {
    {"NULL.txt", [] { ImageNotation::set("0.0=7f"); }, [] { return ImageNotation::mismatches("0.0=7f").isEmpty(); }},
    {"EXA_NULL.txt", [] { ImageNotation::set("34.0=6e"); }, [] { return ImageNotation::mismatches("34.0=6e").isEmpty(); }},
    {"EXB_NULL.txt", [] { ImageNotation::set("58.0=5d"); }, [] { return ImageNotation::mismatches("58.0=5d").isEmpty(); }},
    {"DCA.txt", [] { ImageNotation::set("90.0=4c"); }, [] { return ImageNotation::mismatches("90.0=4c").isEmpty(); }},
    {"ChannelsColor.txt", [] { comCon::setChannelColour(5, 3); }, [] { return comCon::channelColour(5) == 3; }},
    {"ChannelsName.txt", [] { comCon::setChannelName(5, QStringLiteral("Bass")); },
     [] { return comCon::channelName(5) == QStringLiteral("Bass"); }},
    {"LinkUser.txt", [] { ImageNotation::set("0.29=01 1.29=01"); }, [] { return comCon::linkGroup(0).size() == 2; }},
    {"Other.txt", [] { comCon::FootSW_Mode = 4; }, [] { return comCon::FootSW_Mode == 4; }},
    {"AutoMix.txt", [] { comCon::global().autoMixGainX = 160; }, [] { return comCon::global().autoMixGainX == 160; }},
    {"CustomLayer.txt", [] { comCon::CustomLayerCH[0] = unionCH(CHANNEL_AUX, 11); },
     [] { return comCon::CustomLayerCH[0] == unionCH(CHANNEL_AUX, 11); }},
    {"SoundCard.txt", [] { ImageNotation::set("@102833=aa"); }, [] { return ImageNotation::mismatches("@102833=aa").isEmpty(); }},
    {"Dante.txt", [] { comCon::global().danteGrid[7][3] = 127; }, [] { return comCon::global().danteGrid[7][3] == 127; }},
    {"EqMode.txt", [] { comCon::isGeq[21] = 1; }, [] { return comCon::isGeq[21] == 1; }},
    {"CustomKey.txt", [] { comCon::setCustomKey(2, {2, {unionCH(CHANNEL_INPUT, 4)}, unionCH(), 0}); },
     [] { return comCon::customKey(2).KeyChannels == QList<unionCH>{unionCH(CHANNEL_INPUT, 4)}; }},
};

// Saves every file of the current state with its marker.
void saveMarkedState(TestEnvironment& env)
{
    env.makeDir("/Data/START");
    for (const Marker& marker : MARKERS)
        marker.set();
    QVERIFY(comCon::saveCurrentState(0xFFF) == 0);
    QVERIFY(comCon::Save_ModeEq(0));
    QVERIFY(comCon::CustomKeySave());
}

// A normal start's loading, on a cleared state; the files whose marker came back.
QStringList loadedFiles(TestEnvironment& env)
{
    env.resetSharedState();
    comCon::FootSW_Mode = 1;
    comCon::readFileDataInit();
    comCon::readDataInit();
    comCon::readExADataInit(0);
    comCon::readExBDataInit(0);
    QStringList files;
    for (const Marker& marker : MARKERS) {
        if (marker.loaded())
            files << QLatin1String(marker.file);
    }
    return files;
}

QStringList allFilesBut(const QString& file)
{
    QStringList files;
    for (const Marker& marker : MARKERS) {
        if (file != QLatin1String(marker.file))
            files << QLatin1String(marker.file);
    }
    return files;
}

enum Planted { Fifo, EndlessDevice, LinkOutOfTheRoot, TooBig, Folder };

} // namespace

Q_DECLARE_METATYPE(Planted)

class HostileFilesTest : public QObject {
    Q_OBJECT
private slots:

    void hostileFileIsRefusedAndTheRestLoads_data();
    void hostileFileIsRefusedAndTheRestLoads();
    void countsAtTheEndsOfIntAreRefusedAndTheRestLoads();
    void namesBreakingTheNameRuleAreDropped();
    void importOfAHostileFileChangesNothing();
    void plantedLinkAtASettingsNameIsReplacedNotFollowed();
    void linkOrDeviceOnTheStickIsRefused();
    void sceneNamesAreBounded();
};

void HostileFilesTest::hostileFileIsRefusedAndTheRestLoads_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Planted>("planted");
    QTest::newRow("FIFO as channel names") << "ChannelsName.txt" << Fifo;
    QTest::newRow("FIFO as main scene") << "NULL.txt" << Fifo;
    QTest::newRow("endless device as main scene") << "NULL.txt" << EndlessDevice;
    QTest::newRow("endless device as EQ modes") << "EqMode.txt" << EndlessDevice;
    QTest::newRow("endless device as user keys") << "CustomKey.txt" << EndlessDevice;
    QTest::newRow("link out of the root as colours") << "ChannelsColor.txt" << LinkOutOfTheRoot;
    QTest::newRow("link out of the root as unit B") << "EXB_NULL.txt" << LinkOutOfTheRoot;
    QTest::newRow("too big for a settings file") << "DCA.txt" << TooBig;
    QTest::newRow("too big for a scene file") << "EXA_NULL.txt" << TooBig;
    QTest::newRow("folder as auto-mix") << "AutoMix.txt" << Folder;
}

void HostileFilesTest::hostileFileIsRefusedAndTheRestLoads()
{
    QFETCH(QString, file);
    QFETCH(Planted, planted);
    TestEnvironment env;
    saveMarkedState(env);
    const QString path = env.path("/Data/START/" + file);
    const QByteArray saved = env.readFile("/Data/START/" + file);
    QTemporaryDir outside;
    QFile::remove(path);
    switch (planted) {
    case Fifo:
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case EndlessDevice:
        QVERIFY(QFile::link("/dev/zero", path));
        break;
    case LinkOutOfTheRoot: {
        // What it points at is a perfectly good file of that name.
        QFile target(outside.filePath(file));
        QVERIFY(target.open(QIODevice::WriteOnly) && target.write(saved) == saved.size());
        target.close();
        QVERIFY(QFile::link(target.fileName(), path));
        break;
    }
    case TooBig:
        // A readable record file padded far beyond any real one.
        QVERIFY(env.writeFile("/Data/START/" + file, saved + QByteArray(comCon::SCENE_FILE_LIMIT, ' ')));
        break;
    case Folder:
        env.makeDir("/Data/START/" + file);
        break;
    }

    QCOMPARE(loadedFiles(env), allFilesBut(file));
}

void HostileFilesTest::countsAtTheEndsOfIntAreRefusedAndTheRestLoads()
{
    TestEnvironment env;
    saveMarkedState(env);
    const QByteArray hostile =
        "<V1-TO_SEND:INPUT:AUX:-2147483648:-2147483648:-2147483648:00>\n"
        "<V1-TO_SEND:INPUT:DCA:2147483647:2147483647:2147483647:00>\n"
        "<V1-MUTE:INPUT:-2147483648:-2147483648:7f>\n"
        "<V1-MUTE:INPUT:2147483647:2147483647:7f>\n"
        "<V1-CHANNEL_COLOR:INPUT:-2147483648:2:0909>\n"
        "<V1-AUTO_MIXER:-2147483648:7f:00>\n";
    env.writeFile("/Data/START/NULL.txt", hostile + env.readFile("/Data/START/NULL.txt") + hostile);
    env.writeFile("/Data/START/DCA.txt", hostile + env.readFile("/Data/START/DCA.txt"));
    env.writeFile("/Data/START/AutoMix.txt",
                  "<V1-AUTOMIX:X:-2147483648:-2147483648:0101>" + env.readFile("/Data/START/AutoMix.txt"));

    QCOMPARE(loadedFiles(env), allFilesBut(QString()));
    QCOMPARE(ImageNotation::mismatches("0.1=00 0.47=00"), QString());
    QCOMPARE(comCon::channelColour(0), 0);
}

void HostileFilesTest::namesBreakingTheNameRuleAreDropped()
{
    TestEnvironment env;
    env.writeFile("/Data/START/ChannelsName.txt",
                  "05Bass\n"
                  "06" + QByteArray(100000, 'a') + "\n"
                  "07Kick\x01\n"
                  "08" + QStringLiteral("\u202eevil").toUtf8() + "\n"
                  "09Snare\n"
                  "0a" + QStringLiteral("鼓组").toUtf8() + "\n");
    comCon::DataInit_ChName(0);
    const QHash<int, QString> kept{{5, "Bass"}, {9, "Snare"}, {10, QStringLiteral("鼓组")}};
    QCOMPARE(comCon::channelNames(), kept);

    // The same names in an import.
    env.writeFile("/udisk/names.dr",
                  "<V1-VEVORO>\n<V1-CHANNEL_NAME:01:05:Bass>\n"
                  "<V1-CHANNEL_NAME:01:06:" + QByteArray(100000, 'a') + ">\n"
                  "<V1-CHANNEL_NAME:01:07:Kick\x01>\n"
                  "<V1-CHANNEL_NAME:01:08:" + QStringLiteral("\u202eevil").toUtf8() + ">\n"
                  "<V1-CHANNEL_NAME:01:09:Snare>\n");
    QCOMPARE(comCon::localDataHandleUdisk(env.path("/udisk/names.dr")), 0);
    const QHash<int, QString> imported{{5, "Bass"}, {9, "Snare"}};
    QCOMPARE(comCon::channelNames(), imported);
}

void HostileFilesTest::importOfAHostileFileChangesNothing()
{
    TestEnvironment env;
    const QString fifo = env.path("/udisk/stuck.dr");
    env.makeDir("/udisk");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(QFile::link("/dev/zero", env.path("/udisk/endless.dr")));
    comCon::setChannelColour(3, 7);
    for (const QString& path : {fifo, env.path("/udisk/endless.dr")}) {
        QTest::ignoreMessage(QtDebugMsg, qPrintable("Open " + path + " failed."));
        QCOMPARE(comCon::localDataHandleUdisk(path), 0);
        QCOMPARE(comCon::channelColour(3), 7);
    }
}

void HostileFilesTest::plantedLinkAtASettingsNameIsReplacedNotFollowed()
{
    TestEnvironment env;
    env.makeDir("/Data/START");
    QTemporaryDir outside;
    const QString victim = outside.filePath("victim");
    QFile file(victim);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("precious") == 8);
    file.close();
    const QString colours = env.path("/Data/START/ChannelsColor.txt");
    QVERIFY(QFile::link(victim, colours));

    comCon::setChannelColour(0, 9);
    QVERIFY(comCon::ColorSave(0));
    QCOMPARE(env.readFile("/Data/START/ChannelsColor.txt").left(4), QByteArray("0900"));
    QVERIFY(!QFileInfo(colours).isSymLink());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("precious"));
}

void HostileFilesTest::linkOrDeviceOnTheStickIsRefused()
{
    TestEnvironment env;
    QTemporaryDir outside;
    const QString victim = outside.filePath("victim");
    QFile file(victim);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("precious") == 8);
    file.close();
    QVERIFY(env.mountUsbDisk());
    env.makeDir("/udisk/shows");
    QVERIFY(QFile::link(victim, env.path("/udisk/shows/link.dr")));
    QCOMPARE(::mkfifo(QFile::encodeName(env.path("/udisk/shows/fifo.dr")).constData(), 0600), 0);
    env.makeDir("/udisk/shows/folder.dr");
    env.writeFile("/udisk/shows/old.dr", "old export");

    for (const char* name : {"link.dr", "fifo.dr", "folder.dr"})
        QVERIFY2(comCon::ExportFileWrite(env.path("/udisk/shows/") + name, QStringLiteral("export")), name);
    QVERIFY(QFileInfo(env.path("/udisk/shows/link.dr")).isSymLink());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("precious"));

    QVERIFY(!comCon::ExportFileWrite(env.path("/udisk/shows/old.dr"), QStringLiteral("new export")));
    QCOMPARE(env.readFile("/udisk/shows/old.dr"), QByteArray("new export"));
    QVERIFY(!comCon::ExportFileWrite(env.path("/udisk/shows/new.dr"), QStringLiteral("first export")));
    QCOMPARE(env.readFile("/udisk/shows/new.dr"), QByteArray("first export"));
}

void HostileFilesTest::sceneNamesAreBounded()
{
    TestEnvironment env;
    env.writeFile("/Data/USER_1/UserModelName.txt", QByteArray(100000, 'x'));
    env.writeFile("/Data/USER_2/UserModelName.txt", QByteArray(100, 'y'));
    env.writeFile("/Data/USER_3/UserModelName.txt", "Sunday");
    comCon::DataInit_UserModelName();
    QCOMPARE(comCon::sceneName(1), QString());
    QCOMPARE(comCon::sceneName(2), QString(64, 'y'));
    QCOMPARE(comCon::sceneName(3), QStringLiteral("Sunday"));
}

QTEST_MAIN(HostileFilesTest)
#include "test_hostile_files.moc"
