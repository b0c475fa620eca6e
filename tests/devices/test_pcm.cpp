// PCM durations, byte counts, format texts and sample conversions at their
// extremes.

#include "devices/audio/pcm.h"

#include <QTest>
#include <limits>

namespace {

// Builds a signed little-endian "audio/pcm" format; individual tests then change the sample type,
// byte order or codec on the copy it returns.
QAudioFormat pcmFormat(int rate, int channels, int bits)
{
    QAudioFormat format;
    format.setCodec(QStringLiteral("audio/pcm"));
    format.setSampleRate(rate);
    format.setChannelCount(channels);
    format.setSampleSize(bits);
    format.setSampleType(QAudioFormat::SignedInt);
    format.setByteOrder(QAudioFormat::LittleEndian);
    return format;
}

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows that
// QFETCH reads in the slot of the same name.
class PcmTest : public QObject {
    Q_OBJECT
private slots:
    void durationAndLengthOfTheCaptureStream();
    void lengthAlignsToChannelsTimesBits_data();
    void lengthAlignsToChannelsTimesBits();
    void formatsWithoutARateGiveZero();
    void nyquistHalvesTheRateAsAnInteger();
    void formatText_data();
    void formatText();
    void pcmTests();
    void samplesAtFullScale();
    void realsOutsideFullScaleSaturate();
};

void PcmTest::durationAndLengthOfTheCaptureStream()
{
    const QAudioFormat capture = pcmFormat(48000, 8, 32);
    // 48000 frames x 8 channels x 4 bytes gives 1,536,000 bytes per second, so the expected values
    // check that the conversion works in both directions at this size without losing precision.
    const qint64 oneSecond = 48000 * 8 * 4;
    QCOMPARE(audioDuration(capture, oneSecond), qint64(1000000));
    QCOMPARE(audioLength(capture, 1000000), oneSecond);
}

// L is rounded down to a multiple of channels x bits, so short durations vanish.
void PcmTest::lengthAlignsToChannelsTimesBits_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::addColumn<qint64>("microseconds");
    QTest::addColumn<qint64>("bytes");
    // With 2 x 16 bit the step is 32 bytes, so a raw 19 drops to 0, 192 is exactly six steps, and
    // 193 drops back to 192.
    QTest::newRow("8 x 32 bit, 1 us: L = 1") << 8 << 32 << qint64(1) << qint64(0);
    QTest::newRow("2 x 16 bit, 100 us: L = 19") << 2 << 16 << qint64(100) << qint64(0);
    QTest::newRow("2 x 16 bit, 1000 us: L = 192") << 2 << 16 << qint64(1000) << qint64(192);
    QTest::newRow("2 x 16 bit, 1010 us: L = 193") << 2 << 16 << qint64(1010) << qint64(192);
}

void PcmTest::lengthAlignsToChannelsTimesBits()
{
    QFETCH(int, channels);
    QFETCH(int, bits);
    QFETCH(qint64, microseconds);
    QFETCH(qint64, bytes);
    QCOMPARE(audioLength(pcmFormat(48000, channels, bits), microseconds), bytes);
}

void PcmTest::formatsWithoutARateGiveZero()
{
    // A default format has no rate, so both directions are expected to return zero instead of
    // dividing by zero.
    QCOMPARE(audioDuration(QAudioFormat(), 4096), qint64(0));
    QCOMPARE(audioLength(QAudioFormat(), 1000000), qint64(0));
    QCOMPARE(audioDuration(pcmFormat(48000, 2, 4), 4096), qint64(0));   // under one byte per sample
}

void PcmTest::nyquistHalvesTheRateAsAnInteger()
{
    QCOMPARE(nyquistFrequency(pcmFormat(48000, 2, 16)), 24000.0);
    // 44101 / 2 would be 22050.5, so the expected 22050.0 shows that the halving is done in
    // integers before the result becomes a real.
    QCOMPARE(nyquistFrequency(pcmFormat(44101, 2, 16)), 22050.0);
}

void PcmTest::formatText_data()
{
    QTest::addColumn<QAudioFormat>("format");
    QTest::addColumn<QString>("text");

    // A default-constructed format is expected to describe itself as an empty string.
    QTest::newRow("default") << QAudioFormat() << QString();
    QTest::newRow("capture stereo") << pcmFormat(48000, 2, 32) << "48000 Hz 32 bit signed LE stereo";

    QAudioFormat mono = pcmFormat(44100, 1, 8);
    mono.setSampleType(QAudioFormat::UnSignedInt);
    mono.setByteOrder(QAudioFormat::BigEndian);
    QTest::newRow("mono") << mono << "44100 Hz 8 bit unsigned BE mono";

    QAudioFormat eight = pcmFormat(48000, 8, 32);
    eight.setSampleType(QAudioFormat::Float);
    QTest::newRow("eight channels") << eight << "48000 Hz 32 bit float LE 8 channels";

    QAudioFormat unknown = pcmFormat(48000, 2, 16);
    unknown.setSampleType(QAudioFormat::Unknown);
    QTest::newRow("unknown type") << unknown << "48000 Hz 16 bit unknown LE stereo";

    QAudioFormat other = pcmFormat(48000, 2, 16);
    other.setCodec(QStringLiteral("audio/x-raw"));
    // When the codec is not "audio/pcm", only the codec name is expected, with no rate or layout.
    QTest::newRow("other codec") << other << "audio/x-raw";
}

void PcmTest::formatText()
{
    QFETCH(QAudioFormat, format);
    QFETCH(QString, text);
    QCOMPARE(formatToString(format), text);
}

void PcmTest::pcmTests()
{
    QAudioFormat format = pcmFormat(48000, 2, 16);
    QVERIFY(isPCM(format));
    QVERIFY(isPCMS16LE(format));

    format.setByteOrder(QAudioFormat::BigEndian);
    // isPCMS16LE needs both 16-bit samples and little-endian order, so changing either one of them
    // is enough to fail it.
    QVERIFY(!isPCMS16LE(format));
    format = pcmFormat(48000, 2, 32);
    QVERIFY(!isPCMS16LE(format));
    format.setCodec(QStringLiteral("audio/PCM"));   // the codec name is case-sensitive
    QVERIFY(!isPCM(format));
}

void PcmTest::samplesAtFullScale()
{
    QCOMPARE(pcmToReal_32(std::numeric_limits<qint32>::min()), -1.0);
    // The expected value shows that the divisor is 2^31, so the most negative sample maps to
    // exactly -1.0 and the largest positive sample stays just below 1.0.
    QCOMPARE(pcmToReal_32(std::numeric_limits<qint32>::max()), 2147483647.0 / 2147483648.0);
    QVERIFY(pcmToReal_32(std::numeric_limits<qint32>::max()) < 1.0);
    // Full scale maps to plus or minus 2147483647, so the most negative integer is never produced
    // and the range is symmetric.
    QCOMPARE(realToPcm_32(1.0), 2147483647);
    QCOMPARE(realToPcm_32(-1.0), -2147483647);

    QCOMPARE(pcmToReal(std::numeric_limits<qint16>::min()), -1.0);
    QCOMPARE(pcmToReal(16384), 0.5);
    QCOMPARE(realToPcm(-1.0), qint16(-32767));
    QCOMPARE(realToPcm(1.0), qint16(32767));
    // 0.99999 x 32767 = 32766.67, and dropping the fraction gives 32766.
    QCOMPARE(realToPcm(0.99999), qint16(32766));   // truncated toward zero

    QCOMPARE(pcmToReal_8(128), 0.5);
    // 0.5 x 255 = 127.5, which is truncated to 127, while 128 going the other way divides to 0.5.
    QCOMPARE(realToPcm_8(0.5), 127);
    QCOMPARE(realToPcm_8(-0.5), -127);
}

void PcmTest::realsOutsideFullScaleSaturate()
{
    QCOMPARE(realToPcm(2.0), qint16(32767));
    QCOMPARE(realToPcm(-3.5), qint16(-32767));
    QCOMPARE(realToPcm_32(1e12), 2147483647);
    // The 8-bit conversion is expected to clamp at -255, not at the signed 8-bit limit.
    QCOMPARE(realToPcm_8(-7.0), -255);
    // NaN is expected to come out as silence instead of either limit.
    QCOMPARE(realToPcm_32(std::numeric_limits<qreal>::quiet_NaN()), 0);
}

// The .moc include is needed because the class that uses Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(PcmTest)
#include "test_pcm.moc"
