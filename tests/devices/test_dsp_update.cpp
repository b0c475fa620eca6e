// The DSP firmware update against a simulated board on the DSP line's
// pseudo-terminal: the frames it takes, its answers (prompt, stale, none)
// and the statuses the operator sees.

#include "core/platform.h"
#include "devices/ports/dspfirmwareupdate.h"
#include "device_harness.h"
#include "testenvironment.h"

#include <QTest>

#include <atomic>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The board while it takes new software: answers each update frame with its
// first three bytes and its sequence number, and the start command with
// itself.
class LoadingBoard : public SimulatedBoard {
public:
    LoadingBoard() : SimulatedBoard(QStringLiteral("loading DSP")) {}

    // The data frame with this index (counted from 0 over the whole update)
    // is answered once with the sequence number before its own.
    std::atomic<int> staleAnswerAt{-1};
    // When false, start commands get no answer at all, so each attempt waits out the start
    // timeout; silentBoardFailsTheUpdate uses this to use up the retries.
    std::atomic<bool> answerStart{true};

    // Returns 0 while more bytes are needed, else the whole frame's length. Heads 0xDA to 0xDD
    // carry a big-endian 16-bit body length in bytes 4 and 5 after a six-byte header, plus one
    // trailing byte: a 4096-byte slice gives 6 + 4096 + 1 = 4103. Head 0xD5 carries a one-byte
    // length in byte 4: a 128-byte slice gives 5 + 128 + 1 = 134. A start command is always 4
    // bytes.
    int frameLength(const QByteArray& buffer) const override
    {
        if (buffer.isEmpty())
            return 0;
        const quint8 head = quint8(buffer[0]);
        int length = -1;
        if (head >= 0xDA && head <= 0xDD)
            length = buffer.size() < 6 ? 0 : 6 + (quint8(buffer[4]) << 8 | quint8(buffer[5])) + 1;
        else if (head == 0xD5)
            length = buffer.size() < 5 ? 0 : 5 + quint8(buffer[4]) + 1;
        else if (head == 0xD6)
            length = 4;
        // A complete header whose body is still arriving also gives 0; an unknown head keeps
        // length at -1 and so returns -1.
        return buffer.size() < length ? 0 : length;
    }

    // A start command is echoed whole, or dropped when answerStart is off; a data frame is
    // answered by its first four bytes, of which byte 3 is the sequence number.
    QByteArray acknowledgement(const QByteArray& frame) const override
    {
        if (quint8(frame[0]) == 0xD6)
            return answerStart ? frame : QByteArray();
        QByteArray answer = frame.left(4);
        // onFrame counts a data frame before handing it on, so m_dataFrames - 1 is the 0-based
        // index of the latest one. With staleAnswerAt = 1 the frame numbered 2 is answered with 1;
        // exchange() lets this happen once, so the resent copy gets a true answer.
        if (m_dataFrames - 1 == staleAnswerAt && !m_staleSent.exchange(true))
            answer[3] = char(quint8(answer[3]) - 1);
        return answer;
    }

    // Data frames in arrival order with start commands left out; resent copies and the end frame
    // stay in, and the tests count them.
    QList<QByteArray> dataFrames() const
    {
        QList<QByteArray> data;
        for (const QByteArray& frame : frames())
            if (quint8(frame[0]) != 0xD6)
                data << frame;
        return data;
    }

protected:
    // Counting before calling the base keeps the count current when this frame's acknowledgement
    // is built.
    void onFrame(const QByteArray& frame) override
    {
        if (quint8(frame[0]) != 0xD6)
            ++m_dataFrames;
        SimulatedBoard::onFrame(frame);
    }

private:
    std::atomic<int> m_dataFrames{0};
    // Mutable because acknowledgement() is const yet must mark the stale answer as sent.
    mutable std::atomic<bool> m_staleSent{false};
};

// A pattern that does not repeat within a frame (byte 0 is 3, byte 1 is 10), so a slice taken at
// the wrong offset fails the frame comparisons.
QByteArray imageBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + 3);
    return bytes;
}

} // namespace

// Each test gets a fresh environment, board and line from init() and gives them up in cleanup().
class DspUpdateTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void framesOfBothKinds();
    void dspImageInFramesWithAnEndFrame();
    void loaderImageInFramesOf4096();
    void staleAnswerIsSentAgainAfterTheTimeOut();
    void twoHundredFirstFrameIsNumberedZero();
    void failedWritesFailTheImage();
    void silentBoardFailsTheUpdate();
    void noImagesStillClosesTheLine();

private:
    // Runs the given update, or a local one, with this test's timeouts and records each status it
    // emits.
    int runUpdate(DspFirmwareUpdate* update = nullptr);

    TestEnvironment* m_env = nullptr;
    DeviceHarness* m_harness = nullptr;
    LoadingBoard* m_board = nullptr;
    // The update's end of the DSP line, opened in init; a finished update closes it itself.
    int m_fd = -1;
    // The board's answers wait on a loaded machine: only a test whose board
    // stays silent shortens the waits, so a late answer never resends a frame.
    static constexpr int GenerousTimeoutMs = 5000;
    int m_answerTimeoutMs = GenerousTimeoutMs;
    int m_startTimeoutMs = GenerousTimeoutMs;
    // Every (status, name) pair emitted, in order, for the tests to compare.
    QList<QPair<int, QString>> m_statuses;
};

void DspUpdateTest::init()
{
    m_env = new TestEnvironment;
    m_harness = new DeviceHarness(m_env->root(), DeviceHarness::SerialLines);
    m_board = m_harness->line(QStringLiteral("GAIN_FX_FD"))->attach(new LoadingBoard);
    // Opens the DSP line's device read-write without making it the controlling terminal; the
    // simulated board sits on the other end.
    m_fd = ::open(QFile::encodeName(Platform::path("/dev/ttymxc3")).constData(), O_RDWR | O_NOCTTY);
    QVERIFY(m_fd >= 0);
    termios raw;
    QVERIFY(tcgetattr(m_fd, &raw) == 0);
    // Raw mode so frame bytes pass unchanged, with no echo, line buffering or CR/NL translation.
    cfmakeraw(&raw);
    QVERIFY(tcsetattr(m_fd, TCSANOW, &raw) == 0);
    // Reset here because silentBoardFailsTheUpdate shortens the waits and then calls cleanup() and
    // init() mid-test.
    m_statuses.clear();
    m_answerTimeoutMs = GenerousTimeoutMs;
    m_startTimeoutMs = GenerousTimeoutMs;
}

void DspUpdateTest::cleanup()
{
    // The update closes the descriptor on its way out, so it is closed here only while still open.
    if (fcntl(m_fd, F_GETFD) >= 0)
        ::close(m_fd);
    // Deleted in reverse order of creation, since the harness was built on the environment's root.
    delete m_harness;
    delete m_env;
}

int DspUpdateTest::runUpdate(DspFirmwareUpdate* given)
{
    DspFirmwareUpdate own;
    DspFirmwareUpdate* update = given ? given : &own;
    // This test's answer and start timeouts go in as the first two fields; the other two are zero
    // in every test.
    update->setTiming({m_answerTimeoutMs, m_startTimeoutMs, 0, 0});
    // The connection ends with the update, so statuses from one run never reach another run's
    // list.
    connect(update, &DspFirmwareUpdate::sigDspUpdateStatus, this,
            [this](int status, const QString& name) { m_statuses << qMakePair(status, name); });
    // Returns the update's result: 100 on success, -10 in the failing cases below.
    return update->runUpdate(m_fd);
}

void DspUpdateTest::framesOfBothKinds()
{
    // A D5 frame is its head, two fixed bytes, the sequence number, a one-byte length, the data
    // and one trailing byte; an empty body numbered 4 is the end frame after a 300-byte DSP image.
    QCOMPARE(DspFirmwareUpdate::DspDataHandle(QByteArray(), 4).toHex(' '),
             QByteArray("d5 32 33 04 00 c2"));
    QCOMPARE(DspFirmwareUpdate::DspDataHandle(QByteArray::fromHex("0102"), 1).toHex(' '),
             QByteArray("d5 32 33 01 02 01 02 c0"));
    // The other kind takes its head as an argument and a two-byte length: 00 02 for the two data
    // bytes ff 02, numbered 7.
    QCOMPARE(DspFirmwareUpdate::DspDataHandle_other(QByteArray::fromHex("ff02"), 7, 0xDB).toHex(' '),
             QByteArray("db 32 33 07 00 02 ff 02 01"));
    QCOMPARE(DspFirmwareUpdate::loaderImagePath(3),
             Platform::path("/udisk/_updateSystem/VEVORO-images/VEVORO-21565-3.ldr"));
    QCOMPARE(DspFirmwareUpdate::dspImagePath(),
             Platform::path("/udisk/_updateSystem/VEVORO-images/VEVORO-DSP.bin"));
}

void DspUpdateTest::dspImageInFramesWithAnEndFrame()
{
    // 300 bytes split into 128 + 128 + 44, numbered 1 to 3 after the start command, then the end
    // frame numbered 4 with length 0: five frames in all.
    const QByteArray image = imageBytes(300);
    QVERIFY(m_env->writeFile("/udisk/_updateSystem/VEVORO-images/VEVORO-DSP.bin", image));
    bool stoppedTimers = false;
    DspFirmwareUpdate update;
    // The hook only records that it ran, so the test can check that the update called it.
    update.setBeforeTransfer([&] { stoppedTimers = true; });
    QCOMPARE(runUpdate(&update), 100);
    QVERIFY(stoppedTimers);

    const QList<QByteArray> frames = m_board->frames();
    QCOMPARE(frames.count(), 5);
    QCOMPARE(frames[0].toHex(' '), QByteArray("d6 33 24 01"));
    QCOMPARE(frames[1], DspFirmwareUpdate::DspDataHandle(image.mid(0, 128), 1));
    QCOMPARE(frames[2], DspFirmwareUpdate::DspDataHandle(image.mid(128, 128), 2));
    QCOMPARE(frames[3], DspFirmwareUpdate::DspDataHandle(image.mid(256), 3));
    // The last slice holds only the 44 bytes left: 5 header bytes, 44 data and 1 trailing byte.
    QCOMPARE(frames[3].size(), 5 + 44 + 1);
    QCOMPARE(frames[4].toHex(' '), QByteArray("d5 32 33 04 00 c2"));

    // Every image name is announced in turn, found or not, before the final 100.
    const QList<QPair<int, QString>> expected = {
        {1, "21565-1"}, {2, "21565-2"}, {3, "21565-3"}, {4, "21565-4"}, {2, "DSP"}, {100, ""}};
    QCOMPARE(m_statuses, expected);
    QVERIFY(fcntl(m_fd, F_GETFD) < 0);              // the line is closed
}

void DspUpdateTest::loaderImageInFramesOf4096()
{
    const QByteArray image = imageBytes(8192);
    QVERIFY(m_env->writeFile("/udisk/_updateSystem/VEVORO-images/VEVORO-21565-2.ldr", image));
    QCOMPARE(runUpdate(), 100);
    const QList<QByteArray> frames = m_board->frames();
    // 8192 bytes make exactly two 4096-byte 0xDB frames numbered 1 and 2, and no start command
    // goes out either.
    QCOMPARE(frames.count(), 2);                    // no end frame for a loader
    QCOMPARE(frames[0], DspFirmwareUpdate::DspDataHandle_other(image.left(4096), 1, 0xDB));
    QCOMPARE(frames[1], DspFirmwareUpdate::DspDataHandle_other(image.mid(4096), 2, 0xDB));
}

void DspUpdateTest::staleAnswerIsSentAgainAfterTheTimeOut()
{
    const QByteArray image = imageBytes(200);
    QVERIFY(m_env->writeFile("/udisk/_updateSystem/VEVORO-images/VEVORO-DSP.bin", image));
    m_board->staleAnswerAt = 1;                     // the second data frame
    // The stale answer is not taken, the update waits its full answer timeout, then resends frame
    // 2; 200 bytes then give data frames 1, 2, 2 and the end frame numbered 3.
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(runUpdate(), 100);
    QVERIFY(timer.elapsed() >= m_answerTimeoutMs);  // waited out the answer time
    const QList<QByteArray> data = m_board->dataFrames();
    QCOMPARE(data.count(), 4);
    QCOMPARE(data[1], data[2]);                     // frame 2 went out twice
    QCOMPARE(quint8(data[2][3]), quint8(2));
    QCOMPARE(data[3].toHex(' '), QByteArray("d5 32 33 03 00 c3"));
}

void DspUpdateTest::twoHundredFirstFrameIsNumberedZero()
{
    // 201 full 128-byte slices: numbers run 1 to 200, the 201st frame wraps to 0, and the end
    // frame takes 1 with length 0, so there are 202 data frames.
    QVERIFY(m_env->writeFile("/udisk/_updateSystem/VEVORO-images/VEVORO-DSP.bin", imageBytes(201 * 128)));
    QCOMPARE(runUpdate(), 100);
    const QList<QByteArray> data = m_board->dataFrames();
    QCOMPARE(data.count(), 202);
    QCOMPARE(quint8(data[199][3]), quint8(200));
    QCOMPARE(quint8(data[200][3]), quint8(0));
    QCOMPARE(quint8(data[200][4]), quint8(128));
    QCOMPARE(quint8(data[201][3]), quint8(1));      // the end frame
    QCOMPARE(quint8(data[201][4]), quint8(0));
}

void DspUpdateTest::failedWritesFailTheImage()
{
    QVERIFY(m_env->writeFile("/udisk/_updateSystem/VEVORO-images/VEVORO-21565-1.ldr", imageBytes(100)));
    QVERIFY(m_env->writeFile("/udisk/_updateSystem/VEVORO-images/VEVORO-21565-4.ldr", imageBytes(100)));
    DspFirmwareUpdate update;
    int writes = 0;
    // Every frame of image 1 fails to go out; image 4 goes through.
    update.setLineWriter([&](int fd, const QByteArray& bytes) -> qint64 {
        ++writes;
        if (quint8(bytes[0]) == 0xDA)
            return -1;
        // Frames with other heads go out through the real descriptor.
        return ::write(fd, bytes.constData(), size_t(bytes.size()));
    });
    QCOMPARE(runUpdate(&update), -10);              // an image failed: not a success
    // Image 1's single 100-byte frame is tried five times before the image is given up, then image
    // 4 sends its one frame: 5 + 1 writes, and only that last one reaches the board.
    QCOMPARE(writes, 5 + 1);
    QCOMPARE(m_board->frameCount(), 1);
    // The failed image is reported with -1 under its own name while the run goes on to the next
    // image.
    QVERIFY(m_statuses.contains(qMakePair(-1, QStringLiteral("21565-1"))));
    QVERIFY(!m_statuses.contains(qMakePair(-1, QStringLiteral("21565-4"))));
}

void DspUpdateTest::silentBoardFailsTheUpdate()
{
    QVERIFY(m_env->writeFile("/udisk/_updateSystem/VEVORO-images/VEVORO-DSP.bin", imageBytes(10)));
    m_board->answerStart = false;
    // Nothing will come: short waits.
    m_startTimeoutMs = 40;
    m_answerTimeoutMs = 60;
    // Five unanswered start commands, each waited on for 40 ms, fail the DSP image; the final
    // status follows its -1.
    QCOMPARE(runUpdate(), -10);
    QCOMPARE(m_board->frameCount(), 5);             // five start commands, no data
    QCOMPARE(m_statuses.at(m_statuses.count() - 2), qMakePair(-1, QStringLiteral("DSP")));

    // Answering starts but no frames: five transmissions of the first frame.
    cleanup();
    // A fresh environment, board and line, because the first run closed the descriptor.
    init();
    QVERIFY(m_env->writeFile("/udisk/_updateSystem/VEVORO-images/VEVORO-DSP.bin", imageBytes(10)));
    m_board->setAcknowledging(false);
    m_startTimeoutMs = 40;
    m_answerTimeoutMs = 60;
    // Only the result is checked: the run must fail.
    QCOMPARE(runUpdate(), -10);
}

void DspUpdateTest::noImagesStillClosesTheLine()
{
    // With no image files the update still announces every name, sends nothing, fails with -10 and
    // closes the line.
    QCOMPARE(runUpdate(), -10);
    const QList<QPair<int, QString>> expected = {
        {1, "21565-1"}, {2, "21565-2"}, {3, "21565-3"}, {4, "21565-4"}, {2, "DSP"}, {-10, ""}};
    QCOMPARE(m_statuses, expected);
    QCOMPARE(m_board->frameCount(), 0);
    QVERIFY(fcntl(m_fd, F_GETFD) < 0);
}

QTEST_GUILESS_MAIN(DspUpdateTest)
#include "test_dsp_update.moc"
