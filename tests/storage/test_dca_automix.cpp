// "DCA.txt" and "AutoMix.txt": their exact records, reading them back, the
// defaults without a file and the records that are refused.

#include "core/comcon_convert.h"
#include "image_notation.h"
#include "storage/dca_automix.h"
#include "testenvironment.h"

#include <QTest>

namespace {

// Returns `digits` copies of '0'; zeros(32) is one record of 16 entries with two hex digits each.
QString zeros(int digits) { return QString(digits, QLatin1Char('0')); }

} // namespace

class DcaAutoMixTest : public QObject {
    Q_OBJECT
private slots:

    void emptyDcaFileHoldsTwelveRecordsOfZeros();
    void dcaMembershipLandsAtItsPlace();
    void dcaFileRoundTrip();
    void missingDcaFileClearsLevelsMutesAndMemberships();
    void dcaFileMayCarryExportRecords();
    void autoMixFileText();
    void autoMixFileRoundTripMarksTheMembers();
    void missingAutoMixFileLeavesTheReset();
    void autoMixRecords_data();
    void autoMixRecords();
};

void DcaAutoMixTest::emptyDcaFileHoldsTwelveRecordsOfZeros()
{
    TestEnvironment env;
    env.makeDir("/Data/START");
    // Save_DCA(0) writes into /Data/START, which has to exist, and returns true on success.
    QVERIFY(comCon::Save_DCA(0));
    // Each payload holds items × 16 × 2 hex digits, e.g. INPUT 16 × 16 × 2 = 512, FX 2 × 16 × 2 =
    // 64 and AUX 12 × 16 × 2 = 384. The twelve records keep this order.
    const QString expected = "<V1-FADER_VOL:DCA:16:2:" + zeros(32) + ">\n"
        "<V1-MUTE:DCA:16:2:" + zeros(32) + ">\n"
        "<V1-TO_SEND:INPUT:DCA:16:16:2:" + zeros(512) + ">\n"
        "<V1-TO_SEND:FX:DCA:2:16:2:" + zeros(64) + ">\n"
        "<V1-TO_SEND:DIGIT:DCA:1:16:2:" + zeros(32) + ">\n"
        "<V1-TO_SEND:STEREO:DCA:2:16:2:" + zeros(64) + ">\n"
        "<V1-TO_SEND:AUX:DCA:12:16:2:" + zeros(384) + ">\n"
        "<V1-TO_SEND:MAIN:DCA:1:16:2:" + zeros(32) + ">\n"
        "<V1-TO_SEND:INPUT_SLAVEA:DCA:16:16:2:" + zeros(512) + ">\n"
        "<V1-TO_SEND:AUX_SLAVEA:DCA:8:16:2:" + zeros(256) + ">\n"
        "<V1-TO_SEND:INPUT_SLAVEB:DCA:16:16:2:" + zeros(512) + ">\n"
        "<V1-TO_SEND:AUX_SLAVEB:DCA:8:16:2:" + zeros(256) + ">\n";
    QCOMPARE(QString::fromUtf8(env.readFile("/Data/START/DCA.txt")), expected);
}

void DcaAutoMixTest::dcaMembershipLandsAtItsPlace()
{
    TestEnvironment env;
    ImageNotation::set("2.86=7f");    // input 3 in DCA 5
    // The same records are built as text, without writing a file.
    const QString text = comCon::dcaRecordsText();
    const QString head = "<V1-TO_SEND:INPUT:DCA:16:16:2:";
    const QString payload = text.mid(text.indexOf(head) + head.size(), 512);
    // The payload runs channel by channel, with 16 DCA entries each: input 3 (index 2) in DCA 5
    // (index 4) sits at (2 × 16 + 4) × 2 = 72.
    QCOMPARE(payload.mid(72, 2), QStringLiteral("7f"));
    // The other 510 digits stay zero, so the one membership is written nowhere else.
    QCOMPARE(payload.count(QLatin1Char('0')), 510);
}

void DcaAutoMixTest::dcaFileRoundTrip()
{
    TestEnvironment env;
    env.makeDir("/Data/USER_12");
    // Levels, mutes and memberships are spread over many records, and all must come back from
    // USER_12.
    const QString state = "90.0=be 105.0=10 91.1=7f 0.82=7f 19.97=7f 16.83=7f 33.90=7f 81.97=7f 50.82=7f";
    ImageNotation::set(state);
    QVERIFY(comCon::Save_DCA(12));
    // The image is cleared between save and load, so every checked byte has to come from the file.
    env.clearImage();
    ImageNotation::set("82.82=7f");
    comCon::DataInit_DCA(12);
    // Record 82's byte 82, set after the clear, stays 7f, so the load leaves bytes the file does
    // not cover. Record 1's byte 82 comes back as 00.
    QCOMPARE(ImageNotation::mismatches(state + " 82.82=7f 1.82=00"), QString());
}

void DcaAutoMixTest::missingDcaFileClearsLevelsMutesAndMemberships()
{
    TestEnvironment env;
    env.makeDir("/Data/USER_3");
    ImageNotation::set("90.0=be 105.1=7f 0.82=7f 81.97=7f 82.82=7f 95.90=7f");
    // The load logs this message when the file cannot be opened, and the test expects exactly this
    // text.
    QTest::ignoreMessage(QtDebugMsg, qPrintable("Open " + env.path("/Data/USER_3/DCA.txt") + " failed."));
    comCon::DataInit_DCA(3);
    // Without a file, the fader at 90.0, the mute at 105.1 and the memberships at 0.82 and 81.97
    // go to 00, while 82.82 and 95.90 keep 7f.
    QCOMPARE(ImageNotation::mismatches("90.0=00 105.1=00 0.82=00 81.97=00 82.82=7f 95.90=7f"), QString());
}

void DcaAutoMixTest::dcaFileMayCarryExportRecords()
{
    TestEnvironment env;
    // One file mixes a channel-name record with a DCA record, and the load applies both.
    env.writeFile("/Data/START/DCA.txt", "<V1-CHANNEL_NAME:01:02:Snare>\n<V1-MUTE:DCA:2:2:007f>\n");
    comCon::DataInit_DCA(0);
    QCOMPARE(comCon::channelName(2), QStringLiteral("Snare"));
    // The second two-digit entry of the MUTE:DCA payload, 7f, lands in record 91's byte 1.
    QCOMPARE(ImageNotation::mismatches("91.1=7f"), QString());
}

void DcaAutoMixTest::autoMixFileText()
{
    TestEnvironment env;
    env.makeDir("/Data/START");
    StrGlobal& g = comCon::global();
    g.autoMixX[0] = unionCH(CHANNEL_INPUT, 0);
    g.autoMixX[1] = unionCH(CHANNEL_INPUT, 1);
    g.autoMixX[8] = unionCH(CHANNEL_INPUT, 8);     // not one of the eight slots stored
    g.autoMixExtraX = unionCH(CHANNEL_INPUT, 5);
    g.autoMixGainX = 0xc8;
    g.autoMixY[7] = unionCH(CHANNEL_SLAVE_B_INPUT, 15);
    g.autoMixGainY = 0xbe;
    g.autoMixOn = 127;
    // Returns true once the file is written.
    QVERIFY(comCon::AutoMixSave());
    // Each slot is written as its type and then its number, two hex digits each, so input 1 is
    // 0100. X carries its eight slots and then, as the ninth item, the priority channel 0105. Y's
    // eight slots are followed by its empty priority channel 0000.
    QCOMPARE(env.readFile("/Data/START/AutoMix.txt"),
             "<V1-AUTOMIX:X:9:4:01000101" + QByteArray("0000").repeated(6) + "0105>\n"
             "<V1-AUTOMIX:Y:9:4:" + QByteArray("0000").repeated(7) + "a20f0000>\n"
             "<V1-AUTOMIX-GAIN:X:1:2:c8>\n<V1-AUTOMIX-GAIN:Y:1:2:be>\n<V1-AUTOMIX-SW:SW:1:2:7f>\n");
}

void DcaAutoMixTest::autoMixFileRoundTripMarksTheMembers()
{
    TestEnvironment env;
    env.makeDir("/Data/START");
    StrGlobal& g = comCon::global();
    g.autoMixX[0] = unionCH(CHANNEL_INPUT, 0);
    g.autoMixX[1] = unionCH(CHANNEL_INPUT, 1);
    g.autoMixExtraX = unionCH(CHANNEL_INPUT, 5);
    g.autoMixGainX = 200;
    g.autoMixGainY = 170;
    g.autoMixY[0] = unionCH(CHANNEL_SLAVE_A_INPUT, 3);
    g.autoMixOn = 127;
    QVERIFY(comCon::AutoMixSave());

    env.clearImage();
    // These stale group bytes must be cleared by the load.
    ImageNotation::set("7.28=02 40.28=01");
    comCon::DataInit_Auto();
    QCOMPARE(g.autoMixX[1], unionCH(CHANNEL_INPUT, 1));
    QCOMPARE(g.autoMixExtraX, unionCH(CHANNEL_INPUT, 5));
    QCOMPARE(int(g.autoMixGainX), 200);
    QCOMPARE(int(g.autoMixGainY), 170);
    QCOMPARE(g.autoMixY[0], unionCH(CHANNEL_SLAVE_A_INPUT, 3));
    QCOMPARE(g.autoMixOn, 127);
    // The counts take only the filled slots, not the priority channel: two for X and one for Y.
    QCOMPARE(g.autoMixCountX, 2);
    QCOMPARE(g.autoMixCountY, 1);
    // Members of X are marked 01 at byte 28, including the priority channel's record 5. The member
    // of Y, record 37, is marked 02. The stale marks on records 7 and 40 are cleared.
    QCOMPARE(ImageNotation::mismatches("0.28=01 1.28=01 5.28=01 37.28=02 7.28=00 40.28=00"), QString());
}

void DcaAutoMixTest::missingAutoMixFileLeavesTheReset()
{
    TestEnvironment env;
    env.makeDir("/Data/START");
    StrGlobal& g = comCon::global();
    g.autoMixOn = 127;
    g.autoMixX[15] = unionCH(CHANNEL_INPUT, 2);
    g.autoMixExtraY = unionCH(CHANNEL_INPUT, 9);
    g.autoMixCountX = 4;
    g.autoMixGainY = 20;
    // Record 17 lies outside the inputs, so its mark survives, as checked below.
    ImageNotation::set("2.28=01 70.28=02 17.28=01");
    QTest::ignoreMessage(QtDebugMsg, qPrintable("Open " + env.path("/Data/START/AutoMix.txt") + " failed."));
    comCon::DataInit_Auto();
    QCOMPARE(g.autoMixOn, 0);
    QCOMPARE(g.autoMixX[15], unionCH());
    QCOMPARE(g.autoMixExtraY, unionCH(CHANNEL_NONE, 9));    // only the type of a priority channel is reset
    QCOMPARE(g.autoMixCountX, 0);
    // Both gains fall back to 190.
    QCOMPARE(int(g.autoMixGainX), 190);
    QCOMPARE(int(g.autoMixGainY), 190);
    // Only the inputs' group bytes are reset.
    QCOMPARE(ImageNotation::mismatches("2.28=00 70.28=00 17.28=01"), QString());
}

void DcaAutoMixTest::autoMixRecords_data()
{
    // `record` is the file's whole content, and `groupBytes` lists the group bytes to check in the
    // record.byte=hex form.
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("slotsX");    // the first five slots of X and its priority channel
    QTest::addColumn<int>("gainX");
    QTest::addColumn<int>("autoMixOn");
    QTest::addColumn<QString>("groupBytes");

    // This is what the slots read after the reset: five empty slots and an empty priority channel.
    const QString reset = "0000 0000 0000 0000 0000 / 0000";
    // A gain of 0x50 is raised to 135 and one of 0xe0 is lowered to 215, while 0xbe = 190 stays.
    QTest::newRow("gain below the range") << "<V1-AUTOMIX-GAIN:X:1:2:50>" << reset << 135 << 0 << "";
    QTest::newRow("gain above the range") << "<V1-AUTOMIX-GAIN:X:1:2:e0>" << reset << 215 << 0 << "";
    QTest::newRow("gain in range") << "<V1-AUTOMIX-GAIN:X:1:2:be>" << reset << 190 << 0 << "";
    // Gains for any group other than X and Y are ignored, leaving 190.
    QTest::newRow("gain of group Z") << "<V1-AUTOMIX-GAIN:Z:1:2:c8>" << reset << 190 << 0 << "";
    // The group field of a switch record is not checked.
    QTest::newRow("switch") << "<V1-AUTOMIX-SW:anything:1:2:7f>" << reset << 190 << 127 << "";
    // Of five items, the last is the priority channel. The 0300 in the third slot marks record 17,
    // and the empty 0000 slot marks nothing.
    QTest::newRow("four slots and the priority channel")
        << "<V1-AUTOMIX:X:5:4:" "0100" "0101" "0300" "0000" "0103" ">"
        << "0100 0101 0300 0000 0000 / 0103" << 190 << 0 << "0.28=01 1.28=01 17.28=01 3.28=01 2.28=00";
    // Nine items need 36 digits; with 35 the whole record is refused and nothing is marked.
    QTest::newRow("payload one digit short")
        << "<V1-AUTOMIX:X:9:4:" + QString("0101").repeated(8) + "010>" << reset << 190 << 0 << "1.28=00";
    QTest::newRow("group Z") << "<V1-AUTOMIX:Z:2:4:01010101>" << reset << 190 << 0 << "1.28=00";
    // Item counts above 16 are refused, as is a count of 0, and nothing is marked.
    QTest::newRow("more than 16 slots") << "<V1-AUTOMIX:X:18:4:" + QString("0101").repeated(18) + ">" << reset << 190 << 0
                                        << "1.28=00";
    QTest::newRow("no items") << "<V1-AUTOMIX:X:0:4:0101>" << reset << 190 << 0 << "1.28=00";
    // The slot and the priority channel are stored, but since they name no channel, no group byte
    // is set.
    QTest::newRow("slot naming no channel marks nothing")
        << "<V1-AUTOMIX:X:2:4:" "0120" "0620" ">" << "0120 0000 0000 0000 0000 / 0620" << 190 << 0 << "82.28=00";
    // A record with four parts is refused.
    QTest::newRow("four parts") << "<V1-AUTOMIX-SW:SW:1:7f>" << reset << 190 << 0 << "";
    // Records with other names are ignored, so the mute byte is not written.
    QTest::newRow("another record") << "<V1-MUTE:INPUT:1:2:7f>" << reset << 190 << 0 << "0.1=00";
}

void DcaAutoMixTest::autoMixRecords()
{
    QFETCH(QString, record);
    QFETCH(QString, slotsX);
    QFETCH(int, gainX);
    QFETCH(int, autoMixOn);
    QFETCH(QString, groupBytes);
    TestEnvironment env;
    // The row's record becomes the whole of AutoMix.txt, which DataInit_Auto reads from
    // /Data/START.
    env.writeFile("/Data/START/AutoMix.txt", record.toUtf8());
    comCon::DataInit_Auto();

    const StrGlobal& g = comCon::global();
    QStringList slotTexts;
    for (int i = 0; i < 5; ++i)
        slotTexts << comCon::ToHex_Char(g.autoMixX[i].type) + comCon::ToHex_Char(g.autoMixX[i].num);
    slotTexts << "/" << comCon::ToHex_Char(g.autoMixExtraX.type) + comCon::ToHex_Char(g.autoMixExtraX.num);
    QCOMPARE(slotTexts.join(' '), slotsX);
    // No row may fill slots 6 to 16.
    for (int i = 5; i < 16; ++i)
        QCOMPARE(g.autoMixX[i], unionCH());
    QCOMPARE(int(g.autoMixGainX), gainX);
    QCOMPARE(g.autoMixOn, autoMixOn);
    QCOMPARE(ImageNotation::mismatches(groupBytes), QString());
}

QTEST_MAIN(DcaAutoMixTest)
#include "test_dca_automix.moc"
