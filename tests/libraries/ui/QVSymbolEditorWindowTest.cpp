// The symbol editor window ties the table and the preview together: the preview marks the
// table's selected point, a click in the preview shows up in the table, and the edits the symbol
// and the preview only announce (cell edits, point drags) undo and redo as one step each, and every
// step is named for the undo commands that show it.
#include "libraries/SymbolEditingSupport.h"

#include "libraries/QVSymbolLibrary.h"
#include "libraries/QVSymbolPointsTableModel.h"
#include "libraries/ui/QVSymbolEditorWindow.h"
#include "libraries/ui/QVSymbolPointsTableView.h"
#include "libraries/ui/QVSymbolPreviewView.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>

#include <gtest/gtest.h>

#include "common/Screenshot.h"

namespace
{

// Points are given with the origin at the bottom left and y going up, so y is flipped against the
// view's height before Qt sees it. The buttons argument is the state after the event: the left
// button for a press or a move, none for a release. sendEvent delivers at once, so the handler has
// run when this returns.
void mouse(QVSymbolPreviewView &view, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    const QPointF local(at.x(), view.height() - at.y());
    QMouseEvent event(type, local, view.mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
}

// Sets the current index and the selection in one call. ClearAndSelect drops earlier rows, so
// exactly one whole row is left selected.
void selectRow(QVSymbolPointsTableView &table, int row)
{
    table.selectionModel()->setCurrentIndex(table.model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// A pencil sketch to trace: a circle with a cross.
QImage sketch()
{
    // A new QImage holds uninitialised pixels, so the fill has to come before any drawing.
    QImage image(160, 160, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(150, 170, 210), 3));
    // The circle has its centre at (80, 80) and a radius of 50; both lines of the cross pass
    // through that centre and reach 20 beyond the circle.
    painter.drawEllipse(QRectF(30, 30, 100, 100));
    painter.drawLine(80, 10, 80, 150);
    painter.drawLine(10, 80, 150, 80);
    return image;
}

} // namespace

TEST(QVSymbolEditorWindowTest, PreviewAndTableFollowEachOther)
{
    QVSymbolEditorWindow window;
    EXPECT_FALSE(window.windowTitle().isEmpty());
    auto symbol = symbolWith({{0, 0, 0}, {10, 0, 1}, {10, 10, 1}});
    window.setSymbol(symbol);
    // The preview shares the symbol object with the caller, so later edits can be read straight
    // from symbol.
    EXPECT_EQ(window.preview()->symbol(), symbol);
    EXPECT_EQ(window.preview()->rotation(), 90);
    EXPECT_EQ(window.rotationSlider()->value(), 90);

    selectRow(*window.pointsTable(), 1);
    EXPECT_EQ(window.preview()->selectedPoint(), symbol->pointAtIndex(1));

    // With no magnification the symbol's origin lies at (95, 85) in the view. A click at (95, 65)
    // is therefore the point (0, -20), which is appended as the fourth row.
    mouse(*window.preview(), QEvent::MouseButtonPress, {95, 65}, Qt::LeftButton);
    mouse(*window.preview(), QEvent::MouseButtonRelease, {95, 65}, Qt::NoButton);
    EXPECT_EQ(window.pointsTable()->model()->rowCount(), 4);
    EXPECT_EQ(pointsOf(*symbol).back(), (SymbolPoint{0, -20, 1}));
    // The selection stays on its point.
    EXPECT_EQ(window.preview()->selectedPoint(), symbol->pointAtIndex(1));

    // Controls redraw the preview through its own readings.
    window.magnifyField()->setValue(3);
    EXPECT_EQ(window.preview()->magnification(), 3.0f);
    // Only the field is set here; the preview and the slider both have to follow it.
    window.rotationField()->setValue(180);
    EXPECT_EQ(window.preview()->rotation(), 180);
    EXPECT_EQ(window.rotationSlider()->value(), 180);
}

TEST(QVSymbolEditorWindowTest, AnnouncedEditsUndoAsOneStep)
{
    QVSymbolEditorWindow window;
    auto symbol = symbolWith({{0, 0, 0}, {10, 0, 1}});
    window.setSymbol(symbol);
    UndoManager &undo = *window.undoManager();

    // A cell edit.
    const QModelIndex x = window.pointsTable()->model()->index(
        1, QVSymbolPointsTableModel::columnForIdentifier(QVMutableSymbol::XColumn));
    // setData goes through the model, as a cell editor would. The run loop is then drained before
    // anything is read, so work left queued by the edit is done.
    ASSERT_TRUE(window.pointsTable()->model()->setData(x, QStringLiteral("25")));
    RunLoop::runUntilIdle();
    EXPECT_EQ(symbol->pointAtIndex(1)->xFloatValue(), 25);
    window.pointsTable()->undo();
    EXPECT_EQ(pointsOf(*symbol), (std::vector<SymbolPoint>{{0, 0, 0}, {10, 0, 1}}));
    window.pointsTable()->redo();
    EXPECT_EQ(pointsOf(*symbol), (std::vector<SymbolPoint>{{0, 0, 0}, {25, 0, 1}}));
    // Back to x = 10, which is where the drag below expects to find the point.
    window.pointsTable()->undo();

    // A drag of the selected point, magnified twice.
    window.magnifyField()->setValue(2);
    selectRow(*window.pointsTable(), 1);
    ASSERT_EQ(window.preview()->selectedPoint(), symbol->pointAtIndex(1));
    QVSymbolPreviewView &preview = *window.preview();
    // At magnification 2 the point (10, 0) is drawn at 95 + 10 * 2 = 115, so the press lands on it
    // and starts a drag instead of adding a point.
    mouse(preview, QEvent::MouseButtonPress, {115, 85}, Qt::LeftButton);
    mouse(preview, QEvent::MouseMove, {121, 89}, Qt::LeftButton);
    mouse(preview, QEvent::MouseButtonRelease, {121, 89}, Qt::NoButton);
    RunLoop::runUntilIdle();
    // The mouse moved by (6, 4) in the view, which is (3, 2) in the symbol at magnification 2:
    // (10, 0) becomes (13, 2).
    EXPECT_EQ(pointsOf(*symbol), (std::vector<SymbolPoint>{{0, 0, 0}, {13, 2, 1}}));
    EXPECT_EQ(window.pointsTable()->model()->data(x).toString(), QStringLiteral("13"));
    ASSERT_TRUE(undo.canUndo());
    // A single undo has to take back the whole drag, however many moves it was made of.
    window.pointsTable()->undo();
    EXPECT_EQ(pointsOf(*symbol), (std::vector<SymbolPoint>{{0, 0, 0}, {10, 0, 1}}));
    // The preview marks the restored point, not the one that was dragged.
    EXPECT_EQ(window.preview()->selectedPoint(), symbol->pointAtIndex(1));
    window.pointsTable()->redo();
    EXPECT_EQ(pointsOf(*symbol), (std::vector<SymbolPoint>{{0, 0, 0}, {13, 2, 1}}));
}

TEST(QVSymbolEditorWindowTest, EveryStepIsNamed)
{
    QVSymbolEditorWindow window;
    auto symbol = symbolWith({{0, 0, 0}, {10, 0, 1}, {10, 10, 1}});
    window.setSymbol(symbol);
    UndoManager &undo = *window.undoManager();
    QVSymbolPointsTableView &table = *window.pointsTable();
    QVSymbolPreviewView &preview = *window.preview();
    // findChild returns the first menu found below the window. The Centre steps rely on it being
    // the transforms menu with Centre as its first action, so another menu in the window could
    // break them.
    QMenu *transforms = window.findChild<QMenu *>();
    ASSERT_NE(transforms, nullptr);
    // A plain index, not a persistent one: it goes on meaning row 1 while rows come and go. When
    // the edit step uses it there are 3 + 1 + 1 - 2 = 3 rows, so row 1 exists.
    const QModelIndex x =
        table.model()->index(1, QVSymbolPointsTableModel::columnForIdentifier(QVMutableSymbol::XColumn));
    // The steps run in order on one symbol and build on each other. Neighbours have different
    // names, except for the last two, so a step that registered nothing would be caught by the
    // name left over from the one before.
    const std::pair<const char *, std::function<void()>> steps[] = {
        {"Add Point", [&] { table.addPoint(); }},
        {"Insert Point", [&] { table.insertPoint(); }},
        {"Delete Points",
         [&] {
             // The range covers column 0 of rows 1 and 2; the Rows flag widens it to whole rows.
             table.selectionModel()->select(
                 QItemSelection(table.model()->index(1, 0), table.model()->index(2, 0)),
                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
             table.deletePoint();
         }},
        {"Edit Point", [&] { table.model()->setData(x, QStringLiteral("30")); }},
        {"Add Point",
         [&] {
             table.clearSelection();
             mouse(preview, QEvent::MouseButtonPress, {100, 85}, Qt::LeftButton);
             mouse(preview, QEvent::MouseButtonRelease, {100, 85}, Qt::NoButton);
         }},
        {"Move Point",
         [&] {
             selectRow(table, 1);
             // The edit step set this point's x to 30, which is drawn at 95 + 30 = 125. A press
             // beside it would add a point and give the wrong name.
             mouse(preview, QEvent::MouseButtonPress, {125, 85}, Qt::LeftButton);
             mouse(preview, QEvent::MouseMove, {130, 85}, Qt::LeftButton);
             mouse(preview, QEvent::MouseButtonRelease, {130, 85}, Qt::NoButton);
         }},
        {"Centre", [&] { transforms->actions().first()->trigger(); }},
        // Nothing to delete: the last step keeps its name.
        {"Centre",
         [&] {
             table.clearSelection();
             table.deletePoint();
         }},
    };
    for (const auto &[name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        RunLoop::runUntilIdle();
        EXPECT_EQ(undo.undoActionName(), QString::fromLatin1(name));
    }
}

TEST(QVSymbolEditorWindowTest, Screenshot)
{
    QVSymbolEditorWindow window;
    const QVSymbolLibraryPtr library = QVSymbolLibrary::symbolWithContentsOfXMLFile(
        QStringLiteral(ZEPHLOT_SOURCE_RESOURCES "/standard.qvsymbols"));
    // first() must not be called on an empty list, so the test stops here if the library failed to
    // load or has no symbols.
    ASSERT_TRUE(library && !library->symbols().isEmpty());
    // The window edits a mutable duplicate, not the library's own symbol.
    window.setSymbol(library->symbols().first()->mutableDuplicateSymbol());
    window.magnifyField()->setValue(2);
    window.backgroundScaleField()->setValue(80);
    window.preview()->setBackgroundImage(sketch());
    selectRow(*window.pointsTable(), 2);
    // The window is never shown by this test, so it is given its preferred size by hand before it
    // is drawn.
    window.resize(window.sizeHint());
    saveScreenshot(window, QStringLiteral("symbol_editor_window"));
}
