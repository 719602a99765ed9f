// Reordering a field list by dragging rows in its table: the first dragged row moves so that
// it ends at the drop row, the move is announced, and drops without our data change nothing.
#include "database/QVPropertyFields.h"
#include "database/QVPropertyFieldsTableModel.h"
#include "platform/NotificationCenter.h"

#include <QMimeData>

#include <gtest/gtest.h>

namespace
{

// The keys are the starting positions "0" to "4", so a joined key string after a drop reads
// directly as the new order.
std::shared_ptr<QVPropertyFields> fiveFields()
{
    auto list = std::make_shared<QVPropertyFields>();
    for (int i = 0; i < 5; ++i)
        list->addField(std::make_shared<QVPropertyField>(QString::number(i), QString("Field %1").arg(i)));
    // The fields were added one at a time; this call sets up the key lookup that
    // indexOfFieldWithKey is checked against after a move.
    list->setFieldDictionaryWithFieldsArray();
    return list;
}

QString order(const QVPropertyFields &list)
{
    QStringList keys;
    for (const auto &f : list.fields())
        keys << f->key();
    return keys.join(',');
}

struct NotificationCount {
    int count = 0;
    const void *object = nullptr;
    ObserverToken token;
    NotificationCount()
    {
        // The sender filter is null, so the count doesn't depend on which list posts; the sender
        // is stored instead, and the test compares it with its own list. The handler captures
        // this, so the object must stay at one address while it is registered.
        token = NotificationCenter::defaultCenter().addObserverForName(
            QVPropertyFields::OrderChangedNotification, nullptr, [this](const Notification &n) {
                ++count;
                object = n.object;
            });
    }
    // The handler writes into this object, so it has to be unregistered before the members are
    // gone.
    ~NotificationCount() { NotificationCenter::defaultCenter().removeObserver(token); }
};

} // namespace

// A drop row past the last place means the end: row 0 dropped at 5 of five rows ends at index 4.
// When several rows are dragged, the lowest one moves, whatever order they are listed in: {2, 1}
// dropped at 0 moves row 1 and gives "1,0,2,3,4", while row 2 only shifts along.
TEST(QVPropertyFieldsTest, DropMovesFirstDraggedRow)
{
    struct Case {
        QList<int> rows;
        int drop;
        QString order;
    } cases[] = {
        {{0}, 3, "1,2,3,0,4"},
        {{0}, 5, "1,2,3,4,0"},
        {{1, 2}, 4, "0,2,3,4,1"},
        {{2, 1}, 0, "1,0,2,3,4"},
    };
    for (const auto &c : cases) {
        const auto list = fiveFields();
        // Created after the list is filled, so that only the drop can raise the count to 1.
        NotificationCount seen;
        // The caller owns the returned mime data, hence the unique_ptr.
        std::unique_ptr<QMimeData> data(list->tableViewWriteRows(c.rows));
        EXPECT_EQ(data->formats(), QStringList{"propertyField_tabledrag"});
        EXPECT_TRUE(list->tableViewAcceptDrop(data.get(), c.drop));
        EXPECT_EQ(order(*list), c.order);
        EXPECT_EQ(seen.count, 1);
        EXPECT_EQ(seen.object, list.get());
        // The key map still finds every field.
        EXPECT_EQ(list->indexOfFieldWithKey("0"), c.order.split(',').indexOf("0"));
    }
}

TEST(QVPropertyFieldsTest, DropsWithoutOurDataAreRefused)
{
    const auto list = fiveFields();
    NotificationCount seen;
    QMimeData text;
    text.setText("0");
    QMimeData garbage;
    // Carries the right format name with bytes that can't be decoded, so checking the format alone
    // would not be enough to refuse it.
    garbage.setData(QVPropertyFields::DragType, "not an archive");
    // A well-formed archive whose row 7 doesn't exist in a list of five; the row has to be checked
    // against the list before anything moves.
    std::unique_ptr<QMimeData> outOfRange(fiveFields()->tableViewWriteRows({7}));
    std::unique_ptr<QMimeData> none(list->tableViewWriteRows({}));
    const QList<const QMimeData *> drops = {nullptr, &text, &garbage, outOfRange.get(), none.get()};
    for (const QMimeData *data : drops)
        EXPECT_FALSE(list->tableViewAcceptDrop(data, 2));
    EXPECT_EQ(order(*list), "0,1,2,3,4");
    EXPECT_EQ(seen.count, 0);
    EXPECT_FALSE(QVPropertyFields::tableViewValidateDrop(false));
    EXPECT_TRUE(QVPropertyFields::tableViewValidateDrop(true));
}

TEST(QVPropertyFieldsTableModelTest, ShowsEditsAndReordersFields)
{
    const auto list = fiveFields();
    QVPropertyFieldsTableModel model(list, {"key", "humanKey", "reportable"});
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), "Field 2");
    EXPECT_EQ(model.data(model.index(2, 2), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(model.flags(model.index(2, 2)) & Qt::ItemIsUserCheckable);

    EXPECT_TRUE(model.setData(model.index(2, 1), "Renamed"));
    EXPECT_TRUE(model.setData(model.index(2, 2), Qt::Unchecked, Qt::CheckStateRole));
    // The reportable column is a check box: it takes a value through CheckStateRole and refuses
    // text through EditRole.
    EXPECT_FALSE(model.setData(model.index(2, 2), "text", Qt::EditRole));
    EXPECT_EQ(list->fields().at(2)->humanKey(), "Renamed");
    EXPECT_FALSE(list->fields().at(2)->reportable());

    // Two cells of the same row still make a drag of one row, row 0.
    std::unique_ptr<QMimeData> data(model.mimeData({model.index(0, 0), model.index(0, 1)}));
    EXPECT_TRUE(model.canDropMimeData(data.get(), Qt::MoveAction, 3, 0, {}));
    // Qt reports a drop on top of an item as row -1 and column -1 with that item as parent, so the
    // target row comes from the parent, here 3.
    EXPECT_TRUE(model.dropMimeData(data.get(), Qt::MoveAction, -1, -1, model.index(3, 0)));
    EXPECT_EQ(order(*list), "1,2,3,0,4");
    std::unique_ptr<QMimeData> again(model.mimeData({model.index(0, 0)}));
    // Row -1 without a parent is a drop on the empty area and means the end of the list: key 1,
    // now in row 0, goes behind key 4.
    EXPECT_TRUE(model.dropMimeData(again.get(), Qt::MoveAction, -1, -1, {}));
    EXPECT_EQ(order(*list), "2,3,0,4,1");
}
