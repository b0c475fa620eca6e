// The parameter image: field positions the rest of the console relies on,
// the factory values, the current-channel accessors and the event-pumping sleep.

#include "core/comcon.h"
#include "core/runtime_defaults.h"
#include "testenvironment.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QTest>
#include <cstring>

class ImageTest : public QObject {
    Q_OBJECT
private slots:
    void fieldsLandOnTheirBytes_data();
    void fieldsLandOnTheirBytes();
    void factoryValuesOfTheChannelRecords();
    void runtimeDefaultsOfANormalStart();
    void setCurrentChannelKeepsAnEqualPair();
    void sleepDeliversEventsWhileWaiting();
    void sleepZeroReturnsAtOnce();

private:
    // Provides clearImage, which each test calls first so values written by earlier rows or tests
    // do not show through.
    TestEnvironment env;
};

// Each row writes one field through the structured view and checks the raw
// byte position the wire formats and stored files use.
void ImageTest::fieldsLandOnTheirBytes_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("width");

    using namespace comCon;
    auto row = [](const char* name, int offset, int value, int width) {
        QTest::newRow(name) << offset << value << width;
    };
    row("fader mode", 8, 2, 4);
    // Worked offset: 16 + (125 * 32 + 31) * 4 = 16 + 4031 * 4 = 16140, so this cell takes bytes
    // 16140-16143 and ends right where the current channel starts.
    row("routing grid row 125 cell 31", 16 + (125 * 32 + 31) * 4, 127, 4);
    // The two parts are stored in consecutive bytes, first part low, so unionCH(5, 3) reads back
    // as 5 + 3 * 256.
    row("current channel", 16144, 5 + (3 << 8), 2);
    row("auto-mix gain Y", 16228, 200, 1);
    row("generator level", 16309, 33, 1);
    row("generator frequency", 16312, 1000, 4);
    row("generator to expansion-B AUX 8", 16406, 127, 1);
    // recordOffset(n) gives the start of channel record n; each field sits at the same offset
    // inside every record, so the rows check records of several kinds.
    row("input 3 mute", recordOffset(3) + 1, 127, 1);
    row("AUX 12 right delay", recordOffset(32) + 12, 4000, 2);
    row("main bus compressor side-chain number", recordOffset(33) + 27, 7, 1);
    // Band 31 is freq[30]; the four-byte array starts at record byte 132 + 76, and index 30 adds
    // 30 * 4 = 120.
    row("main bus band 31 frequency", recordOffset(33) + 132 + 76 + 30 * 4, 20000, 4);
    row("effect return 2 MOD parameter 8", recordOffset(20) + 409, 99, 1);
    // Output source 12 is index 11 of matrixSource, as the writer below uses.
    row("matrix 8 output source 12", recordOffset(89) + 421, 127, 1);
    row("input 16 source number", recordOffset(15) + 431, 15, 1);
    row("talkback level", 102820, 190, 4);
    row("recorder route 8 number", 102881, 1, 1);
    row("digital-input source", 102882, 2, 1);
}

void ImageTest::fieldsLandOnTheirBytes()
{
    QFETCH(int, offset);
    QFETCH(int, value);
    QFETCH(int, width);
    using namespace comCon;
    // Zeroes the image so the byte after each field reads 0 unless the write spilled into it.
    env.clearImage();

    // The writer is chosen by the row's name, so a row renamed in the data function falls through
    // to QFAIL.
    const QString row = QString::fromLatin1(QTest::currentDataTag());
    StrGlobal& g = global();
    if (row == "fader mode") g.faderMode = value;
    else if (row.startsWith("routing grid")) g.danteGrid[125][31] = value;
    else if (row == "current channel") g.currentCH = unionCH(5, 3);
    else if (row == "auto-mix gain Y") g.autoMixGainY = value;
    else if (row == "generator level") g.genLevel = value;
    else if (row == "generator frequency") g.genFreq = value;
    else if (row.startsWith("generator to expansion-B")) g.genToExbAux[7] = value;
    else if (row == "input 3 mute") record(3).mute = value;
    else if (row == "AUX 12 right delay") record(32).delayR = value;
    else if (row.startsWith("main bus compressor")) record(33).comp.sideChain.num = value;
    else if (row.startsWith("main bus band 31")) record(33).eq.freq[30] = value;
    else if (row.startsWith("effect return 2 MOD")) record(20).eff.mod[8] = value;
    else if (row.startsWith("matrix 8")) record(89).matrixSource[11] = value;
    else if (row.startsWith("input 16")) record(15).inputSource.num = value;
    else if (row == "talkback level") tail().talkbackLevel = value;
    else if (row.startsWith("recorder route 8")) tail().recordRoute[7].num = value;
    else if (row == "digital-input source") tail().digitalSource = value;
    else QFAIL("row without a writer");

    qint64 stored = 0;
    // Copying width bytes into a zeroed qint64 reads the field as an unsigned number; every table
    // value is non-negative and fits its width, so the comparison is exact.
    std::memcpy(&stored, UserData + offset, size_t(width));   // little-endian machine
    QCOMPARE(stored, qint64(value));
    // Nothing spilled past the field.
    QCOMPARE(int(UserData[offset + width]), 0);
}

void ImageTest::factoryValuesOfTheChannelRecords()
{
    using namespace comCon;
    env.clearImage();
    // Puts non-zero values into matrix records 82-89 and into one matrix send so the checks below
    // can see defaultData clear them.
    for (int n = 82; n <= 89; ++n) {
        record(n).fader = 190;
        record(n).mute = 127;
        record(n).matrixSource[4] = 127;
    }
    record(7).matrixSend[2] = 100;
    // Rewrites the factory values in the image in place; the checks below read them back.
    DataHandle::defaultData();

    for (int n = 0; n < 16; ++n)
        QCOMPARE(record(n).inputSource, unionCH(1, n));
    for (int n = 0; n <= 81; ++n)
        QCOMPARE(record(n).comp.sideChain, ChDataToMsgData(n));
    QCOMPARE(record(40).comp.sideChain, unionCH(160, 6));
    for (int n = 82; n <= 89; ++n) {
        QCOMPARE(int(record(n).fader), 0);
        QCOMPARE(int(record(n).mute), 0);
        QCOMPARE(int(record(n).pfl), 0);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(record(n).matrixSource), 12), QByteArray(12, 0));
    }
    QCOMPARE(int(record(7).matrixSend[2]), 0);
    const StrCOMP& fx = record(20).comp;
    // Comparing the compressor's first seven raw bytes pins the order of its fields as well as
    // their factory values.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&fx), 7), QByteArray::fromHex("32000a0a7fbe00"));
    QCOMPARE(int(tail().digitalSource), 2);
}

void ImageTest::runtimeDefaultsOfANormalStart()
{
    using namespace comCon;
    env.clearImage();
    record(12).pfl = 127;
    record(33).pfl = 0;
    global().genToMain = 127;
    tail().talkbackOn = 1;
    // Group 3 gets two members so the trimming by applyRuntimeDefaults is visible.
    setInputSourceGroup(3, {unionCH(1, 3), unionCH(1, 4)});

    // Resets the listed values as the checks below show, then writes the records' factory values
    // last.
    comCon::applyRuntimeDefaults();

    QCOMPARE(int(record(12).pfl), 0);
    // The PFL switch goes off on input record 12 and on for record 33, the main bus record in the
    // offset table.
    QCOMPARE(int(record(33).pfl), 127);
    QCOMPARE(int(global().genMute), 127);
    QCOMPARE(global().genFreq, 1000);
    QCOMPARE(int(global().genToMain), 0);
    QCOMPARE(tail().talkbackOn, 0);
    // Only the first member of the group is kept.
    QCOMPARE(inputSourceGroup(3), QList<unionCH>{unionCH(1, 3)});
    QCOMPARE(tail().playRoute[0], unionCH(10, 0));
    QCOMPARE(tail().recordRoute[1], unionCH(10, 1));
    // Only the first two routes get defaults; the third is left empty.
    QCOMPARE(tail().playRoute[2], unionCH());
    QCOMPARE(int(tail().playLevel[1]), 190);
    QCOMPARE(int(tail().recordLevel[2]), 0);
    QCOMPARE(AllLevel[105].right, -100);
    QCOMPARE(Mp3Data.playMode, 1);
    QCOMPARE(Mp3Data.statusCode, 4);
    // ...and the factory values of the records came last.
    QCOMPARE(record(5).inputSource, unionCH(1, 5));
}

void ImageTest::setCurrentChannelKeepsAnEqualPair()
{
    using namespace comCon;
    env.clearImage();
    // Returns the channel it stored; setting an equal pair a second time returns that same pair.
    QCOMPARE(setCurrentCH(unionCH(5, 2)), unionCH(5, 2));
    QCOMPARE(getCurrentCH(), unionCH(5, 2));
    // The first part lands at 16144 and the second at 16145, matching the current-channel row of
    // the offset table.
    QCOMPARE(int(UserData[16144]), 5);
    QCOMPARE(int(UserData[16145]), 2);
    QCOMPARE(setCurrentCH(unionCH(5, 2)), unionCH(5, 2));
}

void ImageTest::sleepDeliversEventsWhileWaiting()
{
    bool fired = false;
    QTimer::singleShot(20, [&] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    // sleep pumps the event loop while it waits, so the 20 ms timer fires inside it, and it still
    // waits the full 150 ms.
    comCon::sleep(150);
    QVERIFY(fired);
    QVERIFY(clock.elapsed() >= 150);
}

void ImageTest::sleepZeroReturnsAtOnce()
{
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    // With 0 it returns without processing events, so the zero-delay timer stays queued until
    // processEvents runs.
    comCon::sleep(0);
    QVERIFY(!fired);
    QCoreApplication::processEvents();
    QVERIFY(fired);
}

QTEST_MAIN(ImageTest)
#include "test_image.moc"
