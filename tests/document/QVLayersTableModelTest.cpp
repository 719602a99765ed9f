// The layers table shows one row per layer in the preference's order, edits layers through
// their undoable setters, and moves exactly one layer per drop with a single undo step.

#include "LayerFakes.h"

#include "document/QVLayersTableModel.h"
#include "platform/KeyedArchiver.h"
#include "platform/RunLoop.h"
#include "platform/UndoGuards.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

namespace
{
void setNaturalOrder(bool natural)
{
    UserDefaults::standard().setBool(natural, QStringLiteral("natural_layer_order"));
}

class QVLayersTableModelTest : public ::testing::Test
{
protected:
    static int column(const char *identifier) { return QVLayersTableModel::columnForIdentifier(identifier); }
    void SetUp() override { UserDefaults::useInMemoryStoreForTesting(); }
    void TearDown() override { UserDefaults::useInMemoryStoreForTesting(); }
};
} // namespace

TEST_F(QVLayersTableModelTest, RowOrderFollowsThePreference)
{
    for (bool natural : {false, true}) {
        setNaturalOrder(natural);
        LayerFixture f({"A", "B", "C"});
        QVLayersTableModel model(f.manager);
        ASSERT_EQ(model.rowCount(), 3);
        const QStringList expected = natural ? QStringList{"C", "B", "A"} : QStringList{"A", "B", "C"};
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(model.layerAtRow(row)->name(), expected.at(row)) << natural;
            EXPECT_EQ(model.data(model.index(row, 0)).toString(), expected.at(row)) << natural;
        }
        EXPECT_EQ(model.layerAtRow(3), nullptr);
        EXPECT_EQ(model.layerAtRow(-1), nullptr);

        model.removeLayerAtRow(0);
        EXPECT_EQ(model.rowCount(), 2) << natural;
        EXPECT_EQ(layerNames(*f.manager), natural ? QStringList({"A", "B"}) : QStringList({"B", "C"}));
    }
}

TEST_F(QVLayersTableModelTest, HeaderClickReversesTheOrderAndFlipsThePreference)
{
    setNaturalOrder(false);
    LayerFixture f({"A", "B", "C"});
    QVLayersTableModel model(f.manager);
    model.didClickTableColumn(QStringLiteral("show"));
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("natural_layer_order")));
    EXPECT_EQ(model.layerAtRow(0)->name(), "C");
    model.didClickTableColumn(QStringLiteral("name"));
    EXPECT_FALSE(UserDefaults::standard().boolForKey(QStringLiteral("natural_layer_order")));
    EXPECT_EQ(model.layerAtRow(0)->name(), "A");
}

TEST_F(QVLayersTableModelTest, CellValuesByColumn)
{
    LayerFixture f({"A", "B"});
    f.layer(0).setSelectable(true);
    f.layer(1).setDim(true);
    f.manager->setIndexOfCurrentLayer(0);
    QVLayersTableModel model(f.manager);
    EXPECT_EQ(model.objectValue("name", 0), QVariant("A"));
    EXPECT_EQ(model.objectValue("show", 0), QVariant("On"));
    EXPECT_EQ(model.objectValue("show", 1), QVariant("Dim"));
    EXPECT_EQ(model.objectValue("selectable", 0), QVariant(true));
    EXPECT_EQ(model.objectValue("selectable", 1), QVariant(false));
    EXPECT_EQ(model.objectValue("current", 0), QVariant(true));
    EXPECT_EQ(model.objectValue("current", 1), QVariant(false));
    EXPECT_FALSE(model.objectValue("other", 0).isValid());
    EXPECT_FALSE(model.objectValue("name", 2).isValid());

    // Flags are check boxes in the table.
    const int selectable = QVLayersTableModel::columnForIdentifier("selectable");
    EXPECT_EQ(model.data(model.index(0, selectable), Qt::CheckStateRole), QVariant(Qt::Checked));
    EXPECT_FALSE(model.data(model.index(0, selectable), Qt::DisplayRole).isValid());
    EXPECT_TRUE(model.flags(model.index(0, selectable)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_TRUE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
}

TEST_F(QVLayersTableModelTest, RenamingSuppressesExactlyOneSelectionChange)
{
    LayerFixture f({"A", "B"});
    QVLayersTableModel model(f.manager);
    NotificationRecorder keyFront(QVLayersTableModel::MakeKeyFrontNotification);

    model.setObjectValue("A", "name", 0);
    EXPECT_TRUE(f.document.undo.canUndo()) << "the same name is set again, undoably";
    EXPECT_TRUE(model.shouldSelectRow(1));

    model.setObjectValue("Truss", "name", 0);
    EXPECT_EQ(f.layer(0).name(), "Truss");
    EXPECT_FALSE(model.shouldSelectRow(1));
    EXPECT_TRUE(model.shouldSelectRow(1));
    EXPECT_EQ(keyFront.count(), 2);

    ASSERT_TRUE(f.document.undo.undo());
    EXPECT_EQ(f.layer(0).name(), "A");
}

TEST_F(QVLayersTableModelTest, HidingTheCurrentLayerMovesTheCurrentRoleBelow)
{
    LayerFixture f({"A", "B", "C"});
    f.manager->setIndexOfCurrentLayer(2);
    QVLayersTableModel model(f.manager);
    const int resets = f.document.selectionResets;

    model.setObjectValue("Off", "show", 2);
    EXPECT_FALSE(f.layer(2).show());
    EXPECT_EQ(f.manager->indexOfCurrentLayer(), 1);
    EXPECT_GT(f.document.selectionResets, resets);

    model.setObjectValue("Dim", "show", 0);
    EXPECT_TRUE(f.layer(0).show());
    EXPECT_TRUE(f.layer(0).dim());
    EXPECT_EQ(f.manager->indexOfCurrentLayer(), 1) << "hiding another layer leaves the current one";
}

TEST_F(QVLayersTableModelTest, AShownLayerIsNeverLeftWithoutACurrentLayer)
{
    // The current layer is hidden through the table, then shown again in one of three ways.
    enum class Way { Table, UndoOfTheHide, RedoOfAShow };
    struct Case {
        const char *plot;
        qsizetype layers;
        qint64 current;
        bool otherShown;
        qint64 afterHide;
        qint64 afterShow;
    } const cases[] = {
        {"one layer", 1, 0, false, -1, 0},
        {"current on top, other shown", 2, 1, true, 0, 0},
        {"current on top, other hidden", 2, 1, false, -1, 1},
        {"current below, other shown", 2, 0, true, 1, 1},
        {"current below, other hidden", 2, 0, false, -1, 0},
    };
    for (const Case &c : cases) {
        for (const Way way : {Way::Table, Way::UndoOfTheHide, Way::RedoOfAShow}) {
            SCOPED_TRACE(testing::Message() << c.plot << ", way " << int(way));
            LayerFixture f(c.layers == 1 ? QStringList{"A"} : QStringList{"A", "B"});
            f.manager->setIndexOfCurrentLayer(c.current);
            if (c.layers == 2)
                f.layer(1 - c.current).setShow(c.otherShown);
            QVLayersTableModel model(f.manager);
            UndoManager &undo = f.document.undo;
            QVLayer &layer = f.layer(c.current);

            model.setObjectValue("Off", "show", c.current);
            ASSERT_FALSE(layer.show());
            EXPECT_EQ(f.manager->indexOfCurrentLayer(), c.afterHide);
            switch (way) {
            case Way::Table:
                model.setObjectValue("On", "show", c.current);
                break;
            case Way::UndoOfTheHide:
                ASSERT_TRUE(undo.undo());
                EXPECT_FALSE(undo.canUndo()) << "the hide was one step";
                break;
            case Way::RedoOfAShow:
                model.setObjectValue("On", "show", c.current);
                ASSERT_TRUE(undo.undo());
                EXPECT_FALSE(layer.show());
                EXPECT_EQ(f.manager->indexOfCurrentLayer(), c.afterHide) << "the undo of the show";
                ASSERT_TRUE(undo.undo()) << "the hide is the step before";
                ASSERT_TRUE(undo.redo());
                ASSERT_TRUE(undo.redo());
                EXPECT_FALSE(undo.canRedo());
                break;
            }
            EXPECT_TRUE(layer.show());
            EXPECT_EQ(f.manager->indexOfCurrentLayer(), c.afterShow);
            EXPECT_EQ(model.objectValue("current", c.afterShow), QVariant(true));
            // New objects go into the current layer: the one that was shown, or the one that
            // stayed current.
            QVLayer *current = f.manager->currentLayer();
            ASSERT_TRUE(current);
            EXPECT_TRUE(current->show());
            const auto shape = plainShape();
            current->addObject(shape);
            EXPECT_TRUE(f.layer(c.afterShow).containsObject(shape.get()));
        }
    }
}

TEST_F(QVLayersTableModelTest, AnUndoOrRedoThatHidesTheCurrentLayerHandsTheRoleOn)
{
    // Two sessions in the table, each ending with layer h hidden by an undo or a redo while it is
    // current: show it, mark it current, Undo; or hide it, Undo, mark it current, Redo. The role
    // goes where hiding h in the table sends it, and that move is no step of its own.
    enum class Session { ShowMarkUndo, HideUndoMarkRedo };
    struct Case {
        const char *plot;
        QStringList names;
        qint64 current;
        qint64 h;
        QList<qint64> alsoHidden;
        qint64 heir;
    } const cases[] = {
        {"two layers, the top one", {"A", "B"}, 0, 1, {}, 0},
        {"two layers, the bottom one", {"A", "B"}, 1, 0, {}, 1},
        {"four, the top one", {"A", "B", "C", "D"}, 1, 3, {}, 2},
        {"four, the top one over a hidden one", {"A", "B", "C", "D"}, 1, 3, {2}, 1},
        {"four, the bottom one", {"A", "B", "C", "D"}, 2, 0, {}, 3},
    };
    for (const Case &c : cases) {
        for (const Session session : {Session::ShowMarkUndo, Session::HideUndoMarkRedo}) {
            SCOPED_TRACE(testing::Message() << c.plot << ", session " << int(session));
            LayerFixture f(c.names);
            for (const qint64 index : c.alsoHidden)
                f.layer(index).setShow(false);
            f.layer(c.h).setShow(session == Session::HideUndoMarkRedo);
            f.manager->setIndexOfCurrentLayer(c.current);
            QVLayersTableModel model(f.manager);
            UndoManager &undo = f.document.undo;
            QVLayer &h = f.layer(c.h);
            const auto currentIsShown = [&](const char *step) {
                QVLayer *current = f.manager->currentLayer();
                ASSERT_TRUE(current) << step;
                EXPECT_TRUE(current->show()) << step;
            };

            if (session == Session::ShowMarkUndo) {
                model.setObjectValue("On", "show", c.h);
                currentIsShown("show");
                model.setObjectValue(true, "current", c.h);
                currentIsShown("mark");
                ASSERT_TRUE(undo.undo());
                EXPECT_FALSE(undo.canUndo()) << "the move is no step";
            } else {
                model.setObjectValue("Off", "show", c.h);
                currentIsShown("hide");
                ASSERT_TRUE(undo.undo());
                currentIsShown("undo");
                model.setObjectValue(true, "current", c.h);
                currentIsShown("mark");
                ASSERT_TRUE(undo.redo());
                EXPECT_FALSE(undo.canRedo()) << "the move is no step";
            }
            EXPECT_FALSE(h.show());
            EXPECT_EQ(f.manager->indexOfCurrentLayer(), c.heir);
            currentIsShown("the hide");
            // A tool puts its new object into the current layer (unrecorded here, so that the
            // step below can still be taken back).
            const auto shape = plainShape();
            {
                const DisabledUndoRegistration unrecorded(&undo);
                f.manager->currentLayer()->addObject(shape);
            }
            EXPECT_TRUE(f.layer(c.heir).containsObject(shape.get()));

            // Taking the hide back again shows h and leaves the role with its heir.
            ASSERT_TRUE(session == Session::ShowMarkUndo ? undo.redo() : undo.undo());
            EXPECT_TRUE(h.show());
            EXPECT_EQ(f.manager->indexOfCurrentLayer(), c.heir);
        }
    }
}

namespace
{
// One edit of the layers table (a Show cell set Off, On or Dim, a Current mark or the row's
// layer deleted), or Undo or Redo.
struct TableStep {
    enum Kind { Off, On, Dim, Mark, Delete, Undo, Redo } kind;
    qint64 row = 0;
};

std::ostream &operator<<(std::ostream &out, const TableStep &step)
{
    static const char *const names[] = {"Show Off", "Show On", "Show Dim", "Current",
                                        "Delete",   "Undo",    "Redo"};
    out << names[step.kind];
    if (step.kind < TableStep::Undo)
        out << " L" << step.row;
    return out;
}

// A plot whose layers are edited through the layers table, with the plot's undo manager.
struct TableSession {
    LayerFixture f;
    QVLayersTableModel model;

    // The layers shown as given; the current one given, or none (-1).
    TableSession(const QList<bool> &shown, qint64 current)
        : f(QStringList{"L0", "L1", "L2", "L3"}.first(shown.size())), model(f.manager)
    {
        for (qsizetype i = 0; i < shown.size(); ++i)
            f.layer(i).setShow(shown.at(i));
        f.manager->setIndexOfCurrentLayer(current);
        f.document.undo.removeAllActions();
    }
    // Whether the step would change something (Undo and Redo: whether there is a step).
    bool changes(const TableStep &step) const
    {
        const UndoManager &undo = f.document.undo;
        if (step.kind < TableStep::Undo && step.row >= f.manager->layers().size())
            return false;
        switch (step.kind) {
        case TableStep::Off:
        case TableStep::On:
        case TableStep::Dim:
            return f.manager->layerAtIndex(step.row)->showNumberValue() != step.kind;
        case TableStep::Mark:
            return f.manager->indexOfCurrentLayer() != step.row;
        case TableStep::Delete:
            return f.manager->layers().size() > 1;
        case TableStep::Undo:
            return undo.canUndo();
        case TableStep::Redo:
            return undo.canRedo();
        }
        return false;
    }
    // False when the step changes nothing.
    bool take(const TableStep &step)
    {
        static const char *const shows[] = {"Off", "On", "Dim"};
        if (!changes(step))
            return false;
        switch (step.kind) {
        case TableStep::Off:
        case TableStep::On:
        case TableStep::Dim:
            model.setObjectValue(shows[step.kind], "show", step.row);
            return true;
        case TableStep::Mark:
            model.setObjectValue(true, "current", step.row);
            return true;
        case TableStep::Delete:
            model.removeLayerAtRow(step.row);
            return true;
        case TableStep::Undo:
            return f.document.undo.undo();
        case TableStep::Redo:
            return f.document.undo.redo();
        }
        return false;
    }
    // New objects go into the current layer: with a layer shown, a shown one is current.
    bool keepsACurrentLayer() const
    {
        const QVLayerList &layers = f.manager->layers();
        const QVLayer *current = f.manager->currentLayer();
        return std::none_of(layers.begin(), layers.end(), [](const QVLayerRef &l) { return l->show(); }) ||
               (current && current->show());
    }
};

// Every sequence of up to `depth` steps that change something, from the start given; the first
// step after which the rule fails is reported with its sequence.
void walkTheTable(const QList<bool> &shown, qint64 current, int depth, int &sequences)
{
    QList<TableStep> steps;
    for (qint64 row = 0; row < shown.size(); ++row)
        for (const auto kind :
             {TableStep::Off, TableStep::On, TableStep::Dim, TableStep::Mark, TableStep::Delete})
            steps.append(TableStep{kind, row});
    steps.append(TableStep{TableStep::Undo});
    steps.append(TableStep{TableStep::Redo});

    QList<TableStep> sequence;
    const auto replayed = [&] {
        auto session = std::make_unique<TableSession>(shown, current);
        for (const TableStep &earlier : sequence)
            session->take(earlier);
        return session;
    };
    const std::function<void()> extend = [&] {
        QList<TableStep> next;
        {
            const auto probe = replayed();
            for (const TableStep &step : steps)
                if (probe->changes(step))
                    next.append(step);
        }
        for (const TableStep &step : next) {
            sequence.append(step);
            ++sequences;
            if (!replayed()->keepsACurrentLayer()) {
                std::ostringstream text;
                for (const TableStep &s : sequence)
                    text << s << "; ";
                ADD_FAILURE() << "no shown current layer after " << text.str();
            } else if (sequence.size() < depth) {
                extend();
            }
            sequence.removeLast();
        }
    };
    extend();
}
} // namespace

TEST_F(QVLayersTableModelTest, AfterEveryUndoAndRedoAShownLayerIsCurrent)
{
    // Two layers, the top one hidden and the bottom one current: sessions that once ended with a
    // shown layer and no current one (an undo or redo gave back "no current layer" after the
    // Current mark had shown the other layer), and their Dim variants. The role goes to the shown
    // layer, with no undo step of its own.
    using S = TableStep;
    const struct Case {
        QList<TableStep> steps;
        qint64 current;
    } cases[] = {
        {{{S::Off, 0}, {S::On, 0}, {S::Mark, 1}, {S::Mark, 0}, {S::Undo}}, 1},
        {{{S::Off, 0}, {S::Undo}, {S::Mark, 1}, {S::Mark, 0}, {S::Redo}}, 1},
        {{{S::Off, 0}, {S::Dim, 0}, {S::Mark, 1}, {S::Mark, 0}, {S::Undo}}, 1},
        {{{S::Off, 0}, {S::On, 0}, {S::Mark, 1}, {S::Mark, 0}, {S::Undo}, {S::Redo}, {S::Undo}}, 1},
        {{{S::Dim, 0}, {S::Off, 0}, {S::Undo}, {S::Mark, 1}, {S::Mark, 0}, {S::Redo}}, 1},
    };
    for (const Case &c : cases) {
        std::ostringstream text;
        for (const TableStep &step : c.steps)
            text << step << "; ";
        SCOPED_TRACE(text.str());
        TableSession session({true, false}, 0);
        for (const TableStep &step : c.steps)
            ASSERT_TRUE(session.take(step));
        EXPECT_TRUE(session.keepsACurrentLayer());
        EXPECT_EQ(session.f.manager->indexOfCurrentLayer(), c.current);
        // The role moved without a step (one would have emptied Redo); one more Undo and Redo
        // leave a shown current layer too.
        UndoManager &undo = session.f.document.undo;
        if (c.steps.last().kind == TableStep::Undo) {
            EXPECT_TRUE(undo.canRedo());
        }
        if (undo.undo()) {
            EXPECT_TRUE(session.keepsACurrentLayer()) << "undo";
        }
        if (undo.redo()) {
            EXPECT_TRUE(session.keepsACurrentLayer()) << "redo";
        }
    }
}

TEST_F(QVLayersTableModelTest, DeletingTheCurrentLayerLeavesAShownLayerCurrent)
{
    // The index the deleted layer leaves names the layer that was above it, shown or not: a
    // hidden one hands the role to the nearest shown layer below, else to the topmost shown one.
    // Undo brings the deleted layer back as the current one; Redo deletes it as the first time.
    const struct Case {
        QList<bool> shown;
        qint64 deleted;
        const char *current;
    } cases[] = {
        {{true, false, true}, 0, "L2"},
        {{false, true, false, true}, 1, "L3"},
        {{true, true, false}, 1, "L0"},
        {{true, true, true}, 1, "L2"},
        {{true, false, true}, 2, "L0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.shown.size() << " layers, delete L" << c.deleted);
        setNaturalOrder(false);
        TableSession session(c.shown, c.deleted);
        QVLayerManager &layers = *session.f.manager;
        ASSERT_TRUE(session.take({TableStep::Delete, c.deleted}));
        ASSERT_NE(layers.currentLayer(), nullptr);
        EXPECT_EQ(layers.currentLayer()->name(), c.current);
        UndoManager &undo = session.f.document.undo;
        ASSERT_TRUE(undo.undo());
        EXPECT_EQ(layers.indexOfCurrentLayer(), c.deleted);
        ASSERT_TRUE(undo.redo());
        ASSERT_NE(layers.currentLayer(), nullptr);
        EXPECT_EQ(layers.currentLayer()->name(), c.current);
    }
}

TEST_F(QVLayersTableModelTest, AWalkOfTableEditsWithUndoAndRedoAlwaysKeepsAShownCurrentLayer)
{
    // Starts over two layers, deepest from the one where a walk of the table once found plots
    // left without a current layer (the top layer hidden); a few over three and four layers,
    // one with a hidden layer above the current one, which deleting the current one left
    // current.
    struct Start {
        QList<bool> shown;
        qint64 current;
        int depth;
    } const starts[] = {
        {{true, false}, 0, 5},
        {{false, true}, 1, 4},
        {{true, true}, 1, 3},
        // None shown, with no current layer or a hidden one (as removing a layer can leave it).
        {{false, false}, -1, 3},
        {{false, false}, 0, 4},
        {{true, false, true}, 0, 3},
        {{true, false, true, false}, 2, 3},
        {{false, false, false, false}, 1, 3},
    };
    for (const Start &start : starts) {
        SCOPED_TRACE(testing::Message() << start.shown.size() << " layers, current " << start.current);
        int sequences = 0;
        walkTheTable(start.shown, start.current, start.depth, sequences);
        EXPECT_GT(sequences, 100);
        if (HasFailure())
            return;
    }
}

TEST_F(QVLayersTableModelTest, AShowOrSelectableEditCommittedTwiceIsOneUndoStep)
{
    // An editor may commit its value once when chosen and once more as it closes, in a later
    // event; a window's undo manager makes one step of each event.
    struct Case {
        const char *column;
        QVariant value;
    } const cases[] = {{"show", "Off"}, {"show", "Dim"}, {"selectable", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        LayerFixture f({"A", "B"});
        UndoManager &undo = f.document.undo;
        undo.setGroupsByEvent(true);
        QVLayersTableModel model(f.manager);
        const QModelIndex cell = model.index(1, column(c.column));
        const QVariant before = model.objectValue(c.column, 1);
        for (int commit = 0; commit < 2; ++commit) {
            ASSERT_TRUE(model.setData(cell, c.value, Qt::EditRole));
            RunLoop::runUntilIdle();
        }
        EXPECT_EQ(model.objectValue(c.column, 1), c.value);
        ASSERT_TRUE(undo.undo());
        EXPECT_EQ(model.objectValue(c.column, 1), before) << "the first undo gives the old value back";
        EXPECT_FALSE(undo.canUndo());
        ASSERT_TRUE(undo.redo());
        EXPECT_EQ(model.objectValue(c.column, 1), c.value);
        EXPECT_FALSE(undo.canRedo());
    }
}

TEST_F(QVLayersTableModelTest, CurrentCellMakesItsLayerCurrentAndShown)
{
    LayerFixture f({"A", "B"});
    f.manager->setIndexOfCurrentLayer(1);
    f.layer(0).setShow(false);
    QVLayersTableModel model(f.manager);
    NotificationRecorder keyFront(QVLayersTableModel::MakeKeyFrontNotification);
    const int resets = f.document.selectionResets;

    // The value is not looked at: any edit makes the layer current.
    model.setData(model.index(0, QVLayersTableModel::columnForIdentifier("current")), Qt::Unchecked,
                  Qt::CheckStateRole);
    EXPECT_EQ(f.manager->indexOfCurrentLayer(), 0);
    EXPECT_TRUE(f.layer(0).show());
    EXPECT_EQ(f.document.selectionResets, resets + 1);
    EXPECT_EQ(keyFront.count(), 1);

    NotificationRecorder changes(QVLayerManager::LayerChangeNotification);
    model.setObjectValue(false, "current", 0);
    EXPECT_EQ(f.manager->indexOfCurrentLayer(), 0);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(f.document.selectionResets, resets + 1);
    EXPECT_EQ(keyFront.count(), 2);
}

TEST_F(QVLayersTableModelTest, SelectableCellRelinksLightsAndIsUndoable)
{
    struct Light : FakeLight {
        int connects = 0;
        Light() : FakeLight("P", "1") {}
        void connectPosition() override { ++connects; }
    };
    struct Position : FakePosition {
        int numbered = 0;
        Position() : FakePosition("P", {0, 0, 10, 10}) {}
        void autoNumber() override { ++numbered; }
    };
    LayerFixture f({"A"});
    auto light = std::make_shared<Light>();
    auto position = std::make_shared<Position>();
    f.layer(0).addObject(light);
    f.layer(0).addObject(position);
    f.document.undo.removeAllActions();
    const int connects = light->connects;
    QVLayersTableModel model(f.manager);
    ASSERT_TRUE(model.setData(model.index(0, QVLayersTableModel::columnForIdentifier("selectable")),
                              Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(f.layer(0).selectable());
    EXPECT_EQ(light->connects, connects + 1);
    EXPECT_EQ(position->numbered, 1);
    ASSERT_TRUE(f.document.undo.undo());
    EXPECT_FALSE(f.layer(0).selectable());
}

TEST_F(QVLayersTableModelTest, EditsOutsideTheRowsDoNothing)
{
    LayerFixture f({"A"});
    QVLayersTableModel model(f.manager);
    NotificationRecorder keyFront(QVLayersTableModel::MakeKeyFrontNotification);
    model.setObjectValue("X", "name", 1);
    model.setObjectValue("X", "name", -1);
    EXPECT_FALSE(model.setData(model.index(1, 0), "X"));
    EXPECT_EQ(f.layer(0).name(), "A");
    EXPECT_EQ(keyFront.count(), 0);
    EXPECT_FALSE(f.document.undo.canUndo());
}

TEST_F(QVLayersTableModelTest, DropMovesOneLayerByTheRowRules)
{
    struct Case {
        bool natural;
        qint64 dragged, row;
        bool onRow;
        QStringList expected;
    } cases[] = {
        {false, 0, 2, true, {"B", "C", "A"}},  {false, 2, 0, true, {"A", "C", "B"}},
        {false, 2, 0, false, {"C", "A", "B"}}, {false, 0, 3, false, {"B", "C", "A"}},
        {true, 0, 2, true, {"C", "A", "B"}},   {true, 2, 0, false, {"B", "C", "A"}},
        {true, 0, 3, false, {"C", "A", "B"}},
    };
    for (const Case &c : cases) {
        setNaturalOrder(c.natural);
        LayerFixture f({"A", "B", "C"});
        QVLayersTableModel model(f.manager);
        const QString moved = model.layerAtRow(c.dragged)->name();
        std::unique_ptr<QMimeData> data(model.writeRows({c.dragged}));
        ASSERT_TRUE(model.validateDrop(data.get()));
        ASSERT_TRUE(model.acceptDrop(data.get(), c.row, c.onRow));
        EXPECT_EQ(layerNames(*f.manager), c.expected)
            << c.natural << " row " << c.dragged << (c.onRow ? " onto " : " above ") << c.row;
        EXPECT_EQ(f.manager->currentLayer()->name(), moved) << "the moved layer becomes current";
        ASSERT_TRUE(f.document.undo.undo());
        EXPECT_EQ(layerNames(*f.manager), QStringList({"A", "B", "C"})) << "one undo puts the layer back";
    }
}

TEST_F(QVLayersTableModelTest, OnlyTheLowestDraggedRowMoves)
{
    setNaturalOrder(false);
    LayerFixture f({"A", "B", "C", "D"});
    QVLayersTableModel model(f.manager);
    std::unique_ptr<QMimeData> data(model.writeRows({2, 1}));
    ASSERT_TRUE(model.acceptDrop(data.get(), 4, false));
    EXPECT_EQ(layerNames(*f.manager), QStringList({"A", "C", "D", "B"}));
    EXPECT_EQ(f.manager->currentLayer()->name(), "B");
}

TEST_F(QVLayersTableModelTest, ForeignOrDamagedDropsAreRefused)
{
    LayerFixture f({"A", "B"});
    QVLayersTableModel model(f.manager);
    QVLayersTableModel other(f.manager);
    std::unique_ptr<QMimeData> foreign(other.writeRows({0}));
    EXPECT_FALSE(model.validateDrop(foreign.get()));
    EXPECT_FALSE(model.dropMimeData(foreign.get(), Qt::MoveAction, 1, 0, {}));

    QMimeData damaged;
    for (const QByteArray &bytes : {QByteArray("not an archive"), QByteArray(),
                                    KeyedArchiver::archivedData(QVariant("text")).value_or(QByteArray()),
                                    KeyedArchiver::archivedData(QVariantList{7}).value_or(QByteArray())}) {
        damaged.setData(QVLayersTableModel::dragType(), bytes);
        EXPECT_FALSE(model.acceptDrop(&damaged, 1, true));
    }
    QMimeData empty;
    EXPECT_FALSE(model.acceptDrop(&empty, 1, true));
    EXPECT_EQ(layerNames(*f.manager), QStringList({"A", "B"}));

    LayerFixture single({"only"});
    QVLayersTableModel lone(single.manager);
    std::unique_ptr<QMimeData> data(lone.writeRows({0}));
    EXPECT_FALSE(lone.acceptDrop(data.get(), 0, true));
    EXPECT_FALSE(f.document.undo.canUndo());
    EXPECT_FALSE(single.document.undo.canUndo());
}

TEST_F(QVLayersTableModelTest, QtDropPositionsMapToTheRowRules)
{
    setNaturalOrder(false);
    LayerFixture f({"A", "B", "C"});
    QVLayersTableModel model(f.manager);
    std::unique_ptr<QMimeData> onto(model.mimeData({model.index(0, 1)}));
    ASSERT_TRUE(model.canDropMimeData(onto.get(), Qt::MoveAction, -1, -1, model.index(2, 0)));
    ASSERT_TRUE(model.dropMimeData(onto.get(), Qt::MoveAction, -1, -1, model.index(2, 0)));
    EXPECT_EQ(layerNames(*f.manager), QStringList({"B", "C", "A"}));

    std::unique_ptr<QMimeData> end(model.mimeData({model.index(0, 0)}));
    ASSERT_TRUE(model.dropMimeData(end.get(), Qt::MoveAction, -1, -1, {}));
    EXPECT_EQ(layerNames(*f.manager), QStringList({"C", "A", "B"}));
}

TEST_F(QVLayersTableModelTest, TableFollowsLayerChanges)
{
    LayerFixture f({"A"});
    QVLayersTableModel model(f.manager);
    f.manager->addNewLayer();
    EXPECT_EQ(model.rowCount(), 2);
    ASSERT_TRUE(f.document.undo.undo());
    EXPECT_EQ(model.rowCount(), 1);
    model.setLayerManager(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.layerAtRow(0), nullptr);
}
