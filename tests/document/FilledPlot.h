// A filled plot for the plot-file tests: layers, shapes of the drawable classes of the shape
// model, document info, world space, view settings, notes, a saved view and a report.
#pragma once

#include "shapes/ShapeFakes.h"

#include "database/QVDefaultInfoFields.h"
#include "document/QVDocument.h"
#include "document/QVDocumentInfo.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "document/QVReport.h"
#include "document/QVSectionLayer.h"
#include "document/QVUserView.h"
#include "document/QVUserViewManager.h"
#include "document/QVViewSettingsModel.h"
#include "foundation/QVGLFace.h"
#include "foundation/ZQNotes.h"
#include "platform/UndoManager.h"
#include "shapes/QVCurveShape.h"
#include "shapes/QVFaceShape.h"
#include "shapes/QVGroup.h"
#include "shapes/QVImage.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVOvalShape.h"

#include <QImage>

#include <memory>

namespace FilledPlot
{

// The title is put into the XML as it stands, so it must not contain markup characters such as "<"
// or "&"; the parsed root is dereferenced without a check.
inline QVReportRef report(const QString &title)
{
    return QVReport::reportWithXMLObject(*ZQXMLObject::rootWithString(
        QStringLiteral("<qvreport>\n<title>%1</title></qvreport>\n").arg(title)));
}

// A plot with layers, shapes of every drawable class so far, document info, world space, view
// settings, notes, a saved view and a report; every number survives "%f" and single precision.
inline std::unique_ptr<QVDocument> filledDocument()
{
    auto doc = std::make_unique<QVDocument>();
    doc->documentInfo()->setShow(QStringLiteral("Hamlet"));
    // The angle brackets are deliberate content: the title survives a file only if the writer
    // escapes them and the reader turns them back.
    doc->documentInfo()->setVenue(QStringLiteral("Old Vic <main>"));
    doc->documentInfo()->setDesigner(QStringLiteral("J. Doe"));
    QVDocumentWorldSpace &world = *doc->world();
    world.setDocumentSize(QSizeF(1728, 1152));
    world.setRulerUnits(QStringLiteral("Scale Feet"));
    // Half of 1728 by 1152, which puts the origin at the centre of the plot.
    world.setOrigin(QPointF(864, 576));
    world.setFlip(true);
    QVDocumentViewSettingsManager &settings = *doc->viewSettings();
    settings.viewSettings()->setDrawGrid(true);
    settings.viewSettings()->setZoom(2);
    settings.viewSettings()->setDocumentVisibleRect(QRectF(10, 20, 300, 200));
    settings.setShowChannelLevels(true);
    settings.setBounceDistance(108);
    settings.setBeamPlane(36);
    settings.setModelPoint(QPointF(12.5, 24));
    // A boolean and a fractional number together, so that both value types have to keep their type
    // through a file.
    settings.setModelDictionary(
        QVariantMap{{QStringLiteral("clamp_iris"), true}, {QStringLiteral("camera_x"), 12.5}});

    QVLayerManager &layers = *doc->layerManager();
    // A new document already has a layer at index 0, so only the second one is added further down.
    QVLayer *first = layers.layerAtIndex(0);
    first->setName(QStringLiteral("Set"));
    first->addObject(makeAt<QVShape>(QRectF(10, 20, 100, 50)));
    first->addObject(makeAt<QVOvalShape>(QRectF(200, 100, 40, 40)));
    auto line = std::make_shared<QVLineShape>();
    line->init();
    line->setStart(QPointF(0, 0));
    line->setEnd(QPointF(144, 72));
    first->addObject(line);
    auto curve = std::make_shared<QVCurveShape>();
    curve->init();
    // The ends and control points all differ, so reading two of them in the wrong order would
    // show.
    curve->setStart(QPointF(10, 10));
    curve->setEnd(QPointF(90, 10));
    curve->setControlOne(QPointF(30, 60));
    curve->setControlTwo(QPointF(70, 60));
    first->addObject(curve);
    layers.addNewLayer();
    QVLayer *second = layers.layerAtIndex(1);
    second->setName(QStringLiteral("Lights"));
    second->setDim(true);
    // Goes to the first layer although the second exists by now; that layer ends up with five
    // objects, the face being the last added.
    first->addObject(QVFaceShape::faceShapeWithFace(
        QVGLFace::faceWithString(QStringLiteral("TF, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1")),
        Color::blackColor(), nullptr));
    auto image = makeAt<QVImage>(QRectF(300, 300, 40, 30));
    // The picture's 4 by 3 pixels differ from its 40 by 30 frame, so the two sizes cannot be
    // confused unnoticed. A new QImage holds undefined pixels, hence the fill before it is used.
    QImage picture(4, 3, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    image->setImage(picture);
    second->addObject(image);
    // The two members are handed to the group only and not added to the layer themselves; the
    // layer receives just the group.
    auto group = QVGroup::groupWithArray(
        {makeAt<QVShape>(QRectF(0, 0, 10, 10)), makeAt<QVOvalShape>(QRectF(20, 0, 10, 10))}, second);
    second->addObject(group);
    layers.sideSectionLayer()->setTornOff(true);

    // New notes already have a current note, so text can be set without adding one first.
    auto notes = ZQNotes::zqnotes();
    notes->currentNote()->setText(StyledText(QStringLiteral("Check the boom on SL 2.")));
    doc->setNotes(notes);
    doc->userViewManager()->addUserView(QVUserView::userViewWithName(QStringLiteral("Overview"), *doc, true));
    doc->reports()->addReport(report(QStringLiteral("Hookup")));
    doc->defaultInfoFields()->setFields({QStringLiteral("chan"), QStringLiteral("dim")});
    // Comes after all the filling, so that a test starts with an empty undo history and counts
    // only its own steps. Additions to the plot belong above this line.
    doc->undoManager()->removeAllActions();
    return doc;
}

} // namespace FilledPlot
