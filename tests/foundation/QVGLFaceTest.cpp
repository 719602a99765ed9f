// Guards the 3-D face model: the one-line text form each kind writes and reads back, refusal of
// texts with the wrong count of numbers, normals, equality, reversing, the bounding box, the
// makers, the cached centre that no transform leaves stale, subdivision and its split orders,
// the vertex-buffer output and the diagnostic texts.
#include "foundation/QVGLFace.h"
#include "foundation/QVGLCubeSpace.h"
#include "foundation/QVGLFaceColor.h"
#include "foundation/QVGLQuadFace.h"
#include "foundation/QVGLTriangle.h"
#include "foundation/QVGLTriangleFace.h"
#include "foundation/QVGLVectorLine.h"
#include "foundation/QVGLVertexBuffer.h"
#include "foundation/ZQSystemLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

// Builds faces from text or through their makers, applies one operation and compares the outcome
// with values worked out by hand. Small helpers turn results into something comparable: points
// within a tolerance, recorded buffer calls, captured standard output and the vertex lists of
// split pieces. Missing vertices and normals are part of the model, so accessors return optionals
// and the tests cover what each output makes of a gap. The log sink is global and is put back by
// the test that replaces it.
const QString kTriangleText = QStringLiteral("TF, 0.000000, 0.000000, 0.000000, 10.000000, 0.000000, "
                                             "0.000000, 0.000000, 10.000000, 0.000000, 0.000000, "
                                             "0.000000, 1.000000");

void expectPoint(const std::optional<QVPoint3d> &actual, double x, double y, double z)
{
    // The assertion leaves this helper but not the calling test; it keeps the lines below from
    // dereferencing an empty point.
    ASSERT_TRUE(actual.has_value());
    EXPECT_NEAR(actual->x(), x, 1e-6);
    EXPECT_NEAR(actual->y(), y, 1e-6);
    EXPECT_NEAR(actual->z(), z, 1e-6);
}

// Each number equals its position, so a coordinate read from the wrong place shows: in
// numbers(15), vertex 1 must be (3, 4, 5).
QString numbers(int count)
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << QString::number(i);
    return items.join(QStringLiteral(", "));
}

TEST(QVGLFaceTest, EveryKindRoundTripsItsText)
{
    // The counts follow from the parts: TF has three vertices and one normal (12), QF four and one
    // (15), VL two points (6), FC four colour components. Eighteen numbers without a prefix are
    // three vertices with a normal each.
    const QString texts[] = {
        kTriangleText,
        QStringLiteral("QF, ") + numbers(15),
        QStringLiteral("VL, ") + numbers(6),
        QStringLiteral("FC, 0.250000, 0.500000, 0.750000, 1.000000"),
        numbers(18),
    };
    for (const QString &text : texts) {
        const auto face = QVGLFace::faceWithString(text);
        ASSERT_TRUE(face) << text.toStdString();
        const QString written = face->stringValue();
        const auto again = QVGLFace::faceWithString(written);
        ASSERT_TRUE(again);
        // Compared with the first written text and not with the input, because "1" is written back
        // as "1.000000".
        EXPECT_EQ(again->stringValue(), written);
        EXPECT_TRUE(face->copy()->isEqualToFace(*face));
    }
    const auto triangle = QVGLFace::faceWithString(kTriangleText);
    EXPECT_EQ(triangle->stringValue(), kTriangleText);
    EXPECT_EQ(triangle->numberOfVertices(), 3);
    // A triangle face has one normal, which it returns for index 2 as well.
    expectPoint(triangle->normalAtIndex(2), 0, 0, 1);
    EXPECT_NE(dynamic_cast<QVGLTriangle *>(QVGLFace::faceWithString(numbers(18)).get()), nullptr);
    const auto colour = QVGLFace::faceWithString(QStringLiteral("FC, 0.25, 0.5, 0.75, 1"));
    EXPECT_FLOAT_EQ(static_cast<QVGLFaceColor &>(*colour).mcolorAtIndex(1), 0.5f);
}

TEST(QVGLFaceTest, WrongCountsAndMalformedTextGiveNoFace)
{
    // The count has to match exactly, and a space before the prefix is refused too. After twelve
    // numbers, ",," leaves an empty thirteenth piece, since just one closing comma is forgiven.
    const QString refused[] = {
        QStringLiteral("QF, ") + numbers(14),
        QStringLiteral(" TF, ") + numbers(12),
        numbers(17),
        QString(),
        QStringLiteral("TF,"),
        QStringLiteral("VL, ") + numbers(100000),
        QStringLiteral("FC, 1, 2, 3"),
        QStringLiteral("TF, ") + numbers(12) + QStringLiteral(",,"),
        kTriangleText.left(30),
        QStringLiteral("QF, ") + numbers(10000),
    };
    for (const QString &text : refused)
        EXPECT_FALSE(QVGLFace::faceWithString(text)) << text.left(40).toStdString();

    QStringList items = numbers(15).split(QStringLiteral(", "));
    // Piece 4 is the y of vertex 1. A piece that is no number does not refuse the text; it reads
    // as 0, giving (3, 0, 5).
    items[4] = QStringLiteral("x");
    const auto lenient = QVGLFace::faceWithString(QStringLiteral("QF, ") + items.join(QStringLiteral(", ")));
    ASSERT_TRUE(lenient);
    expectPoint(lenient->vertexAtIndex(1), 3, 0, 5);

    // An empty piece reads as 0; one comma at the end is no piece.
    const auto gaps = QVGLFace::faceWithString(QStringLiteral("TF, 1,, 3, 4, 5, 6, 7, 8, 9, 0, 0, 1,"));
    ASSERT_TRUE(gaps);
    expectPoint(gaps->vertexAtIndex(0), 1, 0, 3);
    // Bytes of every value, as a damaged file gives them.
    QString noise;
    // 7919 is odd, so each run of 256 steps yields all 256 byte values once, and 4096 steps go
    // through them 16 times.
    for (int i = 0; i < 4096; ++i)
        noise += QChar(ushort((i * 7919) % 256));
    // The noise holds 16 commas and so splits into 17 pieces, a count that fits none of the three
    // forms.
    for (const QString &prefix : {QString(), QStringLiteral("TF,"), QStringLiteral("FC,")})
        EXPECT_FALSE(QVGLFace::faceWithString(prefix + noise));
}

TEST(QVGLFaceTest, NormalsEqualityAndReversing)
{
    auto face = QVGLFace::faceWithString(kTriangleText);
    // A wrong normal is put in first, so that findNormal has to replace it with the one from the
    // vertices: (10, 0, 0) x (0, 10, 0) points along +z.
    face->setNormal(QVPoint3d(5, 5, 5), 0);
    face->findNormal();
    expectPoint(face->normalAtIndex(0), 0, 0, 1);
    const auto reversed = face->reversedFace();
    ASSERT_TRUE(reversed);
    // The vertices come in reverse order, so the former vertex 2 is now first, and the normal
    // changes sign with them.
    expectPoint(reversed->vertexAtIndex(0), 0, 10, 0);
    expectPoint(reversed->normalAtIndex(0), 0, 0, -1);

    auto near = QVGLFace::faceWithString(kTriangleText);
    // A vertex off by 0.0005 still counts as equal and one off by 0.002 does not. The changed
    // normal makes no difference, as equality looks at the vertices.
    near->setVertex(QVPoint3d(10.0005, 0, 0), 1);
    near->setNormal(QVPoint3d(1, 0, 0), 0);
    EXPECT_TRUE(near->isEqualToFace(*face));
    near->setVertex(QVPoint3d(10.002, 0, 0), 1);
    EXPECT_FALSE(near->isEqualToFace(*face));

    auto turned = QVGLFace::faceWithString(QStringLiteral("TF, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 1"));
    turned->rotateWorld();
    // rotateWorld swaps y and z in vertices and normal alike, without a change of sign.
    expectPoint(turned->vertexAtIndex(0), 1, 3, 2);
    expectPoint(turned->normalAtIndex(0), 0, 1, 0);
    expectPoint(QVGLFace::faceWithString(kTriangleText)->centerofFace(), 10.0 / 3, 10.0 / 3, 0);
}

TEST(QVGLFaceTest, CubeSpaceCollectsExtremes)
{
    QVGLCubeSpace box;
    box.addPoint3d(QVPoint3d(1, 2, 3));
    box.addPoint3d(QVPoint3d(-1, 5, 0));
    expectPoint(box.minimumCorner(), -1, 2, 0);
    expectPoint(box.maximumCorner(), 1, 5, 3);
    // The box measures 2 by 3 by 3. One side above the limit is enough, so 2.9 passes although x
    // is just 2; the comparison is strict, so 3 fails.
    EXPECT_TRUE(box.isLargerThan(2.9));
    EXPECT_FALSE(box.isLargerThan(3));

    QVGLCubeSpace single;
    single.addPoint3d(QVPoint3d(5, 5, 5));
    // The empty box pulls the minimum from 5 down to 0.
    single.addCubeSpace(QVGLCubeSpace::cubeSpace());
    expectPoint(single.minimumCorner(), 0, 0, 0);
    expectPoint(single.maximumCorner(), 5, 5, 5);
}

// What a renderer would be sent, one text per call.
class RecordingBuffer : public QVGLVertexBuffer
{
public:
    // Kept in the order of the calls, so the tests also check that a normal comes before its
    // vertex.
    QStringList calls;
    void setCurrentNormalX(float x, float y, float z) override
    {
        calls << QStringLiteral("N %1 %2 %3").arg(x).arg(y).arg(z);
    }
    void addVertexX(float x, float y, float z) override
    {
        calls << QStringLiteral("V %1 %2 %3").arg(x).arg(y).arg(z);
    }
    void setCurrentColor(const std::array<float, 4> &c) override
    {
        calls << QStringLiteral("C %1 %2 %3 %4").arg(c[0]).arg(c[1]).arg(c[2]).arg(c[3]);
    }
};

QStringList sentBy(const QVGLFace &face)
{
    RecordingBuffer buffer;
    face.writeToVertexBuffer(buffer);
    return buffer.calls;
}

QString printedBy(const std::function<void()> &print)
{
    // Google Test allows one capture of standard output at a time, so calls of this helper must
    // not be nested.
    testing::internal::CaptureStdout();
    print();
    return QString::fromStdString(testing::internal::GetCapturedStdout());
}

TEST(QVGLFaceTest, MakersFillTheirSlots)
{
    const auto triangleFace = QVGLTriangleFace::triangleFaceWithPt(QVPoint3d(1, 2, 3), std::nullopt,
                                                                   QVPoint3d(7, 8, 9), QVPoint3d(0, 0, 1));
    expectPoint(triangleFace->vertexAtIndex(0), 1, 2, 3);
    // The slot left out stays empty; it is not filled with zeros.
    EXPECT_FALSE(triangleFace->vertexAtIndex(1));
    expectPoint(triangleFace->normalAtIndex(0), 0, 0, 1);
    EXPECT_EQ(triangleFace->stringValue().left(4), QStringLiteral("TF, "));

    const auto quad = QVGLQuadFace::quadFaceWithPt(QVPoint3d(0, 0, 0), QVPoint3d(2, 0, 0), QVPoint3d(2, 1, 0),
                                                   QVPoint3d(0, 1, 0), std::nullopt);
    expectPoint(quad->vertexAtIndex(3), 0, 1, 0);
    EXPECT_FALSE(quad->normalAtIndex(0));
    // The missing normal does not disturb the comparison, since equality leaves normals out.
    EXPECT_TRUE(QVGLFace::faceWithString(quad->stringValue())->isEqualToFace(*quad));

    const auto triangle =
        QVGLTriangle::triangleWithPoint(QVPoint3d(1, 0, 0), QVPoint3d(0, 1, 0), QVPoint3d(0, 0, 1));
    EXPECT_EQ(triangle->numberOfNormals(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(triangle->normalAtIndex(i)) << i;
    expectPoint(triangle->vertexAtIndex(2), 0, 0, 1);

    const auto line = QVGLVectorLine::vectorLineWithPt(QVPoint3d(1, 1, 1), QVPoint3d(4, 5, 6));
    expectPoint(line->vertexAtIndex(1), 4, 5, 6);
    EXPECT_EQ(line->stringValue(),
              QStringLiteral("VL, 1.000000, 1.000000, 1.000000, 4.000000, 5.000000, 6.000000"));

    // The vertex points themselves; none for a colour.
    const auto points = quad->vertexPoints();
    ASSERT_TRUE(points);
    ASSERT_EQ(points->size(), 4);
    expectPoint(points->at(1), 2, 0, 0);
    EXPECT_FALSE(QVGLFaceColor::faceColorWithNSColor(Color::colorWithCalibratedRed(1, 0, 0))->vertexPoints());
    const auto partial = triangleFace->vertexPoints();
    ASSERT_TRUE(partial);
    // In the list, the missing vertex 1 becomes (0, 0, 0), unlike vertexAtIndex, which returns
    // nothing for it.
    expectPoint(partial->at(1), 0, 0, 0);

    QVGLCubeSpace box;
    box.addPoint3d(QVPoint3d(1, 2, 3));
    box.addPoint3d(QVPoint3d(-1, 5, 0));
    const QVGLCubeSpace copied = QVGLCubeSpace::cubeSpaceWithCubeSpace(box);
    EXPECT_FALSE(copied.isEmpty());
    expectPoint(copied.minimumCorner(), -1, 2, 0);
    expectPoint(copied.maximumCorner(), 1, 5, 3);
    // An empty box adds the point (0, 0, 0).
    const QVGLCubeSpace fromEmpty = QVGLCubeSpace::cubeSpaceWithCubeSpace(QVGLCubeSpace::cubeSpace());
    EXPECT_FALSE(fromEmpty.isEmpty());
    expectPoint(fromEmpty.maximumCorner(), 0, 0, 0);
}

TEST(QVGLFaceTest, CachedCenterFollowsEveryChange)
{
    struct Change {
        // Shown with any failure, as all the changes run through the same loop.
        const char *name;
        std::function<void(QVGLFace &)> apply;
    };
    const Change changes[] = {
        {"translate", [](QVGLFace &f) { f.translateByX(3, -6, 9); }},
        {"scale", [](QVGLFace &f) { f.scaleBy(2.5); }},
        {"flip z", [](QVGLFace &f) { f.flipZ(); }},
        {"rotate world", [](QVGLFace &f) { f.rotateWorld(); }},
        {"set vertex", [](QVGLFace &f) { f.setVertex(QVPoint3d(30, 30, 30), 2); }},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        auto face = QVGLFace::faceWithString(QStringLiteral("TF, 0, 0, 3, 9, 0, 3, 0, 9, 6, 0, 0, 1"));
        // Reading the centre here also fills the cache; without this read a stale value could
        // never show. The vertices average to (9/3, 9/3, 12/3) = (3, 3, 4).
        expectPoint(face->cachedCenterofFace(), 3, 3, 4);
        change.apply(*face);
        const QVPoint3d now = face->centerofFace();
        expectPoint(face->cachedCenterofFace(), now.x(), now.y(), now.z());
        // Makes sure that the change really moved the centre, for otherwise the check above would
        // pass with a stale cache too. Flipping z, for example, gives (3, 3, -4).
        EXPECT_FALSE(now.isEqualToPoint(QVPoint3d(3, 3, 4)));
    }

    auto face = QVGLFace::faceWithString(kTriangleText);
    // A centre set from outside is returned as it is, even where it disagrees with the vertices.
    // Setting nullopt drops it, and the next read calculates the centre again.
    face->setCachedCenterOfFace(QVPoint3d(7, 7, 7));
    expectPoint(face->cachedCenterofFace(), 7, 7, 7);
    face->setCachedCenterOfFace(std::nullopt);
    expectPoint(face->cachedCenterofFace(), 10.0 / 3, 10.0 / 3, 0);

    // A copy remembers its own centre.
    const auto copy = face->copy();
    face->translateByX(100, 0, 0);
    expectPoint(face->cachedCenterofFace(), 100 + 10.0 / 3, 10.0 / 3, 0);
    expectPoint(copy->cachedCenterofFace(), 10.0 / 3, 10.0 / 3, 0);
}

TEST(QVGLFaceTest, TestNormalLogsTheVerdict)
{
    QStringList logged;
    // The sink writes to a local list, so the previous one is restored before the test ends.
    const ZQSystemLogSink previous = zqSetSystemLogSink([&logged](const QString &line) { logged << line; });
    auto face = QVGLFace::faceWithString(kTriangleText);
    EXPECT_EQ(printedBy([&] { face->testNormal(); }), QString());
    EXPECT_EQ(logged, QStringList{QStringLiteral("Normal OK")});

    logged.clear();
    face->setNormal(QVPoint3d(0, 1, 0), 0);
    const QString printed = printedBy([&] { face->testNormal(); });
    EXPECT_EQ(logged, QStringList{QStringLiteral("Not equal to found normal !!!!")});
    // On a mismatch the face's own normal is printed first and the one found from the vertices
    // second; the verdict itself goes to the log, not to standard output.
    EXPECT_EQ(printed, QStringLiteral("point3d x: 0.000000 y:1.000000 z: 0.000000\n"
                                      "point3d x: 0.000000 y:0.000000 z: 1.000000\n"));

    // Nothing to test on a line.
    logged.clear();
    QVGLVectorLine::vectorLineWithPt(QVPoint3d(), QVPoint3d(1, 1, 1))->testNormal();
    EXPECT_TRUE(logged.isEmpty());
    zqSetSystemLogSink(previous);
}

// The vertices of each piece, rounded for comparison.
QStringList piecesOf(const std::vector<std::unique_ptr<QVGLFace>> &pieces)
{
    QStringList texts;
    for (const auto &piece : pieces) {
        QStringList points;
        // value_or returns the list by value, which keeps it alive through the loop although the
        // optional it came from is gone. A piece without vertices gives an empty text.
        for (const QVPoint3d &p : piece->vertexPoints().value_or(QList<QVPoint3d>()))
            points << QStringLiteral("(%1 %2 %3)").arg(p.x()).arg(p.y()).arg(p.z());
        texts << points.join(QLatin1Char(' '));
    }
    return texts;
}

TEST(QVGLFaceTest, SubdivisionSplitsInThePartsOrder)
{
    // The legs are 8 long and the longest edge is 11.31, which the size limits below are chosen
    // around.
    const auto right = QVGLTriangleFace::triangleFaceWithPt(QVPoint3d(0, 0, 0), QVPoint3d(8, 0, 0),
                                                            QVPoint3d(0, 8, 0), QVPoint3d(0, 0, 1));
    struct Case {
        double low, high;
        qint32 limit;
        size_t pieces;
    };
    // Two levels bring the longest edge to 2.83; a low above the shortest edge stops at once.
    for (const Case &c :
         {Case{1, 5, 3, 16}, Case{1, 5, 1, 4}, Case{1, 5, 0, 1}, Case{9, 0, 5, 1}, Case{0, 0, 3, 64}}) {
        std::vector<std::unique_ptr<QVGLFace>> list;
        // The 0 is the level to start from, counted up towards the limit.
        right->addToMutableArray(list, c.low, c.high, 0, c.limit);
        EXPECT_EQ(list.size(), c.pieces) << c.low << " " << c.high << " " << c.limit;
        double area = 0;
        for (const auto &piece : list) {
            expectPoint(piece->normalAtIndex(0), 0, 0, 1);
            const QVPoint3d a = *piece->vertexAtIndex(0), b = *piece->vertexAtIndex(1),
                            d = *piece->vertexAtIndex(2);
            // Half the length of the cross product is a piece's area; the normals lie along z, so
            // z alone is enough. The sum must equal the whole triangle, 8 * 8 / 2 = 32, whatever
            // the depth.
            area += std::abs(QVPoint3d::translatePointToOrigin(b, a)
                                 .crossProduct(QVPoint3d::translatePointToOrigin(d, a))
                                 .z()) /
                    2;
        }
        EXPECT_NEAR(area, 32, 1e-9);
    }

    std::vector<std::unique_ptr<QVGLFace>> once;
    right->addToMutableArray(once, 1, 5, 0, 1);
    // The three corner pieces come first, each starting with its own corner, and the piece between
    // the edge midpoints comes last.
    EXPECT_EQ(piecesOf(once), (QStringList{"(0 0 0) (4 0 0) (0 4 0)", "(8 0 0) (4 4 0) (4 0 0)",
                                           "(0 8 0) (0 4 0) (4 4 0)", "(4 0 0) (4 4 0) (0 4 0)"}));

    // A quad splits around the midpoint of M01 and M23; the pieces keep its normal.
    const auto quad = QVGLQuadFace::quadFaceWithPt(QVPoint3d(0, 0, 0), QVPoint3d(8, 0, 0), QVPoint3d(8, 4, 0),
                                                   QVPoint3d(0, 2, 0), QVPoint3d(0, 0, 0));
    std::vector<std::unique_ptr<QVGLFace>> quads;
    quad->addToMutableArray(quads, 1, 5, 0, 1);
    EXPECT_EQ(piecesOf(quads),
              (QStringList{"(0 0 0) (4 0 0) (4 1.5 0) (0 1 0)", "(8 0 0) (8 2 0) (4 1.5 0) (4 0 0)",
                           "(8 4 0) (4 3 0) (4 1.5 0) (8 2 0)", "(0 2 0) (0 1 0) (4 1.5 0) (4 3 0)"}));
    // The quad was given a zero normal although its vertices would yield one along z, so zeros
    // here show that the normal is handed down and not calculated again.
    for (const auto &piece : quads)
        expectPoint(piece->normalAtIndex(0), 0, 0, 0);

    // A quad must be small enough both ways; the triangle either way.
    const auto sliver =
        QVGLQuadFace::quadFaceWithPt(QVPoint3d(0, 0, 0), QVPoint3d(8, 0, 0), QVPoint3d(8, 0.5, 0),
                                     QVPoint3d(0, 0.5, 0), QVPoint3d(0, 0, 1));
    // The edges are 8 and 0.5. The short one is below the low of 1, but 8 is above the high of 5,
    // so the quad still has to split; a high of exactly 8 is enough.
    EXPECT_FALSE(sliver->checkSizeForLow(1, 5));
    EXPECT_TRUE(sliver->checkSizeForLow(1, 8));
    // The shortest edge, 8, is below 9, and that alone settles it even with a high of 0.
    EXPECT_TRUE(right->checkSizeForLow(9, 0));
    EXPECT_TRUE(right->checkSizeForLow(0, 11.32));
    // Neither condition holds: 8 is not below 8, and the longest edge, 11.3137, is just above
    // 11.31.
    EXPECT_FALSE(right->checkSizeForLow(8, 11.31));

    // An element small enough goes to the list as it stands, not rounded through its text.
    const auto fine = QVGLTriangleFace::triangleFaceWithPt(QVPoint3d(0.12345678, 0, 0), QVPoint3d(0.2, 0, 0),
                                                           QVPoint3d(0, 0.2, 0), QVPoint3d(0, 0, 1));
    std::vector<std::unique_ptr<QVGLFace>> kept;
    fine->addToMutableArray(kept, 1, 5, 0, 3);
    ASSERT_EQ(kept.size(), 1u);
    // Exact equality is intended: a trip through the text form with its six decimals would have
    // made this 0.123457.
    EXPECT_EQ(kept[0]->vertexAtIndex(0)->x(), 0.12345678);
}

TEST(QVGLFaceTest, VertexBufferGetsTrianglesAndColours)
{
    EXPECT_EQ(sentBy(*QVGLFace::faceWithString(kTriangleText)),
              (QStringList{"N 0 0 1", "V 0 0 0", "N 0 0 1", "V 10 0 0", "N 0 0 1", "V 0 10 0"}));
    const auto quad = QVGLQuadFace::quadFaceWithPt(QVPoint3d(0, 0, 0), QVPoint3d(1, 0, 0), QVPoint3d(1, 1, 0),
                                                   QVPoint3d(0, 1, 0), QVPoint3d(0, 0, 1));
    // The quad goes out as the triangles 0 1 2 and 0 2 3, so vertices 0 and 2 are sent twice and
    // six normals accompany six vertices.
    EXPECT_EQ(sentBy(*quad), (QStringList{"N 0 0 1", "V 0 0 0", "N 0 0 1", "V 1 0 0", "N 0 0 1", "V 1 1 0",
                                          "N 0 0 1", "V 0 0 0", "N 0 0 1", "V 1 1 0", "N 0 0 1", "V 0 1 0"}));
    // A normal per vertex; a missing one goes out as zero.
    auto triangle =
        QVGLTriangle::triangleWithPoint(QVPoint3d(1, 0, 0), QVPoint3d(0, 1, 0), QVPoint3d(0, 0, 1));
    // Just the middle vertex gets a normal, so the zeros sent for its neighbours stand for missing
    // ones.
    triangle->setNormal(QVPoint3d(0, 1, 0), 1);
    EXPECT_EQ(sentBy(*triangle),
              (QStringList{"N 0 0 0", "V 1 0 0", "N 0 1 0", "V 0 1 0", "N 0 0 0", "V 0 0 1"}));
    // A line has no triangles to send, so the buffer receives no call.
    EXPECT_TRUE(sentBy(*QVGLVectorLine::vectorLineWithPt(QVPoint3d(), QVPoint3d(1, 1, 1))).isEmpty());
    EXPECT_EQ(sentBy(*QVGLFace::faceWithString(QStringLiteral("FC, 0.25, 0.5, 0.75, 1"))),
              QStringList{QStringLiteral("C 0.25 0.5 0.75 1")});
}

TEST(QVGLFaceTest, DiagnosticPrinting)
{
    QVGLCubeSpace box;
    box.addPoint3d(QVPoint3d(1, 2, 3));
    box.addPoint3d(QVPoint3d(-1, 5, 0));
    // The maximum corner is printed before the minimum.
    EXPECT_EQ(
        printedBy([&] { box.dprint(); }),
        QStringLiteral("max x 1.000000, y 5.000000, z 3.000000, min x -1.000000, y 2.000000, z 0.000000\n"));

    const QString point0 = QStringLiteral("point3d x: 0.000000 y:0.000000 z: 0.000000\n");
    EXPECT_EQ(printedBy([] { QVGLFace::faceWithString(kTriangleText)->printFace(); }),
              QStringLiteral("------- triangle face -------\n") + point0 +
                  QStringLiteral("point3d x: 10.000000 y:0.000000 z: 0.000000\n"
                                 "point3d x: 0.000000 y:10.000000 z: 0.000000\n"
                                 "point3d x: 0.000000 y:0.000000 z: 1.000000\n\n"));
    // Four vertices and the normal make five points; on a face built without values they are all
    // missing and print as zeros.
    EXPECT_EQ(printedBy([] { QVGLQuadFace().printFace(); }),
              QStringLiteral("------- quad face -------\n") + point0.repeated(5) + QStringLiteral("\n"));
    EXPECT_EQ(printedBy([] { QVGLVectorLine().printFace(); }),
              QStringLiteral("------- vector line -------\n") + point0.repeated(2) + QStringLiteral("\n"));
    // These two kinds print nothing, not even a heading.
    EXPECT_EQ(printedBy([] { QVGLTriangle().printFace(); }), QString());
    EXPECT_EQ(printedBy([] { QVGLFaceColor().printFace(); }), QString());
}

} // namespace
