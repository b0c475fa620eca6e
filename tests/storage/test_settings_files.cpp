// The link, EQ-mode, colour, name and console-settings files: their exact
// texts, reading them back, and what a missing or damaged file leaves.

#include "image_notation.h"
#include "storage/settings_files.h"
#include "testenvironment.h"

#include <QTest>

namespace {

// Turns plain numbers into input-channel entries in the order given, so an expected link group can
// be written as inputs({5, 6}); each number is narrowed to unsigned char, so values above 255
// wrap.
QList<unionCH> inputs(std::initializer_list<int> numbers)
{
    QList<unionCH> list;
    for (int n : numbers)
        list << unionCH(CHANNEL_INPUT, static_cast<unsigned char>(n));
    return list;
}

} // namespace

class SettingsFilesTest : public QObject {
    Q_OBJECT
private slots:

    void linkFileHoldsTheLinkByteOfEveryStoredChannel();
    void readingLinksRebuildsTheGroupsFromInputsOnly();
    void damagedLinkFiles_data();
    void damagedLinkFiles();
    void missingLinkFileUnlinksEverything();
    void eqModeFileHoldsRawBytes();
    void colourFileRoundTripAndDamage();
    void namesComeBackUnchanged();
    void nameLinesThatNameNoChannelAreDropped();
    void otherFileHoldsTheTenSettingsInOrder();
    void readingOtherRestoresOnlyWhatSurvivesARestart();
    void otherRecordsSplitByALineEndOrShortAreIgnored();
    void missingOtherFileChangesNothing();
};

void SettingsFilesTest::linkFileHoldsTheLinkByteOfEveryStoredChannel()
{
    TestEnvironment env;
    env.makeDir("/Data/USER_4");
    ImageNotation::set("5.29=03 6.29=03 81.29=20 82.29=05");
    QVERIFY(comCon::Save_Link(4));
    // The expected text is 82 hex pairs, one for each channel from 0 to 81: five 00, then 03 for
    // channels 5 and 6, 74 more 00, then 20 for channel 81. The 05 set on channel 82 is never
    // written.
    const QByteArray expected = QByteArray("00").repeated(5) + "0303" + QByteArray("00").repeated(74) + "20";
    QCOMPARE(env.readFile("/Data/USER_4/LinkUser.txt"), expected);
}

void SettingsFilesTest::readingLinksRebuildsTheGroupsFromInputsOnly()
{
    TestEnvironment env;
    // Group 7 is filled first so the test can show that reading throws away the groups already
    // held; group 7 comes back empty.
    comCon::setLinkGroup(7, inputs({9}));
    // Channels 5 and 6 in group 2, expansion A input 1 in group 1, the digital
    // input and AUX 1 with a link byte of their own.
    QByteArray file = QByteArray("00").repeated(82);
    // Pair n of the file starts at character 2*n, so offset 10 covers pairs 5 and 6, and the
    // offsets below hit pairs 16, 21 and 34.
    file.replace(10, 4, "0303");
    file.replace(2 * 16, 2, "03");
    file.replace(2 * 21, 2, "01");
    file.replace(2 * 34, 2, "02");
    env.writeFile("/Data/START/LinkUser.txt", file);
    comCon::DataInit_Link(0);

    // A byte b puts an input in group b-1, so the two 03 bytes give group 2. Pairs 16 and 21 join
    // no group even with bytes of their own, yet the last check shows those bytes still reach the
    // image.
    QCOMPARE(comCon::linkGroup(2), inputs({5, 6}));
    QCOMPARE(comCon::linkGroup(1), QList<unionCH>{unionCH(CHANNEL_SLAVE_A_INPUT, 0)});
    QCOMPARE(comCon::linkGroup(0), QList<unionCH>());
    QVERIFY(comCon::linkGroup(7).isEmpty());
    QCOMPARE(ImageNotation::mismatches("5.29=03 6.29=03 16.29=03 21.29=01 34.29=02"), QString());
}

void SettingsFilesTest::damagedLinkFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected");
    // With the white space removed the digits are 0000000005, which is pairs 00 00 00 00 05.
    // Channel 4 gets 05, and channel 5, past the end, drops from 07 to 00.
    QTest::newRow("white space anywhere") << QByteArray(" 0\n0 00\r\n00\t0005 ") << "4.29=05 5.29=00";
    // 0x28 is 40, which is above 32, so channel 1 reads as 00 instead of naming a group.
    QTest::newRow("group above 32") << QByteArray("0028") << "0.29=00 1.29=00";
    // The unreadable pair gives 00, but the next pair keeps its place, so channel 1 still gets 03.
    QTest::newRow("not hex") << QByteArray("zz03") << "0.29=00 1.29=03";
    // Five pairs set channels 0 to 4 to 01; channel 5 and channel 81, both 07 before, fall to 00.
    QTest::newRow("only 10 characters") << QByteArray("0101010101") << "4.29=01 5.29=00 81.29=00";
}

void SettingsFilesTest::damagedLinkFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);
    TestEnvironment env;
    ImageNotation::set("5.29=07 81.29=07");
    env.writeFile("/Data/START/LinkUser.txt", file);
    comCon::DataInit_Link(0);
    QCOMPARE(ImageNotation::mismatches(expected), QString());
    // Each member of group g must carry link byte g+1 in its record, so the groups and the bytes
    // agree whatever the file held.
    const QList<QList<unionCH>> groups = comCon::linkGroups();
    for (int g = 0; g < groups.size(); ++g) {
        for (const unionCH& member : groups[g])
            QCOMPARE(int(comCon::record(comCon::checkedChannelIndex(member)).linkGroup) - 1, g);
    }
}

void SettingsFilesTest::missingLinkFileUnlinksEverything()
{
    TestEnvironment env;
    env.makeDir("/Data/START");
    ImageNotation::set("0.29=01 1.29=01 81.29=02 82.29=04");
    comCon::setLinkGroup(0, inputs({0, 1}));
    // Expects the failed open to be reported on the debug channel.
    QTest::ignoreMessage(QtDebugMsg, qPrintable("Open " + env.path("/Data/START/LinkUser.txt") + " failed."));
    comCon::DataInit_Link(0);
    // Channels 0 to 81 are zeroed, channel 82 keeps its 04, and the group set just before is
    // emptied.
    QCOMPARE(ImageNotation::mismatches("0.29=00 1.29=00 81.29=00 82.29=04"), QString());
    QVERIFY(comCon::linkGroup(0).isEmpty());
}

void SettingsFilesTest::eqModeFileHoldsRawBytes()
{
    TestEnvironment env;
    env.makeDir("/Data/START");
    comCon::isGeq[0] = 1;
    comCon::isGeq[33] = 1;
    comCon::isGeq[34] = 1;      // not stored
    QVERIFY(comCon::Save_ModeEq(0));
    // The file holds raw bytes, not hex: entries 0 to 33, which is 34 bytes, with 1 at both ends.
    QCOMPARE(env.readFile("/Data/START/EqMode.txt"), QByteArray(1, '\1') + QByteArray(32, '\0') + QByteArray(1, '\1'));

    // The file is read back as raw bytes too, so the text 01 gives entry 0 the code of '0' (48)
    // and entry 1 the code of '1' (49). Entry 33, past the end of the file, drops to 0, and entry
    // 34 is untouched.
    env.writeFile("/Data/START/EqMode.txt", "01");
    comCon::isGeq[33] = 1;
    comCon::DataInit_ModeEq(0);
    QCOMPARE(comCon::isGeq[0], 48);
    QCOMPARE(comCon::isGeq[1], 49);
    QCOMPARE(comCon::isGeq[33], 0);
    QCOMPARE(comCon::isGeq[34], 1);

    QFile::remove(env.path("/Data/START/EqMode.txt"));
    // With no file at all, entry 0 is cleared as well.
    comCon::DataInit_ModeEq(0);
    QCOMPARE(comCon::isGeq[0], 0);
}

void SettingsFilesTest::colourFileRoundTripAndDamage()
{
    TestEnvironment env;
    env.makeDir("/Data/START");
    comCon::setChannelColour(0, 3);
    comCon::setChannelColour(81, 0x1f);
    comCon::setChannelColour(82, 9);    // matrices carry no stored colour
    QVERIFY(comCon::ColorSave(0));
    // Channels 0 to 81 are written as hex pairs followed by one newline; the colour 9 on channel
    // 82 is left out.
    QCOMPARE(env.readFile("/Data/START/ChannelsColor.txt"), "03" + QByteArray("00").repeated(80) + "1f\n");

    comCon::setChannelColour(0, 7);
    comCon::setChannelColour(81, 7);
    comCon::DataInit_Color(0);
    // Both colours were overwritten with 7 first, so these values can only have come from the
    // file.
    QCOMPARE(comCon::channelColour(0), 3);
    QCOMPARE(comCon::channelColour(81), 0x1f);

    // 05 sets channel 0 and zz gives channel 1 zero. Every channel from the end of the short text
    // up to 81 is zeroed, while channel 82 keeps its 9.
    env.writeFile("/Data/START/ChannelsColor.txt", "05zz 6");
    comCon::DataInit_Color(0);
    QCOMPARE(comCon::channelColour(0), 5);
    QCOMPARE(comCon::channelColour(1), 0);
    QCOMPARE(comCon::channelColour(2), 0);    // " 6" is not hex: no white space is skipped
    QCOMPARE(comCon::channelColour(81), 0);
    QCOMPARE(comCon::channelColour(82), 9);

    // A missing file clears the stored colours instead of leaving them as they were.
    QFile::remove(env.path("/Data/START/ChannelsColor.txt"));
    comCon::setChannelColour(5, 4);
    comCon::DataInit_Color(0);
    QCOMPARE(comCon::channelColour(5), 0);
}

void SettingsFilesTest::namesComeBackUnchanged()
{
    TestEnvironment env;
    env.makeDir("/Data/USER_9");
    QVERIFY(comCon::NameSave(9));
    // With no names there are no lines, so the file is empty; reading that file clears the stale
    // name on channel 77.
    QCOMPARE(env.readFile("/Data/USER_9/ChannelsName.txt"), QByteArray());
    comCon::setChannelName(77, "stale");
    comCon::DataInit_ChName(9);
    QVERIFY(comCon::channelNames().isEmpty());

    // Keys 0, 34 and 105 are written as 00, 22 and 69. Both the empty name and the multibyte text
    // must survive the round trip.
    const QHash<int, QString> names{{0, QStringLiteral("Kick Dr.")}, {34, QStringLiteral("鼓 左")}, {105, QString()}};
    comCon::setChannelNames(names);
    QVERIFY(comCon::NameSave(9));
    const QByteArray file = env.readFile("/Data/USER_9/ChannelsName.txt");
    // There is one line per name: the two-digit hex key, then the name in UTF-8. The empty name
    // leaves only 69.
    QCOMPARE(file.count('\n'), 3);
    QVERIFY(file.contains("00Kick Dr.\n"));
    QVERIFY(file.contains(QStringLiteral("22鼓 左\n").toUtf8()));
    QVERIFY(file.contains("69\n"));

    comCon::clearChannelNames();
    comCon::DataInit_ChName(9);
    QCOMPARE(comCon::channelNames(), names);
}

void SettingsFilesTest::nameLinesThatNameNoChannelAreDropped()
{
    TestEnvironment env;
    // ff (255) is dropped and the blank line is skipped. A lone 7 gives key 7 an empty name, the
    // second 0a line replaces the first, and zz reads as key 0.
    env.writeFile("/Data/START/ChannelsName.txt", "ffToo far\n\n7\n0aVox\n0aLead Vox\nzzBad key\n");
    comCon::DataInit_ChName(0);
    const QHash<int, QString> expected{{7, QString()}, {10, QStringLiteral("Lead Vox")}, {0, QStringLiteral("Bad key")}};
    QCOMPARE(comCon::channelNames(), expected);

    // A missing file clears every name instead of keeping the ones read before.
    QFile::remove(env.path("/Data/START/ChannelsName.txt"));
    comCon::DataInit_ChName(0);
    QVERIFY(comCon::channelNames().isEmpty());
}

void SettingsFilesTest::otherFileHoldsTheTenSettingsInOrder()
{
    TestEnvironment env;
    env.makeDir("/Data/START");
    comCon::isSpectrumSw = true;
    comCon::spectrumColorNum = 3;
    comCon::isSpectrumHighlight = 1;
    comCon::tail().mp3TdmSw = 0;
    comCon::LoadMode = 5;
    comCon::FootSW_Mode = 2;
    comCon::FootSW_Mode2 = 4;
    comCon::SysData.language = 2;
    comCon::Adjust_Lock = true;
    comCon::global().faderPage = 10;
    // A true SpectrumSW is written as 127 and a true ScreenLock as 1, in the fixed order the
    // expected text shows.
    QVERIFY(comCon::Save_Other());
    QCOMPARE(env.readFile("/Data/START/Other.txt"),
             QByteArray("<SpectrumSW:int:127><SpectrumColor:int:3><SpectrumHighlight:int:1><Mp3TdmSW:int:0>"
                        "<CurrentMode:int:5><FootMode1:int:2><FootMode2:int:4><Language:int:2>"
                        "<ScreenLock:int:1><FaderLayer:int:10>"));
}

void SettingsFilesTest::readingOtherRestoresOnlyWhatSurvivesARestart()
{
    TestEnvironment env;
    env.writeFile("/Data/START/Other.txt",
                  "<SpectrumSW:int:5><SpectrumColor:int:2><SpectrumHighlight:int:1><Mp3TdmSW:int:0>"
                  "<CurrentMode:int:9><FootMode1:int:3><FootMode2:int:6><Language:int:2>"
                  "<ScreenLock:int:0><FaderLayer:int:10>");
    // These are set away from the file's values so each check shows what reading did. SpectrumSW 5
    // reads as on, mp3TdmSw ends at 127 though the file holds 0, and CurrentMode and Language end
    // at 0 rather than 9 and 2.
    comCon::isSpectrumSw = false;
    comCon::LoadMode = 4;
    comCon::SysData.language = 1;
    comCon::Adjust_Lock = true;
    comCon::DataInit_Other();
    QVERIFY(comCon::isSpectrumSw);
    QCOMPARE(comCon::spectrumColorNum, 2);
    QCOMPARE(comCon::isSpectrumHighlight, 1);
    QCOMPARE(int(comCon::tail().mp3TdmSw), 127);
    QCOMPARE(comCon::LoadMode, 0);
    QCOMPARE(comCon::FootSW_Mode, 3);
    QCOMPARE(comCon::FootSW_Mode2, 6);
    QCOMPARE(comCon::SysData.language, 0);
    QVERIFY(!comCon::Adjust_Lock);
    QCOMPARE(int(comCon::global().faderPage), 10);

    // Records are read in order. A value that is no number, x here, sets FootSW_Mode to 0.
    env.writeFile("/Data/START/Other.txt", "<FaderLayer:int:1><FaderLayer:int:266><FootMode1:int:x>");
    comCon::DataInit_Other();
    QCOMPARE(int(comCon::global().faderPage), 10);    // 266 is 10 in its low byte; the last record wins
    QCOMPARE(comCon::FootSW_Mode, 0);
}

void SettingsFilesTest::otherRecordsSplitByALineEndOrShortAreIgnored()
{
    TestEnvironment env;
    // Only the first record takes effect. The record after the line end, the one with no value and
    // the unclosed one with a wrong type leave their settings alone, while Language still ends at
    // 0, as with the full file.
    env.writeFile("/Data/START/Other.txt", "<FootMode1:int:7>\n<FootMode2:int:7><SpectrumColor:int><Language:0:3");
    comCon::FootSW_Mode2 = 1;
    comCon::spectrumColorNum = 1;
    comCon::SysData.language = 2;
    comCon::DataInit_Other();
    QCOMPARE(comCon::FootSW_Mode, 7);
    QCOMPARE(comCon::FootSW_Mode2, 1);
    QCOMPARE(comCon::spectrumColorNum, 1);
    QCOMPARE(comCon::SysData.language, 0);
}

void SettingsFilesTest::missingOtherFileChangesNothing()
{
    TestEnvironment env;
    env.makeDir("/Data/START");
    comCon::FootSW_Mode = 3;
    comCon::LoadMode = 6;
    comCon::global().faderPage = 1;
    // The failed open is logged, and the three values set above survive.
    QTest::ignoreMessage(QtDebugMsg, qPrintable("Open " + env.path("/Data/START/Other.txt") + " failed."));
    comCon::DataInit_Other();
    QCOMPARE(comCon::FootSW_Mode, 3);
    QCOMPARE(comCon::LoadMode, 6);
    QCOMPARE(int(comCon::global().faderPage), 1);
}

QTEST_MAIN(SettingsFilesTest)
#include "test_settings_files.moc"
