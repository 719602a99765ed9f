// Guards the base <shape> element and keyed archive: children and keys in their fixed order, the
// read rules for absent and malformed children, the class factory and its registry, the archive
// allow-list, the upgrades of old archives, and byte-for-byte round trips.
#include "ShapeFakes.h"

#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/StyledText.h"
#include "shapes/QVShapeFactory.h"

#include <gtest/gtest.h>

namespace
{

// Stand-ins for the classes old archives are upgraded into.
class StandInTextarea : public QVShape
{
public:
    // Filled by the text setter that SetUp installs, not by decoding in this class.
    QVariant text;
    QString className() const override { return QStringLiteral("QVTextarea"); }
    std::shared_ptr<QVShape> newInstance() const override { return std::make_shared<StandInTextarea>(); }
};

class StandInShape3d : public QVShape
{
public:
    // Starts at -1 so that a value never read cannot pass for a decoded one.
    double bottom = -1;
    QString className() const override { return QStringLiteral("QVShape3d"); }
    std::shared_ptr<QVShape> newInstance() const override { return std::make_shared<StandInShape3d>(); }
    // Decodes the base keys first and then its own, from the same archive the plain shape was
    // written to. Unlocking comes after the base read, which would otherwise bring back the
    // archived lock.
    bool initWithCoder(KeyedUnarchiver &coder) override
    {
        QVShape::initWithCoder(coder);
        setLocked(false);
        bottom = coder.decodeDoubleForKey(QStringLiteral("stz"));
        return !coder.failed();
    }
};

// A plain shape as an older program wrote it, with a key of its own.
class OldShape : public QVShape
{
public:
    QString extraKey;
    QVariant extraValue;
    // The class name is not overridden, so the archive names a plain QVShape that merely carries
    // one key more. That is the form the upgrade has to recognise.
    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        QVShape::encodeWithCoder(coder);
        coder.encodeObject(extraValue, extraKey);
    }
};

// A container that knows a single layer name, "Layer", and answers null for any other. The
// const_cast is needed because the lookup is const but hands out a layer that can be changed.
class PlanLayers : public FakeLayer
{
public:
    FakeLayer stage;
    QVShapeLayer *layerWithTitle(const QString &title) const override
    {
        return title == u"Layer" ? const_cast<FakeLayer *>(&stage) : nullptr;
    }
};

// The class element comes first and the children follow as given, so each child string brings its
// own line end.
QString shapeXML(const QString &children)
{
    return QStringLiteral("<shape>\n<class>QVShape</class>\n") + children + QStringLiteral("</shape>\n");
}

// Gives null both for text that does not parse and for an element the factory refuses. Without a
// container the shape is read as if outside a document, which matters for the plan layer name.
std::shared_ptr<QVShape> readShape(const QString &text, QVShapeContainer *container = nullptr)
{
    ZQXMLObjectPtr xml = ZQXMLObject::rootWithString(text);
    return xml ? QVShape::shapeWithXMLObject(*xml, container) : nullptr;
}

QStringList childTags(const ZQXMLObject &xml)
{
    QStringList tags;
    for (const auto &child : xml.children())
        tags.append(child->ident());
    return tags;
}

// A failed write comes back as an empty array rather than an error, so the round trip test first
// asserts that there is data.
QByteArray archive(const std::shared_ptr<QVShape> &shape)
{
    return KeyedArchiver::archivedData(ArchivableRef(shape)).value_or(QByteArray());
}

// The allow-list is built from the registry at the time of the call, so what can be read depends
// on the classes SetUp has registered.
std::shared_ptr<QVShape> unarchive(const QByteArray &data, QString *error = nullptr)
{
    return KeyedUnarchiver::unarchivedObjectOfClass<QVShape>(data, QVShapeFactory::archiveAllowList(), error);
}

class QVShapePersistenceTest : public ::testing::Test
{
protected:
    // Registrations are reset before every test.
    void SetUp() override
    {
        QVShapeFactory::registerShapeClasses();
        QVShapeFactory::registerShapeClass<StandInTextarea>(QStringLiteral("QVTextarea"));
        QVShapeFactory::registerShapeClass<StandInShape3d>(QStringLiteral("QVShape3d"));
        // The base shape passes archived text on through this callback. The static_cast holds
        // because the name QVTextarea is registered for StandInTextarea just above.
        QVShape::setArchivedTextSetter([](QVShape &textarea, const QVariant &text) {
            static_cast<StandInTextarea &>(textarea).text = text;
        });
    }

    // The values are picked to show how each format loses or keeps precision. The rotation has
    // more digits than six decimals or a float can hold, while 10.5, 40.25, 2.5 and the colour
    // parts are exact in binary and must come back unchanged. The missing fill colour covers the
    // case where XML and archive differ.
    std::shared_ptr<QVShape> sample()
    {
        auto shape = makeRect(QRectF(10.5, -20, 30, 40.25));
        shape->setRotation(12.345678901);
        shape->setStrokeColor(Color(0.25, 0.5, 0.75, 0.5));
        shape->setFillColor(std::nullopt);
        shape->setStrokeWidth(2.5);
        shape->setLineStyle(11);
        shape->setLocked(true);
        return shape;
    }
};

TEST_F(QVShapePersistenceTest, FactoryReadsRegisteredDrawableClassesOnly)
{
    auto shape = readShape(shapeXML("<brectx>10</brectx>\n<brecty>20</brecty>\n<brectw>30</brectw>\n"
                                    "<brecth>40</brecth>\n"));
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->className(), "QVShape");
    EXPECT_EQ(shape->location(), QPointF(10, 20));
    EXPECT_EQ(shape->size(), QSizeF(30, 40));
    EXPECT_EQ(shape->bounds(), QRectF(10, 20, 30, 40));
    // Nothing but the rectangle was given, so these are the defaults for absent children: black
    // stroke of width 1, white fill, both drawn, not locked.
    EXPECT_EQ(shape->strokeColor(), Color::blackColor());
    EXPECT_EQ(shape->fillColor(), Color::whiteColor());
    EXPECT_EQ(shape->strokeWidth(), 1.0);
    EXPECT_TRUE(shape->drawStroke());
    EXPECT_TRUE(shape->drawFill());
    EXPECT_FALSE(shape->isLocked());
    EXPECT_FALSE(shape->isCreating());

    // One of the four rectangle children missing leaves location and size alone.
    shape = readShape(shapeXML("<brectx>10</brectx>\n<brecty>20</brecty>\n<brectw>30</brectw>\n"));
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->location(), QPointF(0, 0));
    EXPECT_EQ(shape->size(), QSizeF(0, 0));

    const QString noObject[] = {
        "<shape>\n<brectx>1</brectx>\n</shape>\n",               // no class
        "<shape>\n<class></class>\n</shape>\n",                  // empty class
        "<shape>\n<class>QVNoSuchShape</class>\n</shape>\n",     // not a drawable class
        "<shape>\n<class>QVDatabaseManager</class>\n</shape>\n", // a class, but not drawable
        "<shape>\n<class>QVKeyBlock</class>\n</shape>\n",        // drawable, not registered here
        "<layer>\n<class>QVShape</class>\n</layer>\n",           // not a shape element
    };
    for (const QString &text : noObject)
        EXPECT_EQ(readShape(text), nullptr) << text.toStdString();

    // The name decides, not the class offered with it: a valid shape class cannot be registered
    // under a name that is not drawable. The allow-list holds registered names only, so the
    // drawable but unregistered QVKeyBlock is left out too.
    EXPECT_FALSE(QVShapeFactory::registerShapeClass<QVShape>(QStringLiteral("QVDatabaseManager")));
    EXPECT_FALSE(QVShapeFactory::isRegistered(QStringLiteral("QVDatabaseManager")));
    EXPECT_TRUE(QVShapeFactory::archiveAllowList().contains(QStringLiteral("QVShape")));
    EXPECT_FALSE(QVShapeFactory::archiveAllowList().contains(QStringLiteral("QVKeyBlock")));
}

TEST_F(QVShapePersistenceTest, ReadRulesForFlagsColoursAndNumbers)
{
    struct Case {
        const char *children;
        std::function<bool(const QVShape &)> check;
    };
    // A flag is on only for exactly "y"; a present element with any other text turns it off, even
    // where an absent one means on. A colour that is empty or unreadable keeps the default. A
    // number is read as far as it goes, so "2.5pt" gives 2.5 and "abc" gives 0, not the default
    // width of 1.
    const Case cases[] = {
        {"<drawSt>Y</drawSt>\n", [](const QVShape &s) { return !s.drawStroke(); }},
        {"<drawSt>y</drawSt>\n", [](const QVShape &s) { return s.drawStroke(); }},
        {"<drawFl>yes</drawFl>\n", [](const QVShape &s) { return !s.drawFill(); }},
        {"<lock>y</lock>\n", [](const QVShape &s) { return s.isLocked(); }},
        {"<stColor></stColor>\n", [](const QVShape &s) { return s.strokeColor() == Color::blackColor(); }},
        {"<stColor>red</stColor>\n", [](const QVShape &s) { return s.strokeColor() == Color::blackColor(); }},
        {"<flColor>1.0 , 0.0 , 0.0 , 0.5</flColor>\n",
         [](const QVShape &s) { return s.fillColor() == Color(1, 0, 0, 0.5); }},
        {"<stWidth>abc</stWidth>\n", [](const QVShape &s) { return s.strokeWidth() == 0; }},
        {"<stWidth>2.5pt</stWidth>\n", [](const QVShape &s) { return s.strokeWidth() == 2.5; }},
        {"<lnStyle>11</lnStyle>\n", [](const QVShape &s) { return s.lineStyle() == 11; }},
        {"<rotate>-45.5</rotate>\n", [](const QVShape &s) { return s.rotation() == -45.5; }},
    };
    for (const Case &c : cases) {
        auto shape = readShape(shapeXML(QString::fromUtf8(c.children)));
        ASSERT_TRUE(shape) << c.children;
        EXPECT_TRUE(c.check(*shape)) << c.children;
    }
}

TEST_F(QVShapePersistenceTest, WritesChildrenInOrderAndRoundTrips)
{
    auto shape = sample();
    ZQXMLObjectPtr xml = shape->xmlObject();
    EXPECT_EQ(childTags(*xml),
              QStringList({"class", "brectx", "brecty", "brectw", "brecth", "rotate", "drawSt", "stColor",
                           "flColor", "stWidth", "lnStyle", "drawFl", "lock"}));
    // Numbers are written with six decimals, so 12.345678901 becomes 12.345679, and that shorter
    // value is what the read further down returns.
    EXPECT_EQ(xml->oneForQuery("<shape><rotate>")->data(), "12.345679");
    EXPECT_EQ(xml->oneForQuery("<shape><stColor>")->data(), "0.250000 , 0.500000 , 0.750000 , 0.500000");
    // A missing colour is written as an empty element, not left out, so the order of children
    // stays the same with or without it.
    EXPECT_EQ(xml->oneForQuery("<shape><flColor>")->data(), "");
    EXPECT_EQ(xml->oneForQuery("<shape><lock>")->data(), "y");

    const QString text = xml->xmlString();
    auto back = readShape(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->location(), QPointF(10.5, -20));
    EXPECT_EQ(back->size(), QSizeF(30, 40.25));
    EXPECT_EQ(back->rotation(), 12.345679);
    EXPECT_TRUE(back->isLocked());
    EXPECT_EQ(back->lineStyle(), 11);
    // No fill colour was written: the default comes back, with the fill flag as written.
    EXPECT_EQ(back->fillColor(), Color::whiteColor());
    EXPECT_FALSE(back->drawFill());

    // With a fill colour set, the second write must match the first byte for byte. The earlier
    // shape could not: its empty colour reads back as white and would then be written out as
    // numbers. The rotation does not disturb this, since reading and writing 12.345679 gives the
    // same six decimals again.
    shape->setFillColor(Color(0.1, 0.2, 0.3, 1));
    const QString coloured = shape->xmlObject()->xmlString();
    EXPECT_EQ(readShape(coloured)->xmlObject()->xmlString(), coloured);
}

TEST_F(QVShapePersistenceTest, PlanLayerIsWrittenOnlyWhenThereIsOne)
{
    PlanLayers layers;
    auto shape = makeRect(QRectF(0, 0, 5, 5));
    // Without a plan layer the element is absent altogether, unlike a missing colour, which leaves
    // an empty one.
    EXPECT_FALSE(shape->xmlObject()->oneForQuery("<shape><p_layer>"));
    KeyedUnarchiver plain(archive(shape), QVShapeFactory::archiveAllowList());
    EXPECT_TRUE(plain.decodeObjectForKey("root").isValid());

    shape->setPlanLayer(&layers.stage);
    ZQXMLObjectPtr xml = shape->xmlObject();
    // Skips the eleven children from class to lnStyle, so the comparison shows the optional
    // element sitting between drawFl and lock.
    EXPECT_EQ(childTags(*xml).mid(11), QStringList({"drawFl", "p_layer", "lock"}));
    const QString text = xml->xmlString();

    // In a document the name is looked up at once; an unknown name gives no plan layer.
    auto inDocument = readShape(text, &layers);
    ASSERT_TRUE(inDocument);
    EXPECT_EQ(inDocument->planLayer(), &layers.stage);
    // The closing tag is part of the search text so that only the layer name is changed.
    auto unknown = readShape(QString(text).replace("Layer</p_layer>", "Gone</p_layer>"), &layers);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->planLayer(), nullptr);
    // With a container at hand an unknown name is dropped, not kept waiting for a later lookup.
    EXPECT_FALSE(unknown->hasPendingPlanLayer());

    // Outside a document, and from an archive, the name waits and is written back as it is.
    auto outside = readShape(text);
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->pendingPlanLayerName(), "Layer");
    EXPECT_EQ(outside->xmlObject()->xmlString(), text);
    auto decoded = unarchive(archive(shape));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pendingPlanLayerName(), "Layer");
    // A waiting name is archived just like a resolved layer, so reading and writing without a
    // document loses nothing.
    EXPECT_EQ(archive(decoded), archive(shape));
}

TEST_F(QVShapePersistenceTest, ArchiveRoundTripsWithSinglePrecisionReads)
{
    auto shape = sample();
    const QByteArray data = archive(shape);
    ASSERT_FALSE(data.isEmpty());
    QString error;
    auto back = unarchive(data, &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(back->className(), "QVShape");
    EXPECT_EQ(back->location(), QPointF(10.5, -20));
    EXPECT_EQ(back->size(), QSizeF(30, 40.25));
    // The archive read goes through single precision, so the expected value takes the same detour
    // through float. The other numbers of the sample are exact in a float and compare directly.
    EXPECT_EQ(back->rotation(), double(float(12.345678901)));
    EXPECT_TRUE(back->isLocked());
    EXPECT_EQ(back->strokeColor(), Color(0.25, 0.5, 0.75, 0.5));
    // Unlike XML, the archive keeps a missing fill colour missing; no white default is put in its
    // place.
    EXPECT_EQ(back->fillColor(), std::nullopt);
    EXPECT_FALSE(back->drawFill());
    EXPECT_EQ(back->strokeWidth(), 2.5);
    EXPECT_EQ(back->lineStyle(), 11);
    EXPECT_TRUE(back->path().has_value());
    // Compares from the first read shape on, not with the original data: the rotation is rounded
    // to float once, and after that each further round trip must be stable.
    EXPECT_EQ(archive(back), archive(unarchive(archive(back))));

    // Every key absent: the blank object, stroke and fill off for want of colours.
    auto blank = std::make_shared<QVShape>();
    // An archive of an empty map has no shape keys at all, and initWithCoder is called directly,
    // since without a class record the factory path has nothing to create. The result differs from
    // an XML shape without children, which gets a black stroke of width 1.
    KeyedUnarchiver none(KeyedArchiver::archivedData(QVariantMap{}).value(), {});
    ASSERT_TRUE(blank->initWithCoder(none));
    EXPECT_EQ(blank->size(), QSizeF(0, 0));
    EXPECT_FALSE(blank->drawStroke());
    EXPECT_EQ(blank->strokeColor(), std::nullopt);
    EXPECT_EQ(blank->strokeWidth(), 0);
}

TEST_F(QVShapePersistenceTest, OldArchivesAreUpgraded)
{
    auto withText = std::make_shared<OldShape>();
    withText->init();
    withText->setLocation(QPointF(3, 4));
    withText->setSize(QSizeF(50, 20));
    withText->extraKey = "atext";
    withText->extraValue = QVariant::fromValue(StyledText(QStringLiteral("Downstage")));
    // The archive names QVShape, yet the "atext" key makes the read return the class registered as
    // QVTextarea. The cast proves the switch of class, and the checks after it that geometry and
    // text both came along.
    auto textarea = std::dynamic_pointer_cast<StandInTextarea>(unarchive(archive(withText)));
    ASSERT_TRUE(textarea);
    EXPECT_EQ(textarea->bounds(), QRectF(3, 4, 50, 20));
    EXPECT_EQ(textarea->text.value<StyledText>().string(), "Downstage");

    auto withHeight = std::make_shared<OldShape>();
    withHeight->init();
    withHeight->setSize(QSizeF(8, 9));
    withHeight->setLocked(true);
    withHeight->extraKey = "stz";
    withHeight->extraValue = 120.0;
    auto shape3d = std::dynamic_pointer_cast<StandInShape3d>(unarchive(archive(withHeight)));
    ASSERT_TRUE(shape3d);
    EXPECT_EQ(shape3d->bottom, 120.0);
    EXPECT_EQ(shape3d->size(), QSizeF(8, 9));
    // The shape was archived locked. It comes back unlocked because the read ran through
    // initWithCoder of the new class, which unlocks after the base part.
    EXPECT_FALSE(shape3d->isLocked());
}

TEST_F(QVShapePersistenceTest, ArchiveAllowListRefusesOtherClasses)
{
    const QByteArray data = archive(sample());
    QString error;
    // The list passed here leaves out the class named in the data, so the read is refused and the
    // error names that class.
    EXPECT_EQ(KeyedUnarchiver::unarchivedObjectOfClass<QVShape>(data, {QStringLiteral("QVGroup")}, &error),
              nullptr);
    EXPECT_TRUE(error.contains("QVShape")) << error.toStdString();

    // A record that names a class outside the list, however the bytes came to name it.
    QByteArray renamed = data;
    // Both names have seven characters, so the swap leaves the length of the data and the position
    // of everything else as they were; only the class check can object.
    renamed.replace("QVShape", "QVLight");
    EXPECT_EQ(unarchive(renamed, &error), nullptr);
    EXPECT_TRUE(error.contains("not allowed")) << error.toStdString();

    // A colour key holding something else fails the read.
    auto odd = std::make_shared<OldShape>();
    odd->init();
    odd->extraKey = "stColor";
    // The archive is stricter than XML here: the text "red" as an XML colour falls back to black,
    // but in the archive it makes the whole read fail.
    odd->extraValue = QStringLiteral("red");
    EXPECT_EQ(unarchive(archive(odd), &error), nullptr);
}

TEST_F(QVShapePersistenceTest, EveryPrefixFailsOrReadsWithoutCrashing)
{
    auto shape = sample();
    // Adds the optional p_layer element, so that the cuts run through it as well.
    shape->setPendingPlanLayerName("Stage");
    // Cut text never parses, so the element is cut instead: the reader meets a <shape> with only
    // its first children, and reads it or refuses it, never faults.
    const QString text = shape->xmlObject()->xmlString();
    const qsizetype count = qsizetype(ZQXMLObject::rootWithString(text)->numberOfChildren());
    qsizetype read = 0;
    for (qsizetype kept = 0; kept <= count; ++kept) {
        // Parsed afresh on each pass because the cut removes children from the tree itself.
        ZQXMLObjectPtr xml = ZQXMLObject::rootWithString(text);
        // A copy of the list, so that removing children does not disturb the range being removed.
        const auto children = xml->children().toList();
        xml->removeChildren(ZQXMLObjectList(children.begin() + kept, children.end()));
        if (auto cut = QVShape::shapeWithXMLObject(*xml, nullptr)) {
            ++read;
            EXPECT_EQ(cut->className(), shape->className()) << kept;
            // Only has to get through: a shape read from a partial element must be writable too,
            // whatever its values.
            cut->xmlObject();
        }
    }
    // Every cut that still names its class reads.
    EXPECT_EQ(read, count);
    const QByteArray data = archive(shape);
    // An archive is all or nothing: each proper prefix, the empty one included, is refused, where
    // a shortened element still reads.
    for (qsizetype n = 0; n < data.size(); ++n)
        EXPECT_EQ(unarchive(data.left(n)), nullptr) << n;
    // Oversized and hostile numbers read without trouble.
    auto huge = readShape(shapeXML("<brectx>1e308</brectx>\n<brecty>-1e999</brecty>\n<brectw>nan</brectw>\n"
                                   "<brecth>inf</brecth>\n<lnStyle>99999999999999999999</lnStyle>\n"
                                   "<rotate>1e400</rotate>\n"));
    ASSERT_TRUE(huge);
    // The results are not looked at. Writing out values that are huge, infinite or not a number
    // just has to finish, in both formats.
    huge->xmlObject();
    archive(huge);
}

} // namespace
