/*
 * Assembles the menu bar of an auxiliary window and the list of responders its commands are
 * offered to. The list is put together afresh on request, so a change of focus or of document
 * window needs no rebuild of the menus.
 */
#include "app/ui/QVAuxWindowMenus.h"

#include "app/ui/QVDocumentWindow.h"

#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>

QVAuxWindowMenus::QVAuxWindowMenus(QWidget &window, Responders first, DocumentProvider document)
    : QObject(&window), _window(window), _first(std::move(first)), _document(std::move(document)),
      _chain([this] { return responders(); })
{
}

void QVAuxWindowMenus::build(const QList<QVMenuDescription> &menus)
{
    _bar = new QMenuBar(&_window);
    for (const QVMenuDescription &description : menus)
        _bar->addMenu(_chain.buildMenu(description, _bar));
    if (QLayout *layout = _window.layout())
        layout->setMenuBar(_bar);
    // Installed last, so the filter finds _bar already set.
    _window.installEventFilter(this);
}

QList<QVResponder *> QVAuxWindowMenus::responders() const
{
    QList<QVResponder *> chain = _first ? _first() : QList<QVResponder *>();
    chain.append(const_cast<QVAuxWindowMenus *>(this));
    if (QVDocumentWindow *documentWindow = _document ? QVDocumentWindow::windowForDocument(_document()) : nullptr)
        chain.append(documentWindow);
    return chain;
}

bool QVAuxWindowMenus::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends ShortcutOverride before it matches shortcuts; the event is not consumed here, only
    // used as the moment to refresh the items.
    if (watched == &_window && event->type() == QEvent::ShortcutOverride)
        QVResponderChain::updateMenusForKey(_bar, *static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}
