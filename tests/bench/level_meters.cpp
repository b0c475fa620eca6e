// One tick of the meter refresh: every meter of a window gets new levels and
// the window paints what that changed, as the 5 ms meter timer drives it. The
// reference, measured in the same run, is the same number of plain widgets of
// the same sizes in the same kind of window, each filled whole with one colour
// per tick.
//
// Meters: 8 and 28 channel-strip meters (143 x 10, turned, segments of 4 with
// gaps of 1) and the PFL meter (80 x 691, two bars with scale labels).
//
// Goals: 8 strip meters changing every tick within 2x of the plain fill
// ("ratio_to_plain_fill" of BM_MeterTick/strips:8/changing:1); a tick without
// a change costs next to nothing ("ratio_to_plain_fill" with changing:0).

#include "figures.h"
#include "median_time.h"

#include "widgets/dlevelbarview.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int Rounds = 401;
constexpr int PflMeter = 0;   // strips:0 stands for the PFL meter

const QList<double> kLevels{-70, -60, -38, -22, -16, -7, -4, -2, 0, 2, 4, 10, 18, 26};
const QList<int> kPositions{0, 1, 10, 20, 30, 40, 50, 60, 70, 77, 84, 91, 98, 100};
const QList<QString> kLabels{"", "-60", "-38", "-22", "-16", "-7", "-4", "-2", "0", "+2", "+4", "+10", "CLIP", ""};

class PlainFill : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 160, 0));
    }
};

QSize meterSize(int strips) { return strips == PflMeter ? QSize(80, 691) : QSize(143, 10); }
int meterCount(int strips) { return strips == PflMeter ? 1 : strips; }

void setUpMeter(DLevelBarView* meter, int strips)
{
    if (strips == PflMeter) {
        meter->setBarSize(8);
        meter->setBarSpace(2);
        meter->setLevelSize(15);
        meter->setBarTransparent(70);
        meter->setDistributionColor(70, 90);
        meter->setMargin(2, 5, 2, 5);
        meter->setDrawText(true);
        meter->setDrawR(true);
        QFont small = meter->font();
        small.setPointSize(6);
        meter->setFont(small);
    } else {
        meter->setOrientation(1);
        meter->setBarSize(4);
        meter->setBarSpace(1);
        meter->setLevelSize(5);
        meter->setBarTransparent(120);
        meter->setDistributionColor(70, 90);
    }
    meter->setList(kLevels, kPositions, kLabels);
}

// A window holding the meters (or plain widgets) in a column.
struct Window {
    QWidget window;
    std::vector<QWidget*> widgets;

    Window(int strips, bool meters)
    {
        const QSize size = meterSize(strips);
        const int count = meterCount(strips);
        window.resize(size.width() + 20, (size.height() + 4) * count + 20);
        for (int i = 0; i < count; ++i) {
            QWidget* widget;
            if (meters) {
                auto* meter = new DLevelBarView(&window);
                setUpMeter(meter, strips);
                widget = meter;
            } else {
                widget = new PlainFill(&window);
            }
            widget->setGeometry(10, 10 + i * (size.height() + 4), size.width(), size.height());
            widgets.push_back(widget);
        }
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("the meter window was never shown");
        paintPending();
    }

    // Delivers what the tick posted, as the event loop does after the timer:
    // every pending event. A call narrowed to one receiver or event type
    // would leave each delivered event's slot in the thread's queue, so the
    // queue, and the time each later tick takes to walk it, would grow with
    // every tick measured.
    void paintPending() { QCoreApplication::sendPostedEvents(); }
};

// Levels that move as music does: a different level for every meter and tick.
double levelAt(int tick, int meter)
{
    return -50.0 + double((tick * 7 + meter * 13) % 61);
}

struct MeterTick {
    Window window;
    int tick = 0;
    bool changing;

    MeterTick(int strips, bool changing_) : window(strips, true), changing(changing_) {}

    void operator()()
    {
        if (changing)
            ++tick;
        for (size_t i = 0; i < window.widgets.size(); ++i) {
            const double level = levelAt(tick, int(i));
            static_cast<DLevelBarView*>(window.widgets[i])->setValue(level, level - 3);
        }
        window.paintPending();
    }
};

struct PlainTick {
    Window window;
    explicit PlainTick(int strips) : window(strips, false) {}

    void operator()()
    {
        for (QWidget* widget : window.widgets)
            widget->update();
        window.paintPending();
    }
};

double plainNanoseconds(int strips)
{
    static std::map<int, double> measured;
    auto found = measured.find(strips);
    if (found != measured.end())
        return found->second;
    PlainTick plain(strips);
    return measured[strips] = medianNanoseconds([&] { plain(); }, Rounds);
}

void BM_PlainFillTick(benchmark::State& state)
{
    const int strips = int(state.range(0));
    PlainTick plain(strips);
    for (auto _ : state)
        plain();
    state.counters["reference_us"] = plainNanoseconds(strips) / 1e3;
}

void BM_MeterTick(benchmark::State& state)
{
    const int strips = int(state.range(0));
    const bool changing = state.range(1) != 0;
    MeterTick meters(strips, changing);
    for (auto _ : state)
        meters();
    const double reference = plainNanoseconds(strips);
    const double tick = medianNanoseconds([&] { meters(); }, Rounds);
    state.counters["ratio_to_plain_fill"] = tick / reference;
    state.counters["share_of_5ms_tick"] = tick / 5e6;
    const std::string figure = std::string("meter tick, ") + (strips == PflMeter ? std::string("PFL meter") : std::to_string(strips) + " strip meters")
                               + (changing ? ", changing" : ", unchanged");
    if (strips == 8) {
        state.counters["goal_ratio"] = changing ? 2.0 : 0.1;
        bench::reportRatio(figure, tick / 1e3, "us", "plain fill", reference / 1e3, changing ? 2.0 : 0.1);
    } else {
        bench::reportPlain(figure, tick / 1e3, "us", "plain fill", reference / 1e3);
    }
}

} // namespace

BENCHMARK(BM_PlainFillTick)->ArgName("strips")->Arg(8)->Arg(28)->Arg(PflMeter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeterTick)
    ->ArgNames({"strips", "changing"})
    ->Args({8, 1})
    ->Args({8, 0})
    ->Args({28, 1})
    ->Args({PflMeter, 1})
    ->Unit(benchmark::kMicrosecond);
