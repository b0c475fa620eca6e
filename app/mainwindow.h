#pragma once

// The console's one top-level window: a title bar with the page buttons, a
// stack holding every page, the PFL meter on the right edge, the full-screen
// logo picture and lock overlay, and the shared popups. It is the hub between
// the pages and the workers: every page's announcement goes through it to the
// control core, and every message the control core echoes comes back through
// it to the pages that show the channel concerned. It drives the meter
// refresh and hands spectra to the one page that shows an analyser.
//
// The pages it hosts are rows of one table (pageTable, filled in
// mainwindow.cpp, rows made by pages::pageRow in app/pagerows.h): the
// connections of their common signals, the routing of echoes, the meter and
// spectrum hand-offs and the analyser's switch all read it.
//
// A class spread over several concerns: construction and the form in
// mainwindow.cpp, applying echoed messages and the send operations in
// mainwindow_messages.cpp, title buttons, layers and texts in
// mainwindow_navigation.cpp, meters and spectra in mainwindow_meters.cpp,
// user keys, lock, talkback and the DCA key in mainwindow_userkeys.cpp,
// channel copy, reset and naming in mainwindow_channelops.cpp, the expansion
// units' button and navigation in mainwindow_expansion.cpp, the sync key and
// the consoles found in mainwindow_peers.cpp, the USB disk, the DSP update,
// busy screens and notices in mainwindow_system.cpp.
//
// The operations that need no window are objects of their own, children of
// the window, whose calls its slots hand on and whose writes and
// announcements leave through its signals: scene recall, save, import,
// factory reset and the full-state push (SceneOperations), expansion units
// (ExpansionOperations), peers, console sync and communication errors
// (PeerOperations) and the effect returns' operations (EffectOperations).

#include "app/hostedpage.h"
#include "core/channel_layout.h"
#include "core/comcon_image.h"
#include "core/comcon_types.h"
#include "core/frame_writer.h"
#include "core/frequencyspectrum.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class DcaWindows;
class digitalWindows;
class EffectOperations;
class ExpansionOperations;
class FxWindows;
class InputWindows;
class LevelWindows;
class LoadWindows;
class MainOutputWindow;
class MatrixWindows;
class MessageboxDca;
class MusicPlayer;
class OutputWindows;
class PeerOperations;
class QButtonGroup;
class QLabel;
class QTimer;
class SceneOperations;
class ScenesWindows;
class SelectView;
class StereoWindows;
class SyncWindow;
class SystemWindows;
class Ui_MainWindow;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Title-bar button ids.
    enum TitlePage {
        TitleHome = 0,
        TitleSystem = 1,
        TitlePlayer = 2,
        TitleScenes = 3,
        TitleLevel = 4,
        TitleExpandA = 5,
        TitleExpandB = 6,
    };

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // What the window treats as its state, for the start-up and for tests.
    unionCH currentChannel() const { return currentCH; }
    int titlePage() const { return ctlPage; }
    QWidget* mainPageWidget() const { return mainPage; }
    bool isOverviewActive() const { return overviewActive; }
    QWidget* visiblePage() const;
    QLabel* logoPicture() const { return logoLabel; }
    QLabel* lockPicture() const { return lockLabel; }
    QButtonGroup* titleButtons() const { return titleGroup; }
    // The channel and mix pages, built now if they were not yet.
    InputWindows* inputWindows() const;
    digitalWindows* digitalWindow() const;
    StereoWindows* stereoWindows() const;
    FxWindows* fxWindows() const;
    OutputWindows* outputWindows() const;
    MainOutputWindow* mainOutputWindow() const;
    DcaWindows* dcaWindows() const;
    MatrixWindows* matrixWindows() const;
    LoadWindows* loadWindows() const { return loadWindow; }
    SyncWindow* syncWindows() const { return syncWindow; }
    MessageboxDca* dcaPopup() const { return dcaBox; }
    QTimer* meterTimer() const { return levelTimer; }
    QTimer* expansionMuteTimer() const;

    // The page table. A row's widget() is null until its page is built.
    const std::vector<std::unique_ptr<pages::HostedPage>>& hostedPages() const { return pageTable; }
    // Off: the pages are no longer built in the idle time after the home
    // page's first paint, each only when first needed. For tests of one
    // page, which need not build the others.
    void setBuildingPagesWhenIdle(bool on) { buildPagesWhenIdle = on; }
    // Every hand-off to a page from then on, of every window, goes to
    // `observer` first (none: an empty function). For tests and benchmarks.
    static void observeHandOffs(pages::HandOffObserver observer);

    // Navigation (mainwindow_navigation.cpp).
    void ctlPageSwitch(int num);
    int showPage();
    void inputMainPage();
    void setCtlPageButtonStyle(int num, const QString& style);
    void ClearSelect();
    void showMainBackground(bool shown);
    void SetText();

    // Meters (mainwindow_meters.cpp).
    void Sel_UI_Level();
    // Announces through sigSpectrumWanted() whether a page that shows the
    // spectrum has come to the front or gone; run on every meter tick.
    void updateSpectrumWanted();
    bool isSpectrumWanted() const { return spectrumWanted; }
    void setSpectrumColor(int colour);
    void updatePEQ_G(int index, StrPEQ& peq, QList<int>& bands);

    // Expansion units: the EX button's look for the unit of the shown layer.
    void setExandStatus();

signals:
    void sigDataChange(SendType send, MessageCtl msg);
    void sigWrite(SendType send, QByteArray data);
    void sigWrite(SendType send, QByteArray data, QByteArray checkout);
    void sigWrite(SendType send, SendPack pack);
    void sigLedHandle(int led, int state);
    void sigLoadUser(int mode);
    void sigHotplug(int flag);
    void sigDspDataUpdate();
    void sigDeleteEpollFb(SendType port);
    void sigEpollAddFd(int fd);
    void SwitchPages(int layer);
    void sigTapInit(int tempo);
    void sigLoadingMp3();
    // Glyphs of an upload the writer gave up on (UTF-16 code units), for the
    // control core, which keeps the glyph table.
    void sigGlyphsLost(QList<int> units);
    // A peer's connect registered, or refused, for the message thread, which
    // holds what the peer sent after it until then.
    void sigConnectAnswered(SendType peer, bool registered);
    // The analyser's spectra can be seen (true) or would be thrown away.
    void sigSpectrumWanted(bool wanted);
    // Every page is built, the last in the idle time after the home page's
    // first paint; once per window.
    void sigPagesBuilt();

public slots:
    // Echoed messages and the send operations (mainwindow_messages.cpp).
    void onMessageHandle(SendType send, MessageCtl msg);
    void sendSignal(int CTL, int chType, int num, int refer = -1);
    void sendSignal_sendType(SendType send, int CTL, int chType, int num, int refer = -1);
    void sendSignal(SendType send, int CTL, TypeNumCH T_CH, QList<TypeNumCH> list);
    void sendSignal(int CTL, TypeNumCH T_CH, QList<TypeNumCH> list);

    // Navigation.
    void onCtlPageSwitch(int num);
    void onSwitchWidonws(QWidget* obj, TypeNumCH CH, int num);
    void onSwitchMainPage(TypeNumCH CH, int num);
    void onSwitchLayerType(uchar type);
    void onLevelSwitchCH();
    void onSwitchDcaPage();

    // Meters and spectra.
    void onLevelTimer();
    void onSpectrumChanged(FrequencySpectrum spectrum);

    // User keys, lock, talkback and the DCA shortcut.
    void onCustomKey(int key);
    void onCustomLayer();
    void onLock();
    void onTalDialog();
    void onTalSw();
    void onToDcaMessageBox();
    void onMute();

    // Channel copy, reset and naming.
    void onCopy(SendType send, TypeNumCH CH, QList<TypeNumCH> objList);
    void onNameCHChange(TypeNumCH CH, QString name);
    void onClearCH(TypeNumCH CH);
    bool clearLink();

    // Full-state push and scene recall (SceneOperations).
    void UserDataInit();
    // False when a scene export was refused (nothing loaded, gains resent).
    bool CallUserData(QString path);
    void onUserDataUpdate(int mode);
    void onLoadUser_PC(int mode);
    void onLoadUser(int mode);
    void onLoadUser(QString path, QString name);
    void onUserModeSave(SendType send, int num);
    void onRestoreFactory(int flag);

    // Effect units (EffectOperations).
    void onFxMode(SendType send, TypeNumCH CH, int mode);
    void onFxUserModeLoad(SendType send, TypeNumCH CH, int mode);
    void onFxUserModeSave(SendType send, TypeNumCH CH, int num);
    void onLoadFxUser(QString path, int CH);
    void onFxDataUpdate(QByteArray& strd, int CH);

    // Expansion units (ExpansionOperations; the buttons and navigation here).
    void onExpandShow();
    void changeExFlag();
    void onExandStatusChange();
    void on_toolButton_EX_Flag_clicked();
    void onExTimerMute();
    void onSwitchSlave();
    void onExpandStartText();
    void onExpandCancelText();
    QString tempSlaveConnectObj();
    void slaveDisconnectHandle(QString port);

    // Peers, console sync and communication errors (PeerOperations; the
    // sync key and the list of consoles here).
    void onConnectHandleUI(SendType send, QByteArray data);
    void onStatus(SendType send, QByteArray data);
    void onTimeoutWrite(SendType send, QByteArray data, int flag = 0);
    void onWritListener(SendType send);
    void onSyncShow();
    void onUpdateIpList(QString IP);
    void onConnectNetServer(QString ip);
    void onSyncViewUpdate(QStringList list);
    int connectNetServer(QString ip);

    // USB disk, DSP update, busy screens and notices.
    void hotplug(int flag);
    void onDspUpdate(int flag);
    void onDspUpdateStatus(int flag, QString str);
    void onLoadind(QString flag, int ms, QString TimeroutText, QString prompt);
    void onHideLoadind(QString flag);
    void promptbox_slot(QString str, int MS);
    void onLoadTimerout(QString flag, QString str);
    void onTslib();
    void onFaderCorrect();
    void onSmallScreenNameInit();
    void ShowMessageBox(bool* b, QString tr, int l);
    void Exception();
    void onFindUdisk();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The home page's first paint starts building the other pages.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using PageKind = comCon::PageKind;
    // Takes an operations object: what it writes and announces leaves
    // through the window's own signals.
    template <class Operations>
    Operations* adopt(Operations* operations);
    // The page table (mainwindow.cpp).
    void hostPages();
    // What builds a page in the stack for the row of that name.
    template <class Page>
    std::function<Page*()> inStack(const char* row, Page*& member, const char* objectName = nullptr);
    // The row of that name (a name the table has).
    pages::HostedPage* rowNamed(const char* name) const;
    // The page of the row of that name, built now if it was not yet.
    template <class Page>
    Page* built(const char* row, Page* const& member) const;
    // Builds the first page of the table not built yet and queues the next
    // for the event loop's next turn; with none left, says so.
    void buildNextPage();
    // The row of the page that shows channels of a kind, of a widget; null
    // for none.
    pages::HostedPage* pageOf(PageKind kind) const;
    pages::HostedPage* pageOf(const QWidget* widget) const;
    // The row of the page that shows channels of a type.
    pages::HostedPage* pageOfType(unsigned char type) const { return pageOf(comCon::pageKindOf(type)); }
    // Hands the message to the page of that kind when it takes echoes. A
    // page that sees every echo while in front is skipped then: it had the
    // message already as the page on screen.
    void handToPage(PageKind kind, const SendType& send, const MessageCtl& msg);
    // The hand-offs, each told to the observer first.
    void echoTo(pages::HostedPage& page, const SendType& send, const MessageCtl& msg);
    void levelTo(pages::HostedPage& page, int level);
    void metersTo(pages::HostedPage& page);
    void spectrumTo(pages::HostedPage& page, const FrequencySpectrum& spectrum);
    void initTo(pages::HostedPage& page);
    void expandTo(pages::HostedPage& page);
    void clearSelectTo(pages::HostedPage& page);
    static void observe(const pages::HostedPage& page, const char* call, const SendType& origin = SendType(),
                        const MessageCtl& msg = MessageCtl(), int value = 0);

    void messageHandle(SendType send, const MessageCtl& msg);
    void faderHandle(SendType send, const MessageCtl& msg);
    void routeToPages(const SendType& send, const MessageCtl& msg);
    void routeOverview(const SendType& send, const MessageCtl& msg);
    void routeDetail(const SendType& send, const MessageCtl& msg);
    void switchToSelectedPage();
    void emitChecked(const SendType& send, const MessageCtl& msg, const char* tag);
    void changeLayer(int mode, unionCH firstChannel);
    // The "page shown" debug line: what the window shows, said once per
    // change (mainwindow_navigation.cpp).
    void watchSubPages(QWidget* page);
    void logShownPage();

    Ui_MainWindow* ui = nullptr;
    // Frames of the window's own operations, through its sigWrite signals.
    const FrameWriter frames = FrameWriter::of(this);
    // The operations that need no window, children of it.
    EffectOperations* effects = nullptr;
    ExpansionOperations* expansion = nullptr;
    PeerOperations* peers = nullptr;
    SceneOperations* scenes = nullptr;
    std::vector<std::unique_ptr<pages::HostedPage>> pageTable;
    pages::HostedPage* overviewRow = nullptr;
    QButtonGroup* titleGroup = nullptr;
    QLabel* logoLabel = nullptr;
    QLabel* lockLabel = nullptr;
    SyncWindow* syncWindow = nullptr;
    SystemWindows* systemPage = nullptr;
    ScenesWindows* scenesPage = nullptr;
    MusicPlayer* playerPage = nullptr;
    LevelWindows* levelPage = nullptr;
    SelectView* overviewPage = nullptr;
    InputWindows* inputPage = nullptr;
    FxWindows* fxPage = nullptr;
    digitalWindows* digitalPage = nullptr;
    StereoWindows* stereoPage = nullptr;
    OutputWindows* outputPage = nullptr;
    MainOutputWindow* mainOutputPage = nullptr;
    DcaWindows* dcaPage = nullptr;
    LoadWindows* loadWindow = nullptr;
    MessageboxDca* dcaBox = nullptr;
    MatrixWindows* matrixPage = nullptr;
    QTimer* levelTimer = nullptr;
    qint32 lastLevelL = -1;
    qint32 lastLevelR = -1;
    qint32 lastComp0 = 0;
    qint32 lastComp1 = 0;
    bool buildPagesWhenIdle = true;
    bool expansionTabsShown = false;            // onExpandShow() ran: pages built later show the tabs
    bool spectrumWanted = true;                 // as last announced; the analyser starts on
    unionCH currentCH;
    unionCH lastMeterCH;
    QStringList consoleIpList;
    bool switchReady = true;
    qint32 ctlPage = -1;
    QWidget* mainPage = nullptr;
    bool overviewActive = true;
    QString shownPageLine;                      // the last "page shown" line written
    bool shownPageLogPending = false;           // a "page shown" line is due on the next turn
};
