/*
 * Builds the console's one window and hosts its pages as rows of a table. The constructor sets up
 * the form, the PFL meter, the shared popup list, the two full-screen pictures and the title
 * buttons, and takes the operations objects whose writes leave through the window's own signals.
 * Only the overview page is built at once: every other row is built by an inStack closure, either
 * on demand through built() or, after the overview's first paint, one page per turn of the event
 * loop. Hand-offs to pages pass through small wrappers that first report each call to one
 * process-wide observer.
 */
#include "app/mainwindow.h"

#include "ui_mainwindow.h"

#include "app/app_log.h"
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
#include "widgets/applicationlook.h"
#include "widgets/loadwindows.h"
#include "widgets/messageboxdca.h"
#include "widgets/meterscale.h"
#include "widgets/popupview.h"
#include "widgets/syncwindow.h"

#include <QButtonGroup>
#include <QElapsedTimer>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QStackedWidget>
#include <QTimer>

#include <cstring>

namespace {

// Interval of the meter timer started at the end of the constructor: onLevelTimer() runs every 5
// ms, up to 200 times a second.
constexpr int kMeterRefreshMs = 5;

// A full-screen picture over the whole window, above the pages.
QLabel* fullScreenPicture(QWidget* window)
{
    // A child of the window, so it is shown over the pages. Its size is fixed at 1280×800 here,
    // and resizeEvent() does not change it.
    auto* label = new QLabel(window, Qt::WindowStaysOnTopHint);
    label->resize(1280, 800);
    return label;
}

// The three frame writes a page or an operations object asks for, passed on
// as the window's own.
template <class Sender>
void relayWrites(Sender* sender, MainWindow* window)
{
    // qOverload picks each of the three overloads of sigWrite by its parameter list. A Sender must
    // declare all three with these exact lists, or this does not compile. Each is a
    // signal-to-signal connection, so the window re-emits what the sender emits.
    QObject::connect(sender, qOverload<SendType, QByteArray>(&Sender::sigWrite), window,
                     qOverload<SendType, QByteArray>(&MainWindow::sigWrite));
    QObject::connect(sender, qOverload<SendType, QByteArray, QByteArray>(&Sender::sigWrite), window,
                     qOverload<SendType, QByteArray, QByteArray>(&MainWindow::sigWrite));
    QObject::connect(sender, qOverload<SendType, SendPack>(&Sender::sigWrite), window,
                     qOverload<SendType, SendPack>(&MainWindow::sigWrite));
}

} // namespace

// ui is allocated here and deleted in the destructor.
MainWindow::MainWindow(QWidget* parent) : QWidget(parent), ui(new Ui_MainWindow)
{
    // Frameless before the form: set later, the flags re-parent the finished
    // window and restyle every widget of every page once more.
    setWindowFlags(Qt::FramelessWindowHint);
    ui->setupUi(this);

    // adopt() wires sigDataChange and the three writes before anything else can make these objects
    // emit them.
    effects = adopt(new EffectOperations(this));
    expansion = adopt(new ExpansionOperations(this));
    connect(expansion, &ExpansionOperations::sigStatusChanged, this, &MainWindow::setExandStatus);

    // The PFL meter starts empty (0, 0) with the console's own scale.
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
    // Re-parented even when an earlier combo box created it, so the list lies over this window.
    // resizeEvent() keeps its geometry in step from then on.
    PopupView::popupView->setParent(this);
    PopupView::popupView->setGeometry(geometry());

    ui->label_logo->setPixmap(storedPicture(QStringLiteral("/Data/MenuLogo.png")));
    // The system button's gear is drawn far larger than the button shows it.
    ui->toolButton_SYS->setIcon(QIcon(ApplicationLook::fittedPicture(QStringLiteral(":/new/prefix1/image/SysSet.png"),
                                                                     ui->toolButton_SYS->iconSize())));

    // One busy screen, shared by the scene and peer operations built next; its timeout comes back
    // through onLoadTimerout().
    loadWindow = new LoadWindows(this);
    loadWindow->hide();
    connect(loadWindow, &LoadWindows::sigLoadTimerout, this, &MainWindow::onLoadTimerout);

    // The lambda reads currentCH each time SceneOperations asks, so it always gets the channel
    // selected at that moment, not a copy taken at construction.
    scenes = adopt(new SceneOperations(loadWindow, [this] { return currentCH; }, this));
    peers = adopt(new PeerOperations(loadWindow, this));
    connect(peers, &PeerOperations::sigGlyphsLost, this, &MainWindow::sigGlyphsLost);
    connect(peers, &PeerOperations::sigConnectAnswered, this, &MainWindow::sigConnectAnswered);
    connect(scenes, &SceneOperations::sigLoadUser, this, &MainWindow::sigLoadUser);

    syncWindow = new SyncWindow(this);
    syncWindow->hide();
    // Choosing a console in the sync list connects to it through onConnectNetServer().
    connect(syncWindow, &SyncWindow::sigConnectServer, this, &MainWindow::onConnectNetServer);

    // Made after the form: a later-created sibling is stacked above earlier ones, so both pictures
    // lie over the pages.
    logoLabel = fullScreenPicture(this);
    showMainBackground(true);

    lockLabel = fullScreenPicture(this);
    lockLabel->setAlignment(Qt::AlignCenter);
    // A transparent background, so the window stays visible around the centred lock image.
    lockLabel->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0,0)"));
    lockLabel->setPixmap(QPixmap(QStringLiteral(":/new/prefix1/image/lock.png")));
    lockLabel->hide();

    dcaBox = new MessageboxDca(this);
    dcaBox->hide();

    // Must run before the next line: overviewPage is null until hostPages() has built the overview
    // row.
    hostPages();
    ui->stackedWidget->setCurrentWidget(overviewPage);
    // logShownPage() is told both when the stack switches pages and when the overview changes its
    // own sub-page.
    connect(ui->stackedWidget, &QStackedWidget::currentChanged, this, &MainWindow::logShownPage);
    connect(overviewPage, &SelectView::sigSwitchWidonws, this, &MainWindow::onSwitchWidonws);
    connect(overviewPage, &SelectView::sigPageShown, this, &MainWindow::logShownPage);
    // The other pages are built once the home page is on screen.
    overviewPage->installEventFilter(this);

    // Runs after a factory state read. The spectrum colour and the texts are refreshed here, but a
    // scenes page is refreshed only if it already exists.
    connect(scenes, &SceneOperations::sigFactoryStateRead, this, [this] {
        // A scenes page built later reads the names as it is built.
        if (scenesPage)
            scenesPage->CreateTableData();
        setSpectrumColor(comCon::spectrumColorNum);
        SetText();
    });

    connect(dcaBox, &MessageboxDca::sigDataChange, this, &MainWindow::sigDataChange);
    connect(dcaBox, &MessageboxDca::sigLedHandle, this, &MainWindow::sigLedHandle);

    // What the scenes page and the player are told builds them if they were
    // not yet.
    connect(this, &MainWindow::sigLoadUser, this, [this](int mode) { built("Scenes", scenesPage)->onLoadItem(mode); });
    // A hotplug builds the player and then the scenes page if needed, and passes the same flag to
    // both.
    connect(this, &MainWindow::sigHotplug, this, [this](int flag) {
        built("Player", playerPage)->Hotplug(flag);
        built("Scenes", scenesPage)->Hotplug(flag);
    });
    connect(this, &MainWindow::sigLoadingMp3, this, [this] { built("Player", playerPage)->LoadMp3(); });

    // The expansion units show their buttons once they are there.
    ui->toolButton_Extend1->hide();
    ui->toolButton_Extend2->hide();

    // The ids given here are the TitlePage values that idClicked passes to onCtlPageSwitch(). The
    // group has no parent, so the destructor deletes it.
    titleGroup = new QButtonGroup();
    titleGroup->addButton(ui->toolButton_Home, TitleHome);
    titleGroup->addButton(ui->toolButton_SYS, TitleSystem);
    titleGroup->addButton(ui->toolButton_MP3, TitlePlayer);
    titleGroup->addButton(ui->toolButton_Scenes, TitleScenes);
    titleGroup->addButton(ui->toolButton_Level, TitleLevel);
    titleGroup->addButton(ui->toolButton_Extend1, TitleExpandA);
    titleGroup->addButton(ui->toolButton_Extend2, TitleExpandB);
    connect(titleGroup, &QButtonGroup::idClicked, this, &MainWindow::onCtlPageSwitch);

    // The main page starts as the overview. The sync mark stays hidden until PeerOperations shows
    // it through sigSyncMarkShown.
    mainPage = overviewPage;
    ui->label_sync->hide();
    connect(peers, &PeerOperations::sigSyncMarkShown, ui->label_sync, &QLabel::setVisible);

    // Started last, once every member that onLevelTimer() reads exists. It ticks only once the
    // event loop runs.
    levelTimer = new QTimer();
    connect(levelTimer, &QTimer::timeout, this, &MainWindow::onLevelTimer);
    levelTimer->start(kMeterRefreshMs);
}

MainWindow::~MainWindow()
{
    // The meter timer and the button group have no parent; they go with the window.
    delete levelTimer;
    delete titleGroup;
    // ui is deleted last. The form's widgets are children of the window, and QWidget's destructor
    // removes them after this body.
    delete ui;
}

// Builds a page of the table inside the window's stack, at the place of
// its row among the pages built so far: the stack holds the pages in the
// table's order whatever order they are built in. Made in the stack itself:
// a page moved into it afterwards (as a form does with the pages of a
// stack) would be restyled widget by widget once more. A page built after
// the expansion units showed up shows their tabs at once.
template <class Page>
std::function<Page*()> MainWindow::inStack(const char* row, Page*& member, const char* objectName)
{
    // member is captured by reference to the window's own field. Assigning it here is what makes
    // built() and the accessors see the page.
    return [this, row, &member, objectName] {
        QElapsedTimer building;
        building.start();
        member = new Page(ui->stackedWidget);
        if (objectName)
            member->setObjectName(QLatin1String(objectName));
        // place counts the rows before this one whose pages are already built. Example: with only
        // Level and Overview built, building Input passes System, Scenes and Player (not built),
        // then Level (1) and Overview (2), and stops at Input, so Input is inserted at 2.
        int place = 0;
        for (const auto& earlier : pageTable) {
            // Rows are matched by text with strcmp, so any string equal to a row's name works.
            if (std::strcmp(earlier->name(), row) == 0)
                break;
            if (earlier->widget())
                ++place;
        }
        ui->stackedWidget->insertWidget(place, member);
        watchSubPages(member);
        // Only page types that have showExpand() compile the call. If onExpandShow() ran before
        // this page existed, it shows the tabs now.
        if constexpr (pages::detail::HasShowExpand<Page>::value) {
            if (expansionTabsShown)
                member->showExpand();
        }
        // How long construction took, in the debug log.
        qCDebug(lcApp) << "page built:" << member->metaObject()->className() << building.elapsed() << "ms";
        return member;
    };
}

// The page table. Only the overview, the home page, is built at once; every
// other page is built when first needed (shown, handed a message or asked
// for) or, at the latest, in the idle time after the home page is first
// painted, one page per turn of the event loop (buildNextPage()).
void MainWindow::hostPages()
{
    using namespace pages;
    using Kind = comCon::PageKind;
    // The feeds every channel page shares, combined once here for the rows below.
    constexpr unsigned channelPage = Echoes | ChannelLevel | Spectra;
    constexpr unsigned serviceEchoes = Echoes | EveryEchoInFront;

    // This wraps the generic builder with the system page's own connections. These are made only
    // when the page is built, because an unbuilt page has no signals to connect.
    std::function<SystemWindows*()> system = [this, make = inStack("System", systemPage, "page_SYS")] {
        SystemWindows* page = make();
        relayWrites(page, this);
        connect(page, &SystemWindows::sigRestoreFactory, this, &MainWindow::onRestoreFactory);
        connect(page, &SystemWindows::sigDspUpdate, this, &MainWindow::onDspUpdate);
        return page;
    };
    std::function<ScenesWindows*()> scenePage = [this, make = inStack("Scenes", scenesPage, "page_Scenes")] {
        ScenesWindows* page = make();
        // CreateTableData() is called directly, not through a hand-off wrapper, so it is reported
        // to the observer here by hand.
        observe(*rowNamed("Scenes"), "CreateTableData");
        page->CreateTableData();
        connect(page, &ScenesWindows::sigSaveUserMode, this, &MainWindow::onUserModeSave);
        // sigLoadUser is overloaded on both sides, so each overload is picked explicitly.
        connect(page, qOverload<int>(&ScenesWindows::sigLoadUser), this, qOverload<int>(&MainWindow::onLoadUser));
        connect(page, qOverload<QString, QString>(&ScenesWindows::sigLoadUser), this,
                qOverload<QString, QString>(&MainWindow::onLoadUser));
        connect(page, &ScenesWindows::sigLoadFxUser, this, &MainWindow::onLoadFxUser);
        return page;
    };
    std::function<FxWindows*()> fx = [this, make = inStack("Fx", fxPage)] {
        FxWindows* page = make();
        connect(page, &FxWindows::sigLoadFxMode, this, &MainWindow::onFxMode);
        connect(page, &FxWindows::sigLoadFxUserMode, this, &MainWindow::onFxUserModeLoad);
        connect(page, &FxWindows::sigSaveFxUserMode, this, &MainWindow::onFxUserModeSave);
        return page;
    };

    // clang-format off
    //                  signals                                                feeds
    pageTable.push_back(pageRowBuiltLater<DataChange,                                    serviceEchoes | Spectra | ExpansionTabs>(
        this, "System", Kind::System, TitleSystem, system));
    // The rows are pushed in table order, and inStack() inserts each page into the stack at this
    // order. Scenes has no signals and no feeds: it is reached only through built() and the
    // constructor's lambdas.
    pageTable.push_back(pageRowBuiltLater<0,                                             0>(
        this, "Scenes", Kind::None, TitleScenes, scenePage));
    pageTable.push_back(pageRowBuiltLater<DataChange,                                    serviceEchoes>(
        this, "Player", Kind::Player, TitlePlayer, inStack("Player", playerPage, "page_MP3")));
    pageTable.push_back(pageRowBuiltLater<DataChange,                                    MetersInFront | ExpansionTabs>(
        this, "Level", Kind::None, TitleLevel, inStack("Level", levelPage, "page_Level")));
    // -1 stands where a row has no TitlePage id.
    pageTable.push_back(pageRowBuiltLater<DataChange,                                    Echoes | MetersAsMainPage>(
        this, "Overview", Kind::None, -1, inStack("Overview", overviewPage, "page_select")));
    pageTable.push_back(pageRowBuiltLater<DataChange | NameChange | ClearChannel | Copy, channelPage | ExpansionTabs>(
        this, "Input", Kind::Input, -1, inStack("Input", inputPage)));
    pageTable.push_back(pageRowBuiltLater<DataChange | NameChange | ClearChannel,        channelPage | ExpansionTabs>(
        this, "Fx", Kind::Fx, -1, fx));
    pageTable.push_back(pageRowBuiltLater<DataChange | NameChange | ClearChannel,        channelPage | ExpansionTabs>(
        this, "Digital", Kind::Digital, -1, inStack("Digital", digitalPage)));
    pageTable.push_back(pageRowBuiltLater<DataChange | NameChange | ClearChannel | Copy, channelPage | ExpansionTabs>(
        this, "Aux", Kind::Aux, -1, inStack("Aux", outputPage)));
    pageTable.push_back(pageRowBuiltLater<DataChange | NameChange | ClearChannel,        channelPage>(
        this, "Main", Kind::Main, -1, inStack("Main", mainOutputPage)));
    pageTable.push_back(pageRowBuiltLater<DataChange | NameChange | ClearChannel,        channelPage | ExpansionTabs>(
        this, "Stereo", Kind::Stereo, -1, inStack("Stereo", stereoPage)));
    pageTable.push_back(pageRowBuiltLater<DataChange | NameChange,                       Echoes>(
        this, "Dca", Kind::Dca, -1, inStack("Dca", dcaPage)));
    pageTable.push_back(pageRowBuiltLater<DataChange | NameChange,                       Echoes | MetersInFront>(
        this, "Matrix", Kind::Matrix, -1, inStack("Matrix", matrixPage)));
    // clang-format on

    overviewRow = rowNamed("Overview");
    // Called after every row exists, because inStack() counts the rows in front of Overview when
    // it builds it.
    overviewRow->build();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only the first paint counts. The filter is removed at once, so later paints do not queue the
    // chain again.
    if (watched == overviewPage && event->type() == QEvent::Paint) {
        overviewPage->removeEventFilter(this);
        // After this paint has reached the screen.
        QTimer::singleShot(0, this, &MainWindow::buildNextPage);
    }
    // The paint is passed on, not consumed.
    return QWidget::eventFilter(watched, event);
}

void MainWindow::buildNextPage()
{
    // Checked on every turn. Turned off mid-way, the chain stops and sigPagesBuilt is not emitted.
    if (!buildPagesWhenIdle)
        return;
    // Each turn scans from the start of the table and skips pages built on demand in the meantime.
    // Example: 13 rows with only the overview built take 12 turns to build the rest, and a 13th
    // turn emits sigPagesBuilt.
    for (const auto& page : pageTable) {
        if (!page->widget()) {
            page->build();
            QTimer::singleShot(0, this, &MainWindow::buildNextPage);
            return;
        }
    }
    emit sigPagesBuilt();
}

// member is a const reference to the window's field, so once build() has set it through inStack's
// capture, the return reads the new page.
template <class Page>
Page* MainWindow::built(const char* row, Page* const& member) const
{
    if (!member)
        rowNamed(row)->build();
    return member;
}

// A linear strcmp scan over the rows. The name must be one in the table: Q_UNREACHABLE marks any
// other as impossible, and the return after it only satisfies the compiler.
pages::HostedPage* MainWindow::rowNamed(const char* name) const
{
    for (const auto& page : pageTable) {
        if (std::strcmp(page->name(), name) == 0)
            return page.get();
    }
    Q_UNREACHABLE();
    return nullptr;
}

// These accessors are const, yet each may build its page on first use.
InputWindows* MainWindow::inputWindows() const { return built("Input", inputPage); }
digitalWindows* MainWindow::digitalWindow() const { return built("Digital", digitalPage); }
StereoWindows* MainWindow::stereoWindows() const { return built("Stereo", stereoPage); }
FxWindows* MainWindow::fxWindows() const { return built("Fx", fxPage); }
OutputWindows* MainWindow::outputWindows() const { return built("Aux", outputPage); }
MainOutputWindow* MainWindow::mainOutputWindow() const { return built("Main", mainOutputPage); }
DcaWindows* MainWindow::dcaWindows() const { return built("Dca", dcaPage); }
MatrixWindows* MainWindow::matrixWindows() const { return built("Matrix", matrixPage); }

pages::HostedPage* MainWindow::pageOf(PageKind kind) const
{
    // Several rows (Scenes, Level, Overview) have Kind::None. Returning early keeps None from
    // matching the first of them.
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
    // An unbuilt row's widget() is null, so a null widget would otherwise match the first unbuilt
    // row.
    if (!widget)
        return nullptr;
    for (const auto& page : pageTable) {
        if (page->widget() == widget)
            return page.get();
    }
    return nullptr;
}

namespace {

pages::HandOffObserver& handOffObserver()
{
    // A function-local static: one observer for every window in the process, made on first use.
    static pages::HandOffObserver observer;
    return observer;
}

} // namespace

void MainWindow::observeHandOffs(pages::HandOffObserver observer)
{
    // Replaces any earlier observer; an empty function turns the reports off.
    handOffObserver() = std::move(observer);
}

void MainWindow::observe(const pages::HostedPage& page, const char* call, const SendType& origin,
                         const MessageCtl& msg, int value)
{
    const pages::HandOffObserver& observer = handOffObserver();
    // Each wrapper calls this before its page call, so the observer sees a hand-off even when the
    // page ignores it.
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
    // A level hand-off carries an empty origin and message, and the level itself is the reported
    // value.
    observe(page, "onHandleLevel", SendType(), MessageCtl(), level);
    page.level(level);
}

void MainWindow::metersTo(pages::HostedPage& page)
{
    // Pages that take MetersInFront are reported as "updateLevel" and the others as
    // "onHandleLevel"; both get refreshMeters().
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

// A page not built yet shows the tabs when it is built.
void MainWindow::expandTo(pages::HostedPage& page)
{
    observe(page, "showExpand");
    // The observer is told even when the page does not exist yet.
    if (page.widget())
        page.showExpand();
}

// A page not built yet has nothing selected.
void MainWindow::clearSelectTo(pages::HostedPage& page)
{
    observe(page, "ClearSelect");
    if (page.widget())
        page.clearSelect();
}

template <class Operations>
Operations* MainWindow::adopt(Operations* operations)
{
    // Operations must derive from WindowOperations. The cast makes relayWrites() take the base's
    // sigWrite overloads.
    connect(operations, &WindowOperations::sigDataChange, this, &MainWindow::sigDataChange);
    relayWrites(static_cast<WindowOperations*>(operations), this);
    return operations;
}

QTimer* MainWindow::expansionMuteTimer() const
{
    // The timer belongs to the expansion operations; the window only exposes it.
    return expansion->muteTimer();
}

// Scene recall, save, import, factory reset and the full-state push.
void MainWindow::UserDataInit() { scenes->UserDataInit(); }
// Each of these slots passes its arguments unchanged to the scene operations, returning their
// result where there is one.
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
// The byte array is passed on by non-const reference, so the effect operations work on the
// caller's own array.
void MainWindow::onFxDataUpdate(QByteArray& strd, int CH) { effects->onFxDataUpdate(strd, CH); }

QWidget* MainWindow::visiblePage() const
{
    // Whichever built page the stack shows, which is not always the main page.
    return ui->stackedWidget->currentWidget();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Follows the window only while the popup has a parent, which the constructor gives it.
    if (PopupView::popupView && PopupView::popupView->parentWidget())
        PopupView::popupView->setGeometry(geometry());
}
