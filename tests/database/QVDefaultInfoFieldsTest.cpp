/*
 * Tests how default info fields, a list of label keys with an optional location manager, are
 * filled, applied and stored. Two fakes stand in for an instrument and its labels, so the tests
 * can see which labels and placements arrive. Defaults come from setters, from a light, from XML
 * or from an archive, and go back out to a light, to XML or to an archive. Order matters twice:
 * labels must be on the light before placements are pasted, and fields must be taken from a light
 * before locations. The last tests read damaged or incomplete location data.
 */
#include "database/QVDefaultInfoFields.h"
#include "KeyTestSupport.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"

#include <gtest/gtest.h>

namespace
{

// Keeps label keys in the order they were added and ignores a key it already shows, so tests can
// compare the whole list, order included.
class FakeLabels : public QVLabelsRole
{
public:
    QStringList shown;
    void createPathsForFieldStyles() override {}
    bool cullEmptyFields() override { return shown.isEmpty(); }
    QStringList allFieldKeys() const override { return shown; }
    void addFieldForKey(const QString &key) override
    {
        if (!shown.contains(key))
            shown.append(key);
    }
};

// An instrument whose type has the given keys; its placements are a store map.
class FakeLight : public QVShape, public QVLightRole
{
public:
    // Answers hasKey, and so decides which default keys this light accepts.
    QSet<QString> typeKeys;
    FakeLabels labels;
    QVariantMap placements;
    double angle = 0;

    QString infoForKey(const QString &) const override { return QString(); }
    QVShape *position() const override { return nullptr; }
    QVLabelsRole *fields() override { return &labels; }
    bool hasKey(const QString &key) const override { return typeKeys.contains(key); }
    // Merges into the locations already in the store. toMap returns a copy, so the changed map has
    // to be inserted again or the additions would be lost.
    void copyInfoLocationsTo(QVariantMap &store) const override
    {
        QVariantMap locations = store.value(QVInfoLocationManager::StoreLocations).toMap();
        for (auto it = placements.cbegin(); it != placements.cend(); ++it)
            locations.insert(it.key(), it.value());
        store.insert(QVInfoLocationManager::StoreLocations, locations);
        store.insert(QVInfoLocationManager::StoreRotation, angle);
    }
    // Takes a placement only for a key whose label is already shown. This makes the fake sensitive
    // to call order: pasting before the labels are added would leave placements empty. The
    // rotation in the store is not read back.
    void pasteInfoLocationsFrom(const QVariantMap &store) override
    {
        const QVariantMap locations = store.value(QVInfoLocationManager::StoreLocations).toMap();
        for (const QString &key : labels.shown)
            if (locations.contains(key))
                placements.insert(key, locations.value(key));
    }
};

// Builds one entry in the form the store holds for each key: offset, rotation and alignment under
// the same short names the XML uses for its elements.
QVariantMap placement(double dx, double dy, double r, int a)
{
    return {{"dx", dx}, {"dy", dy}, {"r", r}, {"a", a}};
}

// One placement for chan: offset (0, -18), alignment 2, rotation 0. Several tests look for these
// values again in placements or in XML text.
std::shared_ptr<QVInfoLocationManager> chanBelow()
{
    auto manager = std::make_shared<QVInfoLocationManager>();
    manager->setLocation(QPointF(0, -18), 2, 0, "chan");
    return manager;
}

} // namespace

TEST(QVDefaultInfoFieldsTest, NewObjectHasNoDefaultsAndAddsNothing)
{
    QVDefaultInfoFields defaults;
    FakeLight light;
    // The type does accept chan, so an empty result can only come from the defaults being empty.
    light.typeKeys = {"chan"};
    defaults.addDefaultFieldsToLight(light);
    EXPECT_EQ(defaults.numberOfFields(), 0);
    EXPECT_FALSE(defaults.hasDefaults());
    EXPECT_TRUE(light.labels.shown.isEmpty());
    EXPECT_TRUE(light.placements.isEmpty());
}

TEST(QVDefaultInfoFieldsTest, AddsOnlyKeysTheTypeHasAndNoSecondLabel)
{
    QVDefaultInfoFields defaults;
    defaults.setFields({"chan", "dim", "unit"});
    FakeLight light;
    // dim is missing from the type and is skipped, unit is already shown, and chan is appended
    // after it. The result is unit, chan: the light's own order wins over the order of the
    // defaults.
    light.typeKeys = {"chan", "unit"};
    light.labels.shown = {"unit"};
    defaults.addDefaultFieldsToLight(light);
    EXPECT_EQ(light.labels.shown, QStringList({"unit", "chan"}));

    FakeLight chanOnly;
    chanOnly.typeKeys = {"chan"};
    QVDefaultInfoFields chanDim;
    chanDim.setFields({"chan", "dim"});
    chanDim.addDefaultFieldsToLight(chanOnly);
    EXPECT_EQ(chanOnly.labels.shown, QStringList({"chan"}));
}

TEST(QVDefaultInfoFieldsTest, PastesDefaultLocationsAfterAddingLabels)
{
    QVDefaultInfoFields defaults;
    defaults.setFields({"chan"});
    defaults.setLocationMgr(chanBelow());
    FakeLight light;
    light.typeKeys = {"chan"};
    defaults.addDefaultFieldsToLight(light);
    // The fake accepts a placement only for a shown label, so finding chan here proves that the
    // label was added before the paste.
    ASSERT_TRUE(light.placements.contains("chan"));
    EXPECT_EQ(light.placements["chan"].toMap()["dy"].toDouble(), -18);
}

// Both halves use the same light and the same two calls, in opposite order. Taking the fields
// clears the location manager, so locations have to be taken last to survive.
TEST(QVDefaultInfoFieldsTest, TakingFieldsDropsLocationsButTakingLocationsKeepsFields)
{
    FakeLight light;
    light.labels.shown = {"chan", "unit"};
    // Only chan has a placement; unit is shown without one and must still be taken as a field.
    light.placements = {{"chan", placement(4, -18, 0, 1)}};
    light.angle = 90;

    QVDefaultInfoFields fieldsLast;
    fieldsLast.setDefaultLocationsWithLight(light);
    fieldsLast.setDefaultFieldsWithLight(light);
    EXPECT_EQ(fieldsLast.fields(), QStringList({"chan", "unit"}));
    EXPECT_FALSE(fieldsLast.locationMgr());

    QVDefaultInfoFields locationsLast;
    locationsLast.setDefaultFieldsWithLight(light);
    locationsLast.setDefaultLocationsWithLight(light);
    EXPECT_EQ(locationsLast.fields(), QStringList({"chan", "unit"}));
    ASSERT_TRUE(locationsLast.locationMgr());
    QPointF point;
    // The entry (4, -18, 0, 1) comes back as point (4, -18) and alignment 1, while the light's
    // angle of 90 becomes the manager's rotation.
    EXPECT_TRUE(locationsLast.locationMgr()->pointForKey("chan", point));
    EXPECT_EQ(point, QPointF(4, -18));
    EXPECT_EQ(locationsLast.locationMgr()->alignmentForKey("chan"), 1u);
    EXPECT_EQ(locationsLast.locationMgr()->rotation(), 90);
}

// Adding to a plain shape does nothing, but taking fields from one still empties the defaults, so
// the count falls from 1 to 0.
TEST(QVDefaultInfoFieldsTest, ShapesThatAreNoInstrumentAreLeftAlone)
{
    QVShape plain;
    QVDefaultInfoFields defaults;
    defaults.setFields({"chan"});
    defaults.addDefaultFieldsToLight(plain);
    defaults.setDefaultFieldsWithLight(plain);
    EXPECT_EQ(defaults.numberOfFields(), 0);
}

TEST(QVDefaultInfoFieldsTest, WritesKeysThenLocationsAndReadsThemBack)
{
    QVDefaultInfoFields defaults;
    defaults.setFields({"chan", "unit", "color"});
    defaults.setLocationMgr(chanBelow());
    const auto element = defaults.xmlobject();
    // Line breaks are removed so that only content and order are compared: keys in list order,
    // then the locations, with offsets and rotation to six decimals and alignment as a whole
    // number.
    EXPECT_EQ(element->xmlString().remove(u'\n'),
              "<default_fields><df>chan</df><df>unit</df><df>color</df><infoLocations><keys><iloc><k>chan</k>"
              "<dx>0.000000</dx><dy>-18.000000</dy><r>0.000000</r><a>2</a></iloc></keys></infoLocations>"
              "</default_fields>");

    QVDefaultInfoFields read;
    read.addFieldsFromXMLObject(parseXML(element->xmlString()));
    EXPECT_EQ(read.fields(), defaults.fields());
    ASSERT_TRUE(read.locationMgr());
    EXPECT_EQ(read.xmlobject()->xmlString(), element->xmlString());
}

TEST(QVDefaultInfoFieldsTest, ReadsFieldsOrLocationsAlone)
{
    QVDefaultInfoFields fieldsOnly;
    // Reading XML appends to the keys already present, so pre stays in front of chan.
    fieldsOnly.setFields({"pre"});
    fieldsOnly.addFieldsFromXMLObject(parseXML("<default_fields><df>chan</df></default_fields>"));
    EXPECT_EQ(fieldsOnly.fields(), QStringList({"pre", "chan"}));
    EXPECT_FALSE(fieldsOnly.locationMgr());

    QVDefaultInfoFields locationsOnly;
    // The bad entry lacks dy, r and a, so it is dropped while the complete unit entry is kept.
    locationsOnly.addFieldsFromXMLObject(parseXML(
        "<default_fields><infoLocations><keys><iloc><k>unit</k><dx>1</dx><dy>2</dy><r>0</r><a>0</a></iloc>"
        "<iloc><k>bad</k><dx>1</dx></iloc></keys></infoLocations></default_fields>"));
    EXPECT_EQ(locationsOnly.numberOfFields(), 0);
    ASSERT_TRUE(locationsOnly.locationMgr());
    EXPECT_EQ(locationsOnly.locationMgr()->keys(), QList<QString>({"unit"}));
    // Locations alone are still worth saving.
    EXPECT_TRUE(locationsOnly.hasDefaults());
}

TEST(QVDefaultInfoFieldsTest, ArchiveKeepsKeysInOrderAndPlacements)
{
    QVDefaultInfoFields defaults;
    defaults.setFields({"unit", "chan", "color"});
    defaults.setLocationMgr(chanBelow());
    QString error;
    // The copy constructor used here carries the location manager along, unlike copy(), which
    // leaves it behind. The placement check below depends on that.
    const auto bytes = KeyedArchiver::archivedData(std::make_shared<QVDefaultInfoFields>(defaults), &error);
    ASSERT_TRUE(bytes) << error.toStdString();
    const auto read = KeyedUnarchiver::unarchivedObjectOfClass<QVDefaultInfoFields>(
        *bytes, QVDefaultInfoFields::archiveClasses(), &error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(read->fields(), defaults.fields());
    ASSERT_TRUE(read->locationMgr());
    EXPECT_EQ(read->xmlobject()->xmlString(), defaults.xmlobject()->xmlString());
    // Archiving the object just read must give identical bytes, so nothing is lost or reordered on
    // the way.
    EXPECT_EQ(KeyedArchiver::archivedData(read), bytes);

    QVDefaultInfoFields noLocations;
    noLocations.setFields({"chan"});
    // With no locations archived, the manager comes back null rather than empty.
    const auto plain = KeyedUnarchiver::unarchivedObjectOfClass<QVDefaultInfoFields>(
        *KeyedArchiver::archivedData(std::make_shared<QVDefaultInfoFields>(noLocations)),
        QVDefaultInfoFields::archiveClasses());
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->locationMgr());
}

TEST(QVDefaultInfoFieldsTest, CopyHasSameKeysButNoLocationsOrOwner)
{
    QVDefaultInfoFields defaults;
    defaults.setFields({"chan", "dim"});
    defaults.setLocationMgr(chanBelow());
    // Any non-null address will do as the owner, because the test only checks that the copy's
    // owner is null.
    defaults.setOwner(reinterpret_cast<QVDocument *>(&defaults));
    const auto copy = defaults.copy();
    EXPECT_EQ(copy->fields(), defaults.fields());
    EXPECT_FALSE(copy->locationMgr());
    EXPECT_EQ(copy->owner(), nullptr);
}

// Of four entries, the second has no key and the third no rotation, so both are skipped. The
// fourth repeats chan and replaces the first, giving (5, 6) and alignment 0 instead of (1, 2) and
// 1.
TEST(QVInfoLocationManagerTest, ReadSkipsIncompleteEntriesAndLaterKeysReplace)
{
    const auto manager = QVInfoLocationManager::infoLocationManagerWithXMLObject(
        parseXML("<infoLocations><keys>"
                 "<iloc><k>chan</k><dx>1</dx><dy>2</dy><r>3</r><a>1</a></iloc>"
                 "<iloc><dx>1</dx><dy>2</dy><r>3</r><a>1</a></iloc>"
                 "<iloc><k>unit</k><dx>1</dx><dy>2</dy><a>1</a></iloc>"
                 "<iloc><k>chan</k><dx>5</dx><dy>6</dy><r>0</r><a>0</a></iloc>"
                 "</keys></infoLocations>"));
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->keys(), QList<QString>({"chan"}));
    QPointF point(-1, -1);
    EXPECT_TRUE(manager->pointForKey("chan", point));
    EXPECT_EQ(point, QPointF(5, 6));
    EXPECT_EQ(manager->alignmentForKey("chan"), 0u);

    // A failed lookup returns false and leaves the caller's point as it was. Alignment and
    // rotation have no such signal and fall back to 2 and 0.
    QPointF untouched(7, 7);
    EXPECT_FALSE(manager->pointForKey("unit", untouched));
    EXPECT_EQ(untouched, QPointF(7, 7));
    EXPECT_EQ(manager->alignmentForKey("unit"), 2u);
    EXPECT_EQ(manager->rotationForKey("unit"), 0);

    // A null element gives no manager, while an element without entries gives a manager with a
    // count of 0.
    EXPECT_FALSE(QVInfoLocationManager::infoLocationManagerWithXMLObject(nullptr));
    EXPECT_EQ(QVInfoLocationManager::infoLocationManagerWithXMLObject(parseXML("<infoLocations/>"))->count(),
              0);
}

TEST(QVDefaultInfoFieldsTest, DamagedArchiveTextLeavesNoLocations)
{
    // A hand-made archive whose location text is not XML, and one whose keys are not text.
    KeyedArchiver coder;
    auto holder = std::make_shared<QVDefaultInfoFields>();
    holder->setFields({"chan"});
    holder->setLocationMgr(chanBelow());
    auto bytes = *KeyedArchiver::archivedData(holder);
    // The replacement has the same 15 bytes as the tag, so lengths and offsets within the archive
    // stay valid and only the location text is spoiled. The keys must still be read.
    bytes.replace("<infoLocations>", "<<<<<<<<<<<<<<<");
    const auto read = KeyedUnarchiver::unarchivedObjectOfClass<QVDefaultInfoFields>(
        bytes, QVDefaultInfoFields::archiveClasses());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->fields(), QStringList({"chan"}));
    EXPECT_FALSE(read->locationMgr());
}
