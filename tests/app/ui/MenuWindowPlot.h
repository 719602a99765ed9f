// For the stand-in window's menu tests: a plot whose key holds one instrument type, selected for
// new instruments, made with the selection manager the program registers; the menu item of a
// title; and the window showing a plot with its menus.
#pragma once

#include "DocumentWindowPlot.h"

#include "app/ui/QVPlotPane.h"
#include "app/ui/QVSelectionEditMenu.h"
#include "canvas/QVSelectionManager.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>

inline QAction *itemTitled(const QMenu &menu, const QString &title)
{
    for (QAction *item : menu.actions())
        if (item->text() == title)
            return item;
    return nullptr;
}

// The stand-in window showing the plot, with its menus; shown at once.
struct MenuWindow {
    MenuWindow(const std::shared_ptr<QVDocument> &doc, QSize size)
    {
        window.setWindowTitle(QStringLiteral("Zephlot"));
        pane = new QVPlotPane(&window);
        window.setCentralWidget(pane);
        window.resize(size);
        edit = new QVSelectionEditMenu(window, [doc] { return doc; });
        pane->showDocument(doc);
        window.show();
    }
    ~MenuWindow()
    {
        delete edit;
        pane->closeDocument();
    }
    MenuWindow(const MenuWindow &) = delete;
    MenuWindow &operator=(const MenuWindow &) = delete;

    QMainWindow window;
    QVPlotPane *pane = nullptr;
    QVSelectionEditMenu *edit = nullptr;
};
