// QVSymbolEditorOwner: what the symbol editor's points table and preview need of the window that
// hosts them: the symbol under edit and the undo manager its edits register on.
#pragma once

#include <memory>

class QVMutableSymbol;
class UndoManager;

class QVSymbolEditorOwner
{
public:
    virtual ~QVSymbolEditorOwner() = default;
    // None while nothing is under edit: the editing commands then do nothing.
    virtual std::shared_ptr<QVMutableSymbol> symbol() const = 0;
    virtual UndoManager *undoManager() const = 0;
};
