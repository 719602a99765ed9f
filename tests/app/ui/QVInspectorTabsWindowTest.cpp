// Drives the inspector's Document, Drawing, Layers, Symbol, Position and Beam tabs in the real
// document window, as a new user would: a tab's cell is clicked, a value typed or chosen, the plot
// changes, and Edit ▸ Undo puts it back where the change is undoable. In Symbol ▸ List a type
// dragged from the top to the bottom moves there and the palette follows, while neither the
// press that starts the drag nor the drop gives the selected instruments another type; one
// Undo puts the order back; a click, plain or with Shift, still gives them the clicked type.
// Pictures of each tab are written for looking at.
#include "DocumentWindowPlot.h"
#include "DialogDriving.h"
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
#include "platform/UserDefaults.h"
#include "positions/QVPosition.h"
#include "shapes/QVShape.h"

#include <QCheckBox>
#include <QComboBox>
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
    openTab(QVInspector::SymbolTab);
    auto *lists = control<QTabWidget>("symbolsTabs");
    QTest::mouseClick(lists->tabBar(), Qt::LeftButton, {}, lists->tabBar()->tabRect(1).center());
    RunLoop::runUntilIdle();
    auto *table = control<QVKeyTableView>("symbolsTable");
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->isVisible());
    QAbstractItemModel *rows = table->model();
    QWidget *viewport = table->viewport();
    const auto order = [&] {
        QStringList ids;
        for (const auto &entry : key.entries())
            ids << entry->keyID();
        return ids;
    };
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
    ASSERT_EQ(order(), QStringList({"S26", "S36", "S50"}));
    ASSERT_EQ(key.indexOfSelectedEntry(), 1) << "the selection's type is the chosen one";
    ASSERT_EQ(paletteShows(), before);

    // Press on the top type and pull it away: the drag starts, nothing is chosen.
    QTest::mousePress(viewport, Qt::LeftButton, {}, rowCentre(0));
    QTest::mouseMove(viewport, rowCentre(0) + QPoint(0, QApplication::startDragDistance() + 2));
    QTest::mouseMove(viewport, rowCentre(2));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, rowCentre(2));
    RunLoop::runUntilIdle();
    EXPECT_EQ(types(), QStringList({"S36", "S36"})) << "the press that starts a drag";
    ASSERT_TRUE(table->selectionModel()->isRowSelected(0, {}));

    // The drop below the last row, with the view's drag data, as the platform delivers it.
    std::unique_ptr<QMimeData> dragged(rows->mimeData(table->selectionModel()->selectedIndexes()));
    const QPoint below(viewport->width() / 2, table->visualRect(rows->index(2, 0)).bottom() + 12);
    ASSERT_LT(below.y(), viewport->height());
    QDragEnterEvent enter(below, Qt::MoveAction, dragged.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(below, Qt::MoveAction, dragged.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &move);
    ASSERT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(below), Qt::MoveAction, dragged.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &drop);
    RunLoop::runUntilIdle();
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(order(), QStringList({"S36", "S50", "S26"}));
    EXPECT_EQ(listed(), QStringList({before[1], before[2], before[0]}));
    EXPECT_EQ(paletteShows(), listed());
    EXPECT_EQ(types(), QStringList({"S36", "S36"})) << "the drop";
    EXPECT_TRUE(table->selectionModel()->isRowSelected(2, {}));
    saveScreenshot(window(), QStringLiteral("inspector_symbol_list_moved"));

    // One Edit ▸ Undo puts the order back.
    undo();
    EXPECT_EQ(order(), QStringList({"S26", "S36", "S50"}));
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
    EXPECT_EQ(order(), QStringList({"S26", "S36", "S50"}));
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
