#pragma once

// The console's devices, simulated in a private root, so the real reader,
// writer and message thread can be run against them (tests, desktop runs).
//
//   DeviceHarness harness(root);          // builds root/dev and the key server
//   ConsoleBoards boards = ConsoleBoards::standUp(harness);   // every board (boards.h)
//   // or one at a time: harness.line("FADER_FD")->attach(new FaderBoard);
//   ... start the console's ports ...
//   harness.fifo("SOUND_KEY_FD")->sendCode(52);
//   harness.line("FADER_FD")->send(bytes);
//
// What is built:
//   "/dev/ttymxc3" "GAIN_FX_FD", "/dev/ttymxc2" "FADER_FD", "/dev/ttymxc0"
//   "PC_FD": links to the slave of a raw pseudo-terminal pair whose master
//   the harness holds (SerialLine); the harness keeps the slave open as well,
//   so the line never hangs up while the console reopens it.
//   "/dev/DEV_SOUND_KEY", "/dev/DEV_ENCODER", "/dev/DEV_KEY" (the key
//   server's fallback), "/dev/DEV_LED": FIFOs the harness opens first, so
//   the console's open never blocks (DeviceFifo).
//   "/serverSocketKey": a listening key server (KeyServer).
//   UDP peers on loopback addresses (UdpPeer), made on demand.
//
// Each serial line, with the boards behind it, runs in a thread of its own,
// as each board has its own receiver: one line's bytes, carried at its rate,
// never hold up another line's answers. Everything else runs in one harness
// thread. Each has its own event loop; the calls below may be made from any
// thread (see ByteEndpoint and SimulatedBoard). The harness stops its
// threads and closes every end in its destructor; stop the console's reader
// first.

#include "board.h"
#include "byte_endpoint.h"

#include "core/worker_thread.h"

#include <QFlags>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QString>

#include <map>
#include <memory>

#include <termios.h>

// A serial line: the master side of a pty pair, with the boards behind it.
class SerialLine : public ByteEndpoint {
    Q_OBJECT
public:
    SerialLine(const QString& portName, int masterFd, int slaveFd, QObject* parent);
    ~SerialLine() override;

    QString portName() const { return m_portName; }

    // The line settings as the console left them (read through the slave).
    termios settings() const;
    // The input speed in baud, or -1 when unknown.
    int baudRate() const;
    // 8 data bits, no parity, one stop bit, raw (no echo, no line editing,
    // no flow control, no output processing).
    bool isRaw8N1() const;

    // Attaches a board behind the line; the line owns it. Returns the board.
    template <typename Board>
    Board* attach(Board* board)
    {
        attachBoard(board);
        return board;
    }
    QByteArray unclaimed() const;
    // Told of every frame the line's boards take or send and of bytes none
    // of them claims (see BoardBus::setObserver).
    void setFrameObserver(BusObserver observer) { m_bus.setObserver(std::move(observer)); }

protected:
    int bytesPerSecond() const override;
    void deliver(const QByteArray& bytes) override;

private:
    void attachBoard(SimulatedBoard* board);

    QString m_portName;
    int m_slaveFd = -1;
    BoardBus m_bus;
};

// A device FIFO. Towards the console (keys, encoder) the harness writes it;
// from the console (LEDs) the harness reads and records it.
class DeviceFifo : public ByteEndpoint {
    Q_OBJECT
public:
    DeviceFifo(const QString& portName, int fd, bool fromConsole, QObject* parent);

    QString portName() const { return m_portName; }
    // One 32-bit code, little-endian, as the drivers deliver keys and
    // encoder steps.
    void sendCode(quint32 code);
    // Told of each chunk the console wrote (a FIFO from the console), in
    // the harness thread. Set it from there, before the console writes.
    void setObserver(std::function<void(const QByteArray&)> observer) { m_observer = std::move(observer); }

protected:
    void deliver(const QByteArray& bytes) override;

private:
    QString m_portName;
    std::function<void(const QByteArray&)> m_observer;     // harness thread
};

// The key server: accepts the console's connection, sends key codes and
// reads what the console writes back (the process id).
class KeyServer : public QObject {
    Q_OBJECT
public:
    KeyServer(int listenFd, QObject* parent);
    ~KeyServer() override;

    bool waitForClient(int timeoutMs = GenerousWaitMs) const;
    bool hasClient() const;
    // Sends a 32-bit code, little-endian, to the connected console.
    void sendCode(quint32 code);
    // 32-bit words the console wrote back.
    QList<quint32> receivedWords() const;
    // Closes the console's connection: the console reads end of file.
    void closeClient();
    // Stops reading the connection (shuts its reading side down): what the
    // console writes to it then fails, as to a server that has gone.
    void stopReading();

private:
    void accept();

    int m_listenFd = -1;
    ByteEndpoint* m_client = nullptr;   // harness thread
    mutable QMutex m_mutex;
    bool m_hasClient = false;
};

// A network peer on a loopback address: sends datagrams to the console's UDP
// port and records what it receives.
class UdpPeer : public QObject {
    Q_OBJECT
public:
    struct Datagram {
        QByteArray data;
        QHostAddress sender;
        quint16 senderPort = 0;
    };

    UdpPeer(int fd, quint16 consolePort, QObject* parent);
    ~UdpPeer() override;

    quint16 port() const { return m_port; }
    QHostAddress address() const { return m_address; }
    quint16 consolePort() const { return m_consolePort; }
    // Sends one datagram to the console (127.0.0.1 and its UDP port).
    void send(const QByteArray& datagram);
    QList<Datagram> received() const;
    bool waitForDatagrams(int count, int timeoutMs = GenerousWaitMs) const;
    // The same wait with the calling thread's event loop held (datagrams
    // arrive in the harness thread): a timer of the console's that counts
    // down meanwhile, such as a busy screen's, cannot fire before the caller
    // has looked, however long a busy machine takes to deliver.
    bool waitForDatagramsHoldingTheLoop(int count, int timeoutMs = GenerousWaitMs) const;
    // Keep the datagrams for received() (on by default).
    void setRecording(bool on);

signals:
    // Each datagram as it arrives, in the harness thread.
    void datagramReceived(const QByteArray& data, const QHostAddress& sender, quint16 senderPort);

private:
    void readPending();

    int m_fd = -1;
    quint16 m_consolePort = 0;
    quint16 m_port = 0;
    QHostAddress m_address;
    mutable QMutex m_mutex;             // guards m_received and m_recording
    QList<Datagram> m_received;
    bool m_recording = true;
};

class DeviceHarness {
public:
    enum Part {
        SerialLines = 0x01,
        SoundKeyDevice = 0x02,
        EncoderDevice = 0x04,
        KeyFallbackDevice = 0x08,
        LedDevice = 0x10,
        KeyServerSocket = 0x20,
        AllParts = 0x3F,
    };
    Q_DECLARE_FLAGS(Parts, Part)

    // Builds the parts under root + "/dev" and root + "/serverSocketKey".
    explicit DeviceHarness(const QString& root, Parts parts = AllParts);
    ~DeviceHarness();

    DeviceHarness(const DeviceHarness&) = delete;
    DeviceHarness& operator=(const DeviceHarness&) = delete;

    // "GAIN_FX_FD", "FADER_FD", "PC_FD"; null when not built.
    SerialLine* line(const QString& portName) const;
    // "SOUND_KEY_FD", "ENCODER_DEV_FD", "UNIX_KEY_FD" (the fallback
    // "/dev/DEV_KEY"), "LED_DEV_FD"; null when not built.
    DeviceFifo* fifo(const QString& portName) const;
    KeyServer* keyServer() const { return m_keyServer; }

    // A UDP peer bound to address (a loopback address such as "127.0.0.2")
    // and port (0: any), talking to the console's port; null when the
    // address cannot be bound. The harness owns it.
    UdpPeer* addUdpPeer(const QString& address, quint16 port, quint16 consolePort);

    // A device that comes back after its end was closed: a fresh end of
    // the FIFO in place of the old one, so the console's open descriptor
    // works again. Returns the new end (the old one is gone).
    DeviceFifo* reopenFifo(const QString& portName);
    // A line plugged in again under a descriptor the console holds open: a
    // new pseudo-terminal pair whose slave takes the place of consoleFd
    // (dup2), at the line's settings. Boards must be attached anew. Returns
    // the new line (the old one is gone).
    SerialLine* replugLine(const QString& portName, int consoleFd);

    // Runs fn in the harness thread and waits for it.
    void runInHarnessThread(const std::function<void()>& fn) const;
    // Runs fn in the thread of the line portName (which must be built) and
    // waits for it: what was queued to the line before has been done.
    void runInLineThread(const QString& portName, const std::function<void()>& fn) const;

    // Sends a kernel-event datagram from a netlink socket of our own (port
    // id not 0) to the netlink address portId; false with the reason when
    // the system refuses netlink.
    static bool sendNetlinkUnicast(quint32 portId, const QByteArray& datagram, QString* reason);

private:
    // A serial line's thread; its worker is the parent of the line.
    struct LineThread {
        explicit LineThread(const QString& portName);
        WorkerThread thread;
        QObject* home = nullptr;
    };
    // The line's own thread, started on first use; harness thread or the
    // constructor.
    QObject* lineHome(const QString& portName);
    static void runIn(QObject* home, const std::function<void()>& fn);

    QString m_root;
    mutable WorkerThread m_thread;
    QObject* m_home = nullptr;          // parent of every other end, in the harness thread
    std::map<QString, std::unique_ptr<LineThread>> m_lineThreads;
    QHash<QString, SerialLine*> m_lines;
    QHash<QString, DeviceFifo*> m_fifos;
    KeyServer* m_keyServer = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DeviceHarness::Parts)
