// Meter decoding of captured blocks, the meter scale, and the capture thread
// end to end on ALSA's file plugin fed with a synthetic meter stream, looped
// through a FIFO as fast as the capture takes it.

#include "core/comcon.h"
#include "core/platform.h"
#include "devices/audio/dspthread.h"
#include "devices/audio/spectrumanalyser.h"
#include "devices/audio/tqrecorddata.h"
#include "meter_stream.h"
#include "testenvironment.h"
#include "thread_spy.h"

#include <QSignalSpy>
#include <QtEndian>
#include <QTest>

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

enum { A, B, C, D };

// One captured block of 512 frames x 8 slots.
using Block = MeterBlock;

// Whole dB values first, first + 1, ... nudged away from zero, so that the
// published value (truncated toward zero) is the whole number.
QVector<double> ramp(int first, int count = 48)
{
    QVector<double> values;
    for (int n = first; n < first + count; ++n)
        values << n + (n < 0 ? -0.25 : 0.25);
    return values;
}

QVector<double> steady(double dB, int count = 48)
{
    return QVector<double>(count, dB);
}

// Blocks whose stereo samples carry a full-scale 1500 Hz sine (32 samples a
// period, so the looped blocks keep it seamless).
void putSine(Block& block)
{
    for (int f = 0; f < 512; ++f) {
        const qint32 s = qint32(std::lround(2147483647.0 * std::sin(2.0 * M_PI * 1500 * f / 48000)));
        block.setSample(f, 0, s);
        block.setSample(f, 1, s);
    }
}

Block allStreams(double dB)
{
    Block block;
    for (int stream = A; stream <= D; ++stream)
        block.setCycle(stream, 463, steady(dB));
    block.setCompressor(dB, dB);
    return block;
}

} // namespace

class MetersTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void fullCycleIsPublishedWhereEachMeterLives();
    void lateMarkerUpdatesOnlyTheValuesItReaches();
    void blockWithoutMarkerRepublishes();
    void lowLevelsFallEveryFourthBlock();
    void dropFromAboveFallsFromMinus22();
    void silenceAfterStartShowsMinus108();
    void blocksOfAnotherLengthChangeNothing_data();
    void blocksOfAnotherLengthChangeNothing();
    void compressorLevels();
    void meterScale_data();
    void meterScale();

    void captureEndToEnd();
    void exportEvery102ndPass();
    void unseenPassesKeepTheExportAndComputeNothing();
    void aWantedSpectrumStartsFromTheNewestWindow();
    void missingDeviceIsRetriedWithEmptyMeters();

private:
    void startCapture(TQRecordData& capture);
    // Starts a capture that exports its samples while no page shows the
    // spectrum.
    void startExportingUnseen(TQRecordData& capture);
    TestEnvironment m_env;
    QString m_alsaConfig;
};

void MetersTest::initTestCase()
{
    // A private capture device: ALSA's file plugin over the null device, fed
    // from a FIFO into which each test loops its stream (LoopedStreamFifo).
    m_alsaConfig = m_env.path("/meter_alsa.conf");
    const QByteArray config =
        "pcm.vevoro_meter_capture {\n"
        "    type file\n"
        "    slave.pcm \"null\"\n"
        "    file \"/dev/null\"\n"
        "    infile \"" + m_env.path("/meter_stream.raw").toUtf8() + "\"\n"
        "    format \"raw\"\n"
        "}\n";
    QVERIFY(m_env.writeFile("/meter_alsa.conf", config));
    qputenv("ALSA_CONFIG_PATH", "/usr/share/alsa/alsa.conf:" + m_alsaConfig.toUtf8());
}

void MetersTest::fullCycleIsPublishedWhereEachMeterLives()
{
    DspThread worker;
    Block block;
    block.setCycle(A, 463, ramp(-20));
    block.setCycle(B, 463, ramp(-10));
    block.setCycle(C, 463, ramp(-30));
    block.setCycle(D, 463, ramp(-5));
    worker.onLevelHandle(block.data(), 512);

    for (int i = 0; i < 16; ++i)
        QCOMPARE(comCon::AllLevel[i].left, -20 + i);                 // local inputs
    QCOMPARE(comCon::AllLevel[16].left, -30 + 4);                    // digital input: C 4, 5
    QCOMPARE(comCon::AllLevel[16].right, -30 + 5);
    QCOMPARE(comCon::AllLevel[17].left, -30);                        // stereo 1: C 0, 1
    QCOMPARE(comCon::AllLevel[17].right, -29);
    QCOMPARE(comCon::AllLevel[18].right, -30 + 3);
    QCOMPARE(comCon::AllLevel[19].left, -30 + 6);                    // effect returns: C 6-9
    QCOMPARE(comCon::AllLevel[20].right, -30 + 9);
    QCOMPARE(comCon::AllLevel[21].left, -30 + 14);                   // AUX 1-12: C 14-25
    QCOMPARE(comCon::AllLevel[32].left, -30 + 25);
    QCOMPARE(comCon::AllLevel[33].left, -30 + 28);                   // main: C 28, 29
    QCOMPARE(comCon::AllLevel[33].right, -30 + 29);
    QCOMPARE(comCon::LevelPFL[0], -30 + 30);
    QCOMPARE(comCon::LevelPFL[1], -30 + 31);
    QCOMPARE(comCon::AllLevel[34].left, -10);                        // expansion A inputs: B 0-15
    QCOMPARE(comCon::AllLevel[49].left, -10 + 15);
    QCOMPARE(comCon::AllLevel[58].left, -10 + 16);                   // expansion B inputs: B 16-31
    QCOMPARE(comCon::AllLevel[73].left, -10 + 31);
    QCOMPARE(comCon::AllLevel[50].left, -5);                         // expansion A AUX: D 0-7
    QCOMPARE(comCon::AllLevel[74].left, -5 + 8);                     // expansion B AUX: D 8-15
    QCOMPARE(comCon::AllLevel[82].left, -5 + 16);                    // matrices: D 16-23
    QCOMPARE(comCon::AllLevel[89].left, -5 + 23);
    QVERIFY(worker.isReady());
}

void MetersTest::lateMarkerUpdatesOnlyTheValuesItReaches()
{
    DspThread worker;
    Block first;
    first.setCycle(A, 463, steady(-3.5));
    worker.onLevelHandle(first.data(), 512);

    Block late;
    late.setCycle(A, 500, steady(-10.5));           // values 0-10 fit in frames 501-511
    worker.onLevelHandle(late.data(), 512);
    for (int i = 0; i <= 10; ++i)
        QCOMPARE(comCon::AllLevel[i].left, -10);
    for (int i = 11; i < 16; ++i)
        QCOMPARE(comCon::AllLevel[i].left, -3);
}

void MetersTest::blockWithoutMarkerRepublishes()
{
    DspThread worker;
    Block block = allStreams(-6.5);
    worker.onLevelHandle(block.data(), 512);
    comCon::AllLevel[5].left = 99;
    Block empty;
    worker.onLevelHandle(empty.data(), 512);
    QCOMPARE(comCon::AllLevel[5].left, -6);
    QCOMPARE(comCon::AllLevel[89].left, -6);
}

void MetersTest::lowLevelsFallEveryFourthBlock()
{
    DspThread worker;
    Block block = allStreams(-40.5);
    QList<int> shown;
    for (int i = 0; i < 9; ++i) {
        worker.onLevelHandle(block.data(), 512);
        shown << comCon::AllLevel[0].left;
    }
    QCOMPARE(shown, (QList<int>{-40, -40, -40, -40, -41, -40, -40, -40, -41}));
}

void MetersTest::dropFromAboveFallsFromMinus22()
{
    DspThread worker;
    Block loud = allStreams(3.5);
    worker.onLevelHandle(loud.data(), 512);         // fall-off cycle 0
    QCOMPARE(comCon::AllLevel[0].left, 3);

    Block quiet = allStreams(-40.5);
    QList<int> shown;
    for (int i = 0; i < 9; ++i) {                   // cycles 1 .. 9
        worker.onLevelHandle(quiet.data(), 512);
        shown << comCon::AllLevel[0].left;
    }
    QCOMPARE(shown, (QList<int>{-22, -22, -22, -23, -23, -23, -23, -24, -24}));

    Block zeroDb = allStreams(0.0);
    worker.onLevelHandle(zeroDb.data(), 512);       // rises at once
    QCOMPARE(comCon::AllLevel[0].left, 0);
}

void MetersTest::silenceAfterStartShowsMinus108()
{
    DspThread worker;
    QCOMPARE(worker.level(0), -200.0f);
    QCOMPARE(worker.level(191), -200.0f);
    Block silence;                                  // no marker, every word 0
    worker.onLevelHandle(silence.data(), 512);
    QCOMPARE(comCon::AllLevel[0].left, -108);
    QCOMPARE(comCon::AllLevel[33].right, -108);
    QCOMPARE(comCon::LevelPFL[1], -108);

    Block bad = allStreams(0);                      // negative, NaN and infinite words
    bad.setLevel(464, 2, -1.0f);
    bad.setLevel(465, 2, std::nanf(""));
    bad.setLevel(466, 2, INFINITY);
    worker.onLevelHandle(bad.data(), 512);
    QCOMPARE(comCon::AllLevel[0].left, -108);
    QCOMPARE(comCon::AllLevel[1].left, -108);
    QCOMPARE(comCon::AllLevel[2].left, int(10 * std::log10(FLT_MAX) + 22));
}

void MetersTest::blocksOfAnotherLengthChangeNothing_data()
{
    QTest::addColumn<int>("frames");
    QTest::newRow("511") << 511;
    QTest::newRow("1024") << 1024;
}

void MetersTest::blocksOfAnotherLengthChangeNothing()
{
    QFETCH(int, frames);
    DspThread worker;
    Block block = allStreams(-4.5);
    worker.onLevelHandle(block.data(), 512);

    Block other(frames);
    other.setCycle(A, frames - 49, steady(5.5));
    worker.calculate(other.data(), frames);
    QTRY_VERIFY_WITH_TIMEOUT(worker.isReady(), 30000);    // ready again for the next block
    QCOMPARE(comCon::AllLevel[0].left, -4);
    QCOMPARE(worker.level(0), -4.5f);
}

void MetersTest::compressorLevels()
{
    DspThread worker;
    Block block;
    block.setCompressor(-3.5, -10.25);
    block.setCompressor(10.5, 4.25);                // the last frame's words count
    worker.onLevelHandle(block.data(), 512);
    QCOMPARE(comCon::CompLevel[0], 10);
    QCOMPARE(comCon::CompLevel[1], 4);
    QCOMPARE(comCon::CompLevel[2], 6);              // 10.5 - 4.25, truncated

    Block silent;
    worker.onLevelHandle(silent.data(), 512);
    QCOMPARE(comCon::CompLevel[0], -108);
    QCOMPARE(comCon::CompLevel[2], 0);
}

void MetersTest::meterScale_data()
{
    QTest::addColumn<float>("dB");
    QTest::addColumn<int>("step");
    QTest::newRow("15") << 15.0f << 125;
    QTest::newRow("15.001") << 15.001f << 127;
    QTest::newRow("0") << 0.0f << 100;
    QTest::newRow("-1") << -1.0f << 92;
    QTest::newRow("-2") << -2.0f << 85;
    QTest::newRow("-22") << -22.0f << 28;
    QTest::newRow("-59") << -59.0f << 0;
    QTest::newRow("-60") << -60.0f << 0;
    QTest::newRow("NaN") << std::nanf("") << 0;
}

void MetersTest::meterScale()
{
    QFETCH(float, dB);
    QFETCH(int, step);
    int out = -1;
    dbToLevel(&out, dB);
    QCOMPARE(out, step);
}

void MetersTest::startCapture(TQRecordData& capture)
{
    Platform::setCaptureDevice(QStringLiteral("vevoro_meter_capture"));
    capture.start();
    QVERIFY(capture.recordSound());
}

void MetersTest::startExportingUnseen(TQRecordData& capture)
{
    capture.setSpectrumWanted(false);
    capture.onWriteRecData(true);
    startCapture(capture);
}

void MetersTest::captureEndToEnd()
{
    // 80 blocks of known meters with the sine in slots 0-1.
    QByteArray stream;
    for (int b = 0; b < 80; ++b) {
        Block block;
        block.setCycle(A, 463, ramp(-12));
        block.setCycle(C, 430, ramp(-20));
        block.setCompressor(6.5, 2.5);
        putSine(block);
        stream += block.bytes();
    }
    const LoopedStreamFifo feed(m_env.path("/meter_stream.raw"), stream);

    TQRecordData capture;
    QSignalSpy spectra(&capture, &TQRecordData::spectrumChanged);
    startCapture(capture);

    QTRY_COMPARE_WITH_TIMEOUT(comCon::AllLevel[0].left, -12, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(comCon::AllLevel[15].left, 3, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(comCon::AllLevel[33].right, -20 + 29, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(comCon::CompLevel[2], 4, 30000);

    // Once the window holds only the sine its bin stands at ~0.874.
    QTRY_VERIFY_WITH_TIMEOUT(spectra.count() > 70, 30000);
    const FrequencySpectrum spectrum = spectra.last().first().value<FrequencySpectrum>();
    QVERIFY2(std::fabs(spectrum[1024].amplitude - 0.874) < 0.002,
             qPrintable(QString::number(spectrum[1024].amplitude)));

    QSignalSpy stopped(&capture, &TQRecordData::recordStop);
    capture.finish();
    QVERIFY(capture.isFinished());
    QCOMPARE(stopped.count(), 1);
}

void MetersTest::exportEvery102ndPass()
{
    Block block;
    for (int f = 0; f < 512; ++f)
        block.setSample(f, 0, f);
    const LoopedStreamFifo feed(m_env.path("/meter_stream.raw"), block.bytes());

    TQRecordData capture;
    // In order of arrival in this thread: 'E' an export, 'S' a spectrum.
    QString events;
    QList<int> exportSizes;
    connect(&capture, &TQRecordData::spectrumChanged, this, [&] { events += 'S'; });
    connect(&capture, &TQRecordData::sigSpecData, this, [&](const QByteArray& samples) {
        events += 'E';
        exportSizes << samples.size();
    });
    capture.onWriteRecData(true);
    startCapture(capture);

    QTRY_VERIFY_WITH_TIMEOUT(events.count('E') >= 3, 60000);
    const int first = events.indexOf('E');
    const int second = events.indexOf('E', first + 1);
    const int third = events.indexOf('E', second + 1);
    QCOMPARE(second - first - 1, TQRecordData::ExportPasses);
    QCOMPARE(third - second - 1, TQRecordData::ExportPasses);
    for (int size : exportSizes) {
        QVERIFY(size > 0 && size <= TQRecordData::WindowBytes);
        QCOMPARE(size % 8, 0);
    }

    capture.onWriteRecData(false);
    const int exported = events.count('E');
    const int spectraBefore = events.count('S');
    QTRY_VERIFY_WITH_TIMEOUT(events.count('S') > spectraBefore + 2 * TQRecordData::ExportPasses, 60000);
    QVERIFY(events.count('E') <= exported + 1);     // at most one already under way
    capture.finish();
}

void MetersTest::unseenPassesKeepTheExportAndComputeNothing()
{
    // Left samples numbered by frame across the whole stream.
    QByteArray stream;
    for (int b = 0; b < 310; ++b) {
        Block block;
        for (int f = 0; f < 512; ++f)
            block.setSample(f, 0, 512 * b + f);
        stream += block.bytes();
    }
    const LoopedStreamFifo feed(m_env.path("/meter_stream.raw"), stream);

    TQRecordData capture;
    QSignalSpy spectra(&capture, &TQRecordData::spectrumChanged);
    ThreadSpy exports(&capture, &TQRecordData::sigSpecData);
    startExportingUnseen(capture);

    QTRY_VERIFY_WITH_TIMEOUT(exports.size() >= 3, 60000);
    capture.finish();
    // With no pass under way every block is a pass of its own: the exports
    // hold blocks 101, 203 and 305, each whole and alone.
    for (int n = 0; n < 3; ++n) {
        const QByteArray samples = exports.at(n).first().toByteArray();
        QCOMPARE(samples.size(), 512 * 8);
        const int firstFrame = (101 + 102 * n) * 512;
        QCOMPARE(qFromLittleEndian<qint32>(samples.constData()), firstFrame);
        QCOMPARE(qFromLittleEndian<qint32>(samples.constData() + samples.size() - 8), firstFrame + 511);
    }
    QCOMPARE(spectra.count(), 0);
}

void MetersTest::aWantedSpectrumStartsFromTheNewestWindow()
{
    QByteArray stream;
    for (int b = 0; b < 80; ++b) {
        Block block;
        putSine(block);
        stream += block.bytes();
    }
    const LoopedStreamFifo feed(m_env.path("/meter_stream.raw"), stream);

    TQRecordData capture;
    QSignalSpy spectra(&capture, &TQRecordData::spectrumChanged);
    ThreadSpy exports(&capture, &TQRecordData::sigSpecData);
    startExportingUnseen(capture);
    // An export: more than a window of sine has been read meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(exports.count() > 0, 60000);
    QCOMPARE(spectra.count(), 0);

    capture.setSpectrumWanted(true);
    QTRY_VERIFY_WITH_TIMEOUT(spectra.count() > 0, 30000);
    // The first pass sees a window of sine only, not the zeros it started with.
    const FrequencySpectrum first = spectra.first().first().value<FrequencySpectrum>();
    QVERIFY2(std::fabs(first[1024].amplitude - 0.874) < 0.002, qPrintable(QString::number(first[1024].amplitude)));
    capture.finish();
}

namespace {
// Warnings that name the missing capture device, from any thread.
QAtomicInt missingDeviceWarnings;
QtMessageHandler previousHandler = nullptr;

void countMissingDeviceWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("cannot open capture device")))
        missingDeviceWarnings.fetchAndAddOrdered(1);
    previousHandler(type, context, message);
}
} // namespace

void MetersTest::missingDeviceIsRetriedWithEmptyMeters()
{
    comCon::AllLevel[0].left = 5;
    missingDeviceWarnings = 0;
    previousHandler = qInstallMessageHandler(countMissingDeviceWarnings);
    TQRecordData capture;
    capture.setRetryInterval(20);
    Platform::setCaptureDevice(QStringLiteral("vevoro_no_such_capture"));
    capture.start();
    capture.recordSound();
    QTRY_COMPARE_WITH_TIMEOUT(comCon::AllLevel[0].left, -200, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(comCon::CompLevel[0], -200, 30000);
    QTest::qWait(100);                              // a few retries
    QVERIFY(capture.isRunning());
    // Named once, not at every retry.
    QCOMPARE(missingDeviceWarnings.loadAcquire(), 1);

    QElapsedTimer timer;
    timer.start();
    capture.finish();
    qInstallMessageHandler(previousHandler);
    QVERIFY(capture.isFinished());
    // Stopped while retrying; the bound only catches a hang, on a busy machine too.
    QVERIFY(timer.elapsed() < 30000);
}

QTEST_GUILESS_MAIN(MetersTest)
#include "test_meters.moc"
