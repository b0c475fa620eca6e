// The player page inside one real main window, driving the real media engine
// on ALSA's file plugin: the time texts and status lines, routing and
// volumes with the channel picker, the file browser and the play list on a
// disk in the private root, deleting, recording, seeking on the time bar,
// peers' commands, hostile echoes, and pictures in three languages.

#include "touch.h"

#include "gallery.h"
#include "media_pcm.h"
#include "pageharness.h"
#include "record_notation.h"
#include "testenvironment.h"
#include "window_fixture.h"

#include "app/mainwindow.h"
#include "core/comcon_convert.h"
#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "core/platform.h"
#include "media/musicplayer.h"
#include "mediaengine/soundcardctl.h"
#include "widgets/cs_slider.h"
#include "widgets/dlistview.h"
#include "widgets/pageedits.h"
#include "widgets/pagestyles.h"
#include "widgets/qprogressindicator.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyleOptionSlider>
#include <QTextCodec>
#include <QToolButton>

#include <csignal>
#include <memory>

using namespace mediapcm;

namespace {

// Upper bound for every wait on the engine or on a condition in these cases. A passing case
// returns as soon as its condition holds, so the bound is reached only when something goes wrong.
constexpr int WaitMs = 30000;
// What the engine hands the device each second for the test files (8 kHz
// mono, played as 48 kHz on 8 channels of 32 bits): the sink reads no faster,
// so a file plays no faster than it would on the console.
constexpr qint64 DeviceBytesPerSecond = 48000 * 8 * 4;

// Runs the sox tool with the given arguments and blocks until it exits. Success is exit code 0
// only; a program that cannot start or that crashes gives a negative code from QProcess::execute
// and so counts as failure.
bool sox(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("sox"), arguments) == 0;
}

// Finds a descendant of `page` by object name and type. In debug builds the assertion stops the
// case at the lookup when a widget was renamed or has another type. In other builds the caller
// gets a null pointer.
template <class Widget = QWidget>
Widget* child(QObject* page, const QString& name)
{
    auto* found = page->findChild<Widget*>(name);
    Q_ASSERT_X(found, "child", qPrintable(name));
    return found;
}

// The rows of the list by name, "name*" for a row with a play mark.
QStringList rowsOf(const MusicPlayer* player)
{
    // Each row's file record sits under Qt::UserRole in column 0 of the player's model. It is
    // converted to strListFileInfo to read the name and the play mark, so the result compares
    // directly with lists such as {"a.wav*", "c.wav"}.
    QStringList rows;
    QStandardItemModel* model = player->listModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        const strListFileInfo info(model->index(row, 0).data(Qt::UserRole));
        rows << info.name + (info.playMark ? QStringLiteral("*") : QString());
    }
    return rows;
}

// The time bar's one-second step waits on a timer of 1000 ms.
bool stepPending(const MusicPlayer* player)
{
    // Only timers that are direct children of the player are looked at, so timers of nested
    // widgets never count. Any active one with a 1000 ms interval counts as a pending step.
    for (const QTimer* timer : player->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (timer->isActive() && timer->interval() == 1000)
            return true;
    }
    return false;
}

} // namespace

// One QtTest object drives every case against a single window session and a single player page
// built once. init and cleanup put the disk, the engine and the sink back into a known state
// around each case.
class MusicPlayerTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once: the window, the player page, the generated sound files and the connections that
    // collect engine lines and sent messages.
    void initTestCase();
    // Runs before each case: fresh sink, fresh disk, default mode and cleared captures.
    void init();
    // Runs after each case: ends any play or record job and waits for the engine's last line, so
    // no line of one case lands in the next.
    void cleanup();
    void cleanupTestCase();

    // Each *_data function feeds rows to the case of the same name through QFETCH.
    void timeTexts_data();
    void timeTexts();
    void statusLinesOfOddShape();

    void volumesWriteTheirByteThenAnnounce_data();
    void volumesWriteTheirByteThenAnnounce();
    void pressedSliderTakesTheEncoder();
    void faderCapsShowWhole_data();
    void faderCapsShowWhole();
    void theTransportBarsTopBorderRunsWhole();
    void pickerStoresTheLeg_data();
    void pickerStoresTheLeg();
    void pickerDisablesTakenLegs();
    void legCaptions_data();
    void legCaptions();
    void channelModeIsRefusedWhileRecording();

    void listsFoldersThenAudioFiles();
    void twoPartitionsListTheirMountPoints();
    void upGoesToTheParentUntilTheDisksTop_data();
    void upGoesToTheParentUntilTheDisksTop();
    void playsStopsAndAnnounces();
    void aDoubleTapThroughTheWindowSystemOpensAndPlays();
    void stepsThroughThePlayList_data();
    void stepsThroughThePlayList();
    void playListSurvivesBrowsingAway();
    void playListSurvivesGoingUpToTheDisks();
    void aStopShowsWhereverTheListStands_data();
    void aStopShowsWhereverTheListStands();
    void aStopEndsThePlayListSnapshot();
    void anEndWithNoPlayListLeftStops();
    void randomOrderIsAPermutationOfThePlayList();
    void deletes_data();
    void deletes();
    void aFailingListStopsAfterOneRound();
    void diskRemovedWhilePlaying();
    void linksOnTheDiskAreNotFollowed();
    void strangeNamesListAndGo_data();
    void strangeNamesListAndGo();

    void recordingsAreNamedKeptOrDropped();
    void recordsAndDeletesOnTheDiskShown_data();
    void recordsAndDeletesOnTheDiskShown();
    void recordingNeedsTheDiskMounted();
    void timeBarSeeks();

    void peersCommands();
    void hostileEchoesChangeNothing();
    void gallery();

private:
    void showPlayer();
    void enterFolder(const QString& consolePath);
    // Plays row `row` of the shown list by a double tap and waits until the
    // engine says it plays.
    bool startRow(int row);
    // Folder "B" (holding "other.wav") beside "1.wav" and "2.wav" on the
    // disk: plays "1.wav", then opens "B" while it plays.
    bool playFirstFileThenOpenFolder();
    // Presses Next: whether the engine then plays the file `name`.
    bool nextPlays(const QString& name);
    // Waits for a line of the engine that starts with `prefix`, from the
    // `from`-th on; its index, or -1.
    int waitForLine(const QString& prefix, int from = 0);
    // Waits for the last line of a job, from the `from`-th line on.
    bool waitForFinalLine(int from);
    // Maps a name on the disk, as the console writes it under "/udisk/", to the real path inside
    // the environment's private root.
    QString path(const QString& name) const { return env.path(QStringLiteral("/udisk/") + name); }
    QStringList sentNotation() const { return describe(sent); }

    // Owns the private root that stands for the console's file system; every path in these cases
    // goes through it.
    TestEnvironment env;
    // The window hosting the player; it lives from initTestCase to cleanupTestCase.
    std::unique_ptr<window::Session> session;
    // Reader of the engine's output fifo, recreated for each case. It paces how fast the engine
    // may write, which makes play take real time.
    std::unique_ptr<FifoSink> sink;
    // Built by the window inside initTestCase; the window owns it, and it is never deleted here.
    MusicPlayer* player = nullptr;
    // Every line the engine has emitted since the last clear. Waits scan it from an index taken
    // before the action under test.
    QStringList lines;
    // Every message the player announced through sigDataChange since the last clear, in order.
    QList<MessageCtl> sent;
};

void MusicPlayerTest::initTestCase()
{
    // A write to a fifo whose reader has gone would otherwise end the test process with SIGPIPE.
    // Ignored, the write returns an error instead.
    std::signal(SIGPIPE, SIG_IGN);
    // With UTF-8 as the locale codec, names with CJK or control characters convert between QString
    // and file-system bytes the same way in both directions.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    // Silences debug and info output of every category matching the pattern, so a failure's output
    // is not buried.
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.*.debug=false\nvevoro.*.info=false"));
    writeConfig(env);

    // Storage of the console, where settings such as Other.txt are saved and where the link cases
    // place files.
    env.makeDir(QStringLiteral("/Data/START"));
    env.makeDir(QStringLiteral("/media/sounds"));
    const QString sounds = env.path(QStringLiteral("/media/sounds/"));
    // A 30-second 440 Hz sine at 8 kHz, mono, 16 bits. At the paced device rate it plays in real
    // time, longer than any case waits on it.
    QVERIFY(sox({"-n", "-r", "8000", "-c", "1", "-b", "16", sounds + "short.wav", "synth", "30", "sine", "440"}));
    // A 245-second tone at 8 bits. timeBarSeeks expects the time bar's maximum to be exactly this
    // length.
    QVERIFY(sox({"-n", "-r", "8000", "-c", "1", "-b", "8", sounds + "long.wav", "synth", "245", "sine", "440"}));

    // The window builds the player, the one page these cases reach.
    session = std::make_unique<window::Session>(env, window::Session::Window::PerProgram, window::Pages::OnDemand);
    // The window must be on screen before grabs and synthesized taps can reach its widgets.
    QVERIFY(QTest::qWaitForWindowExposed(session->get()));
    // Pages are built on demand; the one named "Player" is built here. If it is not a MusicPlayer,
    // the cast yields null and the check below fails.
    for (const auto& page : (*session)->hostedPages()) {
        if (QLatin1String(page->name()) == QLatin1String("Player"))
            player = qobject_cast<MusicPlayer*>(page->build());
    }
    QVERIFY(player);
    // Every engine line is collected in arrival order. This is the only way the cases learn the
    // engine's state.
    connect(player->engine(), &SoundCardCtl::sigMessageData, this, [this](const QString& line) { lines << line; });
    // Echoes through the window, as the control core sends them back.
    connect(player, &MusicPlayer::sigDataChange, this, [this](const SendType& origin, const MessageCtl& msg) {
        // The message is recorded and removed from the outgoing queue before it reaches the
        // window's handler, so each announcement is counted exactly once.
        sent << msg;
        comCon::removeMsg(msg);
        (*session)->onMessageHandle(origin, msg);
    });
}

void MusicPlayerTest::init()
{
    // Resets the window's per-case state before the player's own state is reset below.
    session->beginCase();
    // Play output goes to the fifo that the sink reads rather than to a sound card.
    Platform::setMediaDevice(QStringLiteral("media_fifo"));
    // A new reader per case, so bytes left unread by the previous case are never counted.
    sink = std::make_unique<FifoSink>(env.path(PlayedFifo));
    QVERIFY(sink->start());
    // Reads no faster than the device rate, so a 30-second file keeps the engine busy for the
    // whole case.
    sink->pace(DeviceBytesPerSecond);
    // Both disk roots are emptied, because several cases mount partitions at "/udisk" and
    // "/udisk2" and leave files there.
    QDir(env.path(QStringLiteral("/udisk"))).removeRecursively();
    QDir(env.path(QStringLiteral("/udisk2"))).removeRecursively();
    QVERIFY(env.mountUsbDisk());
    // Random source and clock are reset to empty functions; the cases that need a fixed order or a
    // fixed time set their own.
    player->setRandomSource({});
    player->setClock({});
    // 8 × 48000 × 4 × 2 = 3,072,000 bytes, which is two seconds at DeviceBytesPerSecond (1,536,000
    // bytes per second). The engine therefore ends each test recording by itself.
    player->engine()->setRecordingLimit(8 * 48000 * 4 * 2);
    // Every free-space query answers 1024 for any path. Only recordingsAreNamedKeptOrDropped swaps
    // in 0 to see a refusal.
    player->engine()->setFreeSpaceQuery([](const QByteArray&) { return quint64(1024); });
    // The same call that diskRemovedWhilePlaying uses to take the disk away: the list and the
    // shown path are emptied, so the disk is listed again only when a case asks.
    player->Hotplug(-1);
    // Pressing Mode steps through the modes; pressing until mode 1 gives each case the sequence
    // order whatever the last case left.
    while (player->mode() != 1)
        player->on_toolButton_Mode_clicked();
    lines.clear();
    sent.clear();
}

void MusicPlayerTest::cleanup()
{
    // Whatever runs ends, and its last line is taken before the next case.
    sink->pace(DeviceBytesPerSecond);
    const int from = lines.size();
    // stop reports whether a job was running; only then is there a final line to wait for.
    if (player->engine()->stop())
        QVERIFY(waitForFinalLine(from));
    // The indicator and the list are cleared before waiting, so the next case starts from a blank
    // page.
    player->HideLoad();
    player->clear();
    // Waits until the shared play state returns to 2, the value every case sees after a stop,
    // because cases check it against that value.
    QTRY_COMPARE_WITH_TIMEOUT(int(comCon::Mp3Data.playState), 2, WaitMs);
    // Hidden again once the state has settled, in case the settling raised it.
    player->HideLoad();
    // Closes the fifo reader before the next case makes a new one on the same path.
    sink.reset();
    window::closeNotice();
}

void MusicPlayerTest::cleanupTestCase()
{
    // The window goes before the application object does, while its widgets can still be destroyed
    // normally.
    session.reset();
}

void MusicPlayerTest::showPlayer()
{
    (*session)->ctlPageSwitch(MainWindow::TitlePlayer);
    QCOMPARE((*session)->visiblePage(), static_cast<QWidget*>(player));
    // The logo covers the pages until a channel is selected.
    (*session)->showMainBackground(false);
}

void MusicPlayerTest::enterFolder(const QString& consolePath)
{
    // Lists the disk's top first, so the walk below starts from a known folder whatever the last
    // case showed.
    player->Hotplug(3);
    const QString target = env.path(consolePath);
    // Each pass opens one more folder. Example: the target is root/udisk/Music and the shown path
    // is root/udisk; the text after the shown path and its slash is "Music", and section 0 of that
    // is the row to open.
    while (player->shownPath() != target) {
        const QStringList rows = rowsOf(player);
        const QString next = target.mid(player->shownPath().size() + 1).section(QLatin1Char('/'), 0, 0);
        // A row is matched by its plain name. A row carrying a play mark has a "*" added and would
        // not match.
        const int row = rows.indexOf(next);
        QVERIFY2(row >= 0, qPrintable(next));
        // A double tap on a folder row opens it, which changes shownPath for the next pass.
        player->on_listView_doubleClicked(player->listModel()->index(row, 0));
    }
}

int MusicPlayerTest::waitForLine(const QString& prefix, int from)
{
    int found = -1;
    // Scans from `from` on each poll and keeps the first match, so an earlier line with the same
    // prefix is never taken.
    const auto look = [&] {
        for (int n = from; n < lines.size(); ++n) {
            if (lines[n].startsWith(prefix)) {
                found = n;
                return true;
            }
        }
        return false;
    };
    // qWaitFor keeps processing events between polls, which lets the engine's lines arrive. On
    // timeout the lines since `from` are logged to show what came instead.
    if (!QTest::qWaitFor(look, WaitMs))
        qWarning() << "no line" << prefix << "among" << lines.mid(from);
    return found;
}

bool MusicPlayerTest::waitForFinalLine(int from)
{
    // Any of these four prefixes closes a play or record job: a stop, a natural end, a failed
    // file, or any record status.
    const auto final = [this, from] {
        for (const QString& line : lines.mid(from)) {
            if (line.startsWith(QLatin1String("PLAY_STATUS:STOP")) || line.startsWith(QLatin1String("PLAY_STATUS:END"))
                || line.startsWith(QLatin1String("PLAY_STATUS:ERROR")) || line.startsWith(QLatin1String("RECORD_STATUS")))
                return true;
        }
        return false;
    };
    return QTest::qWaitFor(final, WaitMs);
}

bool MusicPlayerTest::playFirstFileThenOpenFolder()
{
    // Row 0 of the disk top is folder B, since folders come before files; B's one file is never
    // played, so it may hold a single byte.
    env.makeDir(QStringLiteral("/udisk/B"));
    if (!env.writeFile(QStringLiteral("/udisk/B/other.wav"), "x"))
        return false;
    for (const char* name : {"1.wav", "2.wav"}) {
        if (!QFile::copy(env.path("/media/sounds/short.wav"), path(QString::fromLatin1(name))))
            return false;
    }
    showPlayer();
    player->Hotplug(3);
    // Row 1 is "1.wav"; it must be playing before the folder is opened, so the play list belongs
    // to the disk top.
    if (!startRow(1))
        return false;
    // Row 0 is "B". Opening it leaves the playing folder while the engine goes on playing.
    player->on_listView_doubleClicked(player->listModel()->index(0, 0));
    return true;
}

bool MusicPlayerTest::nextPlays(const QString& name)
{
    // Taken before the press, so the info line of the file played earlier cannot answer.
    const int from = lines.size();
    player->on_toolButton_next_clicked();
    const int info = waitForLine(QStringLiteral("MP3_INFO:"), from);
    // The info line is path:rate:channels. A slash before the name and a colon after it match the
    // whole file name, so "2.wav" is not found inside "12.wav". The play status must follow that
    // info line.
    return info >= 0 && lines[info].contains(QLatin1Char('/') + name + QLatin1Char(':'))
           && waitForLine(QStringLiteral("PLAY_STATUS:PLAY"), info) >= 0;
}

bool MusicPlayerTest::startRow(int row)
{
    // Both the engine's play line and the page's own playing row must agree; the row is updated
    // after the line arrives, hence the second wait.
    const int from = lines.size();
    player->on_listView_doubleClicked(player->listModel()->index(row, 0));
    return waitForLine(QStringLiteral("PLAY_STATUS:PLAY"), from) >= 0
           && QTest::qWaitFor([this, row] { return player->playingRow() == row; }, WaitMs);
}

// ------------------------------------------------------------ texts

void MusicPlayerTest::timeTexts_data()
{
    // Minutes are never folded into hours. 3725 s is 62 min 5 s, shown as "62:05"; 6000 s shows as
    // "100:00" with three minute digits.
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    for (const auto& row : {std::pair<int, const char*>{0, "00:00"}, {9, "00:09"}, {65, "01:05"}, {599, "09:59"},
                            {600, "10:00"}, {3725, "62:05"}, {6000, "100:00"}})
        QTest::newRow(row.second) << row.first << row.second;
}

void MusicPlayerTest::timeTexts()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(MusicPlayer::dataTotime(seconds), text);

    // A time line shows the text and moves the bar; a 0 changes nothing.
    auto* elapsed = child<QLabel>(player, QStringLiteral("label_time"));
    auto* bar = child<QSlider>(player, QStringLiteral("horizontalSlider_CTime"));
    // A total of 7000 gives the bar room for every seconds value in the rows, so the bar's value
    // is never clamped.
    player->Read_Data(QStringLiteral("TOTAL_TIME:7000"));
    // A known earlier time. For the row with 0 seconds, the checks below expect 77 to stay,
    // because 0 changes nothing.
    player->Read_Data(QStringLiteral("CURRENT_TIME:77"));
    player->Read_Data(QStringLiteral("CURRENT_TIME:%1").arg(seconds));
    // Example: seconds 65 shows "01:05" and bar 65; seconds 0 keeps "01:17" and bar 77 from the
    // line before.
    const int shown = seconds > 0 ? seconds : 77;
    QCOMPARE(elapsed->text(), MusicPlayer::dataTotime(shown));
    QCOMPARE(bar->value(), shown);
    QCOMPARE(int(comCon::Mp3Data.currentTime), shown);
    // A 0 after a real time also leaves both the text and the bar, whatever the row.
    player->Read_Data(QStringLiteral("CURRENT_TIME:0"));
    QCOMPARE(elapsed->text(), MusicPlayer::dataTotime(shown));
    QCOMPARE(bar->value(), shown);
}

void MusicPlayerTest::statusLinesOfOddShape()
{
    showPlayer();
    auto* name = child<QLabel>(player, QStringLiteral("label_name"));
    // The path keeps its ":"; the name is plain text.
    player->Read_Data(QStringLiteral("MP3_INFO:/disk/a:b <b>x.mp3:44100:2"));
    QCOMPARE(player->playingPath(), QStringLiteral("/disk/a:b <b>x.mp3"));
    QCOMPARE(name->text(), QStringLiteral("a:b <b>x.mp3"));
    QCOMPARE(name->textFormat(), Qt::PlainText);
    QCOMPARE(comCon::mp3FileName(), QStringLiteral("a:b <b>x.mp3"));
    // Without its two last fields the line names nothing.
    player->Read_Data(QStringLiteral("MP3_INFO:/disk/c.mp3"));
    QCOMPARE(player->playingPath(), QStringLiteral("/disk/a:b <b>x.mp3"));

    // An unknown length: no range to seek in.
    player->Read_Data(QStringLiteral("TOTAL_TIME:0"));
    QCOMPARE(child<QSlider>(player, QStringLiteral("horizontalSlider_CTime"))->maximum(), 0);
    // Text that is not a number reads as a total of 0.
    player->Read_Data(QStringLiteral("TOTAL_TIME:nonsense"));
    QCOMPARE(comCon::Mp3Data.totalTime, 0);
    // Forces the state to 1, the value read as playing here, so a tap on the bar would normally
    // start a step.
    comCon::Mp3Data.playState = 1;
    auto* bar = child<QWidget>(player, QStringLiteral("widget_time"));
    // x 1100 lies right of the time slider, where timeBarSeeks shows a tap starting a one-second
    // step; with a total of 0 no step is started.
    touch::tap(bar, QPoint(1100, 50));
    QVERIFY(!stepPending(player));
    comCon::Mp3Data.playState = 2;
    // A line anywhere with a time is a time line first.
    player->Read_Data(QStringLiteral("PLAY_STATUS:PLAY CURRENT_TIME:12"));
    QCOMPARE(comCon::Mp3Data.playState, 2);
    QCOMPARE(comCon::Mp3Data.currentTime, 12);
}

// ------------------------------------------------------------ routing and volumes

void MusicPlayerTest::volumesWriteTheirByteThenAnnounce_data()
{
    // Each row: the fader, the value dragged to, the image byte it must write, its value label,
    // and the one announcement expected.
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("announced");

    QTest::newRow("record 3") << "verticalSlider_record_3" << 200 << 102844 << "label_Record_V3" << "57@12.0=10";
    QTest::newRow("play 1") << "verticalSlider_play_1" << 190 << 102834 << "label_Play_V1" << "57@12.0=0";
    QTest::newRow("play 8") << "verticalSlider_play_8" << 0 << 102841 << "label_Play_V8" << "57@12.0=7";
    QTest::newRow("master") << "verticalSlider_MP3_VOL" << 250 << 102833 << "label_MP3_V" << "57@12.0=100";
}

void MusicPlayerTest::volumesWriteTheirByteThenAnnounce()
{
    QFETCH(QString, slider);
    QFETCH(int, value);
    QFETCH(int, offset);
    QFETCH(QString, label);
    QFETCH(QString, announced);

    // A value no row uses, so the comparison below shows the fader really wrote its byte.
    comCon::UserData[offset] = 77;
    showPlayer();
    auto* fader = child<CS_Slider>(player, slider);
    // setValue alone does not emit sliderMoved; it is emitted by hand, as a drag would, because
    // the write and the announcement hang on it.
    fader->setValue(value);
    emit fader->sliderMoved(value);
    QCOMPARE(int(comCon::UserData[offset]), value);
    QCOMPARE(sentNotation(), QStringList{announced});
    // The label shows the value through QString_Vol, the same conversion the test expects.
    QCOMPARE(child<QLabel>(player, label)->text(), QString_Vol(value));

    // The echo reloads every slider from the image.
    comCon::UserData[102842] = 33;
    player->onHandleUI(message(CTL_FADER, unionCH(12, 0), 0));
    QCOMPARE(child<QSlider>(player, QStringLiteral("verticalSlider_record_1"))->value(), 33);
}

void MusicPlayerTest::faderCapsShowWhole_data()
{
    QTest::addColumn<QString>("slider");
    // The centre page index that shows the fader; record faders are on 1, play faders and the
    // master on 2.
    QTest::addColumn<int>("menu");   // the centre page that shows it
    QTest::newRow("play 1") << "verticalSlider_play_1" << 2;
    QTest::newRow("play 8") << "verticalSlider_play_8" << 2;
    QTest::newRow("record 1") << "verticalSlider_record_1" << 1;
    QTest::newRow("record 8") << "verticalSlider_record_8" << 1;
    QTest::newRow("master") << "verticalSlider_MP3_VOL" << 2;
}

void MusicPlayerTest::faderCapsShowWhole()
{
    QFETCH(QString, slider);
    QFETCH(int, menu);
    showPlayer();
    // The fader gets real geometry only once its centre page is shown.
    player->onbuttonGroupSlot(menu);
    auto* fader = child<QSlider>(player, slider);
    // Builds the style option the way QSlider does for a vertical slider, upside-down included,
    // then asks the style where the handle sits.
    const auto handleRect = [fader] {
        QStyleOptionSlider option;
        option.initFrom(fader);
        option.orientation = fader->orientation();
        option.minimum = fader->minimum();
        option.maximum = fader->maximum();
        option.sliderPosition = fader->sliderPosition();
        option.sliderValue = fader->value();
        option.tickPosition = fader->tickPosition();
        option.upsideDown = !fader->invertedAppearance();
        option.subControls = QStyle::SC_All;
        return fader->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, fader);
    };
    // The cap's picture drawn whole: its middle row crosses the coloured line.
    const auto capLine = [fader](const QRect& handle) {
        // The pixel in the middle of the grabbed handle. Only a cap drawn whole and unscaled puts
        // the picture's own centre pixel there.
        return fader->grab(handle).toImage().pixelColor(handle.width() / 2, handle.height() / 2);
    };
    const QImage plain(QStringLiteral(":/new/prefix1/image/Fader.png"));
    const QImage lit(QStringLiteral(":/new/prefix1/image/Fader_ON.png"));
    // The cap picture is 38 × 78, so (19, 39) is its centre pixel, the one compared below.
    QCOMPARE(plain.size(), QSize(38, 78));

    // At both ends of the travel, the handle must have the picture's size and lie wholly inside
    // the fader, so no part of the cap is cut off.
    for (int value : {fader->minimum(), fader->maximum()}) {
        fader->setValue(value);
        const QRect handle = handleRect();
        QCOMPARE(handle.size(), QSize(38, 78));
        QVERIFY2(fader->rect().contains(handle), qPrintable(QStringLiteral("value %1").arg(value)));
        QCOMPARE(capLine(handle), plain.pixelColor(19, 39));
    }
    // The bottom of the travel puts the cap at the foot of the widget, the top at its head.
    QCOMPARE(handleRect().top(), 0);
    fader->setValue(fader->minimum());
    QCOMPARE(handleRect().bottom(), fader->rect().bottom());

    // A press switches the cap to the lit picture.
    emit fader->sliderPressed();
    QCOMPARE(capLine(handleRect()), lit.pixelColor(19, 39));
    // Checks that the two pictures differ at that pixel, so the comparison above proves a switch.
    QVERIFY(plain.pixelColor(19, 39) != lit.pixelColor(19, 39));
    // Back to centre page 0, the song list, which the other cases expect.
    player->onbuttonGroupSlot(0);
}

// The line along the top of the transport bar runs its whole width, under
// the title of the file too.
void MusicPlayerTest::theTransportBarsTopBorderRunsWhole()
{
    showPlayer();
    const auto* bar = child(player, QStringLiteral("widget_time"));
    // A long title, so any cut in the line under the title area would show.
    child<QLabel>(player, QStringLiteral("label_name"))->setText(QStringLiteral("Tone 440 Hz.wav"));
    // Grabs the single row of pixels at the bar's top edge, mapped into the player's coordinates.
    const QImage top = player->grab(QRect(bar->mapTo(player, QPoint(0, 0)), QSize(bar->width(), 1))).toImage();
    QCOMPARE(top.width(), 1190);
    QList<int> gaps;
    for (int x = 0; x < top.width(); ++x) {
        // Every column whose colour is not (60, 60, 60) is collected. A failure then names the
        // exact x positions of the gaps.
        if (top.pixelColor(x, 0) != QColor(60, 60, 60))
            gaps << x;
    }
    QCOMPARE(gaps, QList<int>());
}

void MusicPlayerTest::pressedSliderTakesTheEncoder()
{
    showPlayer();
    auto* record2 = child<QSlider>(player, QStringLiteral("verticalSlider_record_2"));
    auto* master = child<QSlider>(player, QStringLiteral("verticalSlider_MP3_VOL"));
    emit record2->sliderPressed();
    // A press sets the focus style on the pressed fader only.
    QCOMPARE(record2->styleSheet(), QString::fromLatin1(PageStyle::SendFaderFocus));
    QCOMPARE(player->focusedSlider(), 11);
    QCOMPARE(comCon::clickTarget().ClickControl, 11);
    // The channel bound to the encoder is the player's own address unionCH(12, 0), the same one
    // every message in these cases uses.
    QCOMPARE(comCon::clickTarget().ClickCH[0], unionCH(12, 0));
    emit master->sliderPressed();
    // Pressing another fader moves the highlight; the first goes back to the plain style.
    QCOMPARE(record2->styleSheet(), QString::fromLatin1(PageStyle::SendFaderPlain));
    QCOMPARE(master->styleSheet(), QString::fromLatin1(PageStyle::SendFaderFocus));
    QCOMPARE(comCon::clickTarget().ClickControl, 100);
    // The menu takes the highlight away; the encoder stays bound.
    touch::tap(child<QToolButton>(player, QStringLiteral("toolButton_Record_Set")));
    QCOMPARE(master->styleSheet(), QString::fromLatin1(PageStyle::SendFaderPlain));
    QCOMPARE(player->focusedSlider(), -1);
    QCOMPARE(comCon::clickTarget().ClickControl, 100);
}

void MusicPlayerTest::pickerStoresTheLeg_data()
{
    // The routing button whose picker is opened.
    QTest::addColumn<QString>("slot");       // the routing button opened
    QTest::addColumn<QString>("tab");        // the picker tab chosen, empty: the one it opens on
    QTest::addColumn<QString>("leg");        // the picker button pressed
    // Each "@offset=hh" cell is one image byte in two-digit lower-case hex; a leg writes two
    // bytes.
    QTest::addColumn<QString>("written");    // the routing bytes after it
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("announced");

    QTest::newRow("record 1 to ST2 right") << "toolButton_Record1" << "" << "toolButton_ST2_R" << "@102866=03 @102867=03"
                                           << "ST2-R" << "33@12.0=0";
    QTest::newRow("record 2 to DIG left") << "toolButton_Record2" << "" << "toolButton_DIG_L" << "@102868=02 @102869=00"
                                          << "DIGL" << "33@12.0=0";
    QTest::newRow("play 3 to AUX 12") << "toolButton_Play3" << "" << "toolButton_AUX12" << "@102854=05 @102855=0b"
                                      << "AUX12" << "34@12.0=0";
    QTest::newRow("play 8 to EXB CH16") << "toolButton_Play8" << "toolButton_Expand_Input" << "toolButton_B_CH16"
                                        << "@102864=a2 @102865=0f" << "EXB-CH16" << "34@12.0=0";
    QTest::newRow("record 8 to EXA AUX 1") << "toolButton_Record8" << "toolButton_Expand_Output" << "toolButton_A_AUX1"
                                           << "@102880=a1 @102881=00" << "EXA-AUX1" << "33@12.0=0";
    QTest::newRow("play 1 cleared") << "toolButton_Play1" << "" << "toolButton_Clear" << "@102850=00 @102851=00" << "X"
                                    << "34@12.0=0";
}

void MusicPlayerTest::pickerStoresTheLeg()
{
    QFETCH(QString, slot);
    QFETCH(QString, tab);
    QFETCH(QString, leg);
    QFETCH(QString, written);
    QFETCH(QString, caption);
    QFETCH(QString, announced);

    // Play 1 is routed so the picker has a leg already in use while the rows choose theirs.
    comCon::tail().playRoute[0] = unionCH(10, 0);
    // 127 is what the eight-channel box stores (channelModeIsRefusedWhileRecording), so the Play8
    // and Record8 buttons are shown.
    comCon::tail().mp3TdmSw = 127;
    showPlayer();
    auto* centre = child<QStackedWidget>(player, QStringLiteral("stackedWidget"));
    const bool record = slot.contains(QLatin1String("Record"));
    // Routing buttons sit on the record or play settings page, which must be open before one of
    // them can be tapped.
    touch::tap(child<QToolButton>(player, record ? "toolButton_Record_Set" : "toolButton_Play_Set"));
    touch::tap(child<QToolButton>(player, slot));
    // Index 3 is the picker page.
    QCOMPARE(centre->currentIndex(), 3);
    if (!tab.isEmpty())
        touch::tap(child<QToolButton>(player, tab));
    touch::tap(child<QToolButton>(player, leg));

    for (const QString& cell : written.split(QLatin1Char(' '))) {
        // Characters 1 to 6 of "@102866=03" give the offset 102866.
        const int offset = cell.mid(1, 6).toInt();
        // The byte is formatted back into the cell's own form, so a mismatch prints the expected
        // and the actual cell side by side.
        QCOMPARE(QStringLiteral("@%1=%2").arg(offset).arg(int(comCon::UserData[offset]), 2, 16, QLatin1Char('0')), cell);
    }
    QCOMPARE(child<QToolButton>(player, slot)->text(), caption);
    QCOMPARE(sentNotation(), QStringList{announced});
    // Choosing a leg returns to the page the picker was opened from: 1 for record, 2 for play.
    QCOMPARE(centre->currentIndex(), record ? 1 : 2);
}

void MusicPlayerTest::pickerDisablesTakenLegs()
{
    // Play 1 and play 2 take main left and right; record 1 takes the leg behind the CH5 button.
    comCon::tail().playRoute[0] = unionCH(10, 0);
    comCon::tail().playRoute[1] = unionCH(10, 1);
    comCon::tail().recordRoute[0] = unionCH(1, 4);
    showPlayer();
    auto* mainL = child<QToolButton>(player, QStringLiteral("toolButton_L"));
    auto* mainR = child<QToolButton>(player, QStringLiteral("toolButton_R"));
    auto* ch5 = child<QToolButton>(player, QStringLiteral("toolButton_CH5"));
    player->onbuttonGroupSlot(2);
    // Opens the picker for play 3. Legs taken by other play channels are disabled; a leg used only
    // by recording stays enabled.
    player->onPlayGroupSlots(2);
    QVERIFY(!mainL->isEnabled() && !mainR->isEnabled());
    QVERIFY(ch5->isEnabled());
    QCOMPARE(child<QToolButton>(player, QStringLiteral("toolButton_Number"))->text(), QStringLiteral("Play CH3"));
    player->onbuttonGroupSlot(1);
    // For record 2 the picture reverses: the main legs are free and CH5, taken by record 1, is
    // disabled.
    player->onRecordGroupSlots(1);
    QVERIFY(mainL->isEnabled() && mainR->isEnabled());
    QVERIFY(!ch5->isEnabled());
    QCOMPARE(child<QToolButton>(player, QStringLiteral("toolButton_Number"))->text(), QStringLiteral("Record CH2"));
    // Effect returns are never offered.
    QVERIFY(child<QToolButton>(player, QStringLiteral("toolButton_FX1_L"))->isHidden());
    // Number goes back without storing anything.
    touch::tap(child<QToolButton>(player, QStringLiteral("toolButton_Number")));
    QCOMPARE(child<QStackedWidget>(player, QStringLiteral("stackedWidget"))->currentIndex(), 1);
    // Opening pickers and going back announces nothing.
    QVERIFY(sent.isEmpty());
}

void MusicPlayerTest::legCaptions_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<unionCH>("leg");
    QTest::addColumn<QString>("caption");
    // The object name of the leg's picker button; the rows with an empty caption have no button
    // either.
    QTest::addColumn<QString>("picker");     // the picker button of the leg, empty: none

    QTest::newRow("main right") << 0 << unionCH(10, 1) << "MAIN-R" << "toolButton_R";
    QTest::newRow("none") << 0 << unionCH(0, 0) << "X" << "";
    // Effect 3 has neither a caption nor a button, while effect 1 left has both.
    QTest::newRow("effect 3 left") << 0 << unionCH(4, 4) << "" << "";
    QTest::newRow("effect 3 right") << 0 << unionCH(4, 5) << "" << "";
    QTest::newRow("effect 1 left") << 0 << unionCH(4, 0) << "FX1-L" << "toolButton_FX1_L";
    QTest::newRow("main 3") << 0 << unionCH(10, 2) << "" << "";
    QTest::newRow("type 99") << 0 << unionCH(99, 0) << "" << "";
    QTest::newRow("digital left") << 0 << unionCH(2, 0) << "DIGL" << "toolButton_DIG_L";
    QTest::newRow("digital left, simplified") << 1 << unionCH(2, 0) << "数字L" << "toolButton_DIG_L";
    QTest::newRow("stereo 2 right, traditional") << 2 << unionCH(3, 3) << "立體聲2-R" << "toolButton_ST2_R";
    QTest::newRow("EXA CH3") << 0 << unionCH(160, 2) << "EXA-CH3" << "toolButton_A_CH3";
    QTest::newRow("EXB AUX 8, simplified") << 1 << unionCH(163, 7) << "EXB-辅助8" << "toolButton_B_AUX8";
    // AUX 8 of EXB has a caption and a button, AUX 9 has neither.
    QTest::newRow("EXB AUX 9") << 0 << unionCH(163, 8) << "" << "";
}

void MusicPlayerTest::legCaptions()
{
    QFETCH(int, language);
    QFETCH(unionCH, leg);
    QFETCH(QString, caption);
    QFETCH(QString, picker);

    // The caption language is read from SysData: 0, 1 and 2 in these rows.
    comCon::SysData.language = language;
    QCOMPARE(PlayerLegs::PlayName(leg), caption);
    // Null when no picker button carries the leg; compared as an empty name.
    QToolButton* button = player->findButtonEnabled(leg);
    QCOMPARE(button ? button->objectName() : QString(), picker);

    // Play 5's leg is set in the image, then an echoed route message must refresh its caption.
    comCon::tail().playRoute[4] = leg;
    player->onHandleUI(message(CTL_PLAY_ROUTE, unionCH(12, 0), 0));
    QCOMPARE(child<QToolButton>(player, QStringLiteral("toolButton_Play5"))->text(), caption);
    // Rebuilds the page's texts in the chosen language before the picker button is read.
    player->init();
    // The digital input's picker buttons keep the dash.
    if (picker == QLatin1String("toolButton_DIG_L"))
        QCOMPARE(child<QToolButton>(player, picker)->text(), caption.left(caption.size() - 1) + QStringLiteral("-L"));
}

void MusicPlayerTest::channelModeIsRefusedWhileRecording()
{
    showPlayer();
    auto* two = child<QCheckBox>(player, QStringLiteral("checkBox_CH2"));
    auto* eight = child<QCheckBox>(player, QStringLiteral("checkBox_CH8"));
    auto* record5 = child<QWidget>(player, QStringLiteral("toolButton_Record5"));
    // Every case starts in two-channel mode, where the fifth record channel is hidden.
    QVERIFY(two->isChecked() && record5->isHidden());
    touch::tap(child<QToolButton>(player, QStringLiteral("toolButton_Record_Set")));
    // A tap on the round mark.
    const QPoint mark(10, eight->height() / 2);
    touch::tap(eight, mark);
    // The eight-channel box stores 127 and shows channels 5 to 8.
    QCOMPARE(int(comCon::tail().mp3TdmSw), 127);
    QVERIFY(eight->isChecked() && !two->isChecked() && !record5->isHidden());
    // The mode is also saved into the console's settings file.
    QVERIFY(env.readFile(QStringLiteral("/Data/START/Other.txt")).contains("<Mp3TdmSW:int:127>"));

    // 3 is the state Record gives (recordingsAreNamedKeptOrDropped), so the page believes a
    // recording runs.
    comCon::Mp3Data.playState = 3;
    // The refusal holds the GUI in its notice for its time.
    QString refusal;
    // The refusal notice holds the GUI while it is shown, so its text can only be caught by a
    // timer polling during the tap. The first non-empty text is kept.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&refusal] {
        if (refusal.isEmpty())
            refusal = window::shownNotice().text;
    });
    watch.start(10);
    touch::tap(two, mark);
    watch.stop();
    // Refused: the stored value and both boxes stay as they were.
    QCOMPARE(int(comCon::tail().mp3TdmSw), 127);
    QVERIFY(eight->isChecked() && !two->isChecked());
    QCOMPARE(refusal, QStringLiteral("Currently recording!"));
    // Back to the stopped state, so cleanup finds nothing running.
    comCon::Mp3Data.playState = 2;
    QVERIFY(sent.isEmpty());
}

// ------------------------------------------------------------ browser and play list

void MusicPlayerTest::listsFoldersThenAudioFiles()
{
    // A folder named like an audio file is still listed as a folder.
    for (const char* folder : {"/udisk/b", "/udisk/A", "/udisk/old.mp3"})
        env.makeDir(QString::fromLatin1(folder));
    // Names as a disk may carry them: kept as they are.
    for (const char* file : {"z.MP3", "a.flac", "c.txt", ".x.mp3", "a:b.mp3", "<i>.wav"})
        QVERIFY(env.writeFile(QStringLiteral("/udisk/") + file, "x"));
    showPlayer();
    player->Hotplug(3);
    QCOMPARE(player->shownPath(), env.path(QStringLiteral("/udisk")));
    // Folders first, then audio files, each group ordered without regard to case. "<" sorts before
    // letters, so "<i>.wav" leads the files.
    QCOMPARE(rowsOf(player), (QStringList{"A", "b", "old.mp3", "<i>.wav", "a.flac", "a:b.mp3", "z.MP3"}));
    // The first file row equals the number of folders, here 3; the file count is the four audio
    // rows.
    QCOMPARE(player->firstFileRow(), 3);
    QCOMPARE(player->fileCount(), 4);
    // The path bar names the disk as the console does, wherever the root is.
    auto* pathLabel = child<QLabel>(player, QStringLiteral("label_CurrentPath"));
    QCOMPARE(pathLabel->text(), QStringLiteral("/udisk"));

    // Down, up, and no further than the disk's top.
    env.makeDir(QStringLiteral("/udisk/A/Music"));
    // Row 0 is folder "A", which holds only the folder "Music", so no files.
    player->on_listView_doubleClicked(player->listModel()->index(0, 0));
    QCOMPARE(rowsOf(player), QStringList{"Music"});
    QCOMPARE(player->fileCount(), 0);
    QCOMPARE(pathLabel->text(), QStringLiteral("/udisk/A"));
    player->JumpPreDir();
    QCOMPARE(player->shownPath(), env.path(QStringLiteral("/udisk")));
    QCOMPARE(pathLabel->text(), QStringLiteral("/udisk"));
    // At the disk's top, going up stays where it is and raises no indicator.
    player->JumpPreDir();
    QCOMPARE(player->shownPath(), env.path(QStringLiteral("/udisk")));
    QVERIFY(!player->isLoading());

    // Play on an empty folder says so.
    player->on_listView_doubleClicked(player->listModel()->index(0, 0));
    player->on_toolButton_play_clicked();
    QCOMPARE(page::takePrompt(), QStringLiteral("There are no audio files in the current directory!"));
    QCOMPARE(comCon::Mp3Data.playState, 2);
}

void MusicPlayerTest::twoPartitionsListTheirMountPoints()
{
    QVERIFY(env.mountUsbDisk({QStringLiteral("/udisk/sda1"), QStringLiteral("/udisk/sdb1")}));
    QVERIFY(env.writeFile(QStringLiteral("/udisk/sda1/one.wav"), "x"));
    showPlayer();
    player->Hotplug(3);
    // Two partitions: the top lists their mount points as folders and no files.
    QCOMPARE(player->mounts(), (QStringList{env.path("/udisk/sda1"), env.path("/udisk/sdb1")}));
    QCOMPARE(rowsOf(player), (QStringList{"sda1", "sdb1"}));
    QCOMPARE(player->fileCount(), 0);
    // Record at the top of the disk does nothing.
    player->on_toolButton_Record_clicked();
    QCOMPARE(comCon::Mp3Data.playState, 2);

    player->on_listView_doubleClicked(player->listModel()->index(0, 0));
    QCOMPARE(rowsOf(player), QStringList{"one.wav"});
    // A press and a release on the path bar: up to the partitions again.
    auto* pathBar = child<QWidget>(player, QStringLiteral("widget_Path_Info"));
    // x 300, y 30 is a point on the path bar; a press and a release go up one level.
    touch::tap(pathBar, QPoint(300, 30));
    QCOMPARE(player->shownPath(), env.path(QStringLiteral("/udisk")));
    QCOMPARE(rowsOf(player), (QStringList{"sda1", "sdb1"}));
    QCOMPARE(player->fileCount(), 0);
    // Play by number reads the counts of the shown list.
    player->mplayer_PlayNum(1);
    QCOMPARE(comCon::Mp3Data.playState, 2);
}

void MusicPlayerTest::upGoesToTheParentUntilTheDisksTop_data()
{
    QTest::addColumn<QStringList>("mounts");    // the disk's partitions in the mount table
    QTest::addColumn<QString>("folder");        // opened from the top, folder by folder
    QTest::addColumn<QStringList>("shown");     // the folder after each tap on the path bar
    QTest::addColumn<QStringList>("firstRows"); // the first row shown after each tap
    QTest::addColumn<QStringList>("topRows");   // the rows shown at the end

    // Two taps from /udisk/A/B: /udisk/A, then /udisk; a third tap stays at the disk's top.
    QTest::newRow("one disk at /udisk") << QStringList{"/udisk"} << "/udisk/A/B"
                                        << QStringList{"/udisk/A", "/udisk", "/udisk"}
                                        << QStringList{"B", "A", "A"} << QStringList{"A"};
    QTest::newRow("one disk at /udisk2") << QStringList{"/udisk2"} << "/udisk2/A/B"
                                         << QStringList{"/udisk2/A", "/udisk2", "/udisk2"}
                                         << QStringList{"B", "A", "A"} << QStringList{"A"};
    QTest::newRow("one partition below /udisk") << QStringList{"/udisk/sda1"} << "/udisk/sda1/A"
                                                << QStringList{"/udisk/sda1", "/udisk/sda1"}
                                                << QStringList{"A", "A"} << QStringList{"A"};
    // Above a partition's top, the next tap lists the partitions, and the one after stays there.
    QTest::newRow("two partitions") << QStringList{"/udisk/sda1", "/udisk/sdb1"} << "/udisk/sdb1/A/B"
                                    << QStringList{"/udisk/sdb1/A", "/udisk/sdb1", "/udisk", "/udisk"}
                                    << QStringList{"B", "A", "sda1", "sda1"} << QStringList{"sda1", "sdb1"};
    QTest::newRow("partitions at /udisk/sda1 and /udisk2")
        << QStringList{"/udisk/sda1", "/udisk2"} << "/udisk2/A/B"
        << QStringList{"/udisk2/A", "/udisk2", "/udisk", "/udisk"} << QStringList{"B", "A", "sda1", "sda1"}
        << QStringList{"sda1", "udisk2"};
    // "/udisk" is then a partition's top as well as where the partitions
    // are listed.
    QTest::newRow("partitions at /udisk and /udisk2")
        << QStringList{"/udisk", "/udisk2"} << "/udisk/A/B"
        << QStringList{"/udisk/A", "/udisk", "/udisk", "/udisk"} << QStringList{"B", "A", "udisk", "udisk"}
        << QStringList{"udisk", "udisk2"};
}

void MusicPlayerTest::upGoesToTheParentUntilTheDisksTop()
{
    QFETCH(QStringList, mounts);
    QFETCH(QString, folder);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, firstRows);
    QFETCH(QStringList, topRows);
    QVERIFY(env.mountUsbDisk(mounts));
    env.makeDir(folder);
    showPlayer();
    player->Hotplug(3);
    // Down by double taps on the rows on the way.
    const QString target = env.path(folder);
    // Opens, row by row, the one whose path is the target or a prefix of it followed by a slash.
    // The slash keeps "/udisk" from matching a target under "/udisk2".
    while (player->shownPath() != target) {
        int next = -1;
        for (int row = 0; row < player->listModel()->rowCount() && next < 0; ++row) {
            const QString rowPath = strListFileInfo(player->listModel()->index(row, 0).data(Qt::UserRole)).path;
            if (target == rowPath || target.startsWith(rowPath + QLatin1Char('/')))
                next = row;
        }
        QVERIFY2(next >= 0, qPrintable(player->shownPath()));
        player->on_listView_doubleClicked(player->listModel()->index(next, 0));
    }

    auto* pathBar = child<QWidget>(player, QStringLiteral("widget_Path_Info"));
    auto* pathLabel = child<QLabel>(player, QStringLiteral("label_CurrentPath"));
    for (int tap = 0; tap < shown.size(); ++tap) {
        // One tap per expected folder; each must show its folder, label, first row, and no
        // indicator.
        touch::tap(pathBar, QPoint(300, 30));
        QCOMPARE(player->shownPath(), env.path(shown.at(tap)));
        QCOMPARE(pathLabel->text(), shown.at(tap));
        QCOMPARE(rowsOf(player).value(0), firstRows.at(tap));
        QVERIFY(!player->isLoading());
    }
    QCOMPARE(rowsOf(player), topRows);
}

void MusicPlayerTest::playsStopsAndAnnounces()
{
    QVERIFY(QFile::copy(env.path("/media/sounds/short.wav"), path("a.wav")));
    showPlayer();
    player->Hotplug(3);
    // Hotplug may announce; only the announcements from Play on are counted.
    sent.clear();
    player->on_toolButton_play_clicked();
    QVERIFY(waitForLine(QStringLiteral("PLAY_STATUS:PLAY")) >= 0);
    // The playing file carries the play mark.
    QCOMPARE(rowsOf(player), QStringList{"a.wav*"});
    QCOMPARE(comCon::Mp3Data.statusCode, 1);
    QCOMPARE(comCon::mp3FileName(), QStringLiteral("a.wav"));
    QCOMPARE(comCon::Mp3Data.trackNumber, 1);
    QCOMPARE(comCon::Mp3Data.fileCount, 1);
    // The announcement uses the notation of every player message here.
    QVERIFY(sentNotation().contains(QStringLiteral("16@0.0=-1")));

    // Play again pauses; the look follows the engine.
    int from = lines.size();
    // Play on a playing file pauses it; the mark stays on the row.
    player->on_toolButton_play_clicked();
    QVERIFY(waitForLine(QStringLiteral("PLAY_STATUS:PAUSE"), from) >= 0);
    QCOMPARE(comCon::Mp3Data.statusCode, 2);
    QCOMPARE(rowsOf(player), QStringList{"a.wav*"});
    // A double tap on the paused row resumes it, another pauses it again.
    for (const char* status : {"PLAY_STATUS:PLAY", "PLAY_STATUS:PAUSE"}) {
        from = lines.size();
        player->on_listView_doubleClicked(player->listModel()->index(0, 0));
        QVERIFY(waitForLine(QString::fromLatin1(status), from) >= 0);
    }
    QCOMPARE(comCon::Mp3Data.statusCode, 2);

    // Stop: the indicator stays up until the engine's last line.
    from = lines.size();
    sent.clear();
    // Stop from the paused state.
    player->on_toolButton_stop_clicked();
    // The indicator stays up until the engine's stop line, and goes away with it.
    QVERIFY(player->isLoading());
    QVERIFY(waitForLine(QStringLiteral("PLAY_STATUS:STOP"), from) >= 0);
    QVERIFY(!player->isLoading());
    QCOMPARE(comCon::Mp3Data.statusCode, 4);
    QCOMPARE(rowsOf(player), QStringList{"a.wav"});
    // Stop from pause produces two announcements.
    QCOMPARE(sentNotation(), (QStringList{"16@0.0=-1", "16@0.0=-1"}));

    // Stop while stopped only announces.
    sent.clear();
    // With nothing running, Stop raises no indicator and sends a single announcement.
    player->on_toolButton_stop_clicked();
    QVERIFY(!player->isLoading());
    QCOMPARE(sentNotation(), QStringList{"16@0.0=-1"});
}

// Two quick taps on a row, as the window system hands them to the list
// (press, release, double click, release): a folder opens, a file plays.
void MusicPlayerTest::aDoubleTapThroughTheWindowSystemOpensAndPlays()
{
    env.makeDir(QStringLiteral("/udisk/A"));
    QVERIFY(QFile::copy(env.path("/media/sounds/short.wav"), path("A/a.wav")));
    showPlayer();
    player->Hotplug(3);
    auto* list = child<DListView>(player, QStringLiteral("listView"));
    // The list's taps are timed by a clock the test moves, so the two taps
    // of a double tap stay within its interval however busy the machine.
    qint64 now = 0;
    // The list's tap timing reads `now`, which only this case moves.
    list->setTapClock([&now] { return now; });
    // Puts a real clock back whenever the case leaves, including on an early return from a failed
    // check, since the list outlives the case.
    const auto realClock = qScopeGuard([list] { list->setTapClock([clock = DoubleTap()] { return clock.now(); }); });
    const auto doubleTap = [list](int row) {
        const QPoint centre = list->visualRect(list->model()->index(row, 0)).center();
        // mouseDClick sends press, release, double click and release to the viewport, the sequence
        // the comment above describes.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    };

    doubleTap(0);
    QCOMPARE(player->shownPath(), env.path(QStringLiteral("/udisk/A")));
    QCOMPARE(rowsOf(player), QStringList{"a.wav"});

    // Moves the clock on by 1000 so the second pair of taps stands apart from the first.
    now += 1000;
    const int from = lines.size();
    doubleTap(0);
    QVERIFY(waitForLine(QStringLiteral("PLAY_STATUS:PLAY"), from) >= 0);
    QVERIFY(QTest::qWaitFor([this] { return player->playingRow() == 0; }, WaitMs));
}

void MusicPlayerTest::stepsThroughThePlayList_data()
{
    QTest::addColumn<int>("mode");
    // Rows 0 and 1 are the folders d1 and d2; the file k.wav sits in row k + 1.
    QTest::addColumn<int>("from");          // the row playing
    QTest::addColumn<bool>("next");
    QTest::addColumn<int>("to");            // the row started

    // Rows 0 and 1 are folders; the files are rows 2..5.
    QTest::newRow("sequence, next") << 1 << 3 << true << 4;
    // In sequence mode, next on the last file wraps to the first, and previous on the first wraps
    // to the last.
    QTest::newRow("sequence, next on the last") << 1 << 5 << true << 2;
    QTest::newRow("sequence, previous on the first") << 1 << 2 << false << 5;
    // Single mode starts the same row again either way.
    QTest::newRow("single, next") << 2 << 4 << true << 4;
    QTest::newRow("single, previous") << 2 << 4 << false << 4;
    // The order with rand() giving 0 every time: 5, 2, 3, 4.
    QTest::newRow("random, next") << 3 << 3 << true << 4;
    // In random order 5, 2, 3, 4: next from 4, the last entry, wraps to 5; previous from 5, the
    // first entry, wraps to 4.
    QTest::newRow("random, next at the end") << 3 << 4 << true << 5;
    QTest::newRow("random, previous at the start") << 3 << 5 << false << 4;
}

void MusicPlayerTest::stepsThroughThePlayList()
{
    QFETCH(int, mode);
    QFETCH(int, from);
    QFETCH(bool, next);
    QFETCH(int, to);

    env.makeDir(QStringLiteral("/udisk/d1"));
    env.makeDir(QStringLiteral("/udisk/d2"));
    for (const char* name : {"1.wav", "2.wav", "3.wav", "4.wav"})
        QVERIFY(QFile::copy(env.path("/media/sounds/short.wav"), path(QString::fromLatin1(name))));
    // A random source that always yields 0 makes the random order fixed.
    player->setRandomSource([] { return 0; });
    showPlayer();
    player->Hotplug(3);
    while (player->mode() != mode)
        player->on_toolButton_Mode_clicked();
    QVERIFY(startRow(from));
    // The random order, in rows, built when the file started.
    if (mode == 3)
        QCOMPARE(player->randomOrder(), (QList<int>{5, 2, 3, 4}));

    const int lineFrom = lines.size();
    if (next)
        player->on_toolButton_next_clicked();
    else
        player->on_toolButton_pre_clicked();
    const int info = waitForLine(QStringLiteral("MP3_INFO:"), lineFrom);
    QVERIFY(info >= 0);
    // The row started is `to`, so the file is (to - 1).wav. Example: row 4 gives "/3.wav:".
    QVERIFY2(lines[info].contains(QStringLiteral("/%1.wav:").arg(to - 1)), qPrintable(lines[info]));
    QTRY_COMPARE_WITH_TIMEOUT(player->playingRow(), to, WaitMs);
}

void MusicPlayerTest::playListSurvivesBrowsingAway()
{
    QVERIFY(playFirstFileThenOpenFolder());
    QCOMPARE(rowsOf(player), QStringList{"other.wav"});
    // The shown list is not the playing folder, so it has no playing index.
    QVERIFY(!player->playingIndex().isValid());

    // Next plays the next file of the playing folder; the list stays.
    QVERIFY(nextPlays(QStringLiteral("2.wav")));
    QCOMPARE(rowsOf(player), QStringList{"other.wav"});
    // The playing row counts in the playing folder: B, 1.wav, 2.wav, so 2.wav is row 2.
    QCOMPARE(player->playingRow(), 2);

    // The path bar still names the folder shown, not the one playing.
    QCOMPARE(child<QLabel>(player, QStringLiteral("label_CurrentPath"))->text(), QStringLiteral("/udisk/B"));
    // Location shows the playing folder with its row marked and selected.
    player->on_toolButton_Location_clicked();
    QCOMPARE(player->shownPath(), env.path(QStringLiteral("/udisk")));
    QCOMPARE(child<QLabel>(player, QStringLiteral("label_CurrentPath"))->text(), QStringLiteral("/udisk"));
    QCOMPARE(rowsOf(player), (QStringList{"B", "1.wav", "2.wav*"}));
    QCOMPARE(child<QListView>(player, QStringLiteral("listView"))->currentIndex().row(), 2);
    QVERIFY(player->playingIndex().isValid());
}

// With partitions at "/udisk" and "/udisk2", up from the playing folder
// "/udisk" lists the partitions, which are not that folder.
void MusicPlayerTest::playListSurvivesGoingUpToTheDisks()
{
    QVERIFY(env.mountUsbDisk({QStringLiteral("/udisk"), QStringLiteral("/udisk2")}));
    for (const char* name : {"1.wav", "2.wav"})
        QVERIFY(QFile::copy(env.path("/media/sounds/short.wav"), path(QString::fromLatin1(name))));
    showPlayer();
    player->Hotplug(3);
    // With partitions at both roots, the top lists both mount points; row 0 opens "/udisk".
    QCOMPARE(rowsOf(player), (QStringList{"udisk", "udisk2"}));
    player->on_listView_doubleClicked(player->listModel()->index(0, 0));
    QCOMPARE(rowsOf(player), (QStringList{"1.wav", "2.wav"}));
    QVERIFY(startRow(0));
    player->JumpPreDir();
    QCOMPARE(rowsOf(player), (QStringList{"udisk", "udisk2"}));
    // Up from the playing folder lists the partitions, which hold no playing row.
    QVERIFY(!player->playingIndex().isValid());

    // Next still walks "/udisk" while the partitions are shown.
    QVERIFY(nextPlays(QStringLiteral("2.wav")));
    QCOMPARE(player->playingRow(), 1);
    QCOMPARE(rowsOf(player), (QStringList{"udisk", "udisk2"}));
    player->on_toolButton_Location_clicked();
    QCOMPARE(player->shownPath(), env.path(QStringLiteral("/udisk")));
    QCOMPARE(rowsOf(player), (QStringList{"1.wav", "2.wav*"}));
}

void MusicPlayerTest::aStopShowsWhereverTheListStands_data()
{
    // Stop pressed with another folder shown.
    QTest::addColumn<bool>("browseAway");     // Stop pressed in another folder
    QTest::newRow("in the playing folder") << false;
    QTest::newRow("in another folder") << true;
}

void MusicPlayerTest::aStopShowsWhereverTheListStands()
{
    QFETCH(bool, browseAway);
    env.makeDir(QStringLiteral("/udisk/B"));
    QVERIFY(QFile::copy(env.path("/media/sounds/short.wav"), path("a.wav")));
    showPlayer();
    player->Hotplug(3);
    // Row 0 is folder B, so row 1 is "a.wav".
    QVERIFY(startRow(1));
    // Fixed times, so the texts and the bar have known values to lose at the stop.
    player->Read_Data(QStringLiteral("TOTAL_TIME:5"));
    player->Read_Data(QStringLiteral("CURRENT_TIME:4"));
    auto* play = child<QToolButton>(player, QStringLiteral("toolButton_play"));
    auto* name = child<QLabel>(player, QStringLiteral("label_name"));
    auto* elapsed = child<QLabel>(player, QStringLiteral("label_time"));
    auto* total = child<QLabel>(player, QStringLiteral("label_total_time"));
    auto* bar = child<QSlider>(player, QStringLiteral("horizontalSlider_CTime"));
    // Compares the play button's icon with a resource icon, both drawn at 48 × 48, pixel by pixel.
    const auto looksLike = [play](const char* icon) {
        const QSize size(48, 48);
        return play->icon().pixmap(size).toImage() == QIcon(QString::fromLatin1(icon)).pixmap(size).toImage();
    };
    QVERIFY(looksLike(":/new/prefix1/image/play.png"));
    QCOMPARE(name->text(), QStringLiteral("a.wav"));
    QCOMPARE(elapsed->text() + " / " + total->text(), QStringLiteral("00:04 / 00:05"));
    QCOMPARE(bar->value(), 4);

    if (browseAway)
        player->on_listView_doubleClicked(player->listModel()->index(0, 0));
    const int from = lines.size();
    player->on_toolButton_stop_clicked();
    QVERIFY(waitForLine(QStringLiteral("PLAY_STATUS:STOP"), from) >= 0);
    // Back up, so both rows compare the same list, without a play mark.
    if (browseAway)
        player->JumpPreDir();
    // The same stopped transport, also when the page is entered again, as
    // after a factory reset.
    for (bool entered : {false, true}) {
        if (entered)
            player->onHandleUI(message(CTL_ALL_UPDATE, unionCH(0, 0), -1));
        QVERIFY(looksLike(":/new/prefix1/image/pause.png"));
        QCOMPARE(name->text(), QString());
        QCOMPARE(elapsed->text() + " / " + total->text(), QStringLiteral("00:00 / 00:00"));
        QCOMPARE(bar->value(), 0);
        QCOMPARE(rowsOf(player), (QStringList{"B", "a.wav"}));
    }
    // The shared file name is cleared too, not only the page's labels.
    QCOMPARE(comCon::mp3FileName(), QString());
    QCOMPARE(comCon::Mp3Data.statusCode, 4);
}

// Stopped in another folder, back in the playing one, a file added: the next
// start takes the folder as it is now, and so does the snapshot taken when
// the list leaves it again.
void MusicPlayerTest::aStopEndsThePlayListSnapshot()
{
    QVERIFY(playFirstFileThenOpenFolder());
    int from = lines.size();
    player->on_toolButton_stop_clicked();
    QVERIFY(waitForLine(QStringLiteral("PLAY_STATUS:STOP"), from) >= 0);
    // Back in the playing folder after the stop.
    player->JumpPreDir();

    QVERIFY(QFile::copy(env.path("/media/sounds/short.wav"), path("1a.wav")));
    // Refresh picks up the new file, giving four rows with "1a.wav" between the others.
    player->on_toolButton_Refresh_clicked();
    QCOMPARE(rowsOf(player), (QStringList{"B", "1.wav", "1a.wav", "2.wav"}));
    QVERIFY(startRow(1));
    // Starting again takes the folder as it is now: three files.
    QCOMPARE(player->playListCount(), 3);
    // Leaving again to B takes a snapshot of the three files.
    player->on_listView_doubleClicked(player->listModel()->index(0, 0));
    QCOMPARE(rowsOf(player), QStringList{"other.wav"});

    from = lines.size();
    // A fake end line: the player starts the next file of its snapshot, which is "1a.wav", row 2.
    player->Read_Data(QStringLiteral("PLAY_STATUS:END"));
    const int info = waitForLine(QStringLiteral("MP3_INFO:"), from);
    QVERIFY(info >= 0);
    QVERIFY2(lines[info].contains(QLatin1String("/1a.wav:")), qPrintable(lines[info]));
    QTRY_COMPARE_WITH_TIMEOUT(player->playingRow(), 2, WaitMs);
}

void MusicPlayerTest::anEndWithNoPlayListLeftStops()
{
    env.makeDir(QStringLiteral("/udisk/Music"));
    QVERIFY(QFile::copy(env.path("/media/sounds/short.wav"), path("Music/a.wav")));
    showPlayer();
    enterFolder(QStringLiteral("/udisk/Music"));
    QVERIFY(startRow(0));
    // Refresh leaves the playing folder without a snapshot of it.
    player->on_toolButton_Refresh_clicked();
    QCOMPARE(rowsOf(player), QStringList{"Music"});
    sent.clear();
    // An end with no play list left stops, instead of starting anything.
    player->Read_Data(QStringLiteral("PLAY_STATUS:END"));
    QCOMPARE(int(comCon::Mp3Data.playState), 2);
    QCOMPARE(int(comCon::Mp3Data.statusCode), 4);
    // The stop is announced once.
    QCOMPARE(sentNotation(), QStringList{"16@0.0=-1"});
}

void MusicPlayerTest::randomOrderIsAPermutationOfThePlayList()
{
    env.makeDir(QStringLiteral("/udisk/d"));
    for (const char* name : {"1.wav", "2.wav", "3.wav"})
        QVERIFY(QFile::copy(env.path("/media/sounds/short.wav"), path(QString::fromLatin1(name))));
    // The counter is shared through a pointer, so every copy of the function draws from one
    // sequence: 7, 14, 21 and so on.
    auto draws = std::make_shared<int>(0);
    player->setRandomSource([draws] { return 7 * ++*draws; });
    showPlayer();
    player->Hotplug(3);
    QVERIFY(startRow(1));
    // Random mode is switched on while a file plays, which builds the order at once.
    player->switchMp3Mode(3);
    QList<int> order = player->randomOrder();
    // -1: no step taken through the order yet.
    QCOMPARE(player->randomPosition(), -1);
    // Sorted, the order is exactly the three file rows 1, 2 and 3, since row 0 is folder d.
    std::sort(order.begin(), order.end());
    QCOMPARE(order, (QList<int>{1, 2, 3}));
    // Another file of the same folder keeps the order.
    const QList<int> before = player->randomOrder();
    // Another file of the same folder keeps the order instead of drawing a new one.
    QVERIFY(startRow(3));
    QCOMPARE(player->randomOrder(), before);
}

void MusicPlayerTest::deletes_data()
{
    // Rows 0, 1 and 2 hold a.wav, b.wav (the one playing) and c.wav.
    QTest::addColumn<int>("row");              // of a.wav, b.wav (playing), c.wav
    QTest::addColumn<bool>("vanished");        // the file went before the answer
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("playingRow");

    QTest::newRow("another file") << 0 << false << "" << QStringList{"b.wav*", "c.wav"} << 0;
    // The playing file is refused and nothing changes.
    QTest::newRow("the playing file") << 1 << false << "The current file has been occupied !"
                                      << QStringList{"a.wav", "b.wav*", "c.wav"} << 1;
    // The file is removed before the answer, so the delete fails and the list keeps it.
    QTest::newRow("removal fails") << 0 << true << "Delete failed !" << QStringList{"a.wav", "b.wav*", "c.wav"} << 1;
}

void MusicPlayerTest::deletes()
{
    QFETCH(int, row);
    QFETCH(bool, vanished);
    QFETCH(QString, prompt);
    QFETCH(QStringList, rows);
    QFETCH(int, playingRow);

    const QStringList names{"a.wav", "b.wav", "c.wav"};
    for (const QString& name : names)
        QVERIFY(QFile::copy(env.path("/media/sounds/short.wav"), path(name)));
    showPlayer();
    player->Hotplug(3);
    QVERIFY(startRow(1));
    // The file goes from the disk while its row still stands.
    if (vanished)
        QVERIFY(QFile::remove(path(names[row])));

    QString question;
    // Answers the question with yes and keeps its text.
    auto answer = page::ModalAnswer::messageBox(true, &question);
    player->onDeleteIndex(player->listModel()->index(row, 0));
    QCOMPARE(page::takePrompt(), prompt);
    QCOMPARE(rowsOf(player), rows);
    QCOMPARE(player->playingRow(), playingRow);
    // The file count and the play list both shrink only when the delete succeeds.
    QCOMPARE(player->fileCount(), rows.size());
    QCOMPARE(player->playListCount(), rows.size());
    if (prompt.isEmpty()) {
        QCOMPARE(question, QStringLiteral("Really want to delete <a.wav> ?"));
        QVERIFY(!QFile::exists(path(names[row])));
        // With a.wav gone, the playing b.wav becomes track 1.
        QCOMPARE(comCon::Mp3Data.trackNumber, 1);
    }
    // The play list goes on from the file that plays.
    const int from = lines.size();
    // In each row, next from b.wav plays c.wav, so the play list still follows the playing file.
    player->on_toolButton_next_clicked();
    const int info = waitForLine(QStringLiteral("MP3_INFO:"), from);
    QVERIFY(info >= 0 && lines[info].contains(QLatin1String("/c.wav:")));
}

void MusicPlayerTest::aFailingListStopsAfterOneRound()
{
    // Notices expire on their own here instead of being held, so the round of failures can finish.
    const page::NoticesHeldUp::ExpiryLetThrough noticesGo(session->notices());
    // 4096 bytes of one repeated byte; the engine reports each file as a play error.
    QVERIFY(env.writeFile(QStringLiteral("/udisk/bad1.mp3"), QByteArray(4096, '\x5a')));
    QVERIFY(env.writeFile(QStringLiteral("/udisk/bad2.mp3"), QByteArray(4096, '\x33')));
    showPlayer();
    player->Hotplug(3);
    player->on_toolButton_play_clicked();
    // Exactly one error per file, in the sequence mode init set.
    QTRY_COMPARE_WITH_TIMEOUT(lines.count(QStringLiteral("PLAY_STATUS:ERROR")), 2, WaitMs);
    // Waits until the error notice is gone before checking that nothing else starts.
    QTRY_VERIFY_WITH_TIMEOUT(!promptBox::box, WaitMs);
    // One round, then nothing more is started.
    QCOMPARE(comCon::Mp3Data.playState, 2);
    // stop returns false: no job was left running.
    QVERIFY(!player->engine()->stop());
    QCOMPARE(lines.filter(QStringLiteral("PLAY_STATUS:ERROR")).size(), 2);
    QVERIFY(!player->isLoading());

    // Single mode stops at the first failure.
    while (player->mode() != 2)
        player->on_toolButton_Mode_clicked();
    lines.clear();
    // In single mode the first failure ends play.
    player->on_toolButton_play_clicked();
    QVERIFY(waitForLine(QStringLiteral("PLAY_STATUS:ERROR")) >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(!promptBox::box, WaitMs);
    QVERIFY(!player->engine()->stop());
    // A single play status line in all, the error.
    QCOMPARE(lines.filter(QStringLiteral("PLAY_STATUS")).size(), 1);
}

void MusicPlayerTest::diskRemovedWhilePlaying()
{
    env.makeDir(QStringLiteral("/udisk/Music"));
    QVERIFY(QFile::copy(env.path("/media/sounds/short.wav"), path("Music/a.wav")));
    showPlayer();
    enterFolder(QStringLiteral("/udisk/Music"));
    QVERIFY(startRow(0));
    sent.clear();
    const int from = lines.size();
    // The disk goes while playing: the list empties and the shown path is cleared.
    player->Hotplug(-1);
    QVERIFY(rowsOf(player).isEmpty());
    QCOMPARE(player->shownPath(), QString());
    // The engine is stopped as well, with its stop line.
    QVERIFY(waitForLine(QStringLiteral("PLAY_STATUS:STOP"), from) >= 0);
    QCOMPARE(comCon::Mp3Data.playState, 2);
    QVERIFY(!player->isLoading());
    // The random position is reset together with the play list.
    QCOMPARE(player->randomPosition(), -1);
    QVERIFY(sentNotation().contains(QStringLiteral("16@0.0=-1")));
    // The next mount shows the top of the disk again.
    player->Hotplug(3);
    QCOMPARE(rowsOf(player), QStringList{"Music"});
}

void MusicPlayerTest::linksOnTheDiskAreNotFollowed()
{
    // The console's storage, and a disk with links into it, to a file of its
    // own and to nothing.
    QVERIFY(env.writeFile(QStringLiteral("/Data/START/a.wav"), "precious"));
    QVERIFY(QFile::copy(env.path("/media/sounds/short.wav"), env.path("/Data/START/song.wav")));
    env.makeDir(QStringLiteral("/udisk/Music"));
    QVERIFY(env.writeFile(QStringLiteral("/udisk/Music/a.wav"), "x"));
    QVERIFY(env.writeFile(QStringLiteral("/udisk/real.wav"), "x"));
    // A link to a folder of the console, one to a console file, one to a file on the disk, and one
    // to nothing.
    QVERIFY(QFile::link(env.path("/Data"), path("linkdir")));
    QVERIFY(QFile::link(env.path("/Data/START/song.wav"), path("outside.wav")));
    QVERIFY(QFile::link(path("real.wav"), path("inside.wav")));
    QVERIFY(QFile::link(path("none.wav"), path("dangling.wav")));
    // What a recording there would leave; the console's own saves write
    // other names.
    const auto consoleFiles = [this] {
        return QDir(env.path(QStringLiteral("/Data/START")))
            .entryList({"*.wav", ".*.wav*"}, QDir::AllEntries | QDir::Hidden, QDir::Name);
    };
    QCOMPARE(consoleFiles(), (QStringList{"a.wav", "song.wav"}));

    showPlayer();
    player->Hotplug(3);
    // None of the four links is listed, even the one to a file on the disk; only the real folder
    // and file are.
    QCOMPARE(rowsOf(player), (QStringList{"Music", "real.wav"}));
    QCOMPARE(player->firstFileRow(), 1);
    QCOMPARE(player->fileCount(), 1);

    // The folder shown becomes a link to the console's storage, where a file
    // has the same name: what the list still names is not touched there.
    player->on_listView_doubleClicked(player->listModel()->index(0, 0));
    QCOMPARE(rowsOf(player), QStringList{"a.wav"});
    // The folder is swapped for a link to the console's storage, which also holds "a.wav".
    QVERIFY(QDir(path("Music")).removeRecursively());
    QVERIFY(QFile::link(env.path("/Data/START"), path("Music")));
    {
        auto yes = page::ModalAnswer::messageBox(true);
        // Deleting the row still named "a.wav" fails, so the console's file is never touched.
        player->onDeleteIndex(player->listModel()->index(0, 0));
    }
    QCOMPARE(page::takePrompt(), QStringLiteral("Delete failed !"));
    QCOMPARE(rowsOf(player), QStringList{"a.wav"});

    // Nor is a recording made there.
    Platform::setMediaDevice(QStringLiteral("media_capture_file"));
    QVERIFY(env.writeFile(QString::fromLatin1(CaptureFile), pattern(0, StereoPeriodBytes * 4)));
    // A fixed clock gives the recording a known name.
    player->setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
    // Record into the shown folder, now a link, fails instead of writing into the console's
    // storage.
    player->on_toolButton_Record_clicked();
    QVERIFY(waitForLine(QStringLiteral("RECORD_STATUS:ERROR")) >= 0);
    QCOMPARE(page::takePrompt(), QStringLiteral("Record failure !"));
    QCOMPARE(comCon::Mp3Data.playState, 2);

    QCOMPARE(consoleFiles(), (QStringList{"a.wav", "song.wav"}));
    QCOMPARE(env.readFile(QStringLiteral("/Data/START/a.wav")), QByteArray("precious"));
    // The console's files are removed here, because init only empties the disks.
    QVERIFY(QFile::remove(env.path("/Data/START/a.wav")) && QFile::remove(env.path("/Data/START/song.wav")));
    // Every link is still a link: none was replaced or followed.
    for (const char* link : {"linkdir", "outside.wav", "inside.wav", "dangling.wav", "Music"})
        QVERIFY2(QFileInfo(path(QString::fromLatin1(link))).isSymLink(), link);
}

void MusicPlayerTest::strangeNamesListAndGo_data()
{
    QTest::addColumn<QString>("name");
    // Names with control characters, markup, percent signs and CJK, each listed, asked about and
    // deleted by its exact name.
    QTest::newRow("tab") << QStringLiteral("a\tb.wav");
    QTest::newRow("line feed") << QStringLiteral("line\nfeed.mp3");
    QTest::newRow("escape and delete") << QStringLiteral("\x1b[2J\x7f.flac");
    QTest::newRow("backslash") << QStringLiteral("back\\slash.wav");
    QTest::newRow("dots") << QStringLiteral("a..b...wav");
    QTest::newRow("markup") << QStringLiteral("<b>bold &amp; <br>.wav");
    QTest::newRow("percent arguments") << QStringLiteral("%1 %2.wav");
    QTest::newRow("CJK") << QStringLiteral("演出 一.wav");
}

void MusicPlayerTest::strangeNamesListAndGo()
{
    QFETCH(QString, name);
    QVERIFY(env.writeFile(QStringLiteral("/udisk/") + name, "x"));
    QVERIFY(env.writeFile(QStringLiteral("/udisk/other.wav"), "x"));
    showPlayer();
    player->Hotplug(3);
    QStringList listed{name, QStringLiteral("other.wav")};
    // The expected order compares names without regard to case, as the list does.
    std::sort(listed.begin(), listed.end(), [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
    QCOMPARE(rowsOf(player), listed);

    // The file of that very name goes, and only it.
    QString question;
    {
        auto yes = page::ModalAnswer::messageBox(true, &question);
        player->onDeleteIndex(player->listModel()->index(listed.indexOf(name), 0));
    }
    // The question names the file as it is, including markup and percent signs.
    QCOMPARE(question, QStringLiteral("Really want to delete <%1> ?").arg(name));
    QCOMPARE(page::takePrompt(), QString());
    // That file alone goes; the other file and its row stay.
    QVERIFY(!QFileInfo::exists(path(name)));
    QCOMPARE(rowsOf(player), QStringList{"other.wav"});
    QVERIFY(QFileInfo::exists(path(QStringLiteral("other.wav"))));
}

// ------------------------------------------------------------ recording

void MusicPlayerTest::recordingsAreNamedKeptOrDropped()
{
    Platform::setMediaDevice(QStringLiteral("media_capture_file"));
    // Four periods of pattern data for the capture device to read.
    QVERIFY(env.writeFile(QString::fromLatin1(CaptureFile), pattern(0, StereoPeriodBytes * 4)));
    const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 9));
    // A fixed clock: every recording in this case starts in the same second.
    player->setClock([at] { return at; });
    showPlayer();
    player->Hotplug(3);

    // Three recordings in one second, each three ticks long, each ended by
    // the engine at its size limit.
    const QStringList names{"20240305_14-07-09.wav", "20240305_14-07-09_1.wav", "20240305_14-07-09_2.wav"};
    for (int n = 0; n < names.size(); ++n) {
        sent.clear();
        const int from = lines.size();
        player->on_toolButton_Record_clicked();
        // Record sets status 3, and the label shows the new name.
        QCOMPARE(comCon::Mp3Data.statusCode, 3);
        QCOMPARE(child<QLabel>(player, QStringLiteral("label_name"))->text(), names[n]);
        for (int tick = 0; tick < 3; ++tick) {
            // A timer event with the record clock's id, sent directly, counts as one tick without
            // waiting a second.
            QTimerEvent clockTick(player->recordClock());
            QCoreApplication::sendEvent(player, &clockTick);
        }
        // The engine ends each recording at the two-second limit set in init.
        QVERIFY(waitForLine(QStringLiteral("RECORD_STATUS:END"), from) >= 0);
        // Each kept recording is listed at once; after recording n the list holds n + 1 names.
        QCOMPARE(rowsOf(player), names.mid(0, n + 1));
        QVERIFY(QFile::exists(path(names[n])));
        QCOMPARE(player->fileCount(), n + 1);
        QCOMPARE(comCon::Mp3Data.playState, 2);
        // Two announcements per recording.
        QCOMPARE(sentNotation(), (QStringList{"16@0.0=-1", "16@0.0=-1"}));
    }

    // Stopped before the third tick: not kept.
    const int from = lines.size();
    // Started and stopped at once, before any tick.
    player->on_toolButton_Record_clicked();
    const QString shortOne = player->recordingPath();
    player->on_toolButton_Record_clicked();
    // The stop raises the indicator while the state is still 3.
    QVERIFY(player->isLoading());
    QCOMPARE(comCon::Mp3Data.playState, 3);
    QVERIFY(waitForLine(QStringLiteral("RECORD_STATUS:END"), from) >= 0);
    // The short recording is deleted and reported as abnormal.
    QVERIFY(!QFile::exists(shortOne));
    QCOMPARE(page::takePrompt(), QStringLiteral("The recording is abnormal!"));
    QCOMPARE(rowsOf(player), names);
    QVERIFY(!player->isLoading());
    QCOMPARE(comCon::Mp3Data.statusCode, 4);

    // A refused recording.
    player->engine()->setFreeSpaceQuery([](const QByteArray&) { return quint64(0); });
    player->on_toolButton_Record_clicked();
    QVERIFY(waitForLine(QStringLiteral("RECORD_SIZE_STATUS:ERROR")) >= 0);
    QCOMPARE(page::takePrompt(), QStringLiteral("not enough disk space !"));
    QCOMPARE(comCon::Mp3Data.playState, 2);
}

void MusicPlayerTest::recordsAndDeletesOnTheDiskShown_data()
{
    QTest::addColumn<QStringList>("mounts");   // the partitions in the mount table
    // Row index of the partition opened first; -1 keeps the disk's top shown.
    QTest::addColumn<int>("open");             // the partition row opened first; -1 for none
    QTest::addColumn<QString>("disk");         // where the recording goes
    QTest::addColumn<QString>("other");        // stays empty

    QTest::newRow("one disk at /udisk2") << QStringList{"/udisk2"} << -1 << "/udisk2" << "/udisk";
    QTest::newRow("/udisk beside /udisk2") << QStringList{"/udisk", "/udisk2"} << 0 << "/udisk" << "/udisk2";
    QTest::newRow("/udisk2 beside /udisk") << QStringList{"/udisk", "/udisk2"} << 1 << "/udisk2" << "/udisk";
}

void MusicPlayerTest::recordsAndDeletesOnTheDiskShown()
{
    QFETCH(QStringList, mounts);
    QFETCH(int, open);
    QFETCH(QString, disk);
    QFETCH(QString, other);
    Platform::setMediaDevice(QStringLiteral("media_capture_file"));
    QVERIFY(env.writeFile(QString::fromLatin1(CaptureFile), pattern(0, StereoPeriodBytes * 4)));
    const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 9));
    player->setClock([at] { return at; });
    QVERIFY(env.mountUsbDisk(mounts));
    showPlayer();
    player->Hotplug(3);
    // Opens the partition row, so recording goes to the disk shown.
    if (open >= 0)
        player->on_listView_doubleClicked(player->listModel()->index(open, 0));
    QCOMPARE(player->shownPath(), env.path(disk));
    QCOMPARE(rowsOf(player), QStringList());

    const int from = lines.size();
    player->on_toolButton_Record_clicked();
    for (int tick = 0; tick < 3; ++tick) {
        QTimerEvent clockTick(player->recordClock());
        QCoreApplication::sendEvent(player, &clockTick);
    }
    QVERIFY(waitForLine(QStringLiteral("RECORD_STATUS:END"), from) >= 0);
    const QString recording = env.path(disk + QStringLiteral("/20240305_14-07-09.wav"));
    // More than the 44 bytes of a bare WAV header, so samples were written.
    QVERIFY(QFileInfo(recording).size() > 44);
    QCOMPARE(rowsOf(player), QStringList{"20240305_14-07-09.wav"});

    {
        auto yes = page::ModalAnswer::messageBox(true);
        player->onDeleteIndex(player->listModel()->index(0, 0));
    }
    QCOMPARE(page::takePrompt(), QString());
    QVERIFY(!QFile::exists(recording));
    QCOMPARE(rowsOf(player), QStringList());
    // The other root stays empty: nothing was recorded or left there.
    QVERIFY(QDir(env.path(other)).isEmpty());
}

void MusicPlayerTest::recordingNeedsTheDiskMounted()
{
    Platform::setMediaDevice(QStringLiteral("media_capture_file"));
    QVERIFY(env.writeFile(QString::fromLatin1(CaptureFile), pattern(0, StereoPeriodBytes * 4)));
    showPlayer();
    player->Hotplug(3);
    // Gone without a word to the page, which still lists it.
    QVERIFY(env.mountUsbDisk({}));
    sent.clear();
    const int from = lines.size();
    player->on_toolButton_Record_clicked();
    // Refused before the engine is asked: no announcement, no engine line, no file.
    QCOMPARE(page::takePrompt(), QStringLiteral("Please insert U disk !"));
    QCOMPARE(comCon::Mp3Data.playState, 2);
    QCOMPARE(sentNotation(), QStringList());
    QCOMPARE(lines.size(), from);
    QVERIFY(QDir(env.path(QStringLiteral("/udisk"))).isEmpty());
}

// ------------------------------------------------------------ time bar

void MusicPlayerTest::timeBarSeeks()
{
    QVERIFY(QFile::copy(env.path("/media/sounds/long.wav"), path("long.wav")));
    showPlayer();
    player->Hotplug(3);
    QVERIFY(startRow(0));
    // The bar's range equals long.wav's 245 seconds.
    QCOMPARE(child<QSlider>(player, QStringLiteral("horizontalSlider_CTime"))->maximum(), 245);
    auto* bar = child<QWidget>(player, QStringLiteral("widget_time"));
    auto* slider = child<QSlider>(player, QStringLiteral("horizontalSlider_CTime"));
    // The slider lies at x 559 to 1049 inside the bar; the x values below are chosen relative to
    // it.
    QCOMPARE(slider->geometry(), QRect(559, 30, 491, 40));
    // Events are sent straight to the bar at y 80, the second button state empty only on release.
    const auto mouse = [bar](QEvent::Type type, int x) {
        QMouseEvent event(type, QPointF(x, 80), bar->mapToGlobal(QPoint(x, 80)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &event);
    };
    // The engine is held at the sink between the seeks; a seek shows as
    // its second once the engine is let go again.
    sink->allowMore(StereoPeriodBytes);
    const auto seekedTo = [this](int from, int second) {
        // 48 more periods let the engine run far enough to report the second it was sent to.
        sink->allowMore(StereoPeriodBytes * 48);
        return waitForLine(QStringLiteral("CURRENT_TIME:%1").arg(second), from) >= 0;
    };

    // A drag from near the handle.
    player->Read_Data(QStringLiteral("CURRENT_TIME:50"));
    int from = lines.size();
    // With 50 of 245 over 491 px, the handle sits near 559 + 50 × 491 / 245 ≈ 659. Dragging 100 px
    // is about 49.9 s, so the seek lands on 99.
    mouse(QEvent::MouseButtonPress, 659);
    mouse(QEvent::MouseMove, 759);
    mouse(QEvent::MouseButtonRelease, 759);
    QVERIFY(seekedTo(from, 99));

    // Far from the handle: nothing; three steps forward: one seek.
    player->Read_Data(QStringLiteral("CURRENT_TIME:50"));
    from = lines.size();
    // x 900 is far from the handle at 659: the press starts neither a drag nor a step.
    mouse(QEvent::MouseButtonPress, 900);
    mouse(QEvent::MouseButtonRelease, 900);
    QVERIFY(!stepPending(player));
    for (int step = 0; step < 3; ++step) {
        // x 1100 lies right of the slider's end. Each tap adds one second to the pending target:
        // 50 + 3 = 53.
        mouse(QEvent::MouseButtonPress, 1100);
        mouse(QEvent::MouseButtonRelease, 1100);
    }
    QVERIFY(stepPending(player));
    // The step timer fires once for all three taps.
    QTRY_VERIFY_WITH_TIMEOUT(!stepPending(player), WaitMs);
    QVERIFY(seekedTo(from, 53));
    // Only the last step's target was sought.
    QCOMPARE(lines.mid(from).filter(QRegularExpression(QStringLiteral("^CURRENT_TIME:5[0-2]$"))), QStringList());
}

// ------------------------------------------------------------ peers

void MusicPlayerTest::peersCommands()
{
    for (const char* name : {"1.wav", "2.wav"})
        QVERIFY(QFile::copy(env.path("/media/sounds/short.wav"), path(QString::fromLatin1(name))));
    showPlayer();
    player->Hotplug(3);

    // Stop while stopped: no indicator is left up.
    player->onHandleUI(message(CTL_PLAYER_CMD, unionCH(12, 0), 5));
    QVERIFY(!player->isLoading());

    // Play by number, with numbers from anywhere.
    for (int refer : {0, -1, 3, INT_MAX, INT_MIN}) {
        MessageCtl play = message(CTL_PLAYER_CMD, unionCH(12, 0), 6);
        play.refer = refer;
        player->onHandleUI(play);
        QCOMPARE(comCon::Mp3Data.playState, 2);
    }
    MessageCtl second = message(CTL_PLAYER_CMD, unionCH(12, 0), 6);
    second.refer = 2;
    // Number 2 plays "2.wav", row 1.
    player->onHandleUI(second);
    QVERIFY(waitForLine(QStringLiteral("MP3_INFO:")) >= 0);
    QVERIFY(lines.filter(QStringLiteral("MP3_INFO:")).value(0).contains(QLatin1String("/2.wav:")));
    QTRY_COMPARE_WITH_TIMEOUT(player->playingRow(), 1, WaitMs);

    // A mode from a peer, then a stop.
    comCon::Mp3Data.playMode = 0x103;
    player->onHandleUI(message(CTL_PLAYER_CMD, unionCH(12, 0), 4));
    QCOMPARE(player->mode(), 3);
    const int from = lines.size();
    player->onHandleUI(message(CTL_PLAYER_CMD, unionCH(12, 0), 5));
    QVERIFY(waitForLine(QStringLiteral("PLAY_STATUS:STOP"), from) >= 0);
    QVERIFY(!player->isLoading());
    // Commands beyond the table change nothing.
    for (int value : {7, -1, 255, INT_MAX})
        player->onHandleUI(message(CTL_PLAYER_CMD, unionCH(12, 0), value));
    QCOMPARE(comCon::Mp3Data.playState, 2);
}

void MusicPlayerTest::hostileEchoesChangeNothing()
{
    showPlayer();
    player->Hotplug(3);
    // The peers' player commands play and record (peersCommands); every
    // other kind leaves the image.
    const QByteArray before(reinterpret_cast<const char*>(comCon::UserData), comCon::IMAGE_SIZE);
    for (const MessageCtl& msg : page::hostileEchoes(unionCH(12, 0))) {
        // Player commands are left out, because they start play or recording.
        if (msg.CTL != CTL_PLAYER_CMD)
            player->onHandleUI(msg);
    }
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(comCon::UserData), comCon::IMAGE_SIZE), before);
}

void MusicPlayerTest::gallery()
{
    env.makeDir(QStringLiteral("/udisk/Live 2024"));
    for (const char* name : {"Opening.mp3", "Walk-in.wav", "Interval.flac"})
        QVERIFY(env.writeFile(QStringLiteral("/udisk/") + name, "x"));
    // Routes, levels and eight-channel mode give the pictures varied values: play levels 190, 170
    // down to 50 and record levels 120 up to 190.
    comCon::tail().playRoute[0] = unionCH(10, 0);
    comCon::tail().playRoute[1] = unionCH(10, 1);
    comCon::tail().recordRoute[0] = unionCH(3, 0);
    comCon::tail().recordRoute[1] = unionCH(2, 1);
    comCon::tail().mp3TdmSw = 127;
    for (int n = 0; n < 8; ++n) {
        comCon::tail().playLevel[n] = static_cast<unsigned char>(190 - 20 * n);
        comCon::tail().recordLevel[n] = static_cast<unsigned char>(120 + 10 * n);
    }
    comCon::tail().playerMaster = 190;
    showPlayer();
    player->Hotplug(3);

    // Takes the named picture in each language; init runs first, so every text is rebuilt in that
    // language before `show` sets up the view.
    const auto shoot = [this](const QString& name, const std::function<void()>& show) {
        return gallery::shootInLanguages(player, name, [this, show] {
            player->init();
            show();
        });
    };
    QVERIFY(shoot(QStringLiteral("player_song_list"), [] {}));
    QVERIFY(shoot(QStringLiteral("player_record_config"), [this] { player->onbuttonGroupSlot(1); }));
    QVERIFY(shoot(QStringLiteral("player_play_config"), [this] { player->onbuttonGroupSlot(2); }));
    // The four picker tabs, by index, each shot with the picker of play 3 open.
    const char* tabs[] = {"main_input", "main_output", "expand_input", "expand_output"};
    for (int tab = 0; tab < 4; ++tab) {
        QVERIFY(shoot(QStringLiteral("player_picker_%1").arg(QLatin1String(tabs[tab])), [this, tab] {
            player->onbuttonGroupSlot(2);
            player->onPlayGroupSlots(2);
            player->onTypeSelectGroupSlots(tab);
        }));
    }
}

// Creates the application and runs every slot of the test object in order.
QTEST_MAIN(MusicPlayerTest)
#include "test_musicplayer.moc"
