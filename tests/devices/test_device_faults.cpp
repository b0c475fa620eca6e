// The device side when devices misbehave, against the device harness: ends
// that go away under the writer (a FIFO's reader, a serial line), lines that
// deliver junk, stray bytes on the key device and a meter stream whose writer
// stops. Whatever happens, it is said once per run of it on a port, and the
// port's return is said once with how much there was; nothing spins.

#include "boards.h"
#include "core/comcon.h"
#include "core/metatypes.h"
#include "core/platform.h"
#include "device_harness.h"
#include "devices/ports/cdownreadport.h"
#include "devices/ports/cdownwriteport.h"
#include "devices/hub/cmsghandle.h"
#include "devices/ports/multiplex.h"
#include "devices/audio/tqrecorddata.h"
#include "log_capture.h"
#include "meter_stream.h"
#include "testenvironment.h"
#include "thread_spy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>

#include <csignal>
#include <numeric>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 30000;
// How long an end stays gone while the console keeps writing to it, and the
// pace of those writes (the small displays' meters go out five times a
// second).
constexpr int kDeadMs = 5000;
constexpr int kWritePaceMs = 200;
// Junk arrives in pieces of this size.
constexpr int kJunkPiece = 64;
// How long the meter stream's writer stays away.
constexpr int kStreamGapMs = 2000;

// The lock key of the panel.
constexpr quint32 kLockKey = 1110;

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Junk that can start no frame of any port: every header's first byte is
// above 0x7F.
QByteArray junk(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char& byte : bytes)
        byte = char(random.bounded(0x80));
    return bytes;
}

// How the hub's log names a network peer: its address and port.
QString peerPortText(const UdpPeer* peer)
{
    return QStringLiteral("NET_UDP_FD %1:%2").arg(peer->address().toString()).arg(peer->port());
}

// CPU time a thread of this process has used, found by its name.
qint64 threadCpuMs(const QByteArray& name)
{
    const QString tasks = QStringLiteral("/proc/self/task");
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + QLatin1Char('/') + tid + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name)
            continue;
        QFile stat(tasks + QLatin1Char('/') + tid + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        // After the name in parentheses: state is field 3, utime 14, stime 15.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        const qint64 ticks = fields.value(11).toLongLong() + fields.value(12).toLongLong();
        return ticks * 1000 / ::sysconf(_SC_CLK_TCK);
    }
    return -1;
}

} // namespace

class DeviceFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void writesToAnEndThatWentAwayAreReportedOncePerRun_data();
    void writesToAnEndThatWentAwayAreReportedOncePerRun();
    void junkIsReportedOncePerRunOfIt_data();
    void junkIsReportedOncePerRunOfIt();
    void strayBytesOnTheKeyDeviceCostNoLaterCode_data();
    void strayBytesOnTheKeyDeviceCostNoLaterCode();
    void theProcessIdGoesToAKeyServerThatStoppedReadingWithoutASignal();
    void aMeterStreamWhoseWriterStopsIsWaitedForWithoutSpinning();

private:
    // Opens the harness's ports into the port table; with threads, the
    // reader and the message thread run on them.
    void openPorts(bool withThreads);

    TestEnvironment env;
    std::unique_ptr<DeviceHarness> harness;
    std::unique_ptr<CDownReadPort> reader;
    std::unique_ptr<CMsgHandle> hub;
};

void DeviceFaultsTest::initTestCase()
{
    // As the program does: a write to an end that has gone is an error the
    // writer reports, not a signal that ends the process.
    std::signal(SIGPIPE, SIG_IGN);
    registerMessageTypes();
}

void DeviceFaultsTest::init()
{
    env.resetSharedState();
    comCon::EN_CTL.store(true);
    comCon::INITEND.store(true);
    comCon::EN_KEY.store(true);
    harness = std::make_unique<DeviceHarness>(env.root());
}

void DeviceFaultsTest::cleanup()
{
    if (hub)
        hub->stop();
    if (reader)
        reader->stop();
    hub.reset();
    reader.reset();
    CDownReadPort::closePorts();
    harness.reset();
}

void DeviceFaultsTest::openPorts(bool withThreads)
{
    reader = std::make_unique<CDownReadPort>();
    reader->init();
    if (!withThreads)
        return;
    hub = std::make_unique<CMsgHandle>(reader->readQueue());
    reader->start();
    hub->start();
    QVERIFY(harness->keyServer()->waitForClient());
}

// The console's port behind a target, how its far end goes away and comes
// back: a FIFO's reader closes and a new one opens; a serial line hangs up
// and a new one is plugged in under the same descriptor.
void DeviceFaultsTest::writesToAnEndThatWentAwayAreReportedOncePerRun_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("isLine");
    QTest::newRow("LED device whose reader closed") << "LED_DEV_FD" << "LED_DEV_FD" << false;
    QTest::newRow("small displays on a DSP line that hung up") << "SCREEN_FD" << "GAIN_FX_FD" << true;
    QTest::newRow("expansion unit on a PC link that hung up") << "SLAVE_A" << "PC_FD" << true;
}

void DeviceFaultsTest::writesToAnEndThatWentAwayAreReportedOncePerRun()
{
    QFETCH(QString, target);
    QFETCH(QString, port);
    QFETCH(bool, isLine);
    openPorts(false);
    LogCapture log(QStringLiteral("vevoro.devices.*.debug=false"));
    CDownWritePort writer;
    const QByteArray frame = hex("b1a5f1000102030405");

    if (isLine)
        harness->line(port)->closeEnd();
    else
        harness->fifo(port)->closeEnd();

    int writes = 0;
    QElapsedTimer dead;
    dead.start();
    while (dead.elapsed() < kDeadMs) {
        writer.Write(SendType(target), frame);
        ++writes;
        QTest::qWait(kWritePaceMs);
    }
    const QStringList failures = LogCapture::linesWith(QStringLiteral("write failed on ") + target);
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures.first().contains(isLine ? "Input/output error" : "Broken pipe"), qPrintable(failures.first()));

    // Back: the next write goes through and says how many did not.
    ByteEndpoint* end = isLine ? static_cast<ByteEndpoint*>(harness->replugLine(port, comCon::portDescriptor(port)))
                               : harness->reopenFifo(port);
    QVERIFY(end);
    writer.Write(SendType(target), frame);
    QVERIFY(waitUntil([&] { return end->received().contains(frame); }, kWaitMs));
    QCOMPARE(LogCapture::linesWith(QStringLiteral("%1 takes writes again after %2 failed writes").arg(port).arg(writes))
                 .size(),
             1);
    QCOMPARE(LogCapture::count(QStringLiteral("write failed on")), 1);
}

// Where junk arrives, how, and a good frame of that port after it.
void DeviceFaultsTest::junkIsReportedOncePerRunOfIt_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QByteArray>("goodFrame");
    QTest::newRow("DSP line") << "GAIN_FX_FD" << hex("e5a7be01");
    QTest::newRow("fader line") << "FADER_FD" << hex("a530f0");
    QTest::newRow("expansion unit A on the PC link") << "SLAVE_A" << hex("af32a10700");
    QTest::newRow("network peer") << "NET_UDP_FD" << PcPeer::request(1, hex("00fff7"));
}

void DeviceFaultsTest::junkIsReportedOncePerRunOfIt()
{
    QFETCH(QString, port);
    QFETCH(QByteArray, goodFrame);
    openPorts(true);
    // The console's default: the bytes themselves are not logged.
    LogCapture log(QStringLiteral("vevoro.devices.*.debug=true\nvevoro.devices.traffic.debug=false"));

    UdpPeer* peer = port == QLatin1String("NET_UDP_FD")
        ? harness->addUdpPeer(QStringLiteral("127.0.0.2"), 0, env.udpPort())
        : nullptr;
    const QString portText = peer ? peerPortText(peer) : port;
    const auto send = [&](const QByteArray& bytes) {
        if (peer)
            peer->send(bytes);
        else if (port == QLatin1String("SLAVE_A"))
            harness->line(QStringLiteral("PC_FD"))->send(MultiplexEnd::wrap(0xFB, bytes));
        else
            harness->line(port)->send(bytes);
    };
    const QString junkLine = QStringLiteral("%1 delivers junk").arg(portText);
    const QString backLine = QStringLiteral("%1 delivers frames again after").arg(portText);

    // Junk in many reads, for a good while after the port was first found
    // to deliver it.
    int pieces = 0;
    QElapsedTimer sending;
    sending.start();
    while (LogCapture::count(junkLine) == 0 && sending.elapsed() < kWaitMs) {
        send(junk(kJunkPiece, quint32(++pieces)));
        QTest::qWait(5);
    }
    QCOMPARE(LogCapture::count(junkLine), 1);
    for (int i = 0; i < 40; ++i) {
        send(junk(kJunkPiece, quint32(++pieces)));
        QTest::qWait(5);
    }

    send(goodFrame);
    QVERIFY2(waitUntil([&] { return LogCapture::count(backLine) == 1; }, kWaitMs), qPrintable(port));
    QCOMPARE(LogCapture::count(junkLine), 1);
    // Nothing else was said about the junk, nor was it dumped: the log is a
    // small part of what arrived.
    const QStringList lines = LogCapture::lines();
    const int logged = std::accumulate(lines.cbegin(), lines.cend(), 0,
                                       [](int sum, const QString& line) { return sum + line.size(); });
    QVERIFY2(logged * 4 < pieces * kJunkPiece, qPrintable(lines.join(QLatin1Char('\n'))));
}

// Stray bytes read on their own, then the lock key twice.
void DeviceFaultsTest::strayBytesOnTheKeyDeviceCostNoLaterCode_data()
{
    QTest::addColumn<QByteArray>("stray");
    QTest::newRow("two zero bytes") << hex("0000");
    QTest::newRow("one byte") << hex("07");
    QTest::newRow("three bytes") << hex("5a0400");
    QTest::newRow("a code and a half") << hex("00000000 0000");
}

void DeviceFaultsTest::strayBytesOnTheKeyDeviceCostNoLaterCode()
{
    QFETCH(QByteArray, stray);
    openPorts(true);
    LogCapture log(QStringLiteral("vevoro.devices.*.debug=false"));
    ThreadSpy locks(hub.get(), &CMsgHandle::sigLock);
    const bool lockedBefore = comCon::Adjust_Lock.load();

    DeviceFifo* keys = harness->fifo(QStringLiteral("SOUND_KEY_FD"));
    keys->send(stray);
    QVERIFY(waitUntil([] { return LogCapture::count(QStringLiteral("SOUND_KEY_FD delivers junk")) == 1; }, kWaitMs));

    keys->sendCode(kLockKey);
    QTRY_COMPARE_WITH_TIMEOUT(locks.size(), 1, kWaitMs);
    QCOMPARE(comCon::Adjust_Lock.load(), !lockedBefore);
    keys->sendCode(kLockKey);
    QTRY_COMPARE_WITH_TIMEOUT(locks.size(), 2, kWaitMs);
    QCOMPARE(comCon::Adjust_Lock.load(), lockedBefore);
    QCOMPARE(LogCapture::count(QStringLiteral("SOUND_KEY_FD delivers frames again after")), 1);
}

// The key server asks for the process id and has stopped reading: the
// answer fails (with the signal ignored only as the program ignores it, a
// send that raised it would end this test too) and is reported.
void DeviceFaultsTest::theProcessIdGoesToAKeyServerThatStoppedReadingWithoutASignal()
{
    // Raised as it would be without the program's own setting.
    std::signal(SIGPIPE, SIG_DFL);
    auto ignoreAgain = qScopeGuard([] { std::signal(SIGPIPE, SIG_IGN); });
    openPorts(true);
    LogCapture log(QStringLiteral("vevoro.devices.*.debug=false"));

    harness->keyServer()->stopReading();
    harness->keyServer()->sendCode(778899);
    QVERIFY(waitUntil([] { return LogCapture::count(QStringLiteral("writing the process id")) == 1; }, kWaitMs));
    QVERIFY(LogCapture::linesWith(QStringLiteral("writing the process id")).first().contains("Broken pipe"));
}

void DeviceFaultsTest::aMeterStreamWhoseWriterStopsIsWaitedForWithoutSpinning()
{
    MeterStreamFeeder meters(env.root());
    qputenv("ALSA_CONFIG_PATH", meters.alsaConfigPath().toLocal8Bit());
    Platform::setCaptureDevice(MeterStreamFeeder::pcmName());
    LogCapture log(QStringLiteral("vevoro.devices.*.debug=false"));

    TQRecordData capture;
    capture.setObjectName(QStringLiteral("meter capture"));
    capture.start();
    QVERIFY(capture.recordSound());
    // Running: the stream's levels (-54 to -6 dB) reach the meters.
    const auto metering = [] {
        const int level = comCon::AllLevel[0].left;
        return level >= -60 && level <= -5;
    };
    QVERIFY(waitUntil(metering, kWaitMs));

    meters.setWriting(false);
    QVERIFY(waitUntil([] { return LogCapture::count(QStringLiteral("the stream gives nothing")) == 1; }, kWaitMs));
    const qint64 cpuBefore = threadCpuMs("meter capture");
    QVERIFY(cpuBefore >= 0);
    QElapsedTimer gap;
    gap.start();
    QTest::qWait(kStreamGapMs);
    const qint64 cpu = threadCpuMs("meter capture") - cpuBefore;
    const qint64 wall = gap.elapsed();
    QVERIFY2(cpu * 10 < wall, qPrintable(QStringLiteral("%1 ms of CPU in %2 ms").arg(cpu).arg(wall)));

    meters.setWriting(true);
    QVERIFY(waitUntil([] { return LogCapture::count(QStringLiteral("the stream is back after")) == 1; }, kWaitMs));
    QCOMPARE(LogCapture::count(QStringLiteral("the stream gives nothing")), 1);
    capture.finish();
}

QTEST_GUILESS_MAIN(DeviceFaultsTest)
#include "test_device_faults.moc"
