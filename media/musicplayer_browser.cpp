// The player page's file browser and play list: listing the disk, moving
// between folders, starting and deleting files, and stepping through the
// play list by mode.

#include "media/musicplayer.h"

#include "ui_musicplayer.h"

#include "media/usbbrowser.h"

#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "core/platform.h"
#include "media/media_log.h"
#include "storage/comcon_storage.h"
#include "storage/usb_disk.h"
#include "widgets/messagebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardItemModel>

#include <algorithm>

namespace {

// Play states as comCon::Mp3Data.playState holds them; listViewDirInit turns paused into row mark
// 2, playing into 1 and stopped into 0.
constexpr int kBrowserPaused = 0;
constexpr int kBrowserPlaying = 1;
constexpr int kBrowserStopped = 2;

// The confirmation deleteMp3 passes to the browser's delete, in the same order of languages notify
// takes: English, simplified, traditional.
const LanguageText kDeleteQuestion{"Really want to delete <%1> ?", "确实要删除 <%1> ?", "確定要刪除 <%1> ?"};

} // namespace

strListFileInfo MusicPlayer::rowInfo(int row) const
{
    return browser->row(row);
}

void MusicPlayer::setRowInfo(int row, const strListFileInfo& info)
{
    browser->setRow(row, info);
}

// Does nothing for an invalid index, so it can be called with no file playing or after the row has
// gone. Otherwise it rewrites only the mark of a copy of the row and repaints that one row.
void MusicPlayer::setRowMark(const QPersistentModelIndex& index, quint8 mark)
{
    if (!index.isValid())
        return;
    strListFileInfo info = rowInfo(index.row());
    info.playMark = mark;
    setRowInfo(index.row(), info);
    ui->listView->update(index);
}

void MusicPlayer::selectRow(int row)
{
    ui->listView->setCurrentRow(row);
}

QString MusicPlayer::prePathStringHandle(const QString& path)
{
    return UsbBrowser::parentOf(path);
}

void MusicPlayer::listViewDirInit(const QString& path)
{
    // A path that is no folder only empties the list; the first-row and file counts are left as
    // they were.
    if (!QFileInfo(path).isDir()) {
        // Empties the list.
        browser->listFolder(path);
        return;
    }
    // listFolder returns the row where the files begin. With 3 subfolders and 5 files that is 3,
    // so rowCount 8 gives dirFileCount 5.
    dirFirstRow = browser->listFolder(path);
    int playingRow = -1;
    // When the playing file is in this folder, its fresh row takes its mark from the shared state
    // and becomes playIndex and the selection.
    if (!playPath.isEmpty()) {
        playingRow = browser->findFileRow(playPath);
        if (playingRow >= 0) {
            const int state = comCon::Mp3Data.playState;
            strListFileInfo row = rowInfo(playingRow);
            row.playMark = state == kBrowserPaused ? 2 : state == kBrowserPlaying ? 1 : 0;
            setRowInfo(playingRow, row);
        }
    }
    dirFileCount = model->rowCount() - dirFirstRow;
    if (playingRow >= 0) {
        playIndex = QPersistentModelIndex(model->index(playingRow, 0));
        selectRow(playingRow);
    }
}

void MusicPlayer::initRootListView()
{
    browser->listMounts();
    // The partitions hold no audio file of their own.
    dirFirstRow = 0;
    dirFileCount = 0;
}

void MusicPlayer::showTop()
{
    const UsbBrowser::Place top = browser->topPlace();
    if (!top.isNull())
        showPlace(top);
}

// The list is filled before the path bar is set to the same place.
void MusicPlayer::showPlace(const UsbBrowser::Place& place)
{
    if (place.disks)
        initRootListView();
    else
        listViewDirInit(place.path);
    browser->showPath(place.path);
}

void MusicPlayer::JumpPreDir()
{
    // Folders cannot be changed while recording, because onRecordEnd lists the new file in the
    // folder that is shown.
    if (isRecording())
        return;
    const UsbBrowser::Place target = browser->upTarget();
    if (target.isNull())
        return;
    LoadMp3();
    // The snapshot must come before showPlace, since initTempPlayList copies the rows the model
    // holds now.
    initTempPlayList(target.disks ? QString() : target.path);
    showPlace(target);
    HideLoad();
}

void MusicPlayer::on_toolButton_Refresh_clicked()
{
    if (isRecording())
        return;
    LoadMp3();
    if (browser->readMounts())
        showTop();
    HideLoad();
}

// Flag -1 clears the player and 3 rereads the mounts; any other flag only announces. An unreadable
// mount table returns before announcing.
void MusicPlayer::Hotplug(int flag)
{
    if (flag == -1) {
        clear();
    } else if (flag == 3) {
        LoadMp3();
        if (!browser->readMounts()) {
            HideLoad();
            return;
        }
        showTop();
        HideLoad();
    }
    announcePlayer();
}

void MusicPlayer::on_toolButton_Location_clicked()
{
    // While the started row is still in the shown list it is only selected. Otherwise the playing
    // folder is listed again, and initTempPlayList with that folder drops the snapshot.
    if (startIndex.isValid()) {
        selectRow(startIndex.row());
        return;
    }
    if (playFolder.isEmpty())
        return;
    LoadMp3();
    initTempPlayList(playFolder);
    listViewDirInit(playFolder);
    browser->showPath(playFolder);
    HideLoad();
}

void MusicPlayer::on_listView_doubleClicked(const QModelIndex& index)
{
    if (isRecording() || !index.isValid())
        return;
    const int row = index.row();
    const strListFileInfo info = rowInfo(row);
    // Kind 0 is a folder and is entered; kind 1 is a file; any other kind is ignored.
    if (info.kind == 0) {
        LoadMp3();
        initTempPlayList(info.path);
        listViewDirInit(info.path);
        HideLoad();
        return;
    }
    if (info.kind != 1)
        return;
    const int state = comCon::Mp3Data.playState;
    // With a file loaded, the same row toggles pause; another row clears the old mark and starts
    // the new one. When stopped, the row starts without touching the track fields.
    if (state == kBrowserPaused || state == kBrowserPlaying) {
        if (playIndex.isValid() && playIndex.row() == row) {
            mplayer_pause();
        } else {
            setRowMark(playIndex, 0);
            startIndex = QPersistentModelIndex(model->index(row, 0));
            startRow = row;
            mplayer_play(info.path);
            comCon::Mp3Data.trackNumber = row + 1;
            comCon::Mp3Data.fileCount = model->rowCount();
        }
    } else if (state == kBrowserStopped) {
        startIndex = QPersistentModelIndex(model->index(row, 0));
        startRow = row;
        mplayer_play(info.path);
    }
    setMp3StatusIcon();
    ui->listView->update(model->index(row, 0));
}

void MusicPlayer::onCurrentIndexChange(const QModelIndex&)
{
}

void MusicPlayer::mplayer_PlayNum(unsigned int n)
{
    // n counts files from 1. With dirFirstRow 3, n 2 gives row 4; 0 or more than dirFileCount does
    // nothing.
    if (n == 0 || dirFileCount <= 0 || n > unsigned(dirFileCount))
        return;
    const int row = dirFirstRow + int(n) - 1;
    if (row < model->rowCount())
        on_listView_doubleClicked(model->index(row, 0));
}

void MusicPlayer::onDeleteIndex(const QModelIndex& index)
{
    deleteMp3(index);
}

void MusicPlayer::deleteMp3(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    if (isRecording()) {
        notify(QStringLiteral("Please finish recording before proceeding!"), QStringLiteral("请录完音，再操作！"),
               QStringLiteral("請錄音完成後，再次操作"));
        return;
    }
    // The playing row cannot be deleted. deleteFile returns the removed row, or a negative value
    // when nothing was deleted.
    if (playIndex.isValid() && playIndex.row() == index.row()) {
        notify(QStringLiteral("The current file has been occupied !"), QStringLiteral("当前文件已被占用 !"),
               QStringLiteral("當前文件已被佔用 !"));
        return;
    }
    strListFileInfo removed;
    const int row = browser->deleteFile(index, kDeleteQuestion, &removed);
    if (row >= 0)
        forgetDeletedRow(row, prePathStringHandle(removed.path));
}

void MusicPlayer::forgetDeletedRow(int row, const QString& folder)
{
    dirFileCount = model->rowCount() - dirFirstRow;
    // Rows after the deleted one move up by one. Deleting row 4 turns playRow 6 into 5 and leaves
    // 3 as it is.
    const auto shift = [row](int r) { return r > row ? r - 1 : r; };
    if (!playFolder.isEmpty() && folder == playFolder) {
        playFileCount = std::max(0, playFileCount - 1);
        playRow = shift(playRow);
        startRow = shift(startRow);
        QHash<int, strListFileInfo> rows;
        for (auto it = PlayHash.cbegin(); it != PlayHash.cend(); ++it) {
            if (it.key() != row)
                rows.insert(shift(it.key()), it.value());
        }
        PlayHash = rows;
        comCon::Mp3Data.fileCount = playFileCount;
        comCon::Mp3Data.trackNumber = playRow - playFirstRow + 1;
    }
    // The random order loses the deleted row and renumbers the rest. For [5,2,7] at position 2,
    // deleting row 2 gives [4,6] at position 1.
    if (!randomFolder.isEmpty() && folder == randomFolder) {
        const int at = RandomList.indexOf(row);
        if (at >= 0) {
            RandomList.removeAt(at);
            if (randomPos > at)
                --randomPos;
        }
        for (int& r : RandomList)
            r = shift(r);
        randomPos = std::min(randomPos, int(RandomList.size()) - 1);
    }
}

void MusicPlayer::initTempPlayList(const QString& nextFolder)
{
    // Without a playing folder there is nothing to snapshot. Returning to the playing folder drops
    // the snapshot, and an existing one is kept, so leaving a second folder does not overwrite it
    // with that folder's rows.
    if (playFolder.isEmpty())
        return;
    if (nextFolder == playFolder) {
        PlayHash.clear();
        return;
    }
    if (!PlayHash.isEmpty())
        return;
    // Every row is copied under its row number, folder rows included, so the play list's row
    // numbers stay valid in PlayHash.
    for (int row = 0; row < model->rowCount(); ++row)
        PlayHash.insert(row, rowInfo(row));
}

void MusicPlayer::CreateRandomList()
{
    // An order already made for this folder is kept, so its position survives mode changes.
    if (playFileCount == 0 || playFolder == randomFolder)
        return;
    QList<int> rows;
    for (int row = playFirstRow; row <= lastPlayListRow(); ++row)
        rows << row;
    if (rows.isEmpty())
        return;
    // Each row i is swapped with a random row j in 0..i. For rows [3,4,5], random 4 at i=1 gives
    // j=0 and [4,3,5]; random 7 at i=2 gives j=1 and [4,5,3]. The unsigned cast keeps j from going
    // negative.
    for (int i = 1; i < rows.size(); ++i) {
        const int j = int(unsigned(random()) % unsigned(i + 1));
        if (j != i)
            rows.swapItemsAt(i, j);
    }
    RandomList = rows;
    randomFolder = playFolder;
    // Position -1 makes the next step look up the playing row in the new order.
    randomPos = -1;
}

void MusicPlayer::startListRow(int r)
{
    if (r < 0 || r >= model->rowCount())
        return;
    startRow = r;
    startIndex = QPersistentModelIndex(model->index(r, 0));
    mplayer_play(rowInfo(r).path);
}

// The row is not in the shown model, so startIndex is left as it is. A row missing from the
// snapshot starts nothing.
void MusicPlayer::startSnapshotRow(int r)
{
    const auto entry = PlayHash.constFind(r);
    if (entry == PlayHash.cend())
        return;
    startRow = r;
    mplayer_play(entry->path);
}

// Wraps at both ends: with length 4, next from 3 gives 0 and previous from 0 gives 3.
int MusicPlayer::randomStep(int p, int direction) const
{
    const int length = RandomList.size();
    // A position left from a longer order is taken as its last.
    p = std::min(p, length - 1);
    if (direction > 0)
        return p + 1 >= length ? 0 : p + 1;
    return p <= 0 ? length - 1 : p - 1;
}

void MusicPlayer::mplayer_next()
{
    stepPlayList(+1);
}

void MusicPlayer::mplayer_pre()
{
    stepPlayList(-1);
}

void MusicPlayer::stepPlayList(int direction)
{
    if (playFileCount == 0)
        return;
    // shown means the playing row is in the list on screen; otherwise the step uses playRow and
    // the snapshot.
    const bool shown = playIndex.isValid();
    switch (playMode) {
    case 1: {
        if (!shown && PlayHash.isEmpty())
            return;
        // Mode 1 walks the rows and wraps. With playFirstRow 2 and three files, next from 4 goes
        // to 2 and previous from 2 goes to 4.
        int r = (shown ? playIndex.row() : playRow) + direction;
        if (direction > 0 && r > lastPlayListRow())
            r = playFirstRow;
        else if (direction < 0 && (r < 0 || r < playFirstRow))
            r = lastPlayListRow();
        if (shown) {
            setRowMark(playIndex, 0);
            startListRow(r);
        } else {
            startSnapshotRow(r);
        }
        break;
    }
    // Mode 2 starts the same file again.
    case 2:
        if (shown)
            mplayer_play(rowInfo(playIndex.row()).path);
        else if (PlayHash.contains(playRow))
            mplayer_play(PlayHash.value(playRow).path);
        break;
    case 3: {
        if (RandomList.isEmpty() || (!shown && PlayHash.isEmpty()))
            return;
        // Mode 3 continues from randomPos, or on a fresh order finds where the playing row sits in
        // it. A row that is not in the order stops the step.
        int p = randomPos >= 0 ? randomPos : RandomList.indexOf(shown ? playIndex.row() : playRow);
        if (p < 0)
            return;
        p = randomStep(p, direction);
        randomPos = p;
        if (shown) {
            setRowMark(playIndex, 0);
            startListRow(RandomList.at(p));
        } else {
            startSnapshotRow(RandomList.at(p));
        }
        break;
    }
    default: break;
    }
}

void MusicPlayer::on_toolButton_next_clicked()
{
    const int state = comCon::Mp3Data.playState;
    // Next and previous only work with a file loaded (paused or playing) and no load in progress.
    if (!loading && (state == kBrowserPaused || state == kBrowserPlaying))
        mplayer_next();
}

void MusicPlayer::on_toolButton_pre_clicked()
{
    const int state = comCon::Mp3Data.playState;
    if (!loading && (state == kBrowserPaused || state == kBrowserPlaying))
        mplayer_pre();
}

void MusicPlayer::on_toolButton_Mode_clicked()
{
    if (loading)
        return;
    // Cycles 1→2→3→1. A value outside 1..3 is left as it is but still published.
    if (playMode >= 1 && playMode <= 3)
        playMode = quint8(playMode % 3 + 1);
    comCon::Mp3Data.playMode = playMode;
    switchMp3Mode(playMode);
    announcePlayer();
}

void MusicPlayer::switchMp3Mode(int mode)
{
    // Entering random mode builds the order for the playing folder; the order is kept while the
    // folder stays the same.
    if (mode == 3)
        CreateRandomList();
    setMp3ModeIcon(mode);
}
