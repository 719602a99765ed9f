// Pictures of a front and a side section with faces, vectors, edge-on faces and 3-D shapes,
// selected and not, drawn as the section drawing draws them (farthest first), heights upward.
// They are for looking at; what can be stated exactly is tested in the model tests.
#include "../SectionViewFakes.h"
#include "Screenshot.h"

#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "platform/UserDefaults.h"
#include "positions/QVLine3d.h"
#include "positions/QVPositionShapeClasses.h"
#include "positions/QVShape3d.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace
{

// Draws one small plan of lines and boxes twice, as a front and as a side section, and saves each
// picture for a person to look at. The helper adds a line to the current layer with its plan ends,
// the height at each end and its style. Both passes share the same document, so the pictures show
// the same objects from two directions. The checks cover only creating the folder and saving.
std::shared_ptr<QVLine3d> addLine(QVDocument &doc, QPointF start, QPointF end, double startz, double endz,
                                  bool vector, const Color &fill, double width)
{
    auto line = std::make_shared<QVLine3d>();
    line->init();
    doc.currentLayer()->addObject(line);
    line->setStart(start);
    line->setEnd(end);
    line->setStartZ(startz);
    line->setEndZ(endz);
    line->setIsVector(vector);
    line->setFillColor(fill);
    line->setStrokeWidth(width);
    return line;
}

TEST(QVSectionPictureTest, FrontAndSideSections)
{
    registerPositionShapeClasses();
    // Set in the shared defaults before drawing, so the pictures do not depend on the value found
    // there.
    UserDefaults::standard().setDouble(0.7, "section_transparency");
    QVDocument doc;
    const Color grey = Color::colorWithCalibratedRed(0.6, 0.6, 0.6, 1);
    const Color sand = Color::colorWithCalibratedRed(0.9, 0.8, 0.5, 1);
    // The wall and the border overlap in x and in height but lie at different y, so the front
    // picture shows their drawing order.
    auto wall = addLine(doc, {40, 300}, {360, 300}, 0, 220, false, grey, 2);
    auto border = addLine(doc, {80, 120}, {320, 140}, 160, 200, false, sand, 1);
    auto vector = addLine(doc, {60, 60}, {300, 200}, 20, 180, true, grey, 2);
    // Equal heights leave it no height in the front section, and equal y brings its ends together
    // in the side section.
    auto edgeOn = addLine(doc, {120, 80}, {260, 80}, 120, 120, false, grey, 1);
    auto riser = std::make_shared<QVShape3d>();
    riser->init();
    doc.currentLayer()->addObject(riser);
    riser->setLocation(QPointF(150, 160));
    riser->setSize(QSizeF(140, 60));
    riser->setEndZ(60);
    riser->setFillColor(Color::colorWithCalibratedRed(0.5, 0.7, 0.9, 1));
    auto turned = std::make_shared<QVShape3d>();
    turned->init();
    doc.currentLayer()->addObject(turned);
    turned->setLocation(QPointF(20, 20));
    turned->setSize(QSizeF(60, 30));
    // Turned by 30 degrees, the 60 by 30 outline spans about 67 by 56 around its centre (50, 35).
    turned->setRotation(30);
    // The start height lies above the end height here, unlike the riser's.
    turned->setStartZ(90);
    turned->setEndZ(30);

    for (const bool front : {true, false}) {
        QVSectionLayer *layer =
            front ? doc.layerManager()->frontSectionLayer() : doc.layerManager()->sideSectionLayer();
        layer->setOrigin(QPointF(0, 20));
        const QImage image = upwardPicture([&](QPainter &painter) {
            doc.layerManager()->drawLayersForSection(painter, layer, QRectF(0, 0, 420, 280));
            FakeSectionView view(layer);
            // Drawn after the whole section, so the selection marks lie on top. The casts give the
            // list one pointer type.
            for (QVShape *selected :
                 {static_cast<QVShape *>(border.get()), static_cast<QVShape *>(riser.get())})
                selected->drawSelectionIndicationForView(painter, &view);
        });
        const QString folder = screenshotDirectory();
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(image.save(folder + (front ? "/section-front.png" : "/section-side.png")));
    }
}

} // namespace
