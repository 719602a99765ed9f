#include "imex/QVExchangeImporters.h"

#include "imex/QVDXF2DocumentImporter.h"
#include "imex/QVDisplayConfigImEx.h"
#include "imex/QVFlyImporter.h"
#include "imex/QVStagePluginImEx.h"

#include "foundation/ZQReplacedNumbersReport.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQSystemLog.h"
#include "foundation/ZQXMLObject.h"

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

std::unique_ptr<QVDisplayConfigImporter> QVExchangeImporters::displayConfigImExWithDocument(QVDocument &document)
{
    return QVDisplayConfigImEx::displayConfigImExWithDocument(document);
}

std::unique_ptr<QVStagePluginImporter> QVExchangeImporters::stagePluginImExWithDocument(QVDocument &document)
{
    return QVStagePluginImEx::stagePluginImExWithDocument(document);
}

ZQXMLObjectPtr QVExchangeImporters::rootFromFile(const QString &path, const QString &rootTag,
                                                 const QString &invalidLine, const QString &wrongRootLine,
                                                 ZQReplacedNumbersReport &numbers)
{
    QString reason;
    ZQXMLObjectPtr root = ZQXMLObject::rootFromFilename(path, &reason);
    // The log keeps its fixed lines; a failed import must not look like an empty one.
    const auto refuse = [&](const QString &line) {
        zqSystemLog(line);
        ZQStatusReporter::reportStatus(reason.isEmpty() ? line : line + QStringLiteral(": ") + reason,
                                       1 | ZQStatusReporter::NoSystemLog);
        return nullptr;
    };
    if (!root) {
        numbers.dismiss();
        return refuse(invalidLine);
    }
    if (root->ident() != rootTag) {
        reason.clear();
        return refuse(wrongRootLine);
    }
    return root;
}
