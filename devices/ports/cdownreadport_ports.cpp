// Opening the console's ports into the port table.

#include "devices/ports/cdownreadport.h"

#include "core/comcon.h"
#include "core/platform.h"
#include "core/ports.h"
#include "devices/ports/ports_log.h"
#include "devices/ports/serial_port.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/netlink.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

void reportPortErrno(const char* what)
{
    qCWarning(lcPorts, "%s: %s", what, std::strerror(errno));
}

// Opens a device file below the platform root; -1 on failure. The open
// itself never waits (a FIFO standing in for a driver in a desktop root
// would block it until a peer appears); reads are blocking again after.
int openDevice(const char* consolePath, int flags)
{
    const int fd = ::open(Platform::path(QLatin1String(consolePath)).toLocal8Bit().constData(),
                          flags | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

QString devicePath(const char* consolePath)
{
    return Platform::path(QLatin1String(consolePath));
}

// A device found is named once, as a missing one is: where it was found and
// the port it serves.
void enter(const QString& portName, int fd, const QString& where)
{
    qCInfo(lcPorts).noquote() << "Found" << where << "as" << portName;
    comCon::setPortDescriptor(portName, fd);
}

} // namespace

void CDownReadPort::init()
{
    comCon::clearPortDescriptors();
    devicePortInit();
    SerialPortInit();
    networkInit();
}

void CDownReadPort::devicePortInit()
{
    // Each missing device is named once, with the file that was looked for.
    const int keyFd = openDevice("/dev/DEV_SOUND_KEY", O_RDWR);
    if (keyFd < 0)
        qCWarning(lcPorts) << "Not find Drv_Key device" << devicePath("/dev/DEV_SOUND_KEY");
    else
        enter(CorePort::Keys, keyFd, devicePath("/dev/DEV_SOUND_KEY"));

    const int encoderFd = openDevice("/dev/DEV_ENCODER", O_RDONLY);
    if (encoderFd < 0)
        qCWarning(lcPorts) << "Not find Drv_Encoder device" << devicePath("/dev/DEV_ENCODER");
    else
        enter(CorePort::Encoders, encoderFd, devicePath("/dev/DEV_ENCODER"));

    const int ledFd = openDevice("/dev/DEV_LED", O_WRONLY);
    if (ledFd < 0) {
        qCWarning(lcPorts) << "Not find Drv_Led device" << devicePath("/dev/DEV_LED");
    } else {
        enter(CorePort::Leds, ledFd, devicePath("/dev/DEV_LED"));
    }
}

void CDownReadPort::SerialPortInit()
{
    openSerialLine(CorePort::DspAndEffects, "/dev/ttymxc3", 115200, "Can't Open Gain Port", "Set Parity Error");
    openSerialLine(CorePort::Faders, "/dev/ttymxc2", 115200, "Can't Open fader Port", "Set Parity Error");
    openSerialLine(CorePort::PcLink, "/dev/ttymxc0", 460800, "Can't Open pc Port", "pc Set Parity Error");
}

void CDownReadPort::openSerialLine(const QString& portName, const char* consolePath, int baud,
                                   const char* openFailure, const char* setupFailure)
{
    const QString path = devicePath(consolePath);
    // Named apart, so nothing freed between the open and errno's reading.
    const QByteArray native = path.toLocal8Bit();
    const int fd = CSerialPort::OpenDev(native.constData());
    const int openError = errno;
    // Descriptor 0 is never a line the console opened itself.
    if (fd < 1) {
        if (fd == 0)
            ::close(fd);
        // One line per missing line: which port, its file and why.
        qCWarning(lcPorts, "%s %s: %s", openFailure, qPrintable(path),
                  fd == 0 ? "descriptor 0" : std::strerror(openError));
        return;
    }
    CSerialPort::set_speed(fd, baud);
    // A line whose set-up fails is still entered: it works at its old settings.
    if (CSerialPort::set_Parity(fd, 8, 1, 'N') == 0)
        qCWarning(lcPorts, "%s on %s", setupFailure, qPrintable(path));
    enter(portName, fd, path);
}

void CDownReadPort::networkInit()
{
    openKeyServer();
    openHotplugSocket();
    openUdpSocket();
}

void CDownReadPort::openKeyServer()
{
    const QByteArray serverPath = devicePath("/serverSocketKey").toLocal8Bit();
    int serverError = 0;   // why the server could not be reached
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        serverError = errno;
    } else {
        // Autobound in the abstract namespace: no file is left behind in
        // the working directory, and two consoles cannot take each other's.
        sockaddr_un self{};
        self.sun_family = AF_UNIX;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&self), sizeof(sa_family_t)) != 0)
            reportPortErrno("bind");

        sockaddr_un server{};
        server.sun_family = AF_UNIX;
        if (serverPath.size() >= int(sizeof server.sun_path)) {
            serverError = ENAMETOOLONG;
        } else {
            std::memcpy(server.sun_path, serverPath.constData(), size_t(serverPath.size()));
            if (::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0) {
                enter(CorePort::KeyServer, fd, QString::fromLocal8Bit(serverPath));
                return;
            }
            serverError = errno;
        }
        ::close(fd);
    }
    // The key device stands in for the server; either missing is said in
    // one line with the other's fate.
    fd = openDevice("/dev/DEV_KEY", O_RDONLY);
    if (fd < 0) {
        qCWarning(lcPorts).nospace() << "Not find Drv_Key device " << devicePath("/dev/DEV_KEY")
                                     << ", nor the key server " << QString::fromLocal8Bit(serverPath) << ": "
                                     << std::strerror(serverError);
        return;
    }
    qCWarning(lcPorts, "connect to the key server %s: %s; keys come from the key device", serverPath.constData(),
              std::strerror(serverError));
    enter(CorePort::KeyServer, fd, devicePath("/dev/DEV_KEY"));
}

void CDownReadPort::openHotplugSocket()
{
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT);
    if (fd < 0) {
        reportPortErrno("socket");
        qCDebug(lcPorts) << "NET_HOTPLUG_FD bind error";
        return;
    }
    const int receiveBuffer = 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_pid = quint32(::getpid());
    address.nl_groups = 1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        reportPortErrno("bind");
        qCDebug(lcPorts) << "NET_HOTPLUG_FD bind error";
        ::close(fd);
        return;
    }
    enter(CorePort::NetHotplug, fd, QStringLiteral("the kernel's device events"));
}

void CDownReadPort::openUdpSocket()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        qCWarning(lcPorts) << "create socket SOCK_DGRAM error!";
        return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(Platform::udpPort());
    // The socket is kept even when the port is taken: it can still send
    // discovery answers and the writer's datagrams.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        reportPortErrno("bind");
    const int broadcast = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &broadcast, sizeof broadcast);
    enter(CorePort::NetUdp, fd, QStringLiteral("UDP port %1").arg(Platform::udpPort()));
}

void CDownReadPort::closePorts()
{
    for (int fd : comCon::portDescriptors())
        ::close(fd);
    comCon::clearPortDescriptors();
}
