// The reader against simulated devices: the port table, the poll set, what
// reaches the read queue from every kind of port, console discovery, the
// multiplexed line and the serial set-up.

#include "core/comcon.h"
#include "device_harness.h"
#include "devices/ports/cdownreadport.h"
#include "devices/ports/serial_port.h"
#include "log_capture.h"
#include "testenvironment.h"
#include "thread_spy.h"

#include <QTest>

#include <fcntl.h>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

QByteArray hex(const char* text)
{
    return hexBytes(text);
}

// Collects the lines the devices library logs (from any thread).
class DeviceLogCapture : public LogCapture {
public:
    DeviceLogCapture() : LogCapture(QStringLiteral("vevoro.devices.*.debug=true\nvevoro.devices.traffic.debug=false")) {}
};

} // namespace

class ReadPortTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyPortOpensInTheTable();
    void everyPolledPortReachesTheQueue();
    void missingDevicesAreLeftOut();
    void keyServerMissingFallsBackToTheKeyDevice();
    void emptyTableEndsTheThread();
    void ledDeviceIsNeverPolled();
    void serialLinesAreSetUp();
    void unlistedRateLeavesTheSpeed();
    void lineSetUpRejectsUnknownSettings_data();
    void lineSetUpRejectsUnknownSettings();
    void discoveryFromAnotherConsoleIsAnswered();
    void discoveryFromOurOwnAddressIsData();
    void discoveryAnswerReportsTheConsole();
    void peerPortTextIsTheRawForm_data();
    void peerPortTextIsTheRawForm();
    void multiplexedLineSplitsIntoLogicalPorts();
    void multiplexedFrameSplitOverReads();
    void pollSetLosesAndRegainsAPort();
    void keyServerEndOfFileLeavesThePollSet();
    void hotplugFromAProcessIsDropped();
    void hotplugFromTheKernelIsQueued();
    void readQueueTakesEverythingAtOnce();
    void pacedLineReadsAtItsBaudRate_data();
    void pacedLineReadsAtItsBaudRate();

private:
    // Builds the harness (parts), opens the ports and starts the reader.
    void startConsole(DeviceHarness::Parts parts = DeviceHarness::AllParts);
    // Waits until the queue holds at least count chunks and takes them all.
    QList<ReadDataStr> takeChunks(int count, int timeoutMs = GenerousWaitMs);
    QStringList names(const QList<ReadDataStr>& chunks) const;
    QSet<QString> nameSet(const QList<ReadDataStr>& chunks) const;

    TestEnvironment env;
    std::unique_ptr<DeviceHarness> harness;
    std::unique_ptr<CDownReadPort> reader;
    QList<ReadDataStr> taken;
};

// SysData.ip is shared state that the discovery tests set before starting the reader; clearing it
// here keeps one test's address from turning another test's datagrams into answers or data.
void ReadPortTest::init()
{
    comCon::SysData.ip.clear();
    taken.clear();
}

// Order matters: the reader thread is stopped and destroyed before the port table is closed and
// the harness tears down its simulated devices, so no descriptor is polled after its other end has
// gone.
void ReadPortTest::cleanup()
{
    // The reader first: it must not watch ends the harness is closing.
    if (reader)
        reader->stop();
    reader.reset();
    CDownReadPort::closePorts();
    harness.reset();
}

void ReadPortTest::startConsole(DeviceHarness::Parts parts)
{
    harness = std::make_unique<DeviceHarness>(env.root(), parts);
    // Built fresh for each test; tests that skip startConsole create their own reader or none, and
    // cleanup copes with either.
    reader = std::make_unique<CDownReadPort>();
    reader->init();
    reader->start(QThread::InheritPriority);
    // The key server is only usable once the reader has connected to it, so tests that use it
    // would race without this wait.
    if (parts & DeviceHarness::KeyServerSocket)
        QVERIFY(harness->keyServer()->waitForClient());
}

// Chunks can arrive over several takeAll calls, so they collect in the member 'taken' until there
// are at least count of them. The result may hold more than count, or fewer if the wait times out;
// waitUntil's result is ignored here, so callers compare sizes themselves.
QList<ReadDataStr> ReadPortTest::takeChunks(int count, int timeoutMs)
{
    waitUntil([&] {
        taken += reader->readQueue().takeAll();
        return taken.size() >= count;
    }, timeoutMs);
    QList<ReadDataStr> result;
    // Swapping empties 'taken', so the next call starts from nothing.
    result.swap(taken);
    return result;
}

QStringList ReadPortTest::names(const QList<ReadDataStr>& chunks) const
{
    QStringList list;
    for (const ReadDataStr& chunk : chunks)
        list.append(chunk.type.name);
    return list;
}

// For chunks from different ports whose relative order is not fixed by the test.
QSet<QString> ReadPortTest::nameSet(const QList<ReadDataStr>& chunks) const
{
    const QStringList list = names(chunks);
    return QSet<QString>(list.begin(), list.end());
}

void ReadPortTest::everyPortOpensInTheTable()
{
    startConsole();
    QStringList expected{"SOUND_KEY_FD", "ENCODER_DEV_FD", "LED_DEV_FD", "GAIN_FX_FD", "FADER_FD",
                         "PC_FD", "UNIX_KEY_FD", "NET_UDP_FD"};
    // Some sandboxes refuse netlink; the console then runs without hot-plug.
    if (comCon::portDescriptors().contains(QStringLiteral("NET_HOTPLUG_FD")))
        expected.append(QStringLiteral("NET_HOTPLUG_FD"));
    // The table's key order need not match the expected list, so both are sorted before comparing.
    QStringList opened = comCon::portDescriptors().keys();
    opened.sort();
    expected.sort();
    QCOMPARE(opened, expected);
    // A descriptor of 0 or below would mean a failed open left in the table.
    for (int fd : comCon::portDescriptors())
        QVERIFY(fd > 0);
}

void ReadPortTest::everyPolledPortReachesTheQueue()
{
    startConsole();
    // 52 is 0x34, and the code reaches the queue as four bytes with the low byte first: 34000000.
    harness->fifo("SOUND_KEY_FD")->sendCode(52);
    QCOMPARE(takeChunks(1).value(0).data, hex("34000000"));
    // The same byte order holds for a larger code: 0x01020304 arrives as 04030201.
    harness->fifo("ENCODER_DEV_FD")->sendCode(0x01020304);
    QCOMPARE(takeChunks(1).value(0).data, hex("04030201"));
    harness->keyServer()->sendCode(161712);
    QCOMPARE(takeChunks(1).value(0).type.name, QStringLiteral("UNIX_KEY_FD"));
    harness->line("GAIN_FX_FD")->send(hex("fd32e2 05"));
    harness->line("FADER_FD")->send(hex("a530f0"));

    QList<ReadDataStr> chunks = takeChunks(2);
    QCOMPARE(chunks.size(), 2);
    // Each chunk carries its port and the time it was queued; nothing else.
    for (const ReadDataStr& chunk : chunks) {
        // Serial lines and devices leave the address and port empty; only UDP chunks fill them in,
        // as checked below.
        QVERIFY(chunk.type.ip.isEmpty() && chunk.type.port.isEmpty());
        QVERIFY(chunk.time.isValid());
        QVERIFY(qAbs(chunk.time.msecsTo(QTime::currentTime())) < 5000);
    }
    QCOMPARE(nameSet(chunks), (QSet<QString>{"GAIN_FX_FD", "FADER_FD"}));

    UdpPeer* peer = harness->addUdpPeer("127.0.0.1", 0, env.udpPort());
    QVERIFY(peer);
    peer->send(hex("ad2156 00 0001 00 00"));
    chunks = takeChunks(1);
    QCOMPARE(chunks.size(), 1);
    QCOMPARE(chunks[0].type.name, QStringLiteral("NET_UDP_FD"));
    QCOMPARE(chunks[0].type.ip, QStringLiteral("127.0.0.1"));
    QCOMPARE(chunks[0].data, hex("ad2156 00 0001 00 00"));
}

void ReadPortTest::missingDevicesAreLeftOut()
{
    DeviceLogCapture log;
    // Only the serial lines and the sound key device exist here, so the encoder, LED and key
    // devices fail to open.
    startConsole(DeviceHarness::SerialLines | DeviceHarness::SoundKeyDevice);
    for (const char* name : {"ENCODER_DEV_FD", "LED_DEV_FD", "UNIX_KEY_FD"})
        QVERIFY2(!comCon::portDescriptors().contains(QLatin1String(name)), name);
    // Each missing device is reported exactly once, not once per retry or poll.
    QCOMPARE(LogCapture::count("Not find Drv_Encoder device"), 1);
    QCOMPARE(LogCapture::count("Not find Drv_Led device"), 1);
    QCOMPARE(LogCapture::count("Not find Drv_Key device"), 1);
    // Each names the file it looked for.
    for (const char* file : {"/dev/DEV_ENCODER", "/dev/DEV_LED", "/dev/DEV_KEY"})
        QCOMPARE(LogCapture::count(env.path(QLatin1String(file))), 1);

    // The rest is still polled.
    harness->fifo("SOUND_KEY_FD")->sendCode(7);
    harness->line("FADER_FD")->send(hex("01"));
    QCOMPARE(nameSet(takeChunks(2)), (QSet<QString>{"SOUND_KEY_FD", "FADER_FD"}));
}

void ReadPortTest::keyServerMissingFallsBackToTheKeyDevice()
{
    // The key server socket is left out but the fallback device is present, so UNIX_KEY_FD is
    // opened on that device instead.
    startConsole(DeviceHarness::SerialLines | DeviceHarness::SoundKeyDevice | DeviceHarness::EncoderDevice
                 | DeviceHarness::KeyFallbackDevice | DeviceHarness::LedDevice);
    QVERIFY(comCon::portDescriptors().contains("UNIX_KEY_FD"));
    harness->fifo("UNIX_KEY_FD")->sendCode(116);
    const QList<ReadDataStr> chunks = takeChunks(1);
    QCOMPARE(names(chunks), QStringList{"UNIX_KEY_FD"});
    // 116 is 0x74, queued low byte first just as from the other key device.
    QCOMPARE(chunks[0].data, hex("74000000"));
}

void ReadPortTest::emptyTableEndsTheThread()
{
    DeviceLogCapture log;
    // No init() call and an emptied table: the thread must end by itself within 30 s, log the
    // empty table once and queue nothing.
    reader = std::make_unique<CDownReadPort>();
    comCon::clearPortDescriptors();
    reader->start();
    QVERIFY(reader->wait(30000));
    QCOMPARE(LogCapture::count("file fd is empty!"), 1);
    QCOMPARE(reader->readQueue().count(), 0);
}

void ReadPortTest::ledDeviceIsNeverPolled()
{
    DeviceLogCapture log;
    startConsole();
    // One fewer "add fd" line than there are ports, because LED_DEV_FD is never added to the poll
    // set.
    QVERIFY(waitUntil([] { return LogCapture::count("add fd") >= comCon::portDescriptors().size() - 1; }));
    for (const QString& line : LogCapture::lines())
        QVERIFY2(!(line.contains("add fd") && line.contains("LED_DEV_FD")), qPrintable(line));

    // The LED device takes the console's writes.
    const QByteArray image(56, '\x5a');
    QCOMPARE(::write(comCon::portDescriptor(QStringLiteral("LED_DEV_FD")), image.constData(), size_t(image.size())), ssize_t(56));
    QVERIFY(waitUntil([&] { return harness->fifo("LED_DEV_FD")->received() == image; }));
}

void ReadPortTest::serialLinesAreSetUp()
{
    startConsole();
    // The two control lines run at 115200 and PC_FD at 460800; all three must be raw 8-bit, no
    // parity, one stop bit.
    QCOMPARE(harness->line("GAIN_FX_FD")->baudRate(), 115200);
    QCOMPARE(harness->line("FADER_FD")->baudRate(), 115200);
    QCOMPARE(harness->line("PC_FD")->baudRate(), 460800);
    for (const char* name : {"GAIN_FX_FD", "FADER_FD", "PC_FD"})
        QVERIFY2(harness->line(name)->isRaw8N1(), name);
}

void ReadPortTest::unlistedRateLeavesTheSpeed()
{
    startConsole();
    const int fd = comCon::portDescriptor(QStringLiteral("FADER_FD"));
    // 100000 is not a rate set_speed knows, so the line keeps the 115200 it had; 9600 is known and
    // is applied.
    CSerialPort::set_speed(fd, 100000);
    QCOMPARE(harness->line("FADER_FD")->baudRate(), 115200);
    CSerialPort::set_speed(fd, 9600);
    QCOMPARE(harness->line("FADER_FD")->baudRate(), 9600);
}

void ReadPortTest::lineSetUpRejectsUnknownSettings_data()
{
    // result is what set_Parity returns: 1 when the settings are accepted, 0 when rejected. The
    // rows show parity letters are accepted in either case ('e', 's' and 'O'), while 'M', 6 data
    // bits and 3 stop bits are refused.
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("result");
    QTest::newRow("8N1") << 8 << 1 << int('N') << 1;
    QTest::newRow("7E2") << 7 << 2 << int('e') << 1;
    QTest::newRow("odd") << 8 << 1 << int('O') << 1;
    QTest::newRow("space") << 8 << 1 << int('s') << 1;
    QTest::newRow("6 data bits") << 6 << 1 << int('N') << 0;
    QTest::newRow("mark parity") << 8 << 1 << int('M') << 0;
    QTest::newRow("3 stop bits") << 8 << 3 << int('N') << 0;
}

void ReadPortTest::lineSetUpRejectsUnknownSettings()
{
    QFETCH(int, dataBits);
    QFETCH(int, stopBits);
    QFETCH(int, parity);
    QFETCH(int, result);
    // Only the serial lines are needed; the port is opened directly, without a reader or the port
    // table.
    harness = std::make_unique<DeviceHarness>(env.root(), DeviceHarness::SerialLines);
    const int fd = CSerialPort::Open(env.path("/dev/ttymxc2"));
    QVERIFY(fd > 0);
    QCOMPARE(CSerialPort::set_Parity(fd, dataBits, stopBits, parity), result);
    ::close(fd);
    // Opening a path with no device behind it returns a negative descriptor.
    QVERIFY(CSerialPort::Open(env.path("/dev/missing")) < 0);
}

void ReadPortTest::discoveryFromAnotherConsoleIsAnswered()
{
    comCon::SysData.ip = QStringLiteral("127.0.0.1");   // before the reader thread reads it
    startConsole(DeviceHarness::SerialLines);
    UdpPeer* other = harness->addUdpPeer("127.0.0.2", 0, env.udpPort());
    QVERIFY(other);
    // A leading 00 byte and a trailing 00 byte surround the request, yet it is still recognised.
    other->send(hex("00 f21820 00"));   // the request anywhere in the datagram
    QVERIFY(other->waitForDatagrams(1));
    const UdpPeer::Datagram answer = other->received().constFirst();
    QCOMPARE(answer.data, hex("f11820"));
    // The answer must come from the console's own UDP port, not from a separate socket.
    QCOMPARE(answer.senderPort, env.udpPort());
    // Gives the reader time to queue the datagram if it wrongly treated it as data; the request
    // must be consumed by the answer.
    QTest::qWait(50);
    QCOMPARE(reader->readQueue().count(), 0);
}

void ReadPortTest::discoveryFromOurOwnAddressIsData()
{
    comCon::SysData.ip = QStringLiteral("127.0.0.1");   // before the reader thread reads it
    startConsole(DeviceHarness::SerialLines);
    UdpPeer* self = harness->addUdpPeer("127.0.0.1", 0, env.udpPort());
    QVERIFY(self);
    // The same request bytes, sent from the address in SysData.ip, are treated as ordinary data:
    // queued and not answered.
    self->send(hex("f21820"));
    const QList<ReadDataStr> chunks = takeChunks(1);
    QCOMPARE(names(chunks), QStringList{"NET_UDP_FD"});
    QCOMPARE(chunks[0].data, hex("f21820"));
    QTest::qWait(50);
    QVERIFY(self->received().isEmpty());
}

void ReadPortTest::discoveryAnswerReportsTheConsole()
{
    startConsole(DeviceHarness::SerialLines);
    // The answer bytes do not produce data; instead sigObjIp is emitted from the reader thread
    // with the sender's address as its first argument.
    ThreadSpy found(reader.get(), &CDownReadPort::sigObjIp);
    UdpPeer* other = harness->addUdpPeer("127.0.0.2", 0, env.udpPort());
    QVERIFY(other);
    other->send(hex("f11820"));
    // The reader thread may report before a wait() would start, so wait on the count.
    QTRY_VERIFY_WITH_TIMEOUT(!found.isEmpty(), 10000);
    QCOMPARE(found.at(0).at(0).toString(), QStringLiteral("127.0.0.2"));
    QCOMPARE(reader->readQueue().count(), 0);
}

void ReadPortTest::peerPortTextIsTheRawForm_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("text");
    // The text is the port's two bytes taken in network order and read back as a host number: 5000
    // is 0x1388, swapped to 0x8813 = 34835; 8080 is 0x1F90, swapped to 0x901F = 36895.
    QTest::newRow("5000") << 5000 << "34835";
    QTest::newRow("8080") << 8080 << "36895";
}

void ReadPortTest::peerPortTextIsTheRawForm()
{
    QFETCH(int, port);
    QFETCH(QString, text);
    startConsole(DeviceHarness::SerialLines);
    UdpPeer* peer = harness->addUdpPeer("127.0.0.3", quint16(port), env.udpPort());
    // The peer needs this exact local port; if it is in use the row cannot run.
    if (!peer)
        QSKIP("the peer's port is taken on this machine");
    peer->send(hex("01"));
    const QList<ReadDataStr> chunks = takeChunks(1);
    QCOMPARE(chunks.value(0).type.port, text);
    QCOMPARE(chunks.value(0).type.ip, QStringLiteral("127.0.0.3"));
}

void ReadPortTest::multiplexedLineSplitsIntoLogicalPorts()
{
    DeviceLogCapture log;
    startConsole(DeviceHarness::SerialLines);
    // Garbage, four frames (one per port), an unknown port and an empty
    // payload waiting for one more byte, all in one write.
    harness->line("PC_FD")->send(hex("0102 c8b4e1 f0 0002 aabb  c8b4e1 f1 0001 cc  c8b4e1 fa 0001 dd"
                                     "c8b4e1 fb 0003 112233  c8b4e1 99 0001 ee  c8b4e1 f0 0000"));
    QList<ReadDataStr> chunks = takeChunks(4);
    // Frames come out in stream order; the frame with port byte 99 produces no chunk, and the
    // leading 0102 produces none either.
    QCOMPARE(names(chunks), (QStringList{"PC_FD", "CEN_CTL_FD", "SLAVE_B", "SLAVE_A"}));
    QCOMPARE(chunks[0].data, hex("aabb"));
    QCOMPARE(chunks[1].data, hex("cc"));
    QCOMPARE(chunks[3].data, hex("112233"));
    for (const ReadDataStr& chunk : chunks)
        QVERIFY(chunk.type.ip.isEmpty() && chunk.type.port.isEmpty());
    // The whole write yields exactly one error line.
    QVERIFY(waitUntil([] { return LogCapture::count("==== error :") == 1; }));

    QTest::qWait(50);
    // The zero-length frame at the end is not queued until one more byte arrives on the line; that
    // byte does not show up as payload.
    QCOMPARE(reader->readQueue().count(), 0);   // the empty frame still waits
    harness->line("PC_FD")->send(hex("00"));
    chunks = takeChunks(1);
    QCOMPARE(names(chunks), QStringList{"PC_FD"});
    QVERIFY(chunks[0].data.isEmpty());
}

void ReadPortTest::multiplexedFrameSplitOverReads()
{
    startConsole(DeviceHarness::SerialLines);
    Faults split;
    // With a split size of 3 and a 20 ms gap, the 313 bytes take about 105 pieces and roughly 2 s
    // to arrive, hence the 10 s wait below.
    split.splitSize = 3;
    split.splitGapMs = 20;
    harness->line("PC_FD")->setFaults(Direction::ToConsole, split);
    const QByteArray payload = QByteArray(300, '\x42');
    // The length 012c is 300, matching the payload, so the frame must be rebuilt across many reads
    // before the following CEN_CTL_FD frame is parsed.
    harness->line("PC_FD")->send(hex("c8b4e1 fb 012c") + payload + hex("c8b4e1 f1 0001 07"));
    const QList<ReadDataStr> chunks = takeChunks(2, 10000);
    QCOMPARE(names(chunks), (QStringList{"SLAVE_A", "CEN_CTL_FD"}));
    QCOMPARE(chunks[0].data, payload);
}

void ReadPortTest::pollSetLosesAndRegainsAPort()
{
    DeviceLogCapture log;
    startConsole(DeviceHarness::SerialLines);
    // Waiting until every port has been added keeps the removal below from racing the reader's own
    // adds.
    QVERIFY(waitUntil([] { return LogCapture::count("add fd") >= comCon::portDescriptors().size(); }));
    reader->onDeleteEpollFb(SendType("FADER_FD"));
    QCOMPARE(LogCapture::count("onDeleteEpollFb"), 1);
    // An unknown name is ignored and logs nothing, so the count stays at 1.
    reader->onDeleteEpollFb(SendType("NO_SUCH_FD"));   // nothing happens
    QCOMPARE(LogCapture::count("onDeleteEpollFb"), 1);

    // FADER_FD is outside the poll set, so its bytes stay unread while GAIN_FX_FD is still
    // delivered.
    harness->line("FADER_FD")->send(hex("a1d4b5"));
    harness->line("GAIN_FX_FD")->send(hex("01"));
    QCOMPARE(names(takeChunks(1)), QStringList{"GAIN_FX_FD"});
    QTest::qWait(100);
    QCOMPARE(reader->readQueue().count(), 0);

    // Back in the set, the bytes that waited are read.
    reader->onEpollAddFd(comCon::portDescriptor(QStringLiteral("FADER_FD")));
    const QList<ReadDataStr> chunks = takeChunks(1);
    QCOMPARE(names(chunks), QStringList{"FADER_FD"});
    QCOMPARE(chunks[0].data, hex("a1d4b5"));
}

void ReadPortTest::keyServerEndOfFileLeavesThePollSet()
{
    DeviceLogCapture log;
    startConsole();
    // End of file on the key server socket is logged once, naming UNIX_KEY_FD, and the socket
    // leaves the poll set so it is not reported again.
    harness->keyServer()->closeClient();
    QVERIFY(waitUntil([] { return LogCapture::count("end of file") == 1; }));
    QVERIFY(LogCapture::count("UNIX_KEY_FD") >= 1);
    // Only once, and the other ports are still read.
    harness->line("FADER_FD")->send(hex("02"));
    QCOMPARE(names(takeChunks(1)), QStringList{"FADER_FD"});
    QCOMPARE(LogCapture::count("end of file"), 1);
}

void ReadPortTest::hotplugFromAProcessIsDropped()
{
    DeviceLogCapture log;
    startConsole(DeviceHarness::SerialLines);
    if (!comCon::portDescriptors().contains("NET_HOTPLUG_FD"))
        QSKIP("the sandbox refuses the hot-plug socket");
    QString reason;
    // The message is sent as unicast from this process's pid, so it does not come from the kernel
    // and must be dropped with a log line.
    if (!DeviceHarness::sendNetlinkUnicast(quint32(::getpid()), "add@/devices/platform/usb/block/sda", &reason))
        QSKIP(qPrintable(reason));
    QVERIFY(waitUntil([] { return LogCapture::count("not from the kernel") == 1; }));
    QCOMPARE(reader->readQueue().count(), 0);
}

void ReadPortTest::hotplugFromTheKernelIsQueued()
{
    reader = std::make_unique<CDownReadPort>();
    // Called directly, without starting the thread. Netlink messages from the kernel carry sender
    // port id 0, so only the first datagram is queued; the one from 4711 is dropped.
    reader->handleHotplugDatagram("add@/devices/platform/usb/block/sda", 0);
    reader->handleHotplugDatagram("add@/devices/platform/usb/block/sdb", 4711);
    const QList<ReadDataStr> chunks = reader->readQueue().takeAll();
    QCOMPARE(names(chunks), QStringList{"NET_HOTPLUG_FD"});
    QCOMPARE(chunks[0].data, QByteArray("add@/devices/platform/usb/block/sda"));
}

void ReadPortTest::readQueueTakesEverythingAtOnce()
{
    ReadQueue queue;
    // With a 10 ms limit and an empty queue, the wait times out and returns nothing.
    QVERIFY(queue.waitAndTakeAll(10).isEmpty());
    queue.append("a", SendType("FADER_FD"));
    queue.append("b", SendType("PC_FD"));
    queue.append("c", SendType("SLAVE_A"));
    // Without a limit the call returns at once, since chunks are waiting, and hands over all three
    // together in the order they were appended.
    const QList<ReadDataStr> all = queue.waitAndTakeAll();
    QCOMPARE(all.size(), 3);
    QCOMPARE(all[2].data, QByteArray("c"));
    // The semaphore went with them: the next wait finds nothing.
    QVERIFY(queue.waitAndTakeAll(20).isEmpty());

    // A taker sleeping in the wait wakes for the next chunk.
    QList<ReadDataStr> woken;
    // The taker blocks in the wait until "d" is appended 20 ms later; the 30 s limit only bounds a
    // hang.
    std::thread taker([&] { woken = queue.waitAndTakeAll(30000); });
    QThread::msleep(20);
    queue.append("d", SendType("GAIN_FX_FD"));
    taker.join();
    QCOMPARE(woken.size(), 1);

    // A taker waiting without a limit is woken to stop with nothing, and
    // the wake-up leaves nothing behind for the next wait.
    woken.append(ReadDataStr{});
    std::thread stopping([&] { woken = queue.waitAndTakeAll(); });
    // wakeTaker releases an unlimited wait with an empty list, and the 20 ms wait after it shows
    // that no wake-up is left pending.
    queue.wakeTaker();
    stopping.join();
    QVERIFY(woken.isEmpty());
    QVERIFY(queue.waitAndTakeAll(20).isEmpty());
}

void ReadPortTest::pacedLineReadsAtItsBaudRate_data()
{
    QTest::addColumn<int>("size");
    // At 115200 baud a line carries 11520 bytes a second. A line that was
    // idle has saved up no time for the next bytes: 27 take 2.3 ms.
    QTest::newRow("a frame on an idle line") << 27;
    // 5760 bytes take 500 ms, more than the line takes up at once.
    QTest::newRow("more than the line holds") << 5760;
}

void ReadPortTest::pacedLineReadsAtItsBaudRate()
{
    QFETCH(int, size);
    startConsole(DeviceHarness::SerialLines);
    SerialLine* line = harness->line("FADER_FD");
    QCOMPARE(line->baudRate(), 115200);
    line->setPacedReading(true);
    // An empty task is run on the line's thread, and timing starts only after it has returned.
    harness->runInLineThread(QStringLiteral("FADER_FD"), [] {});
    const QByteArray block(size, '\x11');
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(::write(comCon::portDescriptor(QStringLiteral("FADER_FD")), block.constData(), size_t(size)), ssize_t(size));
    QVERIFY(waitUntil([&] { return line->received().size() == size; }));
    // The floor is the time the line needs at 11520 bytes a second; for 5760 bytes that is exactly
    // 500,000,000 ns, and receiving faster would mean the pacing was skipped.
    const qint64 lineNs = qint64(size) * 1'000'000'000 / 11520;
    QVERIFY2(clock.nsecsElapsed() >= lineNs, qPrintable(QStringLiteral("%1 ns for %2 bytes, the line needs %3 ns")
                                                            .arg(clock.nsecsElapsed()).arg(size).arg(lineNs)));
}

QTEST_GUILESS_MAIN(ReadPortTest)
#include "test_readport.moc"
