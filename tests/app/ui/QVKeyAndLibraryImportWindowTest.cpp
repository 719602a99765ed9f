// Guards the imports of key, colour and gobo files in the document window against a file over its
// kind's bound: the inspector's Symbol ▸ Key ▸ Import…, the Color Library window's File ▸ Import…
// and the Gobo Library window's File ▸ Import… (Import Templates) each refuse it from its size,
// its bytes never read, in the alert "… could not be read: the file is too large.", and the plot's
// key keeps what it had. The files are sparse: they take no room.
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

    // Chooses the item with the file answered in its open panel, and expects the refusal: the
    // file's bytes not read and the alert saying it is too large.
    void expectRefused(QAction *item, const QString &path)
    {
        ASSERT_NE(item, nullptr);
        dialogs.answerOpenPanel({path});
        dialogs.answerAlert(0);
        const qsizetype alerts = dialogs.alerts().size();
        const std::optional<qint64> before = bytesReadByProcess();
        item->trigger();
        RunLoop::runUntilIdle();
        if (const std::optional<qint64> after = bytesReadByProcess(); before && after) {
            EXPECT_LT(*after - *before, qint64(1) << 20) << path.toStdString();
        }
        ASSERT_EQ(dialogs.alerts().size(), alerts + 1) << path.toStdString();
        EXPECT_EQ(dialogs.alerts().last().messageText, "Cannot import file");
        EXPECT_EQ(dialogs.alerts().last().informativeText,
                  QStringLiteral("\"%1\" could not be read: the file is too large.")
                      .arg(QFileInfo(path).fileName()));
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
    ASSERT_TRUE(inspectorHasOpened(*window));
    auto *pane = qobject_cast<QVInspectorView *>(window->inspectorPane());
    ASSERT_NE(pane, nullptr);
    QTest::mouseClick(pane->cell(QVInspector::cellForTab(QVInspector::SymbolTab)), Qt::LeftButton);
    RunLoop::runUntilIdle();
    // The pop-up's menu is filled as it opens.
    QMenu *keyMenu = pane->findChild<QToolButton *>(QStringLiteral("keyPopup"))->menu();
    const auto importItem = [&]() -> QAction * {
        Q_EMIT keyMenu->aboutToShow();
        for (QAction *item : keyMenu->actions())
            if (item->text() == Strings::localized(QVKeyManager::ImportTitleKey))
                return item;
        return nullptr;
    };
    for (const auto &[name, bound] : {std::pair{"big.qvkey", QVKey::MaximumFileBytes},
                                      {"big.qvcolors", QVColorLibrary::MaximumFileBytes},
                                      {"big.qvgobos", QVGoboLibrary::MaximumFileBytes}}) {
        expectRefused(importItem(), sparse(QLatin1String(name), bound + 1));
        expectKeyUnchanged();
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
