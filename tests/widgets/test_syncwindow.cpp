// The console sync window over a host standing in for the main window. Its
// UDP port is a real loopback socket entered as "NET_UDP_FD"; the discovery
// request is received where the test environment points the broadcast
// address and port. Addresses are typed on the real keyboard page.

#include "touch.h"

#include "testenvironment.h"

#include "core/comcon_state.h"
#include "core/platform.h"
#include "widgets/dlistview.h"
#include "widgets/syncwindow.h"
#include "widgets/virtualkeyboardqml.h"

#include <QLabel>
#include <QQuickItem>
#include <QQuickWidget>
#include <QToolButton>
#include <QUdpSocket>

#include <functional>

namespace {

// Name under which the loopback socket's descriptor is registered with comCon; removing it leaves
// the window without its UDP port.
const QString kPortName = QStringLiteral("NET_UDP_FD");

// Press and release at one point with no move between, so the widget sees a plain tap.
void tap(QWidget* widget, QPoint pos)
{
    touch::press(widget, pos);
    touch::release(widget, pos);
}

// Finds a QML item by objectName under the keyboard page's root object; yields null when no item
// has that name.
QQuickItem* keyboardItem(const char* name)
{
    return VirtualKeyboardQml::virirtualKeyboard->quickWidget()->rootObject()->findChild<QQuickItem*>(
        QLatin1String(name));
}

// Runs `acts` once the keyboard page is up; the tap that opens it may still
// be on its way when the test hands over.
void whenKeyboardOpens(const std::function<void()>& acts)
{
    // Checks every 10 ms and reschedules itself, with no limit, until the keyboard is visible,
    // then runs acts once. The assertions after the opening tap read what acts stores, so acts
    // runs while that tap is still being handled.
    QTimer::singleShot(10, [acts] {
        if (VirtualKeyboardQml::virirtualKeyboard->isVisible())
            acts();
        else
            whenKeyboardOpens(acts);
    });
}

} // namespace

// One host, window and socket pair serve every test function (made once in initTestCase); init and
// cleanup reset the comCon flags and the port registration around each test.
class SyncWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openingSendsOneRequestAndStartsAfresh();
    void withoutThePortNothingIsSent();
    void aDoubleTapTakesTheAddressASingleTapDoesNot();
    void okAsksToConnectToTheChosenAddress();
    void okWithoutAnAddressOnlyCloses();
    void onlyAPlainTapOnTheDimmedAreaCloses_data();
    void onlyAPlainTapOnTheDimmedAreaCloses();
    void typedAddresses_data();
    void typedAddresses();

private:
    QString address() const { return window->findChild<QToolButton*>(QStringLiteral("toolButton_IP"))->text(); }
    DListView* list() const { return window->findChild<DListView*>(QStringLiteral("listView")); }
    QList<QByteArray> receivedRequests(int waitMs);

    TestEnvironment env;
    QWidget host;
    // Bound in initTestCase to loopback port 0, so the system picks a free port; its descriptor is
    // handed to comCon as the window's UDP port.
    QUdpSocket consolePort;
    // Bound to the broadcast address at env.udpPort(), so it receives the discovery requests the
    // window sends there.
    QUdpSocket otherConsole;
    SyncWindow* window = nullptr;
    // Time reported by the list's tap clock; tests move it by hand to set the gap between two
    // taps.
    qint64 fakeNow = 10000;
};

void SyncWindowTest::initTestCase()
{
    QVERIFY(touch::showAt(&host, QSize(1280, 800)));
    QVERIFY(consolePort.bind(QHostAddress(QHostAddress::LocalHost), 0));
    QVERIFY(otherConsole.bind(QHostAddress(Platform::broadcastAddress()), env.udpPort()));
    VirtualKeyboardQml::init(&host);
    window = new SyncWindow(&host);
    // Double-tap timing now depends only on fakeNow, never on wall time.
    list()->setTapClock([this] { return fakeNow; });
}

void SyncWindowTest::init()
{
    // Language 0 gives the English texts checked by the first test.
    comCon::SysData.language = 0;
    // Registered before window->init, so init finds the port and sends its request through it.
    comCon::setPortDescriptor(kPortName, int(consolePort.socketDescriptor()));
    // Drains leftover datagrams without waiting, so each test counts only what its own init sends.
    receivedRequests(0);
    window->init();
    window->show();
}

void SyncWindowTest::cleanup()
{
    window->hide();
    comCon::removePortDescriptor(kPortName);
    // Both flags go back to true because the tests check the window or keyboard clearing and
    // restoring them.
    comCon::EN_KEY = true;
    comCon::INITEND = true;
}

QList<QByteArray> SyncWindowTest::receivedRequests(int waitMs)
{
    // With waitMs > 0, waits for a first datagram and then 50 ms more so later ones arrive too;
    // with 0 it only collects what is already queued.
    if (waitMs > 0)
        otherConsole.waitForReadyRead(waitMs);
    QTest::qWait(waitMs > 0 ? 50 : 0);
    QList<QByteArray> datagrams;
    while (otherConsole.hasPendingDatagrams()) {
        // The buffer is sized to the pending datagram so it is read whole.
        QByteArray datagram(int(otherConsole.pendingDatagramSize()), 0);
        otherConsole.readDatagram(datagram.data(), datagram.size());
        datagrams << datagram;
    }
    return datagrams;
}

void SyncWindowTest::openingSendsOneRequestAndStartsAfresh()
{
    // The init() run before this test sent exactly one datagram with these bytes and took EN_KEY
    // away.
    QCOMPARE(receivedRequests(2000), QList<QByteArray>{QByteArray::fromHex("F21820")});
    QVERIFY(!comCon::EN_KEY);
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("label_title"))->text(),
             QStringLiteral("Dual machine synchronous backup"));
    QCOMPARE(window->findChild<QToolButton*>(QStringLiteral("toolButton_OK"))->text(), QStringLiteral("Confirm"));

    // A second init after filling the list and switching to language 2 sends one more request,
    // empties the list, clears the address and switches the texts.
    window->updateView({QStringLiteral("192.168.1.20")});
    comCon::SysData.language = 2;
    window->init();
    QCOMPARE(receivedRequests(2000).size(), 1);
    QCOMPARE(list()->model()->rowCount(), 0);
    QCOMPARE(address(), QString());
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("label_title"))->text(), QStringLiteral("雙機同步備份"));
    QCOMPARE(window->findChild<QToolButton*>(QStringLiteral("toolButton_OK"))->text(), QStringLiteral("確認"));
}

void SyncWindowTest::withoutThePortNothingIsSent()
{
    // Drains, with a wait, the request sent by init() so it is not counted below.
    receivedRequests(500);
    comCon::removePortDescriptor(kPortName);
    comCon::SysData.language = 1;
    comCon::EN_KEY = true;
    window->init();
    QVERIFY(receivedRequests(300).isEmpty());
    // EN_KEY is cleared even though no request could be sent.
    QVERIFY(!comCon::EN_KEY);
    // The texts keep what they showed before.
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("label_title"))->text(),
             QStringLiteral("Dual machine synchronous backup"));
}

void SyncWindowTest::aDoubleTapTakesTheAddressASingleTapDoesNot()
{
    window->updateView({QStringLiteral("192.168.1.20"), QStringLiteral("192.168.1.21")});
    QCOMPARE(list()->model()->rowCount(), 2);
    QWidget* rows = list()->viewport();
    // Centre of row 1 in viewport coordinates, since the taps go to the viewport.
    const QPoint second = list()->visualRect(list()->model()->index(1, 0)).center();

    tap(rows, second);
    QCOMPARE(address(), QString());

    // 10000 → 15000 puts the second tap 5 s after the first, too late to pair; 15000 → 15120 makes
    // the third a double tap on row 1.
    fakeNow += 5000;
    tap(rows, second);
    fakeNow += 120;
    tap(rows, second);
    QCOMPARE(address(), QStringLiteral("192.168.1.21"));
}

void SyncWindowTest::okAsksToConnectToTheChosenAddress()
{
    window->updateView({QStringLiteral("10.0.0.9")});
    // Emitting the signal directly chooses row 0 without involving the tap clock.
    emit list()->doubleClicked(list()->model()->index(0, 0));
    // Created after the choice, so only what the OK tap emits is counted.
    QSignalSpy connect(window, &SyncWindow::sigConnectServer);

    auto* ok = window->findChild<QToolButton*>(QStringLiteral("toolButton_OK"));
    tap(ok, ok->rect().center());

    QCOMPARE(connect.count(), 1);
    // The chosen address is the signal's first argument.
    QCOMPARE(connect.first().first().toString(), QStringLiteral("10.0.0.9"));
    QVERIFY(!window->isVisible());
    QVERIFY(comCon::EN_KEY);
}

void SyncWindowTest::okWithoutAnAddressOnlyCloses()
{
    QSignalSpy connect(window, &SyncWindow::sigConnectServer);
    auto* ok = window->findChild<QToolButton*>(QStringLiteral("toolButton_OK"));
    tap(ok, ok->rect().center());
    // With no address chosen no connect request is emitted, but the window still hides and gives
    // the keys back.
    QCOMPARE(connect.count(), 0);
    QVERIFY(!window->isVisible());
    QVERIFY(comCon::EN_KEY);
}

void SyncWindowTest::onlyAPlainTapOnTheDimmedAreaCloses_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<bool>("closes");
    QTest::newRow("tap on the dimmed area") << "veil tap" << true;
    QTest::newRow("drag ending on the dimmed area") << "veil drag" << false;
    QTest::newRow("tap inside the panel") << "panel tap" << false;
}

void SyncWindowTest::onlyAPlainTapOnTheDimmedAreaCloses()
{
    QFETCH(QString, gesture);
    QFETCH(bool, closes);
    window->updateView({QStringLiteral("10.0.0.9")});
    emit list()->doubleClicked(list()->model()->index(0, 0));
    QSignalSpy connect(window, &SyncWindow::sigConnectServer);

    if (gesture == QLatin1String("veil tap")) {
        // A point the test treats as outside the panel, on the dimmed area.
        tap(window, QPoint(100, 700));
    } else if (gesture == QLatin1String("veil drag")) {
        touch::press(window, QPoint(100, 700));
        // The press starts at the same point as the tap, but the finger travels in 5-pixel steps
        // to (200, 650) before release.
        touch::drag(window, QPoint(100, 700), QPoint(200, 650));
        touch::release(window, QPoint(200, 650));
    } else {
        QWidget* panel = window->findChild<QWidget*>(QStringLiteral("widget"));
        // mapTo turns panel coordinates into window coordinates, since the tap goes to the window.
        tap(window, panel->mapTo(window, QPoint(5, 330)));   // beside the line, below the list
    }

    // Closing means hidden with EN_KEY restored; no gesture emits a connect request.
    QCOMPARE(window->isVisible(), !closes);
    QCOMPARE(bool(comCon::EN_KEY), closes);
    QCOMPARE(connect.count(), 0);
}

void SyncWindowTest::typedAddresses_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("host address") << "192.168.10.7" << true << "192.168.10.7";
    // Blanks around an address are trimmed before it is shown.
    QTest::newRow("surrounding blanks") << " 10.0.0.1 " << true << "10.0.0.1";
    QTest::newRow("cancelled") << "10.0.0.1" << false << "10.0.0.9";
    QTest::newRow("field above 255") << "10.0.0.256" << true << "10.0.0.9";
    QTest::newRow("three fields") << "10.0.1" << true << "10.0.0.9";
    QTest::newRow("leading zero") << "10.0.0.010" << true << "10.0.0.9";
    QTest::newRow("any address") << "0.0.0.0" << true << "10.0.0.9";
    QTest::newRow("broadcast") << "255.255.255.255" << true << "10.0.0.9";
    QTest::newRow("name") << "console.local" << true << "10.0.0.9";
    QTest::newRow("sign") << "10.0.0.+1" << true << "10.0.0.9";
    QTest::newRow("empty") << "" << true << "10.0.0.9";
}

void SyncWindowTest::typedAddresses()
{
    QFETCH(QString, typed);
    QFETCH(bool, confirmed);
    window->updateView({QStringLiteral("10.0.0.9")});
    emit list()->doubleClicked(list()->model()->index(0, 0));

    QString keyboardTitle;
    QString startText;
    bool pagesClosed = false;
    whenKeyboardOpens([&] {
        keyboardTitle = keyboardItem("label")->property("text").toString();
        startText = keyboardItem("text")->property("text").toString();
        // Records whether INITEND was cleared while the keyboard page is open.
        pagesClosed = !comCon::INITEND;
        // Types by setting the QML text property directly, then fires the clicked signal of the ok
        // or cancel item.
        keyboardItem("text")->setProperty("text", typed);
        QMetaObject::invokeMethod(keyboardItem(confirmed ? "ok" : "cancel"), "clicked");
    });
    auto* entry = window->findChild<QToolButton*>(QStringLiteral("toolButton_IP"));
    tap(entry, entry->rect().center());

    // The keyboard title starts with a blank.
    QCOMPARE(keyboardTitle, QStringLiteral(" Change network"));
    QCOMPARE(startText, QStringLiteral("10.0.0.9"));
    QVERIFY(pagesClosed);
    QVERIFY(comCon::INITEND);
    QVERIFY(comCon::EN_KEY);   // the keyboard gives the keys back, the dialog stays
    QVERIFY(window->isVisible());
    // Compares the address button's text with the row's "shown" column.
    QTEST(address(), "shown");
}

QTEST_MAIN(SyncWindowTest)
#include "test_syncwindow.moc"
