// Guards the information outline's model: the shown categories are the database's but the
// first, each holding its entries in report order, and a key in no shown category never shows;
// category rows are bold with no value and no check; the check is the merged label state (mixed
// when the objects differ) and a click on it removes the label only where all show it; a typed
// value goes to the selection, a typed colour after its search, which comes once the table's
// commit is over (one match gives the entry's name, none the text, several a chooser whose
// cancel applies nothing and whose choice goes to the objects the edit began with); nothing happens with
// nothing selected; row heights follow the value's lines; open categories are kept in the user defaults; a
// copy of an entry keeps its kind and takes a label state nobody reported as not shown.
#include "../database/KeyTestSupport.h"
#include "ChooserWithSideEffect.h"
#include "SelectionFakes.h"

#include "document/QVDocument.h"
#include "inspector/QVLightInfoProperty.h"
#include "inspector/QVPositionInfoProperty.h"
#include "inspector/QVSelectionInfoProperties.h"
#include "inspector/QVSelectionInfoProperty.h"
#include "libraries/QVColorEntry.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"
#include "text/QVChannelTextField.h"

#include <QFont>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <typeinfo>

namespace
{

class QVSelectionInfoPropertiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureSharedFieldDatabase();
        document.setKey(std::make_shared<QVKey>());
        database = document.databaseManager();
        ASSERT_NE(database, nullptr);
        ASSERT_GT(database->numberOfCategories(), 2);
        Dialogs::setShared(&dialogs);
    }
    void TearDown() override
    {
        model.setSelectionManager(nullptr);
        Dialogs::setShared(nullptr);
        EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join("; ").toStdString();
        EXPECT_EQ(dialogs.unansweredCount(), 0);
    }

    // The document's own colours.
    void useColors(const QStringList &names)
    {
        QVColorEntryList entries;
        for (const QString &name : names) {
            auto entry = QVColorEntry::colorEntry();
            entry->setName(name);
            entry->setFullName(name + " Zqx");
            entries.append(entry);
        }
        auto library = QVColorLibrary::library();
        library->setEntries(entries);
        document.key()->setColors(library);
    }

    QVariant value(const QString &key) const { return model.indexForKey(key, 1).data(); }

    QVDocument document;
    const QVDatabaseManager *database = nullptr;
    InfoReportingSelection selection{&document};
    QVSelectionInfoProperties model;
    ChooserWithSideEffect dialogs;
};

} // namespace

TEST_F(QVSelectionInfoPropertiesTest, CategoriesButTheFirstHoldTheirEntriesInReportOrder)
{
    // "intensity" sits in the first category, which is never shown; "zz_none" in no category.
    selection.selectReporters({{{"color", "R02"}, {"intensity", "50"}, {"chan", "1"}, {"zz_none", "x"}},
                               {{"foc_x", "3"}, {"chan", "1"}}});
    model.setSelectionManager(&selection);

    const int shown = int(database->numberOfCategories()) - 1;
    ASSERT_EQ(model.rowCount(), shown);
    EXPECT_EQ(model.columnCount(), 3);
    for (int row = 0; row < shown; ++row) {
        const QModelIndex category = model.index(row, 0);
        EXPECT_EQ(category.data().toString(), database->categoryForCategoryIndex(row));
        EXPECT_TRUE(category.data(Qt::FontRole).value<QFont>().bold());
        EXPECT_TRUE(model.hasChildren(category));
        for (int column = 1; column < 3; ++column) {
            EXPECT_FALSE(model.index(row, column).data().isValid());
            EXPECT_FALSE(model.index(row, column).data(Qt::CheckStateRole).isValid())
                << "no check on a category";
            EXPECT_FALSE(model.flags(model.index(row, column)) &
                         (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
        }
    }

    // The Instrument category lists colour before channel, as reported.
    const qint64 instrument = database->categoryIndexForKey("chan");
    ASSERT_EQ(database->categoryIndexForKey("color"), instrument);
    const QModelIndex parent = model.indexForCategory(instrument);
    ASSERT_EQ(model.rowCount(parent), 2);
    EXPECT_EQ(model.index(0, 0, parent).data().toString(), database->humanKeyForLightInfoKey("color"));
    EXPECT_EQ(model.index(1, 1, parent).data(), "1");
    EXPECT_EQ(model.parent(model.index(1, 2, parent)), parent);
    EXPECT_EQ(model.indexForKey("foc_x").parent().row(), database->categoryIndexForKey("foc_x"));

    // Listed, but shown nowhere.
    for (const char *hidden : {"intensity", "zz_none"}) {
        EXPECT_NE(model.propertyForKey(hidden), nullptr) << hidden;
        EXPECT_FALSE(model.indexForKey(hidden).isValid()) << hidden;
    }
    int shownEntries = 0;
    for (int row = 0; row < shown; ++row)
        shownEntries += model.rowCount(model.index(row, 0));
    EXPECT_EQ(shownEntries, 3);

    // Detached: nothing at all.
    model.setSelectionManager(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(QVSelectionInfoPropertiesTest, TheCheckIsTheMergedLabelStateAndAClickRemovesOnlyWhereAllShowIt)
{
    struct Case {
        const char *what;
        QList<bool> labels; // the channel label of each selected object
        Qt::CheckState shown;
        bool removes;
    } const cases[] = {
        {"one without", {false}, Qt::Unchecked, false},
        {"one with", {true}, Qt::Checked, true},
        {"both with", {true, true}, Qt::Checked, true},
        {"one of two", {true, false}, Qt::PartiallyChecked, false},
        {"one of three", {false, false, true}, Qt::PartiallyChecked, false},
    };
    for (const Case &c : cases) {
        QList<QList<InfoReport>> reports;
        for (bool label : c.labels)
            reports.append({{"chan", "1", label}});
        selection.selectReporters(reports);
        selection.added.clear();
        selection.removed.clear();
        model.setSelectionManager(&selection);
        const QModelIndex check = model.indexForKey("chan", QVSelectionInfoProperties::LabelColumnIndex);
        EXPECT_EQ(check.data(Qt::CheckStateRole).toInt(), c.shown) << c.what;
        EXPECT_TRUE(model.flags(check) & Qt::ItemIsUserCheckable);
        // Whatever state the click delivers, the label state decides.
        EXPECT_TRUE(model.setData(check, Qt::Unchecked, Qt::CheckStateRole));
        EXPECT_EQ(selection.removed, c.removes ? QStringList{"chan"} : QStringList()) << c.what;
        EXPECT_EQ(selection.added, c.removes ? QStringList() : QStringList{"chan"}) << c.what;
    }
}

TEST(QVSelectionInfoPropertyTest, ACopyKeepsItsKindAndTakesAnUnreportedLabelStateAsNotShown)
{
    const std::function<std::shared_ptr<QVSelectionInfoProperty>()> kinds[] = {
        [] { return std::make_shared<QVSelectionInfoProperty>(); },
        [] { return std::make_shared<QVLightInfoProperty>(); },
        [] { return std::make_shared<QVPositionInfoProperty>(); },
    };
    struct Case {
        const char *what;
        std::optional<bool> reported; // the original's one report, if any
        int afterShown;               // the copy's state once a shown label is merged in
    } const cases[] = {
        {"unreported", std::nullopt, QVSelectionInfoProperty::Mixed},
        {"not shown", false, QVSelectionInfoProperty::Mixed},
        {"shown", true, QVSelectionInfoProperty::Shown},
    };
    for (const auto &make : kinds) {
        for (const Case &c : cases) {
            const auto original = make();
            original->setKey(QStringLiteral("chan"));
            original->setObject(QStringLiteral("7"));
            if (c.reported)
                original->setHasTextFieldWithBool(*c.reported);
            const auto copy = std::dynamic_pointer_cast<QVSelectionInfoProperty>(original->copyProperty());
            ASSERT_TRUE(copy) << c.what;
            EXPECT_EQ(typeid(*copy), typeid(*original)) << c.what;
            EXPECT_EQ(copy->key(), QStringLiteral("chan"));
            EXPECT_EQ(copy->object(), QVariant(QStringLiteral("7")));
            EXPECT_EQ(copy->textFieldStatus(), original->textFieldStatus()) << c.what;
            copy->setHasTextField(QVSelectionInfoProperty::Shown);
            EXPECT_EQ(copy->textFieldStatus(), c.afterShown) << c.what;
        }
    }
}

TEST_F(QVSelectionInfoPropertiesTest, ATypedValueGoesToTheSelectionFromTheValueColumnOnly)
{
    selection.selectReporters({{{"chan", "1"}, {"use", "Wash"}}, {{"chan", "2"}}});
    model.setSelectionManager(&selection);
    EXPECT_TRUE(model.indexForKey("chan").data().toString().endsWith(" (...)"));

    const QModelIndex name = model.indexForKey("chan", 0);
    const QModelIndex chan = model.indexForKey("chan", 1);
    EXPECT_FALSE(model.shouldEditItem(name));
    EXPECT_FALSE(model.shouldEditItem(model.index(0, 1)));
    EXPECT_FALSE(model.editing());
    EXPECT_TRUE(model.shouldEditItem(chan));
    EXPECT_TRUE(model.editing());

    // While the value is handed over every cell is blank.
    model.setEndingEdit(true);
    EXPECT_FALSE(chan.data().isValid());
    EXPECT_FALSE(model.index(0, 0).data().isValid());
    EXPECT_TRUE(model.setData(chan, "12", Qt::EditRole));
    EXPECT_FALSE(model.endingEdit());
    EXPECT_EQ(selection.applied, (QList<std::pair<QString, QVariant>>{{"chan", "12"}}));

    EXPECT_FALSE(model.setData(name, "x", Qt::EditRole));
    EXPECT_FALSE(model.setData(model.index(0, 1), "x", Qt::EditRole)) << "a category row takes nothing";
    EXPECT_EQ(selection.applied.size(), 1);

    // Nothing selected: edits, toggles and colours change nothing. The entry is kept from before.
    const auto entry = model.propertyForKey("use");
    selection.selectReporters({});
    model.setData(chan, "13", Qt::EditRole);
    EXPECT_EQ(selection.applied.size(), 1);
    model.toggleTextFieldStatusForSelectionProperty(
        *std::dynamic_pointer_cast<QVSelectionInfoProperty>(entry));
    EXPECT_TRUE(selection.added.isEmpty());
    model.setSelectionManager(&selection);
    EXPECT_FALSE(model.indexForKey("chan").isValid());
}

TEST_F(QVSelectionInfoPropertiesTest, ATypedColourIsLookedUpFirst)
{
    useColors({"Zq01", "Zq02", "Zq030", "Lz5"});
    struct Case {
        const char *what;
        QString typed;
        int chooser; // the item chosen; -1 cancels; -2 no chooser
        QList<std::pair<QString, QVariant>> applied;
    } const cases[] = {
        {"one match: its name", "Lz", -2, {{"color", "Lz5"}}},
        {"the exact name", "Zq01", -2, {{"color", "Zq01"}}},
        {"no match: the text", "Blue 99", -2, {{"color", "Blue 99"}}},
        {"several, the second chosen", "Zq0", 1, {{"color", "Zq02"}}},
        {"several, the typed text chosen", "Zq0", 4, {{"color", "Zq0"}}},
        {"several, cancelled", "Zq0", -1, {}},
    };
    for (const Case &c : cases) {
        selection.selectReporters({{{"color", "R02"}}, {{"color", "R02"}}});
        selection.applied.clear();
        model.setSelectionManager(&selection);
        const qsizetype choosers = dialogs.itemChoosers().size();
        if (c.chooser != -2)
            dialogs.answerItemChooser(c.chooser);
        model.setData(model.indexForKey("color", 1), c.typed, Qt::EditRole);
        // Nothing inside the table's commit: the search comes once it is over.
        EXPECT_EQ(dialogs.itemChoosers().size(), choosers) << c.what;
        EXPECT_TRUE(selection.applied.isEmpty()) << c.what;
        RunLoop::runUntilIdle();
        EXPECT_EQ(dialogs.itemChoosers().size(), choosers + (c.chooser != -2 ? 1 : 0)) << c.what;
        EXPECT_EQ(selection.applied, c.applied) << c.what;
        EXPECT_TRUE(selection.appliedToObjects.isEmpty()) << c.what;
    }
    // The chooser lists the matches, a line, and the typed text.
    EXPECT_EQ(dialogs.itemChoosers().last().items.size(), 5);
}

TEST_F(QVSelectionInfoPropertiesTest, AChosenColourGoesToTheObjectsTheEditBeganWith)
{
    useColors({"Zq01", "Zq02"});
    selection.selectReporters({{{"color", "R02"}}, {{"color", "R02"}}});
    const QList<std::shared_ptr<QVShape>> edited = selection.selection();
    model.setSelectionManager(&selection);
    const QModelIndex color = model.indexForKey("color", 1);

    // The find panel selects another object while the chooser is up; the list follows it.
    dialogs.whileOpen = [&] {
        selection.selectReporters({{{"color", "G1"}}});
        model.setSelectionManager(&selection);
    };
    dialogs.answerItemChooser(1);
    model.setData(color, "Zq0", Qt::EditRole);
    RunLoop::runUntilIdle();
    EXPECT_TRUE(selection.applied.isEmpty()) << "not to the new selection";
    ASSERT_EQ(selection.appliedToObjects.size(), 1);
    EXPECT_EQ(selection.appliedToObjects.at(0).first, "Zq02");
    EXPECT_EQ(selection.appliedToObjects.at(0).second, edited);

    // The document closes under the chooser: the choice is dropped.
    selection.selectReporters({{{"color", "R02"}}});
    model.setSelectionManager(&selection);
    dialogs.whileOpen = [&] { model.setSelectionManager(nullptr); };
    dialogs.answerItemChooser(0);
    model.setData(model.indexForKey("color", 1), "Zq0", Qt::EditRole);
    RunLoop::runUntilIdle();
    EXPECT_TRUE(selection.applied.isEmpty());
    EXPECT_EQ(selection.appliedToObjects.size(), 1);

    // The document closes before the search: nothing is searched for.
    selection.selectReporters({{{"color", "R02"}}});
    model.setSelectionManager(&selection);
    const qsizetype choosers = dialogs.itemChoosers().size();
    model.setData(model.indexForKey("color", 1), "Zq0", Qt::EditRole);
    model.setSelectionManager(nullptr);
    RunLoop::runUntilIdle();
    EXPECT_EQ(dialogs.itemChoosers().size(), choosers);
    EXPECT_TRUE(selection.applied.isEmpty());
}

TEST_F(QVSelectionInfoPropertiesTest, RowsAreOneHeightPerLineAndGrowWhileTyped)
{
    selection.selectReporters({{{"use", "a\nb\nc"}, {"chan", "1"}}});
    model.setSelectionManager(&selection);
    const QModelIndex purpose = model.indexForKey("use", 1);
    const QModelIndex chan = model.indexForKey("chan", 1);
    EXPECT_EQ(model.heightOfRowByItem(purpose, 17), 3 * 17);
    EXPECT_EQ(model.heightOfRowByItem(chan, 17), 17);
    EXPECT_EQ(model.heightOfRowByItem(model.index(0, 0), 17), 17) << "a category row";

    // Typing a fourth line: one more row height and 2 points for each line feed.
    model.controlTextDidBeginEditing(purpose, "a\nb\nc");
    EXPECT_EQ(model.heightOfRowByItem(purpose, 17), 3 * 17 + 4);
    model.controlTextDidChange("a\nb\nc\nd");
    EXPECT_EQ(model.heightOfRowByItem(model.indexForKey("use", 0), 17), 4 * 17 + 6);
    EXPECT_EQ(model.heightOfRowByItem(chan, 17), 17) << "other rows keep theirs";
    model.controlTextDidEndEditing();
    EXPECT_EQ(model.heightOfRowByItem(purpose, 17), 3 * 17);
}

TEST_F(QVSelectionInfoPropertiesTest, OpenCategoriesAreKeptInTheUserDefaults)
{
    EXPECT_FALSE(QVSelectionInfoProperties::categoryIsExpanded(2)) << "never stored reads closed";
    QVSelectionInfoProperties::setCategoryExpanded(2, true);
    EXPECT_EQ(UserDefaults::standard().objectForKey("insp_cat_expand_2"), QVariant(true));
    EXPECT_TRUE(QVSelectionInfoProperties::categoryIsExpanded(2));
    QVSelectionInfoProperties::setCategoryExpanded(2, false);
    EXPECT_FALSE(QVSelectionInfoProperties::categoryIsExpanded(2));
}

// A channel field reports its channel with its console mode as the label state, so that it
// merges with an instrument's "chan" as another instrument would.
TEST_F(QVSelectionInfoPropertiesTest, AChannelFieldReportsItsChannelWithItsLabelState)
{
    class WithField : public InfoReportingSelection
    {
    public:
        using InfoReportingSelection::InfoReportingSelection;
        std::shared_ptr<QVChannelTextField> field = std::make_shared<QVChannelTextField>();
        void addToInfoProperties(QVShapeSelectionProperties &properties) override
        {
            InfoReportingSelection::addToInfoProperties(properties);
            field->addToInfoProperties(properties, true);
        }
    };
    WithField both{&document};
    both.field->initForAlgorithm();
    both.field->setChannelString(QStringLiteral("12"));
    for (const bool console : {false, true}) {
        both.field->setConsoleMode(console);
        both.selectReporters({{{"chan", "12", true}}});
        model.setSelectionManager(&both);
        const QModelIndex check = model.indexForKey("chan", QVSelectionInfoProperties::LabelColumnIndex);
        EXPECT_EQ(check.data(Qt::CheckStateRole).toInt(), console ? Qt::Checked : Qt::PartiallyChecked);
        EXPECT_EQ(value("chan"), QVariant("12"));
    }
    model.setSelectionManager(nullptr);
}
