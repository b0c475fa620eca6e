// The user keys, custom layer, sound-card and audio-network routing files.

#include "image_notation.h"
#include "storage/setup_files.h"
#include "testenvironment.h"

#include <QTest>

namespace {

// These are the keys a short or missing key file leaves: all eight of type 1, aimed at type 17
// with numbers 1 to 8, and with no channels.
void expectUserModeKeys()
{
    for (int k = 0; k < 8; ++k) {
        QCOMPARE(comCon::customKey(k).KeyType, 1);
        QCOMPARE(comCon::customKey(k).KeyTarget, unionCH(17, static_cast<unsigned char>(k + 1)));
        QVERIFY(comCon::customKey(k).KeyChannels.isEmpty());
    }
}

} // namespace

class SetupFilesTest : public QObject {
    Q_OBJECT
private slots:

    void keyFileLines();
    void keyFileRoundTrip();
    void shortOrMissingKeyFileGivesUserModeKeys();
    void keyLineWithAnOddNumberOfDigits();
    void layerFileRoundTripMovesTheSlotMarks();
    void layerFileOfOneSlot();
    void missingLayerFileGivesTheDefaultLayer();
    void soundCardFile();
    void routingGridFile();
};

void SetupFilesTest::keyFileLines()
{
    TestEnvironment env;
    env.makeDir("/Data/START");
    // Each line holds the type as two hex digits, the target as number then type (17,5 gives
    // 0511), a space, each channel as number then type, and CRLF. The mute state 127 is not
    // written.
    comCon::setCustomKey(0, {1, {}, unionCH(17, 5), 0});
    comCon::setCustomKey(1, {2, {unionCH(CHANNEL_INPUT, 0), unionCH(CHANNEL_INPUT, 1)}, unionCH(), 127});
    comCon::setCustomKey(2, {3, {}, unionCH(CHANNEL_DCA, 10), 0});
    QVERIFY(comCon::CustomKeySave());
    // Keys 3 to 7 were never set, so they come out as 00 0000 with an empty channel list.
    QCOMPARE(env.readFile("/Data/START/CustomKey.txt"),
             "01 0511 \r\n02 0000 00010101\r\n03 0a0b \r\n" + QByteArray("00 0000 \r\n").repeated(5));
}

void SetupFilesTest::keyFileRoundTrip()
{
    TestEnvironment env;
    env.makeDir("/Data/START");
    comCon::setCustomKey(1, {2, {unionCH(CHANNEL_INPUT, 0), unionCH(CHANNEL_SLAVE_B_INPUT, 15)}, unionCH(), 127});
    comCon::setCustomKey(2, {3, {}, unionCH(CHANNEL_DCA, 10), 0});
    comCon::setCustomKey(7, {1, {}, unionCH(17, 100), 0});
    QVERIFY(comCon::CustomKeySave());
    // Shared state is cleared, so every value checked below except the mute state must come from
    // the file.
    env.resetSharedState();
    CustomKeyRecord muteToggled;
    muteToggled.KeyMuteState = 127;
    comCon::setCustomKey(1, muteToggled);
    comCon::DataInit_CustomKey();
    QCOMPARE(comCon::customKey(1).KeyType, 2);
    QCOMPARE(comCon::customKey(1).KeyChannels,
             (QList<unionCH>{unionCH(CHANNEL_INPUT, 0), unionCH(CHANNEL_SLAVE_B_INPUT, 15)}));
    QCOMPARE(comCon::customKey(1).KeyMuteState, 127);    // not stored, not touched
    QCOMPARE(comCon::customKey(2).KeyTarget, unionCH(CHANNEL_DCA, 10));
    QCOMPARE(comCon::customKey(2).KeyType, 3);
    QCOMPARE(comCon::customKey(7).KeyTarget, unionCH(17, 100));
    // Key 0 was never set, so the file gives it type 0.
    QCOMPARE(comCon::customKey(0).KeyType, 0);
}

void SetupFilesTest::shortOrMissingKeyFileGivesUserModeKeys()
{
    TestEnvironment env;
    // Seven lines is one short of the eight keys, so the whole file is set aside and the user-mode
    // keys take its place.
    env.writeFile("/Data/START/CustomKey.txt", QByteArray("02 0000 0001\r\n").repeated(7));
    comCon::DataInit_CustomKey();
    expectUserModeKeys();

    QFile::remove(env.path("/Data/START/CustomKey.txt"));
    // This key is set before the missing-file read to show that it gets overwritten too.
    comCon::setCustomKey(4, {2, {unionCH(CHANNEL_INPUT, 3)}, unionCH(), 0});
    QTest::ignoreMessage(QtDebugMsg, qPrintable("Open " + env.path("/Data/START/CustomKey.txt") + " failed."));
    comCon::DataInit_CustomKey();
    expectUserModeKeys();
}

void SetupFilesTest::keyLineWithAnOddNumberOfDigits()
{
    TestEnvironment env;
    // Eight lines are read, the first and then seven unreadable ones; the ninth line is never
    // reached.
    env.writeFile("/Data/START/CustomKey.txt", "02 0000 0001010\n" + QByteArray("zz\n").repeated(7) + "ignored\n");
    comCon::DataInit_CustomKey();
    // The trailing odd digits 010 still give a channel, number 0 and type 0x10 (16), after input
    // 0.
    QCOMPARE(comCon::customKey(0).KeyChannels, (QList<unionCH>{unionCH(CHANNEL_INPUT, 0), unionCH(16, 0)}));
    // An unreadable line gives key 1 type 0 and an empty target.
    QCOMPARE(comCon::customKey(1).KeyType, 0);
    QCOMPARE(comCon::customKey(1).KeyTarget, unionCH());
}

void SetupFilesTest::layerFileRoundTripMovesTheSlotMarks()
{
    TestEnvironment env;
    env.makeDir("/Data/START");
    comCon::CustomLayerCH[0] = unionCH(CHANNEL_INPUT, 0);
    comCon::CustomLayerCH[1] = unionCH(CHANNEL_SLAVE_A_AUX, 7);
    comCon::CustomLayerCH[15] = unionCH(CHANNEL_MAIN, 0);
    comCon::CustomLayerCH[16] = unionCH(CHANNEL_INPUT, 9);     // beyond the stored slots
    QVERIFY(comCon::CustomLayerSave());
    const QByteArray file = env.readFile("/Data/START/CustomLayer.txt");
    // Slots 0 to 15 each appear as number then type in hex plus a space, then CRLF: 16 times 5
    // characters plus 2 makes 82.
    QCOMPARE(file, "0001 07a1 " + QByteArray("0000 ").repeated(13) + "000a \r\n");
    QCOMPARE(file.size(), 82);

    // Read back over a layer whose channels are marked.
    comCon::CustomLayerCH[0] = unionCH(CHANNEL_INPUT, 4);
    comCon::CustomLayerCH[1] = unionCH();
    // Channel 4 carries a mark that the read must clear.
    ImageNotation::set("4.30=01");
    comCon::DataInit_CustomLayer();
    QCOMPARE(comCon::CustomLayerCH[0], unionCH(CHANNEL_INPUT, 0));
    QCOMPARE(comCon::CustomLayerCH[1], unionCH(CHANNEL_SLAVE_A_AUX, 7));
    QCOMPARE(comCon::CustomLayerCH[16], unionCH(CHANNEL_INPUT, 9));
    // Each slot marks its channel with slot+1 in hex, so slot 0 gives 01, slot 1 gives 02 and slot
    // 15 gives 10; the old mark on channel 4 goes.
    QCOMPARE(ImageNotation::mismatches("4.30=00 0.30=01 57.30=02 33.30=10"), QString());
}

void SetupFilesTest::layerFileOfOneSlot()
{
    TestEnvironment env;
    comCon::CustomLayerCH[3] = unionCH(CHANNEL_AUX, 2);
    // Slot 3's channel carries the mark 04, which is slot 3 plus one.
    ImageNotation::set("23.30=04");
    // This file holds one slot only. Slots 1 to 15 are emptied rather than kept, and slot 3's old
    // mark is cleared.
    env.writeFile("/Data/START/CustomLayer.txt", "0001 ");
    comCon::DataInit_CustomLayer();
    QCOMPARE(comCon::CustomLayerCH[0], unionCH(CHANNEL_INPUT, 0));
    for (int slot = 1; slot < 16; ++slot)
        QCOMPARE(comCon::CustomLayerCH[slot], unionCH());
    QCOMPARE(ImageNotation::mismatches("0.30=01 23.30=00"), QString());

    // A slot naming no channel marks nothing.
    env.writeFile("/Data/START/CustomLayer.txt", "2001 ff06 ");
    comCon::DataInit_CustomLayer();
    // The first slot is number 0x20 with type 01; the second slot, ff06, is read but marks
    // nothing.
    QCOMPARE(comCon::CustomLayerCH[0], unionCH(CHANNEL_INPUT, 0x20));
    QCOMPARE(ImageNotation::mismatches("0.30=00"), QString());
}

void SetupFilesTest::missingLayerFileGivesTheDefaultLayer()
{
    TestEnvironment env;
    env.makeDir("/Data/START");
    comCon::CustomLayerCH[0] = unionCH(CHANNEL_SLAVE_B_AUX, 1);
    ImageNotation::set("75.30=01");
    comCon::DataInit_CustomLayer();
    // Nine entries of type 1, two of type 4 and five of type 5.
    const unionCH expected[16] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7},
                                  {1, 8}, {4, 0}, {4, 1}, {5, 0}, {5, 1}, {5, 2}, {5, 3}, {5, 4}};
    for (int slot = 0; slot < 16; ++slot)
        QCOMPARE(comCon::CustomLayerCH[slot], expected[slot]);
    // The marks follow slot order, so slot 8 gives 09 and slot 15 gives 10. Channel 9 is not in
    // the default layer and stays unmarked, and the stale mark on 75 goes.
    QCOMPARE(ImageNotation::mismatches("75.30=00 0.30=01 8.30=09 9.30=00 19.30=0a 20.30=0b 21.30=0c 25.30=10"), QString());
}

void SetupFilesTest::soundCardFile()
{
    TestEnvironment env;
    env.makeDir("/Data/START");
    // Only 102833 to 102881 are stored, so the values at 102832 and 102882 must not reach the
    // file.
    ImageNotation::set("@102832=7f @102833=be @102841=11 @102850=0a @102851=01 @102881=05 @102882=03");
    QVERIFY(comCon::Save_SoundCard());
    // There are 49 pairs, one each for 102833 to 102881, with pair n at character 2*n. So 102841
    // is pair 8 at 16, 102850 and 102851 start at 34, and 102881 is pair 48 at 96.
    QByteArray expected = QByteArray("00").repeated(49);
    expected.replace(0, 2, "be");
    expected.replace(16, 2, "11");
    expected.replace(34, 4, "0a01");
    expected.replace(96, 2, "05");
    QCOMPARE(env.readFile("/Data/START/SoundCard.txt"), expected);

    // The space is skipped, so be lands on 102833 and the rest of the stored range is zeroed;
    // 102832 and 102882 keep their values.
    env.writeFile("/Data/START/SoundCard.txt", "b e");
    comCon::DataInit_SoundCard();
    QCOMPARE(ImageNotation::mismatches("@102832=7f @102833=be @102841=00 @102850=00 @102881=00 @102882=03"), QString());

    QFile::remove(env.path("/Data/START/SoundCard.txt"));
    // With no file nothing in the image changes, 102833 and 102834 included.
    ImageNotation::set("@102834=22");
    comCon::DataInit_SoundCard();
    QCOMPARE(ImageNotation::mismatches("@102833=be @102834=22"), QString());
}

void SetupFilesTest::routingGridFile()
{
    TestEnvironment env;
    env.makeDir("/Data/START");
    StrGlobal& g = comCon::global();
    g.danteGrid[0][1] = 127;        // local input 1 to network channel 2
    g.danteGrid[125][31] = 127;     // network channel 32 to expansion B input 16
    QVERIFY(comCon::Save_Dante());
    // The file has 4032 pairs, one per grid cell, read row by row with 32 cells a row. Cell
    // [125][31] is pair 125*32+31 = 4031, at character 8062.
    QByteArray expected = QByteArray("00").repeated(4032);
    expected.replace(2, 2, "7f");
    expected.replace(8062, 2, "7f");
    QCOMPARE(env.readFile("/Data/START/Dante.txt"), expected);

    // A one-pair file sets [0][0] and zeroes every other cell, including the two set above.
    env.writeFile("/Data/START/Dante.txt", "7f");
    comCon::DataInit_Dante();
    QCOMPARE(g.danteGrid[0][0], 127);
    QCOMPARE(g.danteGrid[0][1], 0);
    QCOMPARE(g.danteGrid[125][31], 0);

    QFile::remove(env.path("/Data/START/Dante.txt"));
    // A missing file clears the grid as well.
    comCon::DataInit_Dante();
    QCOMPARE(g.danteGrid[0][0], 0);
}

QTEST_MAIN(SetupFilesTest)
#include "test_setup_files.moc"
