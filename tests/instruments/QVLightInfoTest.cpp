// Guards the information dictionary: what infoForKey answers (the own value formatted for focus,
// offsets and beam angles, else the type's, else the identity, else a computed value), the one
// markup value, the undoable setter (only keys the instrument holds, one step named after the
// field, undo bringing back exactly the stored value and its label laid out again) and the
// raw setter's lock on focus and offsets.
#include "InstrumentFixture.h"

#include "database/QVDatabaseManager.h"

#include "dmx/QVDeviceInfo.h"
#include "document/QVDocumentWorldSpace.h"
#include "foundation/ZQXMLObject.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"

namespace
{

using QVLightInfoTest = InstrumentFixture;

} // namespace

TEST_F(QVLightInfoTest, InfoForKeyFormatsOwnValuesAndFallsBackToTheTypeAndComputedValues)
{
    auto light = newLight("Z");
    QVDocumentWorldSpace *world = document->world();
    // Values go in through the raw setter as numbers, so the table below shows what infoForKey
    // makes of them and not what a typed text was turned into.
    light->setInfoObject(100.0, QStringLiteral("foc_x"));
    light->setInfoObject(-40.0, QStringLiteral("foc_y"));
    light->setInfoObject(72.0, QStringLiteral("adj_z"));
    light->setInfoObject(12.34, QStringLiteral("vbeam"));
    light->setInfoObject(QStringLiteral("R02"), QStringLiteral("color"));

    struct Case {
        const char *key;
        QString expected;
    };
    // The rows follow the order of lookup. Own numbers are formatted, so 12.34 becomes "12.3".
    // "dim" is held but empty and answers "". "bm_w" comes from the type. "maploc_z" is computed
    // as the default height plus the own offset of 72. "pan_per" answers "-1" as long as no device
    // profile gives a range.
    const Case cases[] = {
        {"foc_x", world->stringFromX(100)},
        {"foc_y", world->stringFromY(-40)},
        {"adj_z", world->rulerStringFromFloat(72)},
        {"vbeam", QStringLiteral("12.3")},
        {"color", QStringLiteral("R02")},
        {"dim", QStringLiteral("")},
        {"name", QStringLiteral("Z")},
        {"bm_w", QStringLiteral("50")},
        {"uuid", light->uuidString()},
        {"space", QStringLiteral("")},
        {"pdist", QStringLiteral("")},
        {"maploc_z", world->rulerStringFromFloat(world->defaultHeight() + 72)},
        {"INPUT", QStringLiteral("<input type=text size=4>")},
        {"pan_per", QStringLiteral("-1")},
        {"pan_chan", QStringLiteral("")},
        {"no such key", QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(light->infoForKey(QString::fromLatin1(c.key)), c.expected) << c.key;
    // Qt treats a null and an empty string as equal, so the table alone cannot tell an unknown key
    // from an empty value. This check can.
    EXPECT_TRUE(light->infoForKey(QStringLiteral("no such key")).isNull());
}

TEST_F(QVLightInfoTest, ColourAndFrameJoinBothColours)
{
    // An invalid QVariant as the colour means that the key is taken out of the dictionary, which
    // is not the same as an empty text.
    struct Case {
        QVariant color;
        QVariant second;
        QString expected;
    };
    // Empty colours are skipped together with their "+". A missing colour key gives no text at
    // all, even though the second colour is set. The 6.25 after the slash comes from the type.
    const Case cases[] = {
        {QStringLiteral("R02"), QStringLiteral("L201"), QStringLiteral("R02+L201 / 6.25")},
        {QStringLiteral(""), QStringLiteral("L201"), QStringLiteral("L201 / 6.25")},
        {QStringLiteral("R02"), QStringLiteral(""), QStringLiteral("R02 / 6.25")},
        {QVariant(), QStringLiteral("L201"), QString()},
    };
    for (const Case &c : cases) {
        auto light = newLight("S26");
        QVariantMap info = light->info();
        info.insert(QStringLiteral("color2"), c.second);
        // The whole dictionary is replaced in this test because a case must be able to remove the
        // key, which setting an empty value would not do.
        if (c.color.isValid())
            info.insert(QStringLiteral("color"), c.color);
        else
            info.remove(QStringLiteral("color"));
        light->setInfoDictionary(info);
        EXPECT_EQ(light->infoForKey(QStringLiteral("color+frame")), c.expected) << qPrintable(c.expected);
    }
    auto light = newLight("S26");
    light->setInfoObject(QStringLiteral("R02"), QStringLiteral("color"));
    EXPECT_EQ(light->infoForKey(QStringLiteral("color+type")), QStringLiteral("R02 / S26"));
}

TEST_F(QVLightInfoTest, AReportShowsTheOwnerWhereThePositionIsMissing)
{
    auto light = newLight("S26");
    light->storeInfo(QStringLiteral("FOH#3"), QStringLiteral("owner"));
    // An empty position counts as an answer, so the owner is not shown yet.
    EXPECT_EQ(light->reportInfoForKey(QStringLiteral("hang")), QStringLiteral(""));
    QVariantMap info = light->info();
    info.remove(QStringLiteral("hang"));
    light->setInfoDictionary(info);
    // With the key gone, the owner steps in. The empty channel on the next line stays empty, so
    // the owner does not fill in for other values.
    EXPECT_EQ(light->reportInfoForKey(QStringLiteral("hang")), QStringLiteral("FOH#3"));
    EXPECT_EQ(light->reportInfoForKey(QStringLiteral("chan")), QStringLiteral(""));
}

TEST_F(QVLightInfoTest, ADeviceProfileAnswersPanAndTiltLevels)
{
    // The profile describes the pan alone, from -270 to 270, which leaves the tilt without a
    // range.
    const ZQXMLObjectPtr device = parseXML(QStringLiteral(
        "<device><dchans><devicechan><os>0</os><key>mpan</key><min>-270</min><max>270</max></devicechan>"
        "</dchans></device>"));
    ASSERT_TRUE(device);
    key->entryWithKeyID(QStringLiteral("MOVER"))
        ->setDeviceInfo(QVDeviceInfo::deviceInfoWithXMLObject(*device));
    auto mover = newLight("MOVER");
    mover->setInfo(QStringLiteral("135"), QStringLiteral("mpan"));
    // The level is the share of the range: (135 + 270) / 540 = 0.75, shown as "75". The tilt has
    // no channel in the profile and so answers "-1".
    EXPECT_EQ(mover->infoForKey(QStringLiteral("pan_per")), QStringLiteral("75"));
    EXPECT_EQ(mover->infoForKey(QStringLiteral("tilt_per")), QStringLiteral("-1"));
    // The console channel of the pan parameter: its sub-channel of the instrument's channel.
    EXPECT_EQ(mover->infoForKey(QStringLiteral("pan_chan")), QStringLiteral(""));
    mover->setInfo(QStringLiteral("101"), QStringLiteral("chan"));
    const qint64 pan = document->databaseManager()->subindexForKey(QStringLiteral("mpan")) - 1;
    // Makes sure the parameter has a usable sub-channel; otherwise the expected text would be
    // built from a zero or negative number and the comparison would mean nothing.
    ASSERT_GT(pan, 0);
    EXPECT_EQ(mover->infoForKey(QStringLiteral("pan_chan")), QStringLiteral("101.%1").arg(pan));
}

TEST_F(QVLightInfoTest, SetInfoChangesOnlyHeldKeysAsOneNamedStep)
{
    auto light = newLight("S26");
    // The label is added before settling, so that adding it is not the step the undo checks find.
    light->infoTextFields()->addFieldForKey(QStringLiteral("chan"));
    settle();

    // This instrument does not hold "name" itself; the value comes from its type. The setter must
    // ignore it: no step and no new entry in the dictionary.
    light->setInfo(QStringLiteral("Other"), QStringLiteral("name"));
    RunLoop::runUntilIdle();
    EXPECT_FALSE(undo()->canUndo());
    EXPECT_FALSE(light->info().contains(QStringLiteral("name")));

    light->setInfo(QStringLiteral("101"), QStringLiteral("chan"));
    RunLoop::runUntilIdle();
    EXPECT_EQ(undo()->undoActionName(),
              document->databaseManager()->humanKeyForLightInfoKey(QStringLiteral("chan")));
    // The label has to follow the value in both directions, on the change here and again after the
    // undo.
    EXPECT_EQ(light->infoTextFields()->labelForKey(QStringLiteral("chan"))->text(), QStringLiteral("101"));
    ASSERT_TRUE(undo()->undo());
    // One undo must use up the whole change, with no separate step for the label.
    EXPECT_FALSE(undo()->canUndo());
    EXPECT_EQ(light->infoForKey(QStringLiteral("chan")), QStringLiteral(""));
    EXPECT_EQ(light->infoTextFields()->labelForKey(QStringLiteral("chan"))->text(), QStringLiteral(""));
}

TEST_F(QVLightInfoTest, UndoAndRedoBringBackTheStoredValueExactly)
{
    struct Case {
        const char *key;
        QVariant before;
        QString typed;
    };
    // The old values are chosen to be lost if undo went through the displayed text: 12.34 is shown
    // as "12.3", and 100.123456789 has more digits than a ruler text would be expected to keep.
    const Case cases[] = {{"foc_x", 100.123456789, QStringLiteral("3'")},
                          {"vbeam", 12.34, QStringLiteral("20")},
                          {"num", QStringLiteral("7a"), QStringLiteral("8")}};
    for (const Case &c : cases) {
        auto light = newLight("Z");
        const QString key = QString::fromLatin1(c.key);
        light->setInfoObject(c.before, key);
        settle();
        light->setInfo(c.typed, key);
        // What redo has to restore is the value as stored, not as typed: "3'" is kept as a length.
        const QVariant after = light->infoObjectForKey(key);
        RunLoop::runUntilIdle();
        ASSERT_TRUE(undo()->undo()) << c.key;
        EXPECT_EQ(light->infoObjectForKey(key), c.before) << c.key;
        ASSERT_TRUE(undo()->redo()) << c.key;
        EXPECT_EQ(light->infoObjectForKey(key), after) << c.key;
    }
}

TEST_F(QVLightInfoTest, ALockedInstrumentKeepsItsFocusAndOffsetsButTakesOtherValues)
{
    auto light = newLight("S26");
    light->setInfoObject(50.0, QStringLiteral("foc_x"));
    light->setLocked(true);
    light->setInfoObject(QStringLiteral("10"), QStringLiteral("foc_x"));
    light->setInfoObject(QStringLiteral("10"), QStringLiteral("adj_x"));
    light->setInfoObject(QStringLiteral("12"), QStringLiteral("chan"));
    EXPECT_EQ(light->infoObjectForKey(QStringLiteral("foc_x")), QVariant(50.0));
    // The offset was empty before the lock and must still be the empty text, not a converted 10.
    // The channel is no part of the lock and takes its value.
    EXPECT_EQ(light->infoObjectForKey(QStringLiteral("adj_x")), QVariant(QStringLiteral("")));
    EXPECT_EQ(light->infoForKey(QStringLiteral("chan")), QStringLiteral("12"));

    // Typed focus texts are lengths from the world origin.
    light->setLocked(false);
    light->setInfoObject(QStringLiteral("2'"), QStringLiteral("foc_x"));
    EXPECT_DOUBLE_EQ(light->infoObjectForKey(QStringLiteral("foc_x")).toDouble(),
                     document->world()->xFromString(QStringLiteral("2'")));
}

TEST_F(QVLightInfoTest, ALengthTheReaderDoesNotUnderstandChangesNothing)
{
    // The unit is fixed to feet, because the numbers below rest on it: "1'" is stored as 18, so
    // the box of 36 by 18 measures 2 by 1 feet.
    document->world()->setRulerUnits(QVDocumentWorldSpace::kScaleFeet);
    auto light = newLight("S26");
    light->setLocation(QPointF(90, 36));
    light->setInfoObject(50.0, QStringLiteral("foc_x"));
    light->setInfoObject(QStringLiteral("1'"), QStringLiteral("adj_z"));
    auto box = std::make_shared<QVShape>();
    box->init();
    layer()->addObject(box);
    box->setSize(QSizeF(36, 18));
    // The texts stand for different failures: a number with something after it, no number, two
    // numbers, and one too large for a double. A reader that kept the leading part would turn
    // "1x9" into 1 and "5 6" into 5.
    for (const char *typed : {"1x9", "abc", "5 6", "1e999"}) {
        const QString text = QString::fromLatin1(typed);
        light->setInfo(text, QStringLiteral("foc_x"));
        light->setInfo(text, QStringLiteral("adj_z"));
        light->setObject(text, QVShape::CenterXProperty);
        box->setObject(text, QVShape::WidthProperty);
        // All four values must survive each text, and the same instrument and box then serve the
        // next one. The own setter and the general property setter are both covered.
        EXPECT_EQ(light->infoObjectForKey(QStringLiteral("foc_x")), QVariant(50.0)) << typed;
        EXPECT_EQ(light->infoObjectForKey(QStringLiteral("adj_z")).toDouble(), 18) << typed;
        EXPECT_EQ(light->location(), QPointF(90, 36)) << typed;
        EXPECT_EQ(box->size().width(), 36) << typed;
    }
    // An exponent is the number it writes: 1e1 is ten feet, not eleven.
    box->setObject(QStringLiteral("1e1"), QVShape::WidthProperty);
    // Ten feet at 18 to the foot.
    EXPECT_EQ(box->size().width(), 180);
    light->setInfo(QStringLiteral("1e1"), QStringLiteral("foc_x"));
    // The same text goes through the focus setter here and must be stored exactly as a plain "10"
    // would be.
    EXPECT_DOUBLE_EQ(light->infoObjectForKey(QStringLiteral("foc_x")).toDouble(),
                     document->world()->xFromString(QStringLiteral("10")));
}
