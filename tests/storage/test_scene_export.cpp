// The scene export on the USB disk: its records and their order, the records
// only the export carries, the import with its model check, the round trip
// through a file, the names an export may be given, and exports that links on
// the disk would lead into the console's own storage.

#include "core/comcon_state.h"
#include "core/platform.h"
#include "core/runtime_defaults.h"
#include "image_notation.h"
#include "storage/comcon_storage.h"
#include "storage/scene_export.h"
#include "storage/scene_files.h"
#include "storage/settings_files.h"
#include "testenvironment.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTest>

#include <atomic>

namespace {

// Reduces each non-empty line to the part before its first colon, or the whole line when it has
// none. For example, "<V1-MUTE:INPUT:1:2:7f>" gives "<V1-MUTE", and the header "<V1-VEVORO>" stays
// whole.
QStringList recordHeads(const QString& text)
{
    QStringList heads;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const int colon = line.indexOf(QLatin1Char(':'));
        heads << (colon < 0 ? line : line.left(colon));
    }
    return heads;
}

// Puts an export's records in order so two exports with the same records but a different order
// compare equal. Empty lines are dropped first.
QStringList sortedLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

// A factory-default console: what an import lands on.
void factoryDefaults()
{
    comCon::resetTables();
    comCon::applyRuntimeDefaults();
}

} // namespace

// Each slot ending in _data supplies rows to the slot of the same name, which reads them with
// QFETCH.
class SceneExportTest : public QObject {
    Q_OBJECT
private slots:

    void exportHoldsItsRecordsInOrder();
    void exportOnlyRecordsCarryColoursNamesLinksAndAutoMix();
    void exportImportRoundTripRestoresTheState();
    void anotherModelsFileIsRefusedUntouched();
    void fileWithoutHeaderOrWithoutRecords();
    void linkRecordMakesTheGroupExactlyItsMembers();
    void hostileExportOnlyRecordsChangeNothingOutsideTheirTables();
    void saveAndImportOnTwoThreadsSeeWholeStates();
    void exportNames_data();
    void exportNames();
    void exportsNeverFollowALinkOffTheDisk_data();
    void exportsNeverFollowALinkOffTheDisk();
    void newFilesAreMadeOnlyOnTheDisk_data();
    void newFilesAreMadeOnlyOnTheDisk();
};

// With no names and no links stored, the export's leading records are fixed. The head list
// compares only the first 24 heads (1 + 10 + 3 + 10), so records after the tenth TO_SEND are
// pinned only by the text checks below.
void SceneExportTest::exportHoldsItsRecordsInOrder()
{
    TestEnvironment env;
    const QString text = comCon::SaveUserModeDataUdisk();
    // No names and no links: header, ten colour records, auto-mix, the DCA records.
    QStringList expected{"<V1-VEVORO>"};
    for (int i = 0; i < 10; ++i)
        expected << "<V1-CHANNEL_COLOR";
    expected << "<V1-AUTO_MIXER" << "<V1-FADER_VOL" << "<V1-MUTE";
    for (int i = 0; i < 10; ++i)
        expected << "<V1-TO_SEND";
    QCOMPARE(recordHeads(text).mid(0, expected.size()), expected);
    // With no colours set, every channel's colour is "00". That gives sixteen pairs for INPUT, two
    // for STEREO and one for DIGIT, and each record ends with ">\n".
    QVERIFY(text.contains("<V1-CHANNEL_COLOR:INPUT:16:2:" + QString("00").repeated(16) + ">\n"
                          "<V1-CHANNEL_COLOR:STEREO:2:2:0000>\n<V1-CHANNEL_COLOR:DIGIT:1:2:00>\n"));
    QVERIFY(text.contains(">\n<V1-TO_SEND:INPUT:DCA:16:16:2:"));
    // The 256 zeros match the record's 8 × 16 × 2 figures. The MF records must follow this DCA
    // record directly.
    QVERIFY(text.contains(">\n<V1-TO_SEND:AUX_SLAVEB:DCA:8:16:2:" + QString("0").repeated(256) + ">\n<V1-MF:INPUT:16:2:"));
    // The export closes with the same text that UserDataToString_Slave(162) produces on its own.
    QVERIFY(text.endsWith(comCon::UserDataToString_Slave(162)));
    // The record counts add up to 180, so adding or dropping any record makes this line fail.
    QCOMPARE(text.count('\n'), 1 + 10 + 1 + 12 + 96 + 30 + 30);
}

void SceneExportTest::exportOnlyRecordsCarryColoursNamesLinksAndAutoMix()
{
    TestEnvironment env;
    // Channel 16 is written to the DIGIT record as "04", and channels 17 and 18 to the STEREO
    // record as "0203".
    comCon::setChannelColour(16, 4);
    comCon::setChannelColour(17, 2);
    comCon::setChannelColour(18, 3);
    // Channel 34 is exported as "a0:00:Vox". The name stored for 106 produces no record, so only
    // one CHANNEL_NAME line is expected.
    comCon::setChannelName(34, QStringLiteral("Vox"));
    comCon::setChannelName(106, QStringLiteral("no channel"));
    // Group 0 lists its members as "0100" and "0101". Group 31 becomes "1f" with the single member
    // "a20f".
    comCon::setLinkGroup(0, {unionCH(CHANNEL_INPUT, 0), unionCH(CHANNEL_INPUT, 1)});
    comCon::setLinkGroup(31, {unionCH(CHANNEL_SLAVE_B_INPUT, 15)});
    StrGlobal& g = comCon::global();
    g.autoMixOn = 1;
    g.autoMixGainX = 0xc8;
    g.autoMixExtraX = unionCH(CHANNEL_INPUT, 5);
    g.autoMixX[0] = unionCH(CHANNEL_INPUT, 0);
    g.autoMixX[1] = unionCH(CHANNEL_INPUT, 1);
    g.autoMixX[8] = unionCH(CHANNEL_INPUT, 9);     // beyond the eight exported slots
    g.autoMixGainY = 0xaa;
    g.autoMixY[0] = unionCH(CHANNEL_SLAVE_A_INPUT, 2);

    const QStringList lines = comCon::UserOtherDataToString().split('\n', Qt::SkipEmptyParts);
    QVERIFY(lines.contains("<V1-CHANNEL_COLOR:STEREO:2:2:0203>"));
    QVERIFY(lines.contains("<V1-CHANNEL_COLOR:DIGIT:1:2:04>"));
    QCOMPARE(lines.filter("CHANNEL_NAME"), QStringList{"<V1-CHANNEL_NAME:a0:00:Vox>"});
    QCOMPARE(lines.filter("CHANNEL_LINK"), (QStringList{"<V1-CHANNEL_LINK:00:0100:0101>", "<V1-CHANNEL_LINK:1f:a20f>"}));
    // An on flag of 1 is written as "7f". Then come the X gain c8, the extra channel 0105, and
    // eight slots where only the first two are set. After that come the Y gain aa, an empty extra
    // channel and eight Y slots with a002 first. Slot 8 of X never appears.
    QCOMPARE(lines.filter("AUTO_MIXER"),
             QStringList{"<V1-AUTO_MIXER:8:7f:c8" "0105" "0100" "0101" + QString("0000").repeated(6)
                         + "aa" "0000" "a002" + QString("0000").repeated(7) + ">"});
}

void SceneExportTest::exportImportRoundTripRestoresTheState()
{
    TestEnvironment env;
    factoryDefaults();
    // A show: channel settings of the console and both units, DCAs, colours,
    // names, links and auto-mix.
    ImageNotation::set("0.0=be 0.1=7f 3.3=20 17.81=40 33.0=c8 40.0=a0 57.2=7f 75.7=7f 90.0=be 91.1=7f 2.86=7f "
                       "50.97=7f 0.29=01 1.29=01");
    comCon::record(5).inputSource = unionCH(CHANNEL_INPUT, 7);
    comCon::setChannelColour(0, 5);
    comCon::setChannelColour(81, 9);
    comCon::setChannelNames({{0, QStringLiteral("Kick")}, {33, QStringLiteral("PA")}, {74, QStringLiteral("鼓")}});
    comCon::setLinkGroup(0, {unionCH(CHANNEL_INPUT, 0), unionCH(CHANNEL_INPUT, 1)});
    comCon::global().autoMixOn = 127;
    comCon::global().autoMixX[0] = unionCH(CHANNEL_INPUT, 3);
    comCon::global().autoMixGainX = 150;
    const QString exported = comCon::SaveUserModeDataUdisk();

    // exportFilePath joins the folder, the name and the suffix. FileWrite returns false when the
    // write succeeds.
    const QString file = comCon::exportFilePath(env.makeDir("/udisk/shows"), QStringLiteral("Friday"), ".dr");
    QCOMPARE(file, env.path("/udisk/shows/Friday.dr"));
    QVERIFY(!comCon::FileWrite(file, exported));

    // The image and tables are wiped so that the import alone can bring the show back. The name
    // left on channel 50 must not survive: only the three imported names may remain.
    env.clearImage();
    factoryDefaults();
    comCon::setChannelName(50, QStringLiteral("left over"));
    // An accepted import returns 0.
    QCOMPARE(comCon::localDataHandleUdisk(file), 0);

    // Exporting again must give exactly the same set of records as the file.
    QCOMPARE(sortedLines(comCon::SaveUserModeDataUdisk()), sortedLines(exported));
    // mismatches returns an empty string when every listed entry holds its value.
    QCOMPARE(ImageNotation::mismatches("0.0=be 0.1=7f 3.3=20 17.81=40 33.0=c8 40.0=a0 57.2=7f 75.7=7f 90.0=be 91.1=7f "
                                       "2.86=7f 50.97=7f 0.29=01 1.29=01 5.431=07"), QString());
    // The import rebuilds the source groups from the records' input sources, so input 7's group
    // gains input 5.
    QVERIFY(comCon::inputSourceGroup(7).contains(unionCH(CHANNEL_INPUT, 5)));
    QCOMPARE(comCon::channelNames().size(), 3);
    QCOMPARE(comCon::channelColour(81), 9);
    QCOMPARE(comCon::global().autoMixOn, 127);
}

// A header naming another model is refused with -1. None of its records are applied and the names
// and colours stay as they were, although GEQ_Flag still ends up 0.
void SceneExportTest::anotherModelsFileIsRefusedUntouched()
{
    TestEnvironment env;
    comCon::setChannelName(3, QStringLiteral("mine"));
    comCon::setChannelColour(0, 2);
    comCon::GEQ_Flag = 1;
    env.writeFile("/udisk/other.dr", "<V1-OTHERDESK>\n<V1-CHANNEL_COLOR:INPUT:1:2:07>\n<V1-MUTE:INPUT:1:2:7f>\n");
    QCOMPARE(comCon::localDataHandleUdisk(env.path("/udisk/other.dr")), -1);
    QCOMPARE(comCon::channelName(3), QStringLiteral("mine"));
    QCOMPARE(comCon::channelColour(0), 2);
    QCOMPARE(ImageNotation::mismatches("0.1=00"), QString());
    QCOMPARE(int(comCon::GEQ_Flag), 0);

    // A header whose name is blank is refused in the same way.
    env.writeFile("/udisk/empty-header.dr", "< : >\n<V1-MUTE:INPUT:1:2:7f>\n");
    QCOMPARE(comCon::localDataHandleUdisk(env.path("/udisk/empty-header.dr")), -1);
    QCOMPARE(ImageNotation::mismatches("0.1=00"), QString());
}

// Without a header, the records are still applied and 0 is returned. The name table is emptied in
// every case, even for an empty file or a file that does not exist.
void SceneExportTest::fileWithoutHeaderOrWithoutRecords()
{
    TestEnvironment env;
    comCon::setChannelName(3, QStringLiteral("mine"));
    env.writeFile("/udisk/one.dr", "<V1-MUTE:INPUT:1:2:7f>");
    QCOMPARE(comCon::localDataHandleUdisk(env.path("/udisk/one.dr")), 0);
    QCOMPARE(ImageNotation::mismatches("0.1=7f"), QString());
    QVERIFY(comCon::channelNames().isEmpty());

    comCon::setChannelName(3, QStringLiteral("mine"));
    env.writeFile("/udisk/empty.dr", "");
    QCOMPARE(comCon::localDataHandleUdisk(env.path("/udisk/empty.dr")), 0);
    QVERIFY(comCon::channelNames().isEmpty());

    comCon::setChannelName(3, QStringLiteral("mine"));
    QCOMPARE(comCon::localDataHandleUdisk(env.path("/udisk/none.dr")), 0);
    QVERIFY(comCon::channelNames().isEmpty());
}

// Group 0 held input 5 and group 4 held input 1. The record replaces group 0's members, so input 5
// leaves, and input 1 is moved out of group 4.
void SceneExportTest::linkRecordMakesTheGroupExactlyItsMembers()
{
    TestEnvironment env;
    comCon::setLinkGroup(0, {unionCH(CHANNEL_INPUT, 5)});
    comCon::setLinkGroup(4, {unionCH(CHANNEL_INPUT, 1)});
    ImageNotation::set("5.29=01 1.29=05");
    QVERIFY(comCon::Anal_total_Udisk("<V1-CHANNEL_LINK:00:0100:0101>"));
    QCOMPARE(comCon::linkGroup(0), (QList<unionCH>{unionCH(CHANNEL_INPUT, 0), unionCH(CHANNEL_INPUT, 1)}));
    QVERIFY(comCon::linkGroup(4).isEmpty());
    QCOMPARE(ImageNotation::mismatches("5.29=00 0.29=01 1.29=01"), QString());

    // A group number outside 0..31 or a member that names no channel.
    QVERIFY(comCon::Anal_total_Udisk("<V1-CHANNEL_LINK:20:0102>"));
    // Group 2 keeps only 0102. The members 0120 and 0601 are dropped, while the record as a whole
    // is still accepted.
    QVERIFY(comCon::Anal_total_Udisk("<V1-CHANNEL_LINK:02:0120:0601:0102>"));
    QCOMPARE(comCon::linkGroup(2), QList<unionCH>{unionCH(CHANNEL_INPUT, 2)});
    QCOMPARE(ImageNotation::mismatches("2.29=03 83.29=00"), QString());
}

// Anal_total_Udisk returns true for every export-only record head, even when it ignores the
// payload. It returns false only for lines that are not its own.
void SceneExportTest::hostileExportOnlyRecordsChangeNothingOutsideTheirTables()
{
    TestEnvironment env;
    comCon::setChannelColour(19, 6);
    comCon::setChannelColour(82, 6);
    comCon::global().autoMixOn = 5;

    // Taken but not applied: matrix colours, a short colour payload, a name
    // for a channel that does not exist, short or oversized auto-mix records.
    for (const char* record : {"<V1-CHANNEL_COLOR:MATRIX:8:2:0101010101010101>", "<V1-CHANNEL_COLOR:INPUT:16:2:0102>",
                               "<V1-CHANNEL_COLOR>", "<V1-CHANNEL_NAME:01:10:Ghost>", "<V1-CHANNEL_NAME:ff:00:Ghost>",
                               "<V1-AUTO_MIXER:8:7f:" "c8c8c8c8c8c8c8c8c8c8c8c8c8c8c8c8c8c8c8c8c8c8c8c8c8c8c8c8c8c8c8c8c8c8c8c8c8c" ">",
                               "<V1-AUTO_MIXER:17:7f:" "00000000000000000000000000000000000000000000000000000000000000000000000000000000"
                               "0000000000000000000000000000000000000000000000000000000000000000000000000000000000>",
                               "<V1-AUTO_MIXER:-1:7f:000000000000>"})
        QVERIFY2(comCon::Anal_total_Udisk(record), record);
    // Colour 82 keeps 6 because MATRIX colours are not applied, and channel 0 keeps 0 because an
    // INPUT payload shorter than its count of 16 is dropped.
    QCOMPARE(comCon::channelColour(82), 6);
    QCOMPARE(comCon::channelColour(0), 0);
    QVERIFY(comCon::channelNames().isEmpty());
    QCOMPARE(comCon::global().autoMixOn, 5);
    QCOMPARE(int(comCon::global().autoMixGainX), 0);

    // A colour count longer than its run stays inside the run.
    QVERIFY(comCon::Anal_total_Udisk("<V1-CHANNEL_COLOR:STEREO:5:2:0102030405>"));
    QCOMPARE(comCon::channelColour(17), 1);
    QCOMPARE(comCon::channelColour(18), 2);
    QCOMPARE(comCon::channelColour(19), 6);

    // A name loses its blanks and is cut at its first ":".
    QVERIFY(comCon::Anal_total_Udisk("<V1-CHANNEL_NAME:01:00:My: Vox 1>"));
    QCOMPARE(comCon::channelName(0), QStringLiteral("My"));

    // Records of the channel parser are not the export's.
    QVERIFY(!comCon::Anal_total_Udisk("<V1-MUTE:INPUT:1:2:7f>"));
    QVERIFY(!comCon::Anal_total_Udisk(" "));
}

void SceneExportTest::exportNames_data()
{
    // A name that is not taken makes exportFilePath return an empty string.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");
    QTest::newRow("plain") << "Friday show" << true;
    QTest::newRow("unicode") << QStringLiteral("周五 演出") << true;
    // Dots inside a name, and a name of three dots, are allowed. Only "." and ".." themselves are
    // refused.
    QTest::newRow("dots inside") << "v1.2..final" << true;
    QTest::newRow("three dots") << "..." << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("slash") << "../../Data/START/NULL" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("tab") << "a\tb" << false;
    QTest::newRow("line feed") << "a\nb" << false;
    // DEL and the C1 control 0x85 are refused as well as the ASCII controls.
    QTest::newRow("delete") << "a\x7f" << false;
    QTest::newRow("C1 control") << QString("a") + QChar(0x85) << false;
}

void SceneExportTest::exportNames()
{
    QFETCH(QString, name);
    QFETCH(bool, taken);
    // No TestEnvironment or folder is needed here, because only the built path is compared.
    const QString path = comCon::exportFilePath("/udisk/shows", name, ".dr");
    QCOMPARE(path, taken ? "/udisk/shows/" + name + ".dr" : QString());
}

// A second thread keeps reading the export-only text and saving names and colours while the main
// thread imports the two exports in turn 200 times. Any snapshot whose names match neither export,
// or any save that fails, counts as torn.
void SceneExportTest::saveAndImportOnTwoThreadsSeeWholeStates()
{
    TestEnvironment env;
    env.makeDir("/Data/START");
    // Two exports that differ in every name, colour and link.
    QStringList names[2];
    for (int side = 0; side < 2; ++side) {
        // Each side starts from empty tables and source groups, so its file carries only its own
        // twelve names, colour and link.
        comCon::resetTables();
        comCon::resetInputSourceGroups();
        for (int c = 0; c < 12; ++c) {
            // The names run "A0"…"A11" and "B0"…"B11".
            names[side] << QStringLiteral("%1%2").arg(side ? 'B' : 'A').arg(c);
            comCon::setChannelName(c, names[side].last());
            comCon::setChannelColour(c, side + 1);
        }
        comCon::setLinkGroup(side, {unionCH(CHANNEL_INPUT, 4), unionCH(CHANNEL_INPUT, 5)});
        env.writeFile(QStringLiteral("/udisk/%1.dr").arg(side), comCon::SaveUserModeDataUdisk().toUtf8());
    }

    // The names one export text carries, sorted.
    auto namesIn = [](const QString& text) {
        QStringList found;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("<V1-CHANNEL_NAME:")))
                found << line.section(QLatin1Char(':'), 3).chopped(1);
        }
        found.sort();
        return found;
    };
    // These are sorted the same way namesIn sorts, so "A10" comes before "A2" on both sides of the
    // comparison.
    names[0].sort();
    names[1].sort();

    std::atomic<bool> importing{true};
    std::atomic<int> torn{0};
    std::atomic<int> saves{0};
    QThread* saver = QThread::create([&] {
        while (importing) {
            const QStringList seen = namesIn(comCon::UserOtherDataToString());
            if (seen != names[0] && seen != names[1])
                ++torn;
            // NameSave and ColorSave report success as true, unlike FileWrite.
            if (!comCon::NameSave(0) || !comCon::ColorSave(0))
                ++torn;
            ++saves;
        }
    });
    saver->start();
    for (int round = 0; round < 200; ++round)
        QCOMPARE(comCon::localDataHandleUdisk(env.path(QStringLiteral("/udisk/%1.dr").arg(round % 2))), 0);
    // Clearing the flag ends the saver's loop, so wait returns and the thread can be deleted.
    importing = false;
    saver->wait();
    delete saver;
    // At least one save must have run, or the check on torn would prove nothing about overlap.
    QVERIFY(saves > 0);
    QCOMPARE(torn.load(), 0);
    // After loading the names again, all twelve must be present.
    comCon::DataInit_ChName(0);
    QCOMPARE(comCon::channelNames().size(), 12);
}

void SceneExportTest::exportsNeverFollowALinkOffTheDisk_data()
{
    // The three link rows at the name show that a link is refused whether it points into console
    // storage, to nothing, or to a file on the disk itself.
    QTest::addColumn<QStringList>("mounts");    // the disk's partitions in the mount table
    QTest::addColumn<QString>("folder");        // the folder shown, a console path
    QTest::addColumn<QString>("name");          // typed for the export
    QTest::addColumn<bool>("written");

    const QStringList udisk{"/udisk"};
    QTest::newRow("a folder of the disk") << udisk << "/udisk/shows" << "new" << true;
    QTest::newRow("over a console file through a linked folder") << udisk << "/udisk/linkdir/START" << "show" << false;
    QTest::newRow("new name through a linked folder") << udisk << "/udisk/linkdir/START" << "new" << false;
    QTest::newRow("through the linked folder's parent") << udisk << "/udisk/linkdir" << "new" << false;
    QTest::newRow("link to a console file at the name") << udisk << "/udisk" << "outside" << false;
    QTest::newRow("dangling link at the name") << udisk << "/udisk" << "dangling" << false;
    QTest::newRow("link to a file of the disk at the name") << udisk << "/udisk" << "inside" << false;
    QTest::newRow("no disk mounted") << QStringList() << "/udisk/shows" << "new" << false;
    QTest::newRow("a disk at /udisk2") << QStringList{"/udisk2"} << "/udisk2" << "new" << true;
    QTest::newRow("the folder /udisk while the disk is at /udisk2") << QStringList{"/udisk2"} << "/udisk/shows" << "new"
                                                                      << false;
}

void SceneExportTest::exportsNeverFollowALinkOffTheDisk()
{
    QFETCH(QStringList, mounts);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(bool, written);
    TestEnvironment env;
    QVERIFY(env.mountUsbDisk(mounts));
    QVERIFY(env.writeFile("/Data/START/show.dr", "precious"));
    QVERIFY(env.writeFile("/udisk/shows/a.dr", "show"));
    // linkdir leads into the console's /Data. outside.dr points to a console file, dangling.dr
    // points to a console file that does not exist, and inside.dr points to a file on the disk.
    QVERIFY(QFile::link(env.path("/Data"), env.path("/udisk/linkdir")));
    QVERIFY(QFile::link(env.path("/Data/START/show.dr"), env.path("/udisk/outside.dr")));
    QVERIFY(QFile::link(env.path("/Data/START/gone.dr"), env.path("/udisk/dangling.dr")));
    QVERIFY(QFile::link(env.path("/udisk/shows/a.dr"), env.path("/udisk/inside.dr")));
    // Everything in the console's storage, by path.
    const auto consoleFiles = [&env] {
        QStringList files;
        QDirIterator it(env.path("/Data"), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    };
    const QStringList before = consoleFiles();

    const QString target = comCon::exportFilePath(env.path(folder), name, ".dr");
    const QString exported = comCon::SaveUserModeDataUdisk();
    // isSymLink is checked too, because exists follows the link and is false for a dangling one.
    const bool existed = QFileInfo(target).exists() || QFileInfo(target).isSymLink();
    // True means failure.
    QCOMPARE(comCon::ExportFileWrite(target, exported), !written);
    // A written export must read back byte for byte as its UTF-8 text.
    if (written)
        QCOMPARE(env.readFile(folder + "/" + name + ".dr"), exported.toUtf8());
    else if (!existed)
        QVERIFY(!QFileInfo(target).exists() && !QFileInfo(target).isSymLink());
    QCOMPARE(consoleFiles(), before);
    QCOMPARE(env.readFile("/Data/START/show.dr"), QByteArray("precious"));
    QCOMPARE(env.readFile("/udisk/shows/a.dr"), QByteArray("show"));
    // The write must not have replaced any of the links with a regular file.
    QVERIFY(QFileInfo(env.path("/udisk/outside.dr")).isSymLink());
    QVERIFY(QFileInfo(env.path("/udisk/dangling.dr")).isSymLink());
    QVERIFY(QFileInfo(env.path("/udisk/inside.dr")).isSymLink());
}

void SceneExportTest::newFilesAreMadeOnlyOnTheDisk_data()
{
    QTest::addColumn<QStringList>("mounts");    // the disk's partitions in the mount table
    QTest::addColumn<QString>("folder");        // a console path
    QTest::addColumn<bool>("written");

    const QStringList udisk{"/udisk"};
    QTest::newRow("a folder of the disk") << udisk << "/udisk/shows" << true;
    QTest::newRow("the disk's top") << udisk << "/udisk" << true;
    QTest::newRow("a disk at /udisk2") << QStringList{"/udisk2"} << "/udisk2" << true;
    QTest::newRow("through a linked folder") << udisk << "/udisk/linkdir/START" << false;
    QTest::newRow("the linked folder") << udisk << "/udisk/linkdir" << false;
    // "/udisk/linkdir/.." looks like the disk's top but leads to the parent of /Data, so it is
    // refused.
    QTest::newRow("dot dot after the linked folder") << udisk << "/udisk/linkdir/.." << false;
    QTest::newRow("no disk mounted") << QStringList() << "/udisk/shows" << false;
    QTest::newRow("the folder /udisk while the disk is at /udisk2") << QStringList{"/udisk2"} << "/udisk/shows" << false;
}

void SceneExportTest::newFilesAreMadeOnlyOnTheDisk()
{
    QFETCH(QStringList, mounts);
    QFETCH(QString, folder);
    QFETCH(bool, written);
    TestEnvironment env;
    QVERIFY(env.mountUsbDisk(mounts));
    // This console file has the same name as the file to be made, so a write through linkdir/START
    // would overwrite it and fail the last check.
    QVERIFY(env.writeFile("/Data/START/20240305_14-07-09.txt", "precious"));
    QVERIFY(env.writeFile("/udisk/shows/a.dr", "show"));
    QVERIFY(QFile::link(env.path("/Data"), env.path("/udisk/linkdir")));
    // Every entry of the whole root but the kernel tables, by path.
    const auto everything = [&env] {
        QStringList entries;
        QDirIterator it(env.root(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            entries << Platform::consolePath(it.next());
        entries.sort();
        return entries;
    };
    QStringList expected = everything();

    // ExportNewFile returns the new file's path, or an empty string when it refuses.
    const QString path = comCon::ExportNewFile(env.path(folder), "20240305_14-07-09", ".txt", "spectrum");
    if (written) {
        QCOMPARE(path, env.path(folder + "/20240305_14-07-09.txt"));
        QCOMPARE(env.readFile(folder + "/20240305_14-07-09.txt"), QByteArray("spectrum"));
        // On success the one new file is the only change allowed anywhere in the root.
        expected << folder + "/20240305_14-07-09.txt";
        expected.sort();
    } else {
        QCOMPARE(path, QString());
    }
    QCOMPARE(everything(), expected);
    QCOMPARE(env.readFile("/Data/START/20240305_14-07-09.txt"), QByteArray("precious"));
}

QTEST_MAIN(SceneExportTest)
#include "test_scene_export.moc"
