// Guards the imports of key, colour and gobo files in the document window against a file over its
// kind's bound: the inspector's Symbol ▸ Key ▸ Import…, the Color Library window's File ▸ Import…
// and the Gobo Library window's File ▸ Import… (Import Templates) each refuse it from its size,
// its bytes never read, in the alert "… could not be read: the file is too large.", and the plot's
// key keeps what it had; Symbol ▸ Key ▸ a library that cannot be read is refused the same way,
// the plot unchanged. The files are sparse: they take no room.
#include "DocumentWindowPlot.h"
#include "LibraryFolders.h"
#include "ProcessReads.h"

#include "database/QVKey.h"
#include "database/QVKeyManager.h"
#include "document/ui/QVDocumentLibraryWindows.h"
#include "inspector/QVInspector.h"
#include "inspector/ui/QVInspectorView.h"
#include "libraries/QVColorLibrary.h"
#include "libraries/QVGoboLibrary.h"
#include "libraries/ui/QVLibraryEditController.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Strings.h"

#include <QAbstractButton>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace
{

class QVKeyAndLibraryImportWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Dialogs::setShared(&dialogs);
        QVDocumentLibraryWindows::registerWithDocuments();
        QVKeyManager::initSharedKeyManager();
        doc = plotWithOneInstrumentType();
        doc->qvviewSettings()->setShowInspector(true);
        window = std::make_unique<QVDocumentWindow>(doc);
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        RunLoop::runUntilIdle();
    }
    void TearDown() override
    {
        window.reset();
        doc.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RunLoop::runUntilIdle();
        QVKeyManager::releaseSharedKeyManager();
        Dialogs::setShared(nullptr);
        EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join("; ").toStdString();
    }

    // A file of that many bytes, none of them written.
    QString sparse(const QString &name, qint64 bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(bytes));
        return path;
    }

    // The item of that title in a library window's File menu.
    static QAction *fileMenuItem(const QVLibraryEditController &library, const QString &title)
    {
        const auto *bar = library.windowForTitle()->findChild<QMenuBar *>();
        for (QAction *menu : bar ? bar->actions() : QList<QAction *>())
            if (menu->menu() && menu->text() == Strings::localized(QStringLiteral("File")))
                for (QAction *item : menu->menu()->actions())
                    if (item->text() == title)
                        return item;
        return nullptr;
    }

    // Chooses the item, a file's bytes not read meanwhile, and answers the one alert it shows;
    // false when it shows none.
    bool chooseForOneAlert(QAction &item, const QString &file)
    {
        dialogs.answerAlert(0);
        const qsizetype alerts = dialogs.alerts().size();
        const std::optional<qint64> before = bytesReadByProcess();
        item.trigger();
        RunLoop::runUntilIdle();
        if (const std::optional<qint64> after = bytesReadByProcess(); before && after) {
            EXPECT_LT(*after - *before, qint64(1) << 20) << file.toStdString();
        }
        return dialogs.alerts().size() == alerts + 1;
    }

    // Chooses the item with the file answered in its open panel, and expects the refusal: the
    // file's bytes not read and the alert saying it is too large.
    void expectRefused(QAction *item, const QString &path)
    {
        ASSERT_NE(item, nullptr);
        dialogs.answerOpenPanel({path});
        ASSERT_TRUE(chooseForOneAlert(*item, path));
        EXPECT_EQ(dialogs.alerts().last().messageText, "Cannot import file");
        EXPECT_EQ(dialogs.alerts().last().informativeText,
                  QStringLiteral("\"%1\" could not be read: the file is too large.")
                      .arg(QFileInfo(path).fileName()));
    }

    // Symbol ▸ Key's menu, the tab shown.
    QMenu *keyMenu() const
    {
        auto *pane = qobject_cast<QVInspectorView *>(window->inspectorPane());
        if (!inspectorHasOpened(*window) || !pane)
            return nullptr;
        QTest::mouseClick(pane->cell(QVInspector::cellForTab(QVInspector::SymbolTab)), Qt::LeftButton);
        RunLoop::runUntilIdle();
        auto *popUp = pane->findChild<QToolButton *>(QStringLiteral("keyPopup"));
        return popUp ? popUp->menu() : nullptr;
    }
    // The menu's item of that title as the menu opens, filled then from the folders as they are.
    static QAction *itemOf(QMenu &menu, const QString &title)
    {
        Q_EMIT menu.aboutToShow();
        for (QAction *item : menu.actions())
            if (item->text() == title)
                return item;
        return nullptr;
    }

    // The key as it was: its one instrument type and empty colour and gobo lists.
    void expectKeyUnchanged() const
    {
        const QVKeyPtr key = doc->key();
        ASSERT_EQ(key->entries().size(), 1);
        EXPECT_EQ(key->entryAtIndex(0)->keyID(), QStringLiteral("S26"));
        EXPECT_EQ(key->colors()->count(), 0);
        EXPECT_EQ(key->gobos()->numberOfEntries(), 0);
        EXPECT_FALSE(doc->undoManager()->canUndo());
    }

    ScriptedDialogs dialogs;
    LibraryFolders folders{false};
    QTemporaryDir folder;
    std::shared_ptr<QVDocument> doc;
    std::unique_ptr<QVDocumentWindow> window;
};

TEST_F(QVKeyAndLibraryImportWindowTest, KeyPopUpImportRefusesAnOverlargeFileUnread)
{
    QMenu *menu = keyMenu();
    ASSERT_NE(menu, nullptr);
    const auto importItem = [&] { return itemOf(*menu, Strings::localized(QVKeyManager::ImportTitleKey)); };
    for (const auto &[name, bound] : {std::pair{"big.qvkey", QVKey::MaximumFileBytes},
                                      {"big.qvcolors", QVColorLibrary::MaximumFileBytes},
                                      {"big.qvgobos", QVGoboLibrary::MaximumFileBytes}}) {
        expectRefused(importItem(), sparse(QLatin1String(name), bound + 1));
        expectKeyUnchanged();
    }
}

// A library in the user's keys folder that cannot be read, chosen from Symbol ▸ Key: the alert
// names the file and why, and nothing changes: not the key (read as an empty one it would take
// the unused types away), not the window's change mark, not the undo history.
TEST_F(QVKeyAndLibraryImportWindowTest, KeyPopUpLibraryThatCannotBeReadIsRefused)
{
    LibraryFolders::write(folders.user(), QStringLiteral("keys/damaged.qvkey"),
                          "<?xml version=\"1.0\"?>\n<key>\n<kentry");
    {
        QFile big(folders.user() + QStringLiteral("/keys/big.qvkey"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(qint64(3) << 30));
    }
    QMenu *menu = keyMenu();
    ASSERT_NE(menu, nullptr);
    for (const auto &[name, reason] : {std::pair{"big", "the file is too large"}, {"damaged", nullptr}}) {
        SCOPED_TRACE(name);
        QAction *library = itemOf(*menu, QLatin1String(name));
        ASSERT_NE(library, nullptr);
        ASSERT_TRUE(chooseForOneAlert(*library, QLatin1String(name)));
        const Alert &alert = dialogs.alerts().last();
        EXPECT_EQ(alert.messageText, "Cannot use key library");
        const QString lead = QStringLiteral("\"%1.qvkey\" could not be read: ").arg(QLatin1String(name));
        EXPECT_TRUE(alert.informativeText.startsWith(lead)) << alert.informativeText.toStdString();
        if (reason) {
            EXPECT_EQ(alert.informativeText, lead + QLatin1String(reason) + '.');
        }
        expectKeyUnchanged();
        EXPECT_FALSE(doc->isDocumentEdited());
        EXPECT_FALSE(window->isWindowModified());
    }
}

// Color Library ▸ File ▸ Import… runs the key's import sheet; the Gobo Library's runs Import
// Templates, which would also copy the file into the user's templates.
TEST_F(QVKeyAndLibraryImportWindowTest, LibraryWindowImportRefusesAnOverlargeFileUnread)
{
    const struct {
        const char *command;
        std::function<QVLibraryEditWindow *()> window;
        const char *file;
        qint64 bound;
    } libraries[] = {
        {"editColors:", [this] { return doc->colorLibraryEditController(); }, "big.qvcolors",
         QVColorLibrary::MaximumFileBytes},
        {"editGobos:", [this] { return doc->goboLibraryEditController(); }, "big.qvgobos",
         QVGoboLibrary::MaximumFileBytes},
    };
    for (const auto &library : libraries) {
        SCOPED_TRACE(library.command);
        choose(*window, QLatin1String(library.command));
        const auto *shown = dynamic_cast<QVLibraryEditController *>(library.window());
        ASSERT_NE(shown, nullptr);
        expectRefused(fileMenuItem(*shown, Strings::localized(QStringLiteral("Import..."))),
                      sparse(QLatin1String(library.file), library.bound + 1));
        expectKeyUnchanged();
    }
    EXPECT_FALSE(QFileInfo::exists(folders.user() + QStringLiteral("/templates/big.qvgobos")));
}

} // namespace
