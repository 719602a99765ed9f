// Guards the stage-plugin fixture import and export: a fixture moves and retypes the instrument
// its UUID names or makes one on the current layer; only a well-formed UUID no instrument has
// becomes a new instrument's; types come from the key, then the key libraries (with undo);
// unmarked, unknown and empty fixtures and layers are told as the format says, marked for the
// user with one check that brings the message window forward at the end; damaged files change
// nothing and are told; the writer's one layer, running names and ruler units, and a written
// plot reading back to the same instruments.
#include "imex/QVStagePluginImEx.h"
#include "../instruments/InstrumentFixture.h"

#include "database/QVKeyManager.h"
#include "document/QVDocumentWorldSpace.h"
#include "foundation/ZQUUID.h"
#include "foundation/ZQXMLObject.h"
#include "platform/Color.h"

#include <QFile>
#include <QTemporaryDir>

namespace
{

// The UUID that typeALight gives by default, so a fixture carrying it matches an instrument
// already in the plot.
const QString knownUUID = QStringLiteral("6F1C7B8A-5D2E-4C3B-9A10-112233445566");
// The UUID that starts out on no instrument, used where an import has to make one.
const QString freshUUID = QStringLiteral("0A0B0C0D-1111-4222-8333-444455556666");

// The tests look types up by name at three depths: "Type A" (ID TA) is in the document's key,
// "Type B" (ID TB) is only in a key library on disk, and "Type C" is in neither, so it has to be
// reported as not found.
class QVStagePluginImExTest : public InstrumentFixture
{
protected:
    QTemporaryDir folder;

    void SetUp() override
    {
        // The base goes first: key and document, used right below, are not declared in this class.
        InstrumentFixture::SetUp();
        key->addEntry(makeEntry("ers", "TA", "Type A"), -1, nullptr);
        document->world()->setRulerUnits(QVDocumentWorldSpace::kScaleFeet);
        // One key library holding "Type B".
        auto library = std::make_shared<QVKey>();
        library->addEntry(makeEntry("ers", "TB", "Type B"), -1, nullptr);
        const QString path = folder.filePath(QStringLiteral("Library.qvkey"));
        // The library has to be on disk before addKey, which is given its path rather than the
        // object.
        ASSERT_TRUE(library->xmlObjectIncludingDatabase(false, false)->writeToFile(path, std::nullopt));
        QVKeyManager::initSharedKeyManager();
        // Emptying the manager leaves "Library" as the one library to search, whatever it held
        // after its start.
        QVKeyManager::sharedKeyManager()->removeAllKeys();
        QVKeyManager::sharedKeyManager()->addKey(path, QStringLiteral("Library"));
        settle();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the key manager goes before the base's own
        // objects.
        QVKeyManager::releaseSharedKeyManager();
        InstrumentFixture::TearDown();
    }

    // Takes the place in plot units, not in the file's feet. A second call without a uuid would
    // give two instruments the same identity, so pass one when a test needs more than one.
    std::shared_ptr<QVLight> typeALight(const QPointF &at, const QString &uuid = knownUUID)
    {
        auto light = newLight("TA");
        light->setLocation(at);
        light->setUUID(ZQUUID::zquuidWithString(uuid));
        return light;
    }
    // Wraps the given layers in a complete stage file, imports it by path and runs the loop until
    // idle, so that callers see the final state. The result is the importer's own word on whether
    // something landed outside the page.
    bool import(const QByteArray &layers)
    {
        const QString path = folder.filePath(QStringLiteral("rig.stage"));
        QFile file(path);
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and so does not
        // compile in a function that returns bool.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<?xml version=\"1.0\"?>\n<Stage version=\"1.0\"><Layers>" + layers +
                   "</Layers></Stage>\n");
        // QFile buffers its writes; without closing here the importer, which opens the path
        // itself, could read a cut-off file.
        file.close();
        // A new importer for each call, so importOutOfView speaks of this import alone.
        QVStagePluginImEx importer(*document);
        importer.importStagePluginDataFromFile(path);
        RunLoop::runUntilIdle();
        return importer.importOutOfView();
    }
    // The texts told, each marked for the user, after checking that the window's one check (no
    // text) came last.
    static QStringList toldWithOneCheckLast(const StatusRecorder &status)
    {
        const quint64 check = ZQStatusReporter::CheckAndAlert | ZQStatusReporter::NoSystemLog;
        QStringList told;
        // Counted rather than just found: a window check after every message would also end with a
        // check, but would fail the count of one.
        qsizetype checks = 0;
        for (const auto &[message, level] : status.messages) {
            if (message.isEmpty()) {
                EXPECT_EQ(level, check);
                ++checks;
            } else {
                // The whole level word is compared, so a text that lost its mark for the user
                // fails here even if its wording is right.
                EXPECT_EQ(level, QVStagePluginImEx::TellLevel) << message.toStdString();
                told << message;
            }
        }
        EXPECT_EQ(checks, 1);
        // The test for an empty list comes first because back() on an empty container is
        // undefined; an import that reported nothing then fails instead of crashing.
        EXPECT_TRUE(!status.messages.empty() && status.messages.back().first.isEmpty());
        return told;
    }
    // Walks the layers in the manager's order and each layer's objects in theirs, hidden layers
    // included. Tests take back() as the newest instrument, which holds while new ones are
    // appended to the last layer. The pointers are borrowed: they last as long as the layers keep
    // the objects.
    QList<QVLight *> lights() const
    {
        QList<QVLight *> found;
        for (const QVLayerRef &layer : document->layerManager()->layers())
            for (const auto &object : layer->objects())
                if (auto *light = dynamic_cast<QVLight *>(object.get()))
                    found << light;
        return found;
    }
};

// Builds one fixture, marked for import by default. Passing empty attributes gives a bare tag, for
// the case where the mark is a child element instead.
QByteArray fixture(const QByteArray &inside, const QByteArray &attributes = "HVX-Export=\"1\"")
{
    return (attributes.isEmpty() ? "<Fixture>" : "<Fixture " + attributes + ">") + inside + "</Fixture>";
}

QByteArray stageLayer(const QByteArray &fixtures)
{
    return "<Layer name=\"L\">" + fixtures + "</Layer>";
}

TEST_F(QVStagePluginImExTest, MatchedUUIDMovesAndRetypesUnmatchedMakesAnInstrument)
{
    // Starts away from the target place, so the location check below can only pass if the import
    // moved it.
    auto light = typeALight(QPointF(100, 100));
    light->setInfo("Spare", "note");
    // The UUID is written in lower case although the instrument was given it in upper case:
    // matching must not depend on case.
    const QByteArray body = "<HVX_UUID>" + knownUUID.toLower().toUtf8() +
                            "</HVX_UUID><LibraryFixture>Type A</LibraryFixture>"
                            "<Location x=\"2\" y=\"3\" z=\"0\"/><Address>101</Address>";
    import(stageLayer(fixture(body, "HVX-Export=\"1\" channel_id=\"12\" name=\"Spot.1\"")));
    ASSERT_EQ(lights().size(), 1);
    const QPointF origin = document->world()->origin();
    // The file's feet become plot units at 18 to the foot, counted from the origin: 2 gives 36 and
    // 3 gives 54.
    EXPECT_EQ(light->location(), origin + QPointF(36, 54));
    EXPECT_EQ(light->keyID(), "TA");
    EXPECT_EQ(light->infoForKey("chan"), "12");
    // The file's Address lands in the "dim" field, and channel_id in "chan".
    EXPECT_EQ(light->infoForKey("dim"), "101");

    // The same fixture naming an instrument the plot lacks makes one with its UUID and note.
    const QByteArray other = QByteArray(body).replace(knownUUID.toLower().toUtf8(), freshUUID.toUtf8());
    // Declared after the first import, so the single check demanded below is the second import's.
    StatusRecorder status;
    import(stageLayer(fixture(other, "HVX-Export=\"1\" channel_id=\"12\" name=\"Spot.1\"")));
    ASSERT_EQ(lights().size(), 2);
    QVLight *made = lights().back();
    EXPECT_EQ(made->container(), document->currentLayer());
    // Both sides are compared in the form ZQUUID writes, so the case in which the instrument keeps
    // its UUID does not matter.
    EXPECT_EQ(ZQUUID::zquuidWithString(made->uuidString())->stringValue(), freshUUID);
    // The fixture's name is the new instrument's note, and nothing is told as lost.
    EXPECT_EQ(made->infoForKey("note"), "Spot.1");
    EXPECT_EQ(toldWithOneCheckLast(status), QStringList{});
    // A matched instrument keeps its own note.
    EXPECT_EQ(light->infoForKey("note"), "Spare");
    EXPECT_EQ(made->keyID(), "TA");
    EXPECT_EQ(made->location(), origin + QPointF(36, 54));
}

TEST_F(QVStagePluginImExTest, OnlyAWellFormedUnusedUUIDIsTaken)
{
    // The two bad UUIDs fail for different reasons: this one has the right length and dashes but
    // letters beyond F, the next has valid digits but is one character short.
    const QString damaged = QStringLiteral("ZZZZZZZZ-5D2E-4C3B-9A10-112233445566"); // 36, not hex
    const QString shorter = freshUUID.left(35);
    for (const QString &uuid : {damaged, shorter}) {
        SCOPED_TRACE(uuid.toStdString());
        const qsizetype before = lights().size();
        import(stageLayer(
            fixture("<HVX_UUID>" + uuid.toUtf8() +
                    "</HVX_UUID><LibraryFixture>Type A</LibraryFixture><Location x=\"1\" y=\"1\"/>")));
        // A bad UUID does not cost the user the fixture: the instrument is still made, with a UUID
        // of its own that parses.
        ASSERT_EQ(lights().size(), before + 1);
        const QString own = lights().back()->uuidString();
        EXPECT_TRUE(ZQUUID::zquuidWithString(own)) << own.toStdString();
        EXPECT_NE(own, uuid);
    }
    // Two fixtures of one new UUID make one instrument, the second moving it.
    const qsizetype before = lights().size();
    // No instrument has the full freshUUID yet, as the loop above used just its first 35
    // characters. The second fixture must therefore find the instrument the first one made within
    // the same import, not merely those present when it began.
    const QByteArray twice =
        "<HVX_UUID>" + freshUUID.toUtf8() + "</HVX_UUID><LibraryFixture>Type A</LibraryFixture>";
    import(stageLayer(fixture(twice + "<Location x=\"1\" y=\"1\"/>") +
                      fixture(twice + "<Location x=\"5\" y=\"1\"/>")));
    ASSERT_EQ(lights().size(), before + 1);
    // The second fixture's x of 5 feet wins: 5 times 18 is 90.
    EXPECT_EQ(lights().back()->location().x(), document->world()->origin().x() + 90);
}

TEST_F(QVStagePluginImExTest, WithoutLocationOnlyRotationAndColourChange)
{
    // Colours fill instruments when the preference says so.
    UserDefaults::standard().setBool(true, QStringLiteral("auto_color"));
    auto light = typeALight(QPointF(100, 100));
    light->setInfo("5", "chan");
    // There is no Location in this body, yet the fixture carries channel 9. Rotation and colour
    // are taken, while the place and channel 5 must stay as they were.
    const QByteArray body = "<HVX_UUID>" + knownUUID.toUtf8() +
                            "</HVX_UUID><LibraryFixture>Type A</LibraryFixture>"
                            "<Rotation x=\"0\" y=\"0\" z=\"90\"/><HVX_COLOR r=\"1\" g=\"0\" b=\"0\"/>";
    import(stageLayer(fixture(body, "HVX-Export=\"1\" channel_id=\"9\"")));
    ASSERT_EQ(lights().size(), 1);
    EXPECT_EQ(light->location(), QPointF(100, 100));
    EXPECT_EQ(light->infoForKey("chan"), "5");
    // Folds the angle into 0 to 360 before comparing, so that an equivalent turn passes: -270 plus
    // 360 is 90.
    EXPECT_NEAR(std::fmod(light->rotation() + 360, 360), 90, 0.01);
    ASSERT_TRUE(light->colorForRendering());
    EXPECT_EQ(light->colorForRendering()->redComponent(), 1);
    EXPECT_EQ(light->colorForRendering()->greenComponent(), 0);

    // Unmatched (or naming nothing) and without a place, a fixture changes nothing: it still
    // counts as imported, and how many changed nothing is told.
    StatusRecorder status;
    // Of the three fixtures imported below, the first names an unknown UUID and the last names
    // none, and neither has a place, which makes the count of 2. The middle one matches the light
    // and is not counted, though it repeats values already set.
    const QByteArray unmatched =
        fixture("<HVX_UUID>" + freshUUID.toUtf8() + "</HVX_UUID><LibraryFixture>Type A</LibraryFixture>");
    import(stageLayer(unmatched + fixture(body) + fixture("<LibraryFixture>Type A</LibraryFixture>")));
    EXPECT_EQ(lights().size(), 1);
    EXPECT_EQ(toldWithOneCheckLast(status), QStringList{QVStagePluginImEx::ChangedNothingMessage.arg(2)});
}

TEST_F(QVStagePluginImExTest, SkippedFixturesAndLayersAreToldAsTheFormatSays)
{
    // Carries knownUUID for the last case, the one that matches an instrument instead of making
    // one.
    auto light = typeALight(QPointF(100, 100));
    light->setInfo("5", "chan");
    // The field made is the change in the number of instruments, so a fixture that moves an
    // existing one counts 0.
    struct Case {
        const char *what;
        QByteArray layers;
        QStringList told;
        qsizetype made;
    };
    // The least a marked fixture needs to become an instrument: a type the key knows and a place.
    const QByteArray located = "<LibraryFixture>Type A</LibraryFixture><Location x=\"1\" y=\"1\"/>";
    // An empty layer is reported but does not stop the layer after it. An unknown type gives two
    // lines in order, the missing type and then that nothing was imported. The last case matches
    // and imports, so it tells nothing although it makes nothing.
    const Case cases[] = {
        {"unmarked only fixture",
         stageLayer(fixture(located, "HVX-Export=\"0\"")),
         {QVStagePluginImEx::NothingImportedMessage},
         0},
        {"mark as an element", stageLayer(fixture("<HVX-Export>1</HVX-Export>" + located, "")), {}, 1},
        {"no type",
         stageLayer(fixture("<Location x=\"1\" y=\"1\"/>")),
         {QVStagePluginImEx::NothingImportedMessage},
         0},
        {"empty layer first",
         "<Layer name=\"E\"/>" + stageLayer(fixture(located)),
         {QVStagePluginImEx::NoFixturesMessage},
         1},
        {"unknown type",
         stageLayer(fixture("<LibraryFixture>Type C</LibraryFixture><Location x=\"1\" y=\"1\"/>")),
         {"Type C not found", QVStagePluginImEx::NothingImportedMessage},
         0},
        {"empty channel keeps the channel",
         stageLayer(fixture("<HVX_UUID>" + knownUUID.toUtf8() + "</HVX_UUID>" + located,
                            "HVX-Export=\"1\" channel_id=\"\"")),
         {},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, because instruments made by earlier cases stay in the plot.
        const qsizetype before = lights().size();
        StatusRecorder status;
        import(c.layers);
        EXPECT_EQ(toldWithOneCheckLast(status), c.told);
        EXPECT_EQ(lights().size(), before + c.made);
    }
    // The last case named this light with an empty channel_id; an empty value must not wipe the
    // channel.
    EXPECT_EQ(light->infoForKey("chan"), "5");
}

TEST_F(QVStagePluginImExTest, ALibraryTypeJoinsTheKeyWithUndo)
{
    import(stageLayer(fixture("<LibraryFixture>Type B</LibraryFixture><Location x=\"1\" y=\"1\"/>")));
    ASSERT_TRUE(key->keyIDForEntryWithName("Type B"));
    ASSERT_EQ(lights().size(), 1);
    // The instrument takes the ID the library gave the type, so the entry was copied under its own
    // ID.
    EXPECT_EQ(lights()[0]->keyID(), "TB");
    // A library type whose ID the key already uses under another name is not taken.
    auto clash = std::make_shared<QVKey>();
    // TA already means "Type A" in the document's key. Taking "Type D" under the same ID would
    // make the ID ambiguous for instruments that refer to it, so the type is reported as not
    // found.
    clash->addEntry(makeEntry("ers", "TA", "Type D"), -1, nullptr);
    const QString path = folder.filePath(QStringLiteral("Clash.qvkey"));
    ASSERT_TRUE(clash->xmlObjectIncludingDatabase(false, false)->writeToFile(path, std::nullopt));
    QVKeyManager::sharedKeyManager()->addKey(path, QStringLiteral("Clash"));
    StatusRecorder status;
    import(stageLayer(fixture("<LibraryFixture>Type D</LibraryFixture><Location x=\"1\" y=\"1\"/>")));
    EXPECT_EQ(status.levelOf("Type D not found"), QVStagePluginImEx::TellLevel);
    EXPECT_EQ(lights().size(), 1);

    // A second fixture of the type finds it in the key; undoing the import takes it out again.
    const qsizetype entries = key->entries().size();
    import(stageLayer(fixture("<LibraryFixture>Type B</LibraryFixture><Location x=\"2\" y=\"2\"/>")));
    // An unchanged count shows that the type was found in the key this time and not added twice.
    EXPECT_EQ(key->entries().size(), entries);
    // Several imports ran in this test, so the loop undoes until nothing is left. The ASSERT also
    // ends it if an undo fails while canUndo still says yes, which would otherwise loop for good.
    while (undo()->canUndo())
        ASSERT_TRUE(undo()->undo());
    EXPECT_FALSE(key->keyIDForEntryWithName("Type B"));
    EXPECT_TRUE(lights().isEmpty());
}

TEST_F(QVStagePluginImExTest, DamagedFilesChangeNothingAndAreTold)
{
    // Opens 5000 layers one inside another. A reader that recursed once per element without a
    // limit could run out of stack on such input.
    QByteArray nested;
    for (int i = 0; i < 5000; ++i)
        nested += "<Layer>";
    struct Case {
        const char *what;
        QByteArray bytes;
        QString line;
    };
    // The first case differs from a proper root only in the case of its first letter and gets a
    // message of its own. The truncated case breaks off after a marked fixture has opened, so
    // nothing may be applied from a file that does not parse to its end.
    const Case cases[] = {
        {"other root", "<?xml version=\"1.0\"?>\n<stage/>\n", QVStagePluginImEx::WrongRootMessage},
        {"not XML", "fixtures", QVStagePluginImEx::InvalidFileMessage},
        {"truncated", "<?xml version=\"1.0\"?>\n<Stage><Layers><Layer><Fixture HVX-Export=\"1\"><Loc",
         QVStagePluginImEx::InvalidFileMessage},
        {"nested too deeply", "<?xml version=\"1.0\"?>\n<Stage><Layers>" + nested,
         QVStagePluginImEx::InvalidFileMessage},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList logged;
        // Captures the system log as well, since the reason has to reach both the log and the
        // user.
        zqSetSystemLogSink([&](const QString &line) { logged << line; });
        StatusRecorder status;
        const QString path = folder.filePath(QStringLiteral("bad.stage"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        QVStagePluginImEx(*document).importStagePluginDataFromFile(path);
        // The sink holds a reference to logged, which ends with this pass of the loop, so it must
        // be removed before then.
        zqSetSystemLogSink({});
        EXPECT_TRUE(lights().isEmpty());
        // Nothing to undo means that a refused file leaves no empty step behind either.
        EXPECT_FALSE(undo()->canUndo());
        EXPECT_TRUE(logged.contains(c.line));
        // Refused as the user sees it: the window comes forward with the reason.
        EXPECT_EQ(status.levelOf(c.line) & ~ZQStatusReporter::NoSystemLog, QVStagePluginImEx::TellLevel);
        EXPECT_TRUE(status.has(QString(), ZQStatusReporter::CheckAndAlert | ZQStatusReporter::NoSystemLog));
    }
    // Places no plot can hold are skipped and told; the page is not blown up.
    StatusRecorder status;
    // Kept to show that places out of range are dropped before the page is enlarged to fit: 1e12
    // feet would otherwise ask for a page of 1.8e13 units.
    const QSizeF size = document->world()->documentSize();
    const QByteArray type = "<LibraryFixture>Type A</LibraryFixture>";
    // False, because nothing was placed and so nothing can lie out of view. One fixture is too far
    // in x and the other too far in negative y, so both axes and both signs are covered.
    EXPECT_FALSE(import(stageLayer(fixture(type + "<Location x=\"1e12\" y=\"1\"/>") +
                                   fixture(type + "<Location x=\"1\" y=\"-5e10\"/>"))));
    EXPECT_TRUE(lights().isEmpty());
    EXPECT_EQ(document->world()->documentSize(), size);
    EXPECT_EQ(toldWithOneCheckLast(status), QStringList({QVStagePluginImEx::OutOfRangeMessage.arg(2),
                                                         QVStagePluginImEx::NothingImportedMessage}));
}

TEST_F(QVStagePluginImExTest, AHundredThousandFixturesOfAnUnknownTypeAreToldOnce)
{
    // Large enough that one message per fixture would swamp the user; a missing type is reported
    // once however many fixtures name it.
    QByteArray fixtures;
    for (int i = 0; i < 100000; ++i)
        fixtures += fixture("<LibraryFixture>Type C</LibraryFixture><Location x=\"1\" y=\"1\"/>");
    StatusRecorder status;
    import(stageLayer(fixtures));
    EXPECT_TRUE(lights().isEmpty());
    EXPECT_EQ(toldWithOneCheckLast(status),
              QStringList({"Type C not found", QVStagePluginImEx::NothingImportedMessage}));
}

TEST_F(QVStagePluginImExTest, OffThePageEnlargesThePage)
{
    const QSizeF size = document->world()->documentSize();
    // 400 feet right of the origin lies beyond any preset page.
    EXPECT_TRUE(
        import(stageLayer(fixture("<LibraryFixture>Type A</LibraryFixture><Location x=\"400\" y=\"0\"/>"))));
    // 400 feet is 7200 units at 18 to the foot. The import returns true for having gone beyond the
    // page, and the page then grows, so the instrument ends up in view.
    EXPECT_GT(document->world()->documentSize().width(), size.width());
    ASSERT_EQ(lights().size(), 1);
    EXPECT_TRUE(lights()[0]->isInView());
}

TEST_F(QVStagePluginImExTest, WriterListsEveryInstrumentInOneLayer)
{
    auto first = typeALight(QPointF(100, 100));
    auto hidden = std::make_shared<QVLayer>();
    document->layerManager()->addLayer(hidden);
    // The second instrument sits on a hidden layer, to show that the writer skips nothing for
    // being hidden.
    hidden->setShow(false);
    auto second = QVLight::lightWithContainer(hidden.get());
    hidden->addObject(second);
    second->setKeyID("TA");
    second->setLocation(QPointF(280, 316));
    second->setInfo("12", "chan");
    second->setInfo("2.7", "dim");

    const ZQXMLObjectPtr root = QVStagePluginImEx(*document).xmlObject();
    // The path starts at the root's own name. Two plot layers must come out as a single Layer
    // element.
    const ZQXMLObjectList layers = root->allForQuery("<Stage><Layers><Layer>");
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0]->childWithIdent("name")->data(), "Fixtures");
    EXPECT_EQ(root->childWithIdent("version")->data(), "1.0");
    const ZQXMLObjectList fixtures = root->allForQuery("<Stage><Layers><Layer><Fixture>");
    ASSERT_EQ(fixtures.size(), 2u);
    // Tells a missing element from an empty one: "(none)" when the query finds nothing, an empty
    // string when the element has no data. The queries also reach attributes, such as the name
    // checked here, which the written text shows inside the Fixture tag.
    const auto text = [](const ZQXMLObjectPtr &element, const char *query) {
        const ZQXMLObjectPtr found = element->oneForQuery(query);
        return found ? found->data().value_or(QString()) : QStringLiteral("(none)");
    };
    EXPECT_EQ(text(fixtures[0], "<Fixture><name>"), "Type A.1");
    // The running number goes on across plot layers: the second instrument is alone on its layer
    // and still gets 2.
    EXPECT_EQ(text(fixtures[1], "<Fixture><name>"), "Type A.2");
    EXPECT_EQ(text(fixtures[0], "<Fixture><HVX_UUID>"), first->uuidString());
    EXPECT_EQ(text(fixtures[1], "<Fixture><HVX_UUID>"), second->uuidString());
    EXPECT_EQ(text(fixtures[1], "<Fixture><LibraryFixture>"), "Type A");
    EXPECT_EQ(text(fixtures[1], "<Fixture><channel_id>"), "12");
    EXPECT_EQ(text(fixtures[1], "<Fixture><Address>"), "2.7");
    EXPECT_EQ(text(fixtures[0], "<Fixture><HVX-Export>"), "1");
    // A free instrument has no owner identifier to write.
    EXPECT_EQ(text(fixtures[0], "<Fixture><fixture_id>"), "(none)");
    EXPECT_EQ(text(fixtures[0], "<Fixture><Rotation>"), "(none)");
    // No colour was set on this instrument, and it is written with full components rather than
    // left out, unlike the rotation.
    EXPECT_EQ(text(fixtures[0], "<Fixture><HVX_COLOR><r>"), "1.000000");
    EXPECT_EQ(text(fixtures[0], "<Fixture><HVX_COLOR><b>"), "1.000000");
    // In feet from the origin, from the hanging point.
    const QPointF origin = document->world()->origin();
    // The expected place comes from locationForBeam and not from location(), as that is the point
    // the writer records.
    const QPointF beam = second->locationForBeam();
    EXPECT_EQ(text(fixtures[1], "<Fixture><Location><x>"),
              QString::asprintf("%f", (beam.x() - origin.x()) / 18));
    EXPECT_EQ(text(fixtures[1], "<Fixture><Location><y>"),
              QString::asprintf("%f", (beam.y() - origin.y()) / 18));
    const QString written = root->stringWithDocType(std::nullopt);
    // Checks the text itself, since the queries above cannot tell an attribute from an element or
    // show the order of the attributes.
    EXPECT_TRUE(written.contains("<Fixture HVX-Export=\"1\" channel_id=\"12\" name=\"Type A.2\">"))
        << written.toStdString();
}

TEST_F(QVStagePluginImExTest, WrittenPlotReadsBackToTheSameInstruments)
{
    UserDefaults::standard().setBool(true, QStringLiteral("auto_color"));
    auto first = typeALight(QPointF(180, 360));
    first->setInfo("3", "chan");
    first->setInfo("44", "dim");
    first->colorizeWith("0.500000, 0.250000, 1.000000");
    const QString path = folder.filePath(QStringLiteral("written.stage"));
    ASSERT_TRUE(QVStagePluginImEx(*document).exportStagePluginDataToFile(path));

    // Into an empty plot of the same units and origin: a new instrument of the same identity.
    const QPointF place = first->location();
    // Copied now, because the instrument is removed and released before the comparison.
    const QString uuid = first->uuidString();
    // With the instrument gone its UUID matches nothing, so the import has to make a new one. Left
    // in place, it would just be matched and the test would prove little.
    layer()->removeObject(first);
    first.reset();
    QVStagePluginImEx(*document).importStagePluginDataFromFile(path);
    ASSERT_EQ(lights().size(), 1);
    QVLight *read = lights()[0];
    EXPECT_EQ(read->uuidString(), uuid);
    EXPECT_EQ(read->keyID(), "TA");
    EXPECT_EQ(read->infoForKey("chan"), "3");
    EXPECT_EQ(read->infoForKey("dim"), "44");
    // Coordinates are written with six decimals of a foot, so rounding costs at most 0.0000005
    // times 18, or 0.000009 units, well within the tolerance.
    EXPECT_NEAR(read->location().x(), place.x(), 1e-3);
    EXPECT_NEAR(read->location().y(), place.y(), 1e-3);
    ASSERT_TRUE(read->colorForRendering());
    EXPECT_NEAR(read->colorForRendering()->blueComponent(), 1, 1e-6);

    // And writes the same file again.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares every byte, so a value that drifted in reading, even in its last written decimal,
    // would show here.
    EXPECT_EQ(QVStagePluginImEx(*document).xmlObject()->xmlString().toUtf8(), file.readAll());
}

} // namespace
