// The console program itself on a root without any device, as a plain
// scripts/run.sh starts it on a desktop: it comes up and keeps answering
// peers, and names each missing device once in its log, one line each, the
// meter capture too while it keeps retrying (ALSA's own message in its
// line), with no blank line or ALSA line of its own between. Its log holds information, warnings and
// errors, and debug lines only of the categories QT_LOGGING_RULES asks for.
// scripts/run.sh --boards itself, seeding a new root, makes a whole console
// (network settings, exports on the disk, both expansion units present) and,
// ended by SIGTERM, ends the console and the boards it started; with the
// programs' own log rules none of them (the factory-data tool, the boards,
// the console) logs a debug line, and the console logs its start with its
// UI language and a peer registered and dropped, one information line each.

#include "boards.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace {

// A sanitizer build starting on a busy machine (45 s under a load of 40).
constexpr int StartMs = 180000;
// The capture retries a missing device every second.
constexpr int CaptureRetriesMs = 2500;

// The console program in a quick start (the image already holds the state)
// on the test's root, with no meter capture device and `settings` added to
// its environment; killed when it goes.
class ConsoleProgram {
public:
    ConsoleProgram(TestEnvironment& env, const QList<QPair<QString, QString>>& settings = {})
    {
        QProcessEnvironment environment = env.consoleProcessEnvironment();
        environment.insert(QStringLiteral("VEVORO_ALSA_CAPTURE"), QStringLiteral("vevoro_no_such_capture"));
        for (const auto& setting : settings)
            environment.insert(setting.first, setting.second);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        // The console runs only as the image's one user.
        env.releaseImage();
        process.start(QStringLiteral(VEVORO_PROGRAM), {QStringLiteral("quick")});
    }
    ~ConsoleProgram()
    {
        process.kill();
        process.waitForFinished();
    }

    QProcess process;
};

// Whether the console on `env` is alive: it answers a stranger's identity
// query, asked until it does.
bool answersPeers(const TestEnvironment& env)
{
    QUdpSocket peer;
    if (!peer.bind(QHostAddress(QHostAddress::LocalHost), 0))
        return false;
    const QByteArray identityQuery = QByteArray::fromHex("ad2156 04 0004 00fff7 f6");
    return QTest::qWaitFor(
        [&] {
            if (!peer.hasPendingDatagrams()) {
                peer.writeDatagram(identityQuery, QHostAddress::LocalHost, env.udpPort());
                return false;
            }
            return true;
        },
        StartMs);
}

// The children of process `pid`, from /proc.
QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> children;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks + QLatin1Char('/') + task + QStringLiteral("/children"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& child : file.readAll().split(' ')) {
            if (!child.trimmed().isEmpty())
                children << child.trimmed().toLongLong();
        }
    }
    return children;
}

bool isAlive(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

// The arguments process `pid` was started with, its program first.
QStringList argumentsOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments;
    for (const QByteArray& argument : file.readAll().split('\0'))
        arguments << QString::fromLocal8Bit(argument);
    if (!arguments.isEmpty() && arguments.constLast().isEmpty())
        arguments.removeLast();
    return arguments;
}

// A PC app on the loopback address that connects to the console on `env`,
// acknowledges the console's accept and disconnects; false when the console
// does not answer in time.
bool connectAndLeave(const TestEnvironment& env, QUdpSocket& app)
{
    const auto awaitRequest = [&app, &env](const QByteArray& payload) {
        return QTest::qWaitFor(
            [&] {
                while (app.hasPendingDatagrams()) {
                    QByteArray frame(int(app.pendingDatagramSize()), '\0');
                    app.readDatagram(frame.data(), frame.size());
                    if (frame.startsWith(QByteArray::fromHex("ad2156")) && frame.mid(6, payload.size()) == payload) {
                        app.writeDatagram(PcPeer::acknowledgementOf(frame), QHostAddress::LocalHost, env.udpPort());
                        return true;
                    }
                }
                return false;
            },
            StartMs);
    };
    app.writeDatagram(PcPeer::request(1, QByteArray::fromHex("00f001")), QHostAddress::LocalHost, env.udpPort());
    if (!awaitRequest(QByteArray::fromHex("01f1f07f")))   // the console's accept
        return false;
    app.writeDatagram(PcPeer::request(2, QByteArray::fromHex("00f000")), QHostAddress::LocalHost, env.udpPort());
    return true;
}

} // namespace

class ProgramWithoutDevicesTest : public QObject {
    Q_OBJECT
private slots:
    void missingDevicesAreNamedOnce();
    void debugLinesOnlyWhereTheRulesAskForThem();
    void runScriptEndedEndsTheConsole();

private:
    TestEnvironment m_env;
};

void ProgramWithoutDevicesTest::missingDevicesAreNamedOnce()
{
    ConsoleProgram console(
        m_env, {{QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{type} %{category}: %{message}")}});
    QProcess& program = console.process;
    QVERIFY(program.waitForStarted());

    QVERIFY(answersPeers(m_env));

    QByteArray log;
    QTRY_VERIFY_WITH_TIMEOUT((log += program.readAll()).contains("cannot open capture device"), StartMs);
    QTest::qWait(CaptureRetriesMs);
    log += program.readAll();
    QVERIFY2(program.state() == QProcess::Running, log.constData());

    const auto linesNaming = [&log](const QString& what) {
        int n = 0;
        for (const QByteArray& line : log.split('\n'))
            n += line.contains(what.toUtf8()) ? 1 : 0;
        return n;
    };
    QStringList devices;
    for (const char* device : {"/dev/DEV_SOUND_KEY", "/dev/DEV_ENCODER", "/dev/DEV_LED", "/dev/DEV_KEY",
                               "/dev/ttymxc0", "/dev/ttymxc2", "/dev/ttymxc3", "/serverSocketKey"})
        devices << m_env.path(QLatin1String(device));
    devices << QStringLiteral("\"vevoro_no_such_capture\"");
    for (const QString& device : qAsConst(devices))
        QVERIFY2(linesNaming(device) == 1, qPrintable(device + '\n' + log));
    QCOMPARE(linesNaming(QStringLiteral("cannot open capture device \"vevoro_no_such_capture\"")), 1);
    // Nothing else about them: every warning of the device library names
    // its device, and no blank line or ALSA line of its own comes between.
    QList<QByteArray> lines = log.split('\n');
    if (lines.constLast().isEmpty())
        lines.removeLast();
    for (const QByteArray& line : qAsConst(lines)) {
        QVERIFY2(!line.trimmed().isEmpty() && !line.startsWith("ALSA lib"), log.constData());
        if (line.startsWith("warning vevoro.devices")) {
            const QString text = QString::fromUtf8(line);
            QVERIFY2(std::any_of(devices.cbegin(), devices.cend(),
                                 [&text](const QString& device) { return text.contains(device); }),
                     line.constData());
        }
    }
}

void ProgramWithoutDevicesTest::debugLinesOnlyWhereTheRulesAskForThem()
{
    ConsoleProgram console(m_env, {{QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vevoro.app.debug=true")},
                                   {QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{type} %{category}: %{message}")}});
    QProcess& program = console.process;
    QVERIFY(program.waitForStarted());

    // The start-up has logged plenty by the time the home page shows: the
    // files read, the ports opened, the pages built.
    QByteArray log;
    QTRY_VERIFY_WITH_TIMEOUT((log += program.readAll()).contains("debug vevoro.app: home page painted after "),
                             StartMs);
    QVERIFY2(log.contains("info vevoro.app: >> "), log.constData());             // the version line
    QVERIFY2(log.contains("warning vevoro.devices.ports: Not find Drv_Encoder device"), log.constData());
    for (const QByteArray& line : log.split('\n'))
        QVERIFY2(!line.startsWith("debug ") || line.startsWith("debug vevoro.app: "), line.constData());
}

// scripts/run.sh in a checkout of its own shape whose install and build
// steps have nothing to do and whose console, factory-data tool and boards
// are the ones built here.
void ProgramWithoutDevicesTest::runScriptEndedEndsTheConsole()
{
    QTemporaryDir checkout;
    QVERIFY(checkout.isValid());
    for (const char* folder : {"scripts", "build/app", "build/storage", "build/tests", "resources/data"})
        QVERIFY(QDir(checkout.path()).mkpath(QLatin1String(folder)));
    const QString script = checkout.filePath(QStringLiteral("scripts/run.sh"));
    QVERIFY(QFile::copy(QStringLiteral(VEVORO_RUN_SCRIPT), script));
    // The seeding of a new root it runs.
    const QString seeding = QFileInfo(QStringLiteral(VEVORO_RUN_SCRIPT)).dir().filePath(QStringLiteral("seed-root.sh"));
    QVERIFY(QFile::copy(seeding, checkout.filePath(QStringLiteral("scripts/seed-root.sh"))));
    // The pictures a new root is seeded with.
    const QDir pictures(QFileInfo(QStringLiteral(VEVORO_RUN_SCRIPT)).dir().filePath(QStringLiteral("../resources/data")));
    for (const char* picture : {"Logo.jpg", "MenuLogo.png"})
        QVERIFY(QFile::copy(pictures.filePath(QLatin1String(picture)),
                            checkout.filePath(QStringLiteral("resources/data/") + QLatin1String(picture))));
    for (const char* step : {"scripts/install-deps.sh", "scripts/build.sh"}) {
        QFile stub(checkout.filePath(QLatin1String(step)));
        QVERIFY(stub.open(QIODevice::WriteOnly) && stub.write("#!/bin/sh\nexit 0\n") > 0);
        stub.close();
        QVERIFY(stub.setPermissions(stub.permissions() | QFile::ExeOwner));
    }
    QVERIFY(QFile::link(QStringLiteral(VEVORO_PROGRAM), checkout.filePath(QStringLiteral("build/app/vevoro"))));
    QVERIFY(QFile::link(QStringLiteral(VEVORO_BOARDS_PROGRAM),
                        checkout.filePath(QStringLiteral("build/tests/vevoro_boards"))));
    QVERIFY(QFile::link(QStringLiteral(VEVORO_FACTORY_DATA_TOOL),
                        checkout.filePath(QStringLiteral("build/storage/make_factory_data"))));
    QDir(m_env.path(QStringLiteral("/Data"))).removeRecursively();

    // A desktop with a display: the script starts the program straight away.
    // The log as the programs' own rules have it, each line with its level.
    QProcessEnvironment environment = m_env.consoleProcessEnvironment();
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("vevoro-test"));
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{type} %{category}: %{message}"));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    m_env.releaseImage();
    // --boards counts wherever it stands; the rest goes to the console.
    run.start(QStringLiteral("bash"), {script, QStringLiteral("quick"), QStringLiteral("--boards")});
    QVERIFY(run.waitForStarted());
    QList<qint64> children;
    const auto killLeftovers = qScopeGuard([&children] {
        for (const qint64 pid : children)
            ::kill(pid_t(pid), SIGKILL);
    });

    QVERIFY(answersPeers(m_env));
    children = childrenOf(run.processId());
    QCOMPARE(children.size(), 2);   // the boards and the console
    QStringList consoleArguments;
    for (const qint64 pid : children) {
        const QStringList arguments = argumentsOf(pid);
        if (!arguments.isEmpty() && arguments.constFirst().endsWith(QLatin1String("/build/app/vevoro")))
            consoleArguments = arguments.mid(1);
    }
    QCOMPARE(consoleArguments, QStringList{QStringLiteral("quick")});

    QUdpSocket app;
    QVERIFY(app.bind(QHostAddress(QHostAddress::LocalHost), 0));
    QVERIFY(connectAndLeave(m_env, app));
    const QByteArray peer = "info vevoro.app: peer NET_UDP_FD 127.0.0.1:" + QByteArray::number(app.localPort());
    QByteArray log;
    QTRY_VERIFY_WITH_TIMEOUT((log += run.readAll()).contains(peer + " dropped: "), StartMs);

    // A whole console: the new root's network settings, a disk with a scene
    // and an effect export to import, and both expansion units present,
    // woken and linked in their answer to the console's status query.
    QCOMPARE(m_env.readFile(QStringLiteral("/etc/eth0-setting")),
             QByteArray("IP=192.168.1.10\nMask=255.255.255.0\nGateway=192.168.1.1\n"));
    for (const char* file : {"/udisk/Factory scene.dr", "/udisk/Factory effect 1.fx"})
        QVERIFY2(QFileInfo(m_env.path(QLatin1String(file))).size() > 0, file);
    QTRY_VERIFY_WITH_TIMEOUT(
        [this] {
            for (const QByteArray& line : m_env.readFile(QStringLiteral("/boards.log")).split('\n')) {
                if (line.contains(" PC_FD out ") && line.contains(" af 32 a1 ") && line.endsWith(" 04 f1 03 03 03 fa"))
                    return true;
            }
            return false;
        }(),
        StartMs);

    QCOMPARE(::kill(pid_t(run.processId()), SIGTERM), 0);
    QVERIFY(run.waitForFinished(StartMs));
    log += run.readAll();
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QVERIFY2(run.exitCode() == 0, log.constData());
    for (const qint64 pid : children)
        QVERIFY2(!isAlive(pid), log.constData());
    children.clear();
    // The root was seeded, and the boards and the console logged their start
    // and their stop without a debug line.
    QVERIFY(QFileInfo(m_env.path(QStringLiteral("/Data/Data.tar.gz"))).isFile());
    QVERIFY2(log.contains("info vevoro.app: >> "), log.constData());
    QVERIFY2(log.count("info vevoro.app: UI language 0 (English)\n") == 1, log.constData());
    QVERIFY2(log.count(peer + " registered: it connected\n") == 1, log.constData());
    QVERIFY2(log.count(peer + " dropped: it disconnected\n") == 1, log.constData());
    QVERIFY2(log.contains("vevoro_boards: stopped"), log.constData());
    for (const char* device : {"/dev/DEV_SOUND_KEY", "/dev/DEV_ENCODER", "/dev/DEV_LED", "/dev/ttymxc0", "/dev/ttymxc2",
                               "/dev/ttymxc3", "/serverSocketKey"}) {
        const QByteArray found = "info vevoro.devices.ports: Found " + m_env.path(QLatin1String(device)).toUtf8() + " as ";
        QVERIFY2(log.count(found) == 1, qPrintable(QLatin1String(device) + '\n' + log));
    }
    for (const QByteArray& line : log.split('\n'))
        QVERIFY2(!line.startsWith("debug "), line.constData());
}

QTEST_GUILESS_MAIN(ProgramWithoutDevicesTest)
#include "test_program_without_devices.moc"
