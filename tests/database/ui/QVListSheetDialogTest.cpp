// The list sheet windows: each controller gets its layout, edits made in the table reach the
// controller, OK and Escape end the window with the controller's return code, and the parameter
// sheet offers its parameter names in the key column.
#include "database/ui/QVListSheetDialog.h"
#include "database/QVListSheetController.h"
#include "database/QVParameterSheetController.h"
#include "database/QVPropertyListLibrary.h"
#include "database/QVPropertyListSheetController.h"
#include "database/ui/QVListSheetTableView.h"
#include "database/ui/QtListSheetRunner.h"
#include "foundation/ZQPropertiesListItems.h"

#include "common/Screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

// Looks a push button up by its object name. findChild gives null when no child carries that name,
// and the tests click the result straight away, so these names have to match the ones the dialog
// sets.
QPushButton *button(QDialog &dialog, const char *name)
{
    return dialog.findChild<QPushButton *>(QString::fromLatin1(name));
}

} // namespace

// One dialog goes through both endings in turn. The list starts as 1 and 2, gains a row holding
// 3;4, loses its first row and has its new first row dragged to the end, which leaves 3;4 and 2.
// Escape ends it first, then the same dialog is shown again and ended with OK. The edits outlive
// the first ending, because the second one builds its string from them.
TEST(QVListSheetDialogTest, EditsAndOk)
{
    auto sheet = std::make_shared<QVListSheetController>();
    QVListSheetDialog dialog(sheet);
    EXPECT_EQ(dialog.objectName(), "QVListSheet");
    sheet->setParametersFromString("1;2");
    // The parameters were set after the dialog was built, so the table is loaded again before its
    // rows are counted.
    dialog.reloadData();
    ASSERT_EQ(dialog.table()->model()->rowCount(), 2);

    // Starts at a value that is neither return code, so a finished signal that never arrives
    // cannot pass for Cancel (0) or OK (1).
    int result = -1;
    QObject::connect(&dialog, &QDialog::finished, [&result](int r) { result = r; });
    dialog.show();
    button(dialog, "add")->click();
    QAbstractItemModel *model = dialog.table()->model();
    ASSERT_EQ(model->rowCount(), 3);
    // The text contains the list's own separator. It has to stay one row here and come out escaped
    // in the string built at the end.
    model->setData(model->index(2, 0), "3;4", Qt::EditRole);

    // Delete acts on the selected row, so the row holding 1 goes and the rows 2 and 3;4 move up.
    dialog.table()->selectRow(0);
    button(dialog, "delete")->click();
    ASSERT_EQ(model->rowCount(), 2);

    // A row dragged below the last one moves to the end.
    std::unique_ptr<QMimeData> drag(model->mimeData({model->index(0, 0)}));
    // Row and column -1 with an invalid parent is Qt's form for a drop that hits no item. The
    // model has to accept it and put the row last, and the row moves although the action says
    // copy.
    ASSERT_TRUE(model->canDropMimeData(drag.get(), Qt::CopyAction, -1, -1, {}));
    EXPECT_TRUE(model->dropMimeData(drag.get(), Qt::CopyAction, -1, -1, {}));
    EXPECT_EQ(model->index(0, 0).data().toString(), "3;4");
    EXPECT_EQ(model->index(1, 0).data().toString(), "2");

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the result can be checked on the next line.
    // It does not take ownership, which is why the event may live on the stack.
    QCoreApplication::sendEvent(&dialog, &escape);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(sheet->returnString().has_value());

    // The second ending overwrites the 0 left by Escape with 1. Both rows go into the string, and
    // the semicolon inside the first one gets a backslash, so that 3\;4;2 still means two entries.
    dialog.show();
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(sheet->returnString(), "3\\;4;2");
}

// Follows one lamp from the library's tab into the sheet's own list: select it there, click the
// add button, and the dialog goes back to the first tab with the lamp in its table.
TEST(QVListSheetDialogTest, PropertyListSheetCopiesFromLibraryTab)
{
    auto library = std::make_shared<QVPropertyListLibrary>();
    // setProperty takes the value first and the key second, so HPL 575 is the key and 575 ends up
    // in the value column checked below.
    library->setProperty("575", "HPL 575");
    auto sheet = std::make_shared<QVPropertyListSheetController>();
    sheet->setLibrary(library);
    sheet->setCreatesStringOnOK(false);
    QVListSheetDialog dialog(sheet);
    EXPECT_EQ(dialog.objectName(), "PropertyListSheet");
    auto *tabs = dialog.findChild<QTabWidget *>();
    ASSERT_TRUE(tabs);
    // The library's table sits on the second tab. Switching to it first makes the later check for
    // tab 0 meaningful, since the click itself has to bring the first tab back.
    tabs->setCurrentIndex(1);
    dialog.libraryTable()->selectRow(0);
    button(dialog, "addToDocument")->click();
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(dialog.table()->model()->index(0, 1).data().toString(), "575");
}

// The sheet stores short keys but shows names: ipan appears as setup pan, and choosing setup tilt
// y stores itilt_y. Only the key changes; the value 0 stays with the row.
TEST(QVListSheetDialogTest, ParameterKeysChosenByName)
{
    auto sheet = std::make_shared<QVParameterSheetController>();
    QVListSheetDialog dialog(sheet);
    EXPECT_EQ(dialog.objectName(), "ParameterListSheet");
    sheet->setParametersFromString("ipan=0");
    dialog.reloadData();
    dialog.show();
    QAbstractItemModel *model = dialog.table()->model();
    EXPECT_EQ(model->index(0, 0).data().toString(), "setup pan");

    dialog.editRow(0);
    // Item views make their cell editors children of the viewport, so the open combo box is found
    // there and not among the dialog's direct children.
    auto *box = dialog.table()->viewport()->findChild<QComboBox *>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->count(), 7);
    EXPECT_EQ(box->currentIndex(), 0);
    box->setCurrentText("setup tilt y");
    // A click made by code does not move the focus, so no loss of focus closes the editor first.
    // The name chosen in the open box must still have reached the sheet when OK builds the string.
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(sheet->returnString(), "itilt_y=0");
}

// Runs a sheet through both runners: the shared one with nothing installed, which answers at once,
// and the Qt one, which returns only when the dialog has ended.
TEST(QVListSheetDialogTest, RunnerWaitsForTheSheet)
{
    // As a key edits its lamp list: pairs in, no return string, the items read after OK.
    auto sheet = std::make_shared<QVPropertyListSheetController>();
    sheet->awakeFromNib();
    sheet->setParametersFromString("HPL 575=575");
    // With this off, OK still returns 1 but leaves no string. The caller reads the edited pairs
    // from the sheet's items instead.
    sheet->setCreatesStringOnOK(false);
    sheet->setContext(1);
    EXPECT_EQ(QVListSheetRunner::shared().runSheet(sheet), 0); // nothing installed: Cancel

    QtListSheetRunner runner;
    // runSheet blocks until the sheet ends, so the user's part has to be queued before the call.
    // The zero timer fires inside the dialog's own event loop, when the dialog is already the
    // active modal widget.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<QVListSheetDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        // Column 1 is the value. The key in column 0 is untouched, so HPL 575 leads to 750
        // afterwards.
        dialog->table()->model()->setData(dialog->table()->model()->index(0, 1), "750", Qt::EditRole);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(runner.runSheet(sheet), 1);
    EXPECT_FALSE(sheet->returnString().has_value());
    EXPECT_EQ(sheet->context(), 1);
    EXPECT_EQ(sheet->items()->propertyForKey("HPL 575"), "750");
}

// Opens the key editor on three rows in turn, commits without a change, and checks that the box
// started on the row's own key.
TEST(QVListSheetDialogTest, ParameterEditorOpensOnItsCellsEntry)
{
    auto sheet = std::make_shared<QVParameterSheetController>();
    sheet->setParametersFromString("ipan=0;itilt_y=45;zoom=3");
    QVListSheetDialog dialog(sheet);
    dialog.reloadData();
    dialog.show();
    // zoom is not among the offered names, so its index is -1 while its text still shows. Only an
    // editable combo box can have text without a current entry.
    const struct {
        int row;
        int index; // of the offered names; -1 for a key that is not offered
        const char *text;
    } cases[] = {{0, 0, "setup pan"}, {1, 2, "setup tilt y"}, {2, -1, "zoom"}};
    for (const auto &c : cases) {
        dialog.editRow(c.row);
        auto *box = dialog.table()->viewport()->findChild<QComboBox *>();
        ASSERT_TRUE(box) << c.row;
        EXPECT_EQ(box->currentIndex(), c.index) << c.row;
        EXPECT_EQ(box->currentText(), c.text) << c.row;
        dialog.commitEditing();
        // A closed editor is deleted through a deferred event. Without handling it here, the
        // search for the next row could find the box of the row before.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Committing a key that is not offered must leave it as it was, and its value with it.
    EXPECT_EQ(sheet->items()->propertyForKey("zoom"), "3");
}

// Checks what each kind of sheet looks like as it opens, and saves a picture of each. The lamp
// sheet is given its title and column titles; the other two show the ones they come with.
TEST(QVListSheetDialogTest, SheetsHaveTitlesHumanHeadersAndTheTableFocused)
{
    auto lamps = std::make_shared<QVPropertyListLibrary>();
    const std::pair<const char *, const char *> shared[] = {{"HPL 375", "375"}, {"HPL 575", "575"},
                                                            {"HPL 750", "750"}, {"FEL", "1000"},
                                                            {"EHD", "500"},     {"GLA", "575"}};
    // The pairs are written as lamp and watts, but setProperty wants the value first, hence the
    // swapped order.
    for (const auto &[lamp, watts] : shared)
        lamps->setProperty(watts, lamp);
    auto lampSheet = std::make_shared<QVPropertyListSheetController>();
    lampSheet->setParametersFromString("HPL 575=575;HPL 750=750;FEL=1000;BTL=500");
    lampSheet->setLibrary(lamps);
    lampSheet->setTitle("Lamps");
    lampSheet->setColumnTitle("key", "Lamp");
    lampSheet->setColumnTitle("value", "Wattage");
    auto channels = std::make_shared<QVListSheetController>();
    channels->setParametersFromString("101;102;103;104;105;106;107;108");
    auto parameters = std::make_shared<QVParameterSheetController>();
    parameters->setParametersFromString("ipan=12.5;itilt_x=0;itilt_y=45;rev_pan=1;bm_t=5;bm_w=50");

    const struct {
        std::shared_ptr<QVListSheetController> sheet;
        const char *title;
        QStringList headers;
        const char *picture;
    } cases[] = {
        {lampSheet, "Lamps", {"Lamp", "Wattage"}, "QVListSheet-lamps"},
        {channels, "Edit List", {"Value"}, "QVListSheet-list"},
        {parameters, "Device Parameters", {"Parameter", "Value"}, "QVListSheet-parameters"},
    };
    for (const auto &c : cases) {
        QVListSheetDialog dialog(c.sheet);
        dialog.reloadData();
        // The sheet is shown before anything is measured, since visibility and the viewport's
        // height mean little until the layout has run.
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), c.title);
        QAbstractItemModel *model = dialog.table()->model();
        QStringList headers;
        for (int column = 0; column < model->columnCount(); ++column)
            headers << model->headerData(column, Qt::Horizontal).toString();
        EXPECT_EQ(headers, c.headers) << c.title;
        // focusWidget of the dialog names the child that has or would get the focus, so the check
        // does not depend on the window being active.
        EXPECT_EQ(dialog.focusWidget(), dialog.table()) << c.title;
        EXPECT_FALSE(dialog.table()->horizontalScrollBar()->isVisible()) << c.title;
        EXPECT_TRUE(dialog.table()->verticalHeader()->isHidden()) << c.title;
        // Covers the buttons of the button box as well, to which some styles add icons of their
        // own.
        for (const QPushButton *button : dialog.findChildren<QPushButton *>())
            EXPECT_TRUE(button->icon().isNull()) << c.title;
        // Every row of the list shows at the size the sheet opens at.
        EXPECT_GE(dialog.table()->viewport()->height(),
                  model->rowCount() * dialog.table()->verticalHeader()->defaultSectionSize())
            << c.title;
        saveScreenshot(dialog, QString::fromLatin1(c.picture));
        // Only a sheet with a library has this second table. Its tab gets a picture of its own,
        // with -library added to the name.
        if (dialog.libraryTable()) {
            dialog.findChild<QTabWidget *>()->setCurrentIndex(1);
            saveScreenshot(dialog, QString::fromLatin1(c.picture) + QStringLiteral("-library"));
        }
        c.sheet->cancelClicked();
    }
}
