// Guards the channel and circuit text fields: each keeps its value apart from its text as it
// should (typing sets a circuit, never a channel), numbering sets both and undoes, other keys are
// ignored, and both stored forms round-trip byte for byte, the archive under the text field's
// class name, with a missing value taking the text.
#include "FindPanel.h"
#include "platform/UserDefaults.h"
#include "shapes/ShapeFakes.h"

#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PointText.h"
#include "platform/UndoGuards.h"
#include "platform/UndoManager.h"
#include "shapes/QVShapeFactory.h"
#include "shapes/QVToolDefaults.h"
#include "text/QVChannelTextField.h"
#include "text/QVCircuitTextField.h"
#include "text/QVTextShapeClasses.h"

#include <gtest/gtest.h>

namespace
{

// Puts channel and circuit fields on one fake layer and compares what each does to its value and
// to its text. Each test builds fields through the fixture, drives them as numbering, find, paste,
// duplication or conversion would, then reads value and text separately. The layer owns the undo
// manager that the undo tests use, and they clear it after building their fields so that undo
// reaches just the steps under test. Text and value are often given different contents, so that a
// mix-up of the two shows.
class QVChannelTextFieldTest : public ::testing::Test
{
protected:
    FakeLayer layer;

    void SetUp() override { registerTextShapeClasses(); }

    // Gives the field a text but no separate value: a channel field comes out with no channel,
    // while a circuit field takes the text as its circuit. Tests that need a channel call
    // setChannelString afterwards.
    template <class Field> std::shared_ptr<Field> field(const char *text)
    {
        auto made = std::make_shared<Field>();
        made->initForAlgorithm();
        layer.addObject(made);
        made->setLocation(QPointF(100, 100));
        made->setText(QString::fromLatin1(text));
        return made;
    }

    // Null when the text does not parse as XML or no shape comes of it, so callers assert the
    // result before using it. The fixture's layer is handed over as the container.
    std::shared_ptr<QVShape> readXML(const QString &xml)
    {
        const ZQXMLObjectPtr parsed = ZQXMLObject::rootWithString(xml);
        return parsed ? QVShape::shapeWithXMLObject(*parsed, &layer) : nullptr;
    }
};

} // namespace

TEST_F(QVChannelTextFieldTest, TypingSetsACircuitButNotAChannelAndNumberingSetsBoth)
{
    auto channel = field<QVChannelTextField>("12");
    auto circuit = field<QVCircuitTextField>("A1");
    // A channel never set is nullopt, not an empty string; the undo test relies on the same
    // distinction.
    EXPECT_EQ(channel->channelString(), std::nullopt);
    EXPECT_EQ(circuit->circuitString(), QStringLiteral("A1"));

    // autofillInfo is the numbering path and writes value and text together, unlike setInfo
    // further down, which leaves a channel field's text alone.
    channel->autofillInfo(QStringLiteral("7"), QStringLiteral("chan"));
    circuit->autofillInfo(QStringLiteral("8"), QStringLiteral("cir"));
    EXPECT_EQ(channel->text(), QStringLiteral("7"));
    EXPECT_EQ(channel->infoForKey(QStringLiteral("chan")), QStringLiteral("7"));
    EXPECT_EQ(circuit->text(), QStringLiteral("8"));
    EXPECT_EQ(circuit->infoForKey(QStringLiteral("cir")), QStringLiteral("8"));

    // Each takes only its own key.
    channel->autofillInfo(QStringLiteral("9"), QStringLiteral("cir"));
    circuit->autofillInfo(QStringLiteral("9"), QStringLiteral("chan"));
    channel->setInfo(QStringLiteral("9"), QStringLiteral("dim"));
    EXPECT_EQ(channel->text(), QStringLiteral("7"));
    EXPECT_EQ(circuit->text(), QStringLiteral("8"));
    // A foreign key answers with a null string rather than with the field's own value.
    EXPECT_TRUE(channel->infoForKey(QStringLiteral("cir")).isNull());

    // Setting the channel leaves the text; typing a circuit sets it.
    channel->setInfo(QStringLiteral("20"), QStringLiteral("chan"));
    EXPECT_EQ(channel->channelString(), QStringLiteral("20"));
    EXPECT_EQ(channel->text(), QStringLiteral("7"));
    circuit->setText(QStringLiteral("3"));
    EXPECT_EQ(circuit->circuitString(), QStringLiteral("3"));
}

TEST_F(QVChannelTextFieldTest, NumberingUndoesBackToTheFieldAsItWas)
{
    UndoManager &undo = layer.undo;
    auto channel = field<QVChannelTextField>("12");
    auto circuit = field<QVCircuitTextField>("A1");
    // Drops whatever building the fields recorded, leaving the numbering group as the one step to
    // undo.
    undo.removeAllActions();
    {
        // The group closes at the end of this block, so undo must come after it. Both fields then
        // change back, and forward again, in a single step.
        UndoGroup group(&undo);
        channel->autofillInfo(QStringLiteral("7"), QStringLiteral("chan"));
        circuit->autofillInfo(QStringLiteral("8"), QStringLiteral("cir"));
    }
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(channel->text(), QStringLiteral("12"));
    // Undo has to bring back the missing channel itself; a channel set to "12" or to an empty
    // string would fail here.
    EXPECT_EQ(channel->channelString(), std::nullopt);
    EXPECT_EQ(circuit->text(), QStringLiteral("A1"));
    EXPECT_EQ(circuit->circuitString(), QStringLiteral("A1"));
    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(channel->channelString(), QStringLiteral("7"));
    EXPECT_EQ(circuit->circuitString(), QStringLiteral("8"));
}

TEST_F(QVChannelTextFieldTest, BothFormsRoundTripAndAMissingValueTakesTheText)
{
    auto channel = field<QVChannelTextField>("Chan");
    channel->setChannelString(QStringLiteral("5&6"));
    channel->setConsoleMode(true);
    auto circuit = field<QVCircuitTextField>("Circ");
    // Set after the text, because setting a circuit field's text overwrites its circuit. The field
    // now holds text "Circ" and value "2.17", just as the channel field holds "Chan" and "5&6".
    circuit->setCircuitString(QStringLiteral("2.17"));
    circuit->setUsed(true);

    for (const std::shared_ptr<QVTextfield> &original :
         {std::shared_ptr<QVTextfield>(channel), std::shared_ptr<QVTextfield>(circuit)}) {
        const QString xml = original->xmlObject()->xmlString();
        auto read = readXML(xml);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->className(), original->className());
        // Writing the shape that was read must give the same text again, so an element lost or
        // changed on either the reading or the writing side shows up as a difference.
        EXPECT_EQ(read->xmlObject()->xmlString(), xml);

        const auto data = KeyedArchiver::archivedData(ArchivableRef(original));
        ASSERT_TRUE(data);
        // Only the base class is asked for, so the concrete class has to come out of the archive;
        // the className comparison below checks that it did.
        auto unarchived =
            KeyedUnarchiver::unarchivedObjectOfClass<QVShape>(*data, QVShapeFactory::archiveAllowList());
        ASSERT_TRUE(unarchived);
        EXPECT_EQ(unarchived->className(), original->className());
        // Both sides are optionals, so a second archiving that fails counts as a difference too,
        // data having been asserted above.
        EXPECT_EQ(KeyedArchiver::archivedData(ArchivableRef(unarchived)), data);
        EXPECT_EQ(unarchived->xmlObject()->xmlString(), xml);
    }
    EXPECT_TRUE(channel->xmlObject()->xmlString().contains(QStringLiteral("<console_mode>y</console_mode>")));

    // Without the value element the value is the text; without the flag it is off.
    for (const auto &[className, valueTag, flagTag] :
         {std::tuple{"QVChannelTextField", "chan_str", "console_mode"},
          std::tuple{"QVCircuitTextField", "cir_str", "used"}}) {
        const std::shared_ptr<QVTextfield> original = className == QLatin1String("QVChannelTextField")
                                                          ? std::shared_ptr<QVTextfield>(channel)
                                                          : circuit;
        // Both removals and the text read back below work on this one tree, which keeps everything
        // else the original wrote.
        const ZQXMLObjectPtr xml = original->xmlObject();
        for (const char *tag : {valueTag, flagTag})
            xml->removeChild(xml->oneForQuery(QStringLiteral("<shape><%1>").arg(QLatin1String(tag))));
        auto read = readXML(xml->xmlString());
        ASSERT_TRUE(read) << className;
        const QString key =
            className == QLatin1String("QVChannelTextField") ? QStringLiteral("chan") : QStringLiteral("cir");
        if (auto *c = dynamic_cast<QVChannelTextField *>(read.get())) {
            // The original's channel was "5&6", so "Chan" can only have come from the text. The
            // circuit branch likewise expects "Circ" and not "2.17".
            EXPECT_EQ(c->infoForKey(key), QStringLiteral("Chan"));
            EXPECT_FALSE(c->consoleMode());
        } else {
            auto *r = dynamic_cast<QVCircuitTextField *>(read.get());
            // Reached for anything that is not a channel field, so a plain text field read back by
            // mistake stops here instead of being dereferenced as null.
            ASSERT_TRUE(r);
            EXPECT_EQ(r->infoForKey(key), QStringLiteral("Circ"));
            EXPECT_FALSE(r->used());
        }
    }
}

// The channel field's text "text 12" and its value "12" differ on purpose: searching "All" for
// "text" finds nothing, which shows that the value is searched and the text is not.
TEST_F(QVChannelTextFieldTest, FindSearchesTheValueOfItsOwnKeyOnlyAndReplacesIt)
{
    auto channel = field<QVChannelTextField>("text 12");
    channel->setChannelString(QStringLiteral("12"));
    auto circuit = field<QVCircuitTextField>("12");
    struct Case {
        const char *searchField;
        const char *find;
        bool channelFound;
        bool circuitFound;
    };
    const Case cases[] = {
        {"All", "12", true, true},   {"chan", "12", true, false},   {"cir", "12", false, true},
        {"dim", "12", false, false}, {"All", "text", false, false},
    };
    for (const Case &c : cases) {
        FindPanel panel;
        panel.field = QString::fromLatin1(c.searchField);
        panel.find = QString::fromLatin1(c.find);
        EXPECT_EQ(channel->isFoundUsingContext(panel), c.channelFound) << c.searchField << " " << c.find;
        EXPECT_EQ(circuit->isFoundUsingContext(panel), c.circuitFound) << c.searchField << " " << c.find;
    }
    FindPanel replace;
    replace.field = QStringLiteral("chan");
    replace.find = QStringLiteral("12");
    replace.replacement = QStringLiteral("40");
    replace.replace = true;
    EXPECT_TRUE(channel->isFoundUsingContext(replace));
    EXPECT_EQ(channel->channelString(), QStringLiteral("40"));
    // The text stays because it is not equal to the old value, although it contains it; the
    // replacement test further down covers both situations.
    EXPECT_EQ(channel->text(), QStringLiteral("text 12"));
    // The panel is limited to "chan", so the circuit field reports no match and keeps its "12"
    // even though the number fits.
    EXPECT_FALSE(circuit->isFoundUsingContext(replace));
    EXPECT_EQ(circuit->circuitString(), QStringLiteral("12"));
}

TEST_F(QVChannelTextFieldTest, CopiesTakeTheNumbersAfterTheOriginal)
{
    auto channel = field<QVChannelTextField>("x");
    channel->setChannelString(QStringLiteral("5"));
    auto circuit = field<QVCircuitTextField>("12A");
    for (const std::shared_ptr<QVTextfield> &original :
         {std::shared_ptr<QVTextfield>(channel), std::shared_ptr<QVTextfield>(circuit)}) {
        // Called once per original, before its copies. The count then starts from that original's
        // own number: the circuit copies begin at 13, not at the 9 that would follow the channel
        // copies.
        original->willBeDuplicated();
        // Channel "5" gives 6, 7 and 8. Circuit "12A" counts as 12, its letter dropped, and gives
        // 13, 14 and 15.
        const int first = channel == original ? 6 : 13;
        for (int n = first; n < first + 3; ++n) {
            auto copy = std::dynamic_pointer_cast<QVTextfield>(original->newInstance());
            copy->initForAlgorithm();
            copy->setWithShape(*original);
            layer.addObject(copy);
            // Runs last, once the copy has the original's contents and is on the layer. Value and
            // text both end up as the new number, even for the channel field whose text was "x".
            copy->wasDuplicated();
            EXPECT_EQ(copy->text(), QString::number(n));
            if (auto *c = dynamic_cast<QVChannelTextField *>(copy.get()))
                EXPECT_EQ(c->channelString(), QString::number(n));
            else
                EXPECT_EQ(dynamic_cast<QVCircuitTextField &>(*copy).circuitString(), QString::number(n));
        }
        // The shared numbering start holds the last number given out, 8 after the channel copies
        // and 15 after the circuit copies, not the next free one.
        EXPECT_EQ(QVToolDefaults::numberingStart(), first + 2);
    }
}

TEST_F(QVChannelTextFieldTest, ConversionsSwapTheFieldOnTopKeepingTextAndPlace)
{
    auto plain = field<QVTextfield>("21");
    auto below = field<QVTextfield>("other");
    // Moves the second field to index 0, which leaves the one to be converted last in the list,
    // that is, on top.
    layer.removeObject(below);
    layer.insertObject(below, 0);
    const QRectF bounds = plain->bounds();

    auto channel =
        std::dynamic_pointer_cast<QVChannelTextField>(plain->convertToChannelFieldInContainer(&layer));
    ASSERT_TRUE(channel);
    EXPECT_FALSE(layer.containsObject(plain.get()));
    // The new field takes over the last index, 1 of two objects, so converting does not change the
    // stacking.
    EXPECT_EQ(layer.indexOfObject(channel.get()), qint64(layer.list.objects.size()) - 1);
    EXPECT_EQ(channel->channelString(), QStringLiteral("21"));
    EXPECT_EQ(channel->text(), QStringLiteral("21"));
    EXPECT_EQ(channel->bounds(), bounds);
    // Only a plain field turns into a channel or circuit field.
    EXPECT_EQ(channel->convertToCircuitFieldInContainer(&layer), nullptr);

    auto back = std::dynamic_pointer_cast<QVTextfield>(channel->convertToTextfieldInContainer(&layer));
    ASSERT_TRUE(back);
    // An exact type check, since a cast to QVTextfield would also succeed for a channel or circuit
    // field.
    EXPECT_EQ(typeid(*back), typeid(QVTextfield));
    EXPECT_EQ(back->text(), QStringLiteral("21"));
    EXPECT_FALSE(layer.containsObject(channel.get()));
    // Converting a field that is already plain returns the same object and makes no new one.
    EXPECT_EQ(back->convertToTextfieldInContainer(&layer), back);

    auto circuit =
        std::dynamic_pointer_cast<QVCircuitTextField>(back->convertToCircuitFieldInContainer(&layer));
    ASSERT_TRUE(circuit);
    EXPECT_EQ(circuit->circuitString(), QStringLiteral("21"));
    // Three conversions later there are still two objects, as each one removed the field it
    // replaced.
    EXPECT_EQ(qint64(layer.list.objects.size()), 2);
}

TEST_F(QVChannelTextFieldTest, TheLabelBoxSwitchesConsoleModeOrUsedUndoably)
{
    UndoManager &undo = layer.undo;
    auto channel = field<QVChannelTextField>("Front of house");
    channel->setChannelString(QStringLiteral("7"));
    // Fits the box to "Front of house" first, so that the size saved below is one that undo can be
    // held to exactly.
    channel->sizeToFit();
    auto circuit = field<QVCircuitTextField>("12");
    const QSizeF normal = channel->size();
    undo.removeAllActions();
    {
        UndoGroup group(&undo);
        channel->addInfoTextFieldForKey(QStringLiteral("chan"));
        circuit->addInfoTextFieldForKey(QStringLiteral("cir"));
        // Other keys are not theirs.
        channel->addInfoTextFieldForKey(QStringLiteral("cir"));
        circuit->removeInfoTextFieldForKey(QStringLiteral("chan"));
    }
    EXPECT_TRUE(channel->consoleMode());
    EXPECT_TRUE(circuit->used());
    // Console mode measures the channel, "FL" for fewer than two characters, 16 taller.
    const QFontMetricsF metrics = PointText::metrics(*channel->font());
    // The channel is "7", a single character, so the width is that of "FL". The later "101" is
    // long enough to be measured itself.
    EXPECT_DOUBLE_EQ(channel->size().width(), metrics.horizontalAdvance(QStringLiteral("FL")));
    EXPECT_DOUBLE_EQ(channel->size().height(), metrics.height() + 16);
    {
        // A second group, so the new channel and the switches are undone separately, the channel
        // first.
        UndoGroup group(&undo);
        channel->setInfo(QStringLiteral("101"), QStringLiteral("chan"));
    }
    EXPECT_DOUBLE_EQ(channel->size().width(), metrics.horizontalAdvance(QStringLiteral("101")));

    ASSERT_TRUE(undo.undo()); // the channel
    ASSERT_TRUE(undo.undo()); // the switches
    EXPECT_FALSE(channel->consoleMode());
    EXPECT_FALSE(circuit->used());
    EXPECT_EQ(channel->size(), normal);
    // Removing the label while console mode is already off leaves it off: the call sets a state
    // and does not toggle it.
    channel->removeInfoTextFieldForKey(QStringLiteral("chan"));
    EXPECT_FALSE(channel->consoleMode());
}

TEST_F(QVChannelTextFieldTest, PastedFieldsTakeTheNextNumberWhenThePreferenceSaysSo)
{
    struct Case {
        bool channel;
        const char *value;
        bool increment;
        const char *expected;
    };
    // With the preference on, "12" becomes 13 and "A", which has no number, becomes 1. The circuit
    // "2.5" becomes the single number 518 and is not counted up in place to 2.6. With it off, the
    // value stays as pasted.
    const Case cases[] = {
        {true, "12", true, "13"},    {true, "12", false, "12"}, {true, "A", true, "1"},
        {false, "2.5", true, "518"}, {false, "7", false, "7"},
    };
    for (const Case &c : cases) {
        // The preference sits in the shared defaults and outlasts a case, so each case writes it,
        // false included.
        UserDefaults::standard().setBool(c.increment, QStringLiteral("increment_pasted_cfields"));
        const QString value = QString::fromLatin1(c.value);
        std::shared_ptr<QVValueTextField> pasted;
        if (c.channel) {
            auto made = field<QVChannelTextField>(c.value);
            // A channel field does not take its value from its text, so it is set here; the
            // circuit field in the other branch gets it from the text alone.
            made->setChannelString(value);
            pasted = made;
        } else {
            pasted = field<QVCircuitTextField>(c.value);
        }
        pasted->wasPasted();
        EXPECT_EQ(pasted->value(), QString::fromLatin1(c.expected)) << c.value;
        EXPECT_EQ(pasted->text(), QString::fromLatin1(c.expected)) << c.value;
    }
}

TEST_F(QVChannelTextFieldTest, LevelsGoOnlyToTheFieldsOwnSingleChannel)
{
    auto channel = field<QVChannelTextField>("x");
    channel->setChannelString(QStringLiteral("5.0"));
    channel->setLevel(40, QStringLiteral("6"));
    EXPECT_EQ(channel->channelLevel(), 0);
    // Channel "5" matches the stored "5.0", yet channelStringForKey below still returns the string
    // as stored, with its ".0".
    channel->setLevel(40, QStringLiteral("5"));
    EXPECT_EQ(channel->channelLevel(), 40);
    EXPECT_EQ(channel->getObjectForKey(QStringLiteral("intensity")), QVariant(40.0));
    EXPECT_EQ(channel->deviceValueForKey(QStringLiteral("intensity")), QVariant(40.0));
    EXPECT_EQ(channel->channelStringForKey(QStringLiteral("intensity")), QStringLiteral("5.0"));
    EXPECT_FALSE(channel->deviceValueForKey(QStringLiteral("color")).isValid());

    // A dictionary names the channel without its ".0"; a missing entry is 0.
    channel->setChannelLevelsFromDictionary({{QStringLiteral("5"), 75}});
    EXPECT_EQ(channel->channelLevel(), 75);
    // Unlike setLevel for another channel, which leaves the level alone, a dictionary without the
    // field's channel resets it: 75 drops to 0.
    channel->setChannelLevelsFromDictionary({{QStringLiteral("6"), 75}});
    EXPECT_EQ(channel->channelLevel(), 0);

    // The level is already 0 here, so reading 0 after the call means the 40 was refused, although
    // 5 is one of the two channels.
    channel->setChannelString(QStringLiteral("5&6"));
    channel->setLevel(40, QStringLiteral("5"));
    EXPECT_EQ(channel->channelLevel(), 0);
}

// The text follows a replacement only when it was equal to the old value: "12" turns into "40",
// while "Boom 12" keeps its text and just its channel changes.
TEST_F(QVChannelTextFieldTest, AReplacementShowsWhereTheTextShowedTheValue)
{
    UndoManager &undo = layer.undo;
    auto shown = field<QVChannelTextField>("12");
    shown->setChannelString(QStringLiteral("12"));
    auto named = field<QVChannelTextField>("Boom 12");
    named->setChannelString(QStringLiteral("12"));
    auto circuit = field<QVCircuitTextField>("12");
    // The search field is left at the panel's default, which reaches channel and circuit fields
    // alike.
    FindPanel replace;
    replace.find = QStringLiteral("12");
    replace.replacement = QStringLiteral("40");
    replace.replace = true;
    undo.removeAllActions();
    {
        UndoGroup group(&undo);
        for (QVFindableRole *found :
             {static_cast<QVFindableRole *>(shown.get()), static_cast<QVFindableRole *>(named.get()),
              static_cast<QVFindableRole *>(circuit.get())})
            EXPECT_TRUE(found->isFoundUsingContext(replace));
    }
    EXPECT_EQ(shown->channelString(), QStringLiteral("40"));
    EXPECT_EQ(shown->text(), QStringLiteral("40"));
    EXPECT_EQ(named->channelString(), QStringLiteral("40"));
    EXPECT_EQ(named->text(), QStringLiteral("Boom 12"));
    EXPECT_EQ(circuit->circuitString(), QStringLiteral("40"));
    EXPECT_EQ(circuit->text(), QStringLiteral("40"));
    // One undo covers the whole group and must restore text and value together, or a field would
    // show a number it no longer holds.
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(shown->text(), QStringLiteral("12"));
    EXPECT_EQ(shown->channelString(), QStringLiteral("12"));
    EXPECT_EQ(circuit->text(), QStringLiteral("12"));
}
