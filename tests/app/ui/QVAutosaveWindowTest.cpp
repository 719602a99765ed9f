// Autosave as the user meets it in the program's windows: an untitled plot autosaved by the
// program's driver and then killed comes back at the next start untitled, with its instruments
// and the change mark, and File > Save asks for a place and removes the autosave; an untitled
// plot's autosave goes when the plot is saved under a name, closed with Don't Save or discarded
// at quit; after an autosave in place the "*" clears at once and Revert to Saved is enabled
// exactly while it shows, giving back the autosaved file after one more edit.
#include "DocumentWindowPlot.h"

#include "app/QVClassRegistration.h"
#include "app/ui/QVDocumentWindow.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "instruments/QVLight.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace
{

// Set in the child that autosaves and is killed: the folder it shares with the test.
constexpr char ChildFolderVariable[] = "ZEPHLOT_AUTOSAVE_TEST_CHILD_FOLDER";

class QVAutosaveWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!isChild()) {
            made = std::make_unique<QTemporaryDir>();
            ASSERT_TRUE(made->isValid());
        }
        root = isChild() ? qEnvironmentVariable(ChildFolderVariable) : made->path();
        Paths::setUserFolderLocationsForTesting(root + "/user", root + "/old");
        Dialogs::setShared(&dialogs);
        // What the program reads plots with.
        registerApplicationClasses();
        QVSelectionManager::registerWithDocuments();
    }
    void TearDown() override
    {
        RunLoop::runUntilIdle();
        Dialogs::setShared(nullptr);
    }

    static bool isChild() { return qEnvironmentVariableIsSet(ChildFolderVariable); }
    static QStringList autosaves() { return QDir(QVFileDocument::autosaveFolder()).entryList(QDir::Files); }
    static int lightCount(const QVDocument &doc)
    {
        int count = 0;
        for (const auto &shape : doc.layerManager()->selectableObjects())
            count += dynamic_cast<const QVLight *>(shape.get()) != nullptr;
        return count;
    }
    // An instrument hung as the symbol tool hangs one: one step to undo, one change.
    static void hangLight(QVDocument &doc, QPointF at)
    {
        auto light = QVLight::lightWithContainer(doc.currentLayer());
        doc.currentLayer()->addObject(light);
        light->setLocation(at);
        RunLoop::runUntilIdle();
    }
    // The title's mark and File > Revert to Saved, as the user sees them.
    static void expectMark(const QVDocumentWindow &window, bool edited)
    {
        EXPECT_EQ(window.isWindowModified(), edited);
        const QAction *revert = menuItem(window, QStringLiteral("revertDocumentToSaved:"));
        ASSERT_NE(revert, nullptr);
        EXPECT_EQ(revert->isEnabled(), edited);
    }

    std::unique_ptr<QTemporaryDir> made;
    QString root;
    ScriptedDialogs dialogs;
};

TEST_F(QVAutosaveWindowTest, AnUntitledPlotAutosavedBeforeTheProgramIsKilledComesBackUntitledAndEdited)
{
    if (isChild()) {
        // The run that ends hard: an untitled plot with two instruments, autosaved by the
        // program's own driver, then the process killed.
        LaunchedProgram program;
        QVDocumentController &controller = *program.delegate.documentController();
        auto doc = plotWithOneInstrumentType();
        controller.addDocument(doc);
        program.windows->showDocument(doc);
        hangLight(*doc, QPointF(100, 100));
        hangLight(*doc, QPointF(160, 100));
        ASSERT_TRUE(doc->isDocumentEdited());
        controller.autosaveEditedDocuments();
        ASSERT_EQ(autosaves().size(), 1);
        std::fflush(nullptr);
        ::kill(::getpid(), SIGKILL);
        return;
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(ChildFolderVariable, root);
    child.setProcessEnvironment(environment);
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    ASSERT_TRUE(child.waitForFinished(180000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().toStdString();
    const QStringList left = autosaves();
    ASSERT_EQ(left.size(), 1);

    // The next start.
    LaunchedProgram program;
    const QList<QVDocumentController::DocumentPtr> reopened =
        program.delegate.documentController()->reopenAutosavedDocuments(true);
    RunLoop::runUntilIdle();
    ASSERT_EQ(reopened.size(), 1);
    auto *doc = dynamic_cast<QVDocument *>(reopened.first().get());
    ASSERT_NE(doc, nullptr);
    QVDocumentWindow *window = QVDocumentWindow::windowForDocument(doc);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(doc->fileName().isEmpty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Untitled[*]"));
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(lightCount(*doc), 2);

    // Closing asks to save it; Cancel keeps it and its autosave.
    dialogs.answerAlert(1);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(autosaves(), left);

    // File > Save asks for a place; saved there, the autosave is gone.
    const QString named = root + "/rig.qvxplot";
    dialogs.answerSavePanel(SavePanelResult{named, 0});
    choose(*window, QStringLiteral("saveDocument:"));
    EXPECT_EQ(dialogs.savePanels().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(named));
    EXPECT_TRUE(autosaves().isEmpty());
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join('\n').toStdString();
}

TEST_F(QVAutosaveWindowTest, AnUntitledPlotsAutosaveGoesOnceTheUserSavesOrDiscardsIt)
{
    enum class Ending { CloseDontSave, CloseSave, SaveAsThenClose, QuitDontSave };
    struct Case {
        const char *name;
        Ending ending;
    };
    for (const Case &c :
         {Case{"closed with Don't Save", Ending::CloseDontSave}, Case{"closed with Save", Ending::CloseSave},
          Case{"saved under a name, then closed", Ending::SaveAsThenClose},
          Case{"quit with Don't Save", Ending::QuitDontSave}}) {
        SCOPED_TRACE(c.name);
        LaunchedProgram program;
        QVDocumentController &controller = *program.delegate.documentController();
        auto doc = plotWithOneInstrumentType();
        controller.addDocument(doc);
        program.windows->showDocument(doc);
        QVDocumentWindow *window = QVDocumentWindow::windowForDocument(doc.get());
        ASSERT_NE(window, nullptr);
        hangLight(*doc, QPointF(100, 100));
        controller.autosaveEditedDocuments();
        // Open and unsaved, the plot keeps its autosave through the next one.
        hangLight(*doc, QPointF(160, 100));
        controller.autosaveEditedDocuments();
        ASSERT_EQ(autosaves().size(), 1);

        const QString named = root + "/" + c.name + ".qvxplot";
        switch (c.ending) {
        case Ending::CloseDontSave:
            dialogs.answerAlert(2);
            EXPECT_TRUE(window->close());
            break;
        case Ending::CloseSave:
            dialogs.answerAlert(0);
            dialogs.answerSavePanel(SavePanelResult{named, 0});
            EXPECT_TRUE(window->close());
            break;
        case Ending::SaveAsThenClose:
            dialogs.answerSavePanel(SavePanelResult{named, 0});
            choose(*window, QStringLiteral("saveDocumentAs:"));
            EXPECT_TRUE(autosaves().isEmpty());
            EXPECT_TRUE(window->close());
            break;
        case Ending::QuitDontSave:
            dialogs.answerAlert(2);
            choose(*window, QStringLiteral("terminate:"));
            break;
        }
        RunLoop::runUntilIdle();
        EXPECT_TRUE(program.windows->windows().isEmpty());
        EXPECT_TRUE(autosaves().isEmpty());
        EXPECT_EQ(QFileInfo::exists(named),
                  c.ending == Ending::CloseSave || c.ending == Ending::SaveAsThenClose);
        EXPECT_EQ(dialogs.unansweredCount(), 0);
    }
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join('\n').toStdString();
}

TEST_F(QVAutosaveWindowTest, AnAutosaveInPlaceClearsTheMarkAndRevertGivesTheAutosaveBack)
{
    ProgramWindows program;
    auto doc = plotWithOneInstrumentType();
    QVDocumentWindow *window = program.show(doc);
    ASSERT_NE(window, nullptr);
    const QString path = root + "/rig.qvxplot";
    dialogs.answerSavePanel(SavePanelResult{path, 0});
    choose(*window, QStringLiteral("saveDocumentAs:"));
    ASSERT_EQ(doc->fileName(), path);
    expectMark(*window, false);

    hangLight(*doc, QPointF(100, 100));
    expectMark(*window, true);
    // The driver's autosave, with no event handled after it: the mark follows at once.
    program.controller.autosaveEditedDocuments();
    EXPECT_FALSE(doc->isDocumentEdited());
    expectMark(*window, false);
    EXPECT_TRUE(autosaves().isEmpty());

    hangLight(*doc, QPointF(160, 100));
    expectMark(*window, true);
    EXPECT_EQ(lightCount(*doc), 2);
    dialogs.answerAlert(1);
    choose(*window, QStringLiteral("revertDocumentToSaved:"));
    RunLoop::runUntilIdle();
    EXPECT_EQ(lightCount(*doc), 1);
    expectMark(*window, false);
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join('\n').toStdString();
}

} // namespace
