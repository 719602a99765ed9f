/*
 * Runs the registrations of shapes, text, positions, instruments, layer archives and reports in
 * turn; prepareModel calls it before a preview reads a plot into a document.
 */
#include "quicklook/QVModelClasses.h"

#include "document/QVLayerManager.h"
#include "instruments/QVInstrumentShapeClasses.h"
#include "positions/QVPositionShapeClasses.h"
#include "reports/QVReportClasses.h"
#include "shapes/QVShapeFactory.h"
#include "text/QVTextShapeClasses.h"

void registerModelClasses()
{
    QVShapeFactory::registerShapeClasses();
    registerTextShapeClasses();
    registerPositionShapeClasses();
    registerInstrumentShapeClasses();
    QVLayerManager::registerArchiveClasses();
    registerReportClasses();
}
