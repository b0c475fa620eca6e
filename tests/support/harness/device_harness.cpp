/*
 * Builds the simulated devices a console opens under a root directory. Each serial device path is
 * a symlink to a raw pseudo-terminal slave, and each line runs in a thread of its own. Device
 * FIFOs, a Unix-socket key server and, on request, UDP peers live in one harness thread. Every
 * object is created in its thread through runIn(), which blocks the caller until that thread has
 * finished, so the maps are filled when the call returns. The destructor stops the line threads,
 * then the harness thread, then removes every path it may have made.
 */
#include "device_harness.h"

#include "devices/ports/serial_port.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/netlink.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// portName keys m_lines and names the line's thread; devicePath is taken relative to the harness
// root.
struct LineSpec {
    const char* portName;
    const char* devicePath;
};

constexpr LineSpec Lines[] = {
    {"GAIN_FX_FD", "/dev/ttymxc3"},
    {"FADER_FD", "/dev/ttymxc2"},
    {"PC_FD", "/dev/ttymxc0"},
};

struct FifoSpec {
    DeviceHarness::Part part;
    const char* portName;
    const char* devicePath;
    // Sets whether the endpoint reads this FIFO: only the LED FIFO carries bytes from the console.
    bool fromConsole;
};

constexpr FifoSpec Fifos[] = {
    {DeviceHarness::SoundKeyDevice, "SOUND_KEY_FD", "/dev/DEV_SOUND_KEY", false},
    {DeviceHarness::EncoderDevice, "ENCODER_DEV_FD", "/dev/DEV_ENCODER", false},
    {DeviceHarness::KeyFallbackDevice, "UNIX_KEY_FD", "/dev/DEV_KEY", false},
    {DeviceHarness::LedDevice, "LED_DEV_FD", "/dev/DEV_LED", true},
};

// Speed of a line before the console sets it up: none of the console's rates.
constexpr speed_t InitialSpeed = B9600;

// A readable endpoint with no rate and no deliver() override, used for the key server's accepted
// connection.
class StreamEndpoint : public ByteEndpoint {
public:
    StreamEndpoint(int fd, QObject* parent) : ByteEndpoint(fd, true, parent) {}
};

// Removes a file, FIFO, socket or link (dangling or not).
void removeEntry(const QString& path)
{
    ::unlink(path.toLocal8Bit().constData());
}

// qFatal ends the process; errno is the one left by the call that failed just before.
void fail(const char* what, const QString& detail)
{
    qFatal("device harness: %s %s: %s", what, qPrintable(detail), std::strerror(errno));
}

// A raw pseudo-terminal pair at the speed no console rate has: the master
// (non-blocking) and the slave's path and descriptor.
struct PtyPair {
    int master = -1;
    int slave = -1;
    QByteArray slavePath;
};

// Any failing step is fatal. grantpt and unlockpt must succeed before the slave can be opened.
PtyPair openPty(const QString& portName)
{
    PtyPair pair;
    pair.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (pair.master < 0 || ::grantpt(pair.master) != 0 || ::unlockpt(pair.master) != 0)
        fail("pseudo-terminal for", portName);
    char slavePath[128];
    if (::ptsname_r(pair.master, slavePath, sizeof slavePath) != 0)
        fail("ptsname for", portName);
    pair.slavePath = slavePath;
    // The slave descriptor stays open with the line, and settings() reads the console's termios
    // through it.
    pair.slave = ::open(slavePath, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pair.slave < 0)
        fail("open", QLatin1String(slavePath));
    // Raw mode at InitialSpeed, so baudRate() shows whether the console has set the line up yet.
    termios t{};
    ::tcgetattr(pair.slave, &t);
    ::cfmakeraw(&t);
    ::cfsetispeed(&t, InitialSpeed);
    ::cfsetospeed(&t, InitialSpeed);
    ::tcsetattr(pair.slave, TCSANOW, &t);
    return pair;
}

// Read-write: never blocks, and keeps both ends present so the console's
// open does not block either.
int openFifoEnd(const QByteArray& path)
{
    // Opening read-write means the open neither blocks nor fails for lack of a peer.
    const int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fail("open", QString::fromLocal8Bit(path));
    return fd;
}

} // namespace

// --- SerialLine -------------------------------------------------------------

SerialLine::SerialLine(const QString& portName, int masterFd, int slaveFd, QObject* parent)
    : ByteEndpoint(masterFd, true, parent),
      m_portName(portName),
      m_slaveFd(slaveFd),
      m_bus([this](const QByteArray& bytes) { send(bytes); }, [this] { return undelivered(); })
{
}

SerialLine::~SerialLine()
{
    // Only the slave is closed here; the master belongs to ByteEndpoint and closeEnd().
    if (m_slaveFd >= 0)
        ::close(m_slaveFd);
}

termios SerialLine::settings() const
{
    // If tcgetattr fails, the all-zero termios is returned as it is.
    termios t{};
    ::tcgetattr(m_slaveFd, &t);
    return t;
}

int SerialLine::baudRate() const
{
    const termios t = settings();
    // Reports the input speed only.
    return CSerialPort::baudOf(::cfgetispeed(&t));
}

bool SerialLine::isRaw8N1() const
{
    const termios t = settings();
    // True only for 8 data bits, no parity, one stop bit, no canonical mode, echo or signals, no
    // output processing, and no flow control or CR/NL translation.
    return (t.c_cflag & CSIZE) == CS8 && !(t.c_cflag & (PARENB | CSTOPB))
        && !(t.c_lflag & (ICANON | ECHO | ECHOE | ISIG)) && !(t.c_oflag & OPOST)
        && !(t.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | BRKINT));
}

QByteArray SerialLine::unclaimed() const
{
    return m_bus.unclaimed();
}

int SerialLine::bytesPerSecond() const
{
    // Ten bits a byte: start, eight data bits, stop.
    const int baud = baudRate();
    // Computed anew at every call, so a speed change by the console paces the following bytes at
    // once; 115200 Bd gives 11520 B/s.
    return baud > 0 ? baud / 10 : 0;
}

void SerialLine::deliver(const QByteArray& bytes)
{
    m_bus.feed(bytes);
}

void SerialLine::attachBoard(SimulatedBoard* board)
{
    if (QThread::currentThread() == thread()) {
        m_bus.attach(board);
        return;
    }
    // The attach always runs in the line's thread, and from another thread the caller waits until
    // it has happened.
    QMetaObject::invokeMethod(this, [this, board] { m_bus.attach(board); }, Qt::BlockingQueuedConnection);
}

// --- DeviceFifo -------------------------------------------------------------

DeviceFifo::DeviceFifo(const QString& portName, int fd, bool fromConsole, QObject* parent)
    : ByteEndpoint(fd, fromConsole, parent), m_portName(portName)
{
}

void DeviceFifo::sendCode(quint32 code)
{
    QByteArray bytes(4, 0);
    // Little-endian: the code 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((code >> (8 * i)) & 0xFF);
    send(bytes);
}

void DeviceFifo::deliver(const QByteArray& bytes)
{
    if (m_observer)
        m_observer(bytes);
}

// --- KeyServer --------------------------------------------------------------

KeyServer::KeyServer(int listenFd, QObject* parent) : QObject(parent), m_listenFd(listenFd)
{
    // The listening socket is non-blocking, so accept() can simply give up when nothing is
    // pending.
    auto* notifier = new QSocketNotifier(m_listenFd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &KeyServer::accept);
}

KeyServer::~KeyServer()
{
    ::close(m_listenFd);
}

void KeyServer::accept()
{
    const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
    // The newest connection replaces the previous one, whose endpoint is deleted.
    delete m_client;
    m_client = new StreamEndpoint(fd, this);
    // Only m_hasClient is locked, because other threads read it through hasClient().
    QMutexLocker locker(&m_mutex);
    m_hasClient = true;
}

bool KeyServer::hasClient() const
{
    QMutexLocker locker(&m_mutex);
    return m_hasClient;
}

bool KeyServer::waitForClient(int timeoutMs) const
{
    return waitUntil([this] { return hasClient(); }, timeoutMs);
}

void KeyServer::sendCode(quint32 code)
{
    // Queued to the server's thread, where m_client is kept; without a client the code is
    // discarded.
    QMetaObject::invokeMethod(this, [this, code] {
        if (!m_client)
            return;
        QByteArray bytes(4, 0);
        for (int i = 0; i < 4; ++i)
            bytes[i] = char((code >> (8 * i)) & 0xFF);
        m_client->send(bytes);
    }, Qt::QueuedConnection);
}

QList<quint32> KeyServer::receivedWords() const
{
    QByteArray bytes;
    // m_client is only touched in the server's thread, so the copy is taken there and the caller
    // waits for it.
    QMetaObject::invokeMethod(const_cast<KeyServer*>(this), [this, &bytes] {
        if (m_client)
            bytes = m_client->received();
    }, QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection);
    QList<quint32> words;
    // Only whole 4-byte words are decoded: 7 received bytes give one word.
    for (int i = 0; i + 4 <= bytes.size(); i += 4) {
        words.append(quint32(quint8(bytes[i])) | quint32(quint8(bytes[i + 1])) << 8
                     | quint32(quint8(bytes[i + 2])) << 16 | quint32(quint8(bytes[i + 3])) << 24);
    }
    return words;
}

void KeyServer::stopReading()
{
    QMetaObject::invokeMethod(this, [this] {
        // Only the reading half is shut down; the endpoint stays and can still send.
        if (m_client)
            ::shutdown(m_client->fd(), SHUT_RD);
    }, QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection);
}

void KeyServer::closeClient()
{
    QMetaObject::invokeMethod(this, [this] {
        delete m_client;
        m_client = nullptr;
        QMutexLocker locker(&m_mutex);
        m_hasClient = false;
    }, QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection);
}

// --- UdpPeer ----------------------------------------------------------------

UdpPeer::UdpPeer(int fd, quint16 consolePort, QObject* parent)
    : QObject(parent), m_fd(fd), m_consolePort(consolePort)
{
    // getsockname reports the bound address and port, including a port the kernel chose when 0 was
    // asked for.
    sockaddr_in self{};
    socklen_t size = sizeof self;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&self), &size);
    m_port = ntohs(self.sin_port);
    m_address = QHostAddress(ntohl(self.sin_addr.s_addr));
    auto* notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &UdpPeer::readPending);
}

UdpPeer::~UdpPeer()
{
    ::close(m_fd);
}

void UdpPeer::send(const QByteArray& datagram)
{
    sockaddr_in console{};
    console.sin_family = AF_INET;
    // Always sends to the console's port on the loopback address.
    console.sin_port = htons(m_consolePort);
    console.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(m_fd, datagram.constData(), size_t(datagram.size()), 0, reinterpret_cast<sockaddr*>(&console),
             sizeof console);
}

void UdpPeer::readPending()
{
    // Large enough for any UDP datagram.
    char buffer[65536];
    for (;;) {
        sockaddr_in sender{};
        socklen_t size = sizeof sender;
        const ssize_t count = ::recvfrom(m_fd, buffer, sizeof buffer, MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr*>(&sender), &size);
        // Reads every queued datagram in one activation; EAGAIN ends the loop.
        if (count < 0)
            return;
        const Datagram datagram{QByteArray(buffer, int(count)), QHostAddress(ntohl(sender.sin_addr.s_addr)),
                                ntohs(sender.sin_port)};
        {
            QMutexLocker locker(&m_mutex);
            if (m_recording)
                m_received.append(datagram);
        }
        // Emitted after the lock is released.
        emit datagramReceived(datagram.data, datagram.sender, datagram.senderPort);
    }
}

void UdpPeer::setRecording(bool on)
{
    QMutexLocker locker(&m_mutex);
    m_recording = on;
    if (!on)
        m_received.clear();
}

QList<UdpPeer::Datagram> UdpPeer::received() const
{
    QMutexLocker locker(&m_mutex);
    return m_received;
}

bool UdpPeer::waitForDatagrams(int count, int timeoutMs) const
{
    return waitUntil([this, count] { return received().size() >= count; }, timeoutMs);
}

bool UdpPeer::waitForDatagramsHoldingTheLoop(int count, int timeoutMs) const
{
    // Sleeps in the caller's thread without running its event loop. Datagrams still arrive because
    // readPending() runs in the harness thread; called from that thread itself, nothing new could
    // arrive.
    QDeadlineTimer deadline(timeoutMs);
    while (received().size() < count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

// --- DeviceHarness ----------------------------------------------------------

DeviceHarness::DeviceHarness(const QString& root, Parts parts)
    : m_root(root), m_thread(QStringLiteral("device harness"))
{
    // The harness thread is started with m_home as the object the construction work runs on.
    QDir().mkpath(m_root + QStringLiteral("/dev"));
    m_home = new QObject;
    m_thread.start(m_home);

    runInHarnessThread([this, parts] {
        // Line links are removed even when SerialLines is not asked for, so no stale link points
        // at a dead pty.
        for (const LineSpec& spec : Lines)
            removeEntry(m_root + QLatin1String(spec.devicePath));
        if (parts & SerialLines) {
            for (const LineSpec& spec : Lines) {
                const PtyPair pair = openPty(QLatin1String(spec.portName));
                const QString link = m_root + QLatin1String(spec.devicePath);
                removeEntry(link);
                if (::symlink(pair.slavePath.constData(), link.toLocal8Bit().constData()) != 0)
                    fail("symlink", link);
                const QString portName = QLatin1String(spec.portName);
                QObject* home = lineHome(portName);
                // The line is created inside its own thread, so its notifiers belong there;
                // capturing by reference is safe because runIn() blocks until this finishes.
                runIn(home, [&] { m_lines.insert(portName, new SerialLine(portName, pair.master, pair.slave, home)); });
            }
        }
        for (const FifoSpec& spec : Fifos) {
            const QByteArray path = (m_root + QLatin1String(spec.devicePath)).toLocal8Bit();
            // A part not built must not be left over from an earlier harness.
            ::unlink(path.constData());
            if (!(parts & spec.part))
                continue;
            if (::mkfifo(path.constData(), 0600) != 0)
                fail("mkfifo", QString::fromLocal8Bit(path));
            // Each FIFO endpoint lives in the harness thread.
            m_fifos.insert(QLatin1String(spec.portName), new DeviceFifo(QLatin1String(spec.portName),
                                                                        openFifoEnd(path), spec.fromConsole, m_home));
        }
        const QByteArray keyServerPath = (m_root + QStringLiteral("/serverSocketKey")).toLocal8Bit();
        ::unlink(keyServerPath.constData());
        if (parts & KeyServerSocket) {
            const QByteArray& path = keyServerPath;
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // sun_path must keep room for the terminating zero; the address was zero-initialised.
            if (path.size() >= int(sizeof address.sun_path))
                qFatal("device harness: key server path too long: %s", path.constData());
            std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
            ::unlink(path.constData());
            // The socket is created non-blocking, which KeyServer::accept() relies on.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
                || ::listen(fd, 4) != 0)
                fail("key server at", QString::fromLocal8Bit(path));
            m_keyServer = new KeyServer(fd, m_home);
        }
    });
}

DeviceHarness::~DeviceHarness()
{
    // Each line and its boards go in the line's thread, the other ends in
    // the harness thread.
    m_lineThreads.clear();
    m_thread.stop();
    // What was built goes with it, so a later console finds no stale device.
    for (const LineSpec& spec : Lines)
        removeEntry(m_root + QLatin1String(spec.devicePath));
    for (const FifoSpec& spec : Fifos)
        removeEntry(m_root + QLatin1String(spec.devicePath));
    removeEntry(m_root + QStringLiteral("/serverSocketKey"));
}

SerialLine* DeviceHarness::line(const QString& portName) const
{
    // Returns null for an unknown port.
    return m_lines.value(portName);
}

DeviceFifo* DeviceHarness::fifo(const QString& portName) const
{
    return m_fifos.value(portName);
}

DeviceFifo* DeviceHarness::reopenFifo(const QString& portName)
{
    const auto spec = std::find_if(std::begin(Fifos), std::end(Fifos),
                                   [&](const FifoSpec& f) { return portName == QLatin1String(f.portName); });
    // Only a port listed in Fifos and built by this harness can be reopened.
    if (spec == std::end(Fifos) || !m_fifos.contains(portName))
        return nullptr;
    DeviceFifo* fresh = nullptr;
    runInHarnessThread([&] {
        // Deleting the old endpoint closes its descriptor. The FIFO itself stays on disk, so the
        // new end opens the same path.
        delete m_fifos.take(portName);
        const QByteArray path = (m_root + QLatin1String(spec->devicePath)).toLocal8Bit();
        fresh = new DeviceFifo(portName, openFifoEnd(path), spec->fromConsole, m_home);
        m_fifos.insert(portName, fresh);
    });
    return fresh;
}

SerialLine* DeviceHarness::replugLine(const QString& portName, int consoleFd)
{
    if (!m_lines.contains(portName) || consoleFd < 0)
        return nullptr;
    SerialLine* fresh = nullptr;
    QObject* home = m_lineThreads.at(portName)->home;
    runIn(home, [&] {
        delete m_lines.take(portName);
        // The new pty replaces the old one in the same line thread and under the same port name.
        const PtyPair pair = openPty(portName);
        // A line that hung up has no settings left to keep.
        termios settings{};
        if (::tcgetattr(consoleFd, &settings) == 0)
            ::tcsetattr(pair.slave, TCSANOW, &settings);
        // The console keeps its descriptor number but now talks to the new slave.
        if (::dup2(pair.slave, consoleFd) < 0)
            fail("dup2 for", portName);
        fresh = new SerialLine(portName, pair.master, pair.slave, home);
        m_lines.insert(portName, fresh);
    });
    return fresh;
}

UdpPeer* DeviceHarness::addUdpPeer(const QString& address, quint16 port, quint16 consolePort)
{
    // Binding happens in the caller's thread; on failure the socket is closed and null returned.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    sockaddr_in self{};
    self.sin_family = AF_INET;
    self.sin_port = htons(port);
    // inet_pton takes only dotted IPv4 text.
    if (::inet_pton(AF_INET, address.toLatin1().constData(), &self.sin_addr) != 1
        || ::bind(fd, reinterpret_cast<sockaddr*>(&self), sizeof self) != 0) {
        ::close(fd);
        return nullptr;
    }
    UdpPeer* peer = nullptr;
    runInHarnessThread([&] { peer = new UdpPeer(fd, consolePort, m_home); });
    return peer;
}

void DeviceHarness::runInHarnessThread(const std::function<void()>& fn) const
{
    runIn(m_home, fn);
}

void DeviceHarness::runInLineThread(const QString& portName, const std::function<void()>& fn) const
{
    runIn(m_lineThreads.at(portName)->home, fn);
}

void DeviceHarness::runIn(QObject* home, const std::function<void()>& fn)
{
    // Running directly in the same thread avoids the deadlock a blocking queued call to its own
    // thread would cause.
    if (QThread::currentThread() == home->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(home, fn, Qt::BlockingQueuedConnection);
}

DeviceHarness::LineThread::LineThread(const QString& portName) : thread(QStringLiteral("line ") + portName)
{
    home = new QObject;
    thread.start(home);
}

QObject* DeviceHarness::lineHome(const QString& portName)
{
    // A port's thread is created at its first request and reused afterwards, for instance by
    // replugLine().
    std::unique_ptr<LineThread>& line = m_lineThreads[portName];
    if (!line)
        line = std::make_unique<LineThread>(portName);
    return line->home;
}

bool DeviceHarness::sendNetlinkUnicast(quint32 portId, const QByteArray& datagram, QString* reason)
{
    // A kobject-uevent socket is opened for each call and closed afterwards.
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT);
    if (fd < 0) {
        if (reason)
            *reason = QStringLiteral("netlink socket refused: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    sockaddr_nl self{};
    self.nl_family = AF_NETLINK;        // port id 0 here: the kernel picks one
    sockaddr_nl target{};
    target.nl_family = AF_NETLINK;
    target.nl_pid = portId;
    // Succeeds only when bind works and sendto sends the whole datagram; otherwise reason, if
    // given, gets errno's text.
    const bool sent = ::bind(fd, reinterpret_cast<sockaddr*>(&self), sizeof self) == 0
        && ::sendto(fd, datagram.constData(), size_t(datagram.size()), 0, reinterpret_cast<sockaddr*>(&target),
                    sizeof target) == datagram.size();
    if (!sent && reason)
        *reason = QStringLiteral("netlink send refused: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    ::close(fd);
    return sent;
}
