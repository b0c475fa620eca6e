/*
 * Opens serial devices, sets their termios attributes and writes whole buffers to a descriptor.
 * Each setter reads the current attributes, changes only its own flags, flushes pending input and
 * output, and applies the result at once. Rates converts baud numbers to termios speed constants
 * and back.
 */
#include "devices/ports/serial_port.h"

#include "devices/ports/ports_log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct Rate {
    int baud;
    speed_t constant;
};

constexpr Rate Rates[] = {
    {0, B0}, {50, B50}, {75, B75}, {110, B110}, {134, B134}, {150, B150}, {200, B200},
    {300, B300}, {600, B600}, {1200, B1200}, {1800, B1800}, {2400, B2400}, {4800, B4800},
    {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
    {230400, B230400}, {460800, B460800},
};

// Call right after the failing call, since the message reads errno.
void reportSerialErrno(const char* what)
{
    qCWarning(lcPorts, "%s: %s", what, std::strerror(errno));
}

} // namespace

int CSerialPort::Open(const QString& path)
{
    return OpenDev(path.toLocal8Bit().constData());
}

int CSerialPort::OpenDev(const char* path)
{
    // Not the controlling terminal: a line that hangs up must not signal us.
    return ::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
}

// A descriptor that is not a terminal fails tcgetattr and returns quietly. A baud not in Rates,
// e.g. 14400, neither flushes nor changes the line.
void CSerialPort::set_speed(int fd, int baud)
{
    termios options;
    if (::tcgetattr(fd, &options) != 0)
        return;
    for (const Rate& rate : Rates) {
        if (rate.baud != baud)
            continue;
        ::tcflush(fd, TCIOFLUSH);
        ::cfsetispeed(&options, rate.constant);
        ::cfsetospeed(&options, rate.constant);
        if (::tcsetattr(fd, TCSANOW, &options) != 0)
            reportSerialErrno("tcsetattr fd1");
        return;
    }
}

int CSerialPort::baudOf(unsigned int speed)
{
    for (const Rate& rate : Rates) {
        if (rate.constant == speed)
            return rate.baud;
    }
    return -1;
}

int CSerialPort::set_Parity(int fd, int dataBits, int stopBits, int parity)
{
    termios options;
    // Every failure returns before tcsetattr, so a rejected argument leaves the line untouched.
    if (::tcgetattr(fd, &options) != 0) {
        reportSerialErrno("SetupSerial 1");
        return 0;
    }
    options.c_cflag &= ~tcflag_t(CSIZE);
    switch (dataBits) {
    case 7: options.c_cflag |= CS7; break;
    case 8: options.c_cflag |= CS8; break;
    default:
        qCWarning(lcPorts, "Unsupported data size\n");
        return 0;
    }
    switch (parity) {
    case 'n': case 'N':
        options.c_cflag &= ~tcflag_t(PARENB);
        options.c_iflag &= ~tcflag_t(INPCK);
        break;
    case 'o': case 'O':
        options.c_cflag |= PARODD | PARENB;
        options.c_iflag |= INPCK;
        break;
    case 'e': case 'E':
        options.c_cflag |= PARENB;
        options.c_cflag &= ~tcflag_t(PARODD);
        options.c_iflag |= INPCK;
        break;
    case 's': case 'S':
        options.c_cflag &= ~tcflag_t(PARENB);
        options.c_cflag &= ~tcflag_t(CSTOPB);
        break;
    default:
        qCWarning(lcPorts, "Unsupported parity\n");
        return 0;
    }
    switch (stopBits) {
    case 1: options.c_cflag &= ~tcflag_t(CSTOPB); break;
    case 2: options.c_cflag |= CSTOPB; break;
    default:
        qCWarning(lcPorts, "Unsupported stop bits\n");
        return 0;
    }
    // Bytes pass unchanged both ways: there is no CR/NL translation, and 0x11 or 0x13 in a frame
    // is data, not XON/XOFF.
    options.c_oflag &= ~tcflag_t(OPOST | ONLCR | OCRNL);
    options.c_iflag &= ~tcflag_t(BRKINT | ICRNL | INLCR | IGNCR | IXON | IXANY | IXOFF);
    options.c_lflag &= ~tcflag_t(ISIG | ICANON | ECHO | ECHOE);
    options.c_cc[VMIN] = 1;
    options.c_cc[VTIME] = 1;
    ::tcflush(fd, TCIOFLUSH);
    if (::tcsetattr(fd, TCSANOW, &options) != 0) {
        reportSerialErrno("SetupSerial 3");
        return 0;
    }
    return 1;
}

// Example: for 1000 bytes, the first write takes 600 and the next fails with EAGAIN. If the line
// drains within stallMs, the last 400 go and 1000 is returned; otherwise 600 is returned with
// errno EAGAIN.
qint64 CSerialPort::writeAll(int fd, const QByteArray& bytes, int stallMs)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd waitFor{fd, POLLOUT, 0};
            int ready;
            // An interrupted poll starts the full stallMs wait again.
            while ((ready = ::poll(&waitFor, 1, stallMs)) < 0 && errno == EINTR) {
            }
            // A timeout sets EAGAIN; any other outcome without POLLOUT, including a poll error or
            // a hang-up, sets EIO.
            if (ready > 0 && (waitFor.revents & POLLOUT))
                continue;
            // Still full after the wait, or hung up.
            errno = ready == 0 ? EAGAIN : EIO;
        }
        // A write that takes no byte, or fails with any other error, ends the loop.
        break;
    }
    return done;
}
