// A section view works on its sheet's own view settings: its grid, snap and rulers are not the
// plan's, and a plot keeps each through both formats. Its controller's reload sizes the sheet.
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "document/QVViewSettingsModel.h"
#include "sections/QVSectionView.h"
#include "platform/UndoManager.h"
#include "sections/QVSectionWindowController.h"
#include "shapes/QVShapeFactory.h"

#include <gtest/gtest.h>

namespace
{

TEST(QVSectionViewSettingsTest, GridSnapAndRulersAreTheSheetsOwnInBothFormats)
{
    // The shape and archive classes are registered before any document is written or read back,
    // since reading has to make objects from their stored class names.
    QVShapeFactory::registerShapeClasses();
    QVLayerManager::registerArchiveClasses();
    QVDocument doc;
    QVSectionLayer *side = doc.layerManager()->sideSectionLayer();
    // The side layer must be current before the controller is made, because the controller gets
    // only the document to choose its sheet from.
    doc.layerManager()->setCurrentSectionLayer(side);
    auto controller = QVSectionWindowController::initWithDocument(doc, false);
    ASSERT_TRUE(controller);
    QVSectionView &section = *controller->qvSectionView();
    // Compares pointers: the view uses the layer's own settings object and not a copy, so a change
    // made through one is seen through the other.
    ASSERT_EQ(section.viewSettings(), side->viewSettings());
    section.performAction(QStringLiteral("toggleGrid:"));
    section.performAction(QStringLiteral("toggleSnapToGrid:"));
    side->setShowRulers(false); // no view shows the layer: nothing happens
    section.setShowingRulers(true);
    side->viewSettings()->setZoom(2);
    EXPECT_TRUE(side->viewSettings()->drawGrid());
    EXPECT_TRUE(side->viewSettings()->snapToGrid());
    EXPECT_TRUE(side->viewSettings()->showRulers());
    // A copy of the plan's settings as they are now, taken before the plan's grid is turned on
    // below.
    const QVViewSettingsModel plan = *doc.qvviewSettings();
    EXPECT_FALSE(plan.drawGrid());
    EXPECT_FALSE(plan.snapToGrid());
    EXPECT_FALSE(plan.showRulers());
    // The plan's own toggle leaves the sheet alone.
    doc.qvviewSettings()->setSnapToGrid(false);
    // Leaves the plan with its grid on and snap off while the sheet has both on, so settings mixed
    // up on reading show in the snap value and in the zoom of 1 against 2.
    doc.qvviewSettings()->setDrawGrid(true);

    // Runs on a document that was read back, and names the format in each failure, since both
    // formats share these checks.
    const auto check = [](QVDocument &read, const char *format) {
        const QVViewSettingsModel *sheet = read.layerManager()->sideSectionLayer()->viewSettings();
        EXPECT_TRUE(sheet->drawGrid()) << format;
        EXPECT_TRUE(sheet->snapToGrid()) << format;
        EXPECT_TRUE(sheet->showRulers()) << format;
        EXPECT_EQ(sheet->zoom(), 2) << format;
        EXPECT_TRUE(read.qvviewSettings()->drawGrid()) << format;
        EXPECT_FALSE(read.qvviewSettings()->snapToGrid()) << format;
        EXPECT_EQ(read.qvviewSettings()->zoom(), 1) << format;
        // The front sheet was never touched, so its grid must still be off; a grid that is on
        // would mean that it was given the side sheet's settings.
        const QVViewSettingsModel *front = read.layerManager()->frontSectionLayer()->viewSettings();
        EXPECT_FALSE(front->drawGrid()) << format;
        EXPECT_NE(front, sheet) << format;
    };
    QVDocument fromXML;
    QString error;
    ASSERT_TRUE(fromXML.loadXMLData(doc.documentContentsAsXMLData(), &error)) << error.toStdString();
    check(fromXML, "xml");
    const std::optional<QByteArray> archive = doc.documentArchiveData(&error);
    ASSERT_TRUE(archive) << error.toStdString();
    // A new document for the second format, so nothing read from the XML can make the archive
    // pass.
    QVDocument fromArchive;
    ASSERT_TRUE(fromArchive.loadArchiveData(*archive, &error)) << error.toStdString();
    check(fromArchive, "archive");
    controller->tabClosed();
}

TEST(QVSectionViewSettingsTest, ReloadSizesTheSheet)
{
    QVDocument doc;
    doc.world()->setDocumentSize(QSizeF(2000, 1500));
    doc.world()->setMinimumSectionBottom(0);
    doc.world()->setMinimumSectionTop(300);
    doc.layerManager()->setCurrentSectionLayer(doc.layerManager()->frontSectionLayer());
    auto controller = QVSectionWindowController::initWithDocument(doc, false);
    ASSERT_TRUE(controller);
    QVSectionLayer *front = doc.layerManager()->frontSectionLayer();
    // The front sheet takes the document's width of 2000. Its height is the span from 0 to 300
    // with 10 added, which gives 310.
    EXPECT_EQ(front->sectionSize(), QSizeF(2000, 310));
    EXPECT_TRUE(front->originInited());
    EXPECT_TRUE(front->xmlObject()->xmlString().contains(QStringLiteral("<origin_x>0.000000</origin_x>")));

    // Switching to the side section reloads it; no reload is a step to undo.
    doc.undoManager()->removeAllActions();
    doc.setCurrentSectionToSide(true);
    // The side sheet looks along the other axis, so its width is the document's 1500; its height
    // is 310 as before.
    EXPECT_EQ(doc.layerManager()->sideSectionLayer()->sectionSize(), QSizeF(1500, 310));
    EXPECT_FALSE(doc.undoManager()->canUndo());
    controller->tabClosed();
}

} // namespace
