/*
 * Opens an ALSA capture device for the DSP meter stream and sets it up for fixed blocks:
 * openCapture() opens the device with ALSA's messages held back, fills a format record with
 * prepare_wav_params_R() and passes it to set_alsa_hwparams(). That function sets resampling,
 * access, S32_LE, channels, rate, buffer and period in that order, and refuses any rate other than
 * the exact one and any period other than 512 frames. On success the container holds the handle
 * and the granted buffer, period and frame sizes; on any failure it is closed again.
 */
#include "devices/audio/alsa_capture.h"

#include "devices/audio/audio_log.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr int StreamChannels = 8;
constexpr unsigned StreamRate = 48000;
constexpr snd_pcm_uframes_t BufferFrames = 2048;
constexpr snd_pcm_uframes_t PeriodFrames = 512;     // the level decoder's block

// Returns the error unchanged, so callers can write return failed(...); the warning is skipped
// while a QuietAlsaMessages is active.
int failed(const char* step, int error)
{
    if (!QuietAlsaMessages::active())
        qCWarning(lcAudio) << "capture set-up:" << step << snd_strerror(error);
    return error;
}

} // namespace

void prepare_wav_params_R(wav_fmt* format)
{
    std::memcpy(format->chunkId, "fmt ", 4);
    format->chunkSize = 16;
    format->formatTag = 1;                          // PCM
    format->channels = StreamChannels;
    format->sampleRate = StreamRate;
    // 8 slots of 4 bytes give 32 bytes a frame, so byteRate is 48000 × 32 = 1536000.
    format->blockAlign = StreamChannels * 4;
    format->byteRate = format->sampleRate * format->blockAlign;
    format->bitsPerSample = 32;
}

int set_alsa_hwparams(pcm_container* pcm, wav_fmt* format, snd_pcm_access_t access)
{
    snd_pcm_hw_params_t* params;
    snd_pcm_hw_params_alloca(&params);
    snd_pcm_t* handle = pcm->handle;
    int error;
    if ((error = snd_pcm_hw_params_any(handle, params)) < 0)
        return failed("configuration space", error);
    if ((error = snd_pcm_hw_params_set_rate_resample(handle, params, 1)) < 0)
        return failed("resampling", error);
    if ((error = snd_pcm_hw_params_set_access(handle, params, access)) < 0)
        return failed("access", error);
    if ((error = snd_pcm_hw_params_set_format(handle, params, SND_PCM_FORMAT_S32_LE)) < 0)
        return failed("format", error);
    qCDebug(lcAudio) << "capture channels" << format->channels;
    if ((error = snd_pcm_hw_params_set_channels(handle, params, format->channels)) < 0)
        return failed("channels", error);
    unsigned rate = format->sampleRate;
    if ((error = snd_pcm_hw_params_set_rate_near(handle, params, &rate, nullptr)) < 0)
        return failed("rate", error);
    // The near call may grant a nearby rate, but the meter stream needs exactly 48000, so any
    // other grant fails with -EINVAL.
    if (rate != format->sampleRate)
        return failed("rate not granted", -EINVAL);
    // Asked for explicitly: the largest buffer a device allows can give
    // periods far longer than the decoder's 512 frames.
    snd_pcm_uframes_t bufferSize = BufferFrames;
    if ((error = snd_pcm_hw_params_set_buffer_size_near(handle, params, &bufferSize)) < 0)
        return failed("buffer size", error);
    snd_pcm_uframes_t periodSize = PeriodFrames;
    if ((error = snd_pcm_hw_params_set_period_size_near(handle, params, &periodSize, nullptr)) < 0)
        return failed("period size", error);
    if ((error = snd_pcm_hw_params(handle, params)) < 0)
        return failed("install", error);
    snd_pcm_hw_params_get_buffer_size(params, &pcm->bufferSize);
    snd_pcm_hw_params_get_period_size(params, &pcm->chunkSize, nullptr);
    // Checked after install because the near call may round; a period other than 512 frames would
    // not match the decoder's block.
    if (pcm->chunkSize != PeriodFrames) {
        if (!QuietAlsaMessages::active())
            qCWarning(lcAudio) << "capture set-up: period of" << pcm->chunkSize << "frames granted";
        return -EINVAL;
    }
    pcm->bitsPerSample = quint32(snd_pcm_format_physical_width(SND_PCM_FORMAT_S32_LE));
    // 32 bits / 8 × 8 channels = 32 bytes a frame.
    pcm->bytesPerFrame = pcm->bitsPerSample / 8 * format->channels;
    return 0;
}

bool openCapture(pcm_container* pcm, const QString& device, bool quiet)
{
    installAlsaMessageHandler();
    const QuietAlsaMessages reports(quiet);
    {
        // A missing device is one line: ALSA's why goes with the failure.
        AlsaMessagesHeld alsa;
        const int error = snd_pcm_open(&pcm->handle, device.toLocal8Bit().constData(), SND_PCM_STREAM_CAPTURE, 0);
        if (error < 0) {
            // Cleared so that closeCapture() and later checks see no open device.
            pcm->handle = nullptr;
            if (!quiet) {
                const QByteArray held = alsa.take();
                const QByteArray why = held.isEmpty() ? QByteArray() : " (" + held + ')';
                qCWarning(lcAudio).nospace() << "cannot open capture device " << device << ": " << snd_strerror(error)
                                             << why.constData();
            }
            return false;
        }
    }
    wav_fmt format;
    prepare_wav_params_R(&format);
    if (set_alsa_hwparams(pcm, &format, SND_PCM_ACCESS_RW_INTERLEAVED) < 0) {
        closeCapture(pcm);
        return false;
    }
    return true;
}

void closeCapture(pcm_container* pcm)
{
    if (!pcm->handle)
        return;
    // Drops any pending frames before closing; the null handle afterwards makes a second close do
    // nothing.
    snd_pcm_drop(pcm->handle);
    snd_pcm_close(pcm->handle);
    pcm->handle = nullptr;
}
