// Scoped forms of the undo manager's paired calls. Each opens in its constructor and closes in
// its destructor, so an early return or an exception cannot leave a group open or registration
// off. Code outside this file never calls the pairs by hand. Each takes a manager that may be
// absent (a model object outside a document) and then does nothing; the manager must outlive
// the guard.
#pragma once

#include "platform/UndoManager.h"

// One undo group for the scope: whatever registers inside undoes as one step.
class UndoGroup
{
public:
    explicit UndoGroup(UndoManager *undo) : m_undo(undo)
    {
        if (m_undo)
            m_undo->beginUndoGrouping();
    }
    ~UndoGroup()
    {
        if (m_undo)
            m_undo->endUndoGrouping();
    }
    UndoGroup(const UndoGroup &) = delete;
    UndoGroup &operator=(const UndoGroup &) = delete;

private:
    UndoManager *m_undo;
};

// Undo registration suspended for the scope.
class DisabledUndoRegistration
{
public:
    explicit DisabledUndoRegistration(UndoManager *undo) : m_undo(undo)
    {
        if (m_undo)
            m_undo->disableUndoRegistration();
    }
    ~DisabledUndoRegistration()
    {
        if (m_undo)
            m_undo->enableUndoRegistration();
    }
    DisabledUndoRegistration(const DisabledUndoRegistration &) = delete;
    DisabledUndoRegistration &operator=(const DisabledUndoRegistration &) = delete;

    // Leaves registration suspended past the scope, for a reader whose caller ends the
    // suspension by clearing the manager once the document is set up. Until this is called,
    // leaving the scope (a failure, an exception) resumes registration.
    void keepSuspended() { m_undo = nullptr; }

private:
    UndoManager *m_undo;
};

// The current step's action name, put back when the scope ends: work whose registration is off
// may still name steps, and would otherwise rename the user's last one.
class KeptUndoActionName
{
public:
    explicit KeptUndoActionName(UndoManager *undo)
        : m_undo(undo), m_name(undo ? undo->undoActionName() : QString())
    {
    }
    ~KeptUndoActionName()
    {
        if (m_undo)
            m_undo->setActionName(m_name);
    }
    KeptUndoActionName(const KeptUndoActionName &) = delete;
    KeptUndoActionName &operator=(const KeptUndoActionName &) = delete;

private:
    UndoManager *m_undo;
    QString m_name;
};

// A group operation for the scope, on anything that has the pair (a layer, the layer manager).
template <class Target> class GroupOperation
{
public:
    explicit GroupOperation(Target *target) : m_target(target)
    {
        if (m_target)
            m_target->beginGroupOperation();
    }
    ~GroupOperation()
    {
        if (m_target)
            m_target->endGroupOperation();
    }
    GroupOperation(const GroupOperation &) = delete;
    GroupOperation &operator=(const GroupOperation &) = delete;

private:
    Target *m_target;
};
