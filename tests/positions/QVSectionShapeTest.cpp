// Guards what 3-D lines and 3-D shapes share: heights and sides that survive both plot formats,
// the pasteboard archive (recorded under the plain class) and damaged input, undo that posts
// "updateSection", the conversions to and from the plain classes, and script specifiers that
// count only shown layers.
#include "document/QVDocument.h"
#include "document/QVDocumentScripting.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "positions/QVLine3d.h"
#include "positions/QVPositionShapeClasses.h"
#include "positions/QVShape3d.h"
#include "shapes/QVShapeFactory.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

// A new object as a tool draws it, placed and no longer being drawn out.
template <class T, class Place> std::shared_ptr<T> drawn(Place place)
{
    auto object = std::make_shared<T>();
    object->initWithDefaults();
    place(*object);
    // Drawing out ends only after the object has been placed, the order in which a tool would do
    // it.
    object->setIsCreating(false);
    return object;
}

// Ties a 3-D class to its plain class and to a way of making one, so the typed tests can run the
// same body for both kinds. The line is diagonal, 200 long in x and in y, so it has width in the
// front and the side section. Its heights are left at their default of 0.
struct LineKind {
    using Type = QVLine3d;
    using Plain = QVLineShape;
    static std::shared_ptr<QVLine3d> make()
    {
        return drawn<QVLine3d>([](QVLine3d &line) {
            line.setStart(QPointF(100, 100));
            line.setEnd(QPointF(300, 300));
        });
    }
};

// The counterpart for shapes: 100 by 50 in plan, again with both heights left at 0, which the undo
// and conversion tests rely on.
struct ShapeKind {
    using Type = QVShape3d;
    using Plain = QVShape;
    static std::shared_ptr<QVShape3d> make()
    {
        return drawn<QVShape3d>([](QVShape3d &shape) {
            shape.setLocation(QPointF(200, 300));
            shape.setSize(QSizeF(100, 50));
        });
    }
};

// A plain object of the kind whose archive carries heights of its own.
template <class Plain> class ArchivedWithHeights : public Plain
{
public:
    // Open fields let a test put values such as NaN straight into the archive without passing
    // through the setters of the 3-D classes.
    double startz = 0, endz = 0;
    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        // The plain archive is written in full first and the two heights are added beside it,
        // which is what the reader needs to build the 3-D class from a plain record.
        Plain::encodeWithCoder(coder);
        coder.encodeDouble(startz, QStringLiteral("stz"));
        coder.encodeDouble(endz, QStringLiteral("edz"));
    }
};

QByteArray archive(const std::shared_ptr<QVShape> &shape)
{
    // A failed archive becomes an empty array. Unarchiving that gives null, so the failure still
    // shows in the calling test.
    return KeyedArchiver::archivedData(ArchivableRef(shape)).value_or(QByteArray());
}

std::shared_ptr<QVShape> unarchive(const QByteArray &data)
{
    // Decoding is limited to the classes in the factory's list, and input that cannot be read
    // gives null.
    return KeyedUnarchiver::unarchivedObjectOfClass<QVShape>(data, QVShapeFactory::archiveAllowList());
}

std::shared_ptr<QVShape> fromXMLText(const QString &text, QVShapeContainer *container)
{
    ZQXMLObjectPtr xml = ZQXMLObject::rootWithString(text);
    // Text that does not parse gives null instead of a shape, so callers test the result before
    // using it. The container may be null as well.
    return xml ? QVShape::shapeWithXMLObject(*xml, container) : nullptr;
}

// Counts the section updates posted for one document. The observer keeps a pointer to this
// counter, so the destructor has to remove it and the counter must stay where it was made.
class UpdateSectionCounter
{
public:
    explicit UpdateSectionCounter(const QVDocument &doc)
    {
        token = NotificationCenter::defaultCenter().addObserverForName(
            QVDocument::UpdateSectionNotification, doc.notificationObject(),
            [this](const Notification &) { ++count; });
    }
    ~UpdateSectionCounter() { NotificationCenter::defaultCenter().removeObserver(token); }
    int count = 0;

private:
    ObserverToken token;
};

// Each test runs once per kind with a fresh document. Because the base class depends on Kind, test
// bodies must reach its members through this->.
template <class Kind> class QVSectionShapeTest : public ::testing::Test
{
protected:
    using Type = typename Kind::Type;
    using Plain = typename Kind::Plain;
    QVDocument doc;

    void SetUp() override
    {
        // Registration comes before any test body, so that the XML and archive readers know the
        // 3-D classes.
        registerPositionShapeClasses();
        QVLayerManager::registerArchiveClasses();
    }

    std::shared_ptr<Type> inDocument(std::shared_ptr<Type> object)
    {
        doc.currentLayer()->addObject(object);
        // Lets the work of adding finish, so that a later undo takes back the test's own edit and
        // not the adding with it.
        RunLoop::runUntilIdle();
        return object;
    }

    template <class T> static std::shared_ptr<T> firstOf(const QVDocument &document)
    {
        // Searches the layers in order and gives null when no object has the wanted type, which
        // callers assert on.
        for (const auto &layer : document.layerManager()->layers())
            for (const auto &object : layer->objects())
                if (auto found = std::dynamic_pointer_cast<T>(object))
                    return found;
        return nullptr;
    }
};

using Kinds = ::testing::Types<LineKind, ShapeKind>;
TYPED_TEST_SUITE(QVSectionShapeTest, Kinds);

TYPED_TEST(QVSectionShapeTest, XMLKeepsHeightsSidesAndLock)
{
    auto object = TypeParam::make();
    object->setStartZ(12.5);
    object->setEndZ(-240);
    ZQXMLObjectPtr xml = object->xmlObject();
    EXPECT_TRUE(xml->oneForQuery("<shape><stz>"));
    // Heights are written with six decimals, so -240 becomes "-240.000000".
    EXPECT_EQ(xml->oneForQuery("<shape><edz>")->data(), "-240.000000");
    EXPECT_FALSE(xml->oneForQuery("<shape><2sides>")) << "single-sided";
    EXPECT_FALSE(xml->oneForQuery("<shape><vector>")) << "a face";

    object->setDoubleSided(true);
    // Set before writing, so the reader meets the lock and the heights in the same text and has to
    // apply both.
    object->setLocked(true);
    const QString text = object->xmlObject()->xmlString();
    auto back =
        std::dynamic_pointer_cast<typename TypeParam::Type>(fromXMLText(text, this->doc.currentLayer()));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isLocked());
    EXPECT_EQ(back->startZ(), 12.5) << "applied though read locked";
    EXPECT_EQ(back->endZ(), -240);
    EXPECT_TRUE(back->doubleSided());
    EXPECT_EQ(back->xmlObject()->xmlString(), text) << "written again byte for byte";
}

TYPED_TEST(QVSectionShapeTest, XMLReaderTakesDamagedHeightsAsZero)
{
    auto object = TypeParam::make();
    // The two heights differ from each other and from 0, so a value that was reset or read from
    // the wrong element is noticed.
    object->setStartZ(1);
    object->setEndZ(2);
    const QString text = object->xmlObject()->xmlString();
    // Overflowing and malformed heights read as 0; a missing one keeps the default.
    for (const char *height :
         {"1e999", "-1e999", "nan", "inf", "abc", "", "999999999999999999999999999999e300"}) {
        QString damaged = text;
        // The match depends on the exact six-decimal form. If the writer's format changed, nothing
        // would be replaced and the height would read as 1, failing the check for 0.
        damaged.replace("<stz>1.000000</stz>", QStringLiteral("<stz>%1</stz>").arg(height));
        auto back = std::dynamic_pointer_cast<typename TypeParam::Type>(fromXMLText(damaged, nullptr));
        ASSERT_TRUE(back) << height;
        EXPECT_EQ(back->startZ(), 0) << height;
        // Damage to one height must not touch the other.
        EXPECT_EQ(back->endZ(), 2) << height;
        // A NaN or infinite height would spread into the section bounds and make drawing and hit
        // tests meaningless, so the bounds are checked too.
        EXPECT_TRUE(back->boundsInSectionLayer(this->doc.layerManager()->frontSectionLayer()).isValid())
            << height;
    }
    // Truncated text never reads as a shape with stray values.
    for (qsizetype cut = 1; cut < text.size(); cut += 7) {
        auto back = std::dynamic_pointer_cast<typename TypeParam::Type>(fromXMLText(text.left(cut), nullptr));
        if (back) {
            // A shape may still come out of shortened text, but then its height is either the
            // default 0 or the full 1.
            EXPECT_TRUE(back->startZ() == 0 || back->startZ() == 1) << cut;
        }
    }
}

TYPED_TEST(QVSectionShapeTest, ArchiveIsRecordedUnderThePlainClass)
{
    auto object = TypeParam::make();
    object->setStartZ(36);
    object->setEndZ(72.25);
    object->setDoubleSided(true);
    object->setLocked(true);
    const QByteArray data = archive(object);
    // The 3-D class name must not appear anywhere in the bytes; the reader recognises the kind by
    // the heights stored with the plain record.
    EXPECT_FALSE(data.contains(object->className().toLatin1()));
    // The binary plot and the pasteboard hold the same archive of the shape.
    auto back = std::dynamic_pointer_cast<typename TypeParam::Type>(unarchive(data));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->startZ(), 36);
    EXPECT_EQ(back->endZ(), 72.25);
    EXPECT_TRUE(back->doubleSided());
    EXPECT_TRUE(back->isLocked());
    // Archiving the result again gives identical bytes, so nothing is lost or reordered on the
    // way.
    EXPECT_EQ(archive(back), data);

    // Starts at 0, so empty data is covered too; every shortened archive tried must give null and
    // not a half-read shape.
    for (qsizetype cut = 0; cut < data.size(); cut += 5)
        EXPECT_FALSE(unarchive(data.left(cut))) << cut;
}

TYPED_TEST(QVSectionShapeTest, ArchivedNonFiniteHeightsReadAsZero)
{
    auto plain = std::make_shared<ArchivedWithHeights<typename TypeParam::Plain>>();
    plain->init();
    // One value is NaN and the other an infinity, since a check for just one of them would let the
    // other through.
    plain->startz = std::numeric_limits<double>::quiet_NaN();
    plain->endz = -std::numeric_limits<double>::infinity();
    auto back = std::dynamic_pointer_cast<typename TypeParam::Type>(unarchive(archive(plain)));
    ASSERT_TRUE(back) << "a plain archive with heights upgrades";
    EXPECT_EQ(back->startZ(), 0);
    EXPECT_EQ(back->endZ(), 0);
}

TYPED_TEST(QVSectionShapeTest, PlotFilesKeepHeights)
{
    // The heights are set after the object joins, so the saved document has to pick up later edits
    // and not the state at the time of adding.
    auto object = this->inDocument(TypeParam::make());
    object->setStartZ(48);
    object->setEndZ(96);
    object->setDoubleSided(true);
    using Type = typename TypeParam::Type;

    QVDocument fromXML;
    ASSERT_TRUE(fromXML.loadXMLData(this->doc.documentContentsAsXMLData()));
    QVDocument fromArchive;
    const auto data = this->doc.documentArchiveData();
    ASSERT_TRUE(data);
    QString error;
    ASSERT_TRUE(fromArchive.loadArchiveData(*data, &error)) << error.toStdString();
    // Both formats are read into documents of their own and must agree. The list holds pointers so
    // that no document is copied.
    for (const QVDocument *read : {&fromXML, &fromArchive}) {
        // The template keyword is needed because firstOf belongs to a base that depends on the
        // type parameter.
        auto back = this->template firstOf<Type>(*read);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->startZ(), 48);
        EXPECT_EQ(back->endZ(), 96);
        EXPECT_TRUE(back->doubleSided());
    }
}

TYPED_TEST(QVSectionShapeTest, UndoRestoresHeightsAndPostsUpdateSection)
{
    auto object = this->inDocument(TypeParam::make());
    // Made after the object has joined and settled, so posts caused by adding are not counted.
    UpdateSectionCounter posted(this->doc);
    object->setStartZ(50);
    object->setDoubleSided(true);
    // Two setters in a row post once, and they also form one step: the single undo below takes
    // back both the height and the sides.
    EXPECT_EQ(posted.count, 1);
    this->doc.undo();
    EXPECT_EQ(object->startZ(), 0);
    EXPECT_FALSE(object->doubleSided());
    // Undo and redo each post again, or open sections would keep showing the old heights.
    EXPECT_EQ(posted.count, 2);
    this->doc.redo();
    EXPECT_EQ(object->startZ(), 50);
    EXPECT_EQ(posted.count, 3);

    // Moving in height is one step too.
    object->offsetLocationByZ(10);
    RunLoop::runUntilIdle();
    // Both heights move by 10, from 50 to 60 and from 0 to 10, and one undo returns both.
    EXPECT_EQ(object->startZ(), 60);
    EXPECT_EQ(object->endZ(), 10);
    this->doc.undo();
    EXPECT_EQ(object->startZ(), 50);
    EXPECT_EQ(object->endZ(), 0);
}

TYPED_TEST(QVSectionShapeTest, ConvertingToPlainAndBackDropsHeights)
{
    auto object = this->inDocument(TypeParam::make());
    object->setStartZ(30);
    const QRectF bounds = object->bounds();
    // The call switches between the kinds: on a 3-D object it gives the plain one, and on the
    // plain one a 3-D object.
    auto plain = object->convertTo3d();
    ASSERT_TRUE(plain);
    // Compares the exact class, because a cast to the plain class would also accept anything
    // derived from it.
    EXPECT_EQ(typeid(*plain), typeid(typename TypeParam::Plain));
    // The replacement takes the old object's place in the layer, here index 0.
    EXPECT_EQ(this->doc.currentLayer()->indexOfObject(plain.get()), 0);
    EXPECT_FALSE(this->doc.currentLayer()->containsObject(object.get()));
    EXPECT_EQ(plain->bounds(), bounds);

    auto again = std::dynamic_pointer_cast<typename TypeParam::Type>(plain->convertTo3d());
    ASSERT_TRUE(again);
    // The height of 30 is lost in the plain object, so coming back gives 0, while the bounds in
    // plan are kept.
    EXPECT_EQ(again->startZ(), 0);
    EXPECT_EQ(again->bounds(), bounds);

    // Outside a container nothing is converted.
    EXPECT_FALSE(TypeParam::make()->convertTo3d());
}

TYPED_TEST(QVSectionShapeTest, ObjectSpecifierCountsShownLayersOnly)
{
    const QString key = TypeParam::Type::ScriptingKey;
    auto first = this->inDocument(TypeParam::make());
    auto second = TypeParam::make();
    ASSERT_TRUE(this->doc.scripting().insertValue(second, key));
    EXPECT_EQ(second->startZ(), 0);
    ASSERT_TRUE(second->objectSpecifier());
    // Positions count from 0 within the key, so the object inserted after the first one has index
    // 1.
    EXPECT_EQ(*second->objectSpecifier(), (QVShape::ObjectSpecifier{key, 1}));

    this->doc.currentLayer()->setShow(false);
    // With its layer hidden the object has no position among the shown ones, so there is no
    // specifier instead of a stale one.
    EXPECT_FALSE(first->objectSpecifier());
    EXPECT_FALSE(TypeParam::make()->objectSpecifier()) << "in no document";
}

} // namespace
