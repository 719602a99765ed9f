/*
 * Creates the Scripts, Components and Views menus with the helpers that fill them, and publishes
 * both to the delegate and to the component and view managers. Scripts and Components are
 * refreshed through the delegate as they open, while Views is refreshed here from the plot its
 * target function returns at that moment. The managers and the delegate hold plain pointers to
 * these objects, so the destructor withdraws them before the members go.
 */
#include "app/ui/QVAppMenus.h"

#include "app/QVAppDelegate.h"
#include "app/QVPrefsController.h"
#include "app/ui/QVPrefsWindow.h"
#include "app/ui/QtScriptMenu.h"
#include "app/ui/QtUserViewMenu.h"
#include "canvas/QVComponentManager.h"
#include "canvas/ui/QtComponentMenu.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/QVUserViewManager.h"

#include "platform/Strings.h"

#include <QKeySequence>

// The helpers are built on the raw menu pointers, so the menus must stay declared before them:
// members are made in declaration order and destroyed in reverse.
QVAppMenus::QVAppMenus(QVAppDelegate &delegate)
    : m_delegate(delegate), m_scripts(std::make_unique<QMenu>(QObject::tr("Scripts"))),
      m_components(std::make_unique<QMenu>(QObject::tr("Components"))),
      m_views(std::make_unique<QMenu>(QObject::tr("Views"))),
      m_scriptItems(std::make_unique<QtScriptMenu>(m_scripts.get(), delegate, true)),
      m_componentItems(std::make_unique<QtComponentMenu>(m_components.get()))
{
    QVComponentManager::setComponentMenu(m_componentItems.get());
    for (QMenu *menu : {m_scripts.get(), m_components.get()}) {
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] { m_delegate.menuNeedsUpdate(menu); });
    }
    m_delegate.setMenus(m_scripts.get(), m_components.get(), m_views.get());
    // The Views menu's commands go to the plot the user works on.
    m_viewsTarget = [] () -> QVDocument * {
        QVDocumentController *controller = QVDocumentController::sharedDocumentController();
        return controller ? dynamic_cast<QVDocument *>(controller->currentDocument().get()) : nullptr;
    };
    // Reads m_viewsTarget on each call, so a target set later takes effect at once; an empty
    // target means no plot.
    const auto currentPlot = [this] { return m_viewsTarget ? m_viewsTarget() : nullptr; };
    m_viewItems = std::make_unique<QtUserViewMenu>(m_views.get(), currentPlot);
    using Action = QVUserViewMenu::Action;
    for (auto [key, action] : {std::pair{QStringLiteral("Save View..."), Action::SaveCurrentView},
                               std::pair{QStringLiteral("Rename Saved View..."), Action::RenameSavedView},
                               std::pair{QStringLiteral("Delete Saved View..."), Action::DeleteSavedView}})
        m_viewItems->addItem(Strings::localized(key), action);
    QVUserViewManager::setViewsMenu(m_viewItems.get());
    // Shows the views of the plot in front now, whichever plot changed them last.
    QObject::connect(m_views.get(), &QMenu::aboutToShow, m_views.get(), [this, currentPlot] {
        QVDocument *plot = currentPlot();
        if (plot && plot->userViewManager()) {
            plot->userViewManager()->setupViewsMenu();
        } else {
            // Saved views sit above the fixed commands, so with no plot the top entry is removed
            // until the fixed ones remain.
            while (m_viewItems->numberOfItems() > QVUserViewManager::ViewsMenuFixedItems)
                m_viewItems->removeItemAtIndex(0);
        }
        // Read after the refresh above, because the positions below count from the end of the
        // finished list.
        const QList<QAction *> actions = m_views->actions();
        const bool hasViews = plot && plot->userViewManager() && !plot->userViewManager()->userViews().isEmpty();
        // Saved views are left as they are. With three fixed commands among five entries, index 2
        // (Save View...) needs a plot, while 3 and 4 (rename, delete) also need a saved view.
        for (qsizetype i = 0; i < actions.size(); ++i)
            if (i >= actions.size() - QVUserViewManager::ViewsMenuFixedItems)
                actions.at(i)->setEnabled(plot && (i == actions.size() - QVUserViewManager::ViewsMenuFixedItems || hasViews));
    });
    m_delegate.setScriptMenuItems(m_scriptItems.get());
    m_preferences = std::make_unique<QAction>(QObject::tr("Preferences..."));
    m_preferences->setMenuRole(QAction::PreferencesRole);
    // The platform's own key where it has one, else the common Ctrl+,.
    const QKeySequence standard(QKeySequence::Preferences);
    m_preferences->setShortcut(standard.isEmpty() ? QKeySequence(Qt::CTRL | Qt::Key_Comma) : standard);
    m_preferences->setShortcutContext(Qt::ApplicationShortcut);
    QObject::connect(m_preferences.get(), &QAction::triggered, [this] { showPreferences(); });
}

void QVAppMenus::setViewsMenuTarget(std::function<QVDocument *()> target)
{
    m_viewsTarget = std::move(target);
}

void QVAppMenus::showPreferences()
{
    QVPrefsController *controller = m_delegate.prefsController();
    // The window is built on first use and kept; the delegate's preferences controller must exist
    // by then.
    if (!m_preferencesWindow)
        m_preferencesWindow = std::make_unique<QVPrefsWindow>(*controller);
    controller->showWindow();
}

QVAppMenus::~QVAppMenus()
{
    // The shared pointers are cleared only while they still name our helpers, so a menu set since
    // by someone else stays in place.
    if (QVUserViewManager::viewsMenu() == m_viewItems.get())
        QVUserViewManager::setViewsMenu(nullptr);
    m_delegate.setMenus(nullptr, nullptr, nullptr);
    m_delegate.setScriptMenuItems(nullptr);
    if (QVComponentManager::componentMenu() == m_componentItems.get())
        QVComponentManager::setComponentMenu(nullptr);
}
