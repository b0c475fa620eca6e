// The main window with its pages: the stack and overlays after construction,
// page edits relayed once, echoed messages routed to the pages that must see
// them (as the window's hand-off log shows them), the page switch on a
// selected channel, title buttons and layer modes, title texts, the meter refresh and
// the spectrum hand-off, and screenshots in the three languages.

#include "touch.h"

#include "gallery.h"
#include "log_capture.h"
#include "pageharness.h"
#include "quiet_logs.h"
#include "record_notation.h"
#include "testenvironment.h"
#include "window_fixture.h"
#include "test_shard.h"

#include "app/mainwindow.h"
#include "buses/mainoutputwindow.h"
#include "buses/outputwindows.h"
#include "channels/digitalwindows.h"
#include "channels/inputwindows.h"
#include "channels/stereowindows.h"
#include "core/comcon_gate.h"
#include "core/comcon_state.h"
#include "core/metatypes.h"
#include "devices/audio/device_metatypes.h"
#include "core/frequencyspectrum.h"
#include "effects/fxwindows.h"
#include "eq/curves/ctouchviewpeq.h"
#include "media/musicplayer.h"
#include "media/sceneswindows.h"
#include "mixview/dcawindows.h"
#include "mixview/levelwindows.h"
#include "mixview/matrixwindows.h"
#include "setup/systemwindows.h"
#include "strips/selectview.h"
#include "strips/stripitem.h"
#include "widgets/dlevelbarview.h"
#include "widgets/loadwindows.h"
#include "widgets/messageboxdca.h"
#include "widgets/popupview.h"
#include "widgets/syncwindow.h"
#include "widgets/talkbackvoldialog.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

namespace {

// Which page is main when a case starts. Overview keeps what init left in front, and Detail
// selects the first input so its page takes over; enterMode applies the choice and then forgets
// the hand-offs that selection caused.
enum class Mode { Overview, Detail };

// Default origin of the echoes fed by select and echo. Tests that model a touch page, the fader
// panel or another transport name their own origin.
const SendType kPeer(QStringLiteral("PC_FD"));
// The origin the window stamps on its own sends, as aSendIssuedTwiceBeforeItsEchoGoesOutOnce
// checks. Page edits emitted in the relay checks carry it too.
const SendType kUi(QStringLiteral("SEND_UI"));
// Origin for messages from the fader panel. With it, fader moves and EQ bands go only to the
// selected channel's page, or only to the overview when the overview is the main page.
const SendType kFaders(QStringLiteral("SEND_FADER"));

// An edit identical to one sent before its echo came back is held back. The relay checks clear the
// gates before each emission so an earlier send in the same case cannot turn an expected relay
// into none.
void forgetPendingMessages()
{
    comCon::resetMessageGates();
}

// Finds a page that the window has no getter for, by its object name. A wrong name or an unbuilt
// page gives null, and the callers dereference the result without checking.
template <class Page>
Page* formPage(MainWindow* window, const char* name)
{
    return window->findChild<Page*>(QLatin1String(name));
}

// The overview's log lines (the first word of each) while a test runs: its
// page switches are seen there.
class OverviewLog {
public:
    // Enables the strips debug category so the overview's switch lines are produced, then routes
    // messages through handle. s_log points at the one live instance, so only one may exist at a
    // time; init makes one and cleanup drops it for every case.
    OverviewLog()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("vevoro.strips.debug=true"));
        s_log = this;
        m_previous = qInstallMessageHandler(&OverviewLog::handle);
    }
    // Puts back the handler that was active when this log was made, then stops the static handler
    // from writing into the destroyed object.
    ~OverviewLog()
    {
        qInstallMessageHandler(m_previous);
        s_log = nullptr;
    }

    // Holds only the first word of each strips line. For a line such as "SelectView::switchPage to
    // 4" it stores "SelectView::switchPage", which homeOnTheOverviewAndOnADetailPage counts.
    // clearHandOffs empties it.
    QStringList lines;

private:
    // Static because a Qt message handler is a plain function pointer. It reaches the instance
    // through s_log.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        // A null category would also fail qstrcmp, so only lines of the strips category are kept.
        // They are not printed.
        if (s_log && qstrcmp(context.category, "vevoro.strips") == 0) {
            s_log->lines << text.section(QLatin1Char(' '), 0, 0);
            return;
        }
        // Every other message goes on to the handler that came before, so warnings and test output
        // still appear. If there was no earlier handler, the message is dropped.
        if (s_log && s_log->m_previous)
            s_log->m_previous(type, context, text);
    }

    // Set by the constructor and cleared by the destructor. The handler is installed only while it
    // is set.
    static inline OverviewLog* s_log = nullptr;
    QtMessageHandler m_previous = nullptr;
};

// The overview page has the object name "page_select". This is the same widget that
// formPage<SelectView> finds under that name.
SelectView* overviewOf(MainWindow* window)
{
    return window->findChild<SelectView*>(QStringLiteral("page_select"));
}

// A level no meter is ever handed: a strip meter still showing it was not fed.
constexpr double kUnfedLevel = -1000;

// Writes the sentinel into every overview strip, passed as an int, so overviewMetersFed can later
// tell whether any tick reached a strip.
void markOverviewMetersUnfed(MainWindow* window)
{
    for (StripItem* strip : overviewOf(window)->findChildren<StripItem*>())
        strip->setLevel(int(kUnfedLevel));
}

// Returns true as soon as one strip's bar shows a left level other than the sentinel. It returns
// false if no strip was fed or the overview has no strips. Each strip must hold a DLevelBarView.
bool overviewMetersFed(MainWindow* window)
{
    for (StripItem* strip : overviewOf(window)->findChildren<StripItem*>())
        if (strip->findChild<DLevelBarView*>()->leftLevel() != kUnfedLevel)
            return true;
    return false;
}

// The input page's own strip, found by "widget_Item". Both markMetersUnfed and inputMeter go
// through it.
StripItem* inputStrip(MainWindow* window)
{
    return window->inputWindows()->findChild<StripItem*>(QStringLiteral("widget_Item"));
}

// Left level of the input strip's bar. theLargerSideIsHandedOver compares it with the value handed
// to the input page.
double inputMeter(MainWindow* window)
{
    return inputStrip(window)->findChild<DLevelBarView*>()->leftLevel();
}

// Same lookup as inputMeter, on the digital page. There is no null check, so that page must
// already be built.
double digitalMeter(MainWindow* window)
{
    return window->digitalWindow()->findChild<StripItem*>(QStringLiteral("widget_Item"))->findChild<DLevelBarView*>()->leftLevel();
}

// Left level of the main output page's strip bar, read like the input and digital meters.
double mainMeter(MainWindow* window)
{
    return window->mainOutputWindow()->findChild<StripItem*>(QStringLiteral("widget_Item"))
        ->findChild<DLevelBarView*>()
        ->leftLevel();
}

// The overview's meters and the input page's strip meter show a level no
// meter is ever handed.
void markMetersUnfed(MainWindow* window)
{
    markOverviewMetersUnfed(window);
    // Of the detail-page strips, only the input page's is marked. The other pages' strips keep
    // whatever they last showed.
    inputStrip(window)->setLevel(int(kUnfedLevel));
}

// The page in front under its name in the window's page table.
QString visibleLabel(MainWindow* window)
{
    // Finds the front widget in the window's hosted page table and returns that entry's name, such
    // as "Input" or "Overview".
    for (const auto& page : window->hostedPages()) {
        if (page->widget() == window->visiblePage())
            return QString::fromLatin1(page->name());
    }
    // The front widget is in no table entry. No expected label in these tests is empty, so any
    // check against this fails.
    return QString();
}

// Looks a title button up by its id in the group. Ids 0 to 6 run Home, SYS, MP3, Scenes, Level,
// Extend1, Extend2, as constructionStacksThePagesAndOverlays checks. The result is null if the id
// is absent or the button is not a QToolButton.
QToolButton* titleButton(MainWindow* window, int id)
{
    return qobject_cast<QToolButton*>(window->titleButtons()->button(id));
}

} // namespace

// Lets the QTest data columns of type Mode carry the enum. The _data functions that add a "mode"
// column need this.
Q_DECLARE_METATYPE(Mode)

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // In an order that gives each of the four shares of the program
    // (tests/CMakeLists.txt) about as much to do.
    void everyPageEditReachesTheControlCoreOnce_data();
    void everyPageEditReachesTheControlCoreOnce();
    void constructionStacksThePagesAndOverlays();
    void theOtherPagesAreBuiltOnceTheHomePageIsPainted();
    void everyPageIsConnectedRoutedAndFedFromTheTable_data();
    void everyPageIsConnectedRoutedAndFedFromTheTable();

    void echoesReachThePagesOfTheirChannels_data();
    void echoesReachThePagesOfTheirChannels();
    void aLinkedInputIsShownOnItsPartnersStrips_data();
    void aLinkedInputIsShownOnItsPartnersStrips();
    void selectingTheSelectedChannelFromTheOverviewOpensItsPage();
    void channelType18ShowsTheLogoUntilTheNextSelection();
    void systemAndPlayerMessagesReachTheirPageOnce_data();
    void systemAndPlayerMessagesReachTheirPageOnce();
    void talkbackLevelsFromOutsideOpenTheDialog_data();
    void talkbackLevelsFromOutsideOpenTheDialog();
    void faderMovesReachTheSelectedChannelsPage_data();
    void faderMovesReachTheSelectedChannelsPage();
    void faderEqBandsReachTheBusPages();
    void aSendIssuedTwiceBeforeItsEchoGoesOutOnce();
    void hostileEchoesReachNothingOutsideTheRecords_data();
    void hostileEchoesReachNothingOutsideTheRecords();

    void aServicePagePressedTwiceReturnsToTheLayersMainPage_data();
    void aServicePagePressedTwiceReturnsToTheLayersMainPage();
    void theCustomLayerLocksTheExpansionLayers();
    void homeOnTheOverviewAndOnADetailPage();
    void homeFromTheSystemPageReturnsToTheDetailPage();
    void eachChangeOfWhatIsShownIsLoggedOnce();
    void aLayerChangeSelectsTheFirstInputAndAnnouncesItOnce_data();
    void aLayerChangeSelectsTheFirstInputAndAnnouncesItOnce();
    void aStripTappedTwiceSelectsOnce();
    void titleTextsFollowTheLanguage_data();
    void titleTextsFollowTheLanguage();
    void theLayerHighlightMovesWithoutChangingPages();

    void pageMetersFollowTheVisiblePage();
    void theSelectedChannelsPageGetsALevelOnlyWhenItChanges();
    void theLargerSideIsHandedOver_data();
    void theLargerSideIsHandedOver();
    void aChannelWithoutARecordIsMeteredByNoPage();
    void spectraGoToTheOnePageWithAnAnalyser();
    void theAnalyserIsWantedWhileItsPageIsInFront();
    void screenshotsInThreeLanguages();
    void theAnalyserColourFollowsItsNumber_data();
    void theAnalyserColourFollowsItsNumber();

private:
    // Feeds a channel-selection echo with value 0. Value 0 names the set-up sub-page the channel
    // pages open on.
    void select(unionCH ch, const SendType& origin = kPeer);
    // Hands the message straight to the window's handler, as if it had arrived from origin, with
    // no transport in between.
    void echo(const MessageCtl& msg, const SendType& origin = kPeer);
    void enterMode(Mode mode);
    // Calls the window's title slot directly with the button id, as a press of that button would.
    void pressTitle(int id);
    // Forgets the hand-offs so far and marks the meters unfed.
    void clearHandOffs();
    // The console's own pictures, where the board keeps them.
    bool placeConsolePictures();

    // Declared before the window session, which is built from it. It is therefore constructed
    // first and destroyed last.
    TestEnvironment env;
    // Made anew by each init and dropped in cleanup, so counts such as count("Scenes",
    // "CreateTableData") only cover the current case.
    std::unique_ptr<window::HandOffLog> handOffs;
    // The tests tick the meters themselves: the window's meter timer stays still.
    window::Session window{env};
    // Made after init's PageInit call, so the lines that call logs are not in it.
    std::unique_ptr<OverviewLog> overviewLog;
};

// Copies both pictures from the source tree's resources into the environment's /Data folder. It
// returns false at the first picture it cannot read or write; a picture already copied stays in
// place.
bool MainWindowTest::placeConsolePictures()
{
    for (const char* picture : {"Logo.jpg", "MenuLogo.png"}) {
        // The path goes three levels up from the test data directory into resources/data.
        // cleanPath folds the "..", so the file opens from the real location.
        QFile drawn(QDir::cleanPath(QStringLiteral(VEVORO_TEST_DATA "/../../../resources/data/") + QLatin1String(picture)));
        if (!drawn.open(QIODevice::ReadOnly)
            || !env.writeFile(QStringLiteral("/Data/") + QLatin1String(picture), drawn.readAll()))
            return false;
    }
    return true;
}

void MainWindowTest::init()
{
    // beginCase prepares the session for a new case before any global is reset below.
    window.beginCase();
    // Every channel level starts at -100 on both sides, so a case's first tick sees only the
    // levels that case sets.
    for (auto& level : comCon::AllLevel)
        level = LevelPair{-100, -100};
    // Both CompLevel entries start at 0. theSelectedChannelsPageGetsALevelOnlyWhenItChanges
    // changes entry 1 to force a new hand-off.
    comCon::CompLevel[0] = comCon::CompLevel[1] = 0;
    // An earlier case's talkback dialog stays up for a second after its last level.
    if (TalkbackVolDialog::talDialog)
        TalkbackVolDialog::talDialog->hide();
    // A new log for each case, made before the overview is reset. The calls made by that reset are
    // counted in it.
    handOffs = std::make_unique<window::HandOffLog>();
    // The overview shows its first page, as after the shell's first texts.
    overviewOf(window.get())->PageInit(0);
    // Marked after the reset, so the first tick of a case shows on the meters as fed or not fed.
    markMetersUnfed(window.get());
    overviewLog = std::make_unique<OverviewLog>();
}

void MainWindowTest::cleanup()
{
    // Takes any prompt the case left, so the next case's takePrompt check starts empty.
    page::takePrompt();
    // Dropping the log puts the previous message handler back before the hand-off log goes.
    overviewLog.reset();
    handOffs.reset();
}

void MainWindowTest::select(unionCH ch, const SendType& origin)
{
    echo(message(CTL_SELECT_CH, ch, 0), origin);
}

void MainWindowTest::echo(const MessageCtl& msg, const SendType& origin)
{
    // Calls the handler directly and synchronously. Every hand-off the echo causes is in handOffs
    // by the time this returns.
    window->onMessageHandle(origin, msg);
}

void MainWindowTest::enterMode(Mode mode)
{
    // Only Detail selects: input index 0 comes forward as the main page. Overview leaves the
    // window as init left it.
    if (mode == Mode::Detail)
        select(unionCH(CHANNEL_INPUT, 0));
    // Forgets what the selection handed out, so a case counts only what follows.
    clearHandOffs();
}

void MainWindowTest::pressTitle(int id)
{
    window->onCtlPageSwitch(id);
}

void MainWindowTest::clearHandOffs()
{
    handOffs->clear();
    overviewLog->lines.clear();
    // Also resets the meters, so a later overviewMetersFed or meter read shows only ticks after
    // this point.
    markMetersUnfed(window.get());
}

void MainWindowTest::constructionStacksThePagesAndOverlays()
{
    // Cleared before renew, so the CreateTableData count below is the new window's alone.
    handOffs->clear();
    // Right after renew the stack already holds all thirteen pages. A bare MainWindow holds only
    // page_select until its first paint, as the next case shows.
    window.renew();
    auto* stack = window->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    QVERIFY(stack);
    // The order expected for the stack. theOtherPagesAreBuiltOnceTheHomePageIsPainted expects the
    // same order after lazy building.
    const QStringList expected{"page_SYS",      "page_Scenes",    "page_MP3",         "page_Level",    "page_select",
                               "InputWindows",  "FxWindows",      "digitalWindows",   "OutputWindows", "MainOutputWindow",
                               "StereoWindows", "DcaWindows",     "MatrixWindows"};
    QStringList stacked;
    for (int i = 0; i < stack->count(); ++i)
        stacked << stack->widget(i)->objectName();
    QCOMPARE(stacked, expected);

    // A new window starts on the overview as main page, with no title highlighted (-1) and a
    // default channel. The scenes table has been made exactly once.
    QCOMPARE(visibleLabel(window.get()), QStringLiteral("Overview"));
    QCOMPARE(window->mainPageWidget(), window->visiblePage());
    QVERIFY(window->isOverviewActive());
    QCOMPARE(window->titlePage(), -1);
    QCOMPARE(window->currentChannel(), unionCH());
    QCOMPARE(handOffs->count(QStringLiteral("Scenes"), "CreateTableData"), 1);

    // The names of the ids 0 to 6 in the title group. The Title* constants and pressTitle use the
    // same ids.
    const QStringList titles{"toolButton_Home", "toolButton_SYS", "toolButton_MP3", "toolButton_Scenes",
                             "toolButton_Level", "toolButton_Extend1", "toolButton_Extend2"};
    for (int id = 0; id < titles.size(); ++id)
        QCOMPARE(window->titleButtons()->button(id)->objectName(), titles[id]);
    // Both expansion buttons start hidden, until the expansion units are shown.
    QVERIFY(window->titleButtons()->button(5)->isHidden());
    QVERIFY(window->titleButtons()->button(6)->isHidden());
    QVERIFY(window->findChild<QLabel*>(QStringLiteral("label_sync"))->isHidden());

    // Later children lie above earlier ones.
    const QObjectList children = window->children();
    // The layers in the order they must come among the window's children. If a layer is null,
    // indexOf gives -1, fails the check and is reported as "missing".
    const QList<QObject*> stacking{window->findChild<QWidget*>(QStringLiteral("stackedWidget")), PopupView::popupView,
                                   window->loadWindows(), window->syncWindows(), window->logoPicture(),
                                   window->lockPicture(), window->dcaPopup()};
    // Starts at -1 so the stack widget passes at index 0. Each later layer must then sit above the
    // one before it.
    int below = -1;
    for (QObject* layer : stacking) {
        const int at = children.indexOf(layer);
        QVERIFY2(at > below, qPrintable(layer ? layer->metaObject()->className() : "missing"));
        below = at;
    }
    // Of the overlays, only the logo is up at start. The lock, load and DCA overlays start hidden.
    QVERIFY(!window->logoPicture()->isHidden());
    QVERIFY(window->lockPicture()->isHidden());
    QVERIFY(window->loadWindows()->isHidden());
    QVERIFY(window->dcaPopup()->isHidden());
    // The popup overlay covers the whole window.
    QCOMPARE(PopupView::popupView->geometry(), window->geometry());

    // The interval is still set to 5 ms on the session's window, although its timer does not run.
    QCOMPARE(window->meterTimer()->interval(), 5);
    // A plain MainWindow, unlike the session's, starts its meter timer itself.
    MainWindow running;
    QVERIFY(running.meterTimer()->isActive());
}

// The window builds only the home page; a page asked for before its turn is
// built at once, every other one in the idle time after the home page's
// first paint, each in the stack at its place in the table and showing the
// expansion units' tabs when they were shown before it was built.
void MainWindowTest::theOtherPagesAreBuiltOnceTheHomePageIsPainted()
{
    const QStringList everyPage{"page_SYS",      "page_Scenes",    "page_MP3",         "page_Level",    "page_select",
                                "InputWindows",  "FxWindows",      "digitalWindows",   "OutputWindows", "MainOutputWindow",
                                "StereoWindows", "DcaWindows",     "MatrixWindows"};
    // Cleared so the CreateTableData counts below belong to this fresh window.
    handOffs->clear();
    // isExpand is a global. The guard sets it back to false on every exit, including a failed
    // check, so later cases see no expansion units.
    auto expansion = qScopeGuard([] { comCon::isExpand = false; });
    MainWindow fresh;
    // Stops the fresh window's meter timer, so no ticks run while the case waits for pages to be
    // built.
    fresh.meterTimer()->stop();
    auto* stack = fresh.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    const auto stacked = [stack] {
        QStringList names;
        for (int i = 0; i < stack->count(); ++i)
            names << stack->widget(i)->objectName();
        return names;
    };
    // Before it is shown, the fresh window holds only the home page, and no scenes table has been
    // made.
    QCOMPARE(stacked(), QStringList{"page_select"});
    QCOMPARE(fresh.visiblePage(), fresh.mainPageWidget());
    QCOMPARE(handOffs->count(QStringLiteral("Scenes"), "CreateTableData"), 0);

    // Showing the expansion units asks for the input and matrix pages at once. Both are built
    // ahead of their turn and placed in table order after page_select.
    comCon::isExpand = true;
    fresh.onExpandShow();
    QVERIFY(fresh.matrixWindows());
    QVERIFY(fresh.inputWindows());
    QCOMPARE(stacked(), (QStringList{"page_select", "InputWindows", "MatrixWindows"}));
    // One pass of the event loop builds nothing more: the remaining pages wait for the first
    // paint, and the window has not been shown.
    QCoreApplication::processEvents();
    QCOMPARE(stacked().size(), 3);

    // Showing the window leads to the first paint, after which the idle time builds the other ten
    // pages. 30 s leaves room for slow machines.
    fresh.show();
    QTRY_COMPARE_WITH_TIMEOUT(stacked(), everyPage, 30000);
    QCOMPARE(fresh.visiblePage(), fresh.mainPageWidget());
    QCOMPARE(handOffs->count(QStringLiteral("Scenes"), "CreateTableData"), 1);
    // The input and output pages show 5 and 4 tabs, and both expansion group boxes are visible.
    // The expansion was on before those pages were built.
    QCOMPARE(fresh.inputWindows()->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->count(), 5);
    QCOMPARE(fresh.outputWindows()->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->count(), 4);
    for (const char* name : {"groupBox_EXA", "groupBox_EXB"})
        QVERIFY(!fresh.findChild<QGroupBox*>(QLatin1String(name))->isHidden());
}

void MainWindowTest::everyPageEditReachesTheControlCoreOnce_data()
{
    QTest::addColumn<QString>("page");
    // One row for each page the window takes edits from, the DCA popup included.
    for (const char* page : {"Input", "Digital", "Stereo", "Fx", "Aux", "Main", "Dca", "Matrix", "Player", "System",
                             "Level", "Overview", "DcaPopup"})
        QTest::newRow(page) << QString::fromLatin1(page);
}

void MainWindowTest::everyPageEditReachesTheControlCoreOnce()
{
    QFETCH(QString, page);
    // The spy is made before the emission, so the single relay is caught.
    QSignalSpy relayed(window.get(), &MainWindow::sigDataChange);
    // Only the relayed message's channel is compared with this edit's.
    const MessageCtl edit = message(CTL_MUTE, unionCH(CHANNEL_STEREO, 1), 127);
    // Each entry emits the named page's own sigDataChange as that page would. Pages without a
    // getter are found by object name.
    const QHash<QString, std::function<void()>> announce{
        {"Input", [&] { emit window->inputWindows()->sigDataChange(kUi, edit); }},
        {"Digital", [&] { emit window->digitalWindow()->sigDataChange(kUi, edit); }},
        {"Stereo", [&] { emit window->stereoWindows()->sigDataChange(kUi, edit); }},
        {"Fx", [&] { emit window->fxWindows()->sigDataChange(kUi, edit); }},
        {"Aux", [&] { emit window->outputWindows()->sigDataChange(kUi, edit); }},
        {"Main", [&] { emit window->mainOutputWindow()->sigDataChange(kUi, edit); }},
        {"Dca", [&] { emit window->dcaWindows()->sigDataChange(kUi, edit); }},
        {"Matrix", [&] { emit window->matrixWindows()->sigDataChange(kUi, edit); }},
        {"Player", [&] { emit formPage<MusicPlayer>(window.get(), "page_MP3")->sigDataChange(kUi, edit); }},
        {"System", [&] { emit formPage<SystemWindows>(window.get(), "page_SYS")->sigDataChange(kUi, edit); }},
        {"Level", [&] { emit formPage<LevelWindows>(window.get(), "page_Level")->sigDataChange(kUi, edit); }},
        {"Overview", [&] { emit formPage<SelectView>(window.get(), "page_select")->sigDataChange(kUi, edit); }},
        {"DcaPopup", [&] { emit window->dcaPopup()->sigDataChange(kUi, edit); }},
    };
    // On a const QHash, operator[] returns an empty std::function for an unknown key, and calling
    // it throws. Every row name must therefore be a key here.
    announce[page]();
    // Exactly one relay: the window neither drops the edit nor forwards it twice. Argument 1 of
    // the signal is the message.
    QCOMPARE(relayed.count(), 1);
    QCOMPARE(relayed.at(0).at(1).value<MessageCtl>().CH, edit.CH);
}

void MainWindowTest::everyPageIsConnectedRoutedAndFedFromTheTable_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("title");                 // the title button that brings it forward; -1: selecting
    QTest::addColumn<unionCH>("channel");           // the channel selected, then echoed
    QTest::addColumn<QStringList>("connected");     // its common signals the window takes, each once
    QTest::addColumn<QStringList>("fed");           // what it is handed for the echo, a meter tick and a spectrum
    QTest::addColumn<bool>("analyser");             // whether the analyser runs with it in front

    // How many common signals a page has grows in steps: edits only; then renames too; then
    // channel clears; then copies.
    const QStringList edits{"sigDataChange"};
    const QStringList named{"sigDataChange", "sigNameChChange"};
    const QStringList cleared{"sigDataChange", "sigNameChChange", "sigClearCH"};
    const QStringList copied{"sigDataChange", "sigNameChChange", "sigClearCH", "sigCopy"};
    // Written in sorted order, because the handed calls are sorted before they are compared.
    const QStringList channelPage{"onHandleLevel", "onHandleUI", "spectrumChanged"};
    // The row name is also the page's label in the window's table, which visibleLabel returns.
    const auto row = [](const char* page, int title, unionCH channel, const QStringList& connected,
                        const QStringList& fed, bool analyser) {
        QTest::newRow(page) << QString::fromLatin1(page) << title << channel << connected << fed << analyser;
    };
    // The input, digital, stereo, effects and both bus pages come up on
    // their set-up sub-pages (the selection names sub-page 0) and the system
    // page on About: none shows an analyser.
    row("Input", -1, {1, 2}, copied, channelPage, false);
    row("Digital", -1, {2, 0}, cleared, channelPage, false);
    row("Stereo", -1, {3, 1}, cleared, channelPage, false);
    row("Fx", -1, {4, 1}, cleared, channelPage, false);
    row("Aux", -1, {5, 3}, copied, channelPage, false);
    row("Main", -1, {10, 0}, cleared, channelPage, false);
    // The DCA page is handed only echoes. The matrix page also gets its meters, through
    // updateLevel rather than onHandleLevel.
    row("Dca", -1, {11, 2}, named, {"onHandleUI"}, false);
    row("Matrix", -1, {6, 2}, named, {"onHandleUI", "updateLevel"}, false);
    // The rows from here on are brought forward by a title button. Their channel is only used for
    // the echo.
    row("Overview", MainWindow::TitleHome, {1, 2}, edits, {"onHandleLevel", "onHandleUI"}, false);
    row("System", MainWindow::TitleSystem, {15, 0}, edits, {"onHandleUI", "spectrumChanged"}, false);
    row("Player", MainWindow::TitlePlayer, {12, 0}, edits, {"onHandleUI"}, false);
    // Scenes takes none of the common signals and is handed nothing by the echo, the tick or the
    // spectrum.
    row("Scenes", MainWindow::TitleScenes, {1, 2}, {}, {}, false);
    row("Level", MainWindow::TitleLevel, {1, 2}, edits, {"updateLevel"}, false);
}

void MainWindowTest::everyPageIsConnectedRoutedAndFedFromTheTable()
{
    QFETCH(QString, page);
    QFETCH(int, title);
    QFETCH(unionCH, channel);
    QFETCH(QStringList, connected);
    QFETCH(QStringList, fed);
    QFETCH(bool, analyser);

    // A title id of 0 or more presses that button. -1 selects the row's channel, so the channel's
    // page comes forward.
    if (title >= 0)
        pressTitle(title);
    else
        select(channel);
    // The row name must match the front page's label before anything is fed.
    QCOMPARE(visibleLabel(window.get()), page);
    QWidget* shown = window->visiblePage();

    // One mute echo for the row's channel, one meter tick and one spectrum. Only calls that name
    // this row's page are gathered.
    clearHandOffs();
    echo(message(CTL_MUTE, channel, 127));
    window->onLevelTimer();
    window->onSpectrumChanged(FrequencySpectrum(8));
    QStringList handed;
    for (const pages::HandOff& handOff : qAsConst(handOffs->handed)) {
        if (handOff.page == page)
            handed << QString::fromLatin1(handOff.call);
    }
    // Sorted, because the order of calls across echo, tick and spectrum is not compared.
    handed.sort();
    QCOMPARE(handed, fed);
    // None of these pages comes up on an analyser view, so the wanted state is false for every
    // row.
    QCOMPARE(window->isSpectrumWanted(), analyser);

    // Each common signal the page has reaches the window once: the window
    // relays the edit, or acts and announces what it did.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Every emission below names this channel, whatever page is in front.
    const unionCH input3(CHANNEL_INPUT, 2);
    const MessageCtl edit = message(CTL_MUTE, input3, 127);
    QSignalSpy relayed(window.get(), &MainWindow::sigDataChange);
    // Returns false without emitting when the front page lacks the signal, so the signal is not
    // added to taken. Otherwise it passes only when exactly one sigDataChange carrying the
    // expected control came out; a wrong count is printed as a warning.
    const auto emitted = [&](const char* signal, int ctl, auto emitIt) -> bool {
        if (shown->metaObject()->indexOfSignal(signal) < 0)
            return false;
        relayed.clear();
        // Without clearing the gates, an edit identical to one sent earlier could be held back and
        // show as zero relays.
        forgetPendingMessages();
        emitIt();
        const int relays = relayed.count();
        const bool once = relays == 1 && relayed.at(0).at(1).value<MessageCtl>().CTL == ctl;
        if (!once)
            qWarning() << signal << "reached the window" << relays << "times";
        return once;
    };
    QStringList taken;
    if (emitted("sigDataChange(SendType,MessageCtl)", CTL_MUTE, [&] {
            // The front page is only known as a QWidget here, so the signal is emitted through the
            // meta-object by name. The argument types must match the signatures checked above.
            QMetaObject::invokeMethod(shown, "sigDataChange", Q_ARG(SendType, kUi), Q_ARG(MessageCtl, edit));
        }))
        taken << "sigDataChange";
    if (emitted("sigNameChChange(TypeNumCH,QString)", CTL_NAME, [&] {
            QMetaObject::invokeMethod(shown, "sigNameChChange", Q_ARG(TypeNumCH, input3), Q_ARG(QString, "Kick"));
        }))
        taken << "sigNameChChange";
    if (emitted("sigClearCH(TypeNumCH)", CTL_CLEAR_CH, [&] {
            // Held while sigClearCH is emitted. The test expects a CTL_CLEAR_CH relay while it is
            // held.
            const auto yes = page::ModalAnswer::messageBox(true);
            QMetaObject::invokeMethod(shown, "sigClearCH", Q_ARG(TypeNumCH, input3));
        }))
        taken << "sigClearCH";
    if (emitted("sigCopy(SendType,TypeNumCH,QList<TypeNumCH>)", CTL_COPY, [&] {
            QMetaObject::invokeMethod(shown, "sigCopy", Q_ARG(SendType, kUi), Q_ARG(TypeNumCH, input3),
                                      Q_ARG(QList<TypeNumCH>, QList<TypeNumCH>{unionCH(CHANNEL_INPUT, 5)}));
        }))
        taken << "sigCopy";
    // The signals are tried in a fixed order. taken equals the row's list only when the page has
    // exactly those signals and each was relayed once.
    QCOMPARE(taken, connected);
}

void MainWindowTest::echoesReachThePagesOfTheirChannels_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<int>("ctl");
    QTest::addColumn<unionCH>("ch");
    QTest::addColumn<unionCH>("ch2");
    QTest::addColumn<QStringList>("pages");

    // Sorts the expected pages, so a row may list them in any order. Repeats stay: a page handed
    // the echo twice is listed twice.
    const auto row = [](const char* name, Mode mode, int ctl, unionCH ch, unionCH ch2, QStringList pages) {
        pages.sort();
        QTest::newRow(name) << mode << ctl << ch << ch2 << pages;
    };
    // A default channel for messages that name only one.
    const unionCH none;
    // The overview as main page: the detail pages hear nothing.
    row("overview: input", Mode::Overview, CTL_MUTE, {1, 0}, none, {"Overview"});
    row("overview: AUX", Mode::Overview, CTL_MUTE, {5, 3}, none, {"Overview"});
    row("overview: send to an effect", Mode::Overview, CTL_SEND_TO_CH, {1, 0}, {4, 0}, {"Overview"});
    row("overview: DCA", Mode::Overview, CTL_MUTE, {11, 2}, none, {"Dca", "Overview"});
    row("overview: player", Mode::Overview, CTL_PLAYER, {12, 0}, none, {"Player", "Overview"});
    row("overview: auto-mix", Mode::Overview, CTL_AUTO_MIX, {13, 0}, none, {"System", "Overview"});
    row("overview: talkback", Mode::Overview, CTL_TALKBACK_SW, {16, 3}, none, {"System", "Overview"});
    row("overview: routing grid", Mode::Overview, CTL_SEND_TO_CH, {176, 0}, none, {"Overview"});
    // A detail page as main page: the page of the channel's type, then the overview.
    row("detail: input", Mode::Detail, CTL_MUTE, {1, 0}, none, {"Input", "Overview"});
    row("detail: expansion A input", Mode::Detail, CTL_MUTE, {160, 3}, none, {"Input", "Overview"});
    row("detail: expansion B input", Mode::Detail, CTL_MUTE, {162, 15}, none, {"Input", "Overview"});
    row("detail: digital", Mode::Detail, CTL_MUTE, {2, 0}, none, {"Digital", "Overview"});
    row("detail: stereo", Mode::Detail, CTL_MUTE, {3, 1}, none, {"Stereo", "Overview"});
    row("detail: effect return", Mode::Detail, CTL_MUTE, {4, 0}, none, {"Fx", "Overview"});
    row("detail: AUX", Mode::Detail, CTL_MUTE, {5, 11}, none, {"Aux", "Overview"});
    // Echoes for expansion AUX channels reach the AUX page twice, and the overview once.
    row("detail: expansion A AUX", Mode::Detail, CTL_MUTE, {161, 0}, none, {"Aux", "Aux", "Overview"});
    row("detail: expansion B AUX", Mode::Detail, CTL_MUTE, {163, 7}, none, {"Aux", "Aux", "Overview"});
    row("detail: matrix", Mode::Detail, CTL_MUTE, {6, 7}, none, {"Matrix", "Overview"});
    row("detail: main", Mode::Detail, CTL_MUTE, {10, 0}, none, {"Main", "Overview"});
    row("detail: DCA", Mode::Detail, CTL_MUTE, {11, 15}, none, {"Dca", "Overview"});
    row("detail: player", Mode::Detail, CTL_PLAYER, {12, 0}, none, {"Player", "Overview"});
    row("detail: signal generator", Mode::Detail, CTL_SIGNAL_GEN, {14, 0}, none, {"System", "Overview"});
    row("detail: sound card", Mode::Detail, CTL_MUTE, {15, 0}, none, {"System", "Overview"});
    row("detail: routing grid", Mode::Detail, CTL_MUTE, {176, 3}, none, {"System", "Overview"});
    // A channel of type 0, or of a type no page handles, reaches the overview alone.
    row("detail: no channel", Mode::Detail, CTL_MUTE, {0, 0}, none, {"Overview"});
    row("detail: unknown type", Mode::Detail, CTL_MUTE, {200, 9}, none, {"Overview"});
    // Second channels and kinds that concern another page as well.
    row("send into an effect", Mode::Detail, CTL_SEND_TO_CH, {1, 0}, {4, 1}, {"Input", "Fx", "Overview"});
    row("send into an AUX", Mode::Detail, CTL_SEND_SW, {3, 0}, {5, 2}, {"Stereo", "Aux", "Overview"});
    // Send-level edits reach the target bus's page twice and the source channel's page once.
    row("AUX send level", Mode::Detail, CTL_TO_AUX_VOL, {1, 0}, {5, 1}, {"Input", "Aux", "Aux", "Overview"});
    row("effect send level", Mode::Detail, CTL_TO_FX_VOL, {2, 0}, {4, 0}, {"Digital", "Fx", "Fx", "Overview"});
    row("send into the routing grid", Mode::Detail, CTL_SEND_TO_CH, {1, 4}, {176, 3}, {"Input", "System", "Overview"});
    row("signal generator send", Mode::Detail, CTL_SEND_TO_CH, {14, 0}, {5, 0}, {"System", "System", "Aux", "Overview"});
    row("DCA assignment", Mode::Detail, CTL_DCA_ASSIGN, {1, 2}, {11, 0}, {"Input", "Dca", "Overview"});
    row("auto-mix switch", Mode::Detail, CTL_AUTO_MIX_SW, {1, 5}, none, {"Input", "System", "Overview"});
    row("auto-mix group", Mode::Detail, CTL_AUTO_MIX_GROUP, {1, 5}, none, {"Input", "System", "Overview"});
}

void MainWindowTest::echoesReachThePagesOfTheirChannels()
{
    QFETCH(Mode, mode);
    QFETCH(int, ctl);
    QFETCH(unionCH, ch);
    QFETCH(unionCH, ch2);
    QFETCH(QStringList, pages);

    // Notes the front page after any selection, to check that an echo never changes it.
    enterMode(mode);
    QWidget* shown = window->visiblePage();
    // Value 1, with the row's second channel where the message has one.
    echo(message(ctl, ch, 1, ch2));
    // Every page the echo was handed to, as a list compared with the sorted expected list, repeats
    // included.
    QCOMPARE(handOffs->pages("onHandleUI"), pages);
    QCOMPARE(window->visiblePage(), shown);
}

void MainWindowTest::aLinkedInputIsShownOnItsPartnersStrips_data()
{
    QTest::addColumn<int>("linkByte");
    QTest::addColumn<unionCH>("changed");
    QTest::addColumn<QList<unionCH>>("strips");

    const QList<unionCH> group{{1, 2}, {1, 3}, {1, 9}};
    QTest::newRow("linked") << 2 << unionCH(1, 2) << QList<unionCH>{{1, 2}, {1, 3}, {1, 9}};
    QTest::newRow("not linked") << 0 << unionCH(1, 2) << QList<unionCH>{{1, 2}};
    // A link byte of 40 names no group set here, so only the changed input's strip is handed the
    // echo.
    QTest::newRow("link byte beyond the groups") << 40 << unionCH(1, 2) << QList<unionCH>{{1, 2}};
    // Input index 200 is handed only its own echo, although the link byte of input (1, 2) names
    // group 1.
    QTest::newRow("input without a record") << 2 << unionCH(1, 200) << QList<unionCH>{{1, 200}};
}

void MainWindowTest::aLinkedInputIsShownOnItsPartnersStrips()
{
    QFETCH(int, linkByte);
    QFETCH(unionCH, changed);
    QFETCH(QList<unionCH>, strips);

    // Link group 1 gets three inputs. The byte written at offset 29 of input (1, 2)'s record
    // decides whether a change to it spreads to the other two.
    comCon::setLinkGroup(1, {unionCH(1, 2), unionCH(1, 3), unionCH(1, 9)});
    env.setRecordByte(unionCH(1, 2), 29, linkByte);
    enterMode(Mode::Overview);
    // The echo goes to the overview as main page, where every linked strip is handed a copy.
    echo(message(CTL_MUTE, changed, 127));

    QList<unionCH> shown;
    // Each copy keeps the mute control and value 127; only the channel differs. The order must
    // match the group's.
    for (const MessageCtl& handled : handOffs->echoes(QStringLiteral("Overview"))) {
        shown << handled.CH;
        QCOMPARE(handled.value, 127);
        QCOMPARE(handled.CTL, qint16(CTL_MUTE));
    }
    QCOMPARE(shown, strips);
}

void MainWindowTest::selectingTheSelectedChannelFromTheOverviewOpensItsPage()
{
    const unionCH input3(CHANNEL_INPUT, 2);
    // Selecting from the overview brings the input page forward as main page, and hides the logo.
    select(input3);
    QCOMPARE(visibleLabel(window.get()), QStringLiteral("Input"));
    QCOMPARE(window->mainPageWidget(), window->visiblePage());
    QVERIFY(window->logoPicture()->isHidden());

    // Home returns to the overview, so the next selection of the same channel must still open the
    // page.
    pressTitle(MainWindow::TitleHome);
    QCOMPARE(visibleLabel(window.get()), QStringLiteral("Overview"));
    QVERIFY(window->isOverviewActive());

    // Cleared so only the reload handed on the second selection is counted.
    clearHandOffs();
    select(input3);
    QCOMPARE(visibleLabel(window.get()), QStringLiteral("Input"));
    QCOMPARE(window->mainPageWidget(), window->visiblePage());
    QVERIFY(!window->isOverviewActive());
    // The page reloads the channel as it comes up.
    QCOMPARE(handOffs->pages("onHandleUI"), QStringList{"Input"});
}

// The picture is held only while it shows, and read again to show it.
void MainWindowTest::channelType18ShowsTheLogoUntilTheNextSelection()
{
    QVERIFY(placeConsolePictures());
    // Reads the label's picture by value. A null result means the label holds no picture at that
    // moment.
    const auto logo = [this] { return window->logoPicture()->pixmap(Qt::ReturnByValue); };
    select(unionCH(CHANNEL_STEREO, 0));
    QVERIFY(window->logoPicture()->isHidden());
    QVERIFY(logo().isNull());
    // The pseudo-page channel raises the logo above the page in front without changing it: the
    // stereo page stays the front page.
    select(unionCH(CHANNEL_PSEUDO_PAGE50, 0));
    QVERIFY(!window->logoPicture()->isHidden());
    QCOMPARE(logo().size(), QSize(1280, 800));
    QCOMPARE(visibleLabel(window.get()), QStringLiteral("Stereo"));
    // Any other selection hides the logo and lets the picture go. The next pseudo-page selection
    // reads it from /Data again.
    select(unionCH(CHANNEL_AUX, 4));
    QVERIFY(window->logoPicture()->isHidden());
    QVERIFY(logo().isNull());
    QCOMPARE(visibleLabel(window.get()), QStringLiteral("Aux"));
    select(unionCH(CHANNEL_PSEUDO_PAGE50, 0));
    QCOMPARE(logo().size(), QSize(1280, 800));
    select(unionCH(CHANNEL_AUX, 4));
    QVERIFY(logo().isNull());
}

void MainWindowTest::systemAndPlayerMessagesReachTheirPageOnce_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<int>("title");
    QTest::addColumn<int>("ctl");
    QTest::addColumn<unionCH>("ch");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("calls");

    // Every row runs once with the overview and once with a detail page as main page. Row names
    // are prefixed to match.
    for (Mode mode : {Mode::Overview, Mode::Detail}) {
        const bool overview = mode == Mode::Overview;
        const auto name = [overview](const char* what) {
            return QByteArray(overview ? "overview, " : "detail, ") + what;
        };
        // Title id -1 presses nothing. Ids 1 to 4 bring SYS, MP3, Scenes and Level forward, as in
        // the title table.
        QTest::newRow(name("sound card, system hidden")) << mode << -1 << int(CTL_MUTE) << unionCH(15, 0) << "System" << 1;
        QTest::newRow(name("sound card, system shown")) << mode << 1 << int(CTL_MUTE) << unionCH(15, 0) << "System" << 1;
        QTest::newRow(name("player, player hidden")) << mode << -1 << int(CTL_PLAYER) << unionCH(12, 0) << "Player" << 1;
        QTest::newRow(name("player, player shown")) << mode << 2 << int(CTL_PLAYER) << unionCH(12, 0) << "Player" << 1;
        QTest::newRow(name("input, player shown")) << mode << 2 << int(CTL_MUTE) << unionCH(1, 0) << "Player" << 1;
        QTest::newRow(name("input, system shown")) << mode << 1 << int(CTL_MUTE) << unionCH(1, 0) << "System" << 1;
        // Scenes and the meter bridge are handed no echo, even while in front: 0 calls.
        QTest::newRow(name("input, scenes shown")) << mode << 3 << int(CTL_MUTE) << unionCH(1, 0) << "Scenes" << 0;
        QTest::newRow(name("input, meter bridge shown")) << mode << 4 << int(CTL_MUTE) << unionCH(1, 0) << "Level" << 0;
    }
}

void MainWindowTest::systemAndPlayerMessagesReachTheirPageOnce()
{
    QFETCH(Mode, mode);
    QFETCH(int, title);
    QFETCH(int, ctl);
    QFETCH(unionCH, ch);
    QFETCH(QString, page);
    QFETCH(int, calls);

    enterMode(mode);
    if (title >= 0)
        pressTitle(title);
    // Cleared after the press, so the press's own reload does not count toward calls.
    clearHandOffs();
    // Value 3; the row's channel decides which page the echo concerns.
    echo(message(ctl, ch, 3));
    // Counts how often the row's page appears among the onHandleUI hand-offs. Other pages are
    // ignored.
    QCOMPARE(int(handOffs->pages("onHandleUI").count(page)), calls);
}

void MainWindowTest::talkbackLevelsFromOutsideOpenTheDialog_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("talkbackOn");
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<QString>("prompt");

    // The origin names a transport. An echo from the panel or a peer with a changed level opens
    // the dialog; one from a touch page does not.
    QTest::newRow("panel") << "FADER_FD" << 150 << 127 << true << "";
    QTest::newRow("peer") << "NET_UDP_FD" << 0 << 127 << true << "";
    QTest::newRow("touch page") << "SEND_UI" << 150 << 127 << false << "";
    QTest::newRow("unchanged level") << "FADER_FD" << 100 << 127 << false << "";
    // With the talkback switch at 0 no dialog opens, and this prompt is raised instead.
    QTest::newRow("talkback off") << "FADER_FD" << 150 << 0 << false
                                  << "Please turn on the intercom function switch first!";
}

void MainWindowTest::talkbackLevelsFromOutsideOpenTheDialog()
{
    QFETCH(QString, origin);
    QFETCH(int, level);
    QFETCH(int, talkbackOn);
    QFETCH(bool, dialog);
    QFETCH(QString, prompt);

    // Shown so the dialog's visibility can be read from a live window.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The stored talkback state: the switch from the row and a level of 170, against which the
    // echoed level is checked.
    comCon::tail().talkbackOn = talkbackOn;
    comCon::tail().talkbackLevel = 170;
    echo(message(CTL_TALKBACK_VOL, unionCH(CHANNEL_TALKBACK, 0), level), SendType(origin));
    // The dialog is one static instance and may not exist yet, hence the null check before
    // isVisible.
    QCOMPARE(TalkbackVolDialog::talDialog && TalkbackVolDialog::talDialog->isVisible(), dialog);
    // takePrompt returns and clears the last prompt. It is empty when none was raised.
    QCOMPARE(page::takePrompt(), prompt);
}

void MainWindowTest::faderMovesReachTheSelectedChannelsPage_data()
{
    QTest::addColumn<unionCH>("selected");
    QTest::addColumn<int>("ctl");
    QTest::addColumn<unionCH>("ch");
    QTest::addColumn<QList<unionCH>>("moved");
    QTest::addColumn<QStringList>("pages");

    const unionCH in1(1, 0), in2(1, 1);
    // Moving a fader other than the selected one reaches no page. Once the selected fader is among
    // those moved, its page is handed the move.
    QTest::newRow("another fader") << in1 << int(CTL_FADER) << in2 << QList<unionCH>{in2} << QStringList();
    QTest::newRow("the selected fader among others")
        << in1 << int(CTL_FADER) << in2 << QList<unionCH>{in2, in1} << QStringList{"Input"};
    QTest::newRow("expansion B input") << unionCH(162, 4) << int(CTL_FADER) << unionCH(162, 4)
                                       << QList<unionCH>{{162, 4}} << QStringList{"Input"};
    QTest::newRow("main") << unionCH(10, 0) << int(CTL_FADER) << unionCH(10, 0) << QList<unionCH>{{10, 0}}
                          << QStringList{"Main"};
    // With the effects or DCA page selected, every moved fader is handed over: one entry per
    // channel in the list.
    QTest::newRow("effects page, every fader") << unionCH(4, 1) << int(CTL_FADER) << in1
                                               << QList<unionCH>{in1, in2} << QStringList{"Fx", "Fx"};
    QTest::newRow("DCA page, every fader") << unionCH(11, 3) << int(CTL_FADER) << in1
                                           << QList<unionCH>{in1, in2, {5, 0}} << QStringList{"Dca", "Dca", "Dca"};
    // The matrix page is handed the move too, once for its one moved channel.
    QTest::newRow("matrix page, every fader") << unionCH(6, 0) << int(CTL_FADER) << in1 << QList<unionCH>{in1}
                                              << QStringList{"Matrix"};
    QTest::newRow("AUX send of the selected input")
        << in1 << int(CTL_TO_AUX_VOL) << in1 << QList<unionCH>{in1} << QStringList{"Input"};
    QTest::newRow("effect send of another input")
        << in1 << int(CTL_TO_FX_VOL) << in2 << QList<unionCH>{in2} << QStringList();
    // An AUX send of an expansion input reaches no page, even while that input is selected.
    QTest::newRow("AUX send of an expansion input")
        << unionCH(160, 0) << int(CTL_TO_AUX_VOL) << unionCH(160, 0) << QList<unionCH>{{160, 0}} << QStringList();
    // A mute that comes from the fader panel reaches no detail page.
    QTest::newRow("mute from the faders") << in1 << int(CTL_MUTE) << in1 << QList<unionCH>{in1} << QStringList();
}

void MainWindowTest::faderMovesReachTheSelectedChannelsPage()
{
    QFETCH(unionCH, selected);
    QFETCH(int, ctl);
    QFETCH(unionCH, ch);
    QFETCH(QList<unionCH>, moved);
    QFETCH(QStringList, pages);

    select(selected);
    clearHandOffs();
    // The fader panel reports the moved channels in list. ch stays the message's own channel.
    MessageCtl msg = message(ctl, ch, 0);
    msg.list = moved;
    echo(msg, kFaders);
    // Sorted to match the handed pages, which repeat when a page is handed several moves.
    pages.sort();
    QCOMPARE(handOffs->pages("onHandleUI"), pages);

    // With the overview as main page only the overview hears of it.
    pressTitle(MainWindow::TitleHome);
    // After Home, the same message reaches only the overview, even with the same selection.
    clearHandOffs();
    echo(msg, kFaders);
    QCOMPARE(handOffs->pages("onHandleUI"), QStringList{"Overview"});
}

void MainWindowTest::faderEqBandsReachTheBusPages()
{
    // The bands travel in list. The message's channel decides which bus page may take them.
    MessageCtl bands = message(CTL_EQ_GAIN, unionCH(CHANNEL_MAIN, 0));
    bands.list = {unionCH(CHANNEL_MAIN, 2), unionCH(CHANNEL_MAIN, 30), unionCH(CHANNEL_MAIN, 5)};

    select(unionCH(CHANNEL_MAIN, 0));
    echo(bands, kFaders);
    // Only the main page is handed the gains, and its last call carries value 3.
    QCOMPARE(handOffs->pages("updatePEQ_G"), QStringList{"Main"});
    QCOMPARE(handOffs->last(QStringLiteral("Main"), "updatePEQ_G").value, 3);

    // With an AUX selected, bands that still name the main bus reach no page.
    select(unionCH(CHANNEL_AUX, 0));
    clearHandOffs();
    echo(bands, kFaders);
    QCOMPARE(handOffs->pages("updatePEQ_G"), QStringList());
    // Once the message names the selected AUX, the AUX page takes the bands.
    bands.CH = unionCH(CHANNEL_AUX, 0);
    echo(bands, kFaders);
    QCOMPARE(handOffs->pages("updatePEQ_G"), QStringList{"Aux"});
}

void MainWindowTest::aSendIssuedTwiceBeforeItsEchoGoesOutOnce()
{
    QSignalSpy sent(window.get(), &MainWindow::sigDataChange);
    // The second identical send, made before any echo, is held back: one relay, stamped with the
    // UI origin.
    window->sendSignal(CTL_MUTE, CHANNEL_INPUT, 4, 127);
    window->sendSignal(CTL_MUTE, CHANNEL_INPUT, 4, 127);
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(0).value<SendType>(), kUi);

    // Once the control core took it, the same edit goes out again.
    comCon::removeMsg(sent.at(0).at(1).value<MessageCtl>());
    // Sends with the origin given, here the peer's. The relay shows that origin rather than the
    // UI's.
    window->sendSignal_sendType(kPeer, CTL_MUTE, CHANNEL_INPUT, 4, 127);
    QCOMPARE(sent.count(), 2);
    QCOMPARE(sent.at(1).at(0).value<SendType>(), kPeer);
}

void MainWindowTest::hostileEchoesReachNothingOutsideTheRecords_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::newRow("overview") << Mode::Overview;
    QTest::newRow("detail") << Mode::Detail;
}

// Peers can name any channel: whatever the echo, the window reads only
// records that exist (the sanitizers watch), and the meters and spectra that
// follow keep to them too.
void MainWindowTest::hostileEchoesReachNothingOutsideTheRecords()
{
    QFETCH(Mode, mode);
    // Input index 0's record gets a link byte, and link group 0 also names input index 200 and a
    // type-99 channel. Linked handling then meets channels that have no record.
    env.setRecordByte(unionCH(CHANNEL_INPUT, 0), 29, 1);
    comCon::setLinkGroup(0, {unionCH(CHANNEL_INPUT, 0), unionCH(CHANNEL_INPUT, 200), unionCH(99, 1)});
    enterMode(mode);
    // Each message is fed with the peer and then the fader origin, followed by a level tick, a
    // spectrum and a prompt take. Every path that follows an echo runs on the state the echo left.
    for (const MessageCtl& msg : page::hostileEchoes(unionCH(CHANNEL_INPUT, 0))) {
        echo(msg);
        echo(msg, kFaders);
        window->Sel_UI_Level();
        window->onSpectrumChanged(FrequencySpectrum(8));
        page::takePrompt();
    }
    // The sanitizers do the checking. This check only needs the window to still have a front page.
    QVERIFY(window->visiblePage());
}

void MainWindowTest::aServicePagePressedTwiceReturnsToTheLayersMainPage_data()
{
    QTest::addColumn<int>("layerMode");
    QTest::addColumn<int>("service");
    QTest::addColumn<int>("highlighted");

    // layerMode 0 is the local layer. 1 and 2 press the expansion A and B buttons, whose ids 5 and
    // 6 are the highlight that the second press returns to.
    QTest::newRow("local, SYS") << 0 << 1 << 0;
    QTest::newRow("local, MP3") << 0 << 2 << 0;
    QTest::newRow("expansion A, scenes") << 1 << 3 << 5;
    QTest::newRow("expansion B, meter bridge") << 2 << 4 << 6;
}

void MainWindowTest::aServicePagePressedTwiceReturnsToTheLayersMainPage()
{
    QFETCH(int, layerMode);
    QFETCH(int, service);
    QFETCH(int, highlighted);

    // For layerMode 1 this is TitleExpandA; for 2 it is the id one above it. faderBank must then
    // equal layerMode.
    if (layerMode > 0)
        pressTitle(MainWindow::TitleExpandA + layerMode - 1);
    QCOMPARE(comCon::global().faderBank, uchar(layerMode));
    select(unionCH(CHANNEL_STEREO, 1));
    QWidget* detail = window->visiblePage();

    // The first press brings the service page forward and underlines its button.
    pressTitle(service);
    QVERIFY(window->visiblePage() != detail);
    QCOMPARE(titleButton(window.get(), service)->styleSheet(),
             QStringLiteral("border-bottom:3px solid rgb(108, 216, 255);"));
    // The second press returns to the detail page. The underline moves to the layer's button, and
    // the service button's border becomes transparent (alpha 0).
    pressTitle(service);
    QCOMPARE(window->visiblePage(), detail);
    QCOMPARE(window->titlePage(), highlighted);
    QCOMPARE(titleButton(window.get(), highlighted)->styleSheet(),
             QStringLiteral("border-bottom:3px solid rgb(108, 216, 255);"));
    QCOMPARE(titleButton(window.get(), service)->styleSheet(),
             QStringLiteral("border-bottom:3px solid rgba(108, 216, 255,0);"));
}

void MainWindowTest::theCustomLayerLocksTheExpansionLayers()
{
    // With faderPage at 10, pressing either expansion button leaves the highlight and bank 0
    // unchanged and sends nothing.
    comCon::global().faderPage = 10;
    QSignalSpy sent(window.get(), &MainWindow::sigDataChange);
    const int highlighted = window->titlePage();
    for (int expansion : {MainWindow::TitleExpandA, MainWindow::TitleExpandB}) {
        pressTitle(expansion);
        QCOMPARE(window->titlePage(), highlighted);
        QCOMPARE(comCon::global().faderBank, uchar(0));
    }
    QCOMPARE(sent.count(), 0);

    // With bank 1 set directly, a second press on System keeps the system page in front and its
    // button highlighted, instead of returning to a main page.
    comCon::global().faderBank = 1;
    pressTitle(MainWindow::TitleSystem);
    QCOMPARE(visibleLabel(window.get()), QStringLiteral("System"));
    pressTitle(MainWindow::TitleSystem);
    QCOMPARE(visibleLabel(window.get()), QStringLiteral("System"));
    QCOMPARE(window->titlePage(), int(MainWindow::TitleSystem));
}

void MainWindowTest::homeOnTheOverviewAndOnADetailPage()
{
    // The first Home highlights button 0. A second Home, with the overview already in front, logs
    // no switchPage line.
    pressTitle(MainWindow::TitleHome);
    QCOMPARE(window->titlePage(), 0);
    overviewLog->lines.clear();
    pressTitle(MainWindow::TitleHome);
    QCOMPARE(overviewLog->lines.count(QStringLiteral("SelectView::switchPage")), 0);

    // From an effects page, Home brings the overview forward as main page.
    select(unionCH(CHANNEL_FX, 0));
    pressTitle(MainWindow::TitleHome);
    QCOMPARE(visibleLabel(window.get()), QStringLiteral("Overview"));
    QVERIFY(window->isOverviewActive());

    // While the DCA layer is chosen by a user key, Home shows the main page.
    select(unionCH(CHANNEL_DCA, 0));
    comCon::global().rightBankMode = 2;
    pressTitle(MainWindow::TitleHome);
    QCOMPARE(visibleLabel(window.get()), QStringLiteral("Dca"));
}

void MainWindowTest::homeFromTheSystemPageReturnsToTheDetailPage()
{
    select(unionCH(CHANNEL_AUX, 2));
    auto* systemPage = formPage<SystemWindows>(window.get(), "page_SYS");
    systemPage->setView(SystemWindows::MenuTalkback);
    pressTitle(MainWindow::TitleSystem);
    QCOMPARE(visibleLabel(window.get()), QStringLiteral("System"));
    // Opening the system page hands it init exactly once.
    QCOMPARE(handOffs->count(QStringLiteral("System"), "init"), 1);
    QCOMPARE(systemPage->currentMenu(), int(SystemWindows::MenuAbout));   // opened anew
    // Home from the system page goes back to the detail page it covered, not to the overview.
    pressTitle(MainWindow::TitleHome);
    QCOMPARE(visibleLabel(window.get()), QStringLiteral("Aux"));
    QVERIFY(!window->isOverviewActive());

    // A channel selected from a service page leaves it for the channel's page.
    pressTitle(MainWindow::TitleLevel);
    select(unionCH(CHANNEL_INPUT, 7));
    QCOMPARE(visibleLabel(window.get()), QStringLiteral("Input"));
    // Selecting a channel from the meter bridge moves the highlight back to Home (0).
    QCOMPARE(window->titlePage(), 0);
}

// What the window shows is said in one debug line per change, naming the
// page, the sub-page in front on it, the view in front there and the layer
// mode: whatever drives the
// console from outside (the screenshot script) knows by it where a tap has
// landed. With the debug lines off it says nothing.
void MainWindowTest::eachChangeOfWhatIsShownIsLoggedOnce()
{
    // Captures the app category's debug lines for this case only.
    LogCapture log(QStringLiteral("vevoro.app.debug=true"));
    // The lines said so far, once the event loop has had its turn.
    const auto shownLines = [] {
        QCoreApplication::processEvents();
        return LogCapture::linesWith(QStringLiteral("page shown: "));
    };
    const auto lastShown = [&shownLines] {
        const QStringList lines = shownLines();
        return lines.isEmpty() ? QString() : lines.last();
    };

    // The selection's value names the sub-page. The main bus opens on its compressor sub-page, and
    // "-" stands in the view slot when the sub-page has no view in front.
    echo(message(CTL_SELECT_CH, unionCH(CHANNEL_MAIN, 0), BusPage::CompSubPage));
    QCOMPARE(lastShown(), QStringLiteral("page shown: Main page_COMP - layer 0"));
    echo(message(CTL_SELECT_CH, unionCH(CHANNEL_STEREO, 1), ChannelPageFrame::GatePage));
    QCOMPARE(lastShown(), QStringLiteral("page shown: Stereo page_GATE - layer 0"));
    echo(message(CTL_SELECT_CH, unionCH(CHANNEL_STEREO, 1), ChannelPageFrame::EqPage));
    QCOMPARE(lastShown(), QStringLiteral("page shown: Stereo page_PEQ - layer 0"));

    // The same selection again shows nothing new and says nothing.
    int lines = shownLines().size();
    echo(message(CTL_SELECT_CH, unionCH(CHANNEL_STEREO, 1), ChannelPageFrame::EqPage));
    QCOMPARE(shownLines().size(), lines);

    // A page without sub-pages, back to the channel, then Home once more
    // for the overview, turned to the channel's strips: one line for it.
    pressTitle(MainWindow::TitleLevel);
    // The level page has neither sub-page nor view, so both slots read "-".
    QCOMPARE(lastShown(), QStringLiteral("page shown: Level - - layer 0"));
    pressTitle(MainWindow::TitleHome);
    QCOMPARE(lastShown(), QStringLiteral("page shown: Stereo page_PEQ - layer 0"));
    lines = shownLines().size();
    pressTitle(MainWindow::TitleHome);
    // mid(lines) keeps only the lines after the second Home, and there must be exactly one.
    QCOMPARE(shownLines().mid(lines), QStringList{QStringLiteral("page shown: Overview page_MAIN_DIG_ST page4 layer 0")});

    // The view in front on the sub-page: the overview's second input page,
    // an effect return's sources beside its sends, the menu entry that
    // opened the system page's settings.
    echo(message(CTL_SELECT_CH, unionCH(CHANNEL_INPUT, 8), ChannelPageFrame::EqPage));
    // Input index 8 is on the overview's second input page, and the line names it page2.
    pressTitle(MainWindow::TitleHome);
    QCOMPARE(lastShown(), QStringLiteral("page shown: Overview page_Input page2 layer 0"));
    echo(message(CTL_SELECT_CH, unionCH(CHANNEL_FX, 0), ChannelPageFrame::SendsPage));
    QCOMPARE(lastShown(), QStringLiteral("page shown: Fx page_SOURCE tab_ToAux1 layer 0"));
    // A tap on the sources button changes only the view slot, from the first AUX tab to tab_main.
    touch::tap(window->findChild<QWidget*>(QStringLiteral("toolButton_SOURCE")));
    QCOMPARE(lastShown(), QStringLiteral("page shown: Fx page_SOURCE tab_main layer 0"));
    pressTitle(MainWindow::TitleSystem);
    QCOMPARE(lastShown(), QStringLiteral("page shown: System page_About toolButton_About layer 0"));
    touch::tap(window->findChild<QWidget*>(QStringLiteral("toolButton_Network")));
    QCOMPARE(lastShown(), QStringLiteral("page shown: System page_About toolButton_Network layer 0"));

    // A layer change on the overview may keep its form page: the layer tells.
    pressTitle(MainWindow::TitleExpandA);
    QCOMPARE(lastShown(), QStringLiteral("page shown: Overview page_Input page6 layer 1"));

    {
        // With console debug output quieted, the page still changes but no line is written.
        const QuietConsoleDebugLogs quiet;
        LogCapture::clear();
        echo(message(CTL_SELECT_CH, unionCH(CHANNEL_FX, 0), ChannelPageFrame::CompPage));
        QCOMPARE(visibleLabel(window.get()), QStringLiteral("Fx"));
        QVERIFY(shownLines().isEmpty());
    }
}

void MainWindowTest::aLayerChangeSelectsTheFirstInputAndAnnouncesItOnce_data()
{
    QTest::addColumn<unionCH>("imageChannel");
    QTest::addColumn<int>("dspFrames");

    // dspFrames counts the frames Home sends: two when another channel was current, none when
    // input (1, 0) already was.
    QTest::newRow("another channel was current") << unionCH(160, 3) << 2;
    QTest::newRow("input 1 already current") << unionCH(1, 0) << 0;
}

void MainWindowTest::aLayerChangeSelectsTheFirstInputAndAnnouncesItOnce()
{
    QFETCH(unionCH, imageChannel);
    QFETCH(int, dspFrames);

    // Pressing expansion A switches to bank 1 and makes its first input, (160, 0), current.
    pressTitle(MainWindow::TitleExpandA);
    StrGlobal& global = comCon::global();
    QCOMPARE(global.faderBank, uchar(1));
    QCOMPARE(window->currentChannel(), unionCH(160, 0));
    // Each global is moved away from 0, so the check below shows that Home resets every one.
    global.rightBankMode = 2;
    global.faderMode = 2;
    global.sendsBus = 4;
    comCon::setCurrentCH(imageChannel);
    // Cleared so the layer message Home sends is not held back by an earlier identical one.
    forgetPendingMessages();

    // sigWrite has more than one overload. qOverload picks the one taking SendType and SendPack.
    QSignalSpy frames(window.get(), qOverload<SendType, SendPack>(&MainWindow::sigWrite));
    QSignalSpy sent(window.get(), &MainWindow::sigDataChange);
    pressTitle(MainWindow::TitleHome);

    QCOMPARE(window->currentChannel(), unionCH(1, 0));
    QCOMPARE(comCon::getCurrentCH(), unionCH(1, 0));
    QCOMPARE(global.faderBank, uchar(0));
    QCOMPARE(global.rightBankMode, uchar(0));
    QCOMPARE(global.faderMode, 0);
    QCOMPARE(global.sendsBus, 0);
    QCOMPARE(frames.count(), dspFrames);
    // Every frame goes out on GAIN_FX_FD with wait set.
    for (const QList<QVariant>& frame : frames) {
        QCOMPARE(frame.at(0).value<SendType>().name, QStringLiteral("GAIN_FX_FD"));
        QVERIFY(frame.at(1).value<SendPack>().wait);
    }
    // One relay: a layer message for input (1, 0) with value -1. The window returns to the
    // overview on its first form page.
    QCOMPARE(sent.count(), 1);
    const MessageCtl layer = sent.at(0).at(1).value<MessageCtl>();
    QCOMPARE(layer.CTL, qint16(CTL_LAYER));
    QCOMPARE(layer.CH, unionCH(1, 0));
    QCOMPARE(layer.value, -1);
    QCOMPARE(visibleLabel(window.get()), QStringLiteral("Overview"));
    QVERIFY(window->isOverviewActive());
    QCOMPARE(overviewOf(window.get())->currentPage(), 0);
}

void MainWindowTest::aStripTappedTwiceSelectsOnce()
{
    auto* overview = formPage<SelectView>(window.get(), "page_select");
    QSignalSpy sent(window.get(), &MainWindow::sigDataChange);
    // Two taps before any echo send one selection: the first tap's channel, with sub-page 2. The
    // second tap is dropped.
    emit overview->sigSwitchWidonws(overview, unionCH(1, 5), 2);
    emit overview->sigSwitchWidonws(overview, unionCH(1, 6), 2);
    QCOMPARE(sent.count(), 1);
    const MessageCtl selected = sent.at(0).at(1).value<MessageCtl>();
    QCOMPARE(selected.CTL, qint16(CTL_SELECT_CH));
    QCOMPARE(selected.CH, unionCH(1, 5));
    QCOMPARE(selected.value, 2);
    // The page changes on the echo, not on the tap.
    QCOMPARE(visibleLabel(window.get()), QStringLiteral("Overview"));

    // A tap reported by another page is not the overview's.
    select(unionCH(1, 5));
    pressTitle(MainWindow::TitleHome);
    // The first argument names the page that reported the tap. With the input page named here,
    // nothing is sent.
    emit overview->sigSwitchWidonws(window->inputWindows(), unionCH(1, 0), 0);
    QCOMPARE(sent.count(), 1);
}

void MainWindowTest::titleTextsFollowTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("English") << 0
                             << QStringList{"MAIN", "SYSTEM", "MUSIC", "SCENE", "LEVEL", "Expand A", "Expand B"};
    QTest::newRow("simplified") << 1 << QStringList{"主页面", "系统设置", "音乐", "场景", "电平", "接口箱A", "接口箱B"};
    QTest::newRow("traditional") << 2
                                 << QStringList{"主頁面", "系統設置", "音樂", "場景", "電平", "接口箱A", "接口箱B"};
    // Language 3 is none of the three, so the buttons keep the texts set on the form.
    QTest::newRow("unknown keeps the form's") << 3
                                              << QStringList{"MAIN", "SYS", "MP3", "场景", "Level", "EX-A", "EX-B"};
}

void MainWindowTest::titleTextsFollowTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QStringList, texts);

    // The form's own texts are on a window no language has been applied to.
    if (language > 2)
        window.renew();
    // The language is read from the system data when SetText runs.
    comCon::SysData.language = language;
    // With bank 2, SetText also turns the overview to its form page 10, which is checked below.
    comCon::global().faderBank = 2;
    window->SetText();
    QStringList shown;
    // Reads ids 0 to 6, in the order of the expected texts.
    for (int id = 0; id < 7; ++id)
        shown << titleButton(window.get(), id)->text();
    QCOMPARE(shown, texts);
    QCOMPARE(overviewOf(window.get())->currentPage(), 10);
}

void MainWindowTest::theLayerHighlightMovesWithoutChangingPages()
{
    pressTitle(MainWindow::TitleScenes);
    // Layer type 2 moves the highlight to button 6 while Scenes stays in front. Type 7 sets the
    // highlight back to 0.
    window->onSwitchLayerType(2);
    QCOMPARE(window->titlePage(), 6);
    QCOMPARE(visibleLabel(window.get()), QStringLiteral("Scenes"));
    QCOMPARE(titleButton(window.get(), 3)->styleSheet(), QStringLiteral("border-bottom:3px solid rgb(108, 216, 255,0);"));
    QCOMPARE(titleButton(window.get(), 6)->styleSheet(), QStringLiteral("border-bottom:3px solid rgb(108, 216, 255);"));
    window->onSwitchLayerType(7);
    QCOMPARE(window->titlePage(), 0);
}

void MainWindowTest::pageMetersFollowTheVisiblePage()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The PFL meter. Its drawn image, not a value, shows that it follows LevelPFL.
    auto* pfl = window->findChild<DLevelBarView*>(QStringLiteral("widget_level_PFL"));
    comCon::LevelPFL[0] = comCon::LevelPFL[1] = -100;
    window->Sel_UI_Level();
    // Grabbed at -100 on both sides, then again with the left side at 0. The images must differ.
    const QImage silent = pfl->grab().toImage();
    comCon::LevelPFL[0] = 0;
    window->Sel_UI_Level();
    QVERIFY(pfl->grab().toImage() != silent);
    // Each of the two ticks handed the overview its levels, and at least one strip was fed.
    QCOMPARE(handOffs->pages("onHandleLevel"), (QStringList{"Overview", "Overview"}));
    QVERIFY(overviewMetersFed(window.get()));
    clearHandOffs();

    auto* overview = overviewOf(window.get());
    // AllLevel index 3 shows on strip inputItem_4, whose bar reads the left value -4.
    comCon::AllLevel[3] = LevelPair{-4, -22};
    window->Sel_UI_Level();
    QCOMPARE(handOffs->pages("onHandleLevel"), QStringList{"Overview"});
    QCOMPARE(overview->findChild<StripItem*>(QStringLiteral("inputItem_4"))->findChild<DLevelBarView*>()->leftLevel(),
             -4.0);

    // With the meter bridge in front, it is fed through updateLevel and no page gets
    // onHandleLevel.
    pressTitle(MainWindow::TitleLevel);
    clearHandOffs();
    window->Sel_UI_Level();
    QCOMPARE(handOffs->pages("updateLevel"), QStringList{"Level"});
    QCOMPARE(handOffs->pages("onHandleLevel"), QStringList());

    // With a matrix selected, the matrix page is fed through updateLevel, so onHandleLevel stays
    // empty.
    select(unionCH(CHANNEL_MATRIX, 2));
    clearHandOffs();
    window->Sel_UI_Level();
    QCOMPARE(handOffs->pages("updateLevel"), QStringList{"Matrix"});
    // No matrix level reaches a detail page.
    QCOMPARE(handOffs->pages("onHandleLevel"), QStringList());
}

void MainWindowTest::theSelectedChannelsPageGetsALevelOnlyWhenItChanges()
{
    const unionCH aux5(CHANNEL_AUX, 4);
    comCon::AllLevel[MsgDataToChData(aux5)] = LevelPair{-30, -40};
    select(aux5);
    // Twenty ticks with unchanged levels give the AUX page a single hand-off, on the first tick
    // after the selection.
    for (int tick = 0; tick < 20; ++tick)
        window->Sel_UI_Level();
    QCOMPARE(handOffs->pages("onHandleLevel"), QStringList{"Aux"});

    // A change in CompLevel[1] alone also counts as a change: one more hand-off over two ticks.
    comCon::CompLevel[1] = 7;
    window->Sel_UI_Level();
    window->Sel_UI_Level();
    QCOMPARE(handOffs->pages("onHandleLevel"), (QStringList{"Aux", "Aux"}));

    // The right side goes from -40 to -20 and is now the larger side, so -20 is handed. That makes
    // three hand-offs in all.
    comCon::AllLevel[MsgDataToChData(aux5)].right = -20;
    window->Sel_UI_Level();
    QCOMPARE(handOffs->last(QStringLiteral("Aux"), "onHandleLevel").value, -20);
    QCOMPARE(handOffs->pages("onHandleLevel").count(), 3);

    // Another channel with the same values is handed its level at once.
    const unionCH aux6(CHANNEL_AUX, 5);
    // AUX 6 gets -30/-20, the values AUX 5 now holds. It is still handed its level on the first
    // tick after the new selection.
    comCon::AllLevel[MsgDataToChData(aux6)] = LevelPair{-30, -20};
    select(aux6);
    window->Sel_UI_Level();
    QCOMPARE(handOffs->pages("onHandleLevel").count(), 4);

    // The overview as main page spares the detail page.
    pressTitle(MainWindow::TitleHome);
    clearHandOffs();
    // With the overview as main page, a changed level reaches only the overview.
    comCon::AllLevel[MsgDataToChData(aux6)].left = 0;
    window->Sel_UI_Level();
    QCOMPARE(handOffs->pages("onHandleLevel"), QStringList{"Overview"});
}

void MainWindowTest::theLargerSideIsHandedOver_data()
{
    QTest::addColumn<unionCH>("channel");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("handed");

    QTest::newRow("equal sides") << unionCH(1, 0) << -12 << -12 << "Input" << -12;
    QTest::newRow("right louder") << unionCH(3, 1) << -50 << -6 << "Stereo" << -6;
    QTest::newRow("left louder") << unionCH(2, 0) << -3 << -60 << "Digital" << -3;
    // -99 beats -100, and 2 beats -1 in the last row: the larger value is handed, not the one
    // furthest from zero.
    QTest::newRow("negative against silence") << unionCH(4, 1) << -100 << -99 << "Fx" << -99;
    QTest::newRow("main") << unionCH(10, 0) << 6 << 5 << "Main" << 6;
    QTest::newRow("expansion B AUX") << unionCH(163, 7) << -8 << -9 << "Aux" << -8;
    QTest::newRow("expansion A input") << unionCH(160, 15) << -1 << 2 << "Input" << 2;
}

void MainWindowTest::theLargerSideIsHandedOver()
{
    QFETCH(unionCH, channel);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(QString, page);
    QFETCH(int, handed);

    // Levels are stored by the channel's data index, then the channel is selected and one tick is
    // run.
    comCon::AllLevel[MsgDataToChData(channel)] = LevelPair{left, right};
    select(channel);
    window->Sel_UI_Level();
    QCOMPARE(handOffs->pages("onHandleLevel"), QStringList{page});
    QCOMPARE(handOffs->last(page, "onHandleLevel").value, handed);
    // Pages whose strip meter can be read back are checked against the handed value. The stereo
    // page's first bar is found without a name.
    if (page == QLatin1String("Input"))
        QCOMPARE(inputMeter(window.get()), double(handed));
    if (page == QLatin1String("Digital"))
        QCOMPARE(digitalMeter(window.get()), double(handed));
    if (page == QLatin1String("Stereo"))
        QCOMPARE(window->stereoWindows()->findChild<DLevelBarView*>()->leftLevel(), double(handed));
    if (page == QLatin1String("Main"))
        QCOMPARE(mainMeter(window.get()), double(handed));
}

void MainWindowTest::aChannelWithoutARecordIsMeteredByNoPage()
{
    // The stray channels are input index 200, (163, 8), main index 2, the routing grid and the
    // player. After a tick, none is metered by any page.
    for (const unionCH stray : {unionCH(1, 200), unionCH(163, 8), unionCH(10, 2), unionCH(176, 0), unionCH(12, 0)}) {
        select(stray);
        clearHandOffs();
        window->Sel_UI_Level();
        // On failure, the channel's type is printed.
        QVERIFY2(handOffs->pages("onHandleLevel").isEmpty(), qPrintable(QString::number(stray.type)));
    }
}

void MainWindowTest::spectraGoToTheOnePageWithAnAnalyser()
{
    const FrequencySpectrum spectrum(90);
    const unionCH st1(CHANNEL_STEREO, 0);
    select(st1);
    // This echo turns the stereo page to its EQ sub-page, where the curve draws the analyser.
    echo(message(CTL_PAGE, st1, ChannelPageFrame::EqPage));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The stereo page's EQ curve draws the analyser.
    auto* curve = window->stereoWindows()->findChild<QWidget*>(QStringLiteral("page_PEQ"))->findChild<CTouchViewPEQ*>();
    QVERIFY(curve);
    // Events are flushed and the counter zeroed first, so only paints after the spectrum count.
    touch::PaintCounter curvePaints;
    curve->installEventFilter(&curvePaints);
    QCoreApplication::processEvents();
    curvePaints.paints = 0;
    window->onSpectrumChanged(spectrum);
    QCOMPARE(handOffs->pages("spectrumChanged"), QStringList{"Stereo"});
    // The curve is repainted some time after the hand-off. 30 s leaves room for slow machines.
    QTRY_VERIFY_WITH_TIMEOUT(curvePaints.paints > 0, 30000);

    // With the spectrum switch off, the stereo page is not handed the spectrum again. The list
    // still holds only the first hand-off.
    comCon::isSpectrumSw = false;
    window->onSpectrumChanged(spectrum);
    QCOMPARE(handOffs->pages("spectrumChanged"), QStringList{"Stereo"});
    curve->removeEventFilter(&curvePaints);

    // With the switch back on and the system page in front, only that page is handed the spectrum.
    comCon::isSpectrumSw = true;
    pressTitle(MainWindow::TitleSystem);
    clearHandOffs();
    window->onSpectrumChanged(spectrum);
    QCOMPARE(handOffs->pages("spectrumChanged"), QStringList{"System"});
}

void MainWindowTest::theAnalyserIsWantedWhileItsPageIsInFront()
{
    // The first announcement is a new window's.
    window.renew();
    QSignalSpy announced(window.get(), &MainWindow::sigSpectrumWanted);
    // Each check runs a meter tick first and then reads whether the analyser is wanted.
    const auto tick = [this] {
        window->onLevelTimer();
        return window->isSpectrumWanted();
    };

    QVERIFY(!tick());                               // the overview
    QVERIFY(!tick());
    select(unionCH(CHANNEL_STEREO, 0));             // the set-up sub-page
    QVERIFY(!tick());
    echo(message(CTL_PAGE, unionCH(CHANNEL_STEREO, 0), ChannelPageFrame::EqPage));
    QVERIFY(tick());
    pressTitle(MainWindow::TitleHome);
    QVERIFY(!tick());
    // A channel page wants it only while its EQ sub-page shows the analyser.
    const unionCH input4(CHANNEL_INPUT, 3);
    select(input4);                                 // the set-up sub-page
    QVERIFY(!tick());
    echo(message(CTL_PAGE, input4, ChannelPageFrame::EqPage));
    QVERIFY(tick());
    // Turning the switch off ends the want even with the EQ sub-page in front, and turning it on
    // restores it.
    comCon::isSpectrumSw = false;
    QVERIFY(!tick());
    comCon::isSpectrumSw = true;
    QVERIFY(tick());
    select(unionCH(CHANNEL_MATRIX, 2));             // no EQ curve
    QVERIFY(!tick());
    // The system page only while its analyser view is up, whatever the channel.
    pressTitle(MainWindow::TitleSystem);            // opens on About
    QVERIFY(!tick());
    formPage<SystemWindows>(window.get(), "page_SYS")->setView(SystemWindows::MenuAnalyser);
    QVERIFY(tick());
    pressTitle(MainWindow::TitleScenes);
    QVERIFY(!tick());

    // Announced once per change.
    QList<bool> changes;
    for (const QList<QVariant>& emission : announced)
        changes << emission.first().toBool();
    // Thirteen ticks, nine announcements. The new window's first false comes first, then one per
    // change: the stereo EQ on, Home off, the input EQ on, the switch off, on again, matrix off,
    // the analyser view on, scenes off.
    QCOMPARE(changes, (QList<bool>{false, true, false, true, false, true, false, true, false}));
}

void MainWindowTest::theAnalyserColourFollowsItsNumber_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QColor>("colour");

    // The colour set before each row. Numbers 0 and 4, outside 1 to 3, leave it unchanged.
    const QColor before(1, 2, 3, 4);
    QTest::newRow("1") << 1 << QColor(67, 30, 255, 200);
    QTest::newRow("2") << 2 << QColor(170, 170, 255, 200);
    QTest::newRow("3") << 3 << QColor(85, 255, 255, 200);
    QTest::newRow("0 keeps it") << 0 << before;
    QTest::newRow("4 keeps it") << 4 << before;
}

void MainWindowTest::theAnalyserColourFollowsItsNumber()
{
    QFETCH(int, number);
    QFETCH(QColor, colour);

    // The colour is a static member of the curve class. It is set here so the result does not
    // depend on an earlier case.
    CTouchViewPEQ::spectrumColor = QColor(1, 2, 3, 4);
    window->setSpectrumColor(number);
    QCOMPARE(CTouchViewPEQ::spectrumColor, colour);
}

void MainWindowTest::screenshotsInThreeLanguages()
{
    QVERIFY(placeConsolePictures());
    // Renewed after the pictures are placed, so the start screenshot shows a fresh window.
    window.renew();
    QVERIFY(gallery::shoot(window.get(), QStringLiteral("mainwindow_start")));

    select(unionCH(CHANNEL_INPUT, 0));
    pressTitle(MainWindow::TitleHome);
    // The first kStripsPerPage levels rise by 8 per strip from -60/-64. For example, index 2 gets
    // -44/-48, so the shot shows a ramp.
    for (int index = 0; index < SelectView::kStripsPerPage; ++index)
        comCon::AllLevel[index] = LevelPair{-60 + 8 * index, -64 + 8 * index};
    comCon::LevelPFL[0] = -2;
    comCon::LevelPFL[1] = 10;
    // One tick with the PFL at -2/10, so the overview's meters and the PFL bar are drawn before
    // the shot.
    window->Sel_UI_Level();
    // The lambda re-applies the texts, and the overview is shot once for each language.
    QVERIFY(gallery::shootInLanguages(window.get(), QStringLiteral("mainwindow_overview"), [this] { window->SetText(); }));
}

VEVORO_TEST_MAIN_SHARDED(MainWindowTest)
#include "test_mainwindow.moc"
