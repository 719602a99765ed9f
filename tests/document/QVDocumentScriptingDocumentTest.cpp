// A real document answers scripts from its own layers, selection, info and world space, keeps
// the chosen "somelights" for its life, and numbers its shapes for object specifiers.

#include "LayerFakes.h"

#include "DocumentFakes.h"
#include "document/QVDocument.h"
#include "document/QVDocumentScripting.h"
#include "document/QVDocumentSelection.h"
#include "document/QVLayersTableModel.h"

#include <gtest/gtest.h>

TEST(QVDocumentScriptingDocumentTest, AnswersFromTheDocument)
{
    QVDocument doc;
    QVDocumentScripting &script = doc.scripting();
    EXPECT_EQ(script.document(), &doc);
    auto one = std::make_shared<FakeLight>("P", "1");
    one->info.insert("chan", "1");
    auto two = std::make_shared<FakeLight>("P", "2");
    two->info.insert("chan", "2");
    ASSERT_TRUE(script.insertValue(one, "lights"));
    ASSERT_TRUE(script.insertValue(two, "symbols"));
    EXPECT_TRUE(doc.currentLayer()->containsObject(two.get()));
    EXPECT_EQ(script.symbols(), QVShapeList({one, two}));

    EXPECT_EQ(doc.scripting().setSomeLights({{"key", "chan"}, {"value", "2"}}), &doc);
    EXPECT_EQ(doc.scripting().somelights(), QVShapeList({two}));

    doc.selectionManager()->selectObject(one);
    EXPECT_EQ(script.selectedLights(), QVShapeList({one}));

    doc.documentInfo()->setShow("Tosca");
    EXPECT_EQ(script.valueForKey("show"), QVariant("Tosca"));
    doc.world()->setRulerUnits("Inches");
    EXPECT_EQ(script.convertToMeasurement({{"fromReal", 72}}), "1\"");

    // Object specifiers count in the scripting lists.
    auto shape = plainShape();
    ASSERT_TRUE(script.insertValue(shape, "shapes"));
    ASSERT_TRUE(shape->objectSpecifier().has_value());
    EXPECT_EQ(shape->objectSpecifier()->index, 2);
    EXPECT_EQ(doc.shapes().size(), 3);
    EXPECT_EQ(doc.lines(), doc.shapes());

    // The level commands do nothing, but answer the document.
    EXPECT_EQ(script.setLevels({{"levels", QVariantList{50}}}), &doc);
    EXPECT_EQ(script.clearBeams(QVariantMap()), &doc);
    EXPECT_FALSE(doc.shouldShowModelLocation());
    EXPECT_EQ(doc.modelController(), nullptr);
}

TEST(QVDocumentScriptingDocumentTest, LayersTableEditsUpdateTheDocument)
{
    QVDocument doc;
    doc.layerManager()->addNewLayer();
    auto shape = plainShape();
    doc.currentLayer()->addObject(shape);
    doc.selectionManager()->selectObject(shape);
    QVLayersTableModel model(doc.layerManager());
    NotificationRecorder keyFront("makeKeyFront");
    model.setObjectValue("Dim", "show", 0);
    EXPECT_TRUE(doc.selectionManager()->selection().isEmpty()) << "layersNeedUpdate empties the selection";
    // The document's selection posts it with the window to bring back: none without a view.
    EXPECT_EQ(keyFront.countFor(nullptr), 1);
}
