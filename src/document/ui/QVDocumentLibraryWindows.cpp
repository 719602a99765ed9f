/*
 * Hands QVDocument one maker function for the colour library's edit window and one for the gobo
 * library's, both from the same template.
 */
#include "document/ui/QVDocumentLibraryWindows.h"

#include "document/QVDocument.h"
#include "libraries/ui/QVColorLibraryEditController.h"
#include "libraries/ui/QVGoboLibraryEditController.h"

void QVDocumentLibraryWindows::registerWithDocuments()
{
    QVDocument::setColorLibraryEditWindowMaker(&QVLibraryEditController::make<QVColorLibraryEditController>);
    QVDocument::setGoboLibraryEditWindowMaker(&QVLibraryEditController::make<QVGoboLibraryEditController>);
}
