// QVLibraryEditController: what a document's colour and gobo library windows share: the window
// and its document, closing with the document or when it hides its auxiliary windows, the view
// and edit modes, the commands forwarded to the document, and the selection of the library table.
// The window registers with its document when set up (awakeFromNib) and asks to be forgotten when
// it closes; the document then releases it, deferred, since it may be inside its own operation.
#pragma once

#include "libraries/QVLibraryEditWindow.h"
#include "platform/NotificationCenter.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QTableView;
class QVLibraryEditorOwner;
class UndoManager;

class QVLibraryEditController : public QObject, public QVLibraryEditWindow
{
    Q_OBJECT

public:
    explicit QVLibraryEditController(QVLibraryEditorOwner *owner);
    ~QVLibraryEditController() override;

    // A controller of the class, set up, held as a document holds its window.
    template <class Controller> static std::shared_ptr<QVLibraryEditWindow> make(QVLibraryEditorOwner *owner)
    {
        auto *controller = new Controller(owner);
        controller->awakeFromNib();
        return std::shared_ptr<QVLibraryEditWindow>(controller, [](QVLibraryEditWindow *window) {
            auto *released = static_cast<Controller *>(window);
            released->releaseFromOwner();
            released->deleteLater();
        });
    }

    // The first call sets the window up and registers it with the document; later calls do
    // nothing.
    void awakeFromNib();
    bool isAwake() const { return _isAwake; }

    // The document; none once it closed.
    QVLibraryEditorOwner *editorOwner() const { return _editorowner; }
    UndoManager *undoManager() const;
    QWidget *windowForTitle() const { return _cwindow; }
    // True: view mode, the shared library, read-only. False: edit mode, the document's list.
    bool libraryMode() const { return _libraryMode; }
    bool editProhibited() const { return _libraryMode; }

    // QVLibraryEditWindow
    void showWindow() override;
    void close() override;
    QString windowTitle() const override;
    void setWindowTitle(const QString &title) override;

    // "documentClose" or "hide_aux_windows": the window's document forgets it and it closes.
    void QVDocumentWillClose(const Notification &notification);
    // The document is gone: forgotten without telling it, and the window closes.
    void releaseFromOwner();

public Q_SLOTS:
    void closeWindow() { close(); }
    void saveDocument();
    void undo();
    void redo();

protected:
    // The subclass builds its window (setUp) and registers itself under its own kind.
    virtual void setUp() = 0;
    virtual void registerWithOwner(QVLibraryEditorOwner *owner, QVLibraryEditWindow *controller) = 0;
    // The window closes: stop observing, detach the tables, ask the document to forget.
    virtual void windowWillClose();
    // Enables the window's commands for the current state; after every change of mode or
    // selection, and before a menu opens.
    virtual void validateMenus() {}

    // The File menu (import and export a library file, save the plot, close the window) and the
    // Edit menu's undo and redo.
    QMenu *addFileMenu(QMenuBar *bar, std::function<void()> importFile, std::function<void()> exportFile);
    QMenu *addEditMenu(QMenuBar *bar);
    // An action of the window with its shortcuts, validated before its menu opens.
    QAction *addCommand(QMenu *menu, const QString &title, const QList<QKeySequence> &keys);

    // The row of the table's current selection (the current row when selected, else the last
    // selected one); -1 without one.
    static qint64 selectedRow(const QTableView *table);
    static QList<qint64> selectedRows(const QTableView *table);
    // Selects that row alone and scrolls it into view; -1 clears the selection.
    static void selectRow(QTableView *table, qint64 row);
    static void selectRows(QTableView *table, const QList<qint64> &rows);

    QVLibraryEditorOwner *_editorowner;
    QWidget *_cwindow;
    bool _libraryMode = false;
    QAction *_undoItem = nullptr;
    QAction *_redoItem = nullptr;

private:
    void stopObserving();

    bool _isAwake = false;
    QList<ObserverToken> _tokens;
};
