// Frames to the motor-fader controller: the layer frame for every bank, page,
// right-bank mode and fader mode, the single-fader and link frames and the
// mode query. Every channel's fader level is its ChannelIndex + 1, so each
// level names its channel: input 1 is 01, stereo 1 12, effect return 1 14,
// AUX 1 16, main 22, matrix 1 53, DCA 1 5B, expansion-A input 1 23, unit A
// AUX 1 33, unit B input 1 3B, unit B AUX 1 4B.

#include "devices/surface/comcon_fader_frames.h"
#include "image_notation.h"
#include "surface_fixture.h"
#include "testenvironment.h"

#include <QTest>

using namespace comCon;

namespace {

QByteArray hex(const char* text)
{
    // Frames below are written with spaces between fields for reading; fromHex skips the spaces.
    return QByteArray::fromHex(text);
}

} // namespace

class FaderFramesTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void layerFrame_data();
    void layerFrame();
    void zeroImageLayerFrame();
    void customLayerBesideDcaOrMatrixSendsNothing();
    void singleFader();
    void linkFrame_data();
    void linkFrame();
    void modeQuery();

private:
    TestEnvironment env;
};

void FaderFramesTest::init()
{
    env.resetSharedState();
    SurfaceFixture::levelsNameTheirChannels();
}

// Columns: the layer, the current channel, custom slots as a flat list
// (slot, type, number ...), send bytes in image notation, and the frame
// expected.
void FaderFramesTest::layerFrame_data()
{
    QTest::addColumn<int>("bank");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("rightBank");
    QTest::addColumn<int>("faderMode");
    QTest::addColumn<int>("currentType");
    QTest::addColumn<int>("currentNum");
    QTest::addColumn<QList<int>>("customSlots");
    QTest::addColumn<QString>("sends");
    QTest::addColumn<QByteArray>("frame");

    // Custom slots come as triples (slot, type, number); an empty list leaves every slot unset.
    const QList<int> none;
    // Each frame is a5 30 f0, a length counting the body and its sum (0x17 = 22 + 1), a five-byte
    // header whose second to fourth bytes are fader mode, page and right-bank mode, then the
    // levels, and last the low byte of the body's sum. Here page 1 shows inputs 9 to 16 (09 to
    // 10), stereo 2 (13), AUX 6 to 12 (1b to 21) and main (22).
    QTest::newRow("levels, page 1, AUX 6-12")
        << 0 << 1 << 1 << 0 << 1 << 2 << none << QString()
        << hex("a530f017 0100010102 090a0b0c0d0e0f10 13 1b1c1d1e1f2021 22 70");
    // Beside the DCA and matrix layers the right side is eight levels with no main byte, still 22
    // body bytes; the body sums to 0x42B, sent as 2b.
    QTest::newRow("levels, page 0, DCA layer")
        << 0 << 0 << 2 << 0 << 0 << 0 << none << QString()
        << hex("a530f017 00000002ff 0102030405060708 12 5b5c5d5e5f606162 2b");
    QTest::newRow("levels, page 0, matrix layer")
        << 0 << 0 << 3 << 0 << 0 << 0 << none << QString()
        << hex("a530f017 00000003ff 0102030405060708 12 535455565758595a ec");
    QTest::newRow("levels, expansion A page 1")
        << 1 << 1 << 2 << 0 << 0 << 0 << none << QString()
        << hex("a530f017 02000102ff 2b2c2d2e2f303132 00 333435363738393a 2c");
    QTest::newRow("levels, expansion B page 0")
        << 2 << 0 << 0 << 0 << 0 << 0 << none << QString()
        << hex("a530f017 03000000ff 3b3c3d3e3f404142 00 4b4c4d4e4f505152 6a");
    // An expansion bank's custom page 10 sends just the header: length 6, and ff + 0a + ff = 0x208
    // gives the sum 08.
    QTest::newRow("levels, expansion custom layer: header only")
        << 1 << 10 << 0 << 0 << 0 << 0 << none << QString()
        << hex("a530f006 ff000a00ff 08");
    // Slot 0 fills the first left byte, slot 1 (DCA 5, 5f) the second and slot 9 (matrix 8, 5a)
    // the first right byte; unset slots and the middle byte are 00.
    QTest::newRow("levels, custom layer: digital, DCA 5, matrix 8 and main")
        << 0 << 10 << 1 << 0 << 0 << 0 << QList<int>{0, 2, 0, 1, 11, 4, 9, 6, 7} << QString()
        << hex("a530f017 ff000a01ff 115f000000000000 00 5a000000000000 22 f5");
    // Inputs with a send set in the image show it (a0, a7), the others show 0, and the right side
    // keeps its levels.
    QTest::newRow("effect sends, effect return 2: inputs carry their sends")
        << 0 << 0 << 0 << 1 << 4 << 1 << none << QStringLiteral("0.32=a0 7.32=a7")
        << hex("a530f017 0001000014 a0000000000000a7 12 1415161718191a 22 31");
    QTest::newRow("effect sends, input 2: the returns carry its sends")
        << 0 << 0 << 0 << 1 << 1 << 1 << none << QStringLiteral("1.31=51 1.32=52")
        << hex("a530f017 0001000001 0102030405060708 12 5152161718191a 22 75");
    QTest::newRow("effect sends, AUX 1: header only")
        << 0 << 0 << 0 << 1 << 5 << 0 << none << QString()
        << hex("a530f006 0001000015 16");
    QTest::newRow("AUX sends, AUX 3: sources carry their sends")
        << 0 << 0 << 0 << 2 << 5 << 2 << none << QStringLiteral("2.49=63 17.49=64 20.49=65")
        << hex("a530f017 0002000017 0000630000000000 64 0065161718191a 22 df");
    QTest::newRow("AUX sends, input 1 on page 1: AUX 6-12 carry its sends")
        << 0 << 1 << 1 << 2 << 1 << 0 << none << QStringLiteral("0.52=70 0.58=76")
        << hex("a530f017 0102010100 090a0b0c0d0e0f10 13 70000000000076 22 84");
    // Beside DCA only the left levels, the middle byte and main go out: length 0x10 = 15 body
    // bytes + 1.
    QTest::newRow("AUX sends beside the DCA layer: left faders and main")
        << 0 << 0 << 2 << 2 << 1 << 0 << none << QString()
        << hex("a530f010 0002000200 0102030405060708 12 22 5c");
    // Bank and right-bank mode don't matter here: sources with a send show it (81, 82), slot 1
    // keeps its level 16, and slot 15 lands in the last right byte.
    QTest::newRow("AUX sends on the custom layer, whatever bank and right bank")
        << 2 << 10 << 3 << 2 << 5 << 1 << QList<int>{0, 1, 4, 1, 5, 0, 2, 3, 1, 15, 11, 0}
        << QStringLiteral("4.48=81 18.48=82")
        << hex("a530f017 ff020a0316 8116820000000000 00 0000000000005b 22 ba");
    QTest::newRow("DSP mode 4 of the faders: header only")
        << 0 << 0 << 0 << 4 << 1 << 0 << none << QString()
        << hex("a530f006 0004000000 04");
}

void FaderFramesTest::layerFrame()
{
    QFETCH(int, bank);
    QFETCH(int, page);
    QFETCH(int, rightBank);
    QFETCH(int, faderMode);
    QFETCH(int, currentType);
    QFETCH(int, currentNum);
    QFETCH(QList<int>, customSlots);
    QFETCH(QString, sends);
    QFETCH(QByteArray, frame);

    SurfaceFixture::showLayer(bank, page, rightBank, faderMode);
    setCurrentCH(unionCH(static_cast<unsigned char>(currentType), static_cast<unsigned char>(currentNum)));
    SurfaceFixture::setCustomSlots(customSlots);
    ImageNotation::set(sends);

    // With false the whole frame is built, and FaderVal is left holding its body.
    QCOMPARE(FaderUpdate(false).toHex(' '), frame.toHex(' '));
    QCOMPARE(FaderVal, frame.mid(4, frame.size() - 5));   // the body without its sum
    // With true only the three-byte head comes back.
    QCOMPARE(FaderUpdate(true), hex("a530f0"));
}

void FaderFramesTest::zeroImageLayerFrame()
{
    env.clearImage();
    // An all-zero image gives zero in all 17 level bytes, so the header's ff alone makes the sum
    // ff.
    QCOMPARE(FaderUpdate(false), hex("a530f017 00000000ff") + QByteArray(17, 0) + hex("ff"));
}

void FaderFramesTest::customLayerBesideDcaOrMatrixSendsNothing()
{
    SurfaceFixture::showLayer(0, 0);
    // FaderVal from a normal layer; a custom layer beside matrix or DCA must leave it untouched.
    const QByteArray before = FaderUpdate(false);
    SurfaceFixture::showLayer(0, 10, 3);
    QVERIFY(FaderUpdate(false).isEmpty());
    QCOMPARE(FaderVal, before.mid(4, before.size() - 5));
    SurfaceFixture::showLayer(0, 10, 2);
    QVERIFY(FaderUpdate(false).isEmpty());
}

void FaderFramesTest::singleFader()
{
    // Fader 5 at 190: the length 3 covers position, value and sum, and 05 + be = c3.
    QCOMPARE(FaderUpdate(5, 190, false), hex("a530fb 03 05be c3"));
    // 10 + fa = 0x10a, of which the sum keeps only 0a.
    QCOMPARE(FaderUpdate(16, 250, false), hex("a530fb 03 10fa 0a"));
    QCOMPARE(FaderUpdate(5, 190, true), hex("a530fb"));
}

void FaderFramesTest::linkFrame_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("link");
    QTest::addColumn<int>("faderMode");
    QTest::addColumn<int>("bus");
    QTest::addColumn<int>("recordByte");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("frame");

    // With link 127 the frame holds just the link byte and the level: 7f + be = 0x13d, sent as 3d.
    QTest::newRow("effect return: no group") << 20 << 127 << 0 << 0 << 0 << 190 << hex("a530fa 03 7fbe 3d");
    QTest::newRow("input 10: fader 1 of group 1") << 9 << 0 << 0 << 0 << 0 << 190 << hex("a530fa 05 000101be c0");
    QTest::newRow("all links cleared") << 0 << 240 << 0 << 0 << 0 << 0 << hex("a530fa 05 f0000000 f0");
    QTest::newRow("expansion-A input 7, effect 2 send") << 40 << 127 << 1 << 1 << 32 << 0x33 << hex("a530fa 05 7f060233 ba");
    QTest::newRow("expansion-B input 3, AUX 12 send") << 60 << 127 << 2 << 11 << 58 << 0x44 << hex("a530fa 05 7f020344 c8");
    // A bus past the last AUX gives no level byte, so the length is 4.
    QTest::newRow("AUX send of a bus that does not exist") << 3 << 0 << 2 << 12 << 0 << 0 << hex("a530fa 04 000300 03");
    // Both rows send only the link byte: length 2, sum 7f.
    QTest::newRow("unknown fader mode: no level") << 20 << 127 << 3 << 0 << 0 << 0 << hex("a530fa 02 7f 7f");
    QTest::newRow("index without a record") << 300 << 127 << 0 << 0 << 0 << 0 << hex("a530fa 02 7f 7f");
}

void FaderFramesTest::linkFrame()
{
    QFETCH(int, index);
    QFETCH(int, link);
    QFETCH(int, faderMode);
    QFETCH(int, bus);
    QFETCH(int, recordByte);
    QFETCH(int, value);
    QFETCH(QByteArray, frame);

    global().faderMode = faderMode;
    global().sendsBus = bus;
    // Only indices that have a record get a byte written; index 300 exercises the case with none.
    if (index < CHANNELS_IN_USE)
        recordBytes(index)[recordByte] = static_cast<unsigned char>(value);
    QCOMPARE(FaderCtl(index, link, false).toHex(' '), frame.toHex(' '));
    QCOMPARE(FaderCtl(index, link, true), hex("a530fa"));
}

void FaderFramesTest::modeQuery()
{
    const SendPack pack = SendGetFaderMode(0);
    // Data and checkout are the same four bytes, wait is set, and no follow-up list is given.
    QCOMPARE(pack.data, hex("a1d4b500"));
    QCOMPARE(pack.checkout, hex("a1d4b500"));
    QVERIFY(pack.wait);
    QVERIFY(pack.list.isEmpty());
}

QTEST_GUILESS_MAIN(FaderFramesTest)
#include "test_fader_frames.moc"
