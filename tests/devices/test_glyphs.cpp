// Glyph upload to the small displays, checked without relying on the font's
// pixels: bitmap sizes, the blank ideographic space, which characters are
// taken, the upload frame around them, the glyph file and the first-start
// marker under the private root.

#include "core/comcon.h"
#include "devices/surface/comcon_glyphs.h"
#include "testenvironment.h"

#include <QFile>
#include <QTest>

using namespace comCon;

namespace {

const QString Drum = QStringLiteral("鼓");    // U+9F13
const QString Music = QStringLiteral("乐");   // U+4E50

QByteArray hex(const char* text)
{
    // Frames below are written with spaces between fields for reading; fromHex skips them.
    return QByteArray::fromHex(text);
}

// The small-display frame of an upload body, sum included.
QByteArray uploadFrame(int serial, const QByteArray& body)
{
    // b1 a5 32, the serial, a big-endian length counting the sum byte as well as the body, the
    // body, then checkSum of the body alone.
    QByteArray frame = hex("b1a532");
    frame.append(char(serial));
    frame.append(char((body.size() + 1) >> 8));
    frame.append(char(body.size() + 1));
    frame.append(body);
    frame.append(char(checkSum(body)));
    return frame;
}

} // namespace

class GlyphsTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void everyGlyphIsOneHundredSeventyBytes();
    void blankIdeographicSpaceIsDark();
    void drawnCharacterLightsPixels();
    void asciiIsNeverDrawn();
    void repeatedCharacterIsUploadedOnce();
    void heldCharactersAreNotUploadedAgain();
    void characterOneTwentySevenIsNeverUploaded();
    void uploadStopsBeforeTheLengthOverflows();
    void handleOfAnAsciiNameSendsNothingAndKeepsTheFile();
    void handleOfANewCharacterSavesTheFile();
    void emptyNameGivesNoPacket();
    void fileLoadsKeysAndCharacters();
    void missingFileLeavesEverythingToUpload();
    void savedFileLoadsBack();
    void firstStartCreatesTheMarker();

private:
    TestEnvironment env;
};

void GlyphsTest::init()
{
    // Each test starts with no held glyphs, level sending on, no marker seen and neither file
    // under the private root.
    smallScreenFontHash.clear();
    smallScreenFontCount = 0;
    IS_SCREEN_LEVEL_SEND = true;
    isScreenInit = false;
    QFile::remove(env.path("/_SmallScreenFont.txt"));
    QFile::remove(env.path("/ScreenInit.init"));
}

void GlyphsTest::everyGlyphIsOneHundredSeventyBytes()
{
    // A non-CJK letter, the blank space and a string whose first character is CJK all give the
    // same size.
    for (const QString& text : {Drum, Music, QStringLiteral("Ä"), QStringLiteral("\u3000"), Drum + QStringLiteral("abc")})
        QCOMPARE(StringToFontLib(text).size(), 170);
}

void GlyphsTest::blankIdeographicSpaceIsDark()
{
    QCOMPARE(StringToFontLib(QStringLiteral("\u3000")), QByteArray(170, 0));
}

void GlyphsTest::drawnCharacterLightsPixels()
{
    QVERIFY(StringToFontLib(Drum) != QByteArray(170, 0));
}

void GlyphsTest::asciiIsNeverDrawn()
{
    // Empty text and plain ASCII give no bitmap at all.
    QVERIFY(StringToFontLib(QString()).isEmpty());
    QVERIFY(StringToFontLib(QStringLiteral("A")).isEmpty());
    QVERIFY(StringToFontLib(QStringLiteral("~鼓")).isEmpty());   // only the first character counts
}

void GlyphsTest::repeatedCharacterIsUploadedOnce()
{
    // A glyph body is fa, the code unit big-endian, then 170 bitmap bytes; the second Drum is
    // skipped because the first was already taken.
    const QByteArray frame = smallScreenAddDefaultFontAll(7, Drum + Drum, false);
    QCOMPARE(frame, uploadFrame(7, hex("fa 9f13") + StringToFontLib(Drum)));
    QCOMPARE(frame.mid(4, 2), hex("00ae"));   // FA, one code unit, 170 bytes, sum
    // The hash is keyed by code unit and holds the character.
    QCOMPARE(smallScreenFontHash.value(0x9F13), Drum);
    // With true only b1 a5 23 and the serial come back.
    QCOMPARE(smallScreenAddDefaultFontAll(7, Drum, true), hex("b1a523 07"));
}

void GlyphsTest::heldCharactersAreNotUploadedAgain()
{
    smallScreenAddDefaultFontAll(1, Drum, false);
    // Drum is held from the call above, so nothing is built.
    QVERIFY(smallScreenAddDefaultFontAll(2, Drum, false).isEmpty());
    // ASCII a and b are skipped and Drum is held, so only Music goes out.
    QCOMPARE(smallScreenAddDefaultFontAll(3, QStringLiteral("a鼓b乐"), false),
             uploadFrame(3, hex("fa 4e50") + StringToFontLib(Music)));
    QCOMPARE(smallScreenFontHash.size(), 2);
}

void GlyphsTest::characterOneTwentySevenIsNeverUploaded()
{
    // 0x7F is neither uploaded nor recorded; 0x80 is uploaded with its code unit 00 80.
    QVERIFY(smallScreenAddDefaultFontAll(1, QStringLiteral("Kick\u007f"), false).isEmpty());
    QVERIFY(smallScreenFontHash.isEmpty());
    // mid(6, 3) skips the six-byte head to reach fa and the code unit.
    QCOMPARE(smallScreenAddDefaultFontAll(1, QStringLiteral("\u0080"), false).mid(6, 3), hex("fa 0080"));
}

// 381 glyphs of 172 bytes fill the 16-bit length; the rest follow later.
void GlyphsTest::uploadStopsBeforeTheLengthOverflows()
{
    QString many;
    for (int k = 0; k < 400; ++k)
        many.append(QChar(0x4E00 + k));
    const QByteArray first = smallScreenAddDefaultFontAll(1, many, false);
    // 381 x 172 = 65532 bytes plus fa and the sum give a length of 65534; a 382nd glyph would pass
    // 65535, so it waits for the next call, which sends the other 19.
    QCOMPARE(first.size(), 6 + 1 + 381 * 172 + 1);
    QCOMPARE(smallScreenFontHash.size(), 381);
    const QByteArray rest = smallScreenAddDefaultFontAll(2, many, false);
    QCOMPARE(rest.size(), 6 + 1 + 19 * 172 + 1);
    QCOMPARE(smallScreenFontHash.size(), 400);
}

void GlyphsTest::handleOfAnAsciiNameSendsNothingAndKeepsTheFile()
{
    // A name with nothing to upload still yields a four-byte checkout with a serial and wait set,
    // but no data.
    const SendPack pack = smallScreenFontHandle(QStringLiteral("Kick 1"));
    QVERIFY(pack.data.isEmpty());
    QCOMPARE(pack.checkout.left(3), hex("b1a523"));
    QCOMPARE(pack.checkout.size(), 4);
    QVERIFY(pack.wait);
    QVERIFY(!QFile::exists(env.path("/_SmallScreenFont.txt")));
    // Level sending stays on when nothing new goes out.
    QVERIFY(IS_SCREEN_LEVEL_SEND);
}

void GlyphsTest::handleOfANewCharacterSavesTheFile()
{
    const SendPack pack = smallScreenFontHandle(QStringLiteral("Kick鼓"));
    // The serial is chosen inside the call; it is read back from the checkout to build the
    // expected frame.
    const int serial = quint8(pack.checkout.at(3));
    QCOMPARE(pack.checkout, hex("b1a523") + char(serial));
    QCOMPARE(pack.data, uploadFrame(serial, hex("fa 9f13") + StringToFontLib(Drum)));
    QVERIFY(pack.wait);
    // The file holds one line per held character: its code unit in four hex digits, then the
    // character.
    QCOMPARE(env.readFile("/_SmallScreenFont.txt"), QByteArray("9f13鼓\n"));
    QCOMPARE(smallScreenFontCount, 1);
    // A new upload turns level sending off.
    QVERIFY(!IS_SCREEN_LEVEL_SEND);

    IS_SCREEN_LEVEL_SEND = true;   // nothing new: the meters go on
    const SendPack again = smallScreenFontHandle(Drum);
    QVERIFY(again.data.isEmpty());
    QVERIFY(IS_SCREEN_LEVEL_SEND);
}

void GlyphsTest::emptyNameGivesNoPacket()
{
    const SendPack pack = smallScreenFontHandle(QString());
    QVERIFY(pack.data.isEmpty());
    QVERIFY(pack.checkout.isEmpty());
    QVERIFY(!pack.wait);
}

void GlyphsTest::fileLoadsKeysAndCharacters()
{
    // Only three lines are valid; a key without a character, an empty line, a key that is not hex
    // and the line behind the NUL byte are all left out.
    QVERIFY(env.writeFile("/_SmallScreenFont.txt",
                          QByteArray("9f13鼓\n") + "4e50乐\n" + "12ab\n" + "\n" + "zzzz吗\n" + "00c4Ä\n"
                              + QByteArray(1, '\0') + "4f60你\n"));
    smallScreenFontDataInit();
    QCOMPARE(smallScreenFontHash.size(), 3);
    QCOMPARE(smallScreenFontHash.value(0x9F13), Drum);
    QCOMPARE(smallScreenFontHash.value(0x4E50), Music);
    QCOMPARE(smallScreenFontHash.value(0x00C4), QStringLiteral("Ä"));
    // The count follows the loaded entries.
    QCOMPARE(smallScreenFontCount, 3);
    // A glyph already in the file is not uploaded again.
    QVERIFY(smallScreenAddDefaultFontAll(1, Drum + Music, false).isEmpty());
}

void GlyphsTest::missingFileLeavesEverythingToUpload()
{
    // A stale count is reset to 0 when there is no file.
    smallScreenFontCount = 5;
    smallScreenFontDataInit();
    QCOMPARE(smallScreenFontCount, 0);
    QVERIFY(smallScreenFontHash.isEmpty());
}

void GlyphsTest::savedFileLoadsBack()
{
    // The handle saves three new characters, including the non-CJK one, and they must load back
    // unchanged.
    smallScreenFontHandle(QStringLiteral("鼓乐Ä"));
    const QHash<int, QString> uploaded = smallScreenFontHash;
    smallScreenFontHash.clear();
    smallScreenFontDataInit();
    QCOMPARE(smallScreenFontHash, uploaded);
    QCOMPARE(smallScreenFontCount, 3);
}

void GlyphsTest::firstStartCreatesTheMarker()
{
    // The first call finds no marker, creates it empty and sets isScreenInit.
    isSmallScreenInit();
    QVERIFY(isScreenInit);
    QVERIFY(QFile::exists(env.path("/ScreenInit.init")));
    QCOMPARE(env.readFile("/ScreenInit.init"), QByteArray());

    isScreenInit = false;
    // With the marker already there, the flag stays false.
    isSmallScreenInit();
    QVERIFY(!isScreenInit);
}

QTEST_MAIN(GlyphsTest)
#include "test_glyphs.moc"
