// Guards the inspector's Layers tab: Add puts a new current layer on top as one undo step;
// Delete removes the layer of the selected row, the top layer for row 0 in natural order and the
// bottom one otherwise, never the last layer, and nothing without a selected row; deleting the
// current layer leaves a shown one current; the header tells the order.
#include "InspectorTabFixture.h"

#include "document/QVLayerManager.h"
#include "document/ui/QVLayersTableView.h"
#include "platform/UserDefaults.h"

#include <QHeaderView>
#include <QPushButton>

namespace
{
class QVInspectorLayersTabTest : public InspectorTabFixture
{
protected:
    void SetUp() override
    {
        InspectorTabFixture::SetUp();
        inspector.setCurrentTab(QVInspector::LayersTab);
    }
    QStringList names() const
    {
        QStringList all;
        for (const auto &layer : document->layerManager()->layers())
            all << layer->name();
        return all;
    }
    void selectRow(int row)
    {
        auto *table = control<QVLayersTableView>("layersTable");
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
};

TEST_F(QVInspectorLayersTabTest, AddAndDeleteFollowTheRowOrder)
{
    auto *table = control<QVLayersTableView>("layersTable");
    const qsizetype start = document->layerManager()->layers().size();
    control<QPushButton>("addLayerButton")->click();
    control<QPushButton>("addLayerButton")->click();
    ASSERT_EQ(document->layerManager()->layers().size(), start + 2);
    int n = 0;
    for (const auto &layer : document->layerManager()->layers())
        layer->setName(QStringLiteral("L%1").arg(n++));
    RunLoop::runUntilIdle();
    document->undoManager()->removeAllActions();
    EXPECT_EQ(table->model()->rowCount(), start + 2);
    const QStringList all = names();
    EXPECT_EQ(document->currentLayer(), document->layerManager()->layers().last().get());

    struct Case {
        bool natural;
        QString removed;
    } const cases[] = {{true, all.last()}, {false, all.first()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.natural);
        UserDefaults::standard().setBool(c.natural, QStringLiteral("natural_layer_order"));
        inspector.setupLayersTableSortIndicator();
        EXPECT_EQ(table->horizontalHeader()->toolTip(),
                  c.natural ? "Layers, top first" : "Layers, bottom first");
        selectRow(0);
        control<QPushButton>("deleteLayerButton")->click();
        EXPECT_FALSE(names().contains(c.removed));
        EXPECT_EQ(table->model()->rowCount(), names().size());
        undo();
        EXPECT_EQ(names(), all);
    }

    // No selected row: nothing.
    table->clearSelection();
    control<QPushButton>("deleteLayerButton")->click();
    EXPECT_EQ(names(), all);
}

TEST_F(QVInspectorLayersTabTest, DeletingTheCurrentLayerMakesAShownLayerCurrent)
{
    // L0 current and shown, L1 hidden, L2 shown: new objects must not go into the hidden L1.
    QVLayerManager &layers = *document->layerManager();
    while (layers.layers().size() < 3)
        layers.addNewLayer();
    for (int i = 0; i < 3; ++i)
        layers.layerAtIndex(i)->setName(QStringLiteral("L%1").arg(i));
    layers.layerAtIndex(1)->setShow(false);
    layers.setIndexOfCurrentLayer(0);
    UserDefaults::standard().setBool(false, QStringLiteral("natural_layer_order"));
    inspector.updateLayers();
    RunLoop::runUntilIdle();
    document->undoManager()->removeAllActions();

    selectRow(0);
    control<QPushButton>("deleteLayerButton")->click();
    RunLoop::runUntilIdle();
    EXPECT_EQ(names(), (QStringList{"L1", "L2"}));
    ASSERT_NE(document->currentLayer(), nullptr);
    EXPECT_EQ(document->currentLayer()->name(), "L2");
    undo();
    EXPECT_EQ(document->currentLayer()->name(), "L0");
}

TEST_F(QVInspectorLayersTabTest, TheLastLayerStays)
{
    while (document->layerManager()->layers().size() > 1) {
        selectRow(0);
        control<QPushButton>("deleteLayerButton")->click();
    }
    selectRow(0);
    control<QPushButton>("deleteLayerButton")->click();
    EXPECT_EQ(document->layerManager()->layers().size(), 1);
}

} // namespace
