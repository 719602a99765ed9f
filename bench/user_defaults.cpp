// A preferences window changes keys in quick runs (a slider dragged, a list edited): the changes
// of one run must reach the file in one atomic write once the event loop is idle, not one write
// each. "writes" counts the replacements of the file seen after each change and after the idle
// moment; a store written at every change (synchronize() after each) is the comparison.
#include "PlotBenchmarks.h"

#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/stat.h>

namespace
{

constexpr int kChanges = 100;

// The file as it stands: a replacement is a new inode, or at least a new modification time.
struct Stamp {
    ino_t inode = 0;
    long long modified = 0;
    bool operator==(const Stamp &) const = default;
};

Stamp stampOf(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_ino, info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
}

void changeKeys(benchmark::State &state, bool synchronizeEach)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("prefs.json");
    UserDefaults defaults(path);
    // A file of realistic size: the shipped preferences hold a few hundred keys.
    for (int i = 0; i < 300; ++i)
        defaults.setObject(QStringLiteral("value %1").arg(i), QStringLiteral("key_%1").arg(i));
    defaults.synchronize();
    long long writes = 0;
    long long runs = 0;
    for (auto _ : state) {
        Stamp last = stampOf(path);
        const auto count = [&] {
            const Stamp now = stampOf(path);
            writes += now == last ? 0 : 1;
            last = now;
        };
        for (int i = 0; i < kChanges; ++i) {
            defaults.setDouble(runs * kChanges + i, QStringLiteral("palette_zoom_level"));
            if (synchronizeEach)
                defaults.synchronize();
            count();
        }
        RunLoop::runUntilIdle();
        count();
        ++runs;
    }
    state.counters["changes"] = kChanges;
    state.counters["writes"] = double(writes) / double(runs);
    state.SetItemsProcessed(state.iterations() * kChanges);
}

} // namespace

BENCHMARK_CAPTURE(changeKeys, ChangesInARow, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(changeKeys, WrittenAtEveryChange, true)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The idle moment is the application's event loop's.
    return runWithGuiApplication(argc, argv);
}
