#pragma once

#include "platform/UndoManager.h"

// Undo registration is off while it lives and on again however the scope is left (a return, an
// exception). Guards nest; the manager must outlive the guard.
class DisabledUndoRegistration
{
public:
    explicit DisabledUndoRegistration(UndoManager &manager) : m_manager(manager)
    {
        m_manager.disableUndoRegistration();
    }
    ~DisabledUndoRegistration() { m_manager.enableUndoRegistration(); }
    DisabledUndoRegistration(const DisabledUndoRegistration &) = delete;
    DisabledUndoRegistration &operator=(const DisabledUndoRegistration &) = delete;

private:
    UndoManager &m_manager;
};
