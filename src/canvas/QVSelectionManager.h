// QVSelectionManager: the document's selection with the canvas's editing commands on it. It is
// the document's QVDocumentSelection once the program has registered it with documents.
#pragma once

#include "document/QVDocumentSelection.h"

class QVDocument;

class QVSelectionManager : public QVDocumentSelection
{
public:
    explicit QVSelectionManager(QVLayerDocument *document = nullptr) : QVDocumentSelection(document) {}

    // Makes every new document create its selection as a QVSelectionManager.
    static void registerWithDocuments();
    // The document's selection manager; none when the document was made without it.
    static QVSelectionManager *selectionManagerOf(const QVDocument &document);
};
