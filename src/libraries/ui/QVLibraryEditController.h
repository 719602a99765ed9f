// QVLibraryEditController: what a document's colour and gobo library windows share: the window
// and its document, closing with the document or when it hides its auxiliary windows, the view
// and edit modes, the commands forwarded to the document, and the selection of the library table.
// The window registers with its document when set up (awakeFromNib) and asks to be forgotten when
// it closes; the document then releases it, deferred, since it may be inside its own operation.
#pragma once

#include "libraries/QVLibraryEditWindow.h"
#include "libraries/QVLibraryRowsDrag.h"
#include "platform/NotificationCenter.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTableView;
class QVLibraryEditorOwner;
class TableDataSource;
class TableDataSourceModel;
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
    QTableView *libraryTable() const { return _libtable; }
    TableDataSourceModel *libraryTableModel() const { return _libraryModel; }
    // The library table's selected row; -1 without one.
    qint64 indexOfSelectedEntry() const;
    // Shows the selected entry.
    virtual void updateSelection() = 0;

    // Widgets that tests and the document drive.
    QAbstractButton *modeCell(int column) const { return _modeCells[column]; }
    QPushButton *addEntryButton() const { return _addEntryButton; }
    QPushButton *deleteEntryButton() const { return _deleteEntryButton; }
    QLineEdit *findField() const { return _findField; }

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
    // The mode control changed.
    virtual void modeChange() = 0;
    // The selected entry to the clipboard, out of the list, from the clipboard, out of the list.
    virtual void cut() = 0;
    virtual void copy() = 0;
    virtual void paste() = 0;
    virtual void deleteEntry() = 0;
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
    // Enables the window's commands for the current state (here undo, redo and paste); after
    // every change of mode or selection, and before a menu opens.
    virtual void validateMenus();

    // The File menu (import and export a library file, save the plot, close the window) and the
    // Edit menu (undo, redo, cut, copy, paste, delete, and the find command, which shows the find
    // field after beforeFind).
    QMenu *addFileMenu(QMenuBar *bar, std::function<void()> importFile, std::function<void()> exportFile);
    QMenu *addEditMenu(QMenuBar *bar, const QString &findTitle, std::function<void()> beforeFind = {});
    // An action of the window with its shortcuts, validated before its menu opens.
    QAction *addCommand(QMenu *menu, const QString &title, const QList<QKeySequence> &keys);
    static QString text(const char *words);
    static QPushButton *button(const char *title, QWidget *parent);

    // The mode control: two checkable cells in a row, titled for columns 0 and 1.
    QHBoxLayout *makeModeCells(QWidget *parent, const char *column0, const char *column1);
    // The find field: Return finds its text.
    void makeFindField(QWidget *parent, const char *placeholder, std::function<void(const QString &)> find);
    // The add and delete buttons.
    QHBoxLayout *makeListButtons(QWidget *parent);
    // The library table over the source: whole rows selected, cells edited in place, rows dragged
    // within it; a selection change shows the entry, a header click asks sortByColumn.
    void makeLibraryTable(QWidget *parent, const QStringList &columns, const QStringList &titles,
                          TableDataSource *source);
    virtual void sortByColumn(const QString &column) = 0;

    // The dragged rows of the data moved before the drop row: the moved entries are selected, and
    // the document is marked changed since a reorder registers no undo. False when the list has
    // under two entries or the data names no rows.
    template <class LibraryPtr>
    bool moveDraggedRows(const LibraryPtr &library, qint64 count, const QString &type, const QMimeData *data,
                         qint64 row)
    {
        if (!library || count <= 1)
            return false;
        const std::optional<QList<qint64>> rows = QVLibraryRowsDrag::draggedRows(data, type, count);
        if (!rows || rows->isEmpty())
            return false;
        QList<qint64> moved;
        library->setEntries(QVLibraryRowsDrag::moveRows(library->entries(), *rows, row, &moved));
        rowsMoved(moved);
        return true;
    }
    virtual void rowsMoved(const QList<qint64> &rows);
    // For changes that register no undo.
    void markDocumentChanged();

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
    QAction *_pasteItem = nullptr;
    QTableView *_libtable = nullptr;
    TableDataSourceModel *_libraryModel = nullptr;
    QAbstractButton *_modeCells[2] = {nullptr, nullptr};
    QPushButton *_addEntryButton = nullptr;
    QPushButton *_deleteEntryButton = nullptr;
    QLineEdit *_findField = nullptr;

private:
    void stopObserving();

    bool _isAwake = false;
    QList<ObserverToken> _tokens;
};
