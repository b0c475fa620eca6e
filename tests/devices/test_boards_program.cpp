// The boards program as a child process on a private root: it builds the
// devices and prints the settings a console started by hand needs beside
// them (an image key that is not the board's, dry commands), a board answers
// a frame on its line and the program logs both with the monotonic time, the
// expansion units answer as present but the one left out, a peer app
// connects over UDP, the console's capture device, as the printed settings
// name it, reads moving meters from the stream it feeds, a USB disk with a
// tone, a scene export and an effect export on it is mounted and the
// player's card, as printed, takes what is played, and SIGTERM ends it with
// code 0, the devices gone and the disk unplugged.

#include "core/comcon.h"
#include "core/platform.h"
#include "storage/effect_presets.h"
#include "storage/scene_export.h"
#include "storage/usb_disk.h"
#include "devices/ports/serial_port.h"
#include "devices/audio/alsa_capture.h"
#include "devices/audio/dspthread.h"
#include "testenvironment.h"

#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QUdpSocket>
#include <QtEndian>
#include <QTest>

#include <alsa/asoundlib.h>

#include <ctime>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr int WaitMs = 20000;

double monotonicSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Reads from fd until `size` bytes came or the time is up.
QByteArray readBytes(int fd, int size, int timeoutMs)
{
    QByteArray bytes;
    QElapsedTimer timer;
    timer.start();
    while (bytes.size() < size && timer.elapsed() < timeoutMs) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, int(n));
    }
    return bytes;
}

// A peer request or answer as the console sends it: the length counts the sum.
QByteArray consoleRequest(quint8 serial, const QByteArray& payload)
{
    quint8 sum = 0;
    for (char c : payload)
        sum = quint8(sum + quint8(c));
    QByteArray frame = QByteArray::fromHex("ad2156");
    frame.append(char(serial)).append(char(0)).append(char(payload.size() + 1));
    return frame + payload + char(sum);
}

} // namespace

class BoardsProgramTest : public QObject {
    Q_OBJECT
private slots:
    void runsTheBoardsUntilTerminated();

private:
    // The frame log lines so far that name source and direction.
    QStringList logLines(const QString& source, const QString& direction);
    // The settings the program printed for the console, by name; empty
    // until it printed them.
    QMap<QString, QString> consoleSettings();

    TestEnvironment m_env;
    QProcess m_program;
    QByteArray m_log;
    QByteArray m_errors;
};

QStringList BoardsProgramTest::logLines(const QString& source, const QString& direction)
{
    m_log += m_program.readAllStandardOutput();
    QStringList lines;
    for (const QByteArray& line : m_log.split('\n')) {
        const QStringList fields = QString::fromLatin1(line).split(QLatin1Char(' '));
        if (fields.size() > 3 && fields.at(1) == source && fields.at(2) == direction)
            lines << QString::fromLatin1(line);
    }
    return lines;
}

QMap<QString, QString> BoardsProgramTest::consoleSettings()
{
    m_errors += m_program.readAllStandardError();
    const QByteArray intro = "point the console at it with\n  ";
    const int start = m_errors.indexOf(intro);
    const int end = m_errors.indexOf('\n', start + intro.size());
    QMap<QString, QString> settings;
    if (start < 0 || end < 0)
        return settings;
    const QByteArray line = m_errors.mid(start + intro.size(), end - start - intro.size());
    for (const QByteArray& word : line.split(' ')) {
        const int equals = word.indexOf('=');
        if (equals > 0)
            settings.insert(QString::fromUtf8(word.left(equals)), QString::fromUtf8(word.mid(equals + 1)));
    }
    return settings;
}

void BoardsProgramTest::runsTheBoardsUntilTerminated()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VEVORO_UDP_PORT"), QString::number(m_env.udpPort()));
    // Run by hand, with no key chosen.
    environment.remove(QStringLiteral("VEVORO_SHM_KEY"));
    m_program.setProcessEnvironment(environment);

    // The console's side of the peers' port, ready before they call.
    QUdpSocket console;
    QVERIFY(console.bind(QHostAddress::LocalHost, m_env.udpPort()));

    m_program.start(QStringLiteral(VEVORO_BOARDS_PROGRAM), {QStringLiteral("--peers"), QStringLiteral("1"),
                                                            QStringLiteral("--without-unit"), QStringLiteral("B"),
                                                            m_env.root()});
    QVERIFY(m_program.waitForStarted());
    const QString definition = m_env.path(QStringLiteral("/dev/meter_capture.conf"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(definition), WaitMs);

    // A console started with the printed settings uses these boards and
    // keeps off the board's parameter image (key 1995, the console's own)
    // and the machine: a restart or the network script is only logged.
    QMap<QString, QString> settings;
    QTRY_VERIFY2_WITH_TIMEOUT(!(settings = consoleSettings()).isEmpty(), m_errors.constData(), WaitMs);
    QCOMPARE(settings.value(QStringLiteral("VEVORO_ROOT")), m_env.root());
    QCOMPARE(settings.value(QStringLiteral("VEVORO_UDP_PORT")), QString::number(m_env.udpPort()));
    bool keyOk = false;
    const int key = settings.value(QStringLiteral("VEVORO_SHM_KEY")).toInt(&keyOk);
    QVERIFY2(keyOk && key != 1995, m_errors.constData());
    QVERIFY2(!settings.value(QStringLiteral("VEVORO_DRY_COMMANDS")).isEmpty(), m_errors.constData());
    qputenv("ALSA_CONFIG_PATH", settings.value(QStringLiteral("ALSA_CONFIG_PATH")).toUtf8());

    // The devices the console opens.
    for (const char* line : {"/dev/ttymxc0", "/dev/ttymxc2", "/dev/ttymxc3"})
        QVERIFY2(QFileInfo(m_env.path(QLatin1String(line))).isSymLink(), line);
    for (const char* fifo : {"/dev/DEV_SOUND_KEY", "/dev/DEV_ENCODER", "/dev/DEV_KEY", "/dev/DEV_LED",
                             "/dev/DEV_METER_STREAM"})
        QVERIFY2(QFileInfo(m_env.path(QLatin1String(fifo))).exists(), fifo);
    QVERIFY(QFileInfo::exists(m_env.path(QStringLiteral("/serverSocketKey"))));

    // A DSP request on the gain line, opened and set up as the console does,
    // is acknowledged; both frames are logged within the time they took.
    const int fd = CSerialPort::Open(m_env.path(QStringLiteral("/dev/ttymxc3")));
    QVERIFY(fd > 0);
    CSerialPort::set_speed(fd, 115200);
    QVERIFY(CSerialPort::set_Parity(fd, 8, 1, 'N') != 0);
    const double before = monotonicSeconds();
    const QByteArray request = QByteArray::fromHex("ad2156 07 0003 013605 3c");
    QCOMPARE(::write(fd, request.constData(), size_t(request.size())), ssize_t(request.size()));
    QCOMPARE(readBytes(fd, 6, WaitMs).toHex(), QByteArray("fd32e2070000"));
    const double after = monotonicSeconds();
    ::close(fd);
    QTRY_COMPARE_WITH_TIMEOUT(logLines(QStringLiteral("GAIN_FX_FD"), QStringLiteral("out")).size(), 1, WaitMs);
    const QStringList taken = logLines(QStringLiteral("GAIN_FX_FD"), QStringLiteral("in"));
    QCOMPARE(taken.size(), 1);
    QVERIFY2(taken.first().endsWith(QStringLiteral(" ad 21 56 07 00 03 01 36 05 3c")), qPrintable(taken.first()));
    QVERIFY2(logLines(QStringLiteral("GAIN_FX_FD"), QStringLiteral("out")).first().endsWith(
                 QStringLiteral(" fd 32 e2 07 00 00")), qPrintable(m_log));
    const double loggedAt = taken.first().section(QLatin1Char(' '), 0, 0).toDouble();
    QVERIFY2(loggedAt >= before && loggedAt <= after, qPrintable(taken.first()));

    // The expansion units on the multiplexed link answer the status query
    // (on unit A's port): unit A present, woken and linked, B left out.
    const int link = CSerialPort::Open(m_env.path(QStringLiteral("/dev/ttymxc0")));
    QVERIFY(link > 0);
    CSerialPort::set_speed(link, 460800);
    QVERIFY(CSerialPort::set_Parity(link, 8, 1, 'N') != 0);
    const QByteArray statusQuery = QByteArray::fromHex("e1b2a8 fb 0008 fa21d4 05 02 fff1 f0");
    QCOMPARE(::write(link, statusQuery.constData(), size_t(statusQuery.size())), ssize_t(statusQuery.size()));
    QCOMPARE(readBytes(link, 16, WaitMs).toHex(), QByteArray("c8b4e1fb000aaf32a10504f1010101f4"));
    ::close(link);

    // The peer app asks who the console is and connects; accepted, it
    // acknowledges the console's requests and stops asking.
    QByteArray connection;
    QHostAddress peer;
    quint16 peerPort = 0;
    QTRY_VERIFY_WITH_TIMEOUT([&] {
        while (console.hasPendingDatagrams() && connection.isEmpty()) {
            QByteArray datagram(int(console.pendingDatagramSize()), '\0');
            console.readDatagram(datagram.data(), datagram.size(), &peer, &peerPort);
            if (datagram.mid(6, 3) == QByteArray::fromHex("00f07f"))
                connection = datagram;
        }
        return !connection.isEmpty();
    }(), WaitMs);
    QCOMPARE(peer, QHostAddress(QStringLiteral("127.0.0.2")));
    QCOMPARE(connection, consoleRequest(quint8(connection[3]), QByteArray::fromHex("00f07f")));
    console.writeDatagram(consoleRequest(9, QByteArray::fromHex("01f1f07f")), peer, peerPort);
    console.writeDatagram(consoleRequest(10, QByteArray::fromHex("01fa")), peer, peerPort);
    QSet<QByteArray> answers;
    QTRY_VERIFY_WITH_TIMEOUT([&] {
        while (console.hasPendingDatagrams()) {
            QByteArray datagram(int(console.pendingDatagramSize()), '\0');
            console.readDatagram(datagram.data(), datagram.size());
            answers.insert(datagram.toHex());
        }
        return answers.contains("fd32e2090000") && answers.contains("fd32e20a0000");
    }(), WaitMs);
    const QString peerName = QStringLiteral("UDP:127.0.0.2:%1").arg(peerPort);
    QTRY_VERIFY_WITH_TIMEOUT(logLines(peerName, QStringLiteral("in")).size() >= 2, WaitMs);

    // The console's capture device, as the printed settings name it,
    // delivers the stream in time: its meters decode to levels that move, and
    // the analyser's slots carry a tone.
    pcm_container pcm;
    QVERIFY(openCapture(&pcm, settings.value(QStringLiteral("VEVORO_ALSA_CAPTURE"))));
    DspThread levels;
    QByteArray block(DspThread::BlockFrames * DspThread::FrameBytes, '\0');
    QSet<int> shown;
    bool tone = false;
    QElapsedTimer reading;
    reading.start();
    while (reading.elapsed() < WaitMs && (shown.size() < 3 || !tone)) {
        const long frames = read_pcm_data_R(&pcm, reinterpret_cast<unsigned char*>(block.data()), DspThread::BlockFrames);
        QCOMPARE(frames, long(DspThread::BlockFrames));
        levels.onLevelHandle(reinterpret_cast<quint8*>(block.data()), int(frames));
        const int level = comCon::AllLevel[0].left;
        if (level >= -55 && level <= -6)
            shown.insert(level);
        for (int frame = 0; frame < DspThread::BlockFrames && !tone; ++frame)
            tone = qFromLittleEndian<qint32>(block.constData() + frame * DspThread::FrameBytes) != 0;
    }
    closeCapture(&pcm);
    QVERIFY2(shown.size() >= 3, "the first input's meter did not move");
    QVERIFY(tone);
    QVERIFY(comCon::AllLevel[89].left >= -55 && comCon::AllLevel[89].left <= -6);      // matrix 8
    QVERIFY(comCon::CompLevel[2] >= 3 && comCon::CompLevel[2] <= 4);                    // 4 dB of reduction

    // The USB disk is mounted at "/udisk" with a tone of whole 16-bit frames
    // on it, as the player lists and plays it.
    QCOMPARE(comCon::findMount(QStringLiteral("/udisk")), QStringList{QStringLiteral("/udisk")});
    QFile toneFile(m_env.path(QStringLiteral("/udisk/Tone 440 Hz.wav")));
    QVERIFY(toneFile.open(QIODevice::ReadOnly));
    const QByteArray wav = toneFile.readAll();
    QCOMPARE(wav.left(4), QByteArray("RIFF"));
    QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 4), quint32(wav.size() - 8));
    QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 40), quint32(wav.size() - 44));
    QVERIFY(wav.size() - 44 >= 48000 * 2);
    // Beside it a scene export and an effect export, as the scenes page
    // lists and imports them.
    const QString scene = m_env.path(QStringLiteral("/udisk/Factory scene.dr"));
    QVERIFY(comCon::sceneExportMatches(scene));
    QCOMPARE(comCon::localDataHandleUdisk(scene), 0);
    QFile effect(m_env.path(QStringLiteral("/udisk/Factory effect 1.fx")));
    QVERIFY(effect.open(QIODevice::ReadOnly));
    QCOMPARE(comCon::applyFxExport(19, effect.readAll()), comCon::FxExportResult::EffectAndEq);

    // The player's card, as the printed settings name it, takes the
    // engine's format and a second of it.
    const QString media = m_env.path(QStringLiteral("/dev/media_card.conf"));
    QVERIFY(QFileInfo::exists(media));
    snd_pcm_t* card = nullptr;
    QCOMPARE(snd_pcm_open(&card, settings.value(QStringLiteral("VEVORO_ALSA_MEDIA")).toUtf8().constData(),
                          SND_PCM_STREAM_PLAYBACK, 0),
             0);
    QCOMPARE(snd_pcm_set_params(card, SND_PCM_FORMAT_S32_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 8, 48000, 0, 500000), 0);
    const QByteArray tenth(4800 * 8 * 4, '\0');
    for (int i = 0; i < 10; ++i)
        QCOMPARE(snd_pcm_writei(card, tenth.constData(), 4800), snd_pcm_sframes_t(4800));
    snd_pcm_drain(card);
    snd_pcm_close(card);

    // SIGTERM: a clean exit, and nothing left behind for the console to find.
    m_program.terminate();
    QVERIFY(m_program.waitForFinished(WaitMs));
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(definition));
    QVERIFY(!QFileInfo(m_env.path(QStringLiteral("/dev/ttymxc3"))).isSymLink());
    QVERIFY(!QFileInfo::exists(m_env.path(QStringLiteral("/serverSocketKey"))));
    QVERIFY(!QFileInfo::exists(media));
    QVERIFY(comCon::findMount(QStringLiteral("/udisk")).isEmpty());
    QVERIFY(toneFile.exists());
}

QTEST_GUILESS_MAIN(BoardsProgramTest)
#include "test_boards_program.moc"
