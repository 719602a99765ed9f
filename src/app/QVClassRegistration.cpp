#include "app/QVClassRegistration.h"

#include "canvas/QVSelectionManager.h"
#include "document/QVLayerManager.h"
#include "network/QVOSCQVDocumentReceiver.h"
#include "shapes/QVShapeFactory.h"
#include "text/QVTextShapeClasses.h"

void registerApplicationClasses()
{
    QVShapeFactory::registerShapeClasses();
    registerTextShapeClasses();
    QVLayerManager::registerArchiveClasses();
    QVSelectionManager::registerWithDocuments();
    QVOSCQVDocumentReceiver::registerWithDocuments();
}
