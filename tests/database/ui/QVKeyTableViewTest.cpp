#include "database/ui/QVKeyTableView.h"
#include "../KeyTestSupport.h"
#include "database/QVKeyTableModel.h"

#include <QItemSelectionModel>

namespace
{
struct SheetDocument : FakeDocument {
    bool wizardUp = false;
    QList<qint64> selected;
    bool hasKeyEntryWizard() const override { return wizardUp; }
    void tableSelectedKeyEntryAtIndex(qint64 index) override { selected.append(index); }
};
} // namespace

TEST(QVKeyTableViewTest, SelectsRowsOnlyWhenTheModelAllows)
{
    ensureSharedFieldDatabase();
    SheetDocument document;
    auto key = std::make_shared<QVKey>();
    key->setOwner(&document);
    for (const QString name : {"A", "B", "C"})
        key->addEntry(makeEntry("misc", name.toLower(), name), -1, nullptr);
    QVKeyTableModel model(key);
    QVKeyTableView view;
    view.setKeyModel(&model);
    EXPECT_TRUE(view.dragEnabled());
    EXPECT_EQ(view.defaultDropAction(), Qt::MoveAction);

    document.wizardUp = true;
    view.selectRow(1);
    EXPECT_FALSE(view.selectionModel()->isRowSelected(1, {}));
    document.wizardUp = false;
    view.selectRow(1);
    EXPECT_TRUE(view.selectionModel()->isRowSelected(1, {}));
    EXPECT_EQ(document.selected, QList<qint64>{1});
}
