// The importers that the document's import commands start. They belong to the exchange-format
// folder above this one, which registers its implementation at start-up; until one is
// registered the commands that need it are disabled and start nothing.
#pragma once

#include <QString>

#include <memory>

class QChar;
class QVDelimitedData;
class QVDocument;

// Where a fly list's pipes are drawn: across the page from x1 to x2 (points), measured from the
// world origin's y.
struct QVFlyImportRange {
    double y = 0;
    double x1 = 0;
    double x2 = 720;
};

// A console display-configuration importer bound to one document.
class QVDisplayConfigImporter
{
public:
    virtual ~QVDisplayConfigImporter() = default;
    virtual void importDisplayConfigFromFile(const QString &path) = 0;
};

// A stage-plugin importer bound to one document.
class QVStagePluginImporter
{
public:
    virtual ~QVStagePluginImporter() = default;
    virtual void importStagePluginDataFromFile(const QString &path) = 0;
};

class QVDocumentImporters
{
public:
    virtual ~QVDocumentImporters() = default;

    // Whether the command of each kind has its importer; a command without one is disabled.
    virtual bool importsDXF() const { return true; }
    virtual bool importsFlyData() const { return true; }

    // Asks for the drawing and its options in sheets on the document's window, then adds its
    // layers and shapes to the document.
    virtual void importDXFToQVDocument(QVDocument &document) = 0;
    // The same for a drawing dropped on the plan: its options, then its layers and shapes.
    virtual void importDXFFile(const QString &path, QVDocument &document) = 0;
    // Asks for the fly list likewise and draws one position per pipe.
    virtual void importToQVDocument(QVDocument &document, const QVFlyImportRange &range) = 0;
    // Importers made for the document, or none when there is none for the kind; each reports
    // its own failures.
    virtual std::unique_ptr<QVDisplayConfigImporter> displayConfigImExWithDocument(QVDocument &document) = 0;
    virtual std::unique_ptr<QVStagePluginImporter> stagePluginImExWithDocument(QVDocument &document) = 0;

    // A delimited-text table read for an import, or none with the reason: a file over the
    // import limits is refused before it is parsed, and a quoting error fails the read.
    static std::shared_ptr<QVDelimitedData> readDelimitedFile(const QString &path, QChar delimiter,
                                                              QString *reason);

    // None until the program registers one.
    static QVDocumentImporters *shared();
    static void setShared(std::shared_ptr<QVDocumentImporters> importers);
};
