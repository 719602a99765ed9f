// Entry point of the Zephlot desktop application.
#include "app/QVAppDelegate.h"
#include "app/QVClassRegistration.h"
#include "app/QVSingleInstance.h"
#include "app/ui/QVAppActions.h"
#include "app/ui/QVAppMenus.h"
#include "app/ui/QVPlotPane.h"
#include "app/ui/QVScaleSheet.h"
#include "app/ui/QVSelectionEditMenu.h"
#include "app/ui/QVTextViewSheet.h"
#include "app/ui/QVToolsPalette.h"
#include "app/ui/QVWindow.h"
#include "canvas/QVComponentActions.h"
#include "canvas/ui/QVRulerBlockOptionsSheet.h"
#include "canvas/ui/QtComponentMenu.h"
#include "database/ui/QVDatabaseSheet.h"
#include "database/ui/QVKeyEntrySheet.h"
#include "database/ui/QtListSheetRunner.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/ui/QVDocumentLibraryWindows.h"
#include "foundation/ui/ZQMessageWindowController.h"
#include "foundation/ui/ZQURLPanel.h"
#include "platform/ui/QtDialogs.h"
#include "platform/ui/QtPrinterInfo.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeySequence>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>

#include <cstdio>
#include <cstring>

Q_LOGGING_CATEGORY(appSteps, "zephlot.app", QtWarningMsg)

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
    // A second start hands its plots and URLs to the first and leaves.
    const QVSingleInstance::Request startRequest{QCoreApplication::arguments().mid(1), QDir::currentPath()};
    QVSingleInstance instance;
    if (instance.sendToRunningInstance(startRequest))
        return 0;
    instance.listen();

    // Model code asks the user through these; without them it answers without blocking.
    QtDialogs dialogs;
    Dialogs::setShared(&dialogs);
    QtPrinterInfo printerInfo;
    PrinterInfo::setShared(&printerInfo);
    QtListSheetRunner listSheets;
    QVListSheetRunner::setShared(&listSheets);

    // The one message window; status messages reach it from here on.
    (new ZQMessageWindowController)->awakeFromNib();

    // Classes that files and the pasteboard name, before anything is read.
    registerApplicationClasses();
    // The windows documents open for their libraries.
    QVDocumentLibraryWindows::registerWithDocuments();
    QVRulerBlockOptionsSheet::registerWithDocuments();
    QVScaleSheet::registerWithDocuments();
    QVTextViewSheet::registerWithControllers();
    QVKeyEntrySheet::registerWithDocuments();
    QVDatabaseSheet::registerWithDocuments();

    // Launch: defaults, ruler units and the shared managers in their order, then the one
    // document controller.
    QVAppDelegate delegate;
    // QT_LOGGING_RULES="zephlot.app.debug=true" shows the launch and quit steps.
    delegate.setRecorder([](const QString &step) { qCDebug(appSteps).noquote() << step; });
    delegate.setHook(QVAppDelegate::Shared::MessageWindow,
                     {{}, [] { ZQMessageWindowController::applicationWillTerminate(); }});
    // The delegate's menus exist before launch: the script manager fills the Scripts menu then.
    QVAppMenus menus(delegate);
    delegate.applicationWillFinishLaunching();
    QVDocumentController &documentController = *delegate.documentController();
    documentController.setDocumentFactory([] { return std::make_shared<QVDocument>(); });
    documentController.setURLPanelLoader(
        [](ZQEnterURLPanelBoss *boss) { return ZQURLPanel::loadWithBoss(boss); });
    // Quit runs the termination sequence once, before the event loop ends; the canvas lets go of
    // its plot first, so that plots go before the shared managers.
    QVPlotPane *plotPane = nullptr;
    QObject::connect(&app, &QApplication::aboutToQuit, [&delegate, &plotPane] {
        if (plotPane)
            plotPane->closeDocument();
        delegate.applicationShouldTerminate();
        delegate.applicationWillTerminate();
    });
    QObject::connect(&app, &QGuiApplication::applicationStateChanged,
                     [&delegate](Qt::ApplicationState state) {
                         if (state != Qt::ApplicationActive)
                             delegate.applicationWillResignActive();
                     });

    // Stand-in window until the document window exists.
    QVWindow window;
    window.setWindowTitle("Zephlot");
    // Its centre shows the plot opened last: the tool palette above the canvas with its rulers.
    auto *pane = new QVPlotPane(&window);
    plotPane = pane;
    window.setCentralWidget(pane);
    auto *toolsPalette = new QVToolsPalette(pane);
    pane->addWidgetAbove(toolsPalette);
    documentController.setDocumentPresenter(
        [pane, toolsPalette](const QVDocumentController::DocumentPtr &document) {
            pane->showDocument(document);
            toolsPalette->setDocument(pane->document());
        });
    auto *quit = new QAction(QObject::tr("Quit"), &window);
    quit->setShortcut(QKeySequence::Quit);
    quit->setShortcutContext(Qt::ApplicationShortcut);
    QObject::connect(quit, &QAction::triggered, &app, &QApplication::quit);
    window.addAction(quit);
    auto *openURL = new QAction(QObject::tr("Open URL..."), &window);
    QObject::connect(openURL, &QAction::triggered, &window,
                     [&documentController] { documentController.openURL(); });
    QMenu *fileMenu = window.menuBar()->addMenu(QObject::tr("File"));
    fileMenu->addAction(openURL);
    fileMenu->addAction(QObject::tr("Reload Libraries"), &window,
                        [&delegate] { delegate.reloadLibraries(); });
    fileMenu->addAction(menus.preferencesAction());
    // The most recently opened plot.
    const auto currentPlot = [&documentController] {
        const auto &documents = documentController.documents();
        return documents.isEmpty() ? nullptr : std::dynamic_pointer_cast<QVDocument>(documents.last());
    };
    // Its library windows.
    auto *editColors = new QAction(QObject::tr("Color Library"), &window);
    QObject::connect(editColors, &QAction::triggered, &window, [currentPlot] {
        if (const auto plot = currentPlot())
            plot->editColors();
    });
    auto *editGobos = new QAction(QObject::tr("Templates"), &window);
    QObject::connect(editGobos, &QAction::triggered, &window, [currentPlot] {
        if (const auto plot = currentPlot())
            plot->editGobos();
    });
    auto *editMenu = new QVSelectionEditMenu(window, currentPlot);
    // The component commands of the plot's canvas, and the Components menu's items.
    editMenu->menu()->addSeparator();
    QList<QPair<QAction *, QString>> componentActions;
    for (const auto &[title, name] : {std::pair{QObject::tr("Save as Component..."), QStringLiteral("saveComponent:")},
                                      std::pair{QObject::tr("Rename Component..."), QStringLiteral("renameComponent:")},
                                      std::pair{QObject::tr("Delete Component..."), QStringLiteral("deleteComponent:")}}) {
        const QString actionName = name;
        QAction *action = editMenu->menu()->addAction(title, &window, [currentPlot, actionName, &window] {
            if (const auto plot = currentPlot())
                QVComponentActions::performAction(actionName, *plot, QString(), &window);
        });
        componentActions.append({action, actionName});
    }
    QObject::connect(editMenu->menu(), &QMenu::aboutToShow, &window, [currentPlot, componentActions] {
        const auto plot = currentPlot();
        for (const auto &[action, name] : componentActions)
            action->setEnabled(plot && QVComponentActions::validateAction(name, *plot));
    });
    menus.componentMenuItems()->setHandler([currentPlot, &window](const QString &title, QVComponentMenu::Action kind) {
        if (const auto plot = currentPlot())
            QVComponentActions::performAction(kind == QVComponentMenu::Action::InsertUserComponent
                                                  ? QStringLiteral("insertUserComponent:")
                                                  : QStringLiteral("insertComponent:"),
                                              *plot, title, &window);
    });
    QMenu *windowMenu = window.menuBar()->addMenu(QObject::tr("Window"));
    windowMenu->addAction(editColors);
    windowMenu->addAction(editGobos);
    window.menuBar()->addMenu(pane->viewMenu());
    window.menuBar()->addMenu(menus.viewsMenu());
    window.menuBar()->addMenu(menus.scriptMenu());
    window.menuBar()->addMenu(menus.componentMenu());
    QVAppActions appActions(delegate, &window);
    appActions.addToMenuBar(window.menuBar());
    window.resize(800, 600);
    window.show();
    if (!delegate.fieldDatabaseLoaded())
        QMessageBox::warning(&window, QStringLiteral("Zephlot"),
                             QObject::tr("The standard field database could not be read. "
                                         "Information fields will have no names."));
    // An untitled plot when none is named on the command line.
    if (QCoreApplication::arguments().size() <= 1 && delegate.applicationShouldOpenUntitledFile())
        documentController.openUntitledDocument(true);
    // Plots and URLs named on the command line, or by a later start.
    instance.setHandler([&delegate, &window](const QVSingleInstance::Request &request) {
        window.raise();
        window.activateWindow();
        delegate.handleArguments(request.arguments, request.workingFolder);
    });
    delegate.handleArguments(startRequest.arguments, startRequest.workingFolder);
    const int status = app.exec();

    QVListSheetRunner::setShared(nullptr);
    PrinterInfo::setShared(nullptr);
    Dialogs::setShared(nullptr);
    return status;
}
