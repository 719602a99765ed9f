// The document window's menus as data (File and Window of its own, the canvas's menus between
// them with the window's items merged in), the commands the window takes for its document (File,
// the inspector, the font panel, the sheets on the selection, reports and sections), and saving,
// reverting and closing with their questions.

#include "app/ui/QVDocumentWindow.h"
#include "app/ui/QVDocumentWindowAux.h"
#include "app/ui/QVReportWindowMenus.h"

#include "canvas/ui/QVCanvasMenus.h"
#include "canvas/ui/QVFontPanel.h"
#include "database/ui/QVDatabaseSheet.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentReportsManager.h"
#include "platform/Dialogs.h"
#include "platform/Strings.h"
#include "reports/ui/QVReportResponder.h"
#include "sections/QVSectionView.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QWindow>

namespace
{
using Item = QVMenuItemDescription;

// What the window takes for its document.
const QStringList &windowActions()
{
    // Each name here needs a branch in performAction, and each branch needs its name here or in
    // the import or export list, because respondsToAction answers from these lists alone. A name
    // without a branch would be accepted and then do nothing but refresh the title.
    static const QStringList actions = {QStringLiteral("performClose:"),
                                        QStringLiteral("performZoom:"),
                                        QStringLiteral("saveDocument:"),
                                        QStringLiteral("saveDocumentAs:"),
                                        QStringLiteral("revertDocumentToSaved:"),
                                        QStringLiteral("runPageLayout:"),
                                        QStringLiteral("printDocument:"),
                                        QStringLiteral("toggleInspector:"),
                                        QStringLiteral("orderFrontFontPanel:"),
                                        QStringLiteral("scaleSelectedObjects:"),
                                        QStringLiteral("sendToLayer:"),
                                        QStringLiteral("createReport:"),
                                        QStringLiteral("removeReport:"),
                                        QStringLiteral("showFrontSection:"),
                                        QStringLiteral("showSideSection:"),
                                        QStringLiteral("showFrontSectionInWindow:"),
                                        QStringLiteral("showSideSectionInWindow:"),
                                        QStringLiteral("createNotesWindow:"),
                                        // Saved views: the Views menu holds the other commands.
                                        QStringLiteral("saveCurrentViewWithoutLayers:")};
    return actions;
}

// The document's export commands, which its exporter runs and validates.
const QStringList &exportActions()
{
    // performAction sends these three to _exporter, and validateMenuItem asks it about them as
    // well. exportBeamsAs: has no item in the File menu built below, yet the window answers to it
    // like the other two.
    static const QStringList actions = {QStringLiteral("saveDocumentTo:"), QStringLiteral("saveChannelsTo:"),
                                        QStringLiteral("exportBeamsAs:")};
    return actions;
}

} // namespace

// Builds the bar from left to right as plain data: File, the canvas's menus with the window's
// items merged in, the report menu, then Window. An item carries only an action name; whether the
// window takes it and whether it is enabled is settled later by respondsToAction and
// validateMenuItem.
QList<QVMenuDescription> QVDocumentWindow::menuDescription()
{
    const Item separator = Item::separator();
    // The clearing item is also the handle to this submenu: QVDocumentWindows::decorateMenuBar
    // looks up clearRecentDocuments: and takes the menu that holds it as the one to fill. Under
    // another action name the list of recent files would stay empty.
    Item openRecent = Item::item(tr("Open Recent"), QStringLiteral("openRecentDocument:"));
    // Filled by the application as it opens; the clearing item stays last.
    openRecent.submenu = {Item::item(tr("Clear Menu"), QStringLiteral("clearRecentDocuments:"))};
    // The document's import and upload commands, by their action names.
    Item importMenu = Item::item(tr("Import"), QStringLiteral("importMenu"));
    // Titles and action names are paired by position, so this list must keep the order of
    // importActionNames(). A name inserted in the middle there without its title here would put
    // every later title on the wrong command.
    const QStringList importTitles = {tr("DXF Drawing..."), tr("Fly Data..."),
                                      tr("Image, Faces or Clip File..."), tr("Light Data..."),
                                      tr("Upload to Box..."), tr("Upload to Dropbox...")};
    const QStringList &importNames = QVDocument::importActionNames();
    // The shorter list sets the bound, so a name without a title gets no item. The separator
    // before the uploads is found by the name uploadToBox:, not by an index, and moves along if
    // the order changes.
    for (qsizetype i = 0; i < importNames.size() && i < importTitles.size(); ++i) {
        if (importNames.at(i) == QLatin1String("uploadToBox:"))
            importMenu.submenu.append(separator);
        importMenu.submenu.append(Item::item(importTitles.at(i), importNames.at(i)));
    }
    QVMenuDescription file{
        tr("File"),
        {
            Item::item(tr("New"), QStringLiteral("newDocument:"), QKeySequence::New),
            Item::item(tr("Open..."), QStringLiteral("openDocument:"), QKeySequence::Open),
            openRecent,
            Item::item(tr("Open URL..."), QStringLiteral("openURL:")),
            separator,
            Item::item(tr("Close"), QStringLiteral("performClose:"), QKeySequence::Close),
            Item::item(tr("Save"), QStringLiteral("saveDocument:"), QKeySequence::Save),
            Item::item(tr("Save As..."), QStringLiteral("saveDocumentAs:"),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)),
            Item::item(tr("Revert to Saved"), QStringLiteral("revertDocumentToSaved:")),
            separator,
            importMenu,
            separator,
            Item::item(tr("Save To..."), QStringLiteral("saveDocumentTo:")),
            Item::item(tr("Export Channels..."), QStringLiteral("saveChannelsTo:")),
            separator,
            Item::item(tr("Page Setup..."), QStringLiteral("runPageLayout:"),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)),
            Item::item(tr("Print..."), QStringLiteral("printDocument:"), QKeySequence::Print),
            separator,
            Item::item(tr("Reload Libraries"), QStringLiteral("reloadLibraries:")),
            Item::item(tr("Quit"), QStringLiteral("terminate:"), QKeySequence::Quit),
        }};

    // Edit, View, Arrange, Convert, Instruments, Text and Font go to the canvas; the window adds
    // what it takes for its document.
    QList<QVMenuDescription> menus = QVCanvasMenus::menuDescriptions({Item::checkItem(
        tr("Inspector"), QStringLiteral("toggleInspector:"), QKeySequence(Qt::CTRL | Qt::Key_I))});
    // ViewMenu and ArrangeMenu are positions in the canvas's list, so the window's items must be
    // merged while that list still starts with the canvas's first menu. Putting File in front
    // first would shift each position by one.
    menus[QVCanvasMenus::ViewMenu].items
        << separator
        << Item::item(tr("Save View Without Layers..."), QStringLiteral("saveCurrentViewWithoutLayers:"))
        // The sheet in front answers these; the plan and the reports do not.
        << separator << Item::checkItem(tr("Reverse Section"), QVSectionView::ReverseSectionAction)
        << Item::checkItem(tr("Show Section Names"), QVSectionView::ToggleSectionNamesAction);
    menus[QVCanvasMenus::ArrangeMenu].items
        << separator << Item::item(tr("Scale..."), QStringLiteral("scaleSelectedObjects:"))
        << Item::item(tr("Send to Layer..."), QStringLiteral("sendToLayer:"));

    // The selected report tab's commands.
    menus.append(QVReportResponder::menuDescription());

    // The list of open plots is not part of this description. QVDocumentWindows::fillWindowList
    // adds it below the last item here each time the menu opens.
    QVMenuDescription window{tr("Window"),
                             {Item::item(tr("Zoom"), QStringLiteral("performZoom:")), separator}};
    window.items << QVCanvasMenus::libraryItems();
    window.items << separator << Item::item(tr("New Report..."), QStringLiteral("createReport:"))
                 << Item::item(tr("Remove Report..."), QStringLiteral("removeReport:")) << separator
                 << Item::item(tr("Front Section"), QStringLiteral("showFrontSection:"))
                 << Item::item(tr("Side Section"), QStringLiteral("showSideSection:"))
                 << Item::item(tr("Front Section in Window"), QStringLiteral("showFrontSectionInWindow:"))
                 << Item::item(tr("Side Section in Window"), QStringLiteral("showSideSectionInWindow:"))
                 << separator << Item::item(tr("Notes"), QStringLiteral("createNotesWindow:"));
    return QList<QVMenuDescription>{file} + menus + QList<QVMenuDescription>{window};
}

namespace
{
// The window the user worked in last, the font panel aside: the font panel's changes are for it.
QPointer<QWidget> &workingWindow()
{
    // The QPointer turns null when the window is destroyed, so a font change that comes after that
    // finds no window and goes to the plot window in front instead of through a dangling pointer.
    static QPointer<QWidget> window;
    return window;
}
} // namespace

// Sets up the route for font changes: a focus follower remembers the working window, and the
// change handler picks the receiver from it at the moment of the change.
void QVDocumentWindow::installFontPanelHandler()
{
    // The initializer of a function-local static runs once, so calling this method again does not
    // connect the focus follower a second time. The two handlers below are set on each call.
    static const bool followed = [] {
        // The signal's own argument is ignored in favour of the active widget window. That is null
        // while another application is active, and the font panel is skipped too; in both cases
        // the window remembered before stays the receiver.
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [] {
            QWidget *active = QApplication::activeWindow();
            if (active && !QVFontPanel::isPanelWindow(active))
                workingWindow() = active;
        });
        return true;
    }();
    Q_UNUSED(followed);
    QVDatabaseSheet::setFontPanel(
        {[] { QVFontPanel::sharedFontPanel().orderFront(); }, &QVFontPanel::updateIfShown});
    // The field database sheet takes the change for its selected field, never the plot behind
    // it; a report in a window of its own, for its selected columns; any other window leaves it
    // to the plot window in front.
    QVFontPanel::setChangeHandler([] {
        // With no remembered window both casts below come out null and the change goes to the plot
        // window in front.
        QWidget *window = workingWindow();
        if (auto *sheet = qobject_cast<QVDatabaseSheet *>(window)) {
            sheet->changeFont();
            return;
        }
        // A remembered window may still exist but be hidden, and must then not take the change.
        // Only a QVReportWindowMenus that is a direct child marks a report window; one nested
        // deeper does not count.
        auto *menus = window && window->isVisible()
                          ? window->findChild<QVReportWindowMenus *>(QString(), Qt::FindDirectChildrenOnly)
                          : nullptr;
        if (menus)
            menus->chain().sendAction(QStringLiteral("changeFont:"));
        else
            sendToWindowInFront(QStringLiteral("changeFont:"));
    });
}

void QVDocumentWindow::connectCanvasMenus()
{
    // Needs _menus to be filled already, since it searches the built menus for the layer submenus
    // by their action name. Each one is refilled whenever it opens, so it follows layers added or
    // removed since.
    for (QMenu *menu : std::as_const(_menus))
        for (QMenu *submenu : menu->findChildren<QMenu *>())
            if (submenu->menuAction()->objectName() == QVCanvasMenus::LayerMenuAction)
                connect(submenu, &QMenu::aboutToShow, submenu, [this, submenu] {
                    // The document is read when the submenu opens, not when it is connected;
                    // without one the fill gets a null layer manager.
                    QVCanvasMenus::fillLayerMenu(*submenu, _document ? _document->layerManager().get() : nullptr,
                                                 *_chain);
                });
}

// QVResponder

bool QVDocumentWindow::respondsToAction(const QString &action) const
{
    // Without a document the window takes no command at all, not even closing or zooming, which
    // matches the early return in performAction.
    return _document &&
           (windowActions().contains(action) || QVDocument::importActionNames().contains(action) ||
            exportActions().contains(action));
}

void QVDocumentWindow::performAction(const QString &action, QAction *)
{
    // Import names are tested first, as a list, and the document runs them itself. The other names
    // are matched one by one, and a name that matches nothing falls through to updateTitle.
    QVDocument *document = _document.get();
    if (!document)
        return;
    if (QVDocument::importActionNames().contains(action)) {
        document->performImportAction(action);
    } else if (action == QLatin1String("saveDocumentTo:")) {
        _exporter->saveDocumentTo();
    } else if (action == QLatin1String("saveChannelsTo:")) {
        _exporter->saveChannelsTo();
    } else if (action == QLatin1String("exportBeamsAs:")) {
        _exporter->exportBeamsAs();
    } else if (action == QLatin1String("performClose:")) {
        close();
    } else if (action == QLatin1String("performZoom:")) {
        zoomWindow();
    } else if (action == QLatin1String("saveDocument:")) {
        saveDocumentInteractively();
    } else if (action == QLatin1String("saveDocumentAs:")) {
        saveDocumentAs();
    } else if (action == QLatin1String("revertDocumentToSaved:")) {
        revertDocument();
    } else if (action == QLatin1String("runPageLayout:")) {
        // The handler is installed from outside and gets this window. While none is set the
        // command does nothing, and validateMenuItem keeps its item disabled; printing works the
        // same way.
        if (pageSetupHandler())
            pageSetupHandler()(*this);
    } else if (action == QLatin1String("printDocument:")) {
        if (printHandler())
            printHandler()(*this);
    } else if (action == QLatin1String("toggleInspector:")) {
        toggleInspector();
    } else if (action == QLatin1String("orderFrontFontPanel:")) {
        QVFontPanel::sharedFontPanel().orderFront();
    } else if (action == QLatin1String("scaleSelectedObjects:")) {
        document->scaleSelectedObjects();
    } else if (action == QLatin1String("sendToLayer:")) {
        document->sendToLayer(this);
    } else if (action == QLatin1String("saveCurrentViewWithoutLayers:")) {
        document->saveCurrentViewWithoutLayers();
    } else if (action == QLatin1String("createReport:")) {
        _aux->windowDelegate().createReport();
    } else if (action == QLatin1String("removeReport:")) {
        _aux->windowDelegate().removeReport();
    } else if (action == QLatin1String("createNotesWindow:")) {
        document->createNotesWindow();
    } else if (action.startsWith(QLatin1String("show")) && action.contains(QLatin1String("Section"))) {
        _aux->windowDelegate().showSection(action.startsWith(QLatin1String("showSide")),
                                           action.endsWith(QLatin1String("InWindow:")));
    }
    // Whichever branch ran may have edited, saved or reverted the document, so the name and the
    // modified mark are read afresh here rather than in each branch.
    updateTitle();
}

bool QVDocumentWindow::validateMenuItem(QAction *menuItem) const
{
    const QVDocument *document = _document.get();
    if (!menuItem || !document)
        return false;
    // The object name carries the action name. The visible text cannot serve as the key, because
    // it is translated and may be rewritten below.
    const QString action = menuItem->objectName();
    if (QVDocument::importActionNames().contains(action))
        return document->validateImportAction(action);
    // The exporter's rules, which also cover two document commands: a selection is needed, and
    // the title names what a section does.
    if (_exporter && (exportActions().contains(action) || action == QLatin1String("scaleSelectedObjects:") ||
                      action == QLatin1String("sendToLayer:"))) {
        // The item goes in with its present title and may come back with another. The new title is
        // written to the menu even when the command is disabled; an empty one leaves the old text.
        QVDocumentExport::MenuItem item{action, menuItem->text()};
        const bool enabled = _exporter->validateMenuItem(item);
        if (!item.title.isEmpty())
            menuItem->setText(item.title);
        return enabled;
    }
    // A plot without a file has nothing to go back to, and an unedited one has nothing to undo.
    if (action == QLatin1String("revertDocumentToSaved:"))
        return !document->fileName().isEmpty() && document->isDocumentEdited();
    if (action == QLatin1String("runPageLayout:"))
        return bool(pageSetupHandler());
    if (action == QLatin1String("printDocument:"))
        return bool(printHandler());
    // Saved views are views of the plan.
    if (action == QLatin1String("saveCurrentViewWithoutLayers:"))
        return selectedTabIndex() == 0;
    if (action == QLatin1String("removeReport:"))
        return document->reports()->numberOfReports() != 0;
    // Validation is also where the check mark is brought up to date, so the item shows the
    // inspector's state even if it was opened or closed by other means.
    if (action == QLatin1String("toggleInspector:"))
        menuItem->setChecked(inspectorShowing());
    // Anything not tested above counts as enabled, so a new command that depends on some state
    // needs its own test before this line.
    return true;
}

// Saving, reverting, closing

namespace
{
// Says nothing when the error only reports that the user cancelled. The callers return false all
// the same, so a cancelled save also stops a close that waits for it.
void showError(const QVDocumentError &error, const QString &message, QObject *window)
{
    if (error.code == QVFileDocument::UserCancelledCode)
        return;
    Alert alert;
    alert.messageText = message;
    alert.informativeText = error.failureReason;
    alert.style = AlertStyle::Critical;
    Dialogs::shared().runAlert(alert, window);
}
} // namespace

// Returns true only once the plot has been written. shouldCloseDocument passes this result on, so
// a false for a failed or cancelled save keeps the window, and the changes, open.
bool QVDocumentWindow::saveDocumentInteractively()
{
    if (!_document)
        return false;
    if (_document->fileName().isEmpty())
        return saveDocumentAs();
    QVDocumentError error;
    if (!_document->saveDocumentInPlace(&error)) {
        showError(error, tr("The plot could not be saved."), this);
        return false;
    }
    updateTitle();
    return true;
}

bool QVDocumentWindow::saveDocumentAs()
{
    if (!_document)
        return false;
    SavePanelRequest request;
    request.title = tr("Save As");
    const QFileInfo current(_document->fileName());
    request.directory = _document->fileName().isEmpty() ? QString() : current.absolutePath();
    request.formats = {SaveFormat{tr("Zephlot XML plot"), {QStringLiteral("qvxplot"), QStringLiteral("qvx")}},
                       SaveFormat{tr("Zephlot plot"), {QStringLiteral("qvplot")}}};
    // The panel starts with the format the plot has now: a binary plot named Rig offers Rig.qvplot
    // with format 1 selected, any other offers Rig.qvxplot with format 0. The indices follow the
    // order of request.formats.
    const bool binary = QVFileDocument::isBinaryType(_document->fileType());
    request.formatIndex = binary ? 1 : 0;
    request.nameFieldValue =
        _document->displayName() + (binary ? QStringLiteral(".qvplot") : QStringLiteral(".qvxplot"));
    const std::optional<SavePanelResult> chosen = Dialogs::shared().runSavePanel(request, this);
    if (!chosen || chosen->path.isEmpty())
        return false;
    // The format picked in the panel decides the type, not the extension in the path. Index 1 is
    // the binary plot; every other index saves as XML.
    const QString type =
        chosen->formatIndex == 1 ? QVDocumentController::plotTypeName() : QVDocumentController::xmlTypeName();
    QVDocumentError error;
    if (!_document->saveToURL(QUrl::fromLocalFile(chosen->path), type, QVFileDocument::SaveAsOperation,
                              &error)) {
        showError(error, tr("The plot could not be saved."), this);
        return false;
    }
    // The plan tab at index 0 shows the document's name, which the new file may have changed. It
    // is separate from the window title, so both are set, and only after the save succeeded.
    _aux->windowDelegate().tabs().setLabelAtIndex(0, _document->displayName());
    updateTitle();
    // The window may run without an application object. With one, the new path goes into its list
    // of recent files.
    if (_application)
        _application->documentWasSavedAs(*this);
    return true;
}

bool QVDocumentWindow::revertDocument()
{
    // validateMenuItem also demands unsaved edits, but a direct call does not, so an unedited plot
    // can be read again from its file after the same question.
    if (!_document || _document->fileName().isEmpty())
        return false;
    Alert alert;
    alert.messageText = tr("Revert to the saved version of \u201c%1\u201d?").arg(_document->displayName());
    alert.informativeText = tr("Your current changes will be lost.");
    alert.buttons = {tr("Cancel"), tr("Revert")};
    // Keeping the changes is the default.
    alert.defaultButton = 0;
    // Button 1 is Revert in the list above. Any other answer leaves the document untouched, so the
    // order of the buttons and this number must change together.
    if (Dialogs::shared().runAlert(alert, this).button != 1)
        return false;
    QVDocumentError error;
    if (!_document->revertDocumentToSaved(&error)) {
        showError(error, tr("The plot could not be read again."), this);
        return false;
    }
    updateTitle();
    return true;
}

bool QVDocumentWindow::shouldCloseDocument()
{
    // An unedited plot closes without a question.
    if (!_document || !_document->isDocumentEdited())
        return true;
    Alert alert;
    alert.messageText =
        tr("Do you want to save the changes made to \u201c%1\u201d?").arg(_document->displayName());
    alert.informativeText = tr("Your changes will be lost if you don\u2019t save them.");
    alert.buttons = {tr("Save"), tr("Cancel"), tr("Don\u2019t Save")};
    // Saving keeps the changes.
    alert.defaultButton = 0;
    // The cases are positions in alert.buttons: 0 saves and allows the close only if the save went
    // through, 2 drops the changes, and 1 or any other value keeps the window open.
    switch (Dialogs::shared().runAlert(alert, this).button) {
    case 0:
        return saveDocumentInteractively();
    case 2:
        return true;
    default:
        return false;
    }
}

void QVDocumentWindow::updateTitle()
{
    if (!_document)
        return;
    // Qt replaces the [*] placeholder with its modified mark while windowModified is set and hides
    // it otherwise, so the mark needs no text of its own in the name.
    setWindowTitle(_document->displayName() + QStringLiteral("[*]"));
    setWindowModified(_document->isDocumentEdited());
}
