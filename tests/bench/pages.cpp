// Every page of the main window and each of its sub-pages as the operator
// opens them: the window shown offscreen with its real pages, a console in
// use in the image (names, mutes, DCA, sends, matrix sources, EQ and dynamics
// set), the meter timer at its 5 ms. One row per page and sub-page (kRows
// below): a page built adds its rows there.
//
// Two figures per row:
// - Opening it: from the echo that brings it to the front (a selection
//   naming the sub-page, or a title button and then the page's own button
//   for a sub-page behind one) to the end of the window's forced repaint,
//   the page's fill included ("open_ms", median). Goal: one frame
//   at 60 Hz, 16.7 ms. Reference: the same forced repaint with the page
//   already in front and nothing changed ("repaint_ms"). Both are the GUI
//   thread's CPU time: nothing on the way waits for another thread, and on a
//   machine that others share it stands for the wall time an idle console
//   would see.
// - The meter refresh with it in front and every level changing on every
//   tick: the GUI thread's CPU time over the wall time of one second of the
//   event loop ("refresh_share"). Goal: under 10% of one core. Reference:
//   the same second with the levels held still ("still_share").
//
// Each figure is printed as a ratio to its goal ("..._to_goal", below 1
// meets it) and to its reference ("..._to_reference").

#include "busy_console.h"
#include "percentile.h"
#include "shown_main_window.h"

#include "app/mainwindow.h"
#include "buses/buspage.h"
#include "channels/channelpageframe.h"
#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_tables.h"
#include "core/comcon_state.h"
#include "core/comcon_surface_state.h"
#include "effects/fxusermodedialog.h"
#include "effects/fxwindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLoggingCategory>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <iterator>
#include <vector>

namespace {

constexpr int kRefreshRunMs = 1000;
constexpr int kOpenRounds = 31;
constexpr double kRefreshGoalShare = 0.10;
constexpr double kFrameMs = 1000.0 / 60.0;

// A page or sub-page and how the operator brings it up: selecting `channel`
// with the sub-page code `subPage` (the echo of the selection opens it), or,
// for a page of a title button, pressing `title`, then the page's own button
// `entry` when the sub-page has one. `page` is its name in the main window's
// page table, checked once it is in front. With `from` set the page is
// already in front on the same sub-page for that channel, and the selection
// moves it to `channel` (a step of the Left and Right buttons). With `echo`
// set the page is already in front on the sub-page for `channel`, and the
// echo of that kind with `echoValue` for `channel` redraws it (the end of a
// load from outside).
struct Row {
    const char* name;
    const char* page;
    unionCH channel;
    int subPage;
    int title;
    const char* entry = nullptr;
    unionCH from = {};
    int echo = 0;
    int echoValue = 0;
};

const Row kRows[] = {
    // name              page      channel     sub-page                         title                    entry
    {"input/setup",      "Input",  {1, 4},     ChannelPageFrame::SetupPage,     -1},
    {"input/gate",       "Input",  {1, 4},     ChannelPageFrame::GatePage,      -1},
    {"input/eq",         "Input",  {1, 4},     ChannelPageFrame::EqPage,        -1},
    {"input/comp",       "Input",  {1, 4},     ChannelPageFrame::CompPage,      -1},
    {"input/sends",      "Input",  {1, 4},     ChannelPageFrame::SendsPage,     -1},
    {"digital/setup",    "Digital", {2, 0},    ChannelPageFrame::SetupPage,     -1},
    {"digital/eq",       "Digital", {2, 0},    ChannelPageFrame::EqPage,        -1},
    {"digital/comp",     "Digital", {2, 0},    ChannelPageFrame::CompPage,      -1},
    {"digital/sends",    "Digital", {2, 0},    ChannelPageFrame::SendsPage,     -1},
    {"stereo1/setup",    "Stereo", {3, 0},     ChannelPageFrame::SetupPage,     -1},
    {"stereo1/gate",     "Stereo", {3, 0},     ChannelPageFrame::GatePage,      -1},
    {"stereo1/eq",       "Stereo", {3, 0},     ChannelPageFrame::EqPage,        -1},
    {"stereo1/comp",     "Stereo", {3, 0},     ChannelPageFrame::CompPage,      -1},
    {"stereo1/sends",    "Stereo", {3, 0},     ChannelPageFrame::SendsPage,     -1},
    {"fx1/effects",      "Fx",     {4, 0},     FxWindows::EffectsPage,          -1},
    {"fx1_to_fx2/effects", "Fx",   {4, 1},     FxWindows::EffectsPage,          -1,                      nullptr, {4, 0}},
    {"fx1/library_load", "Fx",     {4, 0},     FxWindows::EffectsPage,          -1,                      nullptr, {}, CTL_FX_USER_MODE, 21},
    {"fx1/setup",        "Fx",     {4, 0},     ChannelPageFrame::SetupPage,     -1},
    {"fx1/eq",           "Fx",     {4, 0},     ChannelPageFrame::EqPage,        -1},
    {"fx1/comp",         "Fx",     {4, 0},     ChannelPageFrame::CompPage,      -1},
    {"fx1/sends",        "Fx",     {4, 0},     ChannelPageFrame::SendsPage,     -1},
    {"fx1/library",      "Fx",     {4, 0},     FxWindows::EffectsPage,          -1,                      "toolButton_Fx_User"},
    {"meter_bridge",     "Level",  {},         0,                               MainWindow::TitleLevel},
    {"dca/2",            "Dca",    {11, 1},    0,                               -1},
    {"matrix/3",         "Matrix", {6, 2},     0,                               -1},
    {"system/about",     "System", {},         0,                               MainWindow::TitleSystem},
    {"system/generator", "System", {},         0,                               MainWindow::TitleSystem, "toolButton_Signal"},
    {"system/talkback",  "System", {},         0,                               MainWindow::TitleSystem, "toolButton_Talkback"},
    {"system/auto_mix",  "System", {},         0,                               MainWindow::TitleSystem, "toolButton_AutoMix"},
    {"system/analyser",  "System", {},         0,                               MainWindow::TitleSystem, "toolButton_Spectrum"},
    {"system/audio_card", "System", {},        0,                               MainWindow::TitleSystem, "toolButton_Dante"},
    {"system/user_keys", "System", {},         0,                               MainWindow::TitleSystem, "toolButton_customKey"},
    {"system/custom_layer", "System", {},      0,                               MainWindow::TitleSystem, "toolButton_custom"},
    {"player/song_list", "Player", {},         0,                               MainWindow::TitlePlayer},
    {"player/record",    "Player", {},         0,                               MainWindow::TitlePlayer, "toolButton_Record_Set"},
    {"player/play",      "Player", {},         0,                               MainWindow::TitlePlayer, "toolButton_Play_Set"},
    {"scenes",           "Scenes", {},         0,                               MainWindow::TitleScenes},
    {"aux/3/setup",      "Aux",    {5, 2},     BusPage::SetupSubPage,           -1},
    {"aux/3/eq",         "Aux",    {5, 2},     BusPage::EqSubPage,              -1},
    {"aux/3/comp",       "Aux",    {5, 2},     BusPage::CompSubPage,            -1},
    {"aux/3/sends",      "Aux",    {5, 2},     BusPage::SendSubPage,            -1},
    {"aux/3_to_4/sends", "Aux",    {5, 3},     BusPage::SendSubPage,            -1,                      nullptr, {5, 2}},
    {"main/setup",       "Main",   {10, 0},    BusPage::SetupSubPage,           -1},
    {"main/sends",       "Main",   {10, 0},    BusPage::SendSubPage,            -1},
    {"main/eq",          "Main",   {10, 0},    BusPage::EqSubPage,              -1},
    {"main/comp",        "Main",   {10, 0},    BusPage::CompSubPage,            -1},
};

// A console in use: every channel has something to show.
void fillImage()
{
    fillBusyConsoleRecords();
    comCon::setChannelName(0, QStringLiteral("Kick"));
    comCon::setChannelName(4, QStringLiteral("Vocal"));
    comCon::setChannelName(21, QStringLiteral("Monitors"));
    comCon::setChannelName(33, QStringLiteral("PA"));
    comCon::setChannelName(82, QStringLiteral("Stage"));
    comCon::setChannelName(91, QStringLiteral("Drums"));
    // Matrices 1 and 3 take some AUX buses.
    for (int source : {0, 1, 6})
        comCon::record(82).matrixSource[source] = 127;
    for (int source : {3, 4, 11})
        comCon::record(84).matrixSource[source] = 127;
    bench::changeLevels(0);
}

struct ShownWindow : bench::ShownMainWindow {
    // The console runs without its debug and echo lines.
    ShownWindow() : ShownMainWindow(fillImage, "vevoro.*.debug=false\nvevoro.*.info=false") {}

    // Back on the overview, with another channel selected than the row's,
    // painted: where the operator opens a page from. A row with `from`
    // starts on its page showing that channel instead.
    void leave(const Row& row)
    {
        // A dialog a row opened closes, as a tap beside it would.
        for (FxUserModeDialog* dialog : window.findChildren<FxUserModeDialog*>())
            dialog->hide();
        comCon::INITEND = true;
        if (row.echo) {
            echo(CTL_SELECT_CH, row.channel, row.subPage);
        } else if (!row.from.isNone()) {
            echo(CTL_SELECT_CH, row.from, row.subPage);
        } else if (row.title >= 0) {
            window.ctlPageSwitch(MainWindow::TitleHome);
        } else {
            // Another channel of the kind, or input 1 for the one main bus.
            const unionCH other = comCon::channelCount(row.channel.type) > 1
                                      ? unionCH(row.channel.type, row.channel.num == 0 ? 1 : 0)
                                      : unionCH(CHANNEL_INPUT, 0);
            echo(CTL_SELECT_CH, other, row.subPage == 0 ? 1 : 0);
            window.ctlPageSwitch(MainWindow::TitleHome);
        }
        // What the pages announced on the way is not waited for.
        comCon::resetMessageGates();
        settle();
    }

    // False when the row's entry button is not on the page.
    bool open(const Row& row)
    {
        if (row.echo)
            echo(row.echo, row.channel, row.echoValue);
        else if (row.title >= 0)
            window.ctlPageSwitch(row.title);
        else
            echo(CTL_SELECT_CH, row.channel, row.subPage);
        if (!row.entry)
            return true;
        auto* entry = window.visiblePage()->findChild<QAbstractButton*>(QLatin1String(row.entry));
        if (!entry)
            return false;
        entry->click();
        return true;
    }

    // The echo of a selection as the control core hands it to the window.
    void echo(int ctl, unionCH ch, int value)
    {
        MessageCtl msg;
        msg.CTL = qint16(ctl);
        msg.CH = ch;
        msg.value = value;
        window.onMessageHandle(SendType(QStringLiteral("PC_FD")), msg);
    }

    void settle()
    {
        QCoreApplication::processEvents();
        window.repaint();
    }

    bool inFront(const Row& row) const
    {
        for (const auto& page : window.hostedPages()) {
            if (page->widget() == window.visiblePage())
                return qstrcmp(page->name(), row.page) == 0;
        }
        return false;
    }

    // The GUI thread's CPU time from the opening echo to the end of the
    // forced repaint; -1 when the page did not come up.
    double openMs(const Row& row)
    {
        leave(row);
        const double before = bench::threadCpuSeconds();
        const bool opened = open(row);
        window.repaint();
        const double done = bench::threadCpuSeconds();
        return opened && inFront(row) ? (done - before) * 1e3 : -1;
    }
};

// Made once and kept to the end of the process: the window must not outlive
// the application object in a static's destructor.
ShownWindow& shownWindow()
{
    static ShownWindow* shown = new ShownWindow;
    return *shown;
}

void BM_Page(benchmark::State& state)
{
    ShownWindow& shown = shownWindow();
    const Row& row = kRows[state.range(0)];
    state.SetLabel(row.name);
    double open = 0;
    double repaint = 0;
    double refresh = 0;
    double still = 0;
    for (auto _ : state) {
        std::vector<double> opens;
        for (int round = 0; round < kOpenRounds; ++round) {
            const double one = shown.openMs(row);
            if (one < 0) {
                state.SkipWithError("the page did not come to the front");
                return;
            }
            opens.push_back(one);
        }
        open = bench::median(opens);

        std::vector<double> repaints;
        for (int round = 0; round < kOpenRounds; ++round)
            repaints.push_back(shown.repaintMs());
        repaint = bench::median(repaints);

        still = shown.shareOfCore(false, kRefreshRunMs);
        refresh = shown.shareOfCore(true, kRefreshRunMs);
    }
    state.counters["open_ms"] = open;
    state.counters["repaint_ms"] = repaint;
    state.counters["open_to_goal"] = open / kFrameMs;
    state.counters["open_to_reference"] = repaint > 0 ? open / repaint : 0;
    bench::reportAtMost(std::string("open ") + row.name, open, "ms", "repaint in front", repaint, kFrameMs);
    bench::reportRefresh(state, row.name, refresh, still, kRefreshGoalShare);
}

} // namespace

BENCHMARK(BM_Page)
    ->ArgName("row")
    ->DenseRange(0, int(std::size(kRows)) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
