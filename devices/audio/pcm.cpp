/*
 * Derives durations and byte counts from a QAudioFormat's rate, channels and sample size,
 * describes a format in one line, and converts single samples between integers and reals. Duration
 * and length both rest on the same 32-bit byte rate. Every real-to-integer write goes through one
 * clamp that bounds it to plus or minus full scale and maps NaN to 0.
 */
#include "devices/audio/pcm.h"

#include <cmath>

namespace {

const QString PcmCodec = QStringLiteral("audio/pcm");

// Bytes per second of the format, as the 32-bit product the rest of the audio
// code uses.
int byteRate(const QAudioFormat& format)
{
    return format.sampleRate() * format.channelCount() * (format.sampleSize() / 8);
}

// Scales a real in -1.0 .. 1.0 to a sample, truncating toward zero. Values
// outside saturate instead of overflowing the integer; NaN is silence.
qint64 scaleToSample(qreal value, qint64 fullScale)
{
    if (std::isnan(value))
        return 0;
    // Bounding before the multiplication keeps the product inside the integer's range. The cast
    // truncates, so 0.5 at full scale 32767 gives 16383.
    return qint64(qBound(-1.0, value, 1.0) * qreal(fullScale));
}

} // namespace

qint64 audioDuration(const QAudioFormat& format, qint64 bytes)
{
    const int rate = byteRate(format);
    if (rate == 0)
        return 0;
    // Multiplying before dividing keeps fractions of a second: at 48000 Hz stereo 32-bit the rate
    // is 384000, so 384000 bytes give 1000000 µs and 192 bytes give 500 µs.
    return bytes * 1000000 / rate;
}

qint64 audioLength(const QAudioFormat& format, qint64 microseconds)
{
    // The alignment is channels x sample size in bits, not in bytes.
    const int alignment = format.channelCount() * format.sampleSize();
    if (alignment == 0)
        return 0;
    const qint64 length = qint64(byteRate(format)) * microseconds / 1000000;
    // At 48000 Hz stereo 16-bit the alignment is 32 and the rate 192000, so 10 µs gives 1 byte,
    // trimmed to 0.
    return length - length % alignment;
}

qreal nyquistFrequency(const QAudioFormat& format)
{
    // The int is halved before conversion, so 11025 Hz gives 5512, not 5512.5.
    return qreal(format.sampleRate() / 2);
}

QString formatToString(const QAudioFormat& format)
{
    // Checked before the codec, so an unset format yields an empty string rather than its codec
    // name.
    if (format == QAudioFormat())
        return QString();
    if (!isPCM(format))
        return format.codec();

    const QString endianness = format.byteOrder() == QAudioFormat::LittleEndian
        ? QStringLiteral("LE") : QStringLiteral("BE");

    QString sampleType;
    switch (format.sampleType()) {
    case QAudioFormat::SignedInt: sampleType = QStringLiteral("signed"); break;
    case QAudioFormat::UnSignedInt: sampleType = QStringLiteral("unsigned"); break;
    case QAudioFormat::Float: sampleType = QStringLiteral("float"); break;
    case QAudioFormat::Unknown: sampleType = QStringLiteral("unknown"); break;
    }

    QString channels;
    switch (format.channelCount()) {
    case 1: channels = QStringLiteral("mono"); break;
    case 2: channels = QStringLiteral("stereo"); break;
    default: channels = QStringLiteral("%1 channels").arg(format.channelCount()); break;
    }

    return QStringLiteral("%1 Hz %2 bit %3 %4 %5")
        .arg(format.sampleRate())
        .arg(format.sampleSize())
        .arg(sampleType, endianness, channels);
}

bool isPCM(const QAudioFormat& format)
{
    return format.codec() == PcmCodec;
}

bool isPCMS16LE(const QAudioFormat& format)
{
    return isPCM(format)
        && format.sampleType() == QAudioFormat::SignedInt
        && format.sampleSize() == 16
        && format.byteOrder() == QAudioFormat::LittleEndian;
}

qreal pcmToReal(qint16 sample)
{
    return qreal(sample) / 32768.0;
}

qint16 realToPcm(qreal value)
{
    // The negative limit is -32767 as well, so a sample of -32768 reads as -1.0 and writes back as
    // -32767.
    return qint16(scaleToSample(value, 32767));
}

qreal pcmToReal_8(int sample)
{
    return qreal(sample) / 256.0;
}

int realToPcm_8(qreal value)
{
    return int(scaleToSample(value, 255));
}

qreal pcmToReal_32(int sample)
{
    return qreal(sample) / 2147483648.0;
}

int realToPcm_32(qreal value)
{
    return int(scaleToSample(value, 2147483647));
}
