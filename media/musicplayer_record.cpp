// Recording on the player page: the Record button, the file's name, the
// page's own record clock and the end of a recording.

#include "media/musicplayer.h"

#include "ui_musicplayer.h"

#include "media/media_texts.h"
#include "media/usbbrowser.h"

#include "core/comcon_tables.h"
#include "media/media_log.h"
#include "mediaengine/soundcardctl.h"
#include "storage/comcon_storage.h"
#include "storage/usb_disk.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardItemModel>
#include <QTimerEvent>

namespace {

constexpr int kRecordPaused = 0;
constexpr int kRecordPlaying = 1;
constexpr int kRecordStopped = 2;
constexpr int kRecordRecording = 3;
constexpr int kRecordStatusRecording = 3;
constexpr int kRecordStatusStopped = 4;
constexpr int kClockMs = 1000;
// A recording shorter than three ticks of the clock is not kept.
constexpr int kShortestSeconds = 3;

} // namespace

void MusicPlayer::on_toolButton_Record_clicked()
{
    qCDebug(lcMedia) << "MusicPlayer::on_toolButton_Record_clicked" << loading;
    if (browser->mounts().isEmpty() || browser->disksListed() || loading)
        return;
    const int state = comCon::Mp3Data.playState;
    if (state == kRecordPlaying || state == kRecordPaused) {
        CtlStop();
        recordAfterStop = true;
        return;
    }
    if (state == kRecordRecording) {
        CtlStop();
        announcePlayer();
        return;
    }
    // The list may still show a disk that has gone: the mount table tells.
    if (comCon::usbDiskMounts().isEmpty()) {
        MediaTexts::notify(MediaTexts::kInsertDisk);
        return;
    }
    if (!QFileInfo(browser->currentPath()).isDir())
        return;
    recordPath = browser->currentPath() + QLatin1Char('/');
    comCon::Mp3Data.playState = kRecordRecording;
    const QString stamp = clock().toString(QStringLiteral("yyyyMMdd_hh-mm-ss"));
    setMp3StatusIcon();
    // A link at the name, even one leading nowhere, takes it as a file does.
    const auto taken = [this] {
        const QFileInfo entry(recordPath + recordName);
        return entry.exists() || entry.isSymLink();
    };
    int number = 0;
    do {
        recordName = comCon::numberedName(stamp, QStringLiteral(".wav"), number++);
    } while (taken());
    soundCard->record(recordPath + recordName, channelMode());
    recordTimerId = startTimer(kClockMs, Qt::CoarseTimer);
    recordPath += recordName;
    recordSeconds = 0;
    ui->label_time->setText(dataTotime(0));
    ui->label_name->setText(recordName);
    comCon::Mp3Data.statusCode = kRecordStatusRecording;
    announcePlayer();
}

void MusicPlayer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != recordTimerId || recordTimerId == -1 || comCon::Mp3Data.playState != kRecordRecording)
        return;
    ++recordSeconds;
    comCon::Mp3Data.currentTime = recordSeconds;
    ui->label_time->setText(dataTotime(recordSeconds));
}

void MusicPlayer::rec_Stop_clear()
{
    if (recordTimerId != -1) {
        killTimer(recordTimerId);
        recordTimerId = -1;
    }
    comCon::Mp3Data.playState = kRecordStopped;
    comCon::Mp3Data.statusCode = kRecordStatusStopped;
    setMp3StatusIcon();
    onbuttonGroupSlot(0);
}

void MusicPlayer::onRecordFailed(const QString& english, const QString& simplified, const QString& traditional)
{
    rec_Stop_clear();
    HideLoad();
    notify(english, simplified, traditional);
    announcePlayer();
}

void MusicPlayer::onRecordEnd()
{
    const bool exists = QFileInfo(recordPath).isFile();
    // A disk event may have shown another list meanwhile: the recording is
    // kept, but listed only with its own folder.
    const bool shown = browser->showsFolder(prePathStringHandle(recordPath));
    if (exists && recordSeconds >= kShortestSeconds && !shown) {
        qCDebug(lcMedia) << "MusicPlayer: recording kept outside the shown folder" << recordPath;
    } else if (exists && recordSeconds >= kShortestSeconds) {
        browser->appendRow(browser->fileRow(recordPath, recordName));
        selectRow(model->rowCount() - 1);
        ++dirFileCount;
    } else {
        if (exists && (!comCon::onUsbDisk(recordPath) || !QFile::remove(recordPath)))
            qCWarning(lcMedia) << "MusicPlayer: cannot delete the short recording" << recordPath;
        notify(QStringLiteral("The recording is abnormal!"), QStringLiteral("录音异常！"), QStringLiteral("錄音異常！"));
    }
    HideLoad();
    rec_Stop_clear();
    // The peers learn that the recorder stopped.
    announcePlayer();
}
