// Kinds: the mix-type table decides the colour-mix fields of an instrument type, which replace
// the kind's own mix fields and bring a "color" field; the filtered information dictionary
// keeps only the kind's fields and drops hidden optional user fields.
#include "database/QVInfoPropertyFields.h"
#include "database/QVKindList.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

std::shared_ptr<QVKind> kind(const QString &key, const QStringList &keyFields,
                             const QStringList &infoFields = {})
{
    auto k = std::make_shared<QVKind>(key, key.toUpper());
    k->setKeyFields(keyFields);
    k->setLightInfoFields(infoFields);
    return k;
}

// Keeps a missing list apart from an empty one, which would join to an empty string.
QString joined(const std::optional<QStringList> &list)
{
    return list ? list->join(',') : QString("none");
}

} // namespace

TEST(QVKindTest, MixFieldsForMixType)
{
    // An absent mix type and an empty one are different inputs. Absent gives no mix fields even
    // for a kind with "mixtype" among its key fields. Empty falls back on the fields that go with
    // the kind's own key, provided it has "mixtype": "rgb" then gives four fields, "par" none. A
    // named mix type decides by itself, so "ers" with "rgb" gets three fields without having
    // "mixtype". Names are matched by case, so "RGB" finds nothing.
    struct Case {
        QString kind;
        bool hasMixtype;
        std::optional<QString> mixType;
        QString expected;
    } cases[] = {
        {"cmymvr", true, "", "mixCy,mixMg,mixYl"},
        {"cmymvr", false, "", "none"},
        {"cmymvr", true, std::nullopt, "none"},
        {"rgb", true, "", "mixRd,mixGn,mixBl,mixAm"},
        {"rgb", false, "", "none"},
        {"rgb", true, "rgb", "mixRd,mixGn,mixBl"},
        {"ers", false, "rgb", "mixRd,mixGn,mixBl"},
        {"rgb", true, "RGB", "none"},
        {"led7", true, "", "mixCy,mixRd,mixGn,mixBl,mixRo,mixAm,mixIn"},
        {"led7s", true, "", "mixCy,mixRd,mixGn,mixBl,mixRo,mixAm,mixIn"},
        {"led7+", true, "", "mixCy,mixRd,mixGn,mixBl,mixWh,mixAm,mixIn"},
        {"rgba", true, "", "mixRd,mixGn,mixBl,mixAm"},
        {"par", true, "", "none"},
        {"par", false, "hsi", "mixHue,mixSat"},
        {"par", false, "3led", "mixRd,mixGn,mixBl"},
        {"par", false, "7led2", "mixCy,mixRd,mixGn,mixBl,mixAm,mixIn,mixLm"},
        {"par", false, "rgbw", "mixRd,mixGn,mixBl,mixWh"},
        {"par", false, "rgbaw", "mixRd,mixGn,mixBl,mixAm,mixWh"},
        {"par", false, "rgbawv", "mixRd,mixGn,mixBl,mixAm,mixWh,mixIn"},
        {"par", false, "wwc", "mixWW,mixWh"},
        {"par", false, "ccw", "mixCW,mixWh"},
        {"par", false, "cmyk", "none"},
    };
    for (const auto &c : cases) {
        const auto k = kind(c.kind, c.hasMixtype ? QStringList{"mixtype"} : QStringList{});
        EXPECT_EQ(joined(k->mixFieldsForMixType(c.mixType)), c.expected)
            << c.kind.toStdString() << " " << c.mixType.value_or("<none>").toStdString();
        // Both lookups must agree for every row of the table, including those without a list.
        EXPECT_EQ(joined(k->colorMixFieldsForMixType(c.mixType)), c.expected);
    }
}

TEST(QVKindTest, ColorMixKeyForSubindex)
{
    const QStringList expected = {"mixHue", "mixSat", "mixCy", "mixMg", "mixYl", "mixRd", "mixGn", "mixBl",
                                  "mixRo",  "mixAm",  "mixIn", "mixWh", "mixWW", "mixCW", "mixLm"};
    // The fifteen keys take subindexes 18 to 32 in this order: 18 is "mixHue" and 32 is "mixLm".
    // The neighbours 17 and 33, and a negative number, must give a null string and not read
    // outside the list.
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(QVKind::colorMixKeyForSubindex(18 + i), expected[i]);
    EXPECT_TRUE(QVKind::colorMixKeyForSubindex(17).isNull());
    EXPECT_TRUE(QVKind::colorMixKeyForSubindex(33).isNull());
    EXPECT_TRUE(QVKind::colorMixKeyForSubindex(-20).isNull());
}

TEST(QVKindTest, LightInfoFieldsForMixType)
{
    // The kind's own "mixRd" is taken out first, then the four "rgbw" fields are appended. "color"
    // is there already, so it keeps its place after "chan" and is not added twice.
    const auto k = kind("led", {}, {"chan", "mixRd", "color"});
    EXPECT_EQ(k->lightInfoFieldsForMixType(QString("rgbw")).join(','), "chan,color,mixRd,mixGn,mixBl,mixWh");
    // A mix type that is not known brings no fields, so the list stays as it is, with the kind's
    // own "mixRd".
    EXPECT_EQ(k->lightInfoFieldsForMixType(QString("none")).join(','), "chan,mixRd,color");

    // This kind lacks "color", so it is added behind the mix fields.
    const auto plain = kind("par", {}, {"chan", "mixRd"});
    EXPECT_EQ(plain->lightInfoFieldsForMixType(QString("cmy")).join(','), "chan,mixCy,mixMg,mixYl,color");
    EXPECT_TRUE(plain->hasLightField("color", QString("cmy")));
    // Without a mix type the question is answered from the kind's own list, where "color" is
    // missing and "mixRd" present; with "cmy" both answers turn round.
    EXPECT_FALSE(plain->hasLightField("color"));
    EXPECT_TRUE(plain->hasLightField("mixRd", std::nullopt));
    EXPECT_FALSE(plain->hasLightField("mixRd", QString("cmy")));
}

TEST(QVKindTest, FilteredInformationDictionary)
{
    QVInfoPropertyFields fields;
    // The last argument is the category, and 0 hides a field. Hiding drops "user2" from the result
    // but not "user1", which stays although its category is 0 too. "user4" is left out of this
    // list on purpose: a field the list does not know is kept.
    fields.setFields({std::make_shared<QVInfoPropertyField>("chan", "Channel", 1),
                      std::make_shared<QVInfoPropertyField>("user1", "User 1", 0),
                      std::make_shared<QVInfoPropertyField>("user2", "User 2", 0),
                      std::make_shared<QVInfoPropertyField>("user3", "User 3", 1)});
    fields.setFieldDictionaryWithFieldsArray();
    const auto k = kind("rgb", {"mixtype"}, {"chan", "user1", "user2", "user3", "user4", "mixRd"});
    // Has a value for the hidden "user2" and one for "other", which is not a field of the kind;
    // neither may come through under the first list. "user1" and "user4" have no value and must
    // come out blank.
    const QVariantMap light = {
        {"chan", "12"}, {"user2", "lost"}, {"user3", "kept"}, {"other", "x"}, {"mixRd", "50"}};
    // The same keys with user2 shown: the blank dictionary a kind keeps must follow the change.
    QVInfoPropertyFields shown;
    shown.setFields({std::make_shared<QVInfoPropertyField>("user2", "User 2", 1),
                     std::make_shared<QVInfoPropertyField>("user3", "User 3", 1)});
    shown.setFieldDictionaryWithFieldsArray();
    // Has exactly the keys that the kind gives with the first list, so it must come back
    // unchanged.
    const QVariantMap reduced = {{"chan", "12"}, {"user1", "a"}, {"user3", "b"}, {"user4", "c"}, {"mixRd", "d"}};
    QVariantMap holed = reduced;
    // An invalid QVariant counts as no value: the key is present, yet the result must hold an
    // empty string there.
    holed.insert("user1", QVariant());

    // Passing no field list drops "user2", "user3" and "user4", whereas "user1" remains. Passing
    // no dictionary gives the same keys as the first case, all blank. With the empty mix type, the
    // mix fields of "rgb" are added and the value of "mixRd" is kept, but no "color" key is
    // expected, unlike the field list in the test above.
    struct Case {
        const char *name;
        const QVariantMap *dictionary;
        std::optional<QString> mixType;
        const QVInfoPropertyFields *list;
        QVariantMap expected;
    } cases[] = {
        {"with fields",
         &light,
         std::nullopt,
         &fields,
         {{"chan", "12"}, {"user1", ""}, {"user3", "kept"}, {"user4", ""}, {"mixRd", "50"}}},
        {"no list", &light, std::nullopt, nullptr, {{"chan", "12"}, {"user1", ""}, {"mixRd", "50"}}},
        {"no dictionary",
         nullptr,
         std::nullopt,
         &fields,
         {{"chan", ""}, {"user1", ""}, {"user3", ""}, {"user4", ""}, {"mixRd", ""}}},
        {"mix type",
         &light,
         QString(""),
         &fields,
         {{"chan", "12"},
          {"user1", ""},
          {"user3", "kept"},
          {"user4", ""},
          {"mixRd", "50"},
          {"mixGn", ""},
          {"mixBl", ""},
          {"mixAm", ""}}},
        {"user field shown",
         &light,
         std::nullopt,
         &shown,
         {{"chan", "12"}, {"user1", ""}, {"user2", "lost"}, {"user3", "kept"}, {"user4", ""}, {"mixRd", "50"}}},
        {"already reduced", &reduced, std::nullopt, &fields, reduced},
        {"reduced with a hole",
         &holed,
         std::nullopt,
         &fields,
         {{"chan", "12"}, {"user1", ""}, {"user3", "b"}, {"user4", "c"}, {"mixRd", "d"}}},
        {"hidden again", &light, std::nullopt, &fields, {{"chan", "12"}, {"user1", ""}, {"user3", "kept"}, {"user4", ""}, {"mixRd", "50"}}},
    };
    // The cases share one kind and run in order, so going from one list to the other and back in
    // the last case also checks that no blank dictionary from an earlier call is reused wrongly.
    for (const auto &c : cases)
        EXPECT_EQ(k->lightInfoDictionaryWithDictionary(c.dictionary, c.mixType, c.list), c.expected)
            << c.name;
    // Changing the kind's fields after all those calls must replace the keys it worked out: "dim"
    // appears blank and the user fields are gone.
    k->setLightInfoFields({"chan", "dim"});
    EXPECT_EQ(k->lightInfoDictionaryWithDictionary(&light, std::nullopt, &fields),
              (QVariantMap{{"chan", "12"}, {"dim", ""}}));
}

// The keys a kind works out are kept between calls: every edit that changes them must show at
// the next call, made in place on the same kind and the same field list.
TEST(QVKindTest, InformationKeysFollowEditsInPlace)
{
    // One field list with "user2" alone, hidden for category 0 and shown for 1.
    const auto fieldsWith = [](qint64 user2Category) {
        auto fields = std::make_shared<QVInfoPropertyFields>();
        fields->setFields({std::make_shared<QVInfoPropertyField>("user2", "User 2", user2Category)});
        fields->setFieldDictionaryWithFieldsArray();
        return fields;
    };
    // A QVariantMap iterates in key order, so the expected strings are alphabetical, not in the
    // order of the kind's fields.
    const auto keysOf = [](const QVariantMap &map) { return QStringList(map.keys()).join(','); };
    struct Case {
        const char *name;
        // The edit gets the objects used by the first call and changes them in place, so their
        // addresses tell nothing about the change.
        std::function<void(QVKind &, std::shared_ptr<QVInfoPropertyFields> &)> edit;
        std::optional<QString> mixType;
        const char *keys;
    } cases[] = {
        {"user field shown", [](QVKind &, auto &f) { f->infoFieldForKey("user2")->setCategoryIntValue(1); },
         std::nullopt, "chan,mixRd,user2"},
        {"user field shown by value", [](QVKind &, auto &f) { f->infoFieldForKey("user2")->setCategory(3); },
         std::nullopt, "chan,mixRd,user2"},
        {"field list rebuilt",
         [](QVKind &, auto &f) {
             // The list object stays the same while the field inside it is a new one, so noticing
             // edits of the old field would not be enough.
             f->setFields({std::make_shared<QVInfoPropertyField>("user2", "User 2", 1)});
             f->setFieldDictionaryWithFieldsArray();
         },
         std::nullopt, "chan,mixRd,user2"},
        {"field list read again",
         [&](QVKind &, auto &f) {
             const auto shown = fieldsWith(1);
             // Reading from XML refills the existing list; the other list serves just as the
             // source of the XML.
             f->initWithXMLObject(*shown->xmlobject());
         },
         std::nullopt, "chan,mixRd,user2"},
        {"kind's list changed", [](QVKind &k, auto &) { k.setLightInfoFields({"chan", "dim"}); }, std::nullopt,
         "chan,dim"},
        {"mix type dropped from the kind", [](QVKind &k, auto &) { k.setKeyFields({}); }, QString(""),
         "chan,mixRd"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh objects for each case, so that no edit is seen by the next one.
        const auto k = kind("rgb", {"mixtype"}, {"chan", "user2", "mixRd"});
        auto fields = fieldsWith(0);
        // This call is needed even apart from the checks on it: it makes the kind work out its
        // keys, so there is something outdated to fall back on after the edit.
        const QVariantMap before = k->lightInfoDictionaryWithDictionary(nullptr, c.mixType, fields.get());
        // With the empty mix type the kind has "mixtype" and gains the four "rgb" fields. Once the
        // edit takes "mixtype" away, the same call must return to the kind's own "chan,mixRd".
        if (c.mixType)
            EXPECT_EQ(keysOf(before), "chan,mixAm,mixBl,mixGn,mixRd");
        else
            EXPECT_EQ(keysOf(before), "chan,mixRd");
        c.edit(*k, fields);
        EXPECT_EQ(keysOf(k->lightInfoDictionaryWithDictionary(nullptr, c.mixType, fields.get())), c.keys);
    }
    // Another list at the address of one gone answers for itself.
    const auto k = kind("rgb", {}, {"chan", "user2"});
    auto hidden = fieldsWith(0);
    EXPECT_EQ(keysOf(k->lightInfoDictionaryWithDictionary(nullptr, std::nullopt, hidden.get())), "chan");
    // Freed before the next list is made, so the allocator may hand out the same address again.
    // The kind is kept, and must not take the new list for the old one.
    hidden.reset();
    const auto shown = fieldsWith(1);
    EXPECT_EQ(keysOf(k->lightInfoDictionaryWithDictionary(nullptr, std::nullopt, shown.get())), "chan,user2");
}

TEST(QVKindTest, KeyDictionaryAndSorting)
{
    QVKindList kinds;
    kinds.setFields({kind("ers", {"beam", "lpc"}, {"x", "num", "chan"}), kind("fres", {"lpc", "beam"})});
    kinds.setFieldDictionaryWithFieldsArray();
    // Each key field of the kind appears with a blank value.
    EXPECT_EQ(*kinds.keyDictionaryForKind("ers"), (QVariantMap{{"beam", ""}, {"lpc", ""}}));
    // An unknown kind gives no dictionary at all, which differs from a kind without key fields.
    EXPECT_FALSE(kinds.keyDictionaryForKind("zers").has_value());

    QVPropertyFields master;
    // The order of these fields is the sort order for the kinds below.
    for (const char *key : {"chan", "dim", "num", "lpc", "beam"})
        master.addField(std::make_shared<QVPropertyField>(key, ""));
    master.setFieldDictionaryWithFieldsArray();
    // Fields are put in the master's order, and one it lacks goes last: "x,num,chan" becomes
    // "chan,num,x". The key fields "beam,lpc" of "ers" turn round, while those of "fres" are in
    // order already and stay.
    kinds.sortLightInfoUsingFields(master);
    kinds.sortKeyFieldsUsingFields(master);
    EXPECT_EQ(kinds.kindForKey("ers")->lightInfoFields().join(','), "chan,num,x");
    EXPECT_EQ(kinds.kindForKey("ers")->keyFields().join(','), "lpc,beam");
    EXPECT_EQ(kinds.kindForKey("fres")->keyFields().join(','), "lpc,beam");
}

TEST(QVKindTest, KindTests)
{
    // The flags follow the order of the initialisers below. Among the key fields, "beam" goes with
    // a fixed beam, "bm_t" with a variable one and "bm_x" with an oval one. "led" has "beam" among
    // its information fields instead, which makes it capable of a beam but not fixed; "strip" has
    // no beam field and is not capable. Keys are matched by case, so "ERS" counts as soft edged,
    // unlike "ers".
    struct Case {
        std::shared_ptr<QVKind> kind;
        bool fixed, oval, variable, capable, strip, soft, focus, misc;
    } cases[] = {
        {kind("ers", {"beam"}), true, false, false, true, false, false, false, false},
        {kind("zers", {"bm_t"}), false, false, true, true, false, false, false, false},
        {kind("cmers", {}), false, false, false, false, false, false, false, false},
        {kind("cmzers", {}), false, false, false, false, false, false, false, false},
        {kind("par", {"bm_x"}), false, true, false, true, false, true, false, false},
        {kind("strip", {"lpc"}), false, false, false, false, true, true, false, false},
        {kind("led", {}, {"beam"}), false, false, false, true, false, true, false, false},
        {kind("focus", {}), false, false, false, false, false, true, true, false},
        {kind("misc", {}), false, false, false, false, false, true, false, true},
        {kind("ERS", {}), false, false, false, false, false, true, false, false},
    };
    for (const auto &c : cases) {
        // Names the kind in a failure, since all cases fail on the same lines.
        SCOPED_TRACE(c.kind->key().toStdString());
        EXPECT_EQ(c.kind->beamIsFixed(), c.fixed);
        EXPECT_EQ(c.kind->beamIsOval(), c.oval);
        EXPECT_EQ(c.kind->beamIsVariable(), c.variable);
        EXPECT_EQ(c.kind->beamCapable(), c.capable);
        EXPECT_EQ(c.kind->isStrip(), c.strip);
        EXPECT_EQ(c.kind->isSoftEdged(), c.soft);
        EXPECT_EQ(c.kind->isFocusPoint(), c.focus);
        EXPECT_EQ(c.kind->isMisc(), c.misc);
    }
}

TEST(QVKindTest, CopyIsIndependent)
{
    auto original = kind("ers", {"beam"}, {"chan"});
    original->setReportable(false);
    // The copy has to be a QVKind again, not just its base type; the assertion after it stops the
    // test before a null pointer is used.
    auto copy = std::dynamic_pointer_cast<QVKind>(original->copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->key(), "ers");
    EXPECT_FALSE(copy->reportable());
    // Changed after copying, so a field list shared between the two would show in the original.
    copy->setKeyFields({"bm_t"});
    EXPECT_EQ(original->keyFields(), QStringList{"beam"});
}
