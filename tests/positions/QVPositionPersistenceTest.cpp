// Guards a position in both plot formats: <info>, <fields> and <map_points> after the line's
// children, only non-empty values written, a write → read → write that keeps every byte, the
// mapped flag from <map_points> or (in older files) from any map value, the archive's keys and
// round trip, copies, and damaged or truncated elements and archives that read without harm
// or fail.
#include "../shapes/ShapeFileSupport.h"
#include "PositionFixture.h"

#include "foundation/ZQXMLObject.h"
#include "platform/FileNumbers.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/VariantNumbers.h"
#include "shapes/QVGroup.h"
#include "shapes/QVShapeFactory.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"

#include <cmath>

namespace
{

// The tests share one labelled position as valid input; the damage tests edit its written text, so
// changing its values also changes what their search patterns must match.
class QVPositionPersistenceTest : public PositionFixture
{
protected:
    // A named, mapped position with a label.
    std::shared_ptr<QVPosition> labelledPosition()
    {
        auto position = newPosition(QPointF(10.5, 100.25), QPointF(210.75, 100.25), QStringLiteral("FOH"));
        // Typed as feet and inches, the height is stored as a number of points: 22.5 feet at 18
        // points to the foot is 405.
        position->setInfo(QStringLiteral("22'6\""), QVPosition::HeightKey);
        // This sets the flag without filling in map values, unlike the mapping switches. The four
        // map values not set below stay empty, and the test of written keys relies on that.
        position->setMapPoints(true);
        position->setInfoObject(11.34, QVPosition::MapStartXKey);
        position->setInfoObject(405.0, QVPosition::MapStartZKey);
        position->addInfoTextFieldForKey(QVPosition::NameKey);
        return position;
    }
};

// With a null container the position is read outside any document, so the schema has not yet
// filled or filtered its values. Tests that need this add it to a layer themselves.
std::shared_ptr<QVPosition> read(const QString &text, QVShapeContainer *container)
{
    return readShape<QVPosition>(text, container);
}

std::shared_ptr<QVPosition> unarchive(const QByteArray &data, QString *error = nullptr)
{
    return unarchivedShape<QVPosition>(data, error);
}

// Archives exactly the given keys under the class name QVPosition, so a test can store missing
// keys or values of the wrong type that a real position would not write.
QByteArray standIn(const QVariantMap &keys)
{
    return archivedStandIn(keys, QStringLiteral("QVPosition"));
}

} // namespace

TEST_F(QVPositionPersistenceTest, TheElementKeepsEveryByteThroughAReadAndWrite)
{
    const ZQXMLObjectPtr xml = labelledPosition()->xmlObject();
    const QStringList tags = childTags(*xml);
    const qsizetype endy = tags.indexOf(QStringLiteral("endy"));
    // A missing tag gives index -1, and mid(0) would then compare the whole list, so the test
    // stops here instead.
    ASSERT_GE(endy, 0);
    // Seven info elements match the seven keys listed below, one for each non-empty value. The
    // labels and the flag must follow them in this order.
    EXPECT_EQ(tags.mid(endy + 1),
              (QStringList{"info", "info", "info", "info", "info", "info", "info", "fields", "map_points"}));
    QStringList written;
    for (const ZQXMLObjectPtr &info : xml->allForQuery(QStringLiteral("<shape><info>")))
        written << info->oneForQuery(QStringLiteral("<info><k>"))->data().value_or(QString());
    // Empty values are left out.
    EXPECT_EQ(written, (QStringList{"ht", "l_o", "map_st_x", "map_st_z", "n_o", "pname", "space"}));
    EXPECT_EQ(xml->oneForQuery(QStringLiteral("<shape><map_points>"))->data(), QStringLiteral("y"));

    const QString text = xml->xmlString();
    const auto back = read(text, layer());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->mapPoints());
    EXPECT_EQ(back->infoObjectForKey(QVPosition::NameKey), QVariant(QStringLiteral("FOH")));
    EXPECT_TRUE(isNumberVariant(back->infoObjectForKey(QVPosition::HeightKey)));
    EXPECT_EQ(back->infoObjectForKey(QVPosition::HeightKey).toDouble(), 405);
    ASSERT_EQ(back->infoTextFields()->allFieldKeys(), QStringList{QVPosition::NameKey});
    // A label takes its text from its provider, so a label that was read must point at the new
    // position that owns it.
    EXPECT_EQ(back->infoTextFields()->labelForKey(QVPosition::NameKey)->infoProvider(), back.get());
    // The second write starts from the read position, so a number format, key order or default
    // that changed in reading shows up as a text difference.
    EXPECT_EQ(back->xmlObject()->xmlString(), text);
}

TEST_F(QVPositionPersistenceTest, MapPointsOrAnyMapValueMapTheReadPosition)
{
    struct Case {
        const char *children;
        bool mapped;
    };
    // An explicit flag wins over the map values on either side of it: the third case has "n" after
    // a value, the fourth before one. The last case maps with no values at all.
    const Case cases[] = {
        // Older files have no flag: a map value maps.
        {"<info>\n<k>map_st_x</k>\n<v>10</v>\n</info>\n", true},
        {"<info>\n<k>pname</k>\n<v>FOH</v>\n</info>\n", false},
        {"<info>\n<k>map_st_x</k>\n<v>10</v>\n</info>\n<map_points>n</map_points>\n", false},
        {"<map_points>n</map_points>\n<info>\n<k>map_ed_z</k>\n<v>10</v>\n</info>\n", false},
        {"<map_points>y</map_points>\n", true},
    };
    for (const Case &c : cases) {
        const QString text =
            QStringLiteral("<shape>\n<class>QVPosition</class>\n<startx>0</startx>\n"
                           "<starty>0</starty>\n<endx>100</endx>\n<endy>0</endy>\n%1</shape>\n")
                .arg(QLatin1String(c.children));
        const auto position = read(text, nullptr);
        ASSERT_TRUE(position) << c.children;
        EXPECT_EQ(position->mapPoints(), c.mapped) << c.children;
        EXPECT_EQ(position->end(), QPointF(100, 0));
        // The value is kept either way, and shown only while mapped.
        layer()->addObject(position);
        const QVariant stored = position->infoObjectForKey(QVPosition::MapStartXKey);
        // Only the third case gets past this condition. It stores 10 under map_st_x while
        // unmapped, so infoObjectForKey still gives the number and infoForKey gives an empty text.
        if (isNumberVariant(stored) && !c.mapped) {
            EXPECT_EQ(position->infoForKey(QVPosition::MapStartXKey), QStringLiteral(""));
        }
    }
}

TEST_F(QVPositionPersistenceTest, ArchivesAndCopiesKeepInformationMappingAndLabels)
{
    const auto source = labelledPosition();
    // No schema has this key. It must survive the archive, where the whole dictionaries are
    // compared, and disappear only when the decoded position joins a layer.
    source->setInfoObject(QStringLiteral("kept"), QStringLiteral("bogus"));
    const QByteArray data = archivedShape(source);
    const QStringList keys = archivedKeys(data, QStringLiteral("QVPosition"));
    EXPECT_TRUE(keys.contains(QStringLiteral("end")) && keys.contains(QStringLiteral("info")) &&
                keys.contains(QStringLiteral("fields")) && keys.contains(QStringLiteral("map")))
        << qPrintable(keys.join(QLatin1Char(',')));
    QString error;
    const auto decoded = unarchive(data, &error);
    ASSERT_TRUE(decoded) << qPrintable(error);
    EXPECT_EQ(decoded->info(), source->info());
    EXPECT_TRUE(decoded->mapPoints());
    EXPECT_EQ(decoded->start(), source->start());
    EXPECT_EQ(decoded->infoTextFields()->allFieldKeys(), QStringList{QVPosition::NameKey});
    // Pasted into a document, it keeps only the schema's keys.
    layer()->addObject(decoded);
    EXPECT_FALSE(decoded->info()->contains(QStringLiteral("bogus")));
    EXPECT_EQ(decoded->infoForKey(QVPosition::NameKey), QStringLiteral("FOH"));

    source->setLocked(true);
    const auto copy = std::static_pointer_cast<QVPosition>(source->copy());
    EXPECT_EQ(copy->info(), source->info());
    EXPECT_TRUE(copy->mapPoints());
    EXPECT_TRUE(copy->isLocked());
    // The copy needs its own label set whose labels name the copy as provider. With a shared set,
    // edits to one position's labels would show on the other.
    EXPECT_NE(copy->infoTextFields(), source->infoTextFields());
    EXPECT_EQ(copy->infoTextFields()->labelForKey(QVPosition::NameKey)->infoProvider(), copy.get());

    // A path position's archive whose path is no path fails the read.
    EXPECT_FALSE(unarchive(standIn({{"path", QStringLiteral("x")}, {"map", true}})));
}

TEST_F(QVPositionPersistenceTest, DamagedElementsReadWithoutHarm)
{
    const QString valid = labelledPosition()->xmlObject()->xmlString();
    struct Case {
        const char *from;
        const char *to;
    };
    // Each replacement goes in front of whatever followed the pattern. "<startx>1e999999" is thus
    // followed by the old digits, which only lengthen the exponent, and "y" becomes "yes" before
    // the closing tag.
    const Case cases[] = {
        {"<startx>", "<startx>1e999999"},
        {"<map_points>y", "<map_points>yes"},
        {"<fields>", "<fields>\n<shape>\n<class>QVPosition</class>\n<fields>\n</fields>\n</shape>"},
        {"<fields>", "<fields>\n<shape>\n<class>QVGroup</class>\n</shape>"},
        {"<v>FOH</v>", "<v>FOH</v>\n<v>second</v>"},
        {"</shape>\n", "<info>\n<k>ht</k>\n</info>\n<info>\n<v>3</v>\n</info>\n<info>\n<k>space</k>\n<v>"
                       "1e99</v>\n</info>\n<info>\n<k>map_ed_x</k>\n<v>abc</v>\n</info>\n</shape>\n"},
    };
    for (const Case &c : cases) {
        const QString text = replacedOnce(valid, c.from, c.to);
        ASSERT_FALSE(text.isNull()) << c.from;
        const auto position = read(text, layer());
        ASSERT_TRUE(position) << c.to;
        // Shapes of other classes put among the labels, here a position and a group, must be
        // dropped while reading.
        for (const auto &label : position->infoTextFields()->fields())
            EXPECT_EQ(label->className(), QStringLiteral("QVInfoTextField")) << c.to;
        // Iterating a QVariantMap gives its values, not its keys. Texts are skipped, since only a
        // number can be infinite or NaN.
        for (const QVariant &value : *position->info()) {
            if (isNumberVariant(value)) {
                EXPECT_TRUE(std::isfinite(value.toDouble())) << c.to;
            }
        }
        // What is left out, the schema fills again when the position joins the document.
        layer()->addObject(position);
        position->setInitialValuesForNew(false);
        EXPECT_FALSE(position->infoForKey(QVPosition::SpaceKey).isEmpty()) << c.to;
    }
    // A lost number is counted for the file's report, not read as a height.
    const FileNumberCount lost;
    // The text 405 occurs twice, as the height and as map_st_z. Keys are written in alphabetical
    // order, so "ht" comes first and is the one replaced.
    const auto overflowing = read(replacedOnce(valid, "<v>405</v>", "<v>1e99</v>"), nullptr);
    ASSERT_TRUE(overflowing);
    EXPECT_EQ(lost.replaced(), 1);
    // The key must be absent, not 0, since a stored 0 would pass for a real height. 1e99 is finite
    // as a double, yet the file reader still counts it as lost.
    EXPECT_FALSE(overflowing->info()->contains(QVPosition::HeightKey));
    // Truncated anywhere, the element still reads or is refused without harm.
    for (const QString &truncated : truncatedAtLines(valid, 1)) {
        // Both outcomes are allowed: a null result is a refusal, and a position that is returned
        // must at least have its information dictionary.
        if (const auto position = read(truncated, nullptr)) {
            EXPECT_TRUE(position->info());
        }
    }
}

TEST_F(QVPositionPersistenceTest, DamagedArchivesFailOrReadAsDefaults)
{
    struct Case {
        QVariantMap keys;
        bool reads;
    };
    // A value of the wrong type fails the whole read, even one nested inside the dictionary as
    // with "pname". Missing keys do not, so an archive with none still gives a position.
    const Case cases[] = {
        {{{"info", QStringLiteral("not a dictionary")}}, false},
        {{{"info", QVariantMap{{"pname", QVariantList{1, 2}}}}}, false},
        {{{"fields", QStringLiteral("labels")}}, false},
        {{{"map", QStringLiteral("yes")}}, false},
        {{{"info", QVariantMap{{"ht", 144.0}, {"pname", QStringLiteral("FOH")}}}, {"map", true}}, true},
        {{}, true},
    };
    for (const Case &c : cases) {
        QString error;
        const auto position = unarchive(standIn(c.keys), &error);
        EXPECT_EQ(bool(position), c.reads) << qPrintable(error);
    }
    // A label set that holds a group instead of labels, and a label set of a class not allowed.
    auto group = std::make_shared<QVGroup>();
    group->init();
    // The set has the right class name but holds a group under "fs", so the failure must come from
    // checking the elements and not the set itself.
    auto set = std::make_shared<ArchiveStandIn>(QVariantMap{{"fs", QVariantList{archivableVariant(group)}}},
                                                QStringLiteral("QVInfoTextFields"));
    EXPECT_FALSE(unarchive(standIn({{"fields", archivableVariant(set)}})));
    auto stranger = std::make_shared<ArchiveStandIn>(QVariantMap{}, QStringLiteral("NSObject"));
    EXPECT_FALSE(unarchive(standIn({{"fields", archivableVariant(stranger)}})));
    // Truncated archives are refused.
    const QByteArray whole = archivedShape(labelledPosition());
    // Cuts at 0, 61, 122 and so on, starting with empty data and stopping short of the full
    // length. The odd step makes the cuts fall at both odd and even offsets.
    for (qsizetype size = 0; size < whole.size(); size += 61)
        EXPECT_FALSE(unarchive(whole.left(size))) << size;
}
