// Entry point of the Zephlot desktop application.
#include "app/QVAppDelegate.h"
#include "app/QVClassRegistration.h"
#include "app/QVSingleInstance.h"
#include "app/ui/QVAppActions.h"
#include "app/ui/QVAppMenus.h"
#include "app/ui/QVDocumentWindow.h"
#include "app/ui/QVDocumentWindows.h"
#include "app/ui/QVPrintController.h"
#include "app/ui/QVScaleSheet.h"
#include "app/ui/QVTextViewSheet.h"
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
#include "imex/ui/QVDXFOptionsSheet.h"
#include "inspector/ui/QVModelDataTextSheet.h"
#include "platform/ui/QtDialogs.h"
#include "platform/ui/QtPrinterInfo.h"
#include "platform/ui/WindowConventions.h"
#include "reports/ui/QVGroupSummaryBlockOptionsPanel.h"
#include "sections/ui/QVModelDataSheet.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QMessageBox>

#include <cstdio>
#include <cstring>

Q_LOGGING_CATEGORY(appSteps, "zephlot.app", QtWarningMsg)

#if defined(__SANITIZE_ADDRESS__)
// The system's D-Bus library keeps a buffer past exit that it never frees; only that library's
// leaks are passed over, so a leak of ours still fails the sanitizer build.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
#endif

int main(int argc, char **argv)
{
    QVAppDelegate::prepareProcess();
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
    WindowConventions::keepInterfaceFontsApart();
    // A second start hands its plots and URLs to the first and leaves.
    const QVSingleInstance::Request startRequest{QCoreApplication::arguments().mid(1), QDir::currentPath()};
    QVSingleInstance instance;
    if (instance.sendToRunningInstance(startRequest))
        return 0;
    // Only the running instance takes over the plots a run before left autosaved.
    const bool firstInstance = instance.listen();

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
    QVModelDataTextSheet::registerWithControllers();
    // The inspector opens the sections' beam-model data sheet.
    QVModelDataSheet::registerWithInspectors();
    QVKeyEntrySheet::registerWithDocuments();
    QVDatabaseSheet::registerWithDocuments();
    QVDXFOptionsSheet::registerWithImporters();
    QVGroupSummaryBlockOptionsPanel::registerWithOptions();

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
    // Page Setup... and Print... of every document window.
    QVDocumentWindow::setPageSetupHandler([](QVDocumentWindow &window) {
        if (QVDocument *document = window.document())
            QVPrintController::runPageLayout(*document, &window);
    });
    QVDocumentWindow::setPrintHandler([](QVDocumentWindow &window) {
        if (QVDocument *document = window.document())
            QVPrintController::printDocument(*document, &window, window.view());
    });
    // One window per plot; the windows share the delegate's menus.
    QVAppActions appActions(delegate, nullptr);
    auto windows = std::make_unique<QVDocumentWindows>(documentController, &delegate, &menus, &appActions);
    // A chosen component goes to the canvas of the window the user works in, as a menu item would.
    menus.componentMenuItems()->setHandler([](const QString &title, QVComponentMenu::Action kind) {
        QAction sender(title);
        sender.setObjectName(kind == QVComponentMenu::Action::InsertUserComponent
                                 ? QStringLiteral("insertUserComponent:")
                                 : QStringLiteral("insertComponent:"));
        QVDocumentWindow::sendToWindowInFront(sender.objectName(), &sender);
    });
    // The font panel's changes go to the same window's canvas.
    QVDocumentWindow::installFontPanelHandler();
    // Quit runs the termination sequence once, before the event loop ends; the windows let go of
    // their plots first, so that plots go before the shared managers.
    QObject::connect(&app, &QApplication::aboutToQuit, [&delegate, &windows] {
        windows.reset();
        delegate.applicationShouldTerminate();
        delegate.applicationWillTerminate();
    });
    QObject::connect(&app, &QGuiApplication::applicationStateChanged,
                     [&delegate](Qt::ApplicationState state) {
                         if (state != Qt::ApplicationActive)
                             delegate.applicationWillResignActive();
                     });
    // The windows quit the application when the last one closes; dialogs do not count.
    app.setQuitOnLastWindowClosed(false);
    if (!delegate.fieldDatabaseLoaded())
        QMessageBox::warning(nullptr, QStringLiteral("Zephlot"),
                             QObject::tr("The standard field database could not be read. "
                                         "Information fields will have no names."));
    // Plots and URLs named on the command line, or by a later start.
    instance.setHandler([&delegate, &windows](const QVSingleInstance::Request &request) {
        if (QVDocumentWindow *window = windows ? windows->currentWindow() : nullptr)
            WindowConventions::bringToFront(window);
        delegate.handleArguments(request.arguments, request.workingFolder);
    });
    // Untitled plots a run ended without closing come back, edited, behind the plots named.
    if (firstInstance)
        documentController.reopenAutosavedDocuments(true);
    delegate.handleArguments(startRequest.arguments, startRequest.workingFolder);
    // An untitled plot when none is named, or the named ones could not be opened: never no window.
    if (windows->windows().isEmpty() && delegate.applicationShouldOpenUntitledFile())
        documentController.openUntitledDocument(true);
    const int status = app.exec();

    windows.reset();
    QVListSheetRunner::setShared(nullptr);
    PrinterInfo::setShared(nullptr);
    Dialogs::setShared(nullptr);
    return status;
}
