#include "app/ui/QtUserViewMenu.h"

#include "document/QVDocument.h"
#include "document/QVUserViewManager.h"
#include "platform/ui/QtMenuItems.h"

#include <QAction>
#include <QMenu>

QtUserViewMenu::QtUserViewMenu(QMenu *menu, Target target) : m_menu(menu), m_target(std::move(target)) {}

qsizetype QtUserViewMenu::numberOfItems() const
{
    return m_menu ? m_menu->actions().size() : 0;
}

void QtUserViewMenu::removeItemAtIndex(qsizetype index)
{
    if (!m_menu || index < 0 || index >= m_menu->actions().size())
        return;
    QAction *action = m_menu->actions().at(index);
    m_menu->removeAction(action);
    if (action->parent() == m_menu)
        delete action;
}

void QtUserViewMenu::insertItemAtIndex(qsizetype index, const QString &title, Action kind)
{
    if (!m_menu)
        return;
    // The title is the view's name: an ampersand in it is text, not a mnemonic.
    auto *action = new QAction(QtMenuItems::shownText(title), m_menu);
    QObject::connect(action, &QAction::triggered, m_menu, [target = m_target, kind, title] {
        if (QVDocument *document = target ? target() : nullptr)
            QVUserViewManager::performMenuAction(*document, kind, title);
    });
    const QList<QAction *> actions = m_menu->actions();
    m_menu->insertAction(index >= 0 && index < actions.size() ? actions.at(index) : nullptr, action);
}

void QtUserViewMenu::insertSeparatorAtIndex(qsizetype index)
{
    if (!m_menu)
        return;
    auto *separator = new QAction(m_menu);
    separator->setSeparator(true);
    const QList<QAction *> actions = m_menu->actions();
    m_menu->insertAction(index >= 0 && index < actions.size() ? actions.at(index) : nullptr, separator);
}

void QtUserViewMenu::addViewsToMenu(QMenu *menu, QVDocument &document)
{
    QtUserViewMenu items(menu, [&document] { return &document; });
    if (document.userViewManager())
        document.userViewManager()->addViewsToMenu(items);
}
