#include "document/ui/QVDocumentLibraryWindows.h"

#include "document/QVDocument.h"
#include "libraries/ui/QVColorLibraryEditController.h"

void QVDocumentLibraryWindows::registerWithDocuments()
{
    QVDocument::setColorLibraryEditWindowMaker(&QVLibraryEditController::make<QVColorLibraryEditController>);
}
