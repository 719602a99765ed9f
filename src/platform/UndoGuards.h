// Scoped undo guards: what must pair is opened by a constructor and closed by the destructor, so
// that an early return or an exception cannot leave it open.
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
