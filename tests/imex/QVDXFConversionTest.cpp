// Guards the conversion of a read DXF drawing into the plot: lengths by unit and ruler unit,
// the page grown to hold what was on it, the header extents and what was added (an import that
// adds nothing changes nothing, and one undo takes the whole import back), one new layer per
// DXF layer of this import, colour index numbers and BYLAYER, the minimum-size rule and its own
// count, each drawing entity's shape (justified texts at their alignment point, multi-line
// texts by their attachment point, multilines closed by their flags), messages told once per
// kind with a count, the MTEXT text operations, and damaged input (missing codes, counts that
// disagree, a POLYLINE without SEQEND, coordinates out of range) making nothing without harm.
#include "SharedTestData.h"
#include "TextInk.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQStatusReporter.h"
#include "imex/QVDXF2DocumentImporter.h"
#include "platform/BezierPath.h"
#include "platform/Geometry.h"
#include "platform/PointText.h"
#include "platform/UndoManager.h"
#include "positions/QVLine3d.h"
#include "shapes/QVGroup.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVOvalShape.h"
#include "shapes/QVPathShape.h"
#include "shapes/QVToolDefaults.h"
#include "text/QVTextfield.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>

namespace
{

using Pairs = std::vector<std::pair<int, QString>>;

// A DXF text: the header's extents when given, a LAYER table, and the entities.
QString dxfText(const std::vector<Pairs> &entities, const Pairs &header = {},
                const std::vector<std::pair<QString, int>> &layerColors = {})
{
    QString text;
    const auto pair = [&text](int code, const QString &value) { text += QStringLiteral("%1\n%2\n").arg(code).arg(value); };
    if (!header.empty()) {
        pair(0, "SECTION");
        pair(2, "HEADER");
        for (const auto &[code, value] : header)
            pair(code, value);
        pair(0, "ENDSEC");
    }
    if (!layerColors.empty()) {
        pair(0, "SECTION");
        pair(2, "TABLES");
        pair(0, "TABLE");
        pair(2, "LAYER");
        for (const auto &[name, color] : layerColors) {
            pair(0, "LAYER");
            pair(2, name);
            pair(62, QString::number(color));
        }
        pair(0, "ENDTAB");
        pair(0, "ENDSEC");
    }
    pair(0, "SECTION");
    pair(2, "ENTITIES");
    for (const Pairs &entity : entities)
        for (const auto &[code, value] : entity)
            pair(code, value);
    pair(0, "ENDSEC");
    pair(0, "EOF");
    return text;
}

Pairs line(double x0, double y0, double x1, double y1, const QString &layer = "0")
{
    return {{0, "LINE"}, {8, layer}, {10, QString::number(x0)}, {20, QString::number(y0)},
            {11, QString::number(x1)}, {21, QString::number(y1)}};
}

Pairs with(Pairs entity, const Pairs &more)
{
    entity.insert(entity.end(), more.begin(), more.end());
    return entity;
}

class QVDXFConversionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world()->setRulerUnits(QVDocumentWorldSpace::kInches);
        document.setDocumentSize(QSizeF(1000, 1000));
        world()->setOrigin(QPointF(0, 0));
        world()->setFlip(false);
        observer = ZQStatusReporter::addStatusObserver([this](const QString &message, quint64 level) {
            if (!message.isEmpty())
                told << QStringLiteral("%1:%2").arg(level).arg(message);
        });
    }
    void TearDown() override { ZQStatusReporter::removeStatusObserver(observer); }

    QVDocumentWorldSpace *world() { return document.world(); }

    // Reads the text and converts it: unit code 2, scale 100 unless set before.
    QVDXF2DocumentImporter &import(const QString &text)
    {
        importer = std::make_unique<QVDXF2DocumentImporter>();
        importer->setDXFUnits(units);
        importer->setImportScale(100);
        importer->setMinSize(minSize);
        importer->setImportIsUndoable(true);
        EXPECT_TRUE(importer->readFromString(text));
        importer->setDelegate(&document);
        importer->importToDelegate();
        return *importer;
    }

    // The shapes of the import's layers, in order.
    QVShapeList shapes() const
    {
        QVShapeList all;
        for (const auto &layer : importer->importedLayers())
            all.append(layer->objects());
        return all;
    }
    template <class T> std::shared_ptr<T> only()
    {
        const QVShapeList all = shapes();
        EXPECT_EQ(all.size(), 1);
        return all.size() == 1 ? std::dynamic_pointer_cast<T>(all.front()) : nullptr;
    }
    QString completion() const
    {
        return importer->closingAlert() ? importer->closingAlert()->informativeText : QString();
    }

    QVDocument document;
    std::unique_ptr<QVDXF2DocumentImporter> importer;
    int units = 2;
    double minSize = 0;
    int observer = 0;
    QStringList told;
};

std::vector<QPointF> pathPoints(const BezierPath &path)
{
    std::vector<QPointF> points;
    for (const auto &element : path.elements())
        if (element.type != BezierPath::ClosePathElement)
            points.push_back(element.points[element.type == BezierPath::CurveToElement ? 2 : 0]);
    return points;
}

} // namespace

TEST_F(QVDXFConversionTest, LengthsFollowTheUnitItemAndTheRulerUnit)
{
    struct Case {
        int units;
        QString ruler;
        double scale;
        double length;
        double points;
    };
    const Case cases[] = {
        {3, QVDocumentWorldSpace::kScaleFeet, 1, 1000, 59.1},    // the table's 0.0591, not 1.5/25.4
        {3, QVDocumentWorldSpace::kInches, 1, 1000, 2835},
        {5, QVDocumentWorldSpace::kScaleMeters, 1, 2, 113.4},
        {1, QVDocumentWorldSpace::kCentimeters, 0.5, 1, 432},
        {2, QVDocumentWorldSpace::kScaleFeet, 1, 37, 37},
        {9, QVDocumentWorldSpace::kInches, 2, 10, 20},           // an unknown code is "none"
    };
    QVDXF2DocumentImporter converter;
    for (const Case &c : cases) {
        world()->setRulerUnits(c.ruler);
        converter.setDXFUnits(c.units);
        EXPECT_NEAR(converter.convertDXFUnits(c.length, document, c.scale), c.points, 1e-9) << c.units;
    }
}

TEST_F(QVDXFConversionTest, HeaderExtentsGrowThePageWithTheImport)
{
    const Pairs extents = {{9, "$EXTMIN"}, {10, "-100"}, {20, "-50"}, {9, "$EXTMAX"}, {10, "400"}, {20, "300"}};
    document.setDocumentSize(QSizeF(300, 200));
    import(dxfText({line(0, 0, 10, 0)}, extents));
    EXPECT_EQ(world()->documentSize(), QSizeF(500, 350));
    EXPECT_EQ(world()->origin(), QPointF(100, 50));
    // The line was placed from the origin and moved with it as the page grew.
    auto shape = std::dynamic_pointer_cast<QVLineShape>(shapes().value(0));
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->start(), QPointF(100, 50));

    // A larger page that holds the extents is kept, and nothing moves.
    document.setDocumentSize(QSizeF(1000, 1000));
    world()->setOrigin(QPointF(100, 100));
    import(dxfText({line(0, 0, 10, 0)}, extents));
    EXPECT_EQ(world()->documentSize(), QSizeF(1000, 1000));
    EXPECT_EQ(world()->origin(), QPointF(100, 100));

    // Extents that are no size (an empty drawing's sentinels, damage) leave the page alone.
    const Pairs huge = {{9, "$EXTMIN"}, {10, "1e20"}, {20, "1e20"}, {9, "$EXTMAX"}, {10, "-1e20"}, {20, "nan"}};
    import(dxfText({line(0, 0, 10, 0)}, huge));
    EXPECT_EQ(world()->documentSize(), QSizeF(1000, 1000));
}

TEST_F(QVDXFConversionTest, WhatLiesLeftOfThePageMovesTheOriginAfterTheImport)
{
    document.setDocumentSize(QSizeF(300, 200));
    import(dxfText({line(-20, 10, 50, 10)}));
    EXPECT_EQ(world()->origin(), QPointF(20, 0));
    auto shape = std::dynamic_pointer_cast<QVLineShape>(shapes().value(0));
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->start(), QPointF(0, 10));
    // The page grows by what moved it, so its right edge stays on it.
    EXPECT_EQ(world()->documentSize(), QSizeF(320, 200));
    // Only a larger need grows the page.
    import(dxfText({line(0, 0, 450, 260)}));
    EXPECT_EQ(world()->documentSize(), QSizeF(470, 260));
}

TEST_F(QVDXFConversionTest, EachDXFLayerBecomesANewLayerOfThisImport)
{
    const qsizetype before = document.layerManager()->layers().size();
    Pairs unnamed = line(0, 0, 10, 0);
    unnamed.erase(unnamed.begin() + 1);
    const auto names = [this] {
        QStringList list;
        for (const auto &layer : importer->importedLayers())
            list << layer->name() + u':' + QString::number(layer->objects().size());
        return list;
    };
    import(dxfText({line(0, 0, 10, 0, "Walls"), line(0, 0, 10, 0, "walls"), unnamed}));
    EXPECT_EQ(names(), QStringList({"Walls:2", "walls:1"}));
    EXPECT_EQ(document.layerManager()->layers().size(), before + 2);
    // The whole import is one undo step.
    ASSERT_TRUE(document.undoManager()->canUndo());
    document.undoManager()->undo();
    EXPECT_EQ(document.layerManager()->layers().size(), before);
    for (const auto &layer : importer->importedLayers())
        EXPECT_EQ(document.layerManager()->indexOfLayer(layer.get()), NotFound);
    import(dxfText({line(0, 0, 10, 0, "Walls"), line(0, 0, 10, 0, "walls"), unnamed}));

    const QString defaultName = QVLayer().name();
    import(dxfText({unnamed, line(0, 0, 10, 0, "Walls"), line(0, 0, 10, 0, "walls")}));
    EXPECT_EQ(names(), QStringList({defaultName + ":1", "Walls:1", "walls:1"}));
    // A second import of the same names makes a second set.
    EXPECT_EQ(document.layerManager()->layers().size(), before + 5);
}

TEST_F(QVDXFConversionTest, ColourIndexNumbersBecomeColours)
{
    QVDXF2DocumentImporter &converter = import(dxfText({line(0, 0, 1, 1)}, {}, {{"Walls", 1}, {"Off", -5}}));
    ASSERT_EQ(converter.colorTable().size(), 256u);
    EXPECT_EQ(converter.colorForIndex(1), Color(1, 0, 0));
    EXPECT_EQ(converter.colorForIndex(5), Color(0, 0, 1));
    struct Case {
        Pairs entity;
        Color color;
    };
    const Color black(0, 0, 0);
    const Case cases[] = {
        {{{8, "WALLS"}, {62, "256"}}, converter.colorForIndex(1)},   // the table ignores case
        {{{8, "Walls"}, {62, "BYLAYER"}}, converter.colorForIndex(1)},
        {{{8, "Nowhere"}, {62, "256"}}, converter.colorForIndex(0)},
        {{{8, "Off"}, {62, "256"}}, black},
        {{{62, "256"}}, black},                                       // no row 256
        {{{8, "Walls"}}, converter.colorForIndex(1)},               // no 62 is BYLAYER
        {{{8, "Nowhere"}}, converter.colorForIndex(0)},
        {{}, converter.colorForIndex(0)},
        {{{62, "3"}}, converter.colorForIndex(3)},
        {{{62, "7"}}, QVToolDefaults::strokeColorForType(5)},
        {{{62, "300"}}, black},
        {{{62, "-3"}}, black},
    };
    for (const Case &c : cases) {
        QVDXFEntities list("ENTITIES");
        list.addObjectWithCode(0, QStringLiteral("LINE"));
        for (const auto &[code, value] : c.entity)
            list.addObjectWithCode(code, value);
        EXPECT_EQ(converter.colorForEntity(*list.objects().front().section()), c.color)
            << list.dxfString().toStdString();
    }
    EXPECT_NE(QVToolDefaults::strokeColorForType(5), converter.colorForIndex(7));
}

TEST_F(QVDXFConversionTest, TheMinimumSizeDropsSmallShapesAndCountsThemApart)
{
    const Pairs circle2 = {{0, "CIRCLE"}, {10, "50"}, {20, "50"}, {40, "2"}};
    const Pairs circle10 = {{0, "CIRCLE"}, {10, "50"}, {20, "50"}, {40, "10"}};
    minSize = 5;
    import(dxfText({line(0, 0, 6, 0), circle2, {{0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, "x"}}}));
    ASSERT_EQ(shapes().size(), 2);
    EXPECT_TRUE(std::dynamic_pointer_cast<QVLineShape>(shapes().front()));
    EXPECT_TRUE(std::dynamic_pointer_cast<QVTextfield>(shapes().back()));
    EXPECT_EQ(completion(),
              "2 of 3 entities imported.\n1 entity smaller than the minimum size was left out.");
    minSize = 25;
    import(dxfText({circle10}));
    EXPECT_TRUE(shapes().empty());
    minSize = 20;
    import(dxfText({circle10}));
    EXPECT_EQ(shapes().size(), 1);
}

TEST_F(QVDXFConversionTest, LinesAreFlatOrVectorsByTheirHeights)
{
    units = 0;
    world()->setRulerUnits(QVDocumentWorldSpace::kInches);
    world()->setOrigin(QPointF(10, 20));
    units = 2;
    import(dxfText({line(0, 0, 100, 0)}));
    auto flat = only<QVLineShape>();
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->start(), QPointF(10, 20));
    EXPECT_EQ(flat->end(), QPointF(110, 20));
    EXPECT_FALSE(std::dynamic_pointer_cast<QVLine3d>(flat));

    struct Case {
        Pairs heights;
        bool vector;
    };
    const Case cases[] = {
        {{{30, "0"}, {31, "0"}}, false},
        {{{30, "5"}}, false},
        {{{30, "5"}, {31, "0"}}, true},
    };
    for (const Case &c : cases) {
        import(dxfText({with(line(0, 0, 100, 0), c.heights)}));
        auto shape = only<QVLineShape>();
        ASSERT_TRUE(shape);
        auto vector = std::dynamic_pointer_cast<QVLine3d>(shape);
        EXPECT_EQ(bool(vector), c.vector);
        if (vector) {
            EXPECT_TRUE(vector->isVector());
            EXPECT_EQ(vector->startZ(), 5);
            EXPECT_EQ(vector->endZ(), 0);
        }
    }
}

TEST_F(QVDXFConversionTest, ArcsCirclesAndEllipsesOnAFlippedPage)
{
    world()->setFlip(true);
    document.setDocumentSize(QSizeF(1000, 800));
    import(dxfText({{{0, "ARC"}, {10, "100"}, {20, "100"}, {40, "50"}, {50, "0"}, {51, "90"}}}));
    auto arc = only<QVPathShape>();
    ASSERT_TRUE(arc && arc->path());
    EXPECT_FALSE(arc->drawFill());
    // From 270 to 360 degrees about the mirrored centre (100, 700).
    const auto points = pathPoints(*arc->path());
    EXPECT_NEAR(points.front().x(), 100, 1e-6);
    EXPECT_NEAR(points.front().y(), 650, 1e-6);
    EXPECT_NEAR(points.back().x(), 150, 1e-6);
    EXPECT_NEAR(points.back().y(), 700, 1e-6);

    import(dxfText({{{0, "CIRCLE"}, {10, "100"}, {20, "100"}, {40, "10"}}}));
    auto oval = only<QVOvalShape>();
    ASSERT_TRUE(oval);
    EXPECT_EQ(oval->location(), QPointF(90, 690));
    EXPECT_EQ(oval->size(), QSizeF(20, 20));
    EXPECT_FALSE(oval->drawFill());

    // A whole ellipse: 0 to 2 pi, in steps of 0.1 radian.
    import(dxfText({{{0, "ELLIPSE"}, {10, "100"}, {20, "100"}, {11, "40"}, {21, "0"}, {40, "0.5"},
                     {41, "0"}, {42, "6.283185307"}}}));
    auto ellipse = only<QVPathShape>();
    ASSERT_TRUE(ellipse && ellipse->path());
    EXPECT_EQ(ellipse->path()->elementCount(), 64);
    EXPECT_NEAR(ellipse->bounds().width(), 80, 0.5);
    EXPECT_NEAR(ellipse->bounds().height(), 40, 0.5);
    EXPECT_NEAR(ellipse->bounds().center().y(), 700, 0.5);

    // A turned one: the end of its major axis lies where the drawing puts it, mirrored.
    import(dxfText({{{0, "ELLIPSE"}, {10, "100"}, {20, "100"}, {11, "30"}, {21, "40"}, {40, "0.2"},
                     {41, "0"}, {42, "6.283185307"}}}));
    auto turned = only<QVPathShape>();
    ASSERT_TRUE(turned && turned->path());
    const QPointF first = pathPoints(*turned->path()).front();
    EXPECT_NEAR(first.x(), 130, 0.01);
    EXPECT_NEAR(first.y(), 660, 0.01);

    // An arc written across the parameter 0 (end below start) still draws.
    world()->setFlip(false);
    import(dxfText({{{0, "ELLIPSE"}, {10, "100"}, {20, "100"}, {11, "40"}, {21, "0"}, {40, "0.5"},
                     {41, "5.5"}, {42, "0.5"}}}));
    auto across = only<QVPathShape>();
    ASSERT_TRUE(across && across->path());
    EXPECT_GT(across->path()->elementCount(), 10);
}

TEST_F(QVDXFConversionTest, PolylinesSplinesMultilinesAndFaces)
{
    const Pairs closedLW = {{0, "LWPOLYLINE"}, {90, "3"}, {70, "1"}, {10, "0"}, {20, "0"}, {10, "100"},
                            {20, "0"}, {10, "100"}, {20, "100"}};
    import(dxfText({closedLW}));
    auto lw = only<QVPathShape>();
    ASSERT_TRUE(lw && lw->path());
    EXPECT_EQ(lw->path()->elementCount(), 4);   // a move and three segments
    EXPECT_EQ(pathPoints(*lw->path()).back(), QPointF(0, 0));

    const Pairs vertex3 = {{0, "VERTEX"}, {10, "0"}, {20, "0"}, {30, "0"}};
    const Pairs vertex3b = {{0, "VERTEX"}, {10, "100"}, {20, "0"}, {30, "10"}};
    const Pairs vertex3c = {{0, "VERTEX"}, {10, "100"}, {20, "100"}, {30, "20"}};
    import(dxfText({{{0, "POLYLINE"}, {70, "9"}}, vertex3, vertex3b, vertex3c, {{0, "SEQEND"}}}));
    auto group = only<QVGroup>();
    ASSERT_TRUE(group);
    ASSERT_EQ(group->objects().size(), 3u);
    for (const auto &member : group->objects())
        EXPECT_TRUE(std::dynamic_pointer_cast<QVLine3d>(member));
    EXPECT_EQ(completion(), "5 entities imported.");

    // A 2-D polyline lands on its own layer, whatever layer its SEQEND or the next record names;
    // a record that converts nothing (SEQEND, POINT) makes no layer of its own.
    const Pairs polylineA = {{0, "POLYLINE"}, {8, "A"}, {70, "0"}};
    const Pairs vertexA1 = {{0, "VERTEX"}, {8, "A"}, {10, "0"}, {20, "0"}};
    const Pairs vertexA2 = {{0, "VERTEX"}, {8, "A"}, {10, "50"}, {20, "0"}};
    const Pairs pointC = {{0, "POINT"}, {8, "C"}, {10, "0"}, {20, "0"}};
    for (const Pairs &after : {Pairs{{0, "SEQEND"}, {8, "B"}}, pointC}) {
        import(dxfText({polylineA, vertexA1, vertexA2, after, pointC}));
        ASSERT_EQ(importer->importedLayers().size(), 1u);
        EXPECT_EQ(importer->importedLayers()[0]->name(), "A");
        EXPECT_EQ(importer->importedLayers()[0]->objects().size(), 1);
    }

    import(dxfText({{{0, "SPLINE"}, {74, "4"}, {70, "0"}, {11, "0"}, {21, "0"}, {11, "10"}, {21, "0"},
                     {11, "20"}, {21, "10"}, {11, "30"}, {21, "10"}}}));
    auto spline = only<QVPathShape>();
    ASSERT_TRUE(spline && spline->path());
    const auto &elements = spline->path()->elements();
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_EQ(elements[2].type, BezierPath::CurveToElement);
    // The earlier imports' line bounds moved the origin a little.
    const QPointF origin = world()->origin();
    EXPECT_EQ(elements[2].points[0], origin + QPointF(15, 5));
    EXPECT_EQ(elements[2].points[1], origin + QPointF(15, 5));
    EXPECT_EQ(elements[2].points[2], origin + QPointF(20, 10));

    import(dxfText({{{0, "MLINE"}, {10, "0"}, {20, "0"}, {72, "2"}, {71, "3"}, {11, "10"}, {21, "0"},
                     {11, "10"}, {21, "10"}}}));
    auto mline = only<QVPathShape>();
    ASSERT_TRUE(mline && mline->path());
    EXPECT_EQ(mline->path()->elementCount(), 4);

    const Pairs face3 = {{0, "3DFACE"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "10"}, {21, "0"}, {31, "0"},
                         {12, "10"}, {22, "10"}, {32, "5"}};
    import(dxfText({with(face3, {{13, "0"}, {23, "10"}, {33, "5"}}), face3}));
    EXPECT_EQ(shapes().size(), 7);
    for (const auto &edge : shapes())
        EXPECT_TRUE(std::dynamic_pointer_cast<QVLine3d>(edge));
}

TEST_F(QVDXFConversionTest, WhatMakesNothingIsCountedAndSaid)
{
    const Pairs shortLW = {{0, "LWPOLYLINE"}, {90, "4"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "0"}, {10, "1"}, {20, "1"}};
    const Pairs noRadius = {{0, "CIRCLE"}, {10, "0"}, {20, "0"}};
    const Pairs notANumber = {{0, "LINE"}, {10, "nan"}, {20, "0"}, {11, "1"}, {21, "0"}};
    const Pairs tooFar = line(0, 0, 1e300, 0);
    import(dxfText({shortLW, noRadius, notANumber, tooFar, {{0, "POINT"}, {10, "0"}, {20, "0"}}, line(0, 0, 5, 5)}));
    EXPECT_EQ(shapes().size(), 1);
    EXPECT_EQ(importer->unsupportedCount(), 1);
    EXPECT_EQ(importer->incompleteCount(), 4);
    EXPECT_EQ(completion(), "1 of 6 entities imported.\n(see messages for details)");
    EXPECT_TRUE(told.contains("21:Unsupported Entity POINT"));
    EXPECT_TRUE(told.contains("21:Entity LWPOLYLINE has missing or inconsistent values--can't import entity"));
    for (const auto &shape : shapes())
        EXPECT_TRUE(std::isfinite(shape->bounds().width()));
    EXPECT_TRUE(std::isfinite(world()->documentSize().width()));

    // A vertex without a coordinate is said and counted; the polyline keeps the others.
    told.clear();
    const Pairs noY = {{0, "VERTEX"}, {10, "7"}};
    const Pairs noZ = {{0, "VERTEX"}, {10, "7"}, {20, "7"}};
    const Pairs v0 = {{0, "VERTEX"}, {10, "0"}, {20, "0"}, {30, "0"}};
    const Pairs v1 = {{0, "VERTEX"}, {10, "50"}, {20, "0"}, {30, "0"}};
    import(dxfText({{{0, "POLYLINE"}, {70, "0"}}, v0, noY, v1, {{0, "SEQEND"}},
                    {{0, "POLYLINE"}, {70, "8"}}, v0, noZ, v1, {{0, "SEQEND"}}}));
    ASSERT_EQ(shapes().size(), 2);
    EXPECT_EQ(std::dynamic_pointer_cast<QVPathShape>(shapes()[0])->path()->elementCount(), 2);
    EXPECT_EQ(std::dynamic_pointer_cast<QVGroup>(shapes()[1])->objects().size(), 1u);
    EXPECT_EQ(importer->incompleteCount(), 2);
    EXPECT_EQ(completion(), "8 of 10 entities imported.\n(see messages for details)");
    EXPECT_EQ(told, QStringList({"21:Entity VERTEX has missing or inconsistent values--can't import entity (2 times)"}));

    // A line of no length is said and not added.
    told.clear();
    import(dxfText({line(5, 5, 5, 5)}));
    EXPECT_TRUE(shapes().empty());
    EXPECT_TRUE(told.contains("21:Empty object error--can't import entity"));
}

TEST_F(QVDXFConversionTest, APolylineWithoutSEQENDEndsAtTheNextRecord)
{
    const Pairs v1 = {{0, "VERTEX"}, {10, "0"}, {20, "0"}};
    const Pairs v2 = {{0, "VERTEX"}, {10, "50"}, {20, "0"}};
    const Pairs polyline = {{0, "POLYLINE"}, {8, "0"}, {70, "0"}};
    import(dxfText({polyline, v1, v2, line(0, 10, 50, 10), polyline, v1, v2}));
    const QVShapeList all = shapes();
    ASSERT_EQ(all.size(), 3);
    EXPECT_TRUE(std::dynamic_pointer_cast<QVPathShape>(all[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<QVLineShape>(all[1]));
    EXPECT_TRUE(std::dynamic_pointer_cast<QVPathShape>(all[2]));
    EXPECT_EQ(completion(), "7 entities imported.");
    // A VERTEX or SEQEND on its own is unsupported.
    import(dxfText({v1, {{0, "SEQEND"}}}));
    EXPECT_EQ(importer->unsupportedCount(), 2);
}

TEST(QVDXFMTextTest, FontCodesAndFormatting)
{
    EXPECT_EQ(QVDXF2DocumentImporter::stripFormatFromMtextString("{\\fArial|b0;Hello}\\PWorld"), "Hello\nWorld");
    EXPECT_EQ(QVDXF2DocumentImporter::stripFormatFromMtextString("a{\\fArial|b0;b{\\fTimes;c"), "abc");
    EXPECT_EQ(QVDXF2DocumentImporter::stripFormatFromMtextString("keep{\\fArial no end"), "keep");
    EXPECT_EQ(QVDXF2DocumentImporter::stripFormatFromMtextString("{\\H2.5x;big}"), "{\\H2.5x;big");
    EXPECT_EQ(QVDXF2DocumentImporter::fontNameFromMTextString("{\\fArial|b0|i0|c0|p34;x}"), "Arial");
    EXPECT_EQ(QVDXF2DocumentImporter::fontNameFromMTextString("{\\fArial;x}"), std::nullopt);
    EXPECT_EQ(QVDXF2DocumentImporter::fontNameFromMTextString("{\\fArial|b0"), std::nullopt);
    const auto font = QVDXF2DocumentImporter::fontFromMTextString("{\\fArial|b0|p34;x}");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->family(), "Arial");
    EXPECT_EQ(font->pointSizeF(), 34);
    EXPECT_EQ(QVDXF2DocumentImporter::fontFromMTextString("{\\fArial|b0;x}")->pointSizeF(), 12);
}

TEST_F(QVDXFConversionTest, SampleDrawingsGiveOneShapeSetPerEntity)
{
    struct Case {
        const char *file;
        int records;
        // Per layer, in order of first use: each shape's class.
        std::vector<std::pair<QString, QStringList>> layers;
    };
    const QStringList faceEdges(4, "QVLine3d");
    const Case cases[] = {
        {"kinds_r12.dxf", 15,
         {{"Lines", {"QVLineShape", "QVLine3d"}},
          {"Curves", {"QVPathShape", "QVOvalShape"}},
          {"Polylines", {"QVPathShape", "QVGroup"}},
          {"Faces", faceEdges}}},
        {"kinds_r2000.dxf", 19,
         {{"Lines", {"QVLineShape", "QVLine3d", "QVPathShape"}},
          {"Curves", {"QVPathShape", "QVOvalShape", "QVPathShape", "QVPathShape"}},
          {"Polylines", {"QVPathShape", "QVGroup", "QVPathShape"}},
          {"Faces", faceEdges}}},
    };
    for (const Case &c : cases) {
        QFile file(QStringLiteral(ZEPHLOT_TEST_DATA "/dxf/") + c.file);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.file;
        import(QString::fromUtf8(file.readAll()));
        EXPECT_EQ(completion(), QStringLiteral("%1 entities imported.").arg(c.records)) << c.file;
        std::vector<std::pair<QString, QStringList>> made;
        for (const auto &layer : importer->importedLayers()) {
            QStringList classes;
            for (const auto &shape : layer->objects())
                classes << shape->className();
            made.emplace_back(layer->name(), classes);
        }
        EXPECT_EQ(made, c.layers) << c.file;
        // By layer (Lines is red) and by entity (the 3-D line is yellow).
        const auto &lines = importer->importedLayers().front()->objects();
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[0]->strokeColor(), importer->colorForIndex(1));
        EXPECT_EQ(lines[1]->strokeColor(), importer->colorForIndex(2));
        auto group = std::dynamic_pointer_cast<QVGroup>(importer->importedLayers()[2]->objects().value(1));
        ASSERT_TRUE(group);
        EXPECT_EQ(group->objects().size(), 3u);
    }
}

TEST_F(QVDXFConversionTest, CutAndDamagedSamplesConvertWithoutHarm)
{
    QFile file(QStringLiteral(ZEPHLOT_TEST_DATA "/dxf/kinds_r2000.dxf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype entities = text.indexOf("ENTITIES");
    ASSERT_GT(entities, 0);
    // Cut at many places inside the entities, and with every number turned into a huge one.
    for (qsizetype cut = entities; cut < text.size(); cut += 97) {
        for (const bool damaged : {false, true}) {
            QString part = text.left(cut);
            if (damaged)
                part.replace(QStringLiteral("\n100.0"), QStringLiteral("\n1e308"));
            importer = std::make_unique<QVDXF2DocumentImporter>();
            importer->setDXFUnits(5);
            importer->setImportScale(100);
            if (!importer->readFromString(part + QStringLiteral("\n0\nENDSEC\n0\nEOF\n")))
                continue;
            importer->setDelegate(&document);
            importer->importToDelegate();
            ASSERT_TRUE(importer->closingAlert());
            const QSizeF size = world()->documentSize();
            ASSERT_TRUE(std::isfinite(size.width()) && std::isfinite(size.height())) << cut;
            ASSERT_TRUE(std::isfinite(world()->origin().x()) && std::isfinite(world()->origin().y())) << cut;
        }
    }
}

TEST_F(QVDXFConversionTest, RealDrawingsConvertIntoAFinitePage)
{
    const QString folder = sharedTestDataFolder(QStringLiteral("dxf"));
    ZEPHLOT_NEEDS_SHARED_TESTDATA(folder);
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.dxf")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    int converted = 0;
    for (const QString &name : files) {
        QVDocument plot;
        QVDXF2DocumentImporter converter;
        converter.setDXFUnits(2);
        converter.setImportScale(100);
        converter.setImportIsUndoable(true);
        if (!converter.readFromPath(QDir(folder).filePath(name)))
            continue;
        converter.setDelegate(&plot);
        converter.importToDelegate();
        ASSERT_TRUE(converter.closingAlert()) << name.toStdString();
        EXPECT_EQ(converter.closingAlert()->messageText, QVDXF2DocumentImporter::CompleteTitle) << name.toStdString();
        const QSizeF size = plot.world()->documentSize();
        EXPECT_TRUE(std::isfinite(size.width()) && std::isfinite(size.height())) << name.toStdString();
        // Undone, the plot has none of the drawing's layers.
        const qsizetype layers = plot.layerManager()->layers().size();
        if (!converter.importedLayers().empty() && plot.undoManager()->canUndo()) {
            plot.undoManager()->undo();
            EXPECT_EQ(plot.layerManager()->layers().size(), layers - qsizetype(converter.importedLayers().size()))
                << name.toStdString();
        }
        ++converted;
    }
    EXPECT_GT(converted, 0);
}

namespace
{

Pairs text(const QString &value, double x, double y, double height, const Pairs &more = {})
{
    return with({{0, "TEXT"}, {8, "Texts"}, {10, QString::number(x)}, {20, QString::number(y)},
                 {40, QString::number(height)}, {1, value}},
                more);
}

// A BLOCKS section: each block with its name, base point and entities, then the ENTITIES.
QString dxfWithBlocks(const std::vector<std::tuple<QString, QPointF, std::vector<Pairs>>> &blocks,
                      const std::vector<Pairs> &entities)
{
    QString text;
    const auto pair = [&text](int code, const QString &value) { text += QStringLiteral("%1\n%2\n").arg(code).arg(value); };
    pair(0, "SECTION");
    pair(2, "BLOCKS");
    for (const auto &[name, base, members] : blocks) {
        pair(0, "BLOCK");
        pair(8, "0");
        pair(2, name);
        pair(70, "0");
        pair(10, QString::number(base.x()));
        pair(20, QString::number(base.y()));
        pair(30, "0");
        for (const Pairs &member : members)
            for (const auto &[code, value] : member)
                pair(code, value);
        pair(0, "ENDBLK");
    }
    pair(0, "ENDSEC");
    return text + dxfText(entities);
}

Pairs insert(const QString &block, double x, double y, const Pairs &more = {})
{
    return with({{0, "INSERT"}, {8, "Inserts"}, {2, block}, {10, QString::number(x)}, {20, QString::number(y)}}, more);
}

// A sample drawing of tests/data/dxf as text.
QString sampleText(const char *name)
{
    QFile file(QStringLiteral(ZEPHLOT_TEST_DATA "/dxf/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

// The box lies on the page, edges included.
bool onPage(const QRectF &page, const QRectF &box)
{
    return box.left() >= page.left() && box.top() >= page.top() && box.right() <= page.right() &&
           box.bottom() <= page.bottom();
}

void expectNear(const QPointF &a, const QPointF &b, double within = 1e-6)
{
    EXPECT_NEAR(a.x(), b.x(), within) << a.x() << "," << a.y() << " vs " << b.x() << "," << b.y();
    EXPECT_NEAR(a.y(), b.y(), within) << a.x() << "," << a.y() << " vs " << b.x() << "," << b.y();
}

} // namespace

TEST_F(QVDXFConversionTest, TextsTakeTheirJustificationHeightAndColour)
{
    world()->setOrigin(QPointF(10, 20));
    struct Case {
        Pairs justification;
        qint64 alignment;
        double widths;   // moved right by so many widths
    };
    const Case cases[] = {
        {{}, QVTextfield::AlignLeft, 0},   {{{72, "0"}}, QVTextfield::AlignLeft, 0},
        {{{72, "1"}}, QVTextfield::AlignCenter, 0.5}, {{{72, "2"}}, QVTextfield::AlignRight, 1},
        {{{72, "3"}}, QVTextfield::AlignCenter, 0},   {{{72, "4"}}, QVTextfield::AlignCenter, 0},
        {{{72, "5"}}, QVTextfield::AlignCenter, 0},
    };
    for (const Case &c : cases) {
        import(dxfText({text("Stage Left", 100, 50, 18, with(c.justification, {{62, "1"}}))}));
        auto field = only<QVTextfield>();
        ASSERT_TRUE(field);
        EXPECT_EQ(field->alignment(), c.alignment);
        EXPECT_EQ(field->text(), "Stage Left");
        EXPECT_EQ(field->font()->family(), QVTextfield::labelFontOfSize(18).family());
        EXPECT_EQ(field->font()->pointSizeF(), 18);
        EXPECT_EQ(field->strokeColor(), importer->colorForIndex(1));
        EXPECT_FALSE(field->drawFill());
        EXPECT_GT(field->bounds().width(), 0);
        // The text's baseline on the point: the field's lower edge the font's descent below it.
        const double descent = PointText::metrics(*field->font()).descent();
        expectNear(field->location(), QPointF(110 + c.widths * field->bounds().width(), 70 - descent));
    }

    // On a flipped page the baseline lies on the mirrored point too.
    world()->setFlip(true);
    document.setDocumentSize(QSizeF(1000, 800));
    world()->setOrigin(QPointF(0, 0));
    import(dxfText({text("x", 100, 50, 18)}));
    auto flipped = only<QVTextfield>();
    ASSERT_TRUE(flipped);
    expectNear(flipped->location(), QPointF(100, 800 - 50 - flipped->bounds().height() +
                                                     PointText::metrics(*flipped->font()).descent()));

    // An empty text makes nothing and is counted as imported; one without a height is not.
    told.clear();
    Pairs noHeight = text("x", 0, 0, 1);
    noHeight.erase(noHeight.begin() + 4);
    import(dxfText({text("", 0, 0, 10), noHeight}));
    EXPECT_TRUE(shapes().empty());
    EXPECT_EQ(completion(), "1 of 2 entities imported.\n(see messages for details)");
    EXPECT_EQ(told, QStringList({"21:Entity TEXT has missing or inconsistent values--can't import entity"}));
}

TEST_F(QVDXFConversionTest, TurnedTextsAndInsertsTurnTheWayTheDrawingDoes)
{
    // An INSERT of a line and a text, and a TEXT, each turned 90 degrees counter-clockwise about
    // its point, on a page whose y runs up and on a flipped one. A text field's own angle runs
    // clockwise on the page, so each text ends at 270.
    const std::vector<std::tuple<QString, QPointF, std::vector<Pairs>>> blocks = {
        {"ARM", QPointF(0, 0), {line(0, 0, 10, 0), text("Arm", 0, 0, 5)}}};
    for (const bool flipped : {false, true}) {
        world()->setFlip(flipped);
        document.setDocumentSize(QSizeF(1000, 800));
        world()->setOrigin(QPointF(0, 0));
        import(dxfWithBlocks(blocks, {insert("ARM", 100, 100, {{50, "90"}}), text("Boom", 300, 100, 20, {{50, "90"}})}));
        const QVShapeList all = shapes();
        ASSERT_EQ(all.size(), 2);
        auto group = std::dynamic_pointer_cast<QVGroup>(all[0]);
        ASSERT_TRUE(group);
        EXPECT_EQ(group->rotation(), flipped ? 90 : 270);
        ASSERT_EQ(group->objects().size(), 2u);
        auto arm = std::dynamic_pointer_cast<QVLineShape>(group->objects().front());
        ASSERT_TRUE(arm);
        const auto page = [&](double x, double y) { return QPointF(x, flipped ? 800 - y : y); };
        expectNear(arm->start(), page(100, 100), 0.01);
        expectNear(arm->end(), page(100, 110), 0.01);

        // Each text runs up the page from its point, its baseline through the point: its box
        // lies left of it (but for the foot below the baseline) and above it.
        auto inBlock = std::dynamic_pointer_cast<QVTextfield>(group->objects().back());
        auto field = std::dynamic_pointer_cast<QVTextfield>(all[1]);
        ASSERT_TRUE(field && inBlock);
        for (const auto &[turnedText, x] : {std::pair(field, 300.0), std::pair(inBlock, 100.0)}) {
            EXPECT_EQ(turnedText->rotation(), 270) << flipped;
            const QRectF b = turnedText->bounds();
            // The line is centred in the box, which for a small text is taller than the line.
            const QFontMetricsF points = PointText::metrics(*turnedText->font());
            const double foot = points.descent() + (turnedText->size().height() - points.height()) / 2;
            EXPECT_NEAR(b.right(), x + foot, 0.01) << flipped;
            EXPECT_LT(b.left(), x - 1) << flipped;
            EXPECT_NEAR(flipped ? 800 - b.bottom() : b.top(), 100, 0.01) << flipped;
            EXPECT_GT(b.height(), b.width());
        }
    }
}

TEST_F(QVDXFConversionTest, MTextTakesItsFontPlainTextAndTopEdge)
{
    const QString dejavu = QStringLiteral("DejaVu Sans");
    ASSERT_TRUE(QFontDatabase::families().contains(dejavu)) << "fonts-dejavu-core is needed";
    const auto mtext = [](const QString &value, const Pairs &more = {}) {
        return with({{0, "MTEXT"}, {10, "100"}, {20, "300"}, {40, "12"}, {1, value}}, more);
    };
    struct Case {
        Pairs entity;
        QString family;
        QString text;
    };
    const Case cases[] = {
        {mtext("{\\fDejaVu Sans|b0|i0|c0|p34;Front}\\PBack"), dejavu, "Front\nBack"},
        {mtext("{\\fNo Such Face|b0;Front}"), QVTextfield::labelFontOfSize(12).family(), "Front"},
        {mtext("{\\fDejaVu Sans;Front"), QVTextfield::labelFontOfSize(12).family(), "Front"},   // no "|"
        {mtext("{\\fBroken|b0 Front"), QVTextfield::labelFontOfSize(12).family(), ""},          // no ";"
        // A long text comes in code-3 chunks before its code 1.
        {with(mtext("end"), {{3, "first "}, {3, "second "}}), QVTextfield::labelFontOfSize(12).family(),
         "first second end"},
    };
    for (const Case &c : cases) {
        import(dxfText({c.entity}));
        if (c.text.isEmpty()) {
            EXPECT_TRUE(shapes().empty());
            continue;
        }
        auto field = only<QVTextfield>();
        ASSERT_TRUE(field);
        EXPECT_EQ(field->font()->family(), c.family);
        EXPECT_EQ(field->font()->pointSizeF(), 12);
        EXPECT_EQ(field->text(), c.text);
        // Its top edge on the point: moved down by its height.
        EXPECT_NEAR(field->location().x(), 100, 1e-9);
        EXPECT_NEAR(field->location().y() + field->bounds().height(), 300, 1e-9);
    }

    // Turned about its point before the move: the top-left corner stays, the body swings right
    // of it when turned 90 counter-clockwise, on either page.
    for (const bool flipped : {false, true}) {
        world()->setFlip(flipped);
        document.setDocumentSize(QSizeF(1000, 800));
        import(dxfText({mtext("Turned", {{50, "90"}})}));
        auto field = only<QVTextfield>();
        ASSERT_TRUE(field);
        EXPECT_EQ(field->rotation(), 270);
        const QRectF b = field->bounds();
        EXPECT_NEAR(b.left(), 100, 0.01) << flipped;
        EXPECT_NEAR(flipped ? 800 - b.bottom() : b.top(), 300, 0.01) << flipped;
        EXPECT_GT(b.height(), b.width());
    }
}

TEST_F(QVDXFConversionTest, AnInsertPlacesAFreshGroupOfItsBlock)
{
    world()->setOrigin(QPointF(10, 20));
    const Pairs circle = {{0, "CIRCLE"}, {8, "Elsewhere"}, {10, "5"}, {20, "5"}, {40, "2"}};
    const std::vector<std::tuple<QString, QPointF, std::vector<Pairs>>> blocks = {
        {"Bar", QPointF(0, 0), {line(0, 0, 10, 0)}},
        {"Dot", QPointF(5, 5), {circle}},
        {"Points", QPointF(0, 0), {{{0, "POINT"}, {10, "0"}, {20, "0"}}, {{0, "POINT"}, {10, "1"}, {20, "1"}}}},
    };
    // Factors 2, 2, 1; the name ignores case; the block's own layer codes are not asked.
    import(dxfWithBlocks(blocks, {insert("BAR", 100, 50, {{41, "2"}, {42, "2"}, {43, "1"}}), insert("Dot", 200, 50)}));
    ASSERT_EQ(importer->importedLayers().size(), 1u);
    const QVShapeList all = shapes();
    ASSERT_EQ(all.size(), 2);
    auto bar = std::dynamic_pointer_cast<QVGroup>(all[0]);
    ASSERT_TRUE(bar && bar->objects().size() == 1u);
    auto barLine = std::dynamic_pointer_cast<QVLineShape>(bar->objects().front());
    ASSERT_TRUE(barLine);
    expectNear(barLine->start(), QPointF(110, 70));
    expectNear(barLine->end(), QPointF(130, 70));
    auto dot = std::dynamic_pointer_cast<QVGroup>(all[1]);
    ASSERT_TRUE(dot && dot->objects().size() == 1u);
    expectNear(centerOfRect(dot->objects().front()->bounds()), QPointF(210, 70));
    EXPECT_EQ(completion(), "4 entities imported.");
    // Each insert is its own copy.
    import(dxfWithBlocks(blocks, {insert("Bar", 0, 0), insert("Bar", 0, 100)}));
    ASSERT_EQ(shapes().size(), 2);
    EXPECT_NE(std::dynamic_pointer_cast<QVGroup>(shapes()[0])->objects().front(),
              std::dynamic_pointer_cast<QVGroup>(shapes()[1])->objects().front());

    // An unknown block makes nothing and says nothing; a block of only unsupported records says
    // each, and the empty group.
    told.clear();
    import(dxfWithBlocks(blocks, {insert("Nowhere", 0, 0), insert("Points", 0, 0)}));
    EXPECT_TRUE(shapes().empty());
    EXPECT_EQ(told, QStringList({"21:Unsupported Entity POINT (2 times)", "21:Empty object error--can't import entity"}));
    // The insert whose group came out empty made nothing either.
    EXPECT_EQ(completion(), "1 of 4 entities imported.\n(see messages for details)");
}

TEST_F(QVDXFConversionTest, NestedInsertsTurnOnceAndKeepThePageWhereTheyLand)
{
    // A symbol drawn about its base point, inserted inside a turned parent: the child turns
    // with its parent only, even with its own code 50 of 0.
    document.setDocumentSize(QSizeF(300, 200));
    const std::vector<std::tuple<QString, QPointF, std::vector<Pairs>>> blocks = {
        {"Child", QPointF(0, 0), {line(-10, 0, 10, 0)}},
        {"Parent", QPointF(0, 0), {insert("Child", 0, 0, {{50, "0"}})}},
    };
    import(dxfWithBlocks(blocks, {insert("Parent", 100, 100, {{50, "90"}})}));
    auto parent = std::dynamic_pointer_cast<QVGroup>(only<QVShape>());
    ASSERT_TRUE(parent && parent->objects().size() == 1u);
    auto child = std::dynamic_pointer_cast<QVGroup>(parent->objects().front());
    ASSERT_TRUE(child && child->objects().size() == 1u);
    auto stroke = std::dynamic_pointer_cast<QVLineShape>(child->objects().front());
    ASSERT_TRUE(stroke);
    expectNear(stroke->start(), QPointF(100, 90), 0.01);
    expectNear(stroke->end(), QPointF(100, 110), 0.01);
    // The members' place about the base point (x = -10) moved neither the origin nor the page.
    EXPECT_EQ(world()->origin(), QPointF(0, 0));
    EXPECT_EQ(world()->documentSize(), QSizeF(300, 200));
    EXPECT_EQ(completion(), "3 entities imported.");
}

TEST_F(QVDXFConversionTest, RunawayBlocksEndCleanly)
{
    // A block inserting itself, directly or through another, is refused and said.
    told.clear();
    const std::vector<std::tuple<QString, QPointF, std::vector<Pairs>>> loops = {
        {"Self", QPointF(0, 0), {line(0, 0, 10, 0), insert("SELF", 5, 5)}},
        {"A", QPointF(0, 0), {line(0, 0, 10, 0), insert("B", 0, 0)}},
        {"B", QPointF(0, 0), {line(0, 0, 0, 10), insert("A", 0, 0)}},
    };
    import(dxfWithBlocks(loops, {insert("Self", 0, 0), insert("A", 100, 0)}));
    EXPECT_EQ(shapes().size(), 2);
    EXPECT_EQ(told, QStringList({"21:Block SELF inserts itself--can't import entity",
                                 "21:Block A inserts itself--can't import entity"}));
    EXPECT_EQ(completion(), "6 of 8 entities imported.\n(see messages for details)");

    // A chain 50 deep converts whole; one deeper than the limit stops at the limit, said once.
    const auto chain = [](int depth) {
        std::vector<std::tuple<QString, QPointF, std::vector<Pairs>>> blocks;
        for (int i = 0; i < depth; ++i)
            blocks.emplace_back(QStringLiteral("L%1").arg(i), QPointF(0, 0),
                                std::vector<Pairs>{line(0, 0, 1, 1), insert(QStringLiteral("L%1").arg(i + 1), 1, 0)});
        blocks.emplace_back(QStringLiteral("L%1").arg(depth), QPointF(0, 0), std::vector<Pairs>{line(0, 0, 1, 1)});
        return blocks;
    };
    told.clear();
    import(dxfWithBlocks(chain(50), {insert("L0", 0, 0)}));
    EXPECT_EQ(completion(), QStringLiteral("%1 entities imported.").arg(1 + 50 * 2 + 1));
    EXPECT_TRUE(told.isEmpty());
    import(dxfWithBlocks(chain(QVDXF2DocumentImporter::MaximumInsertDepth + 1), {insert("L0", 0, 0)}));
    EXPECT_EQ(importer->incompleteCount(), 1);
    EXPECT_EQ(told, QStringList({QStringLiteral("21:Block L%1 is nested too deeply--can't import entity")
                                     .arg(QVDXF2DocumentImporter::MaximumInsertDepth)}));

    // Ten blocks each inserting the next ten times would make ten billion shapes: the entities
    // met inside blocks stop at the cap, said once, and what follows the inserts still converts.
    std::vector<std::tuple<QString, QPointF, std::vector<Pairs>>> fan;
    for (int i = 0; i < 10; ++i) {
        std::vector<Pairs> members;
        for (int j = 0; j < 10; ++j)
            members.push_back(insert(QStringLiteral("F%1").arg(i + 1), j, 0));
        fan.emplace_back(QStringLiteral("F%1").arg(i), QPointF(0, 0), members);
    }
    fan.emplace_back("F10", QPointF(0, 0), std::vector<Pairs>{line(0, 0, 1, 1)});
    told.clear();
    importer = std::make_unique<QVDXF2DocumentImporter>();
    importer->setDXFUnits(2);
    importer->setImportScale(100);
    importer->setMaximumBlockEntities(1000);
    ASSERT_TRUE(importer->readFromString(dxfWithBlocks(fan, {insert("F0", 0, 0), insert("F0", 0, 0), line(0, 0, 9, 9)})));
    importer->setDelegate(&document);
    importer->importToDelegate();
    EXPECT_EQ(told.count(QStringLiteral("21:Blocks gave more than 1000 entities--the blocks after that were not imported")), 1);
    EXPECT_EQ(importer->entityCount(), 3 + 1000);
    ASSERT_FALSE(importer->importedLayers().empty());
    auto last = std::dynamic_pointer_cast<QVLineShape>(importer->importedLayers().back()->objects().last());
    EXPECT_TRUE(last && !std::dynamic_pointer_cast<QVGroup>(last));
}

TEST_F(QVDXFConversionTest, ManyInsertsAndHugeTextsEndCleanly)
{
    // One block inserted ten thousand times, and a text of a megabyte.
    std::vector<Pairs> inserts;
    for (int i = 0; i < 10000; ++i)
        inserts.push_back(insert("Seat", i % 100 * 20, i / 100 * 20));
    inserts.push_back(text(QString(1 << 20, u'W'), 0, 0, 10));
    import(dxfWithBlocks({{"Seat", QPointF(0, 0), {line(0, 0, 10, 0), line(0, 0, 0, 10)}}}, inserts));
    EXPECT_EQ(completion(), QStringLiteral("%1 entities imported.").arg(30001));
    EXPECT_EQ(shapes().size(), 10001);
}

TEST_F(QVDXFConversionTest, TextAndBlockSamplesConvertAsWritten)
{
    struct Case {
        const char *file;
        int records;
        int texts;
    };
    const Case cases[] = {
        {"texts_blocks_r12.dxf", 25, 6},
        {"texts_blocks_r2000.dxf", 21, 7},
    };
    const auto classes = [](const auto &shapes) {
        QStringList names;
        for (const auto &shape : shapes)
            names << shape->className();
        return names;
    };
    for (const Case &c : cases) {
        QFile file(QStringLiteral(ZEPHLOT_TEST_DATA "/dxf/") + c.file);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.file;
        told.clear();
        import(QString::fromUtf8(file.readAll()));
        EXPECT_EQ(completion(), QStringLiteral("%1 of %2 entities imported.\n(see messages for details)")
                                    .arg(c.records - 3)
                                    .arg(c.records))
            << c.file;
        EXPECT_EQ(told, QStringList({"21:Unsupported Entity ATTDEF", "21:Unsupported Entity ATTRIB",
                                     "21:Unsupported Entity SEQEND"}))
            << c.file;
        const auto &layers = importer->importedLayers();
        ASSERT_EQ(layers.size(), 2u) << c.file;
        EXPECT_EQ(layers[0]->name(), "Texts");
        EXPECT_EQ(layers[1]->name(), "Blocks");
        const QVShapeList texts = layers[0]->objects();
        ASSERT_EQ(texts.size(), c.texts) << c.file;
        // The six justifications: left; centre, right and middle on their alignment point (code
        // 11, here the insertion point too), so moved back half a width, a width and half a
        // width; aligned and fitted from code 10 to code 11, here one point, so at their height.
        // Each has its text's baseline on the point, its lower edge the font's descent below;
        // the middle one's baseline lies a third of its height (10) below the point.
        const qint64 alignments[] = {QVTextfield::AlignLeft,   QVTextfield::AlignCenter,
                                     QVTextfield::AlignRight,  QVTextfield::AlignCenter,
                                     QVTextfield::AlignCenter, QVTextfield::AlignCenter};
        const double widths[] = {0, -0.5, -1, 0, -0.5, 0};
        const double below[] = {0, 0, 0, 0, 10.0 / 3, 0};
        for (int i = 0; i < 6; ++i) {
            auto field = std::dynamic_pointer_cast<QVTextfield>(texts[i]);
            ASSERT_TRUE(field);
            EXPECT_EQ(field->text(), QStringLiteral("Align %1").arg(i));
            EXPECT_EQ(field->alignment(), alignments[i]) << i;
            EXPECT_EQ(field->font()->pointSizeF(), 10) << i;
            expectNear(field->location(),
                       QPointF(100 + widths[i] * field->bounds().width(),
                               100 + 20 * i - below[i] - PointText::metrics(*field->font()).descent()));
            EXPECT_EQ(field->strokeColor(), importer->colorForIndex(2));
        }
        if (c.texts == 7) {
            auto mtext = std::dynamic_pointer_cast<QVTextfield>(texts[6]);
            ASSERT_TRUE(mtext);
            EXPECT_EQ(mtext->text(), "Front\nBack");
            EXPECT_EQ(mtext->font()->family(), "DejaVu Sans");
            EXPECT_EQ(mtext->rotation(), 330);
        }
        // TAG with its circle (the ATTDEF made nothing), "*U1" with its text and lines, FRAME
        // with its outline and the turned CORNER.
        const QVShapeList inserts = layers[1]->objects();
        ASSERT_EQ(classes(inserts), QStringList({"QVGroup", "QVGroup", "QVGroup"})) << c.file;
        const auto members = [&](int i) { return classes(std::dynamic_pointer_cast<QVGroup>(inserts[i])->objects()); };
        EXPECT_EQ(members(0), QStringList({"QVOvalShape"}));
        EXPECT_EQ(members(1), QStringList({"QVTextfield", "QVLineShape", "QVLineShape"}));
        EXPECT_EQ(members(2), QStringList({"QVPathShape", "QVGroup"}));
        expectNear(centerOfRect(inserts[0]->bounds()), QPointF(400, 100));
        EXPECT_EQ(inserts[2]->rotation(), 270);
        // FRAME's outline is 60 by 40 turned a quarter: 40 wide and 60 high, left of its point.
        const QRectF outline = std::dynamic_pointer_cast<QVGroup>(inserts[2])->objects().front()->bounds();
        EXPECT_NEAR(outline.width(), 40, 0.01);
        EXPECT_NEAR(outline.height(), 60, 0.01);
        EXPECT_NEAR(outline.right(), 500, 0.01);
        EXPECT_NEAR(outline.top(), 200, 0.01);
    }
}

TEST_F(QVDXFConversionTest, MessagesAreToldOncePerKindWithTheirCount)
{
    // A drawing of many records of a kind not converted says so in one line per kind, in the
    // order first met; a spline given by control points is such a kind, not a damaged one.
    std::vector<Pairs> entities(1000, Pairs{{0, "POINT"}, {10, "0"}, {20, "0"}});
    const Pairs hatch = {{0, "HATCH"}, {8, "0"}};
    const Pairs controlSpline = {{0, "SPLINE"}, {70, "8"}, {71, "3"}, {72, "8"}, {73, "4"}, {74, "0"},
                                 {10, "0"},     {20, "0"},  {10, "10"}, {20, "10"}, {10, "20"}, {20, "0"},
                                 {10, "30"},    {20, "10"}};
    Pairs noEnd = line(0, 0, 1, 1);
    noEnd.resize(4);
    for (int i = 0; i < 3; ++i)
        entities.push_back(hatch);
    entities.push_back(controlSpline);
    entities.push_back(controlSpline);
    for (int i = 0; i < 5; ++i)
        entities.push_back(noEnd);
    entities.push_back(line(0, 0, 5, 5));
    import(dxfText(entities));
    EXPECT_EQ(told, QStringList({"21:Unsupported Entity POINT (1000 times)", "21:Unsupported Entity HATCH (3 times)",
                                 "21:Unsupported Entity SPLINE by control points (2 times)",
                                 "21:Entity LINE has missing or inconsistent values--can't import entity (5 times)"}));
    EXPECT_EQ(importer->unsupportedCount(), 1005);
    EXPECT_EQ(importer->incompleteCount(), 5);
    EXPECT_EQ(completion(), "1 of 1011 entities imported.\n(see messages for details)");
    EXPECT_EQ(shapes().size(), 1);
}

TEST_F(QVDXFConversionTest, WhatTheMinimumSizeLeavesOutIsSaidAsSuch)
{
    struct Case {
        const char *what;
        std::vector<Pairs> entities;
        QString completion;
        QStringList told;
    };
    const Pairs noRadius = {{0, "CIRCLE"}, {10, "5"}, {20, "5"}, {40, "0"}};
    const Pairs negativeRadius = {{0, "CIRCLE"}, {10, "5"}, {20, "5"}, {40, "-1"}};
    const Case cases[] = {
        {"a thousand lines of no length",
         std::vector<Pairs>(1000, line(5, 5, 5, 5)),
         "0 of 1000 entities imported.\n1000 entities smaller than the minimum size were left out.",
         {"21:1000 entities smaller than the minimum size were left out"}},
        {"circles of no radius, a line kept",
         {noRadius, negativeRadius, line(0, 0, 50, 0)},
         "1 of 3 entities imported.\n2 entities smaller than the minimum size were left out.",
         {"21:2 entities smaller than the minimum size were left out"}},
        {"with an entity of a kind not converted",
         {line(5, 5, 5, 5), {{0, "POINT"}, {10, "0"}, {20, "0"}}, line(0, 0, 50, 0)},
         "1 of 3 entities imported.\n1 entity smaller than the minimum size was left out.\n(see messages for "
         "details)",
         {"21:Unsupported Entity POINT", "21:1 entity smaller than the minimum size was left out"}},
    };
    minSize = 1;
    for (const Case &c : cases) {
        told.clear();
        import(dxfText(c.entities));
        EXPECT_EQ(completion(), c.completion) << c.what;
        EXPECT_EQ(told, c.told) << c.what;
    }
}

TEST_F(QVDXFConversionTest, AnImportThatAddsNothingChangesNothing)
{
    // Header extents far beyond the page, and entities that all make nothing.
    const Pairs extents = {{9, "$EXTMIN"}, {10, "-500"}, {20, "-500"}, {9, "$EXTMAX"}, {10, "5000"}, {20, "5000"}};
    Pairs noEnd = line(0, 0, 1, 1, "Broken");
    noEnd.resize(4);
    struct Case {
        const char *what;
        std::vector<Pairs> entities;
        double minimum;
    };
    const Case cases[] = {
        {"kinds not converted", {{{0, "POINT"}, {8, "Points"}, {10, "0"}, {20, "0"}}}, 0},
        {"damaged entities", {noEnd, noEnd}, 0},
        {"all below the minimum size", {line(5, 5, 5, 6, "Small"), line(0, 0, 0.5, 0, "Small")}, 2},
    };
    world()->setOrigin(QPointF(500, 500));
    const qsizetype layers = document.layerManager()->layers().size();
    for (const Case &c : cases) {
        minSize = c.minimum;
        import(dxfText(c.entities, extents));
        EXPECT_EQ(world()->documentSize(), QSizeF(1000, 1000)) << c.what;
        EXPECT_EQ(world()->origin(), QPointF(500, 500)) << c.what;
        EXPECT_EQ(document.layerManager()->layers().size(), layers) << c.what;
        EXPECT_TRUE(importer->importedLayers().empty()) << c.what;
        EXPECT_FALSE(document.undoManager()->canUndo()) << c.what;
    }
}

TEST_F(QVDXFConversionTest, TheExistingDrawingStaysOnTheGrownPageAndOneUndoRestoresIt)
{
    // A plot under way: origin at the page centre, a drawing out to the page's edges.
    document.setDocumentSize(QSizeF(1000, 800));
    world()->setOrigin(QPointF(500, 400));
    QVShapeList existing;
    const auto lineShape = [](const QPointF &from, const QPointF &to) {
        auto line = std::make_shared<QVLineShape>();
        line->initForAlgorithm();
        line->setStart(from);
        line->setEnd(to);
        return line;
    };
    {
        document.undoManager()->disableUndoRegistration();
        for (const auto &[from, to] : {std::pair(QPointF(2, 2), QPointF(998, 2)), std::pair(QPointF(998, 2), QPointF(998, 798)),
                                       std::pair(QPointF(2, 798), QPointF(500, 400))})
            existing.append(lineShape(from, to));
        // A group too, whose bounds follow its members.
        auto group = std::make_shared<QVGroup>();
        group->initForAlgorithm();
        group->addObject(lineShape(QPointF(50, 50), QPointF(120, 60)));
        group->addObject(lineShape(QPointF(50, 50), QPointF(60, 120)));
        group->setBoundsFromObjects();
        existing.append(group);
        for (const auto &shape : existing)
            document.layerManager()->currentLayer()->addObject(shape);
        document.undoManager()->enableUndoRegistration();
    }
    std::vector<QRectF> before;
    for (const auto &shape : existing)
        before.push_back(shape->bounds());
    const qsizetype layers = document.layerManager()->layers().size();
    // One undo gives back the page, the origin, the layers and every object exactly. Undo and
    // redo keep the step's name, though the lines the page moved name their own moves "Edit".
    const auto expectUndone = [&](const QPointF &origin) {
        UndoManager *undo = document.undoManager();
        ASSERT_TRUE(undo->canUndo());
        EXPECT_EQ(undo->undoActionName(), "Import DXF");
        undo->undo();
        EXPECT_EQ(undo->redoActionName(), "Import DXF");
        undo->redo();
        EXPECT_EQ(undo->undoActionName(), "Import DXF");
        undo->undo();
        EXPECT_EQ(undo->redoActionName(), "Import DXF");
        EXPECT_EQ(world()->documentSize(), QSizeF(1000, 800));
        EXPECT_EQ(world()->origin(), origin);
        EXPECT_EQ(document.layerManager()->layers().size(), layers);
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(existing[qsizetype(i)]->bounds(), before[i]) << i;
        EXPECT_FALSE(document.undoManager()->canUndo());
    };

    // The venue is larger than the page, and reaches left of and below its own origin.
    const QString venue = sampleText("venue_r2000.dxf");
    import(venue);
    EXPECT_EQ(completion(), "28 entities imported.");
    const QRectF page(QPointF(0, 0), world()->documentSize());
    EXPECT_GE(page.width(), 1600);
    EXPECT_GE(page.height(), 1050);
    for (const auto &shape : existing)
        EXPECT_TRUE(onPage(page, shape->bounds())) << shape->bounds().x() << "," << shape->bounds().y();
    for (const auto &shape : shapes())
        EXPECT_TRUE(onPage(page, shape->bounds())) << shape->className().toStdString();
    // Nothing lay left of or above the page, so nothing moved.
    EXPECT_EQ(world()->origin(), QPointF(500, 400));
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(existing[qsizetype(i)]->bounds(), before[i]) << i;
    expectUndone(QPointF(500, 400));

    // Drawn from an origin near the left edge, the walls (x = -100) reach 50 points left of the
    // page: the origin and everything on the page move right by that, and the page grows by it.
    world()->setOrigin(QPointF(50, 400));
    import(venue);
    const QRectF grown(QPointF(0, 0), world()->documentSize());
    EXPECT_EQ(world()->origin(), QPointF(100, 400));
    for (std::size_t i = 0; i < before.size(); ++i) {
        expectNear(existing[qsizetype(i)]->bounds().topLeft(), before[i].topLeft() + QPointF(50, 0));
        EXPECT_TRUE(onPage(grown, existing[qsizetype(i)]->bounds())) << i;
    }
    for (const auto &shape : shapes())
        EXPECT_TRUE(onPage(grown, shape->bounds())) << shape->className().toStdString();
    expectUndone(QPointF(50, 400));
}

TEST_F(QVDXFConversionTest, JustifiedTextsSitAtTheirAlignmentPoint)
{
    // The venue's centred and right-aligned labels: those with code 11 have their centre or
    // right end on it (the writer's code 10 came from its own font); those without are moved
    // from code 10 by half or a whole width. Each has its text's baseline on the point.
    document.setDocumentSize(QSizeF(3000, 2000));
    world()->setOrigin(QPointF(200, 100));
    import(sampleText("venue_r2000.dxf"));
    ASSERT_EQ(world()->origin(), QPointF(200, 100));
    struct Label {
        QString text;
        int justification;
        bool aligned;
        QPointF point;   // code 11 when aligned, else code 10
    };
    std::vector<Label> labels = {{"STAGE", 1, true, {700, 800}}, {"HOUSE", 1, true, {700, 150}},
                                 {"FOH", 1, false, {700, 20}},   {"Dock door", 0, false, {1300, -30}}};
    for (int i = 0; i < 5; ++i) {
        labels.push_back({QStringLiteral("Row %1").arg(QChar(u'A' + i)), 2, true, {230, 600.0 - 80 * i}});
        labels.push_back({QString::number(i + 1), 2, false, {1250, 600.0 - 80 * i}});
    }
    QHash<QString, std::shared_ptr<QVTextfield>> fields;
    for (const auto &shape : shapes())
        if (auto field = std::dynamic_pointer_cast<QVTextfield>(shape))
            fields.insert(field->text().value_or(QString()), field);
    ASSERT_EQ(fields.size(), qsizetype(labels.size()));
    for (const Label &label : labels) {
        const auto field = fields.value(label.text);
        ASSERT_TRUE(field) << label.text.toStdString();
        const QRectF box = field->bounds();
        const QPointF point = label.point + QPointF(200, 100);
        const double share = label.justification == 1 ? 0.5 : label.justification == 2 ? 1.0 : 0.0;
        EXPECT_NEAR(box.y() + PointText::metrics(*field->font()).descent(), point.y(), 0.5)
            << label.text.toStdString();
        if (label.aligned)
            EXPECT_NEAR(box.x() + share * box.width(), point.x(), 0.5) << label.text.toStdString();
        else
            EXPECT_NEAR(box.x(), point.x() + share * box.width(), 1e-6) << label.text.toStdString();
    }
}

TEST_F(QVDXFConversionTest, MultilinesCloseByTheirFlagsNotTheirJustification)
{
    // Written by ezdxf: an open and a closed multiline of each justification, three vertices
    // each after the start point (which is the first vertex).
    import(sampleText("multilines_r2000.dxf"));
    EXPECT_EQ(completion(), "6 entities imported.");
    const QVShapeList all = shapes();
    ASSERT_EQ(all.size(), 6);
    for (int i = 0; i < 6; ++i) {
        const bool closed = i % 2 == 1;
        auto path = std::dynamic_pointer_cast<QVPathShape>(all[i]);
        ASSERT_TRUE(path && path->path()) << i;
        const std::vector<QPointF> points = pathPoints(*path->path());
        EXPECT_EQ(path->path()->elementCount(), closed ? 5 : 4) << "justification " << i / 2 << ", closed " << closed;
        EXPECT_EQ(points.back() == points.front(), closed) << "justification " << i / 2;
    }
}

namespace
{

// The ink of the field drawn alone as a screen draws it (a 96-dot image) within so many points
// left and right and 20 above and below the point, in the drawing's coordinates (y up, on a
// flipped page too), at 8 pixels a point.
std::optional<QRectF> inkAround(QVTextfield &field, const QPointF &drawingPoint, bool flipped,
                                double pageHeight, double reach = 70)
{
    constexpr double scale = 8;
    const QPointF onPage(drawingPoint.x(), flipped ? pageHeight - drawingPoint.y() : drawingPoint.y());
    const QRectF around(onPage - QPointF(reach, 20), QSizeF(2 * reach, 40));
    QImage image((around.size() * scale).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QTransform toImage;
    if (flipped)
        toImage.scale(scale, scale).translate(-around.left(), -around.top());
    else
        toImage.translate(0, image.height()).scale(scale, -scale).translate(-around.left(), -around.top());
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(toImage);
        field.draw(painter);
    }
    const std::optional<QRect> ink = darkPixels(image);
    if (!ink)
        return std::nullopt;
    QRectF drawn = toImage.inverted().mapRect(QRectF(*ink));
    if (flipped)
        drawn = QRectF(drawn.x(), pageHeight - drawn.y() - drawn.height(), drawn.width(), drawn.height());
    return drawn;
}

// The field's outline about the drawing's point, on the page the field lies on: x how far along
// the text's direction (left to right), y how far above its baseline (foot to top); none
// without an outline.
std::optional<QRectF> outlineAbout(const QVTextfield &field, const QPointF &drawingPoint, double degrees,
                                   bool flipped, double pageHeight)
{
    if (!field.path())
        return std::nullopt;
    const double radians = degrees * std::numbers::pi / 180, flip = flipped ? -1 : 1;
    const QPointF along(std::cos(radians), flip * std::sin(radians));
    const QPointF up(-std::sin(radians), flip * std::cos(radians));
    const QPointF onPage(drawingPoint.x(), flipped ? pageHeight - drawingPoint.y() : drawingPoint.y());
    constexpr double far = std::numeric_limits<double>::infinity();
    double left = far, right = -far, foot = far, top = -far;
    for (const QPointF &corner : pathPoints(*field.path())) {
        const double x = QPointF::dotProduct(corner - onPage, along),
                     y = QPointF::dotProduct(corner - onPage, up);
        left = std::min(left, x);
        right = std::max(right, x);
        foot = std::min(foot, y);
        top = std::max(top, y);
    }
    return QRectF(QPointF(left, foot), QPointF(right, top));
}

} // namespace

TEST_F(QVDXFConversionTest, VerticallyAlignedTextsSitOnTheirBaseline)
{
    // Every justification 0 to 2 by every vertical alignment 0 to 3, and the middle text (72 =
    // 4, its point a third of its height over its baseline), written as a CAD program writes
    // them, turned 30 degrees, and with code 10 left equal to code 11 (see tests/data/README.md):
    // each field's text has its baseline on the text's baseline (the field's lower edge a
    // descent below it), and its left end, centre or right end on the anchor, on either page.
    // Unturned, the drawn glyphs show it: the digits stand on the baseline, and the ink runs
    // from the anchor as the font's own glyphs do.
    const QString sample = sampleText("aligned_texts_r2000.dxf");
    for (const bool flipped : {false, true}) {
        world()->setFlip(flipped);
        document.setDocumentSize(QSizeF(1000, 1000));
        world()->setOrigin(QPointF(0, 0));
        import(sample);
        ASSERT_EQ(world()->origin(), QPointF(0, 0));
        ASSERT_EQ(importer->importedLayers().size(), 3u);
        int checked = 0;
        for (const auto &layer : importer->importedLayers()) {
            const double y0 = layer->name() == "Written" ? 0 : layer->name() == "Turned" ? 300 : 600;
            const double radians = layer->name() == "Turned" ? std::numbers::pi / 6 : 0;
            // The text's direction and its up on the page.
            const double flip = flipped ? -1 : 1;
            const QPointF along(std::cos(radians), flip * std::sin(radians));
            const QPointF up(-std::sin(radians), flip * std::cos(radians));
            for (const auto &shape : layer->objects()) {
                auto field = std::dynamic_pointer_cast<QVTextfield>(shape);
                ASSERT_TRUE(field && field->path());
                const QString label = field->text().value_or(QString());
                const int h = label.mid(3, 1).toInt(), v = label.mid(8, 1).toInt();
                const QPointF anchor(200 + 150 * h, flipped ? 1000 - (y0 + 100 + 50 * v) : y0 + 100 + 50 * v);
                // The outline's corners, by how far along and above the baseline each lies.
                std::vector<std::pair<double, double>> corners;
                for (const QPointF &corner : pathPoints(*field->path())) {
                    const QPointF d = corner - anchor;
                    corners.emplace_back(QPointF::dotProduct(d, along), QPointF::dotProduct(d, up));
                }
                ASSERT_GE(corners.size(), 4u);
                std::sort(corners.begin(), corners.end(),
                          [](const auto &a, const auto &b) { return a.second < b.second; });
                const std::string where =
                    (layer->name() + ' ' + label + (flipped ? " flipped" : "")).toStdString();
                const QFontMetricsF points = PointText::metrics(*field->font());
                EXPECT_NEAR(corners[0].second, -points.descent(), 0.5) << where;
                EXPECT_NEAR(corners[1].second, -points.descent(), 0.5) << where;
                EXPECT_GT(corners[2].second, 5) << where;
                const double share = h == 0 ? 0 : h == 2 ? 1 : 0.5;
                const double left = std::min(corners[0].first, corners[1].first);
                const double right = std::max(corners[0].first, corners[1].first);
                EXPECT_NEAR(left + (right - left) * share, 0, 0.5) << where;
                // Its text is drawn from where the field on this page puts it, inside its outline.
                expectNear(field->drawPoint(), field->findDrawPoint());
                if (radians == 0) {
                    const QPointF baseline(200 + 150 * h, y0 + 100 + 50 * v);
                    const std::optional<QRectF> ink = inkAround(*field, baseline, flipped, 1000);
                    ASSERT_TRUE(ink) << where;
                    const QRectF glyphs = glyphInk(*field->font(), label);
                    const double start = baseline.x() - share * points.horizontalAdvance(label);
                    const double within = std::max(0.5, 0.03 * field->font()->pointSizeF());
                    EXPECT_NEAR(ink->y(), baseline.y(), within) << where;
                    EXPECT_NEAR(ink->left(), start + glyphs.left(), within) << where;
                    EXPECT_NEAR(ink->right(), start + glyphs.right(), within) << where;
                }
                ++checked;
            }
        }
        EXPECT_EQ(checked, 39);

        // A text of a block turned 30 degrees, by the insert or by the text itself: its
        // baseline starts at the insertion point and runs up the drawing at 30 degrees.
        const Pairs turned = {{50, "30"}};
        for (const bool byInsert : {true, false}) {
            const std::vector<std::tuple<QString, QPointF, std::vector<Pairs>>> blocks = {
                {"Label", QPointF(0, 0), {text("Turned", 0, 0, 10, byInsert ? Pairs() : turned)}}};
            import(dxfWithBlocks(blocks, {insert("Label", 100, 100, byInsert ? turned : Pairs())}));
            auto group = std::dynamic_pointer_cast<QVGroup>(only<QVShape>());
            ASSERT_TRUE(group && group->objects().size() == 1u);
            auto field = std::dynamic_pointer_cast<QVTextfield>(group->objects().front());
            ASSERT_TRUE(field && field->path());
            const std::vector<QPointF> corners = pathPoints(*field->path());
            ASSERT_EQ(corners.size(), 4u);
            // The field's lower edge starts the font's descent below the baseline's start.
            const double radians = std::numbers::pi / 6;
            const QPointF up(-std::sin(radians), (flipped ? -1 : 1) * std::cos(radians));
            const QPointF start =
                QPointF(100, flipped ? 900 : 100) - up * PointText::metrics(*field->font()).descent();
            const auto distance = [&start](const QPointF &p) { return QLineF(p, start).length(); };
            const auto nearest =
                std::min_element(corners.begin(), corners.end(), [&](const QPointF &a, const QPointF &b) {
                    return distance(a) < distance(b);
                });
            EXPECT_LT(distance(*nearest), 0.5) << flipped << byInsert;
            // The baseline's other end lies up the drawing from its start.
            const QPointF next = corners[(nearest - corners.begin() + 1) % 4];
            const QPointF previous = corners[(nearest - corners.begin() + 3) % 4];
            const QPointF run = (distance(next) > distance(previous) ? next : previous) - start;
            EXPECT_NEAR(std::atan2(flipped ? -run.y() : run.y(), run.x()) * 180 / std::numbers::pi, 30, 0.5)
                << flipped << byInsert;
            expectNear(field->drawPoint(), field->findDrawPoint());
        }
    }
}

TEST_F(QVDXFConversionTest, FittedAndAlignedTextsTakeTheSizeThatSpansTheirTwoPoints)
{
    // A FIT text (72 = 5) runs from code 10 to code 11 at its height, its characters narrowed
    // (here to a fifth, code 41) or widened to fit; an ALIGNED one (72 = 3) runs there too, its
    // height following its length (written from the writer's own font, here a height that would
    // stop short of code 11). Each takes the size whose text comes nearest to spanning the two
    // points (fonts are drawn at whole points, so no whole size comes nearer), its glyphs on
    // their baseline from code 10. (Without code 11 either keeps its height, as other
    // justifications do.)
    const struct {
        const char *name;
        double height;
        Pairs justification;
    } rows[] = {
        {"fitted", 28.3, {{72, "5"}, {11, "392"}, {21, "100"}, {41, "0.2"}}},
        {"aligned", 6, {{72, "3"}, {11, "392"}, {21, "100"}}},
    };
    const auto widthAt = [](double size, const QString &label) {
        return PointText::metrics(QVTextfield::labelFontOfSize(size)).horizontalAdvance(label);
    };
    for (const auto &row : rows) {
        for (const bool flipped : {false, true}) {
            world()->setFlip(flipped);
            document.setDocumentSize(QSizeF(1000, 1000));
            world()->setOrigin(QPointF(0, 0));
            import(
                dxfText({text("FOH truss 2 front of house left", 100, 100, row.height, row.justification)}));
            auto field = only<QVTextfield>();
            ASSERT_TRUE(field) << row.name;
            const QString label = field->text().value_or(QString());
            const double size = field->font()->pointSizeF();
            const double width = widthAt(size, label);
            // Its height alone runs far past code 11, or stops far short of it.
            EXPECT_GT(std::abs(widthAt(row.height, label) - 292), 50) << row.name;
            EXPECT_LT(std::abs(width - 292), 15) << row.name << ' ' << width;
            for (const double other : {std::round(size) - 1, std::round(size) + 1})
                EXPECT_LE(std::abs(width - 292), std::abs(widthAt(other, label) - 292)) << row.name << other;
            const std::optional<QRectF> ink = inkAround(*field, QPointF(246, 100), flipped, 1000, 170);
            ASSERT_TRUE(ink) << row.name << flipped;
            const QRectF glyphs = glyphInk(*field->font(), label);
            const double within = std::max(0.5, 0.03 * size);
            EXPECT_NEAR(ink->left(), 100 + glyphs.left(), within) << row.name << flipped;
            EXPECT_NEAR(ink->right(), 100 + glyphs.right(), within) << row.name << flipped;
            EXPECT_NEAR(ink->y(), 100, within) << row.name << flipped;
        }
    }
}

TEST_F(QVDXFConversionTest, MTextHangsItsBoxFromItsAttachmentPoint)
{
    // Code 71 names the point of the text's box on code 10: rows top, middle and bottom (1-3,
    // 4-6, 7-9) of columns left, centre and right, the column aligning the text. Code 72 is the
    // drawing direction and moves nothing; the box turns about code 10 by code 50, or without
    // it along codes 11 and 21, which newer drawings repeat with other meanings in an embedded
    // object (code 101) after the text's own pairs. The box is the field's one line; unturned,
    // the drawn glyphs show it on either page.
    struct Row {
        std::string name;
        Pairs more;
        int attachment; // the box point expected on code 10
        double degrees; // the turn expected, counter-clockwise in the drawing
    };
    std::vector<Row> rows;
    for (int attachment = 1; attachment <= 9; ++attachment)
        rows.push_back(
            {"71=" + std::to_string(attachment), {{71, QString::number(attachment)}}, attachment, 0});
    rows.push_back({"no 71", {}, 1, 0});
    rows.push_back({"71=0", {{71, "0"}}, 1, 0});
    for (const char *direction : {"1", "3", "5"}) {
        rows.push_back({std::string("72=") + direction, {{71, "1"}, {72, direction}}, 1, 0});
        rows.push_back({std::string("71=9 72=") + direction, {{71, "9"}, {72, direction}}, 9, 0});
    }
    rows.push_back({"11/21 alone", {{71, "1"}, {72, "5"}, {11, "0.8660254"}, {21, "0.5"}}, 1, 30});
    rows.push_back({"11/21 middle right", {{71, "6"}, {11, "0"}, {21, "-2"}}, 6, -90});
    rows.push_back({"50 before 11/21", {{71, "5"}, {50, "45"}, {11, "0.8660254"}, {21, "0.5"}}, 5, 45});
    const Pairs embedded = {{101, "Embedded Object"},
                            {70, "1"},
                            {10, "1"},
                            {20, "0"},
                            {11, "300"},
                            {21, "500"},
                            {71, "2"},
                            {72, "1"}};
    rows.push_back({"embedded object", with({{71, "3"}, {72, "5"}}, embedded), 3, 0});
    const qint64 alignments[] = {QVTextfield::AlignLeft, QVTextfield::AlignCenter, QVTextfield::AlignRight};
    const Pairs mtext = {{0, "MTEXT"}, {8, "Texts"}, {10, "300"}, {20, "500"}, {40, "12"}, {1, "Stage"}};
    const QPointF at(300, 500);
    int checked = 0;
    for (const bool flipped : {false, true}) {
        for (const Row &row : rows) {
            world()->setFlip(flipped);
            document.setDocumentSize(QSizeF(1000, 1000));
            world()->setOrigin(QPointF(0, 0));
            import(dxfText({with(mtext, row.more)}));
            auto field = only<QVTextfield>();
            ASSERT_TRUE(field && field->path()) << row.name;
            const std::string where = row.name + (flipped ? " flipped" : "");
            const int column = (row.attachment - 1) % 3, line = (row.attachment - 1) / 3;
            EXPECT_EQ(field->alignment(), alignments[column]) << where;
            EXPECT_EQ(field->text(), "Stage") << where;
            EXPECT_NEAR(field->rotation(), normalizeDegrees(-row.degrees), 1e-4) << where;
            // The box along and above the point: its named point on it, as wide and tall as the
            // field, so turned the drawing's way.
            const std::optional<QRectF> box = outlineAbout(*field, at, row.degrees, flipped, 1000);
            ASSERT_TRUE(box) << where;
            const QSizeF size = field->size();
            EXPECT_NEAR(box->width(), size.width(), 0.5) << where;
            EXPECT_NEAR(box->height(), size.height(), 0.5) << where;
            EXPECT_NEAR(minX(*box) + column / 2.0 * box->width(), 0, 0.5) << where;
            EXPECT_NEAR(maxY(*box) - line / 2.0 * box->height(), 0, 0.5) << where;
            expectNear(field->drawPoint(), field->findDrawPoint());
            if (row.degrees == 0) {
                // The glyphs from the box's left edge, their baseline a descent over its foot (the
                // box is the line, as tall as the font's ascent and descent).
                const QFontMetricsF points = PointText::metrics(*field->font());
                ASSERT_NEAR(size.height(), points.height(), 1e-6) << where;
                const std::optional<QRectF> ink = inkAround(*field, at, flipped, 1000);
                ASSERT_TRUE(ink) << where;
                const QRectF glyphs = glyphInk(*field->font(), "Stage");
                const double start = at.x() - column / 2.0 * points.horizontalAdvance("Stage");
                const double baseline = at.y() - (1 - line / 2.0) * points.height() + points.descent();
                EXPECT_NEAR(ink->left(), start + glyphs.left(), 0.5) << where;
                EXPECT_NEAR(ink->right(), start + glyphs.right(), 0.5) << where;
                EXPECT_NEAR(ink->y(), baseline - glyphs.bottom(), 0.5) << where;
                EXPECT_NEAR(ink->y() + ink->height(), baseline - glyphs.top(), 0.5) << where;
            }
            ++checked;
        }
    }
    EXPECT_EQ(checked, 2 * 21);
}

TEST_F(QVDXFConversionTest, AlignedAndFittedTextsWithoutAnAngleRunTowardTheirSecondPoint)
{
    // The baseline of an aligned (72 = 3) or fitted (72 = 5) text runs from code 10 to code 11,
    // so code 50 is optional for them: without it the field turns that way about code 10, up or
    // down the drawing, on either page. Code 50 given still rules.
    struct Row {
        const char *name;
        Pairs justification;
        double slope;   // of the line from code 10 to code 11
        double degrees; // the turn expected
    };
    const Row rows[] = {
        {"aligned up", {{72, "3"}}, 14, 14},
        {"aligned down", {{72, "3"}}, -14, -14},
        {"fitted up", {{72, "5"}, {41, "0.2"}}, 14, 14},
        {"fitted down", {{72, "5"}, {41, "0.2"}}, -14, -14},
        {"aligned steep", {{72, "3"}}, 120, 120},
        {"aligned level by 50", {{72, "3"}, {50, "0"}}, 14, 0},
    };
    const QPointF start(400, 300);
    for (const bool flipped : {false, true}) {
        for (const Row &row : rows) {
            world()->setFlip(flipped);
            document.setDocumentSize(QSizeF(1000, 1000));
            world()->setOrigin(QPointF(0, 0));
            const double radians = row.slope * std::numbers::pi / 180;
            const QPointF end = start + 292 * QPointF(std::cos(radians), std::sin(radians));
            const Pairs second = {{11, QString::number(end.x(), 'g', 17)},
                                  {21, QString::number(end.y(), 'g', 17)}};
            import(dxfText({text("FOH truss 2 front of house left", start.x(), start.y(), 10,
                                 with(row.justification, second))}));
            auto field = only<QVTextfield>();
            ASSERT_TRUE(field && field->path()) << row.name;
            const std::string where = std::string(row.name) + (flipped ? " flipped" : "");
            EXPECT_NEAR(field->rotation(), normalizeDegrees(-row.degrees), 1e-9) << where;
            // The field's lower edge starts at code 10, its glyphs' baseline through it, and
            // runs about as far as code 11 the turned way.
            const std::optional<QRectF> box = outlineAbout(*field, start, row.degrees, flipped, 1000);
            ASSERT_TRUE(box) << where;
            EXPECT_NEAR(minX(*box), 0, 0.5) << where;
            EXPECT_NEAR(minY(*box), -field->baselineAboveFoot(), 0.5) << where;
            if (row.degrees == row.slope) {
                EXPECT_NEAR(maxX(*box), 292, 15) << where;
            }
            expectNear(field->drawPoint(), field->findDrawPoint());
        }
    }
}

namespace
{

// Every group within the group, deepest first, and the group itself last.
void collectGroups(QVGroup &group, std::vector<QVGroup *> &groups)
{
    for (const auto &member : group.objects())
        if (auto *inner = dynamic_cast<QVGroup *>(member.get()))
            collectGroups(*inner, groups);
    groups.push_back(&group);
}

// Each group's outline and box in that order.
std::vector<QRectF> outlinesOf(const std::vector<QVGroup *> &groups)
{
    std::vector<QRectF> outlines;
    for (const QVGroup *group : groups) {
        outlines.push_back(group->path() ? group->path()->bounds() : QRectF());
        outlines.push_back(QRectF(group->location(), group->size()));
    }
    return outlines;
}

} // namespace

TEST_F(QVDXFConversionTest, NestedInsertsHaveTheOutlinesTheirGroupsFitOnTheirOwn)
{
    // Blocks three deep, turned at each level, with lines and turned texts: the outline the
    // import builds once for each group is the one the group fits when every member's outline
    // is built again, on either page.
    const std::vector<std::tuple<QString, QPointF, std::vector<Pairs>>> blocks = {
        {"Leaf", QPointF(0, 0), {line(0, 0, 30, 0), text("Leaf", 0, 5, 8, {{50, "20"}})}},
        {"Twig",
         QPointF(5, 5),
         {insert("Leaf", 0, 0), insert("Leaf", 40, 0, {{50, "45"}}), insert("Leaf", 0, 40),
          line(0, 0, 0, 60)}},
        {"Branch", QPointF(0, 0), {insert("Twig", 0, 0), insert("Twig", 100, 0, {{50, "90"}})}},
    };
    for (const bool flipped : {false, true}) {
        world()->setFlip(flipped);
        document.setDocumentSize(QSizeF(1000, 1000));
        world()->setOrigin(QPointF(0, 0));
        const Pairs turned = {{50, "30"}};
        import(dxfWithBlocks(blocks, {insert("Branch", 300, 300, turned), insert("Branch", 600, 300)}));
        ASSERT_EQ(shapes().size(), 2) << flipped;
        for (const auto &shape : shapes()) {
            auto group = std::dynamic_pointer_cast<QVGroup>(shape);
            ASSERT_TRUE(group);
            std::vector<QVGroup *> groups;
            collectGroups(*group, groups);
            ASSERT_EQ(groups.size(), 1u + 2u + 2u * 3u);
            const std::vector<QRectF> built = outlinesOf(groups);
            for (QVGroup *each : groups)
                each->setBoundsFromObjects();
            EXPECT_EQ(outlinesOf(groups), built) << flipped;
        }
    }
}

TEST_F(QVDXFConversionTest, EntitiesWhoseShapesAreAllRefusedAreNotImported)
{
    // An entity whose every shape is refused as empty made nothing: it counts with those not
    // imported, and is said. A face written with its third corner twice keeps its other edges.
    const Pairs triangle = {{0, "3DFACE"}, {10, "0"},  {20, "0"},  {30, "0"},  {11, "50"},
                            {21, "0"},     {31, "0"},  {12, "50"}, {22, "50"}, {32, "0"},
                            {13, "50"},    {23, "50"}, {33, "0"}};
    struct Case {
        std::vector<Pairs> entities;
        const char *completion;
        qsizetype shapes;
    };
    const Case cases[] = {
        {{line(5, 5, 5, 5), line(0, 0, 10, 0)}, "1 of 2 entities imported.\n(see messages for details)", 1},
        {{line(5, 5, 5, 5), line(1, 1, 1, 1)}, "0 of 2 entities imported.\n(see messages for details)", 0},
        {{triangle}, "1 entity imported.", 3},
    };
    for (const Case &c : cases) {
        told.clear();
        import(dxfText(c.entities));
        EXPECT_EQ(completion(), c.completion);
        EXPECT_EQ(shapes().size(), c.shapes) << c.completion;
        EXPECT_TRUE(
            told.contains(QStringLiteral("21:") + QVDXF2DocumentImporter::EmptyObjectErrorMessage) ||
            told.contains(
                QStringLiteral("21:%1 (2 times)").arg(QVDXF2DocumentImporter::EmptyObjectErrorMessage)))
            << c.completion;
    }
}

namespace
{

// The conversion runs out of memory at a TEXT reading "boom".
class OutOfMemoryImporter : public QVDXF2DocumentImporter
{
protected:
    bool addTextEntity(const QVDXFSection &entity, QVShapeContainer *container, const CG3df &translate,
                       const CG3df &scale) override
    {
        if (entity.valueForCode(1) == QStringLiteral("boom"))
            throw std::bad_alloc();
        return QVDXF2DocumentImporter::addTextEntity(entity, container, translate, scale);
    }
};

} // namespace

TEST_F(QVDXFConversionTest, AConversionThatRunsOutOfMemoryStopsAndSaysSo)
{
    // Stopped inside a block: what was added before stays, one undo step; the block's group and
    // what its walk made are gone and not counted; the alert says why and how many entities
    // were imported, and the messages gathered so far are told.
    const qsizetype layers = document.layerManager()->layers().size();
    document.undoManager()->removeAllActions();
    const std::vector<std::tuple<QString, QPointF, std::vector<Pairs>>> blocks = {
        {"Bomb", QPointF(0, 0), {line(0, 0, 10, 0), text("boom", 0, 0, 10)}}};
    told.clear();
    OutOfMemoryImporter stopping;
    stopping.setDXFUnits(2);
    stopping.setImportScale(100);
    stopping.setImportIsUndoable(true);
    ASSERT_TRUE(stopping.readFromString(dxfWithBlocks(blocks, {line(0, 0, 100, 0, "Walls"),
                                                               line(5, 5, 5, 5, "Walls"),
                                                               {{0, "POINT"}},
                                                               insert("Bomb", 50, 50),
                                                               line(0, 50, 100, 50, "After")})));
    stopping.setDelegate(&document);
    stopping.importToDelegate();
    ASSERT_TRUE(stopping.closingAlert());
    EXPECT_EQ(stopping.closingAlert()->messageText, QVDXFImporter::StoppedTitle);
    EXPECT_EQ(
        stopping.closingAlert()->informativeText,
        "The import stopped: there was not enough memory.\n1 of 6 entities imported.\n(see messages for "
        "details)");
    EXPECT_EQ(told,
              QStringList({"21:Empty object error--can't import entity", "21:Unsupported Entity POINT"}));
    ASSERT_EQ(stopping.importedLayers().size(), 1u);
    EXPECT_EQ(stopping.importedLayers().front()->name(), "Walls");
    EXPECT_EQ(stopping.importedLayers().front()->objects().size(), 1);
    EXPECT_EQ(document.layerManager()->layers().size(), layers + 1);

    // One undo takes it all back.
    ASSERT_TRUE(document.undoManager()->canUndo());
    EXPECT_EQ(document.undoManager()->undoActionName(), "Import DXF");
    document.undoManager()->undo();
    EXPECT_EQ(document.layerManager()->layers().size(), layers);
    EXPECT_FALSE(document.undoManager()->canUndo());
}

namespace
{

// A shape that counts what is asked of it that an undo of its placing could ask: its container,
// its connection to the key, its outline, its removal.
class CountingShape : public QVShape
{
public:
    explicit CountingShape(int &calls) : _calls(calls) {}
    void setContainer(QVShapeContainer *container) override
    {
        ++_calls;
        QVShape::setContainer(container);
    }
    void connectDatabaseObjects() override { ++_calls; }
    void createPath() override
    {
        ++_calls;
        QVShape::createPath();
    }
    void wasRemoved() override
    {
        ++_calls;
        QVShape::wasRemoved();
    }

private:
    int &_calls;
};

// Each TEXT becomes one counting shape, or with the text "nested" groups three deep of them, as
// nested blocks make.
class CountingShapesImporter : public QVDXF2DocumentImporter
{
public:
    int calls = 0;

protected:
    bool addTextEntity(const QVDXFSection &entity, QVShapeContainer *container, const CG3df &,
                       const CG3df &) override
    {
        const double x = dxfNumber(entity, 10).value_or(0);
        const auto counting = [this](double at) {
            auto shape = std::make_shared<CountingShape>(calls);
            shape->initForAlgorithm();
            shape->setLocation(QPointF(at, 10));
            shape->setSize(QSizeF(4, 4));
            return shape;
        };
        if (entity.valueForCode(1) != QStringLiteral("nested")) {
            addShape(counting(x), container);
            return true;
        }
        const std::function<std::shared_ptr<QVGroup>(int)> nested = [&](int depth) {
            auto group = std::make_shared<QVGroup>();
            group->initForAlgorithm();
            for (int i = 0; i < 2; ++i)
                group->appendNewObject(depth > 1 ? std::shared_ptr<QVShape>(nested(depth - 1))
                                                 : counting(x + i * 2));
            group->setBoundsFromMembers();
            return group;
        };
        addShape(nested(3), container);
        return true;
    }
};

} // namespace

TEST_F(QVDXFConversionTest, UndoAndRedoOfAnImportTakeItsLayersWhole)
{
    // Undoing an import takes out the layers it added with everything on them, and redoing
    // brings them back whole, so that neither asks anything of the shapes one by one: a step for
    // each shape made undoing 300,000 lines take over a minute, and nested blocks gigabytes.
    std::vector<Pairs> texts;
    for (int i = 0; i < 40; ++i)
        texts.push_back({{0, "TEXT"},
                         {8, i % 2 ? "Walls" : "Doors"},
                         {10, QString::number(10 * i)},
                         {20, "10"},
                         {40, "5"},
                         {1, i % 4 < 2 ? "plain" : "nested"}});
    const qsizetype layers = document.layerManager()->layers().size();
    CountingShapesImporter counting;
    counting.setDXFUnits(2);
    counting.setImportScale(100);
    counting.setImportIsUndoable(true);
    ASSERT_TRUE(counting.readFromString(dxfText(texts)));
    counting.setDelegate(&document);
    counting.importToDelegate();
    ASSERT_EQ(counting.importedLayers().size(), 2u);
    const std::shared_ptr<QVLayer> doors = counting.importedLayers()[0], walls = counting.importedLayers()[1];
    EXPECT_EQ(doors->name(), "Doors");
    const QVShapeList placed = doors->objects() + walls->objects();
    ASSERT_EQ(placed.size(), 40);
    EXPECT_EQ(document.layerManager()->layers().size(), layers + 2);

    for (int pass = 0; pass < 2; ++pass) {
        counting.calls = 0;
        ASSERT_TRUE(document.undoManager()->undo());
        EXPECT_EQ(document.layerManager()->layers().size(), layers) << pass;
        EXPECT_EQ(document.layerManager()->indexOfLayer(doors.get()), NotFound) << pass;
        EXPECT_EQ(counting.calls, 0) << pass;
        ASSERT_TRUE(document.undoManager()->redo());
        EXPECT_EQ(document.layerManager()->layers().size(), layers + 2) << pass;
        EXPECT_EQ(document.layerManager()->indexOfLayer(walls.get()), layers + 1) << pass;
        EXPECT_EQ(doors->objects() + walls->objects(), placed) << pass;
        for (const QVShapeRef &shape : placed)
            EXPECT_TRUE(shape->container() == static_cast<QVShapeContainer *>(doors.get()) ||
                        shape->container() == static_cast<QVShapeContainer *>(walls.get()))
                << pass;
        EXPECT_EQ(counting.calls, 0) << pass;
    }
}
