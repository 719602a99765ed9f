// The keyed-archive form of field lists: a list decodes with the same fields in the same order
// and a rebuilt key map; older flags ("nr", "hide") are honoured; missing keys take the decoded
// defaults; damaged archives and foreign classes fail the read without a crash.
#include "../foundation/StatusRecorder.h"
#include "common/ArchiveStandIn.h"
#include "database/FieldFormat.h"
#include "database/QVInfoPropertyFields.h"
#include "database/QVKindList.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Writes only the keys it is given, under an information field's class name, as an older
// writer would.
struct PartialField : ArchiveStandIn {
    // The class name goes into the archive, so decoding builds the real class of that name from
    // just these keys. The cases below pass a list's or a kind's name to stand in for those.
    explicit PartialField(QVariantMap keys, QString className = "QVInfoPropertyField")
        : ArchiveStandIn(std::move(keys), std::move(className))
    {
    }
};

// T is only the class expected at the root; the classes allowed in the archive are the same list
// whatever T is. Null means the read failed.
template <class T> std::shared_ptr<T> decode(const QByteArray &data, QString *error = nullptr)
{
    return KeyedUnarchiver::unarchivedObjectOfClass<T>(data, QVPropertyFields::archiveClassNames(), error);
}

// A failed write is recorded as a test failure and gives empty data, so the caller carries on to a
// failed decode instead of reading an empty optional.
QByteArray archive(const ArchivableRef &object)
{
    QString error;
    const auto data = KeyedArchiver::archivedData(object, &error);
    EXPECT_TRUE(data.has_value()) << error.toStdString();
    return data.value_or(QByteArray());
}

// Two of the three fields share the key "chan", at indexes 0 and 2, so the list shows both that
// duplicates survive in order and which one a lookup by key finds. The first carries values for
// the optional settings, and "dim" is the one that is not reportable.
std::shared_ptr<QVInfoPropertyFields> sampleList()
{
    auto list = std::make_shared<QVInfoPropertyFields>();
    auto chan = std::make_shared<QVInfoPropertyField>("chan", "Channel", 2);
    chan->setSubindexIntValue(4);
    chan->setNumericBoolValue(true);
    chan->setAngleFloatValue(45);
    chan->setDistanceFloatValue(12.5);
    chan->setFont(FieldFormat::labelFontOfSize(9));
    auto dim = std::make_shared<QVInfoPropertyField>("dim", "Dimmer", 0);
    dim->setReportable(false);
    auto again = std::make_shared<QVInfoPropertyField>("chan", "Channel again", 1);
    list->setFields({chan, dim, again});
    list->setFieldDictionaryWithFieldsArray();
    return list;
}

} // namespace

TEST(QVPropertyFieldsTest, ArchiveRoundTrip)
{
    const auto list = sampleList();
    const QByteArray data = archive(list);
    QString error;
    const auto decoded = decode<QVInfoPropertyFields>(data, &error);
    ASSERT_NE(decoded, nullptr) << error.toStdString();
    ASSERT_EQ(decoded->fields().size(), 3);
    // Of the two fields named "chan" the lookup answers the later, at index 2. The earlier is
    // still reached by its position, 0, with its own values.
    EXPECT_EQ(decoded->humanKeyForKey("chan"), "Channel again");
    EXPECT_EQ(decoded->indexOfFieldWithKey("chan"), 2);
    const auto chan = decoded->infoFieldAtIndex(0);
    EXPECT_EQ(chan->subindexIntValue(), 4);
    EXPECT_TRUE(chan->numericBoolValue());
    EXPECT_EQ(chan->angleFloatValue(), 45);
    EXPECT_EQ(chan->distanceFloatValue(), 12.5);
    EXPECT_EQ(chan->categoryIntValue(), 2);
    EXPECT_EQ(chan->font()->family(), FieldFormat::labelFontOfSize(9).family());
    EXPECT_EQ(chan->font()->pointSizeF(), 9);
    EXPECT_FALSE(decoded->infoFieldAtIndex(1)->reportable());
    // Archiving the decoded list again must give the same bytes, which also catches a change in an
    // archived value that has no check of its own above.
    EXPECT_EQ(archive(decoded), data);

    auto kinds = std::make_shared<QVKindList>();
    auto rgb = std::make_shared<QVKind>("rgb", "RGB");
    rgb->setKeyFields({"mixtype"});
    rgb->setLightInfoFields({"chan", "color"});
    kinds->setFields({rgb});
    const auto decodedKinds = decode<QVKindList>(archive(kinds));
    ASSERT_NE(decodedKinds, nullptr);
    EXPECT_EQ(decodedKinds->kindForKey("rgb")->keyFields(), QStringList{"mixtype"});
    EXPECT_EQ(decodedKinds->kindForKey("rgb")->lightInfoFields(), (QStringList{"chan", "color"}));
}

TEST(QVPropertyFieldsTest, ArchivedFieldsWithOlderOrMissingKeys)
{
    // Each row gives the keys written and the values expected after decoding. With "hide" true a
    // category of 3 becomes 0, and with it false the 3 stays. No row writes a font, so the size is
    // the default 10 throughout.
    struct Case {
        const char *name;
        QVariantMap keys;
        QString key;
        bool reportable;
        qint64 category;
        double fontSize;
    } cases[] = {
        {"nothing", {}, QString(), true, 0, 10},
        {"nr", {{"key", "a"}, {"nr", true}}, "a", false, 0, 10},
        {"rpt wins over nr", {{"key", "a"}, {"nr", true}, {"rpt", true}}, "a", true, 0, 10},
        {"hide", {{"key", "a"}, {"category", 3}, {"hide", true}}, "a", true, 3 * 0, 10},
        {"no hide", {{"key", "a"}, {"category", 3}, {"hide", false}}, "a", true, 3, 10},
    };
    for (const auto &c : cases) {
        // The field is wrapped in a list, under the list's class name, so it is decoded as an
        // element of "flds" the way a real list's fields are.
        const auto list = std::make_shared<PartialField>(
            QVariantMap{{"flds", QVariantList{archivableVariant(std::make_shared<PartialField>(c.keys))}}},
            "QVInfoPropertyFields");
        QString error;
        const auto decoded = decode<QVInfoPropertyFields>(archive(list), &error);
        ASSERT_NE(decoded, nullptr) << c.name << error.toStdString();
        const auto field = decoded->infoFieldAtIndex(0);
        ASSERT_NE(field, nullptr) << c.name;
        EXPECT_EQ(field->key(), c.key) << c.name;
        // A null QString equals an empty one, so the comparison above cannot tell them apart. This
        // one makes sure that a missing key stays null.
        EXPECT_EQ(field->key().isNull(), c.key.isNull()) << c.name;
        EXPECT_EQ(field->reportable(), c.reportable) << c.name;
        EXPECT_EQ(field->categoryIntValue(), c.category) << c.name;
        EXPECT_EQ(field->font()->pointSizeF(), c.fontSize) << c.name;
    }

    // A list with no "flds" key at all decodes as an empty list; it is not treated as damage.
    const auto noFields =
        decode<QVPropertyFields>(archive(std::make_shared<PartialField>(QVariantMap{}, "QVPropertyFields")));
    ASSERT_NE(noFields, nullptr);
    EXPECT_TRUE(noFields->fields().isEmpty());
}

TEST(QVPropertyFieldsTest, DamagedArchivesFail)
{
    const QByteArray good = archive(sampleList());
    // Cuts the archive at 0, 7, 14 bytes and so on, always short of its full length, so each cut
    // must fail.
    for (int length = 0; length < good.size(); length += 7)
        EXPECT_EQ(decode<QVInfoPropertyFields>(good.left(length)), nullptr) << length;
    QByteArray flipped = good;
    // The flips pile up: each pass decodes data in which every third byte up to i is changed. A
    // change inside a text may leave a readable archive, so the result is not checked.
    for (int i = 0; i < flipped.size(); i += 3) {
        flipped[i] = char(flipped[i] ^ 0x5a);
        decode<QVInfoPropertyFields>(flipped); // fails or decodes; never crashes
    }

    // These archives are well formed and wrong only in what they hold, so they test the checks on
    // element types and class names, not the parsing of the bytes.
    struct Case {
        const char *name;
        ArchivableRef object;
    } cases[] = {
        {"flds holds a string",
         std::make_shared<PartialField>(QVariantMap{{"flds", QVariantList{"x"}}}, "QVKindList")},
        {"kfs holds a number",
         std::make_shared<PartialField>(
             QVariantMap{{"flds", QVariantList{archivableVariant(std::make_shared<PartialField>(
                                      QVariantMap{{"kfs", QVariantList{1}}}, "QVKind"))}}},
             "QVKindList")},
        {"font is a string", std::make_shared<PartialField>(QVariantMap{{"font", "Serif"}})},
        {"class not allowed", std::make_shared<PartialField>(QVariantMap{}, "QVDocument")},
    };
    for (const auto &c : cases) {
        QString error;
        // Decoded as the base class, so a root that is a list, a kind or a field cannot itself be
        // the reason for the failure.
        EXPECT_EQ(decode<Archivable>(archive(c.object), &error), nullptr) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

// A kind's key field becomes a field of each of its instrument types, an element of the XML plot:
// both readers of a kind leave out a name no element can carry, and say so, keeping the rest in
// order. Light information fields are not the kind's types' fields and are kept as they stand.
TEST(QVKindTest, BothReadersLeaveOutAKeyFieldNoTypeCanHold)
{
    // The letter i and a pound sign, spelled as its UTF-8 bytes. XML allows no pound sign in a
    // name.
    const QString pound = QString::fromUtf8("i\xC2\xA3");
    auto written = std::make_shared<QVKind>("misc", "Misc");
    written->setKeyFields({"id", pound, "beam", "a b", "", "bm_w", "color+frame"});
    written->setLightInfoFields({"chan", pound});
    // Four of the seven names stay. "color+frame" is among them although XML names allow no plus
    // sign, so a bare check against XML's rules would fail here.
    const QStringList kept{"id", "beam", "bm_w", "color+frame"};
    const auto fromArchive = [&] {
        const auto decoded = decode<QVKind>(archive(written));
        // A failed decode answers a list that cannot equal the expected one, so it shows as a
        // mismatch instead of a null dereference.
        return decoded ? decoded->keyFields() : QStringList{"(none)"};
    };
    const auto fromXML = [&] {
        QVKind read;
        // Reads what the kind itself writes. That XML has to carry the bad names still, or the
        // reader would have nothing to report.
        read.initWithXMLObject(*written->xmlobject());
        EXPECT_EQ(read.lightInfoFields(), (QStringList{"chan", pound}));
        return read.keyFields();
    };
    for (const auto &read : {std::function<QStringList()>(fromArchive), std::function<QStringList()>(fromXML)}) {
        // A fresh recorder for each reader, made before it runs, so the first reader's messages
        // cannot satisfy the check on the second.
        const StatusRecorder status;
        EXPECT_EQ(read(), kept);
        // The empty name must be reported too, as a pair of quotes with nothing between them.
        for (const QString &name : {pound, QStringLiteral("a b"), QString()})
            EXPECT_GE(status.levelOf(QStringLiteral("The kind \"misc\" names a key field \"%1\"").arg(name)), 0)
                << status.texts().join('|').toStdString();
    }
}
