// QVLibraryListEditController: the list side the colour and gobo library windows share over
// their library class: the selected entry, the undoable insert, removal, reorder and sort of the
// shown list (view mode changes only the order), cut, copy, paste and delete through the
// subclass's clipboard form, and row drags within the library table. Not a QObject of its own: the
// subclass declares Q_OBJECT and its slots.
#pragma once

#include "libraries/QVLibraryListUndo.h"
#include "libraries/QVLibraryRowsDrag.h"
#include "libraries/ui/QVLibraryEditController.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/TableDataSource.h"
#include "platform/TableDataSourceModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

template <class Library>
class QVLibraryListEditController : public QVLibraryEditController, public TableDataSource
{
public:
    using LibraryPtr = std::shared_ptr<Library>;
    using ListUndo = QVLibraryListUndo<Library>;
    using EntryList = typename ListUndo::EntryList;
    using EntryPtr = typename ListUndo::Entry;
    using Entry = typename EntryPtr::element_type;

    // dragType names the library table's row drags.
    QVLibraryListEditController(QVLibraryEditorOwner *owner, QString dragType)
        : QVLibraryEditController(owner), _dragType(std::move(dragType))
    {
    }

    // The shown library: the shared one in view mode, the document's in edit mode.
    virtual LibraryPtr shownLibrary() const = 0;

    EntryPtr selectedEntry() const
    {
        const qint64 row = indexOfSelectedEntry();
        const LibraryPtr shown = row >= 0 ? shownLibrary() : nullptr;
        return shown ? shown->entryAtIndex(row) : nullptr;
    }
    void selectEntryAtIndex(qint64 index) { selectRow(_libtable, index); }

    // The undoable changes of the shown list; in view mode only sorting and the sort's inverse
    // (setEntries) act.
    void insertEntry(const EntryPtr &entry, qint64 index)
    {
        if (!_libraryMode)
            ListUndo::insertEntry(shownLibrary(), entry, index, undoManager(), changedHandler(true));
    }
    void removeEntry(const EntryPtr &entry)
    {
        if (!_libraryMode)
            ListUndo::removeEntry(shownLibrary(), entry, undoManager(), changedHandler(true));
    }
    void setEntries(const EntryList &entries)
    {
        ListUndo::setEntries(shownLibrary(), entries, undoManager(), changedHandler(false));
    }

    // A new entry above the selected one (the top without one).
    void addEntry() { insertEntry(newEntry(), std::max<qint64>(indexOfSelectedEntry(), 0)); }
    void deleteEntry() override
    {
        if (const EntryPtr entry = selectedEntry())
            removeEntry(entry);
    }
    void cut() override
    {
        copy();
        deleteEntry();
    }
    void copy() override
    {
        if (const EntryPtr entry = selectedEntry())
            if (QMimeData *data = clipboardData(*entry))
                QGuiApplication::clipboard()->setMimeData(data);
    }
    void paste() override
    {
        if (_libraryMode)
            return;
        if (const EntryPtr entry = pastedEntry(QGuiApplication::clipboard()->mimeData()))
            insertEntry(entry, std::max<qint64>(indexOfSelectedEntry(), 0));
    }

    // TableDataSource: rows of the library table drag within it, in edit mode.
    QStringList dragTypes(const TableDataSourceModel &table) const override
    {
        return &table == _libraryModel ? QStringList{_dragType} : QStringList();
    }
    QMimeData *writeRows(const TableDataSourceModel &table, const QList<qint64> &rows) const override
    {
        if (&table != _libraryModel || _libraryMode)
            return nullptr;
        return QVLibraryRowsDrag::writeRows(_dragType, rows, &table);
    }
    bool validateDrop(const TableDataSourceModel &table, const QMimeData *data, qint64) const override
    {
        return &table == _libraryModel && !_libraryMode && QVLibraryRowsDrag::comesFrom(data, &table);
    }
    bool acceptDrop(TableDataSourceModel &table, const QMimeData *data, qint64 row) override
    {
        if (!validateDrop(table, data, row))
            return false;
        const LibraryPtr shown = shownLibrary();
        return moveDraggedRows(shown, shown ? shown->entries().size() : 0, _dragType, data, row);
    }

protected:
    // One entry as a keyed archive of the type, and back; reading creates nothing but an entry
    // of the class named, since any program can write the clipboard.
    static QMimeData *archivedEntryData(const EntryPtr &copy, const QString &type)
    {
        const std::optional<QByteArray> archive = KeyedArchiver::archivedData(ArchivableRef(copy));
        if (!archive)
            return nullptr;
        auto *data = new QMimeData;
        data->setData(type, *archive);
        return data;
    }
    static EntryPtr unarchivedEntry(const QMimeData *data, const QString &type, const QString &entryClass)
    {
        if (!data || !data->hasFormat(type))
            return nullptr;
        return KeyedUnarchiver::unarchivedObjectOfClass<Entry>(data->data(type), {entryClass});
    }
    // A blank entry of the library, and the subclass's clipboard form of an entry.
    virtual EntryPtr newEntry() const = 0;
    virtual QMimeData *clipboardData(const Entry &entry) const = 0;
    virtual EntryPtr pastedEntry(const QMimeData *data) const = 0;

    void sortWith(void (Library::*sortEntries)())
    {
        ListUndo::sort(shownLibrary(), sortEntries, undoManager(), changedHandler(false));
    }

    // What an undo of a list shows in the window, while it is open; countChanged: the list grew
    // or shrank.
    std::function<void()> changedHandler(bool countChanged)
    {
        const QPointer<QObject> self(this);
        return [self, this, countChanged] {
            if (self)
                listChanged(countChanged);
        };
    }
    virtual void listChanged(bool countChanged)
    {
        Q_UNUSED(countChanged);
        if (!_libraryModel)
            return;
        _libraryModel->reloadData();
        updateSelection();
    }

private:
    QString _dragType;
};
