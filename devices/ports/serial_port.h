#pragma once

// Set-up of the console's serial lines: open read-write, set the rate, then
// 8 data bits, no parity, one stop bit, raw. Lines are plain descriptors
// owned by the port table; this class only opens and configures them.

#include <QByteArray>
#include <QString>

class CSerialPort {
public:
    // Opens the path (local 8-bit encoding) read-write; -1 on failure, with
    // errno telling why: the caller says it, with what the line is for.
    static int Open(const QString& path);
    static int OpenDev(const char* path);

    // Sets input and output speed when baud is one of the rates the lines
    // know (0 .. 460800); any other rate leaves the line as it was.
    static void set_speed(int fd, int baud);

    // Character size 7 or 8, parity 'N', 'E', 'O' or 'S' (either case), stop
    // bits 1 or 2, and raw mode (no echo, no line editing, no flow control,
    // no output processing; a read returns after 1 byte or 0.1 s).
    // 1 on success, 0 on failure.
    static int set_Parity(int fd, int dataBits, int stopBits, int parity);

    // The rate in baud of a line's speed setting (cfgetispeed), -1 when it
    // is none of the rates above.
    static int baudOf(unsigned int speed);

    // Writes all of bytes to fd. A write the line takes only in part is
    // continued; a full non-blocking line is waited on up to stallMs each
    // time before giving up. Returns the bytes written: less than
    // bytes.size() on failure, with errno telling why.
    static qint64 writeAll(int fd, const QByteArray& bytes, int stallMs);
};
