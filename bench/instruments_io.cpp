// Writing and reading a generated plot of 10,000 instruments with three labels each on 20
// layers, their types connected, in both plot formats.

#include "PlotBenchmarks.h"

#include "database/QVDatabaseManager.h"
#include "database/QVKey.h"
#include "database/QVKeyEntry.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "instruments/QVInstrumentShapeClasses.h"
#include "instruments/QVLight.h"
#include "libraries/QVSymbolManager.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "text/QVInfoTextFields.h"

#include <QByteArray>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

constexpr int kInstruments = 10000;
constexpr int kLayers = 20;

void setUp()
{
    static const bool done = [] {
        UserDefaults::useInMemoryStoreForTesting();
        QVDatabaseManager::initSharedQVDatabaseManagerWithStandardFile();
        QVSymbolManager::initSharedQVSymbolManagerWithStandardFiles();
        registerInstrumentShapeClasses();
        QVLayerManager::registerArchiveClasses();
        return true;
    }();
    (void)done;
}

std::shared_ptr<QVKey> generatedKey()
{
    auto key = std::make_shared<QVKey>();
    const auto database = QVDatabaseManager::sharedQVDatabaseManager();
    const char *types[][3] = {{"ers", "1", "1"}, {"zers", "5", "5"}, {"fres", "9", "9"}, {"par", "12", "12"}};
    for (const auto &[kind, id, symbol] : types) {
        auto entry = QVKeyEntry::entryWithKind(database->kindForID(QString::fromLatin1(kind)));
        entry->setObject(QString::fromLatin1(id), QStringLiteral("id"));
        entry->setObject(QStringLiteral("Type %1").arg(QLatin1String(id)), QStringLiteral("name"));
        entry->setObject(QString::fromLatin1(symbol), QStringLiteral("sid"));
        // Zoom types give their beam limits, as shipped ones do.
        entry->setObject(QStringLiteral("15"), QStringLiteral("bm_t"));
        entry->setObject(QStringLiteral("30"), QStringLiteral("bm_w"));
        key->addEntry(entry, -1, nullptr);
    }
    return key;
}

std::unique_ptr<QVDocument> generatedPlot()
{
    setUp();
    auto doc = std::make_unique<QVDocument>();
    doc->world()->setDocumentSize(QSizeF(3456, 2304));
    doc->world()->setRulerUnits(QStringLiteral("Scale Feet"));
    doc->setKey(generatedKey());
    QVLayerManager &layers = *doc->layerManager();
    for (int i = 1; i < kLayers; ++i)
        layers.addNewLayer();
    doc->undoManager()->disableUndoRegistration();
    const QStringList typeIDs = {QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("9"),
                                 QStringLiteral("12")};
    for (int i = 0; i < kInstruments; ++i) {
        QVLayer *layer = layers.layerAtIndex(i % kLayers);
        doc->key()->selectEntryWithKeyID(typeIDs.at(i % typeIDs.size()));
        auto light = QVLight::lightWithContainer(layer);
        layer->addObject(light);
        light->setLocation(QPointF(18.0 * (i % 150), 18.0 * (i / 150)));
        light->setInitialValuesForNew(true);
        light->setInfo(QString::number(i + 1), QStringLiteral("chan"));
        light->setInfo(QString::number(1000 + i), QStringLiteral("dim"));
        light->setInfo(QStringLiteral("R%1").arg(i % 90), QStringLiteral("color"));
        for (const char *labelKey : {"chan", "dim", "color"})
            light->infoTextFields()->addFieldForKey(QString::fromLatin1(labelKey));
    }
    doc->undoManager()->enableUndoRegistration();
    doc->undoManager()->removeAllActions();
    return doc;
}

PlotSample &sample()
{
    static PlotSample plot{generatedPlot, [](const QVDocument &doc) {
                               return doc.layerManager()->numberOfLights() == kInstruments;
                           }};
    return plot;
}

void WriteXMLInstruments(benchmark::State &state)
{
    writeXMLPlot(state, sample());
}

void ReadXMLInstruments(benchmark::State &state)
{
    readXMLPlot(state, sample());
}

void WriteBinaryInstruments(benchmark::State &state)
{
    writeBinaryPlot(state, sample());
}

void ReadBinaryInstruments(benchmark::State &state)
{
    readBinaryPlot(state, sample());
}

} // namespace

BENCHMARK(WriteXMLInstruments)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadXMLInstruments)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteBinaryInstruments)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadBinaryInstruments)->Unit(benchmark::kMillisecond);

// Labels measure their text with fonts, which need the application object.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
