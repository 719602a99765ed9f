// The window of the key-entry editing sheet. Its undo and redo commands work on the sheet's own
// history, so that undoing inside the sheet never reaches the document's edits.
#pragma once

#include "platform/NotificationCenter.h"

#include <QDialog>

class QAction;
class QVKeyEntryWizard;
class UndoManager;

class QVKeyEntryPanel : public QDialog
{
    Q_OBJECT
public:
    explicit QVKeyEntryPanel(QWidget *parent = nullptr);
    ~QVKeyEntryPanel() override;

    // Not owned.
    QVKeyEntryWizard *wizard() const { return m_wizard; }
    void setWizard(QVKeyEntryWizard *wizard);
    // The wizard's undo manager; none without a wizard.
    UndoManager *undoManager() const;

    QAction *undoAction() const { return m_undo; }
    QAction *redoAction() const { return m_redo; }
    QAction *convertAction() const { return m_convert; }

    void undo();
    void redo();
    void convertEntry();
    // Whether a command of the panel is enabled: undo and redo follow the sheet's history.
    bool validateAction(const QAction *action) const;
    void updateActions();

private:
    QVKeyEntryWizard *m_wizard = nullptr;
    QAction *m_undo;
    QAction *m_redo;
    QAction *m_convert;
    ObserverToken m_observer;
};
