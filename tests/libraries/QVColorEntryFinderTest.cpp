// The colour finder answers at once for no match or one, and otherwise lets the user choose
// among the matches and the typed text; the delegate hears every choice but not a Cancel.
#include "ColorTestSupport.h"

#include "libraries/QVColorEntryFinder.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace
{
// Searches run against three colours while scripted answers stand in for the user. A search
// returns false when it settles the matter itself and true when it put up a chooser; in both cases
// the selected name and entry can be read from the finder afterwards. The finder asks its delegate
// for the colours and reports a choice back to it, recorded as context and name joined by a colon.
// Answers have to be queued before the search that uses them, since the choice is already recorded
// when the search returns.
struct RecordingDelegate : QVColorEntryFinderDelegate {
    std::shared_ptr<QVColorLibrary> colors = QVColorLibrary::library();
    QStringList chosen;
    std::shared_ptr<QVColorEntryFinder> held;
    std::shared_ptr<QVColorLibrary> colorsForColorEntryFinder(QVColorEntryFinder &) override
    {
        return colors;
    }
    void resultReturnedFromQVColorEntryFinder(QVColorEntryFinder &finder) override
    {
        chosen << finder.context().toString() + ":" + finder.selectedName();
        // A caller may let go of its finder as soon as it has the answer.
        held.reset();
    }
};

class QVColorEntryFinderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The shared dialogs are only pointed at this member, so TearDown sets the pointer back to
        // null before the member is destroyed.
        Dialogs::setShared(&dialogs);
        // The names are picked for their overlaps: "Amber" is in two full names, "Half" in one,
        // "R02" is also the start of "R020", and "2" is in all three names.
        delegate.colors = libraryFromXML(libraryXML(
            {colorXML("R02", "Pale Amber"), colorXML("R020", "Deep Amber"), colorXML("L202", "Half CT")}));
        finder = QVColorEntryFinder::colorEntryFinderWithDelegate(&delegate, QStringLiteral("ctx"));
    }
    void TearDown() override
    {
        Dialogs::setShared(nullptr);
        EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join("; ").toStdString();
        EXPECT_EQ(dialogs.unansweredCount(), 0);
    }

    ScriptedDialogs dialogs;
    RecordingDelegate delegate;
    // Declared after the delegate and so destroyed before it, because the finder was given a bare
    // pointer to that delegate.
    std::shared_ptr<QVColorEntryFinder> finder;
};
} // namespace

TEST_F(QVColorEntryFinderTest, AnswersAtOnceWithoutAChooser)
{
    // Typed text → the entry selected, none when the typed text stays.
    const std::pair<QString, std::optional<QString>> cases[] = {
        {"Half", "L202"}, // one match
        {"R02", "R02"},   // the exact name among partial matches
        {"G99", std::nullopt},
        {"", std::nullopt},
    };
    // One finder serves all the rows, so a row without a match also shows that the entry selected
    // by the row before is gone: "G99" follows "R02" and must leave no entry.
    for (const auto &[typed, entry] : cases) {
        EXPECT_FALSE(finder->findColorEntryWithString(typed, nullptr, nullptr)) << typed.toStdString();
        EXPECT_EQ(finder->selectedEntry() ? std::optional(finder->selectedEntry()->name()) : std::nullopt,
                  entry);
        EXPECT_EQ(finder->selectedName(), entry.value_or(typed));
    }
    // With searching turned off, even "Half", which found L202 above, stays as typed and selects
    // no entry.
    UserDefaults::standard().setBool(true, QVColorEntryFinder::DisableSearchKey);
    EXPECT_FALSE(finder->findColorEntryWithString("Half", nullptr, nullptr));
    EXPECT_FALSE(finder->selectedEntry());
    EXPECT_EQ(finder->selectedName(), "Half");
    EXPECT_TRUE(dialogs.itemChoosers().isEmpty());
    EXPECT_TRUE(delegate.chosen.isEmpty());
}

TEST_F(QVColorEntryFinderTest, SeveralMatchesOfferTheMatchesAndTheTypedText)
{
    struct Case {
        const char *name;
        // Index into the chooser's items, where the separator takes a place too: R02 is 0, R020 is
        // 1, the separator 2 and the typed text 3. A Cancel is -1.
        int item;
        QStringList chosen;
        QString selected;
    };
    // Items: the two matches, a separator, the typed text.
    const Case cases[] = {
        {"a match", 1, {"ctx:R020"}, "R020"},
        {"the typed text", 3, {"ctx:Amber"}, "Amber"},
        {"cancel", -1, {}, "Amber"},
    };
    for (const Case &c : cases) {
        // Without this, the choice of the row before would still be there when the Cancel row
        // expects an empty list.
        delegate.chosen.clear();
        dialogs.answerItemChooser(c.item);
        EXPECT_TRUE(finder->findColorEntryWithString("Amber", nullptr, nullptr)) << c.name;
        EXPECT_EQ(delegate.chosen, c.chosen) << c.name;
        EXPECT_EQ(finder->selectedName(), c.selected) << c.name;
        // Only a real match sets an entry. Choosing the typed text is reported to the delegate
        // like a match, but leaves the entry null.
        EXPECT_EQ(finder->selectedEntry() != nullptr, c.item == 1) << c.name;
    }
    ASSERT_EQ(dialogs.itemChoosers().size(), 3);
    const ItemChooserRequest &request = dialogs.itemChoosers().first();
    EXPECT_EQ(request.message, "Choose Color:");
    EXPECT_EQ(request.items, QStringList({"R02 Pale Amber", "R020 Deep Amber", "", "Amber"}));
    EXPECT_EQ(request.separatorIndexes, QList<int>{2});
    // The matches stay readable after the last row's Cancel.
    EXPECT_EQ(namesOf(finder->results()), QStringList({"R02", "R020"}));
}

TEST_F(QVColorEntryFinderTest, PrefixesFromTheDefaultsApplyToBothLists)
{
    finder->setPrefixListWithDefaults();
    EXPECT_FALSE(finder->prefixList());
    UserDefaults::standard().setObject(QStringLiteral("L, R"), QVColorEntryFinder::SearchPrefixesKey);
    finder->setPrefixListWithDefaults();
    // The text is split at the comma and not trimmed, so the second prefix keeps its leading
    // space.
    EXPECT_EQ(finder->prefixList(), QStringList({"L", " R"}));
    // "2" is in all three names, but the prefixes leave only L202: neither R name starts with a
    // space as " R" does. One match means no chooser.
    EXPECT_FALSE(finder->findColorEntryWithString("2", nullptr, nullptr));
    EXPECT_EQ(finder->selectedName(), "L202");
    // An empty string leaves the list in force instead of clearing it.
    finder->setPrefixlistWithString(QString());
    EXPECT_EQ(finder->prefixList(), QStringList({"L", " R"}));
}

TEST_F(QVColorEntryFinderTest, ADelegateMayDropTheFinderWhenItHearsTheChoice)
{
    // After the reset below, the delegate holds the only owning reference; the weak and the bare
    // pointer keep nothing alive. The delegate drops that reference inside its callback, while the
    // search is still running, and the search must nevertheless return properly. The expired weak
    // pointer then shows that nothing kept the finder beyond the call.
    delegate.held = finder;
    const std::weak_ptr<QVColorEntryFinder> weak = finder;
    QVColorEntryFinder *only = finder.get();
    finder.reset();
    dialogs.answerItemChooser(0);
    EXPECT_TRUE(only->findColorEntryWithString("Amber", nullptr, nullptr));
    EXPECT_EQ(delegate.chosen, QStringList{"ctx:R02"});
    EXPECT_TRUE(weak.expired());
}
