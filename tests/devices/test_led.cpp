// The LED image and the logic that lights the front panel: bit positions,
// strip LEDs per surface position and layer, section LEDs of the selected
// channel, the sends-on-faders keys, EQ band keys, blinking, user keys, and
// bit changes from several threads at once.

#include "core/comcon_led.h"
#include "core/comcon_surface.h"
#include "surface_fixture.h"
#include "testenvironment.h"

#include <QThread>
#include <QTest>

#include <atomic>

using namespace comCon;
using SurfaceFixture::litLeds;
using SurfaceFixture::showLayer;

namespace {

// Collects the select, mute and solo LED numbers of every surface position from 1 to
// SURFACE_POSITIONS; tests intersect litLeds() with this set, so only the strip LEDs are compared
// and keys elsewhere on the panel are left out.
QSet<int> stripLeds()
{
    QSet<int> leds;
    for (int position = 1; position <= SURFACE_POSITIONS; ++position)
        leds << ledSelect(position) << ledMute(position) << ledSolo(position);
    return leds;
}

// The fourteen LED numbers these tests treat as the section LEDs of the selected channel; the
// input tests compare litLeds() against subsets of them, and the matrix test lights them all first
// to show that they are cleared.
const QSet<int> SectionLeds = {51, 80, 49, 52, 3, 20, 2, 4, 81, 35, 17, 36, 50, 33};

} // namespace

class LedTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before every test function and every data row, so each case starts from
    // reset shared state. The LED image, records and flags these tests change are global, and one
    // case would otherwise leak into the next.
    void init() { env.resetSharedState(); }

    void ledNumbersAreBitsOfTheImage();
    void snapshotIsTheFiftySixBytes();
    void demonstrationImageAlternates();
    void stripLedsOfAChannelPerLayer_data();
    void stripLedsOfAChannelPerLayer();
    void aChannelNotShownLightsNoStrip();
    void layerWithZeroRecordsLightsEveryMuteLed();
    void customSlotMuteAlsoDrivesTheDedicatedKey();
    void dcaLayerLeavesTheDedicatedSoloKeys();
    void matrixSelectionClearsEverySection();
    void inputSectionsComeFromItsSourceAndRecord();
    void expansionCustomLayerIsDark();
    void layerKeys_data();
    void layerKeys();
    void graphicEqLayerOnlyDarkensThePageKeys();
    void sendsOnFaders_data();
    void sendsOnFaders();
    void eqBandKeys_data();
    void eqBandKeys();
    void blinkStep();
    void expansionKeyBlinksForAConnectedUnit();
    void userKeysAndSceneMode();
    void concurrentChangesAreNotLost();

private:
    TestEnvironment env;
};

// The expected bytes show the layout: LED n is bit n % 8 of byte n / 8. LED 7 gives 0x80 in byte
// 0, LED 8 gives 0x01 in byte 1, and LED 447 gives 0x80 in byte 55. The 56 bytes hold 448 bits, so
// 448 and -1 fall outside. A value of 127 lights a LED just as 1 does.
void LedTest::ledNumbersAreBitsOfTheImage()
{
    ControlLed(7, 1);
    ControlLed(8, 127);
    ControlLed(447, 1);
    ControlLed(448, 1);   // outside the image: ignored
    ControlLed(-1, 1);
    const QByteArray image = charToByteArray_LED(1);
    QCOMPARE(image.size(), 56);
    QCOMPARE(quint8(image.at(0)), quint8(0x80));
    QCOMPARE(quint8(image.at(1)), quint8(0x01));
    QCOMPARE(quint8(image.at(55)), quint8(0x80));
    QCOMPARE(litLeds(), QSet<int>({7, 8, 447}));

    QCOMPARE(BytToint_Led(image, 8), 1);
    // LED 9 shares byte 1 with LED 8 but is bit 1, which stays clear.
    QCOMPARE(BytToint_Led(image, 9), 0);
    QCOMPARE(BytToint_Led(image, 447), 1);
    QCOMPARE(BytToint_Led(image.left(10), 447), 0);   // short image: nothing past its end
    QCOMPARE(BytToint_Led(image, -3), 0);

    ControlLed(8, 0);
    QCOMPARE(BytToint_Led(charToByteArray_LED(1), 8), 0);
    // Only snapshot 1 is checked for content here; asking for snapshot 2 gives an empty array.
    QVERIFY(charToByteArray_LED(2).isEmpty());
}

void LedTest::snapshotIsTheFiftySixBytes()
{
    // Every third LED is lit, so each byte mixes set and clear bits; reading all LedImage::Count
    // bits back shows that no write disturbed a neighbouring bit.
    for (int led = 0; led < LedImage::Count; led += 3)
        ControlLed(led, 1);
    const QByteArray image = charToByteArray_LED(1);
    for (int led = 0; led < LedImage::Count; ++led)
        QCOMPARE(BytToint_Led(image, led), led % 3 == 0 ? 1 : 0);
}

void LedTest::demonstrationImageAlternates()
{
    // Each call flips between 62 zero bytes and 62 0xFF bytes, and the first call after init gives
    // zeros. This demonstration image is longer than the 56-byte LED image.
    QCOMPARE(LED_Demo(), QByteArray(62, char(0x00)));
    QCOMPARE(LED_Demo(), QByteArray(62, char(0xFF)));
    QCOMPARE(LED_Demo(), QByteArray(62, char(0x00)));
}

// Each row selects, un-mutes and solos one channel on a layer and expects the
// select, mute and solo LEDs of exactly one strip (-1: that LED stays dark).
void LedTest::stripLedsOfAChannelPerLayer_data()
{
    QTest::addColumn<int>("bank");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("rightBank");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("num");
    QTest::addColumn<int>("select");
    QTest::addColumn<int>("mute");
    QTest::addColumn<int>("solo");

    QTest::newRow("page 0, input 1 on position 1") << 0 << 0 << 0 << 1 << 0 << 225 << 241 << 289;
    QTest::newRow("page 0, input 2 on position 2") << 0 << 0 << 0 << 1 << 1 << 273 << 257 << 305;
    QTest::newRow("page 1, input 16 on position 8") << 0 << 1 << 0 << 1 << 15 << 278 << 262 << 310;
    QTest::newRow("page 1, stereo 2 on position 9") << 0 << 1 << 0 << 3 << 1 << 279 << 263 << 311;
    QTest::newRow("mode 0, effect return 1 on position 10") << 0 << 0 << 0 << 4 << 0 << 369 << 385 << 435;
    QTest::newRow("mode 0, AUX 1 on position 12") << 0 << 0 << 0 << 5 << 0 << 371 << 387 << 441;
    QTest::newRow("mode 0, AUX 5 on position 16") << 0 << 0 << 0 << 5 << 4 << 375 << 391 << 437;
    QTest::newRow("mode 0, main on position 17") << 0 << 0 << 0 << 10 << 0 << 376 << 392 << 438;
    QTest::newRow("mode 1, AUX 6 on position 10") << 0 << 1 << 1 << 5 << 5 << 369 << 385 << 435;
    QTest::newRow("mode 1, AUX 12 on position 16") << 0 << 0 << 1 << 5 << 11 << 375 << 391 << 437;
    QTest::newRow("mode 2, DCA 8 on position 17 (no solo)") << 0 << 0 << 2 << 11 << 7 << 376 << 392 << -1;
    QTest::newRow("mode 3, matrix 4 on position 13") << 0 << 0 << 3 << 6 << 3 << 374 << 390 << 440;
    QTest::newRow("expansion A page 1, input 9 on position 1") << 1 << 1 << 0 << 160 << 8 << 225 << 241 << 289;
    QTest::newRow("expansion A, AUX 3 on position 12") << 1 << 0 << 0 << 161 << 2 << 371 << 387 << 441;
    QTest::newRow("expansion B page 0, input 5 on position 5") << 2 << 0 << 3 << 162 << 4 << 275 << 259 << 307;
    QTest::newRow("expansion B, AUX 8 on position 17") << 2 << 1 << 2 << 163 << 7 << 376 << 392 << 438;
    QTest::newRow("custom layer, main on position 17") << 0 << 10 << 2 << 10 << 0 << 376 << 392 << 438;
}

void LedTest::stripLedsOfAChannelPerLayer()
{
    QFETCH(int, bank);
    QFETCH(int, page);
    QFETCH(int, rightBank);
    QFETCH(int, type);
    QFETCH(int, num);
    QFETCH(int, select);
    QFETCH(int, mute);
    QFETCH(int, solo);

    showLayer(bank, page, rightBank);
    // MsgDataToChData turns the message's type and number into the record index. Mute 0 is the
    // un-muted state, which lights the mute LED, and pfl 127 lights solo. Example: input 1 on page
    // 0 lights 225, 241 and 289.
    const int index = MsgDataToChData(type, num);
    record(index).mute = 0;
    record(index).pfl = 127;
    Led_Sele_CH(type, num);
    Led_Mute_CH(type, num);
    LED_SoloCH(type, num);

    QSet<int> expected = {select, mute};
    // A solo of -1 marks the DCA row, which has no solo LED, so only select and mute are expected.
    if (solo >= 0)
        expected << solo;
    QCOMPARE(litLeds() & stripLeds(), expected);

    // Muting the channel and clearing its PFL must darken both its mute and solo LEDs, while the
    // select LED stays lit because selection was not redrawn.
    record(index).mute = 127;
    record(index).pfl = 0;
    Led_Mute_CH(type, num);
    LED_SoloCH(type, num);
    QCOMPARE(litLeds() & stripLeds(), QSet<int>({select}));
}

void LedTest::aChannelNotShownLightsNoStrip()
{
    // Every call here names a channel outside the shown page or bank, so no strip LED may change.
    showLayer(0, 0);
    Led_Sele_CH(1, 8);   // input 9 while page 0 shows inputs 1-8
    Led_Mute_CH(1, 8);
    LED_SoloCH(1, 8);
    Led_Mute_CH(160, 0); // expansion inputs while the local bank is shown
    QCOMPARE(litLeds() & stripLeds(), QSet<int>());
}

void LedTest::layerWithZeroRecordsLightsEveryMuteLed()
{
    showLayer(0, 0);
    Led_Layer();
    // After init every record has mute 0, meaning un-muted, so Led_Layer lights every strip mute
    // LED. It also lights 360 (the page-0 layer key, as layerKeys shows) and four further keys:
    // 128, 144, 150 and 134.
    QSet<int> expected = {128, 144, 360, 150, 134};
    for (int position = 1; position <= SURFACE_POSITIONS; ++position)
        expected << ledMute(position);
    QCOMPARE(litLeds(), expected);
}

void LedTest::customSlotMuteAlsoDrivesTheDedicatedKey()
{
    showLayer(0, CUSTOM_PAGE);
    // Custom slot 10 holds the digital input, which is record 16. Its mute state drives both the
    // slot's strip LED 385 and the dedicated key 150, and muting the record darkens both.
    CustomLayerCH[9] = unionCH(CHANNEL_DIGIT, 0);   // slot 10
    Led_Mute_CH(2, 0);
    QCOMPARE(litLeds(), QSet<int>({385, 150}));
    record(16).mute = 127;
    Led_Mute_CH(2, 0);
    QCOMPARE(litLeds(), QSet<int>());
}

void LedTest::dcaLayerLeavesTheDedicatedSoloKeys()
{
    // With the DCA layer on the right bank, the solo of channel 2/0 does not reach key 198, but
    // its mute still reaches key 150. Once the effect/AUX layer is back, the same solo call lights
    // 198.
    showLayer(0, 0, RIGHT_DCA);
    record(16).pfl = 127;
    LED_SoloCH(2, 0);
    QVERIFY(!LED_Data.isLit(198));
    Led_Mute_CH(2, 0);
    QVERIFY(LED_Data.isLit(150));

    showLayer(0, 0, RIGHT_FX_AUX);
    LED_SoloCH(2, 0);
    QVERIFY(LED_Data.isLit(198));
}

void LedTest::matrixSelectionClearsEverySection()
{
    for (int led : SectionLeds)
        ControlLed(led, 1);
    showLayer(0, 0, RIGHT_MATRIX);
    // Matrix 3 lies on position 12 in mode 3, and selecting a matrix clears every section LED.
    // Keys 128 and 144 stay lit in both halves of this test.
    Led_Sele_CH(6, 2);
    QCOMPARE(litLeds(), QSet<int>({128, 144, ledSelect(12)}));

    showLayer(0, 0, RIGHT_FX_AUX);   // not shown: only the selection marks
    Led_Sele_CH(6, 2);
    QCOMPARE(litLeds(), QSet<int>({128, 144}));
}

void LedTest::inputSectionsComeFromItsSourceAndRecord()
{
    showLayer(0, 0);
    // Input 1 takes input 5 as its source, so phantom power comes from record 4 (127) even though
    // record 0 says 0. Gate, HPF type and EQ still come from record 0 itself.
    record(0).inputSource = unionCH(CHANNEL_INPUT, 4);
    record(4).phantom = 127;
    record(0).phantom = 0;
    record(0).gate.sw = 127;
    record(0).eq.hpfType = 2;
    record(0).eq.sw = 127;
    Led_Sele_CH(1, 0);
    QCOMPARE(litLeds() & SectionLeds, QSet<int>({51, 80, 49, 52, 3, 20, 81, 35, 17, 36}));

    // A stereo input has a gate but no phantom power; its low cut and
    // compressor light their LEDs.
    record(17).phantom = 127;
    record(17).eq.lpfType = 1;
    record(17).comp.sw = 127;
    Led_Sele_CH(3, 0);
    QCOMPARE(litLeds() & SectionLeds, QSet<int>({52, 2, 4, 50, 33}));

    // An effect return has neither gate nor phantom power.
    record(19).gate.sw = 127;
    record(19).phantom = 127;
    Led_Sele_CH(4, 0);
    QCOMPARE(litLeds() & SectionLeds, QSet<int>());

    // An expansion input takes phantom power from its own record.
    showLayer(1, 0);
    record(34).phantom = 127;
    Led_Sele_CH(160, 0);
    QCOMPARE(litLeds() & SectionLeds, QSet<int>({51, 52}));
    QVERIFY(LED_Data.isLit(ledSelect(1)));
}

void LedTest::expansionCustomLayerIsDark()
{
    showLayer(0, 0);
    // The local layer lights its strips first, so the later check proves that the expansion-B
    // custom layer turns them off. Of the strips and layer keys, only 361 stays lit.
    Led_Layer();   // the local strips light up first
    showLayer(2, CUSTOM_PAGE);
    Led_Layer();
    const QSet<int> layerKeys = {358, 360, 338, 343, 361};
    QCOMPARE(litLeds() & (stripLeds() | layerKeys), QSet<int>({361}));
}

void LedTest::layerKeys_data()
{
    QTest::addColumn<int>("bank");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("rightBank");
    QTest::addColumn<QSet<int>>("lit");
    QTest::addColumn<QSet<int>>("dark");

    // LEDs listed in neither set are not checked. For example, the local custom row says nothing
    // about 343 or 338.
    QTest::newRow("local page 0") << 0 << 0 << 0 << QSet<int>{360} << QSet<int>{358, 361, 343, 338};
    QTest::newRow("local page 1, DCA") << 0 << 1 << 2 << QSet<int>{358, 343} << QSet<int>{360, 361, 338};
    QTest::newRow("local page 0, matrix") << 0 << 0 << 3 << QSet<int>{360, 338} << QSet<int>{358, 361, 343};
    QTest::newRow("local custom") << 0 << 10 << 0 << QSet<int>{360, 358} << QSet<int>{361};
    QTest::newRow("expansion A page 0") << 1 << 0 << 0 << QSet<int>{361, 360} << QSet<int>{358};
    QTest::newRow("expansion B page 1") << 2 << 1 << 0 << QSet<int>{361, 358} << QSet<int>{360};
}

void LedTest::layerKeys()
{
    QFETCH(int, bank);
    QFETCH(int, page);
    QFETCH(int, rightBank);
    QFETCH(QSet<int>, lit);
    QFETCH(QSet<int>, dark);

    // The dark LEDs are lit first, so that each row proves Led_Layer switches them off rather than
    // merely leaving them unlit.
    for (int led : dark)
        ControlLed(led, 1);
    showLayer(bank, page, rightBank);
    Led_Layer();
    const QSet<int> now = litLeds();
    QCOMPARE(now & (lit | dark), lit);
}

void LedTest::graphicEqLayerOnlyDarkensThePageKeys()
{
    // With GEQ_Flag set, Led_Layer darkens the page keys 360 and 358 but leaves the strip mute LED
    // of position 3 untouched.
    ControlLed(360, 1);
    ControlLed(358, 1);
    ControlLed(ledMute(3), 1);
    GEQ_Flag = 1;
    Led_Layer();
    QCOMPARE(litLeds(), QSet<int>({ledMute(3)}));
}

// Selection of a channel in a sends mode: the key LEDs and the strips that
// carry sends to or from it.
void LedTest::sendsOnFaders_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("rightBank");
    QTest::addColumn<int>("faderMode");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("num");
    QTest::addColumn<QList<int>>("selectedPositions");
    QTest::addColumn<QSet<int>>("keys");

    QTest::newRow("effect sends, effect return 2 on page 0")
        << 0 << 0 << 1 << 4 << 1 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 11} << QSet<int>{82};
    QTest::newRow("effect sends, input 3 on page 0")
        << 0 << 0 << 1 << 1 << 2 << QList<int>{3, 10, 11} << QSet<int>{82};
    QTest::newRow("effect sends, AUX 1: nothing more")
        << 0 << 0 << 1 << 5 << 0 << QList<int>{12} << QSet<int>{82};
    QTest::newRow("AUX sends, AUX 3 with effect returns shown")
        << 0 << 0 << 2 << 5 << 2 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14} << QSet<int>{34, 133, 149};
    QTest::newRow("AUX sends, AUX 8 beside AUX 6-12")
        << 1 << 1 << 2 << 5 << 7 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 12} << QSet<int>{34, 133, 149};
    QTest::newRow("AUX sends, input 1, right bank 0")
        << 0 << 0 << 2 << 1 << 0 << QList<int>{1, 12, 13, 14, 15, 16} << QSet<int>{34};
    QTest::newRow("AUX sends, effect return 1, right bank 1")
        << 0 << 1 << 2 << 4 << 0 << QList<int>{10, 11, 12, 13, 14, 15, 16} << QSet<int>{34};
    QTest::newRow("AUX sends, input 1, DCA layer")
        << 0 << 2 << 2 << 1 << 0 << QList<int>{1} << QSet<int>{34};
    QTest::newRow("AUX sends, main: nothing more")
        << 0 << 0 << 2 << 10 << 0 << QList<int>{17} << QSet<int>{34};
}

void LedTest::sendsOnFaders()
{
    QFETCH(int, page);
    QFETCH(int, rightBank);
    QFETCH(int, faderMode);
    QFETCH(int, type);
    QFETCH(int, num);
    QFETCH(QList<int>, selectedPositions);
    QFETCH(QSet<int>, keys);

    showLayer(0, page, rightBank, faderMode);
    Led_Sele_CH(type, num);
    QSet<int> expected = keys;
    for (int position : selectedPositions)
        expected << ledSelect(position);
    // Comparison is limited to the strip select LEDs and keys 34, 82, 133 and 149. Any of these
    // that is not expected must be dark, so a spurious select shows up as a failure.
    QSet<int> selectLeds = {34, 82, 133, 149};
    for (int position = 1; position <= SURFACE_POSITIONS; ++position)
        selectLeds << ledSelect(position);
    QCOMPARE(litLeds() & selectLeds, expected);
}

void LedTest::eqBandKeys_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("led");
    // Bands are numbered from 0. Rows with -1 expect all five band keys to be dark, whether
    // because the band lies past the type's keys, no band is chosen, or the type is a matrix.
    QTest::newRow("input band 1") << 1 << 0 << 1;
    QTest::newRow("input band 3") << 1 << 2 << 83;
    QTest::newRow("effect return band 5") << 4 << 4 << 84;
    QTest::newRow("input band 6: none") << 1 << 5 << -1;
    QTest::newRow("AUX band 3") << 5 << 2 << 1;
    QTest::newRow("AUX band 4") << 5 << 3 << 0;
    QTest::newRow("expansion AUX band 15") << 163 << 14 << 84;
    QTest::newRow("main band 7") << 10 << 6 << 1;
    QTest::newRow("main band 8") << 10 << 7 << 0;
    QTest::newRow("main band 19") << 10 << 18 << 83;
    QTest::newRow("main band 20") << 10 << 19 << 19;
    QTest::newRow("main band 31") << 10 << 30 << 84;
    QTest::newRow("main, no band") << 10 << -1 << -1;
    QTest::newRow("matrix") << 6 << 0 << -1;
}

void LedTest::eqBandKeys()
{
    QFETCH(int, type);
    QFETCH(int, band);
    QFETCH(int, led);
    // All five band keys are lit first, so each row checks that exactly one key, or none, survives
    // Led_EQ_Band.
    for (int key : {1, 0, 83, 19, 84})
        ControlLed(key, 1);
    // unionCH takes an unsigned char type; expansion types such as 163 still fit in that range.
    setCurrentCH(unionCH(static_cast<unsigned char>(type), 0));
    EQ_Band = band;
    Led_EQ_Band();
    QCOMPARE(litLeds(), led >= 0 ? QSet<int>{led} : QSet<int>());
}

// The blink phase runs for the whole process: find the lit half first.
void LedTest::blinkStep()
{
    // With the DCA layer, AUX sends and the panel locked, the blinking set is 34, 342 and 343. One
    // extra flash lines the test up on the lit phase whatever phase earlier tests left behind.
    showLayer(0, 0, RIGHT_DCA, FADER_AUX_SENDS);
    Adjust_Lock = true;
    LED_Flash();
    if (!LED_Data.isLit(34))
        LED_Flash();
    QCOMPARE(litLeds(), QSet<int>({34, 342, 343}));
    LED_Flash();
    QCOMPARE(litLeds(), QSet<int>());

    showLayer(1, 0, 0, FADER_FX_SENDS);
    Adjust_Lock = false;
    ControlLed(342, 1);   // an unlocked panel leaves the lock LED alone
    LED_Flash();
    // On expansion A with effect sends, key 82 blinks, while 342 (lit by hand) and 361 stay lit in
    // both phases.
    QCOMPARE(litLeds(), QSet<int>({82, 342, 361}));
    LED_Flash();
    QCOMPARE(litLeds(), QSet<int>({342, 361}));
}

void LedTest::expansionKeyBlinksForAConnectedUnit()
{
    showLayer(0, 0);
    // A SLAVE_B connection makes key 361 blink. Over two flashes both states must appear, and a
    // set is used so the test does not depend on which phase comes first.
    appendConnectObj(SendType(QStringLiteral("SLAVE_B")));
    QSet<int> seen;
    for (int step = 0; step < 2; ++step) {
        LED_Flash();
        seen << int(LED_Data.isLit(361));
    }
    QCOMPARE(seen, QSet<int>({0, 1}));

    // While recording output, unit B alone no longer makes 361 blink; adding a SLAVE_A connection
    // brings the blinking back.
    haveRecordOutput = true;   // unit B is not shown while recording
    for (int step = 0; step < 2; ++step) {
        LED_Flash();
        QVERIFY(!LED_Data.isLit(361));
    }
    appendConnectObj(SendType(QStringLiteral("SLAVE_A")));
    seen.clear();
    for (int step = 0; step < 2; ++step) {
        LED_Flash();
        seen << int(LED_Data.isLit(361));
    }
    QCOMPARE(seen, QSet<int>({0, 1}));
}

void LedTest::userKeysAndSceneMode()
{
    // LoadMode 2 matches scene 2 on key 0, key 3's mute group is muting, and key 5 names DCA 4,
    // the current channel. These, together with the user-mode LED, account for the four expected
    // lit LEDs. The non-matching keys and the pre-lit 162 and 339 must be dark.
    setCurrentCH(unionCH(CHANNEL_DCA, 3));
    LoadMode = 2;
    setCustomKey(0, {1, {}, unionCH(17, 2), 0});                 // scene 2: loaded
    setCustomKey(1, {1, {}, unionCH(17, 5), 0});                 // scene 5: not loaded
    setCustomKey(2, {2, {unionCH(1, 0)}, unionCH(), 0});         // mute group, not muting
    setCustomKey(3, {2, {unionCH(1, 1)}, unionCH(), 127});       // mute group muting
    setCustomKey(4, {2, {}, unionCH(), 0});                      // empty mute group
    setCustomKey(5, {3, {}, unionCH(CHANNEL_DCA, 3), 0});        // the current DCA
    setCustomKey(6, {3, {}, unionCH(CHANNEL_DCA, 4), 0});
    ControlLed(162, 1);                                // key 8: no kind, goes dark
    ControlLed(339, 1);

    Led_UserKey();
    Led_UserMode();
    QCOMPARE(litLeds(), QSet<int>({113, 145, 130, 340}));

    // With LoadMode 7, none of 339, 340 or 345 may stay lit.
    LoadMode = 7;
    Led_UserMode();
    QCOMPARE(litLeds() & QSet<int>({339, 340, 345}), QSet<int>());
}

// Threads patch neighbouring bits of one byte; none of their changes may be
// lost while a reader takes snapshots.
void LedTest::concurrentChangesAreNotLost()
{
    // Eight threads each own one bit of byte 0 and toggle it 20000 times, ending on 1. A lost
    // read-modify-write on the shared byte would leave a bit at 0.
    constexpr int Threads = 8;
    constexpr int Rounds = 20000;
    QList<QThread*> threads;
    for (int t = 0; t < Threads; ++t) {
        // t is captured by value, so each thread keeps its own LED number after the loop variable
        // moves on.
        threads << QThread::create([t] {
            for (int round = 0; round < Rounds; ++round) {
                ControlLed(t, 0);
                ControlLed(t, 1);
            }
        });
    }
    // The flag is written by the reader thread and read by this thread after wait(), so it is
    // atomic.
    std::atomic<bool> snapshotsWhole{true};
    QThread* reader = QThread::create([&snapshotsWhole] {
        for (int round = 0; round < Rounds; ++round) {
            if (charToByteArray_LED(1).size() != 56)
                snapshotsWhole = false;
        }
    });
    for (QThread* thread : threads)
        thread->start();
    reader->start();
    // Each thread is waited for before it is deleted, because a running QThread must not be
    // destroyed.
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    reader->wait();
    delete reader;
    QVERIFY(snapshotsWhole);
    // Every writer's last call sets its bit, so all eight bits of byte 0 must be set: 0xFF.
    QCOMPARE(quint8(charToByteArray_LED(1).at(0)), quint8(0xFF));
}

// The test runs without a GUI application, and the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(LedTest)
#include "test_led.moc"
