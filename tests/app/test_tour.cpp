// A tour of the whole console as an operator makes it: one console, built as
// the entry code builds it, against the simulated boards with both expansion
// units and two PC apps. From the home overview, by finger only (the touch
// screen, and the panel's keys where the screen has no way), the tour
// reaches every page and sub-page, makes one edit there and follows it to
// its frame on its line and to the record at both apps; then the editing
// app sends the record of the state before the edit and the page shows it
// again.
//
// What each page does with an edit is its own test's business; the tour
// checks only that the pages, the main window, the control core, the lines
// and the peers are wired together, and that under the program's log rules
// an edit and its way back log nothing (a line per message is a debug line).
// The stops are a table; every stop starts from the overview.

#include "touch.h"

#include "log_capture.h"
#include "whole_console.h"

#include "channels/channelpageframe.h"
#include "effects/fxwindows.h"
#include "mixview/dcawindows.h"
#include "mixview/levelwindows.h"
#include "mixview/matrixwindows.h"
#include "media/musicplayer.h"
#include "media/sceneswindows.h"
#include "setup/spectrumwindows.h"
#include "setup/systemwindows.h"
#include "core/comcon_dsp.h"
#include "core/comcon_frames.h"
#include "core/comcon_peer_records.h"
#include "core/comcon_state.h"
#include "core/image_field.h"
#include "devices/surface/comcon_board_frames.h"
#include "widgets/dlevelbarview.h"
#include "widgets/dtableview.h"
#include "widgets/dwidget.h"
#include "widgets/tumbler.h"
#include "widgets/switchbutton.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QFile>
#include <QListView>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

using namespace wholeconsole;

class TourTest;

namespace {

// Where an edit's frame goes, beside the record every app gets.
enum Line : unsigned {
    Dsp = 1u << 0,
    Preamp = 1u << 1,       // the preamp's gain frame of the edited input
    Effects = 1u << 2,      // the effect processor's frame of a block's switch
    Displays = 1u << 3,     // a data frame for the small displays
    Leds = 1u << 4,         // a new image on the LED device
    Faders = 1u << 8,       // a motor fader moved to a level
    // The page shows nothing of the edit once it is made (a selection takes
    // the page away, a store leaves it as it was): neither what it shows
    // nor a peer's edit is looked at.
    ShowsNothing = 1u << 5,
    // The apps are told nothing of the edit, so no app puts it back.
    NoRecord = 1u << 6,
    // The view announces nothing: it writes its device itself.
    NoMessage = 1u << 7,
};

// The row of the main bus's left side in the audio-network grid.
constexpr int MainLeftRow = 28;

// How the finger makes the edit.
enum class Gesture {
    Tap,
    TapAndConfirm,      // a tap, then yes in the question that comes up
    DragUp,             // the handle of a fader dragged upward
    DoubleTapCell,      // two taps on the cell of the main bus's left side into card channel 1
};

// One move of the finger on the way to a page, on the page in front.
using Step = std::function<void(TourTest&)>;
// Something on the page in front.
using Locator = std::function<QWidget*(TourTest&)>;

struct Stop {
    const char* name;
    // From the overview to the page and sub-page, by finger.
    std::vector<Step> path;
    // The class of the page in front once there, and the sub-page shown on
    // it (null for a page without sub-pages).
    const char* pageClass;
    const char* subPage;
    // What the edit touches; what shows it (null: the same).
    Locator widget;
    Gesture gesture;
    // The message the page announces for the edit (a message without a
    // channel: the one selected then).
    MessageCtl change;
    unsigned lines;
    Locator shows = nullptr;
    // Brings the panel back to the levels after a stop that put sends on
    // the faders or a layer on them (null: nothing to undo).
    Step leave = nullptr;
    // The kind of the apps' record when it is not the change's own (0).
    int recordCode = 0;
    // The DSP's payload when it is not the one of the change's own kind.
    std::function<QByteArray(const MessageCtl&)> dspPayloadOf = nullptr;
};

// What a widget shows, to see it change on the edit's echo and come back
// on the peer's.
QString shownState(const QWidget* widget)
{
    if (const auto* button = qobject_cast<const SwitchButton*>(widget))
        return button->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return QStringLiteral("%1|%2|%3").arg(button->text(), button->styleSheet()).arg(button->isChecked());
    if (const auto* slider = qobject_cast<const QAbstractSlider*>(widget))
        return QString::number(slider->value());
    return QString();
}

// The small displays' frames that carry settings (not meters, faders or
// the on/off switch): the data of all channels of a kind or of one, a
// custom layer's channel, the language.
bool isDisplayData(const QByteArray& frame)
{
    const quint8 code = frame.size() > 6 ? quint8(frame.at(6)) : 0;
    return code == 0xF0 || code == 0xF4 || code == 0xFE || code == 0xAE;
}

} // namespace

class TourTest : public QObject {
    Q_OBJECT
public:
    MainWindow* window() const { return console.window(); }
    QWidget* inFront() const { return window()->visiblePage(); }

    // The title bar's home key, until the overview is in front (from a
    // service page the first tap returns to the page shown before it).
    void goHome();
    // A swipe in the overview's top band, until the overview shows `page`.
    void swipeTo(int page);
    // A tap on the tap area of an overview strip that opens sub-page `code`
    // of the channel's page.
    void openFromOverview(unionCH ch, int code);
    // A tap on the area of sub-page `code` of the strip of the page in front.
    void openOnPage(int code);
    // A tap on a title bar key.
    void tapTitle(const char* name);
    // A tap on a widget of the page in front, once it shows.
    void tapNamed(const char* name);
    // A tap on the tab of a tab widget's page, on the page in front.
    void tapTab(const char* page);
    // A key of the panel pressed and let go.
    void pressPanelKey(int code);
    // Waits until the console's control core has echoed everything so far.
    void settle() { console.settle(); }

    QWidget* named(const char* name) const;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void stop_data();
    void stop();
    // Last: a recall changes every channel.
    void scenes();

private:
    void visit(const Stop& stop);
    void edit(QWidget* widget, Gesture gesture);

    TestEnvironment env;
    WholeConsole console{env};
};

namespace {

// The steps of a way by finger.
Step overviewPageOf(unionCH ch)
{
    return [ch](TourTest& tour) { tour.swipeTo(SelectView::CHtoPage(ch)); };
}

// The area of a channel's overview strip that opens sub-page `code` of its page.
Step overviewArea(unionCH ch, int code)
{
    return [ch, code](TourTest& tour) { tour.openFromOverview(ch, code); };
}

Step title(const char* name)
{
    return [name](TourTest& tour) { tour.tapTitle(name); };
}

Step tapOn(const char* name)
{
    return [name](TourTest& tour) { tour.tapNamed(name); };
}

// The tab of a tab widget's page.
Step tabOf(const char* page)
{
    return [page](TourTest& tour) { tour.tapTab(page); };
}

// A key of the panel.
Step panelKey(int code)
{
    return [code](TourTest& tour) { tour.pressPanelKey(code); };
}

// A bus layer's key pressed again: the layer goes and, when one of its
// channels is selected, the channel selected before it comes back, which
// opens that channel's page. The key travels through the console's reader
// and message threads; the next stop begins once the window has that page.
Step leaveLayer(int code, unsigned char layerType)
{
    return [code, layerType](TourTest& tour) {
        tour.pressPanelKey(code);
        QTRY_VERIFY_WITH_TIMEOUT(comCon::getCurrentCH().type != layerType, WaitMs);
        tour.settle();
    };
}

Locator named(const char* name)
{
    return [name](TourTest& tour) { return tour.named(name); };
}

// A button of a channel's strip on the overview.
Locator onStrip(unionCH ch, const char* name)
{
    return [ch, name](TourTest& tour) -> QWidget* {
        StripItem* strip = tour.window()->findChild<SelectView*>(QStringLiteral("page_select"))->stripOf(ch);
        return strip ? strip->findChild<QWidget*>(QLatin1String(name)) : nullptr;
    };
}

// The meter of a local channel on the meter bridge: where the finger lands.
Locator meterOf(int index)
{
    return [index](TourTest& tour) -> QWidget* {
        auto* bridge = qobject_cast<LevelWindows*>(tour.inFront());
        return bridge ? bridge->bar(index) : nullptr;
    };
}

// The member button of a channel on the DCA page.
Locator dcaMember(int channel)
{
    return [channel](TourTest& tour) -> QWidget* {
        auto* page = qobject_cast<DcaWindows*>(tour.inFront());
        return page ? page->findButton(channel) : nullptr;
    };
}

// The button of an AUX output on the matrix page.
Locator matrixSource(int source)
{
    return [source](TourTest& tour) -> QWidget* {
        auto* page = qobject_cast<MatrixWindows*>(tour.inFront());
        return page ? page->sourceButton(source) : nullptr;
    };
}

// The analyser's channel picker: the button of a channel.
Locator analysedChannel(unionCH ch)
{
    return [ch](TourTest& tour) -> QWidget* {
        auto* analyser = tour.inFront()->findChild<SpectrumWindows*>();
        return analyser ? analyser->findButton(comCon::checkedChannelIndex(ch)) : nullptr;
    };
}

// The DSP's frame that names the channel the analyser shows.
QByteArray spectrumChannel(const MessageCtl& change)
{
    SendPack pack;
    comCon::setSpectrumCH(pack, change.CH);
    return dspPayload(pack.data);
}

// The DSP's update of the family of the change's kind: a DCA's members
// go as all their sends.
QByteArray dataUpdate(const MessageCtl& change)
{
    return comCon::findDspData(CTL_DATA_UPDATE, change, change.CTL);
}

// After a sends sub-page: the EQ area of the page's strip puts the faders
// back on levels.
void backToLevels(TourTest& tour)
{
    tour.openOnPage(ChannelPageFrame::EqPage);
    QTRY_COMPARE_WITH_TIMEOUT(int(comCon::loadField(&comCon::global().faderMode)), 0, WaitMs);
}

const unionCH ch2(CHANNEL_INPUT, 1);
const unionCH ch4(CHANNEL_INPUT, 3);
const unionCH digital(CHANNEL_DIGIT, 0);
const unionCH st1(CHANNEL_STEREO, 0);
const unionCH aux2(CHANNEL_AUX, 1);
const unionCH aux3(CHANNEL_AUX, 2);
const unionCH ch3(CHANNEL_INPUT, 2);
const unionCH ch5(CHANNEL_INPUT, 4);
const unionCH aux1(CHANNEL_AUX, 0);
const unionCH mainBus(CHANNEL_MAIN, 0);
const unionCH matrix1(CHANNEL_MATRIX, 0);
const unionCH matrix3(CHANNEL_MATRIX, 2);
const unionCH fx1(CHANNEL_FX, 0);
const unionCH dca1(CHANNEL_DCA, 0);
// The channel selected when the edit is made.
const unionCH selected;
const unionCH player(CHANNEL_PLAYER, 0);
const unionCH generator(CHANNEL_SIGNAL_GEN, 0);
const unionCH autoMix(CHANNEL_AUTO_MIX, 0);
const unionCH networkChannel1(CHANNEL_DANTE, 0);

// The player's level messages: the first recording leg, the master level.
constexpr int PlayerRecordLevels = 8;
constexpr int PlayerMasterLevel = 100;

// The panel's keys that put the DCAs and the matrices on the right-hand
// faders (and take them off again) and open their pages.
constexpr int MatrixLayerKey = 114;
constexpr int DcaLayerKey = 115;

using Sub = ChannelPageFrame::SubPage;
using G = Gesture;

const std::vector<Stop>& stops()
{
    // clang-format off
    static const std::vector<Stop> table = {
        // ------------------------------------------------ the channel pages
        {"overview: mute", {overviewPageOf(ch4)}, "SelectView", nullptr,
         onStrip(ch4, "toolButton_MUTE"), G::Tap, message(CTL_MUTE, ch4, -1), Dsp},
        {"input set-up: phase", {overviewArea(ch2, Sub::SetupPage)}, "InputWindows", "page_CH",
         named("toolButton_Phase"), G::Tap, message(CTL_PHASE, ch2, -1), Dsp},
        {"input set-up: phantom power", {overviewArea(ch2, Sub::SetupPage)}, "InputWindows", "page_CH",
         named("widget_48VSW"), G::TapAndConfirm, message(CTL_48V, ch2, -1), Preamp | Displays},
        {"input gate", {overviewArea(ch2, Sub::GatePage)}, "InputWindows", "page_GATE",
         named("widget_GATE_SW"), G::Tap, message(CTL_GATE_SW, ch2, -1), Dsp},
        {"input EQ", {overviewArea(ch2, Sub::EqPage)}, "InputWindows", "page_PEQ",
         named("widget_EQ_SW"), G::Tap, message(CTL_EQ_SW, ch2, -1), Dsp | Displays},
        {"input compressor", {overviewArea(ch2, Sub::CompPage)}, "InputWindows", "page_COMP",
         named("widget_COMP_SW"), G::Tap, message(CTL_COMP_SW, ch2, -1), Dsp},
        {"input sends", {overviewArea(ch2, Sub::SendsPage), tabOf("tab_ToAux")}, "InputWindows", "page_SEND",
         named("toolButton_A3"), G::Tap, message(CTL_SEND_SW, ch2, 0, aux3), Dsp, nullptr, backToLevels},
        {"digital set-up: phase", {overviewArea(digital, Sub::SetupPage)}, "digitalWindows", "page_CH",
         named("toolButton_Phase"), G::Tap, message(CTL_PHASE, digital, -1), Dsp},
        {"digital set-up: colour", {overviewArea(digital, Sub::SetupPage)}, "digitalWindows", "page_CH",
         named("radioButton_color3"), G::Tap, message(CTL_COLOR, digital, -1), Displays},
        {"digital EQ", {overviewArea(digital, Sub::EqPage)}, "digitalWindows", "page_PEQ",
         named("widget_EQ_SW"), G::Tap, message(CTL_EQ_SW, digital, -1), Dsp | Displays},
        {"digital compressor", {overviewArea(digital, Sub::CompPage)}, "digitalWindows", "page_COMP",
         named("widget_COMP_SW"), G::Tap, message(CTL_COMP_SW, digital, -1), Dsp},
        {"digital sends", {overviewArea(digital, Sub::SendsPage), tabOf("tab_ToAux")}, "digitalWindows", "page_SEND",
         named("toolButton_A3"), G::Tap, message(CTL_SEND_SW, digital, 0, aux3), Dsp, nullptr, backToLevels},
        {"stereo set-up: phase", {overviewArea(st1, Sub::SetupPage)}, "StereoWindows", "page_CH",
         named("toolButton_Phase"), G::Tap, message(CTL_PHASE, st1, -1), Dsp},
        {"stereo gate", {overviewArea(st1, Sub::GatePage)}, "StereoWindows", "page_GATE",
         named("widget_GATE_SW"), G::Tap, message(CTL_GATE_SW, st1, -1), Dsp},
        {"stereo EQ", {overviewArea(st1, Sub::EqPage)}, "StereoWindows", "page_PEQ",
         named("widget_EQ_SW"), G::Tap, message(CTL_EQ_SW, st1, -1), Dsp | Displays},
        {"stereo compressor", {overviewArea(st1, Sub::CompPage)}, "StereoWindows", "page_COMP",
         named("widget_COMP_SW"), G::Tap, message(CTL_COMP_SW, st1, -1), Dsp},
        {"stereo sends", {overviewArea(st1, Sub::SendsPage), tabOf("tab_ToAux")}, "StereoWindows", "page_SEND",
         named("toolButton_A2"), G::Tap, message(CTL_SEND_SW, st1, 0, aux2), Dsp, nullptr, backToLevels},

        // ------------------------------------------------- the bus pages
        {"AUX set-up: phase", {overviewArea(aux1, Sub::SetupPage)}, "OutputWindows", "page_CH",
         named("toolButton_Phase"), G::Tap, message(CTL_PHASE, aux1, -1), Dsp},
        {"AUX EQ", {overviewArea(aux1, Sub::EqPage)}, "OutputWindows", "page_PEQ",
         named("widget_EQ_SW"), G::Tap, message(CTL_EQ_SW, aux1, -1), Dsp | Displays},
        {"AUX compressor", {overviewArea(aux1, Sub::CompPage)}, "OutputWindows", "page_COMP",
         named("widget_COMP_SW"), G::Tap, message(CTL_COMP_SW, aux1, -1), Dsp},
        {"AUX sends", {overviewArea(aux1, Sub::SendsPage)}, "OutputWindows", "page_SEND",
         named("verticalSlider_CH5"), G::DragUp, message(CTL_TO_AUX_VOL, ch5, 0, aux1), Dsp | Faders, nullptr,
         backToLevels},
        {"main set-up: phase", {overviewArea(mainBus, Sub::SetupPage)}, "MainOutputWindow", "page_CH",
         named("toolButton_Phase"), G::Tap, message(CTL_PHASE, mainBus, -1), Dsp},
        {"main EQ", {overviewArea(mainBus, Sub::EqPage)}, "MainOutputWindow", "page_PEQ",
         named("widget_EQ_SW"), G::Tap, message(CTL_EQ_SW, mainBus, -1), Dsp | Displays},
        {"main compressor", {overviewArea(mainBus, Sub::CompPage)}, "MainOutputWindow", "page_COMP",
         named("widget_COMP_SW"), G::Tap, message(CTL_COMP_SW, mainBus, -1), Dsp},
        {"main sends", {overviewArea(mainBus, Sub::SendsPage), tabOf("tab_Matrix")}, "MainOutputWindow", "page_SEND",
         named("verticalSlider_Matrix_3"), G::DragUp, message(CTL_SEND_TO_CH, mainBus, 0, matrix3), Dsp, nullptr,
         backToLevels},

        // ---------------------------------------------- the effects page
        {"effects set-up: colour", {overviewArea(fx1, Sub::SetupPage)}, "FxWindows", "page_CH",
         named("radioButton_color3"), G::Tap, message(CTL_COLOR, fx1, -1), Displays},
        {"effects EQ", {overviewArea(fx1, Sub::EqPage)}, "FxWindows", "page_PEQ",
         named("widget_EQ_SW"), G::Tap, message(CTL_EQ_SW, fx1, -1), Dsp | Displays},
        {"effects compressor", {overviewArea(fx1, Sub::CompPage)}, "FxWindows", "page_COMP",
         named("widget_COMP_SW"), G::Tap, message(CTL_COMP_SW, fx1, -1), Dsp},
        {"effects: wah", {overviewArea(fx1, FxWindows::EffectsPage), tapOn("toolButton_WAH")}, "FxWindows", "page_WAH",
         named("widget_SW_Fx_WAH"), G::Tap, message(CTL_FX_SW, fx1, FX_WAH), Effects, nullptr, nullptr, CTL_FX_DATA},
        {"effects: distortion", {overviewArea(fx1, FxWindows::EffectsPage), tapOn("toolButton_DIS")}, "FxWindows",
         "page_DIS", named("widget_SW_Fx_DIS"), G::Tap, message(CTL_FX_SW, fx1, FX_DIS), Effects, nullptr, nullptr,
         CTL_FX_DATA},
        {"effects: pitch", {overviewArea(fx1, FxWindows::EffectsPage), tapOn("toolButton_PIT")}, "FxWindows",
         "page_PIT", named("widget_SW_Fx_PIT"), G::Tap, message(CTL_FX_SW, fx1, FX_PIT), Effects, nullptr, nullptr,
         CTL_FX_DATA},
        {"effects: reverb", {overviewArea(fx1, FxWindows::EffectsPage), tapOn("toolButton_REV")}, "FxWindows",
         "page_REV", named("widget_SW_Fx_REV"), G::Tap, message(CTL_FX_SW, fx1, FX_REV), Effects, nullptr, nullptr,
         CTL_FX_DATA},
        {"effects: modulation", {overviewArea(fx1, FxWindows::EffectsPage), tapOn("toolButton_MOD")}, "FxWindows",
         "page_MOD", named("widget_SW_Fx_MOD"), G::Tap, message(CTL_FX_SW, fx1, FX_MOD), Effects, nullptr, nullptr,
         CTL_FX_DATA},
        {"effects sends", {overviewArea(fx1, Sub::SendsPage)}, "FxWindows", "page_Send1",
         named("toolButton_A3"), G::Tap, message(CTL_SEND_SW, fx1, 0, aux3), Dsp, nullptr, backToLevels},
        {"effects sources", {overviewArea(fx1, Sub::SendsPage), tapOn("toolButton_SOURCE")}, "FxWindows",
         "page_Source", named("verticalSlider_CH5"), G::DragUp, message(CTL_TO_FX_VOL, ch5, 0, fx1), Dsp | Faders,
         nullptr, backToLevels},

        // ------------------------------------ meter bridge, DCA and matrix
        {"meter bridge", {title("toolButton_Level")}, "LevelWindows", nullptr,
         meterOf(4), G::Tap, message(CTL_SELECT_CH, ch5, -1), Leds | ShowsNothing | NoRecord},
        {"DCA", {panelKey(DcaLayerKey)}, "DcaWindows", nullptr,
         dcaMember(2), G::Tap, message(CTL_DCA_ASSIGN, ch3, 0, dca1), Dsp, nullptr, leaveLayer(DcaLayerKey, CHANNEL_DCA), 0,
         dataUpdate},
        {"matrix", {panelKey(MatrixLayerKey)}, "MatrixWindows", nullptr,
         matrixSource(1), G::Tap, message(CTL_MATRIX_SOURCE, matrix1, 0, aux2), Dsp, nullptr,
         leaveLayer(MatrixLayerKey, CHANNEL_MATRIX)},

        // ------------------------------------------------------- the player
        {"player: level", {title("toolButton_MP3"), tapOn("toolButton_List")}, "MusicPlayer", "page_List",
         named("verticalSlider_MP3_VOL"), G::DragUp, message(CTL_FADER, player, PlayerMasterLevel), Dsp},
        {"player recording: level", {title("toolButton_MP3"), tapOn("toolButton_Record_Set")}, "MusicPlayer",
         "page_ToSend_Rec", named("verticalSlider_record_1"), G::DragUp,
         message(CTL_FADER, player, PlayerRecordLevels), Dsp},
        {"player playing: destination",
         {title("toolButton_MP3"), tapOn("toolButton_Play_Set"), tapOn("toolButton_Play1")}, "MusicPlayer",
         "page_OutputM", named("toolButton_AUX3"), G::Tap, message(CTL_PLAY_ROUTE, player, 0), Dsp,
         named("toolButton_Play1")},

        // ------------------------------------------- the system page's views
        {"system: generator", {title("toolButton_SYS"), tapOn("toolButton_Signal")}, "SystemWindows", "page_Signal",
         named("toolButton_Mute"), G::Tap, message(CTL_MUTE, generator, -1), Dsp | NoRecord},
        {"system: talkback",
         {title("toolButton_SYS"), tapOn("toolButton_Talkback"), tapOn("toolButton_CH16"), tapOn("toolButton_AUX12")},
         "SystemWindows",
         "page_Talkback", named("widget_Talkback_SW"), G::Tap, message(CTL_TALKBACK_SW, selected, -1),
         Dsp | NoRecord, nullptr, tapOn("widget_Talkback_SW")},
        {"system: analyser", {title("toolButton_SYS"), tapOn("toolButton_Spectrum"), tapOn("toolButton_Rta_CH")},
         "SystemWindows", "page_CH", analysedChannel(ch5), G::Tap, message(CTL_RTA_CH, ch5, -1),
         Dsp | ShowsNothing | NoRecord, nullptr, nullptr, 0, spectrumChannel},
        {"system: auto-mixer", {title("toolButton_SYS"), tapOn("toolButton_AutoMix")}, "SystemWindows",
         "page_RecordCtl", named("widget_AutoMix_SW"), G::Tap, message(CTL_AUTO_MIX_SW, autoMix, -1), Dsp},
        {"system: audio-network grid", {title("toolButton_SYS"), tapOn("toolButton_Dante")}, "SystemWindows",
         "page_Dante", named("tableView"), G::DoubleTapCell, message(CTL_SEND_TO_CH, mainBus, 0, networkChannel1),
         Dsp | ShowsNothing | NoRecord},
        {"system: custom fader layer", {title("toolButton_SYS"), tapOn("toolButton_custom")}, "SystemWindows",
         "page_custom", named("toolButton_Custom_OK"), G::Tap, message(CTL_CUSTOM_CH_CHANGE, selected, -1),
         Displays | ShowsNothing | NoRecord},
        {"system: user keys",
         {title("toolButton_SYS"), tapOn("toolButton_customKey"), tapOn("checkBox_UserKey6"),
          tapOn("checkBox_MuteGroup"), tapOn("checkBox_M_CH3")},
         "SystemWindows", "page_CutomKey", named("toolButton_ok"), G::Tap, MessageCtl(),
         Leds | ShowsNothing | NoRecord | NoMessage},
    };
    // clang-format on
    return table;
}

} // namespace

void TourTest::initTestCase()
{
    console.standUp(QStringLiteral(VEVORO_FACTORY_TOOL));
}

void TourTest::cleanupTestCase()
{
    console.tearDown();
}

void TourTest::cleanup()
{
    window::closeNotice();
}

void TourTest::goHome()
{
    auto* home = window()->findChild<QToolButton*>(QStringLiteral("toolButton_Home"));
    QVERIFY(home);
    for (int taps = 0; taps < 3 && inFront() != console.overview(); ++taps) {
        touch::tap(home);
        QCoreApplication::processEvents();
    }
    QTRY_COMPARE_WITH_TIMEOUT(inFront(), static_cast<QWidget*>(console.overview()), WaitMs);
}

void TourTest::swipeTo(int page)
{
    SelectView* overview = console.overview();
    // Less than the selector's pitch and more than a third of it: one page
    // per swipe.
    const int step = overview->selector()->width() / 5 * 2 / 3;
    for (int swipes = 0; swipes < 12 && overview->currentPage() != page; ++swipes) {
        const QPoint start(overview->width() / 2, 30);
        const QPoint end = start + QPoint(overview->currentPage() < page ? -step : step, 0);
        touch::press(overview, start);
        touch::drag(overview, start, end, 10);
        touch::release(overview, end);
    }
    QCOMPARE(overview->currentPage(), page);
}

void TourTest::openFromOverview(unionCH ch, int code)
{
    goHome();
    swipeTo(SelectView::CHtoPage(ch));
    StripItem* strip = console.stripOf(ch);
    QVERIFY2(strip, qPrintable(describe(ch)));
    const int area = strip->kind().areaOf(code);
    QVERIFY(area >= 0);
    touch::tap(strip->area(area));
    // The page opens once the selection comes back.
    QTRY_VERIFY_WITH_TIMEOUT(inFront() != console.overview(), WaitMs);
}

void TourTest::openOnPage(int code)
{
    auto* strip = inFront()->findChild<StripItem*>(QStringLiteral("widget_Item"));
    QVERIFY(strip);
    const int area = strip->kind().areaOf(code);
    QVERIFY(area >= 0);
    touch::tap(strip->area(area));
}

void TourTest::tapTitle(const char* name)
{
    auto* key = window()->findChild<QToolButton*>(QLatin1String(name));
    QVERIFY2(key, name);
    touch::tap(key);
}

void TourTest::tapNamed(const char* name)
{
    QWidget* widget = named(name);
    QVERIFY2(widget, name);
    QTRY_VERIFY2_WITH_TIMEOUT(widget->isVisible(), name, WaitMs);
    touch::tap(widget);
}

void TourTest::tapTab(const char* page)
{
    QWidget* tab = named(page);
    QVERIFY2(tab, page);
    QTabWidget* tabs = nullptr;
    for (QWidget* up = tab->parentWidget(); up && !tabs; up = up->parentWidget())
        tabs = qobject_cast<QTabWidget*>(up);
    QVERIFY2(tabs, page);
    const int index = tabs->indexOf(tab);
    QVERIFY2(index >= 0, page);
    QTabBar* bar = tabs->tabBar();
    QTRY_VERIFY2_WITH_TIMEOUT(bar->isVisible(), page, WaitMs);
    touch::tap(bar, bar->tabRect(index).center());
    QTRY_VERIFY2_WITH_TIMEOUT(tab->isVisible(), page, WaitMs);
}

void TourTest::pressPanelKey(int code)
{
    DeviceFifo* keys = console.harness->fifo(QStringLiteral("SOUND_KEY_FD"));
    QVERIFY(keys);
    keys->sendCode(quint32(code));
}

QWidget* TourTest::named(const char* name) const
{
    // Forms nested in a page may repeat a name: the one shown is meant.
    const QList<QWidget*> all = inFront()->findChildren<QWidget*>(QLatin1String(name));
    for (QWidget* widget : all) {
        if (widget->isVisible())
            return widget;
    }
    return all.value(0);
}

void TourTest::edit(QWidget* widget, Gesture gesture)
{
    switch (gesture) {
    case Gesture::Tap:
        touch::tap(widget);
        break;
    case Gesture::TapAndConfirm: {
        auto yes = page::ModalAnswer::messageBox(true);
        touch::tap(widget);
        QTRY_VERIFY_WITH_TIMEOUT(yes->answered(), WaitMs);
        break;
    }
    case Gesture::DoubleTapCell: {
        auto* grid = qobject_cast<DTableView*>(widget);
        QVERIFY(grid);
        // Two taps 100 ms apart on the grid's own clock: a double tap
        // however slow the machine.
        qint64 now = 1000000;
        grid->setTapClock([&now] { return now; });
        const auto clockBack = qScopeGuard([grid] {
            grid->setTapClock([] {
                using namespace std::chrono;
                return qint64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
            });
        });
        const QModelIndex cell = grid->model()->index(MainLeftRow, 0);
        grid->scrollTo(cell);
        const QPoint centre = grid->visualRect(cell).center();
        touch::tap(grid->viewport(), centre);
        now += 100;
        touch::tap(grid->viewport(), centre);
        break;
    }
    case Gesture::DragUp: {
        auto* fader = qobject_cast<QSlider*>(widget);
        QVERIFY(fader);
        dragHandleUp(fader);
        break;
    }
    }
}

void TourTest::stop_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(stops().size()); ++i)
        QTest::newRow(stops()[size_t(i)].name) << i;
}

void TourTest::stop()
{
    QFETCH(int, index);
    LogCapture log;
    visit(stops()[size_t(index)]);
    if (QTest::currentTestFailed())
        return;
    // Information is what starts, devices found or missing and what came
    // back after a fault; only a stop that met a fault logs it.
    const QStringList warnings = log.lines(QtWarningMsg) + log.lines(QtCriticalMsg);
    const QStringList information = log.lines(QtInfoMsg) + log.lines(QtDebugMsg);
    QVERIFY2(information.isEmpty() || !warnings.isEmpty(), qPrintable(information.join(QLatin1Char('\n'))));
}

void TourTest::visit(const Stop& stop)
{
    console.settle();

    // There, by finger.
    goHome();
    for (const Step& step : stop.path) {
        step(*this);
        if (QTest::currentTestFailed())
            return;
        // What the step announced comes back before the next one.
        console.settle();
    }
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromLatin1(inFront()->metaObject()->className()),
                              QString::fromLatin1(stop.pageClass), WaitMs);
    QWidget* page = inFront();
    if (stop.subPage) {
        QVERIFY2(page->findChild<QWidget*>(QLatin1String(stop.subPage)), stop.subPage);
        QTRY_VERIFY2_WITH_TIMEOUT(named(stop.subPage)->isVisible(), stop.subPage, WaitMs);
    }
    QWidget* widget = stop.widget(*this);
    QVERIFY(widget);
    QTRY_VERIFY_WITH_TIMEOUT(widget->isVisible(), WaitMs);
    QWidget* shows = stop.shows ? stop.shows(*this) : widget;
    QVERIFY(shows);
    const auto leave = qScopeGuard([this, &stop] {
        if (stop.leave)
            stop.leave(*this);
    });
    console.settle();

    // The record of the state before the edit: what the editing app sends
    // back afterwards.
    MessageCtl change = stop.change;
    if (change.CH.isNone())
        change.CH = comCon::getCurrentCH();
    const int recordCode = stop.recordCode ? stop.recordCode : change.CTL;
    const QByteArray before = comCon::findPcData(recordCode, change, -1);
    const QByteArray ledsBefore = console.lastLedImage();
    const QString shownBefore = shownState(shows);
    PcApp* tablet = console.tablet;
    PcApp* desk = console.desk;
    const ConsoleBoards& boards = console.boards;
    const int dspFrom = boards.dsp->frameCount();
    const int preampFrom = boards.preamp->frameCount();
    const int effectsFrom = boards.effects->frameCount();
    const int displaysFrom = boards.displays->frameCount();
    const int fadersFrom = boards.faders->frameCount();
    const int tabletFrom = tablet->payloadCount();
    const int deskFrom = desk->payloadCount();
    QSignalSpy announced(window(), &MainWindow::sigDataChange);

    edit(widget, stop.gesture);
    if (QTest::currentTestFailed())
        return;

    // The page announced the edit.
    if (!(stop.lines & NoMessage)) {
        QTRY_VERIFY_WITH_TIMEOUT(!announced.isEmpty(), WaitMs);
        QStringList messages;
        for (const QList<QVariant>& signal : qAsConst(announced))
            messages << describe(signal.at(1).value<MessageCtl>());
        QVERIFY2(messages.contains(describe(change)), qPrintable(messages.join(QLatin1String(", "))));
    }

    // Its frames on their lines.
    const int channel = comCon::checkedChannelIndex(change.CH);
    if (stop.lines & Dsp) {
        const QByteArray payload = stop.dspPayloadOf ? stop.dspPayloadOf(change)
                                                     : comCon::findDspData(change.CTL, change, -1);
        QVERIFY(!payload.isEmpty());
        QVERIFY(waitForDspPayload(boards.dsp, dspFrom, payload));
    }
    if (stop.lines & Preamp) {
        const QByteArray frame = comCon::ChartoByteArray_Gain(2, channel, false);
        QVERIFY(waitUntil([&] { return framesSince(boards.preamp, preampFrom).contains(frame); }, WaitMs));
    }
    if (stop.lines & Effects) {
        // A block's switch goes as the block's first parameter.
        const QByteArray frame = comCon::FxToData(1, comCon::FxParamKind(change.value, 0), channel, false);
        QVERIFY(!frame.isEmpty());
        QVERIFY(waitUntil([&] { return framesSince(boards.effects, effectsFrom).contains(frame); }, WaitMs));
    }
    if (stop.lines & Displays) {
        QVERIFY(waitUntil([&] {
            const QList<QByteArray> frames = framesSince(boards.displays, displaysFrom);
            return std::any_of(frames.begin(), frames.end(), isDisplayData);
        }, WaitMs));
    }
    if (stop.lines & Faders) {
        QVERIFY(waitUntil([&] {
            const QList<QByteArray> frames = framesSince(boards.faders, fadersFrom);
            return std::any_of(frames.begin(), frames.end(),
                               [](const QByteArray& frame) { return frame.startsWith(hex("a530fb03")); });
        }, WaitMs));
    }
    if (stop.lines & Leds)
        QVERIFY(waitUntil([&] { return console.lastLedImage() != ledsBefore; }, WaitMs));
    if (stop.lines & NoRecord)
        return;
    // The record at both apps.
    const QByteArray record = comCon::findPcData(recordCode, change, -1);
    QVERIFY(!record.isEmpty());
    QVERIFY(tablet->waitForPayload(record, tabletFrom));
    QVERIFY(desk->waitForPayload(record, deskFrom));
    if (stop.lines & ShowsNothing)
        return;
    // The page shows the edit once it comes back.
    QTRY_VERIFY_WITH_TIMEOUT(shownState(shows) != shownBefore, WaitMs);

    // The editing app puts it back; the page follows.
    console.settle();
    QVERIFY(!before.isEmpty());
    tablet->request(char(0x00) + before.mid(1));
    QTRY_COMPARE_WITH_TIMEOUT(shownState(shows), shownBefore, WaitMs);
}

// The scenes page is no page of edits: a tile is saved, then recalled, which
// pushes the whole state to the boards and tells the apps; a recall by an
// app marks its tile.
void TourTest::scenes()
{
    console.settle();
    goHome();
    tapTitle("toolButton_Scenes");
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromLatin1(inFront()->metaObject()->className()),
                              QStringLiteral("ScenesWindows"), WaitMs);
    auto* page = qobject_cast<ScenesWindows*>(inFront());
    QVERIFY(page);
    auto* tiles = page->findChild<QListView*>(QStringLiteral("tableView"));
    QVERIFY(tiles);
    const int mode = 6;
    const QModelIndex tile = page->modeModel()->index(mode - 1, 0);
    const QString stored = env.path(QStringLiteral("/Data/USER_%1/NULL.txt").arg(mode));
    {
        auto yes = page::ModalAnswer::messageBox(true);
        touch::tap(tiles->viewport(), tiles->visualRect(tile).center());
        tapNamed("SaveMode");
        QTRY_VERIFY_WITH_TIMEOUT(yes->answered(), WaitMs);
    }
    QVERIFY(waitUntil([&] { return QFile::exists(stored); }, WaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(!window::shownNotice().text.isEmpty(), WaitMs);
    window::closeNotice();
    console.settle();

    // The recall: the full state on the DSP line, and every app told the
    // loading ended.
    const ConsoleBoards& boards = console.boards;
    const int dspFrom = boards.dsp->frameCount();
    const int tabletFrom = console.tablet->payloadCount();
    const int deskFrom = console.desk->payloadCount();
    QCOMPARE(tiles->currentIndex(), tile);
    {
        auto yes = page::ModalAnswer::messageBox(true);
        tapNamed("LoadMode");
        QTRY_VERIFY_WITH_TIMEOUT(yes->answered(), WaitMs);
    }
    const QByteArray loaded = hex("01f1007f");
    QVERIFY(console.tablet->waitForPayload(loaded, tabletFrom, 60000));
    QVERIFY(console.desk->waitForPayload(loaded, deskFrom, 60000));
    QTRY_VERIFY_WITH_TIMEOUT(!window::busyShown(window()), WaitMs);
    SendPack fullState;
    comCon::sendDspData(fullState, CTL_DATA_UPDATE, MessageCtl(), 0);
    QVERIFY(waitForDspPayload(boards.dsp, dspFrom, dspPayload(fullState.data)));
    QCOMPARE(page->markedMode(), mode);

    // The tablet stores the state as another mode and recalls it: the page
    // marks that tile.
    const int other = 7;
    console.tablet->request(bytes({0x00, 0xF3, 0x00, other}));
    QVERIFY(waitUntil([&] { return QFile::exists(env.path(QStringLiteral("/Data/USER_%1/NULL.txt").arg(other))); },
                      WaitMs));
    window::closeNotice();
    console.settle();
    console.tablet->request(bytes({0x00, 0xF3, 0x01, other}));
    QTRY_COMPARE_WITH_TIMEOUT(page->markedMode(), other, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!window::busyShown(window()), WaitMs);
}

QTEST_MAIN(TourTest)
#include "test_tour.moc"
