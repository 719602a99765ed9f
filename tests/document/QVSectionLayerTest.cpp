// A section sheet: its rulers count from the world origin's projection at height 0, on the side
// of the sheet the section is seen from; its grid and snapping follow them. It sizes itself to
// what the plan projects, keeps its own view settings and platform state, and lets go of plan
// layers that are gone.
#include <gtest/gtest.h>

#include "DrawingFakes.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "document/QVSectionSheetView.h"
#include "document/QVViewSettingsModel.h"
#include "foundation/ZQBase64Codec.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UndoManager.h"

#include <QImage>
#include <QPainter>

#include <cmath>

// Checks where a section's rulers start, for the front and the side sheet, each plain and
// reversed. The front sheet takes the world origin's x and the side sheet its y, and height 0 lies
// at the sheet's own y origin. Both sheets come from one document, so each round sets again
// whatever it depends on.
TEST(QVSectionLayerTest, RulerOriginIsTheWorldOriginOnTheSheet)
{
    QVDocument document;
    document.world()->setOrigin(QPointF(300, 200));
    struct Case {
        bool front, reversed;
        QPointF rulerOrigin;
    };
    // With the sheet origin at (20, 10), the front counts from 20 + 300 = 320 and the side from 20
    // + 200 = 220. Reversed, the position is measured from the far edge: 500 - 320 = 180 and 500 -
    // 220 = 280.
    const Case cases[] = {{true, false, {320, 10}},
                          {false, false, {220, 10}},
                          // Reversed, 1000 wide at zoom 2: the sheet is 500 points across.
                          {true, true, {180, 10}},
                          {false, true, {280, 10}}};
    for (const Case &c : cases) {
        QVSectionLayer *section = c.front ? document.layerManager()->frontSectionLayer()
                                          : document.layerManager()->sideSectionLayer();
        section->setOrigin(QPointF(20, 10));
        section->setReversed(c.reversed);
        section->setSectionSize(QSizeF(1000, 400));
        section->viewSettings()->setZoom(2);
        EXPECT_EQ(section->rulerOrigin(), c.rulerOrigin) << c.front << c.reversed;
        // It is where the world origin at height 0 is drawn.
        const QPointF worldOrigin = document.world()->origin();
        // Ties the ruler to the drawing: convertPoint has to map the same world point to the same
        // place, or the rulers would be labelled away from what is drawn.
        EXPECT_EQ(section->convertPoint(QPointF(c.front ? worldOrigin.x() : worldOrigin.y(), 0)),
                  c.rulerOrigin);
    }

    // A sheet in no document counts from its own origin.
    auto loose = QVSectionLayer::sectionLayer(true);
    loose->setOrigin(QPointF(20, 10));
    EXPECT_EQ(loose->rulerOrigin(), QPointF(20, 10));
}

namespace
{
// Stands in for the section view: notes the frames it is given.
struct FrameRecorder : QVSectionSheetView {
    QList<QSizeF> frames;
    QList<bool> rulers;
    // Keeps each size in order, so a test sees a repeated or missing call as well as a wrong size.
    void setFrameSize(const QSizeF &size) override { frames << size; }
    void setShowingRulers(bool show) override { rulers << show; }
};

// A document with known measures for the sizing and drawing tests. The member order matters: the
// shapes hold a pointer to log, so it is declared before the document and destroyed after it, and
// side is fetched from the document, so it has to follow it.
struct SheetFixture {
    CallLog log;
    QVDocument document;
    QVSectionLayer *side = document.layerManager()->sideSectionLayer();

    SheetFixture()
    {
        document.world()->setDocumentSize(QSizeF(2000, 1500));
        document.world()->setMinimumSectionBottom(0);
        document.world()->setMinimumSectionTop(300);
        // Sheet sizes are multiplied by this zoom, which is why the side sheet's expected sizes
        // are doubled. The front sheet has its own settings and is not affected.
        side->viewSettings()->setZoom(2);
    }
    // An object of the first plan layer that projects into the section with these bounds.
    void project(const QRectF &bounds)
    {
        auto shape = std::make_shared<RecordingShape>("projected", &log, bounds);
        // Marks the shape as one that takes part in sections. It lives in the plan layer and not
        // in the sheet, unlike the notes that annotate adds.
        shape->sectional = true;
        document.layerManager()->layerAtIndex(0)->addObject(shape);
    }
    std::shared_ptr<RecordingShape> annotate(const QRectF &bounds, bool locked = false)
    {
        auto note = std::make_shared<RecordingShape>("note", &log, bounds);
        note->setLocked(locked);
        side->addObject(note);
        return note;
    }
};

// Wraps the inner elements in the smallest layer the tests read back, marked as a front section.
QString sectionXML(const QString &inner)
{
    return QStringLiteral("<layer><front>y</front>%1</layer>").arg(inner);
}

// Builds the text an osx_dict element holds: the dictionary as a keyed archive, then as Base64.
// The archive is dereferenced unchecked, so pass only values the archiver can encode.
QString archivedDictionary(const QVariantMap &dict)
{
    return ZQBase64Codec::encodeDataAsBase64(*KeyedArchiver::archivedData(QVariant(dict)));
}
} // namespace

TEST(QVSectionLayerTest, GridOffsetAndSnappingCountFromTheRulerOrigin)
{
    struct Case {
        double spacing;
        bool snap;
        QPointF point, snapped, gridOffset;
    };
    // The ruler origin is (323, 10) and the grid spacing 10, so the grid offset is the remainder,
    // (3, 0). Snapping steps by 5 here, half the spacing, and rounds down: x = 12 is 9 past the
    // offset, goes down to 5 and becomes 8, though 13 is nearer. x = 13 is 10 past it and stays.
    const Case cases[] = {
        {10, true, {12, 7}, {8, 5}, {3, 0}},
        {10, true, {13, 7}, {13, 5}, {3, 0}},
        {10, false, {12, 7}, {12, 7}, {3, 0}},
        // No spacing yet: no grid to offset and nothing to snap to.
        {0, true, {12, 7}, {12, 7}, {0, 0}},
    };
    for (const Case &c : cases) {
        QVDocument document;
        document.world()->setOrigin(QPointF(323, 0));
        document.world()->setSpacing(c.spacing);
        QVSectionLayer *front = document.layerManager()->frontSectionLayer();
        front->setOrigin(QPointF(0, 10));
        // The expected values below hold only for this origin, so the test stops here if it
        // differs.
        ASSERT_EQ(front->rulerOrigin(), QPointF(323, 10));
        front->viewSettings()->setSnapToGrid(c.snap);
        EXPECT_EQ(front->gridOffset(), c.gridOffset) << c.spacing;
        EXPECT_EQ(front->snappedPoint(c.point), c.snapped) << c.spacing << c.snap << c.point.x();
        // The plan's snapping is not the sheet's.
        EXPECT_FALSE(document.qvviewSettings()->snapToGrid());
    }
}

TEST(QVSectionLayerTest, SizingFitsTheSheetToWhatItProjects)
{
    SheetFixture f;
    FrameRecorder view;
    f.side->setSizeOfSectionView(&view, true);
    // The side sheet spans the plan's depth and the minimum section heights, plus 10.
    EXPECT_EQ(f.side->origin(), QPointF(0, 0));
    // Width is the plan's depth at zoom 2, 1500 * 2 = 3000. Height is (300 - 0 + 10) * 2 = 620.
    EXPECT_EQ(f.side->sectionSize(), QSizeF(3000, 620));
    EXPECT_EQ(view.frames, QList<QSizeF>{QSizeF(3000, 620)});
    EXPECT_TRUE(f.side->originInited());

    // Something hanging below the stage lifts the sheet; the annotations follow, locked or not.
    f.project(QRectF(0, -52, 10, 10));
    auto locked = f.annotate(QRectF(100, 100, 10, 10), true);
    auto loose = f.annotate(QRectF(200, 100, 10, 10));
    // The view may be null: the sheet is sized all the same, there is just nobody to tell.
    f.side->setSizeOfSectionView(nullptr, true);
    EXPECT_EQ(f.side->origin(), QPointF(0, 52));
    EXPECT_EQ(f.side->sectionSize(), QSizeF(3000, 724));
    // Annotations are stored in sheet coordinates, so they move by the change of the origin, 100 +
    // 52 = 152, without the zoom. A locked one must move too, or it would lose its place beside
    // the drawing, and it must still be locked afterwards.
    EXPECT_EQ(locked->location(), QPointF(100, 152));
    EXPECT_EQ(loose->location(), QPointF(200, 152));
    EXPECT_TRUE(locked->isLocked());
    EXPECT_FALSE(loose->isLocked());

    // The same objects again: nothing moves.
    f.side->setSizeOfSectionView(nullptr, true);
    // The shift is the difference between the new and the old origin, here 0. Adding the whole
    // origin each time would push the notes further with every sizing.
    EXPECT_EQ(locked->location(), QPointF(100, 152));

    // A plan reaching left of zero widens the front sheet by as much.
    QVSectionLayer *front = f.document.layerManager()->frontSectionLayer();
    f.project(QRectF(-30, 0, 10, 10));
    front->setSizeOfSectionView(nullptr, true);
    EXPECT_EQ(front->origin(), QPointF(30, 52));
    // The front sheet is at zoom 1: 2000 + 30 = 2030 wide and 310 + 52 = 362 high. The first
    // object still counts for the 52.
    EXPECT_EQ(front->sectionSize(), QSizeF(2030, 362));
}

TEST(QVSectionLayerTest, SizingMovesNothingUntilTheOriginWasSetOrWithoutOffsetting)
{
    struct Case {
        bool inited, canOffset;
        QPointF expected;
    };
    // Notes shift only when the origin was set before and offsetting is allowed. On the first
    // sizing there is no earlier origin that their places could refer to, so moving them would be
    // wrong.
    for (const Case &c : {Case{false, true, {100, 100}}, Case{true, false, {100, 100}},
                          Case{true, true, {100, 152}}}) {
        SheetFixture f;
        f.side->setOriginInited(c.inited);
        f.project(QRectF(0, -52, 10, 10));
        auto note = f.annotate(QRectF(100, 100, 10, 10), true);
        f.side->setSizeOfSectionView(nullptr, c.canOffset);
        // The origin itself is updated and marked as set in each case; the two flags decide only
        // about the notes.
        EXPECT_EQ(f.side->origin(), QPointF(0, 52));
        EXPECT_EQ(note->location(), c.expected) << c.inited << c.canOffset;
        EXPECT_TRUE(f.side->originInited());
    }
}

TEST(QVSectionLayerTest, PlatformDictionaryRoundTripsThroughXML)
{
    auto side = QVSectionLayer::sectionLayer(false);
    side->setFont(QStringLiteral("DejaVu Serif"), 14);
    side->viewSettings()->setWindowFrameRect(QRectF(10, 20, 700, 500));
    side->viewSettings()->setDocumentVisibleRect(QRectF(1.5, 2.5, 300, 200));
    const ZQXMLObjectPtr xml = side->xmlObject();
    // Kept as text so that the last check can compare a second writing with it: reading and
    // writing again must change nothing, also in parts not checked one by one.
    const QString written = xml->xmlString();
    auto back = QVSectionLayer::layerWithXMLObject(ZQXMLObject::rootWithString(written), nullptr);
    EXPECT_EQ(back->fontName(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(back->fontSize(), 14);
    EXPECT_EQ(back->viewSettings()->windowFrameRect(), QRectF(10, 20, 700, 500));
    EXPECT_EQ(back->viewSettings()->documentVisibleRect(), QRectF(1.5, 2.5, 300, 200));
    EXPECT_EQ(back->xmlObject()->xmlString(), written);
}

TEST(QVSectionLayerTest, PlatformDictionaryTakesOnlyWholeRectanglesAndSkipsWhatDoesNotDecode)
{
    // The two rectangles are stored as eight separate numbers, and each rectangle is taken only if
    // its own four are there and are numbers.
    const QVariantMap whole{{"wframe_x", 1.0}, {"wframe_y", 2.0}, {"wframe_w", 3.0}, {"wframe_h", 4.0},
                            {"wscroll_x", 5.0}, {"wscroll_y", 6.0}, {"wscroll_w", 7.0}, {"wscroll_h", 8.0}};
    QVariantMap threeFrameNumbers = whole;
    // One missing number drops the whole frame rectangle, not just its height, while the scroll
    // rectangle is still read.
    threeFrameNumbers.remove("wframe_h");
    QVariantMap textForANumber = whole;
    // The text "7" is not converted; a value of the wrong type counts as missing.
    textForANumber.insert("wscroll_w", QStringLiteral("7"));
    struct Case {
        const char *what;
        QString dict;
        QRectF frame, visible;
    };
    const QRectF none(0, 0, 0, 0);
    const Case cases[] = {
        {"whole", archivedDictionary(whole), {1, 2, 3, 4}, {5, 6, 7, 8}},
        {"three frame numbers", archivedDictionary(threeFrameNumbers), none, {5, 6, 7, 8}},
        {"text for a number", archivedDictionary(textForANumber), {1, 2, 3, 4}, none},
        {"not an archive", QStringLiteral("YWJj"), none, none},
        {"not Base64", QStringLiteral("%%%"), none, none},
        {"an archived text", ZQBase64Codec::encodeDataAsBase64(*KeyedArchiver::archivedData(QVariant("x"))), none,
         none},
        {"truncated", archivedDictionary(whole).left(40), none, none},
        {"empty", QString(), none, none},
    };
    for (const Case &c : cases) {
        const QString text = sectionXML(QStringLiteral("<names>n</names><osx_dict>%1</osx_dict>").arg(c.dict));
        auto layer = QVSectionLayer::layerWithXMLObject(ZQXMLObject::rootWithString(text), nullptr);
        // The front flag and the names setting come from ordinary elements, so these two checks
        // show that a bad dictionary does not stop the rest of the layer from being read.
        EXPECT_TRUE(layer->isFront()) << c.what;
        EXPECT_FALSE(layer->showNames()) << c.what;
        EXPECT_EQ(layer->viewSettings()->windowFrameRect(), c.frame) << c.what;
        EXPECT_EQ(layer->viewSettings()->documentVisibleRect(), c.visible) << c.what;
        // None of the dictionaries holds a font, so the size stays at its default of 9.
        EXPECT_EQ(layer->fontSize(), 9) << c.what;
        // What is written back is our own archive, never the text read.
        const QString written = layer->xmlObject()->xmlString();
        EXPECT_TRUE(written.contains(QStringLiteral("<osx_dict>"))) << c.what;
        if (!c.dict.isEmpty()) {
            EXPECT_FALSE(written.contains(QStringLiteral("<osx_dict>%1</osx_dict>").arg(c.dict))) << c.what;
        }
    }
}

TEST(QVSectionLayerTest, AZoomThatIsNotPositiveReadsAsOne)
{
    // Covers zero, a negative, the two values that are not finite, and a text that is no number.
    for (const char *zoom : {"0", "-2", "nan", "inf", "x"}) {
        const QString text = sectionXML(QStringLiteral("<zoom>%1</zoom><reverse>y</reverse><ssize_w>400</ssize_w>")
                                            .arg(QLatin1String(zoom)));
        auto layer = QVSectionLayer::layerWithXMLObject(ZQXMLObject::rootWithString(text), nullptr);
        EXPECT_EQ(layer->viewSettings()->zoom(), 1) << zoom;
        // The sheet is not mirrored out of sight.
        EXPECT_EQ(layer->convertPoint(QPointF(100, 0)), QPointF(300, 0)) << zoom;
    }
    // The same rule for the keyed archive, which is read by other code than the XML. The layer is
    // given the bad zoom directly, and what counts is the value after the round trip.
    for (double zoom : {0.0, -2.0, std::nan("")}) {
        auto layer = QVSectionLayer::sectionLayer(true);
        layer->viewSettings()->setZoom(zoom);
        KeyedArchiver coder;
        layer->encodeWithCoder(coder);
        KeyedUnarchiver reader(*coder.encodedData(), {});
        QVSectionLayer back;
        // The values below mean nothing if decoding failed, so the test stops here.
        ASSERT_TRUE(back.initWithCoder(reader)) << zoom;
        EXPECT_EQ(back.viewSettings()->zoom(), 1) << zoom;
    }
}

TEST(QVSectionLayerTest, ObjectsOfAHiddenPlanLayerAreNotSelectable)
{
    SheetFixture f;
    auto plan = std::make_shared<QVLayer>();
    f.document.layerManager()->addLayer(plan);
    auto shown = f.annotate(QRectF(0, 0, 10, 10));
    auto ofPlan = f.annotate(QRectF(0, 0, 10, 10));
    // The note stays in the section sheet's own list; this is just a link to the plan layer it
    // belongs with, and that layer's visibility then counts for it.
    ofPlan->setPlanLayer(plan.get());
    EXPECT_EQ(f.side->selectableObjects(), (QVShapeList{shown, ofPlan}));
    plan->setShow(false);
    // Hiding the plan layer filters the note out of the selection without removing it from the
    // sheet.
    EXPECT_EQ(f.side->selectableObjects(), QVShapeList{shown});
}

TEST(QVSectionLayerTest, APlanLayerThatIsGoneForGoodLeavesItsObjectsWithoutOne)
{
    SheetFixture f;
    auto plan = std::make_shared<QVLayer>();
    plan->setName(QStringLiteral("Gone"));
    f.document.layerManager()->addLayer(plan);
    auto note = f.annotate(QRectF(0, 0, 10, 10));
    note->setPlanLayer(plan.get());
    plan->setShow(false);
    f.document.layerManager()->removeLayer(plan);
    // The undo history still holds it: the link stands.
    EXPECT_EQ(note->planLayer(), plan.get());
    // The layer lives as long as something shares it. Both this pointer and the undo history must
    // let go before it is destroyed, and then the note's link has to read as null instead of
    // pointing at freed memory.
    plan.reset();
    f.document.undoManager()->removeAllActions();

    EXPECT_EQ(note->planLayer(), nullptr);
    // The layer was hidden when it went, yet the note can be selected again, since a note without
    // a plan layer is not filtered.
    EXPECT_EQ(f.side->selectableObjects(), QVShapeList{note});
    QVShapeView *noView = nullptr;
    // The result is not looked at; the call makes hit testing follow the link after the layer is
    // gone.
    f.side->objectUnderMousePoint(QPointF(5, 5), false, noView);
    QImage image(8, 8, QImage::Format_ARGB32);
    QPainter painter(&image);
    // Empties the log so that the next check sees only what this one drawing adds.
    f.log.entries.clear();
    f.side->drawAllInRect(painter, QRectF(-100, -100, 400, 400));
    EXPECT_EQ(f.log.entries, QStringList{"note"});
    // A layer that is gone must not be written as a reference, which could not be resolved on
    // reading.
    EXPECT_FALSE(note->xmlObject()->oneForQuery(QStringLiteral("<shape><p_layer>")));
}

TEST(QVSectionLayerTest, RemovingItsShapesFromTheUndoManagerLeavesThePlansSteps)
{
    SheetFixture f;
    UndoManager &undo = *f.document.undoManager();
    undo.removeAllActions();
    auto note = f.annotate(QRectF(0, 0, 10, 10));
    auto planned = std::make_shared<RecordingShape>("planned", &f.log);
    f.document.layerManager()->layerAtIndex(0)->addObject(planned);
    // Clears whatever the set-up has registered, so that the group below is the one thing to undo.
    undo.removeAllActions();
    QStringList undone;
    // Both steps share one group on purpose: removing the note's step must reach inside the group
    // and leave the other step in place.
    undo.beginUndoGrouping();
    undo.registerUndoWithObject<QVShape>(*note, [&undone](QVShape &) { undone << "note"; });
    undo.registerUndoWithObject<QVShape>(*planned, [&undone](QVShape &) { undone << "planned"; });
    undo.endUndoGrouping();

    f.side->removeShapesFromUndoManager(undo);
    // The group still holds the plan's step and so must not vanish with the note's.
    ASSERT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(undone, QStringList{"planned"});
}

TEST(QVSectionLayerTest, RulersAreShownThroughTheViewOnly)
{
    // Without a view the flag is left alone.
    SheetFixture f;
    f.side->setShowRulers(true);
    EXPECT_FALSE(f.side->viewSettings()->showRulers());
    // The plan's rulers are a separate setting and stay as they were too.
    EXPECT_FALSE(f.document.qvviewSettings()->showRulers());
}

TEST(QVSectionLayerTest, AnObjectOfADimmedPlanLayerDrawsLighterOnTheSheet)
{
    SheetFixture f;
    auto plan = std::make_shared<QVLayer>();
    f.document.layerManager()->addLayer(plan);
    plan->setDim(true);
    auto square = plainShape(QRectF(2, 2, 6, 6));
    square->setFillColor(Color::blackColor());
    // Without a stroke the pixel read below shows the fill alone.
    square->setDrawStroke(false);
    square->setPlanLayer(plan.get());
    f.side->addObject(square);
    QImage image(10, 10, QImage::Format_ARGB32);
    // A new QImage has undefined contents, and the lightened colour is judged against white.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        f.side->drawAllInRect(painter, QRectF(0, 0, 10, 10));
    }
    // Black at 0.75 of the way to white.
    EXPECT_NEAR(qRed(image.pixel(5, 5)), 191, 2);
    EXPECT_EQ(image.pixel(0, 0), QColor(Qt::white).rgba());
}

TEST(QVSectionLayerTest, AHiddenSheetsOwnObjectsAreNotHitWhileProjectedOnesStillAre)
{
    SheetFixture f;
    auto note = f.annotate(QRectF(0, 0, 10, 10));
    QVShapeView *noView = nullptr;
    EXPECT_EQ(f.side->objectUnderMousePoint(QPointF(5, 5), false, noView), note.get());
    f.side->setShow(false);
    // With nothing projected yet, a hidden sheet gives no hit at all.
    EXPECT_EQ(f.side->objectUnderMousePoint(QPointF(5, 5), false, noView), nullptr);

    // The plan's objects answer first, shown sheet or not.
    f.project(QRectF(0, 0, 10, 10));
    // The shape that project has just added is the last one in the first plan layer.
    QVShape *projected = f.document.layerManager()->layerAtIndex(0)->objects().last().get();
    EXPECT_EQ(f.side->objectUnderMousePoint(QPointF(5, 5), false, noView), projected);
}

namespace
{
// A projected object that leaves the painter as an instrument's disc once did: no pen, a
// brush, faint and moved.
class PainterSpoiler : public RecordingShape
{
public:
    using RecordingShape::RecordingShape;
    // Changes the painter and does not restore it, so whoever calls it has to save and restore
    // around the call.
    void drawWithSection(QPainter &painter, QVShapeSectionLayer *, const QRectF &) override
    {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::red);
        painter.setOpacity(0.1);
        painter.translate(40, 0);
    }
};

// Notes the painter it is drawn with.
class PainterWitness : public RecordingShape
{
public:
    using RecordingShape::RecordingShape;
    void drawWithSection(QPainter &painter, QVShapeSectionLayer *, const QRectF &) override
    {
        penStyle = painter.pen().style();
        brushStyle = painter.brush().style();
        opacity = painter.opacity();
        transform = painter.worldTransform();
    }
    // The starting values differ from what the test expects of pen, brush and opacity, so a
    // witness that was never drawn fails too.
    Qt::PenStyle penStyle = Qt::NoPen;
    Qt::BrushStyle brushStyle = Qt::SolidPattern;
    double opacity = 0;
    QTransform transform;
};
} // namespace

TEST(QVSectionLayerTest, EachProjectedObjectFindsThePainterAsTheSheetLeftIt)
{
    SheetFixture f;
    QVLayer &plan = *f.document.layerManager()->layerAtIndex(0);
    auto spoiler = std::make_shared<PainterSpoiler>("spoiler", &f.log, QRectF(0, 0, 10, 10));
    auto witness = std::make_shared<PainterWitness>("witness", &f.log, QRectF(20, 0, 10, 10));
    spoiler->sectional = witness->sectional = true;
    // The spoiler goes in first so that it is drawn just before the witness.
    plan.addObject(spoiler);
    plan.addObject(witness);
    // Drawn in the other order, the witness would see a fresh painter and the test would prove
    // nothing, so this has to hold first.
    ASSERT_TRUE(QVLayer::drawsSectionForward(*f.side));

    QImage image(100, 100, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black));
    // Taken before drawing, to compare with what the witness finds: a leaked translate(40, 0)
    // would show up as a different transform.
    const QTransform sheet = painter.worldTransform();
    f.document.layerManager()->drawLayersForSection(painter, f.side, QRectF(-100, -100, 400, 400));
    EXPECT_EQ(witness->penStyle, Qt::SolidLine);
    EXPECT_EQ(witness->brushStyle, Qt::NoBrush);
    EXPECT_EQ(witness->opacity, 1);
    EXPECT_EQ(witness->transform, sheet);
    // And the caller gets it back as it gave it.
    EXPECT_EQ(painter.pen().style(), Qt::SolidLine);
    EXPECT_EQ(painter.opacity(), 1);
}
