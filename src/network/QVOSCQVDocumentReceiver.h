// The document's OSC receiver. It is created and released with the document and takes part in
// nothing: no OSC link is ever started.
#pragma once

#include "document/QVDocumentAttachment.h"

class QVDocument;

class QVOSCQVDocumentReceiver : public QVDocumentAttachment
{
public:
    explicit QVOSCQVDocumentReceiver(QVDocument *document) : _document(document) {}
    QVDocument *document() const { return _document; }

    // Makes every new document create its receiver.
    static void registerWithDocuments();

private:
    QVDocument *_document = nullptr;
};
