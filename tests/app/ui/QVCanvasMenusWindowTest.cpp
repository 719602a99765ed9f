// Guards the canvas's menus in the real document window, as a new user meets them: every canvas
// command sits in a menu someone answers and no key is given twice; opening a menu with
// nothing, one or three objects selected enables, marks and titles its items by the canvas's
// rules; a handful of commands work from the menus (select all, align with nothing selected, the
// grid toggle, a zoom preset, lock and its undo, choosing a layer); with a section tab selected
// the commands reach the section's view; Show Fonts opens the panel and its change reaches the
// canvas. The open menus are written as pictures for looking at.
#include "DocumentWindowPlot.h"
#include "Screenshot.h"

#include "app/ui/QVDocumentWindow.h"
#include "app/ui/QVDocumentWindowAux.h"
#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "canvas/ui/QVCanvasMenus.h"
#include "canvas/ui/QVFontPanel.h"
#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "document/QVViewSettingsModel.h"
#include "platform/FontManager.h"
#include "platform/RunLoop.h"
#include "platform/Strings.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "sections/QVSectionView.h"
#include "shapes/QVShape.h"
#include "shapes/QVToolDefaults.h"
#include "text/QVTextfield.h"

#include <QAction>
#include <QFontDialog>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

class QVCanvasMenusWindowTest : public ::testing::Test
{
protected:
    ScriptedDialogs dialogs;
    std::shared_ptr<QVDocument> doc;
    QList<std::shared_ptr<QVShape>> boxes;
    std::unique_ptr<QVDocumentWindow> window;

    void SetUp() override
    {
        QVSelectionManager::registerWithDocuments();
        Dialogs::setShared(&dialogs);
        doc = std::make_shared<QVDocument>();
        for (int i = 0; i < 3; ++i) {
            auto box = std::make_shared<QVShape>();
            box->init();
            doc->currentLayer()->addObject(box);
            box->setLocation(QPointF(100 + 150 * i, 100 + 60 * i));
            box->setSize(QSizeF(120, 48));
            boxes.append(box);
        }
        doc->undoManager()->removeAllActions();
        window = std::make_unique<QVDocumentWindow>(doc);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        RunLoop::runUntilIdle();
    }
    void TearDown() override
    {
        window.reset();
        RunLoop::runUntilIdle();
        Dialogs::setShared(nullptr);
    }

    QVSelectionManager &selection() { return *QVSelectionManager::selectionManagerOf(*doc); }

    void select(qsizetype count)
    {
        selection().deselectAllSendChange(false);
        selection().selectArray(boxes.mid(0, count));
        RunLoop::runUntilIdle();
    }

    // The menu opened as a click on the menu bar opens it (validating its items), then closed.
    QMenu *open(const QString &title)
    {
        QMenu *menu = window->menuTitled(title);
        if (!menu)
            return nullptr;
        menu->popup(window->mapToGlobal(QPoint(0, 0)));
        QCoreApplication::processEvents();
        menu->hide();
        return menu;
    }
};

TEST_F(QVCanvasMenusWindowTest, EveryCanvasCommandIsInAMenuThatSomeoneAnswersAndNoKeyIsGivenTwice)
{
    const QList<QVMenuDescription> menus = QVDocumentWindow::menuDescription();
    const QStringList actions = actionsOf(menus);
    // The font panel sends its own change; components are inserted from the Components menu; the
    // layer list is made as its menu opens.
    const QSet<QString> elsewhere = {QStringLiteral("changeFont:"), QStringLiteral("insertComponent:"),
                                     QStringLiteral("insertUserComponent:"), QStringLiteral("selectLayer:")};
    for (const QString &action : QVView::actionNames())
        if (!elsewhere.contains(action)) {
            EXPECT_TRUE(actions.contains(action)) << action.toStdString();
        }
    // Everything but the application's own commands (none in this test) has a taker.
    QStringList canvasAndWindow = actionsOf(QVCanvasMenus::menuDescriptions());
    for (const QVMenuItemDescription &library : QVCanvasMenus::libraryItems())
        canvasAndWindow.append(library.action);
    for (const QString &action : canvasAndWindow)
        EXPECT_NE(window->responderChain().targetForAction(action), nullptr) << action.toStdString();

    // Two items with one key: neither would fire.
    QHash<QString, QString> byKey;
    QList<QAction *> entries = window->menuBar()->actions();
    while (!entries.isEmpty()) {
        QAction *entry = entries.takeFirst();
        if (entry->menu()) {
            entries.append(entry->menu()->actions());
            continue;
        }
        const QString key = entry->shortcut().toString();
        if (key.isEmpty())
            continue;
        const QString owner = byKey.value(key);
        EXPECT_TRUE(owner.isEmpty() || owner == entry->objectName())
            << key.toStdString() << ": " << owner.toStdString() << " and " << entry->objectName().toStdString();
        byKey.insert(key, entry->objectName());
    }
    EXPECT_GE(byKey.size(), 20);
}

TEST_F(QVCanvasMenusWindowTest, OpeningAMenuEnablesMarksAndTitlesItsItemsByTheSelection)
{
    EXPECT_FALSE(menuItem(*window, QStringLiteral("undo:"))->isEnabled());
    QVToolDefaults::setTextAlignment(QVTextfield::AlignLeft);

    struct Row {
        const char *action;
        bool enabled[3];
        // Titles with 0, 1 and 3 selected; none: not looked at.
        const char *title[3] = {nullptr, nullptr, nullptr};
        // Check marks: 1 on, 0 off, -1 not looked at.
        int checked[3] = {-1, -1, -1};
    };
    const Row rows[] = {
        {"copy:", {false, true, true}},
        {"selectAll:", {true, true, true}},
        {"selectSimilarInfoFields:", {false, true, false}},
        {"group:", {false, false, true}},
        {"lock:", {false, true, true}},
        {"distributeObjectsHorizontally:", {false, false, true}},
        {"distributeVObjectsHorizontally:", {true, true, true}},
        {"createDimensions:", {false, false, true}},
        {"autoConnectDevice:", {false, false, false}},
        {"nextClickSetsMapPoint:", {false, true, true}},
        {"updateFocusLinkedToUse:", {false, false, false}},
        {"alignJustified:", {true, false, false}},
        // The mark shows the default for new text only while nothing is selected.
        {"alignLeft:", {true, true, true}, {}, {1, 0, 0}},
        {"copyDefaultVisibleInfoFields:",
         {false, true, false},
         {"Clear Default Visible Info Fields", "Set Default Visible Info Fields", "Clear Default Visible Info Fields"}},
        {"addGoboSymbol:", {false, true, true}, {"Add Gobo as Group", "Add Gobo as Group", "Add Gobo as Group"}},
        {"importImageFile:", {true, true, true}, {"Import Graphic...", "Import Graphic...", "Import Graphic..."}},
        {"sendToLayer:", {false, true, true}},
        {"zoomTwoHundred:", {true, true, true}},
    };
    const qsizetype counts[] = {0, 1, 3};
    for (int c = 0; c < 3; ++c) {
        select(counts[c]);
        for (const Row &row : rows) {
            const QString action = QString::fromLatin1(row.action);
            SCOPED_TRACE(QStringLiteral("%1 with %2 selected").arg(action).arg(counts[c]).toStdString());
            QAction *entry = menuItem(*window, action);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->isEnabled(), row.enabled[c]);
            if (row.title[c]) {
                EXPECT_EQ(entry->text(), QString::fromUtf8(row.title[c]));
            }
            if (row.checked[c] >= 0) {
                EXPECT_EQ(entry->isChecked(), row.checked[c] == 1);
            }
        }
    }

    // The changing titles follow their settings.
    UserDefaults::standard().setBool(true, QVSelectionManager::DisableGroupGoboIrisPreference);
    EXPECT_EQ(menuItem(*window, QStringLiteral("addIrisSymbol:"))->text(), QStringLiteral("Add Iris"));
    const bool rulers = doc->qvviewSettings()->showRulers();
    EXPECT_EQ(menuItem(*window, QStringLiteral("toggleRuler:"))->text(),
              rulers ? QStringLiteral("Hide Rulers") : QStringLiteral("Show Rulers"));

    // Pictures of the open menus with three objects selected.
    for (const QString &title : {QStringLiteral("Edit"), QStringLiteral("View"), QStringLiteral("Arrange"),
                                 QStringLiteral("Convert"), QStringLiteral("Instruments"), QStringLiteral("Text"),
                                 QStringLiteral("Font"), QStringLiteral("Window")}) {
        QMenu *menu = window->menuTitled(title);
        ASSERT_NE(menu, nullptr) << title.toStdString();
        menu->popup(window->mapToGlobal(QPoint(0, 0)));
        saveScreenshot(*menu, QStringLiteral("canvas-menu-") + title.toLower());
        menu->hide();
    }
}

TEST_F(QVCanvasMenusWindowTest, CommandsWorkFromTheMenus)
{
    menuItem(*window, QStringLiteral("selectAll:"))->trigger();
    EXPECT_EQ(selection().selectionCount(), 3);

    // Alignment with nothing selected is the default for new text, and the item shows it.
    select(0);
    menuItem(*window, QStringLiteral("alignCenter:"))->trigger();
    EXPECT_EQ(QVToolDefaults::textAlignment(), QVTextfield::AlignCenter);
    EXPECT_TRUE(menuItem(*window, QStringLiteral("alignCenter:"))->isChecked());
    EXPECT_FALSE(menuItem(*window, QStringLiteral("alignLeft:"))->isChecked());
    select(1);
    EXPECT_FALSE(menuItem(*window, QStringLiteral("alignCenter:"))->isChecked());

    const bool grid = doc->qvviewSettings()->drawGrid();
    menuItem(*window, QStringLiteral("toggleGrid:"))->trigger();
    EXPECT_NE(doc->qvviewSettings()->drawGrid(), grid);
    EXPECT_EQ(menuItem(*window, QStringLiteral("toggleGrid:"))->text(),
              grid ? QStringLiteral("Show Grid") : QStringLiteral("Hide Grid"));

    menuItem(*window, QStringLiteral("zoomOneFifty:"))->trigger();
    EXPECT_DOUBLE_EQ(doc->qvviewSettings()->zoom(), 1.5);

    // Lock, then its undo from the Edit menu.
    select(1);
    doc->undoManager()->removeAllActions();
    menuItem(*window, QStringLiteral("lock:"))->trigger();
    RunLoop::runUntilIdle();
    EXPECT_TRUE(boxes.first()->isLocked());
    QAction *undo = menuItem(*window, QStringLiteral("undo:"));
    ASSERT_TRUE(undo->isEnabled());
    undo->trigger();
    RunLoop::runUntilIdle();
    EXPECT_FALSE(boxes.first()->isLocked());
}

TEST_F(QVCanvasMenusWindowTest, TheLayerListChoosesTheCurrentLayer)
{
    auto upper = std::make_shared<QVLayer>();
    // A name is shown as typed: its ampersand is no mnemonic, and the command finds the layer.
    upper->setName(QStringLiteral("R&D"));
    doc->layerManager()->addLayer(upper);
    doc->layerManager()->setIndexOfCurrentLayer(0);
    open(QStringLiteral("View"));
    QAction *holder = nullptr;
    for (QMenu *submenu : window->menuTitled(QStringLiteral("View"))->findChildren<QMenu *>())
        if (submenu->menuAction()->objectName() == QVCanvasMenus::LayerMenuAction)
            holder = submenu->menuAction();
    ASSERT_NE(holder, nullptr);
    QMenu *layers = holder->menu();
    Q_EMIT layers->aboutToShow();
    ASSERT_EQ(layers->actions().size(), 2);
    EXPECT_TRUE(layers->actions().at(0)->isChecked());
    // The shown text, mnemonics taken out as the menu draws it.
    EXPECT_EQ(layers->actions().at(1)->iconText(), QStringLiteral("R&D"));
    layers->actions().at(1)->trigger();
    EXPECT_EQ(doc->layerManager()->indexOfCurrentLayer(), 1);
}

TEST_F(QVCanvasMenusWindowTest, WithASectionTabSelectedTheCommandsReachTheSectionView)
{
    // The side section: its view is not the one a front-only lookup would find.
    window->aux()->windowDelegate().showSection(true, false);
    RunLoop::runUntilIdle();
    QVSectionLayer *section = doc->layerManager()->sideSectionLayer();
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(window->tabs().value(window->selectedTabIndex()).kind, QVDocumentWindowSide::Tab::Section);

    // Only the section's view reverses a section.
    const bool reversed = section->isReversed();
    EXPECT_TRUE(window->responderChain().sendAction(QVSectionView::ReverseSectionAction));
    EXPECT_NE(section->isReversed(), reversed);
    // Objects sent from a section are assigned to a plan layer.
    EXPECT_NE(window->selectedTabView(), window->view());
    EXPECT_TRUE(window->selectedTabView()->isSectionView());
    EXPECT_EQ(menuItem(*window, QStringLiteral("sendToLayer:"))->text(), Strings::localized("Assign to Layer…"));

    // The section's grid toggle changes the sheet's own grid and leaves the plot unedited; the
    // plan's changes the plan's grid and marks it edited.
    struct Case {
        int tab;
        bool edits;
    };
    for (const Case &step : {Case{1, false}, Case{0, true}}) {
        SCOPED_TRACE(step.tab);
        window->selectTabAtIndex(step.tab);
        RunLoop::runUntilIdle();
        doc->updateChangeCount(QVDocument::ChangeCleared);
        QVViewSettingsModel *toggled = step.tab == 1 ? section->viewSettings() : doc->qvviewSettings();
        QVViewSettingsModel *other = step.tab == 1 ? doc->qvviewSettings() : section->viewSettings();
        ASSERT_NE(toggled, other);
        const bool grid = toggled->drawGrid(), otherGrid = other->drawGrid();
        choose(*window, QStringLiteral("toggleGrid:"));
        EXPECT_NE(toggled->drawGrid(), grid);
        EXPECT_EQ(other->drawGrid(), otherGrid);
        EXPECT_EQ(doc->isDocumentEdited(), step.edits);
    }
    EXPECT_FALSE(window->responderChain().sendAction(QVSectionView::ReverseSectionAction));
}

TEST_F(QVCanvasMenusWindowTest, ShowFontsOpensThePanelAndItsChangeReachesTheCanvas)
{
    QVDocumentWindow::installFontPanelHandler();
    select(0);
    QFont shown(QStringLiteral("DejaVu Sans"));
    shown.setPointSize(12);
    FontManager::sharedFontManager().setSelectedFont(shown, false);
    menuItem(*window, QStringLiteral("orderFrontFontPanel:"))->trigger();
    QVFontPanel &panel = QVFontPanel::sharedFontPanel();
    ASSERT_TRUE(panel.isVisible());
    saveScreenshot(*panel.dialog(), QStringLiteral("font-panel"));

    // The size list's 36, as a click chooses it: new text takes that size and keeps its family.
    const QString family = QVTextfield::defaultFont().family();
    QListView *sizes = nullptr;
    for (QListView *list : panel.dialog()->findChildren<QListView *>())
        if (!list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("36"), 1,
                                  Qt::MatchExactly)
                 .isEmpty())
            sizes = list;
    ASSERT_NE(sizes, nullptr);
    sizes->setCurrentIndex(
        sizes->model()->match(sizes->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("36"), 1, Qt::MatchExactly)
            .first());
    EXPECT_DOUBLE_EQ(QVTextfield::defaultFont().pointSizeF(), 36);
    EXPECT_EQ(QVTextfield::defaultFont().family(), family);
}

} // namespace
