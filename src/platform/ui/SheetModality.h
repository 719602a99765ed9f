// Runs a dialog as a sheet: modal to the given window (a QWidget, or the active window when none
// is given), else to the application when no document window shows. Only a shown window that is
// not itself a dialog owns the sheet: another dialog may be on its way out.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QWidget>

inline int execAsSheet(QDialog &dialog, QObject *window)
{
    QWidget *owner = qobject_cast<QWidget *>(window);
    if (!owner)
        owner = QApplication::activeWindow();
    if (owner)
        owner = owner->window();
    if (owner && owner != &dialog && owner->isVisible() && !qobject_cast<QDialog *>(owner)) {
        dialog.setParent(owner, dialog.windowFlags());
        dialog.setWindowModality(Qt::WindowModal);
    } else {
        dialog.setWindowModality(Qt::ApplicationModal);
    }
    return dialog.exec();
}
