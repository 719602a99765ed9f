// Guards auto-fill and position detection: the three number styles, repeat counts with and
// without letters, the order of targets (instruments, then circuit fields, then channel fields),
// groups giving only their direct selection's instrument but all their text fields, a field no
// target takes or the database does not know still moving the start on, a failure midway keeping
// what was numbered; moved instruments found on their position once at the end of a gesture and
// never in a section view; the inspector's device levels.
#include "../instruments/InstrumentFixture.h"
#include "SelectionManagerFixture.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVSelectionViewHost.h"
#include "database/QVDatabaseManager.h"
#include "inspector/QVInspector.h"
#include "inspector/QVSelectionProperties.h"
#include "shapes/QVGroup.h"
#include "text/QVChannelTextField.h"
#include "text/QVCircuitTextField.h"
#include "text/QVTextShapeClasses.h"

#include <stdexcept>

namespace
{

// Fails when numbered, as a broken object in the middle of a run would.
class ThrowingLight : public QVLight
{
public:
    void autofillInfo(const QString &, const QString &) override
    {
        throw std::runtime_error("no number here");
    }
};

// A selected object that answers its properties from a table.
class ValueShape : public QVShape
{
public:
    QVariant getObjectForKey(const QString &key) const override { return values.value(key); }
    QVariantMap values;
};

class SectionHost : public QVSelectionViewHost
{
public:
    QList<std::shared_ptr<QVShape>> selectableObjects() const override { return {}; }
    QVLayer *currentLayer() const override { return nullptr; }
    bool isSectionView() const override { return true; }
};

class QVSelectionManagerAutofillTest : public SelectionManagerFixture<>
{
protected:
    void SetUp() override
    {
        registerTextShapeClasses();
        SelectionManagerFixture::SetUp();
    }

    QString humanName(const char *key) const
    {
        return document->databaseManager()->humanKeyForLightInfoKey(QString::fromLatin1(key));
    }

    // The tools tab's values.
    void tools(const char *key, double start, int step, int every, bool subdivide)
    {
        QVInspector::setFillField(humanName(key));
        QVInspector::setStartWithPreference(start);
        QVInspector::setChangeBy(step);
        QVInspector::setChangeEvery(every);
        QVInspector::setAppendSubdivisions(subdivide);
    }

    QList<std::shared_ptr<QVLight>> selectedRow(int count)
    {
        QList<std::shared_ptr<QVLight>> lights;
        for (int i = 0; i < count; ++i) {
            auto light = newLight("S26");
            light->setLocation(QPointF(100 + 60 * i, 100));
            selection().selectObject(light);
            lights << light;
        }
        return lights;
    }

    template <class Field> std::shared_ptr<Field> textField(const char *text)
    {
        auto field = std::make_shared<Field>();
        field->initForAlgorithm();
        field->setText(QString::fromLatin1(text));
        return field;
    }
};

} // namespace

TEST_F(QVSelectionManagerAutofillTest, NumbersTheSelectedInstrumentsInEachStyle)
{
    struct Case {
        const char *key;
        bool pound;
        bool noUniverse;
        double start;
        int every;
        bool subdivide;
        QStringList texts;
        double nextStart;
    };
    const QString abc = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    QStringList pastZ;
    for (const QChar letter : abc)
        pastZ << QStringLiteral("1") + letter;
    pastZ << QStringLiteral("1aa") << QStringLiteral("1ab");
    const Case cases[] = {
        {"num", true, false, 1, 1, false, {"#1", "#2", "#3"}, 4},
        {"chan", false, false, 1, 3, true, {"1a", "1b", "1c", "2a"}, 2},
        {"chan", false, false, 1, 3, false, {"1", "1", "1", "2"}, 2},
        // A repeat count below 1 counts as 1, and letters need a count above 1.
        {"chan", false, false, 7, 0, true, {"7", "8"}, 9},
        {"dim", false, false, 513, 1, false, {"2.1", "2.2"}, 515},
        {"dim", false, false, 511, 1, false, {"511", "512"}, 513},
        {"dim", false, true, 513, 1, false, {"513"}, 514},
        {"cir", false, false, 2.5, 1, false, {"2.5", "3.5"}, 4.5},
        {"num", true, false, 2.5, 1, false, {"#2", "#3"}, 4.5},
        {"num", false, false, 2.5, 1, false, {"2.5", "3.5"}, 4.5},
        // Past "z" the letters go on as columns are lettered.
        {"chan", false, false, 1, 30, true, pastZ, 1},
    };
    for (const Case &c : cases) {
        selection().deselectAllSendChange(false);
        UserDefaults::standard().setBool(c.pound, QVPosition::PoundPreference);
        UserDefaults::standard().setBool(c.noUniverse, QStringLiteral("dont_use_universe_notation"));
        tools(c.key, c.start, 1, c.every, c.subdivide);
        const auto lights = selectedRow(int(c.texts.size()));
        selection().autofill();
        QStringList texts;
        for (const auto &light : lights)
            texts << light->infoForKey(QString::fromLatin1(c.key));
        EXPECT_EQ(texts, c.texts) << c.key << " from " << c.start;
        EXPECT_DOUBLE_EQ(QVInspector::startWith(), c.nextStart) << c.key << " from " << c.start;
    }
}

TEST(QVSelectionManagerSubdivisionTest, LettersGoOnAsColumnsAreLettered)
{
    const std::pair<int, const char *> cases[] = {{0, "a"},   {1, "a"},    {2, "b"},    {26, "z"},
                                                  {27, "aa"}, {28, "ab"}, {702, "zz"}, {703, "aaa"}};
    for (const auto &[place, letters] : cases)
        EXPECT_EQ(QVSelectionManager::subdivisionLetters(place).toStdString(), letters) << place;
}

TEST_F(QVSelectionManagerAutofillTest, TakesInstrumentsThenCircuitThenChannelFieldsAsOneUndoStep)
{
    auto direct = newLight("S26");
    selection().selectObject(direct);
    // A group without a direct selection: its instrument stays out, its fields at any depth join.
    auto grouped = QVLight::lightWithContainer(layer());
    auto channel = textField<QVChannelTextField>("x");
    auto circuit = textField<QVCircuitTextField>("y");
    auto plain = textField<QVTextfield>("z");
    auto inner = QVGroup::groupWithArray({circuit, plain}, layer());
    auto group = QVGroup::groupWithArray({channel, grouped, inner}, layer());
    layer()->addObject(group);
    selection().selectObject(group);
    settle();

    tools("chan", 1, 1, 1, false);
    selection().autofill();
    EXPECT_EQ(direct->infoForKey(QStringLiteral("chan")), QStringLiteral("1"));
    EXPECT_TRUE(grouped->infoForKey(QStringLiteral("chan")).isEmpty());
    // The circuit field ignores "chan" but uses up the number 2.
    EXPECT_EQ(circuit->circuitString(), QStringLiteral("y"));
    EXPECT_EQ(channel->channelString(), QStringLiteral("3"));
    EXPECT_EQ(channel->text(), QStringLiteral("3"));
    EXPECT_EQ(plain->text(), QStringLiteral("z"));
    EXPECT_EQ(QVInspector::startWith(), 4);
    RunLoop::runUntilIdle();

    tools("cir", 10, 1, 1, false);
    selection().autofill();
    EXPECT_EQ(circuit->circuitString(), QStringLiteral("11"));
    EXPECT_EQ(circuit->text(), QStringLiteral("11"));
    EXPECT_EQ(channel->channelString(), QStringLiteral("3"));

    // Each run is one step.
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(circuit->circuitString(), QStringLiteral("y"));
    EXPECT_EQ(circuit->text(), QStringLiteral("y"));
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(channel->text(), QStringLiteral("x"));
    EXPECT_EQ(channel->channelString(), std::nullopt);
    EXPECT_TRUE(direct->infoForKey(QStringLiteral("chan")).isEmpty());
}

TEST_F(QVSelectionManagerAutofillTest, AFieldNoTargetTakesChangesNothingButTheStartMovesOn)
{
    auto channel = textField<QVChannelTextField>("5");
    layer()->addObject(channel);
    selection().selectObject(channel);
    // Circuits over a channel field only.
    tools("cir", 3, 2, 1, false);
    selection().autofill();
    EXPECT_EQ(channel->text(), QStringLiteral("5"));
    EXPECT_EQ(QVInspector::startWith(), 5);

    // A field the database does not know: not even an instrument takes it.
    auto light = newLight("S26");
    light->setInfo(QStringLiteral("9"), QStringLiteral("chan"));
    selection().selectObject(light);
    const QVariantMap before = light->info();
    QVInspector::setFillField(QStringLiteral("No Such Field"));
    selection().autofill();
    EXPECT_EQ(light->info(), before);
    EXPECT_EQ(channel->text(), QStringLiteral("5"));
    EXPECT_EQ(QVInspector::startWith(), 9);

    // Nothing selected that can be numbered: the start stays.
    selection().deselectAllSendChange(false);
    auto rectangle = std::make_shared<QVShape>();
    rectangle->initForAlgorithm();
    layer()->addObject(rectangle);
    selection().selectObject(rectangle);
    selection().autofill();
    EXPECT_EQ(QVInspector::startWith(), 9);
}

TEST_F(QVSelectionManagerAutofillTest, AFailureMidwayIsLoggedAndKeepsWhatWasNumbered)
{
    QStringList logged;
    zqSetSystemLogSink([&logged](const QString &line) { logged << line; });
    auto first = newLight("S26");
    auto broken = std::make_shared<ThrowingLight>();
    broken->initWithContainer(layer());
    layer()->addObject(broken);
    auto last = newLight("S26");
    for (const auto &light : QList<std::shared_ptr<QVLight>>{first, broken, last})
        selection().selectObject(light);
    settle();
    tools("chan", 1, 1, 1, false);
    selection().autofill();
    EXPECT_EQ(first->infoForKey(QStringLiteral("chan")), QStringLiteral("1"));
    EXPECT_TRUE(last->infoForKey(QStringLiteral("chan")).isEmpty());
    EXPECT_EQ(QVInspector::startWith(), 2);
    EXPECT_EQ(logged, QStringList{QStringLiteral("no number here")});
    // The group closed: the numbering undoes as one step.
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_TRUE(first->infoForKey(QStringLiteral("chan")).isEmpty());
    EXPECT_FALSE(undo()->canUndo());
}

TEST_F(QVSelectionManagerAutofillTest, MovedInstrumentsHangOnThePositionUnderThemOnceAtTheEnd)
{
    auto pipe = newPosition(QStringLiteral("1E"), QPointF(0, 300), QPointF(600, 300));
    const auto lights = selectedRow(2);
    settle();
    const double dy = 300 - lights.first()->bounds().center().y();

    // A drag of several steps only asks; the end of the gesture links both.
    selection().offsetSelectionByX(0, dy / 2, nullptr);
    selection().offsetSelectionByX(0, dy / 2, nullptr);
    EXPECT_TRUE(selection().autodetectPositionsRequired());
    EXPECT_EQ(lights.first()->position(), nullptr);
    selection().autoDetectPositionsIfRequired();
    EXPECT_FALSE(selection().autodetectPositionsRequired());
    for (const auto &light : lights) {
        EXPECT_EQ(light->position(), pipe.get());
        EXPECT_EQ(light->infoForKey(QVLight::HangKey), QStringLiteral("1E"));
    }
    // The position numbered both.
    const QSet<QString> numbers = {lights.first()->infoForKey(QStringLiteral("num")),
                                   lights.last()->infoForKey(QStringLiteral("num"))};
    EXPECT_EQ(numbers, (QSet<QString>{QStringLiteral("1"), QStringLiteral("2")}));

    // In a section view nothing is linked again.
    SectionHost section;
    selection().setCurrentView(&section);
    selection().offsetSelectionByX(0, 200, nullptr);
    selection().setAutodetectPositionsRequired(true);
    selection().autoDetectPositionsIfRequired();
    EXPECT_EQ(lights.first()->position(), pipe.get());
    selection().setCurrentView(nullptr);
    selection().autoDetectPositions();
    EXPECT_EQ(lights.first()->position(), nullptr);
}

TEST_F(QVSelectionManagerAutofillTest, DeviceLevelsComeFromTheSelectionElseTheInformationList)
{
    QVSelectionProperties list;
    list.addSelectionProperty(42, QStringLiteral("zoom"));
    auto shape = std::make_shared<ValueShape>();
    layer()->addObject(shape);
    EXPECT_EQ(selection().levelForDeviceKey(QStringLiteral("zoom"), &list), 0);
    selection().selectObject(shape);

    struct Case {
        const char *key;
        QVariantMap values;
        double level;
    };
    const Case cases[] = {
        {"mpan", {{"mpan", -10}}, 0},
        {"mtilt", {{"mtilt", "35"}}, 35},
        {"color", {{"color", -1}}, 0},
        {"vbeam", {{"vbm_per", 0.5}}, 50},
        // Without the percentage, the key's own value.
        {"vbeam", {{"vbeam", 7}}, 7},
        {"vbm_per", {{"vbm_per", 0.5}, {"iris_per", 0.25}}, 0.25},
        {"intensity", {{"intensity", 80}}, 80},
        {"zoom", {}, 42},
        {"focus", {}, 0},
    };
    for (const Case &c : cases) {
        shape->values = c.values;
        EXPECT_DOUBLE_EQ(selection().levelForDeviceKey(QString::fromLatin1(c.key), &list), c.level) << c.key;
    }
    EXPECT_EQ(selection().levelForDeviceKey(QStringLiteral("zoom"), nullptr), 0);
}
