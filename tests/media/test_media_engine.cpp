// The media engine against real files and ALSA's file plugin. The audio files
// are made with sox, except those whose samples must be exact, which are
// written here. A private ALSA configuration gives the engine PCMs that write
// what is played to a file or to a FIFO this test reads, and that capture
// from a file or from a FIFO this test fills. Reading and filling the FIFOs
// sets the pace, so a stop, pause or seek reaches the engine while it is held
// at a known place.

#include "core/platform.h"
#include "media_pcm.h"
#include "mediaengine/soundcardctl.h"
#include "restricted_process.h"
#include "testenvironment.h"
#include "thread_spy.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTcpServer>
#include <QTextCodec>
#include <QtTest>

#include <csignal>
#include <memory>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace {

using namespace mediapcm;

// The one timeout for every wait here, thirty seconds: a wait for a line, for the sink's bytes or
// for a thread to end fails its check after this long instead of holding the run.
constexpr int WaitMs = 30000;

// ---- Audio the test writes ----

// The 44-byte header of a signed 32-bit PCM file at 48000 Hz: the engine's
// recordings carry it, and the exact test inputs are made with it.
QByteArray wavHeader(int channels, quint32 dataBytes)
{
    // Header fields go out in the WAV layout's little-endian order; for 2 channels and 10 seconds,
    // dataBytes is 10 x 48000 x 8 = 3,840,000.
    QByteArray header;
    QDataStream stream(&header, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.writeRawData("RIFF", 4);
    // The RIFF size counts everything after its own eight bytes: "WAVE", the 24-byte fmt chunk and
    // the 8-byte data chunk header (36 in all), plus the data.
    stream << quint32(36 + dataBytes);
    stream.writeRawData("WAVEfmt ", 8);
    // fmt chunk of 16 bytes: format 1 (PCM), channels, rate, byte rate and block align at 4 bytes
    // a sample. For 2 channels that is 384000 (00dc0500) and 8; for 8 channels 1,536,000
    // (00701700) and 32, as recordingHeaderAndData_data expects.
    stream << quint32(16) << quint16(1) << quint16(channels) << quint32(Rate) << quint32(Rate * channels * 4)
           << quint16(channels * 4) << quint16(32);
    stream.writeRawData("data", 4);
    stream << dataBytes;
    return header;
}

QByteArray constantStereo(qint32 sample, int frames)
{
    // Every sample of both channels holds `sample`, so the result is frames x 8 bytes: 10 x Rate
    // frames fill exactly the data size given to wavHeader above.
    QVector<qint32> samples(2 * frames, sample);
    return QByteArray(reinterpret_cast<const char*>(samples.constData()), samples.size() * 4);
}

// The bytes of a RIFF file's "data" chunk.
QByteArray wavData(const QByteArray& file)
{
    // Chunks start after the 12 bytes of "RIFF", its size and "WAVE"; each chunk is a 4-byte id
    // and a 4-byte little-endian size.
    int at = 12;
    while (at + 8 <= file.size()) {
        const quint32 size = qFromLittleEndian<quint32>(file.constData() + at + 4);
        if (file.mid(at, 4) == "data")
            return file.mid(at + 8, int(size));
        // An odd-sized chunk is followed by one pad byte, hence size & 1. A 16-byte fmt chunk at
        // 12 puts the next chunk at 36.
        at += 8 + int(size) + int(size & 1);
    }
    // No "data" chunk before the bytes run out gives an empty array, which compares unequal to any
    // played audio.
    return QByteArray();
}

// A file decoded and converted, frame by frame as it is decoded, by one
// converter to 48000 Hz S32 on the eight channels of the 7.1 layout (the
// converter's tail left in it): what the engine must play of a file it
// converts, to the bit. Empty when the file cannot be decoded.
QByteArray convertedByOneConverter(const QString& path)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return {};
    // Probing fills in the codec parameters of streams whose headers leave them out, before the
    // best audio stream is picked.
    avformat_find_stream_info(format, nullptr);
    // Negative when the file has no audio stream; `opened` is then false and the loop below never
    // runs.
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // The context is allocated without a codec, filled from the stream's parameters and then
    // opened with the decoder found for its codec id.
    AVCodecContext* decoder = avcodec_alloc_context3(nullptr);
    SwrContext* converter = nullptr;
    AVChannelLayout output = {};
    av_channel_layout_default(&output, 8);
    AVChannelLayout input = {};
    bool opened = index >= 0 && decoder
                  && avcodec_parameters_to_context(decoder, format->streams[index]->codecpar) >= 0
                  && avcodec_open2(decoder, avcodec_find_decoder(decoder->codec_id), nullptr) >= 0;
    if (opened) {
        // The file's own channel layout when it names its channels, else the default layout for
        // its channel count, so the converter always gets a usable input layout.
        if (decoder->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_copy(&input, &decoder->ch_layout);
        else
            av_channel_layout_default(&input, decoder->ch_layout.nb_channels);
        // One converter for the whole file, from the decoder's sample format and rate to
        // interleaved S32 at Rate on the 8-channel default layout.
        opened = swr_alloc_set_opts2(&converter, &output, AV_SAMPLE_FMT_S32, Rate, &input, decoder->sample_fmt,
                                     decoder->sample_rate, 0, nullptr) >= 0
                 && swr_init(converter) >= 0;
    }
    QByteArray converted;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // The loop ends on the first failed read. The null packet sent then flushes the decoder, and
    // the receive loop below drains its last frames before the loop exits.
    for (bool more = opened; more;) {
        if (av_read_frame(format, packet) < 0) {
            avcodec_send_packet(decoder, nullptr);
            more = false;
        } else if (packet->stream_index == index) {
            avcodec_send_packet(decoder, packet);
        }
        av_packet_unref(packet);
        // Room for the converter's delay plus this frame, rescaled to Rate and rounded up: 1152
        // samples at 44100 Hz with no delay gives ceil(1152 x 48000 / 44100) = 1254 output frames.
        while (avcodec_receive_frame(decoder, frame) >= 0) {
            const int room = int(av_rescale_rnd(swr_get_delay(converter, frame->sample_rate) + frame->nb_samples, Rate,
                                                frame->sample_rate, AV_ROUND_UP));
            // One plane of interleaved output at 32 bytes a frame (8 channels x 4 bytes), left
            // uninitialised because only the frames swr_convert reports are kept.
            QByteArray block(room * 32, Qt::Uninitialized);
            auto* out = reinterpret_cast<uint8_t*>(block.data());
            const int frames = swr_convert(converter, &out, room, const_cast<const uint8_t**>(frame->extended_data),
                                           frame->nb_samples);
            // A negative result from the converter appends nothing; otherwise exactly the frames
            // produced, so the converted bytes always hold whole 32-byte frames.
            converted += block.left(qMax(frames, 0) * 32);
            av_frame_unref(frame);
        }
    }
    // Teardown runs on every path after the file was opened, including when no decoder or
    // converter could be set up.
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&converter);
    av_channel_layout_uninit(&input);
    av_channel_layout_uninit(&output);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return converted;
}

// An ID3v2.3 tag holding one attached picture (a PNG), which a demuxer
// offers as a stream of its own before the audio.
QByteArray pictureTag()
{
    // A small solid-colour PNG: the picture's pixels do not matter, only that a demuxer sees an
    // image stream ahead of the audio.
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    // APIC body, 13 bytes before the image: text encoding 0, "image/png" with its terminating
    // zero, picture type 3, and an empty description with its terminator.
    const QByteArray frame = QByteArray("\0image/png\0\x03\0", 13) + png.data();
    // "ID3", version 3.0 and a zero flag byte; the tag size follows.
    QByteArray tag("ID3\x03\x00\x00", 6);
    // The tag size leaves out the 10-byte tag header but counts the APIC frame's own 10-byte
    // header and its body.
    const quint32 size = quint32(10 + frame.size());
    // Sync-safe: 7 bits a byte, highest first, so no byte has its top bit set. A size of 300
    // becomes 00 00 02 2C (2 x 128 + 44).
    for (int shift = 21; shift >= 0; shift -= 7)    // sync-safe
        tag.append(char((size >> shift) & 0x7f));
    tag += "APIC";
    // In ID3v2.3 the frame size is a plain big-endian 32-bit number, unlike the tag size above.
    tag.append(char(frame.size() >> 24)).append(char(frame.size() >> 16)).append(char(frame.size() >> 8))
        .append(char(frame.size()));
    tag.append("\0\0", 2);
    return tag + frame;
}

// ---- What the played audio looks like ----

// A stretch of frames whose samples (on every channel) all hold one value.
struct Run {
    // Exactly: the actual run must have just this many frames; AtLeast: this many or more;
    // Optional: the run may be missing, and when present any length passes.
    enum Count { Exactly, AtLeast, Optional };
    qint32 value;
    int frames;
    Count count;
};
using Runs = QVector<Run>;

Runs plateau(qint32 value, int atLeast = 1)
{
    // One run of `value` lasting at least `atLeast` frames, matching a stretch of any length at or
    // above that.
    return {{value, atLeast, Run::AtLeast}};
}

// Values from `first` to `last` in steps, `frames` frames each.
Runs stair(qint32 first, qint32 last, qint32 step, int frames = 1000)
{
    // The last value is included when a step lands on it; the sign of `step` picks the direction.
    // stair(900000, 100000, -100000) gives nine runs, 900000 down to 100000, 1000 frames each.
    Runs runs;
    for (qint32 value = first; step < 0 ? value >= last : value <= last; value += step)
        runs.append({value, frames, Run::Exactly});
    return runs;
}

// The runs of a stream of `channels`-channel frames; empty when a frame's
// channels disagree.
Runs runsOf(const QByteArray& pcm, int channels)
{
    Runs runs;
    const qint32* sample = reinterpret_cast<const qint32*>(pcm.constData());
    // Integer division: a trailing partial frame is ignored.
    const int frames = pcm.size() / (4 * channels);
    for (int f = 0; f < frames; ++f, sample += channels) {
        for (int c = 1; c < channels; ++c) {
            if (sample[c] != sample[0])
                return {};
        }
        // Consecutive frames of one value grow the last run, so a constant file of N frames
        // becomes a single run of N.
        if (!runs.isEmpty() && runs.last().value == sample[0])
            ++runs.last().frames;
        else
            runs.append({sample[0], 1, Run::Exactly});
    }
    return runs;
}

QString describe(const Runs& runs)
{
    // Each run as "valuexframes", e.g. "1000000x48000 900000x1000", for failure messages.
    QStringList parts;
    for (const Run& run : runs)
        parts << QStringLiteral("%1x%2").arg(run.value).arg(run.frames);
    return parts.join(QLatin1Char(' '));
}

// Empty when `actual` is what `expected` describes, else why not.
QString mismatch(const Runs& actual, const Runs& expected)
{
    // `a` walks the actual runs while each expected run is checked in order. A missing Optional
    // run is skipped without moving `a`; any other expected run consumes one actual run.
    int a = 0;
    for (const Run& want : expected) {
        const bool present = a < actual.size() && actual[a].value == want.value;
        if (!present && want.count == Run::Optional)
            continue;
        // A run with the right value fails if it is too short, or, for Exactly, of another length;
        // the message names the index in `actual` where matching stopped.
        if (!present || (want.count == Run::Exactly && actual[a].frames != want.frames)
            || (want.count != Run::Exactly && actual[a].frames < want.frames))
            return QStringLiteral("at run %1 expected %2x%3").arg(a).arg(want.value).arg(want.frames);
        ++a;
    }
    // Actual runs left over after every expected run failed the match too, e.g. audio after the
    // fade when only silence may follow.
    if (a != actual.size())
        return QStringLiteral("%1 runs more than expected").arg(actual.size() - a);
    return QString();
}

// ---- The engine's lines ----

QStringList linesOf(const ThreadSpy& spy)
{
    QStringList lines;
    // The first argument of each sigMessageData emission, as text, in the order the engine sent
    // them.
    for (const QVariantList& emission : spy)
        lines << emission.at(0).toString();
    return lines;
}

QStringList withoutTimes(const QStringList& lines)
{
    // Position lines are dropped because how many arrive depends on timing, while the status lines
    // must match exactly.
    QStringList kept;
    for (const QString& line : lines) {
        if (!line.startsWith(QLatin1String("CURRENT_TIME:")))
            kept << line;
    }
    return kept;
}

QList<int> secondsOf(const QStringList& lines)
{
    QList<int> seconds;
    for (const QString& line : lines) {
        // 13 is the length of "CURRENT_TIME:", so "CURRENT_TIME:7" yields 7.
        if (line.startsWith(QLatin1String("CURRENT_TIME:")))
            seconds << line.mid(13).toInt();
    }
    return seconds;
}

bool isFinal(const QString& line)
{
    // Lines that end a play or a record job; counting them tells how many jobs have finished.
    static const QStringList finals{"PLAY_STATUS:STOP", "PLAY_STATUS:END", "PLAY_STATUS:ERROR", "RECORD_STATUS:END",
                                    "RECORD_STATUS:ERROR", "RECORD_SIZE_STATUS:ERROR"};
    return finals.contains(line);
}

// Waits until `count` jobs have sent their final lines.
bool waitForFinalLines(const ThreadSpy& spy, int count = 1)
{
    // qWaitFor keeps processing events while it polls, so queued emissions reach the spy; false
    // once WaitMs passes.
    return QTest::qWaitFor(
        [&] {
            const QStringList lines = linesOf(spy);
            return std::count_if(lines.begin(), lines.end(), isFinal) >= count;
        },
        WaitMs);
}

bool waitForLine(const ThreadSpy& spy, const QString& line, int count = 1)
{
    // Counting exact matches lets a caller wait for the second "PLAY_STATUS:PLAY", the one sent
    // after a resume.
    return QTest::qWaitFor([&] { return linesOf(spy).count(line) >= count; }, WaitMs);
}

// An engine running in its thread, and the lines it sent.
struct Engine {
    // Members are built in declaration order before the body runs, so the spy is connected before
    // start() and misses no line.
    Engine() { ctl.start(); }
    QStringList lines() const { return linesOf(spy); }
    SoundCardCtl ctl;
    ThreadSpy spy{&ctl, &SoundCardCtl::sigMessageData};
};

// What this process holds open below `folder`: after a job, nothing.
QStringList openFilesBelow(const QString& folder)
{
    // The canonical path, since /proc reports resolved targets and a root reached through a link
    // would never match them.
    const QString canonical = QDir(folder).canonicalPath();
    QStringList open;
    const QFileInfoList descriptors =
        QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& descriptor : descriptors) {
        const QString target = descriptor.symLinkTarget();
        if (target.startsWith(canonical))
            open << target;
    }
    return open;
}

QStringList threadNames()
{
    QStringList names;
    // One folder per live thread of this process; its comm file holds the name with a trailing
    // newline, trimmed off.
    for (const QFileInfo& task : QDir(QStringLiteral("/proc/self/task")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(task.filePath() + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll()).trimmed();
    }
    return names;
}

bool sox(const QStringList& arguments)
{
    // True only on exit code 0; QProcess::execute gives -2 when sox cannot be started and -1 when
    // it crashes.
    return QProcess::execute(QStringLiteral("sox"), arguments) == 0;
}

// StopWhileStarting is sent right after play() in fades and does nothing in its action loop.
enum Action { Stop, StopWhileStarting, Pause, Resume, SeekPastEnd };

} // namespace

// Lets Runs be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Runs)

class MediaEngineTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void playsFiles_data();
    void playsFiles();
    void stereoSourcePassesThroughBitExact();
    void convertedSourcesMatchOneConverter_data();
    void convertedSourcesMatchOneConverter();
    void failedStarts_data();
    void failedStarts();
    void playDuringPlayStopsTheFirst();
    void playWhileStartingStopsTheFirst();
    void recordDuringPlayStopsThePlay();
    void idleEngineTakesNoRequests();
    void fades_data();
    void fades();
    void seekMovesToTheSecondAsked();

    void recordingHeaderAndData_data();
    void recordingHeaderAndData();
    void stopAtTheFourthPeriodRead();
    void pausedPeriodsAreLeftOut();
    void freeSpace_data();
    void freeSpace();
    void recordingRefused_data();
    void recordingRefused();

    void destroyedWhilePlaying();
    void destroyedWhileRecording();

private:
    // Maps a file name to its place on the mounted test disk.
    QString file(const QString& name) const { return m_env.path("/udisk/" + name); }
    // Plays `path` into the regular file PCM to its final line.
    QStringList playToTheEnd(const QString& path, QByteArray* played = nullptr);
    // Writes the capture input, records into `path` and returns the file's bytes; `lines` is
    // filled only when a final line came.
    QByteArray recordFrom(const QByteArray& infile, const QString& path, int channels, quint64 limit,
                          QStringList* lines);

    // Owns the test root: the mounted disk, the capture and played files and the FIFOs named
    // through m_env.path.
    TestEnvironment m_env;
    // Where a file on the disk might try to fetch more from.
    QTcpServer m_network;
};

void MediaEngineTest::initTestCase()
{
    // A FIFO whose reader went away must fail the write, not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    // As the program itself: file names in UTF-8.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    // The disk is mounted first: every file below is made under /udisk.
    QVERIFY(m_env.mountUsbDisk());
    // The engine's own format, 48 kHz 32-bit signed stereo, for the pass-through test; two seconds
    // hold 2 x 48000 x 8 = 768,000 data bytes.
    QVERIFY(sox({"-n", "-r", "48000", "-c", "2", "-b", "32", "-e", "signed-integer", file("stereo.wav"), "synth", "2",
                 "sine", "440", "sine", "660", "gain", "-1"}));
    QVERIFY(sox({"-n", "-r", "44100", "-c", "1", "-b", "16", file("mono.flac"), "synth", "3", "sine", "440", "gain", "-3"}));
    QVERIFY(sox({"-n", "-r", "44100", "-c", "1", file("mono.mp3"), "synth", "3", "sine", "440", "gain", "-3"}));
    QVERIFY(sox({"-n", "-r", "44100", "-c", "6", "-b", "16", file("surround.wav"), "synth", "2", "sine", "440"}));
    QVERIFY(sox({"-n", "-r", "44100", "-c", "2", "-b", "16", file("stereo.flac"), "synth", "2", "sine", "440", "sine",
                 "3000", "gain", "-3"}));
    QVERIFY(sox({"-n", "-r", "32000", "-c", "1", "-e", "floating-point", "-b", "32", file("float.wav"), "synth", "1",
                 "sine", "440", "gain", "-3"}));
    QVERIFY(sox({"-n", "-r", "44100", "-c", "2", "-e", "floating-point", "-b", "64", file("double.wav"), "synth", "1",
                 "sine", "440", "sine", "200", "gain", "-3"}));
    QVERIFY(sox({"-n", "-r", "48000", "-c", "1", "-b", "16", file("mono48.wav"), "synth", "1", "sine", "440", "gain",
                 "-3"}));
    // The same audio under a name with non-ASCII characters, read through the UTF-8 locale codec
    // set above.
    QFile::copy(file("mono.flac"), file(QStringLiteral("Lied für Sie – 歌.flac")));
    QVERIFY(m_env.writeFile("/udisk/picture.mp3", pictureTag() + m_env.readFile("/udisk/mono.mp3")));
    // 64 KiB that are not an MP3 but carry the extension, so opening must fail on content, not on
    // the name.
    QByteArray noise = pattern(7, 64 * 1024);
    QVERIFY(m_env.writeFile("/udisk/random.mp3", noise));
    QVERIFY(m_env.writeFile("/udisk/empty.wav", QByteArray()));
    // A FIFO nobody writes: opening it must not leave the engine waiting for data.
    QVERIFY(makeFifo(file("fifo.mp3")));
    // The playlist below names this local port; failedStarts checks afterwards that no connection
    // arrived.
    QVERIFY(m_network.listen(QHostAddress::LocalHost));
    QVERIFY(m_env.writeFile("/udisk/playlist.mp3", "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nhttp://127.0.0.1:"
                                                       + QByteArray::number(m_network.serverPort())
                                                       + "/segment.mp3\n#EXT-X-ENDLIST\n"));
    const QByteArray stereo = m_env.readFile("/udisk/stereo.wav");
    // Only the first third of stereo.wav, header intact, so the header still states two seconds
    // while a third of the frames exist.
    QVERIFY(m_env.writeFile("/udisk/truncated.wav", stereo.left(stereo.size() / 3)));

    writeConfig(m_env);
}

void MediaEngineTest::init()
{
    // Each test starts on the regular file PCM unless it picks another device itself.
    Platform::setMediaDevice(QStringLiteral("media_file"));
    // Removed so PlayedFile holds only what this test's playback wrote.
    QFile::remove(m_env.path(PlayedFile));
}

QStringList MediaEngineTest::playToTheEnd(const QString& path, QByteArray* played)
{
    Engine engine;
    // play() returns 1 when it takes the job; a refusal or no final line within WaitMs gives a
    // marker that no expected list matches.
    if (engine.ctl.play(path, 0) != 1 || !waitForFinalLines(engine.spy))
        return {QStringLiteral("(no final line)")};
    // Checked once the final line is in: by then the job must have let go of every file under the
    // test root.
    const QStringList open = openFilesBelow(m_env.root());
    if (!open.isEmpty())
        return QStringList{QStringLiteral("(left open)")} + open;
    // Read only after the checks, so the played bytes are those of a finished job.
    if (played)
        *played = m_env.readFile(PlayedFile);
    return engine.lines();
}

void MediaEngineTest::playsFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("info");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QList<int>>("positions");     // empty: 0, 1, ... each once
    QTest::addColumn<int>("frames");                // frames played, give or take 3 %

    // Converted sources come out at 48 kHz on 8 channels, hence ":48000:8"; a 48 kHz stereo file
    // like truncated.wav stays on 2.
    QTest::newRow("44.1 kHz mono FLAC") << "mono.flac" << ":48000:8" << 3 << QList<int>{0, 1, 2} << 3 * Rate;
    QTest::newRow("44.1 kHz mono MP3") << "mono.mp3" << ":48000:8" << 3 << QList<int>() << 3 * Rate;
    QTest::newRow("MP3 behind a picture") << "picture.mp3" << ":48000:8" << 3 << QList<int>() << 3 * Rate;
    QTest::newRow("six channels") << "surround.wav" << ":48000:8" << 2 << QList<int>{0, 1} << 2 * Rate;
    // TOTAL_TIME still says 2 from the header, while only a third of the frames play: 2 x 48000 /
    // 3 = 32,000.
    QTest::newRow("truncated WAV") << "truncated.wav" << ":48000:2" << 2 << QList<int>() << 2 * Rate / 3;
    QTest::newRow("name beyond ASCII") << QStringLiteral("Lied für Sie – 歌.flac") << ":48000:8" << 3
                                       << QList<int>{0, 1, 2} << 3 * Rate;
}

void MediaEngineTest::playsFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, info);
    QFETCH(int, seconds);
    QFETCH(QList<int>, positions);
    QFETCH(int, frames);

    QByteArray played;
    const QStringList lines = playToTheEnd(file(name), &played);
    // Apart from position lines, exactly these four lines, in this order.
    QCOMPARE(withoutTimes(lines), (QStringList{"MP3_INFO:" + file(name) + info, QStringLiteral("TOTAL_TIME:%1").arg(seconds),
                                               "PLAY_STATUS:PLAY", "PLAY_STATUS:END"}));
    // The position: once a second, in order, from the start (a truncated
    // file still states the length of the whole).
    const QList<int> sent = secondsOf(lines);
    // An empty positions column accepts any number of position lines as long as they count 0, 1,
    // 2, ... without gaps.
    if (!positions.isEmpty()) {
        QCOMPARE(sent, positions);
    } else {
        QVERIFY(!sent.isEmpty());
        for (int i = 0; i < sent.size(); ++i)
            QCOMPARE(sent[i], i);
    }
    // The first position comes after PLAY; if it never came, indexOf gives -1 and the check fails.
    QVERIFY(lines.indexOf("CURRENT_TIME:0") > lines.indexOf("PLAY_STATUS:PLAY"));
    // The frame size follows the channel count of the info line: 32 bytes for 8 channels, 8 for
    // stereo.
    const int channels = info.endsWith(":8") ? 8 : 2;
    const int playedFrames = played.size() / (4 * channels);
    // Within 3 %: for 3 x 48000 = 144,000 frames, up to 4,320 frames more or fewer.
    QVERIFY2(qAbs(playedFrames - frames) <= frames * 3 / 100, qPrintable(QString::number(playedFrames)));
    // At least one nonzero byte: the output is not all silence.
    QVERIFY(played.count(char(0)) < played.size());
}

void MediaEngineTest::stereoSourcePassesThroughBitExact()
{
    QByteArray played;
    const QStringList lines = playToTheEnd(file("stereo.wav"), &played);
    QCOMPARE(lines.first(), "MP3_INFO:" + file("stereo.wav") + ":48000:2");
    QCOMPARE(lines.last(), QStringLiteral("PLAY_STATUS:END"));
    // The data chunk of the source, compared byte for byte with what the engine wrote.
    const QByteArray source = wavData(m_env.readFile("/udisk/stereo.wav"));
    QCOMPARE(source.size(), 2 * Rate * 8);
    QVERIFY(played == source);
}

void MediaEngineTest::convertedSourcesMatchOneConverter_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("44.1 kHz mono FLAC, 16-bit") << "mono.flac";
    QTest::newRow("44.1 kHz mono MP3, planar float") << "mono.mp3";
    QTest::newRow("44.1 kHz stereo FLAC") << "stereo.flac";
    QTest::newRow("44.1 kHz six channels") << "surround.wav";
    QTest::newRow("32 kHz mono float") << "float.wav";
    QTest::newRow("44.1 kHz stereo 64-bit float") << "double.wav";
    QTest::newRow("48 kHz mono, channels alone") << "mono48.wav";
}

void MediaEngineTest::convertedSourcesMatchOneConverter()
{
    QFETCH(QString, name);

    QByteArray played;
    const QStringList lines = playToTheEnd(file(name), &played);
    QCOMPARE(lines.first(), "MP3_INFO:" + file(name) + ":48000:8");
    QCOMPARE(lines.last(), QStringLiteral("PLAY_STATUS:END"));
    const QByteArray expected = convertedByOneConverter(file(name));
    // At least half a second of 8-channel output (Rate x 32 / 2 bytes), so an empty reference
    // cannot make the comparison pass by itself.
    QVERIFY(expected.size() > Rate * 32 / 2);
    // Sizes first, so a length difference is reported plainly before the byte comparison.
    QCOMPARE(played.size(), expected.size());
    QVERIFY(played == expected);
}

void MediaEngineTest::failedStarts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("random bytes named .mp3") << "random.mp3" << "media_file" << QStringList{"PLAY_STATUS:ERROR"};
    QTest::newRow("empty file") << "empty.wav" << "media_file" << QStringList{"PLAY_STATUS:ERROR"};
    QTest::newRow("FIFO named .mp3") << "fifo.mp3" << "media_file" << QStringList{"PLAY_STATUS:ERROR"};
    QTest::newRow("playlist naming a network address") << "playlist.mp3" << "media_file"
                                                       << QStringList{"PLAY_STATUS:ERROR"};
    // On an undefined device the file is still opened and announced; the error comes when the
    // device fails.
    QTest::newRow("undefined device")
        << "stereo.wav" << "media_undefined"
        << QStringList{"MP3_INFO:" + file("stereo.wav") + ":48000:2", "TOTAL_TIME:2", "PLAY_STATUS:ERROR"};
}

void MediaEngineTest::failedStarts()
{
    QFETCH(QString, name);
    QFETCH(QString, device);
    QFETCH(QStringList, expected);
    Platform::setMediaDevice(device);
    Engine engine;
    // A start that fails later still returns 1: failures come as lines, not as the return value.
    QCOMPARE(engine.ctl.play(file(name), 0), 1);
    QVERIFY(waitForFinalLines(engine.spy));
    QCOMPARE(engine.lines(), expected);
    QCOMPARE(openFilesBelow(m_env.root()), QStringList());
    // Nothing but the disk was read.
    QVERIFY(!m_network.waitForNewConnection(0));

    // The engine takes the next job as if nothing had happened.
    Platform::setMediaDevice(QStringLiteral("media_file"));
    QCOMPARE(engine.ctl.play(file("stereo.wav"), 0), 1);
    // The count includes the first job's final line, so 2 means the second job has ended too.
    QVERIFY(waitForFinalLines(engine.spy, 2));
    QCOMPARE(engine.lines().last(), QStringLiteral("PLAY_STATUS:END"));
}

void MediaEngineTest::playDuringPlayStopsTheFirst()
{
    // Ten seconds of constant stereo, so the first job is surely still playing when the second
    // request comes.
    QVERIFY(m_env.writeFile("/udisk/first.wav", wavHeader(2, 10 * Rate * 8) + constantStereo(1000, 10 * Rate)));
    Platform::setMediaDevice(QStringLiteral("media_fifo"));
    FifoSink sink(m_env.path(PlayedFifo));
    QVERIFY(sink.start());
    Engine engine;
    QCOMPARE(engine.ctl.play(file("first.wav"), 0), 1);
    QVERIFY(waitForLine(engine.spy, "PLAY_STATUS:PLAY"));

    // A file that is not there changes nothing, silently.
    QCOMPARE(engine.ctl.play(file("missing.wav"), 0), -1);
    // The second request stops the first: its STOP is sent before the second job's lines.
    QCOMPARE(engine.ctl.play(file("mono.flac"), 0), 1);
    // The sink now reads everything, letting both jobs run to their final lines.
    sink.allowAll();
    QVERIFY(waitForFinalLines(engine.spy, 2));
    QCOMPARE(withoutTimes(engine.lines()),
             (QStringList{"MP3_INFO:" + file("first.wav") + ":48000:2", "TOTAL_TIME:10", "PLAY_STATUS:PLAY",
                          "PLAY_STATUS:STOP", "MP3_INFO:" + file("mono.flac") + ":48000:8", "TOTAL_TIME:3",
                          "PLAY_STATUS:PLAY", "PLAY_STATUS:END"}));
}

void MediaEngineTest::playWhileStartingStopsTheFirst()
{
    // Until the FIFO has a reader the device cannot be opened: the first
    // job is held in its start.
    Platform::setMediaDevice(QStringLiteral("media_fifo"));
    // Made but not started: no reader on the FIFO yet.
    FifoSink sink(m_env.path(PlayedFifo));
    Engine engine;
    QCOMPARE(engine.ctl.play(file("stereo.wav"), 0), 1);
    // TOTAL_TIME without PLAY means the first job is opening its device.
    QVERIFY(waitForLine(engine.spy, "TOTAL_TIME:2"));
    QCOMPARE(engine.ctl.play(file("mono.flac"), 0), 1);
    // Started only after the second play, so the first job never reaches PLAY and ends with STOP.
    QVERIFY(sink.start());
    sink.allowAll();
    QVERIFY(waitForFinalLines(engine.spy, 2));
    QCOMPARE(withoutTimes(engine.lines()),
             (QStringList{"MP3_INFO:" + file("stereo.wav") + ":48000:2", "TOTAL_TIME:2", "PLAY_STATUS:STOP",
                          "MP3_INFO:" + file("mono.flac") + ":48000:8", "TOTAL_TIME:3", "PLAY_STATUS:PLAY",
                          "PLAY_STATUS:END"}));
}

void MediaEngineTest::recordDuringPlayStopsThePlay()
{
    QVERIFY(m_env.writeFile("/udisk/first.wav", wavHeader(2, 10 * Rate * 8) + constantStereo(1000, 10 * Rate)));
    Platform::setMediaDevice(QStringLiteral("media_fifo"));
    FifoSink sink(m_env.path(PlayedFifo));
    QVERIFY(sink.start());
    Engine engine;
    // A free-space answer large enough for the recording to go ahead; the limit ends it after two
    // periods.
    engine.ctl.setFreeSpaceQuery([](const QByteArray&) { return quint64(1000); });
    engine.ctl.setRecordingLimit(quint64(2 * StereoPeriodBytes));
    QCOMPARE(engine.ctl.play(file("first.wav"), 0), 1);
    QVERIFY(waitForLine(engine.spy, "PLAY_STATUS:PLAY"));

    // The playback holds its device; the recording opens the one named now.
    QVERIFY(m_env.writeFile(CaptureFile, pattern(3, 4 * StereoPeriodBytes)));
    Platform::setMediaDevice(QStringLiteral("media_capture_file"));
    const QString path = file("after.wav");
    QFile::remove(path);
    // record() returns 0 when it takes the job, unlike play()'s 1.
    QCOMPARE(engine.ctl.record(path, 0), 0);
    sink.allowAll();
    QVERIFY(waitForFinalLines(engine.spy, 2));
    QCOMPARE(withoutTimes(engine.lines()),
             (QStringList{"MP3_INFO:" + file("first.wav") + ":48000:2", "TOTAL_TIME:10", "PLAY_STATUS:PLAY",
                          "PLAY_STATUS:STOP", "RECORD_STATUS:END"}));
    const QByteArray captured = pattern(3, 4 * StereoPeriodBytes);
    // The recording skips the first captured period and holds the next two, as the limit allows.
    QVERIFY(m_env.readFile("/udisk/after.wav").mid(44) == captured.mid(StereoPeriodBytes, 2 * StereoPeriodBytes));
}

void MediaEngineTest::idleEngineTakesNoRequests()
{
    Engine engine;
    // With no job, seek, pause and stop each return false.
    QVERIFY(!engine.ctl.seek(1));
    QVERIFY(!engine.ctl.setPause(true));
    QVERIFY(!engine.ctl.stop());
    // Nothing was stored: the next file plays from its start to its end.
    QCOMPARE(engine.ctl.play(file("stereo.wav"), 0), 1);
    QVERIFY(waitForFinalLines(engine.spy));
    QCOMPARE(withoutTimes(engine.lines()), (QStringList{"MP3_INFO:" + file("stereo.wav") + ":48000:2", "TOTAL_TIME:2",
                                                        "PLAY_STATUS:PLAY", "PLAY_STATUS:END"}));
    // The whole two seconds played: 2 x 48000 x 8 bytes, so neither the pause nor the seek asked
    // before was kept.
    QCOMPARE(m_env.readFile(PlayedFile).size(), 2 * Rate * 8);
}

void MediaEngineTest::fades_data()
{
    QTest::addColumn<qint32>("sample");
    QTest::addColumn<QList<int>>("actions");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<Runs>("runs");

    // Zeros at the end may or may not reach the sink before it closes.
    const Runs optionalSilence{{0, 0, Run::Optional}};
    const Runs silence = plateau(0);
    // Full level for at least a frame, then nine 1000-frame steps from 900000 down to 100000, then
    // at most silence: a ten-step fade.
    QTest::newRow("stop steps down 100000 a 1000 frames")
        << 1000000 << QList<int>{Stop} << QStringList{"PLAY", "STOP"}
        << plateau(1000000) + stair(900000, 100000, -100000) + optionalSilence;
    // Asked before the decoding began, the stop fades from the first frame.
    QTest::newRow("stop while starting")
        << 1000000 << QList<int>{StopWhileStarting} << QStringList{"PLAY", "STOP"}
        << Runs{{1000000, 1000, Run::Exactly}} + stair(900000, 100000, -100000) + optionalSilence;
    // The pause fades in 19 steps of 50000; the resume rises from silence in the same steps back
    // to full level before the stop fades.
    QTest::newRow("pause steps down 50000, resume rises from 0")
        << 1000000 << QList<int>{Pause, Resume, Stop} << QStringList{"PLAY", "PAUSE", "PLAY", "STOP"}
        << plateau(1000000) + stair(950000, 50000, -50000) + silence + stair(50000, 950000, 50000) + plateau(1000000)
               + stair(900000, 100000, -100000) + optionalSilence;
    // -7 x 0.9 = -6.3: truncated toward zero, not down.
    QTest::newRow("-7 at volume 90 gives -6")
        << -7 << QList<int>{Stop} << QStringList{"PLAY", "STOP"}
        << plateau(-7) + Runs{{-6, 1000, Run::Exactly}, {-5, 1000, Run::Exactly}, {-4, 2000, Run::Exactly},
                              {-3, 1000, Run::Exactly}, {-2, 2000, Run::Exactly}, {-1, 1000, Run::Exactly},
                              {0, 1000, Run::AtLeast}};
    // The pause has already faded to silence, so the stop adds no steps and nothing follows the
    // silence.
    QTest::newRow("stop in a silent pause ends at once")
        << 1000000 << QList<int>{Pause, Stop} << QStringList{"PLAY", "PAUSE", "STOP"}
        << plateau(1000000) + stair(950000, 50000, -50000) + silence;
    // Seeking to second 1000 of a 12-second file ends it with END and without any fade.
    QTest::newRow("seek past the end ends the file")
        << 1000000 << QList<int>{SeekPastEnd} << QStringList{"PLAY", "END"} << plateau(1000000);
}

void MediaEngineTest::fades()
{
    QFETCH(qint32, sample);
    QFETCH(QList<int>, actions);
    QFETCH(QStringList, statuses);
    QFETCH(Runs, runs);

    // Twelve seconds of one value, so every level in the output is that value times a fade step.
    const int seconds = 12;
    QVERIFY(m_env.writeFile("/udisk/constant.wav", wavHeader(2, quint32(seconds * Rate * 8))
                                                       + constantStereo(sample, seconds * Rate)));
    Platform::setMediaDevice(QStringLiteral("media_fifo"));
    FifoSink sink(m_env.path(PlayedFifo));
    QVERIFY(sink.start());
    Engine engine;
    QCOMPARE(engine.ctl.play(file("constant.wav"), 0), 1);
    // Stop sent before PLAY can have come: the fade then starts on the first frames played.
    if (actions.first() == StopWhileStarting)
        QVERIFY(engine.ctl.stop());
    QVERIFY(waitForLine(engine.spy, "PLAY_STATUS:PLAY"));
    // The engine has begun writing, so the device it closes at the end was
    // used (a loaded machine can announce the play long before that).
    if (actions.first() != StopWhileStarting)
        QTRY_VERIFY_WITH_TIMEOUT(sink.queuedBytes() > 0, WaitMs);

    // Each request reaches the engine while it waits for the sink; the sink
    // then takes five seconds more, well short of the file's end.
    int plays = 1;
    for (int action : actions) {
        switch (action) {
        case Stop: QVERIFY(engine.ctl.stop()); break;
        case Pause: QVERIFY(engine.ctl.setPause(true)); break;
        case Resume: QVERIFY(engine.ctl.setPause(false)); break;
        // Second 1000, far past the end of the 12-second file.
        case SeekPastEnd: QVERIFY(engine.ctl.seek(1000)); break;
        case StopWhileStarting: break;
        }
        // Each request is followed by five more seconds of stereo: 5 x 48000 x 8 = 1,920,000
        // bytes.
        sink.allowMore(5 * Rate * 8);
        // The next request waits for the pause to take effect, so a resume cannot overtake it.
        if (action == Pause)
            QVERIFY(waitForLine(engine.spy, "PLAY_STATUS:PAUSE"));
        if (action == Resume)
            QVERIFY(waitForLine(engine.spy, "PLAY_STATUS:PLAY", ++plays));
    }
    QVERIFY(waitForFinalLines(engine.spy));
    // After the final line the sink takes the rest, and one hang-up means the engine closed its
    // end, so sink.data() is complete.
    sink.allowAll();
    QTRY_VERIFY_WITH_TIMEOUT(sink.hangUps() >= 1, WaitMs);

    QStringList sent;
    for (const QString& line : engine.lines()) {
        // 12 is the length of "PLAY_STATUS:", leaving just "PLAY", "PAUSE", "STOP" or "END".
        if (line.startsWith(QLatin1String("PLAY_STATUS:")))
            sent << line.mid(12);
    }
    QCOMPARE(sent, statuses);
    const Runs played = runsOf(sink.data(), 2);
    QVERIFY2(!played.isEmpty(), "the channels differ");
    const QString wrong = mismatch(played, runs);
    // The run listing is cut to 2000 characters to keep the failure message short.
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong + ": " + describe(played).left(2000)));
}

void MediaEngineTest::seekMovesToTheSecondAsked()
{
    // Every frame holds its own number.
    const int seconds = 10;
    // Two samples per frame, so i / 2 is the frame's index on both channels.
    QVector<qint32> ramp(2 * seconds * Rate);
    for (int i = 0; i < ramp.size(); ++i)
        ramp[i] = i / 2;
    QVERIFY(m_env.writeFile("/udisk/ramp.wav", wavHeader(2, quint32(ramp.size() * 4))
                                                   + QByteArray(reinterpret_cast<const char*>(ramp.constData()),
                                                                ramp.size() * 4)));
    Platform::setMediaDevice(QStringLiteral("media_fifo"));
    FifoSink sink(m_env.path(PlayedFifo));
    QVERIFY(sink.start());
    Engine engine;
    QCOMPARE(engine.ctl.play(file("ramp.wav"), 0), 1);
    QVERIFY(waitForLine(engine.spy, "PLAY_STATUS:PLAY"));
    // The first second has reached the sink, so the seek comes mid-play;
    // the engine is held well before second 5 by the sink it waits for.
    sink.allowMore(Rate * 8);
    // Exactly one second of frames has been read, so the engine is mid-play and held at a known
    // place when the seek comes.
    QTRY_COMPARE_WITH_TIMEOUT(sink.bytesRead(), qint64(Rate * 8), WaitMs);
    QVERIFY(engine.ctl.seek(5));
    sink.allowAll();
    QVERIFY(waitForFinalLines(engine.spy));
    QTRY_VERIFY_WITH_TIMEOUT(sink.hangUps() >= 1, WaitMs);

    // What was played before the seek, then the rest from second 5 on.
    const QByteArray played = sink.data();
    const qint32* frame = reinterpret_cast<const qint32*>(played.constData());
    const int frames = played.size() / 8;
    int f = 0;
    // Frames matching their own index are those played before the seek.
    while (f < frames && frame[2 * f] == f)
        ++f;
    // At least one frame before the seek, and fewer than second 5's first frame.
    QVERIFY2(f > 0 && f < 5 * Rate, qPrintable(QString::number(f)));
    // From there each frame holds the next number from 240,000 (5 x 48000) on, with nothing
    // skipped or repeated.
    for (int next = 5 * Rate; f < frames; ++f, ++next)
        QVERIFY2(frame[2 * f] == next && frame[2 * f + 1] == next, qPrintable(QString::number(f)));
    // The last frame is the file's last, 10 x 48000 - 1 = 479,999.
    QCOMPARE(frame[2 * (frames - 1)], seconds * Rate - 1);
    const QStringList lines = engine.lines();
    QCOMPARE(lines.last(), QStringLiteral("PLAY_STATUS:END"));
    const QList<int> positions = secondsOf(lines);
    // After the seek the positions go 5 to 9 and stop.
    QCOMPARE(positions.mid(positions.indexOf(5)), (QList<int>{5, 6, 7, 8, 9}));
}

// Records `infile` (captured from the file PCM) into `path`.
QByteArray MediaEngineTest::recordFrom(const QByteArray& infile, const QString& path, int channels, quint64 limit,
                                       QStringList* lines)
{
    // The capture PCM reads this file; its first period is never written to the recording.
    m_env.writeFile(CaptureFile, infile);
    Platform::setMediaDevice(QStringLiteral("media_capture_file"));
    Engine engine;
    // Any path is said to have 1000 free, so only the limit ends the recording.
    engine.ctl.setFreeSpaceQuery([](const QByteArray&) { return quint64(1000); });
    engine.ctl.setRecordingLimit(limit);
    engine.ctl.record(path, channels);
    if (!waitForFinalLines(engine.spy))
        return QByteArray();
    *lines = engine.lines();
    // Read back by file name under /udisk, so `path` must lie in the disk's top folder.
    return QFile::exists(path) ? m_env.readFile("/udisk/" + QFileInfo(path).fileName()) : QByteArray();
}

void MediaEngineTest::recordingHeaderAndData_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QByteArray>("format");        // bytes 20-35 of the header
    // A request of 0 records stereo. Bytes 20-35: PCM, 2 channels, 48000, byte rate 384,000, align
    // 8, 32 bits.
    QTest::newRow("2 channels") << 0 << 2 << QByteArray::fromHex("0100 0200 80bb0000 00dc0500 0800 2000");
    // A request of 8 records 8 channels: byte rate 1,536,000 and align 32.
    QTest::newRow("8 channels") << 8 << 8 << QByteArray::fromHex("0100 0800 80bb0000 00701700 2000 2000");
}

void MediaEngineTest::recordingHeaderAndData()
{
    QFETCH(int, request);
    QFETCH(int, channels);
    QFETCH(QByteArray, format);

    // Five periods to capture, and room for three: the first period is
    // never written, the limit ends the recording as a stop would.
    const int periodBytes = PeriodFrames * 4 * channels;
    QByteArray infile;
    // Each period has its own pattern, so an offset of a period shows in the comparison.
    for (int n = 0; n < 5; ++n)
        infile += pattern(n, periodBytes);
    QStringList lines;
    const QByteArray recording = recordFrom(infile, file("take.wav"), request, quint64(3 * periodBytes), &lines);
    QCOMPARE(lines, QStringList{"RECORD_STATUS:END"});
    // The header plus exactly the three periods the limit allows.
    QCOMPARE(recording.size(), 44 + 3 * periodBytes);
    QCOMPARE(recording.mid(20, 16), format);
    QCOMPARE(recording.left(44), wavHeader(channels, quint32(3 * periodBytes)));
    // Periods 1 to 3 of the input: period 0 is dropped.
    QVERIFY(recording.mid(44) == infile.mid(periodBytes, 3 * periodBytes));
    QCOMPARE(openFilesBelow(m_env.root()), QStringList());
}

void MediaEngineTest::stopAtTheFourthPeriodRead()
{
    FifoSource source(m_env.path(CaptureFifo));
    QVERIFY(source.isOpen());
    Platform::setMediaDevice(QStringLiteral("media_capture_fifo"));
    Engine engine;
    engine.ctl.setFreeSpaceQuery([](const QByteArray&) { return quint64(1000); });
    const QString path = file("four.wav");
    QCOMPARE(engine.ctl.record(path, 0), 0);

    QByteArray written;
    for (int n = 0; n < 3; ++n) {
        // Each period goes into an empty pipe, so the capture reads it whole.
        QTRY_COMPARE_WITH_TIMEOUT(source.queuedBytes(), 0, WaitMs);
        const QByteArray period = source.put(n);
        QCOMPARE(period.size(), StereoPeriodBytes);
        // Period 0 is never written; periods 1 and 2 are.
        if (n > 0)
            written += period;
    }
    // Each block is written as it comes: once the third period is in the
    // file, the engine waits for the fourth.
    QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(path).size(), qint64(44 + 2 * StereoPeriodBytes), WaitMs);
    // Stopped while the engine waits for period 3; putting period 3 lets that read return so the
    // stop is seen, and it is not written.
    QVERIFY(engine.ctl.stop());
    source.put(3);
    QVERIFY(waitForFinalLines(engine.spy));
    QCOMPARE(engine.lines(), QStringList{"RECORD_STATUS:END"});

    const QByteArray recording = m_env.readFile("/udisk/four.wav");
    QCOMPARE(recording.size(), 44 + 2 * StereoPeriodBytes);
    // The RIFF size is the file size less 8 and the data size the file size less 44, so both
    // fields were set after the last block.
    QCOMPARE(qFromLittleEndian<quint32>(recording.constData() + 4), quint32(recording.size() - 8));
    QCOMPARE(qFromLittleEndian<quint32>(recording.constData() + 40), quint32(recording.size() - 44));
    QVERIFY(recording.mid(44) == written);
}

void MediaEngineTest::pausedPeriodsAreLeftOut()
{
    FifoSource source(m_env.path(CaptureFifo));
    QVERIFY(source.isOpen());
    Platform::setMediaDevice(QStringLiteral("media_capture_fifo"));
    Engine engine;
    engine.ctl.setFreeSpaceQuery([](const QByteArray&) { return quint64(1000); });
    const QString path = file("paused.wav");
    QCOMPARE(engine.ctl.record(path, 0), 0);
    // Each period into an empty pipe, so the device reads it whole.
    auto put = [&source](int n) {
        // An empty array if the pipe is not drained in time; the checks below then fail.
        return QTest::qWaitFor([&source] { return source.queuedBytes() == 0; }, WaitMs) ? source.put(n) : QByteArray();
    };
    auto recorded = [this] { return m_env.readFile("/udisk/paused.wav").mid(44); };

    // Period 0 is taken but, like every first period, not written.
    QVERIFY(!put(0).isEmpty());
    const QByteArray before = put(1);
    // Period 1 is in the file before the pause is asked.
    QTRY_COMPARE_WITH_TIMEOUT(recorded(), before, WaitMs);
    QVERIFY(engine.ctl.setPause(true));
    // Once period n + 1 has been taken, period n has been handled: 2 and 3
    // come in the pause.
    for (int n = 2; n <= 4; ++n)
        QVERIFY(!put(n).isEmpty());
    // An empty pipe before the resume means period 4 has been read.
    QTRY_COMPARE_WITH_TIMEOUT(source.queuedBytes(), 0, WaitMs);
    QVERIFY(engine.ctl.setPause(false));
    const QByteArray after = put(5);
    // After the resume, period 5 ends the file.
    QTRY_VERIFY_WITH_TIMEOUT(recorded().endsWith(after), WaitMs);
    QVERIFY(engine.ctl.stop());
    // Putting period 6 wakes the waiting read so the stop is seen; it is not written.
    QVERIFY(!put(6).isEmpty());
    QVERIFY(waitForFinalLines(engine.spy));
    QCOMPARE(engine.lines(), QStringList{"RECORD_STATUS:END"});

    // Period 4 came while the pause ended: it may be either side of it.
    const QByteArray data = recorded();
    QVERIFY(data == before + after || data == before + pattern(4, StereoPeriodBytes) + after);
}

void MediaEngineTest::freeSpace_data()
{
    QTest::addColumn<int>("freeMiB");               // -1: as the file system says
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("line");
    QTest::addColumn<qint64>("dataBytes");          // -1: no file

    // One MiB rounded up to whole periods: for a 3000-byte period, ceil(1048576 / 3000) = 350
    // periods, 1,050,000 bytes.
    const qint64 untilOneMiB = qint64(StereoPeriodBytes) * ((1048576 + StereoPeriodBytes - 1) / StereoPeriodBytes);
    // With 6 MiB free the recording goes to one MiB of data; with 5 it is refused and no file is
    // made.
    QTest::newRow("6 MiB free: one MiB to write") << 6 << "/udisk" << "RECORD_STATUS:END" << untilOneMiB;
    QTest::newRow("5 MiB free") << 5 << "/udisk" << "RECORD_SIZE_STATUS:ERROR" << qint64(-1);
    // No query is installed here: the real file system is asked about a folder that does not
    // exist.
    QTest::newRow("folder gone") << -1 << "/udisk/gone" << "RECORD_SIZE_STATUS:ERROR" << qint64(-1);
}

void MediaEngineTest::freeSpace()
{
    QFETCH(int, freeMiB);
    QFETCH(QString, folder);
    QFETCH(QString, line);
    QFETCH(qint64, dataBytes);

    m_env.writeFile(CaptureFile, pattern(1, 2 * StereoPeriodBytes));
    Platform::setMediaDevice(QStringLiteral("media_capture_file"));
    Engine engine;
    QByteArray asked;
    if (freeMiB >= 0) {
        // Keeps the path the engine asked about, compared below with the target folder's encoded
        // name.
        engine.ctl.setFreeSpaceQuery([&asked, freeMiB](const QByteArray& path) {
            asked = path;
            return quint64(freeMiB);
        });
    }
    const QString path = m_env.path(folder + "/space.wav");
    QFile::remove(path);
    engine.ctl.record(path, 0);
    QVERIFY(waitForFinalLines(engine.spy));
    QCOMPARE(engine.lines(), QStringList{line});
    if (freeMiB >= 0)
        QCOMPARE(asked, QFile::encodeName(m_env.path(folder)));
    // QFileInfo gives 0 for a file that is not there, matching the rows without a file.
    QCOMPARE(QFileInfo(path).size(), dataBytes < 0 ? 0 : 44 + dataBytes);
    QCOMPARE(QFileInfo::exists(path), dataBytes >= 0);
}

void MediaEngineTest::recordingRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("line");

    QTest::newRow("link to a file") << "link.wav" << "media_capture_file" << "RECORD_STATUS:ERROR";
    QTest::newRow("dangling link") << "dangling.wav" << "media_capture_file" << "RECORD_STATUS:ERROR";
    QTest::newRow("folder") << "folder.wav" << "media_capture_file" << "RECORD_STATUS:ERROR";
    QTest::newRow("disk full") << "full.wav" << "media_capture_file" << "RECORD_STATUS:ERROR";
    QTest::newRow("disk full in the header") << "header.wav" << "media_capture_file" << "RECORD_STATUS:ERROR";
    QTest::newRow("undefined device") << "device.wav" << "media_undefined" << "RECORD_STATUS:ERROR";
    // Another name of an existing recording keeps what it held.
    QTest::newRow("hard link to a file") << "hard.wav" << "media_capture_file" << "RECORD_STATUS:END";
    // A folder of the disk that is a link off it: what stands there is
    // neither replaced nor joined by a new file.
    QTest::newRow("over a file through a linked folder") << "linkdir/other.wav" << "media_capture_file"
                                                         << "RECORD_STATUS:ERROR";
    QTest::newRow("new name through a linked folder") << "linkdir/new.wav" << "media_capture_file"
                                                      << "RECORD_STATUS:ERROR";
}

void MediaEngineTest::recordingRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, device);
    QFETCH(QString, line);

    // A file outside the disk that every row must leave as it was.
    const QByteArray kept = "an earlier take";
    const QString other = m_env.path("/media/other.wav");
    // A link of an earlier row goes, not what it leads to.
    const QString linkedFolder = file("linkdir");
    // Removing a link removes only the link; its target in /media is kept.
    QFile::remove(linkedFolder);
    QFile::remove(other);
    QVERIFY(m_env.writeFile("/media/other.wav", kept));
    const QString path = file(name);
    QFile::remove(path);
    // Clears the folder a folder.wav row made, which QFile::remove would leave.
    QDir(path).removeRecursively();
    if (name == "link.wav")
        QVERIFY(QFile::link(other, path));
    if (name == "dangling.wav")
        QVERIFY(QFile::link(m_env.path("/media/nothing.wav"), path));
    if (name == "folder.wav")
        QVERIFY(QDir().mkpath(path));
    if (name == "hard.wav")
        QCOMPARE(::link(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    if (name.startsWith(QLatin1String("linkdir/")))
        QVERIFY(QFile::link(m_env.path("/media"), linkedFolder));

    m_env.writeFile(CaptureFile, pattern(2, 8 * StereoPeriodBytes));
    Platform::setMediaDevice(device);
    Engine engine;
    engine.ctl.setFreeSpaceQuery([](const QByteArray&) { return quint64(1000); });
    // Recordings that go ahead stop after four periods.
    engine.ctl.setRecordingLimit(quint64(4 * StereoPeriodBytes));
    {
        // The disk fills in the second block.
        std::unique_ptr<FileSizeLimit> full;
        if (name == "full.wav")
            full = std::make_unique<FileSizeLimit>(44 + StereoPeriodBytes + StereoPeriodBytes / 2);
        if (name == "header.wav")
            full = std::make_unique<FileSizeLimit>(20);
        // Called while the limit object is alive; it goes at the block's end, before the files are
        // read.
        engine.ctl.record(path, 0);
        QVERIFY(waitForFinalLines(engine.spy));
    }
    QCOMPARE(engine.lines(), QStringList{line});
    // In every row, including the hard link, the file outside the disk still holds its old text.
    QCOMPARE(m_env.readFile("/media/other.wav"), kept);
    // Nothing was made through the dangling link or the linked folder.
    QVERIFY(!QFileInfo::exists(m_env.path("/media/nothing.wav")));
    QVERIFY(!QFileInfo::exists(m_env.path("/media/new.wav")));
    QCOMPARE(openFilesBelow(m_env.root()), QStringList());
    if (name == "full.wav")
        QVERIFY(QFileInfo(path).size() <= 44 + StereoPeriodBytes + StereoPeriodBytes / 2);
    if (name == "header.wav")
        QVERIFY(QFileInfo(path).size() <= 20);
    // The hard-linked name holds the new four-period take while other.wav keeps its text: the take
    // went to a new file, not into the shared one.
    if (name == "hard.wav")
        QCOMPARE(QFileInfo(path).size(), qint64(44 + 4 * StereoPeriodBytes));
}

void MediaEngineTest::destroyedWhilePlaying()
{
    const int seconds = 30;
    QVERIFY(m_env.writeFile("/udisk/long.wav", wavHeader(2, quint32(seconds * Rate * 8))
                                                   + constantStereo(1000000, seconds * Rate)));
    Platform::setMediaDevice(QStringLiteral("media_fifo"));
    FifoSink sink(m_env.path(PlayedFifo));
    QVERIFY(sink.start());
    // The sink reads one second of stereo per second.
    sink.pace(Rate * 8);                            // as the device would take it
    auto engine = std::make_unique<SoundCardCtl>();
    ThreadSpy spy(engine.get(), &SoundCardCtl::sigMessageData);
    engine->start();
    QCOMPARE(engine->play(file("long.wav"), 0), 1);
    // One second has played when the engine is destroyed.
    QVERIFY(waitForLine(spy, "CURRENT_TIME:1"));

    // Destroying the engine mid-play must end both its threads and the job.
    engine.reset();
    // Both threads are done (the system's own bookkeeping of a finished
    // thread may lag a moment behind).
    QTRY_VERIFY_WITH_TIMEOUT(!threadNames().contains("mediaEngine") && !threadNames().contains("mediaWriter"), WaitMs);
    QVERIFY(waitForFinalLines(spy));
    // The job's last line is STOP, sent even though the engine was destroyed.
    QCOMPARE(linesOf(spy).last(), QStringLiteral("PLAY_STATUS:STOP"));
    // It went out with its stop fade, played out to the end.
    QTRY_VERIFY_WITH_TIMEOUT(sink.hangUps() >= 1, WaitMs);
    const Runs played = runsOf(sink.data(), 2);
    // Full level, the ten-step stop fade, then at most silence: the fade played out before the
    // threads ended.
    const QString wrong = mismatch(played, plateau(1000000) + stair(900000, 100000, -100000) + Runs{{0, 0, Run::Optional}});
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong + ": " + describe(played)));
}

void MediaEngineTest::destroyedWhileRecording()
{
    FifoSource source(m_env.path(CaptureFifo));
    QVERIFY(source.isOpen());
    Platform::setMediaDevice(QStringLiteral("media_capture_fifo"));
    auto engine = std::make_unique<SoundCardCtl>();
    ThreadSpy spy(engine.get(), &SoundCardCtl::sigMessageData);
    engine->setFreeSpaceQuery([](const QByteArray&) { return quint64(1000); });
    engine->start();
    const QString path = file("last.wav");
    QFile::remove(path);
    engine->record(path, 0);
    // Periods are fed as a device would deliver them, not one by one.
    source.feedInRealTime();
    // At least two periods are in the file before the engine goes.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() >= 44 + 2 * StereoPeriodBytes, WaitMs);

    engine.reset();
    // Both threads are done (the system's own bookkeeping of a finished
    // thread may lag a moment behind).
    QTRY_VERIFY_WITH_TIMEOUT(!threadNames().contains("mediaEngine") && !threadNames().contains("mediaWriter"), WaitMs);
    // Feeding stops only after both threads have ended.
    source.stopFeeding();
    QTRY_COMPARE_WITH_TIMEOUT(linesOf(spy), QStringList{"RECORD_STATUS:END"}, WaitMs);
    const QByteArray recording = m_env.readFile("/udisk/last.wav");
    QVERIFY(recording.size() >= 44 + 2 * StereoPeriodBytes);
    // The header was completed for the data written so far.
    QCOMPARE(recording.left(44), wavHeader(2, quint32(recording.size() - 44)));
    // The data is what was fed, from the second period on, without gaps.
    QVERIFY(recording.mid(44) == source.fed().mid(StereoPeriodBytes, recording.size() - 44));
}

// Runs every slot under a QCoreApplication, no GUI application needed.
QTEST_GUILESS_MAIN(MediaEngineTest)
#include "test_media_engine.moc"
