// The bus pages inside one main window: the AUX bus page's and the main bus
// page's forms and captions, their sub-pages and the front-panel faders'
// send mode, the arrows, the sends a finger writes (record byte and
// announcement) and the levels they show, the encoder targets a press gives,
// the set-up controls, the copy targets, the changes that come back, hostile
// echoes, and their sub-pages in the gallery.

#include "touch.h"

#include "gallery.h"
#include "log_capture.h"
#include "pageharness.h"
#include "record_notation.h"
#include "test_shard.h"
#include "testenvironment.h"
#include "window_fixture.h"

#include "app/mainwindow.h"
#include "buses/mainoutputwindow.h"
#include "buses/outputwindows.h"
#include "core/comcon_convert.h"
#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_state.h"
#include "core/comcon_tables.h"
#include "core/comcon_text.h"
#include "core/metatypes.h"
#include "devices/audio/device_metatypes.h"
#include "eq/panels/compview.h"
#include "eq/panels/peqview15.h"
#include "eq/panels/peqview31.h"
#include "strips/mainoutputitem.h"
#include "strips/outputitem.h"
#include "widgets/button_styles.h"
#include "widgets/copytargets.h"
#include "widgets/cs_dial.h"
#include "widgets/cs_slider.h"
#include "widgets/pagestyles.h"
#include "widgets/sendfaders.h"
#include "widgets/switchbutton.h"
#include "widgets/virtualkeyboardqml.h"
#include "widgets/zmprogressbar.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>

// Lets gestures and store actions travel as QTest data-table cells, so that addColumn and QFETCH
// accept them; the touch and main-echo rows each carry a std::function<void()> that the case body
// runs.
Q_DECLARE_METATYPE(std::function<void()>)

namespace {

// The origin under which select() feeds selections to the main window; the touch case expects the
// first origin an announcement carries to equal it.
const SendType kUi(QStringLiteral("SEND_UI"));

// Bus addresses count from zero inside unionCH, so AUX1 is number 0 and AUX12 is number 11; the
// main bus is number 0 of CHANNEL_MAIN.
const unionCH kAux1(CHANNEL_AUX, 0);
const unionCH kAux3(CHANNEL_AUX, 2);
const unionCH kAux4(CHANNEL_AUX, 3);
const unionCH kAux5(CHANNEL_AUX, 4);
const unionCH kAux7(CHANNEL_AUX, 6);
const unionCH kAux12(CHANNEL_AUX, 11);
const unionCH kExaAux1(CHANNEL_SLAVE_A_AUX, 0);
const unionCH kExaAux2(CHANNEL_SLAVE_A_AUX, 1);
const unionCH kExaAux3(CHANNEL_SLAVE_A_AUX, 2);
const unionCH kExbAux3(CHANNEL_SLAVE_B_AUX, 2);
const unionCH kExbAux8(CHANNEL_SLAVE_B_AUX, 7);
const unionCH kMain(CHANNEL_MAIN, 0);

// Converts the console's one-based input numbering to unionCH's zero-based one, so input(1) is
// CHANNEL_INPUT number 0 and input(16) is number 15.
unionCH input(int number) { return unionCH(CHANNEL_INPUT, static_cast<unsigned char>(number - 1)); }

} // namespace

// QTest runs each private slot as a case between init and cleanup, and each slot ending in _data
// supplies the rows of the slot named without it; the AUX-page cases come first, then the
// main-bus-page cases.
class BusPagesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formHoldsEveryCellAndTheTabsInThePagesOrder();
    void touchWritesTheRecordAndAnnouncesOnce_data();
    void touchWritesTheRecordAndAnnouncesOnce();
    void aLocalBusOpensItsSendsOnceTheFadersCarryThem();
    void otherSendSubPagesOpenAtOnce_data();
    void otherSendSubPagesOpenAtOnce();
    void theArrowsAskForTheNeighbour_data();
    void theArrowsAskForTheNeighbour();
    void sendFadersShowTheSendersBytes();
    void aPressedFaderTakesTheEncoder_data();
    void aPressedFaderTakesTheEncoder();
    void selectionShowsTheBusOnTheStoredSubPage();
    void aSendComingBackMovesTheSourceAndItsLinkedPartners();
    void anExpansionBusWalksNoLinkGroup();
    void theFadersOfTheConsoleMoveSeveralSends();
    void delayAndPhaseShowTheirRecord();
    void eqAndCompressorChangesReachTheirPanels();
    void reloadsConcernOnlyTheBusShown_data();
    void reloadsConcernOnlyTheBusShown();
    void pressesAboveTheDelayButtonReachIt_data();
    void pressesAboveTheDelayButtonReachIt();
    void anIdenticalSwitchWhilePendingIsRefused();
    void nameColourAndResetGoToTheMainWindowOrAreAnnounced();
    void aSecondPressOnTheDelayKeepsTheEncoder();
    void aHoldOnAnExpansionCopyButtonChoosesTheOthers();
    void expansionTabsAreAddedOnce();
    void captionsFollowTheLanguageAndTheBus_data();
    void captionsFollowTheLanguageAndTheBus();
    void hostileEchoesLeaveTheImageAsItWas_data();
    void hostileEchoesLeaveTheImageAsItWas();
    void screenshotsOfTheSubPages();

    void mainFormStartsOnTheMatrixSendsAndShowsNoBus();
    void mainSendLoadMovesTheFadersAndAnnouncesNothing();
    void mainSendLabelWaitsForTheEcho();
    void mainSetupButtonsTakeTheEncoderOnce();
    void mainEqSwitchIsAnnouncedByThePanelAlone();
    void mainSelectionShowsTheBusOnTheStoredSubPage();
    void mainEchoesRedrawFromTheRecord_data();
    void mainEchoesRedrawFromTheRecord();
    void mainCompressorEchoReloadsTheNamedSliders();
    void mainCaptionsFollowTheLanguage_data();
    void mainCaptionsFollowTheLanguage();
    void screenshotsOfTheMainSubPages();

private:
    // Every page is reached through the session's window, so the cases look at the same page
    // objects that the window routes messages to.
    MainWindow* window() const { return session->get(); }
    OutputWindows* page() const { return window()->outputWindows(); }
    MainOutputWindow* mainPage() const { return window()->mainOutputWindow(); }
    // The page the case looks at: the AUX bus page, or the main bus page
    // once the main bus was selected.
    BusPage* shownBusPage() const { return m_shown; }
    // Searches only under the page being looked at; a wrong name logs "no child" and yields
    // nullptr, so the log shows the name before the check that fails on it.
    template <class T = QWidget>
    T* child(const QString& name) const
    {
        T* found = m_shown->findChild<T*>(name);
        if (!found)
            qWarning() << "no child" << name;
        return found;
    }
    // An echo for the page looked at.
    std::unique_ptr<page::FakeEcho> echoOf(page::FakeEcho::Delivery delivery = page::FakeEcho::Delivery::AtOnce) const
    {
        // The echo must belong to the page that sends, or it would capture nothing; the main bus
        // page and the AUX page each get their own.
        if (m_shown == mainPage())
            return std::make_unique<page::FakeEcho>(mainPage(), delivery);
        return std::make_unique<page::FakeEcho>(page(), delivery);
    }
    // A change coming back to the page looked at.
    void handleUi(const MessageCtl& msg) const
    {
        // Routes a returning change to the page looked at, so the same data rows can drive either
        // page.
        if (m_shown == mainPage())
            mainPage()->onHandleUI(msg);
        else
            page()->onHandleUI(msg);
    }
    // Brings `bus` to the front on sub-page `code`, as the control core's
    // echo of a selection does.
    void select(unionCH bus, int code);
    void holdFader(const QString& name);
    // Turns the tabs and fader pages so that `widget` can be touched.
    void bringToFront(QWidget* widget);
    // The sub-page is read from the shown page's stackedWidget, and cases compare it with named
    // children such as page_SEND, page_PEQ or page_COMP.
    QWidget* shownSubPage() const { return child<QStackedWidget>(QStringLiteral("stackedWidget"))->currentWidget(); }

    // Owns the test environment; cases use it to set and read single record bytes and 16-bit
    // fields.
    std::unique_ptr<TestEnvironment> env;
    // One session and its main window are kept for the whole run; beginCase in init starts each
    // case on them.
    std::unique_ptr<window::Session> session;
    // Records what the page looked at sends; it is replaced in init, in select() when the page
    // changes, and by cases that need held delivery.
    std::unique_ptr<page::FakeEcho> echo;
    // Stays null until init sets it to the AUX page; select() moves it to the main bus page for
    // CHANNEL_MAIN.
    BusPage* m_shown = nullptr;
};

// Runs once before the first case, building the window and everything the cases share.
void BusPagesTest::initTestCase()
{
    env = std::make_unique<TestEnvironment>();
    // One window per program with pages built on demand; the window lives until the test object
    // goes.
    session = std::make_unique<window::Session>(*env, window::Session::Window::PerProgram, window::Pages::OnDemand);
    // Touches are only delivered correctly once the window is on screen, so every later case
    // depends on this wait.
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    // Prepares the on-screen keyboard against the window once, before any case opens a keyboard
    // dialog such as the rename in nameColourAndResetGoToTheMainWindowOrAreAnnounced.
    VirtualKeyboardQml::initOnFirstEntry(window());
}

void BusPagesTest::init()
{
    // Runs before each case; the steps below put the page back to a known start whatever the
    // previous case left.
    session->beginCase();
    // Removes the expansion tabs, which is why formHoldsEveryCellAndTheTabsInThePagesOrder sees
    // exactly two tabs and expansionTabsAreAddedOnce starts from two.
    page()->hideExpand();
    // Each case starts looking at the AUX page; select() changes this for the main bus.
    m_shown = page();
    // A fresh echo delivering at once, bound to the AUX page, so sends from an earlier case never
    // show up.
    echo = echoOf();
}

void BusPagesTest::cleanup()
{
    // The echo goes first, so nothing the gate reset or the notice closing triggers is recorded
    // into a finished case.
    echo.reset();
    // A message waiting for its echo blocks an identical one (see
    // anIdenticalSwitchWhilePendingIsRefused); resetting keeps a held echo in one case from
    // refusing sends in the next.
    comCon::resetMessageGates();
    // Closes any notice a case opened, so it cannot cover the next case's touches.
    window::closeNotice();
}

// Performs a selection the way the control core's echo does, then clears the echo so only the
// case's own actions are counted.
void BusPagesTest::select(unionCH bus, int code)
{
    // Only CHANNEL_MAIN goes to the main bus page; every other type, expansion buses included,
    // goes to the AUX page.
    BusPage* shows = bus.type == CHANNEL_MAIN ? static_cast<BusPage*>(mainPage()) : page();
    // When the page looked at changes, the echo is rebuilt for the new page; otherwise the echo
    // and its delivery mode are kept.
    if (shows != m_shown) {
        m_shown = shows;
        echo = echoOf();
    }
    // The page opens the sub-page stored here when the selection arrives, so it must be set before
    // the message; code 3, for example, opens page_COMP.
    comCon::CurrentIterface = code;
    // The window, not the page, takes the selection, so it also decides which page becomes
    // visible; the value -1 names no sub-page.
    window()->onMessageHandle(kUi, message(CTL_SELECT_CH, bus, -1));
    // Drops whatever the selection itself produced, so later checks of echo->sent count only the
    // case's own gesture.
    echo->clear();
}

// Needed because a widget on a hidden tab or fader page can't take a touch; holdFader and the
// focus cases call it before touching.
void BusPagesTest::bringToFront(QWidget* widget)
{
    // From the outside in: turning a tab opens its first fader page.
    auto* tabs = child<QTabWidget>(QStringLiteral("tabWidget"));
    // Collects the widget and its ancestors up to the AUX page, outermost first, so outer tabs
    // turn before inner fader pages.
    QList<QWidget*> chain;
    for (QWidget* at = widget; at && at != page(); at = at->parentWidget())
        chain.prepend(at);
    for (QWidget* at : chain) {
        // Only ancestors whose parent is a stack are pages that can be turned; others are skipped.
        auto* stack = qobject_cast<QStackedWidget*>(at->parentWidget());
        if (!stack)
            continue;
        // A tab widget keeps its pages in an inner stack whose parent is the tab widget itself, so
        // this branch recognises a tab page.
        if (stack->parentWidget() == tabs) {
            // A tab page missing from the tabs is an expansion tab removed by hideExpand; on the
            // AUX page it is put back before switching to it.
            if (tabs->indexOf(at) < 0 && m_shown == page())
                page()->showExpand();
            tabs->setCurrentWidget(at);
        } else {
            // An inner fader stack, such as stackedWidget_ExB, is turned directly.
            stack->setCurrentWidget(at);
        }
    }
}

// Used wherever a case needs a fader to move by touch; the detent value checked after a hold is
// 190, which the pages show as "0dB".
void BusPagesTest::holdFader(const QString& name)
{
    // A hold above the handle sends the fader to its detent, 0 dB.
    auto* fader = child<CS_Slider>(name);
    QVERIFY(fader);
    bringToFront(fader);
    // Twelve pixels down at the horizontal middle lies above the handle, the spot that sends the
    // fader to the detent rather than dragging it.
    const QPoint top(fader->width() / 2, 12);
    // Holds for the fader's own long-press time, so the hold counts as long whatever that time is;
    // a failed hold ends this helper and marks the case failed.
    QVERIFY(touch::hold(fader, top, touch::longPressTimer(fader)));
    touch::release(fader, top);
}

// Checks the AUX page as the form builds it, before any send is shown, with expansion tabs removed
// by init.
void BusPagesTest::formHoldsEveryCellAndTheTabsInThePagesOrder()
{
    QCOMPARE(page()->objectName(), QStringLiteral("OutputWindows"));
    QCOMPARE(page()->size(), QSize(1190, 720));
    // Counts every CS_Slider on page_SEND, expansion sources and matrix sends included.
    QCOMPARE(child(QStringLiteral("page_SEND"))->findChildren<CS_Slider*>().size(), 77);
    // Cells sit at their places, framed, on the page that lists them.
    const struct {
        const char* box;
        const char* holder;
        int x;
    } cells[] = {{"widget_CH1", "page", 10},          {"widget_CH16", "page_2", 710},
                 {"widget_CH32", "page_5", 710},      {"widget_DIG", "page_3", 160},
                 {"widget_Fx2", "page_3", 560},       {"widget_EXA_CH9", "page_12", 10},
                 {"widget_EXB_CH8", "page_13", 710},  {"widget_Matrix_1", "tab_Matrix", 120}};
    for (const auto& cell : cells) {
        QWidget* box = child(QLatin1String(cell.box));
        QVERIFY(box);
        QCOMPARE(box->parentWidget()->objectName(), QLatin1String(cell.holder));
        QCOMPARE(box->geometry(), QRect(cell.x, 4, 100, 500));
        // The style sheet must be scoped to the cell's own name so that a frame's style reaches no
        // other widget.
        QVERIFY(box->styleSheet().startsWith(QStringLiteral("QWidget#") + QLatin1String(cell.box)));
    }
    auto* fader = child<CS_Slider>(QStringLiteral("verticalSlider_CH1_EXB"));
    QCOMPARE(fader->geometry(), QRect(10, 76, 80, 419));
    QCOMPARE(fader->maximum(), 250);
    QCOMPARE(fader->tickPosition(), QSlider::TicksBothSides);
    QVERIFY(child<QLabel>(QStringLiteral("label_CH1_V_EXB")));
    // The cells of CH17-CH32 are fed by nothing.
    QVERIFY(!page()->sendFaders()->contains(-1));
    QVERIFY(page()->sendFaders()->fader(15));
    // The expansion B input 16 fader is filed under key 73 in the same map as the local inputs.
    QCOMPARE(page()->sendFaders()->fader(73), child<CS_Slider>(QStringLiteral("verticalSlider_CH16_EXB")));

    auto* tabs = child<QTabWidget>(QStringLiteral("tabWidget"));
    QStringList order;
    for (int i = 0; i < tabs->count(); ++i)
        order << tabs->widget(i)->objectName();
    // Exact order and count: expansion tabs would make it four, as expansionTabsAreAddedOnce
    // shows.
    QCOMPARE(order, (QStringList{"tab_main", "tab_Matrix"}));
    QVERIFY(child(QStringLiteral("toolButton_SEND3"))->isHidden());
    QVERIFY(child(QStringLiteral("toolButton_SEND4"))->isHidden());
    QVERIFY(child(QStringLiteral("widget_Pan"))->isHidden());
    // The arrows lie above the stack's corners.
    const QObjectList children = page()->children();
    // QObject::children() lists sibling widgets in stacking order, so a later index means the
    // arrow is drawn over the stack.
    QVERIFY(children.indexOf(child(QStringLiteral("toolButton_Left")))
            > children.indexOf(child(QStringLiteral("stackedWidget"))));
}

// Each row: the bus, the sub-page code to select it on, the gesture, the image byte it must
// change, the value that byte must hold, and the one announcement expected.
void BusPagesTest::touchWritesTheRecordAndAnnouncesOnce_data()
{
    QTest::addColumn<unionCH>("bus");
    QTest::addColumn<int>("code");
    QTest::addColumn<std::function<void()>>("gesture");
    QTest::addColumn<int>("imageByte");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("announced");

    // Gestures are built as std::function values so every row's cell has the column's type; the
    // name is captured and looked up when the case runs.
    const auto tapOn = [this](const char* name) {
        return std::function<void()>([this, name] { touch::tap(child(QLatin1String(name))); });
    };
    // A hold brings the fader to its detent, so every hold row expects 190.
    const auto holdOn = [this](const char* name) {
        return std::function<void()>([this, name] { holdFader(QLatin1String(name)); });
    };
    // Turns a channel and an offset into an index of the whole image: the start of the channel's
    // record plus the offset, e.g. AUX3's record start plus 80 for its matrix 8 send.
    const auto inRecord = [](unionCH ch, int offset) { return comCon::recordOffset(MsgDataToChData(ch)) + offset; };
    // This row and the first main row name their image byte as a plain index rather than through
    // inRecord.
    QTest::newRow("CH5 into EXB-AUX3 in the sender's record")
        << kExbAux3 << 4 << holdOn("verticalSlider_CH5") << 18260 << 190 << "93@1.4>163.2=0";
    QTest::newRow("EXA-CH16 into AUX1") << kAux1 << 4 << holdOn("verticalSlider_CH16_EXA")
                                         << inRecord(unionCH(CHANNEL_SLAVE_A_INPUT, 15), 47) << 190
                                         << "93@160.15>5.0=0";
    QTest::newRow("FX2 into EXA-AUX3") << kExaAux3 << 4 << holdOn("verticalSlider_Fx2")
                                        << inRecord(unionCH(CHANNEL_FX, 1), 98 + 2) << 190 << "93@4.1>161.2=0";
    // A bus's matrix sends sit in its own record from offset 73, matrix 8 at 73 + 7.
    QTest::newRow("AUX3 to matrix 8 in the bus's record") << kAux3 << 4 << holdOn("verticalSlider_Matrix_8")
                                                          << inRecord(kAux3, 73 + 7) << 190 << "90@5.2>6.7=0";
    // A switch written on writes 127; a second press writes 0 again (see
    // anIdenticalSwitchWhilePendingIsRefused).
    QTest::newRow("phase") << kAux7 << 0 << tapOn("toolButton_Phase") << inRecord(kAux7, 7) << 127
                           << "81@5.6=-1";
    QTest::newRow("to main right") << kExbAux8 << 4 << tapOn("toolButton_Send_R") << inRecord(kExbAux8, 72) << 190
                                   << "87@163.7=1";
    // The strip's buttons work on sub-page 2 as well; mute is byte 1 of the bus's record.
    QTest::newRow("strip mute") << kAux12 << 2 << tapOn("toolButton_MUTE") << inRecord(kAux12, 1) << 127
                                << "54@5.11=-1";
    // The strip's L and R lamps take no touch; the strip reports them all the same.
    const std::function<void()> stripLeft = [this] {
        emit child<OutputItem>(QStringLiteral("widget_Item"))->sigLRClicked(kAux5, 0);
    };
    QTest::newRow("strip main left") << kAux5 << 2 << stripLeft << inRecord(kAux5, 71) << 190
                                     << "87@5.4=0";

    // The main bus keeps its sends to the expansion units' buses and the
    // matrices in its own record.
    QTest::newRow("main to EXA-AUX3") << kMain << 4 << holdOn("verticalSlider_EXA_A3") << 30772 << 190
                                      << "90@10.0>161.2=0";
    // The main bus's EXB-AUX sends start at offset 114, so EXB-AUX8 is 114 + 7.
    QTest::newRow("main to EXB-AUX8") << kMain << 4 << holdOn("verticalSlider_EXB_A8") << inRecord(kMain, 114 + 7)
                                      << 190 << "90@10.0>163.7=0";
    QTest::newRow("main to matrix 8") << kMain << 4 << holdOn("verticalSlider_Matrix_8") << inRecord(kMain, 73 + 7)
                                      << 190 << "90@10.0>6.7=0";
    QTest::newRow("main phase") << kMain << 0 << tapOn("toolButton_Phase") << inRecord(kMain, 7) << 127
                                << "81@10.0=-1";
    QTest::newRow("main strip PFL") << kMain << 3 << tapOn("toolButton_PFL") << inRecord(kMain, 2) << 127
                                    << "55@10.0=-1";
}

// Selects, performs the gesture once, then checks the byte in the image and the outgoing traffic.
void BusPagesTest::touchWritesTheRecordAndAnnouncesOnce()
{
    QFETCH(unionCH, bus);
    QFETCH(int, code);
    QFETCH(std::function<void()>, gesture);
    QFETCH(int, imageByte);
    QFETCH(int, expected);
    QFETCH(QString, announced);

    select(bus, code);
    gesture();
    // UserData is the image itself, so the byte read is what the gesture wrote, not what a page
    // shows.
    QCOMPARE(int(comCon::UserData[imageByte]), expected);
    // Comparing with a one-element list fails on a duplicate announcement as well as on a wrong
    // one.
    QCOMPARE(describe(echo->sent), QStringList{announced});
    QCOMPARE(echo->origins.first(), kUi);
}

void BusPagesTest::aLocalBusOpensItsSendsOnceTheFadersCarryThem()
{
    // Starts on sub-page 2, the EQ, so that switching to the sends is a real change of sub-page.
    select(kAux4, 2);
    // Held delivery keeps the echo back until deliver(), so the page can be checked while the
    // change is still pending.
    echo = std::make_unique<page::FakeEcho>(page(), page::FakeEcho::Delivery::Held);
    auto* strip = child<OutputItem>(QStringLiteral("widget_Item"));
    // The strip asks for sub-page 4; the global fader state changes at once, while the page waits.
    emit strip->sigSwitchWidonws(kAux4, 4);
    QCOMPARE(comCon::global().faderMode, 2);
    // sendsBus holds the zero-based number of the bus the faders carry: 3 for AUX4.
    QCOMPARE(comCon::global().sendsBus, 3);
    QCOMPARE(describe(echo->sent), QStringList{"29@5.3=4"});
    // Until the echo returns the page keeps its sub-page, so a refused change never shows the
    // sends.
    QCOMPARE(shownSubPage(), child(QStringLiteral("page_PEQ")));   // not before the echo
    echo->deliver();
    QCOMPARE(shownSubPage(), child(QStringLiteral("page_SEND")));
    // With the faders on the sends the page starts on the console's sources.
    QCOMPARE(child<QTabWidget>(QStringLiteral("tabWidget"))->currentWidget(), child(QStringLiteral("tab_main")));
    QVERIFY(child(QStringLiteral("toolButton_SEND1"))->isVisibleTo(page()));
    QCOMPARE(child(QStringLiteral("toolButton_SEND1"))->styleSheet(), QLatin1String(PageStyle::SectionButtonShown));

    // Clearing makes the second switch's announcement the only one in the list.
    echo->clear();
    emit strip->sigSwitchWidonws(kAux4, 2);
    // Leaving the sends hands the faders back: both global values drop to 0.
    QCOMPARE(comCon::global().faderMode, 0);
    QCOMPARE(comCon::global().sendsBus, 0);
    QCOMPARE(describe(echo->sent), QStringList{"29@5.3=2"});
    echo->deliver();
    QCOMPARE(shownSubPage(), child(QStringLiteral("page_PEQ")));
}

// Rows where the sends open without asking the faders to carry the bus: an expansion bus, the
// right bank in mode 2, or the faders already in mode 1.
void BusPagesTest::otherSendSubPagesOpenAtOnce_data()
{
    QTest::addColumn<unionCH>("bus");
    QTest::addColumn<int>("rightBankMode");
    QTest::addColumn<int>("faderMode");
    QTest::newRow("an expansion bus") << kExaAux2 << 0 << 0;
    QTest::newRow("the right bank on the DCAs") << kAux4 << 2 << 0;
    QTest::newRow("the faders on effect sends already") << kAux4 << 0 << 1;
}

void BusPagesTest::otherSendSubPagesOpenAtOnce()
{
    QFETCH(unionCH, bus);
    QFETCH(int, rightBankMode);
    QFETCH(int, faderMode);
    select(bus, 0);
    // Set after select() so the selection can't overwrite them before the strip's request.
    comCon::global().rightBankMode = static_cast<unsigned char>(rightBankMode);
    comCon::global().faderMode = faderMode;
    emit child<OutputItem>(QStringLiteral("widget_Item"))->sigSwitchWidonws(bus, 4);
    QCOMPARE(shownSubPage(), child(QStringLiteral("page_SEND")));
    // No announcement at all in these states; the sub-page still changes at once.
    QVERIFY(echo->sent.isEmpty());
    // The fader mode stays as the row set it, unlike the local-bus case, where it becomes 2.
    QCOMPARE(comCon::global().faderMode, faderMode);
    // The page stores the new sub-page code even though nothing went out.
    QCOMPARE(comCon::CurrentIterface, 4);
}

// The neighbours cross kinds at the ends: AUX12's right is the main bus, AUX1's left is effect
// return 2, and the main bus's right wraps to CH1.
void BusPagesTest::theArrowsAskForTheNeighbour_data()
{
    QTest::addColumn<unionCH>("bus");
    QTest::addColumn<QString>("arrow");
    QTest::addColumn<unionCH>("asked");
    QTest::newRow("AUX12 right: the main bus") << kAux12 << "toolButton_Right" << unionCH(CHANNEL_MAIN, 0);
    QTest::newRow("AUX1 left: effect return 2") << kAux1 << "toolButton_Left" << unionCH(CHANNEL_FX, 1);
    QTest::newRow("AUX5 left") << kAux5 << "toolButton_Left" << kAux4;
    QTest::newRow("EXB-AUX8 right: EXB-CH1") << kExbAux8 << "toolButton_Right" << unionCH(CHANNEL_SLAVE_B_INPUT, 0);
    QTest::newRow("EXA-AUX1 left: EXA-CH16") << kExaAux1 << "toolButton_Left" << unionCH(CHANNEL_SLAVE_A_INPUT, 15);
    QTest::newRow("main left: AUX12") << kMain << "toolButton_Left" << kAux12;
    QTest::newRow("main right: CH1") << kMain << "toolButton_Right" << input(1);
}

void BusPagesTest::theArrowsAskForTheNeighbour()
{
    QFETCH(unionCH, bus);
    QFETCH(QString, arrow);
    QFETCH(unionCH, asked);
    select(bus, 2);
    // Held, so the selection asked for never comes back and the page can be seen still on the old
    // bus.
    echo = echoOf(page::FakeEcho::Delivery::Held);
    touch::tap(child(arrow));
    // The arrow sends exactly one selection, of the neighbour, with value -1, compared through
    // describe() on both sides.
    QCOMPARE(describe(echo->sent), QStringList{describe(message(CTL_SELECT_CH, asked, -1))});
    QCOMPARE(shownBusPage()->currentBus(), bus);   // until the selection comes back
    QCOMPARE(window()->visiblePage(), static_cast<QWidget*>(shownBusPage()));
}

void BusPagesTest::sendFadersShowTheSendersBytes()
{
    const unionCH exaInput1(CHANNEL_SLAVE_A_INPUT, 0);
    // Expansion A input 1's send into AUX7 at offset 47 + 6; the local sources' AUX sends use the
    // same offset.
    env->setRecordByte(exaInput1, 47 + 6, 135);
    env->setRecordByte(input(16), 47 + 6, 215);
    env->setRecordByte(unionCH(CHANNEL_DIGIT, 0), 47 + 6, 0);
    env->setRecordByte(kAux7, 73 + 2, 160);
    env->setRecordByte(exaInput1, 98 + 6, 77);   // its send into EXA-AUX7: not this bus
    // Selecting after the bytes are stored makes the page load them when it shows the bus.
    select(kAux7, 4);
    const struct {
        const char* fader;
        const char* label;
        int level;
        const char* text;
    } shown[] = {{"verticalSlider_CH1_EXA", "label_CH1_V_EXA", 135, "-10.0dB"},
                 {"verticalSlider_CH16", "label_CH16_V", 215, "+5.0dB"},
                 {"verticalSlider_DIGITAL", "label_DIG_V", 0, "-120.0dB"},
                 {"verticalSlider_Matrix_3", "label_V_Matrix_3", 160, "-5.0dB"}};
    for (const auto& send : shown) {
        QCOMPARE(child<CS_Slider>(QLatin1String(send.fader))->value(), send.level);
        QCOMPARE(child<QLabel>(QLatin1String(send.label))->text(), QLatin1String(send.text));
    }
    QVERIFY(echo->sent.isEmpty());   // showing levels announces nothing
}

// Each row names the fader pressed, the click type and control the encoder should get, and the two
// channels it should point at.
void BusPagesTest::aPressedFaderTakesTheEncoder_data()
{
    QTest::addColumn<unionCH>("bus");
    QTest::addColumn<QString>("fader");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("control");
    QTest::addColumn<unionCH>("first");
    QTest::addColumn<unionCH>("second");
    // For a source's send into a bus, the first channel is the source and the second the bus; the
    // matrix row, with type 29, has the bus first and the matrix second.
    QTest::newRow("EXA-CH2 into AUX7") << kAux7 << "verticalSlider_CH2_EXA" << 27 << 35
                                        << unionCH(CHANNEL_SLAVE_A_INPUT, 1) << kAux7;
    QTest::newRow("the digital input") << kAux7 << "verticalSlider_DIGITAL" << 27 << 16 << unionCH(CHANNEL_DIGIT, 0)
                                       << kAux7;
    QTest::newRow("ST2 into EXB-AUX3") << kExbAux3 << "verticalSlider_ST2" << 27 << 18
                                       << unionCH(CHANNEL_STEREO, 1) << kExbAux3;
    QTest::newRow("matrix 3") << kAux7 << "verticalSlider_Matrix_3" << 29 << 2 << kAux7 << unionCH(CHANNEL_MATRIX, 2);
}

void BusPagesTest::aPressedFaderTakesTheEncoder()
{
    QFETCH(unionCH, bus);
    QFETCH(QString, fader);
    QFETCH(int, type);
    QFETCH(int, control);
    QFETCH(unionCH, first);
    QFETCH(unionCH, second);
    select(bus, 4);
    // Another fader held the focus before: only the one pressed last keeps it.
    auto* before = child<CS_Slider>(QStringLiteral("verticalSlider_Matrix_1"));
    bringToFront(before);
    // The point 12 pixels from the top lies above the handle, like the point holdFader uses.
    touch::tap(before, QPoint(40, 12));
    auto* pressed = child<CS_Slider>(fader);
    bringToFront(pressed);
    touch::tap(pressed, QPoint(40, 12));
    QCOMPARE(pressed->styleSheet(), QLatin1String(PageStyle::SendFaderFocus));
    QCOMPARE(before->styleSheet(), QLatin1String(PageStyle::SendFaderPlain));
    const comCon::ClickTarget target = comCon::clickTarget();
    QCOMPARE(target.ClickType, type);
    QCOMPARE(target.ClickControl, control);
    QCOMPARE(target.ClickCH[0], first);
    QCOMPARE(target.ClickCH[1], second);

    // Another sub-page takes the focus away.
    page()->onHandleUI(message(CTL_SUB_PAGE, bus, 0));
    QCOMPARE(pressed->styleSheet(), QLatin1String(PageStyle::SendFaderPlain));
    QCOMPARE(comCon::clickTarget().ClickType, -1);
}

void BusPagesTest::selectionShowsTheBusOnTheStoredSubPage()
{
    // The user name is stored under the bus's channel index, the same index MsgDataToChData gives
    // for the message address.
    comCon::setChannelName(MsgDataToChData(kExaAux3), QStringLiteral("Monitor"));
    // Byte 1 is the mute byte, so the strip's mute button should take the muted style.
    env->setRecordByte(kExaAux3, 1, 127);
    select(kExaAux3, 3);
    QCOMPARE(page()->currentBus(), kExaAux3);
    QCOMPARE(window()->visiblePage(), static_cast<QWidget*>(page()));
    QCOMPARE(shownSubPage(), child(QStringLiteral("page_COMP")));
    // The compressor panel is bound to the bus, so its edits write the expansion bus's record.
    QCOMPARE(child<CompView>(QStringLiteral("page_COMP"))->boundChannel(), kExaAux3);
    QCOMPARE(child<QToolButton>(QStringLiteral("toolButton_Key"))->text(), QStringLiteral("Monitor"));
    auto* strip = child<OutputItem>(QStringLiteral("widget_Item"));
    QCOMPARE(strip->CH(), kExaAux3);
    QCOMPARE(strip->findChild<QToolButton*>(QStringLiteral("toolButton_MUTE"))->styleSheet(),
             QLatin1String(comCon::StyleMuted));

    // A selection naming no AUX bus in CH leaves the page as it is.
    page()->onHandleUI(message(CTL_SELECT_CH, input(3), -1, kAux1));
    // Number 8 would be a ninth expansion A bus; the copy case shows such a unit's bus numbers
    // running from 1 to 8.
    page()->onHandleUI(message(CTL_SELECT_CH, unionCH(CHANNEL_SLAVE_A_AUX, 8), -1));
    QCOMPARE(page()->currentBus(), kExaAux3);
}

void BusPagesTest::aSendComingBackMovesTheSourceAndItsLinkedPartners()
{
    select(kAux5, 4);
    // Byte 29 of an input's record holds its link group; value 2 here stands for group 1, as the
    // case's own note says.
    env->setRecordByte(input(3), 29, 2);   // inputs 3 and 4 in link group 1
    env->setRecordByte(input(4), 29, 2);
    // The group list also names unionCH(CHANNEL_INPUT, 40), which has no value stored in this
    // case.
    comCon::setLinkGroup(1, {input(3), input(4), unionCH(CHANNEL_INPUT, 40)});
    env->setRecordByte(input(3), 47 + 4, 190);
    env->setRecordByte(input(4), 47 + 4, 110);
    // The message names input 3 alone; the page walks the link group to redraw input 4 too.
    page()->onHandleUI(message(CTL_TO_AUX_VOL, input(3), 0, kAux5));

    QCOMPARE(child<CS_Slider>(QStringLiteral("verticalSlider_CH3"))->value(), 190);
    QCOMPARE(child<QLabel>(QStringLiteral("label_CH3_V"))->text(), QStringLiteral("0dB"));
    QCOMPARE(child<CS_Slider>(QStringLiteral("verticalSlider_CH4"))->value(), 110);
    QCOMPARE(child<QLabel>(QStringLiteral("label_CH4_V"))->text(), QStringLiteral("-20.0dB"));
    auto* strip = child<OutputItem>(QStringLiteral("widget_Item"));
    // The strip's bars are indexed by zero-based input: bar 2 is CH3, bar 3 is CH4.
    QCOMPARE(strip->bar(2)->value(), 190);
    QCOMPARE(strip->bar(3)->value(), 110);
    // Redrawing from a returning change announces nothing.
    QVERIFY(echo->sent.isEmpty());
}

void BusPagesTest::anExpansionBusWalksNoLinkGroup()
{
    select(kExaAux2, 4);
    env->setRecordByte(input(3), 29, 2);
    env->setRecordByte(input(4), 29, 2);
    comCon::setLinkGroup(1, {input(3), input(4)});
    // Offset 98 + 1 holds the send into expansion A AUX2.
    env->setRecordByte(input(3), 98 + 1, 190);
    env->setRecordByte(input(4), 98 + 1, 110);
    page()->onHandleUI(message(CTL_TO_AUX_VOL, input(3), 0, kExaAux2));
    QCOMPARE(child<CS_Slider>(QStringLiteral("verticalSlider_CH3"))->value(), 190);
    // CH4 stays at 0 although it is linked to CH3: an expansion bus takes only the input named.
    QCOMPARE(child<CS_Slider>(QStringLiteral("verticalSlider_CH4"))->value(), 0);

    // A send into another bus of the unit moves nothing here.
    env->setRecordByte(input(5), 98 + 2, 200);
    // Both message kinds are tried, so neither moves a fader for a bus not shown.
    page()->onHandleUI(message(CTL_TO_AUX_VOL, input(5), 0, kExaAux3));
    page()->onHandleUI(message(CTL_SEND_TO_CH, input(5), 0, kExaAux3));
    QCOMPARE(child<CS_Slider>(QStringLiteral("verticalSlider_CH5"))->value(), 0);
}

void BusPagesTest::theFadersOfTheConsoleMoveSeveralSends()
{
    select(kAux3, 4);
    env->setRecordByte(input(1), 47 + 2, 150);
    env->setRecordByte(unionCH(CHANNEL_STEREO, 1), 47 + 2, 170);
    env->setRecordByte(unionCH(CHANNEL_SLAVE_A_INPUT, 0), 47 + 2, 90);
    // The fader board names the channel selected and lists the sources moved.
    page()->onHandleUI(message(CTL_TO_AUX_VOL, kAux3, 0, unionCH(),
                               {input(1), unionCH(CHANNEL_STEREO, 1), unionCH(CHANNEL_SLAVE_A_INPUT, 0),
                                unionCH(CHANNEL_INPUT, 99)}));
    QCOMPARE(child<CS_Slider>(QStringLiteral("verticalSlider_CH1"))->value(), 150);
    QCOMPARE(child<CS_Slider>(QStringLiteral("verticalSlider_ST2"))->value(), 170);
    // An expansion source in the list is not redrawn, even with a byte stored for it.
    QCOMPARE(child<CS_Slider>(QStringLiteral("verticalSlider_CH1_EXA"))->value(), 0);   // not a fader-board source
    // The strip's bar 0 follows CH1 as well as the page's fader.
    QCOMPARE(child<OutputItem>(QStringLiteral("widget_Item"))->bar(0)->value(), 150);
}

void BusPagesTest::delayAndPhaseShowTheirRecord()
{
    select(kAux3, 0);
    // The delay is a 16-bit field at offset 10; 320 is shown as "320.0ms".
    env->setRecordField16(kAux3, 10, 320);
    env->setRecordByte(kAux3, 7, 127);
    page()->onHandleUI(message(CTL_DELAY, kAux3, 0));
    // Value 2 names a delay this page does not have and must change nothing.
    page()->onHandleUI(message(CTL_DELAY, kAux3, 2));   // no such delay
    page()->onHandleUI(message(CTL_PHASE, kAux3, -1));
    QCOMPARE(child<QToolButton>(QStringLiteral("toolButton_Delay_L"))->text(), QStringLiteral("320.0ms"));
    // Phase byte 127 reads "  180 °", with the padding the text has.
    QCOMPARE(child<QToolButton>(QStringLiteral("toolButton_Phase"))->text(), QStringLiteral("  180 °"));
    // The AUX page shows only the left delay; the main bus page has a right one too.
    QVERIFY(child(QStringLiteral("widget_DELAY_R"))->isHidden());

    // The same kinds for another bus show nothing here.
    env->setRecordField16(kAux4, 10, 7);
    page()->onHandleUI(message(CTL_DELAY, kAux4, 0));
    QCOMPARE(child<QToolButton>(QStringLiteral("toolButton_Delay_L"))->text(), QStringLiteral("320.0ms"));
}

void BusPagesTest::eqAndCompressorChangesReachTheirPanels()
{
    select(kAux3, 2);
    StrCH& bus = comCon::record(MsgDataToChData(kAux3));
    bus.eq.gain[2] = 150;
    bus.eq.freq[2] = 1000;
    bus.eq.q[2] = 20;
    // The message value is the zero-based band, so band 2 redraws the button labelled band 3.
    page()->onHandleUI(message(CTL_EQ_GAIN, kAux3, 2));
    auto* band3 = child<QToolButton>(QStringLiteral("toolButton_3"));
    auto* gain = child<QToolButton>(QStringLiteral("toolButton_GAIN"));
    // Expected texts come from PeqPanel's own helpers, so the test fixes which helper is used, not
    // the number format.
    QCOMPARE(band3->text(), QStringLiteral("3\n") + PeqPanel::frequencyText(1000));
    QCOMPARE(gain->text(), comCon::set_text(10) + QStringLiteral("\n") + PeqPanel::gainText(150));
    // A band the 15-band panel does not have reads nothing.
    const QString shown = gain->text();
    // Band 20 and band -5 are outside the 15-band panel; the gain text must stay as it was.
    bus.eq.gain[20] = 30;
    page()->onHandleUI(message(CTL_EQ_GAIN, kAux3, 20));
    page()->onHandleUI(message(CTL_EQ_GAIN, kAux3, -5));
    QCOMPARE(gain->text(), shown);

    // The window runs the analyser for the EQ sub-page only.
    window()->onLevelTimer();
    QVERIFY(window()->isSpectrumWanted());

    // On the compressor sub-page the analyser is not wanted.
    select(kAux3, 3);
    window()->onLevelTimer();
    QVERIFY(!window()->isSpectrumWanted());
    bus.comp.threshold = 30;
    bus.comp.release = 99;
    page()->onHandleUI(message(CTL_COMP, kAux3, -1));
    // Only the threshold and release were changed; the message with value -1 still reloads them
    // both.
    QCOMPARE(child<QSlider>(QStringLiteral("verticalSlider_COMP_TH"))->value(), 30);
    QCOMPARE(child<QSlider>(QStringLiteral("verticalSlider_COMP_Release"))->value(), 99);
}

void BusPagesTest::reloadsConcernOnlyTheBusShown_data()
{
    QTest::addColumn<MessageCtl>("msg");
    QTest::addColumn<bool>("reloads");
    // Rows for reset, update and copy messages; a reload happens only when the bus shown is the
    // subject or a copy target.
    QTest::newRow("reset of the bus shown") << message(CTL_CLEAR_CH, kAux3, -1) << true;
    QTest::newRow("reset of another bus") << message(CTL_CLEAR_CH, kAux4, -1) << false;
    QTest::newRow("update of another bus") << message(CTL_ALL_UPDATE, kAux4, -1) << false;
    QTest::newRow("copy from the bus shown") << message(CTL_COPY, kAux3, -1, unionCH(), {kAux4}) << true;
    QTest::newRow("copy onto the bus shown") << message(CTL_COPY, kAux1, -1, unionCH(), {kAux4, kAux3}) << true;
    QTest::newRow("copy between others") << message(CTL_COPY, kAux1, -1, unionCH(), {kAux4}) << false;
}

void BusPagesTest::reloadsConcernOnlyTheBusShown()
{
    QFETCH(MessageCtl, msg);
    QFETCH(bool, reloads);
    // Selected before the names are set, so the key still reads the default "AUX3" unless a
    // message makes the page reload.
    select(kAux3, 0);
    comCon::setChannelName(MsgDataToChData(kAux3), QStringLiteral("Wedge"));
    comCon::setChannelName(MsgDataToChData(kAux4), QStringLiteral("Other"));
    page()->onHandleUI(msg);
    // A reload never changes which bus is shown, only what is drawn for it.
    QCOMPARE(page()->currentBus(), kAux3);
    QCOMPARE(child<QToolButton>(QStringLiteral("toolButton_Key"))->text(),
             reloads ? QStringLiteral("Wedge") : QStringLiteral("AUX3"));
    QCOMPARE(child<OutputItem>(QStringLiteral("widget_Item"))->CH(), kAux3);
}

void BusPagesTest::pressesAboveTheDelayButtonReachIt_data()
{
    QTest::addColumn<unionCH>("bus");
    QTest::addColumn<int>("above");
    QTest::addColumn<bool>("reaches");
    // The reach above the delay button differs by page: 60 px still reaches it on the AUX page, 50
    // px on the main page, 90 px on neither.
    QTest::newRow("AUX3, 60 px above: on the dial") << kAux3 << 60 << true;
    QTest::newRow("AUX3, 90 px above") << kAux3 << 90 << false;
    QTest::newRow("main, 50 px above: on the dial") << kMain << 50 << true;
    QTest::newRow("main, 90 px above") << kMain << 90 << false;
}

void BusPagesTest::pressesAboveTheDelayButtonReachIt()
{
    QFETCH(unionCH, bus);
    QFETCH(int, above);
    QFETCH(bool, reaches);
    select(bus, 0);
    auto* delay = child<QToolButton>(QStringLiteral("toolButton_Delay_L"));
    // The spot is mapped to the screen and pressed on the window, so the window, not the button,
    // decides who gets the press.
    const QPoint spot = delay->mapToGlobal(QPoint(delay->width() / 2, -above));
    touch::pressAt(window(), spot);
    touch::releaseAt(window(), spot);
    // A reached press focuses the left delay and gives the encoder click type 30; a missed one
    // leaves no setup focus at all.
    QCOMPARE(shownBusPage()->focusedSetupButton(), reaches ? int(BusPage::DelayLeftFocus) : -1);
    QCOMPARE(comCon::clickTarget().ClickType, reaches ? 30 : -1);
    QCOMPARE(delay->styleSheet(),
             QLatin1String(reaches ? PageStyle::SetupButtonFocus : PageStyle::SetupButtonPlain));
}

void BusPagesTest::anIdenticalSwitchWhilePendingIsRefused()
{
    select(kAux3, 0);
    // Held delivery keeps the first announcement pending while the second press comes.
    echo = std::make_unique<page::FakeEcho>(page(), page::FakeEcho::Delivery::Held);
    auto* phase = child<QToolButton>(QStringLiteral("toolButton_Phase"));
    touch::tap(phase);
    QCOMPARE(env->recordByte(kAux3, 7), 127);
    touch::tap(phase);
    // The image follows each press at once, so after two taps it is back to 0.
    QCOMPARE(env->recordByte(kAux3, 7), 0);   // the record takes both presses
    QCOMPARE(echo->sent.size(), 1);           // the second waits behind the first
    echo->deliver();
    // After the echo the button is drawn from the record, which by then holds 0.
    QCOMPARE(phase->text(), QStringLiteral("   0 °"));
}

void BusPagesTest::nameColourAndResetGoToTheMainWindowOrAreAnnounced()
{
    select(kExbAux3, 0);
    // The channel index under which names and colours of EXB-AUX3 are kept.
    const int index = MsgDataToChData(kExbAux3);
    QSignalSpy renamed(page(), &OutputWindows::sigNameChChange);
    QSignalSpy reset(page(), &OutputWindows::sigClearCH);

    QString shown;
    // Prepares an answer for the keyboard dialog: it types "Stage L", presses OK and stores the
    // text the keyboard opened with in shown.
    auto typing = page::ModalAnswer::keyboardOk(QStringLiteral("Stage L"), &shown);
    touch::tap(child(QStringLiteral("toolButton_Key")));
    // The dialog is modal and answered from the event loop, hence the wait of up to 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(typing->answered(), 20000);
    // With no user name the keyboard opens on the bus's default caption.
    QCOMPARE(shown, QStringLiteral("EXB-AUX3"));
    QCOMPARE(renamed.count(), 1);
    QCOMPARE(renamed.at(0).at(0).value<unionCH>(), kExbAux3);
    QCOMPARE(renamed.at(0).at(1).toString(), QStringLiteral("Stage L"));
    QCOMPARE(comCon::channelName(index), QStringLiteral("Stage L"));   // the main window keeps it
    // The key's caption changes with the returning name change, read from the name just stored.
    page()->onHandleUI(message(CTL_NAME, kExbAux3, -1));
    QCOMPARE(child<QToolButton>(QStringLiteral("toolButton_Key"))->text(), QStringLiteral("Stage L"));

    // The default button sends an empty name, and the stored name is removed rather than kept
    // empty.
    touch::tap(child(QStringLiteral("toolButton_CH_Name_default")));
    QCOMPARE(renamed.last().at(1).toString(), QString());
    QVERIFY(!comCon::hasChannelName(index));

    QString question;
    // Prepares a message box answered with false and stores its question text.
    auto refusal = page::ModalAnswer::messageBox(false, &question);
    touch::tap(child(QStringLiteral("toolButton_CH_Clean")));
    QTRY_VERIFY_WITH_TIMEOUT(refusal->answered(), 20000);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(reset.at(0).at(0).value<unionCH>(), kExbAux3);
    // Only the start of the question is fixed; the rest is left to the page.
    QVERIFY(question.startsWith(QStringLiteral("Are you sure reset ")));

    // The point (10, 30) is inside the radio button; the colour is stored and announced once.
    touch::tap(child(QStringLiteral("radioButton_color2")), QPoint(10, 30));
    QCOMPARE(comCon::channelColour(index), 2);
    QCOMPARE(describe(echo->sent), QStringList{"1@163.2=-1"});
    QVERIFY(child<QAbstractButton>(QStringLiteral("radioButton_color2"))->isChecked());
    // Tapping the colour already set stores and announces nothing more.
    touch::tap(child(QStringLiteral("radioButton_color2")), QPoint(10, 30));   // the colour it has: nothing
    QCOMPARE(echo->sent.size(), 1);
}

void BusPagesTest::aSecondPressOnTheDelayKeepsTheEncoder()
{
    select(kExaAux2, 0);
    auto* delay = child<QToolButton>(QStringLiteral("toolButton_Delay_L"));
    // The first press focuses the left delay: click type 30, control 0.
    touch::tap(delay);
    QCOMPARE(comCon::clickTarget().ClickType, 30);
    QCOMPARE(comCon::clickTarget().ClickControl, 0);
    // Stands for the encoder being given to something else after the first press.
    comCon::setClickParam(3, 1);   // the encoder was given elsewhere since
    // A second press on the focused button keeps its focus style but does not take the encoder
    // back.
    touch::tap(delay);
    QCOMPARE(comCon::clickTarget().ClickType, 3);
    QCOMPARE(delay->styleSheet(), QLatin1String(PageStyle::SetupButtonFocus));
}

void BusPagesTest::aHoldOnAnExpansionCopyButtonChoosesTheOthers()
{
    select(kExaAux3, 0);
    // The hold lasts as long as widgetCopy_Move's long press, which is what makes it a hold rather
    // than a tap.
    auto* held = child<QToolButton>(QStringLiteral("toolButton_AUX6"));
    QVERIFY(touch::hold(held, QPoint(20, 20), touch::longPressTimer(child(QStringLiteral("widgetCopy_Move")))));
    touch::release(held, QPoint(20, 20));
    // Every target must be on expansion A; numbers are collected one-based for the comparison.
    QList<int> chosen;
    for (const unionCH& target : page()->copyTargets()->CopyList()) {
        QCOMPARE(int(target.type), int(CHANNEL_SLAVE_A_AUX));
        chosen << target.num + 1;
    }
    std::sort(chosen.begin(), chosen.end());
    // The seven other buses of the unit, 1 to 8 without 3, are chosen.
    QCOMPARE(chosen, (QList<int>{1, 2, 4, 5, 6, 7, 8}));
    QVERIFY(!child(QStringLiteral("toolButton_AUX3"))->isEnabled());   // the bus itself

    QSignalSpy copied(page(), &OutputWindows::sigCopy);
    // The signal carries the source bus as its second argument and the seven targets as its third.
    touch::tap(child(QStringLiteral("BUTTON_Copy")));
    QCOMPARE(copied.count(), 1);
    QCOMPARE(copied.at(0).at(1).value<unionCH>(), kExaAux3);
    QCOMPARE(copied.at(0).at(2).value<QList<unionCH>>().size(), 7);
}

void BusPagesTest::expansionTabsAreAddedOnce()
{
    auto* tabs = child<QTabWidget>(QStringLiteral("tabWidget"));
    // The tab captions are read under language 2.
    comCon::SysData.language = 2;
    // Calling it twice must not add the expansion tabs twice: four tabs, not six.
    page()->showExpand();
    page()->showExpand();
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->widget(2), child(QStringLiteral("tab_From_ExA")));
    QCOMPARE(tabs->tabText(2), QStringLiteral("源自接口箱A"));
    QCOMPARE(tabs->tabText(3), QStringLiteral("源自接口箱B"));
    // The expansion tabs page through their own faders.
    select(kAux3, 4);
    // Index 3 is the expansion B tab, added after expansion A at index 2.
    tabs->setCurrentIndex(3);
    // The expansion tabs have their own page buttons: SEND8 is shown there, SEND1 of the main tab
    // is not.
    QVERIFY(child(QStringLiteral("toolButton_SEND8"))->isVisibleTo(page()));
    QVERIFY(!child(QStringLiteral("toolButton_SEND1"))->isVisibleTo(page()));
    QCOMPARE(child<QStackedWidget>(QStringLiteral("stackedWidget_ExB"))->currentIndex(), 0);
    // SEND9 turns the expansion B fader stack from its first page to its second.
    touch::tap(child(QStringLiteral("toolButton_SEND9")));
    QCOMPARE(child<QStackedWidget>(QStringLiteral("stackedWidget_ExB"))->currentIndex(), 1);
    // Hiding removes both tabs again, back to the two of the form.
    page()->hideExpand();
    QCOMPARE(tabs->count(), 2);
    QVERIFY(!child(QStringLiteral("tab_From_ExA"))->isVisible());
}

void BusPagesTest::captionsFollowTheLanguageAndTheBus_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<unionCH>("bus");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("copy8");
    QTest::addColumn<bool>("busesNineToTwelve");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("cellTitle");
    // Columns: language, bus, key caption, caption of copy button 8, whether copy buttons 9 to 12
    // show, the setup label and a cell title.
    QTest::newRow("English AUX3") << 0 << kAux3 << "AUX3" << "AUX8" << true << "SETUP" << "CH5";
    QTest::newRow("simplified EXB-AUX3") << 1 << kExbAux3 << "EXB-辅助3" << "EXB-辅助8" << false << "通道设置"
                                         << "通道5";
    QTest::newRow("traditional EXA-AUX3") << 2 << kExaAux3 << "EXA-輔助3" << "EXA-輔助8" << false << "通道設置"
                                          << "通道5";
    // Another language keeps the fixed captions and drops the words.
    QTest::newRow("language 3, AUX3") << 3 << kAux3 << "3" << "8" << true << "SETUP" << "5";
    QTest::newRow("language 3, EXA-AUX3") << 3 << kExaAux3 << "EXA-3" << "EXA-8" << false << "SETUP" << "5";
}

void BusPagesTest::captionsFollowTheLanguageAndTheBus()
{
    QFETCH(int, language);
    QFETCH(unionCH, bus);
    QFETCH(QString, name);
    QFETCH(QString, copy8);
    QFETCH(bool, busesNineToTwelve);
    QFETCH(QString, setup);
    QFETCH(QString, cellTitle);
    // Selects in the current language first, so the next selection redraws every caption in the
    // new one.
    select(kAux1, 0);   // captions in English first
    comCon::SysData.language = language;
    select(bus, 0);
    QCOMPARE(child<QToolButton>(QStringLiteral("toolButton_Key"))->text(), name);
    QCOMPARE(child<QToolButton>(QStringLiteral("toolButton_AUX8"))->text(), copy8);
    // Copy buttons 9 to 12 show only for a local AUX bus; an expansion unit offers eight buses.
    for (int n = 9; n <= 12; ++n)
        QCOMPARE(child(QStringLiteral("toolButton_AUX%1").arg(n))->isVisibleTo(page()), busesNineToTwelve);
    QCOMPARE(child<QLabel>(QStringLiteral("label_CHSet"))->text(), setup);
    QCOMPARE(child<QLabel>(QStringLiteral("label_CH5_EXB"))->text(), cellTitle);
}

void BusPagesTest::hostileEchoesLeaveTheImageAsItWas_data()
{
    QTest::addColumn<unionCH>("shown");
    QTest::newRow("AUX3") << kAux3;
    QTest::newRow("EXB-AUX8") << kExbAux8;
    QTest::newRow("main") << kMain;
}

void BusPagesTest::hostileEchoesLeaveTheImageAsItWas()
{
    QFETCH(unionCH, shown);
    // Selected on the sends, so the widest set of faders is on screen while the echoes come.
    select(shown, 4);
    // A busy image: every byte different, every link group full.
    for (int i = 0; i < comCon::IMAGE_SIZE; ++i)
        comCon::UserData[i] = static_cast<unsigned char>(i * 7 + 3);
    // Each group lists an input, input 78 and an entry of type 250, so a walk through a link group
    // meets every kind of member.
    for (int group = 0; group < comCon::LINK_GROUPS; ++group)
        comCon::setLinkGroup(group, {input(1 + group % 16), unionCH(CHANNEL_INPUT, 77), unionCH(250, 1)});
    // The checker sends its echoes through handleUi, so the main bus row reaches the main bus
    // page.
    QVERIFY(page::hostileEchoesChangeNothing(shown, [this](const MessageCtl& msg) { handleUi(msg); }));
    // After all the echoes the page must still be showing.
    QVERIFY(shownBusPage()->isVisible());
}

void BusPagesTest::screenshotsOfTheSubPages()
{
    // Both flags are set so the expansion tabs exist for the from_exa and from_exb shots.
    comCon::isExpand = true;
    page()->showExpand();
    for (unionCH bus : {kAux3, kExaAux3}) {
        const QString name = bus == kAux3 ? QStringLiteral("aux3") : QStringLiteral("exa_aux3");
        // Each of the first 106 records gets a different send level into the third bus, 60 + i, so
        // the faders stand at different heights.
        for (int i = 0; i < 106; ++i)
            comCon::record(i).auxSend[2] = comCon::record(i).exaSend[2] = static_cast<unsigned char>(60 + i);
        const struct {
            int code;
            const char* tab;
            const char* shot;
        } shots[] = {{0, nullptr, "setup"},  {2, nullptr, "eq"},           {3, nullptr, "comp"},
                     {4, "tab_main", "sends"}, {4, "tab_Matrix", "matrix"}, {4, "tab_From_ExA", "from_exa"},
                     {4, "tab_From_ExB", "from_exb"}};
        for (const auto& shot : shots) {
            // select() also moves the sub-page for each shot, since it stores the shot's code
            // first.
            select(bus, shot.code);
            if (shot.tab)
                child<QTabWidget>(QStringLiteral("tabWidget"))->setCurrentWidget(child(QLatin1String(shot.tab)));
            // The callback redraws the page's captions for the bus shown, once for each language
            // the gallery shoots.
            QVERIFY(gallery::shootInLanguages(page(), QStringLiteral("auxpage_%1_%2").arg(name, QLatin1String(shot.shot)),
                                              [this] { page()->onHandleUI(message(CTL_LANGUAGE, page()->currentBus(), -1)); }));
        }
    }
}

// --- The main bus page ------------------------------------------------------------

void BusPagesTest::mainFormStartsOnTheMatrixSendsAndShowsNoBus()
{
    // A page as the main window builds it, before any selection.
    MainOutputWindow fresh;
    // A page built directly, outside the window, shows the form's own state before the window
    // selects anything.
    QCOMPARE(fresh.objectName(), QStringLiteral("MainOutputWindow"));
    QCOMPARE(fresh.size(), QSize(1190, 720));
    // Looks up a widget of the fresh page by name, without child(), which searches the page looked
    // at.
    const auto in = [&fresh](const char* name) { return fresh.findChild<QWidget*>(QLatin1String(name)); };
    QCOMPARE(fresh.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentWidget(), in("page_SEND"));
    QCOMPARE(fresh.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->currentWidget(), in("tab_Matrix"));
    // The main bus page uses the 31-band EQ panel, where the AUX page's eq case uses the 15-band
    // one.
    QVERIFY(qobject_cast<PeqView31*>(in("page_PEQ")));
    QVERIFY(qobject_cast<MainoutputItem*>(in("widget_Item")));

    // 24 faders by the ChannelIndex of the bus each feeds, at the form's 60.
    const struct {
        const char* fader;
        const char* label;
        int id;
    } faders[] = {{"verticalSlider_EXA_A1", "label_EXA_A1_V", 50}, {"verticalSlider_EXA_A8", "label_EXA_A8_V", 57},
                  {"verticalSlider_EXB_A1", "label_EXB_A1_V", 74}, {"verticalSlider_EXB_A8", "label_EXB_A8_V", 81},
                  {"verticalSlider_Matrix_1", "label_Matrix_V_1", 82}, {"verticalSlider_Matrix_8", "label_Matrix_V_8", 89}};
    for (const auto& send : faders) {
        // Every send fader is filed under the ChannelIndex of the bus it feeds; each row checks
        // fader, value and label under that key.
        QCOMPARE(fresh.sendFaders()->fader(send.id), fresh.findChild<CS_Slider*>(QLatin1String(send.fader)));
        QCOMPARE(fresh.sendFaders()->value(send.id), 60);
        QCOMPARE(fresh.sendFaders()->valueLabel(send.id), fresh.findChild<QLabel*>(QLatin1String(send.label)));
        QCOMPARE(fresh.sendFaders()->valueLabel(send.id)->text(), QStringLiteral("0dB"));
    }
    // Eight expansion A sends, eight expansion B sends and eight matrix sends: 3 x 8 = 24.
    QCOMPARE(in("page_SEND")->findChildren<CS_Slider*>().size(), 24);
    QCOMPARE(in("verticalSlider_EXB_A3")->parentWidget()->geometry(), QRect(352, 11, 84, 500));
    // The send points are not edited here: their buttons keep their place, hidden.
    for (const char* unit : {"EXA", "EXB"}) {
        for (int n = 1; n <= 8; ++n) {
            QWidget* prePost = fresh.findChild<QWidget*>(QStringLiteral("toolButton_%1_A%2").arg(QLatin1String(unit)).arg(n));
            QVERIFY(prePost && prePost->isHidden());
            // Hidden buttons keep their grid: x = 100 + 84 * n, so button 1 is at 184 and button 8
            // at 772.
            QCOMPARE(prePost->geometry(), QRect(100 + 84 * n, 520, 84, 50));
        }
    }
    QVERIFY(in("label_Delay_title")->property("text").toString().isEmpty());
    // The right delay dial lets mouse events pass through to what lies under it.
    QCOMPARE(fresh.findChild<CS_Dial*>(QStringLiteral("widget_Delay_R"))->testAttribute(Qt::WA_TransparentForMouseEvents), true);
    // The arrows lie above the stack's corners.
    const QObjectList children = fresh.children();
    QVERIFY(children.indexOf(in("toolButton_Left")) > children.indexOf(in("stackedWidget")));

    // Before the first selection a change of the main bus shows nothing.
    QCOMPARE(fresh.currentBus(), unionCH());
    env->setRecordByte(kMain, 1, 127);
    auto* mute = in("widget_Item")->findChild<QToolButton*>(QStringLiteral("toolButton_MUTE"));
    const QString unmuted = mute->styleSheet();
    // With no bus yet, a mute change of the main bus must not restyle the strip nor move the
    // sub-page.
    fresh.onHandleUI(message(CTL_MUTE, kMain, -1));
    QCOMPARE(mute->styleSheet(), unmuted);
    QCOMPARE(fresh.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentWidget(), in("page_SEND"));
}

void BusPagesTest::mainSendLoadMovesTheFadersAndAnnouncesNothing()
{
    // Stored before selecting: 10 + n from offset 98, 110 + n from offset 114 and 210 + n from
    // offset 73 for n = 0 to 7.
    for (int n = 0; n < 8; ++n) {
        env->setRecordByte(kMain, 98 + n, 10 + n);
        env->setRecordByte(kMain, 114 + n, 110 + n);
        env->setRecordByte(kMain, 73 + n, 210 + n);
    }
    select(kMain, 4);
    QCOMPARE(shownSubPage(), child(QStringLiteral("page_SEND")));
    for (int n = 1; n <= 8; ++n) {
        // The fader number is one-based, so fader n shows the value stored for n - 1: EXA_A1 shows
        // 10, EXA_A8 shows 17.
        QCOMPARE(child<CS_Slider>(QStringLiteral("verticalSlider_EXA_A%1").arg(n))->value(), 9 + n);
        QCOMPARE(child<CS_Slider>(QStringLiteral("verticalSlider_EXB_A%1").arg(n))->value(), 109 + n);
        QCOMPARE(child<CS_Slider>(QStringLiteral("verticalSlider_Matrix_%1").arg(n))->value(), 209 + n);
        // Labels are compared with QString_Vol, the same conversion the page uses, not with a
        // fixed text.
        QCOMPARE(child<QLabel>(QStringLiteral("label_Matrix_V_%1").arg(n))->text(), QString_Vol(209 + n));
    }
    QVERIFY(echo->sent.isEmpty());
}

void BusPagesTest::mainSendLabelWaitsForTheEcho()
{
    env->setRecordByte(kMain, 98 + 2, 100);
    select(kMain, 4);
    // Held, so the label can be seen not to change before the echo.
    echo = echoOf(page::FakeEcho::Delivery::Held);
    auto* label = child<QLabel>(QStringLiteral("label_EXA_A3_V"));
    auto* bar = child<MainoutputItem>(QStringLiteral("widget_Item"))->bar(comCon::flatIndex(CHANNEL_SLAVE_A_AUX, 2));
    QVERIFY(bar);
    QCOMPARE(label->text(), QString_Vol(100));
    // The hold writes 190 into the record at once, but the label keeps its old text until the echo
    // comes back.
    holdFader(QStringLiteral("verticalSlider_EXA_A3"));
    QCOMPARE(env->recordByte(kMain, 98 + 2), 190);
    QCOMPARE(label->text(), QString_Vol(100));
    echo->deliver();
    // Only the echo redraws the label and the strip's bar.
    QCOMPARE(label->text(), QStringLiteral("0dB"));
    QCOMPARE(bar->value(), 190);

    // A press makes the fader the encoder's target: the main bus into the AUX bus.
    const comCon::ClickTarget target = comCon::clickTarget();
    // Click type 27 with control 2 and the main bus first, expansion A AUX3 second.
    QCOMPARE(target.ClickType, 27);
    QCOMPARE(target.ClickControl, 2);
    QCOMPARE(target.ClickCH[0], kMain);
    QCOMPARE(target.ClickCH[1], kExaAux3);
    QCOMPARE(child(QStringLiteral("verticalSlider_EXA_A3"))->styleSheet(), QLatin1String(PageStyle::SendFaderFocus));
}

void BusPagesTest::mainSetupButtonsTakeTheEncoderOnce()
{
    select(kMain, 0);
    auto* right = child<QToolButton>(QStringLiteral("toolButton_Delay_R"));
    auto* balance = child<QToolButton>(QStringLiteral("toolButton_Pan"));
    // The right delay is control 1, where the left delay is control 0 in
    // aSecondPressOnTheDelayKeepsTheEncoder.
    touch::tap(right);
    QCOMPARE(comCon::clickTarget().ClickType, 30);
    QCOMPARE(comCon::clickTarget().ClickControl, 1);
    comCon::setClickParam(3, 1);   // the encoder was given elsewhere since
    touch::tap(right);
    QCOMPARE(comCon::clickTarget().ClickType, 3);   // no second focus call
    QCOMPARE(right->styleSheet(), QLatin1String(PageStyle::SetupButtonFocus));

    // Balance gives click type 31 with no control, and takes the focus from the right delay.
    touch::tap(balance);
    QCOMPARE(comCon::clickTarget().ClickType, 31);
    QCOMPARE(comCon::clickTarget().ClickControl, -1);
    QCOMPARE(balance->styleSheet(), QLatin1String(PageStyle::SetupButtonFocus));
    QCOMPARE(right->styleSheet(), QLatin1String(PageStyle::SetupButtonPlain));
    QCOMPARE(shownBusPage()->focusedSetupButton(), int(BusPage::BalanceFocus));
    // Touching them edits nothing.
    QVERIFY(echo->sent.isEmpty());

    // Showing a sub-page drops the selection and the encoder's target.
    handleUi(message(CTL_SUB_PAGE, kMain, 0));   // the sub-page shown: nothing
    QCOMPARE(shownBusPage()->focusedSetupButton(), int(BusPage::BalanceFocus));
    // Value -1 shows the stored sub-page again, which drops the focus and the encoder's target.
    handleUi(message(CTL_SUB_PAGE, kMain, -1));   // the one stored, shown again
    QCOMPARE(shownBusPage()->focusedSetupButton(), -1);
    QCOMPARE(balance->styleSheet(), QLatin1String(PageStyle::SetupButtonPlain));
    QCOMPARE(comCon::clickTarget().ClickType, -1);
}

void BusPagesTest::mainEqSwitchIsAnnouncedByThePanelAlone()
{
    select(kMain, 2);
    echo = echoOf(page::FakeEcho::Delivery::Held);
    auto* eqSwitch = child<SwitchButton>(QStringLiteral("widget_EQ_SW"));
    QVERIFY(eqSwitch);
    for (const bool on : {true, false}) {
        LogCapture log;
        echo->clear();
        comCon::resetMessageGates();
        // The panel's handler and the page's both take the switch, the panel's first.
        emit eqSwitch->checkedChanged(on);
        QCOMPARE(describe(echo->sent), QStringList{"64@10.0=-1"});
        QCOMPARE(log.count(QStringLiteral("SignalSend return false")), 1);
        QCOMPARE(env->recordByte(kMain, 145), on ? 127 : 0);
    }
}

void BusPagesTest::mainSelectionShowsTheBusOnTheStoredSubPage()
{
    // Stored before the selection: EXA-AUX5 send 170, EXB-AUX8 send 35, and byte 2 at 127, which
    // the strip shows as PFL on.
    env->setRecordByte(kMain, 98 + 4, 170);
    env->setRecordByte(kMain, 114 + 7, 35);
    env->setRecordByte(kMain, 2, 127);
    // Starting on the AUX page makes the window change pages for the main bus.
    select(kAux3, 0);
    comCon::CurrentIterface = 4;
    // Sent to the window directly instead of through select(), so the window alone decides to show
    // the main bus page.
    window()->onMessageHandle(kUi, message(CTL_SELECT_CH, kMain, -1));
    // Set after the message, so child() searches the main bus page from here on.
    m_shown = mainPage();
    QCOMPARE(mainPage()->currentBus(), kMain);
    QCOMPARE(window()->visiblePage(), static_cast<QWidget*>(mainPage()));
    QCOMPARE(shownSubPage(), child(QStringLiteral("page_SEND")));
    QCOMPARE(child<CS_Slider>(QStringLiteral("verticalSlider_EXA_A5"))->value(), 170);
    QCOMPARE(child<CS_Slider>(QStringLiteral("verticalSlider_EXB_A8"))->value(), 35);
    auto* strip = child<MainoutputItem>(QStringLiteral("widget_Item"));
    QCOMPARE(strip->CH(), kMain);
    QCOMPARE(strip->findChild<QToolButton*>(QStringLiteral("toolButton_PFL"))->styleSheet(),
             QLatin1String(comCon::StylePfl));

    // Sub-page codes without a page of their own show the EQ.
    for (const int code : {1, 2, 7}) {
        // Codes 1, 2 and 7 all open the EQ; the code given is still stored as the current one.
        mainPage()->onSelectWidget(kMain, code);
        QCOMPARE(shownSubPage(), child(QStringLiteral("page_PEQ")));
        QCOMPARE(comCon::CurrentIterface, code);
    }
    // Nothing but the main bus is shown here, under the address its changes
    // come back with, whichever side the selection named.
    mainPage()->onHandleUI(message(CTL_SELECT_CH, kAux3, -1));
    mainPage()->onHandleUI(message(CTL_SELECT_CH, unionCH(CHANNEL_MAIN, 2), -1));
    QCOMPARE(mainPage()->currentBus(), kMain);
    mainPage()->onHandleUI(message(CTL_SELECT_CH, unionCH(CHANNEL_MAIN, 1), 4));
    QCOMPARE(mainPage()->currentBus(), kMain);
}

void BusPagesTest::mainEchoesRedrawFromTheRecord_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<std::function<void()>>("store");
    QTest::addColumn<MessageCtl>("msg");
    QTest::addColumn<QStringList>("shown");   // "object: text" or "object = value"

    // Builds a store action that sets one byte of the main bus's record when the case runs it.
    const auto byte = [this](int offset, int value) {
        return std::function<void()>([this, offset, value] { env->setRecordByte(kMain, offset, value); });
    };
    // Left delay at field 10, right at field 12; rows that redraw only one side show the other at
    // the 0.0ms loaded when selected.
    const std::function<void()> rightDelay = [this] {
        env->setRecordField16(kMain, 10, 7);
        env->setRecordField16(kMain, 12, 100);
    };
    QTest::newRow("delay right") << 0 << rightDelay << message(CTL_DELAY, kMain, 1)
                                 << QStringList{"toolButton_Delay_R: 100.0ms", "toolButton_Delay_L: 0.0ms"};
    // Value 2 names no delay, so both buttons stay at the values loaded on selection.
    QTest::newRow("delay 2: none") << 0 << rightDelay << message(CTL_DELAY, kMain, 2)
                                   << QStringList{"toolButton_Delay_R: 0.0ms", "toolButton_Delay_L: 0.0ms"};
    QTest::newRow("balance") << 0 << byte(9, 150) << message(CTL_BALANCE, kMain, -1)
                             << QStringList{"toolButton_Pan: " + QString_Pan(150)};
    // The send into EXB-AUX3 moves its fader and label, but not strip bar 52.
    QTest::newRow("EXB-AUX3: the fader, no strip bar")
        << 4 << byte(114 + 2, 200) << message(CTL_SEND_TO_CH, kMain, 0, kExbAux3)
        << QStringList{"verticalSlider_EXB_A3 = 200", "label_EXB_A3_V: " + QString_Vol(200), "bar 52 = 0"};
    QTest::newRow("EXA-AUX3: the fader and the strip bar")
        << 4 << byte(98 + 2, 200) << message(CTL_SEND_TO_CH, kMain, 0, kExaAux3)
        << QStringList{"verticalSlider_EXA_A3 = 200", "bar 52 = 200"};
    QTest::newRow("EXA-AUX3 by the encoder") << 4 << byte(98 + 2, 201) << message(CTL_TO_AUX_VOL, kMain, 0, kExaAux3)
                                             << QStringList{"verticalSlider_EXA_A3 = 201", "bar 52 = 201"};
    QTest::newRow("matrix 3") << 4 << byte(73 + 2, 77) << message(CTL_SEND_TO_CH, kMain, 0, unionCH(CHANNEL_MATRIX, 2))
                              << QStringList{"verticalSlider_Matrix_3 = 77"};
    // The byte belongs to matrix 3, but the message names a ninth matrix, so Matrix_3 stays at 0.
    QTest::newRow("matrix 9: nothing") << 4 << byte(73 + 2, 77)
                                       << message(CTL_SEND_TO_CH, kMain, 0, unionCH(CHANNEL_MATRIX, 8))
                                       << QStringList{"verticalSlider_Matrix_3 = 0"};
    // The byte belongs to EXA-AUX8 and the message names a ninth bus, so EXA_A8 stays at 0.
    QTest::newRow("EXA-AUX9: nothing") << 4 << byte(98 + 7, 90)
                                       << message(CTL_SEND_TO_CH, kMain, 0, unionCH(CHANNEL_SLAVE_A_AUX, 8))
                                       << QStringList{"verticalSlider_EXA_A8 = 0"};
    // Matrix sends are redrawn only for CTL_SEND_TO_CH, not for CTL_TO_AUX_VOL.
    QTest::newRow("a matrix by the encoder's send kind: nothing")
        << 4 << byte(73 + 2, 77) << message(CTL_TO_AUX_VOL, kMain, 0, unionCH(CHANNEL_MATRIX, 2))
        << QStringList{"verticalSlider_Matrix_3 = 0"};
    // A name set and removed again leaves the default caption; the colour set with it must still
    // show.
    const std::function<void()> nameDropped = [] {
        comCon::setChannelName(33, QStringLiteral("PA"));
        comCon::removeChannelName(33);
        comCon::setChannelColour(33, 3);
    };
    QTest::newRow("name dropped") << 0 << nameDropped << message(CTL_NAME, kMain, -1)
                                  << QStringList{"toolButton_Key: MAIN", "radioButton_color3 = 1",
                                                 "radioButton_color0 = 0"};
}

void BusPagesTest::mainEchoesRedrawFromTheRecord()
{
    QFETCH(int, code);
    QFETCH(std::function<void()>, store);
    QFETCH(MessageCtl, msg);
    QFETCH(QStringList, shown);
    // The store runs after selecting, so the selection shows the old values and only the message
    // can show the new ones.
    select(kMain, code);
    store();
    handleUi(msg);
    auto* strip = child<MainoutputItem>(QStringLiteral("widget_Item"));
    for (const QString& expected : shown) {
        // ": " marks a text to read; " = " marks a number: a slider's value, a button's checked
        // state as 0 or 1, or a strip bar.
        const bool isText = expected.contains(QLatin1String(": "));
        const QStringList parts = expected.split(isText ? QStringLiteral(": ") : QStringLiteral(" = "));
        const QString& name = parts.at(0);
        QString actual;
        if (name.startsWith(QLatin1String("bar ")))
            actual = QString::number(strip->bar(name.mid(4).toInt())->value());
        else if (auto* slider = qobject_cast<QSlider*>(child(name)))
            actual = QString::number(slider->value());
        else if (auto* box = qobject_cast<QAbstractButton*>(child(name)); box && !isText)
            actual = QString::number(box->isChecked());
        else
            actual = child(name)->property("text").toString();
        // Rebuilding the whole line makes a failure print the object's name with both values.
        QCOMPARE(name + (isText ? ": " : " = ") + actual, expected);
    }
    // A name change must also redraw the strip's label.
    if (msg.CTL == CTL_NAME)
        QCOMPARE(strip->findChild<QWidget*>(QStringLiteral("label_name"))->property("text").toString(),
                 QStringLiteral("MAIN"));
    QVERIFY(echo->sent.isEmpty());
}

void BusPagesTest::mainCompressorEchoReloadsTheNamedSliders()
{
    select(kMain, 3);
    const QStringList sliders{"verticalSlider_COMP_TH", "verticalSlider_COMP_Ratio", "verticalSlider_COMP_Attack",
                              "verticalSlider_COMP_Release", "verticalSlider_COMP_Gain"};
    const auto values = [&] {
        QList<int> shown;
        for (const QString& name : sliders)
            shown << child<QSlider>(name)->value();
        return shown;
    };
    const QList<int> before = values();
    // Index 33 is the record the main bus's compressor is read from here.
    StrCOMP& comp = comCon::record(33).comp;
    comp.threshold = before[0] + 3;
    comp.ratio = before[1] + 3;
    comp.attack = before[2] + 3;
    comp.release = before[3] + 3;
    comp.gain = 200;
    // Value 2 reloads only the third slider, the attack, though all five values changed.
    handleUi(message(CTL_COMP, kMain, 2));
    QCOMPARE(values(), (QList<int>{before[0], before[1], before[2] + 3, before[3], before[4]}));
    // Value -1 reloads every slider, gain included.
    handleUi(message(CTL_COMP, kMain, -1));
    QCOMPARE(values(), (QList<int>{before[0] + 3, before[1] + 3, before[2] + 3, before[3] + 3, 200}));

    // The analyser runs for the EQ sub-page only.
    window()->onLevelTimer();
    QVERIFY(!window()->isSpectrumWanted());
    // Besides the window, the page itself must not show the spectrum on the compressor sub-page.
    QVERIFY(!mainPage()->showsSpectrum());
    select(kMain, 2);
    window()->onLevelTimer();
    QVERIFY(window()->isSpectrumWanted());
}

void BusPagesTest::mainCaptionsFollowTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("userName");
    // Each row holds a language, an optional user name and the captions expected with it.
    QTest::addColumn<QStringList>("captions");   // "object: text"; a tab by its page

    QTest::newRow("English") << 0 << QString()
                             << QStringList{"toolButton_Key: MAIN", "tab_Matrix: To Matrix", "label_EXB_A8: AUX8",
                                            "label_Matrix_8: Matrix8", "toolButton_CH_Clean:   CH Reset",
                                            "label_PAN: Balance", "label_SEND: SEND", "label_Delay_R: Delay R"};
    QTest::newRow("simplified") << 1 << QString()
                                << QStringList{"toolButton_Key: 主通道", "tab_EXB_AUX: 到接口箱B",
                                               "label_EXA_A1: 辅助1", "label_Matrix_1: 矩阵1",
                                               "label_Phase: 相位"};
    QTest::newRow("traditional, a user name") << 2 << QStringLiteral("PA 左右")
                                              << QStringList{"toolButton_Key: PA 左右", "tab_Matrix: 到矩陣",
                                                             "toolButton_CH_Clean:   通道重置",
                                                             "label_EXA_A1: 輔助1"};
    QTest::newRow("language 3, a user name") << 3 << QStringLiteral("FOH") << QStringList{"toolButton_Key: FOH"};
    // Another language keeps the literal captions and drops the words.
    QTest::newRow("language 3") << 3 << QString()
                                << QStringList{"toolButton_Key: ", "tab_Matrix: To Matrix", "label_EXA_A2: 2",
                                               "label_Matrix_2: Matrix2", "label_SEND: "};
}

void BusPagesTest::mainCaptionsFollowTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, userName);
    QFETCH(QStringList, captions);
    // Selected in the language in use first; the language then changes through messages alone.
    select(kMain, 0);   // captions in English first
    // A user name is stored only for rows that give one, so the others show the default caption.
    if (!userName.isEmpty())
        comCon::setChannelName(33, userName);
    comCon::SysData.language = language;
    // Both the language and the name message are sent, as the key's caption depends on both.
    handleUi(message(CTL_LANGUAGE, kMain, -1));
    handleUi(message(CTL_NAME, kMain, -1));
    auto* tabs = child<QTabWidget>(QStringLiteral("tabWidget"));
    for (const QString& expected : captions) {
        // Splits at the first ": "; an expected empty caption, as in "toolButton_Key: ", still
        // yields the name.
        const QString name = expected.section(QStringLiteral(": "), 0, 0);
        QWidget* widget = child(name);
        // A tab's caption is the tab bar's text, found through the tab page's index.
        const QString text = name.startsWith(QLatin1String("tab_")) ? tabs->tabText(tabs->indexOf(widget))
                                                                      : widget->property("text").toString();
        QCOMPARE(name + ": " + text, expected);
    }
}

void BusPagesTest::screenshotsOfTheMainSubPages()
{
    // Fills the eight sends of each kind with spread values: expansion A rising from 120,
    // expansion B falling from 200, matrices rising from 60 in steps of 20.
    for (int n = 0; n < 8; ++n) {
        env->setRecordByte(kMain, 98 + n, 120 + 10 * n);
        env->setRecordByte(kMain, 114 + n, 200 - 10 * n);
        env->setRecordByte(kMain, 73 + n, 60 + 20 * n);
    }
    // Both delays are set, 25 left and 120 right, so the setup shot shows different values.
    env->setRecordField16(kMain, 10, 25);
    env->setRecordField16(kMain, 12, 120);
    const struct {
        int code;
        const char* tab;
        const char* shot;
    } shots[] = {{0, nullptr, "setup"},          {2, nullptr, "eq"},
                 {3, nullptr, "comp"},           {4, "tab_EXA_AUX", "to_exa"},
                 {4, "tab_EXB_AUX", "to_exb"},   {4, "tab_Matrix", "to_matrix"}};
    for (const auto& shot : shots) {
        // Each shot selects the main bus on its sub-page and, for sends, turns to its tab before
        // shooting.
        select(kMain, shot.code);
        if (shot.tab)
            child<QTabWidget>(QStringLiteral("tabWidget"))->setCurrentWidget(child(QLatin1String(shot.tab)));
        // Each language's shot follows a CTL_LANGUAGE message, so the captions are redrawn before
        // every picture.
        QVERIFY(gallery::shootInLanguages(mainPage(), QStringLiteral("mainpage_%1").arg(QLatin1String(shot.shot)),
                                          [this] { mainPage()->onHandleUI(message(CTL_LANGUAGE, kMain, -1)); }));
    }
}

VEVORO_TEST_MAIN_SHARDED(BusPagesTest)
#include "test_buspages.moc"
