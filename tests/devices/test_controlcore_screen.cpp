// The small displays as the control core drives them: which frames a message
// sends, each acknowledged frame with a serial of its own, names held behind
// their glyph upload until the displays report ready, and the paced fader
// and layer refreshes.

#include "core/comcon.h"
#include "core_fixture.h"
#include "devices/surface/comcon_screen.h"
#include "devices/core/controlcore.h"
#include "testenvironment.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

namespace {

// Every message handed to ScreenHandle or messageHandle in these tests comes in as if from the
// touch page's port.
const SendType FromPage(CorePort::FromTouch);

// Small-display frame: B1 A5 32, serial, length (2), body, sum.
constexpr int SerialByte = 3;
// Index of the sub-code byte. Every helper below sorts a frame by this byte alone, and only
// customLayerReloadInOrder reads the byte after it.
constexpr int SubCodeByte = 6;
// Sub-codes as they appear at SubCodeByte. The tests use them only to name and compare frames,
// never to read a frame's body.
constexpr char DataAll = char(0xF0);
constexpr char Fader = char(0xF2);
constexpr char DataChannel = char(0xF4);
constexpr char NameClear = char(0xF5);
constexpr char Name = char(0xF7);
constexpr char Enable = char(0xAF);
constexpr char CustomSlot = char(0xFE);
constexpr char Layer = char(0xFF);
constexpr char Glyphs = char(0xFA);

// One small-display write, reduced to what the tests check: its sub-code, whether it was sent
// acknowledged, and its serial byte read unsigned.
struct Shown {
    char sub;
    bool acknowledged;
    int serial;
};

// Walks the recorder's writes to the small-display port in send order. For each acknowledged write
// it also checks that the write's key is smallScreenKey of the frame's own serial. The QCOMPARE
// sits inside a lambda because QCOMPARE returns from the enclosing function on failure; here it
// leaves only the lambda, so the test is marked failed while the list still gets built.
QList<Shown> screenFrames(const CoreRecorder& recorder)
{
    QList<Shown> frames;
    for (const CoreWrite& write : recorder.to(CorePort::SmallScreens)) {
        // Frame bytes are signed chars, so without the cast a serial of 0xC8 would come out as
        // -56. It would then fail to match smallScreenKey(200) and would be counted wrongly in the
        // serial set.
        const int serial = static_cast<unsigned char>(write.frame.at(SerialByte));
        if (write.acknowledged)
            [&] { QCOMPARE(write.key, comCon::smallScreenKey(serial)); }();
        frames.append({write.frame.at(SubCodeByte), write.acknowledged, serial});
    }
    return frames;
}

// Joins the sub-codes in send order, so comparing one QByteArray checks both how many frames went
// out and in what order; a fader refresh followed by a layer frame gives F2 FF.
QByteArray subCodes(const CoreRecorder& recorder)
{
    QByteArray codes;
    for (const Shown& frame : screenFrames(recorder))
        codes.append(frame.sub);
    return codes;
}

// Counts the frames with the given sub-code and acknowledgement state. Each comparison adds 1 when
// both match and 0 otherwise.
int count(const CoreRecorder& recorder, char sub, bool acknowledged)
{
    int n = 0;
    for (const Shown& frame : screenFrames(recorder))
        n += frame.sub == sub && frame.acknowledged == acknowledged;
    return n;
}

} // namespace

// Each slot starts from init's state. Tests that change GEQ_Flag or SysData.language set them back
// themselves at their end.
class ControlCoreScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void framesOfAMessage_data();
    void framesOfAMessage();
    void everyAcknowledgedFrameHasItsOwnSerial();
    void eqOfALinkedInputWhileTheGraphicEqIsShown();
    void nameWithANewCharacterWaitsForReady();
    void nameWithoutUserNameClearsIt();
    void twentyFaderMovesGiveTwentyPlainFramesAndOneAcknowledged();
    void layerChangeAndItsDelayedConfirmation();
    void pageChangeConfirmedOnceMore();
    void customLayerReloadInOrder();
    void busyAndReady();
    void messageDuringTheReadyWaitKeepsItsGlyphOrder();

private:
    TestEnvironment env;
};

void ControlCoreScreenTest::initTestCase()
{
    QLoggingCategory::setFilterRules(QString::fromLatin1(kQuietRoutingLogs));
}

// Empties the held small-display data, sets the ready-report delay to zero and forgets which
// glyphs were uploaded. A name with a non-ASCII character therefore needs a glyph upload afresh in
// each test, and a ready report releases any held data at once.
void ControlCoreScreenTest::init()
{
    resetCoreState(env);
    comCon::setCurrentCH(Main());
    comCon::smallScreenDataList.clear();
    comCon::smallScreenDelay = 0;
    comCon::smallScreenFontHash.clear();
    comCon::INITEND = true;
}

// Each row gives a message and the sub-codes it should produce. An empty array means no
// small-display frame at all; for example, a bulk DCA change with value 1000 gives ten whole-data
// frames, a console-wide DCA clear gives six and a unit-B clear gives two.
void ControlCoreScreenTest::framesOfAMessage_data()
{
    QTest::addColumn<MessageCtl>("msg");
    QTest::addColumn<QByteArray>("subs");   // sub-codes of the frames in order

    const QByteArray tenGroups(10, DataAll);
    QTest::newRow("one DCA membership") << message(CTL_DCA_ASSIGN, unionCH(11, 2), 5, Input(3))
                                        << QByteArray(1, DataChannel);
    QTest::newRow("bulk DCA change") << message(CTL_DCA_ASSIGN, unionCH(11, 2), 1000) << tenGroups;
    QTest::newRow("DCA naming no strip") << message(CTL_DCA_ASSIGN, unionCH(11, 2), 5, unionCH(176, 0))
                                         << QByteArray();
    QTest::newRow("phantom power on input 3") << message(CTL_48V, Input(3)) << QByteArray(1, DataAll);
    QTest::newRow("phantom power on a stereo input") << message(CTL_48V, unionCH(3, 1))
                                                     << QByteArray(1, DataChannel);
    QTest::newRow("colour of an AUX bus") << message(CTL_COLOR, Aux(4)) << QByteArray(1, DataChannel);
    QTest::newRow("DCA clear of the console") << message(CTL_DCA_CLEAR, unionCH(11, 0)) << QByteArray(6, DataAll);
    QTest::newRow("DCA clear of unit B") << message(CTL_DCA_CLEAR_EXB, unionCH(11, 0)) << QByteArray(2, DataAll);
    QTest::newRow("a fader") << message(CTL_FADER, Input(1)) << QByteArray(1, Fader);
    QTest::newRow("a send with levels on the faders") << message(CTL_TO_AUX_VOL, Input(1), 0, Aux(0))
                                                      << QByteArray();
    QTest::newRow("a send of a stereo input") << message(CTL_TO_AUX_VOL, unionCH(3, 0), 0, Aux(0))
                                              << QByteArray(1, Fader);
    QTest::newRow("the talkback channel's send") << message(CTL_SEND_TO_CH, unionCH(16, 1), 0, Aux(0))
                                                 << QByteArray();
    QTest::newRow("an unlinking") << message(CTL_LINK, Input(1), 100) << QByteArray();
    QTest::newRow("a kind without frames") << message(CTL_PFL, Input(1)) << QByteArray();
}

void ControlCoreScreenTest::framesOfAMessage()
{
    QFETCH(MessageCtl, msg);
    QFETCH(QByteArray, subs);
    // A fresh core per row, so no pacing timer or held data carries over from an earlier row.
    ControlCore core;
    CoreRecorder recorder(&core);
    core.ScreenHandle(FromPage, msg);
    // Comparing as spaced hex makes a failure print readable sub-codes instead of raw bytes.
    QCOMPARE(subCodes(recorder).toHex(' '), subs.toHex(' '));
}

// The bulk DCA change gives ten frames. All must be acknowledged, none may carry serial 0, and all
// ten serials must differ. Since screenFrames ties each key to its serial, no two pending
// acknowledgements can share a key.
void ControlCoreScreenTest::everyAcknowledgedFrameHasItsOwnSerial()
{
    ControlCore core;
    CoreRecorder recorder(&core);
    core.ScreenHandle(FromPage, message(CTL_DCA_ASSIGN, unionCH(11, 0), 1000));
    QSet<int> serials;
    for (const Shown& frame : screenFrames(recorder)) {
        QVERIFY(frame.acknowledged);
        QVERIFY(frame.serial != 0);
        serials.insert(frame.serial);
    }
    QCOMPARE(serials.size(), 10);
}

void ControlCoreScreenTest::eqOfALinkedInputWhileTheGraphicEqIsShown()
{
    // Input 2 is put in link group 4 while the graphic EQ is shown with AUX 3 selected. The EQ
    // message then refreshes every input's display, with a fader refresh on each side.
    comCon::record(1).linkGroup = 4;
    comCon::GEQ_Flag = 1;
    comCon::setCurrentCH(Aux(2));
    ControlCore core;
    CoreRecorder recorder(&core);
    core.ScreenHandle(FromPage, message(CTL_EQ, Input(1), 2));
    // Fader refresh, every input's display (the link), fader refresh.
    QCOMPARE(subCodes(recorder).toHex(' '), QByteArray::fromHex("f2f0f2").toHex(' '));
    // Only the first fader refresh goes out plain; the whole-input frame waits for an
    // acknowledgement.
    QVERIFY(!recorder.writes[0].acknowledged && recorder.writes[1].acknowledged);

    // The graphic EQ of an input selected: nothing.
    recorder.clear();
    // With an input selected, the same message produces no write on any port.
    comCon::setCurrentCH(Input(0));
    core.ScreenHandle(FromPage, message(CTL_EQ, Input(1), 2));
    QVERIFY(recorder.writes.isEmpty());
    comCon::GEQ_Flag = 0;
}

void ControlCoreScreenTest::nameWithANewCharacterWaitsForReady()
{
    comCon::setChannelName(2, QStringLiteral("Gü"));   // input 3
    ControlCore core;
    CoreRecorder recorder(&core);
    QSignalSpy hidden(&core, &ControlCore::sigHideLoadind);

    // First request: the ü is not in the cleared glyph hash, so only the upload is written and the
    // name is held as one entry in smallScreenDataList.
    core.ScreenHandle(FromPage, message(CTL_NAME, Input(2)));
    // The glyph upload goes, the name waits.
    QCOMPARE(subCodes(recorder), QByteArray(1, Glyphs));
    QCOMPARE(comCon::smallScreenDataList.size(), 1);

    // The character is on its way: the same name again goes at once.
    core.ScreenHandle(FromPage, message(CTL_NAME, Input(2)));
    QCOMPARE(subCodes(recorder), QByteArray(1, Glyphs) + QByteArray(1, Name));
    QCOMPARE(comCon::smallScreenDataList.size(), 1);

    // The ready report sends the held name, empties the queue and emits sigHideLoadind with the
    // key "SCREEN_STATE", the same key that sigLoadind carries in busyAndReady.
    core.onScreenState(1);
    QCOMPARE(subCodes(recorder), QByteArray(1, Glyphs) + QByteArray(2, Name));
    QVERIFY(comCon::smallScreenDataList.isEmpty());
    QCOMPARE(hidden.size(), 1);
    QCOMPARE(hidden[0][0].toString(), QStringLiteral("SCREEN_STATE"));
}

void ControlCoreScreenTest::nameWithoutUserNameClearsIt()
{
    // Plain ASCII needs no upload, so the name goes at once. Input 6 is given no name in this test
    // and so gets a NameClear frame; nothing is held.
    comCon::setChannelName(1, QStringLiteral("Vox"));   // input 2: plain ASCII
    ControlCore core;
    CoreRecorder recorder(&core);
    core.ScreenHandle(FromPage, message(CTL_NAME, Input(1)));
    core.ScreenHandle(FromPage, message(CTL_NAME, Input(5)));
    QCOMPARE(subCodes(recorder), QByteArray(1, Name) + QByteArray(1, NameClear));
    QVERIFY(comCon::smallScreenDataList.isEmpty());
}

void ControlCoreScreenTest::twentyFaderMovesGiveTwentyPlainFramesAndOneAcknowledged()
{
    ControlCore core;
    CoreRecorder recorder(&core);
    // Each move sends a plain fader frame at once. The acknowledged frame is left to the pacing
    // timer.
    for (int move = 0; move < 20; ++move)
        core.ScreenHandle(FromPage, message(CTL_FADER, Input(0), move));
    QCOMPARE(count(recorder, Fader, false), 20);
    QCOMPARE(count(recorder, Fader, true), 0);
    // The pacing timer confirms once after the last move.
    QTRY_COMPARE_WITH_TIMEOUT(count(recorder, Fader, true), 1, 30000);
    QCOMPARE(count(recorder, Fader, false), 20);
}

void ControlCoreScreenTest::layerChangeAndItsDelayedConfirmation()
{
    ControlCore core;
    CoreRecorder recorder(&core);
    // A layer change sends a plain fader refresh and then the layer frame, neither acknowledged.
    core.onLayerChange();
    QCOMPARE(subCodes(recorder), QByteArray(1, Fader) + QByteArray(1, Layer));
    QVERIFY(!recorder.writes[0].acknowledged && !recorder.writes[1].acknowledged);

    recorder.clear();
    // The timer slot is called directly instead of waited for. It resends both frames in the same
    // order, this time acknowledged and each with its own serial.
    core.onLayerTimerout();
    const QList<Shown> frames = screenFrames(recorder);
    QCOMPARE(frames.size(), 2);
    QVERIFY(frames[0].acknowledged && frames[1].acknowledged);
    QCOMPARE(frames[0].sub, Fader);
    QCOMPARE(frames[1].sub, Layer);
    QVERIFY(frames[0].serial != frames[1].serial);
}

void ControlCoreScreenTest::pageChangeConfirmedOnceMore()
{
    ControlCore core;
    CoreRecorder recorder(&core);
    // A page change sends the layer frame at once; the acknowledged fader values follow later on a
    // timer.
    core.ScreenHandle(FromPage, message(CTL_PAGE, Input(0), 1));
    QCOMPARE(subCodes(recorder), QByteArray(1, Layer));
    // 200 ms later the values follow, acknowledged.
    QTRY_COMPARE_WITH_TIMEOUT(subCodes(recorder), QByteArray(1, Layer) + QByteArray(1, Fader), 30000);
    QVERIFY(screenFrames(recorder)[1].acknowledged);
}

void ControlCoreScreenTest::customLayerReloadInOrder()
{
    // Two slots are in use, which is why the expected run holds two pairs of default-name frames
    // and two value frames. Only the channel named "Snare" gets a Name frame; the other slot gets
    // NameClear.
    SurfaceFixture::setCustomSlots({0, CHANNEL_INPUT, 4, 3, CHANNEL_AUX, 1});
    comCon::setChannelName(4, QStringLiteral("Snare"));
    ControlCore core;
    CoreRecorder recorder(&core);
    core.ScreenHandle(FromPage, message(CTL_CUSTOM_CH_CHANGE, Input(0)));

    // Off, 16 slots, both default names of each used slot, their values,
    // their names, on; all acknowledged.
    const QByteArray expected = QByteArray(1, Enable) + QByteArray(16, CustomSlot)
                                + QByteArray::fromHex("f6f8f6f8") + QByteArray(2, DataChannel)
                                + QByteArray(1, Name) + QByteArray(1, NameClear) + QByteArray(1, Enable);
    QCOMPARE(subCodes(recorder).toHex(' '), expected.toHex(' '));
    for (const Shown& frame : screenFrames(recorder))
        QVERIFY(frame.acknowledged);
    // Checks the byte after the sub-code of the final Enable frame, which ends the reload.
    QCOMPARE(recorder.to(CorePort::SmallScreens).last().frame.at(SubCodeByte + 1), char(0x7F));
}

void ControlCoreScreenTest::busyAndReady()
{
    // Language setting 2 chooses which texts the busy notice carries.
    comCon::SysData.language = 2;
    ControlCore core;
    QSignalSpy shown(&core, &ControlCore::sigLoadind);
    // A busy report clears INITEND and level sending and asks for a loading notice keyed
    // "SCREEN_STATE" with a 20000 timeout and two texts. The ready report sets both flags back.
    core.onScreenState(0);
    QVERIFY(!comCon::INITEND);
    QVERIFY(!comCon::IS_SCREEN_LEVEL_SEND);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0][0].toString(), QStringLiteral("SCREEN_STATE"));
    QCOMPARE(shown[0][1].toInt(), 20000);
    QCOMPARE(shown[0][2].toString(), QStringLiteral("更新出錯"));
    QCOMPARE(shown[0][3].toString(), QStringLiteral("正在更新小屏"));

    core.onScreenState(1);
    QVERIFY(comCon::INITEND);
    QVERIFY(comCon::IS_SCREEN_LEVEL_SEND);
    comCon::SysData.language = 0;
}

void ControlCoreScreenTest::messageDuringTheReadyWaitKeepsItsGlyphOrder()
{
    // A name waits behind an upload; the ready report waits a while before
    // releasing it, and a second name with a new character comes meanwhile.
    comCon::setChannelName(0, QStringLiteral("Ä"));
    comCon::setChannelName(1, QStringLiteral("Ö"));
    ControlCore core;
    CoreRecorder recorder(&core);
    core.ScreenHandle(FromPage, message(CTL_NAME, Input(0)));
    // The delay is set after the first name is held, so it affects only the release done by the
    // next ready report.
    comCon::smallScreenDelay = 300;
    // Queued, so this second name runs only when the event loop next turns; the test expects that
    // to happen during onScreenState's wait.
    QMetaObject::invokeMethod(&core, [&core] { core.messageHandle(FromPage, message(CTL_NAME, Input(1))); },
                              Qt::QueuedConnection);

    core.onScreenState(1);

    // Upload of Ä; during the wait the upload of Ö; then the first name. The
    // second name waits for the ready report after its own upload.
    QCOMPARE(subCodes(recorder).toHex(' '), QByteArray::fromHex("fafaf7").toHex(' '));
    QCOMPARE(comCon::smallScreenDataList.size(), 1);
    // A second ready report releases the remaining name and empties the queue.
    core.onScreenState(1);
    QCOMPARE(subCodes(recorder).right(1), QByteArray(1, Name));
    QVERIFY(comCon::smallScreenDataList.isEmpty());
}

QTEST_MAIN(ControlCoreScreenTest)
#include "test_controlcore_screen.moc"
