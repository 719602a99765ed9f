// Lengths are formatted for every label and ruler tick on every redraw, and parsed for every
// typed value and imported row: a million of each per run.
#include "document/QVDocumentWorldSpace.h"

#include <benchmark/benchmark.h>

#include <QStringList>

namespace
{

constexpr int kLengths = 1000000;

QVDocumentWorldSpace worldWithUnits(const QString &units)
{
    QVDocumentWorldSpace w;
    w.setRulerUnits(units);
    w.initRounding();
    w.setShouldRound(true);
    return w;
}

void formatLengths(benchmark::State &state, const QString &units)
{
    const QVDocumentWorldSpace w = worldWithUnits(units);
    for (auto _ : state) {
        for (int i = 0; i < kLengths; ++i) {
            QString text = w.rulerStringFromFloat(i * 0.37 - 50000);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLengths);
}

void parseLengths(benchmark::State &state, const QString &units)
{
    const QVDocumentWorldSpace w = worldWithUnits(units);
    // Texts as users type them and as the formatter writes them.
    QStringList texts;
    for (int i = 0; i < 1000; ++i) {
        texts << w.rulerStringFromFloat(i * 37.3 - 5000) << QString::number(i * 0.25)
              << QStringLiteral("%1'-%2\"").arg(i).arg(i % 12)
              << QStringLiteral("%1.%2m").arg(i).arg(i % 100);
    }
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kLengths; ++i)
            sum += w.floatWithUnitsObject(texts[i % texts.size()]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLengths);
}

} // namespace

BENCHMARK_CAPTURE(formatLengths, ScaleFeet, QStringLiteral("Scale Feet"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(formatLengths, ScaleMeters, QStringLiteral("Scale Meters"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parseLengths, ScaleFeet, QStringLiteral("Scale Feet"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parseLengths, ScaleMeters, QStringLiteral("Scale Meters"))->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
