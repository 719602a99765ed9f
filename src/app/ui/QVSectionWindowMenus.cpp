#include "app/ui/QVSectionWindowMenus.h"

#include "app/ui/QVDocumentWindow.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "document/QVDocument.h"
#include "sections/QVSectionWindowController.h"
#include "sections/ui/QVSectionWindow.h"

#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>

namespace
{
const QStringList &sectionActions()
{
    static const QStringList actions = {QStringLiteral("printDocument:"), QStringLiteral("runPageLayout:"),
                                        QStringLiteral("saveDocumentTo:"), QStringLiteral("performClose:")};
    return actions;
}
} // namespace

QVSectionWindowMenus::QVSectionWindowMenus(QVSectionWindow &window)
    : QObject(&window), _window(window), _canvas([&window]() -> QVView * {
          return window.scrollArea() ? window.scrollArea()->view() : nullptr;
      }),
      _chain([this] { return responders(); })
{
}

QVSectionWindowMenus *QVSectionWindowMenus::install(QVSectionWindow &window)
{
    auto *menus = new QVSectionWindowMenus(window);
    menus->_bar = new QMenuBar(&window);
    for (const QVMenuDescription &description : QVDocumentWindow::menuDescription())
        menus->_bar->addMenu(menus->_chain.buildMenu(description, menus->_bar));
    if (QLayout *layout = window.layout())
        layout->setMenuBar(menus->_bar);
    window.installEventFilter(menus);
    return menus;
}

QList<QVResponder *> QVSectionWindowMenus::responders() const
{
    QList<QVResponder *> chain{const_cast<QVCanvasResponder *>(&_canvas),
                               const_cast<QVSectionWindowMenus *>(this)};
    QVSectionWindowController *controller = _window.controller();
    if (QVDocumentWindow *documentWindow =
            controller ? QVDocumentWindow::windowForDocument(controller->document()) : nullptr)
        chain.append(documentWindow);
    return chain;
}

bool QVSectionWindowMenus::respondsToAction(const QString &action) const
{
    return sectionActions().contains(action);
}

void QVSectionWindowMenus::performAction(const QString &action, QAction *)
{
    QVSectionWindowController *controller = _window.controller();
    if (action == QLatin1String("performClose:")) {
        _window.close();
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
    return item && (item->objectName() == QLatin1String("performClose:") ||
                    (controller && controller->qvSectionView()));
}

bool QVSectionWindowMenus::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &_window && event->type() == QEvent::ShortcutOverride)
        QVResponderChain::updateMenusForKey(_bar, *static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}
