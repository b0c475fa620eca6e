// The console's start-up, in-process against the simulated boards: what a
// normal and a quick start send on each line and in which order, the small
// displays' first and later starts, the select message of the quick start,
// link groups, the start step with the discovery answer, the event filter,
// a start with no device at all, what a start finishes after an interrupted
// run (restarting once when that put another program in place), a peer that
// connects before the window exists, and the program refusing to run
// without its parameter image or on one another process holds.

#include "boards.h"
#include "device_harness.h"
#include "testenvironment.h"

#include "app/cbridge.h"
#include "app/mainwindow.h"
#include "app/spuriousmovefilter.h"
#include "channels/inputwindows.h"
#include "core/comcon.h"
#include "core/comcon_dsp.h"
#include "core/image_field.h"
#include "core/metatypes.h"
#include "core/platform.h"
#include "core/shared_image.h"
#include "devices/surface/comcon_glyphs.h"
#include "devices/surface/comcon_screen.h"
#include "devices/core/controlcore.h"
#include "devices/audio/device_metatypes.h"
#include "devices/audio/tqrecorddata.h"
#include "setup/systemwindows.h"
#include "storage/settings_files.h"
#include "storage/software_update.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QProcess>
#include <QScopeGuard>
#include <QToolButton>
#include <QTest>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>

namespace {

constexpr int kWaitMs = 60000;

// Sub-codes of the small-display frames.
enum : quint8 {
    Enable = 0xAF, Language = 0xAE, Clear = 0xAB, Colour = 0xAD, DataAll = 0xF0, Meters = 0xF1,
    Faders = 0xF2, Name = 0xF7, NameEnglish = 0xF6, NameChinese = 0xF8, Glyphs = 0xFA,
    Assign = 0xFE, Layer = 0xFF,
};

quint8 subCode(const QByteArray& frame)
{
    return frame.size() > 6 ? quint8(frame.at(6)) : 0;
}

// The display frames taken so far, without the periodic meters and the
// resends (a frame that waits for its answer goes again, unchanged, when the
// answer is late, as it can be on a loaded machine).
QList<QByteArray> displayFrames(const SmallDisplayBoard* board)
{
    QList<QByteArray> frames;
    for (const QByteArray& frame : board->framesWithoutResends()) {
        if (subCode(frame) != Meters)
            frames.append(frame);
    }
    return frames;
}

QList<quint8> subCodes(const QList<QByteArray>& frames)
{
    QList<quint8> codes;
    for (const QByteArray& frame : frames)
        codes.append(subCode(frame));
    return codes;
}

QList<quint8> repeated(quint8 code, int times)
{
    QList<quint8> codes;
    for (int i = 0; i < times; ++i)
        codes.append(code);
    return codes;
}

// A DSP request without header, serial, length and sum.
QByteArray dspPayload(const QByteArray& frame)
{
    return frame.mid(6, frame.size() - 7);
}

bool isDisplaysOn(const QByteArray& frame)
{
    return subCode(frame) == Enable && quint8(frame.at(7)) == 0x7F;
}

// Frames of a board that start with a prefix.
QList<QByteArray> framesStartingWith(const SimulatedBoard* board, const QByteArray& prefix)
{
    QList<QByteArray> found;
    for (const QByteArray& frame : board->frames()) {
        if (frame.startsWith(prefix))
            found.append(frame);
    }
    return found;
}

// Runs everything queued for the control core so far.
void drainControlCore(ControlCore* core)
{
    QMetaObject::invokeMethod(core, [] {}, Qt::BlockingQueuedConnection);
}

// Runs a job once while the main window is being built (at the first event
// it is sent), that is before the start connects it. The job must not run
// the event loop: the window is not whole yet.
class WhileTheWindowIsBuilt : public QObject {
public:
    explicit WhileTheWindowIsBuilt(std::function<void()> job) : m_job(std::move(job))
    {
        qApp->installEventFilter(this);
    }
    ~WhileTheWindowIsBuilt() override { qApp->removeEventFilter(this); }
    bool ran() const { return !m_job; }

protected:
    bool eventFilter(QObject* watched, QEvent*) override
    {
        if (m_job && qobject_cast<MainWindow*>(watched))
            std::exchange(m_job, {})();
        return false;
    }

private:
    std::function<void()> m_job;
};

// Waits for a condition other threads make true, without running this
// thread's events.
bool pollUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

bool receivedDatagram(const UdpPeer* peer, const QByteArray& data)
{
    const QList<UdpPeer::Datagram> datagrams = peer->received();
    return std::any_of(datagrams.cbegin(), datagrams.cend(), [&](const UdpPeer::Datagram& d) { return d.data == data; });
}

// A widget that counts the mouse events that reach it.
class MouseCounter : public QWidget {
public:
    int presses = 0;
    int moves = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseMoveEvent(QMouseEvent*) override { ++moves; }
};

} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void normalStartSendsEachLinesFramesInOrder();
    void firstStartSetsTheDisplaysUpOnce();
    void quickStartSelectsTheCurrentChannel_data();
    void quickStartSelectsTheCurrentChannel();
    void quickStartLeavesTheStoredStateAlone();
    void linkGroupsOfInputsGetOneFaderFrameEach();
    void spuriousMovesAreDropped_data();
    void spuriousMovesAreDropped();
    void theBridgeDropsTheSpuriousMovesItFilters();
    void startWithoutAnyDeviceReachesTheStartStep();
    void everyStartRemovesWhatAnInterruptedRunLeft_data();
    void everyStartRemovesWhatAnInterruptedRunLeft();
    void aStartThatPutsAnotherProgramInPlaceRestartsOnce_data();
    void aStartThatPutsAnotherProgramInPlaceRestartsOnce();
    void desktopRunMayStartInAnotherLanguage_data();
    void desktopRunMayStartInAnotherLanguage();
    void theAnalyserRunsWhileItsSpectrumIsInFront();
    void aPeerThatConnectsBeforeTheWindowIsRegistered();
    void programStopsWithoutItsImage_data();
    void programStopsWithoutItsImage();

private:
    // The boards, and unless a peer is to reach the console's UDP port, a
    // listener bound to it first that takes the discovery answer.
    void standUpBoards(bool takeTheUdpPort = true);
    void start(int mode);
    void waitForStartStep();

    TestEnvironment env;
    std::unique_ptr<DeviceHarness> harness;
    ConsoleBoards boards;
    UdpPeer* broadcastListener = nullptr;
    std::unique_ptr<CBridge> bridge;
};

void StartupTest::initTestCase()
{
    // Every frame of a start is logged by the writer and the hub.
    QLoggingCategory::setFilterRules(
        QStringLiteral("vevoro.devices.*.debug=false\nvevoro.storage.debug=false\nvevoro.core.debug=false"));
    registerMessageTypes();
    registerDeviceMessageTypes();
}

void StartupTest::init()
{
    env.resetSharedState();
    // What a start asks of the machine (a restart) is recorded, not done.
    env.recordCommands();
    Platform::setDspStartWaitMs(20);
    Platform::setCaptureDevice(QStringLiteral("vevoro_startup_no_capture"));
    Platform::setBroadcastAddress(QStringLiteral("127.0.0.2"));
    QFile::remove(env.path("/ScreenInit.init"));
    QFile::remove(env.path("/_SmallScreenFont.txt"));
}

void StartupTest::cleanup()
{
    bridge.reset();
    harness.reset();
    broadcastListener = nullptr;
    boards = ConsoleBoards();
    Platform::reset();
    Platform::setRoot(env.root());
    Platform::setShmKey(env.shmKey());
    Platform::setUdpPort(env.udpPort());
}

void StartupTest::standUpBoards(bool takeTheUdpPort)
{
    harness = std::make_unique<DeviceHarness>(env.root());
    boards = ConsoleBoards::standUp(*harness);
    if (!takeTheUdpPort)
        return;
    // Bound first, so the discovery answer to the redirected broadcast
    // address lands here.
    broadcastListener = harness->addUdpPeer(QStringLiteral("127.0.0.2"), env.udpPort(), env.udpPort());
    QVERIFY(broadcastListener);
}

void StartupTest::start(int mode)
{
    bridge = std::make_unique<CBridge>(mode);
    QVERIFY(bridge->imageAttached());
}

void StartupTest::waitForStartStep()
{
    QTRY_VERIFY_WITH_TIMEOUT(bridge->startStepDone(), kWaitMs);
}

void StartupTest::theAnalyserRunsWhileItsSpectrumIsInFront()
{
    standUpBoards();
    start(CBridge::NormalStart);
    MainWindow* window = bridge->mainWindow();
    const TQRecordData* capture = bridge->captureThread();
    // The start opens input 1 on its EQ page, whose curve shows the spectrum.
    QTRY_COMPARE_WITH_TIMEOUT(window->visiblePage(), static_cast<QWidget*>(window->inputWindows()), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(capture->isSpectrumWanted(), 30000);

    window->onCtlPageSwitch(MainWindow::TitleHome);
    QCOMPARE(window->visiblePage(), window->mainPageWidget());
    QVERIFY(window->isOverviewActive());
    QTRY_VERIFY_WITH_TIMEOUT(!capture->isSpectrumWanted(), 30000);

    // The system page only once its analyser view is up.
    window->onCtlPageSwitch(MainWindow::TitleSystem);
    auto* systemPage = window->findChild<SystemWindows*>(QStringLiteral("page_SYS"));
    QVERIFY(systemPage);
    systemPage->setView(SystemWindows::MenuAnalyser);
    QTRY_VERIFY_WITH_TIMEOUT(capture->isSpectrumWanted(), 30000);
}

void StartupTest::normalStartSendsEachLinesFramesInOrder()
{
    standUpBoards();
    // The marker is there: not a first start of the displays.
    QVERIFY(env.writeFile("/ScreenInit.init", QByteArray()));
    // Values the runtime defaults replace.
    comCon::global().genFreq = 440;
    comCon::record(33).pfl = 0;
    comCon::EQ_Band = 3;    // a selection starts on band 0

    start(CBridge::NormalStart);
    QVERIFY(comCon::INITEND);
    QCOMPARE(comCon::global().genFreq, 1000);
    QCOMPARE(int(comCon::record(33).pfl), 127);
    QCOMPARE(comCon::BaseWindows, static_cast<QWidget*>(bridge->mainWindow()));
    QVERIFY(bridge->mainWindow()->isVisible());

    // Displays: off, language, the data of each type, faders, layer; then
    // init()'s faders and layer, and the displays on at once.
    const QList<quint8> expectedDisplay = QList<quint8>{Enable, Language} + repeated(DataAll, 10)
        + QList<quint8>{Faders, Layer, Faders, Layer, Enable};
    QVERIFY(waitUntil([&] { return displayFrames(boards.displays).size() >= expectedDisplay.size(); }, kWaitMs));
    const QList<QByteArray> display = displayFrames(boards.displays);
    QCOMPARE(subCodes(display).mid(0, expectedDisplay.size()), expectedDisplay);
    QCOMPARE(quint8(display.first().at(7)), quint8(0x00));
    QVERIFY(isDisplaysOn(display.at(expectedDisplay.size() - 1)));

    // Faders: the mode query first, then all faders (sent before the DSP
    // wait and again by init(); the second may replace a waiting first).
    QVERIFY(waitUntil([&] { return boards.faders->framesWithoutResends().size() >= 2; }, kWaitMs));
    const QList<QByteArray> fader = boards.faders->framesWithoutResends();
    QCOMPARE(fader.at(0), QByteArray::fromHex("a1d4b500"));
    QVERIFY(fader.at(1).startsWith(QByteArray::fromHex("a530f0")));

    // DSP: the four mode queries, then the four set-up records in order.
    QVERIFY(waitUntil([&] { return boards.dsp->framesWithoutResends().size() >= 8; }, kWaitMs));
    const QList<QByteArray> dsp = boards.dsp->framesWithoutResends();
    const char queries[] = {0, 2, 3, 4};
    for (int n = 0; n < 4; ++n)
        QCOMPARE(dsp.at(n), QByteArray::fromHex("a1d3b5") + queries[n]);
    const int families[] = {0, 46, 47, 90};
    for (int i = 0; i < 4; ++i) {
        SendPack expected;
        expected.wait = true;
        comCon::sendDspData(expected, 49, MessageCtl(), families[i]);
        QCOMPARE(dspPayload(dsp.at(4 + i)), dspPayload(expected.data));
    }
    // Preamps: all 16 gains; effect processor: all four units.
    QVERIFY(boards.preamp->waitForFrames(1, kWaitMs));
    QVERIFY(boards.preamp->frames().first().startsWith(QByteArray::fromHex("d1323302")));
    QVERIFY(boards.effects->waitForFrames(1, kWaitMs));
    QVERIFY(boards.effects->frames().first().startsWith(QByteArray::fromHex("d2323302")));
    QCOMPARE(boards.effects->frames().first().size(), 178);

    // init() selected input 1 on its EQ page: the sends stay off the faders.
    drainControlCore(bridge->controlCore());
    QCOMPARE(int(comCon::EQ_Band), 0);
    QCOMPARE(comCon::getCurrentCH().type, quint8(CHANNEL_INPUT));
    QCOMPARE(comCon::getCurrentCH().num, quint8(0));
    QCOMPARE(comCon::global().faderMode, 0);

    // The start step: the stored mutes to the DSP and one discovery answer.
    waitForStartStep();
    const QByteArray storedMutes = dspPayload(comCon::sendAllMuteData(0).data);
    QVERIFY(waitUntil([&] { return boards.dsp->payloads().contains(storedMutes); }, kWaitMs));
    QVERIFY(broadcastListener->waitForDatagrams(1, kWaitMs));
    QCOMPARE(broadcastListener->received().first().data, QByteArray::fromHex("f11820"));
}

void StartupTest::firstStartSetsTheDisplaysUpOnce()
{
    standUpBoards();
    // A user name of a display channel goes up with its glyphs.
    comCon::setChannelName(MsgDataToChData(CHANNEL_AUX, 3), QStringLiteral("返送"));
    env.makeDir("/Data/START/");
    QVERIFY(comCon::NameSave(0));
    comCon::clearChannelNames();

    start(CBridge::NormalStart);
    QVERIFY(QFile::exists(env.path("/ScreenInit.init")));

    const QList<quint8> tables = QList<quint8>{Clear} + repeated(Assign, 101) + repeated(Colour, 14)
        + [] { QList<quint8> names; for (int i = 0; i < 97; ++i) names << NameEnglish << NameChinese; return names; }()
        + repeated(Assign, 16);
    const QList<quint8> expected = QList<quint8>{Enable} + tables + QList<quint8>{Language} + repeated(DataAll, 10)
        + QList<quint8>{Faders, Layer, Name, Glyphs, Faders, Layer};
    QCOMPARE(tables.size(), 326);
    QVERIFY(waitUntil([&] { return displayFrames(boards.displays).size() >= expected.size(); }, kWaitMs));
    QList<QByteArray> display = displayFrames(boards.displays);
    QCOMPARE(subCodes(display).mid(0, expected.size()), expected);
    QCOMPARE(display.at(1).mid(6, 3), QByteArray::fromHex("abffff"));

    // The name, and the glyphs of the default names' characters and the name's.
    const QByteArray nameFrame = display.at(expected.indexOf(Name));
    QCOMPARE(nameFrame, comCon::smallScreenNameCH_V2(quint8(nameFrame.at(3)), CHANNEL_AUX, 3,
                                                     QStringLiteral("返送"), false));
    drainControlCore(bridge->controlCore());
    QCOMPARE(comCon::smallScreenDelay, 1100);
    QCOMPARE(comCon::smallScreenFontHash.size(), 18);
    const QByteArray glyphFrame = display.at(expected.indexOf(Glyphs));
    QCOMPARE(glyphFrame.size(), 6 + 1 + 18 * (2 + comCon::GLYPH_BYTES) + 1);

    // The displays stay off until they report ready after taking the glyphs.
    waitForStartStep();
    QVERIFY(!std::any_of(display.cbegin(), display.cend(), isDisplaysOn));
    boards.dsp->send(SmallDisplayBoard::stateReport(0x7F));
    QVERIFY(waitUntil([&] {
        const QList<QByteArray> now = displayFrames(boards.displays);
        return std::any_of(now.cbegin(), now.cend(), isDisplaysOn);
    }, kWaitMs));

    // A later normal start sends neither the tables nor the names.
    bridge.reset();
    boards.displays->clearFrames();
    comCon::isScreenInit = false;       // as in the new process of a restart
    start(CBridge::NormalStart);
    const QList<quint8> later = QList<quint8>{Enable, Language} + repeated(DataAll, 10)
        + QList<quint8>{Faders, Layer, Faders, Layer, Enable};
    QVERIFY(waitUntil([&] { return displayFrames(boards.displays).size() >= later.size(); }, kWaitMs));
    display = displayFrames(boards.displays);
    QCOMPARE(subCodes(display).mid(0, later.size()), later);
    QVERIFY(isDisplaysOn(display.at(later.size() - 1)));
}

void StartupTest::quickStartSelectsTheCurrentChannel_data()
{
    QTest::addColumn<int>("faderMode");
    QTest::addColumn<int>("faderModeAfter");
    // Value 4 (the sends page) keeps the sends on the faders; value 2 (the
    // EQ page) keeps them off.
    QTest::newRow("sends on faders") << 1 << 1;
    QTest::newRow("levels on faders") << 0 << 0;
}

void StartupTest::quickStartSelectsTheCurrentChannel()
{
    QFETCH(int, faderMode);
    QFETCH(int, faderModeAfter);
    standUpBoards();
    comCon::global().faderMode = faderMode;
    comCon::setCurrentCH(unionCH(CHANNEL_INPUT, 5));
    comCon::EQ_Band = 3;    // a selection starts on band 0

    start(CBridge::QuickStart);
    QVERIFY(comCon::INITEND);
    drainControlCore(bridge->controlCore());
    QCOMPARE(int(comCon::EQ_Band), 0);
    QCOMPARE(comCon::global().faderMode, faderModeAfter);
    QCOMPARE(comCon::getCurrentCH().num, quint8(5));
}

void StartupTest::quickStartLeavesTheStoredStateAlone()
{
    standUpBoards();
    comCon::global().genFreq = 440;
    comCon::record(33).pfl = 0;
    comCon::record(7).eq.hpfType = 0;
    comCon::record(7).eq.lpfType = 3;

    start(CBridge::QuickStart);
    // No runtime defaults, no scene file; the remembered cut types are never bypass.
    QCOMPARE(comCon::global().genFreq, 440);
    QCOMPARE(int(comCon::record(33).pfl), 0);
    QCOMPARE(int(comCon::OldHLType[7].high), 1);
    QCOMPARE(int(comCon::OldHLType[7].low), 3);
    QVERIFY(!QFile::exists(env.path("/ScreenInit.init")));

    // The LED image, the fader mode query, display faders and layer, all
    // faders, and the displays on.
    QVERIFY(waitUntil([&] { return !harness->fifo("LED_DEV_FD")->received().isEmpty(); }, kWaitMs));
    QCOMPARE(harness->fifo("LED_DEV_FD")->received().left(56).size(), 56);
    QVERIFY(waitUntil([&] { return boards.faders->framesWithoutResends().size() >= 2; }, kWaitMs));
    QCOMPARE(boards.faders->framesWithoutResends().at(0), QByteArray::fromHex("a1d4b500"));
    QVERIFY(boards.faders->framesWithoutResends().at(1).startsWith(QByteArray::fromHex("a530f0")));
    const QList<quint8> expected{Faders, Layer, Enable};
    QVERIFY(waitUntil([&] { return displayFrames(boards.displays).size() >= expected.size(); }, kWaitMs));
    QCOMPARE(subCodes(displayFrames(boards.displays)).mid(0, 3), expected);

    // Left out: the displays' off, language and data, the DSP's mode
    // queries and set-up, gains and the effect processor.
    waitForStartStep();
    QVERIFY(boards.dsp->waitForFrames(1, kWaitMs));
    const QList<quint8> codes = subCodes(displayFrames(boards.displays));
    QVERIFY(!codes.contains(Language) && !codes.contains(DataAll) && !codes.contains(Clear));
    QCOMPARE(boards.dsp->framesWithoutResends().size(), 1);     // the stored mutes of the start step
    QVERIFY(framesStartingWith(boards.dsp, QByteArray::fromHex("a1d3b5")).isEmpty());
    QVERIFY(boards.preamp->frames().isEmpty());
    QVERIFY(boards.effects->frames().isEmpty());
}

void StartupTest::linkGroupsOfInputsGetOneFaderFrameEach()
{
    standUpBoards();
    QVERIFY(env.writeFile("/ScreenInit.init", QByteArray()));
    // Links come from the stored link file at a normal start: group 0
    // holds inputs 3 and 4, group 1 input 9 alone, group 2 inputs 11 and 12.
    const QList<QPair<int, int>> groupOfInput = {{2, 0}, {3, 0}, {8, 1}, {10, 2}, {11, 2}};
    for (const auto& [input, group] : groupOfInput)
        comCon::record(input).linkGroup = static_cast<unsigned char>(group + 1);
    env.makeDir("/Data/START/");
    QVERIFY(comCon::Save_Link(0));
    for (const auto& [input, group] : groupOfInput)
        comCon::record(input).linkGroup = 0;

    start(CBridge::NormalStart);
    // The mode query, the two link frames, then all faders (a later frame
    // of all faders may take the place of a waiting one).
    QVERIFY(waitUntil([&] { return boards.faders->framesWithoutResends().size() >= 4; }, kWaitMs));
    const QList<QByteArray> fader = boards.faders->framesWithoutResends();
    QList<QByteArray> links;
    std::copy_if(fader.cbegin(), fader.cend(), std::back_inserter(links),
                 [](const QByteArray& frame) { return frame.startsWith(QByteArray::fromHex("a530fa")); });
    QCOMPARE(links.size(), 2);
    // Link on (127), the first member's number in its group of eight, the group.
    QCOMPARE(links.at(0).mid(4, 3), QByteArray::fromHex("7f0200"));
    QCOMPARE(links.at(1).mid(4, 3), QByteArray::fromHex("7f0201"));
    QVERIFY(fader.at(1).startsWith(QByteArray::fromHex("a530fa")));
    QVERIFY(fader.at(3).startsWith(QByteArray::fromHex("a530f0")));
}

void StartupTest::spuriousMovesAreDropped_data()
{
    QTest::addColumn<QString>("events");     // p press, m move, r release
    QTest::addColumn<QString>("passed");     // the events let through, in order
    QTest::newRow("press, move, move, move, press, move") << "pmmmpm" << "pmmp";
    QTest::newRow("a move before any press") << "m" << "";
    QTest::newRow("moves before any press") << "mmm" << "mm";
    QTest::newRow("press, then one move") << "pm" << "p";
    QTest::newRow("two presses, one move") << "ppm" << "pp";
    QTest::newRow("a release between press and move") << "prmm" << "prm";
}

void StartupTest::spuriousMovesAreDropped()
{
    QFETCH(QString, events);
    QFETCH(QString, passed);
    const QHash<QChar, QEvent::Type> types{{QLatin1Char('p'), QEvent::MouseButtonPress},
                                           {QLatin1Char('m'), QEvent::MouseMove},
                                           {QLatin1Char('r'), QEvent::MouseButtonRelease}};
    SpuriousMoveFilter filter;
    QString through;
    for (QChar event : events) {
        if (!filter.drops(types.value(event)))
            through += event;
    }
    QCOMPARE(through, passed);
}

// The entry function installs the bridge on the application; the bridge
// drops what its filter says.
void StartupTest::theBridgeDropsTheSpuriousMovesItFilters()
{
    // No devices: the filter needs the bridge, not the boards.
    start(CBridge::QuickStart);
    qApp->installEventFilter(bridge.get());

    MouseCounter target;
    target.setMouseTracking(true);
    const QPoint at(10, 10);
    for (QChar event : QStringLiteral("pmmmpm")) {
        const bool press = event == QLatin1Char('p');
        QMouseEvent mouse(press ? QEvent::MouseButtonPress : QEvent::MouseMove, at, Qt::LeftButton,
                          press ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &mouse);
    }
    QCOMPARE(target.moves, 2);
    QCOMPARE(target.presses, 2);
}

void StartupTest::startWithoutAnyDeviceReachesTheStartStep()
{
    // No device files, lines or key server below the root.
    start(CBridge::NormalStart);
    QVERIFY(comCon::portDescriptor(QStringLiteral("GAIN_FX_FD")) < 0);
    QVERIFY(comCon::portDescriptor(QStringLiteral("FADER_FD")) < 0);
    QVERIFY(comCon::INITEND);
    QVERIFY(bridge->mainWindow()->isVisible());
    waitForStartStep();
    QVERIFY(comCon::INITEND);

    // A clean quit: every worker thread stops and the ports close.
    bridge.reset();
    QVERIFY(comCon::portDescriptors().isEmpty());
    QCOMPARE(comCon::BaseWindows, static_cast<QWidget*>(nullptr));
}

void StartupTest::everyStartRemovesWhatAnInterruptedRunLeft_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("kind");
    const QStringList kinds{"a write cut short", "the script package's folder", "a network apply cut short",
                            "an update cut during its renames"};
    for (int mode : {int(CBridge::NormalStart), int(CBridge::QuickStart)}) {
        for (const QString& kind : kinds)
            QTest::addRow("%s, %s start", qPrintable(kind), mode == CBridge::QuickStart ? "quick" : "normal")
                << mode << kind;
    }
}

// A power cut leaves something of each kind; the next start, quick or
// normal, finishes or removes it before it reads anything.
void StartupTest::everyStartRemovesWhatAnInterruptedRunLeft()
{
    QFETCH(int, mode);
    QFETCH(QString, kind);
    const auto clean = qScopeGuard([this] {
        for (const char* folder : {"/Data", "/Zuzivi", "/etc"})
            QDir(env.path(QLatin1String(folder))).removeRecursively();
    });
    const auto entries = [this](const char* folder) {
        return QDir(env.path(QLatin1String(folder))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                                               QDir::Name);
    };
    env.writeFile("/Data/START/NULL.txt", "");
    env.writeFile("/Zuzivi/ZuziviApp", "program");
    if (kind == QLatin1String("a write cut short")) {
        env.writeFile("/Data/START/.DCA.txt.tmpAbC123", "half a file");
    } else if (kind == QLatin1String("the script package's folder")) {
        env.writeFile("/Zuzivi/temp/script.sh", "echo");
    } else if (kind == QLatin1String("a network apply cut short")) {
        // The new file was written, the script had not ended: the one in
        // force before the apply comes back.
        env.writeFile("/etc/eth0-setting", "IP=10.0.0.2\nMask=255.0.0.0\nGateway=10.0.0.254\n");
        env.writeFile("/etc/eth0-setting.before-apply", "IP=10.0.0.1\nMask=255.0.0.0\nGateway=10.0.0.254\n");
        env.writeFile("/etc/.eth0-setting.tmpAbC123", "IP=10.0.");
    } else {
        // The new program was put in place; the new update tool was not.
        env.writeFile("/Zuzivi/ZuziviApp", "new program");
        env.writeFile("/Zuzivi/.ZuziviApp.tmpBBBBBB", "program");
        env.writeFile("/Zuzivi/.update.tmpCCCCCC", "new tool");
        env.writeFile(comCon::SoftwareUpdate::JOURNAL,
                      "install\nreplace\t/Zuzivi/ZuziviApp\t/Zuzivi/.ZuziviApp.tmpAAAAAA\t/Zuzivi/.ZuziviApp.tmpBBBBBB\n"
                      "add\t/Zuzivi/update\t/Zuzivi/.update.tmpCCCCCC\n");
    }

    const int commandsBefore = env.commands().size();
    start(mode);

    // The program in place is the one running: no restart.
    QVERIFY(!bridge->restarting());
    QVERIFY(env.commands().mid(commandsBefore).isEmpty());
    QVERIFY(!entries("/Data/START").join(' ').contains(QLatin1String(".tmp")));
    if (kind == QLatin1String("an update cut during its renames")) {
        QCOMPARE(entries("/Zuzivi"), (QStringList{"ZuziviApp", "update"}));
        QCOMPARE(env.readFile("/Zuzivi/ZuziviApp"), QByteArray("new program"));
        QCOMPARE(env.readFile("/Zuzivi/update"), QByteArray("new tool"));
    } else {
        QCOMPARE(entries("/Zuzivi"), QStringList{"ZuziviApp"});
    }
    if (kind == QLatin1String("a network apply cut short")) {
        QCOMPARE(entries("/etc"), QStringList{"eth0-setting"});
        QCOMPARE(env.readFile("/etc/eth0-setting"), QByteArray("IP=10.0.0.1\nMask=255.0.0.0\nGateway=10.0.0.254\n"));
        QCOMPARE(comCon::SysData.ip, QStringLiteral("10.0.0.1"));
    }
}

void StartupTest::aStartThatPutsAnotherProgramInPlaceRestartsOnce_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("journal");
    QTest::addColumn<QStringList>("planted");   // "<console path>=<content>"
    QTest::addColumn<QByteArray>("program");    // what the journal's end puts in place
    QTest::addColumn<bool>("restartFails");

    const QString putting = QStringLiteral("install\nreplace\t/Zuzivi/ZuziviApp\t/Zuzivi/.ZuziviApp.tmpAAAAAA\t"
                                           "/Zuzivi/.ZuziviApp.tmpBBBBBB\n");
    const QString restoring = QStringLiteral("restore") + putting.mid(putting.indexOf(QLatin1Char('\n')));
    for (int mode : {int(CBridge::NormalStart), int(CBridge::QuickStart)}) {
        const char* start = mode == CBridge::QuickStart ? "quick" : "normal";
        QTest::addRow("cut before the program's rename, %s start", start)
            << mode << putting
            << QStringList{"/Zuzivi/ZuziviApp=old program", "/Zuzivi/.ZuziviApp.tmpAAAAAA=new program"}
            << QByteArray("new program") << false;
        QTest::addRow("cut while the old program went back, %s start", start)
            << mode << restoring
            << QStringList{"/Zuzivi/ZuziviApp=new program", "/Zuzivi/.ZuziviApp.tmpBBBBBB=old program"}
            << QByteArray("old program") << false;
    }
    QTest::newRow("the restart does not come")
        << int(CBridge::NormalStart) << putting
        << QStringList{"/Zuzivi/ZuziviApp=old program", "/Zuzivi/.ZuziviApp.tmpAAAAAA=new program"}
        << QByteArray("new program") << true;
}

// The program that finishes a journal is the one that runs: when the end of
// an update puts another program in place, the start restarts the console
// before it reads the state, once; the restarted one finds no journal and
// starts. A restart that does not come leaves the start going on.
void StartupTest::aStartThatPutsAnotherProgramInPlaceRestartsOnce()
{
    QFETCH(int, mode);
    QFETCH(QString, journal);
    QFETCH(QStringList, planted);
    QFETCH(QByteArray, program);
    QFETCH(bool, restartFails);
    const auto clean = qScopeGuard([this] {
        env.setCommandResult(0);
        for (const char* folder : {"/Data", "/Zuzivi"})
            QDir(env.path(QLatin1String(folder))).removeRecursively();
    });
    env.writeFile("/Data/START/NULL.txt", "");
    for (const QString& entry : planted)
        env.writeFile(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1).toUtf8());
    env.writeFile(comCon::SoftwareUpdate::JOURNAL, journal.toUtf8());
    env.setCommandResult(restartFails ? 1 : 0);
    const int commandsBefore = env.commands().size();
    const auto restarts = [&] {
        int count = 0;
        for (const RecordedCommand& command : env.commands().mid(commandsBefore))
            count += command.program == QLatin1String("/sbin/reboot") ? 1 : 0;
        return count;
    };

    start(mode);
    QCOMPARE(env.readFile("/Zuzivi/ZuziviApp"), program);
    QVERIFY(!QFileInfo::exists(env.path(comCon::SoftwareUpdate::JOURNAL)));
    QCOMPARE(restarts(), 1);
    QCOMPARE(bridge->restarting(), !restartFails);
    // Nothing read, nothing made, before the restart.
    QCOMPARE(bridge->mainWindow() == nullptr, !restartFails);
    QCOMPARE(bool(comCon::INITEND), restartFails);

    // The restarted console starts, and does not restart again.
    bridge.reset();
    start(mode);
    QVERIFY(!bridge->restarting());
    QVERIFY(bridge->mainWindow());
    QCOMPARE(restarts(), 1);
}

void StartupTest::desktopRunMayStartInAnotherLanguage_data()
{
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("homeTitle");

    QTest::newRow("unset") << QByteArray() << 0 << QStringLiteral("MAIN");
    QTest::newRow("traditional") << QByteArray("2") << 2 << QStringLiteral("主頁面");
    QTest::newRow("no such language") << QByteArray("3") << 0 << QStringLiteral("MAIN");
    QTest::newRow("not a number") << QByteArray("zh") << 0 << QStringLiteral("MAIN");
}

// The console starts in English; a desktop run's setting is taken after the
// stored settings, and the window is built in it.
void StartupTest::desktopRunMayStartInAnotherLanguage()
{
    QFETCH(QByteArray, setting);
    QFETCH(int, language);
    QFETCH(QString, homeTitle);

    if (setting.isNull())
        qunsetenv("VEVORO_LANGUAGE");
    else
        qputenv("VEVORO_LANGUAGE", setting);
    start(CBridge::NormalStart);
    qunsetenv("VEVORO_LANGUAGE");
    QCOMPARE(int(comCon::SysData.language), language);
    auto* home = bridge->mainWindow()->findChild<QToolButton*>(QStringLiteral("toolButton_Home"));
    QVERIFY(home);
    QCOMPARE(home->text(), homeTitle);
}

// A peer's connect that the message thread decodes while the window is
// still being built is acknowledged at once; the console keeps it and
// registers the peer once the window can, so the peer's edits apply: an
// edit it sent before then too, answered at once and applied once the peer
// is registered.
void StartupTest::aPeerThatConnectsBeforeTheWindowIsRegistered()
{
    standUpBoards(false);
    UdpPeer* peer = harness->addUdpPeer(QStringLiteral("127.0.0.3"), 0, env.udpPort());
    QVERIFY(peer);
    const QByteArray connectAcknowledged = QByteArray::fromHex("fd32e2010000");
    const QByteArray earlyMute = QByteArray(1, 1) + char(comCon::ControlToData(CTL_MUTE)) + QByteArray::fromHex("01047f");
    const QByteArray earlyMuteAcknowledged = QByteArray::fromHex("fd32e2050000");
    WhileTheWindowIsBuilt beforeTheWindow([&] {
        peer->send(PcPeer::request(1, QByteArray::fromHex("01f001")));
        QVERIFY(pollUntil([&] { return receivedDatagram(peer, connectAcknowledged); }, kWaitMs));
        QThread::msleep(100);
        peer->send(PcPeer::request(5, earlyMute));
        QVERIFY(pollUntil([&] { return receivedDatagram(peer, earlyMuteAcknowledged); }, kWaitMs));
        QCOMPARE(int(comCon::loadField(&comCon::record(4).mute)), 0);      // nobody registered the peer yet
    });

    start(CBridge::NormalStart);
    QVERIFY(beforeTheWindow.ran());
    QVERIFY(receivedDatagram(peer, connectAcknowledged));
    QVERIFY(waitUntil([] { return comCon::loadField(&comCon::record(4).mute) == 127; }, kWaitMs));
    const QList<UdpPeer::Datagram> answers = peer->received();
    QCOMPARE(int(std::count_if(answers.cbegin(), answers.cend(),
                               [&](const UdpPeer::Datagram& d) { return d.data == earlyMuteAcknowledged; })),
             1);
    // Registered: the console tells the peer it is accepted...
    PeerRequestWatch requests(peer);
    QVERIFY(waitUntil([&] { return requests.received(QByteArray::fromHex("01f1f07f")); }, kWaitMs));

    // ...and applies what the peer asks.
    const QByteArray mute = QByteArray(1, 1) + char(comCon::ControlToData(CTL_MUTE)) + QByteArray::fromHex("01037f");
    peer->send(PcPeer::request(2, mute));
    QVERIFY(waitUntil([&] { return receivedDatagram(peer, QByteArray::fromHex("fd32e2020000")); }, kWaitMs));
    QVERIFY(waitUntil([] { return comCon::record(3).mute == 127; }, kWaitMs));
}

void StartupTest::programStopsWithoutItsImage_data()
{
    QTest::addColumn<bool>("heldElsewhere");
    QTest::addColumn<QByteArray>("why");
    QTest::newRow("a block that is not the image") << false << QByteArray("holds 64 bytes");
    QTest::newRow("an image another running process has attached") << true
                                                                     << QByteArray("another running process");
}

void StartupTest::programStopsWithoutItsImage()
{
    QFETCH(bool, heldElsewhere);
    QFETCH(QByteArray, why);
    const int key = env.shmKey() + 7919;
    unsigned char* held = nullptr;
    if (heldElsewhere) {
        // This process holds an image under the key, as a console started
        // with it first would.
        held = SharedImage::attach(key);
        QVERIFY2(held, "cannot make the held image");
    } else {
        // A block under the key that is not the console's image.
        QVERIFY2(::shmget(key, 64, IPC_CREAT | IPC_EXCL | 0600) >= 0, "cannot make the stand-in block");
    }
    auto removeBlock = qScopeGuard([key, held] {
        SharedImage::detach(held);
        SharedImage::remove(key);
    });

    QProcess program;
    QProcessEnvironment environment = env.consoleProcessEnvironment();
    environment.insert(QStringLiteral("VEVORO_SHM_KEY"), QString::number(key));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VEVORO_PROGRAM), QStringList());
    QVERIFY(program.waitForFinished(kWaitMs));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY(program.exitCode() != 0);
    const QByteArray errors = program.readAllStandardError();
    QVERIFY(errors.contains("shmat failed\n"));
    // The message names the key and says what is wrong with its block.
    QVERIFY2(errors.contains("key " + QByteArray::number(key)), errors.constData());
    QVERIFY2(errors.contains(why), errors.constData());
}

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
