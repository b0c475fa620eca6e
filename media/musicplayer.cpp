/*
 * Drives the music page. A UsbBrowser lists the disk's audio files and a SoundCardCtl worker plays
 * and records them, sending text status lines back through Read_Data. Read_Data dispatches each
 * line by its tag to handlers that update the labels, the slider and the shared comCon::Mp3Data.
 * Play state lives in Mp3Data.playState, so init can rebuild the page from it, and statusCode is
 * the code that announcePlayer reports to peers. startIndex and startRow hold the row just
 * requested; onFileInfo promotes them to playIndex and playRow once the engine names the file.
 * Main-window messages reach handlers through the kRoutes table.
 */
#include "media/musicplayer.h"

#include "ui_musicplayer.h"

#include "core/comcon_convert.h"
#include "core/comcon_image_access.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "core/comcon_text.h"
#include "core/platform.h"
#include "media/media_log.h"
#include "mediaengine/soundcardctl.h"
#include "media/usbbrowser.h"
#include "widgets/pagecaptions.h"
#include "widgets/pageedits.h"
#include "widgets/promptbox.h"
#include "widgets/qprogressindicator.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTimer>

#include <cstdlib>

namespace {

constexpr int kPromptMs = 3000;
// Player states in comCon::Mp3Data, and what the peers are told.
constexpr int kPaused = 0;
constexpr int kPlaying = 1;
constexpr int kStopped = 2;
constexpr int kRecording = 3;
constexpr int kStatusPlaying = 1;
constexpr int kStatusPaused = 2;
constexpr int kStatusRecording = 3;
constexpr int kStatusStopped = 4;

const char* const kIconPlay = ":/new/prefix1/image/play.png";
const char* const kIconPause = ":/new/prefix1/image/pause.png";
const char* const kIconRecord = ":/new/prefix1/image/record.png";
const char* const kIconStop = ":/new/prefix1/image/stop.png";

const PageEdit::EditLog kHandleLog{"MusicPlayer::onHandleUI", lcMedia};

// Gives a null QString for languages outside 0..2; callers test isNull so the widget keeps its old
// text.
QString pick(int language, const QString& english, const QString& simplified, const QString& traditional)
{
    switch (language) {
    case 0: return english;
    case 1: return simplified;
    case 2: return traditional;
    default: return QString();
    }
}

} // namespace

// Each entry sends one control id, for any channel, to a handler; onHandleUI matches every message
// against this table.
const MusicPlayer::Route MusicPlayer::kRoutes[] = {
    {CTL_SELECT_CH, UiScope::AnyChannel, &MusicPlayer::onRefresh},
    {CTL_ALL_UPDATE, UiScope::AnyChannel, &MusicPlayer::onRefresh},
    {CTL_RECORD_ROUTE, UiScope::AnyChannel, &MusicPlayer::onRecordRoute},
    {CTL_PLAY_ROUTE, UiScope::AnyChannel, &MusicPlayer::onPlayRoute},
    {CTL_FADER, UiScope::AnyChannel, &MusicPlayer::onVolumes},
    {CTL_PLAYER_CMD, UiScope::AnyChannel, &MusicPlayer::onPlayerCommand},
};

// random and clock start as std::rand and the current time; setRandomSource and setClock can
// replace them.
MusicPlayer::MusicPlayer(QWidget* parent)
    : QWidget(parent),
      ui(new Ui::MusicPlayer),
      jumpTimer(new QTimer(this)),
      tipTimer(new QTimer(this)),
      random([] { return std::rand(); }),
      clock([] { return QDateTime::currentDateTime(); }),
      sliderHighlight(PageStyle::SendFaderPlain, PageStyle::SendFaderFocus)
{
    ui->setupUi(this);
    ui->widget_time->installEventFilter(this);

    browser = new UsbBrowser(ui->listView, ui->label_CurrentPath, ui->widget_Path_Info,
                             {QStringLiteral("*.mp3"), QStringLiteral("*.wav"), QStringLiteral("*.ape"),
                              QStringLiteral("*.flac"), QStringLiteral("*.dff")},
                             QStringLiteral(":/new/prefix1/image/IMP3.png"), this);
    model = browser->model();
    connect(browser, &UsbBrowser::deleteRequested, this, &MusicPlayer::onDeleteIndex);
    connect(browser, &UsbBrowser::upRequested, this, &MusicPlayer::JumpPreDir);

    // The status signal is connected before start so that the worker's first lines reach
    // Read_Data.
    soundCard = std::make_unique<SoundCardCtl>();
    connect(soundCard.get(), &SoundCardCtl::sigMessageData, this, &MusicPlayer::Read_Data);
    soundCard->start(QThread::InheritPriority);

    setMp3ModeIcon(playMode);
    // The engine is idle at construction, and the shared state has to say so before any status
    // line arrives.
    comCon::Mp3Data.playState = kStopped;

    loadingIndicator = new QProgressIndicator(ui->widget_List);
    loadingIndicator->setGeometry(435, 220, 100, 100);
    loadingIndicator->setColor(QColor(0, 85, 255));
    loadingIndicator->hide();

    jumpTimer->setSingleShot(true);
    tipTimer->setSingleShot(true);
    connect(jumpTimer, &QTimer::timeout, this, &MusicPlayer::onPlayJump);
    connect(tipTimer, &QTimer::timeout, this, &MusicPlayer::onTimerHide);

    setupRouting();
}

MusicPlayer::~MusicPlayer()
{
    // The engine's lines go nowhere once its threads are joined.
    soundCard->finish();
    delete ui;
}

// An empty function falls back to std::rand, so random is never left empty.
void MusicPlayer::setRandomSource(RandomSource source)
{
    random = source ? std::move(source) : RandomSource([] { return std::rand(); });
}

void MusicPlayer::setClock(Clock source)
{
    clock = source ? std::move(source) : Clock([] { return QDateTime::currentDateTime(); });
}

QString MusicPlayer::shownPath() const
{
    return browser->currentPath();
}

QStringList MusicPlayer::mounts() const
{
    return browser->mounts();
}

bool MusicPlayer::isRecording() const
{
    return comCon::Mp3Data.playState == kRecording;
}

// Channel count handed to SoundCardCtl::play: 8 when mp3TdmSw is set, otherwise 0.
int MusicPlayer::channelMode() const
{
    return comCon::tail().mp3TdmSw != 0 ? 8 : 0;
}

// Rebuilds every label from comCon::Mp3Data, so the page shows what is playing even after it was
// left.
void MusicPlayer::init()
{
    SetText();
    onbuttonGroupSlot(0);
    tdmInit();
    reloadVolumes();
    setLavelText(ui->label_name, comCon::mp3FileName());
    ui->label_time->setText(dataTotime(comCon::Mp3Data.currentTime));
    ui->label_total_time->setText(dataTotime(comCon::Mp3Data.totalTime));
    ui->horizontalSlider_CTime->setValue(comCon::Mp3Data.currentTime);
}

void MusicPlayer::SetText()
{
    const int language = comCon::SysData.language;
    const QString title = pick(language, QStringLiteral("  Music player"), QStringLiteral("  音乐播放器"),
                               QStringLiteral("  音樂播放器"));
    if (!title.isNull())
        ui->label_title->setText(title);
    setMp3SetText();
}

void MusicPlayer::setMp3SetText()
{
    for (int n = 0; n < 8; ++n) {
        setPlayText(n);
        setRecordText(n);
    }
    PlayerLegs::writePickerCaptions(this);
    const QVector<PageCaption> captions{
        {ui->toolButton_List, QStringLiteral("Song List"), QStringLiteral("歌曲列表"), QStringLiteral("歌曲列表")},
        {ui->toolButton_Record_Set, QStringLiteral("Record Config"), QStringLiteral("录音设置"),
         QStringLiteral("錄音設置")},
        {ui->toolButton_Play_Set, QStringLiteral("Play Config"), QStringLiteral("播放设置"), QStringLiteral("播放設置")},
        {ui->checkBox_CH2, QStringLiteral("2 Channels"), QStringLiteral("2 通道"), QStringLiteral("2 通道")},
        {ui->checkBox_CH8, QStringLiteral("8 Channels"), QStringLiteral("8 通道"), QStringLiteral("8 通道")},
    };
    PageCaptions::write(captions, comCon::SysData.language);
}

void MusicPlayer::notify(const QString& english, const QString& simplified, const QString& traditional, bool wait)
{
    const QString text = pick(comCon::SysData.language, english, simplified, traditional);
    if (!text.isNull())
        promptBox::showPromptBox(comCon::BaseWindows, text, kPromptMs, wait ? 1 : 0);
}

void MusicPlayer::announcePlayer()
{
    sendSignal(CTL_PLAYER, unionCH(0, 0), -1);
}

// Formats seconds as mm:ss with both parts padded to two digits; 125 gives minutes 2 and rest 5,
// so "02:05", and 754 gives "12:34". Minutes past 99 just grow.
QString MusicPlayer::dataTotime(int seconds)
{
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    const QString pattern = minutes < 10 ? (rest > 9 ? QStringLiteral("0%1:%2") : QStringLiteral("0%1:0%2"))
                                         : (rest > 9 ? QStringLiteral("%1:%2") : QStringLiteral("%1:0%2"));
    return pattern.arg(minutes).arg(rest);
}

void MusicPlayer::setLavelText(QLabel* label, const QString& text)
{
    const QFontMetrics metrics(label->font());
    const int width = label->width();
    // With a 200 px label, text 181 px wide or more is elided to fit 180 px, leaving room at the
    // right edge.
    if (metrics.horizontalAdvance(text) >= width - 19)
        label->setText(metrics.elidedText(text, Qt::ElideRight, width - 20));
    else
        label->setText(text);
}

// The play button shows the play icon only while playing, and the record button shows stop only
// while recording. statusCode maps playing to 1, paused to 2 and recording to 3; any other state
// gives 4.
void MusicPlayer::setMp3StatusIcon()
{
    const int state = comCon::Mp3Data.playState;
    const char* play = state == kPlaying ? kIconPlay : kIconPause;
    const char* record = state == kRecording ? kIconStop : kIconRecord;
    int status = kStatusStopped;
    if (state == kPlaying)
        status = kStatusPlaying;
    else if (state == kPaused)
        status = kStatusPaused;
    else if (state == kRecording)
        status = kStatusRecording;
    ui->toolButton_play->setIcon(QIcon(QString::fromLatin1(play)));
    ui->toolButton_Record->setIcon(QIcon(QString::fromLatin1(record)));
    comCon::Mp3Data.statusCode = status;
}

void MusicPlayer::setMp3ModeIcon(int mode)
{
    static const char* const icons[] = {":/new/prefix1/image/sequence.png", ":/new/prefix1/image/single.png",
                                        ":/new/prefix1/image/random.png"};
    // Modes 1, 2 and 3 pick the sequence, single and random icons; any other value leaves the icon
    // as it was.
    if (mode >= 1 && mode <= 3)
        ui->toolButton_Mode->setIcon(QIcon(QString::fromLatin1(icons[mode - 1])));
}

// isAnimated guards against restarting an indicator that is already running. The loading flag
// blocks the play and stop buttons until HideLoad runs.
void MusicPlayer::LoadMp3()
{
    if (loadingIndicator->isAnimated())
        return;
    loading = true;
    loadingIndicator->raise();
    loadingIndicator->show();
    loadingIndicator->startAnimation();
}

void MusicPlayer::HideLoad()
{
    if (!loadingIndicator->isAnimated())
        return;
    loading = false;
    loadingIndicator->hide();
    loadingIndicator->stopAnimation();
}

// Transport.

void MusicPlayer::on_toolButton_play_clicked()
{
    // Ignored while the indicator runs, with no mounted disk or shown folder, or during a
    // recording.
    if (loading || browser->mounts().isEmpty() || browser->currentPath().isEmpty() || isRecording())
        return;
    if (comCon::Mp3Data.playState == kStopped) {
        const QModelIndex current = ui->listView->currentIndex();
        const strListFileInfo info = current.isValid() ? rowInfo(current.row()) : strListFileInfo();
        // A current row with kind 1 and playMark 0 plays directly. Otherwise a folder without
        // audio files is reported, or play starts at the folder's first file row, dirFirstRow.
        if (current.isValid() && info.kind == 1 && info.playMark == 0) {
            startIndex = QPersistentModelIndex(model->index(current.row(), 0));
            startRow = current.row();
            mplayer_play(info.path);
        } else if (dirFileCount == 0) {
            notify(QStringLiteral("There are no audio files in the current directory!"),
                   QStringLiteral("当前目录无音频文件！"), QStringLiteral("當前目錄無音頻文件！"));
            return;
        } else {
            on_listView_doubleClicked(model->index(dirFirstRow, 0));
        }
    } else {
        // From playing or paused this only asks the engine to toggle; the state itself changes
        // when a PLAY_STATUS line comes back.
        mplayer_pause();
    }
    setMp3StatusIcon();
}

void MusicPlayer::mplayer_play(const QString& path)
{
    // A negative result means nothing started, so the state and counters stay untouched.
    if (soundCard->play(path, channelMode()) < 0)
        return;
    // onPlayEnd compares this count before and after mplayer_next to tell whether anything new
    // began.
    ++filesStarted;
    comCon::Mp3Data.playState = kPlaying;
    comCon::Mp3Data.statusCode = kStatusPlaying;
    const QString folder = prePathStringHandle(path);
    // The first file, or one from another folder, takes its row range and count from the folder
    // now shown; only a change of folder drops PlayHash. playFolder is set later, in onFileInfo.
    if (playFolder.isEmpty()) {
        playFirstRow = dirFirstRow;
        playFileCount = dirFileCount;
    } else if (playFolder != folder) {
        playFirstRow = dirFirstRow;
        playFileCount = dirFileCount;
        PlayHash.clear();
    }
    // A path without "/" gives lastIndexOf -1, so the whole path becomes the name.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    comCon::setMp3FileName(name);
    setLavelText(ui->label_name, name);
}

void MusicPlayer::mplayer_pause()
{
    // Pauses when playing and resumes otherwise.
    soundCard->setPause(comCon::Mp3Data.playState == kPlaying);
}

void MusicPlayer::on_toolButton_stop_clicked()
{
    if (loading)
        return;
    // The peers are told in both cases, so pressing stop while already stopped still sends a
    // status.
    if (comCon::Mp3Data.playState != kStopped)
        CtlStop();
    announcePlayer();
}

void MusicPlayer::CtlStop()
{
    soundCard->stop();
    endPlayList();
    if (recordTimerId != -1) {
        killTimer(recordTimerId);
        recordTimerId = -1;
    }
    // The indicator stays up until the engine's PLAY_STATUS:STOP line reaches HideLoad.
    LoadMp3();
}

void MusicPlayer::Stop_clear()
{
    comCon::Mp3Data.playState = kStopped;
    comCon::Mp3Data.statusCode = kStatusStopped;
    playPath.clear();
    playFolder.clear();
    playRow = -1;
    // The transport shows the stop whichever folder the list shows, and so
    // does the page when it is entered again (init reads the shared state).
    comCon::setMp3FileName(QString());
    comCon::Mp3Data.currentTime = 0;
    comCon::Mp3Data.totalTime = 0;
    setMp3StatusIcon();
    ui->label_name->clear();
    ui->label_time->setText(dataTotime(0));
    ui->label_total_time->setText(dataTotime(0));
    ui->horizontalSlider_CTime->setValue(0);
    // The mark is cleared before playIndex is reset; the other order would lose the row that
    // played.
    setRowMark(playIndex, 0);
    playIndex = QPersistentModelIndex();
}

void MusicPlayer::endPlayList()
{
    PlayHash.clear();
    RandomList.clear();
    randomFolder.clear();
    randomPos = -1;
}

void MusicPlayer::clear()
{
    CtlStop();
    if (isRecording())
        rec_Stop_clear();
    else if (comCon::Mp3Data.playState != kStopped)
        Stop_clear();
    // Lowers the indicator CtlStop just raised, since the page is reset without waiting for the
    // engine's stop line.
    HideLoad();
    browser->clear();
}

// Status lines of the engine.

void MusicPlayer::Read_Data(QString tr)
{
    qCDebug(lcMedia) << "MusicPlayer::Read_Data" << tr << playIndex.isValid() << comCon::Mp3Data.playState;
    // Only the first matching tag is handled; a line is never passed to two handlers.
    if (tr.contains(QLatin1String("CURRENT_TIME:")))
        onCurrentTime(tr);
    else if (tr.contains(QLatin1String("TOTAL_TIME:")))
        onTotalTime(tr);
    else if (tr.contains(QLatin1String("MP3_INFO:")))
        onFileInfo(tr);
    else if (tr.contains(QLatin1String("PLAY_STATUS:END")))
        onPlayEnd();
    else if (tr.contains(QLatin1String("PLAY_STATUS:STOP"))) {
        Stop_clear();
        HideLoad();
        announcePlayer();
        // A recording asked for during playback starts only now that the engine has reported its
        // stop.
        if (recordAfterStop) {
            recordAfterStop = false;
            on_toolButton_Record_clicked();
        }
    } else if (tr.contains(QLatin1String("PLAY_STATUS:PLAY"))) {
        // A file that plays breaks the run of failures that onPlayError counts.
        failuresInARow = 0;
        onPlayShown(kPlaying, kStatusPlaying, 1);
    } else if (tr.contains(QLatin1String("PLAY_STATUS:PAUSE")))
        onPlayShown(kPaused, kStatusPaused, 2);
    else if (tr.contains(QLatin1String("PLAY_STATUS:ERROR")))
        onPlayError();
    else if (tr.contains(QLatin1String("RECORD_SIZE_STATUS:ERROR")))
        onRecordFailed(QStringLiteral("not enough disk space !"), QStringLiteral("磁盘空间不足!"),
                       QStringLiteral("磁盤空間不足!"));
    else if (tr.contains(QLatin1String("RECORD_STATUS:ERROR")))
        onRecordFailed(QStringLiteral("Record failure !"), QStringLiteral("录音失败 !"), QStringLiteral("錄音失敗 !"));
    else if (tr.contains(QLatin1String("RECORD_STATUS:END")))
        onRecordEnd();
}

void MusicPlayer::onCurrentTime(const QString& line)
{
    // 13 is the length of "CURRENT_TIME:"; "CURRENT_TIME:65.4" gives 65 seconds, shown as "01:05".
    // Zero, which toFloat also returns for text it cannot read, leaves the display as it was.
    currentTime = line.mid(line.indexOf(QLatin1String("CURRENT_TIME:")) + 13).toFloat();
    if (currentTime == 0)
        return;
    const int seconds = int(currentTime);
    comCon::Mp3Data.currentTime = seconds;
    ui->label_time->setText(dataTotime(seconds));
    ui->horizontalSlider_CTime->setValue(seconds);
}

void MusicPlayer::onTotalTime(const QString& line)
{
    // 11 is the length of "TOTAL_TIME:"; the slider's range follows the length.
    const float total = line.mid(line.indexOf(QLatin1String("TOTAL_TIME:")) + 11).toFloat();
    // A length that is not a number, negative or beyond any file is unknown.
    totalTime = total > 0 && total < 1e9f ? quint32(total) : 0;
    comCon::Mp3Data.totalTime = qint32(totalTime);
    ui->label_total_time->setText(dataTotime(int(totalTime)));
    ui->horizontalSlider_CTime->setRange(0, int(totalTime));
}

void MusicPlayer::onFileInfo(const QString& line)
{
    // "MP3_INFO:<path>:<rate>:<channels>": the path may hold ":" itself.
    QString fields = line.mid(line.indexOf(QLatin1String("MP3_INFO:")) + 9);
    const int channels = fields.lastIndexOf(QLatin1Char(':'));
    // With "/u/a:b.mp3:44100:2", channels is the last ":" and rate the one before 44100, so the
    // path is "/u/a:b.mp3". A line with fewer than two colons is ignored.
    const int rate = channels > 0 ? fields.lastIndexOf(QLatin1Char(':'), channels - 1) : -1;
    if (rate < 0)
        return;
    playPath = fields.left(rate);
    playFolder = prePathStringHandle(playPath);
    playRow = startRow;
    comCon::Mp3Data.fileCount = playFileCount;
    // Track number within the playing folder: with playFirstRow 3 and playRow 5 it is 3.
    comCon::Mp3Data.trackNumber = playRow - playFirstRow + 1;
    const QString name = playPath.mid(playPath.lastIndexOf(QLatin1Char('/')) + 1);
    comCon::setMp3FileName(name);
    setLavelText(ui->label_name, name);
    playIndex = startIndex;
    CreateRandomList();
}

void MusicPlayer::onPlayEnd()
{
    // With no play list to go on in (another folder shown and no snapshot
    // of the playing one), the player has stopped: nothing plays any more.
    const int before = filesStarted;
    // filesStarted rises only when mplayer_play got a start from the engine.
    mplayer_next();
    if (filesStarted != before)
        return;
    Stop_clear();
    endPlayList();
    announcePlayer();
}

void MusicPlayer::onPlayShown(int state, int statusCode, int mark)
{
    comCon::Mp3Data.playState = state;
    comCon::Mp3Data.statusCode = statusCode;
    setMp3StatusIcon();
    if (playIndex.isValid()) {
        // The row is marked 1 while playing and 2 while paused, and is selected so the list shows
        // it.
        setRowMark(playIndex, quint8(mark));
        selectRow(playIndex.row());
    }
    announcePlayer();
}

void MusicPlayer::onPlayError()
{
    // The file that failed, so the list goes on after it.
    const QPersistentModelIndex failed = startIndex;
    const int failedRow = startRow;
    Stop_clear();
    HideLoad();
    notify(QStringLiteral("File parsing error !"), QStringLiteral("文件解析出错 !"), QStringLiteral("文件解析出錯 !"),
           true);
    // Single mode would fail on the same file for ever, and a list whose
    // every file fails would loop: both stop here.
    ++failuresInARow;
    // Once failures in a row reach the folder's file count, for example 3 in a folder of 3, the
    // list stops instead of stepping on.
    if (playMode == 2 || failuresInARow >= playFileCount) {
        failuresInARow = 0;
    } else if (comCon::Mp3Data.playState == kStopped) {
        // playIndex and playRow go back to the failed file so that mplayer_next steps on from it.
        playIndex = failed;
        playRow = failedRow;
        mplayer_next();
        if (comCon::Mp3Data.playState == kStopped)
            playIndex = QPersistentModelIndex();
    }
    if (comCon::Mp3Data.playState == kStopped)
        endPlayList();
    setMp3StatusIcon();
    announcePlayer();
}

// Messages from the main window.

void MusicPlayer::onHandleUI(const MessageCtl& ctl)
{
    PageEdit::logMessage(ctl, kHandleLog);
    routeUiWhen(this, kRoutes, ctl, [](const MessageCtl&) { return true; });
}

void MusicPlayer::onRefresh(const MessageCtl&)
{
    init();
}

void MusicPlayer::onRecordRoute(const MessageCtl&)
{
    for (int n = 0; n < 8; ++n)
        setRecordText(n);
}

void MusicPlayer::onPlayRoute(const MessageCtl&)
{
    for (int n = 0; n < 8; ++n)
        setPlayText(n);
}

void MusicPlayer::onVolumes(const MessageCtl&)
{
    reloadVolumes();
}

void MusicPlayer::onPlayerCommand(const MessageCtl& msg)
{
    const int state = comCon::Mp3Data.playState;
    const bool running = state == kPlaying || state == kPaused;
    // 0 and 1 step with mplayer_pre or mplayer_next while playing or paused, and start play
    // otherwise. 2 is the play button and 3 the record button. 4 takes the mode from the low byte
    // of Mp3Data.playMode. 5 stops, and 6 plays the file numbered by msg.refer when that number is
    // not negative.
    switch (msg.value) {
    case 0:
        if (running)
            mplayer_pre();
        else
            on_toolButton_play_clicked();
        break;
    case 1:
        if (running)
            mplayer_next();
        else
            on_toolButton_play_clicked();
        break;
    case 2: on_toolButton_play_clicked(); break;
    case 3: on_toolButton_Record_clicked(); break;
    case 4:
        playMode = quint8(comCon::Mp3Data.playMode & 0xFF);
        switchMp3Mode(playMode);
        announcePlayer();
        break;
    case 5:
        // While stopped there is no job whose last line would lower the
        // busy indicator: the Stop button's answer.
        if (state == kStopped)
            on_toolButton_stop_clicked();
        else
            CtlStop();
        break;
    case 6:
        if (msg.refer >= 0)
            mplayer_PlayNum(unsigned(msg.refer));
        break;
    default: break;
    }
}
