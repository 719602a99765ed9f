// Guards the 3-D face model: the one-line text form each kind writes and reads back, refusal of
// texts with the wrong count of numbers, normals, equality, reversing and the bounding box.
#include "foundation/QVGLFace.h"
#include "foundation/QVGLCubeSpace.h"
#include "foundation/QVGLFaceColor.h"
#include "foundation/QVGLTriangle.h"

#include <gtest/gtest.h>

namespace
{

const QString kTriangleText = QStringLiteral("TF, 0.000000, 0.000000, 0.000000, 10.000000, 0.000000, "
                                             "0.000000, 0.000000, 10.000000, 0.000000, 0.000000, "
                                             "0.000000, 1.000000");

void expectPoint(const std::optional<QVPoint3d> &actual, double x, double y, double z)
{
    ASSERT_TRUE(actual.has_value());
    EXPECT_NEAR(actual->x(), x, 1e-6);
    EXPECT_NEAR(actual->y(), y, 1e-6);
    EXPECT_NEAR(actual->z(), z, 1e-6);
}

QString numbers(int count)
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << QString::number(i);
    return items.join(QStringLiteral(", "));
}

TEST(QVGLFaceTest, EveryKindRoundTripsItsText)
{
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
        EXPECT_EQ(again->stringValue(), written);
        EXPECT_TRUE(face->copy()->isEqualToFace(*face));
    }
    const auto triangle = QVGLFace::faceWithString(kTriangleText);
    EXPECT_EQ(triangle->stringValue(), kTriangleText);
    EXPECT_EQ(triangle->numberOfVertices(), 3);
    expectPoint(triangle->normalAtIndex(2), 0, 0, 1);
    EXPECT_NE(dynamic_cast<QVGLTriangle *>(QVGLFace::faceWithString(numbers(18)).get()), nullptr);
    const auto colour = QVGLFace::faceWithString(QStringLiteral("FC, 0.25, 0.5, 0.75, 1"));
    EXPECT_FLOAT_EQ(static_cast<QVGLFaceColor &>(*colour).mcolorAtIndex(1), 0.5f);
}

TEST(QVGLFaceTest, WrongCountsAndMalformedTextGiveNoFace)
{
    const QString refused[] = {
        QStringLiteral("QF, ") + numbers(14),
        QStringLiteral(" TF, ") + numbers(12),
        numbers(17),
        QString(),
        QStringLiteral("TF,"),
        QStringLiteral("VL, ") + numbers(100000),
        QStringLiteral("FC, 1, 2, 3"),
    };
    for (const QString &text : refused)
        EXPECT_FALSE(QVGLFace::faceWithString(text)) << text.left(40).toStdString();

    QStringList items = numbers(15).split(QStringLiteral(", "));
    items[4] = QStringLiteral("x");
    const auto lenient = QVGLFace::faceWithString(QStringLiteral("QF, ") + items.join(QStringLiteral(", ")));
    ASSERT_TRUE(lenient);
    expectPoint(lenient->vertexAtIndex(1), 3, 0, 5);
}

TEST(QVGLFaceTest, NormalsEqualityAndReversing)
{
    auto face = QVGLFace::faceWithString(kTriangleText);
    face->setNormal(QVPoint3d(5, 5, 5), 0);
    face->findNormal();
    expectPoint(face->normalAtIndex(0), 0, 0, 1);
    const auto reversed = face->reversedFace();
    ASSERT_TRUE(reversed);
    expectPoint(reversed->vertexAtIndex(0), 0, 10, 0);
    expectPoint(reversed->normalAtIndex(0), 0, 0, -1);

    auto near = QVGLFace::faceWithString(kTriangleText);
    near->setVertex(QVPoint3d(10.0005, 0, 0), 1);
    near->setNormal(QVPoint3d(1, 0, 0), 0);
    EXPECT_TRUE(near->isEqualToFace(*face));
    near->setVertex(QVPoint3d(10.002, 0, 0), 1);
    EXPECT_FALSE(near->isEqualToFace(*face));

    auto turned = QVGLFace::faceWithString(QStringLiteral("TF, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 1"));
    turned->rotateWorld();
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
    EXPECT_TRUE(box.isLargerThan(2.9));
    EXPECT_FALSE(box.isLargerThan(3));

    QVGLCubeSpace single;
    single.addPoint3d(QVPoint3d(5, 5, 5));
    single.addCubeSpace(QVGLCubeSpace::cubeSpace());
    expectPoint(single.minimumCorner(), 0, 0, 0);
    expectPoint(single.maximumCorner(), 5, 5, 5);
}

} // namespace
