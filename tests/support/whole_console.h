#pragma once

// The whole console in one process, as its entry code builds it, for the
// programs that drive it as an operator and its peers do: a private root
// with the factory archive, the simulated boards on every line, the player's
// audio device, the start-up bridge with its main window, and two PC apps on
// loopback UDP (one that edits, one that only listens), connected. And what
// those programs read the lines with: request frames and payloads, the
// DSP's requests since a point, a fader's handle and a drag of it.
//
// Include touch.h before this header (it must come before QtTest).

#include "hold_timer.h"
#include "record_notation.h"

#include "boards.h"
#include "device_harness.h"
#include "media_pcm.h"
#include "testenvironment.h"
#include "window_fixture.h"

#include "app/cbridge.h"
#include "app/mainwindow.h"
#include "core/comcon.h"
#include "core/comcon_peers.h"
#include "core/comcon_surface_state.h"
#include "core/core_log.h"
#include "core/metatypes.h"
#include "core/platform.h"
#include "core/comcon_led.h"
#include "devices/core/controlcore.h"
#include "devices/audio/device_metatypes.h"
#include "strips/selectview.h"
#include "strips/stripitem.h"

#include <QProcess>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace wholeconsole {

// How long a wait for what the console does may take on a busy machine.
constexpr int WaitMs = 30000;

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

inline quint8 sum(const QByteArray& payload)
{
    quint8 total = 0;
    for (char c : payload)
        total = quint8(total + quint8(c));
    return total;
}

// A request to the DSP: AD 21 56, serial, length of the payload, payload, sum.
inline QByteArray dspFrame(quint8 serial, const QByteArray& payload)
{
    QByteArray frame = hex("ad2156");
    frame.append(char(serial)).append(char(payload.size() >> 8)).append(char(payload.size() & 0xFF));
    return frame + payload + char(sum(payload));
}

// The payload of a request to a peer (its length counts the sum byte).
inline QByteArray peerPayload(const QByteArray& frame)
{
    if (frame.size() < 7 || !frame.startsWith(hex("ad2156")))
        return QByteArray();
    const int length = (quint8(frame.at(4)) << 8) | quint8(frame.at(5));
    if (length < 1 || frame.size() < 6 + length)
        return QByteArray();
    const QByteArray payload = frame.mid(6, length - 1);
    return sum(payload) == quint8(frame.at(5 + length)) ? payload : QByteArray();
}

// The payload of a DSP request (its length does not count the sum).
inline QByteArray dspPayload(const QByteArray& frame)
{
    return frame.mid(6, frame.size() - 7);
}

// Frames a board took after the first `from`.
inline QList<QByteArray> framesSince(const SimulatedBoard* board, int from)
{
    return board->frames().mid(from);
}

// Waits until the DSP has received, since its frame `from`, a request
// carrying exactly `payload` under any serial. Frames of an earlier action can
// still be on their way, so the one looked for need not come first.
inline bool waitForDspPayload(const SimulatedBoard* dsp, int from, const QByteArray& payload, int timeoutMs = WaitMs)
{
    const auto received = [&] {
        for (const QByteArray& frame : framesSince(dsp, from)) {
            if (frame.size() > 3 && frame == dspFrame(quint8(frame.at(3)), payload))
                return true;
        }
        return false;
    };
    if (waitUntil(received, timeoutMs))
        return true;
    for (const QByteArray& frame : framesSince(dsp, from))
        qWarning("DSP frame since the action: %s", frame.toHex(' ').constData());
    return false;
}

// What a frame looked for is.
using FrameKind = std::function<bool(const QByteArray&)>;

inline FrameKind frameEqualTo(const QByteArray& expected)
{
    return [expected](const QByteArray& frame) { return frame == expected; };
}

// Waits until a board has taken, since its frame `from`, a frame of each of
// `kinds` in that order. Frames of anything else may come before, between
// and after them: an earlier action's still on their way or resent, and
// what the control core's timers write whenever they fire (the displays'
// meters, the refresh 600 ms after a layer change, the faders' refresh).
inline bool waitForFramesInOrder(const SimulatedBoard* board, int from, const QList<FrameKind>& kinds,
                                 int timeoutMs = WaitMs)
{
    const auto taken = [&] {
        int next = 0;
        for (const QByteArray& frame : framesSince(board, from)) {
            if (next < kinds.size() && kinds.at(next)(frame))
                ++next;
        }
        return next == kinds.size();
    };
    if (waitUntil(taken, timeoutMs))
        return true;
    for (const QByteArray& frame : framesSince(board, from))
        qWarning("frame since the action: %s", frame.toHex(' ').constData());
    return false;
}

// Where a finger takes a fader: the middle of its handle as drawn.
inline QPoint handleCentre(const QSlider* fader)
{
    QStyleOptionSlider option;
    option.initFrom(fader);
    option.orientation = fader->orientation();
    option.minimum = fader->minimum();
    option.maximum = fader->maximum();
    option.sliderPosition = option.sliderValue = fader->value();
    // As the slider draws itself: a vertical one has its minimum at the bottom.
    option.upsideDown = fader->orientation() == Qt::Horizontal ? fader->invertedAppearance()
                                                               : !fader->invertedAppearance();
    return fader->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, fader).center();
}

// A finger drags `fader` by its handle 40 pixels upward in two moves (the
// console swallows the first move after a press).
inline void dragHandleUp(QSlider* fader)
{
    const touch::HoldTimerHeldOff heldOff(touch::longPressTimer(fader));
    const QPoint grab = handleCentre(fader);
    touch::press(fader, grab);
    touch::drag(fader, grab, grab - QPoint(0, 40), 20);
    touch::release(fader, grab - QPoint(0, 40));
}

// The port text the console keeps for a peer: the socket's port field read
// without byte-order conversion.
inline QString rawPortText(quint16 port)
{
    return QString::number(qToBigEndian(port));
}

// A PC app on a loopback address: connects as a PC peer does, acknowledges
// every acknowledged request the console sends it (unless told to fall
// silent) and keeps the payloads of what it received.
class PcApp : public QObject {
public:
    explicit PcApp(UdpPeer* peer) : m_peer(peer)
    {
        // The answers go out from the harness thread as each datagram
        // arrives, as a PC app answers what it reads: answered from the test's
        // thread, they waited while the console under test kept that thread
        // busy, and on a loaded machine the console gave the app up for
        // unanswered heartbeats.
        connect(peer, &UdpPeer::datagramReceived, this, &PcApp::answer, Qt::DirectConnection);
    }

    SendType identity() const
    {
        return SendType(QStringLiteral("NET_UDP_FD"), m_peer->address().toString(), rawPortText(m_peer->port()));
    }

    // Sends a request with payload: lead byte, kind code, body.
    void request(const QByteArray& payload) { m_peer->send(PcPeer::request(m_serial++, payload)); }
    void connectToConsole() { request(bytes({0x00, 0xF0, 0x01})); }
    void setAnswering(bool on) { m_answering = on; }
    // Everything received so far has been answered.
    bool answeredAll() const { return m_answered.load() == m_peer->received().size(); }

    // Payloads of the requests received so far.
    QList<QByteArray> payloads() const
    {
        QList<QByteArray> out;
        for (const UdpPeer::Datagram& datagram : m_peer->received()) {
            const QByteArray payload = peerPayload(datagram.data);
            if (!payload.isEmpty())
                out.append(payload);
        }
        return out;
    }
    QList<QByteArray> datagrams() const
    {
        QList<QByteArray> out;
        for (const UdpPeer::Datagram& datagram : m_peer->received())
            out.append(datagram.data);
        return out;
    }
    int payloadCount() const { return payloads().size(); }
    bool waitForPayload(const QByteArray& payload, int from = 0, int timeoutMs = WaitMs) const
    {
        if (waitUntil([&] { return payloads().mid(from).contains(payload); }, timeoutMs))
            return true;
        // Whether the console still counts the app among its peers tells a
        // record never sent from an app the console gave up.
        const QList<QByteArray> since = payloads().mid(from);
        qWarning("PC app %s: still connected: %s; %d payloads since, the last: %s; notice on screen: \"%s\"",
                 qPrintable(m_peer->address().toString()), comCon::connectObjList().contains(identity()) ? "yes" : "no",
                 int(since.size()), since.isEmpty() ? "none" : since.last().toHex(' ').constData(),
                 qPrintable(window::shownNotice().text));
        return false;
    }

private:
    // In the harness thread, after the datagram was recorded.
    void answer(const QByteArray& frame)
    {
        if (m_answering.load() && frame.startsWith(hex("ad2156")) && frame.size() >= 4 && frame.at(3) != 0)
            m_peer->send(hex("fd32e2") + frame.mid(3, 1) + hex("0000"));
        ++m_answered;
    }

    UdpPeer* m_peer;
    std::atomic<int> m_answered{0};         // written by the harness thread
    std::atomic<bool> m_answering{true};    // written by the test's thread
    quint8 m_serial = 1;                    // the test's thread only
};

// The console and everything around it. standUp() in initTestCase (it
// fails the test function through QtTest's checks), tearDown() in
// cleanupTestCase.
class WholeConsole {
public:
    explicit WholeConsole(TestEnvironment& env) : m_env(env) {}
    ~WholeConsole() { tearDown(); }
    WholeConsole(const WholeConsole&) = delete;
    WholeConsole& operator=(const WholeConsole&) = delete;

    // `factoryTool`: the program that writes the console's factory archive.
    void standUp(const QString& factoryTool)
    {
        // The program's own log rules: its debug lines would log every frame
        // on its way through the writer, the hub and the window.
        useProgramLogRules();
        registerMessageTypes();
        registerDeviceMessageTypes();

        Platform::setDspStartWaitMs(20);
        Platform::setCaptureDevice(QStringLiteral("vevoro_whole_console_no_capture"));
        Platform::setBroadcastAddress(QStringLiteral("127.0.0.254"));
        // Not the displays' first start: no table and glyph upload to wait for.
        QVERIFY(m_env.writeFile("/ScreenInit.init", QByteArray()));
        // A new root gets the console's factory archive, as a desktop run's does.
        QProcess factory;
        factory.start(factoryTool, {m_env.makeDir("/Data") + QStringLiteral("/Data.tar.gz")});
        // The tool packs the whole factory tree; a sanitized build on a busy
        // machine takes far longer than a plain one.
        QVERIFY2(factory.waitForFinished(180000), qPrintable(factory.errorString()));
        QCOMPARE(factory.exitCode(), 0);

        harness = std::make_unique<DeviceHarness>(m_env.root());
        boards = ConsoleBoards::standUp(*harness);

        mediapcm::writeConfig(m_env);
        Platform::setMediaDevice(QStringLiteral("media_fifo"));
        mediaSink = std::make_unique<mediapcm::FifoSink>(m_env.path(mediapcm::PlayedFifo));
        QVERIFY(mediaSink->start());
        mediaSink->pace(48000 * 8 * 4);

        // As the entry function builds it; a normal start.
        bridge = std::make_unique<CBridge>(CBridge::NormalStart);
        QVERIFY(bridge->imageAttached());
        qApp->installEventFilter(bridge.get());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QTRY_VERIFY_WITH_TIMEOUT(bridge->startStepDone(), WaitMs);
        QVERIFY(comCon::INITEND);
        // The pages the home page does not show are built in the idle time
        // after its first paint.
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(window()->hostedPages().begin(), window()->hostedPages().end(),
                                             [](const auto& page) { return page->widget() != nullptr; }),
                                 WaitMs);

        tablet = addPcApp(QStringLiteral("127.0.0.2"));
        desk = addPcApp(QStringLiteral("127.0.0.3"));
        QVERIFY(tablet && desk);
        for (PcApp* app : {tablet, desk}) {
            app->connectToConsole();
            // The connect reply: status, connect, accepted.
            QVERIFY(app->waitForPayload(hex("01f1f07f")));
        }
        QTRY_COMPARE_WITH_TIMEOUT(comCon::connectObjList().size(), 2, 30000);
    }

    void tearDown()
    {
        window::closeNotice();
        if (bridge)
            qApp->removeEventFilter(bridge.get());
        bridge.reset();
        mediaSink.reset();
        // The apps answer in the harness thread: it stops before they go.
        harness.reset();
        apps.clear();
    }

    MainWindow* window() const { return bridge->mainWindow(); }
    SelectView* overview() const { return window()->findChild<SelectView*>(QStringLiteral("page_select")); }

    // The overview's strip of a channel on the overview page shown now.
    StripItem* stripOf(unionCH ch) const
    {
        for (StripItem* strip : overview()->findChildren<StripItem*>()) {
            if (strip->CH() == ch)
                return strip;
        }
        return nullptr;
    }

    PcApp* addPcApp(const QString& address)
    {
        UdpPeer* peer = harness->addUdpPeer(address, 0, m_env.udpPort());
        if (!peer)
            return nullptr;
        apps.push_back(std::make_unique<PcApp>(peer));
        return apps.back().get();
    }

    // The last LED image the console wrote.
    QByteArray lastLedImage() const
    {
        const QByteArray all = harness->fifo(QStringLiteral("LED_DEV_FD"))->received();
        return all.size() < 56 ? QByteArray() : all.right(56);
    }

    // Waits until the console's control core has echoed everything so far.
    // Timers still fire afterwards (the control core's refresh of the
    // displays 600 ms after a layer change and 300 ms after a fader change,
    // the writer's resends and heartbeats): frames are found by what they
    // are (waitForFramesInOrder), not by their place after a count taken here.
    void settle()
    {
        QMetaObject::invokeMethod(bridge->controlCore(), [] {}, Qt::BlockingQueuedConnection);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<DeviceHarness> harness;
    ConsoleBoards boards;
    // The player's device: a FIFO read at the pace of the console's.
    std::unique_ptr<mediapcm::FifoSink> mediaSink;
    std::unique_ptr<CBridge> bridge;
    std::vector<std::unique_ptr<PcApp>> apps;
    PcApp* tablet = nullptr;     // the app that edits
    PcApp* desk = nullptr;       // an app that only listens

private:
    TestEnvironment& m_env;
    // A notice stays up until a case closes it (window::closeNotice; every
    // case's cleanup does): gone by itself after its few seconds, it could be
    // gone before a busy machine's test thread looked for it.
    page::NoticesHeldUp m_notices;
};

} // namespace wholeconsole
