#pragma once

// The USB player and recorder page. It browses the USB disk, plays its audio
// files through the media engine it owns (SoundCardCtl) and records WAV files
// into the folder it shows; its configuration side routes the player's eight
// outputs and the recorder's eight inputs to mixer legs and sets their
// volumes, stored in the player area of the image.
//
// The engine answers with status lines only (Read_Data); the page keeps the
// player's state for the peers in comCon::Mp3Data and announces every change
// of it with CTL_PLAYER. Paths are file-system paths: the disk's mount points
// (comCon::findMount) and its top "/udisk" mapped with Platform::path.
//
// Sources by concern: musicplayer.cpp (construction, texts, transport, status
// lines, messages), musicplayer_routing.cpp (routing, volumes, picker),
// musicplayer_browser.cpp (file browser, play list), musicplayer_record.cpp
// (recording), musicplayer_timebar.cpp (time bar seeking). The list and
// the path bar are a UsbBrowser, shared with the scenes page.

#include "core/comcon_types.h"
#include "media/usbbrowser.h"
#include "widgets/pagestyles.h"
#include "widgets/playerlegs.h"
#include "widgets/strlistfileinfo.h"
#include "widgets/uiroutes.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QButtonGroup;
class QLabel;
class QProgressIndicator;
class QSignalMapper;
class QSlider;
class QStandardItemModel;
class QTimer;
class QToolButton;
class SoundCardCtl;

namespace Ui {
class MusicPlayer;
}

class MusicPlayer : public QWidget {
    Q_OBJECT
public:
    // Where the random order's numbers come from (std::rand by default) and
    // the local time a recording is named after; tests set their own.
    using RandomSource = std::function<int()>;
    using Clock = std::function<QDateTime()>;

    explicit MusicPlayer(QWidget* parent = nullptr);
    // Ends the engine's job and joins its threads.
    ~MusicPlayer() override;

    // Entering the page: texts, the song list, the channel mode, every
    // volume and the transport's texts from the shared state.
    void init();

    // Transport.
    void mplayer_play(const QString& path);
    void mplayer_pause();
    void CtlStop();
    void Stop_clear();
    void clear();
    void setMp3StatusIcon();
    void setMp3ModeIcon(int mode);
    void setLavelText(QLabel* label, const QString& text);
    static QString dataTotime(int seconds);
    void ToolTipText(QPoint point, const QString& text);

    // Browser and play list.
    void listViewDirInit(const QString& path);
    void initRootListView();
    void JumpPreDir();
    static QString prePathStringHandle(const QString& path);
    void mplayer_PlayNum(unsigned int n);
    void deleteMp3(const QModelIndex& index);
    // Before the list leaves for `nextFolder` (empty for the partitions): a
    // snapshot of the play list when it is shown now, none when it comes.
    void initTempPlayList(const QString& nextFolder);
    void CreateRandomList();
    void mplayer_next();
    void mplayer_pre();
    void switchMp3Mode(int mode);

    // Recording.
    void rec_Stop_clear();

    // Routing and volumes.
    void tdmInit();
    void setPlayText(int n);
    void setRecordText(int n);
    void setSliderPlayVol(int n, int step);
    void setSliderRecordVol(int n, int step);
    void setSliderStyle(int id, const QString& style);
    QToolButton* findButtonEnabled(unionCH leg) const;
    QToolButton* findButtonEnabled(int index, int side) const;
    void sendSignal(int ctl, unionCH ch, int value);

    void setRandomSource(RandomSource source);
    void setClock(Clock clock);

    // What the page holds, for its tests.
    SoundCardCtl* engine() const { return soundCard.get(); }
    QStandardItemModel* listModel() const { return model; }
    QString shownPath() const;
    QStringList mounts() const;
    int firstFileRow() const { return dirFirstRow; }
    int fileCount() const { return dirFileCount; }
    int playListCount() const { return playFileCount; }
    int playingRow() const { return playRow; }
    QString playingPath() const { return playPath; }
    QPersistentModelIndex playingIndex() const { return playIndex; }
    QList<int> randomOrder() const { return RandomList; }
    int randomPosition() const { return randomPos; }
    int mode() const { return playMode; }
    bool isLoading() const { return loading; }
    int recordClock() const { return recordTimerId; }
    int focusedSlider() const { return focusSlider; }
    QString recordingPath() const { return recordPath; }

signals:
    void sigDataChange(SendType send, MessageCtl ctl);
    // Declared for the console's other parts; the page emits none of them.
    void sigWrite(QString port, QByteArray frame);
    void sigWrite(QString port, QByteArray frame, QByteArray key);
    void sigHide();
    void sigMessage(int CTL, int CH, int refer);
    void sigMessage(int CTL, int CH);

public slots:
    void onHandleUI(const MessageCtl& ctl);
    void Read_Data(QString tr);
    void LoadMp3();
    void HideLoad();
    void Hotplug(int flag);

    void on_toolButton_play_clicked();
    void on_toolButton_stop_clicked();
    void on_toolButton_Record_clicked();
    void on_toolButton_pre_clicked();
    void on_toolButton_next_clicked();
    void on_toolButton_Mode_clicked();
    void on_toolButton_Refresh_clicked();
    void on_toolButton_Location_clicked();
    void on_listView_doubleClicked(const QModelIndex& index);
    void onDeleteIndex(const QModelIndex& index);
    void onCurrentIndexChange(const QModelIndex& index);

    void onbuttonGroupSlot(int k);
    void onTypeSelectGroupSlots(int t);
    void onPlayGroupSlots(int n);
    void onRecordGroupSlots(int n);
    void onRecordCHGroupSlot(int k);
    void on_toolButton_Clear_clicked();
    void on_toolButton_Number_clicked();
    void all_SliderVol_slot(int id);
    void all_SliderVol_record_slot(int n);
    void all_SliderVol_play_slot(int n);
    void all_SliderVol_Press_slot(int id);

    void onPlayJump();
    void onTimerHide();

protected:
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Route = UiRoute<MusicPlayer>;
    static const Route kRoutes[];

    // Echoes.
    void onRefresh(const MessageCtl& msg);
    void onRecordRoute(const MessageCtl& msg);
    void onPlayRoute(const MessageCtl& msg);
    void onVolumes(const MessageCtl& msg);
    void onPlayerCommand(const MessageCtl& msg);

    // Status lines.
    void onCurrentTime(const QString& line);
    void onTotalTime(const QString& line);
    void onFileInfo(const QString& line);
    void onPlayEnd();
    void onPlayShown(int state, int statusCode, int mark);
    void onPlayError();
    void onRecordFailed(const QString& english, const QString& simplified, const QString& traditional);
    void onRecordEnd();

    void SetText();
    void setMp3SetText();
    void announcePlayer();
    // A timed notice over the console's window in the system language;
    // none for another language value. `wait` holds the GUI in the notice.
    void notify(const QString& english, const QString& simplified, const QString& traditional, bool wait = false);

    // Rows of the list.
    strListFileInfo rowInfo(int row) const;
    void setRowInfo(int row, const strListFileInfo& info);
    void setRowMark(const QPersistentModelIndex& index, quint8 mark);
    void selectRow(int row);
    // The player has stopped for good (a stop asked for, the disk gone, a
    // play list with nothing left to start): the snapshot of the playing
    // folder and the random order end, so the next start takes the
    // folder's list as it is then. A stop between two files keeps them.
    void endPlayList();
    // Starts row r of the list: startRow, startIndex, then mplayer_play.
    void startListRow(int r);
    // Starts the play-list snapshot's row r (another folder is shown).
    void startSnapshotRow(int r);
    // Next (+1) or previous (-1) in random mode; `p` the position before.
    int randomStep(int p, int direction) const;
    // The next (+1) or previous (-1) file of the play list by the play mode:
    // in order, the same again, or by the random order.
    void stepPlayList(int direction);
    int lastPlayListRow() const { return playFirstRow + playFileCount - 1; }
    // After a deleted row: the counts and the play list and random order of
    // its folder follow.
    void forgetDeletedRow(int row, const QString& folder);
    void showTop();
    // Shows a folder with its play marks, or the partitions.
    void showPlace(const UsbBrowser::Place& place);

    // Routing.
    void setupRouting();
    void buttonPlaySelectInit();
    void buttonRecordSelectInit();
    void disableTaken(const unionCH* legs, QList<QToolButton*>& taken);
    void chooseLeg(const PlayerLegs::Leg* leg);
    void openPicker(int playSlot, int recordSlot, int tab);
    void connectSliderVol(QSlider* slider, QSignalMapper* mapper, int id);
    void connectSliderPress(QSlider* slider, QSignalMapper* mapper, int id);
    QSlider* volumeSlider(int id) const;
    QLabel* volumeLabel(int id) const;
    void reloadVolumes();

    // Time bar.
    void timeBarPress(int x, QPoint atTouch);
    void timeBarMove(int x, QPoint atTouch);
    void timeBarRelease(QPoint atTouch);

    bool isRecording() const;
    int channelMode() const;

    Ui::MusicPlayer* ui;
    QTimer* jumpTimer;
    QTimer* tipTimer;
    bool seekDragged = false;
    int seekTarget = -1;
    int seekLeft = 0;
    int seekRight = 0;
    double seekScale = 0;
    double seekGrab = 0;
    int jumpBase = 0;
    int jumpOffset = 0;
    int focusSlider = -1;
    UsbBrowser* browser;
    QStandardItemModel* model;
    QHash<int, strListFileInfo> PlayHash;
    int playFirstRow = 0;
    int playFileCount = 0;
    QString playFolder;
    QString playPath;
    int playRow = -1;
    int startRow = -1;
    int dirFirstRow = 0;
    int dirFileCount = 0;
    bool loading = false;
    bool recordAfterStop = false;
    std::unique_ptr<SoundCardCtl> soundCard;
    QPersistentModelIndex startIndex;
    QPersistentModelIndex playIndex;
    QLabel* tipLabel = nullptr;
    int recordTimerId = -1;
    int recordSeconds = 0;
    float currentTime = 0;
    quint32 totalTime = 0;
    QString recordPath;
    QString recordName;
    quint8 playMode = 1;
    int randomPos = -1;
    QString randomFolder;
    QList<int> RandomList;
    QProgressIndicator* loadingIndicator;
    // Failures in a row since the last file that played; the list is given
    // up after a whole round of them.
    int failuresInARow = 0;
    // Files the engine took, so an end that started none is seen.
    int filesStarted = 0;
    RandomSource random;
    Clock clock;

    QSignalMapper* masterMapper;
    QSignalMapper* recordMapper;
    QSignalMapper* playMapper;
    QSignalMapper* pressMapper;
    QButtonGroup* menuGroup;
    QButtonGroup* tabGroup;
    QButtonGroup* recordGroup;
    QButtonGroup* playGroup;
    QButtonGroup* recordChannelGroup;
    FocusHighlight sliderHighlight;
    QList<QSlider*> playSliders;
    QList<QSlider*> recordSliders;
    QList<QLabel*> playLabels;
    QList<QLabel*> recordLabels;

    int playSlotEdit = -1;
    int recordSlotEdit = -1;
    int returnPage = 0;
    QList<QToolButton*> playTakenButtons;
    QList<QToolButton*> recordTakenButtons;
};
