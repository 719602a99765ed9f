// Drives the inspector's Document, Drawing, Layers, Symbol, Position and Beam tabs in the real
// document window, as a new user would: a tab's cell is clicked, a value typed or chosen, the plot
// changes, and Edit ▸ Undo puts it back where the change is undoable. In Symbol ▸ List a type
// dragged from the top to the bottom moves there and the palette follows, while neither the
// press that starts the drag nor the drop gives the selected instruments another type; one
// Undo puts the order back; a click, plain or with Shift, still gives them the clicked type.
// Pictures of each tab are written for looking at.
#include "DialogDriving.h"
#include "DocumentWindowPlot.h"
#include "Screenshot.h"

#include "database/ui/QVKeyTableView.h"
#include "document/QVDocumentInfo.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "document/QVToolPalette.h"
#include "document/ui/QVLayersTableView.h"
#include "inspector/QVInspector.h"
#include "inspector/ui/QVInspectorView.h"
#include "libraries/ui/QVSymbolPaletteView.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "positions/QVPosition.h"
#include "shapes/QVShape.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace
{
struct TabsPlot {
    TabsPlot() : doc(plotWithOneInstrumentType())
    {
        doc->key()->addEntry(makeEntry(QStringLiteral("ers"), QStringLiteral("S36"), QStringLiteral("Source 36")), -1,
                             nullptr);
        QVLayer *layer = doc->currentLayer();
        for (int i = 0; i < 2; ++i) {
            auto light = QVLight::lightWithContainer(layer);
            layer->addObject(light);
            light->setLocation(QPointF(150 + 150 * i, 200));
            light->setKeyID(QStringLiteral("S26"));
            lights << light;
        }
        rectangle = std::make_shared<QVShape>();
        layer->addObject(rectangle);
        rectangle->setLocation(QPointF(100, 300));
        rectangle->setSize(QSizeF(200, 80));
        RunLoop::runUntilIdle();
        doc->undoManager()->removeAllActions();
    }
    std::shared_ptr<QVDocument> doc;
    QList<std::shared_ptr<QVLight>> lights;
    std::shared_ptr<QVShape> rectangle;
};

class QVInspectorTabsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        choose(window(), QStringLiteral("toggleInspector:"));
        ASSERT_TRUE(inspectorHasOpened(window()));
        pane = qobject_cast<QVInspectorView *>(window().inspectorPane());
        ASSERT_NE(pane, nullptr);
    }
    QVDocumentWindow &window() { return shown.window; }
    QVSelectionManager &selection() { return *QVSelectionManager::selectionManagerOf(*plot.doc); }
    void openTab(int tab)
    {
        QTest::mouseClick(pane->cell(QVInspector::cellForTab(tab)), Qt::LeftButton);
        RunLoop::runUntilIdle();
        ASSERT_EQ(window().inspector()->currentTab(), tab);
        ASSERT_EQ(pane->panelTabs()->currentIndex(), tab);
    }
    template <class T> T *control(const char *name) const
    {
        T *found = pane->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void undo() { choose(window(), QStringLiteral("undo:")); }
    // Symbol ▸ List, by the tab's cell and the list's tab; none when it does not show.
    QVKeyTableView *openSymbolList()
    {
        openTab(QVInspector::SymbolTab);
        auto *lists = control<QTabWidget>("symbolsTabs");
        QTest::mouseClick(lists->tabBar(), Qt::LeftButton, {}, lists->tabBar()->tabRect(1).center());
        RunLoop::runUntilIdle();
        auto *table = control<QVKeyTableView>("symbolsTable");
        return table && table->isVisible() ? table : nullptr;
    }
    // The key's types by identifier, in order.
    QStringList keyOrder() const
    {
        QStringList ids;
        for (const auto &entry : plot.doc->key()->entries())
            ids << entry->keyID();
        return ids;
    }
    // A press on the table's point pulled away past the drag distance: the drag the view starts,
    // its data, and the button let go. None when no drag started.
    static QMimeData *pullAway(QVKeyTableView &table, QPoint from)
    {
        QWidget *viewport = table.viewport();
        const QPoint away = from + QPoint(0, QApplication::startDragDistance() + 4);
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QTest::mouseMove(viewport, from + QPoint(0, 2));
        QTest::mouseMove(viewport, away);
        QDrag *started = table.findChild<QDrag *>();
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, away);
        return started ? started->mimeData() : nullptr;
    }
    // The drag's data let go at the point, as the platform delivers a drop; whether it was taken.
    static bool dropAt(QWidget *viewport, QMimeData *dragged, QPoint at)
    {
        QDragEnterEvent enter(at, Qt::MoveAction, dragged, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, dragged, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &move);
        QDropEvent drop(QPointF(at), Qt::MoveAction, dragged, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &drop);
        RunLoop::runUntilIdle();
        return move.isAccepted() && drop.isAccepted();
    }

    TabsPlot plot;
    ShownPlot shown{plot.doc, QSize(1100, 700)};
    QVInspectorView *pane = nullptr;
};

TEST_F(QVInspectorTabsWindowTest, DocumentTab)
{
    openTab(QVInspector::DocumentTab);
    type(control<QLineEdit>("venuefield"), "The Globe");
    RunLoop::runUntilIdle();
    EXPECT_EQ(plot.doc->documentInfo()->venue(), "The Globe");
    saveScreenshot(window(), QStringLiteral("inspector_document_info"));
    undo();
    EXPECT_EQ(plot.doc->documentInfo()->venue(), "");
    EXPECT_EQ(control<QLineEdit>("venuefield")->text(), "");

    // A preset, then undo.
    UserDefaults::standard().setInteger(0, QStringLiteral("resize_doc_mode"));
    const QSizeF before = plot.doc->world()->documentSize();
    pane->documentTabView()->setCurrentIndex(1);
    for (QAction *item : control<QToolButton>("sizePresetMenu")->menu()->actions())
        if (item->data().toInt() == 10)
            item->trigger();
    RunLoop::runUntilIdle();
    EXPECT_EQ(plot.doc->world()->documentSize(), QSizeF(792, 1224));
    saveScreenshot(window(), QStringLiteral("inspector_document_size"));
    undo();
    EXPECT_EQ(plot.doc->world()->documentSize(), before);

    // The origin, centred, and the label frame size.
    pane->documentTabView()->setCurrentIndex(2);
    for (QAction *item : control<QToolButton>("centerRulerMenu")->menu()->actions())
        if (item->data().toString() == "docOriginCenterVertical:")
            item->trigger();
    EXPECT_DOUBLE_EQ(plot.doc->world()->origin().y(), plot.doc->world()->documentSize().height() / 2);
    type(control<QLineEdit>("hexSizeField"), "14");
    EXPECT_DOUBLE_EQ(plot.doc->world()->hexcircleSize(), 14);
    saveScreenshot(window(), QStringLiteral("inspector_document_ruler"));
}

TEST_F(QVInspectorTabsWindowTest, DrawingTab)
{
    selection().selectIndividualObject(plot.rectangle);
    RunLoop::runUntilIdle();
    openTab(QVInspector::DrawingTab);
    type(control<QLineEdit>("strokeWidthField"), "6");
    RunLoop::runUntilIdle();
    EXPECT_DOUBLE_EQ(plot.rectangle->strokeWidth(), 6);
    control<QCheckBox>("fillButton")->click();
    RunLoop::runUntilIdle();
    const bool filled = plot.rectangle->drawFill();
    saveScreenshot(window(), QStringLiteral("inspector_drawing_selection"));
    undo();
    EXPECT_NE(plot.rectangle->drawFill(), filled);
    undo();
    EXPECT_NE(plot.rectangle->strokeWidth(), 6);

    // Nothing selected and the rectangle tool: the tool's defaults.
    selection().deselectAllSendChange(true);
    plot.doc->tools()->setToolAtIndex(QVToolPalette::RectangleTool);
    RunLoop::runUntilIdle();
    ASSERT_EQ(pane->panelTabs()->currentIndex(), QVInspector::DrawingTab);
    type(control<QLineEdit>("strokeWidthField"), "4");
    EXPECT_FLOAT_EQ(QVInspector::strokeWidthForType(QVToolPalette::RectangleTool), 4);
    saveScreenshot(window(), QStringLiteral("inspector_drawing_tool"));
}

TEST_F(QVInspectorTabsWindowTest, LayersTab)
{
    openTab(QVInspector::LayersTab);
    const qsizetype count = plot.doc->layerManager()->layers().size();
    control<QPushButton>("addLayerButton")->click();
    RunLoop::runUntilIdle();
    EXPECT_EQ(plot.doc->layerManager()->layers().size(), count + 1);
    auto *table = control<QVLayersTableView>("layersTable");
    EXPECT_EQ(table->model()->rowCount(), count + 1);
    saveScreenshot(window(), QStringLiteral("inspector_layers"));
    undo();
    EXPECT_EQ(plot.doc->layerManager()->layers().size(), count);
    EXPECT_EQ(table->model()->rowCount(), count);
}

TEST_F(QVInspectorTabsWindowTest, SymbolTab)
{
    selection().setSelection({plot.lights[0], plot.lights[1]});
    RunLoop::runUntilIdle();
    plot.doc->undoManager()->removeAllActions();
    openTab(QVInspector::SymbolTab);
    QVSymbolPaletteView *palette = pane->symbolView();
    // Search finds the other type, and the selected instruments take it.
    auto *search = control<QLineEdit>("symbolSearchField");
    search->setText("36");
    Q_EMIT search->returnPressed();
    RunLoop::runUntilIdle();
    EXPECT_EQ(palette->selectedIndex(), 1);
    for (const auto &light : plot.lights)
        EXPECT_EQ(light->infoForKey("id"), "S36");
    saveScreenshot(window(), QStringLiteral("inspector_symbol"));
    ASSERT_TRUE(plot.doc->undoManager()->canUndo());
    const QString name = plot.doc->undoManager()->undoActionName();
    undo();
    SCOPED_TRACE(name.toStdString());
    for (const auto &light : plot.lights)
        EXPECT_EQ(light->infoForKey("id"), "S26");
}

TEST_F(QVInspectorTabsWindowTest, SymbolListDragReordersTheKeyAndRetypesNothing)
{
    QVKey &key = *plot.doc->key();
    key.addEntry(makeEntry(QStringLiteral("ers"), QStringLiteral("S50"), QStringLiteral("Source 50")), -1,
                 nullptr);
    // The instruments are of the middle type: choosing the top one would re-type them.
    for (const auto &light : plot.lights)
        light->setKeyID(QStringLiteral("S36"));
    selection().setSelection({plot.lights[0], plot.lights[1]});
    RunLoop::runUntilIdle();
    plot.doc->undoManager()->removeAllActions();
    QVKeyTableView *table = openSymbolList();
    ASSERT_NE(table, nullptr);
    QAbstractItemModel *rows = table->model();
    QWidget *viewport = table->viewport();
    const auto types = [&] {
        QStringList ids;
        for (const auto &light : plot.lights)
            ids << light->infoForKey("id");
        return ids;
    };
    const auto listed = [&] {
        QStringList labels;
        for (int row = 0; row < rows->rowCount(); ++row)
            labels << rows->index(row, 0).data().toString();
        return labels;
    };
    const auto paletteShows = [&] {
        QStringList labels;
        for (const auto &tip : pane->symbolView()->toolTips())
            labels << tip.second;
        return labels;
    };
    const auto rowCentre = [&](int row) { return table->visualRect(rows->index(row, 0)).center(); };
    const QStringList before = listed();
    ASSERT_EQ(keyOrder(), QStringList({"S26", "S36", "S50"}));
    ASSERT_EQ(key.indexOfSelectedEntry(), 1) << "the selection's type is the chosen one";
    ASSERT_EQ(paletteShows(), before);

    // Press on the top type and pull it away: the drag starts, nothing is chosen.
    QMimeData *dragged = pullAway(*table, rowCentre(0));
    ASSERT_NE(dragged, nullptr);
    EXPECT_EQ(types(), QStringList({"S36", "S36"})) << "the press that starts a drag";

    // The drop below the last row, with the view's drag data, as the platform delivers it.
    const QPoint below(viewport->width() / 2, table->visualRect(rows->index(2, 0)).bottom() + 12);
    ASSERT_LT(below.y(), viewport->height());
    EXPECT_TRUE(dropAt(viewport, dragged, below));
    EXPECT_EQ(keyOrder(), QStringList({"S36", "S50", "S26"}));
    EXPECT_EQ(listed(), QStringList({before[1], before[2], before[0]}));
    EXPECT_EQ(paletteShows(), listed());
    EXPECT_EQ(types(), QStringList({"S36", "S36"})) << "the drop";
    // The moved type is the key's chosen one, as an insertion is, and the one row highlighted.
    EXPECT_EQ(key.indexOfSelectedEntry(), 2);
    EXPECT_EQ(table->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(table->selectionModel()->isRowSelected(2, {}));
    saveScreenshot(window(), QStringLiteral("inspector_symbol_list_moved"));

    // One Edit ▸ Undo puts the order back.
    undo();
    EXPECT_EQ(keyOrder(), QStringList({"S26", "S36", "S50"}));
    EXPECT_EQ(listed(), before);
    EXPECT_EQ(paletteShows(), before);
    EXPECT_FALSE(plot.doc->undoManager()->canUndo());
    EXPECT_EQ(types(), QStringList({"S36", "S36"}));

    // A click released where it was pressed chooses the type; a shift-click does the same.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCentre(2));
    RunLoop::runUntilIdle();
    EXPECT_EQ(types(), QStringList({"S50", "S50"}));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, rowCentre(0));
    RunLoop::runUntilIdle();
    EXPECT_EQ(types(), QStringList({"S26", "S26"}));
    EXPECT_EQ(keyOrder(), QStringList({"S26", "S36", "S50"}));
}

// Symbol ▸ List as a user works it, with and without instruments selected: a click or an arrow
// key leaves the chosen type alone highlighted; Shift-click extends from it; a drag carries
// exactly the highlighted types, as one Undo step; after the drop, Undo and Redo, and after a
// drop onto the dragged row itself, the one row highlighted is the chosen type's.
TEST_F(QVInspectorTabsWindowTest, SymbolListHighlightsWhatIsChosenAndDragsWhatIsHighlighted)
{
    QVKey &key = *plot.doc->key();
    for (const char *id : {"S50", "S60", "S70", "S80"})
        key.addEntry(makeEntry(QStringLiteral("ers"), QLatin1String(id), QStringLiteral("Source %1").arg(id)),
                     -1, nullptr);
    plot.doc->undoManager()->removeAllActions();
    QVKeyTableView *table = openSymbolList();
    ASSERT_NE(table, nullptr);
    QAbstractItemModel *rows = table->model();
    QWidget *viewport = table->viewport();
    UndoManager &undo = *plot.doc->undoManager();
    // The highlighted types and the chosen one, by identifier.
    const auto highlighted = [&] {
        QList<int> selected;
        for (const QModelIndex &index : table->selectionModel()->selectedRows())
            selected << index.row();
        std::sort(selected.begin(), selected.end());
        QStringList ids;
        for (int row : selected)
            ids << key.entries().at(row)->keyID();
        return ids;
    };
    const auto chosen = [&] { return key.selectedEntry() ? key.selectedEntry()->keyID() : QString(); };
    const auto rowOf = [&](const char *id) { return int(key.indexOfEntryWithKeyID(QLatin1String(id))); };
    const auto centre = [&](const char *id) { return table->visualRect(rows->index(rowOf(id), 0)).center(); };
    const auto click = [&](const char *id, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(viewport, Qt::LeftButton, modifiers, centre(id));
        RunLoop::runUntilIdle();
    };
    // Pressed on one type and dropped on another's upper edge (before it) or on its middle, with
    // what the view packs for the drag.
    const auto drag = [&](const char *from, const char *onto, bool before) {
        QMimeData *dragged = pullAway(*table, centre(from));
        ASSERT_NE(dragged, nullptr) << "the press and pull started a drag";
        const QRect target = table->visualRect(rows->index(rowOf(onto), 0));
        dropAt(viewport, dragged, before ? QPoint(target.center().x(), target.top() + 1) : target.center());
    };
    const QStringList start = keyOrder();
    ASSERT_EQ(start, QStringList({"S26", "S36", "S50", "S60", "S70", "S80"}));

    for (const bool withInstruments : {false, true}) {
        SCOPED_TRACE(withInstruments ? "instruments selected" : "nothing selected");
        if (withInstruments)
            selection().setSelection({plot.lights[0], plot.lights[1]});
        else
            selection().deselectAllSendChange(true);
        RunLoop::runUntilIdle();
        undo.removeAllActions();

        click("S36");
        click("S50");
        EXPECT_EQ(highlighted(), QStringList({"S50"}));
        EXPECT_EQ(chosen(), "S50");
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Down);
        RunLoop::runUntilIdle();
        EXPECT_EQ(highlighted(), QStringList({"S60"}));
        EXPECT_EQ(chosen(), "S60");
        click("S36");
        EXPECT_EQ(highlighted(), QStringList({"S36"}));
        click("S70", Qt::ShiftModifier);
        EXPECT_EQ(highlighted(), QStringList({"S36", "S50", "S60", "S70"}));
        const QString typed = plot.lights[0]->infoForKey("id");
        if (withInstruments) {
            EXPECT_EQ(typed, chosen());
        }

        // Dragged by the middle type to the top: exactly the highlighted ones move, in one step.
        undo.removeAllActions();
        drag("S50", "S26", true);
        EXPECT_EQ(keyOrder(), QStringList({"S36", "S50", "S60", "S70", "S26", "S80"}));
        EXPECT_EQ(plot.lights[0]->infoForKey("id"), typed) << "a drop re-types nothing";
        EXPECT_EQ(highlighted(), QStringList({chosen()}));
        ASSERT_TRUE(undo.canUndo());
        undo.undo();
        EXPECT_EQ(keyOrder(), start) << "one step";
        EXPECT_FALSE(undo.canUndo());
        RunLoop::runUntilIdle();
        EXPECT_EQ(highlighted(), QStringList({chosen()}));
        undo.redo();
        RunLoop::runUntilIdle();
        EXPECT_EQ(keyOrder(), QStringList({"S36", "S50", "S60", "S70", "S26", "S80"}));
        EXPECT_EQ(highlighted(), QStringList({chosen()}));
        undo.undo();
        RunLoop::runUntilIdle();

        // Dropped onto its own row: nothing moves, the chosen type stays highlighted.
        click("S26");
        undo.removeAllActions();
        drag("S60", "S60", false);
        EXPECT_EQ(keyOrder(), start);
        EXPECT_EQ(chosen(), "S26");
        EXPECT_EQ(highlighted(), QStringList({"S26"}));
        EXPECT_FALSE(undo.canUndo());
    }
}

TEST_F(QVInspectorTabsWindowTest, PositionAndBeamTabs)
{
    registerPositionShapeClasses();
    QVLayer *layer = plot.doc->currentLayer();
    QList<std::shared_ptr<QVShape>> positions;
    for (int i = 0; i < 2; ++i) {
        auto position = std::make_shared<QVPosition>();
        position->initWithDefaults();
        layer->addObject(position);
        position->setStart(QPointF(100, 500 + 60 * i));
        position->setEnd(QPointF(500, 500 + 60 * i));
        position->setIsCreating(false);
        position->setInitialValuesForNew(true);
        positions << position;
    }
    RunLoop::runUntilIdle();
    plot.doc->undoManager()->removeAllActions();
    selection().setSelection(positions);
    RunLoop::runUntilIdle();
    openTab(QVInspector::PositionTab);
    EXPECT_EQ(pane->positionTabView()->currentIndex(), 0);
    auto *numbering = control<QComboBox>("numberingPopup");
    ASSERT_TRUE(numbering->isEnabled());
    numbering->setCurrentIndex(8);
    Q_EMIT numbering->activated(8);
    RunLoop::runUntilIdle();
    for (const auto &position : positions)
        EXPECT_EQ(std::static_pointer_cast<QVPosition>(position)->infoForKey("n_o"), "bl");
    saveScreenshot(window(), QStringLiteral("inspector_position"));
    undo();
    for (const auto &position : positions)
        EXPECT_NE(std::static_pointer_cast<QVPosition>(position)->infoForKey("n_o"), "bl");

    openTab(QVInspector::BeamTab);
    type(control<QLineEdit>("beamPlaneField"), "5'");
    EXPECT_EQ(control<QLineEdit>("beamPlaneField")->text(), plot.doc->beamPlaneString());
    saveScreenshot(window(), QStringLiteral("inspector_beam"));
}

} // namespace
