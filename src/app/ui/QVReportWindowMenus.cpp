/*
 * Describes the menu bar of a report window and carries out the commands the window handles
 * itself. Those are the names in ownActions, which respondsToAction answers for and performAction
 * and validateMenuItem then handle. Other commands are offered to the report responder supplied to
 * the base class. Controller and document are looked up afresh on each use, because the window may
 * have none.
 */
#include "app/ui/QVReportWindowMenus.h"

#include "canvas/ui/QVFontPanel.h"
#include "document/QVDocument.h"
#include "platform/UndoManager.h"
#include "reports/QVReportWindowController.h"
#include "reports/ui/QVReportView.h"

#include <QAction>

namespace
{
// A name added here also needs a branch in performAction and in validateMenuItem; without the
// latter it would be enabled by whether redo is possible.
const QStringList &ownActions()
{
    static const QStringList actions = {QStringLiteral("performClose:"), QStringLiteral("performZoom:"),
                                        QStringLiteral("undo:"), QStringLiteral("redo:"),
                                        QStringLiteral("orderFrontFontPanel:")};
    return actions;
}
} // namespace

// The base class is constructed before _window and _report, so its functions must not be used
// until this constructor is done. The first only takes the address of _report when called; the
// second gives null while the window has no controller.
QVReportWindowMenus::QVReportWindowMenus(QVReportView &window)
    : QVAuxWindowMenus(
          window, [this] { return QList<QVResponder *>{&_report}; },
          [&window]() -> QVDocument * { return window.controller() ? window.controller()->document() : nullptr; }),
      _window(window), _report([&window] { return window.controller(); })
{
}

QList<QVMenuDescription> QVReportWindowMenus::menuDescription()
{
    using Item = QVMenuItemDescription;
    const Item separator = Item::separator();
    QVMenuDescription file{tr("File"),
                           {Item::item(tr("Close"), QStringLiteral("performClose:"), QKeySequence::Close),
                            Item::item(tr("Save"), QStringLiteral("saveDocument:"), QKeySequence::Save), separator,
                            Item::item(tr("Save To..."), QStringLiteral("saveDocumentTo:")), separator,
                            Item::item(tr("Page Setup..."), QStringLiteral("runPageLayout:"),
                                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)),
                            Item::item(tr("Print..."), QStringLiteral("printDocument:"), QKeySequence::Print)}};
    QVMenuDescription edit{tr("Edit"),
                           {Item::item(tr("Undo"), QStringLiteral("undo:"), QKeySequence::Undo),
                            Item::item(tr("Redo"), QStringLiteral("redo:"), QKeySequence::Redo), separator,
                            Item::item(tr("Copy"), QStringLiteral("copy:"), QKeySequence::Copy)}};
    // As in the plot window: the panel's changes go to the selected columns of this report.
    QVMenuDescription font{tr("Font"),
                           {Item::item(tr("Show Fonts"), QStringLiteral("orderFrontFontPanel:"),
                                       QKeySequence(Qt::CTRL | Qt::Key_T))}};
    QVMenuDescription window{tr("Window"),
                             {Item::item(tr("Zoom"), QStringLiteral("performZoom:")), separator,
                              Item::item(tr("New Report..."), QStringLiteral("createReport:")), separator,
                              Item::item(tr("Front Section"), QStringLiteral("showFrontSection:")),
                              Item::item(tr("Side Section"), QStringLiteral("showSideSection:")),
                              Item::item(tr("Front Section in Window"), QStringLiteral("showFrontSectionInWindow:")),
                              Item::item(tr("Side Section in Window"), QStringLiteral("showSideSectionInWindow:"))}};
    // This is the order in the menu bar, with the Report menu, described by its responder, between
    // Font and Window.
    return {file, edit, font, QVReportResponder::menuDescription(), window};
}

QVReportWindowMenus *QVReportWindowMenus::install(QVReportView &window)
{
    auto *menus = new QVReportWindowMenus(window);
    // Built only after construction, when _report exists and virtual calls reach this class's
    // overrides.
    menus->build(menuDescription());
    return menus;
}

bool QVReportWindowMenus::respondsToAction(const QString &action) const
{
    return ownActions().contains(action);
}

void QVReportWindowMenus::performAction(const QString &action, QAction *)
{
    // Close, zoom and the font panel come before the document check, so they work in a window
    // without a controller or document.
    if (action == QLatin1String("performClose:")) {
        _window.close();
        return;
    }
    if (action == QLatin1String("performZoom:")) {
        _window.zoomWindow();
        return;
    }
    if (action == QLatin1String("orderFrontFontPanel:")) {
        QVFontPanel::sharedFontPanel().orderFront();
        return;
    }
    QVReportWindowController *controller = _window.controller();
    QVDocument *document = controller ? controller->document() : nullptr;
    // Undo and redo need the document and its undo manager; without either, the command does
    // nothing.
    if (!document || !document->undoManager())
        return;
    // The document's step, which recovers from a step that throws.
    if (action == QLatin1String("undo:"))
        document->undo();
    else if (action == QLatin1String("redo:"))
        document->redo();
}

bool QVReportWindowMenus::validateMenuItem(QAction *item) const
{
    if (!item)
        return false;
    // The item's object name carries the action string that performAction compares.
    const QString action = item->objectName();
    if (action == QLatin1String("performClose:") || action == QLatin1String("performZoom:") ||
        action == QLatin1String("orderFrontFontPanel:"))
        return true;
    const QVReportWindowController *controller = _window.controller();
    const UndoManager *undo = controller && controller->document() ? controller->document()->undoManager() : nullptr;
    // Without an undo manager both commands are disabled, matching the early return in
    // performAction.
    if (!undo)
        return false;
    // Of the window's own actions only undo and redo get this far, so anything but undo is
    // answered as redo.
    return action == QLatin1String("undo:") ? undo->canUndo() : undo->canRedo();
}
