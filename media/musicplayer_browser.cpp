// The player page's file browser and play list: listing the disk, moving
// between folders, starting and deleting files, and stepping through the
// play list by mode.

#include "media/musicplayer.h"

#include "ui_musicplayer.h"

#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "core/platform.h"
#include "mediaengine/media_log.h"
#include "storage/comcon_storage.h"
#include "storage/usb_disk.h"
#include "widgets/messagebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardItemModel>

#include <algorithm>

namespace {

constexpr int kPaused = 0;
constexpr int kPlaying = 1;
constexpr int kStopped = 2;

const char* const kFolderIcon = ":/new/prefix1/image/IDir.png";
const char* const kFileIcon = ":/new/prefix1/image/IMP3.png";

// Names compared in lower case, character by character.
bool byLowerName(const QFileInfo& a, const QFileInfo& b)
{
    return a.fileName().toLower() < b.fileName().toLower();
}

// Folders and files of `path`, without hidden entries, sorted by name.
QFileInfoList entriesOf(const QString& path, const QStringList& patterns)
{
    QDir dir(path);
    dir.setFilter(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
    if (!patterns.isEmpty()) {
        dir.setNameFilters(patterns);
    }
    QFileInfoList entries = dir.entryInfoList();
    std::stable_sort(entries.begin(), entries.end(), byLowerName);
    return entries;
}

strListFileInfo makeRow(quint8 kind, const QString& path, const QString& name)
{
    strListFileInfo info;
    info.kind = kind;
    info.path = path;
    info.name = name;
    info.icons[kind] = QString::fromLatin1(kind == 0 ? kFolderIcon : kFileIcon);
    return info;
}

} // namespace

strListFileInfo MusicPlayer::rowInfo(int row) const
{
    return strListFileInfo(model->index(row, 0).data(Qt::UserRole));
}

void MusicPlayer::setRowInfo(int row, const strListFileInfo& info)
{
    if (QStandardItem* item = model->item(row))
        item->setData(QVariant::fromValue(info), Qt::UserRole);
}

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

void MusicPlayer::appendRow(const strListFileInfo& info)
{
    strListFileInfo::metaTypeId();
    auto* item = new QStandardItem;
    item->setData(QVariant::fromValue(info), Qt::UserRole);
    model->appendRow(item);
}

QString MusicPlayer::prePathStringHandle(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.left(slash);
}

void MusicPlayer::listViewDirInit(const QString& path)
{
    model->clear();
    if (!QFileInfo(path).isDir())
        return;
    ui->label_CurrentPath->setText(path);

    // An entry that vanishes while the folder is read is left out.
    for (const QFileInfo& entry : entriesOf(path, {})) {
        if (entry.isDir())
            appendRow(makeRow(0, entry.absoluteFilePath(), entry.fileName()));
    }
    dirFirstRow = model->rowCount();

    static const QStringList audio{QStringLiteral("*.mp3"), QStringLiteral("*.wav"), QStringLiteral("*.ape"),
                                   QStringLiteral("*.flac"), QStringLiteral("*.dff")};
    int playingRow = -1;
    for (const QFileInfo& entry : entriesOf(path, audio)) {
        if (!entry.isFile())
            continue;
        strListFileInfo row = makeRow(1, entry.absoluteFilePath(), entry.fileName());
        if (!playPath.isEmpty() && row.path == playPath) {
            const int state = comCon::Mp3Data.playState;
            row.playMark = state == kPaused ? 2 : state == kPlaying ? 1 : 0;
            playingRow = model->rowCount();
        }
        appendRow(row);
    }
    dirFileCount = model->rowCount() - dirFirstRow;
    if (playingRow >= 0) {
        playIndex = QPersistentModelIndex(model->index(playingRow, 0));
        selectRow(playingRow);
    }
}

void MusicPlayer::initRootListView()
{
    model->clear();
    for (const QString& mount : qAsConst(mountList))
        appendRow(makeRow(0, mount, mount.split(QLatin1Char('/')).last()));
    // The partitions hold no audio file of their own.
    dirFirstRow = 0;
    dirFileCount = 0;
}

void MusicPlayer::showTop()
{
    // The top of a disk of one partition is its mount point, as going up
    // finds it: what is shown is where a recording goes.
    if (mountList.size() == 1) {
        currentPath = mountList.first();
        listViewDirInit(currentPath);
    } else {
        currentPath = udiskRoot();
        initRootListView();
    }
    ui->label_CurrentPath->setText(currentPath);
}

void MusicPlayer::JumpPreDir()
{
    if (isRecording() || mountList.isEmpty())
        return;
    const QString root = udiskRoot();
    const QString parent = prePathStringHandle(currentPath);
    // Never above the disk's top.
    if (parent.isEmpty() || parent == QLatin1String("/") || currentPath == root
        || !(parent == root || parent.startsWith(root + QLatin1Char('/'))))
        return;
    LoadMp3();
    currentPath = parent == root && mountList.size() == 1 ? mountList.first() : parent;
    initTempPlayList();
    if (currentPath == root && mountList.size() >= 2)
        initRootListView();
    else
        listViewDirInit(currentPath);
    ui->label_CurrentPath->setText(currentPath);
    HideLoad();
}

void MusicPlayer::on_toolButton_Refresh_clicked()
{
    if (isRecording())
        return;
    LoadMp3();
    mountList.clear();
    for (const QString& mount : comCon::findMount(QStringLiteral("/udisk")))
        mountList << Platform::path(mount);
    if (!mountList.isEmpty())
        showTop();
    HideLoad();
}

void MusicPlayer::Hotplug(int flag)
{
    if (flag == -1) {
        clear();
    } else if (flag == 3) {
        LoadMp3();
        mountList.clear();
        for (const QString& mount : comCon::findMount(QStringLiteral("/udisk")))
            mountList << Platform::path(mount);
        if (mountList.isEmpty()) {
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
    if (startIndex.isValid()) {
        selectRow(startIndex.row());
        return;
    }
    if (playFolder.isEmpty())
        return;
    LoadMp3();
    currentPath = playFolder;
    initTempPlayList();
    listViewDirInit(currentPath);
    ui->label_CurrentPath->setText(currentPath);
    HideLoad();
}

void MusicPlayer::on_listView_doubleClicked(const QModelIndex& index)
{
    if (isRecording() || !index.isValid())
        return;
    const int row = index.row();
    const strListFileInfo info = rowInfo(row);
    if (info.kind == 0) {
        LoadMp3();
        currentPath = info.path;
        initTempPlayList();
        listViewDirInit(currentPath);
        HideLoad();
        return;
    }
    if (info.kind != 1)
        return;
    const int state = comCon::Mp3Data.playState;
    if (state == kPaused || state == kPlaying) {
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
    } else if (state == kStopped) {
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
               QStringLiteral("請錄音完成后，再次操作"));
        return;
    }
    if (playIndex.isValid() && playIndex.row() == index.row()) {
        notify(QStringLiteral("The current file has been occupied !"), QStringLiteral("当前文件已被占用 !"),
               QStringLiteral("當前文件已被占用 !"));
        return;
    }
    const QPersistentModelIndex target(index);
    const strListFileInfo info = rowInfo(index.row());
    if (info.kind != 1)
        return;
    const int language = comCon::SysData.language;
    QString question;
    if (language == 0)
        question = QStringLiteral("Really want to delete <%1> ?");
    else if (language == 1)
        question = QStringLiteral("确实要删除 <%1> ?");
    else if (language == 2)
        question = QStringLiteral("確定要刪除 <%1> ?");
    if (!question.isEmpty())
        question = question.arg(info.name);
    if (!MessageBox::message(comCon::BaseWindows, question, language))
        return;
    // The list may have changed while the question was up.
    if (!target.isValid() || rowInfo(target.row()).path != info.path)
        return;
    if (!QFile::remove(info.path)) {
        qCWarning(lcMedia) << "MusicPlayer: cannot delete" << info.path;
        notify(QStringLiteral("Delete failed !"), QStringLiteral("删除失败 !"), QStringLiteral("刪除失敗 !"));
        return;
    }
    comCon::syncFileSystems();
    const int row = target.row();
    model->removeRow(row);
    forgetDeletedRow(row, prePathStringHandle(info.path));
}

void MusicPlayer::forgetDeletedRow(int row, const QString& folder)
{
    dirFileCount = model->rowCount() - dirFirstRow;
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

void MusicPlayer::initTempPlayList()
{
    if (playFolder.isEmpty())
        return;
    if (currentPath == playFolder) {
        PlayHash.clear();
        return;
    }
    if (!PlayHash.isEmpty())
        return;
    for (int row = 0; row < model->rowCount(); ++row)
        PlayHash.insert(row, rowInfo(row));
}

void MusicPlayer::CreateRandomList()
{
    if (playFileCount == 0 || playFolder == randomFolder)
        return;
    QList<int> rows;
    for (int row = playFirstRow; row <= lastPlayListRow(); ++row)
        rows << row;
    if (rows.isEmpty())
        return;
    for (int i = 1; i < rows.size(); ++i) {
        const int j = int(unsigned(random()) % unsigned(i + 1));
        if (j != i)
            rows.swapItemsAt(i, j);
    }
    RandomList = rows;
    randomFolder = playFolder;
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

void MusicPlayer::startSnapshotRow(int r)
{
    const auto entry = PlayHash.constFind(r);
    if (entry == PlayHash.cend())
        return;
    startRow = r;
    mplayer_play(entry->path);
}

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
    const bool shown = playIndex.isValid();
    switch (playMode) {
    case 1: {
        if (!shown && PlayHash.isEmpty())
            return;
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
    case 2:
        if (shown)
            mplayer_play(rowInfo(playIndex.row()).path);
        else if (PlayHash.contains(playRow))
            mplayer_play(PlayHash.value(playRow).path);
        break;
    case 3: {
        if (RandomList.isEmpty() || (!shown && PlayHash.isEmpty()))
            return;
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
    if (!loading && (state == kPaused || state == kPlaying))
        mplayer_next();
}

void MusicPlayer::on_toolButton_pre_clicked()
{
    const int state = comCon::Mp3Data.playState;
    if (!loading && (state == kPaused || state == kPlaying))
        mplayer_pre();
}

void MusicPlayer::on_toolButton_Mode_clicked()
{
    if (loading)
        return;
    if (playMode >= 1 && playMode <= 3)
        playMode = quint8(playMode % 3 + 1);
    comCon::Mp3Data.playMode = playMode;
    switchMp3Mode(playMode);
    announcePlayer();
}

void MusicPlayer::switchMp3Mode(int mode)
{
    if (mode == 3)
        CreateRandomList();
    setMp3ModeIcon(mode);
}
