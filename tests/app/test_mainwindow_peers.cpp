// Peers as the main window shows them: a pairing request to another console
// (a test peer on a loopback address, reached through the real write port)
// timing out, with the busy screen's end; the sync key and the discovery
// list.

#include "device_harness.h"
#include "pageharness.h"
#include "peer_frames.h"
#include "testenvironment.h"
#include "window_fixture.h"

#include "app/mainwindow.h"
#include "core/comcon_frames.h"
#include "core/comcon_peers.h"
#include "core/comcon_state.h"
#include "core/metatypes.h"
#include "core/platform.h"
#include "devices/ports/cdownreadport.h"
#include "devices/ports/cdownwriteport.h"
#include "devices/surface/comcon_glyphs.h"
#include "devices/core/controlcore.h"
#include "devices/audio/device_metatypes.h"
#include "widgets/syncwindow.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <memory>

using namespace peer_frames;

class MainWindowPeersTest : public QObject, OtherConsoleLine {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pairingTimesOutAndInputReopens();
    void theSyncKeyOpensTheWindowOrLeavesThePairing();
    void discoveryAnswersAreListedOnce();

private:
    TestEnvironment env;
    window::Session mainWindow{env};
};

void MainWindowPeersTest::init()
{
    mainWindow.beginCase();
    // The busy screen an earlier case left up counts down for that case.
    if (window::busyShown(mainWindow.get()))
        mainWindow.renew();
    // What a pairing of an earlier case left on screen.
    mainWindow->findChild<QLabel*>(QStringLiteral("label_sync"))->hide();
    mainWindow->syncWindows()->hide();
    openLine(env, mainWindow.get());
}

void MainWindowPeersTest::cleanup()
{
    window::closeNotice();
    closeLine(env);
}

void MainWindowPeersTest::pairingTimesOutAndInputReopens()
{
    auto declined = page::ModalAnswer::messageBox(false);
    mainWindow->onConnectNetServer(QStringLiteral("127.0.0.2"));
    QVERIFY(declined->answered());
    QVERIFY(recorder->written.isEmpty());

    auto confirm = page::ModalAnswer::messageBox(true);
    mainWindow->onConnectNetServer(QStringLiteral("127.0.0.2"));
    QVERIFY(console->waitForDatagramsHoldingTheLoop(1));

    // The other console never answers: the write port gives up on it.
    for (int tick = 0; tick < 60 && !window::shownNotice().text.contains(QLatin1String("ANSWER")); ++tick)
        writer->timeout();
    QCOMPARE(window::shownNotice().text, QStringLiteral("[NET_UDP_FD:ANSWER:]Communication error!"));
    QVERIFY(!comCon::ConnectObjType.contains(consolePeer));
    QVERIFY(!comCon::INITEND);

    // Then the request's busy screen runs out.
    QTRY_VERIFY_WITH_TIMEOUT(comCon::INITEND, 30000);
    QCOMPARE(window::shownNotice().text, QStringLiteral("connection failed"));
    QCOMPARE(window::shownNotice().ms, 5000);
    QVERIFY(!window::busyShown(mainWindow.get()));
}

void MainWindowPeersTest::theSyncKeyOpensTheWindowOrLeavesThePairing()
{
    mainWindow->onSyncShow();
    QVERIFY(!mainWindow->syncWindows()->isHidden());
    mainWindow->syncWindows()->hide();
    comCon::EN_KEY = true;

    comCon::setSyncObj(consolePeer);
    comCon::isBackups = true;
    registerPeer(consolePeer);
    auto keep = page::ModalAnswer::messageBox(false);
    mainWindow->onSyncShow();
    QVERIFY(keep->answered());
    QCOMPARE(comCon::syncObj(), consolePeer);
    QVERIFY(recorder->written.isEmpty());

    QString question;
    auto leave = page::ModalAnswer::messageBox(true, &question);
    mainWindow->onSyncShow();
    QCOMPARE(question, QStringLiteral("Do you want to disconnect?"));
    QVERIFY(comCon::syncObj().name.isEmpty());
    QVERIFY(!comCon::isBackups);
    QVERIFY(!comCon::connectObjList().contains(consolePeer));
    QVERIFY(mainWindow->syncWindows()->isHidden());
    QVERIFY(console->waitForDatagrams(1));
    QCOMPARE(requestPayload(console->received().constFirst().data).toHex(' '), QByteArray("01 f0"));
}

void MainWindowPeersTest::discoveryAnswersAreListedOnce()
{
    auto* list = mainWindow->syncWindows()->findChild<QListView*>(QStringLiteral("listView"));
    mainWindow->onUpdateIpList(QStringLiteral("192.168.1.20"));
    mainWindow->onUpdateIpList(QStringLiteral("192.168.1.21"));
    mainWindow->onUpdateIpList(QStringLiteral("192.168.1.20"));
    QCOMPARE(list->model()->rowCount(), 2);

    // A new search empties the view; the window keeps what it heard.
    mainWindow->syncWindows()->init();
    mainWindow->syncWindows()->hide();
    comCon::EN_KEY = true;
    mainWindow->onUpdateIpList(QStringLiteral("192.168.1.22"));
    QCOMPARE(list->model()->rowCount(), 3);
    QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("192.168.1.20"));
}

QTEST_MAIN(MainWindowPeersTest)
#include "test_mainwindow_peers.moc"
