/*
 * Hands QVDocument a maker that builds a receiver around the document's pointer.
 */
#include "network/QVOSCQVDocumentReceiver.h"

#include "document/QVDocument.h"

void QVOSCQVDocumentReceiver::registerWithDocuments()
{
    QVDocument::setOSCReceiverMaker(
        [](QVDocument *document) { return std::make_unique<QVOSCQVDocumentReceiver>(document); });
}
