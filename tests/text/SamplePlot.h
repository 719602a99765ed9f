// A small plot that holds something of every kind a plot file carries: the filled plot of the
// document tests with the drawable classes of the text model added (text fields, dimension
// lines), a path shape, a hidden layer, objects in both section layers, a key with instrument
// types and a page set-up of its own. Every number survives "%f" and single precision. The
// golden plot files and the fuzzers' seed plots are written from it.
#pragma once

#include "document/FilledPlot.h"

#include "database/QVDatabaseManager.h"
#include "database/QVKey.h"
#include "database/QVKeyEntry.h"
#include "shapes/QVPathShape.h"
#include "shapes/QVShapeFactory.h"
#include "text/QVDimensionLine.h"
#include "text/QVTextShapeClasses.h"
#include "text/QVTextfield.h"

#include <QPageLayout>
#include <QPageSize>

namespace SamplePlot
{

// What reading a sample plot needs registered: the drawable classes, the layer classes and
// the shipped field database that the key's instrument types take their kinds from.
inline bool registerReaders()
{
    QVShapeFactory::registerShapeClasses();
    registerTextShapeClasses();
    QVLayerManager::registerArchiveClasses();
    const auto shared = QVDatabaseManager::sharedQVDatabaseManager();
    return (shared && shared->kindForID(QStringLiteral("misc"))) ||
           QVDatabaseManager::initSharedQVDatabaseManagerWithStandardFile();
}

inline QVKeyEntryPtr instrumentType(const QString &id, const QString &name)
{
    auto entry = QVKeyEntry::entryWithKind(
        QVDatabaseManager::sharedQVDatabaseManager()->kindForID(QStringLiteral("misc")));
    entry->setObject(id, QStringLiteral("id"));
    entry->setObject(name, QStringLiteral("name"));
    return entry;
}

// Needs registerReaders() first.
inline std::unique_ptr<QVDocument> make()
{
    auto doc = FilledPlot::filledDocument();
    // Its own page set-up: the default one follows the locale.
    doc->setPrintInfo(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(36, 36, 36, 36)));

    QVLayerManager &layers = *doc->layerManager();
    QVLayer *set = layers.layerAtIndex(0);
    BezierPath outline;
    outline.moveToPoint(QPointF(400, 400));
    outline.lineToPoint(QPointF(480, 400));
    outline.lineToPoint(QPointF(440, 460));
    outline.closePath();
    set->addObject(QVPathShape::pathShapeWithPath(outline));

    QVLayer *lights = layers.layerAtIndex(1);
    auto text = std::make_shared<QVTextfield>();
    text->init();
    lights->addObject(text);
    text->setText(QStringLiteral("FOH & \"Pipe 1\""));
    text->setLocation(QPointF(600, 80));
    auto dimension = std::make_shared<QVDimensionLine>();
    dimension->init();
    dimension->setStart(QPointF(0, 500));
    dimension->setEnd(QPointF(720, 500));
    dimension->setLineStyle(5);
    lights->addObject(dimension);
    dimension->createLengthLabel();

    layers.addNewLayer();
    layers.layerAtIndex(2)->setName(QStringLiteral("Hidden"));
    layers.layerAtIndex(2)->setShow(false);
    layers.frontSectionLayer()->addObject(makeAt<QVShape>(QRectF(50, 0, 200, 12)));
    layers.sideSectionLayer()->addObject(makeAt<QVOvalShape>(QRectF(0, 0, 24, 24)));

    doc->key()->addEntry(instrumentType(QStringLiteral("k1"), QStringLiteral("Fresnel")), 0, nullptr);
    doc->key()->addEntry(instrumentType(QStringLiteral("k2"), QStringLiteral("Profile")), 1, nullptr);
    doc->undoManager()->removeAllActions();
    return doc;
}

} // namespace SamplePlot
