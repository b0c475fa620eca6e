// Power cuts, played by SIGKILL: a child process saves the current state in a
// loop, or runs the very first start, and is killed at random moments. After
// every kill the next start must load, for every file, the last state that
// was completely saved or the one being saved, never a torn file and never
// the factory state of a file that had been saved; and a first start cut
// short must be finished by the next one, with complete factory copies,
// current state and effect presets.
//
// The normal run kills a few dozen times. For a longer run set
// VEVORO_POWER_CUT_ROUNDS (kills of each kind); VEVORO_POWER_CUT_SEED repeats
// a run whose seed a failure printed.

#include "core/comcon_state.h"
#include "core/platform.h"
#include "storage/comcon_storage.h"
#include "storage/scene_files.h"
#include "storage/state_saving.h"
#include "quiet_logs.h"
#include "testenvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QTest>

#include <cstring>

#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int ALL_AREAS = 0xFFF;
constexpr int NOT_A_GENERATION = -1;

// ---- Generations. Every file of the periodic save carries the number of
// the save that wrote it in two places of what it stores (low and high
// byte), so what its loader gives tells which save the file came from; a
// file the loader cannot read, or reads in part, gives no generation.

struct StampedFile {
    const char* name;
    void (*stamp)(int generation);
    int (*loaded)();
};

int fromBytes(int low, int high) { return low | high << 8; }
unsigned char lowByte(int generation) { return static_cast<unsigned char>(generation & 0xFF); }
unsigned char highByte(int generation) { return static_cast<unsigned char>(generation >> 8 & 0xFF); }

int fromFaders(int first)
{
    return fromBytes(comCon::record(first).fader, comCon::record(first + 1).fader);
}

void stampFaders(int first, int generation)
{
    comCon::record(first).fader = lowByte(generation);
    comCon::record(first + 1).fader = highByte(generation);
}

const StampedFile STAMPED_FILES[] = {
    {"Dante.txt",
     [](int g) { comCon::global().danteGrid[0][0] = lowByte(g); comCon::global().danteGrid[0][1] = highByte(g); },
     [] { return fromBytes(comCon::global().danteGrid[0][0], comCon::global().danteGrid[0][1]); }},
    {"DCA.txt", [](int g) { stampFaders(90, g); }, [] { return fromFaders(90); }},
    {"AutoMix.txt",
     [](int g) {
         comCon::global().autoMixX[0] = unionCH(CHANNEL_AUX, lowByte(g));
         comCon::global().autoMixX[1] = unionCH(CHANNEL_AUX, highByte(g));
     },
     [] {
         const unionCH* slot = comCon::global().autoMixX;
         if (slot[0].type != CHANNEL_AUX || slot[1].type != CHANNEL_AUX)
             return NOT_A_GENERATION;
         return fromBytes(slot[0].num, slot[1].num);
     }},
    {"CustomLayer.txt",
     [](int g) {
         comCon::CustomLayerCH[0] = unionCH(CHANNEL_MATRIX, lowByte(g));
         comCon::CustomLayerCH[1] = unionCH(CHANNEL_MATRIX, highByte(g));
     },
     [] {
         const unionCH low = comCon::CustomLayerCH[0];
         const unionCH high = comCon::CustomLayerCH[1];
         if (low.type != CHANNEL_MATRIX || high.type != CHANNEL_MATRIX)
             return NOT_A_GENERATION;
         return fromBytes(low.num, high.num);
     }},
    {"SoundCard.txt",
     [](int g) { comCon::tail().playerMaster = lowByte(g); comCon::tail().playLevel[0] = highByte(g); },
     [] { return fromBytes(comCon::tail().playerMaster, comCon::tail().playLevel[0]); }},
    {"Other.txt", [](int g) { comCon::FootSW_Mode = g; }, [] { return int(comCon::FootSW_Mode); }},
    {"ChannelsColor.txt",
     [](int g) { comCon::setChannelColour(0, lowByte(g)); comCon::setChannelColour(1, highByte(g)); },
     [] { return fromBytes(comCon::channelColour(0), comCon::channelColour(1)); }},
    {"ChannelsName.txt",
     [](int g) { comCon::setChannelName(5, QStringLiteral("G%1").arg(g)); },
     [] {
         const QString name = comCon::channelName(5);
         bool isNumber = false;
         const int generation = name.mid(1).toInt(&isNumber);
         return name.startsWith(QLatin1Char('G')) && isNumber ? generation : NOT_A_GENERATION;
     }},
    {"EXA_NULL.txt", [](int g) { stampFaders(34, g); }, [] { return fromFaders(34); }},
    {"EXB_NULL.txt", [](int g) { stampFaders(58, g); }, [] { return fromFaders(58); }},
    // Link bytes hold 1..32: five bits of the generation in each of three
    // channels that keep their byte without joining a group.
    {"LinkUser.txt",
     [](int g) {
         for (int k = 0; k < 3; ++k)
             comCon::record(16 + k).linkGroup = static_cast<unsigned char>((g >> (5 * k) & 31) + 1);
     },
     [] {
         int generation = 0;
         for (int k = 0; k < 3; ++k) {
             const int link = comCon::record(16 + k).linkGroup;
             if (link < 1)
                 return NOT_A_GENERATION;
             generation |= (link - 1) << (5 * k);
         }
         return generation;
     }},
    {"NULL.txt", [](int g) { stampFaders(0, g); }, [] { return fromFaders(0); }},
};
constexpr int FILES = int(sizeof STAMPED_FILES / sizeof STAMPED_FILES[0]);

void stampGeneration(int generation)
{
    for (const StampedFile& file : STAMPED_FILES)
        file.stamp(generation);
}

// What a normal start loads from the current state, file by file.
std::vector<int> loadedGenerations()
{
    comCon::finishInterruptedRun();
    comCon::readFileFlag();
    std::memset(comCon::UserData, 0, comCon::IMAGE_SIZE);
    comCon::resetTables();
    comCon::FootSW_Mode = NOT_A_GENERATION;
    comCon::readFileDataInit();
    comCon::readDataInit();
    comCon::readExADataInit(0);
    comCon::readExBDataInit(0);
    std::vector<int> generations;
    for (const StampedFile& file : STAMPED_FILES)
        generations.push_back(file.loaded());
    return generations;
}

// ---- The child processes: forked from this one (cheap, so a kill round
// costs little), reporting on a pipe, ended only by the kill.

void report(int fd, const QByteArray& line)
{
    const QByteArray text = line + '\n';
    for (qint64 done = 0; done < text.size();) {
        const ssize_t written = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (written <= 0)
            _exit(3);
        done += written;
    }
}

// Saves generation after generation, reporting each one once it is saved.
[[noreturn]] void saveForever(int fd, int firstGeneration)
{
    for (int generation = firstGeneration;; ++generation) {
        stampGeneration(generation);
        if (comCon::saveCurrentState(ALL_AREAS) != 0)
            _exit(1);
        report(fd, QByteArray::number(generation));
    }
}

// A normal start on a console that has only its factory archive.
[[noreturn]] void startForTheFirstTime(int fd)
{
    comCon::finishInterruptedRun();
    comCon::readFileFlag();
    comCon::readFileDataInit();
    comCon::readDataInit();
    report(fd, "started");
    _exit(0);
}

// ---- The parent's side.

int roundsOfEachKind(int normal)
{
    const int asked = qEnvironmentVariableIntValue("VEVORO_POWER_CUT_ROUNDS");
    return asked > 0 ? asked : normal;
}

QRandomGenerator& cutRandom()
{
    static QRandomGenerator generator = [] {
        const quint32 asked = quint32(qEnvironmentVariableIntValue("VEVORO_POWER_CUT_SEED"));
        const quint32 seed = asked ? asked : QRandomGenerator::global()->generate();
        std::printf("VEVORO_POWER_CUT_SEED=%u\n", seed);
        return QRandomGenerator(seed);
    }();
    return generator;
}

// A forked child running `work`, once it has said "ready".
class Child {
public:
    template<typename Work>
    explicit Child(Work work)
    {
        int ends[2];
        if (::pipe(ends) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ends[0]);
            // Its own image: the test's is shared memory, which the child would share.
            static std::vector<unsigned char> image(comCon::IMAGE_SIZE);
            comCon::UserData = image.data();
            quietConsoleLogs();
            report(ends[1], "ready");
            work(ends[1]);
        }
        ::close(ends[1]);
        m_pipe = ends[0];
        waitForLine("ready", 30000);
    }
    ~Child()
    {
        cut();
        if (m_pipe >= 0)
            ::close(m_pipe);
    }

    bool isReady() const { return m_output.startsWith("ready\n"); }

    // The power cut: SIGKILL, then everything it said before.
    QByteArray cut()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
            while (readAvailable(0)) {
            }
        }
        return m_output;
    }

    bool waitForLine(const QByteArray& line, int milliseconds)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_output.contains(line + '\n') && timer.elapsed() < milliseconds) {
            if (!readAvailable(int(qMax<qint64>(0, milliseconds - timer.elapsed()))))
                break;
        }
        return m_output.contains(line + '\n');
    }

private:
    // Reads one chunk of what the pipe holds, waiting up to `milliseconds`;
    // false when nothing came or it has closed.
    bool readAvailable(int milliseconds)
    {
        pollfd ready {m_pipe, POLLIN, 0};
        if (m_pipe < 0 || ::poll(&ready, 1, milliseconds) <= 0)
            return false;
        char chunk[4096];
        const ssize_t got = ::read(m_pipe, chunk, sizeof chunk);
        if (got <= 0)
            return false;
        m_output.append(chunk, int(got));
        return true;
    }

    pid_t m_pid = -1;
    int m_pipe = -1;
    QByteArray m_output;
};

// The generations a child reported as completely saved, in order.
QList<int> completedGenerations(const QByteArray& output)
{
    QList<int> generations;
    for (const QByteArray& line : output.split('\n')) {
        bool isNumber = false;
        const int generation = line.toInt(&isNumber);
        if (isNumber)
            generations << generation;
    }
    return generations;
}

QStringList leftoversBelow(const QString& directory)
{
    QStringList found;
    QDirIterator it(directory, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName().startsWith(QLatin1Char('.')))
            found << path;
    }
    return found;
}

int runForReal(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

// A kill only loses what the process had not handed to the kernel, so the
// files may as well live in memory: a root on tmpfs keeps every round short
// (syncs cost nothing there). Falls back to the test environment's root.
class MemoryRoot {
public:
    explicit MemoryRoot(const TestEnvironment& env) : m_directory(QStringLiteral("/dev/shm/vevoro-power-cut-XXXXXX"))
    {
        if (m_directory.isValid())
            Platform::setRoot(m_directory.path());
        m_root = m_directory.isValid() ? m_directory.path() : env.root();
    }
    QString root() const { return m_root; }
    QString path(const QString& consolePath) const { return m_root + consolePath; }
    QString makeDir(const QString& consolePath) const
    {
        QDir().mkpath(path(consolePath));
        return path(consolePath);
    }
    void writeFile(const QString& consolePath, const QByteArray& content) const
    {
        QDir().mkpath(QFileInfo(path(consolePath)).path());
        QFile file(path(consolePath));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    }

private:
    QTemporaryDir m_directory;
    QString m_root;
};

QMap<QString, QByteArray> filesIn(const QString& directory)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(directory).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile file(directory + QLatin1Char('/') + name);
        file.open(QIODevice::ReadOnly);
        files.insert(name, file.readAll());
    }
    return files;
}

} // namespace

class PowerCutTest : public QObject {
    Q_OBJECT
private slots:

    void savesCutShortLoseNothingThatWasSaved();
    void firstStartCutShortIsFinishedByTheNext();
};

void PowerCutTest::savesCutShortLoseNothingThatWasSaved()
{
    TestEnvironment fixture;
    const MemoryRoot env(fixture);
    // The factory copies and the current state start as generation 0.
    env.makeDir("/Data/START");
    stampGeneration(0);
    QCOMPARE(comCon::saveCurrentState(ALL_AREAS), 0);
    QVERIFY(QDir().rename(env.path("/Data/START"), env.path("/Data/DEFAULTS")));
    QVERIFY(runForReal("cp", {"-r", env.path("/Data/DEFAULTS"), env.path("/Data/START")}) == 0);
    std::vector<int> previous(FILES, 0);
    QCOMPARE(loadedGenerations(), previous);

    // How long one save takes here, so the cuts fall all over it.
    qint64 saveTime = 0;
    int next = 1;
    {
        Child child([next](int fd) { saveForever(fd, next); });
        QVERIFY(child.isReady());
        QElapsedTimer timer;
        timer.start();
        QVERIFY(child.waitForLine(QByteArray::number(next + 2), 60000));
        saveTime = qMax<qint64>(1, timer.elapsed() / 3);
        qInfo("one save takes %lld ms", saveTime);
        const QList<int> saved = completedGenerations(child.cut());
        next = saved.last() + 2;
        previous = loadedGenerations();
    }

    const int rounds = roundsOfEachKind(20);
    int cutsDuringASave = 0;
    for (int round = 0; round < rounds; ++round) {
        const int first = next;
        Child child([first](int fd) { saveForever(fd, first); });
        QVERIFY(child.isReady());
        QThread::usleep(cutRandom().bounded(quint32(2 * saveTime * 1000)));
        const QList<int> saved = completedGenerations(child.cut());

        // The last save that finished, and the one that may have been under way.
        const bool anySaved = !saved.isEmpty();
        const std::vector<int> loaded = loadedGenerations();
        for (int f = 0; f < FILES; ++f) {
            const int finished = anySaved ? saved.last() : previous[f];
            const int underWay = anySaved ? saved.last() + 1 : first;
            QVERIFY2(loaded[f] == finished || loaded[f] == underWay,
                     qPrintable(QStringLiteral("round %1: %2 loads generation %3, not %4 or %5")
                                    .arg(round).arg(STAMPED_FILES[f].name).arg(loaded[f]).arg(finished).arg(underWay)));
        }
        if (loaded.front() != loaded.back())
            ++cutsDuringASave;
        QCOMPARE(leftoversBelow(env.path("/Data")), QStringList());
        previous = loaded;
        next = (anySaved ? saved.last() : first) + 2;
    }
    qInfo("%d of %d cuts fell inside a save", cutsDuringASave, rounds);
}

void PowerCutTest::firstStartCutShortIsFinishedByTheNext()
{
    TestEnvironment fixture;
    const MemoryRoot env(fixture);
    // The factory archive: settings files at the top, presets in "Fx".
    const QString packing = env.makeDir("/packing");
    for (const char* name : {"NULL.txt", "EXA_NULL.txt", "EXB_NULL.txt", "DCA.txt", "AutoMix.txt", "Other.txt",
                             "ChannelsColor.txt", "ChannelsName.txt", "LinkUser.txt", "EqMode.txt", "CustomKey.txt",
                             "CustomLayer.txt", "SoundCard.txt", "Dante.txt", "SaveFlag.txt"})
        env.writeFile(QStringLiteral("/packing/") + name, QByteArray("factory ") + name);
    env.writeFile("/packing/SaveFlag.txt", "7f");
    for (int n = 1; n <= 20; ++n)
        env.writeFile(QStringLiteral("/packing/Fx/Fx1-Preset-%1.txt").arg(n), QByteArray::number(n).repeated(40));
    const QString archive = env.path("/Data.tar.gz");
    QCOMPARE(runForReal("tar", {"-czf", archive, "-C", packing, "."}), 0);
    const QMap<QString, QByteArray> factory = filesIn(packing);
    const QMap<QString, QByteArray> presets = filesIn(packing + "/Fx");

    auto freshConsole = [&env, &archive] {
        QDir(env.path("/Data")).removeRecursively();
        QDir(env.path("/Model")).removeRecursively();
        env.makeDir("/Data");
        QFile::copy(archive, env.path("/Data/Data.tar.gz"));
    };
    auto verifyComplete = [&](int round) {
        const QString where = QStringLiteral("round %1").arg(round);
        QVERIFY2(filesIn(env.path("/Data/DEFAULTS")) == factory, qPrintable(where + ": DEFAULTS"));
        QVERIFY2(filesIn(env.path("/Data/START")) == factory, qPrintable(where + ": START"));
        QVERIFY2(filesIn(env.path("/Data/Fx")) == presets, qPrintable(where + ": Fx"));
        QVERIFY2(leftoversBelow(env.path("/Data")).isEmpty(), qPrintable(where + ": leftovers"));
    };

    // How long a whole first start takes here.
    freshConsole();
    QElapsedTimer timer;
    {
        Child child(startForTheFirstTime);
        QVERIFY(child.isReady());
        timer.start();
        QVERIFY(child.waitForLine("started", 60000));
    }
    const qint64 startTime = qMax<qint64>(1, timer.elapsed());
    qInfo("a first start takes %lld ms", startTime);
    verifyComplete(-1);

    const int rounds = roundsOfEachKind(10);
    for (int round = 0; round < rounds; ++round) {
        freshConsole();
        {
            Child child(startForTheFirstTime);
            QVERIFY(child.isReady());
            QThread::usleep(cutRandom().bounded(quint32(startTime * 1000)));
            child.cut();
        }
        // The next start, in this process.
        comCon::finishInterruptedRun();
        comCon::readFileFlag();
        verifyComplete(round);
    }
}

QTEST_GUILESS_MAIN(PowerCutTest)
#include "test_power_cut.moc"
