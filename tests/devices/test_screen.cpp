// Frames of the small displays: fixed-body frames, channel addresses and
// attribute bytes, names, graphic-EQ frequencies, fader values and meters per
// layer, and the layer descriptions. As in the fader tests every channel's
// level is its ChannelIndex + 1 (input 1 01, stereo 1 12, effect return 1 14,
// AUX 1 16, main 22, matrix 1 53, DCA 1 5B, expansion-A input 1 23, unit A
// AUX 1 33, unit B AUX 1 4B).

#include "devices/surface/comcon_screen.h"
#include "image_notation.h"
#include "surface_fixture.h"
#include "testenvironment.h"

#include <QTest>

using namespace comCon;
using SurfaceFixture::showLayer;

namespace {

// Converts a hex string to bytes, so that expected frames can be written in readable groups;
// spaces between the groups are skipped by QByteArray::fromHex.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Builds a channel identifier from a type code and a zero-based number; both are cast to unsigned
// char, so values above 255 would wrap.
unionCH ch(int type, int num)
{
    return unionCH(static_cast<unsigned char>(type), static_cast<unsigned char>(num));
}

} // namespace

class ScreenTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void fixedFrames();
    void displayGroups_data();
    void displayGroups();
    void attributeBytes();
    void allAttributesOfAType();
    void slotTypeCodes();
    void defaultNames_data();
    void defaultNames();
    void nameFrames();
    void digitalInputOnlyWhenOnTheCustomLayer();
    void graphicEqFrequencies();
    void faderValues_data();
    void faderValues();
    void meters_data();
    void meters();
    void layerDescription_data();
    void layerDescription();

private:
    TestEnvironment env;
};

// Qt runs this before every test function, so each one starts from reset globals; the fixture call
// then sets the levels that the expected frames spell out.
void ScreenTest::init()
{
    env.resetSharedState();
    SurfaceFixture::levelsNameTheirChannels();
}

void ScreenTest::fixedFrames()
{
    // In these fixed frames the length field counts the body bytes plus the trailing byte, and the
    // trailing byte is the low byte of the body's sum: af + 7f = 0x12e, giving 0x2e and a length
    // of 3.
    QCOMPARE(smallScreenEnable(5, 1, false), hex("b1a532 05 0003 af7f 2e"));
    QCOMPARE(smallScreenEnable(7, 0, false), hex("b1a532 07 0003 af00 af"));
    // With the last argument true, only the short three-byte prefix plus the address is returned;
    // the body is dropped.
    QCOMPARE(smallScreenEnable(5, 1, true), hex("b1a523 05"));

    SysData.language = 0;
    // Language 0 sends 00 and language 2 sends 01; language 3 drops the language byte, so the
    // length shrinks to 2.
    QCOMPARE(smallScreenLanguage(3, false), hex("b1a532 03 0003 ae00 ae"));
    SysData.language = 2;
    QCOMPARE(smallScreenLanguage(3, false), hex("b1a532 03 0003 ae01 af"));
    SysData.language = 3;
    QCOMPARE(smallScreenLanguage(3, false), hex("b1a532 03 0002 ae ae"));

    QCOMPARE(smallScreenCustomCH(3, 9, 12, 2, 0, false), hex("b1a532 03 0007 fe090c0200d0 e5"));
    // The fifth argument is carried into the body as given: 255 appears as ff, while the byte
    // after it changes from d0 to 00.
    QCOMPARE(smallScreenCustomCH(3, 5, 12, 0, 255, false), hex("b1a532 03 0007 fe050c00ff00 0e"));
    QCOMPARE(smallScreenCustomColor(1, 2, 3, false), hex("b1a532 01 0004 ad0203 b2"));
    QCOMPARE(smallScreenClear(1, 4, 5, false), hex("b1a532 01 0004 ab0405 b4"));
    // The address 200 comes out as c8 in the short frame, so addresses are not limited to the
    // small numbers used elsewhere.
    QCOMPARE(smallScreenClear(200, 4, 5, true), hex("b1a523 c8"));
}

// Rows give a type code, a zero-based number and the display group that GetSmallScreenNum must
// return; 255 means no group.
void ScreenTest::displayGroups_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("group");
    QTest::newRow("input 1") << 1 << 0 << 0;
    QTest::newRow("input 8") << 1 << 7 << 0;
    QTest::newRow("input 9") << 1 << 8 << 1;
    // Input numbers 17 and 18 land in groups 0 and 1 again, while 16 gives 255, so the mapping is
    // not a plain division of the number by eight.
    QTest::newRow("input number 17") << 1 << 17 << 0;
    QTest::newRow("input number 18") << 1 << 18 << 1;
    QTest::newRow("input number 16") << 1 << 16 << 255;
    QTest::newRow("stereo 1") << 3 << 0 << 0;
    QTest::newRow("stereo 2") << 3 << 1 << 1;
    QTest::newRow("effect return 2") << 4 << 1 << 2;
    QTest::newRow("AUX 5") << 5 << 4 << 2;
    QTest::newRow("AUX 6") << 5 << 5 << 3;
    QTest::newRow("AUX 12") << 5 << 11 << 3;
    QTest::newRow("main") << 10 << 0 << 4;
    QTest::newRow("expansion-A input 1") << 160 << 0 << 5;
    QTest::newRow("expansion-A input 9") << 160 << 8 << 6;
    QTest::newRow("expansion-A AUX 8") << 161 << 7 << 7;
    QTest::newRow("expansion-B input 16") << 162 << 15 << 9;
    QTest::newRow("expansion-B AUX 4") << 163 << 3 << 10;
    QTest::newRow("DCA 16") << 11 << 15 << 11;
    QTest::newRow("matrix 8") << 6 << 7 << 13;
    // A digital input gives 255 here because the custom layer does not hold it;
    // digitalInputOnlyWhenOnTheCustomLayer shows it gaining group 12 once it does.
    QTest::newRow("digital input off the custom layer") << 2 << 0 << 255;
    QTest::newRow("number 255") << 6 << 255 << 255;
}

void ScreenTest::displayGroups()
{
    QFETCH(int, type);
    QFETCH(int, number);
    QFETCH(int, group);
    QCOMPARE(GetSmallScreenNum(type, number), group);
}

void ScreenTest::attributeBytes()
{
    // Input 1 takes its source from input 5 (record 4), so the phantom flag is read from the
    // source's record, not from record 0.
    record(0).inputSource = ch(1, 4);
    record(4).phantom = 127;     // the input's source has phantom power
    record(0).eq.sw = 127;
    record(0).dca[15] = 127;
    setChannelColour(0, 3);
    // Three flag bits are combined with colour 3 in the low bits.
    QCOMPARE(getByteCH(1, 0), quint8(0x80 | 0x40 | 0x20 | 3));

    // Record 34 is expansion-A input 1, as the getByteCH(160, 0) call below shows; an expansion
    // input reads its own phantom flag.
    record(34).phantom = 127;    // an expansion input: its own
    record(34).mf = 2;
    setChannelColour(34, 9);             // no such colour
    // Colour 9 adds nothing, so only the two flag bits remain.
    QCOMPARE(getByteCH(160, 0), quint8(0x20 | 0x10));
    // Type 0, type 177 and input number 16 all give an attribute byte of 0.
    QCOMPARE(getByteCH(0, 0), quint8(0));
    QCOMPARE(getByteCH(177, 0), quint8(0));
    QCOMPARE(getByteCH(1, 16), quint8(0));
}

void ScreenTest::allAttributesOfAType()
{
    // Records 17 and 18 are stereo 1 and stereo 2, the two channels of type 3.
    record(17).eq.sw = 127;
    setChannelColour(17, 3);
    record(18).dca[4] = 127;
    record(18).mf = 1;
    // The type-3 body is f0, the type, then one attribute byte per stereo channel: 83 is colour 3
    // with the top bit, and 50 is stereo 2's byte.
    QCOMPARE(smallScreenDataAll(4, 3, false), hex("b1a532 04 0005 f0038350 c6"));
    // Type 6 gives a body with no type byte and no channel bytes.
    QCOMPARE(smallScreenDataAll(4, 6, false), hex("b1a532 04 0002 f0 f0"));
    // 6 prefix bytes + 18 body bytes + 1 trailing byte: f0, the type, and sixteen input bytes.
    QCOMPARE(smallScreenDataAll(4, 1, false).size(), 6 + 18 + 1);
    // For type 161 the body is 10 bytes long, which leaves eight channel bytes after f0 and the
    // type.
    QCOMPARE(smallScreenDataAll(4, 161, false).size(), 6 + 10 + 1);
    // For stereo 2 alone, the byte before the type and number is 01, matching the group that
    // displayGroups gives stereo 2; the attribute byte 50 matches the one in the type-3 frame
    // above.
    QCOMPARE(smallScreenDataCH(6, 3, 1, false), hex("b1a532 06 0006 f4010301 50 49"));
}

void ScreenTest::slotTypeCodes()
{
    QCOMPARE(ChToScreenCH(1), 1);
    QCOMPARE(ChToScreenCH(163), 163);
    // Type 177 is mapped to 250 and type 12 to 0; types 1 and 163 pass through unchanged.
    QCOMPARE(ChToScreenCH(177), 250);
    QCOMPARE(ChToScreenCH(12), 0);
    QCOMPARE(ChannelTypeToScreenAttri(162), 0xF8);
    QCOMPARE(ChannelTypeToScreenAttri(10), 0xD0);
    QCOMPARE(ChannelTypeToScreenAttri(6), 0x80);
    QCOMPARE(ChannelTypeToScreenAttri(177), 0x04);
    QCOMPARE(ChannelTypeToScreenAttri(11), 0x00);
}

// Numbers are zero-based (number 3 gives CH4); language 0 gives English, 1 simplified and 2
// traditional names.
void ScreenTest::defaultNames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("name");
    QTest::newRow("input, English") << 1 << 3 << 0 << "CH4";
    QTest::newRow("expansion input, traditional") << 162 << 15 << 2 << "通道16";
    QTest::newRow("digital, simplified") << 2 << 0 << 1 << "数字";
    QTest::newRow("stereo, traditional") << 3 << 1 << 2 << "立體聲2";
    QTest::newRow("effect return, simplified") << 4 << 0 << 1 << "效果1";
    QTest::newRow("expansion AUX, traditional") << 161 << 7 << 2 << "輔助8";
    QTest::newRow("matrix, simplified") << 6 << 2 << 1 << "矩阵3";
    QTest::newRow("main, English") << 10 << 0 << 0 << "MAIN";
    QTest::newRow("DCA, traditional") << 11 << 9 << 2 << "DCA10";
    // Type 12 and language 3 have no default name, so an empty string is returned.
    QTest::newRow("player") << 12 << 0 << 0 << "";
    QTest::newRow("language 3") << 1 << 0 << 3 << "";
}

void ScreenTest::defaultNames()
{
    QFETCH(int, type);
    QFETCH(int, number);
    QFETCH(int, language);
    QFETCH(QString, name);
    QCOMPARE(smallScreenName(type, number, language), name);
}

void ScreenTest::nameFrames()
{
    // The name that defaultNames gives input number 3 is sent as a count of 3 followed by three
    // two-byte units.
    QCOMPARE(smallScreenNameDefault_E(9, 1, 3, false), hex("b1a532 09 000c f6000103 03 004300480034 bc"));
    // The Chinese default is sent as four two-byte units: GBK characters first, then the digits of
    // number 11 + 1 each widened to two bytes, in the same way unicodeToGBK handles ASCII.
    QCOMPARE(smallScreenNameDefault_C(2, 5, 11, false), hex("b1a532 02 000e f803050b 04 8f8552a900310032 81"));
    // An empty name is sent as a count of 00 with no text bytes.
    QCOMPARE(smallScreenNameCH_V2(4, 1, 2, QString(), false), hex("b1a532 04 0006 f7000102 00 fa"));
    // A single character is sent as count 01 followed by its two GBK bytes, the same bytes that
    // unicodeToGBK produces for it below.
    QCOMPARE(smallScreenNameCH_V2(1, 3, 0, QStringLiteral("鼓"), false), hex("b1a532 01 0008 f7000300 01 9f13 ad"));
    QCOMPARE(smallScreenNameCH_V2(1, 0, 0, QString(), true), hex("b1a523 01"));
    QCOMPARE(smallScreenNameClear(8, 5, 5, false), hex("b1a532 08 0005 f5030505 02"));
    // ASCII A is widened to 0041, while a Chinese character keeps its two GBK bytes, so every unit
    // is two bytes long.
    QCOMPARE(unicodeToGBK(QStringLiteral("A鼓")), hex("00419f13"));
}

void ScreenTest::digitalInputOnlyWhenOnTheCustomLayer()
{
    QVERIFY(!smallScreenisChannel(2));
    QVERIFY(smallScreenisChannel(1));
    // Slot 15 of the custom layer now holds digital input 1, so the digital type counts as a
    // channel and gets group 12.
    CustomLayerCH[15] = ch(2, 0);
    QVERIFY(smallScreenisChannel(2));
    QCOMPARE(GetSmallScreenNum(2, 0), 12);
}

void ScreenTest::graphicEqFrequencies()
{
    // Record 21 is AUX 1; only its first and fifteenth frequencies are set, so the other thirteen
    // are sent as zeros.
    record(21).eq.freq[0] = 1000;
    record(21).eq.freq[14] = 20000;
    // Fifteen little-endian frequencies: 1000 = 0x03e8 goes out as e8 03, then 13 × 2 zero bytes,
    // then 20000 = 0x4e20 as 20 4e; the length 0x23 is 4 + 30 + 1.
    QCOMPARE(smallScreenGeqFreq(7, 5, 0, 0, false),
             hex("b1a532 07 0023 fd000a0f e803") + QByteArray(26, 0) + hex("204e 6f"));
    // The main bus sends thirty-one frequencies, 62 bytes in all, and its header bytes differ from
    // an AUX's.
    const QByteArray main = smallScreenGeqFreq(7, 10, 0, 0, false);
    QCOMPARE(main.size(), 6 + 4 + 62 + 1);
    QCOMPARE(main.mid(6, 4), hex("fd000b1f"));
    // An input type, and AUX number 12, give no frame at all.
    QVERIFY(smallScreenGeqFreq(7, 1, 0, 0, false).isEmpty());
    QVERIFY(smallScreenGeqFreq(7, 5, 12, 0, false).isEmpty());
    QCOMPARE(smallScreenGeqFreq(7, 0, 0, 127, true), hex("b1a523 07"));
}

// Columns: layer, current channel, graphic-EQ flag, custom slots (slot, type,
// number ...), record bytes in image notation, the F2 flag and the frame
// expected.
void ScreenTest::faderValues_data()
{
    // bank, page, rightBank and faderMode go to showLayer; currentType and currentNum select the
    // current channel.
    QTest::addColumn<int>("bank");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("rightBank");
    QTest::addColumn<int>("faderMode");
    QTest::addColumn<int>("currentType");
    QTest::addColumn<int>("currentNum");
    QTest::addColumn<bool>("graphicEq");
    QTest::addColumn<QList<int>>("customSlots");
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QByteArray>("frame");

    const QList<int> none;
    // Flag 127 is echoed as 7f. Page 0 shows inputs 1–8, stereo 1, then seven levels from effect
    // return 1 on, and main (22) last.
    QTest::newRow("page 0, levels")
        << 0 << 0 << 0 << 0 << 0 << 0 << false << none << QString() << 127
        << hex("b1a532 09 0014 f27f 0102030405060708 12 1415161718191a 22 6a");
    // Flag 0 is echoed as 00. Expansion-A inputs 9–16 (2b–32) are followed by ff, then unit A AUX
    // 1–8 (33–3a), then main.
    QTest::newRow("expansion A page 1")
        << 1 << 1 << 0 << 0 << 0 << 0 << false << none << QString() << 0
        << hex("b1a532 09 0015 f200 2b2c2d2e2f303132 ff 333435363738393a 22 3b");
    // On the expansion-B custom layer the frame holds ff, unit B AUX 1–8 and main, even with the
    // graphic-EQ flag on and an AUX current.
    QTest::newRow("expansion B custom layer")
        << 2 << 10 << 0 << 2 << 5 << 0 << true << none << QString() << 0
        << hex("b1a532 09 000d f200 ff 4b4c4d4e4f505152 22 87");
    // The frame carries record 33's byte 146, 23 gain bytes filled with 0x78, then byte 170; byte
    // 171 (55) is not sent, and main's level 22 follows.
    QTest::newRow("graphic EQ of the main bus")
        << 0 << 0 << 0 << 0 << 10 << 0 << true << none
        << QStringLiteral("33.146=10 33.170=f0 33.171=55") << 0
        << hex("b1a532 09 001d f200 10 7878787878787878787878787878787878787878787878 f0 22 dc");
    // The same 25-byte span as for main: byte 146 (11), thirteen zeroed gains, byte 160 (22), ten
    // more zeros, then main's level.
    QTest::newRow("graphic EQ of AUX 1")
        << 0 << 1 << 1 << 0 << 5 << 0 << true << none
        << QStringLiteral("21.146=11 21.160=22") << 0
        << hex("b1a532 09 001d f200 11 00000000000000000000000000 22 00000000000000000000 22 47");
    // With the graphic-EQ flag on and an input current, no frame is produced.
    QTest::newRow("graphic EQ of an input: nothing")
        << 0 << 0 << 0 << 0 << 1 << 0 << true << none << QString() << 0 << QByteArray();
    // Page 1 on this layer shows inputs 9–16, stereo 2 and DCA 1–8 (5b–62), with no main byte: the
    // length 0x14 is 2 + 8 + 1 + 8 + 1.
    QTest::newRow("DCA layer on page 1, whatever the fader mode")
        << 0 << 1 << 2 << 2 << 5 << 0 << false << none << QString() << 127
        << hex("b1a532 09 0014 f27f 090a0b0c0d0e0f10 13 5b5c5d5e5f606162 dc");
    // Only matrices 1–8 (53–5a) are shown, with no main byte: the length 0x0b is 2 + 8 + 1.
    QTest::newRow("matrix layer beside the custom layer")
        << 0 << 10 << 3 << 0 << 0 << 0 << false << none << QString() << 127
        << hex("b1a532 09 000b f27f 535455565758595a 25");
    // Slot 0 holds effect return 2 and shows AUX 4's record byte 32 (99); slot 1 holds input 1 and
    // keeps its level 01; the empty slots read 00.
    QTest::newRow("custom layer, effect sends of AUX 4")
        << 0 << 10 << 0 << 1 << 5 << 3 << false << QList<int>{0, 4, 1, 1, 1, 0} << QStringLiteral("24.32=99") << 127
        << hex("b1a532 09 0014 f27f 9901 0000000000000000000000000000 22 2d");
    // With a DCA current in effect-send mode only main's level is sent.
    QTest::newRow("effect sends of a DCA: main only")
        << 0 << 0 << 0 << 1 << 11 << 0 << false << none << QString() << 127
        << hex("b1a532 09 0004 f27f 22 93");
    // Effect returns 1 and 2 show AUX 1's record bytes 31 and 32 in place of their levels 14 and
    // 15; the other positions keep their levels.
    QTest::newRow("effect sends of AUX 1: the returns carry them")
        << 0 << 0 << 0 << 1 << 5 << 0 << false << none << QStringLiteral("21.31=61 21.32=62") << 127
        << hex("b1a532 09 0014 f27f 0102030405060708 12 6162161718191a 22 04");
    // Input 1, stereo 1 and effect return 1 each show their own byte 48; other inputs and effect
    // return 2 read 00, and the AUX positions keep their levels.
    QTest::newRow("AUX sends to AUX 2: the sources carry them")
        << 0 << 0 << 0 << 2 << 5 << 1 << false << none
        << QStringLiteral("0.48=41 17.48=42 19.48=43") << 127
        << hex("b1a532 09 0014 f27f 4100000000000000 42 4300161718191a 22 d1");
    // With a matrix current in AUX-send mode only main's level is sent.
    QTest::newRow("AUX sends of a matrix: main only")
        << 0 << 1 << 1 << 2 << 6 << 0 << false << none << QString() << 127
        << hex("b1a532 09 0004 f27f 22 93");
}

void ScreenTest::faderValues()
{
    QFETCH(int, bank);
    QFETCH(int, page);
    QFETCH(int, rightBank);
    QFETCH(int, faderMode);
    QFETCH(int, currentType);
    QFETCH(int, currentNum);
    QFETCH(bool, graphicEq);
    QFETCH(QList<int>, customSlots);
    QFETCH(QString, bytes);
    QFETCH(int, flag);
    QFETCH(QByteArray, frame);

    // The layer is set up first, because the current channel and the graphic-EQ flag are read
    // against it when the frame is built.
    showLayer(bank, page, rightBank, faderMode);
    setCurrentCH(ch(currentType, currentNum));
    GEQ_Flag = graphicEq ? 1 : 0;
    // Every record's gains are cleared so that zeros in the graphic-EQ rows don't depend on
    // leftover state; main's gains are then set to 0x78.
    for (int index = 0; index < CHANNELS_IN_USE; ++index)
        std::fill(std::begin(record(index).eq.gain), std::end(record(index).eq.gain), 0);
    if (currentType == CHANNEL_MAIN)
        std::fill(std::begin(record(33).eq.gain), std::end(record(33).eq.gain), 0x78);
    SurfaceFixture::setCustomSlots(customSlots);
    // Runs last, so its bytes win over the fills above wherever the two overlap.
    ImageNotation::set(bytes);

    // Compared as spaced hex so that a failure prints readable frames.
    QCOMPARE(smallScreenFader(9, flag, false).toHex(' '), frame.toHex(' '));
    // The true argument gives only the short frame, whatever the layer.
    QCOMPARE(smallScreenFader(9, flag, true), hex("b1a523 09"));
}

void ScreenTest::meters_data()
{
    QTest::addColumn<int>("bank");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("rightBank");
    QTest::addColumn<QList<int>>("customSlots");
    // Pairs of an AllLevel index and a side (0 left, 1 right); that side is set to 0 dB, and
    // everything else stays at -100.
    QTest::addColumn<QList<int>>("loudMeters");   // index, 0 left / 1 right at 0 dB
    QTest::addColumn<QByteArray>("frame");

    // Index 50 is unit A AUX 1; its right side alone at 0 dB gives 0x64 in the second meter byte.
    QTest::newRow("expansion A custom layer: louder side of the unit AUX")
        << 1 << 10 << 0 << QList<int>() << QList<int>{50, 1}
        << hex("b1a532 00 000c f1 00 64 00000000000000 55 55");
    // Input 9 (index 8) and matrix 8 (index 89) show 64 from their left sides, while stereo 2
    // (index 18), loud only on the right, reads 00.
    QTest::newRow("page 1, matrices: left sides")
        << 0 << 1 << 3 << QList<int>() << QList<int>{8, 0, 89, 0, 18, 1}
        << hex("b1a532 00 0014 f1 64 00000000000000 00 00000000000000 64 b9 b9");
    // Input 1 shows 64, but DCA 1 (index 90) reads 00 even though its left side is at 0 dB.
    QTest::newRow("DCA layer: no DCA meters")
        << 0 << 0 << 2 << QList<int>() << QList<int>{90, 0, 0, 0}
        << hex("b1a532 00 0014 f1 64 00000000000000 00 0000000000000000 55 55");
    // Slot 0 holds input 3 (index 2), loud on the right, and shows 64; main (index 33) gives the
    // final 64.
    QTest::newRow("custom layer: slots and main")
        << 0 << 10 << 1 << QList<int>{0, 1, 2} << QList<int>{2, 1, 33, 1}
        << hex("b1a532 00 0014 f1 64 000000000000000000000000000000 64 b9 b9");
}

void ScreenTest::meters()
{
    QFETCH(int, bank);
    QFETCH(int, page);
    QFETCH(int, rightBank);
    QFETCH(QList<int>, customSlots);
    QFETCH(QList<int>, loudMeters);
    QFETCH(QByteArray, frame);

    showLayer(bank, page, rightBank);
    // Every side starts at -100, which reads as 00 in the frame, so only the listed sides can show
    // 0x64.
    for (LevelPair& level : AllLevel)
        level = {-100, -100};
    SurfaceFixture::setCustomSlots(customSlots);
    // Stepping by two ignores a trailing unpaired entry.
    for (int i = 0; i + 1 < loudMeters.size(); i += 2)
        (loudMeters[i + 1] == 0 ? AllLevel[loudMeters[i]].left : AllLevel[loudMeters[i]].right) = 0;
    QCOMPARE(smallScreenLevel().toHex(' '), frame.toHex(' '));
}

void ScreenTest::layerDescription_data()
{
    QTest::addColumn<int>("bank");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("rightBank");
    QTest::addColumn<int>("faderMode");
    QTest::addColumn<int>("currentType");
    QTest::addColumn<int>("currentNum");
    QTest::addColumn<bool>("graphicEq");
    QTest::addColumn<QByteArray>("frame");

    // These frames are built the same way as the fader frames, but in place of levels they carry
    // layer bytes, and for the send and graphic-EQ cases a count followed by that many two-byte
    // text units.
    QTest::newRow("page 0, levels") << 0 << 0 << 0 << 0 << 0 << 0 << false << hex("b1a532 0b 0006 ff00020400 05");
    // Six text units follow the count 06.
    QTest::newRow("page 1, effect sends to effect return 2") << 0 << 1 << 1 << 1 << 4 << 1 << false
        << hex("b1a532 0b 0014 ff01030401 01 06 0054006f0020004600580032 c2");
    // On the custom layer, sends from input 3 carry eight text units.
    QTest::newRow("custom layer, AUX sends from input 3") << 0 << 10 << 0 << 2 << 1 << 2 << false
        << hex("b1a532 0b 0018 ff0c04ff 0105 08 00660072006f006d0020004300480033 ae");
    QTest::newRow("AUX sends to AUX 3") << 0 << 0 << 0 << 2 << 5 << 2 << false
        << hex("b1a532 0b 0019 ff000204 0401040203 07 0054006f00200041005500580033 1e");
    // Effect sends with an AUX current, and AUX sends with main current, give no frame at all.
    QTest::newRow("effect sends with an AUX bus selected: nothing") << 0 << 0 << 0 << 1 << 5 << 0 << false << QByteArray();
    QTest::newRow("AUX sends with the main bus selected: nothing") << 0 << 0 << 1 << 2 << 10 << 0 << false << QByteArray();
    QTest::newRow("DCA layer, page 1") << 0 << 1 << 2 << 2 << 5 << 0 << false << hex("b1a532 0b 0006 ff010bff00 0a");
    QTest::newRow("matrix layer beside the custom layer") << 0 << 10 << 3 << 0 << 0 << 0 << false << hex("b1a532 0b 0005 ff0dff00 0b");
    QTest::newRow("expansion B, page 1") << 2 << 1 << 0 << 0 << 0 << 0 << false << hex("b1a532 0b 0006 ff090aff00 11");
    QTest::newRow("expansion A, custom layer") << 1 << 10 << 0 << 0 << 0 << 0 << false << hex("b1a532 0b 0006 ffff07ff00 04");
    // Graphic-EQ rows use eb in place of ff; AUX 2 and the main bus each carry four text units,
    // expansion-B AUX 1 eight.
    QTest::newRow("graphic EQ of AUX 2") << 0 << 0 << 0 << 0 << 5 << 1 << true
        << hex("b1a532 0b 000e eb0affff 04 0041005500580032 17");
    QTest::newRow("graphic EQ of expansion-B AUX 1") << 0 << 0 << 0 << 0 << 163 << 0 << true
        << hex("b1a532 0b 0016 eb0affff 08 004500580042002d0041005500580031 26");
    QTest::newRow("graphic EQ of the main bus") << 0 << 0 << 0 << 0 << 10 << 0 << true
        << hex("b1a532 0b 000e eb0bffff 04 004d00410049004e 1d");
    // For an input the graphic-EQ frame is just eb, with no text.
    QTest::newRow("graphic EQ of an input") << 0 << 0 << 0 << 0 << 1 << 0 << true << hex("b1a532 0b 0002 eb eb");
}

void ScreenTest::layerDescription()
{
    QFETCH(int, bank);
    QFETCH(int, page);
    QFETCH(int, rightBank);
    QFETCH(int, faderMode);
    QFETCH(int, currentType);
    QFETCH(int, currentNum);
    QFETCH(bool, graphicEq);
    QFETCH(QByteArray, frame);

    showLayer(bank, page, rightBank, faderMode);
    setCurrentCH(ch(currentType, currentNum));
    GEQ_Flag = graphicEq ? 1 : 0;
    QCOMPARE(smallScreenLayer(11, false).toHex(' '), frame.toHex(' '));
    // As with the fader frames, the true argument gives only the short prefix and address.
    QCOMPARE(smallScreenLayer(11, true), hex("b1a523 0b"));
}

QTEST_GUILESS_MAIN(ScreenTest)
#include "test_screen.moc"
