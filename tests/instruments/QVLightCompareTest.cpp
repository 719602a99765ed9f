// Guards the comparisons of instruments and the searches over them: position order with its
// inverted sense (no position first, the first position last), position names, numeric keys by
// their decoded numbers and other keys as literal text, three keys in turn, the find panel's
// "All" replacing only the first match, and the list filters.
#include "InstrumentFixture.h"

#include "FindPanel.h"

#include "instruments/QVBasicChannelLightSortSpecifier.h"
#include "instruments/QVBasicLightSortSpecifier.h"
#include "instruments/QVLightSortContext.h"

namespace
{

const QString &kHang = QVLightRole::HangKey;
// Bound by reference rather than copied, because a copy made at namespace scope could be taken
// before a string defined in another source file is constructed.
const QString &kNum = QVLightRole::UnitNumberKey;

// A sort context whose keys a test sets directly. Keys left empty compare as equal, so a test can
// set just the first, and the position list stays empty unless filled.
struct Keys : QVLightSortContext {
    QString one, two, three;
    QList<const QVShape *> order;
    QString keyOne() const override { return one; }
    QString keyTwo() const override { return two; }
    QString keyThree() const override { return three; }
    const QList<const QVShape *> &positions() const override { return order; }
};

class QVLightCompareTest : public InstrumentFixture
{
protected:
    // Turns a sorted list into its tags, so that an order can be compared as plain text. The cast
    // is unchecked: the list must hold instruments and no other shapes.
    static QStringList tags(const QVShapeList &lights)
    {
        QStringList list;
        for (const auto &light : lights)
            list << static_cast<const QVLight &>(*light).infoForKey(QStringLiteral("user1"));
        return list;
    }

    // The tag goes into "user1", where tags() reads it back, and the number into the unit number.
    // A null position makes an instrument that hangs nowhere. The same point is passed for all of
    // them, so the point can't tell them apart.
    std::shared_ptr<QVLight> tagged(QVPosition *position, const char *tag, const char *num = "")
    {
        auto light = lightOn(position, QPointF(50, 50));
        light->setInfo(QLatin1String(tag), QStringLiteral("user1"));
        light->setInfo(QLatin1String(num), kNum);
        return light;
    }
};

} // namespace

TEST_F(QVLightCompareTest, AscendingByPositionPutsTheUnhungFirstAndTheFirstPositionLast)
{
    auto p1 = newPosition(QStringLiteral("P1"), QPointF(0, 100), QPointF(400, 100), "");
    auto p2 = newPosition(QStringLiteral("P2"), QPointF(0, 200), QPointF(400, 200), "");
    auto p3 = newPosition(QStringLiteral("P3"), QPointF(0, 300), QPointF(400, 300), "");
    // Left out of the order given to the sort below, to show where an instrument on an unlisted
    // position lands.
    auto unlisted = newPosition(QStringLiteral("X"), QPointF(0, 400), QPointF(400, 400), "");
    QVShapeList lights = {tagged(p1.get(), "p1"),        tagged(p2.get(), "p2-10", "10"),
                          tagged(nullptr, "none"),       tagged(p3.get(), "p3"),
                          tagged(p2.get(), "p2-2", "2"), tagged(unlisted.get(), "x")};
    // Positions sort against their place in this list: P3 (index 2), P2 (index 1), then P1 (index
    // 0) last. Within P2 the unit numbers still ascend, 2 before 10, where text order would put
    // "10" first.
    const QVBasicLightSortSpecifier basic({p1.get(), p2.get(), p3.get()});
    sortLightsWithContext(lights, basic);
    // A position not in the list counts as after every listed one; "num" sorts numerically.
    EXPECT_EQ(tags(lights), (QStringList{"none", "x", "p3", "p2-2", "p2-10", "p1"}));

    // The instruments' own sort, as layers arrange and scripts list them.
    const auto &a = static_cast<const QVLight &>(*lights.at(0));
    const auto &b = static_cast<const QVLight &>(*lights.at(5));
    // The unhung instrument against the one on P1 must give -1, agreeing with the sorted list,
    // where they stand first and last.
    EXPECT_EQ(a.compareToQVLight(static_cast<const QVLightRole &>(b),
                                 QVPositionOrder({p1.get(), p2.get(), p3.get()})),
              -1);

    // By name the sense is the same; neither name listed gives 0.
    struct Case {
        // Indexes into the list as sorted above, so these cases depend on that order: 0 none, 1 X,
        // 2 P3, 3 and 4 P2, 5 P1.
        int first, second;
        QList<const QVShape *> order;
        int expected;
    };
    // Comparing by name looks at the position alone, so units 2 and 10 on P2 tie. In the first
    // case P1 is listed and P3 isn't; P3 counts as later in the list, and the inverted sense then
    // puts P1 after it. The last case ties although the full sort puts the unhung instrument
    // before X.
    const Case cases[] = {
        {5, 2, {p1.get(), p2.get()}, 1}, // P1 before P3: the P1 instrument sorts after
        {2, 5, {p1.get(), p2.get()}, -1},
        {3, 4, {p1.get()}, 0}, // both on P2
        {1, 2, {p1.get()}, 0}, // X and P3: neither listed
        {0, 1, {p1.get()}, 0}, // "" and X
    };
    for (const Case &c : cases) {
        const auto &x = static_cast<const QVLight &>(*lights.at(c.first));
        const auto &y = static_cast<const QVLight &>(*lights.at(c.second));
        EXPECT_EQ(x.compareToQVLightByPositionName(y, c.order), c.expected) << c.first << " " << c.second;
    }
}

TEST_F(QVLightCompareTest, NumericKeysByNumberOtherKeysAsTextAndMissingValuesTie)
{
    auto two = tagged(nullptr, "2");
    auto ten = tagged(nullptr, "10");
    two->setInfo(QStringLiteral("2"), QStringLiteral("chan"));
    ten->setInfo(QStringLiteral("10"), QStringLiteral("chan"));
    struct Case {
        const char *key;
        int expected; // two against ten
    };
    // The same values, 2 and 10, under two keys. "chan" compares numbers, 2 < 10, giving -1;
    // "user1" compares text, where "2" comes after "1", giving 1. A key neither instrument holds,
    // or no key, ties.
    const Case cases[] = {{"chan", -1}, {"user1", 1}, {"no_such_key", 0}, {"", 0}};
    for (const Case &c : cases) {
        Keys keys;
        keys.one = QLatin1String(c.key);
        EXPECT_EQ(compareLightsWithContext(*two, *ten, keys), c.expected) << c.key;
        // Swapping the two must flip the sign, as a sort needs a consistent order; a tie stays 0.
        EXPECT_EQ(compareLightsWithContext(*ten, *two, keys), -c.expected) << c.key;
    }

    // Equal on the first key, the second decides; then the third.
    auto alsoTwo = tagged(nullptr, "2b");
    alsoTwo->setInfo(QStringLiteral("2"), QStringLiteral("chan"));
    Keys keys;
    keys.one = QStringLiteral("chan");
    keys.two = QStringLiteral("dim");
    keys.three = QStringLiteral("user1");
    // Both channels are 2 and both dimmers are empty, so the third key decides: "2" comes before
    // "2b".
    EXPECT_EQ(compareLightsWithContext(*two, *alsoTwo, keys), -1) << "by the tag";
    two->setInfo(QStringLiteral("5"), QStringLiteral("dim"));
    // Now the second key decides, 5 against 0, and the third, which would give -1, is not reached.
    EXPECT_EQ(compareLightsWithContext(*two, *alsoTwo, keys), 1)
        << "by the dimmer; an empty one decodes as 0";
}

TEST_F(QVLightCompareTest, FindingAllReplacesOnlyTheFirstMatchingKey)
{
    auto light = tagged(nullptr, "Red");
    light->setInfo(QStringLiteral("Red"), QStringLiteral("grp"));
    FindPanel panel;
    // No field is set here, which makes the search go through the instrument's keys instead of a
    // single one.
    panel.find = QStringLiteral("Red");
    panel.replacement = QStringLiteral("Blue");
    panel.replace = true;
    EXPECT_TRUE(light->isFoundUsingContext(panel));
    const QStringList values = {light->infoForKey(QStringLiteral("user1")),
                                light->infoForKey(QStringLiteral("grp"))};
    // Counting values instead of naming the changed key keeps the test independent of the order in
    // which the keys are searched.
    EXPECT_EQ(values.count(QStringLiteral("Blue")), 1);
    EXPECT_EQ(values.count(QStringLiteral("Red")), 1);

    // With a field set the search is held to that key. "Green" is not in it, so the answer is
    // false even though replacing is still on.
    panel.field = QStringLiteral("grp");
    panel.find = QStringLiteral("Green");
    EXPECT_FALSE(light->isFoundUsingContext(panel));
    // The type's own value is found by its key.
    panel.field = QStringLiteral("name");
    panel.find = QStringLiteral("S26");
    // Replacing is switched off, so this search just looks and leaves the value alone.
    panel.replace = false;
    EXPECT_TRUE(light->isFoundUsingContext(panel));
}

TEST_F(QVLightCompareTest, ContainmentAndListFiltersByKeyAndEmptiness)
{
    auto light = tagged(nullptr, "Warm front");
    // Stores an empty value, which is not the same as having none: compare the "grp" row with
    // "no_such_key" below.
    light->setInfo(QStringLiteral(""), QStringLiteral("grp"));
    struct Case {
        const char *key;
        QString text;
        bool contains;
        bool listed;       // ifNotEmpty false
        bool listedFilled; // ifNotEmpty true
    };
    // An empty search text matches wherever the key has a value, even an empty one, and a given
    // text must match in case: "front" is in "Warm front", "Front" is not. A key without any value
    // is left out under both filters, while an empty value drops out just when filled ones are
    // asked for.
    const Case cases[] = {
        {"user1", QString(), true, true, true},
        {"user1", QStringLiteral("front"), true, true, true},
        {"user1", QStringLiteral("Front"), false, true, true},
        {"grp", QString(), true, true, false},  // a value "" is excluded when filled
        {"frame", QString(), true, true, true}, // given only by the type
        {"no_such_key", QString(), false, false, false},
    };
    for (const Case &c : cases) {
        const QString key = QLatin1String(c.key);
        EXPECT_EQ(light->containsInfo(c.text, key), c.contains) << c.key << " " << c.text.toStdString();
        EXPECT_EQ(light->shouldAddLightToList(key, false), c.listed) << c.key;
        EXPECT_EQ(light->shouldAddLightToList(key, true), c.listedFilled) << c.key;
    }
    // With no key there is nothing to filter by, so the instrument is listed even when filled
    // values are asked for, unlike with an unknown key.
    EXPECT_TRUE(light->shouldAddLightToList(QString(), true));
}

TEST_F(QVLightCompareTest, LayersArrangeTheirInstrumentsByTheBasicSort)
{
    auto p1 = newPosition(QStringLiteral("P1"), QPointF(0, 100), QPointF(400, 100), "");
    auto p2 = newPosition(QStringLiteral("P2"), QPointF(0, 200), QPointF(400, 200), "");
    auto first = tagged(p1.get(), "p1");
    auto loose = tagged(nullptr, "none");
    auto late = tagged(p2.get(), "p2-3", "3");
    auto early = tagged(p2.get(), "p2-1", "1");
    // No position list is passed, so the layer must supply the order itself. The instruments were
    // added as p1, none, p2-3, p2-1, an order that differs from the expected one.
    layer()->autoArrange();
    QVShapeList lights;
    for (const auto &object : layer()->objects())
        if (dynamic_cast<const QVLight *>(object.get()))
            lights.append(object);
    EXPECT_EQ(tags(lights), (QStringList{"none", "p2-1", "p2-3", "p1"}));
}

TEST_F(QVLightCompareTest, TheChannelSortOrdersEqualChannelsByPositionThenNumericallyByUnit)
{
    auto p1 = newPosition(QStringLiteral("P1"), QPointF(0, 100), QPointF(400, 100), "");
    auto p2 = newPosition(QStringLiteral("P2"), QPointF(0, 200), QPointF(400, 200), "");
    auto withChannel = [this](QVPosition *position, const char *tag, const char *num, const char *channel) {
        auto light = tagged(position, tag, num);
        light->setInfo(QLatin1String(channel), QStringLiteral("chan"));
        return light;
    };
    // Three instruments share channel 5, so the position and then the unit have to settle their
    // order; the one on channel 2 must come first whatever its position.
    QVShapeList lights = {withChannel(p1.get(), "5-p1", "1", "5"), withChannel(p2.get(), "5-p2-10", "10", "5"),
                          withChannel(p1.get(), "2-p1", "1", "2"), withChannel(p2.get(), "5-p2-9", "9", "5")};
    const auto channel = QVBasicChannelLightSortSpecifier::specifierWithPositions({p1.get(), p2.get()});
    // The keys are checked by their literal names, so a changed key or a swapped order shows here
    // before it shows in the sorted result.
    EXPECT_EQ(channel.keyOne(), QStringLiteral("chan"));
    EXPECT_EQ(channel.keyTwo(), QStringLiteral("hang"));
    EXPECT_EQ(channel.keyThree(), QStringLiteral("num"));
    sortLightsWithContext(lights, channel);
    // The position listed later sorts first; unit 9 before 10, as numbers.
    EXPECT_EQ(tags(lights), (QStringList{"2-p1", "5-p2-9", "5-p2-10", "5-p1"}));
}
