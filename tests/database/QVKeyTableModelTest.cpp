/*
 * Drives the table model of a key of five types, A to E, through drags, drops, outside changes and
 * row selection. A drag turns rows into mime data through the model, and a drop hands that data
 * back with a target row; the test then reads the order back through the model. The fixture's
 * document supplies the undo manager, the wizard state and a record of selected rows, so model,
 * key and document share one state that must be rebuilt between cases.
 */
#include "database/QVKeyTableModel.h"
#include "NotificationRecorder.h"
#include "KeyTestSupport.h"
#include "platform/KeyedArchiver.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"

namespace
{

struct TableDocument : FakeDocument {
    UndoManager undo;
    bool wizardUp = false;
    QList<qint64> selectedRows;
    // The override is const but hands out a pointer through which steps are recorded, hence the
    // cast.
    UndoManager *keyUndoManager() const override { return const_cast<UndoManager *>(&undo); }
    bool hasKeyEntryWizard() const override { return wizardUp; }
    void tableSelectedKeyEntryAtIndex(qint64 index) override { selectedRows.append(index); }
};

class QVKeyTableModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureSharedFieldDatabase();
        key = std::make_shared<QVKey>();
        key->setOwner(&document);
        for (const QString name : {"A", "B", "C", "D", "E"})
            key->addEntry(makeEntry("misc", name.toLower(), name), -1, nullptr);
        model = std::make_unique<QVKeyTableModel>(key);
    }
    // The document outlives a second SetUp() within one test, so its undo steps are dropped here;
    // otherwise canUndo() would still see those of the previous case.
    void TearDown() override { document.undo.removeAllActions(); }

    // Reads names through the model, not the key, so a model that lags behind the key shows up as
    // a wrong string.
    QString order() const
    {
        QString names;
        for (int row = 0; row < model->rowCount(); ++row)
            names += model->data(model->index(row, 0)).toString();
        return names;
    }
    // The caller owns the returned data, as with QAbstractItemModel::mimeData().
    QMimeData *drag(const QList<int> &rows) const
    {
        QModelIndexList indexes;
        for (int row : rows)
            indexes.append(model->index(row, 0));
        return model->mimeData(indexes);
    }

    // Declared first, so destroyed last: the key holds a plain pointer to it as its owner.
    TableDocument document;
    QVKeyPtr key;
    std::unique_ptr<QVKeyTableModel> model;
};

} // namespace

TEST_F(QVKeyTableModelTest, DropsMoveTheDraggedRowsBeforeTheDropRow)
{
    struct Case {
        QList<int> rows;
        int dropRow;
        QString result;
    };
    // The drop row counts places before the move, and the rows travel in table order whatever
    // order they are given in. Rows {0, 4} dropped at 2 land before C, giving BAECD; rows {3, 1}
    // at 5 end up as B, D behind ACE.
    for (const Case &c :
         {Case{{0, 1}, 4, "CDABE"}, Case{{2, 3}, 0, "CDABE"}, Case{{4}, 5, "ABCDE"}, Case{{1, 2}, 1, "ABCDE"},
          Case{{0, 4}, 2, "BAECD"}, Case{{0, 2}, 2, "BACDE"}, Case{{3, 1}, 5, "ACEBD"}}) {
        SetUp();
        std::unique_ptr<QMimeData> data(drag(c.rows));
        ASSERT_TRUE(data->hasFormat(QVKeyTableModel::DragType));
        EXPECT_TRUE(model->canDropMimeData(data.get(), Qt::MoveAction, c.dropRow, 0, {}));
        // Rows dropped where they stand move nothing and leave no step.
        const bool moves = c.result != "ABCDE";
        EXPECT_EQ(model->dropMimeData(data.get(), Qt::MoveAction, c.dropRow, 0, {}), moves);
        EXPECT_EQ(order(), c.result) << c.dropRow;
        // No undo group is opened by hand, so the run loop has to turn before the step can be
        // asked for.
        RunLoop::runUntilIdle();
        EXPECT_EQ(document.undo.canUndo(), moves);
        if (moves) {
            // The last one moved is the selected type, and one undo puts everything back.
            const int lastMoved = *std::max_element(c.rows.begin(), c.rows.end());
            // The selected index is a row after the move, so it is compared by name. For rows {3,
            // 1} the highest is 3, hence D, now at row 4.
            EXPECT_EQ(model->data(model->index(int(key->indexOfSelectedEntry()), 0)).toString(),
                      QString("ABCDE")[lastMoved]);
            EXPECT_TRUE(document.undo.undo());
            EXPECT_EQ(order(), "ABCDE");
        }
        TearDown();
    }
}

TEST_F(QVKeyTableModelTest, DropOnARowOrAfterTheEnd)
{
    std::unique_ptr<QMimeData> data(drag({0}));
    // Qt reports a drop on an item as row and column -1 with that item as parent. On row 3, A goes
    // before D.
    EXPECT_TRUE(model->dropMimeData(data.get(), Qt::MoveAction, -1, -1, model->index(3, 0)));
    EXPECT_EQ(order(), "BCADE");
    std::unique_ptr<QMimeData> again(drag({0}));
    // With no parent either, the drop goes to the end; row 0 is B by now.
    EXPECT_TRUE(model->dropMimeData(again.get(), Qt::MoveAction, -1, -1, {}));
    EXPECT_EQ(order(), "CADEB");
}

TEST_F(QVKeyTableModelTest, RefusesDropsFromElsewhereAndWithoutRows)
{
    // Same key but another model: drag data is accepted by the model it was made for.
    QVKeyTableModel other(key);
    std::unique_ptr<QMimeData> foreign(drag({0}));
    EXPECT_FALSE(other.canDropMimeData(foreign.get(), Qt::MoveAction, 3, 0, {}));
    EXPECT_FALSE(other.dropMimeData(foreign.get(), Qt::MoveAction, 3, 0, {}));

    QMimeData plain;
    // The format and the row are valid here, so the refusal comes from the object not being a
    // QVKeyEntryDragData.
    plain.setData(QVKeyTableModel::DragType, *KeyedArchiver::archivedData(QVariant(QVariantList{0})));
    EXPECT_FALSE(model->canDropMimeData(&plain, Qt::MoveAction, 3, 0, {}));

    QVKeyEntryDragData empty(model.get());
    EXPECT_FALSE(model->dropMimeData(&empty, Qt::MoveAction, 3, 0, {}));
    QVKeyEntryDragData damaged(model.get());
    damaged.setData(QVKeyTableModel::DragType, "\xff\x00garbage");
    EXPECT_FALSE(model->dropMimeData(&damaged, Qt::MoveAction, 3, 0, {}));
    QVKeyEntryDragData stale(model.get());
    // Both rows lie outside 0 to 4, which leaves nothing to move.
    stale.setData(QVKeyTableModel::DragType, *KeyedArchiver::archivedData(QVariant(QVariantList{7, -1})));
    EXPECT_FALSE(model->dropMimeData(&stale, Qt::MoveAction, 3, 0, {}));
    EXPECT_EQ(order(), "ABCDE");
}

TEST_F(QVKeyTableModelTest, ShowsChangesMadeElsewhere)
{
    int resets = 0;
    QObject::connect(model.get(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    // The deletion goes straight to the key, so the model has to learn of it by itself.
    key->deleteEntryAtIndex(0, &document.undo);
    EXPECT_EQ(order(), "BCDE");
    EXPECT_GE(resets, 1);
    EXPECT_EQ(model->columnCount(), 1);
    EXPECT_EQ(model->mimeTypes(), QStringList{"keyEntryDragDataType"});
}

TEST_F(QVKeyTableModelTest, RowSelection)
{
    // Recording starts before the refused calls, so the count of one below also proves that they
    // posted nothing.
    const NotificationRecorder posted(QVKey::SymbolShouldBeSelectedNotification);
    EXPECT_FALSE(model->shouldSelectRow(-1));
    EXPECT_FALSE(model->shouldSelectRow(5));
    document.wizardUp = true;
    EXPECT_FALSE(model->shouldSelectRow(2));
    document.wizardUp = false;
    EXPECT_TRUE(model->shouldSelectRow(2));
    EXPECT_EQ(posted.countFor(&document), 1);
    EXPECT_EQ(document.selectedRows, QList<qint64>{2});
}
