// QVSymbolPaletteViewDelegate: what a symbol palette asks of its owner (the inspector): which
// symbol is selected and whether the user may select one, which object's "symbols_changed"
// concern the palette and which provider then has its symbols, and what a double click does.
// The delegate is itself the provider when it posts "symbols_changed" itself.
#pragma once

#include "libraries/QVSymbolPaletteViewDataProvider.h"

class QVSymbolPaletteViewDelegate : public QVSymbolPaletteViewDataProvider
{
public:
    // -1 for none.
    virtual qint64 indexOfSelectedSymbol() const = 0;
    virtual qint64 symbolCount() const = 0;
    // False: clicks are ignored.
    virtual bool canSelectSymbol() const = 0;
    // The sender of the "symbols_changed" that concern the palette (the current document), and
    // the provider that then has the symbols (its key); none without a document.
    virtual const void *symbolPaletteDataProviderObject() const = 0;
    virtual const QVSymbolPaletteViewDataProvider *symbolPaletteDataProvider() const = 0;
    virtual void doSymbolPaletteDoubleClick() = 0;
    // The document whose "symbol_shouldbe_selected" the palette answers with a broadcast.
    virtual const void *currentDocument() const = 0;
};
