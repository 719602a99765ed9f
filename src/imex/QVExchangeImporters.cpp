#include "imex/QVExchangeImporters.h"

#include "imex/QVDXF2DocumentImporter.h"
#include "imex/QVDisplayConfigImEx.h"
#include "imex/QVFlyImporter.h"
#include "imex/QVStagePluginImEx.h"

#include "foundation/ZQReplacedNumbersReport.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQSystemLog.h"
#include "foundation/ZQXMLObject.h"
#include "platform/BoundedRead.h"

#include <QFile>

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

std::unique_ptr<QVDisplayConfigImporter>
QVExchangeImporters::displayConfigImExWithDocument(QVDocument &document)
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
    ZQXMLObjectPtr root = ZQXMLObject::rootFromFilename(path, MaximumXMLFileBytes, &reason);
    // The log keeps its fixed lines; a failed import must not look like an empty one, so the
    // message window comes forward with the reason.
    const auto refuse = [&](const QString &line) {
        zqSystemLog(line);
        ZQStatusReporter::alertUserToStatus(reason.isEmpty() ? line : line + QStringLiteral(": ") + reason,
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

QVExchangeImporters::TextKind QVExchangeImporters::textKindOfFile(const QString &path)
{
    // What is no regular file is never opened here; the read that follows refuses it.
    const std::unique_ptr<QFile> file = openRegularFile(path, nullptr);
    if (!file)
        return TextKind::EightBit;
    const QByteArray head = readAtMost(*file, TextKindSampleBytes);
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return TextKind::Utf16;
    // Zero bytes on one side only, at least one place in four there, are the high (or low)
    // halves of UTF-16 characters; zero bytes anywhere else are no text.
    qsizetype zeros[2] = {0, 0};
    for (qsizetype i = 0; i < head.size(); ++i)
        if (head[i] == 0)
            ++zeros[i % 2];
    if (zeros[0] == 0 && zeros[1] == 0)
        return TextKind::EightBit;
    const qsizetype half = head.size() / 2;
    if ((zeros[0] == 0 || zeros[1] == 0) && 4 * (zeros[0] + zeros[1]) >= half)
        return TextKind::Utf16;
    return TextKind::Binary;
}
