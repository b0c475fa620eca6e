/*
 * Gives each test program a private world. The first environment in a process removes what ended
 * runs left behind: temporary roots, and shared-memory segments whose makers are gone. The
 * constructor then claims a segment key that no other run holds and reserves a UDP port under a
 * file lock. It points Platform at the root, key and port, and puts a recorder in place of the
 * command runner. It attaches and zero-fills the image last. The destructor undoes these steps,
 * and the record accessors reach the image through bounds-checked copies.
 */
#include "testenvironment.h"

#include "core/comcon_state.h"
#include "core/platform.h"
#include "core/shared_image.h"
#include "storage/state_writes.h"
#include "resources/resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Private roots are named "<temp>/vevoro_test-<pid>-<suffix>"; the pid field is what lets a later
// run judge whether the maker is gone.
const QString ROOT_PREFIX = QStringLiteral("vevoro_test-");
// A key is ours when bits 24 to 30 equal the mark: 0x7E12340A & 0x7F000000 gives 0x7E000000.
constexpr int KEY_MARK = 0x7E000000;
constexpr int KEY_MARK_MASK = 0x7F000000;

// Whether the process that made something is known to be gone.
bool hasEnded(qint64 pid)
{
    // pid 0 and 1, and negative pids (which kill would read as process groups), never count as
    // ended, and neither does this process. Only ESRCH proves the process is gone; EPERM means it
    // exists under another user.
    return pid > 1 && pid != QCoreApplication::applicationPid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

void removeRootsOfEndedRuns()
{
    const QFileInfoList roots = QDir(QDir::tempPath()).entryInfoList(
        {ROOT_PREFIX + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo& root : roots) {
        bool isPid = false;
        // "vevoro_test-1234-AbCdEf" gives "1234"; a name whose first field is not a number sets
        // isPid false and is left alone.
        const qint64 pid = root.fileName().mid(ROOT_PREFIX.size()).section(QLatin1Char('-'), 0, 0).toLongLong(&isPid);
        if (isPid && root.ownerId() == ::getuid() && hasEnded(pid))
            QDir(root.filePath()).removeRecursively();
    }
}

// The kernel's segment table: key shmid perms size cpid lpid nattch uid ...
void removeImagesOfEndedRuns()
{
    QFile table(QStringLiteral("/proc/sysvipc/shm"));
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // The header line is skipped.
    table.readLine();   // the column names
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        // Lines too short to hold the uid column are skipped.
        if (fields.size() < 8)
            continue;
        const int key = fields.at(0).toInt();
        const int id = fields.at(1).toInt();
        const qint64 creator = fields.at(4).toLongLong();
        const qint64 lastUser = fields.at(5).toLongLong();
        const int attached = fields.at(6).toInt();
        const uint owner = fields.at(7).toUInt();
        // A console a test started may have made the image and exited while
        // the test goes on: the test's own process attaches it then.
        if ((key & KEY_MARK_MASK) == KEY_MARK && attached == 0 && owner == ::getuid() && hasEnded(creator)
            && hasEnded(lastUser))
            ::shmctl(id, IPC_RMID, nullptr);
    }
}

// Keys of the form 0x7Exxxxxx, made from the process id and a counter, are
// unlikely to meet anything else on the machine; taken keys are skipped.
int privateKey()
{
    static int counter = 0;
    for (;;) {
        // The low 16 bits of the pid go into bits 8 to 23 and the counter into bits 0 to 7, so
        // they never touch the mark. For example, pid 0x1234 with counter 1 gives 0x7E123401. The
        // counter wraps every 256 calls.
        const int key = KEY_MARK | ((int(::getpid()) & 0xFFFF) << 8) | (++counter & 0xFF);
        bool created = false;
        unsigned char* probe = SharedImage::attach(key, &created);
        // A key is taken only when this call created the segment. A segment that already existed
        // belongs to another run, so it is detached and the next key is tried. The created segment
        // itself is only detached here, so it survives for the constructor to attach again.
        if (probe && created) {
            SharedImage::detach(probe);
            return key;
        }
        if (probe)
            SharedImage::detach(probe);
    }
}

bool leftoversRemovedOnce()
{
    // A function-local static is initialised once per process, so only the first environment runs
    // the cleanup.
    static const bool removed = (TestEnvironment::removeLeftoversOfEndedRuns(), true);
    return removed;
}

// Whether nothing is bound to UDP `port` now, as the console binds it.
bool udpPortIsFree(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    // The probe socket is closed at once: the result holds only at this moment, and the lock file
    // is what keeps other environments away afterwards.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// A UDP port for one environment's console, with the lock that holds it in
// `lock` (closed, the port is free for the next). The ports lie below the
// kernel's ephemeral range, so a socket bound to port 0 (a test's peer app)
// is never handed one, and each is held by a lock on a file of its own for
// as long as the environment lives, so test programs started at the same
// moment never share one. The lock files stay: removing one could let two
// programs hold "the same" lock on two files.
quint16 reserveUdpPort(int* lock)
{
    constexpr int FIRST_PORT = 20000;
    constexpr int PORTS = 8000;
    const QString folder = QDir::tempPath() + QStringLiteral("/vevoro-udp-ports-") + QString::number(::getuid());
    QDir().mkpath(folder);
    // A random start spreads concurrent programs across the range. The modulo walks every port
    // once, wrapping, so start 7999 with i = 1 gives port 20000.
    const int start = QRandomGenerator::global()->bounded(PORTS);
    for (int i = 0; i < PORTS; ++i) {
        const quint16 port = quint16(FIRST_PORT + (start + i) % PORTS);
        const QByteArray name = QFile::encodeName(folder + QLatin1Char('/') + QString::number(port));
        // O_NOFOLLOW makes the open fail on a symbolic link, and a file that cannot be opened
        // skips its port.
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            continue;
        // A non-blocking lock fails at once on a port another environment holds. When the lock is
        // taken but the port is in use, closing the descriptor drops the lock.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && udpPortIsFree(port)) {
            *lock = fd;
            return port;
        }
        ::close(fd);
    }
    // qFatal aborts the program when all 8000 ports are held or busy.
    qFatal("TestEnvironment: no free UDP port for the console in %d..%d", FIRST_PORT, FIRST_PORT + PORTS - 1);
}

} // namespace

QProcessEnvironment TestEnvironment::consoleProcessEnvironment() const
{
    // Starting from this process's own environment keeps PATH and the rest for the child.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VEVORO_ROOT"), root());
    environment.insert(QStringLiteral("VEVORO_SHM_KEY"), QString::number(m_shmKey));
    environment.insert(QStringLiteral("VEVORO_UDP_PORT"), QString::number(m_udpPort));
    environment.insert(QStringLiteral("VEVORO_DRY_COMMANDS"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

QString TestEnvironment::privateRootTemplate()
{
    // For pid 4321 this yields "<temp>/vevoro_test-4321-XXXXXX", and QTemporaryDir fills in the
    // X's.
    return QDir::tempPath() + QLatin1Char('/') + ROOT_PREFIX + QString::number(QCoreApplication::applicationPid())
        + QStringLiteral("-XXXXXX");
}

void TestEnvironment::removeLeftoversOfEndedRuns()
{
    removeRootsOfEndedRuns();
    removeImagesOfEndedRuns();
}

TestEnvironment::TestEnvironment()
    : m_root((static_cast<void>(leftoversRemovedOnce()), privateRootTemplate()))
    , m_commands(new QList<RecordedCommand>), m_commandResult(new int(0)), m_realPrograms(new QStringList)
    , m_commandObserver(new std::function<void(const RecordedCommand&)>)
{
    Q_ASSERT(m_root.isValid());
    // The key must exist before Platform and the attach below use it.
    initResources();
    m_shmKey = privateKey();
    m_udpPort = reserveUdpPort(&m_udpPortLock);
    Platform::setRoot(m_root.path());
    Platform::setShmKey(m_shmKey);
    Platform::setUdpPort(m_udpPort);
    Platform::setBroadcastAddress(QStringLiteral("127.0.0.1"));
    recordCommands();
    m_image = SharedImage::attach(m_shmKey);
    Q_ASSERT(m_image);
    // m_image is already set at this point, so attachImage() only points comCon::UserData at it
    // before clearing.
    resetSharedState();
}

TestEnvironment::~TestEnvironment()
{
    // UserData is cleared only when it points at this image.
    if (comCon::UserData == m_image)
        comCon::UserData = nullptr;
    SharedImage::detach(m_image);
    // The segment is removed only after this process has detached it.
    SharedImage::remove(m_shmKey);
    ::close(m_udpPortLock);
    // The runner is cleared before the objects its lambda points at are deleted.
    Platform::setCommandRunner({});
    Platform::reset();
    delete m_commands;
    delete m_commandResult;
    delete m_realPrograms;
    delete m_commandObserver;
}

void TestEnvironment::recordCommands()
{
    QList<RecordedCommand>* commands = m_commands;
    int* result = m_commandResult;
    std::function<void(const RecordedCommand&)>* observer = m_commandObserver;
    const QStringList* realPrograms = m_realPrograms;
    Platform::setCommandRunner([commands, result, observer, realPrograms](const QString& program,
                                                                          const QStringList& arguments) {
        // Every call is recorded, including those that then run for real, and the observer sees
        // the stored copy while the caller still waits.
        commands->append({program, arguments});
        if (*observer)
            (*observer)(commands->last());
        if (!realPrograms->contains(program))
            return *result;
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, arguments);
        // 120000 ms is two minutes; a process still running then is killed and reaped, and the
        // call reports -1.
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished(-1);
            return -1;
        }
        // A crashed process reports -1 instead of its exit code.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    });
}

QString TestEnvironment::path(const QString& consolePath) const
{
    // "Data/x" and "/Data/x" both map to root + "/Data/x".
    return m_root.path() + (consolePath.startsWith(QLatin1Char('/')) ? consolePath : QLatin1Char('/') + consolePath);
}

QString TestEnvironment::makeDir(const QString& consolePath) const
{
    const QString full = path(consolePath);
    QDir().mkpath(full);
    return full;
}

bool TestEnvironment::writeFile(const QString& consolePath, const QByteArray& content) const
{
    const QString full = path(consolePath);
    // The parent folder is created first, so writing "/proc/mounts" works in a fresh root.
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as failure.
    return file.write(content) == content.size();
}

QByteArray TestEnvironment::readFile(const QString& consolePath) const
{
    QFile file(path(consolePath));
    // A missing or unreadable file yields an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool TestEnvironment::mountUsbDisk(const QStringList& mountPoints) const
{
    QByteArray mounts = "/dev/mmcblk0p2 / ext4 rw,relatime 0 0\nproc /proc proc rw 0 0\n";
    QByteArray partitions = "major minor  #blocks  name\n\n 179        0    7634944 mmcblk0\n";
    // Disks are sda to sdz, so mount points beyond the 26th are ignored. With an empty list only
    // the root and proc lines are written.
    for (int n = 0; n < mountPoints.size() && n < 26; ++n) {
        const QByteArray disk = QByteArray("sd") + char('a' + n);
        mounts += "/dev/" + disk + "1 " + mountPoints[n].toUtf8() + " vfat rw 0 0\n";
        // Disk n has major 8, minor 16n, and its partition has minor 16n+1; for n = 1 that is sdb
        // at minor 16 and sdb1 at minor 17.
        partitions += QByteArray("   8 ") + QByteArray::number(16 * n) + " 15558144 " + disk + "\n   8 "
                    + QByteArray::number(16 * n + 1) + " 15557120 " + disk + "1\n";
        makeDir(mountPoints[n]);
    }
    return writeFile(QStringLiteral("/proc/mounts"), mounts) && writeFile(QStringLiteral("/proc/partitions"), partitions);
}

namespace {

unsigned char* recordField(unionCH ch, int offset, int width)
{
    const int index = comCon::checkedChannelIndex(ch);
    // The whole field must fit in the record, so offset RECORD_SIZE - 2 with width 4 is refused;
    // qFatal aborts the test.
    if (index < 0 || offset < 0 || offset + width > comCon::RECORD_SIZE)
        qFatal("TestEnvironment: no record field at channel (%d, %d), offset %d", ch.type, ch.num, offset);
    return comCon::recordBytes(index) + offset;
}

template <typename T>
T readField(unionCH ch, int offset)
{
    T value;
    // memcpy reads at any offset without alignment concerns and keeps the image's byte order.
    std::memcpy(&value, recordField(ch, offset, sizeof value), sizeof value);
    return value;
}

template <typename T>
void writeField(unionCH ch, int offset, T value)
{
    std::memcpy(recordField(ch, offset, sizeof value), &value, sizeof value);
}

} // namespace

int TestEnvironment::recordByte(unionCH ch, int offset) const
{
    return readField<quint8>(ch, offset);
}

void TestEnvironment::setRecordByte(unionCH ch, int offset, int value)
{
    // Only the low 8 bits are stored, so 300 becomes 44.
    writeField(ch, offset, quint8(value));
}

int TestEnvironment::recordField16(unionCH ch, int offset) const
{
    return readField<quint16>(ch, offset);
}

void TestEnvironment::setRecordField16(unionCH ch, int offset, int value)
{
    // Only the low 16 bits are stored, so 70000 becomes 4464.
    writeField(ch, offset, quint16(value));
}

qint32 TestEnvironment::recordField32(unionCH ch, int offset) const
{
    return readField<qint32>(ch, offset);
}

void TestEnvironment::setRecordField32(unionCH ch, int offset, qint32 value)
{
    writeField(ch, offset, value);
}

void TestEnvironment::releaseImage()
{
    // Calling releaseImage() again after a release does nothing.
    if (!m_image)
        return;
    if (comCon::UserData == m_image)
        comCon::UserData = nullptr;
    SharedImage::detach(m_image);
    m_image = nullptr;
}

void TestEnvironment::attachImage()
{
    if (!m_image)
        m_image = SharedImage::attach(m_shmKey);
    Q_ASSERT(m_image);
    comCon::UserData = m_image;
}

void TestEnvironment::clearImage()
{
    std::memset(m_image, 0, comCon::IMAGE_SIZE);
}

void TestEnvironment::resetSharedState()
{
    // The global state is reset before the image is attached and zeroed, so UserData ends up on a
    // zero-filled image.
    comCon::resetSharedState();
    // An update a case installed keeps the stored state closed, as for
    // the restart it asked for.
    comCon::StateWrites::reopen();
    attachImage();
    clearImage();
}

QList<RecordedCommand> TestEnvironment::commands() const
{
    // A copy is returned, so commands recorded later do not appear in it.
    return *m_commands;
}
