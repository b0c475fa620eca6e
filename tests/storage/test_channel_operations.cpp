// Channel copy, link alignment, channel reset and EQ reset on the image.

#include "image_notation.h"
#include "storage/channel_operations.h"
#include "testenvironment.h"

#include <QTest>

#include <cstring>

namespace {

// Copies the whole image into a QByteArray, so a snapshot taken before a call can be compared with
// one taken after, and any byte the call writes shows up.
QByteArray imageBytes()
{
    return QByteArray(reinterpret_cast<const char*>(comCon::UserData), comCon::IMAGE_SIZE);
}

// Every byte of the image set to a value of its own.
void fillImage()
{
    // Byte i gets the low eight bits of i * 7 + 3: byte 0 is 3, byte 1 is 10, byte 37 is 262 - 256
    // = 6. Because 7 is odd, each value occurs once in every run of 256 bytes, and the pattern
    // then repeats.
    for (int i = 0; i < comCon::IMAGE_SIZE; ++i)
        comCon::UserData[i] = static_cast<unsigned char>(i * 7 + 3);
}

// Joins the first `bands` entries of eq.freq with single spaces, so a whole band list is compared
// as one string, e.g. "50 155 512 2000 7508" for five bands.
QString frequencies(const StrPEQ& eq, int bands)
{
    QStringList list;
    for (int b = 0; b < bands; ++b)
        list << QString::number(eq.freq[b]);
    return list.join(' ');
}

} // namespace

// Each slot builds its own TestEnvironment, so every case starts on a fresh image. Copy_To_CH and
// CopyLinkData take the target first and the source second.
class ChannelOperationsTest : public QObject {
    Q_OBJECT
private slots:

    void copyingAnInputKeepsTheTargetsOwnPlaceAndMovesThePreamp();
    void copyingAnAuxBusCopiesEverySendIntoIt();
    void copiesThatAreNotOfOneKindChangeNothing_data();
    void copiesThatAreNotOfOneKindChangeNothing();
    void linkAlignmentKeepsThePartnersOwnBytes();
    void resettingInputs();
    void resettingAnEffectReturnResetsItsEffects();
    void resettingAnAuxBusResetsEverySendIntoIt();
    void resettingTheMainBus();
    void eqResetRestoresOnlyTheBands();
    void requestsOutsideTheChannelsChangeNothing_data();
    void requestsOutsideTheChannelsChangeNothing();
};

void ChannelOperationsTest::copyingAnInputKeepsTheTargetsOwnPlaceAndMovesThePreamp()
{
    TestEnvironment env;
    // Input 3 (record 2) takes its signal from its own preamp; input 5 from input 10's.
    ImageNotation::set("2.0=0a 2.1=7f 2.3=20 2.6=7f 2.14=05 2.40=44 2.47=33 2.146=50 2.430=01 2.431=02 "
                       "4.0=99 4.2=7f 4.26=01 4.27=04 4.28=02 4.29=03 4.82=7f 4.430=01 4.431=09 9.3=05");
    // Input 3 (number 2) is copied onto input 5 (number 4).
    comCon::Copy_To_CH(unionCH(CHANNEL_INPUT, 4), unionCH(CHANNEL_INPUT, 2));
    // The target keeps bytes 0 to 2, 26 to 29, 82, 430 and 431; its byte 1 stays 00 although the
    // source's is 7f. Bytes 14, 40, 47 and 146 come from record 2. The preamp bytes 3 and 6 land
    // in record 9, the preamp that the target's bytes 430 and 431 point at, not in record 4.
    // Record 2 itself stays as it was.
    QCOMPARE(ImageNotation::mismatches("4.0=99 4.1=00 4.2=7f 4.26=01 4.27=04 4.28=02 4.29=03 4.82=7f 4.430=01 4.431=09 "
                                       "4.14=05 4.40=44 4.47=33 4.146=50 9.3=20 9.6=7f 2.0=0a"), QString());
}

void ChannelOperationsTest::copyingAnAuxBusCopiesEverySendIntoIt()
{
    TestEnvironment env;
    // AUX 2 is record 22, AUX 7 record 27; their sends are bytes 48 and 53,
    // the pre/post switches 60 and 65.
    ImageNotation::set("0.48=11 16.48=12 17.60=7f 19.48=13 34.48=14 73.60=7f 21.48=55 "
                       "22.0=20 22.29=02 22.150=40 27.0=90 27.1=7f 27.84=7f 0.53=99");
    // AUX 2 (number 1) is copied onto AUX 7 (number 6). In each channel record, send byte 48 is
    // copied to 53 and pre/post byte 60 to 65, while the source's own byte 48 stays.
    comCon::Copy_To_CH(unionCH(CHANNEL_AUX, 6), unionCH(CHANNEL_AUX, 1));
    // Record 21's byte 53 stays 00 although its byte 48 is 55, so not every record with a byte 48
    // takes part. The bus record 27 keeps bytes 0, 1 and 84 and takes bytes 29 and 150 from record
    // 22.
    QCOMPARE(ImageNotation::mismatches("0.53=11 16.53=12 17.65=7f 19.53=13 34.53=14 73.65=7f 0.48=11 "
                                       "21.53=00 27.0=90 27.1=7f 27.84=7f 27.29=02 27.150=40"), QString());

    // Onto an expansion unit's bus: the sends into it follow.
    comCon::Copy_To_CH(unionCH(CHANNEL_SLAVE_A_AUX, 3), unionCH(CHANNEL_AUX, 1));
    // For the first expansion unit's bus 4, the same records take the send at byte 101 and the
    // pre/post switch at byte 109, and the bus record is 53.
    QCOMPARE(ImageNotation::mismatches("0.101=11 16.101=12 17.109=7f 34.101=14 53.29=02"), QString());
}

// Each row gives a target and a source as raw type and number values. Each pair mixes kinds, uses
// a kind that is not copied, or lies past the last channel, and the copy must leave the image
// alone.
void ChannelOperationsTest::copiesThatAreNotOfOneKindChangeNothing_data()
{
    QTest::addColumn<int>("dstType");
    QTest::addColumn<int>("dstNumber");
    QTest::addColumn<int>("srcType");
    QTest::addColumn<int>("srcNumber");
    QTest::newRow("from a stereo input") << 3 << 1 << 3 << 0;
    QTest::newRow("from the main bus") << 5 << 0 << 10 << 0;
    QTest::newRow("input onto a bus") << 5 << 0 << 1 << 0;
    QTest::newRow("bus onto an input") << 1 << 15 << 5 << 0;
    QTest::newRow("input beyond the inputs") << 1 << 16 << 1 << 0;
    QTest::newRow("onto a bus beyond the buses") << 161 << 8 << 161 << 0;
}

void ChannelOperationsTest::copiesThatAreNotOfOneKindChangeNothing()
{
    QFETCH(int, dstType);
    QFETCH(int, dstNumber);
    QFETCH(int, srcType);
    QFETCH(int, srcNumber);
    TestEnvironment env;
    fillImage();
    const QByteArray before = imageBytes();
    // The image is filled first, so any byte the refused copy writes differs from the snapshot,
    // unless it writes the value already there.
    comCon::Copy_To_CH(unionCH(dstType, dstNumber), unionCH(srcType, srcNumber));
    QVERIFY(imageBytes() == before);
}

void ChannelOperationsTest::linkAlignmentKeepsThePartnersOwnBytes()
{
    TestEnvironment env;
    // Record 0 is the source and record 1 its link partner. The partner's bytes 430 and 431 point
    // its preamp at record 6.
    ImageNotation::set("0.0=50 0.3=10 0.6=7f 0.10=11 0.26=01 0.35=22 0.81=30 0.430=01 0.431=00 0.146=66 "
                       "1.10=05 1.26=01 1.27=01 1.35=09 1.46=08 1.81=70 1.430=01 1.431=06");
    // Record 1 takes bytes 0 and 146 from record 0 but keeps 10, 26, 27, 35, 46, 81, 430 and 431.
    // Record 0's preamp bytes 3 and 6 are written into record 6.
    comCon::CopyLinkData(1, 0);
    QCOMPARE(ImageNotation::mismatches("1.0=50 1.146=66 1.10=05 1.26=01 1.27=01 1.35=09 1.46=08 1.81=70 1.430=01 1.431=06 "
                                       "6.3=10 6.6=7f"), QString());

    // Expansion inputs align without a preamp; other sources do nothing.
    ImageNotation::set("34.0=40 35.0=00");
    // Only byte 0 is checked here, since no preamp record is involved.
    comCon::CopyLinkData(35, 34);
    QCOMPARE(ImageNotation::mismatches("35.0=40"), QString());
    fillImage();
    const QByteArray before = imageBytes();
    // The pairs 17/16 and 0/21, an index of 106 and one of -1 must all be refused without writing,
    // as checked against the filled snapshot.
    comCon::CopyLinkData(17, 16);
    comCon::CopyLinkData(0, 21);
    comCon::CopyLinkData(106, 0);
    comCon::CopyLinkData(-1, 0);
    QVERIFY(imageBytes() == before);
}

void ChannelOperationsTest::resettingInputs()
{
    TestEnvironment env;
    fillImage();
    // Kept before the resets, to show that resetting the expansion input leaves this field as it
    // was.
    const unionCH unitInputSource = comCon::record(61).inputSource;
    // Input 1 is put into group 5 and group 0 is emptied, so the reset has to remove input 1 from
    // the other group and also restore its own.
    comCon::inputSourceGroup(5) << unionCH(CHANNEL_INPUT, 0);
    comCon::setInputSourceGroup(0, {});
    // Inputs 1 and 2 and the second expansion unit's input 4 are reset. Record 1's bytes 26 and 27
    // come out as 01.
    comCon::CH_Clear(unionCH(CHANNEL_INPUT, 0));
    comCon::CH_Clear(unionCH(CHANNEL_INPUT, 1));
    comCon::CH_Clear(unionCH(CHANNEL_SLAVE_B_INPUT, 3));
    // Input 1: its fader at 93; sends and main at 0 dB; post-fader; centre;
    // EQ 20 Hz to 20 kHz, on; gate and compressor defaults; keyed by itself.
    QCOMPARE(ImageNotation::mismatches(
                 "0.0=5d 1.0=00 0.1=00 0.2=00 0.5=00 0.3=00 0.6=00 0.7=00 0.10=00 0.11=00 0.31=64 0.34=64 0.47=64 0.58=64 "
                 "0.59=00 0.71=be 0.72=be 0.73=00 0.81=64 0.82=00 0.97=00 0.98=00 0.129=00 "
                 "0.132=14 0.133=00 0.136=01 0.140=20 0.141=4e 0.144=01 0.145=7f 0.146=78 0.150=78 0.177=06 0.332=00 0.336=00 "
                 "0.14=00 0.15=0a 0.18=7f 0.19=32 0.20=00 0.23=7f 0.24=be 0.25=00 0.26=01 0.27=00 0.430=01 0.431=00 "
                 "1.26=01 1.27=01"),
             QString());
    QCOMPARE(frequencies(comCon::record(0).eq, 5), QStringLiteral("50 155 512 2000 7508"));
    // The reset also sets input 1's remembered high cut type to 1.
    QCOMPARE(int(comCon::OldHLType[0].high), 1);
    // Group 0 again holds input 1 alone, and group 5 no longer holds it.
    QCOMPARE(comCon::inputSourceGroup(0), QList<unionCH>{unionCH(CHANNEL_INPUT, 0)});
    QVERIFY(!comCon::inputSourceGroup(5).contains(unionCH(CHANNEL_INPUT, 0)));
    // An expansion input sends nothing by default; its input source is not its own to set.
    QCOMPARE(ImageNotation::mismatches("61.31=00 61.47=00 61.71=00 61.81=64 61.26=a2 61.27=03 61.0=00"), QString());
    QCOMPARE(comCon::record(61).inputSource, unitInputSource);
}

void ChannelOperationsTest::resettingAnEffectReturnResetsItsEffects()
{
    TestEnvironment env;
    fillImage();
    // Every mode byte is set to 9 first, so the reset's writes to this return's mode bytes can be
    // told apart from the rest.
    std::memset(comCon::CurrentMode, 9, sizeof comCon::CurrentMode);
    comCon::CH_Clear(unionCH(CHANNEL_FX, 1));
    // Return 2 is record 20. Its mode bytes 5 and 9 go to 00, while byte 4, one of return 1's five
    // mode bytes, keeps 9. Byte 368 becomes 01.
    QCOMPARE(ImageNotation::mismatches("20.368=01 20.369=00 20.370=2e 20.371=5a 20.374=00 20.382=66 20.385=02 20.389=7f "
                                       "20.392=3c 20.395=64 20.402=46 20.409=00 20.31=64 20.26=04 20.27=01 "
                                       "mode.5=00 mode.9=00 mode.4=09"),
             QString());
}

void ChannelOperationsTest::resettingAnAuxBusResetsEverySendIntoIt()
{
    TestEnvironment env;
    fillImage();
    comCon::CH_Clear(unionCH(CHANNEL_AUX, 2));
    // Sends into AUX 3 (byte 49, pre/post 61): 0 dB from the console's own
    // channels, nothing from the expansion units' inputs.
    QCOMPARE(ImageNotation::mismatches("0.49=64 16.49=64 20.49=64 34.49=00 73.49=00 0.61=00 58.61=00 "
                                       "23.0=00 23.1=00 23.2=00 23.7=00 23.8=00 23.10=00 23.13=00 23.71=00 23.80=00 "
                                       "23.81=64 23.82=00 23.145=7f 23.177=0a 23.19=32 23.24=be"),
             QString());
    // AUX 3's EQ gets the 15 listed band frequencies.
    QCOMPARE(frequencies(comCon::record(23).eq, 15), QStringLiteral("40 63 100 160 250 400 620 1000 1600 2500 4000 6300 "
                                                                   "10000 14000 16000"));
    // Record 21's 432 bytes are taken after the reset and compared with a fresh fill. The match
    // shows that resetting AUX 3 left AUX 1's record exactly as filled.
    const QByteArray other = QByteArray(reinterpret_cast<const char*>(comCon::recordBytes(21)), 432);
    fillImage();
    QVERIFY(other == QByteArray(reinterpret_cast<const char*>(comCon::recordBytes(21)), 432));

    // For the second expansion unit's bus 8 (number 7), the sends at byte 121 and the switches at
    // byte 129 are cleared in the channel records, and bus record 81 gets byte 81 = 64.
    comCon::CH_Clear(unionCH(CHANNEL_SLAVE_B_AUX, 7));
    QCOMPARE(ImageNotation::mismatches("0.121=00 0.129=00 34.121=00 16.121=00 81.81=64"), QString());
}

void ChannelOperationsTest::resettingTheMainBus()
{
    TestEnvironment env;
    fillImage();
    // The main bus is record 33. Its gains at bytes 146 to 176 become 78 and its Q bytes 177 to
    // 207 become 0a, 31 bands in all.
    comCon::CH_Clear(unionCH(CHANNEL_MAIN, 0));
    QCOMPARE(ImageNotation::mismatches("33.0=96 33.1=00 33.2=7f 33.7=00 33.10=00 33.13=00 33.81=64 33.82=00 33.97=00 "
                                       "33.145=7f 33.146=78 33.176=78 33.177=0a 33.207=0a 33.332=00 33.362=00"),
             QString());
    // Four of these values (316, 629, 1001, 3152) differ from the ones EQ_Reset writes (315, 630,
    // 1000, 3150), so each list is pinned in its own test.
    QCOMPARE(frequencies(comCon::record(33).eq, 31),
             QStringLiteral("20 25 32 40 50 63 80 100 125 160 200 250 316 400 500 629 800 1001 1250 1600 2000 2500 "
                            "3152 4000 5000 6300 8000 10000 12500 16000 20000"));
}

void ChannelOperationsTest::eqResetRestoresOnlyTheBands()
{
    TestEnvironment env;
    fillImage();
    const QByteArray before = imageBytes();
    // These are three records with different band counts: the main bus (record 33, 31 bands), the
    // first expansion unit's bus 8 (record 57, 15 bands) and the second unit's input 16 (record
    // 73, 5 bands).
    comCon::EQ_Reset(CHANNEL_MAIN, 0);
    comCon::EQ_Reset(CHANNEL_SLAVE_A_AUX, 7);
    comCon::EQ_Reset(CHANNEL_SLAVE_B_INPUT, 15);
    QCOMPARE(frequencies(comCon::record(33).eq, 31),
             QStringLiteral("20 25 32 40 50 63 80 100 125 160 200 250 315 400 500 630 800 1000 1250 1600 2000 2500 "
                            "3150 4000 5000 6300 8000 10000 12500 16000 20000"));
    QCOMPARE(frequencies(comCon::record(57).eq, 15),
             QStringLiteral("20 40 63 100 160 250 400 630 1000 1600 2500 4000 6300 10000 16000"));
    QCOMPARE(frequencies(comCon::record(73).eq, 5), QStringLiteral("100 330 1000 3300 10000"));
    // Only the used band slots are reset. For record 57 the gains end at 146 + 14 = 160 and the Q
    // bytes at 177 + 14 = 191; for record 73 they end at 150 and 181.
    QCOMPARE(ImageNotation::mismatches("33.146=78 33.176=78 33.177=0a 57.160=78 57.191=0a 73.150=78 73.181=06"), QString());

    // Switch, cut filters, shapes and the bands beyond the template stay.
    const QByteArray after = imageBytes();
    for (int c : {33, 57, 73}) {
        const int record = comCon::recordOffset(c);
        // Bytes 132 to 145 and 332 to 362 keep their filled values in all three records.
        QCOMPARE(after.mid(record + 132, 14), before.mid(record + 132, 14));
        QCOMPARE(after.mid(record + 332, 31), before.mid(record + 332, 31));
    }
    // With five bands, record 73's gain slots for bands 6 to 31 are bytes 151 to 176, just before
    // the Q bytes at 177, and they must keep their filled values.
    QCOMPARE(after.mid(comCon::recordOffset(73) + 151, 26), before.mid(comCon::recordOffset(73) + 151, 26));
}

// Each row is a type and number that no reset accepts, as the row names describe.
void ChannelOperationsTest::requestsOutsideTheChannelsChangeNothing_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("number");
    QTest::newRow("a matrix") << 6 << 0;
    QTest::newRow("a DCA") << 11 << 3;
    QTest::newRow("input 17") << 1 << 16;
    QTest::newRow("stereo input 3") << 3 << 2;
    QTest::newRow("expansion bus 9") << 163 << 8;
    QTest::newRow("the player") << 12 << 0;
    QTest::newRow("a type without channels") << 200 << 0;
}

void ChannelOperationsTest::requestsOutsideTheChannelsChangeNothing()
{
    QFETCH(int, type);
    QFETCH(int, number);
    TestEnvironment env;
    // Group 0 is set to its known content first, so the last check can show that the refused reset
    // left the groups alone.
    comCon::resetInputSourceGroups();
    fillImage();
    const QByteArray before = imageBytes();
    comCon::CH_Clear(unionCH(type, number));
    comCon::EQ_Reset(type, number);
    // Adding 256 gives a number with the same low byte as the row's, and it must be refused as
    // well.
    comCon::EQ_Reset(type, number + 256);
    QVERIFY(imageBytes() == before);
    QCOMPARE(comCon::inputSourceGroup(0), QList<unionCH>{unionCH(CHANNEL_INPUT, 0)});
}

QTEST_MAIN(ChannelOperationsTest)
#include "test_channel_operations.moc"
