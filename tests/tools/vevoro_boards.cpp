// The console's boards as a program of their own, for running the console on
// a desktop (scripts/run.sh --boards) or from a test against real devices:
//
//   vevoro_boards [--peers N] [--log FILE] [--without-unit A|B] [ROOT]
//
// In ROOT (or $VEVORO_ROOT) it builds what the console finds in "/dev" and
// beside it (the serial lines as pseudo-terminals, the key, encoder and LED
// FIFOs, the key server's socket; see tests/support/harness/device_harness.h),
// stands every board up behind its line, reading at the line's baud rate as
// the console set it, and feeds the DSP's meter stream into a FIFO that
// ALSA's file plugin reads (meter_stream.h). Both expansion units report
// themselves present, woken and linked (--without-unit leaves one out). A USB
// disk is mounted at ROOT/udisk with a short tone, a scene export and an
// effect export on it, and the media card plays into a FIFO read at the
// card's pace (usb_media.h). With --peers N it also runs N PC
// apps on 127.0.0.2, 127.0.0.3, ... that connect to the console's UDP port
// ($VEVORO_UDP_PORT or the default) and answer its heartbeats (peer_app.h).
//
// Every frame is logged, one line each, to FILE or standard output:
//   <CLOCK_MONOTONIC seconds> <line or peer> <in|out|junk> <hex bytes>
// "in" came from the console, "out" went to it, "junk" are bytes no board
// took as a frame. Peers are named "UDP:address:port"; the LED device logs
// each image the console wrote.
//
// Once everything is up, the meter stream's PCM definition appears at
// ROOT/dev/meter_capture.conf (the media card's at ROOT/dev/media_card.conf
// before it) and every setting a console started by hand needs beside the
// boards is printed on standard error, as one line of NAME=VALUE words for a
// shell. SIGTERM or SIGINT ends the program with code 0, and the devices are
// removed again.

#include "boards.h"
#include "device_harness.h"
#include "meter_stream.h"
#include "peer_app.h"
#include "usb_media.h"

#include "core/core_log.h"
#include "core/platform.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int MaxPeers = 200;

// One line per frame; any thread.
class FrameLog {
public:
    explicit FrameLog(FILE* out) : m_out(out) {}

    void write(const QString& source, const char* direction, const QByteArray& bytes)
    {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const QByteArray line = QByteArray::number(qint64(now.tv_sec)) + '.'
            + QByteArray::number(qint64(now.tv_nsec / 1000)).rightJustified(6, '0') + ' ' + source.toUtf8() + ' '
            + direction + ' ' + bytes.toHex(' ') + '\n';
        QMutexLocker locker(&m_mutex);
        std::fwrite(line.constData(), 1, size_t(line.size()), m_out);
        std::fflush(m_out);
    }

private:
    QMutex m_mutex;
    FILE* m_out;
};

// SIGTERM and SIGINT reach the event loop through a socket pair: the handler
// only writes one byte, which is all a signal handler may safely do.
int signalWriteFd = -1;

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(signalWriteFd, &byte, 1);
}

bool quitOnTerminationSignals(QObject* parent)
{
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0)
        return false;
    signalWriteFd = fds[1];
    auto* notifier = new QSocketNotifier(fds[0], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [fd = fds[0]] {
        char bytes[16];
        while (::read(fd, bytes, sizeof bytes) > 0) {
        }
        QCoreApplication::quit();
    });
    struct sigaction action{};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

// `value` as one word of a shell command line.
QString shellWord(const QString& value)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:,+=@%-]+$"));
    if (plain.match(value).hasMatch())
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// What a console started by hand needs to use these boards, and to keep off
// what is not theirs: an image key of its own (the console's own is the
// board's; without VEVORO_SHM_KEY the desktop's, which scripts/run.sh gives
// too) and dry commands, so a restart, an update or the network script is
// logged, not run.
QString consoleSettings(const QString& root, const MeterStreamFeeder& meters, const MediaPlaybackSink& media)
{
    const int shmKey = qEnvironmentVariableIsSet("VEVORO_SHM_KEY") ? Platform::shmKey() : 0x56560000 + int(::getuid());
    const QList<QPair<const char*, QString>> settings = {
        {"VEVORO_ROOT", root},
        {"VEVORO_SHM_KEY", QString::number(shmKey)},
        {"VEVORO_DRY_COMMANDS", QStringLiteral("1")},
        {"VEVORO_UDP_PORT", QString::number(Platform::udpPort())},
        {"VEVORO_ALSA_CAPTURE", MeterStreamFeeder::pcmName()},
        {"VEVORO_ALSA_MEDIA", MediaPlaybackSink::pcmName()},
        {"ALSA_CONFIG_PATH", meters.alsaConfigPath() + QLatin1Char(':') + media.definitionPath()},
    };
    QStringList words;
    for (const auto& setting : settings)
        words << QLatin1String(setting.first) + QLatin1Char('=') + shellWord(setting.second);
    return words.join(QLatin1Char(' '));
}

const char* directionOf(BusEvent event)
{
    switch (event) {
    case BusEvent::Taken: return "in";
    case BusEvent::Sent: return "out";
    case BusEvent::Unclaimed: return "junk";
    }
    return "?";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vevoro_boards"));
    useProgramLogRules();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The console's simulated boards, devices and peers in a private root."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("root"), QStringLiteral("Folder standing in for \"/\" (default: $VEVORO_ROOT)."));
    const QCommandLineOption peersOption(QStringLiteral("peers"), QStringLiteral("PC apps to connect over UDP."),
                                         QStringLiteral("count"), QStringLiteral("0"));
    const QCommandLineOption logOption(QStringLiteral("log"), QStringLiteral("Frame log file (default: standard output)."),
                                       QStringLiteral("file"));
    const QCommandLineOption withoutUnitOption(QStringLiteral("without-unit"),
                                               QStringLiteral("Expansion unit (A or B) to leave out."),
                                               QStringLiteral("unit"));
    parser.addOption(peersOption);
    parser.addOption(logOption);
    parser.addOption(withoutUnitOption);
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    // Absolute, so the settings printed for the console hold from any folder.
    const QString given = positional.isEmpty() ? Platform::root() : positional.first();
    const QString root = given.isEmpty() ? given : QDir(given).absolutePath();
    bool countOk = false;
    const int peerCount = parser.value(peersOption).toInt(&countOk);
    // One bit per unit in what the units report: A 1, B 2.
    quint8 units = 0x03;
    bool unitsOk = true;
    for (const QString& unit : parser.values(withoutUnitOption)) {
        if (unit == QLatin1String("A"))
            units &= quint8(~0x01);
        else if (unit == QLatin1String("B"))
            units &= quint8(~0x02);
        else
            unitsOk = false;
    }
    if (root.isEmpty() || positional.size() > 1 || !countOk || peerCount < 0 || peerCount > MaxPeers || !unitsOk) {
        std::fprintf(stderr,
                     "usage: vevoro_boards [--peers 0..%d] [--log FILE] [--without-unit A|B] ROOT "
                     "(or VEVORO_ROOT set)\n",
                     MaxPeers);
        return 2;
    }

    FILE* out = stdout;
    if (parser.isSet(logOption)) {
        out = std::fopen(QFile::encodeName(parser.value(logOption)).constData(), "ae");
        if (!out) {
            std::perror("vevoro_boards: log file");
            return 1;
        }
    }
    FrameLog log(out);

    if (!quitOnTerminationSignals(&app)) {
        std::perror("vevoro_boards: signal set-up");
        return 1;
    }

    auto harness = std::make_unique<DeviceHarness>(root);
    const ConsoleBoards boards = ConsoleBoards::standUp(*harness);
    // A long run keeps no history: the log is the record.
    boards.setRecording(false);
    boards.displays->setReportingReady(true);
    for (ExpansionUnit* unit : {boards.unitA, boards.unitB})
        unit->setStatus(units, units, units);
    for (const QString& name : {QStringLiteral("GAIN_FX_FD"), QStringLiteral("FADER_FD"), QStringLiteral("PC_FD")}) {
        SerialLine* line = harness->line(name);
        line->setRecording(false);
        line->setPacedReading(true);
        line->setFrameObserver([&log, name](BusEvent event, const QByteArray& bytes) {
            log.write(name, directionOf(event), bytes);
        });
    }
    for (const QString& name : {QStringLiteral("SOUND_KEY_FD"), QStringLiteral("ENCODER_DEV_FD"),
                                QStringLiteral("UNIX_KEY_FD"), QStringLiteral("LED_DEV_FD")})
        harness->fifo(name)->setRecording(false);
    harness->runInHarnessThread([&] {
        harness->fifo(QStringLiteral("LED_DEV_FD"))->setObserver([&log](const QByteArray& bytes) {
            log.write(QStringLiteral("LED_DEV_FD"), "in", bytes);
        });
    });

    for (int i = 0; i < peerCount; ++i) {
        const QString address = QStringLiteral("127.0.0.%1").arg(2 + i);
        UdpPeer* peer = harness->addUdpPeer(address, 0, Platform::udpPort());
        if (!peer) {
            std::fprintf(stderr, "vevoro_boards: cannot bind a UDP peer to %s\n", qPrintable(address));
            return 1;
        }
        peer->setRecording(false);
        const QString name = QStringLiteral("UDP:%1:%2").arg(address).arg(peer->port());
        harness->runInHarnessThread([&] {
            new PeerApp(peer, [&log, name](bool toConsole, const QByteArray& frame) {
                log.write(name, toConsole ? "out" : "in", frame);
            });
        });
    }

    SimulatedUsbDisk disk;
    QString diskError;
    if (!disk.plugIn(root, &diskError) || !disk.addConsoleExports(&diskError)) {
        std::fprintf(stderr, "vevoro_boards: USB disk: %s\n", qPrintable(diskError));
        return 1;
    }
    auto media = std::make_unique<MediaPlaybackSink>(root);
    // Last: its definition tells that everything is up.
    auto meters = std::make_unique<MeterStreamFeeder>(root);
    std::fprintf(stderr, "vevoro_boards: ready in %s with %d peer(s); point the console at it with\n  %s\n",
                 qPrintable(root), peerCount, qPrintable(consoleSettings(root, *meters, *media)));

    const int code = app.exec();
    meters.reset();
    media.reset();
    harness.reset();
    if (out != stdout)
        std::fclose(out);
    std::fprintf(stderr, "vevoro_boards: stopped\n");
    return code;
}
