// Guards the key-entry and field-database sheets' windows: typed identifier and name reach the
// type through the sheet's own undo history; OK ends with 1, Cancel with 0, and the document
// cancelling a showing sheet (cancelButtonClicked) ends it with 0 too; the database sheet shows
// a table per field list of its copy. Pictures of both are written for looking at.
#include "database/ui/QVDatabaseSheet.h"
#include "database/ui/QVKeyEntrySheet.h"
#include "../KeyTestSupport.h"
#include "database/QVDatabaseSheetController.h"
#include "database/QVKeyEntryWizard.h"

#include "common/Screenshot.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace
{

enum class End { Ok, Cancel, FromDocument };

void endWhenShown(QDialog &sheet, End end, const std::function<void()> &first, const std::function<void()> &cancel)
{
    QTimer::singleShot(0, &sheet, [&sheet, end, first, cancel] {
        first();
        if (end == End::FromDocument)
            cancel();
        else
            sheet.findChild<QDialogButtonBox *>()
                ->button(end == End::Ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                ->click();
    });
}

} // namespace

TEST(QVKeyEntrySheetTest, TypedValuesGoThroughTheWizardAndEachEndAnswers)
{
    ensureSharedFieldDatabase();
    for (const End end : {End::Ok, End::Cancel, End::FromDocument}) {
        SCOPED_TRACE(int(end));
        QVKeyEntryWizard wizard(makeEntry("ers", "S26", "Source Four 26"));
        QVKeyEntrySheet sheet(wizard);
        EXPECT_EQ(sheet.identifierField()->text(), QStringLiteral("S26"));
        endWhenShown(
            sheet, end,
            [&] {
                sheet.identifierField()->setFocus();
                sheet.identifierField()->selectAll();
                QTest::keyClicks(sheet.identifierField(), QStringLiteral("S19"));
                if (end == End::Ok)
                    saveScreenshot(sheet, QStringLiteral("key-entry-sheet"));
            },
            [&] { wizard.cancelButtonClicked(); });
        EXPECT_EQ(sheet.runSheet(nullptr), end == End::Ok ? 1 : 0);
        if (end == End::Ok) {
            EXPECT_EQ(wizard.keyEntry()->keyID(), QStringLiteral("S19"));
            wizard.undoManager().undo();
            EXPECT_EQ(wizard.keyEntry()->keyID(), QStringLiteral("S26"));
        }
    }
}

TEST(QVDatabaseSheetTest, TablesShowTheCopyAndEachEndAnswers)
{
    ensureSharedFieldDatabase();
    const QVDatabaseManager &shared = *QVDatabaseManager::sharedQVDatabaseManager();
    for (const End end : {End::Ok, End::Cancel, End::FromDocument}) {
        SCOPED_TRACE(int(end));
        QVDatabaseSheetController controller(&shared);
        ASSERT_NE(controller.databaseManager().get(), &shared);
        QVDatabaseSheet sheet(controller);
        ASSERT_EQ(sheet.tabs()->count(), 4);
        endWhenShown(
            sheet, end,
            [&] {
                if (end == End::Ok)
                    saveScreenshot(sheet, QStringLiteral("database-sheet"));
            },
            [&] { controller.cancelButtonClicked(); });
        EXPECT_EQ(sheet.runSheet(nullptr), end == End::Ok ? 1 : 0);
    }
    // No window showing: the document's cancel does nothing.
    QVDatabaseSheetController idle(&shared);
    idle.cancelButtonClicked();
}
