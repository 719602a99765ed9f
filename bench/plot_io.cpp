// Writing and reading a generated plot of 5,000 shapes on five layers in both plot formats, and
// the parse alone of the same XML bytes (the XML tree's share of reading an XML plot).

#include "PlotBenchmarks.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQXMLObject.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVOvalShape.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeFactory.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

constexpr int kShapes = 5000;
constexpr int kLayers = 5;

void setUp()
{
    static const bool done = [] {
        UserDefaults::useInMemoryStoreForTesting();
        QVShapeFactory::registerShapeClasses();
        QVLayerManager::registerArchiveClasses();
        return true;
    }();
    (void)done;
}

std::unique_ptr<QVDocument> generatedPlot()
{
    setUp();
    auto doc = std::make_unique<QVDocument>();
    doc->world()->setDocumentSize(QSizeF(3456, 2304));
    doc->world()->setRulerUnits(QStringLiteral("Scale Feet"));
    QVLayerManager &layers = *doc->layerManager();
    for (int i = 1; i < kLayers; ++i)
        layers.addNewLayer();
    doc->undoManager()->disableUndoRegistration();
    for (int i = 0; i < kShapes; ++i) {
        QVLayer *layer = layers.layerAtIndex(i % kLayers);
        const double x = 18.0 * (i % 150), y = 18.0 * (i / 150);
        std::shared_ptr<QVShape> shape;
        switch (i % 3) {
        case 0:
            shape = std::make_shared<QVShape>();
            break;
        case 1:
            shape = std::make_shared<QVOvalShape>();
            break;
        default: {
            auto line = std::make_shared<QVLineShape>();
            line->init();
            line->setStart(QPointF(x, y));
            line->setEnd(QPointF(x + 36, y + 9));
            layer->addObject(line);
            continue;
        }
        }
        shape->init();
        shape->setLocation(QPointF(x, y));
        shape->setSize(QSizeF(12, 9));
        layer->addObject(shape);
    }
    doc->undoManager()->removeAllActions();
    return doc;
}

PlotSample &sample()
{
    static PlotSample plot{generatedPlot};
    return plot;
}

void WriteXMLPlot(benchmark::State &state)
{
    writeXMLPlot(state, sample());
}

void ReadXMLPlot(benchmark::State &state)
{
    readXMLPlot(state, sample());
}

void ParseXMLPlotOnly(benchmark::State &state)
{
    const QByteArray &bytes = sample().xmlBytes();
    for (auto _ : state) {
        ZQXMLObjectPtr root = ZQXMLObject::rootWithData(bytes);
        if (!root)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    }
    state.counters["MB"] = double(bytes.size()) / 1e6;
}

void WriteBinaryPlot(benchmark::State &state)
{
    writeBinaryPlot(state, sample());
}

void ReadBinaryPlot(benchmark::State &state)
{
    readBinaryPlot(state, sample());
}

} // namespace

BENCHMARK(WriteXMLPlot)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadXMLPlot)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseXMLPlotOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteBinaryPlot)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadBinaryPlot)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
