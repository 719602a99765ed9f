// Guards what keeps a position's labels with it (moves, turns, mirrors, scaling, transforms),
// its bounds with labels, the label rule of the plan hit test, its inspector properties and its
// script commands.
#include "PositionFixture.h"

#include "database/QVDatabaseManager.h"
#include "database/QVInfoPropertyFields.h"
#include "document/QVDocumentScripting.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "inspector/QVPositionInfoProperty.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"

#include <functional>

namespace
{

// Uses straight positions, each labelled one lying on y = 100 from x = 100 to 300, so its centre
// is (200, 100). The tests read the label from the position again whenever they need it.
class QVPositionDrawingTest : public PositionFixture
{
protected:
    // The undo history is cleared once the label is in place, so an undo in a test reverts only
    // what that test did.
    std::shared_ptr<QVPosition> labelled()
    {
        auto position = newPosition(QPointF(100, 100), QPointF(300, 100), QStringLiteral("FOH"));
        position->addInfoTextFieldForKey(QVPosition::NameKey);
        settle();
        return position;
    }

    // Returns a reference without checking, so it may be called only for a position that has a
    // name label, as those from labelled() do.
    static QVInfoTextField &label(QVPosition &position)
    {
        return *position.infoTextFields()->labelForKey(QVPosition::NameKey);
    }
};

// The properties the position reports, as the inspector collects them.
class Collected : public QVShapeSelectionProperties
{
public:
    // Both ways of reporting end in this one list in the order of the calls, which lets a test
    // compare the order as well as the content.
    QList<std::shared_ptr<QVShapeSelectionProperty>> properties;
    void addSelectionProperty(const QVariant &value, const QString &key) override
    {
        properties << QVSelectionProperty::propertyWith(value, key);
    }
    void addProperty(const std::shared_ptr<QVShapeSelectionProperty> &property) override
    {
        properties << property;
    }
};

QPointF centre(const QVShape &shape)
{
    return QPointF(shape.centerx(), shape.centery());
}

} // namespace

TEST_F(QVPositionDrawingTest, LabelsFollowEveryChangeOfPlace)
{
    // Each case pairs a change with the rule for where a label point must go, so the expected
    // place is worked out from the label and not written down as a number.
    struct Case {
        const char *what;
        std::function<void(QVPosition &)> change;
        // Where the label's centre (its corner, for moves that map its corner) goes.
        std::function<QPointF(const QPointF &)> expected;
        bool byCorner = false;
    };
    // Mirroring about 50 turns a coordinate c into 100 - c. Scaling from 400 to 800 wide doubles x
    // and leaves y, as the height stays 200. The transform doubles both coordinates and then adds
    // 10 to x. The half turn about (200, 100) gives 400 - x and 200 - y.
    const Case cases[] = {
        {"offset", [](QVPosition &p) { p.offsetLocationByX(10, -5); },
         [](const QPointF &c) { return c + QPointF(10, -5); }},
        {"mirror x", [](QVPosition &p) { p.mirrorAboutX(50); },
         [](const QPointF &c) { return QPointF(100 - c.x(), c.y()); }},
        {"mirror y", [](QVPosition &p) { p.mirrorAboutY(50); },
         [](const QPointF &c) { return QPointF(c.x(), 100 - c.y()); }},
        {"scale",
         [](QVPosition &p) {
             p.scaleBoundsFromEnclosingRect(QRectF(0, 0, 400, 200), QRectF(0, 0, 800, 200));
         },
         [](const QPointF &c) { return QPointF(2 * c.x(), c.y()); }, true},
        {"transform", [](QVPosition &p) { p.transformCoordinatesByScale(2, 10, 0, 0); },
         [](const QPointF &c) { return QPointF(2 * c.x() + 10, 2 * c.y()); }, true},
        // A half turn about the position's centre (200, 100).
        {"rotate", [](QVPosition &p) { p.setRotation(180); },
         [](const QPointF &c) { return QPointF(400 - c.x(), 200 - c.y()); }},
    };
    for (const Case &c : cases) {
        // A fresh position for each case, so that no change builds on the one before.
        const auto position = labelled();
        const auto place = [&](QVShape &shape) { return c.byCorner ? shape.location() : centre(shape); };
        // Must be computed before the change, because the label is read live and has moved
        // afterwards.
        const QPointF expected = c.expected(place(label(*position)));
        c.change(*position);
        const QPointF after = place(label(*position));
        // Turned text keeps its centre within the stored degree factors.
        EXPECT_NEAR(after.x(), expected.x(), 0.05) << c.what;
        EXPECT_NEAR(after.y(), expected.y(), 0.05) << c.what;
    }

    // A locked position does not turn, nor do its labels.
    const auto locked = labelled();
    locked->setLocked(true);
    const QPointF kept = label(*locked).location();
    locked->setRotation(90);
    EXPECT_EQ(locked->rotation(), 0);
    EXPECT_EQ(label(*locked).location(), kept);
}

TEST_F(QVPositionDrawingTest, BoundsTakeTheLabelsInAndAClickOnALabelFollowsTheFieldSelectionSetting)
{
    const auto position = labelled();
    const QRectF labelBounds = label(*position).bounds();
    EXPECT_TRUE(position->allBounds().contains(labelBounds.center()));
    EXPECT_TRUE(position->allBounds().contains(position->bounds().center()));

    // The label answers when both flags are equal: the alternate click reverses whatever the
    // setting says. With selection enabled a plain click takes the label and an alternate one the
    // position; with it disabled, the other way round.
    struct Case {
        bool disabled;
        bool alternate;
        bool answersLabel;
    };
    const QPointF onLabel = labelBounds.center();
    for (const Case &c : {Case{false, false, true}, Case{false, true, false}, Case{true, false, false},
                          Case{true, true, true}}) {
        document->viewSettings()->setDisableFieldSelection(c.disabled);
        // The cast gives the null view a definite type, so the call can be matched to the overload
        // that takes a shape view.
        QVShape *hit =
            position->objectUnderMousePoint(onLabel, c.alternate, static_cast<QVShapeView *>(nullptr));
        EXPECT_EQ(hit, c.answersLabel ? static_cast<QVShape *>(&label(*position)) : position.get())
            << c.disabled << c.alternate;
    }
    // A font change for the key reaches its label.
    QFont font = label(*position).fontForKey(QVPosition::NameKey).value_or(QFont());
    font.setPointSizeF(31);
    position->changeFont(font, QVPosition::NameKey);
    EXPECT_EQ(position->fontForKey(QVPosition::NameKey)->pointSizeF(), 31);

    // Off the labels the line answers.
    EXPECT_EQ(position->objectUnderMousePoint(QPointF(200, 100), false, static_cast<QVShapeView *>(nullptr)),
              position.get());
}

TEST_F(QVPositionDrawingTest, ScriptCommands)
{
    const auto position = newPosition(QPointF(0, 0), QPointF(100, 0), QStringLiteral("Boom"));
    const auto second = newPosition(QPointF(0, 50), QPointF(100, 50), QStringLiteral("Pipe"));
    // The specifier's index counts within this list, so the second position is looked up in it and
    // compared by identity, not by name.
    const QList<std::shared_ptr<QVShape>> listed = document->scripting().positions();
    const auto specifier = second->objectSpecifier();
    ASSERT_TRUE(specifier);
    EXPECT_EQ(specifier->key, QVDocumentScripting::PositionsElement);
    EXPECT_EQ(listed.at(specifier->index).get(), second.get());

    // Three different answers: a known key gives its text, an unknown key an empty string, and a
    // call without a key an invalid value.
    EXPECT_EQ(position->getInfo({{QVPosition::KeyArgument, QVPosition::NameKey}}),
              QVariant(QStringLiteral("Boom")));
    EXPECT_EQ(position->getInfo({{QVPosition::KeyArgument, QStringLiteral("bogus")}}),
              QVariant(QStringLiteral("")));
    EXPECT_FALSE(position->getInfo({}).isValid());

    position->setInfo(QVariantMap{{QVPosition::KeyArgument, QVPosition::NameKey},
                                  {QVPosition::ValueArgument, QStringLiteral("Tower")}});
    EXPECT_EQ(position->infoForKey(QVPosition::NameKey), QStringLiteral("Tower"));
    // Without a value argument the command changes nothing; it does not clear the name.
    position->setInfo(QVariantMap{{QVPosition::KeyArgument, QVPosition::NameKey}});
    EXPECT_EQ(position->infoForKey(QVPosition::NameKey), QStringLiteral("Tower"));

    position->showField({{QVPosition::KeyArgument, QVPosition::NameKey}});
    EXPECT_TRUE(position->infoTextFields()->hasFieldForKey(QVPosition::NameKey));

    struct Case {
        const char *value;
        bool mapped;
    };
    for (const Case &c : {Case{"true", true}, Case{"TRUE", false}, Case{"yes", false}}) {
        // Starts from the opposite state, so a command that did nothing would fail. Only the exact
        // text "true" turns mapping on; "TRUE" and "yes" turn it off.
        position->setMapPoints(!c.mapped);
        position->setMapping({{QVPosition::ValueArgument, QLatin1String(c.value)}});
        EXPECT_EQ(position->mapPoints(), c.mapped) << c.value;
    }
    // Mapping is already off after the last case, so this shows that a call without a value does
    // not switch it on.
    position->setMapping({});
    EXPECT_FALSE(position->mapPoints());
}

TEST_F(QVPositionDrawingTest, TheInspectorListsTheFieldsItHasLeavingOutHiddenAndSingleOnes)
{
    const auto position = labelled();
    QVDatabaseManager *database = document->databaseManager();
    // A key the position lacks is not listed.
    QVariantMap info = *position->info();
    // The dictionary is copied, changed and set again as a whole, so the key is truly absent and
    // not merely empty.
    info.remove(QVPosition::SpaceKey);
    position->setInfoDictionary(info);
    for (const bool multiple : {false, true}) {
        Collected collected;
        position->addToInfoProperties(collected, multiple);
        QStringList listed, expected;
        for (const auto &property : collected.properties) {
            listed << property->key();
            const auto *typed = dynamic_cast<const QVPositionInfoProperty *>(property.get());
            ASSERT_TRUE(typed) << qPrintable(property->key());
            // Only the name has a label on this position, so its status is 1 and that of every
            // other key is 0.
            EXPECT_EQ(typed->textFieldStatus(), property->key() == QVPosition::NameKey ? 1 : 0);
            EXPECT_EQ(property->object(), QVariant(position->infoForKey(property->key())));
        }
        // The expected list is rebuilt in the database's field order, so the comparison checks the
        // order too. A missing key gives a null string and is left out, while a key with an empty
        // text would still be listed.
        for (const auto &field : database->positionInfoFields().fields()) {
            const QString &key = field->key();
            if (!database->hiddenForPositionInfoKey(key) &&
                !(multiple && database->singleForPositionInfoKey(key)) && !position->infoForKey(key).isNull())
                expected << key;
        }
        EXPECT_EQ(listed, expected) << multiple;
        EXPECT_FALSE(listed.contains(QVPosition::SpaceKey));
        // The name is for single selections only.
        ASSERT_TRUE(database->singleForPositionInfoKey(QVPosition::NameKey));
        EXPECT_EQ(listed.contains(QVPosition::NameKey), !multiple);
    }

    // Applied through the undoable setter, and answered with the display value.
    const auto edited =
        QVPosition::selectionInfoPropertyWith(QStringLiteral("Truss"), QVPosition::NameKey, true);
    position->setWithInfoProperty(*edited);
    EXPECT_EQ(position->infoForKey(QVPosition::NameKey), QStringLiteral("Truss"));
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(position->infoForKey(QVPosition::NameKey), QStringLiteral("FOH"));
    // The property goes in with a key and no value, and the position fills in the value for that
    // key.
    auto asked = QVSelectionProperty::propertyWith(QVariant(), QVPosition::HeightKey);
    position->getInfoProperty(*asked);
    EXPECT_EQ(asked->object(), QVariant(position->infoForKey(QVPosition::HeightKey)));
}
