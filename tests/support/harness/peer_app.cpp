/*
 * Plays a PC app against the console through one UDP peer. The constructor starts the clock,
 * routes the console's datagrams to onDatagram and runs tick at once and then every RetryMs.
 * onDatagram splits a datagram into frames for onFrame, which acknowledges requests and sets
 * m_connected on an accept or refuse. tick sends an identity query and a connection request
 * whenever the app is not connected.
 */
#include "peer_app.h"

#include "board.h"
#include "boards.h"
#include "device_harness.h"

#include <QTimer>

namespace {

const QByteArray IdentityQuery = hexBytes("00 ff f7");
const QByteArray Connection = hexBytes("00 f0 7f");
const QByteArray Accepted = hexBytes("01 f1 f0 7f");
const QByteArray Refused = hexBytes("01 f1 f0 00");

} // namespace

PeerApp::PeerApp(UdpPeer* peer, Observer observer)
    : QObject(peer),
      m_peer(peer),
      m_observer(std::move(observer)),
      m_name(QStringLiteral("%1:%2").arg(peer->address().toString()).arg(peer->port())),
      m_timer(new QTimer(this))
{
    m_clock.start();
    connect(peer, &UdpPeer::datagramReceived, this,
            [this](const QByteArray& data, const QHostAddress&, quint16 senderPort) { onDatagram(data, senderPort); });
    connect(m_timer, &QTimer::timeout, this, &PeerApp::tick);
    m_timer->start(RetryMs);
    // The first requests go out now rather than RetryMs later.
    tick();
}

void PeerApp::onDatagram(const QByteArray& data, quint16 senderPort)
{
    if (senderPort != m_peer->consolePort())
        return;
    // A datagram may carry several frames; a broken one ends the datagram.
    int at = 0;
    // Six bytes hold the header up to the length word.
    while (data.size() - at >= 6) {
        const bool request = data.mid(at, 3) == hexBytes("ad2156");
        if (!request && data.mid(at, 3) != hexBytes("fd32e2"))
            break;
        // Big-endian length from bytes 4 and 5: "00 05" gives a frame of 6 + 5 = 11 bytes.
        const int length = (quint8(data[at + 4]) << 8) | quint8(data[at + 5]);
        if (data.size() - at < 6 + length)
            break;
        onFrame(data.mid(at, 6 + length));
        at += 6 + length;
    }
}

void PeerApp::onFrame(const QByteArray& frame)
{
    if (m_observer)
        m_observer(false, frame);
    if (!frame.startsWith(hexBytes("ad2156")))
        return;                                 // an answer to one of ours
    // Only the console's requests, its heartbeats among them, keep the connection alive for tick.
    m_lastHeardMs = m_clock.elapsed();
    const quint8 serial = quint8(frame[3]);
    if (serial != 0)
        sendFrame(hexBytes("fd32e2") + frame.mid(3, 1) + hexBytes("0000"));
    // Drops the six-byte header and the trailing sum: an 11-byte frame gives the 4 bytes from
    // offset 6.
    const QByteArray payload = frame.mid(6, frame.size() - 7);
    if (payload == Accepted)
        m_connected = true;
    else if (payload == Refused)
        m_connected = false;
}

void PeerApp::tick()
{
    if (m_connected && m_clock.elapsed() - m_lastHeardMs > SilenceMs)
        m_connected = false;
    if (m_connected)
        return;
    sendRequest(IdentityQuery);
    sendRequest(Connection);
}

void PeerApp::sendRequest(const QByteArray& payload)
{
    // After 255 comes 255 % 255 + 1 = 1, so serial 0 is never sent.
    m_serial = quint8(m_serial % 255 + 1);      // 1..255: every request wants its answer
    sendFrame(PcPeer::request(m_serial, payload));
}

void PeerApp::sendFrame(const QByteArray& frame)
{
    if (m_observer)
        m_observer(true, frame);
    m_peer->send(frame);
}
