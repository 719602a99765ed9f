// Instrument types: values are put in canonical form as they are set (candela from an
// illuminance at a distance, beam angles from a width at a distance, wattage from the lamp
// lists), a missing kind becomes "misc", the XML and archive forms carry everything but the use
// count, and every shipped type zooms from its narrow to its wide angle.
#include "KeyTestSupport.h"

#include "database/QVKeyEntry.h"
#include "database/QVPropertyListLibrary.h"
#include "dmx/QVDeviceInfo.h"
#include "foundation/ZQXMLObject.h"
#include "libraries/QVSymbolManager.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"

#include <QDir>

#include <utility>

// Instrument types are driven here through their string-keyed fields: text goes in with
// setObject(), XML or an archive, and the tests read back what was stored, derived or written
// again. SetUp() makes sure of the shared field database first, because kinds are looked up in it.
// Reading XML takes the database as an argument, while a decoded archive gets its kind from a
// separate setKindWithDatabase() call. Tests that depend on loaded symbols start the shared symbol
// manager themselves, and must do so before they ask for a symbol.
class QVKeyEntryTest : public ::testing::Test
{
protected:
    void SetUp() override { ensureSharedFieldDatabase(); }
    QVDatabaseManager &database() { return *QVDatabaseManager::sharedQVDatabaseManager(); }
};

TEST_F(QVKeyEntryTest, CandelaAndAngleConversions)
{
    // An illuminance E at a distance d is stored as E * d * d, for foot-candles and lux alike:
    // 100fc@10 gives 100 * 10 * 10 = 10000, and 80lux@5 gives 80 * 25 = 2000. A plain number such
    // as 9000 is stored as it is.
    struct Case {
        const char *key;
        // Incomplete input such as "100fc@" or "fc@" gives 0 and not an error. A negative value
        // keeps its sign. Results beyond a 32-bit integer stop at its limits: 1000000 * 1000 *
        // 1000 is 10^12 and is stored as 2147483647.
        const char *input;
        // A width w at a distance d becomes the full angle 2 * atan(w / 2d) in degrees with two
        // decimals: 10@20 is 2 * atan(0.25) = 28.07. "6-6" reads as 6 feet 6 inches, so 6-6@20 is
        // 2 * atan(6.5 / 40) = 18.46. Distance 0 gives 180.00, except that 0@0 gives 0.00. A bare
        // "36" isn't reformatted.
        const char *stored;
    } cases[] = {
        {"cd", "100fc@10", "10000"},
        {"cd", "50fc@20", "20000"},
        {"cd", "500lux@10", "50000"},
        {"cd_w", "80lux@5", "2000"},
        {"cd_t", "9000", "9000"},
        {"cd", "100fc@", "0"},
        {"cd", "fc@", "0"},
        {"cd", "-3fc@10", "-300"},
        {"cd", "1000000fc@1000", "2147483647"},
        {"cd", "-1e300lux@1e10", "-2147483648"},
        {"bm_x", "10@20", "28.07"},
        {"bm_x", "10@0", "180.00"},
        {"beam", "36", "36"},
        {"beam", "6-6@20", "18.46"},
        {"abm", "0@0", "0.00"},
    };
    for (const auto &c : cases) {
        auto entry = makeEntry("ers", "1");
        entry->setObject(QString(c.input), c.key);
        EXPECT_EQ(entry->stringForKey(c.key), c.stored) << c.key << " " << c.input;
    }
}

TEST_F(QVKeyEntryTest, LampSetsWattsFromTheOwnersList)
{
    auto key = std::make_shared<QVKey>();
    // In the lamp list the property name is the wattage and the value is the lamp's name, so
    // choosing a lamp searches by value and takes the name as watts.
    key->lamps()->setProperty(QStringLiteral("575"), QStringLiteral("HPL 575"));
    auto entry = makeEntry("ers", "1");
    // Adding the entry to the key is what lets it reach the key's lamp list; the entry made
    // further down belongs to no key and gets no wattage from it.
    key->addEntry(entry, -1, nullptr);
    // A different wattage is set first, so the 575 below can only come from the lamp.
    entry->setObject(QStringLiteral("250"), QStringLiteral("watts"));

    entry->setObject(QStringLiteral("HPL 575"), QStringLiteral("lamp"));
    EXPECT_EQ(entry->stringForKey("watts"), "575");
    entry->setObject(QStringLiteral("No Such Lamp 9"), QStringLiteral("lamp"));
    EXPECT_EQ(entry->stringForKey("lamp"), "No Such Lamp 9");
    // A lamp that isn't listed is still stored as typed, and the wattage stays at its last value
    // instead of being cleared.
    EXPECT_EQ(entry->stringForKey("watts"), "575");

    auto free = makeEntry("ers", "2");
    free->setObject(QStringLiteral("HPL 575"), QStringLiteral("lamp"));
    EXPECT_EQ(free->stringForKey("watts"), "");
}

TEST_F(QVKeyEntryTest, NewEntryOfAKind)
{
    // The default sid "1" can be resolved to a symbol only once the library is loaded.
    QVSymbolManager::initSharedQVSymbolManagerWithStandardFiles(Paths::resourcesFolder(), QString());
    auto entry = makeEntry("ers", "7");
    EXPECT_EQ(entry->stringForKey("sid"), "1");
    ASSERT_TRUE(entry->symbol());
    EXPECT_EQ(entry->symbol(), QVSymbolManager::sharedLibrarySymbolForID("1"));
    EXPECT_FALSE(entry->hasCustomSymbol());
    EXPECT_EQ(entry->deviceInfo(), nullptr);
    EXPECT_FALSE(entry->keepInKey());
    EXPECT_EQ(entry->count(), 0);
    // A new entry starts with as many values as its kind has key fields.
    EXPECT_EQ(entry->dictionary().keys().size(), database().kindForID("ers")->keyFields().size());
}

TEST_F(QVKeyEntryTest, KindFromXMLFallsBackToMiscSilently)
{
    // The recorder has to exist before the entries are read. Falling back to "misc" from XML
    // leaves no message, whereas the same fallback after decoding an archive logs a warning.
    StatusRecorder log;
    for (const char *xml :
         {"<kentry><id>1</id></kentry>", "<kentry><kind>nosuchkind</kind><id>1</id></kentry>"}) {
        const auto root = parseXML(xml);
        ASSERT_TRUE(root);
        const auto entry = QVKeyEntry::entryWithXMLObject(*root, database());
        ASSERT_TRUE(entry->kind());
        EXPECT_EQ(entry->kind()->key(), "misc") << xml;
    }
    EXPECT_TRUE(log.messages.empty());

    const auto ers = parseXML("<kentry><kind>ers</kind><cd>100fc@10</cd><junk>x</junk></kentry>");
    const auto entry = QVKeyEntry::entryWithXMLObject(*ers, database());
    // Values read from XML pass through the same conversion as typed ones: 100fc@10 arrives as
    // 10000. A tag that isn't a field of the kind, such as junk, is dropped.
    EXPECT_EQ(entry->stringForKey("cd"), "10000");
    EXPECT_FALSE(entry->objectForKey("junk"));
}

TEST_F(QVKeyEntryTest, XMLAndArchiveRoundTrip)
{
    auto entry = makeEntry("cmymvr", "9", "Spot");
    entry->setObject(QStringLiteral("Profile"), QStringLiteral("fname"));
    entry->setObject(QString(), QStringLiteral("scroll"));
    entry->initDeviceInfo();
    const auto device =
        parseXML("<device><dchans><devicechan><os>0</os><key>mpan</key><max>270</max></devicechan>"
                 "<devicechan><os>1</os><key>fpan</key><dmxtable><dmxentry><lv>5</lv><v>A</v>"
                 "</dmxentry></dmxtable></devicechan></dchans></device>");
    ASSERT_TRUE(device);
    entry->setDeviceInfo(QVDeviceInfo::deviceInfoWithXMLObject(*device));
    // The profile is kept as XML text because each reader builds its own device object, so
    // pointers can't be compared.
    const QString profile = entry->deviceInfo()->xmlObject()->xmlString();
    auto custom = QVSymbol::symbol();
    custom->setIdentifier(QStringLiteral("c1"));
    // One point of each type, with negative and fractional coordinates, so that a lost point type,
    // sign or fraction shows up in the symbol's XML.
    custom->setPoints({QVSymbolPoint::symbolPointWithX(-4, 0, QVSymbolPoint::MoveTo),
                       QVSymbolPoint::symbolPointWithX(4, 0.5, QVSymbolPoint::LineTo),
                       QVSymbolPoint::symbolPointWithX(0, 6, QVSymbolPoint::CurveTo)});
    // The identifier passed here is the custom symbol's own, so the sid field and the symbol agree
    // after reading.
    entry->setSymbolID(QStringLiteral("c1"), custom);
    entry->setKeepInKey(true);
    // The count is set to something other than 0 so that the 0 expected after reading shows it was
    // left out of both forms.
    entry->setCount(12);

    const auto xml = entry->xmlObjectWithDistanceConverter(nullptr);
    const auto fromXML = QVKeyEntry::entryWithXMLObject(*xml, database());
    // Writing what was read must give the same text again, so a field lost or changed on the way
    // in or out is noticed.
    EXPECT_EQ(fromXML->xmlObjectWithDistanceConverter(nullptr)->xmlString(), xml->xmlString());

    const auto data = KeyedArchiver::archivedData(ArchivableRef(entry));
    ASSERT_TRUE(data);
    QString error;
    const auto decoded =
        KeyedUnarchiver::unarchivedObjectOfClass<QVKeyEntry>(*data, QVKey::archiveClassNames(), &error);
    ASSERT_TRUE(decoded) << qPrintable(error);
    // The decoder has no database to look in, so the kind is attached here. This has to happen
    // before kind() is used in the loop below.
    decoded->setKindWithDatabase(database());

    for (const auto &read : {fromXML, decoded}) {
        EXPECT_EQ(read->kind()->key(), "cmymvr");
        EXPECT_EQ(read->dictionary(), entry->dictionary());
        EXPECT_TRUE(read->hasCustomSymbol());
        EXPECT_EQ(read->symbol()->identifier(), "c1");
        EXPECT_EQ(read->symbol()->xmlObject()->xmlString(), custom->xmlObject()->xmlString());
        ASSERT_TRUE(read->deviceInfo());
        EXPECT_EQ(read->deviceInfo()->xmlObject()->xmlString(), profile);
        // The profile must point back to the entry that was read, not to the entry it was written
        // from.
        EXPECT_EQ(read->deviceInfo()->owner(), read.get());
        EXPECT_TRUE(read->keepInKey());
        EXPECT_EQ(read->count(), 0);
    }
}

TEST_F(QVKeyEntryTest, SymbolIdentifierResolvesThroughTheSymbolLibraries)
{
    // Before the symbols load, types have none and still read and write.
    const auto root = ZQXMLObject::rootFromFilename(Paths::resourcesFolder() + "/keys/Standard.qvkey");
    ASSERT_TRUE(root);
    const auto shipped = QVKey::keyWithXMLObject(*root);
    ASSERT_EQ(shipped->symbolCount(), 15);
    for (const auto &entry : shipped->entries()) {
        EXPECT_FALSE(entry->symbol());
        // With no symbol resolved there is nothing to embed, so no custom element is written.
        EXPECT_FALSE(entry->xmlObjectWithDistanceConverter(nullptr)->oneForQuery("<kentry><custom>"));
    }

    QVSymbolManager::initSharedQVSymbolManagerWithStandardFiles(Paths::resourcesFolder(), QString());
    auto onlyAdded = QVSymbol::defaultSymbol();
    onlyAdded->setIdentifier(QStringLiteral("900"));
    // Symbol 900 goes into the manager through addSymbolsFromArray() and not through the standard
    // files, which is what makes it count as custom below although it is found by its sid.
    QVSymbolManager::sharedQVSymbolManager()->addSymbolsFromArray({onlyAdded});

    auto entry = makeEntry("ers", "2");
    entry->setObject(QStringLiteral("12"), QStringLiteral("sid"));
    // Setting sid is enough to change the symbol. The entry shares the library's own object, as
    // the pointer comparison shows.
    EXPECT_EQ(entry->symbol(), QVSymbolManager::sharedLibrarySymbolForID("12"));
    EXPECT_FALSE(entry->hasCustomSymbol());

    // A symbol found only in an added library travels with the type.
    entry->setObject(QStringLiteral("900"), QStringLiteral("sid"));
    EXPECT_EQ(entry->symbol(), onlyAdded);
    EXPECT_TRUE(entry->hasCustomSymbol());
    const auto stored =
        entry->xmlObjectWithDistanceConverter(nullptr)->oneForQuery("<kentry><custom><symbol><id>");
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored->data(), "900");

    // An unknown identifier leaves the entry with a stand-by symbol instead of none: its points
    // fill a 20 by 20 box centred on the origin, and it isn't treated as custom.
    entry->setObject(QStringLiteral("no such symbol"), QStringLiteral("sid"));
    EXPECT_FALSE(entry->hasCustomSymbol());
    ASSERT_TRUE(entry->symbol());
    EXPECT_EQ(entry->symbol()->rectangleEnclosingPoints(), QRectF(-10, -10, 20, 20));
}

TEST_F(QVKeyEntryTest, EveryShippedTypeZoomsFromItsNarrowToItsWideAngle)
{
    // Every key file the application ships, the fallback key library among them.
    QStringList files;
    for (const QString &folder : {Paths::resourcesFolder(), Paths::resourcesFolder() + "/keys"})
        for (const QString &name : QDir(folder).entryList({QStringLiteral("*.qvkey")}, QDir::Files))
            files << folder + '/' + name;
    // Guards the file search: a wrong resource path would otherwise leave the loops with nothing
    // to compare.
    ASSERT_TRUE(files.contains(Paths::resourcesFolder() + "/KeyLibrary.qvkey"));
    int pairs = 0;
    for (const QString &file : std::as_const(files)) {
        const auto root = ZQXMLObject::rootFromFilename(file);
        ASSERT_TRUE(root) << qPrintable(file);
        const QVKeyPtr shipped = QVKey::keyWithXMLObject(*root);
        for (const auto &entry : shipped->entries())
            for (const auto &[narrow, wide] : {std::pair{"bm_t", "bm_w"}, std::pair{"abm_t", "abm_w"}}) {
                const QString tight = entry->stringForKey(QString::fromLatin1(narrow));
                const QString widest = entry->stringForKey(QString::fromLatin1(wide));
                // A type that lacks either angle is skipped. An empty string converts to 0, so a
                // narrow angle of 19 without a wide one would otherwise fail as 19 <= 0.
                if (tight.isEmpty() || widest.isEmpty())
                    continue;
                ++pairs;
                // Equal angles pass, which allows for a type whose beam is fixed.
                EXPECT_LE(tight.toDouble(), widest.toDouble())
                    << qPrintable(file) << " " << qPrintable(entry->stringForKey(QStringLiteral("name")))
                    << " " << narrow;
            }
    }
    // Without this minimum the test would also pass when renamed fields or unread values left no
    // pair to compare.
    EXPECT_GE(pairs, 5);
}

TEST_F(QVKeyEntryTest, ArchivedUnknownKindWarnsAndBecomesMisc)
{
    auto entry = makeEntry("ers", "1");
    const auto data = KeyedArchiver::archivedData(ArchivableRef(entry));
    auto decoded = KeyedUnarchiver::unarchivedObjectOfClass<QVKeyEntry>(*data, QVKey::archiveClassNames());
    ASSERT_TRUE(decoded);
    // This database knows only "misc", with two fields, so the archived "ers" can't be found in
    // it.
    QVDatabaseManager empty;
    auto misc = std::make_shared<QVKind>(QStringLiteral("misc"), QStringLiteral("Misc"));
    misc->setKeyFields({"id", "name"});
    empty.kinds().addField(misc);
    // The lookup dictionary is built from the array of kinds, so this call has to follow
    // addField().
    empty.kinds().setFieldDictionaryWithFieldsArray();

    StatusRecorder log;
    decoded->setKindWithDatabase(empty);
    EXPECT_EQ(decoded->kind()->key(), "misc");
    EXPECT_EQ(log.texts(), QStringList{"Warning: setKindWithDatabase, no kind found.\n"});
    EXPECT_EQ(decoded->stringForKey("beam"), ""); // values of other kinds are kept
    // stringForKey() gives "" for an empty value and for a missing one alike; objectForKey() tells
    // them apart. Here it shows that beam is still held although "misc" has no such field.
    EXPECT_TRUE(decoded->objectForKey("beam"));
}

TEST_F(QVKeyEntryTest, Labels)
{
    UserDefaults &defaults = UserDefaults::standard();
    // The setting is shared by the whole process, so its value is saved here and put back on the
    // last line. The checks between are EXPECTs, which don't leave the test early, so the
    // restoring line is reached even when one fails.
    const bool showCounts = defaults.boolForKey("show_key_use_counts");
    defaults.setBool(false, "show_key_use_counts");

    auto spot = makeEntry("ers", "1", "Spot");
    spot->setCount(12);
    spot->setObject(QStringLiteral("20"), QStringLiteral("have"));
    // With inventory wanted and a "have" value present, the label shows used/owned, 12/20;
    // otherwise the count stands alone.
    EXPECT_EQ(spot->nameWithUseCountStringShowingInventoryIfAvailable(true), "Spot  (12/20)");
    EXPECT_EQ(spot->nameWithUseCountStringShowingInventoryIfAvailable(false), "Spot  (12)");
    auto strip = makeEntry("strip", "2", "Strip");
    strip->setCount(9);
    strip->setObject(QStringLiteral("3"), QStringLiteral("cpf"));
    // The count is divided by cpf: 9 / 3 = 3. There is no "have" value, so no inventory follows
    // even though it is asked for.
    EXPECT_EQ(strip->nameWithUseCountStringShowingInventoryIfAvailable(true), "Strip  (3)");

    auto ps = makeEntry("ers", "3", "PS");
    EXPECT_EQ(ps->labelText(), "PS");
    ps->setObject(QStringLiteral("Profile spot"), QStringLiteral("fname"));
    EXPECT_EQ(ps->labelText(), "PS / Profile spot");
    defaults.setBool(showCounts, "show_key_use_counts");
}

TEST_F(QVKeyEntryTest, FramesNeeded)
{
    // For a strip the numbers in lpc are added up whichever separator stands between them: 3-3-3
    // gives 9 and 4|4 gives 8. A part that isn't a number adds nothing, so 2-x gives 2, and the
    // result doesn't fall below 1. The other kinds listed need one frame whatever lpc says.
    struct Case {
        const char *kind;
        const char *lpc;
        int frames;
    } cases[] = {
        {"strip", "3-3-3", 9}, {"strip", "4|4", 8}, {"strip", "2-x", 2}, {"strip", "", 1},
        {"strip", "-", 1},     {"ers", "3-3", 1},   {"par", "4|4", 1},
    };
    for (const auto &c : cases) {
        auto entry = makeEntry(c.kind, "1");
        entry->setObject(QString(c.lpc), QStringLiteral("lpc"));
        EXPECT_EQ(entry->framesNeeded(), c.frames) << c.kind << " " << c.lpc;
    }
}

TEST_F(QVKeyEntryTest, ConvertToKindKeepsSharedFieldsAndFollowsScroll)
{
    auto entry = makeEntry("cmymvr", "1", "Mover");
    entry->setObject(QString(), QStringLiteral("scroll"));
    entry->initDeviceInfo();
    ASSERT_TRUE(entry->deviceInfo());
    // Conversion keeps the values both kinds have, such as name, and drops scroll, which "ers"
    // lacks. The device profile goes with it, so a type that no longer scrolls keeps no channel
    // data.
    entry->convertToKind(database().kindForID("ers"));
    EXPECT_EQ(entry->stringForKey("name"), "Mover");
    EXPECT_FALSE(entry->objectForKey("scroll"));
    EXPECT_EQ(entry->deviceInfo(), nullptr);
}

TEST_F(QVKeyEntryTest, ArchivedFieldNameThatCannotBeATagIsDamage)
{
    for (const QString &name : {QStringLiteral("i="), QStringLiteral("a b"), QStringLiteral("x/"),
                                QStringLiteral("<y"), QString()}) {
        auto entry = makeEntry("ers", "1");
        // setObject() takes these names without complaint and they can be archived; they are
        // refused on decoding. Field names become XML tags, so such an entry could not be written
        // as well-formed XML.
        entry->setObject(QStringLiteral("v"), name);
        const auto data = KeyedArchiver::archivedData(ArchivableRef(entry));
        ASSERT_TRUE(data);
        QString error;
        // One bad name makes the whole entry fail to decode; the field isn't silently skipped. The
        // error quotes the name, which for the empty one reads field named "".
        EXPECT_FALSE(
            KeyedUnarchiver::unarchivedObjectOfClass<QVKeyEntry>(*data, QVKey::archiveClassNames(), &error))
            << qPrintable(name);
        EXPECT_TRUE(error.contains("field named \"" + name + "\"")) << qPrintable(error);
    }
    // The field database's own marks are names.
    for (const char *name : {"color+frame", "led7+", "st_w", "a-b.c"})
        EXPECT_TRUE(QVKeyEntry::isWritableFieldName(QString::fromLatin1(name))) << name;
}
