#pragma once

// The reader: opens every device file, serial line and socket of the console
// into the port table (comCon::setPortDescriptor), then in a thread of its own waits on all
// of them (but the LED device) with epoll and queues each chunk read, tagged
// with its port and time, on the read queue for the message thread.
//
// Two kinds of traffic never reach the queue as read: console discovery
// datagrams on the UDP port (answered or reported here), and the multiplexed
// line "PC_FD", whose frames are queued one payload at a time under their
// logical port names.
//
// Threads: init(), the slots and stop() run in the thread that owns the object
// (the GUI thread); run() is the reader thread. The port table is filled by
// init() before the thread starts and only read while it runs.

#include "devices/ports/multiplex.h"
#include "devices/ports/read_queue.h"

#include <QByteArray>
#include <QString>
#include <QThread>

#include <atomic>

class CDownReadPort : public QThread {
    Q_OBJECT
public:
    using ReadDataStr = ::ReadDataStr;

    explicit CDownReadPort(QObject* parent = nullptr);
    ~CDownReadPort() override;  // stop()

    // Empties the port table and opens every port in the console's order:
    // devicePortInit(), SerialPortInit(), networkInit(). A port that fails to
    // open is logged and left out.
    void init();
    void devicePortInit();
    void SerialPortInit();
    void networkInit();

    // Wakes the reader thread out of its wait and joins it. The port
    // descriptors stay open (the owner closes them with closePorts()).
    void stop();

    // Closes every descriptor of the port table and empties it; call after
    // stop().
    static void closePorts();

    // The chunks read so far, for the message thread.
    ReadQueue& readQueue() { return m_queue; }

    // Reads one ready descriptor of the port table.
    void HandleFd(int epollFd, int fd);

    // Hands the hot-plug handling one kernel event datagram as if read from
    // the netlink socket, with the sender's port id (0: the kernel). Events
    // from anyone but the kernel are dropped.
    void handleHotplugDatagram(const QByteArray& datagram, quint32 senderPortId);

public slots:
    // Takes the named port out of the poll set, e.g. while a boot loader on
    // that line is spoken to directly; an unknown name does nothing.
    void onDeleteEpollFb(SendType type);
    // Puts a descriptor (back) into the poll set for reading.
    void onEpollAddFd(int fd);
    // Queues one demultiplexed payload of the line "PC_FD" under its logical
    // port name; an unknown port byte is logged and the payload dropped.
    void onSpiDataHandle(int port, QByteArray payload);

signals:
    // A console answered a discovery request from this address.
    void sigObjIp(QString ip);

protected:
    void run() override;

private:
    void openSerialLine(const QString& portName, const char* consolePath, int baud,
                        const char* openFailure, const char* setupFailure);
    void openKeyServer();
    void openHotplugSocket();
    void openUdpSocket();
    void handleUdp(int fd);
    void handleHotplug(int fd);
    void handleStream(int epollFd, int fd, const QString& portName);
    void leavePollSet(int epollFd, int fd, const QString& portName, const char* why);
    void queue(const QByteArray& data, const SendType& type);

    ReadQueue m_queue;
    MultiplexDemux m_demux;             // reader thread only
    std::atomic<int> m_epollFd{-1};     // made by run(), closed by stop()
    int m_wakeFd = -1;                  // eventfd that ends the wait in run()
    std::atomic<bool> m_stopping{false};
};
