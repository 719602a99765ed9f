// QVLibraryListUndo: the undoable changes of a library window's list (inserting, removing,
// reordering and sorting entries), each registering its inverse on the document's undo manager.
// An inverse acts on the list it was made on, whichever list the window shows when it runs and
// whether or not the window is still open; `changed` (may be empty) lets an open window show the
// change.
#pragma once

#include "platform/UndoManager.h"

#include <QList>

#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_set>
#include <utility>

template <class Library> class QVLibraryListUndo
{
public:
    using LibraryPtr = std::shared_ptr<Library>;
    using EntryList = std::decay_t<decltype(std::declval<const Library &>().entries())>;
    using Entry = typename EntryList::value_type;
    using Changed = std::function<void()>;

    QVLibraryListUndo() = delete;

    // A negative index is the top.
    static void insertEntry(const LibraryPtr &library, const Entry &entry, qint64 index, UndoManager *undo,
                            const Changed &changed)
    {
        if (!library || !entry)
            return;
        if (undo)
            undo->registerUndoWithTarget(library.get(), [library, entry, undo, changed] {
                removeEntry(library, entry, undo, changed);
            });
        library->insertEntry(entry, std::max<qint64>(index, 0));
        notify(changed);
    }

    // Nothing for an entry that is not in the list.
    static void removeEntry(const LibraryPtr &library, const Entry &entry, UndoManager *undo,
                            const Changed &changed)
    {
        const qint64 index = library ? library->entries().indexOf(entry) : -1;
        if (index < 0)
            return;
        if (undo)
            undo->registerUndoWithTarget(library.get(), [library, entry, index, undo, changed] {
                insertEntry(library, entry, index, undo, changed);
            });
        library->removeEntry(entry);
        notify(changed);
    }

    // The list takes the order given (see restoredOrder).
    static void setEntries(const LibraryPtr &library, const EntryList &entries, UndoManager *undo,
                           const Changed &changed)
    {
        if (!library)
            return;
        registerOrder(library, undo, changed);
        library->setEntries(restoredOrder(entries, library->entries()));
        notify(changed);
    }

    static void sort(const LibraryPtr &library, void (Library::*sortEntries)(), UndoManager *undo,
                     const Changed &changed)
    {
        if (!library)
            return;
        registerOrder(library, undo, changed);
        (library.get()->*sortEntries)();
        notify(changed);
    }

    // An earlier order put back over the current list: the entries of the order that are still
    // listed, in that order, then those listed now that the order lacks (added since without
    // undo, as by an import), in their current order. Entries gone since stay gone.
    static EntryList restoredOrder(const EntryList &order, const EntryList &current)
    {
        std::unordered_set<const void *> listed;
        for (const Entry &entry : current)
            listed.insert(entry.get());
        std::unordered_set<const void *> ordered;
        EntryList result;
        for (const Entry &entry : order)
            if (listed.count(entry.get()) && ordered.insert(entry.get()).second)
                result.append(entry);
        for (const Entry &entry : current)
            if (!ordered.count(entry.get()))
                result.append(entry);
        return result;
    }

private:
    static void registerOrder(const LibraryPtr &library, UndoManager *undo, const Changed &changed)
    {
        if (undo)
            undo->registerUndoWithTarget(library.get(), [library, order = library->entries(), undo, changed] {
                setEntries(library, order, undo, changed);
            });
    }
    static void notify(const Changed &changed)
    {
        if (changed)
            changed();
    }
};
