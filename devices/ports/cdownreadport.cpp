// The reader thread: waiting on the ports and queuing what they deliver.

#include "devices/ports/cdownreadport.h"

#include "core/comcon.h"
#include "core/ports.h"
#include "core/prompt_wakeup.h"
#include "devices/ports/ports_log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <linux/netlink.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Each read or recvfrom takes at most this many bytes; a longer datagram is cut to 4096 bytes,
// while a stream keeps the rest for its next readiness.
constexpr int ReadSize = 4096;
// Used both as the size hint for epoll_create, which must be positive, and as the most events
// taken from one epoll_wait.
constexpr int MaxEvents = 20;

void reportErrno(const char* what)
{
    qCWarning(lcPorts, "%s: %s", what, std::strerror(errno));
}

// The peer's port as the console has always written it: the two bytes of the
// port in network order read as a little-endian number ("36895" for 8080).
// The writer turns the text back into a socket address without swapping, so
// an answer reaches the sender; peers know their port by this text.
QString rawPortText(const sockaddr_in& address)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&address.sin_port);
    // bytes[0] becomes the low byte: port 8080 is stored as 0x1F, 0x90 and reads as 0x901F.
    return QString::number(quint16(bytes[0] | (bytes[1] << 8)));
}

bool addForReading(int epollFd, int fd)
{
    // Level-triggered EPOLLIN, so unread data keeps the fd ready; the fd itself is stored so run
    // can dispatch on it.
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    return ::epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event) == 0;
}

} // namespace

// The demultiplexer hands each payload it splits from the PcLink stream to onSpiDataHandle; if
// eventfd fails, m_wakeFd stays negative and run refuses to start polling.
CDownReadPort::CDownReadPort(QObject* parent)
    : QThread(parent),
      m_demux([this](int port, const QByteArray& payload) { onSpiDataHandle(port, payload); })
{
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0)
        reportErrno("eventfd");
}

CDownReadPort::~CDownReadPort()
{
    // The thread is stopped before the eventfd it waits on is closed.
    stop();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void CDownReadPort::stop()
{
    if (isRunning()) {
        // Writing 1 makes the eventfd readable, which wakes epoll_wait so run returns, and wait
        // then joins the thread.
        const quint64 one = 1;
        if (::write(m_wakeFd, &one, sizeof one) != sizeof one)
            reportErrno("eventfd");
        wait();
    }
    // The counter is drained so that a later run does not see the eventfd ready and quit at once;
    // the nonblocking eventfd gives EAGAIN when it is already empty.
    quint64 drained = 0;
    if (m_wakeFd >= 0 && ::read(m_wakeFd, &drained, sizeof drained) < 0 && errno != EAGAIN)
        reportErrno("eventfd");
    // Exchanging to -1 first makes onDeleteEpollFb and onEpollAddFd see that there is no poll set
    // before the descriptor is closed.
    const int epollFd = m_epollFd.exchange(-1);
    if (epollFd >= 0)
        ::close(epollFd);
}

void CDownReadPort::run()
{
    // A board's answer is read as soon as it arrives, not after a busy
    // thread's time slice.
    PromptWakeup::requestForThisThread();
    // With no ports the thread ends without polling.
    const QHash<QString, int> ports = comCon::portDescriptors();
    if (ports.isEmpty()) {
        qCWarning(lcPorts) << "file fd is empty!";
        return;
    }
    const int epollFd = ::epoll_create(MaxEvents);
    if (epollFd < 0) {
        reportErrno("epoll_create");
        return;
    }
    // Published so the slots can change the poll set while this thread waits; on an early return
    // below, stop closes it.
    m_epollFd = epollFd;
    // The wake eventfd is registered first, because without it stop could never end the loop.
    if (m_wakeFd < 0 || !addForReading(epollFd, m_wakeFd)) {
        reportErrno("epoll_ctl: error");
        return;
    }
    for (auto it = ports.cbegin(); it != ports.cend(); ++it) {
        // The LED device is write-only.
        if (it.key() == CorePort::Leds)
            continue;
        qCDebug(lcPorts) << "add fd" << it.value() << it.key();
        if (!addForReading(epollFd, it.value())) {
            reportErrno("epoll_ctl: error");
            return;
        }
    }
    epoll_event events[MaxEvents];
    for (;;) {
        // No timeout; EINTR is retried silently, and other errors are logged and retried.
        const int ready = ::epoll_wait(epollFd, events, MaxEvents, -1);
        if (ready < 0) {
            if (errno != EINTR)
                reportErrno("epoll_pwait");
            continue;
        }
        for (int i = 0; i < ready; ++i) {
            // The wake event ends the thread at once, leaving other ready ports of the same batch
            // unread.
            if (events[i].data.fd == m_wakeFd)
                return;
            HandleFd(epollFd, events[i].data.fd);
        }
    }
}

void CDownReadPort::HandleFd(int epollFd, int fd)
{
    const QString portName = comCon::portName(fd);
    if (portName == CorePort::NetUdp)
        handleUdp(fd);
    else if (portName == CorePort::NetHotplug)
        handleHotplug(fd);
    else
        handleStream(epollFd, fd, portName);
}

void CDownReadPort::handleUdp(int fd)
{
    char buffer[ReadSize];
    sockaddr_in source{};
    socklen_t sourceSize = sizeof source;
    // One datagram per readiness; a larger one is truncated to the buffer.
    const ssize_t count = ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&source), &sourceSize);
    if (count < 0) {
        reportErrno("recvfrom()");
        return;
    }
    if (count == 0) {
        qCDebug(lcPorts) << "closeed!";
        return;
    }
    const QByteArray datagram(buffer, int(count));
    char addressText[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &source.sin_addr, addressText, sizeof addressText);
    const QString address = QString::fromLatin1(addressText);

    // Our own discovery broadcast comes back to us: that one is data.
    const QByteArray answer = comCon::discoveryAnswer();
    // A discovery request from another host is answered straight to its sender and not queued.
    if (datagram.contains(comCon::discoveryRequest()) && address != comCon::SysData.ip) {
        if (::sendto(fd, answer.constData(), size_t(answer.size()), 0,
                     reinterpret_cast<const sockaddr*>(&source), sourceSize) < 0)
            reportErrno("set socket error...");
        else
            qCDebug(lcPorts) << "ok ";
        return;
    }
    // A datagram containing the discovery answer only reports the sender's address; both checks
    // match the text anywhere in the datagram.
    if (datagram.contains(answer)) {
        emit sigObjIp(address);
        return;
    }
    // Other datagrams are queued with the sender's address and port text, so a reply can reach it.
    queue(datagram, SendType(CorePort::NetUdp, address, rawPortText(source)));
}

void CDownReadPort::handleHotplug(int fd)
{
    char buffer[ReadSize];
    sockaddr_nl source{};
    socklen_t sourceSize = sizeof source;
    const ssize_t count = ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&source), &sourceSize);
    if (count > 0)
        handleHotplugDatagram(QByteArray(buffer, int(count)), source.nl_pid);
}

void CDownReadPort::handleHotplugDatagram(const QByteArray& datagram, quint32 senderPortId)
{
    // Any local process may unicast to our netlink address; only the
    // kernel reports devices.
    if (senderPortId != 0) {
        qCDebug(lcPorts) << "hot-plug event not from the kernel dropped, sender" << senderPortId;
        return;
    }
    queue(datagram, SendType(CorePort::NetHotplug));
}

void CDownReadPort::handleStream(int epollFd, int fd, const QString& portName)
{
    char buffer[ReadSize];
    // One read per readiness; level triggering brings the fd back while data remains.
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count > 0) {
        const QByteArray chunk(buffer, int(count));
        // PcLink bytes go through the demultiplexer, which queues per-port payloads; other ports
        // are queued chunk by chunk.
        if (portName == CorePort::PcLink)
            m_demux.feed(chunk);
        else
            queue(chunk, SendType(portName));
        return;
    }
    // A port at end of file (the key server went away) or broken for good
    // would be reported ready again at once, for ever.
    if (count == 0)
        leavePollSet(epollFd, fd, portName, "end of file");
    else if (errno != EINTR && errno != EAGAIN)
        leavePollSet(epollFd, fd, portName, std::strerror(errno));
}

void CDownReadPort::leavePollSet(int epollFd, int fd, const QString& portName, const char* why)
{
    qCWarning(lcPorts) << "port" << portName << why << "- no longer polled";
    // The fd is only removed from the poll set; it stays open.
    if (::epoll_ctl(epollFd, EPOLL_CTL_DEL, fd, nullptr) != 0)
        reportErrno("EPOLL_CTL_DEL:");
}

void CDownReadPort::queue(const QByteArray& data, const SendType& type)
{
    // All received data, from every port and from the demultiplexer, enters the queue here tagged
    // with its source.
    m_queue.append(data, type);
}

void CDownReadPort::onSpiDataHandle(int port, QByteArray payload)
{
    // A port number with no name is dumped in hex and dropped.
    const QString name = comCon::IntProtToString(port);
    if (name.isEmpty()) {
        qCWarning(lcPorts) << "==== error :" << payload.toHex(' ');
        return;
    }
    queue(payload, SendType(name));
}

void CDownReadPort::onDeleteEpollFb(SendType type)
{
    // An unknown port name gives a negative fd and is ignored; with no poll set, only a warning is
    // logged.
    const int fd = comCon::portDescriptor(type.name);
    if (fd < 0)
        return;
    const int epollFd = m_epollFd;
    if (epollFd < 0 || ::epoll_ctl(epollFd, EPOLL_CTL_DEL, fd, nullptr) != 0)
        qCWarning(lcPorts) << "EPOLL_CTL_DEL:" << type.name;
    qCDebug(lcPorts) << "onDeleteEpollFb" << type.name;
}

void CDownReadPort::onEpollAddFd(int fd)
{
    qCDebug(lcPorts) << "add fd" << fd;
    // This fails when the thread is not polling, because m_epollFd is then -1.
    const int epollFd = m_epollFd;
    if (epollFd < 0 || !addForReading(epollFd, fd))
        reportErrno("epoll_ctl: error");
}
