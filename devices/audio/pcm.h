#pragma once

// Linear PCM helpers on a QAudioFormat: durations and byte counts, the Nyquist
// frequency, a one-line description of a format, and single-sample
// conversions between integers and reals.
//
// Reading scales by a power of two and writing by the largest positive value,
// so full-scale negative reads as exactly -1.0 and 1.0 writes as the largest
// positive sample.

#include <QAudioFormat>
#include <QString>
#include <QtGlobal>

// Microseconds taken by bytes of audio; 0 for a format without a byte rate.
qint64 audioDuration(const QAudioFormat& format, qint64 bytes);

// Bytes of audio in microseconds, rounded down to a multiple of
// channels x sample size in bits; 0 for a format without channels or samples.
qint64 audioLength(const QAudioFormat& format, qint64 microseconds);

// Half the sample rate, halved as an integer.
qreal nyquistFrequency(const QAudioFormat& format);

// "48000 Hz 32 bit signed LE stereo"; the codec name for any codec other than
// PCM; empty for a default-constructed format.
QString formatToString(const QAudioFormat& format);

bool isPCM(const QAudioFormat& format);
bool isPCMS16LE(const QAudioFormat& format);

// Samples to reals and back. Reals outside -1.0 .. 1.0 are written as full
// scale; NaN is written as silence.
qreal pcmToReal(qint16 sample);
qint16 realToPcm(qreal value);
qreal pcmToReal_8(int sample);
int realToPcm_8(qreal value);
qreal pcmToReal_32(int sample);
int realToPcm_32(qreal value);
