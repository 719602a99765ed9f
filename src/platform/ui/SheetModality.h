// Runs a dialog as a sheet: modal to the given window (a QWidget, or the active window when none
// is given), else to the application when no document window shows. Only a shown window that is
// not itself a dialog owns the sheet: another dialog may be on its way out. A panel has the same
// owner and blocks nothing.
#pragma once

#include "platform/ui/WindowConventions.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QRectF>
#include <QWidget>

#include <cmath>

// A window that places some of the sheets shown on it. Given a sheet and the rectangle it would
// hang from (the window's width along the top of its content, in the window's coordinates), it
// answers the rectangle whose horizontal centre the sheet's takes; the rectangle unchanged
// leaves the sheet where the platform puts it.
class SheetPositioning
{
public:
    virtual ~SheetPositioning() = default;
    virtual QRectF positionSheet(const QDialog &sheet, const QRectF &proposed) const = 0;
};

// Hangs the sheet from the top of its owner's content where the owner asks, kept on the screen.
inline void placeSheet(QDialog &dialog, QWidget &owner)
{
    const auto *positioning = dynamic_cast<const SheetPositioning *>(&owner);
    if (!positioning)
        return;
    // Below the window's menu bar and tool bars.
    QRectF proposed(0, 0, owner.width(), 0);
    if (const auto *main = qobject_cast<const QMainWindow *>(&owner); main && main->centralWidget())
        proposed.moveTop(main->centralWidget()->geometry().top());
    const QRectF rect = positioning->positionSheet(dialog, proposed);
    if (rect == proposed)
        return;
    dialog.adjustSize();
    const QPointF topLeft(rect.center().x() - dialog.width() / 2.0, rect.top());
    dialog.move(owner.mapToGlobal(QPoint(int(std::lround(topLeft.x())), int(std::lround(topLeft.y())))));
    WindowConventions::fitOnScreen(&dialog, &owner);
}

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
        placeSheet(dialog, *owner);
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
