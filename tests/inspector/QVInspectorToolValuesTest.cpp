// Guards the Tools tab's values as the commands read them: stored values out of range read as
// the documented floor, "every" is truncated, the dimmer start takes universe notation, and the
// tool offset keeps its on-screen direction in a flipped view.
#include "inspector/QVInspector.h"

#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

QVariant stored(const char *key)
{
    return UserDefaults::standard().objectForKey(QString::fromLatin1(key)).value_or(QVariant());
}

} // namespace

TEST(QVInspectorToolValuesTest, StoredValuesReadAsTheCommandsNeedThem)
{
    UserDefaults &defaults = UserDefaults::standard();
    struct Case {
        const char *key;
        QVariant value;
        int (*read)();
        int expected;
    } const cases[] = {
        {"copies", 0, &QVInspector::copies, 1},
        {"copies", -3, &QVInspector::copies, 1},
        {"copies", 4, &QVInspector::copies, 4},
        {"every", 3, &QVInspector::changeEvery, 3},
        {"every", 2.9, &QVInspector::changeEvery, 2},
        {"every", 1e30, &QVInspector::changeEvery, std::numeric_limits<int>::max()},
        {"inspector_tools_delta", -2, &QVInspector::changeBy, -2},
    };
    for (const Case &c : cases) {
        defaults.setObject(c.value, QString::fromLatin1(c.key));
        EXPECT_EQ(c.read(), c.expected) << c.key << " " << c.value.toString().toStdString();
    }

    // The numbering start: a dimmer address in universe notation when the field is "Dimmer".
    defaults.setObject(QStringLiteral("2.17"), QStringLiteral("start"));
    EXPECT_FLOAT_EQ(QVInspector::startWith(), 2.17f);
    QVInspector::setFillField(QStringLiteral("Dimmer"));
    EXPECT_FLOAT_EQ(QVInspector::startWith(), 529);

    // Writers store at once under their keys.
    QVInspector::setStartWithPreference(12);
    QVInspector::setAppendSubdivisions(true);
    QVInspector::setTextAlignment(2);
    QVInspector::setCopies(3);
    EXPECT_EQ(stored("start").toDouble(), 12);
    EXPECT_TRUE(stored("appendsubs").toBool());
    EXPECT_EQ(QVInspector::textAlignment(), 2u);
    EXPECT_EQ(QVInspector::copies(), 3);
    defaults.setInteger(-1, QStringLiteral("textalign"));
    EXPECT_EQ(QVInspector::textAlignment(), 0u);
}

TEST(QVInspectorToolValuesTest, ToolOffsetPointsAlongTheDirectionOnScreen)
{
    QVInspector::setDistance(36);
    struct Case {
        double direction;
        bool flipped;
        QPointF expected;
    } const cases[] = {
        {90, false, {36, 0}}, {90, true, {36, 0}}, {0, false, {0, 36}}, {0, true, {0, -36}}, {270, false, {-36, 0}},
    };
    for (const Case &c : cases) {
        QVInspector::setDirection(c.direction);
        const QPointF offset = QVInspector::offsetWithFlip(c.flipped);
        EXPECT_NEAR(offset.x(), c.expected.x(), 1e-9) << c.direction << c.flipped;
        EXPECT_NEAR(offset.y(), c.expected.y(), 1e-9) << c.direction << c.flipped;
    }
    EXPECT_NEAR(QVInspector::deltaOffset(4, false).x(), -40, 1e-9) << "the extra distance adds";
}
