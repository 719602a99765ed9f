// Reading small damaged keyed archives must cost about what reading their bytes costs: about
// 3 KB of nested lists that each claim far more items than the archive holds once took
// 0.2-0.9 s apiece, as room was reserved for every item claimed. Each is measured beside a
// sound archive of the same size.
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QVariantList>

#include <benchmark/benchmark.h>

namespace
{

QByteArray nested(const QByteArray &level)
{
    return level.repeated(3000 / level.size());
}

void readArchive(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        const auto result = KeyedUnarchiver::unarchivedObject(bytes, {});
        benchmark::DoNotOptimize(result.value);
    }
    state.counters["bytes"] = double(bytes.size());
}

QByteArray soundArchive()
{
    QVariantList values;
    for (int i = 0; i < 1000; ++i)
        values.append(i % 3 ? QVariant(i) : QVariant(QStringLiteral("v")));
    return KeyedArchiver::archivedData(QVariant(values)).value_or(QByteArray());
}

} // namespace

BENCHMARK_CAPTURE(readArchive, SoundList, soundArchive())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(readArchive, MapsClaimingFourBillionPairs,
                  nested(QByteArray("\xbb\x00\x00\x00\x00\xff\xff\xff\xff", 9)))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(readArchive, ArraysClaiming47545Items, nested(QByteArray("\x99\xb9\xb9", 3)))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(readArchive, TaggedMapsClaiming65535Pairs,
                  nested(QByteArray("\xd9\x5a\x50\xb9\xff\xff", 6)))
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
