// Runs a dialog as a sheet: modal to the given window (a QWidget, or the active window when none
// is given), else to the application when no document window shows. Only a shown window that is
// not itself a dialog owns the sheet: another dialog may be on its way out. A panel has the same
// owner and blocks nothing.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QWidget>

// The window that owns the dialog: the given one or the active one, when shown and no dialog.
inline QWidget *sheetOwner(const QDialog &dialog, QObject *window)
{
    QWidget *owner = qobject_cast<QWidget *>(window);
    if (!owner)
        owner = QApplication::activeWindow();
    if (owner)
        owner = owner->window();
    if (owner && owner != &dialog && owner->isVisible() && !qobject_cast<QDialog *>(owner))
        return owner;
    return nullptr;
}

inline int execAsSheet(QDialog &dialog, QObject *window)
{
    if (QWidget *owner = sheetOwner(dialog, window)) {
        dialog.setParent(owner, dialog.windowFlags());
        dialog.setWindowModality(Qt::WindowModal);
    } else {
        dialog.setWindowModality(Qt::ApplicationModal);
    }
    return dialog.exec();
}

// A panel whose settings apply at once: it stays in front of the same owner as a sheet would
// have, without blocking it, and returns at once.
inline void showAsPanel(QDialog &dialog, QObject *window)
{
    if (QWidget *owner = sheetOwner(dialog, window))
        dialog.setParent(owner, dialog.windowFlags() | Qt::Tool);
    dialog.setWindowModality(Qt::NonModal);
    dialog.show();
}
