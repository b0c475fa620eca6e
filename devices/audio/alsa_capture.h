#pragma once

// The ALSA side of the DSP meter capture: the format record, the device
// record, the hardware set-up and a block read that rides out overruns and
// suspends.

#include <alsa/asoundlib.h>

#include <QString>

// Laid out like the "fmt " chunk of a RIFF WAVE file; the set-up uses the
// channels, the rate and the bits per sample.
struct wav_fmt {
    char chunkId[4];
    quint32 chunkSize;
    quint16 formatTag;
    quint16 channels;
    quint32 sampleRate;
    quint32 byteRate;
    quint16 blockAlign;
    quint16 bitsPerSample;
};

struct pcm_container {
    snd_pcm_t* handle = nullptr;
    quint32 bitsPerSample = 0;
    quint32 bytesPerFrame = 0;
    snd_pcm_uframes_t chunkSize = 0;                // frames per block (the period)
    snd_pcm_uframes_t bufferSize = 0;               // frames
};

// The DSP stream: 8 slots of signed 32-bit PCM at 48000 Hz.
void prepare_wav_params_R(wav_fmt* format);

// Sets up an open device for the stream: 8 slots, S32_LE, exactly 48000 Hz,
// a 2048-frame buffer of 512-frame periods. Returns 0, or a negative ALSA
// error (-EINVAL when the device grants another rate or period).
int set_alsa_hwparams(pcm_container* pcm, wav_fmt* format, snd_pcm_access_t access);

// Reads `frames` frames into buffer. Overruns and suspends are recovered
// (the frames of the gap are lost); returns the frames read (0 when the
// stream gave nothing), or a negative ALSA error for anything else, after
// which the device should be reopened. ALSA's own messages are kept quiet.
long read_pcm_data_R(pcm_container* pcm, unsigned char* buffer, unsigned long frames);

// Opens `device` for blocking capture and sets it up; false when either
// fails, with the container closed again. The failure is reported (our
// warning and ALSA's own messages) unless `quiet`: a retry of a device that
// is missing says nothing new.
bool openCapture(pcm_container* pcm, const QString& device, bool quiet = false);
void closeCapture(pcm_container* pcm);
