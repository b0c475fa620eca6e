#pragma once

// A PC app behind a loopback UDP peer (DeviceHarness::addUdpPeer), behaving
// as the console's remote apps do: it asks the console who it is, connects
// as a tablet, and acknowledges every request the console sends (its
// heartbeats among them), so the console keeps it. Until the console accepts
// the connection it asks again every two seconds; when a connected console
// stays silent longer than three heartbeats it connects afresh (the console
// was started again).
//
// Frames, a payload being a lead byte, a code and a body:
//   to the console    AD 21 56 s LL payload sum (LL counts payload and sum)
//                       identity query 00 ff f7, connection 00 f0 7f
//   from the console  FD 32 E2 s LL ...          the answer to one of ours
//                     AD 21 56 s LL payload sum  a request, acknowledged with
//                                                FD 32 E2 s 00 00 (none for s 0)
//                       accepted 01 f1 f0 7f, refused 01 f1 f0 00, heartbeat 01 fa
// Datagrams from anything but the console's port are ignored.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

class QTimer;
class UdpPeer;

class PeerApp : public QObject {
    Q_OBJECT
public:
    // Told of every frame, towards the console or from it.
    using Observer = std::function<void(bool toConsole, const QByteArray& frame)>;

    // In the harness thread; the app becomes a child of the peer and starts
    // connecting at once.
    explicit PeerApp(UdpPeer* peer, Observer observer = {});

    bool isConnected() const { return m_connected.load(); }
    // "127.0.0.2:40312"
    QString name() const { return m_name; }

    static constexpr int RetryMs = 2000;
    static constexpr int SilenceMs = 16000;     // three heartbeats and a margin

private:
    void onDatagram(const QByteArray& data, quint16 senderPort);
    void onFrame(const QByteArray& frame);
    void tick();
    void sendRequest(const QByteArray& payload);
    void sendFrame(const QByteArray& frame);

    UdpPeer* m_peer;
    Observer m_observer;
    QString m_name;
    QTimer* m_timer;
    QElapsedTimer m_clock;
    quint8 m_serial = 0;
    qint64 m_lastHeardMs = 0;
    std::atomic<bool> m_connected{false};
};
