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

    // Moves every selected object, repainting it in all views before and after: by (dx, dy) in
    // its own plan view (or without a view); in a section view dx runs along the section's plan
    // axis (negated when the section is mirrored) and dy raises the height; in any other view
    // it stays.
    void offsetSelectionByX(double dx, double dy, QVShapeView *view) override;
};
