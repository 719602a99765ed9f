// QVMatrix: a matrix of controls (the tool palette's) with one fixed contextual menu, shown by a
// right-click anywhere on it, whose commands go to the document's plan canvas.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QWidget>

class QContextMenuEvent;
class QVDocument;
class QVView;

class QVMatrix : public QWidget
{
    Q_OBJECT
public:
    explicit QVMatrix(QWidget *parent = nullptr);

    // Neither is owned.
    void setContextMenu(QMenu *menu) { _contextMenu = menu; }
    QMenu *contextMenu() const { return _contextMenu; }
    void setDocument(QVDocument *document) { _document = document; }
    QVDocument *document() const { return _document; }

    // The same menu for every event.
    QMenu *menuForEvent(QContextMenuEvent *event) const { return _contextMenu; }
    // The canvas the menu's commands go to; none without a document window.
    QVView *planView() const;
    // Enabled exactly when the plan canvas would enable it; nothing is without one.
    bool validateMenuItem(QAction *item) const;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPointer<QMenu> _contextMenu;
    QVDocument *_document = nullptr;
};
