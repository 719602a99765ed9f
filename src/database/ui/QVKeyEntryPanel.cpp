/*
 * Gives a dialog Undo, Redo and Convert actions whose enabled state follows the attached wizard.
 * The constructor makes the actions while there is no wizard, so they start disabled; setWizard
 * then attaches one and watches its undo manager. A notification from that manager, or an undo or
 * redo run here, leads to updateActions, which asks validateAction about each action in turn.
 */
#include "database/ui/QVKeyEntryPanel.h"

#include "database/QVKeyEntryWizard.h"
#include "platform/Strings.h"
#include "platform/UndoManager.h"

#include <QAction>

QVKeyEntryPanel::QVKeyEntryPanel(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(Strings::localized(QStringLiteral("Instrument Type")));
    const auto makeAction = [this](const QString &title, const QKeySequence &shortcut,
                                   void (QVKeyEntryPanel::*slot)()) {
        auto *action = new QAction(Strings::localized(title), this);
        action->setShortcut(shortcut);
        // Inside the sheet the shortcut is the sheet's, not the document window's.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, slot);
        // A shortcut with this context works only for a widget that holds the action, so being the
        // action's parent is not enough.
        addAction(action);
        return action;
    };
    m_undo = makeAction(QStringLiteral("Undo"), QKeySequence::Undo, &QVKeyEntryPanel::undo);
    m_redo = makeAction(QStringLiteral("Redo"), QKeySequence::Redo, &QVKeyEntryPanel::redo);
    m_convert = makeAction(QStringLiteral("Convert"), QKeySequence(), &QVKeyEntryPanel::convertEntry);
    updateActions();
}

QVKeyEntryPanel::~QVKeyEntryPanel()
{
    NotificationCenter::defaultCenter().removeObserver(m_observer);
}

void QVKeyEntryPanel::setWizard(QVKeyEntryWizard *wizard)
{
    auto &center = NotificationCenter::defaultCenter();
    // The old observer goes first, so a former wizard's history no longer updates this panel. With
    // a null wizard no new one is added.
    center.removeObserver(m_observer);
    m_observer = {};
    m_wizard = wizard;
    if (UndoManager *undo = undoManager())
        m_observer =
            center.addObserverForName(QString(), undo, [this](const Notification &) { updateActions(); });
    updateActions();
}

UndoManager *QVKeyEntryPanel::undoManager() const
{
    return m_wizard ? &m_wizard->undoManager() : nullptr;
}

void QVKeyEntryPanel::undo()
{
    if (UndoManager *undo = undoManager())
        undo->undo();
    updateActions();
}

void QVKeyEntryPanel::redo()
{
    if (UndoManager *undo = undoManager())
        undo->redo();
    updateActions();
}

void QVKeyEntryPanel::convertEntry()
{
    if (m_wizard)
        m_wizard->convertEntry(sender());
}

bool QVKeyEntryPanel::validateAction(const QAction *action) const
{
    const UndoManager *undo = undoManager();
    if (action == m_undo)
        return undo && undo->canUndo();
    if (action == m_redo)
        return undo && undo->canRedo();
    if (action == m_convert)
        return m_wizard != nullptr;
    // An action that is not the panel's keeps its own state; a null one counts as disabled.
    return action && action->isEnabled();
}

void QVKeyEntryPanel::updateActions()
{
    for (QAction *action : {m_undo, m_redo, m_convert})
        action->setEnabled(validateAction(action));
}
