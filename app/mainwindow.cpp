#include "app/mainwindow.h"

#include "ui_mainwindow.h"

#include "app/effect_operations.h"
#include "app/expansion_operations.h"
#include "app/pagerows.h"
#include "app/peer_operations.h"
#include "app/scene_operations.h"
#include "app/storedpicture.h"

#include "buses/mainoutputwindow.h"
#include "buses/outputwindows.h"
#include "channels/digitalwindows.h"
#include "channels/inputwindows.h"
#include "channels/stereowindows.h"
#include "core/comcon_tables.h"
#include "effects/fxwindows.h"
#include "media/musicplayer.h"
#include "media/sceneswindows.h"
#include "mixview/dcawindows.h"
#include "mixview/levelwindows.h"
#include "mixview/matrixwindows.h"
#include "setup/systemwindows.h"
#include "strips/selectview.h"
#include "widgets/loadwindows.h"
#include "widgets/messageboxdca.h"
#include "widgets/meterscale.h"
#include "widgets/popupview.h"
#include "widgets/syncwindow.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

namespace {

constexpr int kMeterRefreshMs = 5;

// A full-screen picture over the whole window, above the pages.
QLabel* fullScreenPicture(QWidget* window)
{
    auto* label = new QLabel(window, Qt::WindowStaysOnTopHint);
    label->resize(1280, 800);
    return label;
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent), ui(new Ui_MainWindow)
{
    // Frameless before the form: set later, the flags re-parent the finished
    // window and restyle every widget of every page once more.
    setWindowFlags(Qt::FramelessWindowHint);
    ui->setupUi(this);

    effects = adopt(new EffectOperations(this));
    expansion = adopt(new ExpansionOperations(this));
    connect(expansion, &ExpansionOperations::sigStatusChanged, this, &MainWindow::setExandStatus);

    DLevelBarView* pfl = ui->widget_level_PFL;
    pfl->setDistributionColor(70, 90);
    pfl->setLevelSize(15);
    pfl->setBarTransparent(70);
    pfl->setBarSize(8);
    pfl->setBarSpace(2);
    pfl->setValue(0, 0);
    setConsoleMeterScale(pfl);
    pfl->setDrawR(true);
    pfl->setDrawText(true);
    pfl->setMargin(2, 5, 2, 5);
    // Fed on every meter tick: a change must not repaint the window under it.
    pfl->setOpaqueOverParent(true);

    // The combo boxes' shared list covers the whole window; combo boxes made
    // before the window have already created it.
    if (!PopupView::popupView)
        PopupView::popupView = new PopupView();
    PopupView::popupView->setParent(this);
    PopupView::popupView->setGeometry(geometry());

    ui->label_logo->setPixmap(storedPicture(QStringLiteral("/Data/MenuLogo.png")));

    loadWindow = new LoadWindows(this);
    loadWindow->hide();
    connect(loadWindow, &LoadWindows::sigLoadTimerout, this, &MainWindow::onLoadTimerout);

    scenes = adopt(new SceneOperations(loadWindow, [this] { return currentCH; }, this));
    peers = adopt(new PeerOperations(loadWindow, this));
    connect(peers, &PeerOperations::sigGlyphsLost, this, &MainWindow::sigGlyphsLost);
    connect(scenes, &SceneOperations::sigLoadUser, this, &MainWindow::sigLoadUser);

    syncWindow = new SyncWindow(this);
    syncWindow->hide();
    connect(syncWindow, &SyncWindow::sigConnectServer, this, &MainWindow::onConnectNetServer);

    logoLabel = fullScreenPicture(this);
    logoLabel->setPixmap(storedPicture(QStringLiteral("/Data/Logo.jpg")));

    lockLabel = fullScreenPicture(this);
    lockLabel->setAlignment(Qt::AlignCenter);
    lockLabel->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0,0)"));
    lockLabel->setPixmap(QPixmap(QStringLiteral(":/new/prefix1/image/lock.png")));
    lockLabel->hide();

    dcaBox = new MessageboxDca(this);
    dcaBox->hide();

    hostPages();
    ui->stackedWidget->setCurrentWidget(ui->page_select);
    observe(*pageOf(ui->page_Scenes), "CreateTableData");
    ui->page_Scenes->CreateTableData();

    // What only one page has.
    SystemWindows* systemPage = ui->page_SYS;
    connect(systemPage, qOverload<SendType, QByteArray>(&SystemWindows::sigWrite), this,
            qOverload<SendType, QByteArray>(&MainWindow::sigWrite));
    connect(systemPage, qOverload<SendType, QByteArray, QByteArray>(&SystemWindows::sigWrite), this,
            qOverload<SendType, QByteArray, QByteArray>(&MainWindow::sigWrite));
    connect(systemPage, qOverload<SendType, SendPack>(&SystemWindows::sigWrite), this,
            qOverload<SendType, SendPack>(&MainWindow::sigWrite));
    connect(systemPage, &SystemWindows::sigRestoreFactory, this, &MainWindow::onRestoreFactory);
    connect(systemPage, &SystemWindows::sigDspUpdate, this, &MainWindow::onDspUpdate);

    connect(ui->page_select, &SelectView::sigSwitchWidonws, this, &MainWindow::onSwitchWidonws);

    ScenesWindows* scenesPage = ui->page_Scenes;
    connect(scenesPage, &ScenesWindows::sigSaveUserMode, this, &MainWindow::onUserModeSave);
    connect(scenesPage, qOverload<int>(&ScenesWindows::sigLoadUser), this, qOverload<int>(&MainWindow::onLoadUser));
    connect(scenesPage, qOverload<QString, QString>(&ScenesWindows::sigLoadUser), this,
            qOverload<QString, QString>(&MainWindow::onLoadUser));
    connect(scenesPage, &ScenesWindows::sigLoadFxUser, this, &MainWindow::onLoadFxUser);

    connect(fxPage, &FxWindows::sigLoadFxMode, this, &MainWindow::onFxMode);
    connect(fxPage, &FxWindows::sigLoadFxUserMode, this, &MainWindow::onFxUserModeLoad);
    connect(fxPage, &FxWindows::sigSaveFxUserMode, this, &MainWindow::onFxUserModeSave);

    connect(scenes, &SceneOperations::sigFactoryStateRead, this, [this] {
        ui->page_Scenes->CreateTableData();
        setSpectrumColor(comCon::spectrumColorNum);
        SetText();
    });

    connect(dcaBox, &MessageboxDca::sigDataChange, this, &MainWindow::sigDataChange);
    connect(dcaBox, &MessageboxDca::sigLedHandle, this, &MainWindow::sigLedHandle);

    connect(this, &MainWindow::sigLoadUser, scenesPage, &ScenesWindows::onLoadItem);
    connect(this, &MainWindow::sigHotplug, ui->page_MP3, &MusicPlayer::Hotplug);
    connect(this, &MainWindow::sigHotplug, scenesPage, &ScenesWindows::Hotplug);
    connect(this, &MainWindow::sigLoadingMp3, ui->page_MP3, &MusicPlayer::LoadMp3);

    // The expansion units show their buttons once they are there.
    ui->toolButton_Extend1->hide();
    ui->toolButton_Extend2->hide();

    titleGroup = new QButtonGroup();
    titleGroup->addButton(ui->toolButton_Home, TitleHome);
    titleGroup->addButton(ui->toolButton_SYS, TitleSystem);
    titleGroup->addButton(ui->toolButton_MP3, TitlePlayer);
    titleGroup->addButton(ui->toolButton_Scenes, TitleScenes);
    titleGroup->addButton(ui->toolButton_Level, TitleLevel);
    titleGroup->addButton(ui->toolButton_Extend1, TitleExpandA);
    titleGroup->addButton(ui->toolButton_Extend2, TitleExpandB);
    connect(titleGroup, &QButtonGroup::idClicked, this, &MainWindow::onCtlPageSwitch);

    mainPage = ui->page_select;
    ui->label_sync->hide();
    connect(peers, &PeerOperations::sigSyncMarkShown, ui->label_sync, &QLabel::setVisible);

    levelTimer = new QTimer();
    connect(levelTimer, &QTimer::timeout, this, &MainWindow::onLevelTimer);
    levelTimer->start(kMeterRefreshMs);
}

MainWindow::~MainWindow()
{
    // The meter timer and the button group have no parent; they go with the window.
    delete levelTimer;
    delete titleGroup;
    delete ui;
}

// The page table. The pages of the form (system, scenes, player, meter
// bridge, overview) are in the stack already; the channel and mix pages are
// created in this order and stacked in the table's.
void MainWindow::hostPages()
{
    using namespace pages;
    using Kind = comCon::PageKind;
    constexpr unsigned channelPage = Echoes | ChannelLevel | Spectra;
    constexpr unsigned serviceEchoes = Echoes | EveryEchoInFront;

    // Made in the stack itself: a page moved into it afterwards would be
    // restyled widget by widget once more.
    QStackedWidget* stack = ui->stackedWidget;
    matrixPage = new MatrixWindows(stack);
    dcaPage = new DcaWindows(stack);
    inputPage = new InputWindows(stack);
    fxPage = new FxWindows(stack);
    digitalPage = new digitalWindows(stack);
    outputPage = new OutputWindows(stack);
    mainOutputPage = new MainOutputWindow(stack);
    stereoPage = new StereoWindows(stack);

    // clang-format off
    //                  signals                                                feeds
    pageTable.push_back(pageRow<DataChange,                                    serviceEchoes | Spectra | ExpansionTabs>(
        this, "System", Kind::System, TitleSystem, ui->page_SYS));
    pageTable.push_back(pageRow<0,                                             0>(
        this, "Scenes", Kind::None, TitleScenes, ui->page_Scenes));
    pageTable.push_back(pageRow<DataChange,                                    serviceEchoes>(
        this, "Player", Kind::Player, TitlePlayer, ui->page_MP3));
    pageTable.push_back(pageRow<DataChange,                                    MetersInFront | ExpansionTabs>(
        this, "Level", Kind::None, TitleLevel, ui->page_Level));
    pageTable.push_back(pageRow<DataChange,                                    Echoes | MetersAsMainPage>(
        this, "Overview", Kind::None, -1, ui->page_select));
    pageTable.push_back(pageRow<DataChange | NameChange | ClearChannel | Copy, channelPage | ExpansionTabs>(
        this, "Input", Kind::Input, -1, inputPage));
    pageTable.push_back(pageRow<DataChange | NameChange | ClearChannel,        channelPage | ExpansionTabs>(
        this, "Fx", Kind::Fx, -1, fxPage));
    pageTable.push_back(pageRow<DataChange | NameChange | ClearChannel,        channelPage | ExpansionTabs>(
        this, "Digital", Kind::Digital, -1, digitalPage));
    pageTable.push_back(pageRow<DataChange | NameChange | ClearChannel | Copy, channelPage | ExpansionTabs>(
        this, "Aux", Kind::Aux, -1, outputPage));
    pageTable.push_back(pageRow<DataChange | NameChange | ClearChannel,        channelPage>(
        this, "Main", Kind::Main, -1, mainOutputPage));
    pageTable.push_back(pageRow<DataChange | NameChange | ClearChannel,        channelPage | ExpansionTabs>(
        this, "Stereo", Kind::Stereo, -1, stereoPage));
    pageTable.push_back(pageRow<DataChange | NameChange,                       Echoes>(
        this, "Dca", Kind::Dca, -1, dcaPage));
    pageTable.push_back(pageRow<DataChange | NameChange,                       Echoes | MetersInFront>(
        this, "Matrix", Kind::Matrix, -1, matrixPage));
    // clang-format on

    for (const auto& page : pageTable) {
        if (ui->stackedWidget->indexOf(page->widget()) < 0)
            ui->stackedWidget->addWidget(page->widget());
    }
    overviewRow = pageOf(ui->page_select);
}

pages::HostedPage* MainWindow::pageOf(PageKind kind) const
{
    if (kind == PageKind::None)
        return nullptr;
    for (const auto& page : pageTable) {
        if (page->kind() == kind)
            return page.get();
    }
    return nullptr;
}

pages::HostedPage* MainWindow::pageOf(const QWidget* widget) const
{
    for (const auto& page : pageTable) {
        if (page->widget() == widget)
            return page.get();
    }
    return nullptr;
}

namespace {

pages::HandOffObserver& handOffObserver()
{
    static pages::HandOffObserver observer;
    return observer;
}

} // namespace

void MainWindow::observeHandOffs(pages::HandOffObserver observer)
{
    handOffObserver() = std::move(observer);
}

void MainWindow::observe(const pages::HostedPage& page, const char* call, const SendType& origin,
                         const MessageCtl& msg, int value)
{
    const pages::HandOffObserver& observer = handOffObserver();
    if (observer)
        observer(pages::HandOff{QString::fromLatin1(page.name()), QByteArray(call), msg, origin, value});
}

void MainWindow::echoTo(pages::HostedPage& page, const SendType& send, const MessageCtl& msg)
{
    observe(page, "onHandleUI", send, msg, msg.value);
    page.echo(send, msg);
}

void MainWindow::levelTo(pages::HostedPage& page, int level)
{
    observe(page, "onHandleLevel", SendType(), MessageCtl(), level);
    page.level(level);
}

void MainWindow::metersTo(pages::HostedPage& page)
{
    observe(page, page.takes(pages::MetersInFront) ? "updateLevel" : "onHandleLevel");
    page.refreshMeters();
}

void MainWindow::spectrumTo(pages::HostedPage& page, const FrequencySpectrum& spectrum)
{
    observe(page, "spectrumChanged");
    page.spectrum(spectrum);
}

void MainWindow::initTo(pages::HostedPage& page)
{
    observe(page, "init");
    page.init();
}

void MainWindow::expandTo(pages::HostedPage& page)
{
    observe(page, "showExpand");
    page.showExpand();
}

void MainWindow::clearSelectTo(pages::HostedPage& page)
{
    observe(page, "ClearSelect");
    page.clearSelect();
}

template <class Operations>
Operations* MainWindow::adopt(Operations* operations)
{
    connect(operations, &WindowOperations::sigDataChange, this, &MainWindow::sigDataChange);
    connect(operations, qOverload<SendType, QByteArray>(&WindowOperations::sigWrite), this,
            qOverload<SendType, QByteArray>(&MainWindow::sigWrite));
    connect(operations, qOverload<SendType, QByteArray, QByteArray>(&WindowOperations::sigWrite), this,
            qOverload<SendType, QByteArray, QByteArray>(&MainWindow::sigWrite));
    connect(operations, qOverload<SendType, SendPack>(&WindowOperations::sigWrite), this,
            qOverload<SendType, SendPack>(&MainWindow::sigWrite));
    return operations;
}

QTimer* MainWindow::expansionMuteTimer() const
{
    return expansion->muteTimer();
}

// Scene recall, save, import, factory reset and the full-state push.
void MainWindow::UserDataInit() { scenes->UserDataInit(); }
bool MainWindow::CallUserData(QString path) { return scenes->CallUserData(path); }
void MainWindow::onUserDataUpdate(int mode) { scenes->onUserDataUpdate(mode); }
void MainWindow::onLoadUser_PC(int mode) { scenes->onLoadUser_PC(mode); }
void MainWindow::onLoadUser(int mode) { scenes->onLoadUser(mode); }
void MainWindow::onLoadUser(QString path, QString name) { scenes->onLoadUser(path, name); }
void MainWindow::onUserModeSave(SendType send, int num) { scenes->onUserModeSave(send, num); }
void MainWindow::onRestoreFactory(int flag) { scenes->onRestoreFactory(flag); }

// The effect returns' operations.
void MainWindow::onFxMode(SendType send, TypeNumCH CH, int mode) { effects->onFxMode(send, CH, mode); }
void MainWindow::onFxUserModeLoad(SendType send, TypeNumCH CH, int mode) { effects->onFxUserModeLoad(send, CH, mode); }
void MainWindow::onFxUserModeSave(SendType send, TypeNumCH CH, int num) { effects->onFxUserModeSave(send, CH, num); }
void MainWindow::onLoadFxUser(QString path, int CH) { effects->onLoadFxUser(path, CH); }
void MainWindow::onFxDataUpdate(QByteArray& strd, int CH) { effects->onFxDataUpdate(strd, CH); }

QWidget* MainWindow::visiblePage() const
{
    return ui->stackedWidget->currentWidget();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (PopupView::popupView && PopupView::popupView->parentWidget())
        PopupView::popupView->setGeometry(geometry());
}
