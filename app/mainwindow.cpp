#include "app/mainwindow.h"

#include "ui_mainwindow.h"

#include "app/storedpicture.h"

#include "buses/mainoutputwindow.h"
#include "buses/outputwindows.h"
#include "channels/digitalwindows.h"
#include "channels/inputwindows.h"
#include "channels/stereowindows.h"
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

    // Created in this order, stacked in the next: the stack indices 5 to 12
    // are what the page switch relies on.
    matrixPage = new MatrixWindows(this);
    dcaPage = new DcaWindows(this);
    inputPage = new InputWindows(this);
    fxPage = new FxWindows(this);
    digitalPage = new digitalWindows(this);
    outputPage = new OutputWindows(this);
    mainOutputPage = new MainOutputWindow(this);
    stereoPage = new StereoWindows(this);
    for (QWidget* page : {static_cast<QWidget*>(inputPage), static_cast<QWidget*>(fxPage),
                          static_cast<QWidget*>(digitalPage), static_cast<QWidget*>(outputPage),
                          static_cast<QWidget*>(mainOutputPage), static_cast<QWidget*>(stereoPage),
                          static_cast<QWidget*>(dcaPage), static_cast<QWidget*>(matrixPage)})
        ui->stackedWidget->addWidget(page);

    ui->stackedWidget->setCurrentWidget(ui->page_select);
    ui->page_Scenes->CreateTableData();

    SystemWindows* systemPage = ui->page_SYS;
    connect(systemPage, qOverload<SendType, QByteArray>(&SystemWindows::sigWrite), this,
            qOverload<SendType, QByteArray>(&MainWindow::sigWrite));
    connect(systemPage, qOverload<SendType, QByteArray, QByteArray>(&SystemWindows::sigWrite), this,
            qOverload<SendType, QByteArray, QByteArray>(&MainWindow::sigWrite));
    connect(systemPage, qOverload<SendType, SendPack>(&SystemWindows::sigWrite), this,
            qOverload<SendType, SendPack>(&MainWindow::sigWrite));
    connect(systemPage, &SystemWindows::sigDataChange, this, &MainWindow::sigDataChange);
    connect(systemPage, &SystemWindows::sigRestoreFactory, this, &MainWindow::onRestoreFactory);
    connect(systemPage, &SystemWindows::sigDspUpdate, this, &MainWindow::onDspUpdate);

    connect(ui->page_select, &SelectView::sigSwitchWidonws, this, &MainWindow::onSwitchWidonws);
    connect(ui->page_select, &SelectView::sigDataChange, this, &MainWindow::sigDataChange);
    connect(ui->page_Level, &LevelWindows::sigDataChange, this, &MainWindow::sigDataChange);
    connect(ui->page_MP3, &MusicPlayer::sigDataChange, this, &MainWindow::sigDataChange);

    ScenesWindows* scenesPage = ui->page_Scenes;
    connect(scenesPage, &ScenesWindows::sigSaveUserMode, this, &MainWindow::onUserModeSave);
    connect(scenesPage, qOverload<int>(&ScenesWindows::sigLoadUser), this, qOverload<int>(&MainWindow::onLoadUser));
    connect(scenesPage, qOverload<QString, QString>(&ScenesWindows::sigLoadUser), this,
            qOverload<QString, QString>(&MainWindow::onLoadUser));
    connect(scenesPage, &ScenesWindows::sigLoadFxUser, this, &MainWindow::onLoadFxUser);

    connect(matrixPage, &MatrixWindows::sigDataChange, this, &MainWindow::sigDataChange);
    connect(matrixPage, &MatrixWindows::sigNameChChange, this, &MainWindow::onNameCHChange);
    connect(dcaPage, &DcaWindows::sigDataChange, this, &MainWindow::sigDataChange);
    connect(dcaPage, &DcaWindows::sigNameChChange, this, &MainWindow::onNameCHChange);

    connect(inputPage, &InputWindows::sigDataChange, this, &MainWindow::sigDataChange);
    connect(inputPage, &InputWindows::sigNameChChange, this, &MainWindow::onNameCHChange);
    connect(inputPage, &InputWindows::sigClearCH, this, &MainWindow::onClearCH);
    connect(inputPage, &InputWindows::sigCopy, this, &MainWindow::onCopy);

    connect(outputPage, &OutputWindows::sigDataChange, this, &MainWindow::sigDataChange);
    connect(outputPage, &OutputWindows::sigNameChChange, this, &MainWindow::onNameCHChange);
    connect(outputPage, &OutputWindows::sigClearCH, this, &MainWindow::onClearCH);
    connect(outputPage, &OutputWindows::sigCopy, this, &MainWindow::onCopy);

    connect(fxPage, &FxWindows::sigDataChange, this, &MainWindow::sigDataChange);
    connect(fxPage, &FxWindows::sigNameChChange, this, &MainWindow::onNameCHChange);
    connect(fxPage, &FxWindows::sigClearCH, this, &MainWindow::onClearCH);
    connect(fxPage, &FxWindows::sigLoadFxMode, this, &MainWindow::onFxMode);
    connect(fxPage, &FxWindows::sigLoadFxUserMode, this, &MainWindow::onFxUserModeLoad);
    connect(fxPage, &FxWindows::sigSaveFxUserMode, this, &MainWindow::onFxUserModeSave);

    connect(digitalPage, &digitalWindows::sigDataChange, this, &MainWindow::sigDataChange);
    connect(digitalPage, &digitalWindows::sigNameChChange, this, &MainWindow::onNameCHChange);
    connect(digitalPage, &digitalWindows::sigClearCH, this, &MainWindow::onClearCH);
    connect(stereoPage, &StereoWindows::sigDataChange, this, &MainWindow::sigDataChange);
    connect(stereoPage, &StereoWindows::sigNameChChange, this, &MainWindow::onNameCHChange);
    connect(stereoPage, &StereoWindows::sigClearCH, this, &MainWindow::onClearCH);
    connect(mainOutputPage, &MainOutputWindow::sigDataChange, this, &MainWindow::sigDataChange);
    connect(mainOutputPage, &MainOutputWindow::sigNameChChange, this, &MainWindow::onNameCHChange);
    connect(mainOutputPage, &MainOutputWindow::sigClearCH, this, &MainWindow::onClearCH);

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

    levelTimer = new QTimer();
    connect(levelTimer, &QTimer::timeout, this, &MainWindow::onLevelTimer);
    levelTimer->start(kMeterRefreshMs);
    exMuteTimer = new QTimer();
    exMuteTimer->setSingleShot(true);
    connect(exMuteTimer, &QTimer::timeout, this, &MainWindow::onExTimerMute);
}

MainWindow::~MainWindow()
{
    // The timers and the button group have no parent; they go with the window.
    delete levelTimer;
    delete exMuteTimer;
    delete titleGroup;
    delete ui;
}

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
