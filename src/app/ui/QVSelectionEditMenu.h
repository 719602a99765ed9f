// The stand-in window's Edit menu (Select All, Deselect All, Undo, Redo), its Arrange menu (the
// selection manager's stacking, lock and tools commands, and the transform and convert
// submenus, by action name), its Instruments menu (the position, accessory and key commands
// by action name) and its "n selected" status line, working on the most recently opened plot
// until the document window exists.
// The plot's canvas is the selection's view when one shows it; otherwise a small view host
// gives the selection manager the objects of the shown, selectable layers and the window.
#pragma once

#include "canvas/QVSelectionViewHost.h"
#include "platform/NotificationCenter.h"

#include <QObject>

#include <functional>
#include <memory>

class QLabel;
class QMainWindow;
class QMenu;
class QVDocument;
class QVSelectionManager;

class QVSelectionEditMenu : public QObject
{
public:
    // The plot to work on, or none; asked each time.
    using CurrentDocument = std::function<std::shared_ptr<QVDocument>()>;

    QVSelectionEditMenu(QMainWindow &window, CurrentDocument currentDocument);
    ~QVSelectionEditMenu() override;

    QMenu *menu() const { return _menu; }
    QMenu *arrangeMenu() const { return _arrangeMenu; }
    // Numbering and re-hanging by position, accessories, the key wizard and device connection.
    QMenu *instrumentsMenu() const { return _instrumentsMenu; }
    // Arrange's submenus of the transform and convert commands, by action name.
    QMenu *transformMenu() const { return _transformMenu; }
    QMenu *convertMenu() const { return _convertMenu; }
    QLabel *statusLine() const { return _status; }

    void selectAll();
    void deselectAll();
    void undo();
    void redo();
    // Shows how many objects of the current plot are selected.
    void refreshStatus();

    // The Arrange menu's titles in the order of QVSelectionManager::arrangeActionNames.
    static const QStringList &arrangeActionTitles();
    // The Transform and Convert submenus' titles by action name, which submenu an action goes
    // to, and the actions a separator goes before; the document window's menus share them.
    static QString transformActionTitle(const QString &name);
    static bool isConvertAction(const QString &name);
    static bool startsTransformSection(const QString &name);

private:
    class Host;

    // The current plot's selection manager, with this window's host as its view.
    QVSelectionManager *manager();
    void updateActions();
    void buildArrangeMenu(QMainWindow &window);
    void buildInstrumentsMenu(QMainWindow &window);
    void buildTransformMenus();

    QMainWindow &_window;
    CurrentDocument _currentDocument;
    std::unique_ptr<Host> _host;
    QMenu *_menu = nullptr;
    QMenu *_arrangeMenu = nullptr;
    QMenu *_instrumentsMenu = nullptr;
    QMenu *_transformMenu = nullptr;
    QMenu *_convertMenu = nullptr;
    QLabel *_status = nullptr;
    ObserverToken _observer{};
};
