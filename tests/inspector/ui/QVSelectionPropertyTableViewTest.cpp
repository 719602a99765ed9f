// Guards the measurement table's keyboard: Return and Tab in the value cell commit the typed
// value once, open no other cell and ask for the keyboard to go back to the plan; the table then
// shows the list rebuilt on the document's "selectionChange". A selection change while a cell is
// open closes it unchanged, and keys the table leaves reach the view after it.
#include "../SelectionFakes.h"

#include "document/QVDocument.h"
#include "inspector/QVSelectionProperties.h"
#include "inspector/ui/QVSelectionPropertyTableView.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/TableDataSourceModel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Stands for the plan: takes the keyboard and counts the keys it is sent.
class PlanStandIn : public QWidget
{
public:
    explicit PlanStandIn(QWidget *parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
};

class QVSelectionPropertyTableViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVDocument::setSelectionManagerMaker(
            [](QVDocument *doc) { return std::make_shared<ReportingSelection>(doc); });
        document = std::make_unique<QVDocument>();
        selection = dynamic_cast<ReportingSelection *>(document->selectionManager());
        ASSERT_NE(selection, nullptr);
        selection->objects = {{{"size_w", "1"}, {"size_h", "3"}}, {{"size_w", "2"}, {"size_h", "3"}}};

        auto *layout = new QHBoxLayout(&window);
        plan = new PlanStandIn(&window);
        table = new QVSelectionPropertyTableView(&window);
        layout->addWidget(plan);
        layout->addWidget(table);
        table->setDataSource(&list);
        table->setNextResponder([this] { return plan; });
        table->followSelectionOfDocument(document.get());
        // The document window's part: "makeKeyFront" gives the plan the keyboard.
        keyFront = NotificationCenter::defaultCenter().addObserver(
            this, QVDocumentSelection::MakeKeyFrontNotification, nullptr, [this](const Notification &) {
                ++keyFronts;
                plan->setFocus();
            });
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void TearDown() override
    {
        NotificationCenter::defaultCenter().removeObserver(keyFront);
        table->followSelectionOfDocument(nullptr);
        table->setDataSource(nullptr);
        QVDocument::setSelectionManagerMaker(nullptr);
    }

    QString cell(int row, int column) const
    {
        return table->model()->data(table->model()->index(row, column)).toString();
    }

    // Opens the value cell of the row and types into it.
    QLineEdit *typeInto(int row, const QString &text)
    {
        const QModelIndex index = table->model()->index(row, 1);
        table->setCurrentIndex(index);
        table->edit(index);
        auto *editor = qobject_cast<QLineEdit *>(table->indexWidget(index));
        if (editor) {
            editor->selectAll();
            QTest::keyClicks(editor, text);
        }
        return editor;
    }

    QWidget window;
    std::unique_ptr<QVDocument> document;
    ReportingSelection *selection = nullptr;
    QVSelectionProperties list;
    QVSelectionPropertyTableView *table = nullptr;
    PlanStandIn *plan = nullptr;
    ObserverToken keyFront;
    int keyFronts = 0;
};

} // namespace

TEST_F(QVSelectionPropertyTableViewTest, ReturnAndTabCommitStayAndGiveTheKeyboardBack)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
        selection->applied.clear();
        keyFronts = 0;
        selection->objects = {{{"size_w", "1"}, {"size_h", "3"}}, {{"size_w", "2"}, {"size_h", "3"}}};
        selection->selectionChange();
        RunLoop::runUntilIdle();
        ASSERT_EQ(cell(0, 0), "size_w (...)");
        EXPECT_EQ(cell(0, 1), "1");

        QLineEdit *editor = typeInto(0, QStringLiteral("7"));
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(list.editing());
        QTest::keyClick(editor, key);

        ASSERT_EQ(selection->applied.size(), 1) << key;
        EXPECT_EQ(selection->applied.at(0).first, "size_w");
        EXPECT_EQ(selection->applied.at(0).second, "7");
        EXPECT_FALSE(table->isEditingCell()) << "no other cell opened";
        EXPECT_EQ(table->currentIndex().row(), 0);
        EXPECT_FALSE(list.editing());
        EXPECT_FALSE(list.endingEdit());
        EXPECT_EQ(keyFronts, 1);
        EXPECT_TRUE(plan->hasFocus());

        // The objects took the value; the list is rebuilt from them.
        selection->objects = {{{"size_w", "7"}, {"size_h", "3"}}, {{"size_w", "7"}, {"size_h", "3"}}};
        selection->selectionChange();
        RunLoop::runUntilIdle();
        EXPECT_EQ(cell(0, 0), "size_w");
        EXPECT_EQ(cell(0, 1), "7");
    }
}

TEST_F(QVSelectionPropertyTableViewTest, ASelectionChangeClosesAnOpenCellUnchanged)
{
    ASSERT_NE(typeInto(1, QStringLiteral("9")), nullptr);
    selection->objects = {{{"loc_x", "0"}}};
    selection->selectionChange();
    RunLoop::runUntilIdle();

    EXPECT_FALSE(table->isEditingCell());
    EXPECT_FALSE(list.editing());
    EXPECT_TRUE(selection->applied.isEmpty()) << "the typing belonged to the old selection";
    EXPECT_TRUE(plan->hasFocus());
    ASSERT_EQ(table->model()->rowCount(), 1);
    EXPECT_EQ(cell(0, 0), "loc_x");

    // Another document's selection change leaves the table alone.
    QVDocument other;
    other.selectionManager()->selectionChange();
    RunLoop::runUntilIdle();
    EXPECT_EQ(table->model()->rowCount(), 1);
}

TEST_F(QVSelectionPropertyTableViewTest, KeysTheTableLeavesReachThePlan)
{
    table->setFocus();
    QTest::keyClick(table, Qt::Key_F5);
    EXPECT_EQ(plan->keys, QList<int>{Qt::Key_F5});
    // An arrow at the last row stays in the table: the plan would nudge the objects.
    table->setCurrentIndex(table->model()->index(1, 0));
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(plan->keys.size(), 1);
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(plan->keys.size(), 2) << "the plan deletes the selection";
}
