// Guards a hanging position as a model: the defaults a new or loaded position takes from its
// plot, the dictionary cut to the schema when it joins a document, the display forms, the
// undoable setter (only keys it holds, undo putting back the stored value), the coalesced beam
// announcement, find and replace, and the conversion from a line.
#include "PositionFixture.h"

#include "FindPanel.h"

#include "platform/NotificationQueue.h"
#include "platform/UserDefaults.h"
#include "shapes/QVLineShape.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"

namespace
{

// Drives hanging positions through a live document and checks two views of each field:
// infoObjectForKey gives the stored value, infoForKey the text shown for it. Typed text goes in
// through setInfo and raw values through setInfoObject, so a test can store what typing could not
// produce. The plot's world settings and the user preferences have to be set before a position is
// made, because the defaults are taken at that moment. Tests of undo and announcements let pending
// work finish first, so that the setup is not counted with the edit under test.
class QVPositionTest : public PositionFixture
{
};

} // namespace

TEST_F(QVPositionTest, NewPositionsTakeTheDefaultsOfTheirPlot)
{
    // A null preference stands for one that is not set; the last three members are the values
    // expected in the new position.
    struct Case {
        const QString &units;
        double spacing;
        const char *orderPreference;
        const char *originPreference;
        double space;
        const char *order;
        const char *origin;
    };
    // With feet and inches the space is half the spacing, 18 giving 9 and 36 giving 18. The metre
    // row has the same spacing of 18 but expects 11.34, so the units count as well as the spacing.
    const Case cases[] = {
        {QVDocumentWorldSpace::kScaleMeters, 18, nullptr, nullptr, 11.34, "rt", "c"},
        {QVDocumentWorldSpace::kScaleFeet, 18, nullptr, nullptr, 9, "rt", "c"},
        {QVDocumentWorldSpace::kInches, 36, "lt", "s", 18, "lt", "s"},
    };
    for (const Case &c : cases) {
        world()->setRulerUnits(c.units);
        world()->setSpacing(c.spacing);
        world()->setDefaultHeight(288);
        // Both preferences are written for every row, with an invalid variant for null, so no row
        // inherits the choice of the row before. The last row leaves "lt" and "s" behind for the
        // loaded position below.
        UserDefaults::standard().setObject(c.orderPreference ? QVariant(c.orderPreference) : QVariant(),
                                           QVPosition::NumberOrderPreference);
        UserDefaults::standard().setObject(c.originPreference ? QVariant(c.originPreference) : QVariant(),
                                           QVPosition::OffsetOriginPreference);
        auto position = newPosition(QPointF(0, 100), QPointF(200, 100));
        EXPECT_DOUBLE_EQ(position->infoObjectForKey(QVPosition::SpaceKey).toDouble(), c.space) << c.order;
        EXPECT_EQ(position->infoObjectForKey(QVPosition::HeightKey).toDouble(), 288);
        EXPECT_EQ(position->infoForKey(QVPosition::NumberOrderKey), QLatin1String(c.order));
        EXPECT_EQ(position->infoForKey(QVPosition::OffsetOriginKey), QLatin1String(c.origin));
        EXPECT_TRUE(position->shouldNumber());
    }

    // A loaded position that did not number keeps not numbering; the rest is filled.
    auto loaded = std::make_shared<QVPosition>();
    loaded->init();
    // Joining the layer comes before the fill, because it is the document that gives the position
    // a dictionary to fill.
    layer()->addObject(loaded);
    loaded->setInitialValuesForNew(false);
    // The "lt" preference is still set here, yet the order stays an empty string: for a loaded
    // position that is the mark of not numbering, and filling it in would switch numbering on in
    // an old plot.
    EXPECT_EQ(loaded->infoObjectForKey(QVPosition::NumberOrderKey), QVariant(QStringLiteral("")));
    EXPECT_FALSE(loaded->shouldNumber());
    // The origin has no such meaning when empty, so it is taken from the preference left by the
    // last row.
    EXPECT_EQ(loaded->infoForKey(QVPosition::OffsetOriginKey), QStringLiteral("s"));
    EXPECT_EQ(loaded->infoObjectForKey(QVPosition::HeightKey).toDouble(), 288);

    // Outside a document there is no dictionary and nothing to fill.
    auto loose = std::make_shared<QVPosition>();
    loose->initWithDefaults();
    loose->setInitialValuesForNew(true);
    EXPECT_FALSE(loose->info());
    EXPECT_TRUE(loose->infoForKey(QVPosition::NameKey).isNull());
}

TEST_F(QVPositionTest, JoiningADocumentCutsTheDictionaryToTheSchema)
{
    auto position = std::make_shared<QVPosition>();
    position->init();
    position->setInfoDictionary(QVariantMap{{QStringLiteral("pname"), QStringLiteral("FOH")},
                                            {QStringLiteral("bogus"), QStringLiteral("x")},
                                            {QStringLiteral("map_axis"), QStringLiteral("x")}});
    layer()->addObject(position);
    // Read after the join, since it is addObject that cuts and completes the dictionary set above.
    const QVariantMap &info = *position->info();
    EXPECT_EQ(info.value(QStringLiteral("pname")), QVariant(QStringLiteral("FOH")));
    EXPECT_FALSE(info.contains(QStringLiteral("bogus")));
    // Path-only fields belong to path positions.
    EXPECT_FALSE(info.contains(QVPosition::MapAxisKey));
    // Missing schema keys are added as empty strings. A key left out would come back as an invalid
    // variant and fail the comparison, which matters because the setter ignores keys the
    // dictionary lacks.
    for (const QString &key : {QVPosition::HeightKey, QVPosition::SpaceKey, QVPosition::NumberOrderKey,
                               QVPosition::OffsetOriginKey, QVPosition::MapStartXKey, QVPosition::MapEndZKey})
        EXPECT_EQ(info.value(key), QVariant(QStringLiteral(""))) << qPrintable(key);
}

TEST_F(QVPositionTest, MapPointsShowOnlyWhileMapped)
{
    auto position = newPosition(QPointF(0, 100), QPointF(200, 100), QStringLiteral("FOH"));
    world()->setOrigin(QPointF(0, 0));
    position->setInfoObject(72.0, QVPosition::MapStartXKey);
    position->setInfoObject(720.0, QVPosition::MapStartZKey);
    // The shown form is empty while the points are unmapped, but the number stays stored, so
    // switching mapping on brings it back without typing it again.
    EXPECT_EQ(position->infoForKey(QVPosition::MapStartXKey), QStringLiteral(""));
    EXPECT_EQ(position->infoForKey(QVPosition::MapStartZKey), QStringLiteral(""));
    EXPECT_EQ(position->infoObjectForKey(QVPosition::MapStartXKey).toDouble(), 72);
    position->setMapPoints(true);
    // The expected text comes from the world itself, so the test holds whatever the ruler format
    // is.
    EXPECT_EQ(position->infoForKey(QVPosition::MapStartXKey), world()->stringFromX(72));
    EXPECT_EQ(position->infoForKey(QVPosition::MapStartZKey), world()->rulerStringFromFloat(720));
    // Lengths show in the ruler unit and are typed in it.
    position->setInfo(QStringLiteral("20'"), QVPosition::HeightKey);
    // At 18 points to the foot, 20 feet are stored as 360.
    EXPECT_EQ(position->infoObjectForKey(QVPosition::HeightKey).toDouble(), 360);
    EXPECT_EQ(position->infoForKey(QVPosition::HeightKey), world()->rulerStringFromFloat(360));
    // An overflowing typed length is not understood and changes nothing.
    position->setInfo(QStringLiteral("1") + QString(400, QLatin1Char('0')), QVPosition::HeightKey);
    // The text is 1 with 400 zeros, past the largest double of about 1.8e308, so the 360 typed
    // before must remain.
    EXPECT_EQ(position->infoObjectForKey(QVPosition::HeightKey).toDouble(), 360);
}

TEST_F(QVPositionTest, TheUndoableSetterChangesOnlyKeysItHoldsAndUndoesToTheStoredValue)
{
    auto position = newPosition(QPointF(0, 100), QPointF(200, 100), QStringLiteral("FOH"));
    // Pending work from the setup is cleared here; otherwise canUndo below could be true for the
    // wrong reason.
    settle();
    position->setInfo(QStringLiteral("x"), QStringLiteral("bogus"));
    EXPECT_FALSE(position->info()->contains(QStringLiteral("bogus")));
    // A refused key must leave no undo step either, or the user would undo something that changed
    // nothing.
    EXPECT_FALSE(undo()->canUndo());

    // Values the display form would not give back: a map point kept while unmapped, and a
    // height finer than the ruler shows.
    position->setInfoObject(123.25, QVPosition::MapStartXKey);
    position->setInfoObject(100.125, QVPosition::HeightKey);
    settle();
    struct Case {
        const QString &key;
        const char *typed;
    };
    const Case cases[] = {{QVPosition::MapStartXKey, "5'"}, {QVPosition::HeightKey, "20'"}};
    for (const Case &c : cases) {
        // The raw variant is kept, not its text: the height 100.125 becomes 360 when 20' is typed,
        // and undo has to give back exactly 100.125.
        const QVariant stored = position->infoObjectForKey(c.key);
        position->setInfo(QString::fromLatin1(c.typed), c.key);
        EXPECT_NE(position->infoObjectForKey(c.key), stored);
        RunLoop::runUntilIdle();
        // The step is named after the field in its human form, so the menu tells the user which
        // value will change.
        EXPECT_EQ(undo()->undoActionName(), document->databaseManager()->humanKeyForPositionInfoKey(c.key));
        ASSERT_TRUE(undo()->undo());
        EXPECT_EQ(position->infoObjectForKey(c.key), stored) << qPrintable(c.key);
        ASSERT_TRUE(undo()->redo());
        EXPECT_NE(position->infoObjectForKey(c.key), stored);
    }

    // A position with no dictionary ignores the setter.
    auto loose = std::make_shared<QVPosition>();
    // Without a document there is no dictionary, and the setter must not create one.
    loose->initWithDefaults();
    loose->setInfo(QStringLiteral("FOH"), QVPosition::NameKey);
    EXPECT_FALSE(loose->info());
}

TEST_F(QVPositionTest, LabelsShowAndEditTheValue)
{
    auto position = newPosition(QPointF(0, 100), QPointF(200, 100), QStringLiteral("FOH"));
    position->addInfoTextFieldForKey(QVPosition::NameKey);
    position->addInfoTextFieldForKey(QStringLiteral("bogus"));
    // A key outside the schema gets no label, so the list holds the name alone.
    EXPECT_EQ(position->infoTextFields()->allFieldKeys(), QStringList{QVPosition::NameKey});
    const auto label = position->infoTextFields()->labelForKey(QVPosition::NameKey);
    EXPECT_EQ(label->text(), std::optional<QString>(QStringLiteral("FOH")));
    // Editing a label writes through to the position's dictionary; the label keeps no separate
    // value.
    label->setText(QStringLiteral("Pipe 1"));
    EXPECT_EQ(position->infoForKey(QVPosition::NameKey), QStringLiteral("Pipe 1"));
    // The lock reaches a label that already exists, not just labels added later.
    position->setLocked(true);
    EXPECT_TRUE(label->isLocked());
}

TEST_F(QVPositionTest, HeightAndMapChangesAnnounceTheBeamsOnceWhenIdle)
{
    auto position = newPosition(QPointF(0, 100), QPointF(200, 100), QStringLiteral("FOH"));
    // Announcements still waiting from the setup are delivered before the observer starts to
    // count.
    RunLoop::runUntilIdle();
    int heard = 0;
    NotificationCenter::defaultCenter().addObserverForName(QVLayerDocument::UpdateAllBeamsNotification,
                                                           document->notificationObject(),
                                                           [&heard](const Notification &) { ++heard; });
    // Odd rounds set the height and even ones the map end, five of each, with values from 10 to
    // 19, so ten real changes have to merge into one announcement.
    for (int i = 0; i < 10; ++i)
        position->setInfo(QString::number(10 + i), i % 2 ? QVPosition::HeightKey : QVPosition::MapEndZKey);
    // Neither a name nor the spacing refreshes beams.
    position->setInfo(QStringLiteral("3"), QVPosition::SpaceKey);
    // Still zero, because the announcement is queued until the run loop is idle and not sent from
    // the setter.
    EXPECT_EQ(heard, 0);
    RunLoop::runUntilIdle();
    EXPECT_EQ(heard, 1);
    position->setInfo(QStringLiteral("Pipe"), QVPosition::NameKey);
    RunLoop::runUntilIdle();
    EXPECT_EQ(heard, 1);
}

TEST_F(QVPositionTest, FindReplacesOnlyTheFirstMatchingKeyOrTheOneField)
{
    // The name contains "rt" and the default number order is "rt", so two keys match and the order
    // of the search decides.
    auto position = newPosition(QPointF(0, 100), QPointF(200, 100), QStringLiteral("rt bar"));
    ASSERT_EQ(position->infoForKey(QVPosition::NumberOrderKey), QStringLiteral("rt"));

    FindPanel panel;
    panel.find = QStringLiteral("rt");
    panel.replacement = QStringLiteral("lt");
    EXPECT_TRUE(position->isFoundUsingContext(panel));
    // Without replace the search only reports a match and leaves the value alone.
    EXPECT_EQ(position->infoForKey(QVPosition::NumberOrderKey), QStringLiteral("rt"));

    panel.replace = true;
    EXPECT_TRUE(position->isFoundUsingContext(panel));
    // The dictionary's order: "n_o" comes before "pname".
    EXPECT_EQ(position->infoForKey(QVPosition::NumberOrderKey), QStringLiteral("lt"));
    EXPECT_EQ(position->infoForKey(QVPosition::NameKey), QStringLiteral("rt bar"));

    panel.field = QVPosition::NameKey;
    EXPECT_TRUE(position->isFoundUsingContext(panel));
    // The whole value is replaced and not just the matched part: "rt bar" becomes "lt", not "lt
    // bar". The next search for "rt" therefore finds nothing.
    EXPECT_EQ(position->infoForKey(QVPosition::NameKey), QStringLiteral("lt"));
    EXPECT_FALSE(position->isFoundUsingContext(panel));
    panel.field = QStringLiteral("bogus");
    // Even an empty search text must not match in a field the position does not hold.
    panel.find.clear();
    EXPECT_FALSE(position->isFoundUsingContext(panel));
}

TEST_F(QVPositionTest, ALineConvertsToAPositionInItsPlaceAndBack)
{
    // Three lines give the middle one a neighbour on both sides, so a conversion that appended its
    // result would show up at index 2 instead of 1.
    for (int i = 0; i < 3; ++i) {
        auto line = std::make_shared<QVLineShape>();
        line->init();
        layer()->addObject(line);
        line->setStart(QPointF(10 * i, 50));
        line->setEnd(QPointF(10 * i + 100, 50));
    }
    const auto line = std::static_pointer_cast<QVLineShape>(layer()->objects().at(1));
    line->setStrokeWidth(3);
    const auto position = std::dynamic_pointer_cast<QVPosition>(line->convertToPosition());
    ASSERT_TRUE(position);
    EXPECT_EQ(layer()->objects().at(1), position);
    EXPECT_EQ(position->start(), line->start());
    EXPECT_EQ(position->end(), line->end());
    EXPECT_EQ(position->strokeWidth(), 3);
    // The converted position also receives the defaults of a new one, on top of the line's
    // geometry and stroke.
    EXPECT_EQ(position->infoForKey(QVPosition::NumberOrderKey), QStringLiteral("rt"));

    // The same call works in both directions: on a position it gives back a line.
    const auto back = position->convertToPosition();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->className(), QStringLiteral("QVLineShape"));
    EXPECT_EQ(layer()->objects().at(1), back);
    // Each conversion replaces the old object, so the count stays at three.
    EXPECT_EQ(layer()->objects().size(), 3);
}
