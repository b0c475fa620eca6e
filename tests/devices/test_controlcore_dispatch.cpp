// The message sequence of the control core: the echo to the main window, the
// peer filter, the save marks and the delayed save with real files, and the
// record and table side effects of the data handler. One test runs the core
// in its own thread, reached only through queued signals.

#include "core/comcon.h"
#include "core/worker_thread.h"
#include "core_fixture.h"
#include "devices/core/controlcore.h"
#include "storage/state_saving.h"
#include "testenvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QThread>
#include <QTest>

namespace {

const SendType FromPage(CorePort::FromTouch);
const SendType FromKeys(QStringLiteral("SEND_KEY"));
const SendType FromFaders(CorePort::FromFaders);
const SendType FromPeer(QStringLiteral("NET_UDP_FD"), QStringLiteral("10.0.0.7"), QStringLiteral("36895"));

} // namespace

// Emits what the main window and the message hub emit toward the core.
class MessageSource : public QObject {
    Q_OBJECT
signals:
    void sigDataChange(SendType origin, MessageCtl msg);
};

class ControlCoreDispatchTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void echoSkipsOnlyThePagesOwnLayerAndBandChanges_data();
    void echoSkipsOnlyThePagesOwnLayerAndBandChanges();
    void echoRefusedWhilePending();
    void peerFilter_data();
    void peerFilter();
    void saveMarks_data();
    void saveMarks();
    void endOfMessageLedImage();
    void oneSaveTwoSecondsAfterABurst();
    void failingAreaIsKeptAndRetried();
    void eqResetKeepsGraphicQ();
    void inputSourceMovesBetweenSourceGroups();
    void inputSourceOutsideTheInputsChangesNoGroup();
    void filterTypesRemembered();
    void playerRoutingSavedAtOnce();
    void runsInItsOwnThread();

private:
    TestEnvironment env;
};

void ControlCoreDispatchTest::initTestCase()
{
    QLoggingCategory::setFilterRules(QString::fromLatin1(kQuietRoutingLogs));
}

void ControlCoreDispatchTest::init()
{
    resetCoreState(env);
    QDir(env.path("/Data/START")).removeRecursively();
    env.makeDir("/Data/START");
    comCon::setCurrentCH(Main());
}

void ControlCoreDispatchTest::echoSkipsOnlyThePagesOwnLayerAndBandChanges_data()
{
    QTest::addColumn<SendType>("origin");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("echoed");

    QTest::newRow("layer from a page") << FromPage << int(CTL_LAYER) << false;
    QTest::newRow("EQ band from a page") << FromPage << int(CTL_EQ_SELECT) << false;
    QTest::newRow("layer from the keys") << FromKeys << int(CTL_LAYER) << true;
    QTest::newRow("EQ band from a peer") << FromPeer << int(CTL_EQ_SELECT) << true;
    QTest::newRow("mute from a page") << FromPage << int(CTL_MUTE) << true;
    QTest::newRow("a kind nobody knows") << FromPage << 250 << true;
}

void ControlCoreDispatchTest::echoSkipsOnlyThePagesOwnLayerAndBandChanges()
{
    QFETCH(SendType, origin);
    QFETCH(int, kind);
    QFETCH(bool, echoed);
    ControlCore core;
    CoreRecorder recorder(&core);
    const MessageCtl msg = message(kind, Input(2), 5);

    core.messageHandle(origin, msg);

    QCOMPARE(recorder.echoes.size(), echoed ? 1 : 0);
    if (echoed) {
        QCOMPARE(recorder.echoes[0].origin, origin);
        QCOMPARE(comCon::messageKey(recorder.echoes[0].msg), comCon::messageKey(msg));
    }
}

void ControlCoreDispatchTest::echoRefusedWhilePending()
{
    ControlCore core;
    CoreRecorder recorder(&core);
    const MessageCtl msg = message(CTL_FADER, Input(3), 0);

    core.messageHandle(FromPage, msg);
    core.messageHandle(FromPage, msg);
    QCOMPARE(recorder.echoes.size(), 1);

    // Once the main window has taken the echo, the next one goes out.
    comCon::removeMsgUI(msg);
    core.messageHandle(FromPage, msg);
    QCOMPARE(recorder.echoes.size(), 2);
}

void ControlCoreDispatchTest::peerFilter_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<bool>("told");

    const unionCH generator(CHANNEL_SIGNAL_GEN, 0);
    for (int kind : {CTL_CONNECT, CTL_SELECT_CH, CTL_LAYER, CTL_ALL_UPDATE})
        QTest::addRow("kind %d", kind) << kind << Input(0) << false;
    for (int kind : {CTL_MUTE, CTL_EQ_FREQ, CTL_GAIN, CTL_TO_MAIN, CTL_TO_AUX_VOL}) {
        QTest::addRow("kind %d on an input", kind) << kind << Input(0) << true;
        QTest::addRow("kind %d on the generator", kind) << kind << generator << false;
    }
    QTest::newRow("fader on the generator") << int(CTL_FADER) << generator << true;
    QTest::newRow("name") << int(CTL_NAME) << Aux(3) << true;
}

void ControlCoreDispatchTest::peerFilter()
{
    QFETCH(int, kind);
    QFETCH(unionCH, channel);
    QFETCH(bool, told);
    ControlCore core;
    QCOMPARE(core.isSendMsg(FromPage, message(kind, channel)), told);
}

void ControlCoreDispatchTest::saveMarks_data()
{
    QTest::addColumn<SendType>("origin");
    QTest::addColumn<MessageCtl>("msg");
    QTest::addColumn<int>("marks");

    const unionCH dca(CHANNEL_DCA, 3);
    const unionCH player(CHANNEL_PLAYER, 0);
    const unionCH grid(CHANNEL_DANTE, 4);
    QTest::newRow("clear a DCA") << FromPage << message(CTL_CLEAR_CH, dca) << 0x207;
    QTest::newRow("clear an input") << FromPage << message(CTL_CLEAR_CH, Input(1)) << 0x20E;
    QTest::newRow("record route of the player") << FromPage << message(CTL_RECORD_ROUTE, player) << 0x041;
    QTest::newRow("DCA assignment of an input") << FromPage << message(CTL_DCA_ASSIGN, Input(1), 0, dca) << 0x001;
    QTest::newRow("player fader") << FromPage << message(CTL_FADER, player) << 0x040;
    QTest::newRow("custom layer on") << FromKeys << message(CTL_LAYER, Input(1), 100) << 0x200;
    QTest::newRow("other layer") << FromKeys << message(CTL_LAYER, Input(1), 0) << 0;
    QTest::newRow("mute of an input") << FromPage << message(CTL_MUTE, Input(1)) << 0x008;
    QTest::newRow("mute of a DCA") << FromPage << message(CTL_MUTE, dca) << 0x001;
    QTest::newRow("gain of expansion A") << FromPeer << message(CTL_GAIN, unionCH(CHANNEL_SLAVE_A_INPUT, 2)) << 0x010;
    QTest::newRow("pan of expansion B AUX") << FromPeer << message(CTL_PAN, unionCH(CHANNEL_SLAVE_B_AUX, 2)) << 0x020;
    QTest::newRow("link of an input") << FromPage << message(CTL_LINK, Input(1), 1) << 0x408;
    QTest::newRow("routing grid point") << FromPage << message(CTL_SEND_TO_CH, Input(1), 0, grid) << 0x808;
    QTest::newRow("copy to expansion B") << FromPage << message(CTL_COPY, unionCH(CHANNEL_SLAVE_B_INPUT, 0)) << 0x020;
    QTest::newRow("all update") << FromPeer << message(CTL_ALL_UPDATE, Input(0)) << 0x7FF;
    QTest::newRow("name, colour") << FromPage << message(CTL_NAME, Aux(0)) << 0x004;
    QTest::newRow("colour") << FromPage << message(CTL_COLOR, Aux(0)) << 0x002;
    QTest::newRow("auto-mix") << FromPage << message(CTL_AUTO_MIX, Input(0)) << 0x100;
    QTest::newRow("foot switch") << FromKeys << message(CTL_FOOT_SW, FxReturn(0)) << 0x208;
    QTest::newRow("selection") << FromPage << message(CTL_SELECT_CH, Input(0)) << 0;
    QTest::newRow("fader report") << FromFaders
                                  << message(CTL_FADER, Input(1), 0, unionCH(),
                                             {unionCH(1, 2), unionCH(11, 7), unionCH(160, 0)})
                                  << 0x019;
    QTest::newRow("fader report of no channel") << FromFaders
                                                << message(CTL_FADER, Input(1), 0, unionCH(), {unionCH(99, 0)}) << 0;
}

void ControlCoreDispatchTest::saveMarks()
{
    QFETCH(SendType, origin);
    QFETCH(MessageCtl, msg);
    QFETCH(int, marks);
    ControlCore core;
    core.setSaveFlag(origin, msg);
    QCOMPARE(core.pendingSaveMask(), marks);

    // Marks only add up.
    core.setSaveFlag(FromPage, message(CTL_NAME, Aux(0)));
    QCOMPARE(core.pendingSaveMask(), marks | comCon::SAVE_NAME);
}

void ControlCoreDispatchTest::endOfMessageLedImage()
{
    ControlCore core;
    CoreRecorder recorder(&core);
    comCon::record(3).mute = 0;

    // A mute changes LEDs: the image goes out once, after the DSP packet.
    core.messageHandle(FromPage, message(CTL_MUTE, Input(3)));
    QCOMPARE(recorder.to(CorePort::Leds).size(), 1);
    QCOMPARE(recorder.to(CorePort::Leds)[0].frame, comCon::LED_Data.snapshot());
    QVERIFY(!recorder.to(CorePort::Leds)[0].acknowledged);
    QCOMPARE(recorder.writes.first().port, CorePort::DspAndEffects);

    // A delay changes none.
    recorder.clear();
    core.messageHandle(FromPage, message(CTL_DELAY, Input(3)));
    QVERIFY(recorder.to(CorePort::Leds).isEmpty());
}

void ControlCoreDispatchTest::oneSaveTwoSecondsAfterABurst()
{
    ControlCore core;
    const QString flag = env.path("/Data/START/SaveFlag.txt");
    const QString names = env.path("/Data/START/ChannelsName.txt");
    const QString colours = env.path("/Data/START/ChannelsColor.txt");

    // The changes come 700 ms apart with this thread's event loop held, so
    // however busy the machine is, no wait ends between two of them.
    core.messageHandle(FromPage, message(CTL_NAME, Aux(0)));
    QThread::msleep(700);
    core.messageHandle(FromPage, message(CTL_COLOR, Aux(1)));
    QThread::msleep(700);
    // Taken before the change restarts the wait, so a pause of this thread
    // between the two cannot shorten the measured wait.
    const QDateTime lastChange = QDateTime::currentDateTime();
    core.messageHandle(FromPage, message(CTL_NAME, Aux(2)));
    QVERIFY(!QFileInfo::exists(flag));
    QCOMPARE(core.pendingSaveMask(), comCon::SAVE_NAME | comCon::SAVE_COLOR);

    // Written two seconds after the last change, not after the first: each
    // change restarted the wait. The file's own time says when it was
    // written; a coarse timer may fire up to 5 % early, and the file system
    // keeps time in ticks of a few milliseconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(flag), 30000);
    const qint64 savedAfterMs = lastChange.msecsTo(QFileInfo(flag).lastModified());
    QVERIFY2(savedAfterMs >= ControlCore::SaveDelayMs * 95 / 100 - 10, qPrintable(QString::number(savedAfterMs)));
    QCOMPARE(env.readFile("/Data/START/SaveFlag.txt"), QByteArray("7f"));
    QVERIFY(QFileInfo::exists(names));
    QVERIFY(QFileInfo::exists(colours));
    QCOMPARE(core.pendingSaveMask(), 0);
}

void ControlCoreDispatchTest::failingAreaIsKeptAndRetried()
{
    // A folder where the DCA file belongs: that file cannot be written.
    env.makeDir("/Data/START/DCA.txt");
    ControlCore core;
    core.setSaveFlag(FromPage, message(CTL_MUTE, unionCH(CHANNEL_DCA, 0)));
    core.setSaveFlag(FromPage, message(CTL_COLOR, Aux(0)));

    core.onTimerSaveMode();

    QCOMPARE(core.pendingSaveMask(), int(comCon::SAVE_DCA));
    QCOMPARE(env.readFile("/Data/START/SaveFlag.txt"), QByteArray("7f"));
    QVERIFY(QFileInfo::exists(env.path("/Data/START/ChannelsColor.txt")));

    // The retry comes by itself, without a further change.
    QDir(env.path("/Data/START/DCA.txt")).removeRecursively();
    QTRY_COMPARE_WITH_TIMEOUT(core.pendingSaveMask(), 0, 30000);
    QVERIFY(QFileInfo(env.path("/Data/START/DCA.txt")).isFile());
}

void ControlCoreDispatchTest::eqResetKeepsGraphicQ()
{
    using namespace comCon;
    ControlCore core;
    const int aux = 21 + 4;
    isGeq[aux] = 1;
    isGeq[33] = 1;

    core.DataHandle(FromPage, message(CTL_EQ_RESET, Aux(4)));
    core.DataHandle(FromPage, message(CTL_EQ_RESET, Main()));
    for (int band = 0; band < 15; ++band)
        QCOMPARE(int(record(aux).eq.q[band]), 21);
    for (int band = 0; band < 31; ++band)
        QCOMPARE(int(record(33).eq.q[band]), 44);

    // In parametric mode the template's values stand.
    isGeq[aux] = 0;
    core.DataHandle(FromPage, message(CTL_EQ_RESET, Aux(4)));
    QVERIFY(record(aux).eq.q[0] != 21);
}

void ControlCoreDispatchTest::inputSourceMovesBetweenSourceGroups()
{
    using namespace comCon;
    ControlCore core;
    record(5).inputSource = Input(9);   // input 6 now takes input 10's signal

    core.DataHandle(FromPage, message(CTL_INPUT_SOURCE, Input(5), 5));
    QCOMPARE(inputSourceGroup(5), QList<unionCH>());
    QCOMPARE(inputSourceGroup(9), (QList<unionCH>{Input(9), Input(5)}));

    // Again: the channel is not entered twice.
    core.DataHandle(FromPage, message(CTL_INPUT_SOURCE, Input(5), 9));
    QCOMPARE(inputSourceGroup(9), (QList<unionCH>{Input(9), Input(5)}));
}

void ControlCoreDispatchTest::inputSourceOutsideTheInputsChangesNoGroup()
{
    using namespace comCon;
    ControlCore core;
    const QList<QList<unionCH>> before = inputSourceGroups();

    record(5).inputSource = Input(9);
    core.DataHandle(FromPeer, message(CTL_INPUT_SOURCE, Input(5), 16));   // previous beyond the inputs
    core.DataHandle(FromPeer, message(CTL_INPUT_SOURCE, Input(5), -1));
    record(5).inputSource = unionCH(CHANNEL_INPUT, 40);                     // new one beyond them
    core.DataHandle(FromPeer, message(CTL_INPUT_SOURCE, Input(5), 5));
    core.DataHandle(FromPeer, message(CTL_INPUT_SOURCE, unionCH(CHANNEL_INPUT, 200), 5));   // no record
    QCOMPARE(inputSourceGroups(), before);
}

void ControlCoreDispatchTest::filterTypesRemembered()
{
    using namespace comCon;
    ControlCore core;
    record(7).eq.hpfType = 3;
    record(7).eq.lpfType = 5;
    core.DataHandle(FromPage, message(CTL_EQ_H_TYPE, Input(7)));
    core.DataHandle(FromPage, message(CTL_EQ_L_TYPE, Input(7)));
    QCOMPARE(int(OldHLType[7].high), 3);
    QCOMPARE(int(OldHLType[7].low), 5);

    // Switching a filter off keeps the type it had.
    record(7).eq.hpfType = 0;
    core.DataHandle(FromPage, message(CTL_EQ_H_TYPE, Input(7)));
    QCOMPARE(int(OldHLType[7].high), 3);
}

void ControlCoreDispatchTest::playerRoutingSavedAtOnce()
{
    ControlCore core;
    core.DataHandle(FromPage, message(CTL_FADER, Input(0)));
    QVERIFY(!QFileInfo::exists(env.path("/Data/START/SoundCard.txt")));
    core.DataHandle(FromPage, message(CTL_FADER, unionCH(CHANNEL_PLAYER, 0)));
    QVERIFY(QFileInfo::exists(env.path("/Data/START/SoundCard.txt")));
}

void ControlCoreDispatchTest::runsInItsOwnThread()
{
    WorkerThread thread(QStringLiteral("control core"));
    ControlCore* core = ControlCore::startInThread(thread);
    MessageSource source;
    connect(&source, &MessageSource::sigDataChange, core, &ControlCore::onMessageHandle, Qt::QueuedConnection);
    CoreRecorder recorder(core, Qt::QueuedConnection);

    const MessageCtl msg = message(CTL_MUTE, Input(2));
    QVERIFY(comCon::SignalSend(msg));
    emit source.sigDataChange(FromPage, msg);

    QTRY_COMPARE_WITH_TIMEOUT(recorder.echoes.size(), 1, 30000);
    QVERIFY(!recorder.to(CorePort::DspAndEffects).isEmpty());
    // The gate was opened by the core: the same change is accepted again.
    QVERIFY(comCon::SignalSend(msg));
    comCon::removeMsg(msg);

    // The refresh starts in the core's thread and writes the first LED image.
    QMetaObject::invokeMethod(core, &ControlCore::onInit, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.to(CorePort::Leds).isEmpty(), 30000);
    thread.stop();
}

QTEST_GUILESS_MAIN(ControlCoreDispatchTest)
#include "test_controlcore_dispatch.moc"
