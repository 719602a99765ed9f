// Drives Window ▸ Field Database… in the document window with the font panel, as a new user
// would: the sheet's Fonts button brings up the panel (the Font menu is behind the sheet), which
// shows the selected field's font; a size chosen in the panel goes to that field and shows in
// its Font column at once, never to the plot behind the sheet; OK installs it in the plot and
// marks the plot changed, Cancel leaves the plot's field as it was. Once the sheet has gone the
// panel is the plot's again: it shows the plot's font and its changes are the plot's.
#include "DocumentWindowPlot.h"
#include "FontDialogChoice.h"
#include "Screenshot.h"

#include "canvas/ui/QVFontPanel.h"
#include "database/QVDatabaseManager.h"
#include "database/QVInfoPropertyFields.h"
#include "database/QVPropertyFieldsTableModel.h"
#include "database/ui/QVDatabaseSheet.h"
#include "database/ui/QVPropertyFieldsTableView.h"
#include "platform/FontManager.h"
#include "text/QVTextfield.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

double sizeOf(const std::shared_ptr<QVInfoPropertyField> &field)
{
    return field && field->font() ? field->font()->pointSizeF() : -1;
}

QVDatabaseSheet *shownSheet()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *sheet = qobject_cast<QVDatabaseSheet *>(widget); sheet && sheet->isVisible())
            return sheet;
    return nullptr;
}

class QVFieldDatabaseWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // As the program sets them up at start.
        QVDatabaseSheet::registerWithDocuments();
        QVDocumentWindow::installFontPanelHandler();
        shown.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown.window));
    }
    void TearDown() override
    {
        QVFontPanel::sharedFontPanel().dialog()->hide();
        RunLoop::runUntilIdle();
    }

    double plotChanSize() const
    {
        return sizeOf(doc->databaseManager()->fieldForLightInfoKey(QStringLiteral("chan")));
    }

    // Opens the sheet from the menu, selects "chan" among the instrument fields, chooses the size
    // in the font panel brought up by the sheet's Fonts button, and ends the sheet with the button.
    void changeChanSize(const QString &size, QDialogButtonBox::StandardButton end)
    {
        bool drove = false;
        QTimer::singleShot(0, &shown.window, [&] {
            QVDatabaseSheet *sheet = shownSheet();
            ASSERT_NE(sheet, nullptr);
            const auto finish =
                qScopeGuard([sheet, end] { sheet->findChild<QDialogButtonBox *>()->button(end)->click(); });
            ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
            auto *table = qobject_cast<QVPropertyFieldsTableView *>(sheet->tabs()->currentWidget());
            ASSERT_NE(table, nullptr);
            auto fields = std::dynamic_pointer_cast<QVInfoPropertyFields>(table->fieldsModel()->fields());
            ASSERT_NE(fields, nullptr);
            const auto chan = fields->infoFieldForKey(QStringLiteral("chan"));
            const double before = sizeOf(chan);
            ASSERT_GT(before, 0);
            QAbstractItemModel *rows = table->model();
            const QModelIndexList found =
                rows->match(rows->index(0, 0), Qt::DisplayRole, QStringLiteral("chan"), 1, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            const QModelIndex fontCell = rows->index(found.first().row(), rows->columnCount() - 1);
            table->scrollTo(found.first());
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              table->visualRect(found.first()).center());

            ASSERT_TRUE(sheet->fontsButton()->isEnabled());
            QTest::mouseClick(sheet->fontsButton(), Qt::LeftButton);
            QFontDialog *panel = QVFontPanel::sharedFontPanel().dialog();
            ASSERT_TRUE(panel->isVisible());
            ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
            EXPECT_DOUBLE_EQ(panel->currentFont().pointSizeF(), before) << "the panel shows the field's font";
            EXPECT_EQ(panel->currentFont().family(), chan->font()->family());
            ASSERT_TRUE(chooseInFontDialog(*panel, size));
            RunLoop::runUntilIdle();
            EXPECT_DOUBLE_EQ(sizeOf(chan), size.toDouble());
            EXPECT_EQ(fontCell.data().toString(), QStringLiteral("%1 %2").arg(chan->font()->family(), size));
            EXPECT_DOUBLE_EQ(plotChanSize(), before) << "the plot's field until OK";
            saveScreenshot(*sheet, QStringLiteral("field-database-font-%1").arg(size));
            drove = true;
        });
        choose(shown.window, QStringLiteral("editDatabase:"));
        EXPECT_TRUE(drove);
        EXPECT_EQ(shownSheet(), nullptr);
    }

    std::shared_ptr<QVDocument> doc = plotWithOneInstrumentType();
    ShownPlot shown{doc, QSize(1000, 700)};
};

TEST_F(QVFieldDatabaseWindowTest, TheFontPanelSetsTheSelectedFieldsFontKeptOnOkOnly)
{
    const QFont textFont = QVTextfield::defaultFont();
    const QFont plotFont = FontManager::sharedFontManager().selectedFont();
    const double before = plotChanSize();
    ASSERT_NE(before, 16);
    doc->updateChangeCount(QVDocument::ChangeCleared);

    changeChanSize(QStringLiteral("16"), QDialogButtonBox::Ok);
    EXPECT_DOUBLE_EQ(plotChanSize(), 16);
    EXPECT_TRUE(doc->isDocumentEdited());
    // The plot behind the sheet took nothing: new text keeps its font, nothing to undo.
    EXPECT_EQ(QVTextfield::defaultFont(), textFont);
    EXPECT_FALSE(doc->undoManager()->canUndo());

    doc->updateChangeCount(QVDocument::ChangeCleared);
    changeChanSize(QStringLiteral("20"), QDialogButtonBox::Cancel);
    EXPECT_DOUBLE_EQ(plotChanSize(), 16);
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_EQ(QVTextfield::defaultFont(), textFont);

    // Handed back: with nothing selected, a size chosen is that of the plot's new text.
    EXPECT_EQ(FontManager::sharedFontManager().selectedFont(), plotFont);
    QFontDialog *panel = QVFontPanel::sharedFontPanel().dialog();
    shown.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown.window));
    ASSERT_TRUE(panel->isVisible());
    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
    ASSERT_TRUE(chooseInFontDialog(*panel, QStringLiteral("28")));
    RunLoop::runUntilIdle();
    EXPECT_DOUBLE_EQ(QVTextfield::defaultFont().pointSizeF(), 28);
    EXPECT_DOUBLE_EQ(plotChanSize(), 16);
}

} // namespace
