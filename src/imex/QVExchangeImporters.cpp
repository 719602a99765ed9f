#include "imex/QVExchangeImporters.h"

#include "imex/QVDXF2DocumentImporter.h"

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
