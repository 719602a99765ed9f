// The saved views' menus on screen: a QMenu filled through QVUserViewMenu, each item sending its
// action to the document the target answers when it is chosen.
#pragma once

#include "document/QVUserViewMenu.h"

#include <QPointer>

#include <functional>

class QMenu;
class QVDocument;

class QtUserViewMenu : public QVUserViewMenu
{
public:
    using Target = std::function<QVDocument *()>;
    QtUserViewMenu(QMenu *menu, Target target);

    qsizetype numberOfItems() const override;
    void removeItemAtIndex(qsizetype index) override;
    void insertItemAtIndex(qsizetype index, const QString &title, Action action) override;
    void insertSeparatorAtIndex(qsizetype index) override;

    // Appends the document's views to a menu that lives no longer than the document.
    static void addViewsToMenu(QMenu *menu, QVDocument &document);

private:
    QPointer<QMenu> m_menu;
    Target m_target;
};
