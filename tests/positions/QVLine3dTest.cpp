// Guards the 3-D line's own state: the drawing flags measured in the plan and both sections (all
// set while it is drawn out, only the plan bit outside a document), the type and sides as the
// inspector sets them, its section points, bounds and depth keys.
#include "positions/QVLine3d.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "positions/QVPositionShapeClasses.h"
#include "positions/QVShape3d.h"
#include "shapes/QVShapeSelectionHooks.h"

#include <gtest/gtest.h>

namespace
{

// Stands in for the inspector: it keeps the keys in the order the line adds them and drops the
// values, so a test can check order, presence and absence.
class RecordedProperties : public QVShapeSelectionProperties
{
public:
    QStringList keys;
    void addSelectionProperty(const QVariant &, const QString &key) override { keys.append(key); }
};

class QVLine3dTest : public ::testing::Test
{
protected:
    // Built anew with the fixture for each test, so section origins, reversal and ruler units set
    // in one test don't reach the next.
    QVDocument doc;

    void SetUp() override { registerPositionShapeClasses(); }

    // Uses init rather than initWithDefaults, and the result does not count as being drawn out, so
    // its flags come from its lengths. With inDocument the line joins the current layer before its
    // ends and heights are set; without it the line has no container, and the section bits stay
    // clear.
    std::shared_ptr<QVLine3d> line(const QPointF &start, const QPointF &end, double startz, double endz,
                                   bool inDocument = true)
    {
        auto line = std::make_shared<QVLine3d>();
        line->init();
        if (inDocument)
            doc.currentLayer()->addObject(line);
        line->setStart(start);
        line->setEnd(end);
        line->setStartZ(startz);
        line->setEndZ(endz);
        return line;
    }
};

TEST_F(QVLine3dTest, NewLinesAreOneSidedFacesDrawnEverywhere)
{
    auto line = std::make_shared<QVLine3d>();
    line->initWithDefaults();
    doc.currentLayer()->addObject(line);
    // Too short for any view, but still being drawn out.
    line->setEnd(QPointF(0.5, 0));
    // Nothing has ended the drawing out, and that state overrides the measured length: a finished
    // line of 0.5 would have no flag at all.
    EXPECT_TRUE(line->isCreating());
    EXPECT_EQ(line->drawFlags(), QVLine3d::AllViews);
    EXPECT_EQ(line->startZ(), 0);
    EXPECT_EQ(line->endZ(), 0);
    EXPECT_FALSE(line->doubleSided());
    EXPECT_FALSE(line->isVector());
    EXPECT_TRUE(line->isLine3d());

    auto shape = std::make_shared<QVShape3d>();
    shape->initWithDefaults();
    EXPECT_EQ(shape->startZ(), 0);
    EXPECT_EQ(shape->endZ(), 0);
    EXPECT_FALSE(shape->doubleSided());
    // Both classes start with zero heights and one side, so this is what tells them apart here.
    EXPECT_FALSE(shape->isLine3d());
}

TEST_F(QVLine3dTest, DrawingFlagsFollowTheLengthInEachView)
{
    struct Case {
        QPointF start, end;
        double startz, endz;
        bool inDocument;
        int flags;
        const char *what;
    };
    // Bit 1 is the plan (x, y), 4 the front section (x, z) and 2 the side section (y, z). A bit
    // needs a length above 1, since exactly 1 gives none. In the fifth case the plan length is
    // about 0.71, while each section sees √(0.5² + 1.2²) = 1.3, hence 2 + 4 = 6.
    const Case cases[] = {
        {{10, 10}, {11, 10}, 5, 5, true, 0, "length exactly 1 everywhere"},
        {{10, 10}, {10, 10}, 0, 100, true, 6, "vertical: both sections, not the plan"},
        {{0, 0}, {100, 0}, 0, 0, true, 1 | 4, "level along x: edge-on in the side section"},
        {{0, 0}, {0, 100}, 7, 7, true, 1 | 2, "level along y: edge-on in the front section"},
        {{0, 0}, {0.5, 0.5}, 0, 1.2, true, 6, "short in plan, long enough in the sections"},
        {{10, 10}, {10, 10}, 0, 100, false, 0, "vertical outside a document"},
        {{0, 0}, {100, 0}, 0, 100, false, 1, "outside a document only the plan bit"},
    };
    for (const Case &c : cases) {
        auto l = line(c.start, c.end, c.startz, c.endz, c.inDocument);
        EXPECT_EQ(l->drawFlags(), c.flags) << c.what;
    }

    // A container change measures again: the same vertical line joins a document.
    auto loose = line({10, 10}, {10, 10}, 0, 100, false);
    doc.currentLayer()->addObject(loose);
    EXPECT_EQ(loose->drawFlags(), 6);
    // And so does a height: made level, it is too short everywhere.
    loose->setEndZ(0);
    EXPECT_EQ(loose->drawFlags(), 0);
}

TEST_F(QVLine3dTest, InspectorSetsTypeAndSides)
{
    struct Case {
        const char *key;
        QVariant value;
        bool expected;
    };
    // The type ignores case but must be the whole word or "v", so "vectors" means a face. Only 2
    // means double-sided: "2 sides" still counts as 2, while 3 and "x" give one side.
    const Case cases[] = {
        {"3dtype", "v", true},     {"3dtype", "VECTOR", true}, {"3dtype", "Vector", true},
        {"3dtype", "FACE", false}, {"3dtype", "", false},      {"3dtype", "vectors", false},
        {"n_sides", "2", true},    {"n_sides", 2, true},       {"n_sides", "2 sides", true},
        {"n_sides", "1", false},   {"n_sides", "3", false},    {"n_sides", "x", false},
    };
    auto l = line({0, 0}, {100, 0}, 0, 0);
    for (const Case &c : cases) {
        const bool type = QString(c.key) == "3dtype";
        // Start from the other state, so that a value left alone shows.
        type ? l->setIsVector(!c.expected) : l->setDoubleSided(!c.expected);
        // A known key is accepted even when its value isn't recognised; the value then falls back
        // to a face or one side. False is kept for unknown keys, as checked below.
        EXPECT_TRUE(l->setObject(c.value, c.key)) << c.key << " " << c.value.toString().toStdString();
        EXPECT_EQ(type ? l->isVector() : l->doubleSided(), c.expected)
            << c.key << " " << c.value.toString().toStdString();
    }
    l->setIsVector(true);
    l->setDoubleSided(true);
    // Reading gives one fixed spelling, whichever accepted form was entered, and the sides come
    // back as text.
    EXPECT_EQ(l->getObjectForKey("3dtype"), "vector");
    EXPECT_EQ(l->getObjectForKey("n_sides"), "2");
    EXPECT_FALSE(l->setObject(1, "no_such_key"));
    EXPECT_FALSE(l->getObjectForKey("no_such_key").isValid());
}

TEST_F(QVLine3dTest, InspectorHeightsAreLengthTexts)
{
    doc.world()->setRulerUnits("Scale Feet");
    auto l = line({0, 0}, {100, 0}, 144, 0);
    const QVariant text = l->getObjectForKey("start_z");
    EXPECT_EQ(text.typeId(), QMetaType::QString);
    // The text read from one height is entered as the other, so writing and parsing must agree.
    // The tolerance leaves room for rounding in the text.
    ASSERT_TRUE(l->setObject(text, "end_z"));
    EXPECT_NEAR(l->endZ(), 144, 0.01);
    // An overflowing length would give the section infinite bounds.
    ASSERT_TRUE(l->setObject("1e999", "end_z"));
    EXPECT_TRUE(std::isfinite(l->endZ()));
}

TEST_F(QVLine3dTest, InspectorListsSidesForFacesOnly)
{
    auto l = line({0, 0}, {100, 0}, 0, 0);
    RecordedProperties face;
    l->addToInspectableProperties(face, false);
    // Stops the test on a short list, where the start index size − 4 would be negative.
    ASSERT_GE(face.keys.size(), 4);
    EXPECT_EQ(face.keys.mid(face.keys.size() - 4), QStringList({"start_z", "end_z", "n_sides", "3dtype"}));
    EXPECT_TRUE(face.keys.contains("start_x")) << "the plain line's keys come first";

    l->setIsVector(true);
    RecordedProperties vector;
    l->addToInspectableProperties(vector, false);
    EXPECT_EQ(vector.keys.mid(vector.keys.size() - 3), QStringList({"start_z", "end_z", "3dtype"}));
    EXPECT_FALSE(vector.keys.contains("n_sides"));
}

TEST_F(QVLine3dTest, SectionPointsBoundsAndDepth)
{
    QVSectionLayer *front = doc.layerManager()->frontSectionLayer();
    QVSectionLayer *side = doc.layerManager()->sideSectionLayer();
    front->setOrigin(QPointF(5, 7));
    side->setOrigin(QPointF(-3, 2));
    auto l = line({40, 100}, {10, 300}, 0, 200);
    l->setStrokeWidth(2);

    // The front section puts plan x across and height up, each shifted by its origin: (40 + 5, 0 +
    // 7).
    EXPECT_EQ(l->startPointInSection(front), QPointF(45, 7));
    EXPECT_EQ(l->endPointInSection(front), QPointF(15, 207));
    // The end points span (15, 7) to (45, 207); the full stroke width of 2 is added on every side,
    // giving 34 by 204 from (13, 5).
    EXPECT_EQ(l->boundsInSectionLayer(front), QRectF(13, 5, 34, 204));
    // The side section takes plan y across instead: (100 − 3, 0 + 2).
    EXPECT_EQ(l->startPointInSection(side), QPointF(97, 2));
    EXPECT_EQ(l->endPointInSection(side), QPointF(297, 202));

    // The plan coordinate nearest the viewer: small y in front, large x from the side.
    EXPECT_EQ(l->z2DForSectionLayer(front), 100);
    EXPECT_EQ(l->z2DForSectionLayer(side), 40);
    // Reversing views the section from the opposite side, so the other end becomes the nearest: y
    // 300 instead of 100, x 10 instead of 40.
    front->setReversed(true);
    side->setReversed(true);
    EXPECT_EQ(l->z2DForSectionLayer(front), 300);
    EXPECT_EQ(l->z2DForSectionLayer(side), 10);
    // Mirrored, the start still carries the start height.
    front->setSectionSize(QSizeF(1000, 500));
    // Across, 45 becomes 1000 − 45 = 955; the vertical 7 is not mirrored.
    EXPECT_EQ(l->startPointInSection(front), QPointF(955, 7));
}

} // namespace
