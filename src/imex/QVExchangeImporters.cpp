#include "imex/QVExchangeImporters.h"

#include "imex/QVDXF2DocumentImporter.h"
#include "imex/QVFlyImporter.h"

void QVExchangeImporters::registerWithDocuments()
{
    QVDocumentImporters::setShared(std::make_shared<QVExchangeImporters>());
}

void QVExchangeImporters::importDXFToQVDocument(QVDocument &document)
{
    QVDXF2DocumentImporter::importDXFToQVDocument(document);
}

void QVExchangeImporters::importDXFFile(const QString &path, QVDocument &document)
{
    QVDXF2DocumentImporter::importDXFFile(path, document);
}

void QVExchangeImporters::importToQVDocument(QVDocument &document, const QVFlyImportRange &range)
{
    QVFlyImporter::importToQVDocument(document, range);
}
