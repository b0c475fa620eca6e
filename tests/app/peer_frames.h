#pragma once

// What the peers' tests share: request frames to a peer read back, a
// peer's port as the console records it, and the other console on a
// loopback line.

#include "device_harness.h"
#include "testenvironment.h"
#include "window_fixture.h"

#include "core/comcon_peers.h"
#include "core/comcon_state.h"
#include "core/platform.h"
#include "devices/ports/cdownreadport.h"
#include "devices/ports/cdownwriteport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTest>
#include <QtEndian>

#include <memory>

using window::Written;

namespace peer_frames {

inline QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// A peer's port as the console records it: the port's bytes in network
// order read as a little-endian number.
inline QString portText(quint16 port)
{
    return QString::number(qToBigEndian(port));
}

// The payload of a request frame to a peer (after its 16-bit length, before
// its sum).
inline QByteArray requestPayload(const QByteArray& frame)
{
    if (frame.size() < 7 || !frame.startsWith(hex("ad2156")))
        return QByteArray();
    const int length = (static_cast<unsigned char>(frame.at(4)) << 8) | static_cast<unsigned char>(frame.at(5));
    return frame.mid(6, length - 1);
}

inline QList<QByteArray> payloadsTo(const QList<Written>& written, const SendType& peer)
{
    QList<QByteArray> out;
    for (const Written& one : written)
        if (one.target == peer)
            out << requestPayload(one.pack.data);
    return out;
}

// The other console, a test peer on a loopback address reached through the
// real read and write ports, and a recorder of what the console's side
// writes. A test class derives from it beside QObject, opens the line in its
// init() once the side that writes exists (the main window or the peer
// operations: its writes go out through the write port, the port's time-outs
// come back to it) and closes it in its cleanup().
class OtherConsoleLine {
protected:
    template <class Owner>
    void openLine(TestEnvironment& env, Owner* owner)
    {
        comCon::SysData.ip = QStringLiteral("192.168.1.10");   // our own address
        harness = std::make_unique<DeviceHarness>(env.root());
        ports = std::make_unique<CDownReadPort>();
        ports->init();
        writer = std::make_unique<CDownWritePort>();
        console = harness->addUdpPeer(QStringLiteral("127.0.0.2"), 0, env.udpPort());
        QVERIFY(console);
        // The other console listens on its own port: ours is taken by the
        // console under test on every address.
        Platform::setUdpPort(console->port());
        consolePeer = SendType(QStringLiteral("NET_UDP_FD"), QStringLiteral("127.0.0.2"), portText(console->port()));

        recorder = std::make_unique<window::WriteRecorder>(owner);
        QObject::connect(owner, qOverload<SendType, SendPack>(&Owner::sigWrite), writer.get(),
                         qOverload<SendType, SendPack>(&CDownWritePort::Write));
        QObject::connect(writer.get(), &CDownWritePort::sigWriteTimeout, owner, &Owner::onTimeoutWrite);
    }

    void closeLine(TestEnvironment& env)
    {
        recorder.reset();
        writer.reset();
        ports.reset();
        CDownReadPort::closePorts();
        harness.reset();
        comCon::ConnectObjType.clear();
        Platform::setUdpPort(env.udpPort());
    }

    void registerPeer(const SendType& peer) { comCon::appendConnectObj(peer); }

    std::unique_ptr<DeviceHarness> harness;
    std::unique_ptr<CDownReadPort> ports;
    std::unique_ptr<CDownWritePort> writer;
    std::unique_ptr<window::WriteRecorder> recorder;
    UdpPeer* console = nullptr;   // the other console, on a loopback address
    SendType consolePeer;
};

} // namespace peer_frames

