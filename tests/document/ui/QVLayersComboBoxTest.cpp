// The show cell flips a layer between On and Off on an Option-click (a plain click with the
// preference on) and otherwise leaves the click to open its list; one edit in the table is one
// undo step.

#include "../LayerFakes.h"

#include "document/QVLayersTableModel.h"
#include "document/ui/QVLayerPopUpButton.h"
#include "document/ui/QVLayersComboBox.h"
#include "document/ui/QVLayersTableView.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include "common/Screenshot.h"

namespace
{
// Drives the show cell, the table view around it and the current-layer button against a small set
// of layers made by a fixture. Cell tests hand a made-up mouse press straight to editorEvent,
// while the undo test clicks in a shown window so that the whole path from viewport to undo
// manager runs. The preferences are shared by the whole process, so tests that set one remove it
// at their end. The button and the clicked table need a turn of the event loop before their
// results can be read.
const QString kToggle = QStringLiteral("QVPREF_TOGGLE_LAYER_HIDE_SHOW");

bool click(QVLayersComboBox &cell, QAbstractItemModel &model, const QModelIndex &index,
           Qt::KeyboardModifiers modifiers, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), button, button, modifiers);
    // True means the cell used up the press by flipping the layer; false leaves it for opening the
    // list.
    return cell.editorEvent(&press, &model, QStyleOptionViewItem(), index);
}
} // namespace

TEST(QVLayersComboBoxTest, ToggleOnOff)
{
    EXPECT_EQ(QVLayersComboBox::toggleOnOff("Off"), "On");
    EXPECT_EQ(QVLayersComboBox::toggleOnOff("On"), "Off");
    // Dim counts as visible, so it flips to Off. Flipping twice from Dim therefore ends at On, and
    // the dimming does not come back.
    EXPECT_EQ(QVLayersComboBox::toggleOnOff("Dim"), "Off");
}

TEST(QVLayersComboBoxTest, PreferenceSwapsPlainAndOptionClicks)
{
    UserDefaults::standard().setBool(false, kToggle);
    EXPECT_TRUE(QVLayersComboBox::alternativeBehaviorForFlags(Qt::AltModifier));
    EXPECT_FALSE(QVLayersComboBox::alternativeBehaviorForFlags(Qt::NoModifier));
    // Shift does not count as Option, so with the preference off it is treated like a plain click.
    EXPECT_FALSE(QVLayersComboBox::alternativeBehaviorForFlags(Qt::ShiftModifier));
    UserDefaults::standard().setBool(true, kToggle);
    EXPECT_FALSE(QVLayersComboBox::alternativeBehaviorForFlags(Qt::AltModifier));
    EXPECT_TRUE(QVLayersComboBox::alternativeBehaviorForFlags(Qt::NoModifier));
    UserDefaults::standard().removeObjectForKey(kToggle);
}

TEST(QVLayersComboBoxTest, OptionClickFlipsTheLayerAndPlainClickDoesNot)
{
    LayerFixture f({"A"});
    // Starting from Dim makes a wrongly accepted press visible, because a flip would clear the dim
    // state checked after the two refused presses.
    f.layer(0).setDim(true);
    QVLayersTableModel model(f.manager);
    QVLayersComboBox cell;
    const QModelIndex show = model.index(0, QVLayersTableModel::columnForIdentifier("show"));

    EXPECT_FALSE(click(cell, model, show, Qt::NoModifier));
    // Option alone is not enough: the press must also come from the left button.
    EXPECT_FALSE(click(cell, model, show, Qt::AltModifier, Qt::RightButton));
    EXPECT_TRUE(f.layer(0).dim());

    EXPECT_TRUE(click(cell, model, show, Qt::AltModifier));
    EXPECT_FALSE(f.layer(0).show()) << "Dim becomes Off";
    EXPECT_TRUE(click(cell, model, show, Qt::AltModifier));
    EXPECT_TRUE(f.layer(0).show());
    // The second flip reaches On, which clears the dim flag as well as setting show.
    EXPECT_FALSE(f.layer(0).dim());

    UserDefaults::standard().setBool(true, kToggle);
    // The same cell object now accepts a plain click, so the preference is read at the click and
    // not when the cell is built.
    EXPECT_TRUE(click(cell, model, show, Qt::NoModifier));
    EXPECT_FALSE(f.layer(0).show());
    UserDefaults::standard().removeObjectForKey(kToggle);
}

TEST(QVLayersComboBoxTest, ListChoiceSetsTheShowState)
{
    LayerFixture f({"A"});
    QVLayersTableModel model(f.manager);
    QVLayersComboBox cell;
    const QModelIndex show = model.index(0, QVLayersTableModel::columnForIdentifier("show"));
    // Created without a parent, so the test owns the editor and has to delete it.
    std::unique_ptr<QWidget> editor(cell.createEditor(nullptr, QStyleOptionViewItem(), show));
    auto *combo = qobject_cast<QComboBox *>(editor.get());
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->count(), 3);
    cell.setEditorData(combo, show);
    EXPECT_EQ(combo->currentText(), "On");
    combo->setCurrentText("Dim");
    // The choice reaches the layer here; changing the combo box text alone is not relied on to do
    // it.
    cell.setModelData(combo, &model, show);
    EXPECT_TRUE(f.layer(0).dim());
}

TEST(QVLayersTableViewTest, HeaderClickReversesRowsAndUpdatesTheIndicator)
{
    // Fixes the starting order: with this preference off, layer 0 is in the first row.
    UserDefaults::standard().setBool(false, QStringLiteral("natural_layer_order"));
    LayerFixture f({"A", "B"});
    QVLayersTableView view;
    view.setLayerManager(f.manager);
    EXPECT_EQ(view.model()->index(0, 0).data().toString(), "A");
    // Emitting the signal stands in for a real header click. The rows are read on the next line
    // without running the event loop, so the reversal has to happen within the signal.
    Q_EMIT view.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(view.model()->index(0, 0).data().toString(), "B");
    EXPECT_EQ(view.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(view.horizontalHeader()->toolTip(), "Layers, top first");
    UserDefaults::standard().removeObjectForKey(QStringLiteral("natural_layer_order"));
}

TEST(QVLayersTableViewTest, AllColumnsShowAtInspectorWidth)
{
    LayerFixture f({"Architecture", "Masking", "Positions", "Lighting", "Title Block"});
    // Dim, hidden, selectable and current layers are mixed so that the screenshots show the
    // different cell states.
    f.layer(1).setDim(true);
    f.layer(4).setShow(false);
    for (const int selectable : {2, 3})
        f.layer(selectable).setSelectable(true);
    f.manager->setIndexOfCurrentLayer(3);
    QVLayersTableView view;
    view.setLayerManager(f.manager);
    for (const int width : {220, 240, 300}) {
        view.resize(width, 160);
        view.show();
        // The header stretches its name column on a zero timer after the resize.
        QCoreApplication::processEvents();
        EXPECT_FALSE(view.horizontalScrollBar()->isVisible()) << width;
        for (int column = 0; column < view.model()->columnCount(); ++column) {
            EXPECT_GE(view.columnViewportPosition(column), 0) << width << " " << column;
            // A column's right edge is its position plus its width: in a viewport 218 wide, a
            // column starting at 190 may be at most 28 wide. The viewport is measured, not the
            // view, whose frame takes some of the space.
            EXPECT_LE(view.columnViewportPosition(column) + view.columnWidth(column),
                      view.viewport()->width())
                << width << " " << column;
        }
        saveScreenshot(view, QStringLiteral("QVLayersTable-%1").arg(width));
    }
}

TEST(QVLayerPopUpButtonTest, FollowsLayerChangesAndChoosesLayers)
{
    LayerFixture f({"A", "B"});
    QVLayerPopUpButton button;
    button.setLayerManager(f.manager);
    EXPECT_EQ(button.count(), 2);
    EXPECT_EQ(button.currentText(), "B");
    // Hidden first, so that the check below proves that choosing a layer also turns it on.
    f.layer(0).setShow(false);
    button.selectLayer(0);
    EXPECT_EQ(f.manager->indexOfCurrentLayer(), 0);
    EXPECT_TRUE(f.layer(0).show());
    // The button follows once the event loop is idle, however many changes came before.
    RunLoop::runUntilIdle();
    EXPECT_EQ(button.currentText(), "A");
    f.manager->addNewLayer();
    f.manager->setIndexOfCurrentLayer(-1);
    // Still the old count: the new layer and the lost current layer have been changed in the
    // manager, but the button has not rebuilt its list yet.
    EXPECT_EQ(button.count(), 2);
    RunLoop::runUntilIdle();
    // Three layers and the "No Current Layer" entry, which was not in the list while a layer was
    // current.
    EXPECT_EQ(button.count(), 4);
    EXPECT_EQ(button.currentText(), "No Current Layer");
}

TEST(QVLayersTableViewTest, OneEditInTheTableIsOneUndoStep)
{
    // The test edits row 1 and inspects layer 1, which match only in this row order.
    UserDefaults::standard().setBool(false, QStringLiteral("natural_layer_order"));
    LayerFixture f({"A", "B"});
    UndoManager &undo = f.document.undo;
    // A document window's undo manager makes one step of what one event registers.
    undo.setGroupsByEvent(true);
    QVLayersTableView view;
    view.setLayerManager(f.manager);
    view.resize(300, 160);
    view.show();
    // Mouse events and the popup list need a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QAbstractItemModel &model = *view.model();
    QVLayer &layer = f.layer(1);
    // The edit left the flag at `edited`; the first undo gives the old state back, a redo the edit.
    const auto expectOneStep = [&undo](const std::function<bool()> &flag, bool edited) {
        EXPECT_EQ(flag(), edited);
        ASSERT_TRUE(undo.undo());
        EXPECT_EQ(flag(), !edited) << "the first undo gives the old state back";
        // Had the edit registered two steps, one would still be left to undo here.
        EXPECT_FALSE(undo.canUndo());
        ASSERT_TRUE(undo.redo());
        EXPECT_EQ(flag(), edited);
        EXPECT_FALSE(undo.canRedo());
    };

    // Selectable: a click on the cell's check box, which sits in the middle of the cell.
    const QModelIndex selectable = model.index(1, QVLayersTableModel::columnForIdentifier("selectable"));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(selectable).center());
    RunLoop::runUntilIdle();
    expectOneStep([&] { return layer.selectable(); }, true);
    // The redo left the first edit on the undo stack; without clearing it, canUndo would stay true
    // after the second edit is undone.
    undo.removeAllActions();

    // Show: a click on the cell opens the list, where "Off" is chosen.
    const QModelIndex show = model.index(1, QVLayersTableModel::columnForIdentifier("show"));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(show).center());
    RunLoop::runUntilIdle();
    auto *combo = view.findChild<QComboBox *>();
    ASSERT_TRUE(combo);
    // The single click has both created the editor and opened its list; no second click is needed.
    ASSERT_TRUE(combo->view()->isVisible()) << "the list is open";
    QAbstractItemView *list = combo->view();
    const QModelIndex off = list->model()->index(combo->findText("Off"), 0);
    list->setCurrentIndex(off);
    // Setting the current index merely highlights "Off"; Return is what chooses it and ends the
    // edit.
    QTest::keyClick(list, Qt::Key_Return);
    RunLoop::runUntilIdle();
    expectOneStep([&] { return layer.show(); }, false);

    UserDefaults::standard().removeObjectForKey(QStringLiteral("natural_layer_order"));
}
