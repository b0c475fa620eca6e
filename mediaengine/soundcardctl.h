#pragma once

// The audio engine of the USB player and recorder. One thread of its own
// either plays one audio file on the media device (decoded and, where the
// device cannot take it as it is, converted to 48000 Hz signed 32-bit on 8
// channels, with fades on pause, resume and stop) or records one WAV file
// from it, the blocks written by a file writer in a second thread.
//
// Commands come from the GUI thread (play, record, seek, setPause, stop);
// everything comes back as text lines through sigMessageData, emitted in the
// engine thread and so delivered queued, in order:
//   "MP3_INFO:<path>:<rate>:<channels>"  a play job opened its file
//   "TOTAL_TIME:<s>"                     its length in whole seconds (0: unknown)
//   "CURRENT_TIME:<s>"                   the position, once per whole second
//   "PLAY_STATUS:PLAY|PAUSE"             playing, or silent in a pause
//   "PLAY_STATUS:STOP|END|ERROR"         the one final line of a play job
//   "RECORD_SIZE_STATUS:ERROR"           a recording refused for want of space
//   "RECORD_STATUS:END|ERROR"            the one line of a record job
//
// Paths are file-system paths (a page maps the disk's console paths with
// Platform::path); "MP3_INFO" carries the path as given.
//
// Every play or record command makes a new job and ends the one running or
// still starting. Destroying the engine (finish()) ends the running job the
// way stop() does, a recording completed on disk, and joins both threads.

#include <alsa/asoundlib.h>

#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "core/worker_thread.h"

struct AVChannelLayout;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVStream;
struct SwrContext;
struct wav_format;
class RecordWriteTherad;

class SoundCardCtl : public QThread {
    Q_OBJECT
public:
    explicit SoundCardCtl(QObject* parent = nullptr);
    ~SoundCardCtl() override;                       // finish()

    // Plays `path`: -1, changing nothing, when the file does not exist;
    // otherwise 1. `channels` is ignored by a play job.
    int play(const QString& path, int channels);
    // Records into `path` with 2 channels for 0, else that many (low 8 bits);
    // always 0.
    int record(const QString& path, int channels);
    // While a job runs: the play job moves to `seconds` (negative: nothing).
    // Returns whether a job runs.
    bool seek(int seconds);
    // While a job runs: pauses or resumes it. Returns whether a job runs.
    bool setPause(bool pause);
    // Ends the running or starting job; false when there is none.
    bool stop();
    // Ends the running job as stop() does (a recording is completed), drops
    // a job that has not started, and joins the engine's and the writer's
    // threads. Safe to call more than once.
    void finish();

    // The mebibytes free for a recording in a folder (given in the local
    // 8-bit encoding); comCon::UdiskSize unless replaced. Any thread.
    using FreeSpaceQuery = std::function<quint64(const QByteArray& folder)>;
    void setFreeSpaceQuery(FreeSpaceQuery query);
    // The most audio data a recording holds, in bytes; at most (and by
    // default) what the header's 32-bit sizes can state. Any thread.
    void setRecordingLimit(quint64 bytes);

    // ALSA's PCM format for an FFmpeg sample format (planar and interleaved
    // alike); -1 for any other value.
    static int ffmpeg_fmt_to_alsa_fmt(int format);

signals:
    void sigMessageData(QString line);

protected:
    void run() override;

private:
    enum JobKind { Idle = 0, Record = 1, Play = 2 };
    // What the run loop took for one job; `number` tells it from later jobs.
    struct JobTicket {
        QString path;
        int channels = 0;
        quint32 number = 0;
    };

    // Commands (command lock held).
    void acceptCommand(const QString& path, int channels, JobKind kind);
    // Takes the path slot and empties it, with the job it belongs to
    // (command lock held).
    QString getPath(JobTicket* ticket);
    // Whether the job is to end: a stop, a newer command or the engine's end.
    bool stopRequested(const JobTicket& job) const;
    bool isCurrent(const JobTicket& job) const { return m_jobNumber.load() == job.number; }
    // The end of a job clears the requests it answered, unless they are a
    // newer job's already.
    void clearRequests(const JobTicket& job);
    void jobStarted(const JobTicket& job);
    // Sleeps up to `milliseconds`, less when the engine is finishing.
    void sleepUnlessFinishing(int milliseconds);

    // Play job.
    void playJob(const JobTicket& job);
    int ffmpge_Init(const QString& path);
    bool makeConverter(AVChannelLayout& input);
    void releaseDecoder();
    int alsa_Init(snd_pcm_stream_t direction);
    void closeDevice(bool drain);
    int set_alsa_hwparams(snd_pcm_t* handle, snd_pcm_access_t access);
    int set_alsa_swparams(snd_pcm_t* handle);
    int ffmpeg_Decoding(const JobTicket& job);
    void readPeriodPackets();
    enum class FrameStep { Write, DropForSeek, End };
    FrameStep controlStep(const JobTicket& job, int& result, bool& silentPause);
    int alsa_play(AVFrame* frame);
    // Converts a frame's samples to `frames` at most at `output`: the
    // number converted, negative on failure.
    int convert(const AVFrame* frame, unsigned char* output, int frames);
    void alsa_play_Mute();
    // The block gathers frames for the device so that it is written a period
    // or more at a time: few calls, whatever the decoder's frame size.
    // Room for `frames` more after those waiting; false without memory.
    bool reserveBlock(int frames);
    unsigned char* blockEnd() const { return m_block + qint64(m_blockFrames) * m_frameBytes; }
    // Counts `frames` written at blockEnd() and writes the block once it
    // holds a period.
    bool blockFilled(int frames);
    // Writes what waits in the block; false when the device failed.
    bool flushBlock();
    // Writes every frame of the block, again after a recovered error; false
    // when the device cannot be recovered.
    bool writeFrames(const unsigned char* data, long frames);
    void setGradientVol(int step);
    void attenuationVolume(unsigned char* data, int frames);
    void applyPositionClock(const AVFrame* frame);
    void init_clock(long long positionMs);
    long long get_pts(long long nowMs) const;

    // Record job.
    void recordJob(const JobTicket& job);
    void RecordWrite(const JobTicket& job);
    long alsa_read(snd_pcm_t* handle, unsigned long frames, unsigned char* buffer, int frameBytes);
    void WriteWavHead(wav_format* header) const;
    // Opens the recording for writing, replacing a regular file of that name;
    // nullptr (nothing created) when anything else stands there.
    static FILE* createRecording(const QString& path);
    static bool writeHeader(FILE* file, const wav_format& header);

    // Media status lines.
    void emitInfo(const QStringList& items);
    void emitTotalTime(int seconds);
    void emitCurrentTime(int seconds);
    void emitPlayStatus(int code);
    void emitError(const QString& job);
    void emitPlayEnd(const QString& job);
    void emitRecordSize();

    // Command state, written by the GUI thread under the command lock (the
    // requests by stop(), seek() and setPause() without it) and polled by
    // the engine thread: single values, each atomic.
    std::mutex m_commandLock;
    std::condition_variable m_wake;                 // a command came, or the end
    QString m_path;                                 // guarded by m_commandLock
    FreeSpaceQuery m_freeSpace;                     // guarded by m_commandLock
    std::atomic<int> m_jobKind{Idle};
    std::atomic<int> m_channelRequest{0};
    std::atomic<quint32> m_jobNumber{0};            // one more for each command
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_startPending{false};
    std::atomic<bool> m_pauseRequest{false};
    std::atomic<bool> m_stopRequest{false};
    std::atomic<long long> m_seekTarget{-1};
    std::atomic<bool> m_finishing{false};
    std::atomic<quint64> m_recordingLimit;

    // Held by the engine thread for the whole of a job.
    std::mutex m_jobLock;

    // Everything below belongs to the engine thread.
    long long m_clockOffset = 0;                    // media ms - monotonic ms
    int m_lastSecond = -1;                          // kept from job to job

    // Device format and set-up.
    snd_pcm_format_t m_alsaFormat = SND_PCM_FORMAT_S32_LE;
    int m_avFormat = 0;
    unsigned m_sampleRate = 48000;
    unsigned m_channels = 2;
    unsigned m_bufferTime = 0;
    unsigned m_periodTime = 0;
    int m_resample = 1;
    snd_pcm_sframes_t m_bufferSize = 0;
    snd_pcm_sframes_t m_periodSize = 0;
    snd_pcm_t* m_pcm = nullptr;

    // The open file of a play job.
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_decoder = nullptr;
    SwrContext* m_resampler = nullptr;
    // When the source's channels are all among the eight, the resampler
    // changes the rate on the source's channels alone and this one spreads
    // them onto the eight: the same samples as one converter doing both,
    // which would filter every one of the eight; none otherwise.
    SwrContext* m_spreader = nullptr;
    // The resampler's output before spreading, planar in the format the
    // converters compute in; it grows and is kept from job to job.
    uint8_t* m_rated[8] = {};
    int m_ratedFrames = 0;                          // capacity
    int m_ratedChannels = 0;
    int m_ratedFormat = -1;
    AVStream* m_stream = nullptr;
    int m_streamIndex = -1;
    // What the decoder gave at the start: frames of another shape are dropped.
    int m_sourceFormat = -1;
    int m_sourceChannels = 0;
    int m_sourceRate = 0;
    // Frames on their way to the device (see reserveBlock); the buffer
    // grows and is kept from job to job.
    unsigned char* m_block = nullptr;
    qint64 m_blockCapacity = 0;                     // bytes
    int m_blockFrames = 0;
    int m_frameBytes = 0;                           // of the device
    unsigned char* m_silence = nullptr;             // made by the first pause
    int m_silenceFrames = 0;
    int m_pauseSleepMs = 0;

    // Fades.
    bool m_fadeDone = true;
    int m_volume = 100;
    int m_target = 100;
    int m_step = 0;
    int m_frameCounter = 0;
    int m_fadeLength = 0;
    bool m_pauseFadeArmed = true;
    bool m_stopFadeArmed = true;
    bool m_resumeFadeArmed = true;

    // The recording.
    quint64 m_budget = 0;                           // MiB still to write

    WorkerThread m_writerThread;
    RecordWriteTherad* m_writer;                    // owned by m_writerThread
};
