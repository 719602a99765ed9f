// Entry point of the Zephlot desktop application.
#include "app/QVClassRegistration.h"
#include "database/QVDatabaseManager.h"
#include "database/QVFrameManager.h"
#include "database/QVInfoLocationManager.h"
#include "database/QVKeyManager.h"
#include "database/QVLampManager.h"
#include "database/ui/QtListSheetRunner.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/ui/QVDocumentLibraryWindows.h"
#include "foundation/ui/ZQMessageWindowController.h"
#include "foundation/ui/ZQURLPanel.h"
#include "instruments/QVFocusInfo.h"
#include "libraries/QVColorLibrary.h"
#include "libraries/QVGoboLibrary.h"
#include "libraries/QVSymbolManager.h"
#include "platform/ui/QtDialogs.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    // Answer --version before touching the display so it works on any machine.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Zephlot %s\n", ZEPHLOT_VERSION);
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setOrganizationName("Zephlot");
    QApplication::setApplicationName("Zephlot");
    QApplication::setApplicationVersion(ZEPHLOT_VERSION);

    // Model code asks the user through these; without them it answers without blocking.
    QtDialogs dialogs;
    Dialogs::setShared(&dialogs);
    QtListSheetRunner listSheets;
    QVListSheetRunner::setShared(&listSheets);

    // The one message window; status messages reach it from here on.
    (new ZQMessageWindowController)->awakeFromNib();
    QObject::connect(&app, &QApplication::aboutToQuit,
                     [] { ZQMessageWindowController::applicationWillTerminate(); });

    // Classes that files and the pasteboard name, before anything is read.
    registerApplicationClasses();
    // The windows documents open for their libraries.
    QVDocumentLibraryWindows::registerWithDocuments();

    // Shared managers in start-up order: the field schema first (every document's key copies
    // it), then the lamp and frame lists that instrument types look up.
    const bool fieldsLoaded = QVDatabaseManager::initSharedQVDatabaseManagerWithStandardFile();
    QVLampManager::initSharedQVLampManagerWithStandardFiles();
    QVFrameManager::initSharedQVFrameManagerWithStandardFiles();
    // Symbols before the key libraries: instrument types resolve their symbols as keys load.
    QVSymbolManager::initSharedQVSymbolManagerWithStandardFiles();
    // The shared libraries that instrument colours are looked up in.
    QVColorLibrary::initSharedLibraryWithStandardFiles();
    // The gobo library, after the symbol manager and the colour library.
    QVGoboLibrary::initSharedLibraryWithStandardFiles();
    // The clipboard of label placements, after the libraries and before the focus clipboard.
    QVInfoLocationManager::initSharedInfoLocationManager();
    // The focus clipboard, last of the shared objects of the plot's instruments.
    QVFocusInfo::initSharedFocusInfo();
    // The key libraries new documents start from.
    QVKeyManager::initSharedKeyManager();
    // The one document controller, before the first document opens.
    QVDocumentController documentController;
    documentController.setDocumentFactory([] { return std::make_shared<QVDocument>(); });
    documentController.setURLPanelLoader(
        [](ZQEnterURLPanelBoss *boss) { return ZQURLPanel::loadWithBoss(boss); });

    // Stand-in window until the document window exists.
    QMainWindow window;
    window.setWindowTitle("Zephlot");
    auto *label = new QLabel(QStringLiteral("Zephlot %1").arg(ZEPHLOT_VERSION), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    auto *quit = new QAction(QObject::tr("Quit"), &window);
    quit->setShortcut(QKeySequence::Quit);
    quit->setShortcutContext(Qt::ApplicationShortcut);
    QObject::connect(quit, &QAction::triggered, &app, &QApplication::quit);
    window.addAction(quit);
    auto *openURL = new QAction(QObject::tr("Open URL..."), &window);
    QObject::connect(openURL, &QAction::triggered, &window,
                     [&documentController] { documentController.openURL(); });
    window.menuBar()->addMenu(QObject::tr("File"))->addAction(openURL);
    // The most recently opened plot's library windows.
    auto *editColors = new QAction(QObject::tr("Color Library"), &window);
    QObject::connect(editColors, &QAction::triggered, &window, [&documentController] {
        const auto &documents = documentController.documents();
        if (auto *document = documents.isEmpty() ? nullptr : dynamic_cast<QVDocument *>(documents.last().get()))
            document->editColors();
    });
    auto *editGobos = new QAction(QObject::tr("Templates"), &window);
    QObject::connect(editGobos, &QAction::triggered, &window, [&documentController] {
        const auto &documents = documentController.documents();
        if (auto *document = documents.isEmpty() ? nullptr : dynamic_cast<QVDocument *>(documents.last().get()))
            document->editGobos();
    });
    QMenu *windowMenu = window.menuBar()->addMenu(QObject::tr("Window"));
    windowMenu->addAction(editColors);
    windowMenu->addAction(editGobos);
    window.resize(800, 600);
    window.show();
    if (!fieldsLoaded)
        QMessageBox::warning(&window, QStringLiteral("Zephlot"),
                             QObject::tr("The standard field database could not be read. "
                                         "Information fields will have no names."));
    const int status = app.exec();

    QVKeyManager::releaseSharedKeyManager();
    QVFocusInfo::releaseSharedFocusInfo();
    QVInfoLocationManager::releaseSharedInfoLocationManager();
    QVGoboLibrary::releaseSharedQVGoboLibrary();
    QVColorLibrary::releaseSharedQVColorLibrary();
    QVSymbolManager::releaseSharedQVSymbolManager();
    QVFrameManager::releaseSharedQVFrameManager();
    QVLampManager::releaseSharedQVLampManager();
    QVDatabaseManager::releaseSharedQVDatabaseManager();
    QVListSheetRunner::setShared(nullptr);
    Dialogs::setShared(nullptr);
    return status;
}
