// A stand-in for the importers of the exchange-format folder: every call is recorded, and the
// light-data importers it makes record theirs.
#pragma once

#include "document/QVDocumentImporters.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// Notes each import asked for as one entry in a shared list, in the order the requests came, and
// reads no file. Drawing and range imports append at once, while the two factory methods only hand
// back a small importer that appends to the same list when its own import method is called. The
// tag in an entry tells the kinds apart.
struct ImporterCall {
    QString what;
    QVDocument *document = nullptr;
    QString path;
    // Only the ranged import fills this; the other kinds pass a default one.
    QVFlyImportRange range;
};

class RecordingImporters : public QVDocumentImporters
{
public:
    QList<ImporterCall> calls;

    void importDXFToQVDocument(QVDocument &document) override
    {
        calls.append({"dxf", &document, QString(), {}});
    }
    void importDXFFile(const QString &path, QVDocument &document) override
    {
        calls.append({"dxf file", &document, path, {}});
    }
    // The paths of the dropped drawings, in order.
    QStringList droppedDXFPaths() const
    {
        QStringList paths;
        for (const ImporterCall &call : calls)
            if (call.what == QLatin1String("dxf file"))
                paths << call.path;
        return paths;
    }
    void importToQVDocument(QVDocument &document, const QVFlyImportRange &range) override
    {
        calls.append({"fly", &document, QString(), range});
    }
    std::unique_ptr<QVDisplayConfigImporter> displayConfigImExWithDocument(QVDocument &document) override
    {
        // Holds a plain pointer back to the recorder, so the recorder must outlive the importer
        // given to the caller. Making one records nothing.
        struct Importer : QVDisplayConfigImporter {
            RecordingImporters *owner;
            QVDocument *document;
            Importer(RecordingImporters *o, QVDocument *d) : owner(o), document(d) {}
            void importDisplayConfigFromFile(const QString &path) override
            {
                owner->calls.append({"qvdconfig", document, path, {}});
            }
        };
        return std::make_unique<Importer>(this, &document);
    }
    std::unique_ptr<QVStagePluginImporter> stagePluginImExWithDocument(QVDocument &document) override
    {
        // Bound to the document it was made for, so its later entry names that document although
        // the call passes only a path.
        struct Importer : QVStagePluginImporter {
            RecordingImporters *owner;
            QVDocument *document;
            Importer(RecordingImporters *o, QVDocument *d) : owner(o), document(d) {}
            void importStagePluginDataFromFile(const QString &path) override
            {
                owner->calls.append({"stage", document, path, {}});
            }
        };
        return std::make_unique<Importer>(this, &document);
    }
};
