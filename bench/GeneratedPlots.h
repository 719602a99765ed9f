// Plots made for the benchmarks: drawn shapes spread over layers, instruments of four types with
// three labels each, and instruments hung on positions.
#pragma once

#include "PlotBenchmarks.h"

#include "database/QVDatabaseManager.h"
#include "database/QVKey.h"
#include "database/QVKeyEntry.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "instruments/QVLight.h"
#include "platform/UndoGuards.h"

#include <algorithm>
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "positions/QVPosition.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVOvalShape.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeFactory.h"
#include "text/QVInfoTextFields.h"

#include <QStringList>

#include <memory>

namespace generated
{

// Once per run, before setUpInstrumentPlots: preferences in memory (which that keeps) and the
// classes of drawn shapes.
inline void setUpShapePlots()
{
    static const bool done = [] {
        UserDefaults::useInMemoryStoreForTesting();
        QVShapeFactory::registerShapeClasses();
        QVLayerManager::registerArchiveClasses();
        return true;
    }();
    (void)done;
}

inline std::unique_ptr<QVDocument> emptyPlot(int layers)
{
    setUpShapePlots();
    auto doc = std::make_unique<QVDocument>();
    doc->world()->setDocumentSize(QSizeF(3456, 2304));
    doc->world()->setRulerUnits(QStringLiteral("Scale Feet"));
    for (int i = 1; i < layers; ++i)
        doc->layerManager()->addNewLayer();
    doc->undoManager()->removeAllActions();
    return doc;
}

// Rectangles, ovals and lines in turn, dealt to the document's layers in turn, 150 to a row of
// 18-point steps from the corner.
inline void addShapes(QVDocument &doc, int shapes, QPointF corner = QPointF())
{
    QVLayerManager &manager = *doc.layerManager();
    const qsizetype layers = manager.layers().size();
    const DisabledUndoRegistration quiet(doc.undoManager());
    for (int i = 0; i < shapes; ++i) {
        QVLayer *layer = manager.layerAtIndex(i % layers);
        const double x = corner.x() + 18.0 * (i % 150), y = corner.y() + 18.0 * (i / 150);
        if (i % 3 == 2) {
            auto line = std::make_shared<QVLineShape>();
            line->init();
            line->setStart(QPointF(x, y));
            line->setEnd(QPointF(x + 36, y + 9));
            layer->addObject(line);
            continue;
        }
        std::shared_ptr<QVShape> shape =
            i % 3 == 0 ? std::make_shared<QVShape>() : std::make_shared<QVOvalShape>();
        shape->init();
        shape->setLocation(QPointF(x, y));
        shape->setSize(QSizeF(12, 9));
        layer->addObject(shape);
    }
}

// Rectangles, ovals and lines in turn, dealt to the layers in turn.
inline std::unique_ptr<QVDocument> shapePlot(int shapes, int layers)
{
    auto doc = emptyPlot(layers);
    addShapes(*doc, shapes);
    return doc;
}

// Four types, or more: after the four, further ones of the same kinds and symbols named "T5" on.
inline std::shared_ptr<QVKey> instrumentKey(int typeCount = 4)
{
    auto key = std::make_shared<QVKey>();
    const auto database = QVDatabaseManager::sharedQVDatabaseManager();
    const char *types[][3] = {{"ers", "1", "1"}, {"zers", "5", "5"}, {"fres", "9", "9"}, {"par", "12", "12"}};
    for (int i = 0; i < typeCount; ++i) {
        const auto &[kind, firstID, symbol] = types[i % 4];
        const QString id = i < 4 ? QString::fromLatin1(firstID) : QStringLiteral("T%1").arg(i + 1);
        auto entry = QVKeyEntry::entryWithKind(database->kindForID(QString::fromLatin1(kind)));
        entry->setObject(id, QStringLiteral("id"));
        entry->setObject(QStringLiteral("Type %1").arg(id), QStringLiteral("name"));
        entry->setObject(QString::fromLatin1(symbol), QStringLiteral("sid"));
        // Zoom types give their beam limits, as shipped ones do; a file keeps them for no other.
        if (qstrcmp(kind, "zers") == 0) {
            entry->setObject(QStringLiteral("15"), QStringLiteral("bm_t"));
            entry->setObject(QStringLiteral("30"), QStringLiteral("bm_w"));
        }
        key->addEntry(entry, -1, nullptr);
    }
    return key;
}

// Instruments of four types (or typeCount) with channel, dimmer and colour labels, dealt to the
// layers in turn. Labels measure their text with fonts: the caller makes the application object first.
inline std::unique_ptr<QVDocument> instrumentPlot(int instruments, int layers, int typeCount = 4)
{
    setUpShapePlots();
    setUpInstrumentPlots();
    auto doc = emptyPlot(layers);
    const DisabledUndoRegistration quiet(doc->undoManager());
    doc->setKey(instrumentKey(typeCount));
    QVLayerManager &manager = *doc->layerManager();
    QStringList typeIDs = {QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("9"), QStringLiteral("12")};
    for (int i = 4; i < typeCount; ++i)
        typeIDs << QStringLiteral("T%1").arg(i + 1);
    typeIDs = typeIDs.mid(0, std::max(typeCount, 1));
    for (int i = 0; i < instruments; ++i) {
        QVLayer *layer = manager.layerAtIndex(i % layers);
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
    return doc;
}

// Positions of lightsPerPosition instruments each, named "Pipe 1" on, dealt to selectable layers
// in turn, their instruments hung by link and numbered.
inline std::unique_ptr<QVDocument> positionPlot(int positions, int lightsPerPosition, int layers)
{
    setUpShapePlots();
    return riggedPlot(positions, lightsPerPosition, layers);
}

// The sections' rig, made once a run: 10,000 instruments on 250 positions over 10 layers.
constexpr int kSectionPositions = 250;
constexpr int kSectionLightsPerPosition = 40;
inline QVDocument &sectionPlot()
{
    static std::unique_ptr<QVDocument> doc = positionPlot(kSectionPositions, kSectionLightsPerPosition, 10);
    return *doc;
}

} // namespace generated
