/*
 * Drives the instrument type table with real mouse, key and drag events and checks what reaches
 * the key and the document. A choice by the user is reported to the document, while a selection
 * made by the program or following a drop is only shown. The document can also block selection
 * altogether while its wizard is up. The last test checks the layout at a narrow width.
 */
#include "database/ui/QVKeyTableView.h"
#include "../KeyTestSupport.h"
#include "database/QVKeyTableModel.h"

#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include "common/Screenshot.h"

namespace
{
// Stands in for the document on both sides of the table: wizardUp is the answer that allows or
// blocks selection, and selected logs, in order, the rows reported as chosen by the user.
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

    view.resize(240, 200);
    view.show();
    // visualRect() is in viewport coordinates, so the click has to go to the viewport and not to
    // the view.
    const auto click = [&](int row, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers,
                          view.visualRect(model.index(row, 0)).center());
    };

    // With the wizard up, both ways of selecting are refused: by the program and by a click.
    document.wizardUp = true;
    view.selectRow(1);
    click(1);
    EXPECT_FALSE(view.selectionModel()->isRowSelected(1, {}));
    EXPECT_TRUE(document.selected.isEmpty());
    document.wizardUp = false;
    // Selected by the program: shown, not chosen.
    view.selectRow(1);
    EXPECT_TRUE(view.selectionModel()->isRowSelected(1, {}));
    EXPECT_TRUE(document.selected.isEmpty());
    // Chosen by the user: a click, the keyboard; a control-click that deselects chooses nothing.
    click(1);
    EXPECT_EQ(document.selected, QList<qint64>{1});
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(document.selected, (QList<qint64>{1, 2}));
    // Row 2 is already selected after the Down key, so the control-click takes it out and the log
    // stays at 1, 2.
    click(2, Qt::ControlModifier);
    EXPECT_FALSE(view.selectionModel()->isRowSelected(2, {}));
    EXPECT_EQ(document.selected, (QList<qint64>{1, 2}));
}

TEST(QVKeyTableViewTest, ADropMovesTheRowsAndHighlightsTheChosenType)
{
    ensureSharedFieldDatabase();
    SheetDocument document;
    auto key = std::make_shared<QVKey>();
    key->setOwner(&document);
    for (const QString name : {"A", "B", "C", "D"})
        key->addEntry(makeEntry("misc", name.toLower(), name), -1, nullptr);
    QVKeyTableModel model(key);
    QVKeyTableView view;
    view.setKeyModel(&model);
    view.resize(240, 200);
    view.show();
    view.selectionModel()->select(QItemSelection(model.index(0, 0), model.index(1, 0)),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The caller owns the data that mimeData() returns, and the drag events hold only a pointer to
    // it, so it has to live until the drop has been delivered.
    std::unique_ptr<QMimeData> dragged(model.mimeData(view.selectionModel()->selectedIndexes()));
    // Onto the top edge of D, as the platform delivers a drag: before D.
    const QRect d = view.visualRect(model.index(3, 0));
    const QPoint at(d.center().x(), d.top() + 1);
    QDragEnterEvent enter(at, Qt::MoveAction, dragged.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(view.viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, dragged.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(view.viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::MoveAction, dragged.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(view.viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    QStringList order;
    for (const auto &entry : key->entries())
        order << entry->keyID();
    // The drop asks for row 3, counted before the move. Taking a and b out from above it leaves c,
    // d, so they go in at 3 - 2 = 1, in their old order, and b ends up at index 2.
    EXPECT_EQ(order, QStringList({"c", "a", "b", "d"}));
    // The key chose the last moved type, as an insertion does: it alone is highlighted.
    EXPECT_EQ(key->indexOfSelectedEntry(), 2);
    EXPECT_EQ(view.selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(view.selectionModel()->isRowSelected(2, {}));
    // The new highlight comes from the key and not from a click, so the document hears of no
    // choice.
    EXPECT_TRUE(document.selected.isEmpty());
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
    // The names hold degree signs in UTF-8, hence fromUtf8(). Identifiers run from t1 to t15.
    for (const char *name : names)
        key->addEntry(makeEntry("misc", QStringLiteral("t%1").arg(++id), QString::fromUtf8(name)), -1,
                      nullptr);
    QVKeyTableModel model(key);
    QVKeyTableView view;
    view.setKeyModel(&model);
    view.resize(240, 320);
    // A child of a hidden widget counts as not visible, so the scroll bar check below has meaning
    // only once the view is shown.
    view.show();
    EXPECT_EQ(model.rowCount(), 15);
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
    saveScreenshot(view, QStringLiteral("QVKeyTable-240"));
}
