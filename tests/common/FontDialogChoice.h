// Chooses an entry of a font dialog as a click would, for the tests that drive the font panel.
#pragma once

#include <QFontDialog>
#include <QListView>
#include <QString>

// Picks the entry of that text in whichever of the dialog's family, style and size lists holds
// it; false when none does.
inline bool chooseInFontDialog(QFontDialog &dialog, const QString &entry)
{
    for (QListView *list : dialog.findChildren<QListView *>()) {
        const QModelIndexList found =
            list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, entry, 1, Qt::MatchExactly);
        if (!found.isEmpty()) {
            list->setCurrentIndex(found.first());
            return true;
        }
    }
    return false;
}
