// The console program itself on a root without any device, as a plain
// scripts/run.sh starts it on a desktop: it comes up and keeps answering
// peers, and names each missing device once in its log, the meter capture
// too while it keeps retrying. Its log holds information, warnings and
// errors, and debug lines only of the categories QT_LOGGING_RULES asks for.

#include "testenvironment.h"

#include <QProcess>
#include <QUdpSocket>
#include <QTest>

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

} // namespace

class ProgramWithoutDevicesTest : public QObject {
    Q_OBJECT
private slots:
    void missingDevicesAreNamedOnce();
    void debugLinesOnlyWhereTheRulesAskForThem();

private:
    TestEnvironment m_env;
};

void ProgramWithoutDevicesTest::missingDevicesAreNamedOnce()
{
    ConsoleProgram console(m_env);
    QProcess& program = console.process;
    QVERIFY(program.waitForStarted());

    // Alive: a stranger's identity query is answered.
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress(QHostAddress::LocalHost), 0));
    const QByteArray identityQuery = QByteArray::fromHex("ad2156 04 0004 00fff7 f6");
    QTRY_VERIFY_WITH_TIMEOUT([&] {
        if (!peer.hasPendingDatagrams()) {
            peer.writeDatagram(identityQuery, QHostAddress::LocalHost, m_env.udpPort());
            return false;
        }
        return true;
    }(), StartMs);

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
    for (const char* device : {"/dev/DEV_SOUND_KEY", "/dev/DEV_ENCODER", "/dev/DEV_LED", "/dev/DEV_KEY",
                               "/dev/ttymxc0", "/dev/ttymxc2", "/dev/ttymxc3", "/serverSocketKey"})
        QVERIFY2(linesNaming(m_env.path(QLatin1String(device))) == 1, qPrintable(QLatin1String(device) + '\n' + log));
    QCOMPARE(linesNaming(QStringLiteral("cannot open capture device \"vevoro_no_such_capture\"")), 1);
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

QTEST_GUILESS_MAIN(ProgramWithoutDevicesTest)
#include "test_program_without_devices.moc"
