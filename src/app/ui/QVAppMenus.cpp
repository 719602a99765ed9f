#include "app/ui/QVAppMenus.h"

#include "app/QVAppDelegate.h"

QVAppMenus::QVAppMenus(QVAppDelegate &delegate)
    : m_delegate(delegate), m_scripts(std::make_unique<QMenu>(QObject::tr("Scripts"))),
      m_components(std::make_unique<QMenu>(QObject::tr("Components"))),
      m_views(std::make_unique<QMenu>(QObject::tr("Views")))
{
    for (QMenu *menu : {m_scripts.get(), m_components.get()}) {
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] { m_delegate.menuNeedsUpdate(menu); });
    }
    m_delegate.setMenus(m_scripts.get(), m_components.get(), m_views.get());
}

QVAppMenus::~QVAppMenus()
{
    m_delegate.setMenus(nullptr, nullptr, nullptr);
}
