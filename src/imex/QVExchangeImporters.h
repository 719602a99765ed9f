// The document's import commands as this folder answers them: DXF drawings and fly lists; the
// display-configuration and stage-plugin importers are not here yet, and their commands report
// that the file cannot be imported.
#pragma once

#include "document/QVDocumentImporters.h"

class QVExchangeImporters : public QVDocumentImporters
{
public:
    // Makes this the document's importers.
    static void registerWithDocuments();

    bool importsDXF() const override { return true; }
    void importDXFToQVDocument(QVDocument &document) override;
    void importDXFFile(const QString &path, QVDocument &document) override;
    void importToQVDocument(QVDocument &document, const QVFlyImportRange &range) override;
    std::unique_ptr<QVDisplayConfigImporter> displayConfigImExWithDocument(QVDocument &document) override
    {
        return nullptr;
    }
    std::unique_ptr<QVStagePluginImporter> stagePluginImExWithDocument(QVDocument &document) override
    {
        return nullptr;
    }
};
