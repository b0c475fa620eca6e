// The whole-state operations: the full-state push frame by
// frame on every port, the recall of a user mode (declined, carried out,
// left to a sync master), the import of scene exports from the USB disk
// (accepted, or refused before anything changes), the save of a user mode
// with its request to the sync partner, and the factory reset of a stored
// tree with each of its flags.

#include "pageharness.h"
#include "testenvironment.h"

#include "app/scene_operations.h"
#include "core/comcon_codes.h"
#include "core/comcon_state.h"
#include "core/comcon_tables.h"
#include "core/metatypes.h"
#include "devices/surface/comcon_board_frames.h"
#include "devices/audio/device_metatypes.h"
#include "devices/ports/multiplex.h"
#include "storage/comcon_storage.h"
#include "storage/scene_export.h"
#include "storage/scene_files.h"
#include "storage/state_saving.h"
#include "widgets/loadwindows.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The sync partner: forwarded recalls, saves and resets must target it, and in the save rows it is
// also the origin a request comes from.
const SendType kMaster(QStringLiteral("NET_UDP_FD"), QStringLiteral("10.0.0.2"), QStringLiteral("8080"));
// A connected peer: it is the target the begin and end notices of a load or reset are counted on.
const SendType kTablet(QStringLiteral("NET_UDP_FD"), QStringLiteral("10.0.0.9"), QStringLiteral("5000"));
// The origin of a save made on the console itself, so it is sent on to the partner when one is
// known.
const SendType kUi(QStringLiteral("SEND_UI"));
// The channel the window would show.
const unionCH kShown(CHANNEL_AUX, 2);

// One write handed to the writer, whichever of its three forms.
struct Write {
    // Copied from the target's name, so writes can be filtered per port without comparing whole
    // targets.
    QString port;
    SendType target;
    QByteArray data;
    // The key sent with the write; left empty for the two-argument form, which carries none.
    QByteArray checkout;
    // Only the SendPack form can set this; the other two forms always record false.
    bool wait = false;
};

// Everything the operations write, in order.
class WriteLog {
public:
    // Connects to all three overloads of sigWrite and appends each emission to writes in arrival
    // order. m_context is the connections' context object, so destroying the log disconnects the
    // lambdas before their captured this dangles.
    explicit WriteLog(WindowOperations* operations)
    {
        QObject::connect(operations, qOverload<SendType, QByteArray>(&WindowOperations::sigWrite), &m_context,
                         [this](SendType to, QByteArray data) { writes.append({to.name, to, data, {}, false}); });
        QObject::connect(operations, qOverload<SendType, QByteArray, QByteArray>(&WindowOperations::sigWrite), &m_context,
                         [this](SendType to, QByteArray data, QByteArray key) {
                             writes.append({to.name, to, data, key, false});
                         });
        QObject::connect(operations, qOverload<SendType, SendPack>(&WindowOperations::sigWrite), &m_context,
                         [this](SendType to, SendPack pack) {
                             writes.append({to.name, to, pack.data, pack.checkout, pack.wait});
                         });
    }

    // Keeps the order in which the operations wrote, so the kinds of the result can be compared
    // against an ordered list.
    QList<Write> to(const QString& port) const
    {
        QList<Write> found;
        for (const Write& write : writes)
            if (write.port == port)
                found.append(write);
        return found;
    }
    // Compares the whole target with SendType's operator==, so two peers sharing a port name are
    // still told apart.
    QList<Write> toPeer(const SendType& peer) const
    {
        QList<Write> found;
        for (const Write& write : writes)
            if (write.target == peer)
                found.append(write);
        return found;
    }

    QList<Write> writes;

private:
    QObject m_context;
};

// Each value is cut to a char, so 241 becomes the byte 0xF1 and values above 127 can be written as
// plain numbers.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out.append(char(value));
    return out;
}

// The payload of a peer request frame: AD 21 56, serial, length (16 bit),
// leading byte, payload, sum: the leading byte and the payload.
QByteArray requestPayload(const QByteArray& frame)
{
    // Frames shorter than 8 bytes or without the request prefix yield an empty array, which never
    // equals an expected payload.
    if (frame.size() < 8 || !frame.startsWith(QByteArray::fromHex("AD2156")))
        return QByteArray();
    // Skips the six header bytes and drops the trailing sum: for a 10-byte frame, mid(6, 3)
    // returns bytes 6 to 8, the leading byte and then the payload.
    return frame.mid(6, frame.size() - 7);
}

// A short name for what a frame is, for the tables of the push.
QString frameKind(const Write& write)
{
    // The order of checks matters: the progress marker is tested first, so a marker on SCREEN_FD
    // is named "marker" and not by its sixth byte.
    const QByteArray& d = write.data;
    if (comCon::isWriteProgressMarker(d))
        return QStringLiteral("marker");
    if (write.port == QLatin1String("SCREEN_FD"))
        return d.size() > 6 ? QString::number(quint8(d.at(6)), 16).toUpper() : QStringLiteral("?");
    if (d.startsWith(QByteArray::fromHex("D23233")))
        return QStringLiteral("effects");
    if (d.startsWith(QByteArray::fromHex("D13233")))
        return QStringLiteral("gains");
    if (d.startsWith(QByteArray::fromHex("AD2156")))
        return QStringLiteral("dsp");
    if (d.startsWith(QByteArray::fromHex("A530F0")))
        return QStringLiteral("faders");
    if (d.startsWith(QByteArray::fromHex("A530FA")))
        return QStringLiteral("link");
    // Byte 5 is appended in decimal, so a value of 10 gives "unit10" and 11 gives "unit11".
    if (d.startsWith(QByteArray::fromHex("FA21D4")))
        return QStringLiteral("unit") + QString::number(quint8(d.at(5)));
    // Reached only when no prefix matched, so any other frame on the LED port counts as the LED
    // image.
    if (write.port == QLatin1String("LED_DEV_FD"))
        return QStringLiteral("leds");
    return QStringLiteral("?");
}

// Maps each write to its kind, keeping the order, for one-line comparisons against the expected
// tables.
QStringList kinds(const QList<Write>& writes)
{
    QStringList out;
    for (const Write& write : writes)
        out << frameKind(write);
    return out;
}

// Builds runs such as ten "F0" entries for the tables of the push.
QStringList repeated(const QString& kind, int times)
{
    QStringList out;
    for (int i = 0; i < times; ++i)
        out << kind;
    return out;
}

// Runs the program directly through QProcess, not through Platform's command runner, so the
// fixture's recorder never sees it. It waits with no time limit and returns -1 if the process
// fails to finish or crashes, else its exit code.
int runForReal(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

QStringList entriesOf(const QString& folder)
{
    // Sorted so the result can be compared against lists written in alphabetical order; System
    // widens the listing beyond plain files and folders.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// The bytes after the leading byte that each peer receives when a load begins and when it ends.
const QByteArray kBeginNotice = bytes({241, 0, 126});
const QByteArray kEndNotice = bytes({241, 242, 0, 127});

} // namespace

// Each private slot is one test; init and cleanup run around every test and data row, so each
// starts from a fresh shared state and empty Data and udisk trees.
class SceneOperationsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void thePushGoesOutInItsOrderOnEveryPort_data();
    void thePushGoesOutInItsOrderOnEveryPort();
    void namesNeedingGlyphsHoldTheEnableBehindTheUpload();
    void onlyUnitBPresentGetsItsDataAloneOnUnitAsPort();

    void aRecallIsCarriedOutOrLeftToTheMaster_data();
    void aRecallIsCarriedOutOrLeftToTheMaster();
    void aPeersRecallOutsideTheModesChangesNothing();

    void anImportIsAppliedAndPushed_data();
    void anImportIsAppliedAndPushed();
    void aRefusedImportLeavesEverythingAsItWas_data();
    void aRefusedImportLeavesEverythingAsItWas();

    void aSaveIsSentToThePartnerUnlessItCameFromIt_data();
    void aSaveIsSentToThePartnerUnlessItCameFromIt();

    void theFactoryResetRemovesWhatItsFlagSays_data();
    void theFactoryResetRemovesWhatItsFlagSays();
    void aFactoryResetWhileFollowingGoesToTheMaster();

private:
    void makeSceneFolders();
    // Stores user mode `mode` with channel 0's fader at `fader`, then puts
    // the image back to its start.
    void storeUserMode(int mode, int fader);

    TestEnvironment env;
    page::NoticesHeldUp prompts;   // up until read, however loaded the machine
    // The busy overlay the window would lend the operations.
    std::unique_ptr<LoadWindows> busy;
    std::unique_ptr<SceneOperations> scenes;
};

void SceneOperationsTest::init()
{
    // Registers the message types so QSignalSpy can store sigDataChange arguments and
    // value<MessageCtl>() can read them back.
    registerMessageTypes();
    registerDeviceMessageTypes();
    // Drops any prompt left from a previous test, so takePrompt below sees only what this test
    // raised.
    page::takePrompt();
    env.resetSharedState();
    // Fixed so the prompt and question texts compared below are the same each run.
    comCon::SysData.language = 0;
    busy = std::make_unique<LoadWindows>();
    // Starts hidden so each test can tell whether the operation it ran put the busy overlay up.
    busy->hide();
    // The channel provider always answers kShown, which the push's final announcement must carry.
    scenes = std::make_unique<SceneOperations>(busy.get(), [] { return kShown; });
}

void SceneOperationsTest::cleanup()
{
    page::takePrompt();
    // Removes both trees so files written for one row can never feed the next.
    QDir(env.path("/Data")).removeRecursively();
    QDir(env.path("/udisk")).removeRecursively();
}

void SceneOperationsTest::makeSceneFolders()
{
    // The scene folders that saving a user mode is done against.
    for (const char* folder : {"/Data/DEFAULTS", "/Data/START", "/Data/Fx"})
        env.makeDir(folder);
}

void SceneOperationsTest::storeUserMode(int mode, int fader)
{
    makeSceneFolders();
    // The user mode's own folder must exist before the save writes into it.
    env.makeDir(QStringLiteral("/Data/USER_%1").arg(mode));
    env.setRecordByte(unionCH(CHANNEL_INPUT, 0), 0, fader);
    QVERIFY(comCon::saveUserMode(mode));
    // Clearing after the save makes the fader read 0 again, so a recall that loads shows 123 and
    // one that doesn't leaves 0.
    env.clearImage();
}

// --- The full-state push ------------------------------------------------------

void SceneOperationsTest::thePushGoesOutInItsOrderOnEveryPort_data()
{
    // Each row names a port and the kinds of every frame the push writes there, in order.
    QTest::addColumn<QString>("port");
    QTest::addColumn<QStringList>("frames");

    QTest::newRow("effect processor, then the DSP's five updates")
        << "GAIN_FX_FD" << (QStringList{"effects"} + repeated("dsp", 5));
    QTest::newRow("LED image") << "LED_DEV_FD" << QStringList{"leds"};
    QTest::newRow("faders, then the link of each linked input pair")
        << "FADER_FD" << QStringList{"faders", "link", "link"};
    QTest::newRow("every preamp gain") << "GAIN_FD" << QStringList{"gains"};
    // Unit B's data goes out on unit A's port too, right after unit A's.
    QTest::newRow("unit A, then unit B, both on unit A's port") << "SLAVE_A" << QStringList{"unit10", "unit11"};
    // Without user names there are no glyphs to upload: the enable frame
    // goes out at once, and once more after it.
    QTest::newRow("small displays")
        << "SCREEN_FD"
        << (QStringList{"AF", "F2"} + repeated("F0", 10) + repeated("F5", 12) + QStringList{"AF", "AF", "marker"});
}

// Runs the push once per row and checks one port's frames, their keys, the link bytes, the cleared
// display list, the overlay and the final announcement.
void SceneOperationsTest::thePushGoesOutInItsOrderOnEveryPort()
{
    QFETCH(QString, port);
    QFETCH(QStringList, frames);

    // With 3 both unit frames are expected; the test of unit B alone sets 2 instead.
    comCon::Bit_SoundStatus = 3;
    // Two linked pairs give the two "link" frames the FADER_FD row expects.
    comCon::setLinkGroup(0, {unionCH(CHANNEL_INPUT, 0), unionCH(CHANNEL_INPUT, 1)});
    comCon::setLinkGroup(3, {unionCH(CHANNEL_INPUT, 6), unionCH(CHANNEL_INPUT, 7)});
    comCon::setLinkGroup(4, {unionCH(CHANNEL_INPUT, 8)});      // a group of one shows no link
    // Put up on purpose so the push is seen to take it down again.
    busy->showLoadind(QStringLiteral("SCREEN_STATE"), 0, QString(), QString());
    QSignalSpy announced(scenes.get(), &SceneOperations::sigDataChange);
    // Created after the setup, so only the push's own writes are logged.
    WriteLog log(scenes.get());

    scenes->UserDataInit();

    const QList<Write> writes = log.to(port);
    QCOMPARE(kinds(writes), frames);
    // Every frame except the LED image must carry a key.
    for (const Write& write : writes) {
        if (port != QLatin1String("LED_DEV_FD"))
            QVERIFY2(!write.checkout.isEmpty(), qPrintable(frameKind(write) + " goes without a key"));
    }
    // writes[1] and writes[2] are the two link frames; bytes 4 and 5 hold 127 and the pair's first
    // member, 0 and 6.
    if (port == QLatin1String("FADER_FD")) {
        // Linked (127), the first member of each pair.
        QCOMPARE(writes[1].data.mid(4, 2), bytes({127, 0}));
        QCOMPARE(writes[2].data.mid(4, 2), bytes({127, 6}));
    }
    // The push empties the list of pending small-display data.
    QVERIFY(comCon::smallScreenDataList.isEmpty());
    QVERIFY(!busy->isVisible());

    // The push ends with the whole-state announcement for the current channel.
    QCOMPARE(announced.size(), 1);
    // Argument 1 of the signal is the MessageCtl; the last one must be the whole-state update for
    // kShown with value -1.
    const MessageCtl last = announced.last().at(1).value<MessageCtl>();
    QCOMPARE(int(last.CTL), int(CTL_ALL_UPDATE));
    QCOMPARE(last.CH, kShown);
    QCOMPARE(last.value, -1);
}

// A name needing glyphs must delay the display enable until the glyph upload has gone out and the
// displays report ready.
void SceneOperationsTest::namesNeedingGlyphsHoldTheEnableBehindTheUpload()
{
    // Channel 2 gets a name outside ASCII, channel 19 a plain one; the screen port then shows two
    // "F7" frames.
    comCon::setChannelName(2, QString::fromUtf8("鼓"));
    comCon::setChannelName(19, QStringLiteral("Verb"));
    WriteLog log(scenes.get());

    scenes->UserDataInit();

    const QStringList screen = kinds(log.to(QStringLiteral("SCREEN_FD")));
    // The glyph upload "FA" must come after the last "F7".
    QCOMPARE(screen.count(QStringLiteral("F7")), 2);
    // The upload goes out in place of the enable, which waits for the
    // displays' ready report; the second enable follows at once.
    const int upload = screen.indexOf(QStringLiteral("FA"));
    QVERIFY(upload > screen.lastIndexOf(QStringLiteral("F7")));
    QCOMPARE(screen.mid(upload), (QStringList{"FA", "AF", "marker"}));
    int delayMs = 0;
    // Drains the held screen packets; exactly one, the enable (0xAF at byte 6), held with a 1100
    // ms delay and wait set.
    const QList<SendPack> held = comCon::takeHeldScreenPackets(delayMs);
    QCOMPARE(held.size(), 1);
    QCOMPARE(delayMs, 1100);
    QVERIFY(held.first().wait);
    QCOMPARE(quint8(held.first().data.at(6)), quint8(0xAF));
}

void SceneOperationsTest::onlyUnitBPresentGetsItsDataAloneOnUnitAsPort()
{
    // With 2 only unit B's data is sent, on unit A's port, with wait set, and nothing reaches
    // SLAVE_B.
    comCon::Bit_SoundStatus = 2;
    WriteLog log(scenes.get());

    scenes->UserDataInit();

    QCOMPARE(kinds(log.to(QStringLiteral("SLAVE_A"))), QStringList{"unit11"});
    QVERIFY(log.to(QStringLiteral("SLAVE_B")).isEmpty());
    QVERIFY(log.to(QStringLiteral("SLAVE_A")).first().wait);
}

// --- Recall --------------------------------------------------------------------

void SceneOperationsTest::aRecallIsCarriedOutOrLeftToTheMaster_data()
{
    // fromPeer picks onLoadUser_PC (no question) over onLoadUser; yes is the scripted answer;
    // following and masterKnown set the sync state; inputOpen is the expected INITEND afterwards.
    QTest::addColumn<bool>("fromPeer");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("following");
    QTest::addColumn<bool>("masterKnown");
    QTest::addColumn<QString>("outcome");   // "none", "recalled", "forwarded"
    QTest::addColumn<bool>("inputOpen");

    QTest::newRow("declined") << false << false << false << false << "none" << true;
    QTest::newRow("accepted") << false << true << false << false << "recalled" << false;
    QTest::newRow("from a peer, without a question") << true << false << false << false << "recalled" << false;
    QTest::newRow("forwarded to the master") << false << true << true << true << "forwarded" << false;
    QTest::newRow("a peer's, forwarded") << true << false << true << true << "forwarded" << false;
    // Following a master that is unknown sends nothing and leaves input open, whether the recall
    // came from the console or a peer.
    QTest::newRow("following an unknown master") << false << true << true << false << "none" << true;
    QTest::newRow("a peer's, unknown master") << true << false << true << false << "none" << true;
}

// Checks one of three outcomes per row: nothing happens, the request goes to the master, or mode 7
// is loaded and pushed.
void SceneOperationsTest::aRecallIsCarriedOutOrLeftToTheMaster()
{
    QFETCH(bool, fromPeer);
    QFETCH(bool, yes);
    QFETCH(bool, following);
    QFETCH(bool, masterKnown);
    QFETCH(QString, outcome);
    QFETCH(bool, inputOpen);

    // Mode 7 is stored with fader 123 and the image cleared, so a fader of 123 afterwards proves a
    // load.
    storeUserMode(7, 123);
    // A connected peer, so the begin and end notices of a load can be counted.
    comCon::appendConnectObj(kTablet);
    comCon::isBackups = following;
    if (masterKnown)
        comCon::setSyncObj(kMaster);
    QSignalSpy loaded(scenes.get(), &SceneOperations::sigLoadUser);
    WriteLog log(scenes.get());
    QString question;

    if (fromPeer) {
        scenes->onLoadUser_PC(7);
    } else {
        // Scripts the answer to the next message box and records its question text.
        const auto answer = page::ModalAnswer::messageBox(yes, &question);
        scenes->onLoadUser(7);
        // The question must have been asked even when it was declined.
        QVERIFY(answer->answered());
        QCOMPARE(question, QStringLiteral("Do you want to load mode-7?"));
    }

    // INITEND stays set only when nothing was loaded or forwarded; otherwise input is closed for
    // the load.
    QCOMPARE(bool(comCon::INITEND), inputOpen);
    const int fader = env.recordByte(unionCH(CHANNEL_INPUT, 0), 0);
    if (outcome == QLatin1String("none")) {
        QVERIFY(log.writes.isEmpty());
        QCOMPARE(loaded.size(), 0);
        QCOMPARE(fader, 0);
        QVERIFY(!busy->isVisible());
    } else if (outcome == QLatin1String("forwarded")) {
        QCOMPARE(log.writes.size(), 1);
        const Write request = log.writes.first();
        QCOMPARE(request.target, kMaster);
        QVERIFY(request.wait);
        // The forwarded request ends with the mode, 7, and has wait set; the overlay stays up
        // awaiting the master.
        QCOMPARE(requestPayload(request.data), bytes({1, 243, 1, 7}));
        QCOMPARE(fader, 0);
        QCOMPARE(loaded.size(), 0);
        QVERIFY(busy->isVisible());
    } else {
        // A carried-out recall restores the stored fader, sets LoadMode to 7 and emits sigLoadUser
        // once.
        QCOMPARE(fader, 123);
        QCOMPARE(int(comCon::LoadMode), 7);
        QCOMPARE(loaded.size(), 1);
        QVERIFY(busy->isVisible());
        // The gains go to zero first; the push ends with its marker; the
        // peers hear that the load begins and ends.
        QCOMPARE(kinds(log.to(QStringLiteral("GAIN_FD"))), (QStringList{"gains", "gains"}));
        QCOMPARE(log.to(QStringLiteral("GAIN_FD")).first().data, comCon::ChartoByteArray_Gain(4, -1, false));
        QCOMPARE(kinds(log.to(QStringLiteral("SCREEN_FD"))).last(), QStringLiteral("marker"));
        const QList<Write> notices = log.toPeer(kTablet);
        QCOMPARE(notices.size(), 2);
        // Both notices carry the leading byte 1, then the begin and end bytes.
        QCOMPARE(requestPayload(notices[0].data), QByteArray(1, 1) + kBeginNotice);
        QCOMPARE(requestPayload(notices[1].data), QByteArray(1, 1) + kEndNotice);
    }
}

// Mode numbers outside the range, here 0, 101 and -1, are refused by both entry points before
// anything is written, the overlay shown or input closed.
void SceneOperationsTest::aPeersRecallOutsideTheModesChangesNothing()
{
    WriteLog log(scenes.get());
    for (int mode : {0, 101, -1}) {
        scenes->onLoadUser_PC(mode);
        scenes->onLoadUser(mode);
    }
    QVERIFY(log.writes.isEmpty());
    QVERIFY(comCon::INITEND);
    QVERIFY(!busy->isVisible());
}

// --- Import --------------------------------------------------------------------

void SceneOperationsTest::anImportIsAppliedAndPushed_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");

    // The version record of a binary dump, then the fader record of input 1.
    const int fader = comCon::ControlToData(CTL_FADER);
    // The first record comes from the dump's version header; the second sets input 1's fader,
    // channel 0 here, to 123.
    const QByteArray binary = bytes({0xF0, 0xF1, 0xF2, 0x01, 0xFF, 0x15, 0x20, 0x01, 0xF0, 0xF1, 0xF2, 0x01, fader,
                                     CHANNEL_INPUT, 0, 0, 123});
    QTest::newRow("binary dump") << "/udisk/live.dr" << binary;
    // ".dr" in the middle of the path is still read as a binary dump.
    QTest::newRow("binary dump, \".dr\" inside the path") << "/udisk/old.dr.bak" << binary;
    // Left empty here; the test body fills it with a text export built from the current image.
    QTest::newRow("text export") << "/udisk/show.dr" << QByteArray();   // written by the console
}

// Imports the file with a yes answer, then checks the restored fader, the zeroing gains frame, the
// push's final marker, the overlay, the closed input and that no prompt was raised.
void SceneOperationsTest::anImportIsAppliedAndPushed()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);

    // Exports fader 123 and clears the image, so 123 afterwards can only come from the import.
    if (content.isEmpty()) {
        env.setRecordByte(unionCH(CHANNEL_INPUT, 0), 0, 123);
        content = comCon::SaveUserModeDataUdisk().toUtf8();
        env.clearImage();
    }
    QVERIFY(env.writeFile(file, content));
    // Byte 29 of inputs 0 to 15 is set to channel/2+1, so neighbouring inputs share a value: 0 and
    // 1 get 1, 14 and 15 get 8. The first announcement after the import is then a link change.
    for (int channel = 0; channel < 16; ++channel)
        env.setRecordByte(unionCH(CHANNEL_INPUT, channel), 29, channel / 2 + 1);
    WriteLog log(scenes.get());
    QSignalSpy announced(scenes.get(), &SceneOperations::sigDataChange);
    QString question;

    const auto answer = page::ModalAnswer::messageBox(true, &question);
    scenes->onLoadUser(env.path(file), QStringLiteral("My show"));

    // The question uses the display name passed in, not the file name.
    QCOMPARE(question, QStringLiteral("Do you want to import the \"My show\" file?"));
    QCOMPARE(env.recordByte(unionCH(CHANNEL_INPUT, 0), 0), 123);
    QCOMPARE(log.to(QStringLiteral("GAIN_FD")).first().data, comCon::ChartoByteArray_Gain(4, -1, false));
    QCOMPARE(kinds(log.to(QStringLiteral("SCREEN_FD"))).last(), QStringLiteral("marker"));
    QVERIFY(busy->isVisible());
    QVERIFY(!comCon::INITEND);
    QCOMPARE(int(announced.first().at(1).value<MessageCtl>().CTL), int(CTL_LINK));
    QCOMPARE(page::takePrompt(), QString());
}

void SceneOperationsTest::aRefusedImportLeavesEverythingAsItWas_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");

    // Each row must be refused with the same prompt and no change: a foreign text export, a dump
    // whose only record is unknown, an empty file, and no file at all.
    QTest::newRow("text export of another model")
        << "/udisk/other.dr" << QByteArray("<V1-OTHERBRAND>\n<V1-CHANNEL_NAME:01:00:Kick>\n");
    QTest::newRow("binary dump without a record the reader knows")
        << "/udisk/empty.dr" << bytes({0xF0, 0xF1, 0xF2, 0x01, 0xFF, 0x15, 0x20, 0x01, 0xF0, 0xF1, 0xF2, 0x01, 0x00});
    QTest::newRow("empty file") << "/udisk/nothing.dr" << QByteArray();
    // "-" marks the row where no file is written.
    QTest::newRow("missing file") << "/udisk/gone.dr" << QByteArray("-");
}

void SceneOperationsTest::aRefusedImportLeavesEverythingAsItWas()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);

    // The missing-file row writes nothing, so the import finds no file.
    if (content != "-")
        QVERIFY(env.writeFile(file, content));
    // A fader, two link bytes and a name, which must all still hold after the refusal.
    env.setRecordByte(unionCH(CHANNEL_INPUT, 0), 0, 99);
    env.setRecordByte(unionCH(CHANNEL_INPUT, 0), 29, 1);
    env.setRecordByte(unionCH(CHANNEL_INPUT, 1), 29, 1);
    comCon::setChannelName(0, QStringLiteral("Kick"));
    WriteLog log(scenes.get());
    QSignalSpy announced(scenes.get(), &SceneOperations::sigDataChange);

    const auto answer = page::ModalAnswer::messageBox(true);
    scenes->onLoadUser(env.path(file), QStringLiteral("x"));

    // The question is asked before the file is read, so it is answered even when the import is
    // then refused.
    QVERIFY(answer->answered());
    QCOMPARE(page::takePrompt(), QStringLiteral("The data does not match!"));
    QVERIFY(log.writes.isEmpty());
    QCOMPARE(announced.size(), 0);
    QCOMPARE(env.recordByte(unionCH(CHANNEL_INPUT, 0), 0), 99);
    QCOMPARE(env.recordByte(unionCH(CHANNEL_INPUT, 0), 29), 1);
    QCOMPARE(env.recordByte(unionCH(CHANNEL_INPUT, 1), 29), 1);
    QCOMPARE(comCon::channelName(0), QStringLiteral("Kick"));
    QVERIFY(comCon::INITEND);
    QVERIFY(!busy->isVisible());
}

// --- Save ----------------------------------------------------------------------

void SceneOperationsTest::aSaveIsSentToThePartnerUnlessItCameFromIt_data()
{
    // mode is the user mode saved; folderBlocked puts a file where its folder belongs; prompt is
    // the expected prompt, empty when the save is refused; forwarded says whether one request
    // reaches the partner.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("partnerKnown");
    QTest::addColumn<bool>("fromPartner");
    QTest::addColumn<bool>("folderBlocked");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<bool>("forwarded");

    QTest::newRow("no partner: only saved") << 4 << false << false << false << "Save User-4 Successfully !" << false;
    QTest::newRow("saved and sent to the partner") << 4 << true << false << false << "Save User-4 Successfully !"
                                                   << true;
    // A save asked by the partner is carried out but never echoed back to it.
    QTest::newRow("asked by the partner: not sent back")
        << 100 << true << true << false << "Save User-100 Successfully !" << false;
    // With a file in the folder's place the save fails, so neither success nor a request follows.
    QTest::newRow("a file not written: no success, nothing sent")
        << 4 << true << false << true << "Save exception!" << false;
    QTest::newRow("mode 0 refused") << 0 << true << false << false << "" << false;
    QTest::newRow("mode 101 refused") << 101 << true << false << false << "" << false;
}

// Runs the save from the console or from the partner, then checks the prompt, the request and
// whether the mode's file exists.
void SceneOperationsTest::aSaveIsSentToThePartnerUnlessItCameFromIt()
{
    QFETCH(int, mode);
    QFETCH(bool, partnerKnown);
    QFETCH(bool, fromPartner);
    QFETCH(bool, folderBlocked);
    QFETCH(QString, prompt);
    QFETCH(bool, forwarded);

    makeSceneFolders();
    if (folderBlocked)
        QVERIFY(env.writeFile(QStringLiteral("/Data/USER_%1").arg(mode), "a file where the folder belongs"));
    if (partnerKnown)
        comCon::setSyncObj(kMaster);
    WriteLog log(scenes.get());

    // The origin decides whether to echo: kMaster marks a save asked by the partner, kUi one made
    // on the console.
    scenes->onUserModeSave(fromPartner ? kMaster : kUi, mode);

    QCOMPARE(page::takePrompt(), prompt);
    QCOMPARE(log.writes.size(), forwarded ? 1 : 0);
    if (forwarded) {
        QCOMPARE(log.writes.first().target, kMaster);
        QVERIFY(log.writes.first().wait);
        // The request ends with the mode, with 0 where a recall's request has 1.
        QCOMPARE(requestPayload(log.writes.first().data), bytes({1, 243, 0, mode}));
    }
    // A save counts as done only when the prompt reports success; only then must NULL.txt exist.
    const bool saved = prompt.startsWith(QLatin1String("Save User"));
    QCOMPARE(QFile::exists(env.path(QStringLiteral("/Data/USER_%1/NULL.txt").arg(mode))), saved);
}

// --- Factory reset ---------------------------------------------------------------

void SceneOperationsTest::theFactoryResetRemovesWhatItsFlagSays_data()
{
    // flag is passed to onRestoreFactory; the lists are the sorted entries expected in Data and
    // Data/Fx afterwards, and footSwitchMode the expected FootSW_Mode.
    QTest::addColumn<int>("flag");
    QTest::addColumn<QStringList>("dataAfter");
    QTest::addColumn<QStringList>("presetsAfter");
    QTest::addColumn<int>("footSwitchMode");

    const QStringList factoryPresets{"Fx1-Preset-1.txt", "Fx1-Preset-2.txt"};
    // Flag 0 keeps user modes and the user preset but drops notes.txt.
    QTest::newRow("0: user modes and user presets kept")
        << 0 << QStringList{"DEFAULTS", "Data.tar.gz", "Fx", "Logo.jpg", "START", "USER_1", "USER_9"}
        << (factoryPresets + QStringList{"Fx1-User-3.txt"}) << 1;
    QTest::newRow("1: everything of the operator's removed")
        << 1 << QStringList{"DEFAULTS", "Data.tar.gz", "Fx", "Logo.jpg", "START"} << factoryPresets << 3;
    // Flag 2 keeps notes.txt too, besides the user modes and user preset.
    QTest::newRow("2: only the current state, the factory copies and presets")
        << 2 << QStringList{"DEFAULTS", "Data.tar.gz", "Fx", "Logo.jpg", "START", "USER_1", "USER_9", "notes.txt"}
        << (factoryPresets + QStringList{"Fx1-User-3.txt"}) << 1;
}

// Builds a real factory archive, fills Data with the console's files, then checks the files,
// image, links, frames and notices the reset leaves.
void SceneOperationsTest::theFactoryResetRemovesWhatItsFlagSays()
{
    QFETCH(int, flag);
    QFETCH(QStringList, dataAfter);
    QFETCH(QStringList, presetsAfter);
    QFETCH(int, footSwitchMode);

    // The factory archive: the settings files at its top, presets in "Fx".
    const QString packing = env.makeDir("/packing");
    // The scene the archive's NULL.txt holds; START/NULL.txt must equal it after the reset.
    const QByteArray factoryScene = comCon::UserDataToString().toUtf8();
    env.writeFile("/packing/NULL.txt", factoryScene);
    env.writeFile("/packing/SaveFlag.txt", "7f");
    for (const char* preset : {"Fx1-Preset-1.txt", "Fx1-Preset-2.txt"})
        env.writeFile(QStringLiteral("/packing/Fx/") + preset, QByteArray(150, '4'));
    env.makeDir("/Data");
    // tar packs with -C so entries are relative to the packing folder; it runs for real, outside
    // the command recorder.
    QCOMPARE(runForReal("tar", {"-czf", env.path("/Data/Data.tar.gz"), "-C", packing, "."}), 0);

    // What the console holds now.
    env.writeFile("/Data/START/NULL.txt", "current");
    // Stale copies the reset must replace from the archive; Fx1-Preset-1.txt then holds the
    // archive's 150 bytes.
    env.writeFile("/Data/DEFAULTS/NULL.txt", "stale factory copy");
    env.writeFile("/Data/Fx/Fx1-Preset-1.txt", "stale factory preset");
    env.writeFile("/Data/Fx/Fx1-User-3.txt", "my preset");
    env.writeFile("/Data/USER_1/NULL.txt", "my scene");
    env.writeFile("/Data/notes.txt", "settings");
    env.writeFile("/Data/Logo.jpg", "picture");
    // A user mode folder that is a link: the link goes, never what it points to.
    env.writeFile("/elsewhere/keep.txt", "not the console's");
    // USER_9 is a link to a folder outside Data; keep.txt must survive every flag.
    QVERIFY(QFile::link(env.path("/elsewhere"), env.path("/Data/USER_9")));
    // Byte 2 of input 4 and of main 0 are set opposite to what the reset leaves, 0 and 127.
    env.setRecordByte(unionCH(CHANNEL_INPUT, 4), 2, 127);
    env.setRecordByte(unionCH(CHANNEL_MAIN, 0), 2, 0);
    comCon::setLinkGroup(2, {unionCH(CHANNEL_INPUT, 4), unionCH(CHANNEL_INPUT, 5)});
    // The peer on which the begin, end and repeated end notices are counted.
    comCon::appendConnectObj(kTablet);
    WriteLog log(scenes.get());

    scenes->onRestoreFactory(flag);

    QCOMPARE(entriesOf(env.path("/Data")), dataAfter);
    QCOMPARE(entriesOf(env.path("/Data/Fx")), presetsAfter);
    QCOMPARE(env.readFile("/Data/Fx/Fx1-Preset-1.txt"), QByteArray(150, '4'));
    QCOMPARE(env.readFile("/elsewhere/keep.txt"), QByteArray("not the console's"));
    QCOMPARE(int(comCon::FootSW_Mode), footSwitchMode);
    QCOMPARE(env.readFile("/Data/START/NULL.txt"), factoryScene);

    QCOMPARE(env.recordByte(unionCH(CHANNEL_INPUT, 4), 2), 0);
    QCOMPARE(env.recordByte(unionCH(CHANNEL_MAIN, 0), 2), 127);
    QVERIFY(comCon::linkGroup(2).isEmpty());
    QVERIFY(!comCon::INITEND);
    QVERIFY(busy->isVisible());
    // Every link released on the fader board first.
    QCOMPARE(kinds(log.to(QStringLiteral("FADER_FD"))).first(), QStringLiteral("link"));
    QCOMPARE(quint8(log.to(QStringLiteral("FADER_FD")).first().data.at(4)), quint8(240));
    // Displays off, language, layer, then each custom-layer slot: its
    // channel, or cleared.
    const QStringList screen = kinds(log.to(QStringLiteral("SCREEN_FD")));
    // The first three screen frames, then 16 slots each either "FE" or "AB", then "AF" at index
    // 19.
    QCOMPARE(screen.mid(0, 3), (QStringList{"AF", "AE", "FF"}));
    for (const QString& slot : screen.mid(3, 16))
        QVERIFY2(slot == QLatin1String("FE") || slot == QLatin1String("AB"), qPrintable(slot));
    QCOMPARE(screen.at(3 + 16), QStringLiteral("AF"));
    QCOMPARE(kinds(log.to(QStringLiteral("SCREEN_FD"))).last(), QStringLiteral("marker"));
    // Begin, end, and the end once more before the push.
    QCOMPARE(log.toPeer(kTablet).size(), 3);
}

// Following a known master, the reset is sent to it instead of run locally; with no master nothing
// is sent at all.
void SceneOperationsTest::aFactoryResetWhileFollowingGoesToTheMaster()
{
    env.writeFile("/Data/USER_1/NULL.txt", "my scene");
    comCon::isBackups = true;
    comCon::setSyncObj(kMaster);
    WriteLog log(scenes.get());

    scenes->onRestoreFactory(1);

    QCOMPARE(log.writes.size(), 1);
    // One request with wait set; USER_1 stays, as no local reset happened.
    QCOMPARE(requestPayload(log.writes.first().data), bytes({1, 244, 250}));
    QVERIFY(log.writes.first().wait);
    QVERIFY(QFile::exists(env.path("/Data/USER_1/NULL.txt")));
    QVERIFY(busy->isVisible());

    // Knowing no master, nothing is sent and the input stays open.
    comCon::setSyncObj(SendType());
    log.writes.clear();
    // Takes down the overlay left up by the forwarded reset before the second call.
    busy->hideLoadind(QStringLiteral("DSP_LOAD"));
    scenes->onRestoreFactory(0);
    QVERIFY(log.writes.isEmpty());
    QVERIFY(comCon::INITEND);
}

QTEST_MAIN(SceneOperationsTest)
#include "test_scene_operations.moc"
