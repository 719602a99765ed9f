// QVLibraryRowsDrag: rows dragged inside a library window's table to reorder the list. The drag
// carries a keyed archive of the row numbers under the table's drag type, inside data that names
// the table it started in, so that only that table takes the drop. Since the clipboard and drags
// can be written by any program, a drop reads the numbers allowing no archived classes and keeps
// only rows inside the list.
#pragma once

#include <QList>
#include <QMimeData>
#include <QString>

#include <algorithm>
#include <optional>

class QVLibraryRowsDrag
{
public:
    QVLibraryRowsDrag() = delete;

    class Data : public QMimeData
    {
    public:
        explicit Data(const void *source) : source(source) {}
        const void *const source;
    };

    static QMimeData *writeRows(const QString &type, const QList<qint64> &rows, const void *source);
    // Whether the drag started in that table.
    static bool comesFrom(const QMimeData *data, const void *source);
    // The dragged rows that lie inside a list of count entries, ascending and each once; none when
    // the data holds no list of rows under the type.
    static std::optional<QList<qint64>> draggedRows(const QMimeData *data, const QString &type, qint64 count);
    // Where the entries go for a drop before the row: the row, less 1 for a row above 0.
    static qint64 targetIndexForRow(qint64 row) { return row > 0 ? row - 1 : row; }

    // Each dragged entry in index order is taken out and put in again at the target index; the
    // rows the moved entries end at go to movedRows.
    template <class T>
    static QList<T> moveRows(QList<T> list, const QList<qint64> &rows, qint64 dropRow,
                             QList<qint64> *movedRows)
    {
        QList<T> dragged;
        for (qint64 row : rows)
            dragged.append(list.at(row));
        const qint64 target = targetIndexForRow(dropRow);
        for (const T &entry : dragged) {
            list.removeAt(list.indexOf(entry));
            list.insert(std::clamp<qint64>(target, 0, list.size()), entry);
        }
        if (movedRows) {
            movedRows->clear();
            for (const T &entry : dragged)
                movedRows->append(list.indexOf(entry));
            std::sort(movedRows->begin(), movedRows->end());
        }
        return list;
    }
};
