// The document's OSC receiver. It is created and released with the document and takes part in
// nothing: no OSC link is ever started.
#pragma once

class QVDocument;

class QVOSCQVDocumentReceiver
{
public:
    explicit QVOSCQVDocumentReceiver(QVDocument *document) : _document(document) {}
    QVDocument *document() const { return _document; }

private:
    QVDocument *_document = nullptr;
};
