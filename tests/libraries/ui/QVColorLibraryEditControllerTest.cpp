// The colour library window: it opens in edit mode on the document's colours and on the last
// tab; every change of the document's list is one undo step that puts the value back into the
// same colour wherever it stands by then; view mode shows the shared library read-only but sorts;
// the favourites ("name | full name") belong to the document and mark it changed; the clipboard
// and row drags accept only what they should; the explore tab turns hues, finds the nearest
// colours and applies the explored colour through the document; the window closes with its
// document and only with it.
#include "libraries/ui/QVColorLibraryEditController.h"
#include "libraries/ColorTestSupport.h"
#include "libraries/QVLibraryRowsDrag.h"
#include "libraries/ui/LibraryWindowTest.h"
#include "libraries/ui/QVColorWell.h"
#include "libraries/ui/QVColorsView.h"
#include "platform/KeyedArchiver.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/TableDataSourceModel.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include "common/Screenshot.h"

namespace
{

QVColorEntryPtr colorEntry(const QString &name, const QString &fullName, const Color &color,
                           std::optional<double> transmission = std::nullopt)
{
    auto entry = QVColorEntry::colorEntry();
    entry->setName(name);
    entry->setFullName(fullName);
    entry->setColor(color);
    entry->setTransmission(transmission);
    entry->setTransmissionValues({10, 20, 30, 40, 50, 60, 70, 80, 90, 95});
    return entry;
}

class QVColorLibraryEditControllerTest : public LibraryWindowTest
{
protected:
    void SetUp() override
    {
        LibraryWindowTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(folder.filePath("colors")));
        ASSERT_TRUE(writeFile(folder.filePath("colors/shared.qvcolors"),
                              fileText(libraryXML({colorXML("L101", "Yellow", "1,1,0"),
                                                   colorXML("L106", "Primary Red", "1,0,0"),
                                                   colorXML("L119", "Dark Blue", "0,0,1"),
                                                   colorXML("L139", "Primary Green", "0,1,0")}))
                                  .toUtf8()));
        QVColorLibrary::initSharedLibraryWithStandardFiles({folder.path()});
        owner.colorList->setEntries({colorEntry("D1", "Doc Amber", Color(1, 0.6, 0.1), 45.5),
                                     colorEntry("D2", "Doc Lavender", Color(0.7, 0.6, 0.9), 80),
                                     colorEntry("D3", "Doc Cyan", Color(0, 0.9, 0.9))});
    }

    QVColorLibraryEditController *open()
    {
        makeWindow<QVColorLibraryEditController>();
        return static_cast<QVColorLibraryEditController *>(owner.colorWindow);
    }

    QStringList documentNames() const { return namesOf(owner.colorList->entries()); }

    // What a favourites menu offers, the hidden title left out and the separator as "----".
    static QStringList menuTitles(QToolButton *button)
    {
        QStringList titles;
        for (QAction *action : button->menu()->actions())
            if (action->isVisible())
                titles.append(action->isSeparator() ? action->text() : action->text().replace("&&", "&"));
        return titles;
    }

    static QAction *menuItem(QToolButton *button, const QString &title)
    {
        for (QAction *action : button->menu()->actions())
            if (action->text().replace("&&", "&") == title)
                return action;
        return nullptr;
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(QVColorLibraryEditControllerTest, OpensInEditModeOnTheDocumentsColorsAndShowsTheSelection)
{
    QVColorLibraryEditController *c = open();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(owner.colorRegistrations, 1);
    EXPECT_FALSE(c->libraryMode());
    EXPECT_TRUE(c->modeCell(0)->isChecked());
    EXPECT_EQ(c->libraryTableModel()->rowCount(), 3);
    EXPECT_EQ(c->tabView()->tabText(0), "Edit");

    // Nothing selected: a white well, an empty field, no spectrum rows.
    EXPECT_EQ(c->indexOfSelectedEntry(), -1);
    EXPECT_EQ(c->screenColorWell()->color(), Color::whiteColor());
    EXPECT_EQ(c->transmissionField()->text(), "");
    EXPECT_EQ(c->transmissionTableModel()->rowCount(), 0);

    // A fraction with one decimal, a whole number plain, none empty.
    const std::pair<qint64, QString> cases[] = {{0, "45.5"}, {1, "80"}, {2, ""}};
    for (const auto &[row, shown] : cases) {
        c->selectEntryAtIndex(row);
        EXPECT_EQ(c->transmissionField()->text(), shown) << row;
        EXPECT_EQ(c->screenColorWell()->color(), *owner.colorList->entryAtIndex(row)->color()) << row;
        EXPECT_EQ(c->transmissionTableModel()->rowCount(), 10);
    }
    // A second set-up changes nothing.
    c->awakeFromNib();
    EXPECT_EQ(owner.colorRegistrations, 1);
}

TEST_F(QVColorLibraryEditControllerTest, ModesSwitchListsAndEditing)
{
    QVColorLibraryEditController *c = open();
    c->modeCell(1)->click();
    EXPECT_TRUE(c->libraryMode());
    EXPECT_EQ(c->libraryTableModel()->rowCount(), 4);
    EXPECT_TRUE(c->addEntryButton()->isHidden());
    EXPECT_TRUE(c->deleteEntryButton()->isHidden());
    EXPECT_FALSE(c->screenColorWell()->isEnabled());
    EXPECT_EQ(c->tabView()->tabText(0), "View");
    c->selectEntryAtIndex(0);
    for (TableDataSourceModel *model : {c->libraryTableModel(), c->transmissionTableModel()})
        for (int column = 0; column < model->columnCount(); ++column)
            EXPECT_FALSE(model->flags(model->index(0, column)) & Qt::ItemIsEditable) << column;

    c->modeCell(0)->click();
    EXPECT_FALSE(c->libraryMode());
    EXPECT_EQ(c->libraryTableModel()->rowCount(), 3);
    EXPECT_FALSE(c->addEntryButton()->isHidden());
    EXPECT_TRUE(c->screenColorWell()->isEnabled());
    EXPECT_EQ(c->tabView()->tabText(0), "Edit");
    c->selectEntryAtIndex(0);
    EXPECT_TRUE(c->libraryTableModel()->flags(c->libraryTableModel()->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(c->transmissionTableModel()->flags(c->transmissionTableModel()->index(0, 1)) &
                Qt::ItemIsEditable);
    EXPECT_FALSE(c->transmissionTableModel()->flags(c->transmissionTableModel()->index(0, 0)) &
                 Qt::ItemIsEditable);
}

TEST_F(QVColorLibraryEditControllerTest, ReopensOnTheLastTab)
{
    QVColorLibraryEditController *c = open();
    EXPECT_EQ(c->selectedTabIdentifier(), "1");
    c->selectTabWithIdentifier("2");
    EXPECT_EQ(UserDefaults::standard().stringForKey(QVColorLibraryEditController::LastTabKey), "2");
    c->close();
    EXPECT_EQ(owner.colorWindow, nullptr);

    c = open();
    EXPECT_EQ(c->selectedTabIdentifier(), "2");
    c->selectTabWithIdentifier("1");
    EXPECT_EQ(UserDefaults::standard().stringForKey(QVColorLibraryEditController::LastTabKey), "1");
}

TEST_F(QVColorLibraryEditControllerTest, FavoritesMenuOffersWhatCanBeDone)
{
    QVColorLibraryEditController *c = open();
    QToolButton *button = c->favoritesButton();
    struct Case {
        QStringList favorites;
        qint64 selectedRow;
        QStringList offered;
    };
    const Case cases[] = {
        {{}, 0, {"Add Favorite"}},
        {{}, -1, {}},
        {{"L101 | Yellow"}, -1, {"L101 | Yellow", "----", "Delete Favorite"}},
        {{"L101 | Yellow", "D2 | Doc Lavender"},
         1,
         {"L101 | Yellow", "D2 | Doc Lavender", "----", "Add Favorite", "Delete Favorite"}},
    };
    for (const Case &test : cases) {
        owner.favorites = test.favorites;
        c->selectEntryAtIndex(test.selectedRow);
        c->buttonWillPopUp(button);
        EXPECT_EQ(menuTitles(button), test.offered) << test.favorites.join(",").toStdString();
    }
}

TEST_F(QVColorLibraryEditControllerTest, FavoritesSelectAcrossTheListsAndMarkTheDocumentChanged)
{
    QVColorLibraryEditController *c = open();
    QToolButton *button = c->favoritesButton();

    // Adding the same colour twice keeps one; each add marks the document changed.
    c->selectEntryAtIndex(1);
    for (int i = 0; i < 2; ++i) {
        c->buttonWillPopUp(button);
        c->favoritePopupSelectedItem(menuItem(button, "Add Favorite"));
    }
    EXPECT_EQ(owner.favorites, QStringList{"D2 | Doc Lavender"});
    EXPECT_GE(owner.changes, 1);

    // A shared colour selects in view mode, a document colour in edit mode; a text without the
    // separator, or naming no colour, selects nothing.
    owner.favorites = {"L119 | Dark Blue", "D3 | Doc Cyan", "L119 Dark Blue", "Gone | Nowhere"};
    struct Case {
        QString favorite;
        bool viewMode;
        QString selected;
    };
    const Case cases[] = {
        {"L119 | Dark Blue", true, "L119"},
        {"D3 | Doc Cyan", false, "D3"},
        {"L119 Dark Blue", false, "D3"},
        {"Gone | Nowhere", false, "D3"},
    };
    for (const Case &test : cases) {
        c->buttonWillPopUp(button);
        c->favoritePopupSelectedItem(menuItem(button, test.favorite));
        EXPECT_EQ(c->libraryMode(), test.viewMode) << test.favorite.toStdString();
        EXPECT_TRUE(c->modeCell(test.viewMode ? 1 : 0)->isChecked());
        ASSERT_NE(c->selectedEntry(), nullptr);
        EXPECT_EQ(c->selectedEntry()->name(), test.selected) << test.favorite.toStdString();
    }

    // The delete sheet: Cancel removes nothing and changes nothing; a choice removes that one.
    const int changes = owner.changes;
    dialogs.answerItemChooser(-1);
    c->buttonWillPopUp(button);
    c->favoritePopupSelectedItem(menuItem(button, "Delete Favorite"));
    EXPECT_EQ(owner.favorites.size(), 4);
    EXPECT_EQ(owner.changes, changes);
    ASSERT_EQ(dialogs.itemChoosers().size(), 1);
    EXPECT_EQ(dialogs.itemChoosers().first().message, "Choose favorite to delete:");
    EXPECT_EQ(dialogs.itemChoosers().first().items, owner.favorites);

    dialogs.answerItemChooser(1);
    c->chooseFavoriteToRemove();
    EXPECT_EQ(owner.favorites, (QStringList{"L119 | Dark Blue", "L119 Dark Blue", "Gone | Nowhere"}));
    EXPECT_EQ(owner.changes, changes + 1);
}

TEST_F(QVColorLibraryEditControllerTest, CellEditsUndoIntoTheSameColorWhereverItStands)
{
    QVColorLibraryEditController *c = open();
    TableDataSourceModel *table = c->libraryTableModel();
    const QVColorEntryPtr d1 = owner.colorList->entryAtIndex(0);

    ASSERT_TRUE(table->setData(table->index(0, 0), "D1-new"));
    endEvent();
    EXPECT_EQ(d1->name(), "D1-new");
    // The colour moves to the end and another row is selected before the undo.
    owner.colorList->setEntries({owner.colorList->entryAtIndex(2), owner.colorList->entryAtIndex(1), d1});
    c->updatedColors();
    c->selectEntryAtIndex(0);
    owner.undo();
    EXPECT_EQ(d1->name(), "D1");
    EXPECT_EQ(documentNames(), (QStringList{"D3", "D2", "D1"}));

    // Screen colour, transmission and a spectrum value, each undone into the same colour.
    c->selectEntryAtIndex(2);
    c->screenColorWell()->setColor(Color(0, 0, 0));
    c->screenColorChange();
    endEvent();
    c->transmissionField()->setText("12.5");
    c->transmissionValueChange();
    endEvent();
    TableDataSourceModel *values = c->transmissionTableModel();
    ASSERT_TRUE(values->setData(values->index(3, 1), "44"));
    endEvent();
    EXPECT_EQ(d1->color(), Color(0, 0, 0));
    EXPECT_EQ(d1->transmission(), 12.5);
    EXPECT_EQ(d1->transmissionValueAtIndex(3), 44);
    EXPECT_EQ(c->transmissionField()->text(), "12.5");

    c->selectEntryAtIndex(0);
    owner.undo();
    EXPECT_EQ(d1->transmissionValueAtIndex(3), 40);
    owner.undo();
    EXPECT_EQ(d1->transmission(), 45.5);
    owner.undo();
    EXPECT_EQ(d1->color(), Color(1, 0.6, 0.1));
    EXPECT_EQ(owner.colorList->entryAtIndex(0)->color(), Color(0, 0.9, 0.9));

    // Text that is not a number changes nothing and shows the value again.
    c->selectEntryAtIndex(2);
    c->transmissionField()->setText("lots");
    c->transmissionValueChange();
    EXPECT_EQ(d1->transmission(), 45.5);
    EXPECT_EQ(c->transmissionField()->text(), "45.5");
}

TEST_F(QVColorLibraryEditControllerTest, SortUndoRestoresTheOrderAndKeepsColorsAddedSince)
{
    QVColorLibraryEditController *c = open();
    c->sortColorsByFullName();
    endEvent();
    EXPECT_EQ(documentNames(), (QStringList{"D1", "D3", "D2"}));
    // An import through the key adds colours without undo.
    owner.colorList->insertEntry(colorEntry("D9", "Imported", Color(0.2, 0.2, 0.2)), 1);
    c->updatedColors();
    owner.undo();
    EXPECT_EQ(documentNames(), (QStringList{"D1", "D2", "D3", "D9"}));
    owner.redo();
    EXPECT_EQ(documentNames(), (QStringList{"D1", "D9", "D3", "D2"}));

    // Sorting also works on the shared library, and its undo restores that list.
    c->modeCell(1)->click();
    const QStringList shared = namesOf(QVColorLibrary::sharedQVColorLibrary()->entries());
    c->sortColorsByHue();
    endEvent();
    EXPECT_NE(namesOf(QVColorLibrary::sharedQVColorLibrary()->entries()), shared);
    c->modeCell(0)->click();
    owner.undo();
    EXPECT_EQ(namesOf(QVColorLibrary::sharedQVColorLibrary()->entries()), shared);
}

TEST_F(QVColorLibraryEditControllerTest, AddDeleteCopyAndPasteAtTheSelectedRow)
{
    QVColorLibraryEditController *c = open();
    // Nothing selected: a new colour goes to row 0.
    c->addEntry();
    endEvent();
    EXPECT_EQ(owner.colorList->count(), 4);
    owner.undo();
    EXPECT_EQ(documentNames(), (QStringList{"D1", "D2", "D3"}));

    // Copy a shared colour, paste it into the document's list at the selected row.
    c->modeCell(1)->click();
    c->selectEntryAtIndex(2);
    c->copy();
    c->paste(); // view mode: refused
    EXPECT_EQ(QVColorLibrary::sharedQVColorLibrary()->count(), 4);
    c->modeCell(0)->click();
    c->selectEntryAtIndex(1);
    c->paste();
    endEvent();
    EXPECT_EQ(documentNames(), (QStringList{"D1", "L119", "D2", "D3"}));
    EXPECT_EQ(owner.colorList->entryAtIndex(1)->fullName(), "Dark Blue");
    c->selectEntryAtIndex(-1);
    c->paste();
    endEvent();
    EXPECT_EQ(documentNames().first(), "L119");

    // Delete the selected colour; undo puts it back at its row.
    c->selectEntryAtIndex(2);
    c->deleteEntry();
    endEvent();
    EXPECT_EQ(documentNames(), (QStringList{"L119", "D1", "D2", "D3"}));
    owner.undo();
    EXPECT_EQ(documentNames(), (QStringList{"L119", "D1", "L119", "D2", "D3"}));
}

TEST_F(QVColorLibraryEditControllerTest, ClipboardAcceptsOnlyAColorEntry)
{
    QVColorLibraryEditController *c = open();
    const auto paste = [&](QMimeData *data) {
        QGuiApplication::clipboard()->setMimeData(data);
        c->selectEntryAtIndex(-1);
        c->paste();
        return documentNames();
    };
    const QStringList before = documentNames();

    auto *other = new QMimeData;
    other->setText("L101");
    EXPECT_EQ(paste(other), before);

    // Another archived class under the colour's type, and bytes that are no archive.
    auto *wrongClass = new QMimeData;
    wrongClass->setData(QVColorLibraryEditController::ColorEntryPasteboardType,
                        *KeyedArchiver::archivedData(ArchivableRef(QVColorLibrary::library())));
    EXPECT_EQ(paste(wrongClass), before);
    for (const QByteArray &bytes : {QByteArray(), QByteArray("\xa1\x61\x61", 3), QByteArray(4096, '\xff')}) {
        auto *damaged = new QMimeData;
        damaged->setData(QVColorLibraryEditController::ColorEntryPasteboardType, bytes);
        EXPECT_EQ(paste(damaged), before);
    }
    // A truncated colour.
    QMimeData *whole =
        QVColorLibraryEditController::pasteboardDataForEntry(*owner.colorList->entryAtIndex(0));
    QByteArray bytes = whole->data(QVColorLibraryEditController::ColorEntryPasteboardType);
    delete whole;
    auto *truncated = new QMimeData;
    truncated->setData(QVColorLibraryEditController::ColorEntryPasteboardType, bytes.left(bytes.size() / 2));
    EXPECT_EQ(paste(truncated), before);
}

TEST_F(QVColorLibraryEditControllerTest, RowDragsReorderOnlyFromTheirTableAndMarkTheDocumentChanged)
{
    QVColorLibraryEditController *c = open();
    TableDataSourceModel *table = c->libraryTableModel();
    const QString type = QVColorLibraryEditController::ColorEntryTableDragType;

    // Row 0 dropped before row 2 lands at index 1; no undo, but the plot has changed.
    std::unique_ptr<QMimeData> drag(table->mimeData({table->index(0, 0)}));
    ASSERT_NE(drag, nullptr);
    EXPECT_TRUE(table->canDropMimeData(drag.get(), Qt::MoveAction, 2, 0, QModelIndex()));
    table->dropMimeData(drag.get(), Qt::MoveAction, 2, 0, QModelIndex());
    EXPECT_EQ(documentNames(), (QStringList{"D2", "D1", "D3"}));
    EXPECT_EQ(c->indexOfSelectedEntry(), 1);
    EXPECT_EQ(owner.changes, 1);
    EXPECT_FALSE(owner.undoStack->canUndo());

    // Rows outside the list are ignored; data from elsewhere or under another type is refused.
    std::unique_ptr<QMimeData> outside(QVLibraryRowsDrag::writeRows(type, {2, 7, -3}, table));
    table->dropMimeData(outside.get(), Qt::MoveAction, 0, 0, QModelIndex());
    EXPECT_EQ(documentNames(), (QStringList{"D3", "D2", "D1"}));
    QMimeData foreign;
    foreign.setData(type, drag->data(type));
    EXPECT_FALSE(table->canDropMimeData(&foreign, Qt::MoveAction, 0, 0, QModelIndex()));
    std::unique_ptr<QMimeData> notRows(QVLibraryRowsDrag::writeRows(type, {}, table));
    notRows->setData(type, QByteArray("garbage"));
    table->dropMimeData(notRows.get(), Qt::MoveAction, 0, 0, QModelIndex());
    EXPECT_EQ(documentNames(), (QStringList{"D3", "D2", "D1"}));
    EXPECT_EQ(owner.changes, 2);

    // View mode writes no rows and takes no drop; a list of one refuses.
    c->modeCell(1)->click();
    EXPECT_EQ(table->mimeData({table->index(0, 0)}), nullptr);
    EXPECT_FALSE(table->canDropMimeData(drag.get(), Qt::MoveAction, 0, 0, QModelIndex()));
    c->modeCell(0)->click();
    owner.colorList->setEntries({owner.colorList->entryAtIndex(0)});
    c->updatedColors();
    std::unique_ptr<QMimeData> single(QVLibraryRowsDrag::writeRows(type, {0}, table));
    table->dropMimeData(single.get(), Qt::MoveAction, 1, 0, QModelIndex());
    EXPECT_EQ(owner.changes, 2);
}

TEST_F(QVColorLibraryEditControllerTest, ViewModeRefusesEveryChangeButSorting)
{
    QVColorLibraryEditController *c = open();
    c->modeCell(1)->click();
    c->selectEntryAtIndex(0);
    const QVColorEntryPtr shared = c->selectedEntry();
    const QStringList names = namesOf(QVColorLibrary::sharedQVColorLibrary()->entries());
    TableDataSourceModel *table = c->libraryTableModel();

    EXPECT_FALSE(table->setData(table->index(0, 0), "X"));
    c->addEntry();
    c->deleteEntry();
    c->setColor(Color(0, 0, 0), shared);
    c->setTransmission(3, shared);
    c->cut();
    EXPECT_EQ(shared->name(), "L101");
    EXPECT_EQ(shared->color(), Color(1, 1, 0));
    EXPECT_EQ(namesOf(QVColorLibrary::sharedQVColorLibrary()->entries()), names);
    EXPECT_FALSE(owner.undoStack->canUndo());
}

TEST_F(QVColorLibraryEditControllerTest, FindSelectsASharedMatchInViewMode)
{
    QVColorLibraryEditController *c = open();
    c->findColor("L139");
    EXPECT_TRUE(c->libraryMode());
    ASSERT_NE(c->selectedEntry(), nullptr);
    EXPECT_EQ(c->selectedEntry()->name(), "L139");
    c->findColor("D2");
    EXPECT_FALSE(c->libraryMode());
    EXPECT_EQ(c->selectedEntry()->name(), "D2");

    // The prefixes sheet fills the prefixes field on OK only.
    dialogs.answerTextEntry(QString("L1##"));
    dialogs.answerTextEntry(std::nullopt);
    c->setSearchPrefixes();
    endEvent();
    c->setSearchPrefixes();
    endEvent();
    EXPECT_EQ(c->prefixesField()->text(), "L1##");
    ASSERT_EQ(dialogs.textEntries().size(), 2);
    EXPECT_EQ(dialogs.textEntries().first().message, "Limit search to names that begin with:");
}

TEST_F(QVColorLibraryEditControllerTest, HueOffsetsWrapAroundTheCircle)
{
    struct Case {
        double hue;
        int swatch; // index into HueOffsets
        double expected;
    };
    const Case cases[] = {
        {0.1, 0, 0.933}, {0.1, 2, 0.6}, {0.1, 5, 0.06}, {0.1, 6, 0.14}, {0.5, 2, 0.0}, {0.9, 6, 0.94},
    };
    for (const Case &test : cases) {
        const Color turned = QVColorLibraryEditController::colorFromColor(
            Color::colorWithHue(test.hue, 1, 1), QVColorLibraryEditController::HueOffsets[test.swatch]);
        double hue = 0, saturation = 0, brightness = 0;
        turned.getHue(&hue, &saturation, &brightness);
        // Hue 0 and 1 are the same red.
        EXPECT_NEAR(std::fmod(hue, 1.0), test.expected, 1e-3) << test.hue << " " << test.swatch;
        EXPECT_NEAR(saturation, 1, 1e-6);
        EXPECT_EQ(turned.alphaComponent(), 1);
    }
}

TEST_F(QVColorLibraryEditControllerTest, ExploreFindsTheNearestColorsAndTheFavorites)
{
    QVColorLibraryEditController *c = open();
    // A colour among the candidates is its own nearest, so the alternatives are the next two.
    c->setExploreColorEntry(QVColorLibrary::sharedQVColorLibrary()->entryForName("L106"));
    EXPECT_EQ(c->exploreNameField()->text(), "L106");
    EXPECT_EQ(c->exploreFullNameField()->text(), "Primary Red");
    ASSERT_NE(c->exploreFirstAltEntry(), nullptr);
    EXPECT_EQ(c->exploreFirstAltEntry()->name(), "D1");
    EXPECT_EQ(c->exploreFirstAltField()->text(), "D1 Doc Amber");
    EXPECT_EQ(c->exploreSecondAltEntry()->name(), "L101");
    EXPECT_EQ(c->firstAltSwatch()->color(), Color(1, 0.6, 0.1));
    EXPECT_NEAR(c->hueSwatch(2)->color().hueComponent(), 0.5, 1e-3);

    // Picking a colour with one candidate makes it the main colour and leaves the alternatives.
    c->prefixesField()->setText("L119");
    c->exploreColorWell()->setColor(Color(1, 1, 1));
    c->exploreColorWellChanged();
    EXPECT_EQ(c->exploreMainEntry()->name(), "L119");
    EXPECT_EQ(c->exploreFirstAltEntry()->name(), "D1");
    EXPECT_EQ(c->exploreSecondAltEntry()->name(), "L101");
    c->prefixesField()->clear();

    // Favourite swatches: the favourites' colours, white past them; clicking one past them
    // explores the colour nearest to white.
    owner.favorites = {"L139 | Primary Green", "Gone | Nowhere"};
    c->setupExploreFavoriteSwatches();
    EXPECT_EQ(c->favoriteSwatches().at(0)->color(), Color(0, 1, 0));
    for (int i = 1; i < QVColorLibraryEditController::FavoriteSwatchCount; ++i)
        EXPECT_EQ(c->favoriteSwatches().at(i)->color(), Color::whiteColor()) << i;
    c->swatchSelected(c->favoriteSwatches().at(0));
    EXPECT_EQ(c->exploreMainEntry()->name(), "L139");
    c->swatchSelected(c->favoriteSwatches().at(5));
    EXPECT_EQ(c->exploreMainEntry()->name(), "D2");

    // Adding from the explore menu colours the next swatch at once.
    c->buttonWillPopUp(c->exploreFavoritesButton());
    c->exploreFavoritePopupSelectedItem(menuItem(c->exploreFavoritesButton(), "Add Favorite"));
    EXPECT_EQ(owner.favorites.last(), "D2 | Doc Lavender");
    EXPECT_EQ(c->favoriteSwatches().at(2)->color(), Color(0.7, 0.6, 0.9));
}

TEST_F(QVColorLibraryEditControllerTest, ExploreAppliesTheMainColorThroughTheDocument)
{
    QVColorLibraryEditController *c = open();
    // No main colour: nothing is asked.
    c->useColor();
    c->setStroke();
    c->setFill();
    EXPECT_TRUE(owner.usedColors.isEmpty());
    EXPECT_FALSE(owner.stroke || owner.fill);

    c->selectEntryAtIndex(1);
    c->selectTabWithIdentifier("2");
    ASSERT_NE(c->exploreMainEntry(), nullptr);
    c->useColor();
    c->setStroke();
    c->setFill();
    EXPECT_EQ(owner.usedColors, QStringList{"D2"});
    EXPECT_EQ(owner.stroke, Color(0.7, 0.6, 0.9));
    EXPECT_EQ(owner.fill, Color(0.7, 0.6, 0.9));

    // Back on the library tab the explored colour is selected, in the mode of its list.
    c->setExploreColorEntry(QVColorLibrary::sharedQVColorLibrary()->entryForName("L101"));
    c->selectTabWithIdentifier("1");
    EXPECT_TRUE(c->libraryMode());
    EXPECT_EQ(c->selectedEntry()->name(), "L101");
}

TEST_F(QVColorLibraryEditControllerTest, ClosesWithItsDocumentOnly)
{
    for (const QString &name : {QVLibraryEditorOwner::DocumentCloseNotification,
                                QVLibraryEditorOwner::HideAuxWindowsNotification}) {
        QVColorLibraryEditController *c = open();
        c->showWindow();
        LibraryEditorOwnerFake other;
        other.postClose(name);
        EXPECT_EQ(owner.colorWindow, c);
        EXPECT_TRUE(c->windowForTitle()->isVisible());

        owner.postClose(name);
        EXPECT_EQ(owner.colorWindow, nullptr) << name.toStdString();
        EXPECT_FALSE(c->windowForTitle()->isVisible());
        EXPECT_EQ(c->editorOwner(), nullptr);
        window.reset();
    }
}

TEST_F(QVColorLibraryEditControllerTest, Screenshots)
{
    // The shipped filters as the shared library.
    QVColorLibrary::initSharedLibraryWithStandardFiles({Paths::resourcesFolder()});
    QVColorLibraryEditController *c = open();
    c->setWindowTitle("Plot-Color Library");
    const QVColorEntryPtr shared = QVColorLibrary::sharedQVColorLibrary()->entryAtIndex(3);
    ASSERT_NE(shared, nullptr);
    owner.favorites = {shared->name() + " | " + shared->fullName(), "D2 | Doc Lavender"};
    c->selectEntryAtIndex(0);
    saveScreenshot(*c->windowForTitle(), "color_library_edit");
    c->modeCell(1)->click();
    c->selectEntryAtIndex(1);
    saveScreenshot(*c->windowForTitle(), "color_library_view");
    c->selectEntryAtIndex(11);
    c->selectTabWithIdentifier("2");
    saveScreenshot(*c->windowForTitle(), "color_library_explore");
}
