// Saving and loading the console's current state, on tmpfs and on disk,
// against bare file operations on the same bytes measured in the same run.
//
// The save is the periodic save of every area: flag "00", twelve files, flag
// "7f". Its reference writes the same fourteen files' bytes with one open,
// one write, one sync and one close per file. The load is the start-up
// loader of the settings files and the three channel scene files; its
// reference reads the same files whole.
//
// Goal: the save on tmpfs within 5x of its reference ("ratio_to_bare" of
// BM_Console/disk:0/save:1). The disk figures and the load have no goal of their own.

#include "figures.h"
#include "median_time.h"

#include "app/cbridge.h"
#include "core/comcon.h"
#include "core/platform.h"
#include "storage/scene_files.h"
#include "storage/state_saving.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <tuple>

namespace {

constexpr int ALL_AREAS = 0xFFF;
constexpr int Rounds = 31;

enum Medium { Tmpfs, Disk };

// A console root on one medium, with a saved current state.
struct Root {
    QTemporaryDir dir;
    QString current;
    QString bare;
    QList<QPair<QString, QByteArray>> saveWrites;   // in the order the save writes them
    QStringList loadedFiles;

    explicit Root(Medium medium)
        : dir(medium == Tmpfs ? QStringLiteral("/dev/shm/vevoro-bench-XXXXXX") : QDir::tempPath() + QStringLiteral("/vevoro-bench-XXXXXX"))
    {
        Platform::setRoot(dir.path());
        current = dir.path() + QStringLiteral("/Data/START/");
        bare = dir.path() + QStringLiteral("/bare/");
        QDir().mkpath(current);
        QDir().mkpath(bare);
        comCon::saveCurrentState(ALL_AREAS);
        const QStringList names = QDir(current).entryList(QDir::Files, QDir::Name);
        QByteArray flag;
        for (const QString& name : names) {
            QFile file(current + name);
            file.open(QIODevice::ReadOnly);
            const QByteArray bytes = file.readAll();
            loadedFiles << current + name;
            if (name == QLatin1String("SaveFlag.txt"))
                flag = bytes;
            else
                saveWrites.append({bare + name, bytes});
        }
        saveWrites.prepend({bare + QStringLiteral("SaveFlag.txt"), QByteArray("00")});
        saveWrites.append({bare + QStringLiteral("SaveFlag.txt"), flag});
    }

    void use() const { Platform::setRoot(dir.path()); }

    void bareSave() const
    {
        for (const auto& write : saveWrites) {
            const int fd = ::open(QFile::encodeName(write.first).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            benchmark::DoNotOptimize(::write(fd, write.second.constData(), size_t(write.second.size())));
            ::fdatasync(fd);
            ::close(fd);
        }
    }

    void bareLoad() const
    {
        char buffer[64 * 1024];
        for (const QString& path : loadedFiles) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            while (::read(fd, buffer, sizeof buffer) > 0) {
            }
            ::close(fd);
        }
    }
};

struct Console {
    TestEnvironment env;
    std::unique_ptr<Root> roots[2];

    Console()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("vevoro.*.debug=false\nvevoro.*.info=false"));
        CBridge::defaultData();
        roots[Tmpfs] = std::make_unique<Root>(Tmpfs);
        roots[Disk] = std::make_unique<Root>(Disk);
    }
};

Root& root(Medium medium)
{
    static Console console;
    console.roots[medium]->use();
    return *console.roots[medium];
}

void save() { comCon::saveCurrentState(ALL_AREAS); }

void load()
{
    comCon::readFileDataInit();
    comCon::readDataInit();
    comCon::readExADataInit(0);
    comCon::readExBDataInit(0);
}

// Both measured once per medium, in turns: the reference right before the
// real thing, round by round.
struct Figures {
    double bare = 0;
    double real = 0;
};

Figures measure(Medium medium, bool saving)
{
    static std::map<std::pair<int, bool>, Figures> measured;
    const auto key = std::make_pair(int(medium), saving);
    auto found = measured.find(key);
    if (found != measured.end())
        return found->second;
    Root& r = root(medium);
    Figures f;
    if (saving)
        std::tie(f.real, f.bare) = bench::medianNanosecondsInTurns(save, [&] { r.bareSave(); }, Rounds);
    else
        std::tie(f.real, f.bare) = bench::medianNanosecondsInTurns(load, [&] { r.bareLoad(); }, Rounds);
    return measured[key] = f;
}

void report(benchmark::State& state, Medium medium, bool saving, const Figures& f)
{
    state.counters["reference_us"] = f.bare / 1e3;
    state.counters["ratio_to_bare"] = f.real / f.bare;
    const std::string figure = std::string(saving ? "save of every area" : "load at start") + (medium == Tmpfs ? ", tmpfs" : ", disk");
    const char* reference = saving ? "one write and sync per file" : "the same files read whole";
    if (saving && medium == Tmpfs) {
        state.counters["goal_ratio"] = 5;
        bench::reportRatio(figure, f.real / 1e3, "us", reference, f.bare / 1e3, 5);
    } else {
        bench::reportPlain(figure, f.real / 1e3, "us", reference, f.bare / 1e3);
    }
}

// The bare file operations alone, for their absolute time.
void BM_Bare(benchmark::State& state)
{
    const Root& r = root(Medium(state.range(0)));
    const bool saving = state.range(1) != 0;
    for (auto _ : state) {
        if (saving)
            r.bareSave();
        else
            r.bareLoad();
    }
}

void BM_Console(benchmark::State& state)
{
    const Medium medium = Medium(state.range(0));
    const bool saving = state.range(1) != 0;
    root(medium);
    for (auto _ : state) {
        if (saving)
            save();
        else
            load();
    }
    report(state, medium, saving, measure(medium, saving));
}

} // namespace

BENCHMARK(BM_Bare)->ArgNames({"disk", "save"})->ArgsProduct({{Tmpfs, Disk}, {1, 0}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Console)->ArgNames({"disk", "save"})->ArgsProduct({{Tmpfs, Disk}, {1, 0}})->Unit(benchmark::kMicrosecond);
