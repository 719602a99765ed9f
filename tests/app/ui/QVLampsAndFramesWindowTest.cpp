// Guards Window ▸ Lamps and Window ▸ Frames on a shown plot, as a new user meets them: the
// sheet shows the plot's own list beside the shipped list (both at once, no tab to find), the
// shipped list holds the entries the resources ship, and a shipped entry added goes to the
// plot's list on OK. Pictures of the sheets are written for looking at.
#include "DocumentWindowPlot.h"
#include "Screenshot.h"

#include "database/QVFrameManager.h"
#include "database/QVKey.h"
#include "database/QVLampManager.h"
#include "database/QVPropertyListLibrary.h"
#include "database/ui/QVListSheetDialog.h"
#include "database/ui/QVListSheetTableView.h"
#include "database/ui/QtListSheetRunner.h"
#include "foundation/ZQPropertiesListItem.h"
#include "platform/Paths.h"
#include "platform/ScriptedDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

TEST(QVLampsAndFramesWindowTest, TheSheetShowsThePlotsListBesideTheShippedOne)
{
    QVLampManager::initSharedQVLampManagerWithStandardFiles(Paths::resourcesFolder(), QString());
    QVFrameManager::initSharedQVFrameManagerWithStandardFiles(Paths::resourcesFolder(), QString());
    QtListSheetRunner runner;
    QVListSheetRunner::setShared(&runner);
    auto doc = plotWithOneInstrumentType();
    ShownPlot shown(doc, QSize(760, 520));

    struct Case {
        const char *action;
        std::shared_ptr<QVPropertyListLibrary> shipped;
        const std::shared_ptr<QVPropertyListLibrary> &(QVKey::*own)() const;
    } cases[] = {
        {"editLamps:", QVLampManager::sharedQVLampManager(), &QVKey::lamps},
        {"editFrames:", QVFrameManager::sharedQVFrameManager(), &QVKey::frames},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        ASSERT_GT(c.shipped->numberOfProperties(), 0) << "the resources ship entries";
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *sheet = qobject_cast<QVListSheetDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            QVListSheetTableView *own = sheet->table();
            QVListSheetTableView *library = sheet->libraryTable();
            ASSERT_TRUE(own && library);
            // Both lists are in view together, side by side.
            EXPECT_TRUE(own->isVisible());
            EXPECT_TRUE(library->isVisible());
            const QRect ownRect(own->mapTo(sheet, QPoint()), own->size());
            const QRect libraryRect(library->mapTo(sheet, QPoint()), library->size());
            EXPECT_FALSE(ownRect.intersects(libraryRect));
            EXPECT_EQ(library->model()->rowCount(), c.shipped->numberOfProperties());
            EXPECT_EQ(library->model()->index(0, 0).data().toString(), c.shipped->propertyAtIndex(0)->key());
            saveScreenshot(*sheet, QStringLiteral("lamps-frames-") + QString::fromLatin1(c.action));
            library->selectRow(0);
            sheet->findChild<QPushButton *>(QStringLiteral("addToDocument"))->click();
            EXPECT_EQ(own->model()->rowCount(), 1);
            seen = true;
            sheet->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        choose(shown.window, QString::fromLatin1(c.action));
        EXPECT_TRUE(seen);
        const auto list = (doc->key().get()->*c.own)();
        ASSERT_EQ(list->numberOfProperties(), 1);
        EXPECT_EQ(list->propertyAtIndex(0)->key(), c.shipped->propertyAtIndex(0)->key());
    }
    QVListSheetRunner::setShared(nullptr);
    QVLampManager::releaseSharedQVLampManager();
    QVFrameManager::releaseSharedQVFrameManager();
}
