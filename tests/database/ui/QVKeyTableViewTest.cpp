#include "database/ui/QVKeyTableView.h"
#include "../KeyTestSupport.h"
#include "database/QVKeyTableModel.h"

#include <QItemSelectionModel>
#include <QScrollBar>

#include "common/Screenshot.h"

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

TEST(QVKeyTableViewTest, FifteenTypesAtInspectorWidth)
{
    ensureSharedFieldDatabase();
    SheetDocument document;
    auto key = std::make_shared<QVKey>();
    key->setOwner(&document);
    const char *names[] = {
        "Source Four 19°",     "Source Four 26°",       "Source Four 36°",    "Source Four 50°",
        "Source Four PAR MFL", "Source Four PAR WFL",   "Fresnel 6\" 1kW",    "PC 1kW",
        "Cyc Light 4-cell",    "Chauvet Rogue R2 Wash", "Martin MAC Aura XB", "Robe Robin T1 Profile",
        "ColorSource PAR",     "Followspot 1200W HMI",  "Practical"};
    int id = 0;
    for (const char *name : names)
        key->addEntry(makeEntry("misc", QStringLiteral("t%1").arg(++id), QString::fromUtf8(name)), -1,
                      nullptr);
    QVKeyTableModel model(key);
    QVKeyTableView view;
    view.setKeyModel(&model);
    view.resize(240, 320);
    view.show();
    EXPECT_EQ(model.rowCount(), 15);
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
    saveScreenshot(view, QStringLiteral("QVKeyTable-240"));
}
