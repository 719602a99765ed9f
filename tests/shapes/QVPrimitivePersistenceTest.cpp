// Guards the stored forms and property keys of lines, curves, ovals and faces: their children
// after the base's, byte-for-byte round trips through the factory and the archive, locked shapes
// keeping their geometry, the 3-D line upgrade, and truncated input read without harm.
#include "ShapeFakes.h"

#include "foundation/QVGLFace.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "shapes/QVCurveShape.h"
#include "shapes/QVFaceShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVOvalShape.h"
#include "shapes/QVShapeFactory.h"

#include <gtest/gtest.h>

namespace
{

// A 3-D line as subsystem 7 records it: under the line's name, with a height.
class StandInLine3d : public QVLineShape
{
public:
    // Starts at a value the archive does not hold, so reading back 36 proves that the height was
    // decoded.
    double bottom = -1;
    QString className() const override { return QStringLiteral("QVLine3d"); }
    std::shared_ptr<QVShape> newInstance() const override { return std::make_shared<StandInLine3d>(); }
    // The base reads its own keys first, then the height is added. The result comes from the
    // coder's state after both, so a failed read in either part is reported.
    bool initWithCoder(KeyedUnarchiver &coder) override
    {
        QVLineShape::initWithCoder(coder);
        bottom = coder.decodeDoubleForKey(QStringLiteral("stz"));
        return !coder.failed();
    }
};

// Writes an ordinary line with one extra key. It does not override className and so still reports
// the plain line's name, which leaves the height as the only sign that this is a 3-D line.
class HeightLine : public QVLineShape
{
public:
    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        QVLineShape::encodeWithCoder(coder);
        coder.encodeDouble(36, QStringLiteral("stz"));
    }
};

// A failed archive becomes an empty byte array. Reading that back gives null, so the failure shows
// up in the caller's next check.
QByteArray archive(const std::shared_ptr<QVShape> &shape)
{
    return KeyedArchiver::archivedData(ArchivableRef(shape)).value_or(QByteArray());
}

std::shared_ptr<QVShape> unarchive(const QByteArray &data)
{
    return KeyedUnarchiver::unarchivedObjectOfClass<QVShape>(data, QVShapeFactory::archiveAllowList());
}

// Goes through the text and the parser, not just the element tree, so escaping and number
// formatting are tested too. The shape must be one that can be written, since its element is used
// without a null check.
std::shared_ptr<QVShape> readBack(const std::shared_ptr<QVShape> &shape, QVShapeContainer *container)
{
    ZQXMLObjectPtr xml = ZQXMLObject::rootWithString(shape->xmlObject()->xmlString());
    return xml ? QVShape::shapeWithXMLObject(*xml, container) : nullptr;
}

class QVPrimitivePersistenceTest : public ::testing::Test
{
protected:
    FakeLayer layer;

    // Registrations are reset before every test.
    void SetUp() override { QVShapeFactory::registerShapeClasses(); }

    // Returns the same pointer with its concrete type, so the helpers below can add a shape and
    // hand it on in one expression.
    template <class T> std::shared_ptr<T> inLayer(std::shared_ptr<T> shape)
    {
        layer.addObject(shape);
        return shape;
    }

    std::shared_ptr<QVLineShape> line(const QPointF &s, const QPointF &e)
    {
        auto shape = std::make_shared<QVLineShape>();
        shape->init();
        shape->setStart(s);
        shape->setEnd(e);
        return inLayer(shape);
    }

    std::shared_ptr<QVCurveShape> curve()
    {
        auto shape = std::make_shared<QVCurveShape>();
        shape->init();
        // These coordinates are exact both in binary and with six decimals, so a round trip
        // through text can be compared for equality.
        shape->setStart(QPointF(1.5, 2));
        shape->setControlOne(QPointF(1.5, 40.125));
        shape->setControlTwo(QPointF(30, 40.125));
        shape->setEnd(QPointF(30, 2));
        shape->setLineStyle(4);
        return inLayer(shape);
    }

    std::shared_ptr<QVOvalShape> oval()
    {
        auto shape = std::make_shared<QVOvalShape>();
        shape->init();
        shape->setLocation(QPointF(5, 6));
        shape->setSize(QSizeF(40, 20));
        shape->setRotation(30);
        return inLayer(shape);
    }

    std::shared_ptr<QVFaceShape> face()
    {
        auto shape = QVFaceShape::faceShapeWithFace(
            QVGLFace::faceWithString(QStringLiteral("QF, 0,0,0, 2,0,0, 2,1,0, 0,1,0.5, 0,0,1")),
            Color(0.2, 0.4, 0.6, 1), nullptr);
        shape->setRotation(15);
        return inLayer(shape);
    }

    // Makes new shapes on each call and adds them to the layer, so a test may lock or change them
    // without affecting another.
    QList<std::shared_ptr<QVShape>> samples()
    {
        return {line(QPointF(10, 20), QPointF(110, 20)), curve(), oval(), face()};
    }
};

TEST_F(QVPrimitivePersistenceTest, LineWritesItsPointsAfterTheLock)
{
    const QStringList texts = childTexts(*line(QPointF(10, 20), QPointF(110, 20))->xmlObject());
    const qsizetype lock = texts.indexOf(QStringLiteral("lock=n"));
    // If the lock were missing, its index would be -1 and the slice below would start at the first
    // child. Stopping here keeps that failure readable.
    ASSERT_GE(lock, 0);
    EXPECT_EQ(texts.first(), QStringLiteral("class=QVLineShape"));
    // A line's geometry is in its end points, so the box position it inherits is written as zero.
    EXPECT_TRUE(texts.contains(QStringLiteral("brectx=0.000000")));
    EXPECT_TRUE(texts.contains(QStringLiteral("brecty=0.000000")));
    // The slice runs to the last child, so this also proves that nothing follows the four
    // coordinates.
    EXPECT_EQ(texts.mid(lock + 1),
              QStringList({"startx=10.000000", "starty=20.000000", "endx=110.000000", "endy=20.000000"}));
    const QStringList curveTexts = childTexts(*curve()->xmlObject());
    EXPECT_EQ(curveTexts.mid(curveTexts.indexOf(QStringLiteral("endy=2.000000")) + 1),
              QStringList({"conex=1.500000", "coney=40.125000", "ctwox=30.000000", "ctwoy=40.125000"}));
}

TEST_F(QVPrimitivePersistenceTest, EveryClassRoundTripsByteForByte)
{
    for (const auto &shape : samples()) {
        // The lock is written before the coordinates. A reader that applied it as soon as it was
        // met would then refuse the coordinates that follow, so this test locks each shape before
        // saving it.
        shape->setLocked(true);
        const QString text = shape->xmlObject()->xmlString();
        auto read = readBack(shape, &layer);
        ASSERT_TRUE(read) << shape->className().toStdString();
        EXPECT_EQ(read->className(), shape->className());
        EXPECT_TRUE(read->isLocked());
        EXPECT_TRUE(read->isSameGraphicAs(*shape)) << shape->className().toStdString();
        // Face corners are kept to six decimals in their text form.
        if (shape->className() != u"QVFaceShape") {
            EXPECT_EQ(read->path(), shape->path()) << shape->className().toStdString();
        }
        EXPECT_EQ(read->xmlObject()->xmlString(), text);

        const QByteArray data = archive(shape);
        auto decoded = unarchive(data);
        ASSERT_TRUE(decoded) << shape->className().toStdString();
        EXPECT_EQ(decoded->className(), shape->className());
        EXPECT_TRUE(decoded->isLocked());
        // The archive gives back a shape on its own, whereas the element reader is handed the
        // container. The shape is therefore added to the layer before the graphics are compared.
        layer.addObject(decoded);
        EXPECT_TRUE(decoded->isSameGraphicAs(*shape)) << shape->className().toStdString();
        const QByteArray again = archive(decoded);
        auto third = unarchive(again);
        ASSERT_TRUE(third);
        layer.addObject(third);
        // The bytes compared are those of the second and third generation, so the format must be
        // stable after one round trip. The first archive is not part of the comparison.
        EXPECT_EQ(archive(third), again) << shape->className().toStdString();
    }
}

TEST_F(QVPrimitivePersistenceTest, ReadShapesHaveTheOutlineOfTheirValues)
{
    // Readers set the values one by one and build the outline once, at the end; whatever the
    // order, the outline is that of the values read.
    auto rectangle = std::make_shared<QVShape>();
    rectangle->init();
    rectangle->setLocation(QPointF(5, 6));
    rectangle->setSize(QSizeF(40, 20));
    // The angle makes the order matter: an outline built before size and rotation were both known
    // would not match the original's.
    rectangle->setRotation(30);
    rectangle->setLineStyle(1);
    auto dashedOval = oval();
    dashedOval->setLineStyle(11);
    auto arrow = line(QPointF(10, 20), QPointF(110, 70));
    arrow->setLineStyle(3);
    // The elements of a braced list in a range loop need one common type, so the oval and the line
    // are converted to base pointers by hand.
    for (const std::shared_ptr<QVShape> &shape :
         {inLayer(rectangle), std::shared_ptr<QVShape>(dashedOval), std::shared_ptr<QVShape>(arrow)}) {
        const std::string name = shape->className().toStdString();
        auto read = readBack(shape, &layer);
        ASSERT_TRUE(read) << name;
        EXPECT_EQ(read->path(), shape->path()) << name;
        // This copy is not added to a layer, so its outline must already be complete when the
        // archive reader returns it.
        auto decoded = unarchive(archive(shape));
        ASSERT_TRUE(decoded) << name;
        EXPECT_EQ(decoded->path(), shape->path()) << name;
        EXPECT_EQ(decoded->bounds(), shape->bounds()) << name;
    }
}

TEST_F(QVPrimitivePersistenceTest, FaceWritesItsOwnElement)
{
    auto shape = face();
    const QStringList tags = [&] {
        QStringList list;
        for (const QString &text : childTexts(*shape->xmlObject()))
            list << text.section(QLatin1Char('='), 0, 0);
        return list;
    }();
    // The list has no box children, because a face is described by its own element. It also has no
    // "2sides", which is written once the face is double-sided, as the next step shows.
    EXPECT_EQ(tags, QStringList({"class", "rotate", "drawSt", "stColor", "flColor", "stWidth", "drawFl",
                                 "lock", "glface"}));
    shape->setObject(QStringLiteral("2"), QStringLiteral("n_sides"));
    EXPECT_EQ(childTexts(*shape->xmlObject()).last(), QStringLiteral("2sides=y"));
    auto read = std::dynamic_pointer_cast<QVFaceShape>(readBack(shape, &layer));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->doubleSided());
    EXPECT_EQ(read->rotation(), 15);
}

TEST_F(QVPrimitivePersistenceTest, SidesPropertyIsDoubleOnlyForTwo)
{
    auto shape = face();
    // Setting the property succeeds for each value here, but the text "2" and the number 2 alone
    // turn the second side on. The rest fall back to one side, so "3" is accepted and reads back
    // as "1".
    const struct {
        QVariant value;
        bool doubled;
    } cases[] = {{QStringLiteral("2"), true},
                 {QStringLiteral("1"), false},
                 {QStringLiteral("3"), false},
                 {QStringLiteral("two"), false},
                 {2, true}};
    for (const auto &c : cases) {
        EXPECT_TRUE(shape->setObject(c.value, QStringLiteral("n_sides")));
        EXPECT_EQ(shape->doubleSided(), c.doubled) << c.value.toString().toStdString();
        EXPECT_EQ(shape->getObjectForKey(QStringLiteral("n_sides")).toString(), c.doubled ? "2" : "1");
    }
}

TEST_F(QVPrimitivePersistenceTest, LinePropertiesAreItsPoints)
{
    layer.space->setRulerUnits(FakeWorld::kInches);
    layer.space->setOrigin(QPointF(100, 0));
    auto shape = line(QPointF(100, 0), QPointF(100, 72));
    // The keys for location, size and emptiness are refused, because a line is described by its
    // ends, direction and length.
    EXPECT_FALSE(shape->getObjectForKey(QStringLiteral("loc_x")).isValid());
    EXPECT_FALSE(shape->setObject(QStringLiteral("1"), QStringLiteral("size_w")));
    EXPECT_FALSE(shape->setObject(true, QStringLiteral("not_empty")));
    EXPECT_EQ(shape->getObjectForKey(QStringLiteral("start_x")).toString(), layer.space->stringFromX(100));

    EXPECT_TRUE(shape->setObject(layer.space->stringFromX(172), QStringLiteral("end_x")));
    EXPECT_NEAR(shape->end().x(), 172, 1e-6);
    // The line runs from (100, 0) to (172, 72) at this point. Direction 90 brings the end's y to
    // the start's 0, so the angle is measured from the y axis and 90 lies along x.
    EXPECT_TRUE(shape->setObject(QStringLiteral("90"), QStringLiteral("dir")));
    EXPECT_NEAR(shape->end().y(), 0, 1e-3);
    // The length is given as a ruler string in the current units, without the origin that the
    // position strings depend on.
    EXPECT_TRUE(shape->setObject(layer.space->rulerStringFromFloat(36), QStringLiteral("len")));
    EXPECT_NEAR(shape->length(), 36, 1e-3);
    EXPECT_TRUE(shape->setObject(1, QStringLiteral("ln_style")));
    EXPECT_EQ(shape->lineStyle(), 1);
    // A dimension style makes what the dimension maker makes in the line's place.
    struct Dimension : QVLineShape {
    };
    QVLineShape::setDimensionLineMaker([] { return std::make_shared<Dimension>(); });
    // The index is taken beforehand because the line leaves the layer when the dimension replaces
    // it, and could not be found afterwards.
    const qint64 at = layer.indexOfObject(shape.get());
    EXPECT_TRUE(shape->setObject(5, QStringLiteral("ln_style")));
    // The maker is static, so it is cleared again to keep later tests from getting this local
    // type.
    QVLineShape::setDimensionLineMaker({});
    auto dimension = std::dynamic_pointer_cast<Dimension>(layer.list.objects.at(size_t(at)));
    ASSERT_TRUE(dimension);
    EXPECT_EQ(dimension->lineStyle(), 5);
    // The replaced line still has its own geometry, which allows a check that the dimension took
    // over the same end point.
    EXPECT_EQ(dimension->end(), shape->end());

    auto bent = curve();
    EXPECT_TRUE(bent->setObject(QStringLiteral("2"), QStringLiteral("ctl2_y")));
    EXPECT_DOUBLE_EQ(bent->controlTwo().y(), layer.space->yFromString(QStringLiteral("2")));
    EXPECT_EQ(bent->getObjectForKey(QStringLiteral("ctl1_x")).toString(), layer.space->stringFromX(1.5));
    EXPECT_EQ(bent->getObjectForKey(QStringLiteral("start_y")).toString(), layer.space->stringFromY(2));
}

TEST_F(QVPrimitivePersistenceTest, ArchivedHeightMakesAThreeDLineOnceRegistered)
{
    auto shape = std::make_shared<HeightLine>();
    shape->init();
    shape->setStart(QPointF(1, 2));
    shape->setEnd(QPointF(3, 4));
    // The 3-D class is not registered yet. The same archive must then open as a plain line with
    // its points intact and the height ignored, instead of failing.
    auto plain = std::dynamic_pointer_cast<QVLineShape>(unarchive(archive(shape)));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->className(), "QVLineShape");
    EXPECT_EQ(plain->end(), QPointF(3, 4));

    QVShapeFactory::registerShapeClass<StandInLine3d>(QStringLiteral("QVLine3d"));
    // Nothing in the archived shape has changed. The registration alone makes the reader choose
    // the 3-D class when it finds the height key.
    auto upgraded = std::dynamic_pointer_cast<StandInLine3d>(unarchive(archive(shape)));
    ASSERT_TRUE(upgraded);
    EXPECT_EQ(upgraded->bottom, 36);
    EXPECT_EQ(upgraded->start(), QPointF(1, 2));
}

TEST_F(QVPrimitivePersistenceTest, TruncatedInputReadsWithoutHarm)
{
    for (const auto &shape : samples()) {
        const QString text = shape->xmlObject()->xmlString();
        for (qsizetype n = 0; n < text.size(); n += 3) {
            ZQXMLObjectPtr xml = ZQXMLObject::rootWithString(text.left(n));
            // The result is ignored on purpose: a null or a partial shape is fine, and the test
            // asks just that reading comes to an end without a crash.
            if (xml)
                QVShape::shapeWithXMLObject(*xml, &layer);
        }
        // The parser refuses cut text, so elements are cut short as well: the first children only.
        const qsizetype count = qsizetype(ZQXMLObject::rootWithString(text)->numberOfChildren());
        for (qsizetype kept = 0; kept < count; ++kept) {
            ZQXMLObjectPtr xml = ZQXMLObject::rootWithString(text);
            const auto children = xml->children().toList();
            // With nothing kept even the class name is gone, since it is the first child. Whatever
            // shape is still returned must be of the class that was written.
            xml->removeChildren(ZQXMLObjectList(children.begin() + kept, children.end()));
            if (auto read = QVShape::shapeWithXMLObject(*xml, &layer)) {
                EXPECT_EQ(read->className(), shape->className());
            }
        }
        const QByteArray data = archive(shape);
        // Archives are held to a stricter rule than elements: each shorter prefix, the empty one
        // included, must be refused outright instead of giving a partial shape.
        for (qsizetype n = 0; n < data.size(); ++n)
            EXPECT_EQ(unarchive(data.left(n)), nullptr);
    }
    ZQXMLObjectPtr odd = ZQXMLObject::objectWithIdent(QStringLiteral("shape"));
    odd->addChildWithIdent(QStringLiteral("class"), "QVFaceShape");
    // One number overflows a double, one is not a number and one is not numeric at all. The face
    // is dropped and reads as null, but the shape around it is still made, and the unknown "q"
    // counts as not double-sided.
    odd->addChildWithIdent(QStringLiteral("glface"), "TF, 1e999, nan, x");
    odd->addChildWithIdent(QStringLiteral("2sides"), "q");
    auto shape = std::dynamic_pointer_cast<QVFaceShape>(QVShape::shapeWithXMLObject(*odd, &layer));
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->glface(), nullptr);
    EXPECT_FALSE(shape->doubleSided());
}

} // namespace
