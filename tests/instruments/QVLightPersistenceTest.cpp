// Guards an instrument in both plot formats and on copies: its children after the base <shape>
// in their order, only non-empty values written and read back as text (focus as numbers), a
// write → read → write that keeps every byte (labels included), the beam colour written only
// where it belongs, an archive with only the keys it should have, identities kept by files and
// renewed for copies and pastes, the shipped zoom types' angles kept through repeated openings,
// and damaged elements and archives that read as defaults or fail without harm.
#include "../shapes/ShapeFileSupport.h"
#include "InstrumentFixture.h"

#include "document/QVDocumentWorldSpace.h"
#include "foundation/ZQUUID.h"
#include "foundation/ZQXMLObject.h"
#include "platform/FileNumbers.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/Paths.h"
#include "platform/VariantNumbers.h"
#include "shapes/QVShapeFactory.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QMap>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

class QVLightPersistenceTest : public InstrumentFixture
{
protected:
    // A spot at a place single precision keeps, with two labels, one framed.
    std::shared_ptr<QVLight> labelledSpot()
    {
        auto light = newLight("S26");
        light->setInitialValuesForNew(true);
        // These places and the angle are binary fractions that a float holds exactly, so later
        // checks can compare with == after a trip through either format.
        light->setLocation(QPointF(100.5, 200.25));
        light->setRotation(30.5);
        light->setInfo(QStringLiteral("12"), QStringLiteral("chan"));
        // The channel is stored as text and the focus as a number, so one instrument covers both
        // kinds of value.
        light->setInfoObject(100.0, QStringLiteral("foc_x"));
        // Only "chan" is added here. The "mk" label is already present, which gives the label
        // order mk, chan that the tests expect.
        light->infoTextFields()->addFieldForKey(QStringLiteral("chan"));
        const auto chan = light->infoTextFields()->labelForKey(QStringLiteral("chan"));
        chan->setFieldStyle(QVInfoTextField::Circle);
        chan->setRotation(0);
        chan->setLocation(QPointF(130.25, 180.5));
        light->infoTextFields()->labelForKey(QStringLiteral("mk"))->setLocation(QPointF(60, 210.75));
        return light;
    }

    // The plot read back from its XML and from its archive.
    void reopen(const QByteArray &xml, QVDocument &fromXML, QVDocument &fromArchive)
    {
        // A failed ASSERT leaves only this helper and not the test that called it, so callers wrap
        // it in ASSERT_NO_FATAL_FAILURE before they use the two documents.
        QString error;
        const std::optional<QByteArray> data = document->documentArchiveData(&error);
        ASSERT_TRUE(data) << qPrintable(error);
        ASSERT_TRUE(fromXML.loadXMLData(xml, &error)) << qPrintable(error);
        ASSERT_TRUE(fromArchive.loadArchiveData(*data, &error)) << qPrintable(error);
    }

    // The result is null when the element is refused. A null container reads the instrument
    // outside a document, where it is not joined to a type.
    std::shared_ptr<QVLight> read(const QString &text, QVShapeContainer *container)
    {
        return readShape<QVLight>(text, container);
    }
};

QByteArray archive(const std::shared_ptr<QVShape> &shape)
{
    return archivedShape(shape);
}

std::shared_ptr<QVLight> unarchive(const QByteArray &data, QString *error = nullptr)
{
    // Gives null for an archive that is refused, with the reason in error if the caller passed
    // one.
    return unarchivedShape<QVLight>(data, error);
}

} // namespace

TEST_F(QVLightPersistenceTest, TheElementWritesNonEmptyValuesAfterItsPlaceAndIdentity)
{
    auto light = newLight("S26");
    light->setInfo(QStringLiteral("12"), QStringLiteral("chan"));
    light->setInfoObject(100.0, QStringLiteral("foc_x"));
    const ZQXMLObjectPtr xml = light->xmlObject();
    const QStringList tags = childTags(*xml);
    const qsizetype lock = tags.indexOf(QStringLiteral("lock"));
    // Without this check a missing <lock> would give -1, and the comparison below would silently
    // look at the first five tags.
    ASSERT_GE(lock, 0);
    EXPECT_EQ(tags.mid(lock + 1, 5), (QStringList{"centerx", "centery", "rotate", "kid", "uuid"}));
    // The values are expected sorted by key, whatever the order in which they were set, so equal
    // instruments write equal text.
    QStringList written;
    for (const ZQXMLObjectPtr &info : xml->allForQuery(QStringLiteral("<shape><info>")))
        written << info->oneForQuery(QStringLiteral("<info><k>"))->data().value_or(QString());
    // The offset and mark the type gives, the channel and the focus: no empty value.
    EXPECT_EQ(written, (QStringList{"adj_z", "chan", "foc_x", "mk"}));
    // Nothing but the labels may follow the last value. A beam colour or an owner written by
    // mistake would show up here.
    EXPECT_EQ(tags.mid(tags.lastIndexOf(QStringLiteral("info")) + 1), QStringList{"fields"});

    const auto read = this->read(xml->xmlString(), layer());
    ASSERT_TRUE(read);
    // "12" must stay text although it looks like a number; as a number, a channel such as "012"
    // would lose its zero.
    EXPECT_EQ(read->infoObjectForKey(QStringLiteral("chan")), QVariant(QStringLiteral("12")));
    const QVariant focus = read->infoObjectForKey(QStringLiteral("foc_x"));
    EXPECT_TRUE(isNumberVariant(focus));
    EXPECT_EQ(focus.toDouble(), 100);
    EXPECT_EQ(read->uuidString(), light->uuidString());
    EXPECT_EQ(read->keyID(), light->keyID());
}

TEST_F(QVLightPersistenceTest, WritingWhatWasReadKeepsEveryByteWithLabels)
{
    auto light = labelledSpot();
    const QString written = light->xmlObject()->xmlString();
    auto read = this->read(written, layer());
    ASSERT_TRUE(read);
    // The instrument joins the layer before it is written again, so the comparison also covers
    // what joining a document does to it.
    layer()->addObject(read);
    EXPECT_EQ(read->infoTextFields()->allFieldKeys(), (QStringList{"mk", "chan"}));
    EXPECT_EQ(read->infoTextFields()->labelForKey(QStringLiteral("chan"))->fieldStyle(),
              QVInfoTextField::Circle);
    EXPECT_EQ(read->infoTextFields()->labelForKey(QStringLiteral("chan"))->text(), QStringLiteral("12"));
    EXPECT_EQ(read->xmlObject()->xmlString(), written);

    // The base's <rotate> comes first and wins.
    QString turned = written;
    // The angle is written twice, and the last match is the instrument's own copy. The 26 is the
    // length of the whole element: 8 for the opening tag, 9 for the digits and 9 for the closing
    // tag.
    const qsizetype second = turned.lastIndexOf(QStringLiteral("<rotate>30.500000</rotate>"));
    turned.replace(second, 26, QStringLiteral("<rotate>99.000000</rotate>"));
    EXPECT_DOUBLE_EQ(this->read(turned, layer())->rotation(), 30.5);
}

TEST_F(QVLightPersistenceTest, PlotsKeepTheirInstrumentsInBothFormats)
{
    // The archive names its classes, so they are registered before one is written or read.
    QVLayerManager::registerArchiveClasses();
    // A plot that names its units, as every saved one does.
    document->world()->setRulerUnits(QStringLiteral("Scale Meters"));
    // Only the UUID is kept, because each reopened document builds its own object and the
    // instrument has to be looked up there again.
    const QString identity = labelledSpot()->uuidString();
    settle();
    const QByteArray xml = document->documentContentsAsXMLData();
    QVDocument fromXML, fromArchive;
    ASSERT_NO_FATAL_FAILURE(reopen(xml, fromXML, fromArchive));
    for (QVDocument *read : {&fromXML, &fromArchive}) {
        auto *light = dynamic_cast<QVLight *>(read->layerManager()->lightForID(identity));
        ASSERT_TRUE(light);
        ASSERT_TRUE(light->keyEntry());
        EXPECT_EQ(light->keyEntry()->keyID(), QStringLiteral("S26"));
        EXPECT_EQ(light->location(), QPointF(100.5, 200.25));
        EXPECT_EQ(light->infoTextFields()->allFieldKeys(), (QStringList{"mk", "chan"}));
        EXPECT_EQ(light->infoTextFields()->labelForKey(QStringLiteral("chan"))->text(), QStringLiteral("12"));
        // labelledSpot() sets only foc_x by hand; foc_y has to arrive at the height of the world's
        // origin.
        EXPECT_EQ(light->infoObjectForKey(QStringLiteral("foc_y")).toDouble(),
                  document->world()->origin().y());
    }
    // Written only after the values and labels were asked for, so this also shows that looking at
    // an opened plot does not change it.
    EXPECT_EQ(fromXML.documentContentsAsXMLData(), xml);
}

TEST_F(QVLightPersistenceTest, ShippedZoomTypesKeepTheirAnglesThroughEveryReading)
{
    QVLayerManager::registerArchiveClasses();
    document->world()->setRulerUnits(QStringLiteral("Scale Meters"));
    // The test reads the key file that is delivered with the program, so editing the zoom types
    // there can change its outcome.
    const auto root = ZQXMLObject::rootFromFilename(Paths::resourcesFolder() + "/keys/Standard.qvkey");
    ASSERT_TRUE(root);
    // The fixture and the document must share one key: the loop takes the types from the first,
    // and the instruments find theirs through the second.
    key = QVKey::keyWithXMLObject(*root);
    document->setKey(key);
    const auto position = newPosition(QStringLiteral("1E"), QPointF(0, 100), QPointF(1000, 100));

    struct Hung {
        QString identity;
        QString angle;
        double fraction;
        QString candela;
    };
    // The map sorts by type name, so the list of names checked after the loop does not depend on
    // the order of the key's entries.
    QMap<QString, Hung> hung;
    double x = 50;
    for (const QVKeyEntryPtr &type : key->entries()) {
        const QString id = type->keyID();
        // The shipped types name no candela; some here show that the candela follows the zoom.
        type->setObject(QStringLiteral("9000"), QStringLiteral("cd_t"));
        // The two candela values differ, 9000 against 2000, so a zoom that was lost or reset would
        // also show in the instrument's own candela.
        type->setObject(QStringLiteral("2000"), QStringLiteral("cd_w"));
        // x grows before it is used, so the instruments hang at 100, 150, 200 and so on, and no
        // two share a place.
        auto light = lightOn(position.get(), QPointF(x += 50, 100), id.toLatin1().constData());
        // Types without a variable beam are not recorded, but their instruments stay on the
        // position and are saved along with the rest.
        if (!light->hasKey(QStringLiteral("vbeam")))
            continue;
        // A new one starts at its type's narrowest angle and keeps it.
        const QString narrow = type->stringForKey(QStringLiteral("bm_t"));
        const QString wide = type->stringForKey(QStringLiteral("bm_w"));
        light->setInitialValuesForNew(true);
        EXPECT_EQ(light->infoForKey(QStringLiteral("vbeam")), narrow) << qPrintable(id);
        // Connecting the type again, as happens with an instrument that already has values, must
        // not put another angle in place of this one.
        light->connectKeyEntry();
        EXPECT_EQ(light->infoForKey(QStringLiteral("vbeam")), narrow) << qPrintable(id);

        // The angle is set midway between the ends: for ends of 15 and 35 it would be 25, and (25
        // - 15) / (35 - 15) is 0.5. It differs from the starting angle, so a reset on opening
        // would be noticed.
        light->setInfo(QString::number((narrow.toDouble() + wide.toDouble()) / 2), QStringLiteral("vbeam"));
        const std::optional<double> fraction = light->variableBeamPercent();
        ASSERT_TRUE(fraction);
        EXPECT_DOUBLE_EQ(*fraction, 0.5) << qPrintable(id);
        // The angle and the candela are kept as the text the instrument holds, so reformatting
        // them on the way counts as a change too.
        hung.insert(type->stringForKey(QStringLiteral("name")),
                    {light->uuidString(), light->infoForKey(QStringLiteral("vbeam")), *fraction,
                     light->infoForKey(QStringLiteral("vcd"))});
    }
    // The exact list keeps the test from passing with nothing to check, should no type have a
    // variable beam any more.
    EXPECT_EQ(hung.keys(), (QStringList{"F6", "F8", "Spot MH", "Wash MH", "Z25"}));
    settle();

    // Saved and opened again and again, from each format.
    QString error;
    // Every opened document stays alive to the end. The vector may move its pointers as it grows,
    // but the documents stay where they are, so the raw pointers below remain valid.
    std::vector<std::unique_ptr<QVDocument>> opened;
    // Both chains start from the same plot and then part: XML is always written from the document
    // read from XML, and archives from the one read from an archive. A small drift in one format
    // would add up over the three openings.
    QVDocument *fromXML = document.get();
    QVDocument *fromArchive = document.get();
    for (int generation = 1; generation <= 3; ++generation) {
        // Both forms are written before either pointer moves on to the next generation.
        const QByteArray xml = fromXML->documentContentsAsXMLData();
        const std::optional<QByteArray> archive = fromArchive->documentArchiveData(&error);
        ASSERT_TRUE(archive) << qPrintable(error);
        opened.push_back(std::make_unique<QVDocument>());
        ASSERT_TRUE(opened.back()->loadXMLData(xml, &error)) << qPrintable(error);
        fromXML = opened.back().get();
        opened.push_back(std::make_unique<QVDocument>());
        ASSERT_TRUE(opened.back()->loadArchiveData(*archive, &error)) << qPrintable(error);
        fromArchive = opened.back().get();
        for (QVDocument *read : {fromXML, fromArchive}) {
            for (auto it = hung.cbegin(); it != hung.cend(); ++it) {
                auto *light = dynamic_cast<QVLight *>(read->layerManager()->lightForID(it->identity));
                ASSERT_TRUE(light) << qPrintable(it.key());
                const std::string where = it.key().toStdString() + ", opening " + std::to_string(generation);
                EXPECT_EQ(light->infoForKey(QStringLiteral("vbeam")), it->angle) << where;
                // Compared exactly, unlike the first check of the fraction: opening a plot may not
                // shift even the last bit.
                EXPECT_EQ(light->variableBeamPercent(), std::optional<double>(it->fraction)) << where;
                EXPECT_EQ(light->infoForKey(QStringLiteral("vcd")), it->candela) << where;
            }
        }
    }
}

TEST_F(QVLightPersistenceTest, AnEmptyFocusStaysEmptyInBothFormatsAndOnTheClipboard)
{
    QVLayerManager::registerArchiveClasses();
    document->world()->setRulerUnits(QStringLiteral("Scale Feet"));
    // Away from the corner, so that a focus made up on the way shows.
    document->world()->setOrigin(QPointF(50, 70));
    const QStringList emptied = {"foc_x", "foc_y", "foc_z", "adj_z"};
    auto light = labelledSpot();
    // An empty text is a value of its own here. Asking for the key must give "" and neither an
    // invalid variant nor a number.
    for (const QString &key : emptied)
        light->setInfo(QStringLiteral(""), key);
    const auto expectEmpty = [&emptied](const QVLight &read, const char *how) {
        for (const QString &key : emptied)
            EXPECT_EQ(read.infoObjectForKey(key), QVariant(QStringLiteral("")))
                << how << " " << key.toStdString();
    };
    expectEmpty(*light, "typed");
    settle();

    // Empty values are left out of the element, so a focus key that is absent must read as empty
    // and not be filled with the origin, 50 and 70.
    const QByteArray xml = document->documentContentsAsXMLData();
    QVDocument fromXML, fromArchive;
    ASSERT_NO_FATAL_FAILURE(reopen(xml, fromXML, fromArchive));
    for (QVDocument *read : {&fromXML, &fromArchive}) {
        auto *found = dynamic_cast<QVLight *>(read->layerManager()->lightForID(light->uuidString()));
        ASSERT_TRUE(found);
        expectEmpty(*found, read == &fromXML ? "plot XML" : "plot archive");
    }
    // Had the reading made up a focus, the second writing would contain it and the bytes would
    // differ.
    EXPECT_EQ(fromXML.documentContentsAsXMLData(), xml);

    // The clipboard's forms of the instrument, one with the empty values written out.
    const auto pasted = unarchive(archive(light));
    ASSERT_TRUE(pasted);
    layer()->addObject(pasted);
    expectEmpty(*pasted, "archive");
    // The extra values go before the last </shape>, which closes the instrument itself; the
    // labels' own elements close earlier.
    QString spelled = light->xmlObject()->xmlString();
    for (const QString &key : emptied)
        spelled.insert(spelled.lastIndexOf(QStringLiteral("</shape>")),
                       QStringLiteral("<info>\n<k>%1</k>\n<v></v>\n</info>\n").arg(key));
    const auto fromText = read(spelled, layer());
    ASSERT_TRUE(fromText);
    expectEmpty(*fromText, "element");
}

TEST_F(QVLightPersistenceTest, TheBeamColourIsWrittenOnlyForPartsAndBlackMixes)
{
    struct Case {
        const char *color;
        int owner; // 0 none, 1 another instrument, 2 itself
        bool written;
    };
    const Case cases[] = {
        {"1, 0, 0", 0, true}, {"1, 0, 0", 1, true}, {"1, 0, 0", 2, false}, {"mix_black", 2, true}};
    // setOwner() gets a plain pointer, so the other instrument is held outside the loop for as
    // long as the cases run.
    auto other = newLight("S26");
    for (const Case &c : cases) {
        // Each case starts from a new element, so no colour or owner carries over from the case
        // before.
        QString text = newLight("S26")->xmlObject()->xmlString();
        text.replace(QStringLiteral("</shape>\n"),
                     QStringLiteral("<beamcolor>%1</beamcolor>\n</shape>\n").arg(QLatin1String(c.color)));
        // Outside a document, where no type clears it.
        auto light = read(text, nullptr);
        ASSERT_TRUE(light);
        EXPECT_EQ(light->storedBeamColor(), QString::fromLatin1(c.color));
        // Making the instrument its own owner stands for a complete device: a plain colour is then
        // not written, while "mix_black" still is.
        light->setOwner(c.owner == 1 ? other.get() : c.owner == 2 ? light.get() : nullptr);
        EXPECT_EQ(bool(light->xmlObject()->oneForQuery(QStringLiteral("<shape><beamcolor>"))), c.written)
            << c.color << c.owner;
        // The archive has to follow the same rule as the element, shown here by whether the key is
        // present at all.
        EXPECT_EQ(
            archivedKeys(archive(light), QStringLiteral("QVLight")).contains(QStringLiteral("beamcolor")),
            c.written);
    }
}

TEST_F(QVLightPersistenceTest, TheArchiveHoldsItsOwnKeysAndRoundTrips)
{
    auto light = labelledSpot();
    // A focus of 0 is a real place. The compact form must keep it while it leaves out "dim", which
    // has no value, so a test for zero must not be taken for a test for empty.
    light->setInfoObject(0.0, QStringLiteral("foc_y"));
    const QVariantMap compact = light->compactInfo();
    EXPECT_FALSE(compact.contains(QStringLiteral("dim")));
    EXPECT_EQ(compact.value(QStringLiteral("foc_y")), QVariant(0.0));

    const QByteArray data = archive(light);
    QStringList keys = archivedKeys(data, QStringLiteral("QVLight"));
    // Sorting leaves the order of the keys open but not the set: one more or one fewer of the
    // twelve fails.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"center", "drawFl", "drawSt", "fields", "flColor", "info", "kid", "lock",
                                 "rotate", "stColor", "stWidth", "uuid"}));
    auto decoded = unarchive(data);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->uuidString(), light->uuidString());
    EXPECT_EQ(decoded->location(), light->location());
    EXPECT_EQ(decoded->infoTextFields()->allFieldKeys(), (QStringList{"mk", "chan"}));
    // The archive holds just the type's ID. The entry itself is found once the instrument is in a
    // layer, and it is the same object that the source uses.
    layer()->addObject(decoded);
    EXPECT_EQ(decoded->keyEntry(), light->keyEntry());
    EXPECT_EQ(decoded->infoForKey(QStringLiteral("chan")), QStringLiteral("12"));
    // The comparison to the byte is between two archives of decoded instruments, each taken after
    // joining the layer.
    const QByteArray again = archive(decoded);
    auto third = unarchive(again);
    ASSERT_TRUE(third);
    layer()->addObject(third);
    EXPECT_EQ(archive(third), again);

    // An instrument without a type archives no key ID and comes back without one.
    auto loose = std::static_pointer_cast<QVLight>(light->copy());
    // The copy belongs to no layer and so has no type entry, which gives an instrument without a
    // type for the next lines.
    ASSERT_EQ(loose->keyEntry(), nullptr);
    const QByteArray looseData = archive(loose);
    EXPECT_FALSE(archivedKeys(looseData, QStringLiteral("QVLight")).contains(QStringLiteral("kid")));
    // Null and not merely empty: the missing key must not come back as an ID with no characters.
    EXPECT_TRUE(unarchive(looseData)->keyID().isNull());
}

TEST_F(QVLightPersistenceTest, AFileWithoutAnIdentityGivesANewOne)
{
    QString text = newLight("S26")->xmlObject()->xmlString();
    const qsizetype from = text.indexOf(QStringLiteral("<uuid>"));
    // The 8 covers the seven characters of the closing tag and the line break after it, so the
    // whole line goes.
    text.remove(from, text.indexOf(QStringLiteral("</uuid>")) + 8 - from);
    // The same text is read twice, so different identities show that one is made up at each
    // reading and not derived from the content.
    auto first = read(text, nullptr), second = read(text, nullptr);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->uuidString().size(), 36);
    EXPECT_NE(first->uuidString(), second->uuidString());

    // This archive has only a place and an empty dictionary, so the identity has to be made during
    // decoding while the place is still taken over.
    QVariantMap keys{{QStringLiteral("center"), QPointF(5, 6)}, {QStringLiteral("info"), QVariantMap{}}};
    const QByteArray data = archivedStandIn(keys, QStringLiteral("QVLight"));
    auto decoded = unarchive(data);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->uuidString().size(), 36);
    EXPECT_EQ(decoded->location(), QPointF(5, 6));
}

TEST_F(QVLightPersistenceTest, CopiesAndPastesGetIdentitiesOfTheirOwn)
{
    auto source = labelledSpot();
    source->setLocked(true);
    // The new instrument joins the layer before it takes over the source's values, so it already
    // has a document in which its type can be found.
    auto copy = std::make_shared<QVLight>();
    copy->init();
    layer()->addObject(copy);
    copy->setWithShape(*source);
    EXPECT_EQ(copy->keyID(), source->keyID());
    EXPECT_EQ(copy->info(), source->info());
    EXPECT_EQ(copy->infoTextFields()->allFieldKeys(), source->infoTextFields()->allFieldKeys());
    // The label sets hold equal keys but must be separate objects. If they were shared, moving a
    // label of the copy would move the source's too.
    EXPECT_NE(copy->infoTextFields(), source->infoTextFields());
    // A label shows the values of its provider, so a copied label has to point to the copy or it
    // would go on showing the source's channel.
    EXPECT_EQ(copy->infoTextFields()->labelForKey(QStringLiteral("chan"))->infoProvider(), copy.get());
    EXPECT_EQ(copy->location(), source->location());
    EXPECT_EQ(copy->rotation(), source->rotation());
    EXPECT_EQ(copy->position(), source->position());
    EXPECT_TRUE(copy->isLocked());
    EXPECT_NE(copy->uuidString(), source->uuidString());

    // PART has no device table, so its instrument does not own itself and the owner typed below is
    // kept for the paste to clear.
    addType("misc", "PART", {});
    auto part = newLight("PART");
    part->setInfo(QStringLiteral("FOH#1"), QStringLiteral("owner"));
    const QString before = part->uuidString();
    settle();
    // Pasting renews the identity and empties the owner, as the pasted part would otherwise stay
    // tied to the device of the one it came from.
    part->wasPasted();
    EXPECT_NE(part->uuidString(), before);
    EXPECT_EQ(part->infoForKey(QStringLiteral("owner")), QStringLiteral(""));
    RunLoop::runUntilIdle();
    // The settling before the paste makes this undo bring back the owner's text without also
    // taking back the typing of it.
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(part->infoForKey(QStringLiteral("owner")), QStringLiteral("FOH#1"));
}

TEST_F(QVLightPersistenceTest, DamagedElementsReadAsDefaults)
{
    const QString valid = newLight("S26")->xmlObject()->xmlString();
    // The first cases put the damage between the opening tag and the old value, so the old
    // identity follows "not-a-uuid" in the same element. 1e999999 overflows a double, the long
    // label style exceeds 64 bits, and 1e99 fits a double but not a float. The last case also has
    // a key without a value and a value without a key.
    struct Case {
        const char *from;
        const char *to;
    };
    // Each replaces the first occurrence, but the end of the instrument's own element.
    const Case cases[] = {
        {"<centerx>", "<centerx>-1e999999"},
        {"<centery>", "<centery>1e999999"},
        {"<brectx>", "<brectx>1e999999"},
        {"<uuid>", "<uuid>not-a-uuid"},
        {"<kid>", "<kid>\n</kid>\n<kid>"},
        {"<rotate>", "<rotate>1e999999"},
        {"<fields>", "<fields>\n<shape>\n<class>QVLight</class>\n<fields>\n</fields>\n</shape>"},
        {"<fields>",
         "<fields>\n<shape>\n<class>QVInfoTextField</class>\n<fs>9999999999999999999999</fs>\n</shape>"},
        {"</shape>\n", "<info>\n<k>foc_z</k>\n</info>\n<info>\n<v>3</v>\n</info>\n<info>\n<k>foc_y</"
                       "k>\n<v>1e99</v>\n</info>\n</shape>\n"},
    };
    for (const Case &c : cases) {
        const QString text = replacedOnce(valid, c.from, c.to);
        // If the text to damage is not found the result is null. Without this check the case would
        // read the valid element and pass.
        ASSERT_FALSE(text.isNull()) << c.from;
        auto light = read(text, layer());
        ASSERT_TRUE(light) << c.to;
        EXPECT_TRUE(std::isfinite(light->location().x()) && std::isfinite(light->location().y())) << c.to;
        EXPECT_TRUE(std::isfinite(light->rotation())) << c.to;
        EXPECT_EQ(light->uuidString().size(), 36) << c.to;
        // An instrument nested among the labels must not be taken for one, so whatever the set
        // holds has to be a real label.
        for (const auto &label : light->infoTextFields()->fields())
            EXPECT_EQ(label->className(), QStringLiteral("QVInfoTextField")) << c.to;
        // The value may be dropped or replaced; the case fails only if the key is present with a
        // number that is not finite.
        EXPECT_FALSE(light->info().contains(QStringLiteral("foc_y")) &&
                     !std::isfinite(light->infoObjectForKey(QStringLiteral("foc_y")).toDouble()))
            << c.to;
    }
    // A lost focus number is counted for the file's report; a number that is not finite is
    // never written.
    {
        // The count is created before the reading, as it has to be there when the number is
        // replaced. The block ends it before the truncated elements are read.
        const FileNumberCount lost;
        QString text = valid;
        text.insert(text.lastIndexOf(QStringLiteral("</shape>")),
                    QStringLiteral("<info>\n<k>foc_y</k>\n<v>nan</v>\n</info>\n"));
        auto light = read(text, layer());
        ASSERT_TRUE(light);
        EXPECT_TRUE(std::isfinite(light->infoObjectForKey(QStringLiteral("foc_y")).toDouble()));
        EXPECT_EQ(lost.replaced(), 1);
        light->setInfoObject(std::numeric_limits<double>::quiet_NaN(), QStringLiteral("foc_x"));
        // The infinity goes under a key that normally holds text, so the rule for writing is shown
        // to cover more than the focus.
        light->setInfoObject(-std::numeric_limits<double>::infinity(), QStringLiteral("chan"));
        const QString written = light->xmlObject()->xmlString();
        // The angle brackets make the search match a whole value only, so the same letters inside
        // a longer word do not count.
        for (const char *word : {">nan<", ">-nan<", ">inf<", ">-inf<"})
            EXPECT_FALSE(written.contains(QLatin1String(word))) << written.toStdString();
    }
    // Truncated anywhere, the element still reads or is refused without harm.
    for (const QString &truncated : truncatedAtLines(valid, 3)) {
        // Null is a valid outcome here. Only an instrument that was actually returned has to have
        // a finite place.
        if (auto light = read(truncated, nullptr)) {
            EXPECT_TRUE(std::isfinite(light->location().x()));
        }
    }
}

TEST_F(QVLightPersistenceTest, DamagedArchivesFailOrReadAsDefaults)
{
    const auto standIn = [](QVariantMap keys) { return archivedStandIn(keys, QStringLiteral("QVLight")); };
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        QVariantMap keys;
        bool reads;
    };
    // A value of the wrong kind under a known key refuses the whole archive, even inside the
    // dictionary, while absent keys read as defaults. This is stricter than the element, where a
    // bad identity is replaced by a new one.
    const Case cases[] = {
        {{{"info", QStringLiteral("not a dictionary")}}, false},
        {{{"info", QVariantMap{{"chan", QVariantList{1, 2}}}}}, false},
        {{{"fields", QStringLiteral("labels")}}, false},
        {{{"uuid", QStringLiteral("0000")}}, false},
        {{{"kid", 12}}, false},
        // The writer stores 0 for these; the reader's own checks are the unarchiver's.
        {{{"center", QPointF(inf, -inf)}, {"rotate", inf}}, true},
        {{{"stColor", QStringLiteral("red")}}, false},
        {{}, true},
    };
    for (const Case &c : cases) {
        QString error;
        auto light = unarchive(standIn(c.keys), &error);
        EXPECT_EQ(bool(light), c.reads) << qPrintable(error);
        if (light) {
            // Both readable cases end in the same state: the infinite place and angle and the
            // absent ones all come out as 0.
            EXPECT_EQ(light->location(), QPointF(0, 0));
            EXPECT_EQ(light->rotation(), 0);
        }
    }
    // A label set that holds an instrument instead of labels.
    auto set = std::make_shared<ArchiveStandIn>(
        QVariantMap{{"fs", QVariantList{archivableVariant(newLight("S26"))}}},
        QStringLiteral("QVInfoTextFields"));
    // The set carries the right class name and only its content is wrong. That refuses the whole
    // instrument, whereas the element with such a child still reads.
    EXPECT_FALSE(unarchive(standIn({{"fields", archivableVariant(set)}})));
    // Truncated archives are refused.
    const QByteArray whole = archive(labelledSpot());
    // The cuts fall at 0, 97, 194 and so on, so empty data is tried as well, and the bound keeps
    // the complete archive out of the loop.
    for (qsizetype size = 0; size < whole.size(); size += 97)
        EXPECT_FALSE(unarchive(whole.left(size))) << size;
}
