#pragma once

// The 44-byte header of a recording: a RIFF WAVE file with one "fmt " chunk
// and one "data" chunk. It is written as it lies in memory, in three pieces
// (the RIFF chunk, the format chunk, the data chunk's head), so the fields
// must be little-endian as the file wants them. The format chunk alone also
// describes the stream a capture device is set up for.

#include <QtGlobal>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the WAV header is written as it lies in memory");

// The "fmt " chunk of PCM audio.
struct wav_fmt {
    char chunkId[4];                // "fmt "
    quint32 chunkSize;              // 16
    quint16 formatTag;              // 1: PCM
    quint16 channels;
    quint32 sampleRate;
    quint32 byteRate;
    quint16 blockAlign;
    quint16 bitsPerSample;
};

struct wav_riff_chunk {
    char chunkId[4];                // "RIFF"
    quint32 chunkSize;              // file length - 8
    char format[4];                 // "WAVE"
};

struct wav_data_chunk {
    char chunkId[4];                // "data"
    quint32 chunkSize;              // file length - 44
};

struct wav_format {
    wav_riff_chunk riff;
    wav_fmt format;
    wav_data_chunk data;
};

static_assert(sizeof(wav_riff_chunk) == 12 && sizeof(wav_fmt) == 24 && sizeof(wav_data_chunk) == 8
                  && sizeof(wav_format) == 44,
              "the header's pieces have the file's sizes");

// The sizes a 44-byte header can state: the RIFF size (length - 8) is 32-bit.
constexpr quint64 WAV_DATA_LIMIT = 0xFFFFFFFFull - (sizeof(wav_format) - 8);
