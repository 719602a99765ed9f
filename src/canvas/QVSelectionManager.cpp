#include "canvas/QVSelectionManager.h"

#include "document/QVDocument.h"

void QVSelectionManager::registerWithDocuments()
{
    QVDocument::setSelectionManagerMaker(
        [](QVDocument *document) { return std::make_shared<QVSelectionManager>(document); });
}

QVSelectionManager *QVSelectionManager::selectionManagerOf(const QVDocument &document)
{
    return dynamic_cast<QVSelectionManager *>(document.selectionManager());
}
