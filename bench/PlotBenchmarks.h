// Writing and reading one generated plot in both plot formats: a write of the plot, or a new
// document read from its bytes, per iteration.
#pragma once

#include "database/QVDatabaseManager.h"
#include "document/QVDocument.h"
#include "document/QVLayerManager.h"
#include "instruments/QVInstrumentShapeClasses.h"
#include "libraries/QVSymbolManager.h"
#include "platform/UserDefaults.h"
#include "positions/QVPositionShapeClasses.h"

#include <QByteArray>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <optional>

// Runs the benchmarks under an offscreen application object: labels measure their text with
// fonts, which need it.
inline int runWithGuiApplication(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Once per run: preferences in memory, the shipped field schema and symbols, and the classes of
// instruments and positions, as plots of instruments need them.
inline void setUpInstrumentPlots()
{
    static const bool done = [] {
        UserDefaults::useInMemoryStoreForTesting();
        QVDatabaseManager::initSharedQVDatabaseManagerWithStandardFile();
        QVSymbolManager::initSharedQVSymbolManagerWithStandardFiles();
        registerPositionShapeClasses();
        registerInstrumentShapeClasses();
        QVLayerManager::registerArchiveClasses();
        return true;
    }();
    (void)done;
}

struct PlotSample {
    std::function<std::unique_ptr<QVDocument>()> make;
    // Whether a document read from the bytes holds what was written.
    std::function<bool(const QVDocument &)> check = [](const QVDocument &) { return true; };

    const QByteArray &xmlBytes()
    {
        if (!xml)
            xml = make()->documentContentsAsXMLData();
        return *xml;
    }
    const QByteArray &archiveBytes()
    {
        if (!archive)
            archive = make()->documentArchiveData().value_or(QByteArray());
        return *archive;
    }

    std::optional<QByteArray> xml;
    std::optional<QByteArray> archive;
};

template <class Write>
void writePlot(benchmark::State &state, PlotSample &sample, const QByteArray &bytes, Write write)
{
    const auto doc = sample.make();
    for (auto _ : state)
        benchmark::DoNotOptimize(write(*doc));
    state.counters["MB"] = double(bytes.size()) / 1e6;
}

template <class Read>
void readPlot(benchmark::State &state, PlotSample &sample, const QByteArray &bytes, Read read)
{
    for (auto _ : state) {
        QVDocument doc;
        if (!read(doc, bytes) || !sample.check(doc))
            state.SkipWithError("read failed");
    }
    state.counters["MB"] = double(bytes.size()) / 1e6;
}

inline void writeXMLPlot(benchmark::State &state, PlotSample &sample)
{
    writePlot(state, sample, sample.xmlBytes(),
              [](QVDocument &doc) { return doc.documentContentsAsXMLData(); });
}

inline void readXMLPlot(benchmark::State &state, PlotSample &sample)
{
    readPlot(state, sample, sample.xmlBytes(),
             [](QVDocument &doc, const QByteArray &bytes) { return doc.loadXMLData(bytes); });
}

inline void writeBinaryPlot(benchmark::State &state, PlotSample &sample)
{
    writePlot(state, sample, sample.archiveBytes(),
              [](QVDocument &doc) { return doc.documentArchiveData(); });
}

inline void readBinaryPlot(benchmark::State &state, PlotSample &sample)
{
    readPlot(state, sample, sample.archiveBytes(),
             [](QVDocument &doc, const QByteArray &bytes) { return doc.loadArchiveData(bytes); });
}
