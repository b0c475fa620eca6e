// The play job: opening and probing the file, the device set-up (shared with
// the recorder), the decoding loop with pause, seek, stop and resume, the
// fades and the device writes.

#include "mediaengine/soundcardctl.h"

#include "core/platform.h"
#include "mediaengine/mediaengine_log.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr unsigned OutputRate = 48000;
constexpr int ConvertedChannels = 8;                // the 7.1 layout
constexpr unsigned MaxBufferTimeUs = 500000;
constexpr int FadeStrideFrames = 1000;              // frames between volume steps
constexpr int StopFadeStep = -10;                   // 10000 frames
constexpr int PauseFadeStep = -5;                   // 20000 frames
constexpr int ResumeFadeStep = 5;                   // 20000 frames

// FFmpeg's sample formats as ALSA names them; planar and interleaved alike.
struct FormatPair {
    AVSampleFormat ffmpeg;
    snd_pcm_format_t alsa;
};
constexpr FormatPair FormatTable[] = {
    {AV_SAMPLE_FMT_U8, SND_PCM_FORMAT_U8},         {AV_SAMPLE_FMT_U8P, SND_PCM_FORMAT_U8},
    {AV_SAMPLE_FMT_S16, SND_PCM_FORMAT_S16_LE},    {AV_SAMPLE_FMT_S16P, SND_PCM_FORMAT_S16_LE},
    {AV_SAMPLE_FMT_S32, SND_PCM_FORMAT_S32_LE},    {AV_SAMPLE_FMT_S32P, SND_PCM_FORMAT_S32_LE},
    {AV_SAMPLE_FMT_FLT, SND_PCM_FORMAT_FLOAT_LE},  {AV_SAMPLE_FMT_FLTP, SND_PCM_FORMAT_FLOAT_LE},
    {AV_SAMPLE_FMT_DBL, SND_PCM_FORMAT_FLOAT64_LE}, {AV_SAMPLE_FMT_DBLP, SND_PCM_FORMAT_FLOAT64_LE},
};

long long monotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Whole seconds of a position, held inside int for any timestamp a file
// may carry.
int wholeSecondsOf(double seconds)
{
    return int(qBound(-2147483647.0, seconds, 2147483647.0));
}

} // namespace

int SoundCardCtl::ffmpeg_fmt_to_alsa_fmt(int format)
{
    for (const FormatPair& pair : FormatTable) {
        if (pair.ffmpeg == format)
            return pair.alsa;
    }
    return -1;
}

// ---- The job ----

void SoundCardCtl::playJob(const JobTicket& job)
{
    if (ffmpge_Init(job.path) < 0) {
        emitPlayStatus(-1);
        return;
    }
    sleepUnlessFinishing(200);
    // A newer command (or the engine's end) while this job was starting ends
    // it before a sample is played.
    const auto superseded = [&] { return !isCurrent(job) || m_finishing; };
    if (!superseded()) {
        if (alsa_Init(SND_PCM_STREAM_PLAYBACK) < 0) {
            releaseDecoder();
            emitPlayStatus(-1);
            return;
        }
        if (!superseded()) {
            ffmpeg_Decoding(job);
            return;
        }
        closeDevice(false);
    }
    releaseDecoder();
    emitPlayStatus(0);
}

// ---- Opening a file ----

int SoundCardCtl::ffmpge_Init(const QString& path)
{
    releaseDecoder();
    // Only a regular file: a FIFO or a device on the disk would hold the
    // engine in the open or in a read that never ends.
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (::stat(native.constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
        qCDebug(lcMediaEngine) << "not a regular file:" << path;
        return -1;
    }
    m_format = avformat_alloc_context();
    if (!m_format)
        return -1;
    // Local files only: a name that reads as another protocol, or a playlist
    // on the disk naming network addresses, opens nothing else.
    m_format->protocol_whitelist = av_strdup("file");
    // On failure the context is freed and the pointer cleared.
    if (avformat_open_input(&m_format, native.constData(), nullptr, nullptr) < 0) {
        qCDebug(lcMediaEngine) << "not an audio file:" << path;
        return -1;
    }
    avformat_find_stream_info(m_format, nullptr);
    m_streamIndex = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (m_streamIndex < 0) {
        qCDebug(lcMediaEngine) << "no audio stream:" << path;
        releaseDecoder();
        return -1;
    }
    m_stream = m_format->streams[m_streamIndex];
    m_decoder = avcodec_alloc_context3(nullptr);
    bool opened = m_decoder && avcodec_parameters_to_context(m_decoder, m_stream->codecpar) >= 0;
    if (opened) {
        m_decoder->pkt_timebase = m_stream->time_base;
        const AVCodec* codec = avcodec_find_decoder(m_decoder->codec_id);
        opened = codec && avcodec_open2(m_decoder, codec, nullptr) >= 0 && m_decoder->sample_fmt != AV_SAMPLE_FMT_NONE;
    }
    if (!opened) {
        qCDebug(lcMediaEngine) << "no decoder for:" << path;
        releaseDecoder();
        return -1;
    }
    m_sourceFormat = m_decoder->sample_fmt;
    m_sourceChannels = m_decoder->ch_layout.nb_channels;
    m_sourceRate = m_decoder->sample_rate;
    qCDebug(lcMediaEngine) << "decoder: format" << av_get_sample_fmt_name(m_decoder->sample_fmt) << "channels"
                     << m_sourceChannels << "rate" << m_sourceRate;

    m_alsaFormat = SND_PCM_FORMAT_S32_LE;
    m_avFormat = AV_SAMPLE_FMT_S32;
    m_sampleRate = OutputRate;
    if (m_sourceChannels == 2 && m_sourceFormat == AV_SAMPLE_FMT_S32 && m_sourceRate == int(OutputRate)) {
        // The device takes these samples as they are.
        m_alsaFormat = snd_pcm_format_t(ffmpeg_fmt_to_alsa_fmt(m_sourceFormat));
        m_channels = 2;
    } else {
        m_channels = ConvertedChannels;
        AVChannelLayout input = {};
        if (m_decoder->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_copy(&input, &m_decoder->ch_layout);
        else
            av_channel_layout_default(&input, m_sourceChannels);
        const bool made = makeConverter(input);
        av_channel_layout_uninit(&input);
        if (!made) {
            qCDebug(lcMediaEngine) << "no conversion for:" << path;
            releaseDecoder();
            return -1;
        }
    }
    emitInfo({path, QString::number(m_sampleRate), QString::number(m_channels)});
    // A container that does not know its length says 0.
    const int64_t duration = m_format->duration;
    emitTotalTime(duration == AV_NOPTS_VALUE || duration < 0 ? 0 : int(qMin<int64_t>(duration / 1000000, INT_MAX)));
    return 1;
}

// The converter to 48000 Hz S32 on the eight channels of the 7.1 layout.
// Changing the rate is what costs, once per channel. One converter spreads a
// mono or stereo source onto the eight channels first and then filters all
// eight, six or seven of them silent. Where every source channel has its own
// place among the eight (the converter's own matrix then copies each across
// with a gain of exactly 1 and fills the rest with zeros) the rate is changed
// on the source's channels alone and the result spread afterwards; both
// steps compute in the very format the one converter would, so the samples
// are the same to the bit.
bool SoundCardCtl::makeConverter(AVChannelLayout& input)
{
    AVChannelLayout output = {};
    av_channel_layout_default(&output, ConvertedChannels);
    const auto sourceFormat = AVSampleFormat(m_sourceFormat);
    bool made = swr_alloc_set_opts2(&m_resampler, &output, AV_SAMPLE_FMT_S32, int(OutputRate), &input, sourceFormat,
                                    m_sourceRate, 0, nullptr) >= 0
                && swr_init(m_resampler) >= 0;
    const bool placed = input.order == AV_CHANNEL_ORDER_NATIVE && output.order == AV_CHANNEL_ORDER_NATIVE
                        && (input.u.mask & ~output.u.mask) == 0 && input.nb_channels < ConvertedChannels;
    if (made && placed && m_sourceRate != int(OutputRate)) {
        // A converter that changes the channels and the rate into S32
        // computes in planar float, or in planar double for sources of more
        // than 32 bits.
        const AVSampleFormat internal =
            av_get_bytes_per_sample(sourceFormat) <= 4 ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_DBLP;
        SwrContext* rate = nullptr;
        SwrContext* spread = nullptr;
        const bool split =
            swr_alloc_set_opts2(&rate, &input, internal, int(OutputRate), &input, sourceFormat, m_sourceRate, 0, nullptr) >= 0
            && av_opt_set_sample_fmt(rate, "internal_sample_fmt", internal, 0) >= 0 && swr_init(rate) >= 0
            && swr_alloc_set_opts2(&spread, &output, AV_SAMPLE_FMT_S32, int(OutputRate), &input, internal,
                                   int(OutputRate), 0, nullptr) >= 0
            && av_opt_set_sample_fmt(spread, "internal_sample_fmt", internal, 0) >= 0 && swr_init(spread) >= 0;
        if (split) {
            swr_free(&m_resampler);
            m_resampler = rate;
            m_spreader = spread;
            if (m_ratedChannels != input.nb_channels || m_ratedFormat != internal) {
                av_freep(&m_rated[0]);
                m_ratedFrames = 0;
                m_ratedChannels = input.nb_channels;
                m_ratedFormat = internal;
            }
        } else {
            // The one converter does it all.
            swr_free(&rate);
            swr_free(&spread);
        }
    }
    av_channel_layout_uninit(&output);
    return made;
}

void SoundCardCtl::releaseDecoder()
{
    avcodec_free_context(&m_decoder);
    avformat_close_input(&m_format);
    swr_free(&m_resampler);
    swr_free(&m_spreader);
    m_stream = nullptr;
    m_streamIndex = -1;
}

// ---- The device ----

int SoundCardCtl::alsa_Init(snd_pcm_stream_t direction)
{
    const QByteArray device = Platform::mediaDevice().toLocal8Bit();
    int error = snd_pcm_open(&m_pcm, device.constData(), direction, 0);
    if (error < 0) {
        m_pcm = nullptr;
    } else {
        error = set_alsa_hwparams(m_pcm, SND_PCM_ACCESS_RW_INTERLEAVED);
        if (error >= 0 && direction == SND_PCM_STREAM_PLAYBACK)
            error = set_alsa_swparams(m_pcm);
    }
    if (error < 0) {
        closeDevice(false);
        qCWarning(lcMediaEngine, "alsa open error");
        return -1;
    }
    return 0;
}

void SoundCardCtl::closeDevice(bool drain)
{
    if (!m_pcm)
        return;
    if (drain)
        snd_pcm_drain(m_pcm);
    else
        snd_pcm_drop(m_pcm);
    snd_pcm_close(m_pcm);
    m_pcm = nullptr;
}

// The messages name playback for the capture set-up too.
int SoundCardCtl::set_alsa_hwparams(snd_pcm_t* handle, snd_pcm_access_t access)
{
    snd_pcm_hw_params_t* params;
    snd_pcm_hw_params_alloca(&params);
    int error;
    if ((error = snd_pcm_hw_params_any(handle, params)) < 0) {
        qCWarning(lcMediaEngine, "Broken configuration for playback: no configurations available: %s", snd_strerror(error));
        return error;
    }
    if ((error = snd_pcm_hw_params_set_rate_resample(handle, params, unsigned(m_resample))) < 0) {
        qCWarning(lcMediaEngine, "Resampling setup failed for playback: %s", snd_strerror(error));
        return error;
    }
    if ((error = snd_pcm_hw_params_set_access(handle, params, access)) < 0) {
        qCWarning(lcMediaEngine, "Access type not available for playback: %s", snd_strerror(error));
        return error;
    }
    if ((error = snd_pcm_hw_params_set_format(handle, params, m_alsaFormat)) < 0) {
        qCWarning(lcMediaEngine, "Sample format not available for playback: %s", snd_strerror(error));
        return error;
    }
    if ((error = snd_pcm_hw_params_set_channels(handle, params, m_channels)) < 0) {
        qCWarning(lcMediaEngine, "Channels count (%u) not available for playbacks: %s", m_channels, snd_strerror(error));
        return error;
    }
    qCDebug(lcMediaEngine) << "snd_pcm_hw_params_set_channels" << m_channels;
    unsigned rate = m_sampleRate;
    if ((error = snd_pcm_hw_params_set_rate_near(handle, params, &rate, nullptr)) < 0) {
        qCWarning(lcMediaEngine, "Rate %uHz not available for playback: %s", m_sampleRate, snd_strerror(error));
        return error;
    }
    if (rate != m_sampleRate) {
        qCWarning(lcMediaEngine, "Rate doesn't match (requested %uHz, get %iHz)", m_sampleRate, int(rate));
        return -EINVAL;
    }
    // The longest buffer the device offers, up to half a second.
    if (snd_pcm_hw_params_get_buffer_time_max(params, &m_bufferTime, nullptr) < 0 || m_bufferTime > MaxBufferTimeUs) {
        m_bufferTime = MaxBufferTimeUs;
        qCDebug(lcMediaEngine, "[%s %d] buffer_time=%d, irq=%d", __FILE__, __LINE__, int(MaxBufferTimeUs),
                int(MaxBufferTimeUs / 4));
    }
    snd_pcm_hw_params_set_buffer_time_near(handle, params, &m_bufferTime, nullptr);
    m_periodTime = m_bufferTime / 4;
    snd_pcm_hw_params_set_period_time_near(handle, params, &m_periodTime, nullptr);
    snd_pcm_uframes_t size = 0;
    if ((error = snd_pcm_hw_params_get_buffer_size(params, &size)) < 0) {
        qCWarning(lcMediaEngine, "Unable to get buffer size for playback: %s", snd_strerror(error));
        return error;
    }
    m_bufferSize = snd_pcm_sframes_t(size);
    if ((error = snd_pcm_hw_params_get_period_size(params, &size, nullptr)) < 0) {
        qCWarning(lcMediaEngine, "Unable to get period size for playback: %s", snd_strerror(error));
        return error;
    }
    m_periodSize = snd_pcm_sframes_t(size);
    qCDebug(lcMediaEngine) << "==============================" << m_bufferSize << m_periodSize << m_bufferTime << m_periodTime;
    if ((error = snd_pcm_hw_params(handle, params)) < 0) {
        qCWarning(lcMediaEngine, "Unable to set hw params for playback: %s", snd_strerror(error));
        return error;
    }
    return 0;
}

int SoundCardCtl::set_alsa_swparams(snd_pcm_t* handle)
{
    snd_pcm_sw_params_t* params;
    snd_pcm_sw_params_alloca(&params);
    int error;
    if ((error = snd_pcm_sw_params_current(handle, params)) < 0) {
        qCWarning(lcMediaEngine, "Unable to determine current swparams for playback: %s", snd_strerror(error));
        return error;
    }
    // Playback starts once the buffer holds as many whole periods as fit.
    const snd_pcm_uframes_t threshold =
        m_periodSize > 0 ? snd_pcm_uframes_t(m_bufferSize / m_periodSize * m_periodSize) : snd_pcm_uframes_t(m_bufferSize);
    if ((error = snd_pcm_sw_params_set_start_threshold(handle, params, threshold)) < 0) {
        qCWarning(lcMediaEngine, "Unable to set start threshold mode for playback: %s", snd_strerror(error));
        return error;
    }
    if ((error = snd_pcm_sw_params_set_avail_min(handle, params, snd_pcm_uframes_t(m_periodSize))) < 0) {
        qCWarning(lcMediaEngine, "Unable to set avail min for playback: %s", snd_strerror(error));
        return error;
    }
    if ((error = snd_pcm_sw_params(handle, params)) < 0) {
        qCWarning(lcMediaEngine, "Unable to set sw params for playback: %s", snd_strerror(error));
        return error;
    }
    return 0;
}

// ---- The decoding loop ----

int SoundCardCtl::ffmpeg_Decoding(const JobTicket& job)
{
    const std::lock_guard<std::mutex> jobLock(m_jobLock);
    jobStarted(job);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    m_seekTarget = -1;
    emitPlayStatus(1);
    m_pauseFadeArmed = m_stopFadeArmed = m_resumeFadeArmed = m_fadeDone = true;
    m_silenceFrames = int(m_bufferSize / 2);
    m_pauseSleepMs = int(m_bufferTime / 2000);
    m_frameBytes = int(snd_pcm_frames_to_bytes(m_pcm, 1));
    m_blockFrames = 0;
    readPeriodPackets();
    int result = 1;
    bool silentPause = false;
    if (!frame || !packet || m_frameBytes <= 0)
        result = -1;

    while (result == 1 || result == 2) {
        long long target = m_seekTarget;
        if (target >= 0) {
            // Not beyond the end (an unknown length, AV_NOPTS_VALUE, is as
            // unsigned no bound).
            const quint64 position = qMin(quint64(target) * 1000000u, quint64(m_format->duration));
            qCDebug(lcMediaEngine) << "SoundCardCtl::ffmpeg_Decoding seek" << target << position;
            if (!flushBlock() || snd_pcm_drain(m_pcm) < 0 || av_seek_frame(m_format, -1, int64_t(position), AVSEEK_FLAG_ANY) < 0) {
                qCWarning(lcMediaEngine) << "seek to" << target << "s failed";
                result = -1;
                break;
            }
            avcodec_flush_buffers(m_decoder);
            // A target set while this one was done waits for the next turn.
            m_seekTarget.compare_exchange_strong(target, -1);
            snd_pcm_prepare(m_pcm);
        }

        int sent;
        if (av_read_frame(m_format, packet) < 0) {
            // The end of the file, or a read error (a disk pulled out), ends
            // the file: the decoder gives what it holds. A decoder that
            // takes no more is done.
            sent = avcodec_send_packet(m_decoder, nullptr);
            if (sent < 0)
                result = -2;
        } else if (packet->stream_index != m_streamIndex) {
            av_packet_unref(packet);
            continue;
        } else {
            sent = avcodec_send_packet(m_decoder, packet);
        }

        bool droppedForSeek = false;
        bool ended = false;
        while (sent >= 0) {
            const int received = avcodec_receive_frame(m_decoder, frame);
            if (received < 0) {
                if (received == AVERROR_EOF)
                    result = -2;
                else if (received == AVERROR(EAGAIN))
                    result = 1;
                break;
            }
            applyPositionClock(frame);
            const FrameStep step = controlStep(job, result, silentPause);
            if (step == FrameStep::Write && alsa_play(frame) < 0)
                result = -1;
            av_frame_unref(frame);
            if (step == FrameStep::End || result == -1) {
                ended = true;
                break;
            }
            if (step == FrameStep::DropForSeek) {
                droppedForSeek = true;
                break;
            }
        }
        av_packet_unref(packet);
        if (ended)
            break;
        if (droppedForSeek)
            continue;
    }

    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&m_decoder);
    avformat_close_input(&m_format);
    // After the stop fade and at the end of the file the device plays out
    // what it holds; only an error drops it.
    if (m_pcm && (result == 0 || result == -2) && (!flushBlock() || snd_pcm_drain(m_pcm) < 0))
        result = -1;
    m_blockFrames = 0;
    closeDevice(false);
    av_freep(&m_silence);
    swr_free(&m_resampler);
    swr_free(&m_spreader);
    m_stream = nullptr;
    m_streamIndex = -1;
    qCDebug(lcMediaEngine) << "======exit=========" << result;
    emitPlayStatus(result);
    return result;
}

// Plain sample files (WAV) are read a device period at a time rather than in
// the demuxer's default 4 KiB packets: a period's frames then go to the
// device as they are, with a twelfth of the packets to read and decode.
// Other formats have no such setting; their packets are the codec's frames.
void SoundCardCtl::readPeriodPackets()
{
    const int blockAlign = m_stream->codecpar->block_align;
    // Options are looked up only in a demuxer's context that has them.
    if (!m_format->iformat->priv_class || !m_format->priv_data || blockAlign <= 0 || m_periodSize <= 0
        || m_sourceRate <= 0)
        return;
    const int64_t bytes = av_rescale(m_periodSize, m_sourceRate, OutputRate) * blockAlign;
    // The setting's own bounds; below them the default stays.
    constexpr int64_t Smallest = 1024;
    constexpr int64_t Largest = 1 << 22;
    if (bytes >= Smallest)
        av_opt_set_int(m_format->priv_data, "max_size", qMin(bytes, Largest), 0);
}

SoundCardCtl::FrameStep SoundCardCtl::controlStep(const JobTicket& job, int& result, bool& silentPause)
{
    for (;;) {
        const bool pauseRequested = m_pauseRequest;
        bool pauseHandled = false;
        if (stopRequested(job)) {
            bool end = false;
            if (m_stopFadeArmed && !pauseRequested) {
                m_stopFadeArmed = false;
                setGradientVol(StopFadeStep);
            } else if (m_stopFadeArmed) {
                // Stopped while pausing: the pause fade-out (or the silence
                // already reached) ends the job.
                end = m_fadeDone;
                if (!end && m_pauseFadeArmed) {
                    m_pauseFadeArmed = false;
                    setGradientVol(PauseFadeStep);
                }
                pauseHandled = true;
            } else {
                end = m_fadeDone;
            }
            if (end) {
                clearRequests(job);
                result = 0;
                return FrameStep::End;
            }
        }

        if (!pauseHandled) {
            if (!pauseRequested) {
                m_pauseFadeArmed = true;
                result = 1;
            } else if (m_pauseFadeArmed) {
                m_pauseFadeArmed = false;
                setGradientVol(PauseFadeStep);
            } else if (m_fadeDone) {
                // Silent: hold the frame, keep the device fed with silence.
                if (!silentPause)
                    emitPlayStatus(2);
                sleepUnlessFinishing(m_pauseSleepMs);
                silentPause = true;
                result = 2;
                alsa_play_Mute();
                continue;
            }
        }

        if (m_seekTarget >= 0)
            return FrameStep::DropForSeek;

        if (silentPause) {
            if (m_resumeFadeArmed) {
                m_resumeFadeArmed = false;
                setGradientVol(ResumeFadeStep);
            } else if (m_fadeDone) {
                m_resumeFadeArmed = true;
                emitPlayStatus(result);
                silentPause = false;
            }
        }
        return FrameStep::Write;
    }
}

void SoundCardCtl::init_clock(long long positionMs)
{
    m_clockOffset = positionMs - monotonicMs();
}

long long SoundCardCtl::get_pts(long long nowMs) const
{
    return nowMs + m_clockOffset;
}

// A frame with a timestamp sets the position; one without runs on from the
// last that had one with the monotonic clock.
void SoundCardCtl::applyPositionClock(const AVFrame* frame)
{
    if (frame->pts != AV_NOPTS_VALUE) {
        const double position = double(frame->pts) * av_q2d(m_stream->time_base);
        emitCurrentTime(wholeSecondsOf(position));
        init_clock((long long)qBound(-9.0e15, position * 1000.0, 9.0e15));
    } else {
        const long long position = get_pts(monotonicMs());
        emitCurrentTime(wholeSecondsOf(double(position / 1000)));
    }
}

// ---- Writing ----

int SoundCardCtl::alsa_play(AVFrame* frame)
{
    if (frame->ch_layout.nb_channels == 0 || m_channels == 0)
        return 1;
    if (frame->format != m_sourceFormat || frame->ch_layout.nb_channels != m_sourceChannels
        || frame->sample_rate != m_sourceRate) {
        // A stream that changes its shape midway: its frames cannot be
        // written or converted as set up, so they are left out.
        qCDebug(lcMediaEngine) << "frame of another format left out";
        return 1;
    }
    if (!m_resampler) {
        const int frames = frame->nb_samples;
        if (m_blockFrames == 0 && frames >= m_periodSize) {
            // Periods already: written from the frame itself.
            if (!m_fadeDone && av_frame_make_writable(frame) < 0)
                return -1;
            attenuationVolume(frame->data[0], frames);
            return writeFrames(frame->data[0], frames) ? 1 : -1;
        }
        if (!reserveBlock(frames))
            return -1;
        std::memcpy(blockEnd(), frame->data[0], size_t(frames) * size_t(m_frameBytes));
        attenuationVolume(blockEnd(), frames);
        return blockFilled(frames) ? 1 : -1;
    }
    const int64_t wanted = av_rescale_rnd(swr_get_delay(m_resampler, m_sourceRate) + frame->nb_samples,
                                          OutputRate, m_sourceRate, AV_ROUND_UP);
    if (wanted > INT_MAX / 64)
        return -1;
    const int outputFrames = int(wanted);
    if (!reserveBlock(outputFrames))
        return -1;
    // Converted straight into the block, behind the frames waiting there.
    unsigned char* output = blockEnd();
    const int converted = convert(frame, output, outputFrames);
    if (converted < 0) {
        qCWarning(lcMediaEngine, "Error while converting");
        return -1;
    }
    attenuationVolume(output, converted);
    return blockFilled(converted) ? 1 : -1;
}

int SoundCardCtl::convert(const AVFrame* frame, unsigned char* output, int frames)
{
    auto input = const_cast<const uint8_t**>(frame->extended_data);
    if (!m_spreader)
        return swr_convert(m_resampler, &output, frames, input, frame->nb_samples);
    if (frames > m_ratedFrames) {
        av_freep(&m_rated[0]);
        m_ratedFrames = 0;
        if (av_samples_alloc(m_rated, nullptr, m_ratedChannels, frames, AVSampleFormat(m_ratedFormat), 0) < 0)
            return -1;
        m_ratedFrames = frames;
    }
    const int rated = swr_convert(m_resampler, m_rated, frames, input, frame->nb_samples);
    if (rated <= 0)
        return rated;
    return swr_convert(m_spreader, &output, rated, const_cast<const uint8_t**>(m_rated), rated);
}

bool SoundCardCtl::reserveBlock(int frames)
{
    const qint64 waiting = qint64(m_blockFrames) * m_frameBytes;
    const qint64 needed = waiting + qint64(frames) * m_frameBytes;
    if (needed <= m_blockCapacity)
        return true;
    // A period more than asked, so that frames of one size fit from then on.
    const qint64 capacity = needed + qint64(qMax<snd_pcm_sframes_t>(m_periodSize, 0)) * m_frameBytes;
    if (capacity > INT_MAX)
        return false;
    auto* grown = static_cast<unsigned char*>(av_malloc(size_t(capacity)));
    if (!grown)
        return false;
    if (waiting > 0)
        std::memcpy(grown, m_block, size_t(waiting));
    av_free(m_block);
    m_block = grown;
    m_blockCapacity = capacity;
    return true;
}

bool SoundCardCtl::blockFilled(int frames)
{
    m_blockFrames += frames;
    return m_blockFrames < m_periodSize || flushBlock();
}

bool SoundCardCtl::flushBlock()
{
    const int frames = m_blockFrames;
    m_blockFrames = 0;
    return frames == 0 || writeFrames(m_block, frames);
}

bool SoundCardCtl::writeFrames(const unsigned char* data, long frames)
{
    const long frameBytes = long(snd_pcm_frames_to_bytes(m_pcm, 1));
    while (frames > 0) {
        const snd_pcm_sframes_t written = snd_pcm_writei(m_pcm, data, snd_pcm_uframes_t(frames));
        if (written < 0) {
            const int error = snd_pcm_recover(m_pcm, int(written), 0);
            if (error < 0) {
                qCWarning(lcMediaEngine, "snd_pcm_writei failed: %s", snd_strerror(error));
                return false;
            }
            continue;                               // the same frames again
        }
        data += written * frameBytes;
        frames -= written;
    }
    return true;
}

void SoundCardCtl::alsa_play_Mute()
{
    // A device that cannot be recovered is noticed by the next frame's write.
    if (!flushBlock())
        return;
    if (!m_silence
        && av_samples_alloc(&m_silence, nullptr, int(m_channels), m_silenceFrames, AVSampleFormat(m_avFormat), 0) < 0)
        return;
    writeFrames(m_silence, m_silenceFrames);
}

// ---- Fades ----

void SoundCardCtl::setGradientVol(int step)
{
    m_fadeDone = false;
    m_frameCounter = 0;
    m_fadeLength = (step == 0 ? 0 : 100 / std::abs(step)) * FadeStrideFrames;
    m_volume = step > 0 ? 0 : 100;
    m_target = step > 0 ? 100 : 0;
    m_step = step;
}

void SoundCardCtl::attenuationVolume(unsigned char* data, int frames)
{
    if (m_fadeDone)
        return;
    qint32* sample = reinterpret_cast<qint32*>(data);
    for (int f = 0; f < frames; ++f) {
        ++m_frameCounter;
        const double gain = m_volume / 100.0;
        for (unsigned c = 0; c < m_channels; ++c, ++sample)
            *sample = qint32(gain * *sample);
        if (m_frameCounter % FadeStrideFrames == 0) {
            m_volume += m_step;
            m_volume = m_step > 0 ? qMin(m_volume, m_target) : qMax(m_volume, m_target);
        }
    }
    if (m_frameCounter >= m_fadeLength)
        m_fadeDone = true;
}
