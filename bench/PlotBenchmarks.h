// Writing and reading one generated plot in both plot formats: a write of the plot, or a new
// document read from its bytes, per iteration.
#pragma once

#include "BenchPlanView.h"

#include "canvas/QVSelectionManager.h"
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
#include "platform/UndoGuards.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "positions/QVPosition.h"
#include "positions/QVPositionShapeClasses.h"

#include <QByteArray>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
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

// A rig: positions spread over the layers, each carrying its instruments along it, linked, named
// and numbered, with nothing to undo. Each instrument after the first of a position is a part
// owned, by "hang#num", by the one before it when ownersEvery divides its place (0: none). The
// instruments are of one type of the kind.
inline std::unique_ptr<QVDocument> riggedPlot(int positions, int lightsPerPosition, int layerCount,
                                              int ownersEvery = 0, const QString &kind = QStringLiteral("ers"))
{
    setUpInstrumentPlots();
    auto doc = std::make_unique<QVDocument>();
    doc->world()->setDocumentSize(QSizeF(20000, 20000));
    doc->world()->setRulerUnits(QVDocumentWorldSpace::kScaleFeet);
    auto key = std::make_shared<QVKey>();
    auto entry = QVKeyEntry::entryWithKind(
        QVDatabaseManager::sharedQVDatabaseManager()->kindForID(kind));
    entry->setObject(QStringLiteral("1"), QStringLiteral("id"));
    entry->setObject(QStringLiteral("1"), QStringLiteral("sid"));
    key->addEntry(entry, -1, nullptr);
    doc->setKey(key);
    QVLayerManager &layers = *doc->layerManager();
    for (int i = 1; i < layerCount; ++i)
        layers.addNewLayer();
    for (int i = 0; i < layerCount; ++i)
        layers.layerAtIndex(i)->setSelectable(true);
    DisabledUndoRegistration quiet(doc->undoManager());
    QList<std::shared_ptr<QVLight>> parts;
    for (int p = 0; p < positions; ++p) {
        QVLayer *layer = layers.layerAtIndex(p % layerCount);
        const double y = 36.0 * p;
        const QString name = QStringLiteral("Pipe %1").arg(p + 1);
        auto position = std::make_shared<QVPosition>();
        position->initWithDefaults();
        layer->addObject(position);
        position->setStart(QPointF(0, y));
        position->setEnd(QPointF(18.0 * lightsPerPosition, y));
        position->setIsCreating(false);
        position->setInitialValuesForNew(true);
        position->setInfo(name, QVPosition::NameKey);
        for (int n = 0; n < lightsPerPosition; ++n) {
            auto light = QVLight::lightWithContainer(layer);
            layer->addObject(light);
            light->setLocation(QPointF(18.0 * n + 9, y));
            light->setInitialValuesForNew(true);
            light->setPosition(position.get());
            light->storeInfo(name, QVLightRole::HangKey);
            if (ownersEvery > 0 && n > 0 && n % ownersEvery == 0)
                parts.append(light);
        }
    }
    layers.autonumberAll();
    // The owner is the instrument before the part on its position: one to the left of it.
    for (const auto &part : parts) {
        QVShapeList onPosition;
        static_cast<QVLayer *>(part->layer())->addLightsToListForPosition(onPosition, part->position());
        for (const auto &other : onPosition)
            if (other->location().x() == part->location().x() - 18.0)
                part->storeInfo(static_cast<const QVLight &>(*other).IDForOwner(), QVLightRole::OwnerKey);
    }
    doc->undoManager()->removeAllActions();
    return doc;
}

// Every instrument on the plot's shown layers.
inline QVShapeList lightsOf(const QVDocument &doc)
{
    QVShapeList lights;
    doc.layerManager()->addLightsToList(lights, true, QString(), false);
    return lights;
}

// Channels 1 to the count and dimmers 1 to 2048 in no order related to the rig, so that
// addresses collide and are taken over.
inline void scatterChannels(const QVShapeList &lights, qint64 channels)
{
    qint64 i = 0;
    for (const auto &object : lights) {
        auto &light = static_cast<QVLight &>(*object);
        light.storeInfo(QString::number((i * 7919) % channels + 1), QStringLiteral("chan"));
        light.storeInfo(QString::number((i * 104729) % 2048 + 1), QStringLiteral("dim"));
        ++i;
    }
}

// About count of the objects, every n-th, spread over the whole list.
inline QVShapeList spreadOver(const QVShapeList &objects, qsizetype count)
{
    QVShapeList chosen;
    const qsizetype step = std::max<qsizetype>(1, objects.size() / std::max<qsizetype>(count, 1));
    for (qsizetype i = 0; i < objects.size(); i += step)
        chosen << objects.at(i);
    return chosen;
}

// A plot as the selection manager's commands see it. The manager's maker is registered before
// the plot is made, since a document makes its manager as it is made; with a plan view the
// manager works in one on the first layer, let go before the plot goes.
struct SelectionPlot {
    explicit SelectionPlot(const std::function<std::unique_ptr<QVDocument>()> &make, bool planView = true)
    {
        QVSelectionManager::registerWithDocuments();
        doc = make();
        selection = QVSelectionManager::selectionManagerOf(*doc);
        if (planView) {
            view.layer = doc->layerManager()->layerAtIndex(0);
            selection->setCurrentView(&view);
        }
    }
    ~SelectionPlot() { selection->setCurrentView(nullptr); }
    SelectionPlot(const SelectionPlot &) = delete;
    SelectionPlot &operator=(const SelectionPlot &) = delete;

    // The objects selected, with nothing left to undo.
    void select(const QVShapeList &objects)
    {
        selection->setSelection(objects);
        doc->undoManager()->removeAllActions();
    }

    std::unique_ptr<QVDocument> doc;
    QVSelectionManager *selection = nullptr;
    BenchPlanView view;
};
