/*
 * Builds the Help and Tools menus and the loose find and message items, and turns a click on any
 * of them into a call to the application delegate. Items carry their command as a Qt property, so
 * one routine can look it up again and let the delegate set title, check mark and enabled state
 * before a menu opens. The constructor also fills the delegate's desktop hooks and the destructor
 * empties them, so the delegate must outlive this object. The menus stay owned here and are lent
 * to the bars that show them.
 */
#include "app/ui/QVAppActions.h"

#include "app/ui/QVFindPanel.h"
#include "foundation/ui/ZQMessageWindowController.h"
#include "foundation/ui/ZQNotesWindowController.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrinter>

namespace
{
// The command is stored as an int; an item without this property counts as none of ours.
const char *const ActionProperty = "zephlotAppAction";
const char *const TagProperty = "zephlotAppTag";
} // namespace

QVAppActions::QVAppActions(QVAppDelegate &delegate, QWidget *window)
    : m_delegate(delegate), m_window(window), m_help(std::make_unique<QMenu>(QObject::tr("Help"))),
      m_tools(std::make_unique<QMenu>(QObject::tr("Tools")))
{
    using A = QVAppDelegate::Action;
    // Of these hooks, the about box one captures this object. m_window is a QPointer, so when the
    // window is gone, or none was given, the box opens without a parent.
    QVAppDelegate::Desktop &desktop = delegate.desktop();
    desktop.showAboutPanel = [this] {
        // The name alone: this build's version is no business of the about box.
        QMessageBox::about(m_window, QObject::tr("About Zephlot"),
                           QObject::tr("<h3>Zephlot</h3><p>Light plots and their paperwork for theatre "
                                       "and event lighting.</p>"));
    };
    desktop.showMessages = [] { ZQMessageWindowController::showSharedMessages(); };
    desktop.clearMessages = [] {
        if (ZQMessageWindowController *messages = ZQMessageWindowController::sharedMessages())
            messages->clearMessages();
    };
    desktop.loadFindPanel = [](QVAppDelegate &owner) { return QVFindPanel::loadWithOwner(owner); };
    // The notes window prints with the application's print settings.
    ZQNotesWindowController::printInfo()->setPageLayout(delegate.printInfo());

    addItem(m_help.get(), QObject::tr("About Zephlot"), A::openAboutPanel)->setMenuRole(QAction::AboutRole);
    m_help->addSeparator();
    addItem(m_help.get(), QObject::tr("Open Example Plot"), A::helpOpenExample);
    addItem(m_help.get(), QObject::tr("Scripts Help"), A::showScriptHelp);
    addItem(m_help.get(), QObject::tr("License"), A::helpOpenLicense);
    m_help->addSeparator();
    addItem(m_help.get(), QObject::tr("Zephlot Website"), A::openQVWebsite);
    addItem(m_help.get(), QObject::tr("Check for Update..."), A::checkForUpdate);
    m_help->addSeparator();
    addItem(m_help.get(), QObject::tr("Open User Library Folder"), A::openUserLibraryFolder);

    addItem(m_tools.get(), QObject::tr("Share on Network"), A::shareOnNetwork);
    addItem(m_tools.get(), QObject::tr("DMX Input"), A::toggleDMXIn);
    addItem(m_tools.get(), QObject::tr("OSC"), A::toggleOSC);
    m_tools->addSeparator();
    addItem(m_tools.get(), QObject::tr("Click to Draw"), A::toggleClickToDraw)->setCheckable(true);
    addItem(m_tools.get(), QObject::tr("3-D Rectangles and Lines"), A::toggleTool3DMode)->setCheckable(true);
    // The submenu belongs to Tools. Its own entry there has no command property, so validating
    // Tools leaves that entry alone.
    QMenu *text = m_tools->addMenu(QObject::tr("New Text"));
    addItem(text, QObject::tr("Next Text Kind"), A::toggleNewTextFieldsAreStyled)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
    text->addSeparator();
    for (auto [title, action] : {std::pair{QObject::tr("Plain Text Field"), A::setNewTextFieldsPlain},
                                 std::pair{QObject::tr("Styled Text Area"), A::setNewTextFieldsStyled},
                                 std::pair{QObject::tr("Channel Field"), A::setNewTextFieldsChannel},
                                 std::pair{QObject::tr("Circuit Field"), A::setNewTextFieldsCircuit}})
        addItem(text, title, action)->setCheckable(true);
    // Validation covers a menu's direct entries and does not descend, so New Text needs its own
    // connection beside Help and Tools.
    for (QMenu *menu : {m_help.get(), m_tools.get(), text})
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] { validate(menu); });

    // The find and message items have the Tools menu as parent for ownership but are not shown in
    // it; addToMenuBar puts them into Edit and Window.
    auto *find = new QAction(QObject::tr("Find..."), m_tools.get());
    find->setShortcut(QKeySequence::Find);
    auto *findNext = new QAction(QObject::tr("Find Next"), m_tools.get());
    findNext->setShortcut(QKeySequence::FindNext);
    for (auto [item, tag] : {std::pair{find, 1}, std::pair{findNext, 2}}) {
        item->setProperty(ActionProperty, int(A::performFindPanelAction));
        item->setProperty(TagProperty, tag);
        QObject::connect(item, &QAction::triggered, item,
                         [this, tag] { m_delegate.performFindPanelAction(tag); });
        m_findActions << item;
    }
    auto *show = new QAction(QObject::tr("Show Messages"), m_tools.get());
    auto *clear = new QAction(QObject::tr("Clear Messages"), m_tools.get());
    for (auto [item, action] : {std::pair{show, A::showMessages}, std::pair{clear, A::clearMessages}}) {
        item->setProperty(ActionProperty, int(action));
        QObject::connect(item, &QAction::triggered, item, [this, action] { m_delegate.perform(action); });
        m_messageActions << item;
    }
}

QVAppActions::~QVAppActions()
{
    // Without this, showAboutPanel would keep a pointer to a destroyed object.
    QVAppDelegate::Desktop &desktop = m_delegate.desktop();
    desktop.showAboutPanel = {};
    desktop.showMessages = {};
    desktop.clearMessages = {};
    desktop.loadFindPanel = {};
}

QAction *QVAppActions::addItem(QMenu *menu, const QString &title, QVAppDelegate::Action action, int tag)
{
    QAction *item = menu->addAction(title);
    item->setProperty(ActionProperty, int(action));
    item->setProperty(TagProperty, tag);
    // The menu item is the sender: the tool palettes see it as the notification's object.
    QObject::connect(item, &QAction::triggered, item,
                     [this, item, action, tag] { m_delegate.perform(action, item, tag); });
    return item;
}

QVAppDelegate::Action QVAppActions::actionOf(const QAction *action)
{
    const QVariant value = action->property(ActionProperty);
    return value.isValid() ? QVAppDelegate::Action(value.toInt()) : QVAppDelegate::Action::other;
}

void QVAppActions::validate(QMenu *menu) const
{
    for (QAction *action : menu->actions()) {
        const QVAppDelegate::Action kind = actionOf(action);
        if (kind == QVAppDelegate::Action::other)
            continue;
        // The delegate works on this snapshot, and its answer is copied back to the QAction below.
        // An item without a tag property, such as Show Messages, reads as tag 0.
        QVAppDelegate::MenuItem item{kind, action->property(TagProperty).toInt(), action->text(),
                                     action->isChecked(), action->isEnabled()};
        m_delegate.validateMenuItem(item);
        action->setText(item.title);
        // Qt flips a checkable item by itself on a click, so the mark is set again here from the
        // delegate's answer.
        if (action->isCheckable())
            action->setChecked(item.checked);
        action->setEnabled(item.enabled);
    }
}

QMenu *QVAppActions::menuTitled(QMenuBar *bar, const QString &title)
{
    // Titles are compared without the mnemonic mark, so "&Edit" matches "Edit"; text() returns a
    // copy, and the menu keeps its mark.
    const QList<QAction *> menus = bar->actions();
    for (QAction *action : menus) {
        if (action->menu() && action->text().remove('&') == title)
            return action->menu();
    }
    // A missing Edit menu goes after the first (File), as users look for it there.
    auto *menu = new QMenu(title, bar);
    // The list holds the bar as it was before: with File and View present, Edit goes in ahead of
    // View. With one menu or none, adding at the end gives the right place.
    if (title == QObject::tr("Edit") && menus.size() > 1)
        bar->insertMenu(menus[1], menu);
    else
        bar->addMenu(menu);
    return menu;
}

// Works for several bars, since Qt lets a menu or action appear in many places and addMenu takes
// no ownership. Call it once per bar, because a repeat adds further separators.
void QVAppActions::addToMenuBar(QMenuBar *bar)
{
    QMenu *edit = menuTitled(bar, QObject::tr("Edit"));
    edit->addSeparator();
    edit->addActions(m_findActions);
    QMenu *windowMenu = menuTitled(bar, QObject::tr("Window"));
    windowMenu->addSeparator();
    windowMenu->addActions(m_messageActions);
    bar->addMenu(m_tools.get());
    bar->addMenu(m_help.get());
}
