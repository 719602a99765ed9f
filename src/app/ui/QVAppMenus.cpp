#include "app/ui/QVAppMenus.h"

#include "app/QVAppDelegate.h"
#include "app/ui/QtScriptMenu.h"

QVAppMenus::QVAppMenus(QVAppDelegate &delegate)
    : m_delegate(delegate), m_scripts(std::make_unique<QMenu>(QObject::tr("Scripts"))),
      m_components(std::make_unique<QMenu>(QObject::tr("Components"))),
      m_views(std::make_unique<QMenu>(QObject::tr("Views"))),
      m_scriptItems(std::make_unique<QtScriptMenu>(m_scripts.get(), delegate, true))
{
    for (QMenu *menu : {m_scripts.get(), m_components.get()}) {
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] { m_delegate.menuNeedsUpdate(menu); });
    }
    m_delegate.setMenus(m_scripts.get(), m_components.get(), m_views.get());
    m_delegate.setScriptMenuItems(m_scriptItems.get());
}

QVAppMenus::~QVAppMenus()
{
    m_delegate.setMenus(nullptr, nullptr, nullptr);
    m_delegate.setScriptMenuItems(nullptr);
}
