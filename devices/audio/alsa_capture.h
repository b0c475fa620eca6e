#pragma once

// The ALSA side of the DSP meter capture: the stream's format and the
// hardware set-up. The device record and the block read are shared with the
// recorder (pcm/pcm_capture.h).

#include "pcm/pcm_capture.h"
#include "pcm/wav_format.h"

#include <QString>

// The DSP stream: 8 slots of signed 32-bit PCM at 48000 Hz. The set-up uses
// the channels, the rate and the bits per sample.
void prepare_wav_params_R(wav_fmt* format);

// Sets up an open device for the stream: 8 slots, S32_LE, exactly 48000 Hz,
// a 2048-frame buffer of 512-frame periods. Returns 0, or a negative ALSA
// error (-EINVAL when the device grants another rate or period).
int set_alsa_hwparams(pcm_container* pcm, wav_fmt* format, snd_pcm_access_t access);

// Opens `device` for blocking capture and sets it up; false when either
// fails, with the container closed again. The failure is reported (our
// warning and ALSA's own messages) unless `quiet`: a retry of a device that
// is missing says nothing new.
bool openCapture(pcm_container* pcm, const QString& device, bool quiet = false);
void closeCapture(pcm_container* pcm);
