// Entry of every benchmark program: an application object first (widgets and
// queued signals need one, offscreen), then Google Benchmark's own runner,
// then the figures the benchmarks stated, one line each (see figures.h).

#include "../bench/figures.h"

#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    bench::FigureTable::instance().print();
    benchmark::Shutdown();
    return 0;
}
