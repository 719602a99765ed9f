// Guards find and replace over a real plot: the matching rules and options, the walk's order and
// wrap-around, find all, replace through the objects' undoable setters, replace all as one undo
// step, and every way the last found object is forgotten.
#include "../instruments/InstrumentFixture.h"

#include "app/QVFindController.h"
#include "platform/Strings.h"
#include "text/QVChannelTextField.h"
#include "text/QVCircuitTextField.h"

namespace
{

// Info key the lights are filled under and the replace checks read back. A QVChannelTextField
// answers to it as well, so one search on this key covers both kinds of object.
const QString kChan = QStringLiteral("chan");

// Looks messages up by key, so the checks on resultText() don't depend on the wording or language
// of the string table.
QString text(const char *key)
{
    return Strings::localized(QString::fromLatin1(key));
}

class QVFindControllerTest : public InstrumentFixture
{
protected:
    void SetUp() override
    {
        InstrumentFixture::SetUp();
        // The fixture owns the plot; the controller only sees it.
        current = std::shared_ptr<QVDocument>(document.get(), [](QVDocument *) {});
        // An empty string still counts as a given value. Only std::nullopt leads to the empty_find
        // answer, as the last test shows, so clearing with QString() keeps find and replace
        // usable.
        find.setFindString(QString());
        find.setReplacementText(QString());
    }

    // The x position is ten times the number of objects already on the layer, so the first three
    // lights on an empty layer stand at 0, 10 and 20.
    std::shared_ptr<QVLight> light(const char *chan, const char *type = "S26")
    {
        auto made = lightOn(nullptr, QPointF(10 * layer()->objects().size(), 0), type);
        made->setInfo(QString::fromLatin1(chan), kChan);
        return made;
    }

    // Puts the field on the given layer, or on the fixture's layer() when none is passed. The same
    // value goes in as the displayed text and as the channel or circuit string.
    template <class Field> std::shared_ptr<Field> textField(const char *value, QVLayer *on = nullptr)
    {
        auto made = std::make_shared<Field>();
        made->initForAlgorithm();
        made->setText(QString::fromLatin1(value));
        // Decided at compile time: the branch not taken is discarded, so each field type needs
        // only its own setter. A type other than QVChannelTextField must offer setCircuitString().
        if constexpr (std::is_same_v<Field, QVChannelTextField>)
            made->setChannelString(QString::fromLatin1(value));
        else
            made->setCircuitString(QString::fromLatin1(value));
        (on ? on : layer())->addObject(made);
        return made;
    }

    QVShape *lastSelected() const { return document->lastSelectedObject(); }

    // Keeps the selection manager's order, because the find all test compares against an ordered
    // list. The raw pointers compare directly with what get() returns.
    QList<QVShape *> selection() const
    {
        QList<QVShape *> list;
        for (const auto &object : document->selectionManager()->selection())
            list << object.get();
        return list;
    }

    // Sets the text, then the field. The call with a null name runs for each search and is the
    // only one made for "All", so it is what widens the search to all fields.
    void search(const char *findText, const char *field = "chan")
    {
        find.setFindString(QString::fromLatin1(findText));
        find.searchFieldChanged(QString());
        // searchFieldChanged() is given the name shown to people, not the info key, so "chan" has
        // to be translated through the database manager first.
        if (QString::fromLatin1(field) != QVFindContext::AllFields)
            find.searchFieldChanged(
                document->databaseManager()->humanKeyForLightInfoKey(QString::fromLatin1(field)));
    }

    // Declared before the controller, so it is built first and destroyed last. The lambda reads it
    // again at each call, which lets a test switch documents by assigning here.
    std::shared_ptr<QVDocument> current;
    QVFindController find{[this] { return current; }};
};

} // namespace

TEST_F(QVFindControllerTest, MatchingFollowsTheOptions)
{
    struct Case {
        const char *find;
        const char *value; // null: the object has no value
        bool ignoreCase;
        bool contains;
        bool matches;
    };
    // An empty find text matches only an empty value: "x" fails even with contains on. "xABc"
    // holds "ab" only when case is ignored, and an object without a value never matches.
    const Case cases[] = {
        {"", "", false, true, true},        {"", "x", false, true, false},
        {"ab", "AB", false, false, false},  {"ab", "AB", true, false, true},
        {"ab", "abc", true, false, false},  {"ab", "xABc", true, true, true},
        {"ab", "xABc", false, true, false}, {"12", "12", false, false, true},
        {"1", nullptr, true, true, false},
    };
    for (const Case &c : cases) {
        find.ignoreCaseChanged(c.ignoreCase);
        find.containsChanged(c.contains);
        find.setFindString(QString::fromLatin1(c.find));
        // A null QString stands for an absent value, while the empty literal in the first row
        // gives an empty but present one.
        const QString value = c.value ? QString::fromLatin1(c.value) : QString();
        EXPECT_EQ(find.stringMatchesFindString(value, QString()), c.matches)
            << "'" << c.find << "' in '" << (c.value ? c.value : "(none)") << "' case " << c.ignoreCase
            << " contains " << c.contains;
    }
}

TEST_F(QVFindControllerTest, MatchSymbolFindsOnlyInstrumentsOfTheSelectedType)
{
    // Four objects carry "5": two lights of different types, a text field and a position. With the
    // symbol option on, the last three kinds of mismatch must drop out even though their value
    // fits.
    auto spot = light("5", "S26");
    auto zoom = light("5", "Z");
    auto channel = textField<QVChannelTextField>("5");
    auto pipe = newPosition(QStringLiteral("5"), QPointF(0, 100), QPointF(200, 100));
    find.matchSymbolChanged(true);
    find.setFindString(QStringLiteral("5"));

    // Index -1 leaves the key without a selected type, so there is no symbol to match and even the
    // fitting values give no result.
    key->setSelectedIndex(-1);
    find.findAll();
    EXPECT_EQ(find.resultText(), text("not_found")) << "no type selected in the key";
    EXPECT_TRUE(selection().isEmpty());

    key->selectEntryWithKeyID(QStringLiteral("Z"));
    find.findAll();
    EXPECT_EQ(selection(), QList<QVShape *>{zoom.get()});
    find.setFindString(QStringLiteral("6"));
    find.findAll();
    EXPECT_EQ(find.resultText(), text("not_found")) << "the value must match as well";
}

TEST_F(QVFindControllerTest, FindWalksOnAndWrapsAndFindAllSelectsEveryMatch)
{
    auto a = light("5");
    auto b = light("7");
    auto c = textField<QVChannelTextField>("5");
    auto d = light("5");
    auto circuit = textField<QVCircuitTextField>("5");
    search("5");
    QList<QVShape *> found;
    // Three objects match, so the fourth round proves the wrap: a, c, d, then a again. The light
    // with "7" is passed over, as is the circuit field while only channels are searched.
    for (int i = 0; i < 4; ++i) {
        find.find();
        found << lastSelected();
        EXPECT_EQ(find.lastFoundObject(), lastSelected());
    }
    EXPECT_EQ(found, (QList<QVShape *>{a.get(), c.get(), d.get(), a.get()}));
    EXPECT_TRUE(find.resultText().isEmpty());

    // The walk starts behind the last selected object, which is now a, so a comes last in the list
    // instead of first.
    find.findAll();
    EXPECT_EQ(selection(), (QList<QVShape *>{c.get(), d.get(), a.get()})) << "walk order after the selection";
    EXPECT_EQ(find.foundCount(), 3);
    EXPECT_TRUE(find.resultText().isEmpty());

    search("5", "All");
    find.findAll();
    EXPECT_EQ(find.foundCount(), 4) << "the circuit field joins with all fields";

    // A failed search also clears the last found object, so the findAgain() that follows has
    // nothing to go on from and asks for a find first.
    search("99");
    find.find();
    EXPECT_EQ(find.resultText(), text("not_found"));
    EXPECT_EQ(find.lastFoundObject(), nullptr);
    find.findAgain();
    EXPECT_EQ(find.resultText(), text("must_find"));
}

TEST_F(QVFindControllerTest, EveryChangeForgetsTheLastFoundObject)
{
    auto a = light("5");
    auto b = light("5");
    // The list order gives the number printed on failure: 0 is the case option, 5 the removal of
    // the found object, 6 the switch to another document.
    const std::function<void()> changes[] = {
        [&] { find.ignoreCaseChanged(true); },
        [&] { find.containsChanged(true); },
        [&] { find.matchSymbolChanged(false); },
        [&] { find.layerOnlyChanged(false); },
        [&] { find.searchFieldChanged(QStringLiteral("----")); },
        [&] { layer()->removeObject(document->selectionManager()->lastSelectedObject()); },
        [&] { current = std::make_shared<QVDocument>(); },
    };
    int n = 0;
    for (const auto &change : changes) {
        // Undoes a document switch and refills the layer after a removal, so an entry does not
        // depend on its place in the list. Option changes made by earlier entries stay in force;
        // "5" matches under all of them.
        current = std::shared_ptr<QVDocument>(document.get(), [](QVDocument *) {});
        if (layer()->objects().size() < 2)
            light("5");
        // Changing the search field itself forgets the last found object, so this must come before
        // find().
        search("5");
        find.find();
        // Without a successful find first, the must_find check below would pass whatever the
        // change did.
        ASSERT_TRUE(find.canFindAgain()) << n;
        change();
        find.findAgain();
        EXPECT_EQ(find.resultText(), text("must_find")) << "change " << n;
        ++n;
    }
    EXPECT_EQ(UserDefaults::standard().boolForKey(QVFindController::IgnoreCaseDefault), true);
}

TEST_F(QVFindControllerTest, CurrentLayerOnlyIgnoresALastFoundObjectElsewhere)
{
    auto upper = std::make_shared<QVLayer>();
    document->layerManager()->addLayer(upper);
    auto first = light("5");
    auto second = light("5");
    auto away = textField<QVChannelTextField>("5", upper.get());
    search("5");
    // Changing the layer option below forgets this object again, which is why it is set a second
    // time before the search.
    find.setLastFoundObject(away.get());
    document->layerManager()->setIndexOfCurrentLayer(0);
    document->deselectAllSendChange(true);
    find.layerOnlyChanged(true);
    find.setLastFoundObject(away.get());
    // The last found object lies on the other layer and nothing is selected, so the walk begins at
    // the first match of the current layer.
    find.find();
    EXPECT_EQ(lastSelected(), first.get());
    find.find();
    EXPECT_EQ(lastSelected(), second.get());
    find.find();
    EXPECT_EQ(lastSelected(), first.get()) << "wraps within the layer";
}

TEST_F(QVFindControllerTest, ReplaceSetsTheValueUndoablyAndFindsTheNext)
{
    auto a = light("5");
    auto b = textField<QVChannelTextField>("5");
    settle();
    search("5");
    find.setReplacementText(QStringLiteral("6"));

    find.replace();
    EXPECT_EQ(find.resultText(), text("must_find")) << "nothing found yet";
    // This finds a. Dropping the selection then blocks replace(), but the walk's place is kept, so
    // the next find() goes on to b.
    find.find();
    document->deselectAllSendChange(true);
    find.replace();
    EXPECT_EQ(find.resultText(), text("must_find")) << "no longer the last selected object";

    find.find();
    ASSERT_EQ(lastSelected(), b.get());
    find.replace();
    EXPECT_EQ(b->infoForKey(kChan), QStringLiteral("6"));
    EXPECT_EQ(lastSelected(), a.get()) << "the next match";
    EXPECT_TRUE(find.resultText().isEmpty());
    // Both objects now hold "6", so no further match exists. That is not reported as an error
    // here; it only ends the walk.
    find.replace();
    EXPECT_EQ(a->infoForKey(kChan), QStringLiteral("6"));
    EXPECT_TRUE(find.resultText().isEmpty()) << "no next match shows nothing";
    EXPECT_FALSE(find.canFindAgain());

    RunLoop::runUntilIdle();
    undo()->undo();
    EXPECT_EQ(a->infoForKey(kChan), QStringLiteral("5"));

    // With all fields searched, an object can be found, yet replace() refuses.
    search("5", "All");
    find.find();
    find.replace();
    EXPECT_EQ(find.resultText(), text("invalid_replace"));
}

TEST_F(QVFindControllerTest, ReplaceAllChangesOnlyMatchesInOneUndoStep)
{
    auto a = light("5");
    auto b = light("7");
    auto c = textField<QVChannelTextField>("5");
    auto circuit = textField<QVCircuitTextField>("5");
    settle();
    search("5");
    find.setReplacementText(QStringLiteral("9"));

    // A missing replacement is refused with the same message as a missing find text.
    find.setReplacementText(std::nullopt);
    find.replaceAll();
    EXPECT_EQ(find.resultText(), text("empty_find"));
    find.setReplacementText(QStringLiteral("9"));
    search("5", "All");
    find.replaceAll();
    EXPECT_EQ(find.resultText(), text("invalid_replace"));
    // The refused call must not have touched a value on its way out.
    EXPECT_EQ(a->infoForKey(kChan), QStringLiteral("5"));

    // Only a and c match on the channel: b holds "7", and the circuit field holds its "5" under
    // another key. The result text is therefore the count 2 followed by the localized ending.
    search("5");
    find.replaceAll();
    EXPECT_EQ(find.resultText(), QStringLiteral("2") + text("instances_replaced"));
    EXPECT_EQ(a->infoForKey(kChan), QStringLiteral("9"));
    EXPECT_EQ(c->infoForKey(kChan), QStringLiteral("9"));
    EXPECT_EQ(b->infoForKey(kChan), QStringLiteral("7"));
    EXPECT_EQ(circuit->infoForKey(QStringLiteral("cir")), QStringLiteral("5"));
    EXPECT_EQ(selection().size(), 2);

    RunLoop::runUntilIdle();
    // One undo() must bring back both objects; separate undo steps would leave one of them at "9".
    undo()->undo();
    EXPECT_EQ(a->infoForKey(kChan), QStringLiteral("5"));
    EXPECT_EQ(c->infoForKey(kChan), QStringLiteral("5"));

    find.setFindString(std::nullopt);
    find.find();
    EXPECT_EQ(find.resultText(), text("empty_find"));
}
