// Pictures of a plan with a straight and a curved position and their name labels, and of the
// front section with a hairline and a thick position and their names, drawn as the canvas and
// the section view draw them (heights and plan y upward). They are for looking at; what can be
// stated exactly is tested in the model tests.
#include "../../database/KeyTestSupport.h"
#include "../SectionViewFakes.h"
#include "Screenshot.h"

#include "database/QVKey.h"
#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "positions/QVPathPosition.h"
#include "positions/QVPositionShapeClasses.h"
#include "shapes/QVPathShape.h"
#include "text/QVInfoTextFields.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

TEST(QVPositionPictureTest, PlanAndFrontSection)
{
    ensureSharedFieldDatabase();
    registerPositionShapeClasses();
    QVDocument doc;
    doc.setKey(std::make_shared<QVKey>());
    QVLayer *layer = doc.currentLayer();

    auto pipe = std::make_shared<QVPosition>();
    pipe->initWithDefaults();
    layer->addObject(pipe);
    pipe->setStart(QPointF(40, 60));
    pipe->setEnd(QPointF(380, 60));
    pipe->setIsCreating(false);
    pipe->setInitialValuesForNew(true);
    pipe->setInfo(QStringLiteral("1st Electric"), QVPosition::NameKey);
    pipe->setInfoObject(100.0, QVPosition::HeightKey);
    pipe->setStrokeWidth(1);
    pipe->addInfoTextFieldForKey(QVPosition::NameKey);

    BezierPath arc;
    arc.moveToPoint(QPointF(60, 150));
    arc.curveToPoint(QPointF(360, 150), QPointF(120, 260), QPointF(300, 260));
    auto shape = QVPathShape::pathShapeWithPath(arc);
    layer->addObject(shape);
    auto truss = std::dynamic_pointer_cast<QVPathPosition>(shape->convertToPosition());
    ASSERT_TRUE(truss);
    truss->setInfo(QStringLiteral("Upstage Arc"), QVPosition::NameKey);
    truss->setInfoObject(200.0, QVPosition::HeightKey);
    truss->setStrokeWidth(4);
    truss->addInfoTextFieldForKey(QVPosition::NameKey);

    const QString folder = screenshotDirectory();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QImage plan = upwardPicture(
        [&](QPainter &painter) { doc.layerManager()->drawLayersInRect(painter, QRectF(0, 0, 420, 280)); });
    EXPECT_TRUE(plan.save(folder + "/positions-plan.png"));

    QVSectionLayer *front = doc.layerManager()->frontSectionLayer();
    front->setSectionSize(QSizeF(420, 280));
    front->setShowNames(true);
    const QImage section = upwardPicture([&](QPainter &painter) {
        doc.layerManager()->drawLayersForSection(painter, front, QRectF(0, 0, 420, 280));
        FakeSectionView view(front);
        truss->drawSelectionIndicationForView(painter, &view);
    });
    EXPECT_TRUE(section.save(folder + "/positions-front-section.png"));
}
