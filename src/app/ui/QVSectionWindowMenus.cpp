/*
 * Gives a section window its own commands on a menu bar built from the document window's
 * description. respondsToAction claims five actions by name, performAction runs them on the window
 * or through its controller, and validateMenuItem tells whether an item may be used. The
 * controller, document and canvas view are fetched from the window when needed, not kept here, so
 * each of them may be null.
 */
#include "app/ui/QVSectionWindowMenus.h"

#include "app/ui/QVDocumentWindow.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "document/QVDocument.h"
#include "sections/QVSectionWindowController.h"
#include "sections/ui/QVSectionWindow.h"

namespace
{
const QStringList &sectionActions()
{
    static const QStringList actions = {QStringLiteral("printDocument:"), QStringLiteral("runPageLayout:"),
                                        QStringLiteral("saveDocumentTo:"), QStringLiteral("performClose:"),
                                        QStringLiteral("performZoom:")};
    return actions;
}
} // namespace

// _canvas is constructed after the base class, so the base is given a lambda that yields its
// address later; install calls build only once construction is complete.
QVSectionWindowMenus::QVSectionWindowMenus(QVSectionWindow &window)
    : QVAuxWindowMenus(
          window, [this] { return QList<QVResponder *>{&_canvas}; },
          [&window]() -> QVDocument * { return window.controller() ? window.controller()->document() : nullptr; }),
      _window(window), _canvas([&window]() -> QVView * {
          return window.scrollArea() ? window.scrollArea()->view() : nullptr;
      })
{
}

QVSectionWindowMenus *QVSectionWindowMenus::install(QVSectionWindow &window)
{
    auto *menus = new QVSectionWindowMenus(window);
    menus->build(QVDocumentWindow::menuDescription());
    return menus;
}

bool QVSectionWindowMenus::respondsToAction(const QString &action) const
{
    return sectionActions().contains(action);
}

void QVSectionWindowMenus::performAction(const QString &action, QAction *)
{
    QVSectionWindowController *controller = _window.controller();
    // Close and zoom need only the window, so they run before the check for a controller and
    // document.
    if (action == QLatin1String("performClose:")) {
        _window.close();
        return;
    }
    if (action == QLatin1String("performZoom:")) {
        _window.zoomWindow();
        return;
    }
    if (!controller || !controller->document())
        return;
    if (action == QLatin1String("printDocument:"))
        controller->printDocument();
    else if (action == QLatin1String("runPageLayout:"))
        controller->document()->runDocumentPageLayout(&_window);
    else if (action == QLatin1String("saveDocumentTo:"))
        controller->saveDocumentTo();
}

bool QVSectionWindowMenus::validateMenuItem(QAction *item) const
{
    const QVSectionWindowController *controller = _window.controller();
    // Close and zoom stay enabled without a section view; a null item is refused.
    return item && (item->objectName() == QLatin1String("performClose:") ||
                    item->objectName() == QLatin1String("performZoom:") ||
                    (controller && controller->qvSectionView()));
}
