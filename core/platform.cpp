/*
 * Keeps the console's redirectable settings in one process-wide record, filled from the
 * environment on first use and guarded by one mutex, and every getter and setter touches one field
 * under that lock. runCommand hands a program to an installed runner, or else runs it directly,
 * ending its whole process group when a time limit passes. macAddress asks an installed source, or
 * else the interface through an ioctl. path() and consolePath() map console paths below the root
 * and back.
 */
#include "core/platform.h"

#include "core/core_log.h"

#include <QDebug>
#include <QMutex>
#include <QProcess>
#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform {
namespace {

// The console's defaults; runner and macSource start empty, which sends runCommand and macAddress
// to their built-in ways.
struct Settings {
    QString root;
    int shmKey = 1995;
    quint16 udpPort = 8080;
    QString broadcast = QStringLiteral("255.255.255.255");
    QString capture = QStringLiteral("hw:0,0");
    QString media = QStringLiteral("hw:1,0");
    bool dryCommands = false;
    int dspStartWaitMs = 5000;
    int scriptTimeLimitMs = 60000;
    CommandRunner runner;
    MacSource macSource;
};

// An unset variable and one set to nothing both yield the fallback.
QString envText(const char* name, const QString& fallback)
{
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? fallback : QString::fromLocal8Bit(value);
}

Settings fromEnvironment()
{
    Settings s;
    s.root = envText("VEVORO_ROOT", QString());
    // Trailing slashes go so path() joins with one slash: "/tmp/r/" becomes "/tmp/r", and
    // path("/Data") then gives "/tmp/r/Data".
    while (s.root.endsWith(QLatin1Char('/')))
        s.root.chop(1);
    bool ok = false;
    // ok is false for an unset or non-numeric variable, which keeps the default; the port must
    // also lie in 1..65535.
    const int key = qEnvironmentVariableIntValue("VEVORO_SHM_KEY", &ok);
    if (ok)
        s.shmKey = key;
    const int port = qEnvironmentVariableIntValue("VEVORO_UDP_PORT", &ok);
    if (ok && port > 0 && port < 65536)
        s.udpPort = quint16(port);
    s.broadcast = envText("VEVORO_BROADCAST", s.broadcast);
    s.capture = envText("VEVORO_ALSA_CAPTURE", s.capture);
    s.media = envText("VEVORO_ALSA_MEDIA", s.media);
    s.dryCommands = qEnvironmentVariableIsSet("VEVORO_DRY_COMMANDS");
    return s;
}

// settings() takes no lock itself; read(), write(), machineCommandsAreDry() and reset() call it
// only while holding this one, so even its first filling from the environment happens under the
// lock.
QMutex& settingsLock()
{
    static QMutex lock;
    return lock;
}

Settings& settings()
{
    static Settings s = fromEnvironment();
    return s;
}

// Returns a copy taken under the lock, so a runner or MAC source is called after the lock is
// released and may itself use the setters without blocking on the non-recursive mutex.
template <typename T>
T read(T Settings::*field)
{
    QMutexLocker locker(&settingsLock());
    return settings().*field;
}

template <typename T>
void write(T Settings::*field, const T& value)
{
    QMutexLocker locker(&settingsLock());
    settings().*field = value;
}

// A program that may have to be ended runs in a process group of its own,
// so that ending the group ends whatever it started as well.
class GroupLeaderProcess : public QProcess {
protected:
    // Runs in the child before the program starts: setpgid(0, 0) makes the child lead a new group
    // whose id is its own pid, which lets endProcessGroup signal the group as -pid.
    void setupChildProcess() override { ::setpgid(0, 0); }
};

// How long an ended program's group has to go after SIGTERM before SIGKILL.
constexpr int kEndGraceMs = 2000;

void endProcessGroup(QProcess& process)
{
    // The pid is the group's id because of setpgid; no pid means nothing is left to end.
    const pid_t group = pid_t(process.processId());
    if (group <= 0)
        return;
    ::kill(-group, SIGTERM);
    // SIGTERM first, then kEndGraceMs to exit before SIGKILL, after which the wait has no limit.
    if (!process.waitForFinished(kEndGraceMs)) {
        ::kill(-group, SIGKILL);
        process.waitForFinished(-1);
    }
    // What the program started and left behind in its group.
    ::kill(-group, SIGKILL);
}

// Only time-limited programs get a group of their own; an unlimited one stays in the console's
// group. A dry Machine command reports exit code 0.
int runDirectly(const QString& program, const QStringList& arguments, CommandScope scope, int timeLimitMs)
{
    if (scope == CommandScope::Machine && read(&Settings::dryCommands)) {
        qCInfo(lcCore) << "Platform: not running" << program << arguments;
        return 0;
    }
    const bool limited = timeLimitMs >= 0;
    std::unique_ptr<QProcess> process = limited ? std::make_unique<GroupLeaderProcess>() : std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(program, arguments);
    if (!process->waitForStarted()) {
        qCWarning(lcCore) << "Platform: cannot start" << program << process->errorString();
        return -1;
    }
    // A false return alone could mean the program ended already; the state check leaves only a
    // real overrun to be ended.
    if (!process->waitForFinished(limited ? timeLimitMs : -1) && process->state() != QProcess::NotRunning) {
        qCWarning(lcCore) << "Platform:" << program << arguments << "still ran after" << timeLimitMs
                          << "ms; ended";
        endProcessGroup(*process);
        return -1;
    }
    // A crash counts as -1, the same as a program that could not start.
    if (process->exitStatus() != QProcess::NormalExit)
        return -1;
    return process->exitCode();
}

// The network interface the console is reached through, and the length of
// its hardware address.
constexpr char kNetworkInterface[] = "eth0";
constexpr int kMacBytes = 6;

// A throwaway datagram socket carries the SIOCGIFHWADDR request; errno is saved before close() can
// overwrite it.
QByteArray interfaceMacAddress()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        qCWarning(lcCore) << "Platform: no socket to ask for the MAC address:" << std::strerror(errno);
        return QByteArray();
    }
    ifreq request;
    std::memset(&request, 0, sizeof request);
    // Copying at most IFNAMSIZ - 1 bytes keeps the terminator the memset put there.
    std::strncpy(request.ifr_name, kNetworkInterface, IFNAMSIZ - 1);
    const bool asked = ::ioctl(fd, SIOCGIFHWADDR, &request) == 0;
    const int error = errno;
    ::close(fd);
    if (!asked) {
        qCWarning(lcCore) << "Platform: no MAC address of" << kNetworkInterface << std::strerror(error);
        return QByteArray();
    }
    return QByteArray(request.ifr_hwaddr.sa_data, kMacBytes);
}

} // namespace

QString root() { return read(&Settings::root); }

void setRoot(const QString& directory)
{
    QString cleaned = directory;
    while (cleaned.endsWith(QLatin1Char('/')))
        cleaned.chop(1);
    write(&Settings::root, cleaned);
}

// With an empty root the path comes back as it was; with root "/tmp/r", "/Data" becomes
// "/tmp/r/Data".
QString path(const QString& consolePath)
{
    if (!consolePath.startsWith(QLatin1Char('/')))
        return consolePath;
    return root() + consolePath;
}

// With root "/tmp/r", "/tmp/r/udisk" reads "/udisk" and "/tmp/rx/udisk" comes back unchanged.
QString consolePath(const QString& path)
{
    const QString base = root();
    if (base.isEmpty())
        return path;
    if (path == base)
        return QStringLiteral("/");
    // Only whole components: "<root>x/..." lies beside the root, not in it.
    if (path.startsWith(base) && path.at(base.size()) == QLatin1Char('/'))
        return path.mid(base.size());
    return path;
}

int shmKey() { return read(&Settings::shmKey); }
void setShmKey(int key) { write(&Settings::shmKey, key); }

quint16 udpPort() { return read(&Settings::udpPort); }
void setUdpPort(quint16 port) { write(&Settings::udpPort, port); }

QString broadcastAddress() { return read(&Settings::broadcast); }
void setBroadcastAddress(const QString& address) { write(&Settings::broadcast, address); }

QString captureDevice() { return read(&Settings::capture); }
void setCaptureDevice(const QString& device) { write(&Settings::capture, device); }

QString mediaDevice() { return read(&Settings::media); }
void setMediaDevice(const QString& device) { write(&Settings::media, device); }

int dspStartWaitMs() { return read(&Settings::dspStartWaitMs); }
// A negative wait is stored as 0.
void setDspStartWaitMs(int milliseconds) { write(&Settings::dspStartWaitMs, qMax(0, milliseconds)); }

int scriptTimeLimitMs() { return read(&Settings::scriptTimeLimitMs); }
void setScriptTimeLimitMs(int milliseconds) { write(&Settings::scriptTimeLimitMs, qMax(0, milliseconds)); }

// An installed runner gets only the program and its arguments: the scope, the time limit and the
// dry setting do not reach it.
int runCommand(const QString& program, const QStringList& arguments, CommandScope scope, int timeLimitMs)
{
    const CommandRunner runner = read(&Settings::runner);
    if (runner)
        return runner(program, arguments);
    return runDirectly(program, arguments, scope, timeLimitMs);
}

void setCommandRunner(CommandRunner runner) { write(&Settings::runner, std::move(runner)); }

QByteArray macAddress()
{
    const MacSource source = read(&Settings::macSource);
    return source ? source() : interfaceMacAddress();
}

void setMacSource(MacSource source) { write(&Settings::macSource, std::move(source)); }

void setDryCommands(bool dry) { write(&Settings::dryCommands, dry); }

// Both fields are read under one lock, so the answer matches a single moment.
bool machineCommandsAreDry()
{
    QMutexLocker locker(&settingsLock());
    return settings().dryCommands && !settings().runner;
}

// The runner and MAC source go back to empty, and the DSP wait and script limit to their built-in
// values, since the environment never sets these.
void reset()
{
    QMutexLocker locker(&settingsLock());
    settings() = fromEnvironment();
}

} // namespace Platform
