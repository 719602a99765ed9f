// The field schema container: its XML and archive forms, copy and merge, the shared instance
// with its localisation files, and the lookups the rest of the system asks of it. Invariants:
// a written database reads back to the same bytes; merging never shares field objects, never
// lowers the version and never repeats a category; a missing or damaged standard schema is
// reported to the user instead of running silently without field names.
#include "database/QVDatabaseManager.h"

#include "foundation/ZQStatusReporter.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/Paths.h"
#include "platform/Strings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

QString withProlog(const QString &xml)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + xml + "\n";
}

ZQXMLObjectPtr parse(const QString &xml)
{
    return ZQXMLObject::rootWithString(withProlog(xml));
}

// A parse failure is recorded with the XML text, and a database that has read nothing is returned,
// so tests can use the result without a null check.
QVDatabaseManagerPtr databaseFromXML(const QString &xml)
{
    auto database = std::make_shared<QVDatabaseManager>();
    const auto root = parse(xml);
    EXPECT_NE(root, nullptr) << xml.toStdString();
    if (root)
        database->initWithXMLObject(*root);
    return database;
}

// The written text serves as the measure of equality in these tests: two databases count as equal
// when their texts match.
QString text(const QVDatabaseManager &database)
{
    return database.xmlobject()->stringWithDocType(QStringLiteral("NO_PROLOG"));
}

// The texts go into the XML unescaped, so they must not contain markup characters. Whatever is
// passed as extra follows the name as further children.
QString info(const QString &key, const QString &name, const QString &extra = QString())
{
    return "<pfield><key>" + key + "</key><hkey>" + name + "</hkey>" + extra + "</pfield>";
}

// A list in the schema is an outer element named after the list with a <fields> element inside,
// which holds the pfields.
QString fields(const QString &tag, const QString &pfields)
{
    return "<" + tag + "><fields>" + pfields + "</fields></" + tag + ">";
}

// A small schema: light fields chan (category 1), color (controllable), glr and a hidden user field;
// one position field, one key field, one report field, two kinds, three categories.
const QString SmallSchema =
    "<qvdatabase><v>2.500000</v>" + fields("graphic_fields", info("st_w", "Line Width")) +
    fields("report_fields", info("pdist", "Position Offset")) +
    fields("key_fields", info("name", "Instrument Type")) +
    fields("kinds", "<pfield><key>ers</key><hkey>Ellipsoidal</hkey><keyfields><fid>name</fid></keyfields>"
                    "<infofields><fid>chan</fid></infofields></pfield>"
                    "<pfield><key>par</key><hkey>PAR</hkey><keyfields/><infofields/></pfield>") +
    "<categories><c>Hidden</c><c>Instrument</c><c>Focus</c></categories>" +
    fields("lt_info_fields",
           info("chan", "Channel", "<category>1</category>") +
               info("color", "Color", "<subindex>2</subindex><control>y</control><category>1</category>") +
               info("glr", "Gobo Letters", "<category>1</category>") +
               info("user2", "User 2", "<category>0</category>")) +
    fields("pos_info_fields",
           info("pname", "Position Name", "<category>2</category>") +
               info("map_axis", "Map Axis", "<control>y</control><category>2</category>")) +
    "</qvdatabase>";

// Every test starts and ends without a shared instance and with the normal resources folder.
class QVDatabaseManagerTest : public ::testing::Test
{
protected:
    // The shared instance lives as long as the process, and a default-constructed database takes
    // its version from it, so one left over from another test would change results.
    void SetUp() override { QVDatabaseManager::releaseSharedQVDatabaseManager(); }
    void TearDown() override
    {
        // The folder is put back before the strings are reloaded, so that they are not read again
        // while a test's temporary folder is still set.
        QVDatabaseManager::releaseSharedQVDatabaseManager();
        Paths::setResourcesFolderForTesting(QString());
        Strings::reload();
    }

    // The temporary folder is deleted on return, so the shared database has to have read the whole
    // file by the time the init call ends. A failed ASSERT here leaves just this helper, and the
    // calling test goes on.
    static void makeShared(const QString &xml)
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("schema.qvfields");
        writeFile(path, withProlog(xml).toUtf8());
        ASSERT_TRUE(QVDatabaseManager::initSharedQVDatabaseManagerWithFile(path));
    }

    // The function returns void because ASSERT_TRUE needs that. The bytes reach the disk when the
    // QFile goes out of scope, so a caller may read the file straight after the call.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

// Categories and subindices are left out when empty, in contrast to the field lists. The round
// trip compares the written form with the form written after reading it again.
TEST_F(QVDatabaseManagerTest, XMLWritesOptionalPartsOnlyWhenPresentAndRoundTrips)
{
    const auto bare = databaseFromXML("<qvdatabase><v>1</v>" +
                                      fields("lt_info_fields", info("chan", "Channel")) + "</qvdatabase>");
    const auto written = bare->xmlobject();
    EXPECT_EQ(written->oneForQuery("<qvdatabase><categories>"), nullptr);
    EXPECT_EQ(written->oneForQuery("<qvdatabase><subindices>"), nullptr);
    // The lists are always written, empty or not, in their fixed order.
    QStringList tags;
    for (const auto &child : written->children())
        tags << child->ident();
    EXPECT_EQ(tags.join(','),
              "v,graphic_fields,report_fields,key_fields,kinds,lt_info_fields,pos_info_fields");

    // SmallSchema has no subindices, so its closing tag is cut off, the extra list appended and
    // the tag put back.
    const auto full = databaseFromXML(SmallSchema.chopped(int(strlen("</qvdatabase>"))) +
                                      fields("subindices", info("iris", "Iris", "<subindex>7</subindex>")) +
                                      "</qvdatabase>");
    EXPECT_DOUBLE_EQ(full->version(), 2.5);
    EXPECT_EQ(full->categories(), QStringList({"Hidden", "Instrument", "Focus"}));
    const auto again = databaseFromXML(text(*full));
    EXPECT_EQ(text(*again), text(*full));
    EXPECT_EQ(again->xmlobject()->allForQuery("<qvdatabase><categories><c>").size(), 3u);
    EXPECT_EQ(again->humanKeyForSubindexKey("iris"), "Iris");
}

// The <v> inside <other> must not be taken for the version, which therefore stays 0 and not 9. The
// empty category has to keep its place because fields refer to categories by position; without it
// Focus would slip from 2 to 1.
TEST_F(QVDatabaseManagerTest, XMLWithMissingOrStrayPartsReadsWhatIsThere)
{
    // Element order does not matter; missing lists are empty; an empty <c> keeps its place.
    const auto database =
        databaseFromXML("<qvdatabase>" + fields("pos_info_fields", info("ht", "Trim Height")) +
                        "<categories><c>Hidden</c><c/><c>Focus</c></categories>"
                        "<other><v>9</v></other></qvdatabase>");
    EXPECT_EQ(database->version(), 0);
    EXPECT_EQ(database->humanKeyForPositionInfoKey("ht"), "Trim Height");
    EXPECT_TRUE(database->lightInfoFields().fields().isEmpty());
    EXPECT_TRUE(database->kinds().fields().isEmpty());
    EXPECT_EQ(database->categories(), QStringList({"Hidden", "", "Focus"}));

    // A name of 1,048,576 characters must come back whole.
    const QString longName(1 << 20, QChar('x'));
    const auto large =
        databaseFromXML("<qvdatabase>" + fields("lt_info_fields", info("chan", longName)) + "</qvdatabase>");
    EXPECT_EQ(large->humanKeyForLightInfoKey("chan"), longName);
}

// Numbers differ by one between the two directions. subindexForKey returns a light field's number
// as stored, so A gives 4, and adds one for the subindices list, so B with 3 gives 4. A light
// field with 0 doesn't answer, so "both" falls through to the second list and gives 4 + 1 = 5. A
// stored 0 in that list stays 0.
TEST_F(QVDatabaseManagerTest, SubindexLookups)
{
    const auto database = databaseFromXML(
        "<qvdatabase>" +
        fields("lt_info_fields", info("both", "Both", "<subindex>0</subindex>") +
                                     info("A", "A", "<subindex>4</subindex>") +
                                     info("mpan", "Pan", "<subindex>3</subindex>")) +
        fields("subindices", info("both", "Both", "<subindex>4</subindex>") +
                                 info("B", "B", "<subindex>3</subindex>") + info("zero", "Zero")) +
        "</qvdatabase>");
    struct Case {
        const char *key;
        qint64 expected;
    } cases[] = {{"both", 5}, {"A", 4}, {"mpan", 3}, {"B", 4}, {"zero", 0}, {"unknown", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(database->subindexForKey(c.key), c.expected) << c.key;
    // The argument here is one less than what subindexForKey returns: 3 finds A, whose stored
    // number is 4. B, stored as 3 in the subindices list, would match too, but the light fields
    // are searched first.
    EXPECT_EQ(database->keyForSubindex(3), "A");
    EXPECT_EQ(database->keyForSubindex(2), "mpan");
    EXPECT_EQ(database->keyForSubindex(4), "both");
    EXPECT_TRUE(database->keyForSubindex(40).isNull());
    // Fields without a parameter never answer for one.
    EXPECT_TRUE(database->keyForSubindex(0).isNull());
    // The light field "both" has number 0, which is -1 + 1, so a plain comparison would wrongly
    // find it here.
    EXPECT_TRUE(database->keyForSubindex(-1).isNull());
}

// A title is looked up across the light, key and report lists, and the reverse lookup covers the
// same three. An unknown column falls back to the localized text of its key, but an unknown title
// gives a null string. The space column has an empty title or "Space", depending on the flag.
TEST_F(QVDatabaseManagerTest, ReportTitles)
{
    const auto database = databaseFromXML(SmallSchema);
    EXPECT_EQ(database->titleForReportColumnKey("space", true), "");
    EXPECT_EQ(database->titleForReportColumnKey("space", false), "Space");
    EXPECT_EQ(database->titleForReportColumnKey("chan", true), "Channel");
    EXPECT_EQ(database->titleForReportColumnKey("name", true), "Instrument Type");
    EXPECT_EQ(database->titleForReportColumnKey("pdist", false), "Position Offset");
    EXPECT_EQ(database->titleForReportColumnKey("no_such_column", true),
              Strings::localized("no_such_column"));
    EXPECT_EQ(database->keyForReportKeyTitle("Channel"), "chan");
    EXPECT_EQ(database->keyForReportKeyTitle("Instrument Type"), "name");
    EXPECT_EQ(database->keyForReportKeyTitle("Position Offset"), "pdist");
    EXPECT_TRUE(database->keyForReportKeyTitle("Nothing").isNull());
}

// Callers count categories from the first visible one, so an index is the stored position minus
// one: Instrument is 0, Focus 1 and Hidden -1. The number of categories still includes Hidden,
// which is why it is 3 while index 2 has no name.
TEST_F(QVDatabaseManagerTest, Categories)
{
    const auto database = databaseFromXML(SmallSchema);
    EXPECT_EQ(database->numberOfCategories(), 3);
    EXPECT_EQ(database->categoryForCategoryIndex(0), "Instrument");
    EXPECT_TRUE(database->categoryForCategoryIndex(2).isNull());
    EXPECT_EQ(database->categoryIndexForName("Hidden"), -1);
    EXPECT_EQ(database->categoryIndexForName("Focus"), 1);
    EXPECT_EQ(database->categoryIndexForName("Other"), QVDatabaseManager::NotFound);
    // The field chan stores category 1, which gives 1 - 1 = 0. An unknown key answers like a
    // hidden field, -1, and so gets the name "Hidden".
    EXPECT_EQ(database->categoryIndexForKey("chan"), 0);
    EXPECT_EQ(database->categoryIndexForKey("pname"), 1);
    EXPECT_EQ(database->categoryIndexForKey("user2"), -1);
    EXPECT_EQ(database->categoryIndexForKey("unknown"), -1);
    EXPECT_EQ(database->categoryNameForKey("pname"), "Focus");
    EXPECT_EQ(database->categoryNameForKey("unknown"), "Hidden");
    // Unlike categoryIndexForKey, this lookup reports an unknown key as NotFound.
    EXPECT_EQ(database->categoryForLightInfoKey("unknown"), QVDatabaseManager::NotFound);
    // A database without categories has no "Hidden" entry to fall back on, so the name is null.
    EXPECT_TRUE(QVDatabaseManager().categoryNameForKey("chan").isNull());
}

// The indices run through the light fields with control=y first and then through the subindices
// list, whose fields need no control flag: color is 0, mpan 1 and iris 2. Channel has no flag and
// is skipped.
TEST_F(QVDatabaseManagerTest, ControllableFields)
{
    const auto database = databaseFromXML(
        "<qvdatabase>" +
        fields("lt_info_fields", info("chan", "Channel") + info("color", "Color", "<control>y</control>") +
                                     info("mpan", "Pan", "<control>y</control>")) +
        fields("subindices", info("iris", "Iris", "<subindex>7</subindex>")) + "</qvdatabase>");
    // The color entry goes by this localized title and not by its field name "Color", in both
    // directions of the lookup.
    const QString colorTitle = Strings::localized("colorframe_title");
    ASSERT_EQ(database->countOfControlableLightInfoFields(), 3);
    EXPECT_EQ(database->humanKeyForControlableLightInfoIndex(0), colorTitle);
    EXPECT_EQ(database->humanKeyForControlableLightInfoIndex(1), "Pan");
    EXPECT_EQ(database->humanKeyForControlableLightInfoIndex(2), "Iris");
    EXPECT_TRUE(database->humanKeyForControlableLightInfoIndex(3).isNull());
    EXPECT_TRUE(database->humanKeyForControlableLightInfoIndex(-1).isNull());
    EXPECT_EQ(database->indexOfControlableLightInfoHumanKey(colorTitle), 0);
    EXPECT_EQ(database->indexOfControlableLightInfoHumanKey("Pan"), 1);
    EXPECT_EQ(database->indexOfControlableLightInfoHumanKey("Iris"), 2);
    EXPECT_EQ(database->indexOfControlableLightInfoHumanKey("Channel"), -1);
}

// The receiver starts with a higher version, 3 against 2.5, its own name for chan and just the
// Hidden category. The merge has to fill the gaps and leave these alone.
TEST_F(QVDatabaseManagerTest, MergeAddsCopiesOnceAndNeverLowersTheVersion)
{
    const auto key = databaseFromXML("<qvdatabase><v>3</v>" + fields("lt_info_fields", info("chan", "Chan")) +
                                     "<categories><c>Hidden</c></categories></qvdatabase>");
    const auto shared = databaseFromXML(SmallSchema);
    key->mergeDatabase(shared.get(), false, true);
    const QString once = text(*key);
    // The same merge a second time must leave the text unchanged; repeated categories or fields
    // would show up in it.
    key->mergeDatabase(shared.get(), false, true);
    EXPECT_EQ(text(*key), once);
    EXPECT_DOUBLE_EQ(key->version(), 3);
    EXPECT_EQ(key->categories(), QStringList({"Hidden", "Instrument", "Focus"}));
    // Existing fields keep their own names unless replaceExisting.
    EXPECT_EQ(key->humanKeyForLightInfoKey("chan"), "Chan");
    EXPECT_EQ(key->humanKeyForLightInfoKey("color"), "Color");
    EXPECT_EQ(key->kinds().fields().size(), 2);

    // Added fields are copies: a change through one database is not seen through the other.
    key->fieldForLightInfoKey("color")->setHumanKey("Gel");
    EXPECT_EQ(shared->humanKeyForLightInfoKey("color"), "Color");

    key->mergeDatabase(shared.get(), true, true);
    EXPECT_EQ(key->humanKeyForLightInfoKey("chan"), "Channel");
    // Merging from null is allowed and has nothing to add.
    key->mergeDatabase(nullptr, true, true);

    QVDatabaseManager older;
    // Every ordering comparison with NaN is false, so a simple "is the other version higher" test
    // would keep the NaN. The merge has to end with 2.5 all the same.
    older.setVersion(std::nan(""));
    older.mergeDatabase(shared.get(), false, false);
    EXPECT_DOUBLE_EQ(older.version(), 2.5);
}

TEST_F(QVDatabaseManagerTest, CopyIsDeepAndUpdateVersionMergesTheSharedSchema)
{
    makeShared(SmallSchema);
    const auto shared = QVDatabaseManager::sharedQVDatabaseManager();
    // A database made from nothing takes the version of the shared instance.
    EXPECT_DOUBLE_EQ(QVDatabaseManager().version(), 2.5);
    const auto copy = shared->copy();
    EXPECT_EQ(text(*copy), text(*shared));
    // One change is made to a field and one to the key list inside a kind, so a copy that shared
    // its objects at either level would alter the original.
    copy->fieldForLightInfoKey("chan")->setHumanKey("Ch");
    copy->kindForID("ers")->setKeyFields({"other"});
    EXPECT_EQ(shared->humanKeyForLightInfoKey("chan"), "Channel");
    EXPECT_EQ(shared->kindForID("ers")->keyFields(), QStringList({"name"}));

    // An old document database: version 1, no light fields, and a kind with its own name but empty
    // field lists.
    const auto key = databaseFromXML("<qvdatabase><v>1</v>" +
                                     fields("kinds", "<pfield><key>ers</key><hkey>Old</hkey><keyfields/>"
                                                     "<infofields/></pfield>") +
                                     "</qvdatabase>");
    // The update treats names and lists differently: the kind keeps "Old", but its empty key list
    // is replaced by the shared one.
    key->updateVersion();
    EXPECT_DOUBLE_EQ(key->version(), 2.5);
    EXPECT_EQ(key->humanKeyForLightInfoKey("glr"), "Gobo Letters");
    // An update gives kinds the shared field arrays and keeps their names.
    EXPECT_EQ(key->kindForID("ers")->humanKey(), "Old");
    EXPECT_EQ(key->kindForID("ers")->keyFields(), QStringList({"name"}));
    // Compares the pointers: the field added by the update must be a separate object, or edits in
    // a document would reach the shared schema.
    EXPECT_NE(key->fieldForLightInfoKey("glr"), shared->fieldForLightInfoKey("glr"));
}

// Just the stored name "Model Data" of the glr field gives way to the name in the shared schema; a
// name of the user's own, such as "My Letters", stays.
TEST_F(QVDatabaseManagerTest, LegacyModelDataNameTakesTheSharedName)
{
    makeShared(SmallSchema);
    for (const auto &[stored, expected] : std::vector<std::pair<QString, QString>>{
             {"Model Data", "Gobo Letters"}, {"My Letters", "My Letters"}}) {
        const auto key =
            databaseFromXML("<qvdatabase>" + fields("lt_info_fields", info("glr", stored)) + "</qvdatabase>");
        EXPECT_EQ(key->humanKeyForLightInfoKey("glr"), expected);
    }
    // Without a shared instance there is nothing to take.
    QVDatabaseManager::releaseSharedQVDatabaseManager();
    const auto alone = databaseFromXML("<qvdatabase>" + fields("lt_info_fields", info("glr", "Model Data")) +
                                       "</qvdatabase>");
    EXPECT_EQ(alone->humanKeyForLightInfoKey("glr"), "Model Data");
}

// The names in the resources folder are applied first and those in the user folder after them, so
// chan ends as "Kreis" while pname, which the user file doesn't mention, keeps "Zug".
TEST_F(QVDatabaseManagerTest, LocalisationFilesFromResourcesThenUserFolder)
{
    QTemporaryDir resources, home;
    const QByteArray previousHome = qgetenv("XDG_DATA_HOME");
    // Has to be set before Paths::userFolder() is asked, so that the user file is written under
    // the temporary folder.
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    Paths::setResourcesFolderForTesting(resources.path());
    writeFile(resources.filePath(QVDatabaseManager::StandardFileName), withProlog(SmallSchema).toUtf8());
    // Holds one key for each list that can be renamed, an unknown key that must do no harm, and
    // ers, a kind, whose name must not change.
    writeFile(resources.filePath(QVDatabaseManager::LocalFieldNamesFileName),
              "chan=Kanal\npname=Zug\nname=Typ\nst_w=Linienbreite\npdist=Abstand\nunknown=Nichts\n"
              "ers=Profil\n");
    // The values are inner flag, angle, distance, font name and font size. The color entry stops
    // after two of the five and is ignored as a whole, so its inner flag stays false in spite of
    // the "y".
    writeFile(resources.filePath(QVDatabaseManager::LocalFieldDefaultsFileName),
              "chan=y,45,20,NoSuchFont,9\npname=y,90,10,NoSuchFont,9\ncolor=y,45\n");
    ASSERT_TRUE(QDir().mkpath(Paths::userFolder()));
    writeFile(Paths::userFolder() + "/" + QVDatabaseManager::LocalFieldNamesFileName, "chan=Kreis\n");

    EXPECT_TRUE(QVDatabaseManager::initSharedQVDatabaseManagerWithStandardFile());
    const auto shared = QVDatabaseManager::sharedQVDatabaseManager();
    // Put back before the ASSERT that follows, which would leave the test on failure with the
    // variable still changed. A null array means that the variable was not set before, so it is
    // removed and not set to an empty value.
    if (previousHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", previousHome);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->humanKeyForLightInfoKey("chan"), "Kreis");
    EXPECT_EQ(shared->humanKeyForPositionInfoKey("pname"), "Zug");
    EXPECT_EQ(shared->humanKeyForKeyFieldKey("name"), "Typ");
    EXPECT_EQ(shared->humanKeyForGraphicKey("st_w"), "Linienbreite");
    EXPECT_EQ(shared->humanKeyForReportKey("pdist"), "Abstand");
    EXPECT_EQ(shared->kindForID("ers")->humanKey(), "Ellipsoidal");
    const auto chan = shared->fieldForLightInfoKey("chan");
    EXPECT_TRUE(chan->innerBoolValue());
    EXPECT_DOUBLE_EQ(chan->angleFloatValue(), 45);
    EXPECT_DOUBLE_EQ(chan->distanceFloatValue(), 20);
    EXPECT_DOUBLE_EQ(shared->fieldForPositionInfoKey("pname")->angleFloatValue(), 90);
    EXPECT_FALSE(shared->fieldForLightInfoKey("color")->innerBoolValue());
}

// Well-formed XML is not enough: a foreign root element, or a database without a single field,
// counts as damaged as well. The deep case nests 5000 elements, which has to be refused without
// exhausting the stack.
TEST_F(QVDatabaseManagerTest, MissingOrDamagedStandardFileIsReportedAndLeavesAnEmptySchema)
{
    QTemporaryDir folder;
    const QString schema = folder.filePath("schema.qvfields");
    const QByteArray valid = withProlog(SmallSchema).toUtf8();
    struct Case {
        const char *name;
        std::optional<QByteArray> bytes; // none: no file at all
    } cases[] = {
        {"missing", std::nullopt},
        {"empty", QByteArray()},
        {"truncated", valid.left(valid.size() / 2)},
        {"garbage", QByteArray("\x00\xff\xfe garbage \x01", 14)},
        {"other root", withProlog("<qvplot><v>1</v></qvplot>").toUtf8()},
        {"no fields", withProlog("<qvdatabase><v>1</v></qvdatabase>").toUtf8()},
        {"deep", withProlog("").toUtf8() + QByteArray("<qvdatabase>") + QByteArray("<a>").repeated(5000) +
                     QByteArray("</a>").repeated(5000) + QByteArray("</qvdatabase>")},
    };
    for (const auto &c : cases) {
        // Removes the file of the previous case; the missing case depends on there being none.
        QFile::remove(schema);
        if (c.bytes)
            writeFile(schema, *c.bytes);
        QStringList alerts;
        // Messages without the InformUser bit are not counted, so exactly one message per case
        // must be meant for the user. The lambda refers to the local list, so the observer is
        // removed before the ASSERT that could end the test.
        const int observer = ZQStatusReporter::addStatusObserver([&](const QString &message, quint64 level) {
            if (level & ZQStatusReporter::InformUser)
                alerts << message;
        });
        EXPECT_FALSE(QVDatabaseManager::initSharedQVDatabaseManagerWithFile(schema)) << c.name;
        ZQStatusReporter::removeStatusObserver(observer);
        ASSERT_EQ(alerts.size(), 1) << c.name;
        EXPECT_TRUE(alerts.first().contains("schema.qvfields")) << c.name;
        const auto shared = QVDatabaseManager::sharedQVDatabaseManager();
        // Loading fails, yet a shared instance has to exist, because callers go on using it. It is
        // empty, which also shows that nothing remains from the case before.
        ASSERT_NE(shared, nullptr) << c.name;
        EXPECT_TRUE(shared->lightInfoFields().fields().isEmpty()) << c.name;
    }
}

// Covers both archive forms: the plain dictionary that initWithData reads, and the database as an
// object inside a larger archive.
TEST_F(QVDatabaseManagerTest, ArchiveFormRoundTripsAndRefusesDamage)
{
    const auto database = databaseFromXML(SmallSchema);
    const auto data = KeyedArchiver::archivedData(QVariant(database->dictionary()));
    ASSERT_TRUE(data.has_value());
    QVDatabaseManager read;
    QString error;
    ASSERT_TRUE(read.initWithData(*data, &error)) << error.toStdString();
    EXPECT_EQ(text(read), text(*database));
    EXPECT_EQ(read.categoryNameForKey("pname"), "Focus");

    // Inside a larger archive the database stands under one key.
    const auto nested = KeyedArchiver::archivedData(ArchivableRef(database));
    ASSERT_TRUE(nested.has_value());
    const auto decoded = KeyedUnarchiver::unarchivedObjectOfClass<QVDatabaseManager>(
        *nested, QVDatabaseManager::archiveClassNames(), &error);
    ASSERT_NE(decoded, nullptr) << error.toStdString();
    EXPECT_EQ(text(*decoded), text(*database));

    // No data at all is a valid start and gives an empty database, whereas data that can't be read
    // is an error.
    QVDatabaseManager none;
    EXPECT_TRUE(none.initWithData(std::nullopt));
    EXPECT_TRUE(none.lightInfoFields().fields().isEmpty());

    // These two are sound archives with a wrong type inside: a string in place of a field list,
    // and numbers in place of category names. Decoding succeeds, so the types have to be checked
    // one by one.
    QVariantMap wrongList = database->dictionary();
    wrongList.insert("lt_info_fields", QStringLiteral("chan"));
    QVariantMap wrongCategories = database->dictionary();
    wrongCategories.insert("categories", QVariantList{1, 2});
    const std::optional<QByteArray> damaged[] = {
        data->left(data->size() / 2),
        QByteArray("not an archive"),
        KeyedArchiver::archivedData(QVariant(QStringLiteral("text"))),
        KeyedArchiver::archivedData(QVariant(wrongList)),
        KeyedArchiver::archivedData(QVariant(wrongCategories)),
    };
    // Reading is all or nothing. With the wrong categories the field lists are still good, yet
    // they must be empty after the failure and not half taken over.
    for (const auto &bytes : damaged) {
        QVDatabaseManager broken;
        EXPECT_FALSE(broken.initWithData(bytes));
        EXPECT_TRUE(broken.lightInfoFields().fields().isEmpty());
        EXPECT_TRUE(broken.categories().isEmpty());
    }
}

// Keys that are no position fields, here stray, are dropped. With the flag false, the missing
// map_axis stays missing; with true, each position field gets an entry, empty where nothing was
// stored, and a null dictionary counts as one without entries.
TEST_F(QVDatabaseManagerTest, PositionInfoDictionary)
{
    const auto database = databaseFromXML(SmallSchema);
    const QVariantMap stored{{"pname", "Electric 1"}, {"stray", "x"}};
    EXPECT_EQ(database->positionInfoDictionaryWithDictionary(&stored, false),
              QVariantMap({{"pname", "Electric 1"}}));
    EXPECT_EQ(database->positionInfoDictionaryWithDictionary(nullptr, true),
              QVariantMap({{"pname", ""}, {"map_axis", ""}}));
}

TEST_F(QVDatabaseManagerTest, FieldNamesTextListsBothInformationLists)
{
    const auto database = databaseFromXML(SmallSchema);
    const QStringList lines = database->fieldNamesText().split('\n');
    ASSERT_GE(lines.size(), 7);
    EXPECT_TRUE(lines.first().startsWith("!!chan=n,0,0,"));
    EXPECT_TRUE(lines.at(4).startsWith("!pname="));
    EXPECT_TRUE(lines.at(5).startsWith("!map_axis="));
}

// The schema that ships with the program.
TEST_F(QVDatabaseManagerTest, ShippedSchemaLoadsAndNamesEveryKey)
{
    // Loads the real file instead of SmallSchema, so a mistake made while editing the shipped
    // schema shows up here.
    ASSERT_TRUE(QVDatabaseManager::initSharedQVDatabaseManagerWithStandardFile());
    const auto shared = QVDatabaseManager::sharedQVDatabaseManager();
    const QVPropertyFields *lists[] = {
        &shared->graphicFields(),  &shared->reportFields(),    &shared->keyFields(),         &shared->kinds(),
        &shared->subindexFields(), &shared->lightInfoFields(), &shared->positionInfoFields()};
    for (const auto *list : lists) {
        EXPECT_FALSE(list->fields().isEmpty());
        // A new set for each list: a key may occur in two lists, but not twice in one, where a
        // lookup by key could reach just one of the two fields.
        QSet<QString> keys;
        for (const auto &field : list->fields()) {
            EXPECT_FALSE(field->humanKey().trimmed().isEmpty()) << field->key().toStdString();
            // A name equal to its key would mean that the user sees the internal key.
            EXPECT_NE(field->humanKey(), field->key()) << field->key().toStdString();
            EXPECT_FALSE(keys.contains(field->key())) << "twice: " << field->key().toStdString();
            keys.insert(field->key());
        }
    }
    // Every key a kind names is a field of the schema.
    for (const auto &field : shared->kinds().fields()) {
        // The list is walked as plain property fields; the cast gives access to the field keys
        // that a kind names.
        const auto kind = std::dynamic_pointer_cast<QVKind>(field);
        for (const QString &key : kind->keyFields())
            EXPECT_NE(shared->keyFields().fieldForKey(key), nullptr) << key.toStdString();
        for (const QString &key : kind->lightInfoFields())
            EXPECT_NE(shared->fieldForLightInfoKey(key), nullptr) << key.toStdString();
    }
    // The keys the rest of the program asks for by name.
    for (const char *key :
         {"chan",  "dim",   "cir",   "num",    "use",   "color", "color2",    "gobo",  "glr",    "hang",
          "owner", "grp",   "mk",    "dtable", "mpan",  "mtilt", "intensity", "vbeam", "vcd",    "vbm_per",
          "foc_x", "foc_y", "foc_z", "foc_a",  "adj_x", "adj_y", "adj_z",     "user1", "mixHue", "mixLm"})
        EXPECT_FALSE(shared->humanKeyForLightInfoKey(key).isEmpty()) << key;
    // Must be present in the key field list, not the light field list: a key is looked up in the
    // list that belongs to it.
    for (const char *key : {"id", "name", "fname", "sid", "lamp", "watts", "wt", "frame", "mixtype", "scroll",
                            "lpc", "cpf", "have", "bm_t", "bm_w", "beam", "cd_t", "d_mk"})
        EXPECT_FALSE(shared->humanKeyForKeyFieldKey(key).isEmpty()) << key;
    for (const char *key : {"pname", "ht", "space", "n_o", "l_o", "map_st_x", "map_ed_z", "map_axis"})
        EXPECT_FALSE(shared->humanKeyForPositionInfoKey(key).isEmpty()) << key;
    for (const char *key : {"ers", "zers", "cmers", "cmzers", "par", "fres", "fl", "strip", "focus", "misc",
                            "cmymvr", "rgb", "rgba", "led7", "led7s", "led7+"})
        EXPECT_NE(shared->kindForID(key), nullptr) << key;
    EXPECT_EQ(shared->titleForReportColumnKey("space", false), "Space");
    // The second and third writings are compared byte for byte; the first reading is checked by
    // its number of light fields.
    const auto again = databaseFromXML(text(*shared));
    EXPECT_EQ(text(*databaseFromXML(text(*again))), text(*again));
    EXPECT_EQ(again->lightInfoFields().fields().size(), shared->lightInfoFields().fields().size());
    // The two user fields differ on purpose: user1 is shown and user2 is hidden until someone
    // changes that.
    EXPECT_TRUE(shared->hiddenForLightInfoKey("user2"));
    EXPECT_FALSE(shared->hiddenForLightInfoKey("user1"));
    // Mix parameters 18 to 32 map to their mix fields, and no two fields share a parameter.
    for (int parameter = 18; parameter <= 32; ++parameter)
        EXPECT_EQ(shared->keyForSubindex(parameter), QVKind::colorMixKeyForSubindex(parameter)) << parameter;
    // Collects the numbers across both lists, because keyForSubindex searches the two of them and
    // a number used twice would hide one field. Zero means no parameter and may repeat. A key that
    // has a parameter and stands in both lists would fail as well, since it gives the same number
    // twice.
    QSet<qint64> parameters;
    for (const auto *list : {static_cast<const QVPropertyFields *>(&shared->lightInfoFields()),
                             static_cast<const QVPropertyFields *>(&shared->subindexFields())})
        for (const auto &field : list->fields()) {
            const qint64 s = shared->subindexForKey(field->key());
            EXPECT_TRUE(s == 0 || !parameters.contains(s)) << field->key().toStdString();
            parameters.insert(s);
        }
    // The title must differ from its key, which shows that there is a real text for the color
    // entry of the controllable fields.
    EXPECT_NE(Strings::localized("colorframe_title"), "colorframe_title");
}

} // namespace
